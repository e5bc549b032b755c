// L'onglet « Activité » du volet dans une vraie fenêtre, servi par la doublure :
// la liste et ses pièces (pastilles, extraits, lignes présentes ou absentes),
// les pages plus anciennes au clavier, l'échec et « Réessayer », le fil vide,
// la relecture à chaque retour de l'onglet. Rendus en clair et en sombre.

#include "Core/NotesCollab/ActiviteDeNoteModele.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Texte.h"
#include "UI/HistoriqueNote/ActiviteVue.h"
#include "UI/HistoriqueNote/CommentairesVue.h"
#include "Core/NotesCollab/ComposeurDeCommentaire.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/HistoriqueNote/HistoriqueDeNote.h"
#include "UI/Theme.h"
#include "tests/HistoriqueNote/VoletServi.h"
#include "tests/UI/Clavier.h"

#include <QtCore/QDir>
#include <QtTest/QTest>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using Tests::touche;

using VoletServi = Tests::VoletServi;

namespace {
const std::string cheminN1 = "/api/assistant/notes/n1/activite";
}  // namespace

TEST_F(VoletServi, lActiviteServieSesPiecesEtSesPagesPlusAnciennes) {
    // Ouvert sur les commentaires : l'activité n'est pas lue.
    ouvert.definir(true);
    laisserPasser();
    EXPECT_TRUE(requetesSur(cheminN1).empty());

    onglet.definir(OngletDuVolet::activite);
    ASSERT_TRUE(Tests::attendreQue([&] { return montre() == u"liste"; }));
    EXPECT_EQ(requetesSur(cheminN1).size(), 1u);
    EXPECT_FALSE(historique->volet()->boutonPlus()->isVisible()) << "jamais sur l'activité";
    const auto lignes = onglet_()->lignes();
    ASSERT_EQ(lignes.size(), 4);
    EXPECT_TRUE(onglet_()->boutonPrecedents()->isVisible());
    EXPECT_EQ(onglet_()->boutonPrecedents()->text(), OngletActivite::libellePrecedents);

    // La première rangée : phrase, ligne de version, compte, date, extraits, « en plus ».
    const QStringList l1 = lignes[0]->lignes();
    ASSERT_EQ(l1.size(), 5);
    EXPECT_EQ(l1[0], u"Zoé a modifié « Budget »"_qs);
    EXPECT_TRUE(l1[1].startsWith(u"Version d'aujourd'hui"_qs)) << l1[1].toStdString();
    EXPECT_EQ(l1[2], u"3 modifications"_qs);
    EXPECT_EQ(l1[4], u"et 2 autres changements"_qs);
    const auto extraits = lignes[0]->findChildren<ExtraitVue*>();
    ASSERT_EQ(extraits.size(), 3);
    EXPECT_EQ(extraits[0]->accessibleName(), u"Retiré : Ancien total"_qs);
    EXPECT_TRUE(extraits[0]->texte()->font().strikeOut());
    EXPECT_EQ(extraits[1]->accessibleName(), u"Ajouté : Total revu"_qs);
    EXPECT_EQ(extraits[2]->accessibleName(), u"Modifié : Titre"_qs);
    EXPECT_FALSE(extraits[1]->texte()->font().strikeOut());
    EXPECT_TRUE(lignes[0]->accessibleName().startsWith(u"Zoé Martin, Zoé a modifié"_qs));
    // Sans version, compte ni « en plus » : aucune ligne vide pour eux.
    EXPECT_EQ(lignes[1]->lignes().size(), 2);

    // Les pastilles : une personne de rang 1 à 8 teintée, l'assistant et le
    // système en pictogramme, un rang hors table sans teinte, une personne sans initiales.
    struct Cas {
        int rangee;
        bool initiales;
        bool teintee;
    };
    for (const Cas c : {Cas{0, true, true}, Cas{1, false, false}, Cas{2, false, false}, Cas{3, true, false}}) {
        SCOPED_TRACE(c.rangee);
        auto* p = lignes[c.rangee]->findChild<PastilleDActeur*>();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->montreLesInitiales(), c.initiales);
        EXPECT_EQ(p->teintee(), c.teintee);
        EXPECT_EQ(p->width(), 26);
    }
    for (const Aspect a : {Aspect::clair, Aspect::sombre})
        ecrire(u"volet-activite-servie"_qs, a);

    // « Afficher les événements précédents » au clavier : la dernière page, et le bouton part.
    onglet_()->boutonPrecedents()->setFocus(Qt::TabFocusReason);
    touche(onglet_()->boutonPrecedents(), Qt::Key_Space, u" "_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return onglet_()->lignes().size() == 5; }));
    EXPECT_TRUE(Tests::attendreQue([&] { return !onglet_()->boutonPrecedents()->isVisible(); }));
    EXPECT_EQ(requetesSur(cheminN1).back().requete, "avant=4");
    EXPECT_FALSE(onglet_()->lignes()[4]->findChild<PastilleDActeur*>()->montreLesInitiales());
    EXPECT_EQ(onglet_()->lignes()[0], lignes[0]) << "les rangées sont gardées d'une page à l'autre";

    // L'onglet quitté puis repris : l'activité est relue.
    onglet.definir(OngletDuVolet::commentaires);
    onglet.definir(OngletDuVolet::activite);
    EXPECT_TRUE(Tests::attendreQue([&] { return requetesSur(cheminN1).size() == 3u; }));
    // La marque de version change sur l'onglet montré : relue aussi.
    historique->activiteChangee();
    EXPECT_TRUE(Tests::attendreQue([&] { return requetesSur(cheminN1).size() == 4u; }));
}

