/*
 * Paints and lays out the pieces of a note's bottom dock: capsules, their sections, level bars,
 * panel cards and small icon buttons. Colours are resolved at paint time from the theme and from a
 * "on a card" property that estSurCarte looks up along the parent chain. PastilleDeDock holds the
 * sections and keeps a halo as a sibling widget, created when it is shown. A card's shadow has
 * three possible painters: the card itself, the OmbresDesCartes layer once a panel is handed to
 * suivre, or FonduDeVue while that panel fades; the ombreALHote property and the effect check keep
 * them from doubling up.
 */
#include "UI/BarreBasseNote/StylesDuDock.h"

#include "UI/Composants/Boutons.h"
#include "UI/Composants/HaloMagnetique.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace BarreBasseNote {

namespace {
// Dynamic property key written by noteSurCarte and read back by estSurCarte; both must use this
// same constant.
const char* const kCleSurCarte = "quorel.noteSurCarte";

QColor selon(const QWidget* vue, Role clair, Role sombre, std::optional<Role> vers, double part) {
    return Theme::couleur(Apparence::selonLeMode(clair, sombre, vers, part), vue);
}
}  // namespace

// The match is exact and case-sensitive; other text, the empty string included, gives nullopt, so
// callers must handle having no panel.
std::optional<PanneauDeNote> panneauDepuisBrut(const QString& brut) {
    if (brut == u"transcription")
        return PanneauDeNote::transcription;
    if (brut == u"assistant")
        return PanneauDeNote::assistant;
    return std::nullopt;
}

void noteSurCarte(QWidget* vue, bool surCarte) {
    vue->setProperty(kCleSurCarte, surCarte);
    vue->update();
}

// The nearest widget carrying the property decides, starting with the view itself. A false set on
// a child therefore masks a true set on its ancestor, and a chain without the property counts as
// not on a card.
bool estSurCarte(const QWidget* vue) {
    for (const QWidget* v = vue; v; v = v->parentWidget()) {
        const QVariant p = v->property(kCleSurCarte);
        if (p.isValid())
            return p.toBool();
    }
    return false;
}

QColor surfaceDePastille(const QWidget* vue) {
    return estSurCarte(vue) ? selon(vue, &Palette::carte, &Palette::lavis, std::nullopt, 0)
                            : Theme::couleur(&Palette::carte, vue);
}

QColor bordureDePastille(const QWidget* vue) {
    return estSurCarte(vue) ? selon(vue, &Palette::bordure, &Palette::lavis, &Palette::encreAttenuee, 0.18)
                            : Theme::couleur(&Palette::bordure, vue);
}

QColor surfaceDeFond(const QWidget* vue) {
    return Theme::couleur(estSurCarte(vue) ? &Palette::carte : &Palette::fond, vue);
}

// Retrait trims top and bottom only, while encart trims the four sides. With a 40 px high rect,
// retrait 4 and encart 0.5, the shape is 31 high and its radius 15.5, giving fully round ends. The
// radius is floored at 0 for a rect smaller than its trims.
QPainterPath formeDePastille(const QRectF& rect, double retrait, double encart) {
    const QRectF r = rect.adjusted(encart, retrait + encart, -encart, -(retrait + encart));
    const double rayon = std::max(r.height() / 2, 0.0);
    QPainterPath chemin;
    chemin.addRoundedRect(r, rayon, rayon);
    return chemin;
}

// Each ring adds a faint black layer, and the layers overlap most near the shape, which makes the
// edge fade outwards. With rayon 7 and opacite 0.06 there are 4 rings reaching 7, 5.25, 3.5 and
// 1.75 px, each with alpha 4. The interior is filled as well, so callers paint their surface over
// it afterwards.
void dessinerOmbre(QPainter& p, const QPainterPath& forme, double opacite, double rayon, double dy) {
    // Une pile de contours qui s'élargissent et s'effacent : un flou sans calque.
    const int pas = std::max(3, static_cast<int>(std::ceil(rayon / 2)));
    // The save and restore pair matters to callers: without it the black brush would stay on the
    // painter and fill the border path that dessinerCarteDePanneau draws next.
    p.save();
    p.setPen(Qt::NoPen);
    for (int i = pas; i >= 1; --i) {
        const double e = rayon * i / pas;
        QPainterPathStroker trait;
        // A stroke straddles the outline, so a width of 2 * e reaches e pixels outwards.
        trait.setWidth(2 * e);
        trait.setJoinStyle(Qt::RoundJoin);
        const QPainterPath halo = trait.createStroke(forme).united(forme).translated(0, dy);
        p.setBrush(QColor(0, 0, 0, static_cast<int>(255 * opacite / pas * 1.2)));
        p.drawPath(halo);
    }
    p.restore();
}

