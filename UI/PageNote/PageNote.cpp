#include "PageNote.h"
#include "UI/Composants/Animateur.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"
#include "Core/Editeur/ChoixReunionDeNote.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Editeur/TransportCollabServi.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/NotesCollab/Rangement.h"
#include "Core/Notifications.h"
#include "Core/Synthese/GesteSynthese.h"
#include "Plateforme/EtapesDuDemarrage.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Liaison.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Editeur/ChoixReunion.h"
#include "UI/Editeur/EditeurNoteWeb.h"
#include "UI/Editeur/NoteEditeur.h"
#include "UI/Editeur/RailSommaire.h"
#include "UI/Editeur/VueEditeurWeb.h"
#include "UI/PageNote/VuesDeLaPage.h"
#include "UI/Theme.h"
#include "UI/ValeursFocalisees.h"

#include <QtGui/QAction>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int largeurDeLaTete = 832;

}  // namespace

// Le bail et le transport d'une page : ils ne partent qu'une fois la page
// détruite et chaque départ fini (la purge, puis le bail rendu).
struct GardeDuBail {
    QPointer<BailNote> bail;
    QPointer<TransportCollab> transport;
    int departs = 0;
    bool pageDetruite = false;
    void liberer() {
        if (!pageDetruite || departs > 0)
            return;
        if (bail)
            bail->deleteLater();
        if (transport)
            transport->deleteLater();
    }
};

PageNote* PageNote::focalisee() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (auto* page = qobject_cast<PageNote*>(w))
            return page;
    return nullptr;
}

QString PageNote::titreDeFenetre(const QString& titre) {
    const QString t = titre.trimmed();
    return t.isEmpty() ? QStringLiteral("Sans titre") : titre;
}

