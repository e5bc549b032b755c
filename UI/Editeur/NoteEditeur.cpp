/*
 * Lays out the note editor as a column (a band, an optional meeting banner, then the web view
 * beside a rail of titles) and keeps it in step with the model. What the page reports goes through
 * signals to the model. The model's signals come back to `poserLaVue`, which gathers a complete
 * set of inputs and hands it to the web view in one call. Small refresh methods rebuild the parts
 * drawn natively. Callbacks given to the page or the menu hold weak pointers, as they can run
 * after the editor or model has gone.
 */
#include "UI/Editeur/NoteEditeur.h"

#include "Core/API/API.h"
#include "Core/Editeur/ChoixReunionDeNote.h"
#include "Core/Editeur/MenuDActions.h"
#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Editeur/RangementDeNote.h"
#include "Core/Editeur/SignalementDeNote.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/EntreeSommaire.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NoteBarre/Bulles.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/NotesCollab/Rangement.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Editeur/ApercuDeFichierJoint.h"
#include "UI/Editeur/BandeauReunion.h"
#include "UI/Editeur/ChoixReunion.h"
#include "UI/Editeur/DialoguesDeNote.h"
#include "UI/Editeur/RailSommaire.h"
#include "UI/Editeur/SignalementSheet.h"
#include "UI/Editeur/SigneDEnregistrement.h"
#include "UI/Editeur/VoileEditeur.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>
#include <cmath>

namespace {
// A free function because a coroutine copies its parameters into its own frame, whereas a lambda's
// captures live only as long as the lambda. The test runs when the coroutine starts; with no web
// view left it ends without doing anything.
QCoro::Task<> rattraperSiVivante(QPointer<EditeurNoteWeb> web) {
    if (web)
        co_await web->rattraper();
}
}  // namespace

