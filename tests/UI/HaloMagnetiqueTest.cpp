#include "Rendus.h"
#include "UI/Composants/HaloMagnetique.h"

#include <QtCore/QPointer>
#include <QtWidgets/QSplitter>

#include <numbers>

namespace {

class HaloFixture : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        AvecHorloge::SetUp();
        feuille = std::make_unique<Rendus::Feuille>(Aspect::clair);
        controle = new QWidget(feuille.get());
        controle->setGeometry(40, 40, 200, 40);
        feuille->resize(280, 120);
        feuille->show();
        halo = new HaloMagnetique(controle, true);
    }
    void TearDown() override {
        Theme::definirMouvementReduit(false);
        feuille.reset();
        AvecHorloge::TearDown();
    }
    std::unique_ptr<Rendus::Feuille> feuille;
    QWidget* controle = nullptr;
    HaloMagnetique* halo = nullptr;
};

}  // namespace

TEST_F(HaloFixture, seCaleAutourDuControle) {
    EXPECT_EQ(halo->geometry(), QRect(12, 12, 256, 96));
    EXPECT_TRUE(halo->testAttribute(Qt::WA_TransparentForMouseEvents));
    controle->move(50, 40);
    EXPECT_EQ(halo->geometry(), QRect(22, 12, 256, 96));
}

TEST_F(HaloFixture, premierSurvolSansGlissementPuisGlissePlusCourt) {
    halo->viser({100, 5});
    ASSERT_TRUE(halo->position());
    EXPECT_DOUBLE_EQ(*halo->position(), 80);
    EXPECT_TRUE(halo->survole());
    horloge.avancer(400);
    EXPECT_NEAR(halo->opacite(), 1, 1e-9);

    halo->viser({100, 35});
    EXPECT_NEAR(halo->cible(), 160 + 20 * std::numbers::pi + 80, 1e-9);
    // Vers (150, 35) : 252,83, plus court en avant ; la lueur glisse de 16 % par pas.
    halo->viser({150, 35});
    horloge.avancer(0);
    const double apres = *halo->position();
    EXPECT_GT(apres, 80);
    EXPECT_LT(apres, halo->cible());
    horloge.avancer(3000);
    EXPECT_NEAR(*halo->position(), halo->cible(), 0.3);
    EXPECT_FALSE(halo->boucleEnCours());

    halo->quitter();
    horloge.avancer(400);
    EXPECT_DOUBLE_EQ(halo->opacite(), 0);
    // La position reste pour le survol suivant.
    EXPECT_TRUE(halo->position());
}

TEST_F(HaloFixture, sansMouvementSauteALaCible) {
    halo->viser({100, 5});
    horloge.avancer(16);
    Theme::definirMouvementReduit(true);
    halo->viser({100, 35});
    horloge.avancer(1);
    EXPECT_DOUBLE_EQ(*halo->position(), halo->cible());
}

TEST_F(HaloFixture, inactifRienNeSeMontre) {
    halo->definirActif(false);
    halo->viser({100, 5});
    EXPECT_FALSE(halo->position());
    EXPECT_FALSE(halo->survole());
    halo->definirActif(true);
    halo->viser({100, 5});
    horloge.avancer(400);
    EXPECT_DOUBLE_EQ(halo->opacite(), 1);
    halo->definirActif(false);
    EXPECT_FALSE(halo->survole());
    horloge.avancer(150);
    EXPECT_GT(halo->opacite(), 0);
    horloge.avancer(200);
    EXPECT_DOUBLE_EQ(halo->opacite(), 0);
}

TEST_F(HaloFixture, largeurNulle) {
    controle->resize(0, 40);
    halo->viser({0, 5});
    EXPECT_FALSE(halo->position());
}

// Dans un parent à sa taille, la lueur va chez le premier parent qui la tient
// entière et suit le contrôle quand ce parent serré bouge ; cachée sous le
// pointeur, elle s'éteint aussitôt et ne revient pas seule ; elle part avec le
// contrôle. En retrait (une marge d'ombre), elle suit la capsule.
TEST_F(HaloFixture, unParentSerreNeLaCoupePasEtCacheeElleSEteint) {
    auto* serre = new QWidget(feuille.get());
    serre->setGeometry(40, 40, 200, 40);
    auto* bouton = new QWidget(serre);
    bouton->setGeometry(0, 0, 200, 40);
    serre->show();
    QPointer<HaloMagnetique> lueur = new HaloMagnetique(bouton, true);
    EXPECT_EQ(lueur->parentWidget(), feuille.get());
    EXPECT_EQ(lueur->geometry(), QRect(12, 12, 256, 96));
    serre->move(30, 40);
    EXPECT_EQ(lueur->geometry(), QRect(2, 12, 256, 96));

    lueur->viser({100, 5});
    horloge.avancer(400);
    EXPECT_DOUBLE_EQ(lueur->opacite(), 1);
    serre->hide();
    EXPECT_FALSE(lueur->survole());
    EXPECT_DOUBLE_EQ(lueur->opacite(), 0);
    EXPECT_FALSE(lueur->isVisible());
    serre->show();
    horloge.avancer(400);
    EXPECT_TRUE(lueur->isVisible());
    EXPECT_DOUBLE_EQ(lueur->opacite(), 0);

    // En retrait de 10, la capsule fait 180 × 20 : le point (100, 10) du
    // contrôle est à 80 sur son contour, comme (100, 5) sans retrait.
    lueur->definirRetrait(10);
    lueur->viser({100, 10});
    EXPECT_DOUBLE_EQ(lueur->cible(), 80);

    delete bouton;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(lueur.isNull());
}

