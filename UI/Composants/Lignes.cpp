/*
 * Builds the rows of settings and choice lists out of child widgets, and paints the small marks by
 * hand. The clickable rows hand their clicks to a callback and leave their own state alone;
 * LigneBascule gets its new state back through definirActif, which also moves its Interrupteur.
 * The row constructors fill the layout first and call transparents last, so that the button alone
 * receives the mouse. For the conversation mark, definirEtat switches a BattementSiEnCours on or
 * off, and that object drives the repaints and supplies the opacity used in paintEvent.
 */
#include "Lignes.h"

#include "Animateur.h"
#include "PictoVue.h"
#include "Texte.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

PictoVue* pictoDeLigne(Picto p, Role role, QWidget* parent) {
    auto* v = new PictoVue(p, 19, std::nullopt, std::nullopt, parent);
    v->definirRole(role);
    return v;
}

// Les enfants d'une rangée bouton laissent les clics au bouton ; l'appui
// atténue les textes à 0,62.
void transparents(QAbstractButton* rangee) {
    // findChildren sees only the widgets that exist now, so a child added after this call would
    // still catch clicks meant for the row.
    for (QWidget* w : rangee->findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The texts are looked up at each press and release, not stored, so no pointer to a deleted
    // text can linger here.
    auto attenuer = [rangee](double o) {
        for (Texte* t : rangee->findChildren<Texte*>())
            t->definirOpacite(o);
    };
    QObject::connect(rangee, &QAbstractButton::pressed, rangee, [attenuer] { attenuer(BoutonQuorel::opaciteAppui); });
    QObject::connect(rangee, &QAbstractButton::released, rangee, [attenuer] { attenuer(1); });
}

}  // namespace

// ---- Interrupteur ----

Interrupteur::Interrupteur(bool actif, QWidget* parent)
    : QWidget(parent), actif_(actif), anime_(new Animateur(actif ? 1 : 0, this)) {
    setFixedSize(40, 24);
    // The switch stays out of the Tab order; the focus ring is drawn by the row that holds it.
    setFocusPolicy(Qt::NoFocus);
    connect(anime_, &Animateur::change, this, qOverload<>(&QWidget::update));
}

// Moves the switch without telling anyone: no signal goes out, so the caller that sets the state
// can't be called back from here. With reduced motion the duration is 0 instead of 250.
void Interrupteur::definirActif(bool actif) {
    actif_ = actif;
    anime_->viser(actif ? 1 : 0, Theme::mouvementReduit() ? 0 : 250);
}

double Interrupteur::position() const {
    return anime_->valeur();
}

void Interrupteur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = position();
    const QColor eteint = Theme::couleur(&Palette::bordure, this);
    const QColor allume = Theme::couleur(&Palette::lien, this);
    // Each channel goes from the off colour to the on colour in step with the knob; at t = 0.5 it
    // is the average of the two. Alpha isn't carried over, so the track is opaque.
    const QColor piste = QColor::fromRgbF(float(eteint.redF() + (allume.redF() - eteint.redF()) * t),
                                          float(eteint.greenF() + (allume.greenF() - eteint.greenF()) * t),
                                          float(eteint.blueF() + (allume.blueF() - eteint.blueF()) * t));
    p.setPen(Qt::NoPen);
    p.setBrush(piste);
    p.drawRoundedRect(QRectF(0, 0, 40, 24), 12, 12);
    // The knob is 18 wide with a margin of 3 on each side, so x runs from 3 to 19; at t = 1 its
    // right edge is at 37, which is 40 − 3.
    const double x = 3 + t * (40 - 6 - 18);
    // L'ombre du bouton : l'encre à 25 %, un point plus bas.
    p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::encre, this), 0.25));
    // Drawn before the knob, which covers most of it: the shadow reaches down to 22.5 and the knob
    // to 21, so a thin rim shows below.
    p.drawEllipse(QRectF(x - 0.5, 3 + 0.5, 19, 19));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, 3, 18, 18));
}

// ---- LigneInfo ----

LigneInfo::LigneInfo(std::optional<Picto> picto, QString titre, QString valeur, QWidget* parent) : QWidget(parent) {
    auto* r = new QHBoxLayout(this);
    r->setContentsMargins(14, 10, 14, 10);
    r->setSpacing(12);
    if (picto)
        r->addWidget(pictoDeLigne(*picto, &Palette::encre, this));
    ligne_ = new LigneAdaptative(8, 4, this);
    ligne_->ajouter(new Texte(titre, Typographie::texte(15, QFont::Medium), &Palette::encre));
    ligne_->ajouter(new Texte(valeur, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee));
    r->addWidget(ligne_, 1);
    setMinimumHeight(44);
}

// ---- LigneBascule ----

