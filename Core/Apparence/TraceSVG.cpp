/*
 * Turns SVG path text into a QPainterPath. chemin() loops over commands, taking numbers and flags
 * from a Lecteur, and keeps the current point, the start of the subpath and the last control point
 * between turns. Elliptical arcs go to arc(), which converts them to cubic curves. Each segment is
 * computed and checked for finite values before the path or the current point changes, so at the
 * first thing it can't read the loop stops and returns what was drawn so far.
 */
#include "TraceSVG.h"

#include <cmath>
#include <numbers>

namespace {

using std::numbers::pi;

bool estSeparateur(QChar c) {
    return c == u' ' || c == u',' || c == u'\n' || c == u'\t';
}
bool estChiffre(QChar c) {
    return c >= u'0' && c <= u'9';
}
bool estLettre(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A cursor over the text, which it holds by reference, so the string must outlive it. courant()
// and avancer() don't check for the end; callers test fini() first.
class Lecteur {
public:
    explicit Lecteur(const QString& t) : t_(t) {}

    void passerSeparateurs() {
        while (i_ < t_.size() && estSeparateur(t_[i_]))
            ++i_;
    }
    bool fini() const { return i_ >= t_.size(); }
    QChar courant() const { return t_[i_]; }
    void avancer() { ++i_; }

    // Takes the longest run that can form a number, so separators are optional: "10-5" reads as 10
    // then -5, and "1.5.5" as 1.5 then .5. When no number is there the result is 0, which is also
    // what missing arguments become.
    double nombre() {
        passerSeparateurs();
        const qsizetype debut = i_;
        if (i_ < t_.size() && (t_[i_] == u'+' || t_[i_] == u'-'))
            ++i_;
        bool point = false;
        while (i_ < t_.size() && (estChiffre(t_[i_]) || (t_[i_] == u'.' && !point))) {
            if (t_[i_] == u'.')
                point = true;
            ++i_;
        }
        if (i_ < t_.size() && (t_[i_] == u'e' || t_[i_] == u'E')) {
            qsizetype j = i_ + 1;
            if (j < t_.size() && (t_[j] == u'+' || t_[j] == u'-'))
                ++j;
            // The exponent is taken only if a digit follows. Otherwise the cursor stays on the
            // "e", which is left for the next read.
            if (j < t_.size() && estChiffre(t_[j])) {
                while (j < t_.size() && estChiffre(t_[j]))
                    ++j;
                i_ = j;
            }
        }
        bool ok = false;
        const double v = QStringView(t_).mid(debut, i_ - debut).toDouble(&ok);
        // Un nombre trop grand pour un double arrête la lecture.
        if (!ok && std::isinf(v))
            nonFini_ = true;
        return ok ? v : 0;
    }

    // Un des nombres lus n'était pas fini.
    bool nonFini() const { return nonFini_; }

    // A flag is exactly one character, so it may touch what follows: in "0110" the flags are 0 and
    // 1, and the next number is 10. Any character other than "1" is consumed as false, and the end
    // of the text gives false.
    bool drapeau() {
        passerSeparateurs();
        if (fini())
            return false;
        const bool v = t_[i_] == u'1';
        ++i_;
        return v;
    }

private:
    const QString& t_;
    qsizetype i_ = 0;
    bool nonFini_ = false;
};

bool fini(QPointF p) {
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

double angleEntre(double ax, double ay, double bx, double by) {
    const double n = (ax * ax + ay * ay) * (bx * bx + by * by);
    // Written as a negation so that NaN also returns 0, like a zero-length vector.
    if (!(n > 0))
        return 0;
    double c = (ax * bx + ay * by) / std::sqrt(n);
    // Rounding can push the cosine just past 1 or -1, where acos would give NaN.
    c = std::clamp(c, -1.0, 1.0);
    const double a = std::acos(c);
    // The sign of the cross product gives the direction: from (1, 0) to (0, 1) is +90 degrees,
    // which is clockwise on screen because y points down.
    return ax * by - ay * bx < 0 ? -a : a;
}

// Faux, sans rien tracer, quand un calcul de l'arc ne reste pas fini ; un
// tracé vide part d'abord de `de`.
bool arc(QPainterPath& p, QPointF de, QPointF a, double rx, double ry, double rotation, bool grandArc,
         bool sensHoraire) {
    if (!fini(de) || !fini(a) || !std::isfinite(rx) || !std::isfinite(ry) || !std::isfinite(rotation))
        return false;
    auto assurerDepart = [&] {
        if (p.elementCount() == 0)
            p.moveTo(de);
    };
    // Equal endpoints draw nothing, but an empty path still gets its starting point.
    if (de == a) {
        assurerDepart();
        return true;
    }
    if (rx == 0 || ry == 0) {
        assurerDepart();
        p.lineTo(a);
        return true;
    }
    const double phi = rotation * pi / 180;
    const double cphi = std::cos(phi);
    const double sphi = std::sin(phi);
    const double dx = (de.x() - a.x()) / 2;
    const double dy = (de.y() - a.y()) / 2;
    const double x1p = cphi * dx + sphi * dy;
    const double y1p = -sphi * dx + cphi * dy;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // Above 1, the radii are too short to join the two points and both grow by the same ratio.
    // From (0, 0) to (4, 0) with radii of 1, lambda is 4, so the radii become 2 and the ellipse
    // just reaches.
    const double lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double den = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    const double num = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    // After the radii are enlarged, num should be 0 but may round slightly below it; max keeps the
    // square root real.
    double k = den == 0 ? 0 : std::sqrt(std::max(num, 0.0) / den);
    // Two ellipses fit the endpoints, and this sign picks the centre. From (0, 0) to (1, 1) with
    // radii of 1, small arc and clockwise, k stays 1 and the centre is (0, 1).
    if (grandArc == sensHoraire)
        k = -k;
    const double cxp = k * rx * y1p / ry;
    const double cyp = -k * ry * x1p / rx;
    const double cx = cphi * cxp - sphi * cyp + (de.x() + a.x()) / 2;
    const double cy = sphi * cxp + cphi * cyp + (de.y() + a.y()) / 2;
    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = (ux == 0 && uy == 0) ? 0 : angleEntre(1, 0, ux, uy);
    double delta = angleEntre(ux, uy, vx, vy);
    // angleEntre gives the shorter way round, so a full turn is added or removed when it runs
    // against the requested direction: -90 degrees becomes +270 for a clockwise arc.
    if (sensHoraire && delta < 0)
        delta += 2 * pi;
    else if (!sensHoraire && delta > 0)
        delta -= 2 * pi;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta1) || !std::isfinite(delta) ||
        !std::isfinite(rx) || !std::isfinite(ry))
        return false;
    // One cubic covers at most a quarter turn, so 270 degrees takes three. The minimum of 1 avoids
    // dividing by zero when delta is 0.
    const int n = std::max(1, int(std::ceil(std::abs(delta) / (pi / 2))));
    const double pasAngle = delta / n;
    // Length of the control handles relative to the tangent, about 0.5523 for a quarter turn.
    const double t = 4.0 / 3.0 * std::tan(pasAngle / 4);
    auto E = [&](double th) {
        return QPointF(cx + rx * cphi * std::cos(th) - ry * sphi * std::sin(th),
                       cy + rx * sphi * std::cos(th) + ry * cphi * std::sin(th));
    };
    auto D = [&](double th) {
        return QPointF(-rx * cphi * std::sin(th) - ry * sphi * std::cos(th),
                       -rx * sphi * std::sin(th) + ry * cphi * std::cos(th));
    };
    QPointF debut = de;
    double ta = theta1;
    // Built apart so that a non-finite point midway leaves p untouched.
    QPainterPath morceaux;
    morceaux.moveTo(de);
    for (int i = 0; i < n; ++i) {
        const double tb = ta + pasAngle;
        const QPointF fin = E(tb);
        const QPointF c1 = debut + t * D(ta), c2 = fin - t * D(tb);
        if (!fini(c1) || !fini(c2) || !fini(fin))
            return false;
        morceaux.cubicTo(c1, c2, fin);
        debut = fin;
        ta = tb;
    }
    assurerDepart();
    // Element 0 is the moveTo, and each cubic then occupies three elements, hence the step of 3.
    for (int i = 1; i < morceaux.elementCount(); i += 3)
        p.cubicTo(morceaux.elementAt(i), morceaux.elementAt(i + 1), morceaux.elementAt(i + 2));
    return true;
}

}  // namespace

