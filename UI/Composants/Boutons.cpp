/*
 * Paints and drives the hand-drawn buttons, and gives ordinary Qt buttons the same cursor and
 * press feedback. The widgets share one base that turns pointer, press, key and focus events into
 * two animated values, hover and press scale, plus a spinner phase; every change of these asks for
 * a repaint, and the paint handlers only read them. The labelled buttons and the link measure and
 * draw their content with the same row structure, so a size hint and its painting must be built
 * from the same figures. The rest works through event filters owned by the widget they serve,
 * which let events through except for the Enter keys of hand-painted rows.
 */
#include "Boutons.h"

#include "Animateur.h"
#include "BoutonAccessible.h"
#include "HaloMagnetique.h"
#include "PictoVue.h"
#include "Rouet.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The radius is half the shorter side, so the ends are full half circles: 200 by 48 gets a radius
// of 24, and a square becomes a circle.
QPainterPath capsule(const QRectF& r) {
    QPainterPath p;
    const double rayon = std::min(r.width(), r.height()) / 2;
    p.addRoundedRect(r, rayon, rayon);
    return p;
}

// Une rangée centrée : [rouet ou pictogramme] espace titre.
struct Rangee {
    // Zero means no mark, and then neither its square nor the gap is reserved.
    double cotePicto = 0;
    double espace = 8;
    QString titre;
    QFont police;
    // The gap counts only when there is both a mark and a title: a mark of 16, a gap of 8 and a
    // title 50 wide give 74, while the mark alone gives 16.
    double largeur() const {
        const double t = titre.isEmpty() ? 0 : QFontMetricsF(police).horizontalAdvance(titre);
        return (cotePicto > 0 ? cotePicto + (t > 0 ? espace : 0) : 0) + t;
    }
};

// Draws the row from left to right with x as a moving pen, starting half the total width left of
// the centre. The spinner wins over the pictogram, and both use the square given by cotePicto, so
// the caller must size that square for the one it asks for. With pictoApres the title comes first
// and the mark follows it.
void dessinerRangee(QPainter& p, const QRectF& cadre, const Rangee& r, const QColor& couleur,
                    std::optional<Picto> picto, bool rouet, int phase, bool pictoApres = false) {
    const double l = r.largeur();
    double x = cadre.center().x() - l / 2;
    const double cy = cadre.center().y();
    const double t = r.titre.isEmpty() ? 0 : QFontMetricsF(r.police).horizontalAdvance(r.titre);
    auto dessinerMarque = [&] {
        const QRectF carre(x, cy - r.cotePicto / 2, r.cotePicto, r.cotePicto);
        if (rouet)
            Rouet::dessiner(p, carre, couleur, phase);
        else if (picto)
            PictoVue::dessiner(p, *picto, carre.topLeft(), r.cotePicto, couleur);
        // The lambda holds x by reference: this step is what puts the title after the mark instead
        // of on top of it.
        x += r.cotePicto + (t > 0 ? r.espace : 0);
    };
    if (r.cotePicto > 0 && !pictoApres)
        dessinerMarque();
    if (t > 0) {
        p.setFont(r.police);
        p.setPen(couleur);
        // The extra point of width absorbs rounding in the measured advance, so the last glyph is
        // not cut.
        p.drawText(QRectF(x, cadre.top(), t + 1, cadre.height()), Qt::AlignLeft | Qt::AlignVCenter, r.titre);
        x += t + (r.cotePicto > 0 ? r.espace : 0);
    }
    if (r.cotePicto > 0 && pictoApres)
        dessinerMarque();
}

}  // namespace

// ---- Styles ----

CurseurMain::CurseurMain(QWidget* vue) : QObject(vue) {
    // The filter is also a child of the view, so it lives exactly as long as the widget it
    // watches.
    vue->installEventFilter(this);
    appliquer(vue);
}

