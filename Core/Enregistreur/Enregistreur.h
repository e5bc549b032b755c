#pragma once
// Le seul contrôleur des enregistrements de réunion, sur le fil principal :
// tout ce que l'interface montre d'un enregistrement (note enregistrée, pause,
// erreurs, dépôt, langue, source, applications suivies, micros, alertes) et
// l'état de travail de l'enregistrement en cours. Une valeur publiée n'est
// reposée (et son signal émis) que quand elle change.

#include "Core/API/Familles/Reunions.h"
#include "Core/Captation/AlerteCaptation.h"
#include "Core/Captation/Captation.h"
#include "Core/Enregistreur/Dedoublonneur.h"
#include "Core/Enregistreur/ParoleEnDirect.h"
#include "Core/Enregistreur/Tour.h"
#include "Core/Modeles/QuiParle/ChronologieQuiParle.h"

#include <QtCore/QDateTime>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class Session;

namespace Enregistrement {

class EcrivainAudio;

// L'issue d'un arrêt suivi du dépôt.
enum class IssueDepot { depose, vide, echec };

// Ce dont l'enregistreur se sert autour de lui, par de petites interfaces : la
// veille des réunions, les langues de transcription, la fenêtre principale et
// la lecture des intervenants. Un membre absent ne fait rien.
struct ServicesEnregistreur {
    // Un enregistrement commence ou finit (vue de la veille des réunions).
    std::function<void(bool enCours)> enregistrementABascule;
    // Charge la liste des langues de transcription.
    std::function<QCoro::Task<>()> chargerLangues;
    // Ouvre la note dans la fenêtre principale.
    std::function<void(const QString& noteId)> ouvrirDansLaPrincipale;
    // Remplace l'arrêt avec dépôt de l'enregistreur (doublures des tests).
    std::function<QCoro::Task<IssueDepot>()> arreterEtDeposer;
    // Suit le traitement de la réunion déposée par le service (non attendu).
    std::function<void(const QString& noteId, Session* session)> suivreLaTranscription;
    // Les jetons de bail d'édition de cet appareil.
    std::function<std::optional<QStringList>()> jetonsDeCetAppareil;
    // L'application dont l'utilisateur a accepté l'encart dans la dernière
    // minute : lue au démarrage, prise une fois la captation démarrée.
    std::function<std::optional<Captation::IdentiteApplication>()> lireLApplicationAcceptee;
    std::function<void()> prendreLApplicationAcceptee;
    // La lecture des intervenants, ramassée à l'arrêt : la chronologie jusqu'à
    // `fin` (secondes de réunion) et le titre lu de l'appel ; absentes, aucune
    // lecture.
    std::function<std::optional<ChronologieQuiParle>(double fin)> collecter;
    std::function<std::optional<QString>()> titreCollecte;
    // Ouvre les réglages du son du bureau.
    std::function<void()> ouvrirLesReglagesDuSon;
    // La veille annonce la fin d'une réunion enregistrée ici.
    std::function<void(const QString& noteId, const QString& titreNote,
                       const std::optional<Captation::IdentiteApplication>& application, bool depose)>
        annoncerFinDeReunion;
};

// La commande qui ouvre les réglages du son du bureau, par une liste fixe
// d'arguments (jamais un shell) : la première dont le programme existe.
struct CommandeReglages {
    QString programme;
    QStringList arguments;
    bool operator==(const CommandeReglages&) const = default;
};
std::optional<CommandeReglages> commandeReglagesDuSon(const std::function<bool(const QString&)>& existe);
// Lance la commande trouvée dans le PATH ; faux sans commande ou sans lancement.
bool ouvrirLesReglagesDuSon();

// Le bail d'écriture de la note tant que `proprietaire` vit : une demande
// aussitôt, puis toutes les 20 s ; rien ne part tant que la session est
// perdue ; un refus ou un échec se retente au tour suivant.
QCoro::Task<> entretenirLeBail(QObject* proprietaire, QString note, QPointer<Session> session, QString jeton);

class Enregistreur final : public QObject {
    Q_OBJECT
public:
    struct MicroDuMenu {
        QString uid;
        QString nom;
        bool operator==(const MicroDuMenu&) const = default;
    };
    // Un enregistreur de titre tenu par une page de note ouverte.
    struct TitreTenu {
        QString noteId;
        std::function<QCoro::Task<>()> enregistrer;
    };

    Enregistreur(Captation::ServicesCaptation captation, ServicesEnregistreur services = {}, QObject* parent = nullptr);
    ~Enregistreur() override;

    // L'instance de l'application, posée au lancement.
    static Enregistreur* partage();
    static void installer(Enregistreur* enregistreur);

