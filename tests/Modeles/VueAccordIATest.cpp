// L'écran d'accord aux fournisseurs d'IA : lecture qui n'échoue jamais, phrase
// de la date d'accord dans le fuseau de l'appareil, adresse de la politique,
// refus d'une réponse.

#include "Core/Modeles/VuesServies/VueAccordIA.h"
#include "Plateforme/Fuseau.h"

#include <gtest/gtest.h>

namespace {

VueAccordIA accordLu(const char* json) {
    return Json::decoder<VueAccordIA>(QByteArray(json));
}

}  // namespace

TEST(VueAccordIA, toutCeQuiNestPasUnObjetDonneLEcranParDefaut) {
    for (const char* json : {"{}", "3", "\"texte\"", "[1, 2]", "null"}) {
        const auto v = accordLu(json);
        EXPECT_EQ(v, VueAccordIA{}) << json;
        EXPECT_FALSE(v.requis) << json;
        EXPECT_FALSE(v.accepteLe) << json;
    }
}

TEST(VueAccordIA, unEcranComplet) {
    const auto v = accordLu(R"({"requis": true, "indisponible": true, "version": "2026-01", "titre": "T", "intro": "I",
        "tiers": [{"id": "a", "nom": "A", "role": "Réponses", "lieu": "France", "horsUE": true, "nouveau": true}],
        "notes": ["n1", "n2"], "accepteLe": "2026-03-04T10:00:00Z", "politiqueUrl": "https://x.fr/p"})");
    EXPECT_TRUE(v.requis);
    EXPECT_TRUE(v.indisponible);
    EXPECT_EQ(v.version, u"2026-01"_qs);
    ASSERT_EQ(v.tiers.size(), 1);
    EXPECT_EQ(v.tiers[0], (PrestataireIA{u"a"_qs, u"A"_qs, u"Réponses"_qs, u"France"_qs, true, true}));
    EXPECT_EQ(v.notes, (QStringList{u"n1"_qs, u"n2"_qs}));
    EXPECT_EQ(v.accepteLe, u"2026-03-04T10:00:00Z"_qs);
}

TEST(VueAccordIA, uneCleIllisibleNeTouchePasLesAutres) {
    const auto v = accordLu(R"({"requis": "oui", "indisponible": 1, "version": 3, "titre": "Titre"})");
    EXPECT_FALSE(v.requis);
    EXPECT_FALSE(v.indisponible);
    EXPECT_EQ(v.version, QString());
    EXPECT_EQ(v.titre, u"Titre"_qs);
}

TEST(VueAccordIA, seulesLesLignesNommeesRestent) {
    const auto v = accordLu(R"({"tiers": [{"nom": "Seul"}, {"role": "sans nom"}, 7, {"nom": ""}]})");
    ASSERT_EQ(v.tiers.size(), 1);
    EXPECT_EQ(v.tiers[0], (PrestataireIA{QString(), u"Seul"_qs, QString(), QString(), false, false}));
    EXPECT_TRUE(accordLu(R"({"tiers": {"nom": "pas une liste"}})").tiers.isEmpty());
}

TEST(VueAccordIA, uneNoteQuiNestPasUnTexteVideToutesLesNotes) {
    EXPECT_TRUE(accordLu(R"({"notes": ["une", 2]})").notes.isEmpty());
    EXPECT_EQ(accordLu(R"({"notes": ["b", "a"]})").notes, (QStringList{u"b"_qs, u"a"_qs}));
}

TEST(VueAccordIA, lOrdreDesFournisseursCompte) {
    const auto a = accordLu(R"({"tiers": [{"nom": "A"}, {"nom": "B"}]})");
    const auto b = accordLu(R"({"tiers": [{"nom": "B"}, {"nom": "A"}]})");
    EXPECT_NE(a, b);
}

