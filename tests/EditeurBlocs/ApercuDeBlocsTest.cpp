/*
 * Builds ApercuDeBlocs on real Qt widgets and checks numbering, folding, editing, painting and the
 * late creation of rows. The fixture's creer places a preview in a fresh sheet: without a host it
 * is read-only, while with HoteDeBlocs typed text travels from the row's field through a binding
 * to hote.blocs, where the tests read it. Many tests address rows by their index in the list built
 * by noteMelee, so the order of that list is part of their expectations. Geometry is read after
 * events have been processed, since rows get their size from the layout.
 */
#include "Banc.h"
#include "UI/EditeurBlocs/EncadreDeBloc.h"
#include "UI/EditeurBlocs/GrilleTableau.h"
#include "UI/EditeurBlocs/ImageDeBloc.h"
#include "UI/EditeurBlocs/Marqueur.h"
#include "tests/commun/Attendre.h"

#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

BlocNote bloc(NatureBloc n, QString texte = {}, qint64 indent = 0, qint64 profondeur = 0) {
    BlocNote b;
    b.nature = n;
    b.texte = std::move(texte);
    b.indent = indent;
    b.profondeur = profondeur;
    return b;
}

// Kept as a raw string with its final newline because the preview is compared with it character
// for character. Once parsed, the dashes line is no row: row 0 is the header and row 1 holds "Ana"
// and "le budget".
const QString tableauBrut = u"|Qui|Quoi|\n|-|-|\n|Ana|le budget|\n"_qs;

// Une note de chaque sorte de bloc.
QList<BlocNote> noteMelee() {
    // The tests rely on these positions: 3 and 4 are bullets, 7 the checked box and 8 the
    // unchecked one, 10 the callout, 13 the table, 14 the image, 15 the foldable block and 16 its
    // content, 19 the raw block. Add new kinds at the end, or every index after the insertion
    // shifts.
    QList<BlocNote> l;
    l << bloc(NatureBloc::titre1, "Revue du trimestre");
    l << bloc(NatureBloc::paragraphe, "Un paragraphe avec du **gras**, de l'*italique*, du `code` et un [lien](u).");
    l << bloc(NatureBloc::titre2, "Décisions");
    l << bloc(NatureBloc::puce, "Une puce") << bloc(NatureBloc::puce, "Une puce imbriquée", 1);
    l << bloc(NatureBloc::numero, "Premier") << bloc(NatureBloc::numero, "Second");
    BlocNote fait = bloc(NatureBloc::aCocher, "Envoyer le compte rendu");
    fait.coche = true;
    l << fait << bloc(NatureBloc::aCocher, "Relancer l'équipe");
    l << bloc(NatureBloc::citation, "Une citation qui compte.");
    BlocNote encadre = bloc(NatureBloc::encadre, "Le budget passe au vote jeudi.");
    encadre.variante = "DECISION";
    l << encadre;
    BlocNote code = bloc(NatureBloc::code, "let total = a + b");
    code.langue = "js";
    l << code;
    l << bloc(NatureBloc::separateur);
    BlocNote tableau = bloc(NatureBloc::tableau, tableauBrut);
    l << tableau;
    BlocNote image = bloc(NatureBloc::image, "schéma");
    image.cible = "https://exemple.fr/schema.png";
    l << image;
    // The list is flat: a block belongs to the foldable one before it through its depth of 1, not
    // through nesting. The next block, back at depth 0, ends the content.
    l << bloc(NatureBloc::depliable, "Détails") << bloc(NatureBloc::paragraphe, "Dans le dépliable", 0, 1);
    BlocNote colore = bloc(NatureBloc::paragraphe, "Un <span data-couleur=\"rouge\">mot rouge</span> et un fond.");
    l << colore;
    BlocNote fond = bloc(NatureBloc::paragraphe, "Sur fond vert");
    fond.couleur = "fond-vert";
    l << fond << bloc(NatureBloc::brut, "<div>brut</div>");
    return l;
}

