// Le formulaire de rapport d'un plantage à l'écran, hors écran, contre la
// doublure : le formulaire servi (titre, rangées, compteur), une ressource
// choisie au clic, une description trop longue coupée, l'envoi par le bouton
// qui ferme ; un formulaire illisible ne laisse que la ligne d'erreur ; rendus.

#include "Core/Reglages/RapportDErreurModele.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/RapportDErreurView/RapportDErreurView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Touches.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;

namespace {

// Opens the real sheet in an offscreen window over a served form that has no preselection and a
// description limit of 10, two facts the tests below rely on.
class RapportDErreurSheetTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        // Reduced motion is a global setting, hence the reset in TearDown; with it, checks and
        // renderings do not depend on an animation's progress.
        Theme::definirMouvementReduit(true);
        connecter();
        serveur.deposer("/rapports/formulaire",
                        J({{"titre", "L'application s'est fermée"},
                           {"introduction", "Dites-nous ce que vous faisiez."},
                           {"ressources",
                            {{"question", "Qu'est-ce qui a été touché ?"},
                             {"choix", J::array({{{"id", "note"}, {"libelle", "Une note"}, {"jointe", true}},
                                                 {{"id", "autre"}, {"libelle", "Autre chose"}}})}}},
                           {"frequences",
                            {{"question", "Est-ce fréquent ?"},
                             {"choix", J::array({{{"id", "parfois"}, {"libelle", "Parfois"}}})}}},
                           {"description", {{"libelle", "Ce que vous faisiez"}, {"indication", "Facultatif"}, {"max", 10}}},
                           {"avertissement", "Aucun contenu de vos notes n'est joint."},
                           {"envoyer", "Envoyer"},
                           {"ignorer", "Ignorer"}})
                            .dump());
    }
    void TearDown() override {
        // The window goes first: its sheet was given the session's api and a callback that
        // captures this fixture, so neither may disappear before it.
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // Returns a sheet whose form has been read or has failed. The sheet belongs to the window, so
    // a new call invalidates the pointer returned by the previous one.
    FeuilleFormulaire* ouvrir(Aspect aspect) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        PlantageRapportable p;
        p.reference = u"evt-1"_qs;
        p.ecran = DernierEcran{u"note"_qs, u"0b6c4c0e-3f1a-4d4e-9a57-2c1f0b7d9e11"_qs};
        auto* f = RapportDErreurSheet::feuille(&session->api(), p, [this] { ++clos; });
        l->addWidget(f);
        fenetre->resize(440, 760);
        fenetre->show();
        // Either outcome ends the wait, which lets the unreadable form use the same path. EXPECT
        // is required here because ASSERT returns without a value and would not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(Tests::attendreQue([&] {
            auto* m = RapportDErreurSheet::modeleDe(f);
            return m && (m->vue() || m->erreur());
        }));
        // The model can be ready before the widgets have followed it; a few turns of the loop let
        // them catch up.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        return f;
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
    // Counts closings over the whole test; opening another sheet does not reset it.
    int clos = 0;
};

}  // namespace

