/*
 * Checks how Markdown text becomes a column of widgets, one per block, and how those blocks are
 * styled, laid out, reused, selected and painted. A view parses its text into blocks of named
 * kinds, and each block can give a document for the light or the dark aspect, which the tests
 * search for fonts and colours. Geometry is read only after the sheet has been shown and the
 * events processed. The later tests guard shortcuts the user must not notice: blocks kept across
 * an update, heights asked for in any order, and a view painted again at another width.
 */
#include "Rendus.h"
#include "UI/Composants/VueMarkdown.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Theme.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

// Searches all descendants, not just direct children, since a block may sit inside a scroll area
// or a table. The results follow the order of the widget tree, and the tests index them in reading
// order.
QList<BlocMarkdown*> blocs(const QWidget& v, const QString& genre) {
    QList<BlocMarkdown*> r;
    for (auto* b : v.findChildren<BlocMarkdown*>())
        if (b->genre() == genre)
            r << b;
    return r;
}

// Le format du premier caractère d'un texte dans un document.
QTextCharFormat formatDe(QTextDocument* d, const QString& texte) {
    // Finds the first occurrence only, so the words looked up must appear first where their format
    // is wanted.
    QTextCursor c = d->find(texte);
    EXPECT_FALSE(c.isNull()) << texte.toStdString();
    QTextCursor un(d);
    // A cursor reports the format of the character before it, so it is placed one past the start.
    // At the start itself it would give the format of the preceding text.
    un.setPosition(c.selectionStart() + 1);
    return un.charFormat();
}

}  // namespace

TEST(ThemeMarkdown, titresEtEspacement) {
    EXPECT_EQ(ThemeMarkdown::titre(5), ThemeMarkdown::titre(4));
    EXPECT_EQ(ThemeMarkdown::titre(6), ThemeMarkdown::titre(4));
    struct Cas {
        int niveau;
        double taille, hauteur;
    };
    for (const Cas& c : {Cas{1, 30, 36}, Cas{2, 20, 28}, Cas{3, 18, 28}, Cas{4, 14, 20}}) {
        const auto t = ThemeMarkdown::titre(c.niveau);
        EXPECT_EQ(t.taille, c.taille);
        EXPECT_EQ(t.hauteurDeLigne, c.hauteur);
        EXPECT_EQ(t.poids, QFont::DemiBold);
        EXPECT_EQ(t.margeHaut, 16);
        EXPECT_EQ(t.margeBas, 8);
    }
    // The spacing is what is missing to reach the wanted line height: 22.75 - 17 = 5.75. A face
    // already taller, 25, gives 0 and not -2.25, so lines are not pulled into each other.
    const std::tuple<double, double, double> cas[] = {{22.75, 17, 5.75}, {22.75, 22.75, 0}, {22.75, 25, 0}};
    for (const auto& [voulue, mesuree, attendu] : cas)
        EXPECT_DOUBLE_EQ(ThemeMarkdown::espacement(voulue, mesuree), attendu);
    // The number is ignored for a bullet and used only in an ordered list.
    EXPECT_EQ(ThemeMarkdown::repere(false, 3), QString::fromUtf8("•"));
    EXPECT_EQ(ThemeMarkdown::repere(true, 10), "10.");
}

