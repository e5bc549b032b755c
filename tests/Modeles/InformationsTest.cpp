// La page d'informations : liens ouvrables, adresse de contact, version.

#include "Core/Modeles/VuesServies/Informations.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using R = RangeeDInformation;

// Goes through the real JSON decoder, so the tests below cover decoding and row building together.
// An exception thrown while decoding fails the test instead of passing for an empty record.
InformationsLegales lireInformations(const QByteArray& json) {
    return Json::decoder<InformationsLegales>(json);
}

}  // namespace

// No record and an empty record must give the same list: a single version row carrying the text
// passed in, unchanged.
TEST(Informations, sansEnregistrementSeuleLaVersion) {
    EXPECT_EQ(Informations::rangees(std::nullopt, u"2.3.1 (412)"_qs), QList<R>{R::version(u"2.3.1 (412)"_qs)});
    EXPECT_EQ(Informations::rangees(InformationsLegales{}, u"v"_qs), QList<R>{R::version(u"v"_qs)});
}

TEST(Informations, rangeesDansLOrdre) {
    // Of these eight entries two survive. "blanc" has a label that is empty once trimmed, "ftp"
    // and "mail" use other schemes, "sanshote" has no host, "relatif" has no scheme, and the last
    // entry is a string. That string must be skipped without making the rest of the record
    // unreadable.
    const auto info = lireInformations(R"({"liens": [
        {"id": " cgu ", "libelle": "  Conditions  ", "url": " https://exemple.fr/cgu\n"},
        {"id": "blanc", "libelle": "   ", "url": "https://exemple.fr/b"},
        {"id": "ftp", "libelle": "Archive", "url": "ftp://exemple.fr/a"},
        {"id": "mail", "libelle": "Écrire", "url": "mailto:a@exemple.fr"},
        {"id": "sanshote", "libelle": "Vide", "url": "https:///chemin"},
        {"id": "relatif", "libelle": "Relatif", "url": "/mentions"},
        {"id": "vie", "libelle": "Vie privée", "url": "HTTP://exemple.fr/vie"},
        "pas un objet"
      ], "contact": {"adresse": "  contact@exemple.fr "}})");
    // List equality compares position by position, so the order is part of the rule: links as they
    // come in the JSON, then the contact, then the version. Label, URL and address are trimmed,
    // but the identifier keeps its spaces (" cgu ").
    const QList<R> attendu = {
        R::lien(u" cgu "_qs, u"Conditions"_qs, QUrl(u"https://exemple.fr/cgu"_qs)),
        R::lien(u"vie"_qs, u"Vie privée"_qs, QUrl(u"HTTP://exemple.fr/vie"_qs)),
        R::contact(u"contact@exemple.fr"_qs),
        R::version(u"2.3"_qs),
    };
    EXPECT_EQ(Informations::rangees(info, u"2.3"_qs), attendu);

    // Des liens qui ne sont pas une liste : aucun lien, le contact reste lu.
    const auto sansListe = lireInformations(R"({"liens": {"id": "x"}, "contact": {"adresse": "a@b.fr"}})");
    // The parentheses around the list are needed: braces do not protect commas from the
    // preprocessor, which would otherwise split the list into several macro arguments.
    EXPECT_EQ(Informations::rangees(sansListe, u"v"_qs), (QList<R>{R::contact(u"a@b.fr"_qs), R::version(u"v"_qs)}));
    // Un contact mal formé ne donne pas de rangée.
    const auto contactFaux = lireInformations(R"({"contact": {"adresse": "ecrire-nous"}})");
    EXPECT_EQ(Informations::rangees(contactFaux, u"v"_qs), QList<R>{R::version(u"v"_qs)});
}

