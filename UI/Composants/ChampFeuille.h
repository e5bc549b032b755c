#pragma once
// Les pièces interactives des pages de réglages et des feuilles de saisie :
// la rangée de réglage, la carte à bascule, le cadre d'un champ étiqueté
// (avec son compteur), la saisie, la pastille radio, la jauge et l'écriture
// française des entiers.

#include "Boutons.h"
#include "Core/Apparence/ThemeServi.h"
#include "PressePapiers.h"

#include <QtWidgets/QTextEdit>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Animateur;
class Interrupteur;
class QLineEdit;
class QVBoxLayout;
class Texte;

namespace EntierFr {
// "12", "1 280" (espace fine insécable de la locale "fr_FR").
QString ecrire(long long n);
}  // namespace EntierFr

class LigneReglage final : public BoutonBase {
    Q_OBJECT
public:
    struct Lien {
        QString titre;
        std::function<void()> action;
    };
    LigneReglage(std::optional<Picto> icone, QString libelle, std::optional<QString> valeur, bool desactive,
                 std::optional<Lien> lien, std::function<void()> action, QWidget* parent = nullptr);
    bool bouton() const { return action_ && !desactive_ && !lien_; }
    bool chevron() const { return bouton(); }
    QColor couleurLibelle() const;
    QColor couleurIcone() const;
    BoutonBase* boutonLien() const { return boutonLien_; }
    // Le fond `champ` de survol (0 sans survol, 0,6 survolée).
    double opaciteSurvol() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    std::optional<Picto> icone_;
    std::optional<QString> valeur_;
    bool desactive_;
    std::optional<Lien> lien_;
    std::function<void()> action_;
    BoutonBase* boutonLien_ = nullptr;
    SurvolQuorel* survol_ = nullptr;
};

class CarteBascule final : public BoutonBase {
    Q_OBJECT
public:
    CarteBascule(std::optional<Picto> icone, QString titre, std::optional<QString> aide, bool actif, bool risque,
                 bool desactive, std::function<void(bool)> basculer, QWidget* parent = nullptr);
    void definirActif(bool actif);
    bool actif() const { return actif_; }
    // Le voile destructif (0,1 quand risqué et allumé).
    double voile() const { return (risque_ && actif_) ? 0.1 : 0; }
    double opaciteDessin() const { return desactive_ ? 0.55 : 1; }
    Interrupteur* interrupteur() const { return interrupteur_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void majAccessibilite();
    std::optional<Picto> icone_;
    QString aide_;
    bool actif_;
    bool risque_;
    bool desactive_;
    Interrupteur* interrupteur_;
    Texte* titre_;
    Texte* texteAide_ = nullptr;
};

class ChampFeuille final : public QWidget {
    Q_OBJECT
public:
    ChampFeuille(QString libelle, bool facultatif, std::optional<QString> aide, std::optional<int> compte,
                 std::optional<int> max, std::optional<QString> erreur, QWidget* controle, QWidget* parent = nullptr);
    // "12 / 280" quand le compte et le maximum sont donnés.
    static std::optional<QString> compteur(std::optional<int> compte, std::optional<int> max);
    void definirCompte(std::optional<int> compte);
    Texte* texteCompteur() const { return compteur_; }

private:
    std::optional<int> max_;
    Texte* compteur_ = nullptr;
};

class SaisieDeFeuille final : public QWidget {
    Q_OBJECT
public:
    struct Lignes {
        std::optional<int> min;
        std::optional<int> max;
    };
    SaisieDeFeuille(QString invite, QString texte, std::optional<Lignes> lignes, std::optional<int> max,
                    bool focusInitial, TypeDeClavier clavier, Capitalisation capitalisation, bool secret,
                    std::function<void()> valider, QWidget* parent = nullptr);

    QString texte() const;
    void definirTexte(const QString& t);
    bool focus() const;
    bool secret() const;
    bool multiligne() const { return multi_ != nullptr; }
    QWidget* editeur() const;
    // La zone d'un champ sur plusieurs lignes (texte brut, interligne de 3) ;
    // nulle sur une ligne.
    QTextEdit* zone() const { return multi_; }
    // La zone de la saisie dont `w` est l'éditeur ; nulle pour tout autre widget.
    static QTextEdit* zoneDe(const QWidget* w);
    // Coupe un texte à `max` caractères perçus.
    static QString couper(const QString& texte, std::optional<int> max);

signals:
    void texteChange(const QString& texte);

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void appliquerLimite();
    void ajusterHauteur();
    void interligner();
    std::optional<Lignes> lignes_;
    std::optional<int> max_;
    bool focusInitial_;
    std::function<void()> valider_;
    QLineEdit* ligne_ = nullptr;
    QTextEdit* multi_ = nullptr;
    Animateur* focusAnime_;
};

class RadioDeFeuille final : public QWidget {
    Q_OBJECT
public:
    explicit RadioDeFeuille(bool actif, QWidget* parent = nullptr);
    void definirActif(bool actif);
    bool actif() const { return actif_; }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool actif_;
    Animateur* anime_;
};

class Jauge final : public QWidget {
    Q_OBJECT
public:
    Jauge(double part, Role teinte, QWidget* parent = nullptr);
    void definirPart(double part);
    // La part remplie (bornée à 0…1) et ce qu'en dit l'accessibilité ("42 %").
    double partBornee() const;
    static QString valeurAccessible(double part);
    QSize sizeHint() const override { return {120, 6}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double part_;
    Role teinte_;
};
