/*
 * Draws the small property controls and turns clicks on them into a callback or an opened address.
 * The check box does not flip its own drawn state: a click calls the callback, and the mark
 * changes once definirCoche is called. In compact form, an event filter on the parent widget
 * widens its click zone and has to follow the box when it is reparented. The two link controls
 * share one path to the link policy, and the text link uses the same line breaking to measure its
 * height and to paint.
 */
#include "ControlesDePropriete.h"

#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextLayout>

#include <cmath>

namespace {

// L'adresse va à la politique des liens de l'écran le plus proche.
void ouvrir(const QWidget* vue, const QString& url) {
    // When no policy is found for this widget, the click does nothing; there is no fallback
    // opening.
    if (auto* politique = PolitiqueDeLiens::pour(vue))
        politique->suivre(url);
}

}  // namespace

// ---- CibleDeCase ----

QRectF CibleDeCase::caseDans(const QRectF& cadre) const {
    // Compact centres the square both ways: in a 32 by 32 frame at the origin it starts at (8, 8).
    // Otherwise it sticks to the left edge: in a 24 by 24 frame it starts at (0, 4).
    const double x = compacte ? cadre.center().x() - cote / 2 : cadre.left();
    return {x, cadre.center().y() - cote / 2, cote, cote};
}

// ---- CaseQuorel ----

namespace {

// Compacte, la case garde sa place de 16 points et répond 8 points plus loin :
// les clics sur son parent autour d'elle lui reviennent.
class MargeDeClic final : public QObject {
public:
    // The box is also the QObject parent, so the filter is destroyed with it and case_ needs no
    // separate guard.
    MargeDeClic(CaseQuorel* caseQuorel) : QObject(caseQuorel), case_(caseQuorel) {}

    // Watches the parent's mouse events. Returning false lets the parent handle the event as
    // usual; returning true consumes it.
    bool eventFilter(QObject* objet, QEvent* e) override {
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
            return false;
        // The parent is read again on each event rather than stored, since the box can be moved to
        // another one.
        auto* parent = case_->parentWidget();
        if (objet != parent || !case_->isEnabled() || !case_->isVisible())
            return false;
        auto* souris = static_cast<QMouseEvent*>(e);
        // The position and geometry() are both in the parent's coordinates, so they compare
        // directly. A 16-point box at (100, 50) answers from x 92 to 123 and y 42 to 73. A point
        // over a visible child, the box included, is left to that child.
        const QPoint p = souris->position().toPoint();
        if (souris->button() != Qt::LeftButton || !case_->geometry().adjusted(-8, -8, 8, 8).contains(p) ||
            parent->childAt(p) != nullptr)
            return false;
        // A click needs a press and then a release, both accepted by the test above; a release
        // with no remembered press triggers nothing.
        if (e->type() == QEvent::MouseButtonPress) {
            presse_ = true;
        } else if (presse_) {
            presse_ = false;
            case_->click();
        }
        // Press and release in the margin are both consumed, so the parent does not also act on
        // them.
        return true;
    }

private:
    CaseQuorel* case_;
    bool presse_ = false;
};

}  // namespace

CaseQuorel::CaseQuorel(bool coche, bool enCours, QString libelle, std::optional<QColor> aplat,
                       std::optional<QColor> surAplat, bool compacte, std::function<void()> basculer, QWidget* parent)
    : BoutonBase(parent),
      coche_(coche),
      enCours_(enCours),
      libelle_(std::move(libelle)),
      aplat_(aplat),
      surAplat_(surAplat),
      cible_{compacte} {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(libelle_);
    // The callback may be empty, and calling an empty std::function would throw, hence the test.
    connect(this, &QAbstractButton::clicked, this, [basculer = std::move(basculer)] {
        if (basculer)
            basculer();
    });
    // The filter is installed by hand here because event() of this class cannot run for the parent
    // set while the base was being built.
    if (compacte) {
        marge_ = new MargeDeClic(this);
        if (parentWidget())
            parentWidget()->installEventFilter(marge_);
    }
    majAccessibilite();
}

