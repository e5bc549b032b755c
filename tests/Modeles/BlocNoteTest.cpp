/*
 * Checks how a note block gets its attributes, callout style and JSON form. Attributes travel in
 * an HTML comment, either alone on a line or at the end of a text, and a comment that breaks the
 * syntax is left as ordinary text. Callouts take two steps: a marker gives a type name, and that
 * name gives a style, with aliases and a default. The JSON form leaves out the identity of the
 * block, so each reading creates a new one.
 */
#include "Core/Modeles/NotesAttributs/AttributsDeBloc.h"
#include "Core/Modeles/NotesBlocs/BlocNote.h"

#include <gtest/gtest.h>

namespace {

// Invalid rows give only the first two members, and the remaining pointers are then null. They
// must not be read before valide has been checked.
struct CasLigne {
    const char16_t* ligne;
    bool valide;
    const char16_t* couleur;
    const char16_t* entete;
    const char16_t* id;
};

}  // namespace

TEST(Attributs, lignesDAttributs) {
    // The syntax is narrow: blanks may surround the comment, but inside it there is exactly one
    // space between attributes and none at the edges. An id has 6 to 16 lowercase letters or
    // digits, so abc12 (5) and the 17-letter one fail while the 16-letter one passes. Colours come
    // from a fixed list, with at most one "fond-" prefix. A repeated or unknown key refuses the
    // whole line, and "non" is accepted for entete where "oui" is not.
    const CasLigne cas[] = {
        {u"<!--couleur:bleu id:ab12cd-->", true, u"bleu", u"", u"ab12cd"},
        {u"  <!--id:ab12cd couleur:bleu-->\t", true, u"bleu", u"", u"ab12cd"},
        {u"<!--couleur:bleu  id:ab12cd-->", false},
        {u"<!-- couleur:bleu -->", false},
        {u"<!--couleur:fond-rouge-->", true, u"fond-rouge", u"", u""},
        {u"<!--couleur:fond-fond-rouge-->", false},
        {u"<!--couleur:Bleu-->", false},
        {u"<!--couleur:noir-->", false},
        {u"<!--id:abc12-->", false},
        {u"<!--id:abcdefghijklmnop-->", true, u"", u"", u"abcdefghijklmnop"},
        {u"<!--id:abcdefghijklmnopq-->", false},
        {u"<!--id:ABCDEF-->", false},
        {u"<!--id:ab-cdef-->", false},
        {u"<!--entete:non-->", true, u"", u"non", u""},
        {u"<!--entete:oui-->", false},
        {u"<!--id:ab12cd id:ef34gh-->", false},
        {u"<!--titre:x-->", false},
        {u"<!--:x-->", false},
        {u"<!---->", false},
        {u"<!--couleur:bleu--><!--id:ab12cd-->", false},
        {u"x <!--couleur:bleu-->", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(QString::fromUtf16(c.ligne).toStdString());
        const auto a = ligneDAttributs(QString::fromUtf16(c.ligne));
        ASSERT_EQ(a.has_value(), c.valide);
        // A refused line has no attributes to compare.
        if (!a)
            continue;
        EXPECT_EQ(a->couleur, QString::fromUtf16(c.couleur));
        EXPECT_EQ(a->entete, QString::fromUtf16(c.entete));
        EXPECT_EQ(a->id, QString::fromUtf16(c.id));
    }
}

TEST(Attributs, commentaireEnFin) {
    // Only the last comment is taken, along with the blanks around it, so "x <!--a-->
    // <!--id:ab12cd-->" leaves "x <!--a-->". If that comment is invalid, as with the two-character
    // id, the text comes back whole with empty attributes. A text made of the comment alone leaves
    // an empty string.
    struct {
        const char16_t* texte;
        const char16_t* reste;
        const char16_t* couleur;
        const char16_t* id;
    } const cas[] = {
        {u"Liste <!--id:ab12cd-->  ", u"Liste", u"", u"ab12cd"},
        {u"a <!--id:ab-->", u"a <!--id:ab-->", u"", u""},
        {u"x <!--a--> <!--id:ab12cd-->", u"x <!--a-->", u"", u"ab12cd"},
        {u"Titre <!--couleur:bleu-->", u"Titre", u"bleu", u""},
        {u"<!--couleur:vert-->", u"", u"vert", u""},
        {u"Titre<!--couleur:vert-->\t", u"Titre", u"vert", u""},
        {u"sans commentaire", u"sans commentaire", u"", u""},
        {u"-->", u"-->", u"", u""},
        {u"é <!--couleur:rose-->", u"é", u"rose", u""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(QString::fromUtf16(c.texte).toStdString());
        const auto r = attributsEnFin(QString::fromUtf16(c.texte));
        EXPECT_EQ(r.texte, QString::fromUtf16(c.reste));
        EXPECT_EQ(r.attributs.couleur, QString::fromUtf16(c.couleur));
        EXPECT_EQ(r.attributs.id, QString::fromUtf16(c.id));
    }
}

// Names are matched whatever their case and through aliases: tip gives DECISION and caution gives
// IMPORTANT. An empty name and INFO both end up as NOTE.
TEST(Encadre, stylesEtAlias) {
    EXPECT_EQ(encadre(u"tip").type, u"DECISION"_qs);
    EXPECT_EQ(encadre(u"caution").type, u"IMPORTANT"_qs);
    EXPECT_EQ(encadre(u"").type, u"NOTE"_qs);
    EXPECT_EQ(encadre(u"INFO").type, u"NOTE"_qs);
    const Encadre w = encadre(u"warning");
    EXPECT_EQ(w.libelle, u"Attention"_qs);
    // The icon is two code units, the sign and the variation selector that asks for its emoji
    // form. Dropping the second one would break the equality.
    EXPECT_EQ(w.icone, QString::fromUtf16(u"\u26A0\uFE0F"));
    EXPECT_EQ(w.teinte, u"jaune"_qs);
    EXPECT_EQ(encadre(u"Note").libelle, u"Encadré"_qs);
}

// The name is returned as written, case included. The quote prefix "> " must already be removed,
// although plain blanks around the marker are accepted. INFO is refused here even though encadre
// has an answer for it, so letters alone do not make a marker.
TEST(Encadre, marqueurs) {
    EXPECT_FALSE(typeDEncadre(u"> [!NOTE]"));
    EXPECT_EQ(typeDEncadre(u"[!note]"), u"note"_qs);
    EXPECT_EQ(typeDEncadre(u" [!Tip] "), u"Tip"_qs);
    EXPECT_EQ(typeDEncadre(u"[!CAUTION]"), u"CAUTION"_qs);
    EXPECT_FALSE(typeDEncadre(u"[!INFO]"));
    EXPECT_FALSE(typeDEncadre(u"[!]"));
    EXPECT_FALSE(typeDEncadre(u"[!NO TE]"));
    EXPECT_FALSE(typeDEncadre(u"[!NOTE2]"));
    EXPECT_FALSE(typeDEncadre(u"[!NOTÉ]"));
}

// Compares exact bytes, so a key that is renamed, moved or omitted when it has its default fails
// the test. The nature aCocher is written "case", and id does not appear; "identifiant" is a
// separate field.
TEST(BlocNoteJson, encodeToutesLesClesAvecLeursDefauts) {
    BlocNote b;
    b.nature = NatureBloc::aCocher;
    b.coche = true;
    EXPECT_EQ(
        Json::encoder(b),
        QByteArray(R"({"nature":"case","texte":"","coche":true,"indent":0,"langue":"","cible":"","depart":0,)"
                   R"("couleur":"","identifiant":"","variante":"","legende":"","sansEntete":false,"profondeur":0})"));
}

TEST(BlocNoteJson, decodeAvecDefautsEtIdentiteNeuve) {
    // A null couleur reads as an empty string, and the unknown key is ignored.
    const QByteArray json = R"({"nature":"titre2","texte":"Plan","couleur":null,"indent":2,"inconnue":1})";
    const auto a = Json::decoder<BlocNote>(json);
    const auto b = Json::decoder<BlocNote>(json);
    EXPECT_EQ(a.nature, NatureBloc::titre2);
    EXPECT_EQ(a.texte, u"Plan"_qs);
    EXPECT_EQ(a.couleur, QString());
    EXPECT_EQ(a.indent, 2);
    EXPECT_NE(a.id, b.id);
    // Equality includes id, so two readings of the same JSON are different blocks, while a copy
    // keeps its id and stays equal.
    EXPECT_NE(a, b);
    BlocNote c = a;
    EXPECT_EQ(c, a);
    EXPECT_EQ(qHash(c), qHash(a));

    EXPECT_EQ(Json::decoder<BlocNote>(QByteArray("{}")).nature, NatureBloc::paragraphe);
    EXPECT_EQ(Json::decoder<BlocNote>(QByteArray(R"({"nature":null})")).nature, NatureBloc::paragraphe);
    // Aller-retour.
    BlocNote d;
    d.nature = NatureBloc::tableau;
    d.texte = u"| a |\n| --- |"_qs;
    d.sansEntete = true;
    d.profondeur = 2;
    auto e = Json::decoder<BlocNote>(Json::encoder(d));
    // The id is not in the JSON, so it is carried over by hand before comparing; without this line
    // the round trip would fail on identity alone.
    e.id = d.id;
    EXPECT_EQ(e, d);
}

// A missing or null nature falls back to paragraphe, but an unknown one throws. Numbers and
// booleans are not converted either: "oui" is no boolean and 1.5 is no indent.
TEST(BlocNoteJson, refuseUneNatureInconnueOuUnMauvaisType) {
    for (const char* json : {R"({"nature":"titre4"})", R"({"nature":3})", R"({"texte":1})", R"({"coche":"oui"})",
                             R"({"indent":1.5})", R"([])"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(Json::decoder<BlocNote>(QByteArray(json)), Json::ErreurDecodage);
    }
}

TEST(NatureBloc, listes) {
    EXPECT_TRUE(estListe(NatureBloc::puce));
    EXPECT_TRUE(estListe(NatureBloc::numero));
    EXPECT_TRUE(estListe(NatureBloc::aCocher));
    EXPECT_FALSE(estListe(NatureBloc::citation));
    EXPECT_FALSE(estListe(NatureBloc::paragraphe));
}