void CurseurMain::appliquer(QWidget* vue) {
    if (vue->isEnabled())
        vue->setCursor(Qt::PointingHandCursor);
    else
        vue->unsetCursor();
}

bool CurseurMain::eventFilter(QObject* objet, QEvent* e) {
    // Qt sends EnabledChange once the new state is in place, so isEnabled() already gives the
    // right answer. Comparing with parent() is what makes the cast to QWidget valid.
    if (e->type() == QEvent::EnabledChange && objet == parent())
        appliquer(static_cast<QWidget*>(objet));
    return false;
}

// Dims the whole button through a graphics effect that is switched on by pressed and off by
// released. The handlers test effet_ each time, because setting another effect on the button
// deletes this one and clears the pointer.
AttenuationDAppui::AttenuationDAppui(QAbstractButton* bouton, double opaciteAppui)
    : QObject(bouton), effet_(new QGraphicsOpacityEffect(bouton)) {
    effet_->setOpacity(1);
    // Sans atténuation, l'effet reste éteint : rien ne passe par une image intermédiaire.
    effet_->setEnabled(false);
    // The button takes ownership here, and any effect it had before is deleted.
    bouton->setGraphicsEffect(effet_);
    connect(bouton, &QAbstractButton::pressed, this, [this, opaciteAppui] {
        if (!effet_)
            return;
        effet_->setOpacity(opaciteAppui);
        effet_->setEnabled(true);
    });
    connect(bouton, &QAbstractButton::released, this, [this] {
        if (!effet_)
            return;
        effet_->setOpacity(1);
        effet_->setEnabled(false);
    });
}

// Reads 1 when the effect is switched off or gone, whatever opacity it last held.
double AttenuationDAppui::opacite() const {
    return effet_ && effet_->isEnabled() ? effet_->opacity() : 1;
}

namespace {

// Un bouton s'habille une seule fois : un second habit remplacerait l'effet du premier.
bool habiller(QAbstractButton* bouton, std::optional<double> opaciteAppui) {
    BoutonsAccessibles::installer();
    // The CurseurMain child doubles as the mark of a dressed button. The search stops at direct
    // children, so one belonging to a nested widget does not count.
    if (bouton->findChild<CurseurMain*>(QString(), Qt::FindDirectChildrenOnly))
        return false;
    new CurseurMain(bouton);
    if (opaciteAppui)
        new AttenuationDAppui(bouton, *opaciteAppui);
    return true;
}

}  // namespace

void BoutonQuorel::habiller(QAbstractButton* bouton) {
    ::habiller(bouton, opaciteAppui);
}

void LigneDeChoix::habiller(QAbstractButton* bouton) {
    // On a button already dressed, by this style or another, nothing more happens, so the palette
    // follower is not registered twice.
    if (!::habiller(bouton, opaciteAppui))
        return;
    Theme::suivrePalette(bouton, [](QPalette& pal, const QWidget* w) {
        const QColor encre = Theme::couleur(&Palette::encre, w);
        pal.setColor(QPalette::ButtonText, encre);
        pal.setColor(QPalette::WindowText, encre);
        pal.setColor(QPalette::Text, encre);
    });
}

// No press dimming is asked for, but the button still counts as dressed: a later call to another
// style adds no dimming to it. Only a QPushButton has a flat mode to set.
void BoutonNu::habiller(QAbstractButton* bouton) {
    if (auto* b = qobject_cast<QPushButton*>(bouton))
        b->setFlat(true);
    ::habiller(bouton, std::nullopt);
}

// An inactive button ignores the hover value, so a fade still running cannot tint it.
QColor StyleAction::fond(bool actif, double survol, const QWidget* vue) {
    if (!actif)
        return Theme::couleur(&Palette::champ, vue);
    return Theme::melanger(Theme::couleur(&Palette::action, vue), Theme::couleur(&Palette::actionSurvol, vue), survol);
}

