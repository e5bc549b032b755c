// L'état du volet d'un projet : ouvrir remplace tout, dépiler ferme sous deux
// pages, la fermeture vide la pile avant de retirer le projet, le compteur ne
// fait que croître ; le compte des aides de part et d'autre de 1.

#include "Core/Projet/VoletCentral.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

namespace {

const DocumentProjet doc{"d1", "notes.md", "ready", "2026-01-02"};
const ProjetVue::FaitResume fait{"f1", "Budget", std::nullopt};

}  // namespace

// Follows the panel through one opening, one push and a second opening over the first. A panel
// that was never opened must report itself closed and have no top page.
TEST(VoletCentral, OuvrirRemplaceLeProjetLesDroitsEtLaPile) {
    VoletCentral v;
    EXPECT_FALSE(v.ouvert());
    EXPECT_FALSE(v.sommet());
    v.ouvrir(PanneauProjet::documents(), "p1", true);
    v.empiler(PanneauProjet::document(doc));
    ASSERT_EQ(v.pile().size(), 2);
    EXPECT_EQ(v.sommet(), PanneauProjet::document(doc));

    // Two pages of p1 are stacked at this point. The expected stack is the single fact page, and
    // the project id and the right to modify must both come from this call, not linger from p1.
    v.ouvrir(PanneauProjet::fait(fait), "p2", false);
    EXPECT_EQ(v.projetId(), QString("p2"));
    EXPECT_FALSE(v.modifiable());
    EXPECT_EQ(v.pile(), QList<PanneauProjet>{PanneauProjet::fait(fait)});
    EXPECT_TRUE(v.ouvert());
}

TEST(VoletCentral, DepilerFermeSousDeuxPages) {
    struct Cas {
        int pages;
        bool ouvertApres;
        int resteApres;
    };
    // Here pages is the depth before the one depiler call. With 0 the panel was never opened and
    // the call must change nothing, with 1 it closes, and with 3 it stays open on 2 pages.
    for (const Cas c : {Cas{0, false, 0}, Cas{1, false, 0}, Cas{2, true, 1}, Cas{3, true, 2}}) {
        VoletCentral v;
        if (c.pages > 0)
            v.ouvrir(PanneauProjet::documents(), "p1", true);
        // Starts at 1 because ouvrir already laid the first page; the id taken from i keeps the
        // pushed pages distinct.
        for (int i = 1; i < c.pages; ++i)
            v.empiler(PanneauProjet::document(DocumentProjet{QString::number(i), "a", "ready", "x"}));
        v.depiler();
        EXPECT_EQ(v.ouvert(), c.ouvertApres) << c.pages;
        EXPECT_EQ(v.pile().size(), c.resteApres) << c.pages;
        EXPECT_EQ(v.projetId().has_value(), c.ouvertApres) << c.pages;
    }
}

TEST(VoletCentral, FermerGardeLesDroitsEtLeCompteur) {
    VoletCentral v;
    QList<bool> ouvertAChaqueSignal;
    // The slot reads ouvert() while the signal is being delivered, so the list keeps what a
    // listener sees at each notification, not the final state.
    QObject::connect(&v, &VoletCentral::change, [&] { ouvertAChaqueSignal << v.ouvert(); });
    // The counter starts at 0, so -1 can only remain if versionChangee never came.
    int versionVue = -1;
    QObject::connect(&v, &VoletCentral::versionChangee, [&](int n) { versionVue = n; });
    v.ouvrir(PanneauProjet::memoire(), "p1", true);
    v.compterUnChangement();
    v.compterUnChangement();
    v.fermer();
    v.fermer();  // déjà fermé : rien
    // One entry for ouvrir and one for the first fermer: counting changes does not emit change,
    // and neither does the second fermer.
    EXPECT_EQ(ouvertAChaqueSignal, (QList<bool>{true, false}));
    EXPECT_EQ(v.version(), 2);
    EXPECT_EQ(versionVue, 2);
    EXPECT_TRUE(v.modifiable());
    EXPECT_FALSE(v.projetId());
}

TEST(VoletCentral, PagesEgalesChampParChamp) {
    // Only the status differs from doc, so an equality based on the id alone would fail here.
    const DocumentProjet autre{"d1", "notes.md", "processing", "2026-01-02"};
    EXPECT_EQ(PanneauProjet::document(doc), PanneauProjet::document(doc));
    EXPECT_NE(PanneauProjet::document(doc), PanneauProjet::document(autre));
    EXPECT_NE(PanneauProjet::documents(), PanneauProjet::memoire());
    const QSet<PanneauProjet> pages{PanneauProjet::document(doc), PanneauProjet::document(doc),
                                    PanneauProjet::fait(fait), PanneauProjet::discussions()};
    // Four pages go in and the document appears twice, so three remain; this needs a hash that
    // agrees with the equality.
    EXPECT_EQ(pages.size(), 3);
}

TEST(VoletCentral, CompteDePartEtDAutreDeUn) {
    struct Cas {
        int n;
        const char* mot;
        std::optional<QString> attendu;
    };
    // Zero and negative counts give no text at all, 1 keeps the word as it is, and from 2 upwards
    // an s is added.
    for (const Cas& c : {Cas{-3, "fait", std::nullopt}, Cas{0, "document", std::nullopt},
                         Cas{1, "document", QString("1 document")}, Cas{2, "fait", QString("2 faits")},
                         Cas{12, "document", QString("12 documents")}})
        EXPECT_EQ(Volet::compte(c.n, c.mot), c.attendu) << c.n;
}
