// Les serveurs MCP personnels contre la doublure : sonde, ajout, modification,
// outils, connexion et fin, retrait ; identifiants encodés en un segment ;
// aucun en-tête de capacité des comptes ; refus lus comme RefusDeServeur.

#include "Core/API/Familles/ServeursMcp.h"
#include "Core/API/RefusDeServeur.h"
#include "tests/Familles/Banc.h"

#include <functional>

namespace {

class ServeursMcp_ : public Banc {
protected:
    // Ajoute un serveur avec un outil lu et rend son identifiant.
    QString ajouter(const QString& nom = u"Docs"_qs) {
        CorpsDeServeur corps;
        corps.adresse = u"https://mcp.example/sse"_qs;
        corps.mode = u"oauth"_qs;
        corps.nom = nom;
        corps.outils = QList<OutilVu>{{u"chercher"_qs, u"e1"_qs, true, u"lecture"_qs}};
        const auto vue = attendre(api->ajouterServeur(&proprietaire, corps));
        return vue.serveurs.isEmpty() ? QString() : vue.serveurs.last().id;
    }
};

}  // namespace

TEST_F(ServeursMcp_, sondeAjoutEtModification) {
    const auto sonde = attendre(api->sonderServeur(&proprietaire, CorpsDeSonde{u"https://mcp.example/sse"_qs, {}, {}}));
    EXPECT_EQ(sonde.hote, u"mcp.example"_qs);
    EXPECT_FALSE(sonde.outils);
    EXPECT_EQ(derniere("/api/assistant/me/serveurs/sonde").corps, R"({"adresse":"https://mcp.example/sse"})");
    const auto lue = attendre(api->sonderServeur(&proprietaire, CorpsDeSonde{u"https://mcp.example/sse"_qs, u"oauth"_qs,
                                                                             SaisieDeMode{{u"clientId"_qs, u"c"_qs}}}));
    ASSERT_TRUE(lue.outils);
    EXPECT_EQ(lue.outils->first().comportement, u"autoriser"_qs);
    EXPECT_EQ(derniere("/api/assistant/me/serveurs/sonde").corps,
              R"({"adresse":"https://mcp.example/sse","mode":"oauth","saisie":{"clientId":"c"}})");

    const QString id = ajouter();
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/serveurs")),
              nlohmann::ordered_json::parse(
                  R"({"adresse":"https://mcp.example/sse","mode":"oauth","nom":"Docs",)"
                  R"("outils":[{"nom":"chercher","empreinte":"e1","actif":true,"classe":"lecture"}]})"));
    CorpsDeServeur renommer;
    renommer.nom = u"Documents"_qs;
    const auto vue = attendre(api->modifierServeur(&proprietaire, id, renommer));
    EXPECT_EQ(vue.serveur(id)->nom, u"Documents"_qs);
    const auto modif = derniere("/api/assistant/me/serveurs/" + id.toStdString());
    EXPECT_EQ(modif.methode, "PUT");
    EXPECT_EQ(modif.corps, R"({"nom":"Documents"})");
    EXPECT_EQ(attendre(api->get<VueMesServeurs>(&proprietaire, ServeursMcp::serveurs)), vue);
}

TEST_F(ServeursMcp_, outilsConnexionEtRetrait) {
    const QString id = ajouter();
    const auto actualisee = attendre(api->actualiserOutilsDuServeur(&proprietaire, id));
    const auto relecture = derniere("/api/assistant/me/serveurs/" + id.toStdString() + "/outils");
    EXPECT_EQ(relecture.methode, "POST");
    EXPECT_EQ(relecture.corps, "{}");
    EXPECT_EQ(actualisee.serveur(id)->outils.size(), 1);

    CorpsDeReglage bloquer;
    bloquer.reglages = QList<ReglageDOutil>{{u"chercher"_qs, u"e1"_qs, false, {}}};
    const auto reglee = attendre(api->reglerOutilsDuServeur(&proprietaire, id, bloquer));
    EXPECT_EQ(derniere("/api/assistant/me/serveurs/" + id.toStdString() + "/outils").corps,
              R"({"reglages":[{"nom":"chercher","empreinte":"e1","actif":false}]})");
    EXPECT_EQ(reglee.serveur(id)->outils.first().comportement, u"bloquer"_qs);

    // Une empreinte périmée : refus "outils", sur lequel l'écran relit la liste.
    bloquer.reglages->first().empreinte = u"ancienne"_qs;
    const auto refus = erreurDe([&] { attendre(api->reglerOutilsDuServeur(&proprietaire, id, bloquer)); });
    const auto lu = RefusDeServeur::depuis(refus);
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->statut, 409);
    EXPECT_EQ(lu->code, u"outils"_qs);
    EXPECT_EQ(lu->message, u"La liste des outils a changé."_qs);

    const QUrl url = attendre(api->adresseConnexionServeur(&proprietaire, id));
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/serveurs/" + id.toStdString() + "/connexion")),
              nlohmann::ordered_json::parse(R"({"retour":"natif","fin":"application"})"));
    const auto enCours = magasin("/serveursMcp/enCours");
    ASSERT_EQ(enCours.size(), 1u);
    const std::string sceau = enCours.begin().key();
    // Le retour de la session web, tel qu'il serait lu.
    const auto suite = ServeursMcp::suiteDuRetour(
        QStringLiteral("quorel://comptes?etat=a_terminer&ecran=serveurs&fin=") + QString::fromStdString(sceau));
    ASSERT_TRUE(suite && suite->fin);
    EXPECT_TRUE(suite->ecranServeurs);
    const auto fin = attendre(api->terminerServeur(&proprietaire, *suite->fin));
    EXPECT_EQ(fin.etat, u"connecte"_qs);
    EXPECT_EQ(fin.vue.serveur(id)->etat, u"actif"_qs);
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/serveurs/terminer")), (nlohmann::ordered_json{{"fin", sceau}}));

    const auto retiree = attendre(api->retirerServeur(&proprietaire, id));
    EXPECT_FALSE(retiree.serveur(id));
    const auto retrait = derniere("/api/assistant/me/serveurs/" + id.toStdString());
    EXPECT_EQ(retrait.methode, "DELETE");
    EXPECT_EQ(retrait.corps, "{}");
    const auto absent = erreurDe([&] { attendre(api->retirerServeur(&proprietaire, id)); });
    EXPECT_EQ(RefusDeServeur::depuis(absent)->statut, 404);
}