double StyleAction::echelleVisee(bool actif, bool presse) {
    return actif && presse && !Theme::mouvementReduit() ? 0.97 : 1;
}

// ---- BoutonBase ----

BoutonBase::BoutonBase(QWidget* parent)
    : QAbstractButton(parent), survolAnime_(new Animateur(0, this)), pression_(new Animateur(1, this)) {
    BoutonsAccessibles::installer();
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // Each animation step triggers a repaint, and painting picks up the current values; nothing
    // else has to be stored between the two.
    connect(survolAnime_, &Animateur::change, this, qOverload<>(&QWidget::update));
    connect(pression_, &Animateur::change, this, qOverload<>(&QWidget::update));
    // Only buttons that opted in through suivrePression shrink, but the release handler returns to
    // 1 for all of them. A button whose option is switched off during a press therefore still gets
    // back to full size.
    connect(this, &QAbstractButton::pressed, this, [this] {
        if (suitPression_ && !Theme::mouvementReduit())
            pression_->viser(StyleAction::echelleVisee(true, true), StyleAction::fonduAppuiMs);
        update();
    });
    connect(this, &QAbstractButton::released, this, [this] {
        // With reduced motion the return takes 0 ms, which also covers the setting being turned on
        // in the middle of a press.
        pression_->viser(1, Theme::mouvementReduit() ? 0 : StyleAction::fonduAppuiMs);
        update();
    });
    appliquerCurseur();
}

double BoutonBase::echellePression() const {
    return pression_->valeur();
}

// Affects the presses to come; a scale already under way is left alone.
void BoutonBase::suivrePression(bool actif) {
    suitPression_ = actif;
}

void BoutonBase::appliquerCurseur() {
    CurseurMain::appliquer(this);
}

void BoutonBase::enterEvent(QEnterEvent* e) {
    // A disabled button takes no hover, so its target stays 0 even with the pointer over it.
    survole_ = isEnabled();
    survolAnime_->viser(survole_ ? 1 : 0, fonduSurvol_);
    QAbstractButton::enterEvent(e);
}

void BoutonBase::leaveEvent(QEvent* e) {
    survole_ = false;
    survolAnime_->viser(0, fonduSurvol_);
    QAbstractButton::leaveEvent(e);
}

// A duration of 0 drops the hover without a fade, so the button is at rest when it is shown again.
void BoutonBase::hideEvent(QHideEvent* e) {
    survole_ = false;
    survolAnime_->viser(0, 0);
    QAbstractButton::hideEvent(e);
}

void BoutonBase::changeEvent(QEvent* e) {
    // This is the single place where the cursor follows the enabled state, so subclasses only need
    // to call setEnabled. Disabling also cancels the hover at once.
    if (e->type() == QEvent::EnabledChange) {
        appliquerCurseur();
        if (!isEnabled()) {
            survole_ = false;
            survolAnime_->viser(0, 0);
        }
        update();
    }
    QAbstractButton::changeEvent(e);
}

