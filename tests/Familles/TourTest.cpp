// Le tour de discussion : la question telle qu'elle part, la réponse en flux
// lue jusqu'au bout (ou coupée), la file, les refus et l'annulation.

#include "Core/API/Familles/Tour.h"
#include "Core/Annulation.h"
#include "Core/Session/OrganisationPerdue.h"
#include "Core/Session/SessionPerdue.h"
#include "tests/Familles/BancAssistant.h"

#include <QtCore/QRegularExpression>

#include <memory>

namespace {

using J = nlohmann::ordered_json;

// Sends questions to the chat endpoint of a test server and checks what leaves and how the reply
// is judged: a finished turn, a queued one, an `APIError` or a cancellation. `question` builds the
// smallest valid body, one user message with a new client identifier, and each test adds the
// fields it needs before `send`. Some replies come from the server's own stored conversations,
// others are imposed with `scripter` to reach statuses and headers directly. The last two tests
// need no server: they check how attachments and live transcripts are prepared before sending.
API::TurnBody question(const QString& texte) {
    API::TurnBody b;
    b.messages = {API::TurnMessage{QStringLiteral("user"), {API::TurnPart::texte(texte)}}};
    b.clientMessageId = API::TurnBody::nouvelIdentifiant();
    return b;
}

class Tour : public BancAssistant {};

}  // namespace

TEST_F(Tour, unePremiereQuestionCreeLaConversationEtRendSonIdentifiantUneFoisLeFluxFini) {
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Compte rendu","text":"","version":1})");
    auto b = question(QStringLiteral("Résume la note"));
    b.model = QStringLiteral("m-1");
    b.projectId = QStringLiteral("p1");
    b.ancre = API::RefAncre{QStringLiteral("note"), QStringLiteral("n1")};
    b.kbSlugs = {QStringLiteral("rh")};
    const auto issue = attendre(api->send(&proprietaire, b));

    ASSERT_EQ(issue.genre, API::TurnOutcome::Genre::finished);
    ASSERT_FALSE(issue.conversationId.isEmpty());
    const auto c = magasin("/conversations/" + issue.conversationId.toStdString());
    EXPECT_EQ(c["projectId"], "p1");
    // The label was not sent: the anchor leaves with only its type and identifier, as checked
    // further down, and the server takes the label from the title of the note planted above.
    EXPECT_EQ(c["ancre"]["libelle"], "Compte rendu");
    // The assistant's message and the "completed" state are already stored when `send` returns,
    // which shows that it waited for the end of the stream and not just for the headers.
    ASSERT_EQ(c["messages"].size(), 2u);
    EXPECT_EQ(c["messages"][0]["content"], "Résume la note");
    EXPECT_EQ(c["messages"][1]["role"], "assistant");
    EXPECT_EQ(c["runStatus"]["state"], "completed");

    const auto r = derniere("/api/assistant/chat");
    EXPECT_EQ(r.methode, "POST");
    EXPECT_EQ(r.entete("Content-Type"), "application/json");
    EXPECT_EQ(r.entete("X-Quorel-Acces"), "1");
    const J corps = corpsDe(r);
    std::vector<std::string> cles;
    for (auto it = corps.begin(); it != corps.end(); ++it)
        cles.push_back(it.key());
    // Compares the keys in the order they were written. The lists of slugs are sent even when
    // empty, whereas `conversationId`, unset for a first question, is left out.
    EXPECT_EQ(cles, (std::vector<std::string>{"messages", "model", "kbSlugs", "connectionSlugs", "mailboxSlugs",
                                              "projectId", "clientMessageId", "ancre"}));
    EXPECT_EQ(corps["messages"], J::parse(R"([{"role":"user","content":[{"type":"text","text":"Résume la note"}]}])"));
    EXPECT_EQ(corps["connectionSlugs"], J::array());
    EXPECT_EQ(corps["ancre"], J::parse(R"({"type":"note","id":"n1"})"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(QString::fromStdString(corps["clientMessageId"]))
                    .hasMatch());
}

