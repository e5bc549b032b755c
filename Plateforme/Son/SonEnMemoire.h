#pragma once
// La doublure de la couche audio : un état écrit par le test (appareils,
// processus, défauts), les événements qui en découlent, des flux de captation
// dont le test livre lui-même les blocs, et des pannes sur commande.
// Tout se passe sur le fil du test : les écouteurs sont appelés pendant
// `modifier` ou `emettre`.

#include "Plateforme/Son/Son.h"

#include <mutex>

namespace Plateforme {

class SonEnMemoire final : public Son {
public:
    SonEnMemoire();
    ~SonEnMemoire() override;

    std::shared_ptr<const EtatSon> etat() const override;
    std::unique_ptr<AbonnementSon> ecouter(Ecouteur ecouteur) override;
    std::unique_ptr<CaptureSon> ouvrirMicro(const QString& uid, RappelCapture rappel, ErreurSon* erreur) override;
    std::unique_ptr<CaptureEux> creerCaptureEux(const PorteeSon& portee, RappelCapture rappel,
                                                ErreurSon* erreur) override;

    // Change l'état et émet les événements qui vont de l'ancien au nouveau.
    void modifier(const std::function<void(EtatSon&)>& changement);
    // Émet un événement tel quel (service redémarré, format de la capture…).
    void emettre(const EvenementSon& evenement);

    // Pannes sur commande : la prochaine ouverture échoue avec cette erreur ;
    // les démarrages échouent ; les destructions ne sont pas confirmées.
    void echouerProchaineOuverture(ErreurSon erreur);
    void echouerDemarrages(bool oui);
    void nePasConfirmerDestructions(bool oui);
    // Le format des prochaines captures des autres (stéréo au débit du graphe sinon).
    void formatEux(FormatCapture format);

    // Une capture ouverte par la doublure, pour y livrer des blocs.
    class Capture {
    public:
        virtual ~Capture() = default;
        // Appelle le rappel avec ce bloc quand le flux est en marche ; rend
        // faux sinon (le bloc est perdu, comme sur un vrai flux arrêté).
        virtual bool livrer(const BlocCapture& bloc) = 0;
        virtual bool estMicro() const = 0;
        virtual QString uid() const = 0;       // micro
        virtual PorteeSon portee() const = 0;  // autres
        virtual bool enMarche() const = 0;
        virtual bool detruite() const = 0;
        virtual int changementsDePortee() const = 0;
    };
    // Les captures encore vivantes, dans l'ordre d'ouverture.
    std::vector<Capture*> captures() const;

    struct Etat;

private:
    std::shared_ptr<Etat> etat_;
};

}  // namespace Plateforme
