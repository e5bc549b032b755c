#pragma once
// Le choix de l'icône d'une note, dans sa bulle : les onglets « Émoji » et
// « Quorel », « Supprimer », puis le contenu de l'onglet (le champ d'un émoji
// et les fréquents ; le filtre et la grille du catalogue).

#include "Core/PageNote/SelecteurIconeNote.h"

#include <QtWidgets/QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;

class SelecteurIconeNote final : public QWidget {
    Q_OBJECT
public:
    // Le modèle passe à la vue.
    explicit SelecteurIconeNote(SelecteurIconeNoteModele* modele, QWidget* parent = nullptr);
    SelecteurIconeNoteModele* modele() const { return modele_; }
    QLineEdit* champEmoji() const { return champEmoji_; }
    QLineEdit* champFiltre() const { return champFiltre_; }
    QAbstractButton* onglet(SelecteurIconeNoteModele::Onglet o) const;
    QAbstractButton* supprimer() const { return supprimer_; }
    // Les cases de l'onglet montré (émojis fréquents ou icônes du catalogue).
    QList<QAbstractButton*> cases() const;
    // « Chargement… » ou « Aucune icône » quand la grille n'est pas là.
    QLabel* message() const { return message_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void construireOnglet();
    void construireGrille();
    void actualiser();
    SelecteurIconeNoteModele* modele_;
    SelecteurIconeNoteModele::Onglet montre_;
    QAbstractButton* ongletEmoji_;
    QAbstractButton* ongletQuorel_;
    QAbstractButton* supprimer_ = nullptr;
    QVBoxLayout* contenu_;
    QWidget* corps_ = nullptr;
    QWidget* grille_ = nullptr;
    QVBoxLayout* zoneGrille_ = nullptr;
    QLineEdit* champEmoji_ = nullptr;
    QLineEdit* champFiltre_ = nullptr;
    QLabel* message_ = nullptr;
};
