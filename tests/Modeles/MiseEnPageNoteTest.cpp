/*
 * Checks the layout saved with a note, mainly the column widths of its tables, and the labels of
 * the button that writes its synthesis. Widths are found by table index and column count; posant
 * returns a changed copy and leaves the original alone. The labels come from the action offered
 * and the state of the work, and the floating button also looks at the reason for a block. The
 * decoding tests separate fields that may be missing from those whose absence or wrong type raises
 * an error.
 */
#include "Core/Modeles/Notes/MiseEnPageNote.h"
#include "Core/Modeles/Notes/SyntheseNote.h"

#include <gtest/gtest.h>

namespace {

MiseEnPageNote avecTableaux(QList<MiseEnPageTableau> t) {
    MiseEnPageNote m;
    m.tableaux = std::move(t);
    return m;
}

}  // namespace

TEST(MiseEnPageNote, largeursLues) {
    // The second entry announces three columns but has two widths. It stays in the list, yet
    // largeurs treats it as absent.
    const auto m = avecTableaux({{2, 3, {10, 20, 30}, {}}, {4, 3, {1, 2}, {}}});
    EXPECT_EQ(m.largeurs(2, 3), (QList<double>{10, 20, 30}));
    // Both the index and the number of columns must match, so widths recorded for three columns
    // are not applied to four.
    EXPECT_FALSE(m.largeurs(2, 4));
    EXPECT_FALSE(m.largeurs(1, 3));
    EXPECT_FALSE(m.largeurs(4, 3));
    EXPECT_FALSE(MiseEnPageNote::vide().largeurs(0, 1));
}

TEST(MiseEnPageNote, largeursPosees) {
    // The tables are out of order and (2, 2) appears twice, so that posant has to sort and merge
    // them.
    MiseEnPageNote m = avecTableaux({{3, 1, {5}, {}}, {2, 2, {1, 1}, {7}}, {1, 1, {9}, {}}, {2, 2, {3, 3}, {}}});
    m.icone = u"📌"_qs;
    m.version = 4;
    const MiseEnPageNote avant = m;
    const auto p = m.posant(2, 2, {-5, 120.5});
    EXPECT_EQ(m, avant);
    // Four entries become three: the new one replaces both duplicates, and the list comes back
    // sorted by index.
    ASSERT_EQ(p.tableaux.size(), 3);
    EXPECT_EQ(p.tableaux[0].index, 1);
    // A negative width becomes 0, and 120.5 is rounded up to 121. The heights of the replaced
    // entry, {7}, are not carried over.
    EXPECT_EQ(p.tableaux[1], (MiseEnPageTableau{2, 2, {0, 121}, {}}));
    EXPECT_EQ(p.tableaux[2].index, 3);
    EXPECT_EQ(p.icone, m.icone);
    EXPECT_EQ(p.version, 4);
    EXPECT_EQ(m.posant(2, 2, {119.5, 80.49}).tableaux[1].largeurs, (QList<double>{120, 80}));
    // Widths that are all zero, or an empty list, remove the table's entry, leaving those of
    // tables 1 and 3.
    EXPECT_EQ(m.posant(2, 2, {0, 0}).tableaux.size(), 2);
    EXPECT_EQ(m.posant(2, 2, {}).tableaux.size(), 2);
    // A width that is not a number becomes 0. The entry remains because the other width is
    // positive.
    EXPECT_EQ(m.posant(2, 5, {std::nan(""), 4}).tableaux[1].largeurs, (QList<double>{0, 4}));
}

