#pragma once
// La feuille qui rattache une réunion à la note : les réunions servies du
// jour de la note, une recherche, le choix d'une ligne.

#include "Core/Editeur/ChoixReunionDeNote.h"
#include "UI/Cadres/FeuilleQuorel.h"

class ChampRecherche;
class QVBoxLayout;
class Rouet;
class Texte;

class ChoixReunion final : public FeuilleQuorel {
    Q_OBJECT
public:
    static inline const QString messageSansAgenda = QStringLiteral("Aucun agenda n'est connecté.");
    static inline const QString messageAucune = QStringLiteral("Aucune réunion ce jour-là.");

    // `choix` appartient à la feuille.
    explicit ChoixReunion(ChoixReunionDeNote* choix, QWidget* parent = nullptr);

    ChoixReunionDeNote* choix() const { return choix_; }
    ChampRecherche* recherche() const { return recherche_; }
    Texte* message() const { return message_; }
    QWidget* lignes() const { return lignes_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    void actualiser();
    ChoixReunionDeNote* choix_;
    ChampRecherche* recherche_;
    Rouet* rouet_;
    Texte* message_;
    QWidget* lignes_;
    QVBoxLayout* pileLignes_;
    bool charge_ = false;
};
