// Échap qui arrive à la fenêtre sans que rien ne l'ait pris : l'écran poussé
// revient, sauf si le champ qui a le clavier tient un texte tapé ; sans écran
// poussé, la sélection du champ se replie d'abord, puis l'action de la fenêtre
// (une fenêtre de note se ferme) ; une vue qui prend Échap la garde.

#include "Commun.h"
#include "UI/Cadres/PileDeNavigation.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Cadres;

namespace {

// Une vue qui se sert d'Échap.
class PrendEchap final : public QWidget {
public:
    using QWidget::QWidget;
    int recus = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() != Qt::Key_Escape)
            return QWidget::keyPressEvent(e);
        ++recus;
        e->accept();
    }
};

class RetourAuClavierFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        auto* l = new QVBoxLayout(fenetre.get());
        pile = new PileDeNavigation(new QPushButton(QStringLiteral("Racine")), false, fenetre.get());
        l->addWidget(pile);
        new RetourAuClavier(fenetre.get(), [this] { ++fermetures; });
        QApplication::setActiveWindow(fenetre.get());
        tour();
    }
    // Un écran poussé qui tient `vue`, le clavier sur elle.
    void pousserAvec(QWidget* vue) {
        auto* ecran = new QWidget;
        (new QVBoxLayout(ecran))->addWidget(vue);
        pile->pousser(ecran);
        tour();
        vue->setFocus();
        tour();
    }
    PileDeNavigation* pile = nullptr;
    int fermetures = 0;
};

}  // namespace

TEST_F(RetourAuClavierFixture, echapFaitRevenirLEcranPousseSaufUnTexteTape) {
    const struct {
        const char* cas;
        QString texte;  // pour un champ ; nul pour un bouton
        bool revient;
    } cas[] = {{"bouton", QString(), true}, {"champ vide", u""_qs, true}, {"champ tapé", u"à garder"_qs, false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cas);
        QWidget* vue = c.texte.isNull() ? static_cast<QWidget*>(new QPushButton(QStringLiteral("Dans l'écran")))
                                        : new QLineEdit(c.texte);
        pousserAvec(vue);
        ASSERT_EQ(pile->profondeur(), 2);
        ASSERT_EQ(QApplication::focusWidget(), vue);
        taper(fenetre.get(), Qt::Key_Escape);
        tour();
        EXPECT_EQ(pile->profondeur(), c.revient ? 1 : 2);
        if (!c.revient) {
            EXPECT_EQ(static_cast<QLineEdit*>(vue)->text(), c.texte);
        }
        EXPECT_EQ(fermetures, 0) << "un écran poussé ne ferme pas la fenêtre";
        pile->revenirALaRacine();
        tour();
    }
}

TEST_F(RetourAuClavierFixture, sansEcranPousseLaSelectionSeReplieAvantLaFermeture) {
    auto* champ = new QLineEdit(QStringLiteral("du texte choisi"), fenetre.get());
    fenetre->layout()->addWidget(champ);
    champ->show();
    champ->setFocus();
    champ->selectAll();
    tour();
    taper(fenetre.get(), Qt::Key_Escape);
    EXPECT_FALSE(champ->hasSelectedText());
    EXPECT_EQ(champ->text(), u"du texte choisi"_qs);
    EXPECT_EQ(fermetures, 0);
    taper(fenetre.get(), Qt::Key_Escape);
    EXPECT_EQ(fermetures, 1);
    // Avec un modificateur, Échap n'est pas la touche du retour.
    taper(fenetre.get(), Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(fermetures, 1);
}

TEST_F(RetourAuClavierFixture, uneVueQuiPrendEchapLaGarde) {
    auto* vue = new PrendEchap;
    vue->setFocusPolicy(Qt::StrongFocus);
    pousserAvec(vue);
    ASSERT_EQ(QApplication::focusWidget(), vue);
    taper(fenetre.get(), Qt::Key_Escape);
    tour();
    EXPECT_EQ(vue->recus, 1);
    EXPECT_EQ(pile->profondeur(), 2);
    EXPECT_EQ(fermetures, 0);
}
