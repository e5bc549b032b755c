/*
 * Lists the sign-in providers and builds the texts that mention them. tous() fixes the order and
 * is also what depuisValeurBrute() searches, so a new enumerator must be added there as well as in
 * each switch. The sentences shown to the user take their provider name from nom().
 */
#include "FournisseurDeConnexion.h"

namespace Fournisseurs {

const QList<FournisseurDeConnexion>& tous() {
    // Built once on first use; callers can keep the reference for the life of the process.
    static const QList<FournisseurDeConnexion> liste{FournisseurDeConnexion::google, FournisseurDeConnexion::microsoft,
                                                     FournisseurDeConnexion::apple};
    return liste;
}

QString valeurBrute(FournisseurDeConnexion f) {
    switch (f) {
        case FournisseurDeConnexion::google:
            return QStringLiteral("google");
        case FournisseurDeConnexion::microsoft:
            return QStringLiteral("microsoft");
        case FournisseurDeConnexion::apple:
            return QStringLiteral("apple");
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return {};
}

std::optional<FournisseurDeConnexion> depuisValeurBrute(const QString& valeur) {
    // Searching through valeurBrute() keeps both directions in agreement. The match is exact, so
    // "Google" with a capital finds nothing.
    for (auto f : tous())
        if (valeurBrute(f) == valeur)
            return f;
    return std::nullopt;
}

QString nom(FournisseurDeConnexion f) {
    switch (f) {
        case FournisseurDeConnexion::google:
            return QStringLiteral("Google");
        case FournisseurDeConnexion::microsoft:
            return QStringLiteral("Microsoft");
        case FournisseurDeConnexion::apple:
            return QStringLiteral("Apple");
    }
    return {};
}

QString phrase(const QList<FournisseurDeConnexion>& liste, const QString& liaison) {
    if (liste.isEmpty())
        return {};
    QStringList noms;
    for (auto f : liste)
        noms << nom(f);
    // Handled apart because the linking word needs a name on each side.
    if (noms.size() == 1)
        return noms.first();
    // For Google, Microsoft and Apple, removing Apple leaves "Google, Microsoft", and the linking
    // word then gives "Google, Microsoft et Apple". With two names the join adds no comma.
    const QString dernier = noms.takeLast();
    return noms.join(QStringLiteral(", ")) + u' ' + liaison + u' ' + dernier;
}

QString mentionDeConsentement(const QList<FournisseurDeConnexion>& liste) {
    // With no provider the whole mention vanishes, instead of leaving a sentence with a hole in
    // it.
    if (liste.isEmpty())
        return {};
    return QStringLiteral("En continuant avec ") + phrase(liste) +
           QStringLiteral(", vous acceptez nos CGU et nos CGV.");
}

}  // namespace Fournisseurs

QString messageRetourNatif(const QString& code, FournisseurDeConnexion fournisseur) {
    const QString n = Fournisseurs::nom(fournisseur);
    // The name shown comes from the provider the user chose, not from the prefix of the code.
    if (code == u"google_indisponible" || code == u"microsoft_indisponible" || code == u"apple_indisponible")
        return QStringLiteral("La connexion ") + n + QStringLiteral(" n'est pas activée sur ce serveur.");
    if (code == u"refus_fournisseur")
        return n + QStringLiteral(" n'a pas confirmé la connexion.");
    if (code == u"adresse_absente") {
        // Microsoft has its own wording: the message speaks of an address that is not attested,
        // whereas the others speak of one that was not passed on.
        if (fournisseur == FournisseurDeConnexion::microsoft)
            return QStringLiteral(
                "Microsoft n'atteste pas que cette adresse e-mail vous appartient, la connexion est donc refusée. "
                "Connectez-vous avec votre adresse e-mail et votre mot de passe, ou créez d'abord un compte sur le "
                "site de Quorel.");
        return n + QStringLiteral(
                       " n'a pas transmis d'adresse e-mail. Connectez-vous avec votre adresse e-mail et "
                       "votre mot de passe.");
    }
    if (code == u"compte_non_relie")
        return QStringLiteral(
                   "Un compte existe déjà avec cette adresse e-mail. Connectez-vous avec votre mot de "
                   "passe, puis reliez ") +
               n + QStringLiteral(" depuis votre profil sur le portail web.");
    if (code == u"trop_de_tentatives")
        return QStringLiteral("Trop de tentatives. Réessayez dans quelques minutes.");
    // Catches every other code, including "inconnue" and the empty code that reading the return
    // address can produce.
    return QStringLiteral("La connexion n'a pas abouti. Réessayez.");
}