bool CaseQuorel::event(QEvent* e) {
    // Qt sends ParentAboutToChange while parentWidget() is still the old parent, and ParentChange
    // once it is the new one. The filter therefore leaves the first and joins the second; a box
    // left without a parent has nothing to watch.
    if (marge_ && parentWidget()) {
        if (e->type() == QEvent::ParentAboutToChange)
            parentWidget()->removeEventFilter(marge_);
        else if (e->type() == QEvent::ParentChange)
            parentWidget()->installEventFilter(marge_);
    }
    return BoutonBase::event(e);
}

void CaseQuorel::definirCoche(bool coche) {
    coche_ = coche;
    majAccessibilite();
    update();
}

// Only the drawing changes, to half opacity; this does not enable or disable the button.
void CaseQuorel::definirEnCours(bool enCours) {
    enCours_ = enCours;
    update();
}

void CaseQuorel::majAccessibilite() {
    // La valeur dite « Oui » ou « Non » ; cochée, la case est un élément retenu.
    setCheckable(true);
    // setChecked emits toggled, not clicked, so bringing the state up to date from code does not
    // call basculer again.
    setChecked(coche_);
    setAccessibleDescription(coche_ ? QStringLiteral("Oui") : QStringLiteral("Non"));
}

QColor CaseQuorel::couleurAplat() const {
    return aplat_.value_or(Theme::couleur(&Palette::lien, this));
}

QColor CaseQuorel::couleurSurAplat() const {
    return surAplat_.value_or(Theme::couleur(&Palette::fond, this));
}

// Checked, the border takes the fill colour and merges with it; unchecked, it is a blend of muted
// ink and background.
QColor CaseQuorel::couleurBord() const {
    return coche_ ? couleurAplat()
                  : Theme::couleur(Apparence::melange(&Palette::encreAttenuee, &Palette::fond, 0.42), this);
}

QSize CaseQuorel::sizeHint() const {
    return cible_.compacte ? QSize(16, 16) : QSize(24, 24);
}

// The compact widget is itself 16 by 16, so the square fills it and the wider click zone lies
// outside the widget. Otherwise the square sits in the 24-point widget.
QRectF CaseQuorel::caseDessinee() const {
    return cible_.compacte ? QRectF(0, 0, 16, 16) : cible_.caseDans(QRectF(rect()));
}

bool CaseQuorel::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void CaseQuorel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(enCours_ ? 0.5 : 1);
    const QRectF boite = caseDessinee();
    QPainterPath forme;
    forme.addRoundedRect(boite, 5, 5);
    if (coche_)
        p.fillPath(forme, couleurAplat());
    // Le trait de 1,5 à l'intérieur du bord.
    QPainterPath bord;
    // A 1.5 stroke straddles its path, so the path is inset by 0.75 to keep the outer edge on the
    // box; the radius shrinks equally, from 5 to 4.25.
    bord.addRoundedRect(boite.adjusted(0.75, 0.75, -0.75, -0.75), 4.25, 4.25);
    p.setPen(QPen(couleurBord(), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bord);
    if (coche_)
        PictoVue::dessiner(p, Picto::coche, boite.center() - QPointF(5.5, 5.5), 11, couleurSurAplat());
    // Full opacity returns before the focus ring, which stays clear even while the box is dimmed.
    p.setOpacity(1);
    dessinerFocus(p, boite.adjusted(-2, -2, 2, 2), 7);
}

// ---- BoutonDeLien ----

BoutonDeLien::BoutonDeLien(QString url, Picto picto, QString libelle, QWidget* parent)
    : BoutonBase(parent), url_(std::move(url)), picto_(picto) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(libelle);
    setAccessibleName(libelle);
    new SurvolRond(this);
    connect(this, &QAbstractButton::clicked, this, [this] { ouvrir(this, url_); });
}

void BoutonDeLien::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre(rect());
    PictoVue::dessiner(p, picto_, cadre.center() - QPointF(6.5, 6.5), 13, Theme::couleur(&Palette::lien, this));
    dessinerFocus(p, cadre.adjusted(1, 1, -1, -1), 10);
}

// ---- LienSortant ----

LienSortant::LienSortant(QString texte, QString url, double taille, bool icone, std::optional<QString> infobulle,
                         QWidget* parent)
    : BoutonBase(parent), texte_(std::move(texte)), url_(std::move(url)), taille_(taille), icone_(icone) {
    setText(texte_);
    setAccessibleName(texte_);
    // Without a tooltip of its own, the link shows its address.
    setToolTip(infobulle.value_or(url_));
    // The height depends on the width because the text may wrap; the flag makes layouts ask
    // heightForWidth.
    QSizePolicy politique(QSizePolicy::Preferred, QSizePolicy::Minimum);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    setFont(Typographie::texte(taille_, QFont::Normal));
    connect(this, &QAbstractButton::clicked, this, [this] { ouvrir(this, url_); });
}