QPainterPath TraceSVG::chemin(const QString& donnees) {
    QPainterPath p;
    Lecteur l(donnees);
    QPointF point(0, 0);
    QPointF depart(0, 0);
    QPointF dernierControle;
    bool aControle = false;
    QChar commande = u'M';
    QChar precedente = u' ';
    // Un tracé sans déplacement initial part de l'origine.
    auto assurerDepart = [&] {
        if (p.elementCount() == 0)
            p.moveTo(point);
    };
    while (true) {
        l.passerSeparateurs();
        if (l.fini())
            break;
        // Without a letter, the previous command runs again with new arguments. Text that opens
        // with a number is read as M, the initial command.
        if (estLettre(l.courant())) {
            commande = l.courant();
            l.avancer();
        }
        const bool relatif = commande.isLower();
        const QPointF base = relatif ? point : QPointF(0, 0);
        const QChar c = commande.toUpper();
        if (c == u'M') {
            const double x = l.nombre();
            const double y = l.nombre();
            const QPointF vers = base + QPointF(x, y);
            if (l.nonFini() || !fini(vers))
                break;
            point = vers;
            depart = point;
            p.moveTo(point);
            aControle = false;
            // Further pairs after a move are lines: "M1 2 3 4" moves to (1, 2), then draws to (3,
            // 4).
            commande = relatif ? u'l' : u'L';
        } else if (c == u'L') {
            const double x = l.nombre();
            const double y = l.nombre();
            const QPointF vers = base + QPointF(x, y);
            if (l.nonFini() || !fini(vers))
                break;
            assurerDepart();
            point = vers;
            p.lineTo(point);
            aControle = false;
        } else if (c == u'H') {
            const double x = l.nombre();
            const double vx = relatif ? point.x() + x : x;
            if (l.nonFini() || !std::isfinite(vx))
                break;
            assurerDepart();
            point.setX(vx);
            p.lineTo(point);
            aControle = false;
        } else if (c == u'V') {
            const double y = l.nombre();
            const double vy = relatif ? point.y() + y : y;
            if (l.nonFini() || !std::isfinite(vy))
                break;
            assurerDepart();
            point.setY(vy);
            p.lineTo(point);
            aControle = false;
        } else if (c == u'C') {
            const double x1 = l.nombre(), y1 = l.nombre(), x2 = l.nombre(), y2 = l.nombre(), x = l.nombre(),
                         y = l.nombre();
            const QPointF c1 = base + QPointF(x1, y1), c2 = base + QPointF(x2, y2), vers = base + QPointF(x, y);
            if (l.nonFini() || !fini(c1) || !fini(c2) || !fini(vers))
                break;
            assurerDepart();
            point = vers;
            p.cubicTo(c1, c2, point);
            dernierControle = c2;
            aControle = true;
        } else if (c == u'S') {
            const double x2 = l.nombre(), y2 = l.nombre(), x = l.nombre(), y = l.nombre();
            const QChar pr = precedente.toUpper();
            // The first control point mirrors the last one around the current point: (8, 6) around
            // (10, 10) gives (12, 14). After anything but C or S, Q included, the current point
            // itself is used.
            const QPointF c1 = (aControle && (pr == u'C' || pr == u'S')) ? 2 * point - dernierControle : point;
            const QPointF c2 = base + QPointF(x2, y2), vers = base + QPointF(x, y);
            if (l.nonFini() || !fini(c1) || !fini(c2) || !fini(vers))
                break;
            assurerDepart();
            point = vers;
            p.cubicTo(c1, c2, point);
            dernierControle = c2;
            aControle = true;
        } else if (c == u'Q') {
            const double x1 = l.nombre(), y1 = l.nombre(), x = l.nombre(), y = l.nombre();
            const QPointF c1 = base + QPointF(x1, y1), vers = base + QPointF(x, y);
            if (l.nonFini() || !fini(c1) || !fini(vers))
                break;
            assurerDepart();
            point = vers;
            p.quadTo(c1, point);
            dernierControle = c1;
            aControle = true;
        } else if (c == u'A') {
            const double rx = l.nombre(), ry = l.nombre(), rot = l.nombre();
            const bool grand = l.drapeau();
            const bool horaire = l.drapeau();
            const double x = l.nombre(), y = l.nombre();
            const QPointF fin = base + QPointF(x, y);
            if (l.nonFini())
                break;
            if (!arc(p, point, fin, rx, ry, rot, grand, horaire))
                break;
            point = fin;
            aControle = false;
        } else if (c == u'Z') {
            if (p.elementCount() > 0)
                p.closeSubpath();
            // Closing returns to the start of the subpath, so a relative command that follows
            // counts from there.
            point = depart;
            aControle = false;
        } else {
            break;  // T, t et toute autre lettre
        }
        precedente = commande;
        if (c == u'M')
            precedente = relatif ? u'm' : u'M';
        // Encore des arguments pour la même commande ?
        l.passerSeparateurs();
        if (l.fini())
            break;
        const QChar s = l.courant();
        // Only a character that can begin a number repeats the command. A letter starts a new one,
        // and anything else ends the reading.
        if (estChiffre(s) || s == u'-' || s == u'+' || s == u'.') {
            if (c == u'Z')
                break;  // Z ne prend pas d'argument
            continue;
        }
        if (estLettre(s))
            continue;
        break;
    }
    return p;
}
