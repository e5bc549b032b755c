// L'agenda servi : lecture stricte, choix de la réunion autour d'un instant, invités.

#include "Core/Modeles/VuesServies/VueAgenda.h"

#include <gtest/gtest.h>

namespace {

// Fixed reference instant, 9:00 UTC. Offsets in the cases are counted from it, which keeps the
// results independent of the clock and of the machine's time zone.
const QDateTime a = QDateTime(QDate(2025, 3, 4), QTime(9, 0), Qt::UTC);

// The end repeats the start, so these meetings have no duration and a case can vary only the start
// and the estReunion flag. The title is derived from the id and plays no part in the choice.
VueReunion reunion(const QString& id, const QString& debut, bool estReunion = true) {
    VueReunion r;
    r.id = id;
    r.titre = u"Point "_qs + id;
    r.debut = debut;
    r.fin = debut;
    r.estReunion = estReunion;
    return r;
}

// Un début à `s` secondes de `a` (négatif : avant).
QString aDistance(qint64 s) {
    // Since the reference is in UTC, the ISO text ends in "Z": -200 gives 2025-03-04T08:56:40Z.
    // That suffix is needed, as AgendaServi::instant refuses a text without an offset.
    return a.addSecs(s).toString(Qt::ISODate);
}

// The name is optional so that a case can distinguish a participant served without one from a
// participant whose name is blank.
VueParticipant personne(std::optional<QString> nom, QString email, bool soi = false) {
    return {std::move(nom), std::move(email), soi};
}

}  // namespace

TEST(VueAgenda, lectureStricte) {
    const auto v = Json::decoder<VueAgenda>(QByteArray(
        R"({"source":"google","compte":"zoe@example.org","erreur":null,"reunions":[{"id":"r1","titre":"Revue",)"
        R"("debut":"2025-03-04T09:00:00Z","fin":"2025-03-04T10:00:00Z","jour":"mardi","lienVisio":"https://v.example/1",)"
        R"("participants":[{"nom":"Ana","email":"ana@x.fr","soi":false},{"email":"moi@x.fr","soi":true}],"estReunion":true}]})"));
    EXPECT_EQ(v.source, u"google"_qs);
    ASSERT_EQ(v.reunions.size(), 1);
    EXPECT_EQ(v.reunions[0].participants.size(), 2);
    // The second participant has no "nom" key. Strict reading still allows it, because the name is
    // optional, and gives an empty optional rather than an empty string.
    EXPECT_FALSE(v.reunions[0].participants[1].nom);
    EXPECT_FALSE(v.reunions[0].lieu);
    // The list of meetings is the one key needed at the top level; source, compte and erreur may
    // all be missing.
    EXPECT_EQ(Json::decoder<VueAgenda>(QByteArray(R"({"reunions":[]})")), VueAgenda{});

    // These are enough fields for a valid meeting, so the rows that append to them fail because of
    // the appended key alone.
    const char* base = R"("id":"r","titre":"t","debut":"d","fin":"f","participants":[],"estReunion":true)";
    // A single defect anywhere rejects the whole agenda: a missing or null list, a meeting without
    // participants or estReunion, a participant without an address. An optional field is no
    // exception when it is present with the wrong type, as with the number 5 for lieu.
    for (
        const std::string& json : {
            std::string(R"({"source":"s"})"),
            std::string(R"({"reunions":null})"),
            std::string(R"({"reunions":[{"id":"r","titre":"t","debut":"d","fin":"f","participants":[]}]})"),
            std::string(R"({"reunions":[{"id":"r","titre":"t","debut":"d","fin":"f","estReunion":true}]})"),
            std::string(R"({"reunions":[{)") + base + R"(,"lieu":5}]})",
            std::string(R"({"reunions":[{)") + base + R"(,"estReunion":"oui"}]})",
            std::string(
                R"({"reunions":[{"id":"r","titre":"t","debut":"d","fin":"f","estReunion":true,"participants":[{"nom":"n","soi":false}]}]})"),
        }) {
        // Adds the JSON to the failure message, since every row runs through the same assertion.
        SCOPED_TRACE(json);
        EXPECT_THROW(Json::decoder<VueAgenda>(QByteArray::fromStdString(json)), Json::ErreurDecodage);
    }
}

