// Les enregistrements du pouls et des opérations, l'état léger, les phrases
// de présence, la cible d'une présence et le suivi des gestes du titre.

#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Core/NotesCollab/PoulsCollab.h"

#include <gtest/gtest.h>

namespace {

// Decodes short JSON literals into the pulse and operation records, then checks the pure helpers
// for presence sentences, presence targets and title gestures. lire turns a decoding error into
// nullopt, so a test can treat an unreadable answer as an ordinary value; another kind of
// exception would still escape and fail the test. Each test builds its own data and shares nothing
// with the others. Time is passed in by hand, so no clock or server is involved.
template <typename T>
std::optional<T> lire(const char* json) {
    try {
        return Json::decoder<T>(QByteArray(json));
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
}

}  // namespace

TEST(PoulsCollab, lEntreeEnvoyee) {
    EntreeDePouls e{u"j"_qs, u"Linux"_qs, 7, {}, std::nullopt};
    // The whole byte string is compared, so the key order, the explicit empty "blocs" list and the
    // absence of an unset "depuis" are all fixed by this check.
    EXPECT_EQ(Json::encoder(e), QByteArray(R"({"holder":"j","label":"Linux","seq":7,"blocs":[]})"));
    e.blocs = {BlocDeclare::titre(u"  Point du lundi \n"_qs), {u"abc123"_qs, u"e1"_qs}};
    e.depuis = u"m"_qs;
    // The expected print comes from the trimmed title, while the entry was given two leading
    // spaces, a trailing space and a line break. BlocDeclare::titre must therefore trim before
    // hashing, or the same title typed with stray blanks would look changed.
    const QByteArray attendu = R"({"holder":"j","label":"Linux","seq":7,"blocs":[{"id":"@titre","empreinte":")" +
                               fnv1a(u"Point du lundi").toUtf8() +
                               R"("},{"id":"abc123","empreinte":"e1"}],"depuis":"m"})";
    EXPECT_EQ(Json::encoder(e), attendu);
}

TEST(PoulsCollab, laReponseDuPouls) {
    // Only seq, version and title are needed. An explicit null reads like a missing key, and the
    // unknown key "autre" is skipped rather than refused.
    const auto minimale = lire<ReponsePouls>(R"({"seq":3,"version":"v","title":"T","ignore":null,"autre":1})");
    ASSERT_TRUE(minimale);
    EXPECT_EQ(minimale->seq, 3);
    // For the lists this tests presence, not emptiness: an optional holding an empty list would
    // make the check fail.
    EXPECT_FALSE(minimale->ignore || minimale->texte || minimale->accordes || minimale->refuses ||
                 minimale->reservations || minimale->presences || minimale->phrasePresences || minimale->verrouAncien ||
                 minimale->etat);

    const auto pleine = lire<ReponsePouls>(R"({"seq":4,"version":"v","title":"T","ignore":true,"texte":"x",
        "accordes":["b1"],"refuses":[{"bloc":"b2","raison":"tenu"}],
        "reservations":[{"bloc":"b3","libelle":"Ana","personne":{"nom":"Ana"}}],
        "presences":[{"libelle":"Ana"}],"verrouAncien":{"libelle":"Bureau"},
        "etat":{"synthese":{"etat":"prete"},"sessions":2}})");
    ASSERT_TRUE(pleine);
    EXPECT_EQ(pleine->ignore, true);
    // A refusal with only "bloc" and "raison" is complete; the two remaining fields stay nullopt.
    EXPECT_EQ(pleine->refuses->at(0), (RefusDeReservation{u"b2"_qs, u"tenu"_qs, std::nullopt, std::nullopt}));
    EXPECT_EQ(pleine->reservations->at(0).personne->nom, u"Ana");
    EXPECT_EQ(pleine->verrouAncien->libelle, u"Bureau");
    EXPECT_EQ(pleine->etat->sessions, 2);

    // Each text has one defect: a required key missing in the first three, then a refusal without
    // its reason, a string in place of a list, and a quoted number. A fault in a nested value
    // rejects the whole answer; it isn't dropped quietly.
    for (const char* illisible : {
             R"({"version":"v","title":"T"})",
             R"({"seq":1,"title":"T"})",
             R"({"seq":1,"version":"v"})",
             R"({"seq":1,"version":"v","title":"T","refuses":[{"bloc":"b"}]})",
             R"({"seq":1,"version":"v","title":"T","accordes":"b1"})",
             R"({"seq":1,"version":"v","title":"T","etat":{"sessions":"2"}})",
         })
        EXPECT_FALSE(lire<ReponsePouls>(illisible)) << illisible;
}

TEST(PoulsCollab, laReponseAuxOperations) {
    // An empty "acquittes" is a valid answer that acknowledges nothing. The same key left out is
    // an error, as the loop below checks.
    const auto r = lire<ReponseOperations>(R"({"version":"v","title":"T","texte":"x","acquittes":[]})");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->acquittes.isEmpty());
    EXPECT_FALSE(r->conflits || r->refuses || r->rejeu);

    const auto c = lire<ReponseOperations>(R"({"version":"v","title":"T","texte":"x","acquittes":[1,2],
        "conflits":[{"id":"b1"},{"id":"b2","phrase":"Ana écrivait ici."}],"rejeu":true})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->acquittes, (QList<qint64>{1, 2}));
    EXPECT_EQ(c->conflits->at(0), ConflitDeBloc{u"b1"_qs});
    // Changes only the sentence of a copy, to show that equality looks at it as well as at the
    // block id.
    ConflitDeBloc autre = c->conflits->at(1);
    autre.phrase = u"Autre."_qs;
    EXPECT_NE(autre, c->conflits->at(1));

    // No acknowledgement list, a conflict without id, and "1" in quotes, which isn't converted to
    // a number.
    for (const char* illisible : {R"({"version":"v","title":"T","texte":"x"})",
                                  R"({"version":"v","title":"T","texte":"x","acquittes":[],"conflits":[{}]})",
                                  R"({"version":"v","title":"T","texte":"x","acquittes":["1"]})"})
        EXPECT_FALSE(lire<ReponseOperations>(illisible)) << illisible;
}