// ---- FondDeDock ----

FondDeDock::FondDeDock(QWidget* contenu, bool jusquAuBas, QWidget* parent) : QWidget(parent), jusquAuBas_(jusquAuBas) {
    auto* pile = new QVBoxLayout(this);
    pile->setSpacing(0);
    contenu->setParent(this);
    pile->addWidget(contenu);
    definirMargeSysteme(0);
}

// Setting the margin re-applies the layout margins, which is why the constructor calls this with 0
// once the layout exists. The 24 px on top leave room for the gradient to fade in above the
// content.
void FondDeDock::definirMargeSysteme(double marge) {
    margeSysteme_ = marge;
    // Une marge négative ne se pose pas : le contenu garde au moins son bord.
    layout()->setContentsMargins(0, 24, 0, static_cast<int>(std::max(0.0, margeBas())));
    update();
}

// Up to a system margin of 12 the result stays at 8, then it shrinks pixel for pixel when
// jusquAuBas_ is set: 20 gives 0 and 34 gives -14. The raw value may be negative;
// definirMargeSysteme does the clamping for the layout.
double FondDeDock::margeBas() const {
    return jusquAuBas_ ? 8 - std::max(margeSysteme_ - 12, 0.0) : 8;
}

// The background goes from fully transparent at the top to the plain surface colour at 30% of the
// height. The transparent stop reuses the same colour so that the fade keeps its hue.
void FondDeDock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor c = surfaceDeFond(this);
    QLinearGradient d(0, 0, 0, height());
    d.setColorAt(0, Theme::avecOpacite(c, 0));
    d.setColorAt(0.3, c);
    d.setColorAt(1, c);
    p.fillRect(rect(), d);
}

// ---- SectionDeDock ----

SectionDeDock::SectionDeDock(QWidget* parent) : QAbstractButton(parent), rangee_(new QHBoxLayout(this)) {
    rangee_->setContentsMargins(14, 0, 14, 0);
    rangee_->setSpacing(10);
    rangee_->setAlignment(Qt::AlignVCenter);
    setAttribute(Qt::WA_Hover);
    CurseurMain::appliquer(this);
    // Entrée comme Espace, et l'anneau du focus venu du clavier ; un clic ne le prend pas.
    new ClavierDeRangee(this);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

// Added views let the mouse through, so a click on a label or icon lands on the section, which is
// the actual button. A child that needs its own clicks can't be added this way.
void SectionDeDock::ajouter(QWidget* vue, int etirement) {
    vue->setAttribute(Qt::WA_TransparentForMouseEvents);
    rangee_->addWidget(vue, etirement, Qt::AlignVCenter);
}

// The width comes from the layout; the height is raised to at least kHauteur, the height
// PastilleDeDock::ajouter imposes.
QSize SectionDeDock::sizeHint() const {
    return rangee_->sizeHint().expandedTo({0, PastilleDeDock::kHauteur});
}
QSize SectionDeDock::minimumSizeHint() const {
    return sizeHint();
}

// The whole rectangle is clickable, including the side margins.
bool SectionDeDock::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

void SectionDeDock::paintEvent(QPaintEvent*) {
    const bool appui = isDown() && isEnabled();
    const bool focus = ClavierDeRangee::focusClavier(this);
    if (!appui && !focus)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (appui)
        p.fillRect(rect(), Theme::couleur(&Palette::champ, this));
    if (focus)
        AnneauDeFocus::dessiner(p, this, QRectF(rect()), height() / 2.0);
}

// The flag is updated before the signal goes out, so a receiver that asks for the hover state sees
// the new one. leaveEvent keeps the same order.
void SectionDeDock::enterEvent(QEnterEvent* e) {
    QAbstractButton::enterEvent(e);
    survole_ = true;
    emit survolChange(true);
}

void SectionDeDock::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    survole_ = false;
    emit survolChange(false);
}

