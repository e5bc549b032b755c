#pragma once
// Le superviseur de la captation, seul propriétaire du moteur : les deux
// voies, le traitement, l'étage d'écho, les écoutes du matériel et l'horloge
// de la réunion. Tout son état vit sur sa file « fr.quorel.captation » ; ses
// opérations publiques ne font que poser du travail sur cette file (ou sur
// celle d'une voie) et répondent par des rappels.
//
// À chaque événement (matériel, geste, système, fin d'un lot d'actions,
// minuterie), il relit la machine, demande un plan aux règles, exécute les
// actions de chaque voie sur la file de cette voie avec des générations et
// des nouveaux essais, recalcule les alertes et publie l'état de la captation.

#include "Core/Captation/CapteurMicro.h"
#include "Core/Captation/CapteurSon.h"
#include "Core/Captation/EchoMaison.h"
#include "Core/Captation/EcouteHAL.h"
#include "Core/Captation/HorlogeReunion.h"
#include "Core/Captation/JournalCaptation.h"
#include "Core/Captation/RegistreApplications.h"
#include "Core/Captation/Regles.h"
#include "Core/Captation/Traitement.h"
#include "Core/Captation/TypesCaptation.h"
#include "Plateforme/FileSerie.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <variant>
#include <vector>

class Defauts;

namespace Plateforme {
class Veille;
}

namespace Captation {

// Ce dont le moteur se sert autour de lui.
struct ServicesCaptation {
    Plateforme::Son& son;
    RegistreApplications& registre;
    AutorisationEnregistrement& autorisation;
    Plateforme::Veille& veille;
    Defauts& defauts;
};

// Ce que le système annonce de la session.
enum class EvenementSysteme { veille, reveil, sessionInactive, sessionActive };
QUOREL_JSON_NOMS(EvenementSysteme, {EvenementSysteme::veille, "veille"}, {EvenementSysteme::reveil, "reveil"},
                 {EvenementSysteme::sessionInactive, "sessionInactive"},
                 {EvenementSysteme::sessionActive, "sessionActive"})

// La santé de la voie du micro.
struct VerdictSignal {
    enum class Genre { normal, tropTot, zeros, sansRappels, plusBas };
    Genre genre = Genre::normal;
    float ecartDB = 0;  // plusBas
    bool operator==(const VerdictSignal&) const = default;
};

class SuperviseurCaptation final : public std::enable_shared_from_this<SuperviseurCaptation> {
public:
    using Erreur = std::optional<ErreurCaptation>;

    // Toujours tenu par un pointeur partagé : les travaux différés le
    // tiennent faiblement.
    static std::shared_ptr<SuperviseurCaptation> creer(ServicesCaptation services, JournalCaptation journal = {});
    ~SuperviseurCaptation();
    SuperviseurCaptation(const SuperviseurCaptation&) = delete;
    SuperviseurCaptation& operator=(const SuperviseurCaptation&) = delete;

    // Posés avant `preparer` ; appelés sur la file du superviseur.
    std::function<void(const EtatCaptation&)> publier;
    std::function<void(const EvenementFin&)> surFin;

    // Chaque opération rend la main aussitôt.
    void preparer();
    void poserAutorisationMicro(AutorisationMicro autorisation);
    void sonderAutorisationSon();
    void poserDrapeauAutreClient(bool actif);
    void demarrer(DemandeCaptation demande, SortiesCaptation sorties, std::function<void(Erreur)> fini);
    void remplacerPuits(PuitsVoie* moi, PuitsVoie* eux, std::function<void()> fini);
    void arreter(std::function<void()> fini);
    void geste(GesteCaptation geste);

    // ---- Les noms du journal ----
    static QString nomDuGeste(const GesteCaptation& geste);
    static QString nomPublic(const ActionCaptation& action);
    static QString decrire(const std::variant<ErreurCapteur, QString>& erreur);
    // Centile au rang arrondi (moitiés loin de zéro) ; rien sous 10 valeurs.
    static std::optional<float> centile(std::vector<float> valeurs, double p);
    // Le texte d'un double tel que relu à l'identique, toujours avec un point.
    static QString decimal(double x);

    // ---- Lus depuis n'importe quel fil, chacun sous son verrou ----
    // L'étage d'écho : son couplage publié, sa part d'écho et ses états.
    const TraitementEcho& echo() const { return *echo_; }
    // L'écho attendu du plan en vigueur.
    EchoApriori aprioriPartage() const {
        std::lock_guard garde(verrou_);
        return aprioriPartage_;
    }

