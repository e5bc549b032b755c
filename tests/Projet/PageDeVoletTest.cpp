// Le cadre d'une page du volet, hors écran : le retour seulement quand il est
// donné, Échap et la croix qui ferment, l'aide sur l'en-tête seulement quand
// elle dit quelque chose, le pied seulement quand la page en a un.

#include "UI/Cadres/Chargement.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/VoletProjet/PageDeVolet.h"
#include "tests/UI/Clavier.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <memory>

TEST(PageDeVolet, RetourAideEtPied) {
    struct Cas {
        bool retour;
        std::optional<QString> aide;
        bool pied;
    };
    for (const Cas& c : {Cas{false, std::nullopt, false}, Cas{true, QString(""), true},
                         Cas{true, QString("3 faits"), false}}) {
        int fermetures = 0, retours = 0;
        std::function<void()> retour;
        if (c.retour)
            retour = [&] { ++retours; };
        PageDeVolet page("Mémoire", c.aide, retour, [&] { ++fermetures; },
                         c.pied ? new QLabel("Ajouter") : nullptr);
        page.resize(400, 600);
        page.show();
        EXPECT_EQ(page.entete()->boutonRetour() != nullptr, c.retour);
        EXPECT_EQ(page.pied() != nullptr, c.pied);
        EXPECT_EQ(page.entete()->toolTip(), c.aide.value_or(QString()));
        if (c.retour) {
            page.entete()->boutonRetour()->click();
            EXPECT_EQ(retours, 1);
        }
        page.entete()->boutonFermer()->click();
        Tests::touche(&page, Qt::Key_Escape);
        EXPECT_EQ(fermetures, 2);
    }
}

// Une page du volet en chargement montre ses cartes fantômes sous le reflet ;
// en échec, l'écran d'échec ; prête, son contenu.
TEST(PageDeVolet, leSqueletteDUnePageEnChargementEstSousLeReflet) {
    const auto pret = [] { return new QLabel(QStringLiteral("prêt")); };
    std::unique_ptr<QWidget> enCours(PagesDeVolet::selonLEtat(Chargement<bool>::enCours(), 3, {}, pret));
    auto* fantome = qobject_cast<FantomeCartes*>(enCours.get());
    ASSERT_TRUE(fantome);
    EXPECT_TRUE(fantome->findChild<BalayageSquelette*>());
    std::unique_ptr<QWidget> echec(
        PagesDeVolet::selonLEtat(Chargement<bool>::echec(QStringLiteral("Le service n'a pas répondu.")), 3, {}, pret));
    EXPECT_TRUE(qobject_cast<EcranEchec*>(echec.get()));
    std::unique_ptr<QWidget> charge(PagesDeVolet::selonLEtat(Chargement<bool>::pret(true), 3, {}, pret));
    EXPECT_TRUE(qobject_cast<QLabel*>(charge.get()));
}
