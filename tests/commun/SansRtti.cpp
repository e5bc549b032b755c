/*
 * Three minimal classes, a widget, an object and an accessibility interface, stay in an anonymous
 * namespace and are reached only through three factories. Each factory returns a base pointer, so
 * a caller can name neither the concrete type nor cast to it.
 */
#include "tests/commun/SansRtti.h"

#include <QtGui/QAccessibleObject>
#include <QtWidgets/QWidget>

namespace {

class WidgetSansRtti final : public QWidget {
public:
    using QWidget::QWidget;
};

class ObjetSansRtti final : public QObject {
public:
    using QObject::QObject;
};

class InterfaceSansRtti final : public QAccessibleObject {
public:
    using QAccessibleObject::QAccessibleObject;
    // An isolated node: null parent, no child at any index, and -1 for whatever interface is
    // looked up.
    QAccessibleInterface* parent() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text) const override { return QStringLiteral("étranger"); }
    QAccessible::Role role() const override { return QAccessible::Client; }
    QAccessible::State state() const override { return {}; }
};

}  // namespace

namespace Tests {

QWidget* widgetSansRtti(QWidget* parent) {
    return new WidgetSansRtti(parent);
}

QObject* objetSansRtti(QObject* parent) {
    return new ObjetSansRtti(parent);
}

QAccessibleInterface* interfaceSansRtti(QObject* objet) {
    return new InterfaceSansRtti(objet);
}

}  // namespace Tests
