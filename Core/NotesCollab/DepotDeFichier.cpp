/*
 * Uploads the files chosen for a note and attaches them one at a time, and maps file extensions to
 * MIME types. A batch registers its key, then for each file waits for the upload and for the
 * host's answer before going on. A generation number ties a batch to the note it began on: oublier
 * advances it, and the batch notices at its next resumption.
 */
#include "Core/NotesCollab/DepotDeFichier.h"

#include "Core/API/API.h"
#include "Core/API/Familles/FichiersDeNote.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QPointer>

#include <utility>

namespace {

const QString typeParDefaut = QStringLiteral("application/octet-stream");

QString typeDeLExtension(const QString& extension) {
    const QMimeDatabase base;
    // The name "x." plus the extension is made up; MatchExtension looks at the name alone, so no
    // file is opened. The database's default type is turned into an empty string, which lets
    // callers tell an unknown extension apart.
    const QMimeType t = base.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    return t.isValid() && !t.isDefault() ? t.name() : QString();
}

}  // namespace

QCoro::Task<FichierDepose> DepotDeFichier::deposer(QString chemin, API* api, QObject* proprietaire) {
    const QFileInfo f(chemin);
    // Being in a coroutine, the throw reaches the caller through co_await. Exactly 104,857,600
    // bytes still pass.
    if (f.exists() && f.size() > tailleMax)
        throw RefusDeFichier(FichiersDeNote::tropGros);
    co_return co_await api->deposerFichierDeNote(proprietaire, chemin, f.fileName(),
                                                  FichiersDeNote::typeAnnonce(chemin));
}

QCoro::Task<> LotsDeFichiers::deposer(QString cle, bool multiple, QStringList chemins, std::function<API*()> api,
                                      Envoyer envoyer) {
    if (enCours_.contains(cle))
        co_return;
    QPointer<LotsDeFichiers> moi(this);
    // Copied at the start: if oublier moves generation_ from 0 to 1 during an upload, this batch
    // still holds 0 and stops.
    const int generation = generation_;
    // Parti avec son propriétaire, ou arrêté par une autre note : rien de plus, rien à dire.
    const auto arrete = [&] { return !moi || moi->generation_ != generation; };
    enCours_.insert(cle);
    emit change(cle);
    for (const QString& chemin : chemins) {
        API* a = api ? api() : nullptr;
        if (!a)
            break;
        auto depose = co_await essayer(DepotDeFichier::deposer(chemin, a, this));
        // Leaves without touching enCours_: either the object is gone, or oublier already released
        // the key and a new batch may hold it.
        if (arrete())
            co_return;
        if (!depose) {
            Toasts::partage().poserErreur(depose.texte());
            break;
        }
        const auto intention = multiple ? API::IntentionPropriete::ajouter(cle, depose->url)
                                        : API::IntentionPropriete::poser(cle, depose->url);
        const bool ok = envoyer ? co_await envoyer(intention) : false;
        if (arrete())
            co_return;
        if (!ok)
            break;
    }
    // Reached after the last file and after each break, so a batch that fails on file 2 of 3 still
    // frees its key.
    enCours_.remove(cle);
    emit change(cle);
}

void LotsDeFichiers::oublier() {
    ++generation_;
    // The set is emptied before the signals go out, so a listener that asks enCours gets false and
    // may start a batch that this loop will not erase.
    const QSet<QString> cles = std::exchange(enCours_, {});
    for (const QString& cle : cles)
        emit change(cle);
}

QString FichiersDeNote::typeAnnonce(const QString& chemin) {
    const QString suffixe = QFileInfo(chemin).suffix();
    if (suffixe.isEmpty())
        return typeParDefaut;
    // Lower-cased first, so "Plan.PDF" is looked up as "pdf".
    const QString t = typeDeLExtension(suffixe.toLower());
    return t.isEmpty() ? typeParDefaut : t;
}

QStringList FichiersDeNote::types() {
    QStringList r;
    for (const QString& e : extensions()) {
        const QString t = typeDeLExtension(e);
        if (!t.isEmpty() && !r.contains(t))
            r.append(t);
    }
    return r;
}
