/*
 * Draws the translucent overlay shown during a file drag: a pictogram, a title and an optional
 * line of precision, centred between two stretches. It starts hidden, and its owner sets the
 * precision, sizes it and shows it. The precision label's own hidden state records whether there
 * is one.
 */
#include "UI/Composeur/ZoneDeDepot.h"

#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

ZoneDeDepot::ZoneDeDepot(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("zoneDeDepot"));
    // Mouse events pass through to the widgets beneath the overlay.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(12 + 20, 12, 12 + 20, 12);
    pile->setSpacing(8);
    pile->addStretch(1);
    auto* image = new PictoVue(Picto::image, 32, std::nullopt, std::nullopt, this);
    image->definirRole(&Palette::lien);
    pile->addWidget(image, 0, Qt::AlignHCenter);
    auto* titre = new Texte(QStringLiteral("Déposez vos fichiers pour les joindre"),
                            Typographie::texte(14, QFont::Medium), &Palette::lien, this);
    titre->setAlignment(Qt::AlignCenter);
    pile->addWidget(titre);
    precision_ = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
    precision_->setObjectName(QStringLiteral("precision"));
    precision_->setWordWrap(true);
    precision_->setAlignment(Qt::AlignCenter);
    precision_->hide();
    pile->addWidget(precision_);
    pile->addStretch(1);
    hide();
}

void ZoneDeDepot::definirPrecision(std::optional<QString> precision) {
    precision_->setText(precision.value_or(QString()));
    precision_->setVisible(precision.has_value());
}

std::optional<QString> ZoneDeDepot::precision() const {
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // the whole overlay is hidden, and a precision set before showing would read as absent.
    if (precision_->isHidden())
        return std::nullopt;
    return precision_->text();
}

void ZoneDeDepot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // 13 is a margin of 12 plus half of the 2 point outline, whose outer edge therefore falls 12
    // points from the border.
    const QRectF forme = QRectF(rect()).adjusted(13, 13, -13, -13);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::fond, this), 0.9));
    p.drawRoundedRect(forme, 12, 12);
    QPen trait(Theme::couleur(&Palette::lien, this), 2);
    trait.setDashPattern({3, 2});  // 6 et 4 points pour un trait de 2
    p.setPen(trait);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(forme, 12, 12);
}
