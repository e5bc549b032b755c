// Les ondes et le vumètre du direct peignent au plus une image par relevé
// (0,05 s) : chaque image recompose la fenêtre de la note entière. Le
// glissement des barres et le tracé restent ceux des relevés ; la dernière
// image montre toujours l'état d'arrivée.

#include "Plateforme/Horloge.h"
#include "UI/BarreBasseNote/OndesEtVumetre.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using namespace BarreBasseNote;

namespace {

// Compte les images peintes d'une vue, et garde leurs instants.
class ImagesPeintes final : public QObject {
public:
    explicit ImagesPeintes(QWidget* vue) { vue->installEventFilter(this); }
    int n = 0;
    QList<qint64> instants;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++n;
            instants.append(Plateforme::Horloge::courante().monotoneMs());
        }
        return false;
    }
};

class CadenceDesImages : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        reduit_ = Theme::mouvementReduit();
        Theme::definirMouvementReduit(false);
    }
    void TearDown() override {
        Theme::definirMouvementReduit(reduit_);
        Rendus::AvecHorloge::TearDown();
    }
    // Avance l'horloge par pas de `pas` ms sur `duree` ms, la boucle tournée à
    // chaque pas ; `releve` est appelé tous les `tous` ms.
    void derouler(int duree, int pas, int tous, const std::function<void(int)>& releve) {
        for (int t = 0; t < duree; t += pas) {
            if (t % tous == 0)
                releve(t);
            horloge.avancer(pas);
            QApplication::processEvents();
        }
    }
    bool reduit_ = false;
};

}  // namespace

TEST_F(CadenceDesImages, LesOndesPeignentUneImageParReleveEtFinissentSurLEtatDArrivee) {
    Jauge jauge;
    QWidget fenetre;
    auto* ondes = new OndesEnDirect(jauge, &fenetre);
    fenetre.resize(40, 40);
    fenetre.show();
    QApplication::processEvents();
    ASSERT_TRUE(fenetreVisible(ondes));
    ImagesPeintes images(ondes);
    // Une seconde de parole : un relevé toutes les 0,05 s, qui change toujours,
    // l'horloge avancée par pas de 4 ms (le glissement en ferait un par pas).
    derouler(1000, 4, 48, [&](int t) { jauge.ajouter({float((t / 48) % 5) / 5 + 0.1f, 0}); });
    EXPECT_GE(images.n, 15);
    EXPECT_LE(images.n, 1000 / CadenceDImages::kPeriodeMs + 1);
    // Les relevés s'arrêtent : la dernière image montre les hauteurs d'arrivée.
    derouler(300, 4, 1000, [](int) {});
    const std::array<double, 4> posees = ondes->hauteursPosees();
    EXPECT_EQ(ondes->hauteursDessinees(), (QList<double>{posees.begin(), posees.end()}));
    EXPECT_EQ(ondes->hauteursPeintes(), (QList<double>{posees.begin(), posees.end()}));
    const int arrivee = images.n;
    derouler(300, 4, 1000, [](int) {});
    EXPECT_EQ(images.n, arrivee) << "plus rien ne bouge : plus d'image";
}

TEST_F(CadenceDesImages, LeVumetreFondLesRelevesTropRapprochesEnUneImage) {
    Jauge jauge;
    QWidget fenetre;
    auto* vue = new VumetreEnDirect(jauge, true, true, &fenetre);
    vue->resize(98, 18);
    fenetre.resize(120, 40);
    fenetre.show();
    QApplication::processEvents();
    ASSERT_TRUE(fenetreVisible(vue));
    ImagesPeintes images(vue);
    const int tracesAvant = vue->dessins();
    // Un relevé toutes les 10 ms pendant une demi-seconde : chacun change le tracé.
    int i = 0;
    derouler(500, 10, 10, [&](int) { jauge.ajouter({float(++i % 7) / 7 + 0.1f, 0.5f}); });
    EXPECT_EQ(vue->dessins() - tracesAvant, 50) << "chaque relevé est tracé";
    EXPECT_LE(images.n, 500 / CadenceDImages::kPeriodeMs + 1);
    EXPECT_GE(images.n, 5);
    // Au rythme des relevés (0,05 s), une image par relevé.
    images.n = 0;
    derouler(500, 10, 50, [&](int) { jauge.ajouter({float(++i % 7) / 7 + 0.1f, 0.5f}); });
    EXPECT_GE(images.n, 9);
    EXPECT_LE(images.n, 11);
}

// Les ondes et le vumètre d'une même fenêtre peignent aux mêmes instants (les
// multiples de la période), quel que soit le moment des relevés : une seule
// recomposition de la fenêtre pour les deux.
TEST_F(CadenceDesImages, LesOndesEtLeVumetreDUneFenetrePeignentEnsemble) {
    Jauge jauge;
    QWidget fenetre;
    auto* ondes = new OndesEnDirect(jauge, &fenetre);
    auto* vue = new VumetreEnDirect(jauge, true, true, &fenetre);
    vue->setGeometry(0, 20, 98, 18);
    fenetre.resize(120, 60);
    fenetre.show();
    QApplication::processEvents();
    ImagesPeintes imagesOndes(ondes), imagesVue(vue);
    int i = 0;
    // Des relevés décalés de la période : toutes les 37 ms.
    derouler(1000, 1, 37, [&](int) { jauge.ajouter({float(++i % 7) / 7 + 0.1f, 0.5f}); });
    ASSERT_GE(imagesVue.n, 10);
    ASSERT_GE(imagesOndes.n, 10);
    for (const ImagesPeintes* images : {&imagesOndes, &imagesVue})
        for (qint64 t : images->instants)
            EXPECT_EQ(t % CadenceDImages::kPeriodeMs, 0) << t;
}
