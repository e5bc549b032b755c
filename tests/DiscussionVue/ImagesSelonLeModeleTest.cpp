// Les images que le modèle du fil ne lit pas : retirées du composeur, mises
// de côté tant que le message est montré, rendues par son action quand un
// autre modèle du compte les lit ; rien sans modèles au démarrage.

#include "Core/Apparence/Toasts.h"
#include "Core/Session/Session.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "tests/Session/BancSession.h"

namespace {

using J = nlohmann::ordered_json;

// Builds an attachment whose single byte « x » is neither an image nor a PDF. What sets the pieces
// apart in these tests is therefore their declared name and type, not their content.
PieceJointe piece(const char* nom, const char* type) {
    PieceJointe p;
    p.nom = QString::fromUtf8(nom);
    p.type = QString::fromUtf8(type);
    p.donnees = QByteArray("x");
    return p;
}

// Adds a piece by writing the whole list again. The list is read first, so images already
// withdrawn by the view are not in it and do not come back through this call.
void joindre(SaisieDuFil& saisie, PieceJointe p) {
    QList<PieceJointe> pieces = saisie.pieces();
    pieces << p;
    saisie.definirPieces(pieces);
}

// Keeps the order of the list, so the comparisons below check the order of the pieces as well as
// their presence.
QStringList noms(const QList<PieceJointe>& pieces) {
    QStringList n;
    for (const auto& p : pieces)
        n << p.nom;
    return n;
}

// Describes a model in one of three states: it reads images, it does not, or it says nothing. With
// nullopt the « vision » key is left out entirely, and the table below expects such a model to
// count as not reading them.
J modele(const char* id, const char* nom, std::optional<bool> vision) {
    J m = {{"id", id}, {"name", nom}, {"reasoningEfforts", J::array()}};
    if (vision)
        m["vision"] = *vision;
    return m;
}

// The messages live in one shared Toasts object that outlasts a test, so the fixture closes the
// current one both after connecting and at the end.
class ImagesSelonLeModeleTest : public BancSession {
public:
    // The start-up reply has to be scripted before connecter(), so that the session finds these
    // models. One test calls this several times on the same fixture; closing the message keeps one
    // case from seeing that of the case before.
    void demarrerAvec(const J& modeles) {
        scripterDemarrage(200, demarrageAvec({{"models", modeles}, {"defaultModel", "m1"}}));
        connecter();
        Toasts::partage().fermer();
    }
    // Changes the model on a copy of the current settings, so the other settings keep their
    // values.
    void choisir(FilDeDiscussion& fil, const char* id) {
        ReglagesDeSaisie r = fil.reglages();
        r.modele = QString::fromUtf8(id);
        fil.definirReglages(r);
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
};

}  // namespace

// Each case joins the same image and the same PDF in one write, and only the list of models
// changes. The PDF must remain in all four.
TEST_F(ImagesSelonLeModeleTest, leSortDesImagesJointes) {
    struct Cas {
        const char* nom;
        J modeles;
        QStringList restent;
        std::optional<QString> message;  // le message montré, clé « image-non-lue »
        std::optional<QString> action;
    };
    const Cas cas[] = {
        {"aucun modèle au démarrage", J::array(), {u"photo.png"_qs, u"notes.pdf"_qs}, std::nullopt, std::nullopt},
        {"le modèle lit les images", J::array({modele("m1", "Rapide", true)}), {u"photo.png"_qs, u"notes.pdf"_qs},
         std::nullopt, std::nullopt},
        {"aucun modèle ne les lit", J::array({modele("m1", "Rapide", false), modele("m2", "Long", std::nullopt)}),
         {u"notes.pdf"_qs},
         u"Rapide ne lit pas les images, et aucun modèle de votre compte ne les lit. L'image n'a pas été jointe."_qs,
         std::nullopt},
        {"un autre modèle les lit", J::array({modele("m1", "Rapide", false), modele("m2", "Vision", true)}),
         {u"notes.pdf"_qs}, u"Rapide ne lit pas les images. L'image n'a pas été jointe."_qs,
         u"Passer sur Vision"_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        demarrerAvec(c.modeles);
        FilDeDiscussion fil;
        choisir(fil, "m1");
        SaisieDuFil saisie;
        DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
        saisie.definirPieces({piece("photo.png", "image/png"), piece("notes.pdf", "application/pdf")});
        EXPECT_EQ(noms(saisie.pieces()), c.restent);
        const auto& montre = Toasts::partage().courant();
        // Fatal on purpose: the lines below dereference both optionals, so they must agree on
        // being present.
        ASSERT_EQ(montre.has_value(), c.message.has_value());
        if (!montre)
            continue;
        EXPECT_EQ(montre->texte, *c.message);
        EXPECT_EQ(montre->cle, DiscussionVue::cleImageNonLue);
        EXPECT_EQ(montre->nature, Toasts::Nature::avertissement);
        EXPECT_EQ(montre->action ? std::optional(montre->action->libelle) : std::nullopt, c.action);
        // The image is set aside even when no model can read it and the message has no action to
        // offer.
        EXPECT_EQ(noms(vue.imagesEnSuspens()), QStringList{u"photo.png"_qs});
    }
}

// One view goes through the whole life of the withheld images, so each step depends on the one
// before.
TEST_F(ImagesSelonLeModeleTest, misesDeCotePuisRenduesParLAction) {
    demarrerAvec(J::array({modele("m1", "Rapide", false), modele("m2", "Vision", true)}));
    FilDeDiscussion fil;
    choisir(fil, "m1");
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);

    // Une deuxième image pendant que le message est montré s'ajoute à la première.
    saisie.definirPieces({piece("notes.pdf", "application/pdf"), piece("a.png", "image/png")});
    joindre(saisie, piece("b.jpg", "image/jpeg"));
    EXPECT_EQ(noms(saisie.pieces()), QStringList{u"notes.pdf"_qs});
    EXPECT_EQ(noms(vue.imagesEnSuspens()), (QStringList{u"a.png"_qs, u"b.jpg"_qs}));

    // L'action passe le fil au modèle qui lit, et rend les deux après ce qui reste.
    Toasts::partage().agir();
    // All is read right after agir(): the change of model, the return of the images and the
    // closing of the message are complete when it returns.
    EXPECT_EQ(fil.modele(), u"m2"_qs);
    EXPECT_EQ(noms(saisie.pieces()), (QStringList{u"notes.pdf"_qs, u"a.png"_qs, u"b.jpg"_qs}));
    EXPECT_TRUE(vue.imagesEnSuspens().isEmpty());
    EXPECT_FALSE(Toasts::partage().courant());

    // Revenir à un modèle qui ne lit pas les retire aussitôt.
    choisir(fil, "m1");
    // The pieces were not touched here: the change of model alone makes the view sort them again.
    EXPECT_EQ(noms(saisie.pieces()), QStringList{u"notes.pdf"_qs});
    EXPECT_EQ(noms(vue.imagesEnSuspens()), (QStringList{u"a.png"_qs, u"b.jpg"_qs}));

    // Passer soi-même au modèle qui lit ne les rend pas.
    choisir(fil, "m2");
    // The same model gave the images back when it was chosen through the message's action. Chosen
    // directly, it leaves the input as it is.
    EXPECT_EQ(noms(saisie.pieces()), QStringList{u"notes.pdf"_qs});

    // Le message parti, un nouveau retrait remplace les images mises de côté.
    choisir(fil, "m1");
    Toasts::partage().fermer();
    joindre(saisie, piece("c.png", "image/png"));
    EXPECT_EQ(noms(saisie.pieces()), QStringList{u"notes.pdf"_qs});
    // With the message closed, c.png replaces a.png and b.jpg. Earlier, b.jpg was added to a.png
    // because the message was still shown.
    EXPECT_EQ(noms(vue.imagesEnSuspens()), QStringList{u"c.png"_qs});
}

TEST_F(ImagesSelonLeModeleTest, lesImagesDejaJointesSontVuesALApparition) {
    demarrerAvec(J::array({modele("m1", "Rapide", false)}));
    FilDeDiscussion fil;
    choisir(fil, "m1");
    SaisieDuFil saisie;
    saisie.definirPieces({piece("a.png", "image/png")});
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    // Building the view withdraws nothing from what the input already held; the sorting comes once
    // the view is shown.
    EXPECT_EQ(noms(saisie.pieces()), QStringList{u"a.png"_qs});
    vue.resize(600, 400);
    vue.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return saisie.pieces().isEmpty(); }));
    EXPECT_EQ(noms(vue.imagesEnSuspens()), QStringList{u"a.png"_qs});
}

