/*
 * Builds the pressable rows of a model list: a general radio row, and a model row that adds tags,
 * a hosting line and either value columns or a summary. A click runs the caller's action and
 * leaves the selection alone; definirRetenu() changes it and refreshes the radio, the background
 * and the hosting line. Screen readers meet a model row as one button. When a carrier paints the
 * row in its place, the accessible object asks that carrier for visibility, position and focus.
 */
#include "UI/Synthese/LigneModele.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/FeuillesDuChat/ChoixDuModele.h"

#include "UI/Composants/Boutons.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QLocale>
#include <QtGui/QFocusEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// French formatting with two decimals: 0.6 becomes "0,60".
QString prix(double p) {
    return QLocale(QLocale::French).toString(p, 'f', 2);
}

// Une étiquette : une capsule à la teinte du rôle à 30 %.
class EtiquetteDeModele final : public QWidget {
public:
    EtiquetteDeModele(const QString& texte, Role teinte, QWidget* parent) : QWidget(parent), teinte_(teinte) {
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(7, 2, 7, 2);
        l->addWidget(new Texte(texte, Typographie::chiffresTabulaires(Typographie::texte(11, QFont::Medium)),
                               &Palette::encre, this));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        // The role is resolved at each paint, not stored as a colour, so a repaint picks up the
        // current theme.
        QColor c = Theme::couleur(teinte_, this);
        c.setAlphaF(0.3);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    Role teinte_;
};

// La rangée se lit d'un seul tenant : un bouton, choisi quand elle est retenue.
class LigneModeleAccessible final : public QAccessibleWidget {
public:
    explicit LigneModeleAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    // No children are reported, and the three overrides must agree: the labels inside the row are
    // then not read one by one after its full name.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = ligne()->retenu();
        // A carried row is not itself on screen, so the widget's own flags would describe it as
        // hidden and unfocused. The carrier's answers replace them.
        if (const PorteurDeLignes* p = ligne()->porteur()) {
            const bool montree = p->estMontree(ligne());
            s.invisible = !montree;
            s.offscreen = !montree;
            s.focusable = true;
            s.focused = p->aLeFocus(ligne());
        }
        return s;
    }
    QRect rect() const override {
        if (const PorteurDeLignes* p = ligne()->porteur())
            return p->placeAEcran(ligne());
        return QAccessibleWidget::rect();
    }
    // Under a carrier the list holds just the two actions that doAction() handles; a name added
    // here needs a branch there.
    QStringList actionNames() const override {
        if (ligne()->porteur())
            return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::setFocusAction()};
        return QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        auto* l = static_cast<LigneModele*>(widget());
        // Pressing goes through click(), the same path as a mouse press. Focus is handed to the
        // carrier, because the row it paints is not shown.
        if (PorteurDeLignes* p = l->porteur()) {
            if (action == QAccessibleActionInterface::pressAction())
                l->click();
            else if (action == QAccessibleActionInterface::setFocusAction())
                p->focaliser(l);
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    const LigneModele* ligne() const { return static_cast<const LigneModele*>(widget()); }
};

// The class name is compared before the cast, since Qt offers objects of other classes to this
// factory too; null leaves them to the other factories.
QAccessibleInterface* fabriqueDeLignes(const QString& classe, QObject* objet) {
    if (classe == QLatin1String(LigneModele::staticMetaObject.className()) && objet && objet->isWidgetType())
        return new LigneModeleAccessible(static_cast<QWidget*>(objet));
    return nullptr;
}

}  // namespace

QString LigneModele::detail(const ChatModel& m) {
    QStringList morceaux;
    // Both prices are required: with only one known, the price part is left out. The context part
    // likewise needs a value above zero, and joining a list means a single part gets no separator.
    if (m.inputPerMillion && m.outputPerMillion)
        morceaux << prix(*m.inputPerMillion) + QStringLiteral(" / ") + prix(*m.outputPerMillion) +
                        QStringLiteral(" par million de jetons");
    if (m.contextMax && *m.contextMax > 0)
        morceaux << QStringLiteral("contexte de ") + QLocale(QLocale::French).toString(*m.contextMax) +
                        QStringLiteral(" jetons");
    return morceaux.join(QStringLiteral(" · "));
}

LigneARadio::LigneARadio(QString titre, std::optional<QString> detail, bool retenu, QWidget* parent)
    : QAbstractButton(parent), radio_(new RadioDeFeuille(retenu)) {
    // Checkable so that isChecked() can hold the selection; as nextCheckState() does nothing, a
    // click does not toggle it.
    setCheckable(true);
    setChecked(retenu);
    setAttribute(Qt::WA_Hover);
    setText(titre);
    setAccessibleName(titre);
    BoutonQuorel::habiller(this);
    auto* rangee = rangee_ = new QHBoxLayout(this);
    rangee->setContentsMargins(14, 11, 14, 11);
    rangee->setSpacing(8);
    auto* cadreRadio = cadreRadio_ = new QWidget(this);
    cadreRadio->setFixedWidth(26);
    auto* r = new QHBoxLayout(cadreRadio);
    r->setContentsMargins(0, 0, 0, 0);
    // The radio was created without a parent; adding it to this layout makes the frame its owner.
    r->addWidget(radio_, 0, Qt::AlignLeft | Qt::AlignVCenter);
    rangee->addWidget(cadreRadio);
    auto* textes = textes_ = new QVBoxLayout;
    textes->setSpacing(2);
    textes->addWidget(new Texte(titre, Typographie::chiffresTabulaires(Typographie::texte(14, QFont::DemiBold)),
                                &Palette::encre, this));
    if (detail && !detail->isEmpty()) {
        detail_ = new Texte(*detail, Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)),
                            &Palette::encreAttenuee, this);
        detail_->setWordWrap(true);
        textes->addWidget(detail_);
    }
    rangee->addLayout(textes, 1);
    rangee->addSpacing(6);
    // Toute la rangée se presse.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The button's checked flag and the radio's drawing are separate states, so both are set here to
