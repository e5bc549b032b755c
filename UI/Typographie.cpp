/*
 * Derives font sizes from one text scale, builds the fonts on top of it, and lays out a row of
 * widgets that turns into a column when space runs out. The scale comes from two file-level
 * optionals, with the screen as fallback, and is read again at each call, so a font already built
 * keeps its old size. In LigneAdaptative, the height announced to the parent layout and the actual
 * placement rest on the same width threshold and must change together.
 */
#include "Typographie.h"

#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/MarqueQuorel.h"

#include <QtCore/QHash>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {
std::optional<double> echelleImposee;
std::optional<double> facteurDuBureau;
}  // namespace

// The imposed scale wins, then the desktop factor, then the screen. Only the screen value has a
// floor of 100: 120 dpi gives 125 and 72 dpi gives 100, while a factor of 0.9 does give 90.
double Typographie::echelle() {
    if (echelleImposee)
        return *echelleImposee;
    if (facteurDuBureau)
        return 100.0 * *facteurDuBureau;
    // Le facteur de taille du texte du bureau passe par la résolution logique.
    const QScreen* ecran = QGuiApplication::primaryScreen();
    const double dpi = ecran ? ecran->logicalDotsPerInchY() : 96;
    return std::max(100.0, 100.0 * dpi / 96.0);
}

void Typographie::definirEchelle(std::optional<double> e) {
    echelleImposee = e;
}

void Typographie::definirFacteurDuBureau(std::optional<double> f) {
    facteurDuBureau = f;
}

bool Typographie::tailleAccessible() {
    // The comparison is strict: a scale of exactly 135 still counts as normal.
    return echelle() > 135;
}

double Typographie::tailleDe(double taille, double plafond) {
    // The cap is a multiple of the base size, not a pixel count. For 14 with a cap of 3.5, scale
    // 150 gives 21, and scale 400 gives 49 instead of 56.
    return std::min(taille * plafond, taille * echelle() / 100);
}

QFont Typographie::texte(double taille, QFont::Weight poids, Dessin dessin, double plafond) {
    QFont f = QGuiApplication::font();
    if (dessin == Dessin::chasseFixe) {
        f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        f.setStyleHint(QFont::Monospace);
        f.setFixedPitch(true);
    }
    // Qt rejects a pixel size of zero or less, hence the floor of 1 after rounding.
    f.setPixelSize(std::max(1, int(std::lround(tailleDe(taille, plafond)))));
    f.setWeight(poids);
    return f;
}

QFont Typographie::titraille(double taille) {
    const QString& face = Marque::faceDesTitres();
    QFont f(face);
    f.setFamilies({face, QStringLiteral("sans-serif")});
    f.setWeight(QFont::ExtraBold);
    // Titles have a floor of 13 before scaling and no cap: size 10 at scale 200 gives 26 pixels.
    const double t = std::max(taille, 13.0) * echelle() / 100;
    f.setPixelSize(std::max(1, int(std::lround(t))));
    f.setLetterSpacing(QFont::AbsoluteSpacing, interlettrageTitre(taille));
    return f;
}

double Typographie::interlettrageTitre(double taille) {
    // Absolute spacing is in pixels and does not follow the font size, so the scale is applied
    // here too: size 40 gives -1 at scale 100 and -1.5 at 150.
    return -0.025 * taille * echelle() / 100;
}

QFont Typographie::etiquette() {
    QFont f = texte(11, QFont::Bold, Dessin::defaut, 2);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.1);
    return f;
}

int Typographie::lignes(int normal) {
    return tailleAccessible() ? 2 * normal : normal;
}

bool Typographie::chiffresDEgaleChasse(const QFont& face) {
    const QFontMetricsF m(face);
    // Every other digit is compared with the width of zero; the 0.01 tolerance absorbs rounding in
    // the font metrics.
    const qreal zero = m.horizontalAdvance(QLatin1Char('0'));
    for (char c = '1'; c <= '9'; ++c)
        if (std::abs(m.horizontalAdvance(QLatin1Char(c)) - zero) > 0.01)
            return false;
    return true;
}

namespace {

// La face de repli `n` (0 : la face telle quelle), aux réglages de `face`.
QFont repliDeChiffres(QFont face, int n) {
    // Les faces des paquets du système : DejaVu Sans, puis la face à chasse
    // fixe, dont tous les signes ont la même avance.
    if (n == 1) {
        face.setFamilies({QStringLiteral("DejaVu Sans")});
    } else if (n == 2) {
        face.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        face.setStyleHint(QFont::Monospace);
        face.setFixedPitch(true);
    }
    return face;
}

}  // namespace