// `modele` and `web` must not be null: both are dereferenced here without a test. Widgets come
// first, then the connections, then one run of each refresh, because signals emitted before the
// connections were made are not replayed.
NoteEditeur::NoteEditeur(NoteEditeurModele* modele, EditeurNoteWeb* web, Options options, QWidget* parent)
    : QWidget(parent), modele_(modele), web_(web), options_(std::move(options)) {
    colonne_ = new QVBoxLayout(this);
    auto* colonne = colonne_;
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);

    auto* bande = new QHBoxLayout;
    bande_ = bande;
    bande->setSpacing(8);
    // The right margin is the larger of the two settings: 12 and 20 give 12 on the left and 20 on
    // the right, while 12 and 0 give 12 on both sides.
    bande->setContentsMargins(options_.retraitDeLaBande, options_.enColonne ? 10 : 0,
                              std::max(options_.retraitDeLaBande, options_.retraitADroite),
                              options_.enColonne ? 28 : 12);
    // L'espace souple garde au moins 8 points, plus l'écart de 8 que la rangée
    // ne pose que d'un côté d'un espace.
    bande->addSpacerItem(new QSpacerItem(8 + 8, 0, QSizePolicy::MinimumExpanding, QSizePolicy::Minimum));
    signe_ = new SigneDEnregistrement(this);
    bande->addWidget(signe_);
    colonne->addLayout(bande);

    auto* corps = new QWidget(this);
    corps_ = corps;
    auto* pile = new QStackedLayout(corps);
    // The default stacking mode shows one widget at a time; `StackAll` keeps the web view and the
    // veil visible together. If the web view has no widget, the veil is alone in the stack.
    pile->setStackingMode(QStackedLayout::StackAll);
    if (QWidget* vue = web_->widget())
        pile->addWidget(vue);
    voile_ = new VoileEditeur(corps);
    pile->addWidget(voile_);
    auto* rangee = new QHBoxLayout;
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->addWidget(corps, 1);
    // The rank is set just for the duration of `poserLaVue`, which copies it into the page's
    // inputs. Left in place, it would send the page back to that title on every later refresh.
    rail_ = new RailSommaire({}, rangCourant_, [this](qint64 rang) {
        allerAuTitre_ = int(rang);
        poserLaVue();
        allerAuTitre_.reset();
    });
    rangee->addWidget(rail_, 0, Qt::AlignTop);
    colonne->addLayout(rangee, 1);
    connect(web_, &EditeurNoteWeb::rangChange, this, [this](int rang) {
        // Le rang va à la page quand elle le suit, sinon il reste à l'éditeur.
        if (options_.rangCourant) {
            options_.rangCourant(rang);
            return;
        }
        rangCourant_ = rang;
        majRail();
    });
    connect(web_, &EditeurNoteWeb::hauteurChange, this, [this](double hauteur) {
        // Recorded even when no minimum height is set, so that a minimum given later through
        // `changerOptions` starts from the page's latest height.
        hauteurWeb_ = hauteur;
        majHauteur();
    });
    connect(web_, &EditeurNoteWeb::curseurServi, this, [this](int numero) {
        if (options_.curseurServi)
            options_.curseurServi(numero);
    });
    ouvreur_ = new OuvreurDeFichierJoint(this);
    // The choice is made once, at construction: a host that wants to show previews itself must
    // supply `ouvrirApercu` in the options passed here.
    if (options_.ouvrirApercu) {
        connect(ouvreur_, &OuvreurDeFichierJoint::change, this, [this] {
            if (!ouvreur_->apercu())
                return;
            // Copied before the preview is closed, so the path given to the host does not depend
            // on what the opener still holds afterwards.
            const QString chemin = *ouvreur_->apercu();
            ouvreur_->fermerLApercu();
            options_.ouvrirApercu(chemin);
        });
    } else {
        // Sans hôte qui le prenne, l'aperçu paraît sur l'éditeur, et sa fermeture efface la copie.
        new ApercuDeFichierJoint(ouvreur_, this);
    }
    // One signal feeds two displays: the unread count on the actions button, and the counters and
    // open block sent to the page.
    if (auto* commentaires = modele_->commentaires()) {
        connect(commentaires, &CommentairesDeNoteModele::change, this, &NoteEditeur::majLibelle);
        connect(commentaires, &CommentairesDeNoteModele::change, this, &NoteEditeur::poserLaVue);
    }

    modele_->poserEnColonne(options_.enColonne);
    connect(web_, &EditeurNoteWeb::texteChange, modele_, &NoteEditeurModele::changerMarkdown);
    // The model keeps this callback and may outlive the web view, hence the weak pointer rather
    // than `this` or `web_`.
    modele_->rattraperLaPage = [web = QPointer<EditeurNoteWeb>(web_)] { return rattraperSiVivante(web); };
    connect(web_, &EditeurNoteWeb::miseEnPageChange, modele_, &NoteEditeurModele::changerMiseEnPage);
    connect(web_, &EditeurNoteWeb::pretChange, modele_, &NoteEditeurModele::poserEditeurPret);
    connect(web_, &EditeurNoteWeb::echecChange, modele_, &NoteEditeurModele::poserEditeurEnEchec);
    connect(voile_, &VoileEditeur::reessayer, modele_, &NoteEditeurModele::reprendre);
    connect(modele_, &NoteEditeurModele::voileChange, this, [this] {
        voile_->actualiser(modele_->editeurPret(), modele_->editeurEnEchec());
        poserLaVue();
    });
    connect(modele_, &NoteEditeurModele::etatChange, this,
            [this] { signe_->poser(modele_->etat(), modele_->majLe()); });
    // The banner and the capsule are both derived from the note (its meeting, its folder path), so
    // they are rebuilt before the page gets its new inputs.
    connect(modele_, &NoteEditeurModele::noteChange, this, [this] {
        majBandeau();
        majCapsule();
        poserLaVue();
    });
    connect(modele_, &NoteEditeurModele::markdownChange, this, [this] {
        majRail();
        majSommaire();
        poserLaVue();
    });
    connect(modele_, &NoteEditeurModele::gesteChange, this, &NoteEditeur::poserLaVue);
    majLibelle();
    majHauteur();
    majSommaire();
    majBandeau();
    majRail();
    majCapsule();
    // Access decides whether the capsule exists as well as what the page may do, so `accesChange`
    // drives both. `etatChange` leaves the capsule alone.
    if (auto* bail = modele_->bail()) {
        connect(bail, &BailNote::accesChange, this, &NoteEditeur::majCapsule);
        connect(bail, &BailNote::accesChange, this, &NoteEditeur::poserLaVue);
        // La note tenue ailleurs : la page passe en lecture seule aussitôt, et revient à l'écriture de même.
        connect(bail, &BailNote::etatChange, this, &NoteEditeur::poserLaVue);
    }
    signe_->poser(modele_->etat(), modele_->majLe());
    voile_->actualiser(modele_->editeurPret(), modele_->editeurEnEchec());
    poserLaVue();
}

