/*
 * Displays a column of model rows as a single widget: the `LigneModele` objects stay hidden and
 * the list paints cached images of them. It therefore does for them what visible widgets would do
 * for themselves, namely placement, hover, click, keyboard focus and accessibility. `rangees_` and
 * `places_` run in parallel under the same index, and filtered rows stay in both, marked as not
 * shown. `poser` computes the positions, which painting, hit testing and partial updates then
 * read, so a change of filter, width or row size has to go through it first.
 */
#include "UI/FeuillesDuChat/ListeDesModeles.h"

#include "UI/Composants/Animateur.h"
#include "UI/Composants/ColonneDeRangees.h"
#include "UI/Theme.h"

#include <QtGui/QAccessible>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPaintEvent>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QLayout>

namespace {

// Height reserved between two shown rows, in logical points. The line drawn there is one device
// pixel thick, so at a scale of 2 it fills half of this space.
constexpr int hauteurDeFilet = 1;

// La liste se lit comme une liste dont les enfants sont les rangées montrées.
class ListeDesModelesAccessible final : public QAccessibleWidget {
public:
    explicit ListeDesModelesAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::List) {}
    // Indices given to assistive tools count shown rows only, unlike the indices used in the rest
    // of the class; `child` and `indexOfChild` have to keep the same numbering.
    int childCount() const override { return int(liste()->rangeesMontrees().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<LigneModele*> m = liste()->rangeesMontrees();
        return index >= 0 && index < m.size() ? QAccessible::queryAccessibleInterface(m[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* enfant) const override {
        if (!enfant)
            return -1;
        // The cast pointer is only compared, never read, so the object of a foreign interface
        // simply yields -1.
        return int(liste()->rangeesMontrees().indexOf(static_cast<LigneModele*>(enfant->object())));
    }
    // The rows are hidden and their own geometry says nothing of where they appear, so the hit
    // test uses the places kept by the list.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (LigneModele* r : liste()->rangeesMontrees())
            if (liste()->placeAEcran(r).contains(x, y))
                return QAccessible::queryAccessibleInterface(r);
        return nullptr;
    }

private:
    const ListeDesModeles* liste() const { return static_cast<const ListeDesModeles*>(widget()); }
};

// Qt offers this function many classes; the null answer lets other factories, or its default,
// handle everything that is not this list.
QAccessibleInterface* fabriqueDeListes(const QString& classe, QObject* objet) {
    if (classe == QLatin1String(ListeDesModeles::staticMetaObject.className()) && objet && objet->isWidgetType())
        return new ListeDesModelesAccessible(static_cast<QWidget*>(objet));
    return nullptr;
}

// `OtherFocusReason` counts as keyboard, so focus given by `focaliser` shows the ring too.
bool venuDuClavier(Qt::FocusReason r) {
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason ||
           r == Qt::OtherFocusReason;
}

}  // namespace

ListeDesModeles::ListeDesModeles(QWidget* parent) : QWidget(parent) {
    // The factory is global to the application; the static local installs it with the first list
    // and never again.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDeListes);
        return true;
    }();
    Q_UNUSED(installee);
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells the parent layout to ask for `heightForWidth`, since rows may grow taller as the list
    // narrows.
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only with a button held and hover would not follow the
    // pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
}

// The row becomes a hidden child that takes no focus, the list holding it on its behalf. It joins
// both lists at the same index. No layout is done here: a later `poser`, such as the one in
// `montrer`, gives it its place.
void ListeDesModeles::ajouter(LigneModele* rangee) {
    rangee->hide();
    rangee->setParent(this);
    rangee->setFocusPolicy(Qt::NoFocus);
    rangee->definirPorteur(this);
    rangees_ << rangee;
    places_.append({rangee});
    // Ce qui s'anime dans la rangée (la radio) redemande son image à chaque pas.
    for (Animateur* a : rangee->findChildren<Animateur*>())
        connect(a, &Animateur::change, this, [this, rangee] {
            // Looked up at each step rather than captured: after `vider` the row may still animate
            // while it awaits deletion, and the index is then -1.
            const int i = indexDe(rangee);
            if (i < 0)
                return;
            // Animation progress is not part of what identifies an image, so both must be
            // discarded or the old frame would be reused.
            places_[i].images[0] = places_[i].images[1] = {};
            mettreAJourRangee(i);
        });
}