LigneBascule::LigneBascule(std::optional<Picto> picto, QString titre, std::optional<QString> note, bool actif,
                           std::function<void(bool)> basculer, QWidget* parent)
    : BoutonBase(parent), actif_(actif) {
    // paintEvent doesn't draw this text, since a child Texte shows the title; it gives the button
    // its name for screen readers.
    setText(titre);
    // With a fixed vertical policy the layout takes the height from sizeHint, which is why
    // sizeHint has to follow the current width.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* r = new QHBoxLayout(this);
    r->setContentsMargins(14, 8, 14, 8);
    r->setSpacing(12);
    if (picto)
        r->addWidget(pictoDeLigne(*picto, &Palette::encre, this));
    auto* col = new QVBoxLayout;
    col->setSpacing(2);
    col->addWidget(new Texte(titre, Typographie::texte(15, QFont::Medium), &Palette::encre, this));
    if (note) {
        auto* n = new Texte(*note, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, this);
        n->setWordWrap(true);
        col->addWidget(n);
    }
    r->addLayout(col, 1);
    r->addSpacing(8);
    interrupteur_ = new Interrupteur(actif, this);
    r->addWidget(interrupteur_);
    transparents(this);
    setMinimumHeight(44);
    // The callback receives the wanted state, the opposite of actif_. The member itself changes
    // only in definirActif, so a caller that accepts the change has to call it.
    connect(this, &QAbstractButton::clicked, this, [this, basculer = std::move(basculer)] {
        if (basculer)
            basculer(!actif_);
    });
    // The switch was already built in this state, so nothing slides; the call is there for the
    // description and the checked state.
    definirActif(actif);
}

// Keeps the switch, the spoken description and the button's checked state in step. setChecked can
// emit toggled but not clicked, so basculer isn't called again.
void LigneBascule::definirActif(bool actif) {
    actif_ = actif;
    interrupteur_->definirActif(actif);
    setAccessibleDescription(actif ? QStringLiteral("activé") : QStringLiteral("désactivé"));
    setCheckable(true);
    setChecked(actif);
}

// Une note qui passe à la ligne fait grandir la rangée : sa hauteur fixe est
// celle de sa largeur du moment.
QSize LigneBascule::sizeHint() const {
    QSize s = layout()->sizeHint().expandedTo({0, 44});
    if (width() > 0)
        s.setHeight(heightForWidth(width()));
    return s;
}

int LigneBascule::heightForWidth(int largeur) const {
    // Includes the layout's margins, and a row is never lower than 44, even with a single short
    // line.
    return std::max(44, layout()->totalHeightForWidth(largeur));
}

void LigneBascule::resizeEvent(QResizeEvent* e) {
    BoutonBase::resizeEvent(e);
    // Only a change of width can rewrap the note. Testing the width first keeps the resize that
    // follows updateGeometry, where only the height differs, from asking for yet another one.
    if (e->size().width() != e->oldSize().width() && heightForWidth(width()) != height())
        updateGeometry();
}

void LigneBascule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dessinerFocus(p, QRectF(rect()).adjusted(3, 3, -3, -3), 8);
}

// ---- LigneNavigation ----

LigneNavigation::LigneNavigation(std::optional<Picto> picto, QString titre, std::optional<QString> valeur,
                                 bool destructif, bool mene, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent) {
    setText(titre);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The role is a pointer to a Palette member, shared by the icon and the title so that a
    // destructive row has both in the same colour.
    const Role role = destructif ? &Palette::destructif : &Palette::encre;
    auto* r = new QHBoxLayout(this);
    r->setContentsMargins(14, 10, 14, 10);
    r->setSpacing(12);
    if (picto)
        r->addWidget(pictoDeLigne(*picto, role, this));
    auto* ligne = new LigneAdaptative(8, 4, this);
    ligne->ajouter(new Texte(titre, Typographie::texte(15, QFont::Medium), role));
    if (valeur) {
        auto* v = new Texte(*valeur, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee);
        v->setWordWrap(Typographie::tailleAccessible());
        // Une ligne, deux aux tailles d'accessibilité, coupée au-delà.
        v->definirLignesMax(Typographie::lignes(1));
        ligne->ajouter(v);
    }
    r->addWidget(ligne, 1);
    // A destructive row gets no chevron even when mene is true; chevron_ then stays null, and
    // chevron() reports just that.
    if (mene && !destructif) {
        auto* c = new PictoVue(Picto::chevronDroit, 16, std::nullopt, std::nullopt, this);
        c->definirRole(&Palette::encreTertiaire);
        r->addWidget(c);
        chevron_ = c;
    }
    transparents(this);
    setMinimumHeight(44);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize LigneNavigation::sizeHint() const {
    // The vertical policy is fixed, so this floor of 44 is what keeps a row with small contents
    // tall enough to press.
    return layout()->sizeHint().expandedTo({0, 44});
}

void LigneNavigation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dessinerFocus(p, QRectF(rect()).adjusted(3, 3, -3, -3), 8);
}

