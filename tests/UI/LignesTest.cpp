/*
 * Exercises the row, pill and badge widgets on a sheet built per aspect, checking colours,
 * accessible names, sizes and the effect of clicks. Animations are read by advancing the fixture's
 * clock by hand, so opacities and positions are compared at exact moments instead of after real
 * waits. Visibility matters to the beat, which runs only once the sheet is shown. Theme and
 * typography settings are changed through static calls shared by the tests, so each test that
 * alters one puts it back at its end. One test renders a sample sheet for each aspect instead of
 * asserting values.
 */
#include "Rendus.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtWidgets/QVBoxLayout>

namespace {
using LignesFixture = Rendus::AvecHorloge;
}

TEST_F(LignesFixture, basculeDemandeSansChangerSeule) {
    Rendus::Feuille f(Aspect::clair);
    QList<bool> demandes;
    // Declared after the sheet and the list: destroyed first, the row leaves its parent before the
    // sheet deletes its children, and the callback's reference to the list stays valid.
    LigneBascule ligne(
        Picto::micro, "Micro", QString("Utilisé pendant les réunions"), true, [&](bool v) { demandes << v; }, &f);
    EXPECT_EQ(ligne.accessibleDescription(), "activé");
    EXPECT_TRUE(ligne.isChecked());
    ligne.click();
    // The callback receives the opposite of the current state, here false because the row is on.
    EXPECT_EQ(demandes, QList<bool>{false});
    // Rien ne bouge tant que l'appelant ne rend pas la nouvelle valeur.
    EXPECT_DOUBLE_EQ(ligne.interrupteur()->position(), 1);
    ligne.definirActif(false);
    horloge.avancer(100);
    // After 100 ms the switch is between its two ends; by 300 ms in all it must have arrived,
    // which proves that the change is animated and not immediate.
    EXPECT_GT(ligne.interrupteur()->position(), 0);
    EXPECT_LT(ligne.interrupteur()->position(), 1);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(ligne.interrupteur()->position(), 0);
    EXPECT_EQ(ligne.accessibleDescription(), "désactivé");
    ligne.click();
    // The second request is true because the click starts from the value set by definirActif, not
    // from the earlier request.
    EXPECT_EQ(demandes, (QList<bool>{false, true}));
    EXPECT_GE(ligne.minimumHeight(), 44);
}

TEST_F(LignesFixture, navigationEtChoix) {
    Rendus::Feuille f(Aspect::clair);
    LigneNavigation mene(
        Picto::cle, "Mot de passe", QString("Modifié il y a 3 mois"), false, true, [] {}, &f);
    LigneNavigation detruit(
        Picto::corbeille, "Supprimer le compte", std::nullopt, true, true, [] {}, &f);
    // Both rows can be clicked; the one built with true as its fourth argument shows no chevron.
    EXPECT_TRUE(mene.chevron());
    EXPECT_FALSE(detruit.chevron());
    int fois = 0;
    LigneChoix choisi(
        "Français", QString("fr"), true, true, [&] { ++fois; }, &f);
    LigneChoix teinteNon(
        "Anglais", std::nullopt, true, false, [] {}, &f);
    LigneChoix autre(
        "Allemand", std::nullopt, false, true, [] {}, &f);
    // The tint needs both flags: (true, true) gives the pink background, while (true, false) and
    // (false, true) stay fully transparent.
    EXPECT_EQ(choisi.fond(), QColor(0xF7, 0xE5, 0xFA));
    EXPECT_EQ(teinteNon.fond().alpha(), 0);
    EXPECT_EQ(autre.fond().alpha(), 0);
    choisi.click();
    EXPECT_EQ(fois, 1);
    // A click only runs the callback. An ordinary checkable button would have toggled here, so the
    // chosen row would have become unchecked and the other one checked.
    EXPECT_TRUE(choisi.isChecked());
    autre.click();
    EXPECT_FALSE(autre.isChecked());
    EXPECT_GE(choisi.minimumHeight(), 50);
}

TEST_F(LignesFixture, ligneInfoPasseEnColonne) {
    Rendus::Feuille f(Aspect::clair);
    auto* info = new LigneInfo(Picto::info, "Version de l'application", "1.4.2 (construction 318)", &f);
    info->resize(600, 44);
    f.resize(600, 100);
    f.show();
    // The layout must be processed before it is read; the same holds after the resize to 200.
    QApplication::processEvents();
    EXPECT_FALSE(info->ligne()->enColonne());
    info->resize(200, 80);
    QApplication::processEvents();
    EXPECT_TRUE(info->ligne()->enColonne());
}

