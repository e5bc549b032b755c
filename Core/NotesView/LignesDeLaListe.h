#pragma once
// Les rangées de la liste des notes : les sections par date, puis, sous une
// note dépliée, ses sous-pages, jusqu'à douze niveaux, sans tourner en rond.

#include "Core/Modeles/Notes/VueNotes.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

struct SectionNotes {
    QString cle;
    QString titre;
    QList<ResumeNote> notes;
};

struct LigneRecentes {
    enum class Genre { entete, note };
    Genre genre = Genre::note;
    QString cle;  // d'une section
    QString titre;
    ResumeNote note;
    int profondeur = 0;
    // "s-" et la clé d'une section ; l'id d'une note listée ; l'id, "@" et la profondeur d'une sous-page.
    QString identite() const;
    bool operator==(const LigneRecentes&) const = default;
};

// Une section par jour, semaine, mois… dans l'ordre de leur première note.
QList<SectionNotes> sectionsDeNotes(const QList<ResumeNote>& notes);
// Les en-têtes de section, puis les notes et les sous-pages dépliées.
QList<LigneRecentes> lignesRecentes(const QList<ResumeNote>& notes, const QSet<QString>& depliees,
                                    const QHash<QString, QList<ResumeNote>>& sousPages);
// Les rangées que ces notes, mises au bout d'une liste qui montre ces sections
// (`derniere` au bout), y ajoutent : celles que `lignesRecentes` mettrait
// après les rangées d'avant. Rien quand l'une d'elles irait dans une section
// d'avant la dernière.
std::optional<QList<LigneRecentes>> lignesAjoutees(const QList<ResumeNote>& notes, const QSet<QString>& depliees,
                                                   const QHash<QString, QList<ResumeNote>>& sousPages,
                                                   const QSet<QString>& sections, const QString& derniere);
inline constexpr int profondeurMax = 12;
