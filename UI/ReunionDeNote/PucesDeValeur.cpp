/*
 * Shows the values of a property as small widgets: a person as an avatar and a name, a label as a
 * painted rounded chip. The two row widgets keep their value with a filter and a remove callback,
 * and hand all three to a menu builder on a context menu request; one shared function then opens
 * that menu at the pointer. The editor variant reuses the avatar and name helpers but carries no
 * callbacks.
 */
#include "UI/ReunionDeNote/PucesDeValeur.h"

#include "Core/PageNote/PucesDeValeur.h"
#include "UI/Composants/AvatarVue.h"
#include "UI/Composants/Surgissants.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QContextMenuEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

void menuDeValeurAuPoint(QWidget* source, const QString& nom, QPoint point, const ElementsMenu& menu) {
    // The lambda below keeps its own copy of `menu`, because callers pass a temporary that dies
    // when this call returns. It ignores its argument, so the items stay the same each time they
    // are asked for.
    PanneauDeMenu::Options options;
    options.largeur = 260;
    Surgissants::menuAuPoint(source, nom, point, options, [menu](const auto&) { return menu; });
}

namespace {

AvatarVue* avatar(const ValeurPropriete& v, QWidget* parent) {
    return AvatarVue::dePersonne(v.initiales, PucesDeValeur::rangDeTeinte(v.teinte), PucesDeValeur::coteDeLigne,
                                 parent);
}

Texte* nom(const ValeurPropriete& v, QWidget* parent) {
    auto* t = new Texte(PucesDeValeur::nomDeLigne(v), Typographie::texte(13, QFont::Normal), &Palette::encre, parent);
    // The name stays on one line, as the rows have a fixed height.
    t->setWordWrap(false);
    return t;
}

}  // namespace

// ---- PersonneDeLigne ----

PersonneDeLigne::PersonneDeLigne(ValeurPropriete valeur, std::function<void()> filtrer, std::function<void()> retirer,
                                 QWidget* parent)
    : QWidget(parent), valeur_(std::move(valeur)), filtrer_(std::move(filtrer)), retirer_(std::move(retirer)) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(5);
    // Read from `valeur_`, not from the parameter, which the initialiser list has already moved
    // from.
    l->addWidget(avatar(valeur_, this), 0, Qt::AlignVCenter);
    l->addWidget(nom(valeur_, this), 0, Qt::AlignVCenter);
    setToolTip(PucesDeValeur::infobulleDePersonne(valeur_));
    // Un seul élément pour l'accessibilité : il lit le nom.
    setAccessibleName(PucesDeValeur::nomDeLigne(valeur_));
    // The preferred width is also the upper limit: the widget may shrink in a tight row but does
    // not stretch to fill it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void PersonneDeLigne::contextMenuEvent(QContextMenuEvent* e) {
    // Both callbacks are passed as they are, even when empty; the label below tests its filter
    // first.
    menuDeValeurAuPoint(this, valeur_.texte, e->globalPos(),
                        PucesDeValeur::menuDePersonne(valeur_, filtrer_, retirer_));
}

// ---- EtiquetteDeValeur ----

EtiquetteDeValeur::EtiquetteDeValeur(ValeurPropriete valeur, std::function<void()> filtrer,
                                     std::function<void()> retirer, QWidget* parent)
    : QWidget(parent), valeur_(std::move(valeur)), filtrer_(std::move(filtrer)), retirer_(std::move(retirer)) {
    const auto complement = PucesDeValeur::complementDEtiquette(valeur_);
    // The complement is painted, not a child widget, so it has to be added to the spoken name:
    // "Budget" with "2" reads "Budget 2".
    setAccessibleName(complement ? valeur_.texte + u" "_qs + *complement : valeur_.texte);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// Adds 8 px of padding on each side and one spare pixel. A 60 px text with a 20 px complement
// gives 60 + 4 + 20 + 16 + 1 = 101. The font, gap and padding must stay equal to those of the
// painting, or the text would be cut at its preferred size.
QSize EtiquetteDeValeur::sizeHint() const {
    const QFontMetrics fm(Typographie::texte(12, QFont::Normal));
    int largeur = fm.horizontalAdvance(valeur_.texte);
    if (const auto complement = PucesDeValeur::complementDEtiquette(valeur_))
        largeur += 4 + fm.horizontalAdvance(*complement);
    return {largeur + 16 + 1, 20};
}

void EtiquetteDeValeur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()), 6, 6);
    p.fillPath(forme, Theme::couleur(&Palette::champ, this));
    const QFont police = Typographie::texte(12, QFont::Normal);
    const QFontMetrics fm(police);
    p.setFont(police);
    QRectF zone = QRectF(rect()).adjusted(8, 0, -8, 0);
    // The main text is served first and may take the whole zone; the complement only gets what
    // remains.
    const QString texte = fm.elidedText(valeur_.texte, Qt::ElideRight, int(zone.width()));
    p.setPen(Theme::couleur(&Palette::encre, this));
    p.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texte);
    if (const auto complement = PucesDeValeur::complementDEtiquette(valeur_)) {
        // Moves the left edge only, so the width can turn negative. In a 50 px chip the zone runs
        // from 8 to 42; a text filling it puts the left edge at 46, hence the clamp to zero before
        // eliding.
        zone.setLeft(zone.left() + fm.horizontalAdvance(texte) + 4);
        p.setPen(Theme::couleur(&Palette::encreTertiaire, this));
        p.drawText(zone, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   fm.elidedText(*complement, Qt::ElideRight, int(std::max(0.0, zone.width()))));
    }
}

void EtiquetteDeValeur::contextMenuEvent(QContextMenuEvent* e) {
    // Without a filter no menu opens, even if a remove callback exists; ignoring the event lets
    // the parent widget receive it.
    if (!filtrer_) {
        e->ignore();
        return;
    }
    menuDeValeurAuPoint(this, valeur_.texte, e->globalPos(),
                        PucesDeValeur::menuDEtiquette(valeur_, filtrer_, retirer_));
}

// ---- Dans l'éditeur ----

QWidget* personneDEditeur(const ValeurPropriete& valeur, QWidget* parent) {
    // A plain widget that stores neither value nor callbacks, so it opens no menu of its own. With
    // a null parent, the caller owns it.
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(6);
    l->addWidget(avatar(valeur, w), 0, Qt::AlignVCenter);
    l->addWidget(nom(valeur, w), 0, Qt::AlignVCenter);
    // Keeps the height at 20 px or more even if the avatar and the name need less.
    w->setMinimumHeight(20);
    w->setAccessibleName(PucesDeValeur::nomDeLigne(valeur));
    w->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return w;
}
