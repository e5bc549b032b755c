#pragma once
// Une rangée pressable du choix des modèles : le nom du modèle, ses prix et
// la taille de son contexte ; `retenu` la montre choisie.

#include "Core/Modeles/Models/ChatModel.h"

#include <QtWidgets/QAbstractButton>

#include <functional>

class RadioDeFeuille;

class LigneModele final : public QAbstractButton {
    Q_OBJECT
public:
    LigneModele(ChatModel modele, bool retenu, bool colonnes, std::function<void()> action, QWidget* parent = nullptr);
    void definirRetenu(bool retenu);
    bool retenu() const { return isChecked(); }
    const ChatModel& modele() const { return modele_; }
    // "0,15 / 0,60 par million de jetons · contexte de 128 000 jetons" ; vide sans rien à dire.
    static QString detail(const ChatModel& modele);
    QSize sizeHint() const override;

protected:
    // Le choix vient de l'appelant, jamais d'une bascule.
    void nextCheckState() override {}
    void paintEvent(QPaintEvent*) override;

private:
    ChatModel modele_;
    RadioDeFeuille* radio_;
};
