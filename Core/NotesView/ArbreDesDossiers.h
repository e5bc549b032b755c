#pragma once
// L'arbre des dossiers de la bibliothèque : la liste servie (à plat, chaque
// dossier nommant son parent) devenue les rangées de la colonne des dossiers
// sous l'ensemble des dossiers ouverts.

#include "Core/Modeles/Notes/VueNotes.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>

// Une rangée de l'arbre : un dossier, en retrait de sa profondeur servie.
struct LigneNotes {
    DossierListe dossier;
    // "d-" et l'id : aussi l'identité sous laquelle la colonne défile vers lui.
    QString identite() const { return QStringLiteral("d-") + dossier.id; }
    bool operator==(const LigneNotes&) const = default;
};

// Les racines, puis sous chaque dossier ouvert ses sous-dossiers, dans l'ordre
// servi. Un dossier servi deux fois n'est montré qu'une fois, à sa première place.
QList<LigneNotes> lignesParDossier(const QList<DossierListe>& dossiers, const QSet<QString>& ouverts);

// Les ids que quelque dossier nomme comme parent.
QSet<QString> parentsServis(const QList<DossierListe>& dossiers);

// Les ancêtres de `dossier` (pas lui-même), du parent vers la racine ; la
// première occurrence d'un id compte, et la marche s'arrête sur un id déjà vu.
QStringList ancetresDe(const QString& dossier, const QList<DossierListe>& dossiers);
