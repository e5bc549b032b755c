/*
 * Builds the home screen in two dispositions, large and compact, from a state held by
 * `AccueilModele`. The model's signals drive the view: a new state rebuilds the page, an agenda or
 * start change rebuilds only the upcoming section, and a stack change pushes or removes a screen.
 * In the other direction, clicks call the model, which moves through the navigation callbacks set
 * again whenever the surrounding `Chrome` values change. The current disposition is read from
 * `Chrome` and remembered in `dispositionMontree_`, which tells when the page shown no longer
 * fits. Most callbacks hold weak pointers, because they can run after the screen or the model has
 * gone.
 */
#include "UI/AccueilView/AccueilView.h"

#include "Core/Issue.h"
#include "Core/Rognage.h"
#include "Core/Session/Session.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/AccueilView/FeuillePreferencesDAgenda.h"
#include "UI/AccueilView/PiecesDAccueil.h"
#include "UI/AccueilView/SectionAVenir.h"
#include "UI/Annonce/BanniereDeCommunication.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/BarreBasseNote/Recettes.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/FlottantsAEviter.h"
#include "UI/Composants/IconeDeNoteVue.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/ProjetsView/NouveauProjetSheet.h"
#include "UI/ProjetsView/ProjetsView.h"
#include "UI/Racine/DestinationLaterale.h"
#include "UI/Racine/EcransDeDestination.h"
#include "UI/RechercheGlobaleView/RechercheGlobaleView.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

using Lieu = AccueilModele::Lieu;

// Translates a place known to the model into a sidebar destination; `onglet()` does the same for
// the tabs. `connecteurs` and `plus` share one answer in each. The return after the switch takes
// whatever value no case names, so a new `Lieu` would lead to the home screen until it gets its
// own case.
DestinationLaterale destination(Lieu l) {
    switch (l) {
    case Lieu::notes:
        return DestinationLaterale::de(DestinationLaterale::Cas::notes);
    case Lieu::discussions:
        return DestinationLaterale::de(DestinationLaterale::Cas::discussions);
    case Lieu::connecteurs:
    case Lieu::plus:
        return DestinationLaterale::de(DestinationLaterale::Cas::connecteurs);
    }
    return DestinationLaterale::de(DestinationLaterale::Cas::accueil);
}

Onglet onglet(Lieu l) {
    switch (l) {
    case Lieu::notes:
        return Onglet::notes;
    case Lieu::discussions:
        return Onglet::discussions;
    case Lieu::connecteurs:
    case Lieu::plus:
        return Onglet::plus;
    }
    return Onglet::accueil;
}

// Un bouton de l'en-tête : son titre, son pictogramme, nommé par son titre.
QAbstractButton* boutonDeBarre(const QString& titre, Picto picto, std::function<void()> action, QWidget* parent) {
    auto* b = new BoutonDiscret(titre, picto, 30, false, parent);
    b->setAccessibleName(titre);
    b->setObjectName(titre);
    // `action` is called without a test, so callers have to pass one that is not empty.
    QObject::connect(b, &QAbstractButton::clicked, b, [action = std::move(action)] { action(); });
    return b;
}

// The layout is always a `QVBoxLayout`, which is what lets callers cast `layout()` to reach
// `addLayout()` or `addStretch()`.
QWidget* colonne(int espace, QWidget* parent = nullptr) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return w;
}

}  // namespace

