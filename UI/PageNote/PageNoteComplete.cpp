/*
 * Builds a complete note page around `PageNote`: the page keeps the places and the note's model,
 * and this code fills them with header, sharing and history sheets, menu actions, recording dock
 * and reading view. The constructor settles the web view first, then the page, then wires the rest
 * step by step, since the later steps read what the earlier ones made. Requests travel from the
 * page to the helpers through `std::function` members, and changes come back through Qt signals.
 * The open panel is held on both the page and the recording model, and two small functions keep
 * them equal. The destructor undoes this in a fixed order, because the helpers refer to one
 * another.
 */
#include "UI/PageNote/PageNoteComplete.h"

#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/Editeur/TransportCollabServi.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/ActionsDeNote.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/PageNote/SuiviCollab.h"
#include "Core/Session/Session.h"
#include "UI/Application/Enregistreur.h"
#include "UI/DiscussionDeportee/DiscussionDeportee.h"
#include "UI/Application/FenetresDeNote.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/ClassementNote/BandeauDeProjet.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/Editeur/NoteEditeur.h"
#include "UI/Editeur/Reserve.h"
#include "UI/EnregistrementNote/BarreEnregistrementNote.h"
#include "UI/EnteteNote/BarreDePresencesVue.h"
#include "UI/EnteteNote/ChampTitre.h"
#include "UI/EnteteNote/EnteteNote.h"
#include "UI/EnteteNote/SortieDuPartage.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/HistoriqueNote/HistoriqueDeNote.h"
#include "UI/MenuNote/MenuDeNote.h"
#include "UI/RenduMoteur/RenduMoteur.h"
#include "UI/Partage/FeuilleDePartage.h"
#include "UI/Theme.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/LectureDeNote/LectureDeNoteVue.h"

#include <QtGui/QPainter>
#include <QtGui/QShowEvent>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// Le mode lecture : la vue de lecture faite à chaque ouverture, défaite à la
// fermeture (avec sa vue web, son profil et son modèle).
class HoteDeLecture final : public QWidget {
public:
    // Only an empty layout without margins is made here; the reading view itself waits for the
    // first show, so a page that is never put in reading mode pays nothing for it.
    HoteDeLecture(PageNote* page, API* api, QWidget* parent) : QWidget(parent), page_(page), api_(api) {
        setObjectName(QStringLiteral("hoteDeLecture"));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
    }
    LectureDeNoteVue* vue() const { return vue_; }

protected:
    void showEvent(QShowEvent* e) override {
        QWidget::showEvent(e);
        // A spontaneous show comes from the window system, for instance when a minimised window
        // returns. It must not build anything: the view kept by `hideEvent` is still there.
        if (e->spontaneous() || vue_ || !page_)
            return;
        const NoteDetail& note = page_->modele()->detail();
        LectureDeNoteVue::Services s;
        s.api = api_;
        s.nouvelleVue = [] { return new Plateforme::VueWebMoteur; };
        s.ouvrirUnLien = [](const QUrl& adresse) { Plateforme::OuvreurDeLiens::courant().ouvrir(adresse); };
        // The id and the attached files are read at the moment of showing, so a reading opened
        // after the page moved to another note gets that note. A note without a file list gives an
        // empty list.
        vue_ = new LectureDeNoteVue(note.id, note.fichiers.value_or(QList<FichierJoint>()), std::move(s), this);
        layout()->addWidget(vue_);
    }
    void hideEvent(QHideEvent* e) override {
        QWidget::hideEvent(e);
        // Only a hide asked for by the program destroys the view; minimising the window is
        // spontaneous and keeps it. The `QPointer` turns null after the delete, which lets the
        // next show build a new view, and deleting a null pointer does nothing.
        if (!e->spontaneous())
            delete vue_.data();
    }

private:
    QPointer<PageNote> page_;
    API* api_;
    QPointer<LectureDeNoteVue> vue_;
};

// The page and the recording model name the same two panels with separate enums. No panel stays no
// panel, `assistant` maps to `assistant`, and the other value becomes `transcription`; a panel
// added to either enum needs a case here and in `versLaPage`.
std::optional<EnregistrementNote::Panneau> versLaBarre(std::optional<PanneauDeNote> p) {
    if (!p)
        return std::nullopt;
    return *p == PanneauDeNote::assistant ? EnregistrementNote::Panneau::assistant
                                          : EnregistrementNote::Panneau::transcription;
}

