/*
 * Shows a list of levels as a notched rule with a thumb, and turns clicks, drags, keys and
 * accessibility requests into a chosen id. The rule only converts input into a notch number; the
 * slider compares that notch with the retained id, moves the thumb, rewrites the explanation, then
 * signals its host. A new list or default destroys the child widgets and builds them again, so
 * pointers to them hold only until the next rebuild and are null while the list is empty.
 */
#include "CurseurDeNiveau.h"

#include "UI/Composants/Animateur.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Room for the thumb at both ends: its radius of 10 plus half of its 2-point pen makes 11, so at
// the first notch its edge touches x = 0. Drawing and hit testing must use the same value, or
// clicks would land beside the notches.
constexpr double margeDuCurseur = 11;
constexpr int hauteurDeLaRegle = 44;
constexpr int dureeDuPouce = 150;

QString texteDuRepereParDefaut() { return QStringLiteral("Par défaut"); }

QFont policeDesBoutsDuCurseur() { return Typographie::texte(12, QFont::Normal, Typographie::Dessin::defaut, 2); }
QFont policeDuRepereDuCurseur() { return Typographie::texte(11, QFont::Normal, Typographie::Dessin::defaut, 2); }

}  // namespace

// La règle : piste, partie remplie, crans et pouce ; clics, glissés, touches
// et accessibilité finissent tous dans `choisir`.
class RegleDuCurseur final : public QWidget {
    Q_OBJECT
public:
    explicit RegleDuCurseur(CurseurDeNiveau* curseur) : QWidget(curseur), curseur_(curseur) {
        setFixedHeight(hauteurDeLaRegle);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::StrongFocus);
        setObjectName(QStringLiteral("regle"));
        setAccessibleName(QStringLiteral("Niveau de réflexion"));
    }

    CurseurDeNiveau* curseur() const { return curseur_; }
    // Le cran demandé par l'accessibilité ou le clavier, borné.
    void viser(int cran) { curseur_->choisir(std::clamp(cran, 0, std::max(curseur_->dernier(), 0))); }

    QSize sizeHint() const override { return {240, hauteurDeLaRegle}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const int dernier = curseur_->dernier();
        if (dernier < 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double L = std::max(width() - 2 * margeDuCurseur, 0.0);
        const double y = height() / 2.0;
        // The position is fractional while the thumb slides, so the fill and the notch colours
        // follow the thumb rather than jumping to the new index.
        const double pos = curseur_->position_ ? curseur_->position_->valeur() : curseur_->index();
        // Same geometry as xDuCran, but for a fractional position: at width 262 with five levels,
        // L is 240 and position 1.5 gives 11 + 240 * 1.5 / 4 = 101.
        const double xPouce = dernier <= 0 ? margeDuCurseur + L / 2 : margeDuCurseur + L * pos / dernier;
        const QColor action = Theme::couleur(&Palette::action, this);
        const QColor fond = Theme::couleur(&Palette::fond, this);

        p.setPen(Qt::NoPen);
        p.setBrush(Theme::couleur(&Palette::champ, this));
        p.drawRoundedRect(QRectF(margeDuCurseur, y - 2, L, 4), 2, 2);
        const double F = std::max(xPouce - margeDuCurseur, 0.0);
        p.setBrush(action);
        p.drawRoundedRect(QRectF(margeDuCurseur, y - 2, F, 4), 2, 2);

        for (int i = 0; i <= dernier; ++i) {
            const double x = CurseurDeNiveau::xDuCran(i, dernier, width());
            // The tolerance keeps a notch filled when the animated position falls a rounding error
            // short of it. At 1.5, notches 0 and 1 are filled and 2 is not.
            const bool avant = i <= pos + 1e-9;
            p.setBrush(avant ? action : fond);
            p.setPen(QPen(avant ? action : Theme::avecOpacite(Theme::couleur(&Palette::encreTertiaire, this), 0.4),
                          1));
            p.drawEllipse(QPointF(x, y), 3.5, 3.5);
        }

        // L'ombre du pouce, puis le pouce bordé de 2 à l'intérieur.
        p.setPen(Qt::NoPen);
        const QColor encre = Theme::couleur(&Palette::encre, this);
        p.setBrush(Theme::avecOpacite(encre, 0.08));
        p.drawEllipse(QPointF(xPouce, y + 1), 12.5, 12.5);
        p.setBrush(Theme::avecOpacite(encre, 0.12));
        p.drawEllipse(QPointF(xPouce, y + 1), 11.5, 11.5);
        p.setBrush(fond);
        p.setPen(QPen(action, 2));
        p.drawEllipse(QPointF(xPouce, y), 10, 10);
        if (hasFocus()) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Theme::avecOpacite(Theme::couleur(&Palette::lien, this), 0.5), 2));
            p.drawEllipse(QPointF(xPouce, y), 14, 14);
        }
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton)
            return QWidget::mousePressEvent(e);
        setFocus(Qt::MouseFocusReason);
        suivre(e->position().x());
    }
    // A drag sends many moves over the same notch; choisir drops those whose id is already
    // retained, so choisi is emitted only when the id changes.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton)
            suivre(e->position().x());
    }

    // Steps may go past either end, since viser clamps them; the key is still accepted there.
    // Other keys are left ignored so that the parent can handle them.
    void keyPressEvent(QKeyEvent* e) override {
        const int index = curseur_->index();
        switch (e->key()) {
        case Qt::Key_Right:
        case Qt::Key_Up: viser(index + 1); break;
        case Qt::Key_Left:
        case Qt::Key_Down: viser(index - 1); break;
        case Qt::Key_Home: viser(0); break;
        case Qt::Key_End: viser(curseur_->dernier()); break;
        default: e->ignore(); return;
        }
        e->accept();
    }

