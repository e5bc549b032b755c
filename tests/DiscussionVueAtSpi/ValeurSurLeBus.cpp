/*
 * Finds one adjustable element of a running application through the AT-SPI tree and reads or sets
 * its value. Both public calls go through surLaValeur, which picks the application by process id,
 * searches its tree by name and role, and hands the value interface to a callback. No reference
 * outlives a call, so a later call searches afresh.
 */
#include "ValeurSurLeBus.h"

#include <atspi/atspi.h>

#include <functional>

namespace ValeurSurLeBus {

namespace {

std::string chaine(gchar* t) {
    std::string s = t ? t : "";
    g_free(t);
    return s;
}

// Depth-first search that returns the first match with a reference the caller must release, or
// null. The application itself, at depth 0, is not compared, and descent stops past depth 40.
AtspiAccessible* chercher(AtspiAccessible* a, const std::string& nom, const std::string& role, int profondeur) {
    if (profondeur > 40)
        return nullptr;
    if (profondeur > 0 && chaine(atspi_accessible_get_name(a, nullptr)) == nom &&
        chaine(atspi_accessible_get_role_name(a, nullptr)) == role) {
        // The caller's loop releases enfant right after the recursive call; without this extra
        // reference the match would go with it.
        g_object_ref(a);
        return a;
    }
    const gint n = atspi_accessible_get_child_count(a, nullptr);
    for (gint i = 0; i < n; ++i) {
        AtspiAccessible* enfant = atspi_accessible_get_child_at_index(a, i, nullptr);
        if (!enfant)
            continue;
        AtspiAccessible* trouve = chercher(enfant, nom, role, profondeur + 1);
        g_object_unref(enfant);
        if (trouve)
            return trouve;
    }
    return nullptr;
}

bool surLaValeur(long processus, const std::string& nom, const std::string& role,
                 const std::function<void(AtspiValue*)>& faire) {
    AtspiAccessible* bureau = atspi_get_desktop(0);
    if (!bureau)
        return false;
    bool fait = false;
    const gint n = atspi_accessible_get_child_count(bureau, nullptr);
    for (gint i = 0; i < n && !fait; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(bureau, i, nullptr);
        if (!app)
            continue;
        if (atspi_accessible_get_process_id(app, nullptr) == guint(processus)) {
            // Drops what the client library has cached, so the search sees the application's
            // present tree.
            atspi_accessible_clear_cache(app);
            if (AtspiAccessible* e = chercher(app, nom, role, 0)) {
                if (AtspiValue* v = atspi_accessible_get_value_iface(e)) {
                    faire(v);
                    fait = true;
                    g_object_unref(v);
                }
                g_object_unref(e);
            }
        }
        g_object_unref(app);
    }
    g_object_unref(bureau);
    return fait;
}

}  // namespace

std::optional<Lecture> lire(long processus, const std::string& nom, const std::string& role) {
    Lecture l;
    if (!surLaValeur(processus, nom, role, [&](AtspiValue* v) {
            l.courante = atspi_value_get_current_value(v, nullptr);
            l.minimum = atspi_value_get_minimum_value(v, nullptr);
            l.maximum = atspi_value_get_maximum_value(v, nullptr);
            l.pas = atspi_value_get_minimum_increment(v, nullptr);
        }))
        return std::nullopt;
    return l;
}

bool poser(long processus, const std::string& nom, const std::string& role, double valeur) {
    bool pose = false;
    // pose stays false when no element is found as well as when the bus refuses the value.
    surLaValeur(processus, nom, role, [&](AtspiValue* v) { pose = atspi_value_set_current_value(v, valeur, nullptr); });
    return pose;
}

}  // namespace ValeurSurLeBus
