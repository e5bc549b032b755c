// Le vrai programme contre la bibliothèque de la démonstration : la
// discussion ouverte renommée depuis le menu de sa rangée ; le titre de la
// fenêtre et le bout du fil d'Ariane prennent aussitôt le nouveau nom.

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

using namespace ProgrammeReel;
using Accessibilite::Element;

namespace {

// A local server holding one account and the demonstration library answers the real program, and
// the test watches the result from outside. The window title is read through xdotool, while the
// sidebar row and the breadcrumb are found among the accessibility elements by name and position.
// SetUp has to start the server before the body asks for base(). The old title is confirmed in
// both places before the rename, so the later checks measure a change.
class RenommerLaDiscussion : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(portail.ouvrir(false));
        // Cookies are emptied before and after the run: a session left in the store could bypass
        // the sign-in that the body performs.
        Plateforme::StockageCookiesSecrets().effacer();
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        Demonstration d;
        d.bibliotheque = true;
        serveur.demontrer(Doublure::email.toStdString(), d);
        // Port 0 lets the system pick a free port, so the address is only known through base()
        // once the server has started.
        serveur.demarrer("127.0.0.1", 0);
    }
    void TearDown() override {
        serveur.arreter();
        Plateforme::StockageCookiesSecrets().effacer();
    }
    QString base() const { return QString::fromStdString(serveur.base()); }

    static QString titreDe(const QString& fenetre) {
        QString titre;
        xdotool({u"getwindowname"_qs, fenetre}, &titre);
        return titre.trimmed();
    }
    // La rangée de la barre latérale dont le nom commence par ce titre.
    static std::optional<Element> rangee(long pid, const std::string& titre) {
        // The prefix match accepts a row whose name carries more text after the title; x < 300
        // keeps to the left of the window.
        for (const Element& e : Accessibilite::elements(pid))
            if (e.role == "push button" && e.nom.rfind(titre, 0) == 0 && e.x < 300)
                return e;
        return std::nullopt;
    }
    // Le bout du fil d'Ariane : ce titre dans la barre de la fenêtre, à la
    // hauteur de la miette « Discussions ».
    static bool auBoutDuFil(long pid, const std::string& titre) {
        const auto elements = Accessibilite::elements(pid);
        const Element* miette = nullptr;
        for (const Element& e : elements)
            if (e.nom == "Discussions" && e.x > 300 && e.y < 120)
                miette = &e;
        if (!miette)
            return false;
        const int milieu = miette->y + miette->hauteur / 2;
        // The title must lie right of the crumb and straddle its middle, which rules out the same
        // text elsewhere. With a crumb at y 40 and height 20, the middle is 50: a title spanning
        // 38 to 62 matches, one starting at 90 does not.
        for (const Element& e : elements)
            if (e.nom == titre && e.x > miette->x && e.y <= milieu && e.y + e.hauteur >= milieu)
                return true;
        return false;
    }

    static inline const std::string ancien = "Préparer la réunion avec l'Atelier Lumière";
    static inline const std::string nouveau = "Atelier Lumière : ordre du jour";
    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    ServeurLocal serveur;
};

}  // namespace

TEST_F(RenommerLaDiscussion, leTitreDeLaFenetreEtLeFilDArianeSuiventLeNouveauNom) {
    Quorel q(base(), dossier);
    const QString fenetre = q.fenetre();
    ASSERT_FALSE(fenetre.isEmpty()) << q.journal().toStdString();
    q.seConnecter();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
    // The prompt is optional: if it has not appeared within five seconds, the test carries on.
    if (q.montre("Plus tard", 5000))
        Accessibilite::presser(q.pid(), "Plus tard");
    ASSERT_TRUE(attendre([&] { return rangee(q.pid(), ancien).has_value(); })) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), rangee(q.pid(), ancien)->nom)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(attendre([&] { return titreDe(fenetre) == QString::fromStdString(ancien); }))
        << titreDe(fenetre).toStdString();
    ASSERT_TRUE(attendre([&] { return auBoutDuFil(q.pid(), ancien); })) << Accessibilite::decrire(q.pid());

    // Le menu de la rangée, au clic droit : « Renommer ».
    const auto r = rangee(q.pid(), ancien);
    ASSERT_TRUE(r);
    // --sync waits for the pointer to arrive before button 3, the right one, is clicked.
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(r->x + r->largeur / 2),
             QString::number(r->y + r->hauteur / 2), u"click"_qs, u"3"_qs});
    ASSERT_TRUE(q.montre("Renommer", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Renommer")) << Accessibilite::decrire(q.pid());
    // Without the keyboard in the field, ctrl+a and the typing would land elsewhere; the selection
    // makes the new title replace the old one.
    ASSERT_TRUE(q.aLeClavier("Titre", 10000)) << Accessibilite::decrire(q.pid());
    touche(u"ctrl+a"_qs);
    ASSERT_TRUE(q.saisir("Titre", QString::fromStdString(nouveau))) << Accessibilite::decrire(q.pid());
    touche(u"Return"_qs);
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q.pid(), "Titre"); }, 10000))
        << Accessibilite::decrire(q.pid());

    EXPECT_TRUE(attendre([&] { return titreDe(fenetre) == QString::fromStdString(nouveau); }, 5000))
        << titreDe(fenetre).toStdString();
    EXPECT_TRUE(attendre([&] { return auBoutDuFil(q.pid(), nouveau); }, 5000)) << Accessibilite::decrire(q.pid());
    // No wait here: the new title was just awaited, so the old one must already be gone.
    EXPECT_FALSE(auBoutDuFil(q.pid(), ancien)) << Accessibilite::decrire(q.pid());
    capturer(u"discussion-renommee-clair.png"_qs);
    // Scheme 1 asks for dark; the pause gives the window time to repaint before the capture.
    portail.definirSchema(1);
    patienter(800);
    capturer(u"discussion-renommee-sombre.png"_qs);
}
