// Ce qui reçoit des objets qu'il n'a pas faits : les fabriques d'accessibilité
// du programme et les poses des cadres, qui parcourent les enfants d'une vue.
// Le moteur web en donne sans RTTI, sur lesquels un dynamic_cast plante : ils
// passent ici sans dommage, et gardent l'interface ordinaire de Qt.

#include "UI/BarreBasseNote/ActionsAccessibles.h"
#include "UI/BarreBasseNote/ListeDesToursServis.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/CurseurDeNiveau.h"
#include "tests/commun/SansRtti.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Installeur {
    const char* nom;
    std::function<void(QWidget*)> installer;
};

}  // namespace

TEST(ObjetsEtrangers, lesFabriquesLaissentAuxObjetsSansRttiLInterfaceDeQt) {
    const std::vector<Installeur> cas = {
        {"curseur de niveau", [](QWidget* hote) { new CurseurDeNiveau(false, hote); }},
        {"actions nommées",
         [](QWidget* hote) { BarreBasseNote::nommerUneAction(new QWidget(hote), u"Agir"_qs, [] {}); }},
        {"tours servis", [](QWidget* hote) { new BarreBasseNote::ListeDesToursServis(hote); }},
    };
    for (const Installeur& c : cas) {
        SCOPED_TRACE(c.nom);
        QWidget hote;
        c.installer(&hote);
        QWidget* etranger = Tests::widgetSansRtti(&hote);
        Tests::objetSansRtti(etranger);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(etranger);
        ASSERT_TRUE(i);
        EXPECT_EQ(i->object(), etranger);
        EXPECT_EQ(i->role(), QAccessible::Client);
        QAccessible::queryAccessibleInterface(Tests::objetSansRtti(&hote));
    }
}

TEST(ObjetsEtrangers, lesPosesDesCadresPassentLesEnfantsSansRtti) {
    QWidget hote;
    Tests::widgetSansRtti(&hote);
    Tests::objetSansRtti(&hote);
    Chrome::poser(&hote, &Chrome::Poses::estPousse, true);
    auto* vue = new QWidget(&hote);
    Tests::objetSansRtti(vue);
    EXPECT_TRUE(Chrome::valeurs(vue).estPousse);
}

// Une interface faite par une autre fabrique, sans RTTI, pour un widget qui
// reçoit ensuite des actions nommées ; puis demandée comme enfant de la liste
// des tours servis.
namespace {
QWidget* cibleEtrangere = nullptr;
QAccessibleInterface* fabriqueEtrangere(const QString&, QObject* objet) {
    return objet && objet == cibleEtrangere ? Tests::interfaceSansRtti(objet) : nullptr;
}
}  // namespace

TEST(ObjetsEtrangers, uneInterfaceSansRttiNeSePrendPasPourLaNotre) {
    QAccessible::installFactory(fabriqueEtrangere);
    QWidget hote;
    cibleEtrangere = new QWidget(&hote);
    QAccessibleInterface* etrangere = QAccessible::queryAccessibleInterface(cibleEtrangere);
    ASSERT_TRUE(etrangere);
    EXPECT_EQ(etrangere->text(QAccessible::Name), u"étranger");
    auto* liste = new BarreBasseNote::ListeDesToursServis(&hote);
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(liste);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->indexOfChild(etrangere), -1);
    // L'interface faite ailleurs cède la place à celle qui porte les actions.
    QWidget* cible = cibleEtrangere;
    QAccessible::removeFactory(fabriqueEtrangere);
    cibleEtrangere = nullptr;
    BarreBasseNote::nommerUneAction(cible, u"Agir"_qs, [] {});
    QAccessibleInterface* nommee = QAccessible::queryAccessibleInterface(cible);
    ASSERT_TRUE(nommee);
    ASSERT_TRUE(nommee->actionInterface());
    EXPECT_TRUE(nommee->actionInterface()->actionNames().contains(u"Agir"_qs));
}