// Keeps one sheet at a time. The preview belongs to the sheet through Qt's parent link, so apercu
// is a bare pointer that dies with feuille, and a second creer invalidates any row taken from the
// first.
struct Apercu : Rendus::AvecHorloge {
    std::unique_ptr<Rendus::Feuille> feuille;
    ApercuDeBlocs* apercu = nullptr;
    ApercuDeBlocs* creer(QList<BlocNote> blocs, ApercuDeBlocs::Hote hote = nullptr, Aspect aspect = Aspect::clair) {
        feuille = std::make_unique<Rendus::Feuille>(aspect);
        auto* pile = new QVBoxLayout(feuille.get());
        // These margins come back as numbers in the tests: a sheet 640 wide leaves 640 - 2 × 24 =
        // 592 for the preview, its height needs 2 × 16 = 32 more, and rows start at x = 24.
        pile->setContentsMargins(24, 16, 24, 16);
        apercu = new ApercuDeBlocs(std::move(blocs), feuille.get(), std::move(hote));
        pile->addWidget(apercu);
        // The stretch takes up the free height of the 1400-point sheet, so the preview isn't
        // pulled taller than its content.
        pile->addStretch();
        feuille->resize(640, 1400);
        feuille->show();
        // Two rounds of events, because handling the first, with the show and the resize, can post
        // further layout work that the measurements depend on.
        QApplication::processEvents();
        QApplication::processEvents();
        return apercu;
    }
};

}  // namespace

TEST(RangsDesBlocs, numerosEtTableaux) {
    const auto numero = [](qint64 indent = 0) { return bloc(NatureBloc::numero, "n", indent); };
    struct Cas {
        QList<BlocNote> blocs;
        QList<qint64> rangs;
    };
    BlocNote depart = numero();
    // A starting number of 5 on the block doesn't change its rank: the last case expects 1 and 2,
    // so rangNumerote counts positions and leaves depart aside.
    depart.depart = 5;
    for (const Cas& c : {
             Cas{{numero(), numero(), numero()}, {1, 2, 3}},
             Cas{{numero(), numero(), bloc(NatureBloc::paragraphe), numero()}, {1, 2, 1, 1}},
             Cas{{numero(), numero(1), numero()}, {1, 1, 1}},
             Cas{{depart, numero()}, {1, 2}},
         }) {
        QList<qint64> r;
        // The rank is asked for each block, numbered or not. In the second case the paragraph gets
        // 1 and the count starts again after it; in the third, a nested number also breaks the
        // run, so the last block is back at 1.
        for (qsizetype i = 0; i < c.blocs.size(); ++i)
            r << ApercuDeBlocs::rangNumerote(c.blocs, i);
        EXPECT_EQ(r, c.rangs);
    }
    const QList<BlocNote> t = {bloc(NatureBloc::tableau), bloc(NatureBloc::paragraphe), bloc(NatureBloc::tableau),
                               bloc(NatureBloc::tableau)};
    // The rank of a table is the number of tables before it, counted from 0 and ignoring other
    // blocks: index 3 has tables at 0 and 2 before it, hence 2.
    EXPECT_EQ(ApercuDeBlocs::rangDuTableau(t, 3), 2);
    EXPECT_EQ(ApercuDeBlocs::rangDuTableau(t, 0), 0);
}