void BoutonBase::keyPressEvent(QKeyEvent* e) {
    // Enter clicks on the press itself, without the down state that Space goes through. A held key
    // clicks once, since its repeats go to the base handler instead. Returning without ignoring
    // the event keeps it from reaching the parent widget.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
        if (isEnabled())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void BoutonBase::keyReleaseEvent(QKeyEvent* e) {
    // The click already happened on the press, so the release is swallowed.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        return;
    QAbstractButton::keyReleaseEvent(e);
}

void BoutonBase::focusInEvent(QFocusEvent* e) {
    // The reason is known only at this moment, so it is kept for later repaints.
    focusClavier_ = AnneauDeFocus::venuDuClavier(e->reason());
    QAbstractButton::focusInEvent(e);
}

void BoutonBase::focusOutEvent(QFocusEvent* e) {
    focusClavier_ = false;
    QAbstractButton::focusOutEvent(e);
}

void BoutonBase::dessinerFocus(QPainter& p, const QRectF& forme, double rayon) {
    if (focusClavier())
        AnneauDeFocus::dessiner(p, this, forme, rayon);
}

// ---- L'anneau du focus, le clavier des rangées ----

bool AnneauDeFocus::venuDuClavier(Qt::FocusReason raison) {
    // OtherFocusReason is what setFocus() uses by default, hence the ring after a focus given by
    // code. Mouse, popup and window activation reasons give no ring.
    return raison == Qt::TabFocusReason || raison == Qt::BacktabFocusReason || raison == Qt::ShortcutFocusReason ||
           raison == Qt::OtherFocusReason;
}

// Two cases are drawn. A circle of 36 in a view of 44 leaves room: the ring is 40 wide, 2 points
// outside it, with no inner line. A shape filling a 200 by 48 view does not: the ring is cut back
// to 198 by 46, its radius falls from 26 to 23, and the inner line is added.
void AnneauDeFocus::dessiner(QPainter& p, const QWidget* vue, const QRectF& forme, double rayon) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::avecOpacite(Theme::couleur(&Palette::lien, vue), 0.55), 2));
    // Autour de la forme ; une forme qui remplit la vue a son anneau sur son
    // bord, plutôt que rogné par le cadre.
    const QRectF dedans = QRectF(vue->rect()).adjusted(1, 1, -1, -1);
    QRectF anneau = forme.adjusted(-2, -2, 2, 2);
    const bool surLaForme = !dedans.contains(anneau);
    if (surLaForme)
        anneau = anneau.intersected(dedans);
    // The radius is capped at half of each side, since the ring may have been cut back after the 2
    // points were added.
    const double r = std::min({rayon + 2, anneau.width() / 2, anneau.height() / 2});
    p.drawRoundedRect(anneau, r, r);
    // Posé sur la forme, l'anneau s'y fondrait (un bouton plein de la même
    // teinte) : un liseré du fond l'en détache.
    if (surLaForme) {
        p.setPen(QPen(Theme::couleur(&Palette::fond, vue), 1.5));
        // 1.75 is half of the 2 point ring plus half of the 1.5 point line, so the two strokes
        // touch without overlapping.
        const QRectF lisere = anneau.adjusted(1.75, 1.75, -1.75, -1.75);
        const double rl = std::max(0.0, r - 1.75);
        p.drawRoundedRect(lisere, rl, rl);
    }
    p.restore();
}

ClavierDeRangee::ClavierDeRangee(QAbstractButton* rangee) : QObject(rangee) {
    rangee->setFocusPolicy(Qt::StrongFocus);
    rangee->installEventFilter(this);
}

// Finds the filter among the direct children of the row; a row that never received one shows no
// ring.
bool ClavierDeRangee::focusClavier(const QWidget* rangee) {
    if (!rangee->hasFocus())
        return false;
    const auto* clavier = rangee->findChild<ClavierDeRangee*>(QString(), Qt::FindDirectChildrenOnly);
    return clavier && clavier->clavier_;
}

bool ClavierDeRangee::eventFilter(QObject* objet, QEvent* e) {
    auto* rangee = qobject_cast<QAbstractButton*>(objet);
    if (!rangee)
        return false;
    switch (e->type()) {
        case QEvent::FocusIn:
            clavier_ = AnneauDeFocus::venuDuClavier(static_cast<QFocusEvent*>(e)->reason());
            rangee->update();
            break;
        case QEvent::FocusOut:
            clavier_ = false;
            rangee->update();
            break;
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // Shift and the keypad flag are tolerated; with Ctrl, Alt or Meta the key goes on to
            // the row as usual.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                !(k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))) {
                // Repeats and a disabled row produce no click, yet the key is consumed all the
                // same.
                if (!k->isAutoRepeat() && rangee->isEnabled())
                    rangee->click();
                return true;
            }
            break;
        }
        case QEvent::KeyRelease: {
            const int touche = static_cast<QKeyEvent*>(e)->key();
            if (touche == Qt::Key_Return || touche == Qt::Key_Enter)
                return true;
            break;
        }
        default:
            break;
    }
    return false;
}

