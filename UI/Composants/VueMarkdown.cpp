/*
 * Renders Markdown as a column of widgets, at most one per top-level node of the tree parsed by
 * cmark-gfm. definirTexte parses the text, keeps the leading blocks whose source is unchanged and
 * has Constructeur build the rest. Text ends up in BlocMarkdown widgets, which fill a
 * QTextDocument through a callback, and again when the appearance changes; callbacks that walk the
 * tree hold a share of it. Mouse events go from a block up to the view, which keeps one selection
 * across blocks as two points: a block index in reading order and a character position.
 */
#include "VueMarkdown.h"

#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QResizeEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

const ThemeMarkdown& theme() {
    return ThemeMarkdown::quorel();
}

QString genreDe(cmark_node* n) {
    return QString::fromLatin1(cmark_node_get_type_string(n));
}

QString litteral(cmark_node* n) {
    const char* l = cmark_node_get_literal(n);
    return l ? QString::fromUtf8(l) : QString();
}

QFont police(double taille, QFont::Weight poids, bool fixe = false) {
    return Typographie::texte(taille, poids, fixe ? Typographie::Dessin::chasseFixe : Typographie::Dessin::defaut);
}

// Le texte en ligne d'un nœud, avec ses mises en forme ; `retours` : une fin
// de ligne simple du source passe à la ligne au lieu de faire une espace.
void enLigne(cmark_node* parent, QTextCursor& c, const QTextCharFormat& base, Aspect a, bool retours) {
    for (cmark_node* n = cmark_node_first_child(parent); n; n = cmark_node_next(n)) {
        const cmark_node_type t = cmark_node_get_type(n);
        // The node starts from a copy of the inherited format, so a style reaches its descendants
        // without leaking to its siblings: an italic word inside bold text gets both styles, and
        // what follows is merely bold again.
        QTextCharFormat f = base;
        switch (t) {
            case CMARK_NODE_TEXT:
                c.insertText(litteral(n), base);
                break;
            case CMARK_NODE_SOFTBREAK:
                c.insertText(retours ? QString(QChar::LineSeparator) : QStringLiteral(" "), base);
                break;
            case CMARK_NODE_LINEBREAK:
                // A line separator breaks the line inside the same text block, so the spacing set
                // by hauteurDeLigne still applies.
                c.insertText(QString(QChar::LineSeparator), base);
                break;
            case CMARK_NODE_CODE: {
                QFont m = police(base.font().pixelSize() * theme().partCodeEnLigne, QFont::Normal, true);
                // The size is rounded and kept at 1 or more, as Qt rejects a pixel size of zero. A
                // ratio of 0.9 on a 16-pixel base would give 14.4, hence 14.
                m.setPixelSize(std::max(1, int(std::lround(base.font().pixelSize() * theme().partCodeEnLigne))));
                f.setFont(m);
                f.setBackground(theme().fondCode.resoudre(a));
                c.insertText(litteral(n), f);
                break;
            }
            case CMARK_NODE_HTML_INLINE:
                // Du HTML brut se montre tel quel, jamais interprété.
                c.insertText(litteral(n), base);
                break;
            case CMARK_NODE_EMPH:
                f.setFontItalic(true);
                enLigne(n, c, f, a, retours);
                break;
            case CMARK_NODE_STRONG:
                f.setFontWeight(QFont::DemiBold);
                enLigne(n, c, f, a, retours);
                break;
            case CMARK_NODE_LINK: {
                const char* url = cmark_node_get_url(n);
                f.setAnchor(true);
                // A link without an address becomes an anchor with an empty href, which the mouse
                // handlers treat as no link.
                f.setAnchorHref(QString::fromUtf8(url ? url : ""));
                f.setForeground(theme().lien.resoudre(a));
                f.setBackground(theme().fondLien.resoudre(a));
                enLigne(n, c, f, a, retours);
                break;
            }
            case CMARK_NODE_IMAGE:
                // L'image d'une réponse se lit par son texte de remplacement.
                enLigne(n, c, base, a, retours);
                break;
            default:
                // The strikethrough type is registered by an extension at run time and can't be a
                // case label, so it is recognised by name. Unknown inline nodes still pass on the
                // text of their children.
                if (genreDe(n) == QLatin1String("strikethrough")) {
                    f.setFontStrikeOut(true);
                    enLigne(n, c, f, a, retours);
                } else {
                    enLigne(n, c, base, a, retours);
                }
                break;
        }
    }
}

QTextCharFormat formatDeBase(const ThemeMarkdown::Bloc& style, Aspect a, bool fixe = false) {
    QTextCharFormat f;
    f.setFont(police(style.taille, style.poids, fixe));
    f.setForeground(theme().encre.resoudre(a));
    return f;
}

