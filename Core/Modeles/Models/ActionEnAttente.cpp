/*
 * Decodes proposed actions and the conversation's confirmation settings, and derives from them the
 * state label and the card to show. Core fields are read strictly, while the card, the
 * administrator follow-up and a few settings are read tolerantly, so a bad one does not cost the
 * whole action. Updated actions are merged into the list by id.
 */
#include "Core/Modeles/Models/ActionEnAttente.h"

#include "Core/Modeles/Texte/LectureTolerante.h"

std::optional<QString> ActionEnAttente::libelleEtat() const {
    // The administrator's label wins over whatever the status says; an empty one is passed over so
    // that the status decides.
    if (suiviAdmin && !suiviAdmin->libelle.isEmpty())
        return suiviAdmin->libelle;
    if (status == u"executed")
        return QStringLiteral("Appliqué");
    if (status == u"refused")
        return QStringLiteral("Refusé");
    if (status == u"expired")
        return QStringLiteral("Expiré : la proposition n'est plus valable");
    if (status == u"failed")
        return QStringLiteral("Échec");
    if (status == u"approved" || status == u"executing")
        return QStringLiteral("Application en cours\u2026");
    if (status == u"awaiting_admin")
        return QStringLiteral("En attente d'un administrateur");
    // Also reached by any status not listed above, which then shows no label.
    return std::nullopt;
}

CarteDAction ActionEnAttente::carteAffichee() const {
    if (carte)
        return *carte;
    QList<QPair<QString, QString>> details;
    // The summary's own detail type is flattened into plain label and value pairs, in the same
    // order.
    for (const auto& d : summary.details)
        details.append({d.label, d.value});
    return CarteDAction::depuisResume(summary.title, details);
}

void Json::Codec<ActionEnAttente>::decoder(const Valeur& v, ActionEnAttente& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = ActionEnAttente{};
    LectureStricte::requis(v, "id", x.id);
    LectureStricte::requis(v, "tool", x.tool);
    LectureStricte::requis(v, "summary", x.summary);
    LectureStricte::requis(v, "status", x.status);
    LectureStricte::optionnel(v, "error", x.error);
    LectureStricte::requis(v, "createdAt", x.createdAt);
    LectureStricte::requis(v, "expiresAt", x.expiresAt);
    // The fallback is the value x just got from its reset, so without "actions" the buttons read
    // "Appliquer" and "Ignorer".
    LectureStricte::ouDefaut(v, "actions", x.actions, x.actions);
    LectureStricte::optionnel(v, "resultView", x.resultView);
    // Tolérés : une carte ou un suivi illisible compte pour absent.
    CarteDAction carte;
    // Decoded into a local so that a failed read leaves x.carte absent, and carteAffichee then
    // builds the card from the summary.
    if (LectureTolerante::lire(v, "carte", carte))
        x.carte = std::move(carte);
    ActionEnAttente::SuiviAdmin suivi;
    if (LectureTolerante::lire(v, "suiviAdmin", suivi))
        x.suiviAdmin = std::move(suivi);
}

void EtatDesActions::remplacer(const ActionEnAttente& action) {
    // Writing in place keeps positions: with ids a, b, c, a new b stays second, while d becomes
    // fourth.
    for (auto& a : actions)
        if (a.id == action.id) {
            a = action;
            return;
        }
    actions.append(action);
}

void Json::Codec<EtatDesActions>::decoder(const Valeur& v, EtatDesActions& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = EtatDesActions{};
    LectureStricte::ouDefaut(v, "actions", x.actions);
    LectureStricte::ouDefaut(v, "autoConfirm", x.autoConfirm, false);
    LectureTolerante::lire(v, "autoConfirmCategories", x.autoConfirmCategories);
    LectureStricte::ouDefaut(v, "orgImpose", x.orgImpose, false);
    x.suite = LectureTolerante::texte(v, "suite");
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(PendingActionCta)
QUOREL_JSON_CODEC(PendingResultView)
QUOREL_JSON_CODEC(ActionEnAttente::Resume::Detail)
QUOREL_JSON_CODEC(ActionEnAttente::Resume)
QUOREL_JSON_CODEC(ActionEnAttente::SuiviAdmin)
