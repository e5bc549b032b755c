/*
 * Turns a painted label into a button that opens a popup, and builds on it a menu button, a round
 * button for more actions and a helper that reveals the latter when its row is hovered. ouvrir
 * asks the content callback for a widget, hands it a closing callback, places the popup by the
 * label and reports the opening. Closing comes back through fermer or through the popup's Hide
 * event, and both end in changerOuverture, which drops repeats. Actions of items that close the
 * menu are wrapped so that the popup goes first and the action follows 250 ms later.
 */
#include "VoletDeMenu.h"

#include "MenuQuorel.h"
#include "PictoVue.h"
#include "Surgissants.h"
#include "UI/Theme.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QVBoxLayout>

namespace {

// La suite d'un choix, 0,25 s après la fermeture du volet ; elle n'est pas
// annulée si le menu se rouvre entre-temps.
void plusTard(std::function<void()> puis) {
    // The guard hangs from the application, not from the button, so the delayed action still runs
    // if the button is destroyed meanwhile.
    auto* garde = new QObject(QCoreApplication::instance());
    auto echeance = std::make_shared<std::unique_ptr<Plateforme::Echeance>>();
    *echeance = Plateforme::Horloge::courante().programmer(250, garde, [garde, echeance, puis] {
        puis();
        garde->deleteLater();
    });
}

}  // namespace

VoletDeMenu::VoletDeMenu(Etiquette etiquette, Contenu contenu, std::optional<QString> libelle,
                         std::function<void(bool)> surOuverture, bool /*dessous*/, bool dessus, QSize taille,
                         QWidget* parent)
    : BoutonBase(parent),
      etiquette_(std::move(etiquette)),
      contenu_(std::move(contenu)),
      surOuverture_(std::move(surOuverture)),
      dessus_(dessus),
      taille_(taille) {
    if (libelle)
        setAccessibleName(*libelle);
    setFixedSize(taille);
    connect(this, &QAbstractButton::clicked, this, &VoletDeMenu::ouvrir);
}

void VoletDeMenu::definirTaille(QSize taille) {
    taille_ = taille;
    if (largeurMin_) {
        setFixedHeight(taille.height());
        setMinimumWidth(*largeurMin_);
    } else {
        setFixedSize(taille);
    }
    updateGeometry();
}

void VoletDeMenu::assouplir(int largeurMin) {
    // The minimum must be stored before definirTaille runs, or the width would be fixed again; the
    // maximum left by setFixedSize is lifted for the same reason.
    largeurMin_ = largeurMin;
    setMaximumWidth(QWIDGETSIZE_MAX);
    definirTaille(taille_);
}

VoletDeMenu::~VoletDeMenu() {
    if (volet_)
        volet_->deleteLater();
}

void VoletDeMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(BoutonQuorel::opacite(isDown()));
    etiquette_(p, QRectF(rect()), ouvert() || survole());
    p.setOpacity(1);
    dessinerFocus(p, QRectF(rect()), std::min(width(), height()) / 2.0);
}

void VoletDeMenu::ouvrir() {
    if (ouvert())
        return;
    // Closing merely hides the popup, so the previous one is still there and is dropped here. The
    // content callback runs anew at each opening.
    if (volet_)
        volet_->deleteLater();
    // La fenêtre surgissante garde l'aspect de la fenêtre d'où elle vient.
    QWidget* fenetre = Surgissants::creer(this, accessibleName());
    // volet_ has to survive a close: the popup stays until the next opening or the destruction of
    // this button.
    fenetre->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* pile = new QVBoxLayout(fenetre);
    pile->setContentsMargins(0, 0, 0, 0);
    // The content may call back after the button is gone; the weak pointer then skips the closing
    // but keeps the follow-up action.
    QPointer<VoletDeMenu> moi(this);
    QWidget* contenu = contenu_([moi](std::function<void()> puis) {
        if (moi)
            moi->fermer(std::move(puis));
        else if (puis)
            plusTard(std::move(puis));
    });
    // Le menu porte le nom de ce qui l'ouvre.
    if (auto* menu = qobject_cast<PanneauDeMenu*>(contenu); menu && !accessibleName().isEmpty())
        menu->setAccessibleName(accessibleName());
    pile->addWidget(contenu);
    fenetre->installEventFilter(this);
    // Set before show, because eventFilter recognises the popup by this pointer.
    volet_ = fenetre;
    Surgissants::tenirALEcran(contenu, Surgissants::ancreDe(this), this);
    Surgissants::ajuster(fenetre);
    Surgissants::Pose pose;
    pose.ancre = Surgissants::ancreDe(this);
    pose.cote = dessus_ ? Surgissants::Cote::dessus : Surgissants::Cote::dessous;
    pose.ecart = 6;
    pose.marges = Surgissants::margesDe(contenu);
    Surgissants::poser(fenetre, pose);
    fenetre->show();
    changerOuverture(true);
}

