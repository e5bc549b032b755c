// Les actions proposées de la première conversation de la démonstration, dans
// le vrai programme : une action ignorée garde sa carte « Refusé », et le
// résultat d'une tâche fermé ne revient pas, quand le programme est relancé
// contre la même doublure. Les captures vont dans build/rendus/actions-tranchees-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/MessagesDeQt.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <memory>
#include <optional>
#include <string>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace ActionsTranchees {

constexpr const char* conversation = "Préparer la réunion avec l'Atelier Lumière";
constexpr const char* tacheCreee = "Tâche « Relire le devis » créée.";

std::optional<Element> chercher(long pid, const std::function<bool(const Element&)>& choisir) {
    for (const Element& e : Accessibilite::elements(pid))
        if (choisir(e))
            return e;
    return std::nullopt;
}

// Le « Fermer » dans la carte du résultat (celui de la bannière est ailleurs).
std::optional<Element> fermerDans(long pid, const Element& carte) {
    return chercher(pid, [&](const Element& e) {
        const int x = e.x + e.largeur / 2, y = e.y + e.hauteur / 2;
        return e.nom == "Fermer" && x > carte.x && x < carte.x + carte.largeur && y > carte.y &&
               y < carte.y + carte.hauteur;
    });
}

}  // namespace ActionsTranchees

namespace {

namespace AT = ActionsTranchees;

class ActionsTrancheesDansLeProgramme : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(portail.ouvrir(false));
        Plateforme::StockageCookiesSecrets().effacer();
        doublure = std::make_unique<Doublure>(QStringList{u"--bibliotheque"_qs});
        ASSERT_FALSE(doublure->base().isEmpty()) << doublure->sortie().toStdString();
        lancer();
    }
    void TearDown() override {
        arreter();
        Plateforme::StockageCookiesSecrets().effacer();
    }

    // Un lancement du programme contre la doublure, connecté, la fenêtre principale prête.
    void lancer() {
        q = std::make_unique<Quorel>(doublure->base(), dossier);
        ASSERT_FALSE(q->fenetre().isEmpty()) << q->journal().toStdString();
        // La session gardée du lancement précédent ouvre la fenêtre sans connexion.
        attendre([&] { return q->montre("Adresse e-mail", 0) || q->montre("Nouvelle conversation", 0); }, 30000);
        if (q->montre("Adresse e-mail", 0)) {
            q->seConnecter();
            if (HasFatalFailure())
                return;
        }
        ASSERT_TRUE(q->montre("Nouvelle conversation", 30000)) << q->journal().toStdString();
    }
    void arreter() {
        if (!q)
            return;
        for (const QString& ligne : q->journal().split(u'\n'))
            EXPECT_FALSE(Tests::ditLeProgrammeMalForme(ligne)) << ligne.toStdString();
        q.reset();
    }
    long pid() const { return q->pid(); }

    // La conversation ouverte depuis sa rangée (la barre latérale, sinon l'écran
    // « Discussions »), ses cartes d'action montrées.
    void ouvrirLaConversation() {
        const auto rangee = [&] {
            return AT::chercher(pid(), [](const Element& e) { return e.nom.rfind(AT::conversation, 0) == 0; });
        };
        if (!attendre([&] { return rangee().has_value(); }, 8000))
            ASSERT_TRUE(Accessibilite::presser(pid(), "Discussions")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(attendre([&] { return rangee().has_value(); })) << Accessibilite::decrire(pid());
        ASSERT_TRUE(Accessibilite::presser(pid(), rangee()->nom)) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->montre("Mettre à jour « Réunion Atelier Lumière »", 20000)) << Accessibilite::decrire(pid());
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    std::unique_ptr<Doublure> doublure;
    std::unique_ptr<Quorel> q;
};

}  // namespace

TEST_F(ActionsTrancheesDansLeProgramme, uneActionIgnoreeEtUnResultatFermeRestentAinsiApresUneRelance) {
    // La carte d'annonce du coin bas à droite couvrirait le bout des cartes.
    if (q->montre("Plus tard", 20000))
        ASSERT_TRUE(Accessibilite::presser(pid(), "Plus tard"));
    ouvrirLaConversation();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(q->montre("Ignorer")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Ignorer"));
    ASSERT_TRUE(q->montre("Refusé")) << Accessibilite::decrire(pid());
    const auto resultat = Accessibilite::trouver(pid(), AT::tacheCreee);
    ASSERT_TRUE(resultat) << Accessibilite::decrire(pid());
    const auto fermer = AT::fermerDans(pid(), *resultat);
    ASSERT_TRUE(fermer) << Accessibilite::decrire(pid());
    cliquer(fermer->x + fermer->largeur / 2, fermer->y + fermer->hauteur / 2);
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(pid(), AT::tacheCreee); }, 5000))
        << Accessibilite::decrire(pid());
    patienter(1000);

    arreter();
    lancer();
    if (HasFatalFailure())
        return;
    ouvrirLaConversation();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(q->montre("Refusé", 5000)) << Accessibilite::decrire(pid());
    EXPECT_FALSE(Accessibilite::trouver(pid(), "Ignorer")) << Accessibilite::decrire(pid());
    EXPECT_FALSE(Accessibilite::trouver(pid(), AT::tacheCreee)) << Accessibilite::decrire(pid());
    capturer(u"actions-tranchees-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"actions-tranchees-sombre.png"_qs);
}
