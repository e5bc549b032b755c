/*
 * Chooses the texts shown for a connected account from its optional served fields, with nonBlanc
 * making a blank text count as absent.
 */
#include "Core/Modeles/VuesServies/VueComptes.h"

namespace {

bool nonBlanc(const std::optional<QString>& t) {
    return t && !t->trimmed().isEmpty();
}

}  // namespace

std::optional<QString> VueCompte::explicationServie() const {
    return nonBlanc(explication) ? explication : std::nullopt;
}

QString VueCompte::texteDeDeconnexion() const {
    // The most specific text comes first, and is returned untrimmed. Without an address, the built
    // sentence ends in "de ce compte."
    if (nonBlanc(confirmationDeconnexion))
        return *confirmationDeconnexion;
    if (nonBlanc(deconnexion))
        return *deconnexion;
    return QStringLiteral("L'assistant n'aura plus accès à l'agenda, aux fichiers ni aux e-mails de ") +
           adresse.value_or(QStringLiteral("ce compte")) + u'.';
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(VueCapacite)
QUOREL_JSON_CODEC(VueCompte)
QUOREL_JSON_CODEC(VueComptes)
QUOREL_JSON_CODEC(ServiceCompte)
QUOREL_JSON_CODEC(RessourceCompte)
