/*
 * Runs tables of cases through the decisions on the server address, a replaced session token and a
 * refused organisation response. The first three tests compare return values only, so their rows
 * are independent of each other. The last one registers an observer on the default notification
 * centre, sends three responses through signaler and counts what arrives.
 */
#include "Core/Notifications.h"
#include "Core/Session/OrganisationPerdue.h"
#include "Core/Session/Serveur.h"
#include "Core/Session/SessionPerdue.h"

#include <gtest/gtest.h>

TEST(Serveur, adresseDonneeParLEnvironnement) {
    struct Cas {
        const char* valeur;
        const char* attendu;  // nullptr : l'adresse de production
    };
    const Cas cas[] = {
        {" \thttps://essai.example.org \t", "https://essai.example.org"},
        {"https://essai.example.org/chemin", "https://essai.example.org/chemin"},
        {"http://127.0.0.1:8765", "http://127.0.0.1:8765"},
        {"http://localhost:8765", "http://localhost:8765"},
        {"http://[::1]:8765", "http://[::1]:8765"},
        {"HTTP://127.0.0.2", "HTTP://127.0.0.2"},
        // Un mot de passe ne part pas en clair vers une autre machine.
        {"http://essai.example.org", nullptr},
        {"http://192.168.1.2:8765", nullptr},
        {"ftp://127.0.0.1", nullptr},
        {"essai.example.org", nullptr},
        {"   ", nullptr},
        {"", nullptr},
        {"\nhttps://essai.example.org", nullptr},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.valeur);
        const auto url = Serveur::depuisEnvironnement(QString::fromUtf8(c.valeur));
        if (c.attendu) {
            ASSERT_TRUE(url);
            EXPECT_EQ(*url, QUrl(QString::fromUtf8(c.attendu)));
        } else {
            EXPECT_FALSE(url);
        }
    }
    EXPECT_EQ(Serveur::production().scheme(), u"https");
}

TEST(SessionPerdue, jetonRemplace) {
    struct Cas {
        std::optional<QString> depart, courant;
        bool attendu;
    };
    // A token counts as replaced only when a current one exists and differs from the one held at
    // the start: "a" then "b", or none then "b". Losing the token is not a replacement, and a null
    // QString is treated like an absent one.
    const Cas cas[] = {
        {QStringLiteral("a"), QStringLiteral("a"), false}, {QStringLiteral("a"), QStringLiteral("b"), true},
        {std::nullopt, QStringLiteral("b"), true},         {QStringLiteral("a"), std::nullopt, false},
        {QStringLiteral("a"), QString(), false},           {std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(SessionPerdue::jetonRemplace(c.depart, c.courant), c.attendu)
            << c.depart.value_or("-").toStdString() << " " << c.courant.value_or("-").toStdString();
}

TEST(OrganisationPerdue, sortieDUneReponseRefusee) {
    using namespace OrganisationPerdue;
    const QString parDefaut = QStringLiteral("Vous n'avez plus accès à cette organisation.");
    struct Cas {
        const char* nom;
        int statut;
        const char* corps;
        std::optional<Sortie> attendu;
    };
    // The status and the code must agree: organisation_perdue and aucune_organisation go with 400,
    // organisation_changee with 409. Swapping them gives nullopt, as does a code in another case
    // or of another type. The error text is trimmed, and a blank one falls back to the default
    // sentence.
    const Cas cas[] = {
        {"perdue sans error", 400, R"({"code":"organisation_perdue"})", Perdue{parDefaut}},
        {"perdue avec error rognée", 400, R"({"code":"organisation_perdue","error":"  Accès retiré.\n"})",
         Perdue{QStringLiteral("Accès retiré.")}},
        {"perdue avec error blanche", 400, R"({"code":"organisation_perdue","error":"   "})", Perdue{parDefaut}},
        {"aucune", 400, R"({"code":"aucune_organisation"})", Aucune{}},
        {"changée", 409, R"({"code":"organisation_changee"})", Changee{}},
        {"espaces avant l'objet", 400, " \n {\"code\":\"aucune_organisation\"}", Aucune{}},
        {"perdue en 409", 409, R"({"code":"organisation_perdue"})", std::nullopt},
        {"changée en 400", 400, R"({"code":"organisation_changee"})", std::nullopt},
        {"autre statut", 403, R"({"code":"organisation_perdue"})", std::nullopt},
        {"code non textuel", 400, R"({"code":1})", std::nullopt},
        {"pas un objet", 400, R"(["organisation_perdue"])", std::nullopt},
        {"pas du JSON", 400, "organisation_perdue", std::nullopt},
        {"code en majuscules", 400, R"({"code":"ORGANISATION_PERDUE"})", std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(sortie(c.statut, QString::fromUtf8(c.corps)), c.attendu);
    }
}

TEST(OrganisationPerdue, signalerPosteLaNotificationAvecLaPhraseSeulementPourLaPerte) {
    QObject contexte;
    QList<QVariantMap> recues;
    CentreNotifications::defaut().observer(OrganisationPerdue::notification, &contexte,
                                           [&](const QVariantMap& infos) { recues << infos; });
    OrganisationPerdue::signaler(400, QStringLiteral(R"({"code":"organisation_perdue","error":"Retiré"})"));
    OrganisationPerdue::signaler(409, QStringLiteral(R"({"code":"organisation_changee"})"));
    OrganisationPerdue::signaler(500, QStringLiteral(R"({"code":"organisation_perdue"})"));
    // No event loop runs between the calls and this check, so the notifications must be delivered
    // before signaler returns. The 400 and the 409 each post one and the 500 posts none. The
    // assertion also protects the indexing below.
    ASSERT_EQ(recues.size(), 2);
    EXPECT_EQ(recues[0], (QVariantMap{{QStringLiteral("phrase"), QStringLiteral("Retiré")}}));
    // A changed organisation is announced with an empty map; only the loss carries a "phrase".
    EXPECT_TRUE(recues[1].isEmpty());
}