private:
    void suivre(double x) {
        if (auto cran = CurseurDeNiveau::cranSous(x, curseur_->dernier(), width()))
            curseur_->choisir(*cran);
    }
    // Held separately because reconstruire moves the rule under an inner block, after which its
    // parent widget is no longer the slider.
    CurseurDeNiveau* curseur_;
};

namespace {

// Un seul élément réglable : nom « Niveau de réflexion », valeur le libellé
// du niveau choisi, un cran par incrément.
class RegleDuCurseurAccessible final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit RegleDuCurseurAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Slider) {}

    // The cast adjusts the pointer to the second base class. Returning plain this through void*
    // would give the caller the wrong address.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }

    // The value is read out as the level's label, while currentValue gives the notch number. An
    // empty list is tested first because index() could not be used to subscript it.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) {
            const CurseurDeNiveau* c = regle()->curseur();
            return c->niveaux().isEmpty() ? QString() : c->niveaux()[c->index()].libelle;
        }
        return QAccessibleWidget::text(t);
    }

    QVariant currentValue() const override { return regle()->curseur()->index(); }
    // Seuls un cran de plus ou de moins sont admis ; toute autre valeur est ignorée.
    void setCurrentValue(const QVariant& v) override {
        bool ok = false;
        const double d = v.toDouble(&ok);
        const int index = regle()->curseur()->index();
        if (!ok || !std::isfinite(d))
            return;
        // From notch 2, only 1 and 3 pass; 2.5 and 4 do not. One step beyond the last notch passes
        // here too, and viser then brings it back.
        if (d == index + 1 || d == index - 1)
            regle()->viser(int(d));
    }
    // dernier() is -1 without levels; the floor keeps the maximum from falling below the minimum
    // of 0.
    QVariant maximumValue() const override { return std::max(regle()->curseur()->dernier(), 0); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override {
        return {increaseAction(), decreaseAction(), setFocusAction()};
    }
    // Both steps go through viser and so emit choisi just as a key press does. The focus action
    // listed above is left to the base class.
    void doAction(const QString& nom) override {
        const int index = regle()->curseur()->index();
        if (nom == increaseAction())
            regle()->viser(index + 1);
        else if (nom == decreaseAction())
            regle()->viser(index - 1);
        else
            QAccessibleWidget::doAction(nom);
    }

private:
    // The cast holds because the factory below creates this interface only for a RegleDuCurseur.
    RegleDuCurseur* regle() const { return static_cast<RegleDuCurseur*>(widget()); }
};

// Qt offers objects of other classes to this factory as well; a null result lets it try the other
// factories.
QAccessibleInterface* fabriqueDeRegleDuCurseur(const QString&, QObject* objet) {
    if (auto* r = qobject_cast<RegleDuCurseur*>(objet))
        return new RegleDuCurseurAccessible(r);
    return nullptr;
}

