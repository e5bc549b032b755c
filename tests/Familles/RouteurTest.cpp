// Le routage de la doublure : le motif le plus littéral l'emporte, les segments
// capturés arrivent décodés, sans session rien ne répond.

#include "Core/API/Familles/Bail.h"
#include "tests/Familles/Banc.h"

TEST_F(Banc, routesInconnuesEtSansSession) {
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/assistant/nulle-part"), "GET"));
              }).statut(),
              404);
    attendre(api->signOut(&proprietaire));
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->sendVoid(&proprietaire, QStringLiteral("/api/assistant/me/profil"), "GET"));
              }).statut(),
              401);
}

TEST(Segments, unIdentifiantResteUnSegment) {
    struct Cas {
        QString id;
        QString attendu;
    };
    const Cas cas[] = {
        {QStringLiteral("n-1_a.b~c"), QStringLiteral("n-1_a.b~c")},
        {QStringLiteral("a/b"), QStringLiteral("a%2Fb")},
        {QStringLiteral("a?b=c&d#e+f"), QStringLiteral("a%3Fb%3Dc%26d%23e%2Bf")},
        {QStringLiteral("..."), QStringLiteral("...")},
        {QStringLiteral("%2E"), QStringLiteral("%252E")},
        {QStringLiteral("%2E%2E"), QStringLiteral("%252E%252E")},
        {QStringLiteral("é"), QStringLiteral("%C3%A9")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(API::segment(c.id), c.attendu) << c.id.toStdString();
}

TEST_F(Banc, unIdentifiantQuiNeNommeRienFaitEchouerLAppelSansRienEnvoyer) {
    // Vide, "." ou ".." : le chemin perdrait ou remonterait un segment.
    for (const QString& id : {QString(), QStringLiteral("."), QStringLiteral("..")}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_THROW(API::segment(id), APIError);
        serveur.oublierRequetes();
        const auto e = erreurDe([&] {
            attendre(api->prendreBail(&proprietaire, id,
                                      API::DemandeBail{QStringLiteral("j"), QStringLiteral("Mac"),
                                                       QStringLiteral("edition"), std::nullopt, std::nullopt}));
        });
        EXPECT_EQ(e.genre(), APIError::Genre::encodage);
        EXPECT_TRUE(serveur.requetes().empty());
    }
}

TEST_F(Banc, unSegmentEncodeArriveTelQuel) {
    // Ni la résolution de l'adresse ni Qt ne défont l'encodage d'un segment.
    for (const QString& id : {QStringLiteral("a/b"), QStringLiteral("%2E%2E"), QStringLiteral("x?y#z")}) {
        const QString chemin = QStringLiteral("/api/assistant/essai/") + API::segment(id) + QStringLiteral("/fin");
        erreurDe([&] { attendre(api->sendVoid(&proprietaire, chemin, "GET")); });
        EXPECT_EQ(serveur.requetes().back().chemin, chemin.toStdString());
    }
}
