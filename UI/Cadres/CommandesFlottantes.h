#pragma once
// La barre compacte qu'un écran racine fait paraître en haut quand il défile,
// et les commandes flottantes qu'il lui confie : une commande seule, un champ
// de recherche avec sa commande, le bouton rond à pictogramme et le bouton
// rond « plus » qui ouvre un menu. Les trois premières prennent leur forme
// de barre quand `commandeDansLaBarre` est vrai, leur forme flottante sinon.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Apparence/Picto.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class Animateur;
class ChampRecherche;
class QAbstractButton;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class Texte;
class VoletDeMenu;

class BarreCompacte final : public QWidget {
    Q_OBJECT
public:
    // Les actions vont dans `actions()`, au bout de la colonne lisible.
    BarreCompacte(QString titre, double opacite, QWidget* parent = nullptr);
    void definirOpacite(double opacite);
    double opacite() const { return opacite_; }
    bool accepteLesClics() const { return accepteLesClics(opacite_); }
    static bool accepteLesClics(double opacite) { return opacite > 0.9; }
    Texte* titre() const { return titre_; }
    QWidget* actions() const { return actions_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void majTitre();
    QString texteTitre_;
    double opacite_;
    Texte* titre_;
    QWidget* actions_;
    QGraphicsOpacityEffect* effet_;
};

class CommandeSeule final : public QWidget {
    Q_OBJECT
public:
    explicit CommandeSeule(QWidget* contenu, QWidget* parent = nullptr);
    bool dansLaBarre() const { return dansLaBarre_; }
    QWidget* contenu() const { return contenu_; }

private:
    void disposer(bool dansLaBarre);
    QWidget* contenu_;
    QHBoxLayout* rangee_;
    bool dansLaBarre_ = false;
};

class PileFlottante final : public QWidget {
    Q_OBJECT
public:
    PileFlottante(Liaison<QString>& recherche, QString invite, QWidget* action, QWidget* parent = nullptr);
    bool dansLaBarre() const { return dansLaBarre_; }
    ChampRecherche* champ() const { return champ_; }
    QWidget* action() const { return action_; }
    const QString& invite() const { return invite_; }
    void definirInvite(QString invite);

private:
    void disposer(bool dansLaBarre);
    QPointer<Liaison<QString>> recherche_;
    QString invite_;
    QWidget* action_;
    ChampRecherche* champ_ = nullptr;
    QHBoxLayout* rangee_;
    bool dansLaBarre_ = false;
    bool dispose_ = false;
};

class BoutonFlottant final : public QWidget {
    Q_OBJECT
public:
    BoutonFlottant(QString titre, Picto picto, std::function<void()> action, QWidget* parent = nullptr);
    bool dansLaBarre() const { return dansLaBarre_; }
    // Le bouton de la forme en cours (rond de 56 points, ou capsule de 28).
    QAbstractButton* bouton() const { return bouton_; }

private:
    void disposer(bool dansLaBarre);
    QString titre_;
    Picto picto_;
    std::function<void()> action_;
    QAbstractButton* bouton_ = nullptr;
    QHBoxLayout* rangee_;
    bool dansLaBarre_ = false;
    bool dispose_ = false;
};

class BoutonFlottantAMenu final : public QWidget {
    Q_OBJECT
public:
    BoutonFlottantAMenu(QString titre, std::function<ElementsMenu()> elements, QWidget* parent = nullptr);
    VoletDeMenu* menu() const { return menu_; }
    bool ouvert() const;
    // L'angle du plus (0, ou 45 degrés menu ouvert).
    double angle() const;

private:
    VoletDeMenu* menu_;
    Animateur* tour_;
};
