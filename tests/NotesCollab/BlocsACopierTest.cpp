// Les blocs à copier d'une réponse : clôtures, infos, retrait, blocs ordinaires.

#include "Core/NotesCollab/BlocsACopier.h"

#include <gtest/gtest.h>

using S = SegmentDeReponse;

TEST(BlocsACopier, leDecoupage) {
    struct Cas {
        const char* nom;
        QString markdown;
        QList<S> attendu;
    };
    // A shorter run of marks, or one followed by a word, does not close a block: opened with four
    // tildes, it keeps the three-tilde line as text. A fence indented by two spaces takes up to
    // two spaces off each content line, so three leave one and one leaves none. Four spaces or a
    // tab before the fence make it ordinary text. The line break next to a fence belongs to the
    // fence, which is why one of the two breaks after "Voici :" is gone.
    const Cas cas[] = {
        {"sans clôture", u"Un\r\nDeux\n"_qs, {S::simple(u"Un\nDeux\n"_qs)}},
        {"vide", QString(), {}},
        {"blanche", u"  \n\t\n"_qs, {}},
        {"un bloc entre deux paragraphes",
         u"Voici :\n\n```a-copier Courriel au client\nBonjour,\nMerci.\n```\n\nÀ bientôt"_qs,
         {S::simple(u"Voici :\n"_qs), S::aCopier(u"Courriel au client"_qs, u"Bonjour,\nMerci."_qs),
          S::simple(u"\nÀ bientôt"_qs)}},
        {"majuscules, sans titre", u"```A-COPIER  \nx\n```"_qs, {S::aCopier(std::nullopt, u"x"_qs)}},
        {"a-copier-bis n'en est pas", u"```a-copier-bis\nx\n```"_qs, {S::simple(u"```a-copier-bis\nx\n```"_qs)}},
        {"quatre tildes",
         u"~~~~a-copier T\n~~~\n```\nfin\n~~~~ \nsuite"_qs,
         {S::aCopier(u"T"_qs, u"~~~\n```\nfin"_qs), S::simple(u"suite"_qs)}},
        {"retrait de deux espaces",
         u"  ```a-copier\n   trois\n une\nzéro\n  ```"_qs,
         {S::aCopier(std::nullopt, u" trois\nune\nzéro"_qs)}},
        {"sans fermeture", u"```a-copier\na\n\nb"_qs, {S::aCopier(std::nullopt, u"a\n\nb"_qs)}},
        {"bloc vide", u"```a-copier\n```"_qs, {S::aCopier(std::nullopt, QString())}},
        {"dans un bloc ordinaire",
         u"```python\n```a-copier\nx\n```\napres"_qs,
         {S::simple(u"```python\n```a-copier\nx\n```\napres"_qs)}},
        {"accent grave dans l'info", u"```a-copier `x`\nx\n```"_qs, {S::simple(u"```a-copier `x`\nx\n```"_qs)}},
        {"tilde et accent grave dans l'info", u"~~~a-copier `x`\nx\n~~~"_qs, {S::aCopier(u"`x`"_qs, u"x"_qs)}},
        {"quatre espaces", u"    ```a-copier\nx"_qs, {S::simple(u"    ```a-copier\nx"_qs)}},
        {"une tabulation", u"\t```a-copier\nx"_qs, {S::simple(u"\t```a-copier\nx"_qs)}},
        {"une fermeture suivie d'un mot n'en est pas",
         u"```a-copier\n``` non\n```"_qs,
         {S::aCopier(std::nullopt, u"``` non"_qs)}},
    };
    // Segments are compared whole and in order, so a blank text must give an empty list, not one
    // empty segment.
    for (const auto& c : cas)
        EXPECT_EQ(BlocsACopier::decouper(c.markdown), c.attendu) << c.nom;
}

TEST(BlocsACopier, lInfo) {
    using Titre = std::optional<std::optional<QString>>;
    EXPECT_EQ(BlocsACopier::blocACopier(u" a-copier \t Note  "_qs), Titre(u"Note"_qs));
    // The outer optional says whether the info opens a block to copy, the inner one whether it has
    // a title: here the first is present and the second empty.
    EXPECT_EQ(BlocsACopier::blocACopier(u"a-copier"_qs), Titre(std::optional<QString>()));
    EXPECT_FALSE(BlocsACopier::blocACopier(u"python"_qs));
    EXPECT_FALSE(BlocsACopier::blocACopier(QString()));
}
