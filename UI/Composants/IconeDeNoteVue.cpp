#include "IconeDeNoteVue.h"

#include "Core/Apparence/ThemeServi.h"
#include "Core/Apparence/TraceSVG.h"
#include "Core/Modeles/VuesServies/VueConnecteurs.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace {

std::optional<QColor> lire(const std::optional<QString>& code) {
    if (!code)
        return std::nullopt;
    // Seul "#RRGGBB" se lit ; toute autre forme compte comme absente.
    const auto c = Connecteurs::couleurServie(*code);
    if (!c)
        return std::nullopt;
    return QColor::fromRgb(qRound(c->rouge * 255), qRound(c->vert * 255), qRound(c->bleu * 255));
}

}  // namespace

// ---- IconeQuorelDessinee ----

IconeQuorelDessinee::IconeQuorelDessinee(IconesQuorel::Icone icone, IconesQuorel icones, QImage grain, double taille,
                                         bool libelle, QWidget* parent)
    : QWidget(parent), icone_(std::move(icone)), icones_(std::move(icones)), grain_(std::move(grain)), taille_(taille) {
    setFixedSize(int(std::ceil(taille)), int(std::ceil(taille)));
    setAccessibleName(libelle ? icone_.libelle : QString());
}

QSize IconeQuorelDessinee::sizeHint() const {
    return {int(std::ceil(taille_)), int(std::ceil(taille_))};
}

QList<IconeQuorelDessinee::Trace> IconeQuorelDessinee::traces(const IconesQuorel::Icone& icone, double boite,
                                                              double cote) {
    const double s = boite > 0 ? cote / boite : 0;
    QList<Trace> r;
    for (const auto& c : icone.couches) {
        Trace t;
        t.chemin = QTransform::fromScale(s, s).map(TraceSVG::chemin(c.d));
        t.chemin.setFillRule(Qt::WindingFill);
        t.opacite = c.opacite;
        t.multiplier = c.multiplier;
        t.remplissage = lire(c.remplissage);
        if (!t.remplissage) {
            if (const auto trait = lire(c.trait)) {
                QPen pen(*trait, c.epaisseur * s);
                const QString bouts = c.bouts.value_or(QString());
                pen.setCapStyle(bouts == QLatin1String("plat")    ? Qt::FlatCap
                                : bouts == QLatin1String("carre") ? Qt::SquareCap
                                                                  : Qt::RoundCap);
                const QString j = c.jointures.value_or(QString());
                pen.setJoinStyle(j == QLatin1String("angle")    ? Qt::MiterJoin
                                 : j == QLatin1String("biseau") ? Qt::BevelJoin
                                                                : Qt::RoundJoin);
                pen.setMiterLimit(10);
                if (!c.pointilles.isEmpty() && c.epaisseur * s > 0) {
                    // Qt compte les tirets en largeurs de trait.
                    QList<qreal> tirets;
                    for (double d : c.pointilles)
                        tirets << d * s / (c.epaisseur * s);
                    pen.setDashPattern(tirets);
                    pen.setDashOffset(0);
                }
                t.trait = pen;
            }
        }
        r << t;
    }
    return r;
}

QRectF IconeQuorelDessinee::zoneDuDessin(const IconesQuorel& icones, double taille, bool sombre) {
    const double m = sombre ? icones.tuile.marge * taille : 0;
    return QRectF(m, m, taille - 2 * m, taille - 2 * m);
}

