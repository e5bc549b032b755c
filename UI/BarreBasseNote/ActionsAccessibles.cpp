/*
 * Keeps named closures in a child object of the widget and exposes them through a custom
 * accessibility interface. The single entry point installs the factory, stores the action, then
 * drops any interface made earlier without it. The next query reaches the factory, which
 * recognises the widget by that child object. The interface reads the list at each call, so
 * actions added later are seen too.
 */
#include "UI/BarreBasseNote/ActionsAccessibles.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QSet>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>

namespace BarreBasseNote {

namespace {

// Les actions nommées, enfant du widget qu'elles servent.
class ActionsNommees final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QList<QPair<QString, std::function<void()>>> actions;
};

// Looks at direct children only. A null object or a widget without named actions gives null, which
// the callers take as nothing to add.
ActionsNommees* actionsDe(QObject* o) {
    if (o)
        for (QObject* enfant : o->children())
            if (auto* a = qobject_cast<ActionsNommees*>(enfant))
                return a;
    return nullptr;
}

// L'interface ordinaire d'un widget, plus ses actions nommées ; un bouton
// garde son appui. Celles qui vivent sont connues : une interface faite
// ailleurs (le moteur web, sans RTTI) ne se reconnaît pas par dynamic_cast.
class WidgetAvecActions final : public QAccessibleWidget {
public:
    explicit WidgetAvecActions(QWidget* w)
        : QAccessibleWidget(w, qobject_cast<QAbstractButton*>(w) ? QAccessible::Button : QAccessible::Client) {
        vivantes().insert(this);
    }
    // Leaving the set here keeps a later interface built at the same address from passing for one
    // of ours.
    ~WidgetAvecActions() override { vivantes().remove(this); }
    static bool estUne(const QAccessibleInterface* i) { return vivantes().contains(i); }

    QString text(QAccessible::Text t) const override {
        const QString texte = QAccessibleWidget::text(t);
        // The button's own text serves only when the base class finds no name.
        if (t == QAccessible::Name && texte.isEmpty())
            if (auto* b = qobject_cast<QAbstractButton*>(widget()))
                return b->text();
        return texte;
    }

    QStringList actionNames() const override {
        QStringList noms = QAccessibleWidget::actionNames();
        // The press action comes first, and is added only if the base class has not listed it
        // already.
        if (qobject_cast<QAbstractButton*>(widget()) && !noms.contains(pressAction()))
            noms.prepend(pressAction());
        if (auto* a = actionsDe(widget()))
            for (const auto& [nom, agir] : a->actions)
                noms.append(nom);
        return noms;
    }

    void doAction(const QString& nom) override {
        // Named actions are tried before the press: one that bears the press action's name would
        // replace the click, and among equal names the first added wins.
        if (auto* a = actionsDe(widget()))
            for (const auto& [n, agir] : a->actions)
                if (n == nom) {
                    agir();
                    return;
                }
        if (nom == pressAction())
            if (auto* b = qobject_cast<QAbstractButton*>(widget())) {
                // A disabled button swallows the request without a click.
                if (b->isEnabled())
                    b->click();
                return;
            }
        QAccessibleWidget::doAction(nom);
    }

private:
    static QSet<const QAccessibleInterface*>& vivantes() {
        static QSet<const QAccessibleInterface*> toutes;
        return toutes;
    }
};

QAccessibleInterface* fabrique(const QString&, QObject* objet) {
    if (objet && objet->isWidgetType() && actionsDe(objet))
        return new WidgetAvecActions(static_cast<QWidget*>(objet));
    return nullptr;
}

}  // namespace

void nommerUneAction(QWidget* w, const QString& nom, std::function<void()> agir) {
    // The static initialiser runs once, however many widgets and actions follow.
    static const bool installee = [] {
        QAccessible::installFactory(fabrique);
        return true;
    }();
    (void)installee;
    auto* a = actionsDe(w);
    if (!a)
        a = new ActionsNommees(w);
    a->actions.append({nom, std::move(agir)});
    // Une interface déjà faite (Qt en fait une dès qu'un nom accessible change)
    // est remplacée par la nôtre.
    QAccessibleInterface* faite = QAccessible::queryAccessibleInterface(w);
    // The query comes after the action is stored: when no interface exists yet, it can already
    // make ours.
    if (faite && !WidgetAvecActions::estUne(faite))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(faite));
}

}  // namespace BarreBasseNote

#include "ActionsAccessibles.moc"