TEST_F(Apercu, lAperçuEstEnLectureSeuleEtGardeLeTexteDesTableaux) {
    creer(noteMelee());
    const QList<BlocNote> avant = noteMelee();
    for (RangeeBloc* r : apercu->rangeesVisibles()) {
        // Some rows, such as the separator, have no text field, so a null is normal here and the
        // lock is checked on the row itself.
        if (ChampBloc* c = r->champ()) {
            EXPECT_TRUE(c->vue()->isReadOnly());
        }
        EXPECT_TRUE(r->verrouille());
        // The row is locked, but by nobody: a label appears for a named holder, and a plain
        // preview has none.
        EXPECT_EQ(r->etiquette(), nullptr);
    }
    auto* grille = qobject_cast<GrilleTableau*>(apercu->rangee(13)->contenu());
    ASSERT_NE(grille, nullptr);
    EXPECT_FALSE(grille->isEnabled());
    // Un tableau d'aperçu ne montre aucune commande : ni « + Ligne », ni « + Colonne », ni son menu, ni poignée.
    EXPECT_FALSE(grille->commandes());
    // isVisibleTo asks whether a button would show if the grid did, so the check holds even when
    // the grid lies outside the visible area.
    for (const QAbstractButton* b : grille->findChildren<QAbstractButton*>())
        EXPECT_FALSE(b->isVisibleTo(grille)) << b->accessibleName().toStdString();
    EXPECT_EQ(grille->cellules()[0][0]->poignee(), nullptr);
    EXPECT_EQ(apercu->rangee(13)->parametres().bloc->valeur().texte, tableauBrut);
    // The foldable row shows a prompt even in read-only mode. The invite is optional, and the
    // assertion guards the access on the next line.
    ASSERT_TRUE(apercu->rangee(15)->champ()->vue()->invite.has_value());
    EXPECT_EQ(apercu->rangee(15)->champ()->vue()->invite->texte, "Bloc dépliable");
    // Le marqueur d'une case est désactivé.
    EXPECT_FALSE(apercu->rangee(7)->marqueur()->isEnabled());
}

TEST_F(Apercu, replierUnDepliableCacheSonContenuSansRenumeroter) {
    QList<BlocNote> l = {bloc(NatureBloc::numero, "a"), bloc(NatureBloc::depliable, "D"),
                         bloc(NatureBloc::numero, "dedans", 0, 1), bloc(NatureBloc::numero, "b")};
    creer(l);
    EXPECT_EQ(apercu->rangeesVisibles().size(), 4);
    auto* chevron = apercu->rangee(1)->chevron();
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(chevron->accessibleName(), "Replier le bloc");
    chevron->click();
    EXPECT_EQ(apercu->rangeesVisibles().size(), 3);
    // Rows keep the index of their block in the list and not their place on screen: index 2 gives
    // null while hidden, and "b" is still at 3.
    EXPECT_EQ(apercu->rangee(2), nullptr);
    EXPECT_EQ(apercu->rangee(1)->chevron()->accessibleName(), "Déplier le bloc");
    // The rank of "b" is 1 because the foldable block separates it from "a". It must stay so when
    // folded, which shows that numbering reads the full list and not the visible rows.
    EXPECT_EQ(apercu->rangee(3)->parametres().rang, 1);
    apercu->rangee(1)->chevron()->click();
    EXPECT_EQ(apercu->rangeesVisibles().size(), 4);
    EXPECT_NE(apercu->rangee(2), nullptr);
}

TEST_F(Apercu, replierUnLongDepliable) {
    // Un dépliable dont le contenu passe d'une tranche de rangées à la suivante.
    QList<BlocNote> l = {bloc(NatureBloc::depliable, "D")};
    for (int i = 0; i < 40; ++i)
        l << bloc(NatureBloc::paragraphe, QString::number(i), 0, 1);
    l << bloc(NatureBloc::paragraphe, "après");
    creer(l);
    // One foldable block, 40 paragraphs inside and one after make 42. Folding leaves the first and
    // the last, and the last is still reached through index 41.
    EXPECT_EQ(apercu->rangeesVisibles().size(), 42);
    const int hauteur = apercu->height();
    apercu->rangee(0)->chevron()->click();
    QApplication::processEvents();
    EXPECT_EQ(apercu->rangeesVisibles().size(), 2);
    EXPECT_NE(apercu->rangee(41), nullptr);
    // 2 rows out of 42 should need far less than a fifth of the height. The wide margin keeps the
    // check independent of fonts while still catching hidden rows that would keep their space.
    EXPECT_LT(apercu->sizeHint().height(), hauteur / 5);
    apercu->rangee(0)->chevron()->click();
    EXPECT_EQ(apercu->rangeesVisibles().size(), 42);
}

