// La synthèse d'une note (demande, écriture sous le bail) et les opérations des
// recettes : lecture par ancre, choix rapide, copie et retour à l'originale.

#include "Core/API/Familles/Synthese.h"
#include "Core/API/RefusDeServeur.h"
#include "tests/Familles/Banc.h"
#include "tests/commun/Aides.h"

using Tests::t;

namespace {

using J = nlohmann::ordered_json;

// Calls made through `api` are checked from both ends: the request the test server last received
// (method, query, headers, exact body) and the value or error handed back. Notes, leases and
// syntheses are planted in the server's store with `deposer`, whose paths lack the
// `/api/assistant` prefix of the HTTP ones. Within a test, state carries over from one call to the
// next, so several checks depend on what the preceding calls left behind.
const std::string cheminSynthese = "/api/assistant/notes/n1/synthese";

class SyntheseTest : public Banc {
protected:
    void SetUp() override {
        Banc::SetUp();
        // The text is empty, so the title is the only content a generated synthesis can draw on;
        // that is why the first test looks for "Atelier" in it.
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Atelier","text":"","version":1})");
    }
};

}  // namespace

TEST_F(SyntheseTest, demanderLaSynthese) {
    struct Cas {
        const char* nom;
        API::DemandeSynthese demande;
        const char* corps;
    };
    // The bodies are compared as whole strings, so key order counts and an unset option must be
    // missing rather than null. `ecraser` appears only when true: the second case passes false and
    // expects just the model.
    const Cas cas[] = {
        {"vide", API::DemandeSynthese{}, "{}"},
        {"ecraser faux n'est pas envoyé", API::DemandeSynthese{t("rapide"), std::nullopt, false},
         R"({"modele":"rapide"})"},
        {"écraser", API::DemandeSynthese{t("rapide"), t("transcription"), true},
         R"({"modele":"rapide","sources":"transcription","ecraser":true})"},
    };
    for (const auto& c : cas) {
        // Puts an empty synthesis back before each case. Without this, the second case, which does
        // not overwrite, would meet the text written by the first and be refused with 409.
        serveur.deposer("/notes/n1/synthese", "{}");
        const NoteDetail n = attendre(api->genererSynthese(&proprietaire, QStringLiteral("n1"), c.demande));
        const auto r = derniere(cheminSynthese);
        EXPECT_EQ(r.methode, "POST") << c.nom;
        EXPECT_EQ(r.corps, c.corps) << c.nom;
        ASSERT_TRUE(n.synthese) << c.nom;
        EXPECT_TRUE(n.synthese->texte.value_or(QString()).contains(u"Atelier")) << c.nom;
        // Une fois rédigée, la note offre de la régénérer, plus de la générer.
        ASSERT_TRUE(n.actionSynthese) << c.nom;
        EXPECT_EQ(n.actionSynthese->action, u"regenerer"_qs) << c.nom;
    }
    // Une synthèse existe déjà : sans écraser, refus ; en écrasant, elle est refaite.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->genererSynthese(&proprietaire, QStringLiteral("n1"), API::DemandeSynthese{}));
              }).statut(),
              409);
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->genererSynthese(&proprietaire, QStringLiteral("inconnue"), API::DemandeSynthese{}));
              }).statut(),
              404);
}

TEST_F(SyntheseTest, laRedactionDiffereeOffreDeRegenerer) {
    // Proposée à générer, la note tenue en attente offre aussitôt de régénérer.
    serveur.deposer("/notes/n1/syntheseDifferee", "true");
    // The stored action is deliberately the opposite of the expected one: reading "regenerer"
    // below shows that the request changed it, not that the planted value came back.
    serveur.deposer("/notes/n1/actionSynthese", R"({"action":"generer"})");
    const NoteDetail n = attendre(api->genererSynthese(&proprietaire, QStringLiteral("n1"), API::DemandeSynthese{}));
    ASSERT_TRUE(n.synthese);
    EXPECT_EQ(n.synthese->etat, u"en_attente"_qs);
    ASSERT_TRUE(n.actionSynthese);
    EXPECT_EQ(n.actionSynthese->action, u"regenerer"_qs);
}