TEST_F(RapportDErreurSheetTest, choisirEcrireEnvoyer) {
    for (Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        auto* f = ouvrir(aspect);
        EXPECT_EQ(f->entete()->titre()->text(), u"L'application s'est fermée"_qs);
        // The subtitle is a pointer that may be absent, so it is asserted before being read.
        ASSERT_TRUE(f->entete()->sousTitre());
        EXPECT_EQ(f->entete()->sousTitre()->text(), u"Dites-nous ce que vous faisiez."_qs);
        EXPECT_EQ(f->pied()->boutonAnnuler()->text(), u"Ignorer"_qs);
        // With no preselected resource the button stays off, unlike a form served with "choisie".
        EXPECT_FALSE(f->pied()->boutonConfirmer()->actif());
        Rendus::ecrire(fenetre.get(), u"reglages-rapport-erreur-"_qs + Rendus::nomAspect(aspect));
    }
    // The loop's sheets are gone or about to be, so the scenario starts again on a new one with
    // nothing chosen.
    auto* f = ouvrir(Aspect::clair);
    auto* note = f->findChild<LigneDeRapport*>(u"choix:note"_qs);
    ASSERT_TRUE(note);
    note->click();
    QApplication::processEvents();
    // Choosing rebuilds the rows, so the pointer used for the click may no longer be valid and the
    // row is looked up again by name.
    note = f->findChild<LigneDeRapport*>(u"choix:note"_qs);
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->choisi());
    EXPECT_TRUE(f->pied()->boutonConfirmer()->actif());

    // Un texte plus long que la limite servie (10) est coupé, et le compteur le suit.
    auto* saisie = f->findChild<SaisieDeFeuille*>(u"description"_qs);
    ASSERT_TRUE(saisie);
    // The 19 characters typed are cut to the first 10, "Je dictais", with the space counted.
    saisie->definirTexte(u"Je dictais une note"_qs);
    QApplication::processEvents();
    EXPECT_EQ(saisie->texte(), u"Je dictais"_qs);
    auto* champ = f->findChild<ChampFeuille*>();
    ASSERT_TRUE(champ && champ->texteCompteur());
    EXPECT_EQ(champ->texteCompteur()->text(), ChampFeuille::compteur(10, 10).value_or(QString()));

    f->pied()->boutonConfirmer()->click();
    // The click only starts the send; the sheet closes once the answer has come, so the closing
    // has to be awaited.
    ASSERT_TRUE(Tests::attendreQue([&] { return clos == 1; }));
    const J recus = J::parse(serveur.lire("/rapports/rapportsErreur"));
    // A single report also shows that the two sheets opened for the renderings sent nothing.
    ASSERT_EQ(recus.size(), 1u);
    // "note" is served with "jointe", so the report carries the id of the screen where the crash
    // happened.
    EXPECT_EQ(recus[0]["ressource"], J({{"genre", "note"}, {"id", "0b6c4c0e-3f1a-4d4e-9a57-2c1f0b7d9e11"}}));
    EXPECT_EQ(recus[0]["description"], "Je dictais");
}

// Au clavier : Espace sur une rangée la choisit, et le clavier reste sur cette
// rangée, refaite avec le formulaire ; la suivante se choisit de même.
TEST_F(RapportDErreurSheetTest, auClavierLaRangeeChoisieGardeLeClavier) {
    auto* f = ouvrir(Aspect::clair);
    // A widget only has the keyboard focus in an active window, and showing the window offscreen
    // is not relied on to activate it.
    QApplication::setActiveWindow(fenetre.get());
    // One row from each list, so both the resource and the frequency paths are covered on the same
    // sheet.
    for (const QString& nom : {u"choix:autre"_qs, u"choix:parfois"_qs}) {
        SCOPED_TRACE(nom.toStdString());
        auto* ligne = f->findChild<LigneDeRapport*>(nom);
        ASSERT_TRUE(ligne);
        ligne->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Tests::attendreQue([&] { return ligne->hasFocus(); }));
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, u" "_qs);
        // The release matters as much as the press: Qt buttons click when Space is released.
        QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, u" "_qs);
        QApplication::sendEvent(ligne, &appui);
        QApplication::sendEvent(ligne, &relache);
        // The row is searched for at every attempt because it may be replaced while waiting. It
        // must exist, be chosen and hold the focus at the same moment.
        ASSERT_TRUE(Tests::attendreQue([&] {
            auto* refaite = f->findChild<LigneDeRapport*>(nom);
            return refaite && refaite->choisi() && refaite->hasFocus();
        })) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "rien");
    }
    auto* m = RapportDErreurSheet::modeleDe(f);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ressource(), u"autre"_qs);
    EXPECT_EQ(m->frequence(), u"parfois"_qs);
    // Rien n'est entré dans la description.
    EXPECT_EQ(m->description(), QString());
}

