#pragma once
// Les actions que l'assistant propose et qui attendent la décision de
// l'utilisateur, avec les réglages de confirmation d'une conversation.

#include "Core/Json/Json.h"
#include "Core/Modeles/VuesServies/CarteDAction.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct PendingActionCta {
    QString approveLabel;
    QString declineLabel;
    std::optional<QString> editHref;
    std::optional<QString> editLabel;
    bool operator==(const PendingActionCta&) const = default;
};
QUOREL_JSON(PendingActionCta, approveLabel, declineLabel, editHref, editLabel)
QUOREL_JSON_EXTERNE(PendingActionCta)

struct PendingResultView {
    QString kind;
    QString taskId;
    QString taskName;
    bool operator==(const PendingResultView&) const = default;
};
QUOREL_JSON(PendingResultView, kind, taskId, taskName)
QUOREL_JSON_EXTERNE(PendingResultView)

struct ActionEnAttente {
    struct Resume {
        struct Detail {
            QString label;
            QString value;
            bool operator==(const Detail&) const = default;
        };
        QString title;
        QList<Detail> details;
        bool operator==(const Resume&) const = default;
    };
    struct SuiviAdmin {
        QString issue;
        QString libelle;
        bool operator==(const SuiviAdmin&) const = default;
    };

    QString id;
    QString tool;
    Resume summary;
    QString status;
    std::optional<QString> error;
    QString createdAt;
    QString expiresAt;
    PendingActionCta actions{QStringLiteral("Appliquer"), QStringLiteral("Ignorer"), std::nullopt, std::nullopt};
    std::optional<PendingResultView> resultView;
    std::optional<CarteDAction> carte;
    std::optional<SuiviAdmin> suiviAdmin;

    // Le texte d'état à montrer ; aucun pour une proposition en attente.
    std::optional<QString> libelleEtat() const;
    // La carte servie, sinon celle tirée du résumé.
    CarteDAction carteAffichee() const;
    bool operator==(const ActionEnAttente&) const = default;
};
QUOREL_JSON(ActionEnAttente::Resume::Detail, label, value)
QUOREL_JSON_EXTERNE(ActionEnAttente::Resume::Detail)
QUOREL_JSON(ActionEnAttente::Resume, title, details)
QUOREL_JSON_EXTERNE(ActionEnAttente::Resume)
QUOREL_JSON(ActionEnAttente::SuiviAdmin, issue, libelle)
QUOREL_JSON_EXTERNE(ActionEnAttente::SuiviAdmin)
template <>
struct Json::Codec<ActionEnAttente> {
    static void decoder(const Valeur& v, ActionEnAttente& x);
};

struct EtatDesActions {
    QList<ActionEnAttente> actions;
    bool autoConfirm = false;
    QList<QString> autoConfirmCategories;
    bool orgImpose = false;
    std::optional<QString> suite;

    // Met l'action à la place de la première de même identifiant, sinon à la fin.
    void remplacer(const ActionEnAttente& action);
    bool operator==(const EtatDesActions&) const = default;
};
template <>
struct Json::Codec<EtatDesActions> {
    static void decoder(const Valeur& v, EtatDesActions& x);
};
