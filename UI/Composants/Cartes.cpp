/*
 * Lays out and paints the cards, clickable rows, section headings, separators, icon tiles and menu
 * backgrounds of the interface. Card surfaces go through `peindreSurface`: the fill comes first
 * with `remplirArrondi`, then the border with `tracerArrondi`, or `tracerRentre` when it is
 * dashed. The fill and the solid border have a quick path for rectangles that sit exactly on
 * device pixels, and fall back to one antialiased path otherwise. Surface colours are looked up by
 * palette role during painting, so a repaint is enough to follow a change of appearance. The
 * shadow of `FondDeMenu` is the exception: its colour is stored in the effect and has to be
 * refreshed.
 */
#include "Cartes.h"

#include "Composition.h"
#include "PictoVue.h"
#include "Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

Texte* etiquette(const QString& texte, const QFont& police, Role role, QWidget* parent) {
    return new Texte(texte, police, role, parent);
}

// Le tracé lissé de r rentré d'une demi-épaisseur du stylo.
void tracerRentre(QPainter& p, const QRectF& r, double rayon, const QPen& stylo) {
    p.setPen(stylo);
    p.setBrush(Qt::NoBrush);
    // A pen straddles its path, so the path moves in by half the width to keep the stroke inside
    // `r`. With a width of 1, a side at x = 0 is drawn at 0.5 and covers 0 to 1. The radius
    // shrinks by the same half, which leaves the outer curve at `rayon`.
    const double d = stylo.widthF() / 2;
    p.drawRoundedRect(r.adjusted(d, d, -d, -d), rayon - d, rayon - d);
}

// Fond et bordure intérieure d'un rectangle arrondi.
void peindreSurface(QPainter& p, const QRectF& r, double rayon, const QColor& fond, const QColor& bord,
                    double epaisseur, Qt::PenStyle style = Qt::SolidLine) {
    p.setRenderHint(QPainter::Antialiasing);
    remplirArrondi(p, r, rayon, fond);
    // A solid border can take the quick path, whose straight sides are plain filled rectangles. A
    // dashed one needs a real stroke all the way round, so it goes to `tracerRentre`.
    if (style == Qt::SolidLine) {
        tracerArrondi(p, r, rayon, bord, epaisseur);
        return;
    }
    QPen stylo(bord, epaisseur, style);
    // Qt counts dash lengths in pen widths. Dividing by `epaisseur` gives dashes of 5 and gaps of
    // 4 in painter units whatever the thickness: at width 2 the pattern is 2.5 and 2, which comes
    // back to 5 and 4.
    if (style == Qt::CustomDashLine)
        stylo.setDashPattern({5 / epaisseur, 4 / epaisseur});
    tracerRentre(p, r, rayon, stylo);
}

// r tombe sur les pixels de l'appareil : ses bords entiers, sans rotation ni échelle fractionnaire.
bool surLesPixels(const QPainter& p, const QRectF& r) {
    const QTransform& t = p.deviceTransform();
    // True when `r` has whole coordinates and the painter scales both axes by the same whole
    // factor of at least 1, with a whole offset. A factor of 2 passes; 1.5 fails because an edge
    // at x = 1 would fall on device pixel 1.5 and need blending. Mirrored painters fail too, their
    // factor being negative.
    return QRectF(r.toRect()) == r && t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() >= 1 &&
           t.m11() == std::round(t.m11()) && t.dx() == std::round(t.dx()) && t.dy() == std::round(t.dy());
}

// Un aplat par tranches de 64 rangées : plus haut, la peinture de Qt répartit
// ses rangées sur des fils qu'elle attend, ce qui coûte plus que l'aplat.
void aplatParTranches(QPainter& p, const QRect& r, const QColor& c) {
    // `QRect::bottom()` is the last row inside, hence the `+ 1`. A height of 150 gives slices of
    // 64, 64 and 22. The slices never overlap, so a translucent colour is blended once per pixel,
    // and an empty rectangle skips the loop.
    for (int y = r.top(); y <= r.bottom(); y += 64)
        p.fillRect(QRect(r.left(), y, r.width(), std::min(64, r.bottom() + 1 - y)), c);
}

}  // namespace

