#pragma once
// La page d'une note à l'écran : elle dessine `PageNoteModele` et tient ce
// qui vit avec elle (le bail, le transport, les commentaires, l'éditeur de la
// note). De haut en bas : la barre de la fenêtre (dans une fenêtre de note
// seulement), puis la page qui défile (l'en-tête, le contenu à deux onglets,
// la place du dock) ; par-dessus, la barre de recherche, le rail du sommaire,
// la lecture et le dock. Les vues des autres parties de la page (en-tête,
// dock, menu, pastille du dossier, présences, lecture) se posent à leur place ;
// sans elles, la place reste vide.

#include "Core/Annulation.h"
#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/PageNote/PageNoteModele.h"

#include <QtCore/QPointer>
class Animateur;
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class API;
class BailNote;
class CommentairesDeNoteModele;
class EditeurNoteWeb;
class GesteSynthese;
class NoteEditeur;
class NoteEditeurModele;
class PanneauSynthese;
class QAction;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class RailSommaire;
class BarreDeRechercheDeNote;
struct GardeDuBail;
class TransportCollab;
namespace Plateforme {
class PressePapiers;
}

class PageNote final : public QWidget {
    Q_OBJECT
public:
    static inline const QString invite = QStringLiteral("Écrivez, ou tapez / pour un titre, une liste ou une tâche.");
    // Le retrait de chaque côté de la barre d'une fenêtre de note, et de la bande de l'éditeur sous elle.
    static constexpr int retraitEnFenetre = 14;
    // Le retrait du rail du sommaire depuis le bord droit de la vue qui défile.
    static constexpr int retraitDuRail = 6;

    // Ce que l'hôte donne à la page (la colonne des notes, ou une fenêtre de note).
    struct Parametres {
        NoteDetail note;
        QList<CheminDossier> chemins;
        std::function<QCoro::Task<>()> recharger;
        bool enFenetre = false;
        bool carteAuDebut = false;
        bool demarrerDEmblee = false;
        bool masquee = false;
        // Ferme la page dans son hôte ; absente : pas de bouton « Fermer la note ».
        std::function<void()> fermer;
        bool focaliserTitre = false;
        // Dit à l'hôte que le titre a reçu le focus.
        std::function<void()> titreFocalise;
        std::optional<QString> blocAOuvrir;
        bool curseurALOuverture = true;
        // La réponse à une demande de curseur : servie ou non.
        std::function<void(bool)> curseurDemandeConsommee;
    };

    // Ce dont la page a besoin du programme.
    struct Services {
        API* api = nullptr;
        // La vue web de l'éditeur (prise à la réserve par l'hôte, qui la garde et la rend).
        EditeurNoteWeb* web = nullptr;
        QUrl base;
        QString theme = QStringLiteral("quorel");
        Plateforme::PressePapiers* pressePapiers = nullptr;
        // La note enregistrée ici (l'enregistreur) ; absente : aucun enregistrement.
        // Quand elle change, l'hôte appelle `enregistrementChange`.
        std::function<std::optional<QString>()> noteEnregistree;
        // Une fenêtre de note à part montre cette note (le registre des fenêtres) ;
        // quand l'ensemble change, l'hôte appelle `fenetresChangees`.
        std::function<bool(const QString&)> ouverteEnFenetre;
    };

    PageNote(Parametres parametres, Services services, QWidget* parent = nullptr);
    ~PageNote() override;

    // L'hôte donne une note : un autre id fait passer la page à elle, le même id
    // peut porter un autre titre. `focaliserTitre` : le titre de la nouvelle note
    // prend le focus un quart de seconde après que son bail est pris.
    void donnerNote(const NoteDetail& note, bool focaliserTitre = false);
    void definirMasquee(bool masquee);
    void definirChemins(const QList<CheminDossier>& chemins);
    // Une demande de curseur de l'hôte ; la réponse va à `curseurDemandeConsommee`.
    void demanderCurseur(const DemandeDeCurseur& demande);

    // Le témoin de la fenêtre de note, posé derrière la page ; il suit `noteMontreeChange`.
    void poserTemoin(QWidget* temoin);
    // L'ensemble des notes ouvertes en fenêtre a changé : le bail suit.
    void fenetresChangees();
    // L'enregistreur a changé (note enregistrée, pause) : raccourcis et actions suivent.
    void enregistrementChange();

