/*
 * Works out from a served view where a note can be filed and how each place is labelled, treating
 * project folders as extra targets beside the ordinary paths.
 */
#include "Core/NotesCollab/Rangement.h"

namespace {

bool estUnProjet(const std::optional<QString>& genre) {
    return genre && *genre == QLatin1String("projet");
}

}  // namespace

QList<DossierListe> Rangement::dossiersDeProjets(const VueNotes& vue) {
    QList<DossierListe> r;
    for (const auto& d : vue.folders)
        if (estUnProjet(d.genre))
            r.append(d);
    return r;
}

QList<CheminDossier> Rangement::ciblesDeRangement(const VueNotes& vue) {
    QList<CheminDossier> r = vue.paths;
    // A project folder has no path of its own here, so its name fills that field and serves as its
    // label.
    for (const auto& d : dossiersDeProjets(vue))
        r.append(CheminDossier{d.id, d.name, d.genre, d.icon, d.color});
    return r;
}

std::optional<QString> Rangement::libelleDeDossier(const VueNotes& vue, const std::optional<QString>& id) {
    if (!id)
        return std::nullopt;
    // Paths come before projects, so a path wins if both carry the same id.
    for (const auto& c : ciblesDeRangement(vue))
        if (c.id == *id)
            return c.path;
    return std::nullopt;
}

bool Rangement::accepteUneNote(const DossierListe& dossier) {
    // An absent lock counts as unlocked.
    return !dossier.locked.value_or(false) || estUnProjet(dossier.genre);
}

QString Rangement::libelleDeCible(const CheminDossier& cible) {
    if (estUnProjet(cible.genre))
        return QStringLiteral("Projet « ") + cible.path + QStringLiteral(" »");
    return cible.path;
}

bool Rangement::estMaNote(const NoteDetail& note) {
    return !note.acces || note.acces->role == QLatin1String("proprietaire");
}