// Fills the rounded rectangle in three pieces that do not overlap: two antialiased bands holding
// the corners and a plain rectangle between them. For 300 x 80 with a radius of 18, the bands are
// 300 x 18 at top and bottom and the middle is 300 x 44. The pieces must stay disjoint, or a
// translucent `fond` would darken where they meet.
void remplirArrondi(QPainter& p, const QRectF& r, double rayon, const QColor& fond) {
    p.setRenderHint(QPainter::Antialiasing);
    const QRect pixels = r.toRect();
    const int coin = int(std::ceil(rayon));
    const bool entiers = surLesPixels(p, r);
    // Des rangées entières entre les coins du haut et du bas, sinon des colonnes entre ceux des côtés.
    const bool rangees = pixels.height() > 2 * coin;
    // Without pixel alignment, the seams between the pieces could show, so the shape is filled
    // whole. The same goes for a shape too small to leave a middle: 30 x 30 with a radius of 18
    // has neither more than 36 rows nor more than 36 columns. At 300 x 30, the columns still work.
    if (!entiers || (!rangees && pixels.width() <= 2 * coin)) {
        QPainterPath forme;
        forme.addRoundedRect(r, rayon, rayon);
        p.fillPath(forme, fond);
        return;
    }
    const QRect bandes[] = {
        rangees ? QRect(pixels.left(), pixels.top(), pixels.width(), coin)
                : QRect(pixels.left(), pixels.top(), coin, pixels.height()),
        rangees ? QRect(pixels.left(), pixels.bottom() + 1 - coin, pixels.width(), coin)
                : QRect(pixels.right() + 1 - coin, pixels.top(), coin, pixels.height())};
    // Chaque bande remplit un petit arrondi aux mêmes coins : les pixels sont les mêmes,
    // sans que Qt ne pose toute la forme pour n'en garder que la bande.
    const double cote = 2 * coin;
    // `QRectF::bottom()` and `right()` are the true edges, so there is no `+ 1` here, unlike the
    // `QRect` bands above. A side of `2 * coin` is at least twice the radius, so Qt does not have
    // to reduce the corners. The other dimension stays that of `r`, which keeps any reduction
    // identical to that of the whole shape.
    const QRectF petits[] = {
        rangees ? QRectF(r.left(), r.top(), r.width(), cote) : QRectF(r.left(), r.top(), cote, r.height()),
        rangees ? QRectF(r.left(), r.bottom() - cote, r.width(), cote)
                : QRectF(r.right() - cote, r.top(), cote, r.height())};
    for (int i = 0; i < 2; ++i) {
        QPainterPath petit;
        petit.addRoundedRect(petits[i], rayon, rayon);
        p.save();
        // Intersecting keeps the clip the caller had set, for instance in a partial repaint;
        // replacing it would paint outside. The `save` and `restore` pair gives that clip back
        // before the next band.
        p.setClipRect(bandes[i], Qt::IntersectClip);
        p.fillPath(petit, fond);
        p.restore();
    }
    aplatParTranches(p, rangees ? pixels.adjusted(0, coin, 0, -coin) : pixels.adjusted(coin, 0, -coin, 0), fond);
}

void tracerArrondi(QPainter& p, const QRectF& r, double rayon, const QColor& couleur, double epaisseur) {
    p.setRenderHint(QPainter::Antialiasing);
    const auto tracer = [&](const QRectF& forme) { tracerRentre(p, forme, rayon, QPen(couleur, epaisseur)); };
    const QRect pixels = r.toRect();
    const int coin = int(std::ceil(rayon));
    const int e = int(epaisseur);
    // The quick path needs a whole thickness of at least 1, since the sides are filled as whole
    // pixels: 1.5 goes to the full stroke. The radius must cover the thickness, so that the border
    // fits in the corner squares, and both dimensions must hold two corners without overlap.
    if (!surLesPixels(p, r) || e != epaisseur || e < 1 || rayon < epaisseur || pixels.width() < 2 * coin ||
        pixels.height() < 2 * coin) {
        tracer(r);
        return;
    }
    // `droite` and `bas` are one past the last pixel, so subtracting a size from them gives a
    // starting position directly.
    const int gauche = pixels.left(), haut = pixels.top(), droite = pixels.right() + 1, bas = pixels.bottom() + 1;
    const QRect coins[] = {QRect(gauche, haut, coin, coin), QRect(droite - coin, haut, coin, coin),
                           QRect(gauche, bas - coin, coin, coin), QRect(droite - coin, bas - coin, coin, coin)};
    // Chaque coin trace un petit arrondi posé dans ce coin, comme pour le fond.
    const double cote = 2 * coin;
    for (const QRect& c : coins) {
        // The corner is recognised by comparing its position with `gauche` and `haut`. This is
        // unambiguous because both dimensions are at least `2 * coin` and `coin` is at least 1, so
        // the right and bottom corners start elsewhere.
        const QRectF petit(c.left() == gauche ? r.left() : r.right() - cote, c.top() == haut ? r.top() : r.bottom() - cote,
                           cote, cote);
        p.save();
        p.setClipRect(c, Qt::IntersectClip);
        tracer(petit);
        p.restore();
    }
    // What remains between the corners. For 300 x 80 with a radius of 18 and a thickness of 1, the
    // horizontal sides are 264 x 1 and the vertical ones 1 x 44. When a dimension is exactly `2 *
    // coin`, the corners touch and there is no side to fill.
    const int large = pixels.width() - 2 * coin, haute = pixels.height() - 2 * coin;
    if (large > 0) {
        p.fillRect(QRect(gauche + coin, haut, large, e), couleur);
        p.fillRect(QRect(gauche + coin, bas - e, large, e), couleur);
    }
    if (haute > 0) {
        aplatParTranches(p, QRect(gauche, haut + coin, e, haute), couleur);
        aplatParTranches(p, QRect(droite - e, haut + coin, e, haute), couleur);
    }
}

