/*
 * Turns preview data into widgets: a sheet becomes a scrolling grid of fixed-size cells, a slide
 * becomes a card of stacked texts, and a file's text becomes one selectable card. In the grid,
 * painting is split between layers: the cells draw only text, the scroll area stays transparent,
 * and the widget behind them draws the card, the header band and the outline. That backdrop reads
 * the header row's size and the scroll position at each paint, so it has to be repainted when the
 * scroll moves. The widgets are built once, in the constructors, from the data passed in.
 */
#include "UI/ApercuFichierView/ContenusDApercu.h"
#include "UI/ChiffresTabulaires.h"

#include "UI/Composants/Cartes.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int margeCelluleX = 10;
constexpr int margeCelluleY = 7;
constexpr double rayonGrille = 18;

// The layout is installed on `w`, which owns it from then on, so `w` must not already have one.
// Margins are zeroed because Qt otherwise takes them from the style.
QVBoxLayout* pile(QWidget* w, int espace) {
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

QHBoxLayout* rangee(QWidget* w, int espace) {
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

// Le fond de la grille : la carte arrondie, la bande des titres à sa hauteur
// (coupée aux coins), et par-dessus le liseré intérieur.
class FondDeGrille final : public QWidget {
public:
    explicit FondDeGrille(QWidget* parent) : QWidget(parent) {}
    QWidget* titres = nullptr;
    QScrollArea* defilement = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), rayonGrille, rayonGrille);
        p.fillPath(forme, Theme::couleur(&Palette::carte, this));
        // Both pointers stay null until the table's constructor has built the grid; a paint before
        // that draws only the card and its outline.
        if (titres && defilement) {
            const int decalage = defilement->horizontalScrollBar()->value();
            // The band ends where the header row ends once scrolled: a 480-wide row scrolled by
            // 100 gives 380, and in a 300-wide card that is capped at 300.
            const int largeur = std::min(width(), titres->width() - decalage);
            p.save();
            // The clip is confined between save and restore, otherwise it would still apply to the
            // outline drawn below.
            p.setClipPath(forme);
            p.fillRect(QRect(0, 0, largeur, titres->height()), Theme::couleur(&Palette::champ, this));
            p.restore();
        }
        // Le contenu ne peint pas de fond : le liseré se voit au travers.
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        // The half-pixel inset keeps the 1-wide stroke inside the widget; the radius shrinks by
        // the same half, from 18 to 17.5, so that the outline stays concentric with the fill.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), rayonGrille - 0.5, rayonGrille - 0.5);
    }
};

// La grille : au plus 360 points de haut, ne défile qu'en largeur ; le
// liseré suit sa taille.
class Grille final : public QScrollArea {
public:
    Grille(FondDeGrille* fond, QWidget* parent) : QScrollArea(parent), fond_(fond) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The content keeps its own size instead of being fitted to the viewport, which is what
        // lets it be wider than the view and scroll.
        setWidgetResizable(false);
        viewport()->setAutoFillBackground(false);
        setAutoFillBackground(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Scrolling moves the header row but not the backdrop, whose band width depends on the
        // bar's value, so each change asks for a repaint.
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, fond_, [this] { fond_->update(); });
    }
    // The height follows the content, plus the horizontal bar when the content is wider than the
    // current width, capped at `hauteurMax`. Content 200 high and 480 wide in a 400-wide view
    // gives 200 plus the bar's height. Before `setWidget` the content counts as 0.
    QSize sizeHint() const override {
        const int h = widget() ? widget()->sizeHint().height() : 0;
        const int barre =
            widget() && widget()->sizeHint().width() > width() ? horizontalScrollBar()->sizeHint().height() : 0;
        return {QScrollArea::sizeHint().width(), std::min(TableauApercu::hauteurMax, h + barre)};
    }
    // A zero minimum width lets a narrow parent squeeze the grid, which then scrolls; the height
    // is not given up.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    // La barre paraît ou s'en va avec la largeur : la hauteur voulue la suit.
    void resizeEvent(QResizeEvent* e) override {
        QScrollArea::resizeEvent(e);
        updateGeometry();
    }

private:
    FondDeGrille* fond_;
};

}  // namespace

// ---- CelluleDApercu ----

