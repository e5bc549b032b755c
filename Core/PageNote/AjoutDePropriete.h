#pragma once
// Le menu « Ajouter une propriété », sans écran : les propriétés disponibles
// filtrées par la recherche (sans casse ni accents), suggérées puis créées
// dans l'espace, « Nouvelle propriété » ; puis, pour un nom tapé, la liste des
// genres servis. Retour sans rangée retenue prend la propriété du même nom,
// sinon passe aux genres.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/VueProprietesDeNote.h"

#include <QtCore/QObject>

#include <functional>
#include <optional>

class AjoutDeProprieteModele final : public QObject {
    Q_OBJECT
public:
    static constexpr int kNomMax = 60;

    AjoutDeProprieteModele(QList<ProprieteDisponible> disponibles, QList<GenreDePropriete> genres,
                           QObject* parent = nullptr);

    std::function<void(const ProprieteDisponible&)> choisir;
    std::function<void(const QString& nom, const QString& genre)> creer;
    std::function<void()> nouvelle;
    // Ferme le menu (avant de créer depuis la liste des genres).
    std::function<void()> fermer;

    const QString& recherche() const { return recherche_; }
    void definirRecherche(const QString& texte);
    // Le nom dont on choisit le genre ; absent dans la liste des propriétés.
    const std::optional<QString>& nomAType() const { return nomAType_; }
    // Échap dans la liste des genres : retour à la liste, la recherche gardée.
    void revenirALaListe();

    ElementsMenu elements();
    ElementsMenu typesDe(const QString& nom);
    void validerRecherche();
    void nouvelleDepuisLeMenu();

signals:
    void change();

private:
    QList<ProprieteDisponible> disponibles_;
    QList<GenreDePropriete> genres_;
    QString recherche_;
    std::optional<QString> nomAType_;
};
