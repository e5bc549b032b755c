// Les jetons de citation d'une base de connaissances : liens rendus,
// références, citations lues et adresses extérieures reçues.

#include "Core/Modeles/NotesCollab/CitationToken.h"

#include <gtest/gtest.h>

namespace {

Citation citation(const char* slug, const char* ref, const char* titre) {
    return {QString::fromUtf8(slug), QString::fromUtf8(ref), QString::fromUtf8(titre), std::nullopt};
}

}  // namespace

TEST(CitationToken, leRendu) {
    struct Cas {
        const char* nom;
        QString texte;
        QList<Citation> citations;
        QString attendu;
    };
    // Slug and reference are trimmed, then matched exactly against the citations, so Doc does not
    // find doc and gets the fallback title. The address encodes the reference: "Partie 3" becomes
    // Partie%203, and a hyphen or a point is encoded too. The title is escaped for Markdown, so #
    // and brackets cannot break the link. A token with an empty reference, a space inside the slug
    // or a closing bracket in the reference stays as written.
    const Cas cas[] = {
        {"préfixe en capitales, sans citation",
         u"Voir [[KB:Doc-1:Intro]]."_qs,
         {},
         u"Voir [Document introuvable](quorel-kb://Doc-1/Intro)."_qs},
        {"espaces partout",
         u"[[ kb: guide_v2 : Partie 3 ]]"_qs,
         {citation("guide_v2", "Partie 3", "Guide")},
         u"[Guide](quorel-kb://guide_v2/Partie%203)"_qs},
        {"accent, tiret et point", u"[[kb:d:été-1.2]]"_qs, {}, u"[Document introuvable](quorel-kb://d/été%2D1%2E2)"_qs},
        {"titre échappé",
         u"[[kb:d:r]]"_qs,
         {citation("d", "r", "Plan #1 (brouillon).doc")},
         u"[Plan \\#1 \\(brouillon\\)\\.doc](quorel-kb://d/r)"_qs},
        {"la première citation gagne",
         u"[[kb:d:r]]"_qs,
         {citation("d", "r", "Un"), citation("d", "r", "Deux")},
         u"[Un](quorel-kb://d/r)"_qs},
        {"casse du slug",
         u"[[kb:Doc:r]]"_qs,
         {citation("doc", "r", "Doc")},
         u"[Document introuvable](quorel-kb://Doc/r)"_qs},
        {"pas des jetons", u"[[kb:d:]] [[kb:a b:r]] [[kb:d:a]b]]"_qs, {}, u"[[kb:d:]] [[kb:a b:r]] [[kb:d:a]b]]"_qs},
        {"dans un bloc de code", u"`[[kb:d:r]]`"_qs, {}, u"`[Document introuvable](quorel-kb://d/r)`"_qs},
    };
    // Compared as std::string so that a failure prints readable text.
    for (const auto& c : cas)
        EXPECT_EQ(CitationToken::render(c.texte, c.citations).toStdString(), c.attendu.toStdString()) << c.nom;
}

TEST(CitationToken, referencesEtCitationsLues) {
    const QString texte = u"[[kb:d:r]] puis [[kb:d:r]] et [[ kb:e : s ]]"_qs;
    const auto refs = CitationToken::references(texte);
    // Repeated tokens are kept, one entry for each occurrence in text order, so the trimmed e and
    // s come third.
    ASSERT_EQ(refs.size(), 3);
    EXPECT_EQ(refs[2], (CitationToken::Reference{u"e"_qs, u"s"_qs}));
    const auto lues = CitationToken::lues(texte, u"Fiche"_qs);
    ASSERT_EQ(lues.size(), 3);
    // The second entry is the duplicate, and it carries the title passed to the call, since the
    // token itself holds none.
    EXPECT_EQ(lues[1], citation("d", "r", "Fiche"));
    EXPECT_TRUE(CitationToken::references(u"rien"_qs).isEmpty());
}

TEST(CitationToken, lesAdressesExterieures) {
    struct Cas {
        std::optional<QString> texte;
        bool recue;
    };
    // Only http and https pass, in either case. An address without a scheme is refused rather than
    // completed, and empty and absent texts both give no address.
    const Cas cas[] = {
        {u"https://exemple.fr/a"_qs, true},
        {u"HTTPS://exemple.fr"_qs, true},
        {u"http://x"_qs, true},
        {u"mailto:a@b.fr"_qs, false},
        {u"file:///etc/passwd"_qs, false},
        {u"javascript:alert(1)"_qs, false},
        {QString(), false},
        {std::nullopt, false},
        {u"exemple.fr/page"_qs, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(safeExternalURL(c.texte).has_value(), c.recue) << c.texte.value_or(u"(rien)"_qs).toStdString();
}
