/*
 * Builds the panel of rows opened by the plus button and drives its life from the composer's flag.
 * Changes to the flag, the thread settings or the session lead to one refresh method, which
 * rebuilds the rows if they differ, places the panel above the button, then shows or dismisses it.
 * A chosen row travels as a signal from the panel to the hook, which lowers the flag before
 * acting. Arrival animates the live panel through a graphics effect; departure animates a picture
 * of it, so the real panel can be hidden at once.
 */
#include "UI/Composeur/MenuDuPlus.h"
#include "UI/ChiffresTabulaires.h"

#include "Core/Composeur/PiecesDuComposeur.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "Core/Session/Session.h"
#include "Plateforme/Fichiers/ChoixDePhotos.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "UI/Composants/Animateur.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsEffect>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace {

QFont policeDuTitreDuPlus() { return Typographie::texte(14, QFont::Normal); }
QFont policeDuDetailDuPlus() {
    return Typographie::chiffresTabulaires(Typographie::texte(12, QFont::Normal));
}
constexpr int largeurDuPanneauDuPlus = 320;

// La venue du panneau : son image en fondu, décalée vers le bas de `decalage`.
class VenueDuPanneau final : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;
    // The shift enters the bounding rectangle, so Qt must be told that the rectangle changed as
    // well as asked to repaint.
    void poser(double opacite, double decalage) {
        opacite_ = opacite;
        decalage_ = decalage;
        updateBoundingRect();
        update();
    }
    // Unites the resting place with the shifted one: a panel 200 high shifted by 150 gives a
    // rectangle 350 high. Without the shifted part the moving image would be clipped.
    QRectF boundingRectFor(const QRectF& r) const override { return r.united(r.translated(0, decalage_)); }

protected:
    void draw(QPainter* p) override {
        QPoint origine;
        // Qt writes into origine where the pixmap's corner lies relative to the source, so the
        // shift is added to it rather than to zero.
        const QPixmap image = sourcePixmap(Qt::LogicalCoordinates, &origine);
        p->save();
        p->setOpacity(opacite_);
        p->drawPixmap(QPointF(origine) + QPointF(0, decalage_), image);
        p->restore();
    }

private:
    double opacite_ = 1;
    double decalage_ = 0;
};

// Le panneau qui part : son image, qui s'efface en glissant vers le bas, sans prendre de clic.
class DepartDuPanneau final : public QWidget {
public:
    DepartDuPanneau(QPixmap image, QWidget* parent) : QWidget(parent), image_(std::move(image)) {
        setObjectName(QStringLiteral("menuPlusQuiPart"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void poser(double opacite) {
        opacite_ = opacite;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setOpacity(opacite_);
        // The pixmap's height is in device pixels, hence the division: 400 at a ratio of 2 is 200
        // logical points. At opacity 0.25 the image is then drawn 150 points down.
        const double haut = image_.height() / image_.devicePixelRatio();
        p.drawPixmap(QPointF(0, haut * (1 - opacite_)), image_);
    }

private:
    QPixmap image_;
    double opacite_ = 1;
};

}  // namespace

// ---- LigneDuMenuPlus ----

LigneDuMenuPlus::LigneDuMenuPlus(MenuPlus::Ligne ligne, QWidget* parent) : BoutonBase(parent), ligne_(std::move(ligne)) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(34);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(ligne_.detail ? ligne_.titre + QStringLiteral(", ") + *ligne_.detail : ligne_.titre);
    LigneDeChoix::habiller(this);
}

QSize LigneDuMenuPlus::sizeHint() const {
    const QFontMetricsF t(policeDuTitreDuPlus());
    // Adds up the same pieces that paintEvent lays out: margin, 16 point pictogram, gap, title,
    // then the optional detail and chevron. A change of spacing in one has to be repeated in the
    // other.
    double w = 10 + 16 + 10 + t.horizontalAdvance(ligne_.titre) + 8;
    if (ligne_.detail)
        w += QFontMetricsF(policeDuDetailDuPlus()).horizontalAdvance(*ligne_.detail) + 10;
    if (ligne_.chevron)
        w += 14 + 10;
    return {int(std::ceil(w + 10)), std::max(34, int(std::ceil(t.height())) + 12)};
}

void LigneDuMenuPlus::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    if (survole() || hasFocus()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::encre, this), 0.06));
        p.drawRoundedRect(r, 8, 8);
    }
    p.setOpacity(LigneDeChoix::opacite(isDown()));
    const double milieu = r.height() / 2;
    const QColor encre = Theme::couleur(&Palette::encre, this);
    PictoVue::dessiner(p, ligne_.picto, QPointF(10, milieu - 8), 16, encre);
    // droite is the right edge of the space still free; chevron and detail consume it from right
    // to left, and the title gets the rest. In a row 312 wide it starts at 302 and falls to 278
    // after a chevron.
    double droite = r.width() - 10;
    if (ligne_.chevron) {
        PictoVue::dessiner(p, Picto::chevronDroit, QPointF(droite - 14, milieu - 7), 14,
                           Theme::couleur(&Palette::encreTertiaire, this));
        droite -= 14 + 10;
    }
    if (ligne_.detail) {
        const QFont f = policeDuDetailDuPlus();
        const QFontMetricsF m(f);
        const double w = m.horizontalAdvance(*ligne_.detail);
        p.setFont(f);
        p.setPen(Theme::couleur(&Palette::encreAttenuee, this));
        // drawText takes a baseline, not a top. With an ascent of 12 and a descent of 4, the
        // baseline sits 4 below the middle, which centres the text vertically.
        p.drawText(QPointF(droite - w, milieu + (m.ascent() - m.descent()) / 2), *ligne_.detail);
        droite -= w + 8;
    }
    const QFont f = policeDuTitreDuPlus();
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(encre);
    const double gauche = 10 + 16 + 10;
    // The title is elided to what remains; the lower bound of 0 covers a row too narrow for its
    // detail, where the difference turns negative.
    p.drawText(QPointF(gauche, milieu + (m.ascent() - m.descent()) / 2),
               m.elidedText(ligne_.titre, Qt::ElideRight, std::max(0.0, droite - gauche)));
    p.setOpacity(1);
    dessinerFocus(p, r.adjusted(2, 2, -2, -2), 8);
}

