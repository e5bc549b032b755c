// La carte d'une action : lue avec des replis partout, sauf une carte qui
// n'est pas un objet ; la carte tirée d'un résumé.

#include "Core/Modeles/VuesServies/CarteDAction.h"

#include <gtest/gtest.h>

namespace {

CarteDAction lireCarteDAction(const char* json) {
    return Json::decoder<CarteDAction>(QByteArray(json));
}

// Gives null when the body holds another alternative, such as a note or a message, so callers
// check it before dereferencing. The pointer leads into c and is valid only while that card lives,
// so it must not be taken from a temporary.
const QList<LigneDeCarte>* lignes(const CarteDAction& c) {
    return std::get_if<QList<LigneDeCarte>>(&c.corps);
}

}  // namespace

// The one case where reading a card throws. A null root counts as a failure too, although a
// missing body is accepted.
TEST(CarteDAction, uneCarteQuiNestPasUnObjetEchoue) {
    for (const char* json : {"[]", "\"carte\"", "3", "null"})
        EXPECT_THROW(lireCarteDAction(json), Json::ErreurDecodage) << json;
}

TEST(CarteDAction, leCorpsAbsentOuIllisibleDonneDesLignesVides) {
    // An absent body, one of the wrong type and an unknown genre all end in the list alternative
    // with no lines, so the variant still has something to display.
    for (const char* json : {R"({})", R"({"corps":"texte"})", R"({"corps":{}})", R"({"corps":{"genre":3}})",
                             R"({"corps":{"genre":"autre","lignes":"non"}})"}) {
        const auto c = lireCarteDAction(json);
        ASSERT_NE(lignes(c), nullptr) << json;
        EXPECT_TRUE(lignes(c)->isEmpty()) << json;
    }
    // Entries that are not objects are dropped, while an object with an unreadable member is kept
    // with an empty text. The four entries here therefore give two lines, the second one blank.
    const auto c =
        lireCarteDAction(R"({"corps":{"lignes":[{"libelle":"Date","valeur":"lundi"},3,null,{"libelle":7}]}})");
    ASSERT_NE(lignes(c), nullptr);
    EXPECT_EQ(*lignes(c), (QList<LigneDeCarte>{{QStringLiteral("Date"), QStringLiteral("lundi")}, {}}));
}

TEST(CarteDAction, lesVerbesEtLaCategorie) {
    struct Cas {
        const char* json;
        QString verbe;
        QString verbeCourt;
        std::optional<CategorieDAction> categorie;
    };
    // The fallbacks are chained: an empty or non-string verbe becomes "Appliquer", and an empty or
    // missing verbeCourt takes the resulting verbe, hence "Envoyer" twice in the second row.
    // Categories are matched on their served spelling, so "note_ajout" is known and the enumerator
    // name "noteAjout" is not.
    const Cas cas[] = {
        {R"({"verbe":""})", QStringLiteral("Appliquer"), QStringLiteral("Appliquer"), std::nullopt},
        {R"({"verbe":"Envoyer","verbeCourt":""})", QStringLiteral("Envoyer"), QStringLiteral("Envoyer"), std::nullopt},
        {R"({"verbe":"Envoyer","verbeCourt":"OK","categorie":"note_ajout"})", QStringLiteral("Envoyer"),
         QStringLiteral("OK"), CategorieDAction::noteAjout},
        {R"({"verbe":5,"categorie":"noteAjout"})", QStringLiteral("Appliquer"), QStringLiteral("Appliquer"),
         std::nullopt},
        {R"({"categorie":3})", QStringLiteral("Appliquer"), QStringLiteral("Appliquer"), std::nullopt},
    };
    for (const auto& c : cas) {
        const auto carte = lireCarteDAction(c.json);
        EXPECT_EQ(carte.verbe, c.verbe) << c.json;
        EXPECT_EQ(carte.verbeCourt, c.verbeCourt) << c.json;
        EXPECT_EQ(carte.categorie, c.categorie) << c.json;
    }
    // Pins the number of categories and the last one, so adding or reordering them means updating
    // this test.
    EXPECT_EQ(CategoriesDAction::toutes().size(), 7);
    EXPECT_EQ(CategoriesDAction::valeurBrute(CategoriesDAction::toutes().back()), QStringLiteral("connecteur"));
}

