/*
 * Draws and sizes what stands in front of a block's text: bullet, number, checkbox or quote bar,
 * plus the chevron of a foldable block. Marqueur reads the block through its Liaison at each call,
 * so size and drawing follow the block's current nature and state. A click on a checkbox writes a
 * modified block back to the Liaison, and the repaint comes from the Liaison's change signal.
 * MesuresDeLigne turns a font into the lengths that place a mark beside the first line of text.
 */
#include "Marqueur.h"

#include "UI/ChampBloc/MiseEnFormeEnLigne.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Theme.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

// A QFont holds its size in pixels or in points, and pixelSize() is -1 in the second case, hence
// the fallback. P = 16 gives S = round(20.16) = 20.
MesuresDeLigne MesuresDeLigne::de(const QFont& police) {
    const QFontMetricsF fm(police);
    MesuresDeLigne m;
    m.P = police.pixelSize() > 0 ? police.pixelSize() : police.pointSizeF();
    m.L = fm.ascent() + fm.descent() + fm.leading();
    m.S = std::round(m.P * 1.26);
    return m;
}

// m_ is computed from police_, not from the parameter, which has already been moved from; police_
// must therefore stay declared before m_. Focus and mouse handling are settled here once, from the
// nature at construction: a block that changes nature needs a new Marqueur, which RangeeBloc
// builds.
Marqueur::Marqueur(Liaison<BlocNote>* bloc, qint64 rang, QString couleur, QFont police, QWidget* parent)
    : BoutonBase(parent),
      bloc_(bloc),
      rang_(rang),
      couleur_(std::move(couleur)),
      police_(std::move(police)),
      m_(MesuresDeLigne::de(police_)) {
    const bool caseACocher = nature() == NatureBloc::aCocher;
    setFocusPolicy(caseACocher ? Qt::StrongFocus : Qt::NoFocus);
    if (!caseACocher)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (nature() != NatureBloc::aCocher)
            return;
        BlocNote b = bloc_->valeur();
        b.coche = !b.coche;
        bloc_->definir(b);
    });
    connect(bloc_, &LiaisonBase::change, this, [this] {
        majAccessibilite();
        update();
    });
    majAccessibilite();
}

// The name tells what a click will do, not the current state, so it has to be recomputed at each
// change.
void Marqueur::majAccessibilite() {
    if (nature() == NatureBloc::aCocher)
        setAccessibleName(bloc_->valeur().coche ? QStringLiteral("Décocher") : QStringLiteral("Cocher"));
}

QColor Marqueur::encreDuMarqueur() const {
    if (!couleur_.isEmpty() && !couleur_.startsWith(u"fond-"))
        if (const auto c = couleurNote(couleur_))
            return c->pour(Theme::aspect(this));
    return Theme::couleur(&Palette::encreAttenuee, this);
}

QString Marqueur::numero() const {
    return QString::asprintf("%lld", static_cast<long long>(rang_)) + u'.';
}

double Marqueur::largeur() const {
    switch (nature()) {
        case NatureBloc::puce:
        case NatureBloc::numero:
        case NatureBloc::aCocher:
            return m_.S;
        case NatureBloc::citation:
            return 18;
        case NatureBloc::code:
        case NatureBloc::brut:
            return 10;
        default:
            return 0;
    }
}

// Centres a bullet or box on a text line that starts 2 points down: with L = 20 the 5-point bullet
// sits at 9.5, and a box of S = 20 at 2. A box taller than its line by more than 4 would go
// negative and is held at 0; RangeeBloc::hautDuChampACocher then lowers the text instead.
double Marqueur::retraitHaut() const {
    switch (nature()) {
        case NatureBloc::puce:
            return std::max(0.0, (m_.L - 5) * 0.5 + 2);
        case NatureBloc::numero:
            return 2;
        case NatureBloc::aCocher:
            return std::max(0.0, (m_.L - m_.S) * 0.5 + 2);
        default:
            return 0;
    }
}

