#pragma once
// Le traitement des deux voies : toutes les 10 ms, vide les anneaux, ramène
// chaque paquet en mono à 16 kHz, le place au temps de réunion, fait retirer
// l'écho du micro par l'étage d'écho, règle le gain du micro et livre des
// blocs de 100 ms aux puits des voies et au fichier. Tout l'état vit sur la
// file du traitement ; seuls les niveaux se lisent d'ailleurs, sous verrou.

#include "Core/Captation/AnneauAudio.h"
#include "Core/Captation/CapteurMicro.h"
#include "Core/Captation/ChronologieReunion.h"
#include "Core/Captation/EchoMaison.h"
#include "Core/Captation/GainLent.h"
#include "Core/Captation/HorlogeReunion.h"
#include "Core/Captation/JournalCaptation.h"
#include "Core/Captation/PlanCaptation.h"
#include "Core/Captation/Sante.h"
#include "Core/Captation/SuiviSignal.h"
#include "Core/Captation/TypesCaptation.h"
#include "Plateforme/FileSerie.h"

#include <QtCore/QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

typedef struct soxr* soxr_t;

namespace Captation {

// Les échantillons d'une voie numérotés au temps de réunion (16 kHz) : ceux
// de `debut` à `fin` exclu, le numéro n à l'indice n modulo la capacité.
struct FileEchantillons {
    std::vector<float> tampon;
    std::int64_t capacite = 0;
    std::int64_t debut = 0;
    std::int64_t fin = 0;

    explicit FileEchantillons(std::int64_t capacite = 128000);
    void ajouter(const float* echantillons, std::int64_t nombre);
    void ajouterZeros(std::int64_t nombre);
    std::optional<float> echantillon(std::int64_t n) const;
    bool vide() const { return fin <= debut; }
};

// Une voie vue du traitement : son entrée (anneau → file) et sa sortie
// (pas, blocs, puits).
class VoieTraitement final {
public:
    explicit VoieTraitement(VoieCaptation voie);
    ~VoieTraitement();
    VoieTraitement(const VoieTraitement&) = delete;
    VoieTraitement& operator=(const VoieTraitement&) = delete;

    // Convertit les `trames` premiers échantillons de `mono` vers 16 kHz dans
    // `sortie` ; rend leur nombre, 0 sur tout échec.
    std::int64_t convertir(std::int64_t trames, double debit, const JournalCaptation& journal);
    std::vector<std::int64_t> canauxAMoyenner(std::int64_t canaux) const;
    void preparerMono(std::int64_t capacite);
    void nouvelAnneau(std::shared_ptr<AnneauAudio> anneau, FormatVoie format);
    void reprendreAnneau();

    VoieCaptation voie;
    std::shared_ptr<AnneauAudio> anneau;
    std::weak_ptr<AnneauAudio> dernierAnneau;
    std::optional<double> debitMesure;
    FormatVoie format{48000.0, 1};
    std::int64_t derniersDebordements = 0;
    std::optional<SelectionCanaux> selection;
    Aligneur aligneur{48000.0, {}};
    std::optional<double> prochainEchantillon;
    SentinelleFlux sentinelle;
    SuiviSignal suivi;
    double sommeJauge = 0;
    std::int64_t tramesJauge = 0;
    bool place = false;
    std::optional<double> correctionDepuis;
    FileEchantillons attente;
    std::vector<float> mono;
    soxr_t convertisseur = nullptr;
    double debitConvertisseur = 0;
    std::int64_t capaciteEntree = 0;
    std::vector<float> sortie;
    std::int64_t tramesSortie = 0;

    std::vector<float> pasCourant;
    bool presenteAuPas = false;
    std::vector<float> bloc;
    std::int64_t remplissage = 0;
    double debutBloc = 0;
    bool presenteAuBloc = false;
    // Le bloc du micro n'est que l'écho des autres (chacun de ses pas), et en
    // porte bien : il part par `PuitsVoie::pousserEcho`.
    bool echoAuBloc = false;
    bool echoVuAuBloc = false;
    PuitsVoie* puits = nullptr;
    AlimentationVoie alimentation;
};

class TraitementCaptation final {
public:
    static constexpr std::int64_t pas = 160;
    static constexpr std::int64_t tailleBloc = 1600;
    static constexpr double debit = 16000;
    // L'énergie moyenne par échantillon sous laquelle un morceau du micro se
    // tait presque (-60 dBFS).
    static constexpr double kEnergieMuette = 1e-6;
    // La part d'écho au-dessus de laquelle un morceau du micro n'est que
    // l'écho des autres : une voix par-dessus reste en deçà.
    static constexpr float kPartEchoSeul = 0.95f;

