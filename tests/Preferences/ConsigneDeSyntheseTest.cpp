// La consigne de synthèse, sans affichage, contre la doublure : le texte de
// référence et « modifie », un éditeur vide envoyé tel quel, le retour au
// défaut, une frappe pendant l'enregistrement qui reste dans l'éditeur, une
// relecture manquée sur un contenu montré.

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Synthese/ConsigneDeSyntheseModele.h"
#include "tests/Session/BancSession.h"

#include <chrono>

using namespace std::chrono_literals;

namespace {
// Exercises the model of the summary instruction against the test server: loading, editing,
// saving, restoring the default and failing to reload. lu() returns a model once its first load
// has ended, and ecrit() waits for the current send to end. Outcomes are then read from the model,
// the last PUT and the shared toast, which the fixture closes before and after each test.
const std::string cheminConsigne = "/api/assistant/me/compte-rendu";
}

class ConsigneDeSyntheseTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        Toasts::partage().fermer();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    // Waits for the load to end, not to succeed: a scripted failure still returns a model, in its
    // error state.
    std::unique_ptr<ConsigneDeSyntheseModele> lu() {
        auto m = std::make_unique<ConsigneDeSyntheseModele>(&session->api());
        attendre(m->charger());
        return m;
    }
    // True means that the send has ended within the wait; it says nothing about its success.
    bool ecrit(ConsigneDeSyntheseModele& m) {
        return Tests::attendreQue([&] { return !m.envoi(); });
    }
};

TEST_F(ConsigneDeSyntheseTest, laReferenceLEnregistrementEtLeRetour) {
    auto m = lu();
    ASSERT_TRUE(m->vue());
    EXPECT_EQ(m->libelle(), u"Consigne par défaut"_qs);
    const QString defaut = m->vue()->defaut;
    ASSERT_FALSE(defaut.isEmpty());
    EXPECT_EQ(m->texte(), defaut);
    // The comparison with the reference is exact: one trailing space already counts as a change,
    // and so does an empty editor. The last case leaves the editor empty for the save that
    // follows.
    const std::pair<QString, bool> cas[] = {{defaut, false}, {defaut + u' ', true}, {u""_qs, true}};
    for (const auto& [texte, modifie] : cas) {
        m->definirTexte(texte);
        EXPECT_EQ(m->modifie(), modifie) << texte.toStdString();
    }
    // L'éditeur vidé part tel quel.
    m->enregistrer();
    ASSERT_TRUE(ecrit(*m));
    EXPECT_EQ(derniere(cheminConsigne, "PUT").corps, R"({"consigne":""})");
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Consigne enregistrée."_qs);
    // An empty instruction stands for the default, so the editor shows the default text again
    // after the save.
    EXPECT_EQ(m->texte(), defaut);

    m->definirTexte(u"Trois points."_qs);
    m->enregistrer();
    ASSERT_TRUE(ecrit(*m));
    EXPECT_EQ(m->libelle(), u"Consigne personnalisée"_qs);
    EXPECT_FALSE(m->modifie());
    m->retablir();
    ASSERT_TRUE(ecrit(*m));
    // Restoring sends the same body as saving an empty editor; the toast tells them apart.
    EXPECT_EQ(derniere(cheminConsigne, "PUT").corps, R"({"consigne":""})");
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Consigne par défaut rétablie."_qs);
    EXPECT_EQ(m->libelle(), u"Consigne par défaut"_qs);
    EXPECT_EQ(m->texte(), defaut);
}

TEST_F(ConsigneDeSyntheseTest, uneFrappePendantLEnregistrementResteDansLEditeur) {
    auto m = lu();
    ReponseScriptee lente;
    // Holds the reply for 300 ms, long enough to type while the send is still under way.
    lente.delai = 300ms;
    lente.garderLaReponse = true;
    serveur.scripter("PUT", cheminConsigne, lente);
    m->definirTexte(u"Trois points."_qs);
    m->enregistrer();
    // The load in lu() and this PUT make two. Typing before the request has arrived could put the
    // newer text into it.
    ASSERT_TRUE(attendreRequetes(cheminConsigne, 2));
    m->definirTexte(u"Trois points, puis les décisions."_qs);
    ASSERT_TRUE(ecrit(*m));
    // The reply updates the saved instruction but not the editor, so the two differ and the model
    // counts as modified.
    EXPECT_EQ(m->vue()->consigne, u"Trois points."_qs);
    EXPECT_EQ(m->texte(), u"Trois points, puis les décisions."_qs);
    EXPECT_TRUE(m->modifie());
    // Sans frappe pendant l'envoi, l'éditeur prend la réponse.
    m->enregistrer();
    ASSERT_TRUE(ecrit(*m));
    EXPECT_EQ(m->texte(), u"Trois points, puis les décisions."_qs);
    EXPECT_FALSE(m->modifie());
}

TEST_F(ConsigneDeSyntheseTest, uneRelectureManqueeGardeLeContenu) {
    ReponseScriptee panne;
    panne.statut = 500;
    // A scripted reply serves one request: lu() uses this one up, the next load succeeds, and the
    // failure has to be scripted again.
    serveur.scripter("GET", cheminConsigne, panne);
    auto m = lu();
    // Nothing had been loaded yet, so the failure becomes the state itself.
    ASSERT_TRUE(m->etat().message());
    attendre(m->charger());
    ASSERT_TRUE(m->etat().valeur());
    serveur.scripter("GET", cheminConsigne, panne);
    attendre(m->charger());
    // Once content is shown, a failed reload keeps it and goes to a toast. This reply has no
    // message of its own, so the text comes from the status.
    EXPECT_TRUE(m->etat().valeur());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Erreur 500"_qs);
}
