// Les actions proposées de la première conversation de la démonstration, dans
// le vrai programme : une action ignorée garde sa carte « Refusé », et le
// résultat d'une tâche fermé ne revient pas, quand le programme est relancé
// contre la même doublure. Les captures vont dans build/rendus/actions-tranchees-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/ParcoursDuProgramme.h"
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

// Le « Fermer » de la carte du résultat, à la hauteur de sa phrase et à sa
// droite (celui de la bannière est ailleurs).
std::optional<Element> fermerDuResultat(long pid) {
    const auto elements = Accessibilite::elements(pid);
    for (const Element& phrase : elements) {
        if (phrase.nom != tacheCreee)
            continue;
        for (const Element& e : elements) {
            const int y = e.y + e.hauteur / 2;
            if (e.nom == "Fermer" && e.x > phrase.x && y > phrase.y && y < phrase.y + phrase.hauteur)
                return e;
        }
    }
    return std::nullopt;
}

// Les places de ce qui porte ce nom : pour les messages d'échec.
std::string places(long pid, const std::string& nom) {
    std::string l;
    for (const Element& e : Accessibilite::elements(pid))
        if (e.nom == nom)
            l += e.role + " " + std::to_string(e.x) + "," + std::to_string(e.y) + " " + std::to_string(e.largeur) +
                 "×" + std::to_string(e.hauteur) + "\n";
    return l;
}

}  // namespace ActionsTranchees

namespace {

namespace AT = ActionsTranchees;

class ActionsTrancheesDansLeProgramme : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        demarrerLaDoublure(QStringList{u"--bibliotheque"_qs});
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

    // La conversation ouverte depuis sa rangée (la barre latérale, sinon l'écran
    // « Discussions »), ses cartes d'action montrées.
    void ouvrirLaConversation() {
        const auto rangee = [&] {
            return AT::chercher(pid(), [](const Element& e) { return e.nom.rfind(AT::conversation, 0) == 0; });
        };
        if (!attendre([&] { return rangee().has_value(); }, 8000)) {
            ASSERT_TRUE(Accessibilite::presser(pid(), "Discussions")) << Accessibilite::decrire(pid());
        }
        ASSERT_TRUE(attendre([&] { return rangee().has_value(); })) << Accessibilite::decrire(pid());
        ASSERT_TRUE(Accessibilite::presser(pid(), rangee()->nom)) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->montre("Mettre à jour « Réunion Atelier Lumière »", 20000)) << Accessibilite::decrire(pid());
    }
};

}  // namespace

TEST_F(ActionsTrancheesDansLeProgramme, uneActionIgnoreeEtUnResultatFermeRestentAinsiApresUneRelance) {
    // La carte d'annonce du coin bas à droite couvrirait le bout des cartes.
    if (q->montre("Plus tard", 20000)) {
        ASSERT_TRUE(Accessibilite::presser(pid(), "Plus tard"));
    }
    ouvrirLaConversation();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(q->montre("Ignorer")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Ignorer"));
    ASSERT_TRUE(q->montre("Refusé")) << Accessibilite::decrire(pid());
    // Le « Fermer » du résultat, pressé par le bus quand il est le premier de
    // ce nom (la bannière a le sien, plus bas), sinon cliqué là où il est.
    patienter(800);
    const auto fermer = AT::fermerDuResultat(pid());
    ASSERT_TRUE(fermer) << AT::places(pid(), AT::tacheCreee) << AT::places(pid(), "Fermer");
    const auto premier = Accessibilite::trouver(pid(), "Fermer");
    if (premier && premier->x == fermer->x && premier->y == fermer->y)
        ASSERT_TRUE(Accessibilite::presser(pid(), "Fermer"));
    else
        cliquer(fermer->x + fermer->largeur / 2, fermer->y + fermer->hauteur / 2);
    attendre([&] { return !Accessibilite::trouver(pid(), AT::tacheCreee); }, 5000);
    ASSERT_FALSE(Accessibilite::trouver(pid(), AT::tacheCreee)) << Accessibilite::decrire(pid());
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

// Une carte tranchée garde sa décision quand le même compte se déconnecte puis
// revient : la doublure tient toujours la décision, le programme la montre.
TEST_F(ActionsTrancheesDansLeProgramme, uneCarteTrancheeResteApresUneDeconnexion) {
    if (q->montre("Plus tard", 20000)) {
        ASSERT_TRUE(Accessibilite::presser(pid(), "Plus tard"));
    }
    ouvrirLaConversation();
    if (HasFatalFailure())
        return;
    // La note de la démonstration propose trois passages, dont deux retenus.
    ASSERT_TRUE(q->montre("Appliquer 2 sur 3")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Appliquer 2 sur 3")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Appliqué")) << Accessibilite::decrire(pid());
    patienter(1000);

    ASSERT_TRUE(Accessibilite::presser(pid(), "Réglages")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Se déconnecter", 15000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Se déconnecter")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Adresse e-mail", 30000)) << q->journal().toStdString();
    q->seConnecter();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(q->montre("Nouvelle conversation", 30000)) << q->journal().toStdString();
    if (q->montre("Plus tard", 5000))
        Accessibilite::presser(pid(), "Plus tard");
    ouvrirLaConversation();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(q->montre("Appliqué", 5000)) << Accessibilite::decrire(pid());
    EXPECT_FALSE(Accessibilite::trouver(pid(), "Appliquer 2 sur 3")) << Accessibilite::decrire(pid());
    // Le fil remonté jusqu'à la carte de la note, pour la capture.
    const auto champ = Accessibilite::trouver(pid(), "Écrire un message · « @ » pour citer ou lancer une recette");
    ASSERT_TRUE(champ) << Accessibilite::decrire(pid());
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(champ->x + champ->largeur / 2),
             QString::number(champ->y - 300)});
    for (int i = 0; i < 40; ++i) {
        const auto c = Accessibilite::trouver(pid(), "Mettre à jour « Réunion Atelier Lumière »");
        if (c && c->y > 120)
            break;
        xdotool({u"click"_qs, u"4"_qs});
    }
    capturer(u"actions-tranchees-reconnexion-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"actions-tranchees-reconnexion-sombre.png"_qs);
}