    // ---- Pour les tests : la file et un état lu sur la file ----
    Plateforme::FileSerie& file() { return file_; }
    TraitementCaptation& traitement() { return *traitement_; }
    HorlogeReunion& horloge() { return horloge_; }
    EcouteHAL& ecoute() { return *ecoute_; }
    EtatSession session() const { return session_; }
    const std::set<VoieCaptation>& dues() const { return dues_; }
    const EtatMateriel& materiel() const { return materiel_; }
    int generation(VoieCaptation voie) const;
    int tentatives(VoieCaptation voie) const;
    bool enCours() const { return enCours_; }
    const std::vector<AlerteCaptation>& alertes() const { return alertes_; }
    std::optional<PlanCaptation> plan() const { return plan_; }
    // Le nombre de réévaluations menées jusqu'au bout.
    std::int64_t passes() const { return passes_; }

private:
    struct ResultatVoie {
        std::optional<std::pair<ActionCaptation, std::variant<ErreurCapteur, QString>>> echec;
        std::optional<MaterielMoi> moi;
        std::optional<MaterielEux> eux;
        std::vector<ActionCaptation> faites;
        std::optional<FormatVoie> format;
    };
    struct AutorisationEux {
        bool creerOuDemarrer = false;
        bool mettreAJour = false;
    };
    struct ChuteVoix {
        double depuis = 0;
        std::optional<float> avantDB;
        std::vector<float> valeurs;
    };
    struct MicroChange {
        QString nom;
        double jusqua = 0;
    };

    explicit SuperviseurCaptation(ServicesCaptation services, JournalCaptation journal);
    void construire();

    // Le temps hôte en secondes, le temps de réunion maintenant.
    static double hoteSecondes();
    double reunionMaintenant() const;
    std::weak_ptr<void> faible() { return weak_from_this(); }
    void plusTard(double secondes, std::function<void(SuperviseurCaptation&)> travail);

    // Démarrage, arrêt, état de la séance.
    void demarrerSurFile(const DemandeCaptation& demande, const SortiesCaptation& sorties,
                         const std::function<void(Erreur)>& fini);
    void arreterSurFile(std::function<void()> fini);
    void terminerLArret(std::function<void()> fini);
    void reinitialiserLaSeance();
    void poserObservateursSysteme();

    // Gestes, suspension, minuteries, entrées.
    void gesteSurFile(const GesteCaptation& geste);
    void appliquerSuspension();
    void demarrerMinuteries();
    void armerSondage();
    void armerReleveFin();
    void arreterMinuteries();
    void evenement(const EvenementHAL& e);
    void recevoir(const MesureSignal& mesure, const std::vector<float>& niveaux);
    void premierSonEux();

    // Événements du système, regroupement, redémarrage du serveur de son.
    void systeme(EvenementSysteme e);
    void noterEvenement();
    void programmerLeRegroupement();
    void serviceRedemarre();
    void ecrireHogMode();

    // Réactions aux appareils et au format de la captation des autres.
    void reactionAppareil(const QString& uid, Plateforme::ProprieteSon selecteur);
    bool formatDuTapChange() const;
    void marquerDue(VoieCaptation voie, const QString& ligne);

    // Le cycle de réévaluation.
    void reevaluer(std::optional<std::pair<Constat, bool>> constat);
    std::pair<Constat, bool> releverConstat();
    void suivreLesTemps(const Constat& constat, const EnsembleCles& acceptees);
    void journaliserLePlan(const PlanCaptation& plan, const Constat& constat);
    void lancerLesActions(VoieCaptation voie, const PlanCaptation& plan);
    void majContexteEcho(const PlanCaptation& plan);
    PlanCaptation leveeDiffereeDeLaRegle2(PlanCaptation plan, const Constat& constat);

    // L'exécution des actions.
    void avancerGeneration(VoieCaptation voie);
    void executer(const std::vector<ActionCaptation>& lot, VoieCaptation voie);
    ResultatVoie executerMoi(const std::vector<ActionCaptation>& lot, int generation);
    ResultatVoie executerEux(const std::vector<ActionCaptation>& lot, int generation);
    // Ce que tient la voie, lu sur sa file.
    MaterielMoi materielMoiActuel() const;
    MaterielEux materielEuxActuel() const;
    void acheve(VoieCaptation voie, int generation, const ResultatVoie& resultat);
    void noterSucces(const ActionCaptation& action, VoieCaptation voie);

    // Sonde, fin de réunion, canaux, chute de voix.
    void sonder();
    void releverLaFin();
    void choisirLesCanaux(const MesureSignal& mesure, const std::vector<float>& niveaux);
    void suivreLaChuteDeVoix(const MesureSignal& mesure);
    VerdictSignal verdictMoi(const SuiviSignal& suivi) const;
    bool sortieSuivieActive() const;
    static AutorisationMicro autorisationMicro(AutorisationMicro plateforme, std::optional<AutorisationMicro> obtenue);

    // Alertes et état publié.
    bool recalculerLesAlertes();
    void publierLEtat();
    void publierDisponibilite(const std::vector<Appareil>& appareils);
    SonDe sonDe() const;
    std::optional<IdentiteApplication> identite(const CleApplication& cle) const;
    bool attenteDInvite(const Constat& constat, double maintenant) const;
    bool toutEstRouvert(const PlanCaptation& plan) const;
    EtatVoie etatMoi(const PlanCaptation& plan, const Constat& constat) const;
    EtatVoie etatEux(const PlanCaptation& plan) const;
    EnsembleCles clesAcceptees() const;
    bool euxCreeEtEnMarche() const;
    bool moiOuvertEtEnMarche() const;

