#pragma once
// Les conteneurs (sections titrées et repliables, "<details>" sur leurs propres
// lignes), les dépliables HTML et la mise en page des blocs imbriqués.

#include "Core/Modeles/NotesBlocs/BlocNote.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>
#include <QtCore/QUuid>

#include <optional>
#include <vector>

struct OuvertureDeConteneur {
    QString titre;
    QString couleur;
    QString identifiant;
    bool operator==(const OuvertureDeConteneur&) const = default;
};
std::optional<OuvertureDeConteneur> lireOuvertureDeConteneur(QStringView ligne);

struct AttributDOuverture {
    QString valeur;
    qsizetype suite = 0;
};
std::optional<AttributDOuverture> attributDOuverture(QStringView unites, qsizetype p, QStringView nom, bool tiretPermis,
                                                     qsizetype longueurMin, qsizetype longueurMax);

bool fermeUnConteneur(const QList<QStringView>& lignes, qsizetype i);
bool estDepliable(QStringView texte);

struct BornesDOuvrante {
    qsizetype finPrefixe = 0;
    qsizetype chevron = 0;
};
std::optional<BornesDOuvrante> ouvranteDepliable(QStringView unites);

struct PositionDataId {
    qsizetype blanc = 0;
    qsizetype ferme = 0;
};
std::optional<PositionDataId> dataId(QStringView unites);

QString identifiantDuDepliable(QStringView texte);
// Ligne qui ouvre un dépliable → ligne de sa balise fermante.
QHash<qsizetype, qsizetype> finsDesDepliables(const QList<QStringView>& lignes);
// La même lecture quand les lignes sont, dans l'ordre, des vues du texte : la
// ligne de la balise fermante pour chaque ligne, -1 pour celle qui n'ouvre rien.
std::vector<qsizetype> finsDesDepliablesParLigne(QStringView texte, const QList<QStringView>& lignes);

// La profondeur de chaque bloc d'après les conteneurs qui l'entourent vraiment.
QList<qint64> profondeursEffectives(const QList<BlocNote>& blocs);

namespace Conteneurs {
// Un drapeau par bloc : caché par un conteneur replié.
QList<bool> caches(const QList<BlocNote>& blocs, const QSet<QUuid>& replies,
                   const std::optional<QList<qint64>>& effectives = std::nullopt);
// La couleur héritée de ses conteneurs par chaque bloc ("" sans couleur).
QStringList couleursHeritees(const QList<BlocNote>& blocs,
                             const std::optional<QList<qint64>>& effectives = std::nullopt);
}  // namespace Conteneurs
