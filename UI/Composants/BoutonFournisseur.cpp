/*
 * Draws the marks of three sign-in providers from vector data, and builds on them a mark widget, a
 * separator reading "ou" and a sign-in button. Paths are parsed on first use, kept for the life of
 * the program, and scaled at each drawing from their own box to the side asked for. The widget and
 * the button both go through MarquesFournisseurs::dessiner, which picks the drawing. The button's
 * setters pass through majEtat, and titre() gives the text that is shown and measured.
 */
#include "BoutonFournisseur.h"

#include "Animateur.h"
#include "Core/Apparence/TraceSVG.h"
#include "Rouet.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>

#include <cmath>

namespace {

// Components run from 0 to 1; the casts are there because fromRgbF takes floats in Qt 6.
QColor rvb(double r, double v, double b) {
    return QColor::fromRgbF(float(r), float(v), float(b));
}

// Nos propres tracés, simples : un anneau en quatre arcs et sa barre, une pomme croquée.
const char* const donneesG[4] = {
    "M18 9 A9 9 0 0 1 15.688 15.022 L13.028 12.627 A5.42 5.42 0 0 0 14.42 9 Z M9 7.4 H17.8 V10.8 H9 Z",
    "M15.688 15.022 A9 9 0 0 1 1.628 14.162 L4.56 12.109 A5.42 5.42 0 0 0 13.028 12.627 Z",
    "M1.628 14.162 A9 9 0 0 1 1.628 3.838 L4.56 5.891 A5.42 5.42 0 0 0 4.56 12.109 Z",
    "M1.628 3.838 A9 9 0 0 1 15.688 2.978 L13.028 5.373 A5.42 5.42 0 0 0 4.56 5.891 Z",
};

// Two closed outlines in one string, in a box of 24. The pieces are joined as they stand, so the
// space ending each one is what separates the numbers from the next command.
const char* const donneesPomme =
    "M12 7.6 C10.6 6.6 9.4 6.4 8.4 6.5 C6.2 6.7 4.6 8.7 4.6 11.6 C4.6 15.4 7.2 20.6 9.6 20.6 "
    "C10.7 20.6 11.2 20 12 20 C12.8 20 13.3 20.6 14.4 20.6 C16.3 20.6 18.3 17.4 19.1 15.1 "
    "C17.4 14.4 16.4 13 16.4 11.3 C16.4 9.8 17.2 8.6 18.3 7.9 C17.4 6.9 16.2 6.4 15.2 6.4 "
    "C14 6.4 13.2 7.1 12 7.6 Z "
    "M12.3 6.2 C12.2 4.3 13.6 2.8 15.6 2.5 C15.7 4.5 14.3 6 12.3 6.2 Z";

}  // namespace

// ---- Marques ----

const QList<MarquesFournisseurs::Partie>& MarqueGoogle::parties() {
    // Built once, on the first call, so the returned reference stays valid. Colours and paths are
    // paired by index: reordering one table means reordering the other.
    static const QList<MarquesFournisseurs::Partie> liste = [] {
        const QColor couleurs[4] = {rvb(0.259, 0.522, 0.957), rvb(0.204, 0.659, 0.325), rvb(0.984, 0.737, 0.02),
                                    rvb(0.918, 0.263, 0.208)};
        QList<MarquesFournisseurs::Partie> l;
        for (int i = 0; i < 4; ++i)
            l.append({TraceSVG::chemin(QString::fromLatin1(donneesG[i])), couleurs[i]});
        return l;
    }();
    return liste;
}

const QList<MarquesFournisseurs::Carre>& MarqueMicrosoft::carres() {
    // Corners in a box of 21, each square being 9 wide: 1 + 9 + 1 + 9 + 1 = 21. The 9 is written
    // in the drawing, not in this table.
    static const QList<MarquesFournisseurs::Carre> liste = {{1, 1, rvb(0.949, 0.314, 0.133)},
                                                            {11, 1, rvb(0.498, 0.729, 0)},
                                                            {1, 11, rvb(0, 0.643, 0.937)},
                                                            {11, 11, rvb(1, 0.725, 0)}};
    return liste;
}

const QPainterPath& MarqueApple::pomme() {
    static const QPainterPath p = TraceSVG::chemin(QString::fromLatin1(donneesPomme));
    return p;
}

QPainterPath MarquesFournisseurs::aLEchelle(const QPainterPath& chemin, double boite, QSizeF taille) {
    // The smaller side decides, so the shape keeps its proportions: a box of 18 in 36 by 48 gives
    // k = 2. The result stays at the origin and is not centred.
    const double k = std::min(taille.width(), taille.height()) / boite;
    return QTransform::fromScale(k, k).map(chemin);
}