// The cursor is applied again when the enabled state flips, since the constructor set it for the
// initial state.
void SectionDeDock::changeEvent(QEvent* e) {
    QAbstractButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange)
        CurseurMain::appliquer(this);
}

// ---- PastilleDeDock ----

PastilleDeDock::PastilleDeDock(bool actif, bool cede, bool rogne, QWidget* parent)
    : QWidget(parent), rangee_(new QHBoxLayout(this)), actif_(actif), cede_(cede), rogne_(rogne) {
    // The margins reserve space around the capsule for its shadow, which is painted inside this
    // widget. The fixed height below adds the same margin twice so that the sections keep exactly
    // kHauteur.
    rangee_->setContentsMargins(kMargeOmbre, kMargeOmbre, kMargeOmbre, kMargeOmbre);
    rangee_->setSpacing(0);
    setFixedHeight(kHauteur + 2 * kMargeOmbre);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void PastilleDeDock::ajouter(QWidget* section, int etirement) {
    section->setFixedHeight(kHauteur);
    rangee_->addWidget(section, etirement);
}

void PastilleDeDock::definirActif(bool actif) {
    actif_ = actif;
    majHalo();
}

void PastilleDeDock::definirCede(bool cede) {
    cede_ = cede;
    majHalo();
}

// Ceding wins over being active: an active capsule that cedes has its halo inactive.
bool PastilleDeDock::haloActif() const {
    return actif_ && !cede_;
}

QRectF PastilleDeDock::capsule() const {
    return QRectF(rect()).adjusted(kMargeOmbre, kMargeOmbre, -kMargeOmbre, -kMargeOmbre);
}

// Dropping the halo here lets the next showEvent build one under the new parent. A change that
// leaves it with the same parent keeps it.
void PastilleDeDock::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // Le halo est une vue sœur : il suit la pastille chez son nouveau parent.
    if (e->type() == QEvent::ParentChange && halo_ && halo_->parentWidget() != parentWidget())
        delete halo_.data();
}

// The halo is created here rather than in the constructor because it needs the capsule's parent,
// which may be set later. Without a parent none is made, and a later show tries again.
void PastilleDeDock::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!halo_ && parentWidget()) {
        halo_ = new HaloMagnetique(this, haloActif());
        halo_->definirRetrait(kMargeOmbre);
        halo_->show();
    }
    majHalo();
}

// Does nothing before the first show, so the setters can be called at any time: showEvent passes
// the current state when it builds the halo.
void PastilleDeDock::majHalo() {
    if (halo_)
        halo_->definirActif(haloActif());
}

void PastilleDeDock::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    survole_ = true;
    // Raising the capsule puts it over its neighbours, whose margins may overlap it. The halo must
    // be raised second, otherwise the capsule would end up covering it.
    raise();
    if (halo_)
        halo_->raise();
}

void PastilleDeDock::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    survole_ = false;
}

void PastilleDeDock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath forme = formeDePastille(capsule());
    const bool sombre = Theme::aspect(this) == Aspect::sombre;
    // The shadow goes first because its layers also darken the inside of the capsule, which the
    // surface then covers. Dark mode uses a tighter but stronger shadow: radius 4 at 0.25 against
    // radius 7 at 0.06.
    dessinerOmbre(p, forme, sombre ? 0.25 : 0.06, sombre ? 4 : 7, sombre ? 2 : 4);
    p.fillPath(forme, surfaceDePastille(this));
    if (rogne_)
        p.setClipPath(forme);
    // The half-pixel inset keeps the one-pixel stroke inside the capsule, so clipping to the shape
    // doesn't cut it in half.
    const QPainterPath bord = formeDePastille(capsule(), 0, 0.5);
    p.setPen(QPen(bordureDePastille(this), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(bord);
}

// ---- Le chevron, le filet, les ondes ----

QWidget* chevronDeBarre(bool haut, double taille, QWidget* parent) {
    auto* v = new PictoVue(haut ? Picto::chevronHaut : Picto::chevronBas, taille, std::nullopt, std::nullopt, parent);
    v->definirRole(&Palette::encreAttenuee);
    // Lets the click through to the view that holds the chevron.
    v->setAttribute(Qt::WA_TransparentForMouseEvents);
    return v;
}

FiletDePastille::FiletDePastille(QWidget* parent) : QWidget(parent) {
    setFixedSize(1, 22);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FiletDePastille::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::bordure, this));
}

