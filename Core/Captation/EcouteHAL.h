#pragma once
// Ce que le moteur lit du matériel audio (HAL) et ce qu'il en écoute
// (EcouteHAL). Les lectures passent par un instantané de la couche audio : un
// serveur de son injoignable se lit comme une machine sans appareil ni
// processus. L'écoute tient un seul abonnement et ne relaie que les
// événements des cibles suivies.

#include "Core/Captation/Constat.h"
#include "Core/Captation/JournalCaptation.h"
#include "Plateforme/Son/Son.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace Captation {

namespace HAL {

// Le même appareil en valeur d'observation.
Appareil versAppareil(const Plateforme::AppareilSon& a);
TransportAudio transport(Plateforme::TransportSon t);
TerminalAudio terminal(Plateforme::TerminalSon t);

// Rien quand le serveur est injoignable ou que l'appareil n'existe pas.
std::optional<Appareil> appareil(const Plateforme::Son& son, const QString& uid);
// Tous les appareils, dans l'ordre du serveur ; vide quand il est injoignable.
std::vector<Appareil> appareils(const Plateforme::Son& son);
// Rien quand la liste elle-même ne se lit pas (serveur injoignable).
std::optional<std::vector<Appareil>> appareilsSiLisibles(const Plateforme::Son& son);
// L'uid de l'entrée ou de la sortie par défaut ; rien sans défaut ou sans uid.
std::optional<QString> appareilParDefaut(const Plateforme::Son& son, bool entree);

std::int64_t canaux(const Plateforme::Son& son, const QString& uid, bool entree);
// Rien quand le débit est inconnu (0) ou l'appareil absent.
std::optional<double> debitNominal(const Plateforme::Son& son, const QString& uid);
std::optional<std::int64_t> tailleTampon(const Plateforme::Son& son, const QString& uid);
// En secondes, celle que le nœud annonce ; 0 sans débit positif.
double latence(const Plateforme::Son& son, const QString& uid, bool entree);
TerminalAudio terminal(const Plateforme::Son& son, const QString& uid, bool entree);
// Le format d'entrée d'un micro : son débit et son nombre de canaux ; rien
// pour un appareil absent, sans entrée ou de débit inconnu.
std::optional<Plateforme::FormatCapture> formatEntree(const Plateforme::Son& son, const QString& uid);
// L'objet d'un processus qui joue ou enregistre ; rien s'il n'en a pas.
std::optional<std::uint32_t> objetProcessus(const Plateforme::Son& son, std::int32_t pid);

// L'usage exclusif d'un appareil n'existe pas ici : le journal le dit.
void ecrireHogMode(const JournalCaptation& journal);
QString ligneHogMode();

}  // namespace HAL

// Une notification relayée au superviseur.
struct EvenementHAL {
    enum class Genre {
        listeAppareils,
        entreeParDefaut,
        sortieParDefaut,
        listeProcessus,
        processus,
        appareil,
        formatDuTap,
        serviceRedemarre,
    };
    Genre genre = Genre::listeAppareils;
    std::uint32_t objet = 0;  // processus
    QString uid;              // appareil
    Plateforme::ProprieteSon selecteur = Plateforme::ProprieteSon::aucune;

    static EvenementHAL processus(std::uint32_t objet) { return {Genre::processus, objet, {}, {}}; }
    static EvenementHAL appareil(QString uid, Plateforme::ProprieteSon selecteur) {
        return {Genre::appareil, 0, std::move(uid), selecteur};
    }
    bool operator==(const EvenementHAL&) const = default;
};

// Les écoutes du superviseur. `suivre` et `toutRetirer` sont appelés sur la
// file du superviseur ; le relais l'est sur le fil du serveur de son et ne
// doit que passer l'événement plus loin.
class EcouteHAL final {
public:
    using Relais = std::function<void(const EvenementHAL&)>;

    EcouteHAL(Plateforme::Son& son, Relais relais);
    ~EcouteHAL();
    EcouteHAL(const EcouteHAL&) = delete;
    EcouteHAL& operator=(const EcouteHAL&) = delete;

    // Les cibles suivies deviennent exactement celles-ci ; les événements du
    // système (appareils, défauts, processus, redémarrage) passent toujours
    // dès le premier appel. Nos propres appareils ("fr.quorel.") ne sont
    // jamais suivis.
    void suivre(const std::vector<QString>& appareils, const std::vector<std::uint32_t>& processus,
                std::optional<std::uint32_t> tap);
    // Plus rien ne passe jusqu'au prochain `suivre`.
    void toutRetirer();

    // Ce qui est suivi, pour les tests et le journal.
    bool ecouteSysteme() const;
    std::set<QString> appareilsSuivis() const;
    std::set<std::uint32_t> processusSuivis() const;
    std::optional<std::uint32_t> tapSuivi() const;

    // L'événement à relayer pour une notification de la couche audio, selon
    // ce qui est suivi ; rien quand elle ne concerne aucune cible.
    std::optional<EvenementHAL> filtrer(const Plateforme::EvenementSon& e) const;

private:
    struct Cibles {
        std::set<QString> appareils;
        std::set<std::uint32_t> processus;
        std::optional<std::uint32_t> tap;
    };

    Plateforme::Son& son_;
    Relais relais_;
    mutable std::mutex verrou_;
    Cibles cibles_;
    std::unique_ptr<Plateforme::AbonnementSon> abonnement_;
};

}  // namespace Captation