TEST(Informations, lienOuvrable) {
    struct Cas {
        const char* texte;
        const char* attendu;  // nullptr : refusé
    };
    for (const auto& c : std::vector<Cas>{
             {"https://exemple.fr/cgu", "https://exemple.fr/cgu"},
             {"  \thttp://exemple.fr\n", "http://exemple.fr"},
             {"HTTPS://Exemple.fr/a", "HTTPS://Exemple.fr/a"},
             {"ftp://exemple.fr", nullptr},
             {"mailto:a@exemple.fr", nullptr},
             {"file:///etc/passwd", nullptr},
             {"javascript:alert(1)", nullptr},
             {"https://", nullptr},
             {"exemple.fr/cgu", nullptr},
             {"", nullptr},
         }) {
        SCOPED_TRACE(c.texte);
        const auto u = Informations::lienOuvrable(QString::fromUtf8(c.texte));
        if (c.attendu) {
            // Stops the test before an empty optional is dereferenced; the remaining rows are then
            // not run.
            ASSERT_TRUE(u);
            EXPECT_EQ(*u, QUrl(QString::fromUtf8(c.attendu)));
        } else {
            EXPECT_FALSE(u);
        }
    }
}

TEST(Informations, adresseDeContact) {
    struct Cas {
        const char* texte;
        const char* attendu;
    };
    for (const auto& c : std::vector<Cas>{
             {"contact@exemple.fr", "contact@exemple.fr"},
             {" \n zoe.martin@mail.exemple.fr\t", "zoe.martin@mail.exemple.fr"},
             {"a@b.c", "a@b.c"},
             {"a@@b.fr", nullptr},
             {"a@b@c.fr", nullptr},
             {"a@b.fr?sujet=x", nullptr},
             {"mailto:a@b.fr", nullptr},
             {"a@b.fr#x", nullptr},
             {"a&b@c.fr", nullptr},
             {"a/b@c.fr", nullptr},
             {"a@exemple", nullptr},
             {"a@.fr", nullptr},
             {"a@exemple.", nullptr},
             {"zoe martin@exemple.fr", nullptr},
             {"zoe\u00a0martin@exemple.fr", nullptr},
             {"zoe@exemple\u2003.fr", nullptr},
             {"@exemple.fr", nullptr},
             {"", nullptr},
         }) {
        SCOPED_TRACE(c.texte);
        const auto a = Informations::adresseDeContact(QString::fromUtf8(c.texte));
        // An empty optional differs from any string, so the comparison needs no prior presence
        // check.
        if (c.attendu)
            EXPECT_EQ(a, QString::fromUtf8(c.attendu));
        else
            EXPECT_FALSE(a);
    }
}

TEST(Informations, version) {
    struct Cas {
        std::optional<QString> courte, build;
        QString attendu;
    };
    // The short version decides. When it is missing or blank the answer is "Inconnue", even with
    // build "412" known. A missing or blank build merely removes the parentheses: "2.3.1" and "
    // " give "2.3.1".
    for (const auto& c : std::vector<Cas>{
             {u"2.3.1"_qs, u"412"_qs, u"2.3.1 (412)"_qs},
             {u" 2.3.1 "_qs, u"\n412 "_qs, u"2.3.1 (412)"_qs},
             {u"2.3.1"_qs, u"   "_qs, u"2.3.1"_qs},
             {u"2.3.1"_qs, std::nullopt, u"2.3.1"_qs},
             {std::nullopt, u"412"_qs, u"Inconnue"_qs},
             {u"  "_qs, u"412"_qs, u"Inconnue"_qs},
         }) {
        SCOPED_TRACE(c.attendu.toStdString());
        EXPECT_EQ(Informations::version(c.courte, c.build), c.attendu);
    }
    // The same rule reached through the platform interface, with fixed values in place of those of
    // an installed application.
    EXPECT_EQ(Informations::versionInstallee(Plateforme::InfosApplicationFixes(u"1.4"_qs, u"88"_qs)), u"1.4 (88)"_qs);
    EXPECT_EQ(Informations::versionInstallee(Plateforme::InfosApplicationFixes({}, u"88"_qs)), u"Inconnue"_qs);
}
