/*
 * Draws the card that offers a restart once an update is ready, and hides it while the recorder
 * has a note. State is not kept here: the signals of the updater and the recorder all lead to
 * `actualiser`, which reads both objects again and sets visibility, text and button together. A
 * click only asks the updater to restart; the button changes when the updater reports the request.
 */
#include "CartoucheMiseAJour.h"

#include "UI/Application/Enregistreur.h"
#include "UI/Application/MisesAJour.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

// « Redémarrer » : la capsule d'accent, le pictogramme de rotation et le texte.
class BoutonRedemarrer final : public BoutonBase {
public:
    explicit BoutonRedemarrer(QWidget* parent) : BoutonBase(parent) {
        definirFonduSurvol(StyleAction::fonduSurvolMs);
        suivrePression(true);
        setFixedHeight(32);
        setText(QStringLiteral("Redémarrer"));
    }
    // The width is 24 of side padding, a 14 icon, a 6 gap and the text: a label 80 wide gives 124.
    // `paintEvent` lays out the same 14 + 6 + text and centres it, so the two must change
    // together.
    QSize sizeHint() const override {
        const QFontMetricsF m(police());
        return QSize(int(std::ceil(24 + 14 + 6 + m.horizontalAdvance(text()))), 32);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double e = echellePression();
        // Moving the origin to the centre before scaling, then back, makes the pressed button
        // shrink around its middle rather than towards its top left corner.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(e, e);
        p.translate(-width() / 2.0, -height() / 2.0);
        const QRectF forme = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(StyleAction::fond(isEnabled(), underMouse() ? 1 : 0, this));
        p.drawRoundedRect(forme, forme.height() / 2, forme.height() / 2);
        const QColor encre = Theme::couleur(&Palette::surAction, this);
        const QFontMetricsF m(police());
        const double largeur = 14 + 6 + m.horizontalAdvance(text());
        const double x = (width() - largeur) / 2;
        PictoVue::dessiner(p, Picto::rotation, QPointF(x, (height() - 14) / 2.0), 14, encre);
        p.setPen(encre);
        p.setFont(police());
        // The text starts 20 after the icon's left edge, that is 14 of icon and 6 of gap.
        p.drawText(QRectF(x + 20, 0, largeur - 20, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (focusClavier())
            dessinerFocus(p, forme, forme.height() / 2);
    }

private:
    // Measuring and painting share this font; if they differed, the width asked for would no
    // longer fit the text.
    static QFont police() { return Typographie::texte(12, QFont::DemiBold); }
};

}  // namespace

CartoucheMiseAJour* CartoucheMiseAJour::pourLaBarreLaterale(QWidget* parent) {
    return new CartoucheMiseAJour(MisesAJour::partagee(), Enregistreur::partage(), parent);
}

CartoucheMiseAJour::CartoucheMiseAJour(MisesAJour& misesAJour, Enregistreur& enregistreur, QWidget* parent)
    : QWidget(parent), misesAJour_(&misesAJour), enregistreur_(&enregistreur) {
    setAccessibleName(MisesAJour::Textes::titre);
    auto* pile = new QVBoxLayout(this);
    // The 4 is the space left outside the card, matching the inset in `paintEvent`; the 12 is the
    // padding inside it.
    pile->setContentsMargins(4 + 12, 12, 4 + 12, 12);
    pile->setSpacing(0);
    auto* titre = new Texte(MisesAJour::Textes::titre, Typographie::texte(14, QFont::Medium), &Palette::navEncre, this);
    pile->addWidget(titre);
    detail_ = new Texte({}, Typographie::texte(12, QFont::Normal), &Palette::navEncreAttenuee, this);
    detail_->setWordWrap(true);
    detail_->definirInterligne(4);
    detail_->definirLignesMax(3);
    pile->addSpacing(4);
    pile->addWidget(detail_);
    pile->addSpacing(12);
    bouton_ = new BoutonRedemarrer(this);
    pile->addWidget(bouton_, 0, Qt::AlignLeft);
    connect(bouton_, &QAbstractButton::clicked, this, [this] {
        if (misesAJour_)
            misesAJour_->redemarrerMaintenant();
    });
    connect(&misesAJour, &MisesAJour::preteChange, this, &CartoucheMiseAJour::actualiser);
    connect(&misesAJour, &MisesAJour::redemarrageDemandeChange, this, &CartoucheMiseAJour::actualiser);
    connect(&enregistreur, &Enregistreur::noteIdChange, this, &CartoucheMiseAJour::actualiser);
    // Sets the initial state, since an update may already be ready before the connections exist.
    actualiser();
}

void CartoucheMiseAJour::actualiser() {
    // The card needs a ready update and no note in the recorder; a null pointer on either side
    // also hides it.
    const bool visible = misesAJour_ && misesAJour_->prete() && enregistreur_ && !enregistreur_->noteId();
    setVisible(visible);
    // Leaving here protects the code below, which dereferences `prete()` without testing it again.
    if (!visible)
        return;
    detail_->setText(MisesAJour::Textes::detail(misesAJour_->prete()->version));
    const bool demande = misesAJour_->redemarrageDemande();
    // Once a restart has been requested the button is disabled, so a second click cannot send
    // another request.
    bouton_->setEnabled(!demande);
    bouton_->setText(demande ? QStringLiteral("Redémarrage…") : QStringLiteral("Redémarrer"));
    // The two labels have different widths and the size hint is computed from the text, so the
    // layout must measure the button again.
    bouton_->updateGeometry();
}

void CartoucheMiseAJour::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF carte = QRectF(rect()).adjusted(4.5, 0.5, -4.5, -0.5);
    p.setPen(QPen(Theme::couleur(&Palette::navSurface, this), 1));
    p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::navSurfaceForte, this), 0.6));
    p.drawRoundedRect(carte, 14, 14);
}
