#pragma once
// Une rangée pressable du choix des modèles : la radio, le nom du modèle, ses
// prix et la taille de son contexte ; `retenu` la montre choisie.

#include "Core/Modeles/Models/ChatModel.h"

#include <QtCore/QRect>
#include <QtWidgets/QAbstractButton>

#include <functional>
#include <optional>

class LigneModele;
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

// Ce qui peint des rangées de modèle sans les montrer (elles lui servent de
// tampons) : il dit où chacune se voit et lequel a le focus, pour l'accessibilité.
class PorteurDeLignes {
public:
    virtual ~PorteurDeLignes() = default;
    virtual bool estMontree(const LigneModele* ligne) const = 0;
    // La place de la rangée à l'écran ; vide si elle est cachée.
    virtual QRect placeAEcran(const LigneModele* ligne) const = 0;
    virtual bool aLeFocus(const LigneModele* ligne) const = 0;
    virtual void focaliser(LigneModele* ligne) = 0;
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
    // Le porteur qui la peint ; rien : elle se montre elle-même.
    PorteurDeLignes* porteur() const { return porteur_; }
    void definirPorteur(PorteurDeLignes* porteur) { porteur_ = porteur; }

private:
    void poserHebergement();

    ChatModel modele_;
    bool colonnes_;
    Texte* hebergement_ = nullptr;
    QList<Texte*> valeurs_;
    PorteurDeLignes* porteur_ = nullptr;
};
