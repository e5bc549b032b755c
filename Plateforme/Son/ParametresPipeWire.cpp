#include "ParametresPipeWire.h"

#include <spa/param/audio/raw.h>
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
            const uint32_t n = spa_pod_copy_array(&prop->value, SPA_TYPE_Float, volumes, SPA_AUDIO_MAX_CHANNELS);
            if (n > 0) {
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

}  // namespace Plateforme::ParametresPipeWire