// The inverse of `versLaBarre`: converting there and back must give the same panel, since the
// synchronisation compares converted values to decide whether anything changed.
std::optional<PanneauDeNote> versLaPage(std::optional<EnregistrementNote::Panneau> p) {
    if (!p)
        return std::nullopt;
    return *p == EnregistrementNote::Panneau::assistant ? PanneauDeNote::assistant : PanneauDeNote::transcription;
}

}  // namespace

PageNoteComplete::PageNoteComplete(PageNote::Parametres parametres, Services services, EditeurNoteWeb* web,
                                   QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
    setObjectName(QStringLiteral("pageNoteComplete"));
    API* api = services_.api ? services_.api() : nullptr;
    Enregistreur* enregistreur = services_.enregistreur ? services_.enregistreur : &Enregistreur::partage();
    // The recorder finally chosen is written back, so that the wiring methods and the destructor
    // all work with the same one, and `brancherLEnregistrement` can dereference it without a test.
    services_.enregistreur = enregistreur;
    // These two values are copied now because `parametres` is moved into the page below, while the
    // window witness still needs them afterwards.
    const bool enFenetre = parametres.enFenetre;
    const QString noteId = parametres.note.id;

    // La vue web : celle de l'hôte, sinon une page de la réserve, rendue en partant.
    if (!web) {
        // Without a host view and without a shared reserve, `web` stays null and the page is built
        // with no web editor. `vuePrise_` is set only on this path, which is how the destructor
        // knows whether it has a view to give back.
        if (Reserve* reserve = Reserve::partagee()) {
            vuePrise_ = reserve->prendre(CoordinateurEditeurWeb::adresseDeLaPage(services_.base));
            coordinateur_ = new CoordinateurEditeurWeb(vuePrise_, this);
            web = coordinateur_;
        }
    }

    PageNote::Services s;
    s.api = api;
    s.web = web;
    s.base = services_.base;
    s.theme = services_.theme;
    s.pressePapiers = services_.pressePapiers;
    QPointer<Enregistreur> enr(enregistreur);
    // The recorder is watched through a `QPointer`: once it is gone, the answer is simply that no
    // note is being recorded.
    s.noteEnregistree = [enr]() -> std::optional<QString> { return enr ? enr->noteId() : std::nullopt; };
    s.ouverteEnFenetre = services_.ouverteEnFenetre ? services_.ouverteEnFenetre : [](const QString& id) {
        return !FenetresDeNote::partage().fenetres(id, true).isEmpty();
    };
    page_ = new PageNote(std::move(parametres), s, this);
    page_->synthese()->poserDemarrage(services_.boot);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    // The sheets wrap the page: what enters the layout is the widget returned here, not `page_`
    // itself. This runs before the header and the actions exist, so it can use only what
    // `PageNote` built on its own.
    l->addWidget(attacherLesFeuilles());
    page_->installEventFilter(this);
    page_->ouvrirFenetre = services_.ouvrirFenetre;
    page_->reunionRattachee = [this](const QString& id, const NoteDetail& note) { reunionChoisie(id, note); };

    connect(enregistreur, &Enregistreur::noteIdChange, page_, &PageNote::enregistrementChange);
    connect(enregistreur, &Enregistreur::enPauseChange, page_, &PageNote::enregistrementChange);
    // Un dépôt qui vient d'aboutir dans la note montrée : la page la relit.
    connect(enregistreur, &Enregistreur::derniereDeposeeChange, page_, [enr, page = QPointer<PageNote>(page_)] {
        if (enr && page && enr->derniereDeposee() == page->modele()->detail().id)
            lancerEnFond(page->modele()->relire());
    });
    connect(&FenetresDeNote::partage(), &FenetresDeNote::changement, page_, &PageNote::fenetresChangees);

    // Le témoin déclare la note montrée par cette fenêtre, et la suit.
    auto* temoin = new TemoinDeFenetreDeNote(noteId, enFenetre);
    page_->poserTemoin(temoin);
    QPointer<TemoinDeFenetreDeNote> t(temoin);
    // Only the id follows the page; `enFenetre` is fixed for the whole life of the page.
    connect(page_, &PageNote::noteMontreeChange, temoin, [t, enFenetre](const QString& id) {
        if (t)
            t->mettreAJour(id, enFenetre);
    });

    // The header comes first because it creates `suivi_`, which the actions use to leave a shared
    // note. The recording comes last, so the actions must cope with `enregistrement_` still being
    // null.
    brancherLEntete();
    brancherLesActions();
    brancherLEnregistrement();

    lecture_ = new HoteDeLecture(page_, api, nullptr);
    page_->poserLecture(lecture_);
}

