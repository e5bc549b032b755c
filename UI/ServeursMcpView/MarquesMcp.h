#pragma once
// Les marques communes des écrans MCP : la pastille d'état (un texte dans une
// capsule teintée selon son ton), la ligne d'avertissement (le pictogramme
// d'alerte puis la phrase servie) et l'encadré teinté autour d'un contenu.
// Les textes servis s'y montrent en texte brut, jamais en texte riche.

#include "Core/Apparence/ThemeServi.h"

#include <QtWidgets/QWidget>

class QVBoxLayout;
class Texte;

class PastilleMcp final : public QWidget {
    Q_OBJECT
public:
    enum class Ton { neutre, succes, avertissement, destructif };
    // Le ton de l'état d'un serveur : "actif", "a_connecter", "erreur" exactement, sinon neutre.
    static Ton tonDeLEtat(const QString& etat);

    PastilleMcp(const QString& texte, Ton ton, QWidget* parent = nullptr);
    Ton ton() const { return ton_; }
    Texte* texte() const { return texte_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Ton ton_;
    Texte* texte_;
};

class AttentionMcp final : public QWidget {
    Q_OBJECT
public:
    AttentionMcp(const QString& texte, double taille, QWidget* parent = nullptr);
    Texte* texte() const { return texte_; }

private:
    Texte* texte_;
};

class EncadreMcp final : public QWidget {
    Q_OBJECT
public:
    EncadreMcp(Role teinte, QWidget* parent = nullptr);
    QVBoxLayout* contenu() const { return contenu_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Role teinte_;
    QVBoxLayout* contenu_;
};