TEST(VueMarkdown, couleursDuTexteSelonLAspect) {
    // The appearance is shared state; it is reset so that an earlier test cannot change the
    // colours expected here.
    Apparence::reinitialiser();
    VueMarkdown v("Du texte avec `du code` et un [lien](https://quorel.fr).");
    const auto p = blocs(v, "paragraphe");
    ASSERT_EQ(p.size(), 1);
    struct Cas {
        Aspect aspect;
        QColor encre, fondCode;
    };
    for (const Cas& c : {Cas{Aspect::clair, QColor("#231F1F"), QColor("#F3F3F1")},
                         Cas{Aspect::sombre, QColor("#FBF8EE"), QColor("#33203C")}}) {
        // The aspect is passed explicitly, so both palettes are checked on one block without
        // changing the application's appearance.
        QTextDocument* d = p[0]->document(c.aspect);
        const QTextCharFormat texte = formatDe(d, "texte");
        EXPECT_EQ(texte.foreground().color(), c.encre);
        EXPECT_EQ(texte.font().pixelSize(), 14);
        const QTextCharFormat code = formatDe(d, "du code");
        EXPECT_EQ(code.background().color(), c.fondCode);
        EXPECT_EQ(code.font().pixelSize(), 12);  // 0,85 × 14 arrondi
        const QTextCharFormat lien = formatDe(d, "lien");
        EXPECT_TRUE(lien.isAnchor());
        EXPECT_EQ(lien.anchorHref(), "https://quorel.fr");
        EXPECT_EQ(lien.foreground().color(), Apparence::couleur(&Palette::lien).resoudre(c.aspect));
    }
}

TEST(VueMarkdown, leHtmlResteDuTexte) {
    VueMarkdown v("Un <b>gras</b> brut\n\n<div>bloc</div>");
    // The text of all blocks is joined because the test is about the tags surviving as text,
    // whichever block they land in.
    QString tout;
    for (auto* b : v.findChildren<BlocMarkdown*>())
        tout += b->texte();
    EXPECT_TRUE(tout.contains("<b>gras</b>"));
    EXPECT_TRUE(tout.contains("<div>bloc</div>"));
}

TEST(VueMarkdown, titresCinqEtSixCommeQuatre) {
    VueMarkdown v("#### Quatre\n\n##### Cinq\n\n###### Six\n\n# Un");
    const auto t4 = blocs(v, "titre4");
    // Levels 4, 5 and 6 all come out under the same kind, so three blocks are expected, with one
    // style.
    ASSERT_EQ(t4.size(), 3);
    for (auto* b : t4) {
        EXPECT_EQ(b->style(), ThemeMarkdown::titre(4));
        EXPECT_EQ(formatDe(b->document(Aspect::clair), b->texte().left(3)).font().weight(), QFont::DemiBold);
    }
    ASSERT_EQ(blocs(v, "titre1").size(), 1);
    EXPECT_EQ(formatDe(blocs(v, "titre1")[0]->document(Aspect::clair), "Un").font().pixelSize(), 30);
}

TEST(VueMarkdown, reperesDesListes) {
    Rendus::Feuille f(Aspect::clair);
    auto* v = new VueMarkdown("9. neuf\n10. dix\n\n- a\n  - b\n    - c", &f);
    v->resize(400, 300);
    f.resize(400, 300);
    f.show();
    // Positions are final only once the pending layout events have been processed.
    QApplication::processEvents();
    QStringList reperes;
    QList<BlocMarkdown*> numeros;
    for (auto* b : blocs(*v, "repere")) {
        reperes << b->property("quorel.repere").toString();
        EXPECT_GE(b->width(), 22);
        // The alignment is a set of flags, so the horizontal part is isolated before the
        // comparison.
        EXPECT_EQ(b->document(Aspect::clair)->begin().blockFormat().alignment() & Qt::AlignRight, Qt::AlignRight);
        if (b->property("quorel.repere").toString().endsWith('.'))
            numeros << b;
    }
    // The markers come in document order: the list keeps its starting number 9, and the three
    // nesting levels share one bullet.
    EXPECT_EQ(reperes,
              (QStringList{"9.", "10.", QString::fromUtf8("•"), QString::fromUtf8("•"), QString::fromUtf8("•")}));
    // « 9. » et « 10. » dans des cases de même largeur, alignées à droite.
    ASSERT_EQ(numeros.size(), 2);
    // Right edges are compared in the view's coordinates, because each marker has its own parent
    // or position.
    EXPECT_EQ(numeros[0]->mapTo(v, QPoint(numeros[0]->width(), 0)).x(),
              numeros[1]->mapTo(v, QPoint(numeros[1]->width(), 0)).x());
}