PageNoteComplete::~PageNoteComplete() {
    // Les vues et modèles posés sur la page partent avant elle ; la vue web
    // prise à la réserve quitte la page avant que la page ne la détruise.
    if (suivi_) {
        // The collaboration tracking is told to stop while the page and header are still whole.
        // Its block callback is then emptied because it goes through `page_->editeur()`.
        suivi_->disparaitre();
        suivi_->allerAuBlocTenu = {};
    }
    // Destroying the page can hide it, and that event would reach `eventFilter` in the middle of
    // the teardown.
    page_->removeEventFilter(this);
    disconnect(page_, nullptr, this, nullptr);
    // Le témoin qui part avec la page change le registre : la page, déjà défaite, n'en entend rien.
    disconnect(&FenetresDeNote::partage(), nullptr, page_, nullptr);
    if (services_.enregistreur)
        disconnect(services_.enregistreur, nullptr, page_, nullptr);
    // These callbacks capture `this` and reach `actions_`, `entete_` or `tete_`. They are emptied
    // before those objects go, so a late call from the page finds nothing to run.
    page_->elementsDActions = {};
    page_->imprimer = {};
    page_->focaliserLeTitre = {};
    page_->renommerLocuteur = {};
    page_->detacherReunion = {};
    page_->reunionRattachee = {};
    // The bar was built on `*enregistrement_` and has to leave its place before that model is
    // deleted on the next line.
    page_->poserBarreBasse(nullptr);
    delete enregistrement_;
    delete actions_;
    QWidget* vueWeb = vuePrise_ ? vuePrise_->widget() : nullptr;
    if (vueWeb)
        vueWeb->setParent(nullptr);
    // The page goes before `suivi_` and `entete_`, because the header view placed on it was built
    // on both. Leaving it to Qt's deletion of children would reverse this, as that happens only
    // after this body has finished.
    delete page_;
    page_ = nullptr;
    delete suivi_;
    delete entete_;
    // The coordinator drives the borrowed view, so it disappears before the view is given back;
    // the reserve then receives a view that no page is using any more.
    delete coordinateur_;
    // A view supplied by the host never passes here. If the reserve no longer exists, nobody else
    // would free the borrowed view, so it is deleted.
    if (vuePrise_) {
        if (Reserve* reserve = Reserve::partagee())
            reserve->rendre(vuePrise_);
        else
            delete vuePrise_;
    }
}