// Depends on its two arguments alone. One-time requests (title, block) and the callbacks are added
// by `poserLaVue`, not here.
EntreesEditeurNoteWeb NoteEditeur::entrees(const NoteEditeurModele& m, const Options& o) {
    EntreesEditeurNoteWeb e;
    const NoteDetail& note = m.noteDeLEditeur();
    const BailNote* bail = m.bail();
    const bool peutEcrire = m.peutEcrire();
    // With no lease, access is empty, and the lines below treat that like an owner's access.
    const auto acces = bail ? bail->acces() : std::nullopt;
    e.texte = m.markdown();
    e.mep = m.miseEnPage();
    e.fichiersPourLaPage = note.fichiers.value_or(QList<FichierJoint>());
    e.pagesPourLaPage = note.pages;
    e.creerPages = Rangement::estMaNote(note) && peutEcrire;
    e.base = o.base;
    e.theme = o.theme;
    e.echelle = o.echelle;
    e.recherche = o.recherche;
    e.surRecherche = o.surRecherche;
    e.reprise = m.reprendreLEditeur();
    e.placeholder = o.invite;
    e.lectureSeule = !peutEcrire;
    // Separate from `lectureSeule`: an owner whose model refuses writing still gets the writing
    // mode here, together with a read-only page. Other roles get the mode carried by their access.
    e.modeDuRole = !acces || acces->role == QLatin1String("proprietaire") ? ModeDeNote::ecriture : acces->mode;
    // The note the body belongs to comes first; the editor's own note is used when the model names
    // none.
    e.noteOuverte = m.noteDuCorps() ? m.noteDuCorps()->id : note.id;
    e.alimente = m.noteChargee();
    e.curseur = o.curseur;
    e.curseurAuDebut = o.curseurAuDebut;
    e.hauteurMin = o.hauteurMin;
    e.collab = m.chargeCollab();
    e.transport = o.transport;
    // Comments supplied by the host replace the model's entirely; the two are not merged.
    e.commentairesPourLaPage = o.commentaires ? *o.commentaires : commentairesPourLaPage(m);
    return e;
}

ChargeDeCommentaires NoteEditeur::commentairesPourLaPage(const NoteEditeurModele& m) {
    ChargeDeCommentaires c;
    const auto acces = m.bail() ? m.bail()->acces() : std::nullopt;
    // A first answer drawn from access alone. It stands when there is no comments model; otherwise
    // it is passed to that model, whose reply replaces it.
    c.peutCommenter = !acces || acces->role == QLatin1String("proprietaire") || acces->droits.commenter;
    const CommentairesDeNoteModele* commentaires = m.commentaires();
    if (!commentaires)
        return c;
    if (!commentaires->note().isEmpty())
        c.note = commentaires->note();
    c.compteurs = commentaires->compteurs();
    c.ouvert = commentaires->blocMisEnAvant();
    c.peutCommenter = commentaires->peutCommenter(*c.peutCommenter);
    return c;
}

// Refreshes only the height and the page. The banner, rail and capsule read their options the next
// time they are rebuilt, for instance on a note change.
void NoteEditeur::changerOptions(const std::function<void(Options&)>& changer) {
    changer(options_);
    majHauteur();
    poserLaVue();
}

// Same one-time request as a click on the rail: set, sent, then cleared.
void NoteEditeur::allerAuTitre(int rang) {
    allerAuTitre_ = rang;
    poserLaVue();
    allerAuTitre_.reset();
}

// The model receives the caller's optional by reference, and `poserLaVue` then reads the block to
// send from `allerAuBlocWeb`. An empty request causes no refresh.
void NoteEditeur::allerAuBloc(std::optional<QString>& demande) {
    if (!modele_ || !demande)
        return;
    modele_->allerAuBloc(demande);
    poserLaVue();
}

