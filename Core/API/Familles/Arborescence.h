#pragma once
// La forme de la bibliothèque des notes : suppression d'une note (seule ou avec
// ses sous-pages), sous-pages, blocs ajoutés, drapeau de recette, dossiers.

#include "Core/API/API.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/VueNotes.h"

#include <QtCore/QStringList>

struct API::AjoutDeBloc {
    QString apres = QStringLiteral("fin");  // "fin" : à la fin de la note
    QString markdown;
    bool operator==(const AjoutDeBloc&) const = default;
};
QUOREL_JSON(API::AjoutDeBloc, apres, markdown)
QUOREL_JSON_EXTERNE(API::AjoutDeBloc)

struct API::AjoutsDeBlocs {
    QList<AjoutDeBloc> operations;
};
QUOREL_JSON(API::AjoutsDeBlocs, operations)
QUOREL_JSON_EXTERNE(API::AjoutsDeBlocs)

struct API::DemandeDeRecette {
    std::optional<bool> recette;
    std::optional<QStringList> moment;
};
QUOREL_JSON(API::DemandeDeRecette, recette, moment)
QUOREL_JSON_EXTERNE(API::DemandeDeRecette)

struct API::NouveauDossierNote {
    QString name;
    std::optional<QString> parentId;
};
QUOREL_JSON(API::NouveauDossierNote, name, parentId)
QUOREL_JSON_EXTERNE(API::NouveauDossierNote)

// "name" quand il est donné ; puis "parentId": null pour la racine, sinon
// "parentId" quand il est donné.
struct API::PatchDossierNote {
    std::optional<QString> name;
    std::optional<QString> parentId;
    bool racine = false;
};
template <>
struct Json::Codec<API::PatchDossierNote> {
    static void encoder(Valeur& v, const API::PatchDossierNote& x);
};

// Les dossiers et chemins rendus : absents (ou null), ils restent nullopt, ce
// qui n'est pas une liste vide (la bibliothèque garde alors son arbre).
struct API::DossierCree {
    QString id;
    std::optional<QList<DossierListe>> folders;
    std::optional<QList<CheminDossier>> paths;
};
QUOREL_JSON(API::DossierCree, id, folders, paths)
QUOREL_JSON_EXTERNE(API::DossierCree)

struct API::DossiersRendus {
    std::optional<QList<DossierListe>> folders;
    std::optional<QList<CheminDossier>> paths;
};
QUOREL_JSON(API::DossiersRendus, folders, paths)
QUOREL_JSON_EXTERNE(API::DossiersRendus)