TEST_F(Apercu, modifierChaqueSorteNeChangeQueSonBloc) {
    const QList<BlocNote> origine = noteMelee();
    HoteDeBlocs hote(origine);
    creer(origine, hote.lier());
    // Checks that block i changed and that no other did, then puts the original back in both the
    // host's list and each binding. Without the second part the fields and the list could disagree
    // when the next kind is tried.
    auto verifier = [&](qsizetype i, const char* quoi) {
        for (qsizetype k = 0; k < origine.size(); ++k) {
            if (k == i) {
                EXPECT_NE(hote.blocs[k], origine[k]) << quoi;
            } else {
                EXPECT_EQ(hote.blocs[k], origine[k]) << quoi << " a touché le bloc " << k;
            }
        }
        hote.blocs = origine;
        for (qsizetype k = 0; k < origine.size(); ++k)
            hote.liaisons[k]->definir(origine[k]);
    };
    auto taper = [&](qsizetype i) {
        ChampBloc* c = apercu->rangee(i)->champ();
        // A fatal assertion leaves only this lambda, which must return void for that. The index is
        // printed because the caller goes through many rows.
        ASSERT_NE(c, nullptr) << i;
        EXPECT_FALSE(c->vue()->isReadOnly());
        // The "!" must land at the very end, since the expected text is the original plus one
        // character. For block 1, whose source holds Markdown marks, this also shows that typing
        // leaves those marks as they were.
        c->vue()->moveCursor(QTextCursor::End);
        QTest::keyClicks(c->vue(), "!");
        EXPECT_EQ(hote.blocs[i].texte, origine[i].texte + u'!') << i;
    };
    // Les sortes à texte, l'encadré compris.
    for (qsizetype i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 16, 19}) {
        taper(i);
        verifier(i, "la frappe");
    }
    // Block 8 is the box that starts unchecked. Block 7 is already checked, so a click there would
    // give false.
    apercu->rangee(8)->marqueur()->click();
    EXPECT_TRUE(hote.blocs[8].coche);
    verifier(8, "la case");
    auto* grille = qobject_cast<GrilleTableau*>(apercu->rangee(13)->contenu());
    ASSERT_TRUE(grille->isEnabled());
    auto* cellule = grille->cellules()[1][1]->champ();
    QTest::mouseClick(cellule, Qt::LeftButton);
    cellule->setFocus();
    // Moves the cursor to the end without selecting. With a selection, the typed "s" would replace
    // "le budget" instead of giving "le budgets".
    cellule->end(false);
    QTest::keyClicks(cellule, "s");
    EXPECT_EQ(parserTableau(hote.blocs[13].texte)[1][1], "le budgets");
    verifier(13, "la cellule");
    auto* image = qobject_cast<ImageDeBloc*>(apercu->rangee(14)->contenu());
    // The click on the image comes before the typing in its caption. The caption starts empty, so
    // a single key gives exactly "L".
    QTest::mouseClick(image, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(image->legende(), "L");
    EXPECT_EQ(hote.blocs[14].legende, "L");
    verifier(14, "la légende");
    auto* encadre = qobject_cast<EncadreDeBloc*>(apercu->rangee(10)->contenu());
    // Runs the menu entry directly, without opening a menu. Index 4 is tied to the order of the
    // entries: it must be the one that sets IMPORTANT, and it differs from the initial DECISION so
    // that a change can be seen.
    encadre->elements()[4].action();
    EXPECT_EQ(hote.blocs[10].variante, "IMPORTANT");
    verifier(10, "le type d'encadré");
    // The host is a local variable while the sheet belongs to the fixture and would outlive it.
    // Destroying the sheet here removes the rows that are bound to the host before the host itself
    // goes.
    feuille.reset();
}

