/*
 * Opens a page in the browser, waits for the return address and turns it into a token or an error
 * code. ouvrir() chains ouvrirEtRendre() and RetourNatif::lire(), so failures to open, a missing
 * return and an unreadable one all surface as APIError. Errors reported by the service inside the
 * address are values, not exceptions.
 */
#include "AuthentificationWeb.h"

#include "Core/API/APIError.h"
#include "Plateforme/AuthentificationNavigateur.h"

#include <QtCore/QUrlQuery>

RetourNatif RetourNatif::lire(const QUrl& retour) {
    if (!retour.isValid() || !retour.hasQuery())
        throw APIError::decoding();
    const QUrlQuery requete(retour);
    const auto items = requete.queryItems(QUrl::FullyDecoded);
    if (items.isEmpty())
        throw APIError::decoding();
    // The first parameter of that name wins when it is repeated.
    auto premier = [&](const QString& nom) -> std::optional<QString> {
        for (const auto& [n, v] : items)
            if (n == nom)
                return v;
        return std::nullopt;
    };
    // A non-empty token takes precedence over an "erreur" parameter; an empty one falls through to
    // the error reading.
    if (const auto jeton = premier(QStringLiteral("jeton")); jeton && !jeton->isEmpty())
        return {Sceau{*jeton}};
    // "erreur" absent, ou présent sans "=" : code inconnu ; "erreur=" : code vide.
    for (const QString& morceau : retour.query(QUrl::FullyEncoded).split(u'&')) {
        // The raw query is split by hand because the presence of "=" matters: "erreur" gives
        // "inconnue", "erreur=" an empty code, and "erreur=refus%5Ffournisseur" gives
        // "refus_fournisseur".
        const qsizetype egal = morceau.indexOf(u'=');
        const QString nom = QUrl::fromPercentEncoding((egal < 0 ? morceau : morceau.left(egal)).toUtf8());
        if (nom != u"erreur")
            continue;
        if (egal < 0)
            return {Erreur{QStringLiteral("inconnue")}};
        return {Erreur{QUrl::fromPercentEncoding(morceau.mid(egal + 1).toUtf8())}};
    }
    return {Erreur{QStringLiteral("inconnue")}};
}

AuthentificationWeb::AuthentificationWeb(Plateforme::AuthentificationNavigateur* navigateur)
    : navigateur_(navigateur) {}

// Resolved at each call, so without an injected browser the process-wide one is looked up when
// needed, not at construction.
Plateforme::AuthentificationNavigateur& AuthentificationWeb::navigateur() const {
    return navigateur_ ? *navigateur_ : Plateforme::AuthentificationNavigateur::courante();
}

QCoro::Task<QUrl> AuthentificationWeb::ouvrirEtRendre(QUrl adresse) {
    std::optional<QUrl> retour;
    try {
        retour = co_await navigateur().ouvrir(std::move(adresse), schema);
    } catch (const Plateforme::DemarrageRefuse&) {
        throw APIError::transport();
    }
    // The browser step ended without any address to read.
    if (!retour)
        throw APIError::decoding();
    co_return *retour;
}

QCoro::Task<RetourNatif> AuthentificationWeb::ouvrir(QUrl adresse) {
    const QUrl retour = co_await ouvrirEtRendre(std::move(adresse));
    co_return RetourNatif::lire(retour);
}

void AuthentificationWeb::abandonner() {
    navigateur().abandonner();
}
