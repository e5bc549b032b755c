// Le vrai programme quorel contre la doublure, sur l'écran de test : un
// serveur MCP ajouté au clavier seul depuis les connecteurs, puis lu dans
// sa rangée par le bus d'accessibilité. Captures dans build/rendus.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace ProgrammeReel;

namespace {

class ServeursMcpReels : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void changerDAspect(int schema) {
        portail.definirSchema(schema);
        ProgrammeReel::patienter(800);
    }
};

}  // namespace

TEST_F(ServeursMcpReels, unServeurAjouteAuClavierPuisLuDansSaRangee) {
    demarrerEtConnecter();
    ASSERT_FALSE(arrete());
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Connecteurs")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre("Découvrir", 10000)) << Accessibilite::decrire(q->pid());
    const auto onglet = Accessibilite::trouver(q->pid(), "Découvrir");
    ASSERT_TRUE(onglet) << Accessibilite::decrire(q->pid());
    cliquer(onglet->x + onglet->largeur / 2, onglet->y + onglet->hauteur / 2);
    ASSERT_TRUE(q->montre("Ajouter un serveur à vous", 10000)) << Accessibilite::decrire(q->pid());

    // L'entrée prend le focus, Espace ouvre la feuille, l'adresse a le clavier.
    ASSERT_TRUE(Accessibilite::focaliser(q->pid(), "Ajouter un serveur à vous")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->focalise("Ajouter un serveur à vous", 5000)) << Accessibilite::decrire(q->pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q->montre("Ajouter un connecteur", 10000)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->focalise("Adresse", 5000)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->aLeClavier("Adresse", 5000)) << Accessibilite::decrire(q->pid());
    taper(u"https://outils.exemple.test/mcp"_qs);
    // Entrée sonde l'adresse : les modes de connexion, puis le nom proposé.
    touche(u"Return"_qs);
    ASSERT_TRUE(q->montre("Sans identification", 10000)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre("Nom", 5000)) << Accessibilite::decrire(q->pid());

    // Sans identification, choisi au clavier.
    ASSERT_TRUE(Accessibilite::focaliser(q->pid(), "Sans identification")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->focalise("Sans identification", 5000)) << Accessibilite::decrire(q->pid());
    touche(u"space"_qs);
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] {
            const auto mode = Accessibilite::trouver(q->pid(), "Sans identification");
            return mode && mode->coche;
        },
        5000))
        << Accessibilite::decrire(q->pid());

    // Le nom proposé remplacé par le nôtre ; Entrée dans le nom ajoute.
    ASSERT_TRUE(q->tabulerJusqua("Nom", 3)) << Accessibilite::decrire(q->pid());
    touche(u"ctrl+a"_qs);
    taper(u"Outils de l'atelier"_qs);
    const auto ajouter = [&] { return Accessibilite::trouver(q->pid(), "Ajouter le connecteur"); };
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return ajouter() && ajouter()->actif; }, 5000))
        << Accessibilite::decrire(q->pid());
    capturer(u"application-ajout-serveur-rempli-clair.png"_qs);
    changerDAspect(1);
    capturer(u"application-ajout-serveur-rempli-sombre.png"_qs);
    touche(u"Return"_qs);

    // La feuille se ferme ; la rangée du serveur neuf se lit sous son nom et son hôte.
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !ajouter(); }, 10000)) << Accessibilite::decrire(q->pid());
    // Les serveurs de l'utilisateur sont sous « Les vôtres ».
    const auto votres = Accessibilite::trouver(q->pid(), "Les vôtres");
    ASSERT_TRUE(votres) << Accessibilite::decrire(q->pid());
    cliquer(votres->x + votres->largeur / 2, votres->y + votres->hauteur / 2);
    ASSERT_TRUE(q->montre("Outils de l'atelier, outils.exemple.test, Serveur MCP", 10000))
        << Accessibilite::decrire(q->pid());
    capturer(u"application-serveur-ajoute-sombre.png"_qs);
    changerDAspect(2);
    capturer(u"application-serveur-ajoute-clair.png"_qs);
}