    using Hote = std::function<std::uint64_t()>;

    // `filPropre` faux : la file est le fil de l'appelant (les tests, qui la
    // font tourner en traitant les évènements en attente). `hote` lit
    // l'horloge hôte en nanosecondes (par défaut celle du programme).
    TraitementCaptation(HorlogeReunion& horloge, TraitementEcho& echo, JournalCaptation journal, bool filPropre = true,
                        Hote hote = {});
    ~TraitementCaptation();
    TraitementCaptation(const TraitementCaptation&) = delete;
    TraitementCaptation& operator=(const TraitementCaptation&) = delete;

    // Posés par le propriétaire avant `demarrer` ; appelés sur la file.
    std::function<void(const MesureSignal&, const std::vector<float>&)> surMesure;
    std::function<void()> surPremierSonEux;

    // Chaque opération rend la main aussitôt et s'exécute sur la file, dans
    // l'ordre des appels.
    void poserPuits(SortiesCaptation sorties);
    void remplacerPuits(PuitsVoie* moi, PuitsVoie* eux, std::function<void()> fini);
    void brancher(VoieCaptation voie, std::shared_ptr<AnneauAudio> anneau, FormatVoie format);
    void debrancher(VoieCaptation voie);
    void demarrer();
    void arreter(std::function<void()> fini);
    void pause();
    void reprendre();
    void canaux(SelectionCanaux selection);
    void contexteEcho(ContexteEcho contexte);
    void changementDeVolume();

    NiveauxCaptation niveauxCourants() const;

    // Sur la file : pour les tests et le fil de la file.
    QObject* contexte() const { return file_.contexte(); }
    Plateforme::FileSerie& file() { return file_; }
    void pasDeTraitement();
    void consommer(VoieTraitement& voie, double instant);
    VoieTraitement& voieDe(VoieCaptation voie) { return voie == VoieCaptation::moi ? moi_ : eux_; }
    std::int64_t emis() const { return emis_; }
    bool enPause() const { return enPause_; }

    // Les lignes du journal, pour les tests.
    static QString ligneRecalage(VoieCaptation voie, std::int64_t ecart);
    static QString ligneConvertisseurRefait(VoieCaptation voie, double ancien, double nouveau);
    static QString raisonDebordement(VoieCaptation voie, std::int64_t paquets);

private:
    void surFile(std::function<void()> travail);
    void programmerPas(qint64 ms);
    double reunionMaintenant() const;
    double hoteSecondes() const;
    void traiterPaquet(VoieTraitement& voie, const AnneauAudio::Paquet& paquet, double instant);
    void placer(VoieTraitement& voie, std::int64_t g, std::int64_t w);
    void mesurer(VoieTraitement& voie, const std::optional<SentinelleFlux::Fenetre>& fenetre);
    void produirePas();
    void produireJusqua(std::int64_t cible);
    void livrer(VoieTraitement& voie);
    void figer(VoieTraitement& voie);
    void suspendreEcho(const QString& raison);
    void leverLaSuspensionDEcho();
    void surveillerLaCharge(double duree);
    void journaliserLeCouplage();
    void terminerLaPause();
    void niveau(VoieCaptation voie, float valeur);

    HorlogeReunion& horloge_;
    TraitementEcho& echo_;
    JournalCaptation journal_;
    Hote hote_;
    Plateforme::FileSerie file_;
    VoieTraitement moi_{VoieCaptation::moi};
    VoieTraitement eux_{VoieCaptation::eux};
    GainLent gain_;
    PuitsFichier* fichier_ = nullptr;
    std::vector<float> blocFichier_;
    std::int64_t remplissageFichier_ = 0;
    std::int64_t emis_ = 0;
    bool demarre_ = false;
    bool enPause_ = false;
    std::unique_ptr<Plateforme::FileSerie::Minuterie> finDePause_;
    std::unique_ptr<Plateforme::FileSerie::Minuterie> minuterie_;
    bool premierSonEuxVu_ = false;
    std::optional<double> echoSuspenduJusqua_;
    double dureeCumulee_ = 0;
    int pasMesures_ = 0;
    mutable std::mutex verrouNiveaux_;
    NiveauxCaptation niveauxCourants_;
    double sommeJaugeMoi_ = 0;
    std::int64_t tramesJaugeMoi_ = 0;
    QString couplageJournalise_;
};

}  // namespace Captation
