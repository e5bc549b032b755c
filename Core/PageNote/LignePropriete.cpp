/*
 * Decides how one property row is displayed and edited, and builds the filter or removal intent
 * tied to one of its values. The functions keep no state: each answer comes from the arguments,
 * and only filtrer() acts outside, by posting a notification.
 */
#include "Core/PageNote/LignePropriete.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Notifications.h"

#include <QtCore/QVariant>

namespace LignePropriete {

Vue vue(const ProprieteDeNote& p, bool ecrire, bool edition) {
    // Checkboxes and files come before the editing test because they have no separate input view.
    // enEdition() excludes the same two types and must stay in step with this order.
    if (p.type == u"boolean")
        return Vue::caseACocher;
    if (p.type == u"fichier")
        return Vue::fichiers;
    if (ecrire && edition) {
        // A list of choices wins over the type: a date property with choices gets the choice
        // input, not the date input.
        if (p.choix && !p.choix->isEmpty())
            return Vue::saisieDeChoix;
        if (p.type == u"date")
            return Vue::saisieDate;
        return Vue::editeurDeValeur;
    }
    if (p.type == u"personne")
        return Vue::personnes;
    if (p.multiple)
        return Vue::etiquettes;
    return Vue::unique;
}

bool enEdition(const ProprieteDeNote& p, bool ecrire, bool edition) {
    return ecrire && edition && p.type != u"boolean" && p.type != u"fichier";
}

bool cochee(const ProprieteDeNote& p) {
    return !p.valeurs.isEmpty() && p.valeurs.first().valeur == u"true";
}

int montrees(int total, int plafond) {
    return std::min(total, plafond);
}

QString compteurDePersonnes(int cachees) {
    return u'+' + QString::number(cachees);
}

QString boutonDesAutres(int cachees) {
    return u"+ "_qs + QString::number(cachees) + (cachees == 1 ? u" autre"_qs : u" autres"_qs);
}

int caracteresPercus(const QString& texte) {
    return int(Caracteres::nombreDeCaracteres(texte));
}

bool texteLong(const ProprieteDeNote& p, const ValeurPropriete& v) {
    // The description counts as long whatever its length. For other keys, 180 perceived characters
    // on one line are still short and 181 are long.
    return p.cle == u"description" || v.texte.contains(u'\n') || caracteresPercus(v.texte) > longueurDuTexteCourt;
}

bool avecRepli(const QString& texte) {
    // Being long isn't enough to fold: a one-line description of 50 characters has no button,
    // while one of 91 does.
    return texte.contains(u'\n') || caracteresPercus(texte) > longueurSansRepli;
}

std::optional<QString> infobulle(const ValeurPropriete& v) {
    QStringList morceaux;
    if (v.email && !v.email->isEmpty() && *v.email != v.texte)
        morceaux << *v.email;
    if (v.note && !v.note->isEmpty())
        morceaux << *v.note;
    if (morceaux.isEmpty())
        return std::nullopt;
    return morceaux.join(QStringLiteral(" · "));
}

FiltreDeNotes filtre(const ProprieteDeNote& p, const ValeurPropriete& v) {
    FiltreDeNotes f;
    if (p.type == u"personne") {
        // A person is filtered by value alone, without the property key, so the filter isn't tied
        // to the property that was clicked.
        f.personne = v.valeur;
    } else {
        f.propriete = p.cle;
        f.valeur = v.valeur;
    }
    return f;
}

void filtrer(const ProprieteDeNote& p, const ValeurPropriete& v) {
    CentreNotifications::defaut().poster(notificationFiltre,
                                         {{QStringLiteral("objet"), QVariant::fromValue(filtre(p, v))}});
}

API::IntentionPropriete retrait(const ProprieteDeNote& p, const ValeurPropriete& v) {
    if (p.multiple)
        return API::IntentionPropriete::retirer(p.cle, v.valeur);
    // A single-valued property is emptied as a whole, so the value passed in plays no part.
    return API::IntentionPropriete::poser(p.cle, std::nullopt);
}

}  // namespace LignePropriete
