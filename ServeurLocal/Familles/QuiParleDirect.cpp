// Les noms en direct de la doublure : chaque tour des autres prend le nom qui
// parle le plus souvent pendant ce tour dans la chronologie reçue (l'état
// au début du tour compris), jamais celui de l'utilisateur.

#include "ServeurLocal/Familles/Famille.h"

#include <map>

namespace serveur {

// Gives one index into "noms" per entry of "paroles", in the same order, with -1 for no name.
Json nommerLesParoles(const Json& corps) {
    const Json& chronologie = corps["chronologie"];
    const auto liste = [&](const char* cle) {
        const Json l = chronologie.value(cle, Json::array());
        return l.is_array() ? l : Json::array();
    };
    const Json noms = liste("noms");
    const Json soi = liste("soi");
    const Json instants = liste("instants");
    Json indices = Json::array();
    for (const auto& parole : corps["paroles"]) {
        // A refused entry still pushes -1, or the following indices would shift.
        if (!parole.is_array() || parole.size() != 3 || !parole[0].is_number() || !parole[1].is_number() ||
            parole[2] != 0) {
            indices.push_back(-1);
            continue;
        }
        const double t0 = parole[0].get<double>();
        const double t1 = parole[1].get<double>();
        std::map<int64_t, int> fois;
        const Json* auDebut = nullptr;
        const auto compter = [&](const Json& instant) {
            const Json parle = instant.value("parle", Json::array());
            if (!parle.is_array())
                return;
            for (const auto& i : parle)
                if (i.is_number_integer() && std::find(soi.begin(), soi.end(), i) == soi.end())
                    ++fois[i.get<int64_t>()];
        };
        // With a turn from 10 to 20 and instants at 8, 10, 15, 20 and 25, 10 replaces 8 as the
        // starting state, 15 and 20 are counted, and 25 is ignored. The instants must be in time
        // order.
        for (const auto& instant : instants) {
            if (!instant.is_object() || !instant.value("t", Json()).is_number())
                continue;
            const double t = instant["t"].get<double>();
            if (t <= t0)
                auDebut = &instant;
            else if (t <= t1)
                compter(instant);
        }
        // Counted after the loop, once the last earlier instant is known; a turn with no instant
        // inside can still get a name.
        if (auDebut)
            compter(*auDebut);
        int64_t choisi = -1;
        int meilleur = 0;
        // The map runs by rising index and the test is strict, so a tie goes to the lowest index.
        for (const auto& [i, n] : fois)
            if (n > meilleur && i >= 0 && i < int64_t(noms.size())) {
                choisi = i;
                meilleur = n;
            }
        indices.push_back(choisi);
    }
    return {{"noms", noms}, {"paroles", indices}};
}

}  // namespace serveur
