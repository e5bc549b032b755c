#pragma once
// Ce que le service de lecture et l'application partagent : les aides du
// service.

#include "LecteurCommun/Observation.h"

#include <QtCore/QStringList>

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
