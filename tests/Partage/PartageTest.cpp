// La feuille du partage d'une note pour de vrai : présentée sur la fenêtre
// tant que la liaison est vraie, avec la note et le jeton lus à l'ouverture,
// titrée, dans la classe moyenne ; Échap et la croix la ferment et remettent
// la liaison à faux. Rendus en clair et en sombre.

#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "UI/Partage/FeuilleDePartage.h"
#include "UI/Theme.h"
#include "tests/Partage/OutilsDePartage.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

using OutilsDePartage::laisserPasser;
using OutilsDePartage::rendre;

namespace {

FeuilleDePartage* feuilleMontree() {
    for (auto* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<FeuilleDePartage*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

}  // namespace

TEST(FeuilleDePartageVue, presenteeTantQueLaLiaisonEstVraieEtFermeeAuClavier) {
    QWidget fenetre;
    fenetre.resize(900, 700);
    fenetre.show();
    laisserPasser();
    Liaison<bool> ouverte(false);
    QString note = u"n1"_qs;
    std::optional<QString> jeton = u"jeton-1"_qs;
    feuilleDePartage(
        &fenetre, ouverte, [&] { return note; }, [&] { return jeton; });
    laisserPasser();
    EXPECT_FALSE(feuilleMontree());

    // Deux ouvertures : fermée par Échap, puis par la croix ; la seconde lit la note d'alors.
    for (const bool parEchap : {true, false}) {
        SCOPED_TRACE(parEchap ? "Échap" : "croix");
        ouverte.definir(true);
        ASSERT_TRUE(Tests::attendreQue([] { return feuilleMontree() != nullptr; }));
        FeuilleDePartage* f = feuilleMontree();
        EXPECT_EQ(f->noteId(), note);
        EXPECT_EQ(f->jeton(), jeton);
        EXPECT_EQ(f->entete()->titre()->text(), u"Partager"_qs);
        ASSERT_TRUE(f->entete()->sousTitre());
        EXPECT_EQ(f->entete()->sousTitre()->text(), FeuilleDePartage::sousTitre);
        auto* cadre = qobject_cast<FeuilleModale*>(f->window());
        ASSERT_TRUE(cadre);
        // La surface, hors des marges de l'ombre : la classe moyenne, entre 240 et 760 points.
        EXPECT_EQ(cadre->surface().width(), Feuilles::largeur(TailleDeFeuille::moyenne));
        EXPECT_GE(cadre->surface().height(), 240);
        EXPECT_LE(cadre->surface().height(), 760);
        if (parEchap) {
            rendre(&fenetre, cadre, u"feuille-partage"_qs);
            // Au widget qui a le focus dans la feuille, sinon à la feuille.
            QWidget* cible = QApplication::focusWidget();
            if (!cible || cible->window() != cadre)
                cible = cadre;
            QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(cible, &echap);
        } else {
            ASSERT_TRUE(f->entete()->boutonFermer());
            f->entete()->boutonFermer()->click();
        }
        EXPECT_TRUE(Tests::attendreQue([&] { return !ouverte.valeur(); }));
        EXPECT_TRUE(Tests::attendreQue([] { return feuilleMontree() == nullptr; }));
        note = u"n2"_qs;
        jeton.reset();
    }
}
