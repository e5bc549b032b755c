/*
 * Draws the small academy widgets by hand with QPainter, resolving theme colours at each paint so
 * that no widget stores a colour. Setters keep raw values and ask for a repaint; clamping and
 * tinting happen while drawing, through the `PiecesAcademie` helpers. The page nests three levels:
 * the scroll area, a column that centres, and the inner widget whose stack receives the content.
 * The one asynchronous path is the thumbnail's: showing it asks the shared cache for the image,
 * and hiding it drops the wait.
 */
#include "UI/Academie/PiecesAcademie.h"

#include "Core/API/API.h"
#include "Core/Apparence/CacheVignettes.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/VignetteDistante.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

// The flat side stands 12 % of the width in from the left, and the tip touches the right edge at
// mid-height. In a 22 by 26 frame, the flat side is at x = 2.64 and the tip at (22, 13).
QPainterPath PiecesAcademie::triangleDeLecture(const QRectF& r) {
    QPainterPath p;
    p.moveTo(r.left() + 0.12 * r.width(), r.top());
    p.lineTo(r.right(), r.center().y());
    p.lineTo(r.left() + 0.12 * r.width(), r.bottom());
    p.closeSubpath();
    return p;
}

double PiecesAcademie::partBornee(double part) {
    // Written as a negation so that NaN, for which the comparison is false, gives 0 as a negative
    // part does. So -0.2 gives 0, 0.4 stays 0.4 and 1.7 gives 1.
    if (!(part > 0))
        return 0;
    return std::min(part, 1.0);
}

// Returns pointers to `Palette` members, not colours: the caller resolves them for its own widget
// when it paints. The comparison is exact, case included; a state that is not listed, or an empty
// one, falls to the last line, with attenuated ink, no fill and a border at full opacity.
PiecesAcademie::Teinte PiecesAcademie::teinte(const QString& etat) {
    if (etat == u"en_cours")
        return {&Palette::infoEncre, &Palette::info, &Palette::info, 0.4};
    if (etat == u"vue")
        return {&Palette::succesEncre, &Palette::succes, &Palette::succes, 0.4};
    if (etat == u"nouvelle_version")
        return {&Palette::avertissementEncre, &Palette::avertissement, &Palette::avertissement, 0.4};
    return {&Palette::encreAttenuee, std::nullopt, &Palette::bordure, 1};
}

// ---- PageAcademie ----

namespace {

// La colonne de la page : au plus 896 de large, centrée.
class ColonneAcademie final : public QWidget {
public:
    // Takes the inner widget as a child without putting it in a layout: `placer()` alone sets its
    // geometry.
    explicit ColonneAcademie(QWidget* interieur) : interieur_(interieur) {
        interieur_->setParent(this);
        setAutoFillBackground(false);
    }
    bool hasHeightForWidth() const override { return true; }
    // Width beyond 896 does not count: 1200 gives the height needed at 896, while 600 gives the
    // height needed at 600.
    int heightForWidth(int l) const override {
        const int w = std::min(l, 896);
        return interieur_->hasHeightForWidth() ? interieur_->heightForWidth(w)
                                               : interieur_->layout()->totalHeightForWidth(w);
    }
    QSize sizeHint() const override { return {std::min(896, interieur_->sizeHint().width()), heightForWidth(width())}; }
    // Lets the page become narrower than its content would like; the floor on the height comes
    // from `placer()` instead.
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void resizeEvent(QResizeEvent*) override { placer(); }
    bool event(QEvent* e) override {
        // With no layout on this widget, Qt sends it this event when the inner widget's size needs
        // change. Without this branch, content added or removed later would keep the old height.
        if (e->type() == QEvent::LayoutRequest) {
            updateGeometry();
            placer();
        }
        return QWidget::event(e);
    }

private:
    // At a width of 1200 the inner widget gets x = 152 and w = 896; at 600, x = 0 and w = 600. The
    // minimum height is what makes the resizable scroll area give the column its full height, and
    // so scroll. It is set only when it differs, to avoid asking for a new layout at each resize.
    void placer() {
        const int w = std::min(width(), 896);
        const int h = heightForWidth(width());
        interieur_->setGeometry((width() - w) / 2, 0, w, h);
        if (minimumHeight() != h)
            setMinimumHeight(h);
    }
    QWidget* interieur_;
};

}  // namespace

