/*
 * Builds a screen that switches between two arrangements of the same widgets, and provides the
 * scroll trackers it relies on. A Chrome value picks the arrangement through presenter(), which
 * takes the actions and the floating command back to the screen, tears down the old header, then
 * rehangs them in their new place. What overlaps the scrolling zone has no layout:
 * placerSurcouches() positions it by hand after each resize, scroll or new presentation. The
 * scroll offset held in decalage_ drives the compact bar's opacity and so where the actions sit.
 * Changes to column width or foot go through representer(), which replays the current arrangement
 * once a first one exists.
 */
#include "EcranRacineFlottant.h"

#include "Chrome.h"
#include "CommandesFlottantes.h"
#include "UI/Composants/DefilementCentre.h"
#include "UI/Composants/Lavis.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QRegion>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// signaler() writes this dynamic property and combine() reads it back; both must use the same
// name, since a property that was never set simply reads as false.
const char* const proprieteFilOuvert = "quorel.filOuvert";

// Le corps : la zone qui défile et ses calques, replacés à chaque changement de taille.
class Calques final : public QWidget {
public:
    // The layers are placed with setGeometry() and no layout follows the size for them, so the
    // callback has to be a callable function: it is invoked without a test.
    explicit Calques(std::function<void()> placer, QWidget* parent) : QWidget(parent), placer_(std::move(placer)) {}

protected:
    void resizeEvent(QResizeEvent*) override { placer_(); }

private:
    std::function<void()> placer_;
};

// Sous le pied flottant : le fond de la page repeint par-dessus le contenu,
// transparent en haut de la bande, opaque dès 35 % de sa hauteur ; le contenu
// paraît ainsi s'effacer. Les couleurs sont celles du thème au moment de peindre.
class FonduSousLePied final : public QWidget {
public:
    explicit FonduSousLePied(QWidget* fond, QWidget* parent) : QWidget(parent), fond_(fond) {
        setObjectName(QStringLiteral("fonduDuPied"));
        // The band lies over the content; without this attribute it would take the clicks meant
        // for what shows through it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        connect(&SuiviApparence::partage(), &SuiviApparence::aspectChange, this, qOverload<>(&QWidget::update));
    }

protected:
    // With a veil, the fade can't be a plain gradient of one colour: the page background is
    // redrawn in an off-screen image, cut by an alpha mask, then laid over the content.
    void paintEvent(QPaintEvent*) override {
        if (width() <= 0 || height() <= 0)
            return;
        const QColor fond = Theme::couleur(&Palette::fond, this);
        const auto voile = LavisDuTheme::voile(Apparence::famille(), Theme::aspect(this), &Voiles::fond);
        if (!voile) {
            // Sans voile, le fond est uni : son fondu se peint tout droit.
            QColor transparent = fond;
            // Same colour at alpha 0, so that opacity alone changes along the gradient.
            transparent.setAlpha(0);
            QPainter p(this);
            p.fillRect(QRectF(rect()), fondu(transparent, fond));
            return;
        }
        const qreal dpr = devicePixelRatioF();
        // Rounded up so that a fractional pixel ratio leaves no uncovered edge: 101 points at 1.25
        // make 126.25, hence 127 pixels.
        QImage couche(QSize(int(std::ceil(width() * dpr)), int(std::ceil(height() * dpr))),
                      QImage::Format_ARGB32_Premultiplied);
        couche.setDevicePixelRatio(dpr);
        couche.fill(Qt::transparent);
        {
            // The inner block ends this painter before the image is drawn onto the widget.
            QPainter c(&couche);
            // Le fond comme le peint la page, à sa place sous cette bande.
            const QPoint o = fond_ ? mapTo(fond_, QPoint(0, 0)) : QPoint();
            const QRectF page = fond_ ? QRectF(fond_->rect()) : QRectF(rect());
            // Shifts the page so that the part under the band lands in the image: for a band 700
            // points down the page, the page starts at -700. Colour and veil thus line up with
            // what the page paints around the band.
            c.translate(-o);
            c.fillRect(page, fond);
            LavisDuTheme::dessiner(c, page, *voile);
            // Back to the band's own coordinates, since the mask is measured on its height and not
            // on the page's.
            c.resetTransform();
            // DestinationIn keeps what is already painted in proportion to the alpha of what comes
            // next; the black of the mask therefore never shows.
            c.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            c.fillRect(QRectF(rect()), fondu(QColor(0, 0, 0, 0), QColor(0, 0, 0, 255)));
        }
        QPainter p(this);
        p.drawImage(QPointF(0, 0), couche);
    }

private:
    // Transparent en haut, plein à partir du tiers de la bande.
    QLinearGradient fondu(const QColor& haut, const QColor& plein) const {
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, haut);
        g.setColorAt(0.35, plein);
        g.setColorAt(1, plein);
        return g;
    }

    // Falls back to null if the page is destroyed first; painting then uses the band's own
    // rectangle.
    QPointer<QWidget> fond_;
};