PageNote::PageNote(Parametres parametres, Services services, QWidget* parent)
    : QWidget(parent), parametres_(std::move(parametres)), services_(std::move(services)) {
    setObjectName(QStringLiteral("pageNote"));
    setFocusPolicy(Qt::ClickFocus);
    // La note est montrée sur une carte : les briques du dock le lisent ici.
    setProperty("quorel.noteSurCarte", true);
    const bool enFenetre = parametres_.enFenetre;

    // Le bail et le transport vivent jusqu'au bout de la purge du départ, après la page.
    bail_ = new BailNote(enFenetre ? QStringLiteral("Linux · fenêtre") : QStringLiteral("Linux"),
                         enFenetre ? QStringLiteral("fenetre") : QStringLiteral("colonne"), true);
    bail_->poserAcces(parametres_.note.acces);
    bail_->poserProjet(parametres_.note.projet);
    transport_ = new TransportCollabServi();
    garde_ = std::make_shared<GardeDuBail>();
    garde_->bail = bail_;
    garde_->transport = transport_;
    commentaires_ = new CommentairesDeNoteModele(this);
    commentaires_->poserLeResume(parametres_.note.commentaires, parametres_.note.id);

    modele_ = new PageNoteModele(parametres_.note, enFenetre, bail_, transport_, services_.api, this);
    geste_ = new GesteSynthese(this);
    modele_->noteEnregistree = services_.noteEnregistree;
    noteMontree_ = parametres_.note.id;
    modele_->focaliserTitre = parametres_.focaliserTitre;
    modele_->curseurALOuverture = parametres_.curseurALOuverture;
    modele_->definirAlerteOuverte(parametres_.carteAuDebut);
    modele_->recharger = parametres_.recharger;
    modele_->blocDemande = parametres_.blocAOuvrir;
    modele_->ouverteEnFenetre = services_.ouverteEnFenetre;

    editeurModele_ = new NoteEditeurModele(services_.api, bail_, transport_, services_.pressePapiers, this);
    editeurModele_->poserEnColonne(true);
    editeurModele_->noteMontree = [this](const QString& id) {
        Plateforme::EtapesDuDemarrage::noter("note-montree");
        emit noteAffichee(id);
    };
    editeurModele_->poserCommentaires(commentaires_);
    editeurModele_->recharger = parametres_.recharger;
    modele_->purge = editeurModele_->poignee();
    // La copie en lecture seule suit la note servie : l'en-tête et le titre avec elle.
    connect(editeurModele_, &NoteEditeurModele::noteSuivie, this,
            [this](const NoteDetail& note) { modele_->adopterPour(note.id, note); });
    lancerEnFond(editeurModele_->poserNote(parametres_.note));

    auto* racine = new QVBoxLayout(this);
    racine->setContentsMargins(0, 0, 0, 0);
    racine->setSpacing(0);

    // La barre d'une fenêtre de note, ou les actions de la barre de contexte.
    if (enFenetre) {
        barre_ = new QWidget(this);
        barre_->setObjectName(QStringLiteral("barreDeLaNote"));
        barre_->setFixedHeight(44);
        auto* l = new QHBoxLayout(barre_);
        l->setContentsMargins(retraitEnFenetre, 0, retraitEnFenetre, 0);
        l->setSpacing(8);
        l->addSpacing(70);
        l->addStretch(1);
        l->addWidget(construireLaRangee(true), 0, Qt::AlignVCenter);
        racine->addWidget(barre_);
    } else {
        actionsDeBarre_ = actionsDeContexte(this, {construireLaRangee(false)});
        actionsDeBarre_->setParent(this);
        actionsDeBarre_->hide();
    }

    // La zone de la page : ce qui défile, et par-dessus la recherche, le rail, la lecture et le dock.
    auto* zone = new QWidget(this);
    zone->setObjectName(QStringLiteral("zone-de-la-page-de-note"));
    zone->installEventFilter(this);
    racine->addWidget(zone, 1);
    defilement_ = new QScrollArea(zone);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->viewport()->setAutoFillBackground(false);
    Theme::poserFilDeDefilement(defilement_->verticalScrollBar());
    colonne_ = new QWidget;
    colonne_->setObjectName(QStringLiteral("colonneDeLaNote"));
    colonne_->setAutoFillBackground(false);
    pile_ = new QVBoxLayout(colonne_);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(0);
    placeTete_ = new QWidget(colonne_);
    placeTete_->setObjectName(QStringLiteral("haut-de-la-note"));
    // L'en-tête, l'éditeur et la barre se nomment : on les retrouve par le bus d'accessibilité.
    placeTete_->setAccessibleName(QStringLiteral("En-tête de la note"));
    placeTete_->setMaximumWidth(largeurDeLaTete);
    placeTete_->installEventFilter(this);
    pileTete_ = new QVBoxLayout(placeTete_);
    pileTete_->setContentsMargins(0, enFenetre ? 0 : 18, 0, 0);
    pileTete_->setSpacing(0);
    pile_->addWidget(placeTete_, 0, Qt::AlignHCenter);

    auto* contenu = new QWidget(colonne_);
    contenu_ = contenu;
    contenu->setObjectName(QStringLiteral("contenuDeLaNote"));
    auto* pileContenu = new QVBoxLayout(contenu);
    pileContenu->setContentsMargins(0, 0, 0, 0);
    pileContenu->setSpacing(0);
    NoteEditeur::Options options{services_.base, services_.theme, invite};
    options.enColonne = true;
    // Posée par la géométrie de la page, dès qu'elle est mesurée, puis à chaque changement.
    options.hauteurMin = 0.0;
    options.transport = transport_;
    // Dans une fenêtre, la bande de l'éditeur garde le retrait de la barre : ses boutons ne touchent pas le bord.
    options.retraitDeLaBande = enFenetre ? retraitEnFenetre : 0;
    // À droite, même dans la colonne, la bande garde le retrait d'une fenêtre : son « Plus d'actions »
    // ne touche ni le bord ni la barre de défilement.
    options.retraitADroite = retraitEnFenetre;
    options.surRecherche = [this](int total, int courant) { modele_->recevoirResultat(total, courant); };
    options.curseurServi = [this](int numero) { curseurServi_ = numero; };
    options.rangCourant = [this](int rang) {
        rangCourant_ = rang;
        modele_->definirRangCourant(rang);
        majRail();
    };
    options.surSommaire = [this](const QList<EntreeSommaire>& sommaire) {
        if (sommaire == sommaire_)
            return;
        sommaire_ = sommaire;
        majRail();
    };
    editeur_ = new NoteEditeur(editeurModele_, services_.web, options, contenu);
    editeur_->setObjectName(QStringLiteral("panneauNotes"));
    editeur_->setAccessibleName(QStringLiteral("Éditeur de la note"));
    // Un clic dans l'éditeur hors de la page (sa bande) mène au corps.
    editeur_->installEventFilter(this);
    pileContenu->addWidget(editeur_);
    synthese_ = new PanneauSynthese(contenu);
    synthese_->suivreLaReservation(bail_, transport_);
    synthese_->brancher({services_.api, bail_, geste_, ContexteSynthese{[api = services_.api] { return api; }, {}},
                         nullptr, services_.base, services_.theme, [this](NoteDetail n) {
                             const QString id = n.id;
                             modele_->adopterPour(id, std::move(n));
                         },
                         true, true, true});
    pileContenu->addWidget(synthese_);
    pile_->addWidget(contenu);
    basDeLaPage_ = new QWidget(colonne_);
    basDeLaPage_->setFixedHeight(24);
    pile_->addWidget(basDeLaPage_);
    pile_->addStretch(1);
    defilement_->setWidget(colonne_);
    // La zone défilante laisse voir le fond de la page (setWidget l'avait rendue opaque).
    colonne_->setAutoFillBackground(false);
    connect(defilement_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { majRail(); });
    // La barre qui paraît ou part change la largeur de la vue (voir eventFilter).
    defilement_->viewport()->installEventFilter(this);

    recherche_ = new BarreDeRechercheDeNote(modele_, zone);
    recherche_->hide();
    rail_ = new RailSommaire(
        {}, -1, [this](qint64 rang) { editeur_->allerAuTitre(int(rang)); }, zone);
    rail_->hide();

    construireLesRaccourcis();

    connect(modele_, &PageNoteModele::etatChange, this, &PageNote::majEtat);
    connect(modele_, &PageNoteModele::detailChange, this, [this] {
        synthese_->poserNote(modele_->detail());
        // La note relue de la note suivie : ses compteurs de commentaires avec elle.
        if (commentaires_->note() == modele_->detail().id)
            commentaires_->poserLeResume(modele_->detail().commentaires, modele_->detail().id);
        // Un nouveau titre de la note (tapé dans l'en-tête, ou relu) : l'éditeur le prend,
        // et ses écritures suivantes portent le titre du moment en tête du texte.
        const NoteDetail& detail = modele_->detail();
        if (const NoteDetail& ecrite = editeurModele_->noteDeLEditeur();
            ecrite.id == detail.id && ecrite.title != detail.title)
            lancerEnFond(editeurModele_->poserNote(detail));
        if (modele_->detail().id != noteMontree_) {
            noteMontree_ = modele_->detail().id;
            emit noteMontreeChange(noteMontree_);
        }
        majEtat();
    });
    connect(modele_, &PageNoteModele::titreChange, this, &PageNote::majTitreDeFenetre);
    connect(bail_, &BailNote::accesChange, this, &PageNote::majEtat);
    connect(bail_, &BailNote::etatChange, this, &PageNote::majEtat);
    CentreNotifications::defaut().observer(QStringLiteral("quorel.renommerNote"), this, [this](const QVariantMap& i) {
        if (i.value(QStringLiteral("objet")).toString() != modele_->detail().id)
            return;
        const QVariant titre = i.value(QStringLiteral("titre"));
        if (titre.typeId() != QMetaType::QString)
            return;
        modele_->definirTitre(titre.toString());
        lancerEnFond(modele_->enregistrerTitre());
    });
    CentreNotifications::defaut().observer(QStringLiteral("quorel.noteModifiee"), this, [this](const QVariantMap& i) {
        if (i.value(QStringLiteral("objet")).toString() == modele_->detail().id)
            lancerEnFond(modele_->relire());
    });

    synthese_->poserNote(modele_->detail());
    construite_ = true;
    majEtat();
    majTitreDeFenetre();
}

