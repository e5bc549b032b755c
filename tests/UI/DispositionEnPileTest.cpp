// La pile d'une longue colonne : chaque élément garde sa hauteur voulue (ni
// écrasé quand la place manque, ni étiré quand elle abonde, la place en trop
// allant aux ressorts), et un élément qui grandit ne déplace que ceux d'en dessous.

#include "UI/Composants/DispositionEnPile.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Compte les déplacements et changements de taille d'un widget.
struct Mouvements final : QObject {
    int n = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        n += e->type() == QEvent::Move || e->type() == QEvent::Resize;
        return false;
    }
};

QWidget* bloc(int hauteur, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setMinimumHeight(0);
    w->setFixedHeight(hauteur);
    return w;
}

void poser() {
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

}  // namespace

TEST(DispositionEnPileTest, chaqueElementGardeSaHauteurEtLaPlaceEnTropVaAuxRessorts) {
    struct Cas {
        const char* nom;
        int hauteurDuParent;
        bool ressort;
        QList<int> hauts;  // le haut de chaque bloc attendu
    };
    // Trois blocs de 40, 60 et 30, 10 points d'écart, marges de 5 : 160 de contenu.
    const QList<int> hauteurs{40, 60, 30};
    for (const Cas& c : {Cas{"la place manque : rien ne s'écrase", 100, false, {5, 55, 125}},
                         Cas{"juste la place", 160, false, {5, 55, 125}},
                         Cas{"de la place en trop, sans ressort : elle reste au bas", 300, false, {5, 55, 125}},
                         Cas{"de la place en trop, un ressort en tête : il la prend", 300, true, {145, 195, 265}}}) {
        SCOPED_TRACE(c.nom);
        // Dans une fenêtre, sans disposition : le parent a la hauteur qu'on lui donne.
        QWidget fenetre;
        auto& hote = *new QWidget(&fenetre);
        auto* pile = new DispositionEnPile(&hote);
        pile->setContentsMargins(5, 5, 5, 5);
        pile->setSpacing(10);
        if (c.ressort)
            pile->addStretch(1);
        QList<QWidget*> blocs;
        for (int h : hauteurs) {
            blocs << bloc(h, &hote);
            pile->addWidget(blocs.last());
        }
        EXPECT_EQ(pile->sizeHint().height(), 160);
        EXPECT_EQ(pile->minimumSize().height(), 160) << "le minimum est la hauteur voulue";
        fenetre.resize(300, 400);
        fenetre.show();
        hote.setGeometry(0, 0, 200, c.hauteurDuParent);
        poser();
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(blocs[i]->y(), c.hauts[i]) << i;
            EXPECT_EQ(blocs[i]->height(), hauteurs[i]) << i;
            EXPECT_EQ(blocs[i]->width(), 190) << i;
        }
    }
}

TEST(DispositionEnPileTest, unElementQuiGranditNeDeplaceQueCeuxDEnDessous) {
    QWidget hote;
    auto* pile = new DispositionEnPile(&hote);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    QList<QWidget*> blocs;
    for (int i = 0; i < 6; ++i) {
        blocs << bloc(20, &hote);
        pile->addWidget(blocs.last());
    }
    // Un texte qui passe à la ligne : sa hauteur suit la largeur.
    auto* texte = new QLabel(QStringLiteral("court"), &hote);
    texte->setWordWrap(true);
    pile->insertWidget(3, texte);
    hote.resize(120, 400);
    hote.show();
    poser();
    const int avant = texte->height();
    ASSERT_EQ(blocs[3]->y(), texte->y() + avant);
    std::vector<std::unique_ptr<Mouvements>> mouvements;
    for (QWidget* b : blocs) {
        mouvements.push_back(std::make_unique<Mouvements>());
        b->installEventFilter(mouvements.back().get());
    }
    texte->setText(QStringLiteral("bien plus long, sur plusieurs lignes à cette largeur étroite de colonne"));
    poser();
    ASSERT_GT(texte->height(), avant);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(mouvements[i]->n, 0) << "au-dessus : " << i;
    for (int i = 3; i < 6; ++i) {
        EXPECT_EQ(mouvements[i]->n, 1) << "en dessous : " << i;
        EXPECT_EQ(blocs[i]->y(), texte->y() + texte->height() + 20 * (i - 3)) << i;
    }
    // Caché, il ne prend plus de place ; remontré, il la reprend.
    texte->hide();
    poser();
    EXPECT_EQ(blocs[3]->y(), 60);
    texte->show();
    poser();
    EXPECT_EQ(blocs[3]->y(), texte->y() + texte->height());
    // Une rangée refaite à la même place (l'ancienne détruite) est posée comme elle.
    pile->removeWidget(blocs[1]);
    delete blocs[1];
    blocs[1] = bloc(20, &hote);
    pile->insertWidget(1, blocs[1]);
    blocs[1]->show();
    poser();
    EXPECT_EQ(blocs[1]->geometry(), QRect(0, 20, 120, 20));
}

