#include "ValeursAX.h"

#include "LecteurCommun/Pliage.h"

#include <QtCore/QUrl>

namespace Lecteur::ValeursAX {

using Plateforme::ValeurAX;
using G = ValeurAX::Genre;

namespace {
constexpr qsizetype SCALAIRES = 1200;
constexpr qsizetype CARACTERES = 300;
constexpr qsizetype CLASSES = 40;

std::optional<QList<Texte>> classes(const ValeurAX& v) {
    if (v.genre != G::liste)
        return std::nullopt;
    QList<Texte> l;
    for (const ValeurAX& x : v.liste) {
        if (l.size() >= CLASSES)
            break;
        if (auto t = texte(x))
            l << *t;
    }
    if (l.isEmpty())
        return std::nullopt;
    return l;
}

std::optional<QString> hote(const ValeurAX& v) {
    if (v.genre != G::adresse && v.genre != G::texte)
        return std::nullopt;
    const QUrl u(v.texte, QUrl::StrictMode);
    if (!u.isValid())
        return std::nullopt;
    const QString h = u.host();
    if (h.isEmpty())
        return std::nullopt;
    return h.toLower();
}
}  // namespace

const QStringList& attributsDeNoeud() {
    static const QStringList l{"AXRole",       "AXSubrole",       "AXTitle",        "AXDescription", "AXValue",
                               "AXIdentifier", "AXDOMIdentifier", "AXDOMClassList", "AXChildren"};
    return l;
}
const QStringList& attributsDeDecouverte() {
    static const QStringList l{"AXRole", "AXURL", "AXChildren"};
    return l;
}
const QStringList& attributsDeCadre() {
    static const QStringList l{"AXURL"};
    return l;
}

std::optional<Texte> texte(const ValeurAX& v) {
    if (v.genre != G::texte)
        return std::nullopt;
    QString t = v.texte;
    // D'abord par scalaires, pour que la segmentation en caractères reste bornée.
    qsizetype n = 0, i = 0;
    while (i < t.size() && n < SCALAIRES) {
        i += (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) ? 2 : 1;
        ++n;
    }
    t.truncate(i);
    const QStringList cars = caracteres(t);
    if (cars.size() > CARACTERES)
        t = cars.mid(0, CARACTERES).join(QString());
    return Texte(t);
}

std::optional<Lu> noeud(const QStringList& attributs, const QList<ValeurAX>& valeurs) {
    if (attributs.size() != valeurs.size())
        return std::nullopt;
    Lu lu;
    for (qsizetype k = 0; k < attributs.size(); ++k) {
        const QString& a = attributs[k];
        const ValeurAX& v = valeurs[k];
        if (a == QLatin1String("AXRole"))
            lu.noeud.role = texte(v).value_or(Texte());
        else if (a == QLatin1String("AXSubrole"))
            lu.noeud.sousRole = texte(v);
        else if (a == QLatin1String("AXTitle"))
            lu.noeud.titre = texte(v);
        else if (a == QLatin1String("AXDescription"))
            lu.noeud.description = texte(v);
        else if (a == QLatin1String("AXValue"))
            lu.noeud.valeur = texte(v);
        else if (a == QLatin1String("AXIdentifier"))
            lu.noeud.identifiant = texte(v);
        else if (a == QLatin1String("AXDOMIdentifier"))
            lu.noeud.dom = texte(v);
        else if (a == QLatin1String("AXDOMClassList"))
            lu.noeud.classes = classes(v);
        else if (a == QLatin1String("AXURL"))
            lu.hote = hote(v);
        else if (a == QLatin1String("AXChildren"))
            lu.enfants = v.genre == G::liste ? v.liste : QList<ValeurAX>{};
    }
    return lu;
}

std::optional<int> erreurEnBande(const ValeurAX& v) {
    if (v.genre != G::erreur)
        return std::nullopt;
    return v.erreur;
}

bool jumeau(const NoeudAX& a, const NoeudAX& de) {
    return a.role == Texte("AXButton") && de.role == Texte("AXButton") && de.identifiant &&
           !de.identifiant->isEmpty() && a.identifiant == de.identifiant && a.description == de.description;
}

}  // namespace Lecteur::ValeursAX