bool LienSortant::montreIcone(bool icone, const QString& url) {
    if (!icone)
        return false;
    // The scheme is compared in lower case: "MAILTO:a" gives "mailto" and no icon. An address with
    // no colon, or starting with one, has an empty scheme and keeps the icon.
    const qsizetype deuxPoints = url.indexOf(u':');
    const QString schema = deuxPoints > 0 ? url.left(deuxPoints).toLower() : QString();
    return schema != u"mailto";
}

// A gap of 4 plus an icon one point smaller than the text: 16 for a size of 13, or 0 without an
// icon. Measuring and painting both subtract this, so they must keep using the same value.
double LienSortant::largeurIcone() const {
    return iconeMontree() ? 4 + (taille_ - 1) : 0;
}

QStringList LienSortant::lignes(double largeurTexte) const {
    const QFont police = font();
    QStringList r;
    QTextLayout mise(texte_, police);
    mise.beginLayout();
    qsizetype debutSeconde = -1, fin = 0;
    for (int i = 0; i < 2; ++i) {
        QTextLine ligne = mise.createLine();
        if (!ligne.isValid())
            break;
        // The floor of 1 keeps the layout width positive when the icon takes all the room.
        ligne.setLineWidth(std::max(1.0, largeurTexte));
        if (i == 1)
            debutSeconde = ligne.textStart();
        r.append(texte_.mid(ligne.textStart(), ligne.textLength()).trimmed());
        // The end is taken before trimming, so it can be compared with the full text length to
        // tell whether anything remains after the second line.
        fin = ligne.textStart() + ligne.textLength();
    }
    mise.endLayout();
    // Au-delà de deux lignes, la seconde se termine par des points de suspension.
    if (fin < texte_.size() && debutSeconde >= 0)
        r.last() = QFontMetricsF(police).elidedText(texte_.mid(debutSeconde).trimmed(), Qt::ElideRight, largeurTexte);
    return r;
}

// The preferred size is the whole text on one line, rounded up so that fractions are not cut off.
QSize LienSortant::sizeHint() const {
    const QFontMetricsF m(font());
    return QSize(static_cast<int>(std::ceil(m.horizontalAdvance(texte_) + largeurIcone())),
                 static_cast<int>(std::ceil(m.height())));
}

int LienSortant::heightForWidth(int largeur) const {
    const QFontMetricsF m(font());
    // At least one line is counted, so the height never falls to zero for lack of lines.
    const auto n = std::max<qsizetype>(1, lignes(largeur - largeurIcone()).size());
    return static_cast<int>(std::ceil(m.height() * static_cast<double>(n)));
}

void LienSortant::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor lien = Theme::couleur(&Palette::lien, this);
    QFont police = font();
    // The underline is set on a local copy, so hovering does not alter the widget's font that the
    // line breaking reads.
    police.setUnderline(survole());
    p.setFont(police);
    p.setPen(lien);
    const QFontMetricsF m(police);
    const double largeurTexte = width() - largeurIcone();
    const QStringList ls = lignes(largeurTexte);
    const double hauteur = m.height() * static_cast<double>(ls.size());
    double y = (height() - hauteur) / 2;
    // Le pictogramme suit le bloc du texte (sa ligne la plus large), centré en hauteur.
    double plusLarge = 0;
    for (const QString& l : ls) {
        p.drawText(QPointF(0, y + m.ascent()), l);
        plusLarge = std::max(plusLarge, m.horizontalAdvance(l));
        y += m.height();
    }
    if (iconeMontree()) {
        const double t = taille_ - 1;
        // The icon stays within the width reserved for it: its left edge is at most 4 past the
        // text area, even if a line measures wider.
        PictoVue::dessiner(p, Picto::lienExterne, QPointF(std::min(plusLarge, largeurTexte) + 4, (height() - t) / 2),
                           t, lien);
    }
    dessinerFocus(p, QRectF(rect()).adjusted(0, 0, 0, 0), 4);
}
