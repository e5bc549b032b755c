#pragma once
// L'écran « Projets » : la grille des projets de l'espace, une carte par
// projet dans l'ordre servi, et la commande flottante « Nouveau projet » qui
// ouvre la feuille de création. Une carte pousse la page de son projet sur la
// pile de l'écran. Il dessine un `ProjetsModele` et le relit à chaque apparition.

#include "Core/Projets/ProjetsModele.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLayout>
#include <QtWidgets/QWidget>

#include <functional>

class EcranRacineFlottant;
class FeuilleLiee;
class PileRacine;
class Session;
template <typename V>
class ChargeDe;

// Des colonnes d'au moins `largeurMin` points, autant que la largeur en tient
// (une au moins), `espace` points entre colonnes et entre rangées.
class GrilleAdaptative final : public QLayout {
public:
    GrilleAdaptative(double largeurMin, double espace, QWidget* parent = nullptr);
    ~GrilleAdaptative() override;
    static int colonnes(double largeur, double largeurMin, double espace);

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(elements_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largeur) const override;
    void setGeometry(const QRect& r) override;

private:
    int disposer(const QRect& r, bool appliquer) const;
    double largeurMin_;
    double espace_;
    QList<QLayoutItem*> elements_;
};

// La carte d'un projet : sa vignette, son nom, l'œil quand on n'en est pas
// membre, sa description (deux lignes au plus) et la ligne de son accès.
class CarteProjet final : public BoutonBase {
    Q_OBJECT
public:
    CarteProjet(const Projet& projet, std::function<void()> action, QWidget* parent = nullptr);
    const Projet& projet() const { return projet_; }
    // La hauteur suit la largeur seulement avec une description (le texte qui
    // passe à la ligne) : c'est ce que dit sa disposition, que la grille lit.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Projet projet_;
};

class ProjetsView final : public QWidget {
    Q_OBJECT
public:
    // La page d'un projet, poussée quand on ouvre sa carte.
    using PageDeProjet = std::function<QWidget*(const QString& projetId)>;
    ProjetsView(Session& session, PageDeProjet page, QWidget* parent = nullptr);

    ProjetsModele& modele() const { return *modele_; }
    EcranRacineFlottant* ecran() const { return ecran_; }
    ChargeDe<API::Projets>* charge() const { return charge_; }
    const QList<QPointer<CarteProjet>>& cartes() const { return cartes_; }
    // La feuille de création, tant qu'elle est ouverte.
    FeuilleLiee* creation() const { return feuille_; }
    void ouvrirCreation() { creation_.definir(true); }
    void ouvrir(const QString& projetId);
    QWidget* pousse() const { return pousse_; }

protected:
    void showEvent(QShowEvent*) override;

private:
    QWidget* contenu(const API::Projets& liste);

    Session& session_;
    PageDeProjet page_;
    ProjetsModele* modele_;
    EcranRacineFlottant* ecran_ = nullptr;
    PileRacine* pile_ = nullptr;
    ChargeDe<API::Projets>* charge_ = nullptr;
    QList<QPointer<CarteProjet>> cartes_;
    Liaison<bool> creation_{false};
    FeuilleLiee* feuille_ = nullptr;
    QPointer<QWidget> pousse_;
};
