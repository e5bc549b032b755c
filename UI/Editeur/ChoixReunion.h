#pragma once
// La feuille qui rattache une réunion à la note : les réunions d'un jour à
// partir de celui de la note, une recherche groupée par jour, le choix d'une
// rangée.

#include "Core/Editeur/ChoixReunionDeNote.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Boutons.h"

class ChampRecherche;
class QAbstractButton;
class QVBoxLayout;
class Rouet;
class Texte;

// Une réunion de la feuille : ses heures sur 96 points, son titre et sa seconde ligne.
class RangeeDeReunion final : public BoutonBase {
    Q_OBJECT
public:
    RangeeDeReunion(const ChoixReunionDeNote::Ligne& ligne, bool enCours, std::function<void()> action,
                    QWidget* parent = nullptr);
    Texte* heures() const { return heures_; }
    Texte* sousTitre() const { return sousTitre_; }
    Rouet* rouet() const { return rouet_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Texte* heures_;
    Texte* sousTitre_ = nullptr;
    Rouet* rouet_ = nullptr;
};

class ChoixReunion final : public FeuilleQuorel {
    Q_OBJECT
public:
    static inline const QString messageSansAgenda = QStringLiteral(
        "Aucun agenda n'est accessible. Connectez votre compte Google ou Microsoft dans « Connecteurs » "
        "pour rattacher une réunion de votre agenda.");
    static inline const QString messageAucune = QStringLiteral("Aucune réunion ce jour-là.");
    static inline const QString messageAucuneTrouvee = QStringLiteral("Aucune réunion ne correspond.");

    // `choix` appartient à la feuille.
    explicit ChoixReunion(ChoixReunionDeNote* choix, QWidget* parent = nullptr);

    ChoixReunionDeNote* choix() const { return choix_; }
    ChampRecherche* recherche() const { return recherche_; }
    Texte* message() const { return message_; }
    Rouet* rouet() const { return rouet_; }
    QWidget* lignes() const { return lignes_; }
    QList<RangeeDeReunion*> rangees() const;
    // Les surtitres des groupes (seulement pendant une recherche), dans l'ordre.
    QStringList surtitres() const;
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
    QWidget* attente_;
    Rouet* rouet_;
    QWidget* cadreMessage_;
    Texte* message_;
    QWidget* lignes_;
    QVBoxLayout* pileLignes_;
    bool charge_ = false;
};