AccueilView::AccueilView(Session& session, std::function<void()> nouvelleNote, QWidget* parent)
    : QWidget(parent), session_(session), modele_(new AccueilModele(session, this)) {
    setObjectName(QStringLiteral("accueil"));
    // Weak, for the callbacks below: each tests it before use, as a menu entry, a click or a
    // resumed coroutine may outlive the model.
    QPointer<AccueilModele> modele(modele_);
    auto relire = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->lire();
    };
    auto reessayer = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->reessayer();
    };
    charge_ = new ChargeDe<VueAccueil>(
        [this]() -> QWidget* {
            // The skeleton records its disposition just as `page()` does, so a change of
            // disposition during loading also rebuilds it. `marges_` is tested because it is set
            // only after `charge_` has been built.
            dispositionMontree_ = Chrome::valeurs(this).colonneDeDetail;
            if (marges_)
                poserLesMarges(*dispositionMontree_);
            return new FantomeDAccueil(*dispositionMontree_);
        },
        reessayer,
        [this](const VueAccueil& v) { return page(v); });
    auto* marges = new QWidget;
    marges_ = marges;
    // Moves, resizes and showings of this widget reach `eventFilter()`, which measures the room
    // taken by the floating cards again; the connection below covers changes to the cards
    // themselves.
    marges->installEventFilter(this);
    connect(&FlottantsAEviter::cartes(), &FlottantsAEviter::change, this, &AccueilView::suivreLaCarte);
    auto* m = new QVBoxLayout(marges);
    m->setContentsMargins(20, 0, 20, 0);
    m->addWidget(charge_);

    auto* actions = new QWidget;
    auto* a = new QHBoxLayout(actions);
    a->setContentsMargins(0, 0, 0, 0);
    a->setSpacing(8);
    a->addWidget(boutonDeBarre(QStringLiteral("Nouvelle discussion"), Picto::discussion,
                               [modele] {
                                   if (modele)
                                       modele->nouvelleDiscussion();
                               },
                               actions));
    a->addWidget(boutonDeBarre(QStringLiteral("Nouvelle note"), Picto::fichierPlus,
                               [modele] {
                                   if (modele)
                                       modele->nouvelleNote();
                               },
                               actions));
    // « Rechercher » de la disposition compacte : la recherche poussée sur la pile de l'écran.
    auto* rechercher = new BoutonRond(Picto::loupe, BoutonRond::Allure::carte, 44, std::nullopt,
                                      QStringLiteral("Rechercher"), actions);
    rechercher->setObjectName(QStringLiteral("Rechercher"));
    rechercher->setAccessibleName(QStringLiteral("Rechercher"));
    connect(rechercher, &QAbstractButton::clicked, this, [modele] {
        if (modele)
            modele->ouvrirLaRecherche();
    });
    a->addWidget(rechercher);
    QList<QPointer<QWidget>> boutonsDuDetail;
    // Stops before the last item, the round search button, which follows the opposite rule: it
    // shows in the compact disposition only. A button added after it would break this split.
    for (int i = 0; i < a->count() - 1; ++i)
        boutonsDuDetail.append(a->itemAt(i)->widget());
    // « Créer » de la disposition compacte ; la grande disposition le cache (son
    // hôte le pose sinon dans la barre).
    porteCreer_ = new QWidget;
    auto* pc = new QHBoxLayout(porteCreer_);
    pc->setContentsMargins(0, 0, 0, 0);
    // The entries are built inside the lambda, not once here, and their actions hold weak
    // pointers, because a chosen entry can run after the screen has gone.
    creer_ = new BoutonFlottantAMenu(QStringLiteral("Créer"), [this, modele] {
        return ElementsMenu{
            ElementMenu::actionPicto(QStringLiteral("Nouvelle note"), Picto::carnet,
                                     [modele] {
                                         if (modele)
                                             modele->nouvelleNoteAuTelephone();
                                     }),
            ElementMenu::actionPicto(QStringLiteral("Nouvelle discussion"), Picto::discussion,
                                     [modele] {
                                         if (modele)
                                             modele->pousserNouvelleDiscussion();
                                     }),
            ElementMenu::actionPicto(QStringLiteral("Nouvelle recette"), Picto::recette,
                                     [v = QPointer<AccueilView>(this)] {
                                         if (v)
                                             v->nouvelleRecette();
                                     }),
            ElementMenu::actionPicto(QStringLiteral("Nouveau projet"), Picto::dossier,
                                     [v = QPointer<AccueilView>(this)] {
                                         if (v)
                                             v->ouvrirCreation();
                                     }),
        };
    });
    creer_->setObjectName(QStringLiteral("Créer"));
    auto* seule = new CommandeSeule(creer_, porteCreer_);
    pc->addWidget(seule);
    // L'ornement de l'en-tête compact : l'image de l'heure à 44 points, une fois l'accueil lu.
    ornement_ = new QWidget;
    // `suivreLEtat()` uses this layout without a test, so it has to exist before the first call
    // below.
    auto* o = new QHBoxLayout(ornement_);
    o->setContentsMargins(0, 0, 0, 0);
    ecran_ = new EcranRacineFlottant(QStringLiteral("Accueil"), std::nullopt, relire, 76, ornement_, actions,
                                     porteCreer_, marges);
    // La grande disposition : une colonne d'au plus 880 points, le champ
    // flottant au bas, la page qui défile et s'efface dessous.
    ecran_->definirColonneDuDetail(largeurDeLaColonne);
    champ_ = new ChampFlottant(*modele_, this);
    ecran_->definirPiedDuDetail(champ_, 160);
    // Has to follow the creation of both `ecran_` and `ornement_`, which it fills. It is called
    // once by hand here because the connection to `etatChange` comes later.
    suivreLEtat();
    pile_ = new PileRacine(ecran_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(pile_, 1);

    // Compacte, l'écran porte le salut servi ; vide avant la première réponse.
    connect(modele_, &AccueilModele::etatChange, this, [this] {
        charge_->definirEtat(modele_->etat());
        suivreLEtat();
    });
    connect(modele_, &AccueilModele::pileChangee, this, &AccueilView::suivreLaPile);
    connect(modele_, &AccueilModele::demarrageChange, this, &AccueilView::refaireAVenir);
    connect(modele_, &AccueilModele::agendaChange, this, &AccueilView::refaireAVenir);
    // Gives the initial state by hand: the signal connected above announces only later changes.
    charge_->definirEtat(modele_->etat());

    // Après une création : la liste des projets de la session, puis l'accueil relu.
    QPointer<Session> s(&session_);
    // The order matters: the session's projects are loaded before the home page is read again.
    // Each step has its own test, so losing the session does not prevent the second read, and the
    // model is tested after the wait, not before.
    auto apres = [s, modele]() -> QCoro::Task<> {
        if (s)
            co_await s->chargerProjets();
        if (modele)
            co_await modele->lire();
    };
    // The sheet follows `creationProjet_`: `ouvrirCreation()` is the way in, and closing sets the
    // value back to false so that the next request is seen as a change.
    feuille_ = new FeuilleLiee(
        this, &creationProjet_, [this] { return creationProjet_.valeur(); }, [this] { creationProjet_.definir(false); },
        [this, apres]() -> FeuilleDeDialogue* { return NouveauProjetSheet::creer(session_, apres); });

    // Les préférences de l'agenda : le bloc d'un réglage revient à sa page ;
    // les connecteurs s'ouvrent une fois la feuille partie.
    feuillePreferences_ = new FeuilleLiee(
        this, &preferencesOuvertes_, [this] { return preferencesOuvertes_.valeur(); },
        [this] {
            preferencesOuvertes_.definir(false);
            // Covers the ordinary closing. When connectors were asked for, this call and the
            // deferred one below may both arrive; the first to find the sheet closed uses up the
            // flag, and the other does nothing.
            feuilleDesPreferencesFermee();
        },
        [this, modele]() -> FeuilleDeDialogue* {
            return new FeuillePreferencesDAgenda(
                session_, modele_->page(),
                [modele](const AgendaDAccueil& agenda, qint64 page) {
                    if (modele)
                        modele->poserLAgendaRegle(agenda, page);
                },
                [this] {
                    // The wish is noted before the sheet closes, since the closing callback above
                    // may look at it. The zero timer puts the follow-up in a later turn of the
                    // event loop, once this callback from the sheet has returned; with `this` as
                    // context, it is dropped if the screen goes first.
                    connecteursApresLaFeuille_ = true;
                    preferencesOuvertes_.definir(false);
                    QTimer::singleShot(0, this, &AccueilView::feuilleDesPreferencesFermee);
                });
        });

    // Les actions de l'hôte, relues à chaque pose au-dessus de l'écran.
    Chrome::suivre(this, [this, modele, nouvelleNote, boutonsDuDetail, r = QPointer<QWidget>(rechercher)](
                             const Chrome::Valeurs& v) {
        if (!modele)
            return;
        // Comes before the rebuild below: `refaireAVenir()` asks the model, not `Chrome`, whether
        // the disposition is large.
        modele->definirEnDetail(v.colonneDeDetail);
        poserLesMarges(v.colonneDeDetail);
        // La page et le squelette diffèrent d'une disposition à l'autre : refaits quand elle change.
        if (dispositionMontree_ && *dispositionMontree_ != v.colonneDeDetail)
            charge_->definirEtat(modele_->etat());
        champ_->setVisible(v.colonneDeDetail);
        // Un seul texte pour les deux champs : le flottant reprend celui du modèle.
        if (v.colonneDeDetail && champ_->saisie()->text() != modele->saisie())
            champ_->saisie()->setText(modele->saisie());
        for (const auto& b : boutonsDuDetail)
            if (b)
                b->setVisible(v.colonneDeDetail);
        if (r)
            r->setVisible(!v.colonneDeDetail);
        // Hides the command inside the holder, not the holder itself, whose visibility is left
        // alone.
        if (QWidget* seule = porteCreer_->findChild<CommandeSeule*>())
            seule->setVisible(!v.colonneDeDetail);
        AccueilModele::Navigation n;
        // Without a host action, both entries stay empty, so the model has to test them before
        // calling. `allerALOnglet` and `ouvrirFil` follow the same rule.
        if (v.allerA) {
            n.allerA = [allerA = v.allerA](Lieu lieu) { allerA(destination(lieu)); };
            n.allerAuProjet = [allerA = v.allerA](const QString& id) { allerA(DestinationLaterale::projet(id)); };
        }
        if (v.allerALOnglet)
            n.allerALOnglet = [aller = v.allerALOnglet](Lieu lieu) { aller(onglet(lieu)); };
        if (v.ouvrirFil)
            n.ouvrirFil = [ouvrir = v.ouvrirFil](const QString& id) {
                // An empty identifier asks for a new thread; any other opens the thread it names.
                ouvrir(id.isEmpty() ? FilAOuvrir::nouveau(std::nullopt) : FilAOuvrir::existant(id));
            };
        n.ouvrirNote = v.ouvrirNote;
        n.demanderNouvelleNote = nouvelleNote;
        n.demanderEnregistrement = [](const Agenda::Reunion& r) {
            IntentionsMac::partagees().demanderEnregistrement(r, true);
        };
        n.ouvrirURL = [](const QUrl& u) { Plateforme::OuvreurDeLiens::courant().ouvrir(u); };
        modele->definirNavigation(std::move(n));
    });
}

