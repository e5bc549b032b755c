#pragma once
// La feuille qui rattache une réunion à la note : les réunions servies du
// jour de la note, une recherche, le choix d'une ligne.

#include "Core/Editeur/ChoixReunionDeNote.h"
#include "UI/Cadres/FeuilleQuorel.h"

class ChampRecherche;
class QAbstractButton;
class QVBoxLayout;
class Rouet;
class Texte;

class ChoixReunion final : public FeuilleQuorel {
    Q_OBJECT
public:
    static inline const QString messageSansAgenda = QStringLiteral("Aucun agenda n'est connecté.");
    static inline const QString messageAucune = QStringLiteral("Aucune réunion ce jour-là.");
    static inline const QString messageAucuneTrouvee = QStringLiteral("Aucune réunion ne correspond.");

    // `choix` appartient à la feuille.
    explicit ChoixReunion(ChoixReunionDeNote* choix, QWidget* parent = nullptr);

    ChoixReunionDeNote* choix() const { return choix_; }
    ChampRecherche* recherche() const { return recherche_; }
    Texte* message() const { return message_; }
    QWidget* lignes() const { return lignes_; }
    // La barre du jour (cachée pendant une recherche) : jour précédent, libellé, jour suivant, « Aujourd'hui ».
    QWidget* barreDuJour() const { return barreDuJour_; }
    Texte* libelleDuJour() const { return libelleDuJour_; }
    QAbstractButton* jourPrecedent() const { return precedent_; }
    QAbstractButton* jourSuivant() const { return suivant_; }
    QAbstractButton* aujourdhui() const { return aujourdhui_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void actualiser();
    ChoixReunionDeNote* choix_;
    ChampRecherche* recherche_;
    QWidget* barreDuJour_;
    Texte* libelleDuJour_;
    QAbstractButton* precedent_;
    QAbstractButton* suivant_;
    QAbstractButton* aujourdhui_;
    Rouet* rouet_;
    Texte* message_;
    QWidget* lignes_;
    QVBoxLayout* pileLignes_;
    bool charge_ = false;
};
