/*
 * Opens the mail application on a contact address, falling back to the clipboard, or simply copies
 * the address; both gestures report through the shared toasts.
 */
#include "Core/Reglages/GroupeInformationsModele.h"

#include "Core/Apparence/Toasts.h"
#include "Core/Modeles/VuesServies/Informations.h"
#include "Plateforme/Messagerie/Messagerie.h"
#include "Plateforme/PressePapiers/PressePapiers.h"

bool GroupeInformationsModele::ecrire(const QString& adresse, Plateforme::Messagerie& messagerie,
                                      Plateforme::PressePapiers& pressePapiers) {
    // L'adresse est revérifiée : seule une adresse de courriel simple part à la messagerie.
    const auto verifiee = Informations::adresseDeContact(adresse);
    // The order matters: messagerie is called only with an address that passed the check.
    if (verifiee && messagerie.ecrire(*verifiee))
        return true;
    // Both kinds of failure end here, an address refused by the check or a mail application that
    // did not take it. The verified form is preferred, otherwise the trimmed input is copied.
    pressePapiers.ecrireTexte(verifiee.value_or(adresse.trimmed()));
    Toasts::Message m;
    m.texte = sansMessagerie;
    m.nature = Toasts::Nature::avertissement;
    Toasts::partage().poser(m);
    return false;
}

void GroupeInformationsModele::copier(const QString& adresse, Plateforme::PressePapiers& pressePapiers) {
    pressePapiers.ecrireTexte(adresse);
    Toasts::Message m;
    m.texte = adresseCopiee;
    m.nature = Toasts::Nature::succes;
    Toasts::partage().poser(m);
}
