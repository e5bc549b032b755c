#pragma once
// La feuille « Lancer une recette » : la liste des recettes en mode choix
// (sans les recettes à écrire, sans gestes, sans création), qui part de la
// recherche donnée. Choisir ferme la feuille, puis rend la recette à l'hôte ;
// rien ne se lance ici et rien ne part au service que la lecture de la liste.

#include "Core/Modeles/Recettes/VueRecettes.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class API;
class EnteteDeFeuille;
class FeuilleModale;

namespace BarreBasseNote {
class ListeDeRecettes;
}

class ChoixDeRecette final : public QWidget {
    Q_OBJECT
public:
    static inline const QString kTitre = QStringLiteral("Lancer une recette");
    static inline const QString kSousTitre =
        QStringLiteral("Elle se pose dans votre message : précisez le contexte, puis envoyez.");

    // `noteId` : la note de la conversation, sur laquelle la liste s'ancre ;
    // `choisir` reçoit la recette choisie, la feuille déjà fermée.
    ChoixDeRecette(API& api, std::optional<QString> noteId, QString rechercheInitiale,
                   std::function<void(const RecetteVue&)> choisir, QWidget* parent = nullptr);

    // Présente le choix en feuille moyenne sur la fenêtre de `vue` ; la feuille se détruit à sa fermeture.
    static FeuilleModale* presenter(QWidget* vue, API& api, std::optional<QString> noteId, QString rechercheInitiale,
                                    std::function<void(const RecetteVue&)> choisir);

    BarreBasseNote::ListeDeRecettes* liste() const { return liste_; }
    EnteteDeFeuille* entete() const { return entete_; }

private:
    void choisir(const RecetteVue& recette);
    std::function<void(const RecetteVue&)> choisir_;
    EnteteDeFeuille* entete_;
    BarreBasseNote::ListeDeRecettes* liste_;
};