// Starts or stops the spinner. Each deadline fires once and then programs the next, every 90 ms,
// so the 8 phases make a full turn in 720 ms. Stopping keeps phase_, and a later start carries on
// from there.
void BoutonBase::faireTourner(bool enCours) {
    if (!enCours) {
        tour_.reset();
        return;
    }
    // A second start while a deadline is pending must not add another, or the spinner would run
    // faster.
    if (tour_)
        return;
    tour_ = Plateforme::Horloge::courante().programmer(90, this, [this] {
        // tour_ has to be emptied before the call below: if it still held this deadline,
        // faireTourner would return early and the spinner would stop after one step.
        Echeances::liberer(tour_);
        phase_ = (phase_ + 1) % 8;
        update();
        faireTourner(true);
    });
}

// ---- BoutonPrincipal ----

std::pair<double, double> BoutonPrincipal::tailles(double hauteur) {
    // Gives the text size first, then the side of the pictogram. The thresholds are lower bounds:
    // 50 falls in the second case and gives 15 and 18, 44 gives 14 and 16.
    if (hauteur >= 52)
        return {16, 19};
    if (hauteur >= 48)
        return {15, 18};
    return {14, 16};
}

BoutonPrincipal::BoutonPrincipal(QString titre, std::optional<Picto> picto, double hauteur, QWidget* parent)
    : BoutonBase(parent), hauteur_(hauteur), picto_(picto) {
    setText(titre);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    suivrePression(true);
    definirFonduSurvol(StyleAction::fonduSurvolMs);
    // Without a parent the halo waits for event(), which builds it when the button is placed
    // somewhere.
    if (parent)
        halo_ = new HaloMagnetique(this, true);
    majEtat();
}

void BoutonPrincipal::definirEnCours(bool enCours) {
    enCours_ = enCours;
    majEtat();
}

void BoutonPrincipal::definirActif(bool actif) {
    actif_ = actif;
    majEtat();
}

// Every change of actif_ or enCours_ must pass through here. The button is enabled only when
// active and not waiting, but the press scale, the halo and the colours follow actif_ alone, so a
// waiting button refuses clicks and keeps its accent look.
void BoutonPrincipal::majEtat() {
    setEnabled(actif_ && !enCours_);
    suivrePression(actif_);
    if (halo_)
        halo_->definirActif(actif_);
    faireTourner(enCours_);
    setAccessibleDescription(enCours_ ? QStringLiteral("Chargement") : QString());
    update();
}

bool BoutonPrincipal::event(QEvent* e) {
    // Le halo suit le bouton quand il change de parent.
    if (e->type() == QEvent::ParentChange && !halo_ && parentWidget())
        halo_ = new HaloMagnetique(this, actif_);
    return BoutonBase::event(e);
}

QSize BoutonPrincipal::sizeHint() const {
    const auto [texte, picto] = tailles(hauteur_);
    // The spinner is one point smaller than the pictogram. At a height of 52 with a title 100
    // wide, the waiting button asks for 18 + 8 + 100 + 44 = 170, the 44 being the side margins.
    // paintEvent builds the same row, and the two must change together.
    Rangee r{(enCours_ || picto_) ? (enCours_ ? picto - 1 : picto) : 0, 8, text(),
             Typographie::texte(texte, QFont::DemiBold)};
    return {int(std::ceil(r.largeur() + 2 * 22)), int(std::ceil(hauteur_))};
}

// A square of the button's height, the point where the capsule has become a circle.
QSize BoutonPrincipal::minimumSizeHint() const {
    return {int(std::ceil(hauteur_)), int(std::ceil(hauteur_))};
}

