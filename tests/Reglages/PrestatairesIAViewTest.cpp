// La page « Prestataires d'IA » à l'écran, hors écran, contre la doublure :
// ce que montre chaque accord (date, politique, « Réessayer », « Retirer mon
// accord »), le retrait confirmé qui ramène à l'étape de l'accord, l'annulation
// qui ne change rien ; rendus.

#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/AccordIAView.h"
#include "UI/Connexion/PrestatairesIAView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;
using Genre = Session::Etat::Genre;

namespace {

// Checks what the AI providers page shows for each kind of agreement, and that a confirmed
// withdrawal sends the session back to the agreement step. The tests first place an agreement on
// the server double with deposer, then call ouvrir, which waits until the view's model matches the
// expected flags. Widgets are looked up by name in the loaded content, where null means not shown.
// The withdrawal is followed through the requests recorded for this path and the session's state.
const std::string chemin = "/api/assistant/me/accord-ia";

// Runs a fixed number of passes and waits for no condition, so it suits the effects of a click;
// server replies need attendreQue.
void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

class PrestatairesIAViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        // Connecting comes before any deposer, so the copy received at startup can differ from the
        // agreement a test puts in place.
        connecter();
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // L'accord servi ; `donne` : Zoé l'a donné ; `dispense` : la démonstration l'en dispense.
    void deposer(bool donne, bool indisponible = false, bool dispense = false) {
        // "requis" is true in every deposit; a test that expects false relies on the server double
        // working it out for the account.
        J vue = {{"requis", true},
                 {"version", "2026-01"},
                 {"titre", "Vos contenus et l'IA"},
                 {"intro", "Vos contenus passent par ces prestataires, dans l'Union européenne."},
                 {"tiers", J::array({{{"id", "m"}, {"nom", "Modèles Souverains"}, {"role", "Génération"}}})},
                 {"notes", J::array({"Aucun contenu ne sert à entraîner un modèle."})},
                 {"politiqueUrl", "https://quorel.fr/confidentialite"},
                 {"indisponible", indisponible}};
        // Made an object explicitly: a default J would be written as null when nobody has
        // accepted, instead of an empty map.
        J acceptations = J::object();
        if (donne)
            acceptations[idCompte] = {{"version", "2026-01"}, {"le", "2026-03-03T09:00:00Z"}};
        J accord = {{"vue", vue}, {"acceptations", acceptations}};
        if (dispense)
            accord["amorces"] = {{idCompte, true}};
        // The whole agreement is replaced at each call, so nothing from an earlier case remains in
        // it.
        serveur.deposer("/rapports", J{{"accordIA", accord}}.dump());
    }
    // Ouverte, jusqu'à l'accord servi (`donne`, `indisponible`) : la copie du démarrage d'avant ne compte pas.
    PrestatairesIAView* ouvrir(bool donne, bool indisponible, Aspect aspect = Aspect::clair) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        auto* vue = new PrestatairesIAView(*session);
        Tests::poserLEcran(*fenetre, vue, {720, 820});
        // Only the date's presence and the unavailable flag are compared, so a copy already shown
        // with the same two values can satisfy this; the 100 ms that follow give the served reply
        // time to arrive.
        EXPECT_TRUE(Tests::attendreQue([&] {
            const VueAccordIA* v = vue->modele().etat().valeur();
            return v && v->accepteLe.has_value() == donne && v->indisponible == indisponible;
        }));
        laisserTourner(100);
        tours();
        return vue;
    }
    // Searches the loaded content only, not the bar around it, and gives null when the page has no
    // widget of that name.
    QWidget* enfant(PrestatairesIAView* vue, const QString& nom) const {
        return vue->charge()->vue()->findChild<QWidget*>(nom);
    }

    std::unique_ptr<Rendus::Feuille> fenetre;
};

}  // namespace