PageAcademie::PageAcademie(double espacement, TirerPourRafraichir::Action rafraichir, QWidget* parent)
    : QScrollArea(parent) {
    // Without an action `rafraichir_` stays null, and `rafraichissement()` returns null.
    if (rafraichir)
        rafraichir_ = new TirerPourRafraichir(this, std::move(rafraichir));
    preparerDefilement(this);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Theme::poserFilDeDefilement(verticalScrollBar());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Makes the column follow the width of the viewport, which `placer()` needs in order to centre
    // the content.
    setWidgetResizable(true);
    auto* interieur = new QWidget;
    pile_ = new QVBoxLayout(interieur);
    pile_->setContentsMargins(24, 24, 24, 24);
    pile_->setSpacing(int(espacement));
    pile_->setAlignment(Qt::AlignTop);
    auto* colonne = new ColonneAcademie(interieur);
    setWidget(colonne);
    // Le fond de la page passe dessous (la zone en poserait un à elle).
    colonne->setAutoFillBackground(false);
    interieur->setAutoFillBackground(false);
}

// ---- SurfaceCliquable ----

SurfaceCliquable::SurfaceCliquable(std::function<void()> action, QWidget* parent) : BoutonBase(parent) {
    contenu_ = new QVBoxLayout(this);
    contenu_->setContentsMargins(16, 16, 16, 16);
    contenu_->setSpacing(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The connection owns `action` and goes with the button. An empty action is accepted: the
    // click then does nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void SurfaceCliquable::enterEvent(QEnterEvent* e) {
    BoutonBase::enterEvent(e);
    // `paintEvent()` chooses its fill from `survole()`, so entering asks for a repaint, once the
    // base class has handled the event; leaving does the same.
    update();
}

void SurfaceCliquable::leaveEvent(QEvent* e) {
    BoutonBase::leaveEvent(e);
    update();
}

void SurfaceCliquable::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a point inside the widget, so that the one-point stroke, centred on the path, is not
    // cut at the edges.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forme;
    forme.addRoundedRect(r, 12, 12);
    p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    // The hover wash is translucent and goes over the opaque card colour; the other way round it
    // would be hidden.
    if (survole())
        p.fillPath(forme, Theme::avecOpacite(Theme::couleur(&Palette::lavis, this), 0.6));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawPath(forme);
    if (focusClavier())
        dessinerFocus(p, r, 12);
}

// ---- BarreAcademie ----

BarreAcademie::BarreAcademie(double part, QWidget* parent) : QWidget(parent), part_(part) {
    setFixedHeight(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarreAcademie::definirPart(double part) {
    // Kept as given, so `part()` can return a value outside 0 to 1; only the drawing clamps it.
    part_ = part;
    update();
}

void BarreAcademie::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF piste(0, 0, width(), 6);
    p.setBrush(Theme::couleur(&Palette::champ, this));
    p.drawRoundedRect(piste, 3, 3);
    const double l = width() * PiecesAcademie::partBornee(part_);
    if (l > 0) {
        p.setBrush(Theme::couleur(&Palette::action, this));
        // The horizontal radius shrinks with a very short fill so that the two rounded ends do not
        // overlap: 200 wide at 0.02 gives l = 4 and a radius of 2, while at 0.25 l is 50 and the
        // radius stays 3.
        p.drawRoundedRect(QRectF(0, 0, l, 6), std::min(3.0, l / 2), 3);
    }
}

// ---- BadgeDEtat ----

BadgeDEtat::BadgeDEtat(QString etat, QString libelle, QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    definir(std::move(etat), std::move(libelle));
}

// Also serves the constructor. An empty label hides the badge and brings its size hint to zero;
// `updateGeometry()` is needed because the width depends on the label.
void BadgeDEtat::definir(QString etat, QString libelle) {
    etat_ = std::move(etat);
    libelle_ = std::move(libelle);
    setVisible(!libelle_.isEmpty());
    setAccessibleName(libelle_);
    updateGeometry();
    update();
}

QSize BadgeDEtat::sizeHint() const {
    if (libelle_.isEmpty())
        return {0, 0};
    const QFontMetricsF m(Typographie::texte(10, QFont::DemiBold, Typographie::Dessin::defaut, 2));
    // Leaves 10 points on each side of the text and 2 above and below, rounded up so that a
    // fractional width does not cut the last letter. The font has to match the one in
    // `paintEvent()`.
    return {int(std::ceil(m.horizontalAdvance(libelle_))) + 20, int(std::ceil(m.height())) + 4};
}

void BadgeDEtat::paintEvent(QPaintEvent*) {
    if (libelle_.isEmpty())
        return;
    const auto t = PiecesAcademie::teinte(etat_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double rayon = r.height() / 2;
    if (t.fond) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::avecOpacite(Theme::couleur(*t.fond, this), 0.1));
        p.drawRoundedRect(r, rayon, rayon);
    }
    // Clears the brush left by the fill; otherwise the border call would fill the capsule a second
    // time.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::avecOpacite(Theme::couleur(t.bord, this), t.opaciteBord), 1));
    p.drawRoundedRect(r, rayon, rayon);
    p.setFont(Typographie::texte(10, QFont::DemiBold, Typographie::Dessin::defaut, 2));
    p.setPen(Theme::couleur(t.encre, this));
    p.drawText(rect(), Qt::AlignCenter, libelle_);
}

