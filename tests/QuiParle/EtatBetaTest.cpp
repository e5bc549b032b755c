// La bêta, les règles relues et les relevés, contre la doublure du service :
// ce qui revient après une attente sous un autre compte ne touche à rien.
#include "tests/QuiParle/BancQuiParle.h"

#include "LecteurCommun/JournalLecteur.h"
#include "LecteurCommun/LectureServie.h"

#include <nlohmann/json.hpp>

using Lecteur::NiveauDAcces;

namespace {

// Les lignes du journal du lecteur écrites pendant la vie de l'objet.
struct LignesDuJournal {
    static inline QStringList* lignes = nullptr;
    QStringList recues;
    QtMessageHandler avant;
    LignesDuJournal() {
        lignes = &recues;
        avant = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& c, const QString& m) {
            if (c.category && QByteArray(c.category) == lcLecteur().categoryName())
                lignes->append(m);
        });
    }
    ~LignesDuJournal() {
        qInstallMessageHandler(avant);
        lignes = nullptr;
    }
};

std::string vueBeta(const char* niveau, bool beta = true) {
    return std::string(R"({"beta":)") + (beta ? "true" : "false") + R"(,"proposee":true,"niveau":")" + niveau +
           R"(","releves":{"nombre":0,"conservationJours":30}})";
}

QByteArray relevesDeTaille(qsizetype n) {
    const QByteArray debut = R"({"releves":[{"x":")";
    const QByteArray fin = "\"}]}";
    return debut + QByteArray(n - debut.size() - fin.size(), 'a') + fin;
}

}  // namespace

TEST_F(BancQuiParle, uneVueBetaPoseLeNiveauEtRelitLesRegles) {
    servirLaLecture("beta");
    connecter(A);
    Defauts::standard().ecrire(QStringLiteral("quorel.quiParle.actif"), true);
    serveur.deposer("/quiParle/beta", vueBeta("beta"));
    attendre(EtatBeta::partage().charger(session.get()));
    ASSERT_TRUE(EtatBeta::partage().vue());
    EXPECT_EQ(EtatBeta::partage().vue()->niveau, "beta");
    EXPECT_EQ(ReglageQuiParle::niveau(), NiveauDAcces::beta);
    EXPECT_EQ(requetes("/api/assistant/qui-parle/regles"), 1);
    // Gardées telles que découpées : compactes, clés triées.
    EXPECT_EQ(ReglageQuiParle::reglesEnCache(),
              LectureServie::decouper(QByteArray(R"({"regles":)") + REGLES_VERIFIEES + "}")->regles);
    EXPECT_TRUE(ReglageQuiParle::motsEnCache());
    EXPECT_TRUE(ReglageQuiParle::disponible());

    // Un niveau inconnu vaut « aucun » ; sans application vérifiée l'option tombe.
    serveur.deposer("/quiParle/beta", vueBeta("tout"));
    attendre(EtatBeta::partage().charger(session.get()));
    EXPECT_EQ(ReglageQuiParle::niveau(), NiveauDAcces::aucun);

    // Une vue sans "proposee" ne se lit pas : rien ne change.
    serveur.deposer("/quiParle/beta",
                    R"({"beta":true,"niveau":"mesure","releves":{"nombre":0,"conservationJours":30}})");
    attendre(EtatBeta::partage().charger(session.get()));
    EXPECT_EQ(ReglageQuiParle::niveau(), NiveauDAcces::aucun);
}

TEST_F(BancQuiParle, lInscriptionRefuseeSeDitPar403Seulement) {
    connecter(A);
    serveur.deposer(
        "/quiParle/beta",
        R"({"beta":false,"proposee":false,"niveau":"aucun","releves":{"nombre":0,"conservationJours":30}})");
    EXPECT_FALSE(attendre(EtatBeta::partage().basculer(true, session.get())));
    EXPECT_TRUE(EtatBeta::partage().refusee());
    serveur.scripter("PUT", "/api/assistant/me/beta", ReponseScriptee{500, "{}"});
    EXPECT_FALSE(attendre(EtatBeta::partage().basculer(true, session.get())));
    EXPECT_FALSE(EtatBeta::partage().refusee());
    serveur.oublierScripts();
    serveur.deposer("/quiParle/beta/proposee", "true");
    EXPECT_TRUE(attendre(EtatBeta::partage().basculer(true, session.get())));
    EXPECT_TRUE(EtatBeta::partage().vue()->beta);
}

