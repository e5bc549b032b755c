// La feuille de la consigne de synthèse, hors écran, contre la doublure : la
// section sans son titre, « Enregistrer » qui suit la frappe, les blocs
// dépliables et leur valeur accessible ; rendue en clair et en sombre.

#include "Core/API/API.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Synthese/ConsigneDeSyntheseSection.h"
#include "UI/Synthese/FeuilleConsigneDeSynthese.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

class ConsigneDeSyntheseViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
    }
    void TearDown() override {
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
};

TEST_F(ConsigneDeSyntheseViewTest, laSectionDansSaFeuille) {
    std::unique_ptr<FeuilleQuorel> f(FeuilleConsigneDeSynthese::creer(&session->api()));
    Theme::imposerAspect(f.get(), Aspect::clair);
    f->resize(600, 900);
    f->setAttribute(Qt::WA_DontShowOnScreen);
    f->show();
    ConsigneDeSyntheseSection* section = FeuilleConsigneDeSynthese::sectionDe(f.get());
    ASSERT_TRUE(section);
    ASSERT_TRUE(Tests::attendreQue([&] { return section->modele()->etat().valeur() != nullptr; }));
    QApplication::processEvents();
    auto* enregistrer = section->findChild<BoutonPrincipal*>(u"enregistrer"_qs);
    ASSERT_TRUE(enregistrer);
    EXPECT_FALSE(enregistrer->isEnabled() && section->modele()->modifie());
    EXPECT_FALSE(section->findChild<QWidget*>(u"retour"_qs));
    section->findChild<ChampTexte*>(u"editeur"_qs)->definirTexte(u"Trois points."_qs);
    EXPECT_TRUE(section->modele()->modifie());
    auto* regles = section->findChild<Depliable*>(u"regles"_qs);
    ASSERT_TRUE(regles);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(regles->rangee());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Value), u"Replié"_qs);
    regles->rangee()->click();
    EXPECT_EQ(a->text(QAccessible::Value), u"Déplié"_qs);
    EXPECT_TRUE(regles->texte()->isVisibleTo(f.get()));
    // Déplié en 0,15 s : le rendu attend la fin.
    horloge.avancer(200);
    EXPECT_EQ(regles->texte()->parentWidget()->maximumHeight(), QWIDGETSIZE_MAX);
    QApplication::processEvents();
    Rendus::ecrire(f.get(), u"compte-consigne-synthese-clair"_qs);
    Theme::imposerAspect(f.get(), Aspect::sombre);
    QApplication::processEvents();
    Rendus::ecrire(f.get(), u"compte-consigne-synthese-sombre"_qs);
}

// La fabrique des rangées dépliables ne prend que les siennes : un autre bouton,
// même marqué d'une propriété du même nom, garde son interface ordinaire.
TEST(Depliable, laFabriqueNeReconnaitQueSesRangees) {
    Depliable d(u"Règle"_qs, u"Texte"_qs);
    QPushButton autre(u"Autre"_qs);
    autre.setProperty("depliable", true);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&autre);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->valueInterface(), nullptr);
    EXPECT_TRUE(a->text(QAccessible::Value).isEmpty());
    QAccessibleInterface* r = QAccessible::queryAccessibleInterface(d.rangee());
    ASSERT_TRUE(r);
    ASSERT_NE(r->valueInterface(), nullptr);
    EXPECT_EQ(r->text(QAccessible::Value), u"Replié"_qs);
}

// Le texte d'un dépliable s'ouvre et se referme en 0,15 s : la hauteur qu'il
// peut prendre croît puis décroît d'un bout à l'autre ; refermé, il ne se montre plus.
TEST(Depliable, sOuvreEtSeReplieEnQuinzeCentiemes) {
    Plateforme::HorlogeVirtuelle horloge;
    Plateforme::Horloge::installer(&horloge);
    {
        Rendus::Feuille f(Aspect::clair);
        auto* l = new QVBoxLayout(&f);
        auto* d = new Depliable(u"Règles"_qs, u"Une ligne.\nUne autre ligne.\nEt une troisième."_qs, &f);
        l->addWidget(d);
        l->addStretch(1);
        f.resize(500, 600);
        f.show();
        QApplication::processEvents();
        QWidget* porte = d->texte()->parentWidget();
        d->rangee()->click();
        EXPECT_TRUE(porte->isVisibleTo(&f));
        EXPECT_EQ(porte->maximumHeight(), 0) << "au départ";
        horloge.avancer(80);
        const int mi = porte->maximumHeight();
        EXPECT_GT(mi, 0);
        EXPECT_LT(mi, porte->heightForWidth(porte->width()));
        horloge.avancer(96);
        EXPECT_EQ(porte->maximumHeight(), QWIDGETSIZE_MAX) << "déplié, sans borne";
        d->rangee()->click();
        EXPECT_TRUE(porte->isVisibleTo(&f)) << "il se replie d'abord";
        horloge.avancer(80);
        EXPECT_GT(porte->maximumHeight(), 0);
        EXPECT_LT(porte->maximumHeight(), porte->heightForWidth(porte->width()));
        horloge.avancer(96);
        EXPECT_FALSE(porte->isVisibleTo(&f));
        // Le bureau réduit les animations : déplié d'un coup.
        Theme::definirMouvementReduit(true);
        d->rangee()->click();
        EXPECT_TRUE(porte->isVisibleTo(&f));
        EXPECT_EQ(porte->maximumHeight(), QWIDGETSIZE_MAX);
        Theme::definirMouvementReduit(false);
    }
    Plateforme::Horloge::installer(nullptr);
    QApplication::processEvents();
}
