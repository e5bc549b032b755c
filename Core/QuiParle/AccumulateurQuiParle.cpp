/*
 * Folds successive observations of a call into a compact timeline. integrer compares each
 * observation with the state last written, and ajouter appends an instant only when something
 * differs. indice files each name once, so instants hold positions in noms rather than text. The
 * remembered state (courant, appEcrite, presenceEcrite) advances only after an instant is really
 * appended. Once sature is set, integrer ignores its input, while chronologie still returns what
 * was gathered.
 */
#include "Core/QuiParle/AccumulateurQuiParle.h"

#include "LecteurCommun/Pliage.h"

#include <cmath>

using Lecteur::RaisonAveugle;

double arrondirAuCentieme(double t) {
    return std::round(std::max(t, 0.0) * 100.0) / 100.0;
}

namespace {
QList<qint64> liste(const std::set<qint64>& s) {
    return QList<qint64>(s.begin(), s.end());
}
}  // namespace

void AccumulateurQuiParle::integrer(const Lecteur::ObservationVisio& observation, double brut) {
    if (!std::isfinite(brut) || sature)
        return;
    double t = arrondirAuCentieme(brut);
    // Time never runs backwards in the list: an observation at 4.20 arriving after an instant at
    // 4.50 is filed at 4.50.
    if (!instants.isEmpty())
        t = std::max(t, instants.last().t);

    if (!observation.aveugle) {
        std::set<qint64> presents, parlent, vedettes;
        for (const auto& p : observation.presents) {
            // A name that folds to nothing, or a new one once noms is full, leaves that
            // participant out of this observation.
            const auto i = indice(p.nom);
            if (!i)
                continue;
            presents.insert(*i);
            if (p.parle)
                parlent.insert(*i);
            // soi grows over the whole call and takes no part in the comparison below, so a change
            // here alone writes no instant.
            if (p.soi)
                soi.insert(*i);
            if (p.vedette)
                vedettes.insert(*i);
        }
        const Presence presence{liste(presents), liste(vedettes)};
        const QList<qint64> parle = liste(parlent);
        std::optional<QString> app =
            observation.application ? std::optional<QString>(*observation.application) : appEcrite;
        // Refreshed before the early return, so the live state stays current even when nothing is
        // written.
        dernierEtat = EtatQuiParle::lit(app.value_or(QString()));
        const auto* v = std::get_if<Valable>(&courant);
        if (v && v->parle == parle && app == appEcrite && presenceEcrite == presence)
            return;

        InstantQuiParle instant;
        instant.t = t;
        if (app && app != appEcrite)
            instant.app = app;
        instant.parle = parle;
        if (presenceEcrite != presence) {
            instant.presents = presence.presents;
            if (!presence.vedette.isEmpty())
                instant.vedette = presence.vedette;
        }
        ajouter(std::move(instant));
        if (!sature) {
            courant = Valable{parle};
            appEcrite = app;
            presenceEcrite = presence;
        }
        return;
    }

    const RaisonAveugle raison =
        Lecteur::raisonDepuis(*observation.aveugle).value_or(RaisonAveugle::serviceIndisponible);
    dernierEtat = EtatQuiParle::indisponible(
        raison, observation.application ? std::optional<QString>(*observation.application) : std::nullopt);
    const auto* a = std::get_if<Aveugle>(&courant);
    if (a && a->raison == raison)
        return;
    InstantQuiParle instant;
    instant.t = t;
    instant.aveugle = Lecteur::texteDe(raison);
    ajouter(std::move(instant));
    if (!sature) {
        courant = Aveugle{raison};
        // Forgetting the written presence makes the next valid observation list everyone present
        // again after the blind stretch.
        presenceEcrite.reset();
    }
}

void AccumulateurQuiParle::ajouter(InstantQuiParle instant) {
    // Both limits lead to the same end: with parleTotal at 49999, an instant with two speakers is
    // replaced by the truncation mark and nothing follows it.
    if (instants.size() < MAX_INSTANTS && parleTotal + instant.parle.size() <= MAX_PAROLES) {
        parleTotal += instant.parle.size();
        instants.append(std::move(instant));
        return;
    }
    InstantQuiParle tronque;
    tronque.t = instant.t;
    tronque.aveugle = Lecteur::texteDe(RaisonAveugle::parcoursTronque);
    instants.append(std::move(tronque));
    sature = true;
    dernierEtat = EtatQuiParle::indisponible(RaisonAveugle::parcoursTronque, appEcrite);
}

std::optional<qint64> AccumulateurQuiParle::indice(const QString& nom) {
    const QString propre = Lecteur::Noms::normaliser(nom, MAX_NOM);
    const QString cle = Lecteur::Pliage(propre).texte();
    if (cle.isEmpty())
        return std::nullopt;
    // The folded form is the key, but noms keeps the first spelling met.
    if (const auto it = rangs.constFind(cle); it != rangs.constEnd())
        return *it;
    if (noms.size() >= MAX_NOMS)
        return std::nullopt;
    noms.append(propre);
    rangs.insert(cle, noms.size() - 1);
    return noms.size() - 1;
}

std::optional<ChronologieQuiParle> AccumulateurQuiParle::chronologie(const QString& regles, double fin) const {
    if (noms.isEmpty())
        return std::nullopt;
    QList<InstantQuiParle> tous = instants;
    // Someone still speaking at the end needs a closing instant with no speakers. It is added to a
    // copy, never earlier than the last instant, so the accumulator can go on afterwards.
    if (!tous.isEmpty() && !tous.last().parle.isEmpty()) {
        const double dernier = tous.last().t;
        InstantQuiParle cloture;
        cloture.t = std::isfinite(fin) ? std::max(arrondirAuCentieme(fin), dernier) : dernier;
        tous.append(cloture);
    }
    return ChronologieQuiParle{1, regles.left(MAX_REGLES), noms, liste(soi), tous};
}
