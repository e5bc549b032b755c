/*
 * Draws the two recording panels and keeps them in step with an Enregistreur. Each root widget
 * listens to signals and hands the current state to its drawing widget through definir, which
 * stores it and refreshes what is shown. On the pill, a gesture surface lies over the painting and
 * turns mouse events into the callbacks given at construction. On the card, an event filter works
 * out whether the pointer is over it. Both drawings report hover as a change of state, not at each
 * mouse move.
 */
#include "PiluleDIndicateur.h"

#include "UI/Application/Enregistreur.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QCursor>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int barres = 9;
constexpr double largeurBarre = 3;
constexpr double ecartBarres = 2;
constexpr double hauteurOndes = 18;
// Nine bars and the eight gaps between them: 9 * 3 + 8 * 2 = 43 points.
constexpr double largeurOndes = barres * largeurBarre + (barres - 1) * ecartBarres;
constexpr double coteSymbole = 20;

// Le fond de la pastille et de la carte : surface, bordure d'un point, ombre douce.
void peindreForme(QPainter& p, const QRectF& r, double rayon, const QWidget* vue) {
    p.setRenderHint(QPainter::Antialiasing);
    // The shadow is six nearly transparent shapes, each one point larger than the last and all
    // shifted 3 points down. They overlap most near the form, so the shade fades outwards. The
    // largest reaches 9 points below, 6 on the sides and 3 above, which the transparent margin of
    // the panel must contain.
    for (int i = 1; i <= 6; ++i) {
        QPainterPath ombre;
        ombre.addRoundedRect(r.adjusted(-i, -i + 3, i, i + 3), rayon + i, rayon + i);
        p.fillPath(ombre, QColor(0, 0, 0, 7));
    }
    QPainterPath forme;
    forme.addRoundedRect(r, rayon, rayon);
    p.fillPath(forme, Theme::couleur(&Palette::carte, vue));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, vue), 1));
    p.setBrush(Qt::NoBrush);
    // A pen one point wide straddles its path: moving the path in by half a point keeps the whole
    // border inside the form.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), rayon - 0.5, rayon - 0.5);
}

}  // namespace

// ---- La surface du geste ----

SurfaceDeGeste::SurfaceDeGeste(QWidget* parent) : QAbstractButton(parent) {
    // Without tracking, Qt sends moves only while a button is held, and the hover over the waves
    // would go unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // Le bouton d'accessibilité presse par `click()` : c'est le clic.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (clic_)
            clic_();
    });
}

// Replaces the label and the callbacks but leaves a press in progress untouched, so a drag
// survives the refreshes that come while recording.
void SurfaceDeGeste::definir(const QString& etiquette, std::function<void()> clic, std::function<void(QSizeF)> glisser,
                             std::function<void()> lacher) {
    setAccessibleName(etiquette);
    setToolTip({});
    clic_ = std::move(clic);
    glisser_ = std::move(glisser);
    lacher_ = std::move(lacher);
}

// The mouse handlers do not pass press and release on to QAbstractButton, so a mouse click does
// not emit clicked. Otherwise clic_ would run twice, once through the connection and once in
// mouseReleaseEvent.
void SurfaceDeGeste::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    // Global coordinates keep the displacement right even if the window moves under the pointer
    // during the drag.
    appui_ = e->globalPosition();
    glisse_ = false;
}

void SurfaceDeGeste::mouseMoveEvent(QMouseEvent* e) {
    // Reported before the button tests, so that hover is followed with or without a press.
    emit pointeur(e->position().toPoint());
    if (!appui_ || !(e->buttons() & Qt::LeftButton))
        return;
    const QPointF d = e->globalPosition() - *appui_;
    // The threshold counts only until the drag starts; after that, coming back near the starting
    // point is still reported. A move of (3, 2) is 3.6 points long and remains a click, while (3,
    // 3) is 4.2 points long, starts the drag and reports (3, -3).
    if (!glisse_ && std::hypot(d.x(), d.y()) < seuil)
        return;
    glisse_ = true;
    // L'écran de Qt descend : le déplacement se rapporte y vers le haut.
    if (glisser_)
        glisser_(QSizeF(d.x(), -d.y()));
}

