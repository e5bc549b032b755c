// La table des émojis engendrée à la construction (groupes, noms français,
// entièrement qualifiés seulement), puis « Émojis et symboles… » dans le
// choix de l'icône d'une note : la palette au clavier, un choix qui entre
// dans le champ comme tapé et part ; rendus clair et sombre.

#include "UI/PaletteDeCaracteres/PaletteDeCaracteres.h"
#include "UI/PaletteDeCaracteres/TableDesEmojis.h"
#include "UI/SelecteurIconeNote/SelecteurIconeNote.h"
#include "UI/Theme.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

using Tests::touche;

namespace {

void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

const TableDesEmojis::Groupe* groupeNomme(const QString& nom) {
    for (const auto& g : TableDesEmojis::groupes())
        if (g.nom == nom)
            return &g;
    return nullptr;
}

}  // namespace

TEST(TableDesEmojis, lesGroupesEnFrancaisEtLesSeulsEmojisEntierementQualifies) {
    QStringList noms;
    for (const auto& g : TableDesEmojis::groupes())
        noms << g.nom;
    EXPECT_EQ(noms, (QStringList{"Émoticônes et émotions", "Personnes et corps", "Animaux et nature",
                                 "Nourriture et boissons", "Voyages et lieux", "Activités", "Objets", "Symboles",
                                 "Drapeaux"}));
    const auto* visages = groupeNomme("Émoticônes et émotions");
    ASSERT_TRUE(visages);
    EXPECT_EQ(visages->emojis.value(0), u"😀"_qs);
    // Les formes entièrement qualifiées seules : le sélecteur de variante est là.
    EXPECT_TRUE(visages->emojis.contains(u"\u263A\uFE0F"_qs));
    EXPECT_FALSE(visages->emojis.contains(u"\u263A"_qs));
    const auto* symboles = groupeNomme("Symboles");
    ASSERT_TRUE(symboles);
    EXPECT_TRUE(symboles->emojis.contains(u"#\uFE0F\u20E3"_qs));  // un caractère de base dans la séquence
    EXPECT_FALSE(symboles->emojis.contains(u"#\u20E3"_qs));
    const auto* drapeaux = groupeNomme("Drapeaux");
    ASSERT_TRUE(drapeaux);
    EXPECT_TRUE(drapeaux->emojis.contains(u"🇫🇷"_qs));
    // Les teintes de peau suivent leur personne, pas un groupe de composants.
    EXPECT_TRUE(groupeNomme("Personnes et corps")->emojis.contains(u"👋🏽"_qs));
    EXPECT_EQ(TableDesEmojis::nomFrancais("Inconnu"), QString("Inconnu"));
}

// Sur l'horloge virtuelle : le focus différé du champ part quand le test le dit.
class ChoixAvecPalette : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        Theme::definirMouvementReduit(true);
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        Rendus::AvecHorloge::TearDown();
    }
    SelecteurIconeNote* ouvrir(Aspect aspect, std::optional<QString> valeur) {
        fenetre.reset();
        fenetre = std::make_unique<QWidget>();
        Theme::imposerAspect(fenetre.get(), aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        auto* modele = new SelecteurIconeNoteModele(
            std::move(valeur), [this](std::optional<QString> v) { changes << v.value_or(QString()); },
            [this] { ++fermetures; }, nullptr);
        auto* vue = new SelecteurIconeNote(modele, fenetre.get());
        modele->setParent(vue);
        l->addWidget(vue);
        fenetre->show();
        fenetre->activateWindow();
        tours();
        return vue;
    }
    std::unique_ptr<QWidget> fenetre;
    QStringList changes;
    int fermetures = 0;
};

