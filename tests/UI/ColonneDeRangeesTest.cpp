// La colonne de rangées posées à la main : les rangées montrées se suivent à
// la largeur de la colonne, un filet d'un point entre deux, les cachées ne
// prennent pas de place ; la hauteur annoncée à la disposition qui la porte
// suit ; une rangée qui change de taille est reposée ; filtrer ne crée ni ne
// détruit aucune rangée.

#include "UI/Composants/ColonneDeRangees.h"

#include "UI/Composants/CadreDeFeuille.h"

#include "tests/commun/Attendre.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Une rangée de hauteur fixe, qu'on peut changer.
class RangeeDeTest final : public QWidget {
public:
    RangeeDeTest(QString nom, int hauteur) : nom_(std::move(nom)), hauteur_(hauteur) {}
    QSize sizeHint() const override { return {50, hauteur_}; }
    void definirHauteur(int h) {
        hauteur_ = h;
        updateGeometry();
    }
    const QString& nom() const { return nom_; }

private:
    QString nom_;
    int hauteur_;
};

struct Hote {
    Hote() {
        auto* pile = new QVBoxLayout(&fenetre);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(0);
        colonne = new ColonneDeRangees(true, &fenetre);
        pile->addWidget(colonne);
        pile->addStretch(1);
        for (const auto& [nom, h] : {std::pair{"a", 20}, {"b", 30}, {"c", 40}, {"d", 50}}) {
            auto* r = new RangeeDeTest(QString::fromUtf8(nom), h);
            rangees << r;
            colonne->ajouter(r);
        }
        fenetre.resize(300, 600);
        fenetre.show();
    }
    QStringList montrees() const {
        QStringList l;
        for (QWidget* w : colonne->rangeesMontrees())
            l << static_cast<RangeeDeTest*>(w)->nom();
        return l;
    }
    void montrer(const QStringList& noms) {
        colonne->montrer([&noms](QWidget* w) { return noms.contains(static_cast<RangeeDeTest*>(w)->nom()); });
    }
    QWidget fenetre;
    ColonneDeRangees* colonne;
    QList<RangeeDeTest*> rangees;
};

}  // namespace

TEST(ColonneDeRangeesTest, lesRangeesMontreesSeSuiventAvecUnFiletEntreDeux) {
    Hote h;
    const struct {
        const char* nom;
        QStringList montrees;
        QList<int> hauts;  // le haut de chaque rangée montrée
        int hauteur;       // celle de la colonne
    } cas[] = {
        {"aucune", {}, {}, 0},
        {"une seule, sans filet", {u"c"_qs}, {0}, 40},
        {"toutes", {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs}, {0, 21, 52, 93}, 143},
        {"deux séparées par des cachées", {u"a"_qs, u"d"_qs}, {0, 21}, 71},
        {"la dernière seule", {u"d"_qs}, {0}, 50},
    };
    QList<QPointer<QWidget>> gardees;
    for (auto* r : h.rangees)
        gardees << r;
    for (const auto& c : cas) {
        h.montrer(c.montrees);
        EXPECT_EQ(h.montrees(), c.montrees) << c.nom;
        ASSERT_TRUE(Tests::attendreQue([&] { return h.colonne->height() == c.hauteur; }))
            << c.nom << " " << h.colonne->height();
        EXPECT_EQ(h.colonne->heightForWidth(300), c.hauteur) << c.nom;
        QList<int> hauts;
        for (auto* r : h.rangees) {
            const bool montree = c.montrees.contains(r->nom());
            EXPECT_EQ(r->isVisible(), montree) << c.nom << " " << r->nom().toStdString();
            if (montree) {
                hauts << r->y();
                EXPECT_EQ(r->width(), 300) << c.nom;
                EXPECT_EQ(r->height(), r->sizeHint().height()) << c.nom;
            }
        }
        EXPECT_EQ(hauts, c.hauts) << c.nom;
    }
    // Filtrer n'a créé ni détruit aucune rangée.
    for (const auto& g : gardees)
        EXPECT_TRUE(g);
    EXPECT_EQ(h.colonne->rangees().size(), 4);
}

