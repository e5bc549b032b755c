/*
 * Pure functions that turn ticked keys and an account's state into labels or new sets; they keep
 * no state and return new values.
 */
#include "Core/FeuillesDuChat/RessourcesDuChat.h"

namespace RessourcesDuChat {

QString titreDuGroupe(qsizetype cochees, qsizetype total) {
    // The plural follows the ticked count, not the total: 1 of 3 stays singular, 2 of 3 takes the
    // "s", and 0 stays singular too.
    return QString::number(cochees) + QStringLiteral(" sur ") + QString::number(total) + QStringLiteral(" interrogée") +
           (cochees >= 2 ? QStringLiteral("s") : QString());
}

QSet<QString> toutOuRien(const QSet<QString>& cochees, const QStringList& cles) {
    if (!cochees.isEmpty())
        return {};
    return QSet<QString>(cles.begin(), cles.end());
}

QSet<QString> basculer(QSet<QString> cochees, const QString& cle) {
    // remove() reports whether the key was there, so one call both tests and unticks.
    if (!cochees.remove(cle))
        cochees.insert(cle);
    return cochees;
}

QString descriptionDuCompte(const RessourceCompte& c) {
    QString d = c.adresse.value_or(QStringLiteral("Aucun compte connecté"));
    if (c.services.isEmpty())
        return d + QStringLiteral(".");
    return d + QStringLiteral(" : les services cochés sont ouverts à l'assistant dans cette discussion. ") +
           QStringLiteral("Toute modification ou tout envoi vous est soumis avant d'être fait.");
}

std::optional<QString> titreDeConnexion(const RessourceCompte& c) {
    if (c.etat == u"connecte")
        return std::nullopt;
    // A state other than the two tested here also gets the reconnect wording.
    return (c.etat == u"non_connecte" ? QStringLiteral("Connecter mon compte ")
                                      : QStringLiteral("Reconnecter mon compte ")) +
           c.fournisseurLibelle;
}

}  // namespace RessourcesDuChat