void BoutonPrincipal::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre = QRectF(rect());
    const double k = echellePression();
    // Moving to the centre, scaling and moving back shrinks the button around its middle. The
    // transform stays in force to the end, so the title and the focus ring shrink with it.
    p.translate(cadre.center());
    p.scale(k, k);
    p.translate(-cadre.center());
    p.fillPath(capsule(cadre), StyleAction::fond(actif_, survolAnime_->valeur(), this));
    const auto [texte, picto] = tailles(hauteur_);
    // Tests actif_ and not isEnabled(), which is also false during a wait.
    const QColor encre = Theme::couleur(actif_ ? &Palette::surAction : &Palette::encreAttenuee, this);
    Rangee r{(enCours_ || picto_) ? (enCours_ ? picto - 1 : picto) : 0, 8, text(),
             Typographie::texte(texte, QFont::DemiBold)};
    dessinerRangee(p, cadre, r, encre, picto_, enCours_, phase());
    dessinerFocus(p, cadre, cadre.height() / 2);
}

// ---- BoutonDiscret ----

BoutonDiscret::BoutonDiscret(QString titre, std::optional<Picto> picto, double hauteur, bool destructif,
                             QWidget* parent)
    : BoutonBase(parent), hauteur_(hauteur), picto_(picto), destructif_(destructif) {
    setText(titre);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BoutonDiscret::definirEnCours(bool enCours) {
    enCours_ = enCours;
    // The two flags are kept apart so that the end of a wait does not enable a button that was
    // made inactive meanwhile.
    setEnabled(actif_ && !enCours_);
    faireTourner(enCours_);
    update();
}

void BoutonDiscret::definirActif(bool actif) {
    actif_ = actif;
    setEnabled(actif_ && !enCours_);
    update();
}

QColor BoutonDiscret::couleurEncre() const {
    // A waiting button is disabled but still active, so it keeps its normal ink.
    if (!actif_)
        return Theme::couleur(&Palette::encreTertiaire, this);
    return Theme::couleur(destructif_ ? &Palette::destructif : &Palette::encre, this);
}

QSize BoutonDiscret::sizeHint() const {
    // The spinner takes 16, the pictogram 17. With a pictogram and a title 60 wide this gives 17 +
    // 8 + 60 + 40 = 125; paintEvent repeats the same figures.
    Rangee r{enCours_ ? 16.0 : (picto_ ? 17.0 : 0.0), 8, text(), Typographie::texte(14, QFont::DemiBold)};
    return {int(std::ceil(r.largeur() + 2 * 20)), int(std::ceil(hauteur_))};
}

QSize BoutonDiscret::minimumSizeHint() const {
    return {int(std::ceil(hauteur_)), int(std::ceil(hauteur_))};
}

void BoutonDiscret::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The press dims the fill and the row together; the opacity goes back to 1 before the focus
    // ring, which is drawn at full strength.
    p.setOpacity(BoutonQuorel::opacite(isDown()));
    const QRectF cadre = QRectF(rect());
    QColor fond = Theme::couleur(&Palette::champ, this);
    // Un voile d'encre discret au survol.
    fond = Theme::melanger(fond, Theme::couleur(&Palette::encre, this), 0.05 * survolAnime_->valeur());
    p.fillPath(capsule(cadre), fond);
    Rangee r{enCours_ ? 16.0 : (picto_ ? 17.0 : 0.0), 8, text(), Typographie::texte(14, QFont::DemiBold)};
    dessinerRangee(p, cadre, r, couleurEncre(), picto_, enCours_, phase());
    p.setOpacity(1);
    dessinerFocus(p, cadre, cadre.height() / 2);
}

// ---- BoutonRond ----

