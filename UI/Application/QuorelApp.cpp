#include "QuorelApp.h"

#include "Core/Defauts.h"
#include "Core/Diagnostics/PlantagePrecedent.h"
#include "Core/Journal.h"
#include "Core/Surveillance/Surveillance.h"
#include "Plateforme/Bureau/IconeDeZone.h"
#include "Plateforme/Bureau/RelaisDeReouverture.h"
#include "Plateforme/EtapesDuDemarrage.h"
#include "Plateforme/Identite.h"
#include "Plateforme/MemoireEngagee.h"
#include "Plateforme/RelaisAdresses.h"
#include "UI/Academie/AcademieView.h"
#include "UI/AccueilView/AccueilView.h"
#include "UI/Anonymiser/AnonymiserView.h"
#include "UI/Application/CommandesQuorel.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Application/FenetresDeNote.h"
#include "UI/Application/IndicateurEnregistrement.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/MenuBarreDesMenus.h"
#include "UI/Application/MisesAJour.h"
#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Application/PremiereImage.h"
#include "UI/Application/SignauxDesFenetres.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/ChatView/ChatView.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "UI/Comptes/EcransComptes.h"
#include "UI/ConversationsView/ConversationsView.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/FichiersView/FichiersView.h"
#include "UI/NotesView/EcranDesNotes.h"
#include "UI/ProfilView/ProfilView.h"
#include "UI/ProjetView/ProjetView.h"
#include "UI/ProjetsView/ProjetsView.h"
#include "UI/Racine/AppView.h"
#include "UI/Racine/EcransDeDestination.h"
#include "UI/RecettesView/RecettesView.h"
#include "UI/RechercheGlobaleView/RechercheGlobaleView.h"
#include "UI/RechercheView/RechercheView.h"
#include "UI/ReglagesView/ReglagesView.h"
#include "UI/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QBackingStore>
#include <QtGui/QCloseEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <qcoro/qcorotask.h>

// ---- Les fenêtres ----

namespace {
QCoro::Task<> demarrerLaSession(QPointer<Session> session) {
    if (session)
        co_await session->demarrer();
}

// La surface d'une fenêtre qui vient de se montrer, faite à sa taille tout de
// suite et ses pages engagées à côté pendant que sa vue se pose : sa première
// peinture n'y prend plus une faute par page.
void preparerLaSurface(QWidget* fenetre) {
    QBackingStore* surface = fenetre->isVisible() ? fenetre->backingStore() : nullptr;
    if (!surface)
        return;
    if (surface->size() != fenetre->size())
        surface->resize(fenetre->size());
    if (const auto* image = dynamic_cast<const QImage*>(surface->paintDevice()))
        Plateforme::MemoireEngagee::engagerACote(image->constBits(), static_cast<std::size_t>(image->sizeInBytes()));
}
}  // namespace

FenetreQuorel::FenetreQuorel(QuorelApp& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName(FenetrePrincipale::identifiant);
    setWindowTitle(FenetrePrincipale::titreDuProgramme);
    // Étroite, elle passe à la disposition compacte.
    setMinimumSize(AppView::largeurMin, 600);
    racine_ = new RacineView(app.session(), app.fabrique(), this);
    setCentralWidget(racine_);
    commandes_ = new CommandesQuorel(menuBar(), IntentionsMac::partagees(), MisesAJour::partagee(), app.session(),
                                     [&app] { app.sortie().demander(); });
    // Échap et Alt+Gauche que rien d'autre n'a pris : l'écran poussé revient.
    new RetourAuClavier(this);
    new AjusteurFenetrePrincipale(this);
    app.appliquerAspect(this);
}

void FenetreQuorel::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    app_.fenetreMontree();
    if (!e->spontaneous() && app_.options().demarrerLaSession && !app_.prendreLaSessionDemarree())
        demarrerLaSession(QPointer<Session>(&app_.session()));
}

void FenetreQuorel::closeEvent(QCloseEvent* e) {
    // Avec l'icône de la zone de notification, fermer la fenêtre ne quitte pas.
    if (app_.iconeMontree()) {
        e->accept();
        return;
    }
    e->accept();
    app_.sortie().demander();
}

