/*
 * Paints a round avatar in one of two ways, depending on whether `personne_` is set. Without it, a
 * child widget shows the remote image once there is one, and `chargee_` tells `paintEvent` whether
 * initials are needed in its place. With it, which is what `dePersonne` arranges, painting goes
 * through the static `dessinerPersonne`, which works on any painter it is handed. That path
 * shrinks or cuts the initials to fit, or falls back to a pictogram.
 */
#include "UI/Composants/AvatarVue.h"

#include "Core/Apparence/Marque.h"
#include "Core/Apparence/SourceImage.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/VignetteDistante.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QUrl>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont policeDesInitiales(double taille) {
    return Typographie::texte(taille, QFont::Bold, Typographie::Dessin::defaut, 1);
}

}  // namespace

AvatarVue::AvatarVue(std::optional<QString> url, QString initiales, double cote, QWidget* parent, Style style)
    : QWidget(parent), initiales_(std::move(initiales)), cote_(cote), style_(style) {
    // Rounded up so that a fractional side is not clipped: 25.5 gives a widget of 26.
    setFixedSize(int(std::ceil(cote)), int(std::ceil(cote)));
    if (url && QUrl(*url).isValid() && !url->isEmpty()) {
        image_ = new VignetteDistante(
            SourceImage::distante(*url), cote, cote / 2,
            [this](const QImage& i) {
                // A null image hides the child again, and the repaint brings the initials back.
                chargee_ = !i.isNull();
                image_->setVisible(chargee_);
                update();
            },
            this);
        image_->setGeometry(rect());
        // Hidden at first, so the disc and its initials show while no image has arrived.
        image_->hide();
    }
}

AvatarVue* AvatarVue::dePersonne(const std::optional<QString>& initiales, std::optional<int> teinte, double cote,
                                 QWidget* parent) {
    auto* a = new AvatarVue(std::nullopt, initiales.value_or(QString()), cote, parent);
    a->personne_ = Personne{initiales, teinte};
    // Caché de l'accessibilité : la vue qui le porte lit le nom.
    a->setAccessibleName(QString());
    // Clicks go to the view underneath, which stays the one that reacts.
    a->setAttribute(Qt::WA_TransparentForMouseEvents);
    return a;
}

QSize AvatarVue::sizeHint() const {
    return size();
}

// Example for a side of 40: the size starts at 20. Initials 50 wide give 20 * 40 / 50 = 16, which
// is kept. Initials 80 wide would need 10, below the floor of 12, so 12 is used and the text is
// measured again, then cut with an ellipsis if it still exceeds 40.
AvatarVue::Initiales AvatarVue::initialesAjustees(const QString& initiales, double cote) {
    const double pleine = cote / 2;
    const double largeur = QFontMetricsF(policeDesInitiales(pleine)).horizontalAdvance(initiales);
    double taille = pleine;
    if (largeur > cote && largeur > 0)
        taille = std::max(pleine * 0.6, pleine * cote / largeur);
    const QFontMetricsF fm(policeDesInitiales(taille));
    QString texte = initiales;
    if (fm.horizontalAdvance(texte) > cote)
        texte = fm.elidedText(initiales, Qt::ElideRight, cote);
    return {taille, texte};
}

void AvatarVue::dessinerPersonne(QPainter& p, const QRectF& cadre, const std::optional<QString>& initiales,
                                 std::optional<int> teinte, const QWidget* reference) {
    // The painter belongs to the caller, so its pen, brush, font and hints are put back at the
    // end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The disc takes the shorter side and is centred: a 60 by 40 frame gives a disc of 40 starting
    // 10 from the left.
    const double cote = std::min(cadre.width(), cadre.height());
    const QRectF disque(cadre.center() - QPointF(cote / 2, cote / 2), QSizeF(cote, cote));
    // Absent and empty initials are treated alike: both lead to the pictogram.
    if (initiales && !initiales->isEmpty()) {
        p.setBrush(Marque::teinteAvatar(teinte));
        p.drawEllipse(disque);
        const auto ajustees = initialesAjustees(*initiales, cote);
        p.setFont(policeDesInitiales(ajustees.taille));
        p.setPen(Qt::white);
        p.drawText(disque, Qt::AlignCenter | Qt::TextSingleLine, ajustees.texte);
    } else {
        p.setBrush(Theme::couleur(&Palette::champ, reference));
        p.drawEllipse(disque);
        const double picto = cote * 0.6;
        PictoVue::dessiner(p, Picto::personne, disque.center() - QPointF(picto / 2, picto / 2), picto,
                           Theme::couleur(&Palette::encreAttenuee, reference));
    }
    p.restore();
}

void AvatarVue::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (personne_) {
        dessinerPersonne(p, QRectF(0, 0, cote_, cote_), personne_->initiales, personne_->teinte, this);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the 1-point outline inside the widget: for a side of 32 the path
    // runs from 0.5 to 31.5, and the stroke reaches 0 and 32.
    const QRectF disque(0.5, 0.5, cote_ - 1, cote_ - 1);
    const bool teinte = style_ == Style::teinte;
    if (!chargee_) {
        p.setPen(Qt::NoPen);
        p.setBrush(teinte ? Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.15)
                          : Theme::couleur(&Palette::lavis, this));
        p.drawEllipse(disque);
        p.setPen(Theme::couleur(teinte ? &Palette::lien : &Palette::encre, this));
        // The tinted style keeps size 11 whatever the side; the other scales with it, so a side of
        // 50 gives 18.
        p.setFont(teinte ? Typographie::texte(11, QFont::DemiBold)
                         : Typographie::texte(cote_ * 0.36, QFont::DemiBold, Typographie::Dessin::defaut, 1));
        p.drawText(rect(), Qt::AlignCenter, initiales_);
    }
    if (teinte)
        return;
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawEllipse(disque);
}