TEST(VueAgenda, instantsLus) {
    struct Cas {
        QString texte;
        std::optional<qint64> secondesDepuisA;
    };
    // An accepted text has a date, a time down to the seconds and an offset; a fraction is
    // allowed. The offset is applied, so 10:00:00+01:00 is the same instant as 09:00:00Z and gives
    // 0. A bare date, missing seconds, a missing offset, a leading space or a thirteenth month
    // gives no instant.
    const Cas cas[] = {
        {u"2025-03-04T09:00:00Z"_qs, 0},
        {u"2025-03-04T10:00:00+01:00"_qs, 0},
        {u"2025-03-04T09:00:00.250Z"_qs, 0},
        {u"2025-03-04T08:59:30-00:00"_qs, -30},
        {u"2025-03-04"_qs, std::nullopt},
        {u"2025-03-04T09:00Z"_qs, std::nullopt},
        {u"2025-03-04T09:00:00"_qs, std::nullopt},
        {u" 2025-03-04T09:00:00Z"_qs, std::nullopt},
        {u"2025-13-04T09:00:00Z"_qs, std::nullopt},
        {u""_qs, std::nullopt},
    };
    for (const auto& c : cas) {
        const auto i = AgendaServi::instant(c.texte);
        // Presence is asserted first because the block below dereferences both optionals and tests
        // only one of them.
        ASSERT_EQ(i.has_value(), c.secondesDepuisA.has_value()) << c.texte.toStdString();
        if (i) {
            EXPECT_EQ(a.secsTo(*i), *c.secondesDepuisA) << c.texte.toStdString();
        }
    }
    // secsTo ignores the 250 milliseconds, so the table above expects 0 for this text. Measuring
    // in milliseconds shows that the fraction is really kept.
    EXPECT_EQ(a.msecsTo(*AgendaServi::instant(u"2025-03-04T09:00:00.250Z"_qs)), 250);
}

TEST(VueAgenda, choixAutourDUnInstant) {
    struct Cas {
        const char* nom;
        QList<VueReunion> parmi;
        // Margins in seconds on each side of the instant. They are separate because a meeting that
        // has already started may be accepted from further away than one still to come.
        double avant, apres;
        std::optional<QString> choisie;
    };
    // Both margins are inclusive: with 1200 and 300, starts at -1200 and +300 are kept while -1201
    // and +301 are dropped. Among those kept, the smallest absolute distance wins, so -100 beats
    // +250 wherever it stands in the list. At equal distance, -200 against +200, the first listed
    // wins. An entry that is not a meeting is never chosen, even at distance 0, and an unreadable
    // start only removes its own entry.
    const Cas cas[] = {
        {"pas une réunion, même à l'instant", {reunion(u"x"_qs, aDistance(0), false)}, 1200, 300, std::nullopt},
        {"1200 s avant : gardée", {reunion(u"r"_qs, aDistance(-1200))}, 1200, 300, u"r"_qs},
        {"1201 s avant : écartée", {reunion(u"r"_qs, aDistance(-1201))}, 1200, 300, std::nullopt},
        {"300 s après : gardée", {reunion(u"r"_qs, aDistance(300))}, 1200, 300, u"r"_qs},
        {"301 s après : écartée", {reunion(u"r"_qs, aDistance(301))}, 1200, 300, std::nullopt},
        {"à égale distance, la première",
         {reunion(u"avant"_qs, aDistance(-200)), reunion(u"apres"_qs, aDistance(200))},
         1200,
         300,
         u"avant"_qs},
        {"égalité dans l'autre ordre",
         {reunion(u"apres"_qs, aDistance(200)), reunion(u"avant"_qs, aDistance(-200))},
         1200,
         300,
         u"apres"_qs},
        {"la plus proche, même listée après",
         {reunion(u"loin"_qs, aDistance(250)), reunion(u"pres"_qs, aDistance(-100))},
         300,
         300,
         u"pres"_qs},
        {"une fraction de seconde se lit", {reunion(u"f"_qs, u"2025-03-04T09:04:59.500Z"_qs)}, 300, 300, u"f"_qs},
        {"un début illisible n'empêche pas les autres",
         {reunion(u"jour"_qs, u"2025-03-04"_qs), reunion(u"r"_qs, aDistance(60))},
         300,
         300,
         u"r"_qs},
        {"liste vide", {}, 1200, 300, std::nullopt},
        {"toutes hors des marges",
         {reunion(u"r1"_qs, aDistance(-4000)), reunion(u"r2"_qs, aDistance(4000))},
         1200,
         300,
         std::nullopt},
        {"la fin ne compte pas", {reunion(u"longue"_qs, aDistance(-1500))}, 1200, 300, std::nullopt},
    };
    for (const auto& c : cas) {
        const auto r = AgendaServi::choisir(c.parmi, a, c.avant, c.apres);
        // Comparing ids is enough because each case gives its meetings distinct ones; an empty
        // result stands for no meeting chosen.
        EXPECT_EQ(r ? std::optional<QString>(r->id) : std::nullopt, c.choisie) << c.nom;
    }
}