FenetreDeNote::FenetreDeNote(QuorelApp& app, QString cle) : app_(app), cle_(std::move(cle)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("note:") + cle_);
    setWindowTitle(QStringLiteral("Note"));
    resize(500, 780);
    // Sur un petit écran, la fenêtre tient dans la zone utile, sa barre du bas comprise.
    new AjusteurFenetrePrincipale(this, AjusteurFenetrePrincipale::Forme::tenir);
    // La page provisoire des écrans tient lieu de page de note tant qu'aucune
    // fabrique de page n'est branchée.
    QPointer<QWidget> provisoire = app.fabrique().fenetreDeNote(cle_, app.session(), this);
    if (provisoire)
        provisoire->hide();
    contenu_ = new FenetreNote(
        cle_, app.session(),
        [provisoire](const PageEnFenetre&, QWidget* parent) -> QWidget* {
            if (!provisoire)
                return nullptr;
            provisoire->setParent(parent);
            return provisoire.data();
        },
        this);
    setCentralWidget(contenu_);
    FenetreNoteModele& modele = contenu_->modele();
    // La clé devient l'id de la note créée : une demande pour cette note trouve cette fenêtre.
    connect(&modele, &FenetreNoteModele::cleChange, this, [this, &modele] {
        cle_ = modele.cle();
        setObjectName(QStringLiteral("note:") + cle_);
    });
    // La fenêtre déclare la note qu'elle montre ; son témoin part avec elle.
    connect(&modele, &FenetreNoteModele::noteChange, this, [this, &modele] {
        const auto& note = modele.note();
        if (!note) {
            delete temoin_;
            return;
        }
        if (temoin_)
            temoin_->mettreAJour(note->id, true);
        else
            temoin_ = new TemoinDeFenetreDeNote(note->id, true, this);
        if (!contenu_->page() || FenetreNote::fabriqueDePage())
            return;
        // La page provisoire ne titre pas la fenêtre : la note le fait à sa place.
        TitreDeFenetre::appliquer(contenu_,
                                  note->title.trimmed().isEmpty() ? QStringLiteral("Sans titre") : note->title);
    });
    connect(&modele, &FenetreNoteModele::fermer, this, &QWidget::close, Qt::QueuedConnection);
    // Ctrl+W, et Échap que rien d'autre n'a pris, la ferment comme sa case : la page rend ce qu'on y a tapé.
    const auto fermer = [moi = QPointer<FenetreDeNote>(this)] {
        if (moi)
            QMetaObject::invokeMethod(moi, &QWidget::close, Qt::QueuedConnection);
    };
    new CommandesQuorel(
        menuBar(), IntentionsMac::partagees(), MisesAJour::partagee(), app.session(),
        [&app] { app.sortie().demander(); }, fermer);
    new RetourAuClavier(this, fermer);
    app.appliquerAspect(this);
    Surveillance::pisteDEcran(QStringLiteral("fenetre-de-note"));
}

void FenetreDeNote::closeEvent(QCloseEvent* e) {
    const FenetreNote::Purge purger = contenu_ ? contenu_->purgeDeLaPage() : FenetreNote::Purge();
    if (purgee_ || !purger) {
        QMainWindow::closeEvent(e);
        return;
    }
    e->ignore();
    if (std::exchange(enPurge_, true))
        return;
    QPointer<FenetreDeNote> moi(this);
    const auto fermer = [moi] {
        if (!moi || moi->purgee_)
            return;
        moi->purgee_ = true;
        // Au tour suivant : une purge déjà faite répond pendant la fermeture même, qui ne se refait pas.
        QMetaObject::invokeMethod(moi, &QWidget::close, Qt::QueuedConnection);
        // La sortie du programme fermait toutes les fenêtres ; celle-ci l'a retenue le temps de
        // sa purge : une fois close, la sortie reprend.
        SortieDuProgramme* sortie = &moi->app_.sortie();
        QMetaObject::invokeMethod(
            sortie, [sortie] { sortie->reprendreLaFin(); }, Qt::QueuedConnection);
    };
    // La page sans réponse n'empêche pas la fenêtre de partir.
    QTimer::singleShot(3000, this, fermer);
    lancerEnFond([](std::function<QCoro::Task<bool>()> purger, std::function<void()> fermer) -> QCoro::Task<> {
        co_await purger();
        fermer();
    }(purger, fermer));
}

