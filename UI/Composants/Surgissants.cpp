/*
 * Creates pop-up windows, works out where they go against an anchor on the screen, and makes them
 * visible to accessibility tools. A window is created, filled, sized by ajuster and only then
 * handed to poser, because cadre computes the position from the current size. Windows with a
 * shadow margin get a PoseGardee child that remembers the pose and applies it again when the
 * compositor changes. menuAuPoint runs the whole sequence for a menu. The accessible classes at
 * the end are reached through a factory registered at start-up.
 */
#include "Surgissants.h"

#include "Cartes.h"
#include "Composition.h"
#include "MenuQuorel.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QAccessibleObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace Surgissants {

namespace {

bool vertical(Cote c) {
    return c == Cote::dessous || c == Cote::dessus;
}

Cote oppose(Cote c) {
    switch (c) {
        case Cote::dessous:
            return Cote::dessus;
        case Cote::dessus:
            return Cote::dessous;
        case Cote::droite:
            return Cote::gauche;
        case Cote::gauche:
            return Cote::droite;
    }
    return c;
}

// Ramène [debut, debut + longueur] dans [bas, bas + etendue] ; au bord bas
// quand il n'y tient pas.
int borner(int debut, int longueur, int bas, int etendue) {
    // With a zone from 0 to 1000, a length of 100 starting at 950 moves back to 900. A length of
    // 1200 would give -200, and the outer max brings it to 0, so the overflow falls on the far
    // side.
    return std::max(bas, std::min(debut, bas + etendue - longueur));
}

}  // namespace

QRect cadre(QSize taille, QMargins m, const Pose& pose, const QRect& zone) {
    const QRect& a = pose.ancre;
    const int l = taille.width(), h = taille.height();
    // Le début de la fenêtre sur l'axe du côté. La fenêtre ne couvre jamais
    // l'ancre : sa marge du côté de l'ancre compte dans l'écart.
    const auto ecart = [&](int marge) { return std::max(pose.ecart - marge, 0); };
    // The margin facing the anchor is taken off the gap. A gap of 30 with a margin of 20 leaves 10
    // between window and anchor; a gap of 6 with that margin leaves 0, and what is shown then sits
    // 20 away.
    const auto debutDe = [&](Cote c) {
        switch (c) {
            case Cote::dessous:
                return a.y() + a.height() + ecart(m.top());
            case Cote::dessus:
                return a.y() - ecart(m.bottom()) - h;
            case Cote::droite:
                return a.x() + a.width() + ecart(m.left());
            case Cote::gauche:
                return a.x() - ecart(m.right()) - l;
        }
        return 0;
    };
    // Looks only at the axis of the side; the other axis is left to the final clamp.
    const auto tient = [&](Cote c) {
        const int d = debutDe(c);
        return vertical(c) ? d >= zone.y() && d + h <= zone.y() + zone.height()
                           : d >= zone.x() && d + l <= zone.x() + zone.width();
    };
    Cote c = pose.cote;
    // The preferred side wins whenever it fits, even if the opposite one has more room.
    if (!tient(c)) {
        if (tient(oppose(c))) {
            c = oppose(c);
        } else {
            // Ni d'un côté ni de l'autre : celui qui a le plus de place.
            const int avant = vertical(c) ? a.y() - zone.y() : a.x() - zone.x();
            const int apres = vertical(c) ? zone.y() + zone.height() - (a.y() + a.height())
                                          : zone.x() + zone.width() - (a.x() + a.width());
            // Equal room on both sides goes to below or to the right.
            const bool versLApres = apres >= avant;
            c = vertical(c) ? (versLApres ? Cote::dessous : Cote::dessus) : (versLApres ? Cote::droite : Cote::gauche);
        }
    }
    const int debut = debutDe(c);
    if (vertical(c)) {
        // Centring applies to what is shown, not to the window with its shadow. For an anchor at x
        // 100 and 40 wide, and a window of 220 with margins of 10, the shown part is 200 and x is
        // 100 + 20 - 100 - 10 = 10. The shown part then runs from 20 to 220, centred on 120 like
        // the anchor.
        const int montree = l - m.left() - m.right();
        const int x =
            pose.alignement == Alignement::centre ? a.x() + a.width() / 2 - montree / 2 - m.left() : a.x() - m.left();
        // When neither side had room, this clamp also moves the window along the side's own axis:
        // staying in the zone comes before clearing the anchor.
        return {borner(x, l, zone.x(), zone.width()), borner(debut, h, zone.y(), zone.height()), l, h};
    }
    const int montree = h - m.top() - m.bottom();
    const int y =
        pose.alignement == Alignement::centre ? a.y() + a.height() / 2 - montree / 2 - m.top() : a.y() - m.top();
    return {borner(debut, l, zone.x(), zone.width()), borner(y, h, zone.y(), zone.height()), l, h};
}