TEST_F(PrestatairesIAViewTest, ceQueMontreChaqueAccord) {
    // Three cases: given, not given, and not given with the service unavailable. A null render
    // name means that no image is written.
    const struct {
        bool donne;
        bool indisponible;
        const char* rendu;
    } cas[] = {{true, false, "reglages-prestataires-clair"}, {false, false, nullptr}, {false, true, nullptr}};
    for (const auto& c : cas) {
        deposer(c.donne, c.indisponible);
        serveur.oublierRequetes();
        auto* vue = ouvrir(c.donne, c.indisponible);
        auto* date = qobject_cast<Texte*>(enfant(vue, u"date"_qs));
        // Comparing two booleans checks both ways at once: the date must be there when the
        // agreement was given and absent when it wasn't.
        EXPECT_EQ(date != nullptr, c.donne);
        if (date) {
            EXPECT_EQ(date->text(), u"Accord donné le 3 mars 2026."_qs);
        }
        EXPECT_EQ(enfant(vue, u"retirer"_qs) != nullptr, c.donne);
        EXPECT_EQ(enfant(vue, u"reessayer"_qs) != nullptr, c.indisponible);
        EXPECT_NE(vue->charge()->vue()->findChild<LienVersLaPolitique*>(), nullptr);
        EXPECT_NE(vue->charge()->vue()->findChild<ListeDesPrestataires*>(), nullptr);
        if (c.rendu)
            Rendus::ecrire(fenetre.get(), QString::fromLatin1(c.rendu));
    }
    // The loop ended on an unavailable agreement, so the given one is put back before the dark
    // render.
    deposer(true);
    ouvrir(true, false, Aspect::sombre);
    Rendus::ecrire(fenetre.get(), u"reglages-prestataires-sombre"_qs);
}

TEST_F(PrestatairesIAViewTest, unCompteDispenseSansAccordNAffichePasDeDate) {
    // Dispensé sans avoir rien accepté : ni date d'accord ni « Retirer mon accord ».
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        deposer(false, false, true);
        auto* vue = ouvrir(false, false, aspect);
        ASSERT_TRUE(vue->modele().etat().valeur());
        // The deposit says that the agreement is required, so false here can only come from the
        // waiver.
        EXPECT_FALSE(vue->modele().etat().valeur()->requis);
        EXPECT_EQ(enfant(vue, u"date"_qs), nullptr);
        EXPECT_EQ(enfant(vue, u"retirer"_qs), nullptr);
        EXPECT_NE(vue->charge()->vue()->findChild<ListeDesPrestataires*>(), nullptr);
        Rendus::ecrire(fenetre.get(), aspect == Aspect::clair ? u"reglages-prestataires-dispense-clair"_qs
                                                              : u"reglages-prestataires-dispense-sombre"_qs);
    }
}

TEST_F(PrestatairesIAViewTest, leRetraitConfirmeRameneALEtapeDeLAccord) {
    deposer(true);
    auto* vue = ouvrir(true, false);
    // Counts the requests to the path so far; a withdrawal uses the same path and would raise the
    // number even if the dialog closed normally.
    const int lectures = nombre(chemin);
    // Annuler ne change rien.
    qobject_cast<QAbstractButton*>(enfant(vue, u"retirer"_qs))->click();
    tours();
    ASSERT_NE(vue->confirmation()->dialogue(), nullptr);
    vue->confirmation()->feuille()->close();
    tours();
    EXPECT_EQ(nombre(chemin), lectures);

    qobject_cast<QAbstractButton*>(enfant(vue, u"retirer"_qs))->click();
    tours();
    // The first dialog was closed, so the pointer is taken again after the second click.
    auto* dialogue = vue->confirmation()->dialogue();
    ASSERT_NE(dialogue, nullptr);
    QAbstractButton* confirmer = nullptr;
    // The search stays inside the dialog, so a button of the page with the same label can't be
    // clicked by mistake.
    for (auto* b : dialogue->findChildren<QAbstractButton*>())
        if (b->text() == u"Retirer mon accord"_qs)
            confirmer = b;
    ASSERT_NE(confirmer, nullptr);
    confirmer->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return session->etat().genre == Genre::accordIA; }));
    // Filtering on PUT keeps a read of the same path from being taken for the withdrawal.
    EXPECT_EQ(corpsDe(derniere(chemin, "PUT")), J({{"accepter", false}}));
}
