/*
 * Fills the composer's ticked sets from the session, trims them to what its boot data offers, and
 * keeps one settings entry per note in a table shared by the whole process. Access to that table
 * has no lock.
 */
#include "Core/FilDeDiscussion/ReglagesDeSaisie.h"

#include "Core/Modeles/VuesServies/VueComptes.h"
#include "Core/Session/Session.h"

namespace {

QSet<QString> ensemble(const QStringList& l) {
    return QSet<QString>(l.begin(), l.end());
}

QSet<QString> slugs(const QList<Resource>& l) {
    QSet<QString> s;
    for (const auto& r : l)
        s.insert(r.slug);
    return s;
}

QSet<QString> services(const Session& session) {
    QSet<QString> s;
    if (session.boot() && session.boot()->resources.compte)
        for (const auto& service : session.boot()->resources.compte->services)
            s.insert(service.cle);
    return s;
}

}  // namespace

void ReglagesDeSaisie::partirDuDepart(const Session& session) {
    const Session::Ressources r = session.ressourcesActives();
    basesCochees = ensemble(r.kb);
    connexionsCochees = ensemble(r.connexions);
    boitesCochees = ensemble(r.boites);
    servicesCoches = services(session);
}

// Without boot data the sets stay untouched instead of being emptied. With boot data but no
// account, services returns an empty set and every service is unticked.
void ReglagesDeSaisie::garderCeQuiExiste(const Session& session) {
    if (!session.boot())
        return;
    const Boot::Resources& offert = session.boot()->resources;
    basesCochees &= slugs(offert.kb);
    connexionsCochees &= slugs(offert.connections);
    boitesCochees &= slugs(offert.mailboxes);
    servicesCoches &= services(session);
}

void ReglagesDeSaisie::suivreLeCompte(const std::optional<RessourceCompte>& compte) {
    servicesCoches.clear();
    if (compte)
        for (const auto& service : compte->services)
            servicesCoches.insert(service.cle);
}

QHash<QString, ReglagesDesNotes::Entree>& ReglagesDesNotes::parNote() {
    static QHash<QString, Entree> table;
    return table;
}

// An entry written under another espace counts as absent: saved with 3 and asked for with 4, it
// gives nothing, though it stays in the table until overwritten or cleared.
std::optional<ReglagesDeSaisie> ReglagesDesNotes::de(const QString& noteId, int espace) {
    const auto it = parNote().constFind(noteId);
    if (it == parNote().constEnd() || it->espace != espace)
        return std::nullopt;
    return it->reglages;
}

void ReglagesDesNotes::ecrire(const QString& noteId, int espace, const ReglagesDeSaisie& reglages) {
    parNote().insert(noteId, {espace, reglages});
}

void ReglagesDesNotes::oublierAvecLaSession() {
    // The flag lasts as long as the process, so repeated calls register the clearing callback only
    // once.
    static bool inscrit = false;
    if (inscrit)
        return;
    inscrit = true;
    Session::oublierAussi([] { parNote().clear(); });
}
