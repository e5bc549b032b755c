// Le fil d'une conversation contre la doublure, en vrai HTTP, sur l'horloge
// virtuelle : la route 202 suivie par le sondage, la route 200, un envoi qui
// n'est pas parti, le tour en JSON, la file et l'arrêt face à un
// rechargement, une coupe refusée, une page ancienne face à un rechargement,
// la conversation à rouvrir, les cartes, les catégories et les réglages d'une note.

#include "Core/Apparence/Toasts.h"
#include "Core/FilDeDiscussion/AjoutALaNote.h"
#include "Core/FilDeDiscussion/CopieDuFil.h"
#include "Core/FilDeDiscussion/DecisionsDuFil.h"
#include "Core/Defauts.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "Core/Notifications.h"
#include "Core/Issue.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "tests/Session/BancSession.h"

#include <chrono>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

namespace {

// The actions path serves several methods in these tests: GET reads the actions, POST decides one
// and PUT changes the automatic categories. Counting or scripting on it therefore needs the method
// as well.
const std::string cheminTour = "/api/assistant/chat";
const std::string cheminActions = "/api/assistant/pending-actions";

// Matched in full by lectures(), so the sub-routes such as /cancel, /read or /truncate are not
// counted as readings of the conversation. The request for an older page has this same path and
// does count.
std::string cheminDe(const std::string& id) {
    return "/api/assistant/conversations/" + id;
}

// The position is the message's rank in the conversation, counted from 0. Rewinding sends it as
// the cutting point, and the polling tests use it as an index into the served list, so it has to
// match the place in the array.
J message(const std::string& id, const std::string& role, int position, const std::string& contenu = "texte") {
    return {{"id", id}, {"role", role}, {"content", contenu}, {"files", J::array()}, {"position", position}};
}

// The bytes are given raw; encoding happens when the turn is built. "PNG" leaves as UE5H and
// "%PDF" as JVBERg== in the data URLs expected further down.
PieceJointe piece(const QString& nom, const QString& type, const QByteArray& octets) {
    PieceJointe p;
    p.nom = nom;
    p.type = type;
    p.donnees = octets;
    return p;
}

// A missing detail gives an empty list, so a comparison fails cleanly instead of dereferencing
// nothing.
QStringList ids(const std::optional<ConversationDetail>& d) {
    QStringList l;
    if (d)
        for (const auto& m : d->messages)
            l << m.id;
    return l;
}

}  // namespace

// Runs a conversation thread against the server double on a virtual clock. Tests store a
// conversation on the server, open a thread on it, send or change something, then wait on
// conditions and count requests. Time moves through unTour for the polling, while scripted delays
// and laisserTourner use real milliseconds. Toasts and the recorder hooks are shared beyond one
// thread, so they are reset around the tests.
class FilDeDiscussionTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        // The recorder is plugged in through a static function, so hooks left by another test
        // would add recording fields to the turns sent here. TearDown unplugs it again, because
        // the hooks may hold lambdas from the test body.
        FilDeDiscussion::brancherLEnregistreur({});
    }
    void TearDown() override {
        FilDeDiscussion::brancherLEnregistreur({});
        BancSession::TearDown();
    }

    // Une conversation de Zoé : `n` messages alternés (question, réponse), positions 0…n-1.
    void deposer(const std::string& id, int n, J extra = J::object()) {
        // Storing again under the same id replaces the whole conversation. Tests use this to
        // change what the server holds behind an open thread, for example by going from 45
        // messages to 48.
        J c = {{"id", id},
               {"proprietaire", idCompte},
               {"title", "Déménagement"},
               {"updatedAt", "2026-01-01T10:00:00Z"},
               {"origin", "assistant"},
               {"messages", J::array()},
               {"enAttente", J::array()}};
        // Even ranks are questions and odd ranks answers: with n = 4, m1 and m3 are answers. An
        // odd n ends on a question.
        for (int i = 0; i < n; ++i)
            c["messages"].push_back(
                message("m" + std::to_string(i), i % 2 == 0 ? "user" : "assistant", i, "message " + std::to_string(i)));
        // Extra keys replace the default ones and are not merged into them. Passing "messages"
        // with n = 0 therefore supplies the whole list by hand.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            c[it.key()] = it.value();
        serveur.deposer("/conversations/" + id, c.dump());
    }
    // Sets how the server double plays the coming turns: the mode, the pieces of text and the
    // piece at which an action appears.
    void regler(const J& tour) { serveur.deposer("/tour", tour.dump()); }
    // Counts what the server has received so far, whether or not the reply has been handled by the
    // thread. Tests compare two values instead of expecting a total, unless the requests were
    // cleared first.
    int lectures(const std::string& id) const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            n += r.methode == "GET" && r.chemin == cheminDe(id);
        return n;
    }
    int lecturesDesActions() const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            n += r.methode == "GET" && r.chemin == cheminActions;
        return n;
    }
    // Waits for the sending to end, not for the answer. With the route that replies 202, the
    // thread is no longer sending at this point but the answer is still running and being polled.
    bool fini(FilDeDiscussion& fil) {
        return Tests::attendreQue([&] { return !fil.envoi(); });
    }
    // Un tour de sondage : 2 s d'horloge, puis la relecture qu'il lance.
    bool unTour(const std::string& id) {
        // The count is taken before the clock moves, so the wait recognises the new reading. The
        // server counts a request on arrival, before the thread has its reply; the extra 150 ms
        // let that reply be applied. If no reading comes, the && skips the pause and the result is
        // false.
        const int avant = lectures(id);
        horloge.avancer(FilDeDiscussion::intervalleDeSondage);
        return Tests::attendreQue([&] { return lectures(id) > avant; }) && (laisserTourner(150), true);
    }
    J dernierTour() { return corpsDe(derniere(cheminTour, "POST")); }
    // Copies the text out, so the result stays valid after the toast changes or closes.
    std::optional<QString> toast() const {
        const auto& c = Toasts::partage().courant();
        return c ? std::optional(c->texte) : std::nullopt;
    }
};

TEST_F(FilDeDiscussionTest, laRouteDe202SuitLaReponseJusquASaFin) {
    connecter();
    deposer("c1", 2);
    // In "file" mode the turn goes on after the request has been answered, and an action shows up
    // at the second piece of text.
    regler({{"scripte", true}, {"mode", "file"}, {"actionAuMorceau", 2}});
    // Given an id, the thread reports that it is opening before any request has left, which lets a
    // screen show its loading state from the start.
    FilDeDiscussion fil(u"c1"_qs);
    EXPECT_TRUE(fil.ouverture());
    EXPECT_TRUE(fil.premierChargement());
    attendre(fil.ouvrirLeFil(session.get()));
    ASSERT_EQ(ids(fil.detail()), (QStringList{u"m0"_qs, u"m1"_qs}));
    EXPECT_FALSE(fil.sondageEnCours());

    // The outer blanks are removed for the question shown: "  Et ensuite ?\n" becomes "Et ensuite
    // ?".
    ASSERT_TRUE(fil.envoyer(u"  Et ensuite ?\n"_qs, {}, std::nullopt, std::nullopt, std::nullopt, {}, {}));
    // La question se montre tout de suite, et un second envoi est refusé.
    ASSERT_TRUE(fil.provisoire());
    EXPECT_EQ(fil.provisoire()->texte, u"Et ensuite ?"_qs);
    EXPECT_FALSE(fil.envoyer(u"Encore"_qs, {}, std::nullopt, std::nullopt, std::nullopt, {}, {}));
    ASSERT_TRUE(fini(fil));
    EXPECT_FALSE(fil.provisoire());
    // The sending is over while the run is still active: from here polling brings the rest, and
    // the provisional question has given way to the one read from the server.
    ASSERT_TRUE(fil.detail() && estEnCours(fil.detail()->runStatus));
    EXPECT_TRUE(fil.sondageEnCours());

    // Chaque tour de 2 s relit la conversation ; le texte grandit ; l'action
    // apparue au deuxième morceau (nouveau travail) fait relire les actions.
    QList<qsizetype> tailles;
    QList<int> relecturesDActions;
    // (Le rechargement qui suit l'envoi a lu le premier morceau.)
    for (int i = 0; i < 4; ++i) {
        // The count is taken afresh on each pass, so the list holds the readings caused by each
        // tick and not a running total.
        const int actions = lecturesDesActions();
        ASSERT_TRUE(unTour("c1")) << i;
        ASSERT_TRUE(estEnCours(fil.detail()->runStatus)) << i;
        tailles << fil.detail()->runStatus->text.value_or(QString()).size();
        relecturesDActions << lecturesDesActions() - actions;
    }
    // Strict growth shows that each tick brought a further piece of text, not the same page again.
    for (int i = 1; i < tailles.size(); ++i)
        EXPECT_GT(tailles[i], tailles[i - 1]) << i;
    // The first tick reads the second piece, where the action appears, hence one reading of the
    // actions. The three ticks that follow bring text alone and leave the actions untouched.
    EXPECT_EQ(relecturesDActions, (QList<int>{1, 0, 0, 0}));
    EXPECT_EQ(fil.actions().actions.size(), 1);

    // La fin : marque de lecture, liste relue, actions relues une fois, plus de sondage.
    ConversationSummary resume;
    // The session is given this conversation as unread, so that the end of the answer has
    // something to mark as read.
    resume.id = u"c1"_qs;
    resume.updatedAt = u"2026-01-01T10:00:00Z"_qs;
    resume.unreadAt = u"2026-01-01T10:00:00Z"_qs;
    session->definirConversations({resume});
    // Both counts are taken just before the tick that brings the end, so that what follows is
    // measured from there.
    const int listes = nombre("/api/assistant/conversations");
    const int actions = lecturesDesActions();
    ASSERT_TRUE(unTour("c1"));
    ASSERT_TRUE(Tests::attendreQue([&] { return !fil.sondageEnCours(); }));
    EXPECT_EQ(fil.detail()->runStatus->state, u"completed"_qs);
    const Message& reponse = fil.detail()->messages.last();
    EXPECT_EQ(reponse.role, u"assistant"_qs);
    EXPECT_TRUE(reponse.content.contains(u"```a-copier Courriel"_qs));
    EXPECT_TRUE(reponse.footprint && reponse.sources && reponse.avisDeLimite && !reponse.files.isEmpty());
    EXPECT_TRUE(attendreRequetes("/api/assistant/conversations/c1/read", 1));
    EXPECT_TRUE(Tests::attendreQue([&] { return nombre("/api/assistant/conversations") > listes; }));
    EXPECT_EQ(lecturesDesActions() - actions, 1);
    // Advancing by 10 s would cover five polling intervals. An unchanged count shows that the
    // polling has really stopped, not just that its flag is down.
    const int apres = lectures("c1");
    horloge.avancer(10000);
    laisserTourner(200);
    EXPECT_EQ(lectures("c1"), apres);
}

