#include "Core/API/Familles/Collaboration.h"
#include "Core/API/Familles/AidesDesFamilles.h"

using AidesDesFamilles::cheminNote;

QCoro::Task<QByteArray> API::poulsNoteBrut(QObject* proprietaire, QString id, QByteArray corps) {
    const Reponse r =
        co_await runAvecReponse(proprietaire, request(cheminNote(id, QStringLiteral("/presence")), "POST", corps));
    co_return r.corps;
}

QCoro::Task<QByteArray> API::operationsNoteBrutes(QObject* proprietaire, QString id, QByteArray corps, QString bail) {
    Requete requete = request(cheminNote(id), "PUT", corps);
    requete.reseau.setRawHeader("X-Quorel-Bail", bail.toUtf8());
    requete.reseau.setRawHeader("X-Quorel-Fusion", "operations");
    const Reponse r = co_await runAvecReponse(proprietaire, std::move(requete));
    co_return r.corps;
}

QCoro::Task<> API::relacherPouls(QObject* proprietaire, QString id, QString holder) {
    // Nommé : un temporaire fait d'accolades dans l'expression du co_await perd
    // une référence de `holder` avec g++ 12.
    RelachePouls corps{std::move(holder), true};
    co_await sendVoid(proprietaire, cheminNote(id, QStringLiteral("/presence")), "POST", std::move(corps));
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::RelachePouls)
