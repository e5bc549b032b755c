#pragma once
// Les réponses d'un rangement de note et d'un retrait de projet, lues avec
// indulgence : seule une valeur de `ok` du mauvais type fait échouer le rangement.

#include "Core/Json/Json.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/VueNotes.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

struct RangementRendu {
    bool ok = true;
    std::optional<QString> path;
    std::optional<NoteDetail> note;
    std::optional<QList<DossierListe>> folders;
    std::optional<QList<CheminDossier>> paths;
    std::optional<QString> title;
    std::optional<QString> version;
};
template <>
struct Json::Codec<RangementRendu> {
    static void decoder(const Valeur& v, RangementRendu& x);
};

// `notes` : la section des notes du projet après le retrait, gardée comme
// l'objet JSON servi (absente quand ce n'est pas un objet).
struct NotesDuProjetRendues {
    std::optional<Json::Valeur> notes;
};
template <>
struct Json::Codec<NotesDuProjetRendues> {
    static void decoder(const Valeur& v, NotesDuProjetRendues& x);
};
