#pragma once
// Un refus du serveur lu dans le corps d'une erreur HTTP : le message montré,
// le champ de formulaire et le code du refus quand le serveur les donne.

#include <QtCore/QString>

#include <exception>
#include <optional>

struct RefusDeServeur {
    QString message;
    std::optional<QString> champ;
    std::optional<QString> code;
    int statut = 0;

    static RefusDeServeur lire(int statut, const QString& corps, const QString& repli);
    // Le refus d'une erreur HTTP du client ; rien pour toute autre erreur.
    static std::optional<RefusDeServeur> depuis(const std::exception& erreur);

    bool operator==(const RefusDeServeur&) const = default;
};