void ListeDesModeles::vider() {
    for (LigneModele* r : std::as_const(rangees_)) {
        // Detached before the deferred deletion, so that a row on its way out no longer has this
        // list as its carrier.
        r->definirPorteur(nullptr);
        r->deleteLater();
    }
    rangees_.clear();
    places_.clear();
    // These indices would point past the end of the emptied lists.
    courante_ = survolee_ = pressee_ = -1;
    poser();
}

QList<LigneModele*> ListeDesModeles::rangeesMontrees() const {
    QList<LigneModele*> l;
    for (const Place& p : places_)
        if (p.montree)
            l << p.rangee;
    return l;
}

int ListeDesModeles::indexDe(const LigneModele* rangee) const {
    // The `const_cast` serves only to match the list's element type; the row is not modified.
    return int(rangees_.indexOf(const_cast<LigneModele*>(rangee)));
}

bool ListeDesModeles::estMontree(const LigneModele* rangee) const {
    const int i = indexDe(rangee);
    return i >= 0 && places_[i].montree;
}

QRect ListeDesModeles::placeDe(const LigneModele* rangee) const {
    // An unknown or hidden row gets an empty rectangle, because a hidden place keeps the position
    // of its last layout.
    const int i = indexDe(rangee);
    if (i < 0 || !places_[i].montree)
        return {};
    return {0, places_[i].y, width(), places_[i].hauteur};
}

QRect ListeDesModeles::placeAEcran(const LigneModele* rangee) const {
    const QRect p = placeDe(rangee);
    return p.isEmpty() ? QRect() : QRect(mapToGlobal(p.topLeft()), p.size());
}

bool ListeDesModeles::aLeFocus(const LigneModele* rangee) const {
    const int i = rangeeDuClavier();
    return tientLeClavier() && i >= 0 && i == indexDe(rangee);
}

bool ListeDesModeles::tientLeClavier() const {
    // Asks the window which widget holds its focus, which remains true while the window is
    // inactive, unlike `hasFocus`.
    return window()->focusWidget() == this;
}

// Finds the row the keyboard acts on: the current one if shown, else the chosen one if shown, else
// the first shown, else -1. If row 4 is current and gets filtered out while chosen row 2 remains,
// the answer is 2; `courante_` still holds 4, which comes back when the filter is lifted.
int ListeDesModeles::rangeeDuClavier() const {
    if (courante_ >= 0 && places_[courante_].montree)
        return courante_;
    for (int i = 0; i < places_.size(); ++i)
        if (places_[i].montree && places_[i].rangee->retenu())
            return i;
    return voisine(-1, 1);
}

void ListeDesModeles::focaliser(LigneModele* rangee) {
    // The row is set before the focus; `focusInEvent` leaves it in place for this reason and
    // replaces it only for Tab and Backtab.
    definirCourante(rangee, Qt::OtherFocusReason);
    setFocus(Qt::OtherFocusReason);
}

LigneModele* ListeDesModeles::courante() const {
    const int i = rangeeDuClavier();
    return i >= 0 ? rangees_[i] : nullptr;
}

LigneModele* ListeDesModeles::survolee() const {
    return survolee_ >= 0 ? rangees_[survolee_] : nullptr;
}

void ListeDesModeles::definirCourante(LigneModele* rangee, Qt::FocusReason raison) {
    const int i = indexDe(rangee);
    if (i >= 0)
        allerA(i, raison);
}

void ListeDesModeles::allerA(int index, Qt::FocusReason raison) {
    // The effective row is read before `courante_` changes. When both are equal there is nothing
    // to repaint, but the assignment has still turned a fallback row into an explicit current one.
    const int avant = rangeeDuClavier();
    courante_ = index;
    if (index == avant)
        return;
    if (tientLeClavier())
        focusClavier_ = venuDuClavier(raison) || focusClavier_;
    mettreAJourRangee(avant);
    mettreAJourRangee(courante_);
    annoncerFocus();
}

void ListeDesModeles::annoncerFocus() {
    const int i = rangeeDuClavier();
    if (!tientLeClavier() || i < 0 || !QAccessible::isActive())
        return;
    // The event names the row, not the list, although Qt's focus sits on the list; assistive tools
    // then read the row reached.
    QAccessibleEvent e(rangees_[i], QAccessible::Focus);
    QAccessible::updateAccessibility(&e);
}

void ListeDesModeles::rafraichir(LigneModele* rangee) {
    mettreAJourRangee(indexDe(rangee));
}