TEST_F(FilDeDiscussionTest, laRouteDe200RelitUneFoisSansSonder) {
    // With the header, the thread learns the id of the conversation created for it. Without the
    // header, the scripted stream carries no id and the thread stays on the conversation it
    // already had.
    struct Cas {
        const char* nom;
        bool entete;
    };
    for (const Cas& cas : {Cas{"avec l'en-tête, un fil neuf", true}, Cas{"sans l'en-tête, une conversation", false}}) {
        SCOPED_TRACE(cas.nom);
        serveur.oublierScripts();
        // The fixture is shared by both passes, so the connection is made on the first one alone.
        if (session->etat() != Session::Etat::pret())
            connecter();
        deposer("c1", 2);
        regler({{"scripte", true}});
        FilDeDiscussion fil(cas.entete ? std::nullopt : std::optional(u"c1"_qs));
        attendre(fil.ouvrirLeFil(session.get()));
        if (!cas.entete) {
            ReponseScriptee r;
            // A complete event stream with a single closing event. Its content is not needed,
            // since the thread reads the conversation again afterwards.
            r.corps = "data: {\"type\":\"fin\"}\n\n";
            r.entetes = {{"Content-Type", "text/event-stream"}};
            serveur.scripter("POST", cheminTour, r);
        }
        ASSERT_TRUE(fil.envoyer(u"Bonjour"_qs, {}, std::nullopt, std::nullopt, std::nullopt, {}, {}));
        ASSERT_TRUE(fini(fil));
        ASSERT_TRUE(fil.conversationId());
        if (!cas.entete) {
            EXPECT_EQ(*fil.conversationId(), u"c1"_qs);
        }
        const std::string id = fil.conversationId()->toStdString();
        // A new thread has nothing to read when it opens, so the reading after the turn is its
        // first. An existing one is read at opening and again after the turn, which makes two.
        EXPECT_EQ(lectures(id), cas.entete ? 1 : 2);
        EXPECT_FALSE(fil.provisoire());
        EXPECT_FALSE(fil.sondageEnCours());
        // The entry for a thread being created has to be gone once the turn is over, otherwise the
        // session would go on announcing a conversation that now exists.
        EXPECT_FALSE(session->filEnCreation());
        if (cas.entete) {
            ASSERT_EQ(fil.detail()->messages.size(), 2);
            EXPECT_TRUE(fil.detail()->messages.last().content.contains(u"Bon courage"_qs));
        }
    }
}

// Une recette lancée sans texte : la question relue garde sa recette (libellé
// et consigne servis), et la conversation neuve en prend le nom.
TEST_F(FilDeDiscussionTest, laRecetteLanceeSansTexteResteSurLaQuestionRelue) {
    connecter();
    FilDeDiscussion fil(std::nullopt);
    attendre(fil.ouvrirLeFil(session.get()));
    // A recipe is enough to send: with empty text and no attachment, envoyer would otherwise have
    // nothing to carry.
    ASSERT_TRUE(fil.envoyer(QString(), {}, RecetteLancee{u"r_compte_rendu"_qs, u"Compte rendu"_qs}, std::nullopt,
                            std::nullopt, {}, {}));
    ASSERT_TRUE(fini(fil));
    ASSERT_TRUE(fil.detail());
    ASSERT_FALSE(fil.detail()->messages.isEmpty());
    const Message& question = fil.detail()->messages.first();
    EXPECT_TRUE(question.estDeLUtilisateur());
    ASSERT_TRUE(question.recette);
    // The turn sends the recipe's id; the label and the body checked here are read from the
    // question as the server returned it.
    EXPECT_EQ(question.recette->id, u"r_compte_rendu"_qs);
    EXPECT_EQ(question.recette->libelle, u"Compte rendu"_qs);
    EXPECT_EQ(question.recette->corps(), CorpsDeRecette::consigne);
    EXPECT_EQ(fil.detail()->title, std::optional(u"Compte rendu"_qs));
}

TEST_F(FilDeDiscussionTest, unTourQuiNEstPasPartiRendLaQuestion) {
    // The two failures stop at different stages. When the note can't be saved first, no turn is
    // sent at all. When the server refuses the turn, the request has left. In both, the text and
    // the attachments go back to the caller. The provisional question stays in the new thread,
    // which has no stored messages to show instead.
    struct Cas {
        const char* nom;
        bool existante;
        bool purgeEchoue;
        std::optional<QString> erreur;
        bool provisoireReste;
    };
    const QString refus = u"Le service est indisponible."_qs;
    const Cas cas[] = {
        {"note non enregistrée", true, true, FilDeDiscussion::noteNonEnregistree, false},
        {"envoi refusé dans une conversation", true, false, refus, false},
        {"envoi refusé dans un fil neuf", false, false, refus, true},
    };
    connecter();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // In the case where saving fails, the scripted refusal is never used. Without this it
        // would stay in place for the next case.
        serveur.oublierScripts();
        serveur.oublierRequetes();
        deposer("c1", 2);
        FilDeDiscussion fil(c.existante ? std::optional(u"c1"_qs) : std::nullopt);
        attendre(fil.ouvrirLeFil(session.get()));
        ReponseScriptee r;
        r.statut = 503;
        r.corps = J({{"error", refus.toStdString()}}).dump();
        serveur.scripter("POST", cheminTour, r);
        QString rendu;
        QList<PieceJointe> pieces;
        const QList<PieceJointe> jointes = {piece(u"plan.pdf"_qs, u"application/pdf"_qs, "%PDF")};
        // The coroutine reads its capture and returns without suspending, so it doesn't depend on
        // how long the lambda object lives.
        auto purger = [echoue = c.purgeEchoue]() -> QCoro::Task<bool> { co_return !echoue; };
        // The last argument takes back what could not be sent. It writes into locals by reference,
        // which is sound because fini() below waits for the sending to end within the same pass.
        ASSERT_TRUE(fil.envoyer(u"Une question "_qs, jointes, std::nullopt, std::nullopt, std::nullopt, purger,
                                [&](const QString& t, const QList<PieceJointe>& p) {
                                    rendu = t;
                                    pieces = p;
                                }));
        ASSERT_TRUE(fini(fil));
        // The text comes back exactly as typed, trailing space included, unlike the trimmed text
        // shown in the provisional question.
        EXPECT_EQ(rendu, u"Une question "_qs);
        ASSERT_EQ(pieces.size(), 1);
        EXPECT_EQ(pieces[0].nom, u"plan.pdf"_qs);
        EXPECT_EQ(fil.erreur(), c.erreur);
        EXPECT_EQ(fil.provisoire().has_value(), c.provisoireReste);
        EXPECT_FALSE(session->filEnCreation());
        // Zero requests in the first case: saving the note comes before the turn, and its failure
        // prevents the sending.
        EXPECT_EQ(nombre(cheminTour), c.purgeEchoue ? 0 : 1);
    }
}

TEST_F(FilDeDiscussionTest, leTourEnJson) {
    // One unit more than the length kept by the transcription check further down.
    const QString long200001 = QString(200001, u'a');
    // Each case gives a thread, what is sent and the keys to look for in the body. A null in
    // attendu means that the key must be missing altogether, not present with a null value. Keys
    // that a case doesn't list are not looked at.
    struct Cas {
        const char* nom;
        bool existante;
        QString texte;
        QList<PieceJointe> pieces;
        std::optional<RecetteLancee> recette;
        std::optional<QString> direct;  // la note enregistre, avec cette transcription
        J attendu;                      // clés vérifiées ; null : absente
        std::optional<QString> titreProvisoire;
    };
    const QByteArray png = "PNG";
    const Cas cas[] = {
        {"fil neuf d'une note, dans un projet",
         false,
         u"Bonjour"_qs,
         {},
         std::nullopt,
         std::nullopt,
         {{"conversationId", nullptr},
          {"projectId", "p1"},
          {"ancre", {{"type", "note"}, {"id", "n1"}}},
          {"niveau", nullptr},
          {"compteServices", nullptr},
          {"recette", nullptr},
          {"enregistrementIci", nullptr},
          {"content", J::array({{{"type", "text"}, {"text", "Bonjour"}}})}},
         u"Bonjour"_qs},
        {"conversation qui continue : ni projet ni ancre",
         true,
         u"Et après ?"_qs,
         {},
         std::nullopt,
         std::nullopt,
         {{"conversationId", "c1"}, {"projectId", nullptr}, {"ancre", nullptr}},
         std::nullopt},
        {"recette seule",
         false,
         u"  "_qs,
         {},
         RecetteLancee{u"r1"_qs, u"Compte rendu"_qs},
         std::nullopt,
         {{"recette", {{"id", "r1"}}}, {"content", J::array()}},
         u"Compte rendu"_qs},
        {"deux images et un PDF",
         true,
         u"Regarde"_qs,
         {piece(u"a.png"_qs, u"image/png"_qs, png), piece(u"b.pdf"_qs, u"application/pdf"_qs, "%PDF"),
          piece(u"c.png"_qs, u"image/png"_qs, png)},
         std::nullopt,
         std::nullopt,
         {{"content",
           J::array({{{"type", "text"}, {"text", "Regarde"}},
                     {{"type", "image"}, {"dataUrl", "data:image/png;base64,UE5H"}},
                     {{"type", "file"}, {"filename", "b.pdf"}, {"dataUrl", "data:application/pdf;base64,JVBERg=="}},
                     {{"type", "image"}, {"dataUrl", "data:image/png;base64,UE5H"}}})}},
         std::nullopt},
        {"note enregistrée, 200 001 unités", true, u"Résume"_qs, {}, std::nullopt, long200001,
         {{"enregistrementIci", true}}, std::nullopt},
        {"note enregistrée, transcription blanche", true, u"Résume"_qs, {}, std::nullopt, u" \n "_qs,
         {{"enregistrementIci", true}, {"transcriptionEnDirect", nullptr}}, std::nullopt},
    };
    connecter();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The stored conversation has its own anchor, which the case that continues it must not
        // send again.
        deposer("c1", 2, {{"ancre", {{"type", "note"}, {"id", "n1"}, {"accessible", true}}}});
        // The first hook names the note being recorded, and the second gives the live
        // transcription for a note. The transcription is copied into the lambda, so the hook
        // doesn't depend on the table. Without a transcription the hooks are removed, because
        // those of an earlier case would still answer.
        if (c.direct)
            FilDeDiscussion::brancherLEnregistreur(
                {[] { return std::optional(u"n1"_qs); },
                 [t = *c.direct](const QString& n) { return n == u"n1" ? std::optional(t) : std::nullopt; }});
        else
            FilDeDiscussion::brancherLEnregistreur({});
        // The note and the project are passed in all cases, even with an existing conversation.
        // Their absence from the body when c1 continues is therefore the thread's choice, not a
        // lack of data.
        FilDeDiscussion fil(c.existante ? std::optional(u"c1"_qs) : std::nullopt, AncreDeDiscussion{u"n1"_qs},
                            u"p1"_qs);
        attendre(fil.ouvrirLeFil(session.get()));
        std::optional<QString> titre;
        // The title has to be caught when the signal fires, since the session clears the entry
        // once the turn is over. The check inside keeps that clearing from erasing the title
        // already noted. For an existing conversation nothing is being created and the title stays
        // empty.
        auto lien = QObject::connect(session.get(), &Session::filEnCreationChange, &proprietaire, [&] {
            if (session->filEnCreation())
                titre = session->filEnCreation()->titre;
        });
        ASSERT_TRUE(fil.envoyer(c.texte, c.pieces, c.recette, std::nullopt, std::nullopt, {}, {}));
        ASSERT_TRUE(fini(fil));
        // The lambda writes to a variable of this pass, while its context object outlives the
        // pass. Left connected, it would write to a dead variable during the next case.
        QObject::disconnect(lien);
        const J corps = dernierTour();
        // "content" is looked up inside the first message; the other keys sit at the top of the
        // body. For those, value() with a null default turns a missing key into a readable
        // mismatch instead of an exception.
        for (auto it = c.attendu.begin(); it != c.attendu.end(); ++it) {
            if (it.key() == "content") {
                EXPECT_EQ(corps["messages"][0]["content"], it.value());
                continue;
            }
            if (it.value().is_null())
                EXPECT_FALSE(corps.contains(it.key())) << it.key();
            else
                EXPECT_EQ(corps.value(it.key(), J()), it.value()) << it.key();
        }
        // A transcription of 200001 characters is cut to 200000. The text is made of "a" alone, so
        // bytes and characters give the same count.
        if (c.direct && c.direct->size() > 200000) {
            EXPECT_EQ(corps["transcriptionEnDirect"].get<std::string>().size(), 200000u);
        }
        EXPECT_EQ(titre, c.titreProvisoire);
        EXPECT_EQ(corps["clientMessageId"].get<std::string>().size(), 36u);
    }
}

