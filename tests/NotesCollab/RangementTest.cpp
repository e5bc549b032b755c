// Le rangement d'une note : cibles, libellés, dossiers qui acceptent une note.

#include "Core/NotesCollab/Rangement.h"

#include <gtest/gtest.h>

namespace {

// Builds folders, paths and notes in memory and checks the filing rules on them: which targets are
// offered, how they are labelled, which folders take a note and whose note it is. The icon given
// to each folder here comes back in the targets made from projects.
DossierListe dossier(const char* id, const char* nom, std::optional<QString> genre, std::optional<bool> verrou = {}) {
    DossierListe d;
    d.id = QString::fromUtf8(id);
    d.name = QString::fromUtf8(nom);
    d.genre = std::move(genre);
    d.locked = verrou;
    d.icon = u"dossier"_qs;
    return d;
}

}  // namespace

TEST(Rangement, lesCibles) {
    VueNotes vue;
    vue.paths = {CheminDossier{u"d1"_qs, u"Clients/Acme"_qs}, CheminDossier{u"p2"_qs, u"Ancien chemin"_qs}};
    EXPECT_EQ(Rangement::ciblesDeRangement(vue), vue.paths);
    // Only p1 and p2 are projects: the genre is compared with its exact case, so "Projet" doesn't
    // count. p2 is also among the paths.
    vue.folders = {dossier("d1", "Acme", std::nullopt), dossier("p1", "Budget", u"projet"_qs),
                   dossier("x", "Autre", u"Projet"_qs), dossier("p2", "Refonte", u"projet"_qs)};
    ASSERT_EQ(Rangement::dossiersDeProjets(vue).size(), 2);
    const auto cibles = Rangement::ciblesDeRangement(vue);
    // Two paths, then two projects: p2 is listed twice, as the lists are joined without merging.
    ASSERT_EQ(cibles.size(), 4);
    EXPECT_EQ(cibles[2], (CheminDossier{u"p1"_qs, u"Budget"_qs, u"projet"_qs, u"dossier"_qs, std::nullopt}));
    EXPECT_EQ(Rangement::libelleDeDossier(vue, u"p1"_qs), u"Budget"_qs);
    EXPECT_EQ(Rangement::libelleDeDossier(vue, u"p2"_qs), u"Ancien chemin"_qs) << "le premier trouvé";
    EXPECT_FALSE(Rangement::libelleDeDossier(vue, u"zz"_qs));
    EXPECT_FALSE(Rangement::libelleDeDossier(vue, std::nullopt));
    EXPECT_EQ(Rangement::libelleDeCible(cibles[2]), u"Projet « Budget »");
    EXPECT_EQ(Rangement::libelleDeCible(cibles[0]), u"Clients/Acme");
}

TEST(Rangement, lesDossiersQuiAcceptentUneNote) {
    // A lock closes an ordinary or "equipe" folder but not a project. A folder with no lock value
    // counts as open.
    EXPECT_TRUE(Rangement::accepteUneNote(dossier("a", "A", u"projet"_qs, true)));
    EXPECT_FALSE(Rangement::accepteUneNote(dossier("a", "A", std::nullopt, true)));
    EXPECT_FALSE(Rangement::accepteUneNote(dossier("a", "A", u"equipe"_qs, true)));
    EXPECT_TRUE(Rangement::accepteUneNote(dossier("a", "A", u"equipe"_qs, false)));
    EXPECT_TRUE(Rangement::accepteUneNote(dossier("a", "A", std::nullopt)));
}

TEST(Rangement, maNote) {
    NoteDetail n;
    // Without an access record the note is mine; with one, only the exact role "proprietaire"
    // passes among those tried.
    EXPECT_TRUE(Rangement::estMaNote(n));
    n.acces = AccesDeNote{};
    n.acces->role = u"proprietaire"_qs;
    EXPECT_TRUE(Rangement::estMaNote(n));
    n.acces->role = u"Proprietaire"_qs;
    EXPECT_FALSE(Rangement::estMaNote(n));
    n.acces->role = u"editeur"_qs;
    EXPECT_FALSE(Rangement::estMaNote(n));
}