void ListeDesModeles::mettreAJourRangee(int index) {
    if (index >= 0 && index < places_.size() && places_[index].montree)
        update(0, places_[index].y, width(), places_[index].hauteur);
}

void ListeDesModeles::montrer(const std::function<bool(const LigneModele*)>& montree) {
    QList<int> changees;
    for (int i = 0; i < places_.size(); ++i) {
        const bool m = montree(places_[i].rangee);
        if (m != places_[i].montree) {
            places_[i].montree = m;
            changees << i;
        }
    }
    // Places are recomputed before the announcements, so a tool that queries the list in response
    // gets the new state.
    poser();
    if (QAccessible::isActive())
        for (int i : std::as_const(changees)) {
            QAccessibleEvent e(rangees_[i], places_[i].montree ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            QAccessible::updateAccessibility(&e);
        }
}

// Heights are remembered for two pairs of width and chosen state, the latest first. Asked at 400,
// then 320, then 400 again, the third request is answered from slot 1 without measuring.
int ListeDesModeles::hauteurDe(Place& p, int largeur) const {
    const bool retenue = p.rangee->retenu();
    for (const Hauteur& h : p.memoire)
        if (h.largeur == largeur && h.retenue == retenue)
            return h.hauteur;
    // Jamais montrée, la rangée n'active pas sa disposition d'elle-même : ses
    // sous-dispositions garderaient la hauteur d'un texte d'avant.
    if (QLayout* l = p.rangee->layout())
        l->activate();
    // A negative result means that the row does not derive its height from its width; its
    // `sizeHint` is used instead.
    const int lue = p.rangee->hasHeightForWidth() ? p.rangee->heightForWidth(largeur) : -1;
    p.memoire[1] = p.memoire[0];
    p.memoire[0] = {largeur, retenue, lue >= 0 ? lue : p.rangee->sizeHint().height()};
    return p.memoire[0].hauteur;
}

// Adds the shown rows and one separator between neighbours: heights 40, 40 and 60 give 40 + 1 + 40
// + 1 + 60 = 142. It must count as `poser` does, or the space requested would differ from the
// space used.
int ListeDesModeles::hauteurTotale(int largeur) const {
    int h = 0;
    bool premier = true;
    for (Place& p : places_) {
        if (!p.montree)
            continue;
        if (!premier)
            h += hauteurDeFilet;
        premier = false;
        h += hauteurDe(p, largeur);
    }
    return h;
}

int ListeDesModeles::heightForWidth(int largeur) const {
    return hauteurTotale(largeur);
}

// The width comes from the first shown row alone. It also serves to measure the heights as long as
// the list has no width of its own.
QSize ListeDesModeles::sizeHint() const {
    int l = 0;
    for (const Place& p : places_)
        if (p.montree) {
            l = p.rangee->sizeHint().width();
            break;
        }
    return {l, hauteurTotale(width() > 0 ? width() : l)};
}

QSize ListeDesModeles::minimumSizeHint() const {
    return {0, 0};
}

// Stacks the shown rows from the top. Hidden ones keep their old values, which is why readers of
// `places_` test `montree` first.
void ListeDesModeles::poser() {
    const int largeur = width();
    int y = 0;
    bool premier = true;
    bool change = false;
    for (Place& p : places_) {
        if (!p.montree)
            continue;
        if (!premier)
            y += hauteurDeFilet;
        premier = false;
        const int h = hauteurDe(p, largeur);
        if (p.y != y || p.hauteur != h) {
            p.y = y;
            p.hauteur = h;
            change = true;
        }
        y += h;
    }
    if (y != hauteurAnnoncee_) {
        // Recorded before the ancestors are laid out: they may resize this list and re-enter
        // `poser` through `resizeEvent`, which must then find the height already announced and
        // stop there.
        hauteurAnnoncee_ = y;
        updateGeometry();
        ColonneDeRangees::reposerLesAncetres(this, passage_);
        change = true;
    }
    if (change)
        update();
}

// Returns the picture of a row, rendering it only if neither stored image matches in width,
// height, chosen state, colours and screen scale. Two slots let a row switch between chosen and
// not chosen without a new rendering. The reference is good until the next call for the same
// place, so it should be used at once.
const QPixmap& ListeDesModeles::imageDe(Place& p, quint64 aspect) {
    const qreal echelle = devicePixelRatioF();
    const bool retenue = p.rangee->retenu();
    for (const Image& im : p.images)
        if (!im.pixels.isNull() && im.largeur == width() && im.retenue == retenue && im.aspect == aspect &&
            im.echelle == echelle && qRound(im.pixels.height() / echelle) == p.hauteur)
            return im.pixels;
    LigneModele* r = p.rangee;
    const QRect place(0, 0, width(), p.hauteur);
    // A hidden row receives no layout pass from Qt, so its geometry and its layout are applied by
    // hand before rendering.
    r->setGeometry(place);
    if (QLayout* l = r->layout()) {
        l->activate();
        l->setGeometry(place);
    }
    // Sized in device pixels: 400 × 60 at a scale of 2 makes an image of 800 × 120.
    QPixmap image(place.size() * echelle);
    image.setDevicePixelRatio(echelle);
    image.fill(Qt::transparent);
    // `DrawChildren` without the window background keeps the image transparent, so the hover fill
    // painted beneath shows through.
    r->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    p.images[1] = std::move(p.images[0]);
    p.images[0] = {image, width(), retenue, aspect, echelle};
    return p.images[0].pixels;
}

void ListeDesModeles::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect zone = e->rect();
    // Les couleurs se lisent une fois par peinture ; l'aspect marque les images.
    const QColor encre = Theme::couleur(&Palette::encre, this);
    const QColor lavis = Theme::couleur(&Palette::lavis, this);
    // Two 32-bit colours packed into one number; when the theme changes either of them, the stored
    // images no longer match and are rendered again.
    const quint64 aspect = (quint64(encre.rgba()) << 32) | lavis.rgba();
    const QColor champ = Theme::couleur(&Palette::champ, this);
    const QColor filet = Theme::couleur(&Palette::separateur, this);
    const double epaisseur = 1 / devicePixelRatioF();
    // Here `hasFocus` is wanted: the ring disappears while the window is inactive.
    const int clavier = focusClavier_ && hasFocus() ? rangeeDuClavier() : -1;
    bool premier = true;
    for (int i = 0; i < places_.size(); ++i) {
        Place& pl = places_[i];
        if (!pl.montree)
            continue;
        // Worked out before the rows outside the zone are skipped, since the separator depends on
        // rank among the shown rows and not among the painted ones.
        const bool avantFilet = !premier;
        premier = false;
        if (pl.y + pl.hauteur < zone.top())
            continue;
        // Places go down in order, so the first row entirely below the zone ends the loop. The
        // separator above a row counts as part of it here.
        if (pl.y - hauteurDeFilet > zone.bottom())
            break;
        if (avantFilet)
            p.fillRect(QRectF(0, pl.y - hauteurDeFilet, width(), epaisseur), filet);
        const QRect place(0, pl.y, width(), pl.hauteur);
        // Survolée seule, le fond des champs ; retenue, l'image porte le lavis.
        if (i == survolee_ && !pl.rangee->retenu() && isEnabled())
            p.fillRect(place, champ);
        p.drawPixmap(place.topLeft(), imageDe(pl, aspect));
        if (i == clavier) {
            // Antialiasing, pen and brush are restored so the next rows are drawn without them.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.55), 2));
            p.drawRoundedRect(QRectF(place).adjusted(3, 3, -3, -3), 8, 8);
            p.restore();
        }
    }
}

