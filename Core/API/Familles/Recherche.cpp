#include "Core/API/Familles/Recherche.h"

QCoro::Task<ResultatsRecherche> API::rechercher(QObject* proprietaire, DemandeRecherche demande) {
    co_return co_await send<ResultatsRecherche>(proprietaire, QStringLiteral("/api/assistant/search"), "POST", demande);
}

QCoro::Task<FacettesRecherche> API::facettes(QObject* proprietaire, DemandeFacettes demande) {
    co_return co_await send<FacettesRecherche>(proprietaire, QStringLiteral("/api/assistant/facets"), "POST", demande);
}

QCoro::Task<VueRechercheGlobale> API::rechercheGlobale(QObject* proprietaire, QString q, EtapeRecherche etape) {
    // Même encodage que RechercheGlobale::adresse : tout sauf les non réservés.
    const QString chemin =
        QStringLiteral("/api/assistant/recherche") + requete({{QStringLiteral("q"), RechercheGlobale::normaliser(q)},
                                                              {QStringLiteral("etape"), valeurBrute(etape)}});
    co_return co_await get<VueRechercheGlobale>(proprietaire, chemin);
}

QCoro::Task<ApercuDocument> API::apercuDocument(QObject* proprietaire, QString base, QString document) {
    // Chacun un seul segment : un "/" ou un "?" d'un identifiant n'y change rien.
    co_return co_await get<ApercuDocument>(
        proprietaire, QStringLiteral("/api/assistant/documents/") + segment(base) + u'/' + segment(document));
}