TEST(VueMarkdown, codeEtTableauDefilentEnLargeur) {
    Rendus::Feuille f(Aspect::clair);
    // 300 characters without a space cannot wrap, which forces an overflow in a view 360 wide.
    const QString longue(300, u'x');
    auto* v = new VueMarkdown("```swift\n" + longue + "\n```\n\n```\n" + longue + "\n```\n\n| A | B |\n|---|---|\n| " +
                                  longue + " | 2 |\n| 3 | 4 |",
                              &f);
    v->resize(360, 600);
    f.resize(360, 600);
    f.show();
    QApplication::processEvents();
    const auto codes = blocs(*v, "code");
    ASSERT_EQ(codes.size(), 2);
    // Avec ou sans langue, le même bloc ; plus large que la vue, il défile et garde sa hauteur.
    EXPECT_EQ(codes[0]->sizeHint(), codes[1]->sizeHint());
    // A scroll area holds its content inside a viewport, so it is the grandparent of the block,
    // not its parent.
    auto* defilement = qobject_cast<QScrollArea*>(codes[0]->parentWidget()->parentWidget());
    ASSERT_NE(defilement, nullptr);
    EXPECT_GT(defilement->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(codes[0]->height(), codes[0]->sizeHint().height());
    const auto cellules = blocs(*v, "cellule");
    // Two header cells, then two rows of two. Index 4 is therefore the "3" that opens the last
    // row, in normal weight, while index 0 is a header in demi-bold.
    ASSERT_EQ(cellules.size(), 6);
    EXPECT_EQ(formatDe(cellules[0]->document(Aspect::clair), "A").font().weight(), QFont::DemiBold);
    EXPECT_EQ(formatDe(cellules[0]->document(Aspect::clair), "A").font().pixelSize(), 12);
    EXPECT_EQ(formatDe(cellules[4]->document(Aspect::clair), "3").font().weight(), QFont::Normal);
    QScrollArea* tableau = nullptr;
    // The code blocks have scroll areas as well, so the table's is recognised by its property.
    for (auto* w : v->findChildren<QScrollArea*>())
        if (w->property("quorel.markdown").toString() == "tableau")
            tableau = w;
    ASSERT_NE(tableau, nullptr);
    EXPECT_GT(tableau->horizontalScrollBar()->maximum(), 0);
    // Qui déborde réserve la place de sa barre, sous le contenu.
    EXPECT_EQ(tableau->height(), tableau->widget()->height() + tableau->horizontalScrollBar()->sizeHint().height());
}

TEST(VueMarkdown, unBlocCourtNeReservePasDeBarre) {
    // Sans débordement, ni le code ni le tableau ne gardent de place vide sous eux ;
    // en rétrécissant la vue, la barre revient.
    Rendus::Feuille f(Aspect::clair);
    auto* v = new VueMarkdown("```\ncourt\n```\n\n| A | B |\n|---|---|\n| 1 | 2 |", &f);
    v->resize(520, 400);
    f.resize(520, 400);
    f.show();
    QApplication::processEvents();
    const auto codes = blocs(*v, "code");
    ASSERT_EQ(codes.size(), 1);
    auto* code = qobject_cast<QScrollArea*>(codes[0]->parentWidget()->parentWidget());
    ASSERT_NE(code, nullptr);
    QScrollArea* tableau = nullptr;
    for (auto* w : v->findChildren<QScrollArea*>())
        if (w->property("quorel.markdown").toString() == "tableau")
            tableau = w;
    ASSERT_NE(tableau, nullptr);
    for (QScrollArea* d : {code, tableau}) {
        // With no overflow the scroll area is exactly as tall as its content.
        EXPECT_EQ(d->height(), d->widget()->height()) << d->property("quorel.markdown").toString().toStdString();
        // Le cadre arrondi du code tient exactement son défilement.
        if (d == code) {
            EXPECT_EQ(d->parentWidget()->height(), d->height());
        }
    }
    const int hauteurCode = code->height();
    // Only the scroll area is narrowed, at an unchanged height. It must then grow by the height of
    // the bar on its own, within the resize, or the bar would cover the last line of code.
    code->resize(40, code->height());
    EXPECT_EQ(code->height(), hauteurCode + code->horizontalScrollBar()->sizeHint().height());
}

TEST(VueMarkdown, planche) {
    const QString md = QString::fromUtf8(
        "## Synthèse de la réunion\n\n"
        "Les équipes ont validé le **calendrier** du projet et la *nouvelle* feuille de route. "
        "Voir le [compte rendu](https://quorel.fr/notes/1) et la fonction `planifier()`.\n\n"
        "1. Lancer la phase pilote\n2. Former les équipes\n   - support\n   - ventes\n\n"
        "> Une décision claire vaut mieux qu'un consensus mou.\n\n"
        "```python\ndef planifier(jours):\n    return [j for j in jours if j.ouvre]\n```\n\n"
        "| Étape | Responsable | Échéance |\n|---|---|---|\n| Pilote | Zoé | 12 mars |\n| Formation | Marc | 2 avril "
        "|\n"
        "| Bilan | Inès | 30 avril |\n\n---\n\n#### Prochaines étapes\n\nRelire le plan ~~vendredi~~ lundi.");
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* v = new VueMarkdown(md, &f);
        // The height of 10 is provisional: the real one is asked for once the sheet is shown and
        // the events have run.
        v->setGeometry(24, 16, 520, 10);
        f.resize(568, 10);
        f.show();
        QApplication::processEvents();
        // Falls back on the size hint when no positive height is given for the width. The sheet
        // then adds 32, the 16 above the view and as much below.
        v->resize(520, v->heightForWidth(520) > 0 ? v->heightForWidth(520) : v->sizeHint().height());
        f.resize(568, v->height() + 32);
        QApplication::processEvents();
        Rendus::ecrire(&f, "markdown-" + Rendus::nomAspect(aspect));
    }
}

