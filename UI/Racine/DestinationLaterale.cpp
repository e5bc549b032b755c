/*
 * Derives from a destination everything the sidebar needs to know about it: its screen name, its
 * hash, the rows it lights and its title. One constant table of rows feeds the group lists, the
 * labels, the unfolding of the "Plus" group and most titles, so a change to a row reaches them
 * all. Whether an identifier counts is decided in one place, on which equality, hashing and row
 * highlighting rely. The only shared state is two lists, built on first use and constant
 * afterwards.
 */
#include "DestinationLaterale.h"

using Cas = DestinationLaterale::Cas;

// A new case that carries an identifier must be added here; otherwise two destinations differing
// only by id would compare equal and hash alike.
bool DestinationLaterale::porteUnId(Cas c) {
    return c == Cas::nouvelleConversationDans || c == Cas::conversation || c == Cas::projet;
}

QString DestinationLaterale::genre() const {
    switch (cas) {
        case Cas::accueil:
            return QStringLiteral("accueil");
        case Cas::nouvelleConversation:
        // Both cases give the same name, so the case cannot be recovered from this text.
        case Cas::nouvelleConversationDans:
            return QStringLiteral("nouvelle-conversation");
        case Cas::conversation:
            return QStringLiteral("conversation");
        case Cas::projets:
            return QStringLiteral("projets");
        case Cas::projet:
            return QStringLiteral("projet");
        case Cas::discussions:
            return QStringLiteral("discussions");
        case Cas::recherche:
            return QStringLiteral("recherche");
        case Cas::documents:
            return QStringLiteral("documents");
        case Cas::anonymiser:
            return QStringLiteral("anonymiser");
        case Cas::notes:
            return QStringLiteral("notes");
        case Cas::recettes:
            return QStringLiteral("recettes");
        case Cas::fichiers:
            return QStringLiteral("fichiers");
        case Cas::academie:
            return QStringLiteral("academie");
        case Cas::connecteurs:
            return QStringLiteral("connecteurs");
        case Cas::reglages:
            return QStringLiteral("reglages");
        case Cas::usage:
            return QStringLiteral("usage");
        case Cas::profil:
            return QStringLiteral("profil");
    }
    return {};
}

size_t qHash(const DestinationLaterale& d, size_t graine) {
    // The id is hashed only where operator== compares it: equal values must have equal hashes, or
    // QHash and QSet lookups would miss them.
    if (DestinationLaterale::porteUnId(d.cas))
        return qHashMulti(graine, int(d.cas), d.id);
    return qHashMulti(graine, int(d.cas));
}

const QList<Cas>& Destinations::tousLesCas() {
    static const QList<Cas> cas = [] {
        QList<Cas> l;
        // Relies on the enumerators running without gaps from 0 and on profil staying last; a case
        // declared after it would be left out.
        for (int i = 0; i <= int(Cas::profil); ++i)
            l << Cas(i);
        return l;
    }();
    return cas;
}

bool RangeeLaterale::active(const DestinationLaterale& d) const {
    if (cible == Cas::recherche)
        return d.est(Cas::recherche) || d.est(Cas::documents);
    // An open project (Cas::projet) does not light "Projets", whose target is Cas::projets.
    return d.cas == cible && !DestinationLaterale::porteUnId(d.cas);
}

const QList<RangeeLaterale>& RangeesLaterales::toutes() {
    using G = RangeeLaterale::Groupe;
    // The order within a group matters, since du() keeps it.
    static const QList<RangeeLaterale> rangees = {
        {QStringLiteral("Nouvelle conversation"), Picto::plus, Cas::nouvelleConversation, G::destinations},
        {QStringLiteral("Accueil"), Picto::maison, Cas::accueil, G::destinations},
        {QStringLiteral("Notes"), Picto::carnet, Cas::notes, G::destinations},
        {QStringLiteral("Projets"), Picto::dossier, Cas::projets, G::destinations},
        {QStringLiteral("Rechercher"), Picto::loupe, Cas::recherche, G::destinations},
        {QStringLiteral("Anonymiser un document"), Picto::bouclier, Cas::anonymiser, G::plus},
        {QStringLiteral("Recettes"), Picto::recette, Cas::recettes, G::plus},
        {QStringLiteral("Mes fichiers"), Picto::fichierBas, Cas::fichiers, G::plus},
        {QStringLiteral("Académie"), Picto::camera, Cas::academie, G::plus},
        {QStringLiteral("Connecteurs"), Picto::prise, Cas::connecteurs, G::pied},
        {QStringLiteral("Réglages"), Picto::reglages, Cas::reglages, G::pied},
        {QStringLiteral("Usage"), Picto::graphe, Cas::usage, G::pied},
    };
    return rangees;
}

QList<RangeeLaterale> RangeesLaterales::du(RangeeLaterale::Groupe groupe) {
    QList<RangeeLaterale> l;
    for (const auto& r : toutes())
        if (r.groupe == groupe)
            l << r;
    return l;
}

std::optional<QString> RangeesLaterales::libelle(Cas c) {
    for (const auto& r : toutes())
        if (r.cible == c)
            return r.libelle;
    return std::nullopt;
}

bool RangeesLaterales::plusDeplie(bool plusOuvert, const DestinationLaterale& d) {
    if (plusOuvert)
        return true;
    // With plusOuvert false, going to recettes still unfolds the group, so the lit row stays
    // visible; going on to accueil folds it again.
    for (const auto& r : du(RangeeLaterale::Groupe::plus))
        if (r.active(d))
            return true;
    return false;
}

QString RangeesLaterales::titre(const DestinationLaterale& d) {
    switch (d.cas) {
        case Cas::nouvelleConversationDans:
            return QStringLiteral("Nouvelle conversation");
        case Cas::conversation:
            return QStringLiteral("Conversation");
        case Cas::projet:
            return QStringLiteral("Projet");
        case Cas::discussions:
            return QStringLiteral("Voir toutes les discussions");
        case Cas::documents:
            return QStringLiteral("Rechercher");
        case Cas::profil:
            return QStringLiteral("Mon profil");
        // The cases left here each have a row; a new one with neither a row nor a branch above
        // would get an empty title.
        default:
            return libelle(d.cas).value_or(QString());
    }
}