TEST_F(Tour, uneSuiteNePortePasDAncreNiDeProjetEtJamaisEnregistrementIciAFaux) {
    deposerConversation("c1");
    struct Cas {
        std::optional<bool> ici;
        QString transcription;
        // A null J stands for a key missing from the body: it is also the default given to
        // `corps.value` below.
        J attenduIci;
        J attenduTranscription;
    };
    // The transcript leaves only with a true `enregistrementIci`: the first two cases lose
    // "bonjour" although it is not blank. With the flag set, a blank transcript is dropped, and a
    // real one keeps its trailing space.
    const Cas cas[] = {
        {false, QStringLiteral("bonjour"), J(), J()},
        {std::nullopt, QStringLiteral("bonjour"), J(), J()},
        {true, QStringLiteral("  \n"), true, J()},
        {true, QStringLiteral("[00:01] A : bonjour "), true, "[00:01] A : bonjour "},
    };
    for (const auto& c : cas) {
        auto b = question(QStringLiteral("Et ensuite ?"));
        b.conversationId = QStringLiteral("c1");
        // Project and anchor are set on purpose although the conversation exists: the body must
        // leave them out by itself, so callers need not clear them.
        b.projectId = QStringLiteral("p1");
        b.ancre = API::RefAncre{QStringLiteral("note"), QStringLiteral("n1")};
        b.enregistrementIci = c.ici;
        b.transcriptionEnDirect = API::TurnBody::transcriptionAEnvoyer(c.transcription);
        const auto issue = attendre(api->send(&proprietaire, b));
        EXPECT_EQ(issue, API::TurnOutcome::fini(QStringLiteral("c1")));
        const J corps = corpsDe(derniere("/api/assistant/chat"));
        EXPECT_EQ(corps["conversationId"], "c1");
        EXPECT_FALSE(corps.contains("projectId"));
        EXPECT_FALSE(corps.contains("ancre"));
        EXPECT_EQ(corps.value("enregistrementIci", J()), c.attenduIci);
        EXPECT_EQ(corps.value("transcriptionEnDirect", J()), c.attenduTranscription);
    }
}

TEST_F(Tour, lIdentifiantVientDeLEnTeteSinonDuTourSinonIlEstVide) {
    struct Cas {
        std::vector<std::pair<std::string, std::string>> entetes;
        std::optional<QString> conversationDuTour;
        QString attendu;
    };
    // In the first case both sources are present and disagree, and the header's c1 wins over the
    // turn's c9. The second checks that the header name is matched whatever its case. With neither
    // source, the turn still finishes, with an empty identifier.
    const Cas cas[] = {
        {{{"x-conversation-id", "c1"}}, QStringLiteral("c9"), QStringLiteral("c1")},
        {{{"X-CONVERSATION-ID", "c1"}}, std::nullopt, QStringLiteral("c1")},
        {{}, QStringLiteral("c9"), QStringLiteral("c9")},
        {{}, std::nullopt, QString()},
    };
    for (const auto& c : cas) {
        auto entetes = c.entetes;
        // Added to every case so that each reply is a stream with the same body; only the
        // identifier header and the turn's own conversation vary.
        entetes.emplace_back("Content-Type", "text/event-stream");
        serveur.scripter("POST", "/api/assistant/chat", {200, "data: {\"type\":\"texte\"}\n\ndata: fin\n\n", entetes});
        auto b = question(QStringLiteral("Bonjour"));
        b.conversationId = c.conversationDuTour;
        EXPECT_EQ(attendre(api->send(&proprietaire, b)), API::TurnOutcome::fini(c.attendu));
    }
}

