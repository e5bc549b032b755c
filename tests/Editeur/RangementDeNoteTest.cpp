// Le rangement de la note montrée : le menu des dossiers, le corps envoyé
// (null explicite pour sortir d'un dossier), la confirmation servie, la note
// mise à jour avec la réponse.

#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Editeur/RangementDeNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/commun/TitresDuMenu.h"

using Tests::titres;

namespace {

const std::string chemin = "/api/assistant/notes/n1";

class RangementTest : public BancBail {
protected:
    // Each test starts from note n1 in folder d1, "Équipe". The note is loaded into the editor
    // before the tests use rangement, which reads the current folder from that editor.
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nx","version":"3",)"
                                     R"("folderId":"d1","folderPath":"Équipe"})");
        bail = std::make_unique<BailNote>(std::nullopt, u"colonne"_qs, true);
        editeur = std::make_unique<NoteEditeurModele>(api1.get(), bail.get(), nullptr, &pressePapiers);
        // Reloading is replaced by a counter, so a test can see that it was requested without a
        // further fetch mixing into the request log.
        editeur->recharger = [this]() -> QCoro::Task<> {
            ++rechargements;
            co_return;
        };
        Tests::attendre(editeur->poserNote(Tests::attendre(api1->note(&proprietaire, u"n1"_qs, std::nullopt))));
        rangement = std::make_unique<RangementDeNote>(api1.get(), editeur.get());
        // The third entry carries the type "projet", which changes its menu label and its icon
        // compared with the two plain folders.
        rangement->poserChemins({{u"d1"_qs, u"Équipe"_qs, std::nullopt, {}, {}},
                                 {u"d2"_qs, u"Archives"_qs, std::nullopt, {}, {}},
                                 {u"p1"_qs, u"Lancement"_qs, u"projet"_qs, {}, {}}});
        // Drops the requests made while loading the note, leaving only those the test itself
        // causes.
        serveur.oublierRequetes();
    }
    // Filters on the method as well as the path, so that reading the note is never counted as a
    // move.
    std::vector<RequeteRecue> patchs() const {
        std::vector<RequeteRecue> r;
        for (auto& q : requetesSur(chemin))
            if (q.methode == "PATCH")
                r.push_back(q);
        return r;
    }

    // Members are destroyed in reverse order: rangement goes before the editor it points to, and
    // the editor before the lease and the clipboard. Keep this order when adding one.
    Plateforme::PressePapiersEnMemoire pressePapiers;
    std::unique_ptr<BailNote> bail;
    std::unique_ptr<NoteEditeurModele> editeur;
    std::unique_ptr<RangementDeNote> rangement;
    int rechargements = 0;
};

}  // namespace

TEST_F(RangementTest, leMenuEtLeLibelle) {
    EXPECT_EQ(rangement->libelle(), u"Dossier : Équipe. Ranger la note ailleurs"_qs);
    const auto menu = rangement->elements();
    // The exit line and the separator take indexes 0 and 1, so folders start at 2. menu[2] is the
    // checked one because the note is in d1.
    EXPECT_EQ(titres(menu), (QStringList{u"Sortir du dossier"_qs, u"—"_qs, u"Équipe"_qs, u"Archives"_qs,
                                         u"Projet « Lancement »"_qs}));
    EXPECT_TRUE(menu[2].coche);
    EXPECT_FALSE(menu[0].coche);
    EXPECT_EQ(menu[4].picto, Picto::personnes);
    EXPECT_EQ(menu[3].picto, Picto::dossier);

    // Sans dossier ni chemins : la seule ligne d'aide.
    rangement->poserChemins({});
    NoteDetail sans = editeur->noteDeLEditeur();
    sans.folderId.reset();
    // A path made only of blanks counts as no path: the label below falls back to "Sans dossier".
    sans.folderPath = u"  \n "_qs;
    editeur->remplacerCourante(sans);
    EXPECT_EQ(titres(rangement->elements()), QStringList{RangementDeNote::aucunDossier});
    EXPECT_EQ(rangement->libelle(), u"Dossier : Sans dossier. Ranger la note ailleurs"_qs);
}