// ---- VignetteAcademie ----

namespace {

// A free function whose arguments are copied into the coroutine, so nothing here relies on the
// widget being alive during the wait. `proprietaire` stands for this one request: deleting it is
// enough to have the answer ignored.
QCoro::Task<> chargerVignetteAcademie(QPointer<VignetteAcademie> vue, QPointer<QObject> proprietaire, API* api,
                                      QString chemin, std::function<void(QImage)> poser) {
    const QImage image = co_await CacheVignettes::partage().charger(api, proprietaire, chemin);
    // Tested after the wait, since the widget may be gone or the request replaced in the meantime.
    // A null image leaves the wash in place.
    if (!vue || !proprietaire || image.isNull())
        co_return;
    poser(image);
}

}  // namespace

VignetteAcademie::VignetteAcademie(QString chemin, QWidget* parent) : QWidget(parent), chemin_(std::move(chemin)) {
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void VignetteAcademie::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Each showing starts again from the cache, which makes up for a wait dropped by
    // `hideEvent()`.
    charger();
}

void VignetteAcademie::hideEvent(QHideEvent* e) {
    delete tache_.data();
    QWidget::hideEvent(e);
}

// Drops the previous request first, so that at most one can still set the image. Then three cases:
// an image in the cache is used at once; a path the cache reports as absent leaves the image empty
// with no new request; otherwise a load starts.
void VignetteAcademie::charger() {
    delete tache_.data();
    if (const auto trouvee = CacheVignettes::partage().trouver(chemin_)) {
        image_ = *trouvee;
        update();
        return;
    }
    image_ = QImage();
    if (CacheVignettes::partage().absente(chemin_))
        return;
    // A child of the widget, so it also goes with it. `tache_` is a weak pointer: deleting through
    // it is harmless when it is already null.
    auto* proprietaire = new QObject(this);
    tache_ = proprietaire;
    QPointer<VignetteAcademie> moi(this);
    chargerVignetteAcademie(this, proprietaire, api_ ? api_ : API::courante(), chemin_, [moi](QImage image) {
        if (!moi)
            return;
        moi->image_ = std::move(image);
        moi->update();
    });
}

void VignetteAcademie::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QPainterPath forme;
    if (carte_) {
        // Le haut arrondi de 12 de la carte, en dedans de son bord d'un point.
        const QRectF d = r.adjusted(1, 1, -1, 0);
        // Goes clockwise from the bottom left. The arcs fit in squares of 22, hence a radius of
        // 11: the card's 12 less the one-point inset. The bottom corners stay square, as the card
        // continues below.
        forme.moveTo(d.left(), d.bottom());
        forme.lineTo(d.left(), d.top() + 11);
        forme.arcTo(QRectF(d.left(), d.top(), 22, 22), 180, -90);
        forme.lineTo(d.right() - 11, d.top());
        forme.arcTo(QRectF(d.right() - 22, d.top(), 22, 22), 90, -90);
        forme.lineTo(d.right(), d.bottom());
        forme.closeSubpath();
    } else {
        forme.addRoundedRect(r, rayon_, rayon_);
    }
    p.save();
    p.setClipPath(forme);
    p.fillRect(r, Theme::couleur(&Palette::lavis, this));
    VignetteDistante::remplir(p, image_, r, Qt::AlignCenter);
    p.restore();
    // Drawn after `restore()`, so the clip does not apply and the line spans the full width.
    if (carte_)
        p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), Theme::couleur(&Palette::bordure, this));
}

