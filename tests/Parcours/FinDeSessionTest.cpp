// Le vrai programme connecté contre la doublure de ce processus, puis sa
// session finie de deux façons : « Se déconnecter » dans les réglages, ou la
// doublure qui révoque la session (le sondage suivant la trouve refusée). Dès
// que la fin commence, la doublure ne reçoit plus rien des écrans (profil,
// conversations, projets, accueil, ni rien d'autre), seulement la requête de
// déconnexion ; l'écran de connexion paraît.

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

using namespace ProgrammeReel;

namespace {

class FinDeSession : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        serveur.demarrer("127.0.0.1", 0);
    }
    void TearDown() override {
        serveur.arreter();
        Plateforme::StockageCookiesSecrets().effacer();
    }
    QString base() const { return QString::fromStdString(serveur.base()); }

    ServeurLocal serveur;
};

}  // namespace

TEST_F(FinDeSession, rienNePartDesEcransUneFoisLaSessionFinie) {
    const struct {
        const char* nom;
        bool revoquee;
    } cas[] = {{"se déconnecter", false}, {"session révoquée", true}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        Plateforme::StockageCookiesSecrets().effacer();
        Quorel q(base(), dossier);
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        q.seConnecter();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
        // Les écrans ont lu ; le reste de la mise en route passe.
        patienter(3000);
        serveur.oublierRequetes();
        std::size_t avant = 0;
        if (c.revoquee) {
            serveur.revoquerLesSessions();
        } else {
            ASSERT_TRUE(Accessibilite::presser(q.pid(), "Réglages")) << Accessibilite::decrire(q.pid());
            ASSERT_TRUE(q.montre("Se déconnecter", 15000)) << Accessibilite::decrire(q.pid());
            patienter(1500);
            avant = serveur.requetes().size();
            ASSERT_TRUE(Accessibilite::presser(q.pid(), "Se déconnecter")) << Accessibilite::decrire(q.pid());
        }
        // Le sondage des conversations (15 s) trouve la session révoquée.
        ASSERT_TRUE(q.montre("Adresse e-mail", 40000)) << q.journal().toStdString();
        patienter(3000);

        const auto recues = serveur.requetes();
        std::size_t i = avant;
        if (c.revoquee) {
            // La première requête refusée dit la session perdue.
            while (i < recues.size() && recues[i].chemin == "/api/auth/sign-out")
                ++i;
            ASSERT_LT(i, recues.size());
            ++i;
        }
        // L'écran de connexion lit les capacités du service, qui ne demandent aucune session.
        for (; i < recues.size(); ++i)
            if (!(recues[i].methode == "POST" && recues[i].chemin == "/api/auth/sign-out") &&
                recues[i].chemin != "/api/assistant/capacites")
                ADD_FAILURE() << "partie après la fin de la session : " << recues[i].methode << ' ' << recues[i].chemin;
        capturer(QStringLiteral("fin-de-session-%1.png").arg(c.revoquee ? u"revoquee"_qs : u"deconnexion"_qs));
    }
}
