#pragma once
// Une rangée pressable du choix des modèles : la radio, le nom du modèle, ses
// prix et la taille de son contexte ; `retenu` la montre choisie.

#include "Core/Modeles/Models/ChatModel.h"

#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class RadioDeFeuille;
class Texte;

// La forme des rangées du choix : la radio dans 26 points, un titre et une
// seconde ligne facultative, le lavis quand elle est retenue.
class LigneARadio : public QAbstractButton {
    Q_OBJECT
public:
    LigneARadio(QString titre, std::optional<QString> detail, bool retenu, QWidget* parent = nullptr);
    virtual void definirRetenu(bool retenu);
    bool retenu() const { return isChecked(); }
    // La seconde ligne, absente quand il n'y a rien à dire.
    Texte* detail() const { return detail_; }
    QSize sizeHint() const override;

protected:
    // Le choix vient de l'appelant, jamais d'une bascule.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override;
    // Le focus venu du clavier se montre d'un cadre.
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    // La rangée (radio, textes, fin) et la pile des textes, que complète une rangée dérivée.
    QHBoxLayout* rangee() const { return rangee_; }
    QVBoxLayout* textes() const { return textes_; }
    QWidget* cadreRadio() const { return cadreRadio_; }

private:
    RadioDeFeuille* radio_;
    QHBoxLayout* rangee_ = nullptr;
    QVBoxLayout* textes_ = nullptr;
    QWidget* cadreRadio_ = nullptr;
    Texte* detail_ = nullptr;
    bool focusClavier_ = false;
};

// Une rangée de modèle : nom, étiquettes, hébergement ; en colonnes (prix,
// contexte, cache) dans une liste large, sinon la ligne de résumé.
class LigneModele final : public LigneARadio {
    Q_OBJECT
public:
    LigneModele(ChatModel modele, bool retenu, bool colonnes, std::function<void()> action, QWidget* parent = nullptr);
    const ChatModel& modele() const { return modele_; }
    bool colonnes() const { return colonnes_; }
    void definirRetenu(bool retenu) override;
    // La ligne d'hébergement, absente sans rien à dire.
    Texte* hebergement() const { return hebergement_; }
    // Les quatre colonnes de valeurs (vide en mise en page étroite).
    const QList<Texte*>& valeurs() const { return valeurs_; }
    // "0,15 / 0,60 par million de jetons · contexte de 128 000 jetons" ; vide sans rien à dire.
    static QString detail(const ChatModel& modele);

private:
    void poserHebergement();

    ChatModel modele_;
    bool colonnes_;
    Texte* hebergement_ = nullptr;
    QList<Texte*> valeurs_;
};