PageNote::~PageNote() {
    // Le bail et le transport survivent à la page le temps de la purge.
    if (ouverte_)
        quitter();
    if (actionsDeBarre_ && actionsDeBarre_->parentWidget() != this)
        delete actionsDeBarre_.data();
    garde_->pageDetruite = true;
    garde_->liberer();
}

QWidget* PageNote::construireLaRangee(bool enFenetre) {
    rangee_ = new QWidget;
    rangee_->setObjectName(QStringLiteral("rangeeDeLaNote"));
    auto* l = new QHBoxLayout(rangee_);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    placePresences_ = new QWidget(rangee_);
    new QHBoxLayout(placePresences_);
    placePresences_->layout()->setContentsMargins(0, 0, 0, 0);
    placePresences_->hide();
    l->addWidget(placePresences_, 0, Qt::AlignVCenter);
    auto* partager = new BoutonPartager(
        [this] {
            if (this->partager)
                this->partager();
        },
        rangee_);
    boutonPartager_ = partager;
    l->addWidget(partager, 0, Qt::AlignVCenter);
    auto* commentaires = new BoutonCommentaires(
        commentaires_,
        [this] {
            // Une demande qui bascule : le volet s'ouvre sur les commentaires, ou se referme s'ils y sont.
            commentaires_->demander(CibleDeCommentaire::note(), std::nullopt, true, false);
        },
        rangee_);
    boutonCommentaires_ = commentaires;
    l->addWidget(commentaires, 0, Qt::AlignVCenter);
    placeDossier_ = new QWidget(rangee_);
    new QHBoxLayout(placeDossier_);
    placeDossier_->layout()->setContentsMargins(0, 0, 0, 0);
    placeDossier_->hide();
    l->addWidget(placeDossier_, 0, Qt::AlignVCenter);
    auto* plus = new BoutonPlusDActions(
        QStringLiteral("Plus d'actions"), 28, true, nullptr, false, false,
        [this]() -> ElementsMenu { return elementsDActions ? elementsDActions() : ElementsMenu{}; }, rangee_);
    plusDActions_ = plus;
    l->addWidget(plus, 0, Qt::AlignVCenter);
    if (!enFenetre) {
        auto* fenetre = new BoutonDeBarre(Picto::lienExterne, QStringLiteral("Ouvrir dans une fenêtre"), false, [this] {
            if (ouvrirFenetre)
                ouvrirFenetre(modele_->detail().id);
        });
        fenetre->setObjectName(QStringLiteral("ouvrirDansUneFenetre"));
        l->addWidget(fenetre, 0, Qt::AlignVCenter);
        if (parametres_.fermer) {
            auto* fermer = new BoutonDeBarre(Picto::croix, QStringLiteral("Fermer la note"), false,
                                             [this] { parametres_.fermer(); });
            fermer->setObjectName(QStringLiteral("fermerLaNote"));
            l->addWidget(fermer, 0, Qt::AlignVCenter);
        }
    }
    return rangee_;
}

void PageNote::majRangee() {
    boutonPartager_->setVisible(modele_->autorise(&DroitsDAcces::partager));
    placeDossier_->setVisible(pastilleDossier_ && modele_->autorise(&DroitsDAcces::ranger));
    placePresences_->setVisible(bool(presences_));
    plusDActions_->setEnabled(elementsDActions && !Menus::nettoye(elementsDActions()).isEmpty());
    if (actionsDeBarre_)
        actionsDeBarre_->setVisible(!parametres_.masquee && actionsDeBarre_->parentWidget() != this);
}

void PageNote::construireLesRaccourcis() {
    const auto action = [this](const QString& nom, const QKeySequence& touches, std::function<void()> faire) {
        auto* a = new QAction(nom, this);
        a->setShortcut(touches);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [faire = std::move(faire)] { faire(); });
        addAction(a);
        return a;
    };
    // Les commandes du menu, offertes par la page quand elle le peut.
    imprimerNote_ = action(QStringLiteral("Imprimer…"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        if (imprimer)
            imprimer();
    });
    rechercherNote_ = action(QStringLiteral("Rechercher dans la note…"), QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
        modele_->ouvrirRecherche();
        recherche_->champ()->setFocus(Qt::ShortcutFocusReason);
    });
    assistantDeNote_ = action(QStringLiteral("Demander à l'assistant"), QKeySequence(Qt::CTRL | Qt::Key_J),
                              [this] { modele_->basculerAssistant(); });
    transcriptionDeNote_ = action(QStringLiteral("Transcription"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
                                  [this] { modele_->basculerTranscription(); });

    // Les raccourcis propres à la page.
    for (int i = 0; i < 9; ++i) {
        auto* a = action(QStringLiteral("Onglet %1").arg(i + 1), QKeySequence(Qt::CTRL | (Qt::Key_1 + i)), [this, i] {
            const QList<OngletNote> onglets = ongletsDeNote(modele_->detail());
            if (i < onglets.size())
                modele_->choisirOnglet(onglets[i]);
        });
        raccourcisDOnglet_ << a;
        raccourcis_ << a;
    }
    pause_ = action(QStringLiteral("Pause ou reprise"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        if (basculerPause)
            basculerPause();
    });
    arret_ = action(QStringLiteral("Arrêter l'enregistrement"), QKeySequence(Qt::CTRL | Qt::Key_Period), [this] {
        if (demanderArret)
            demanderArret();
    });
    demarrer_ = action(QStringLiteral("Enregistrer"), QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
        if (demarrerDepuisLeBouton)
            lancerEnFond(demarrerDepuisLeBouton());
    });
    suivant_ = action(QStringLiteral("Résultat suivant"), QKeySequence(Qt::CTRL | Qt::Key_G),
                      [this] { modele_->chercher(QStringLiteral("suivant")); });
    precedent_ = action(QStringLiteral("Résultat précédent"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
                        [this] { modele_->chercher(QStringLiteral("precedent")); });
    echap_ = action(QStringLiteral("Fermer"), QKeySequence(Qt::Key_Escape), [this] { modele_->echap(); });
    raccourcis_ << pause_ << arret_ << demarrer_ << suivant_ << precedent_ << echap_;
}