// Applique la hauteur de ligne voulue : l'écart à la hauteur mesurée de la
// police normale, moitié au-dessus, moitié au-dessous.
void hauteurDeLigne(QTextCursor& c, const ThemeMarkdown::Bloc& style) {
    if (style.hauteurDeLigne <= 0)
        return;
    const double e = ThemeMarkdown::espacement(style.hauteurDeLigne, VueMarkdown::hauteurMesuree(style.taille));
    // The current block format is extended, not replaced, so an alignment set beforehand survives.
    // With e at 4, lines are 4 pixels further apart and the block gets margins of 2 above and 2
    // below.
    QTextBlockFormat b = c.blockFormat();
    b.setLineHeight(e, QTextBlockFormat::LineDistanceHeight);
    b.setTopMargin(e / 2);
    b.setBottomMargin(e / 2);
    c.setBlockFormat(b);
}

QWidget* avecMarges(QWidget* w, const ThemeMarkdown::Bloc& style) {
    auto* cadre = new QWidget;
    auto* l = new QVBoxLayout(cadre);
    l->setContentsMargins(0, int(std::lround(style.margeHaut)), 0, int(std::lround(style.margeBas)));
    l->setSpacing(0);
    l->addWidget(w);
    // The kind is copied to the wrapper because blocs() returns the wrappers of the top-level
    // blocks, not the widgets inside.
    cadre->setProperty("quorel.markdown", w->property("quorel.markdown"));
    return cadre;
}

// Un défilement horizontal qui garde la hauteur de son contenu.
class DefilementHorizontal final : public QScrollArea {
public:
    explicit DefilementHorizontal(QWidget* contenu) {
        setFrameShape(QFrame::NoFrame);
        setWidget(contenu);
        contenu->setAutoFillBackground(false);  // setWidget l'avait allumé
        setWidgetResizable(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The scroll area doesn't resize its content, so the content takes its natural size here,
        // before ajuster compares widths.
        contenu->adjustSize();
        ajuster();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        ajuster();
    }

private:
    // La barre de défilement ne prend sa place que quand le contenu déborde.
    void ajuster() {
        // Content 600 wide and 80 high in an area 400 wide, with a 12-pixel bar, gives a height of
        // 92; in an area 700 wide it gives 80.
        const bool barre = widget()->width() > width();
        const int h = widget()->sizeHint().height() + (barre ? horizontalScrollBar()->sizeHint().height() : 0);
        if (h != height())
            setFixedHeight(h);
    }
};

// Le fond arrondi d'un bloc de code.
class CadreCode final : public QWidget {
public:
    CadreCode() { setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), theme().rayonCode, theme().rayonCode);
        // The colour is resolved at paint time, so a change of aspect needs a repaint and no
        // rebuild.
        p.fillPath(forme, theme().fondCode.resoudre(Theme::aspect(this)));
    }
};

// La barre d'une citation.
class BarreCitation final : public QWidget {
public:
    BarreCitation() { setFixedWidth(int(theme().barreCitation)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().bordure.resoudre(Theme::aspect(this)));
    }
};

class FiletDeSeparation final : public QWidget {
public:
    FiletDeSeparation() {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setProperty("quorel.markdown", QStringLiteral("filet"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().bordure.resoudre(Theme::aspect(this)));
    }
};

// La grille d'un tableau : tous les bords, rangées impaires au lavis à 0,5.
class GrilleTableau final : public QWidget {
public:
    GrilleTableau() {
        grille_ = new QGridLayout(this);
        // One pixel of margin and of spacing leaves room for the lines drawn by paintEvent.
        grille_->setContentsMargins(1, 1, 1, 1);
        grille_->setSpacing(1);
        setProperty("quorel.markdown", QStringLiteral("tableau"));
    }
    QGridLayout* grille() const { return grille_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const Aspect a = Theme::aspect(this);
        p.fillRect(rect(), theme().bordure.resoudre(a));
        for (int r = 0; r < grille_->rowCount(); ++r) {
            // The union of the row's cells also covers the gaps between them, which is why the
            // column lines are painted afterwards.
            QRect rangee;
            for (int c = 0; c < grille_->columnCount(); ++c)
                rangee |= grille_->cellRect(r, c);
            // The plain background goes first because the tint laid over it is half transparent.
            // Row 0 is the header; rows 1, 3 and so on are tinted.
            p.fillRect(rangee, Theme::couleur(&Palette::fond, this));
            if (r % 2 == 1)
                p.fillRect(rangee, Theme::avecOpacite(theme().rangeeImpaire.resoudre(a), 0.5));
        }
        // Les filets entre colonnes, sur toute la hauteur.
        for (int c = 0; c + 1 < grille_->columnCount(); ++c) {
            const QRect cell = grille_->cellRect(0, c);
            // QRect::right() is the last pixel inside the cell: a cell at x = 1 and 50 wide ends
            // at 50, so its line falls at 51 and the next cell starts at 52.
            p.fillRect(QRect(cell.right() + 1, 0, 1, height()), theme().bordure.resoudre(a));
        }
        for (int r = 0; r + 1 < grille_->rowCount(); ++r) {
            const QRect cell = grille_->cellRect(r, 0);
            p.fillRect(QRect(0, cell.bottom() + 1, width(), 1), theme().bordure.resoudre(a));
        }
    }

private:
    QGridLayout* grille_;
};

// Maps block nodes to widgets by recursion: lists and quotes call bloc again on their children.
// Widgets are created without a parent and get one from the layout they are added to.
class Constructeur {
public:
    // Les blocs lisent l'arbre au dessin : chacun en garde la racine en vie.
    Constructeur(VueMarkdown* vue, std::shared_ptr<cmark_node> racine, bool retours)
        : vue_(vue), racine_(std::move(racine)), retours_(retours) {}

