/*
 * Recognises, in the status and JSON body of a refused request, that the user's organisation is
 * lost, missing or changed, and announces it through the notification centre. Reading the answer
 * and posting are separate: the first returns nothing for a body it does not know, and then
 * nothing is posted.
 */
#include "OrganisationPerdue.h"

#include "Core/Json/Json.h"
#include "Core/Notifications.h"

namespace OrganisationPerdue {

std::optional<Sortie> sortie(int statut, const QString& corps) {
    if (statut != 400 && statut != 409)
        return std::nullopt;
    const QString rogne = corps.trimmed();
    if (!rogne.startsWith(u'{'))
        return std::nullopt;
    Json::Valeur objet;
    try {
        objet = Json::lire(rogne.toUtf8());
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
    if (!objet.is_object())
        return std::nullopt;
    const auto code = objet.find("code");
    if (code == objet.end() || !code->is_string())
        return std::nullopt;
    const std::string& c = code->get_ref<const std::string&>();
    // Status and code must agree: "organisation_perdue" under 409 gives nothing, and so does
    // "organisation_changee" under 400.
    if (statut == 400 && c == "organisation_perdue") {
        QString phrase;
        if (const auto e = objet.find("error"); e != objet.end() && e->is_string())
            phrase = Json::depuisUtf8(e->get_ref<const std::string&>()).trimmed();
        if (phrase.isEmpty())
            phrase = QStringLiteral("Vous n'avez plus accès à cette organisation.");
        return Perdue{phrase};
    }
    if (statut == 400 && c == "aucune_organisation")
        return Aucune{};
    if (statut == 409 && c == "organisation_changee")
        return Changee{};
    return std::nullopt;
}

void signaler(int statut, const QString& corps) {
    const auto s = sortie(statut, corps);
    if (!s)
        return;
    QVariantMap infos;
    // The phrase travels only for Perdue; for the two other outcomes the map is empty, and the
    // receiver must accept its absence.
    if (const auto* p = std::get_if<Perdue>(&*s))
        infos.insert(QStringLiteral("phrase"), p->phrase);
    CentreNotifications::defaut().poster(notification, infos);
}

}  // namespace OrganisationPerdue