QFont Typographie::chiffresTabulaires(QFont face) {
    // Le choix se retient par face : la mesure ne se refait pas à chaque vue.
    static std::mutex garde;
    static QHash<QString, int> choix;
    // The key covers size and weight as well as family, so each variant is measured once.
    const QString cle = face.key();
    {
        // The lock covers only access to the table, not the measuring. Two threads may measure the
        // same face at once; they then store the same choice.
        const std::lock_guard verrou(garde);
        if (const auto it = choix.constFind(cle); it != choix.cend())
            return repliDeChiffres(std::move(face), *it);
    }
    // Zero means the face is kept unchanged, either because its digits already match or because
    // neither fallback has matching digits. That result is cached too.
    int n = 0;
    if (!chiffresDEgaleChasse(face))
        for (int i : {1, 2})
            if (chiffresDEgaleChasse(repliDeChiffres(face, i))) {
                n = i;
                break;
            }
    {
        const std::lock_guard verrou(garde);
        choix.insert(cle, n);
    }
    return repliDeChiffres(std::move(face), n);
}

// ---- LigneAdaptative ----

LigneAdaptative::LigneAdaptative(double espaceH, double espaceV, QWidget* parent)
    : QWidget(parent), espaceH_(espaceH), espaceV_(espaceV) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void LigneAdaptative::ajouter(QWidget* enfant) {
    enfant->setParent(this);
    enfants_.push_back(enfant);
    // Changing the parent hides a widget, so it must be shown again explicitly.
    enfant->show();
    updateGeometry();
    disposer();
}

int LigneAdaptative::largeurIdeale() const {
    int l = 0;
    for (const QWidget* e : enfants_)
        l += e->sizeHint().width();
    // The max keeps an empty row from counting -1 gaps. Widths of 100 and 60 with a gap of 10 give
    // 170.
    return l + int(std::lround(espaceH_ * std::max<qsizetype>(0, enfants_.size() - 1)));
}

QSize LigneAdaptative::sizeHint() const {
    int h = 0;
    for (const QWidget* e : enfants_)
        h = std::max(h, e->sizeHint().height());
    return {largeurIdeale(), h};
}

QSize LigneAdaptative::minimumSizeHint() const {
    int l = 0;
    for (const QWidget* e : enfants_)
        l = std::max(l, e->minimumSizeHint().width());
    // The narrowest width is that of the most demanding child, and the height is the one needed at
    // that width, usually as a column.
    return {l, heightForWidth(l)};
}

namespace {

// En colonne, un enfant plus large que la rangée y est ramené ; s'il se replie,
// il prend la hauteur de ses lignes à cette largeur.
QSize tailleEnColonne(const QWidget* e, int largeur) {
    const QSize s = e->sizeHint();
    // A child that is too wide but cannot wrap is narrowed to the row and keeps its preferred
    // height.
    if (s.width() <= largeur || !e->hasHeightForWidth())
        return {std::min(s.width(), largeur), s.height()};
    return {largeur, e->heightForWidth(largeur)};
}

}  // namespace

int LigneAdaptative::heightForWidth(int largeur) const {
    // Mirrors the test in disposer; if the two differed, the parent would reserve the height of
    // the wrong arrangement.
    if (largeur >= largeurIdeale())
        return sizeHint().height();
    int h = 0;
    for (const QWidget* e : enfants_)
        h += tailleEnColonne(e, largeur).height();
    return h + int(std::lround(espaceV_ * std::max<qsizetype>(0, enfants_.size() - 1)));
}

void LigneAdaptative::resizeEvent(QResizeEvent*) {
    disposer();
}

void LigneAdaptative::disposer() {
    colonne_ = width() < largeurIdeale();
    double x = 0, y = 0;
    const int hauteurLigne = sizeHint().height();
    for (QWidget* e : enfants_) {
        if (colonne_) {
            const QSize c = tailleEnColonne(e, width());
            // The running position stays fractional and is rounded only on placement, so errors do
            // not add up: heights of 20 with gaps of 2.5 land at 0, 23 and 45.
            e->setGeometry(0, int(std::lround(y)), c.width(), c.height());
            y += c.height() + espaceV_;
        } else {
            const QSize s = e->sizeHint();
            // Centres each child vertically: 20 high in a row of 30 starts at 5. Taking the larger
            // of the two heights avoids a negative offset when the widget is shorter than its
            // tallest child.
            e->setGeometry(int(std::lround(x)), (std::max(hauteurLigne, height()) - s.height()) / 2, s.width(),
                           s.height());
            x += s.width() + espaceH_;
        }
    }
}