// ---- VignetteAvantLecture ----

namespace {
// Le disque et le triangle, au-dessus de la vignette.
class DisqueDeLecture final : public QWidget {
public:
    explicit DisqueDeLecture(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(0.55 * 255)));
        p.drawEllipse(c, 32, 32);
        p.setBrush(Qt::white);
        // The 22 by 26 frame is centred, then moved 2 points to the right: it runs from 9 left of
        // the centre to 13 right of it.
        p.drawPath(PiecesAcademie::triangleDeLecture(QRectF(c.x() - 11 + 2, c.y() - 13, 22, 26)));
    }
};
}  // namespace


VignetteAvantLecture::VignetteAvantLecture(QString chemin, std::function<void()> lire, QWidget* parent)
    : BoutonBase(parent), vignette_(new VignetteAcademie(std::move(chemin), this)) {
    vignette_->definirRayon(12);
    // Created after the vignette, so it is stacked above it.
    disque_ = new DisqueDeLecture(this);
    setAccessibleName(QStringLiteral("Lire la vidéo"));
    setToolTip(QString());
    connect(this, &QAbstractButton::clicked, this, [lire = std::move(lire)] {
        if (lire)
            lire();
    });
}

void VignetteAvantLecture::resizeEvent(QResizeEvent* e) {
    BoutonBase::resizeEvent(e);
    // There is no layout here: both children are stretched by hand over the whole button.
    vignette_->setGeometry(rect());
    disque_->setGeometry(rect());
}

void VignetteAvantLecture::paintEvent(QPaintEvent*) {
    // La vignette est dessous (enfant) ; le disque et le triangle sont posés par-dessus.
}


// ---- BoutonAcademie ----

BoutonAcademie::BoutonAcademie(QString titre, std::optional<Picto> avant, std::optional<Picto> apres,
                               std::optional<QString> aide, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), avant_(avant), apres_(apres) {
    // The title lives in the button's own text, which both `sizeHint()` and `paintEvent()` read.
    setText(titre);
    setAccessibleName(titre);
    setToolTip(aide.value_or(titre));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    BoutonQuorel::habiller(this);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// Adds up what `paintEvent()` lays out: 12 points at each end, the title, and 16 + 6 for each
// pictogram. A title 100 wide with both pictograms gives 24 + 100 + 44 = 168. Change the two
// methods together.
QSize BoutonAcademie::sizeHint() const {
    const QFontMetricsF m(Typographie::texte(14, QFont::Medium));
    double l = 24 + m.horizontalAdvance(text());
    if (avant_)
        l += 16 + 6;
    if (apres_)
        l += 16 + 6;
    return {int(std::ceil(l)), std::max(32, int(std::ceil(m.height())) + 8)};
}

void BoutonAcademie::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double rayon = r.height() / 2;
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(&Palette::carte, this));
    p.drawRoundedRect(r, rayon, rayon);
    const QColor encre = Theme::couleur(&Palette::encre, this);
    double x = 12;
    const double milieu = height() / 2.0;
    if (avant_) {
        PictoVue::dessiner(p, *avant_, QPointF(x, milieu - 8), 16, encre);
        x += 16 + 6;
    }
    const QFont police = Typographie::texte(14, QFont::Medium);
    p.setFont(police);
    p.setPen(encre);
    const double lt = QFontMetricsF(police).horizontalAdvance(text());
    // One point more than the measured width, so that rounding does not clip the title.
    p.drawText(QRectF(x, 0, lt + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    x += lt + 6;
    if (apres_)
        PictoVue::dessiner(p, *apres_, QPointF(x, milieu - 8), 16, encre);
    if (focusClavier())
        dessinerFocus(p, r, rayon);
}
