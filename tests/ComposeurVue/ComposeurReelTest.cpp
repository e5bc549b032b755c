// Le vrai programme contre la doublure, sur l'écran de test : dans une
// discussion neuve, « @bud » montre la barre de citation, Tab y passe à
// « Citer un document », qui ouvre sa feuille ; « Ne rien citer » la ferme ;
// puis une dictée sur le micro du serveur de son de test, écoutée puis
// terminée ; les captures en clair et en sombre.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <gtest/gtest.h>

using namespace ProgrammeReel;

namespace {

const std::string champDuComposeurReel = "Écrire un message · « @ » pour citer ou lancer une recette";

class ComposeurReel : public ProgrammeReel::ParcoursDuProgramme {};

bool cliquerAuMilieu(long processus, const std::string& nom) {
    const auto e = Accessibilite::trouver(processus, nom);
    if (!e || e->largeur <= 0)
        return false;
    cliquer(e->x + e->largeur / 2, e->y + e->hauteur / 2);
    return true;
}

}  // namespace

TEST_F(ComposeurReel, laBarreDeCitationPuisUneDictee) {
    demarrerEtConnecter();
    ASSERT_FALSE(arrete());
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Nouvelle conversation")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre(champDuComposeurReel)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(cliquerAuMilieu(q->pid(), champDuComposeurReel));
    // Le champ porte le focus (son cadre de défilement aussi, plus profond).
    ASSERT_TRUE(attendre(
        [&] {
            const auto e = Accessibilite::trouver(q->pid(), champDuComposeurReel);
            return e && e->focalise;
        },
        5000))
        << Accessibilite::decrire(q->pid());

    // « @bud » : la barre, puis Tab (le champ le passe) jusqu'à « Citer un document ».
    taper(u"Relis @bud"_qs);
    ASSERT_TRUE(q->montre("Citer un document", 5000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Ne rien citer", 5000)) << Accessibilite::decrire(q->pid());
    capturer(u"composeur-reel-citation-clair.png"_qs);
    touche(u"Tab"_qs);
    EXPECT_TRUE(attendre(
        [&] {
            const auto e = Accessibilite::trouver(q->pid(), "Citer un document");
            return e && e->focalise;
        },
        5000))
        << Accessibilite::decrire(q->pid());
    touche(u"space"_qs);
    // La feuille s'ouvre sur la requête, et se referme par Échap.
    const auto feuilles = [&] {
        int n = 0;
        for (const auto& e : Accessibilite::elements(q->pid()))
            n += e.nom == "Citer un document";
        return n;
    };
    ASSERT_TRUE(attendre([&] { return feuilles() >= 2; }, 5000)) << Accessibilite::decrire(q->pid());
    capturer(u"composeur-reel-feuille-citation-clair.png"_qs);
    ASSERT_TRUE(
        q->aLeClavier("Le document cité est fourni à l'assistant : il l'a sous les yeux, sans avoir à le "
                      "chercher. La recherche ne porte que sur les titres."))
        << Accessibilite::decrire(q->pid());
    touche(u"Escape"_qs);
    ASSERT_TRUE(attendre([&] { return feuilles() < 2; }, 5000)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(cliquerAuMilieu(q->pid(), "Ne rien citer")) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(attendre([&] { return !Accessibilite::trouver(q->pid(), "Ne rien citer"); }, 5000))
        << Accessibilite::decrire(q->pid());

    // La dictée : le module des réunions pose le micro ; la doublure permet le service.
    if (qEnvironmentVariable("QUOREL_SON_DE_TEST") != u"1")
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    ASSERT_TRUE(q->montre("Dicter", 20000)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(cliquerAuMilieu(q->pid(), "Dicter"));
    ASSERT_TRUE(q->montre("Terminer la dictée", 10000))
        << Accessibilite::decrire(q->pid()) << q->journal().toStdString();
    EXPECT_TRUE(q->montre("Dictée en cours", 5000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Annuler la dictée", 5000));
    patienter(1000);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"composeur-reel-dictee-sombre.png"_qs);
    ASSERT_TRUE(cliquerAuMilieu(q->pid(), "Terminer la dictée"));
    EXPECT_TRUE(q->montre("Dicter", 20000)) << Accessibilite::decrire(q->pid());
    EXPECT_FALSE(Accessibilite::trouver(q->pid(), "Dictée en cours"));
}
