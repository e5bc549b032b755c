/*
 * Checks that font sizes follow the desktop text scale up to a ceiling, that titles use the
 * registered brand face, that a row of widgets folds into a column, and that digits asked for in
 * equal widths really measure equal. The scale is shared by the whole process, so the tests that
 * set it go through a fixture that releases it afterwards. Font registration is process-wide too
 * and is not undone here, which is why its test accepts either starting state. Digit widths are
 * measured on the face Qt actually resolves, so those results depend on the fonts installed.
 */
#include "Core/Apparence/Marque.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Typographie.h"

#include <QtGui/QFontDatabase>
#include <QtGui/QFontInfo>
#include <QtGui/QFontMetricsF>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// Releases the fixed scale after each test, even when a failed assertion ended it early, so the
// next one does not inherit 200 or 400 %.
struct EchelleFixee : ::testing::Test {
    void TearDown() override { Typographie::definirEchelle(std::nullopt); }
};
}  // namespace

TEST_F(EchelleFixee, texteSuitLaTailleDuBureauJusquAuPlafond) {
    struct Cas {
        double echelle, taille, plafond;
        int pixels;
    };
    // The scale is a percentage and the ceiling a factor on the asked size: 12 at 400 % would be
    // 48 but stops at 12 × 3.5 = 42, and a ceiling of 1 keeps 12 at 250 %. The last case gives 13
    // × 1.2 = 15.6, so it also fixes rounding to the nearest pixel, 16, rather than truncation.
    for (const Cas& c : {Cas{100, 12, 3.5, 12}, Cas{250, 12, 3.5, 30}, Cas{400, 12, 3.5, 42}, Cas{250, 12, 1, 12},
                         Cas{120, 13, 1.2, 16}}) {
        Typographie::definirEchelle(c.echelle);
        const QFont f = Typographie::texte(c.taille, QFont::Normal, Typographie::Dessin::defaut, c.plafond);
        EXPECT_EQ(f.pixelSize(), c.pixels) << c.echelle << " " << c.taille << " " << c.plafond;
        EXPECT_EQ(f.weight(), QFont::Normal);
    }
    Typographie::definirEchelle(400);
    const QFont e = Typographie::etiquette();
    EXPECT_EQ(e.pixelSize(), 22);
    EXPECT_EQ(e.weight(), QFont::Bold);
    EXPECT_NEAR(e.letterSpacing(), 1.1, 0.02);  // Qt arrondit au 1/64
}

TEST_F(EchelleFixee, titres) {
    Typographie::definirEchelle(100);
    // Titles have a floor: 10 is raised to 13.
    EXPECT_EQ(Typographie::titraille(10).pixelSize(), 13);
    const QFont t = Typographie::titraille(34);
    EXPECT_EQ(t.pixelSize(), 34);
    // -0.85 is -0.025 × 34. The font hands it back rounded, hence the 0.02, while the function
    // that computes it is held to 1e-12.
    EXPECT_NEAR(t.letterSpacing(), -0.85, 0.02);
    EXPECT_NEAR(Typographie::interlettrageTitre(34), -0.85, 1e-12);
    EXPECT_EQ(t.family(), Marque::titreNom());
}

TEST_F(EchelleFixee, lignesAdaptatives) {
    Typographie::definirEchelle(100);
    EXPECT_EQ(Typographie::lignes(2), 2);
    Typographie::definirEchelle(200);
    EXPECT_EQ(Typographie::lignes(2), 4);
}