// ---- LigneChoix ----

LigneChoix::LigneChoix(QString titre, std::optional<QString> detail, bool coche, bool teinter,
                       std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), coche_(coche), teinter_(teinter) {
    setText(titre);
    setCheckable(true);
    setChecked(coche);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* r = new QHBoxLayout(this);
    r->setContentsMargins(14, 0, 14, 0);
    r->setSpacing(10);
    auto* marque = new PictoVue(Picto::coche, 17, std::nullopt, std::nullopt, this);
    // Transparente quand ce n'est pas le choix : elle garde sa place.
    marque->definirRole(&Palette::succesEncre, coche ? 1 : 0);
    r->addWidget(marque);
    r->addWidget(
        new Texte(titre, Typographie::texte(15, coche ? QFont::DemiBold : QFont::Normal), &Palette::encre, this), 1);
    r->addSpacing(8);
    if (detail) {
        // Tabular digits all have the same width, so numbers in the details of successive rows
        // line up.
        const QFont f = Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal));
        r->addWidget(new Texte(*detail, f, &Palette::encreTertiaire, this));
    }
    transparents(this);
    setMinimumHeight(50);
    connect(this, &QAbstractButton::clicked, this, [this, action = std::move(action)] {
        // A checkable button has already flipped itself when clicked arrives: with coche_ true it
        // is now unchecked, and this puts it back before the action runs.
        setChecked(coche_);  // la rangée ne change pas sa valeur elle-même
        if (action)
            action();
    });
}

QColor LigneChoix::fond() const {
    // The tint needs both flags; a checked row built without teinter shows only its mark and its
    // bolder title.
    return coche_ && teinter_ ? Theme::couleur(&Palette::lavis, this) : QColor(Qt::transparent);
}

QSize LigneChoix::sizeHint() const {
    return layout()->sizeHint().expandedTo({0, 50});
}

void LigneChoix::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fond());
    dessinerFocus(p, QRectF(rect()).adjusted(3, 3, -3, -3), 8);
}

// ---- Pilule et pastilles ----

PiluleProjet::PiluleProjet(QString nom, std::optional<QColor> couleur, QWidget* parent)
    : QWidget(parent), nom_(std::move(nom)), couleur_(couleur) {
    // Reads the member, because the parameter nom was moved from in the initialiser list.
    setAccessibleName(nom_);
    // Maximum lets a tight layout make the pill narrower than its hint but not wider; paintEvent
    // then shortens the name with an ellipsis.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QColor PiluleProjet::encre() const {
    // Over the pale tint of a project colour the text uses the ordinary ink; without a colour, the
    // pair is surLavis on lavis. This test must match the one in fond().
    return Theme::couleur(couleur_ ? &Palette::encre : &Palette::surLavis, this);
}

QColor PiluleProjet::fond() const {
    return couleur_ ? Theme::avecOpacite(*couleur_, 0.18) : Theme::couleur(&Palette::lavis, this);
}

QSize PiluleProjet::sizeHint() const {
    const QFontMetrics fm(Typographie::texte(11, QFont::DemiBold));
    // The 16 and the 6 are the margins paintEvent takes off, 8 on each side and 3 above and below.
    // The extra 1 absorbs rounding: paintEvent measures in fractions, and a name a hair too wide
    // would be cut.
    return {fm.horizontalAdvance(nom_) + 16 + 1, fm.height() + 6};
}

void PiluleProjet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fond());
    p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    const QFont f = Typographie::texte(11, QFont::DemiBold);
    p.setFont(f);
    p.setPen(encre());
    const QRectF r = QRectF(rect()).adjusted(8, 3, -8, -3);
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QFontMetricsF(f).elidedText(nom_, Qt::ElideRight, r.width()));
}

PastilleEtat::PastilleEtat(QColor couleur, bool creux, QWidget* parent)
    : QWidget(parent), couleur_(couleur), creux_(creux) {
    setFixedSize(8, 8);
}

void PastilleEtat::definir(QColor couleur, bool creux) {
    couleur_ = couleur;
    creux_ = creux;
    update();
}

void PastilleEtat::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (creux_) {
        p.setPen(QPen(couleur_, 1));
        p.setBrush(Qt::NoBrush);
        // A pen of width 1 spills half a point on each side of the path, so a 7-wide circle
        // starting at 0.5 fills the same 8 points as the solid dot.
        p.drawEllipse(QRectF(0.5, 0.5, 7, 7));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(couleur_);
        p.drawEllipse(QRectF(0, 0, 8, 8));
    }
}

