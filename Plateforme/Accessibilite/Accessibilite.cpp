/*
 * Answers accessibility reads from in-memory maps: a failure set for the whole element wins over
 * its stored attributes, and a missing attribute becomes an error value in its own place.
 */
#include "Accessibilite.h"

namespace Plateforme {

std::optional<ElementAX> AccessibiliteEnMemoire::application(std::int32_t pid) {
    const auto it = applications_.constFind(pid);
    if (it == applications_.cend())
        return std::nullopt;
    return *it;
}

ReponseAX AccessibiliteEnMemoire::attributs(const ElementAX& element, const QStringList& noms) {
    ++appels_;
    if (!fiable_)
        return {CodesAX::desactive, {}};
    const QString c = cle(element);
    if (const auto e = echecs_.constFind(c); e != echecs_.cend())
        return {*e, {}};
    const auto it = elements_.constFind(c);
    if (it == elements_.cend())
        return {CodesAX::elementInvalide, {}};
    ReponseAX r;
    for (const QString& n : noms)
        r.valeurs << it->value(n, ValeurAX::dErreur(CodesAX::echec));
    return r;
}

bool AccessibiliteEnMemoire::activerInterface(bool active) {
    // This tests whether the switch has a value, not whether it is on: a stored false can still be
    // changed.
    if (!active_)
        return false;
    active_ = active;
    return true;
}

}  // namespace Plateforme
