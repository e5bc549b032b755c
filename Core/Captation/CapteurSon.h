#pragma once
// La voie « eux » : le son des autres, de toute la machine sauf certains
// processus ou des seules applications choisies. La couche audio en fait un
// flux de captation à nous, relié aux flux de lecture de la portée ; son
// rappel temps réel écrit chaque bloc dans l'anneau de la voie. Le flux naît
// arrêté : c'est l'exécuteur des actions qui le démarre et l'arrête. La
// portée change sur place, sans recréer le flux ni l'anneau.
//
// Toutes les opérations passent sur la file de la voie, une à la fois ; seul
// `objetTapPartage` se lit d'ailleurs, sous le verrou.

#include "Core/Captation/AnneauAudio.h"
#include "Core/Captation/CapteurMicro.h"
#include "Core/Captation/JournalCaptation.h"
#include "Core/Captation/PlanCaptation.h"
#include "Plateforme/Son/Son.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace Captation {

class CapteurSon final {
public:
    struct Ouverture {
        FormatVoie format;
        std::shared_ptr<AnneauAudio> anneau;
    };

    CapteurSon(Plateforme::Son& son, JournalCaptation journal);
    ~CapteurSon();
    CapteurSon(const CapteurSon&) = delete;
    CapteurSon& operator=(const CapteurSon&) = delete;

    // Crée le flux, ses liens et l'anneau, sans démarrer le flux ; une voie
    // qui tient déjà quelque chose est d'abord détruite. Un échec ne laisse
    // rien de créé.
    std::variant<Ouverture, ErreurCapteur> creer(const PorteeTap& portee);
    // Change la portée du flux existant ; un échec ne change rien.
    std::optional<ErreurCapteur> mettreAJour(const PorteeTap& portee);
    // Arrête et détruit le flux, et oublie tout ; ne manque jamais.
    void detruire();

    // Le démarrage et l'arrêt du flux créé (l'exécuteur des actions). Après
    // `arreter`, la voie est arrêtée même quand l'arrêt a échoué.
    bool demarrer();
    bool arreter();

    bool creee() const { return capture_ != nullptr; }
    bool enMarche() const { return enMarche_; }
    std::optional<PorteeTap> portee() const { return portee_; }
    std::optional<FormatVoie> format() const { return format_; }
    std::shared_ptr<AnneauAudio> anneau() const { return anneau_; }

    // L'objet du flux dans le serveur de son, lisible d'autres files ; rien
    // sans flux ou tant que le serveur ne l'a pas encore annoncé.
    std::optional<std::uint32_t> objetTapPartage() const;
    // Le format que le flux annonce maintenant, lisible d'autres files.
    std::optional<Plateforme::FormatCapture> formatTapPartage() const;

    // Il n'y a pas ici d'autorisation à demander pour capter le son des
    // autres : la sonde ne fait que le noter au journal.
    static void sonderAutorisation(const Plateforme::Son& son, const JournalCaptation& journal);

    // La portée telle que la couche audio la prend : les identifiants de
    // bureau n'y ont pas de place, seuls les processus comptent.
    static Plateforme::PorteeSon versPorteeSon(const PorteeTap& portee);
    // Les trames et les paquets de l'anneau : 2 s, même par paquets de 32 trames.
    static std::int64_t capaciteTrames(double debit);
    static std::int64_t capacitePaquets(double debit);

    // Les lignes du journal, pour les tests.
    static QString ligneCreation(const PorteeTap& portee, std::int64_t canaux, double debit);
    static QString ligneMiseAJour(const PorteeTap& portee);
    static QString ligneDestructionNonConfirmee();
    static QString ligneSondeSansProcessus();
    static QString ligneSondeFaite();

    // Le relais entre le rappel temps réel et l'anneau, posé avant le premier
    // démarrage ; il vit aussi longtemps que le flux qui l'appelle.
    struct Relais;

private:
    void oublierLesObjets();
    // Détruit un flux ; faux quand la destruction n'est pas confirmée (le flux
    // et son relais sont alors gardés pour toujours).
    static bool abandonner(std::unique_ptr<Plateforme::CaptureEux>& capture, std::unique_ptr<Relais>& relais);

    Plateforme::Son& son_;
    JournalCaptation journal_;
    std::unique_ptr<Plateforme::CaptureEux> capture_;
    std::unique_ptr<Relais> relais_;
    std::optional<PorteeTap> portee_;
    bool enMarche_ = false;
    std::shared_ptr<AnneauAudio> anneau_;
    std::optional<FormatVoie> format_;
    mutable std::mutex verrou_;
    Plateforme::CaptureEux* capturePartagee_ = nullptr;  // sous verrou_
};

}  // namespace Captation
