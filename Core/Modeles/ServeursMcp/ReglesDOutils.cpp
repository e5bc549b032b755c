/*
 * Translates between the behaviour shown for a tool (autoriser, demander, bloquer) and the pair
 * actually stored, an active flag and a class. Choosing a behaviour yields the smallest setting
 * that reaches it, for one tool or a whole group, and that setting can be applied to a draft list
 * held in memory. The draft can then be summed up in words or turned into the tools sent when a
 * server is created. The last functions check and filter what was typed for a connection mode.
 */
#include "ReglesDOutils.h"

#include "Core/Modeles/ServeursMcp/SuiteDuRetour.h"

#include <QtCore/QHash>

namespace ServeursMcp {

// The fingerprint ties a setting to the tool as it was read, so a tool without one can't be set
// even if its flag allows it.
bool reglable(const VueOutil& outil) {
    return outil.reglable && !outil.empreinte.isEmpty();
}

// Empty means there is nothing to send: the tool can't be set, the behaviour is unknown, or it is
// already in force. Otherwise only the fields that must change are filled.
std::optional<ReglageDOutil> reglagePourComportement(const VueOutil& outil, const QString& comportement) {
    if (!reglable(outil))
        return std::nullopt;
    ReglageDOutil r{outil.nom, outil.empreinte, std::nullopt, std::nullopt};
    if (comportement == u"bloquer") {
        if (!outil.actif)
            return std::nullopt;
        r.actif = false;
        return r;
    }
    QString voulue;
    if (comportement == u"autoriser")
        voulue = QStringLiteral("lecture");
    else if (comportement == u"demander")
        voulue = QStringLiteral("ecriture");
    else
        return std::nullopt;
    // An inactive "lecture" tool asked to "autoriser" gets only actif = true; an active "ecriture"
    // one gets only classe = "lecture".
    if (outil.classe == voulue) {
        if (outil.actif)
            return std::nullopt;
        r.actif = true;
        return r;
    }
    r.classe = voulue;
    if (!outil.actif)
        r.actif = true;
    return r;
}

QList<ReglageDOutil> reglagesPourGroupe(const QList<VueOutil>& outils, const QString& groupe,
                                        const QString& comportement) {
    QList<ReglageDOutil> l;
    for (const VueOutil& o : outils)
        if (o.groupe == groupe)
            if (auto r = reglagePourComportement(o, comportement))
                l << *r;
    return l;
}

// Empty covers two cases the caller can't tell apart: the tools disagree, or the group has none
// that can be set.
std::optional<QString> comportementDuGroupe(const QList<VueOutil>& outils, const QString& groupe) {
    std::optional<QString> commun;
    for (const VueOutil& o : outils) {
        if (o.groupe != groupe || !reglable(o))
            continue;
        if (!commun)
            commun = o.comportement;
        else if (*commun != o.comportement)
            return std::nullopt;
    }
    return commun;
}

std::optional<QString> messageDeGroupe(const QString& libelle, int nombre) {
    if (nombre < 1)
        return std::nullopt;
    const QString s = nombre == 1 ? QString() : QStringLiteral("s");
    return QString::number(nombre) + QStringLiteral(" outil") + s + QStringLiteral(" réglé") + s +
           QStringLiteral(" sur « ") + libelle + QStringLiteral(" ».");
}

// Counts follow the order of the given behaviours and skip those at zero, for example "2 sur «
// Autoriser », 1 sur « Bloquer ».". No count at all gives an empty text without the full stop.
QString resumeDuBrouillon(const QList<VueOutil>& outils, const QList<VueComportement>& comportements) {
    QStringList parts;
    for (const VueComportement& c : comportements) {
        int n = 0;
        for (const VueOutil& o : outils)
            if (reglable(o) && o.comportement == c.code)
                ++n;
        if (n > 0)
            parts << QString::number(n) + QStringLiteral(" sur « ") + c.libelle + QStringLiteral(" »");
    }
    return parts.isEmpty() ? QString() : parts.join(QStringLiteral(", ")) + u'.';
}

// Works on its own copy of the list and returns it. If two settings name the same tool, the later
// one wins.
QList<VueOutil> appliquerAuBrouillon(QList<VueOutil> outils, const QList<ReglageDOutil>& reglages) {
    QHash<QString, ReglageDOutil> parNom;
    for (const ReglageDOutil& r : reglages)
        parNom.insert(r.nom, r);
    for (VueOutil& o : outils) {
        const auto it = parNom.constFind(o.nom);
        // A differing fingerprint means the setting was made for another state of the tool, so it
        // is ignored.
        if (it == parNom.cend() || !o.reglable || it->empreinte != o.empreinte)
            continue;
        o.actif = it->actif.value_or(o.actif);
        if (it->classe && (*it->classe == u"lecture" || *it->classe == u"ecriture"))
            o.classe = *it->classe;
        // The behaviour is derived again so that it can't drift from the two stored fields.
        // Inactivity comes first: an inactive "lecture" tool is "bloquer", not "autoriser".
        o.comportement = !o.actif                ? QStringLiteral("bloquer")
                         : o.classe == u"lecture" ? QStringLiteral("autoriser")
                                                  : QStringLiteral("demander");
    }
    return outils;
}

QList<OutilVu> outilsDeCreation(const QList<VueOutil>& outils) {
    QList<OutilVu> l;
    for (const VueOutil& o : outils)
        if (reglable(o))
            l << OutilVu{o.nom, o.empreinte, o.actif, o.classe};
    return l;
}

// Built on first use and kept until the program ends, so the returned reference stays valid.
const QList<VueComportement>& comportementsDeRepli() {
    static const QList<VueComportement> l{
        {QStringLiteral("autoriser"), QStringLiteral("Autoriser"), QStringLiteral("L'assistant utilise l'outil sans demander.")},
        {QStringLiteral("demander"), QStringLiteral("Demander"), QStringLiteral("Chaque appel attend votre accord.")},
        {QStringLiteral("bloquer"), QStringLiteral("Bloquer"), QStringLiteral("L'assistant ne voit pas l'outil.")},
    };
    return l;
}

const QList<VueGroupe>& groupesDeRepli() {
    static const QList<VueGroupe> l{
        {QStringLiteral("lecture_seule"), QStringLiteral("Lecture seule, selon le serveur")},
        {QStringLiteral("autres"), QStringLiteral("Autres outils")},
    };
    return l;
}

// Gives the key of the first missing field in the mode's own order, or empty when all required
// ones are filled. The client identifier can become required through the argument alone.
std::optional<QString> champManquant(const VueMode& mode, const SaisieDeMode& saisie, bool clientRequis) {
    for (const VueChampDeMode& c : mode.champs) {
        const bool requis = c.requis || (c.cle == u"clientId" && clientRequis);
        if (!requis)
            continue;
        const QString valeur = saisie.value(c.cle);
        // Blanks may be part of a secret, so "  " counts as filled there but as missing in an
        // ordinary field.
        const bool vide = c.secret ? valeur.isEmpty() : rogner(valeur).isEmpty();
        if (vide)
            return c.cle;
    }
    return std::nullopt;
}

// Drops entries left from another mode, along with empty ones. Values are kept as typed, without
// trimming.
SaisieDeMode saisieDuMode(const std::optional<VueMode>& mode, const SaisieDeMode& saisie) {
    SaisieDeMode r;
    if (!mode)
        return r;
    for (const VueChampDeMode& c : mode->champs) {
        const auto it = saisie.constFind(c.cle);
        if (it != saisie.cend() && !it->isEmpty())
            r.insert(c.cle, *it);
    }
    return r;
}

}  // namespace ServeursMcp