void AccueilView::nouvelleRecette() {
    // One creation at a time: a second click during the wait is ignored. The flag goes up before
    // the coroutine starts and comes down when it resumes, whether or not a note was created.
    if (creationDeRecette_)
        return;
    creationDeRecette_ = true;
    // La création va à son terme même si l'écran s'en va ; seule son issue le touche.
    auto creer = [](QPointer<Session> s, QPointer<AccueilView> vue) -> QCoro::Task<> {
        std::optional<QString> id;
        if (s)
            id = co_await BarreBasseNote::creerUneRecette(s->api(), s.data());
        if (!vue)
            co_return;
        vue->creationDeRecette_ = false;
        // Stays empty when the session was already gone or the creation gave nothing; the screen
        // then does not move.
        if (id)
            vue->modele_->ouvrirLaNote(*id);
    };
    lancerEnFond(creer(QPointer<Session>(&session_), QPointer<AccueilView>(this)));
}

AccueilView::~AccueilView() {
    // L'écran poussé part avec la pile sans faire revenir le modèle : la pile
    // relue toucherait l'écran racine et le champ, défaits avant lui.
    if (pousse_)
        disconnect(pousse_, &QObject::destroyed, this, nullptr);
    // La pile et ses écrans poussés partent pendant que l'écran est entier.
    delete pile_;
}

