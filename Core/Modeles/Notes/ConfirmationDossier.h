#pragma once
// Les textes des confirmations de suppression d'un dossier ou d'une note.

#include <QtCore/QString>

#include <optional>

struct ConfirmationDossier {
    QString titre;
    QString description;
    bool avecNotes = false;  // les notes partent avec le dossier
    bool operator==(const ConfirmationDossier&) const = default;
};
size_t qHash(const ConfirmationDossier& c, size_t graine = 0);

struct ConfirmationNote {
    QString titre;
    QString description;
    QString supprimer;
    std::optional<QString> supprimerTout;  // le second bouton, sous-pages comprises
    bool operator==(const ConfirmationNote&) const = default;
};

// Un dossier dont la suppression attend sa confirmation.
struct DossierASupprimer {
    QString id;
    QString nom;
    ConfirmationDossier demande;
    bool operator==(const DossierASupprimer&) const = default;
};
size_t qHash(const DossierASupprimer& d, size_t graine = 0);

// `vus` : les notes du dossier et de ses sous-dossiers parmi celles chargées.
ConfirmationDossier confirmationSuppressionDossier(const QString& nom, qint64 vus, bool toutCharge);
// Quand le service refuse la suppression d'un dossier qui contient des notes.
ConfirmationDossier confirmationDossierPlein(const QString& nom, const std::optional<QString>& phraseDuServeur);
ConfirmationNote confirmationSuppressionNote(const QString& titre, qint64 sousPages);
