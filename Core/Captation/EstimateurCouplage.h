#pragma once
// L'estimateur du couplage acoustique entre le son des autres (Eux) et le
// micro (Moi) : avec quel retard et quel gain le son des autres revient dans
// le micro. Il décime les deux voies (8 kHz par défaut), garde une fenêtre
// glissante des deux et, toutes les `pasAnalyse` secondes tant que les autres
// s'entendent, corrèle les deux fenêtres (transformée de phase), cherche le pic
// dans la plage de retards attendue et fait avancer son état.
//
// Tout se passe sur le fil du traitement ; aucun verrou. Rien n'est alloué
// pendant le flux, sauf quand une remise à zéro change la longueur de fenêtre.

#include "Core/Captation/Couplage.h"
#include "Core/Captation/TransformeeFourier.h"

#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Captation {

class EstimateurCouplage {
public:
    // Le résultat d'une analyse.
    struct Mesure {
        double delai = 0;
        float gain = 0;
        float puissance = 0;
        // Absente quand aucun pic n'a été trouvé dans la plage.
        std::optional<float> confiance;
        // La confiance du meilleur pic au-delà de la plage.
        std::optional<float> confianceHorsPlage;
    };

    struct Pic {
        int retard = 0;
        float confiance = 0;
        bool operator==(const Pic&) const = default;
    };

    EstimateurCouplage(const ContexteEcho& contexte, const ReglagesCouplage& reglages);
    ~EstimateurCouplage();
    EstimateurCouplage(const EstimateurCouplage&) = delete;
    EstimateurCouplage& operator=(const EstimateurCouplage&) = delete;

    // Les échantillons à 16 kHz d'un même pas, Moi et Eux ; seuls les
    // min(moi, eux) premiers servent.
    void ajouter(std::span<const float> moi, std::span<const float> eux);

    // Un nouveau contexte, en repartant éventuellement d'un couplage connu.
    void reinitialiser(const ContexteEcho& contexte, std::optional<EtatCouplage> depart,
                       std::optional<float> puissance);

    const EtatCouplage& etat() const { return etat_; }
    std::optional<float> rapportPuissance() const { return rapportPuissance_; }
    int pasEchantillons() const { return pasEchantillons_; }
    int fenetre() const;
    int fenetresLibres() const { return fenetresLibres_; }
    void setFenetresLibres(int n) { fenetresLibres_ = n; }

    int facteur() const { return facteur_; }
    double frequenceAnalyse() const { return frequenceAnalyse_; }
    std::span<const float> filtre() const { return filtre_; }
    int tailleBloc() const { return tailleBloc_; }
    float monteeParFenetre() const { return monteeParFenetre_; }
    const ContexteEcho& contexte() const { return contexte_; }

    // La longueur de fenêtre, en échantillons décimés, pour une plage de
    // retards et une fréquence d'analyse.
    static int fenetre(const PlageDelai& plage, double fa);

    // Le pic d'une corrélation de `n` valeurs (retard k ≥ 0 en k, retard k < 0
    // en n + k ; |k| ≥ `fenetre` vaut 0) entre les retards `de` et `a`.
    static std::optional<Pic> pic(std::span<const float> correlation, int fenetre, int de, int a, int exclusion);

    // La conclusion d'une analyse, `dureeActive` secondes de son des autres
    // audible depuis la précédente. Publique pour mener l'état sans signal.
    void conclure(const Mesure& mesure, double dureeActive);

private:
    struct TamponsCorrelation;

    void decimer();
    void etape();
    Mesure analyser();
    std::pair<float, float> gainEtPuissance(int retard) const;
    void remettreLesCompteurs();

    EtatCouplage etat_;
    std::optional<float> rapportPuissance_;
    ReglagesCouplage reglages_;
    ContexteEcho contexte_;
    int facteur_ = 1;
    double frequenceAnalyse_ = 16000;
    int longueurFiltre_ = 1;
    std::vector<float> filtre_;
    int capaciteAttente_ = 0;
    std::vector<float> attenteMoi_, attenteEux_;
    int nAttente_ = 0;
    int capaciteDecimes_ = 0;
    std::vector<float> decimesMoi_, decimesEux_;
    std::unique_ptr<TamponsCorrelation> tampons_;
    int ecriture_ = 0;
    int tailleBloc_ = 1;
    float sommeBloc_ = 0;
    int nBloc_ = 0;
    int capaciteBlocs_ = 1000;
    std::vector<float> blocsDB_;
    int nBlocs_ = 0;
    int ecritureBlocs_ = 0;
    int blocsDepuisEtape_ = 0;
    int pasEchantillons_ = 1;
    int depuisEtape_ = 0;
    float monteeParFenetre_ = 1;
    int fenetresLibres_ = 0;
    double cumulSansPic_ = 0;
    int suiteHors_ = 0;
    int suiteConcordante_ = 0;
    std::optional<double> dernierDelaiConfiant_;
};

}  // namespace Captation