// ---- PanneauDuPlus ----

PanneauDuPlus::PanneauDuPlus(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("menuPlus"));
    setAccessibleName(QStringLiteral("Ajouter une pièce ou changer de modèle"));
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(4, 4, 4, 4);
    defile_ = new QScrollArea(this);
    preparerDefilement(defile_);
    contenu_ = new QWidget;
    pile_ = new QVBoxLayout(contenu_);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(2);
    defile_->setWidget(contenu_);
    contenu_->setAutoFillBackground(false);  // setWidget l'avait allumé
    cadre->addWidget(defile_);
}

int PanneauDuPlus::hauteurNaturelle() const {
    // Measures the stack rather than the scroll area, so the result does not depend on the current
    // height. The 8 is the frame's top and bottom margins of 4.
    return pile_->sizeHint().height() + 8;
}

void PanneauDuPlus::definirMenu(const MenuPlus& menu, bool avecFeuilles) {
    // The previous rows are read before menu_ is overwritten. pose_ makes the first call build
    // even if the new menu equals the default one.
    const QList<MenuPlus::Ligne> avant = pose_ ? menu_.lignes() : QList<MenuPlus::Ligne>{};
    const bool memes = pose_ && avecFeuilles == avecFeuilles_ && menu.lignes() == avant;
    menu_ = menu;
    avecFeuilles_ = avecFeuilles;
    pose_ = true;
    // With identical rows the widgets stay, and with them the keyboard focus, when a refresh
    // changes nothing visible here.
    if (memes)
        return;
    // takeAt hands over the layout item but not its widget, which remains a child of contenu_;
    // both have to be deleted.
    while (QLayoutItem* item = pile_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const MenuPlus::Ligne& l : menu_.lignes()) {
        if (l.action == MenuPlus::Ligne::Action::feuille && !avecFeuilles_)
            continue;
        if (l.separateurAvant) {
            auto* s = new QWidget(contenu_);
            auto* sl = new QVBoxLayout(s);
            sl->setContentsMargins(0, 4, 0, 4);
            sl->addWidget(new Separateur(s));
            pile_->addWidget(s);
        }
        auto* ligne = new LigneDuMenuPlus(l, contenu_);
        // The row is captured by copy, because the reference l ends with the loop turn while the
        // connection lives as long as the button.
        connect(ligne, &QAbstractButton::clicked, this, [this, l] { emit choisie(l); });
        pile_->addWidget(ligne);
    }
    adjustSize();
}

QList<LigneDuMenuPlus*> PanneauDuPlus::lignes() const {
    // Separators sit among the same children but have another type, so they are left out. The rows
    // come in creation order, which is display order.
    return contenu_->findChildren<LigneDuMenuPlus*>(Qt::FindDirectChildrenOnly);
}

void PanneauDuPlus::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half points keep the 1 point border sharp and inside the widget; the further 3 at the
    // bottom leave room for the shadow.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -3.5);
    // Une ombre douce de 3 points vers le bas.
    p.setPen(Qt::NoPen);
    // The three translucent layers overlap, so the shadow is darkest against the card and fades
    // outwards.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(QColor::fromRgbF(0.14, 0.12, 0.12, 0.035));
        p.drawRoundedRect(r.translated(0, i), 12 + i, 12 + i);
    }
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.setBrush(Theme::couleur(&Palette::carte, this));
    p.drawRoundedRect(r, 12, 12);
}

