#include "BoutonAccessible.h"

#include "Core/Rognage.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QCheckBox>

namespace {

// Le libellé sans ses marques de raccourci (« && » se lit « & »).
QString libelleSansEsperluettes(const QString& texte) {
    QString s;
    s.reserve(texte.size());
    for (qsizetype i = 0; i < texte.size(); ++i) {
        if (texte.at(i) == u'&')
            ++i;  // la lettre qui suit se lit (et « & » pour « && »)
        if (i < texte.size())
            s.append(texte.at(i));
    }
    return s;
}

// Rôle, état, nom et actions comme ceux de Qt ; seule la bascule change.
class BoutonAccessible final : public QAccessibleWidget {
public:
    explicit BoutonAccessible(QAbstractButton* b) : QAccessibleWidget(b) {
        addControllingSignal(b->isCheckable() ? QStringLiteral("toggled(bool)") : QStringLiteral("clicked()"));
    }

    QAccessible::Role role() const override {
        const QAbstractButton* b = bouton();
        if (b->isCheckable())
            return b->autoExclusive() ? QAccessible::RadioButton : QAccessible::CheckBox;
        return QAccessible::Button;
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const QAbstractButton* b = bouton();
        s.checkable = b->isCheckable();
        s.checked = b->isChecked();
        if (const auto* c = qobject_cast<const QCheckBox*>(b))
            s.checkStateMixed = c->checkState() == Qt::PartiallyChecked;
        s.pressed = b->isDown();
        if (const QVariant choisi = b->property("selectionnee"); choisi.isValid()) {
            s.selectable = true;
            s.selected = choisi.toBool();
        }
        return s;
    }

    QString text(QAccessible::Text t) const override {
        QString s;
        if (t == QAccessible::Name) {
            s = widget()->accessibleName();
            if (s.isEmpty())
                s = libelleSansEsperluettes(bouton()->text());
            // Un nom démesuré (un titre servi) ne bloque pas qui le lit.
            s = texteMontre(s);
        } else if (t == QAccessible::Accelerator) {
            s = QKeySequence::mnemonic(bouton()->text()).toString(QKeySequence::NativeText);
        }
        return s.isEmpty() ? QAccessibleWidget::text(t) : s;
    }

    QStringList actionNames() const override {
        QStringList l;
        if (widget()->isEnabled())
            l << (bouton()->isCheckable() ? toggleAction() : pressAction());
        return l + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        QAbstractButton* b = bouton();
        if (!b->isEnabled())
            return;
        // Le clic coche ou décoche lui-même, puis émet `clicked` : l'écran
        // agit une fois, comme à la souris ou au clavier.
        if (action == toggleAction())
            b->click();
        else if (action == pressAction())
            b->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* bouton() const { return static_cast<QAbstractButton*>(widget()); }
};

// Nos boutons (classes dérivées de QAbstractButton), les cases et les radios
// de Qt ; les boutons poussoirs et les boutons d'outil gardent les leurs (menus),
// et une classe qui a sa propre fabrique la garde (elle répond plus tôt, à son nom).
QAccessibleInterface* fabriqueDeBoutons(const QString& classe, QObject* objet) {
    if (classe != QLatin1String("QAbstractButton") && classe != QLatin1String("QCheckBox") &&
        classe != QLatin1String("QRadioButton"))
        return nullptr;
    if (auto* b = qobject_cast<QAbstractButton*>(objet))
        return new BoutonAccessible(b);
    return nullptr;
}

}  // namespace

void BoutonsAccessibles::installer() {
    // Après celle de Qt, posée avec l'application : la dernière posée répond d'abord.
    if (!QCoreApplication::instance())
        return;
    static const bool pose = [] {
        QAccessible::installFactory(fabriqueDeBoutons);
        return true;
    }();
    (void)pose;
}
