/*
 * Keeps the stack of pages shown for one project and signals each change to it. ouvrir replaces
 * the stack, empiler and depiler move within it, and fermer empties it; each sets anime_ before
 * signalling, so a listener can read how to show that very change. Edits to the project's content
 * go through a separate version counter.
 */
#include "VoletCentral.h"

#include "Core/Chargement.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const PanneauProjet& p, size_t graine) {
    return Hachage::champs(graine, p.cas, p.leDocument, p.leFait);
}

VoletCentral& VoletCentral::partage() {
    static VoletCentral* volet = new VoletCentral;
    return *volet;
}

std::optional<PanneauProjet> VoletCentral::sommet() const {
    if (pile_.isEmpty())
        return std::nullopt;
    return pile_.last();
}

void VoletCentral::ouvrir(const PanneauProjet& page, const QString& projetId, bool modifiable, bool anime) {
    anime_ = anime;
    projetId_ = projetId;
    modifiable_ = modifiable;
    pile_ = {page};
    emit change();
}

void VoletCentral::empiler(const PanneauProjet& page) {
    anime_ = false;
    pile_.append(page);
    emit change();
}

void VoletCentral::depiler() {
    if (pile_.size() < 2) {
        fermer();
        return;
    }
    anime_ = false;
    pile_.removeLast();
    emit change();
}

void VoletCentral::fermer(bool anime) {
    // Already closed: nothing is signalled and anime_ keeps describing the previous change.
    if (!projetId_ && pile_.isEmpty())
        return;
    anime_ = anime;
    pile_.clear();
    projetId_.reset();
    emit change();
}

void VoletCentral::compterUnChangement() {
    ++version_;
    emit versionChangee(version_);
}

namespace Volet {
std::optional<QString> compte(int nombre, const QString& mot) {
    if (nombre < 1)
        return std::nullopt;
    // Only an "s" is ever added, so mot must be a singular with a regular plural.
    return QString::number(nombre) + u' ' + mot + (nombre == 1 ? QString() : QStringLiteral("s"));
}

bool poserLecture(Chargement<bool>& etat, const Issue<void>& lu) {
    // A cancelled read leaves etat untouched, so a page that was loading still shows as loading.
    if (lu.annulee())
        return false;
    if (lu) {
        etat = Chargement<bool>::pret(true);
        return true;
    }
    const QString texte = lu.texte().value_or(QString());
    if (etat.valeur())
        Comptes::poser(texte, Toasts::Nature::erreur);
    else
        etat = Chargement<bool>::echec(texte);
    return false;
}
}  // namespace Volet
