#pragma once
// L'écran des notes de la fenêtre principale : l'en-tête dans la barre de la
// fenêtre (titre et icône de la note ouverte, la miette « Notes », le
// renommage), puis les colonnes côte à côte : les dossiers, la liste, la note.
// Il sert les demandes laissées par le reste du programme (une note à montrer
// dans la principale, un dossier) et suit la liste tant qu'il vit.

#include <QtCore/QPointer>
#include <optional>
#include <QtWidgets/QWidget>

class ColonneDeLaNote;
class ColonneDesDossiers;
class ColonneDesNotes;
class EnteteDeListe;
class EnteteDesDossiers;
class OutilsDeLaColonne;
class Animateur;
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/Liaison.h"
class IntentionsMac;
class NotesView;
class API;

// La poignée entre la liste et la note : glissée, elle règle la largeur de la liste.
class PoigneeDeLargeur final : public QWidget {
    Q_OBJECT
public:
    static constexpr int largeur = 9;
    // Le survol s'anime en 0,12 s, en ralentissant à l'arrivée.
    static constexpr int dureeDuSurvol = 120;
    PoigneeDeLargeur(NotesView* modele, QWidget* parent = nullptr);
    bool survolee() const { return survol_; }
    // La largeur du filet peint : 1 point au repos, 3 au survol.
    double epaisseur() const;

protected:
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent*) override;

private:
    QPointer<NotesView> modele_;
    std::optional<double> depart_;
    bool glisse_ = false;
    bool survol_ = false;
    Animateur* survolAnime_;
};

class EcranDesNotes final : public QWidget {
    Q_OBJECT
public:
    static constexpr int largeurDesDossiers = 224;

    EcranDesNotes(API& api, IntentionsMac& intentions, QWidget* parent = nullptr);
    ~EcranDesNotes() override;

    NotesView* modele() const { return modele_; }
    ColonneDesDossiers* dossiers() const { return dossiers_; }
    ColonneDesNotes* liste() const { return liste_; }
    EnteteDeListe* enteteDeListe() const { return enteteDeListe_; }
    EnteteDesDossiers* enteteDesDossiers() const { return enteteDesDossiers_; }
    // Les outils des colonnes, prêtés à la barre de la fenêtre.
    OutilsDeLaColonne* outils() const { return outils_; }
    ColonneDeLaNote* note() const { return note_; }
    EnteteEcran* entete() const { return entete_; }
    PoigneeDeLargeur* poignee() const { return poignee_; }
    // Une fenêtre principale devient la fenêtre active : la liste se relit.
    void principaleActivee();

protected:
    void resizeEvent(QResizeEvent*) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

private:
    void suivre();
    void placerLesColonnes();
    void refaireLEntete();
    void servirLaNoteDemandee();
    void servirLeDossierDemande();
    void servirLaNouvelleNote();
    void confirmerLeRangement();
    void presenterLesDialogues();
    void presenterLeNouveauDossier();
    void presenterLeRenommage();
    void presenterLeRenommageDuDossier();

    NotesView* modele_;
    QPointer<IntentionsMac> intentions_;
    QPointer<EnteteEcran> entete_;
    QString cleDeLEntete_;
    // Les actions de la page ouverte, prêtées à l'en-tête, et la page à qui les rendre.
    QPointer<QWidget> actionsDeLaPage_;
    QPointer<QWidget> pageDesActions_;
    void rendreLesActions();
    QPointer<QWidget> feuilleDeRangement_;
    QPointer<QWidget> feuilleDeSuppression_;
    QPointer<QWidget> feuilleDeDossier_;
    QPointer<QWidget> feuilleDuDossier_;
    Liaison<QString> nomDuDossier_;
    QPointer<QWidget> feuilleDeRenommage_;
    Liaison<QString> nouveauTitre_;
    QPointer<QWidget> feuilleDuNom_;
    Liaison<QString> nouveauNom_;
    QWidget* rangee_;
    QWidget* cadreDesDossiers_;
    ColonneDesDossiers* dossiers_;
    QWidget* cadreDeLaListe_;
    ColonneDesNotes* liste_;
    EnteteDeListe* enteteDeListe_;
    EnteteDesDossiers* enteteDesDossiers_;
    OutilsDeLaColonne* outils_;
    ColonneDeLaNote* note_;
    QWidget* filet_;
    PoigneeDeLargeur* poignee_;
};