QRect ancreDe(const QWidget* vue) {
    return {vue->mapToGlobal(QPoint(0, 0)), vue->size()};
}

QRect zoneDe(const QRect& ancre, const QWidget* repli) {
    const QPoint centre(ancre.x() + ancre.width() / 2, ancre.y() + ancre.height() / 2);
    const QScreen* ecran = QGuiApplication::screenAt(centre);
    if (!ecran && repli)
        ecran = repli->screen();
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    // Without any screen the zone is an empty rectangle, which callers must accept.
    return ecran ? ecran->availableGeometry() : QRect();
}

int placeALEcran(const QRect& ancre, const QWidget* repli, QMargins marges) {
    // The shadow takes room in the window too, so it comes off the height; a zone smaller than the
    // margins gives 0 rather than a negative height.
    return std::max(0, zoneDePose(ancre, repli).height() - marges.top() - marges.bottom());
}

void tenirALEcran(QWidget* contenu, const QRect& ancre, const QWidget* repli) {
    auto* panneau = qobject_cast<PanneauDeMenu*>(contenu);
    if (!panneau)
        return;
    // margesDe returns a function; the second pair of parentheses reads the margins of the moment.
    panneau->tenirDans(placeALEcran(ancre, repli, margesDe(panneau)()));
}

void ajuster(QWidget* fenetre) {
    // Pas `adjustSize` : une fenêtre y prend au moins 100 points de haut dès
    // que son contenu peut grandir, et un menu d'une entrée s'y perdait au milieu.
    fenetre->resize(fenetre->sizeHint().expandedTo(fenetre->minimumSizeHint()));
}

// The inset applies only when both dimensions exceed 4 * kBord, that is 32. A smaller zone, or the
// empty one given when there is no screen, comes back unchanged instead of being turned inside
// out.
QRect zoneDePose(const QRect& ancre, const QWidget* repli) {
    const QRect zone = zoneDe(ancre, repli);
    // Ce qui se pose contre le bord ne s'y colle pas : rien ne paraît coupé par lui.
    return zone.width() > 4 * kBord && zone.height() > 4 * kBord ? zone.adjusted(kBord, kBord, -kBord, -kBord) : zone;
}