// « Plus rapide » à gauche, « Plus approfondi » à droite, chacun sur une
// moitié ; la rangée grandit plutôt que de couper.
class BoutsDuCurseur final : public QWidget {
public:
    explicit BoutsDuCurseur(QWidget* parent) : QWidget(parent) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        setObjectName(QStringLiteral("bouts"));
    }
    bool hasHeightForWidth() const override { return true; }
    // Each text wraps in half the width less a 12-point gap, 114 points for a width of 240, and
    // the taller one sets the height. paintEvent must compute the same half, or the text would
    // wrap differently from what was measured.
    int heightForWidth(int w) const override {
        const QFontMetrics m(policeDesBoutsDuCurseur());
        const int demi = std::max((w - 12) / 2, 1);
        const int flags = Qt::TextWordWrap;
        return std::max(m.boundingRect(QRect(0, 0, demi, 10000), flags, gauche()).height(),
                        m.boundingRect(QRect(0, 0, demi, 10000), flags, droite()).height());
    }
    QSize sizeHint() const override { return {240, heightForWidth(240)}; }
    QSize minimumSizeHint() const override { return {0, QFontMetrics(policeDesBoutsDuCurseur()).height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(policeDesBoutsDuCurseur());
        p.setPen(Theme::couleur(&Palette::encreAttenuee, this));
        const int demi = std::max((width() - 12) / 2, 1);
        p.drawText(QRect(0, 0, demi, height()), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, gauche());
        p.drawText(QRect(width() - demi, 0, demi, height()), Qt::AlignRight | Qt::AlignTop | Qt::TextWordWrap,
                   droite());
    }

private:
    static QString gauche() { return QStringLiteral("Plus rapide"); }
    static QString droite() { return QStringLiteral("Plus approfondi"); }
};

// « Par défaut » centré sous le cran du niveau par défaut, tenu dans la rangée.
class RepereDuCurseur final : public QWidget {
public:
    // The notch and the last index are plain copies. They cannot go stale, because a change of
    // list or default makes reconstruire create a new marker.
    RepereDuCurseur(int cran, int dernier, QWidget* parent) : QWidget(parent), cran_(cran), dernier_(dernier) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(QFontMetrics(policeDuRepereDuCurseur()).height());
        setObjectName(QStringLiteral("repere"));
    }
    double gaucheDuTexte() const {
        const double w = QFontMetricsF(policeDuRepereDuCurseur()).horizontalAdvance(texteDuRepereParDefaut());
        return CurseurDeNiveau::gaucheDuRepere(cran_, dernier_, width(), w);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(policeDuRepereDuCurseur());
        p.setPen(Theme::couleur(&Palette::encreAttenuee, this));
        const QFontMetricsF m(policeDuRepereDuCurseur());
        // drawText takes the baseline at a point, so the ascent puts the top of the text at the
        // top of the row.
        p.drawText(QPointF(gaucheDuTexte(), m.ascent()), texteDuRepereParDefaut());
    }

private:
    int cran_;
    int dernier_;
};

}  // namespace

// The accessibility factory is installed once per process, before the first rule exists. colonne_
// must be set before reconstruire, which empties it; with no levels yet, that call adds no
// widgets.
CurseurDeNiveau::CurseurDeNiveau(bool avecTitre, QWidget* parent) : QWidget(parent), avecTitre_(avecTitre) {
    static const bool installee = [] {
        QAccessible::installFactory(fabriqueDeRegleDuCurseur);
        return true;
    }();
    Q_UNUSED(installee);
    colonne_ = new QVBoxLayout(this);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(10);
    Theme::suivreAspect(this, [this] { update(); });
    reconstruire();
}

QList<NiveauVue> CurseurDeNiveau::liste(const QList<NiveauVue>& niveaux) {
    QList<NiveauVue> l = niveaux;
    std::stable_sort(l.begin(), l.end(), [](const NiveauVue& a, const NiveauVue& b) { return a.id < b.id; });
    return l;
}

// The comparison is made on the sorted list, so the same distinct levels served in another order,
// say 3, 1, 2 after 1, 2, 3, rebuild nothing and leave a sliding thumb undisturbed.
void CurseurDeNiveau::definirNiveaux(const QList<NiveauVue>& niveaux, qint64 defaut) {
    QList<NiveauVue> l = liste(niveaux);
    if (l == liste_ && defaut == defaut_)
        return;
    liste_ = std::move(l);
    defaut_ = defaut;
    reconstruire();
}

