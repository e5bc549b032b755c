/*
 * Holds the theme family, the chosen mode and a generation counter for the whole process, and
 * turns palette roles into colours. A CouleurDynamique stores roles rather than values and reads
 * the current family each time it is resolved, so existing colours follow a theme change. Changes
 * of family, mode or desktop preference pass through the shared SuiviApparence, whose signals tell
 * the views to redraw.
 */
#include "Apparence.h"

#include <QtCore/QHash>

#include <cmath>

namespace {

// The built-in theme is constructed on first use, which avoids depending on the initialisation
// order of globals in other files.
ThemeServi& familleCourante() {
    static ThemeServi f = ThemeServi::integre();
    return f;
}
ModeChoisi modeCourant = ModeChoisi::automatique;
int generationCourante = 0;

QString prefixe() {
    return QStringLiteral("quorel-") + QString::number(generationCourante);
}

// The fraction is cut, not rounded: 0.0625 gives 62. It serves only the colour's name; the mixing
// uses the full value.
int partEnMillimes(double part) {
    return int(std::trunc(part * 1000));
}

}  // namespace

QString ModesChoisis::brut(ModeChoisi mode) {
    switch (mode) {
        case ModeChoisi::clair:
            return QStringLiteral("clair");
        case ModeChoisi::sombre:
            return QStringLiteral("sombre");
        case ModeChoisi::automatique:
            break;
    }
    return QStringLiteral("automatique");
}

ModeChoisi ModesChoisis::depuisServeur(const std::optional<QString>& texte) {
    if (texte == QStringLiteral("light"))
        return ModeChoisi::clair;
    if (texte == QStringLiteral("dark"))
        return ModeChoisi::sombre;
    return ModeChoisi::automatique;
}

QString CouleurDynamique::hex(Aspect aspect) const {
    // A default-constructed colour has no role, and dereferencing its null member pointer would be
    // undefined.
    if (!a_)
        return {};
    const ThemeServi& f = Apparence::famille();
    const Palette& p = aspect == Aspect::sombre ? f.dark : f.light;
    switch (genre_) {
        case Genre::role:
            return p.*a_;
        case Genre::melange:
            return Apparence::melangeHex(p.*a_, p.*b_, part_);
        // The first role serves the light aspect alone; the dark one takes the second role, mixed
        // towards the third by part_ when there is one.
        case Genre::selonLeMode:
            if (aspect == Aspect::clair)
                return p.*a_;
            if (c_)
                return Apparence::melangeHex(p.*b_, p.*(*c_), part_);
            return p.*b_;
    }
    return {};
}

QColor CouleurDynamique::resoudre(Aspect aspect) const {
    return couleurHex(hex(aspect));
}

const ThemeServi& Apparence::famille() {
    return familleCourante();
}
ModeChoisi Apparence::mode() {
    return modeCourant;
}
int Apparence::generation() {
    return generationCourante;
}

void Apparence::definirMode(ModeChoisi mode) {
    modeCourant = mode;
    emit SuiviApparence::partage().aspectChange();
}

int Apparence::hachage(Role role) {
    // The explicit seed 0 keeps the process's random hash seed out of the colour names.
    return int(qHash(QByteArray(Palette::nomDe(role)), 0));
}

CouleurDynamique Apparence::couleur(Role role) {
    // The name carries the generation, so the same role gets a different name after adopter, while
    // a change of mode leaves it as it was.
    return {CouleurDynamique::Genre::role,
            role,
            nullptr,
            std::nullopt,
            0,
            prefixe() + u'-' + QString::number(hachage(role))};
}

CouleurDynamique Apparence::melange(Role a, Role b, double part) {
    return {CouleurDynamique::Genre::melange,
            a,
            b,
            std::nullopt,
            part,
            prefixe() + u'-' + QString::number(hachage(a)) + u'-' + QString::number(hachage(b)) + u'-' +
                QString::number(partEnMillimes(part))};
}

CouleurDynamique Apparence::selonLeMode(Role clair, Role sombre, std::optional<Role> versSombre, double part) {
    return {CouleurDynamique::Genre::selonLeMode,
            clair,
            sombre,
            versSombre,
            part,
            prefixe() + u'-' + QString::number(hachage(clair)) + u'-' + QString::number(hachage(sombre)) + u'-' +
                QString::number(versSombre ? hachage(*versSombre) : 0) + u'-' + QString::number(partEnMillimes(part))};
}

QString Apparence::melangeHex(const QString& a, const QString& b, double part) {
    const auto ca = canauxHex(a);
    const auto cb = canauxHex(b);
    if (!ca || !cb)
        return a;
    QString r = QStringLiteral("#");
    for (int i = 0; i < 3; ++i) {
        // A part of 0 gives a and 1 gives b; it must stay in that range for each channel to fit
        // two digits. From "#000000" to "#FFFFFF" at 0.25, 63.75 rounds to 64, hence "#404040".
        const long v = std::lround((*cb)[i] * part + (*ca)[i] * (1 - part));
        r += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    }
    return r;
}

void Apparence::adopter(const ThemeServi& famille) {
    // The family and counter are replaced before the signals go out, because slots connected
    // directly read them at once.
    familleCourante() = famille;
    ++generationCourante;
    SuiviApparence::partage().incrementer();
}

void Apparence::reinitialiser() {
    // No signal is emitted here, and the counter held by SuiviApparence keeps its value.
    familleCourante() = ThemeServi::integre();
    modeCourant = ModeChoisi::automatique;
    generationCourante = 0;
}

SuiviApparence& SuiviApparence::partage() {
    static SuiviApparence* s = new SuiviApparence;  // vit autant que le processus
    return *s;
}

void SuiviApparence::incrementer() {
    ++generation_;
    emit generationChangee(generation_);
    emit aspectChange();
}

Aspect SuiviApparence::aspect() const {
    switch (Apparence::mode()) {
        case ModeChoisi::clair:
            return Aspect::clair;
        case ModeChoisi::sombre:
            return Aspect::sombre;
        case ModeChoisi::automatique:
            break;
    }
    // The desktop preference counts only in automatic mode, though it is recorded in all of them.
    return bureauSombre_ ? Aspect::sombre : Aspect::clair;
}

void SuiviApparence::definirBureauSombre(bool sombre) {
    if (bureauSombre_ == sombre)
        return;
    bureauSombre_ = sombre;
    emit aspectChange();
}