BarresGlissantes::BarresGlissantes(QList<double> hauteurs, QObject* parent)
    : QObject(parent), depart_(hauteurs), cible_(std::move(hauteurs)) {
    connect(&avance_, &Animateur::change, this, &BarresGlissantes::change);
}

// Interpolates between start and target: a bar going from 4 to 18 shows 11 at halfway. Lists of
// different lengths can't be paired bar by bar, so the target is shown at once.
QList<double> BarresGlissantes::montrees() const {
    const double t = avance_.valeur();
    if (t >= 1 || depart_.size() != cible_.size())
        return cible_;
    QList<double> h;
    for (qsizetype i = 0; i < cible_.size(); ++i)
        h.append(depart_[i] + (cible_[i] - depart_[i]) * t);
    return h;
}

// Retargets without a jump: a bar caught at 11 on its way to 18 starts its next glide from 11. An
// identical target returns early and leaves a running glide alone.
void BarresGlissantes::viser(QList<double> cible, bool lisser) {
    if (cible == cible_)
        return;
    // Must be read before depart_, cible_ and avance_ change, since montrees computes from the
    // three of them.
    QList<double> depart = montrees();
    const bool glisse = lisser && depart.size() == cible.size();
    depart_ = glisse ? std::move(depart) : cible;
    cible_ = std::move(cible);
    // Rewinds to 0 with no duration, then heads for 1. Without the rewind, a finished glide would
    // already be at 1 and the new target would appear at once.
    avance_.viser(0, 0);
    avance_.viser(1, glisse ? kDureeMs : 0, Animateur::Courbe::lineaire);
    emit change();
}

// The heights are computed from the members because the niveaux parameter has been moved from by
// then. This relies on ondes_ and niveaux_ being declared before barres_.
OndesDeDock::OndesDeDock(NoteBarre::OndesDuDock ondes, QList<float> niveaux, QWidget* parent)
    : QWidget(parent),
      ondes_(ondes),
      niveaux_(std::move(niveaux)),
      barres_(hauteurs(ondes_, niveaux_, Theme::mouvementReduit())) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    setAccessibleName({});
    connect(&barres_, &BarresGlissantes::change, this, qOverload<>(&QWidget::update));
}

// Live waves use the last four levels, the newest on the right, and missing ones count as 0: with
// two levels the first two bars stay at 4. A level of 0.5 gives 11, and 1 or more gives 18, the
// full height of the view. Levels up to 0.05 rest at 4, which hides faint noise. In reduced motion
// the live waves take the fixed static shape.
QList<double> OndesDeDock::hauteurs(NoteBarre::OndesDuDock ondes, const QList<float>& niveaux, bool sobre) {
    using NoteBarre::OndesDuDock;
    if (ondes == OndesDuDock::inactives)
        return {8, 14, 10};
    if (ondes == OndesDuDock::statiques || sobre)
        return {8, 15, 18, 11};
    QList<double> h;
    for (qsizetype k = 0; k < 4; ++k) {
        const qsizetype i = niveaux.size() - 4 + k;
        const float n = i >= 0 ? niveaux[i] : 0;
        h.append(n > 0.05f ? std::min(n, 1.0f) * 14.0 + 4 : 4.0);
    }
    return h;
}

// The width follows the number of bars, so the size is set again here. Going from three to four
// bars switches at once, as BarresGlissantes doesn't glide between lists of different lengths.
void OndesDeDock::definir(NoteBarre::OndesDuDock ondes, QList<float> niveaux) {
    ondes_ = ondes;
    niveaux_ = std::move(niveaux);
    setFixedSize(sizeHint());
    const bool sobre = Theme::mouvementReduit();
    barres_.viser(hauteurs(ondes_, niveaux_, sobre), !sobre);
    update();
}

// These are the heights aimed at, not the ones in mid-glide, so the size doesn't depend on the
// animation.
QList<double> OndesDeDock::hauteursMontrees() const {
    return hauteurs(ondes_, niveaux_, Theme::mouvementReduit());
}

