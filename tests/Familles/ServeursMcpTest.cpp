// Les serveurs MCP personnels contre la doublure : sonde, ajout, modification,
// outils, connexion et fin, retrait ; identifiants encodés en un segment ;
// aucun en-tête de capacité des comptes ; refus lus comme RefusDeServeur.

#include "Core/API/Familles/ServeursMcp.h"
#include "Core/API/RefusDeServeur.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QCryptographicHash>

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

    // À connecter : la connexion est son action principale, jusqu'à ce qu'il soit connecté.
    ASSERT_TRUE(actualisee.serveur(id)->connexion);
    EXPECT_TRUE(actualisee.serveur(id)->connexion->principal);
    EXPECT_EQ(actualisee.serveur(id)->connexion->libelle, u"Connecter"_qs);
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
    EXPECT_FALSE(fin.vue.serveur(id)->connexion);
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

namespace {

std::string sha256(const std::string& texte) {
    return QCryptographicHash::hash(QByteArray::fromStdString(texte), QCryptographicHash::Sha256).toHex().toStdString();
}

CorpsDeServeur corpsAEntete(const QString& nom, const QString& valeur) {
    CorpsDeServeur corps;
    corps.adresse = u"https://mcp.example/mcp"_qs;
    corps.mode = u"entete"_qs;
    corps.nom = u"Docs"_qs;
    corps.saisie = SaisieDeMode{{u"entete"_qs, nom}, {u"valeur"_qs, valeur}};
    return corps;
}

}  // namespace

// Le mode servi par défaut dont les champs sont le nom d'un en-tête et sa
// valeur, secrète ; le serveur ajouté ainsi ne rend jamais la valeur, et la
// doublure n'en garde que l'empreinte.
TEST_F(ServeursMcp_, unEnTetePersonnaliseSAjouteSansQueSaValeurSeGarde) {
    const auto servie = attendre(api->get<VueMesServeurs>(&proprietaire, ServeursMcp::serveurs));
    const auto mode = servie.mode(u"entete"_qs);
    ASSERT_TRUE(mode);
    ASSERT_EQ(mode->champs.size(), 2);
    EXPECT_EQ(mode->champs[0].cle, u"entete"_qs);
    EXPECT_FALSE(mode->champs[0].secret);
    EXPECT_TRUE(mode->champs[0].requis);
    EXPECT_EQ(mode->champs[1].cle, u"valeur"_qs);
    EXPECT_TRUE(mode->champs[1].secret);
    EXPECT_TRUE(mode->champs[1].requis);
    EXPECT_TRUE(mode->lectureDesOutils);

    const std::string secret = "Bearer jeton-tres-secret";
    const auto lue = attendre(
        api->sonderServeur(&proprietaire, CorpsDeSonde{u"https://mcp.example/mcp"_qs, u"entete"_qs,
                                                       SaisieDeMode{{u"entete"_qs, u"Authorization"_qs},
                                                                    {u"valeur"_qs, QString::fromStdString(secret)}}}));
    EXPECT_TRUE(lue.outils);
    const auto vue =
        attendre(api->ajouterServeur(&proprietaire, corpsAEntete(u"Authorization"_qs, QString::fromStdString(secret))));
    ASSERT_EQ(vue.serveurs.size(), 1);
    const VueMonServeur& s = vue.serveurs.first();
    EXPECT_EQ(s.modeLibelle, mode->libelle);
    EXPECT_EQ(s.etat, u"actif"_qs);

    // Ni la vue servie ni rien de ce que la doublure garde ne porte la valeur.
    const auto tout = magasin("/serveursMcp");
    EXPECT_EQ(tout.dump().find("jeton-tres-secret"), std::string::npos);
    const auto gardes = tout["identifiants"][s.id.toStdString()];
    EXPECT_EQ(gardes["entete"], "Authorization");
    EXPECT_EQ(gardes["valeur"]["sha256"], sha256(secret));
    attendre(api->retirerServeur(&proprietaire, s.id));
    EXPECT_FALSE(magasin("/serveursMcp/identifiants").contains(s.id.toStdString()));
}

// Un en-tête se refuse sous le champ qui le porte, à la sonde comme à l'ajout :
// un nom hors des caractères d'un jeton ou réservé à la connexion, une valeur
// vide ou sur deux lignes (qui glisserait un en-tête de plus).
TEST_F(ServeursMcp_, unEnTeteMalFormeSeRefuseSousSonChamp) {
    struct Cas {
        const char* nom;
        const char* valeur;
        const char* champ;  // nullptr : accepté
    };
    const Cas cas[] = {
        {"Authorization", "Bearer x", nullptr},
        {"X-Api-Key", "k 1", nullptr},
        {"x-api-key", " k", nullptr},
        {"", "k", "entete"},
        {"Mauvais nom", "k", "entete"},
        {"X:Y", "k", "entete"},
        {"Host", "k", "entete"},
        {"content-length", "k", "entete"},
        {"Mcp-Session-Id", "k", "entete"},
        {"X-Api-Key", "", "valeur"},
        {"X-Api-Key", "a\r\nX-Autre: b", "valeur"},
        {"X-Api-Key", "a\nb", "valeur"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.nom) + " = " + c.valeur);
        const SaisieDeMode saisie{{u"entete"_qs, QString::fromUtf8(c.nom)},
                                  {u"valeur"_qs, QString::fromUtf8(c.valeur)}};
        const std::function<void()> appels[] = {
            [&] {
                attendre(api->sonderServeur(&proprietaire,
                                            CorpsDeSonde{u"https://mcp.example/mcp"_qs, u"entete"_qs, saisie}));
            },
            [&] {
                attendre(api->ajouterServeur(&proprietaire,
                                             corpsAEntete(QString::fromUtf8(c.nom), QString::fromUtf8(c.valeur))));
            },
        };
        for (const auto& appel : appels) {
            if (!c.champ) {
                EXPECT_NO_THROW(appel());
                continue;
            }
            const auto refus = RefusDeServeur::depuis(erreurDe(appel));
            ASSERT_TRUE(refus);
            EXPECT_EQ(refus->statut, 422);
            EXPECT_EQ(refus->champ, QString::fromUtf8(c.champ));
        }
    }
}

