#pragma once
// La voie « moi » : le micro choisi, ouvert par la couche audio avec un rappel
// temps réel qui écrit chaque bloc dans l'anneau de la voie. Rien n'est
// converti ici. Quand la destruction du flux n'est pas confirmée, l'anneau
// est gardé pour toujours plutôt que de risquer une écriture dans de la
// mémoire libérée. Toutes les opérations passent sur la file de la voie,
// une à la fois ; seule `periode` se lit d'ailleurs.

#include "Core/Captation/AnneauAudio.h"
#include "Core/Captation/JournalCaptation.h"
#include "Plateforme/Son/Son.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace Captation {

// Le format d'une voie telle qu'ouverte.
struct FormatVoie {
    double debit = 0;
    std::int64_t canaux = 0;

    bool operator==(const FormatVoie&) const = default;
};

// L'échec d'une opération d'une voie.
struct ErreurCapteur {
    enum class Cas { statut, appareilIntrouvable, formatNonFlottant };
    Cas cas = Cas::statut;
    // statut : ce que la couche audio a répondu (son code est le numéro du cas).
    Plateforme::ErreurSon son = Plateforme::ErreurSon::echec;

    static ErreurCapteur statut(Plateforme::ErreurSon e) { return {Cas::statut, e}; }
    static ErreurCapteur appareilIntrouvable() { return {Cas::appareilIntrouvable, Plateforme::ErreurSon::aucune}; }
    static ErreurCapteur formatNonFlottant() { return {Cas::formatNonFlottant, Plateforme::ErreurSon::aucune}; }
    std::int32_t code() const { return static_cast<std::int32_t>(son); }
    bool operator==(const ErreurCapteur&) const = default;
};

class CapteurMicro final {
public:
    struct Ouverture {
        FormatVoie format;
        std::shared_ptr<AnneauAudio> anneau;
    };

    CapteurMicro(Plateforme::Son& son, JournalCaptation journal);
    ~CapteurMicro();
    CapteurMicro(const CapteurMicro&) = delete;
    CapteurMicro& operator=(const CapteurMicro&) = delete;

    // Ouvre et démarre le micro de cet uid ; une voie ouverte est d'abord
    // fermée. Un échec ne laisse rien d'ouvert.
    std::variant<Ouverture, ErreurCapteur> ouvrir(const QString& uid);
    // Arrête et détruit le flux ; ne manque jamais.
    void fermer();

    // La pause et la reprise d'une voie ouverte, sans la détruire. Après
    // `suspendre`, la voie est arrêtée même quand l'arrêt a échoué.
    bool suspendre();
    bool reprendre();

    bool ouverte() const { return capture_ != nullptr; }
    bool enMarche() const { return enMarche_; }
    std::optional<QString> uid() const { return uid_; }
    std::optional<FormatVoie> format() const { return format_; }
    std::shared_ptr<AnneauAudio> anneau() const { return anneau_; }

    // La durée d'un bloc d'entrée, en secondes (512 trames à 48 kHz avant
    // toute ouverture).
    double periode() const;

    // Les lignes du journal, pour les tests.
    static QString ligneOuverture(std::int64_t canaux, std::int64_t canauxAppareil, double debit);
    static QString ligneDestructionNonConfirmee();

private:
    void oublierLesObjets();

    Plateforme::Son& son_;
    JournalCaptation journal_;
    std::unique_ptr<Plateforme::CaptureSon> capture_;
    std::optional<QString> uid_;
    bool enMarche_ = false;
    std::shared_ptr<AnneauAudio> anneau_;
    std::optional<FormatVoie> format_;
    mutable std::mutex verrou_;
    double periode_ = 512.0 / 48000.0;
};

}  // namespace Captation