BattementSiEnCours::BattementSiEnCours(QWidget* vue, bool actif)
    : QObject(vue), vue_(vue), actif_(actif), anime_(new Animateur(1, this)) {
    // The filter is how this object learns that the view appears or disappears, without the view
    // having to tell it.
    vue->installEventFilter(this);
    connect(anime_, &Animateur::change, this, [this] {
        vue_->update();
        // The beat sustains itself: when a half-beat ends, the last change finds the animator at
        // rest and starts the next one. Clearing bas_ is what breaks the chain.
        if (bas_ && !anime_->enMouvement())
            battre();
    });
    // A view that is already on screen won't receive a Show event, so the beat has to start here.
    if (actif_ && vue_->isVisible()) {
        bas_ = true;
        battre();
    }
}

void BattementSiEnCours::definirActif(bool actif) {
    actif_ = actif;
    // Testing bas_ keeps a repeated call from restarting a beat under way. If the view is hidden
    // nothing starts yet; eventFilter does it on Show.
    if (actif && !bas_ && vue_->isVisible()) {
        bas_ = true;
        battre();
    } else if (!actif) {
        // Cleared before viser, so that a change signalled on the way back to 1 doesn't start a
        // new half-beat.
        bas_ = false;
        anime_->viser(1, 0);
    }
}

bool BattementSiEnCours::eventFilter(QObject* objet, QEvent* e) {
    // Both exits return false: the filter only watches, and the view still handles its own events.
    if (objet != vue_)
        return false;
    if (e->type() == QEvent::Show && actif_ && !bas_) {
        bas_ = true;
        battre();
    } else if (e->type() == QEvent::Hide && bas_) {
        // Caché, il ne bat plus ; il reprendra à la prochaine apparition.
        bas_ = false;
        anime_->viser(1, 0);
    }
    return false;
}

// Picks the next target from the current value: from 1, above 0.7, it heads for 0.35; from 0.35 it
// heads back to 1. With reduced motion it settles at 1, while bas_ stays as it was.
void BattementSiEnCours::battre() {
    if (Theme::mouvementReduit()) {
        anime_->viser(1, 0);
        return;
    }
    // De 1 à 0,35 et retour, 0,9 s par demi-battement, en douceur aux deux bouts.
    anime_->viser(anime_->valeur() > 0.7 ? 0.35 : 1, 900, Animateur::Courbe::entreeSortie);
}

double BattementSiEnCours::opacite() const {
    // The setting is read again here, so a repaint shows full opacity even if motion was reduced
    // in the middle of a beat.
    return Theme::mouvementReduit() ? 1 : anime_->valeur();
}

PastilleConversation::PastilleConversation(Format::EtatConversation etat, std::optional<QString> erreur,
                                           QWidget* parent)
    : QWidget(parent), etat_(etat), battement_(new BattementSiEnCours(this, false)) {
    setFixedSize(16, 16);
    // The beat was created inactive; this call names the mark and starts the beat if the state
    // asks for it and the view is visible.
    definirEtat(etat, erreur);
}

void PastilleConversation::definirEtat(Format::EtatConversation etat, std::optional<QString> erreur) {
    using E = Format::EtatConversation;
    etat_ = etat;
    switch (etat) {
        case E::enCours:
            setAccessibleName(QStringLiteral("Réponse en cours"));
            break;
        case E::echec:
            // The error text is used only in this state; in the others erreur is ignored.
            setAccessibleName(erreur.value_or(QStringLiteral("La réponse a échoué")));
            break;
        case E::nonLu:
            setAccessibleName(QStringLiteral("Réponse non lue"));
            break;
        case E::repos:
            setAccessibleName(QString());  // silencieuse pour les lecteurs d'écran
            break;
    }
    // Called for every state, so leaving enCours also stops the beat and brings the opacity back
    // to 1.
    battement_->definirActif(etat == E::enCours);
    // Needed even without a beat: going from echec to nonLu changes the colour but not the
    // opacity.
    update();
}

double PastilleConversation::opacite() const {
    return battement_->opacite();
}

void PastilleConversation::paintEvent(QPaintEvent*) {
    using E = Format::EtatConversation;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacite());
    QColor c;
    switch (etat_) {
        case E::enCours:
            c = Theme::couleur(&Palette::avertissement, this);
            break;
        case E::echec:
            c = Theme::couleur(&Palette::destructif, this);
            break;
        case E::nonLu:
            c = Theme::couleur(&Palette::info, this);
            break;
        case E::repos:
            c = Theme::avecOpacite(Theme::couleur(&Palette::encreTertiaire, this), 0.45);
            break;
    }
    if (etat_ == E::repos) {
        p.setPen(QPen(c, 1));
        p.setBrush(Qt::NoBrush);
        // With its 1-point pen this ring spans 4 to 12, the same outer size as the solid dot
        // below, so the mark doesn't change size with its state.
        p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QRectF(4, 4, 8, 8));
    }
}