void AccueilView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    modele_->apparaitre();
}

void AccueilView::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    modele_->disparaitre();
}

// Fills the compact header from the current state: title and ornament. With no value yet, the
// title is empty and the ornament hidden. It can be called any number of times, as it empties the
// ornament before filling it.
void AccueilView::suivreLEtat() {
    const VueAccueil* vue = modele_->etat().valeur();
    ecran_->definirTitreCompact(vue ? vue->salut : QString());
    QLayout* o = ornement_->layout();
    // `takeAt()` hands over the layout item but does not delete the widget it carries, so both are
    // deleted. Taking index 0 each time works because the remaining items shift down.
    while (QLayoutItem* e = o->takeAt(0)) {
        delete e->widget();
        delete e;
    }
    QWidget* image = vue ? IllustrationDeLHeure::vue(vue->illustration, 44, ornement_) : nullptr;
    if (image)
        o->addWidget(image);
    ornement_->setVisible(image != nullptr);
}

QWidget* AccueilView::contexte(const VueAccueil& vue, QWidget* parent) {
    // Returns null rather than an empty text, so that callers add nothing and the layout keeps no
    // spacing for it.
    if (vue.contexte.isEmpty())
        return nullptr;
    auto* contexte =
        new Texte(texteMontre(vue.contexte), Typographie::texte(14, QFont::Normal), &Palette::encreAttenuee, parent);
    contexte->setObjectName(QStringLiteral("contexte"));
    contexte->setWordWrap(true);
    return contexte;
}