BoutonRond::BoutonRond(Picto picto, Allure allure, double cote, std::optional<Theme::Nuance> encre,
                       std::optional<QString> libelle, QWidget* parent)
    : BoutonBase(parent), picto_(picto), allure_(allure), cote_(cote), encre_(encre) {
    // The button shows no text, so this name is what a screen reader announces; the tooltip
    // repeats it.
    setAccessibleName(libelle.value_or(Pictos::libelle(picto)));
    setToolTip(accessibleName());
    // The widget is at least 44 on each side whatever the circle drawn in it: a circle of 32 sits
    // in a 44 frame, and the surplus still takes clicks.
    const int cadre = int(std::ceil(std::max(cote, 44.0)));
    setFixedSize(cadre, cadre);
    if (allure == Allure::action) {
        suivrePression(true);
        definirFonduSurvol(StyleAction::fonduSurvolMs);
        if (parent)
            halo_ = new HaloMagnetique(this, true);
    }
}

void BoutonRond::definirEnCours(bool enCours) {
    enCours_ = enCours;
    // The enabled state follows enCours alone here: ending the wait enables the button.
    setEnabled(!enCours);
    faireTourner(enCours);
    update();
}

// For a circle of 40, the spinner measures 16.8, the pictogram 20 in the action style and 18.4 in
// the two others.
double BoutonRond::cotePicto() const {
    if (enCours_)
        return cote_ * 0.42;
    return cote_ * (allure_ == Allure::action ? 0.5 : 0.46);
}

QSize BoutonRond::sizeHint() const {
    const int cadre = int(std::ceil(std::max(cote_, 44.0)));
    return {cadre, cadre};
}

void BoutonRond::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QRectF cercle(centre.x() - cote_ / 2, centre.y() - cote_ / 2, cote_, cote_);
    const double h = survolAnime_->valeur();
    QColor encre;
    if (allure_ == Allure::action) {
        const double k = echellePression();
        p.translate(centre);
        p.scale(k, k);
        p.translate(-centre);
        p.setPen(Qt::NoPen);
        // The fill is asked for as active whatever the state, so the circle stays in accent colour
        // during a wait.
        p.setBrush(StyleAction::fond(true, h, this));
        p.drawEllipse(cercle);
        encre = encre_ ? encre_->pour(this) : Theme::couleur(&Palette::surAction, this);
    } else {
        p.setOpacity(BoutonQuorel::opacite(isDown()));
        const QColor champ = Theme::couleur(&Palette::champ, this);
        p.setPen(Qt::NoPen);
        // The card keeps an opaque disc and gets a veil of ink on top, 6% at most; the bare style
        // has no disc at rest and fades one in with the hover.
        p.setBrush(allure_ == Allure::carte ? champ : Theme::avecOpacite(champ, h));
        p.drawEllipse(cercle);
        if (allure_ == Allure::carte) {
            p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::encre, this), 0.06 * h));
            p.drawEllipse(cercle);
        }
        encre = encre_ ? encre_->pour(this) : Theme::couleur(&Palette::encre, this);
    }
    const double c = cotePicto();
    const QRectF carre(centre.x() - c / 2, centre.y() - c / 2, c, c);
    if (enCours_)
        Rouet::dessiner(p, carre, encre, phase());
    else
        PictoVue::dessiner(p, picto_, carre.topLeft(), c, encre);
    p.setOpacity(1);
    dessinerFocus(p, cercle, cote_ / 2);
}

// ---- Lien ----

