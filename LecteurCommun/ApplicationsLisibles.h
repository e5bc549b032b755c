#pragma once
// Les applications que le service sait lire et les familles de réunion web.
// Un identifiant d'application est celui du bureau : l'entrée de bureau ou
// l'identifiant Flatpak que les règles de captation écrivent après
// « bundle: ». La table est compilée dans le service ; rien ne l'étend.

#include "LecteurCommun/ReglesDeLecture.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>

namespace Lecteur {

enum class MoteurLisible { natif, chromium, webkit };
QString texteDe(MoteurLisible m);

// Qui garantit l'exécutable : ses chemins d'installation (à root, que nul autre
// ne peut écrire), ou son bac à sable Flatpak.
struct SignataireLisible {
    QStringList chemins;
    QString flatpak;
    bool operator==(const SignataireLisible&) const = default;
};

struct ApplicationLisible {
    QString cle;
    QStringList paquets;
    MoteurLisible moteur = MoteurLisible::natif;
    bool armer = false;
    std::optional<QString> regles;
    SignataireLisible signataire;
    bool operator==(const ApplicationLisible&) const = default;
};

struct VisioWeb {
    QString famille;
    QStringList hotes;
    bool operator==(const VisioWeb&) const = default;
};

namespace ApplicationsLisibles {

const QList<ApplicationLisible>& applications();
const QList<VisioWeb>& visiosWeb();

std::optional<ApplicationLisible> application(const QString& paquet);
std::optional<VisioWeb> visio(const QString& hote);
QStringList lisibles(const QStringList& paquets);
QMap<QString, ReglesApplication> jeuxApplicables(const ApplicationLisible& a, const ReglesDeLecture& regles,
                                                 NiveauDAcces niveau);

// Une ligne de plus, pour une construction de test seulement.
void ajouterPourLesTests(const ApplicationLisible& a);

}  // namespace ApplicationsLisibles

}  // namespace Lecteur