// ---- Carte ----

Carte::Carte(std::optional<double> rembourrage, bool emphase, QWidget* parent)
    : QWidget(parent), emphase_(emphase), contenu_(new QVBoxLayout(this)) {
    // Without padding the content touches the card's edges. Layout margins are whole numbers, so a
    // fractional padding is rounded.
    const int r = int(std::lround(rembourrage.value_or(0)));
    contenu_->setContentsMargins(r, r, r, r);
    contenu_->setSpacing(0);
    contenu_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void Carte::paintEvent(QPaintEvent*) {
    QPainter p(this);
    peindreSurface(p, QRectF(rect()), 18, Theme::couleur(&Palette::carte, this),
                   Theme::couleur(emphase_ ? &Palette::encre : &Palette::bordure, this), epaisseurBordure());
}

// ---- CarteRangee ----

CarteRangee::CarteRangee(Picto picto, QString titre, std::optional<QString> sousTitre, int lignesSousTitre,
                         QWidget* fin, QWidget* parent)
    : BoutonBase(parent) {
    // The button's own text is never drawn by `paintEvent`; the visible title is the `titre_`
    // label. It gives the button a name for assistive tools.
    setText(titre);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* rangee = new QHBoxLayout(this);
    rangee->setSpacing(12);
    rangee->setContentsMargins(16, sousTitre ? 12 : 10, 16, sousTitre ? 12 : 10);
    auto* icone = new PictoVue(picto, 16, std::nullopt, std::nullopt, this);
    icone->definirRole(&Palette::encreAttenuee);
    auto* colonne = new QVBoxLayout;
    colonne->setSpacing(2);
    titre_ = etiquette(titre, Typographie::texte(14, QFont::Medium), &Palette::encre, this);
    colonne->addWidget(titre_);
    if (sousTitre) {
        Texte* st = etiquette(*sousTitre, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
        st->setWordWrap(true);
        // Au plus `lignesSousTitre` lignes, la dernière coupée de points de suspension.
        st->definirLignesMax(std::max(1, lignesSousTitre));
        sousTitre_ = st;
        colonne->addWidget(sousTitre_);
        // With a subtitle, the icon stays near the title's line: 2 points down, with the stretch
        // taking the rest of the height. Without one, it is simply centred.
        auto* colonnePicto = new QVBoxLayout;
        colonnePicto->setContentsMargins(0, 2, 0, 0);
        colonnePicto->addWidget(icone);
        colonnePicto->addStretch();
        rangee->addLayout(colonnePicto);
    } else {
        rangee->addWidget(icone, 0, Qt::AlignVCenter);
    }
    rangee->addLayout(colonne, 1);
    rangee->addSpacing(8);
    if (fin)
        rangee->addWidget(fin, 0, sousTitre ? Qt::AlignTop : Qt::AlignVCenter);
    // Mouse events pass through the labels and the icon to reach the button beneath; `fin` keeps
    // its own. This has to run once the row is filled, because a child added later would not be
    // covered and would sit between the pointer and the button.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents, w != fin);
    // L'appui atténue toute la rangée, contenu compris (0,62).
    auto attenuer = [this, icone](double opacite) {
        // The labels are searched at the time of the press, so those inside `fin` are dimmed too.
        // The icon takes its opacity together with its role, which is why the role is given again.
        for (Texte* l : findChildren<Texte*>())
            l->definirOpacite(opacite);
        icone->definirRole(&Palette::encreAttenuee, opacite);
        update();
    };
    connect(this, &QAbstractButton::pressed, this, [attenuer] { attenuer(BoutonQuorel::opaciteAppui); });
    // Qt also emits `released` when the held pointer leaves the button, so the row regains full
    // opacity even if no click follows.
    connect(this, &QAbstractButton::released, this, [attenuer] { attenuer(1); });
}

QSize CarteRangee::sizeHint() const {
    // The vertical size policy is `Fixed`, so the height returned here is the one the row gets in
    // its parent's layout.
    return layout()->sizeHint();
}
QSize CarteRangee::minimumSizeHint() const {
    return layout()->minimumSize();
}

void CarteRangee::paintEvent(QPaintEvent*) {
    QPainter p(this);
    peindreSurface(p, QRectF(rect()), 12, Theme::couleur(&Palette::carte, this),
                   Theme::couleur(&Palette::bordure, this), 1);
    dessinerFocus(p, QRectF(rect()), 12);
}

// ---- CarteVide ----

CarteVide::CarteVide(std::function<void()> action, QWidget* parent)
    : QWidget(parent), action_(std::move(action)), contenu_(new QVBoxLayout(this)) {
    contenu_->setContentsMargins(16, 24, 16, 24);
    contenu_->setSpacing(4);
    contenu_->setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without an action the card is purely decorative: it keeps the ordinary cursor and stays out
    // of the tab order.
    if (action_) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    }
}

void CarteVide::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // This opacity applies to the background and the dashed border; child widgets paint with their
    // own painters and are not dimmed.
    p.setOpacity(BoutonQuorel::opacite(presse_));
    peindreSurface(p, QRectF(rect()), 12, Theme::couleur(&Palette::carte, this),
                   Theme::couleur(&Palette::bordure, this), 1, Qt::CustomDashLine);
}