void MarqueGoogle::dessiner(QPainter& p, QPointF origine, double cote) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(origine);
    p.setPen(Qt::NoPen);
    for (const auto& partie : parties()) {
        QPainterPath c = MarquesFournisseurs::aLEchelle(partie.chemin, 18, {cote, cote});
        // The first part holds an arc and a bar that overlap, both drawn in the same direction.
        // The default odd-even rule would leave a hole where they cross; this one fills it. It is
        // set on the scaled copy, the shared path being constant.
        c.setFillRule(Qt::WindingFill);
        p.fillPath(c, partie.couleur);
    }
    p.restore();
}

void MarqueMicrosoft::dessiner(QPainter& p, QPointF origine, double cote) {
    // For a side of 42, u = 2: the square at 11 starts 22 from the origin and measures 18. No
    // save() is needed, as fillRect leaves the painter's state alone.
    const double u = cote / 21;
    for (const auto& c : carres())
        p.fillRect(QRectF(origine.x() + c.x * u, origine.y() + c.y * u, 9 * u, 9 * u), c.couleur);
}

void MarqueApple::dessiner(QPainter& p, QPointF origine, double cote, bool sombre) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(origine);
    QPainterPath c = MarquesFournisseurs::aLEchelle(pomme(), 24, {cote, cote});
    c.setFillRule(Qt::WindingFill);
    // This mark has no colour of its own: white on a dark theme, black otherwise. The other two
    // ignore the theme.
    p.fillPath(c, sombre ? Qt::white : Qt::black);
    p.restore();
}

void MarquesFournisseurs::dessiner(QPainter& p, FournisseurDeConnexion f, QPointF origine, double cote, bool sombre) {
    switch (f) {
        case FournisseurDeConnexion::google:
            MarqueGoogle::dessiner(p, origine, cote);
            break;
        case FournisseurDeConnexion::microsoft:
            MarqueMicrosoft::dessiner(p, origine, cote);
            break;
        case FournisseurDeConnexion::apple:
            MarqueApple::dessiner(p, origine, cote, sombre);
            break;
    }
}

MarqueFournisseur::MarqueFournisseur(FournisseurDeConnexion fournisseur, double cote, QWidget* parent)
    : QWidget(parent), fournisseur_(fournisseur), cote_(cote) {
    // A fractional side is rounded up so that nothing is cut: 18.5 gives a widget of 19, and
    // paintEvent centres the mark with 0.25 on each side.
    setFixedSize(int(std::ceil(cote)), int(std::ceil(cote)));
}

QSize MarqueFournisseur::sizeHint() const {
    return {int(std::ceil(cote_)), int(std::ceil(cote_))};
}

void MarqueFournisseur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    MarquesFournisseurs::dessiner(p, fournisseur_, QPointF((width() - cote_) / 2, (height() - cote_) / 2), cote_,
                                  Theme::aspect(this) == Aspect::sombre);
}

MarqueGoogle::MarqueGoogle(double cote, QWidget* parent)
    : MarqueFournisseur(FournisseurDeConnexion::google, cote, parent) {}

MarqueMicrosoft::MarqueMicrosoft(double cote, QWidget* parent)
    : MarqueFournisseur(FournisseurDeConnexion::microsoft, cote, parent) {}

MarqueApple::MarqueApple(double cote, QWidget* parent)
    : MarqueFournisseur(FournisseurDeConnexion::apple, cote, parent) {}

// ---- SeparateurOu ----

SeparateurOu::SeparateurOu(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("ou"));
    // The height is fixed once, from the font metrics at construction.
    setFixedHeight(sizeHint().height());
}

QSize SeparateurOu::sizeHint() const {
    const QFontMetricsF m(Typographie::texte(12, QFont::Normal));
    // The 40 leaves 10 on each side of the word and 10 for each line, which is what paintEvent
    // finds at this width.
    return {int(std::ceil(m.horizontalAdvance(QStringLiteral("ou")) + 40)), int(std::ceil(m.height() + 4))};
}

