/*
 * Draws the square icon of a project: a rounded shape, a thin edge when the project has a colour,
 * and a glyph in the middle. The constructor settles colour and glyph once, while the theme
 * colours are looked up at each paint. VignetteProjet only feeds it from a Projet.
 */
#include "UI/ProjetsView/IconeDeProjet.h"

#include "Core/Apparence/Format.h"
#include "Core/Apparence/Marque.h"
#include "Core/Modeles/Models/Projet.h"
#include "UI/Theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

IconeDeProjet::IconeDeProjet(std::optional<QString> icone, std::optional<QString> couleur, QString nom, double cote,
                             std::optional<double> rayon, QWidget* parent)
    : QWidget(parent),
      couleur_(Marque::couleurProjet(couleur)),
      glyphe_(Format::glypheProjet(icone, nom)),
      cote_(cote),
      rayon_(rayon) {
    // sizeHint() reads cote_, which the initialiser list has already set.
    setFixedSize(sizeHint());
    // Le nom posé à côté dit ce qu'elle est : rien à lire ici, rien à cliquer.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

double IconeDeProjet::rayon() const {
    if (rayon_)
        return *rayon_;
    // A side of 30 gives 13 and a side of 52 gives 18. On a side of 20, paintEvent then brings 13
    // down to 10.
    return cote_ >= kGrandCote ? 18 : 13;
}

QColor IconeDeProjet::fond() const {
    return couleur_ ? Theme::avecOpacite(*couleur_, 0.14) : Theme::couleur(&Palette::lavis, this);
}

QColor IconeDeProjet::bord() const {
    return couleur_ ? Theme::avecOpacite(*couleur_, 0.35) : QColor(Qt::transparent);
}

QSize IconeDeProjet::sizeHint() const {
    // Rounded up so that a fractional side is not cut: 30.5 gives a widget of 31, and paintEvent
    // centres the square with 0.25 on each side.
    const int c = int(std::ceil(cote_));
    return {c, c};
}

void IconeDeProjet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF carre((width() - cote_) / 2, (height() - cote_) / 2, cote_, cote_);
    // Un rayon plus grand que la moitié du côté ferait un cercle : borné.
    const double r = std::clamp(rayon(), 0.0, cote_ / 2);
    QPainterPath forme;
    forme.addRoundedRect(carre, r, r);
    p.fillPath(forme, fond());
    if (couleur_) {
        // Le filet d'un point, tout à l'intérieur de la forme.
        const QRectF dedans = carre.adjusted(0.5, 0.5, -0.5, -0.5);
        // The edge runs half a point inside, so its radius shrinks by as much to stay parallel: 13
        // becomes 12.5.
        const double rd = std::max(0.0, r - 0.5);
        p.setPen(QPen(bord(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(dedans, rd, rd);
    }
    QFont police = font();
    // Half the side, so 15 pixels for a side of 30. Qt refuses a pixel size of zero or less, hence
    // the floor of 1.
    police.setPixelSize(std::max(1, int(std::lround(cote_ / 2))));
    police.setWeight(QFont::Normal);
    p.setFont(police);
    p.setPen(Theme::couleur(&Palette::encre, this));
    p.drawText(carre, Qt::AlignCenter, glyphe_);
}

VignetteProjet::VignetteProjet(const Projet& projet, double cote, QWidget* parent)
    : IconeDeProjet(projet.icon, projet.color, projet.name, cote, std::nullopt, parent) {}