void CarteVide::mousePressEvent(QMouseEvent*) {
    presse_ = action_ != nullptr;
    update();
}

void CarteVide::mouseReleaseEvent(QMouseEvent* e) {
    const bool dedans = rect().contains(e->position().toPoint());
    const bool etait = presse_;
    // The pressed state is cleared before the action runs. An action that blocks, such as one
    // opening a modal dialog, would otherwise leave the card dimmed meanwhile. Releasing outside
    // the card cancels the press.
    presse_ = false;
    update();
    if (etait && dedans && action_)
        action_();
}

void CarteVide::keyPressEvent(QKeyEvent* e) {
    if (action_ && (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        action_();
        return;
    }
    // Keys that are not handled go to the base class, which ignores them so that the parent can
    // receive them.
    QWidget::keyPressEvent(e);
}

// ---- Sections ----

SurtitreDeFeuille::SurtitreDeFeuille(const QString& texte, QWidget* parent) : QWidget(parent) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(2, 0, 0, 0);
    auto* e = etiquette(texte, Typographie::texte(12, QFont::DemiBold, Typographie::Dessin::defaut, 2),
                        &Palette::encreTertiaire, this);
    l->addWidget(e, 1);
    setAccessibleName(texte);
    setAccessibleDescription(QStringLiteral("En-tête"));
}

