#pragma once
// L'éditeur d'une note à l'écran : la bande (place flexible, signe de
// l'enregistrement) puis le corps, la vue web de la note sous son voile. Son
// état vit dans `NoteEditeurModele` ; la vue ne fait que le montrer et lui
// rendre ce que la page écrit.

#include "Core/Editeur/MenuDActions.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "UI/Composants/Liaison.h"
#include "UI/Editeur/EditeurNoteWeb.h"

#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtWidgets/QWidget>

class BandeauReunion;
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
    };

    NoteEditeur(NoteEditeurModele* modele, EditeurNoteWeb* web, Options options, QWidget* parent = nullptr);

    // Les entrées que l'éditeur donne à la vue web, tirées de son état.
    static EntreesEditeurNoteWeb entrees(const NoteEditeurModele& modele, const Options& options, bool lectureSeule);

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
    BoutonPlusDActions* actions_;
    RailSommaire* rail_;
    int rangCourant_ = -1;
    std::optional<int> allerAuTitre_;
    Liaison<QString> nouveauNom_;
    bool rangementBranche_ = false;
};
