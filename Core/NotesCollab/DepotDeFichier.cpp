#include "Core/NotesCollab/DepotDeFichier.h"

#include "Core/API/API.h"
#include "Core/API/Familles/FichiersDeNote.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>

namespace {

const QString typeParDefaut = QStringLiteral("application/octet-stream");

QString typeDeLExtension(const QString& extension) {
    const QMimeDatabase base;
    const QMimeType t = base.mimeTypeForFile(QStringLiteral("x.") + extension, QMimeDatabase::MatchExtension);
    return t.isValid() && !t.isDefault() ? t.name() : QString();
}

}  // namespace

QCoro::Task<FichierDepose> DepotDeFichier::deposer(QString chemin, API* api, QObject* proprietaire) {
    const QFileInfo f(chemin);
    if (f.exists() && f.size() > tailleMax)
        throw RefusDeFichier(FichiersDeNote::tropGros);
    co_return co_await api->deposerFichierDeNote(proprietaire, chemin, f.fileName(),
                                                  FichiersDeNote::typeAnnonce(chemin));
}

QString FichiersDeNote::typeAnnonce(const QString& chemin) {
    const QString suffixe = QFileInfo(chemin).suffix();
    if (suffixe.isEmpty())
        return typeParDefaut;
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
