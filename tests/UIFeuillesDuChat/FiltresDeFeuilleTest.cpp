// Le champ de recherche et les puces d'une barre de filtres, dans une vraie
// fenêtre : ils écrivent les liaisons de leur hôte et suivent ses écritures,
// au clavier comme à la souris ; ce qu'en lit l'accessibilité ; rendus.

#include "UI/Composants/Champs.h"
#include "UI/Composants/Texte.h"
#include "UI/FeuillesDuChat/EnteteColonnesModele.h"
#include "UI/FeuillesDuChat/PuceDeFiltre.h"
#include "UI/FeuillesDuChat/RechercheDeFeuille.h"
#include "UI/Synthese/LigneModele.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Attendre.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

// The field and the host share one Liaison. The test changes the text from the clear button, then
// from the keyboard, then from the host, and after each change it reads the other side. The steps
// follow on from one another, so their order matters.
TEST(RechercheDeFeuille, lieeAuTexteDeLHote) {
    Liaison<QString> texte(u"bud"_qs);
    auto* fenetre = new Rendus::Feuille(Aspect::clair);
    auto* r = new RechercheDeFeuille(texte, u"Rechercher"_qs, fenetre);
    fenetre->resize(300, 60);
    fenetre->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return fenetre->isVisible(); }));
    QLineEdit* saisie = r->champ()->saisie();
    EXPECT_EQ(r->champ()->height(), 36);
    EXPECT_EQ(saisie->text(), u"bud"_qs);
    EXPECT_EQ(saisie->placeholderText(), u"Rechercher"_qs);
    // « Effacer » se montre avec du texte et le vide des deux côtés.
    EXPECT_TRUE(r->champ()->effacer()->isVisibleTo(r));
    EXPECT_EQ(r->champ()->effacer()->accessibleName(), u"Effacer"_qs);
    // No event loop runs between the click and the next two checks, so emptying the binding and
    // hiding the button must both be done within the click itself.
    r->champ()->effacer()->click();
    EXPECT_EQ(texte.valeur(), QString());
    EXPECT_FALSE(r->champ()->effacer()->isVisibleTo(r));
    // La frappe écrit la liaison ; l'hôte qui l'écrit est suivi.
    saisie->setFocus();
    // The field was emptied just above, so the three typed letters are its whole text; with "bud"
    // still there the expected value would not hold.
    QTest::keyClicks(saisie, u"Éco"_qs);
    EXPECT_EQ(texte.valeur(), u"Éco"_qs);
    // The host writes after the field was given the focus and typed into: an edit by the user does
    // not stop the field from following the binding.
    texte.definir(u"autre"_qs);
    EXPECT_EQ(saisie->text(), u"autre"_qs);
    // Deleted while the binding, a local declared before it, is still alive.
    delete fenetre;
}

TEST(PuceDeFiltre, basculeEtEtatChoisi) {
    Liaison<bool> actif(false);
    auto* fenetre = new Rendus::Feuille(Aspect::clair);
    auto* puce = new PuceDeFiltre(u"Avec cache"_qs, actif, fenetre);
    fenetre->resize(200, 60);
    fenetre->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return fenetre->isVisible(); }));
    EXPECT_EQ(puce->height(), 36);
    // The interface is queried once and asked again after each step, so its state has to follow
    // the chip rather than be a copy taken at this point.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(puce);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(QAccessible::Name), u"Avec cache"_qs);
    struct Pas {
        const char* nom;
        std::function<void()> geste;
        bool attendu;
    };
    // The steps are cumulative, each starting from the state the last one left: false, then true
    // by click, false by Space, true by the host, false by click. Moving or removing one changes
    // what the following ones must expect.
    const QList<Pas> pas{
        {"clic", [&] { puce->click(); }, true},
        {"espace", [&] { puce->setFocus(); QTest::keyClick(puce, Qt::Key_Space); }, false},
        {"hôte", [&] { actif.definir(true); }, true},
        {"clic encore", [&] { puce->click(); }, false},
    };
    for (const Pas& p : pas) {
        p.geste();
        // The binding, the chip and the accessible state are read after each step; the step's name
        // is printed so that a failure tells which gesture broke them.
        EXPECT_EQ(actif.valeur(), p.attendu) << p.nom;
        EXPECT_EQ(puce->actif(), p.attendu) << p.nom;
        EXPECT_EQ(bool(a->state().selected), p.attendu) << p.nom;
    }
    delete fenetre;
}

