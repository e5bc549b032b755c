/*
 * Draws pictograms in three ways: live in a widget, straight onto a given painter, and as scalable
 * mask icons. paintEvent picks the colour and calls peindre, which reuses a cached pixmap when
 * poseFidele allows it and otherwise strokes the path through dessiner. PictoImage::gabarit keeps
 * a separate cache of icons, whose engine strokes the path again at the size requested.
 */
#include "PictoVue.h"

#include "UI/Theme.h"

#include <QtCore/QHash>
#include <QtGui/QIconEngine>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

PictoVue::PictoVue(Picto picto, double taille, std::optional<QColor> couleur, std::optional<QString> libelle,
                   QWidget* parent)
    : QWidget(parent), picto_(picto), taille_(taille), couleur_(couleur) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(int(std::ceil(taille)), int(std::ceil(taille)));
    if (libelle)
        setAccessibleName(*libelle);
}

void PictoVue::definirPicto(Picto p) {
    picto_ = p;
    update();
}

void PictoVue::definirCouleur(std::optional<QColor> c) {
    couleur_ = c;
    update();
}

// The explicit colour has to be cleared, because paintEvent prefers couleur_ over the role when
// both are set.
void PictoVue::definirRole(Role role, double opacite) {
    role_ = role;
    opacite_ = opacite;
    couleur_.reset();
    update();
}

QSize PictoVue::sizeHint() const {
    return {int(std::ceil(taille_)), int(std::ceil(taille_))};
}

