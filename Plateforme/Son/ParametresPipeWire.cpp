/*
 * Turns SPA pods received from PipeWire into plain values, then derives what the audio layer shows
 * from them: a terminal kind, a latency in seconds, a count of skipped frames. Each pod reader
 * checks the pod's kind before walking it and returns nothing, or leaves its outputs alone, when
 * the kind is wrong. lireRoute relies on lireCoupureEtVolume for the properties nested in a route.
 * The functions share no state and can be called in any order.
 */
#include "ParametresPipeWire.h"

#include <spa/param/audio/raw.h>
#include <spa/param/latency-utils.h>
#include <spa/param/props.h>
#include <spa/param/route.h>
#include <spa/pod/iter.h>
#include <spa/utils/defs.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Plateforme::ParametresPipeWire {

void lireCoupureEtVolume(const spa_pod* props, std::optional<bool>& coupe, std::optional<float>& volume) {
    if (!props || !spa_pod_is_object(props))
        return;
    const auto* objet = reinterpret_cast<const spa_pod_object*>(props);
    const spa_pod_prop* prop;
    SPA_POD_OBJECT_FOREACH(objet, prop) {
        if (prop->key == SPA_PROP_mute) {
            bool oui = false;
            if (spa_pod_get_bool(&prop->value, &oui) == 0)
                coupe = oui;
        } else if (prop->key == SPA_PROP_channelVolumes) {
            float volumes[SPA_AUDIO_MAX_CHANNELS];
            // The result is the number of values copied, 0 when the pod is not an array of floats;
            // testing it also prevents a division by zero below.
            const uint32_t n = spa_pod_copy_array(&prop->value, SPA_TYPE_Float, volumes, SPA_AUDIO_MAX_CHANNELS);
            if (n > 0) {
                // The average is taken before the cube root: channels at 0.25 and 0 average 0.125,
                // shown as 0.5. A boost above 1 is shown as 1.
                float somme = 0;
                for (uint32_t i = 0; i < n; ++i)
                    somme += volumes[i];
                // Les volumes du serveur sont linéaires ; l'échelle montrée est cubique.
                volume = std::clamp(std::cbrt(somme / float(n)), 0.0f, 1.0f);
            }
        }
    }
}

std::optional<Route> lireRoute(const spa_pod* param) {
    if (!param || !spa_pod_is_object(param))
        return std::nullopt;
    Route route;
    // Optional here, and -1 below, so that the end can tell an absent property from a real one: an
    // input route has a direction, whose value is false.
    std::optional<bool> sortie;
    int appareil = -1;
    const auto* objet = reinterpret_cast<const spa_pod_object*>(param);
    const spa_pod_prop* prop;
    SPA_POD_OBJECT_FOREACH(objet, prop) {
        switch (prop->key) {
            case SPA_PARAM_ROUTE_direction: {
                uint32_t direction = 0;
                if (spa_pod_get_id(&prop->value, &direction) == 0)
                    sortie = direction == SPA_DIRECTION_OUTPUT;
                break;
            }
            case SPA_PARAM_ROUTE_device:
                spa_pod_get_int(&prop->value, &appareil);
                break;
            case SPA_PARAM_ROUTE_name: {
                const char* nom = nullptr;
                if (spa_pod_get_string(&prop->value, &nom) == 0 && nom)
                    route.nom = nom;
                break;
            }
            case SPA_PARAM_ROUTE_info: {
                // Struct(Int n, String clé, String valeur, …)
                const spa_pod* element;
                const char* cle = nullptr;
                // The leading count is skipped, not used: the size of the struct's body bounds the
                // loop.
                bool premier = true;
                const spa_pod* structure = &prop->value;
                if (!spa_pod_is_struct(structure))
                    break;
                const void* corps = SPA_POD_BODY_CONST(structure);
                for (element = static_cast<const spa_pod*>(corps);
                     spa_pod_is_inside(corps, SPA_POD_BODY_SIZE(structure), element);
                     element = static_cast<const spa_pod*>(spa_pod_next(element))) {
                    const char* texte = nullptr;
                    if (premier) {
                        premier = false;
                        continue;
                    }
                    if (spa_pod_get_string(element, &texte) != 0)
                        continue;
                    // cle alternates between null (the next string is a key) and set (the next
                    // string is its value). With (1, "port.type", "headphones"), 1 is skipped,
                    // "port.type" goes into cle, "headphones" goes into route.type, and cle
                    // returns to null.
                    if (!cle) {
                        cle = texte;
                    } else {
                        if (std::strcmp(cle, "port.type") == 0 && texte)
                            route.type = texte;
                        cle = nullptr;
                    }
                }
                break;
            }
            case SPA_PARAM_ROUTE_props:
                // A route nests its volume and mute in a Props object with the same keys as a
                // node's, so the same reader serves both.
                lireCoupureEtVolume(&prop->value, route.coupe, route.volume);
                break;
            default:
                break;
        }
    }
    if (!sortie || appareil < 0)
        return std::nullopt;
    route.sortie = *sortie;
    route.appareil = appareil;
    return route;
}

