// Le bas d'un écran passe au-dessus d'un panneau flottant posé sur lui : la
// bande du composeur, son bouton d'envoi et le fil de défilement au-dessus
// restent à découvert ; le panneau parti, ou posé ailleurs, rien ne bouge.

#include "Rendus.h"
#include "UI/Composants/FlottantsAEviter.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

QRect aLEcran(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

}  // namespace

TEST(FlottantsAEviter, releveDUneBande) {
    // Une bande de 60 qui finit en 859 : avec l'écart de 8, rien sous 867 ne la gêne.
    const QRect bande(100, 800, 1000, 60);
    struct Cas {
        const char* nom;
        QList<QRect> flottants;
        int releve;
    };
    for (const Cas& c : {
             Cas{"aucun", {}, 0},
             Cas{"juste sous l'écart", {QRect(900, 868, 175, 46)}, 0},
             Cas{"un point dans l'écart", {QRect(900, 867, 175, 46)}, 1},
             Cas{"sur le bas de la bande", {QRect(900, 846, 175, 46)}, 22},
             Cas{"juste à droite", {QRect(1100, 846, 175, 46)}, 0},
             Cas{"un point sur le bord droit", {QRect(1099, 846, 175, 46)}, 22},
             Cas{"au-dessus de la bande", {QRect(900, 700, 175, 46)}, 0},
             Cas{"le plus haut des deux", {QRect(900, 846, 175, 46), QRect(200, 820, 100, 40)}, 48},
         }) {
        EXPECT_EQ(FlottantsAEviter::releve(bande, c.flottants, GardeDuBas::ecart), c.releve) << c.nom;
    }
}

TEST(FlottantsAEviter, ecartDUneColonneAUneCarte) {
    // Une colonne de 800 qui finit en 899 : avec l'écart de 16, une carte qui
    // commence en 916 ou plus loin ne la touche pas ; il lui faut 340 au moins.
    const QRect colonne(100, 0, 800, 3000);
    struct Cas {
        const char* nom;
        QList<QRect> cartes;
        int ecart;
    };
    for (const Cas& c : {
             Cas{"aucune", {}, 0},
             Cas{"juste après l'écart", {QRect(916, 500, 350, 300)}, 0},
             Cas{"un point dans l'écart", {QRect(915, 500, 350, 300)}, 1},
             Cas{"sur la fin de la colonne", {QRect(700, 500, 350, 300)}, 216},
             Cas{"plus haut ou plus bas, peu importe : la page défile dessous", {QRect(700, -900, 350, 300)}, 216},
             Cas{"il reste juste 340", {QRect(456, 500, 350, 300)}, 460},
             Cas{"il resterait 339 : la carte couvre", {QRect(455, 500, 350, 300)}, 0},
             Cas{"à gauche de la colonne", {QRect(-300, 500, 350, 300)}, 0},
             Cas{"la plus à gauche des deux", {QRect(800, 500, 100, 50), QRect(700, 900, 350, 300)}, 216},
         }) {
        EXPECT_EQ(FlottantsAEviter::ecartDeCote(colonne, c.cartes, 16, 340), c.ecart) << c.nom;
    }
}

// Une fenêtre d'écran : le fil qui défile, puis le composeur et son bouton
// d'envoi au bout, 12 points au-dessus du bas.
TEST(FlottantsAEviter, leComposeurPasseAuDessusDUnePastillePoseeSurLui) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        Rendus::Feuille fenetre(aspect);
        auto* pile = new QVBoxLayout(&fenetre);
        pile->setContentsMargins(0, 0, 0, 12);
        auto* fil = new QScrollArea(&fenetre);
        fil->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto* long_ = new QWidget;
        long_->setMinimumHeight(2000);
        fil->setWidget(long_);
        pile->addWidget(fil, 1);
        auto* composeur = new QWidget(&fenetre);
        composeur->setFixedHeight(60);
        auto* rangee = new QHBoxLayout(composeur);
        rangee->setContentsMargins(16, 8, 8, 8);
        rangee->addStretch(1);
        auto* envoyer = new QPushButton(QStringLiteral("Envoyer"), composeur);
        rangee->addWidget(envoyer);
        pile->addWidget(composeur);
        fenetre.resize(900, 500);
        auto* garde = new GardeDuBas(&fenetre, pile, 12, composeur);
        fenetre.show();
        QApplication::processEvents();
        const QRect bas = aLEcran(composeur);
        ASSERT_EQ(aLEcran(&fenetre).bottom() - bas.bottom(), 12);

        // La pastille dans le coin bas à droite, à 8 points des bords.
        const QRect coin(aLEcran(&fenetre).bottomRight() - QPoint(8 + 175, 8 + 46) + QPoint(1, 1), QSize(175, 46));
        struct Cas {
            const char* nom;
            QRect pastille;
            bool relevee;
        };
        for (const Cas& c : {Cas{"dans le coin", coin, true},
                             Cas{"glissée en haut à gauche", coin.translated(-600, -400), false}}) {
            SCOPED_TRACE(c.nom);
            QObject panneau;
            FlottantsAEviter::partage().poser(&panneau, c.pastille);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            EXPECT_EQ(garde->releve() > 0, c.relevee);
            EXPECT_FALSE(aLEcran(envoyer).intersects(c.pastille));
            EXPECT_FALSE(aLEcran(fil->verticalScrollBar()).intersects(c.pastille));
            if (c.relevee) {
                EXPECT_LE(aLEcran(composeur).bottom() + 1 + GardeDuBas::ecart, c.pastille.top());
                QImage image = fenetre.grab().toImage();
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.setBrush(Theme::couleur(&Palette::carte, &fenetre));
                p.setPen(QPen(Theme::couleur(&Palette::bordure, &fenetre), 1));
                const QRectF r(c.pastille.translated(-aLEcran(&fenetre).topLeft()));
                p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
                p.end();
                image.save(Rendus::dossier() + u"/composeur-sous-pastille-"_qs + Rendus::nomAspect(aspect) +
                           u".png"_qs);
            } else {
                EXPECT_EQ(aLEcran(composeur), bas);
            }
            // Partie, la pastille laisse le composeur à sa place.
            FlottantsAEviter::partage().poser(&panneau, std::nullopt);
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            EXPECT_EQ(garde->releve(), 0);
            EXPECT_EQ(aLEcran(composeur), bas);
        }
    }
}
