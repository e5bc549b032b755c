// Le vrai bus d'accessibilité : une fenêtre d'appel sous Xvfb, lue par AT-SPI.

#include "LecteurCommun/MoteurDeLecture.h"
#include "Parlometre/ArbreAX.h"
#include "Plateforme/Accessibilite/AccessibiliteAtSpi.h"
#include "tests/Parlometre/FenetreDeTest.h"

#include <gtest/gtest.h>

using namespace Lecteur;

namespace {

const char* const REGLES = R"J({"cle":"visio-test","verifie":["visio-test"],"retardMs":0,
  "fenetres":{"role":["AXWindow"]},
  "tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"egale":["tuile"]}}],
  "nom":[{"descendant":{"role":["AXStaticText"]},"champ":"titre","separateur":","}],
  "parle":{"descendant":{"role":["AXStaticText"],"texte":{"dans":["titre"],"finit":[", parle"]}}},
  "titre":{"extraction":[{"champ":"titre","apres":["Réunion :"]}]}})J";

ObservationVisio observer(Plateforme::Accessibilite& ax, const Plateforme::ElementAX& application,
                          const ReglesApplication& regles) {
    ArbreAX lecteur(ax);
    ArbreAX::Parcours p;
    p.retenue = [&](const QString&, const NoeudAX& n) { return MoteurDeLecture::tient(*regles.fenetres, n); };
    const ApplicationLisible fixe{"visio-test", {"fr.quorel.test.Visio"},     MoteurLisible::natif,
                                  false,        QStringLiteral("visio-test"), {}};
    const auto lu = lecteur.lire({{0, 0, "fr.quorel.test.Visio"}, application}, fixe, p);
    if (const auto* r = std::get_if<RaisonAveugle>(&lu))
        return aveugle(*r);
    if (qEnvironmentVariableIsSet("QUOREL_ARBRE"))
        qInfo().noquote() << Json::encoder(std::get<ArbreApplication>(lu));
    return MoteurDeLecture::lire(std::get<ArbreApplication>(lu), regles);
}

}  // namespace

TEST(AtSpi, uneVraieFenetreDAppelSeLitEtSesChangementsSeVoient) {
    FenetreDeTest fenetre({QStringLiteral("Alice Martin, parle"), QStringLiteral("Bruno Petit, micro coupé")});
    if (!fenetre.demarree())
        GTEST_SKIP() << fenetre.pourquoi();
    Plateforme::AccessibiliteAtSpi ax;
    ASSERT_TRUE(ax.fiable());
    const auto application = fenetre.attendreLApplication(ax);
    ASSERT_TRUE(application);
    const auto regles = Json::decoder<ReglesApplication>(QByteArray(REGLES));

    auto o = observer(ax, *application, regles);
    EXPECT_EQ(o.titre, Texte("Point hebdo"));
    ASSERT_EQ(o.presents.size(), 2) << Json::encoder(o).toStdString();
    EXPECT_EQ(o.presents[0], (PresentVisio{"Alice Martin", true, false, false}));
    EXPECT_EQ(o.presents[1], (PresentVisio{"Bruno Petit", false, false, false}));

    fenetre.commander(QStringLiteral("tuile 1 Bruno Petit, parle"));
    o = observer(ax, *application, regles);
    ASSERT_EQ(o.presents.size(), 2);
    EXPECT_TRUE(o.presents[1].parle);
}

TEST(AtSpi, lesRolesViennentDeLaTableEtLesErreursDeLeurCode) {
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::role(23), QStringLiteral("AXWindow"));
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::role(43), QStringLiteral("AXButton"));
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::role(95), QStringLiteral("AXWebArea"));
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::role(9999), QStringLiteral("AXUnknown"));
    namespace Codes = Plateforme::CodesAX;
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::code("org.freedesktop.DBus.Error.NoReply"), Codes::impossible);
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::code("org.freedesktop.DBus.Error.UnknownObject"), Codes::elementInvalide);
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::code("org.freedesktop.DBus.Error.AccessDenied"), Codes::desactive);
    EXPECT_EQ(Plateforme::AccessibiliteAtSpi::code("org.exemple.Autre"), Codes::echec);
}
