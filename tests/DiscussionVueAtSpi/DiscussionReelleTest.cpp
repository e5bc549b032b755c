// Le vrai programme contre la doublure, sur l'écran de test : une discussion
// neuve au clavier et par le bus d'accessibilité, le « + » qui ouvre son
// menu (le focus quitte le champ), Échap qui le referme, Entrée qui envoie
// la question ; la question de l'accueil envoyée par la discussion neuve ;
// les captures en clair et en sombre.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <gtest/gtest.h>

using namespace ProgrammeReel;

namespace {

class DiscussionReelle : public ProgrammeReel::ParcoursDuProgramme {};

const std::string champDuComposeur = "Écrire un message · « @ » pour citer ou lancer une recette";

// Un clic du pointeur au milieu de l'élément de ce nom.
bool cliquerSur(long processus, const std::string& nom) {
    const auto e = Accessibilite::trouver(processus, nom);
    if (!e || e->largeur <= 0)
        return false;
    cliquer(e->x + e->largeur / 2, e->y + e->hauteur / 2);
    return true;
}

// Le champ a le focus (son cadre de défilement le porte aussi, plus profond).
bool champFocalise(long processus) {
    return attendre([&] {
        const auto e = Accessibilite::trouver(processus, champDuComposeur);
        return e && e->focalise;
    }, 5000);
}

}  // namespace

TEST_F(DiscussionReelle, uneQuestionEcriteLeMenuPlusOuvertPuisEnvoyee) {
    demarrerEtConnecter();
    ASSERT_FALSE(arrete());
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Nouvelle conversation")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre(champDuComposeur)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Vous échangez avec une IA. Elle peut se tromper : vérifiez les informations importantes."))
        << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Envoyer")) << Accessibilite::decrire(q->pid());

    // Le « + » ouvre le panneau ; le focus passe du champ à sa première rangée.
    ASSERT_TRUE(cliquerSur(q->pid(), champDuComposeur));
    ASSERT_TRUE(champFocalise(q->pid())) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(cliquerSur(q->pid(), "Ajouter une pièce ou changer de modèle")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre("Joindre un document", 5000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Fermer le menu", 5000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->focalise("Ajouter une image")) << Accessibilite::decrire(q->pid());
    capturer(u"discussion-reelle-menu-plus-clair.png"_qs);
    touche(u"Escape"_qs);
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q->pid(), "Joindre un document"); }, 5000))
        << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->focalise("Ajouter une pièce ou changer de modèle")) << Accessibilite::decrire(q->pid());

    // Au clavier : la question, Maj+Entrée pour une ligne, Entrée pour l'envoi.
    ASSERT_TRUE(cliquerSur(q->pid(), champDuComposeur));
    ASSERT_TRUE(champFocalise(q->pid())) << Accessibilite::decrire(q->pid());
    taper(u"Bonjour Quorel"_qs);
    touche(u"shift+Return"_qs);
    taper(u"Deuxième ligne"_qs);
    capturer(u"discussion-reelle-question-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"discussion-reelle-question-sombre.png"_qs);
    touche(u"Return"_qs);
    // La question part : elle prend place dans le fil.
    EXPECT_TRUE(attendre(
        [&] {
            for (const auto& e : Accessibilite::elements(q->pid()))
                if (e.nom.find("Bonjour Quorel") != std::string::npos && e.nom != champDuComposeur)
                    return true;
            return false;
        },
        15000))
        << Accessibilite::decrire(q->pid());
    capturer(u"discussion-reelle-envoyee-sombre.png"_qs);
}

