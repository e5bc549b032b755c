/*
 * Checks search capsules, text fields, labelled groups and segmented choices by reading back their
 * geometry, colours, focus and signals. Widgets are placed on a Rendus::Feuille, and the sheet is
 * shown before visibility or focus is examined. The delayed focus runs on the fixture's clock,
 * moved by hand, whereas the comparison with the real screen polls until the pixels agree. Two
 * tests compare images of the capsules, and a plain board is written for each aspect.
 */
#include "Rendus.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "tests/commun/Attendre.h"

#include <QtGui/QScreen>
#include <QtTest/QTest>

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {
using ChampsFixture = Rendus::AvecHorloge;
}

TEST_F(ChampsFixture, rechercheEtBoutonEffacer) {
    Rendus::Feuille f(Aspect::clair);
    auto* champ = new ChampRecherche("Rechercher", false, false, false, &f);
    f.resize(300, 60);
    f.show();
    EXPECT_EQ(champ->height(), 44);
    EXPECT_EQ(champ->loupe()->size(), QSize(18, 18));
    EXPECT_EQ(champ->saisie()->font().pixelSize(), 15);
    // isVisible is true only when the parents are shown too, so f.show() must come before these
    // checks: on a hidden sheet the button would read as hidden even with text in the field.
    EXPECT_FALSE(champ->effacer()->isVisible());
    champ->saisie()->setText("a");
    EXPECT_TRUE(champ->effacer()->isVisible());
    EXPECT_EQ(champ->effacer()->accessibleName(), "Effacer");
    champ->effacer()->click();
    EXPECT_EQ(champ->texte(), "");
    EXPECT_FALSE(champ->effacer()->isVisible());
    // The compact form is checked on the same three measures: height 28 for 44, magnifier 15 for
    // 18, font 13 for 15.
    ChampRecherche compact("Rechercher", true, true, false, &f);
    EXPECT_EQ(compact.height(), 28);
    EXPECT_EQ(compact.loupe()->size(), QSize(15, 15));
    EXPECT_EQ(compact.saisie()->font().pixelSize(), 13);
}

TEST_F(ChampsFixture, filetDeLaCapsuleSelonLaSurfaceEtLeFocus) {
    Rendus::Feuille f(Aspect::clair);
    auto* col = new QVBoxLayout(&f);
    auto* autre = new QLineEdit;
    auto* libre = new ChampRecherche("Rechercher", false, false, false);
    auto* surCarte = new ChampRecherche("Filtrer", true, true, false);
    col->addWidget(autre);
    col->addWidget(libre);
    col->addWidget(surCarte);
    f.resize(300, 160);
    f.show();
    // hasFocus also requires an active window, so the sheet is activated before the focus is moved
    // around.
    QApplication::setActiveWindow(&f);
    autre->setFocus();
    const QColor lien = Theme::avecOpacite(QColor(0x8C, 0x40, 0xBF), 0.7);
    // At rest the surface decides: a free capsule has a fully transparent outline, one on a card
    // has a solid one. With the focus both take the same link colour at 70 % opacity.
    EXPECT_EQ(libre->filet().alpha(), 0);
    EXPECT_EQ(surCarte->filet(), QColor(0xEA, 0xE9, 0xE6));
    for (ChampRecherche* c : {libre, surCarte}) {
        c->saisie()->setFocus();
        EXPECT_EQ(c->filet(), lien);
    }
    // Moving the focus away must bring the resting outline back, which shows that the focus colour
    // is not kept.
    autre->setFocus();
    EXPECT_EQ(surCarte->filet(), QColor(0xEA, 0xE9, 0xE6));
}

TEST_F(ChampsFixture, focusAOuvertureUneSeuleFoisEtSurDemande) {
    Rendus::Feuille f(Aspect::clair);
    auto* autre = new QLineEdit(&f);
    auto* champ = new ChampRecherche("Rechercher", false, false, true, &f);
    champ->move(0, 40);
    f.resize(300, 100);
    f.show();
    QApplication::setActiveWindow(&f);
    // Another field takes the focus first, so that its later arrival in the search field can be
    // observed.
    autre->setFocus();
    // 149 and then 1 pin the delay from both sides: the focus must come at 150, not earlier.
    horloge.avancer(149);
    EXPECT_FALSE(champ->saisie()->hasFocus());
    horloge.avancer(1);
    EXPECT_TRUE(champ->saisie()->hasFocus());
    autre->setFocus();
    // Showing the field again must not steal the focus a second time, even after 500, well past
    // the delay of 150.
    champ->hide();
    champ->show();
    horloge.avancer(500);
    EXPECT_FALSE(champ->saisie()->hasFocus());
    // The first value given is only remembered, whatever it is; a later value that differs, here 4
    // after 3, asks for the focus at once.
    champ->definirTirageDeFocus(3);
    EXPECT_FALSE(champ->saisie()->hasFocus());
    champ->definirTirageDeFocus(4);
    EXPECT_TRUE(champ->saisie()->hasFocus());
}