// Un contrôle qui change de parent après sa lueur : elle le retrouve chez son
// nouveau parent à sa prochaine apparition, sans passer par l'ancien.
TEST_F(HaloFixture, unControleQuiChangeDeParentGardeSaLueurAutourDeLui) {
    auto* avant = new QWidget(feuille.get());
    avant->setGeometry(0, 0, 100, 100);
    auto* bouton = new QWidget(avant);
    bouton->setGeometry(10, 10, 60, 30);
    avant->show();
    QPointer<HaloMagnetique> lueur = new HaloMagnetique(bouton, true);
    auto* apres = new QWidget(feuille.get());
    apres->setGeometry(100, 0, 180, 120);
    apres->show();
    bouton->setParent(apres);
    bouton->setGeometry(40, 40, 60, 30);
    bouton->show();
    ASSERT_FALSE(lueur.isNull());
    EXPECT_TRUE(lueur->parentWidget() == apres || lueur->parentWidget() == feuille.get());
    const QPoint origine = lueur->parentWidget()->mapTo(feuille.get(), lueur->geometry().topLeft());
    EXPECT_EQ(origine, QPoint(140 - 28, 40 - 28));
}

namespace {
// Un parent qui range ses enfants quand l'un d'eux le quitte.
class Rangeur : public QWidget {
public:
    using QWidget::QWidget;
    QWidget* volet = nullptr;

protected:
    void childEvent(QChildEvent* e) override {
        if (e->removed() && volet && e->child() != volet)
            volet->move(volet->pos() + QPoint(1, 0));
        QWidget::childEvent(e);
    }
};
}  // namespace

// La lueur change d'hôte quand son contrôle reparaît ailleurs : l'ancien hôte
// qui range ses enfants en la perdant la déplace à mi-chemin, et un séparateur
// n'en fait jamais un de ses volets.
TEST_F(HaloFixture, unHoteQuiRangeSesEnfantsOuUnSeparateurNeLaPrennentPasEnCours) {
    auto* rangeur = new Rangeur(feuille.get());
    rangeur->setGeometry(20, 20, 240, 100);
    auto* volet = new QWidget(rangeur);
    volet->setGeometry(40, 30, 160, 40);
    rangeur->volet = volet;
    auto* voisin = new QWidget(rangeur);
    voisin->setGeometry(0, 90, 10, 10);
    auto* bouton = new QWidget(volet);
    bouton->setGeometry(0, 0, 160, 40);
    rangeur->show();
    QPointer<HaloMagnetique> lueur = new HaloMagnetique(bouton, true);
    ASSERT_EQ(lueur->parentWidget(), rangeur);
    // Remonté contre le bord du rangeur, le contrôle n'y tient plus : la lueur passe à la fenêtre.
    bouton->hide();
    volet->move(40, 10);
    bouton->show();
    ASSERT_FALSE(lueur.isNull());
    EXPECT_EQ(lueur->parentWidget(), feuille.get());
    EXPECT_EQ(lueur->geometry().topLeft(), bouton->mapTo(feuille.get(), QPoint(-28, -28)));
    // Les enfants du rangeur sont restés les siens.
    EXPECT_EQ(rangeur->children(), (QObjectList{volet, voisin}));

    auto* separation = new QSplitter(feuille.get());
    separation->setGeometry(0, 40, 280, 80);
    auto* gauche = new QWidget;
    auto* droite = new QWidget;
    separation->addWidget(gauche);
    separation->addWidget(droite);
    separation->setSizes({100, 180});
    // Contre le volet de gauche : la lueur déborde de son volet, pas du séparateur.
    auto* bord = new QWidget(droite);
    bord->setGeometry(0, 30, 100, 20);
    separation->show();
    QPointer<HaloMagnetique> contreLeBord = new HaloMagnetique(bord, true);
    EXPECT_EQ(separation->count(), 2);
    EXPECT_NE(contreLeBord->parentWidget(), separation);
    EXPECT_EQ(contreLeBord->parentWidget()->mapTo(feuille.get(), contreLeBord->geometry().topLeft()),
              bord->mapTo(feuille.get(), QPoint(-28, -28)));
}

// Le contrôle qui paraît sous un pointeur immobile (une feuille qui s'ouvre
// dessous) reçoit une entrée sans mouvement : la lueur reste éteinte. Le
// premier mouvement sur lui l'allume, et le départ du pointeur l'éteint.
TEST_F(HaloFixture, seulUnMouvementDuPointeurLAllume) {
    const auto envoyer = [&](QEvent::Type type, QPointF point) {
        QHoverEvent e(type, point, controle->mapToGlobal(point), point);
        QCoreApplication::sendEvent(controle, &e);
    };
    struct Cas {
        const char* nom;
        QList<QEvent::Type> evenements;
        bool allume;
    };
    for (const Cas& c : {Cas{"entrée seule", {QEvent::HoverEnter}, false},
                         Cas{"entrée puis mouvement", {QEvent::HoverEnter, QEvent::HoverMove}, true},
                         Cas{"mouvement puis départ", {QEvent::HoverMove, QEvent::HoverLeave}, false}}) {
        SCOPED_TRACE(c.nom);
        QPointer<HaloMagnetique> lueur = new HaloMagnetique(controle, true);
        for (QEvent::Type t : c.evenements)
            envoyer(t, {100, 5});
        horloge.avancer(400);
        EXPECT_EQ(lueur->survole(), c.allume);
        EXPECT_DOUBLE_EQ(lueur->opacite(), c.allume ? 1 : 0);
        delete lueur.data();
    }
}
