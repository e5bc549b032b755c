#include "Core/QuiParle/SondageQuiParle.h"

#include <cmath>

using Lecteur::RaisonAveugle;

namespace SondageQuiParle {

Evenement Evenement::echeance(double t, bool actif, QStringList suivies) {
    Evenement e;
    e.cas = Cas::echeance;
    e.t = t;
    e.actif = actif;
    e.suivies = std::move(suivies);
    return e;
}

Evenement Evenement::seance(QString edition, qint64 lisibles, std::optional<QString> refus) {
    Evenement e;
    e.cas = Cas::seance;
    e.edition = std::move(edition);
    e.lisibles = lisibles;
    e.refus = std::move(refus);
    return e;
}

Evenement Evenement::observee(Lecteur::ObservationVisio o, double t) {
    Evenement e;
    e.cas = Cas::observation;
    e.observation = std::move(o);
    e.t = t;
    return e;
}

Evenement Evenement::silence(bool coupeEnVol) {
    Evenement e;
    e.cas = Cas::silence;
    e.coupeEnVol = coupeEnVol;
    return e;
}

bool Effet::operator==(const Effet& o) const {
    if (cas != o.cas)
        return false;
    switch (cas) {
        case Cas::ouvrir:
            return applications == o.applications;
        case Cas::observer:
            return periode == o.periode;
        case Cas::publier:
            return etat == o.etat;
        case Cas::noter:
            return bascule == o.bascule;
        case Cas::arreter:
            return true;
    }
    return false;
}

qint64 echeancesParDemande(double cadence, double periode) {
    if (!std::isfinite(cadence) || !std::isfinite(periode) || periode <= 0)
        return 1;
    const double n = std::round(cadence / periode);
    return n < 2 ? 1 : static_cast<qint64>(n);
}

QStringList paquetsSuivis(QStringList suivies) {
    static const QString prefixe = QStringLiteral("bundle:");
    suivies.sort();
    QStringList paquets;
    for (const auto& cle : suivies)
        if (cle.startsWith(prefixe) && cle.size() > prefixe.size())
            paquets.append(cle.mid(prefixe.size()));
    return paquets;
}

double Etat::cadence(const Reglages& r) const {
    return aveugle ? r.periodeAveugle : lente ? r.periodeLente : r.periode;
}

QList<Effet> Etat::recevoir(const Evenement& e, const Reglages& reglages, const Lisibles& lisibles) {
    switch (e.cas) {
        case Evenement::Cas::echeance: {
            if (!e.actif) {
                *this = Etat{};
                return {Effet::arreter()};
            }
            if (!std::isfinite(e.t))
                return {};
            if (!dernierT) {
                dernierT = e.t;
                return {};
            }
            if (e.t - *dernierT < 0.05)
                return {};
            dernierT = e.t;
            ++echeancesDepuisLaDemande;
            if (enVol)
                return {};
            if (echeancesDepuisLaDemande < echeancesParDemande(cadence(reglages), reglages.periode))
                return {};
            const QStringList liste = lisibles(paquetsSuivis(e.suivies));
            if (liste.isEmpty()) {
                accumulateur.integrer(Lecteur::aveugle(RaisonAveugle::aucuneApplication), e.t);
                return {Effet::publier(EtatQuiParle::indisponible(RaisonAveugle::aucuneApplication, std::nullopt))};
            }
            if (relances > reglages.relancesMax)
                return {};
            echeancesDepuisLaDemande = 0;
            if (seanceOuverte && liste == demandesOuvertes) {
                enVol = Vol{Vol::Cas::observation, {}, e.t};
                return {Effet::observer(cadence(reglages))};
            }
            enVol = Vol{Vol::Cas::ouverture, liste, e.t};
            return {Effet::ouvrir(liste)};
        }
        case Evenement::Cas::seance: {
            if (!enVol || enVol->cas != Vol::Cas::ouverture)
                return {};
            const Vol vol = *enVol;
            enVol.reset();
            if (e.refus)
                return muet(vol.t, false);
            seanceOuverte = true;
            demandesOuvertes = vol.applications;
            edition = e.edition;
            echeancesDepuisLaDemande = echeancesParDemande(cadence(reglages), reglages.periode);
            return {Effet::noter({Bascule::Cas::seanceOuverte, e.lisibles})};
        }
        case Evenement::Cas::observation: {
            if (!enVol || enVol->cas != Vol::Cas::observation)
                return {};
            const double depart = enVol->t;
            enVol.reset();
            return observee(e.observation, depart, e.t);
        }
        case Evenement::Cas::silence: {
            if (!enVol)
                return {};
            const double t = enVol->t;
            enVol.reset();
            return muet(t, e.coupeEnVol);
        }
    }
    return {};
}

QList<Effet> Etat::muet(double t, bool coupeEnVol) {
    accumulateur.integrer(Lecteur::aveugle(RaisonAveugle::serviceIndisponible), t);
    QList<Effet> effets{Effet::publier(accumulateur.dernierEtat)};
    seanceOuverte = false;
    if (!aveugle)
        effets.append(Effet::noter({Bascule::Cas::serviceMuet, 0}));
    aveugle = true;
    if (coupeEnVol) {
        ++relances;
        effets.append(Effet::noter({Bascule::Cas::coupeEnVol, relances}));
    }
    return effets;
}

QList<Effet> Etat::observee(const Lecteur::ObservationVisio& o, double depart, double t) {
    QList<Effet> effets;
    if (o.aveugle) {
        switch (Lecteur::raisonDepuis(*o.aveugle).value_or(RaisonAveugle::serviceIndisponible)) {
            case RaisonAveugle::delaiDepasse:
                if (!lente) {
                    lente = true;
                    effets.append(Effet::noter({Bascule::Cas::cadenceLente, 0}));
                }
                break;
            case RaisonAveugle::seancePerdue:
                seanceOuverte = false;
                break;
            case RaisonAveugle::nonAutorise:
                aveugle = true;
                break;
            default:
                break;
        }
    } else {
        aveugle = false;
    }
    if (!std::isfinite(depart) || !std::isfinite(t) || !(depart < t))
        return effets;
    accumulateur.integrer(o, (depart + t) / 2);
    if (o.titre && !o.titre->isEmpty())
        titre = QString(*o.titre);
    effets.append(Effet::publier(accumulateur.dernierEtat));
    return effets;
}

}  // namespace SondageQuiParle
