// La lecture de l'adresse de retour d'une connexion, et le rognage des blancs.

#include "Core/Modeles/ServeursMcp/SuiteDuRetour.h"

#include <gtest/gtest.h>

using ServeursMcp::SuiteDuRetour;

TEST(SuiteDuRetour, lecture) {
    struct Cas {
        QString adresse;
        std::optional<SuiteDuRetour> attendue;
    };
    const Cas cas[] = {
        {u"quorel://comptes?etat=connecte"_qs, SuiteDuRetour{{}, u"connecte"_qs, false}},
        {u"QUOREL://comptes?etat=connecte&ecran=serveurs"_qs, SuiteDuRetour{{}, u"connecte"_qs, true}},
        {u"quorel://comptes?ecran=Serveurs&etat=refuse"_qs, SuiteDuRetour{{}, u"refuse"_qs, false}},
        {u"quorel://Comptes?etat=connecte"_qs, std::nullopt},
        {u"quorel://comptes"_qs, std::nullopt},
        {u"quorel://comptes?etat="_qs, std::nullopt},
        {u"quorel://comptes?etat"_qs, std::nullopt},
        {u"quorel://comptes?ETAT=connecte"_qs, std::nullopt},
        {u"quorel://auth?etat=connecte"_qs, std::nullopt},
        {u"https://comptes?etat=connecte"_qs, std::nullopt},
        {u"quorel://auth?jeton=abc"_qs, std::nullopt},
        {u"pas une adresse"_qs, std::nullopt},
        // L'hôte est celui de l'analyseur strict, pas un "://" trouvé plus loin.
        {u"quorel:://comptes?etat=e"_qs, std::nullopt},
        {u"quorel:/x?a=://comptes&etat=e"_qs, std::nullopt},
        {u"quorel:comptes?etat=e"_qs, std::nullopt},
        {u"quorel://a@comptes:80?etat=connecte"_qs, SuiteDuRetour{{}, u"connecte"_qs, false}},
        {u"quorel://compt%65s?etat=connecte"_qs, std::nullopt},
        {u"quorel://comptes?etat=a_terminer&fin=sc%2Fe+au"_qs, SuiteDuRetour{u"sc/e+au"_qs, u"a_terminer"_qs, false}},
        {u"quorel://comptes?etat=a_terminer&fin=%20sceau%20&ecran=serveurs"_qs,
         SuiteDuRetour{u" sceau "_qs, u"a_terminer"_qs, true}},
        {u"quorel://comptes?etat=a_terminer"_qs, SuiteDuRetour{{}, u"erreur"_qs, false}},
        {u"quorel://comptes?etat=a_terminer&fin="_qs, SuiteDuRetour{{}, u"erreur"_qs, false}},
        {u"quorel://comptes?etat=a_terminer&fin=%20%09"_qs, SuiteDuRetour{{}, u"erreur"_qs, false}},
        {u"quorel://comptes?etat=connecte&etat=refuse"_qs, SuiteDuRetour{{}, u"connecte"_qs, false}},
        {u"quorel://comptes?etat=a_terminer&fin=un&fin=deux"_qs, SuiteDuRetour{u"un"_qs, u"a_terminer"_qs, false}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ServeursMcp::suiteDuRetour(c.adresse), c.attendue) << c.adresse.toStdString();
}

TEST(SuiteDuRetour, rogner) {
    struct Cas {
        QString texte;
        QString attendu;
    };
    const Cas cas[] = {
        {QString::fromUtf16(u"\t\u00A0\n texte \u202F"), u"texte"_qs},
        {QString::fromUtf16(u"  a  b  "), u"a  b"_qs},
        {QString::fromUtf16(u"x\u0085"), QString::fromUtf16(u"x\u0085")},
        {QString::fromUtf16(u"\u3000\uFEFF\u2028"), u""_qs},
        {u""_qs, u""_qs},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ServeursMcp::rogner(c.texte), c.attendu);
}
