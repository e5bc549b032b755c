/*
 * Shows the page image of a file in one of three forms, with a file pictogram while there is no
 * image. A list thumbnail wraps the small form and, on hover, opens a floating bubble holding the
 * larger one. Each thumbnail looks in the shared cache first and starts a coroutine only when the
 * page is neither held nor marked absent. Loading follows visibility: showing starts it, hiding
 * cancels it. The download menu entries are built at the end.
 */
#include "VignetteFichier.h"

#include "Composition.h"
#include "Core/API/API.h"
#include "Core/Apparence/CacheVignettes.h"
#include "Core/Apparence/Format.h"
#include "PictoVue.h"
#include "Surgissants.h"
#include "UI/Theme.h"
#include "VignetteDistante.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QHBoxLayout>

#include <cmath>

QCoro::Task<> chargerPage(QPointer<VignetteFichier> vue, QPointer<QObject> proprietaire, API* api,
                          std::optional<QString> url) {
    const QImage image = co_await CacheVignettes::partage().charger(api, proprietaire, url);
    // Both pointers are tested after the wait, since the view or this load's owner may have gone
    // meanwhile. A null image is stored too, and paintEvent then draws the pictogram.
    if (!vue || !proprietaire)
        co_return;
    vue->image_ = image;
    vue->update();
}

namespace {

// La bulle de l'aperçu : une carte bordée qui flotte à côté de la rangée.
class Bulle final : public QWidget {
public:
    // Portée par la fenêtre de la rangée, elle en suit l'aspect tant qu'elle est montrée.
    explicit Bulle(QWidget* fenetre)
        : QWidget(fenetre, Qt::ToolTip | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint) {
        // Leaves the corners outside the rounded card transparent.
        setAttribute(Qt::WA_TranslucentBackground);
        // The bubble appears without taking activation from the window in use.
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Theme::couleur(&Palette::carte, this));
        const double r = Composition::rayon(9.5);
        // The half-unit inset keeps the 1 wide border inside the widget; drawn on the edge itself,
        // half of it would be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    }
};

}  // namespace

// ---- VignetteFichier ----

VignetteFichier::VignetteFichier(std::optional<QString> url, Forme forme, QWidget* parent)
    : QWidget(parent), url_(std::move(url)), forme_(forme) {
    // Une image décorative : la rangée qui la porte dit ce qu'elle montre.
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
    if (forme == Forme::bande) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(168);
    } else {
        setFixedSize(cadre(forme).toSize());
    }
}

QSizeF VignetteFichier::cadre(Forme forme) {
    switch (forme) {
        case Forme::liste:
            return {48, 68};
        case Forme::survol:
            return {240, 339};
        case Forme::bande:
            break;
    }
    // The strip has no width of its own: 0 stands for that, and paintEvent uses the widget's real
    // width instead.
    return {0, 168};
}

double VignetteFichier::cotePicto(Forme forme) {
    return forme == Forme::bande ? 24 : 20;
}

QSize VignetteFichier::sizeHint() const {
    return forme_ == Forme::bande ? QSize(320, 168) : cadre(forme_).toSize();
}

QSize VignetteFichier::minimumSizeHint() const {
    // The strip prefers 320 but may shrink to nothing in width; the other forms keep their fixed
    // frame.
    return forme_ == Forme::bande ? QSize(0, 168) : cadre(forme_).toSize();
}

void VignetteFichier::definirUrl(std::optional<QString> url) {
    if (url == url_)
        return;
    url_ = std::move(url);
    // A hidden thumbnail only keeps the address; showEvent will load it.
    if (isVisible())
        charger();
}

void VignetteFichier::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    charger();
}

void VignetteFichier::hideEvent(QHideEvent* e) {
    tache_.annuler();
    QWidget::hideEvent(e);
}

void VignetteFichier::charger() {
    // Renewed before any early return, so that a load still running for the previous address
    // cannot overwrite an emptied or cached image later.
    QObject* proprietaire = tache_.nouveau();
    if (!url_ || url_->isEmpty()) {
        image_ = QImage();
        update();
        return;
    }
    // A page already in the cache is shown at once, without passing through the pictogram.
    if (auto vue = CacheVignettes::partage().trouver(*url_)) {
        image_ = *vue;
        update();
        return;
    }
    // The former page is cleared before waiting, so one file's page is never shown for another's
    // address.
    image_ = QImage();
    update();
    // The cache already knows this page as absent: nothing is requested and the pictogram stays.
    if (CacheVignettes::partage().absente(*url_))
        return;
    chargerPage(this, proprietaire, api_ ? api_ : API::courante(), url_);
}