TEST_F(DiscussionReelle, lePanneauDUneNotePrendLeComposeurEtEnvoieLaQuestion) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    q.seConnecter();
    ASSERT_TRUE(q.montre("Nouvelle note", 10000)) << Accessibilite::decrire(q.pid());
    // La carte servie par la bibliothèque, en bas à droite, se reporte d'abord :
    // elle couvre le champ du composeur du panneau.
    ASSERT_TRUE(q.montre("Enregistrer sa première réunion", 15000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Plus tard")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q.pid(), "Enregistrer sa première réunion"); }, 5000))
        << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
        << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Nouvelle note")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Demander à l'assistant", 20000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Demander à l'assistant")) << Accessibilite::decrire(q.pid());
    // Le panneau a son composeur, dont le champ prend le clavier.
    ASSERT_TRUE(q.montre(champDuComposeur, 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Envoyer")) << Accessibilite::decrire(q.pid());
    patienter(400);
    capturer(u"discussion-note-composeur-ouvert-clair.png"_qs);
    EXPECT_TRUE(champFocalise(q.pid())) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(cliquerSur(q.pid(), champDuComposeur));
    ASSERT_TRUE(champFocalise(q.pid())) << Accessibilite::decrire(q.pid());
    taper(u"Que retenir de cette note"_qs);
    capturer(u"discussion-note-composeur-clair.png"_qs);
    touche(u"Return"_qs);
    EXPECT_TRUE(attendre(
        [&] {
            for (const auto& e : Accessibilite::elements(q.pid()))
                if (e.nom.find("Que retenir de cette note") != std::string::npos && e.nom != champDuComposeur)
                    return true;
            return false;
        },
        15000))
        << Accessibilite::decrire(q.pid());
    // Le « + » du panneau, puis Échap qui le referme avant le panneau.
    ASSERT_TRUE(cliquerSur(q.pid(), "Ajouter une pièce ou changer de modèle")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Joindre un document", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Ajouter une image")) << Accessibilite::decrire(q.pid());
    touche(u"Escape"_qs);
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q.pid(), "Joindre un document"); }, 5000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Replier", 2000)) << "le panneau reste ouvert";
    portail.definirSchema(1);
    patienter(800);
    capturer(u"discussion-note-composeur-sombre.png"_qs);
}

TEST_F(DiscussionReelle, laQuestionDeLAccueilPartDansLaDiscussionNeuve) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    q.seConnecter();
    const std::string champ = "Engager une nouvelle discussion";
    ASSERT_TRUE(q.montre(champ)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(cliquerSur(q.pid(), champ));
    ASSERT_TRUE(attendre([&] {
        const auto e = Accessibilite::trouver(q.pid(), champ);
        return e && e->focalise;
    }, 5000)) << Accessibilite::decrire(q.pid());
    taper(u"Quels sont mes rendez-vous ?"_qs);
    touche(u"Return"_qs);
    // La discussion neuve s'ouvre et envoie la question d'elle-même : elle prend place dans le fil.
    ASSERT_TRUE(q.montre(champDuComposeur, 15000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(attendre(
        [&] {
            for (const auto& e : Accessibilite::elements(q.pid()))
                if (e.nom.find("Quels sont mes rendez-vous") != std::string::npos && e.nom != champDuComposeur &&
                    e.nom != champ)
                    return true;
            return false;
        },
        15000))
        << Accessibilite::decrire(q.pid());
    capturer(u"discussion-reelle-depuis-l-accueil-clair.png"_qs);
}

// L'en-tête et la page d'accueil d'une discussion neuve : les réglages du fil,
// chacun ouvrant sa feuille ; la page s'efface quand la question part, et
// l'en-tête offre alors les fichiers de la discussion.
TEST_F(DiscussionReelle, laPageDAccueilEtLEnteteDUneDiscussionNeuve) {
    demarrerEtConnecter();
    ASSERT_FALSE(arrete());
    ASSERT_TRUE(Accessibilite::presser(q->pid(), "Nouvelle conversation")) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre(champDuComposeur)) << Accessibilite::decrire(q->pid());
    ASSERT_TRUE(q->montre("Bases de connaissance")) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Modèle")) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Connecteurs")) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(q->montre("Réglages de la discussion")) << Accessibilite::decrire(q->pid());
    EXPECT_FALSE(Accessibilite::trouver(q->pid(), "Fichiers de la discussion"));
    capturer(u"discussion-reelle-accueil-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"discussion-reelle-accueil-sombre.png"_qs);
    portail.definirSchema(2);

    // La rangée des bases ouvre sa feuille ; Échap la referme.
    ASSERT_TRUE(cliquerSur(q->pid(), "Bases de connaissance"));
    ASSERT_TRUE(q->montre("Documentation", 8000)) << Accessibilite::decrire(q->pid());
    touche(u"Escape"_qs);
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(q->pid(), "Documentation"); }, 8000))
        << Accessibilite::decrire(q->pid());

    // La question part : la page d'accueil s'efface, les fichiers de la discussion viennent.
    ASSERT_TRUE(cliquerSur(q->pid(), champDuComposeur));
    ASSERT_TRUE(champFocalise(q->pid())) << Accessibilite::decrire(q->pid());
    taper(u"Bonjour"_qs);
    touche(u"Return"_qs);
    EXPECT_TRUE(q->montre("Fichiers de la discussion", 15000)) << Accessibilite::decrire(q->pid());
    EXPECT_TRUE(attendre([&] { return !Accessibilite::trouver(q->pid(), "Bases de connaissance"); }, 8000))
        << Accessibilite::decrire(q->pid());
    capturer(u"discussion-reelle-apres-accueil-clair.png"_qs);
}