QHBoxLayout* rangeeNue(QWidget* w, int espace) {
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

}  // namespace

// ---- Defilement ----

double Defilement::compacte(double decalage) {
    // Linear between the two thresholds: an offset of 44 gives (44 - 34) / 20 = 0.5.
    return std::clamp((decalage - 34) / 20, 0.0, 1.0);
}

double Defilement::rapporte(double decalage) {
    return std::max(0.0, decalage);
}

bool Defilement::finEnVue(double decalage, double hauteurVisible, double hauteurContenu) {
    // With 600 visible out of 2000, true from an offset of 1360, since 1360 + 600 reaches 1960.
    // Content shorter than the zone is in view from offset 0.
    return decalage + hauteurVisible >= hauteurContenu - 40;
}

std::optional<bool> Defilement::finEnVueParAncre(double ancre, double hauteurVisible) {
    // A zone with no height has not been measured yet; an empty answer keeps that apart from "not
    // in view". With 600 visible, an anchor at 640 counts and one at 641 does not.
    if (hauteurVisible <= 0)
        return std::nullopt;
    return ancre <= hauteurVisible + 40;
}

// ---- SuivreLeDefilement ----

SuivreLeDefilement::SuivreLeDefilement(QAbstractScrollArea* zone, std::function<void(double)> quand)
    : QObject(zone), quand_(std::move(quand)) {
    // Nothing is reported at construction: the first call comes with the first change of value.
    // The tracker is a child of the zone, so it needs no other owner.
    connect(zone->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int valeur) { quand_(Defilement::rapporte(valeur)); });
}

// ---- SuivreLeBasDuFil ----

SuivreLeBasDuFil::SuivreLeBasDuFil(QAbstractScrollArea* zone, std::function<void(bool)> quand)
    : QObject(zone), zone_(zone), quand_(std::move(quand)) {
    QScrollBar* barre = zone->verticalScrollBar();
    // Three things can move the end in or out of view: scrolling, content that changes height (the
    // range), and a resized viewport. Each leads to the same reading.
    connect(barre, &QScrollBar::valueChanged, this, &SuivreLeBasDuFil::relire);
    connect(barre, &QScrollBar::rangeChanged, this, &SuivreLeBasDuFil::relire);
    zone->viewport()->installEventFilter(this);
}

bool SuivreLeBasDuFil::eventFilter(QObject* o, QEvent* e) {
    if (o == zone_->viewport() && e->type() == QEvent::Resize)
        relire();
    return false;
}

void SuivreLeBasDuFil::relire() {
    const QScrollBar* b = zone_->verticalScrollBar();
    const double visible = zone_->viewport()->height();
    // The bar's maximum is the content height minus the visible height, so adding the latter back
    // gives the content: 1400 + 600 = 2000. With maximum and page step both at zero there is
    // nothing to scroll, and the content counts as just filling the zone.
    const double contenu = b->maximum() + b->pageStep() > 0 ? b->maximum() + visible : visible;
    const bool enVue = Defilement::finEnVue(b->value(), visible, contenu);
    // An empty dernier_ equals neither true nor false, so the first reading is reported whatever
    // it is; after that, only changes are.
    if (dernier_ == enVue)
        return;
    // Stored before the call, so that a callback which reads dernier() or causes another reading
    // finds the new state and does not get the same report twice.
    dernier_ = enVue;
    quand_(enVue);
}