TEST_F(Tour, lesAutresStatutsSeJugentCommeLeCadre) {
    struct Cas {
        int statut;
        std::string corps;
        std::optional<API::TurnOutcome> issue;
        std::optional<APIError::Genre> erreur;
        QString texte;
    };
    // Exactly one of `issue` and `erreur` is filled per case. A 202 queues the turn only if it
    // carries both identifiers, and the same complete body under 201 is a decoding error, so the
    // status counts as much as the content. For an http error the server's message is used when
    // readable, otherwise "Erreur" and the status, as with the two invalid UTF-8 bytes.
    const Cas cas[] = {
        {202, R"({"conversationId":"c1","jobId":"j1"})", API::TurnOutcome::enFile("c1", "j1"), {}, {}},
        {202, R"({"conversationId":"c1"})", {}, APIError::Genre::decoding, QStringLiteral("Réponse illisible.")},
        {204, "", {}, APIError::Genre::decoding, QStringLiteral("Réponse illisible.")},
        {201, R"({"conversationId":"c1","jobId":"j1"})", {}, APIError::Genre::decoding, {}},
        {500, "\xff\xfe", {}, APIError::Genre::http, QStringLiteral("Erreur 500")},
        {429, R"({"message":"Trop de questions."})", {}, APIError::Genre::http, QStringLiteral("Trop de questions.")},
    };
    for (const auto& c : cas) {
        serveur.scripter("POST", "/api/assistant/chat", {c.statut, c.corps});
        if (c.issue) {
            EXPECT_EQ(attendre(api->send(&proprietaire, question(QStringLiteral("q")))), *c.issue);
            // A case with an expected outcome has no `erreur`, so it must not reach the
            // dereference below.
            continue;
        }
        const APIError e = erreurDe([&] { attendre(api->send(&proprietaire, question(QStringLiteral("q")))); });
        EXPECT_EQ(e.genre(), *c.erreur) << c.statut;
        if (c.erreur == APIError::Genre::http) {
            EXPECT_EQ(e.statut(), c.statut);
            EXPECT_EQ(e.errorDescription(), c.texte);
        }
    }
    // Un refus au-delà du plafond des réponses : interrompu dès qu'il le passe,
    // jugé sur son seul statut.
    ReponseScriptee enorme{500, R"({"message":"Trop long.","x":")"};
    // Up to 1 GiB of body, sent without announcing its length: the client cannot refuse it from
    // the headers and has to count what arrives.
    enorme.corpsEnFlux = 1ULL << 30;
    enorme.longueurAnnoncee = false;
    serveur.scripter("POST", "/api/assistant/chat", enorme);
    const APIError e = erreurDe([&] { attendre(api->send(&proprietaire, question(QStringLiteral("q")))); });
    // The body opens with a readable "Trop long.", yet the message is the generic one: once past
    // the limit, the content is no longer used.
    EXPECT_EQ(e.errorDescription(), QStringLiteral("Erreur 500"));
    // Waits until the server has seen the connection dropped; before that, the number of bytes
    // sent could still grow and the bound below would mean little.
    ASSERT_TRUE(serveur.attendreAbandon("/api/assistant/chat", std::chrono::seconds(10)));
    // Les tampons de la boucle locale et de Qt absorbent encore, après le dépassement, de quoi
    // le fil principal met à le juger : sous charge, plus de 16 Mio.
    EXPECT_LT(derniere("/api/assistant/chat").octetsEnvoyes, std::uint64_t(API::Plafond::json) + (32ULL << 20));
}

TEST_F(Tour, uneOrganisationPerdueEstSignaleeAvantLErreur) {
    // The counter has to be in place before the send, since the notification goes out during it.
    // It must read exactly 1 afterwards.
    int* vues = compter(OrganisationPerdue::notification);
    serveur.scripter("POST", "/api/assistant/chat", {409, R"({"code":"organisation_changee","message":"Changée."})"});
    const APIError e = erreurDe([&] { attendre(api->send(&proprietaire, question(QStringLiteral("q")))); });
    EXPECT_EQ(e.statut(), 409);
    EXPECT_EQ(e.corps(), QStringLiteral(R"({"code":"organisation_changee","message":"Changée."})"));
    EXPECT_EQ(*vues, 1);
}

TEST_F(Tour, unTourSansSessionEstUnRefusEtLeveLaSessionPerdue) {
    // Signing out first is what makes the turn leave without a session. The 401 then has two
    // effects, the error thrown to the caller and the raised `SessionPerdue` flag.
    attendre(api->signOut(&proprietaire));
    const APIError e = erreurDe([&] { attendre(api->send(&proprietaire, question(QStringLiteral("q")))); });
    EXPECT_EQ(e.statut(), 401);
    EXPECT_TRUE(SessionPerdue::estLeve());
}

TEST_F(Tour, uneQuestionPendantUneReponseEnCoursEstMiseEnFile) {
    // The "running" state is what sends the question to the queue; in the earlier test on
    // follow-up questions, a conversation planted without it finishes the turn.
    deposerConversation("c1", {{"runStatus", {{"state", "running"}}}});
    auto b = question(QStringLiteral("Et le budget ?"));
    b.conversationId = QStringLiteral("c1");
    const auto issue = attendre(api->send(&proprietaire, b));
    EXPECT_EQ(issue.genre, API::TurnOutcome::Genre::queued);
    EXPECT_EQ(issue.conversationId, QStringLiteral("c1"));
    EXPECT_FALSE(issue.job.isEmpty());
    const auto file = magasin("/conversations/c1/enAttente");
    ASSERT_EQ(file.size(), 1u);
    // The queued entry is labelled with the text of the question.
    EXPECT_EQ(file[0]["libelle"], "Et le budget ?");
}

