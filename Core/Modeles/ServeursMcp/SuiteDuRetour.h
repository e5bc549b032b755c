#pragma once
// La lecture de l'adresse sur laquelle revient une connexion de compte ou de
// serveur ("quorel://comptes?etat=…&ecran=…&fin=…"), et le message qui en dit l'issue.

#include <QtCore/QString>

#include <optional>

namespace ServeursMcp {

struct SuiteDuRetour {
    // Le sceau à remettre au point de fin, quand le serveur l'attend ;
    // sinon l'état final dans `etat`.
    std::optional<QString> fin;
    QString etat;
    // Le retour concerne l'écran des serveurs MCP ("ecran" vaut "serveurs").
    bool ecranServeurs = false;
    bool operator==(const SuiteDuRetour&) const = default;
};

// Le texte sans ses blancs aux deux bouts (tabulations, fins de ligne, espaces
// insécables et autres blancs Unicode ; U+0085 reste).
QString rogner(const QString& texte);

// Le message passager qui clôt une connexion de serveur : réussie ou non, et
// sa phrase. Rien pour un état absent ou vide ; un état inconnu (ou écrit
// dans une autre casse) a la phrase d'échec commune.
struct MessageDeRetour {
    bool ok = false;
    QString texte;
    bool operator==(const MessageDeRetour&) const = default;
};
std::optional<MessageDeRetour> messageDeRetour(const std::optional<QString>& etat);

// Rien quand l'adresse n'est pas un tel retour (schéma "quorel" en toute casse,
// hôte "comptes" exactement, "etat" non vide) ; "a_terminer" sans sceau non
// blanc donne l'état "erreur". Le premier de deux items de même nom compte.
std::optional<SuiteDuRetour> suiteDuRetour(const QString& adresse);

}  // namespace ServeursMcp