TEST_F(ChampsFixture, champsDeTexte) {
    Rendus::Feuille f(Aspect::clair);
    ChampTexte une("Nom", std::nullopt, &f);
    EXPECT_FALSE(une.multiligne());
    EXPECT_GE(une.minimumHeight(), 40);
    EXPECT_EQ(une.layout()->contentsMargins(), QMargins(12, 0, 12, 0));
    ChampTexte plusieurs("Consignes", std::make_pair(3, 6), &f);
    EXPECT_TRUE(plusieurs.multiligne());
    EXPECT_EQ(plusieurs.layout()->contentsMargins(), QMargins(12, 10, 12, 10));
    // The expected height is the number of lines, held between 3 and 6, times the line spacing,
    // plus 4. With a spacing of 18, empty text gives 58, five lines give 94, and nine lines stop
    // at six, which is 112.
    const int ligne = QFontMetrics(plusieurs.zone()->font()).lineSpacing();
    const int trois = plusieurs.zone()->height();
    EXPECT_EQ(trois, 3 * ligne + 4);
    plusieurs.definirTexte("1\n2\n3\n4\n5");
    EXPECT_EQ(plusieurs.zone()->height(), 5 * ligne + 4);
    plusieurs.definirTexte("1\n2\n3\n4\n5\n6\n7\n8\n9");
    EXPECT_EQ(plusieurs.zone()->height(), 6 * ligne + 4);
}

TEST_F(ChampsFixture, groupesEtiquetesEtNotes) {
    // Étiquette 14 medium en `encre`, 8 points, le champ, 7 points, la note en `encreTertiaire`.
    Rendus::Feuille f(Aspect::sombre);
    auto* col = new QVBoxLayout(&f);
    auto* champ = new ChampTexte("Adresse", std::nullopt);
    auto* groupe = new GroupeChamp(QString("Courriel"), QString("Jamais partagée."), champ);
    col->addWidget(groupe);
    f.resize(320, 200);
    f.show();
    // Pending events run first, so that the layout has placed the children before the gaps are
    // measured.
    QCoreApplication::processEvents();
    // Only direct children are taken, so a Texte nested inside the field would not be counted. The
    // label is expected first and the note second.
    const auto textes = groupe->findChildren<Texte*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(textes.size(), 2);
    EXPECT_EQ(textes[0]->text(), "Courriel");
    EXPECT_EQ(textes[0]->couleur(), QColor(0xFB, 0xF8, 0xEE));
    EXPECT_EQ(textes[0]->font().weight(), QFont::Medium);
    EXPECT_EQ(textes[1]->couleur(), QColor(0x85, 0x71, 0x8D));
    // QRect::bottom() is top + height - 1, hence the extra 1: a label at 20 with height 20 ends at
    // 39, and a field at 48 leaves 48 - 39 - 1 = 8 points.
    EXPECT_EQ(champ->geometry().top() - textes[0]->geometry().bottom() - 1, 8);
    EXPECT_EQ(textes[1]->geometry().top() - champ->geometry().bottom() - 1, 7);
    // Sans étiquette ni note, le groupe n'est que son contenu.
    auto* seul = new ChampTexte("Nom", std::nullopt);
    GroupeChamp nu(std::nullopt, std::nullopt, seul);
    EXPECT_TRUE(nu.findChildren<Texte*>(Qt::FindDirectChildrenOnly).isEmpty());
    // Une note centrée.
    std::unique_ptr<Texte> centree(NoteDePied::creer("Version 1.0", true));
    EXPECT_TRUE(centree->alignment() & Qt::AlignHCenter);
}

TEST_F(ChampsFixture, segments) {
    Rendus::Feuille f(Aspect::clair);
    // The list is declared before the segments, so it outlives the connection whose lambda writes
    // to it by reference.
    QList<QVariant> vus;
    Segments s(
        {{"auto", "Automatique", Picto::rouage}, {"clair", "Clair", Picto::soleil}, {"sombre", "Sombre", Picto::lune}},
        QString("clair"), &f);
    QObject::connect(&s, &Segments::retenuChange, [&](const QVariant& v) { vus << v; });
    const auto b = s.boutons();
    ASSERT_EQ(b.size(), 3);
    EXPECT_FALSE(b[0]->isChecked());
    EXPECT_TRUE(b[1]->isChecked());
    // Clicking the segment already chosen leaves it checked but still emits the signal, which is
    // why "clair" comes first in the list of values seen.
    b[1]->click();
    EXPECT_TRUE(b[1]->isChecked());
    b[2]->click();
    EXPECT_TRUE(b[2]->isChecked());
    EXPECT_FALSE(b[1]->isChecked());
    EXPECT_EQ(vus, (QList<QVariant>{QString("clair"), QString("sombre")}));
    // A retained value that matches no segment, 7 among 1 and 2, leaves them all unchecked, and an
    // empty list of choices is accepted.
    Segments aucun({{1, "Un", std::nullopt}, {2, "Deux", std::nullopt}}, 7, &f);
    for (auto* x : aucun.boutons())
        EXPECT_FALSE(x->isChecked());
    Segments vide({}, QVariant(), &f);
    EXPECT_TRUE(vide.boutons().isEmpty());
}

