/*
 * Checks that StyleDuProgramme gives the same extension pictograms as the style it is built on,
 * whether Fusion or one with its own drawings, and that a menu bar loads no image plugin. The
 * first two tests pass pairs of icons to one comparison, which goes through sizes, modes and pixel
 * ratios and compares pixels. The layout direction they depend on belongs to the whole
 * application, so it is put back afterwards. The last test needs a process where nothing has been
 * loaded yet, and therefore runs in a child.
 */
#include "UI/StyleDuProgramme.h"

#include <QtCore/QFile>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCommonStyle>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyleFactory>
#include <QtWidgets/QStyleOption>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Un greffon d'images de Qt est-il chargé dans ce processus ?
bool greffonDImagesCharge() {
    // On Linux this file lists what is mapped into the process, shared libraries included, and Qt
    // keeps its image plugins in a directory named imageformats.
    QFile cartes(QStringLiteral("/proc/self/maps"));
    // When the list cannot be read, the answer is yes: the test then fails instead of passing
    // without having checked anything.
    if (!cartes.open(QIODevice::ReadOnly))
        return true;
    return cartes.readAll().contains("/imageformats/");
}

// The two directions are separate because a call without an option has only the application's to
// go by, while a call with one can be given the opposite.
struct CasDePictogramme {
    const char* nom;
    QStyle::StandardPixmap pictogramme;
    bool optionDroiteAGauche;
    bool applicationDroiteAGauche;
};

// Le même dessin que Fusion, à chaque taille (les siennes et d'autres), sur un
// écran simple ou double, dans chaque mode, rendu en pixmap ou peint.
void comparerLesPictogrammes(const QIcon& obtenue, const QIcon& attendue) {
    // If the reference had no sizes, two empty icons would compare equal. The assertion leaves
    // this function only; the calling test goes on to its next case.
    ASSERT_FALSE(attendue.availableSizes().isEmpty());
    EXPECT_FALSE(obtenue.isNull());
    EXPECT_EQ(obtenue.availableSizes(), attendue.availableSizes());
    QList<QSize> tailles = attendue.availableSizes();
    for (int cote : {4, 7, 12, 24, 40, 64})
        tailles.append(QSize(cote, cote));
    // A size that is not square, to check how the drawing is fitted and centred in it.
    tailles.append(QSize(30, 9));
    for (const QSize& taille : std::as_const(tailles))
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active}) {
            const QString trace = QStringLiteral("%1x%2 mode %3").arg(taille.width()).arg(taille.height()).arg(int(mode));
            EXPECT_EQ(obtenue.actualSize(taille, mode), attendue.actualSize(taille, mode)) << trace.toStdString();
            for (qreal rapport : {1.0, 2.0}) {
                const QPixmap a = obtenue.pixmap(taille, rapport, mode), b = attendue.pixmap(taille, rapport, mode);
                EXPECT_EQ(a.devicePixelRatio(), b.devicePixelRatio()) << trace.toStdString() << " x" << rapport;
                EXPECT_EQ(a.toImage(), b.toImage()) << trace.toStdString() << " x" << rapport;
                // The image is allocated in physical pixels and then given its ratio: 30 x 9 at
                // ratio 2 is 60 x 18 pixels, still painted in 30 x 9 coordinates.
                QImage peinteA(taille * rapport, QImage::Format_ARGB32_Premultiplied);
                peinteA.setDevicePixelRatio(rapport);
                peinteA.fill(Qt::transparent);
                // Copied while still blank, so both start the same; the shared pixels separate as
                // soon as one is painted.
                QImage peinteB = peinteA;
                {
                    // The block ends the painter before the image is compared.
                    QPainter p(&peinteA);
                    obtenue.paint(&p, QRect(QPoint(), taille), Qt::AlignCenter, mode);
                }
                {
                    QPainter p(&peinteB);
                    attendue.paint(&p, QRect(QPoint(), taille), Qt::AlignCenter, mode);
                }
                EXPECT_EQ(peinteA, peinteB) << trace.toStdString() << " peinte x" << rapport;
            }
        }
}

}  // namespace

