#pragma once
// L'étage d'écho de la voie Moi : garde quelques secondes du son des autres,
// nourrit l'estimateur du couplage et, dès qu'un couplage stable est connu,
// relit ce son au retard mesuré pour que la porte spectrale nettoie le bloc du
// micro sur place, après que le filtre adaptatif en a soustrait l'écho
// linéaire (un filtre neuf apprend d'abord la dernière seconde, un filtre
// repris rattrape les blocs qu'il n'a pas vus). Il note, bloc par bloc, la part d'écho du micro, et garde
// deux minutes des états du couplage, que l'enregistreur lit depuis d'autres
// fils. Il retient le couplage de chaque paire micro / sortie, en mémoire pour
// la session et d'un lancement à l'autre.

#include "Core/Captation/Couplage.h"
#include "Core/Captation/EstimateurCouplage.h"
#include "Core/Captation/FiltreEcho.h"
#include "Core/Captation/HistoriqueEux.h"
#include "Core/Captation/MemoireCouplage.h"
#include "Core/Captation/PorteSpectrale.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace Captation {

// L'état de l'écho tel que l'enregistreur le lit sur un tour de parole.
struct EtatEcho {
    EtatCouplage couplage;
    EchoApriori apriori = EchoApriori::incertain;

    bool operator==(const EtatEcho&) const = default;
};

// Ce que le traitement et l'enregistreur connaissent de l'étage d'écho.
class TraitementEcho {
public:
    virtual ~TraitementEcho() = default;

    // Le bloc du micro (`pas` échantillons, nettoyé sur place), le bloc du son
    // des autres sur la même durée (absent quand il n'y en a pas) et l'instant
    // du bloc sur l'horloge de la réunion, en secondes.
    virtual void traiterBloc(std::span<float> moi, std::optional<std::span<const float>> eux, double instant) = 0;
    virtual int pas() const = 0;
    virtual float partDernierPas() const = 0;
    virtual void setPartDernierPas(float part) = 0;
    virtual void reinitialiser(const ContexteEcho& contexte) = 0;
    virtual void changementDeVolume() = 0;
    virtual bool estSuspendu() const = 0;
    virtual void setEstSuspendu(bool suspendu) = 0;
    virtual EtatCouplage etatPublie() const = 0;
    // La part d'écho du micro entre deux instants (0 … 1), ou rien sans preuve.
    virtual std::optional<double> partDEcho(double de, double a) const = 0;
    // Les états en vigueur entre deux instants, du plus ancien au plus récent.
    virtual std::vector<EtatEcho> etats(double de, double a) const = 0;
};

class EchoMaison final : public TraitementEcho {
public:
    EchoMaison(const ReglagesCouplage& reglagesCouplage, const ReglagesPorte& reglagesPorte,
               std::shared_ptr<MemoireCouplage> memoire);

    void traiterBloc(std::span<float> moi, std::optional<std::span<const float>> eux, double instant) override;
    int pas() const override { return pas_; }
    float partDernierPas() const override { return partDernierPas_; }
    void setPartDernierPas(float part) override { partDernierPas_ = part; }
    void reinitialiser(const ContexteEcho& contexte) override;
    void changementDeVolume() override;
    bool estSuspendu() const override;
    void setEstSuspendu(bool suspendu) override;
    EtatCouplage etatPublie() const override;
    std::optional<double> partDEcho(double de, double a) const override;
    std::vector<EtatEcho> etats(double de, double a) const override;

    // Sur le fil du traitement.
    const EtatCouplage& etatTraitement() const { return etatTraitement_; }
    const ContexteEcho& contexte() const { return contexte_; }
    const HistoriqueEux& historique() const { return historique_; }
    std::span<const float> reference() const { return reference_; }
    const EstimateurCouplage& estimateur() const { return estimateur_; }
    const PorteSpectrale& porte() const { return porte_; }
    FiltreEcho& filtre() { return filtre_; }
    // Le retard (échantillons) auquel le filtre lit le son des autres, moins
    // son avance ; rien tant qu'il n'a pas servi depuis le dernier oubli.
    std::optional<long long> ancrageFiltre() const { return ancrageFiltre_; }

private:
    struct EntreeEtat {
        double instant;
        EtatEcho etat;
    };

    void publier();
    void memoriser(const CoupleAppareils& couple);

    PorteSpectrale porte_;
    FiltreEcho filtre_;
    std::optional<long long> ancrageFiltre_;
    int pas_;
    double dureePas_;
    ContexteEcho contexte_;
    EstimateurCouplage estimateur_;
    std::unordered_map<CoupleAppareils, EtatCouplage, HachageCouple> cache_;
    std::unordered_map<CoupleAppareils, float, HachageCouple> cachePuissance_;
    std::shared_ptr<MemoireCouplage> memoire_;
    double derniereMemorisation_;
    EtatCouplage etatTraitement_;
    std::atomic<bool> estSuspendu_ = false;
    float partDernierPas_ = 0;
    HistoriqueEux historique_;
    // La dernière seconde du micro tel qu'il entre : un filtre neuf la
    // rattrape avant d'agir.
    HistoriqueEux historiqueMoi_;
    int blocsMoi_ = 0;
    int blocsSansFiltre_ = 0;  // depuis le dernier bloc que le filtre a vu
    std::vector<float> moiPasse_;
    std::vector<float> reference_;
    std::vector<float> referenceFiltre_;
    std::vector<float> nette_;
    std::vector<float> silence_;

    mutable std::mutex verrou_;
    EtatCouplage etatPublie_;
    int capaciteParts_;
    std::vector<double> partsInstant_;
    std::vector<float> partsEnergie_;
    std::vector<float> partsEcho_;
    std::vector<char> partsMesurees_;
    int ecritureParts_ = 0;
    int nParts_ = 0;
    std::vector<EntreeEtat> historiqueEtats_;
};

}  // namespace Captation
