#pragma once
// La barre d'enregistrement d'une page de note, sans écran : à qui est
// l'enregistrement de la note, l'état du dock et sa pastille de gauche, les
// lignes d'état (alerte de la captation, raison d'un démarrage refusé,
// traitement, transcription servie), la situation des recettes, la mention,
// les panneaux au-dessus du dock ; et les gestes qui démarrent, arrêtent et
// relancent. L'enregistreur se lit par la couture de l'application ; ce
// qu'elle ne porte pas (démarrage, micro, alertes) par `CommandesDEnregistrement`.

#include "Core/Captation/AlerteCaptation.h"
#include "Core/NoteBarre/EtatDuDock.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class BailNote;
class Enregistreur;
class PageNoteModele;

// Ce que la barre lit de l'enregistreur au-delà de la couture.
struct ValeursDuDemarrage {
    bool micDisponible = true;
    bool peutEnregistrer = false;  // l'appareil sait transcrire seul
    bool nuageAutorise = false;    // l'organisation permet la transcription servie
    std::optional<QString> erreur;
    std::vector<Captation::AlerteCaptation> alertes;  // par importance
    bool aDeLaParole = false;
    bool modeleAPreparer = false;
    std::optional<QString> derniereDeposee;
    // Le prochain démarrage prendrait le micro seul.
    bool microSeulAuProchain = false;
    // Un enregistrement arrêté avant sa fin par l'écriture du son : sa note et
    // ce qu'elle en garde, jusqu'à ce que l'utilisateur l'écarte.
    struct Interruption {
        QString noteId;
        QString texte;
    };
    std::optional<Interruption> interruption;
};

struct DemandeDeDemarrage {
    QString note;
    QString titre;
    bool reunionRattachee = false;
    bool reunionAVisio = false;
};

// Le démarrage et ce qui l'entoure, sur l'enregistreur de l'application.
class CommandesDEnregistrement : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual ValeursDuDemarrage valeurs() const = 0;
    // Garde la session, relit les permissions, le micro et la transcription servie.
    virtual QCoro::Task<> preparer() = 0;
    // Ne fait rien quand un enregistrement tourne ; un échec laisse la note vide et pose `erreur`.
    virtual QCoro::Task<> demarrer(DemandeDeDemarrage demande) = 0;
    virtual void agir(Captation::ActionAlerte action) = 0;
    // L'utilisateur écarte l'interruption que la note gardait.
    virtual void oublierLInterruption() {}
    // Les enregistreurs de titre des pages montrées, que l'enregistreur attend
    // avant d'écrire le titre d'une note ; inscrire rend la clé de l'inscription.
    virtual QUuid inscrireTitre(const QString& noteId, std::function<QCoro::Task<>()> enregistrer) {
        Q_UNUSED(noteId)
        Q_UNUSED(enregistrer)
        return QUuid::createUuid();
    }
    virtual void retirerTitre(const QUuid& cle) { Q_UNUSED(cle) }

signals:
    void change();
};

class EnregistrementNote final : public QObject {
    Q_OBJECT
public:
    enum class Panneau { transcription, assistant };

    struct Alerte {
        // `interruption` : un enregistrement de la note arrêté avant sa fin, écarté par « Masquer ».
        enum class Genre { captation, probleme, modele, interruption };
        Genre genre = Genre::probleme;
        std::optional<Captation::AlerteCaptation> captation;
        QString titre;
        QString texte;
    };
    static inline const QString masquer = QStringLiteral("Masquer");
    struct LigneDEtat {
        QString texte;
        bool travaille = false;
        bool probleme = false;
        std::optional<QString> action;  // "Relancer la transcription"
        bool operator==(const LigneDEtat&) const = default;
    };

    static constexpr double dureeSansConfirmation = 5.0;
    static inline const QString mentionIA = QStringLiteral("Quorel utilise l'IA et peut se tromper.");
    static inline const QString mentionJointe =
        QStringLiteral("La transcription en cours est jointe à votre question.");

    // La page, le bail, l'enregistreur et ses commandes restent à l'appelant.
    EnregistrementNote(PageNoteModele& page, BailNote* bail, Enregistreur& enregistreur,
                       CommandesDEnregistrement& commandes, QObject* parent = nullptr);

