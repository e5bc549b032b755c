// Les commentaires d'une note contre la doublure : fils et réponses avec
// mentions, modification, suppression, résolution, e-mails.

#include "Core/API/Familles/Commentaires.h"
#include "tests/Familles/BancContenu.h"

#include <functional>

namespace {

using J = nlohmann::ordered_json;

// Fixture with note n1 in place on top of the content bench. A note such as n2 is not deposited,
// and the tests use it as the unknown one.
class Commentaires : public BancContenu {
public:
    void SetUp() override {
        BancContenu::SetUp();
        deposerNote("n1");
    }
};

}  // namespace

TEST_F(Commentaires, lesCorpsDUnNouveauCommentaire) {
    struct Cas {
        const char* nom;
        std::optional<QString> fil;
        std::optional<QString> bloc;
        QStringList mentions;
        const char* corps;
    };
    // An absent thread or block is left out of the body, while "mentions" is sent even when empty.
    // An empty block counts as no block. When a thread is given it wins: the last case passes both
    // f1 and b1, and only "fil" is sent.
    const Cas cas[] = {
        {"note entière", std::nullopt, std::nullopt, {}, R"({"texte":"Bonjour","mentions":[]})"},
        {"bloc vide", std::nullopt, QString(), {}, R"({"texte":"Bonjour","mentions":[]})"},
        {"sur un bloc",
         std::nullopt,
         QStringLiteral("b1"),
         {QStringLiteral("u_ana")},
         R"({"bloc":"b1","texte":"Bonjour","mentions":["u_ana"]})"},
        {"réponse avec bloc connu",
         QStringLiteral("f1"),
         QStringLiteral("b1"),
         {},
         R"({"fil":"f1","texte":"Bonjour","mentions":[]})"},
    };
    // This test compares the encoded bytes directly and sends nothing, so key order counts as
    // well.
    for (const auto& c : cas)
        EXPECT_EQ(Json::encoder(API::DemandeDeCommentaire::pour(QStringLiteral("Bonjour"), c.mentions, c.fil, c.bloc)),
                  QByteArray(c.corps))
            << c.nom;
}