// Stroke width and the nudge below are expressed on a 24-unit grid and scaled with the size: at
// taille 48, a trait of 1.5 gives a 3-point line. save and restore leave the caller's pen, brush
// and hints as they were.
void PictoVue::dessiner(QPainter& p, Picto picto, QPointF origine, double taille, const QColor& couleur, double trait) {
    QPainterPath chemin = Pictos::forme(picto, taille, taille);
    // L'avion en papier se décale un peu vers le haut et la droite.
    if (picto == Picto::envoi)
        origine += QPointF(taille * 0.6 / 24, -taille * 0.4 / 24);
    chemin.translate(origine);
    QPen stylo(couleur, taille * trait / 24, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    stylo.setMiterLimit(10);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(stylo);
    p.setBrush(Qt::NoBrush);
    p.drawPath(chemin);
    p.restore();
}

namespace {

// Le tracé d'un pictogramme rendu une fois par (pictogramme, taille, couleur,
// échelle de l'écran, origine), sur un fond transparent, puis posé par
// « source sur » : au bord du trait, un ou deux niveaux sur 255 d'écart avec le
// tracé direct (l'arrondi de l'image intermédiaire).
struct CleDuRendu {
    Picto picto;
    double taille;
    QRgb couleur;
    double echelle;
    QSize cadre;
    QPointF origine;
    bool operator==(const CleDuRendu&) const = default;
};

size_t qHash(const CleDuRendu& c, size_t graine = 0) {
    return qHashMulti(graine, int(c.picto), c.taille, c.couleur, c.echelle, c.cadre.width(), c.cadre.height(),
                      c.origine.x(), c.origine.y());
}

constexpr qsizetype kRendusRetenus = 256;

QHash<CleDuRendu, QPixmap>& rendus() {
    static QHash<CleDuRendu, QPixmap> r;
    return r;
}

// Seul un peintre qui ne fait que déplacer d'un nombre entier de pixels (à
// l'échelle entière de l'écran), sans opacité ni autre composition, peut poser
// l'image à la place du tracé.
bool poseFidele(const QPainter& p, double echelle) {
    // At a scale of 1.5 the first test already fails, and a translation of 10.5 device pixels
    // fails on dx. Both cases fall back to the direct stroke, since the cached image would be
    // resampled or land between pixels.
    const QTransform t = p.deviceTransform();
    return echelle == std::trunc(echelle) && t.type() <= QTransform::TxScale && t.m11() == echelle &&
           t.m22() == echelle && t.dx() == std::trunc(t.dx()) && t.dy() == std::trunc(t.dy()) && p.opacity() == 1 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

}  // namespace

void PictoVue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor c =
        couleur_ ? *couleur_ : Theme::avecOpacite(Theme::couleur(role_.value_or(&Palette::encre), this), opacite_);
    peindre(p, picto_, taille_, size(), c);
}

void PictoVue::peindre(QPainter& p, Picto picto, double taille, QSize cadre, const QColor& c) {
    const QPointF origine((cadre.width() - taille) / 2, (cadre.height() - taille) / 2);
    const double echelle = p.device()->devicePixelRatioF();
    if (!poseFidele(p, echelle)) {
        dessiner(p, picto, origine, taille, c);
        return;
    }
    // The frame and origin belong to the key because the pixmap covers the whole frame, with the
    // pictogram already centred in it; that is also why it is drawn at 0, 0.
    const CleDuRendu cle{picto, taille, c.rgba(), echelle, cadre, origine};
    auto it = rendus().constFind(cle);
    if (it == rendus().cend()) {
        // poseFidele has established that echelle is whole, so the int conversion loses nothing: a
        // 16 by 16 frame at scale 2 gets 32 by 32 pixels.
        QPixmap image(cadre * int(echelle));
        image.setDevicePixelRatio(echelle);
        image.fill(Qt::transparent);
        QPainter q(&image);
        dessiner(q, picto, origine, taille, c);
        q.end();
        // Emptying comes before the insertion, which holds the cache to 256 entries and leaves the
        // iterator returned by insert valid for the drawing.
        if (rendus().size() >= kRendusRetenus)
            rendus().clear();
        it = rendus().insert(cle, image);
    }
    p.drawPixmap(0, 0, *it);
}

// ---- Images modèles ----

namespace {

// Redessine le tracé à la résolution du moment.
class MoteurPicto final : public QIconEngine {
public:
    MoteurPicto(Picto picto, double taille, double trait) : picto_(picto), taille_(taille), trait_(trait) {}
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        // The path is shrunk by the pen width and shifted by half of it so the stroke stays inside
        // the rectangle. For taille 24 and trait 2, the shape is asked for at 22; in a 48-point
        // square k is 2, the shift 2 and the pen 4.
        const double w = trait_ * taille_ / 24;
        const double k = std::min(rect.width(), rect.height()) / taille_;
        QPainterPath chemin = Pictos::forme(picto_, taille_ - w, taille_ - w);
        QTransform t;
        t.translate(rect.x() + w / 2 * k, rect.y() + w / 2 * k);
        t.scale(k, k);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QColor c = Qt::black;
        if (mode == QIcon::Disabled)
            c.setAlphaF(0.4f);
        p->setPen(QPen(c, w * k, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p->drawPath(t.map(chemin));
        p->restore();
    }
    QPixmap pixmap(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override {
        QPixmap pm(taille);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), taille), mode, etat);
        return pm;
    }
    QIconEngine* clone() const override { return new MoteurPicto(picto_, taille_, trait_); }

private:
    Picto picto_;
    double taille_;
    double trait_;
};

QHash<QString, QIcon>& cache() {
    static QHash<QString, QIcon> c;
    return c;
}

}  // namespace

QString PictoImage::cle(Picto picto, double taille, double trait) {
    QString t = QString::number(trait, 'g', 17);
    // L'écriture la plus courte qui se relit pareil ; un entier garde un zéro après la virgule.
    for (int precision = 1; precision <= 17; ++precision) {
        // A trait of 1.75 is tried as 2, then 1.8, and matches at three digits; a trait of 2
        // matches at once and becomes 2.0 below.
        const QString essai = QString::number(trait, 'g', precision);
        if (essai.toDouble() == trait) {
            t = essai;
            break;
        }
    }
    if (!t.contains(u'.') && !t.contains(u'e'))
        t += QStringLiteral(".0");
    return Pictos::brut(picto) + u'-' + QString::number(qint64(std::trunc(taille))) + u'-' + t;
}

QIcon PictoImage::gabarit(Picto picto, double taille, double trait) {
    const QString k = cle(picto, taille, trait);
    auto it = cache().constFind(k);
    if (it != cache().cend())
        return *it;
    QIcon icone(new MoteurPicto(picto, taille, trait));
    // Marked as a mask before caching, so later callers get the flag too and the platform may tint
    // the black shape.
    icone.setIsMask(true);
    cache().insert(k, icone);
    return icone;
}

int PictoImage::tailleDuCache() {
    return int(cache().size());
}