// Une mise à jour garde les blocs du début dont le source n'a pas changé : une
// réponse qui grandit ne refait que ses derniers blocs ; un changement au
// milieu refait depuis lui.
TEST(VueMarkdown, uneMiseAJourGardeLesBlocsInchanges) {
    const QString debut = u"## Titre\n\nPremier paragraphe.\n\n- un\n- deux\n\nLa suite s"_qs;
    VueMarkdown v(debut);
    const QList<QWidget*> avant = v.blocs();
    ASSERT_EQ(avant.size(), 4);
    // A QPointer turns null when its widget is destroyed. A plain pointer could match a new block
    // that happened to be allocated at the old address, and a rebuilt block would pass for a kept
    // one.
    QList<QPointer<QWidget>> gardes(avant.begin(), avant.end());
    struct Cas {
        const char* nom;
        QString texte;
        int gardes;  // blocs du début qui restent les mêmes
        int total;
    };
    // Each case starts from the text of the one before. The first rewrites only the last
    // paragraph, so 3 of 4 blocks stay. The second keeps these 4 and adds a code block. The third
    // starts from 5 blocks and changes the second: only the title stays, and the list is rebuilt
    // although its source is the same.
    const Cas cas[] = {
        {"la réponse grandit dans son dernier paragraphe", debut + u"'écrit."_qs, 3, 4},
        {"un bloc de plus", debut + u"'écrit.\n\n```\ncode\n```"_qs, 4, 5},
        {"le milieu change", u"## Titre\n\nAutre paragraphe.\n\n- un\n- deux\n\nLa suite s'écrit."_qs, 1, 4},
    };
    QString precedent = debut;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        VueMarkdown w(precedent);
        const QList<QWidget*> b0 = w.blocs();
        QList<QPointer<QWidget>> suivis(b0.begin(), b0.end());
        w.definirTexte(c.texte);
        const QList<QWidget*> b1 = w.blocs();
        ASSERT_EQ(b1.size(), c.total);
        // Below the number kept, the widget must be the same one; from there on, it must be
        // another.
        for (int i = 0; i < c.total && i < suivis.size(); ++i)
            EXPECT_EQ(b1[i] == suivis[i].data(), i < c.gardes) << i;
        // No event loop runs after the update, so the replaced blocks have to be destroyed during
        // the call and not later.
        for (int i = c.gardes; i < suivis.size(); ++i)
            EXPECT_TRUE(suivis[i].isNull()) << i;
        precedent = c.texte;
    }
    v.definirTexte(debut);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v.blocs()[i], gardes[i].data()) << "même texte : rien ne se refait";
}