void ListeDesModeles::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    poser();
}

bool ListeDesModeles::event(QEvent* e) {
    // Une rangée dont la taille voulue change (updateGeometry) : la relire.
    if (e->type() == QEvent::LayoutRequest) {
        // Remembered heights are identified by width and chosen state only; a change of content
        // would go unnoticed if they were not erased.
        for (Place& p : places_)
            p.memoire[0] = p.memoire[1] = {};
        poser();
        return true;
    }
    return QWidget::event(e);
}

// Only the vertical position counts, and the lower bound is excluded. With two rows of 40, the
// first covers 0 to 39 and the second 41 to 80; a point at 40 is on the separator and gives -1.
int ListeDesModeles::indexA(const QPoint& point) const {
    for (int i = 0; i < places_.size(); ++i)
        if (places_[i].montree && point.y() >= places_[i].y && point.y() < places_[i].y + places_[i].hauteur)
            return i;
    return -1;
}

// Next shown row in the direction of `pas`, without wrapping round. A negative start means from
// the edge: `voisine(-1, 1)` is the first shown and `voisine(-1, -1)` the last. With rows 1 and 2
// of five hidden, `voisine(0, 1)` gives 3 and `voisine(4, 1)` gives -1.
int ListeDesModeles::voisine(int depuis, int pas) const {
    const int n = int(places_.size());
    for (int i = depuis < 0 ? (pas > 0 ? 0 : n - 1) : depuis + pas; i >= 0 && i < n; i += pas)
        if (places_[i].montree)
            return i;
    return -1;
}