// A passage is kept only with a non-negative integer operation. Of the eight entries, the one
// without it, -1, "2" and the bare 7 are dropped, which leaves operations 0, 4, 5 and 6.
TEST(CarteDAction, lesPassagesDUneNote) {
    const auto c =
        lireCarteDAction(R"({"corps":{"genre":"note","noteId":"n1","titre":"Budget","visibles":-2,"passages":[
        {"operation":0},
        {"genre":"ajout"},
        {"operation":-1},
        {"operation":"2"},
        {"operation":4,"genre":"change"},
        {"operation":5,"cocheParDefaut":false,"avant":[{"segments":[{"t":"ajout","texte":"a"},{"t":"AJOUT"},{}]}]},
        {"operation":6,"cocheParDefaut":"oui"},
        7
    ]}})");
    const auto* note = std::get_if<CorpsDeNote>(&c.corps);
    ASSERT_NE(note, nullptr);
    // A negative count is raised to 0, so it shows nothing rather than being treated as missing.
    EXPECT_EQ(note->visibles, 0);
    ASSERT_EQ(note->passages.size(), 4);
    EXPECT_EQ(note->passages[0].operation, 0);
    EXPECT_EQ(note->passages[0].genre, QStringLiteral("modifie"));
    // The default depends on the genre: ticked for "modifie", which is also the genre of a passage
    // without one, and not ticked for "change". An explicit false wins for operation 5, while
    // "oui" is no boolean and leaves operation 6 at the default of its genre.
    EXPECT_TRUE(note->passages[0].cocheParDefaut);
    EXPECT_EQ(note->passages[1].operation, 4);
    EXPECT_FALSE(note->passages[1].cocheParDefaut);
    EXPECT_FALSE(note->passages[2].cocheParDefaut);
    const auto& ligne = note->passages[2].avant.at(0);
    EXPECT_EQ(ligne.forme, FormeDeBloc{});
    ASSERT_EQ(ligne.segments.size(), 3);
    EXPECT_EQ(ligne.segments[0].genre, SegmentDeTexte::Genre::ajout);
    // Segment genres are compared with their case, so "AJOUT" is read as unchanged text, as is a
    // segment without a genre.
    EXPECT_EQ(ligne.segments[1].genre, SegmentDeTexte::Genre::egal);
    EXPECT_EQ(ligne.segments[2].genre, SegmentDeTexte::Genre::egal);
    EXPECT_TRUE(note->passages[3].cocheParDefaut);

    const auto sansVisibles = lireCarteDAction(R"({"corps":{"genre":"note"}})");
    // Without a count there is no limit, so the largest qint64 stands for "show everything".
    // Adding to this value would overflow.
    EXPECT_EQ(std::get<CorpsDeNote>(sansVisibles.corps).visibles, std::numeric_limits<qint64>::max());
}

TEST(CarteDAction, lesDestinatairesDUnMessage) {
    // The lists exercise the fallbacks for recipients: entries that are not objects are dropped, a
    // blank name becomes absent, other names are trimmed, and a list of the wrong type is read as
    // empty. The string "oui" does not make the text editable, since only a real boolean does.
    const auto c =
        lireCarteDAction(R"({"corps":{"genre":"message","objet":"Devis","objetModifiable":true,"texteModifiable":"oui",
        "a":[{"adresse":"a@x.fr","nom":"   "},3,null],"cc":[{"adresse":"b@x.fr","nom":"  Bea  "}],"cci":"non"}})");
    const auto* m = std::get_if<CorpsDeMessage>(&c.corps);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->objet, QStringLiteral("Devis"));
    EXPECT_TRUE(m->objetModifiable);
    EXPECT_FALSE(m->texteModifiable);
    ASSERT_EQ(m->a.size(), 1);
    EXPECT_EQ(m->a[0].nom, std::nullopt);
    ASSERT_EQ(m->cc.size(), 1);
    EXPECT_EQ(m->cc[0].nom, QStringLiteral("Bea"));
    EXPECT_TRUE(m->cci.isEmpty());
}

// A card built in code gets the same default verbs as one read from JSON without a verbe, and the
// details become body lines in the order given.
TEST(CarteDAction, laCarteDUnResume) {
    const auto c = CarteDAction::depuisResume(
        QStringLiteral("Créer l'événement"),
        {{QStringLiteral("Date"), QStringLiteral("lundi")}, {QStringLiteral("Lieu"), QStringLiteral("Lyon")}});
    EXPECT_EQ(c.titre, QStringLiteral("Créer l'événement"));
    EXPECT_EQ(c.verbe, QStringLiteral("Appliquer"));
    EXPECT_EQ(c.verbeCourt, QStringLiteral("Appliquer"));
    EXPECT_EQ(c.categorie, std::nullopt);
    EXPECT_EQ(c.nePlusDemander, std::nullopt);
    ASSERT_NE(lignes(c), nullptr);
    EXPECT_EQ(*lignes(c), (QList<LigneDeCarte>{{QStringLiteral("Date"), QStringLiteral("lundi")},
                                               {QStringLiteral("Lieu"), QStringLiteral("Lyon")}}));
}