// The cases run in order on the same note with no reset. The first write creates the synthesis
// without a version, the second names version 1 and brings it to 2, and the conflict check after
// the loop needs that final state.
TEST_F(SyntheseTest, ecrireLaSynthese) {
    struct Cas {
        const char* nom;
        std::optional<QString> version;
        bool fusion;
        const char* corps;
        const char* fusionEnvoyee;
    };
    // An absent version leaves its key out of the body, and a present one travels as a string. The
    // lease token and the merge mode go in headers, so neither shows up in the expected body.
    const Cas cas[] = {
        {"sans version", std::nullopt, false, R"({"text":"Ma synthèse"})", ""},
        {"avec version, collaboratif", t("1"), true, R"({"text":"Ma synthèse","version":"1"})", "operations"},
    };
    for (const auto& c : cas) {
        const auto n = attendre(api->ecrireSynthese(&proprietaire, QStringLiteral("n1"), QStringLiteral("Ma synthèse"),
                                                    c.version, QStringLiteral("j1"), c.fusion));
        const auto r = derniere(cheminSynthese);
        EXPECT_EQ(r.methode, "PUT") << c.nom;
        EXPECT_EQ(r.corps, c.corps) << c.nom;
        EXPECT_EQ(r.entete("X-Quorel-Bail"), "j1") << c.nom;
        EXPECT_EQ(r.entete("X-Quorel-Fusion"), c.fusionEnvoyee) << c.nom;
        // Two levels are tested because the call may give back no note at all, as the end of this
        // test shows; the left operand guards the access on the right.
        ASSERT_TRUE(n && n->synthese) << c.nom;
        EXPECT_EQ(n->synthese->texte, u"Ma synthèse") << c.nom;
    }
    // La synthèse est en version 2 : la version 1 est un conflit.
    const APIError conflit = erreurDe([&] {
        attendre(api->ecrireSynthese(&proprietaire, QStringLiteral("n1"), QStringLiteral("x"), QStringLiteral("1"),
                                     QStringLiteral("j1"), false));
    });
    EXPECT_TRUE(estModifieeAilleurs(conflit));

    // Hands the lease to another token, with an expiry far enough ahead for it to be still
    // running. The next write still presents j1.
    serveur.deposer("/baux/n1",
                    R"({"token":"autre","kind":"edition","holder":"Mac","expiry":"2999-01-01T00:00:00.000Z"})");
    const APIError perdu = erreurDe([&] {
        // No version is sent, so a version mismatch cannot explain the 409. Both failures share
        // that status, and `estModifieeAilleurs` has to tell the lost lease from the note changed
        // elsewhere.
        attendre(api->ecrireSynthese(&proprietaire, QStringLiteral("n1"), QStringLiteral("x"), std::nullopt,
                                     QStringLiteral("j1"), false));
    });
    EXPECT_EQ(perdu.statut(), 409);
    EXPECT_FALSE(estModifieeAilleurs(perdu));

    // Une réponse qui n'est pas une note ne rend rien, sans erreur.
    for (const char* corps : {"", "{}", "pas du json"}) {
        serveur.scripter("PUT", cheminSynthese, ReponseScriptee{200, corps});
        EXPECT_FALSE(attendre(api->ecrireSynthese(&proprietaire, QStringLiteral("n1"), QStringLiteral("x"),
                                                  std::nullopt, QStringLiteral("autre"), false)))
            << corps;
    }
}

TEST_F(SyntheseTest, laRequeteDesRecettes) {
    // 250 letters, beyond the 200 kept. The cut counts characters before encoding: each é becomes
    // two UTF-8 bytes, written %C3%A9, so the expected value is 1,200 characters long after "q=".
    const QString longue = QString(250, u'é');
    struct Cas {
        const char* nom;
        std::optional<QString> ancre, q, moment;
        std::string requete;
    };
    // Values are trimmed first, and one left empty drops its parameter, so three spaces give an
    // empty query. A bare "n1" becomes "note:n1" and then "note%3An1", while "projet:p/1" already
    // names its kind and is only encoded.
    const Cas cas[] = {
        {"rien", std::nullopt, t("   "), t(""), ""},
        {"ancre rognée et préfixée", t("  n1\t"), std::nullopt, std::nullopt, "ancre=note%3An1"},
        {"ancre complète", t("projet:p/1"), std::nullopt, t("avant"), "ancre=projet%3Ap%2F1&moment=avant"},
        {"recherche rognée", std::nullopt, t("\n a&b=c "), std::nullopt, "q=a%26b%3Dc"},
        {"recherche coupée à 200", std::nullopt, longue, std::nullopt,
         "q=" + QString(200, u'é').toUtf8().toPercentEncoding().toStdString()},
    };
    for (const auto& c : cas) {
        attendre(api->recettes(&proprietaire, c.ancre, c.q, c.moment));
        const auto r = serveur.requetes().back();
        EXPECT_EQ(r.chemin, "/api/assistant/recettes") << c.nom;
        EXPECT_EQ(r.requete, c.requete) << c.nom;
    }
}