void PageNoteComplete::brancherLEntete() {
    PageNoteModele* modele = page_->modele();
    API* api = services_.api ? services_.api() : nullptr;
    // The cast gives null when the page's transport is of another kind; the header model is then
    // built without the served collaboration.
    entete_ =
        new EnteteNoteModele(modele, page_->bail(), qobject_cast<TransportCollabServi*>(page_->transport()), api, this);
    QPointer<Enregistreur> enr(services_.enregistreur);
    entete_->ceNoteEnregistree = [enr](const QString& id) { return enr && enr->noteId() == id; };
    // La durée et les séances de l'en-tête sont celles du dock et de la barre latérale.
    entete_->compteConnu = [enr](const QString& id, const NoteBarre::CompteDeReunion& servi) {
        return enr ? enr->compteConnu(id, servi) : servi;
    };
    // Le titre enregistré ou adopté de la note enregistrée va à l'enregistreur (le dock, la pastille, les menus).
    entete_->titreEnregistre = [enr](const QString& titre) {
        if (enr)
            enr->definirTitreNote(titre);
    };
    entete_->ouvrirFenetre = services_.ouvrirFenetre;
    entete_->dossiers = page_->dossiers();
    suivi_ = new SuiviCollab(entete_, api, this);
    // Title saves are registered with the recording commands only when the host supplies some. If
    // the commands vanish later, registering returns a null id and removing does nothing.
    if (CommandesDEnregistrement* c = services_.commandes) {
        QPointer<CommandesDEnregistrement> commandes(c);
        suivi_->inscrireTitre = [commandes](const QString& id, std::function<QCoro::Task<>()> enregistrer) {
            return commandes ? commandes->inscrireTitre(id, std::move(enregistrer)) : QUuid();
        };
        suivi_->retirerTitre = [commandes](const QUuid& cle) {
            if (commandes)
                commandes->retirerTitre(cle);
        };
    }
    suivi_->allerAuBlocTenu = [this](const QString& bloc) {
        std::optional<QString> demande = bloc;
        page_->editeur()->allerAuBloc(demande);
    };

    tete_ = new TeteNote(entete_, suivi_);
    // La ligne de la date dit « en cours » quand l'enregistreur prend ou quitte cette note.
    if (services_.enregistreur) {
        connect(services_.enregistreur, &Enregistreur::noteIdChange, tete_->entete(), &EnteteNote::suivre);
        connect(services_.enregistreur, &Enregistreur::compteChange, tete_->entete(), &EnteteNote::suivre);
    }
    tete_->choisirOnglet = [this](OngletNote o) { page_->modele()->choisirOnglet(o); };
    tete_->ouvrirFenetre = services_.ouvrirFenetre;
    tete_->poserSession(services_.session);
    page_->poserEntete(tete_);
    page_->poserPastilleDossier(creerPastilleDossier(entete_, page_));
    confirmationDeRangement(page_, *entete_);
    new SortieDuPartage(page_, suivi_);
    connect(suivi_, &SuiviCollab::presencesChange, this, &PageNoteComplete::majPresences);
    // The signal speaks only of later changes, so the first state has to be placed by hand.
    majPresences();

    // Le bandeau du projet, refait pour chaque note montrée.
    const auto bandeau = [this] {
        BailNote* bail = page_->bail();
        QPointer<PageNote> page(page_);
        auto* b = new BandeauDeProjet(
            *bail, page_->modele()->detail().id,
            [page]() -> QCoro::Task<> {
                if (page)
                    co_await page->modele()->relire();
            },
            services_.api ? services_.api() : nullptr);
        tete_->poserBandeauDeProjet(b);
    };
    bandeau();
    connect(page_, &PageNote::noteMontreeChange, this, bandeau);

    // L'onglet et l'assistant suivent la page ; Tab dans le titre descend dans le corps.
    connect(page_, &PageNote::miseAJour, this, [this] {
        entete_->dossiers = page_->dossiers();
        tete_->poserOnglet(page_->modele()->onglet());
        tete_->poserAssistantOuvert(page_->modele()->panneau() == PanneauDeNote::assistant);
    });
    // The notes tab is chosen before the focus moves: from the synthesis tab, the cursor would
    // otherwise go to an editor that is not on display. Each step towards the web widget may be
    // null.
    connect(entete_, &EnteteNoteModele::descente, this, [this] {
        page_->modele()->choisirOnglet(OngletNote::notes);
        if (EditeurNoteWeb* web = page_->editeur()->web())
            if (QWidget* w = web->widget())
                w->setFocus(Qt::TabFocusReason);
    });
    page_->focaliserLeTitre = [this] {
        if (tete_ && tete_->entete())
            tete_->entete()->champ()->setFocus(Qt::OtherFocusReason);
    };
    page_->renommerLocuteur = [this](QString de, QString vers) { return entete_->renommerLocuteur(de, vers); };
    page_->detacherReunion = [this] { return entete_->detacherReunion(); };
}

