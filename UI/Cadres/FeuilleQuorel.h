#pragma once
// Le cadre commun des feuilles : en-tête (titre, sous-titre, retour, action,
// croix), corps (défilant ou non) avec sa note, pied facultatif ; sa classe
// de largeur et ses détentes. La feuille de la liste d'actions en dérive.
//
// Le cadre ne se ferme jamais de lui-même après l'action qui confirme : seuls
// la croix, le bouton d'annulation et Échap le ferment.

#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Liaison.h"

#include <functional>
#include <optional>

class BoutonFeuille;

class FeuilleQuorel : public FeuilleDeDialogue {
    Q_OBJECT
public:
    // L'action de l'en-tête ne se montre qu'avec son titre et son action.
    FeuilleQuorel(QString titre, std::optional<QString> sousTitre, std::optional<QString> note,
                  std::function<void()> retour, std::optional<QString> actionTitre, std::function<void()> action,
                  std::optional<ConfirmationDeFeuille> confirmation, TailleDeFeuille taille, bool defilant,
                  Detentes detentes, QWidget* contenu, QWidget* parent = nullptr);

    CorpsDeFeuille* corps() const { return corps_; }
    NoteDeFeuille* note() const { return note_; }
    BoutonFeuille* boutonAction() const { return boutonAction_; }
    QWidget* contenu() const { return contenu_; }
    TailleDeFeuille taille() const { return taille_; }

private:
    CorpsDeFeuille* corps_;
    NoteDeFeuille* note_ = nullptr;
    BoutonFeuille* boutonAction_ = nullptr;
    QWidget* contenu_;
    TailleDeFeuille taille_;
};

// Une liste d'actions en rangées, dans une feuille étroite de 170 + 52 points par action.
class FeuilleActions final : public FeuilleQuorel {
    Q_OBJECT
public:
    FeuilleActions(QString titre, std::optional<QString> note, QList<ActionFeuille> actions, QWidget* parent = nullptr);
    static double hauteur(qsizetype nombre) { return 170 + 52 * double(nombre); }
};

// La présentation commune des feuilles : classe de largeur, bornes de
// hauteur (240 points au moins, sauf compacte ; 760 au plus), détentes, coins de 22 points.
FeuilleModale* presentationDeFeuille(QWidget* vue, FeuilleDeDialogue* feuille, TailleDeFeuille taille,
                                     const Detentes& detentes, bool compacte);