QWidget* creer(QWidget* source, const QString& nom) {
    // Without a source the window has no parent, so its lifetime rests with the caller or with an
    // attribute such as WA_DeleteOnClose.
    auto* fenetre = new QWidget(source ? source->window() : nullptr,
                                Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    fenetre->setAttribute(Qt::WA_TranslucentBackground);
    fenetre->setAccessibleName(nom);
    // Portée par la fenêtre de la source, elle en lit l'aspect à chaque dessin.
    return fenetre;
}

namespace {

// La pose d'une fenêtre, gardée pour la reposer quand sa taille suit le compositeur.
class PoseGardee final : public QObject {
public:
    // A child of the window, so it goes away with it; its object name is how poser finds it again.
    explicit PoseGardee(QWidget* fenetre) : QObject(fenetre), fenetre_(fenetre) {
        setObjectName(nom());
        Composition::suivre(this, [this] { reposer(); });
    }
    static QString nom() { return QStringLiteral("quorel.pose"); }
    Pose pose;
    void placer() {
        // The margins are read again at each placement, while the rest of the pose stays as
        // stored.
        const QRect c = cadre(fenetre_->size(), pose.marges(), pose, zoneDePose(pose.ancre, fenetre_->parentWidget()));
        fenetre_->move(c.topLeft());
    }

private:
    void reposer() {
        // Le contenu a déjà pris ses marges : la fenêtre reprend sa taille voulue.
        if (fenetre_->layout())
            fenetre_->layout()->activate();
        // Size first, then place: cadre works from the window's current size.
        ajuster(fenetre_);
        placer();
    }
    QWidget* fenetre_;
};

}  // namespace

void poser(QWidget* fenetre, const Pose& pose) {
    // The class has no Q_OBJECT, hence a search by name followed by dynamic_cast. Only direct
    // children are searched, so the keeper of a nested pop-up is not taken for this one's.
    auto* garde =
        dynamic_cast<PoseGardee*>(fenetre->findChild<QObject*>(PoseGardee::nom(), Qt::FindDirectChildrenOnly));
    if (!garde && pose.marges)
        garde = new PoseGardee(fenetre);
    // An existing keeper takes the new pose, so placing a window again does not pile up compositor
    // followers.
    if (garde && pose.marges) {
        garde->pose = pose;
        garde->placer();
        return;
    }
    // The window had margins before and has none now: a keeper left behind would put it back at
    // its old pose on the next compositor change.
    if (garde)
        garde->deleteLater();
    const QRect c = cadre(fenetre->size(), QMargins(), pose, zoneDePose(pose.ancre, fenetre->parentWidget()));
    fenetre->move(c.topLeft());
}

std::function<QMargins()> margesDe(const QWidget* contenu) {
    const auto* panneau = qobject_cast<const PanneauDeMenu*>(contenu);
    // Whether the panel is dressed is decided once, here; the shadow margins themselves are read
    // on each call of the returned function.
    if (!panneau || !panneau->habille())
        return [] { return QMargins(); };
    return [] { return FondDeMenu::margesOmbre(FondDeMenu::Ombre::menu); };
}

QWidget* menuAuPoint(QWidget* source, const QString& nom, QPoint point, PanneauDeMenu::Options options,
                     const std::function<ElementsMenu(const Fermer&)>& elements) {
    QWidget* fenetre = creer(source, nom);
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    auto* pile = new QVBoxLayout(fenetre);
    pile->setContentsMargins(0, 0, 0, 0);
    // The window deletes itself on close, while copies of fermer may outlive it; the guarded
    // pointer turns a late call into a no-op for the closing part.
    QPointer<QWidget> moi(fenetre);
    const Fermer fermer = [moi](std::function<void()> puis) {
        if (moi)
            moi->close();
        // The follow-up is tied to the application, not to the window, so it still runs after the
        // window is gone.
        if (puis)
            QTimer::singleShot(0, qApp, std::move(puis));
    };
    // A closing action supplied by the caller is kept. Otherwise the panel closes the window with
    // no follow-up, nullptr making an empty function.
    if (!options.fermer)
        options.fermer = [fermer] { fermer(nullptr); };
    auto* panneau = new PanneauDeMenu(elements(fermer), options, fenetre);
    panneau->setAccessibleName(nom);
    pile->addWidget(panneau);
    // The height limit comes before ajuster, so that the window is sized around the limited panel.
    tenirALEcran(panneau, QRect(point, QSize(0, 0)), source);
    ajuster(fenetre);
    Pose pose;
    pose.ancre = QRect(point, QSize(0, 0));
    // Aligned on the start, the window moves left by its shadow margin, so what it shows begins at
    // the x of the point.
    pose.alignement = Alignement::debut;
    pose.marges = margesDe(panneau);
    poser(fenetre, pose);
    fenetre->show();
    panneau->setFocus(Qt::PopupFocusReason);
    return fenetre;
}

// ---- L'accessibilité ----

namespace {

// Les fenêtres surgissantes montrées : Qt les laisse hors des enfants de
// l'application, où le bus d'accessibilité ne les trouverait pas.
QList<QObject*> surgissantsMontres() {
    QList<QObject*> r;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowType() == Qt::Popup && w->isVisible())
            r.append(w);
    return r;
}

class ApplicationAccessible final : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(enPlus().size()); }
    // Qt's own children keep their indexes and the added pop-ups follow. With two of Qt's and one
    // pop-up, index 2 gives the pop-up and index 3 gives null.
    QAccessibleInterface* child(int index) const override {
        const int n = QAccessibleApplication::childCount();
        if (index < n)
            return QAccessibleApplication::child(index);
        const auto plus = enPlus();
        return index - n < plus.size() ? QAccessible::queryAccessibleInterface(plus[index - n]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* enfant) const override {
        const int i = QAccessibleApplication::indexOfChild(enfant);
        if (i >= 0 || !enfant)
            return i;
        // Must number children as child does: the position among the added ones, shifted by Qt's
        // count.
        const int j = int(enPlus().indexOf(enfant->object()));
        return j < 0 ? -1 : QAccessibleApplication::childCount() + j;
    }

private:
    // Les surgissants que la liste de Qt ne porte pas déjà.
    QList<QObject*> enPlus() const {
        // Rebuilt on every call, so no list has to be kept in step with windows opening and
        // closing; an index holds only until that set changes.
        QList<QObject*> r;
        QList<QObject*> deja;
        for (int i = 0; i < QAccessibleApplication::childCount(); ++i)
            if (QAccessibleInterface* e = QAccessibleApplication::child(i))
                deja.append(e->object());
        for (QObject* o : surgissantsMontres())
            if (!deja.contains(o))
                r.append(o);
        return r;
    }
};