TEST(VueAgenda, invites) {
    // The two spellings are built from explicit code points, one of U+00E9 and one of "e" followed
    // by U+0301. Typed directly, they would look identical and an editor could silently normalise
    // one into the other.
    const QString e = QString::fromUtf16(u"\u00E9");    // é composé
    const QString e2 = QString::fromUtf16(u"e\u0301");  // é décomposé
    struct Cas {
        const char* nom;
        QList<VueParticipant> participants;
        QStringList attendus;
    };
    // The user's own entry is left out, then the trimmed name is used. If that is blank, the first
    // non-empty piece of the address split at "@" replaces it: "@@dan@x" gives "dan", and "@@"
    // gives nothing at all. Duplicates are judged on the resulting text, so "Ana" and " Ana "
    // count once, while "ana" and "Ana" remain two guests.
    const Cas cas[] = {
        {"soi seul", {personne(u"Moi"_qs, u"moi@x.fr"_qs, true)}, {}},
        {"nom rogné", {personne(u"  Ana \n"_qs, u"ana@x.fr"_qs)}, {u"Ana"_qs}},
        {"nom blanc : l'adresse avant @", {personne(u"  "_qs, u"bob.l@x.fr"_qs)}, {u"bob.l"_qs}},
        {"sans nom ni @ : l'adresse entière", {personne(std::nullopt, u"carole"_qs)}, {u"carole"_qs}},
        {"@ en tête : le premier morceau non vide", {personne(std::nullopt, u"@@dan@x"_qs)}, {u"dan"_qs}},
        {"adresse vide ou faite de @ : rien", {personne(std::nullopt, u""_qs), personne(std::nullopt, u"@@"_qs)}, {}},
        {"même nom rogné : une fois", {personne(u"Ana"_qs, u"a@x"_qs), personne(u" Ana "_qs, u"b@x"_qs)}, {u"Ana"_qs}},
        {"la casse compte", {personne(u"ana"_qs, u"a@x"_qs), personne(u"Ana"_qs, u"b@x"_qs)}, {u"ana"_qs, u"Ana"_qs}},
        {"formes composée et décomposée : une fois",
         {personne(u"Ren"_qs + e, u"a@x"_qs), personne(u"Ren"_qs + e2, u"b@x"_qs)},
         {u"Ren"_qs + e}},
        {"l'ordre est gardé, soi écarté",
         {personne(u"Zed"_qs, u"z@x"_qs), personne(u"Moi"_qs, u"m@x"_qs, true), personne(u"Ana"_qs, u"a@x"_qs)},
         {u"Zed"_qs, u"Ana"_qs}},
    };
    for (const auto& c : cas) {
        VueReunion r = reunion(u"r"_qs, aDistance(0));
        r.participants = c.participants;
        // List equality also checks the order, which must follow the participants and not the
        // alphabet: "Zed" stays ahead of "Ana".
        EXPECT_EQ(AgendaServi::invites(r), c.attendus) << c.nom;
    }
}
