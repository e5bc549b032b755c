// La sonde des boucles de mise en page, sur de vraies fenêtres hors écran.

#include "UI/Sonde/SondeDeMiseEnPage.h"

#include "Plateforme/Rapports/ClientDeRapports.h"

#include <QtCore/QThread>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Global because a Qt message handler is a plain function pointer and cannot capture a fixture;
// SetUp empties it before each test.
QStringList messagesPrecedents;
void gestionnairePrecedent(QtMsgType, const QMessageLogContext&, const QString& m) {
    messagesPrecedents << m;
}

// Writes the widget's own address in hexadecimal after the prefix, the form from which the probe
// finds the faulty window again.
QString boucle(const QWidget* fenetre) {
    return SondeDeMiseEnPage::prefixe + QStringLiteral(" <Quorel.Fenetre: 0x") +
           QString::number(reinterpret_cast<quintptr>(fenetre), 16) + u'>';
}

class Sonde : public ::testing::Test {
protected:
    // The recording handler goes in before the probe is armed, so that the probe has it as the
    // previous handler to pass messages on to.
    static void SetUpTestSuite() {
        qInstallMessageHandler(gestionnairePrecedent);
        SondeDeMiseEnPage::armer();
        SondeDeMiseEnPage::armer();  // une seule fois en place
    }
    // The probe's state is static and outlives a test: without the reset, a reading taken by one
    // test would keep the next from getting its own.
    void SetUp() override {
        Plateforme::ClientDeRapports::installer(&client);
        SondeDeMiseEnPage::reinitialiser();
        messagesPrecedents.clear();
    }
    // The client is a member of the fixture, so the global pointer to it is cleared before it is
    // destroyed.
    void TearDown() override { Plateforme::ClientDeRapports::installer(nullptr); }

    // Gives an empty map while the probe has written nothing to its section.
    QVariantMap releve() const { return client.contexte.value(SondeDeMiseEnPage::section); }

    Plateforme::ClientDeRapportsEnMemoire client;
};

}  // namespace

TEST(SondePure, tailleTypesEtAdresse) {
    // Rounds to the nearest integer, with halves going away from zero: 799.5 gives 800, 600.4
    // gives 600 and -0.5 gives -1.
    EXPECT_EQ(SondeDeMiseEnPage::taille({799.5, 600.4}), QStringLiteral("800 × 600"));
    EXPECT_EQ(SondeDeMiseEnPage::taille({-0.5, 1200}), QStringLiteral("-1 × 1200"));
    // Keeps the names prefixed by Quorel, in order of first appearance and without repeats: the
    // second Carte is dropped, as are Autre.Type and QWidget.
    EXPECT_EQ(SondeDeMiseEnPage::typesDeLApplication(
                  "Quorel.Carte<Quorel.Liste, Autre.Type, Quorel.Carte, QWidget, Quorel.Bouton>"),
              (QStringList{"Carte", "Liste", "Bouton"}));
    // The first address wins, whatever the case of its digits; without the colon before 0x,
    // nothing is recognised.
    EXPECT_EQ(SondeDeMiseEnPage::adresseDeLObjet("rien <Quorel.Fenetre: 0xABCdef12> et <B: 0x1>"), 0xabcdef12ULL);
    EXPECT_EQ(SondeDeMiseEnPage::adresseDeLObjet("<Fenetre 0x12>"), std::nullopt);
}