// One thread goes through its whole life in order. Each step relies on the state left by the one
// before, and the refusals at the end need the reply to be deleted already.
TEST_F(Commentaires, unFilSeCreeSeRepondSeModifieSeResoutEtSeRouvre) {
    const auto vide = attendre(api->commentairesNote(&proprietaire, QStringLiteral("n1"), true));
    EXPECT_TRUE(vide.fils.isEmpty());
    EXPECT_TRUE(vide.emails);

    auto vue = attendre(api->commenterNote(
        &proprietaire, QStringLiteral("n1"),
        API::DemandeDeCommentaire::pour(QStringLiteral("@Ana Martin à voir"), {QStringLiteral("u_ana")}, std::nullopt,
                                        QStringLiteral("b1"))));
    EXPECT_EQ(derniere("/api/assistant/notes/n1/commentaires").methode, "POST");
    ASSERT_EQ(vue.fils.size(), 1);
    // This is a copy, not a reference: vue is reassigned by each later call, and the thread id
    // must outlive the view it came from.
    const auto fil = vue.fils.front();
    EXPECT_EQ(fil.bloc, u"b1");
    EXPECT_EQ(fil.ancre, u"presente");
    // The counter is kept per block, while ouverts covers the note: one new thread on b1 gives 1
    // in both.
    EXPECT_EQ(vue.compteurs.value(QStringLiteral("b1")), 1);
    EXPECT_EQ(vue.ouverts, 1);
    ASSERT_EQ(fil.messages.front().mentions.size(), 1);
    EXPECT_EQ(fil.messages.front().mentions.front().nom, u"Ana Martin");
    // La personne mentionnée reçoit un e-mail.
    EXPECT_EQ(magasin("/commentaires/n1/courriels"), J::parse(R"(["u_ana"])"));

    // The reply names the thread and its block together, as a caller that knows both would. The
    // thread takes precedence, so the reply joins it and no second thread opens on b1.
    vue = attendre(api->commenterNote(
        &proprietaire, QStringLiteral("n1"),
        API::DemandeDeCommentaire::pour(QStringLiteral("Réponse"), {}, fil.id, QStringLiteral("b1"))));
    ASSERT_EQ(vue.fils.size(), 1);
    // Asserted before messages[1] is read, since a missing reply would make that index invalid.
    ASSERT_EQ(vue.fils.front().messages.size(), 2);
    // The id is copied out because the edit, the deletion and the refusals below still need it
    // after vue has been replaced.
    const QString reponse = vue.fils.front().messages[1].id;

    const std::string cheminMessage = "/api/assistant/notes/n1/commentaires/" + reponse.toStdString();
    vue = attendre(api->modifierCommentaire(&proprietaire, QStringLiteral("n1"), reponse, QStringLiteral("Corrigé"),
                                            {QStringLiteral("u_leo")}));
    EXPECT_EQ(derniere(cheminMessage).methode, "PATCH");
    EXPECT_EQ(derniere(cheminMessage).corps, R"({"texte":"Corrigé","mentions":["u_leo"]})");
    EXPECT_TRUE(vue.fils.front().messages[1].modifie);

    const std::string cheminFil = "/api/assistant/notes/n1/fils/" + fil.id.toStdString();
    // The order matters: the first pass resolves the thread, the second reopens it. ouverts
    // therefore goes from 1 to 0 and back to 1, and resolusServis() holds the thread only after
    // the first pass.
    for (const bool resolu : {true, false}) {
        vue = attendre(api->resoudreFil(&proprietaire, QStringLiteral("n1"), fil.id, resolu));
        EXPECT_EQ(derniere(cheminFil).corps, resolu ? R"({"resolu":true})" : R"({"resolu":false})");
        EXPECT_EQ(vue.fils.front().resolu, resolu);
        EXPECT_EQ(vue.ouverts, resolu ? 0 : 1);
        EXPECT_EQ(vue.resolusServis().size(), resolu ? 1 : 0);
    }

    vue = attendre(api->supprimerCommentaire(&proprietaire, QStringLiteral("n1"), reponse));
    EXPECT_EQ(derniere(cheminMessage).methode, "DELETE");
    // The deletion still sends a body, an empty JSON object.
    EXPECT_EQ(derniere(cheminMessage).corps, "{}");
    // A deleted message keeps its place in the thread and is only flagged, so index 1 is still
    // valid and still points to the reply.
    EXPECT_TRUE(vue.fils.front().messages[1].supprime);

    // Les refus que l'appelant montre : message supprimé, fil inconnu, mention inconnue, texte vide.
    struct Cas {
        const char* nom;
        // Each call is wrapped so that it starts inside erreurDe and not while the table is built.
        // Otherwise the requests would all be created before the first check.
        std::function<QCoro::Task<CommentairesVue>()> geste;
        int statut;
    };
    // The lambdas capture by reference, so they must run while reponse and the fixture are alive,
    // which the loop just below guarantees.
    const Cas cas[] = {
        {"message supprimé",
         [&] {
             return api->modifierCommentaire(&proprietaire, QStringLiteral("n1"), reponse, QStringLiteral("x"), {});
         },
         404},
        {"fil inconnu",
         [&] {
             return api->commenterNote(
                 &proprietaire, QStringLiteral("n1"),
                 API::DemandeDeCommentaire::pour(QStringLiteral("x"), {}, QStringLiteral("f9"), std::nullopt));
         },
         404},
        {"mention inconnue",
         [&] {
             return api->commenterNote(&proprietaire, QStringLiteral("n1"),
                                       API::DemandeDeCommentaire::pour(QStringLiteral("x"), {QStringLiteral("u_?")},
                                                                       std::nullopt, std::nullopt));
         },
         400},
        {"texte vide",
         [&] {
             return api->commenterNote(&proprietaire, QStringLiteral("n1"),
                                       API::DemandeDeCommentaire::pour(QString(), {}, std::nullopt, std::nullopt));
         },
         400},
        {"fil à slash",
         [&] { return api->resoudreFil(&proprietaire, QStringLiteral("n1"), QStringLiteral("../../n2"), true); }, 404},
        {"note inconnue", [&] { return api->commentairesNote(&proprietaire, QStringLiteral("n2"), true); }, 404},
    };
    for (const auto& c : cas)
        EXPECT_EQ(erreurDe([&] { attendre(c.geste()); }).statut(), c.statut) << c.nom;
    // The slashes of "../../n2" are percent-encoded, so the id stays one segment under fils and
    // cannot climb to another note. The lookup goes by path, which is why it still finds this
    // request after the unknown note was asked for.
    EXPECT_EQ(derniere("/api/assistant/notes/n1/fils/..%2F..%2Fn2").methode, "PATCH");
}

TEST_F(Commentaires, lireSansMarquerLu) {
    // The thread is written straight into the store, because the test needs a message that is
    // already unread for the account.
    serveur.deposer("/commentaires/n1", R"({"fils":[{"id":"f1","bloc":"","resolu":false,"cree":"c",)"
                                        R"("messages":[{"id":"m1","texte":"Hé","nonLu":true}]}]})");
    struct Cas {
        bool marquer;
        const char* requete;
        qint64 nonLus;
    };
    // Sans marquer, rien ne change ; en marquant, la lecture suivante n'a plus rien de neuf.
    const Cas cas[] = {{false, "vu=0", 1}, {false, "vu=0", 1}, {true, "", 1}, {true, "", 0}};
    // The cases share one stored thread and must keep their order. Reading with vu=0 twice leaves
    // the count at 1. The first marking read still reports 1, as the view shows the state before
    // the marking, and the next one reports 0.
    for (const auto& c : cas) {
        const auto vue = attendre(api->commentairesNote(&proprietaire, QStringLiteral("n1"), c.marquer));
        EXPECT_EQ(derniere("/api/assistant/notes/n1/commentaires").requete, c.requete);
        EXPECT_EQ(vue.nonLus, c.nonLus) << c.marquer;
        // The thread has an empty block, so it is anchored to the whole note, and asking for the
        // threads of an empty block finds it.
        EXPECT_EQ(vue.fils.front().ancre, u"note");
        EXPECT_EQ(vue.filsDu(QString()).size(), 1);
    }
}