FenetreDeNote::~FenetreDeNote() {
    // Cachée d'abord, entière : sa page qui disparaît ne refait rien dans une fenêtre à moitié défaite.
    if (isVisible())
        hide();
    Surveillance::pisteDEcran(QStringLiteral("fenetre-de-note-fermee"));
}

// ---- L'application ----

namespace {
// Les services du lancement que le bureau porte déjà : l'indicateur.
class ServicesDuBureau final : public ServicesDeLancement {
public:
    void demarrerIndicateur() override { IndicateurEnregistrement::partage().demarrer(); }
};
}  // namespace

QuorelApp::QuorelApp(Options options, QObject* parent) : QObject(parent), options_(std::move(options)) {
    if (!options_.fabrique)
        fabriqueParDefaut_ = std::make_unique<EcransProvisoires>();
    if (!options_.services)
        servicesParDefaut_ = std::make_unique<ServicesDuBureau>();
    fabrique_ = options_.fabrique ? options_.fabrique : fabriqueParDefaut_.get();
    // Les destinations dont le vrai écran existe.
    EcransDeDestination::brancher(DestinationLaterale::Cas::connecteurs,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      return creerEcranConnecteurs(session, parent);
                                  });
    // L'écran des notes : il relit sa liste quand une fenêtre principale devient active.
    EcransDeDestination::brancher(DestinationLaterale::Cas::notes,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      auto* ecran = new EcranDesNotes(session.api(), IntentionsMac::partagees(), parent);
                                      QObject::connect(&SignauxDesFenetres::partage(),
                                                       &SignauxDesFenetres::principaleActivee, ecran,
                                                       &EcranDesNotes::principaleActivee);
                                      return ecran;
                                  });
    EcransDeDestination::brancher(DestinationLaterale::Cas::projet,
                                  [](const DestinationLaterale& d, Session& session, QWidget* parent) {
                                      return new ProjetView(session, d.id, parent);
                                  });
    EcransDeDestination::brancher(DestinationLaterale::Cas::projets,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      QPointer<Session> s(&session);
                                      return new ProjetsView(
                                          session,
                                          [s](const QString& id) -> QWidget* {
                                              return s ? EcransDeDestination::ecran(DestinationLaterale::projet(id), *s, {})
                                                       : EcransDeDestination::provisoire(DestinationLaterale::projet(id));
                                          },
                                          parent);
                                  });
    // L'accueil : il relit l'accueil servi quand une fenêtre principale redevient active.
    EcransDeDestination::brancher(DestinationLaterale::Cas::accueil,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      auto* ecran = new AccueilView(
                                          session,
                                          [] {
                                              IntentionsMac::partagees().demanderNouvelleNote();
                                              FenetrePrincipale::montrer();
                                          },
                                          parent);
                                      QObject::connect(&SignauxDesFenetres::partage(),
                                                       &SignauxDesFenetres::principaleActivee, &ecran->modele(),
                                                       &AccueilModele::applicationActivee);
                                      return ecran;
                                  });
    EcransDeDestination::brancher(DestinationLaterale::Cas::anonymiser,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      return new AnonymiserView(session, parent);
                                  });
    EcransDeDestination::brancher(DestinationLaterale::Cas::academie,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      return new AcademieView(session, true, parent);
                                  });
    EcransDeDestination::brancher(DestinationLaterale::Cas::profil,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      return new ProfilView(session, parent);
                                  });
    EcransDeDestination::brancher(DestinationLaterale::Cas::recherche,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      return new RechercheGlobaleView(session, parent);
                                  });
    // L'écran d'une discussion, existante ou nouvelle, avec les pièces reçues.
    for (const auto cas : {DestinationLaterale::Cas::conversation, DestinationLaterale::Cas::nouvelleConversation,
                           DestinationLaterale::Cas::nouvelleConversationDans})
        EcransDeDestination::brancherAvecPieces(
            cas, [](const DestinationLaterale& d, Session& session, const QList<PieceJointe>& pieces, QWidget* parent) {
                using C = DestinationLaterale::Cas;
                auto* vue = new ChatView(session, d.est(C::conversation) ? std::optional(d.id) : std::nullopt,
                                         d.est(C::nouvelleConversationDans) ? std::optional(d.id) : std::nullopt,
                                         std::nullopt, pieces, parent);
                // Le nom de l'écran est celui de sa rangée, comme pour toute destination.
                if (!d.est(C::conversation))
                    vue->setAccessibleName(RangeesLaterales::titre(d));
                return vue;
            });
    // La liste des conversations ouvre l'écran branché pour une conversation.
    EcransDeDestination::brancher(DestinationLaterale::Cas::discussions,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      QPointer<Session> s(&session);
                                      return new ConversationsView(
                                          session,
                                          [s](const std::optional<QString>& id,
                                              const QList<PieceJointe>& pieces) -> QWidget* {
                                              if (!s)
                                                  return nullptr;
                                              return EcransDeDestination::ecran(
                                                  id ? DestinationLaterale::conversation(*id)
                                                     : DestinationLaterale::de(DestinationLaterale::Cas::nouvelleConversation),
                                                  *s, pieces);
                                          },
                                          parent);
                                  });
    // L'onglet « Plus » marque l'écran qu'il pousse : ses pages sortent alors de la colonne de détail.
    EcransDeDestination::brancher(DestinationLaterale::Cas::reglages,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      return new ReglagesView(session, false, parent);
                                  });
    EcransDeDestination::brancher(DestinationLaterale::Cas::usage,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      // L'écran de la destination porte son nom, comme les autres.
                                      auto* vue = new UsageView(session, parent);
                                      vue->setAccessibleName(QStringLiteral("Usage"));
                                      return vue;
                                  });
    EcransDeDestination::brancher(DestinationLaterale::Cas::fichiers,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      return new FichiersView(session, parent);
                                  });
    EcransDeDestination::brancher(DestinationLaterale::Cas::recettes,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      return new RecettesView(session, parent);
                                  });
    EcransDeDestination::brancher(DestinationLaterale::Cas::documents,
                                  [](const DestinationLaterale&, Session& session, QWidget* parent) {
                                      QPointer<Session> s(&session);
                                      return new RechercheView(
                                          session,
                                          [s](const QString& texte) -> QWidget* {
                                              return s ? RechercheGlobaleView::nouvelleDiscussion(*s, texte) : nullptr;
                                          },
                                          parent);
                                  });
    session_ = options_.base ? std::make_unique<Session>(*options_.base) : std::make_unique<Session>();
    liens_ = std::make_unique<PolitiqueDeLiens>();
    PolitiqueDeLiens::definirParDefaut(liens_.get());
    sortie_ = std::make_unique<SortieDuProgramme>(
        [this] {
            masquee_ = true;
            // Les encarts des réunions restent quand l'application se cache (lus
            // par leur nom : le programme ne lie pas la veille, que son module apporte).
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !w->inherits("EncartReunion::Panneau"))
                    w->hide();
        },
        [] { return FenetrePrincipale::montrer(); }, options_.finir);
    delegue_ = std::make_unique<DelegueMac>(*sortie_, options_.services ? *options_.services : *servicesParDefaut_);
    sortie_->lier(delegue_.get());
    // Le plantage de la session précédente, remis par les rapports au lancement.
    connect(&PlantagePrecedent::partage(), &PlantagePrecedent::plantageChange, this, [] {
        if (PlantagePrecedent::partage().plantage())
            qCInfo(lcSession, "plantage de la session précédente remis au formulaire de rapport");
    });
    connect(session_.get(), &Session::modeChange, this, [this] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(w))
                appliquerAspect(w);
    });
    // L'accueil compact demande une note neuve à la session ; l'écran des notes
    // sert les demandes du programme : celle-ci lui est passée.
    connect(session_.get(), &Session::nouvelleNoteDemandeeChangee, this,
            [] { IntentionsMac::partagees().demanderNouvelleNote(); });
}

