/*
 * Pure functions that compute the composer's display and sending rules from their arguments, with
 * no state kept between calls.
 */
#include "ReglesDuComposeur.h"

namespace ReglesDuComposeur {

bool aEnvoyer(const QString& texte, qsizetype pieces) {
    return pieces > 0 || !texte.trimmed().isEmpty();
}

bool peutEnvoyer(const Etat& e) {
    // Stricter than `envoiVisible`: with an empty text and no reply running, the button shows but
    // sending is not allowed.
    return e.aEnvoyer && !e.envoi && !e.menuPlus && e.dicteeAuRepos;
}

std::optional<double> plafondDuChamp(std::optional<double> hauteurMaxCarte, double hauteurSousLeChamp) {
    if (!hauteurMaxCarte || hauteurSousLeChamp <= 0)
        return std::nullopt;
    // With a card of at most 400 and 90 under the field, the ceiling is 300.
    return *hauteurMaxCarte - hauteurSousLeChamp - 10;
}

QString etiquetteDuModele(const QString& nomDuModele, const std::optional<QString>& libelleDuNiveau) {
    QString s = QStringLiteral("Modèle : ") + nomDuModele;
    if (libelleDuNiveau)
        s += QStringLiteral(", réflexion : ") + *libelleDuNiveau;
    return s;
}

bool envoiVisible(bool enCours, bool aEnvoyer, bool envoi) {
    return !enCours || (aEnvoyer && !envoi);
}

}  // namespace ReglesDuComposeur
