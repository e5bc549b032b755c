/*
 * Turns a property value into display text, a colour rank and context menus, keeping no state
 * between calls. Both menus end with the same filter and removal entries; a person's menu first
 * adds plain lines for the address and the note.
 */
#include "Core/PageNote/PucesDeValeur.h"

namespace PucesDeValeur {

namespace {

// An empty string counts as missing, so it adds no blank line or stray separator.
bool present(const std::optional<QString>& s) {
    return s && !s->isEmpty();
}

ElementMenu ligneSimple(const QString& texte) {
    ElementMenu e;
    e.genre = ElementMenu::Genre::aide;
    e.titre = texte;
    return e;
}

ElementsMenu filtreEtRetrait(const ValeurPropriete& v, std::function<void()> filtrer, std::function<void()> retirer) {
    ElementsMenu m;
    m << ElementMenu::actionPicto(u"Voir les notes avec « "_qs + v.texte + u" »"_qs, Picto::entonnoir,
                                  std::move(filtrer));
    // Without a removal function the menu holds the filter entry alone.
    if (retirer)
        m << ElementMenu::actionPicto(QStringLiteral("Retirer"), Picto::croix, std::move(retirer), true);
    return m;
}

}  // namespace

QString nomDeLigne(const ValeurPropriete& v) {
    // Only an absent `court` falls back to `texte`; an empty one is returned as it is.
    return v.court.value_or(v.texte);
}

QString infobulleDePersonne(const ValeurPropriete& v) {
    QStringList morceaux;
    if (!v.texte.isEmpty())
        morceaux << v.texte;
    if (present(v.email) && *v.email != v.texte)
        morceaux << *v.email;
    if (present(v.note))
        morceaux << *v.note;
    return morceaux.join(QStringLiteral(" · "));
}

std::optional<int> rangDeTeinte(std::optional<qint64> teinte) {
    if (!teinte)
        return std::nullopt;
    // The remainder is taken in 64 bits, before narrowing to int: 8 gives 2, and -8 gives -2.
    return int(*teinte % 6);
}

std::optional<QString> complementDEtiquette(const ValeurPropriete& v) {
    if (!present(v.note))
        return std::nullopt;
    return u"· "_qs + *v.note;
}

ElementsMenu menuDePersonne(const ValeurPropriete& v, std::function<void()> filtrer, std::function<void()> retirer) {
    ElementsMenu m;
    if (present(v.email) && *v.email != v.texte)
        m << ligneSimple(*v.email);
    if (present(v.note))
        m << ligneSimple(*v.note);
    m << filtreEtRetrait(v, std::move(filtrer), std::move(retirer));
    return m;
}

ElementsMenu menuDEtiquette(const ValeurPropriete& v, std::function<void()> filtrer, std::function<void()> retirer) {
    return filtreEtRetrait(v, std::move(filtrer), std::move(retirer));
}

}  // namespace PucesDeValeur