// Une vue, des règles ou un accusé partis sous le compte A et revenus après sa
// sortie ne posent pas le niveau du compte suivant.
TEST_F(BancQuiParle, ceQuiRevientApresLaSortieDuCompteEstLaisse) {
    servirLaLecture("mesure");
    connecter(A);
    Defauts::standard().ecrire(QStringLiteral("quorel.quiParle.actif"), true);
    const auto lent = [&](const char* methode, const char* chemin, std::string corps) {
        ReponseScriptee r{200, std::move(corps)};
        r.delai = std::chrono::milliseconds(300);
        serveur.scripter(methode, chemin, r);
    };
    lent("GET", "/api/assistant/me/beta", vueBeta("mesure"));
    auto vue = EtatBeta::partage().charger(session.get());
    attendre(session->deconnexion());
    attendre(std::move(vue));
    EXPECT_FALSE(texte("quorel.quiParle.niveau"));
    EXPECT_FALSE(EtatBeta::partage().vue());

    connecter(A);
    serveur.oublierScripts();
    lent("GET", "/api/assistant/qui-parle/regles",
         std::string(R"({"niveau":"mesure","regles":)") + REGLES_VERIFIEES + "}");
    auto regles = parlometre->rafraichirLesRegles(session.get());
    attendre(session->deconnexion());
    attendre(std::move(regles));
    EXPECT_FALSE(texte("quorel.quiParle.niveau"));
    EXPECT_FALSE(ReglageQuiParle::reglesEnCache());

    // L'accusé des relevés aussi porte une vue.
    connecter(A);
    serveur.oublierScripts();
    Defauts::standard().ecrire(QStringLiteral("quorel.quiParle.actif"), true);
    servirLaLecture("beta");
    attendre(parlometre->rafraichirLesRegles(session.get()));
    ASSERT_EQ(ReglageQuiParle::niveau(), NiveauDAcces::beta);
    lent("POST", "/api/assistant/qui-parle/releves",
         R"({"recus":1,"refuses":0,"motifs":[],"vue":)" + vueBeta("mesure") + "}");
    auto envoi = RelevesQuiParle::envoyer(QByteArray(R"({"releves":[{}]})"), session.get());
    attendre(session->deconnexion());
    attendre(std::move(envoi));
    EXPECT_FALSE(texte("quorel.quiParle.niveau"));
    EXPECT_FALSE(EtatBeta::partage().vue());
}

TEST_F(BancQuiParle, lesRelevesPartentTelsQuelsDansLeursBornes) {
    servirLaLecture("beta");
    // Un compte inscrit à la bêta : la vue que rend chaque envoi garde son niveau.
    serveur.deposer("/quiParle/beta", vueBeta("beta"));
    connecter(A);
    Defauts::standard().ecrire(QStringLiteral("quorel.quiParle.actif"), true);
    attendre(parlometre->rafraichirLesRegles(session.get()));
    ASSERT_TRUE(ReglageQuiParle::disponible());
    const auto envois = [&] { return requetes("/api/assistant/qui-parle/releves", "POST"); };

    attendre(RelevesQuiParle::envoyer(relevesDeTaille(524289), session.get()));
    EXPECT_EQ(envois(), 0);
    attendre(RelevesQuiParle::envoyer(QByteArray(R"({"releves":[]})"), session.get()));
    attendre(RelevesQuiParle::envoyer(QByteArray("[1]"), session.get()));
    attendre(RelevesQuiParle::envoyer(std::nullopt, session.get()));
    attendre(RelevesQuiParle::envoyer(QByteArray(R"({"releves":[{}]})"), nullptr));
    // Une liste non vide, mais imbriquée vingt mille fois : refusée avant d'être lue.
    attendre(RelevesQuiParle::envoyer("{\"releves\":" + QByteArray(20000, '[') + QByteArray(20000, ']') + "}",
                                      session.get()));
    EXPECT_EQ(envois(), 0);
    const QByteArray juste = relevesDeTaille(524288);
    attendre(RelevesQuiParle::envoyer(juste, session.get()));
    ASSERT_EQ(envois(), 1);
    EXPECT_EQ(QByteArray::fromStdString(serveur.requetes().back().corps), juste);

    // Les motifs de refus : une ligne chacun, avec le total des refus.
    serveur.scripter(
        "POST", "/api/assistant/qui-parle/releves",
        ReponseScriptee{200, R"({"recus":3,"refuses":2,"motifs":["quota","inconnu"],"vue":)" + vueBeta("beta") + "}"});
    {
        LignesDuJournal journal;
        attendre(RelevesQuiParle::envoyer(QByteArray(R"({"releves":[1,2,3,4,5]})"), session.get()));
        EXPECT_EQ(journal.recues, (QStringList{"releves-envoyes 3", "releve-refuse-quota 2", "releve-refuse 2"}));
    }
    serveur.scripter("POST", "/api/assistant/qui-parle/releves", ReponseScriptee{503, "{}"});
    {
        LignesDuJournal journal;
        attendre(RelevesQuiParle::envoyer(QByteArray(R"({"releves":[1]})"), session.get()));
        EXPECT_EQ(journal.recues, QStringList{"releves-echec 503"});
    }
    // L'option éteinte : rien ne part.
    Defauts::standard().ecrire(QStringLiteral("quorel.quiParle.actif"), false);
    const int avant = envois();
    attendre(RelevesQuiParle::envoyer(QByteArray(R"({"releves":[1]})"), session.get()));
    EXPECT_EQ(envois(), avant);
}

