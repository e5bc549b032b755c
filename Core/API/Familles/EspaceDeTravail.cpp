#include "Core/API/Familles/EspaceDeTravail.h"

#include "Core/API/Familles/AidesDesFamilles.h"
#include "Core/API/Familles/FichiersAssistant.h"
#include "Core/Issue.h"
#include "Core/Modeles/Texte/LectureTolerante.h"
#include "Core/Session/OrganisationPerdue.h"

#include <QtCore/QStringDecoder>

#include <exception>

using AidesDesFamilles::texteUtf8OuVide;

namespace {

const QString cheminEspace = QStringLiteral("/api/assistant/workspace");

// Hors des coroutines : g++ 12 refuse un QStringLiteral dans une liste entre
// accolades d'une coroutine.
QString cheminDuTelechargement(const QString& conversationId, const QString& nom) {
    return cheminEspace + API::requete({{QStringLiteral("conversationId"), conversationId},
                                        {QStringLiteral("name"), nom},
                                        {QStringLiteral("download"), QStringLiteral("1")}});
}

}  // namespace

void Json::Codec<CollageConverti>::decoder(const Valeur& v, CollageConverti& x) {
    x = CollageConverti{};
    if (auto m = LectureTolerante::texte(v, "markdown"); m && !m->isEmpty())
        x.markdown = std::move(m);
}

void Json::Codec<CopieDeReponse>::decoder(const Valeur& v, CopieDeReponse& x) {
    x = CopieDeReponse{};
    LectureTolerante::lire(v, "html", x.html);
    LectureTolerante::lire(v, "texte", x.texte);
}

QString API::cheminDeLEspace(const QString& conversationId) {
    return cheminEspace + requete({{QStringLiteral("conversationId"), conversationId}});
}

QCoro::Task<QUrl> API::telechargerEntree(QObject* proprietaire, QString conversationId, QString nom) {
    const QString chemin = cheminDuTelechargement(conversationId, nom);
    co_return co_await telechargerDans(proprietaire, request(chemin, "GET"), nom);
}

QCoro::Task<API::ResultatAnonymisation> API::anonymiser(QObject* proprietaire, DemandeAnonymisation demande) {
    std::optional<QByteArray> corps;
    try {
        corps = Json::encoder(demande);
    } catch (const Json::ErreurEncodage&) {
        // Sans corps : le cadre envoie "{}".
    }
    Requete r = request(QStringLiteral("/api/assistant/anonymiser"), "POST", corps);
    // Le cadre juge la session perdue et, hors 2xx, l'organisation perdue ; un
    // refus autre que 401 porte encore un résultat à lire.
    const auto reponse = co_await essayer(runAvecReponse(proprietaire, std::move(r)));
    if (reponse.sessionPerdue())
        throw APIError::httpAvecTexte(401, QStringLiteral("Session expirée."));
    if (const auto refus = reponse.corps())
        co_return decoderReponse<ResultatAnonymisation>(refus->toUtf8());
    reponse.relancer();
    OrganisationPerdue::signaler(reponse->statut, texteUtf8OuVide(reponse->corps));
    co_return decoderReponse<ResultatAnonymisation>(reponse->corps);
}

QCoro::Task<CollageConverti> API::collage(QObject* proprietaire, std::optional<QString> html, QString texte) {
    // Nommé : un temporaire fait d'accolades dans l'expression du co_await perd
    // une référence de ses textes avec g++ 12.
    CorpsDeCollage corps{std::move(html), std::move(texte)};
    co_return co_await send<CollageConverti>(proprietaire, QStringLiteral("/api/assistant/collage"), "POST",
                                             std::move(corps));
}

QCoro::Task<CopieDeReponse> API::copieDeReponse(QObject* proprietaire, QString markdown) {
    // Nommé avant l'attente : g++ 12 perd un temporaire fait d'accolades dans
    // l'expression du co_await.
    CorpsDeCopie corps{std::move(markdown)};
    co_return co_await send<CopieDeReponse>(proprietaire, QStringLiteral("/api/assistant/copie"), "POST",
                                            std::move(corps));
}

QCoro::Task<> API::compacter(QObject* proprietaire, QString conversationId) {
    co_await sendVoid(
        proprietaire,
        QStringLiteral("/api/assistant/conversations/") + segment(conversationId) + QStringLiteral("/compact"), "POST");
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::EspaceTravail)
QUOREL_JSON_CODEC(API::RetraitEntree)
QUOREL_JSON_CODEC(API::TypesPii::TypePii)
QUOREL_JSON_CODEC(API::TypesPii)
QUOREL_JSON_CODEC(API::DemandeAnonymisation)
QUOREL_JSON_CODEC(API::ResultatAnonymisation)
QUOREL_JSON_CODEC(API::CorpsDeCollage)
QUOREL_JSON_CODEC(API::CorpsDeCopie)
