/*
 * Declares the pure rules that turn an observed Constat into a capture plan, and that plan into
 * actions. plan() draws on choisirMicro, planMoi, planEux and prioriEcho, in that order, and
 * returns one PlanCaptation holding both voies, the expected echo, the delay range and the alerts.
 * actions() then compares the plan with what the voies hold, and lotAExecuter cuts the result down
 * to what can run at once. Rules that need memory, such as choisirCanaux and verdictFin, take it
 * by reference together with the current time, so they read no clock. The maj functions take a set
 * and return the updated one.
 */
#pragma once
// Les règles de la captation : des fonctions pures, qui prennent et rendent
// des valeurs. L'état qu'une règle garde d'un appel à l'autre (EtatCanaux,
// SuiviFin…) appartient à l'appelant, qui le passe et le reprend.

#include "Core/Captation/ChronologieReunion.h"
#include "Core/Captation/Constat.h"
#include "Core/Captation/PlanCaptation.h"
#include "Core/Captation/SuiviSignal.h"

#include <QtCore/QString>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace Captation {

// L'issue de la résolution d'un processus.
struct ResolutionIdentite {
    enum class Genre { application, soiMeme, inconnue };
    Genre genre = Genre::inconnue;
    // Meaningful only when genre is application; the other two factories leave it at its default
    // value.
    IdentiteApplication identite;  // application

    static ResolutionIdentite application(IdentiteApplication i) { return {Genre::application, std::move(i)}; }
    static ResolutionIdentite soiMeme() { return {Genre::soiMeme}; }
    // Relies on the default of genre, so a default-constructed resolution means unknown.
    static ResolutionIdentite inconnue() { return {}; }
    bool operator==(const ResolutionIdentite&) const = default;
};

// The actions are ordered and must run in that order. soldees holds the voies whose requested
// rebuild these actions satisfy, or make pointless because nothing is left to rebuild; a requested
// voie missing from it still has its rebuild pending.
struct DiffCaptation {
    std::vector<ActionCaptation> actions;
    std::set<VoieCaptation> soldees;
    bool operator==(const DiffCaptation&) const = default;
};

using EnsembleCles = std::set<CleApplication>;

namespace Regles {

// ---- Identité des processus et familles ----

const std::map<QString, QString>& nomsAffiches();

ResolutionIdentite resoudreIdentite(const InfoProcessus& info, const std::vector<InfoProcessus>& ancetres,
                                    std::int32_t pidQuorel);
QString nomRegulier(const InfoProcessus& info, const QString& bundleID);
QString dernierSegment(const QString& s);
IdentiteApplication identite(const CleApplication& cle, const Constat& constat);
std::vector<ProcessusResolu> famille(const EnsembleCles& cles, const Constat& constat);
bool coherent(const QString& uid, const Constat& constat);
bool tenuParUnAutre(const QString& uid, const Constat& constat);
std::vector<std::optional<IdentiteApplication>> autresClients(const Constat& constat, const ContextePlan& contexte);
std::vector<std::optional<IdentiteApplication>> autresClients(const Constat& constat, const EnsembleCles& acceptees,
                                                              const EnsembleCles& ayantJoue);
EnsembleCles majAyantJoue(EnsembleCles ensemble, const EnsembleCles& acceptees, const Constat& constat);
EnsembleCles majVusAuMicro(EnsembleCles ensemble, const EnsembleCles& acceptees, const Constat& constat);
EnsembleCles majOntJoueAuMicro(EnsembleCles ensemble, const Constat& constat);

// Keeps the first occurrence of each value and the original order: {3, 1, 3} gives {3, 1}. The
// search is linear for each element, which suits short lists and asks only for operator== of T.
template <typename T>
std::vector<T> sansDoublon(const std::vector<T>& liste) {
    std::vector<T> r;
    for (const auto& e : liste)
        if (std::find(r.begin(), r.end(), e) == r.end())
            r.push_back(e);
    return r;
}

// ---- Le plan ----

inline constexpr double seuilCanauxDB = 6.0;
// How long a new channel selection must stay the same before choisirCanaux adopts it, in the unit
// of its maintenant argument.
inline constexpr double hystereseCanaux = 2.0;
// Minimum age of an uncovered sound before sonNonCouvert takes it into account, in the unit of its
// maintenant argument.
inline constexpr double delaiSonNonCouvert = 10.0;

std::set<Mecanisme> mesuresPerturbantes();
std::uint32_t sourceHautParleurs();
std::uint32_t sourceCasque();

PlanCaptation plan(const Constat& constat, const ContextePlan& contexte);
ChoixMicro choisirMicro(const Constat& constat, const std::vector<CleApplication>& acceptees,
                        const std::optional<QString>& choisi, const std::optional<QString>& dejaLu,
                        const std::optional<QString>& ouvrirMaintenant);
// Appends to alertes without clearing it, as planEux does, so one list can collect the alerts of
// both voies.
PlanMoi planMoi(const Constat& constat, const ContextePlan& contexte, const std::vector<ProcessusResolu>& fam,
                const EnsembleCles& vus, const ChoixMicro& choix, std::vector<AlerteCaptation>& alertes);
PlanEux planEux(const Constat& constat, const ContextePlan& contexte, const EnsembleCles& acceptees,
                const EnsembleCles& ontJoue, const std::vector<ProcessusResolu>& fam,
                const std::vector<std::optional<IdentiteApplication>>& autres, std::vector<AlerteCaptation>& alertes);
EchoApriori prioriEcho(const Constat& constat, const std::vector<QString>& sorties,
                       const std::optional<QString>& micro);
EchoApriori apriori(const QString& sortie, const Constat& constat, const std::optional<QString>& micro);
// paireStereo counts channels from 1, while niveauxDB, zerosExacts and the returned channels count
// from 0. etat must be the same object from one call to the next, otherwise the hysteresis never
// builds up.
SelectionCanaux choisirCanaux(std::int64_t nombre, const std::vector<std::int64_t>& paireStereo,
                              const std::vector<float>& niveauxDB, const std::vector<bool>& zerosExacts,
                              EtatCanaux& etat, double maintenant);
std::optional<CleApplication> sonNonCouvert(const Constat& constat, const EnsembleCles& acceptees,
                                            const EnsembleCles& ayantJoue, bool suspendreSiAutreClient,
                                            std::optional<double> microDepuis,
                                            const std::map<std::uint32_t, double>& sortiesClient, double maintenant);

// ---- Les actions ----

DiffCaptation actions(const EtatMateriel& de, const PlanCaptation& vers, const std::set<VoieCaptation>& reconstruire);
// Returns a prefix of the list, never a reordered or filtered one.
std::vector<ActionCaptation> lotAExecuter(const std::vector<ActionCaptation>& actions);

// ---- Le temps, la fin ----

CorrectionAlignement corrigerAlignement(std::int64_t ecart, bool blocCalme, double attenteDepuis);
VerdictFin verdictFin(SuiviFin& suivi, const Constat& constat, const std::vector<CleApplication>& acceptees,
                      const EnsembleCles& vusAuMicro, double maintenant);

// ---- Sourdines, langues ----

const EnsembleCles& sourdinesDOffice();
bool estMuette(const IdentiteApplication& application, const EtatSourdines& etat);
EtatSourdines migrerSourdines(EtatSourdines etat, const std::vector<IdentiteApplication>& vues);
std::vector<QString> languesARendre(const std::vector<QString>& reservees, int plafond, const QString& voulue,
                                    const std::set<QString>& gardees);

}  // namespace Regles
}  // namespace Captation