TEST_F(Commentaires, chercherQuiMentionner) {
    struct Cas {
        const char* q;
        const char* requete;
        qsizetype trouves;
    };
    // The search text is trimmed, and a text that is blank after that sends no parameter at all,
    // which returns both people. In the last case "&", "=" and "+" are encoded, so the server gets
    // one value, "a&q=b+c", which matches nobody.
    const Cas cas[] = {
        {"", "", 2},
        {"  \n", "", 2},
        {" ana ", "q=ana", 1},
        {"a&q=b+c", "q=a%26q%3Db%2Bc", 0},
    };
    for (const auto& c : cas) {
        const auto personnes =
            attendre(api->personnesMentionnables(&proprietaire, QStringLiteral("n1"), QString::fromUtf8(c.q)));
        EXPECT_EQ(derniere("/api/assistant/notes/n1/commentaires/mentionnables").requete, c.requete) << c.q;
        EXPECT_EQ(personnes.size(), c.trouves) << c.q;
    }
    // An answer without the list of people reads as an empty list and does not fail.
    serveur.scripter("GET", "/api/assistant/notes/n1/commentaires/mentionnables", ReponseScriptee{200, "{}"});
    EXPECT_TRUE(attendre(api->personnesMentionnables(&proprietaire, QStringLiteral("n1"), QString())).isEmpty());
}

TEST_F(Commentaires, lesEmailsDeLaNoteEtDuCompte) {
    // Ends on true, so the e-mails of the note are on again when the account setting is tested
    // below.
    for (const bool emails : {false, true}) {
        const auto vue = attendre(api->abonnementDeNote(&proprietaire, QStringLiteral("n1"), emails));
        const auto r = derniere("/api/assistant/notes/n1/commentaires/abonnement");
        EXPECT_EQ(r.methode, "PATCH");
        EXPECT_EQ(r.corps, emails ? R"({"emails":true})" : R"({"emails":false})");
        EXPECT_EQ(vue.emails, emails);
    }
    // The account setting is separate from that of the note and is on until it is changed.
    EXPECT_TRUE(attendre(api->preferencesDeNotes(&proprietaire)).emailsDeCommentaires);
    const auto prefs = attendre(api->reglerPreferencesDeNotes(&proprietaire, false));
    EXPECT_FALSE(prefs.emailsDeCommentaires);
    EXPECT_EQ(derniere("/api/assistant/notes/preferences").corps, R"({"emailsDeCommentaires":false})");
    // Read again from the server: this shows that the setting was stored and not merely echoed in
    // the answer to the change.
    EXPECT_FALSE(attendre(api->preferencesDeNotes(&proprietaire)).emailsDeCommentaires);
}

TEST_F(Commentaires, uneVueMalFormeeEchoueEntiere) {
    struct Cas {
        const char* nom;
        const char* corps;
        bool lisible;
    };
    // An empty object is a valid view, since its fields have defaults. One wrong type, even deep
    // in a message, makes the whole view unreadable: there is no partial result with the other
    // threads.
    const Cas cas[] = {
        {"vide", "{}", true},
        {"fil à résolu texte", R"({"fils":[{"id":"f","resolu":"oui"}]})", false},
        {"message à auteur liste", R"({"fils":[{"id":"f","messages":[{"id":"m","auteur":[]}]}]})", false},
        {"compteurs en liste", R"({"compteurs":[1]})", false},
        {"pas un objet", "[]", false},
    };
    for (const auto& c : cas) {
        serveur.scripter("GET", "/api/assistant/notes/n1/commentaires", ReponseScriptee{200, c.corps});
        // A plain try is used because the table mixes a readable answer with unreadable ones, so
        // an error is not expected each time.
        try {
            attendre(api->commentairesNote(&proprietaire, QStringLiteral("n1"), true));
            // Reached only when nothing was thrown, so an unreadable body that slips through fails
            // here.
            EXPECT_TRUE(c.lisible) << c.nom;
        } catch (const APIError& e) {
            EXPECT_FALSE(c.lisible) << c.nom;
            // The status is 200 in these cases, so the kind of the error is what tells a bad body
            // from a refusal.
            EXPECT_EQ(e.genre(), APIError::Genre::decoding) << c.nom;
        }
    }
}

TEST_F(Commentaires, uneAnnulationArriveTelleQuelle) {
    // The request is tied to the object given to the lambda and not to proprietaire, so the helper
    // decides which object owns the call.
    EXPECT_TRUE(annuleeEnVol("GET", "/api/assistant/notes/n1/commentaires",
                             [&](QObject* p) { return api->commentairesNote(p, QStringLiteral("n1"), true); }));
}