void AccueilView::poserLesMarges(bool enDetail) {
    // Grande : 32 points de côté et 36 en haut (le bas est la réserve sous le
    // champ flottant) ; compacte : 20 de côté.
    if (!marges_)
        return;
    // The room left for a floating card goes on the right, and in the large disposition only: a
    // gap of 300 gives a right margin of 332.
    marges_->layout()->setContentsMargins(enDetail ? QMargins(32, 36, 32 + ecartDeLaCarte_, 0)
                                                   : QMargins(20, 0, 20, 0));
}

bool AccueilView::eventFilter(QObject* objet, QEvent* e) {
    if (objet == marges_ && (e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::Show))
        suivreLaCarte();
    // The event is only observed: it goes on to the base class and reaches `marges_` as usual.
    return QWidget::eventFilter(objet, e);
}

// Turns the floating cards into an extra right margin. The measure starts from the full width of
// `marges_` less the two 32-point sides, so 1000 gives 936, and not from the page already
// narrowed: the gap found does not feed its own next computation. Hidden or compact, the gap falls
// back to 0.
void AccueilView::suivreLaCarte() {
    int ecart = 0;
    if (marges_ && marges_->isVisible() && Chrome::valeurs(this).colonneDeDetail) {
        // La page sans écart, dans les coordonnées de la fenêtre ; une colonne de
        // la grille au moins (340 points), sinon la carte la couvre.
        const QRect page(marges_->mapTo(marges_->window(), QPoint(32, 0)),
                         QSize(marges_->width() - 64, marges_->height()));
        ecart = FlottantsAEviter::ecartDeCote(page, FlottantsAEviter::cartes().rectangles(), 16, 340);
    }
    // Stops here when nothing changed. Setting margins can bring new geometry events, and this
    // test keeps them from going round again.
    if (ecart == ecartDeLaCarte_)
        return;
    ecartDeLaCarte_ = ecart;
    poserLesMarges(Chrome::valeurs(this).colonneDeDetail);
}