SectionDeFeuille::SectionDeFeuille(const QString& titre, std::optional<QString> description, bool premiere,
                                   QWidget* parent)
    : QWidget(parent) {
    auto* pile = new QVBoxLayout(this);
    // The first section starts flush with the top; later ones add 4 points to separate themselves
    // from what precedes.
    pile->setContentsMargins(0, premiere ? 0 : 4, 0, 0);
    pile->setSpacing(7);
    auto* tete = new QVBoxLayout;
    tete->setSpacing(2);
    tete->addWidget(new SurtitreDeFeuille(titre, this));
    if (description) {
        auto* d = etiquette(*description, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
        d->setWordWrap(true);
        // The same 2 point indent as in `SurtitreDeFeuille`, so that the description lines up with
        // the heading.
        d->setContentsMargins(2, 0, 0, 0);
        d->definirInterligne(3);
        tete->addWidget(d);
    }
    pile->addLayout(tete);
    contenu_ = new QVBoxLayout;
    contenu_->setSpacing(0);
    pile->addLayout(contenu_);
}

EtiquetteGroupe::EtiquetteGroupe(const QString& texte, double marge, QWidget* parent) : QWidget(parent) {
    auto* l = new QHBoxLayout(this);
    const int m = int(std::lround(marge));
    l->setContentsMargins(m, 18, m, 6);
    // The text is stored in capitals, so `texte()` and the accessible name return "NOTES" for a
    // group created with "Notes". Comparing them with the original string would fail.
    etiquette_ = etiquette(texte.toUpper(), Typographie::etiquette(), &Palette::encreTertiaire, this);
    l->addWidget(etiquette_, 1);
    setAccessibleName(etiquette_->text());
    setAccessibleDescription(QStringLiteral("En-tête"));
}

QString EtiquetteGroupe::texte() const {
    return etiquette_->text();
}

// ---- Separateur ----

Separateur::Separateur(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(1);
}

double Separateur::hauteur() {
    const QScreen* ecran = QGuiApplication::primaryScreen();
    // One device pixel expressed in points: 0.5 at a ratio of 2. Without a screen, a ratio of 2 is
    // assumed. The widget itself remains 1 point high, and the line is painted at its top.
    return 1 / (ecran ? ecran->devicePixelRatio() : 2);
}

QSize Separateur::sizeHint() const {
    return {1, 1};
}

// Draws from the painter's origin and uses no state of the separator, so another widget can paint
// the same line after translating its painter. `sur` is the widget whose theme gives the colour.
void Separateur::peindre(QPainter& p, const QWidget* sur, double largeur) {
    p.fillRect(QRectF(0, 0, largeur, hauteur()), Theme::couleur(&Palette::separateur, sur));
}

void Separateur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    peindre(p, this, width());
}

// ---- VignettePicto ----

VignettePicto::VignettePicto(Picto picto, double cote, std::optional<QColor> teinte, std::optional<QColor> encre,
                             QWidget* parent)
    : QWidget(parent), picto_(picto), cote_(cote), teinte_(teinte), encre_(encre) {
    // Widget sizes are whole, so the side is rounded up: a tile of 28.5 gets 29 points and its
    // edge is not cut off.
    setFixedSize(int(std::ceil(cote)), int(std::ceil(cote)));
}

void VignettePicto::definirTeinte(Role role) {
    roleTeinte_ = role;
    update();
}

// A role takes precedence over the fixed colour and is resolved at each call, so it follows the
// theme. With neither, the colour returned is invalid; `paintEvent` checks for both before using
// it.
QColor VignettePicto::teinte() const {
    if (roleTeinte_)
        return Theme::couleur(*roleTeinte_, this);
    return teinte_.value_or(QColor());
}

void VignettePicto::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(teinte_ || roleTeinte_ ? Theme::avecOpacite(teinte(), 0.18) : Theme::couleur(&Palette::champ, this));
    p.drawRoundedRect(QRectF(0, 0, cote_, cote_), rayon(), rayon());
    // The leftover space is split evenly: a 16 point picto in a 32 point tile starts at 8, 8.
    const double c = cotePicto();
    PictoVue::dessiner(p, picto_, QPointF((cote_ - c) / 2, (cote_ - c) / 2), c,
                       encre_.value_or(Theme::couleur(&Palette::encre, this)));
}

// ---- FondDeMenu ----

QMargins FondDeMenu::margesOmbre(Ombre ombre) {
    // The bottom margin is the largest because the shadow is shifted downwards. The space must be
    // reserved inside the widget, since nothing can be painted beyond its bounds.
    return Composition::marges(ombre == Ombre::menu ? QMargins(17, 6, 17, 30) : QMargins(15, 5, 15, 26));
}