QSize Marqueur::sizeHint() const {
    const int l = int(std::ceil(largeur()));
    switch (nature()) {
        case NatureBloc::puce:
            return {l, int(std::ceil(retraitHaut() + 5))};
        case NatureBloc::numero:
            return {l, int(std::ceil(2 + m_.L))};
        case NatureBloc::aCocher:
            return {l, int(std::ceil(std::max({30.0, m_.L + 4, m_.S})))};
        default:
            // A quote bar asks for no height of its own: LigneDeTexteDeBloc::resizeEvent stretches
            // it to the row.
            return {l, 0};
    }
}

void Marqueur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    switch (nature()) {
        case NatureBloc::puce:
            p.setPen(Qt::NoPen);
            p.setBrush(encreDuMarqueur());
            p.drawEllipse(QRectF((largeur() - 5) / 2, retraitHaut(), 5, 5));
            break;
        case NatureBloc::numero:
            p.setFont(police_);
            p.setPen(encreDuMarqueur());
            p.drawText(QRectF(0, 2, largeur(), m_.L), Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, numero());
            break;
        case NatureBloc::aCocher:
            DessinDeCase::dessiner(p, this, QPointF(0, retraitHaut()), bloc_->valeur().coche, m_.S, m_.P * 0.27);
            if (hasFocus())
                dessinerFocus(p, QRectF(0, retraitHaut(), m_.S, m_.S), m_.P * 0.27);
            break;
        case NatureBloc::citation:
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::couleur(&Palette::bordure, this));
            p.drawRoundedRect(QRectF(0, 2, 3, std::max(0, height() - 4)), 2, 2);
            break;
        default:
            break;
    }
}

// The points are percentages of the side: for a side of 20, k = 0.2 and the tick starts at (6.64,
// 10.58).
QList<QPointF> DessinDeCase::coche(double cote) {
    const double k = cote / 100;
    return {QPointF(33.2 * k, 52.9 * k), QPointF(45.0 * k, 66.1 * k), QPointF(66.6 * k, 36.6 * k)};
}

// Leaves the painter's pen and brush changed, so a caller that draws afterwards must set its own.
// coche() gives points relative to the box, hence the shift by origine.
void DessinDeCase::dessiner(QPainter& p, const QWidget* vue, QPointF origine, bool cochee, double cote, double rayon) {
    const QRectF r(origine, QSizeF(cote, cote));
    const QColor action = Theme::couleur(&Palette::action, vue);
    p.setBrush(cochee ? QBrush(action) : Qt::NoBrush);
    p.setPen(QPen(cochee ? action : Theme::couleur(&Palette::encreTertiaire, vue), 1.5));
    // Le trait à l'intérieur des bords.
    p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), std::max(0.0, rayon - 0.75), std::max(0.0, rayon - 0.75));
    if (!cochee)
        return;
    QPainterPath trait;
    const QList<QPointF> pts = coche(cote);
    trait.moveTo(origine + pts[0]);
    trait.lineTo(origine + pts[1]);
    trait.lineTo(origine + pts[2]);
    QPen stylo(Theme::couleur(&Palette::surAction, vue), cote * 7.5 / 100, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    stylo.setMiterLimit(10);
    p.setPen(stylo);
    p.setBrush(Qt::NoBrush);
    p.drawPath(trait);
}

// A click only calls action, which may be empty; the chevron does not turn until its owner calls
// definirReplie.
ChevronDeDepliable::ChevronDeDepliable(bool replie, std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), replie_(replie) {
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    definirReplie(replie);
}

void ChevronDeDepliable::definirReplie(bool replie) {
    replie_ = replie;
    setAccessibleName(replie ? QStringLiteral("Déplier le bloc") : QStringLiteral("Replier le bloc"));
    update();
}

void ChevronDeDepliable::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    PictoVue::dessiner(p, replie_ ? Picto::chevronDroit : Picto::chevronBas, QPointF(2, 6), 14,
                       Theme::couleur(&Palette::encreAttenuee, this));
}
