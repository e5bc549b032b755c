#pragma once
// Signalements, rapport d'erreur, mesure d'usage, accord aux fournisseurs d'IA,
// communications et académie. Les lectures passent par `get` avec les chemins
// ci-dessous ; les réponses de l'utilisateur par les opérations de API.

#include "Core/API/API.h"
#include "Core/Modeles/Diagnostics/VueRapportDErreur.h"
#include "Core/Modeles/Diagnostics/VueSignalements.h"
#include "Core/Modeles/VuesServies/VueAcademie.h"
#include "Core/Modeles/VuesServies/VueAccordIA.h"
#include "Core/Modeles/VuesServies/VueCommunications.h"
#include "Core/Modeles/VuesServies/VueMesureDUsage.h"

struct API::CorpsAccordIA {
    bool accepter = false;
    std::optional<QString> version;  // seulement avec une acceptation
};
QUOREL_JSON(API::CorpsAccordIA, accepter, version)
QUOREL_JSON_EXTERNE(API::CorpsAccordIA)

struct API::CorpsGesteDeCommunication {
    QString id;
    QString evenement;
    std::optional<qint64> bouton;  // le rang du bouton, pour "clic" seulement
    QString lieu = QStringLiteral("assistant");
    qint64 niveau = 1;
};
QUOREL_JSON(API::CorpsGesteDeCommunication, id, evenement, bouton, lieu, niveau)
QUOREL_JSON_EXTERNE(API::CorpsGesteDeCommunication)

namespace Rapports {

// GET : VueSignalements ; POST : API::signaler.
inline const QString cheminDesSignalements = QStringLiteral("/api/assistant/signalements");
// POST : API::envoyerRapportDErreur ; le formulaire se lit à RapportDErreur::cheminDeVue.
inline const QString cheminDesRapports = QStringLiteral("/api/assistant/rapports-erreur");
// GET : VueMesureDUsage ; PUT : API::reglerMesureDUsage.
inline const QString cheminDeLaMesure = QStringLiteral("/api/assistant/me/mesure");
// GET : VueAccordIA ; PUT : API::repondreAccordIA.
inline const QString cheminDeLAccordIA = QStringLiteral("/api/assistant/me/accord-ia");
// GET : VueAcademie.
QString cheminDeLAcademie();

}  // namespace Rapports