void SeparateurOu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QFont f = Typographie::texte(12, QFont::Normal);
    const QFontMetricsF m(f);
    const double t = m.horizontalAdvance(QStringLiteral("ou"));
    // For a width of 220 and a word of 20, each line is 90 long and the right one runs from 130 to
    // 220. In a widget too narrow, the length stops at 0 instead of going negative.
    const double filet = std::max(0.0, (width() - t - 20) / 2);
    const double cy = height() / 2.0;
    const QColor bordure = Theme::couleur(&Palette::bordure, this);
    // Rounding down sets the line on a whole row: at a height of 19 it goes to 9, not 9.5, where
    // it would blur over two rows.
    p.fillRect(QRectF(0, std::floor(cy), filet, 1), bordure);
    p.fillRect(QRectF(filet + 10 + t + 10, std::floor(cy), filet, 1), bordure);
    p.setFont(f);
    p.setPen(Theme::couleur(&Palette::encreTertiaire, this));
    p.drawText(QRectF(filet + 10, 0, t + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ou"));
}

// ---- BoutonFournisseur ----

BoutonFournisseur::BoutonFournisseur(FournisseurDeConnexion fournisseur, bool enCours, bool actif,
                                     std::function<void()> action, QWidget* parent)
    : BoutonBase(parent), fournisseur_(fournisseur), enCours_(enCours), actif_(actif) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The action belongs to the connection and lasts as long as the button; an empty one is
    // ignored.
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
    majEtat();
}

void BoutonFournisseur::definirEnCours(bool enCours) {
    enCours_ = enCours;
    majEtat();
}

void BoutonFournisseur::definirActif(bool actif) {
    actif_ = actif;
    majEtat();
}

// During a sign-in the shown text changes, but the accessible name keeps naming the provider and
// the description carries the waiting state. The button is then disabled, so a second click cannot
// start the action again.
void BoutonFournisseur::majEtat() {
    setEnabled(actif_ && !enCours_);
    setText(titre());
    setAccessibleName(QStringLiteral("Continuer avec ") + Fournisseurs::nom(fournisseur_));
    setAccessibleDescription(enCours_ ? QStringLiteral("Connexion…") : QString());
    faireTourner(enCours_);
    update();
}

QString BoutonFournisseur::titre() const {
    if (enCours_)
        return QStringLiteral("Connexion…");
    return QStringLiteral("Continuer avec ") + Fournisseurs::nom(fournisseur_);
}

QColor BoutonFournisseur::couleurEncre() const {
    // Depends on actif_ alone: a busy button keeps its full ink although it is disabled.
    return Theme::couleur(actif_ ? &Palette::encre : &Palette::encreTertiaire, this);
}

QSize BoutonFournisseur::sizeHint() const {
    const QFontMetricsF m(Typographie::texte(14, QFont::DemiBold));
    // Mark 18, gap 10, title, then 24 on each side: a title of 140 asks for 216. The spinner, 2
    // smaller, still counts as 18.
    return {int(std::ceil(18 + 10 + m.horizontalAdvance(titre()) + 48)), 52};
}

QSize BoutonFournisseur::minimumSizeHint() const {
    // Does not depend on the title: a layout may squeeze the button down to a circle.
    return {52, 52};
}

void BoutonFournisseur::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(BoutonQuorel::opacite(isDown()));
    const QRectF cadre = QRectF(rect());
    const double rayon = cadre.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::couleur(&Palette::champ, this));
    p.drawRoundedRect(cadre, rayon, rayon);
    // The veil goes over the background and under the title; at rest the second fill is spared.
    if (survolAnime_->valeur() > 0) {
        p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::encre, this), 0.05 * survolAnime_->valeur()));
        p.drawRoundedRect(cadre, rayon, rayon);
    }
    const QFont f = Typographie::texte(14, QFont::DemiBold);
    const QString t = titre();
    const double lt = QFontMetricsF(f).horizontalAdvance(t);
    const double marque = enCours_ ? 16 : 18;
    // Mark and title are centred as one group: for a width of 300 and a title of 140, x = 150 - 84
    // = 66 and the title starts at 94.
    double x = cadre.center().x() - (marque + 10 + lt) / 2;
    const double cy = cadre.center().y();
    const QColor encre = couleurEncre();
    // The spinner takes the place of the mark, in the button's ink, while the mark keeps its own
    // colours even when the button is inactive.
    if (enCours_)
        Rouet::dessiner(p, QRectF(x, cy - marque / 2, marque, marque), encre, phase());
    else
        MarquesFournisseurs::dessiner(p, fournisseur_, QPointF(x, cy - marque / 2), marque,
                                      Theme::aspect(this) == Aspect::sombre);
    x += marque + 10;
    p.setFont(f);
    p.setPen(encre);
    p.drawText(QRectF(x, cadre.top(), lt + 1, cadre.height()), Qt::AlignLeft | Qt::AlignVCenter, t);
    // Full opacity returns before the focus ring, so a press does not fade it.
    p.setOpacity(1);
    dessinerFocus(p, cadre, rayon);
}
