// Le vrai programme contre le catalogue de la doublure, sur l'écran de test :
// la pastille du modèle d'une discussion neuve ouvre « Choisir un modèle » ;
// ses rangées et ses puces se lisent de l'extérieur sur le bus
// d'accessibilité (nom, état choisi), Espace choisit une rangée, Entrée
// confirme et la pastille nomme le modèle choisi ; captures claire et sombre.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <gtest/gtest.h>

using namespace ProgrammeReel;

namespace {

class FeuillesReelles : public ProgrammeReel::ParcoursDuProgramme {};

// Le premier élément dont le nom commence ainsi.
std::optional<Accessibilite::Element> commencant(long processus, const std::string& debut) {
    for (const auto& e : Accessibilite::elements(processus))
        if (e.nom.rfind(debut, 0) == 0)
            return e;
    return std::nullopt;
}

}  // namespace

TEST_F(FeuillesReelles, leChoixDuModeleLuEtConduitDeLExterieur) {
    demarrerEtConnecter(QStringList{u"--catalogue"_qs});
    ASSERT_FALSE(arrete());
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Nouvelle conversation")) << Accessibilite::decrire(q->pid());

    // La pastille nomme le modèle et le niveau par défaut ; elle ouvre la feuille.
    ASSERT_TRUE(attendre([&] { return commencant(q->pid(), "Modèle : Rapide").has_value(); }, 15000))
        << Accessibilite::decrire(q->pid());
    const std::string pastille = commencant(q->pid(), "Modèle : Rapide")->nom;
    EXPECT_EQ(pastille, "Modèle : Rapide, réflexion : Équilibré");
    ASSERT_TRUE(Accessibilite::presser(q->pid(), pastille));
    ASSERT_TRUE(q->montre("Choisir un modèle", 10000)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre("Utiliser Rapide")) << Accessibilite::decrire(q->pid());

    // Les rangées se lisent d'un tenant ; la retenue est choisie, les autres non.
    const std::string claire = "Claire Pro, Raisonnement, Lit les images, Hébergé aux États-Unis, entrée ";
    ASSERT_TRUE(attendre([&] { return commencant(q->pid(), claire).has_value(); }, 5000))
        << Accessibilite::decrire(q->pid());
    const auto rapide = commencant(q->pid(), "Rapide, Raisonnement, entrée ");
    ASSERT_TRUE(rapide) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(rapide->choisi);
    EXPECT_FALSE(commencant(q->pid(), claire)->choisi);
    EXPECT_TRUE(commencant(q->pid(), "Vision Mini, Lit les images, cloud hors UE, entrée "))
        << Accessibilite::decrire(q->pid());

    // Une puce pressée de l'extérieur devient choisie et filtre la liste.
    const auto puce = Accessibilite::trouver(q->pid(), "Lit les images", "push button");
    ASSERT_TRUE(puce) << Accessibilite::decrire(q->pid());
    EXPECT_FALSE(puce->choisi);
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Lit les images"));
    ASSERT_TRUE(attendre(
        [&] {
            const auto p = Accessibilite::trouver(q->pid(), "Lit les images", "push button");
            return p && p->choisi && !commencant(q->pid(), "Rapide, Raisonnement, entrée ");
        },
        5000))
        << Accessibilite::decrire(q->pid());
    capturer(u"feuille-modele-reelle-filtre-clair.png"_qs);
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Lit les images"));
    ASSERT_TRUE(attendre([&] { return commencant(q->pid(), "Rapide, Raisonnement, entrée ").has_value(); }, 5000));

    // Au clavier : le focus sur une rangée, Espace la choisit, Entrée confirme.
    ASSERT_TRUE(Accessibilite::focaliser(q->pid(), commencant(q->pid(), claire)->nom))
        << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(attendre(
        [&] {
            const auto e = commencant(q->pid(), claire);
            return e && e->focalise;
        },
        5000))
        << Accessibilite::decrire(q->pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q->montre("Utiliser Claire Pro", 5000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(attendre(
        [&] {
            const auto e = commencant(q->pid(), claire);
            return e && e->choisi;
        },
        5000));
    capturer(u"feuille-modele-reelle-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"feuille-modele-reelle-sombre.png"_qs);
    touche(u"Return"_qs);
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q->pid(), "Choisir un modèle"); }, 5000))
        << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(attendre([&] { return commencant(q->pid(), "Modèle : Claire Pro").has_value(); }, 5000))
        << Accessibilite::decrire(q->pid());
}

// « Mes fichiers » de la bibliothèque : les noms de ses boutons lus de
// l'extérieur, puis la feuille du lien public ouverte par le bus et refermée par Échap.
TEST_F(FeuillesReelles, lesFichiersLusDeLExterieur) {
    demarrerEtConnecter(QStringList{u"--bibliotheque"_qs});
    ASSERT_FALSE(arrete());
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Plus"));
    ASSERT_TRUE(q->montre("Mes fichiers", 5000)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Mes fichiers"));
    // Les boutons d'une rangée nommés par son document ; d'autres rangées se reprennent.
    ASSERT_TRUE(q->montre("Voir Présentation Orion 2.pptx", 15000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Supprimer Présentation Orion 2.pptx")) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Reprendre dans une nouvelle discussion")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre("Partager par un lien public")) << Accessibilite::decrire(q->pid());
    capturer(u"fichiers-reels-clair.png"_qs);
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Partager par un lien public"));
    ASSERT_TRUE(q->montre("Créer le lien", 5000)) << Accessibilite::decrire(q->pid());
    portail.definirSchema(1);
    patienter(800);
    capturer(u"fichiers-reels-lien-sombre.png"_qs);
    ASSERT_TRUE(q->aLeClavier("Créer le lien")) << Accessibilite::decrire(q->pid());
    touche(u"Escape"_qs);
    EXPECT_TRUE(attendre([&] { return !Accessibilite::trouver(q->pid(), "Créer le lien"); }, 5000))
        << Accessibilite::decrire(q->pid());
}
