#pragma once
// La couche audio sur PipeWire. Voir l'en-tête de SonPipeWire.cpp pour le
// fonctionnement.

#include "Plateforme/Son/Son.h"

namespace Plateforme {

class SonPipeWire final : public Son {
public:
    // Se connecte au serveur de la session (PIPEWIRE_RUNTIME_DIR,
    // XDG_RUNTIME_DIR) et attend le premier état complet, au plus `attenteMs`.
    explicit SonPipeWire(int attenteMs = 3000);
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