void ListeDesModeles::mouseMoveEvent(QMouseEvent* e) {
    const int i = indexA(e->position().toPoint());
    // Repaints only when the pointer changes row, and then just the row left and the row entered.
    if (i != survolee_) {
        const int avant = survolee_;
        survolee_ = i;
        mettreAJourRangee(avant);
        mettreAJourRangee(i);
    }
    QWidget::mouseMoveEvent(e);
}

void ListeDesModeles::leaveEvent(QEvent* e) {
    const int avant = survolee_;
    survolee_ = -1;
    mettreAJourRangee(avant);
    QWidget::leaveEvent(e);
}

void ListeDesModeles::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    pressee_ = indexA(e->position().toPoint());
    if (pressee_ >= 0)
        allerA(pressee_, Qt::MouseFocusReason);
}

void ListeDesModeles::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(e);
    const int i = indexA(e->position().toPoint());
    const int pressee = pressee_;
    // Cleared before the click, whose handlers may change the list. A click needs press and
    // release on the same row; sliding to another one cancels it.
    pressee_ = -1;
    if (i >= 0 && i == pressee)
        rangees_[i]->click();
}

void ListeDesModeles::keyPressEvent(QKeyEvent* e) {
    const int ici = rangeeDuClavier();
    int cible = -1;
    switch (e->key()) {
    case Qt::Key_Down:
        cible = voisine(ici, 1);
        break;
    case Qt::Key_Up:
        cible = voisine(ici, -1);
        break;
    case Qt::Key_Home:
        cible = voisine(-1, 1);
        break;
    case Qt::Key_End:
        cible = voisine(-1, -1);
        break;
    case Qt::Key_Space:
        // Automatic repeats are ignored, so holding the space bar clicks once.
        if (ici >= 0 && !e->isAutoRepeat())
            rangees_[ici]->click();
        return;
    default:
        return QWidget::keyPressEvent(e);
    }
    // At either end there is no target and the key does nothing. The Tab reason is passed so that
    // `allerA` shows the keyboard ring.
    if (cible >= 0)
        allerA(cible, Qt::TabFocusReason);
}

// Tab passe d'une rangée montrée à la suivante avant de quitter la liste.
bool ListeDesModeles::focusNextPrevChild(bool suivant) {
    // Returning true tells Qt that focus was dealt with inside the list; past the last shown row,
    // or before the first, the base class moves on to another widget.
    const int ici = rangeeDuClavier();
    if (tientLeClavier() && ici >= 0) {
        const int v = voisine(ici, suivant ? 1 : -1);
        if (v >= 0) {
            allerA(v, suivant ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(suivant);
}

void ListeDesModeles::focusInEvent(QFocusEvent* e) {
    // Sans rangée montrée, Tab passe la liste.
    if (voisine(-1, 1) < 0 && (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason)) {
        QWidget::focusInEvent(e);
        // The qualified call goes directly to the window's focus order, in the direction already
        // being followed.
        QWidget::focusNextPrevChild(e->reason() == Qt::TabFocusReason);
        return;
    }
    focusClavier_ = venuDuClavier(e->reason());
    // Read before `courante_` changes, so that the row losing the ring is repainted as well. Tab
    // enters by the first shown row and Backtab by the last; other reasons leave the current row
    // alone.
    const int avant = rangeeDuClavier();
    if (e->reason() == Qt::TabFocusReason)
        courante_ = voisine(-1, 1);
    else if (e->reason() == Qt::BacktabFocusReason)
        courante_ = voisine(-1, -1);
    QWidget::focusInEvent(e);
    mettreAJourRangee(avant);
    mettreAJourRangee(rangeeDuClavier());
    annoncerFocus();
}

void ListeDesModeles::focusOutEvent(QFocusEvent* e) {
    // Only the ring goes; `courante_` is kept for a return by click or by `focaliser`.
    focusClavier_ = false;
    QWidget::focusOutEvent(e);
    mettreAJourRangee(rangeeDuClavier());
}