TEST(BarreDeFiltres, rendus) {
    Liaison<QString> texte(u"cla"_qs);
    // One chip starts chosen and two do not, so a single image shows both looks. The bindings live
    // outside the loop, so both aspects render the same state.
    Liaison<bool> raisonnement(true), images(false), cache(false);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        auto* fenetre = new Rendus::Feuille(aspect);
        auto* ligne = new QHBoxLayout(fenetre);
        ligne->setContentsMargins(12, 12, 12, 12);
        ligne->setSpacing(8);
        auto* r = new RechercheDeFeuille(texte, u"Rechercher"_qs, fenetre);
        r->setMinimumWidth(160);
        // Only the search field stretches. Of the 600 pixels, 24 go to the margins and 24 to the
        // three gaps, and the field takes what the chips leave of the other 552.
        ligne->addWidget(r, 1);
        ligne->addWidget(new PuceDeFiltre(u"Raisonnement"_qs, raisonnement, fenetre));
        ligne->addWidget(new PuceDeFiltre(u"Lit les images"_qs, images, fenetre));
        ligne->addWidget(new PuceDeFiltre(u"Avec cache"_qs, cache, fenetre));
        fenetre->resize(600, 60);
        Rendus::ecrire(fenetre, u"filtres-de-feuille-"_qs + Rendus::nomAspect(aspect));
        delete fenetre;
    }
}

// L'en-tête tombe sur les colonnes des rangées, quelle que soit la largeur, et
// ne donne rien à lire à l'accessibilité.
TEST(EnteteColonnesModele, alignementSurLesRangees) {
    ChatModel m;
    m.id = u"m"_qs;
    m.name = u"Modèle servi"_qs;
    m.inputPerMillion = 3;
    m.outputPerMillion = 15;
    m.contextMax = 200000;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        for (const int largeur : {460, 600}) {
            auto* fenetre = new Rendus::Feuille(aspect, &Palette::carte);
            auto* pile = new QVBoxLayout(fenetre);
            pile->setContentsMargins(0, 0, 0, 0);
            pile->setSpacing(0);
            auto* entete = new EnteteColonnesModele(fenetre);
            auto* ligne = new LigneModele(m, true, true, {}, fenetre);
            pile->addWidget(entete);
            pile->addWidget(ligne);
            fenetre->resize(largeur, fenetre->sizeHint().height());
            // The test itself neither shows the window nor activates its layout, so the rendering
            // has to stay ahead of the geometry checks below.
            Rendus::ecrire(fenetre, u"entete-colonnes-"_qs + QString::number(largeur) + u'-' + Rendus::nomAspect(aspect));
            const auto colonnes = entete->colonnes();
            // One column for the title and one for each of the four values. Fatal, because the
            // loop below reads up to index 4.
            ASSERT_EQ(colonnes.size(), 5);
            EXPECT_EQ(colonnes[0].titre, u"Modèle"_qs);
            ASSERT_EQ(ligne->valeurs().size(), 4);
            for (int i = 0; i < 4; ++i) {
                const QRect v = ligne->valeurs()[i]->geometry();
                // Value i sits under column i + 1, since column 0 is the title: value 0 goes with
                // column 1, value 3 with column 4. The coordinates are compared without mapping,
                // which relies on the zero margins giving header and row the same left edge.
                EXPECT_EQ(colonnes[i + 1].place.left(), v.left()) << largeur << " " << i;
                EXPECT_EQ(colonnes[i + 1].place.right(), v.right()) << largeur << " " << i;
            }
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(entete);
            ASSERT_TRUE(a);
            EXPECT_EQ(a->childCount(), 0);
            EXPECT_EQ(a->text(QAccessible::Name), QString());
            delete fenetre;
        }
    }
}
