/*
 * Turns one conversation summary into what its row shows: state, icon, note label, tooltip and
 * spoken text. The functions keep no state and read only their arguments. The tooltip and the
 * spoken text both start from titre, and phrase gives the spoken text its origin.
 * libelleAccessible takes the state as an argument instead of computing it, so the caller supplies
 * the value etat gives.
 */
#include "Core/Conversations/LigneConversation.h"

#include <QtCore/QStringList>

Format::EtatConversation LigneConversation::etat(const ConversationSummary& c,
                                                 const std::optional<QString>& conversationLue) {
    using E = Format::EtatConversation;
    if (c.runStatus && c.runStatus->state == u"running")
        return E::enCours;
    if (c.runStatus && c.runStatus->state == u"failed")
        return E::echec;
    // Running and failed have already returned, so an unread mark can't hide them: state running
    // with an unreadAt set still gives enCours. An empty conversationLue equals no id, so it
    // silences no row.
    if (!c.unreadAt || c.unreadAt->isEmpty() || conversationLue == c.id)
        return E::repos;
    return E::nonLu;
}

QString LigneConversation::titre(const ConversationSummary& c) {
    return c.title ? *c.title : QStringLiteral("Sans titre");
}

Picto LigneConversation::pictoDOrigine(const ConversationSummary& c) {
    if (c.origin == u"slack")
        return Picto::diese;
    if (c.ancre && c.ancre->type == u"note")
        return Picto::carnet;
    return Picto::discussion;
}

std::optional<QString> LigneConversation::libelleDeNote(const ConversationSummary& c) {
    if (!c.ancre || c.ancre->type != u"note")
        return std::nullopt;
    // A note that is no longer accessible gets the generic label even if its name is still
    // present, so that name isn't shown.
    if (c.ancre->accessible && !c.ancre->libelle.isEmpty())
        return u"· "_qs + c.ancre->libelle;
    return QStringLiteral("· Note");
}

QString LigneConversation::phrase(const AncreDeConversation& ancre) {
    if (ancre.accessible && !ancre.libelle.isEmpty())
        return u"Née de la note « "_qs + ancre.libelle + u" »"_qs;
    return QStringLiteral("Née d'une note qui n'est plus accessible");
}

QString LigneConversation::infobulle(const ConversationSummary& c, const QDateTime& maintenant) {
    QStringList lignes;
    const QString t = titre(c);
    if (!t.isEmpty())
        lignes << t;
    const QString quand = Format::quandInfobulle(c.derniereActivite(), maintenant);
    if (!quand.isEmpty())
        lignes << quand;
    return lignes.join(u'\n');
}

QString LigneConversation::libelleAccessible(const ConversationSummary& c, Format::EtatConversation etat,
                                             const std::optional<QString>& nomDuProjet) {
    QStringList parts{titre(c)};
    if (c.projectId && nomDuProjet)
        parts << *nomDuProjet;
    if (c.ancre)
        parts << phrase(*c.ancre);
    using E = Format::EtatConversation;
    switch (etat) {
    case E::enCours:
        parts << QStringLiteral("Réponse en cours");
        break;
    case E::echec:
        // The state arrives separately from the summary, so echec may come without a runStatus;
        // both tests must precede the dereference.
        parts << (c.runStatus && c.runStatus->error ? *c.runStatus->error : QStringLiteral("La réponse a échoué"));
        break;
    case E::nonLu:
        parts << QStringLiteral("Réponse non lue");
        break;
    case E::repos:
        break;
    }
    return parts.join(u", "_qs);
}
