#pragma once
// La feuille des réglages d'un projet : identité, consignes, accès (pour qui
// peut gérer), réglages par défaut, puis la zone de danger ou le départ. Elle
// dessine un `ReglagesProjetModele`, qui lui survit le temps de finir un geste.

#include "Core/Modeles/Models/Projet.h"
#include "Core/Projet/ReglagesProjetModele.h"

#include <QtWidgets/QWidget>

class FeuilleFormulaire;
class Session;
class VoletDeMenu;

// Le champ qui choisit une valeur facultative dans un menu, avec une entrée vide.
class ChoixDeChampVue final : public QWidget {
    Q_OBJECT
public:
    ChoixDeChampVue(std::optional<QString> valeur, QString vide, ChoixDeChamp::Choix choix,
                    std::function<void(std::optional<QString>)> choisir, QWidget* parent = nullptr);
    QString libelle() const { return ChoixDeChamp::libelle(valeur_, vide_, choix_); }
    ElementsMenu elements() const;
    VoletDeMenu* menu() const { return menu_; }

private:
    std::optional<QString> valeur_;
    QString vide_;
    ChoixDeChamp::Choix choix_;
    std::function<void(std::optional<QString>)> choisir_;
    VoletDeMenu* menu_;
};

namespace ReglagesProjetSheet {
// `apres` relit la page ; `quitte` la ferme.
FeuilleFormulaire* creer(Session& session, ProjetVue vue, ReglagesProjetModele::Apres apres,
                         std::function<void()> quitte, QWidget* parent = nullptr);
ReglagesProjetModele* modeleDe(const QWidget* feuille);
}  // namespace ReglagesProjetSheet
