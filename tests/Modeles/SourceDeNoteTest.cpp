#include "Core/Modeles/Notes/SourceDeNote.h"

#include <gtest/gtest.h>

TEST(SourceDeNote, sourceEtCorps) {
    EXPECT_EQ(sourceDeNote(u"  Réunion  "_qs, u"\n\nTexte\n \t\n"_qs), u"# Réunion\n\nTexte\n"_qs);
    EXPECT_EQ(sourceDeNote(QString(), QString()), u"# Sans titre\n"_qs);
    EXPECT_EQ(sourceDeNote(u"T"_qs, u"\r\nTexte\r\n"_qs), u"# T\n\n\r\nTexte\r\n\n"_qs);
    EXPECT_EQ(corpsDeNote(u"\n  # Réunion\n\nTexte\n"_qs, u"Réunion"_qs), u"Texte"_qs);
    EXPECT_EQ(corpsDeNote(u"\n  # Réunion\n\nTexte\n"_qs, u"Autre"_qs), u"# Réunion\n\nTexte"_qs);
    EXPECT_EQ(corpsDeNote(u"## Réunion\nTexte\n"_qs, u"Réunion"_qs), u"## Réunion\nTexte"_qs);
    EXPECT_EQ(corpsDeNote(u"#Réunion\nTexte"_qs, u"Réunion"_qs), u"#Réunion\nTexte"_qs);
    EXPECT_EQ(corpsDeNote(u"# Re\u0301union\nTexte"_qs, u"Réunion"_qs), u"Texte"_qs);
    EXPECT_EQ(corpsDeNote(u"# Réunion\r\n\r\nTexte"_qs, u"Réunion"_qs), u"# Réunion\r\n\r\nTexte"_qs);
}

TEST(SourceDeNote, retitrer) {
    EXPECT_EQ(retitrerSource(u"# Ancien\n\nTexte\n"_qs, u"Nouveau"_qs, u"Ancien"_qs), u"# Nouveau\n\nTexte\n"_qs);
    EXPECT_EQ(retitrerSource(u"# Ancien\n\nTexte\n"_qs, u"Nouveau"_qs, u"Autre"_qs),
              u"# Nouveau\n\n# Ancien\n\nTexte\n"_qs);
    EXPECT_EQ(retitrerSource(u"\n \n"_qs, u"Nouveau"_qs, u"Ancien"_qs), u"# Nouveau\n"_qs);
    EXPECT_EQ(retitrerSource(u"# Réunion\r\n\r\nTexte"_qs, u"Nouveau"_qs, u"Réunion"_qs), u"# Nouveau\n\nTexte\n"_qs);
    EXPECT_EQ(retitrerSource(u"\uFEFF# Ancien\nTexte"_qs, u"Nouveau"_qs, u"Ancien"_qs), u"# Nouveau\n\nTexte\n"_qs);
    EXPECT_EQ(retitrerSource(u"#\uFEFFAncien\nTexte"_qs, u"Nouveau"_qs, u"Ancien"_qs), u"# Nouveau\n\nTexte\n"_qs);
}

TEST(SourceDeNote, textesDAffichage) {
    for (const char16_t* t : {u"", u"   ", u"Sans titre", u"NOUVELLE NOTE"})
        EXPECT_TRUE(estSansTitre(QString::fromUtf16(t)));
    EXPECT_FALSE(estSansTitre(u"Sans titre 2"_qs));
    EXPECT_EQ(detailEtatNote(EtatNote::propre, std::nullopt), u"Enregistré"_qs);
    EXPECT_EQ(detailEtatNote(EtatNote::enregistre, u"2024-03-05"_qs),
              u"Enregistré · dernière modification le 5 mars 2024"_qs);
    EXPECT_EQ(detailEtatNote(EtatNote::enregistrement, {}), u"Enregistrement en cours…"_qs);
    EXPECT_EQ(dateLongueNote(u"2024-03-05"_qs), u"5 mars 2024"_qs);
    EXPECT_TRUE(dateLongueNote(u"2024-03-05T15:07:00"_qs).isEmpty());
    EXPECT_TRUE(dateLongueNote(u"hier"_qs).isEmpty());
    EXPECT_TRUE(dateLongueNote(u"2024-03-05T15:07:00Z"_qs).startsWith(u"5 mars 2024 à "_qs));
    EXPECT_EQ(etiquetteDossier(std::nullopt), u"Sans dossier"_qs);
    EXPECT_EQ(etiquetteDossier(u" \n"_qs), u"Sans dossier"_qs);
    EXPECT_EQ(etiquetteDossier(u"Clients/2024"_qs), u"Clients/2024"_qs);
}

TEST(SourceDeNote, icones) {
    const struct {
        const char16_t* texte;
        const char16_t* icone;
    } cas[] = {{u"📌", u"📌"},
               {u" \n🚀 ", u"🚀"},
               {u"A", nullptr},
               {u"ab", nullptr},
               {u"📌📌", nullptr},
               {u"1\u20E3", nullptr},
               {u"1\uFE0F\u20E3", u"1\uFE0F\u20E3"},
               {u"🇫🇷", u"🇫🇷"},
               {u"\u2764\uFE0F", nullptr},
               {u"👩🏽‍💻", u"👩🏽‍💻"},
               {u"", nullptr}};
    for (const auto& c : cas) {
        SCOPED_TRACE(QString::fromUtf16(c.texte).toStdString());
        const auto r = iconeNoteValidee(QString::fromUtf16(c.texte));
        if (c.icone)
            EXPECT_EQ(r, QString::fromUtf16(c.icone));
        else
            EXPECT_FALSE(r);
    }
    EXPECT_FALSE(iconeNoteValidee(std::nullopt));
}

TEST(SourceDeNote, durees) {
    const struct {
        double s;
        const char16_t* texte;
    } cas[] = {{59.4, u"59 s"}, {59.5, u"1 min"},  {89, u"1 min"},    {90, u"2 min"}, {3569, u"59 min"},
               {3570, u"1 h"},  {3660, u"1 h 01"}, {9000, u"2 h 30"}, {-5, u"0 s"}};
    for (const auto& c : cas)
        EXPECT_EQ(dureeLisible(c.s), QString::fromUtf16(c.texte)) << c.s;
}
