/*
 * Drives one anonymisation at a time from the chosen file to the delivered documents. The category
 * keys and the mode gathered here go out with the file's bytes as base64, and the answer becomes
 * either a result or an error text. The document and the correspondence table are built from that
 * stored result only on request, and every path written is remembered so that it can be erased
 * later. Views follow all this through the single signal change, emitted once the state is
 * consistent.
 */
#include "Core/Anonymiser/AnonymisationModele.h"

#include "Core/Comptes/ComptesModele.h"
#include "Core/DossierPrive.h"
#include "Core/Issue.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "Core/Session/Session.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

AnonymisationModele::AnonymisationModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {}

AnonymisationModele::~AnonymisationModele() {
    // Files that were never handed to effacer go away with the model, so the original values in
    // the table do not outlive it on disk.
    for (const QString& chemin : std::as_const(ecrits_))
        QFile::remove(chemin);
}

void AnonymisationModele::basculer(QString cle) {
    // Removing then choosing a key again puts it at the end: with A, B chosen, toggling A twice
    // gives B, A.
    if (choisis_.contains(cle))
        choisis_.removeAll(cle);
    else
        choisis_.append(std::move(cle));
    emit change();
}

void AnonymisationModele::definirMode(QString mode) {
    mode_ = std::move(mode);
    emit change();
}

QString AnonymisationModele::noteDuMode(const QString& mode) {
    if (mode == u"token")
        return QStringLiteral("Les valeurs deviennent des jetons stables. Le document reste exploitable, et la table "
                              "de correspondance permet de tout remettre ensuite.");
    return QStringLiteral(
        "Les valeurs sont biffées. Rien ne permettra de les retrouver : à réserver à un document qu'on diffuse.");
}

QCoro::Task<> AnonymisationModele::chargerTypes() {
    // The model can be destroyed while the coroutine is suspended, so this weak pointer is tested
    // before any member is touched after the co_await.
    QPointer<AnonymisationModele> moi(this);
    if (!session_)
        co_return;
    auto lu = co_await essayer(session_->api().get<API::TypesPii>(this, QStringLiteral("/api/assistant/anonymiser")));
    if (!moi || lu.annulee())
        co_return;
    if (!lu) {
        bool toast = false;
        // The new state is computed from the previous one, and the call also decides through its
        // out parameter whether a toast is due.
        etatTypes_ = etatTypes_.apresEchec(lu.texte().value_or(QString()), &toast);
        if (toast)
            Comptes::poser(lu.texte().value_or(QString()), Toasts::Nature::erreur);
        emit change();
        co_return;
    }
    choisis_ = QStringList(lu->defaults.begin(), lu->defaults.end());
    etatTypes_ = Chargement<Types>::pret(lu->types);
    emit change();
}

void AnonymisationModele::traiter(const QStringList& chemins) {
    if (chemins.isEmpty())
        return;
    QFile f(chemins.first());
    if (!f.open(QIODevice::ReadOnly)) {
        erreur_ = QStringLiteral("Fichier illisible.");
        emit change();
        return;
    }
    QByteArray octets = f.readAll();
    // readAll returns whatever it got before a failure, so only the error state tells a truncated
    // read from a complete one. Both failure paths leave the previous result in place.
    if (f.error() != QFileDevice::NoError) {
        erreur_ = QStringLiteral("Fichier illisible.");
        emit change();
        return;
    }
    travail_ = true;
    resultat_.reset();
    erreur_.reset();
    emit change();
    // Only the last component of the path is sent, not the user's folders. The work flag is raised
    // before the launch, and envoyer lowers it on each path where the model still exists.
    lancerEnFond(envoyer(QFileInfo(f.fileName()).fileName(), std::move(octets)));
}

QCoro::Task<> AnonymisationModele::envoyer(QString nom, QByteArray octets) {
    QPointer<AnonymisationModele> moi(this);
    if (!session_) {
        travail_ = false;
        emit change();
        co_return;
    }
    API::DemandeAnonymisation d;
    d.filename = std::move(nom);
    d.dataBase64 = QString::fromLatin1(octets.toBase64());
    d.keys = choisis_;
    d.mode = mode_;
    d.tokenFormat = QStringLiteral("angle");
    // The parameter lives in the coroutine frame until the end; clearing it frees the raw bytes
    // during the wait, when the base64 copy is enough.
    octets.clear();
    auto r = co_await essayer(session_->api().anonymiser(this, std::move(d)));
    if (!moi)
        co_return;
    // A cancelled request leaves neither a result nor an error, since traiter already cleared
    // both.
    if (r.annulee()) {
        erreur_.reset();
    } else if (!r) {
        erreur_ = r.texte();
    } else if (r->ok == true) {
        resultat_ = *r;
    } else {
        erreur_ = r->error.value_or(QStringLiteral("Erreur de traitement."));
    }
    travail_ = false;
    emit change();
}

QString AnonymisationModele::nomDuDocument(const API::ResultatAnonymisation& r) {
    if (!r.filename)
        return QStringLiteral("document");
    // Le dernier élément seulement, puis un nom qui ne peut désigner aucun dossier.
    QString dernier = *r.filename;
    // Both separators count, whatever the platform: "C:\docs\bilan.pdf" becomes
    // "C:/docs/bilan.pdf", then "bilan.pdf".
    dernier.replace(u'\\', u'/');
    dernier = dernier.section(u'/', -1);
    return FichiersDeNote::nomSur(dernier, QStringLiteral("document"));
}

std::optional<QByteArray> AnonymisationModele::octetsDuDocument(const API::ResultatAnonymisation& r) {
    if (r.content)
        return r.content->toUtf8();
    if (r.contentBase64) {
        // Without this option Qt skips invalid characters and would yield corrupted bytes instead
        // of a failure.
        const auto d = QByteArray::fromBase64Encoding(r.contentBase64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (d)
            return *d;
    }
    return std::nullopt;
}

std::optional<QString> AnonymisationModele::ecrire(const QString& nom, const QByteArray& octets) {
    const QString dossier = DossierPrive::temporaire();
    if (dossier.isEmpty())
        return std::nullopt;
    const QString chemin = QDir(dossier).filePath(nom);
    QSaveFile f(chemin);
    if (!f.open(QIODevice::WriteOnly))
        return std::nullopt;
    // QSaveFile writes beside the target and replaces it on commit, so a short write or a failed
    // commit leaves any earlier file of that name intact.
    if (f.write(octets) != octets.size() || !f.commit())
        return std::nullopt;
    // Le fichier remplacé d'un coup garde les droits posés avant son écriture ; on les repose.
    QFile::setPermissions(chemin, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!ecrits_.contains(chemin))
        ecrits_.append(chemin);
    return chemin;
}

std::optional<QString> AnonymisationModele::ecrireLeDocument() {
    if (!resultat_)
        return std::nullopt;
    const auto octets = octetsDuDocument(*resultat_);
    if (!octets)
        return std::nullopt;
    return ecrire(nomDuDocument(*resultat_), *octets);
}

std::optional<QString> AnonymisationModele::ecrireLaTable() {
    if (!resultat_ || !resultat_->mappingCsv)
        return std::nullopt;
    return ecrire(QStringLiteral("correspondance.csv"), resultat_->mappingCsv->toUtf8());
}

void AnonymisationModele::effacer(const QString& chemin) {
    if (!ecrits_.contains(chemin))
        return;
    QFile::remove(chemin);
    ecrits_.removeAll(chemin);
}
