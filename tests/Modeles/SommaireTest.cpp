#include "Core/Modeles/Notes/EntreeSommaire.h"

#include <gtest/gtest.h>

namespace {
QList<qint64> rangs(const QList<EntreeSommaire>& e) {
    QList<qint64> r;
    for (const auto& x : e)
        r.append(x.rang);
    return r;
}
}  // namespace

TEST(Sommaire, titresEtBarres) {
    const auto s = sommaireDeNote(u"# Un\ntexte\n## Deux", {});
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0], (EntreeSommaire{u"titre"_qs, 1, u"Un"_qs, 0, QString(), 0}));
    EXPECT_EQ(s[1].niveau, 2);
    EXPECT_EQ(s[1].rang, 1);
    const auto b = barresDuSommaire(s);
    EXPECT_EQ(b[0].profondeur, 0);
    EXPECT_EQ(b[1].profondeur, 1);
    const auto relatif = barresDuSommaire(sommaireDeNote(u"## a\n### b", {}));
    EXPECT_EQ(relatif[0].profondeur, 0);
    EXPECT_EQ(relatif[1].profondeur, 1);
}

TEST(Sommaire, casLimites) {
    EXPECT_TRUE(sommaireDeNote(u"# Seul", {}).isEmpty());
    const QList<NoteAnnexe> annexe = {{u"transcription"_qs, -5}};
    const auto avecAnnexe = sommaireDeNote(u"# Seul", annexe);
    ASSERT_EQ(avecAnnexe.size(), 2);
    EXPECT_EQ(avecAnnexe[1].id(), u"a-transcription"_qs);
    EXPECT_EQ(avecAnnexe[1].chars, 0);
    EXPECT_EQ(sommaireDeNote(u"texte", annexe).size(), 1);
    EXPECT_TRUE(sommaireDeNote(u"texte", {{QString(), 4}}).isEmpty());
    const auto s = sommaireDeNote(
        u"#### quatre\n#lettre\n```\n# dans le code\n```\n     # Indenté\n~~~\n# caché\n```\n## <!--id:ab12cd-->\n"
        "## <span data-couleur=\"bleu\">Deux</span>   mots  <!--couleur:rose-->\n### a\tb",
        {});
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0].texte, u"Indenté"_qs);
    EXPECT_EQ(s[1].texte, u"Deux mots"_qs);
    EXPECT_EQ(s[1].rang, 1);
    EXPECT_EQ(s[2].texte, u"a\tb"_qs);
    EXPECT_EQ(s[2].id(), u"t-2"_qs);
    const auto long_ = sommaireDeNote(u"# "_qs + QString(130, u'x') + u"\n# é\u0301"_qs, {});
    EXPECT_EQ(long_[0].texte.size(), 120);
    QString soixanteEtUn;
    for (int k = 0; k < 61; ++k)
        soixanteEtUn += u"# T%1\n"_qs.arg(k);
    const auto plein = sommaireDeNote(soixanteEtUn, annexe);
    EXPECT_EQ(plein.size(), 61);
    EXPECT_EQ(plein[59].texte, u"T59"_qs);
    EXPECT_EQ(plein[60].genre, u"annexe"_qs);
    EXPECT_EQ(rangs(plein).at(59), 59);
}

TEST(Sommaire, barreActive) {
    const QList<BarreSommaire> b = {{0, u"a"_qs, 0}, {1, u"b"_qs, 0}, {2, u"c"_qs, 0}};
    EXPECT_EQ(barreActive(b, 1), 1);
    EXPECT_EQ(barreActive(b, 7), 2);
    EXPECT_EQ(barreActive(b, -1), 0);
    EXPECT_FALSE(barreActive({}, 0));
}

TEST(Sommaire, annexes) {
    const auto a = Json::decoder<AnnexeNote>(
        QByteArray(R"({"kind":"transcription","chars":9000,"offset":0,"texte":"Bonjour","suite":true,"next":4000})"));
    EXPECT_EQ(a.next, 4000);
    EXPECT_THROW(Json::decoder<AnnexeNote>(QByteArray(R"({"kind":"t","chars":1,"offset":0})")), Json::ErreurDecodage);
    EXPECT_THROW(Json::decoder<NoteAnnexe>(QByteArray(R"({"kind":"t","chars":null})")), Json::ErreurDecodage);
}
