#include "Core/API/Familles/Collaboration.h"

namespace {

QString cheminNote(const QString& id, const QString& suite = {}) {
    return QStringLiteral("/api/assistant/notes/") + API::segment(id) + suite;
}

}  // namespace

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
    co_await sendVoid(proprietaire, cheminNote(id, QStringLiteral("/presence")), "POST", RelachePouls{holder, true});
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::RelachePouls)