// Bars are 3 px wide with 2 px gaps: four bars make 18 px and three make 13. The 5 px step in
// paintEvent must stay equal to this bar plus gap.
QSize OndesDeDock::sizeHint() const {
    const auto n = hauteursMontrees().size();
    return {static_cast<int>(n * 3 + (n - 1) * 2), 18};
}

void OndesDeDock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(ondes_ == NoteBarre::OndesDuDock::inactives
                   ? Theme::couleur(Apparence::melange(&Palette::bordure, &Palette::encreAttenuee, 0.14), this)
                   : Theme::couleur(&Palette::succes, this));
    const QList<double> h = barres_.montrees();
    for (qsizetype i = 0; i < h.size(); ++i)
        p.drawRoundedRect(QRectF(5.0 * i, (height() - h[i]) / 2, 3, h[i]), 1.5, 1.5);
}

// ---- Ligne d'état, carte, bouton carré ----

void dessinerFondDeLigne(QPainter& p, const QRectF& rect, const QWidget* vue, const QColor& teinte) {
    QPainterPath chemin;
    chemin.addRoundedRect(rect, 13, 13);
    p.fillPath(chemin, surfaceDeFond(vue));
    p.fillPath(chemin, teinte);
}

CarteDePanneau::CarteDePanneau(QWidget* parent) : QWidget(parent) {}

namespace {
// Marks a panel whose shadow is drawn outside its own painting. suivre sets it, ombreALHote reads
// it, and a panel without it reads as false.
constexpr char kOmbreALHote[] = "quorel.ombreDeCarteALHote";

QPainterPath formeDeCarte(const QRectF& r) {
    QPainterPath forme;
    forme.addRoundedRect(r, 24, 24);
    return forme;
}

// Une image transparente de cette taille, à cette échelle.
QPixmap imageVierge(QSize taille, qreal echelle) {
    // The pixmap is sized in physical pixels but drawn on in logical ones: 100 by 50 at scale 1.5
    // allocates 150 by 75. The fill is needed because a new pixmap has undefined content.
    QPixmap image((QSizeF(taille) * echelle).toSize());
    image.setDevicePixelRatio(echelle);
    image.fill(Qt::transparent);
    return image;
}
}  // namespace

// The wide shadow, for a layer with room around the card. Its light-mode reach, 25 plus an offset
// of 20, is what FonduDeVue::boundingRectFor allows for; changing one means changing the other.
void dessinerOmbreDeCarte(QPainter& p, const QRectF& carte, const QWidget* vue) {
    p.setRenderHint(QPainter::Antialiasing);
    const bool sombre = Theme::aspect(vue) == Aspect::sombre;
    dessinerOmbre(p, formeDeCarte(carte), sombre ? 0.35 : 0.14, sombre ? 14 : 25, sombre ? 10 : 20);
}

// The card in the panel's own coordinates. Top and bottom lose half a margin and one and a half,
// leaving more room below, where the shadow falls. The sides come from the panel's contents
// margins alone.
QRectF carteDuPanneau(const QWidget* panneau) {
    return QRectF(panneau->contentsRect()).adjusted(0, CarteDePanneau::kMarge / 2.0, 0, -CarteDePanneau::kMarge * 1.5);
}

bool ombreALHote(const QWidget* panneau) {
    return panneau->property(kOmbreALHote).toBool();
}

