// Le vrai programme contre la doublure : une réponse de la bibliothèque de
// démonstration porte le récit de l'agent ; son plan, ses étapes, ses gestes
// et leur pli se lisent sur le bus d'accessibilité. Captures en clair et en sombre.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <gtest/gtest.h>

using namespace ProgrammeReel;

namespace {

class RecitReel : public ProgrammeReel::ParcoursDuProgramme {};

std::optional<Accessibilite::Element> elementDuRecit(long processus, const std::string& texte) {
    for (const auto& e : Accessibilite::elements(processus))
        if (e.nom.find(texte) != std::string::npos && e.largeur > 0)
            return e;
    return std::nullopt;
}

}  // namespace

TEST_F(RecitReel, uneReponseMontreLeRecitDeLAgent) {
    demarrerEtConnecter(QStringList{u"--bibliotheque"_qs});
    ASSERT_FALSE(arrete());
    // Le fil vient du module des pages : il doit être branché.
    ASSERT_TRUE(attendre([&] { return q->journal().contains(u"pages de note branchées"_qs); }, 15000))
        << q->journal().toStdString();
    const std::string sujet = "Plan de la présentation Orion";
    ASSERT_TRUE(attendre([&] { return elementDuRecit(q->pid(), sujet).has_value(); }, 15000))
        << Accessibilite::decrire(q->pid());
    const auto ligne = elementDuRecit(q->pid(), sujet);
    cliquer(ligne->x + ligne->largeur / 2, ligne->y + ligne->hauteur / 2);

    // Le plan, ses étapes dites avec leur statut, la pensée, les gestes.
    ASSERT_TRUE(q->montre("Plan · 3 sur 3", 15000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Retrouver le guide du déménagement, fait")) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Je commence par chercher le guide dans la base de l'équipe."))
        << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Lecture du guide, page 3")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre("Recherches")) << Accessibilite::decrire(q->pid());
    EXPECT_FALSE(Accessibilite::trouver(q->pid(), "Requête : déménagement 8 janvier"));
    capturer(u"recit-reel-clair.png"_qs);

    // L'en-tête déplie son détail.
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Recherches")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre("Requête : déménagement 8 janvier", 5000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("salles.example.org · annuaire.example.org +4")) << Accessibilite::decrire(q->pid());
    portail.definirSchema(1);
    patienter(800);
    capturer(u"recit-reel-deplie-sombre.png"_qs);
}

// Une réponse qui tourne, son récit relu à chaque sondage : le geste déplié
// pendant qu'elle s'écrit le reste aux sondages suivants.
TEST_F(RecitReel, laReponseEnCoursGardeSonGesteDeplieAuxSondages) {
    demarrerEtConnecter(QStringList{u"--tour-avec-recit"_qs});
    ASSERT_FALSE(arrete());
    ASSERT_TRUE(attendre([&] { return q->journal().contains(u"pages de note branchées"_qs); }, 15000))
        << q->journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Nouvelle conversation")) << Accessibilite::decrire(q->pid());
    const std::string champ = "Écrire un message · « @ » pour citer ou lancer une recette";
    ASSERT_TRUE(q->montre(champ)) << Accessibilite::decrire(q->pid());
    const auto e = Accessibilite::trouver(q->pid(), champ);
    ASSERT_TRUE(e && e->largeur > 0);
    cliquer(e->x + e->largeur / 2, e->y + e->hauteur / 2);
    ASSERT_TRUE(attendre(
        [&] {
            const auto c = Accessibilite::trouver(q->pid(), champ);
            return c && c->focalise;
        },
        5000))
        << Accessibilite::decrire(q->pid());
    taper(u"Organise la salle"_qs);
    touche(u"Return"_qs);

    // Le récit de la réponse en cours ; son geste se déplie.
    ASSERT_TRUE(q->montre("Recherches", 15000)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Recherches")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre("Requête : déménagement 8 janvier", 5000)) << Accessibilite::decrire(q->pid());

    // Deux sondages plus tard, la réponse a grandi et le geste est toujours déplié.
    const auto morceauMontre = [&](int n) {
        const std::string morceau = "Morceau " + std::to_string(n) + ".";
        for (const auto& x : Accessibilite::elements(q->pid()))
            if (x.nom.find(morceau) != std::string::npos)
                return true;
        return false;
    };
    int vu = 0;
    for (int n = 1; n <= 30; ++n)
        if (morceauMontre(n))
            vu = n;
    ASSERT_LT(vu, 28) << "la réponse tourne encore";
    // La réponse en cours montre la fin de son texte : un morceau d'au moins deux plus loin.
    const auto plusLoin = [&] {
        for (int n = vu + 2; n <= 30; ++n)
            if (morceauMontre(n))
                return true;
        return false;
    };
    ASSERT_TRUE(attendre(plusLoin, 15000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Requête : déménagement 8 janvier")) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Rédaction du courriel")) << Accessibilite::decrire(q->pid());
    capturer(u"recit-reel-en-cours-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"recit-reel-en-cours-sombre.png"_qs);
}