void PageNote::publierLesCommandes() {
    using Cle = ValeursFocalisees::Cle;
    auto& valeurs = ValeursFocalisees::partagees();
    const ActionsDeLaPage a = modele_->actions();
    const bool auxMenus = valeurs.touchesPrises(this);
    const struct {
        QAction* action;
        QKeySequence touches;
        Cle cle;
        bool offerte;
        std::function<void()> faire;
    } commandes[] = {
        // Imprimer reste offert pendant l'enregistrement : seul Ctrl+P va à la pause.
        {imprimerNote_, QKeySequence(Qt::CTRL | Qt::Key_P), Cle::imprimerNote, a.imprimer && bool(imprimer),
         [this] {
             if (imprimer)
                 imprimer();
         }},
        {rechercherNote_, QKeySequence(Qt::CTRL | Qt::Key_F), Cle::rechercherNote, a.rechercher,
         [this] { rechercherNote_->trigger(); }},
        {assistantDeNote_, QKeySequence(Qt::CTRL | Qt::Key_J), Cle::assistantDeNote, a.assistant,
         [this] { assistantDeNote_->trigger(); }},
        {transcriptionDeNote_, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), Cle::transcriptionDeNote,
         a.transcription, [this] { transcriptionDeNote_->trigger(); }},
    };
    for (const auto& c : commandes) {
        // Deux raccourcis pareils s'annulent : avec des menus qui la portent, la touche est à eux.
        c.action->setShortcut(auxMenus ? QKeySequence() : c.touches);
        valeurs.publier(this, c.cle, c.offerte ? c.faire : std::function<void()>());
    }
    // Ctrl+. est à la fenêtre quand ses menus portent les commandes : elle
    // demande l'arrêt à la page montrée qui enregistre sa note.
    arret_->setShortcut(auxMenus ? QKeySequence() : QKeySequence(Qt::CTRL | Qt::Key_Period));
    const bool arret = modele_->raccourcis().pauseEtArret && isVisible();
    valeurs.publier(this, Cle::arretEnregistrement,
                    arret ? std::function<void()>([this] {
                        if (demanderArret)
                            demanderArret();
                    })
                          : std::function<void()>());
}

void PageNote::majEtat() {
    // Une vue qu'on cache avec le focus le rend à la page : ses raccourcis restent à portée.
    const auto rendreLeFocus = [this](QWidget* vue, bool montre) {
        QWidget* focus = QApplication::focusWidget();
        if (!montre && vue->isVisible() && (vue == focus || vue->isAncestorOf(focus)))
            setFocus(Qt::OtherFocusReason);
    };
    const auto cacher = [rendreLeFocus](QWidget* vue, bool montre) {
        rendreLeFocus(vue, montre);
        vue->setVisible(montre);
    };
    const RaccourcisDeLaPage r = modele_->raccourcis();
    const ActionsDeLaPage a = modele_->actions();
    for (int i = 0; i < raccourcisDOnglet_.size(); ++i) {
        raccourcisDOnglet_[i]->setVisible(i < r.onglets);
        raccourcisDOnglet_[i]->setEnabled(i < r.onglets);
    }
    // Un raccourci absent ne prend pas sa touche ; présent mais inactif, il ne fait rien.
    pause_->setEnabled(r.pauseEtArret);
    arret_->setEnabled(r.pauseEtArret);
    demarrer_->setVisible(r.demarrer);
    demarrer_->setEnabled(r.demarrer && r.demarrerActif);
    suivant_->setEnabled(r.recherche);
    precedent_->setEnabled(r.recherche);
    echap_->setEnabled(r.recherche || r.fermerPanneau || r.quitterLecture);
    // Pendant l'enregistrement de cette note, Ctrl+P met en pause plutôt qu'il n'imprime ;
    // les menus de la fenêtre l'apprennent.
    imprimerNote_->setEnabled(a.imprimer && bool(imprimer) && !r.pauseEtArret);
    ValeursFocalisees::partagees().publier(this, ValeursFocalisees::Cle::pauseEnregistrement,
                                           r.pauseEtArret ? std::function<void()>([this] {
                                               if (basculerPause)
                                                   basculerPause();
                                           })
                                                          : std::function<void()>());
    rechercherNote_->setEnabled(a.rechercher);
    assistantDeNote_->setEnabled(a.assistant);
    transcriptionDeNote_->setEnabled(a.transcription);
    publierLesCommandes();

    // Les onglets : le membre de l'onglet montré seulement, l'autre reste en place, replié.
    const bool notes = modele_->onglet() == OngletNote::notes;
    cacher(editeur_, notes);
    cacher(synthese_, !notes && modele_->avecOnglets());

    // La recherche, par-dessus la page.
    recherche_->suivre();
    // La barre de recherche vient et part en fondu ; son focus revient d'abord à la page.
    rendreLeFocus(recherche_, modele_->rechercheOuverte());
    recherche_->montrer(modele_->rechercheOuverte());
    if (modele_->demandeRecherche() && modele_->demandeRecherche()->n != rechercheEnvoyee_) {
        rechercheEnvoyee_ = modele_->demandeRecherche()->n;
        majOptionsEditeur();
    }
    if (modele_->curseurCorps() != curseurServi_)
        majOptionsEditeur();
    if (modele_->blocDemande) {
        editeur_->allerAuBloc(modele_->blocDemande);
    }
    // Vers le haut en 0,2 s, en ralentissant à l'arrivée ; d'un coup sous le mouvement réduit.
    if (modele_->versLeHaut() != versLeHautVu_) {
        versLeHautVu_ = modele_->versLeHaut();
        if (!versLeHautAnime_) {
            versLeHautAnime_ = new Animateur(0, this);
            connect(versLeHautAnime_, &Animateur::change, this,
                    [this](double v) { defilement_->verticalScrollBar()->setValue(int(std::lround(v))); });
        }
        versLeHautAnime_->viser(defilement_->verticalScrollBar()->value(), 0);
        versLeHautAnime_->viser(0, Theme::mouvementReduit() ? 0 : 200, Animateur::Courbe::sortie);
    }
    // La page de lecture qu'on quitte avec le focus le rend à la page.
    if (lecture_)
        cacher(lecture_, modele_->modeLecture());
    cacher(defilement_, !modele_->modeLecture());
    majRangee();
    majGeometrie();
    emit miseAJour();
}