TEST_F(ChoixAvecPalette, unEmojiDeLaPaletteChoisiAuClavier) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        changes.clear();
        fermetures = 0;
        SelecteurIconeNote* vue = ouvrir(aspect, u"📝"_qs);
        ASSERT_TRUE(vue->boutonPalette());
        EXPECT_EQ(vue->boutonPalette()->text(), QString("Émojis et symboles…"));
        EXPECT_FALSE(vue->palette());
        vue->boutonPalette()->setFocus(Qt::TabFocusReason);
        touche(vue->boutonPalette(), Qt::Key_Space, u" "_qs);
        tours();
        PaletteDeCaracteres* palette = vue->palette();
        ASSERT_TRUE(palette);
        GrilleDeCaracteres* grille = palette->grille();
        EXPECT_EQ(grille->window()->focusWidget(), grille);
        // Le focus différé du champ, échu après l'ouverture, laisse le clavier à la palette.
        horloge.avancer(SelecteurIconeNoteModele::focusMs + 1);
        tours();
        EXPECT_EQ(grille->window()->focusWidget(), grille);
        EXPECT_EQ(grille->accessibleName(), QString("Émoticônes et émotions"));
        const int colonnes = grille->colonnes();
        EXPECT_GE(colonnes, 6);
        touche(grille, Qt::Key_Right);
        touche(grille, Qt::Key_Down);
        touche(grille, Qt::Key_Left);
        touche(grille, Qt::Key_Right);
        EXPECT_EQ(grille->courant(), colonnes + 1);
        Rendus::saisir(vue->window(), u"choix-icone-palette-"_qs + Rendus::nomAspect(aspect) + u".png"_qs);

        // Un autre groupe par ses onglets ; sa grille repart de la première case.
        OngletDePalette* drapeaux = palette->onglets().value(8);
        ASSERT_TRUE(drapeaux);
        EXPECT_EQ(drapeaux->accessibleName(), QString("Drapeaux"));
        drapeaux->setFocus(Qt::TabFocusReason);
        touche(drapeaux, Qt::Key_Space, u" "_qs);
        tours();
        EXPECT_TRUE(drapeaux->isChecked());
        EXPECT_EQ(grille->courant(), 0);
        EXPECT_EQ(grille->caracteres(), groupeNomme("Drapeaux")->emojis);
        Rendus::saisir(vue->window(), u"choix-icone-palette-drapeaux-"_qs + Rendus::nomAspect(aspect) + u".png"_qs);
        palette->onglets()[0]->click();
        tours();

        // Entrée : l'émoji entre dans le champ après celui de la note, la règle du champ garde le nouveau.
        grille->setFocus(Qt::TabFocusReason);
        grille->definirCourant(colonnes + 1);
        const QString attendu = groupeNomme("Émoticônes et émotions")->emojis[colonnes + 1];
        touche(grille, Qt::Key_Return);
        EXPECT_EQ(changes, QStringList{attendu});
        EXPECT_EQ(fermetures, 1);
    }
}

TEST_F(ChoixAvecPalette, leFocusRepartDeLaFinDuChampEtUnePressionSansRelacheNeChoisitRien) {
    SelecteurIconeNote* vue = ouvrir(Aspect::clair, std::nullopt);
    vue->ouvrirLaPalette();
    tours();
    GrilleDeCaracteres* grille = vue->palette()->grille();
    // Une case appuyée puis relâchée ailleurs ne choisit rien ; relâchée sur elle, elle part.
    const QRect c0 = grille->caseDe(0);
    const QRect c1 = grille->caseDe(1);
    QMouseEvent appui(QEvent::MouseButtonPress, c0.center(), grille->mapToGlobal(c0.center()), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent ailleurs(QEvent::MouseButtonRelease, c1.center(), grille->mapToGlobal(c1.center()), Qt::LeftButton,
                         Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grille, &appui);
    QApplication::sendEvent(grille, &ailleurs);
    EXPECT_TRUE(changes.isEmpty());
    QMouseEvent appui1(QEvent::MouseButtonPress, c1.center(), grille->mapToGlobal(c1.center()), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QMouseEvent relache1(QEvent::MouseButtonRelease, c1.center(), grille->mapToGlobal(c1.center()), Qt::LeftButton,
                         Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grille, &appui1);
    QApplication::sendEvent(grille, &relache1);
    EXPECT_EQ(changes, QStringList{grille->caracteres()[1]});
    // Aux bords, les flèches restent dans la grille.
    grille->definirCourant(0);
    touche(grille, Qt::Key_Up);
    touche(grille, Qt::Key_Left);
    EXPECT_EQ(grille->courant(), 0);
    touche(grille, Qt::Key_End);
    const int dernier = int(grille->caracteres().size()) - 1;
    EXPECT_EQ(grille->courant(), dernier);
    touche(grille, Qt::Key_Down);
    touche(grille, Qt::Key_Right);
    EXPECT_EQ(grille->courant(), dernier);
}

TEST(OngletsDePalette, lOngletChoisiSeDetacheDuFondDansLesDeuxAspects) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        Rendus::Feuille fond(aspect, &Palette::carte);
        auto* l = new QVBoxLayout(&fond);
        auto* palette = new PaletteDeCaracteres(&fond);
        l->addWidget(palette);
        fond.resize(360, 300);
        fond.show();
        tours();
        ASSERT_GE(palette->onglets().size(), 2);
        ASSERT_TRUE(palette->onglets()[0]->isChecked());
        const QImage image = fond.grab().toImage();
        // Au bord gauche de l'onglet, loin de son émoji et du trait du focus.
        auto teinte = [&](QWidget* onglet) {
            return QColor(image.pixel(onglet->mapTo(&fond, QPoint(4, onglet->height() / 2))));
        };
        const QColor choisi = teinte(palette->onglets()[0]);
        const QColor autre = teinte(palette->onglets()[1]);
        const int ecart = std::max({std::abs(choisi.red() - autre.red()), std::abs(choisi.green() - autre.green()),
                                    std::abs(choisi.blue() - autre.blue())});
        EXPECT_GE(ecart, 8) << choisi.name().toStdString() << " " << autre.name().toStdString();
        Rendus::ecrire(&fond, "palette-onglets-" + Rendus::nomAspect(aspect));
    }
}