QuorelApp::~QuorelApp() {
    PolitiqueDeLiens::definirParDefaut(nullptr);
    menuIcone_.reset();
    if (FenetrePrincipale::ouvrir)
        FenetrePrincipale::ouvrir = nullptr;
    IntentionsMac::definirMontrer({});
    IntentionsMac::definirNoteHorsDeLaPrincipale({});
    // Une tentative encore en file ne lit plus cette application.
    RelanceAuCalme::definirBureau({});
    for (FenetreDeNote* f : fenetresDeNote())
        delete f;
    delete principale_;
}

void QuorelApp::appliquerAspect(QWidget* fenetre) const {
    switch (session_->mode()) {
        case ModeChoisi::automatique:
            Theme::imposerAspect(fenetre, std::nullopt);
            break;
        case ModeChoisi::clair:
            Theme::imposerAspect(fenetre, Aspect::clair);
            break;
        case ModeChoisi::sombre:
            Theme::imposerAspect(fenetre, Aspect::sombre);
            break;
    }
    fenetre->update();
}

QList<FenetreDeNote*> QuorelApp::fenetresDeNote() const {
    QList<FenetreDeNote*> liste;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<FenetreDeNote*>(w))
            liste.append(f);
    return liste;
}

void QuorelApp::lancer() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    FenetrePrincipale::ouvrir = [this](const QString& scene, const QString& valeur) { ouvrir(scene, valeur); };
    IntentionsMac::definirMontrer([] { return FenetrePrincipale::montrer(); });
    // Sans écran des notes dans la principale, une note qu'on lui demande (après
    // un arrêt, depuis un encart…) se montre dans sa fenêtre de note, qui reste.
    IntentionsMac::definirNoteHorsDeLaPrincipale([this](const QString& id) {
        if (!EcransDeDestination::provisoires().contains(DestinationLaterale::Cas::notes))
            return false;
        ouvrir(QStringLiteral("note"), id);
        return true;
    });
    RelanceAuCalme::definirBureau({
        [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; },
        [this] { return masquee_; },
        [] { return FenetrePrincipale::uneFenetreOuverte(); },
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState etat) {
        if (etat != Qt::ApplicationActive)
            RelanceAuCalme::planifier();
    });
    // Toute fenêtre qui se ferme, panneaux compris, donne une tentative.
    connect(&SignauxDesFenetres::partage(), &SignauxDesFenetres::vaSeFermer, this,
            [] { RelanceAuCalme::planifier(); });

    if (options_.relais)
        options_.relais->pourSchema(QStringLiteral("quorel-partage"),
                                    [this](const QUrl& adresse) { recevoirAdresse(adresse); });
    if (options_.reouverture)
        connect(options_.reouverture, &Plateforme::RelaisDeReouverture::rouvrir, this, &QuorelApp::rouvrir);

    // L'issue d'une vérification des mises à jour, dite sur la fenêtre principale.
    connect(&MisesAJour::partagee(), &MisesAJour::issue, this, [this](const QString& texte) {
        if (!FenetrePrincipale::montrer() || !principale_)
            return;
        // Une seule feuille : celle encore ouverte dit la nouvelle issue.
        if (feuilleMiseAJour_ && feuilleMiseAJour_->isVisible() && feuilleMiseAJour_->entete()->sousTitre()) {
            feuilleMiseAJour_->entete()->sousTitre()->setText(texte);
            return;
        }
        feuilleMiseAJour_ = new ConfirmationQuorel(QStringLiteral("Mises à jour"), texte, std::nullopt, false,
                                                   QStringLiteral("Fermer"), std::nullopt, [] {});
        feuilleMiseAJour_->presenter(principale_);
    });

    // La fenêtre principale se bâtit pendant que les cookies gardés se lisent à
    // côté ; la demande de la session gardée part avant qu'elle ne se montre :
    // le service y répond pendant ce temps.
    if (!principale_)
        principale_ = new FenetreQuorel(*this);
    Plateforme::EtapesDuDemarrage::noter("principale-batie");
    if (options_.avantLaSession)
        options_.avantLaSession();
    Plateforme::EtapesDuDemarrage::noter("cookies-branches");
    if (options_.demarrerLaSession) {
        sessionDemarree_ = true;
        demarrerLaSession(QPointer<Session>(session_.get()));
    }
    // Puis elle se montre, et l'icône de la zone de notification.
    ouvrir(FenetrePrincipale::identifiant, {});
    if (principale_)
        preparerLaSurface(principale_);
    Plateforme::EtapesDuDemarrage::noter("principale-montree");
    connect(&ReglageBarreDesMenus::partage(), &ReglageBarreDesMenus::afficheChange, this, &QuorelApp::suivreLIcone);
    if (options_.icone)
        connect(options_.icone, &Plateforme::IconeDeZone::hoteChange, this, &QuorelApp::suivreLIcone);
    // La zone de notification (une question au bus, deux à l'écran X) et son
    // menu, avec l'état qu'il lit, attendent la première image quand le
    // programme en attend une.
    if (!options_.apresLaPremiereImage) {
        construireMenuDeLIcone();
        suivreLIcone();
    }

    delegue_->lancementTermine();
    attendreLaPremiereImage();
}

