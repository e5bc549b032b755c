// Les communications servies : lecture qui n'échoue jamais, places sans
// communication montrable, tuiles par deux, boutons connus et leurs actions.

#include "Core/Modeles/VuesServies/VueCommunications.h"

#include <gtest/gtest.h>

namespace {

// Takes a QByteArray rather than a C string so that the callers can splice the shared JSON into a
// larger document.
VueCommunications lue(const QByteArray& json) {
    return Json::decoder<VueCommunications>(json);
}

// Decodes a communication outside its place, where an unshowable one would simply be absent. This
// is what lets the cases below inspect fragments with no id or title.
CommunicationServie une(const QByteArray& json) {
    return Json::decoder<CommunicationServie>(json);
}

const QByteArray banniere = R"({"id": "c1", "titre": "Nouveau", "message": "Les dossiers arrivent."})";

// The rank and the style keep their default values; a case that depends on the rank sets it
// afterwards.
BoutonDeCommunication bouton(const char* type, const char* cible, const char* libelle = "Voir") {
    BoutonDeCommunication b;
    b.libelle = QString::fromUtf8(libelle);
    b.type = QString::fromUtf8(type);
    b.cible = QString::fromUtf8(cible);
    return b;
}

}  // namespace

TEST(VueCommunications, reponsesSansCommunication) {
    // Even a root that is not an object, null included, gives a usable view: three empty places
    // and a delay of 600.
    for (const char* json : {"{}", "[]", "\"x\"", "null"}) {
        const auto v = lue(json);
        EXPECT_FALSE(v.banniere || v.modale || v.carte) << json;
        EXPECT_EQ(v.prochaineLectureS, 600) << json;
    }
    // The text "60" is not converted to a number, so the delay falls back to 600, and the card in
    // the same object is still read.
    const auto texte = lue(R"({"prochaineLectureS": "60", "carte": )" + banniere + "}");
    EXPECT_EQ(texte.prochaineLectureS, 600);
    EXPECT_TRUE(texte.carte);
    // The default replaces a missing or unreadable number, not an unusual one. Zero and negative
    // values pass through, so code using this delay cannot assume that decoding made it positive.
    EXPECT_EQ(lue(R"({"prochaineLectureS": 0})").prochaineLectureS, 0);
    EXPECT_EQ(lue(R"({"prochaineLectureS": -4})").prochaineLectureS, -4);
}

TEST(VueCommunications, chaquePlaceSeLitSeule) {
    // Each place has its own outcome: an empty message makes the banner absent, the number 12
    // makes the card absent, and the modal between them is kept along with the delay.
    const auto v = lue(R"({"banniere": {"id": "b", "titre": "T", "message": ""},
                           "modale": )" +
                       banniere + R"(, "carte": 12, "prochaineLectureS": 120})");
    EXPECT_FALSE(v.banniere);
    ASSERT_TRUE(v.modale);
    EXPECT_EQ(v.modale->id, u"c1"_qs);
    EXPECT_FALSE(v.carte);
    EXPECT_EQ(v.prochaineLectureS, 120);
}

TEST(CommunicationServie, valeursParDefaut) {
    const auto c = une(banniere);
    EXPECT_EQ(c.genre, u"nouveaute"_qs);
    EXPECT_FALSE(c.reporter);
    EXPECT_TRUE(c.lisible());
    EXPECT_EQ(une(R"({"boutons": [{"rang": 2}]})").boutons.at(0).style, u"principal"_qs);
    // An empty label and a value of the wrong type both count as no label.
    EXPECT_FALSE(une(R"({"reporter": ""})").reporter);
    EXPECT_FALSE(une(R"({"reporter": 3})").reporter);
    EXPECT_EQ(une(R"({"reporter": "Plus tard"})").reporter, u"Plus tard"_qs);
    // One element that is not text empties the whole list; "accueil" is not kept on its own.
    EXPECT_TRUE(une(R"({"emplacements": ["accueil", 2]})").emplacements.isEmpty());
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // several macro arguments.
    EXPECT_EQ(une(R"({"emplacements": ["accueil", "notes"]})").emplacements, (QStringList{u"accueil"_qs, u"notes"_qs}));
    EXPECT_TRUE(une(R"({"boutons": {"rang": 1}})").boutons.isEmpty());
}

