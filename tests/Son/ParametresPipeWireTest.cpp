#include "Plateforme/Son/ParametresPipeWire.h"

#include <spa/param/param.h>
#include <spa/param/props.h>
#include <spa/param/route.h>
#include <spa/pod/builder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Plateforme;
using namespace Plateforme::ParametresPipeWire;

namespace {

// Une route telle que le serveur la décrit.
struct RouteEcrite {
    std::optional<spa_direction> direction;
    std::optional<int> appareil;
    const char* nom = nullptr;
    const char* type = nullptr;
    std::optional<bool> coupe;
    std::vector<float> volumes;
};

const spa_pod* ecrire(spa_pod_builder& b, const RouteEcrite& r) {
    spa_pod_frame objet{};
    spa_pod_builder_push_object(&b, &objet, SPA_TYPE_OBJECT_ParamRoute, SPA_PARAM_Route);
    spa_pod_builder_prop(&b, SPA_PARAM_ROUTE_index, 0);
    spa_pod_builder_int(&b, 1);
    if (r.direction) {
        spa_pod_builder_prop(&b, SPA_PARAM_ROUTE_direction, 0);
        spa_pod_builder_id(&b, *r.direction);
    }
    if (r.appareil) {
        spa_pod_builder_prop(&b, SPA_PARAM_ROUTE_device, 0);
        spa_pod_builder_int(&b, *r.appareil);
    }
    if (r.nom) {
        spa_pod_builder_prop(&b, SPA_PARAM_ROUTE_name, 0);
        spa_pod_builder_string(&b, r.nom);
    }
    spa_pod_builder_prop(&b, SPA_PARAM_ROUTE_info, 0);
    spa_pod_frame info{};
    spa_pod_builder_push_struct(&b, &info);
    spa_pod_builder_int(&b, r.type ? 2 : 1);
    spa_pod_builder_string(&b, "port.availability");
    spa_pod_builder_string(&b, "yes");
    if (r.type) {
        spa_pod_builder_string(&b, "port.type");
        spa_pod_builder_string(&b, r.type);
    }
    spa_pod_builder_pop(&b, &info);
    if (r.coupe || !r.volumes.empty()) {
        spa_pod_builder_prop(&b, SPA_PARAM_ROUTE_props, 0);
        spa_pod_frame props{};
        spa_pod_builder_push_object(&b, &props, SPA_TYPE_OBJECT_Props, SPA_PARAM_Route);
        if (r.coupe) {
            spa_pod_builder_prop(&b, SPA_PROP_mute, 0);
            spa_pod_builder_bool(&b, *r.coupe);
        }
        if (!r.volumes.empty()) {
            spa_pod_builder_prop(&b, SPA_PROP_channelVolumes, 0);
            spa_pod_builder_array(&b, sizeof(float), SPA_TYPE_Float, std::uint32_t(r.volumes.size()), r.volumes.data());
        }
        spa_pod_builder_pop(&b, &props);
    }
    return static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &objet));
}

}  // namespace

TEST(ParametresPipeWire, uneRouteActiveDonneSonTerminalEtSonVolumeMateriel) {
    std::uint8_t memoire[2048];
    spa_pod_builder b{};
    spa_pod_builder_init(&b, memoire, sizeof memoire);
    const auto route = lireRoute(
        ecrire(b, {SPA_DIRECTION_OUTPUT, 3, "analog-output-headphones", "headphones", true, {0.125f, 0.125f}}));
    ASSERT_TRUE(route);
    EXPECT_TRUE(route->sortie);
    EXPECT_EQ(route->appareil, 3);
    EXPECT_EQ(route->nom, "analog-output-headphones");
    EXPECT_EQ(route->type, "headphones");
    EXPECT_EQ(route->coupe, true);
    ASSERT_TRUE(route->volume);
    EXPECT_NEAR(*route->volume, 0.5f, 1e-4f);
    EXPECT_EQ(terminalDeRoute(*route, false), TerminalSon::casque);
}

TEST(ParametresPipeWire, uneRouteSansDirectionOuSansAppareilNeSeLitPas) {
    std::uint8_t memoire[2048];
    for (const RouteEcrite& r :
         {RouteEcrite{std::nullopt, 0, "x"}, RouteEcrite{SPA_DIRECTION_INPUT, std::nullopt, "x"}}) {
        spa_pod_builder b{};
        spa_pod_builder_init(&b, memoire, sizeof memoire);
        EXPECT_FALSE(lireRoute(ecrire(b, r)));
    }
    EXPECT_FALSE(lireRoute(nullptr));
}

TEST(ParametresPipeWire, leTerminalSeDeduitDuTypeOuANommeDeLaRoute) {
    struct Cas {
        const char* nom;
        const char* type;
        bool entree;
        TerminalSon attendu;
    };
    const Cas cas[] = {
        {"analog-output-speaker", "speaker", false, TerminalSon::hautParleur},
        {"analog-output-headphones", "", false, TerminalSon::casque},
        {"analog-input-headset-mic", "headset", true, TerminalSon::microCasque},
        {"analog-input-internal-mic", "mic", true, TerminalSon::micro},
        {"hdmi-output-0", "hdmi", false, TerminalSon::hdmi},
        {"iec958-stereo-output", "spdif", false, TerminalSon::numerique},
        {"analog-input-linein", "line", true, TerminalSon::ligne},
        {"inconnue", "", false, TerminalSon::inconnu},
    };
    for (const Cas& c : cas) {
        Route r;
        r.nom = c.nom;
        r.type = c.type;
        EXPECT_EQ(terminalDeRoute(r, c.entree), c.attendu) << c.nom;
    }
}

TEST(ParametresPipeWire, desPropsSansCoupureNiVolumeLaissentLesValeursConnues) {
    std::uint8_t memoire[512];
    spa_pod_builder b{};
    spa_pod_builder_init(&b, memoire, sizeof memoire);
    spa_pod_frame f{};
    spa_pod_builder_push_object(&b, &f, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props);
    spa_pod_builder_prop(&b, SPA_PROP_volume, 0);
    spa_pod_builder_float(&b, 0.3f);
    const auto* props = static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &f));
    std::optional<bool> coupe = false;
    std::optional<float> volume = 0.25f;
    lireCoupureEtVolume(props, coupe, volume);
    EXPECT_EQ(coupe, false);
    EXPECT_EQ(volume, 0.25f);
}
