#pragma once
// Les petites vues dont l'écran d'accueil fait ses sections : elles prennent
// des valeurs toutes prêtes (les textes servis, une action) et les dessinent.

#include "Core/Apparence/Apparence.h"
#include "Core/Modeles/VuesServies/VueAccueil.h"
#include "UI/Composants/Boutons.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class Texte;

// L'image de l'heure : "heure-" suivi de la clé, pour les douze clés connues ;
// rien, sans place prise, pour une autre clé.
namespace IllustrationDeLHeure {
// Le chemin de la ressource, ou rien pour une clé inconnue.
std::optional<QString> ressource(const QString& cle);
// La vue carrée de côté `cote`, ou nullptr pour une clé inconnue.
QWidget* vue(const QString& cle, double cote, QWidget* parent = nullptr);
}  // namespace IllustrationDeLHeure

// Le titre d'une section en gras, avec un lien à droite quand lien et action sont là.
class TitreDeSection final : public QWidget {
    Q_OBJECT
public:
    TitreDeSection(const QString& titre, std::optional<QString> lien, std::function<void()> action,
                   QWidget* parent = nullptr);
    Lien* lien() const { return lien_; }

private:
    Lien* lien_ = nullptr;
};

// Un texte sur une ligne, coupé en fin par « … » quand il ne tient pas dans sa largeur.
class LigneCoupee final : public QWidget {
    Q_OBJECT
public:
    LigneCoupee(QString texte, const QFont& police, Role role, QWidget* parent = nullptr);
    const QString& texte() const { return texte_; }
    // Le texte tel qu'il se dessine dans la largeur présente.
    QString texteMontre() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString texte_;
    Role role_;
};

// Une rangée cliquable : la tuile de 32 points et sa vignette, le titre, la
// seconde ligne quand elle n'est pas vide, l'heure quand elle n'est pas vide.
class RangeeDAccueil final : public BoutonBase {
    Q_OBJECT
public:
    RangeeDAccueil(const QString& titre, const std::optional<QString>& sous, const QString& quand,
                   std::function<void()> action, QWidget* vignette, QWidget* parent = nullptr);
    LigneCoupee* titre() const { return titre_; }
    LigneCoupee* sous() const { return sous_; }
    Texte* quand() const { return quand_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    LigneCoupee* titre_ = nullptr;
    LigneCoupee* sous_ = nullptr;
    Texte* quand_ = nullptr;
};

// La phrase servie d'une section vide, sur autant de lignes qu'il faut.
class BlocVide final : public QWidget {
    Q_OBJECT
public:
    explicit BlocVide(const QString& texte, QWidget* parent = nullptr);
};

// La carte d'un projet de l'accueil : son icône, son nom (deux lignes au plus) et sa ligne servie.
class CarteDeProjetDAccueil final : public BoutonBase {
    Q_OBJECT
public:
    CarteDeProjetDAccueil(const ProjetDAccueil& projet, std::function<void()> action, QWidget* parent = nullptr);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Le squelette de la page : les deux listes côte à côte (`colonnes`) ou l'une sous l'autre.
class FantomeDAccueil final : public QWidget {
    Q_OBJECT
public:
    explicit FantomeDAccueil(bool colonnes, QWidget* parent = nullptr);
};

class QLineEdit;
class AccueilModele;

// Le bouton d'une suggestion : son libellé dans une capsule, jamais coupé.
class BoutonDeSuggestion final : public BoutonBase {
    Q_OBJECT
public:
    BoutonDeSuggestion(const QString& libelle, std::function<void()> action, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;
};

// Le champ flottant de la grande disposition : la pilule (étincelle, champ,
// puis « Envoyer », la suggestion servie quand elle tient, ou rien) et la
// mention de l'IA dessous. Entrée envoie.
class ChampFlottant final : public QWidget {
    Q_OBJECT
public:
    explicit ChampFlottant(AccueilModele& modele, QWidget* parent = nullptr);
    QLineEdit* saisie() const { return saisie_; }
    QAbstractButton* envoyer() const { return envoyer_; }
    BoutonDeSuggestion* suggestion() const { return suggestion_; }
    // Refait le bout de la pilule d'après le modèle.
    void majEnvoi();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    AccueilModele& modele_;
    QWidget* pilule_;
    QLineEdit* saisie_;
    QAbstractButton* envoyer_;
    BoutonDeSuggestion* suggestion_ = nullptr;
};

// Le champ en carte de la disposition compacte : l'étincelle, le champ et
// « Envoyer » (toujours là, plein dès qu'un texte est tapé), la suggestion
// donnée dessous. La mention de l'IA est une vue à part, posée sous la carte.
class ChampEnCarte final : public QWidget {
    Q_OBJECT
public:
    ChampEnCarte(AccueilModele& modele, std::optional<SuggestionDAccueil> suggestion, QWidget* parent = nullptr);
    QLineEdit* saisie() const { return saisie_; }
    // Le bouton d'envoi montré : à l'allure « carte » sans texte, « action » sinon.
    BoutonRond* envoyer() const;
    BoutonDeSuggestion* suggestion() const { return suggestion_; }
    // La mention « Quorel utilise l'IA et peut se tromper. ».
    static QWidget* mentionIA(QWidget* parent = nullptr);

    // La taille de l'invite : 16 points, jusqu'à 80 % quand la place manque.
    double tailleDeLInvite() const { return tailleDeLInvite_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void majEnvoi();
    void ajusterInvite();
    AccueilModele& modele_;
    QLineEdit* saisie_;
    BoutonRond* envoiVide_;
    BoutonRond* envoiPlein_;
    BoutonDeSuggestion* suggestion_ = nullptr;
    double tailleDeLInvite_ = 16;
};

