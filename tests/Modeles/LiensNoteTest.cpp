/*
 * Recognises image, file and sub-page links written alone on a line of a note, and tests which
 * addresses belong to the application. The line readers combine a strict bracket syntax with these
 * address rules and answer with a structure or nothing. noteIdDuLien then finds a note identifier
 * in a path, a query or a full address whose origin is known. The last test fixes the text form of
 * a hash.
 */
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "tests/commun/Aides.h"

#include <gtest/gtest.h>

using Tests::Q;

TEST(LiensNote, images) {
    EXPECT_EQ(lireImage(u"![Plan](/api/files/abc \"Vue haute\")"),
              (LigneImage{u"Plan"_qs, u"/api/files/abc"_qs, u"Vue haute"_qs}));
    // An empty target is accepted, as is a plain "x" below: lireImage checks the syntax and leaves
    // the address to imageInterne.
    EXPECT_EQ(lireImage(u"![a]()"), (LigneImage{u"a"_qs, QString(), QString()}));
    // In a title, a backslash disappears only before a quote or another backslash. The final \n
    // remains two characters and does not become a line break.
    EXPECT_EQ(lireImage(u"![a](x \t \"dit \\\"oui\\\" \\\\ \\n\")"),
              (LigneImage{u"a"_qs, u"x"_qs, u"dit \"oui\" \\ \\n"_qs}));
    for (const char16_t* l : {u"![a](x)y", u"![a] (x)", u"![a](x \"t)", u"![a](x y)", u"[a](x)", u"![a"}) {
        SCOPED_TRACE(Q(l).toStdString());
        EXPECT_FALSE(lireImage(Q(l)));
    }
}

TEST(LiensNote, liensSeulsFichiersEtSousPages) {
    EXPECT_FALSE(lienSeul(u"[a[b]](x)"));
    const auto l = lienSeul(u"[doc](/api/files/f1 \"Rapport\")");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->nom, u"doc"_qs);
    EXPECT_EQ(l->legende, u"Rapport"_qs);
    EXPECT_EQ(l->titreBrut, u"Rapport"_qs);
    EXPECT_FALSE(lienSeul(u"[doc](/api/files/f1"));
    // A line break inside the title refuses the link, even after a backslash.
    EXPECT_FALSE(lienSeul(u"[a](x \"b\\\nc\")"));
    const auto sans = lienSeul(u"[doc](x)");
    ASSERT_TRUE(sans);
    // Without a title titreBrut is absent, which a caller can tell apart from a title that is
    // present.
    EXPECT_FALSE(sans->titreBrut);

    EXPECT_EQ(lireFichier(u"[doc](/api/files/f1 \"Rapport\")"),
              (LienFichier{u"doc"_qs, u"/api/files/f1"_qs, u"Rapport"_qs}));
    EXPECT_FALSE(lireFichier(u"[doc](/api/files/f1.pdf)"));

    EXPECT_EQ(lireSousPage(u"[Réunion](/assistant/notes/n_42 \"page\")"),
              (LienSousPage{u"Réunion"_qs, u"/assistant/notes/n_42"_qs}));
    // The title must be exactly "page", in lower case. It is what separates a sub-page from an
    // ordinary link to the same note.
    EXPECT_FALSE(lireSousPage(u"[Réunion](/assistant/notes/n_42 \"Page\")"));
    EXPECT_FALSE(lireSousPage(u"[Réunion](/assistant/notes/n_42)"));
    EXPECT_FALSE(lireSousPage(u"[Réunion](/api/files/n_42 \"page\")"));
}