// Une rangée de menu : un élément de menu, coché ou non, qui se presse.
class LigneAccessible final : public QAccessibleWidget {
public:
    explicit LigneAccessible(LigneDeMenu* ligne) : QAccessibleWidget(ligne, QAccessible::MenuItem) {}
    QString text(QAccessible::Text t) const override {
        auto* l = static_cast<LigneDeMenu*>(widget());
        if (t == QAccessible::Name)
            return l->element().titre;
        if (t == QAccessible::Description && l->element().sousTitre)
            return *l->element().sousTitre;
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        auto* l = static_cast<LigneDeMenu*>(widget());
        // Both flags come from the same value: an unticked row is announced as a plain item, not
        // as an empty check box.
        s.checkable = l->element().coche;
        s.checked = l->element().coche;
        return s;
    }
    // Pressing is the only action offered, and doAction routes it through click, the same path as
    // any other click on the button.
    QStringList actionNames() const override { return {QAccessibleActionInterface::pressAction()}; }
    void doAction(const QString& action) override {
        if (action == QAccessibleActionInterface::pressAction())
            static_cast<LigneDeMenu*>(widget())->click();
    }
};

// Qt tries an object's class name and then those of its base classes; returning null lets it go on
// to the next name or factory.
QAccessibleInterface* fabrique(const QString& classe, QObject* objet) {
    // Comparing with the object's own class name matches the application at the first name tried,
    // even when it is a subclass of QApplication.
    if (objet == qApp && classe == QLatin1String(objet->metaObject()->className()))
        return new ApplicationAccessible;
    if (classe == u"PanneauDeMenu")
        return new QAccessibleWidget(static_cast<QWidget*>(objet), QAccessible::PopupMenu);
    if (classe == u"LigneDeMenu")
        return new LigneAccessible(static_cast<LigneDeMenu*>(objet));
    return nullptr;
}

void installerLaFabrique() {
    QAccessible::installFactory(fabrique);
}

// Avant toute interface : celle de l'application se crée une fois.
Q_CONSTRUCTOR_FUNCTION(installerLaFabrique)

}  // namespace

}  // namespace Surgissants
