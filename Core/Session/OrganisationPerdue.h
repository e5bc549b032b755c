#pragma once
// Le signal de l'organisation perdue, absente ou changée, lu dans le corps
// JSON d'une requête refusée.

#include <QtCore/QString>

#include <optional>
#include <variant>

namespace OrganisationPerdue {

inline const QString notification = QStringLiteral("fr.quorel.organisationPerdue");

struct Perdue {
    QString phrase;
    bool operator==(const Perdue&) const = default;
};
struct Aucune {
    bool operator==(const Aucune&) const = default;
};
struct Changee {
    bool operator==(const Changee&) const = default;
};
using Sortie = std::variant<Perdue, Aucune, Changee>;

std::optional<Sortie> sortie(int statut, const QString& corps);
// Poste la notification quand la réponse dit quelque chose de l'organisation.
void signaler(int statut, const QString& corps);

}  // namespace OrganisationPerdue