    // Returns null for a node kind it doesn't know, so callers must test the result before adding
    // it to a layout.
    QWidget* bloc(cmark_node* n, bool dansCitation) {
        const cmark_node_type t = cmark_node_get_type(n);
        switch (t) {
            case CMARK_NODE_PARAGRAPH: {
                ThemeMarkdown::Bloc s = theme().paragraphe;
                if (dansCitation)
                    s.poids = theme().citation.poids;
                return avecMarges(texte(n, QStringLiteral("paragraphe"), s), s);
            }
            case CMARK_NODE_HEADING: {
                const int niveau = cmark_node_get_heading_level(n);
                const ThemeMarkdown::Bloc s = ThemeMarkdown::titre(niveau);
                // The style is asked for with the real level, while the kind name stops at 4: a
                // level 6 heading is marked titre4.
                return avecMarges(texte(n, QStringLiteral("titre%1").arg(std::min(niveau, 4)), s), s);
            }
            case CMARK_NODE_LIST:
                return avecMarges(liste(n, dansCitation), theme().liste);
            case CMARK_NODE_BLOCK_QUOTE:
                return avecMarges(citation(n), theme().citation);
            case CMARK_NODE_CODE_BLOCK:
                return avecMarges(code(litteral(n)), theme().code);
            case CMARK_NODE_HTML_BLOCK:
                // An HTML block is shown as source in a code frame; it isn't rendered.
                return avecMarges(code(litteral(n)), theme().code);
            case CMARK_NODE_THEMATIC_BREAK:
                return avecMarges(new FiletDeSeparation, theme().filet);
            default:
                if (genreDe(n) == QLatin1String("table"))
                    return avecMarges(tableau(n), theme().tableau);
                return nullptr;
        }
    }

private:
    BlocMarkdown* texte(cmark_node* n, QString genre, ThemeMarkdown::Bloc s, bool retour = true) {
        // The callback runs at construction and again whenever the document is rebuilt, possibly
        // long after parsing. n is a bare pointer into the tree, so garde has to be captured along
        // with it.
        auto* b = new BlocMarkdown(genre, s, retour, [n, s, garde = racine_, r = retours_](QTextCursor& c, Aspect a) {
            hauteurDeLigne(c, s);
            enLigne(n, c, formatDeBase(s, a), a, r);
        });
        b->setProperty("quorel.markdown", genre);
        QObject::connect(b, &BlocMarkdown::lienActive, vue_, &VueMarkdown::lienActive);
        return b;
    }

    QWidget* liste(cmark_node* n, bool dansCitation) {
        auto* w = new QWidget;
        w->setProperty("quorel.markdown", QStringLiteral("liste"));
        auto* pile = new QVBoxLayout(w);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(0);
        const bool numerotee = cmark_node_get_list_type(n) == CMARK_ORDERED_LIST;
        // Numbering starts from the number written in the source: a list that opens with 3 goes on
        // with 4, whatever its second marker says.
        int numero = cmark_node_get_list_start(n);
        const ThemeMarkdown::Bloc s = theme().elementDeListe;
        QList<BlocMarkdown*> reperes;
        for (cmark_node* item = cmark_node_first_child(n); item; item = cmark_node_next(item), ++numero) {
            auto* rangee = new QWidget;
            auto* l = new QHBoxLayout(rangee);
            l->setContentsMargins(0, int(std::lround(s.margeHaut)), 0, int(std::lround(s.margeBas)));
            l->setSpacing(6);
            const QString r = ThemeMarkdown::repere(numerotee, numero);
            auto* marque =
                new BlocMarkdown(QStringLiteral("repere"), theme().paragraphe, false, [r](QTextCursor& c, Aspect a) {
                    QTextCharFormat f = formatDeBase(theme().paragraphe, a);
                    f.setForeground(theme().marque.resoudre(a));
                    f.setFont(Typographie::chiffresTabulaires(f.font()));
                    QTextBlockFormat b;
                    b.setAlignment(Qt::AlignRight);
                    // The alignment comes before hauteurDeLigne, which adds to the current block
                    // format; in the reverse order this call would erase the line spacing.
                    c.setBlockFormat(b);
                    hauteurDeLigne(c, theme().paragraphe);
                    c.insertText(r, f);
                });
            marque->setMinimumWidth(int(theme().largeurMarque));
            marque->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
            marque->setProperty("quorel.repere", r);
            reperes << marque;
            l->addWidget(marque, 0, Qt::AlignTop);
            auto* contenu = new QWidget;
            auto* c = new QVBoxLayout(contenu);
            c->setContentsMargins(0, 0, 0, 0);
            c->setSpacing(0);
            for (cmark_node* b = cmark_node_first_child(item); b; b = cmark_node_next(b)) {
                // Paragraphs of an item go in without avecMarges: their vertical margins come from
                // the row, and paragraph margins on top would loosen the list.
                if (cmark_node_get_type(b) == CMARK_NODE_PARAGRAPH) {
                    ThemeMarkdown::Bloc p = theme().paragraphe;
                    if (dansCitation)
                        p.poids = theme().citation.poids;
                    c->addWidget(texte(b, QStringLiteral("paragraphe"), p));
                } else if (QWidget* w2 = bloc(b, dansCitation)) {
                    c->addWidget(w2);
                }
            }
            l->addWidget(contenu, 1);
            pile->addWidget(rangee);
        }
        // Les repères d'une liste partagent une largeur : "9." et "10." s'alignent à droite.
        int largeur = int(theme().largeurMarque);
        // Two passes, since the widest marker is known only after measuring them all.
        // largeurMarque is the floor: at 24, markers measuring 18 and 30 all become 30 wide.
        for (auto* m : reperes)
            largeur = std::max(largeur, m->sizeHint().width());
        for (auto* m : reperes)
            m->setFixedWidth(largeur);
        return w;
    }