TEST(VueMarkdown, lesRetoursALaLigne) {
    VueMarkdown v(u"Bonjour à tous,\nLe déménagement a lieu le 8 janvier."_qs);
    // Looks the block up again at each call, because changing the setting may replace it.
    auto texte = [&] { return static_cast<BlocMarkdown*>(v.findChild<BlocMarkdown*>())->texte(); };
    EXPECT_EQ(texte(), u"Bonjour à tous, Le déménagement a lieu le 8 janvier."_qs);
    // The text already in place must be laid out again by the setting alone, without being given a
    // second time.
    v.definirRetoursALaLigne(true);
    EXPECT_EQ(texte(), u"Bonjour à tous,\nLe déménagement a lieu le 8 janvier."_qs);
}

namespace {

// Sends the event to one widget while the pointer is over another, as Qt does during a drag: the
// widget that took the press receives the moves and the release. The point is given in the widget
// under the pointer, then carried through screen coordinates into those of the receiver. `boutons`
// is the state after the event: left on press and move, none on release.
void souris(QWidget* cible, QEvent::Type type, QWidget* sous, QPoint ici, Qt::MouseButtons boutons,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const QPointF global = sous->mapToGlobal(QPointF(ici));
    QMouseEvent e(type, cible->mapFromGlobal(global), global, Qt::LeftButton, boutons, mods);
    QApplication::sendEvent(cible, &e);
}

void touche(QWidget* cible, int cle, Qt::KeyboardModifiers mods) {
    QKeyEvent e(QEvent::KeyPress, cle, mods);
    QApplication::sendEvent(cible, &e);
}

}  // namespace