TEST(PoulsCollab, lEtatLegerSeCompareSansSesMarques) {
    // The two states differ in the comments version (c1 against c2) and in "activite", present on
    // one side only. They must still be equal, so a change in these marks alone doesn't count as a
    // new state.
    const auto a =
        lire<EtatLegerDeNote>(R"({"sessions":1,"commentaires":{"version":"c1"},"activite":{"version":"a"}})");
    const auto b = lire<EtatLegerDeNote>(R"({"sessions":1,"commentaires":{"version":"c2"}})");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // False and absent are two different states for "enregistrement".
    EXPECT_NE(*lire<EtatLegerDeNote>(R"({"enregistrement":false})"), *lire<EtatLegerDeNote>("{}"));
    // The version of the summary does count in the comparison, unlike the two marks above.
    EXPECT_NE(*lire<EtatLegerDeNote>(R"({"synthese":{"version":"1"}})"),
              *lire<EtatLegerDeNote>(R"({"synthese":{"version":"2"}})"));
    // Being left out of the comparison doesn't exempt a mark from decoding: a numeric version here
    // still fails.
    EXPECT_FALSE(lire<EtatLegerDeNote>(R"({"activite":{"version":3}})"));
}

TEST(PoulsCollab, lesPhrasesDePresence) {
    struct Cas {
        QStringList noms;
        std::optional<QString> attendu;
    };
    // Names are trimmed, then repeats dropped in order of first appearance: "Mac", " Mac du bureau
    // ", "Mac" leaves two names joined by "et". Blank names count for nothing, and when none is
    // left the result is nullopt, not a sentence without a name.
    const Cas cas[] = {
        {{u"Mac"_qs}, u"Aussi ouverte sur Mac"_qs},
        {{u"Mac"_qs, u" Mac du bureau "_qs, u"Mac"_qs}, u"Aussi ouverte sur Mac et Mac du bureau"_qs},
        {{u"A"_qs, u"B"_qs, u"C"_qs}, u"Aussi ouverte sur A, B et C"_qs},
        {{u" \n"_qs, QString()}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(phraseDePresences(c.noms), c.attendu) << c.noms.join(u'|').toStdString();

    const QList<PresenceDeNote> presences{PresenceDeNote{u"Ana"_qs}};
    // An empty sentence is an answer in itself and shows nothing, even with Ana present. Only
    // nullopt makes the bar compose its sentence from the presences.
    EXPECT_EQ(phraseDeLaBarre(QString(), presences), std::nullopt);
    EXPECT_EQ(phraseDeLaBarre(u"Ana est là"_qs, presences), u"Ana est là"_qs);
    EXPECT_EQ(phraseDeLaBarre(std::nullopt, presences), u"Aussi ouverte sur Ana"_qs);
    EXPECT_EQ(phraseDeLaBarre(std::nullopt, {}), std::nullopt);
}

TEST(PoulsCollab, laCibleDUnePresence) {
    using C = CibleDePresence::Cas;
    struct Cas {
        std::optional<QString> cle;
        std::optional<CibleDePresence> attendu;
    };
    // Block ids are tested on both sides of their length limits: 6 and 16 characters pass, 5 and
    // 17 don't. A capital, a hyphen or an accented letter is enough to refuse the key, and an
    // empty key gives no target, like a missing one.
    const Cas cas[] = {
        {u"@titre"_qs, CibleDePresence{C::titre, {}}},
        {u"@synthese"_qs, CibleDePresence{C::synthese, {}}},
        {u"abc123"_qs, CibleDePresence{C::bloc, u"abc123"_qs}},
        {u"abcdefgh12345678"_qs, CibleDePresence{C::bloc, u"abcdefgh12345678"_qs}},
        {u"abc12"_qs, std::nullopt},
        {u"abcdefgh123456789"_qs, std::nullopt},
        {u"Abc123"_qs, std::nullopt},
        {u"abc-123"_qs, std::nullopt},
        {u"abcdé1"_qs, std::nullopt},
        {QString(), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(cibleDePresence(c.cle), c.attendu) << c.cle.value_or(u"(rien)"_qs).toStdString();
}

TEST(PoulsCollab, lesReprisesDuTitre) {
    SuiviDeGestes suivi;
    int reprises = 0;
    suivi.surReprise = [&] { ++reprises; };
    const QDateTime t0 = QDateTime::fromMSecsSinceEpoch(1767225600000, Qt::UTC);
    suivi.noterTitre(t0);
    // The first gesture counts as a resumption; this one, 59,999 ms later, continues it. The
    // stored instant still moves forward, so the next gap is measured from here and not from t0.
    suivi.noterTitre(t0.addMSecs(59999));
    EXPECT_EQ(reprises, 1);
    EXPECT_EQ(suivi.titre, (GesteDeCurseur{true, t0.addMSecs(59999).toMSecsSinceEpoch()}));
    // Exactly 60,000 ms after the previous gesture: the limit itself already counts as a
    // resumption.
    suivi.noterTitre(t0.addMSecs(59999 + 60000));
    EXPECT_EQ(reprises, 2);
    suivi.noterTitre(t0);
    EXPECT_EQ(reprises, 3) << "un instant antérieur est une reprise";
    // Title gestures leave the cursor record at its default value.
    EXPECT_EQ(suivi.curseur, GesteDeCurseur{});
}