QWidget* PageNoteComplete::attacherLesFeuilles() {
    // Le volet et la visionneuse des versions, sur les états de l'éditeur.
    auto* etats = new EtatsDuVolet(page_->modeleEditeur(), this);
    QPointer<PageNote> page(page_);
    HistoriqueDeNote::Entrees h;
    h.activiteOuverte = &etats->activiteOuverte;
    h.versionsOuvertes = &etats->versionsOuvertes;
    h.onglet = &etats->onglet;
    // The history asks for the id each time instead of keeping one, because the same page can move
    // on to another note.
    h.noteId = [page] { return page ? page->modele()->detail().id : QString(); };
    h.jeton = [page]() -> std::optional<QString> {
        if (!page || !page->bail())
            return std::nullopt;
        return page->bail()->jeton();
    };
    // Runs the page's purge before a version is restored and reports its result. A vanished page
    // answers false, a page with no purge to run answers true, otherwise the purge decides: if it
    // returns false, so does this.
    h.avantRestaurer = [page]() -> QCoro::Task<bool> {
        if (!page)
            co_return false;
        // The function is copied into the coroutine before waiting, so it stays alive across
        // `co_await` even if the page goes away meanwhile; the page is not touched again
        // afterwards.
        const auto purger = page->porte().purger;
        if (!purger)
            co_return true;
        const bool vide = co_await purger();
        co_return vide;
    };
    auto* servi = qobject_cast<TransportCollabServi*>(page_->transport());
    // When the transport is not a served one, this pointer is null from the start and both version
    // numbers below stay empty, just as they do once the transport is destroyed.
    QPointer<TransportCollabServi> t(servi);
    h.versionActivite = [t] { return t ? t->versionActivite() : std::nullopt; };
    h.versionCommentaires = [t] { return t ? t->versionCommentaires() : std::nullopt; };
    h.commentaires = page_->commentaires();
    h.api = services_.api;
    h.allerAuBloc = [page](const QString& bloc) {
        if (page)
            page->modele()->allerAuBlocDuFil(bloc);
    };
    h.restauree = [page](const NoteDetail& note) {
        if (page)
            page->modele()->poserRestauration(note);
    };
    // La feuille du partage, ouverte par le bouton « Partager ».
    auto* partage = new Liaison<bool>(false, this);
    page_->partager = [partage] { partage->definir(true); };
    // This must stay before the history is created: `h` is moved there, and `h.noteId` and
    // `h.jeton` could be empty afterwards.
    feuilleDePartage(page_, *partage, h.noteId, h.jeton, services_.api);
    auto* historique = new HistoriqueDeNote(page_, std::move(h), this);
    connect(page_->modele(), &PageNoteModele::detailChange, historique, &HistoriqueDeNote::noteChangee);
    if (servi) {
        connect(servi, &TransportCollabServi::versionActiviteChange, historique, &HistoriqueDeNote::activiteChangee);
        connect(servi, &TransportCollabServi::versionCommentairesChange, historique,
                &HistoriqueDeNote::commentairesChanges);
    }
    return historique;
}

void PageNoteComplete::majPresences() {
    const std::optional<BarreDePresences> barre = suivi_->barreDePresences();
    // A new view is made at every change instead of updating the old one. Null empties the place
    // when there is no presence bar to show.
    page_->poserPresences(barre ? new BarreDePresencesVue(*barre) : nullptr);
}

void PageNoteComplete::brancherLesActions() {
    API* api = services_.api ? services_.api() : nullptr;
    // L'export et l'impression sur le moteur web, comme la page.
    rendu_ = std::make_unique<RenduMoteur>(page_);
    actions_ = new ActionsDeNote(*page_->modele(), page_->bail(), api, rendu_.get(), this);
    MenuDeNote::brancher(*actions_, page_);
    ActionsDeNote::Gestes& g = actions_->gestes;
    g.choisirReunion = [this] { page_->choisirReunion(); };
    g.detacher = [this] { page_->confirmerDetachement(); };
    g.ouvrirLien = services_.ouvrirLien;
    g.activite = [this] { page_->modeleEditeur()->basculerActivite(); };
    g.versions = [this] {
        NoteEditeurModele* m = page_->modeleEditeur();
        // The field is written directly, which notifies nobody, so the signal has to be emitted by
        // hand for the history to learn that it should open.
        m->versionsOuvertes = true;
        emit m->gesteChange();
    };
    g.renommer = [this](const QString& locuteur) { page_->demanderRenommage(locuteur); };
    g.ouvrirEnGrand = [this] {
        if (services_.ouvrirFenetre)
            services_.ouvrirFenetre(page_->modele()->detail().id);
    };
    g.quitter = [this] { suivi_->demanderLaSortie(); };
    g.fermerRecherche = [this] { page_->modele()->fermerRecherche(); };
    // The test covers two cases: the menu can be built before `brancherLEnregistrement` has run,
    // and without recording commands the model is never created.
    actions_->enregistreIci = [this] { return enregistrement_ && enregistrement_->enregistreIci(); };
    page_->elementsDActions = [this] { return actions_->elementsDActions(); };
    page_->imprimer = [this] { lancerEnFond(actions_->imprimerLaNote()); };
    // Les entrées changent (duplication, recette) : le bouton suit.
    connect(actions_, &ActionsDeNote::change, page_, &PageNote::enregistrementChange);
    // Nothing has been signalled yet, so this first call makes the page take account of the
    // entries and the print command just assigned.
    page_->enregistrementChange();
}