void PageNote::majOptionsEditeur() {
    const std::optional<DemandeRecherche> demande = modele_->demandeRecherche();
    const int curseur = int(modele_->curseurCorps());
    const bool auDebut = modele_->curseurAuDebut();
    const double minimum = hauteurMinDuCorps();
    hauteurMinPosee_ = minimum;
    editeur_->changerOptions([&](NoteEditeur::Options& o) {
        o.recherche = demande;
        o.curseur = curseur;
        o.curseurAuDebut = auDebut;
        o.hauteurMin = minimum;
    });
}

double PageNote::hauteurMinDuCorps() const {
    // L'éditeur entier (sa bande, puis le corps) prend la place du panneau, entre l'en-tête et le dock.
    const double panneau =
        PageNoteModele::hauteurDuPanneau(defilement_->viewport()->height(), hauteurDeLaTete(), hauteurDuDock());
    return std::max(0.0, panneau - editeur_->hauteurAuDessusDuCorps());
}

void PageNote::majRail() {
    // Les rappels de l'éditeur viennent dès son constructeur, avant que la page
    // ait son éditeur et son rail : ils retiennent le sommaire et le rang, la
    // fin de la construction pose le rail.
    if (!construite_)
        return;
    const QWidget* contenu = editeur_->parentWidget();
    const QPoint haut = contenu->mapTo(defilement_, QPoint(0, 0));
    const bool mesure = contenu->height() > 0;
    // Le rail commence au corps, sous la bande de l'éditeur : il ne couvre jamais son « Plus d'actions ».
    const int corps = haut.y() + editeur_->mapTo(contenu, QPoint(0, 0)).y() + editeur_->hauteurAuDessusDuCorps();
    const std::optional<double> y = PageNoteModele::hautDuRail(corps, haut.y() + contenu->height(), mesure);
    const std::optional<PanneauDeNote>& panneau = modele_->panneau();
    const bool montre = modele_->onglet() == OngletNote::notes && panneau != PanneauDeNote::assistant &&
                        (!panneau || !modele_->peutDeplier()) && !sommaire_.isEmpty() && !modele_->modeLecture() &&
                        y.has_value();
    rail_->setVisible(montre);
    if (!montre)
        return;
    rail_->poser(sommaire_, rangCourant_);
    // Contre le bord droit de la vue qui défile, à gauche de sa barre quand elle est montrée.
    const QSize t = rail_->sizeHint();
    const QRect vue = defilement_->viewport()->geometry().translated(defilement_->pos());
    rail_->setGeometry(vue.right() + 1 - t.width() - retraitDuRail, defilement_->y() + int(*y), t.width(), t.height());
    rail_->raise();
}

int PageNote::hauteurDeLaTete() const {
    // Celle que la tête demande à sa largeur, non celle qu'elle a reçue : la page
    // qui déborde la serre (une carte qui passe à la ligne perd une ligne), la
    // place rendue irait au corps, qui la reprendrait, et la page se referait sans fin.
    const int l = placeTete_->width();
    if (l > 0 && placeTete_->hasHeightForWidth())
        return placeTete_->heightForWidth(l);
    return placeTete_->sizeHint().height();
}

int PageNote::hauteurDuDock() const {
    if (!barreBasse_)
        return 0;
    // La hauteur que le dock demande à la largeur de la zone (un texte qui
    // passe à la ligne l'allonge) ; sans disposition, celle qu'on lui a fixée.
    const int largeur = defilement_->parentWidget()->width();
    const int voulue = barreBasse_->hasHeightForWidth() && largeur > 0 ? barreBasse_->heightForWidth(largeur)
                                                                        : barreBasse_->sizeHint().height();
    const int demandee = std::max(voulue, barreBasse_->minimumHeight());
    return demandee > 0 ? demandee : barreBasse_->height();
}