TEST_F(SyntheseTest, choisirEtCopierDesRecettes) {
    const VueRecettes depart = attendre(api->recettes(&proprietaire, t("n1"), std::nullopt, std::nullopt));
    ASSERT_FALSE(depart.toutes().isEmpty());
    EXPECT_EQ(depart.situation, u"apres");
    EXPECT_EQ(depart.titreDuChoix(QStringLiteral("avant")), u"Avant la réunion");

    // Le choix rapide d'un moment, puis son retrait.
    const VueRecettes choisie = attendre(
        api->choisirRecetteRapide(&proprietaire, t("n1"), QStringLiteral("apres"), QStringLiteral("r_compte_rendu")));
    auto r = derniere("/api/assistant/recettes/rapide");
    EXPECT_EQ(r.methode, "PUT");
    EXPECT_EQ(r.requete, "ancre=note%3An1");
    EXPECT_EQ(r.corps, R"({"moment":"apres","recette":"r_compte_rendu"})");
    EXPECT_EQ(choisie.choisies.value(QStringLiteral("apres")), u"r_compte_rendu");
    // Stays empty if the recipe is missing from the view, so the comparison after the loop also
    // fails in that case.
    QStringList mentions;
    for (const auto& x : choisie.toutes())
        if (x.id == u"r_compte_rendu")
            mentions = choisie.mentionsDuChoix(x);
    EXPECT_EQ(mentions, QStringList{QStringLiteral("Après la réunion")});

    // Without a recipe the body carries an explicit null instead of dropping the key, and without
    // an anchor the query string is empty.
    const VueRecettes sansChoix =
        attendre(api->choisirRecetteRapide(&proprietaire, std::nullopt, QStringLiteral("avant"), std::nullopt));
    r = derniere("/api/assistant/recettes/rapide");
    EXPECT_EQ(r.requete, "");
    EXPECT_EQ(r.corps, R"({"moment":"avant","recette":null})");
    EXPECT_FALSE(sansChoix.choisies.contains(QStringLiteral("avant")));
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->choisirRecetteRapide(&proprietaire, t("n1"), QStringLiteral("avant"),
                                                     QStringLiteral("inconnue")));
              }).statut(),
              404);

    // Copier une recette prête : une note la tient, et la vue la montre comme personnelle.
    const API::NoteCreee copie = attendre(api->copierRecette(&proprietaire, QStringLiteral("r_compte_rendu")));
    EXPECT_EQ(derniere("/api/assistant/recettes/copie").corps, R"({"recette":"r_compte_rendu"})");
    // The copy is an ordinary note in the store, found by the returned identifier and titled after
    // the recipe.
    EXPECT_EQ(magasin("/notes/" + copie.id.toStdString() + "/title"), "Compte rendu");
    const VueRecettes perso = attendre(api->recettes(&proprietaire, t("n1"), std::nullopt, QStringLiteral("perso")));
    // The "perso" moment narrows the view to personal recipes, so the single entry must be the
    // copy just made; `copieDe` links it to its original.
    ASSERT_EQ(perso.toutes().size(), 1);
    EXPECT_EQ(perso.toutes()[0].copieDe, u"r_compte_rendu");
    EXPECT_TRUE(perso.toutes()[0].perso);
    EXPECT_EQ(erreurDe([&] { attendre(api->copierRecette(&proprietaire, QStringLiteral("r_points_cles"))); }).statut(),
              409);

    // Revenir à l'originale.
    const VueRecettes apres =
        attendre(api->retirerCopieDeRecette(&proprietaire, QStringLiteral("r_compte_rendu"), std::nullopt));
    r = derniere("/api/assistant/recettes/copie");
    EXPECT_EQ(r.methode, "DELETE");
    // The recipe to restore is named in the query, not in the body, which is sent as an empty
    // object.
    EXPECT_EQ(r.requete, "recette=r_compte_rendu");
    EXPECT_EQ(r.corps, "{}");
    for (const auto& x : apres.toutes())
        EXPECT_FALSE(x.perso) << x.id.toStdString();
    // Copies another recipe so that there is something to remove again, this time with an anchor:
    // it follows the recipe in the query and gets the same "note:" prefix as elsewhere.
    attendre(api->copierRecette(&proprietaire, QStringLiteral("r_ordre_du_jour")));
    attendre(api->retirerCopieDeRecette(&proprietaire, QStringLiteral("r_ordre_du_jour"), t("n1")));
    EXPECT_EQ(derniere("/api/assistant/recettes/copie").requete, "recette=r_ordre_du_jour&ancre=note%3An1");
    // The copy was removed just above, so a second removal finds nothing and gives 404.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->retirerCopieDeRecette(&proprietaire, QStringLiteral("r_ordre_du_jour"), std::nullopt));
              }).statut(),
              404);
}