TEST(CommunicationServie, tuilesParDeux) {
    struct Cas {
        const char* tuiles;
        QStringList valeurs;
    };
    // Tiles without a value are removed first, then the remaining number must be even. Three
    // filled tiles therefore give none, not the first two, while three tiles of which one is empty
    // give "1" and "2". Counting before removing would wrongly reject that second case. An element
    // that is not an object discards the entire list.
    const Cas cas[] = {
        {R"([{"valeur": "1"}, {"valeur": "2"}, {"valeur": "3"}])", {}},
        {R"([{"valeur": "1", "legende": "a"}, {"valeur": ""}, {"valeur": "2"}])", {u"1"_qs, u"2"_qs}},
        {R"([{"valeur": "1"}])", {}},
        {R"([{"valeur": "1"}, 7])", {}},
        {R"({"valeur": "1"})", {}},
    };
    for (const auto& c : cas) {
        const auto com = une(QByteArray(R"({"tuiles": )") + c.tuiles + "}");
        QStringList valeurs;
        for (const auto& t : com.tuiles)
            valeurs << t.valeur;
        EXPECT_EQ(valeurs, c.valeurs) << c.tuiles;
    }
}

TEST(Communications, actionDUnBouton) {
    struct Cas {
        BoutonDeCommunication bouton;
        std::optional<ActionDeCommunication> action;
    };
    // A link needs the https scheme, in any case, and a host. "page" and "fonction" both lead to a
    // named destination. Types and targets are compared exactly, so "Page", "Notes" and
    // "nouvelle-note" give no action.
    const Cas cas[] = {
        {bouton("lien", "https://quorel.fr/nouveautes"),
         ActionDeCommunication{QUrl(u"https://quorel.fr/nouveautes"_qs)}},
        {bouton("lien", "HTTPS://quorel.fr"), ActionDeCommunication{QUrl(u"HTTPS://quorel.fr"_qs)}},
        {bouton("lien", "http://quorel.fr"), std::nullopt},
        {bouton("lien", "https://"), std::nullopt},
        {bouton("lien", "javascript:alert(1)"), std::nullopt},
        {bouton("page", "nouvelle_note"), ActionDeCommunication{DestinationDeCommunication::nouvelleNote}},
        {bouton("fonction", "nouvelle_discussion"),
         ActionDeCommunication{DestinationDeCommunication::nouvelleDiscussion}},
        {bouton("page", "reglages"), ActionDeCommunication{DestinationDeCommunication::reglages}},
        {bouton("page", "nouvelle-note"), std::nullopt},
        {bouton("page", "Notes"), std::nullopt},
        {bouton("Page", "notes"), std::nullopt},
        {bouton("", "notes"), std::nullopt},
        {bouton("lien", "notes"), std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Communications::action(c.bouton), c.action)
            << c.bouton.type.toStdString() << " " << c.bouton.cible.toStdString();
}

TEST(Communications, destinationsEtLeursTextes) {
    // Checks that the two conversions are inverses over the whole list of destinations. A
    // destination added to that list with a text that is not recognised on the way back fails
    // here.
    for (const auto d : Communications::destinations)
        EXPECT_EQ(Communications::destination(Communications::brut(d)), d);
    // The round trip would still pass if both directions changed together, so one served text is
    // also fixed literally.
    EXPECT_EQ(Communications::brut(DestinationDeCommunication::nouvelleDiscussion), u"nouvelle_discussion"_qs);
    EXPECT_FALSE(Communications::destination(u"accueil"_qs));
}

TEST(Communications, boutonsConnusDansLOrdreServi) {
    CommunicationServie c;
    auto b1 = bouton("page", "notes", "Mes notes");
    b1.rang = 3;
    auto b2 = bouton("page", "notes", "");
    auto b3 = bouton("lien", "http://quorel.fr", "Site");
    auto b4 = bouton("lien", "https://quorel.fr", "Site");
    b4.rang = 1;
    c.boutons = {b1, b2, b3, b4};
    // The button without a label and the one whose http link has no action are dropped. The others
    // keep the served order even though their ranks are 3 then 1: the rank is not used for sorting
    // here.
    EXPECT_EQ(Communications::boutonsConnus(c), (QList<BoutonDeCommunication>{b1, b4}));
}

TEST(VueCommunications, sansUneCommunication) {
    auto c1 = une(banniere);
    auto c2 = c1;
    c2.id = u"c2"_qs;
    // The same communication occupies two places, so removing "c1" must clear both, leaving c2 and
    // the delay of 90 untouched. An unknown id, or the same id in another case, changes nothing.
    VueCommunications v{c1, c2, c1, 90};
    EXPECT_EQ(v.sans(u"c1"_qs), (VueCommunications{std::nullopt, c2, std::nullopt, 90}));
    EXPECT_EQ(v.sans(u"c2"_qs), (VueCommunications{c1, std::nullopt, c1, 90}));
    EXPECT_EQ(v.sans(u"inconnue"_qs), v);
    EXPECT_EQ(v.sans(u"C1"_qs), v);
}

TEST(Communications, cheminDeLecture) {
    // The full text is compared, so the order of the query parameters counts too.
    EXPECT_EQ(Communications::cheminDeLecture(), u"/api/assistant/communications?lieu=assistant&niveau=1"_qs);
}
