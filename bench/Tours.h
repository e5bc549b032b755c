#pragma once
// Toutes les mesures d'un banc passées plusieurs tours de suite, le temps de
// processeur par itération de chacune gardé tour après tour (la machine peut
// être partagée) : une cible compte pour atteinte quand chaque tour l'atteint.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Tours {

inline constexpr int kTours = 3;

class Rapporteur final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, std::vector<double>> temps;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                temps[nom(r)].push_back(r.GetAdjustedCPUTime());
        ConsoleReporter::ReportRuns(runs);
    }
    // Le nom de la mesure et ses arguments, sans ses réglages (durée, répétitions).
    static std::string nom(const Run& r) {
        return r.run_name.args.empty() ? r.run_name.function_name
                                       : r.run_name.function_name + "/" + r.run_name.args;
    }
    // Le rapport des deux mesures à chaque tour ; vide si l'une manque.
    std::vector<double> rapports(const std::string& mesure, const std::string& ancre) const {
        const auto m = temps.find(mesure), a = temps.find(ancre);
        if (m == temps.end() || a == temps.end() || m->second.size() != a->second.size())
            return {};
        std::vector<double> r;
        for (std::size_t k = 0; k < m->second.size(); ++k)
            r.push_back(m->second[k] / std::max(1e-12, a->second[k]));
        return r;
    }
};

// Les tours de toutes les mesures choisies ; faux si la ligne de commande est fautive.
inline bool passer(int& argc, char** argv, Rapporteur& rapporteur) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    for (int tour = 0; tour < kTours; ++tour)
        benchmark::RunSpecifiedBenchmarks(&rapporteur);
    benchmark::Shutdown();
    return true;
}

// Chaque tour et le verdict : la cible est atteinte quand chaque tour la tient ;
// sans cible, les tours seuls, pour situer.
template <typename Tient>
void verdict(const char* quoi, const std::vector<double>& rapports, const char* cible, Tient tient) {
    if (rapports.empty())
        return;
    bool atteinte = true;
    std::printf("%s :", quoi);
    for (double r : rapports) {
        std::printf(" %.2f", r);
        atteinte = atteinte && tient(r);
    }
    if (cible == nullptr)
        std::printf("\n");
    else
        std::printf(" (cible : %s, à chacun des %zu tours) : %s\n", cible, rapports.size(),
                    atteinte ? "atteinte" : "manquée");
}

}  // namespace Tours
