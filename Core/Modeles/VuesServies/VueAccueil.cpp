/*
 * Turns the served home records into decisions the screen can act on: the form of the agenda
 * block, the gesture of an event, its video link and the source and id pair that designates it.
 * The Accueil functions only read their arguments and answer with a value, empty or neutral when
 * the record gives nothing usable. Only apresLecture modifies a record, and it relies on aEnvoyer
 * so that a kept suggestion has text to send.
 */
#include "Core/Modeles/VuesServies/VueAccueil.h"

#include <algorithm>

void apresLecture(VueAccueil& v) {
    // The label is only tested for emptiness, while the instruction is trimmed first: " " passes
    // as a label but not as an instruction. The kept instruction stays untrimmed.
    if (v.suggestion && (v.suggestion->libelle.isEmpty() || !Accueil::aEnvoyer(v.suggestion->consigne)))
        v.suggestion.reset();
}

Accueil::Forme Accueil::forme(const AgendaDAccueil& agenda) {
    const QString phrase = agenda.phrase.value_or(QString()).trimmed();
    // Shared fallback for an unknown state, an empty invitation and a connected agenda without
    // events. A blank phrase gives the default Forme, whose genre is rien.
    const Forme repli = phrase.isEmpty() ? Forme{} : Forme{Forme::Genre::phrase, phrase, std::nullopt};
    if (agenda.etat == u"non_connecte") {
        const auto& i = agenda.invitation;
        // One filled field is enough to show the invitation.
        if (i && (!i->titre.isEmpty() || !i->texte.isEmpty() || !i->bouton.isEmpty()))
            return Forme{Forme::Genre::invitation, QString(), *i};
        return repli;
    }
    if (agenda.etat == u"connecte") {
        // Days alone do not count: two days with empty event lists still end in the fallback.
        const bool unEvenement = std::any_of(agenda.jours.begin(), agenda.jours.end(),
                                             [](const JourDAccueil& j) { return !j.evenements.isEmpty(); });
        if (unEvenement)
            return Forme{Forme::Genre::jours, QString(), std::nullopt};
    }
    return repli;
}

Accueil::Geste Accueil::geste(const EvenementDAccueil& evenement) {
    // The served gesture wins over enCours, which only matters when no gesture is served. An
    // ongoing event served with "preparer" gives preparer, and one with an unknown gesture gives
    // aucun.
    if (!evenement.geste)
        return evenement.enCours ? Geste::demarrer : Geste::aucun;
    if (*evenement.geste == u"demarrer")
        return Geste::demarrer;
    if (*evenement.geste == u"preparer")
        return Geste::preparer;
    return Geste::aucun;
}

std::optional<QUrl> Accueil::lienDeVisio(const EvenementDAccueil& evenement) {
    if (!evenement.visio)
        return std::nullopt;
    const QUrl url(evenement.visio->trimmed(), QUrl::StrictMode);
    // The host test matters because "https:reunion" parses as a URL with a scheme and a path but
    // no host.
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return url;
}

std::optional<Accueil::Rattachement> Accueil::rattachement(const AgendaDAccueil& agenda,
                                                           const EvenementDAccueil& evenement) {
    if (!agenda.source || agenda.source->isEmpty() || evenement.id.isEmpty())
        return std::nullopt;
    return Rattachement{*agenda.source, evenement.id};
}

const QSet<QString>& Accueil::illustrations() {
    static const QSet<QString> noms = {
        QStringLiteral("lune"),   QStringLiteral("etoile-filante"),
        QStringLiteral("reveil"), QStringLiteral("lever-du-soleil"),
        QStringLiteral("tasse"),  QStringLiteral("carnet"),
        QStringLiteral("bol"),    QStringLiteral("feuilles"),
        QStringLiteral("plante"), QStringLiteral("coucher-du-soleil"),
        QStringLiteral("lampe"),  QStringLiteral("bougie"),
    };
    return noms;
}

std::optional<QString> Accueil::aEnvoyer(const QString& texte) {
    QString t = texte.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(InvitationDAccueil)
QUOREL_JSON_CODEC(FenetreDAgenda)
QUOREL_JSON_CODEC(EvenementDAccueil)
QUOREL_JSON_CODEC(JourDAccueil)
QUOREL_JSON_CODEC(AgendaDAccueil)
QUOREL_JSON_CODEC(NoteDAccueil)
QUOREL_JSON_CODEC(DiscussionDAccueil)
QUOREL_JSON_CODEC(ProjetDAccueil)
QUOREL_JSON_CODEC(SuggestionDAccueil)
QUOREL_JSON_CODEC(VueAccueil::Vides)
QUOREL_JSON_CODEC(VueAccueil)