    ServicesCaptation services_;
    JournalCaptation journal_;
    Plateforme::FileSerie file_;
    Plateforme::FileSerie fileEcoute_;
    Plateforme::FileSerie fileMoi_;
    Plateforme::FileSerie fileEux_;
    HorlogeReunion horloge_;
    std::unique_ptr<EchoMaison> echo_;
    std::unique_ptr<TraitementCaptation> traitement_;
    std::unique_ptr<CapteurMicro> micro_;
    std::unique_ptr<CapteurSon> son_;
    std::unique_ptr<EcouteHAL> ecoute_;

    mutable std::mutex verrou_;  // aprioriPartage_
    EchoApriori aprioriPartage_ = EchoApriori::incertain;
    mutable std::mutex verrouVoies_;  // generationVoies_, autorisationEux_
    std::map<VoieCaptation, int> generationVoies_{{VoieCaptation::moi, 0}, {VoieCaptation::eux, 0}};
    AutorisationEux autorisationEux_;

    bool enCours_ = false;
    SortiesCaptation sorties_;
    SourceCaptation source_ = SourceCaptation::applications;
    std::vector<IdentiteApplication> acceptees_;
    EnsembleCles ayantJoue_;
    EnsembleCles vusAuMicro_;
    EnsembleCles ontJoueAuMicro_;
    std::optional<QString> microChoisi_;
    std::optional<QString> ouvrirMaintenant_;
    bool transcrireQuandMeme_ = false;
    bool parolesCoupees_ = false;
    bool enPause_ = false;
    EtatSession session_ = EtatSession::active;
    bool suspendreSiAutreClient_ = true;
    std::optional<AutorisationMicro> autorisationObtenue_;
    bool suspensionAppliquee_ = false;
    EtatMateriel materiel_;
    std::optional<FormatVoie> formatMoi_;
    std::optional<FormatVoie> formatEux_;
    std::map<VoieCaptation, int> enVol_{{VoieCaptation::moi, 0}, {VoieCaptation::eux, 0}};
    std::map<VoieCaptation, double> occupeeDepuis_;
    std::map<VoieCaptation, std::vector<ActionCaptation>> actionsEnVol_;
    std::map<VoieCaptation, int> generation_{{VoieCaptation::moi, 0}, {VoieCaptation::eux, 0}};
    std::set<VoieCaptation> dues_;
    std::map<VoieCaptation, int> tentatives_{{VoieCaptation::moi, 0}, {VoieCaptation::eux, 0}};
    std::map<VoieCaptation, double> relanceApres_;
    std::map<VoieCaptation, QString> derniereRoute_;
    int echecsCreationEux_ = 0;
    std::map<VoieCaptation, SuiviSignal> suivi_{{VoieCaptation::moi, {}}, {VoieCaptation::eux, {}}};
    ReparationTap reparation_;
    SuiviFin suiviFin_;
    EtatCanaux etatCanaux_;
    std::optional<SelectionCanaux> selectionCanaux_;
    std::map<QString, ReferenceNiveau> references_;
    std::optional<Constat> constat_;
    std::optional<PlanCaptation> plan_;
    std::vector<AlerteCaptation> alertes_;
    std::optional<ContexteEcho> contexteEchoCourant_;
    std::optional<EtatCaptation> dernierEtat_;
    std::optional<bool> disponibilitePubliee_;
    std::optional<QString> dernierMicroLu_;
    std::map<QString, QString> nomsMicros_;
    std::optional<MicroChange> microChange_;
    std::optional<QString> microDisparu_;
    std::optional<double> moiDemarreDepuis_;
    std::optional<double> euxDemarreDepuis_;
    std::optional<double> autresVideDepuis_;
    bool suspenduParAutre_ = false;
    std::set<std::optional<CleApplication>> autresRetenus_;
    bool constatGele_ = false;
    std::map<std::uint32_t, double> sortiesDepuis_;
    std::optional<double> microDepuis_;
    std::set<std::uint32_t> clientsDuMicro_;
    std::optional<ChuteVoix> chuteVoix_;
    bool voixAttenueeLevee_ = false;
    std::optional<double> repriseDepuis_;
    bool releveFinAIgnorer_ = false;
    bool finAnnoncee_ = false;
    bool euxEntendu_ = false;
    bool sonVerifie_ = false;
    std::optional<double> premierEvenement_;
    std::optional<double> dernierEvenement_;
    bool regroupementProgramme_ = false;
    std::unique_ptr<Plateforme::FileSerie::Minuterie> minuterieSondage_;
    std::unique_ptr<Plateforme::FileSerie::Minuterie> minuterieFin_;
    bool activite_ = false;
    bool observateursPoses_ = false;
    std::int64_t passes_ = 0;
    std::vector<QMetaObject::Connection> observateurs_;
};

}  // namespace Captation
