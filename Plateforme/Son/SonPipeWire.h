#pragma once
// La couche audio sur PipeWire. Voir l'en-tête de SonPipeWire.cpp pour le
// fonctionnement.

#include "Plateforme/Son/Son.h"

namespace Plateforme {

class SonPipeWire final : public Son {
public:
    // Se connecte au serveur de la session (PIPEWIRE_RUNTIME_DIR,
    // XDG_RUNTIME_DIR ; `serveur` pour un autre que celui par défaut) et
    // attend le premier état complet, au plus `attenteMs`. Un serveur perdu
    // ou absent est réessayé toutes les demi-secondes ; quand il revient,
    // l'état se remplit de nouveau et l'événement serviceRedemarre suit. Les
    // captures ouvertes avant la perte sont mortes : il faut les rouvrir.
    // Aucune capture ne doit survivre à la couche qui l'a ouverte.
    explicit SonPipeWire(int attenteMs = 3000, const QString& serveur = {});
    ~SonPipeWire() override;

    std::shared_ptr<const EtatSon> etat() const override;
    std::unique_ptr<AbonnementSon> ecouter(Ecouteur ecouteur) override;
    std::unique_ptr<CaptureSon> ouvrirMicro(const QString& uid, RappelCapture rappel, ErreurSon* erreur) override;
    std::unique_ptr<CaptureEux> creerCaptureEux(const PorteeSon& portee, RappelCapture rappel,
                                                ErreurSon* erreur) override;

    // Attend que le serveur ait répondu à tout ce qui lui a été demandé et que
    // l'état publié en tienne compte. Faux si le serveur ne répond pas à temps.
    bool synchroniser(int attenteMs = 2000);

    struct Interne;

private:
    std::unique_ptr<Interne> d_;
};

}  // namespace Plateforme