TEST_F(FilDeDiscussionTest, leTourPorteNiveauEtServicesQuandLeDemarrageLesOffre) {
    // The startup data offers two levels, 2 being the default, one knowledge base and a connected
    // account with one service. The turn sends what is offered here without any choice made in the
    // thread.
    J ajouts = {{"niveaux", J::array({{{"id", 2}, {"cle", "court"}, {"libelle", "Court"}, {"description", "Vite"}},
                                      {{"id", 4}, {"cle", "long"}, {"libelle", "Long"}, {"description", "Posé"}}})},
                {"defaultNiveau", 2},
                {"resources",
                 {{"kb", J::array({{{"id", "k1"}, {"slug", "guide"}, {"name", "Guide"}}})},
                  {"connections", J::array()},
                  {"mailboxes", J::array()},
                  {"compte",
                   {{"appId", "a"},
                    {"libelle", "Agenda"},
                    {"fournisseurLibelle", "F"},
                    {"etat", "connecte"},
                    {"services", J::array({{{"cle", "agenda"}, {"libelle", "Agenda"}, {"niveau", "l"},
                                            {"niveauLibelle", "L"}}})}}}}}};
    // Scripted before connecting, so that the session gets these offers when it starts.
    scripterDemarrage(200, demarrageAvec(ajouts), 0);
    connecter();
    FilDeDiscussion fil;
    attendre(fil.ouvrirLeFil(session.get()));
    EXPECT_EQ(fil.reflexion(), u"Court"_qs);
    // Un niveau que le démarrage n'offre pas ne sert jamais.
    ASSERT_TRUE(fil.envoyer(u"Bonjour"_qs, {}, std::nullopt, std::nullopt, 9, {}, {}));
    ASSERT_TRUE(fini(fil));
    J corps = dernierTour();
    // 9 is not among the offered levels 2 and 4, so the default 2 is sent instead. The second
    // thread asks for 4, which is offered, and 4 is sent.
    EXPECT_EQ(corps.value("niveau", J()), 2);
    EXPECT_EQ(corps.value("compteServices", J()), J::array({"agenda"}));
    EXPECT_EQ(corps.value("kbSlugs", J()), J::array({"guide"}));
    // A second thread is used so that this turn starts a new conversation with no settings carried
    // over from the first.
    FilDeDiscussion autre;
    attendre(autre.ouvrirLeFil(session.get()));
    ASSERT_TRUE(autre.envoyer(u"Bonjour"_qs, {}, std::nullopt, std::nullopt, 4, {}, {}));
    ASSERT_TRUE(fini(autre));
    EXPECT_EQ(dernierTour().value("niveau", J()), 4) << dernierTour().dump();
}

// Le modèle choisi dans le fil part avec la question, et la conversation le
// garde : rouverte dans un autre fil, elle repart sur ce modèle.
TEST_F(FilDeDiscussionTest, leModeleChoisiPartEtResteAvecLaConversation) {
    connecter();
    deposer("c1", 2, {{"model", "m1"}});
    {
        // The inner block destroys this thread before the conversation is opened again, so the
        // second thread can't take the model from the first one's memory.
        FilDeDiscussion fil(u"c1"_qs);
        attendre(fil.ouvrirLeFil(session.get()));
        ASSERT_EQ(fil.modele(), u"m1"_qs);
        // The settings are copied, changed and set again as a whole, which leaves the other
        // choices of the thread as they were.
        ReglagesDeSaisie r = fil.reglages();
        r.modele = u"m2"_qs;
        fil.definirReglages(r);
        ASSERT_TRUE(fil.envoyer(u"Et avec des images ?"_qs, {}, std::nullopt, std::nullopt, std::nullopt, {}, {}));
        ASSERT_TRUE(fini(fil));
        EXPECT_EQ(dernierTour().value("model", std::string()), "m2");
        EXPECT_EQ(fil.modele(), u"m2"_qs);
    }
    FilDeDiscussion rouvert(u"c1"_qs);
    attendre(rouvert.ouvrirLeFil(session.get()));
    EXPECT_EQ(rouvert.modele(), u"m2"_qs);
    // Nothing is chosen in this thread: the model sent comes from the conversation that was read.
    ASSERT_TRUE(rouvert.envoyer(u"Et ensuite ?"_qs, {}, std::nullopt, std::nullopt, std::nullopt, {}, {}));
    ASSERT_TRUE(fini(rouvert));
    EXPECT_EQ(dernierTour().value("model", std::string()), "m2");
    attendre(session->rafraichirConversations());
    ASSERT_FALSE(session->conversations().isEmpty());
    // The refreshed list has to carry the new model too, not only the conversation's own page.
    EXPECT_EQ(session->conversations().first().model, u"m2"_qs);
}

TEST_F(FilDeDiscussionTest, laFileFaceAUnRechargementPartiAvant) {
    // Both gestures empty the queue but differ in their effect on the message: a withdrawal
    // removes mq from the conversation, whereas taking it now keeps mq among the messages.
    struct Cas {
        const char* nom;
        bool retrait;
        QStringList messages;
    };
    connecter();
    for (const Cas& c : {Cas{"retrait", true, {u"m0"_qs, u"m1"_qs}}, Cas{"prise", false, {u"m0"_qs, u"m1"_qs, u"mq"_qs}}}) {
        SCOPED_TRACE(c.nom);
        serveur.oublierScripts();
        serveur.oublierRequetes();
        const J file = J::array({{{"messageId", "mq"}, {"libelle", "Et la salle ?"}}});
        // The message waiting in the queue is also among the stored messages, so the thread knows
        // it from both places.
        deposer("c1", 0,
                {{"runStatus", {{"state", "running"}, {"jobId", "job_1"}}},
                 {"enAttente", file},
                 {"messages", J::array({message("m0", "user", 0), message("m1", "assistant", 1),
                                        message("mq", "user", 2, "Et la salle ?")})}});
        FilDeDiscussion fil(u"c1"_qs);
        attendre(fil.ouvrirLeFil(session.get()));
        ASSERT_EQ(fil.enAttente().size(), 1);
        // Un rechargement part avec l'ancienne file et revient après la réponse de la file.
        ReponseScriptee vieux;
        // A page as the server would have written it before the gesture, with mq still queued. The
        // delay makes it arrive after the reply to the gesture. Applied as it stands, it would
        // bring back a message already withdrawn or taken.
        vieux.corps = J({{"id", "c1"},
                         {"messages", J::array({message("m0", "user", 0), message("m1", "assistant", 1),
                                                message("mq", "user", 2)})},
                         {"runStatus", {{"state", "running"}, {"jobId", "job_1"}, {"enAttente", file}}},
                         {"citations", J::array()},
                         {"context", {{"used", 0}, {"max", 1}, {"ratio", 0}, {"peak", 0}, {"peakRatio", 0},
                                      {"remaining", 1}, {"level", "ok"}, {"measured", true}}}})
                          .dump();
        vieux.delai = 400ms;
        serveur.scripter("GET", cheminDe("c1"), vieux);
        const int avant = lectures("c1");
        bool relu = false;
        // The coroutine takes the thread and the flag as parameters, not captures, so nothing
        // depends on the lambda object once it is suspended. Both outlive it because the wait
        // below ends after the flag is set.
        auto relire = [](FilDeDiscussion& f, bool& fin) -> QCoro::Task<> {
            co_await f.recharger(false);
            fin = true;
        };
        lancerEnFond(relire(fil, relu));
        // The reload must have reached the server before the gesture. Otherwise the gesture's own
        // reading could use up the delayed reply, and the race would not take place.
        ASSERT_TRUE(Tests::attendreQue([&] { return lectures("c1") > avant; }));
        if (c.retrait)
            fil.retirerDeLAttente(u"mq"_qs);
        else
            fil.prendreMaintenant(u"mq"_qs);
        // Un second geste pendant le premier ne part pas.
        fil.retirerDeLAttente(u"mq"_qs);
        // The id stays in this set while the request is in flight, and that is what turns away the
        // second gesture.
        EXPECT_TRUE(fil.attenteEnVol().contains(u"mq"_qs));
        ASSERT_TRUE(Tests::attendreQue([&] { return relu && fil.attenteEnVol().isEmpty(); }));
        // Withdrawing and taking use different routes, so the two counts are added: a single
        // request must have left, whichever gesture came first.
        EXPECT_EQ(nombre("/api/assistant/conversations/c1/attente/mq") + nombre("/api/assistant/conversations/c1/attente"),
                  1);
        // One reading is the outdated page and the other is its replacement.
        EXPECT_EQ(lectures("c1"), avant + 2);  // le rechargement écarté est refait
        EXPECT_TRUE(fil.enAttente().isEmpty());
        // The queue is also carried by the run's own state, which must not keep the old one.
        EXPECT_FALSE(fil.detail()->runStatus->enAttente.has_value());
        EXPECT_EQ(ids(fil.detail()), c.messages);
    }
}

TEST_F(FilDeDiscussionTest, arreterUneReponse) {
    // Two of the cases script the cancellation, which leaves the stored conversation running: once
    // with an error, once with a success that has no effect. The thread has to believe what it
    // reads afterwards, not the status of the cancellation.
    struct Cas {
        const char* nom;
        std::optional<int> annulation;  // statut imposé à l'annulation ; absent : la route
        bool tourneEncore;
    };
    connecter();
    for (const Cas& c : {Cas{"la réponse s'arrête", std::nullopt, false},
                         Cas{"l'annulation échoue", 500, true},
                         Cas{"acceptée sans effet", 200, true}}) {
        SCOPED_TRACE(c.nom);
        serveur.oublierScripts();
        // Storing the conversation again puts it back in the running state that the previous case
        // may have ended.
        deposer("c1", 2, {{"runStatus", {{"state", "running"}, {"jobId", "job_1"}}}});
        FilDeDiscussion fil(u"c1"_qs);
        attendre(fil.ouvrirLeFil(session.get()));
        ASSERT_TRUE(fil.sondageEnCours());
        if (c.annulation) {
            ReponseScriptee r;
            r.statut = *c.annulation;
            r.corps = "{}";
            serveur.scripter("POST", "/api/assistant/conversations/c1/cancel", r);
        }
        const int lus = lectures("c1");
        const int actions = lecturesDesActions();
        // The second call comes while the first is still under way and sends nothing, hence the
        // single cancellation counted below.
        fil.arreter();
        fil.arreter();
        ASSERT_TRUE(Tests::attendreQue([&] { return lectures("c1") > lus; }));
        laisserTourner(200);
        EXPECT_EQ(nombre("/api/assistant/conversations/c1/cancel"), 1);
        // The state is taken from the reading that follows the cancellation, so an accepted
        // request with no effect still shows a running answer.
        EXPECT_EQ(estEnCours(fil.detail()->runStatus), c.tourneEncore);
        // The actions are read again while the run goes on. Once it is seen as stopped, they are
        // not read at this stage.
        EXPECT_EQ(lecturesDesActions() - actions, c.tourneEncore ? 1 : 0);
        // Polling is still on even after a successful stop; its next tick is the one that notices
        // the end.
        EXPECT_TRUE(fil.sondageEnCours());
        if (!c.tourneEncore) {
            // Le sondage voit la fin à son tour suivant.
            ASSERT_TRUE(unTour("c1"));
            EXPECT_TRUE(Tests::attendreQue([&] { return !fil.sondageEnCours(); }));
        }
        EXPECT_FALSE(toast());
        // The cancellation count above is a total, so the requests are cleared between cases.
        serveur.oublierRequetes();
    }
}