// ---- AncreDeFin ----

AncreDeFin::AncreDeFin(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// ---- FilOuvertAuTelephone ----

void FilOuvertAuTelephone::signaler(QWidget* vue, bool filOuvert) {
    // The property is set before the change is announced, so whoever reads it in response finds
    // the new value.
    vue->setProperty(proprieteFilOuvert, filOuvert);
    Chrome::changement(vue);
}

bool FilOuvertAuTelephone::combine(const QWidget* racine) {
    // findChildren() does not include the root itself, hence this separate test. The search goes
    // through all descendants, hidden ones included.
    if (racine->property(proprieteFilOuvert).toBool())
        return true;
    for (const QWidget* w : racine->findChildren<QWidget*>())
        if (w->property(proprieteFilOuvert).toBool())
            return true;
    return false;
}

// ---- EcranRacineFlottant ----

EcranRacineFlottant::EcranRacineFlottant(QString titre, std::optional<QString> aide,
                                         TirerPourRafraichir::Action rafraichir, double reserveBasse, QWidget* ornement,
                                         QWidget* actions, QWidget* flottant, QWidget* contenu, QWidget* parent)
    : QWidget(parent),
      titre_(std::move(titre)),
      titreCompact_(titre_),
      aide_(std::move(aide)),
      reserveBasse_(reserveBasse),
      ornement_(ornement),
      actions_(actions),
      flottant_(flottant),
      contenu_(contenu) {
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    auto* fond = new FondDePage(this);
    cadre->addWidget(fond);
    racine_ = new QVBoxLayout(fond);
    racine_->setContentsMargins(0, 0, 0, 0);
    racine_->setSpacing(0);
    // The body has no layout, because the compact bar, the floating band and the foot must overlap
    // the scrolling zone. Its stretch of 1 leaves it all the height that the header, inserted
    // above it in detail, does not take.
    corps_ = new Calques([this] { placerSurcouches(); }, fond);
    racine_->addWidget(corps_, 1);

    // La zone qui défile : la colonne lisible (bande ou grand titre, contenu, réserve du bas).
    defilement_ = new QScrollArea(corps_);
    preparerDefilement(defilement_);
    auto* colonne = new QWidget;
    colonne_ = new QVBoxLayout(colonne);
    colonne_->setContentsMargins(0, 0, 0, 0);
    colonne_->setSpacing(0);
    bande_ = new QWidget(colonne);
    bande_->setFixedHeight(14);
    colonne_->addWidget(bande_);

    grandTitre_ = new QWidget(colonne);
    auto* rangee = new QHBoxLayout(grandTitre_);
    rangee->setContentsMargins(20, 4, 20, 14);
    rangee->setSpacing(10);
    if (ornement_) {
        ornement_->setParent(grandTitre_);
        ornement_->setContentsMargins(0, 0, 2, 0);
        rangee->addWidget(ornement_, 0, Qt::AlignVCenter);
    }
    titreGrand_ = new Texte(titreCompact_, Typographie::titraille(30), &Palette::encre, grandTitre_);
    // A title containing angle brackets is shown as it is and not read as markup.
    titreGrand_->setTextFormat(Qt::PlainText);
    titreGrand_->setWordWrap(true);
    titreGrand_->setAccessibleDescription(QStringLiteral("En-tête"));
    titreGrand_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    if (aide_ && !aide_->isEmpty())
        titreGrand_->setToolTip(*aide_);
    rangee->addWidget(titreGrand_, 1, ornement_ ? Qt::AlignVCenter : Qt::AlignTop);
    rangee->addSpacing(4);
    auto* fente = new QWidget(grandTitre_);
    // presenter() and placerSurcouches() find this slot by its object name; renaming it here alone
    // would make their findChild() return null.
    fente->setObjectName(QStringLiteral("fenteActions"));
    rangeeNue(fente, 0);
    rangee->addWidget(fente, 0, ornement_ ? Qt::AlignVCenter : Qt::AlignTop);
    colonne_->addWidget(grandTitre_);
    if (contenu_)
        colonne_->addWidget(contenu_);
    reserve_ = new QWidget(colonne);
    colonne_->addWidget(reserve_);
    auto* porteur = new QWidget;
    porteur->setAutoFillBackground(false);
    auto* p = new QVBoxLayout(porteur);
    p->setContentsMargins(0, 0, 0, 0);
    // The :: is needed: inside the class, largeurLisible names the constant, which hides the free
    // function. The wrapper is kept because presenter() changes its width and gutter later.
    porteColonne_ = ::largeurLisible(colonne, largeurLisible);
    p->addWidget(porteColonne_);
    p->addStretch(1);
    defilement_->setWidget(porteur);
    // Repeated after setWidget(), because QScrollArea turns background filling on for the widget
    // it receives; the page background would otherwise be covered.
    porteur->setAutoFillBackground(false);

    porteFlottant_ = new QWidget(corps_);
    rangeeNue(porteFlottant_, 0);

    new SuivreLeDefilement(defilement_, [this](double d) {
        decalage_ = d;
        placerSurcouches();
    });
    rafraichir_ = new TirerPourRafraichir(this, std::move(rafraichir));
    // Taken over at once, so the screen owns them even before a first presentation. setParent()
    // hides a widget, and presenter() shows it again once it is placed.
    if (actions_)
        actions_->setParent(this);
    if (flottant_) {
        flottant_->setParent(this);
        flottant_->installEventFilter(this);
    }
    // Présenté dès que la colonne est connue (au polissage au plus tard) : la
    // disposition qui ne sert pas ne se bâtit ni ne se mesure.
    Chrome::suivre(this, [this](const Chrome::Valeurs& v) { presenter(v.colonneDeDetail); });
    setAccessibleName(titre_);
}

BarreCompacte* EcranRacineFlottant::barreCompacte() const {
    // Built with the current compact title, so a title changed before the bar existed is not lost.
    if (!barre_)
        barre_ = new BarreCompacte(titreCompact_, 0, corps_);
    return barre_;
}

void EcranRacineFlottant::presenter(bool enDetail) {
    // A repeated value costs nothing; representer() gets past this test by clearing presente_.
    if (presente_ && enDetail == enDetail_)
        return;
    presente_ = true;
    enDetail_ = enDetail;
    // Les actions et la commande reviennent à l'écran avant que l'en-tête ne parte.
    for (QWidget* w : {actions_.data(), flottant_.data()})
        if (w) {
            w->hide();
            w->setParent(this);
        }
    // Empties the band of the wrapper made by an earlier compact presentation. The command itself
    // was reparented to the screen just above, so it does not go with its wrapper.
    while (QLayoutItem* item = porteFlottant_->layout()->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (entete_) {
        // Deleting a widget deletes its children: actions_ and flottant_ survive because they have
        // already left the header.
        delete entete_;
        entete_ = nullptr;
        porteActions_ = nullptr;
    }
    auto* fente = grandTitre_->findChild<QWidget*>(QStringLiteral("fenteActions"));
    if (enDetail) {
        porteActions_ = new QWidget;
        auto* l = rangeeNue(porteActions_, 10);
        if (actions_)
            l->addWidget(actions_, 0, Qt::AlignVCenter);
        if (flottant_) {
            // Marks the command as sitting in the bar; the compact branch withdraws the mark, so
            // the two must stay paired.
            Chrome::poser(flottant_.data(), &Chrome::Poses::commandeDansLaBarre, true);
            l->addWidget(flottant_, 0, Qt::AlignVCenter);
        }
        entete_ = new EnteteEcran(titre_, {}, aide_, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                                  std::nullopt, std::nullopt, porteActions_, this);
        racine_->insertWidget(0, entete_);
        for (QWidget* w : {actions_.data(), flottant_.data()})
            if (w)
                w->show();
        bande_->setVisible(!colonneDuDetail_);
        grandTitre_->hide();
        if (barre_)
            barre_->hide();
        porteFlottant_->hide();
        // Starts from zero; if there is a foot, placerLePied() raises the reserve again at the end
        // of this method.
        reserve_->setFixedHeight(0);
        // Without a set column, 768 with the page gutter; after definirColonneDuDetail(900), 900
        // with no gutter, and the top band is hidden as well.
        redefinirLargeurLisible(porteColonne_, colonneDuDetail_.value_or(largeurLisible),
                                colonneDuDetail_ ? 0 : GouttiereDePage::marge);
        // fondu_ is created together with the first foot, so testing pied_ is enough for both.
        if (pied_) {
            pied_->show();
            fondu_->show();
        }
    } else {
        redefinirLargeurLisible(porteColonne_, largeurLisible, GouttiereDePage::marge);
        if (pied_) {
            pied_->hide();
            fondu_->hide();
        }
        if (actions_) {
            fente->layout()->addWidget(actions_);
            actions_->show();
        }
        if (flottant_) {
            Chrome::retirer(flottant_.data(), &Chrome::Poses::commandeDansLaBarre);
            flottant_->setParent(porteFlottant_);
            porteFlottant_->layout()->addWidget(::largeurLisible(flottant_, largeurLisible));
            flottant_->show();
        }
        bande_->hide();
        grandTitre_->show();
        barreCompacte()->show();
        porteFlottant_->setVisible(flottant_ != nullptr);
        reserve_->setFixedHeight(int(reserveBasse_));
        titrerLaFenetre();
    }
    placerSurcouches();
}

void EcranRacineFlottant::definirColonneDuDetail(double largeur) {
    colonneDuDetail_ = largeur;
    representer();
}

void EcranRacineFlottant::representer() {
    // Pas encore présenté : la première présentation lira ce qui vient de changer.
    if (!presente_)
        return;
    // Clearing the flag makes presenter() rebuild the same arrangement instead of returning early.
    presente_ = false;
    presenter(enDetail_);
}

void EcranRacineFlottant::definirPiedDuDetail(QWidget* pied, double margeBasse) {
    pied_ = pied;
    margeBasseDuPied_ = margeBasse;
    // The fade, the filter on the viewport and the focus connection are set up once, however many
    // times the foot is given. They read pied_ at the time they run, so a later foot is followed
    // without connecting again.
    if (!fondu_) {
        fondu_ = new FonduSousLePied(corps_->parentWidget(), corps_);
        defilement_->viewport()->installEventFilter(this);
        // Au clavier, ce qui prend le focus sous le pied remonte au-dessus de lui.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* focus) {
            if (!pied_ || !pied_->isVisible() || !focus || !defilement_->widget() ||
                !defilement_->widget()->isAncestorOf(focus))
                return;
            QWidget* zone = defilement_->viewport();
            const int bas = focus->mapTo(zone, QPoint(0, focus->height())).y();
            // For a zone of 600 and a foot of 80 the limit is 520: a field whose bottom is at 560
            // makes the page scroll 40 further.
            const int limite = zone->height() - pied_->height();
            if (bas > limite) {
                QScrollBar* barre = defilement_->verticalScrollBar();
                barre->setValue(barre->value() + bas - limite);
            }
        });
    }
    pied->setParent(corps_);
    pied->installEventFilter(this);
    // setParent() has just hidden the foot; replaying the presentation shows it in detail and
    // leaves it hidden in compact.
    representer();
}

