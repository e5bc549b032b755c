#include "Core/Modeles/Notes/MiseEnPageNote.h"

#include "Core/Modeles/Texte/Hachage.h"

#include <algorithm>
#include <cmath>

size_t qHash(const MiseEnPageTableau& t, size_t graine) {
    return Hachage::champs(graine, t.index, t.colonnes, t.largeurs, t.hauteurs);
}
size_t qHash(const TourReunion& t, size_t graine) {
    return Hachage::champs(graine, t.t0, t.t1, t.locuteur, t.attribution);
}
size_t qHash(const SessionReunion& s, size_t graine) {
    return Hachage::champs(graine, s.debut, s.duree, s.premierTour, s.tours);
}
size_t qHash(const MiseEnPageReunion& r, size_t graine) {
    size_t h = Hachage::champs(graine, r.etat, r.phase, r.debut, r.duree);
    for (const auto& t : r.tours)
        h = qHash(t, h);
    if (r.sessions) {
        h ^= 0x9e3779b9u;
        for (const auto& s : *r.sessions)
            h = qHash(s, h);
    }
    return Hachage::champs(h, r.erreur);
}
size_t qHash(const MiseEnPageNote& m, size_t graine) {
    size_t h = Hachage::champs(graine, m.version);
    for (const auto& t : m.tableaux)
        h = qHash(t, h);
    if (m.reunion)
        h = qHash(*m.reunion, h ^ 0x9e3779b9u);
    return Hachage::champs(h, m.icone);
}

QStringList MiseEnPageReunion::locuteurs() const {
    QStringList l;
    for (const TourReunion& t : tours)
        if (!t.locuteur.isEmpty() && !l.contains(t.locuteur))
            l.append(t.locuteur);
    return l;
}

std::optional<QList<double>> MiseEnPageNote::largeurs(qint64 rang, qint64 colonnes) const {
    for (const MiseEnPageTableau& t : tableaux) {
        if (t.index != rang)
            continue;
        if (t.colonnes != colonnes || t.largeurs.size() != colonnes)
            return std::nullopt;
        return t.largeurs;
    }
    return std::nullopt;
}

MiseEnPageNote MiseEnPageNote::posant(qint64 rang, qint64 colonnes, const QList<double>& l) const {
    MiseEnPageNote m = *this;
    m.tableaux.removeIf([rang](const MiseEnPageTableau& t) { return t.index == rang; });
    if (std::any_of(l.cbegin(), l.cend(), [](double x) { return x > 0; })) {
        MiseEnPageTableau t{rang, colonnes, {}, {}};
        for (double x : l) {
            const double r = std::round(x);
            t.largeurs.append(std::isnan(r) || r < 0 ? 0.0 : r);
        }
        m.tableaux.append(std::move(t));
    }
    std::stable_sort(m.tableaux.begin(), m.tableaux.end(),
                     [](const MiseEnPageTableau& a, const MiseEnPageTableau& b) { return a.index < b.index; });
    return m;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(MiseEnPageTableau)
QUOREL_JSON_CODEC(TourReunion)
QUOREL_JSON_CODEC(SessionReunion)
QUOREL_JSON_CODEC(MiseEnPageReunion)
QUOREL_JSON_CODEC(MiseEnPageNote)