    // ---- Les places des autres vues de la page (aucune par défaut) ----
    void poserEntete(QWidget* entete);
    void poserBarreBasse(QWidget* barre);
    void poserPresences(QWidget* presences);
    void poserPastilleDossier(QWidget* pastille);
    void poserLecture(QWidget* lecture);
    // Les entrées du menu « Plus d'actions » ; vides, le bouton est inactif.
    std::function<ElementsMenu()> elementsDActions;
    // L'impression de la note ; absente, la commande n'est pas offerte.
    std::function<void()> imprimer;
    // Le démarrage par le bouton (Ctrl+R) et la demande d'arrêt (Ctrl+.) du dock.
    std::function<QCoro::Task<>()> demarrerDepuisLeBouton;
    std::function<void()> demanderArret;
    // Le démarrage demandé d'emblée, à l'ouverture (l'enregistreur déjà préparé par la carte).
    std::function<QCoro::Task<>()> demarrer;
    // La pause et la reprise de l'enregistrement (Ctrl+P quand la page enregistre sa note).
    std::function<void()> basculerPause;
    // Donne le focus au champ du titre (l'en-tête).
    std::function<void()> focaliserLeTitre;
    // Prépare l'enregistreur quand la page s'ouvre la carte d'alerte dépliée.
    std::function<QCoro::Task<>()> preparerEnregistreur;
    // Ouvre la fenêtre de note de cette clé (« Ouvrir dans une fenêtre »).
    std::function<void(const QString& cle)> ouvrirFenetre;
    // Partager la note (la feuille du partage).
    std::function<void()> partager;
    // L'arrêt confirmé : vrai quand un dépôt est parti (la colonne relit alors la note).
    std::function<QCoro::Task<bool>()> arreterEtOuvrir;

    // Un menu de propriété ouvert (l'en-tête) : le contenu passe à demi-opacité.
    void definirMenuPropriete(bool ouvert);

    // ---- Les dialogues de la page ----
    // « Arrêter l'enregistrement ? » (un enregistrement de moins de cinq secondes).
    void confirmerArret();
    // « Renommer le locuteur » ; la validation appelle `renommerLocuteur`.
    void demanderRenommage(const QString& locuteur);
    std::function<QCoro::Task<>(QString de, QString vers)> renommerLocuteur;
    // La feuille qui rattache une réunion ; la note rendue ne va qu'à la note qui l'a demandée.
    void choisirReunion();
    // La réunion rattachée à la note `id` (la note y est touchée) ; absente : la page l'adopte seule.
    std::function<void(const QString& id, const NoteDetail& note)> reunionRattachee;
    // « Détacher la réunion ? » ; la confirmation appelle `detacherReunion`.
    void confirmerDetachement();
    std::function<QCoro::Task<>()> detacherReunion;

    // ---- Ce que voient les hôtes et les commandes ----
    PageNoteModele* modele() const { return modele_; }
    QScrollArea* defilement() const { return defilement_; }
    BailNote* bail() const { return bail_; }
    // La demande de synthèse de la page, une par page.
    GesteSynthese* geste() const { return geste_; }
    TransportCollab* transport() const { return transport_; }
    CommentairesDeNoteModele* commentaires() const { return commentaires_; }
    NoteEditeurModele* modeleEditeur() const { return editeurModele_; }
    NoteEditeur* editeur() const { return editeur_; }
    PanneauSynthese* synthese() const { return synthese_; }
    QWidget* barre() const { return barre_; }
    // Les actions données à la barre de contexte de la fenêtre principale (hors fenêtre de note).
    QWidget* actionsDeBarre() const { return actionsDeBarre_; }
    BarreDeRechercheDeNote* barreDeRecherche() const { return recherche_; }
    RailSommaire* rail() const { return rail_; }
    // La porte donnée à la discussion posée à côté de la note.
    PorteDeLaNote porte() { return modele_->porte(); }

