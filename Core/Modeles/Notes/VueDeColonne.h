#pragma once
// La colonne des notes de la bibliothèque : son titre, où créer, ce qu'elle
// montre ; la recherche dans l'arbre des dossiers ; le compte des notes.

#include "Core/Modeles/Notes/VueNotes.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct VueDeColonne {
    std::optional<QString> selection;  // le dossier choisi
    QString titre;
    std::optional<QString> creerDans;  // absent : une note neuve n'a pas de dossier
    bool chemins = false;              // montrer le dossier de chaque note
    QString vide;                      // ce que dit une liste vide
    bool operator==(const VueDeColonne&) const = default;
};

VueDeColonne colonneDeNotes(const std::optional<QString>& selection, const QList<DossierListe>& dossiers,
                            const QString& filtre);

// Les dossiers à montrer pour une recherche (chacun avec ses ancêtres), dans
// l'ordre de la liste ; absent quand la recherche est vide.
std::optional<QStringList> dossiersTrouves(const QList<DossierListe>& dossiers, const QString& filtre);

// "1 234" (espace fine insécable entre les groupes) ; un compte négatif vaut 0.
QString nombreDeNotes(qint64 n);