int EcranRacineFlottant::reserveDuBas() const {
    return reserve_->height();
}

bool EcranRacineFlottant::eventFilter(QObject* o, QEvent* e) {
    // La roulette que le pied ne prend pas fait défiler la page sous lui.
    if (pied_ && o == pied_.data() && e->type() == QEvent::Wheel) {
        QCoreApplication::sendEvent(defilement_->viewport(), e);
        // The event has been handed to the viewport, so it stops here and is not handled a second
        // time by the foot.
        return true;
    }
    // La commande flottante posée, ou ses pièces : la bande se redécoupe.
    if (flottant_ && o == flottant_.data() &&
        (e->type() == QEvent::Resize || e->type() == QEvent::Move || e->type() == QEvent::LayoutRequest ||
         e->type() == QEvent::Show))
        decouperLeFlottant();
    // The foot is placed again when its own content asks for a new height, and when the viewport
    // changes size, for instance because the scroll bar appears and narrows it.
    const bool pied = pied_ && o == pied_.data() && e->type() == QEvent::LayoutRequest;
    const bool zone = o == defilement_->viewport() && e->type() == QEvent::Resize;
    if (pied || zone)
        placerLePied();
    return QWidget::eventFilter(o, e);
}

void EcranRacineFlottant::placerLePied() {
    if (!pied_ || !enDetail_)
        return;
    // Sur la largeur du contenu (la barre de défilement reste à découvert), au bas de la zone.
    const QRect r = corps_->rect();
    // Before the viewport has a width, the body's width stands in for it.
    const int largeur = defilement_->viewport()->width() > 0 ? defilement_->viewport()->width() : r.width();
    // A foot with wrapping text depends on the width for its height; its size hint alone would not
    // follow the wrapping.
    const int h = pied_->hasHeightForWidth() ? pied_->heightForWidth(largeur) : pied_->sizeHint().height();
    pied_->setGeometry(0, r.height() - h, largeur, h);
    fondu_->setGeometry(pied_->geometry());
    // The order matters: the fade goes above the content, then the foot above the fade.
    fondu_->raise();
    pied_->raise();
    // Le dernier élément remonte au-dessus du pied.
    const int reserve = std::max(int(std::ceil(margeBasseDuPied_)), h);
    if (reserve_->height() != reserve)
        reserve_->setFixedHeight(reserve);
}

