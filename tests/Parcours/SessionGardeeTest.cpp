// Le vrai programme lancé sur une session gardée illisible (coupée par une
// écriture interrompue, ou des octets abîmés), contre la doublure de ce
// processus : il s'ouvre sur l'écran de connexion et dit, en une ligne, que la
// session gardée ne se lisait plus (et le journal aussi) ; relancé, il ne le
// redit pas. Les captures vont dans build/rendus/session-gardee-illisible-*.png.

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <memory>

using namespace ProgrammeReel;

namespace {

constexpr const char* ligneIllisible = "La session gardée sur cet ordinateur était illisible. Reconnectez-vous.";

class SessionGardee : public ProgrammeReel::ParcoursDuProgramme {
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
    // Le contenu gardé, là où le programme le lira : le service de secrets
    // quand il répond, sinon le fichier de ses données.
    void garder(const QByteArray& contenu) {
        if (Plateforme::StockageCookiesSecrets::disponible()) {
            ASSERT_TRUE(Plateforme::StockageCookiesSecrets().ecrire(contenu));
        }
        ASSERT_TRUE(
            Plateforme::StockageCookiesFichier(dossier.filePath(u"xdg_data_home/Quorel/cookies"_qs)).ecrire(contenu));
    }
    QString base() const { return QString::fromStdString(serveur.base()); }

    ServeurLocal serveur;
};

}  // namespace

TEST_F(SessionGardee, uneSessionGardeeIllisibleSeDitUneFoisALEcranDeConnexion) {
    const struct {
        const char* nom;
        QByteArray contenu;
    } cas[] = {
        {"coupée", "better-auth.session_token=Zk3p9QaB1c.dE7f"},
        {"octets abîmés", QByteArray("\x00\xff\xfe\x01\x02garbage\x00", 13)},
    };
    int numero = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        garder(c.contenu);
        ASSERT_FALSE(HasFatalFailure());
        {
            Quorel q(base(), dossier);
            ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
            ASSERT_TRUE(q.montre("Adresse e-mail", 30000)) << q.journal().toStdString();
            ASSERT_TRUE(q.montre(ligneIllisible)) << Accessibilite::decrire(q.pid());
            capturer(QStringLiteral("session-gardee-illisible-%1.png").arg(++numero));
            EXPECT_TRUE(attendre([&] { return q.journal().contains(u"illisible"_qs); }, 5000))
                << q.journal().toStdString();
        }
        // Relancé : le reste a été récrit, rien ne se redit.
        {
            Quorel q(base(), dossier);
            ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
            ASSERT_TRUE(q.montre("Adresse e-mail", 30000)) << q.journal().toStdString();
            patienter(1500);
            EXPECT_FALSE(Accessibilite::trouver(q.pid(), ligneIllisible)) << Accessibilite::decrire(q.pid());
        }
    }
}
