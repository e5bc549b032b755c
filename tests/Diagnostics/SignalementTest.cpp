// Les signalements de contenu : motifs servis lus sans échouer, cible et corps
// écrits, phrase rendue, identifiants signalables, commentaire borné et nettoyé,
// règle d'envoi.

#include "Core/Diagnostics/Signalement.h"

#include <gtest/gtest.h>

namespace {

const QString uuidServi = u"3f2504e0-4f89-11d3-9a0c-0305e82c3301"_qs;

// Goes through the real decoder, so the tests see the reasons after cleaning.
VueSignalements lue(const char* json) {
    return Json::decoder<VueSignalements>(QByteArray(json));
}

}  // namespace

TEST(VueSignalements, motifsNettoyesDansLOrdreServi) {
    const auto v = lue(R"({"motifs": [{"id": "faux", "libelle": "Inexact"}, {"id": "b", "libelle": ""},
        {"id": "faux", "libelle": "Autre libellé"}, "texte", {"libelle": "Sans id"}, {"id": "abus", "libelle": "Abus"},
        {"id": 3, "libelle": "Nombre"}], "avertissement": "Attention"})");
    // The served order is kept and the first "faux" wins over its repeat. An empty label, a
    // missing id, a numeric id or an entry that is plain text removes only that reason.
    EXPECT_EQ(v.motifs, (QList<MotifDeSignalement>{{u"faux"_qs, u"Inexact"_qs}, {u"abus"_qs, u"Abus"_qs}}));
    EXPECT_EQ(v.avertissement, u"Attention"_qs);
}

TEST(VueSignalements, rienNeFaitEchouerLaLecture) {
    // A root array is refused even when its entries look like valid reasons, and an object in
    // place of the list gives no reasons. Each case must equal the default view.
    for (const char* json : {"{}", "[]", "[{\"id\": \"a\", \"libelle\": \"A\"}]", "\"x\"", R"({"motifs": {"id": "a"}})",
                             R"({"motifs": null, "avertissement": 5})"})
        EXPECT_EQ(lue(json), VueSignalements{}) << json;
}

TEST(CorpsDeSignalement, ecritureSelonLaCible) {
    // The keys of the target depend on its type: a response is named by its conversation and its
    // message, a note by noteId alone. An absent comment leaves no key. Bytes are compared, so key
    // order counts.
    EXPECT_EQ(
        Json::encoder(CorpsDeSignalement{CibleDeSignalement::reponse(u"c1"_qs, u"m1"_qs), u"faux"_qs, u"Voir"_qs}),
        QByteArray(R"({"cible":{"type":"reponse","conversationId":"c1","messageId":"m1"},"motif":"faux",)"
                   R"("commentaire":"Voir"})"));
    EXPECT_EQ(Json::encoder(CorpsDeSignalement{CibleDeSignalement::note(u"n1"_qs), u"abus"_qs, std::nullopt}),
              QByteArray(R"({"cible":{"type":"note","noteId":"n1"},"motif":"abus"})"));
}

TEST(CibleDeSignalement, identiteEtTitre) {
    const auto r = CibleDeSignalement::reponse(u"c1"_qs, u"m1"_qs);
    const auto n = CibleDeSignalement::note(u"n1"_qs);
    // The identity starts with the type, which keeps a note and a response apart even if they
    // shared an identifier.
    EXPECT_EQ(r.identite(), u"reponse:c1:m1"_qs);
    EXPECT_EQ(n.identite(), u"note:n1"_qs);
    EXPECT_EQ(Signalement::titre(r), u"Signaler cette réponse"_qs);
    EXPECT_EQ(Signalement::titre(n), u"Signaler cette note"_qs);
    EXPECT_NE(r, CibleDeSignalement::reponse(u"c1"_qs, u"m2"_qs));
}