    // ---- Valeurs publiées ----
    const std::optional<QString>& noteId() const { return noteId_; }
    const QString& titreNote() const { return titreNote_; }
    bool enPause() const { return enPause_; }
    bool micDisponible() const { return micDisponible_; }
    const std::optional<QString>& erreur() const { return erreur_; }
    bool depotEnCours() const { return depotEnCours_; }
    bool depotEnEchec() const { return depotEnEchec_; }
    bool peutEnregistrer() const { return peutEnregistrer_; }
    bool modeleAPreparer() const { return modeleAPreparer_; }
    const std::optional<QString>& traitement() const { return traitement_; }
    const std::optional<QString>& derniereDeposee() const { return derniereDeposee_; }
    const QString& langue() const { return langue_; }
    const std::optional<QString>& langueEnPreparation() const { return langueEnPreparation_; }
    Captation::SourceCaptation source() const { return source_; }
    const std::vector<Captation::IdentiteApplication>& applicationsSuivies() const { return applicationsSuivies_; }
    const std::optional<QString>& microChoisi() const { return microChoisi_; }
    bool parolesCoupees() const { return parolesCoupees_; }
    const std::vector<MicroDuMenu>& micros() const { return micros_; }
    const std::vector<Captation::IdentiteApplication>& applicationsAuMicro() const { return applicationsAuMicro_; }
    const std::vector<Captation::AlerteCaptation>& alertes() const { return alertes_; }
    bool choixMicroDemande() const { return choixMicroDemande_; }
    bool nuageAutorise() const { return nuageAutorise_; }
    bool aDeLaParole() const { return aDeLaParole_; }

    ParoleEnDirect& parole() { return *parole_; }
    JaugeEnregistrement& jauge() { return *jauge_; }
    Captation::Captation& captation() { return *captation_; }
    const Captation::EtatCaptation& etatCaptation() const { return etatCaptation_; }
    const QString& seanceJournal() const { return seanceJournal_; }
    const QString& jetonBail() const { return jetonBail_; }

    // ---- Gestes ----
    // Avant le premier enregistrement d'un écran ; les langues ne se chargent
    // qu'une fois par lancement.
    QCoro::Task<> preparer(Session* session);
    void pause();
    void reprendre();
    // Arrête, dépose et ouvre la note dans la fenêtre principale ; vrai une
    // fois déposé.
    QCoro::Task<bool> arreterEtOuvrir();
    // Arrête l'enregistrement et le dépose (la transcription, puis le son en
    // parties de 4 Mio et sa clôture), puis suit son traitement ; après un
    // échec, reprend le dépôt là où le service l'a laissé.
    QCoro::Task<IssueDepot> arreterEtDeposer();
    // Relance le dépôt après un échec ; sinon rien.
    void reessayerDepot();
    // Sans note, rend tout de suite ; pendant un dépôt, attend sa fin ; sinon
    // arrête et dépose.
    QCoro::Task<> deposerAvantDeQuitter();
    // Clôt la transcription à `fin` (secondes de réunion).
    void cloreLaParole(double fin);
    // Finit la séance d'enregistrement et remet l'enregistreur à neuf.
    void terminerLaSession();
    // Arrête l'entretien du bail et le rend, sans attendre plus de 3 s.
    QCoro::Task<> rendreLeBail(QString noteId, Session* session);
    // Relit l'état de la réunion toutes les 2 s, 600 s au plus, tant que le
    // service la traite ; annonce ensuite "quorel.noteModifiee".
    QCoro::Task<> suivreLaTranscription(QString noteId, Session* session);
    // Le remède d'une alerte.
    void agir(Captation::ActionAlerte action);
    // Change la source : retenue et, pendant un enregistrement, donnée au
    // superviseur, seulement quand elle change.
    void choisirSource(Captation::SourceCaptation source);
    void couperMesParoles(bool couper);
    void accepter(const Captation::IdentiteApplication& application);
    const std::optional<QString>& motifDuDepot() const { return motifDuDepot_; }
    const std::optional<QString>& fichierAudio() const { return fichierAudio_; }
    bool sessionDeposee() const { return sessionDeposee_; }
    static QString texteTraitement();
    static constexpr qint64 kSuiviMs = 2000;
    static constexpr qint64 kSuiviMaxMs = 600000;
    static constexpr qint64 kRenduBailMaxMs = 3000;

    // Les titres tenus par les pages de note ouvertes, écrits directement par
    // elles ; `enregistrerLesTitres` attend, un à un, ceux de cette note.
    std::map<QUuid, TitreTenu> titresTenus;
    QCoro::Task<> enregistrerLesTitres(QString noteId);

    // La note enregistrée : posée quand la captation a démarré, retirée à la
    // fin de l'arrêt.
    void poserNoteId(std::optional<QString> id);

    // Démarre l'enregistrement d'une note ; l'issue se lit dans `noteId` ou
    // `erreur`. Sans transcription en direct, le son va dans un fichier FLAC.
    QCoro::Task<> demarrer(QString note, QString titre, Session* session, bool reunionRattachee, bool reunionAVisio);
    // Le texte du message passager d'une écriture du son interrompue.
    static QString texteEcritureInterrompue(const QString& erreur);
    static inline const QString kPasDeMicro = QStringLiteral(
        "Aucun micro n'est branché sur ce Mac. Branchez un micro ou un casque, puis relancez l'enregistrement.");
    static inline const QString kPasDAcces = QStringLiteral("Quorel n'a pas accès au micro.");
    static constexpr qint64 kRenouvellementBailMs = 20000;