// ---- MenuDuPlusAccroche ----

MenuDuPlusAccroche::MenuDuPlusAccroche(QWidget* hote, ComposeurDeDiscussion* composeur, Session* session,
                                       FilDeDiscussion* fil, PiecesDuComposeur& pieces)
    : QObject(hote),
      hote_(hote),
      composeur_(composeur),
      session_(session),
      fil_(fil),
      pieces_(pieces),
      venue_(new Animateur(1, this)) {
    panneau_ = new PanneauDuPlus(hote);
    // Carries the arrival: at 0.25, a panel 200 high is drawn at a quarter opacity, 150 points
    // below its place. Values received with no effect installed are ignored.
    connect(venue_, &Animateur::change, this, [this](double v) {
        auto* effet = dynamic_cast<VenueDuPanneau*>(panneau_->graphicsEffect());
        if (!effet)
            return;
        if (v >= 1) {
            // setGraphicsEffect deletes the effect it replaces, so effet must not be touched after
            // this line.
            panneau_->setGraphicsEffect(nullptr);  // une opacité pleine se dessine mieux sans effet
            return;
        }
        effet->poser(v, panneau_->height() * (1 - v));
    });
    panneau_->hide();
    connect(panneau_, &PanneauDuPlus::choisie, this, &MenuDuPlusAccroche::choisir);
    connect(&composeur_->menuPlus(), &LiaisonBase::change, this, &MenuDuPlusAccroche::suivre);
    if (fil_)
        connect(fil_, &FilDeDiscussion::reglagesChange, this, &MenuDuPlusAccroche::suivre);
    if (session_)
        connect(session_, &Session::bootChange, this, &MenuDuPlusAccroche::suivre);
    hote->installEventFilter(this);
    // The application filter sees presses and keys sent to other widgets, which a filter on the
    // host alone would miss.
    qApp->installEventFilter(this);
}

void MenuDuPlusAccroche::definirOuvrir(std::function<void(FeuilleDuComposeur)> ouvrir) {
    ouvrir_ = std::move(ouvrir);
    // Whether a callback exists decides if the sheet rows are built, so an open panel must be
    // refreshed.
    suivre();
}

void MenuDuPlusAccroche::definirDefilable(bool defilable) {
    defilable_ = defilable;
    if (panneau_->isVisible())
        placer();
}

// Single point of refresh, callable at any time: it compares the flag with the panel's state. The
// composer must also be visible, otherwise the panel leaves even with the flag raised.
void MenuDuPlusAccroche::suivre() {
    if (!composeur_ || !hote_)
        return;
    const bool ouvert = composeur_->menuPlus().valeur() && composeur_->isVisible();
    if (!ouvert) {
        partir();
        return;
    }
    MenuPlus menu;
    // Without a thread, default settings and the session's default level stand in; without a
    // session the menu keeps its default value.
    if (session_)
        menu = MenuPlus::depuis(fil_ ? fil_->reglages() : ReglagesDeSaisie{}, *session_,
                                fil_ ? fil_->niveau() : session_->niveauParDefaut());
    panneau_->definirMenu(menu, bool(ouvrir_));
    // Read before show(), it separates an opening from a refresh: the animation and the focus move
    // belong to the opening, so a settings change does not replay them under the user's hands.
    const bool etaitCache = panneau_->isHidden();
    placer();
    // Installed before show(), so the panel's first frame is already transparent and shifted
    // instead of flashing in place.
    if (etaitCache)
        venir();
    panneau_->show();
    panneau_->raise();
    if (etaitCache && !panneau_->lignes().isEmpty())
        panneau_->lignes().first()->setFocus(Qt::PopupFocusReason);
}

void MenuDuPlusAccroche::venir() {
    // A quick reopening removes the image still leaving, which would otherwise overlap the
    // arriving panel.
    delete depart_.data();
    if (Theme::mouvementReduit()) {
        venue_->viser(1, 0);
        panneau_->setGraphicsEffect(nullptr);
        return;
    }
    auto* effet = new VenueDuPanneau(panneau_);
    effet->poser(0, panneau_->height());
    panneau_->setGraphicsEffect(effet);
    venue_->viser(0, 0);
    venue_->viser(1, dureeDuMouvement);
}