// Tab aussitôt après Espace, les deux touches servies avant le tour suivant de
// la boucle (une frappe rapide, une machine chargée) : le choix est fait et le
// clavier part de la rangée choisie vers la suivante de la feuille — dans la
// même liste, de la dernière d'une liste à la première de la suivante, de la
// dernière rangée à la description ; jamais dans la description ni en arrière.
TEST_F(RapportDErreurSheetTest, tabAussitotApresUnChoixMeneALaSuivante) {
    struct Cas {
        QString rangee;
        QString suivante;
    };
    // The cases follow one another on the same sheet. "note" is chosen, then replaced by "autre",
    // then "parfois" is added, which is why the model ends with "autre" and "parfois".
    const Cas cas[] = {{u"choix:note"_qs, u"choix:autre"_qs},
                       {u"choix:autre"_qs, u"choix:parfois"_qs},
                       {u"choix:parfois"_qs, u"description"_qs}};
    auto* f = ouvrir(Aspect::clair);
    QApplication::setActiveWindow(fenetre.get());
    // Fetched once and used after every choice, so this test also requires the description field
    // to survive the rebuilding of the rows.
    auto* description = f->findChild<SaisieDeFeuille*>(u"description"_qs);
    ASSERT_TRUE(description);
    // Only serves the failure message: the object name of the focused widget, its class name if it
    // has none, or "rien" when nothing has the focus.
    const auto nomDuFocus = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
                       .toStdString()
                 : std::string("rien");
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.rangee.toStdString());
        auto* ligne = f->findChild<LigneDeRapport*>(c.rangee);
        ASSERT_TRUE(ligne);
        ligne->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Tests::attendreQue([&] { return ligne->hasFocus(); }));
        // Both keys go through whatever has the focus, with no wait between them; a wait here
        // would let the rebuild finish and remove the situation being tested.
        ASSERT_TRUE(Tests::toucherAuFocus({{Qt::Key_Space, u" "_qs}, {Qt::Key_Tab, u"\t"_qs}}));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        auto* choisie = f->findChild<LigneDeRapport*>(c.rangee);
        ASSERT_TRUE(choisie);
        EXPECT_TRUE(choisie->choisi());
        // The description field does not take the focus itself, its inner editor does, so that
        // case compares with the editor.
        QWidget* attendu = c.suivante == u"description"_qs ? description->editeur()
                                                           : f->findChild<LigneDeRapport*>(c.suivante);
        ASSERT_TRUE(attendu);
        EXPECT_EQ(QApplication::focusWidget(), attendu) << nomDuFocus();
    }
    auto* m = RapportDErreurSheet::modeleDe(f);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ressource(), u"autre"_qs);
    EXPECT_EQ(m->frequence(), u"parfois"_qs);
    // Aucune touche n'est tombée dans la description.
    EXPECT_EQ(m->description(), QString());
    // Model and field are both checked, as a stray space could reach the field without reaching
    // the model.
    EXPECT_EQ(description->texte(), QString());
}

TEST_F(RapportDErreurSheetTest, unFormulaireIllisibleNeLaisseQueFermer) {
    // The status is left at its default and only the body is wrong, so it is the parsing that
    // fails.
    serveur.scripter("GET", "/api/assistant/rapports-erreur", {.corps = "pas du json"});
    auto* f = ouvrir(Aspect::clair);
    auto* erreur = f->findChild<MessageErreur*>();
    ASSERT_TRUE(erreur);
    EXPECT_EQ(erreur->texte()->text(), u"Le formulaire n'a pas pu être chargé. Vous pouvez fermer cette fenêtre."_qs);
    EXPECT_FALSE(f->findChild<LigneDeRapport*>());
    // Without a served form, the title stays the model's own fallback.
    EXPECT_EQ(f->entete()->titre()->text(), u"Rapport d'erreur"_qs);
    EXPECT_FALSE(f->pied()->boutonConfirmer()->actif());
    f->pied()->boutonAnnuler()->click();
    // No wait is needed: cancelling calls the callback during the click, whereas a send closes
    // only after its answer.
    EXPECT_EQ(clos, 1);
}
