#pragma once
// Ce que le service de lecture et l'application partagent : les aides du
// service.

#include "LecteurCommun/Observation.h"
#include "LecteurCommun/Releves.h"

#include <QtCore/QStringList>

namespace Lecteur {

// Des octets, écrits en JSON comme leur texte Base64 (avec « = »).
struct Octets {
    QByteArray octets;
    bool operator==(const Octets&) const = default;
};

// La demande qui ouvre une séance de lecture.
struct DemandeSeance {
    std::int64_t protocole = 0;
    QStringList applications;
    std::optional<Octets> regles;
    QString niveau;
    std::optional<Octets> mots;
    bool operator==(const DemandeSeance&) const = default;
};
QUOREL_JSON(DemandeSeance, protocole, applications, regles, niveau, mots)
QUOREL_JSON_EXTERNE(DemandeSeance)

struct ReponseAutorisation {
    bool autorise = false;
    bool operator==(const ReponseAutorisation&) const = default;
};
QUOREL_JSON(ReponseAutorisation, autorise)

struct ReponseSeance {
    bool autorise = false;
    QStringList lisibles;
    QString edition;
    std::optional<QString> refus;
    bool operator==(const ReponseSeance&) const = default;
};
QUOREL_JSON(ReponseSeance, autorise, lisibles, edition, refus)

// S'encode, ne se décode jamais.
struct ReponseReleves {
    QList<ReleveExpurge> releves;
};

struct ReponseFermeture {
    QStringList rendus;
    bool operator==(const ReponseFermeture&) const = default;
};
QUOREL_JSON(ReponseFermeture, rendus)

namespace Protocole {
inline constexpr std::int64_t VERSION = 2;
inline constexpr qsizetype MAX_DEMANDE = 393216;
// La demande lue, ou rien : trop grande, illisible (la version est vérifiée à l'ouverture).
std::optional<DemandeSeance> lireDemande(const QByteArray& octets);
// Une réponse encodée ; vide quand elle ne s'encode pas.
template <typename T>
QByteArray reponse(const T& r) {
    try {
        return Json::encoder(r);
    } catch (const Json::ErreurEncodage&) {
        return {};
    }
}
QByteArray reponse(const ReponseReleves& r);
}  // namespace Protocole

}  // namespace Lecteur

template <>
struct Json::Codec<Lecteur::Octets> {
    static void encoder(Valeur& v, const Lecteur::Octets& x) { v = x.octets.toBase64().toStdString(); }
    static void decoder(const Valeur& v, Lecteur::Octets& x);
};

namespace ServiceLecteur {

// Dix caractères, chacun un chiffre ou une majuscule ASCII.
bool estUneEquipe(const QString& texte);

struct Paquet {
    QString racine;
    QString executable;
    bool operator==(const Paquet&) const = default;
};
// « /…/X.app/Contents/MacOS/exe » : la racine du paquet et le nom de l'exécutable.
std::optional<Paquet> paquetDeLExecutable(const QString& chemin);

// La réponse d'une observation où aucune application n'a pu être lue.
Lecteur::ObservationVisio cecite(const std::optional<Lecteur::ObservationVisio>& premiereAveugle,
                                 const QStringList& aRelancer, const QStringList& introuvables);

}  // namespace ServiceLecteur