void QuorelApp::attendreLaPremiereImage() {
    if (!options_.apresLaPremiereImage)
        return;
    auto action = [this, suite = options_.apresLaPremiereImage] {
        construireMenuDeLIcone();
        suivreLIcone();
        suite();
    };
    // Tant que la session gardée attend la réponse du service, la fenêtre ne
    // montre que l'écran d'attente : ce qui se branche alors retarderait
    // l'écran qui suit (la vue connectée), et c'est son image qu'on attend.
    auto posee = [this] {
        return !options_.demarrerLaSession || !session_->etat().est(Session::Etat::Genre::demarrage);
    };
    if (principale_ && principale_->isVisible())
        new PremiereImage(principale_, std::move(posee), std::move(action));
    else
        QTimer::singleShot(0, this, std::move(action));
}

void QuorelApp::ouvrir(const QString& scene, const QString& valeur) {
    if (scene == FenetrePrincipale::identifiant) {
        if (!principale_)
            principale_ = new FenetreQuorel(*this);
        principale_->setWindowState(principale_->windowState() & ~Qt::WindowMinimized);
        principale_->show();
        principale_->raise();
        principale_->activateWindow();
        return;
    }
    if (scene != u"note" || valeur.isEmpty())
        return;
    for (FenetreDeNote* f : fenetresDeNote())
        if (f->cle() == valeur) {
            f->setWindowState(f->windowState() & ~Qt::WindowMinimized);
            f->show();
            f->raise();
            f->activateWindow();
            return;
        }
    auto* f = new FenetreDeNote(*this, valeur);
    f->show();
}

