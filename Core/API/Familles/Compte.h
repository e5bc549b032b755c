#pragma once
// Le compte de l'utilisateur connecté : profil, mot de passe, photo,
// suppression du compte, transfert de contenu et consommation.
//
// Sans méthode propre (get, send, sendVoid du cadre) :
//   GET  "/api/assistant/me/profil"       → Profil
//   GET  "/api/assistant/me/suppression"  → VueSuppression
//   POST "/api/assistant/me/suppression"  ← API::CorpsSuppression
//   GET  API::cheminDuTransfert(…)        → VueTransfert
//   POST "/api/assistant/me/transfert"    ← API::CorpsTransfert
//   GET  API::cheminDeLUsage(période)     → API::Usage
// Un refus de suppression ou de transfert garde le corps du service dans
// l'APIError : RefusDeSuppression::lire et RefusDeTransfert::lire le lisent.

#include "Core/API/API.h"
#include "Core/Modeles/Models/Personality.h"
#include "Core/Modeles/Models/Profil.h"
#include "Core/Modeles/VuesServies/VueSuppression.h"
#include "Core/Modeles/VuesServies/VueTransfert.h"

#include <QtCore/QString>

#include <optional>

namespace Compte {

inline const QString profil = QStringLiteral("/api/assistant/me/profil");
inline const QString suppression = QStringLiteral("/api/assistant/me/suppression");
inline const QString transfert = QStringLiteral("/api/assistant/me/transfert");

}  // namespace Compte

// Chaque clé absente est omise (jamais null).
struct API::PatchProfil {
    std::optional<QString> prenom;
    std::optional<QString> nom;
    std::optional<bool> marketingOptin;
};

struct API::MotDePasse {
    std::optional<QString> ancien;  // absent pour un compte qui n'en a pas encore
    QString nouveau;
};

// Au plus une des deux clés ; aucune quand la vue ne demande pas de preuve tapée.
struct API::CorpsSuppression {
    std::optional<QString> motDePasse;
    std::optional<QString> mot;

    // Le mot de passe tel que tapé, le mot rogné, ou rien, selon la preuve demandée.
    static CorpsSuppression pour(const PreuveDeSuppression& preuve, const QString& saisie);
};

struct API::CorpsTransfert {
    QString organisation;
    QString email;
    std::optional<QString> motDePasse;
    std::optional<QString> mot;

    // Le transfert décrit par la vue (son organisation, l'adresse qu'elle a
    // comprise) avec la preuve tapée ; rien tant que la vue ne nomme pas les deux.
    static std::optional<CorpsTransfert> pour(const VueTransfert& vue, const QString& saisie);
};

struct API::Usage {
    UsagePersonnel usage;
};

QUOREL_JSON(API::PatchProfil, prenom, nom, marketingOptin)
QUOREL_JSON_EXTERNE(API::PatchProfil)
QUOREL_JSON(API::MotDePasse, ancien, nouveau)
QUOREL_JSON_EXTERNE(API::MotDePasse)
QUOREL_JSON(API::CorpsSuppression, motDePasse, mot)
QUOREL_JSON_EXTERNE(API::CorpsSuppression)
QUOREL_JSON(API::CorpsTransfert, organisation, email, motDePasse, mot)
QUOREL_JSON_EXTERNE(API::CorpsTransfert)
QUOREL_JSON(API::Usage, usage)
QUOREL_JSON_EXTERNE(API::Usage)
