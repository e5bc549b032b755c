// Reprendre un document produit depuis sa carte, contre la doublure : le
// brouillon et la discussion à ouvrir posés sur la session, la phrase du
// service ; un document que le service refuse de reprendre ne pose rien ; le
// bouton occupé pendant la reprise, absent pendant un téléchargement.

#include "Core/Apparence/Toasts.h"
#include "Core/FilDeDiscussion/RepriseDeFichier.h"
#include "Core/Session/Session.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "UI/Composants/BoutonCompact.h"
#include "UI/Composants/Boutons.h"
#include "UI/FichiersView/BoutonReprendreFichier.h"
#include "UI/MessageVue/CarteFichier.h"
#include "tests/Session/BancSession.h"

namespace {

using J = nlohmann::ordered_json;

// Checks that a produced document can be resumed from its card, as seen through the session, the
// shared toast and the state of the buttons. The helper describes the same document twice, once on
// the fake server and once as the value given to the card. Both sides receive the same flag, so
// the card and the service never disagree on whether it can be resumed.
class RepriseDeFichierTest : public BancSession {
public:
    GeneratedFile fichier(bool reprenable) {
        serveur.deposer("/fichiers/f1", J{{"id", "f1"},
                                          {"filename", "Bilan.docx"},
                                          {"format", "docx"},
                                          {"bytes", 2048},
                                          {"reprenable", reprenable},
                                          {"contenu", "octets"}}
                                            .dump());
        GeneratedFile f;
        f.id = u"f1"_qs;
        f.filename = u"Bilan.docx"_qs;
        f.format = u"docx"_qs;
        f.bytes = 2048;
        f.reprenable = reprenable;
        return f;
    }
};

}  // namespace

TEST_F(RepriseDeFichierTest, laRepriseOuvreUneDiscussionAvecSonBrouillon) {
    connecter();
    struct Cas {
        const char* nom;
        bool reprenable;
        Toasts::Nature nature;
        QString toast;
    };
    for (const Cas& c : {Cas{"reprenable", true, Toasts::Nature::succes,
                             u"Le document est joint à la nouvelle discussion."_qs},
                         Cas{"refusé", false, Toasts::Nature::erreur, u"Ce document ne peut pas être repris."_qs}}) {
        SCOPED_TRACE(c.nom);
        // The toast and the session outlive each case. Without this reset, the refused case would
        // find the success toast and the discussion left by the first, and its wait would end at
        // once.
        Toasts::partage().fermer();
        session->definirDiscussionAOuvrir(std::nullopt);
        session->definirBrouillonADeposer(std::nullopt);
        CarteFichier carte(fichier(c.reprenable), session.get());
        carte.show();
        BoutonReprendreFichier* reprendre = carte.reprendre();
        // Expected in both cases: the card offers the button even for a document marked as not
        // resumable, and the refusal comes from the service.
        ASSERT_TRUE(reprendre);
        EXPECT_EQ(reprendre->bouton()->accessibleName(), BoutonReprendreFichier::libelle);
        reprendre->bouton()->click();
        // Read before any event is processed: the busy state must be set within the click itself.
        EXPECT_TRUE(reprendre->enCours());
        ASSERT_TRUE(Tests::attendreQue([&] { return Toasts::partage().courant().has_value(); }, 5000));
        EXPECT_EQ(Toasts::partage().courant()->nature, c.nature);
        EXPECT_EQ(Toasts::partage().courant()->texte, c.toast);
        // Waited for separately, since the toast may show before the button is released.
        ASSERT_TRUE(Tests::attendreQue([&] { return !reprendre->enCours(); }));
        if (!c.reprenable) {
            EXPECT_FALSE(session->discussionAOuvrir());
            EXPECT_FALSE(session->brouillonADeposer());
            continue;
        }
        ASSERT_TRUE(session->discussionAOuvrir());
        ASSERT_TRUE(session->brouillonADeposer());
        // The draft must name the very discussion to open, otherwise its text would wait in
        // another one.
        EXPECT_EQ(session->brouillonADeposer()->conversationId, *session->discussionAOuvrir());
        EXPECT_EQ(session->brouillonADeposer()->texte, u"Reprenons le document Bilan.docx."_qs);
        // La discussion neuve est dans la liste relue.
        bool listee = false;
        // The session's own list must already hold the new discussion, so that it can be found
        // there when it is opened.
        for (const auto& conv : session->conversations())
            listee |= conv.id == *session->discussionAOuvrir();
        EXPECT_TRUE(listee);
    }
}

TEST_F(RepriseDeFichierTest, laRepriseSurvitASonBouton) {
    connecter();
    // Cleared so that only the resumption started below can satisfy the final wait.
    session->definirDiscussionAOuvrir(std::nullopt);
    {
        // The card and its button are destroyed right after the click, before the test waits for
        // the answer. The rest of the work must therefore hang on the session and not on the
        // widget.
        CarteFichier carte(fichier(true), session.get());
        carte.reprendre()->bouton()->click();
    }
    ASSERT_TRUE(Tests::attendreQue([&] { return session->discussionAOuvrir().has_value(); }, 5000));
}

TEST_F(RepriseDeFichierTest, pasDeRepriseNiDeTelechargementPendantUnTelechargement) {
    connecter();
    // The delay in the scripted answer keeps the download pending long enough to observe the card
    // in that state.
    serveur.scripter("GET", "/api/files/f1",
                     {200, "octets", {{"Content-Type", "application/octet-stream"}}, std::chrono::milliseconds(300),
                      false, 1});
    // Stands in for the save dialog, which would otherwise wait for a user; as a local, it is
    // uninstalled at the end of the test.
    Plateforme::DialoguesDeFichiersEnMemoire boites;
    Plateforme::DialoguesDeFichiers::installer(&boites);
    CarteFichier carte(fichier(true), session.get());
    carte.show();
    // isHidden reads the button's own state, whatever that of its parents.
    EXPECT_FALSE(carte.reprendre()->isHidden());
    carte.telecharger()->click();
    ASSERT_TRUE(carte.telechargement());
    EXPECT_TRUE(carte.reprendre()->isHidden());
    ASSERT_TRUE(Tests::attendreQue([&] { return boites.enregistrements.size() == 1; }, 5000));
    // Checked without a further wait: once the save is recorded, the download must already be over
    // and the resume button back.
    EXPECT_FALSE(carte.telechargement());
    EXPECT_FALSE(carte.reprendre()->isHidden());
    Plateforme::DialoguesDeFichiers::installer(nullptr);
}
