#pragma once
// Le contenu du volet des options de la synthèse : la liste des modèles (le
// modèle par défaut, puis ceux du démarrage), les sources, et l'entrée vers la
// consigne quand elle est offerte. Il n'écrit que ses deux liaisons.

#include "Core/Modeles/Models/Boot.h"
#include "UI/Composants/Liaison.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <vector>

class LigneARadio;
class LigneModele;
class QAbstractButton;
class QScrollArea;
class Texte;

class ChoixSynthese final : public QWidget {
    Q_OBJECT
public:
    struct Source {
        QString valeur;
        QString libelle;
    };
    static const std::vector<Source>& sourcesOffertes();

    ChoixSynthese(Liaison<std::optional<QString>>& modele, Liaison<QString>& sources,
                  std::optional<QString> modeleParDefaut, std::optional<Boot> boot,
                  std::function<void()> personnalisation, QWidget* parent = nullptr);

    // Le nom du modèle par défaut : celui servi pour la note, sinon celui du démarrage.
    static std::optional<QString> parDefaut(const std::optional<QString>& modeleParDefaut,
                                            const std::optional<Boot>& boot);

    LigneARadio* ligneParDefaut() const { return ligneParDefaut_; }
    bool parDefautRetenu() const;
    // La seconde ligne de la rangée par défaut, absente sans modèle trouvé.
    Texte* nomParDefaut() const { return nomParDefaut_; }
    const std::vector<LigneModele*>& lignesModeles() const { return lignes_; }
    const std::vector<QAbstractButton*>& lignesSources() const { return lignesSources_; }
    QScrollArea* liste() const { return liste_; }
    // L'entrée « Personnaliser la synthèse », absente sans personnalisation.
    QAbstractButton* personnaliser() const { return personnaliser_; }

private:
    void suivre();
    void choisir(const std::optional<QString>& id);
    Liaison<std::optional<QString>>& modele_;
    Liaison<QString>& sources_;
    LigneARadio* ligneParDefaut_ = nullptr;
    Texte* nomParDefaut_ = nullptr;
    std::vector<LigneModele*> lignes_;
    std::vector<QAbstractButton*> lignesSources_;
    QScrollArea* liste_ = nullptr;
    QAbstractButton* personnaliser_ = nullptr;
};