void EcranRacineFlottant::placerSurcouches() {
    const QRect r = corps_->rect();
    defilement_->setGeometry(r);
    // Before the first presentation, and in detail, nothing here may ask for the compact bar,
    // since asking builds it.
    if (!enDetail_ && presente_) {
        BarreCompacte* barre = barreCompacte();
        const double o = compacte();
        barre->definirOpacite(o);
        // Les actions passent dans la barre compacte quand elle prend les clics.
        if (actions_) {
            auto* fente = grandTitre_->findChild<QWidget*>(QStringLiteral("fenteActions"));
            QWidget* cible = barre->accepteLesClics() ? barre->actions() : fente;
            // This runs at each scroll step, so the actions are moved only when their place really
            // changes; each move hides them and calls for show().
            if (actions_->parentWidget() != cible) {
                actions_->setParent(cible);
                cible->layout()->addWidget(actions_);
                actions_->show();
                if (cible == barre->actions()) {
                    // Applied again now that the actions are inside the bar, as the first call was
                    // made without them.
                    barre->definirOpacite(o);
                } else {
                    // Revenues dans la rangée du titre, elles reprennent les clics.
                    actions_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
                    // The attribute is held widget by widget: clearing it on the container alone
                    // would leave deaf any button that carries it.
                    for (QWidget* w : actions_->findChildren<QWidget*>())
                        w->setAttribute(Qt::WA_TransparentForMouseEvents, false);
                }
            }
        }
        const int hb = barre->sizeHint().height();
        barre->setGeometry(0, 0, r.width(), std::max(hb, barre->minimumHeight()));
        barre->raise();
        // isVisibleTo() looks at the band's own state up to the screen, so the band is placed even
        // while the screen itself is not shown yet.
        if (porteFlottant_->isVisibleTo(this)) {
            const int hf = porteFlottant_->sizeHint().height();
            porteFlottant_->setGeometry(0, r.height() - hf, r.width(), hf);
            porteFlottant_->raise();
            decouperLeFlottant();
        }
    }
    // One of these two calls returns at once in each arrangement: the foot belongs to detail, the
    // large title to compact.
    placerLePied();
    ajusterGrandTitre();
}

