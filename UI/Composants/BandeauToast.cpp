/*
 * Shows the current message of `Toasts::partage()` as a card that rises and fades in at the bottom
 * right of a host widget. When the current message changes, `suivre` fills the card and sends the
 * animator toward 1, or toward 0 when there is none. Each animator step runs `placer`, which
 * derives the card's opacity, position and click mask from that single value and hides the card
 * once the exit is over. The card does not close itself: its taps, drags and action button call
 * `Toasts`.
 */
#include "BandeauToast.h"

#include "Animateur.h"
#include "Boutons.h"
#include "PictoVue.h"
#include "Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <cmath>

namespace {

// `erreur` leaves the switch and shares the final return with any value outside the enumeration.
Picto pictoDe(Toasts::Nature n) {
    switch (n) {
        case Toasts::Nature::succes:
            return Picto::coche;
        case Toasts::Nature::avertissement:
            return Picto::bouclier;
        case Toasts::Nature::erreur:
            break;
    }
    return Picto::croix;
}

Role accentDe(Toasts::Nature n) {
    switch (n) {
        case Toasts::Nature::succes:
            return &Palette::succesEncre;
        case Toasts::Nature::avertissement:
            return &Palette::avertissementEncre;
        case Toasts::Nature::erreur:
            break;
    }
    return &Palette::destructif;
}

}  // namespace

// ---- La carte ----

CarteToast::CarteToast(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleDescription(QStringLiteral("Message"));
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(13, 11, 13, 11);
    rangee->setSpacing(9);
    picto_ = new PictoVue(Picto::coche, 15, std::nullopt, std::nullopt, this);
    // L'encre se relit à chaque dessin : la carte suit l'aspect de la fenêtre
    // qui la porte, même adoptée ou changée après que le message s'est posé.
    texte_ = new Texte(QString(), Typographie::texte(13, QFont::Medium), &Palette::encre, this);
    texte_->setTextFormat(Qt::PlainText);
    texte_->setWordWrap(true);
    texte_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Presses on the text fall through to the card, so tapping the words counts as tapping the
    // card.
    texte_->setAttribute(Qt::WA_TransparentForMouseEvents);
    texte_->definirInterligne(2);
    action_ = new Lien(QString(), std::nullopt, this);
    action_->hide();
    // Connected once for the card's lifetime: `montrer` only changes the label, and `agir` needs
    // no argument.
    connect(action_, &QAbstractButton::clicked, this, [] { Toasts::partage().agir(); });
    // Le pictogramme s'aligne sur la première ligne du texte.
    const int premiereLigne = QFontMetrics(texte_->font()).height();
    auto* colonnePicto = new QVBoxLayout;
    colonnePicto->setContentsMargins(0, std::max(0, (premiereLigne - 15) / 2), 0, 0);
    colonnePicto->addWidget(picto_);
    colonnePicto->addStretch();
    rangee->addLayout(colonnePicto);
    rangee->addWidget(texte_, 1);
    rangee->addWidget(action_, 0, Qt::AlignTop);
    setMaximumWidth(largeurMax);

    auto* ombre = new QGraphicsDropShadowEffect(this);
    ombre->setBlurRadius(24);
    ombre->setOffset(0, 6);
    ombre->setColor(QColor::fromRgbF(0.14f, 0.12f, 0.12f, 0.14f));
    setGraphicsEffect(ombre);
    // Le contenu s'efface avec la carte ; l'effet ne sert que pendant le fondu.
    for (QWidget* w : std::initializer_list<QWidget*>{picto_, texte_, action_}) {
        // Installing an effect deletes the one already there, so a child that has its own keeps
        // it.
        if (w->graphicsEffect())
            continue;
        // A widget holds a single graphics effect and the card's is the shadow, so each child gets
        // its own fade.
        auto* fondu = new QGraphicsOpacityEffect(w);
        fondu->setEnabled(false);
        w->setGraphicsEffect(fondu);
    }
}

