#pragma once
// Ce que montrent la carte d'une sous-page et le fil des pages parentes, sans
// leur dessin : la situation de la carte (connue, introuvable, non vérifiée),
// son titre, son icône, ses textes d'accessibilité et la note qu'elle ouvre ;
// les maillons du fil.

#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesBlocs/BlocNote.h"

#include <optional>

namespace SousPages {

enum class Situation { connue, introuvable, nonVerifiee };

struct Carte {
    Situation situation;
    QString titre;
    // La note du lien ; absente quand le lien n'en nomme pas.
    std::optional<QString> id;
    // L'icône de la page servie, non vide.
    std::optional<QString> icone;
    QString nomAccessible;
    std::optional<QString> aide;
    // La note qu'un clic ouvre : celle du lien, sauf pour une page introuvable.
    std::optional<QString> aOuvrir() const { return situation == Situation::introuvable ? std::nullopt : id; }
};
// `pages` : les sous-pages servies avec la note, absentes quand la note est venue sans.
Carte carte(const BlocNote& bloc, const std::optional<QList<PageDeNote>>& pages);

struct Maillon {
    QString id;
    QString titre;
    std::optional<QString> icone;
    QString nomAccessible;
};
QList<Maillon> maillons(const QList<PageDeNote>& fil);

}  // namespace SousPages