TEST(ReponseDeSignalement, phraseRendue) {
    struct Cas {
        QByteArray corps;
        QString phrase;
    };
    const QString repli = u"Signalement transmis."_qs;
    // Blanks around a usable sentence are kept, whereas a blank one, a number or an unreadable
    // body gives the fallback.
    const Cas cas[] = {
        {R"({"phrase": " Merci "})", u" Merci "_qs},
        {R"({"phrase": "   "})", repli},
        {R"({"phrase": 12})", repli},
        {"", repli},
        {"[]", repli},
        {"\"phrase\"", repli},
        {"pas du json", repli},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ReponseDeSignalement::phrase(c.corps), c.phrase) << c.corps.toStdString();
}

TEST(Signalement, identifiantsServis) {
    EXPECT_TRUE(Signalement::estUnIdentifiantServi(uuidServi));
    EXPECT_TRUE(Signalement::estUnIdentifiantServi(uuidServi.toUpper()));
    // A temporary identifier such as "tmp-12" is refused: only a full UUID can be reported, with
    // no trimming of stray spaces.
    for (const QString& faux : {uuidServi + u' ', u"tmp-12"_qs, QString()})
        EXPECT_FALSE(Signalement::estUnIdentifiantServi(faux)) << faux.toStdString();
}

TEST(Signalement, borneDuCommentaire) {
    struct Cas {
        QString texte;
        QString attendu;
    };
    const QString mille(1000, u'a');
    const QString emoji = u"\U0001F600"_qs;  // deux unités UTF-16
    // The limit of 1000 counts UTF-16 units, unlike the description of a crash report, which
    // counts code points. After 999 "a", an emoji would end at 1001 and is dropped whole, leaving
    // 999. After 998 it ends exactly at 1000 and stays, and the "b" behind it goes.
    const Cas cas[] = {
        {mille, mille},
        {mille + u'b', mille},
        {QString(999, u'a') + emoji, QString(999, u'a')},
        {QString(998, u'a') + emoji + u'b', QString(998, u'a') + emoji},
        // Un caractère accentué en deux unités n'est jamais coupé.
        {QString(999, u'a') + u"e\u0301"_qs, QString(999, u'a')},
        {QString(), QString()},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Signalement::borner(c.texte), c.attendu) << c.texte.size();
}

TEST(Signalement, commentaireNettoye) {
    EXPECT_FALSE(Signalement::commentaire(u" \n\t\r\n "_qs));
    EXPECT_FALSE(Signalement::commentaire(QString()));
    EXPECT_EQ(Signalement::commentaire(u"  Faux chiffre \n"_qs), u"Faux chiffre"_qs);
    EXPECT_EQ(Signalement::commentaire(QString(1200, u'a') + u"   "_qs), QString(1000, u'a'));
    // La coupe peut laisser des blancs en fin : ils partent aussi.
    EXPECT_EQ(Signalement::commentaire(QString(998, u'a') + u"    fin"_qs), QString(998, u'a'));
    // corps applies the same cleaning itself, so a caller can pass the raw text of the field.
    EXPECT_EQ(Signalement::corps(CibleDeSignalement::note(uuidServi), u"abus"_qs, u"  "_qs).commentaire, std::nullopt);
}

TEST(Signalement, peutEnvoyer) {
    const auto v = lue(R"({"motifs": [{"id": "faux", "libelle": "Inexact"}]})");
    struct Cas {
        std::optional<QString> motif;
        std::optional<VueSignalements> vue;
        bool enCours;
        bool attendu;
    };
    // The reason must match a served id exactly, the form must be loaded and no sending may be
    // under way; failing one of these is enough to refuse.
    const Cas cas[] = {
        {u"faux"_qs, v, false, true},   {u"faux"_qs, v, true, false},    {u"Faux"_qs, v, false, false},
        {u"autre"_qs, v, false, false}, {std::nullopt, v, false, false}, {u"faux"_qs, std::nullopt, false, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Signalement::peutEnvoyer(c.motif, c.vue, c.enCours), c.attendu)
            << c.motif.value_or(u"(aucun)"_qs).toStdString() << " " << c.enCours;
}