void NoteEditeur::majHauteur() {
    // Sans minimum, la vue prend toute la hauteur offerte.
    if (!options_.hauteurMin) {
        // `setFixedHeight` below sets both the minimum and the maximum, so both have to be
        // released when the option is removed.
        corps_->setMinimumHeight(0);
        corps_->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // Rounded up so the last fraction of a line is not cut: a page of 412.3 with a minimum of 300
    // gives 413. Before the page has reported, its height is 0 and the minimum applies.
    corps_->setFixedHeight(int(std::ceil(std::max(hauteurWeb_, *options_.hauteurMin))));
}

// Adds up size hints rather than actual geometry, so it does not wait for a layout pass. A band of
// 38 and a banner of 60 give 98, the column's spacing and margins being 0.
int NoteEditeur::hauteurAuDessusDuCorps() const {
    int h = 0;
    for (int i = 0; i < colonne_->count(); ++i) {
        QLayoutItem* item = colonne_->itemAt(i);
        // La rangée du corps ferme la colonne.
        if (item->layout() && item->layout()->indexOf(corps_) >= 0)
            break;
        // Hidden widgets take no room in the column, so they add neither height nor spacing.
        if (item->isEmpty())
            continue;
        h += item->sizeHint().height() + colonne_->spacing();
    }
    return h;
}

void NoteEditeur::majSommaire() {
    if (options_.surSommaire && modele_)
        options_.surSommaire(sommaireDeNote(modele_->markdown(), {}));
}

void NoteEditeur::majLibelle() {
    const int nonLus = modele_ && modele_->commentaires() ? int(modele_->commentaires()->nonLus()) : 0;
    const QString libelle = MenuDActions::libelle(nonLus);
    // The current button's tooltip is compared with the new label; when they match, the button
    // stays and no rebuild takes place.
    if (actions_ && actions_->toolTip() == libelle)
        return;
    // Refait plus tard : le menu de l'ancien bouton peut être ouvert.
    if (actions_) {
        // Deferred deletion leaves the old button alive until the event loop runs, so it is hidden
        // now to avoid two buttons side by side in the band.
        actions_->hide();
        actions_->deleteLater();
    }
    // Le point des commentaires non lus est dessiné par le bouton lui-même.
    actions_ =
        new BoutonPlusDActions(libelle, 26, true, nullptr, nonLus > 0, true, [this] { return elementsDuMenu(); });
    // Added at the end, so a replacement lands in the same place, after the saving sign. The
    // layout also makes it a child of the editor.
    bande_->addWidget(actions_);
}

MenuDActions::Contexte NoteEditeur::contexteDuMenu() const {
    MenuDActions::Contexte c;
    if (!modele_)
        return c;
    // Without a lease, access and the right to write keep the defaults of `Contexte`.
    if (auto* bail = modele_->bail()) {
        c.acces = bail->acces();
        c.peutEcrire = modele_->peutEcrire();
    }
    // The complement, when the model has one, takes precedence over the editor's note for the
    // event and the type.
    const NoteDetail& n = modele_->complement() ? *modele_->complement() : modele_->noteDeLEditeur();
    c.evenement = n.evenement;
    c.type = n.type.isEmpty() ? QStringLiteral("note") : n.type;
    c.reunionPresente = modele_->reunion().has_value();
    if (modele_->reunion())
        for (const auto& i : NoteBarre::intervenantsAvecMarque(modele_->reunion()->tours))
            c.intervenants.append({i.nom, i.lu});
    c.duplicationEnCours = modele_->duplicationEnCours();
    c.signalable = modele_->cibleDeSignalement().has_value();
    return c;
}

// The single route to the page. Everything is recomputed on each call, so callers need not say
// what changed. Does nothing once the model or the web view is gone.
void NoteEditeur::poserLaVue() {
    if (!modele_ || !web_)
        return;
    EntreesEditeurNoteWeb e = entrees(*modele_, options_);
    QPointer<NoteEditeurModele> m = modele_;
    e.ouvrirNote = [m](const QString& id, const std::optional<QString>& bloc) {
        if (m)
            m->ouvrirNote(id, bloc);
    };
    e.surCommenter = [m](const std::optional<QString>& bloc) {
        if (m)
            m->surCommenter(bloc);
    };
    // Null when the model has no comments; the callback below then ignores the request.
    QPointer<CommentairesDeNoteModele> commentaires = modele_->commentaires();
    e.surFilsDuBloc = [commentaires](const QString& bloc) {
        if (commentaires)
            commentaires->demander(CibleDeCommentaire::duBloc(bloc), std::nullopt, false, false);
    };
    e.pose = [m](const QString& texte) {
        if (m)
            m->pose(texte);
    };
    e.allerAuTitre = allerAuTitre_;
    e.allerAuBloc = modele_->allerAuBlocWeb();
    QPointer<OuvreurDeFichierJoint> ouvreur = ouvreur_;
    QPointer<API> api = modele_->api();
    e.ouvrirFichier = [ouvreur, api](const QString& adresse, const QString& nom) {
        // Started in the background, because the page's callback cannot wait for the file to be
        // fetched.
        if (ouvreur)
            lancerEnFond(ouvreur->ouvrir(adresse, nom, api));
    };
    e.surCapacite = [m](bool collab) {
        if (m)
            m->pageDit(collab);
    };
    web_->poser(e);
}

void NoteEditeur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
}

