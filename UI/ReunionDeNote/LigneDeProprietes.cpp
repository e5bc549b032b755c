/*
 * Paints the frame of a property row and sets a label of fixed width beside a value widget. When
 * gestures are allowed the label is a menu button, otherwise plain text, and one helper paints
 * both. Background and outline are derived on demand from a few flags: editing and waiting are
 * fixed at construction, while hovering and the open menu are updated by events and ask for a
 * repaint. The value can be replaced later without rebuilding the label.
 */
#include "UI/ReunionDeNote/LigneDeProprietes.h"

#include "Core/Apparence/Apparence.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

namespace {

// Le libellé : pictogramme de 14 points, 8 points, le nom coupé à la fin, 8 points après.
void dessinerLibelle(QPainter& p, const QRectF& r, Picto picto, const QString& texte, bool actif, const QWidget* vue) {
    const double taille = 14;
    const QColor encrePicto = Theme::couleur(actif ? &Palette::encreAttenuee : &Palette::encreTertiaire, vue);
    const QColor encreTexte = Theme::couleur(actif ? &Palette::encre : &Palette::encreAttenuee, vue);
    // An active label gives up its own pictogram for the handle, in the same place and size, so
    // the name does not move.
    PictoVue::dessiner(p, actif ? Picto::poignee : picto, QPointF(r.left(), r.center().y() - taille / 2), taille,
                       encrePicto, 1.5);
    const QFont police = Typographie::texte(13, QFont::Normal);
    p.setFont(police);
    p.setPen(encreTexte);
    // The text loses the pictogram's 14, the 8 before it and the 8 after it: a label of 118 leaves
    // 118 - 14 - 16 = 88. The floor at zero avoids a negative width in a very narrow rectangle.
    const QRectF zone(r.left() + taille + 8, r.top(), std::max(0.0, r.width() - taille - 16), r.height());
    p.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(police).elidedText(texte, Qt::ElideRight, int(zone.width())));
}

// Le libellé sans gestes : du texte seul, jamais la poignée.
class LibelleSimple final : public QWidget {
public:
    LibelleSimple(Picto picto, QString texte, QWidget* parent)
        : QWidget(parent), picto_(picto), texte_(std::move(texte)) {
        setAccessibleName(texte_);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        dessinerLibelle(p, QRectF(rect()), picto_, texte_, false, this);
    }

private:
    Picto picto_;
    QString texte_;
};

}  // namespace

LigneDeProprietes::LigneDeProprietes(Picto picto, QString libelle, std::optional<Proprietes::GestesDuLibelle> gestes,
                                     bool enEdition, bool enAttente, std::function<void(bool)> surMenuDuLibelle,
                                     QWidget* contenu, QWidget* parent)
    : QWidget(parent),
      picto_(picto),
      texte_(std::move(libelle)),
      enEdition_(enEdition),
      enAttente_(enAttente),
      contenu_(contenu) {
    setAttribute(Qt::WA_Hover);
    setMinimumHeight(30);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(6, 4, 6, 4);
    rangee->setSpacing(0);
    if (gestes) {
        // The entries are computed once and copied into the menu's closure, so each opening lists
        // the gestures allowed when the row was built.
        const auto elements = Proprietes::elementsDuLibelle(*gestes);
        menu_ = MenuQuorel::creer(
            std::nullopt, texte_ + QStringLiteral(", actions sur la propriété"),
            [this, surMenuDuLibelle](bool ouvert) {
                // The flag is set before the caller is told, so a caller that reads menuOuvert()
                // or fond() already gets the new state.
                menuOuvert_ = ouvert;
                update();
                if (surMenuDuLibelle)
                    surMenuDuLibelle(ouvert);
            },
            false, false,
            [this](QPainter& p, const QRectF& r, bool surligne) {
                dessinerLibelle(p, r, picto_, texte_, surligne, this);
            },
            QSize(largeurDuLibelle, 22), [elements] { return elements; }, this);
        menu_->setToolTip(texte_);
        libelle_ = menu_;
    } else {
        libelle_ = new LibelleSimple(picto, texte_, this);
    }
    // Both kinds of label take the same size, which aligns the values from one row to the next.
    libelle_->setFixedSize(largeurDuLibelle, 22);
    rangee->addWidget(libelle_, 0, Qt::AlignVCenter);
    if (contenu_) {
        contenu_->setParent(this);
        rangee->addWidget(contenu_, 1, Qt::AlignVCenter);
    } else {
        // Without a value the stretch holds the label at the left. It is also the last item, which
        // remplacerContenu takes out when a value arrives.
        rangee->addStretch(1);
    }
}

// The new content must not be null, since it is given a parent and shown without a test.
void LigneDeProprietes::remplacerContenu(QWidget* contenu) {
    auto* rangee = static_cast<QHBoxLayout*>(layout());
    if (contenu_) {
        rangee->removeWidget(contenu_);
        // Deletion is deferred because the replacement can be triggered by a click inside the old
        // content, whose handler must finish on a live widget.
        contenu_->deleteLater();
    } else if (auto* fin = rangee->takeAt(rangee->count() - 1)) {
        // takeAt gives up ownership of the stretch, so it is deleted here.
        delete fin;
    }
    contenu_ = contenu;
    contenu_->setParent(this);
    rangee->addWidget(contenu_, 1, Qt::AlignVCenter);
    // setParent leaves the widget hidden even when the row is already visible.
    contenu_->show();
}

bool LigneDeProprietes::libelleActif() const {
    return menu_ && (menu_->ouvert() || menu_->survole());
}

// Editing wins over the other states: a row being edited keeps the card colour under the pointer
// or with its menu open.
QColor LigneDeProprietes::fond() const {
    if (enEdition_)
        return Theme::couleur(&Palette::carte, this);
    if (survole_ || menuOuvert_ || enAttente_)
        return Theme::couleur(&Palette::champ, this);
    return Qt::transparent;
}

std::optional<QColor> LigneDeProprietes::filet() const {
    if (!enEdition_)
        return std::nullopt;
    return Theme::couleur(Apparence::melange(&Palette::bordure, &Palette::encreAttenuee, 0.14), this);
}

void LigneDeProprietes::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    p.fillPath(forme, fond());
    if (const auto f = filet()) {
        p.setPen(QPen(*f, 1));
        p.drawPath(forme);
    }
}

void LigneDeProprietes::enterEvent(QEnterEvent* e) {
    survole_ = true;
    update();
    QWidget::enterEvent(e);
}

void LigneDeProprietes::leaveEvent(QEvent* e) {
    survole_ = false;
    update();
    QWidget::leaveEvent(e);
}