void SurfaceDeGeste::mouseReleaseEvent(QMouseEvent* e) {
    // A release with no recorded left press belongs to no gesture.
    if (e->button() != Qt::LeftButton || !appui_)
        return;
    // The gesture state is cleared before any callback runs, so a callback that comes back to this
    // surface finds it at rest.
    appui_.reset();
    const bool glisse = std::exchange(glisse_, false);
    if (glisse) {
        if (lacher_)
            lacher_();
    } else if (clic_) {
        clic_();
    }
}

void SurfaceDeGeste::leaveEvent(QEvent* e) {
    // An empty position tells the drawing that the pointer has gone, which ends the hover over the
    // waves.
    emit pointeur(std::nullopt);
    QAbstractButton::leaveEvent(e);
}

// ---- Le dessin de la pastille ----

DessinDeLaPilule::DessinDeLaPilule(Rappels rappels, QWidget* parent)
    : QWidget(parent), rappels_(std::move(rappels)), surface_(new SurfaceDeGeste(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    connect(surface_, &SurfaceDeGeste::pointeur, this, [this](std::optional<QPoint> pos) {
        // The signal speaks in the surface's coordinates and the zone in those of the drawing,
        // hence the mapping.
        const bool sur = pos && zoneDesOndes().contains(surface_->mapTo(this, *pos));
        if (sur == surLesOndes_)
            return;
        surLesOndes_ = sur;
        if (rappels_.survol)
            rappels_.survol(sur);
    });
    // Gives the surface its label and callbacks at once. This first measurement does not call
    // rappels_.taille, because mesuree_ is still empty.
    definir(false, 0, nullptr);
}

// Can be called at each tick of the duration. The gauge may be null, and the levels passed here
// serve when no live gauge is there to be read.
void DessinDeLaPilule::definir(bool enPause, double duree, JaugeEnregistrement* jauge, QList<float> niveaux) {
    // The connection is remade only when the gauge changes; otherwise each call would add another
    // one and every new level would ask for several repaints.
    if (jauge != jauge_) {
        if (jauge_)
            disconnect(jauge_, nullptr, this, nullptr);
        jauge_ = jauge;
        if (jauge)
            connect(jauge, &JaugeEnregistrement::niveauxChange, this, qOverload<>(&QWidget::update));
    }
    enPause_ = enPause;
    duree_ = duree;
    niveaux_ = std::move(niveaux);
    surface_->definir(enPause ? QStringLiteral("Enregistrement en pause. Cliquez pour revenir à la note.")
                              : QStringLiteral("Enregistrement en cours. Cliquez pour revenir à la note."),
                      rappels_.clic, rappels_.glisser, rappels_.lacher);
    // Measured after duree_ is stored, because the width depends on the text of the time.
    mesurer();
    update();
}

QString DessinDeLaPilule::temps() const {
    return minuteur(duree_);
}

double DessinDeLaPilule::largeurDuTemps() const {
    // Des chiffres de même chasse : le temps ne danse pas d'une seconde à l'autre.
    const QFontMetricsF m(Typographie::chiffresTabulaires(Typographie::texte(14, QFont::DemiBold)));
    // Every digit is counted at the width of the widest one. With digits of at most 8.2 points and
    // a colon of 3.4, "12:34" takes 4 * 8.2 + 3.4 = 36.2, rounded up to 37.
    double chiffre = 0;
    for (char c = '0'; c <= '9'; ++c)
        chiffre = std::max(chiffre, m.horizontalAdvance(QLatin1Char(c)));
    double l = 0;
    for (const QChar c : temps())
        l += c.isDigit() ? chiffre : m.horizontalAdvance(c);
    return std::ceil(l);
}

QSizeF DessinDeLaPilule::taillePilule() const {
    // From left to right: padding, symbol, gap, line, gap, waves, gap, time, padding. That is 130
    // points plus the time, so 167 for a time of 37. paintEvent advances through the same values:
    // change both together, and zoneDesOndes with them.
    const double largeur = 16 + coteSymbole + 12 + 1 + 12 + largeurOndes + 10 + largeurDuTemps() + 16;
    return {largeur, double(hauteur)};
}

QRectF DessinDeLaPilule::zoneDesOndes() const {
    const QSizeF t = taillePilule();
    // The zone starts just after the line, at 16 + 16 + 20 + 12 + 1 = 65, and runs to the right
    // end of the pill, so it takes in the time as well as the waves. For a pill of 167 points it
    // is 118 wide and ends at 183, which is 16 + 167.
    const double x = marge + 16 + coteSymbole + 12 + 1;
    return {x, double(marge), t.width() - (x - marge), t.height()};
}

QSize DessinDeLaPilule::sizeHint() const {
    const QSizeF t = taillePilule();
    return {int(std::ceil(t.width())) + 2 * marge, int(std::ceil(t.height())) + 2 * marge};
}

// Compares the new size with the last one, so a duration that keeps the same width costs no new
// layout and no callback. The new size is stored before rappels_.taille is called, so a nested
// call sees it as already handled.
void DessinDeLaPilule::mesurer() {
    const QSizeF t = taillePilule();
    if (t == mesuree_)
        return;
    const bool premiere = mesuree_.isEmpty();
    mesuree_ = t;
    updateGeometry();
    if (!premiere && rappels_.taille)
        rappels_.taille(t);
}

void DessinDeLaPilule::resizeEvent(QResizeEvent*) {
    const QSizeF t = taillePilule();
    // The surface covers the pill without its margin: a press on the shadow starts no gesture. The
    // rectangle is rounded outwards to whole points.
    surface_->setGeometry(QRectF(marge, marge, t.width(), t.height()).toAlignedRect());
}

void DessinDeLaPilule::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QSizeF t = taillePilule();
    const QRectF pilule(marge, marge, t.width(), t.height());
    // A radius of half the height makes both ends semicircles.
    peindreForme(p, pilule, t.height() / 2, this);

    // Le symbole, puis le filet.
    double x = pilule.x() + 16;
    const double milieu = pilule.center().y();
    // The symbol is chosen at each painting, so it follows a change of theme at the next repaint.
    QSvgRenderer symbole(Theme::aspect(this) == Aspect::sombre ? QStringLiteral(":/quorel/symbole-blanc.svg")
                                                                : QStringLiteral(":/quorel/symbole-noir.svg"));
    if (symbole.isValid())
        symbole.render(&p, QRectF(x, milieu - coteSymbole / 2, coteSymbole, coteSymbole));
    x += coteSymbole + 12;
    p.fillRect(QRectF(x, milieu - 11, 1, 22), Theme::couleur(&Palette::bordure, this));
    x += 1 + 12;

    // Les ondes : vivantes sur la jauge pendant l'enregistrement, plates en pause.
    // La jauge : la plus forte des deux voies de chaque relevé.
    QList<float> niveaux = niveaux_;
    // While recording, the gauge replaces the stored levels; in pause it is not read.
    if (jauge_ && !enPause_) {
        niveaux.clear();
        for (const JaugeEnregistrement::Niveau& n : jauge_->niveaux())
            niveaux.append(std::max(n.moi, n.eux));
    }
    const QColor teinte = Theme::couleur(enPause_ ? &Palette::encreTertiaire : &Palette::action, this);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < barres; ++i) {
        // Aligns the most recent levels on the right. With 12 levels the bars show indexes 3 to
        // 11; with 4, k runs from -5 to 3 and the first five bars stay flat.
        const qsizetype k = niveaux.size() - barres + i;
        const double niveau = (enPause_ || k < 0) ? 0 : std::clamp<double>(niveaux[k], 0, 1);
        // A silent bar keeps 3 points of height and a full one reaches 18: a level of 0.5 gives 3
        // + 0.5 * 15 = 10.5.
        const double h = 3 + niveau * (hauteurOndes - 3);
        p.setBrush(teinte);
        p.drawRoundedRect(QRectF(x + i * (largeurBarre + ecartBarres), milieu - h / 2, largeurBarre, h), 1.5, 1.5);
    }
    x += largeurOndes + 10;

    // Le temps, chiffre par chiffre à chasse fixe.
    const QFont police = Typographie::chiffresTabulaires(Typographie::texte(14, QFont::DemiBold));
    p.setFont(police);
    p.setPen(Theme::couleur(enPause_ ? &Palette::encreTertiaire : &Palette::encre, this));
    const QFontMetricsF m(police);
    double chiffre = 0;
    for (char c = '0'; c <= '9'; ++c)
        chiffre = std::max(chiffre, m.horizontalAdvance(QLatin1Char(c)));
    // Centres the line of text on the middle of the pill: with an ascent of 13 and a descent of 3,
    // the baseline lies 5 points below it and the text spans 8 points on each side.
    const double base = milieu + (m.ascent() - m.descent()) / 2;
    for (const QChar c : temps()) {
        const double l = c.isDigit() ? chiffre : m.horizontalAdvance(c);
        // A digit narrower than its cell is centred in it. The cells must be those of
        // largeurDuTemps, or the text would overrun the width reserved for it.
        p.drawText(QPointF(x + (l - m.horizontalAdvance(c)) / 2, base), QString(c));
        x += l;
    }
}