// Without commands this returns at once: no dock is placed, and the page's start, pause and stop
// callbacks remain empty.
void PageNoteComplete::brancherLEnregistrement() {
    CommandesDEnregistrement* commandes = services_.commandes;
    if (!commandes)
        return;
    Enregistreur& enr = *services_.enregistreur;
    dock_ = new BarreBasseNote::ModeleEnregistreur(this);
    dock_->brancher(enr);
    // « Source et langue… » charge les langues avant de les offrir.
    dock_->gestes.preparer = [c = QPointer<CommandesDEnregistrement>(commandes)] {
        if (c)
            lancerEnFond(c->preparer());
    };
    enregistrement_ = new EnregistrementNote(*page_->modele(), page_->bail(), enr, *commandes, this);
    enregistrement_->avecOnglets = [this] { return page_->modele()->avecOnglets(); };
    enregistrement_->montrerLaSynthese = [this] { page_->modele()->choisirOnglet(OngletNote::synthese); };
    // A recipe belongs to the note it was requested for, so moving to another note drops it
    // instead of letting it run there.
    page_->modele()->surPassage = [e = QPointer<EnregistrementNote>(enregistrement_)] {
        if (e)
            e->oublierLaRecette();
    };
    enregistrement_->ouvrirLaSyntheseQuandPrete = [this] { page_->modele()->ouvrirLaSyntheseQuandPrete = true; };
    // Carries a panel change from the dock to the page. For example, the dock opens the assistant
    // while the page has no panel: `versLaPage` gives the assistant, the values differ, and the
    // page is updated. If the page announces that change during the call, `suivrePanneau` sees
    // `synchronise_` and stops, so the two sides do not answer each other in a loop.
    enregistrement_->surPanneau = [this](const QString&, std::optional<EnregistrementNote::Panneau> p) {
        if (synchronise_)
            return;
        synchronise_ = true;
        if (page_->modele()->panneau() != versLaPage(p))
            page_->modele()->poserPanneau(versLaPage(p));
        synchronise_ = false;
    };
    connect(page_->modele(), &PageNoteModele::etatChange, this, &PageNoteComplete::suivrePanneau);

    BarreEnregistrementNote::Entrees e;
    e.api = services_.api ? services_.api() : nullptr;
    e.hauteurPage = [this] { return double(page_->height()); };
    e.renommer = [this](const QString& locuteur) { page_->demanderRenommage(locuteur); };
    // Le bouton flottant de la synthèse : la note rendue ne va qu'à la page qui la montre encore.
    e.geste = page_->geste();
    e.note = [this] { return page_->modele()->detail(); };
    e.surNote = [m = QPointer<PageNoteModele>(page_->modele())](NoteDetail note) {
        // The id is copied first because the note is moved in the same call. `adopterPour`
        // receives it so the model can tell which note the result belongs to.
        const QString id = note.id;
        if (m)
            m->adopterPour(id, std::move(note));
    };
    e.boot = services_.boot;
    e.sansAnimation = services_.sansAnimation;
    // La discussion à côté de la note, avec la session de l'application.
    if (services_.session) {
        // Called when a discussion is needed, not now: the id, title, session and purge access are
        // those of the note shown at that time. Without a session this entry stays empty.
        e.assistant = [this](QWidget* parent) -> QWidget* {
            DiscussionDeportee::Entrees d;
            d.noteId = page_->modele()->detail().id;
            d.titreNote = page_->modele()->detail().title;
            d.session = services_.session;
            d.porte = page_->porte();
            // Replier ferme le panneau de la page ; après « Agrandir », la conversation est ailleurs.
            const auto replier = [m = QPointer<PageNoteModele>(page_->modele())] {
                if (m)
                    m->poserPanneau(std::nullopt);
            };
            d.fermer = replier;
            d.agrandir = [replier](const QString&) { replier(); };
            // La recette demandée par le dock, et la transcription jointe de la note enregistrée ici.
            QPointer<EnregistrementNote> enr = enregistrement_;
            d.recetteALancer = [enr] { return enr ? enr->recetteALancer() : std::nullopt; };
            d.viderLaRecette = [enr] {
                if (enr)
                    enr->oublierLaRecette();
            };
            d.directJoint = [enr] { return enr && enr->directJoint(); };
            auto* panneau = new DiscussionDeportee(std::move(d), parent);
            connect(enregistrement_, &EnregistrementNote::recetteDemandee, panneau,
                    &DiscussionDeportee::recetteDemandee);
            connect(enregistrement_, &EnregistrementNote::change, panneau, &DiscussionDeportee::suivreLeDirect);
            return panneau;
        };
    }
    barre_ = new BarreEnregistrementNote(*enregistrement_, *dock_, e);
    page_->poserBarreBasse(barre_);

    QPointer<EnregistrementNote> modele(enregistrement_);
    QPointer<CommandesDEnregistrement> c(commandes);
    QPointer<Enregistreur> pe(&enr);
    // The destructor deletes the recording model before the page without emptying this callback,
    // nor the two after it. The `QPointer` is what turns a call in that interval into a no-op.
    page_->demarrerDepuisLeBouton = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->demarrerDepuisLeBouton();
    };
    page_->demarrer = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->demarrer();
    };
    page_->demanderArret = [modele] {
        if (modele)
            modele->demanderArret();
    };
    page_->basculerPause = [pe] {
        if (!pe)
            return;
        if (pe->enPause())
            pe->reprendre();
        else
            pe->pause();
    };
    // False means that no deposit was sent, which is also the right answer when the recorder no
    // longer exists.
    page_->arreterEtOuvrir = [pe]() -> QCoro::Task<bool> {
        if (!pe)
            co_return false;
        co_return co_await pe->arreterEtOuvrir();
    };
    page_->preparerEnregistreur = [c]() -> QCoro::Task<> {
        if (c)
            co_await c->preparer();
    };
    // The page may already have a panel open, and the connection above hears only later changes,
    // so the two sides are aligned once here.
    suivrePanneau();
}