    // La ligne de la lecture des intervenants est montrée (elle vient d'ailleurs).
    std::function<bool()> ligneQuiParleVisible;
    // La page montre ses onglets ; sinon la synthèse s'ouvre quand elle sera prête.
    std::function<bool()> avecOnglets;
    std::function<void()> montrerLaSynthese;
    std::function<void()> ouvrirLaSyntheseQuandPrete;
    // Chaque changement de panneau, pour la mémoire des panneaux par note.
    std::function<void(const QString& note, std::optional<Panneau>)> surPanneau;

    const QString& noteId() const;
    // La page enregistre sa note.
    bool enregistreIci() const;
    bool droitReunion() const;
    // Le bail permet d'écrire ; la pastille de l'assistant est offerte.
    bool peutEcrire() const;
    bool avecAssistant() const;
    NoteBarre::EnregistrementIci ici() const;
    std::optional<QString> ailleurs() const;
    QString situation() const;
    NoteBarre::EntreeDuDock entreeDuDock() const;
    NoteBarre::EtatDuDock etatDuDock() const;
    QString aideEnregistrer() const;
    // La pastille d'enregistrement (et de reprise) est active.
    bool pastilleActive() const;
    bool peutDemarrer() const;
    std::optional<Alerte> alerte() const;
    std::optional<LigneDEtat> ligneDEtat() const;
    bool alerteVisible() const;
    QString mention() const;
    // Le bouton flottant de la synthèse : son libellé, aucun sans bouton.
    std::optional<QString> boutonFlottant() const;
    // Le panneau de la transcription existe (replié ou non).
    bool peutDeplier() const;
    // La rangée du dock est montrée : aucun panneau déplié.
    bool rangeeVisible() const;
    static double hauteurDesPanneaux(double hauteurPage);
    // Le changement de panneau animé : 220 ms à l'ouverture ou au passage à
    // l'autre, 160 ms à la fermeture ; sans animation, d'un coup (0).
    static int dureeDuPanneau(std::optional<Panneau> vers, bool sansAnimation);
    // La courbe des panneaux, (0,2 ; 0,8 ; 0,2 ; 1,0) : la part du chemin faite à l'instant t (0 à 1).
    static double courbeDesPanneaux(double t);

    const std::optional<Panneau>& panneau() const { return panneau_; }
    void poserPanneau(std::optional<Panneau> panneau);
    void basculerTranscription();
    void fermerLePanneau();
    const QString& filtreTranscription() const { return filtre_; }
    void definirFiltre(const QString& filtre);
    const std::optional<QString>& recetteALancer() const { return recetteALancer_; }
    // L'assistant, avec une recette à lancer ou non.
    void ouvrirAssistant(std::optional<QString> recette);
    // Le passage à une autre note : la recette qui attendait n'est plus à lancer.
    void oublierLaRecette() { recetteALancer_.reset(); }
    // La note s'enregistre ici et sa transcription en direct a de la parole : elle part avec une question.
    bool directJoint() const;
    bool confirmerArret() const { return confirmerArret_; }
    // Compte les changements de la carte d'alerte faits par un démarrage : la
    // barre les montre en glissant (0,3 s, en ralentissant).
    int revelations() const { return revelations_; }
    static constexpr int dureeDeLaRevelation = 300;

    QCoro::Task<> demarrerDepuisLeBouton();
    QCoro::Task<> demarrer();
    // Sous cinq secondes, demande confirmation ; sinon arrête et dépose.
    void demanderArret();
    // La réponse à la confirmation : arrêter, ou continuer.
    void repondreALArret(bool arreter);
    QCoro::Task<> arreter();
    QCoro::Task<> relancerTranscription();
    void ouvrirLaSynthese();
    void agir(Captation::ActionAlerte action);
    // « Masquer » : la note ne garde plus l'interruption (dans toutes ses pages).
    void oublierLInterruption();

signals:
    void change();
    // Une recette est demandée à l'assistant (qu'il soit déjà ouvert ou non).
    void recetteDemandee();

private:
    bool alerteQualifiee(std::optional<Captation::AlerteCaptation>* retenue = nullptr) const;
    PageNoteModele& page_;
    QPointer<BailNote> bail_;
    Enregistreur& enregistreur_;
    CommandesDEnregistrement& commandes_;
    std::optional<Panneau> panneau_;
    QString filtre_;
    std::optional<QString> recetteALancer_;
    bool confirmerArret_ = false;
    int revelations_ = 0;
};
