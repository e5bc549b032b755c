#pragma once
// La machine de la lecture pendant un enregistrement : à chaque échéance et à
// chaque réponse du service, elle rend la liste des effets à exécuter, dans
// l'ordre. Elle n'appelle rien elle-même.

#include "Core/QuiParle/AccumulateurQuiParle.h"

#include <functional>

namespace SondageQuiParle {

struct Reglages {
    qint64 relancesMax = 5;
    double periode = 0.5;
    double periodeLente = 2;
    double periodeAveugle = 5;
};

struct Evenement {
    enum class Cas { echeance, seance, observation, silence };
    Cas cas = Cas::echeance;
    double t = 0;                           // echeance, observation
    bool actif = false;                     // echeance
    QStringList suivies;                    // echeance
    QString edition;                        // seance
    qint64 lisibles = 0;                    // seance
    std::optional<QString> refus;           // seance
    Lecteur::ObservationVisio observation;  // observation
    bool coupeEnVol = false;                // silence

    static Evenement echeance(double t, bool actif, QStringList suivies);
    static Evenement seance(QString edition, qint64 lisibles, std::optional<QString> refus);
    static Evenement observee(Lecteur::ObservationVisio o, double t);
    static Evenement silence(bool coupeEnVol);
};

struct Bascule {
    enum class Cas { seanceOuverte, coupeEnVol, cadenceLente, serviceMuet };
    Cas cas = Cas::serviceMuet;
    qint64 nombre = 0;  // lisibles, relances
    bool operator==(const Bascule&) const = default;
};

struct Effet {
    enum class Cas { ouvrir, observer, publier, noter, arreter };
    Cas cas = Cas::arreter;
    QStringList applications;  // ouvrir
    double periode = 0;        // observer
    EtatQuiParle etat;         // publier
    Bascule bascule;           // noter

    static Effet ouvrir(QStringList a) { return {Cas::ouvrir, std::move(a), 0, {}, {}}; }
    static Effet observer(double p) { return {Cas::observer, {}, p, {}, {}}; }
    static Effet publier(EtatQuiParle e) { return {Cas::publier, {}, 0, e, {}}; }
    static Effet noter(Bascule b) { return {Cas::noter, {}, 0, {}, b}; }
    static Effet arreter() { return {}; }

    bool operator==(const Effet& o) const;
};

struct Etat {
    struct Vol {
        enum class Cas { ouverture, observation };
        Cas cas = Cas::ouverture;
        QStringList applications;  // ouverture
        double t = 0;              // l'envoi
        bool operator==(const Vol&) const = default;
    };

    AccumulateurQuiParle accumulateur;
    QString edition;
    bool lente = false;
    bool aveugle = false;
    qint64 relances = 0;
    std::optional<Vol> enVol;
    bool seanceOuverte = false;
    QStringList demandesOuvertes;
    std::optional<double> dernierT;
    qint64 echeancesDepuisLaDemande = 0;
    std::optional<QString> titre;

    using Lisibles = std::function<QStringList(const QStringList&)>;
    QList<Effet> recevoir(const Evenement& e, const Reglages& reglages, const Lisibles& lisibles);

    bool operator==(const Etat&) const = default;

private:
    double cadence(const Reglages& r) const;
    QList<Effet> muet(double t, bool coupeEnVol);
    QList<Effet> observee(const Lecteur::ObservationVisio& o, double depart, double t2);
};

qint64 echeancesParDemande(double cadence, double periode);
QStringList paquetsSuivis(QStringList suivies);

}  // namespace SondageQuiParle