// Arrêtée en route, la réponse garde ce qu'elle avait déjà écrit, et le fil
// relu la montre ; arrêtée avant d'avoir rien écrit, elle n'ajoute rien.
TEST_F(FilDeDiscussionTest, uneReponseArreteeGardeCeQuElleAvaitEcrit) {
    struct Cas {
        const char* nom;
        bool ecrite;  // la réponse a écrit son premier morceau avant l'arrêt
    };
    connecter();
    for (const Cas& c : {Cas{"déjà un morceau écrit", true}, Cas{"rien d'écrit", false}}) {
        SCOPED_TRACE(c.nom);
        // Building the thread sends nothing, so the conversation can be stored after it and before
        // the opening.
        FilDeDiscussion fil(u"c1"_qs);
        QStringList avant;
        if (c.ecrite) {
            deposer("c1", 2);
            // Three pieces are planned, and the reading that follows the sending brings the first.
            // The stop thus falls in the middle of the answer.
            regler({{"scripte", true}, {"mode", "file"}, {"morceaux", {"Premier morceau. ", "Second. ", "Fin."}}});
            attendre(fil.ouvrirLeFil(session.get()));
            ASSERT_TRUE(fil.envoyer(u"Et ensuite ?"_qs, {}, std::nullopt, std::nullopt, std::nullopt, {}, {}));
            ASSERT_TRUE(fini(fil));
        } else {
            // A running state with no text, as when the answer has been started but nothing has
            // been written.
            deposer("c1", 2, {{"runStatus", {{"state", "running"}, {"jobId", "job_1"}}}});
            attendre(fil.ouvrirLeFil(session.get()));
        }
        ASSERT_TRUE(fil.detail() && estEnCours(fil.detail()->runStatus));
        // Kept before the stop, because the message stored afterwards must have exactly this
        // content.
        const QString ecrit = fil.detail()->runStatus->text.value_or(QString());
        EXPECT_EQ(ecrit.isEmpty(), !c.ecrite) << ecrit.toStdString();
        avant = ids(fil.detail());
        const int lus = lectures("c1");
        fil.arreter();
        ASSERT_TRUE(Tests::attendreQue([&] { return lectures("c1") > lus; }));
        laisserTourner(200);
        ASSERT_TRUE(fil.detail());
        EXPECT_FALSE(estEnCours(fil.detail()->runStatus));
        const QList<Message> messages = fil.detail()->messages;
        // The partial answer becomes one more message when something was written. With nothing
        // written the count stays the same, so no empty answer appears.
        ASSERT_EQ(messages.size(), avant.size() + (c.ecrite ? 1 : 0));
        if (c.ecrite) {
            EXPECT_EQ(messages.last().role, u"assistant"_qs);
            EXPECT_EQ(messages.last().content, ecrit);
        }
        // Relue plus tard, la conversation ne reprend pas la réponse arrêtée.
        attendre(fil.recharger(false));
        // A further reading neither duplicates the kept answer nor removes it.
        EXPECT_EQ(fil.detail()->messages.size(), messages.size());
        serveur.oublierRequetes();
    }
}

TEST_F(FilDeDiscussionTest, unRembobinageCoupeEtUneCoupeRefuseeSeDefait) {
    struct Cas {
        const char* nom;
        std::optional<int> refus;
        QStringList apres;
    };
    connecter();
    for (const Cas& c : {Cas{"coupe acceptée", std::nullopt, {u"m0"_qs, u"m1"_qs}},
                         Cas{"coupe refusée", 409, {u"m0"_qs, u"m1"_qs, u"m2"_qs, u"m3"_qs}}}) {
        SCOPED_TRACE(c.nom);
        serveur.oublierScripts();
        Toasts::partage().fermer();
        deposer("c1", 4);
        FilDeDiscussion fil(u"c1"_qs);
        attendre(fil.ouvrirLeFil(session.get()));
        // m1 is an answer. Rewinding is accepted on questions, so the call returns false and
        // nothing is cut.
        EXPECT_FALSE(fil.rembobiner(fil.detail()->messages[1]));  // une réponse
        if (c.refus) {
            ReponseScriptee r;
            r.statut = *c.refus;
            r.corps = J({{"error", "La conversation a changé."}}).dump();
            serveur.scripter("POST", "/api/assistant/conversations/c1/truncate", r);
        }
        const int lus = lectures("c1");
        // Rewinding to m2 removes it and everything after it. The list is checked straight away,
        // before the server has replied: the cut shows at once and is undone later if it is
        // refused.
        ASSERT_TRUE(fil.rembobiner(fil.detail()->messages[2]));
        EXPECT_EQ(ids(fil.detail()), (QStringList{u"m0"_qs, u"m1"_qs}));
        ASSERT_TRUE(attendreRequetes("/api/assistant/conversations/c1/truncate", 1));
        // The cut is sent as a position, 2 for m2, and not as a message id.
        EXPECT_EQ(corpsDe(derniere("/api/assistant/conversations/c1/truncate")), J({{"fromPosition", 2}}));
        laisserTourner(300);
        if (c.refus) {
            // After a refusal m2 and m3 return and the server's message is shown.
            ASSERT_TRUE(Tests::attendreQue([&] { return ids(fil.detail()) == c.apres; }));
            EXPECT_EQ(toast(), u"La conversation a changé."_qs);
        } else {
            // An accepted cut needs no reading. The reload that follows is asked for by the test,
            // to see that the server has made the same cut.
            EXPECT_EQ(lectures("c1"), lus);
            attendre(fil.recharger(false));
            EXPECT_EQ(ids(fil.detail()), c.apres);
            EXPECT_FALSE(toast());
        }
        serveur.oublierRequetes();
    }
}

TEST_F(FilDeDiscussionTest, unePageAncienneFaceAUnRechargement) {
    // With 45 messages and pages of 20, the thread opens on m25 to m44. The older page is m5 to
    // m24. In the race, three messages arrive and the reload moves the window to m28 to m47;
    // adding the older page in front would leave m25 to m27 missing, so that page is dropped.
    struct Cas {
        const char* nom;
        bool course;
    };
    connecter();
    for (const Cas& c : {Cas{"seule", false}, Cas{"un rechargement a déplacé la fenêtre", true}}) {
        SCOPED_TRACE(c.nom);
        serveur.oublierScripts();
        deposer("c1", 45);
        FilDeDiscussion fil(u"c1"_qs);
        attendre(fil.ouvrirLeFil(session.get()));
        ASSERT_EQ(fil.detail()->messages.size(), 20);
        ASSERT_EQ(fil.detail()->messages.first().id, u"m25"_qs);
        ASSERT_TRUE(fil.plusAnciens());
        if (c.course) {
            ReponseScriptee lent;
            // The delay keeps the older page in flight while the reload starts and finishes.
            lent.delai = 400ms;
            lent.garderLaReponse = true;
            serveur.scripter("GET", cheminDe("c1"), lent);
        }
        // The outer optional says whether the call has finished, the inner one what it returned. A
        // plain optional could not separate a call still running from one that returned nothing.
        std::optional<std::optional<QString>> garde;
        auto anciens = [](FilDeDiscussion& f, std::optional<std::optional<QString>>& r) -> QCoro::Task<> {
            r = co_await f.chargerAnciens();
        };
        const int lus = lectures("c1");
        lancerEnFond(anciens(fil, garde));
        if (c.course) {
            // La page est arrivée au service (et y attend) avant que le rechargement parte.
            ASSERT_TRUE(Tests::attendreQue([&] { return lectures("c1") > lus; }));
            // The loading flag confirms that the page is still awaited when the server's content
            // changes. The scripted delay has been taken by that page, so the reload is answered
            // without it.
            ASSERT_TRUE(fil.chargementAnciens());
            deposer("c1", 48);
            attendre(fil.recharger(false));
            ASSERT_EQ(fil.detail()->messages.first().id, u"m28"_qs);
        }
        ASSERT_TRUE(Tests::attendreQue([&] { return garde.has_value(); }));
        EXPECT_FALSE(fil.chargementAnciens());
        if (c.course) {
            EXPECT_EQ(*garde, std::nullopt);
            EXPECT_EQ(fil.detail()->messages.size(), 20);
            EXPECT_EQ(fil.detail()->messages.first().id, u"m28"_qs);
        } else {
            // The call returns the message that was first before the page was added, a point a
            // view can hold on to. The list now starts at m5, and m0 to m4 are still to be loaded.
            EXPECT_EQ(*garde, u"m25"_qs);
            ASSERT_EQ(fil.detail()->messages.size(), 40);
            EXPECT_EQ(fil.detail()->messages.first().id, u"m5"_qs);
            EXPECT_TRUE(fil.plusAnciens());
        }
    }
}