TEST_F(VoletServi, lEchecEtReessayerPuisLeFilVide) {
    serveur.scripter("GET", cheminN1, {.statut = 500, .corps = R"({"message":"Fil indisponible."})"});
    onglet.definir(OngletDuVolet::activite);
    ouvert.definir(true);
    ASSERT_TRUE(Tests::attendreQue([&] { return montre() == u"echec"; }));
    EXPECT_EQ(onglet_()->messageDEchec()->text(), u"Fil indisponible."_qs);
    for (const Aspect a : {Aspect::clair, Aspect::sombre})
        ecrire(u"volet-activite-echec"_qs, a);
    onglet_()->boutonReessayer()->setFocus(Qt::TabFocusReason);
    touche(onglet_()->boutonReessayer(), Qt::Key_Space, u" "_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return montre() == u"liste"; }));

    // Une autre note, sans activité : le fil vide.
    note = u"n2"_qs;
    historique->noteChangee();
    EXPECT_TRUE(Tests::attendreQue([&] { return montre() == u"vide"; }));
}

// Les commentaires suivent la note, volet ouvert ou non ; marqués lus seulement
// quand leur onglet est à l'écran ; une demande ouvre le volet sur eux, une
// bascule le referme ; la marque de version relit, sauf la première reçue.
TEST_F(VoletServi, lesCommentairesSuiventLaNoteEtSesDemandes) {
    const std::string chemin = "/api/assistant/notes/n1/commentaires";
    ouvert.definir(false);
    historique->noteChangee();
    EXPECT_EQ(commentaires.note(), u"n1"_qs) << "suivie volet fermé";
    EXPECT_FALSE(commentaires.panneauVu());
    EXPECT_TRUE(requetesSur(chemin).empty());

    // Une demande (le bouton des commentaires) : le volet s'ouvre sur eux, lus et marqués lus.
    onglet.definir(OngletDuVolet::activite);
    commentaires.demander(CibleDeCommentaire::note(), std::nullopt, true, false);
    EXPECT_TRUE(ouvert.valeur());
    EXPECT_EQ(onglet.valeur(), OngletDuVolet::commentaires);
    EXPECT_TRUE(commentaires.panneauVu());
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(chemin).size() == 1u; }));
    EXPECT_EQ(requetesSur(chemin)[0].requete, "");
    ASSERT_TRUE(Tests::attendreQue([&] { return commentaires.vue().has_value(); }));

    // La première marque de version ne relit rien ; la suivante relit, sans marquer sur l'activité.
    marqueCommentaires = u"v1"_qs;
    historique->commentairesChanges();
    laisserPasser();
    EXPECT_EQ(requetesSur(chemin).size(), 1u);
    onglet.definir(OngletDuVolet::activite);
    EXPECT_FALSE(commentaires.panneauVu());
    marqueCommentaires = u"v2"_qs;
    historique->commentairesChanges();
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(chemin).size() == 2u; }));
    EXPECT_EQ(requetesSur(chemin)[1].requete, "vu=0");

    // La bascule sur les commentaires à l'écran referme le volet.
    onglet.definir(OngletDuVolet::commentaires);
    commentaires.demander(CibleDeCommentaire::note(), std::nullopt, true, false);
    EXPECT_FALSE(ouvert.valeur());
    // Commenter un bloc (saisie) rouvre sur les commentaires.
    commentaires.commenter(u"b1"_qs);
    EXPECT_TRUE(ouvert.valeur());
    EXPECT_EQ(onglet.valeur(), OngletDuVolet::commentaires);
}