// Builds a whole new page for the given state; `charge_` calls it through the builder given in the
// constructor. It reads the disposition from `Chrome` at that moment and records it, which is what
// later lets the `Chrome` follower notice a mismatch.
QWidget* AccueilView::page(const VueAccueil& vue) {
    const bool enDetail = Chrome::valeurs(this).colonneDeDetail;
    dispositionMontree_ = enDetail;
    poserLesMarges(enDetail);
    // The compact card field belongs to the page being replaced. Clearing it first keeps the large
    // disposition, which creates none, from holding the old one.
    champEnCarte_ = nullptr;
    if (!enDetail) {
        // Compacte : le salut est le titre de l'écran ; le contexte, la bannière et
        // le champ en carte avec sa mention, puis les sections.
        auto* p = colonne(30);
        p->setObjectName(QStringLiteral("page"));
        p->layout()->setContentsMargins(0, 8, 0, 40);
        auto* haut = colonne(14, p);
        if (QWidget* c = contexte(vue, haut))
            haut->layout()->addWidget(c);
        banniere_ = new BanniereDeCommunication(QStringLiteral("accueil"), &session_, {}, haut);
        haut->layout()->addWidget(banniere_);
        auto* carte = colonne(8, haut);
        champEnCarte_ = new ChampEnCarte(*modele_, vue.suggestion, carte);
        carte->layout()->addWidget(champEnCarte_);
        carte->layout()->addWidget(ChampEnCarte::mentionIA(carte));
        haut->layout()->addWidget(carte);
        p->layout()->addWidget(haut);
        p->layout()->addWidget(sections(vue));
        return p;
    }
    auto* p = colonne(40);
    p->setObjectName(QStringLiteral("page"));
    auto* salut = new QHBoxLayout;
    salut->setSpacing(20);
    if (QWidget* image = IllustrationDeLHeure::vue(vue.illustration, 64, p))
        salut->addWidget(image);
    auto* textes = new QVBoxLayout;
    textes->setSpacing(4);
    const QString leSalut = texteMontre(vue.salut);
    auto* titre = new Texte(leSalut, Typographie::texte(34, QFont::Bold), &Palette::encre, p);
    titre->setObjectName(QStringLiteral("salut"));
    titre->setWordWrap(true);
    // Un nom démesuré ne fait pas du salut un mur : deux lignes au plus.
    titre->definirLignesMax(2);
    titre->setAccessibleName(leSalut);
    textes->addWidget(titre);
    if (QWidget* c = contexte(vue, p))
        textes->addWidget(c);
    salut->addLayout(textes, 1);
    // The cast is needed because `QLayout` itself has no `addLayout()`; `colonne()` guarantees the
    // type.
    qobject_cast<QVBoxLayout*>(p->layout())->addLayout(salut);
    // La bannière ne prend aucune place sans communication pour l'accueil.
    banniere_ = new BanniereDeCommunication(QStringLiteral("accueil"), &session_, {}, p);
    p->layout()->addWidget(banniere_);
    p->layout()->addWidget(sections(vue));
    return p;
}

