#pragma once
// Les réglages que le composeur applique à la prochaine question (modèle,
// personnalité, niveau, ressources cochées), et ceux retenus par note pour
// tout le processus.

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

class Session;
struct RessourceCompte;

struct ReglagesDeSaisie {
    std::optional<QString> modele;
    std::optional<QString> personnalite;
    std::optional<qint64> niveau;
    QSet<QString> basesCochees;
    QSet<QString> connexionsCochees;
    QSet<QString> boitesCochees;
    QSet<QString> servicesCoches;

    // Les quatre ensembles reviennent aux ressources actives de la session et
    // aux services du compte ; modèle, personnalité et niveau restent.
    void partirDuDepart(const Session& session);
    // Ne garde des ensembles que ce que le démarrage offre encore.
    void garderCeQuiExiste(const Session& session);
    // Tous les services du compte connecté cochés, et eux seuls ; aucun sans compte.
    void suivreLeCompte(const std::optional<RessourceCompte>& compte);
    bool operator==(const ReglagesDeSaisie&) const = default;
};

// Les derniers réglages de chaque note, en mémoire seulement, avec la
// génération d'espace de leur écriture ; la session les oublie à la déconnexion.
namespace ReglagesDesNotes {
struct Entree {
    int espace = 0;
    ReglagesDeSaisie reglages;
};
QHash<QString, Entree>& parNote();
std::optional<ReglagesDeSaisie> de(const QString& noteId, int espace);
void ecrire(const QString& noteId, int espace, const ReglagesDeSaisie& reglages);
// Se joint à ce que la session oublie à la déconnexion.
void oublierAvecLaSession();
}  // namespace ReglagesDesNotes