TEST_F(Apercu, entreeEtRetourArriereVontALHote) {
    HoteDeBlocs hote(noteMelee());
    creer(noteMelee(), hote.lier());
    ChampBloc* c = apercu->rangee(1)->champ();
    // textCursor returns a copy, so moving it has no effect on the field until setTextCursor puts
    // it back.
    QTextCursor cur = c->vue()->textCursor();
    cur.setPosition(2);
    c->vue()->setTextCursor(cur);
    QTest::keyClick(c->vue(), Qt::Key_Return);
    // The host receives the index of the block and the cursor position, 1 and 2 here, and the
    // field inserts nothing itself. Splitting or merging blocks is left to the host, which is why
    // the text is still intact below.
    EXPECT_EQ(hote.entrees, (QList<std::pair<qsizetype, qsizetype>>{{1, 2}}));
    // Backspace goes to the host when the cursor is at the start of the block, hence position 0.
    cur.setPosition(0);
    c->vue()->setTextCursor(cur);
    QTest::keyClick(c->vue(), Qt::Key_Backspace);
    EXPECT_EQ(hote.retours, QList<qsizetype>{1});
    EXPECT_EQ(hote.blocs[1].texte, noteMelee()[1].texte);
    // Dans l'encadré aussi.
    auto* encadre = qobject_cast<EncadreDeBloc*>(apercu->rangee(10)->contenu());
    QTest::keyClick(encadre->champ()->vue(), Qt::Key_Return);
    // Just the block index is compared, as the cursor was not placed in the callout beforehand.
    EXPECT_EQ(hote.entrees.last().first, 10);
    EXPECT_EQ(hote.blocs[10].texte, noteMelee()[10].texte);
    feuille.reset();
}

TEST_F(Apercu, uneRangeeQuiGranditPousseLesSuivantes) {
    HoteDeBlocs hote(noteMelee());
    creer(noteMelee(), hote.lier());
    RangeeBloc* r = apercu->rangee(3);
    const int hauteur = r->height(), suivante = apercu->rangee(4)->y();
    ChampBloc* c = r->champ();
    c->vue()->moveCursor(QTextCursor::End);
    // Three words of 30 letters, separated by spaces so that the text can wrap, take the bullet
    // over several lines.
    QTest::keyClicks(c->vue(), QString(30, u'm') + u' ' + QString(30, u'm') + u' ' + QString(30, u'm'));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_GT(r->height(), hauteur + 10);
    // The next row moves down by exactly the height gained, so there is neither overlap nor gap.
    // The check below adds that the field takes the height its own width calls for, with no line
    // cut off.
    EXPECT_EQ(apercu->rangee(4)->y() - suivante, r->height() - hauteur);
    EXPECT_EQ(c->height(), c->heightForWidth(c->width()));
    feuille.reset();
}

TEST_F(Apercu, rendusClairEtSombre) {
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        creer(noteMelee(), nullptr, a);
        const int h = apercu->heightForWidth(592) + 32;
        // The sheet is first sized to what the preview asks for at its real width, so the whole
        // note fits in the saved image.
        feuille->resize(640, h);
        QApplication::processEvents();
        QApplication::processEvents();
        // Chaque rangée a la hauteur de son contenu.
        for (RangeeBloc* r : apercu->rangeesVisibles())
            EXPECT_GE(r->height(), 20);
        const QImage image = Rendus::ecrire(feuille.get(), u"blocs-apercu-"_qs + Rendus::nomAspect(a));
        EXPECT_FALSE(image.isNull());
    }
}

