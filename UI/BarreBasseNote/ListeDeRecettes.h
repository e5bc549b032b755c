#pragma once
// La liste des recettes à l'écran : le champ de recherche, les pastilles des
// filtres, les sections servies et leurs rangées, le squelette, l'échec et
// l'état vide ; dessine `ListeDeRecettesModele` et lui renvoie les gestes.

#include "UI/Composants/Liaison.h"
#include "Core/Apparence/ElementMenu.h"
#include "Core/ListeDeRecettes/ListeDeRecettes.h"
#include "Plateforme/Horloge.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <memory>

class ChampRecherche;
class EnteteDeFeuille;
class FeuilleModale;
class QScrollArea;
class QVBoxLayout;

namespace BarreBasseNote {

// Une pastille de filtre : pleine d'encre quand elle est retenue, bordée sinon.
class PastilleDeFiltre final : public QAbstractButton {
    Q_OBJECT
public:
    PastilleDeFiltre(QString titre, bool retenue, QWidget* parent = nullptr);
    bool retenue() const { return retenue_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool retenue_;
};

// Une rangée : vignette, titre et badge, description, mentions, raison ; « ↵ »
// et le fond de champ quand elle est active ; ses gestes au clic droit.
class LigneDeRecette final : public QAbstractButton {
    Q_OBJECT
public:
    struct Entrees {
        RecetteVue recette;
        // La recherche de la liste : le passage du titre qui y répond est marqué.
        QString recherche;
        bool active = false;
        std::optional<QString> raison;
        QStringList mentions;
        bool gestes = true;
        std::function<void()> lancer;
        std::function<void()> modifier;
        // Demander le retour à la version de Quorel (une copie seulement).
        std::function<void()> revenir;
        std::function<void(bool)> survoler;
    };
    explicit LigneDeRecette(Entrees entrees, QWidget* parent = nullptr);
    const RecetteVue& recette() const { return entrees_.recette; }
    bool active() const { return entrees_.active; }
    // "Votre version", "Perso" ou rien.
    static std::optional<QString> badge(const RecetteVue& r);
    // Les gestes du clic droit ; vides sans gestes.
    ElementsMenu gestes() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool event(QEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;

private:
    Entrees entrees_;
};

class ListeDeRecettes final : public QWidget {
    Q_OBJECT
public:
    ListeDeRecettes(ListeDeRecettesModele* modele, QWidget* parent = nullptr);
    ListeDeRecettesModele* modele() const { return modele_; }
    ChampRecherche* recherche() const { return recherche_; }
    QList<PastilleDeFiltre*> pastilles() const { return pastilles_; }
    QList<LigneDeRecette*> lignes() const { return lignes_; }
    // Le texte de l'état vide ou de l'échec, s'il est montré.
    QString message() const { return message_; }
    QAbstractButton* boutonCreer() const { return creer_; }
    QAbstractButton* boutonReessayer() const { return reessayer_; }
    // Le bouton de la carte de la consigne de synthèse, quand l'en-tête la montre.
    QAbstractButton* boutonConsigne() const { return consigne_; }
    QScrollArea* defilementDesFiltres() const { return defilementFiltres_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;

private:
    void construire();
    QWidget* enTete(const VueRecettes& vue);
    ListeDeRecettesModele* modele_;
    ChampRecherche* recherche_;
    QWidget* rangeeFiltres_;
    QScrollArea* defilementFiltres_;
    QList<PastilleDeFiltre*> pastilles_;
    QScrollArea* defilement_;
    QWidget* contenu_;
    QVBoxLayout* pile_;
    QList<LigneDeRecette*> lignes_;
    QString message_;
    QAbstractButton* creer_ = nullptr;
    QAbstractButton* reessayer_ = nullptr;
    QAbstractButton* consigne_ = nullptr;
    std::unique_ptr<Plateforme::Echeance> focus_;
    // La recette dont on demande la version de Quorel : la confirmation tant qu'elle est posée.
    Liaison<std::optional<RecetteVue>>* aRetablir_;
    // La feuille de la consigne de synthèse, ouverte depuis la carte de l'en-tête.
    Liaison<bool>* consigneOuverte_;
};

// Le cadre commun des feuilles de recettes (toutes les recettes d'une note, le
// choix d'une recette du composeur).
namespace FeuilleDeRecettes {
constexpr int kHauteurMin = 560;
// Pose dans `feuille` le fond de la page, la poignée, l'en-tête (Échap ferme,
// ni retour ni creux) et la liste, à 24 points des bords et 4 sous l'en-tête ;
// rend l'en-tête et la pile, où la suite se pose sous la liste.
QVBoxLayout* cadrer(QWidget* feuille, const QString& titre, const QString& sousTitre, ListeDeRecettes* liste,
                    EnteteDeFeuille*& entete);
// Présente `contenu` en feuille moyenne sur la fenêtre de `vue`, à la grande
// détente (ce que demande le contenu, 560 points au moins) ; la feuille se
// détruit à sa fermeture.
FeuilleModale* presenter(QWidget* vue, QWidget* contenu, const QString& titre);
}  // namespace FeuilleDeRecettes

}  // namespace BarreBasseNote