// ---- La pastille ----

PiluleDIndicateur::PiluleDIndicateur(Enregistreur& enregistreur, DessinDeLaPilule::Rappels rappels, QWidget* parent)
    : QWidget(parent), enregistreur_(&enregistreur), dessin_(new DessinDeLaPilule(std::move(rappels), this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(dessin_);
    // Pause and duration lead to the same full refresh; the direct call below shows the state that
    // precedes the first signal.
    connect(&enregistreur, &Enregistreur::enPauseChange, this, &PiluleDIndicateur::suivre);
    connect(&enregistreur, &Enregistreur::dureeDeLaReunionChange, this, &PiluleDIndicateur::suivre);
    suivre();
}

void PiluleDIndicateur::suivre() {
    // Once the recorder is destroyed the pointer is null and the drawing keeps its last state.
    if (enregistreur_)
        dessin_->definir(enregistreur_->enPause(), enregistreur_->dureeDeLaReunion(), &enregistreur_->jauge());
}

QSize PiluleDIndicateur::sizeHint() const {
    return dessin_->sizeHint();
}

// ---- La carte de la transcription ----

namespace {

// One bubble of the transcript. Its side chooses the background, and whether the turn is still in
// progress chooses the ink. It is fixed once built: a change of text goes through a new bubble.
class BulleVue final : public QWidget {
public:
    BulleVue(const BulleDuDirect& b, QWidget* parent) : QWidget(parent), droite_(b.cote == CoteDeBulle::droite) {
        auto* pile = new QVBoxLayout(this);
        pile->setContentsMargins(12, 8, 12, 8);
        texte_ = new Texte(b.texte, Typographie::texte(13, QFont::Normal),
                           b.enCours ? &Palette::encreAttenuee : &Palette::encre, this);
        texte_->setWordWrap(true);
        pile->addWidget(texte_);
        // The limit is cut to 246 whole points; longer text wraps and the bubble grows in height.
        setMaximumWidth(int(DessinDeLaTranscription::largeurMaxBulle));
        setAccessibleName(b.texte);
    }
    bool droite() const { return droite_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), 14, 14);
        p.fillPath(forme, Theme::couleur(droite_ ? &Palette::bulle : &Palette::champ, this));
    }

private:
    bool droite_;
    Texte* texte_;
};

}  // namespace