// Lays out, from top to bottom, the upcoming section, the grid with notes and discussions, then
// the projects. Both dispositions use it. An empty list gets a `BlocVide` with the served wording
// under its title, so no section disappears.
QWidget* AccueilView::sections(const VueAccueil& vue) {
    QPointer<AccueilModele> modele(modele_);
    auto* s = colonne(36);
    s->setObjectName(QStringLiteral("sections"));
    // The holder stays in place while its content changes: `refaireAVenir()` can replace the
    // section alone, without rebuilding the page. It has to be set before that call, which fills
    // the holder it finds here.
    porteAVenir_ = colonne(0, s);
    s->layout()->addWidget(porteAVenir_);
    refaireAVenir();
    auto* grille = new QWidget(s);
    // `suivreLaCarte()` uses the same 340 as the least width to keep for a column; change the two
    // together.
    auto* g = new GrilleAdaptative(340, 32, grille);

    auto* notes = colonne(6, grille);
    notes->setObjectName(QStringLiteral("notes"));
    notes->layout()->addWidget(new TitreDeSection(QStringLiteral("Dernières notes"), QStringLiteral("Toutes les notes"),
                                                  [modele] {
                                                      if (modele)
                                                          modele->ouvrirLesNotes();
                                                  },
                                                  notes));
    if (vue.notes.isEmpty())
        notes->layout()->addWidget(new BlocVide(vue.vides.notes, notes));
    for (const NoteDAccueil& n : vue.notes) {
        // A heading goes above each note that carries a non-empty group. Nothing here compares it
        // with the previous note's: two neighbours with the same group would show it twice.
        if (n.groupe && !n.groupe->isEmpty()) {
            auto* groupe = new Texte(*n.groupe, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, notes);
            groupe->setContentsMargins(0, 8, 0, 4);
            notes->layout()->addWidget(groupe);
        }
        QWidget* vignette = n.icone && !n.icone->isEmpty()
                                ? static_cast<QWidget*>(new IconeDeNoteVue(n.icone, 17, 16))
                                : new PictoVue(Picto::document, 15);
        if (auto* pv = qobject_cast<PictoVue*>(vignette))
            pv->definirRole(&Palette::encreAttenuee);
        auto* r = new RangeeDAccueil(n.titre, n.dossier, n.quand,
                                     [modele, id = n.id] {
                                         if (modele)
                                             modele->ouvrirLaNote(id);
                                     },
                                     vignette, notes);
        r->setObjectName(QStringLiteral("note:") + n.id);
        notes->layout()->addWidget(r);
    }
    // Takes the spare height, so that the rows stay at the top when the neighbouring column is
    // taller.
    qobject_cast<QVBoxLayout*>(notes->layout())->addStretch();
    g->addWidget(notes);

    auto* discussions = colonne(6, grille);
    discussions->setObjectName(QStringLiteral("discussions"));
    discussions->layout()->addWidget(new TitreDeSection(QStringLiteral("Discussions"), QStringLiteral("Toutes"),
                                                        [modele] {
                                                            if (modele)
                                                                modele->ouvrirLesDiscussions();
                                                        },
                                                        discussions));
    if (vue.discussions.isEmpty())
        discussions->layout()->addWidget(new BlocVide(vue.vides.discussions, discussions));
    for (const DiscussionDAccueil& d : vue.discussions) {
        auto* picto = new PictoVue(Picto::discussion, 15);
        picto->definirRole(&Palette::encreAttenuee);
        auto* r = new RangeeDAccueil(d.titre, d.meta, d.quand,
                                     [modele, id = d.id] {
                                         if (modele)
                                             modele->ouvrirLaDiscussion(id);
                                     },
                                     picto, discussions);
        r->setObjectName(QStringLiteral("discussion:") + d.id);
        discussions->layout()->addWidget(r);
    }
    qobject_cast<QVBoxLayout*>(discussions->layout())->addStretch();
    g->addWidget(discussions);
    s->layout()->addWidget(grille);

    auto* projets = colonne(12, s);
    projets->setObjectName(QStringLiteral("projets"));
    projets->layout()->addWidget(new TitreDeSection(QStringLiteral("Mes projets"), QStringLiteral("Nouveau projet"),
                                                    [this] { ouvrirCreation(); },
                                                    projets));
    if (vue.projets.isEmpty()) {
        projets->layout()->addWidget(new BlocVide(vue.vides.projets, projets));
    } else {
        auto* cartes = new QWidget(projets);
        auto* c = new GrilleAdaptative(160, 10, cartes);
        for (const ProjetDAccueil& pr : vue.projets)
            c->addWidget(new CarteDeProjetDAccueil(pr,
                                                   [modele, id = pr.id] {
                                                       if (modele)
                                                           modele->ouvrirLeProjet(id);
                                                   },
                                                   cartes));
        projets->layout()->addWidget(cartes);
    }
    s->layout()->addWidget(projets);
    return s;
}