// En modification, le même mode sans adresse garde les identifiants ; une
// valeur tapée remplace la seule valeur ; une nouvelle adresse les exige tous.
TEST_F(ServeursMcp_, uneModificationGardeOuRemplaceLEnTete) {
    const auto vue = attendre(api->ajouterServeur(&proprietaire, corpsAEntete(u"X-Api-Key"_qs, u"k1"_qs)));
    const QString id = vue.serveurs.first().id;
    const auto gardes = [&] { return magasin("/serveursMcp/identifiants/" + id.toStdString()); };

    CorpsDeServeur renommer;
    renommer.nom = u"Docs 2"_qs;
    renommer.mode = u"entete"_qs;
    renommer.adresse = QString();
    attendre(api->modifierServeur(&proprietaire, id, renommer));
    EXPECT_EQ(gardes()["entete"], "X-Api-Key");
    EXPECT_EQ(gardes()["valeur"]["sha256"], sha256("k1"));

    CorpsDeServeur valeur = renommer;
    valeur.saisie = SaisieDeMode{{u"valeur"_qs, u"k2"_qs}};
    attendre(api->modifierServeur(&proprietaire, id, valeur));
    EXPECT_EQ(gardes()["entete"], "X-Api-Key");
    EXPECT_EQ(gardes()["valeur"]["sha256"], sha256("k2"));

    CorpsDeServeur ailleurs = valeur;
    ailleurs.adresse = u"https://autre.example/mcp"_qs;
    const auto refus =
        RefusDeServeur::depuis(erreurDe([&] { attendre(api->modifierServeur(&proprietaire, id, ailleurs)); }));
    ASSERT_TRUE(refus);
    EXPECT_EQ(refus->champ, u"entete"_qs);
    EXPECT_EQ(gardes()["valeur"]["sha256"], sha256("k2"));
}

// Un serveur s'éteint quand plus aucun de ses outils n'est permis et se
// rallume dès qu'un l'est ; un serveur arrêté repart quand ses outils sont
// relus, un serveur à connecter reste à connecter.
TEST_F(ServeursMcp_, unServeurSEteintSeRallumeEtRepart) {
    CorpsDeServeur corps;
    corps.adresse = u"https://mcp.example/mcp"_qs;
    corps.mode = u"aucun"_qs;
    corps.nom = u"Docs"_qs;
    corps.outils =
        QList<OutilVu>{{u"lire"_qs, u"e1"_qs, true, u"lecture"_qs}, {u"ecrire"_qs, u"e2"_qs, true, u"ecriture"_qs}};
    const QString id = attendre(api->ajouterServeur(&proprietaire, corps)).serveurs.first().id;
    const auto regler = [&](const char* nom, const char* empreinte, bool actif) {
        CorpsDeReglage r;
        r.reglages = QList<ReglageDOutil>{{QString::fromUtf8(nom), QString::fromUtf8(empreinte), actif, {}}};
        return *attendre(api->reglerOutilsDuServeur(&proprietaire, id, r)).serveur(id);
    };
    struct Pas {
        const char* outil;
        const char* empreinte;
        bool actif;
        const char* etat;
        bool message;
    };
    // Un outil permis de reste, puis aucun, puis un de nouveau.
    for (const Pas& p : {Pas{"lire", "e1", false, "actif", false}, Pas{"ecrire", "e2", false, "eteint", true},
                         Pas{"ecrire", "e2", true, "actif", false}}) {
        SCOPED_TRACE(std::string(p.outil) + (p.actif ? " permis" : " bloqué"));
        const VueMonServeur s = regler(p.outil, p.empreinte, p.actif);
        EXPECT_EQ(s.etat, QString::fromUtf8(p.etat));
        EXPECT_EQ(s.message.has_value(), p.message);
        EXPECT_EQ(s.etatLibelle, p.message ? u"Éteint"_qs : u"Actif"_qs);
    }

    struct Cas {
        const char* etat;
        const char* apres;
    };
    for (const Cas& c : {Cas{"arrete", "actif"}, Cas{"erreur", "actif"}, Cas{"a_connecter", "a_connecter"}}) {
        SCOPED_TRACE(c.etat);
        auto servis = magasin("/serveursMcp/vue");
        auto& s = servis["serveurs"][0];
        s["etat"] = c.etat;
        s["etatLibelle"] = "Autre";
        s["message"] = "Ce serveur ne répondait plus.";
        serveur.deposer("/serveursMcp/vue", servis.dump());
        const auto relue = *attendre(api->actualiserOutilsDuServeur(&proprietaire, id)).serveur(id);
        EXPECT_EQ(relue.etat, QString::fromUtf8(c.apres));
        EXPECT_EQ(relue.message.has_value(), std::string(c.apres) != "actif");
    }
}