DessinDeLaTranscription::DessinDeLaTranscription(double hauteur, std::function<void(bool)> survol, QWidget* parent)
    : QWidget(parent), hauteur_(hauteur), survol_(std::move(survol)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // The card's rectangle depends on the margin and the given height, not on the widget's current
    // size, so the children can be placed once here without a layout.
    const QRect c = carte().toAlignedRect();
    defilement_ = new QScrollArea(this);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // One point inside the card, so that the scrolling area does not cover the painted border.
    defilement_->setGeometry(c.adjusted(1, 1, -1, -1));
    // The viewport and its content stay unfilled to let the painted card show through.
    defilement_->viewport()->setAutoFillBackground(false);
    defilement_->setAutoFillBackground(false);
    Theme::poserFilDeDefilement(defilement_->verticalScrollBar());
    pile_ = new QWidget;
    pile_->setAutoFillBackground(false);
    colonne_ = new QVBoxLayout(pile_);
    colonne_->setContentsMargins(16, 14, 16, 14);
    colonne_->setSpacing(8);
    defilement_->setWidget(pile_);
    auto* vide = new Texte({}, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, this);
    vide->setAlignment(Qt::AlignCenter);
    vide->setWordWrap(true);
    vide->setGeometry(c.adjusted(24, 24, -24, -24));
    // Kept as a plain QWidget, but definir casts it back to Texte: nothing else may be stored
    // here.
    texteVide_ = vide;
    // Le défilement reste en bas : il s'ouvre sur les dernières bulles.
    connect(defilement_->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            [this](int, int max) { defilement_->verticalScrollBar()->setValue(max); });
    // The scrolling area and its viewport cover most of the card and receive mouse events in place
    // of this widget, so all three are watched.
    for (QWidget* w : {static_cast<QWidget*>(this), defilement_->viewport(), static_cast<QWidget*>(defilement_)})
        w->installEventFilter(this);
}

