#pragma once
// La vue principale une fois connecté. En largeur régulière : la barre
// latérale et la colonne de détail côte à côte, la barre de la fenêtre en
// haut de la colonne ; sinon cinq onglets. Par-dessus : le volet d'un projet,
// les messages passagers, le dialogue d'un enregistrement interrompu et la
// feuille du rapport d'un plantage. Son état vit dans `ModeleAppView`.

#include "ModeleAppView.h"

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>

class Animateur;
class BandeauToast;
class BarreDeFenetre;
class BarreLaterale;
class DetailLateral;
class LavisDuTheme;
class QSplitter;
class QStackedLayout;
class Session;

// Un onglet de la disposition compacte : son pictogramme, son libellé, sa pastille.
class EtiquetteDOnglet final : public QAbstractButton {
    Q_OBJECT
public:
    EtiquetteDOnglet(Onglet onglet, QWidget* parent = nullptr);
    Onglet onglet() const { return onglet_; }
    void definirPastille(int nombre);
    int pastille() const { return pastille_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Onglet onglet_;
    int pastille_ = 0;
};

// Le volet d'un projet par-dessus la disposition : le fond qui le ferme et le
// panneau de 400 points au bord de fin. Le fond paraît en fondu, le panneau
// glisse depuis le bord de fin (0,18 s). Fermé, il laisse passer les clics.
class VoletEnSurimpression final : public QWidget {
    Q_OBJECT
public:
    VoletEnSurimpression(Session& session, std::function<void(const QString&)> ouvrirConversation,
                         QWidget* parent = nullptr);
    QAbstractButton* fond() const { return fond_; }
    QWidget* panneau() const { return panneau_; }
    // Hors de la largeur régulière, le volet ne se montre jamais.
    void definirPermis(bool permis);
    static constexpr int largeur = 400;
    // 0 : fermé, 1 : ouvert ; le fond et le volet suivent son avancée.
    double ouverture() const;

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void suivre();
    void effacer();
    QPointer<Session> session_;
    std::function<void(const QString&)> ouvrirConversation_;
    QAbstractButton* fond_;
    Animateur* ouverture_;
    QWidget* panneau_ = nullptr;
    QString projetMontre_;
    bool permis_ = true;
};

class AppView final : public QWidget {
    Q_OBJECT
public:
    // Ce que d'autres fabriquent pour la barre latérale : la pastille de
    // l'enregistrement et la cartouche de mise à jour, nées dans la barre
    // (jamais un instant fenêtre à elles seules).
    struct Garnitures {
        std::function<QWidget*(QWidget* parent)> pastille;
        std::function<QWidget*(QWidget* parent)> cartouche;
    };
    AppView(Session& session, ModeleAppView::OuvrirFenetre ouvrirFenetre, Garnitures garnitures = {},
            QWidget* parent = nullptr);
    ~AppView() override;

    ModeleAppView& modele() { return *modele_; }
    // La classe de largeur suit la largeur de la vue : compacte sous
    // `largeurReguliere`, régulière au-delà ; `definirCompacte` l'impose (essais).
    // La disposition côte à côte veut la largeur d'une fenêtre principale
    // entière : la barre latérale, puis les colonnes des notes.
    void definirCompacte(bool compacte);
    static constexpr int largeurReguliere = 900;
    // La plus petite largeur de la fenêtre principale, en disposition compacte.
    static constexpr int largeurMin = 420;

    BarreLaterale* barreLaterale() const { return barre_; }
    DetailLateral* detail() const { return detail_; }
    BarreDeFenetre* barreDeFenetre() const { return barreDeFenetre_; }
    QSplitter* separation() const { return separation_; }
    QList<EtiquetteDOnglet*> onglets() const { return onglets_; }
    QWidget* ecranDOnglet(Onglet o) const;
    VoletEnSurimpression* volet() const { return volet_; }
    BandeauToast* bandeau() const { return bandeau_; }
    QWidget* disposition() const { return disposition_; }
    // La place que la carte d'annonce prend au bas de la vue (0 sans carte) :
    // en onglets, les écrans s'arrêtent au-dessus d'elle, qui ne couvre rien.
    void reserverPourLaCarte(int place);
    QWidget* reserveDeLaCarte() const { return reserve_; }
    static constexpr int hauteurDesOnglets = 56;
    static constexpr int largeurBarreMin = 260;
    static constexpr int largeurBarre = 300;
    static constexpr int largeurBarreMax = 380;
    // La barre latérale se replie et revient dans l'animation par défaut.
    static constexpr int dureeBarreMs = 350;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void changeEvent(QEvent*) override;

private:
    // `garde` : l'écran de la destination, venu de la disposition d'avant.
    void disposer(QWidget* garde = nullptr);
    void changerDeDisposition();
    QWidget* coteACote();
    QWidget* avecOnglets(QWidget* garde);
    void poserLesActions(QWidget* disposition);
    void suivreLaDestination();
    void placerLesCouches();
    void attacherLesFeuilles();
    void basculerLaBarre();
    void poserLaBarre(double largeur);

    ModeleAppView* modele_;
    QPointer<Session> session_;
    Garnitures garnitures_;
    LavisDuTheme* lavis_;
    QStackedLayout* porte_;
    QWidget* disposition_ = nullptr;
    BarreLaterale* barre_ = nullptr;
    DetailLateral* detail_ = nullptr;
    BarreDeFenetre* barreDeFenetre_ = nullptr;
    QSplitter* separation_ = nullptr;
    Animateur* glisseBarre_;
    QList<EtiquetteDOnglet*> onglets_;
    QStackedLayout* ecransDOnglet_ = nullptr;
    QWidget* reserve_ = nullptr;
    int placeDeLaCarte_ = 0;
    VoletEnSurimpression* volet_ = nullptr;
    BandeauToast* bandeau_;
    Liaison<bool> rapportOuvert_;
    bool demarree_ = false;
    bool actif_ = false;
    bool compacteImposee_ = false;
};