// La sélection court d'un bloc à l'autre : à la souris, au clavier, et Ctrl+C
// copie le texte brut ; un lien s'ouvre d'un clic, pas au bout d'un glissé.
TEST(VueMarkdown, laSelectionTraverseLesBlocs) {
    Plateforme::PressePapiersEnMemoire presse;
    // The clipboard is replaced by one in memory, so the test can read the copy and leaves the
    // user's own untouched.
    Plateforme::PressePapiers::installer(&presse);
    QWidget f;
    auto* v = new VueMarkdown(u"## Titre\n\nUn [lien](https://exemple.fr) ici.\n\n- un\n- deux"_qs, &f);
    v->setGeometry(0, 0, 400, 10);
    f.resize(400, 10);
    f.show();
    QApplication::processEvents();
    v->resize(400, v->heightForWidth(400) > 0 ? v->heightForWidth(400) : v->sizeHint().height());
    f.resize(400, v->height());
    QApplication::processEvents();
    const QList<BlocMarkdown*> t = v->textes();
    ASSERT_GE(t.size(), 4);
    EXPECT_EQ(t[0]->texte(), u"Titre"_qs);
    QList<QUrl> liens;
    QObject::connect(v, &VueMarkdown::lienActive, [&](const QUrl& u) { liens << u; });

    // Du début du titre au milieu du paragraphe, à la souris.
    const QPoint debut(1, t[0]->height() / 2);
    souris(t[0], QEvent::MouseButtonPress, t[0], debut, Qt::LeftButton);
    const QPoint milieu(20, t[1]->height() / 2);
    // Sent to the title although the pointer is over the paragraph: the title has to find the
    // block under the point.
    souris(t[0], QEvent::MouseMove, t[1], milieu, Qt::LeftButton);
    souris(t[0], QEvent::MouseButtonRelease, t[1], milieu, Qt::NoButton);
    const QString choisi = v->texteSelectionne();
    // Blocks are joined by a line feed, and the selection stops somewhere inside the paragraph,
    // short of its full text.
    EXPECT_TRUE(choisi.startsWith(u"Titre\nUn"_qs)) << choisi.toStdString();
    EXPECT_LT(choisi.size(), (u"Titre\nUn lien ici."_qs).size());
    EXPECT_TRUE(liens.isEmpty());

    // Maj+Flèche droite étend d'un caractère ; Ctrl+A puis Ctrl+C copient tout en texte brut.
    touche(v, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(v->texteSelectionne().size(), choisi.size() + 1);
    touche(v, Qt::Key_A, Qt::ControlModifier);
    touche(v, Qt::Key_C, Qt::ControlModifier);
    // List markers are copied as lines of their own and the link by its label alone. The
    // placeholders "1." and "2." are replaced by the marker the theme really gives, a bullet in
    // both cases.
    EXPECT_EQ(presse.texte(), u"Titre\nUn lien ici.\n1.\nun\n2.\ndeux"_qs.replace(u"1."_qs, ThemeMarkdown::repere(false, 1))
                                  .replace(u"2."_qs, ThemeMarkdown::repere(false, 2)));

    // Un clic sur le lien, sans glisser, l'ouvre.
    const int pos = int(t[1]->texte().indexOf(u"lien"_qs)) + 1;
    QPoint surLeLien;
    // Walks the middle line pixel by pixel until a point maps to that position, so the test does
    // not depend on the font's widths. The height is not zero, so a point found is not mistaken
    // for a null one.
    for (int x = 0; x < t[1]->width() && surLeLien.isNull(); ++x)
        if (t[1]->positionSous(QPointF(x, t[1]->height() / 2.0)) == pos)
            surLeLien = QPoint(x, t[1]->height() / 2);
    ASSERT_FALSE(surLeLien.isNull());
    souris(t[1], QEvent::MouseButtonPress, t[1], surLeLien, Qt::LeftButton);
    souris(t[1], QEvent::MouseButtonRelease, t[1], surLeLien, Qt::NoButton);
    EXPECT_EQ(liens, QList<QUrl>{QUrl(u"https://exemple.fr"_qs)});
    // Withdraws the pointer to the local clipboard before that object is destroyed.
    Plateforme::PressePapiers::installer(nullptr);
}

TEST(VueMarkdown, plancheDeLaSelectionEtDesLignesRepliees) {
    const QString md = u"## Ce que dit le guide\n\nLe déménagement se prépare en **trois temps**, comme le rappelle le "
                       u"[guide](quorel-kb://guide/p3).\n\n- Réserver la salle ;\n- prévenir l'équipe.\n\n"
                       u"```\nBonjour à tous,\n```"_qs;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* v = new VueMarkdown(md, &f);
        v->setGeometry(24, 16, 480, 10);
        f.resize(528, 10);
        f.show();
        QApplication::processEvents();
        v->resize(480, v->heightForWidth(480) > 0 ? v->heightForWidth(480) : v->sizeHint().height());
        f.resize(528, v->height() + 32);
        QApplication::processEvents();
        // Du milieu du paragraphe au premier élément de la liste.
        const auto t = v->textes();
        ASSERT_GE(t.size(), 4);
        // Un paragraphe qui tient sur une ligne à la largeur d'avant sa pose en
        // prend deux ici : aucune ligne n'est coupée.
        for (BlocMarkdown* b : t)
            EXPECT_EQ(b->height(), b->heightForWidth(b->width())) << b->texte().toStdString();
        // Each pair is a block and a position in it. Markers count as blocks: 0 is the title, 1
        // the paragraph, 2 the first bullet and 3 its text, where 8 falls just after "Réserver".
        v->selectionner({1, 14}, {3, 8});
        QApplication::processEvents();
        Rendus::ecrire(&f, "markdown-selection-" + Rendus::nomAspect(aspect));
    }
}