TEST_F(LignesFixture, pilulesEtPastilles) {
    Rendus::Feuille f(Aspect::clair);
    PiluleProjet sans("Lancement", std::nullopt, &f);
    EXPECT_EQ(sans.encre(), QColor(0x6B, 0x2E, 0x94));
    EXPECT_EQ(sans.fond(), QColor(0xF7, 0xE5, 0xFA));
    // A given colour is used for the background at about 18 % opacity, with dark ink over it;
    // without one, both colours come from the defaults checked above.
    PiluleProjet avec("Budget", QColor(0x3E, 0x7C, 0x82), &f);
    EXPECT_EQ(avec.encre(), QColor(0x23, 0x1F, 0x1F));
    EXPECT_NEAR(avec.fond().alphaF(), 0.18, 0.01);

    using E = Format::EtatConversation;
    PastilleConversation echec(E::echec, QString("Quota dépassé"), &f);
    // A supplied detail replaces the default sentence for a failure. At rest the name is empty,
    // yet the badge keeps its 16 by 16 size.
    EXPECT_EQ(echec.accessibleName(), "Quota dépassé");
    PastilleConversation echecSans(E::echec, std::nullopt, &f);
    EXPECT_EQ(echecSans.accessibleName(), "La réponse a échoué");
    PastilleConversation repos(E::repos, std::nullopt, &f);
    EXPECT_TRUE(repos.accessibleName().isEmpty());
    EXPECT_EQ(repos.size(), QSize(16, 16));

    auto* enCours = new PastilleConversation(E::enCours, std::nullopt, &f);
    f.show();
    EXPECT_TRUE(enCours->bat());
    // The fall lasts 900 ms, so 910 lands just past the lowest point, 1 − 0.65 = 0.35. Another 910
    // makes 1820, only 20 ms into the next 1800 ms cycle, hence almost full opacity.
    horloge.avancer(910);
    EXPECT_NEAR(enCours->opacite(), 0.35, 0.01);
    horloge.avancer(910);
    EXPECT_NEAR(enCours->opacite(), 1, 0.01);
    // Reduced motion takes effect on a badge already beating, without a clock step.
    Theme::definirMouvementReduit(true);
    EXPECT_DOUBLE_EQ(enCours->opacite(), 1);
    Theme::definirMouvementReduit(false);
    enCours->definirEtat(E::nonLu);
    EXPECT_FALSE(enCours->bat());
    EXPECT_DOUBLE_EQ(enCours->opacite(), 1);
    EXPECT_EQ(enCours->accessibleName(), "Réponse non lue");
}

TEST_F(LignesFixture, battementDUneMarqueQuelconque) {
    // Le battement part à l'apparition d'une marque active, jamais avant ; il
    // s'arrête à pleine opacité quand elle cesse de l'être.
    Rendus::Feuille f(Aspect::clair);
    auto* marque = new QWidget(&f);
    auto* battement = new BattementSiEnCours(marque, true);
    EXPECT_FALSE(battement->bat());
    horloge.avancer(910);
    EXPECT_DOUBLE_EQ(battement->opacite(), 1);
    f.show();
    EXPECT_TRUE(battement->bat());
    // Accélère puis ralentit : au quart, 1 − 0,65 × 2 × 0,25² ; à mi-course, 0,675.
    horloge.avancer(225);
    // A quarter of the 900 ms fall gives about 0.919. A linear fall would give 0.8375, outside the
    // tolerance; the halfway value is the same for both curves, so only this check tells them
    // apart.
    EXPECT_NEAR(battement->opacite(), 1 - 0.65 * 0.125, 0.02);
    horloge.avancer(225);
    EXPECT_NEAR(battement->opacite(), 0.675, 0.02);
    // Caché, il s'arrête à pleine opacité ; montré de nouveau, il repart.
    marque->hide();
    EXPECT_FALSE(battement->bat());
    EXPECT_DOUBLE_EQ(battement->opacite(), 1);
    horloge.avancer(450);
    EXPECT_DOUBLE_EQ(battement->opacite(), 1);
    marque->show();
    EXPECT_TRUE(battement->bat());
    // The beat restarts from its beginning: 450 ms after being shown it is halfway down again. Had
    // it resumed from where it was hidden, it would be at 0.35.
    horloge.avancer(450);
    EXPECT_NEAR(battement->opacite(), 0.675, 0.02);
    battement->definirActif(false);
    EXPECT_FALSE(battement->bat());
    EXPECT_DOUBLE_EQ(battement->opacite(), 1);
    horloge.avancer(2000);
    EXPECT_DOUBLE_EQ(battement->opacite(), 1);
    // Sans animations, une marque active reste pleine.
    Theme::definirMouvementReduit(true);
    // Activated while motion is already reduced, the reverse order of the badge test.
    battement->definirActif(true);
    horloge.avancer(910);
    EXPECT_DOUBLE_EQ(battement->opacite(), 1);
    Theme::definirMouvementReduit(false);
}