TEST(VueAccordIA, phraseDeLaDateDAccord) {
    Plateforme::FuseauFixe paris{"Europe/Paris"};
    Plateforme::Fuseau::installer(&paris);
    struct Cas {
        std::optional<QString> accepteLe;
        std::optional<QString> phrase;
    };
    const Cas cas[] = {
        {u"2025-03-04T10:00:00Z"_qs, u"Accord donné le 4 mars 2025."_qs},
        {u"2025-03-04T10:00:00.125+01:00"_qs, u"Accord donné le 4 mars 2025."_qs},
        // Juste avant minuit UTC : déjà le lendemain à Paris.
        {u"2025-12-31T23:30:00Z"_qs, u"Accord donné le 1 janvier 2026."_qs},
        {u"2025-03-04"_qs, std::nullopt},
        {u"2025-03-04T10:00:00"_qs, std::nullopt},
        {u""_qs, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cas) {
        VueAccordIA v;
        v.accepteLe = c.accepteLe;
        EXPECT_EQ(v.phraseDAccord(), c.phrase) << c.accepteLe.value_or(u"(absent)"_qs).toStdString();
    }
    Plateforme::FuseauFixe newYork{"America/New_York"};
    Plateforme::Fuseau::installer(&newYork);
    VueAccordIA v;
    v.accepteLe = u"2026-01-01T01:00:00Z"_qs;
    EXPECT_EQ(v.phraseDAccord(), u"Accord donné le 31 décembre 2025."_qs);
    Plateforme::Fuseau::installer(nullptr);
}

TEST(VueAccordIA, adresseDeLaPolitique) {
    struct Cas {
        QString servie;
        std::optional<QUrl> attendue;
    };
    const Cas cas[] = {
        {u" \n HTTPS://quorel.fr/confidentialite \t"_qs, QUrl(u"https://quorel.fr/confidentialite"_qs)},
        {u"http://quorel.fr"_qs, QUrl(u"http://quorel.fr"_qs)},
        {u"ftp://quorel.fr/p"_qs, std::nullopt},
        {u"http:///sans-hote"_qs, std::nullopt},
        {u"quorel.fr/confidentialite"_qs, std::nullopt},
        {u"javascript:alert(1)"_qs, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& c : cas) {
        VueAccordIA v;
        v.politiqueUrl = c.servie;
        const auto p = v.politique();
        EXPECT_EQ(p.has_value(), c.attendue.has_value()) << c.servie.toStdString();
        if (p && c.attendue) {
            EXPECT_EQ(p->toString().toLower(), c.attendue->toString()) << c.servie.toStdString();
        }
    }
}

TEST(RefusDAccord, lectureDUnCorpsDErreur) {
    EXPECT_FALSE(RefusDAccord::lire(u"Service indisponible"_qs));
    EXPECT_FALSE(RefusDAccord::lire(u"[1]"_qs));

    const auto deux = RefusDAccord::lire(u"{\"error\": \"Trop tard\", \"code\": \"version_perimee\"}"_qs);
    ASSERT_TRUE(deux);
    EXPECT_EQ(deux->error, u"Trop tard"_qs);
    EXPECT_EQ(deux->code, u"version_perimee"_qs);
    EXPECT_FALSE(deux->vue);

    const auto vue = RefusDAccord::lire(u"{\"vue\": {\"requis\": true}}"_qs);
    ASSERT_TRUE(vue && vue->vue);
    EXPECT_TRUE(vue->vue->requis);
    EXPECT_FALSE(vue->error || vue->code);

    const auto vide = RefusDAccord::lire(u"{}"_qs);
    ASSERT_TRUE(vide);
    EXPECT_EQ(*vide, RefusDAccord{});

    const auto nombre = RefusDAccord::lire(u"{\"vue\": 3, \"error\": 4}"_qs);
    ASSERT_TRUE(nombre && nombre->vue);
    EXPECT_EQ(*nombre->vue, VueAccordIA{});
    EXPECT_FALSE(nombre->error);

    const auto nul = RefusDAccord::lire(u"{\"vue\": null}"_qs);
    ASSERT_TRUE(nul);
    EXPECT_FALSE(nul->vue);
}
