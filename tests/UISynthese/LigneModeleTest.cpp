// La rangée d'un modèle dans ses deux mises en page : résumé ou colonnes,
// étiquettes, ligne d'hébergement selon qu'elle est retenue, et ce qu'en lit
// l'accessibilité ; rendus clair et sombre.

#include "Core/FeuillesDuChat/ChoixDuModele.h"
#include "UI/Composants/Texte.h"
#include "UI/Synthese/LigneModele.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A model with every optional part filled in: hosting label and notice, prices, reasoning and
// vision. The cache price is a tenth of the input price, 0.3 against 3, which the wide layout
// shows as 10 %; the context of 200000 shows as "200k".
ChatModel nuage() {
    ChatModel m;
    m.id = u"nuage"_qs;
    m.name = u"Nuage Large"_qs;
    m.cloud = true;
    m.nonEuLabel = u"hébergé hors UE"_qs;
    m.nonEuNotice = u"Vos messages quittent l'Union européenne."_qs;
    m.contextMax = 200000;
    m.inputPerMillion = 3;
    m.outputPerMillion = 15;
    m.cachePerMillion = 0.3;
    m.reasoningEfforts = {u"low"_qs};
    m.vision = true;
    return m;
}

// The sparse counterpart: no output price, no cache price, no hosting text and no labels. A
// context of 999 stays below a thousand, so it is shown in full without the "k".
ChatModel local() {
    ChatModel m;
    m.id = u"local"_qs;
    m.name = u"Local"_qs;
    m.contextMax = 999;
    m.inputPerMillion = 0.15;
    return m;
}

// Gathers the non-empty texts a user would see in the widget. Visibility is asked relative to the
// widget, which works even when the widget itself was never shown, as in the layout test.
QStringList textesDe(const QWidget* w) {
    QStringList s;
    for (const Texte* t : w->findChildren<Texte*>())
        if (t->isVisibleTo(w) && !t->text().isEmpty())
            s << t->text();
    return s;
}

}  // namespace

TEST(LigneModele, deuxMisesEnPage) {
    struct Cas {
        const char* nom;
        ChatModel modele;
        bool colonnes;
        std::optional<QString> resume;  // la seconde ligne, en étroite seulement
        QStringList valeurs;            // les colonnes, en large seulement
        QStringList etiquettes;
    };
    // With the input price alone, the narrow summary leaves prices out and keeps "999 · sans
    // cache". The wide layout still has four values, with an empty one for the missing output
    // price, so the columns stay aligned between rows.
    const QList<Cas> cas{
        {"étroite, complète", nuage(), false, TextesDeModele::resume(nuage()), {}, {u"Raisonnement"_qs, u"Lit les images"_qs}},
        {"large, complète", nuage(), true, std::nullopt,
         {TextesDeModele::prix(3.0), TextesDeModele::prix(15.0), u"200k"_qs, u"10\u00A0%"_qs},
         {u"Raisonnement"_qs, u"Lit les images"_qs}},
        {"étroite, entrée seule", local(), false, u"999 · sans cache"_qs, {}, {}},
        {"large, entrée seule", local(), true, std::nullopt,
         {TextesDeModele::prix(0.15), QString(), u"999"_qs, u"aucun"_qs}, {}},
    };
    for (const Cas& c : cas) {
        LigneModele ligne(c.modele, false, c.colonnes, {});
        ligne.adjustSize();
        EXPECT_EQ(ligne.colonnes(), c.colonnes) << c.nom;
        // The cast reaches the accessor of the base class, since LigneModele has a detail function
        // of its own that takes a model and hides it.
        const Texte* detail = static_cast<const LigneARadio&>(ligne).detail();
        // A missing second line becomes an empty optional, which keeps it distinct from a line
        // that exists with an empty text.
        EXPECT_EQ(detail ? std::optional<QString>(detail->text()) : std::nullopt, c.resume) << c.nom;
        QStringList valeurs;
        for (const Texte* t : ligne.valeurs())
            valeurs << t->text();
        // In the narrow layout the expected list is empty, so this also proves that no column was
        // built there.
        EXPECT_EQ(valeurs, c.valeurs) << c.nom;
        const QStringList textes = textesDe(&ligne);
        for (const QString& e : c.etiquettes)
            EXPECT_TRUE(textes.contains(e)) << c.nom << " " << e.toStdString();
        // The sparse model has no reasoning efforts, so the matching label must not appear among
        // the visible texts.
        if (c.etiquettes.isEmpty()) {
            EXPECT_FALSE(textes.contains(u"Raisonnement"_qs)) << c.nom;
        }
    }
}

