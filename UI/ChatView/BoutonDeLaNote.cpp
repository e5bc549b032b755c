/*
 * Draws a capsule holding a notebook picto and a shortened label, and passes the note's identifier
 * to a callback on click. Measuring and painting share the same font, margins and shortened label,
 * so the width asked for matches what is drawn; a change to one must reach the other.
 */
#include "UI/ChatView/BoutonDeLaNote.h"

#include "Core/Apparence/Apparence.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace {
constexpr double marge = 10, cotePicto = 14, ecart = 6, hauteur = 28;

QFont police() {
    return Typographie::texte(12, QFont::Normal, Typographie::Dessin::defaut, 1.4);
}
}  // namespace

BoutonDeLaNote::BoutonDeLaNote(LienVersLaNote lien, std::function<void(const QString&)> ouvrir, QWidget* parent)
    : BoutonBase(parent), lien_(std::move(lien)) {
    // The parameter has been moved from by now, so the texts are read from the member.
    setToolTip(lien_.aide);
    setAccessibleName(lien_.aide);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this, ouvrir = std::move(ouvrir)] {
        if (ouvrir)
            ouvrir(lien_.noteId);
    });
}

QString BoutonDeLaNote::libelleMontre() const {
    // Leaves 224 - 20 - 14 - 6 = 184 for the label.
    const double place = largeurMax - 2 * marge - cotePicto - ecart;
    return QFontMetricsF(police()).elidedText(lien_.libelle, Qt::ElideRight, place);
}

QSize BoutonDeLaNote::sizeHint() const {
    const double texte = QFontMetricsF(police()).horizontalAdvance(libelleMontre());
    const double largeur = std::min<double>(largeurMax, 2 * marge + cotePicto + ecart + texte);
    // Rounded up, since truncating would leave the label less room than it measured. A label 100
    // wide gives 140.
    return {int(std::ceil(largeur)), int(hauteur)};
}

void BoutonDeLaNote::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1-wide outline on whole pixels and keeps it inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    // Le survol se fond en 0,12 s.
    p.fillPath(capsule, Theme::melanger(Theme::couleur(&Palette::carte, this),
                                        Theme::couleur(&Palette::neutreSurvol, this), survolAnime_->valeur()));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawPath(capsule);
    const QColor encre = Theme::couleur(Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52), this);
    PictoVue::dessiner(p, Picto::carnet, QPointF(marge, (height() - cotePicto) / 2), cotePicto, encre);
    p.setPen(encre);
    p.setFont(police());
    // Takes the same margins off the width as sizeHint added: 140 leaves 100 for the label.
    p.drawText(QRectF(marge + cotePicto + ecart, 0, width() - marge * 2 - cotePicto - ecart, height()),
               Qt::AlignVCenter | Qt::AlignLeft, libelleMontre());
}
