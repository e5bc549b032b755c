#include "Parlometre/ValeursAX.h"

#include <gtest/gtest.h>

using namespace Lecteur;
using Plateforme::ValeurAX;

namespace {
std::optional<ValeursAX::Lu> lire(const ValeurAX& v, const char* nom) {
    return ValeursAX::noeud({QString::fromLatin1(nom)}, {v});
}
}  // namespace

TEST(ValeursAX, lesTextesSontBornesParScalairesPuisParCaracteres) {
    EXPECT_EQ(ValeursAX::texte(ValeurAX::deTexte(QString(5000, u'a'))), Texte(QString(300, u'a')));
    QString lourd;
    for (int i = 0; i < 300; ++i)
        lourd += QString::fromUtf8("e\u0301\u0302\u0303\u0304");
    EXPECT_EQ(ValeursAX::texte(ValeurAX::deTexte(lourd))->size(), 240 * 5);
    EXPECT_EQ(ValeursAX::texte(ValeurAX::deTexte({})), Texte(""));
    EXPECT_FALSE(ValeursAX::texte(ValeurAX::deNombre(3)));
    EXPECT_FALSE(ValeursAX::texte(ValeurAX::dErreur(-25200)));
}

TEST(ValeursAX, leRoleNEstJamaisAbsentEtUneValeurNumeriqueNeDonneRien) {
    for (const ValeurAX& v : {ValeurAX{}, ValeurAX::dErreur(-25200), ValeurAX::deNombre(1)})
        EXPECT_EQ(lire(v, "AXRole")->noeud, NoeudAX{});
    EXPECT_FALSE(lire(ValeurAX::deNombre(0.5), "AXValue")->noeud.valeur);
    EXPECT_EQ(lire(ValeurAX::deTexte("x"), "AXValue")->noeud.valeur, Texte("x"));
    EXPECT_FALSE(ValeursAX::noeud(ValeursAX::attributsDeNoeud(), QList<ValeurAX>(8)));
}

TEST(ValeursAX, classes) {
    QList<ValeurAX> cinquante;
    for (int i = 0; i < 50; ++i)
        cinquante << ValeurAX::deTexte(QString::number(i));
    const auto l = lire(ValeurAX::deListe(cinquante), "AXDOMClassList")->noeud.classes;
    ASSERT_TRUE(l);
    EXPECT_EQ(l->size(), 40);
    EXPECT_EQ(l->back(), Texte("39"));
    EXPECT_FALSE(lire(ValeurAX::deListe({ValeurAX{}, ValeurAX::deNombre(2)}), "AXDOMClassList")->noeud.classes);
    EXPECT_EQ(lire(ValeurAX::deListe({ValeurAX::deTexte("")}), "AXDOMClassList")->noeud.classes, QList<Texte>{""});
    EXPECT_FALSE(lire(ValeurAX::deTexte("a b"), "AXDOMClassList")->noeud.classes);
}

TEST(ValeursAX, hoteEtEnfants) {
    EXPECT_EQ(lire(ValeurAX::deTexte("https://Meet.Google.COM/abc-def"), "AXURL")->hote,
              QStringLiteral("meet.google.com"));
    EXPECT_EQ(lire(ValeurAX::dAdresse("https://teams.live.com:443/x"), "AXURL")->hote,
              QStringLiteral("teams.live.com"));
    EXPECT_FALSE(lire(ValeurAX::deTexte("file:///tmp/x"), "AXURL")->hote);
    EXPECT_FALSE(lire(ValeurAX::deNombre(1), "AXURL")->hote);
    EXPECT_TRUE(lire(ValeurAX{}, "AXChildren")->enfants.isEmpty());
    EXPECT_TRUE(lire(ValeurAX::dErreur(-25202), "AXChildren")->enfants.isEmpty());
    EXPECT_EQ(lire(ValeurAX::deListe({ValeurAX::deNombre(1)}), "AXChildren")->enfants.size(), 1);
    EXPECT_EQ(ValeursAX::erreurEnBande(ValeurAX::dErreur(-25204)), -25204);
    EXPECT_FALSE(ValeursAX::erreurEnBande(ValeurAX::deTexte("x")));
}

TEST(ValeursAX, jumeaux) {
    const auto bouton = [](const char* role, std::optional<Texte> id, std::optional<Texte> desc) {
        NoeudAX n;
        n.role = role;
        n.identifiant = id;
        n.description = desc;
        return n;
    };
    EXPECT_TRUE(ValeursAX::jumeau(bouton("AXButton", "micro", {}), bouton("AXButton", "micro", {})));
    EXPECT_FALSE(ValeursAX::jumeau(bouton("AXButton", "", {}), bouton("AXButton", "", {})));
    EXPECT_FALSE(ValeursAX::jumeau(bouton("AXLink", "micro", {}), bouton("AXButton", "micro", {})));
    EXPECT_FALSE(ValeursAX::jumeau(bouton("AXButton", "micro", "a"), bouton("AXButton", "micro", "b")));
}
