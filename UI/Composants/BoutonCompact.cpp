/*
 * Runs a capsule button whose click opens a popup menu or calls a stored action. The active, busy
 * and choice setters go through majEtat, which passes the state on to the button, its animations,
 * its halo and the layout; new measures only redo layout and painting. sizeHint and paintEvent
 * work out the same widths separately, so a change to one must be made in the other. The popup is
 * built afresh at each opening and held by a guarded pointer.
 */
#include "BoutonCompact.h"

#include "Animateur.h"
#include "HaloMagnetique.h"
#include "MenuQuorel.h"
#include "PictoVue.h"
#include "Rouet.h"
#include "Surgissants.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

BoutonCompact::BoutonCompact(QString titre, std::optional<Picto> picto, bool principal, bool destructif, bool actif,
                             bool enCours, double hauteur, std::function<void()> action,
                             std::optional<ChoixDeTelechargement> choix, QWidget* parent)
    : BoutonBase(parent),
      principal_(principal),
      destructif_(destructif),
      actif_(actif),
      enCours_(enCours),
      hauteur_(hauteur),
      picto_(picto),
      action_(std::move(action)),
      choix_(std::move(choix)) {
    setText(titre);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Both members are read at click time, so a choice given later by definirChoix takes effect. A
    // choice wins over the action: with both present, action_ is not called.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (choix_)
            ouvrirMenu();
        else if (action_)
            action_();
    });
    if (parent)
        halo_ = new HaloMagnetique(this, accent());
    majEtat();
}

void BoutonCompact::definirActif(bool actif) {
    actif_ = actif;
    majEtat();
}

void BoutonCompact::definirEnCours(bool enCours) {
    enCours_ = enCours;
    majEtat();
}

void BoutonCompact::definirChoix(std::optional<ChoixDeTelechargement> choix) {
    choix_ = std::move(choix);
    majEtat();
}

// A busy button is disabled but stays actif_, and accent() and couleurEncre() look at actif_
// alone: it keeps its colours while the spinner turns.
void BoutonCompact::majEtat() {
    setEnabled(actif_ && !enCours_);
    suivrePression(accent());
    definirFonduSurvol(accent() ? StyleAction::fonduSurvolMs : 120);
    if (halo_)
        halo_->definirActif(accent());
    faireTourner(enCours_);
    setAccessibleDescription(enCours_ ? QStringLiteral("Chargement")
                                      : (choix_ ? QStringLiteral("Ouvre un menu") : QString()));
    // The width depends on enCours_: the spinner is 2 narrower than the pictogram, and takes room
    // even when there is no pictogram.
    updateGeometry();
    update();
}

bool BoutonCompact::event(QEvent* e) {
    // A button built without a parent gets its halo here. Testing halo_ prevents a second one on
    // later moves, yet allows a replacement if the first was destroyed, since the QPointer is then
    // null.
    if (e->type() == QEvent::ParentChange && !halo_ && parentWidget())
        halo_ = new HaloMagnetique(this, accent());
    return BoutonBase::event(e);
}

QColor BoutonCompact::couleurEncre() const {
    // The order of the tests sets the priority: inactive, then destructive, then principal.
    if (!actif_)
        return Theme::couleur(&Palette::encreTertiaire, this);
    if (destructif_)
        return Theme::couleur(&Palette::destructif, this);
    if (principal_)
        return Theme::couleur(&Palette::surAction, this);
    return Theme::couleur(&Palette::encre, this);
}

BoutonCompact::Mesures BoutonCompact::mesures() const {
    // Measures given by definirMesures replace the defaults as a whole; they are not merged field
    // by field.
    if (mesures_)
        return *mesures_;
    const auto [t, i] = BoutonPrincipal::tailles(hauteur_);
    return {t, i, 8, 16, 96};
}

void BoutonCompact::definirMesures(const Mesures& m) {
    mesures_ = m;
    updateGeometry();
    update();
}

QSize BoutonCompact::sizeHint() const {
    const Mesures m = mesures();
    const QFont f = Typographie::texte(m.texte, principal_ ? QFont::DemiBold : QFont::Medium);
    const double texte = text().isEmpty() ? 0 : QFontMetricsF(f).horizontalAdvance(text());
    const double marque = enCours_ ? m.picto - 2 : (picto_ ? m.picto : 0);
    // With the default margin 16 and gap 8, a mark of 16 and a text of 60 give 16 + 16 + 8 + 60 +
    // 16 = 116. A text of 40 alone gives 72, raised to the minimum of 96.
    const double l = m.marge + marque + (marque > 0 && texte > 0 ? m.espacement : 0) + texte + m.marge;
    return {int(std::ceil(std::max(m.largeurMin, l))), int(std::ceil(hauteur_))};
}

