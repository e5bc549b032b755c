// La file d'une conversation : lue sans jamais échouer, tirée d'un corps de
// refus, et la place de la réponse en cours parmi les messages.

#include "Core/Modeles/Models/EntreeEspace.h"
#include "Core/Modeles/VuesServies/ActivityView.h"

#include <gtest/gtest.h>

// The decoder yields a queue for each of these bodies, so this test expects sizes and values and
// no exception.
TEST(VueDeLAttente, leDecodageNEchoueJamais) {
    struct Cas {
        const char* json;
        qsizetype taille;
    };
    // A missing key, a null, an object in place of the list and an array at the root all give an
    // empty queue. In the last case the size stays 3: the bare number and the message with a
    // numeric messageId each keep their position instead of being dropped.
    const Cas cas[] = {{"{}", 0},
                       {R"({"enAttente":null})", 0},
                       {R"({"enAttente":{}})", 0},
                       {"[]", 0},
                       {R"({"enAttente":[{"messageId":"m1","libelle":"Q"},3,{"messageId":4}]})", 3}};
    for (const auto& c : cas)
        EXPECT_EQ(Json::decoder<VueDeLAttente>(QByteArray(c.json)).enAttente.size(), c.taille) << c.json;
    const auto v = Json::decoder<VueDeLAttente>(QByteArray(R"({"enAttente":[3,{"messageId":4,"action":"Envoyer"}]})"));
    // An element that is no object becomes a default message. In an object, a wrongly typed
    // messageId falls back to an empty string while the readable action beside it is kept.
    EXPECT_EQ(v.enAttente[0], MessageEnAttente{});
    EXPECT_EQ(v.enAttente[1], (MessageEnAttente{QString(), QString(), QStringLiteral("Envoyer"), std::nullopt}));
}

TEST(VueDeLAttente, laFileDUnRefus) {
    struct Cas {
        QString corps;
        // std::nullopt means that the body carries no queue at all, which callers can tell apart
        // from 0, a queue that was served empty.
        std::optional<qsizetype> taille;
    };
    // Blanks around the object are accepted, but enAttente must be an array directly under the
    // root object. The deep bodies give nothing even when their enAttente is well formed, while
    // three levels of nesting still pass, so the refusal depends on depth and not on the extra
    // key.
    const Cas cas[] = {
        {QStringLiteral("  {\"enAttente\":[]} \n"), 0},
        {QStringLiteral(R"({"message":"Parti","enAttente":[{"messageId":"m8","libelle":"Q"}]})"), 1},
        {QStringLiteral(R"({"enAttente":null})"), std::nullopt},
        {QStringLiteral(R"({"enAttente":{}})"), std::nullopt},
        {QStringLiteral(R"({"message":"Parti"})"), std::nullopt},
        {QStringLiteral("<html><body>Erreur</body></html>"), std::nullopt},
        {QStringLiteral("{pas du json"), std::nullopt},
        {QStringLiteral("[{\"enAttente\":[]}]"), std::nullopt},
        // Imbriqué vingt mille fois : refusé avant d'être lu (la pile n'y suffirait pas).
        {QStringLiteral("{\"a\":") + QString(20000, u'[') + QString(20000, u']') + QStringLiteral(",\"b\":0}"),
         std::nullopt},
        {QStringLiteral("{\"enAttente\":[],\"a\":") + QString(20000, u'[') + QString(20000, u']') + u'}', std::nullopt},
        {QStringLiteral("{\"enAttente\":[],\"a\":[[[]]]}"), 0},
    };
    for (const auto& c : cas) {
        const auto file = VueDeLAttente::duRefus(c.corps);
        EXPECT_EQ(file.has_value(), c.taille.has_value()) << c.corps.toStdString();
        // The size is read when both sides hold a value, so a mismatch is reported by the line
        // above without dereferencing an empty optional.
        if (file && c.taille) {
            EXPECT_EQ(file->size(), *c.taille);
        }
    }
}

TEST(VueDeLAttente, laPlaceDeLaReponseEnCours) {
    const QList<QString> messages = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // With nothing waiting, the place is the end of the list, here 3.
    EXPECT_EQ(placeDeLAttente(messages, {}), 3);
    // A waiting identifier that matches no message is ignored, so the result is again the end.
    EXPECT_EQ(placeDeLAttente(messages, {QStringLiteral("x")}), 3);
    // The earliest waiting message decides, whatever the order of the queue: "c" is at 2 and "b"
    // at 1, so the place is 1.
    EXPECT_EQ(placeDeLAttente(messages, {QStringLiteral("c"), QStringLiteral("b")}), 1);
    EXPECT_EQ(placeDeLAttente({}, {QStringLiteral("c")}), 0);
    // The same text sits in the third field of one message and in the fourth of the other. The
    // hash has to depend on which optional is filled, not just on the texts present.
    EXPECT_NE(qHash(MessageEnAttente{QStringLiteral("m"), QStringLiteral("l"), QStringLiteral("x"), std::nullopt}),
              qHash(MessageEnAttente{QStringLiteral("m"), QStringLiteral("l"), std::nullopt, QStringLiteral("x")}));
}

TEST(EntreeEspace, lesClesObligatoiresEtFacultatives) {
    const auto e = Json::decoder<EntreeEspace>(
        QByteArray(R"({"name":"a.txt","kind":"piece","origin":"utilisateur","bytes":3,"updatedAt":"2026-01-01",
                       "mime":null,"fileId":"f1"})"));
    // The body has no id key: the identifier is taken from name.
    EXPECT_EQ(e.id(), QStringLiteral("a.txt"));
    EXPECT_EQ(e.mime, std::nullopt);
    EXPECT_EQ(e.fileId, QStringLiteral("f1"));
    // Each body has one fault: bytes missing, bytes not a whole number, origin null, mime a
    // number. An optional key may thus be null, as mime is above, but a value of another type
    // still throws.
    for (const char* json : {R"({"name":"a","kind":"k","origin":"o","updatedAt":"d"})",
                             R"({"name":"a","kind":"k","origin":"o","bytes":1.5,"updatedAt":"d"})",
                             R"({"name":"a","kind":"k","origin":null,"bytes":1,"updatedAt":"d"})",
                             R"({"name":"a","kind":"k","origin":"o","bytes":1,"updatedAt":"d","mime":3})"})
        EXPECT_THROW(Json::decoder<EntreeEspace>(QByteArray(json)), Json::ErreurDecodage) << json;
}