// Six messages go out: three that must not trigger the probe, one from another thread, then two
// loop warnings. The final count therefore also shows that arming twice does not deliver a message
// twice.
TEST_F(Sonde, unSeulReleveAuPremierMessageDeBoucle) {
    QWidget fenetre;
    fenetre.resize(640, 480);
    fenetre.show();
    qWarning("%s", qPrintable(SondeDeMiseEnPage::prefixe.toUpper()));
    qWarning("Un autre avertissement");
    qDebug("%s", qPrintable(SondeDeMiseEnPage::prefixe));
    EXPECT_FALSE(SondeDeMiseEnPage::aReleve()) << "ni casse différente, ni autre texte, ni message de débogage";

    // Sur un autre fil : rien, et la sonde attend toujours.
    QThread* fil = QThread::create([] { qWarning("%s", qPrintable(SondeDeMiseEnPage::prefixe)); });
    fil->start();
    fil->wait();
    delete fil;
    EXPECT_FALSE(SondeDeMiseEnPage::aReleve());

    qWarning("%s", qPrintable(boucle(&fenetre)));
    ASSERT_TRUE(SondeDeMiseEnPage::aReleve());
    const auto premier = releve();
    EXPECT_EQ(premier.value("fautive").toString(),
              QStringLiteral("QWidget ") + SondeDeMiseEnPage::taille(fenetre.frameGeometry().size()));
    // The new size would show up in a second reading, so equality with the first one proves that
    // none was taken.
    fenetre.resize(800, 600);
    qWarning("%s", qPrintable(boucle(&fenetre)));
    EXPECT_EQ(releve(), premier) << "le relevé est pris une fois, au premier";

    // Le gestionnaire précédent a tout reçu, tel quel.
    EXPECT_EQ(messagesPrecedents.size(), 6);
    EXPECT_TRUE(messagesPrecedents.contains(boucle(&fenetre)));
}

TEST_F(Sonde, fenetresListeesEtFautiveCachee) {
    std::vector<std::unique_ptr<QWidget>> fenetres;
    for (int i = 0; i < 15; ++i) {
        fenetres.push_back(std::make_unique<QWidget>());
        fenetres.back()->resize(100 + i, 50);
        // Window 13 is the hidden one, 113 wide (100 + 13). It is created after the first twelve,
        // so it has to be described even if the list, capped at 12, leaves it out.
        if (i != 13)
            fenetres.back()->show();
    }
    qWarning("%s", qPrintable(boucle(fenetres[13].get())));
    const auto r = releve();
    EXPECT_EQ(r.value("fenetres").toStringList().size(), 12);
    EXPECT_EQ(r.value("fautive").toString(), QStringLiteral("QWidget 113 × 50"));
    EXPECT_TRUE(r.value("etat").toStringList().contains("cachee"));
    EXPECT_EQ(r.value("application").toString().isEmpty(), false);
    EXPECT_GE(r.value("ecrans").toInt(), 1);
    EXPECT_TRUE(r.contains("vues"));
}

TEST_F(Sonde, fenetreInconnue) {
    QWidget visible;
    visible.show();
    // Never shown, yet still a top-level widget, so it must be listed with its hidden mark.
    QWidget cachee;
    qWarning("%s", qPrintable(SondeDeMiseEnPage::prefixe + QStringLiteral(" <Quorel.Fenetre: 0x1>")));
    const auto r = releve();
    EXPECT_EQ(r.value("fautive").toString(), QStringLiteral("introuvable"));
    // State and view count describe the faulty window, so both keys are absent when no window
    // matches the address.
    EXPECT_FALSE(r.contains("etat"));
    EXPECT_FALSE(r.contains("vues"));
    const QStringList liste = r.value("fenetres").toStringList();
    EXPECT_TRUE(std::any_of(liste.begin(), liste.end(), [](const QString& l) { return l.endsWith(" (cachée)"); }));
}

TEST_F(Sonde, vuesAMettreAJourBornees) {
    QWidget fenetre;
    fenetre.resize(400, 300);
    // 40 vues jamais montrées : chacune attend son redimensionnement.
    for (int i = 0; i < 40; ++i)
        new QWidget(&fenetre);
    qWarning("%s", qPrintable(boucle(&fenetre)));
    const auto r = releve();
    // The 40 children plus the window itself; the detailed lines stop at 16.
    EXPECT_EQ(r.value("vues").toInt(), 41);
    const QStringList lignes = r.value("a mettre a jour").toStringList();
    ASSERT_EQ(lignes.size(), 16);
    // A line gives the view and then its parent, here a child followed by the 400 × 300 window.
    EXPECT_TRUE(lignes[1].endsWith(" < QWidget 400 × 300")) << lignes[1].toStdString();
    EXPECT_TRUE(r.value("hotes").toStringList().isEmpty());
}