TEST(ApercuLong, lesRangeesNaissentQuandEllesParaissent) {
    QList<BlocNote> l;
    // Each text carries its index and is therefore unique, which lets a row be recognised by its
    // text later on. Every seventh block is a title, so rows differ in height and an estimate from
    // one height won't do.
    for (int i = 0; i < 250; ++i)
        l << bloc(i % 7 ? NatureBloc::paragraphe : NatureBloc::titre2, u"Bloc %1"_qs.arg(i));
    QScrollArea defilement;
    defilement.setWidgetResizable(true);
    defilement.resize(600, 700);
    auto* apercu = new ApercuDeBlocs(l);
    defilement.setWidget(apercu);
    defilement.show();
    QApplication::processEvents();
    QApplication::processEvents();
    // Sans rien créer : la rangée d'un bloc déjà née, sinon rien.
    const auto nee = [&](qsizetype i) -> RangeeBloc* {
        // Searches the existing child widgets instead of calling rangee, which creates the row it
        // is asked for and would make every check on lateness meaningless.
        for (RangeeBloc* r : apercu->findChildren<RangeeBloc*>())
            if (r->parametres().bloc->valeur().texte == l[i].texte)
                return r;
        return nullptr;
    };
    const qsizetype nees = apercu->findChildren<RangeeBloc*>().size();
    EXPECT_GT(nees, 0);
    // With 250 blocks and a window 700 high, fewer than 100 rows may exist at first. The bound is
    // loose on purpose, as the number depends on how many are prepared beyond the view.
    EXPECT_LT(nees, 100);
    ASSERT_NE(nee(0), nullptr);
    EXPECT_TRUE(nee(0)->isVisible());
    EXPECT_EQ(nee(249), nullptr);
    // Au bout de la note, les dernières rangées naissent, mesurées, et la barre suit leur hauteur.
    QScrollBar* barre = defilement.verticalScrollBar();
    const auto auBout = [&] {
        // Scrolls again at each attempt because newly created rows replace estimated heights with
        // measured ones, which moves the maximum. The condition holds once the last row is fully
        // in view and the bar is still at its end.
        barre->setValue(barre->maximum());
        RangeeBloc* r = nee(249);
        if (!r || !r->isVisible())
            return false;
        const QRect vue = defilement.viewport()->rect();
        return vue.contains(QRect(r->mapTo(defilement.viewport(), QPoint()), r->size())) &&
               barre->value() == barre->maximum();
    };
    EXPECT_TRUE(Tests::attendreQue(auBout));
    EXPECT_LT(apercu->findChildren<RangeeBloc*>().size(), 200);
    EXPECT_GE(nee(249)->height(), 20);
    // Une rangée demandée au milieu naît à la demande, avec le texte de son bloc.
    EXPECT_EQ(nee(130), nullptr);
    // Row 130 was passed over by the jump to the end, so this call is what creates it.
    RangeeBloc* milieu = apercu->rangee(130);
    ASSERT_NE(milieu, nullptr);
    EXPECT_EQ(milieu->champ()->document()->toPlainText(), l[130].texte);
    // Asking for the visible rows returns all 250, not just those on screen: "visible" here means
    // not folded away. It comes last because the earlier checks count the rows that already exist.
    EXPECT_EQ(apercu->rangeesVisibles().size(), 250);
}