    QWidget* citation(cmark_node* n) {
        auto* w = new QWidget;
        w->setProperty("quorel.markdown", QStringLiteral("citation"));
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        l->addWidget(new BarreCitation);
        l->addSpacing(int(theme().espaceCitation));
        auto* contenu = new QWidget;
        auto* c = new QVBoxLayout(contenu);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(0);
        // The quote flag also goes down through nested lists, so paragraphs inside them take the
        // weight of the quote.
        for (cmark_node* b = cmark_node_first_child(n); b; b = cmark_node_next(b))
            if (QWidget* w2 = bloc(b, true))
                c->addWidget(w2);
        l->addWidget(contenu, 1, Qt::AlignVCenter);
        return w;
    }

    QWidget* code(QString source) {
        // The literal of a code block ends with a newline that would show as an empty last line. A
        // single one is removed, so blank lines meant by the source stay.
        if (source.endsWith(u'\n'))
            source.chop(1);
        const ThemeMarkdown::Bloc s = theme().code;
        auto* t = new BlocMarkdown(QStringLiteral("code"), s, false, [source, s](QTextCursor& c, Aspect a) {
            // Set before the text goes in, because insertText starts a new block at each newline
            // and those blocks inherit this format.
            hauteurDeLigne(c, s);
            c.insertText(source, formatDeBase(s, a, true));
        });
        // The margins must be in place before DefilementHorizontal is built, as its constructor
        // measures the block.
        t->setContentsMargins(12, 8, 12, 8);
        auto* cadre = new CadreCode;
        cadre->setProperty("quorel.markdown", QStringLiteral("code"));
        auto* l = new QVBoxLayout(cadre);
        l->setContentsMargins(0, 0, 0, 0);
        // Le cadre suit la hauteur du défilement (barre comprise quand le code déborde).
        l->addWidget(new DefilementHorizontal(t));
        return cadre;
    }

    QWidget* tableau(cmark_node* n) {
        auto* grille = new GrilleTableau;
        int r = 0;
        for (cmark_node* rangee = cmark_node_first_child(n); rangee; rangee = cmark_node_next(rangee), ++r) {
            int col = 0;
            for (cmark_node* cell = cmark_node_first_child(rangee); cell; cell = cmark_node_next(cell), ++col) {
                ThemeMarkdown::Bloc s = theme().cellule;
                // The first row of a table node is its header.
                s.poids = r == 0 ? QFont::DemiBold : QFont::Normal;
                // Cells don't wrap, so columns take their natural width and a table that is too
                // wide scrolls.
                auto* t = texte(cell, QStringLiteral("cellule"), s, false);
                t->setContentsMargins(10, 6, 10, 6);
                grille->grille()->addWidget(t, r, col);
            }
        }
        // Wrapped last, once the cells are in, because the scroll area sizes the grid in its
        // constructor.
        auto* d = new DefilementHorizontal(grille);
        d->setProperty("quorel.markdown", QStringLiteral("tableau"));
        return d;
    }

