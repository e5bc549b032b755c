// Le vrai programme contre la doublure et sa bibliothèque de démonstration :
// la conversation qui porte des actions proposées montre leurs cartes après ses
// messages ; « Créer » tranche une action, qui s'applique et laisse sa tâche
// créée sous le fil ; captures en clair et en sombre.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <gtest/gtest.h>

using namespace ProgrammeReel;

namespace {

class CartesReelles : public ProgrammeReel::ParcoursDuProgramme {};

// Le premier élément dont le nom contient ce texte.
std::optional<Accessibilite::Element> contenant(long processus, const std::string& texte) {
    for (const auto& e : Accessibilite::elements(processus))
        if (e.nom.find(texte) != std::string::npos && e.largeur > 0)
            return e;
    return std::nullopt;
}

// Connecté, la conversation de démonstration qui porte des actions, ouverte d'un clic.
void ouvrirLaConversationAuxActions(Quorel& q) {
    q.seConnecter();
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    // La carte servie par la bibliothèque, en bas à droite, se reporte d'abord :
    // elle couvre les rangées des discussions de l'accueil.
    ASSERT_TRUE(q.montre("Enregistrer sa première réunion", 15000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Plus tard")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q.pid(), "Enregistrer sa première réunion"); }, 5000))
        << Accessibilite::decrire(q.pid());
    const std::string sujet = "Préparer la réunion avec l'Atelier Lumière";
    ASSERT_TRUE(attendre([&] { return contenant(q.pid(), sujet).has_value(); }, 15000))
        << Accessibilite::decrire(q.pid());
    const auto ligne = contenant(q.pid(), sujet);
    cliquer(ligne->x + ligne->largeur / 2, ligne->y + ligne->hauteur / 2);
}

}  // namespace

TEST_F(CartesReelles, lesCartesDUneConversationEtUneTacheCreee) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    ASSERT_NO_FATAL_FAILURE(ouvrirLaConversationAuxActions(q));

    // Les cartes, après les messages : la note, le message, l'agenda en échec, la tâche.
    ASSERT_TRUE(q.montre("Mettre à jour « Réunion Atelier Lumière »")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Envoyer « Ordre du jour de jeudi »")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("L'agenda n'a pas répondu.")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Appliquer ce passage : Point sur le budget révisé")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Tâche « Relire le devis » créée.")) << Accessibilite::decrire(q.pid());
    capturer(u"cartes-reelles-clair.png"_qs);

    // « Créer » : l'action part, s'applique, et sa tâche vient sous le fil.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Créer")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Tâche « Réserver la salle » créée.", 15000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Appliqué")) << Accessibilite::decrire(q.pid());
    portail.definirSchema(1);
    patienter(800);
    capturer(u"cartes-reelles-sombre.png"_qs);
}

// Le vrai programme : la première carte se plie par son bouton, ses passages
// s'en vont et le bouton dit « Afficher le détail » ; elle se déplie de même.
TEST_F(CartesReelles, uneCarteSePlieEtSeDeplie) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    ASSERT_NO_FATAL_FAILURE(ouvrirLaConversationAuxActions(q));
    const std::string passage = "Appliquer ce passage : Point sur le budget révisé";
    ASSERT_TRUE(q.montre(passage)) << Accessibilite::decrire(q.pid());

    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Réduire le détail")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Afficher le détail")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(attendre([&] { return !Accessibilite::trouver(q.pid(), passage).has_value(); }, 5000))
        << Accessibilite::decrire(q.pid());
    capturer(u"carte-pliee-reelle-clair.png"_qs);

    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Afficher le détail")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre(passage)) << Accessibilite::decrire(q.pid());
    portail.definirSchema(1);
    patienter(800);
    capturer(u"carte-redepliee-reelle-sombre.png"_qs);
}
