/*
 * Draws three small push buttons for a note panel and runs the action given to their constructor
 * on a click. Their size policy is fixed, so the layout takes the size from sizeHint. For the two
 * that show a label, sizeHint measures it with the same font helper and spacing constants that
 * paintEvent uses, and the two must change together or the text is cut or shifted. Colours are
 * read from the palette at paint time.
 */
#include "UI/DiscussionDeportee/PastilleDeRelance.h"

#include "UI/Composants/Animateur.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace {
// These are doubles, so the sums and halves below keep their fractions: (24 - 13) / 2 puts the
// icon of a recipe button 5.5 from the top, not 5.
constexpr double marge = 12, cotePicto = 13, ecart = 5, hauteurRecette = 24;

QFont police() {
    return Typographie::texte(13, QFont::Normal);
}

QFont policeRecette() {
    return Typographie::texte(12.5, QFont::Normal);
}
}  // namespace

PastilleDeRelance::PastilleDeRelance(QString titre, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent) {
    setText(titre);
    setAccessibleName(titre);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The closure owns the action. An empty function is accepted, and the click then does nothing.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize PastilleDeRelance::sizeHint() const {
    // Rounded up so that the end of the title is not cut: a title 80.3 wide gives 24 + 80.3 =
    // 104.3, hence 105.
    return {int(std::ceil(2 * marge + QFontMetricsF(police()).horizontalAdvance(text()))), hauteur};
}

void PastilleDeRelance::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    // Half a pixel in on each side, the 1 pixel border falls on whole pixels instead of being
    // smeared over two. The corner radius is half of what remains: 31 / 2 = 15.5 for a height of
    // 32.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    p.fillPath(capsule, Theme::couleur(&Palette::carte, this));
    // Le fond du survol se fond en 0,12 s.
    if (isEnabled() && survolAnime_->valeur() > 0)
        p.fillPath(capsule, Theme::avecOpacite(Theme::couleur(&Palette::champ, this), survolAnime_->valeur()));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawPath(capsule);
    p.setPen(Theme::couleur(&Palette::encre, this));
    p.setFont(police());
    p.drawText(QRectF(marge, 0, width() - 2 * marge, height()), Qt::AlignCenter, text());
    if (focusClavier())
        dessinerFocus(p, r, r.height() / 2);
}

BoutonDeRecette::BoutonDeRecette(Picto picto, QString libelle, QString bulle, std::function<void()> action,
                                 QWidget* parent)
    : BoutonBase(parent), picto_(picto) {
    setText(libelle);
    setAccessibleName(libelle);
    setToolTip(bulle);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize BoutonDeRecette::sizeHint() const {
    const double texte = QFontMetricsF(policeRecette()).horizontalAdvance(text());
    return {int(std::ceil(cotePicto + ecart + texte)), int(hauteurRecette)};
}

void BoutonDeRecette::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Disabled is tested before hover, so a button that cannot be used does not react to the
    // mouse.
    p.setOpacity(!isEnabled() ? 0.5 : survole() ? 0.75 : 1);
    const QColor encre = Theme::couleur(&Palette::encreAttenuee, this);
    PictoVue::dessiner(p, picto_, QPointF(0, (height() - cotePicto) / 2), cotePicto, encre);
    p.setPen(encre);
    p.setFont(policeRecette());
    p.drawText(QRectF(cotePicto + ecart, 0, width() - cotePicto - ecart, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6);
}

BoutonDePanneau::BoutonDePanneau(Picto picto, const QString& libelle, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), picto_(picto) {
    BoutonNu::habiller(this);
    // No text is set on this button: the label is shown by the tooltip and read out through the
    // accessible name.
    setToolTip(libelle);
    setAccessibleName(libelle);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Le lavis au survol, rayon 8, en fondu.
    new SurvolQuorel(this, false, 8);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

void BoutonDePanneau::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor encre = Theme::couleur(isEnabled() ? &Palette::encreAttenuee : &Palette::encreTertiaire, this);
    PictoVue::dessiner(p, picto_, QPointF((width() - 17) / 2.0, (height() - 17) / 2.0), 17, encre);
    if (focusClavier())
        dessinerFocus(p, QRectF(rect()), 8);
}

void BoutonDePanneau::changeEvent(QEvent* e) {
    BoutonBase::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        update();
}