// Ce qui déborde d'une rangée (l'étiquette du verrou 12 points au-dessus, le fond élargi de 4 points)
// se voit hors d'elle, sans prendre les clics de la rangée ; une rangée repliée cache son étiquette.
TEST_F(Apercu, lesDebordsDesRangeesSeVoientHorsDElles) {
    QList<BlocNote> l;
    l << bloc(NatureBloc::paragraphe, "Tenu par Ana");
    BlocNote fond = bloc(NatureBloc::paragraphe, "Sur fond vert");
    fond.couleur = "fond-vert";
    l << fond << bloc(NatureBloc::depliable, "Détails") << bloc(NatureBloc::paragraphe, "Dedans", 0, 1);
    // A host can be a plain function that receives the index and adjusts the row's parameters.
    // Naming a holder for rows 0 and 3 is enough to get their labels.
    const ApercuDeBlocs::Hote verrous = [](qsizetype i, ParametresDeRangee& p) {
        if (i == 0)
            p.verrou = QStringLiteral("Ana");
        if (i == 3)
            p.verrou = QStringLiteral("Léa");
    };
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        creer(l, verrous, a);
        feuille->resize(640, apercu->heightForWidth(592) + 32);
        Tests::attendreQue(
            [&] { return apercu->rangee(0)->etiquette() && apercu->rangee(0)->etiquette()->isVisible(); });
        RangeeBloc* tenue = apercu->rangee(0);
        QWidget* etiquette = tenue->etiquette();
        ASSERT_NE(etiquette, nullptr);
        const QPoint haut = tenue->mapTo(feuille.get(), QPoint());
        const QRect ici(etiquette->mapTo(feuille.get(), QPoint()), etiquette->size());
        EXPECT_EQ(ici.top(), haut.y() - 12);
        // QRect::right is left + width - 1, hence the - 1: the label ends on the same column as
        // the row.
        EXPECT_EQ(ici.right(), haut.x() + tenue->width() - 1);
        // La barre du verrou, 10 points avant le texte, hors de l'aperçu.
        ASSERT_NE(tenue->filet(), nullptr);
        EXPECT_TRUE(tenue->filet()->isVisible());
        EXPECT_EQ(tenue->filet()->mapTo(feuille.get(), QPoint()).x(), haut.x() - 10);
        const QImage image = Rendus::ecrire(feuille.get(), u"blocs-debords-"_qs + Rendus::nomAspect(a));
        // Positions are in points while the saved image has two pixels per point, so each
        // coordinate is doubled.
        const auto pixel = [&](QPoint p) { return image.pixelColor(p * 2); };
        const QColor fondDeFeuille = Theme::couleur(&Palette::fond, feuille.get());
        // L'étiquette se peint au-dessus de la rangée, dans la marge de la feuille.
        bool peinte = false;
        for (int x = ici.left() + 8; x < ici.right() - 8 && !peinte; ++x)
            peinte = pixel({x, haut.y() - 6}) != fondDeFeuille;
        EXPECT_TRUE(peinte);
        EXPECT_NE(pixel({haut.x() - 9, haut.y() + tenue->height() / 2}), fondDeFeuille);
        // Un clic sur l'étiquette, là où elle couvre la rangée, va à la rangée.
        QWidget* sous = feuille->childAt(QPoint(ici.center().x(), haut.y() + 2));
        ASSERT_NE(sous, nullptr);
        EXPECT_TRUE(sous == tenue || tenue->isAncestorOf(sous)) << sous->metaObject()->className();
        // Le fond vert déborde de 4 points à gauche de la rangée, hors de l'aperçu.
        RangeeBloc* verte = apercu->rangee(1);
        const QPoint v = verte->mapTo(feuille.get(), QPoint(0, verte->height() / 2));
        EXPECT_EQ(v.x(), 24);
        // Three samples bound the overhang: 2 points left of the row the colour is that of the
        // row's middle, and 6 points left, past the 4 allowed, it is the sheet's again.
        EXPECT_NE(pixel(v - QPoint(2, 0)), fondDeFeuille);
        EXPECT_EQ(pixel(v - QPoint(2, 0)), pixel(v + QPoint(verte->width() / 2, 0)));
        EXPECT_EQ(pixel(v - QPoint(6, 0)), fondDeFeuille);
        // Replier le dépliable cache la rangée du dedans et son étiquette.
        QWidget* dedans = apercu->rangee(3)->etiquette();
        ASSERT_NE(dedans, nullptr);
        EXPECT_TRUE(dedans->isVisible());
        // Folds through the block's id rather than its chevron. Block 2 is the foldable one and
        // row 3 its content, whose label must disappear with it even though it is drawn outside
        // the row.
        apercu->basculer(apercu->blocs()[2].id);
        Tests::attendreQue([&] { return !dedans->isVisible(); });
        EXPECT_FALSE(dedans->isVisible());
    }
}
