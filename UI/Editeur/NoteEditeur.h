#pragma once
// L'éditeur d'une note à l'écran : la bande (place flexible, signe de
// l'enregistrement) puis le corps, la vue web de la note sous son voile. Son
// état vit dans `NoteEditeurModele` ; la vue ne fait que le montrer et lui
// rendre ce que la page écrit.

#include "Core/Editeur/MenuDActions.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Modeles/Notes/EntreeSommaire.h"
#include "UI/Composants/Liaison.h"
#include "UI/Editeur/EditeurNoteWeb.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

class BandeauReunion;
class OuvreurDeFichierJoint;
class BoutonPlusDActions;
class QHBoxLayout;
class RangementDeNote;
class VoletDeMenu;
class QVBoxLayout;
class RailSommaire;
class SigneDEnregistrement;
class VoileEditeur;

class NoteEditeur final : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QUrl base;
        QString theme;
        QString invite;
        bool enColonne = false;
        double echelle = 1;
        // Le rangement de la note, tenu par la page ; absent : pas de capsule.
        RangementDeNote* rangement = nullptr;
        // Le bandeau de réunion et le rail du sommaire : la page des notes les
        // montre elle-même ; un hôte sans page les demande ici.
        bool reunionEtSommaire = false;
        // L'ouverture d'un lien web servi (la politique des liens de l'hôte).
        std::function<void(const QUrl&)> ouvrirLien;
        // Présente : la hauteur suit celle du contenu de la page, jamais en dessous.
        std::optional<double> hauteurMin;
        // La recherche dans la note demandée par la page, et ses compteurs rendus.
        std::optional<DemandeRecherche> recherche;
        std::function<void(int total, int courant)> surRecherche;
        // Le curseur demandé dans le corps (un compteur) et la dernière demande servie.
        int curseur = 0;
        bool curseurAuDebut = false;
        std::function<void(int numero)> curseurServi;
        // Le rang du titre en vue, rendu à la page ; absent : l'éditeur le garde.
        std::function<void(int rang)> rangCourant;
        // Le sommaire du corps, à chaque changement.
        std::function<void(const QList<EntreeSommaire>&)> surSommaire;
        // L'aperçu d'un fichier joint téléchargé (son chemin local).
        std::function<void(const QString& chemin)> ouvrirApercu;
        // Les commentaires que la page donne à la sienne ; absents : ceux du modèle.
        std::optional<ChargeDeCommentaires> commentaires;
        // Le transport de la collaboration de la page, que la vue web prend ; absent : sans collaboration.
        QPointer<TransportCollab> transport;
        // Le retrait de la bande de chaque côté (celui de la barre d'une fenêtre de note).
        int retraitDeLaBande = 0;
        // Son retrait à droite, quand il est plus grand.
        int retraitADroite = 0;
    };

    NoteEditeur(NoteEditeurModele* modele, EditeurNoteWeb* web, Options options, QWidget* parent = nullptr);

    // Les entrées que l'éditeur donne à la vue web, tirées de son état et du bail.
    static EntreesEditeurNoteWeb entrees(const NoteEditeurModele& modele, const Options& options);
    // Les commentaires de la page : note du résumé, fils par bloc, bloc visé et le droit
    // de commenter (aucun accès publié, propriétaire, ou le droit).
    static ChargeDeCommentaires commentairesPourLaPage(const NoteEditeurModele& modele);
    // La page change ses demandes (recherche, curseur) : la vue web les reçoit.
    void changerOptions(const std::function<void(Options&)>& changer);
    // La page demande le titre de ce rang.
    void allerAuTitre(int rang);
    // La vue web de l'éditeur (celle de l'hôte).
    EditeurNoteWeb* web() const { return web_; }
    // La page demande un bloc ; la demande passe à la vue web une fois, puis s'efface.
    void allerAuBloc(std::optional<QString>& demande);
    int rangCourant() const { return rangCourant_; }
    // Les éléments du menu « Plus d'actions », tels qu'il les montre à son ouverture.
    ElementsMenu elementsDuMenu() { return MenuDActions::elements(contexteDuMenu(), actionsDuMenu()); }
    double hauteurWeb() const { return hauteurWeb_; }
    // Ce que l'éditeur pose au-dessus du corps (la bande, le bandeau de réunion) :
    // l'hôte qui veut l'éditeur entier d'une hauteur donne au corps le reste.
    int hauteurAuDessusDuCorps() const;
    OuvreurDeFichierJoint* ouvreurDeFichier() const { return ouvreur_; }

    VoileEditeur* voile() const { return voile_; }
    SigneDEnregistrement* signe() const { return signe_; }
    RailSommaire* rail() const { return rail_; }
    BandeauReunion* bandeau() const { return bandeau_; }
    VoletDeMenu* capsule() const { return capsule_; }
    BoutonPlusDActions* actions() const { return actions_; }
    // Le lecteur peut ranger la note : aucun accès publié, propriétaire, ou le droit.
    bool peutRanger() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void poserLaVue();
    void majBandeau();
    void majRail();
    void majCapsule();
    void majHauteur();
    void majLibelle();
    void majSommaire();
    MenuDActions::Contexte contexteDuMenu() const;
    MenuDActions::Actions actionsDuMenu();

    QPointer<NoteEditeurModele> modele_;
    QPointer<EditeurNoteWeb> web_;
    Options options_;
    VoileEditeur* voile_;
    SigneDEnregistrement* signe_;
    QVBoxLayout* colonne_;
    BandeauReunion* bandeau_ = nullptr;
    QHBoxLayout* bande_;
    VoletDeMenu* capsule_ = nullptr;
    BoutonPlusDActions* actions_ = nullptr;
    RailSommaire* rail_;
    int rangCourant_ = -1;
    double hauteurWeb_ = 0;
    QWidget* corps_ = nullptr;
    OuvreurDeFichierJoint* ouvreur_;
    std::optional<int> allerAuTitre_;
    Liaison<QString> nouveauNom_;
    bool rangementBranche_ = false;
};