// Covers the host and filters its events to follow its size. It sits at the bottom of the stack,
// so shadows show behind the panels, and ignores the mouse.
OmbresDesCartes::OmbresDesCartes(QWidget* hote) : QWidget(hote) {
    setObjectName(QStringLiteral("ombresDesCartes"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(hote->rect());
    hote->installEventFilter(this);
    lower();
    show();
}

// From here on the panel stops painting its own shadow and this layer takes over, hence the
// repaint of both. Calling it twice for one panel is harmless: Qt keeps a single registration of
// the filter and the list is checked for duplicates. The panel must be a descendant of the host,
// as cartes maps its position up to it.
void OmbresDesCartes::suivre(QWidget* panneau) {
    if (!panneau)
        return;
    panneau->setProperty(kOmbreALHote, true);
    panneau->installEventFilter(this);
    panneaux_.removeAll(nullptr);
    if (!panneaux_.contains(panneau))
        panneaux_ << panneau;
    lower();
    panneau->update();
    update();
}

// Gives the card rectangles in host coordinates, leaving out destroyed, hidden, fading and empty
// ones.
QList<QRectF> OmbresDesCartes::cartes() const {
    QList<QRectF> l;
    for (const QPointer<QWidget>& panneau : panneaux_) {
        if (!panneau || !panneau->isVisibleTo(parentWidget()))
            continue;
        // En fondu, le panneau peint lui-même son ombre, avec son image.
        if (qobject_cast<FonduDeVue*>(panneau->graphicsEffect()))
            continue;
        const QRectF carte = carteDuPanneau(panneau).translated(panneau->mapTo(parentWidget(), QPointF(0, 0)));
        if (carte.width() > 0 && carte.height() > 0)
            l << carte;
    }
    return l;
}

void OmbresDesCartes::paintEvent(QPaintEvent*) {
    const QList<QRectF> cartes = this->cartes();
    if (cartes.isEmpty())
        return;
    const qreal echelle = devicePixelRatioF();
    const bool sombre = Theme::aspect(this) == Aspect::sombre;
    // Stacked shadow outlines are costly to draw, so they are kept in an image and redrawn only
    // when the cards, the size, the pixel scale or the light or dark mode differ. A new input to
    // the drawing needs its own test here.
    if (image_.isNull() || cartes != cartesPeintes_ || size() != taille_ || echelle != echelle_ || sombre != sombre_) {
        cartesPeintes_ = cartes;
        taille_ = size();
        echelle_ = echelle;
        sombre_ = sombre;
        image_ = imageVierge(taille_, echelle);
        QPainter q(&image_);
        for (const QRectF& c : cartes)
            dessinerOmbreDeCarte(q, c, this);
    }
    QPainter p(this);
    p.drawPixmap(0, 0, image_);
}

// Watches the host and the followed panels. A host resize first resizes the layer, then falls
// through to the repaint that a panel's move, resize, show or hide also asks for. Events are
// passed on, not consumed.
bool OmbresDesCartes::eventFilter(QObject* objet, QEvent* evenement) {
    switch (evenement->type()) {
        case QEvent::Resize:
            if (objet == parentWidget())
                setGeometry(parentWidget()->rect());
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
            update();
            break;
        case QEvent::ChildAdded:
            // Un enfant ajouté à l'hôte passe au-dessus du calque : il y reste.
            if (objet == parentWidget())
                lower();
            break;
        default:
            break;
    }
    return QWidget::eventFilter(objet, evenement);
}

// The offset is part of boundingRectFor, so Qt must be told that the bounds changed before the
// repaint; otherwise the shifted image could be cut or leave traces.
void FonduDeVue::poser(double opacite, double decalage) {
    if (opacite == opacite_ && decalage == decalage_)
        return;
    opacite_ = opacite;
    decalage_ = decalage;
    updateBoundingRect();
    update();
}

// Covers both the resting and the shifted place. With a 100 px high rect and an offset of 10, the
// bottom goes to 110, then to 155 with the shadow.
QRectF FonduDeVue::boundingRectFor(const QRectF& rect) const {
    // La place de l'ombre de la carte (rayon 25, 20 plus bas au plus).
    return rect.united(rect.translated(0, decalage_)).adjusted(-25, -25, 25, 45);
}

void FonduDeVue::draw(QPainter* painter) {
    if (opacite_ <= 0)
        return;
    QPoint origine;
    const QPixmap image = sourcePixmap(Qt::LogicalCoordinates, &origine, QGraphicsEffect::NoPad);
    // The parent is taken to be the fading panel. With no widget as parent, the image is drawn
    // without a shadow.
    auto* vue = qobject_cast<QWidget*>(parent());
    painter->save();
    painter->setOpacity(painter->opacity() * opacite_);
    painter->translate(0, decalage_);
    // The panel's image holds no shadow when the host has charge of it, and OmbresDesCartes skips
    // a panel under this effect, so it is drawn here. It comes after the opacity and the
    // translation so that it fades and slides with the card.
    if (vue && ombreALHote(vue))
        dessinerOmbreDeCarte(*painter, carteDuPanneau(vue), vue);
    painter->drawPixmap(origine, image);
    painter->restore();
}

// Expects a painter without a brush, since the border is drawn as a path and a brush would fill it
// over the surface. The border's radius is 23.5, the card's 24 less the half-pixel inset, which
// keeps both curves parallel.
void dessinerCarteDePanneau(QPainter& p, const QRectF& r, const QWidget* vue) {
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath forme = formeDeCarte(r);
    const bool sombre = Theme::aspect(vue) == Aspect::sombre;
    // Seul, le panneau n'a que ses marges pour l'ombre : elle y reste courte.
    if (!ombreALHote(vue))
        dessinerOmbre(p, forme, sombre ? 0.35 : 0.14, sombre ? 7 : 10, sombre ? 5 : 8);
    p.fillPath(forme, surfaceDePastille(vue));
    QPainterPath bord;
    bord.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 23.5, 23.5);
    p.setPen(QPen(bordureDePastille(vue), 1));
    p.drawPath(bord);
}

// Keeps the painted card between repaints and redraws it when one of the compared values changes,
// including who draws the shadow. The image covers the whole view and is placed at 0, 0, so rect
// must be in the view's coordinates and the painter at its origin.
void CarteDePanneauRetenue::dessiner(QPainter& p, const QRectF& rect, const QWidget* vue) {
    const qreal echelle = vue->devicePixelRatioF();
    const QRgb surface = surfaceDePastille(vue).rgba();
    const QRgb bordure = bordureDePastille(vue).rgba();
    const bool sombre = Theme::aspect(vue) == Aspect::sombre;
    const bool ombre = !ombreALHote(vue);
    if (image_.isNull() || rect != rect_ || vue->size() != taille_ || echelle != echelle_ || surface != surface_ ||
        bordure != bordure_ || sombre != sombre_ || ombre != ombre_) {
        ombre_ = ombre;
        rect_ = rect;
        taille_ = vue->size();
        echelle_ = echelle;
        surface_ = surface;
        bordure_ = bordure;
        sombre_ = sombre;
        image_ = imageVierge(taille_, echelle);
        QPainter q(&image_);
        dessinerCarteDePanneau(q, rect, vue);
    }
    p.drawPixmap(0, 0, image_);
}

void CarteDePanneau::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dessinerCarteDePanneau(p, QRectF(rect()).adjusted(kMarge, kMarge / 2.0, -kMarge, -kMarge * 1.5), this);
}

