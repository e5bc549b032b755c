#pragma once
// Notre couche audio : ce que le moteur de captation lit des appareils et des
// processus qui jouent ou enregistrent, ce qu'il écoute, et les deux flux qu'il
// capte (un micro choisi ; le son des autres, de toute la machine sans nos
// propres sons ou des seules applications choisies). L'implémentation Linux
// est SonPipeWire, la doublure des tests SonEnMemoire.
//
// Les lectures sont des instantanés : une copie cohérente de l'état, prise
// sans attendre le serveur de son. Les écouteurs sont appelés sur le fil du
// serveur de son, après la mise à jour de l'état : ils ne font que relayer.

#include "Plateforme/Son/TamponsAudio.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Plateforme {

enum class TransportSon {
    inconnu,
    integre,
    usb,
    bluetooth,
    bluetoothLE,
    hdmi,
    displayPort,
    pci,
    firewire,
    thunderbolt,
    virtuel,
    agrege,
    airplay,
};

enum class TerminalSon {
    inconnu,
    hautParleur,
    casque,
    ligne,
    numerique,
    micro,
    microCasque,
    hdmi,
    displayPort,
};

// Codes à quatre caractères de la source de données d'une sortie.
constexpr std::uint32_t quatreCar(const char (&c)[5]) {
    return (std::uint32_t(std::uint8_t(c[0])) << 24) | (std::uint32_t(std::uint8_t(c[1])) << 16) |
           (std::uint32_t(std::uint8_t(c[2])) << 8) | std::uint32_t(std::uint8_t(c[3]));
}
inline constexpr std::uint32_t sourceHautParleursInternes = quatreCar("ispk");
inline constexpr std::uint32_t sourceCasque = quatreCar("hdpn");

// Un appareil (une entrée ou une sortie du serveur de son).
struct AppareilSon {
    std::uint32_t objet = 0;  // identifiant de l'objet dans le serveur
    std::uint64_t serie = 0;  // numéro de série de l'objet (jamais réutilisé)
    QString uid;              // nom stable de l'appareil
    QString nom;              // nom montré (l'uid à défaut)
    QString physique;         // le périphérique matériel dont il fait partie (vide : aucun)
    bool vivant = true;
    std::int64_t canauxEntree = 0;
    std::int64_t canauxSortie = 0;
    TransportSon transport = TransportSon::inconnu;
    TerminalSon terminalEntree = TerminalSon::inconnu;
    TerminalSon terminalSortie = TerminalSon::inconnu;
    std::optional<std::uint32_t> sourceSortie;
    double debit = 0;                          // Hz ; 0 inconnu
    std::optional<std::int64_t> tailleTampon;  // trames par cycle
    double latenceEntree = 0;                  // secondes
    double latenceSortie = 0;
    bool entreeCoupee = false;
    std::optional<float> volumeEntree;  // 0 à 1
    bool sortieCoupee = false;
    std::optional<float> volumeSortie;
    bool enMarche = false;  // l'appareil tourne pour quelqu'un
    std::vector<QString> sousAppareils;
    std::optional<std::int32_t> exclusivitePID;  // jamais sous Linux
    std::vector<std::int64_t> paireStereo;       // jamais sous Linux

    bool operator==(const AppareilSon&) const = default;
};

// Un flux d'un processus : une lecture (sortie) ou un enregistrement (entrée).
struct FluxSon {
    std::uint32_t objet = 0;
    QString nom;
    bool sortie = false;
    bool enMarche = false;
    bool surveillance = false;       // un flux de mesure (vumètre) et non d'usage
    std::vector<QString> appareils;  // uids des appareils auxquels il est relié

    bool operator==(const FluxSon&) const = default;
};

// Un processus qui joue ou enregistre. `objet` est son pid : tous les flux de
// ses connexions au serveur lui reviennent.
struct ProcessusSon {
    std::uint32_t objet = 0;
    std::int32_t pid = 0;
    QString application;    // le nom que l'application se donne
    QString binaire;        // le nom du binaire qu'elle annonce
    QString idApplication;  // identifiant de bureau (bac à sable, entrée de bureau) ; vide : aucun
    QString executable;     // chemin de l'exécutable lu par le système ; vide : illisible
    bool entreeActive = false;
    bool sortieActive = false;
    std::vector<QString> appareilsEntree;
    std::vector<QString> appareilsSortie;
    std::vector<FluxSon> flux;