QSize BoutonCompact::minimumSizeHint() const {
    return sizeHint();
}

void BoutonCompact::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre = QRectF(rect());
    const double rayon = cadre.height() / 2;
    if (accent()) {
        // Scaling about the centre; the transform stays on, so the title, mark and focus ring
        // shrink with the capsule.
        const double k = echellePression();
        p.translate(cadre.center());
        p.scale(k, k);
        p.translate(-cadre.center());
        QPainterPath capsule;
        capsule.addRoundedRect(cadre, rayon, rayon);
        p.fillPath(capsule, StyleAction::fond(true, survolAnime_->valeur(), this));
    } else {
        p.setOpacity(BoutonQuorel::opacite(isDown()));
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Theme::couleur(&Palette::carte, this));
        // A stroke of 1 straddles its path: the inset of 0.5 keeps it whole inside the widget.
        p.drawRoundedRect(cadre.adjusted(0.5, 0.5, -0.5, -0.5), rayon - 0.5, rayon - 0.5);
        // The test is on isEnabled(), not actif_, so a busy button shows no hover veil.
        if (survolAnime_->valeur() > 0 && isEnabled()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::encre, this), 0.04 * survolAnime_->valeur()));
            p.drawRoundedRect(cadre.adjusted(1, 1, -1, -1), rayon - 1, rayon - 1);
        }
    }
    const Mesures m = mesures();
    const QFont f = Typographie::texte(m.texte, principal_ ? QFont::DemiBold : QFont::Medium);
    const QColor encre = couleurEncre();
    const double texte = text().isEmpty() ? 0 : QFontMetricsF(f).horizontalAdvance(text());
    const double marque = enCours_ ? m.picto - 2 : (picto_ ? m.picto : 0);
    const double l = marque + (marque > 0 && texte > 0 ? m.espacement : 0) + texte;
    // Margins are left out here, as centring shares the spare room: for a width of 96 and a
    // content of 40, x = 48 - 20 = 28.
    double x = cadre.center().x() - l / 2;
    const double cy = cadre.center().y();
    if (enCours_) {
        Rouet::dessiner(p, QRectF(x, cy - marque / 2, marque, marque), encre, phase());
        x += marque + m.espacement;
    } else if (picto_) {
        PictoVue::dessiner(p, *picto_, QPointF(x, cy - marque / 2), marque, encre);
        x += marque + m.espacement;
    }
    p.setFont(f);
    p.setPen(encre);
    p.drawText(QRectF(x, cadre.top(), texte + 1, cadre.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    // The focus ring must not inherit the fading of a pressed button.
    p.setOpacity(1);
    dessinerFocus(p, cadre, rayon);
}

void BoutonCompact::ouvrirMenu() {
    if (menuOuvert() || !choix_)
        return;
    // The window of an earlier opening goes with its panel; on the first opening the pointer is
    // null and delete does nothing.
    delete fenetreMenu_.data();
    QWidget* fenetre = Surgissants::creer(this, accessibleName().isEmpty() ? text() : accessibleName());
    auto* pile = new QVBoxLayout(fenetre);
    pile->setContentsMargins(0, 0, 0, 0);
    // The closures below hold this guarded pointer, so they can still run once the window is
    // destroyed.
    QPointer<QWidget> f(fenetre);
    PanneauDeMenu::Options o;
    o.habille = true;
    o.fermer = [f] {
        if (f)
            f->hide();
    };
    ElementsMenu elements = choix_->elements();
    for (ElementMenu& e : elements) {
        // Le menu se ferme d'abord, puis l'action part.
        e.action = [f, a = e.action] {
            if (f)
                f->hide();
            if (a)
                a();
        };
    }
    auto* panneau = new PanneauDeMenu(elements, o, fenetre);
    panneau->setAccessibleName(fenetre->accessibleName());
    pile->addWidget(panneau);
    fenetreMenu_ = fenetre;
    // The window takes its final size before it is placed, and is placed before it is shown.
    fenetre->adjustSize();
    Surgissants::Pose pose;
    pose.ancre = Surgissants::ancreDe(this);
    pose.alignement = Surgissants::Alignement::debut;
    pose.ecart = 4;
    pose.marges = Surgissants::margesDe(panneau);
    Surgissants::poser(fenetre, pose);
    fenetre->show();
}

// Hiding the window does not destroy it, so the panel can be returned while the menu is closed;
// menuOuvert tells whether it is visible.
PanneauDeMenu* BoutonCompact::menu() const {
    return fenetreMenu_ ? fenetreMenu_->findChild<PanneauDeMenu*>() : nullptr;
}

bool BoutonCompact::menuOuvert() const {
    return fenetreMenu_ && fenetreMenu_->isVisible();
}
