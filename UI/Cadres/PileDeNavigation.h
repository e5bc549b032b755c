#pragma once
// La pile de navigation où les écrans se poussent, la convention de poussée
// (l'écran poussé se sait poussé, hors feuille, et se referme quand la
// destination latérale change), la pile d'un écran racine qui n'en ouvre une
// que hors de la colonne de détail, et la feuille qui porte sa propre pile.

#include "Chrome.h"
#include "FeuilleQuorel.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QStackedLayout;
class BarreDeFenetre;

class PileDeNavigation final : public QWidget {
    Q_OBJECT
public:
    // `barre` : la pile tient sa propre barre en haut, visible quand un écran y pose son en-tête.
    explicit PileDeNavigation(QWidget* racine, bool barre = false, QWidget* parent = nullptr);

    void pousser(QWidget* ecran);
    // Retire `ecran` et tout ce qui a été poussé après lui ; la racine reste.
    void retirer(QWidget* ecran);
    void revenir();
    // Retire tout ce qui a été poussé : seule la racine reste.
    void revenirALaRacine();
    int profondeur() const;
    QWidget* racine() const;
    // Retire la racine sans la défaire, cachée et sans parent : elle va dans
    // une autre pile. Ce qui était poussé au-dessus part avec la pile.
    QWidget* prendreLaRacine();
    QWidget* sommet() const;
    BarreDeFenetre* barre() const { return barre_; }
    // L'écran de la pile qui contient `vue`, s'il y en a un.
    QWidget* ecranDe(const QWidget* vue) const;
    // Vrai quand `vue` est dans un écran déjà retiré de la pile, qui attend d'être détruit.
    bool aRetire(const QWidget* vue) const;

    // La pile la plus proche au-dessus de `vue`, dans sa fenêtre.
    static PileDeNavigation* de(const QWidget* vue);

signals:
    void profondeurChange(int profondeur);

private:
    QStackedLayout* ecrans_;
    BarreDeFenetre* barre_ = nullptr;
};

namespace Navigation {
// La fermeture qui revient à l'endroit de `vue` : l'écran poussé qui la
// contient quitte sa pile ; à la racine, sa feuille (ou sa fenêtre) se ferme.
// Un écran déjà retiré de sa pile ne ferme rien.
void fermer(QWidget* vue);
// Pousse `destination` (repliable) sur la pile de `depuis`.
void pousser(QWidget* depuis, QWidget* destination);
// Le retour demandé au clavier dans `fenetre` : l'écran poussé de la pile où
// est le clavier, sinon celui de la seule pile montrée qui en a un, revient.
// Faux quand il n'y a rien à faire revenir, ou qu'un texte tapé dans le champ
// qui a le clavier partirait avec l'écran.
bool revenirAuClavier(QWidget* fenetre);
}  // namespace Navigation

// Le retour au clavier dans une fenêtre : Alt+Gauche fait revenir l'écran
// poussé ; Échap aussi, quand rien de ce qui a le clavier ne l'a pris (un
// menu, un volet, une feuille, un champ, la page d'une note). Sans écran à
// faire revenir, Échap replie la sélection du champ qui a le clavier, puis
// fait `echapSinon` (une fenêtre de note se ferme).
class RetourAuClavier final : public QObject {
    Q_OBJECT
public:
    explicit RetourAuClavier(QWidget* fenetre, std::function<void()> echapSinon = {});

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QWidget* fenetre_;
    std::function<void()> echapSinon_;
};

// Ce que reçoit toute destination poussée : `FermerQuandLaBarreChange`,
// `estPousse` vrai, `dansUneFeuille` faux. Rend la destination.
QWidget* destinationRepliable(QWidget* destination);

// Referme l'écran poussé quand la génération de la colonne de détail
// change de celle où il s'est montré la première fois.
class FermerQuandLaBarreChange final : public QObject {
    Q_OBJECT
public:
    explicit FermerQuandLaBarreChange(QWidget* vue);
    std::optional<int> vueA() const { return vueA_; }
    // Vrai quand la génération `nouvelle` doit fermer la vue.
    static bool doitFermer(std::optional<int> vueA, int nouvelle) { return vueA && *vueA != nouvelle; }

signals:
    void ferme();

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    QWidget* vue_;
    std::optional<int> vueA_;
    bool fermee_ = false;
};

// La pile d'un écran racine : aucune dans la colonne de détail (il prend celle où il est), une sinon.
class PileRacine final : public QWidget {
    Q_OBJECT
public:
    explicit PileRacine(QWidget* contenu, QWidget* parent = nullptr);
    bool imbriquee() const { return imbriquee_; }
    PileDeNavigation* pile() const { return pile_; }
    QWidget* contenu() const { return contenu_; }
    // Rend le contenu sans le défaire (comme `PileDeNavigation::prendreLaRacine`) ;
    // la pile racine reste vide.
    QWidget* prendre();

private:
    void disposer(bool imbriquee);
    QWidget* contenu_;
    PileDeNavigation* pile_ = nullptr;
    bool imbriquee_ = false;
    bool dispose_ = false;
};

// Un écran présenté en feuille avec sa propre pile : dessous, `dansUneFeuille`
// est vrai et `fermerLaFeuille` ferme la feuille entière, d'où qu'on l'appelle.
class FeuilleEnPile final : public FeuilleDeDialogue {
    Q_OBJECT
public:
    FeuilleEnPile(TailleDeFeuille taille, QWidget* contenu, QWidget* parent = nullptr);
    PileDeNavigation* pile() const { return pile_; }
    TailleDeFeuille taille() const { return taille_; }
    FeuilleModale* presenterSur(QWidget* vue);

private:
    PileDeNavigation* pile_;
    TailleDeFeuille taille_;
};
