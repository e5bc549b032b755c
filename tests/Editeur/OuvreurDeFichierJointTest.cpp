// L'ouvreur des fichiers joints : quelles adresses sont celles d'un fichier du service.

#include "Core/Editeur/OuvreurDeFichierJoint.h"

#include <gtest/gtest.h>

TEST(OuvreurDeFichierJoint, lIdentifiantDUneAdresseDuService) {
    const QUrl base(u"https://quorel.example"_qs);
    const struct {
        const char* adresse;
        std::optional<QString> attendu;
    } cas[] = {
        {"/api/files/f_12-ab", u"f_12-ab"_qs},
        {"https://quorel.example/api/files/f1", u"f1"_qs},
        {"https://quorel.example:8443/api/files/f1", std::nullopt},
        {"https://ailleurs.example/api/files/f1", std::nullopt},
        // Sans schéma, mais un hôte : une adresse d'ailleurs aussi.
        {"//ailleurs.example/api/files/f1", std::nullopt},
        {"//quorel.example/api/files/f1", std::nullopt},
        {"http://quorel.example/api/files/f1", std::nullopt},
        {"/api/files/f1/../../compte", std::nullopt},
        {"/api/files/f%2F1", std::nullopt},
        {"/api/files/", std::nullopt},
        {"/api/autre/f1", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(OuvreurDeFichierJoint::identifiant(QString::fromUtf8(c.adresse), base), c.attendu) << c.adresse;
}