// The order of the tests decides. Headset comes before mic, so an input of type "mic" named
// "analog-input-headset-mic" gives microCasque rather than micro. For headphones, speaker and mic,
// the name counts only when the type is empty; for the other kinds it counts even beside a
// different type.
TerminalSon terminalDeRoute(const Route& r, bool entree) {
    const std::string& t = r.type;
    auto contient = [&](const char* mot) { return r.nom.find(mot) != std::string::npos; };
    if (t == "headphones" || (t.empty() && contient("headphones")))
        return entree ? TerminalSon::inconnu : TerminalSon::casque;
    if (t == "headset" || t == "handsfree" || contient("headset"))
        return entree ? TerminalSon::microCasque : TerminalSon::casque;
    if (t == "speaker" || (t.empty() && contient("speaker")))
        return entree ? TerminalSon::inconnu : TerminalSon::hautParleur;
    if (t == "mic" || (t.empty() && contient("mic")))
        return entree ? TerminalSon::micro : TerminalSon::inconnu;
    if (t == "hdmi" || contient("hdmi"))
        return TerminalSon::hdmi;
    if (t == "spdif" || contient("iec958"))
        return TerminalSon::numerique;
    if (t == "line" || contient("line"))
        return TerminalSon::ligne;
    return TerminalSon::inconnu;
}

std::optional<Latence> lireLatence(const spa_pod* param) {
    if (!param || !spa_pod_is_object_type(param, SPA_TYPE_OBJECT_ParamLatency))
        return std::nullopt;
    spa_latency_info info{};
    if (spa_latency_parse(param, &info) < 0)
        return std::nullopt;
    Latence l;
    l.versLaSource = info.direction == SPA_DIRECTION_INPUT;
    // Taking the larger of the two bounds gives the upper one even if the pod lists them in
    // reverse.
    l.cycles = std::max(info.max_quantum, info.min_quantum);
    l.trames = std::max(info.max_rate, info.min_rate);
    l.ns = std::max<std::int64_t>(info.max_ns, info.min_ns);
    return l;
}

std::optional<Latence> lireLatenceDeTraitement(const spa_pod* param) {
    if (!param || !spa_pod_is_object_type(param, SPA_TYPE_OBJECT_ParamProcessLatency))
        return std::nullopt;
    spa_process_latency_info info{};
    if (spa_process_latency_parse(param, &info) < 0)
        return std::nullopt;
    return Latence{false, info.quantum, static_cast<std::int32_t>(info.rate), static_cast<std::int64_t>(info.ns)};
}

double secondes(const Latence& latence, double quantum, double debit) {
    if (debit <= 0)
        return 0;
    // One cycle of 1024 frames at 48000 Hz, plus 480 frames, plus 2000000 ns gives 0.0213 + 0.01 +
    // 0.002, about 0.0333 s.
    const double s = double(latence.cycles) * quantum / debit + double(latence.trames) / debit + double(latence.ns) / 1e9;
    // A negative, infinite or NaN sum becomes 0, so callers get a finite delay.
    return std::isfinite(s) && s > 0 ? s : 0;
}

double supplementBluetooth(const std::string& codec) {
    static const char* const rapides[] = {"aptx_ll", "aptx_ll_duplex", "faststream", "faststream_duplex",
                                          "lc3", "lc3plus_h3", "msbc", "cvsd", "opus_05_duplex"};
    // The match is exact and case-sensitive: "aptx_ll" gets 0.1, while "aptx", an empty name or an
    // unknown codec gets 0.25.
    for (const char* c : rapides)
        if (codec == c)
            return 0.1;
    return 0.25;
}

std::int64_t tramesSautees(double attendu, double recu, double debit) {
    const double manque = recu - attendu;
    // Written as a negation so that NaN is refused too. At 48000 Hz the limit is 9600 frames: a
    // block expected at 1000 and received at 1512 gives 512, one received at 20000 gives 0.
    if (!(manque >= 1) || manque > 0.2 * debit)
        return 0;
    return static_cast<std::int64_t>(manque);
}

}  // namespace Plateforme::ParametresPipeWire
