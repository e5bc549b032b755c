#pragma once
// Ce que le moteur de captation voit de la machine (Constat) et ce que veut
// l'utilisateur (ContextePlan), avant toute décision : des valeurs simples,
// comparées champ par champ, listes dans l'ordre.

#include "Core/Captation/Brut.h"
#include "Core/Captation/VoieCaptation.h"

#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Captation {

// Le code à quatre caractères d'un texte : ses octets UTF-8 poussés un à un
// dans l'octet de poids faible (le premier finit en poids fort).
std::uint32_t quatreCar(const char* texte);

enum class TransportAudio {
    integre,
    usb,
    bluetooth,
    bluetoothLE,
    hdmi,
    displayPort,
    airplay,
    agrege,
    virtuel,
    thunderbolt,
    pci,
    firewire,
    continuite,
    avb,
    inconnu,
};
QUOREL_JSON_NOMS(TransportAudio, {TransportAudio::integre, "integre"}, {TransportAudio::usb, "usb"},
                 {TransportAudio::bluetooth, "bluetooth"}, {TransportAudio::bluetoothLE, "bluetoothLE"},
                 {TransportAudio::hdmi, "hdmi"}, {TransportAudio::displayPort, "displayPort"},
                 {TransportAudio::airplay, "airplay"}, {TransportAudio::agrege, "agrege"},
                 {TransportAudio::virtuel, "virtuel"}, {TransportAudio::thunderbolt, "thunderbolt"},
                 {TransportAudio::pci, "pci"}, {TransportAudio::firewire, "firewire"},
                 {TransportAudio::continuite, "continuite"}, {TransportAudio::avb, "avb"},
                 {TransportAudio::inconnu, "inconnu"})

// Le transport d'un code à quatre caractères ; inconnu hors de la table.
TransportAudio transportDuCode(std::uint32_t code);

enum class TerminalAudio {
    hautParleur,
    casque,
    hautParleurGraves,
    ecouteurTelephone,
    ligne,
    numerique,
    micro,
    microCasque,
    microTelephone,
    tty,
    hdmi,
    displayPort,
    inconnu,
};
QUOREL_JSON_NOMS(TerminalAudio, {TerminalAudio::hautParleur, "hautParleur"}, {TerminalAudio::casque, "casque"},
                 {TerminalAudio::hautParleurGraves, "hautParleurGraves"},
                 {TerminalAudio::ecouteurTelephone, "ecouteurTelephone"}, {TerminalAudio::ligne, "ligne"},
                 {TerminalAudio::numerique, "numerique"}, {TerminalAudio::micro, "micro"},
                 {TerminalAudio::microCasque, "microCasque"}, {TerminalAudio::microTelephone, "microTelephone"},
                 {TerminalAudio::tty, "tty"}, {TerminalAudio::hdmi, "hdmi"},
                 {TerminalAudio::displayPort, "displayPort"}, {TerminalAudio::inconnu, "inconnu"})

TerminalAudio terminalDuCode(std::uint32_t code);

// Un appareil audio tel qu'observé.
struct Appareil {
    QString uid;
    QString nom;
    // Le périphérique matériel dont l'appareil fait partie (l'entrée et la
    // sortie d'un même casque le partagent) ; vide : inconnu.
    QString physique;
    bool vivant = true;
    std::int64_t canauxEntree = 0;
    std::int64_t canauxSortie = 0;
    TransportAudio transport = TransportAudio::inconnu;
    TerminalAudio terminalEntree = TerminalAudio::inconnu;
    TerminalAudio terminalSortie = TerminalAudio::inconnu;
    std::optional<std::uint32_t> sourceSortie;
    std::vector<QString> sousAppareils;
    std::optional<std::int32_t> exclusivitePID;
    double debit = 0;
    double latenceEntree = 0;
    double latenceSortie = 0;
    bool entreeCoupee = false;
    std::optional<float> volumeEntree;
    bool sortieCoupee = false;
    std::optional<float> volumeSortie;
    std::vector<std::int64_t> paireStereo;

    bool operator==(const Appareil&) const = default;
};

// Ce que le système dit d'un processus.
struct InfoProcessus {
    std::int32_t pid = 0;
    std::optional<std::int32_t> parent;
    std::optional<QString> bundleID;
    std::optional<QString> executable;
    std::optional<QString> paquet;
    bool reguliere = false;
    std::optional<QString> nomLocalise;

    bool operator==(const InfoProcessus&) const = default;
};

// La clé stable d'une application : "bundle:" + identifiant, ou "exe:" +
// chemin de l'exécutable. Rangées par leur texte.
struct CleApplication {
    QString rawValue;

    CleApplication() = default;
    explicit CleApplication(QString texte) : rawValue(std::move(texte)) {}
    bool operator==(const CleApplication&) const = default;
    bool operator<(const CleApplication& autre) const { return rawValue < autre.rawValue; }
};

struct IdentiteApplication {
    CleApplication cle;
    QString nom;

    bool operator==(const IdentiteApplication&) const = default;
};

struct ProcessusResolu {
    std::uint32_t objet = 0;
    std::int32_t pid = 0;
    std::optional<QString> bundleID;
    std::optional<IdentiteApplication> identite;
    bool estQuorel = false;
    bool entreeActive = false;
    bool sortieActive = false;
    std::vector<QString> appareilsEntree;
    std::vector<QString> appareilsSortie;
    bool entreeIllisible = false;

