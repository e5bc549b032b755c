/*
 * Moves note files between the local disk and the service: an image held in memory, an attachment
 * sent from a file, and a download received into a file. An attachment's whole multipart body is
 * first written to a private temporary file on a pool thread, then that file is sent through
 * `transferer`. A download lets `transferer` write a 2xx body to a private ".part" file, which is
 * renamed into a fresh folder once the status has been accepted. Each temporary file is tied to a
 * `Menage`, whose path is cleared only when the file has been handed on. The image goes through
 * `runAvecReponse` instead, its body built in memory.
 */
#include "Core/API/Familles/FichiersDeNote.h"

#include "Core/API/AttenteReponse.h"

#include "Core/API/Familles/AidesDesFamilles.h"
#include "Core/Annulation.h"
#include "Core/DossierPrive.h"
#include "Core/Session/OrganisationPerdue.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QStringDecoder>
#include <QtCore/QThreadPool>
#include <QtCore/QUuid>
#include <QtNetwork/QNetworkReply>

#include <coroutine>
#include <memory>

using AidesDesFamilles::texteUtf8OuVide;
using AidesDesFamilles::transfertEntierMs;

namespace {

// The source is copied in pieces of 1 MiB, so memory use does not grow with the file.
constexpr qint64 morceau = 1024 * 1024;
constexpr qint64 debutDuCorpsDErreur = 4096;

// Covers the Unicode line breaks as well as CR and LF. All of them fit in one UTF-16 unit, so
// testing a single QChar is enough.
bool finDeLigne(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The name sits between quotes in a header line: a bare quote would end it early and a line break
// would start another header. For example `a"b.pdf` becomes `a%22b.pdf`, and a CR LF pair becomes
// two spaces.
QString nomDansLaPartie(const QString& nom) {
    QString r;
    r.reserve(nom.size());
    for (const QChar c : nom) {
        if (c == u'"')
            r += QStringLiteral("%22");
        else if (finDeLigne(c))
            r += u' ';
        else
            r += c;
    }
    return r;
}

// Line breaks are dropped here, not replaced by spaces. A type that is empty, or made only of line
// breaks, falls back to the generic binary type.
QString typeDansLaPartie(const QString& type) {
    QString r;
    for (const QChar c : type)
        if (!finDeLigne(c))
            r += c;
    return r.isEmpty() ? QStringLiteral("application/octet-stream") : r;
}

// Ends with the empty line that closes the part's headers, so the content bytes must follow
// directly. The delimiter is "--" plus `limite`, whereas the request's Content-Type carries
// `limite` without the dashes.
QByteArray enTete(const QString& limite, const char* champ, const QString& nom, const QString& type) {
    return "--" + limite.toUtf8() + "\r\nContent-Disposition: form-data; name=\"" + champ + "\"; filename=\"" +
           nom.toUtf8() + "\"\r\nContent-Type: " + type.toUtf8() + "\r\n\r\n";
}

// The leading CR LF belongs to the delimiter and not to the content, so the file's last bytes
// arrive unchanged. The trailing "--" marks the end of the whole body.
QByteArray fin(const QString& limite) {
    return "\r\n--" + limite.toUtf8() + "--\r\n";
}

// Only builds a path and creates nothing. It is empty when there is no private folder, which
// callers must test along with the opening of the file.
QString fichierPrive(const QString& prefixe, const QString& suffixe) {
    const QString dossier = DossierPrive::temporaire();
    if (dossier.isEmpty())
        return {};
    return dossier + u'/' + prefixe + QUuid::createUuid().toString(QUuid::WithoutBraces) + suffixe;
}

// Supprime un fichier quand la portée se termine, sauf s'il a été gardé.
struct Menage {
    // Empty means there is nothing to delete; clearing it is how a function hands the file on.
    QString chemin;
    ~Menage() {
        if (!chemin.isEmpty())
            QFile::remove(chemin);
    }
};

// ---- Écrire le corps hors du fil principal ----

struct EtatCorps {
    // Written by the pool thread and read after the coroutine resumes. The queued resume puts the
    // two in order, so no lock is needed.
    QString chemin;
    std::exception_ptr erreur;
};

// Awaiter that runs `ecrireCorpsMultipart` on a pool thread, then resumes the coroutine on the
// application object's thread.
struct AttenteCorps {
    QString source, nom, type, limite;
    std::shared_ptr<EtatCorps> etat = std::make_shared<EtatCorps>();

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) {
        QObject* contexte = QCoreApplication::instance();
        // The job holds copies of the strings and a share of the state, so it never reads the
        // awaiter itself.
        QThreadPool::globalInstance()->start(
            [etat = etat, source = source, nom = nom, type = type, limite = limite, contexte, h] {
                try {
                    etat->chemin = API::ecrireCorpsMultipart(source, nom, type, limite);
                } catch (...) {
                    // An exception must not escape a pool job; it is kept here and rethrown to the
                    // waiting coroutine by `await_resume`.
                    etat->erreur = std::current_exception();
                }
                // Resuming directly would continue the coroutine on the pool thread; the queued
                // call brings it back to the thread of `contexte`.
                QMetaObject::invokeMethod(
                    contexte, [h] { h.resume(); }, Qt::QueuedConnection);
            });
    }
    QString await_resume() const {
        if (etat->erreur)
            std::rethrow_exception(etat->erreur);
        return etat->chemin;
    }
};

// ---- Un transfert lu à part (envoi depuis un fichier, téléchargement dans un fichier) ----

using APIDetail::ReponseEnCours;

struct Recu {
    int statut = 0;
    QByteArray corps;  // hors du fichier de sortie : un statut hors 2xx, ou sans fichier
    QList<QPair<QByteArray, QByteArray>> entetes;
    bool tropLong = false;  // corps au-delà du plafond de la requête, non lu
};

// Envoie `requete` (corps lu de `envoi` quand il est donné) et attend la
// réponse entière ; le corps d'un 2xx va dans `sortie` quand il est donné.
// Lève Annulee, APIError::transport ou ErreurFichier ; le statut n'est pas jugé ici.
QCoro::Task<Recu> transferer(QNetworkAccessManager* reseau, QObject* proprietaire, API::Requete requete,
                             QIODevice* envoi, QFile* sortie) {
    // `envoi` must stay open and alive until the transfer ends, because the body is read from it
    // as it is sent.
    ReponseEnCours transfert(envoi ? reseau->sendCustomRequest(requete.reseau, requete.methode, envoi)
                                   : reseau->sendCustomRequest(requete.reseau, requete.methode),
                             transfertEntierMs, requete.plafond, sortie);
    co_await transfert.attendre(proprietaire);
    // Tested before the result is built, so a failed write is reported as a file error and never
    // passes for a complete download.
    if (transfert.ecritureEchouee())
        throw ErreurFichier(sortie->errorString());
    Recu recu;
    recu.statut = transfert.statut();
    recu.corps = transfert.corps();
    recu.tropLong = transfert.tropLong();
    recu.entetes = transfert.reponse()->rawHeaderPairs();
    co_return recu;
}

// Returns the first match, ignoring case as HTTP header names require. A missing header gives
// nullopt, which differs from a header present with an empty value.
std::optional<QString> enteteDe(const Recu& r, QByteArrayView nom) {
    for (const auto& [n, v] : r.entetes)
        if (QByteArrayView(n).compare(nom, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(v);
    return std::nullopt;
}

// Trims only spaces and tabs, so line breaks at the ends stay. When the text is all blanks,
// `debut` meets `fin` and the result is empty.
QString rogneEspacesEtTabulations(const QString& s) {
    qsizetype debut = 0, fin = s.size();
    while (debut < fin && (s[debut] == u' ' || s[debut] == u'\t'))
        ++debut;
    while (fin > debut && (s[fin - 1] == u' ' || s[fin - 1] == u'\t'))
        --fin;
    return s.mid(debut, fin - debut);
}

}  // namespace

namespace FichiersDeNote {

// 7 characters plus a 36-character UUID make 43, under the 70 that multipart allows. The file's
// content is not searched for the boundary; its randomness is what keeps them apart.
QString nouvelleLimite() {
    return QStringLiteral("Quorel-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Computes a path without creating it; the same id gives the same path for a given parent folder.
QString dossierDuFichierJoint(const QString& id) {
    const QString parent = FichiersPoses::dossierFichiersJoints();
    if (parent.isEmpty())
        return {};
    if (DossierPrive::nomSimple(id))
        return parent + u'/' + id;
    // "@" n'entre dans aucun identifiant simple : pas de rencontre possible.
    const QByteArray empreinte = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    // 32 hexadecimal digits are the first 128 bits of the SHA-256, so the folder name is 33
    // characters long whatever the id contains.
    return parent + QStringLiteral("/@") + QString::fromLatin1(empreinte);
}

QString dossierDUnTelechargement(const QString& id) {
    const QString base = dossierDuFichierJoint(id);
    if (base.isEmpty())
        return {};
    // Splits the path into parent and last component; only the parent is created here, and an
    // existing one counts as success.
    const QFileInfo info(base);
    if (!QDir().mkpath(info.absolutePath()))
        return {};
    // "." n'entre dans aucun identifiant simple ni dans une empreinte : chaque
    // dossier créé ici est neuf, jamais celui d'un autre téléchargement.
    QDir parent(info.absolutePath());
    // `mkdir` fails on an existing folder, so success proves that this one is new. Eight tries
    // absorb a name clash, while a lasting failure such as missing rights ends with an empty
    // result.
    for (int essai = 0; essai < 8; ++essai) {
        const QString nom =
            info.fileName() + u'.' + QUuid::createUuid().toString(QUuid::Id128).left(12);
        if (parent.mkdir(nom))
            return parent.filePath(nom);
    }
    return {};
}

}  // namespace FichiersDeNote

// Blocks while it copies, hence its call from a pool thread. The caller owns the returned file and
// must delete it.
QString API::ecrireCorpsMultipart(const QString& source, const QString& nom, const QString& type,
                                  const QString& limite) {
    const QString chemin = fichierPrive(QStringLiteral("depot-"), QStringLiteral(".multipart"));
    QFile corps(chemin);
    // NewOnly refuses an existing file, so nothing is overwritten. `menage` is set only
    // afterwards, so a failure here cannot delete a file this call did not create.
    if (chemin.isEmpty() || !corps.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw APIError::transport();
    Menage menage{chemin};
    QFile entree(source);
    if (!entree.open(QIODevice::ReadOnly))
        throw ErreurFichier(entree.errorString());
    const QByteArray tete = enTete(limite, "fichier", nomDansLaPartie(nom), typeDansLaPartie(type));
    if (corps.write(tete) != tete.size())
        throw ErreurFichier(corps.errorString());
    for (;;) {
        const QByteArray octets = entree.read(morceau);
        // An empty read means either the end or an error, and only `error()` tells them apart.
        // Without this test a half-read source would be sent as if complete.
        if (octets.isEmpty()) {
            if (entree.error() != QFileDevice::NoError)
                throw ErreurFichier(entree.errorString());
            break;
        }
        if (corps.write(octets) != octets.size())
            throw ErreurFichier(corps.errorString());
    }
    const QByteArray queue = fin(limite);
    // QFile buffers its writes; flushing here brings out a late failure, such as a full disk,
    // while it can still be thrown.
    if (corps.write(queue) != queue.size() || !corps.flush())
        throw ErreurFichier(corps.errorString());
    menage.chemin.clear();
    return chemin;
}

QCoro::Task<QString> API::deposerImageDeNote(QObject* proprietaire, QByteArray image, QString type, QString nom) {
    const QString limite = FichiersDeNote::nouvelleLimite();
    Requete r = request(QStringLiteral("/api/assistant/notes/image"), "POST");
    r.reseau.setRawHeader("Content-Type", "multipart/form-data; boundary=" + limite.toUtf8());
    r.corps = enTete(limite, "image", nom, type) + image + fin(limite);
    const Reponse reponse = co_await runAvecReponse(proprietaire, std::move(r));
    const auto deposee = decoderReponse<ImageDeposee>(reponse.corps);
    // A reply that decodes but holds no address counts as unreadable, so callers never receive an
    // empty one.
    if (deposee.url.isEmpty())
        throw APIError::decoding();
    co_return deposee.url;
}

QCoro::Task<FichierDepose> API::deposerFichierDeNote(QObject* proprietaire, QString source, QString nom, QString type) {
    // The same boundary must appear in the body file and in the Content-Type header, so it is made
    // once and passed to both.
    const QString limite = FichiersDeNote::nouvelleLimite();
    // Le propriétaire peut partir pendant que le corps s'écrit.
    const QPointer<QObject> garde(proprietaire);
    AttenteCorps ecriture{source, nom, type, limite};
    const QString cheminCorps = co_await ecriture;
    // From here this coroutine is responsible for the file that `ecrireCorpsMultipart` left
    // behind.
    Menage menage{cheminCorps};
    // A null owner from the start is accepted; only an owner that existed and has since been
    // destroyed cancels the upload.
    if (proprietaire && !garde)
        throw Annulation::Annulee{};

    Requete r = request(QStringLiteral("/api/assistant/notes/fichier"), "POST");
    r.reseau.setRawHeader("Content-Type", "multipart/form-data; boundary=" + limite.toUtf8());
    r.corps.reset();
    // Le corps part après la réponse, détruite plus tard elle aussi : une réponse
    // abandonnée en route (propriétaire parti) peut encore le lire d'ici là.
    const auto plusTard = [](QFile* f) { f->deleteLater(); };
    std::unique_ptr<QFile, decltype(plusTard)> corps(new QFile(cheminCorps), plusTard);
    if (!corps->open(QIODevice::ReadOnly))
        throw ErreurFichier(corps->errorString());
    const Recu recu = co_await transferer(&reseau_, proprietaire, r, corps.get(), nullptr);
    corps->close();
    // Comes first because an overlong body was not read: the checks below would otherwise judge an
    // empty one.
    if (recu.tropLong)
        refuserTropLong(recu.statut, r);

    // Only a 413 with a blank body gets the local message; one with text goes on to `juger`. This
    // branch throws before `juger`, so it makes the session and organisation reports itself.
    if (recu.statut == 413 && texteUtf8OuVide(recu.corps).trimmed().isEmpty()) {
        signalerSiSessionPerdue(recu.statut, r);
        OrganisationPerdue::signaler(recu.statut, texteUtf8OuVide(recu.corps));
        throw APIError::httpAvecTexte(413, FichiersDeNote::tropGros);
    }
    juger(recu.statut, recu.corps, r);
    const auto depose = decoderReponse<FichierDepose>(recu.corps);
    if (depose.url.isEmpty())
        throw APIError::decoding();
    co_return depose;
}

QCoro::Task<QString> API::telechargerFichierJoint(QObject* proprietaire, QString id, QString nom) {
    const Requete r = request(QStringLiteral("/api/files/") + segment(id), "GET");
    const QString cheminBrut = fichierPrive(QStringLiteral("telechargement-"), QStringLiteral(".part"));
    auto brut = std::make_unique<QFile>(cheminBrut);
    if (cheminBrut.isEmpty() || !brut->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw APIError::transport();
    Menage menage{cheminBrut};
    const Recu recu = co_await transferer(&reseau_, proprietaire, r, nullptr, brut.get());
    // Closing writes out the buffered bytes before the file is renamed.
    brut->close();

    signalerSiSessionPerdue(recu.statut, r);
    if (recu.statut == 404)
        throw APIError::httpAvecTexte(404, FichiersDeNote::plusDisponible);
    if (recu.statut < 200 || recu.statut > 299) {
        // Le corps d'un refus reste en mémoire, sous le plafond ; vide au-delà.
        const QString texte = QString::fromUtf8(recu.corps.left(debutDuCorpsDErreur));
        OrganisationPerdue::signaler(recu.statut, texte);
        throw APIError::http(recu.statut, texte);
    }

    // The folder is made only after a 2xx, so a refused download leaves no empty folder.
    const QString dossier = FichiersDeNote::dossierDUnTelechargement(id);
    if (dossier.isEmpty())
        throw ErreurFichier(QStringLiteral("Impossible de créer le dossier des fichiers joints."));

    QString propose = nom;
    // The caller's name wins, and the response header is read only when that name is blank. With "
    // " and a header naming "devis.pdf", "devis.pdf" is proposed.
    if (rogneEspacesEtTabulations(nom).isEmpty()) {
        if (const auto n = nomDepuisDisposition(enteteDe(recu, "Content-Disposition")))
            propose = *n;
    }
    const QString destination = dossier + u'/' + FichiersDeNote::nomSur(propose, QStringLiteral("fichier"));
    // QFile's rename does not overwrite, which suits a folder that was just created for this
    // download.
    if (!brut->rename(destination))
        throw ErreurFichier(brut->errorString());
    menage.chemin.clear();
    co_return destination;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::ImageDeposee)
