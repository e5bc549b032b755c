/*
 * Shows an image in a rounded square and loads it only while the widget is visible. Showing the
 * widget, or changing its source while shown, goes through charger(), which renews the task's
 * owner and starts a coroutine. The result comes back through poser(), which repaints and then
 * notifies the callback. Hiding cancels the load but keeps the last image.
 */
#include "VignetteDistante.h"

#include "Core/API/API.h"
#include "Core/Apparence/CacheImages.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

QCoro::Task<> chargerVignette(QPointer<VignetteDistante> vue, QPointer<QObject> proprietaire, API* api,
                              SourceImage source) {
    const std::optional<QImage> r = co_await CacheImages::partage().charger(api, proprietaire, source);
    // Une vue partie ou un chargement remplacé ne pose rien.
    if (!vue || !proprietaire || !r)
        co_return;
    vue->poser(*r);
}

VignetteDistante::VignetteDistante(SourceImage source, double cote, double rayon,
                                   std::function<void(const QImage&)> chargee, QWidget* parent)
    : QWidget(parent), source_(std::move(source)), cote_(cote), rayon_(rayon), chargee_(std::move(chargee)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Rounded up so that a fractional side still fits: 47.5 gives a 48 wide widget, and paintEvent
    // centres the square with 0.25 on each side.
    setFixedSize(int(std::ceil(cote)), int(std::ceil(cote)));
}

QSize VignetteDistante::sizeHint() const {
    return {int(std::ceil(cote_)), int(std::ceil(cote_))};
}

void VignetteDistante::definirSource(SourceImage source) {
    // An equal source starts nothing. While hidden, the new one is only stored, and showEvent
    // loads it.
    if (source == source_)
        return;
    source_ = std::move(source);
    if (isVisible())
        charger();
}

void VignetteDistante::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    charger();
}

void VignetteDistante::hideEvent(QHideEvent* e) {
    tache_.annuler();
    QWidget::hideEvent(e);
}

void VignetteDistante::charger() {
    QObject* proprietaire = tache_.nouveau();
    chargerVignette(this, proprietaire, api_ ? api_ : API::courante(), source_);
}

void VignetteDistante::poser(QImage image) {
    // Read before the move, which empties `image`. A null image is still stored, but the callback
    // is not called for it.
    const bool presente = !image.isNull();
    image_ = std::move(image);
    update();
    if (presente && chargee_)
        chargee_(image_);
}

void VignetteDistante::remplir(QPainter& p, const QImage& image, const QRectF& cadre, Qt::Alignment alignement) {
    if (image.isNull() || cadre.isEmpty())
        return;
    // Expanding covers the whole frame: a 200x100 image in a 50x50 frame becomes 100x50, so
    // centring cuts 25 from each side, and AlignLeft cuts 50 from the right.
    const QSizeF taille = QSizeF(image.size()).scaled(cadre.size(), Qt::KeepAspectRatioByExpanding);
    double x = cadre.left() + (cadre.width() - taille.width()) / 2;
    double y = cadre.top() + (cadre.height() - taille.height()) / 2;
    if (alignement & Qt::AlignLeft)
        x = cadre.left();
    if (alignement & Qt::AlignTop)
        y = cadre.top();
    p.save();
    // Intersecting keeps the caller's own clip, such as the rounded shape set in paintEvent.
    p.setClipRect(cadre, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(x, y), taille), image);
    p.restore();
}

void VignetteDistante::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF carre((width() - cote_) / 2, (height() - cote_) / 2, cote_, cote_);
    QPainterPath forme;
    forme.addRoundedRect(carre, rayon_, rayon_);
    p.setClipPath(forme);
    p.fillRect(carre, Theme::couleur(&Palette::champ, this));
    remplir(p, image_, carre, Qt::AlignCenter);
}
