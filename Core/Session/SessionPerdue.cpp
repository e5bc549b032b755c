/*
 * Keeps one process-wide flag behind one mutex, both built on first use; the mutex isn't
 * recursive, so calling these helpers while holding it deadlocks.
 */
#include "SessionPerdue.h"

namespace SessionPerdue {

std::mutex& verrou() {
    static std::mutex m;
    return m;
}

bool& drapeau() {
    static bool d = false;
    return d;
}

void lever() {
    std::lock_guard garde(verrou());
    drapeau() = true;
}

void baisser() {
    std::lock_guard garde(verrou());
    drapeau() = false;
}

bool estLeve() {
    std::lock_guard garde(verrou());
    return drapeau();
}

// An absent starting token counts as empty: nothing then "abc" gives true.
bool jetonRemplace(const std::optional<QString>& auDepart, const std::optional<QString>& courant) {
    if (!courant || courant->isEmpty())
        return false;
    return *courant != auDepart.value_or(QString());
}

}  // namespace SessionPerdue