// stay in step.
void LigneARadio::definirRetenu(bool retenu) {
    setChecked(retenu);
    radio_->definirActif(retenu);
    update();
}

QSize LigneARadio::sizeHint() const {
    return layout()->sizeHint();
}

void LigneARadio::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Retenue, le lavis (survolée aussi) ; survolée seule, le fond des champs.
    if (isChecked())
        p.fillRect(rect(), Theme::couleur(&Palette::lavis, this));
    else if (underMouse() && isEnabled())
        p.fillRect(rect(), Theme::couleur(&Palette::champ, this));
    if (focusClavier_ && hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.55), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 8, 8);
    }
}

void LigneARadio::focusInEvent(QFocusEvent* e) {
    // OtherFocusReason is included because it is the default reason of setFocus(), so focus set by
    // code shows the ring as well.
    focusClavier_ = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                    e->reason() == Qt::ShortcutFocusReason || e->reason() == Qt::OtherFocusReason;
    QAbstractButton::focusInEvent(e);
    update();
}

void LigneARadio::focusOutEvent(QFocusEvent* e) {
    focusClavier_ = false;
    QAbstractButton::focusOutEvent(e);
    update();
}

// The base class is initialised before the members, so the name and the summary are read from the
// parameter before it is moved into modele_. In columns the base gets no second line, and detail()
// is null.
LigneModele::LigneModele(ChatModel modele, bool retenu, bool colonnes, std::function<void()> action, QWidget* parent)
    : LigneARadio(modele.name, colonnes ? std::nullopt : std::optional<QString>(TextesDeModele::resume(modele)), retenu,
                  parent),
      modele_(std::move(modele)),
      colonnes_(colonnes) {
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDeLignes);
        return true;
    }();
    Q_UNUSED(installee);
    // Replaces the bare title that the base constructor set as the accessible name.
    setAccessibleName(TextesDeModele::libelleAccessible(modele_));
    textes()->setSpacing(4);
    const auto etiquettes = TextesDeModele::etiquettes(modele_);
    if (!etiquettes.isEmpty()) {
        auto* ligne = new QHBoxLayout;
        ligne->setSpacing(5);
        for (const auto& e : etiquettes)
            ligne->addWidget(new EtiquetteDeModele(
                e.texte, e.teinte == TextesDeModele::Teinte::jaune ? &Palette::marqueJaune : &Palette::marqueVert,
                this));
        ligne->addStretch(1);
        // Index 0 is the name, so index 1 puts the tags right under it, ahead of the summary and
        // the hosting line.
        textes()->insertLayout(1, ligne);
    }
    hebergement_ = new Texte(QString(), Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal)),
                             &Palette::avertissementEncre, this);
    hebergement_->setWordWrap(true);
    textes()->addWidget(hebergement_);
    // Must come after the label is created, since it writes to hebergement_ directly.
    poserHebergement();
    if (colonnes_) {
        rangee()->setAlignment(cadreRadio(), Qt::AlignVCenter);
        // The order is tied to largeursDesValeurs by index: two prices in full ink, then context
        // and cache in the muted ink. Reordering one list means reordering the other.
        const QStringList v{TextesDeModele::prix(modele_.inputPerMillion), TextesDeModele::prix(modele_.outputPerMillion),
                            TextesDeModele::contexte(modele_), TextesDeModele::cache(modele_)};
        for (int i = 0; i < 4; ++i) {
            auto* t = new Texte(v[i], Typographie::chiffresTabulaires(Typographie::texte(13, QFont::Normal)),
                                i < 2 ? &Palette::encre : &Palette::encreAttenuee, this);
            t->setFixedWidth(TextesDeModele::largeursDesValeurs[i]);
            t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            valeurs_ << t;
            rangee()->addWidget(t);
        }
    } else {
        // Étroite : en haut, la radio baissée de 2 points sur le nom.
        rangee()->setAlignment(cadreRadio(), Qt::AlignTop);
        cadreRadio()->setContentsMargins(0, 2, 0, 0);
        rangee()->setAlignment(textes(), Qt::AlignTop);
    }
    // The base constructor did this for the children it had then. The tags, hosting line and
    // columns came later and would otherwise take the mouse events meant for the row.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [action] {
        if (action)
            action();
    });
}

// The base call comes first because poserHebergement() reads retenu() to choose its text.
void LigneModele::definirRetenu(bool retenu) {
    LigneARadio::definirRetenu(retenu);
    poserHebergement();
    QAccessible::State s;
    // In a change event this flag says which state changed, not its new value, so it is true when
    // the row is deselected too.
    s.selected = true;
    QAccessibleStateChangeEvent e(this, s);
    QAccessible::updateAccessibility(&e);
}

// L'avis quand la rangée est retenue et qu'il est servi, sinon le libellé.
void LigneModele::poserHebergement() {
    // A selected row with a non-empty notice shows the notice. Unselected, or with an empty
    // notice, it shows the label; with neither, the text is empty and the line is hidden, taking
    // no room.
    const std::optional<QString> texte =
        retenu() && modele_.nonEuNotice && !modele_.nonEuNotice->isEmpty() ? modele_.nonEuNotice : modele_.nonEuLabel;
    hebergement_->setText(texte.value_or(QString()));
    hebergement_->setVisible(texte && !texte->isEmpty());
}
