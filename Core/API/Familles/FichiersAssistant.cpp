/*
 * Implements the calls on the assistant's files: listing, deletion, links, resumption, preview and
 * download. Most are one JSON exchange decoded into a view. Downloads meet in telechargerDans,
 * which hands the exchange a file to fill and returns its local address only after the commit. A
 * PDF path supplied by the caller must first pass surLeService.
 */
#include "Core/API/Familles/FichiersAssistant.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <memory>

namespace {

// Ends with a slash, ready for an id. Preview and download use another root, "/api/files/", so the
// two are not interchangeable.
const QString racineFichiers = QStringLiteral("/api/assistant/files/");

QString cheminDeFichiersAssistant(const QString& id) {
    return racineFichiers + API::segment(id);
}

// Hors des coroutines : g++ 12 refuse un QStringLiteral dans une liste entre
// accolades d'une coroutine.
QString cheminDesPages(qint64 offset, qint64 limit) {
    return QStringLiteral("/api/assistant/files") + API::requete({{QStringLiteral("offset"), QString::number(offset)},
                                                                  {QStringLiteral("limit"), QString::number(limit)}});
}

// Vrai quand le chemin servi mène au service même (schéma, hôte, port) : une
// adresse d'ailleurs recevrait la session, et son refus la fermerait.
bool surLeService(const QUrl& base, const QString& chemin) {
    const QUrl reference(chemin, QUrl::StrictMode);
    if (chemin.isEmpty() || !reference.isValid())
        return false;
    // Resolving first lets relative paths through: "/x.pdf" takes the base's scheme, host and
    // port. "//autre/x.pdf" takes only the scheme, and its different host makes the test fail.
    const QUrl adresse = base.resolved(reference);
    // An omitted port is replaced by the scheme's default, so an https base without a port matches
    // a path that names 443. Using the base's scheme on both sides is enough, since the schemes
    // have already been found equal.
    return adresse.scheme() == base.scheme() && adresse.host() == base.host() &&
           adresse.port(base.scheme() == u"https" ? 443 : 80) == base.port(base.scheme() == u"https" ? 443 : 80);
}

}  // namespace

// The coroutine owns the file throughout the wait and lends runAvecReponse a bare pointer, so the
// file must outlive that call. The exchange's own errors pass through unchanged.
QCoro::Task<QUrl> API::telechargerDans(QObject* proprietaire, Requete requete, QString nom) {
    const QString chemin = FichiersPoses::destination(nom);
    // Écrit à côté, mis à sa place au commit ; abandonné sans commit (refus, coupure).
    auto fichier = std::make_unique<QSaveFile>(chemin);
    // Opening comes before the exchange, so a destination that cannot be written fails without
    // sending the request.
    if (!fichier->open(QIODevice::WriteOnly))
        throw DepotLocal::Erreur("Le fichier n'a pas pu être écrit.");
    // Restricted to the owner before the first byte is written, so the content never sits on disk
    // with wider permissions.
    fichier->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    co_await runAvecReponse(proprietaire, std::move(requete), fichier.get());
    // Commit also reports write errors met earlier, such as a full disk, so this test covers the
    // whole transfer and not just the final rename.
    if (!fichier->commit())
        throw DepotLocal::Erreur("Le fichier n'a pas pu être écrit.");
    co_return QUrl::fromLocalFile(chemin);
}

QCoro::Task<API::Files> API::files(QObject* proprietaire, qint64 offset, qint64 limit) {
    co_return co_await get<Files>(proprietaire, cheminDesPages(offset, limit));
}

QCoro::Task<> API::deleteFile(QObject* proprietaire, QString id) {
    co_await sendVoid(proprietaire, cheminDeFichiersAssistant(id), "DELETE");
}

// Reading, publishing and withdrawing a link share the "/lien" path and differ by verb: GET, POST
// and DELETE. Each reply is decoded as the same view.
QCoro::Task<VueLienDeFichier> API::lienDeFichier(QObject* proprietaire, QString id) {
    co_return co_await get<VueLienDeFichier>(proprietaire, cheminDeFichiersAssistant(id) + QStringLiteral("/lien"));
}

QCoro::Task<VueLienDeFichier> API::publierLeFichier(QObject* proprietaire, QString id, bool confirme) {
    DemandeDeLienDeFichier demande;
    // Without confirmation the field keeps its default; false is never assigned explicitly.
    if (confirme)
        demande.confirme = true;
    Requete r = request(cheminDeFichiersAssistant(id) + QStringLiteral("/lien"), "POST", encoderCorps(demande));
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    co_return decoderReponse<VueLienDeFichier>(reponse.corps);
}

QCoro::Task<VueLienDeFichier> API::retirerLeLienDeFichier(QObject* proprietaire, QString id) {
    const Reponse reponse = co_await runAvecReponse(
        proprietaire, request(cheminDeFichiersAssistant(id) + QStringLiteral("/lien"), "DELETE"));
    co_return decoderReponse<VueLienDeFichier>(reponse.corps);
}

QCoro::Task<VueRepriseDeFichier> API::reprendreFichier(QObject* proprietaire, QString id) {
    const Reponse reponse = co_await runAvecReponse(
        proprietaire, request(cheminDeFichiersAssistant(id) + QStringLiteral("/reprendre"), "POST"));
    co_return decoderReponse<VueRepriseDeFichier>(reponse.corps);
}

QCoro::Task<ApercuFichier> API::apercuFichier(QObject* proprietaire, QString id) {
    co_return co_await get<ApercuFichier>(proprietaire,
                                          QStringLiteral("/api/files/") + segment(id) + QStringLiteral("/preview"));
}

// The id selects what is fetched, while filename only serves to choose the local destination.
QCoro::Task<QUrl> API::download(QObject* proprietaire, QString fileId, QString filename) {
    co_return co_await telechargerDans(proprietaire, request(QStringLiteral("/api/files/") + segment(fileId), "GET"),
                                       filename);
}

QCoro::Task<QUrl> API::downloadPdf(QObject* proprietaire, QString chemin, QString filename) {
    // Checked before the request is built, so a refused path causes no network traffic. It raises
    // the same error type as a failed write, with its own message.
    if (!surLeService(base(), chemin))
        throw DepotLocal::Erreur(QStringLiteral("Le PDF n'a pas pu être téléchargé."));
    co_return co_await telechargerDans(proprietaire, request(chemin, "GET"), filename);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::Files)
QUOREL_JSON_CODEC(API::DemandeDeLienDeFichier)
