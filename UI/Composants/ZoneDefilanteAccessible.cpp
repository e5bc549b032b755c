/*
 * Answers a screen reader's questions about a plain scroll area from a child list rebuilt at each
 * call. The count, the child at a rank and the rank of a child all read that list, so none relies
 * on an earlier answer. A factory picks the interface by class name.
 */
#include "ZoneDefilanteAccessible.h"

#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QScrollBar>

namespace {

class ZoneDefilanteAccessible final : public QAccessibleWidget {
public:
    explicit ZoneDefilanteAccessible(QAbstractScrollArea* zone) : QAccessibleWidget(zone, QAccessible::Client) {}

    int childCount() const override { return int(enfants().size()); }

    QAccessibleInterface* child(int rang) const override {
        const QWidgetList l = enfants();
        // With the view and two visible bars, the ranks run from 0 to 2; once one bar hides, rank
        // 2 gives null instead of a read past the end.
        return rang >= 0 && rang < l.size() ? QAccessible::queryAccessibleInterface(l.at(rang)) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface* enfant) const override {
        if (!enfant)
            return -1;
        return int(enfants().indexOf(qobject_cast<QWidget*>(enfant->object())));
    }

private:
    // Les enfants que Qt donne : la vue, les cadres des barres visibles, le coin visible.
    QWidgetList enfants() const {
        QWidgetList l;
        const auto* zone = qobject_cast<const QAbstractScrollArea*>(object());
        if (!zone)
            return l;
        if (QWidget* vue = zone->viewport())
            l.append(vue);
        for (const QScrollBar* barre : {zone->horizontalScrollBar(), zone->verticalScrollBar()})
            if (barre && barre->isVisible() && barre->parentWidget())
                l.append(barre->parentWidget());
        if (QWidget* coin = zone->cornerWidget(); coin && coin->isVisible())
            l.append(coin);
        return l;
    }
};

// Les classes dont Qt fait une zone défilante ; les autres (texte, listes) gardent la leur.
QAccessibleInterface* fabrique(const QString& classe, QObject* objet) {
    // Qt asks with the object's own class name first, then climbs to its base classes. Null passes
    // the question on, so a text view finds Qt's own interface before its base name comes up here.
    if (classe != QLatin1String("QScrollArea") && classe != QLatin1String("QAbstractScrollArea"))
        return nullptr;
    if (auto* zone = qobject_cast<QAbstractScrollArea*>(objet))
        return new ZoneDefilanteAccessible(zone);
    return nullptr;
}

}  // namespace

void ZonesDefilantesAccessibles::installer() {
    static const bool pose = [] {
        QAccessible::installFactory(fabrique);
        return true;
    }();
    (void)pose;
}