void PageNote::majGeometrie() {
    auto* zone = defilement_->parentWidget();
    defilement_->setGeometry(zone->rect());
    // Le haut de la page prend toute la largeur, 832 points au plus, centré.
    placeTete_->setFixedWidth(std::clamp(defilement_->viewport()->width(), 0, largeurDeLaTete));
    const int dock = hauteurDuDock();
    basDeLaPage_->setFixedHeight(dock + 24);
    const double minimum = PageNoteModele::hauteurDuPanneau(defilement_->viewport()->height(), hauteurDeLaTete(), dock);
    editeur_->parentWidget()->setMinimumHeight(int(minimum));
    // Le corps de l'éditeur suit la place laissée, sans attendre que la page dise sa hauteur.
    const double corps = hauteurMinDuCorps();
    if (hauteurMinPosee_ != corps) {
        hauteurMinPosee_ = corps;
        editeur_->changerOptions([corps](NoteEditeur::Options& o) { o.hauteurMin = corps; });
    }
    if (barreBasse_) {
        barreBasse_->setGeometry(0, zone->height() - dock, zone->width(), dock);
        barreBasse_->raise();
    }
    if (lecture_)
        lecture_->setGeometry(0, 0, zone->width(), std::max(0, zone->height() - dock));
    if (recherche_->isVisible()) {
        const QSize t = recherche_->sizeHint();
        recherche_->setGeometry((zone->width() - t.width()) / 2, 8, t.width(), 34);
        recherche_->raise();
    }
    majRail();
}

void PageNote::majTitreDeFenetre() {
    if (parametres_.enFenetre && window() != this)
        window()->setWindowTitle(titreDeFenetre(modele_->titre()));
}

bool PageNote::eventFilter(QObject* objet, QEvent* evenement) {
    // Le clic que rien de l'éditeur n'a pris donnait le clavier à la zone
    // défilante, et la frappe suivante se perdait : le corps le prend, curseur à la fin.
    if (objet == editeur_ && evenement->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(evenement)->button() == Qt::LeftButton)
        modele_->allerAuCorps();
    // La zone change de taille, l'en-tête de hauteur (un bandeau paraît) : la géométrie suit.
    if (construite_ && (objet == defilement_->parentWidget() || objet == placeTete_) &&
        evenement->type() == QEvent::Resize)
        majGeometrie();
    // La barre de défilement paraît ou part : la vue change de largeur et le rail la suit.
    // L'en-tête (de largeur fixée) ne suit que la vue rétrécie, sans quoi la page déborderait
    // sous la barre ; élargi à nouveau, il changerait de hauteur, la barre repartirait ou
    // reviendrait, et la page se referait sans fin. La zone redimensionnée le remet à la largeur.
    if (construite_ && objet == defilement_->viewport() && evenement->type() == QEvent::Resize) {
        if (placeTete_->width() > defilement_->viewport()->width())
            majGeometrie();
        else
            majRail();
    }
    // Le dock change de hauteur : la place laissée sous la note suit.
    if (construite_ && objet == barreBasse_.data() && evenement->type() == QEvent::LayoutRequest)
        majGeometrie();
    return QWidget::eventFilter(objet, evenement);
}

void PageNote::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (temoin_)
        temoin_->setGeometry(0, 0, 0, 0);
}

void PageNote::poserTemoin(QWidget* temoin) {
    delete temoin_.data();
    temoin_ = temoin;
    if (temoin) {
        temoin->setParent(this);
        temoin->setAttribute(Qt::WA_TransparentForMouseEvents);
        temoin->setGeometry(0, 0, 0, 0);
        temoin->lower();
        temoin->show();
    }
}

void PageNote::fenetresChangees() {
    if (ouverte_)
        lancerEnFond(modele_->reglerLeVerrou());
}

void PageNote::enregistrementChange() {
    majEtat();
}

void PageNote::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
}

void PageNote::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Montrée dans sa fenêtre : ses menus, s'il y en a, prennent les touches des commandes.
    publierLesCommandes();
    if (e->spontaneous() || ouverte_)
        return;
    ouverte_ = true;
    majTitreDeFenetre();
    lancerEnFond(ouvrir());
}

void PageNote::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    // Cachée, elle ne reçoit plus la demande d'arrêt de la fenêtre.
    publierLesCommandes();
    if (e->spontaneous() || !ouverte_)
        return;
    quitter();
}

QCoro::Task<> PageNote::ouvrir() {
    QPointer<PageNote> moi(this);
    if (modele_->alerteOuverte() && preparerEnregistreur) {
        co_await preparerEnregistreur();
        if (!moi)
            co_return;
    }
    // Les pouls de la collaboration, sur le bail de la page ; le départ les arrête.
    transport_->brancher(bail_, services_.api);
    // Le bail pris, l'enregistrement demandé d'emblée part, puis seulement le curseur se pose.
    co_await modele_->ouvrir([this] { return apresLeBail(); });
    if (!moi)
        co_return;
    if (parametres_.chemins.isEmpty())
        co_await lireLesDossiers();
}

QCoro::Task<> PageNote::apresLeBail() {
    // Le focus du titre attend son quart de seconde pendant le démarrage.
    if (parametres_.focaliserTitre && bail_->peutEcrire())
        lancerEnFond(focaliserApres(focusDuTitre_.nouveau()));
    if (parametres_.demarrerDEmblee && demarrer)
        co_await demarrer();
}

QCoro::Task<> PageNote::focaliserApres(QPointer<QObject> jeton) {
    // Un quart de seconde, le temps que le titre soit posé ; une page partie ou
    // passée à une autre note n'y met rien.
    const Issue<void> attente = co_await essayer(Annulation::attendre(jeton.data(), 250));
    if (!attente || !jeton || !bail_->peutEcrire())
        co_return;
    modele_->definirTitreFocalise(true);
    if (focaliserLeTitre)
        focaliserLeTitre();
    if (parametres_.titreFocalise)
        parametres_.titreFocalise();
}