// La hauteur d'un bloc pour une largeur ne dépend pas des largeurs demandées
// avant : la même qu'un bloc neuf, dans n'importe quel ordre, au-delà des
// quelques largeurs retenues.
TEST(VueMarkdown, laHauteurDUnBlocNeDependQueDeSaLargeur) {
    const QString texte = u"Le déménagement se prépare en **trois temps** : la salle, l'équipe et les accès, comme "
                          "le rappelle le guide interne, et chacun sait ce qu'il lui reste à faire avant le "
                          "8 janvier, date à laquelle tout doit être prêt."_qs;
    const auto paragraphe = [](const VueMarkdown& v) {
        const QList<BlocMarkdown*> p = blocs(v, QStringLiteral("paragraphe"));
        EXPECT_EQ(p.size(), 1);
        return p.value(0);
    };
    // Six distinct widths, with 600 asked for three times and 90, 200 and 350 twice. The repeats
    // come both soon and long after the first request, so they meet remembered heights as well as
    // forgotten ones.
    const QList<int> largeurs{600, 200, 600, 90, 200, 350, 600, 1000, 90, 140, 350};
    QMap<int, int> neuves;
    for (const int l : largeurs) {
        // A new view for each width gives a reference that no earlier request can have influenced.
        VueMarkdown neuve(texte);
        neuves[l] = paragraphe(neuve)->heightForWidth(l);
    }
    // Makes sure the width matters for this text; a height that stayed the same would pass the
    // comparison below without proving anything.
    EXPECT_GT(neuves[90], neuves[1000]);
    VueMarkdown v(texte);
    BlocMarkdown* b = paragraphe(v);
    // The lambda returns null when there is no paragraph, so the test stops before using it.
    ASSERT_TRUE(b);
    for (const int l : largeurs)
        EXPECT_EQ(b->heightForWidth(l), neuves[l]) << l;
}

// Les glyphes gardés de la mise en page pour la peinture suivent la largeur :
// une vue posée et peinte à une largeur, puis à une autre, se peint comme une
// vue neuve posée d'emblée à la seconde, dans les deux sens.
TEST(VueMarkdown, uneVueReposeeSePeintCommeUneNeuve) {
    const QString md =
        u"## Le guide\n\nLe déménagement se prépare en **trois temps** : la salle, l'équipe et les "
        "accès, comme le rappelle le [guide interne](https://quorel.fr/guide), avant le *8 janvier*."
        "\n\n- Réserver la salle ;\n- prévenir l'équipe.\n\n| Étape | Qui |\n|---|---|\n| Salle | Zoé |"_qs;
    // La vue dans une feuille montrée, posée à `largeur` et peinte.
    const auto peindre = [](Rendus::Feuille& f, VueMarkdown* v, int largeur) {
        v->setGeometry(0, 0, largeur, 10);
        f.resize(largeur, 10);
        QApplication::processEvents();
        // The height is asked for after the width has been applied and the events processed, then
        // given to the view and the sheet alike.
        v->resize(largeur, v->heightForWidth(largeur));
        f.resize(largeur, v->height());
        QApplication::processEvents();
        return v->grab().toImage();
    };
    for (const auto& [avant, apres] : {std::pair{520, 260}, std::pair{260, 520}}) {
        Rendus::Feuille neuve(Aspect::clair);
        neuve.show();
        // The reference goes through the same steps as the view under test, so the only difference
        // between the two is the earlier width.
        const QImage attendue = peindre(neuve, new VueMarkdown(md, &neuve), apres);
        Rendus::Feuille f(Aspect::clair);
        f.show();
        auto* v = new VueMarkdown(md, &f);
        const QImage premiere = peindre(f, v, avant);
        // Different sizes prove that the first pass really used another layout.
        EXPECT_NE(premiere.size(), attendue.size());
        // The images are compared whole, pixel by pixel: one glyph left at its position from the
        // earlier width is enough to fail.
        EXPECT_EQ(peindre(f, v, apres), attendue) << avant << " puis " << apres;
    }
}
