#pragma once
// Le chargement d'un écran : son état (en cours, prêt avec sa valeur, échoué
// avec un message en français), la vue qui le montre (squelette qui miroite,
// contenu, écran d'échec avec « Réessayer »), les six squelettes, l'écran
// d'échec et l'attente centrée qui ne paraît qu'après un court délai.

#include "Core/Chargement.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Animateur;
class BoutonDiscret;
class QGraphicsOpacityEffect;
class QVBoxLayout;
class Rouet;
class Texte;

// L'écran d'échec : l'alerte, le message, et « Réessayer » quand il y a de quoi.
class EcranEchec final : public QWidget {
    Q_OBJECT
public:
    using Reessayer = std::function<QCoro::Task<>()>;
    EcranEchec(QString message, Reessayer reessayer, QWidget* parent = nullptr);
    BoutonDiscret* bouton() const { return bouton_; }
    Texte* message() const { return message_; }
    bool enCours() const { return enCours_; }
    // Ce que fait le bouton : une seule nouvelle tentative à la fois.
    void reessayer();

private:
    Reessayer reessayer_;
    Texte* message_;
    BoutonDiscret* bouton_ = nullptr;
    bool enCours_ = false;
};

// Montre un chargement : le squelette (miroitant, un seul élément
// accessible « Chargement »), le contenu, ou l'écran d'échec.
class Charge : public QWidget {
    Q_OBJECT
public:
    using Fantome = std::function<QWidget*()>;
    Charge(Fantome fantome, EcranEchec::Reessayer reessayer, QWidget* parent = nullptr);
    // Le squelette de cartes : `cartes` cartes d'un titre et d'une ligne.
    Charge(int cartes, EcranEchec::Reessayer reessayer, QWidget* parent = nullptr);

    void montrerEnCours();
    void montrerContenu(QWidget* contenu);
    void montrerEchec(const QString& message);
    QWidget* vue() const { return vue_; }
    EcranEchec* echec() const { return qobject_cast<EcranEchec*>(vue_.data()); }
    bool montreLeSquelette() const { return squelette_; }

private:
    void remplacer(QWidget* w);
    Fantome fantome_;
    EcranEchec::Reessayer reessayer_;
    QVBoxLayout* pile_;
    QPointer<QWidget> vue_;
    bool squelette_ = false;
};

// La vue d'un `Chargement<Valeur>` : le contenu est construit depuis la valeur.
template <typename Valeur>
class ChargeDe final : public Charge {
public:
    using Contenu = std::function<QWidget*(const Valeur&)>;
    ChargeDe(Fantome fantome, EcranEchec::Reessayer reessayer, Contenu contenu, QWidget* parent = nullptr)
        : Charge(std::move(fantome), std::move(reessayer), parent), contenu_(std::move(contenu)) {}
    ChargeDe(int cartes, EcranEchec::Reessayer reessayer, Contenu contenu, QWidget* parent = nullptr)
        : Charge(cartes, std::move(reessayer), parent), contenu_(std::move(contenu)) {}
    void definirEtat(const Chargement<Valeur>& etat) {
        if (const Valeur* v = etat.valeur())
            montrerContenu(contenu_(*v));
        else if (const QString* m = etat.message())
            montrerEchec(*m);
        else
            montrerEnCours();
    }

private:
    Contenu contenu_;
};

// ---- Les squelettes ----

// Une liste dans une carte : des rangées de 44 points, une tuile et une barre.
class FantomeListe final : public QWidget {
    Q_OBJECT
public:
    explicit FantomeListe(int rangees, QWidget* parent = nullptr);
};

class FantomeRangees final : public QWidget {
    Q_OBJECT
public:
    explicit FantomeRangees(int rangees, QWidget* parent = nullptr);
    static constexpr double largeurs[6] = {220, 170, 250, 140, 200, 185};
    static double largeur(int rangee) { return largeurs[rangee % 6]; }
};

class FantomePassages final : public QWidget {
    Q_OBJECT
public:
    explicit FantomePassages(int nombre, QWidget* parent = nullptr);
    static double largeurTitre(int carte) { return carte % 2 == 0 ? 170 : 210; }
};

class FantomeChiffres final : public QWidget {
    Q_OBJECT
public:
    explicit FantomeChiffres(int colonnes, QWidget* parent = nullptr);
};

class FantomeParagraphes final : public QWidget {
    Q_OBJECT
public:
    explicit FantomeParagraphes(int paragraphes, QWidget* parent = nullptr);
    // Les largeurs des quatre barres d'un paragraphe pour une largeur offerte.
    static QList<double> largeurs(double largeur);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    int paragraphes_;
};

// L'attente centrée : un rouet de 22 points qui paraît 0,15 s après l'arrivée de la vue.
class AttenteCentree final : public QWidget {
    Q_OBJECT
public:
    AttenteCentree(QString libelle, bool fond, QWidget* parent = nullptr);
    bool visible() const { return visible_; }
    Rouet* rouet() const { return rouet_; }
    double opaciteRouet() const;
    static constexpr int delaiMs = 150;

protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    bool fond_;
    bool visible_ = false;
    Rouet* rouet_;
    Animateur* opacite_;
    QGraphicsOpacityEffect* effet_;
    std::unique_ptr<Plateforme::Echeance> delai_;
};