void EcranRacineFlottant::decouperLeFlottant() {
    // With no command, or with one that has gone to the header or is hidden, an old mask would
    // keep a stale cut-out.
    if (!flottant_ || !porteFlottant_->isAncestorOf(flottant_) || !flottant_->isVisibleTo(porteFlottant_)) {
        porteFlottant_->clearMask();
        return;
    }
    // Chaque pièce (un bouton, le champ de recherche) avec le halo de son ombre.
    QRegion pieces;
    for (QWidget* w : flottant_->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(flottant_))
            continue;
        // The search field is recognised by its class name, so renaming that class would take it
        // out of the mask.
        if (!qobject_cast<QAbstractButton*>(w) && !w->inherits("ChampRecherche"))
            continue;
        // A 40 by 40 button at (100, 10) yields an 80 by 80 piece at (80, -10), which leaves room
        // for its shadow.
        pieces += QRect(w->mapTo(porteFlottant_, QPoint(0, 0)), w->size())
                      .adjusted(-haloDuFlottant, -haloDuFlottant, haloDuFlottant, haloDuFlottant);
    }
    // When no piece is recognised, the whole rectangle of the command is kept, without a halo.
    if (pieces.isEmpty())
        pieces = QRect(flottant_->mapTo(porteFlottant_, QPoint(0, 0)), flottant_->size());
    if (porteFlottant_->mask() != pieces)
        porteFlottant_->setMask(pieces);
}

