#pragma once
// Le seul contrôleur des enregistrements de réunion, sur le fil principal :
// tout ce que l'interface montre d'un enregistrement (note enregistrée, pause,
// erreurs, dépôt, langue, source, applications suivies, micros, alertes) et
// l'état de travail de l'enregistrement en cours. Une valeur publiée n'est
// reposée (et son signal émis) que quand elle change.

#include "Core/API/Familles/Reunions.h"
#include "Core/Captation/AlerteCaptation.h"
#include "Core/Captation/Captation.h"
#include "Core/Captation/ChangementDeLangue.h"
#include "Core/Enregistreur/Dedoublonneur.h"
#include "Core/Enregistreur/EtiquetageMoi.h"
#include "Core/Enregistreur/ParoleEnDirect.h"
#include "Core/Enregistreur/Tour.h"
#include "Core/Modeles/QuiParle/ChronologieQuiParle.h"
#include "Core/NouvelEssai.h"
#include "Core/QuiParle/NomsEnDirect.h"
#include "Core/Transcription/TranscriptionLive.h"
#include "Plateforme/Horloge.h"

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
#include <set>
#include <vector>

class Session;

namespace Enregistrement {

class EcrivainAudio;
class Telechargement;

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
    // L'option des intervenants disponible au moment du dépôt (règles servies) ;
    // absente : disponible. Sans elle, ni chronologie ni titre lu ne partent.
    std::function<bool()> lectureDisponible;
    // Ouvre les réglages du son du bureau.
    std::function<void()> ouvrirLesReglagesDuSon;
    // La veille annonce la fin d'une réunion enregistrée ici.
    std::function<void(const QString& noteId, const QString& titreNote,
                       const std::optional<Captation::IdentiteApplication>& application, bool depose)>
        annoncerFinDeReunion;

    // L'état partagé avec la veille : ouvert au démarrage d'une séance (la
    // visio, l'acceptation et le retrait d'une application), puis la source
    // et les clés suivies à chaque changement ; fermé à sa fin.
    std::function<void(bool reunionAVisio, std::function<void(const Captation::IdentiteApplication&)> accepter,
                       std::function<void(const Captation::CleApplication&)> retirer)>
        seanceOuverte;
    std::function<void()> seanceFermee;
    std::function<void(Captation::SourceCaptation source)> sourcePartagee;
    std::function<void(const std::set<Captation::CleApplication>& cles)> clesSuiviesPartagees;
    // Les encarts : « aussi au micro » d'une application (sa clé d'encart,
    // "aussi#" + clé), et celui du micro rendu par l'application de la
    // réunion, avec son heure d'arrêt et ses deux gestes ; le fermer le
    // retire et range les autres.
    std::function<void(const QString& cleEncart)> retirerAussiAuMicro;
    std::function<void(const Captation::IdentiteApplication& application, const QDateTime& arretA,
                       std::function<void()> arreter, std::function<void()> continuer)>
        montrerMicroRendu;
    std::function<void()> fermerMicroRendu;
    // La lecture des intervenants, démarrée avec l'enregistrement : l'horloge
    // de la réunion (secondes, depuis n'importe quel fil) et ses tours.
    std::function<void(std::function<double()> horloge, std::function<QList<NomsEnDirect::Parole>()> paroles,
                       Session* session)>
        demarrerLaLecture;
    // Les invités de la réunion de l'agenda en cours, s'il y en a une.
    std::function<QCoro::Task<std::optional<QStringList>>()> invitesDeLaReunionEnCours;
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
    const std::vector<LangueTranscription>& langues() const { return langues_; }
    // Le nom de la langue choisie, première lettre en capitale.
    QString nomDeLaLangue() const;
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
    // Un enregistrement que l'écriture du son a arrêté avant sa fin : sa note
    // et ce qu'en dit la note, jusqu'à ce que l'utilisateur l'écarte (ou
    // qu'un autre enregistrement de cette note démarre).
    struct Interruption {
        QString noteId;
        QString texte;
        bool operator==(const Interruption&) const = default;
    };
    const std::optional<Interruption>& interruption() const { return interruption_; }
    void oublierLInterruption();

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
    // La page de la note enregistrée a enregistré ou adopté un autre titre ;
    // sans enregistrement, rien.
    void definirTitreNote(const QString& titre);
    void pause();
    void reprendre();
    // Arrête, dépose et ouvre la note dans la fenêtre principale ; vrai une
    // fois déposé.
    QCoro::Task<bool> arreterEtOuvrir();
    // Arrête l'enregistrement et le dépose (la transcription, puis le son en
    // parties de 4 Mio et sa clôture), puis suit son traitement ; après un
    // échec, reprend le dépôt là où le service l'a laissé. Un échec qu'un
    // nouvel essai peut réparer (`NouvelEssai::peutReparer`) se retente seul
    // après 2 s, puis 4 s, 8 s… au plus 60 s ; un autre refus attend le geste.
    QCoro::Task<IssueDepot> arreterEtDeposer();
    static constexpr qint64 kPremierEssaiDuDepotMs = 2000;
    static constexpr qint64 kEssaiDuDepotMaxMs = 60000;
    // Relance le dépôt tout de suite après un échec, sans attendre le nouvel
    // essai prévu ; sinon rien.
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
    void retirer(const Captation::CleApplication& cle);
    // Aucun : le micro par défaut du système.
    void choisirMicro(std::optional<QString> uid);
    // La source que prendra le prochain démarrage.
    Captation::SourceCaptation sourceDuProchainDemarrage() const;
    // La langue parlée des réunions ; pendant un enregistrement transcrit en
    // direct, son modèle se télécharge d'abord s'il le faut, puis les
    // transcriptions basculent.
    void choisirLaLangue(const QString& code);
    // Remplace les deux transcriptions en direct (remède de
    // `transcriptionArretee`).
    QCoro::Task<> redemarrerLaTranscription();
    // Finit deux transcriptions (l'une ou l'autre absente) en 3 s au plus.
    static QCoro::Task<> terminerLesAnalyseurs(std::shared_ptr<TranscriptionLive> moi,
                                               std::shared_ptr<TranscriptionLive> eux);
    static constexpr qint64 kFinAnalyseursMaxMs = 3000;
    // Le rang d'une alerte dans la liste (2 d'abord).
    static int rang(Captation::AlerteCaptation::Cas cas);
    // L'enregistrement transcrit en direct (deux transcriptions), sinon dans un
    // fichier FLAC.
    bool enDirect() const { return routeDirecte_; }

