#pragma once
// Le panneau des menus de l'application : la liste nettoyée des éléments,
// une rangée par élément, une sélection qui suit le pointeur et le clavier,
// un champ de recherche et un pied facultatifs.

#include "Boutons.h"
#include "Core/Apparence/ElementMenu.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

class LigneDeMenu final : public BoutonBase {
    Q_OBJECT
public:
    LigneDeMenu(ElementMenu element, QWidget* parent = nullptr);
    void definirRetenue(bool retenue);
    bool retenue() const { return retenue_; }
    const ElementMenu& element() const { return element_; }
    QColor couleurTitre() const;
    QSize sizeHint() const override;

signals:
    void survolee(bool dedans);

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    bool sousTitreVisible() const { return element_.sousTitre && !element_.sousTitre->isEmpty(); }
    ElementMenu element_;
    bool retenue_ = false;
};

class PanneauDeMenu final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<double> largeur;
        bool recherche = false;
        QString invite;
        std::function<void()> validerRecherche;
        std::optional<QString> pied;
        std::optional<int> selectionInitiale;
        // La sélection est à l'appelant (`definirSelection`, `selectionChangee`) : il la
        // déplace et la choisit lui-même ; le panneau ne prend ni touche ni focus, et
        // seul le pointeur y écrit.
        bool selectionFournie = false;
        bool habille = true;
        double hauteurMax = 420;
        std::function<void()> fermer;
    };

    PanneauDeMenu(ElementsMenu elements, Options options, QWidget* parent = nullptr);

    // Remplace les éléments (l'appelant filtre selon la recherche).
    void definirElements(ElementsMenu elements);
    const ElementsMenu& nettoyes() const { return nettoyes_; }
    std::optional<int> selection() const { return selection_; }
    void definirSelection(std::optional<int> s);
    QLineEdit* champ() const { return champ_; }
    QScrollArea* defilement() const { return defilement_; }
    // Sur sa propre surface, avec son ombre.
    bool habille() const { return options_.habille; }
    QList<LigneDeMenu*> lignes() const;
    // La hauteur de la zone des rangées (absente avant la mesure).
    std::optional<double> hauteurVoulue() const;
    // Surgissant, le panneau se borne à la hauteur que l'écran lui laisse
    // (`Menus::hauteurMaxDansLaPlace`).
    void tenirDans(double place);

    // Déplace la sélection ; faux quand aucune rangée n'est choisissable.
    bool deplacer(int pas);
    bool choisirLaSelection();

signals:
    void rechercheChangee(const QString& texte);
    void selectionChangee();

protected:
    void keyPressEvent(QKeyEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    void showEvent(QShowEvent*) override;

private:
    void construire();
    void majLargeur();
    bool clavier(QKeyEvent* e);
    ElementsMenu elements_;
    ElementsMenu nettoyes_;
    Options options_;
    std::optional<int> selection_;
    QLineEdit* champ_ = nullptr;
    QScrollArea* defilement_ = nullptr;
    QWidget* rangees_ = nullptr;
    QVBoxLayout* pileRangees_ = nullptr;
    QList<QWidget*> vues_;
    int largeurContenu_ = 0;
};