QRectF DessinDeLaTranscription::carte() const {
    return {double(marge), double(marge), 340, hauteur_};
}

QSize DessinDeLaTranscription::sizeHint() const {
    return {340 + 2 * marge, int(std::ceil(hauteur_)) + 2 * marge};
}

void DessinDeLaTranscription::definir(const QList<BulleDuDirect>& bulles, const QString& vide) {
    bulles_ = bulles;
    vide_ = vide;
    static_cast<Texte*>(texteVide_)->setText(vide);
    // The bubbles are rebuilt from scratch. takeAt hands over the item but not the deletion of its
    // widget, so both are deleted; the stretch has no widget, and deleting null does nothing.
    while (QLayoutItem* item = colonne_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The stretch comes first and pushes a few bubbles to the bottom of the card.
    colonne_->addStretch(1);
    for (const BulleDuDirect& b : bulles) {
        auto* vue = new BulleVue(b, pile_);
        vue->setObjectName(b.id);
        colonne_->addWidget(vue, 0, vue->droite() ? Qt::AlignRight : Qt::AlignLeft);
    }
    defilement_->setVisible(!bulles.isEmpty());
    texteVide_->setVisible(bulles.isEmpty());
}

bool DessinDeLaTranscription::eventFilter(QObject* objet, QEvent* evenement) {
    if (evenement->type() == QEvent::Enter || evenement->type() == QEvent::Leave ||
        evenement->type() == QEvent::MouseMove) {
        // Leaving this widget counts as an exit whatever the cursor position says. Leaving a child
        // does not: the pointer may simply have passed to another part of the card.
        const bool sorti = evenement->type() == QEvent::Leave && objet == this;
        // The position is tested against the card, so the wide transparent margin does not count
        // as hover.
        const bool dedans = !sorti && carte().contains(mapFromGlobal(QCursor::pos()));
        if (dedans != dedans_) {
            dedans_ = dedans;
            if (survol_)
                survol_(dedans);
        }
    }
    // The events are only observed here and continue to their target, scrolling included.
    return QWidget::eventFilter(objet, evenement);
}

void DessinDeLaTranscription::paintEvent(QPaintEvent*) {
    QPainter p(this);
    peindreForme(p, carte(), rayon, this);
}

TranscriptionDIndicateur::TranscriptionDIndicateur(Enregistreur& enregistreur, double hauteur,
                                                   std::function<void(bool)> survol, QWidget* parent)
    : QWidget(parent), enregistreur_(&enregistreur), dessin_(new DessinDeLaTranscription(hauteur, survol, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(dessin_);
    // Each change in the live speech rebuilds the whole list of bubbles through suivre.
    connect(&enregistreur.parole(), &ParoleEnDirect::changement, this, &TranscriptionDIndicateur::suivre);
    suivre();
}

void TranscriptionDIndicateur::suivre() {
    if (enregistreur_)
        dessin_->definir(bullesDuDirect(enregistreur_->parole(), enregistreur_->sourceDeLaSeance()),
                         texteSansBulle(enregistreur_->transcritSurLAppareil()));
}

QSize TranscriptionDIndicateur::sizeHint() const {
    return dessin_->sizeHint();
}
