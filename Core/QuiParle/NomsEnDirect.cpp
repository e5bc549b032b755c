/*
 * Puts names on live passages. Etat is a state machine that does no work itself: it takes events
 * and returns the effects its caller must carry out. One round goes from echeance to reading,
 * composing, sending and displaying, with a single step under way at a time. encoder writes the
 * request body, lire ties the reply to passage ids, and bulles merges passages for display.
 */
#include "Core/QuiParle/NomsEnDirect.h"

#include "Core/QuiParle/AccumulateurQuiParle.h"
#include "Core/Json/EcritureDirecte.h"
#include "LecteurCommun/Pliage.h"

#include <cmath>

namespace NomsEnDirect {

std::optional<QByteArray> encoder(const Demande& demande) {
    // Écrit d'un trait, sans arbre : le corps fait des centaines de kilo-octets à chaque envoi.
    try {
        QByteArray corps;
        // A size estimate to limit reallocations: 1000 instants and 500 paroles reserve 40064
        // bytes. The array still grows if that falls short.
        corps.reserve(64 + 24 * demande.chronologie.instants.size() + 32 * demande.paroles.size());
        corps.append(R"({"chronologie":)");
        Json::ecrireDirectement(corps, demande.chronologie);
        corps.append(R"(,"paroles":[)");
        // JSON has no NaN or infinity, so such times become 0.
        const auto temps = [](double t) { return std::isfinite(t) ? arrondirAuCentieme(t) : 0.0; };
        bool premiere = true;
        for (const auto& p : demande.paroles) {
            corps.append(premiere ? "[" : ",[");
            premiere = false;
            Json::ecrireDirectement(corps, temps(p.t0));
            corps.append(',');
            Json::ecrireDirectement(corps, temps(p.t1));
            corps.append(p.systeme ? ",0]" : ",1]");
        }
        corps.append("]}");
        return corps;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

qint64 mures(const QList<Parole>& paroles, double t) {
    if (!std::isfinite(t))
        return 0;
    qint64 n = 0;
    for (const auto& p : paroles)
        if (p.systeme && std::isfinite(p.t1) && t >= p.t1 + 1)
            ++n;
    return n;
}

// An event that does not match the current step is ignored, so a reply arriving after a reset
// changes nothing.
QList<Effet> Etat::recevoir(const Evenement& e) {
    using C = Etape::Cas;
    switch (e.cas) {
        case Evenement::Cas::echeance: {
            if (!e.actif) {
                // A state already blank returns no effect, so oublier is issued once and not at
                // every inactive tick.
                if (*this == Etat{})
                    return {};
                *this = Etat{};
                return {{Effet::Cas::oublier}};
            }
            if (!std::isfinite(e.t))
                return {};
            if (!dernierT) {
                dernierT = e.t;
                return {};
            }
            // dernierT stays put here, so time that stands still or steps back starts nothing
            // until it has moved on by 0.05.
            if (e.t - *dernierT < 0.05)
                return {};
            dernierT = e.t;
            if (arrete || etape)
                return {};
            // The pause since the last departure grows with the body sent: 81920 bytes impose 10
            // seconds, and anything up to 40960 the minimum of 5.
            if (depart && e.t >= *depart && e.t - *depart < std::max(5.0, double(std::max<qint64>(poids, 0)) / 8192))
                return {};
            etape = Etape{C::lecture, e.t, 0};
            return {{Effet::Cas::lire}};
        }
        case Evenement::Cas::lues: {
            if (!etape || etape->cas != C::lecture)
                return {};
            const double t = etape->t;
            const qint64 m = mures(e.paroles, t);
            // A round goes on only if more paroles are ripe than at the last successful naming.
            // After a failure nommees is unchanged, so the same ones are tried again.
            if (nommees < m) {
                etape = Etape{C::composition, t, m};
                return {{Effet::Cas::composer, t}};
            }
            etape.reset();
            return {};
        }
        case Evenement::Cas::composee: {
            if (!etape || etape->cas != C::composition)
                return {};
            const Etape en = *etape;
            etape.reset();
            // A body that could not be composed still counts as a departure, which spaces out the
            // next try by 5 seconds.
            if (!e.taille) {
                depart = en.t;
                poids = 0;
                return {};
            }
            if (*e.taille <= MAX_CORPS) {
                depart = en.t;
                poids = *e.taille;
                etape = Etape{C::envoi, 0, en.mures};
                return {{Effet::Cas::envoyer}};
            }
            // Too large a body ends the rounds until an inactive echeance resets the state.
            arrete = true;
            return {};
        }
        case Evenement::Cas::repondue: {
            if (!etape || etape->cas != C::envoi)
                return {};
            const qint64 m = etape->mures;
            etape.reset();
            switch (e.issue) {
                case Issue::nommes:
                    // m dates from the reading, so paroles that ripened while the request was out
                    // will trigger another round.
                    nommees = m;
                    return {{Effet::Cas::afficher}};
                case Issue::echec:
                    return {};
                case Issue::refus:
                    arrete = true;
                    return {};
            }
        }
    }
    return {};
}

std::optional<Noms> lire(const QByteArray& donnees, const QList<Parole>& paroles) {
    Reponse r;
    try {
        r = Json::decoder<Reponse>(donnees);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // The reply is matched by position, so a different count would put names on the wrong paroles.
    if (r.paroles.size() != paroles.size())
        return std::nullopt;
    Noms noms;
    for (qsizetype i = 0; i < paroles.size(); ++i) {
        // A negative index means no name for this parole. One past the end of noms rejects the
        // whole reply.
        const qint64 k = r.paroles[i];
        if (k < 0)
            continue;
        if (k >= r.noms.size())
            return std::nullopt;
        if (!paroles[i].systeme)
            continue;
        const QString nom = Lecteur::Noms::normaliser(r.noms[k], 80);
        if (!nom.isEmpty())
            noms.insert(paroles[i].id, nom);
    }
    return noms;
}

QList<Passage> bulles(const QList<Passage>& passages, const Noms& noms) {
    QList<Passage> resultat;
    for (Passage p : passages) {
        const auto it = noms.constFind(p.id);
        // Set before the merge test, which compares names.
        p.nom = it != noms.constEnd() ? std::optional<QString>(*it) : std::nullopt;
        p.nomAffiche = false;
        if (!resultat.isEmpty()) {
            Passage& avant = resultat.last();
            // Same speaker, channel and name, with a gap of at most 2 seconds: after an end at
            // 10.0, a start at 11.8 joins the bubble and one at 12.5 opens another.
            if (avant.locuteur == p.locuteur && avant.voie == p.voie && avant.nom == p.nom && p.t0 - avant.t1 <= 2) {
                avant.texte += u' ' + p.texte;
                // A passage lying inside the previous one must not shorten the bubble.
                avant.t1 = std::max(avant.t1, p.t1);
                continue;
            }
        }
        resultat.append(std::move(p));
    }
    // Done after merging, as it compares neighbouring bubbles. A name shows when it differs from
    // the one before: for A, A, none, A it appears on the first and the last.
    for (qsizetype i = 0; i < resultat.size(); ++i)
        resultat[i].nomAffiche = resultat[i].nom && (i == 0 || resultat[i - 1].nom != resultat[i].nom);
    return resultat;
}

}  // namespace NomsEnDirect
