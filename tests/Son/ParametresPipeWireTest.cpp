/*
 * Hand-builds SPA pods in local buffers and feeds them to the functions that turn PipeWire
 * parameters into plain values, with no server involved. ecrire assembles a route from
 * RouteEcrite, and its result goes straight into lireRoute, whose Route may then pass to
 * terminalDeRoute. The other tests write Props and latency pods themselves, or run tables of
 * inputs against small calculations. A pod lives inside the buffer of its builder, so that buffer
 * has to stay in scope and unreused for as long as the pod is read.
 */
#include "Plateforme/Son/ParametresPipeWire.h"

#include <spa/param/latency-utils.h>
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
    // A field left empty or null is not written at all, which is how the tests produce incomplete
    // routes.
    std::optional<spa_direction> direction;
    std::optional<int> appareil;
    const char* nom = nullptr;
    const char* type = nullptr;
    std::optional<bool> coupe;
    std::vector<float> volumes;
};

// The returned pod points into the memory given to b. It is valid only while that memory lives and
// has not been written over by another builder.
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
    // The info struct starts with its number of key and value pairs, then lists them as strings.
    // The count has to match what follows: 2 with a type, 1 with the availability alone.
    spa_pod_builder_int(&b, r.type ? 2 : 1);
    spa_pod_builder_string(&b, "port.availability");
    spa_pod_builder_string(&b, "yes");
    if (r.type) {
        spa_pod_builder_string(&b, "port.type");
        spa_pod_builder_string(&b, r.type);
    }
    spa_pod_builder_pop(&b, &info);
    // The nested Props object exists only if there is a mute or a volume to carry, so a route can
    // also come without any.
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
    // The channel volumes are linear and the expected volume is their cube root: 0.5 × 0.5 × 0.5 =
    // 0.125, hence 0.5 below.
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
    // The first route lacks its direction but has device 0, a real index that differs from no
    // device. The second has a direction and no device.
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
    // Two rows have an empty type. The headphones are then recognised by the route name alone,
    // while a name that says nothing gives inconnu.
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
    // This is the single overall volume, not channelVolumes, and it must not be taken for the
    // device's volume.
    spa_pod_builder_prop(&b, SPA_PROP_volume, 0);
    spa_pod_builder_float(&b, 0.3f);
    const auto* props = static_cast<const spa_pod*>(spa_pod_builder_pop(&b, &f));
    // The starting values differ from the 0.3 in the pod, so an overwrite would show.
    std::optional<bool> coupe = false;
    std::optional<float> volume = 0.25f;
    lireCoupureEtVolume(props, coupe, volume);
    EXPECT_EQ(coupe, false);
    EXPECT_EQ(volume, 0.25f);
}

TEST(ParametresPipeWire, uneLatenceSeLitParSaBorneHauteDansSonSens) {
    std::uint8_t memoire[512];
    for (const spa_direction sens : {SPA_DIRECTION_INPUT, SPA_DIRECTION_OUTPUT}) {
        spa_pod_builder b{};
        spa_pod_builder_init(&b, memoire, sizeof memoire);
        // Minimum and maximum differ in all three units, so reading the lower bound by mistake
        // would fail the comparison.
        spa_latency_info info = SPA_LATENCY_INFO(sens);
        info.min_quantum = 1;
        info.max_quantum = 2;
        info.min_rate = 256;
        info.max_rate = 512;
        info.min_ns = 1000000;
        info.max_ns = 3000000;
        const auto l = lireLatence(spa_latency_build(&b, SPA_PARAM_Latency, &info));
        ASSERT_TRUE(l);
        EXPECT_EQ(*l, (Latence{sens == SPA_DIRECTION_INPUT, 2.0f, 512, 3000000}));
        // 2 cycles de 1024 trames, 512 trames et 3 ms, à 48 kHz.
        EXPECT_NEAR(secondes(*l, 1024, 48000), (2048.0 + 512.0) / 48000 + 0.003, 1e-9);
    }
    std::uint8_t autre[256];
    spa_pod_builder b{};
    spa_pod_builder_init(&b, autre, sizeof autre);
    // A well-formed pod of another object type must be turned down, just like a null one.
    const auto* props = static_cast<const spa_pod*>(
        spa_pod_builder_add_object(&b, SPA_TYPE_OBJECT_Props, SPA_PARAM_Props, SPA_PROP_mute, SPA_POD_Bool(true)));
    EXPECT_FALSE(lireLatence(props));
    EXPECT_FALSE(lireLatence(nullptr));
    // With a rate of zero, frames cannot be converted to time: the answer is 0, not a division by
    // zero.
    EXPECT_EQ(secondes(Latence{false, 1, 480, 0}, 1024, 0), 0);
}

TEST(ParametresPipeWire, leBluetoothAjouteSelonSonCodec) {
    struct Cas {
        const char* codec;
        double supplement;
    };
    // The codecs listed with 0.1 s are the exceptions. The others here, and an empty codec name,
    // get 0.25 s.
    for (const Cas& c : {Cas{"sbc", 0.25}, Cas{"aac", 0.25}, Cas{"ldac", 0.25}, Cas{"aptx_hd", 0.25}, Cas{"", 0.25},
                         Cas{"aptx_ll", 0.1}, Cas{"faststream", 0.1}, Cas{"lc3", 0.1}, Cas{"msbc", 0.1},
                         Cas{"cvsd", 0.1}}) {
        SCOPED_TRACE(c.codec);
        EXPECT_EQ(supplementBluetooth(c.codec), c.supplement);
    }
}

TEST(ParametresPipeWire, lesCyclesSautesSeComblentJusquADeuxDixiemesDeSeconde) {
    struct Cas {
        double attendu, recu, debit;
        std::int64_t trames;
    };
    // The gap is recu minus attendu. It is filled from one whole frame up to 0.2 s inclusive, a
    // limit that follows the rate: 48000 × 0.2 = 9600 frames, 16000 × 0.2 = 3200. Below one frame,
    // beyond the limit or going backwards, nothing is filled.
    for (const Cas& c : {Cas{1024, 1024, 48000, 0},        // à l'heure
                         Cas{1024, 1024.5, 48000, 0},      // moins d'une trame
                         Cas{1024, 1025, 48000, 1},        // une trame
                         Cas{1024, 3072, 48000, 2048},     // deux cycles sautés
                         Cas{0, 9600, 48000, 9600},        // 0,2 s
                         Cas{0, 9601, 48000, 0},           // au-delà : une reprise
                         Cas{0, 3200, 16000, 3200},        // 0,2 s à 16 kHz
                         Cas{0, 3201, 16000, 0},
                         Cas{4096, 2048, 48000, 0}}) {     // un retour en arrière
        SCOPED_TRACE(testing::Message() << c.attendu << " → " << c.recu << " à " << c.debit << " Hz");
        EXPECT_EQ(tramesSautees(c.attendu, c.recu, c.debit), c.trames);
    }
}
