#pragma once
// Ce que l'utilisateur fait d'une carte avant de l'approuver : les passages
// retenus d'une note, l'objet et le texte retouchés d'un message, le « ne plus
// demander » ; et les textes que la carte en tire.

#include "Core/Modeles/VuesServies/CarteDAction.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>
#include <utility>

struct SelectionDePassages {
    QMap<qint64, bool> choix;

    // Retient tous les passages, sauf ceux qui ne font que changer la forme.
    void toutSelectionner(const QList<PassageDeCarte>& passages);
    // Les indices retenus, croissants (un passage sans choix suit son défaut).
    QList<qint64> selection(const QList<PassageDeCarte>& passages) const;
    bool operator==(const SelectionDePassages&) const = default;
};

struct RetouchesDApprobation {
    std::optional<QList<qint64>> selection;
    std::optional<QString> objet;
    std::optional<QString> texte;
    bool nePlusDemander = false;

    // L'objet et le texte à envoyer : seulement modifiables et différents du servi.
    static std::pair<std::optional<QString>, std::optional<QString>> duMessage(const CorpsDeMessage& corps,
                                                                               const std::optional<QString>& objet,
                                                                               const std::optional<QString>& texte);
    // Au plus `limite` unités UTF-16, sans couper un caractère.
    static QString borner(const QString& texte, qsizetype limite);
    // Les lignes de l'objet jointes par une espace, bornées à 500.
    static QString objetSurUneLigne(const QString& objet);
    bool operator==(const RetouchesDApprobation&) const = default;
};

namespace FormatsDeCarte {
QString passagesRetenus(qint64 retenus, qint64 total);
QString sousTitreDeNote(const QString& titre, qint64 retenus, qint64 total);
QString verbeAppliquer(qint64 retenus, qint64 total, bool replie);
QString titreDEnvoi(const QString& objet);
}  // namespace FormatsDeCarte