    // Le texte du message passager d'un enregistrement sans parole.
    static QString texteVide();

    // Dépose un journal laissé par un enregistrement interrompu : la
    // transcription, puis le son en parties de 4 Mio ; vrai une fois tout
    // déposé (journal et son effacés).
    QCoro::Task<bool> deposerLeJournal(EntreeJournal entree, Session* session);
    // L'entrée du journal de l'enregistrement en cours ; rien sans note.
    std::optional<EntreeJournal> entreeDuJournal() const;
    void ecrireLeJournal() const;

signals:
    void noteIdChange();
    void titreNoteChange();
    void enPauseChange();
    void micDisponibleChange();
    void erreurChange();
    void depotEnCoursChange();
    void depotEnEchecChange();
    void peutEnregistrerChange();
    void modeleAPreparerChange();
    void traitementChange();
    void derniereDeposeeChange();
    void langueChange();
    void langueEnPreparationChange();
    void sourceChange();
    void applicationsSuiviesChange();
    void microChoisiChange();
    void parolesCoupeesChange();
    void microsChange();
    void applicationsAuMicroChange();
    void alertesChange();
    void choixMicroDemandeChange();
    void nuageAutoriseChange();
    void aDeLaParoleChange();

private:
    template <typename T>
    void publier(T& membre, T valeur, void (Enregistreur::*signal)());
    void recevoir(const Captation::EtatCaptation& etat);
    void reinitialiserLaSeance();
    void poserSource(Captation::SourceCaptation source);
    void prendreLeBail(const QString& note, Session* session);
    QCoro::Task<IssueDepot> deposer();
    API::DepotReunion depotDeLaSeance();
    void echecDuDepot(const QString& motif);
    void recalculerLesAlertes();
    void surFin(const Captation::EvenementFin& evenement);

    ServicesEnregistreur services_;

    // Valeurs publiées, dans l'ordre.
    std::optional<QString> noteId_;
    QString titreNote_;
    std::unique_ptr<ParoleEnDirect> parole_;
    bool enPause_ = false;
    bool micDisponible_ = true;
    std::optional<QString> erreur_;
    bool depotEnCours_ = false;
    bool depotEnEchec_ = false;
    bool peutEnregistrer_ = false;
    bool modeleAPreparer_ = false;
    std::optional<QString> traitement_;
    std::optional<QString> derniereDeposee_;
    QString langue_;
    std::optional<QString> langueEnPreparation_;
    Captation::SourceCaptation source_ = Captation::SourceCaptation::applications;
    std::vector<Captation::IdentiteApplication> applicationsSuivies_;
    std::optional<QString> microChoisi_;
    bool parolesCoupees_ = false;
    std::vector<MicroDuMenu> micros_;
    std::vector<Captation::IdentiteApplication> applicationsAuMicro_;
    std::vector<Captation::AlerteCaptation> alertes_;
    bool choixMicroDemande_ = false;
    bool nuageAutorise_ = false;
    std::unique_ptr<JaugeEnregistrement> jauge_;
    std::unique_ptr<Captation::Captation> captation_;
    bool aDeLaParole_ = false;

    // État de travail.
    QPointer<Session> session_;
    bool prepare_ = false;
    bool demarrageEnCours_ = false;
    std::unique_ptr<EcrivainAudio> ecrivain_;
    std::optional<QString> fichierAudio_;
    bool sessionDeposee_ = false;
    QString seanceJournal_;
    QDateTime debut_;
    Captation::SourceCaptation sourceDeLaSeance_ = Captation::SourceCaptation::applications;
    QStringList invites_;
    QString jetonBail_;
    bool sourcePoseeParLeCode_ = false;
    Captation::EtatCaptation etatCaptation_;
    std::vector<Tour> segments_;
    Dedoublonneur dedoublonneur_;
    int retraitsJournalises_ = 0;
    std::optional<double> dernierMotMoi_;
    std::optional<double> dernierMotEux_;
    Captation::Etiquette etiquetteMoi_ = Captation::Etiquette::micro;
    std::optional<QString> microChoisiDeLaCaptation_;
    bool paroleClose_ = false;
    bool transcriptionEnPanne_ = false;
    bool parolesMuettes_ = false;
    std::optional<QString> motifDuDepot_;
    bool enCoursAnnonce_ = false;
    std::optional<ChronologieQuiParle> chronologieDeLaSeance_;
    std::optional<QString> titreLuDeLaSeance_;
    std::unique_ptr<QObject> bail_;  // propriétaire de l'entretien du bail
};

}  // namespace Enregistrement