TEST_F(ServeursMcp_, identifiantsEncodesDansChaqueChemin) {
    const QString id = u"mon serveur/2"_qs;
    const std::string encode = "/api/assistant/me/serveurs/mon%20serveur%2F2";
    struct Cas {
        const char* nom;
        std::function<void()> appel;
        std::string chemin;
    };
    const Cas cas[] = {
        {"modification", [&] { attendre(api->modifierServeur(&proprietaire, id, CorpsDeServeur{})); }, encode},
        {"retrait", [&] { attendre(api->retirerServeur(&proprietaire, id)); }, encode},
        {"relecture des outils", [&] { attendre(api->actualiserOutilsDuServeur(&proprietaire, id)); },
         encode + "/outils"},
        {"réglage des outils", [&] { attendre(api->reglerOutilsDuServeur(&proprietaire, id, CorpsDeReglage{})); },
         encode + "/outils"},
        {"connexion", [&] { attendre(api->adresseConnexionServeur(&proprietaire, id)); }, encode + "/connexion"},
    };
    for (const auto& c : cas) {
        // Inconnu de la doublure : 404, mais la requête dit où elle est allée.
        EXPECT_EQ(erreurDe(c.appel).statut(), 404) << c.nom;
        EXPECT_EQ(serveur.requetes().back().chemin, c.chemin) << c.nom;
    }
    EXPECT_EQ(API::segment(u"A-z_0.9~"_qs), u"A-z_0.9~"_qs);
}

TEST_F(ServeursMcp_, aucunEnteteDeCapaciteDesComptes) {
    const QString id = ajouter();
    attendre(api->get<VueMesServeurs>(&proprietaire, ServeursMcp::serveurs));
    attendre(api->sonderServeur(&proprietaire, CorpsDeSonde{u"https://x.example"_qs, {}, {}}));
    attendre(api->actualiserOutilsDuServeur(&proprietaire, id));
    attendre(api->adresseConnexionServeur(&proprietaire, id));
    attendre(api->terminerServeur(&proprietaire, u"inconnu"_qs));
    attendre(api->retirerServeur(&proprietaire, id));
    for (const auto& r : serveur.requetes()) {
        EXPECT_EQ(r.entete("X-Quorel-Comptes-Mcp"), "") << r.chemin;
        EXPECT_EQ(r.entete("X-Quorel-Reprise"), "") << r.chemin;
    }
}

TEST_F(ServeursMcp_, accesPersonnelEtRefus) {
    const auto acces = attendre(api->get<AccesMcp>(&proprietaire, ServeursMcp::acces));
    ASSERT_TRUE(acces.url);
    const auto regenere = attendre(api->send<AccesMcp>(&proprietaire, ServeursMcp::acces, "POST"));
    const auto r = derniere("/api/assistant/me/mcp");
    EXPECT_EQ(r.methode, "POST");
    EXPECT_EQ(r.corps, "{}");
    ASSERT_TRUE(regenere.url);
    EXPECT_NE(*regenere.url, *acces.url);
    EXPECT_EQ(regenere.serverUrl, acces.serverUrl);

    const auto refus = erreurDe([&] {
        attendre(api->sonderServeur(&proprietaire, CorpsDeSonde{u"pas une adresse"_qs, {}, {}}));
    });
    const auto lu = RefusDeServeur::depuis(refus);
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->statut, 422);
    EXPECT_EQ(lu->champ, u"adresse"_qs);

    for (const char* corps : {R"({"url":""})", R"({"url":"a b"})"}) {
        const QString id = ajouter();
        serveur.scripter("POST", "/api/assistant/me/serveurs/" + id.toStdString() + "/connexion",
                         ReponseScriptee{200, corps});
        EXPECT_EQ(erreurDe([&] { attendre(api->adresseConnexionServeur(&proprietaire, id)); }).genre(),
                  APIError::Genre::decoding)
            << corps;
    }
    serveur.scripter("GET", "/api/assistant/me/serveurs",
                     ReponseScriptee{200, R"({"autorise":true,"avertissement":"a","serveurs":[{"id":"s"}]})"});
    EXPECT_EQ(erreurDe([&] { attendre(api->get<VueMesServeurs>(&proprietaire, ServeursMcp::serveurs)); }).genre(),
              APIError::Genre::decoding);
}