void QuorelApp::recevoirAdresse(const QUrl& adresse) {
    if (adresse.scheme() == u"quorel-partage")
        session_->releverLePartage();
}

void QuorelApp::rouvrir(const QString& jeton) {
    FenetrePrincipale::retenirJetonDActivation(jeton);
    delegue_->rouvrir();
}

bool QuorelApp::iconeMontree() const {
    return options_.icone && options_.icone->visible();
}

QMenu* QuorelApp::menuDeLIcone() const {
    return menuIcone_ ? menuIcone_->menu() : nullptr;
}

void QuorelApp::fenetreMontree() {
    if (!masquee_)
        return;
    masquee_ = false;
    RelanceAuCalme::reapparue();
}

void QuorelApp::suivreLIcone() {
    auto* icone = options_.icone;
    if (!icone || !menuIcone_)
        return;
    if (ReglageBarreDesMenus::partage().affiche() && icone->hoteDisponible()) {
        const auto& etat = EtatBarreDesMenus::partage();
        const QImage image = IconeBarreDesMenus::image(IconeBarreDesMenus::point(etat));
        QIcon dessin(QPixmap::fromImage(image));
        // Sans point, la marque seule prend la couleur de la barre du bureau ;
        // elle porte le nom de l'icône installée, que l'hôte prend s'il la trouve.
        if (!IconeBarreDesMenus::point(etat)) {
            dessin.setIsMask(true);
            dessin = Plateforme::iconeNommee(dessin, Plateforme::identifiantDeLApplication);
        }
        icone->montrer(dessin, IconeBarreDesMenus::etiquette(etat), menuIcone_->menu());
    } else {
        icone->cacher();
    }
}

void QuorelApp::construireMenuDeLIcone() {
    if (!options_.icone || menuIcone_)
        return;
    auto& etat = EtatBarreDesMenus::partage();
    menuIcone_ = std::make_unique<MenuBarreDesMenus>(
        etat, IntentionsMac::partagees(), MisesAJour::partagee(), *session_,
        [this](const QString& scene, const QString& valeur) { ouvrir(scene, valeur); },
        [this] { sortie_->demander(); });
    connect(options_.icone, &Plateforme::IconeDeZone::activee, this, [] { FenetrePrincipale::montrer(); });
    connect(&etat, &EtatBarreDesMenus::enregistrementChange, this, &QuorelApp::suivreLIcone);
}