TEST(LigneAdaptative, passeEnColonneQuandLaLargeurManque) {
    LigneAdaptative ligne(12, 6);
    // The widget must count as visible for its layout to run, but no window has to appear.
    ligne.setAttribute(Qt::WA_DontShowOnScreen);
    ligne.show();
    auto* a = new QLabel("Un libellé assez long");
    auto* b = new QLabel("Un autre");
    a->setFixedSize(160, 20);
    b->setFixedSize(90, 20);
    ligne.ajouter(a);
    ligne.ajouter(b);
    ligne.resize(400, 40);
    EXPECT_FALSE(ligne.enColonne());
    // The first label is 160 wide and the gap in a row is 12.
    EXPECT_EQ(b->x(), 172);
    // Side by side the two labels need 160 + 12 + 90 = 262, more than 200. The second therefore
    // goes below the first, at 20 + 6 = 26, and the whole takes 20 + 6 + 20 = 46.
    ligne.resize(200, 60);
    EXPECT_TRUE(ligne.enColonne());
    EXPECT_EQ(b->x(), 0);
    EXPECT_EQ(b->y(), 26);
    EXPECT_EQ(ligne.heightForWidth(200), 46);
    ligne.resize(400, 40);
    EXPECT_FALSE(ligne.enColonne());
}

TEST(Marque, laPoliceDesTitresSEnregistreUneFois) {
    if (!Marque::policeEnregistree()) {
        EXPECT_EQ(Marque::titreNom(), "FunnelDisplay-ExtraBold");
    }
    Marque::enregistrerPolices();
    EXPECT_TRUE(Marque::policeEnregistree());
    const QString nom = Marque::titreNom();
    EXPECT_NE(nom, "FunnelDisplay-ExtraBold");
    EXPECT_TRUE(QFontDatabase::families().contains(nom)) << nom.toStdString();
    EXPECT_EQ(QFontDatabase::weight(nom, QFontDatabase::styles(nom).first()), QFont::ExtraBold);
    Marque::enregistrerPolices();
    EXPECT_EQ(Marque::titreNom(), nom);
    // QFontInfo names the face really used, not the one asked for, so a silent substitution by Qt
    // would show here.
    EXPECT_EQ(QFontInfo(Typographie::titraille(28)).family(), nom);
}

namespace {

// Les avances des chiffres 0 à 9, écrites pour le message d'un échec.
std::string avancesDesChiffres(const QFont& f) {
    const QFontMetricsF m(f);
    std::string r = QFontInfo(f).family().toStdString() + " :";
    for (char c = '0'; c <= '9'; ++c)
        r += " " + std::to_string(m.horizontalAdvance(QLatin1Char(c)));
    return r;
}

// Measures 1 to 9 against 0 alone; the 0.01 pixel leaves room for floating-point noise.
bool avancesEgales(const QFont& f) {
    const QFontMetricsF m(f);
    for (char c = '1'; c <= '9'; ++c)
        if (std::abs(m.horizontalAdvance(QLatin1Char(c)) - m.horizontalAdvance(QLatin1Char('0'))) > 0.01)
            return false;
    return true;
}

}  // namespace