void EcranRacineFlottant::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    placerSurcouches();
}

void EcranRacineFlottant::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // presenter() may have run while the screen was hidden, when titrerLaFenetre() does nothing;
    // the window takes the title here.
    titrerLaFenetre();
}

void EcranRacineFlottant::titrerLaFenetre() {
    // En détail, l'en-tête de la barre s'en charge.
    if (!presente_ || enDetail_ || !isVisible() || titre_.isEmpty())
        return;
    // A screen that is its own window keeps its window title untouched.
    if (QWidget* fenetre = window(); fenetre != this && fenetre->windowTitle() != titre_)
        fenetre->setWindowTitle(titre_);
}

void EcranRacineFlottant::definirTitreCompact(const QString& titre) {
    if (titre == titreCompact_)
        return;
    titreCompact_ = titre;
    titreGrand_->setText(titreCompact_);
    // A bar not yet built will take titreCompact_ when it is. The window title and the accessible
    // name stay on titre_.
    if (barre_)
        barre_->titre()->setText(titreCompact_);
    ajusterGrandTitre();
}

void EcranRacineFlottant::ajusterGrandTitre() {
    // Deux lignes au plus : le titre rétrécit jusqu'à 0,7 de sa taille, puis s'abrège.
    // Dans la colonne de détail, il est caché : il s'ajuste en revenant.
    const int largeur = titreGrand_->width();
    if (largeur <= 0 || enDetail_ || !presente_)
        return;
    QFont f = Typographie::titraille(30);
    // pointSizeF() is -1 for a font sized in pixels; the loop then works in the same unit as the
    // original font.
    const double base = f.pointSizeF() > 0 ? f.pointSizeF() : f.pixelSize();
    // Seven sizes at most, from 1.0 to 0.7 in steps of 0.05: 30 goes down as far as 21. The 1e-9
    // keeps the last step from being lost to accumulated rounding.
    for (double k = 1.0; k >= 0.7 - 1e-9; k -= 0.05) {
        QFont essai = Typographie::titraille(30);
        if (essai.pointSizeF() > 0)
            essai.setPointSizeF(base * k);
        else
            essai.setPixelSize(int(std::round(base * k)));
        const QFontMetricsF m(essai);
        // The box is practically unlimited in height, so only the width forces line breaks and the
        // result tells how many lines are needed.
        const QRectF b = m.boundingRect(QRectF(0, 0, largeur, 1e6), Qt::TextWordWrap, titreCompact_);
        // Kept before the test, so that if no size fits, the smallest one tried remains.
        f = essai;
        if (b.height() <= 2 * m.lineSpacing() + 0.5)
            break;
    }
    if (titreGrand_->font() != f)
        titreGrand_->setFont(f);
    // Caps the label at two lines: a line spacing of 36.4 gives 72.8, rounded up to 73, plus 2, so
    // 75.
    titreGrand_->setMaximumHeight(int(std::ceil(2 * QFontMetricsF(f).lineSpacing())) + 2);
}