void NoteEditeur::majBandeau() {
    // Deleting the widget also takes it out of the column. The pointer is cleared before the early
    // return, so `bandeau()` gives null when there is no banner.
    delete bandeau_;
    bandeau_ = nullptr;
    const auto& reunion = modele_->reunion();
    if (!reunion || !options_.reunionEtSommaire)
        return;
    // Stays empty unless the note says its transcription can be restarted; a missing value counts
    // as no.
    std::function<void()> relancer;
    if (modele_->noteDeLEditeur().transcriptionRelancable.value_or(false)) {
        QPointer<NoteEditeurModele> m = modele_;
        relancer = [m] {
            if (m)
                m->relancerTranscription();
        };
    }
    bandeau_ = new BandeauReunion(*reunion, relancer, this);
    // Index 0 is the band, so 1 puts the banner between it and the body's row.
    // `hauteurAuDessusDuCorps` relies on the banner coming before that row.
    colonne_->insertWidget(1, bandeau_);
}

// Runs on a change of text and on a change of rank, since the rail is given both the entries and
// the current one.
void NoteEditeur::majRail() {
    if (!options_.reunionEtSommaire) {
        rail_->hide();
        return;
    }
    const auto entrees = sommaireDeNote(modele_->markdown(), modele_->annexes());
    rail_->poser(entrees, rangCourant_);
    // Le rail ne se montre qu'avec un sommaire (au moins deux titres).
    rail_->setVisible(!entrees.isEmpty());
}

// No model, no lease and no published access all reach `tient` as an empty access, and so get the
// same answer.
bool NoteEditeur::peutRanger() const {
    auto* bail = modele_ ? modele_->bail() : nullptr;
    return MenuDActions::tient(bail ? bail->acces() : std::nullopt, &DroitsDAcces::ranger);
}

