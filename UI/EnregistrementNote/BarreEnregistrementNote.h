#pragma once
// La barre d'enregistrement d'une page de note : la colonne des états
// (alerte, raison d'un démarrage refusé, traitement, transcription servie,
// lecture des intervenants), le panneau de la transcription (replié à
// hauteur nulle ou déplié), celui de l'assistant, la rangée du dock (la
// pastille de gauche que donne l'état du dock, celle de l'assistant) et la
// mention ; au plus 832 points de large, centrée. Les vues sont celles du
// dock ; les décisions, celles du modèle.

#include "Core/Modeles/Models/Boot.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/NoteBarre/EtatDuDock.h"
#include "Core/QuiParle/OptionQuiParle.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"
#include "UI/Composants/Liaison.h"
#include "UI/EnregistrementNote/EnregistrementNote.h"
#include "UI/Synthese/BoutonFlottantSynthese.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class API;
class Animateur;
class GesteSynthese;
class QVBoxLayout;
class RecettesDeNote;

namespace BarreBasseNote {
class ModeleEnregistreur;
class OmbresDesCartes;
}  // namespace BarreBasseNote
namespace Plateforme {
class Echeance;
}  // namespace Plateforme

class BarreEnregistrementNote final : public QWidget {
    Q_OBJECT
public:
    static constexpr double largeurMax = 832;

    struct Entrees {
        API* api = nullptr;  // la transcription servie et la pastille de la recette
        // Le panneau de l'assistant (la discussion posée à côté de la note) ; absent : rien.
        std::function<QWidget*(QWidget* parent)> assistant;
        // La hauteur de la page, pour celle des panneaux.
        std::function<double()> hauteurPage;
        // La ligne de la lecture des intervenants, pendant l'enregistrement de la note.
        std::function<std::optional<OptionQuiParle::Ligne>()> ligneQuiParle;
        std::function<void()> autoriserQuiParle;
        // Renommer un intervenant de la transcription (la page ouvre sa saisie).
        std::function<void(const QString&)> renommer;
        // Le bouton flottant de la synthèse : le geste et la note de la page, la
        // note que rend la demande, le démarrage de la session ; sans geste, pas de bouton.
        GesteSynthese* geste = nullptr;
        std::function<NoteDetail()> note;
        std::function<void(NoteDetail)> surNote;
        std::function<std::optional<Boot>()> boot;
        // Les panneaux changent d'un coup (comme avec le mouvement réduit).
        bool sansAnimation = false;
    };

    BarreEnregistrementNote(EnregistrementNote& modele, BarreBasseNote::ModeleEnregistreur& dock, Entrees entrees,
                            QWidget* parent = nullptr);
    ~BarreEnregistrementNote() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

public:
    QWidget* colonneDesEtats() const { return etats_; }
    QWidget* pastilleGauche() const { return gauche_; }
    QWidget* rangee() const { return rangee_; }
    // L'image de la rangée qui part en fondu (sans clic), le temps du fondu.
    QWidget* rangeeQuiPart() const { return rangeeQuiPart_; }
    // L'opacité de la transcription (0 : cachée), de l'assistant et de la rangée, de 0 à 1 (1 : sans fondu).
    double opaciteTranscription() const;
    double opaciteAssistant() const;
    double opaciteRangee() const;
    BoutonFlottantSynthese* boutonSynthese() const { return synthese_; }
    BarreBasseNote::PanneauTranscriptionDeBarre* panneauTranscription() const { return transcription_; }
    QWidget* panneauAssistant() const { return assistant_; }
    // Le changement de panneau est en cours d'animation.
    bool panneauxEnMouvement() const { return pas_ != nullptr; }
    // La colonne des états glisse vers sa nouvelle hauteur.
    bool etatsEnMouvement() const { return revelation_ != nullptr; }
    const QString& mention() const { return texteMention_; }
    // Les textes montrés dans la colonne des états, de haut en bas.
    QStringList textesDesEtats() const;
    // Le calque de l'ombre des cartes des panneaux.
    BarreBasseNote::OmbresDesCartes* ombres() const { return ombres_; }

signals:
    // La hauteur de la barre a changé (hors panneau déplié).
    void hauteurChange(int hauteur);

private:
    void construire();
    void construireEtats();
    void construireRangee();
    void reglerSynthese();
    void reglerPanneaux();
    // Le déploiement des panneaux : chacun s'ouvre (1) ou se replie (0) sur l'horloge du programme.
    void suivreLePanneau();
    void avancerLesPanneaux();
    void poserLesHauteurs();
    // Le fondu de l'assistant (qui monte en venant) et celui de la rangée.
    void poserLesFondus();
    void placerLaRangeeQuiPart();
    QString signatureDesEtats() const;
    // La colonne des états glisse de `depart` à sa hauteur naturelle ; d'un coup sous le mouvement réduit.
    void revelerLesEtats(int depart);
    int hauteurDesEtats() const;
    EnregistrementNote& modele_;
    BarreBasseNote::ModeleEnregistreur& dock_;
    Entrees entrees_;
    std::unique_ptr<RecettesDeNote> recettes_;
    QString noteDesRecettes_;
    QVBoxLayout* pile_;
    BarreBasseNote::OmbresDesCartes* ombres_ = nullptr;
    QWidget* etats_;
    QVBoxLayout* pileEtats_;
    QPointer<BarreBasseNote::PanneauTranscriptionDeBarre> transcription_;
    QString cleTranscription_;
    QPointer<QWidget> assistant_;
    QPointer<QWidget> rangee_;
    QPointer<QWidget> gauche_;
    QPointer<QWidget> mention_;
    QPointer<QWidget> placeSynthese_;
    QPointer<BoutonFlottantSynthese> synthese_;
    QString texteMention_;
    QString signatureEtats_;
    QString signatureRangee_;
    bool enConstruction_ = false;
    struct Ouverture {
        double depart = 0;
        double cible = 0;
        double valeur = 0;
    };
    Ouverture ouvertureTranscription_;
    Ouverture ouvertureAssistant_;
    // La rangée du dock, montrée (1) ou partie (0) ; son image part en fondu.
    Ouverture ouvertureRangee_;
    bool rangeeSuivie_ = false;
    QPointer<QWidget> rangeeQuiPart_;
    int basDeLaRangeeQuiPart_ = 0;
    std::optional<EnregistrementNote::Panneau> panneauVu_;
    bool panneauxSuivis_ = false;
    qint64 debutDuDeploiement_ = 0;
    int dureeDuDeploiement_ = 0;
    std::unique_ptr<Plateforme::Echeance> pas_;
    int revelationsVues_ = 0;
    QPointer<Animateur> revelation_;
    // La confirmation d'un arrêt sous cinq secondes.
    Liaison<bool> confirmerArret_;
};