// L'onglet des commentaires servi : les fils ouverts, les résolus repliés puis
// dépliés, un fil posé depuis le pied, une demande qui ouvre la réponse d'un
// fil du bloc, et une demande de saisie qui donne le focus au pied en gardant
// son brouillon. Rendus en clair et en sombre.
TEST_F(VoletServi, lOngletDesCommentairesAuClavier) {
    serveur.deposer("/commentaires/n1", R"({"fils":[
        {"id":"f1","bloc":"b1","ancre":"presente","extrait":"Le budget 2027","resolu":false,"cree":"c",
         "messages":[{"id":"c1","texte":"Vu avec @Ana Martin, d'accord.","supprime":false,"modifie":false,
           "nonLu":false,"date":"2026-12-17T09:00:00Z","auteur":{"cle":"u_leo","nom":"Léo Petit","initiales":"LP",
           "couleur":5},"mentions":[{"cle":"u_ana","nom":"Ana Martin"}]}],"peutResoudre":true,"peutRepondre":true},
        {"id":"f2","bloc":"","ancre":"note","resolu":true,"cree":"c",
         "messages":[{"id":"c2","texte":"Réglé.","supprime":false,"modifie":true,"nonLu":false,
           "date":"2026-12-16T09:00:00Z","auteur":{"cle":"u_ana","nom":"Ana Martin","initiales":"AM","couleur":2},
           "mentions":[]}],"peutResoudre":true,"peutRepondre":true}]})");
    fenetre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    onglet.definir(OngletDuVolet::commentaires);
    ouvert.definir(true);
    OngletCommentaires* c = historique->volet()->ongletCommentaires();
    ASSERT_TRUE(c);
    ASSERT_TRUE(Tests::attendreQue([&] { return c->montre() == u"liste"; }));
    laisserPasser();
    EXPECT_TRUE(historique->volet()->boutonPlus()->isVisible()) << "« Plus d'actions » une fois la vue lue";
    ASSERT_EQ(c->cartes().size(), 1);
    EXPECT_EQ(c->cartes()[0]->corps(), QStringList{u"Vu avec @Ana Martin, d'accord."_qs});
    ASSERT_TRUE(c->enteteDesResolus()->isVisible());
    EXPECT_EQ(c->enteteDesResolus()->accessibleDescription(), u"Déplier"_qs);
    c->enteteDesResolus()->setFocus(Qt::TabFocusReason);
    touche(c->enteteDesResolus(), Qt::Key_Space, u" "_qs);
    EXPECT_EQ(c->cartes().size(), 2);
    EXPECT_EQ(c->enteteDesResolus()->accessibleDescription(), u"Replier"_qs);
    EXPECT_EQ(c->ligneDeCible(), u"Toute la note"_qs);
    avancer(OngletCommentaires::dureeDuPli);
    laisserPasser();
    for (const Aspect a : {Aspect::clair, Aspect::sombre})
        ecrire(u"volet-commentaires-servis"_qs, a);

    // Un fil sur la note entière, tapé au pied puis envoyé au clavier.
    ComposeurDeCommentaire* pied = c->composeur();
    QWidget* champ = pied->champ()->editeur();
    EXPECT_EQ(champ->accessibleName(), u"Commenter"_qs) << "l'invite servie";
    champ->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(champ, u"Premier passage"_qs);
    EXPECT_EQ(pied->etat()->texte(), u"Premier passage"_qs);
    ASSERT_TRUE(pied->boutonEnvoi()->isEnabled());
    QTest::keyClick(champ, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(Tests::attendreQue([&] { return c->cartes().size() == 3; }));
    EXPECT_TRUE(pied->etat()->texte().isEmpty());
    EXPECT_TRUE(pied->champ()->texte().isEmpty());

    // Une demande sur le bloc d'un fil qui accepte les réponses : sa réponse s'ouvre.
    commentaires.commenter(u"b1"_qs);
    CarteDeFil* f1 = nullptr;
    for (auto* carte : c->cartes())
        if (carte->fil().id == u"f1")
            f1 = carte;
    ASSERT_TRUE(f1);
    EXPECT_TRUE(Tests::attendreQue([&] { return f1->reponse() != nullptr; }));
    EXPECT_TRUE(Tests::attendreQue([&] { return f1->reponse()->champ()->focus(); })) << "la réponse prend le focus";
    EXPECT_EQ(c->ligneDeCible(), u"Le budget 2027"_qs);

    // Une demande de saisie sur un bloc sans fil : le pied prend le focus, son brouillon reste.
    champ->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(champ, u"Brouillon"_qs);
    f1->reponse()->prendreLeFocus();
    ASSERT_FALSE(pied->champ()->focus());
    commentaires.commenter(u"b9"_qs);
    laisserPasser();
    EXPECT_EQ(c->composeur(), pied) << "le même composeur";
    EXPECT_EQ(pied->champ()->texte(), u"Brouillon"_qs);
    EXPECT_TRUE(pied->champ()->focus());
    EXPECT_EQ(c->ligneDeCible(), u"Sur ce bloc"_qs);
}

