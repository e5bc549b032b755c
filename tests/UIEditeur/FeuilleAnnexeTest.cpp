// La feuille d'une annexe contre la doublure : premier chargement à
// l'affichage, « Charger la suite », le sous-titre qui suit la longueur ; rendus.

#include "UI/Composants/Boutons.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/FeuilleAnnexe.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

class FeuilleAnnexeTest : public BancBail {};

TEST_F(FeuilleAnnexeTest, chargeALAffichageEtSuitLaSuite) {
    QString tout;
    // Each sentence is 64 UTF-16 units, so tout holds 30 × 64 = 1920, enough that the first load
    // leaves a remainder.
    for (int i = 0; i < 30; ++i)
        tout += QStringLiteral("Zoé : on valide le budget du trimestre et la date de lancement. ");
    serveur.deposer("/annexes/n1", nlohmann::ordered_json{{"transcription", tout.toStdString()}}.dump());
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        auto* feuille = new FeuilleAnnexe(new AnnexeDeNote(api1.get(), u"n1"_qs, u"transcription"_qs));
        Theme::imposerAspect(feuille, aspect);
        feuille->resize(600, 520);
        feuille->show();
        ASSERT_TRUE(Tests::attendreQue([&] { return !feuille->annexe()->texte().isEmpty(); }));
        QApplication::processEvents();
        EXPECT_TRUE(feuille->lienSuite()->isVisibleTo(feuille));
        // The total is that of the whole text, 1920, even though only its beginning is loaded; it
        // counts QString units, not the 1950 UTF-8 bytes served.
        EXPECT_EQ(feuille->annexe()->total(), tout.size());
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString nom = aspect == Aspect::sombre ? QStringLiteral("feuille-annexe-sombre.png")
                                                     : QStringLiteral("feuille-annexe-clair.png");
        EXPECT_TRUE(feuille->grab().save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom)));

        feuille->lienSuite()->click();
        ASSERT_TRUE(Tests::attendreQue([&] { return !feuille->annexe()->suivant(); }));
        EXPECT_EQ(feuille->annexe()->texte(), tout);
        QApplication::processEvents();
        EXPECT_FALSE(feuille->lienSuite()->isVisibleTo(feuille));
        delete feuille;
    }
}
