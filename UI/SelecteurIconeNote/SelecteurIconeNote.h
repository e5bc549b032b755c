#pragma once
// Le choix de l'icône d'une note, dans sa bulle : les onglets « Émoji » et
// « Quorel », « Supprimer », puis le contenu de l'onglet (le champ d'un émoji
// et les fréquents, la palette d'émojis et de symboles ; le filtre et la
// grille du catalogue).

#include "Core/PageNote/SelecteurIconeNote.h"

#include <QtWidgets/QWidget>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class PaletteDeCaracteres;

class SelecteurIconeNote final : public QWidget {
    Q_OBJECT
public:
    // Le modèle passe à la vue.
    explicit SelecteurIconeNote(SelecteurIconeNoteModele* modele, QWidget* parent = nullptr);
    SelecteurIconeNoteModele* modele() const { return modele_; }
    QLineEdit* champEmoji() const { return champEmoji_; }
    QLineEdit* champFiltre() const { return champFiltre_; }
    // « Émojis et symboles… » : le focus au champ de l'émoji, puis la palette sous lui.
    QAbstractButton* boutonPalette() const { return boutonPalette_; }
    PaletteDeCaracteres* palette() const { return palette_; }
    void ouvrirLaPalette();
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
    // Un caractère de la palette entre dans le champ comme s'il était tapé.
    void poserCaractere(const QString& caractere);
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
    QAbstractButton* boutonPalette_ = nullptr;
    PaletteDeCaracteres* palette_ = nullptr;
    QVBoxLayout* zonePalette_ = nullptr;
    QLabel* message_ = nullptr;
};