void CarteToast::definirOpacite(double opacite) {
    // `placer` calls this on every step and every resize; an unchanged value costs no repaint.
    if (opacite == opacite_)
        return;
    opacite_ = opacite;
    if (auto* ombre = qobject_cast<QGraphicsDropShadowEffect*>(graphicsEffect()))
        ombre->setColor(QColor::fromRgbF(0.14f, 0.12f, 0.12f, float(0.14 * opacite)));
    for (QWidget* w : std::initializer_list<QWidget*>{picto_, texte_, action_})
        if (auto* fondu = qobject_cast<QGraphicsOpacityEffect*>(w->graphicsEffect())) {
            fondu->setOpacity(opacite);
            // At full opacity the effect is switched off, so the child is painted directly instead
            // of through an offscreen image.
            fondu->setEnabled(opacite < 1);
        }
    update();
}

QColor CarteToast::accent() const {
    return Theme::couleur(accentDe(nature_), this);
}

void CarteToast::montrer(const Toasts::Message& m) {
    nature_ = m.nature;
    picto_->definirPicto(pictoDe(m.nature));
    picto_->definirRole(accentDe(m.nature));
    texte_->setText(m.texte);
    setAccessibleName(m.texte);
    if (m.action) {
        action_->setText(m.action->libelle);
        action_->setAccessibleName(m.action->libelle);
        action_->show();
    } else {
        action_->hide();
    }
    // Largeur naturelle, au plus 380 ; la hauteur suit le texte replié.
    const QFontMetrics fm(texte_->font());
    // Lines are measured one by one, since `horizontalAdvance` does not take line breaks into
    // account.
    int texteLargeur = 0;
    for (const QString& ligne : m.texte.split(u'\n'))
        texteLargeur = std::max(texteLargeur, fm.horizontalAdvance(ligne));
    // This sum mirrors the margins, pictogram size and spacing set in the constructor, and must
    // change with them. A text 200 wide gives 13 + 15 + 9 + 200 + 2 + 13 = 252; an action 60 wide
    // adds 69, for 321. A text 400 wide gives 452, held to 380.
    const int naturelle = 13 + 15 + 9 + texteLargeur + 2 + (m.action ? 9 + action_->sizeHint().width() : 0) + 13;
    const int largeur = std::min(largeurMax, naturelle);
    // The layout must take in the new text and the action's visibility before it is asked for a
    // height.
    layout()->activate();
    const int hauteur = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(largeur) : sizeHint().height();
    resize(largeur, hauteur);
    update();
}

void CarteToast::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Covers only the background and border drawn here; the children fade through their own
    // effects.
    p.setOpacity(opacite_);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath forme;
    forme.addRoundedRect(r, 12, 12);
    p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    p.setPen(QPen(Theme::avecOpacite(accent(), 0.3), 1));
    p.drawPath(forme);
}

void CarteToast::mousePressEvent(QMouseEvent* e) {
    // Screen coordinates, because the card may itself be moving under the pointer during its
    // entrance.
    depart_ = e->globalPosition();
    glisse_ = false;
}

void CarteToast::mouseMoveEvent(QMouseEvent* e) {
    // Once set, the flag lasts until the next press: a pointer that wanders off and comes back is
    // no longer a tap.
    if ((e->globalPosition() - depart_).manhattanLength() >= 10)
        glisse_ = true;
}

void CarteToast::mouseReleaseEvent(QMouseEvent* e) {
    // A jitter of 5 points still closes as a tap, a drag 30 to the right does not, and a drag 25
    // downward does.
    const double dy = e->globalPosition().y() - depart_.y();
    // Un tapotement ferme ; un glissé ferme seulement vers le bas, au-delà de 20 points.
    if (!glisse_ || dy > 20)
        Toasts::partage().fermer();
}

// ---- Le bandeau ----

