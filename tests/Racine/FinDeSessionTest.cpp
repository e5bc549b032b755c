// La fin de la session sous la fenêtre principale montrée (accueil, barre
// latérale, listes), contre la doublure : une déconnexion voulue, ou la
// session que la doublure révoque. Dès que la fin commence, rien ne part plus
// des écrans (profil, conversations, projets, accueil), ni pendant la
// déconnexion, ni aux minuteries des écrans restés ouverts ; une connexion
// rendue, les écrans lisent de nouveau.

#include "Banc.h"

#include "Core/Projet/VoletCentral.h"
#include "UI/AccueilView/AccueilView.h"
#include "UI/Racine/AppView.h"
#include "UI/Racine/EcransDeDestination.h"
#include "UI/Racine/ModeleAppView.h"

namespace {

class FinDeSession_ : public Banc::Racine {
protected:
    void SetUp() override {
        Banc::Racine::SetUp();
        Enregistreur::installer(&enregistreur);
        EcransDeDestination::brancher(DestinationLaterale::Cas::accueil,
                                      [](const DestinationLaterale&, Session& s, QWidget* parent) {
                                          return new AccueilView(
                                              s, [] {}, parent);
                                      });
    }
    void TearDown() override {
        vue.reset();
        EcransDeDestination::brancher(DestinationLaterale::Cas::accueil, {});
        VoletCentral::partage().fermer();
        Enregistreur::installer(nullptr);
        Banc::Racine::TearDown();
    }
    // La boucle tourne `ms` millisecondes réelles (les réponses de la doublure arrivent).
    static void laisser(int ms) {
        Tests::attendreQue([] { return false; }, ms);
    }
    static void tour() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void montrer() {
        vue.reset();
        vue = std::make_unique<AppView>(*session, [](const QString&, const QString&) {});
        vue->definirCompacte(false);
        vue->setAttribute(Qt::WA_DontShowOnScreen);
        vue->resize(1100, 720);
        vue->show();
        tour();
        // L'accueil, qui lit et se relit toutes les deux minutes.
        vue->modele().allerA(DestinationLaterale::de(DestinationLaterale::Cas::accueil));
        tour();
    }
    // Les lectures des écrans au premier affichage.
    bool ecransLus() const {
        return nombre("GET", "/api/assistant/accueil") >= 1 && nombre("GET", "/api/assistant/me/profil") >= 1 &&
               nombre("GET", "/api/assistant/projets") >= 1 && nombre("GET", "/api/assistant/conversations") >= 1;
    }
    // Le temps des écrans passe : sondage (15 s), relecture de l'accueil (2 min), plusieurs fois.
    void laisserPasserLeTemps() {
        for (int i = 0; i < 12; ++i) {
            horloge.avancer(30'000);
            tour();
        }
        laisser(200);
    }

    EnregistreurDouble enregistreur;
    std::unique_ptr<AppView> vue;
};

}  // namespace

TEST_F(FinDeSession_, aucunEcranNeDemandePlusRienApresLaFinDeLaSession) {
    const struct {
        const char* nom;
        bool revoquee;
    } cas[] = {{"déconnexion voulue", false}, {"session révoquée par le service", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        connecter();
        ASSERT_FALSE(HasFatalFailure());
        montrer();
        // Une connexion rendue (au second passage), les écrans lisent de nouveau.
        ASSERT_TRUE(Tests::attendreQue([&] { return ecransLus(); })) << [&] {
            std::string l;
            for (const auto& r : serveur.requetes())
                l += r.methode + ' ' + r.chemin + '\n';
            return l;
        }();
        laisser(200);
        serveur.oublierRequetes();

        if (c.revoquee) {
            serveur.revoquerLesSessions();
            // Le refus d'une lecture dit la session perdue.
            Tests::attendre(session->chargerProjets());
        } else {
            Tests::attendre(session->deconnexion());
        }
        ASSERT_TRUE(Tests::attendreQue([&] { return session->etat() == Session::Etat::deconnecte(); }));
        laisserPasserLeTemps();

        // Ne passent que la déconnexion et, révoquée, la lecture qui l'a apprise.
        const auto recues = serveur.requetes();
        std::size_t i = 0;
        if (c.revoquee) {
            ASSERT_FALSE(recues.empty());
            EXPECT_EQ(recues[0].chemin, "/api/assistant/projets");
            i = 1;
        }
        for (; i < recues.size(); ++i)
            if (!(recues[i].methode == "POST" && recues[i].chemin == "/api/auth/sign-out"))
                ADD_FAILURE() << "partie après la fin de la session : " << recues[i].methode << ' ' << recues[i].chemin;
        serveur.oublierRequetes();
    }
}