// Brings the pushed screen in line with the model: it chooses the wanted screen, takes off the
// previous one, then pushes the new one. At most one is shown, and the order of the tests decides:
// an existing discussion, a new one, a project, then search. When the model wants none, the work
// ends after the removal.
void AccueilView::suivreLaPile() {
    // Un fil poussé ici est un fil ouvert pour ce qui entoure l'écran (la carte d'annonce).
    FilOuvertAuTelephone::signaler(this, modele_->discussionPoussee().has_value() || modele_->nouvellePoussee());
    QWidget* voulu = nullptr;
    if (const auto& id = modele_->discussionPoussee())
        voulu = EcransDeDestination::ecran(DestinationLaterale::conversation(*id), session_, {});
    else if (modele_->nouvellePoussee())
        voulu = EcransDeDestination::ecran(DestinationLaterale::de(DestinationLaterale::Cas::nouvelleConversation),
                                           session_, {});
    else if (const auto& id = modele_->projetPousse())
        voulu = EcransDeDestination::ecran(DestinationLaterale::projet(*id), session_, {});
    else if (modele_->rechercheOuverte()) {
        auto* r = new RechercheGlobaleView(session_);
        // Set on this screen before it is pushed, so the search sees the large disposition's value
        // although it was opened from the compact button.
        Chrome::poser(r, &Chrome::Poses::colonneDeDetail, true);
        voulu = r;
    }
    // L'écran poussé d'avant part sans dire « revenir » au modèle.
    if (pousse_) {
        // The member is cleared and the signal cut before the removal. Otherwise the end of the
        // old screen would call `revenir()` and undo the move the model has just made.
        QWidget* ancien = pousse_;
        pousse_ = nullptr;
        disconnect(ancien, &QObject::destroyed, this, nullptr);
        // Encore sur sa pile : on l'en retire (un écran déjà retiré part de lui-même).
        if (PileDeNavigation* p = PileDeNavigation::de(ancien); p && p->ecranDe(ancien) && p->ecranDe(ancien) != p->racine())
            p->retirer(p->ecranDe(ancien));
    }
    if (!voulu)
        return;
    pousse_ = voulu;
    // Covers the screen leaving by itself, for instance when the user goes back: the model is then
    // told. `pousse_` is cleared first, so a `suivreLaPile()` started by `revenir()` does not
    // touch a screen that is being destroyed.
    connect(voulu, &QObject::destroyed, this, [this] {
        pousse_ = nullptr;
        modele_->revenir();
    });
    Navigation::pousser(ecran_, voulu);
}

// Replaces the upcoming section only. It is called while a page is being built and again when the
// agenda or a start changes. It does nothing before the first page, or while the model has no
// value.
void AccueilView::refaireAVenir() {
    if (!porteAVenir_)
        return;
    const VueAccueil* vue = modele_->etat().valeur();
    if (!vue)
        return;
    // Le voile de la section d'avant, d'où part celui de la nouvelle.
    const double opaciteAvant = section_ ? section_->opaciteDuContenu() : 1;
    QLayout* l = porteAVenir_->layout();
    while (QLayoutItem* e = l->takeAt(0)) {
        delete e->widget();
        delete e;
    }
    QPointer<AccueilModele> modele(modele_);
    SectionAVenir::Actions a;
    a.connecter = [modele] {
        if (modele)
            modele->ouvrirLesConnecteurs();
    };
    a.demarrer = [modele](const EvenementDAccueil& e, bool rejoindre) {
        // The agenda is asked for at the click, not kept from the construction, so the action uses
        // the one displayed at that time. With no model or no agenda, the click does nothing;
        // `preparer` works the same way.
        if (const auto agenda = modele ? modele->agendaAffiche() : std::nullopt)
            modele->demarrerLaNote(e, *agenda, rejoindre);
    };
    a.preparer = [modele](const EvenementDAccueil& e) {
        if (const auto agenda = modele ? modele->agendaAffiche() : std::nullopt)
            modele->preparer(e, *agenda);
    };
    a.aller = [modele](qint64 page) {
        if (modele)
            modele->allerALaPage(page);
    };
    a.regler = [this] { ouvrirLesPreferences(); };
    section_ = new SectionAVenir(modele_->agendaAffiche(*vue), !modele_->enDetail(), modele_->demarrage(),
                                 modele_->pageEnVol(), std::move(a),
                                 porteAVenir_);
    section_->partirDe(opaciteAvant);
    l->addWidget(section_);
}

// Opens the connectors once the preferences sheet is closed, and only if they were asked for from
// it. The flag is lowered before opening, so a second call finds nothing left to do.
void AccueilView::feuilleDesPreferencesFermee() {
    if (!connecteursApresLaFeuille_ || preferencesOuvertes_.valeur())
        return;
    connecteursApresLaFeuille_ = false;
    modele_->ouvrirLesConnecteurs();
}
