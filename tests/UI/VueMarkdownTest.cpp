#include "Rendus.h"
#include "UI/Composants/VueMarkdown.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

namespace {

QList<BlocMarkdown*> blocs(const QWidget& v, const QString& genre) {
    QList<BlocMarkdown*> r;
    for (auto* b : v.findChildren<BlocMarkdown*>())
        if (b->genre() == genre)
            r << b;
    return r;
}

// Le format du premier caractère d'un texte dans un document.
QTextCharFormat formatDe(QTextDocument* d, const QString& texte) {
    QTextCursor c = d->find(texte);
    EXPECT_FALSE(c.isNull()) << texte.toStdString();
    QTextCursor un(d);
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
    const std::tuple<double, double, double> cas[] = {{22.75, 17, 5.75}, {22.75, 22.75, 0}, {22.75, 25, 0}};
    for (const auto& [voulue, mesuree, attendu] : cas)
        EXPECT_DOUBLE_EQ(ThemeMarkdown::espacement(voulue, mesuree), attendu);
    EXPECT_EQ(ThemeMarkdown::repere(false, 3), QString::fromUtf8("•"));
    EXPECT_EQ(ThemeMarkdown::repere(true, 10), "10.");
}

TEST(VueMarkdown, couleursDuTexteSelonLAspect) {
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
    QString tout;
    for (auto* b : v.findChildren<BlocMarkdown*>())
        tout += b->texte();
    EXPECT_TRUE(tout.contains("<b>gras</b>"));
    EXPECT_TRUE(tout.contains("<div>bloc</div>"));
}

TEST(VueMarkdown, titresCinqEtSixCommeQuatre) {
    VueMarkdown v("#### Quatre\n\n##### Cinq\n\n###### Six\n\n# Un");
    const auto t4 = blocs(v, "titre4");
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
    QApplication::processEvents();
    QStringList reperes;
    QList<BlocMarkdown*> numeros;
    for (auto* b : blocs(*v, "repere")) {
        reperes << b->property("quorel.repere").toString();
        EXPECT_GE(b->width(), 22);
        EXPECT_EQ(b->document(Aspect::clair)->begin().blockFormat().alignment() & Qt::AlignRight, Qt::AlignRight);
        if (b->property("quorel.repere").toString().endsWith('.'))
            numeros << b;
    }
    EXPECT_EQ(reperes,
              (QStringList{"9.", "10.", QString::fromUtf8("•"), QString::fromUtf8("•"), QString::fromUtf8("•")}));
    // « 9. » et « 10. » dans des cases de même largeur, alignées à droite.
    ASSERT_EQ(numeros.size(), 2);
    EXPECT_EQ(numeros[0]->mapTo(v, QPoint(numeros[0]->width(), 0)).x(),
              numeros[1]->mapTo(v, QPoint(numeros[1]->width(), 0)).x());
}

TEST(VueMarkdown, codeEtTableauDefilentEnLargeur) {
    Rendus::Feuille f(Aspect::clair);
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
    auto* defilement = qobject_cast<QScrollArea*>(codes[0]->parentWidget()->parentWidget());
    ASSERT_NE(defilement, nullptr);
    EXPECT_GT(defilement->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(codes[0]->height(), codes[0]->sizeHint().height());
    const auto cellules = blocs(*v, "cellule");
    ASSERT_EQ(cellules.size(), 6);
    EXPECT_EQ(formatDe(cellules[0]->document(Aspect::clair), "A").font().weight(), QFont::DemiBold);
    EXPECT_EQ(formatDe(cellules[0]->document(Aspect::clair), "A").font().pixelSize(), 12);
    EXPECT_EQ(formatDe(cellules[4]->document(Aspect::clair), "3").font().weight(), QFont::Normal);
    QScrollArea* tableau = nullptr;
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
        EXPECT_EQ(d->height(), d->widget()->height()) << d->property("quorel.markdown").toString().toStdString();
        // Le cadre arrondi du code tient exactement son défilement.
        if (d == code) {
            EXPECT_EQ(d->parentWidget()->height(), d->height());
        }
    }
    const int hauteurCode = code->height();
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
        v->setGeometry(24, 16, 520, 10);
        f.resize(568, 10);
        f.show();
        QApplication::processEvents();
        v->resize(520, v->heightForWidth(520) > 0 ? v->heightForWidth(520) : v->sizeHint().height());
        f.resize(568, v->height() + 32);
        QApplication::processEvents();
        Rendus::ecrire(&f, "markdown-" + Rendus::nomAspect(aspect));
    }
}