void VignetteFichier::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The frame is centred in the widget, which matters if the layout gives it another size.
    const QSizeF c = forme_ == Forme::bande ? QSizeF(width(), 168) : cadre(forme_);
    const QRectF r((width() - c.width()) / 2, (height() - c.height()) / 2, c.width(), c.height());
    const bool arrondi = forme_ != Forme::bande;
    QPainterPath forme;
    forme.addRoundedRect(r, 6, 6);
    p.save();
    if (arrondi)
        p.setClipPath(forme);
    p.fillRect(r, Theme::couleur(&Palette::fond, this));
    if (!image_.isNull()) {
        // Le haut de la page se montre, le reste est coupé.
        VignetteDistante::remplir(
            p, image_, r, forme_ == Forme::bande ? Qt::AlignHCenter | Qt::AlignTop : Qt::AlignLeft | Qt::AlignTop);
    } else {
        const double cote = cotePicto(forme_);
        // The pictogram is placed by its top left corner: in the 48x68 frame the centre is (24,
        // 34), so a side of 20 starts at (14, 24).
        PictoVue::dessiner(p, Picto::fichierBas, r.center() - QPointF(cote / 2, cote / 2), cote,
                           Theme::couleur(&Palette::encreAttenuee, this));
    }
    // Lifts the rounded clip before the border is drawn, so the clip does not trim the stroke.
    p.restore();
    if (arrondi) {
        p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
        p.setBrush(Qt::NoBrush);
        // The radius loses the same 0.5 as the rectangle, so the border stays concentric with the
        // clip of radius 6.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 5.5, 5.5);
    }
}

// ---- VignetteDeListe ----

VignetteDeListe::VignetteDeListe(std::optional<QString> url, QWidget* parent)
    : QWidget(parent), url_(url), vignette_(new VignetteFichier(url, VignetteFichier::Forme::liste, this)) {
    setAttribute(Qt::WA_Hover);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(vignette_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

VignetteDeListe::~VignetteDeListe() {
    // The bubble is a child of the window, not of this widget, so it would outlive it without
    // this. If no hover ever built one, the pointer is null and the delete does nothing.
    delete apercu_.data();
}

void VignetteDeListe::utiliser(API* api) {
    api_ = api;
    vignette_->utiliser(api);
}

QSize VignetteDeListe::sizeHint() const {
    return VignetteFichier::cadre(VignetteFichier::Forme::liste).toSize();
}

void VignetteDeListe::enterEvent(QEnterEvent* e) {
    // Sans adresse, le survol ne change rien.
    if (url_)
        definirSurvol(true);
    QWidget::enterEvent(e);
}

void VignetteDeListe::leaveEvent(QEvent* e) {
    if (url_)
        definirSurvol(false);
    QWidget::leaveEvent(e);
}

void VignetteDeListe::hideEvent(QHideEvent* e) {
    // The bubble is a separate window and would not vanish with this widget. This also resets the
    // hover state, so the next entry can open it again.
    definirSurvol(false);
    QWidget::hideEvent(e);
}

void VignetteDeListe::definirSurvol(bool s) {
    // Repeated calls with the same state do nothing, so hiding after a leave is harmless.
    if (s == survol_)
        return;
    survol_ = s;
    if (!s) {
        // The bubble is hidden, not destroyed, and serves the next hover; hiding it also cancels a
        // load still pending in its thumbnail.
        if (apercu_)
            apercu_->hide();
        return;
    }
    if (!apercu_) {
        // Built on the first hover only, so a row never hovered costs no second thumbnail.
        auto* bulle = new Bulle(window());
        auto* l = new QHBoxLayout(bulle);
        l->setContentsMargins(4, 4, 4, 4);
        auto* grande = new VignetteFichier(url_, VignetteFichier::Forme::survol, bulle);
        grande->utiliser(api_);
        l->addWidget(grande);
        apercu_ = bulle;
    }
    // The row may have moved to another window since the bubble was built. The flags are passed
    // again because setParent without them would turn the bubble into an ordinary embedded child.
    if (apercu_->parentWidget() != window())
        apercu_->setParent(window(), apercu_->windowFlags());
    // Sized before being placed, so the position is worked out from its final size: 240x339 plus
    // margins of 4 gives 248x347.
    apercu_->adjustSize();
    Surgissants::Pose pose;
    pose.ancre = Surgissants::ancreDe(this);
    pose.cote = Surgissants::Cote::droite;
    pose.ecart = 6;
    Surgissants::poser(apercu_, pose);
    // Shown last, once in place; this also triggers the large thumbnail's showEvent, which loads
    // the page.
    apercu_->show();
}

// ---- ChoixDeTelechargement ----

ElementsMenu ChoixDeTelechargement::elements() const {
    // Nothing starts here: each entry only carries its action, the original format first, then the
    // PDF.
    ElementMenu a;
    a.titre = Format::formatFichier(fichier.format) + QStringLiteral(" (format d'origine)");
    a.picto = Picto::telecharger;
    a.action = original;
    ElementMenu b;
    b.titre = QStringLiteral("PDF");
    b.picto = Picto::telecharger;
    b.action = pdf;
    return {a, b};
}