TEST(LiensNote, ciblesInternes) {
    // A file target is a single identifier without dots. An image target may add one segment,
    // where dots are allowed, and a width: "/api/files/ab12/photo.v2.png#largeur=480" is an image
    // and not a file. A third segment, an empty one or ".." is refused by both, whereas blanks
    // around the address are ignored.
    const struct {
        const char16_t* cible;
        bool fichier;
        bool image;
    } cas[] = {
        {u"/api/files/ab-12_c", true, true},
        {u"/api/files/", false, false},
        {u"/api/files/a/b", false, true},
        {u"/api/files/a.pdf", false, false},
        {u"/api/files/é", false, false},
        {u"/api/files/ab12/photo.v2.png#largeur=480", false, true},
        {u"/api/files/ab12#largeur=9", false, false},
        {u"/api/files/ab12/x/y", false, false},
        {u"/api/files/ab12/", false, false},
        {u"/api/files/a/..", false, false},
        {u" /api/files/a ", true, true},
        {u"/api/files/a\\b", false, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(Q(c.cible).toStdString());
        EXPECT_EQ(fichierInterne(Q(c.cible)), c.fichier);
        EXPECT_EQ(imageInterne(Q(c.cible)), c.image);
    }
    // A leading zero is allowed and the value read is 480, but five digits are refused.
    EXPECT_EQ(largeurDImage(u"/api/files/a#largeur=0480"), 480);
    EXPECT_FALSE(largeurDImage(u"/api/files/a#largeur=12345"));
    EXPECT_FALSE(largeurDImage(u"/api/files/a"));
    // These are digits for Unicode, yet only the ASCII ones are accepted here.
    EXPECT_FALSE(largeurDImage(u"/api/files/a#largeur=٤٨٠"));

    EXPECT_TRUE(sousPageInterne(u"/assistant/notes/n_42"));
    EXPECT_FALSE(sousPageInterne(u"/assistant/notes/"));
    EXPECT_FALSE(sousPageInterne(u"/assistant/notes/a.b"));
    // The length is bounded: 65 characters, all of them permitted, are too many.
    EXPECT_FALSE(sousPageInterne(Q(u"/assistant/notes/") + QString(65, u'a')));
}

TEST(LiensNote, identifiantDeNoteDUnLien) {
    // A fragment or parameter that does not fit voids the whole link: "#bloc-K3", "?x=1" and "&x"
    // all give nothing. The identifier in a query is decoded before being checked, so "ab%C3%A9"
    // gives "abé", while "a%20b" fails on its space and "a%zz" on its escape. "//x/..." names
    // another host, not a path.
    const struct {
        const char16_t* lien;
        const char16_t* id;
    } cas[] = {
        {u"/assistant/notes/abc", u"abc"},          {u"/assistant/notes/abc#bloc-k3x9q2", u"abc"},
        {u"/assistant/notes/abc#bloc-K3", nullptr}, {u"/assistant/notes/abc?x=1", nullptr},
        {u"/assistant?v=notes&n=a%20b", nullptr},   {u"/assistant?v=notes&n=abc", u"abc"},
        {u"/assistant?v=notes&n=ab%C3%A9", u"abé"}, {u"/assistant?v=notes&n=a%zz", nullptr},
        {u"/assistant?v=notes&n=abc&x", nullptr},   {u"//x/assistant/notes/abc", nullptr},
        {u"/assistant/notes/a..b", nullptr},        {u"  /assistant/notes/abc  ", u"abc"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(Q(c.lien).toStdString());
        // With no known origin, only paths internal to the application can be recognised.
        const auto id = noteIdDuLien(Q(c.lien), {});
        if (c.id)
            EXPECT_EQ(id, Q(c.id));
        else
            EXPECT_FALSE(id);
    }
    const QStringList origines = {u"https://exemple.fr/"_qs};
    EXPECT_EQ(noteIdDuLien(u"https://exemple.fr/assistant/notes/abc", origines), u"abc"_qs);
    EXPECT_FALSE(noteIdDuLien(u"https://autre.fr/assistant/notes/abc", origines));
    // This address begins with the characters of the known origin minus its slash; a bare prefix
    // comparison would take it for the application.
    EXPECT_FALSE(noteIdDuLien(u"https://exemple.frx/assistant/notes/abc", origines));
    EXPECT_EQ(cheminDansLApp(u"https://exemple.fr/x", origines), u"/x"_qs);
}

TEST(LiensNote, empreinteFnv1a) {
    // With no character to mix in, the result is the initial value of 32-bit FNV-1a, written as
    // eight lower-case hexadecimal digits.
    EXPECT_EQ(fnv1a(u""), u"811c9dc5"_qs);
    EXPECT_EQ(fnv1a(u"a"), u"e40c292c"_qs);
    EXPECT_EQ(fnv1a(u"abc"), u"1a47e90b"_qs);
    EXPECT_EQ(fnv1a(u"é").size(), 8);
}