    // Les actions des commandes du menu : présentes (actives) seulement quand la page les offre.
    QAction* imprimerNote() const { return imprimerNote_; }
    QAction* rechercherNote() const { return rechercherNote_; }
    QAction* assistantDeNote() const { return assistantDeNote_; }
    QAction* transcriptionDeNote() const { return transcriptionDeNote_; }
    // Les raccourcis de la page (onglets, enregistrement, recherche, Échap).
    const QList<QAction*>& raccourcis() const { return raccourcis_; }
    // Les dossiers où la note peut être rangée (ceux de l'hôte, sinon l'arbre lu à l'ouverture).
    const QList<CheminDossier>& dossiers() const { return parametres_.chemins; }
    // La page qui tient le focus du clavier, à qui vont les commandes du menu ; aucune sinon.
    static PageNote* focalisee();
    // Le titre de la fenêtre de note : le titre, ou « Sans titre ».
    static QString titreDeFenetre(const QString& titre);

signals:
    // L'état visible de la page a changé (onglet, panneau, recherche, actions).
    void miseAJour();
    // La page montre une autre note (le témoin de la fenêtre la déclare).
    void noteMontreeChange(const QString& noteId);
    // L'éditeur a montré cette note : son texte est posé.
    void noteAffichee(const QString& noteId);

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;
    // Tab du corps passe aux boutons de la barre du bas, puis hors de la page ;
    // Maj+Tab les remonte jusqu'au corps.
    bool focusNextPrevChild(bool suivant) override;

private:
    QCoro::Task<> ouvrir();
    QCoro::Task<> lireLesDossiers();
    QCoro::Task<> apresLeBail();
    QCoro::Task<> focaliserApres(QPointer<QObject> jeton);
    QCoro::Task<> passerA(NoteDetail note, QPointer<QObject> jeton);
    void quitter();
    void construireLesRaccourcis();
    // Les quatre commandes des menus (imprimer, chercher, l'assistant, la
    // transcription), publiées quand la page les offre ; leurs touches restent
    // à la page tant que sa fenêtre n'a pas de menus qui les portent.
    void publierLesCommandes();
    QWidget* construireLaRangee(bool enFenetre);
    void majRangee();
    void majEtat();
    void majOptionsEditeur();
    void majRail();
    void majGeometrie();
    // La hauteur la moins du corps de l'éditeur : la place du panneau moins la bande de l'éditeur.
    double hauteurMinDuCorps() const;
    int hauteurDeLaTete() const;
    int hauteurDuDock() const;
    void majTitreDeFenetre();
    void remplacer(QPointer<QWidget>& place, QWidget* vue, QVBoxLayout* dans, int index);

    Parametres parametres_;
    Services services_;
    std::shared_ptr<GardeDuBail> garde_;
    Annulation::Remplacable focusDuTitre_{this};
    BailNote* bail_;
    TransportCollab* transport_;
    CommentairesDeNoteModele* commentaires_;
    PageNoteModele* modele_;
    GesteSynthese* geste_;
    NoteEditeurModele* editeurModele_;
    NoteEditeur* editeur_ = nullptr;
    PanneauSynthese* synthese_ = nullptr;
    QPointer<QWidget> temoin_;
    QString noteMontree_;
    QWidget* barre_ = nullptr;
    // Posées par l'hôte dans sa barre de contexte : elles partent avec la page.
    QPointer<QWidget> actionsDeBarre_;
    QScrollArea* defilement_ = nullptr;
    Animateur* versLeHautAnime_ = nullptr;
    // Le voile du contenu pendant le menu d'une propriété (1 : pas de voile).
    Animateur* voileDuContenu_ = nullptr;
    QWidget* colonne_ = nullptr;
    QVBoxLayout* pile_ = nullptr;
    QWidget* placeTete_ = nullptr;
    QVBoxLayout* pileTete_ = nullptr;
    QWidget* basDeLaPage_ = nullptr;
    QWidget* contenu_ = nullptr;
    BarreDeRechercheDeNote* recherche_ = nullptr;
    RailSommaire* rail_ = nullptr;
    QPointer<QWidget> entete_;
    QPointer<QWidget> barreBasse_;
    QPointer<QWidget> presences_;
    QPointer<QWidget> pastilleDossier_;
    QPointer<QWidget> lecture_;
    // La rangée des actions (barre de la fenêtre ou barre de contexte) et ses places.
    QWidget* rangee_ = nullptr;
    QWidget* placePresences_ = nullptr;
    QWidget* placeDossier_ = nullptr;
    QWidget* boutonPartager_ = nullptr;
    QWidget* boutonCommentaires_ = nullptr;
    QWidget* plusDActions_ = nullptr;
    QList<EntreeSommaire> sommaire_;
    qint64 rangCourant_ = -1;
    qint64 curseurServi_ = 0;
    qint64 rechercheEnvoyee_ = 0;
    qint64 versLeHautVu_ = 0;
    std::optional<double> hauteurMinPosee_;
    bool construite_ = false;
    bool ouverte_ = false;
    bool dejaOuverte_ = false;
    QAction* imprimerNote_;
    QAction* rechercherNote_;
    QAction* assistantDeNote_;
    QAction* transcriptionDeNote_;
    QList<QAction*> raccourcis_;
    QList<QAction*> raccourcisDOnglet_;
    QAction* pause_ = nullptr;
    QAction* arret_ = nullptr;
    QAction* demarrer_ = nullptr;
    QAction* suivant_ = nullptr;
    QAction* precedent_ = nullptr;
    QAction* echap_ = nullptr;
};