CelluleDApercu::CelluleDApercu(QString texte, QFont police, std::optional<Role> role, bool aDroite, QWidget* parent)
    : QWidget(parent), texte_(std::move(texte)), role_(role), aDroite_(aDroite) {
    // The font has to be set before the tooltip test below, because `texteMontre` measures with
    // `font()`.
    setFont(police);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(texte_);
    // The tooltip is filled only when the cell shows something other than the full text: cut with
    // an ellipsis, or with line breaks turned into spaces.
    setToolTip(texteMontre() != texte_ ? texte_ : QString());
}

QString CelluleDApercu::texteMontre() const {
    QString ligne = texte_;
    ligne.replace(u'\n', u' ');
    return QFontMetricsF(font()).elidedText(ligne, Qt::ElideRight, largeurTexte);
}

// The width is 140 + 2 × 10 = 160 whatever the text, which is what aligns the columns from row to
// row although each row has its own layout.
QSize CelluleDApercu::sizeHint() const {
    return {largeurTexte + 2 * margeCelluleX, int(std::ceil(QFontMetricsF(font()).height())) + 2 * margeCelluleY};
}

void CelluleDApercu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Sans couleur à elle : celle du texte ordinaire.
    p.setPen(Theme::couleur(role_.value_or(&Palette::encre), this));
    p.setFont(font());
    const QRect zone = rect().adjusted(margeCelluleX, margeCelluleY, -margeCelluleX, -margeCelluleY);
    p.drawText(zone, Qt::AlignVCenter | (aDroite_ ? Qt::AlignRight : Qt::AlignLeft), texteMontre());
}

// ---- TableauApercu ----

QString TableauApercu::compte(qint64 totalRows) {
    return QString::number(totalRows) + (totalRows >= 2 ? QStringLiteral(" lignes") : QStringLiteral(" ligne"));
}

// The code below reads `feuille_`, since the parameter `feuille` has already been moved from.
TableauApercu::TableauApercu(FeuilleApercu feuille, QWidget* parent) : QWidget(parent), feuille_(std::move(feuille)) {
    QVBoxLayout* l = pile(this, 6);
    auto* entete = new QWidget(this);
    QHBoxLayout* le = rangee(entete, 6);
    auto* nom = new Texte(feuille_.name, Typographie::texte(13, QFont::DemiBold), &Palette::encre, entete);
    nom->setObjectName(QStringLiteral("nom"));
    nom->setTextFormat(Qt::PlainText);
    auto* compteVue =
        new Texte(compte(feuille_.totalRows), Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)),
                  &Palette::encreTertiaire, entete);
    compteVue->setObjectName(QStringLiteral("compte"));
    le->addWidget(nom, 0, Qt::AlignVCenter);
    le->addWidget(compteVue, 0, Qt::AlignVCenter);
    le->addStretch(1);
    l->addWidget(entete);

    auto* fond = new FondDeGrille(this);
    QVBoxLayout* lf = pile(fond, 0);
    auto* grille = new Grille(fond, fond);
    grille_ = grille;
    grille_->setObjectName(QStringLiteral("grille"));
    lf->addWidget(grille_);

    auto* lignes = new QWidget;
    lignes->setAutoFillBackground(false);
    grille_->updateGeometry();
    QVBoxLayout* ll = pile(lignes, 0);
    // Pins the content to its layout's size hint, so that it grows with the rows; the scroll area
    // does not resize it.
    ll->setSizeConstraint(QLayout::SetFixedSize);
    auto* titres = new QWidget(lignes);
    titres->setObjectName(QStringLiteral("titres"));
    QHBoxLayout* lt = rangee(titres, 0);
    QList<CelluleDApercu*> rangeeTitres;
    for (const QString& colonne : feuille_.columns) {
        auto* c = new CelluleDApercu(colonne, Typographie::texte(12, QFont::DemiBold), std::nullopt, false, titres);
        lt->addWidget(c);
        rangeeTitres << c;
    }
    lt->addStretch(1);
    ll->addWidget(titres, 0, Qt::AlignLeft);
    // The titles go in first, so data row i sits at index i + 1 of `rangees_`.
    rangees_ << rangeeTitres;
    const QFont faceDesCellules = Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal));
    bool premiere = true;
    for (const QList<CelluleApercu>& ligne : feuille_.rows) {
        // Separators come only between data rows: 3 rows give 2 of them, and a sheet without rows
        // gives none.
        if (!premiere)
            ll->addWidget(new Separateur(lignes));
        premiere = false;
        auto* vue = new QWidget(lignes);
        QHBoxLayout* lv = rangee(vue, 0);
        QList<CelluleDApercu*> cellules;
        for (const CelluleApercu& cellule : ligne) {
            // Only a value held as a double is aligned right; digits held as another type stay on
            // the left like text.
            const bool nombre = std::holds_alternative<double>(cellule.valeur);
            auto* c = new CelluleDApercu(cellule.affichage(), faceDesCellules, &Palette::encre, nombre, vue);
            lv->addWidget(c);
            cellules << c;
        }
        lv->addStretch(1);
        ll->addWidget(vue, 0, Qt::AlignLeft);
        rangees_ << cellules;
    }
    grille_->setWidget(lignes);
    // Le défilement peint le fond de son contenu : ici, c'est la carte qui le fait.
    lignes->setAutoFillBackground(false);
    // Until `setWidget` the size hint counted no content, so the layout has to be told to ask for
    // it again.
    grille_->updateGeometry();
    fond->titres = titres;
    fond->defilement = grille_;
    l->addWidget(fond);
}

