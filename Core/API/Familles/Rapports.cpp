#include "Core/API/Familles/Rapports.h"

QString Rapports::cheminDeLAcademie() {
    return QStringLiteral("/api/assistant/academie") +
           API::requete({{QStringLiteral("lieu"), QStringLiteral("assistant")}});
}

namespace {

QString cheminDeVideo(const QString& id) {
    return QStringLiteral("/api/assistant/academie/videos/") + Academie::segment(id);
}

}  // namespace

QCoro::Task<QString> API::signaler(QObject* proprietaire, CibleDeSignalement cible, QString motif,
                                   std::optional<QString> commentaire) {
    // Encodé avant tout envoi : un corps qui ne s'écrit pas ne part pas.
    const QByteArray corps =
        encoderCorps(CorpsDeSignalement{std::move(cible), std::move(motif), std::move(commentaire)});
    const Reponse r = co_await runAvecReponse(proprietaire, request(Rapports::cheminDesSignalements, "POST", corps));
    co_return ReponseDeSignalement::phrase(r.corps);
}

QCoro::Task<QString> API::envoyerRapportDErreur(QObject* proprietaire, CorpsDeRapportDErreur corps) {
    const QByteArray octets = encoderCorps(corps);
    const Reponse r = co_await runAvecReponse(proprietaire, request(Rapports::cheminDesRapports, "POST", octets));
    co_return RapportDErreur::phrase(r.corps);
}

QCoro::Task<VueMesureDUsage> API::reglerMesureDUsage(QObject* proprietaire, bool actif) {
    return send<VueMesureDUsage>(proprietaire, Rapports::cheminDeLaMesure, "PUT", MesureDUsage::Corps{actif});
}

QCoro::Task<VueAccordIA> API::repondreAccordIA(QObject* proprietaire, bool accepter, std::optional<QString> version) {
    CorpsAccordIA corps{accepter, accepter ? std::move(version) : std::nullopt};
    return send<VueAccordIA>(proprietaire, Rapports::cheminDeLAccordIA, "PUT", corps);
}

QCoro::Task<VueCommunications> API::signalerCommunication(QObject* proprietaire, QString id, QString evenement,
                                                          std::optional<qint64> bouton) {
    // Le rang du bouton ne part qu'avec un clic.
    const bool clic = evenement == u"clic";
    CorpsGesteDeCommunication corps{std::move(id), std::move(evenement), clic ? bouton : std::nullopt};
    return send<VueCommunications>(proprietaire, QStringLiteral("/api/assistant/communications"), "POST", corps);
}

QCoro::Task<VueVideoAcademie> API::videoDAcademie(QObject* proprietaire, QString id) {
    co_return co_await get<VueVideoAcademie>(proprietaire, cheminDeVideo(id));
}

QCoro::Task<VueProgressionAcademie> API::envoyerLectureDAcademie(QObject* proprietaire, QString id,
                                                                 CorpsLectureAcademie corps) {
    // Une déclaration ne peut que dire « vue » : jamais false sur le fil.
    if (corps.declaration && !*corps.declaration)
        corps.declaration.reset();
    co_return co_await send<VueProgressionAcademie>(proprietaire, cheminDeVideo(id) + QStringLiteral("/progression"),
                                                    "POST", corps);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::CorpsAccordIA)
QUOREL_JSON_CODEC(API::CorpsGesteDeCommunication)
