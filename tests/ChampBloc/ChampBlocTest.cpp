/*
 * Drives a real ChampBloc inside a shown window with synthetic keys and bindings, then checks both
 * what the widget holds and what comes back to the host. The fixture owns the four bindings and
 * records each callback, so a test can act from either side: keys and cursor moves go in through
 * the view, while definir on a binding plays the host. Every test starts with creer, which fills
 * the text binding before the field is built. Some effects are visible at once and others only
 * after the event loop has run, hence the processEvents calls between an action and certain
 * checks.
 */
#include "UI/ChampBloc/ChampBloc.h"
#include "UI/Theme.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextBlock>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Un champ dans une fenêtre hors écran, ses liaisons et ce que l'hôte reçoit.
struct Banc : ::testing::Test {
    QWidget fenetre;
    Liaison<QString> texte;
    Liaison<PlageTexte> selection;
    Liaison<std::optional<PlageTexte>> demandee;
    Liaison<bool> focus;
    QList<qsizetype> entrees;
    int retours = 0;
    // Returned to the field by the backspace callback: true means the host has handled the key,
    // false leaves it to the field.
    bool retourTraite = false;
    QList<std::optional<QRectF>> rects;
    ChampBloc* champ = nullptr;

    // Call it once per test, since a QWidget accepts a single layout. The window becomes the
    // field's Qt parent and deletes it, so no test frees champ.
    ChampBloc* creer(const QString& t, const QString& invite = {}, bool lectureSeule = false) {
        texte.definir(t);
        QFont police;
        police.setPixelSize(16);
        champ = new ChampBloc(
            {&texte, &selection, &demandee, &focus}, police, [](const QWidget*) { return QColor(0x23, 0x1F, 0x1F); },
            invite, lectureSeule,
            {[this](qsizetype n) { entrees << n; },
             [this] {
                 ++retours;
                 return retourTraite;
             },
             [this](std::optional<QRectF> r) { rects << r; }},
            NatureBloc::paragraphe, &fenetre);
        auto* pile = new QVBoxLayout(&fenetre);
        pile->addWidget(champ);
        // The stretch takes the height left over in the 200 px window, so that the field's own
        // height can be compared with its measured one.
        pile->addStretch();
        fenetre.resize(400, 200);
        fenetre.show();
        QApplication::processEvents();
        return champ;
    }
    void placer(int position) {
        QTextCursor c = champ->vue()->textCursor();
        c.setPosition(position);
        champ->vue()->setTextCursor(c);
    }
    void touche(Qt::Key k) { QTest::keyClick(champ->vue(), k); }
};

}  // namespace

TEST_F(Banc, lEntreeNInsereRienEtRendLaPosition) {
    creer("bonjour");
    placer(3);
    touche(Qt::Key_Return);
    touche(Qt::Key_Enter);
    // Both keys report position 3: had the first one inserted a line break, the second would have
    // reported 4.
    EXPECT_EQ(entrees, (QList<qsizetype>{3, 3}));
    EXPECT_EQ(texte.valeur(), "bonjour");
    EXPECT_EQ(champ->vue()->toPlainText(), "bonjour");
    // Sans rappel d'entrée, rien non plus.
    champ->definirRappels({});
    touche(Qt::Key_Return);
    EXPECT_EQ(texte.valeur(), "bonjour");
}

TEST_F(Banc, retourArriereEnTete) {
    creer("abc");
    placer(0);
    // Non traité par l'hôte : rien ne précède le curseur, rien ne change.
    touche(Qt::Key_Backspace);
    EXPECT_EQ(retours, 1);
    EXPECT_EQ(texte.valeur(), "abc");
    retourTraite = true;
    touche(Qt::Key_Backspace);
    EXPECT_EQ(retours, 2);
    // Une sélection qui part de 0 s'efface sans l'hôte.
    QTextCursor c = champ->vue()->textCursor();
    c.setPosition(0);
    // Anchor at 0 and position at 2 select "ab"; the selection starts at the head of the text, yet
    // the host is not called and "c" remains.
    c.setPosition(2, QTextCursor::KeepAnchor);
    champ->vue()->setTextCursor(c);
    touche(Qt::Key_Backspace);
    EXPECT_EQ(retours, 2);
    EXPECT_EQ(texte.valeur(), "c");
    // Ailleurs qu'en tête, l'effacement ordinaire.
    placer(1);
    touche(Qt::Key_Backspace);
    EXPECT_EQ(retours, 2);
    EXPECT_EQ(texte.valeur(), "");
}

TEST_F(Banc, laFrappeEcritLeTexteEtLAnnulationSurvitAuRhabillage) {
    creer("a **b**");
    // Position 7 is the end of "a **b**", since the asterisks count as ordinary characters; after
    // one keystroke the cursor is at 8.
    placer(7);
    QTest::keyClicks(champ->vue(), "c");
    EXPECT_EQ(texte.valeur(), "a **b**c");
    EXPECT_EQ(selection.valeur(), (PlageTexte{8, 0}));
    // Rhabillage : une autre police, puis l'aspect sombre.
    QFont grande;
    grande.setPixelSize(24);
    champ->definirPolice(grande);
    Theme::imposerAspect(&fenetre, Aspect::sombre);
    // Forces an immediate paint, so that restyling has really taken place before the undo history
    // is examined.
    champ->vue()->viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(champ->vue()->document()->toPlainText(), "a **b**c");
    // Changing font and appearance must neither clear the history nor add steps to it: a single
    // undo has to remove the typed "c".
    ASSERT_TRUE(champ->vue()->document()->isUndoAvailable());
    champ->vue()->undo();
    EXPECT_EQ(texte.valeur(), "a **b**");
    Theme::imposerAspect(&fenetre, std::nullopt);
}