// The id is stored even when no level carries it or the list is empty, so the host may set it
// before the levels. The display is refreshed only if the resulting notch differs.
void CurseurDeNiveau::definirRetenu(qint64 id) {
    if (id == retenu_)
        return;
    const int avant = index();
    retenu_ = id;
    if (index() != avant)
        montrerIndex(true);
}

// Computed at each call rather than stored: a new list or default can move the notch while retenu_
// stays the same.
int CurseurDeNiveau::index() const { return int(CransDeNiveau::cran(retenu_, liste_, defaut_)); }

void CurseurDeNiveau::choisir(int cran) {
    if (cran < 0 || cran >= liste_.size())
        return;
    const qint64 id = liste_[cran].id;
    // Ids are compared, not notches. Two levels with equal ids count as one choice, and when the
    // retained id matches no level, choosing the notch already shown still emits.
    if (id == retenu_)
        return;
    // The value is updated before the signal, so a slot reads the new retenu(), and a host that
    // sends the same id back to definirRetenu stops at its first test instead of looping.
    definirRetenu(id);
    emit choisi(id);
}

// A single level sits in the middle, which also avoids dividing by zero. At width 262 with five
// levels, notch 1 is at 11 + 240 / 4 = 71.
double CurseurDeNiveau::xDuCran(int i, int dernier, double largeur) {
    const double L = std::max(largeur - 2 * margeDuCurseur, 0.0);
    if (dernier <= 0)
        return margeDuCurseur + L / 2;
    return margeDuCurseur + L * i / dernier;
}

std::optional<int> CurseurDeNiveau::cranSous(double x, int dernier, double largeur) {
    const double L = std::max(largeur - 2 * margeDuCurseur, 0.0);
    const double p = x - margeDuCurseur;
    if (L <= 0 || !std::isfinite(p))
        return std::nullopt;
    // Inverse of xDuCran: at width 262 with five levels, x = 100 gives 1.48, hence notch 1, and x
    // = 101 gives 1.5, hence notch 2. Clamping happens before the conversion to int, so a point
    // far outside cannot overflow it.
    const double cran = std::round(p * std::max(dernier, 0) / L);
    return int(std::clamp(cran, 0.0, double(std::max(dernier, 0))));
}

double CurseurDeNiveau::gaucheDuRepere(int cran, int dernier, double largeur, double w) {
    // The right limit is applied first and the left one last, so a text wider than the row starts
    // at 0 and loses its end. At width 262, a 60-point text under the last notch moves from 221 to
    // 202.
    return std::max(0.0, std::min(xDuCran(cran, dernier, largeur) - w / 2, largeur - w));
}

bool CurseurDeNiveau::pouceEnMouvement() const { return position_ && position_->enMouvement(); }

