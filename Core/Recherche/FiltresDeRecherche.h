#pragma once
// Les facettes de la recherche de documents, sans vue : leur chargement (un
// échec sur des facettes montrées passe par un message passager), les valeurs
// choisies dans l'ordre du choix, la facette déployée de la feuille, et les
// textes de la feuille.

#include "Core/Chargement.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

class FiltresDeRecherche final : public QObject {
    Q_OBJECT
public:
    using Facette = FacettesRecherche::Facette;
    static inline const QString titre = QStringLiteral("Filtrer");
    static inline const QString sousTitre = QStringLiteral(
        "Plusieurs valeurs d'une même facette : l'une ou l'autre. Deux facettes différentes : les deux "
        "à la fois. Une base qui ne déclare pas la facette sort du périmètre.");
    static inline const QString partagees = QStringLiteral("Partagées");
    static inline const QString specifiques = QStringLiteral("Spécifiques à une base");
    static inline const QString sansValeurs = QStringLiteral(
        "Les facettes de vos bases sont numériques ou de date : elles portent des bornes, pas des "
        "valeurs à cocher.");
    static inline const QString aucuneFacette = QStringLiteral("Aucune facette déclarée sur vos bases.");

    explicit FiltresDeRecherche(API* api, QObject* parent = nullptr);

    const Chargement<FacettesRecherche>& etat() const { return etat_; }
    const QList<ChoixFacette>& filtres() const { return filtres_; }
    // Les filtres de la requête ; vide sans valeur choisie.
    QList<FiltreFacette> filtresDeRequete() const { return FiltreFacette::groupes(filtres_); }

    // POST des facettes, corps vide ; une réponse s'applique à son arrivée.
    QCoro::Task<> charger();

    bool actif(const QString& cle, const QString& valeur) const;
    void basculer(const QString& cle, const QString& valeur);
    // « Tout effacer (N) », montré seulement avec au moins une valeur choisie.
    std::optional<QString> libelleToutEffacer() const;
    void toutEffacer();

    // La facette dont les valeurs sont montrées : une au plus.
    const std::optional<QString>& deployee() const { return deployee_; }
    void deployer(const QString& cle);
    // Chaque ouverture de la feuille part repliée.
    void replierTout();

    static QList<Facette> cochables(const QList<Facette>& facettes);
    // Le texte de l'état vide ; aucun quand une facette a des valeurs.
    static std::optional<QString> texteVide(const FacettesRecherche& f);

signals:
    void change();

private:
    QPointer<API> api_;
    Chargement<FacettesRecherche> etat_ = Chargement<FacettesRecherche>::enCours();
    QList<ChoixFacette> filtres_;
    std::optional<QString> deployee_;
};
