// La reprise d'un document contre la doublure : le brouillon posé avant la
// discussion demandée, puis la phrase servie ; un échec ne touche à rien ;
// une liste des discussions qui ne se relit pas n'arrête pas la reprise.

#include "Core/Apparence/Toasts.h"
#include "Core/FilDeDiscussion/RepriseDeFichier.h"
#include "Core/Session/Session.h"
#include "tests/Session/BancSession.h"

using J = nlohmann::ordered_json;

namespace {

// Runs the resumption of a document against the server double. The tests look at three effects
// together: the draft in the session, the conversation to open and the toast.
class Reprise_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        connecter();
        // "reprenable" marks f1 as a document that the server accepts to resume.
        serveur.deposer(
            "/fichiers",
            J{{"f1",
               {{"id", "f1"}, {"filename", "Budget.xlsx"}, {"format", "xlsx"}, {"bytes", 10}, {"reprenable", true}}}}
                .dump());
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    // Carries just the id and the name: the first goes into the request path, and the draft text
    // names the document.
    static GeneratedFile fichier() {
        GeneratedFile f;
        f.id = u"f1"_qs;
        f.filename = u"Budget.xlsx"_qs;
        return f;
    }
};

}  // namespace

TEST_F(Reprise_, leBrouillonPuisLaDiscussionPuisLaPhrase) {
    QStringList ordre;
    std::optional<Session::Brouillon> brouillonAOuverture;
    // The draft is read inside the signal handler, at the moment the conversation is requested.
    // Read after the whole run, it would be there even if it had been set too late for whoever
    // opens the conversation.
    QObject::connect(session.get(), &Session::discussionAOuvrirChangee, session.get(), [&] {
        ordre << u"discussion"_qs;
        brouillonAOuverture = session->brouillonADeposer();
    });
    // The guard keeps a change that leaves no current toast out of the recorded order.
    QObject::connect(&Toasts::partage(), &Toasts::courantChange, session.get(), [&] {
        if (Toasts::partage().courant())
            ordre << u"toast"_qs;
    });
    attendre(RepriseDeFichier::lancer(fichier(), session.get()));
    EXPECT_EQ(ordre, (QStringList{u"discussion"_qs, u"toast"_qs}));
    ASSERT_TRUE(session->discussionAOuvrir());
    ASSERT_TRUE(brouillonAOuverture);
    // The draft is tied to the new conversation by its id, which has to match the one to open.
    EXPECT_EQ(brouillonAOuverture->conversationId, *session->discussionAOuvrir());
    EXPECT_EQ(brouillonAOuverture->texte, u"Reprenons le document Budget.xlsx."_qs);
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Le document est joint à la nouvelle discussion."_qs);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::succes);
    // La liste des discussions relue avant l'ouverture : la nouvelle y est.
    bool listee = false;
    // Looks for the new id in the session's own list, with no refresh asked for by the test.
    for (const auto& c : session->conversations())
        listee = listee || c.id == *session->discussionAOuvrir();
    EXPECT_TRUE(listee);
}

TEST_F(Reprise_, unEchecNeToucheARien) {
    // An earlier draft is set first, so that a failed resumption can be seen to leave it alone
    // rather than merely to add none.
    session->definirBrouillonADeposer(Session::Brouillon{u"ancienne"_qs, u"texte d'avant"_qs});
    serveur.scripter("POST", "/api/assistant/files/f1/reprendre",
                     ReponseScriptee{.statut = 409, .corps = R"({"error":"Ce document ne peut pas être repris."})"});
    attendre(RepriseDeFichier::lancer(fichier(), session.get()));
    EXPECT_FALSE(session->discussionAOuvrir());
    ASSERT_TRUE(session->brouillonADeposer());
    EXPECT_EQ(session->brouillonADeposer()->conversationId, u"ancienne"_qs);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Ce document ne peut pas être repris."_qs);
}

TEST_F(Reprise_, uneListeIllisibleNArretePas) {
    // The list is read after the document has been resumed, so its failure comes too late to undo
    // anything: the draft, the conversation to open and the success toast are still expected.
    serveur.scripter("GET", "/api/assistant/conversations", ReponseScriptee{.statut = 500, .corps = "{}"});
    attendre(RepriseDeFichier::lancer(fichier(), session.get()));
    EXPECT_TRUE(session->discussionAOuvrir());
    EXPECT_TRUE(session->brouillonADeposer());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::succes);
}