TEST(LigneModele, hebergementEtAccessibilite) {
    int clics = 0;
    LigneModele ligne(nuage(), false, false, [&] { ++clics; });
    ligne.show();
    // Non retenue : le libellé ; retenue : l'avis servi.
    ASSERT_TRUE(ligne.hebergement());
    EXPECT_TRUE(ligne.hebergement()->isVisibleTo(&ligne));
    EXPECT_EQ(ligne.hebergement()->text(), u"hébergé hors UE"_qs);
    // Qt caches and owns this interface, so it is not deleted here. The same pointer is read again
    // after the selection changes, which checks that the state is computed live and not copied
    // once.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&ligne);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Button);
    EXPECT_EQ(a->text(QAccessible::Name), TextesDeModele::libelleAccessible(nuage()));
    // A screen reader meets a single button: its one accessible name stands for all the texts
    // inside, which must not be exposed as children.
    EXPECT_EQ(a->childCount(), 0);
    EXPECT_FALSE(a->state().selected);
    // Selecting swaps the short label for the full notice, and deselecting below must bring the
    // label back.
    ligne.definirRetenu(true);
    EXPECT_EQ(ligne.hebergement()->text(), u"Vos messages quittent l'Union européenne."_qs);
    EXPECT_TRUE(a->state().selected);
    ligne.definirRetenu(false);
    EXPECT_EQ(ligne.hebergement()->text(), u"hébergé hors UE"_qs);
    // La rangée prend le focus par Tab et se presse.
    EXPECT_TRUE(ligne.focusPolicy() & Qt::TabFocus);
    ligne.click();
    // Exactly one call, from the click: the two selection changes made by code above did not run
    // the callback.
    EXPECT_EQ(clics, 1);

    // Sans rien d'hébergement : la ligne n'est pas montrée.
    LigneModele sans(local(), true, false, {});
    // The hosting line exists even when there is nothing to say; it is hidden, so it can be
    // dereferenced without a null check.
    EXPECT_FALSE(sans.hebergement()->isVisibleTo(&sans));
}

// Writes four images, one per pair of aspect and layout, and asserts nothing itself. Each shows a
// selected full row above an unselected sparse one.
TEST(LigneModele, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        for (const bool colonnes : {false, true}) {
            auto* fenetre = new Rendus::Feuille(aspect, &Palette::carte);
            auto* pile = new QVBoxLayout(fenetre);
            pile->setContentsMargins(0, 0, 0, 0);
            pile->setSpacing(0);
            pile->addWidget(new LigneModele(nuage(), true, colonnes, {}, fenetre));
            pile->addWidget(new LigneModele(local(), false, colonnes, {}, fenetre));
            // The width is fixed per layout and the height follows the content, so the image has
            // no empty band below the rows.
            fenetre->resize(colonnes ? 600 : 420, fenetre->sizeHint().height());
            Rendus::ecrire(fenetre, u"ligne-modele-"_qs + (colonnes ? u"colonnes-"_qs : u"resume-"_qs) +
                                        Rendus::nomAspect(aspect));
            // Both rows were created with the window as parent and go with it.
            delete fenetre;
        }
    }
}