void IconeQuorelDessinee::dessiner(QPainter& p, const IconesQuorel::Icone& icone, const IconesQuorel& icones,
                                   const QImage& grain, QPointF origine, double taille, bool sombre, double densite) {
    p.save();
    p.translate(origine);
    p.setRenderHint(QPainter::Antialiasing);
    if (sombre) {
        if (const auto papier = lire(icones.papier)) {
            const double r = icones.tuile.rayon * taille;
            p.setPen(Qt::NoPen);
            p.setBrush(*papier);
            p.drawRoundedRect(QRectF(0, 0, taille, taille), r, r);
        }
    }
    const QRectF zone = zoneDuDessin(icones, taille, sombre);
    // Le dessin se fait à part, pour que le grain le masque seul.
    const double k = std::max(1.0, densite);
    QImage calque(QSize(int(std::ceil(zone.width() * k)), int(std::ceil(zone.height() * k))),
                  QImage::Format_ARGB32_Premultiplied);
    if (calque.isNull()) {
        p.restore();
        return;
    }
    calque.setDevicePixelRatio(k);
    calque.fill(Qt::transparent);
    {
        QPainter c(&calque);
        c.setRenderHint(QPainter::Antialiasing);
        const double cote = std::min(zone.width(), zone.height());
        for (const Trace& t : traces(icone, icones.boite, cote)) {
            c.save();
            c.setOpacity(t.opacite);
            if (t.multiplier)
                c.setCompositionMode(QPainter::CompositionMode_Multiply);
            if (t.remplissage)
                c.fillPath(t.chemin, *t.remplissage);
            else if (t.trait) {
                c.setPen(*t.trait);
                c.setBrush(Qt::NoBrush);
                c.drawPath(t.chemin);
            }
            c.restore();
        }
        if (!grain.isNull()) {
            // Là où le grain est transparent, le dessin disparaît.
            QImage g = grain;
            g.setDevicePixelRatio(k);
            c.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            c.setRenderHint(QPainter::SmoothPixmapTransform, false);
            const QSizeF tg = QSizeF(g.size()) / k;
            const QPointF depart((zone.width() - tg.width()) / 2, (zone.height() - tg.height()) / 2);
            QBrush motif(g);
            motif.setTransform(QTransform::fromTranslate(depart.x(), depart.y()));
            c.fillRect(QRectF(0, 0, zone.width(), zone.height()), motif);
        }
    }
    p.drawImage(zone.topLeft(), calque);
    p.restore();
}

void IconeQuorelDessinee::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dessiner(p, icone_, icones_, grain_, QPointF((width() - taille_) / 2, (height() - taille_) / 2), taille_,
             Theme::aspect(this) == Aspect::sombre, devicePixelRatioF());
}

// ---- IconeDeNoteVue ----

IconeDeNoteVue::IconeDeNoteVue(std::optional<QString> valeur, double taille, std::optional<double> police,
                               QWidget* parent)
    : QWidget(parent), valeur_(std::move(valeur)), taille_(taille), police_(police) {
    connect(&MagasinIconesQuorel::partage(), &MagasinIconesQuorel::iconesChangees, this, [this] {
        majTaille();
        update();
    });
    majTaille();
}

void IconeDeNoteVue::definirValeur(std::optional<QString> valeur) {
    valeur_ = std::move(valeur);
    majTaille();
    if (isVisible() && IconesQuorelRegles::cle(valeur_))
        MagasinIconesQuorel::partage().charger();
    update();
}

IconeDeNoteVue::Genre IconeDeNoteVue::genre() const {
    if (!valeur_ || valeur_->isEmpty())
        return Genre::rien;
    if (IconesQuorelRegles::cle(valeur_)) {
        const auto& m = MagasinIconesQuorel::partage();
        return (m.icones() && m.icone(valeur_)) ? Genre::icone : Genre::attente;
    }
    return Genre::emoji;
}

void IconeDeNoteVue::majTaille() {
    const Genre g = genre();
    setAccessibleName(g == Genre::emoji   ? *valeur_
                      : g == Genre::icone ? MagasinIconesQuorel::partage().icone(valeur_)->libelle
                                          : QString());
    updateGeometry();
}

QSize IconeDeNoteVue::sizeHint() const {
    if (genre() == Genre::rien)
        return {0, 0};
    const int c = int(std::ceil(taille_));
    return {c, c};
}

void IconeDeNoteVue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Chaque apparition d'une icône du catalogue demande le catalogue (une seule fois chargé).
    if (IconesQuorelRegles::cle(valeur_))
        MagasinIconesQuorel::partage().charger();
}

void IconeDeNoteVue::paintEvent(QPaintEvent*) {
    const Genre g = genre();
    if (g == Genre::rien || g == Genre::attente)
        return;
    QPainter p(this);
    const QPointF origine((width() - taille_) / 2, (height() - taille_) / 2);
    if (g == Genre::icone) {
        const auto& m = MagasinIconesQuorel::partage();
        IconeQuorelDessinee::dessiner(p, *m.icone(valeur_), *m.icones(), m.grain(), origine, taille_,
                                      Theme::aspect(this) == Aspect::sombre, devicePixelRatioF());
        return;
    }
    QFont f = font();
    f.setPixelSize(std::max(1, int(std::lround(tailleEmoji()))));
    p.setFont(f);
    p.setPen(Theme::couleur(&Palette::encre, this));
    p.drawText(QRectF(origine, QSizeF(taille_, taille_)), Qt::AlignCenter, *valeur_);
}