TEST_F(Tour, unFluxCoupeEnRouteFinitLeTour) {
    deposerConversation("c1");
    serveur.deposer("/tour", R"({"coupure":true})");
    auto b = question(QStringLiteral("Longue réponse"));
    b.conversationId = QStringLiteral("c1");
    // A cut stream is no error for the caller: the turn ends like a complete one, with the same
    // conversation identifier.
    EXPECT_EQ(attendre(api->send(&proprietaire, b)), API::TurnOutcome::fini(QStringLiteral("c1")));
}

TEST_F(Tour, lAnnulationPendantLeFluxArriveCommeTelle) {
    deposerConversation("c1");
    // The 20-second pause keeps the reply open long enough for the owner to be destroyed in the
    // middle of it.
    serveur.deposer("/tour", R"({"pauseMs":20000})");
    // Held by pointer so that it can be destroyed while the request runs: losing its owner is what
    // cancels the turn.
    auto proprio = std::make_unique<QObject>();
    auto b = question(QStringLiteral("Longue réponse"));
    b.conversationId = QStringLiteral("c1");
    auto tache = api->send(proprio.get(), b);
    // La réponse a commencé : la conversation tourne côté service.
    ASSERT_TRUE(tournerJusqua([&] { return magasin("/conversations/c1/runStatus/state") == "running"; }));
    // The predicate never holds, so this runs the event loop for the whole delay, giving the
    // client time to enter the reading of the stream before the cancellation.
    tournerJusqua([] { return false; }, 100);
    proprio.reset();
    try {
        attendre(std::move(tache));
        ADD_FAILURE() << "le tour devait être annulé";
    } catch (const std::exception& e) {
        // Caught as a plain `std::exception`, then recognised by `Annulation::est`, so a
        // cancellation that came back as an ordinary network error would fail here.
        EXPECT_TRUE(Annulation::est(e)) << e.what();
    }
}

TEST(PiecesDuTour, imagesEtFichiersDevenusDesParties) {
    // The length is given explicitly: 0x89, three letters, CR and LF make 6 bytes, which encode to
    // 8 base64 characters without padding.
    const QByteArray png("\x89PNG\r\n", 6);
    const auto image = API::TurnPart::piece(QStringLiteral("capture.png"), QStringLiteral("image/png"), png);
    // An image part carries only its data URL; the file name is dropped, unlike the PDF below,
    // which keeps it.
    EXPECT_EQ(Json::valeur(image),
              nlohmann::ordered_json::parse(R"({"type":"image","dataUrl":"data:image/png;base64,iVBORw0K"})"));
    const auto pdf = API::TurnPart::piece(QStringLiteral("devis.pdf"), QStringLiteral("application/pdf"), "%PDF");
    EXPECT_EQ(Json::valeur(pdf),
              nlohmann::ordered_json::parse(
                  R"({"type":"file","filename":"devis.pdf","dataUrl":"data:application/pdf;base64,JVBERg=="})"));
}

TEST(PiecesDuTour, laTranscriptionEnDirectGardeSesDernieresUnites) {
    // 200 001 unités : la coupe tombe entre les deux moitiés de l'émoji de tête.
    const QString longue = QStringLiteral("😀") + QString(199996, u'a') + QStringLiteral("fin");
    const auto envoyee = API::TurnBody::transcriptionAEnvoyer(longue);
    ASSERT_TRUE(envoyee);
    EXPECT_EQ(envoyee->size(), 200000 - 1);
    EXPECT_TRUE(envoyee->endsWith(QStringLiteral("fin")));
    EXPECT_FALSE(envoyee->front().isLowSurrogate());
    // Exactly at the limit, nothing is cut.
    const QString juste = QString(200000, u'b');
    EXPECT_EQ(API::TurnBody::transcriptionAEnvoyer(juste), juste);
    EXPECT_EQ(API::TurnBody::transcriptionAEnvoyer(QStringLiteral(" \t\n")), std::nullopt);
}