// The capsule's text and size are fixed when it is created, so a new folder or a change of access
// means building another.
void NoteEditeur::majCapsule() {
    delete capsule_;
    capsule_ = nullptr;
    if (!options_.rangement || !peutRanger())
        return;
    // Captured below as a plain pointer: the host has to keep it alive for as long as the capsule
    // can be used.
    RangementDeNote* rangement = options_.rangement;
    // This method runs many times, but the connection must be made once; otherwise a single
    // request would open one confirmation for each past run.
    if (!rangementBranche_) {
        rangementBranche_ = true;
        connect(rangement, &RangementDeNote::confirmationDemandee, this, [this, rangement] {
            if (const auto& r = rangement->aConfirmer())
                DialoguesDeNote::confirmerRangement(*r)->presenter(this);
        });
    }
    const QString texte = etiquetteDossier(modele_->noteDeLEditeur().folderPath);
    const QFont police = Typographie::titraille(11);
    const double l = QFontMetricsF(police).horizontalAdvance(texte);
    // Left margin 8, folder 11, gap 4, text, gap 4, chevron 9, right margin 8. The extra 1 makes
    // up for the truncation to `int`: a text of 60.4 gives 105.4, hence 105, where 104.4 is
    // needed.
    const QSize taille(int(8 + 11 + 4 + l + 4 + 9 + 8 + 1), 22);
    QPointer<NoteEditeur> moi(this);
    // Runs at paint time, after `majCapsule` has returned, so text, font and width are captured by
    // value. Using the same width keeps the drawing in line with the size: for 60.4, the text
    // starts at 23 and the chevron at 87.4, ending at 96.4 of 105.
    const auto etiquette = [moi, texte, police, l](QPainter& p, const QRectF& r, bool surligne) {
        // A pen 1 wide is centred on its path; the half-point inset keeps the whole outline inside
        // the rectangle.
        const QRectF capsule = r.adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath forme;
        forme.addRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        if (surligne)
            p.fillPath(forme, Theme::couleur(&Palette::champ, moi));
        p.setPen(QPen(Theme::couleur(&Palette::bordure, moi), 1));
        p.drawPath(forme);
        const QColor encre = Theme::couleur(&Palette::encreTertiaire, moi);
        double x = r.left() + 8;
        PictoVue::dessiner(p, Picto::dossier, QPointF(x, r.center().y() - 5.5), 11, encre);
        x += 11 + 4;
        p.setFont(police);
        p.setPen(encre);
        p.drawText(QRectF(x, r.top(), l + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, texte);
        x += l + 4;
        PictoVue::dessiner(p, Picto::chevronBas, QPointF(x, r.center().y() - 4.5), 9, encre);
    };
    capsule_ = MenuQuorel::creer(
        std::nullopt, rangement->libelle(), nullptr, false, false, etiquette, taille,
        [rangement] { return rangement->elements(); }, this);
    // Placed ahead of the flexible space, which keeps the capsule on the left and pushes the sign
    // and the button to the right.
    bande_->insertWidget(0, capsule_);
}

// Each action may be triggered after the editor or its model has gone, so each one tests what it
// uses before acting.
MenuDActions::Actions NoteEditeur::actionsDuMenu() {
    MenuDActions::Actions a;
    QPointer<NoteEditeur> moi(this);
    a.renommer = [moi](const QString& nom) {
        if (!moi || !moi->modele_)
            return;
        moi->modele_->locuteurARenommer = nom;
        // The dialog's field starts with the current name, which the model also keeps to know whom
        // to rename.
        moi->nouveauNom_.definir(nom);
        DialoguesDeNote::renommerLocuteur(moi->modele_, nom, moi->nouveauNom_)->presenter(moi);
    };
    a.detacher = [moi] {
        if (moi && moi->modele_)
            DialoguesDeNote::detacherReunion(moi->modele_)->presenter(moi);
    };
    a.dupliquer = [moi] {
        if (moi && moi->modele_)
            moi->modele_->dupliquer();
    };
    a.recette = [moi](bool recette) {
        if (moi && moi->modele_)
            moi->modele_->basculerRecette(recette);
    };
    a.activite = [moi] {
        if (moi && moi->modele_)
            moi->modele_->basculerActivite();
    };
    a.versions = [moi] {
        if (moi && moi->modele_) {
            moi->modele_->versionsOuvertes = true;
            // The flag is a plain field that announces nothing by itself, so the signal is emitted
            // by hand.
            emit moi->modele_->gesteChange();
        }
    };
    a.quitter = [moi] {
        if (!moi || !moi->modele_)
            return;
        moi->modele_->confirmerSortie = true;
        auto* bail = moi->modele_->bail();
        QPointer<NoteEditeurModele> m = moi->modele_;
        auto* dialogue = DialoguesDeNote::quitterLaNote(bail ? bail->acces() : std::nullopt, [m] {
            if (m)
                m->quitter();
        });
        // Tied to the dialog's destruction rather than to a button, so the flag falls whether the
        // user confirms or cancels.
        connect(dialogue, &QObject::destroyed, moi->modele_, [m] {
            if (m)
                m->confirmerSortie = false;
        });
        dialogue->presenter(moi);
    };
    a.signaler = [moi] {
        if (!moi || !moi->modele_)
            return;
        // Read again at the click, as the target may have disappeared since the menu was filled.
        const auto cible = moi->modele_->cibleDeSignalement();
        if (!cible)
            return;
        moi->modele_->signalement = cible;
        auto* feuille = new SignalementSheet(new SignalementDeNote(moi->modele_->api(), *cible), moi);
        QPointer<NoteEditeurModele> m = moi->modele_;
        connect(feuille, &QObject::destroyed, moi->modele_, [m] {
            if (m)
                m->signalement.reset();
        });
        feuille->presenter(moi);
    };
    a.choisirReunion = [moi] {
        if (!moi || !moi->modele_)
            return;
        NoteEditeurModele* m = moi->modele_;
        m->choixReunion = true;
        auto* bail = m->bail();
        const NoteDetail& n = m->noteDeLEditeur();
        // An empty token is passed as no token at all.
        auto* choix =
            new ChoixReunionDeNote(m->api(), n.id, ChoixReunionDeNote::jourDeLaNote(n),
                                   bail && !bail->jeton().isEmpty() ? std::optional(bail->jeton()) : std::nullopt);
        QPointer<NoteEditeurModele> pm = m;
        // The note returned by the choice goes to the model, not to the widgets.
        choix->surNote = [pm](const NoteDetail& note) {
            if (pm)
                pm->poserReunionRendue(note);
        };
        auto* feuille = new ChoixReunion(choix, moi);
        connect(feuille, &QObject::destroyed, m, [pm] {
            if (pm)
                pm->choixReunion = false;
        });
        feuille->presenter(moi);
    };
    a.ouvrirLien = [moi](const QUrl& lien) {
        if (moi && moi->options_.ouvrirLien)
            moi->options_.ouvrirLien(lien);
    };
    return a;
}