    bool operator==(const ProcessusSon&) const = default;
};

struct EtatSon {
    bool connecte = false;
    std::vector<AppareilSon> appareils;
    std::optional<QString> entreeParDefaut;  // uid
    std::optional<QString> sortieParDefaut;
    std::vector<ProcessusSon> processus;  // par pid croissant
    double debitGraphe = 0;               // Hz du graphe

    const AppareilSon* appareil(const QString& uid) const;
    const ProcessusSon* processusDe(std::uint32_t objet) const;
    bool operator==(const EtatSon&) const = default;
};

enum class ProprieteSon { aucune, vie, debit, format, coupure, volume, source, marche };

struct EvenementSon {
    enum class Genre {
        listeAppareils,
        entreeParDefaut,
        sortieParDefaut,
        listeProcessus,
        processus,
        appareil,
        formatCapture,
        serviceRedemarre,
    };
    Genre genre = Genre::listeAppareils;
    std::uint32_t objet = 0;  // processus
    QString uid;              // appareil
    ProprieteSon propriete = ProprieteSon::aucune;

    bool operator==(const EvenementSon&) const = default;
};

struct FormatCapture {
    double debit = 0;
    std::int64_t canaux = 0;
    bool operator==(const FormatCapture&) const = default;
};

enum class ErreurSon { aucune, serveurAbsent, appareilIntrouvable, refus, echec };

// Ce que capte le flux des autres : les seuls processus listés, ou tout ce
// que jouent les processus sauf ceux-là.
struct PorteeSon {
    enum class Genre { applications, toutLeSysteme };
    Genre genre = Genre::toutLeSysteme;
    std::vector<std::uint32_t> processus;

    static PorteeSon applications(std::vector<std::uint32_t> p) { return {Genre::applications, std::move(p)}; }
    static PorteeSon toutSauf(std::vector<std::uint32_t> p) { return {Genre::toutLeSysteme, std::move(p)}; }
    bool contient(std::uint32_t objet) const;
    bool operator==(const PorteeSon&) const = default;
};

// Les événements qui mènent de l'état `avant` à l'état `apres`, dans l'ordre :
// appareils (liste, puis chacun), défauts, processus (liste, puis chacun).
std::vector<EvenementSon> evenementsEntre(const EtatSon& avant, const EtatSon& apres);

// Un flux de captation. Il naît arrêté ; son rappel temps réel ne tourne
// qu'entre demarrer et arreter. Quand detruire (appelé aussi par le
// destructeur) rend vrai, le rappel ne tourne plus jamais.
class CaptureSon {
public:
    virtual ~CaptureSon() = default;
    virtual FormatCapture format() const = 0;
    virtual bool demarrer() = 0;
    virtual bool arreter() = 0;
    virtual bool enMarche() const = 0;
    // L'identifiant du flux dans le serveur (0 tant qu'il n'en a pas).
    virtual std::uint32_t objet() const = 0;
    virtual bool detruire() = 0;
};

class CaptureEux : public CaptureSon {
public:
    virtual PorteeSon portee() const = 0;
    // Change la portée sur place : le flux, son format et son rappel restent.
    virtual bool changerPortee(const PorteeSon& portee) = 0;
};

class AbonnementSon {
public:
    virtual ~AbonnementSon() = default;
};

class Son {
public:
    virtual ~Son() = default;

    virtual std::shared_ptr<const EtatSon> etat() const = 0;

    using Ecouteur = std::function<void(const EvenementSon&)>;
    // L'écouteur est appelé jusqu'à la destruction de l'abonnement rendu.
    [[nodiscard]] virtual std::unique_ptr<AbonnementSon> ecouter(Ecouteur ecouteur) = 0;

    // Le flux d'un micro (uid d'un appareil d'entrée), au débit et au nombre
    // de canaux de l'appareil, en flottants entrelacés.
    virtual std::unique_ptr<CaptureSon> ouvrirMicro(const QString& uid, RappelCapture rappel, ErreurSon* erreur) = 0;
    // Le flux du son des autres, stéréo, en deux plans d'un canal.
    virtual std::unique_ptr<CaptureEux> creerCaptureEux(const PorteeSon& portee, RappelCapture rappel,
                                                        ErreurSon* erreur) = 0;

    // L'horloge des instants hôtes : nanosecondes de CLOCK_MONOTONIC.
    static std::uint64_t hoteMaintenant();
};

}  // namespace Plateforme
