// Le groupe « Informations » à l'écran, hors écran : les rangées dans l'ordre
// (liens valables, contact, version toujours en dernier), la version seule sans
// informations, « Nous écrire » par le double de la messagerie et, sans
// messagerie, l'adresse copiée ; rendus.

#include "Core/Apparence/Toasts.h"
#include "Core/Reglages/GroupeInformationsModele.h"
#include "Plateforme/InfosApplication.h"
#include "Plateforme/Messagerie/Messagerie.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/InformationsView/InformationsView.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Checks the information group by itself, with in-memory doubles for messaging, clipboard and
// application details instead of a server. SetUp installs the doubles in the platform's global
// slots, ouvrir builds the group from optional legal information, and the tests click its buttons
// and read what the doubles and the shared toast hold. Because those slots and the toast outlive a
// test, both ends of the fixture put them back to a known state.
class GroupeInformationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Marque::enregistrerPolices();
        Plateforme::Messagerie::installer(&messagerie);
        Plateforme::PressePapiers::installer(&pressePapiers);
        Plateforme::InfosApplication::installer(&infos);
        Toasts::partage().fermer();
    }
    void TearDown() override {
        // The widgets go first, while the doubles are still installed. The slots are then emptied
        // because they hold the addresses of fixture members that are about to be destroyed.
        fenetre.reset();
        Plateforme::Messagerie::installer(nullptr);
        Plateforme::PressePapiers::installer(nullptr);
        Plateforme::InfosApplication::installer(nullptr);
        Toasts::partage().fermer();
    }
    // The layout makes the group a child of the sheet, so the returned pointer dies when the next
    // call replaces fenetre. Passing nullopt stands for a service that gave no information.
    GroupeInformations* ouvrir(std::optional<InformationsLegales> informations, Aspect aspect = Aspect::clair) {
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(20, 10, 20, 20);
        auto* g = new GroupeInformations(std::move(informations));
        l->addWidget(g);
        // The stretch takes the spare height, so the group isn't pulled to fill the 360 pixels of
        // the sheet.
        l->addStretch();
        fenetre->resize(560, 360);
        fenetre->show();
        QApplication::processEvents();
        return g;
    }
    static InformationsLegales servies() {
        InformationsLegales i;
        // Of these four links two must survive: "vide" has a label that is blank once trimmed and
        // "ftp" has a scheme that isn't accepted, which leaves cgu and vie in their served order.
        i.liens = {{u"cgu"_qs, u" Conditions d'utilisation "_qs, u"https://quorel.fr/cgu"_qs},
                   {u"vide"_qs, u" \n "_qs, u"https://quorel.fr/x"_qs},
                   {u"ftp"_qs, u"Archives"_qs, u"ftp://quorel.fr/a"_qs},
                   {u"vie"_qs, u"Confidentialité"_qs, u"https://quorel.fr/confidentialite"_qs}};
        i.contact = ContactLegal{u" contact@quorel.fr "_qs};
        return i;
    }

    Plateforme::MessagerieDouble messagerie;
    Plateforme::PressePapiersEnMemoire pressePapiers;
    Plateforme::InfosApplicationFixes infos{u"1.4"_qs, u"87"_qs};
    std::unique_ptr<Rendus::Feuille> fenetre;
};

}  // namespace

TEST_F(GroupeInformationsTest, lesRangeesDansLOrdre) {
    auto* g = ouvrir(servies());
    QStringList noms;
    for (const QWidget* r : g->rangees())
        noms << r->objectName();
    EXPECT_EQ(noms, (QStringList{u"lien:cgu"_qs, u"lien:vie"_qs, u"contact"_qs, u"version"_qs}));
    EXPECT_EQ(g->rangees()[0]->accessibleName(), u"Conditions d'utilisation"_qs);
    EXPECT_EQ(g->rangees()[2]->findChild<QAbstractButton*>(u"ecrire"_qs)->accessibleName(),
              u"Nous écrire à contact@quorel.fr"_qs);
    EXPECT_EQ(g->rangees()[3]->findChild<Texte*>(u"numero"_qs)->text(), u"1.4 (87)"_qs);
    // La rangée du contact tient ses deux lignes.
    auto* ecrire = g->rangees()[2]->findChild<QAbstractButton*>(u"ecrire"_qs);
    // A button lower than its layout's minimum would cut off one of the lines.
    EXPECT_GE(ecrire->height(), ecrire->layout()->minimumSize().height());
    Rendus::ecrire(fenetre.get(), u"reglages-informations-clair"_qs);
    ouvrir(servies(), Aspect::sombre);
    Rendus::ecrire(fenetre.get(), u"reglages-informations-sombre"_qs);

    // Sans informations : la version seule.
    g = ouvrir(std::nullopt);
    // An ASSERT, since the next line indexes the first row.
    ASSERT_EQ(g->rangees().size(), 1);
    EXPECT_EQ(g->rangees()[0]->objectName(), u"version"_qs);
}

TEST_F(GroupeInformationsTest, nousEcrireEtCopier) {
    auto* g = ouvrir(servies());
    auto* ecrire = g->findChild<QAbstractButton*>(u"ecrire"_qs);
    ecrire->click();
    EXPECT_EQ(messagerie.ecrites(), QStringList{u"mailto:contact@quorel.fr"_qs});
    EXPECT_FALSE(Toasts::partage().courant());
    // Sans messagerie : l'adresse copiée, l'avertissement.
    messagerie.disponible = false;
    // The same button is clicked again without reopening the group, so availability has to be
    // looked at on the click and not when the row is built.
    ecrire->click();
    EXPECT_EQ(pressePapiers.texte(), std::optional(u"contact@quorel.fr"_qs));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, GroupeInformationsModele::sansMessagerie);
    // The clipboard already holds the address from the step before; overwriting it makes the next
    // check depend on the copy button.
    pressePapiers.ecrireTexte(u"autre"_qs);
    g->findChild<QAbstractButton*>(u"copier"_qs)->click();
    EXPECT_EQ(pressePapiers.texte(), std::optional(u"contact@quorel.fr"_qs));
    EXPECT_EQ(Toasts::partage().courant()->texte, GroupeInformationsModele::adresseCopiee);
}