BoutonIconeDePanneau::BoutonIconeDePanneau(Picto picto, const QString& aide, bool actif, double taille, QWidget* parent)
    : QAbstractButton(parent), picto_(picto), actif_(actif), taille_(taille) {
    definirAide(aide);
    setFixedSize(32, 32);
    setAttribute(Qt::WA_Hover);
    BoutonNu::habiller(this);
}

void BoutonIconeDePanneau::definirActif(bool actif) {
    actif_ = actif;
    update();
}

// The same text serves as tooltip and accessible name, since the button shows just an icon.
void BoutonIconeDePanneau::definirAide(const QString& aide) {
    setToolTip(aide);
    setAccessibleName(aide);
}

void BoutonIconeDePanneau::enterEvent(QEnterEvent* e) {
    QAbstractButton::enterEvent(e);
    survole_ = true;
    update();
}

void BoutonIconeDePanneau::leaveEvent(QEvent* e) {
    QAbstractButton::leaveEvent(e);
    survole_ = false;
    update();
}

void BoutonIconeDePanneau::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (actif_ || survole_) {
        QPainterPath fond;
        fond.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(fond, Theme::couleur(&Palette::neutreSurvol, this));
    }
    QColor c = Theme::couleur(actif_ ? &Palette::lien : &Palette::encreAttenuee, this);
    if (!isEnabled())
        c.setAlphaF(c.alphaF() * 0.45);
    // Centres the icon in the fixed 32 px square: a size of 16 starts at 8. The 32 must follow
    // setFixedSize in the constructor.
    PictoVue::dessiner(p, picto_, QPointF((32 - taille_) / 2, (32 - taille_) / 2), taille_, c);
}

}  // namespace BarreBasseNote