    VueMarkdown* vue_;
    std::shared_ptr<cmark_node> racine_;
    bool retours_;
};

// Le source d'un bloc du premier niveau : son genre et ses lignes.
QString sourceDe(cmark_node* n, const QStringList& lignes) {
    const int debut = std::max(1, cmark_node_get_start_line(n));
    const int fin = std::max(debut, cmark_node_get_end_line(n));
    // The kind is part of the key, so the same lines parsed as another kind count as changed.
    QString s = genreDe(n) + u'\n';
    for (int i = debut; i <= fin && i <= lignes.size(); ++i)
        s += lignes[i - 1] + u'\n';
    return s;
}

struct LibererNoeud {
    // Freeing the root frees the whole tree below it.
    void operator()(cmark_node* n) const { cmark_node_free(n); }
};
struct LibererAnalyseur {
    void operator()(cmark_parser* p) const { cmark_parser_free(p); }
};

std::shared_ptr<cmark_node> analyser(const QString& markdown) {
    // Extensions must be registered before they can be found by name, and attached before the text
    // is fed. One that isn't found is skipped.
    cmark_gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, LibererAnalyseur> p(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char* nom : {"table", "strikethrough", "autolink", "tasklist"})
        if (cmark_syntax_extension* e = cmark_find_syntax_extension(nom))
            cmark_parser_attach_syntax_extension(p.get(), e);
    const QByteArray octets = markdown.toUtf8();
    cmark_parser_feed(p.get(), octets.constData(), size_t(octets.size()));
    // cmark_parser_finish hands over the tree, which outlives the parser freed on return.
    return std::shared_ptr<cmark_node>(cmark_parser_finish(p.get()), LibererNoeud{});
}

}  // namespace

// ---- BlocMarkdown ----

BlocMarkdown::BlocMarkdown(QString genre, ThemeMarkdown::Bloc style, bool retour, Remplir remplir, QWidget* parent)
    : QWidget(parent), genre_(std::move(genre)), style_(style), retour_(retour), remplir_(std::move(remplir)) {
    // A wrapping block lets its width vary; one that doesn't wrap keeps the natural size given by
    // sizeHint.
    setSizePolicy(retour ? QSizePolicy::Preferred : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Tracking delivers moves without a pressed button, which mouseMoveEvent needs to show the
    // hand over links.
    setMouseTracking(true);
    // Le texte est lu tel quel par les lecteurs d'écran.
    setAccessibleName(texte());
}

QTextDocument* BlocMarkdown::document(Aspect aspect) const {
    // The key joins the aspect and the appearance generation. When either changes, the document is
    // destroyed and refilled, so a pointer returned earlier must not be kept.
    const std::pair<Aspect, int> cle{aspect, SuiviApparence::partage().generation()};
    if (!doc_ || cle_ != cle) {
        // The old width is carried over, since a new document starts with no width limit and would
        // lay its lines out differently.
        const double largeur = doc_ ? doc_->textWidth() : -1;
        doc_ = std::make_unique<QTextDocument>();
        doc_->setDocumentMargin(0);
        if (!retour_) {
            QTextOption o = doc_->defaultTextOption();
            o.setWrapMode(QTextOption::NoWrap);
            doc_->setDefaultTextOption(o);
        }
        QTextCursor c(doc_.get());
        remplir_(c, aspect);
        // Les glyphes mis en forme par la mise en page restent pour la peinture
        // (sans, chaque peinture remet tout le texte en forme).
        for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next())
            b.layout()->setCacheEnabled(true);
        if (retour_ && largeur > 0)
            doc_->setTextWidth(largeur);
        cle_ = cle;
        hauteurs_.clear();
    }
    return doc_.get();
}

QString BlocMarkdown::texte() const {
    // Le texte ne dépend pas de l'aspect : le document de celui du dessin, qui ne se refait pas.
    return document(Theme::aspect(this))->toPlainText();
}

// Poser la largeur refait toute la mise en page du document, même quand elle
// ne change pas : on ne la pose que si elle change.
void BlocMarkdown::mettreLaLargeur(QTextDocument* d, qreal largeur) const {
    if (d->textWidth() != largeur)
        d->setTextWidth(largeur);
}

int BlocMarkdown::heightForWidth(int largeur) const {
    QTextDocument* d = document(Theme::aspect(this));
    const QMargins m = contentsMargins();
    // The text width excludes the margins and stays at 1 or more: 300 wide with margins of 10 on
    // both sides leaves 280. A cached height is returned without touching the document, which may
    // then be laid out at another width.
    const int l = std::max(1, largeur - m.left() - m.right());
    for (const auto& [cle, hauteur] : hauteurs_)
        if (cle == l)
            return hauteur + m.top() + m.bottom();
    mettreLaLargeur(d, l);
    const int h = int(std::ceil(d->size().height()));
    // Heights for four widths are kept, the oldest leaving first.
    if (hauteurs_.size() >= 4)
        hauteurs_.removeFirst();
    hauteurs_.append({l, h});
    return h + m.top() + m.bottom();
}

