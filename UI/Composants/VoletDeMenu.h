#pragma once
// Les menus qui s'ouvrent d'un libellé : le volet général (un contenu dans
// une fenêtre surgissante), le menu de l'application, le bouton rond « plus
// d'actions » et les actions qui n'apparaissent qu'au survol d'une rangée.

#include "Boutons.h"
#include "Core/Apparence/ElementMenu.h"

#include <QtCore/QPointer>

#include <functional>
#include <optional>

class PanneauDeMenu;

class VoletDeMenu : public BoutonBase {
    Q_OBJECT
public:
    // Ferme le volet ; la suite, quand il y en a une, tourne 0,25 s plus tard.
    using Fermer = std::function<void(std::function<void()> puis)>;
    using Etiquette = std::function<void(QPainter&, const QRectF&, bool surligne)>;
    using Contenu = std::function<QWidget*(Fermer fermer)>;

    VoletDeMenu(Etiquette etiquette, Contenu contenu, std::optional<QString> libelle,
                std::function<void(bool)> surOuverture, bool dessous, bool dessus, QSize taille,
                QWidget* parent = nullptr);
    ~VoletDeMenu() override;

    bool ouvert() const { return !volet_.isNull() && volet_->isVisible(); }
    QWidget* volet() const { return volet_; }
    void ouvrir();
    void fermer(std::function<void()> puis = nullptr);
    QSize sizeHint() const override { return taille_; }
    // La taille voulue du libellé : sa largeur est fixe, sauf quand il est
    // souple (de `largeurMin` à toute la place qu'on lui laisse).
    void definirTaille(QSize taille);
    void assouplir(int largeurMin);

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void changerOuverture(bool ouvert);
    Etiquette etiquette_;
    Contenu contenu_;
    std::function<void(bool)> surOuverture_;
    bool dessus_;
    QSize taille_;
    std::optional<int> largeurMin_;
    QPointer<QWidget> volet_;
    bool etaitOuvert_ = false;
};

namespace MenuQuorel {
// Les éléments qui ferment le menu ferment d'abord le volet, puis lancent leur action.
ElementsMenu envelopper(const ElementsMenu& elements, const VoletDeMenu::Fermer& fermer);
VoletDeMenu* creer(std::optional<double> largeur, std::optional<QString> libelle,
                   std::function<void(bool)> surOuverture, bool dessous, bool dessus, VoletDeMenu::Etiquette etiquette,
                   QSize taille, std::function<ElementsMenu()> elements, QWidget* parent = nullptr);
}  // namespace MenuQuorel

class BoutonPlusDActions final : public VoletDeMenu {
    Q_OBJECT
public:
    BoutonPlusDActions(QString libelle, double cote, bool borde, std::function<void(bool)> surOuverture, bool signale,
                       bool dessous, std::function<ElementsMenu()> elements, QWidget* parent = nullptr);
    QColor couleurPicto() const;
};

// Le bouton « plus d'actions » au bout d'une rangée, visible au survol ou menu ouvert.
class ActionsAuSurvol final : public QObject {
    Q_OBJECT
public:
    ActionsAuSurvol(QWidget* rangee, QString libelle, double retrait, std::function<ElementsMenu()> elements);
    BoutonPlusDActions* bouton() const { return bouton_; }
    bool visible() const { return survole_ || ouvert_; }

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void majVisibilite();
    void placer();
    QWidget* rangee_;
    double retrait_;
    BoutonPlusDActions* bouton_;
    bool survole_ = false;
    bool ouvert_ = false;
};