TEST(StyleDuProgramme, lesPictogrammesDesExtensionsSontCeuxDeFusion) {
    const CasDePictogramme cas[] = {
        {"horizontal", QStyle::SP_ToolBarHorizontalExtensionButton, false, false},
        {"horizontal, option de droite à gauche", QStyle::SP_ToolBarHorizontalExtensionButton, true, false},
        {"horizontal, application de droite à gauche", QStyle::SP_ToolBarHorizontalExtensionButton, false, true},
        {"vertical", QStyle::SP_ToolBarVerticalExtensionButton, false, false},
        {"vertical, de droite à gauche", QStyle::SP_ToolBarVerticalExtensionButton, true, true},
        // Ceux que le style ne lit pas lui-même.
        {"fermeture d'un dock", QStyle::SP_TitleBarCloseButton, false, false},
    };
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
    StyleDuProgramme style(QStyleFactory::create(QStringLiteral("fusion")));
    for (const CasDePictogramme& c : cas) {
        SCOPED_TRACE(c.nom);
        // Set before either icon is requested, so that both styles see the same direction.
        QApplication::setLayoutDirection(c.applicationDroiteAGauche ? Qt::RightToLeft : Qt::LeftToRight);
        comparerLesPictogrammes(style.standardIcon(c.pictogramme), fusion->standardIcon(c.pictogramme));
        QStyleOption option;
        option.direction = c.optionDroiteAGauche ? Qt::RightToLeft : Qt::LeftToRight;
        comparerLesPictogrammes(style.standardIcon(c.pictogramme, &option), fusion->standardIcon(c.pictogramme, &option));
    }
    // The direction would otherwise stay in force for the tests that run later in this process.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// Un style du bureau qui dessine ses propres pictogrammes d'extension.
class StyleAuxPictogrammesPropres final : public QCommonStyle {
public:
    // A plain red square cannot be mistaken for a Fusion arrow, so the comparison shows which
    // style supplied the icon. Other pictograms keep the QCommonStyle drawing.
    QIcon standardIcon(StandardPixmap pictogramme, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override {
        if (pictogramme != SP_ToolBarHorizontalExtensionButton && pictogramme != SP_ToolBarVerticalExtensionButton)
            return QCommonStyle::standardIcon(pictogramme, option, widget);
        QPixmap carre(12, 12);
        carre.fill(Qt::red);
        return QIcon(carre);
    }
};

// Sur un autre style que Fusion, ses propres pictogrammes.
TEST(StyleDuProgramme, unAutreStyleGardeSesPictogrammes) {
    StyleAuxPictogrammesPropres autre;
    StyleDuProgramme style(new StyleAuxPictogrammesPropres);
    for (auto pictogramme : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton})
        comparerLesPictogrammes(style.standardIcon(pictogramme), autre.standardIcon(pictogramme));
}

// La barre des menus d'une fenêtre principale, dans un processus neuf : aucun
// greffon d'images (ni leurs bibliothèques) n'est chargé pour son pictogramme.
TEST(StyleDuProgramme, laBarreDesMenusNeChargeAucunGreffonDImages) {
    // In this mode GoogleTest runs the program again for the child instead of only forking, so the
    // child does not inherit plugins loaded by earlier tests.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code tells the cases apart: 0 when no plugin was loaded, 1 when the style or the
    // menu bar brought one in, 2 when one was there beforehand. _Exit() ends the child at once,
    // without running destructors.
    EXPECT_EXIT(
        {
            const bool avant = greffonDImagesCharge();
            QApplication::setStyle(new StyleDuProgramme);
            QMainWindow fenetre;
            fenetre.menuBar()->addMenu(QStringLiteral("Fichier"));
            std::_Exit(avant ? 2 : greffonDImagesCharge() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
