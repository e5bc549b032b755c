/*
 * Builds the editor's menu of further actions, and the label of its button, from a snapshot of the
 * note's state and a set of callbacks. Each section function returns its own entries, or an empty
 * list when nothing applies, and elements joins the sections in display order. Rights are decided
 * here through tient, usually combined with peutEcrire for entries that modify the note. Nothing
 * is kept between calls, so a change of state shows once the menu is built again.
 */
#include "Core/Editeur/MenuDActions.h"

#include "Core/Modeles/NotesCollab/CitationToken.h"
#include "Core/NoteBarre/Bulles.h"

namespace MenuDActions {

namespace {

ElementMenu element(QString titre, Picto picto, std::function<void()> action, bool destructif = false) {
    return ElementMenu::actionPicto(std::move(titre), picto, std::move(action), destructif);
}

// Absent access information does not make a guest, so the exit section stays hidden until a role
// other than owner is known.
bool invite(const std::optional<AccesDeNote>& acces) {
    return acces && acces->role != QLatin1String("proprietaire");
}

}  // namespace

// Zero or less gives the plain label, 1 gives "1 commentaire non lu" and 3 gives "3 commentaires
// non lus". The plural mark is one argument used at both places of %2.
QString libelle(int nonLus) {
    if (nonLus < 1)
        return QStringLiteral("Plus d'actions");
    const QString s = nonLus == 1 ? QString() : QStringLiteral("s");
    return QStringLiteral("Plus d'actions, %1 commentaire%2 non lu%2").arg(nonLus).arg(s);
}

// The right is passed as a pointer to member, so one function serves them all. Missing access
// information counts as holding the right, and an owner holds it whatever the droits fields say.
bool tient(const std::optional<AccesDeNote>& acces, bool DroitsDAcces::*droit) {
    return !acces || acces->role == QLatin1String("proprietaire") || acces->droits.*droit;
}

ElementsMenu reunion(const Contexte& c, const Actions& a) {
    ElementsMenu menu;
    // Attaching, changing and detaching need both write permission and the meeting right. Opening
    // the calendar link needs neither, so a reader may get that entry alone.
    const bool ecritReunion = c.peutEcrire && tient(c.acces, &DroitsDAcces::reunion);
    if (!c.evenement) {
        if (ecritReunion)
            menu.append(element(QStringLiteral("Rattacher une réunion"), Picto::calendrierPlus, a.choisirReunion));
    } else {
        if (ecritReunion)
            menu.append(element(QStringLiteral("Changer de réunion"), Picto::calendrierSync, a.choisirReunion));
        // Seule une adresse web part au bureau.
        if (const auto lien = safeExternalURL(c.evenement->lien)) {
            // The callback and the link are copied into the entry, because the menu can outlive
            // the context and actions it was built from. An unset callback makes the click do
            // nothing.
            const auto ouvrir = a.ouvrirLien;
            menu.append(element(QStringLiteral("Ouvrir dans l'agenda"), Picto::lienExterne, [ouvrir, l = *lien] {
                if (ouvrir)
                    ouvrir(l);
            }));
        }
        if (ecritReunion) {
            menu.append(ElementMenu::separateur());
            menu.append(element(QStringLiteral("Détacher la réunion"), Picto::delier, a.detacher, true));
        }
    }
    return menu;
}

ElementsMenu historique(const Contexte& c, const Actions& a) {
    ElementsMenu menu;
    menu.append(ElementMenu::separateur());
    menu.append(element(QStringLiteral("Activité"), Picto::horloge, a.activite));
    // Activity is listed for everyone, while versions depend on their own right.
    if (tient(c.acces, &DroitsDAcces::versions))
        menu.append(element(QStringLiteral("Historique des versions"), Picto::reprendre, a.versions));
    return menu;
}

ElementsMenu duplication(const Contexte& c, const Actions& a) {
    ElementsMenu menu;
    // Write permission is not asked for, since the copy goes to the user's own notes: a guest who
    // can only read may duplicate if that right is granted.
    if (tient(c.acces, &DroitsDAcces::dupliquer)) {
        menu.append(ElementMenu::separateur());
        ElementMenu e = element(
            c.duplicationEnCours ? QStringLiteral("Duplication en cours…") : QStringLiteral("Dupliquer dans mes notes"),
            Picto::copier, a.dupliquer);
        // The entry stays visible but inactive while a copy is being made, which matches the guard
        // in NoteEditeurModele::dupliquer.
        e.actif = !c.duplicationEnCours;
        menu.append(e);
    }
    return menu;
}

ElementsMenu recette(const Contexte& c, const Actions& a) {
    ElementsMenu menu;
    // A meeting blocks only the move towards a recipe. A note already of type "recette" can be
    // turned back even with a meeting attached, and types other than these two get no entry.
    const bool reunion = c.reunionPresente || c.evenement.has_value();
    if (c.peutEcrire && tient(c.acces, &DroitsDAcces::proprietes)) {
        const auto basculer = a.recette;
        if (c.type == QLatin1String("recette")) {
            menu.append(ElementMenu::separateur());
            menu.append(element(QStringLiteral("Ne plus l'utiliser comme recette"), Picto::recette, [basculer] {
                if (basculer)
                    basculer(false);
            }));
        } else if (c.type == QLatin1String("note") && !reunion) {
            menu.append(ElementMenu::separateur());
            menu.append(element(QStringLiteral("Utiliser comme recette"), Picto::recette, [basculer] {
                if (basculer)
                    basculer(true);
            }));
        }
    }
    return menu;
}

ElementsMenu intervenants(const Contexte& c, const Actions& a) {
    ElementsMenu menu;
    const bool ecritReunion = c.peutEcrire && tient(c.acces, &DroitsDAcces::reunion);
    // The test covers the heading too, so the group title never appears without a name below it.
    if (ecritReunion && !c.intervenants.isEmpty()) {
        menu.append(ElementMenu::separateur());
        menu.append(ElementMenu::groupe(QStringLiteral("Intervenants")));
        const auto renommer = a.renommer;
        for (const auto& i : c.intervenants) {
            // Each entry captures its own copy of the name, since the loop variable refers to the
            // context's list and must not be used after the menu is built.
            menu.append(
                element(NoteBarre::libelleRenommerIntervenant(i.nom, i.lu), Picto::crayon, [renommer, nom = i.nom] {
                    if (renommer)
                        renommer(nom);
                }));
        }
    }
    return menu;
}

ElementsMenu sortie(const Contexte& c, const Actions& a) {
    ElementsMenu menu;
    // Le signalement et la sortie, pour une note partagée avec soi.
    if (invite(c.acces)) {
        menu.append(ElementMenu::separateur());
        // Reporting depends on signalable, whereas leaving is offered to every guest.
        if (c.signalable)
            menu.append(element(QStringLiteral("Signaler"), Picto::drapeau, a.signaler));
        menu.append(element(QStringLiteral("Quitter le partage"), Picto::deconnexion, a.quitter, true));
    }
    return menu;
}

// The argument order is the display order. The sections do not depend on one another, so the order
// in which they are evaluated does not matter.
ElementsMenu elements(const Contexte& c, const Actions& a) {
    return ConstructeurDeMenu::bloc(reunion(c, a), historique(c, a), duplication(c, a), recette(c, a),
                                    intervenants(c, a), sortie(c, a));
}

}  // namespace MenuDActions
