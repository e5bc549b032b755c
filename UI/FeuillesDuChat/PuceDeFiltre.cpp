/*
 * Draws a capsule that toggles a boolean it does not own. A click writes the opposite value into
 * the binding; the repaint and the accessibility notice hang on the binding's change signal, not
 * on the click, so a change made elsewhere reaches the chip by the same path. The binding is held
 * by reference and must outlive the chip.
 */
#include "UI/FeuillesDuChat/PuceDeFiltre.h"

#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>

namespace {

constexpr int hauteur = 36;
constexpr int marge = 14;

class PuceAccessible final : public QAccessibleWidget {
public:
    explicit PuceAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<const QAbstractButton*>(widget())->text()
                                      : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = static_cast<const PuceDeFiltre*>(widget())->actif();
        return s;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<QAbstractButton*>(widget())->click();
    }
};

// Qt offers this factory objects of other classes too; returning null leaves them to the remaining
// factories.
QAccessibleInterface* fabriqueDePuces(const QString& classe, QObject* objet) {
    if (classe == QLatin1String(PuceDeFiltre::staticMetaObject.className()) && objet && objet->isWidgetType())
        return new PuceAccessible(static_cast<QWidget*>(objet));
    return nullptr;
}

}  // namespace

PuceDeFiltre::PuceDeFiltre(QString titre, Liaison<bool>& actif, QWidget* parent) : BoutonBase(parent), actif_(actif) {
    // A static local is initialised once, so the first chip built installs the factory and later
    // ones do not add it again.
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDePuces);
        return true;
    }();
    Q_UNUSED(installee);
    setText(titre);
    setFont(Typographie::texte(14, QFont::Medium));
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(hauteur);
    connect(this, &QAbstractButton::clicked, this, [this] { actif_.definir(!actif_.valeur()); });
    connect(&actif_, &LiaisonBase::change, this, [this] {
        update();
        // In this event a set bit means "this changed", not "this is now true". It is therefore
        // set when the chip turns off as well, and the new value is read through state().
        QAccessible::State s;
        s.selected = true;
        QAccessibleStateChangeEvent e(this, s);
        QAccessible::updateAccessibility(&e);
    });
}

QSize PuceDeFiltre::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 2 * marge, hauteur};
}

void PuceDeFiltre::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool a = actif();
    // The half-pixel inset centres the 1-pixel outline on whole pixels: a height of 36 leaves 35,
    // hence a corner radius of 17.5.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::couleur(a ? &Palette::encre : &Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(a ? &Palette::encre : &Palette::carte, this));
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setPen(Theme::couleur(a ? &Palette::fond : &Palette::encre, this));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    if (hasFocus())
        dessinerFocus(p, r, r.height() / 2);
}
