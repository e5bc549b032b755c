/*
 * Keeps one pane state for the whole process, created on first use and never deleted, and emits
 * change after each modification.
 */
#include "VoletCentral.h"

VoletCentral& VoletCentral::partage() {
    static VoletCentral* volet = new VoletCentral;
    return *volet;
}

void VoletCentral::ouvrir(const QString& projetId, const QString& page) {
    projetId_ = projetId;
    pile_.append(page);
    emit change();
}

void VoletCentral::fermer() {
    if (!projetId_ && pile_.isEmpty())
        return;
    projetId_.reset();
    pile_.clear();
    emit change();
}
