#pragma once
// Ce qu'un écran montre à la place de son contenu : un message d'échec, un
// état vide avec un lien, et les squelettes de chargement avec leur reflet.

#include "Plateforme/Horloge.h"

#include <QtCore/QDateTime>
#include <QtGui/QGradient>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class Texte;

class MessageErreur final : public QWidget {
    Q_OBJECT
public:
    explicit MessageErreur(const QString& texte, QWidget* parent = nullptr);
    Texte* texte() const { return texte_; }

private:
    Texte* texte_;
};

class EtatVide final : public QWidget {
    Q_OBJECT
public:
    struct LienVide {
        QString titre;
        std::function<void()> action;
    };
    EtatVide(const QString& texte, std::optional<LienVide> lien, QWidget* parent = nullptr);
    QWidget* lien() const { return lien_; }

private:
    QWidget* lien_ = nullptr;
};

class BarreSquelette final : public QWidget {
    Q_OBJECT
public:
    BarreSquelette(std::optional<double> largeur, double hauteur, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// Le reflet qui balaie les squelettes en diagonale, le même pour toute la fenêtre.
class BalayageSquelette final : public QWidget {
    Q_OBJECT
public:
    explicit BalayageSquelette(QWidget* contenu);
    bool tourne() const { return pas_ != nullptr; }

    // Les arrêts du dégradé pour un cadre (coordonnées de la fenêtre) à une date.
    static QGradientStops bande(const QRectF& cadre, const QDateTime& date, std::optional<QSizeF> ecran);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void avancer();
    QWidget* contenu_;
    std::unique_ptr<Plateforme::Echeance> pas_;
};

// Des cartes fantômes de `lignes` lignes, titre compris : une barre de titre de
// 180 points puis les autres pleine largeur.
class FantomeCartes final : public QWidget {
    Q_OBJECT
public:
    FantomeCartes(int nombre, int lignes, QWidget* parent = nullptr);
};

class Squelette final : public QWidget {
    Q_OBJECT
public:
    Squelette(int lignes, bool marge, QWidget* parent = nullptr);
    BalayageSquelette* balayage() const { return balayage_; }

private:
    BalayageSquelette* balayage_;
};