void VoletDeMenu::fermer(std::function<void()> puis) {
    // Hiding a visible popup already reaches changerOuverture through eventFilter; the call below
    // then finds the state unchanged and does nothing.
    if (volet_)
        volet_->hide();
    changerOuverture(false);
    if (puis)
        plusTard(std::move(puis));
}

void VoletDeMenu::changerOuverture(bool ouvert) {
    if (ouvert == etaitOuvert_)
        return;
    // The state is recorded before the callback runs, so surOuverture_ is told once per change and
    // may itself call fermer without looping.
    etaitOuvert_ = ouvert;
    update();
    if (surOuverture_)
        surOuverture_(ouvert);
}

// Catches the popup being hidden by other means than fermer. The event is observed, not consumed.
bool VoletDeMenu::eventFilter(QObject* objet, QEvent* e) {
    if (objet == volet_ && e->type() == QEvent::Hide)
        changerOuverture(false);
    return BoutonBase::eventFilter(objet, e);
}

// ---- MenuQuorel ----

ElementsMenu MenuQuorel::envelopper(const ElementsMenu& elements, const VoletDeMenu::Fermer& fermer) {
    ElementsMenu r = elements;
    for (auto& e : r)
        if (e.fermeLeMenu && e.action) {
            // The original action is copied out first, since e.action is about to be replaced by a
            // wrapper that needs it. An item without an action, or one that leaves the menu open,
            // stays as it was.
            auto propre = e.action;
            e.action = [fermer, propre] { fermer(propre); };
        }
    return r;
}

VoletDeMenu* MenuQuorel::creer(std::optional<double> largeur, std::optional<QString> libelle,
                               std::function<void(bool)> surOuverture, bool dessous, bool dessus,
                               VoletDeMenu::Etiquette etiquette, QSize taille, std::function<ElementsMenu()> elements,
                               QWidget* parent) {
    auto contenu = [largeur, elements](VoletDeMenu::Fermer fermer) -> QWidget* {
        PanneauDeMenu::Options o;
        o.largeur = largeur;
        o.invite = QStringLiteral("Rechercher…");
        o.habille = true;  // la fenêtre surgissante n'a pas de fond à elle
        o.hauteurMax = 420;
        o.fermer = [fermer] { fermer(nullptr); };
        return new PanneauDeMenu(envelopper(elements(), fermer), o);
    };
    return new VoletDeMenu(std::move(etiquette), contenu, std::move(libelle), std::move(surOuverture), dessous, dessus,
                           taille, parent);
}

// ---- BoutonPlusDActions ----

