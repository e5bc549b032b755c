#pragma once
// La santé d'une voie (SentinelleFlux : une mesure de niveau toutes les
// 100 ms de temps de réunion) et les niveaux habituels de chaque micro,
// gardés d'une réunion à l'autre (ReferencesNiveauMicro).

#include "Core/Captation/Constat.h"
#include "Core/Captation/SuiviSignal.h"
#include "Core/Captation/VoieCaptation.h"

#include <QtCore/QString>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace Captation {

// Sur la file du traitement seulement ; aucun verrou.
class SentinelleFlux final {
public:
    explicit SentinelleFlux(VoieCaptation voie) : voie_(voie) {}

    struct Fenetre {
        MesureSignal mesure;
        std::vector<float> niveaux;  // dB, un par canal
    };

    // Un paquet (un rappel, aucune perte) ou un passage sur l'anneau (aucun
    // échantillon, les pertes trouvées). Rend la mesure quand la fenêtre
    // ouverte atteint 0,1 s de temps de réunion.
    std::optional<Fenetre> ajouter(const float* echantillons, std::size_t nombre, std::int64_t canaux,
                                   std::int64_t rappels, std::int64_t debordements, double instant);
    void reinitialiser();

    VoieCaptation voie() const { return voie_; }

private:
    VoieCaptation voie_;
    std::optional<double> debut_;
    std::int64_t nombreCanaux_ = 0;
    std::vector<double> sommes_;
    std::vector<bool> nonNuls_;
    std::int64_t trames_ = 0;
    std::int64_t rappels_ = 0;
    std::int64_t debordements_ = 0;
};

// Sous "quorel.captation.referencesMicro" : un objet JSON uid du micro →
// {"planchers": [...], "paroles": [...]}, les plus anciens d'abord.
namespace ReferencesNiveauMicro {

inline const QString cle = QStringLiteral("quorel.captation.referencesMicro");

// Une valeur absente ou illisible compte comme aucune référence.
std::map<QString, ReferenceNiveau> lire();
// Faux quand l'encodage échoue : rien n'est alors écrit.
bool ecrire(const std::map<QString, ReferenceNiveau>& references);
// Ajoute la réunion d'un micro quand elle a donné 30 s de son mesuré ; vrai
// quand quelque chose a été écrit.
bool ajouterSeance(const QString& uid, const SuiviSignal& suivi);

}  // namespace ReferencesNiveauMicro

}  // namespace Captation