// The other direction, from page to dock. The model's state signal covers more than panels, so
// equal values end here: with the transcription open on both sides, a change of tab leaves the
// dock alone.
void PageNoteComplete::suivrePanneau() {
    if (!enregistrement_ || synchronise_)
        return;
    const auto voulu = versLaBarre(page_->modele()->panneau());
    if (enregistrement_->panneau() == voulu)
        return;
    synchronise_ = true;
    enregistrement_->poserPanneau(voulu);
    synchronise_ = false;
}

void PageNoteComplete::reunionChoisie(const QString& id, const NoteDetail& note) {
    // La note a changé sur le service : elle compte comme touchée, même si la page est passée à une autre.
    entete_->reunionRattachee(id, note);
}

void PageNoteComplete::proprietesEcrites(const NoteDetail& note) {
    entete_->proprietesRendues(note);
}

// Tracking starts when the page is shown and stops when it is hidden, including events sent by the
// window system. Checking `visible()` keeps a repeated show or hide from starting or stopping it
// twice. The event is only observed and goes on to the page.
bool PageNoteComplete::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == page_ && suivi_) {
        if (evenement->type() == QEvent::Show && !suivi_->visible())
            suivi_->apparaitre();
        else if (evenement->type() == QEvent::Hide && suivi_->visible())
            suivi_->disparaitre();
    }
    return QWidget::eventFilter(objet, evenement);
}

void installerLaPageDesFenetres(PageNoteComplete::Services services) {
    PanneauxDeNote::oublierAvecLaSession();
    // The factory holds its own copy of the services, so each window can be built long after this
    // function returns. `recharger`, `fermer` and the folder list keep their defaults, and the
    // null web view makes each page borrow one from the reserve.
    FenetreNote::definirFabriqueDePage([services](const PageEnFenetre& f, QWidget* parent) -> QWidget* {
        PageNote::Parametres p;
        p.note = f.note;
        p.enFenetre = true;
        p.carteAuDebut = f.carteAuDebut;
        p.demarrerDEmblee = f.demarrerDEmblee;
        p.focaliserTitre = f.focaliserTitre;
        p.curseurALOuverture = f.curseurALOuverture;
        return new PageNoteComplete(std::move(p), services, nullptr, parent);
    });
    // Lets a window obtain the purge of its page without knowing the page's type. A widget of
    // another class, or one whose page is already gone, gives an empty function, which the caller
    // has to test before calling.
    FenetreNote::definirPurgeDePage([](QWidget* vue) -> FenetreNote::Purge {
        auto* complete = qobject_cast<PageNoteComplete*>(vue);
        if (!complete || !complete->page())
            return {};
        return complete->page()->porte().purger;
    });
}