    bool operator==(const ProcessusResolu&) const = default;
};

struct Sourdine {
    CleApplication cle;
    QString nom;

    bool operator==(const Sourdine&) const = default;
};

struct EtatSourdines {
    std::vector<Sourdine> sourdines;
    std::vector<QString> heritees;

    bool operator==(const EtatSourdines&) const = default;
};

enum class AutorisationMicro { accordee, refusee, indeterminee };
QUOREL_JSON_NOMS(AutorisationMicro, {AutorisationMicro::accordee, "accordee"}, {AutorisationMicro::refusee, "refusee"},
                 {AutorisationMicro::indeterminee, "indeterminee"})

enum class EtatSession { active, veille, autreUtilisateur };
QUOREL_JSON_NOMS(EtatSession, {EtatSession::active, "active"}, {EtatSession::veille, "veille"},
                 {EtatSession::autreUtilisateur, "autreUtilisateur"})

enum class SourceCaptation { microSeul, applications, toutLeMac };
QUOREL_JSON_NOMS(SourceCaptation, {SourceCaptation::microSeul, "microSeul"},
                 {SourceCaptation::applications, "applications"}, {SourceCaptation::toutLeMac, "toutLeMac"})

// Une observation de la machine. Nos propres appareils (uid "fr.quorel.")
// n'y figurent pas.
struct Constat {
    std::vector<Appareil> appareils;
    std::optional<QString> entreeParDefaut;
    std::optional<QString> sortieParDefaut;
    std::vector<ProcessusResolu> processus;
    bool processusLisibles = true;
    AutorisationMicro autorisationMicro = AutorisationMicro::accordee;
    EtatSession session = EtatSession::active;

    // Le premier appareil de cet uid ; rien pour un uid absent.
    const Appareil* appareil(const std::optional<QString>& uid) const;
    bool operator==(const Constat&) const = default;
};

struct ContextePlan {
    SourceCaptation source = SourceCaptation::applications;
    std::vector<CleApplication> acceptees;
    std::vector<CleApplication> ayantJoue;
    std::vector<CleApplication> vusAuMicro;
    std::optional<QString> microChoisi;
    std::optional<QString> microLu;
    std::optional<QString> ouvrirMaintenant;
    bool transcrireQuandMeme = false;
    bool parolesCoupees = false;
    bool enPause = false;
    bool suspendreSiAutreClient = false;
    std::vector<CleApplication> ontJoueAuMicro;

    bool operator==(const ContextePlan&) const = default;
};

// Une mesure de niveau d'une voie, sur une fenêtre de 0,1 s.
struct MesureSignal {
    VoieCaptation voie = VoieCaptation::moi;
    double instant = 0;
    std::int64_t rappels = 0;
    std::int64_t trames = 0;
    bool zerosExacts = false;
    float rmsDB = 0;
    std::int64_t debordements = 0;

    bool operator==(const MesureSignal&) const = default;
};

// Le préfixe des uids de nos propres appareils.
bool estAppareilQuorel(const QString& uid);

}  // namespace Captation

// La clé s'écrit comme son texte nu.
template <>
struct Json::Codec<Captation::CleApplication> {
    static void encoder(Valeur& v, const Captation::CleApplication& x) { Json::encoder(v, x.rawValue); }
    static void decoder(const Valeur& v, Captation::CleApplication& x) { Json::decoder(v, x.rawValue); }
};

namespace Captation {
QUOREL_JSON(Appareil, uid, nom, physique, vivant, canauxEntree, canauxSortie, transport, terminalEntree, terminalSortie,
            sourceSortie, sousAppareils, exclusivitePID, debit, latenceEntree, latenceSortie, entreeCoupee,
            volumeEntree, sortieCoupee, volumeSortie, paireStereo)
QUOREL_JSON_EXTERNE(Appareil)
QUOREL_JSON(InfoProcessus, pid, parent, bundleID, executable, paquet, reguliere, nomLocalise)
QUOREL_JSON_EXTERNE(InfoProcessus)
QUOREL_JSON(IdentiteApplication, cle, nom)
QUOREL_JSON_EXTERNE(IdentiteApplication)
QUOREL_JSON(ProcessusResolu, objet, pid, bundleID, identite, estQuorel, entreeActive, sortieActive, appareilsEntree,
            appareilsSortie, entreeIllisible)
QUOREL_JSON_EXTERNE(ProcessusResolu)
QUOREL_JSON(Sourdine, cle, nom)
QUOREL_JSON_EXTERNE(Sourdine)
QUOREL_JSON(EtatSourdines, sourdines, heritees)
QUOREL_JSON_EXTERNE(EtatSourdines)
QUOREL_JSON(Constat, appareils, entreeParDefaut, sortieParDefaut, processus, processusLisibles, autorisationMicro,
            session)
QUOREL_JSON_EXTERNE(Constat)
QUOREL_JSON(ContextePlan, source, acceptees, ayantJoue, vusAuMicro, microChoisi, microLu, ouvrirMaintenant,
            transcrireQuandMeme, parolesCoupees, enPause, suspendreSiAutreClient, ontJoueAuMicro)
QUOREL_JSON_EXTERNE(ContextePlan)
QUOREL_JSON(MesureSignal, voie, instant, rappels, trames, zerosExacts, rmsDB, debordements)
QUOREL_JSON_EXTERNE(MesureSignal)
}  // namespace Captation