// Après un changement, la pile ne reprend qu'au premier élément qui change :
// chaque élément doit finir là où une pose entière le mettrait.
TEST(DispositionEnPileTest, apresUnChangementChaqueElementEstOuLaPoseEntiereLeMettrait) {
    struct Cas {
        const char* nom;
        std::function<void(DispositionEnPile&, QList<QWidget*>&, QWidget&)> changer;
    };
    const QList<Cas> cas{
        {"un élément du milieu grandit", [](auto&, auto& b, auto&) { b[4]->setFixedHeight(75); }},
        {"le dernier rapetisse", [](auto&, auto& b, auto&) { b.last()->setFixedHeight(3); }},
        {"le premier grandit", [](auto&, auto& b, auto&) { b[0]->setFixedHeight(50); }},
        {"l'un grandit, celui d'avant rend la différence",
         [](auto&, auto& b, auto&) {
             b[3]->setFixedHeight(38);
             b[2]->setFixedHeight(7);
         }},
        {"deux changent, loin l'un de l'autre, et se compensent",
         [](auto&, auto& b, auto&) {
             b[1]->setFixedHeight(31);
             b[6]->setFixedHeight(16);
         }},
        {"un élément caché", [](auto&, auto& b, auto&) { b[2]->hide(); }},
        {"l'écart change", [](auto& p, auto&, auto&) { p.setSpacing(3); }},
        {"les marges changent", [](auto& p, auto&, auto&) { p.setContentsMargins(9, 12, 9, 0); }},
        {"un élément inséré",
         [](auto& p, auto& b, auto& hote) {
             b.insert(3, bloc(33, &hote));
             p.insertWidget(3, b[3]);
             b[3]->show();
         }},
        {"un élément inséré, celui d'avant rend sa place : ceux d'en dessous ne bougent pas",
         [](auto& p, auto& b, auto& hote) {
             b.insert(3, bloc(12, &hote));
             p.insertWidget(3, b[3]);
             b[3]->show();
             b[2]->setFixedHeight(b[2]->minimumHeight() - 12 - p.spacing());
         }},
        {"deux éléments insérés en tête et un au bout",
         [](auto& p, auto& b, auto& hote) {
             for (int i = 0; i < 2; ++i) {
                 b.insert(0, bloc(5 + i, &hote));
                 p.insertWidget(0, b[0]);
                 b[0]->show();
             }
             b << bloc(9, &hote);
             p.addWidget(b.last());
             b.last()->show();
         }},
        {"un élément inséré caché, puis montré plus bas",
         [](auto& p, auto& b, auto& hote) {
             b.insert(5, bloc(14, &hote));
             b[5]->hide();
             p.insertWidget(5, b[5]);
             b[6]->setFixedHeight(40);
         }},
        {"un élément remplacé à sa place",
         [](auto& p, auto& b, auto& hote) {
             QWidget* nouveau = bloc(44, &hote);
             delete p.replaceWidget(b[5], nouveau);
             delete std::exchange(b[5], nouveau);
             nouveau->show();
         }},
        {"un élément retiré",
         [](auto& p, auto& b, auto&) {
             p.removeWidget(b[1]);
             delete b.takeAt(1);
         }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QWidget hote;
        auto* pile = new DispositionEnPile(&hote);
        pile->setContentsMargins(4, 6, 4, 2);
        pile->setSpacing(10);
        QList<QWidget*> blocs;
        for (int i = 0; i < 8; ++i) {
            blocs << bloc(20 + i, &hote);
            pile->addWidget(blocs.last());
        }
        hote.resize(150, 100);
        hote.show();
        poser();
        c.changer(*pile, blocs, hote);
        poser();
        // Sans disposition au-dessus, l'hôte garde sa taille : la pile y déborde.
        const QMargins m = pile->contentsMargins();
        int y = m.top();
        bool avant = false;
        for (QWidget* b : std::as_const(blocs)) {
            if (b->isHidden())
                continue;
            if (avant)
                y += pile->spacing();
            avant = true;
            EXPECT_EQ(b->geometry(), QRect(m.left(), y, 150 - m.left() - m.right(), b->minimumHeight()))
                << blocs.indexOf(b);
            y += b->minimumHeight();
        }
    }
}

// Une zone qui défile demande la hauteur de sa colonne avec et sans sa barre,
// tour à tour : chaque largeur a la sienne, et un changement les refait toutes,
// avec l'indication de taille, qu'on la demande avant les hauteurs ou après.
TEST(DispositionEnPileTest, laHauteurSuitChaqueLargeurDemandeeEtChaqueChangement) {
    QWidget hote;
    auto* pile = new DispositionEnPile(&hote);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    const QString phrase =
        QStringLiteral("Le déménagement se prépare en trois temps : la salle, l'équipe, les accès. ");
    auto* texte = new QLabel(phrase.repeated(4), &hote);
    texte->setWordWrap(true);
    pile->addWidget(texte);
    pile->addWidget(bloc(30, &hote));
    hote.show();
    const auto attendue = [&](int largeur) { return texte->heightForWidth(largeur) + 30; };
    ASSERT_GT(attendue(120), attendue(600));
    const auto indication = [&] { return texte->isHidden() ? 30 : texte->sizeHint().height() + 30; };
    for (const QString& contenu : {phrase.repeated(4), phrase.repeated(12), phrase}) {
        SCOPED_TRACE(contenu.size());
        texte->setText(contenu);
        for (int tour = 0; tour < 2; ++tour) {
            if (tour == 0) {
                EXPECT_EQ(pile->sizeHint().height(), indication()) << "avant les hauteurs";
            }
            for (int largeur : {300, 120, 600, 300, 600}) {
                EXPECT_EQ(pile->heightForWidth(largeur), attendue(largeur)) << largeur;
                EXPECT_EQ(pile->minimumHeightForWidth(largeur), attendue(largeur)) << largeur;
            }
            EXPECT_EQ(pile->sizeHint().height(), indication()) << "après les hauteurs";
            EXPECT_EQ(pile->minimumSize().height(), indication());
        }
    }
    // Un élément caché ne compte plus, à aucune des largeurs retenues ; montré, il revient.
    pile->heightForWidth(300);
    pile->heightForWidth(600);
    texte->hide();
    for (int largeur : {600, 300})
        EXPECT_EQ(pile->heightForWidth(largeur), 30) << largeur;
    EXPECT_EQ(pile->sizeHint().height(), indication());
    texte->show();
    EXPECT_EQ(pile->sizeHint().height(), indication());
    for (int largeur : {300, 600})
        EXPECT_EQ(pile->heightForWidth(largeur), attendue(largeur)) << largeur;
}