// Chaque style qui demande des chiffres d'égale chasse les a, à la taille
// normale comme aux tailles d'accessibilité.
TEST_F(EchelleFixee, chaqueStyleAChiffresTabulairesADesChiffresDEgaleChasse) {
    using T = Typographie::Dessin;
    struct Style {
        const char* nom;
        // A recipe rather than a finished font: the size is worked out at the call, so one table
        // serves at 100 % and then at 200 %.
        std::function<QFont()> face;
    };
    const std::vector<Style> styles{
        {"détail d'un choix, date, compteur, cellule (12)", [] { return Typographie::texte(12, QFont::Normal); }},
        {"compteur d'un champ (11, plafond 2)", [] { return Typographie::texte(11, QFont::Normal, T::defaut, 2); }},
        {"sous-titre, repère, taille (11)", [] { return Typographie::texte(11, QFont::Normal); }},
        {"nom d'une bulle (11 demi-gras)", [] { return Typographie::texte(11, QFont::DemiBold); }},
        {"pastille de non-lus (11 demi-gras, plafond 1,4)",
         [] { return Typographie::texte(11, QFont::DemiBold, T::defaut, 1.4); }},
        {"compte des fils (12, plafond 1,4)", [] { return Typographie::texte(12, QFont::Normal, T::defaut, 1.4); }},
        {"dictée (12, plafond 1,5)", [] { return Typographie::texte(12, QFont::Normal, T::defaut, 1.5); }},
        {"pourcentage de la jauge (12 medium)", [] { return Typographie::texte(12, QFont::Medium); }},
        {"coût et empreinte (12 demi-gras)", [] { return Typographie::texte(12, QFont::DemiBold); }},
        {"quand d'une rangée d'accueil (12,5)", [] { return Typographie::texte(12.5, QFont::Normal); }},
        {"version, ligne de modèle (13)", [] { return Typographie::texte(13, QFont::Normal); }},
        {"numéro d'une liste, compte d'une liste (14)", [] { return Typographie::texte(14, QFont::Normal); }},
        {"minuteur, entités trouvées (14 demi-gras)", [] { return Typographie::texte(14, QFont::DemiBold); }},
        {"code à deux facteurs (22 demi-gras)", [] { return Typographie::texte(22, QFont::DemiBold); }},
        {"numéro du jour (26 gras)", [] { return Typographie::texte(26, QFont::Bold); }},
        {"chiffre de l'empreinte (titraille 22)", [] { return Typographie::titraille(22); }},
    };
    for (const double echelle : {100.0, 200.0}) {
        Typographie::definirEchelle(echelle);
        for (const Style& s : styles) {
            const QFont f = Typographie::chiffresTabulaires(s.face());
            EXPECT_TRUE(avancesEgales(f)) << s.nom << " à " << echelle << " % — " << avancesDesChiffres(f);
            // The reference is built afresh at the current scale: changing the face for its digits
            // must alter neither size nor weight.
            EXPECT_EQ(f.pixelSize(), s.face().pixelSize()) << s.nom;
            EXPECT_EQ(f.weight(), s.face().weight()) << s.nom;
        }
    }
}

// Une face dont les chiffres sont déjà d'égale chasse reste telle quelle ;
// une face dont ils ne le sont pas cède la place à une face de repli qui les a
// égaux, à la même taille, à la même graisse et au même interlettrage.
TEST(ChiffresTabulaires, gardeLaFaceQuiConvientEtRemplaceLesAutres) {
    const QFont systeme = Typographie::texte(12, QFont::Normal);
    ASSERT_TRUE(Typographie::chiffresDEgaleChasse(systeme)) << avancesDesChiffres(systeme);
    EXPECT_EQ(Typographie::chiffresTabulaires(systeme), systeme);

    // Une face des paquets du système aux chiffres inégaux.
    QFont inegale(QStringLiteral("D050000L"));
    // Size, weight and spacing are all set explicitly so that one lost during the replacement is
    // noticed below.
    inegale.setPixelSize(15);
    inegale.setWeight(QFont::DemiBold);
    inegale.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    // Qt quietly replaces a missing family, so the face obtained is checked first, then its
    // digits. Unless both fit, there is nothing to replace and the test is skipped.
    if (!QFontInfo(inegale).family().startsWith(QStringLiteral("D050000L")) || avancesEgales(inegale))
        GTEST_SKIP() << "pas de face aux chiffres inégaux ici : " << avancesDesChiffres(inegale);
    EXPECT_FALSE(Typographie::chiffresDEgaleChasse(inegale));
    for (int fois = 0; fois < 2; ++fois) {  // la seconde fois, le choix retenu
        const QFont f = Typographie::chiffresTabulaires(inegale);
        EXPECT_TRUE(avancesEgales(f)) << avancesDesChiffres(f);
        EXPECT_FALSE(QFontInfo(f).family().startsWith(QStringLiteral("D050000L")));
        EXPECT_EQ(f.pixelSize(), 15);
        EXPECT_EQ(f.weight(), QFont::DemiBold);
        EXPECT_NEAR(f.letterSpacing(), 2, 0.02);
    }
}
