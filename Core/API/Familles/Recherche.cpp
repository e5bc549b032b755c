#include "Core/API/Familles/Recherche.h"

QCoro::Task<ResultatsRecherche> API::rechercher(QObject* proprietaire, DemandeRecherche demande) {
    const QString chemin = QStringLiteral("/api/assistant/search");
    auto reponse = co_await send<ResultatsRecherche>(proprietaire, chemin, "POST", demande);
    co_return reponse;
}

QCoro::Task<FacettesRecherche> API::facettes(QObject* proprietaire, DemandeFacettes demande) {
    const QString chemin = QStringLiteral("/api/assistant/facets");
    auto reponse = co_await send<FacettesRecherche>(proprietaire, chemin, "POST", demande);
    co_return reponse;
}

QCoro::Task<VueRechercheGlobale> API::rechercheGlobale(QObject* proprietaire, QString q, EtapeRecherche etape) {
    // Même encodage que RechercheGlobale::adresse : tout sauf les non réservés.
    const QString chemin =
        QStringLiteral("/api/assistant/recherche") + requete({{QStringLiteral("q"), RechercheGlobale::normaliser(q)},
                                                              {QStringLiteral("etape"), valeurBrute(etape)}});
    auto reponse = co_await get<VueRechercheGlobale>(proprietaire, chemin);
    co_return reponse;
}

QCoro::Task<ApercuDocument> API::apercuDocument(QObject* proprietaire, QString base, QString document) {
    // Chacun un seul segment : un "/" ou un "?" d'un identifiant n'y change rien.
    const QString chemin = QStringLiteral("/api/assistant/documents/") + segment(base) + u'/' + segment(document);
    auto reponse = co_await get<ApercuDocument>(proprietaire, chemin);
    co_return reponse;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::TriRecherche)
QUOREL_JSON_CODEC(API::DemandeRecherche)
QUOREL_JSON_CODEC(API::DemandeFacettes)