BandeauToast::BandeauToast(double margeBasse, QWidget* hote)
    : QWidget(hote), margeBasse_(margeBasse), entree_(new Animateur(0, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    hote->installEventFilter(this);
    connect(&Toasts::partage(), &Toasts::courantChange, this, &BandeauToast::suivre);
    connect(entree_, &Animateur::change, this, &BandeauToast::placer);
    // The size must be set before `suivre`, which places the card from it. That direct call also
    // picks up a message that was already current, for which no signal would come.
    setGeometry(hote->rect());
    suivre();
    raise();
}

CarteToast* BandeauToast::carte() const {
    // Built on demand from a const method, hence the mutable field. It stays hidden until `suivre`
    // has a message for it.
    if (!carte_) {
        carte_ = new CarteToast(const_cast<BandeauToast*>(this));
        carte_->hide();
    }
    return carte_;
}

bool BandeauToast::eventFilter(QObject* objet, QEvent* e) {
    if (objet == parentWidget() && e->type() == QEvent::Resize) {
        // The banner is not in a layout, so it copies the host's new size itself; its own
        // `resizeEvent` then puts the card back in its corner.
        setGeometry(parentWidget()->rect());
        raise();
    }
    return false;
}

void BandeauToast::resizeEvent(QResizeEvent*) {
    placer();
}

void BandeauToast::suivre() {
    const auto& courant = Toasts::partage().courant();
    // Vide, le bandeau ne prend aucun clic.
    setAttribute(Qt::WA_TransparentForMouseEvents, !courant.has_value());
    if (courant) {
        carte()->montrer(*courant);
        carte_->show();
        raise();
        entree_->viser(1, Theme::mouvementReduit() ? 0 : dureeDuMouvement);
    } else {
        // La carte redescend en s'effaçant, puis se cache (d'un coup sous mouvement réduit).
        entree_->viser(0, carte_ && carte_->isVisible() && !Theme::mouvementReduit() ? dureeDuMouvement : 0);
    }
    // Needed even without movement: when one message replaces another, the animator is already at
    // 1 and emits nothing, yet the card may have changed size.
    placer();
}

void BandeauToast::garderDegage(QWidget* zone) {
    zone->setProperty(proprieteDegagee, true);
}

// Reads `carte_` without testing it, so it may only be called once the card exists, as `placer`
// ensures.
double BandeauToast::margeEffective() const {
    // Au-dessus des commandes qu'il couvrirait (l'arrêt, la source et la langue
    // d'un enregistrement), 8 points plus haut que la plus haute.
    double marge = margeBasse_;
    QWidget* hote = parentWidget();
    if (!hote)
        return marge;
    // Left edge of the card at rest, 20 points in from the right; zones entirely to one side of
    // the card's span are skipped.
    const int gauche = width() - 20 - carte_->width();
    for (QWidget* w : hote->findChildren<QWidget*>()) {
        if (!w->property(proprieteDegagee).toBool() || !w->isVisibleTo(hote) || w->window() != window())
            continue;
        // Une sœur ou une cousine du bandeau : par l'écran, pas par la parenté.
        const QRect zone(mapFromGlobal(w->mapToGlobal(QPoint(0, 0))), w->size());
        if (zone.right() < gauche || zone.left() > width() - 20)
            continue;
        // Example: with a height of 600, a margin of 20 and a card 50 high, the card spans 530 to
        // 580. A zone running from 540 to 590 meets it, so the margin becomes 600 - 540 + 8 = 68
        // and the card's bottom moves up to 532.
        const double bas = height() - marge;
        if (zone.top() < bas && zone.bottom() >= bas - carte_->height())
            marge = std::max(marge, double(height() - zone.top() + 8));
    }
    return marge;
}

void BandeauToast::placer() {
    if (!carte_) {
        clearMask();
        return;
    }
    const double e = entree_->valeur();
    // Both conditions count: the value is also 0 at the start of an entrance, when hiding would
    // undo the `show` just made by `suivre`.
    if (e <= 0 && !Toasts::partage().courant())
        carte_->hide();
    carte_->definirOpacite(e);
    const double marge = carte_->isVisible() ? margeEffective() : margeBasse_;
    // At 0 the card sits just below the banner's bottom edge, at 1 in its final place. A card 50
    // high with a margin of 20 is still 35 too low at 0.5.
    const double decalage = (1 - e) * (carte_->height() + marge);
    carte_->move(int(std::lround(width() - 20 - carte_->width())),
                 int(std::lround(height() - marge - carte_->height() + decalage)));
    // Seule la carte (et son ombre) prend les clics ; le reste va au contenu.
    if (carte_->isVisible())
        setMask(QRegion(carte_->geometry().adjusted(-16, -10, 16, 22)));
    else
        clearMask();
}