FondDeMenu::FondDeMenu(Ombre ombre, double rembourrage, QWidget* parent)
    : QWidget(parent), ombre_(ombre), surface_(new QWidget(this)), effet_(new QGraphicsDropShadowEffect(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* dehors = new QVBoxLayout(this);
    dehors->setContentsMargins(margesOmbre(ombre));
    dehors->addWidget(surface_);
    surface_->setAutoFillBackground(false);
    contenu_ = new QVBoxLayout(surface_);
    const int r = int(std::lround(rembourrage));
    contenu_->setContentsMargins(r, r, r, r);
    contenu_->setSpacing(0);
    effet_->setOffset(0, ombre == Ombre::menu ? 14 : 12);
    effet_->setBlurRadius(2 * (ombre == Ombre::menu ? 17 : 15));
    surface_->setGraphicsEffect(effet_);
    // La surface se peint elle-même : fond de carte et bordure.
    class Peintre final : public QObject {
    public:
        using QObject::QObject;
        // The filter sees the paint event before the surface does. Returning `false` lets normal
        // handling go on, and the painter is already destroyed by then, as two painters cannot be
        // active on one widget.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint) {
                auto* w = static_cast<QWidget*>(o);
                QPainter p(w);
                peindreSurface(p, QRectF(w->rect()), Composition::rayon(12), Theme::couleur(&Palette::carte, w),
                               Theme::couleur(&Palette::bordure, w), 1);
            }
            return false;
        }
    };
    // The surface is the filter's parent, so the two are destroyed together.
    surface_->installEventFilter(new Peintre(surface_));
    connect(&SuiviApparence::partage(), &SuiviApparence::aspectChange, this, &FondDeMenu::majOmbre);
    majOmbre();
    // Sans compositeur : ni marge ni ombre, la surface à angles droits.
    Composition::suivre(this, [this, dehors] {
        // Margins and effect must change together: margins without a shadow would leave an empty
        // band around the menu, and a shadow without margins would be cut off.
        dehors->setContentsMargins(margesOmbre(ombre_));
        effet_->setEnabled(Composition::translucide());
        surface_->update();
    });
    effet_->setEnabled(Composition::translucide());
}

double FondDeMenu::opaciteOmbre() const {
    const bool sombre = Theme::aspect(this) == Aspect::sombre;
    if (ombre_ == Ombre::menu)
        return sombre ? 0.45 : 0.14;
    return sombre ? 0.4 : 0.12;
}

void FondDeMenu::majOmbre() {
    QColor c = Qt::black;
    c.setAlphaF(float(opaciteOmbre()));
    effet_->setColor(c);
    update();
}

void FondDeMenu::changeEvent(QEvent* e) {
    // The aspect is asked for this particular widget, so the shadow is computed again when its
    // parent changes, and once more when it is shown.
    if (e->type() == QEvent::ParentChange)
        majOmbre();
    QWidget::changeEvent(e);
}

void FondDeMenu::showEvent(QShowEvent* e) {
    majOmbre();
    QWidget::showEvent(e);
}

// ---- RangeeChoisie ----

RangeeChoisie::RangeeChoisie(bool choisie, QWidget* parent) : BoutonBase(parent), choisie_(choisie) {
    BoutonQuorel::habiller(this);
    if (choisie)
        setAccessibleDescription(QStringLiteral("sélectionné"));
    setCheckable(true);
    // Set before the connection below, so that the initial state does not go through the handler.
    setChecked(choisie);
    // La rangée ne change pas son choix elle-même : elle suit ce qu'on lui redonne.
    connect(this, &QAbstractButton::toggled, this, [this](bool) {
        // On a click, Qt flips the state and this puts it back. With `choisie_` true, the click
        // gives false, `setChecked(true)` emits `toggled` a second time, and the test then finds
        // both equal and stops. Without the test's agreement on the second pass, the two would
        // chase each other. Code reacting to a choice should rely on `clicked`, since `toggled`
        // fires twice.
        if (isChecked() != choisie_)
            setChecked(choisie_);
    });
}

QSize RangeeChoisie::sizeHint() const {
    return layout() ? layout()->sizeHint() : BoutonBase::sizeHint();
}

void RangeeChoisie::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (choisie_) {
        // Le lavis reste dans les coins arrondis de la carte (première ou dernière rangée).
        if (const QWidget* carte = parentWidget()) {
            QPainterPath forme;
            // The parent's rectangle is brought into the row's coordinates: for a row at (1, 50),
            // the card starts at (-1, -50). Moving in by 1 leaves the border visible, and 17 is
            // the card's radius of 18 less that 1. The row must therefore be a direct child of the
            // card.
            forme.addRoundedRect(QRectF(carte->rect()).translated(-pos()).adjusted(1, 1, -1, -1), 17, 17);
            p.setClipPath(forme);
        }
        p.fillRect(rect(), Theme::couleur(&Palette::lavis, this));
        // The clip is lifted so that the focus ring is drawn whole.
        p.setClipping(false);
    }
    // The ring is moved in by 2 points because the row cannot paint outside its own rectangle.
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()).adjusted(2, 2, -2, -2), 10);
}