QSize BlocMarkdown::sizeHint() const {
    QTextDocument* d = document(Theme::aspect(this));
    const QMargins m = contentsMargins();
    if (!retour_) {
        // -1 lifts the width limit, so the longest line sets the width.
        mettreLaLargeur(d, -1);
        return {int(std::ceil(d->idealWidth())) + m.left() + m.right() + 1,
                int(std::ceil(d->size().height())) + m.top() + m.bottom()};
    }
    // A widget that has no width yet is measured as if it were 400 wide.
    const int l = width() > 0 ? width() : 400;
    return {l, heightForWidth(l)};
}

QSize BlocMarkdown::minimumSizeHint() const {
    // The minimum height is the one needed at the current width, taken as 40 at least, so that a
    // layout doesn't squeeze the text and cut off lines.
    return retour_ ? QSize(40, heightForWidth(std::max(width(), 40))) : sizeHint();
}

void BlocMarkdown::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QTextDocument* d = document(Theme::aspect(this));
    const QMargins m = contentsMargins();
    // heightForWidth may have left the document at another width, so the current one is put back
    // before drawing.
    if (retour_)
        mettreLaLargeur(d, std::max(1, width() - m.left() - m.right()));
    p.translate(m.left(), m.top());
    QAbstractTextDocumentLayout::PaintContext contexte;
    if (selection_.first != selection_.second) {
        QAbstractTextDocumentLayout::Selection sel;
        // The cursor is made anew at each paint: the selection is stored as plain positions, which
        // survive a rebuild of the document.
        sel.cursor = QTextCursor(d);
        sel.cursor.setPosition(selection_.first);
        sel.cursor.setPosition(selection_.second, QTextCursor::KeepAnchor);
        sel.format.setBackground(palette().color(QPalette::Highlight));
        sel.format.setForeground(palette().color(QPalette::HighlightedText));
        contexte.selections << sel;
    }
    d->documentLayout()->draw(&p, contexte);
}

void BlocMarkdown::resizeEvent(QResizeEvent* e) {
    // La hauteur voulue suit la largeur : la disposition relit l'indication
    // (sinon elle garde celle d'une largeur passée et coupe les lignes de trop).
    if (retour_ && e->size().width() != e->oldSize().width())
        updateGeometry();
    QWidget::resizeEvent(e);
}

void BlocMarkdown::definirSelection(int debut, int fin) {
    // The ends may come in either order, and equal ends mean no selection. The early return spares
    // repaints, because poserLaSelection calls this on every text block even when few of them
    // change.
    const std::pair<int, int> s{std::min(debut, fin), std::max(debut, fin)};
    if (s == selection_)
        return;
    selection_ = s;
    update();
}

int BlocMarkdown::positionSous(QPointF point) const {
    const QMargins m = contentsMargins();
    // A point outside the text snaps to the nearest position; a failed hit counts as the start.
    // Margins are subtracted because paintEvent shifts the text by them.
    const int pos =
        document(Theme::aspect(this))->documentLayout()->hitTest(point - QPointF(m.left(), m.top()), Qt::FuzzyHit);
    return pos < 0 ? 0 : pos;
}

int BlocMarkdown::longueur() const {
    // characterCount includes the closing paragraph separator: abc counts 4, and 3 is its last
    // cursor position.
    return std::max(0, document(Theme::aspect(this))->characterCount() - 1);
}

VueMarkdown* BlocMarkdown::vue() const {
    // Wrappers, frames and scroll areas may lie between a block and its view, hence the climb. A
    // block placed outside a view gets null, and its mouse events take the default path.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* v = qobject_cast<VueMarkdown*>(w))
            return v;
    return nullptr;
}

QString BlocMarkdown::ancre(QPointF point) const {
    const QMargins m = contentsMargins();
    return document(Theme::aspect(this))->documentLayout()->anchorAt(point - QPointF(m.left(), m.top()));
}

void BlocMarkdown::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        if (VueMarkdown* v = vue()) {
            // Returning after this leaves the event accepted, so it doesn't travel on to the
            // parents.
            v->presse(this, e->position(), e->modifiers() & Qt::ShiftModifier);
            return;
        }
    QWidget::mousePressEvent(e);
}