TEST_F(FilDeDiscussionTest, laConversationARouvrir) {
    const QDateTime maintenant = QDateTime::fromString(u"2026-03-10T12:00:00Z"_qs, Qt::ISODate);
    // The update date is unreadable by default, so a case that means to test the last message date
    // can't pass thanks to the fallback.
    auto resume = [](const char* id, std::optional<QString> dernier, QString maj = u"illisible"_qs) {
        ConversationSummary c;
        c.id = QString::fromUtf8(id);
        c.lastMessageAt = std::move(dernier);
        c.updatedAt = std::move(maj);
        return c;
    };
    struct Cas {
        const char* nom;
        QList<ConversationSummary> liste;
        std::optional<QString> attendu;
    };
    // The limit is strict: 11 h 59 min reopens and exactly 12 h does not. A date in the future
    // counts as recent. In the tie, 11:00+01:00 and 10:00Z are the same instant, so the offset has
    // to be applied before comparing, and the first in the list wins. An unreadable date skips
    // that conversation, not the whole list.
    const Cas cas[] = {
        {"liste vide", {}, std::nullopt},
        {"11 h 59 min", {resume("a", u"2026-03-10T00:01:00Z"_qs)}, u"a"_qs},
        {"12 h tout juste", {resume("a", u"2026-03-10T00:00:00.000Z"_qs)}, std::nullopt},
        {"13 h", {resume("a", u"2026-03-09T23:00:00Z"_qs)}, std::nullopt},
        {"dans le futur", {resume("a", u"2026-03-11T08:00:00Z"_qs)}, u"a"_qs},
        {"égalité : la première", {resume("a", u"2026-03-10T10:00:00Z"_qs), resume("b", u"2026-03-10T11:00:00+01:00"_qs)},
         u"a"_qs},
        {"la plus récente", {resume("a", u"2026-03-10T09:00:00Z"_qs), resume("b", u"2026-03-10T10:00:00Z"_qs)}, u"b"_qs},
        {"sans dernier message : la mise à jour", {resume("a", std::nullopt, u"2026-03-10T06:00:00Z"_qs)}, u"a"_qs},
        {"illisible : passée", {resume("a", u"hier"_qs), resume("b", u"2026-03-10T01:00:00Z"_qs)}, u"b"_qs},
        // Un jour seul se lit à minuit, heure de Paris : 2026-03-10 00:00 +01:00, soit 13 h avant.
        {"un jour seul", {resume("a", u"2026-03-10"_qs)}, std::nullopt},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(FilDeDiscussion::discussionAReouvrir(c.liste, maintenant), c.attendu) << c.nom;
    // À 12 h 59 (heure de Paris le 10), le même jour seul a 11 h 59 : rouvert.
    EXPECT_EQ(FilDeDiscussion::discussionAReouvrir({resume("a", u"2026-03-10"_qs)},
                                                   QDateTime::fromString(u"2026-03-10T10:59:00Z"_qs, Qt::ISODate)),
              u"a"_qs);
}

TEST_F(FilDeDiscussionTest, lePanneauRouvreLaDiscussionRecenteDeLaNote) {
    struct Cas {
        const char* nom;
        qint64 ilYA;
        bool rouverte;
    };
    connecter();
    for (const Cas& c : {Cas{"il y a 11 h", 11 * 3600, true}, Cas{"il y a 13 h", 13 * 3600, false}}) {
        SCOPED_TRACE(c.nom);
        // The same instant is used to date the message and to judge its age, so the age is 11 h or
        // 13 h however long the test takes.
        const QDateTime maintenant = QDateTime::currentDateTimeUtc();
        const std::string quand = maintenant.addSecs(-c.ilYA).toString(Qt::ISODateWithMs).toStdString();
        deposer("c1", 2,
                {{"lastMessageAt", quand},
                 {"ancre", {{"type", "note"}, {"id", "n1"}, {"accessible", true}}}});
        // The thread gets a note and no conversation, so it has to find by itself whether a recent
        // one belongs to that note.
        FilDeDiscussion fil(std::nullopt, AncreDeDiscussion{u"n1"_qs});
        ASSERT_FALSE(fil.demarrerDansLePanneau(session.get()));
        attendre(fil.rouvrirLaDerniere(maintenant));
        // A conversation too old to be reopened is still listed in the history.
        EXPECT_EQ(fil.historique().size(), 1);
        EXPECT_EQ(fil.conversationId().has_value(), c.rouverte);
        EXPECT_EQ(fil.detail().has_value(), c.rouverte);
        // The loading flags have to come down even when nothing is reopened, or the panel would
        // stay in its loading state.
        EXPECT_FALSE(fil.ouverture());
        EXPECT_FALSE(fil.premierChargement());
    }
}

TEST_F(FilDeDiscussionTest, lesCartesVisibles) {
    connecter();
    // The expiry date is far off, so that it plays no part in which cards are visible.
    auto action = [](const char* id, const char* statut, bool suivi = false) {
        J a = {{"id", id},
               {"tool", "envoyer_message"},
               {"summary", {{"title", "Envoyer"}, {"details", J::array()}}},
               {"status", statut},
               {"createdAt", "2026-01-01T10:00:00Z"},
               {"expiresAt", "2099-01-01T00:00:00Z"}};
        if (suivi)
            a["suiviAdmin"] = {{"issue", "i"}, {"libelle", "En attente de l'administrateur"}};
        return a;
    };
    deposer("c1", 2);
    // Pending and failed actions are shown, executed ones are hidden. An unknown status is hidden
    // (a4) unless it comes with an administrator follow-up (a5), which gives the card something to
    // say.
    serveur.deposer("/actions/c1", J({{"actions", J::array({action("a1", "pending"), action("a2", "executed"),
                                                             action("a3", "executed"), action("a4", "bizarre"),
                                                             action("a5", "bizarre", true), action("a6", "failed")})},
                                      {"autoConfirm", false},
                                      {"autoConfirmCategories", J::array()},
                                      {"orgImpose", false}})
                                       .dump());
    FilDeDiscussion fil(u"c1"_qs);
    attendre(fil.ouvrirLeFil(session.get()));
    auto visibles = [&] {
        QStringList l;
        for (const auto& a : fil.cartesVisibles())
            l << a.id;
        return l;
    };
    EXPECT_EQ(visibles(), (QStringList{u"a1"_qs, u"a5"_qs, u"a6"_qs}));
    // Une action tranchée ici reste tant que le dernier message ne change pas.
    ActionEnAttente a2 = fil.actions().actions[1];
    ReponseScriptee r;
    r.corps = J({{"action", action("a2", "executed")}}).dump();
    serveur.scripter("POST", cheminActions, r);
    // The refusal comes back with the action already executed. The callback that saves the note
    // must not run for a refusal, so calling it fails the test.
    EXPECT_FALSE(attendre(fil.trancher(a2, false, {}, std::nullopt, [] () -> QCoro::Task<bool> {
        ADD_FAILURE() << "un refus ne purge pas";
        co_return true;
    })));
    // The decision is stored with the id of the last message at that time, m1. The card remains
    // visible while that id is still the last one.
    EXPECT_EQ(fil.decideesIci().value(u"a2"_qs), u"m1"_qs);
    EXPECT_EQ(visibles(), (QStringList{u"a1"_qs, u"a2"_qs, u"a5"_qs, u"a6"_qs}));
    // The third message makes m2 the last one, which no longer matches the stored m1, so the
    // decided card goes away.
    deposer("c1", 3);
    attendre(fil.recharger(false));
    EXPECT_EQ(visibles(), (QStringList{u"a1"_qs, u"a5"_qs, u"a6"_qs}));
}

// Ce qui est tranché et fermé dans un fil se retrouve dans le fil suivant de
// la même conversation (un autre écran, le programme relancé, le même compte
// de retour après une déconnexion) : la carte garde son issue jusqu'au message
// suivant, le résultat fermé ne revient pas.
TEST_F(FilDeDiscussionTest, ceQuiEstTrancheEtFermeSurvitAuFil) {
    connecter();
    auto action = [](const char* id, const char* statut) {
        return J{{"id", id},
                 {"tool", "creer_tache"},
                 {"summary", {{"title", id}, {"details", J::array()}}},
                 {"status", statut},
                 {"createdAt", "2026-01-01T10:00:00Z"},
                 {"expiresAt", "2099-01-01T00:00:00Z"}};
    };
    // a2 is pending and announces the task that its execution will create. It appears among the
    // created tasks once it has been approved.
    J aCreer = action("a2", "pending");
    aCreer["resultatPrevu"] = {{"kind", "task_created"}, {"taskId", "t2"}, {"taskName", "Réserver la salle"}};
    // a3 was executed before the thread opened: no card for it, but its result is listed from the
    // start.
    J creee = action("a3", "executed");
    creee["resultView"] = {{"kind", "task_created"}, {"taskId", "t3"}, {"taskName", "Relire le devis"}};
    deposer("c1", 2);
    serveur.deposer("/actions/c1", J({{"actions", J::array({action("a1", "pending"), aCreer, creee})},
                                      {"autoConfirm", false},
                                      {"autoConfirmCategories", J::array()},
                                      {"orgImpose", false}})
                                       .dump());
    // Reduces a thread to what its user sees, so that several threads can be compared with one
    // equality.
    struct Vu {
        QStringList cartes;  // id et libellé de l'état
        QStringList taches;
        bool operator==(const Vu&) const = default;
    };
    auto vu = [](const FilDeDiscussion& fil) {
        Vu v;
        // A pending action has an empty label, hence "a1:" before the decision and "a1:Refusé"
        // after it.
        for (const auto& a : fil.cartesVisibles())
            v.cartes << a.id + u':' + a.libelleEtat().value_or(QString());
        // The list holds the id of the action behind the task, a3, and not the task id t3. It is
        // the same id that fermerResultat takes.
        for (const auto& t : fil.tachesCreees())
            v.taches << t.id;
        return v;
    };
    auto ouvert = [&] {
        // Each call builds a new thread that reads from the server, so whatever it shows of
        // earlier decisions can't come from another thread's members.
        auto fil = std::make_unique<FilDeDiscussion>(u"c1"_qs);
        attendre(fil->ouvrirLeFil(session.get()));
        return fil;
    };
    {
        auto fil = ouvert();
        EXPECT_EQ(vu(*fil), (Vu{{u"a1:"_qs, u"a2:"_qs}, {u"a3"_qs}}));
        // trancher returns whether the action was carried out: false for the refusal, true for the
        // approval.
        EXPECT_FALSE(attendre(fil->trancher(fil->actions().actions[0], false, {}, std::nullopt, {})));
        EXPECT_TRUE(attendre(fil->trancher(fil->actions().actions[1], true, {}, std::nullopt, {})));
        fil->fermerResultat(u"a3"_qs);
        EXPECT_EQ(vu(*fil), (Vu{{u"a1:Refusé"_qs, u"a2:Appliqué"_qs}, {u"a2"_qs}}));
    }
    // Un autre fil, même conversation, même dernier message : pareil.
    EXPECT_EQ(vu(*ouvert()), (Vu{{u"a1:Refusé"_qs, u"a2:Appliqué"_qs}, {u"a2"_qs}}));
    // Le panneau d'une note qui passe à cette conversation : pareil.
    {
        FilDeDiscussion fil(std::nullopt, AncreDeDiscussion{u"n1"_qs});
        fil.demarrerDansLePanneau(session.get());
        // The panel starts without a conversation, so the stored decisions have to be loaded when
        // it changes to one, not just when a thread is built.
        attendre(fil.changerDeDiscussion(u"c1"_qs));
        EXPECT_EQ(vu(fil), (Vu{{u"a1:Refusé"_qs, u"a2:Appliqué"_qs}, {u"a2"_qs}}));
    }
    // Le même compte, déconnecté puis de retour : pareil.
    attendre(session->deconnexion());
    connecter();
    EXPECT_EQ(vu(*ouvert()), (Vu{{u"a1:Refusé"_qs, u"a2:Appliqué"_qs}, {u"a2"_qs}}));
    // Un message de plus : les cartes tranchées partent, le résultat fermé ne revient pas.
    deposer("c1", 3);
    // The two memories end differently: decisions last until a new message, while a closed result
    // stays closed.
    EXPECT_EQ(vu(*ouvert()), (Vu{{}, {u"a2"_qs}}));
}

// La mémoire des décisions : 200 conversations gardées, les dernières
// touchées ; une action que le service ne sert plus s'en va ; chaque compte
// lit la sienne ; un contenu illisible ou de travers se lit vide, sans
// empêcher d'écrire.
TEST_F(FilDeDiscussionTest, laMemoireDesDecisions) {
    namespace D = DecisionsDuFil;
    // These accounts are plain keys given to the functions, which lets the memory be tested
    // without connecting.
    const QString zoe = u"compte-zoe"_qs;
    const QString yves = u"compte-yves"_qs;
    auto conversation = [](int i) { return u"c"_qs + QString::number(i); };
    // Fills the memory to its limit exactly, so that one more conversation has to push another
    // out.
    for (int i = 0; i < D::conversationsGardees; ++i)
        D::trancher(zoe, conversation(i), u"a"_qs, u"m"_qs);
    EXPECT_EQ(D::de(zoe, conversation(0)).tranchees.value(u"a"_qs), u"m"_qs);
    // La première, touchée de nouveau, passe devant : c'est la deuxième qui part.
    D::fermer(zoe, conversation(0), u"r"_qs);
    // Touching c0 has made c1 the oldest, so c1 is the one removed. Closing a result counts as a
    // touch, just as a decision does.
    D::trancher(zoe, conversation(D::conversationsGardees), u"a"_qs, u""_qs);
    EXPECT_EQ(D::de(zoe, conversation(0)), (D::Memoire{{{u"a"_qs, u"m"_qs}}, {u"r"_qs}}));
    EXPECT_EQ(D::de(zoe, conversation(1)), D::Memoire{});
    EXPECT_EQ(D::de(zoe, conversation(2)).tranchees.size(), 1);
    EXPECT_TRUE(D::de(zoe, conversation(D::conversationsGardees)).tranchees.contains(u"a"_qs));

    D::trancher(zoe, u"c0"_qs, u"b"_qs, u"m"_qs);
    // Keeps the listed action ids in both parts of the memory: b stays among the decisions and r
    // among the closed results, while a, which is not listed, is removed. With an empty list
    // nothing is left.
    D::garderSeulement(zoe, u"c0"_qs, {u"b"_qs, u"r"_qs});
    EXPECT_EQ(D::de(zoe, u"c0"_qs), (D::Memoire{{{u"b"_qs, u"m"_qs}}, {u"r"_qs}}));
    D::garderSeulement(zoe, u"c0"_qs, {});
    EXPECT_EQ(D::de(zoe, u"c0"_qs), D::Memoire{});

    // Un autre compte ne lit pas celle de Zoé et garde la sienne à côté ; sans
    // compte connu, rien ne se lit ni ne s'écrit.
    Defauts::standard().supprimer(D::cle);
    D::trancher(zoe, u"c1"_qs, u"a"_qs, u"m"_qs);
    EXPECT_EQ(D::de(yves, u"c1"_qs), D::Memoire{});
    D::trancher(yves, u"c1"_qs, u"b"_qs, u""_qs);
    // An empty account is the case of a missing session. The writing is ignored, as the two other
    // accounts and the empty reading below show.
    D::trancher(QString(), u"c1"_qs, u"c"_qs, u""_qs);
    EXPECT_EQ(D::de(zoe, u"c1"_qs), (D::Memoire{{{u"a"_qs, u"m"_qs}}, {}}));
    EXPECT_EQ(D::de(yves, u"c1"_qs), (D::Memoire{{{u"b"_qs, u""_qs}}, {}}));
    EXPECT_EQ(D::de(QString(), u"c1"_qs), D::Memoire{});
    // A missing session gives an empty account rather than a crash, which links up with the rule
    // above.
    EXPECT_EQ(D::compteDe(nullptr), QString());
    connecter();
    const QString compte = D::compteDe(session.get());
    EXPECT_FALSE(compte.isEmpty());
    EXPECT_FALSE(compte.contains(u"zoe"_qs)) << "l'adresse reste hors des réglages";

    // Une mémoire gardée avant les comptes est au compte connecté ; la
    // déconnexion l'efface, et laisse celles des comptes.
    Defauts::standard().ecrire(
        D::cle,
        uR"([{"conversation":"c2","tranchees":{"a":"m"},"fermes":[]},{"compte":"compte-zoe","conversation":"c1","tranchees":{"a":"m"},"fermes":[]}])"_qs);
    // The stored entry for c2 has no "compte" field and is still read for the connected account,
    // next to an entry that names its own.
    EXPECT_EQ(D::de(compte, u"c2"_qs), (D::Memoire{{{u"a"_qs, u"m"_qs}}, {}}));
    D::oublierAvecLaSession();
    attendre(session->deconnexion());
    // The entry without an account is gone after the logout, while the next line finds the one
    // that names its account.
    EXPECT_EQ(D::de(compte, u"c2"_qs), D::Memoire{});
    EXPECT_EQ(D::de(zoe, u"c1"_qs), (D::Memoire{{{u"a"_qs, u"m"_qs}}, {}}));

    struct Cas {
        const char* nom;
        QString garde;
        D::Memoire lue;
    };
    // Content that is not an array is read as empty. Inside an array, bad parts are dropped one by
    // one: the number 7, the decision "a" whose value is 3 and the closed result 1 go, while "b"
    // and "x" remain.
    const Cas cas[] = {
        {"pas du JSON", u"{pas du json"_qs, {}},
        {"un objet", uR"({"conversation":"c1"})"_qs, {}},
        {"des types de travers",
         uR"([7,{"conversation":"c1","tranchees":{"a":3,"b":"m"},"fermes":[1,"x"]}])"_qs,
         {{{u"b"_qs, u"m"_qs}}, {u"x"_qs}}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Defauts::standard().ecrire(D::cle, c.garde);
        EXPECT_EQ(D::de(zoe, u"c1"_qs), c.lue);
        // Writing over unreadable content has to work, otherwise one damaged value would block the
        // memory for good.
        D::fermer(zoe, u"c1"_qs, u"y"_qs);
        EXPECT_TRUE(D::de(zoe, u"c1"_qs).fermes.contains(u"y"_qs));
    }
}

TEST_F(FilDeDiscussionTest, reglerUneCategorie) {
    using C = CategorieDAction;
    struct Cas {
        const char* nom;
        QList<QString> avant;
        C categorie;
        bool actif;
        QList<QString> apres;
    };
    // Turning on a category rebuilds the list in a fixed order, with unknown names kept at the
    // end: "autre" is not lost, and agenda lands between note and fichiers. Turning on one that is
    // already there doesn't duplicate it.
    const Cas cas[] = {
        {"agenda parmi fichiers, inconnue, note", {u"fichiers"_qs, u"autre"_qs, u"note"_qs}, C::agenda, true,
         {u"note"_qs, u"agenda"_qs, u"fichiers"_qs, u"autre"_qs}},
        {"retirer note", {u"note"_qs, u"base"_qs}, C::note, false, {u"base"_qs}},
        {"déjà là", {u"message"_qs}, C::message, true, {u"message"_qs}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(FilDeDiscussion::categoriesApres(c.avant, c.categorie, c.actif), c.apres) << c.nom;

    // Un refus remet la liste d'avant et le dit.
    connecter();
    deposer("c1", 2);
    FilDeDiscussion fil(u"c1"_qs);
    attendre(fil.ouvrirLeFil(session.get()));
    ReponseScriptee r;
    r.statut = 403;
    r.corps = J({{"error", "Réglage imposé par l'organisation."}}).dump();
    serveur.scripter("PUT", cheminActions, r);
    // Records the list at each signal, because the final value alone would hide that the change
    // was shown and then taken back.
    QList<QList<QString>> vus;
    QObject::connect(&fil, &FilDeDiscussion::actionsChangees, &proprietaire,
                     [&] { vus << fil.actions().autoConfirmCategories; });
    attendre(fil.reglerCategorie(C::agenda, true));
    // The category appears at once, before the server replies, and the refusal restores the empty
    // list.
    EXPECT_EQ(vus, (QList<QList<QString>>{{u"agenda"_qs}, {}}));
    EXPECT_EQ(toast(), u"Réglage imposé par l'organisation."_qs);
    // The scripted refusal has been used up, so the same request now goes through and the category
    // stays.
    attendre(fil.reglerCategorie(C::agenda, true));
    EXPECT_EQ(fil.actions().autoConfirmCategories, QList<QString>{u"agenda"_qs});
}

TEST_F(FilDeDiscussionTest, lesReglagesDUneNoteSontOubliesALaDeconnexion) {
    connecter();
    // The settings by note live outside the threads, so anything an earlier test left has to be
    // removed first.
    ReglagesDesNotes::parNote().clear();
    {
        FilDeDiscussion fil(std::nullopt, AncreDeDiscussion{u"n1"_qs});
        fil.demarrerDansLePanneau(session.get());
        // Poser les réglages n'écrit rien ; les changer ensuite, si.
        EXPECT_FALSE(ReglagesDesNotes::parNote().contains(u"n1"_qs));
        ReglagesDeSaisie r = fil.reglages();
        r.modele = u"m1"_qs;
        fil.definirReglages(r);
        // The settings are stored with the session's workspace generation. Asking with another
        // generation returns nothing, so settings made in one workspace don't appear in the next.
        EXPECT_EQ(ReglagesDesNotes::de(u"n1"_qs, session->generationEspace())->modele, u"m1"_qs);
        EXPECT_FALSE(ReglagesDesNotes::de(u"n1"_qs, session->generationEspace() + 1));
    }
    {
        // A second thread on the same note starts from the stored settings.
        FilDeDiscussion fil(std::nullopt, AncreDeDiscussion{u"n1"_qs});
        fil.demarrerDansLePanneau(session.get());
        EXPECT_EQ(fil.reglages().modele, u"m1"_qs);
    }
    {
        // A thread without a note changes its own settings but adds nothing to the shared map,
        // which still has its single entry.
        FilDeDiscussion sansNote;
        attendre(sansNote.ouvrirLeFil(session.get()));
        ReglagesDeSaisie r;
        r.modele = u"m2"_qs;
        sansNote.definirReglages(r);
        EXPECT_EQ(ReglagesDesNotes::parNote().size(), 1);
    }
    attendre(session->deconnexion());
    EXPECT_TRUE(ReglagesDesNotes::parNote().isEmpty());
}

TEST_F(FilDeDiscussionTest, deuxOuverturesRapides) {
    connecter();
    deposer("c1", 2);
    deposer("c2", 4);
    FilDeDiscussion fil;
    attendre(fil.ouvrirLeFil(session.get()));
    // Rien à ouvrir : ni requête ni ouverture.
    const int avant = static_cast<int>(serveur.requetes().size());
    attendre(fil.ouvrir(std::nullopt));
    EXPECT_EQ(static_cast<int>(serveur.requetes().size()), avant);
    EXPECT_FALSE(fil.ouverture());
    bool premiere = false;
    // The id is taken by value because the coroutine suspends while using it. The temporary string
    // passed by the caller would be gone by then if it were a reference.
    auto ouvrir = [](FilDeDiscussion& f, QString id, bool& fin) -> QCoro::Task<> {
        co_await f.ouvrir(id);
        fin = true;
    };
    // The first opening starts and is left running, then the second starts before it has ended.
    // The one asked for last has to win, whichever reply arrives first.
    lancerEnFond(ouvrir(fil, u"c1"_qs, premiere));
    attendre(fil.ouvrir(u"c2"_qs));
    // The first opening is waited for before the checks, so a late reply that overwrote c2 would
    // be seen. It also keeps the flag alive until the coroutine has written to it.
    ASSERT_TRUE(Tests::attendreQue([&] { return premiere; }));
    EXPECT_EQ(fil.conversationId(), u"c2"_qs);
    EXPECT_EQ(fil.detail()->messages.size(), 4);
    EXPECT_EQ(fil.tirage(), 3);
    // The session must also name c2 as the conversation being read, not the one that was
    // overtaken.
    EXPECT_EQ(session->conversationLue(), u"c2"_qs);
}

TEST_F(FilDeDiscussionTest, ajouterALaNote) {
    // The first title has blanks around it, which are trimmed in the text. The second is made of
    // blanks only and is treated as having no title.
    const QList<Citation> citations = {{u"guide"_qs, u"p3"_qs, u"  Guide interne  "_qs, std::nullopt},
                                       {u"vide"_qs, u"x"_qs, u" \t"_qs, std::nullopt}};
    struct Cas {
        const char* nom;
        QString reponse;
        QString attendu;
    };
    // A reference is replaced by the title in quotation marks, or removed if it is unknown or
    // untitled. The blanks are then tidied: one space where two would meet, none before a full
    // stop, a colon or a question mark, none at the end of a line. That tidying also changes text
    // that was never a reference, as the case of "[[kb :" shows.
    const Cas cas[] = {
        {"slug d'une autre casse, espace avant le point", u"Voir [[kb:GUIDE:p3]] ."_qs, u"Voir « Guide interne »."_qs},
        {"espaces autour des parties", u"Voir [[ kb: guide : p3 ]]"_qs, u"Voir « Guide interne »"_qs},
        {"renvoi inconnu : parti, double espace resserrée", u"Un [[kb:guide:p9]] mot"_qs, u"Un mot"_qs},
        {"titre vide : parti", u"Un [[kb:vide:x]] mot"_qs, u"Un mot"_qs},
        {"espaces avant deux-points et point d'interrogation", u"Question : vraiment ?"_qs, u"Question: vraiment?"_qs},
        {"blancs en fin de ligne", u"ligne  \t\nsuite"_qs, u"ligne\nsuite"_qs},
        {"« kb » suivi d'un blanc : pas un renvoi (puis le blanc part)", u"[[kb :guide:p3]]"_qs, u"[[kb:guide:p3]]"_qs},
        {"rien que des renvois inconnus", u" [[kb:a:b]] [[kb:c:d]] "_qs, QString()},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(AjoutALaNote::texte(c.reponse, citations), c.attendu) << c.nom;

    connecter();
    serveur.deposer("/notes/n1", J({{"id", "n1"}, {"title", "T"}, {"text", ""}, {"version", 1}}).dump());
    QStringList annonces;
    // Notifications go through a shared centre, so the handler keeps the ones with this name and
    // notes which note they concern.
    QObject::connect(&CentreNotifications::defaut(), &CentreNotifications::postee, &proprietaire,
                     [&](const QString& nom, const QVariantMap& infos) {
                         if (nom == u"quorel.noteModifiee")
                             annonces << infos.value(u"objet"_qs).toString();
                     });
    // Rien que des renvois inconnus : rien ne part, rien ne se dit.
    attendre(AjoutALaNote::ajouter(session->api(), session.get(), u"n1"_qs, u"[[kb:a:b]]"_qs, citations, std::nullopt));
    // Once its unknown references are removed the text is empty, and an empty addition stops
    // before any request.
    EXPECT_EQ(nombre("/api/assistant/notes/n1/blocs"), 0);
    EXPECT_FALSE(toast());
    // À côté de la page (une porte sans reprise) : le succès se dit et la note est annoncée.
    attendre(AjoutALaNote::ajouter(session->api(), session.get(), u"n1"_qs, u"Voir [[kb:guide:p3]]."_qs, citations,
                                   AjoutALaNote::Porte{}));
    // The text is sent as one operation placed at the end of the note, with the reference already
    // replaced by its title.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/notes/n1/blocs")),
              J({{"operations", J::array({{{"apres", "fin"}, {"markdown", "Voir « Guide interne »."}}})}}));
    EXPECT_EQ(toast(), AjoutALaNote::ajoute);
    EXPECT_EQ(annonces, QStringList{u"n1"_qs});
    // Une note inconnue : l'échec se dit, rien n'est annoncé.
    Toasts::partage().fermer();
    attendre(AjoutALaNote::ajouter(session->api(), session.get(), u"n9"_qs, u"Texte"_qs, citations, std::nullopt));
    EXPECT_EQ(toast(), u"Note introuvable."_qs);
    // Still the single announcement of the earlier success.
    EXPECT_EQ(annonces.size(), 1);
}

TEST_F(FilDeDiscussionTest, signalement) {
    connecter();
    // Reporting needs ids in this form for both the conversation and the message. The third
    // message keeps the short id m2 and can't be reported, although it is an answer.
    const std::string c = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    const std::string q = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427";
    const std::string r = "2C5EA4C0-4067-11D9-8B3A-0050C2490048";
    J messages = J::array({message(q, "user", 0), message(r, "assistant", 1), message("m2", "assistant", 2)});
    serveur.deposer("/conversations/" + c, J({{"id", c},
                                               {"proprietaire", idCompte},
                                               {"title", "T"},
                                               {"updatedAt", "2026-01-01T10:00:00Z"},
                                               {"origin", "assistant"},
                                               {"messages", messages},
                                               {"enAttente", J::array()}})
                                                .dump());
    FilDeDiscussion fil(QString::fromStdString(c));
    attendre(fil.ouvrirLeFil(session.get()));
    // This refers to the list inside the thread. After the reload the messages are fetched from
    // detail() again, because the list may have been replaced.
    const auto& m = fil.detail()->messages;
    EXPECT_FALSE(fil.signalement(m[0])) << "une question";
    EXPECT_EQ(fil.signalement(m[1]), CibleDeSignalement::reponse(QString::fromStdString(c), QString::fromStdString(r)));
    EXPECT_FALSE(fil.signalement(m[2])) << "un identifiant qui n'est pas du service";
    // La dernière réponse pendant qu'une réponse tourne : rien ; une autre, si.
    serveur.deposer("/conversations/" + c + "/messages/2/id", J(r).dump());
    // The last answer now has a valid id, and so does the one before it. The refusal for the last
    // one can then come from the running answer alone, not from the form of its id.
    serveur.deposer("/conversations/" + c + "/messages/1/id", J("2C5EA4C0-4067-11D9-8B3A-0050C2490049").dump());
    serveur.deposer("/conversations/" + c + "/runStatus", J({{"state", "running"}}).dump());
    attendre(fil.recharger(false));
    ASSERT_TRUE(fil.enCours());
    EXPECT_FALSE(fil.signalement(fil.detail()->messages[2]));
    EXPECT_TRUE(fil.signalement(fil.detail()->messages[1]));
}

TEST_F(FilDeDiscussionTest, copierAvecMiseEnForme) {
    connecter();
    // The copy depends on what the conversion returns. An empty converted text makes the whole
    // conversion useless, so the Markdown is copied as it is, without the HTML. An empty HTML only
    // drops the HTML. A server error gives the same result as an empty text.
    struct Cas {
        const char* nom;
        std::optional<ReponseScriptee> reponse;  // sans : la conversion de la doublure
        QString markdown;
        std::optional<QString> texte;
        std::optional<QString> html;
    };
    const Cas cas[] = {
        {"converti : le HTML et le texte", std::nullopt, u"Un **point** clé"_qs, u"Un point clé"_qs,
         u"<p>Un <strong>point</strong> clé</p>"_qs},
        {"texte converti vide : le Markdown en brut", ReponseScriptee{200, R"({"html":"<p>x</p>","texte":""})"},
         u"Un **point**"_qs, u"Un **point**"_qs, std::nullopt},
        {"HTML vide : le texte seul", ReponseScriptee{200, R"({"html":"","texte":"Un point"})"}, u"Un **point**"_qs,
         u"Un point"_qs, std::nullopt},
        {"échec du service : le Markdown en brut", ReponseScriptee{500, R"({"error":"Panne."})"}, u"Un **point**"_qs,
         u"Un **point**"_qs, std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.oublierScripts();
        if (c.reponse)
            serveur.scripter("POST", "/api/assistant/copie", *c.reponse);
        Plateforme::PressePapiersEnMemoire pp;
        // The clipboard starts with both a text and an HTML part. If a plain copy left the old
        // HTML in place, a rich editor could paste the wrong content, and the html check would
        // catch it.
        pp.poser(u"avant"_qs, u"<p>avant</p>"_qs);
        Plateforme::PressePapiers::installer(&pp);
        attendre(CopieDuFil::copierAvecMiseEnForme(session->api(), session.get(), c.markdown));
        // The clipboard is local to this pass, so it is uninstalled before it is destroyed.
        Plateforme::PressePapiers::installer(nullptr);
        EXPECT_EQ(pp.texte(), c.texte);
        EXPECT_EQ(pp.html(), c.html);
        EXPECT_EQ(corpsDe(derniere("/api/assistant/copie")), J({{"markdown", c.markdown.toStdString()}}));
    }
    EXPECT_FALSE(toast());  // rien ne se dit
}

namespace sondageDuFil {

// Le texte de chaque message montré, par identifiant, et où ses caractères vivent.
QHash<QString, const QChar*> textesMontres(const FilDeDiscussion& fil) {
    // The address of the characters serves as an identity: Qt strings share their buffer when
    // copied, so the same address means the text was not built again. The pointers are compared
    // and never followed. Reading through const references avoids detaching, which would change
    // the address.
    QHash<QString, const QChar*> l;
    for (const Message& m : fil.detail()->messages)
        l.insert(m.id, m.content.constData());
    return l;
}

// Une page de c1 telle que le service peut l'écrire : l'état de la réponse avant ou après
// les messages, compacte ou indentée (-1 : compacte), avec ses extras s'il y en a.
std::string page(const J& messages, const J& etat, bool etatApres = false, int indentation = -1,
                 const J& extras = nullptr) {
    // The order in which keys are added is the order in which they are written, because J is an
    // ordered JSON type. That is what lets the run state be placed before or after the messages. A
    // type that sorts its keys would make both pages the same.
    J p = {{"id", "c1"}, {"hasMoreBefore", false}, {"title", "Déménagement"}};
    if (!etatApres)
        p["runStatus"] = etat;
    p["messages"] = messages;
    p["citations"] = J::array();
    p["context"] = {{"used", 0},        {"max", 200000},       {"ratio", 0.0},  {"peak", 0},
                    {"peakRatio", 0.0}, {"remaining", 200000}, {"level", "ok"}, {"measured", true}};
    if (etatApres)
        p["runStatus"] = etat;
    // A null means no extras, and the key is then left out instead of being written as null.
    if (!extras.is_null())
        p["extras"] = extras;
    return p.dump(indentation);
}

// The job id is the same on each call, so successive pages belong to the same answer and just its
// text changes.
J etat(const std::string& texte) {
    return J{{"state", "running"}, {"jobId", "job_1"}, {"text", texte}};
}

}  // namespace sondageDuFil

// Pendant une réponse, chaque sondage montre le texte neuf ; un message ajouté
// ou changé sur le service apparaît, et les messages réglés restent ceux déjà
// lus (leurs textes ne sont pas refaits), toute la liste quand rien d'autre n'a changé.
TEST_F(FilDeDiscussionTest, unSondageNeRefaitQueCeQuiAChange) {
    struct Cas {
        const char* nom;
        int messages;  // chargés (plus de 20 : la fenêtre glisse d'un message)
        std::function<void(J& messages)> changer;
        QStringList attendus;  // les messages qui ne restent pas ceux d'avant
    };
    // The id and the position both come from the size before the addition: with four messages, the
    // new one is m4 at position 4.
    const auto ajouter = [](J& l) {
        l.push_back(message("m" + std::to_string(l.size()), "user", int(l.size()), "Et après ?"));
    };
    connecter();
    for (const Cas& c :
         {Cas{"seul le texte en cours change", 4, [](J&) {}, {}},
          Cas{"un message s'ajoute après le dernier", 4, ajouter, {u"m4"_qs}},
          Cas{"un message réglé change ailleurs", 4, [](J& l) { l[1]["content"] = "corrigé"; }, {u"m1"_qs}},
          Cas{"la fenêtre de 20 messages glisse d'un message", 25, ajouter, {u"m25"_qs}}}) {
        SCOPED_TRACE(c.nom);
        deposer("c1", c.messages, {{"runStatus", {{"state", "running"}, {"jobId", "job_1"}, {"text", "Je cherche"}}}});
        FilDeDiscussion fil(u"c1"_qs);
        attendre(fil.ouvrirLeFil(session.get()));
        ASSERT_TRUE(fil.sondageEnCours());
        // Un premier tour relit la même page : rien n'est refait.
        serveur.deposer("/conversations/c1/runStatus/text", "\"Je cherche encore\"");
        // This copy shares its storage with the thread's list, so isSharedWith can tell later
        // whether the list was replaced. It also keeps the old texts alive, which prevents a new
        // text from landing at an address already noted and passing for unchanged.
        const QList<Message> ouverts = fil.detail()->messages;
        ASSERT_TRUE(unTour("c1"));
        EXPECT_EQ(fil.detail()->runStatus->text, u"Je cherche encore"_qs);
        // The run's text has changed but the list is the very same storage: a tick without news in
        // the messages doesn't rebuild them.
        EXPECT_TRUE(fil.detail()->messages.isSharedWith(ouverts));
        const auto avant = sondageDuFil::textesMontres(fil);

        // The change is made on the server's own copy of the messages, so that everything else in
        // the page stays as the first tick saw it.
        J messages = J::parse(serveur.lire("/conversations/c1/messages"));
        c.changer(messages);
        serveur.deposer("/conversations/c1/messages", messages.dump());
        serveur.deposer("/conversations/c1/runStatus/text", "\"Je cherche encore et encore\"");
        ASSERT_TRUE(unTour("c1"));
        EXPECT_EQ(fil.detail()->runStatus->text, u"Je cherche encore et encore"_qs);
        QStringList servis, refaits;
        for (const auto& m : messages)
            servis << QString::fromStdString(m["id"].get<std::string>());
        // The window is at least one page and doesn't shrink below what was shown. With 4 messages
        // and one added, 20 covers all five. With 25 and one added, the last 20 of 26 are
        // expected, which is m6 to m25.
        const qsizetype fenetre = std::max<qsizetype>(avant.size(), FilDeDiscussion::taillePage);
        EXPECT_EQ(ids(fil.detail()), servis.mid(std::max<qsizetype>(0, servis.size() - fenetre)));
        for (const Message& m : fil.detail()->messages) {
            // The position indexes the full list, so the check holds even when the window starts
            // further on.
            EXPECT_EQ(m.content.toStdString(), messages[m.position]["content"].get<std::string>())
                << m.id.toStdString();
            // A message that was not shown before has no address noted, and value() returns null
            // for it, so it counts as rebuilt along with those whose text moved.
            if (avant.value(m.id) != m.content.constData())
                refaits << m.id;
        }
        EXPECT_EQ(refaits, c.attendus);
        // With no message expected to change, even the list itself must not have been copied.
        if (c.attendus.isEmpty()) {
            EXPECT_TRUE(fil.detail()->messages.isSharedWith(ouverts));
        }
        EXPECT_FALSE(toast());
        serveur.oublierRequetes();
    }
}

// La page servie telle que le service peut l'écrire : l'état de la réponse
// avant ou après les messages, compacte ou indentée ; puis une page fautive,
// dans ses messages ou hors d'eux, qui se dit et laisse le fil tel qu'il était.
TEST_F(FilDeDiscussionTest, unSondageLitLaPageQuelleQueSoitSaForme) {
    // The layout matters because a poll avoids rebuilding settled messages, and this must work
    // wherever the run state stands and with or without blanks in the page.
    struct Cas {
        const char* nom;
        bool etatApres;
        int indentation;  // -1 : compacte
    };
    using sondageDuFil::etat;
    using sondageDuFil::page;
    connecter();
    for (const Cas& c : {Cas{"l'état avant les messages", false, -1}, Cas{"l'état après les messages", true, -1},
                         Cas{"une page indentée", false, 2}}) {
        SCOPED_TRACE(c.nom);
        deposer("c1", 3, {{"runStatus", etat("un")}});
        J messages = J::parse(serveur.lire("/conversations/c1/messages"));
        FilDeDiscussion fil(u"c1"_qs);
        // Each call prepares the reply to one reading, so it comes just before the opening or the
        // tick that uses it.
        const auto servir = [&](std::string corps) {
            ReponseScriptee r;
            r.corps = std::move(corps);
            serveur.scripter("GET", cheminDe("c1"), r);
        };
        // The first page has the same layout as the following ones. The messages are then written
        // identically from one page to the next, and only the run's text differs.
        servir(page(messages, etat("un"), c.etatApres, c.indentation));
        attendre(fil.ouvrirLeFil(session.get()));
        ASSERT_EQ(ids(fil.detail()), (QStringList{u"m0"_qs, u"m1"_qs, u"m2"_qs}));
        const QList<Message> ouverts = fil.detail()->messages;

        servir(page(messages, etat("deux"), c.etatApres, c.indentation));
        ASSERT_TRUE(unTour("c1"));
        EXPECT_EQ(fil.detail()->runStatus->text, u"deux"_qs);
        EXPECT_TRUE(fil.detail()->messages.isSharedWith(ouverts));

        // Un message neuf sans son rôle, puis un état illisible : l'échec se dit, rien ne change.
        J fautifs = messages;
        // The role is missing from the new message alone; the three before it are still correct.
        fautifs.push_back({{"id", "m3"}, {"content", "sans rôle"}, {"files", J::array()}, {"position", 3}});
        // The first page is wrong in its messages, the second in its run state while its messages
        // are unchanged. Both have to be rejected as a whole, even though one part of each could
        // be read.
        for (const std::string& corps : {page(fautifs, etat("trois"), c.etatApres, c.indentation),
                                         page(messages, J("illisible"), c.etatApres, c.indentation)}) {
            // Closing the toast first ensures that the one found below belongs to this page.
            Toasts::partage().fermer();
            servir(corps);
            ASSERT_TRUE(unTour("c1"));
            EXPECT_TRUE(toast());
            // The text stays at "deux": "trois" was readable in the first faulty page, but nothing
            // of a rejected page is applied.
            EXPECT_EQ(fil.detail()->runStatus->text, u"deux"_qs);
            EXPECT_TRUE(fil.detail()->messages.isSharedWith(ouverts));
        }
        // La page juste qui suit se lit, le message neuf compris.
        messages.push_back(message("m3", "user", 3, "Et après ?"));
        // A failure doesn't end the polling, so the next tick reads this page and catches up.
        servir(page(messages, etat("quatre"), c.etatApres, c.indentation));
        ASSERT_TRUE(unTour("c1"));
        EXPECT_EQ(fil.detail()->runStatus->text, u"quatre"_qs);
        EXPECT_EQ(ids(fil.detail()), (QStringList{u"m0"_qs, u"m1"_qs, u"m2"_qs, u"m3"_qs}));
        // The list has grown and is no longer the same one, yet the text of the first message has
        // not been built again.
        EXPECT_EQ(fil.detail()->messages[0].content.constData(), ouverts[0].content.constData());
        Toasts::partage().fermer();
        serveur.oublierScripts();
        serveur.oublierRequetes();
    }
}

// La réponse en cours se place avant le premier message chargé que la file
// tient encore, sinon après tous les messages chargés.
TEST_F(FilDeDiscussionTest, laPlaceDeLaReponseEnCours) {
    // The place is an index in the loaded messages. With m2 and m3 queued it is 2, before the
    // earliest of them, although the queue lists m3 first: the order of the messages decides, not
    // that of the queue. An id that isn't loaded, such as m9, is ignored and the place is 4, the
    // end.
    struct Cas {
        const char* nom;
        std::vector<std::string> file;
        qsizetype place;
    };
    connecter();
    for (const Cas& c : {Cas{"sans file", {}, 4}, Cas{"la file tient m2 et m3", {"m3", "m2"}, 2},
                         Cas{"la file tient un message pas encore servi", {"m9"}, 4}}) {
        SCOPED_TRACE(c.nom);
        J file = J::array();
        for (const auto& id : c.file)
            file.push_back({{"messageId", id}, {"libelle", "En attente"}});
        deposer("c1", 4, {{"runStatus", {{"state", "running"}, {"jobId", "job_1"}}}, {"enAttente", file}});
        FilDeDiscussion fil(u"c1"_qs);
        attendre(fil.ouvrirLeFil(session.get()));
        ASSERT_EQ(fil.enAttente().size(), qsizetype(c.file.size()));
        EXPECT_EQ(fil.placeDeLEnCours(), c.place);
    }
}

// L'empreinte servie à part va à la dernière réponse qui n'en a pas (les
// questions d'après sautées) ; relue aux mêmes octets, la liste montrée reste,
// l'empreinte avec elle ; une empreinte servie qui change se montre.
TEST_F(FilDeDiscussionTest, lEmpreinteServieAPartSuitLesSondages) {
    using sondageDuFil::etat;
    using sondageDuFil::page;
    struct Cas {
        const char* nom;
        bool reponseAvecEmpreinte;
        double attendu;  // co2Grams de m1 après la lecture
    };
    connecter();
    // The extras carry the usage outside the messages. The two values are different so that a
    // change from one page to the next can be seen.
    const J usage = {{"usage", {{"co2Grams", 2.5}, {"costEur", 0.01}}}};
    const J autre = {{"usage", {{"co2Grams", 4.0}, {"costEur", 0.02}}}};
    for (const Cas& c : {Cas{"la réponse sans empreinte prend celle servie", false, 2.5},
                         Cas{"la réponse qui a la sienne la garde", true, 1.0}}) {
        SCOPED_TRACE(c.nom);
        deposer("c1", 3, {{"runStatus", etat("un")}});
        J messages = J::parse(serveur.lire("/conversations/c1/messages"));
        // Gives m1 a footprint of its own, which the one served separately must not replace.
        if (c.reponseAvecEmpreinte)
            messages[1]["footprint"] = {{"co2Grams", 1.0}, {"costEur", 0.005}};
        FilDeDiscussion fil(u"c1"_qs);
        const auto servir = [&](const std::string& texte, const J& extras) {
            ReponseScriptee r;
            r.corps = page(messages, etat(texte), false, -1, extras);
            serveur.scripter("GET", cheminDe("c1"), r);
        };
        // -1 stands for a missing footprint, so a comparison reports it as a wrong number rather
        // than failing on an empty value.
        const auto empreinte = [&] {
            const auto& f = fil.detail()->messages[1].footprint;
            return f ? f->co2Grams : -1;
        };
        servir("un", usage);
        attendre(fil.ouvrirLeFil(session.get()));
        ASSERT_EQ(ids(fil.detail()), (QStringList{u"m0"_qs, u"m1"_qs, u"m2"_qs}));
        EXPECT_EQ(empreinte(), c.attendu);
        // m2 is a question placed after the answer. It is passed over and gets nothing, and the
        // footprint goes back to m1.
        EXPECT_FALSE(fil.detail()->messages[2].footprint);
        const QList<Message> montres = fil.detail()->messages;

        servir("deux", usage);
        ASSERT_TRUE(unTour("c1"));
        EXPECT_EQ(fil.detail()->runStatus->text, u"deux"_qs);
        // The messages of this page have no footprint for m1 in the first case, so replacing the
        // list would lose the one added to it. Keeping the same list keeps the footprint as well.
        EXPECT_TRUE(fil.detail()->messages.isSharedWith(montres));
        EXPECT_EQ(empreinte(), c.attendu);

        servir("trois", autre);
        ASSERT_TRUE(unTour("c1"));
        // The messages are the same again and the extras alone differ. The new value of 4.0 has to
        // reach m1, unless m1 has its own footprint of 1.0.
        EXPECT_EQ(empreinte(), c.reponseAvecEmpreinte ? 1.0 : 4.0);
        serveur.oublierScripts();
        serveur.oublierRequetes();
    }
}