// « Modifier » remplace le texte par un composeur amorcé ; « Supprimer » demande
// confirmation puis efface le texte, pour tous.
TEST_F(VoletServi, modifierEtSupprimerUnCommentaire) {
    const std::string moi = serveur.idCompte("zoe@example.org");
    serveur.deposer("/commentaires/n1", R"({"fils":[{"id":"f1","bloc":"","ancre":"note","resolu":false,"cree":"c",
        "messages":[{"id":"c1","texte":"Mon avis","supprime":false,"modifie":false,"nonLu":false,"date":"",
          "auteur":{"cle":")" + moi + R"(","nom":"Zoé"},"mentions":[]},
        {"id":"c2","texte":"Celui d'Ana","supprime":false,"modifie":false,"nonLu":false,"date":"",
          "auteur":{"cle":"u_ana","nom":"Ana Martin"},"mentions":[]}],"peutResoudre":true,"peutRepondre":true}]})");
    fenetre.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&fenetre));
    onglet.definir(OngletDuVolet::commentaires);
    ouvert.definir(true);
    OngletCommentaires* c = historique->volet()->ongletCommentaires();
    ASSERT_TRUE(c);
    ASSERT_TRUE(Tests::attendreQue([&] { return c->cartes().size() == 1; }));
    CarteDeFil* f1 = c->cartes()[0];
    ASSERT_TRUE(f1->boutonModifier(u"c1"_qs));
    EXPECT_FALSE(f1->boutonModifier(u"c2"_qs)) << "seul l'auteur modifie";
    ASSERT_TRUE(f1->boutonSupprimer(u"c2"_qs)) << "le propriétaire supprime";

    f1->boutonModifier(u"c1"_qs)->setFocus(Qt::TabFocusReason);
    touche(f1->boutonModifier(u"c1"_qs), Qt::Key_Space, u" "_qs);
    ASSERT_TRUE(f1->modification());
    EXPECT_EQ(f1->modification()->champ()->texte(), u"Mon avis"_qs);
    QWidget* champ = f1->modification()->champ()->editeur();
    QTest::keyClicks(champ, u" revu"_qs);
    f1->modification()->boutonEnvoi()->click();
    ASSERT_TRUE(Tests::attendreQue([&] {
        return !c->cartes().isEmpty() && c->cartes()[0]->corps().value(0) == u"Mon avis revu"_qs;
    }));

    CarteDeFil* apres = c->cartes()[0];
    apres->boutonSupprimer(u"c2"_qs)->click();
    ConfirmationQuorel* confirmation = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (auto* w : QApplication::allWidgets())
            if (auto* x = qobject_cast<ConfirmationQuorel*>(w); x && x->isVisible())
                confirmation = x;
        return confirmation != nullptr;
    }));
    EXPECT_EQ(confirmation->entete()->titre()->text(), u"Supprimer ce commentaire ?"_qs);
    confirmation->pied()->boutonConfirmer()->click();
    ASSERT_TRUE(Tests::attendreQue([&] {
        return !c->cartes().isEmpty() && c->cartes()[0]->corps().value(1) == u"Commentaire supprimé."_qs;
    }));
    EXPECT_FALSE(c->cartes()[0]->boutonSupprimer(u"c2"_qs));
}