// Une rangée qui grandit repousse les suivantes et la colonne ; cachée, sa
// nouvelle taille compte dès qu'elle revient.
TEST(ColonneDeRangeesTest, uneRangeeQuiChangeDeTailleEstReposee) {
    Hote h;
    h.montrer({u"a"_qs, u"b"_qs, u"c"_qs});
    ASSERT_TRUE(Tests::attendreQue([&] { return h.colonne->height() == 20 + 1 + 30 + 1 + 40; }));
    h.rangees[0]->definirHauteur(60);
    ASSERT_TRUE(Tests::attendreQue([&] { return h.rangees[1]->y() == 61; })) << h.rangees[1]->y();
    EXPECT_EQ(h.rangees[0]->height(), 60);
    EXPECT_EQ(h.rangees[2]->y(), 92);
    ASSERT_TRUE(Tests::attendreQue([&] { return h.colonne->height() == 132; })) << h.colonne->height();

    h.rangees[3]->definirHauteur(10);
    h.montrer({u"d"_qs, u"a"_qs});
    ASSERT_TRUE(Tests::attendreQue([&] { return h.colonne->height() == 60 + 1 + 10; })) << h.colonne->height();
    EXPECT_EQ(h.rangees[3]->y(), 61);
    EXPECT_EQ(h.rangees[3]->height(), 10);
}

// La colonne élargie repose ses rangées ; vidée, elle ne tient plus rien.
TEST(ColonneDeRangeesTest, elleSuitSaLargeurEtSeVide) {
    Hote h;
    h.montrer({u"a"_qs, u"b"_qs});
    h.fenetre.resize(420, 600);
    ASSERT_TRUE(Tests::attendreQue([&] { return h.rangees[1]->width() == 420; }));
    EXPECT_EQ(h.rangees[0]->width(), 420);
    QPointer<QWidget> a = h.rangees[0];
    h.colonne->vider();
    EXPECT_TRUE(h.colonne->rangees().isEmpty());
    EXPECT_TRUE(h.colonne->rangeesMontrees().isEmpty());
    EXPECT_FALSE(a->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull());
    ASSERT_TRUE(Tests::attendreQue([&] { return h.colonne->height() == 0; })) << h.colonne->height();
}

// Dans le corps défilant d'une feuille, sous une carte : la liste qui
// raccourcit rend la place et ôte la barre ; rallongée, elle la remet. Tout
// est posé dès `montrer`, avant la moindre peinture.
TEST(ColonneDeRangeesTest, leCorpsDUneFeuilleSuitLaColonneDansLesDeuxSens) {
    CorpsDeFeuille corps(true, false);
    auto* carte = new QWidget;
    auto* pileCarte = new QVBoxLayout(carte);
    auto* colonne = new ColonneDeRangees(true, carte);
    pileCarte->addWidget(colonne);
    corps.ajouter(carte);
    auto* texte = new QLabel(u"Un texte qui suit la liste et se replie à la largeur donnée."_qs);
    texte->setWordWrap(true);
    corps.ajouter(texte);
    QList<RangeeDeTest*> rangees;
    for (int i = 0; i < 12; ++i) {
        rangees << new RangeeDeTest(QString::number(i), 60);
        colonne->ajouter(rangees.last());
    }
    corps.resize(400, 500);
    corps.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&corps));
    QScrollArea& defilement = *corps.defilement();
    QWidget* contenu = defilement.widget();
    // Le fil se pose sur le bord : la largeur du contenu ne dépend pas de lui.
    const int largeur = defilement.viewport()->width();
    EXPECT_EQ(largeur, defilement.width());
    const auto montrer = [&](int n) {
        colonne->montrer([&](QWidget* w) { return rangees.indexOf(static_cast<RangeeDeTest*>(w)) < n; });
    };
    const struct {
        int montrees;
        bool barre;
    } cas[] = {{12, true}, {1, false}, {12, true}, {2, false}, {1, false}, {12, true}};
    for (const auto& c : cas) {
        montrer(c.montrees);
        EXPECT_EQ(colonne->height(), 60 * c.montrees + c.montrees - 1) << c.montrees;
        EXPECT_EQ(corps.fil()->isVisible(), c.barre) << c.montrees;
        EXPECT_EQ(defilement.viewport()->width(), largeur) << c.montrees;
        EXPECT_EQ(contenu->height(),
                  std::max(defilement.viewport()->height(), contenu->heightForWidth(defilement.viewport()->width())))
            << c.montrees;
        EXPECT_EQ(contenu->width(), defilement.viewport()->width()) << c.montrees;
        EXPECT_EQ(rangees[c.montrees - 1]->width(), colonne->width()) << c.montrees;
    }
}