    // ---- La parole en direct ----
    // La transcription de la note enregistrée en texte, une ligne par tour
    // puis par texte en cours ; rien pour une autre note ou sans parole.
    std::optional<QString> transcriptionEnDirect(const QString& noteId) const;
    static constexpr qsizetype kTranscriptionMax = 200000;
    // Les tours figés, pour la lecture des intervenants.
    QList<NomsEnDirect::Parole> parolesDuDirect() const;
    // Les tours figés en passages, avec les noms du direct.
    QList<NomsEnDirect::Passage> bullesNommees(const NomsEnDirect::Noms& noms) const;
    const std::vector<Tour>& segments() const { return segments_; }
    static QString libelle(Captation::Etiquette etiquette);
    static constexpr qint64 kTicMs = 50;
    static constexpr double kAttenteMoiMax = 3.0;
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
    // Ce qui ferait échouer le prochain démarrage et se sait avant lui (pas de
    // micro pour le micro seul ; le fichier du son qui ne peut pas se créer,
    // essayé puis effacé) : le texte que `erreur` en dirait ; aucun sinon, ou
    // pendant un enregistrement.
    QCoro::Task<std::optional<QString>> empechementAuDemarrage();
    // Le texte d'une écriture du son interrompue (`cause` : celle de
    // l'écrivain), montré en message passager et laissé dans `erreur` ;
    // `rienEcrit` quand pas une trame n'a pu s'écrire.
    static QString texteEcritureInterrompue(const QString& cause, bool rienEcrit = false);
    // Ce qu'en garde la note, avec l'heure de l'arrêt (heure locale, "HH:mm").
    static QString texteArretAvantLaFin(const QString& cause, bool rienEcrit, const QString& heure);
    static inline const QString kPasDeMicro = QStringLiteral(
        "Aucun micro n'est branché sur cet ordinateur. Branchez un micro ou un casque, puis relancez l'enregistrement.");
    static inline const QString kPasDAcces = QStringLiteral("Quorel n'a pas accès au micro.");
    static constexpr qint64 kRenouvellementBailMs = 20000;

    // Le texte du message passager d'un enregistrement sans parole.
    static QString texteVide();

    // Dépose un journal laissé par un enregistrement interrompu : la
    // transcription, puis le son en parties de 4 Mio ; rend la note une fois
    // tout déposé (journal et son effacés).
    QCoro::Task<std::optional<QString>> deposerLeJournal(EntreeJournal entree, Session* session);
    // L'entrée du journal de l'enregistrement en cours ; rien sans note.
    std::optional<EntreeJournal> entreeDuJournal() const;
    void ecrireLeJournal() const;
    // Ce qui se dit encore sur chaque voie (et ce que le dédoublonnage retient
    // du micro), en tours provisoires : le journal les tient, un arrêt brutal
    // n'en perd que la dernière seconde. `moi` : ce que le micro montre encore
    // (`paroleDeMoiAMontrer`).
    std::vector<Tour> toursEnCours(const std::vector<QString>& moi) const;
    static constexpr qint64 kJournalDesMotsEnCoursMs = 1000;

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
    // Une séance de la note est déposée : elle a duré `duree` secondes de réunion.
    void seanceDeposee(const QString& note, double duree);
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
    void languesChange();
    void interruptionChange();

private:
    template <typename T>
    void publier(T& membre, T valeur, void (Enregistreur::*signal)()) {
        if (membre == valeur)
            return;
        membre = std::move(valeur);
        emit(this->*signal)();
    }
    void recevoir(const Captation::EtatCaptation& etat);
    void ecritureInterrompue(int generation, const QString& cause);
    void signalerLInterruption(const QString& cause);
    void reinitialiserLaSeance();
    void poserSource(Captation::SourceCaptation source);
    void prendreLeBail(const QString& note, Session* session);
    // L'écrivain du son dans son dossier ; aucun, et `pourquoi` dit l'échec.
    static std::unique_ptr<EcrivainAudio> nouvelEcrivain(QString& pourquoi);
    QCoro::Task<IssueDepot> deposer();
    API::DepotReunion depotDeLaSeance();
    // `reparable` : un nouvel essai est prévu.
    void echecDuDepot(const QString& motif, bool reparable);
    void recalculerLesAlertes();
    void surFin(const Captation::EvenementFin& evenement);
    void fermerMicroRendu();
    void memoriserLaSource(Captation::SourceCaptation source);
    void partagerLesCles();