TEST_F(BancQuiParle, leRafraichissementGardeEtAppliqueLeDocumentServi) {
    connecter(A);
    Defauts::standard().ecrire(QStringLiteral("quorel.quiParle.actif"), true);
    // Des mots en texte : les mots gardés s'effacent.
    serveur.deposer("/quiParle/regles",
                    std::string(R"({"niveau":"beta","regles":)") + REGLES_VERIFIEES + R"(,"mots":"non"})");
    ReglageQuiParle::garderLesMots(QByteArray(MOTS_SERVIS));
    ASSERT_TRUE(ReglageQuiParle::motsEnCache());
    attendre(parlometre->rafraichirLesRegles(session.get()));
    EXPECT_FALSE(ReglageQuiParle::motsEnCache());
    EXPECT_TRUE(ReglageQuiParle::disponible());

    // Un document refusé ne change rien.
    serveur.deposer("/quiParle/regles", R"({"niveau":"aucun","regles":[]})");
    attendre(parlometre->rafraichirLesRegles(session.get()));
    EXPECT_EQ(ReglageQuiParle::niveau(), NiveauDAcces::beta);

    // Le niveau servi retire la disponibilité pendant un enregistrement : la connexion est coupée.
    parlometre->demarrer([this] { return double(horloge.monotoneMs()) / 1000; });
    horloge.avancer(500);  // la seconde échéance ouvre la séance
    ASSERT_TRUE(client->lienOuvert());
    serveur.deposer("/quiParle/regles", R"({"niveau":"aucun","regles":{"version":1,"edition":"e","applications":[]}})");
    attendre(parlometre->rafraichirLesRegles(session.get()));
    EXPECT_EQ(ReglageQuiParle::niveau(), NiveauDAcces::aucun);
    EXPECT_FALSE(ReglageQuiParle::disponible());
    EXPECT_FALSE(client->lienOuvert());
}

TEST_F(BancQuiParle, leRetraitDeLaSondeSelonLeNiveauDApres) {
    Defauts::standard().ecrire(QStringLiteral("quorel.quiParle.sondePossible"), true);
    attendre(parlometre->retirerLaSonde(NiveauDAcces::aucun, NiveauDAcces::mesure));
    EXPECT_TRUE(transport->appels().isEmpty());
    auto retrait = parlometre->retirerLaSonde(NiveauDAcces::mesure, NiveauDAcces::aucun);
    ASSERT_EQ(transport->appels().size(), 1);
    EXPECT_EQ(transport->appels()[0].methode, "ouvrir");
    ASSERT_TRUE(transport->repondre("ouvrir", {QByteArray(R"({"autorise":false,"lisibles":[],"edition":""})"), false}));
    attendre(std::move(retrait));
    EXPECT_EQ(transport->appels().last().methode, "fermer");
    EXPECT_FALSE(booleen("quorel.quiParle.sondePossible"));
    EXPECT_FALSE(client->lienOuvert());  // l'option éteinte : le lien n'existait que pour le retrait
}
