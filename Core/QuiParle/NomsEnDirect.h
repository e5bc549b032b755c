#pragma once
// Les noms en direct : de temps en temps, la chronologie et le minutage des
// tours partent au service, qui dit quel nom va avec quel tour des autres.
// La machine rend des effets ; le contrôleur les exécute.

#include "Core/Modeles/QuiParle/ChronologieQuiParle.h"

#include <QtCore/QHash>
#include <QtCore/QUuid>

#include <optional>

namespace NomsEnDirect {

struct Parole {
    QUuid id;
    double t0 = 0;
    double t1 = 0;
    bool systeme = false;
    bool operator==(const Parole&) const = default;
};

struct Passage {
    QUuid id;
    QString locuteur;
    QString voie;
    QString texte;
    double t0 = 0;
    double t1 = 0;
    std::optional<QString> nom;
    bool nomAffiche = false;
    bool operator==(const Passage&) const = default;
};

struct Demande {
    ChronologieQuiParle chronologie;
    QList<Parole> paroles;
};
// Le corps de la demande ; rien quand il ne s'encode pas.
std::optional<QByteArray> encoder(const Demande& demande);

struct Reponse {
    QStringList noms;
    QList<qint64> paroles;
    bool operator==(const Reponse&) const = default;
};
QUOREL_JSON(Reponse, noms, paroles)

using Noms = QHash<QUuid, QString>;

enum class Issue { nommes, echec, refus };

struct Evenement {
    enum class Cas { echeance, lues, composee, repondue };
    Cas cas = Cas::echeance;
    double t = 0;
    bool actif = false;
    QList<Parole> paroles;
    std::optional<qint64> taille;
    Issue issue = Issue::echec;

    static Evenement echeance(double t, bool actif) { return {Cas::echeance, t, actif, {}, {}, {}}; }
    static Evenement lues(QList<Parole> p) { return {Cas::lues, 0, false, std::move(p), {}, {}}; }
    static Evenement composee(std::optional<qint64> taille) { return {Cas::composee, 0, false, {}, taille, {}}; }
    static Evenement repondue(Issue i) { return {Cas::repondue, 0, false, {}, {}, i}; }
};

struct Effet {
    enum class Cas { composer, lire, envoyer, afficher, oublier };
    Cas cas = Cas::lire;
    double fin = 0;  // composer
    bool operator==(const Effet&) const = default;
};

inline constexpr qint64 MAX_CORPS = 1048576;

struct Etat {
    struct Etape {
        enum class Cas { lecture, composition, envoi };
        Cas cas = Cas::lecture;
        double t = 0;      // lecture, composition
        qint64 mures = 0;  // composition, envoi
        bool operator==(const Etape&) const = default;
    };
    std::optional<double> dernierT;
    std::optional<double> depart;
    qint64 poids = 0;
    qint64 nommees = 0;
    std::optional<Etape> etape;
    bool arrete = false;

    QList<Effet> recevoir(const Evenement& e);
    bool operator==(const Etat&) const = default;
};

qint64 mures(const QList<Parole>& paroles, double t);
std::optional<Noms> lire(const QByteArray& donnees, const QList<Parole>& paroles);
QList<Passage> bulles(const QList<Passage>& passages, const Noms& noms);

}  // namespace NomsEnDirect