BoutonPlusDActions::BoutonPlusDActions(QString libelle, double cote, bool borde, std::function<void(bool)> surOuverture,
                                       bool signale, bool dessous, std::function<ElementsMenu()> elements,
                                       QWidget* parent)
    : VoletDeMenu(
          [this, cote, borde, signale](QPainter& p, const QRectF& r, bool h) {
              const QRectF cercle(r.center().x() - cote / 2, r.center().y() - cote / 2, cote, cote);
              p.setPen(Qt::NoPen);
              if (h && isEnabled()) {
                  p.setBrush(Theme::couleur(&Palette::champ, this));
                  p.drawEllipse(cercle);
              }
              if (borde) {
                  p.setBrush(Qt::NoBrush);
                  p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
                  // Half a pixel inwards keeps the 1-pixel stroke inside the circle: with a side
                  // of 24, its centre line has a diameter of 23.
                  p.drawEllipse(cercle.adjusted(0.5, 0.5, -0.5, -0.5));
              }
              PictoVue::dessiner(p, Picto::pointsVerticaux, cercle.center() - QPointF(7, 7), 14, couleurPicto());
              if (signale) {
                  p.setPen(Qt::NoPen);
                  p.setBrush(Theme::couleur(&Palette::lien, this));
                  p.drawEllipse(QRectF(cercle.right() - 8 + 1, cercle.top() - 1, 8, 8));
              }
          },
          [elements](VoletDeMenu::Fermer fermer) -> QWidget* {
              PanneauDeMenu::Options o;
              o.invite = QStringLiteral("Rechercher…");
              o.fermer = [fermer] { fermer(nullptr); };
              return new PanneauDeMenu(MenuQuorel::envelopper(elements(), fermer), o);
          },
          libelle, std::move(surOuverture), dessous, false, QSize(int(std::ceil(cote)), int(std::ceil(cote))), parent) {
    setToolTip(libelle);
}

QColor BoutonPlusDActions::couleurPicto() const {
    if (!isEnabled())
        return Theme::couleur(&Palette::encreTertiaire, this);
    return couleurHex(Apparence::melange(&Palette::encre, &Palette::encreAttenuee, 0.52).hex(Theme::aspect(this)));
}

// ---- ActionsAuSurvol ----

ActionsAuSurvol::ActionsAuSurvol(QWidget* rangee, QString libelle, double retrait,
                                 std::function<ElementsMenu()> elements)
    : QObject(rangee), rangee_(rangee), retrait_(retrait) {
    bouton_ = new BoutonPlusDActions(
        libelle, 24, false,
        [this](bool o) {
            ouvert_ = o;
            majVisibilite();
        },
        false, false, std::move(elements), rangee);
    auto* opacite = new QGraphicsOpacityEffect(bouton_);
    bouton_->setGraphicsEffect(opacite);
    rangee->setAttribute(Qt::WA_Hover);
    rangee->installEventFilter(this);
    placer();
    majVisibilite();
}

// In a row 300 wide and 40 high, with a 24-pixel button and retrait_ at 8, the button lands at x =
// 300 - 8 - 24 = 268 and y = (40 - 24) / 2 = 8. raise keeps it above its siblings.
void ActionsAuSurvol::placer() {
    bouton_->move(int(rangee_->width() - retrait_ - bouton_->width()), (rangee_->height() - bouton_->height()) / 2);
    bouton_->raise();
}

void ActionsAuSurvol::majVisibilite() {
    const bool v = visible();
    // The button is faded rather than hidden, so it must also stop taking clicks and keyboard
    // focus while invisible.
    if (auto* e = qobject_cast<QGraphicsOpacityEffect*>(bouton_->graphicsEffect()))
        e->setOpacity(v ? 1 : 0);
    bouton_->setAttribute(Qt::WA_TransparentForMouseEvents, !v);
    bouton_->setAccessibleDescription(v ? QString() : QStringLiteral("masqué"));
    bouton_->setFocusPolicy(v ? Qt::StrongFocus : Qt::NoFocus);
}

// Returning false lets the row handle its own events. On Resize the row already has its new size,
// so placer can read it.
bool ActionsAuSurvol::eventFilter(QObject* objet, QEvent* e) {
    if (objet != rangee_)
        return false;
    switch (e->type()) {
        case QEvent::HoverEnter:
        case QEvent::Enter:
            survole_ = true;
            majVisibilite();
            break;
        case QEvent::HoverLeave:
        case QEvent::Leave:
            survole_ = false;
            majVisibilite();
            break;
        case QEvent::Resize:
            placer();
            break;
        default:
            break;
    }
    return false;
}
