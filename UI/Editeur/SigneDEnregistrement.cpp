/*
 * Shows the save state of a note as a small button that paints itself. The state and its optional
 * date text enter together through poser, and the painting, the tooltip and the popup are all
 * derived from that pair. While a save runs, a single deadline re-arms itself to move the spinner
 * forward. A click computes the detail text afresh and shows it in a popup that is built on first
 * use.
 */
#include "UI/Editeur/SigneDEnregistrement.h"

#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Plateforme/Horloge.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QVBoxLayout>

SigneDEnregistrement::SigneDEnregistrement(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFixedSize(44, 44);
    connect(this, &QAbstractButton::clicked, this, &SigneDEnregistrement::montrerLeDetail);
    // Going through poser rather than relying on the field defaults gives the tooltip and the
    // accessible name a value before the first caller sets a state.
    poser(EtatNote::propre, std::nullopt);
}

SigneDEnregistrement::~SigneDEnregistrement() = default;

QString SigneDEnregistrement::libelle(EtatNote etat) {
    switch (etat) {
        case EtatNote::modifie:
            return QStringLiteral("Modifications non enregistrées");
        case EtatNote::enregistrement:
            return QStringLiteral("Enregistrement en cours");
        case EtatNote::echec:
            return QStringLiteral("Échec de l'enregistrement");
        case EtatNote::propre:
        case EtatNote::enregistre:
            break;
    }
    return QStringLiteral("Enregistré");
}

QString SigneDEnregistrement::detail() const {
    return detailEtatNote(etat_, majLe_);
}

void SigneDEnregistrement::poser(EtatNote etat, const std::optional<QString>& majLe) {
    etat_ = etat;
    majLe_ = majLe;
    setToolTip(detail());
    setAccessibleName(libelle(etat));
    // The old deadline is released before the state is tested, so outside enregistrement tour_
    // stays empty, and a repeated enregistrement starts from a new one.
    tour_.reset();
    if (etat == EtatNote::enregistrement)
        tourner();
    update();
}

// Programs one step only; the callback programs the next. phase_ runs from 0 to 7 and wraps, so a
// full cycle takes about 640 ms. poser leaves phase_ alone, so a new save resumes at the phase
// where the last one stopped.
void SigneDEnregistrement::tourner() {
    tour_ = Plateforme::Horloge::courante().programmer(80, this, [this] {
        phase_ = (phase_ + 1) % 8;
        update();
        tourner();
    });
}

void SigneDEnregistrement::montrerLeDetail() {
    if (!bulle_) {
        bulle_ = new QWidget(this, Qt::Popup);
        auto* pile = new QVBoxLayout(bulle_);
        pile->setContentsMargins(12, 12, 12, 12);
        auto* texte = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::encre, bulle_);
        texte->setObjectName(QStringLiteral("detail"));
        texte->setWordWrap(true);
        texte->setMaximumWidth(260);
        pile->addWidget(texte);
    }
    // The widgets are reused, so the text is set again at each opening. The size is adjusted after
    // the text and before the placing, which then works with the final size.
    bulle_->findChild<Texte*>(QStringLiteral("detail"))->setText(detail());
    bulle_->adjustSize();
    Surgissants::poser(bulle_, {Surgissants::ancreDe(this)});
    bulle_->show();
}

void SigneDEnregistrement::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The floating rectangle gives the true middle, (22, 22) in a 44-point square; the integer one
    // would round down to (21, 21).
    const QPointF centre = QRectF(rect()).center();
    const QColor tertiaire = Theme::couleur(&Palette::encreTertiaire, this);
    switch (etat_) {
        case EtatNote::modifie:
            p.setPen(Qt::NoPen);
            p.setBrush(tertiaire);
            p.drawEllipse(centre, 3.5, 3.5);
            break;
        case EtatNote::enregistrement:
            Rouet::dessiner(p, QRectF(centre - QPointF(6, 6), QSizeF(12, 12)), tertiaire, phase_);
            break;
        case EtatNote::echec:
            PictoVue::dessiner(p, Picto::alerte, centre - QPointF(6.5, 6.5), 13,
                               Theme::couleur(&Palette::destructif, this));
            break;
        case EtatNote::propre:
        case EtatNote::enregistre:
            PictoVue::dessiner(p, Picto::coche, centre - QPointF(6.5, 6.5), 13, tertiaire);
            break;
    }
}