TEST(MiseEnPageNote, decodageEtEncodage) {
    const auto m = Json::decoder<MiseEnPageNote>(QByteArray(R"({"version":1,"tableaux":[],"reunion":{"etat":"en_cours",
      "duree":62.5,"tours":[{"t0":0,"t1":1,"locuteur":"Ana"},{"t0":1,"t1":2,"locuteur":""},
      {"t0":2,"t1":3,"locuteur":"Léo","attribution":"voix"},{"t0":3,"t1":4,"locuteur":"Ana"}],
      "sessions":[{"duree":62.5,"premierTour":0,"tours":4}]}})"));
    // Four turns give two speakers, in order of first appearance: the empty name is skipped and
    // the repeated one is kept once.
    EXPECT_EQ(m.reunion->locuteurs(), (QStringList{u"Ana"_qs, u"Léo"_qs}));
    EXPECT_FALSE(m.reunion->sessions->at(0).debut);
    EXPECT_EQ(Json::decoder<MiseEnPageNote>(Json::encoder(m)), m);
    // An explicit null counts as an absent meeting, not as an error.
    EXPECT_FALSE(Json::decoder<MiseEnPageNote>(QByteArray(R"({"version":1,"tableaux":[],"reunion":null})")).reunion);
    // The list of tables is required even when empty, and a width written as text is not
    // converted. A fault inside a meeting or a table rejects the whole layout.
    for (const char* json : {R"({"version":1})", R"({"version":1,"tableaux":[],"reunion":{"etat":"x","tours":[]}})",
                             R"({"version":1,"tableaux":[{"index":0,"colonnes":1,"largeurs":["a"],"hauteurs":[]}]})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Json::decoder<MiseEnPageNote>(QByteArray(json)), Json::ErreurDecodage);
    }
    // Compared byte for byte, so the order of keys matters, absent options are not written, and
    // whole widths keep their decimal, as in 120.0.
    EXPECT_EQ(Json::encoder(MiseEnPageNote::vide()), QByteArray(R"({"version":1,"tableaux":[]})"));
    EXPECT_EQ(
        Json::encoder(avecTableaux({{0, 2, {120, 80}, {}}})),
        QByteArray(R"({"version":1,"tableaux":[{"index":0,"colonnes":2,"largeurs":[120.0,80.0],"hauteurs":[]}]})"));
}

TEST(SyntheseNote, libellesDuBouton) {
    using O = std::optional<QString>;
    // Work in progress or waiting takes precedence: its label replaces the action's on both
    // buttons, even when a block reason is present. Otherwise the floating button shows only
    // "generer" and "ameliorer", never "regenerer", and a block reason hides it. An empty reason
    // counts as none. Actions are compared exactly, so "Generer" has no label.
    const struct {
        O etat, action, bloquee;
        O libelle, flottant;
    } cas[] = {
        {u"en_cours"_qs, u"regenerer"_qs, {}, u"Rédaction de la synthèse…"_qs, u"Rédaction de la synthèse…"_qs},
        {u"en_attente"_qs,
         {},
         u"Enregistrement en cours"_qs,
         u"Rédaction de la synthèse…"_qs,
         u"Rédaction de la synthèse…"_qs},
        {u"echec"_qs, u"generer"_qs, {}, u"Générer la synthèse"_qs, u"Générer la synthèse"_qs},
        {{}, u"ameliorer"_qs, u""_qs, u"Mettre à jour la synthèse"_qs, u"Mettre à jour la synthèse"_qs},
        {{}, u"ameliorer"_qs, u"Quota"_qs, u"Mettre à jour la synthèse"_qs, {}},
        {{}, u"regenerer"_qs, {}, u"Régénérer la synthèse"_qs, {}},
        {{}, u"Generer"_qs, {}, {}, {}},
        {{}, {}, {}, {}, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.action.value_or(u"-"_qs).toStdString());
        EXPECT_EQ(libelleSynthese(c.action, c.etat), c.libelle);
        EXPECT_EQ(boutonFlottantSynthese(c.action, c.etat, c.bloquee), c.flottant);
    }
    // The label ends with the single character U+2026, not with three dots.
    EXPECT_EQ(QString(u"Rédaction de la synthèse…"_qs).back(), QChar(0x2026));
}

TEST(SyntheseNote, decodage) {
    EXPECT_EQ(Json::decoder<SyntheseNote>(QByteArray("{}")), (SyntheseNote{}));
    // Null means absent, whereas the text "oui" on the next line is a wrong type and is not read
    // as true.
    EXPECT_FALSE(Json::decoder<ActionSynthese>(QByteArray(R"({"confirmer":null})")).confirmer);
    EXPECT_THROW(Json::decoder<ActionSynthese>(QByteArray(R"({"confirmer":"oui"})")), Json::ErreurDecodage);
    const auto s = Json::decoder<SyntheseNote>(
        QByteArray(R"({"texte":"Résumé","sources":{"mode":"transcription","transcriptionChars":1200,"sessions":2}})"));
    EXPECT_EQ(s.sources->transcriptionChars, 1200);
    // A number inside quotes is not converted, even in an optional part.
    EXPECT_THROW(Json::decoder<SyntheseNote>(QByteArray(R"({"sources":{"sessions":"2"}})")), Json::ErreurDecodage);
    EXPECT_EQ(Json::decoder<OptionsSynthese>(QByteArray(R"({"modeleParDefaut":"m"})")).modeleParDefaut, u"m"_qs);
}