void CurseurDeNiveau::reconstruire() {
    // takeAt hands over the layout item, which does not own its widget, so both are deleted. The
    // rule and the marker go with the block that contains them, hence the pointers reset below.
    while (QLayoutItem* item = colonne_->takeAt(0)) {
        if (QWidget* w = item->widget())
            delete w;
        delete item;
    }
    titre_ = nullptr;
    libelleTitre_ = nullptr;
    regle_ = nullptr;
    repere_ = nullptr;
    explication_ = nullptr;
    // The animator is a child of the slider and not in the layout, so the loop above does not
    // reach it.
    delete position_;
    position_ = nullptr;
    // No notch counts as shown yet, so montrerIndex announces the value for the new rule even if
    // the index is unchanged.
    indexMontre_ = -1;
    if (liste_.isEmpty()) {
        updateGeometry();
        return;
    }

    if (avecTitre_) {
        titre_ = new QWidget(this);
        titre_->setObjectName(QStringLiteral("titre"));
        auto* rangee = new QHBoxLayout(titre_);
        rangee->setContentsMargins(2, 0, 0, 0);
        rangee->setSpacing(8);
        auto* nom = new Texte(QStringLiteral("Réflexion"),
                              Typographie::texte(12, QFont::DemiBold, Typographie::Dessin::defaut, 2),
                              &Palette::encreTertiaire, titre_);
        libelleTitre_ = new Texte(QString(), Typographie::texte(13, QFont::DemiBold, Typographie::Dessin::defaut, 2),
                                  &Palette::lien, titre_);
        libelleTitre_->setObjectName(QStringLiteral("libelle"));
        rangee->addWidget(nom, 0, Qt::AlignBaseline);
        rangee->addWidget(libelleTitre_, 0, Qt::AlignBaseline);
        rangee->addStretch(1);
        colonne_->addWidget(titre_);
    }

    auto* bloc = new QWidget(this);
    auto* pile = new QVBoxLayout(bloc);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    pile->addWidget(new BoutsDuCurseur(bloc));
    regle_ = new RegleDuCurseur(this);
    // The constructor made the slider its parent; moving the rule into the block ties its lifetime
    // to the block, which the next rebuild deletes.
    regle_->setParent(bloc);
    pile->addWidget(regle_);
    // A default id that no level carries leaves the slider without a marker; with equal ids, the
    // first one gets it.
    const auto defaut = std::find_if(liste_.begin(), liste_.end(), [this](const NiveauVue& n) { return n.id == defaut_; });
    if (defaut != liste_.end()) {
        repere_ = new RepereDuCurseur(int(defaut - liste_.begin()), dernier(), bloc);
        repere_->setAccessibleName(QStringLiteral("Niveau par défaut : ") + defaut->libelle);
        pile->addWidget(repere_);
    }
    colonne_->addWidget(bloc);
    colonne_->addWidget(new Separateur(this));

    explication_ = new QWidget(this);
    explication_->setObjectName(QStringLiteral("explication"));
    colonne_->addWidget(explication_);

    position_ = new Animateur(index(), this);
    // The rule reads the animated value only when it paints, so each change must request a repaint
    // for the thumb to be seen sliding.
    connect(position_, &Animateur::change, regle_, qOverload<>(&QWidget::update));
    // Comes after the rule, the explanation and the animator are created, since montrerIndex uses
    // all three.
    montrerIndex(false);
    updateGeometry();
}

void CurseurDeNiveau::montrerIndex(bool anime) {
    if (liste_.isEmpty())
        return;
    const int i = index();
    const NiveauVue& n = liste_[i];
    // The title and its label are created together, so testing the label covers both; they are
    // null when the slider was built without a title.
    if (libelleTitre_) {
        libelleTitre_->setText(n.libelle);
        titre_->setAccessibleName(QStringLiteral("Réflexion ") + n.libelle);
    }
    if (position_)
        position_->viser(i, anime && !Theme::mouvementReduit() ? dureeDuPouce : 0);
    regle_->update();
    // Assistive tools are told only of a real change of notch, not of every refresh.
    if (i != indexMontre_) {
        QAccessibleValueChangeEvent e(regle_, i);
        QAccessible::updateAccessibility(&e);
    }
    indexMontre_ = i;

    // L'explication : la description, toujours, puis les détails non vides.
    delete explication_->layout();
    // Only direct children are listed because deleting a row also deletes its contents; a
    // recursive list would keep pointers to widgets already destroyed.
    for (QWidget* enfant : explication_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete enfant;
    // A widget accepts one layout at a time, so the previous one had to be deleted before this one
    // could be installed.
    auto* pile = new QVBoxLayout(explication_);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    auto* description = new Texte(n.description, Typographie::texte(13, QFont::Normal), &Palette::encre, explication_);
    description->setObjectName(QStringLiteral("description"));
    description->setWordWrap(true);
    description->definirInterligne(2);
    pile->addWidget(description);
    // Gathers the lines in display order for the accessible name, without the bullets; blank
    // details are left out of both.
    QStringList lu{n.description};
    const QFont policeDetail = Typographie::texte(12, QFont::Normal);
    for (const QString& ligne : n.details) {
        if (ligne.trimmed().isEmpty())
            continue;
        auto* rangee = new QWidget(explication_);
        rangee->setObjectName(QStringLiteral("detail"));
        auto* h = new QHBoxLayout(rangee);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(7);
        auto* puce = new Texte(QStringLiteral("•"), policeDetail, &Palette::encreAttenuee, rangee);
        auto* texte = new Texte(ligne, policeDetail, &Palette::encreAttenuee, rangee);
        texte->setWordWrap(true);
        h->addWidget(puce, 0, Qt::AlignBaseline);
        h->addWidget(texte, 1, Qt::AlignBaseline);
        pile->addWidget(rangee);
        lu << ligne;
    }
    explication_->setAccessibleName(lu.join(u'\n'));
}

#include "CurseurDeNiveau.moc"