void BlocMarkdown::mouseMoveEvent(QMouseEvent* e) {
    if (ancre(e->position()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    // Global coordinates are passed because a drag can go over other blocks while this one still
    // receives the moves.
    if (e->buttons() & Qt::LeftButton)
        if (VueMarkdown* v = vue())
            v->glisse(e->globalPosition());
    QWidget::mouseMoveEvent(e);
}

void BlocMarkdown::mouseReleaseEvent(QMouseEvent* e) {
    const QString a = ancre(e->position());
    // Without a view there is no drag to rule out, so the link opens on release.
    VueMarkdown* v = vue();
    // Un lien s'ouvre d'un clic, pas à la fin d'une sélection.
    if (e->button() == Qt::LeftButton && !a.isEmpty() && !(v && v->glisse(e->globalPosition())))
        emit lienActive(QUrl(a));
    QWidget::mouseReleaseEvent(e);
}

// ---- VueMarkdown ----

VueMarkdown::VueMarkdown(const QString& markdown, QWidget* parent) : QWidget(parent), pile_(new QVBoxLayout(this)) {
    // Focus on click is what brings the copy and selection keys to keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A repaint is enough: the key checked by document() no longer matches, so text blocks refill
    // themselves as they paint.
    connect(&SuiviApparence::partage(), &SuiviApparence::aspectChange, this, [this] {
        for (auto* b : findChildren<QWidget*>())
            b->update();
    });
    definirTexte(markdown);
}

void VueMarkdown::definirTexte(const QString& markdown) {
    texte_ = markdown;
    // Les blocs se refont : la sélection ne désigne plus le même texte.
    effacerLaSelection();
    // This share of the tree ends with the function, but blocks built below hold their own. Kept
    // blocks go on using the tree of the text they were built from.
    const auto racine = analyser(markdown);
    const QStringList lignes = markdown.split(u'\n');
    QList<cmark_node*> noeuds;
    QStringList sources;
    for (cmark_node* n = cmark_node_first_child(racine.get()); n; n = cmark_node_next(n)) {
        noeuds << n;
        sources << sourceDe(n, lignes);
    }
    // Les blocs du début dont le source n'a pas changé restent tels quels : une
    // réponse qui grandit ne refait que ses derniers blocs.
    qsizetype gardes = 0;
    // With stored sources A, B, C and new ones A, B, C2, D, gardes stops at 2: C is deleted, then
    // C2 and D are built and appended.
    while (gardes < entrees_.size() && gardes < sources.size() && entrees_[gardes].source == sources[gardes])
        ++gardes;
    // Blocks are deleted at once rather than later, because textes() would still find them among
    // the children.
    for (qsizetype i = entrees_.size() - 1; i >= gardes; --i) {
        pile_->removeWidget(entrees_[i].bloc);
        delete entrees_[i].bloc.data();
    }
    entrees_.resize(gardes);
    Constructeur c(this, racine, retours_);
    for (qsizetype i = gardes; i < noeuds.size(); ++i) {
        QWidget* w = c.bloc(noeuds[i], false);
        if (w)
            pile_->addWidget(w);
        // A node without a widget is recorded too, so that entrees_ and the nodes keep the same
        // indexes.
        entrees_.append({sources[i], w});
    }
}

void VueMarkdown::definirRetoursALaLigne(bool retours) {
    if (retours == retours_)
        return;
    retours_ = retours;
    // Tout se refait à la règle neuve.
    for (const auto& e : std::as_const(entrees_)) {
        pile_->removeWidget(e.bloc);
        delete e.bloc.data();
    }
    // Without this, definirTexte would find the sources unchanged and keep blocks built under the
    // old rule.
    entrees_.clear();
    definirTexte(texte_);
}

QList<QWidget*> VueMarkdown::blocs() const {
    QList<QWidget*> r;
    for (int i = 0; i < pile_->count(); ++i)
        if (QWidget* w = pile_->itemAt(i)->widget())
            r << w;
    return r;
}

double VueMarkdown::hauteurMesuree(double taille) {
    // Measured at normal weight, whatever the weight of the block that asks.
    return QFontMetricsF(police(taille, QFont::Normal)).lineSpacing();
}

// ---- Sélection ----

QList<BlocMarkdown*> VueMarkdown::textes() const {
    // Point::bloc is an index into this list. List markers and table cells are text blocks as
    // well, so they count too, and an index holds as long as the blocks and their order do.
    QList<BlocMarkdown*> l = findChildren<BlocMarkdown*>();
    // L'ordre de lecture : de haut en bas, puis de gauche à droite.
    std::stable_sort(l.begin(), l.end(), [this](BlocMarkdown* a, BlocMarkdown* b) {
        // Positions are brought into the view's coordinates because the blocks have different
        // parents. A marker at (0, 40) comes before its paragraph at (30, 40).
        const QPoint pa = a->mapTo(this, QPoint(0, 0));
        const QPoint pb = b->mapTo(this, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return l;
}

void VueMarkdown::selectionner(Point ancre, Point fin) {
    // ancre may lie after fin: it is the end that stays put when the selection is extended.
    ancre_ = ancre;
    fin_ = fin;
    poserLaSelection();
}

void VueMarkdown::toutSelectionner() {
    const auto l = textes();
    if (l.isEmpty())
        return;
    selectionner({0, 0}, {int(l.size()) - 1, l.last()->longueur()});
}

void VueMarkdown::effacerLaSelection() {
    // Both points are set and cleared together, which lets glisse read fin_ after testing ancre_
    // alone.
    ancre_.reset();
    fin_.reset();
    poserLaSelection();
}

void VueMarkdown::poserLaSelection() {
    const auto l = textes();
    const bool vide = !ancre_ || !fin_ || *ancre_ == *fin_;
    // Relies on Point comparing by block, then by position. Anchor {2, 5} and end {0, 3} become
    // {0, 3} to {2, 5}: block 0 from 3 to its end, block 1 whole, block 2 up to 5.
    const Point debut = vide ? Point{} : std::min(*ancre_, *fin_);
    const Point fin = vide ? Point{} : std::max(*ancre_, *fin_);
    for (int i = 0; i < l.size(); ++i) {
        if (vide || i < debut.bloc || i > fin.bloc) {
            // Blocks outside the range are cleared, which removes what an earlier, larger
            // selection left.
            l[i]->definirSelection(0, 0);
            continue;
        }
        const int de = i == debut.bloc ? debut.position : 0;
        const int a = i == fin.bloc ? fin.position : l[i]->longueur();
        l[i]->definirSelection(de, a);
    }
}

QString VueMarkdown::texteSelectionne() const {
    QStringList parts;
    for (BlocMarkdown* b : textes()) {
        // A block with nothing selected adds no empty line to the copy; the others are joined by
        // one newline.
        const auto [de, a] = b->selection();
        if (de == a)
            continue;
        QTextCursor c(b->document(Theme::aspect(b)));
        c.setPosition(de);
        c.setPosition(a, QTextCursor::KeepAnchor);
        // Les séparateurs de paragraphe et de ligne deviennent des fins de ligne.
        parts << c.selectedText().replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    }
    return parts.join(u'\n');
}

void VueMarkdown::copier() const {
    const QString t = texteSelectionne();
    // An empty selection leaves the clipboard as it was.
    if (!t.isEmpty())
        Plateforme::PressePapiers::courant().ecrireTexte(t);
}

void VueMarkdown::presse(BlocMarkdown* bloc, QPointF point, bool etendre) {
    setFocus(Qt::MouseFocusReason);
    const int i = int(textes().indexOf(bloc));
    if (i < 0)
        return;
    const Point ici{i, bloc->positionSous(point)};
    // Reset at the press, so that a click without movement still opens a link on release.
    glisse_ = false;
    // Extending keeps the old anchor and moves the end. Otherwise both ends meet here: nothing is
    // selected, but the anchor is ready for a drag.
    if (etendre && ancre_)
        selectionner(*ancre_, ici);
    else
        selectionner(ici, ici);
}

bool VueMarkdown::glisse(QPointF global) {
    if (!ancre_)
        return false;
    const auto l = textes();
    // Le bloc sous le pointeur, sinon le plus proche en hauteur.
    int choisi = -1;
    double meilleur = 0;
    for (int i = 0; i < l.size(); ++i) {
        const QRect r(l[i]->mapToGlobal(QPoint(0, 0)), l[i]->size());
        const double dy = global.y() < r.top() ? r.top() - global.y() : global.y() > r.bottom() ? global.y() - r.bottom() : 0;
        const double dx = global.x() < r.left() ? r.left() - global.x() : global.x() > r.right() ? global.x() - r.right() : 0;
        // The factor makes height outweigh width: a block 3 pixels above gives 30000 and loses to
        // one at the pointer's height but 200 pixels aside, which gives 200. Zero means the
        // pointer is over the block.
        const double d = dy * 10000 + dx;
        if (choisi < 0 || d < meilleur) {
            choisi = i;
            meilleur = d;
        }
    }
    if (choisi < 0)
        return false;
    const Point ici{choisi, l[choisi]->positionSous(l[choisi]->mapFromGlobal(global))};
    // glisse_ then stays true until the next press, so coming back to the anchor still counts as a
    // drag.
    if (ici != *fin_) {
        glisse_ = true;
        selectionner(*ancre_, ici);
    }
    return glisse_;
}

void VueMarkdown::keyPressEvent(QKeyEvent* e) {
    if (e->matches(QKeySequence::Copy)) {
        copier();
        return;
    }
    if (e->matches(QKeySequence::SelectAll)) {
        toutSelectionner();
        return;
    }
    const bool gauche = e->matches(QKeySequence::SelectPreviousChar);
    const bool droite = e->matches(QKeySequence::SelectNextChar);
    if ((gauche || droite) && ancre_ && fin_) {
        const auto l = textes();
        // The anchor stays and the end moves by one position. In a block of 5 characters, right
        // from 5 goes to the start of the next block, and left from 0 goes to the end of the
        // previous one; at the limits of the text nothing moves. The index is usable because
        // definirTexte clears the selection before it replaces blocks.
        Point p = *fin_;
        if (droite) {
            if (p.position < l[p.bloc]->longueur())
                ++p.position;
            else if (p.bloc + 1 < l.size())
                p = {p.bloc + 1, 0};
        } else {
            if (p.position > 0)
                --p.position;
            else if (p.bloc > 0)
                p = {p.bloc - 1, l[p.bloc - 1]->longueur()};
        }
        selectionner(*ancre_, p);
        return;
    }
    QWidget::keyPressEvent(e);
}