TEST_F(Banc, unTexteVenuDuDehorsVideLHistorique) {
    creer("un");
    placer(2);
    QTest::keyClicks(champ->vue(), "e");
    ASSERT_TRUE(champ->vue()->document()->isUndoAvailable());
    // Le même texte réappliqué garde l'historique ; un autre le vide.
    texte.definir("une");
    EXPECT_TRUE(champ->vue()->document()->isUndoAvailable());
    texte.definir("deux");
    EXPECT_EQ(champ->vue()->toPlainText(), "deux");
    EXPECT_FALSE(champ->vue()->document()->isUndoAvailable());
}

TEST_F(Banc, lesFormatsSePosentSansToucherAuTexte) {
    creer("x **gras** `code`");
    const QTextBlock b = champ->vue()->document()->firstBlock();
    EXPECT_EQ(b.text(), "x **gras** `code`");
    bool gras = false;
    for (const auto& f : b.layout()->formats())
        gras |= f.format.fontWeight() == QFont::Bold && f.start == 4 && f.length == 4;
    EXPECT_TRUE(gras);
    // The formats live in the block's layout and not in the document, so styling leaves nothing to
    // undo.
    EXPECT_FALSE(champ->vue()->document()->isUndoAvailable());
}

TEST_F(Banc, selectionDemandeeBornee) {
    creer("12345678");
    struct Cas {
        PlageTexte demande, obtenue;
    };
    // With 8 characters, a request for 10 from 5 is cut to the 3 that remain, and a start at 20
    // falls back to the end, 8.
    for (const Cas& c : {Cas{{5, 10}, {5, 3}}, Cas{{20, 0}, {8, 0}}, Cas{{2, 3}, {2, 3}}}) {
        demandee.definir(c.demande);
        // The cursor is read before the event loop runs: the request applies immediately, whereas
        // its reset to empty and the published selection are checked afterwards.
        const QTextCursor cur = champ->vue()->textCursor();
        EXPECT_EQ(cur.selectionStart(), c.obtenue.debut);
        EXPECT_EQ(cur.selectionEnd() - cur.selectionStart(), c.obtenue.longueur);
        QApplication::processEvents();
        EXPECT_FALSE(demandee.valeur().has_value());
        EXPECT_EQ(selection.valeur(), c.obtenue);
    }
    // Lecture seule : les sélections et leurs rectangles remontent encore.
    champ->definirLectureSeule(true);
    // Emptied first, so that the last rectangle can only come from the request that follows.
    rects.clear();
    demandee.definir(PlageTexte{0, 4});
    QApplication::processEvents();
    ASSERT_FALSE(rects.isEmpty());
    ASSERT_TRUE(rects.last().has_value());
    EXPECT_GT(rects.last()->width(), 0);
    EXPECT_GE(rects.last()->top(), 2);
}

TEST_F(Banc, hauteurMesuree) {
    creer("une ligne");
    QApplication::processEvents();
    const QFontMetricsF m(champ->police());
    // The tolerance of 0.51 accepts a height rounded to the nearest whole pixel.
    EXPECT_NEAR(champ->hauteur(), champ->vue()->document()->documentLayout()->documentSize().height() + 4, 0.51);
    EXPECT_NEAR(champ->height(), m.height() + 4, 2.0);
    const double une = champ->hauteur();
    // 400 letters without a space cannot fit on one line of a 400 px window, so the field must
    // wrap them and grow.
    texte.definir(QString(400, u'm'));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GT(champ->hauteur(), une + 10);
    EXPECT_EQ(champ->height(), champ->heightForWidth(champ->width()));
    texte.definir("");
    QApplication::processEvents();
    // An empty text still keeps a minimum height, so the field does not collapse.
    EXPECT_GE(champ->hauteur(), 22);
}

TEST_F(Banc, invite) {
    creer("", "Écrire…");
    ASSERT_TRUE(champ->vue()->invite.has_value());
    EXPECT_EQ(champ->vue()->invite->texte, "Écrire…");
    QFont autre;
    autre.setPixelSize(30);
    champ->definirPolice(autre);
    // L'invite garde la police avec laquelle elle est faite tant que son texte ne change pas.
    EXPECT_EQ(champ->vue()->invite->police.pixelSize(), 16);
    EXPECT_EQ(champ->vue()->font().pixelSize(), 30);
    QTest::keyClicks(champ->vue(), "a");
    EXPECT_EQ(texte.valeur(), "a");
    // Typed text takes the new font, 30, even though the prompt kept 16.
    EXPECT_EQ(champ->vue()->currentCharFormat().font().pixelSize(), 30);
    champ->definirInvite("");
    EXPECT_FALSE(champ->vue()->invite.has_value());
}

TEST_F(Banc, leFocusDemandeLeClavier) {
    creer("a");
    // A widget has keyboard focus only in the active window, so activation comes before the
    // request.
    fenetre.activateWindow();
    focus.definir(true);
    QApplication::processEvents();
    EXPECT_TRUE(champ->vue()->hasFocus());
    EXPECT_TRUE(focus.valeur());
}