void MenuDuPlusAccroche::partir() {
    if (panneau_->isHidden())
        return;
    // Taken before the effect goes and venue_ is retargeted. Closing halfway through the arrival
    // gives 0.5: the departure starts from that opacity and lasts 90 ms instead of 180.
    const double depuis = panneau_->graphicsEffect() ? venue_->valeur() : 1;
    // Removed before grab(), so the picture shows the plain panel and the fade is applied once, by
    // the departing image.
    panneau_->setGraphicsEffect(nullptr);
    venue_->viser(1, 0);
    if (!Theme::mouvementReduit() && hote_) {
        // L'image part à la place du panneau, caché tout de suite : plus rien ne s'y choisit.
        auto* image = new DepartDuPanneau(panneau_->grab(), hote_);
        const QRect g = panneau_->geometry();
        // Twice the panel's height, because the image slides down by up to its own height inside
        // this widget and would be clipped otherwise.
        image->setGeometry(g.x(), g.y(), g.width(), 2 * g.height());
        image->poser(depuis);
        image->show();
        image->raise();
        auto* pas = new Animateur(depuis, image);
        connect(pas, &Animateur::change, image, [image](double v) {
            image->poser(v);
            // Deferred, since the animator emitting this signal is a child of image and would be
            // destroyed during its own emission by a direct delete.
            if (v <= 0)
                image->deleteLater();
        });
        pas->viser(0, int(dureeDuMouvement * depuis));
        delete depart_.data();
        depart_ = image;
    }
    panneau_->hide();
}

void MenuDuPlusAccroche::placer() {
    QWidget* plus = composeur_->barre()->boutonPlus();
    const QRect bouton(plus->mapTo(hote_, QPoint(0, 0)), plus->size());
    // The panel is narrowed to end at the host's right edge: in a host 300 wide with the button at
    // 12, it starts at 15 and gets 285.
    const int largeur = std::min(largeurDuPanneauDuPlus, std::max(0, hote_->width() - bouton.left() - 3));
    const int bas = std::max(0, bouton.top() - 3);
    // Hors défilement, le panneau garde sa hauteur et dépasse le haut de l'hôte.
    const int naturelle = panneau_->hauteurNaturelle();
    // With bas at 200 and rows needing 260, a scrollable panel is 200 high at y = 0; otherwise it
    // keeps 260 and starts at y = -60.
    const int hauteur = defilable_ ? std::min(naturelle, bas) : naturelle;
    panneau_->setGeometry(bouton.left() + 3, bas - hauteur, largeur, hauteur);
}

void MenuDuPlusAccroche::choisir(const MenuPlus::Ligne& ligne) {
    // The flag is lowered before the action, so it is already down when a chooser or a sheet
    // opens.
    composeur_->menuPlus().definir(false);
    QWidget* hote = hote_;
    switch (ligne.action) {
    case MenuPlus::Ligne::Action::image: {
        auto& choix = Plateforme::ChoixDePhotos::courant();
        if (const auto element = choix.choisir(hote))
            pieces_.ajouterPhoto(choix, *element);
        break;
    }
    case MenuPlus::Ligne::Action::document: {
        const QStringList chemins = Plateforme::DialoguesDeFichiers::courant().ouvrir(
            {QStringLiteral("Joindre un document"), {}, true}, hote);
        QList<QUrl> adresses;
        for (const QString& c : chemins)
            adresses << QUrl::fromLocalFile(c);
        // An empty selection is passed on as an empty list.
        pieces_.ajouterFichiers(adresses);
        break;
    }
    case MenuPlus::Ligne::Action::feuille:
        if (ouvrir_)
            ouvrir_(ligne.feuille);
        break;
    }
}

bool MenuDuPlusAccroche::eventFilter(QObject* objet, QEvent* e) {
    if (objet == hote_ && e->type() == QEvent::Resize && panneau_->isVisible())
        placer();
    if (!panneau_->isVisible() || !composeur_)
        return false;
    // Press events also reach objects that are not widgets, such as windows; the type test must
    // come before the cast.
    if (e->type() == QEvent::MouseButtonPress && objet->isWidgetType()) {
        // Un appui que personne ne prend remonte aux parents : c'est le point qui compte.
        auto* w = static_cast<QWidget*>(objet);
        const QPoint point = static_cast<QMouseEvent*>(e)->globalPosition().toPoint();
        QWidget* plus = composeur_->barre()->boutonPlus();
        const auto sur = [&point](QWidget* v) { return v->isVisible() && v->rect().contains(v->mapFromGlobal(point)); };
        // Presses on the panel or on the plus button leave the flag alone. The filter does not
        // consume the press, so the widget underneath still receives it.
        if (hote_ && (w == hote_ || hote_->isAncestorOf(w)) && !sur(panneau_) && !sur(plus))
            composeur_->menuPlus().definir(false);
    } else if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape &&
               objet->isWidgetType() && panneau_->isAncestorOf(static_cast<QWidget*>(objet))) {
        // Escape counts when the key goes to a widget inside the panel. The focus returns to the
        // button because the row holding it is about to be hidden, and true stops the key there.
        composeur_->menuPlus().definir(false);
        composeur_->barre()->boutonPlus()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return false;
}
