/*
 * Creates the temporary directory once and checks names character by character against an ASCII
 * list.
 */
#include "Core/DossierPrive.h"

#include <QtCore/QTemporaryDir>

#include <memory>

namespace DossierPrive {

QString temporaire() {
    // mkdtemp : un nom imprévisible, créé 0700 par nous seuls.
    static const std::unique_ptr<QTemporaryDir> dossier = [] {
        auto d = std::make_unique<QTemporaryDir>();
        // A failed creation is remembered too: later calls return an empty path without trying
        // again.
        return d->isValid() ? std::move(d) : nullptr;
    }();
    return dossier ? dossier->path() : QString();
}

bool nomSimple(const QString& nom) {
    if (nom.isEmpty())
        return false;
    for (const QChar c : nom) {
        const char16_t u = c.unicode();
        // "é" is refused, since only ASCII ranges are compared.
        const bool permis =
            (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' || u == u'-';
        if (!permis)
            return false;
    }
    return true;
}

}  // namespace DossierPrive