QCoro::Task<> PageNote::passerA(NoteDetail note, QPointer<QObject> jeton) {
    QPointer<PageNote> moi(this);
    co_await modele_->changerDeNote(note);
    // Le focus du titre de la nouvelle note, son bail pris, sauf passage plus récent.
    if (!moi || !jeton || modele_->detail().id != note.id || !bail_->peutEcrire())
        co_return;
    co_await focaliserApres(jeton);
}

QCoro::Task<> PageNote::lireLesDossiers() {
    if (!services_.api)
        co_return;
    QPointer<PageNote> moi(this);
    const auto vue = co_await essayer(services_.api->get<VueNotes>(this, QStringLiteral("/api/assistant/notes/arbre")));
    if (!moi)
        co_return;
    parametres_.chemins = vue ? Rangement::ciblesDeRangement(*vue) : QList<CheminDossier>{};
}

void PageNote::quitter() {
    ouverte_ = false;
    focusDuTitre_.annuler();
    ++garde_->departs;
    modele_->quitter([garde = garde_] {
        --garde->departs;
        garde->liberer();
    });
}

void PageNote::donnerNote(const NoteDetail& note, bool focaliserTitre) {
    const NoteDetail& montree = modele_->detail();
    if (note.id != montree.id) {
        // Un passage : la page adopte la note, l'éditeur purge l'ancienne et prend la nouvelle.
        if (versLeHautAnime_)
            versLeHautAnime_->viser(0, 0);
        defilement_->verticalScrollBar()->setValue(0);
        commentaires_->poserLeResume(note.commentaires, note.id);
        bail_->poserAcces(note.acces);
        focusDuTitre_.annuler();
        parametres_.focaliserTitre = focaliserTitre;
        lancerEnFond(passerA(note, focaliserTitre ? focusDuTitre_.nouveau() : nullptr));
        lancerEnFond(editeurModele_->poserNote(note));
        return;
    }
    // Un nouveau résumé de la même note : les compteurs le suivent (une vue lue l'emporte).
    commentaires_->poserLeResume(note.commentaires, note.id);
    if (note.title != montree.title)
        modele_->titreDonne(note.id, note.title);
}

void PageNote::definirMasquee(bool masquee) {
    parametres_.masquee = masquee;
    majRangee();
}

void PageNote::definirChemins(const QList<CheminDossier>& chemins) {
    if (!chemins.isEmpty())
        parametres_.chemins = chemins;
}

void PageNote::demanderCurseur(const DemandeDeCurseur& demande) {
    if (parametres_.masquee)
        return;
    const std::optional<bool> servie = modele_->servirDemandeDeCurseur(demande);
    if (!servie)
        return;
    if (parametres_.curseurDemandeConsommee)
        parametres_.curseurDemandeConsommee(*servie);
}

void PageNote::remplacer(QPointer<QWidget>& place, QWidget* vue, QVBoxLayout* dans, int index) {
    delete place.data();
    place = vue;
    if (vue && dans)
        dans->insertWidget(index, vue);
}

void PageNote::poserEntete(QWidget* entete) {
    remplacer(entete_, entete, pileTete_, 0);
    majGeometrie();
}

namespace {

bool prendTab(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible() && w->isEnabled() && !w->focusProxy();
}

bool dans(const QWidget* parent, const QWidget* w) {
    return parent && w && (parent == w || parent->isAncestorOf(w));
}

// Les contrôles de `zone` que Tab atteint, dans l'ordre de la chaîne du focus.
QList<QWidget*> prenablesDe(QWidget* zone) {
    QList<QWidget*> liste;
    QWidget* w = zone;
    do {
        if (dans(zone, w) && prendTab(w))
            liste << w;
        w = w->nextInFocusChain();
    } while (w && w != zone);
    return liste;
}

// Le premier contrôle de la chaîne après (ou avant) `depart` qui n'est pas dans `zone`.
QWidget* horsDe(QWidget* zone, QWidget* depart, bool suivant) {
    for (QWidget* w = suivant ? depart->nextInFocusChain() : depart->previousInFocusChain(); w && w != depart;
         w = suivant ? w->nextInFocusChain() : w->previousInFocusChain())
        if (!dans(zone, w) && w->window() == zone->window() && prendTab(w))
            return w;
    return nullptr;
}

}  // namespace

bool PageNote::focusNextPrevChild(bool suivant) {
    // Le titre rend Tab au corps : sans cet ordre, Tab tournerait entre le
    // titre, le corps et ce qui les suit dans la chaîne, sans atteindre la barre.
    QWidget* focus = QApplication::focusWidget();
    QWidget* barre = barreBasse_.data();
    auto* corps = findChild<VueEditeurWeb*>();
    if (!focus || !barre || !barre->isVisible() || !dans(this, focus))
        return QWidget::focusNextPrevChild(suivant);
    const QList<QWidget*> boutons = prenablesDe(barre);
    if (boutons.isEmpty())
        return QWidget::focusNextPrevChild(suivant);
    const Qt::FocusReason raison = suivant ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    if (suivant && corps && dans(corps, focus)) {
        boutons.first()->setFocus(raison);
        return true;
    }
    const qsizetype i = boutons.indexOf(focus);
    if (i < 0)
        return QWidget::focusNextPrevChild(suivant);
    if (suivant ? i + 1 < boutons.size() : i > 0) {
        boutons[suivant ? i + 1 : i - 1]->setFocus(raison);
        return true;
    }
    if (!suivant && corps && corps->isVisible()) {
        corps->setFocus(raison);
        return true;
    }
    if (QWidget* dehors = horsDe(this, focus, suivant)) {
        dehors->setFocus(raison);
        return true;
    }
    return QWidget::focusNextPrevChild(suivant);
}

