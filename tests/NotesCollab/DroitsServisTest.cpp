// Les droits que sert la doublure viennent du rôle de l'appelant sur la note,
// et elle les tient : propriétaire, éditeur, commentateur, lecteur, ou sans
// invitation. Les commentaires d'un autre ne se modifient pas.

#include "Core/API/Familles/Commentaires.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesCollab/CommentairesVue.h"
#include "Core/Modeles/NotesCollab/HistoriqueDeNote.h"
#include "Core/Modeles/NotesCollab/PartageVue.h"
#include "tests/NotesCollab/BancBail.h"

namespace {

// Changes the caller's standing on note n1 through the stored sharing state, then checks that the
// flags served in each view agree with the status of the matching write. The same account,
// proprietaire, makes the calls throughout, so a role takes effect only once inviterEn has
// deposited it, and that step must precede the calls it governs. One test walks the roles through
// comments, sharing and version history; the other keeps one thread and checks who may edit or
// delete a message in it.
class DroitsServis : public BancBail {
protected:
    // The owner case is the deposit without a "proprietaire" key; every other role names someone
    // else as owner. An empty role then leaves "personnes" empty, so the caller is neither owner
    // nor invited.
    void inviterEn(const std::string& role) {
        if (role == "proprietaire") {
            serveur.deposer("/partage/n1", R"({"personnes":[]})");
            return;
        }
        std::string personnes = "[]";
        if (!role.empty())
            personnes = R"([{"id":"acc1","adresse":"Zoe@Example.org","role":")" + role + R"("}])";
        serveur.deposer("/partage/n1", R"({"proprietaire":"quelqu-un-d-autre","personnes":)" + personnes + "}");
    }
    // Folds any answer that carries a value into 200, so a refusal such as 403 can be compared in
    // the same expression.
    int statutDe(QCoro::Task<CommentairesVue>&& t) {
        const auto lu = issueDe(std::move(t));
        return lu ? 200 : lu.statut();
    }
};

}  // namespace

TEST_F(DroitsServis, lesDroitsSuiventLeRoleDeLAppelant) {
    // The version has to exist before the loop, because reading v1 is expected to succeed for
    // every role, even without an invitation; only restoring it is refused.
    serveur.deposer("/historique/n1/versions", R"([{"id":"v1","titre":"Point","text":"Avant"}])");
    struct Cas {
        std::string role;
        bool commenter;
        bool modifier;
        bool gerer;
    };
    const Cas cas[] = {
        {"proprietaire", true, true, true}, {"edition", true, true, false}, {"commentaire", true, false, false},
        {"lecture", false, false, false},   {"", false, false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.role.empty() ? "sans invitation" : c.role);
        // Each pass deposits the sharing state again, so what the owner's successful
        // reglerLePartage changed in the first pass does not decide the next role's rights.
        inviterEn(c.role);
        const auto vue = issueDe(api1->commentairesNote(&proprietaire, u"n1"_qs, false));
        ASSERT_TRUE(vue);
        EXPECT_EQ(vue->peutCommenter, c.commenter);
        EXPECT_EQ(statutDe(api1->commenterNote(&proprietaire, u"n1"_qs,
                                               API::DemandeDeCommentaire::pour(u"Bonjour"_qs, {}, std::nullopt,
                                                                               std::nullopt))),
                  c.commenter ? 200 : 403);

        const auto partage = issueDe(api1->partageDeNote(&proprietaire, u"n1"_qs));
        ASSERT_TRUE(partage);
        ASSERT_TRUE(partage->accesGeneral);
        EXPECT_EQ(partage->accesGeneral->peutGerer, c.gerer);
        const auto invite = issueDe(api1->reglerLePartage(&proprietaire, u"n1"_qs, true, std::nullopt, std::nullopt));
        EXPECT_EQ(invite ? 200 : invite.statut(), c.gerer ? 200 : 403);

        const auto version = issueDe(api1->versionNote(&proprietaire, u"n1"_qs, u"v1"_qs));
        ASSERT_TRUE(version);
        EXPECT_EQ(version->restaurable, c.modifier);
        const auto restaure = issueDe(api1->restaurerVersion(&proprietaire, u"n1"_qs, u"v1"_qs, std::nullopt));
        EXPECT_EQ(restaure ? 200 : restaure.statut(), c.modifier ? 200 : 403);
    }
}

TEST_F(DroitsServis, leCommentaireDUnAutreNeSeModifiePas) {
    inviterEn("commentaire");
    serveur.deposer("/commentaires/n1", R"({"fils":[{"id":"f1","resolu":false,"messages":[
        {"id":"c1","texte":"D'Ana","supprime":false,"modifie":false,"nonLu":false,"auteur":{"cle":"u_ana","nom":"Ana"},"peutModifier":true,"peutSupprimer":true}]}]})");
    const auto vue = issueDe(api1->commentairesNote(&proprietaire, u"n1"_qs, false));
    ASSERT_TRUE(vue);
    // The thread was deposited with both flags true for Ana's message, so false here can only come
    // from rights worked out for the caller.
    EXPECT_FALSE(vue->fils[0].messages[0].peutModifier) << "servi pour l'appelant, pas tel que gardé";
    EXPECT_FALSE(vue->fils[0].messages[0].peutSupprimer);
    EXPECT_EQ(statutDe(api1->modifierCommentaire(&proprietaire, u"n1"_qs, u"c1"_qs, u"Changé"_qs, {})), 403);
    EXPECT_EQ(statutDe(api1->supprimerCommentaire(&proprietaire, u"n1"_qs, u"c1"_qs)), 403);
    // Le sien se modifie.
    const auto apres = issueDe(api1->commenterNote(
        &proprietaire, u"n1"_qs, API::DemandeDeCommentaire::pour(u"Le mien"_qs, {}, u"f1"_qs, std::nullopt)));
    ASSERT_TRUE(apres);
    // The reply was addressed to thread f1, which already held c1, so it comes second, at index 1.
    const auto& mien = apres->fils[0].messages[1];
    EXPECT_TRUE(mien.peutModifier);
    EXPECT_EQ(statutDe(api1->modifierCommentaire(&proprietaire, u"n1"_qs, mien.id, u"Revu"_qs, {})), 200);
    // Le propriétaire supprime celui d'un autre.
    inviterEn("proprietaire");
    // Only the sharing state was replaced: c1 is still in its thread, since the commentator's
    // attempt to delete it got 403.
    EXPECT_EQ(statutDe(api1->supprimerCommentaire(&proprietaire, u"n1"_qs, u"c1"_qs)), 200);
}