TEST_F(RangementTest, rangerEnvoieLeDossierOuUnNullExplicite) {
    // Asking for the current folder must stop before the network, hence no script is set for it.
    Tests::attendre(rangement->ranger(u"d1"_qs));
    EXPECT_TRUE(patchs().empty()) << "déjà dans ce dossier";

    serveur.scripter("PATCH", chemin, {200, R"({"ok":true})"});
    Tests::attendre(rangement->ranger(std::nullopt));
    ASSERT_EQ(patchs().size(), 1u);
    const auto corps = corpsDe(patchs()[0]);
    // Presence is checked apart from the value: a missing key would not tell the server to take
    // the note out of its folder, an explicit null does.
    ASSERT_TRUE(corps.contains("folderId"));
    EXPECT_TRUE(corps["folderId"].is_null());
    // The move is sent without a lease header, or with an empty one.
    EXPECT_FALSE(patchs()[0].entete("X-Quorel-Bail").size());
    EXPECT_FALSE(editeur->noteDeLEditeur().folderId);
    EXPECT_FALSE(editeur->noteDeLEditeur().folderPath);
    EXPECT_EQ(rechargements, 1);

    // Sans note dans la réponse : le chemin vient des dossiers connus.
    serveur.scripter("PATCH", chemin, {200, R"({"ok":true})"});
    // The answer names no folder, so "Archives" is looked up from d2 in the list given to
    // poserChemins. The log was not cleared, which makes this PATCH index 1.
    Tests::attendre(rangement->ranger(u"d2"_qs));
    EXPECT_EQ(corpsDe(patchs()[1])["folderId"], "d2");
    EXPECT_EQ(editeur->noteDeLEditeur().folderPath, u"Archives"_qs);
}

TEST_F(RangementTest, uneConfirmationServieRelanceAvecConfirme) {
    // A 409 carrying a confirmation is held in aConfirmer instead of being reported as an error,
    // and the note stays in d1 until the user accepts.
    serveur.scripter(
        "PATCH", chemin,
        {409, R"({"message":"Ranger ?","code":"confirmation_requise",)"
              R"("confirmation":{"titre":"Ranger dans Archives ?","description":"Partagé.","action":"Ranger"}})"});
    Tests::attendre(rangement->ranger(u"d2"_qs));
    ASSERT_TRUE(rangement->aConfirmer());
    EXPECT_EQ(rangement->aConfirmer()->confirmation.action, u"Ranger"_qs);
    EXPECT_FALSE(Toasts::partage().courant()) << "la confirmation seulement";
    EXPECT_EQ(editeur->noteDeLEditeur().folderId, u"d1"_qs);

    serveur.scripter("PATCH", chemin, {200, R"({"ok":true})"});
    rangement->aConfirmer()->confirmer();
    // confirmer is not awaited, so the reload serves as the end signal. The count was still 0,
    // since the refused attempt reloads nothing.
    ASSERT_TRUE(Tests::attendreQue([&] { return rechargements == 1; }));
    ASSERT_EQ(patchs().size(), 2u);
    // The same move is sent again with confirme added; its success updates the folder and clears
    // the pending confirmation.
    EXPECT_EQ(corpsDe(patchs()[1])["confirme"], true);
    EXPECT_EQ(editeur->noteDeLEditeur().folderId, u"d2"_qs);
    EXPECT_FALSE(rangement->aConfirmer());
}

TEST_F(RangementTest, unEchecDitLErreurSansToucherLaNote) {
    // Unlike the 409 above, this answer has no confirmation to offer, so its message goes to a
    // toast. The folder changes only on success: it stays d1 and no reload is requested.
    serveur.scripter("PATCH", chemin, {500, R"({"message":"Panne du rangement."})"});
    Tests::attendre(rangement->ranger(u"d2"_qs));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Panne du rangement."_qs);
    EXPECT_EQ(editeur->noteDeLEditeur().folderId, u"d1"_qs);
    EXPECT_EQ(rechargements, 0);
}