void PageNote::poserBarreBasse(QWidget* barre) {
    remplacer(barreBasse_, barre, nullptr, 0);
    if (barre) {
        barre->setAccessibleName(QStringLiteral("Barre d'enregistrement de la note"));
        barre->setParent(defilement_->parentWidget());
        barre->installEventFilter(this);
        barre->show();
    }
    majGeometrie();
}

void PageNote::poserPresences(QWidget* presences) {
    remplacer(presences_, presences, nullptr, 0);
    if (presences)
        placePresences_->layout()->addWidget(presences);
    majRangee();
}

void PageNote::poserPastilleDossier(QWidget* pastille) {
    remplacer(pastilleDossier_, pastille, nullptr, 0);
    if (pastille)
        placeDossier_->layout()->addWidget(pastille);
    majRangee();
}

void PageNote::poserLecture(QWidget* lecture) {
    remplacer(lecture_, lecture, nullptr, 0);
    if (lecture)
        lecture->setParent(defilement_->parentWidget());
    majEtat();
}

void PageNote::confirmerArret() {
    auto* presentee = new Liaison<bool>(true, this);
    confirmationQuorel(this, QStringLiteral("Arrêter l'enregistrement ?"), *presentee,
                       QStringLiteral("Il dure moins de cinq secondes : il n'y aura presque rien à transcrire."),
                       QStringLiteral("Arrêter"), false, QStringLiteral("Continuer"), std::nullopt, [this] {
                           QPointer<PageNote> moi(this);
                           lancerEnFond([](QPointer<PageNote> moi) -> QCoro::Task<> {
                               if (!moi)
                                   co_return;
                               if (!moi->arreterEtOuvrir)
                                   co_return;
                               const bool depose = co_await moi->arreterEtOuvrir();
                               if (depose && moi && !moi->parametres_.enFenetre)
                                   co_await moi->modele_->relire();
                           }(moi));
                       });
    connect(presentee, &LiaisonBase::change, presentee, [presentee] {
        if (!presentee->valeur())
            presentee->deleteLater();
    });
}

void PageNote::demanderRenommage(const QString& locuteur) {
    auto* presente = new Liaison<std::optional<QString>>(locuteur, this);
    auto* nom = new Liaison<QString>(QString(), presente);
    saisieQuorel<QString>(this, QStringLiteral("Renommer le locuteur"), *presente,
                          QStringLiteral("Tous ses tours de parole prennent ce nom, dans le texte comme dans la "
                                         "recherche."),
                          QStringLiteral("Nom"), QStringLiteral("Ondine"), *nom, QStringLiteral("Renommer"),
                          [this, nom](const QString& de) {
                              if (renommerLocuteur)
                                  lancerEnFond(renommerLocuteur(de, nom->valeur()));
                          });
    connect(presente, &LiaisonBase::change, presente, [presente] {
        if (!presente->valeur())
            presente->deleteLater();
    });
}

void PageNote::definirMenuPropriete(bool ouvert) {
    // Le contenu se voile à moitié en 0,15 s, en ralentissant ; d'un coup sous le
    // mouvement réduit ou hors écran. Revenu à 1, il n'a plus d'effet.
    if (!voileDuContenu_) {
        voileDuContenu_ = new Animateur(1, this);
        connect(voileDuContenu_, &Animateur::change, this, [this](double opacite) {
            auto* voile = qobject_cast<QGraphicsOpacityEffect*>(contenu_->graphicsEffect());
            if (opacite >= 1) {
                if (voile)
                    contenu_->setGraphicsEffect(nullptr);
                return;
            }
            if (!voile) {
                voile = new QGraphicsOpacityEffect(contenu_);
                contenu_->setGraphicsEffect(voile);
            }
            voile->setOpacity(opacite);
        });
    }
    const int ms = Theme::mouvementReduit() || !isVisible() ? 0 : 150;
    voileDuContenu_->viser(ouvert ? 0.5 : 1, ms, Animateur::Courbe::sortie);
}

void PageNote::choisirReunion() {
    const NoteDetail& n = modele_->detail();
    const QString id = n.id;
    auto* choix = new ChoixReunionDeNote(services_.api, id, ChoixReunionDeNote::jourDeLaNote(n),
                                         bail_->jeton().isEmpty() ? std::nullopt : std::optional(bail_->jeton()));
    QPointer<PageNote> moi(this);
    choix->surNote = [moi, id](const NoteDetail& note) {
        // La note a changé sur le service : touchée, même si la page est passée à une autre.
        NotesEnFenetre::partage().touchees.insert(id);
        if (moi && moi->reunionRattachee) {
            moi->reunionRattachee(id, note);
            return;
        }
        // Un passage pendant le choix : la note rendue ne va pas dans l'autre.
        if (!moi || !moi->modele_->adopterPour(id, note))
            return;
        if (moi->parametres_.recharger)
            lancerEnFond(moi->parametres_.recharger());
    };
    auto* feuille = new ChoixReunion(choix, this);
    feuille->presenter(this);
}

void PageNote::confirmerDetachement() {
    auto* presentee = new Liaison<bool>(true, this);
    confirmationQuorel(this, QStringLiteral("Détacher la réunion ?"), *presentee,
                       QStringLiteral("La note garde son titre, son contenu et ses propriétés. Le lien vers l'agenda "
                                      "est retiré."),
                       QStringLiteral("Détacher"), true, QStringLiteral("Annuler"), std::nullopt, [this] {
                           if (detacherReunion)
                               lancerEnFond(detacherReunion());
                       });
    connect(presentee, &LiaisonBase::change, presentee, [presentee] {
        if (!presentee->valeur())
            presentee->deleteLater();
    });
}