    // La langue et son modèle.
    void poserLangue(QString langue);
    QCoro::Task<> chargerLangues();
    QCoro::Task<> preparerLeModele();
    QCoro::Task<bool> telecharger(QString code);
    void suivre(Captation::ChangementDeLangue::Suite suite, bool apresTelechargement);
    QCoro::Task<> changerDeLangueEnCours();
    QString nomDe(const QString& code) const;

    // La route du direct : deux transcriptions et leurs puits.
    struct JeuDAnalyseurs {
        std::shared_ptr<TranscriptionLive> moi;
        std::shared_ptr<PompeAudio> puitsMoi;
        std::shared_ptr<TranscriptionLive> eux;
        std::shared_ptr<PompeAudio> puitsEux;
        int generation = 0;
    };
    QCoro::Task<JeuDAnalyseurs> nouveauxAnalyseurs(QString locale);
    QCoro::Task<bool> remplacerLesAnalyseurs();
    void integrer(const TranscriptionLive::Resultat& resultat, VoieTexte voie);
    bool viderLesAttentes(bool force);
    void transcriptionArretee(const QString& message, int generation);

    // La parole figée (tours, libellés, retraits) et ce qui en est montré.
    void poser(const TourTexte& tour);
    void reetiqueter(const std::set<QUuid>& ids);
    void appliquer(const RetraitMoi& retrait);
    PreuvesEcho preuves() const;
    std::vector<QString> paroleDeMoiAMontrer() const;
    void journaliserLesRetraits();
    void journaliserTourCourtGarde(const TourTexte& tour, const PreuvesEcho& preuves);
    void publierLaParole();
    void poserLaParole(std::optional<std::vector<Tour>> tours, std::optional<ParoleEnDirect::EnCours> enCours);

    // Le tic de 0,05 s.
    void demarrerLeMinuteur();
    void arreterLeMinuteur();
    void sonnerLeTic();
    void tic();
    void echeances();
    double tempsDeReunion() const;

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
    std::vector<LangueTranscription> langues_;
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
    std::optional<Interruption> interruption_;

    // État de travail.
    QPointer<Session> session_;
    bool prepare_ = false;
    bool demarrageEnCours_ = false;
    std::unique_ptr<EcrivainAudio> ecrivain_;
    int generationEcrivain_ = 0;         // de l'écrivain en cours
    bool interruptionSignalee_ = false;  // son écriture s'est interrompue
    std::optional<QString> fichierAudio_;
    bool sessionDeposee_ = false;
    // Le temps de réunion de la séance à l'arrêt.
    double dureeDeLaSeance_ = 0;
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
    // Le nouvel essai prévu d'un dépôt manqué ; celui qui sonne reste en vie
    // jusqu'au suivant.
    NouvelEssai::Attentes attentesDuDepot_{kPremierEssaiDuDepotMs, kEssaiDuDepotMaxMs};
    std::unique_ptr<Plateforme::Echeance> nouvelEssai_;
    std::unique_ptr<Plateforme::Echeance> nouvelEssaiPasse_;

    // La route du direct.
    bool routeDirecte_ = false;
    JeuDAnalyseurs analyseurs_;
    int derniereGeneration_ = 0;
    std::map<VoieTexte, QString> provisoires_;
    std::map<VoieTexte, std::pair<double, double>> fenetresProvisoires_;
    struct MoiEnAttente {
        TourTexte tour;
        qint64 depuisMs = 0;  // horloge monotone
    };
    std::vector<MoiEnAttente> moiEnAttente_;
    // Les mots en cours tels que le journal les tient, et quand il les a écrits.
    std::vector<Tour> enCoursEcrits_;
    qint64 enCoursEcritsMs_ = std::numeric_limits<qint64>::min() / 2;
    double euxFigeJusqua_ = -std::numeric_limits<double>::infinity();
    EtiquetageMoi<QUuid> etiquetage_;
    std::unique_ptr<Plateforme::Echeance> minuteur_;
    std::unique_ptr<Plateforme::Echeance> minuteurPasse_;
    std::optional<qint64> derniereVerificationMs_;
    bool microRenduMontre_ = false;

    // La langue.
    Captation::ChangementDeLangue changementDeLangue_;
    std::map<QString, std::shared_ptr<Telechargement>> telechargements_;
    std::optional<QString> langueAAnnoncer_;
};

}  // namespace Enregistrement