Lien::Lien(QString titre, std::optional<Picto> picto, QWidget* parent) : BoutonBase(parent), picto_(picto) {
    setText(titre);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Lien::sizeHint() const {
    Rangee r{picto_ ? 14.0 : 0.0, 5, text(), Typographie::texte(13, graisse_)};
    // Leaves 2 points on each side of the row and never goes below 22 high, even with a small
    // font.
    return {int(std::ceil(r.largeur())) + 4, std::max(22, QFontMetrics(r.police).height() + 4)};
}

void Lien::definirGraisse(QFont::Weight graisse) {
    graisse_ = graisse;
    // The weight changes the width of the text, so the layout has to ask for sizeHint again.
    updateGeometry();
    update();
}

QColor Lien::couleurEncre() const {
    // A link has no active flag of its own, so the enabled state decides.
    return Theme::couleur(isEnabled() ? &Palette::lien : &Palette::encreTertiaire, this);
}

void Lien::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(BoutonQuorel::opacite(isDown()));
    Rangee r{picto_ ? 14.0 : 0.0, 5, text(), Typographie::texte(13, graisse_)};
    QFont f = r.police;
    // The underline is added for painting only and does not alter the text's advance, so the row
    // keeps its measured place.
    f.setUnderline(survole());
    r.police = f;
    // The last argument puts the pictogram after the title; a link never shows a spinner.
    dessinerRangee(p, QRectF(rect()), r, couleurEncre(), picto_, false, 0, true);
    p.setOpacity(1);
    dessinerFocus(p, QRectF(rect()).adjusted(1, 1, -1, -1), 6);
}

// ---- BoutonMenu ----

QAction* BoutonMenu::creer(const QString& titre, Picto picto, bool destructif, std::function<void()> action,
                           QObject* parent) {
    auto* a = new QAction(PictoImage::gabarit(picto, 20, 2), titre, parent);
    // The property travels with the action, so whoever draws the menu can read it there.
    a->setProperty("quorel.destructif", destructif);
    // The action is its own connection context, so the callback disappears with it. An empty
    // function is accepted and does nothing.
    QObject::connect(a, &QAction::triggered, a, [action = std::move(action)] {
        if (action)
            action();
    });
    return a;
}

// ---- SurvolQuorel ----

SurvolQuorel::SurvolQuorel(QWidget* vue, bool retenu, double rayon, std::optional<Theme::Nuance> teinte, bool rond)
    : QObject(vue),
      vue_(vue),
      retenu_(retenu),
      rayon_(rayon),
      teinte_(teinte),
      rond_(rond),
      anime_(new Animateur(0, this)) {
    // Without this attribute Qt would not send the HoverEnter and HoverLeave events the filter
    // relies on.
    vue->setAttribute(Qt::WA_Hover);
    vue->installEventFilter(this);
    connect(anime_, &Animateur::change, vue, qOverload<>(&QWidget::update));
}

void SurvolQuorel::definirRetenu(bool retenu) {
    retenu_ = retenu;
    vue_->update();
}

// A retained row is at 1 whatever the pointer does. Otherwise the animation is scaled: halfway
// through, a rounded row is at 0.3 and a round one at 0.5.
double SurvolQuorel::opacite() const {
    return retenu_ ? 1 : (rond_ ? 1 : 0.6) * anime_->valeur();
}

bool SurvolQuorel::eventFilter(QObject* objet, QEvent* e) {
    if (objet != vue_)
        return false;
    switch (e->type()) {
        case QEvent::HoverEnter:
            survole_ = true;
            anime_->viser(1, 120);
            break;
        case QEvent::HoverLeave:
            survole_ = false;
            anime_->viser(0, 120);
            break;
        // The filter runs before the view's own paintEvent, which is how the background ends up
        // beneath the content. The painter lives only inside the inner block: it must be closed
        // before the view opens its own on the same surface.
        case QEvent::Paint: {
            const double o = opacite();
            if (o > 0) {
                QPainter p(vue_);
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(Qt::NoPen);
                p.setBrush(
                    Theme::avecOpacite(teinte_ ? teinte_->pour(vue_) : Theme::couleur(&Palette::lavis, vue_), o));
                const QRectF r = QRectF(vue_->rect());
                if (rond_)
                    p.drawEllipse(r);
                else
                    p.drawRoundedRect(r, rayon_, rayon_);
            }
            break;
        }
        default:
            break;
    }
    // The filter consumes nothing; returning true on Paint would keep the view from drawing its
    // content.
    return false;
}