// Le modèle choisi par l'action du message est celui du tour qui part avec
// l'image, et celui de la conversation rouverte ensuite : dans un fil neuf, et
// dans une conversation qui avait déjà son modèle.
TEST_F(ImagesSelonLeModeleTest, leModeleChoisiParLActionPartAvecLeMessage) {
    demarrerAvec(J::array({modele("m1", "Rapide", false), modele("m2", "Vision", true)}));
    serveur.deposer("/conversations/c1", J({{"id", "c1"},
                                            {"proprietaire", idCompte},
                                            {"title", "Plan"},
                                            {"model", "m1"},
                                            {"updatedAt", "2026-01-01T10:00:00Z"},
                                            {"origin", "assistant"},
                                            {"messages", J::array()},
                                            {"enAttente", J::array()}})
                                             .dump());
    // The first pass has no identifier and the second opens c1. Both must start on m1, the new
    // thread through the default model and c1 through its stored one.
    for (const std::optional<QString>& conversation : {std::optional<QString>(), std::optional(u"c1"_qs)}) {
        SCOPED_TRACE(conversation.value_or(u"fil neuf"_qs).toStdString());
        Toasts::partage().fermer();
        FilDeDiscussion fil(conversation);
        attendre(fil.ouvrirLeFil(session.get()));
        ASSERT_EQ(fil.modele(), u"m1"_qs);
        SaisieDuFil saisie;
        DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
        joindre(saisie, piece("photo.png", "image/png"));
        ASSERT_TRUE(saisie.pieces().isEmpty());
        Toasts::partage().agir();
        ASSERT_EQ(noms(saisie.pieces()), QStringList{u"photo.png"_qs});
        saisie.definirTexte(u"Que montre ce tableau ?"_qs);
        // The count is taken before sending because the second pass comes after the request of the
        // first: waiting for avant + 1 targets the new one.
        const int avant = nombre("/api/assistant/chat");
        ASSERT_TRUE(vue.envoyer());
        ASSERT_TRUE(attendreRequetes("/api/assistant/chat", avant + 1));
        const auto tour = corpsDe(derniere("/api/assistant/chat", "POST"));
        EXPECT_EQ(tour.value("model", std::string()), "m2") << tour.dump();
        // A new thread gets its identifier from the send, so it is awaited along with the end of
        // the send before being used below.
        ASSERT_TRUE(Tests::attendreQue([&] { return !fil.envoi() && fil.conversationId(); }));
        EXPECT_EQ(fil.modele(), u"m2"_qs);
        // A second thread object shares none of the first one's state, so finding m2 there shows
        // that the choice was kept with the conversation.
        FilDeDiscussion rouvert(fil.conversationId());
        attendre(rouvert.ouvrirLeFil(session.get()));
        EXPECT_EQ(rouvert.modele(), u"m2"_qs);
    }
}