TEST_F(LignesFixture, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(12);
        auto* carte = new Carte();
        carte->contenu()->addWidget(new LigneInfo(Picto::info, "Version", "1.4.2"));
        carte->contenu()->addWidget(new Separateur);
        // Null callbacks suffice because no row is clicked here.
        carte->contenu()->addWidget(new LigneBascule(Picto::micro, "Proposer d'enregistrer",
                                                     QString("Quand une réunion commence"), true, nullptr));
        carte->contenu()->addWidget(new Separateur);
        carte->contenu()->addWidget(
            new LigneNavigation(Picto::palette, "Apparence", QString("Automatique"), false, true, nullptr));
        carte->contenu()->addWidget(new Separateur);
        carte->contenu()->addWidget(
            new LigneNavigation(Picto::deconnexion, "Se déconnecter", std::nullopt, true, true, nullptr));
        col->addWidget(carte);
        auto* choix = new Carte();
        choix->contenu()->addWidget(new LigneChoix("Rapide", QString("0,8 s"), true, true, nullptr));
        choix->contenu()->addWidget(new LigneChoix("Réfléchi", QString("12 s"), false, true, nullptr));
        col->addWidget(choix);
        auto* marques = new QHBoxLayout;
        marques->setSpacing(10);
        marques->addWidget(new PiluleProjet("Lancement", std::nullopt));
        marques->addWidget(new PiluleProjet("Budget 2025", QColor(0x3E, 0x7C, 0x82)));
        for (const auto e : {Format::EtatConversation::enCours, Format::EtatConversation::echec,
                             Format::EtatConversation::nonLu, Format::EtatConversation::repos})
            marques->addWidget(new PastilleConversation(e, std::nullopt));
        // The stretch takes the spare width, keeping pills and badges at their own size on the
        // left.
        marques->addStretch();
        col->addLayout(marques);
        f.resize(440, 460);
        Rendus::ecrire(&f, "planche-rangees-" + Rendus::nomAspect(aspect));
    }
}

// La valeur d'une rangée de navigation : une ligne aux tailles ordinaires, deux
// au plus aux tailles d'accessibilité, coupée au-delà.
TEST_F(LignesFixture, valeurDeNavigationSurUneOuDeuxLignes) {
    const QString longue = QStringLiteral("Modifié il y a trois mois depuis un autre appareil de la maison");
    for (const auto& [echelle, lignes] : {std::pair{100.0, 1}, std::pair{200.0, 2}}) {
        SCOPED_TRACE(echelle);
        // Set before the row is built, so that its texts are created at this scale.
        Typographie::definirEchelle(echelle);
        Rendus::Feuille f(Aspect::clair);
        LigneNavigation rangee(
            Picto::cle, "Mot de passe", longue, false, true, [] {}, &f);
        Texte* valeur = nullptr;
        // The row holds several texts, so the value is found by its full content, which stays
        // whole even when its display is cut.
        for (Texte* t : rangee.findChildren<Texte*>())
            if (t->text() == longue)
                valeur = t;
        ASSERT_NE(valeur, nullptr);
        // Measured at an explicit width of 120, so the sheet need not be shown. The text is cut in
        // both cases: after one line at 100, after two at 200.
        EXPECT_EQ(valeur->lignesPosees(120), lignes);
        EXPECT_TRUE(valeur->coupeA(120));
    }
    Typographie::definirEchelle(std::nullopt);
}