TEST_F(ChampsFixture, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(16);
        auto* recherche = new ChampRecherche("Rechercher des notes", false, false, false);
        recherche->definirTexte("budget 2025");
        col->addWidget(recherche);
        col->addWidget(new ChampRecherche("Filtrer", true, true, false));
        col->addWidget(ChampEtiquete::creer("Nom du projet", "Par exemple : Lancement"));
        col->addWidget(new GroupeChamp(QString("Consignes"),
                                       QString("L'assistant les suit dans toutes vos discussions."),
                                       new ChampTexte("Écrivez vos consignes…", std::make_pair(3, 6))));
        col->addWidget(new Segments({{"auto", "Automatique", Picto::rouage},
                                     {"clair", "Clair", Picto::soleil},
                                     {"sombre", "Sombre", Picto::lune}},
                                    QString("clair")));
        f.resize(440, 420);
        Rendus::ecrire(&f, "planche-champs-" + Rendus::nomAspect(aspect));
    }
}

// Une frappe ne repeint que le texte tapé et l'aplat dessous : l'écran montre
// toujours ce que donne une peinture entière de la capsule, sur une carte ou
// non, dans chaque aspect.
TEST_F(ChampsFixture, uneFrappeMontreLaCapsuleEntiere) {
    // A caret blinking between the two captures would make them differ, so blinking is turned off.
    // The setting belongs to the whole application, hence the value kept here to be put back at
    // the end.
    const int clignotement = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        Rendus::Feuille f(aspect);
        // The capture below reads the screen itself, so this sheet has to be really displayed, and
        // the test waits until it is exposed.
        f.setAttribute(Qt::WA_DontShowOnScreen, false);
        auto* col = new QVBoxLayout(&f);
        auto* libre = new ChampRecherche("Rechercher", false, false, false);
        auto* surCarte = new ChampRecherche("Filtrer", true, true, false);
        col->addWidget(libre);
        col->addWidget(surCarte);
        f.resize(300, 120);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        for (ChampRecherche* c : {libre, surCarte}) {
            c->saisie()->setFocus();
            // Three letters and a deletion cover both added and removed text, each compared on its
            // own.
            for (const int touche : {Qt::Key_B, Qt::Key_U, Qt::Key_D, Qt::Key_Backspace}) {
                QTest::keyClick(c->saisie(), Qt::Key(touche));
                QImage ecran;
                QImage entiere;
                // The first image is what the screen holds after the partial repaint, the second a
                // full repaint of the sheet. Both go to RGB32 because images in different formats
                // do not compare equal. The screen may lag behind the key press, so the captures
                // are repeated until they match or the wait ends.
                EXPECT_TRUE(Tests::attendreQue([&] {
                    ecran = f.screen()->grabWindow(f.winId()).toImage().convertToFormat(QImage::Format_RGB32);
                    entiere = f.grab().toImage().convertToFormat(QImage::Format_RGB32);
                    return ecran.size() == entiere.size() && ecran == entiere;
                })) << c->texte().toStdString();
            }
        }
    }
    QApplication::setCursorFlashTime(clignotement);
}

// Sans matière de verre sur le bureau, une capsule de verre montre l'aplat et
// le filet de sa surface, comme la capsule ordinaire, dans chaque aspect.
TEST_F(ChampsFixture, verreSansMatiereMontreLAplatEtLeFilet) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        // Both surfaces are covered, because the expected flat colour is not the same on a card
        // and off it.
        for (const bool enCarte : {false, true}) {
            Rendus::Feuille f(aspect);
            auto* col = new QVBoxLayout(&f);
            col->setContentsMargins(16, 16, 16, 16);
            auto* ordinaire = new ChampRecherche("Rechercher", enCarte, false, false);
            auto* deVerre = new ChampRecherche("Rechercher", enCarte, false, false);
            deVerre->definirVerre(true);
            col->addWidget(ordinaire);
            col->addWidget(deVerre);
            f.resize(320, 130);
            const QImage planche = Rendus::ecrire(
                &f, QStringLiteral("champ-verre-%1-%2").arg(enCarte ? "carte" : "libre", Rendus::nomAspect(aspect)));
            EXPECT_TRUE(deVerre->verre());
            EXPECT_FALSE(ordinaire->verre());
            const QImage a = ordinaire->grab().toImage();
            const QImage b = deVerre->grab().toImage();
            // Equality alone would also pass if both capsules painted the same wrong thing, so one
            // pixel is then compared with the palette. It is taken halfway across, far from the
            // rounded ends, and near the top, above the text.
            EXPECT_EQ(a, b);
            const QColor aplat = Theme::couleur(enCarte ? &Palette::carte : &Palette::champ, deVerre);
            EXPECT_EQ(b.pixelColor(b.width() / 2, 2), aplat);
            EXPECT_FALSE(planche.isNull());
        }
    }
}