// ---- Diapositive ----

Diapositive::Diapositive(int numero, DiapoApercu diapo, QWidget* parent) : QWidget(parent) {
    QVBoxLayout* racine = pile(this, 0);
    auto* carte = new Carte(14.0, false, this);
    racine->addWidget(carte);
    QVBoxLayout* l = carte->contenu();
    l->setSpacing(8);
    QFont face = Typographie::etiquette();
    face.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    etiquette_ = new Texte(QStringLiteral("Diapositive %1").arg(numero), face, &Palette::encreTertiaire, carte);
    etiquette_->setObjectName(QStringLiteral("etiquette"));
    l->addWidget(etiquette_);
    // A missing title and an empty one are treated alike: `titre_` stays null, so callers of
    // `titre()` must test it. `notes_` follows the same rule.
    if (diapo.title && !diapo.title->isEmpty()) {
        titre_ = new Texte(*diapo.title, Typographie::texte(15, QFont::DemiBold), &Palette::encre, carte);
        titre_->setObjectName(QStringLiteral("titre"));
        titre_->setTextFormat(Qt::PlainText);
        titre_->setWordWrap(true);
        titre_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        l->addWidget(titre_);
    }
    // An empty line still gets its bullet and its entry in `lignes_`, which keeps the indices
    // equal to those of `diapo.lines`.
    for (const QString& ligne : diapo.lines) {
        auto* r = new QWidget(carte);
        QHBoxLayout* lr = rangee(r, 8);
        auto* puce = new Texte(QStringLiteral("•"), Typographie::texte(14, QFont::Normal), &Palette::encreTertiaire, r);
        auto* t = new Texte(ligne, Typographie::texte(14, QFont::Normal), &Palette::encre, r);
        t->setTextFormat(Qt::PlainText);
        t->setWordWrap(true);
        t->definirInterligne(3);
        t->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // Top alignment keeps the bullet level with the first line when the text wraps onto
        // several.
        lr->addWidget(puce, 0, Qt::AlignTop);
        lr->addWidget(t, 1);
        l->addWidget(r);
        lignes_ << t;
    }
    if (diapo.notes && !diapo.notes->isEmpty()) {
        notes_ = new Texte(*diapo.notes, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, carte);
        notes_->setObjectName(QStringLiteral("notes"));
        notes_->setTextFormat(Qt::PlainText);
        notes_->setWordWrap(true);
        notes_->definirInterligne(2);
        notes_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        l->addWidget(notes_);
    }
}

// ---- Le texte d'un fichier ----

QWidget* ContenusDApercu::carteDeTexte(const QString& texte, const QString& langage, QWidget* parent) {
    auto* carte = new Carte(14.0, false, parent);
    const bool plain = langage == u"plain";
    const QFont face = plain ? Typographie::texte(14, QFont::Normal)
                             : Typographie::texte(13, QFont::Normal, Typographie::Dessin::chasseFixe);
    auto* vue = new Texte(texte, face, &Palette::encre, carte);
    vue->setObjectName(QStringLiteral("texte"));
    // The plain format shows any markup in the file as typed characters instead of interpreting
    // it.
    vue->setTextFormat(Qt::PlainText);
    vue->setWordWrap(true);
    vue->definirInterligne(3);
    vue->setTextInteractionFlags(Qt::TextSelectableByMouse);
    vue->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    vue->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    carte->contenu()->addWidget(vue);
    return carte;
}
