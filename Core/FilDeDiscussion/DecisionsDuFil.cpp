/*
 * Stores, per account and conversation, which actions were decided and which results were closed,
 * as one JSON array in the local settings. Writes go through changer, which reads the whole array,
 * edits one entry and saves it at the front; reads go through de. An empty account, as compteDe
 * returns for an unknown address, makes both do nothing. garderSeulement prunes what the service
 * no longer lists, and the sign-out hook drops entries that carry no account.
 */
#include "Core/FilDeDiscussion/DecisionsDuFil.h"

#include "Core/Defauts.h"
#include "Core/Session/Session.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <functional>

namespace DecisionsDuFil {

namespace {

// Le texte gardé : [{"compte", "conversation", "tranchees": {action: message}, "fermes": [action]}],
// la conversation touchée en dernier d'abord. Une mémoire sans "compte" date
// d'avant les comptes : la déconnexion les effaçait toutes, elle est donc au
// compte connecté.
QJsonArray lire() {
    const auto texte = Defauts::standard().texte(cle);
    if (!texte)
        return {};
    const QJsonDocument d = QJsonDocument::fromJson(texte->toUtf8());
    return d.isArray() ? d.array() : QJsonArray();
}

bool sansCompte(const QJsonObject& o) {
    return !o.value(u"compte").isString();
}

// An entry without an account matches whichever account asks, so it is adopted: the next change
// rewrites it with that account's fingerprint. The first match wins, which is the most recently
// touched one.
qsizetype rangDe(const QJsonArray& toutes, const QString& compte, const QString& conversationId) {
    for (qsizetype i = 0; i < toutes.size(); ++i) {
        const QJsonObject o = toutes[i].toObject();
        if (o.value(u"conversation").toString() == conversationId &&
            (sansCompte(o) || o.value(u"compte").toString() == compte))
            return i;
    }
    return -1;
}

void garder(const QJsonArray& toutes) {
    // An empty array removes the key instead of storing "[]".
    if (toutes.isEmpty())
        Defauts::standard().supprimer(cle);
    else
        Defauts::standard().ecrire(cle, QString::fromUtf8(QJsonDocument(toutes).toJson(QJsonDocument::Compact)));
}

Memoire memoireDe(const QJsonObject& o) {
    Memoire m;
    const QJsonObject tranchees = o.value(u"tranchees").toObject();
    // Values of the wrong type are skipped one by one, so a damaged item does not cost the rest of
    // the entry.
    for (auto it = tranchees.begin(); it != tranchees.end(); ++it)
        if (it.value().isString())
            m.tranchees.insert(it.key(), it.value().toString());
    for (const QJsonValue& v : o.value(u"fermes").toArray())
        if (v.isString())
            m.fermes.insert(v.toString());
    return m;
}

QJsonObject objetDe(const QString& compte, const QString& conversationId, const Memoire& m) {
    QJsonObject tranchees;
    for (auto it = m.tranchees.begin(); it != m.tranchees.end(); ++it)
        tranchees.insert(it.key(), it.value());
    // A QSet has no stable order; sorting makes equal sets give the same stored text.
    QStringList fermes(m.fermes.begin(), m.fermes.end());
    fermes.sort();
    return {{QStringLiteral("compte"), compte},
            {QStringLiteral("conversation"), conversationId},
            {QStringLiteral("tranchees"), tranchees},
            {QStringLiteral("fermes"), QJsonArray::fromStringList(fermes)}};
}

// Change la mémoire d'une conversation et la remet en tête ; une mémoire
// vidée s'efface, les plus anciennes au-delà de la limite aussi.
void changer(const QString& compte, const QString& conversationId, const std::function<void(Memoire&)>& changement) {
    if (compte.isEmpty() || conversationId.isEmpty())
        return;
    QJsonArray toutes = lire();
    const qsizetype rang = rangDe(toutes, compte, conversationId);
    Memoire m = rang >= 0 ? memoireDe(toutes[rang].toObject()) : Memoire{};
    const Memoire avant = m;
    changement(m);
    // Nothing to write when the entry is already first, unchanged and has its account. An
    // unchanged entry further down still goes on, because touching it must move it to the front.
    if (rang == 0 && m == avant && !sansCompte(toutes[0].toObject()))
        return;
    if (rang >= 0)
        toutes.removeAt(rang);
    if (!m.tranchees.isEmpty() || !m.fermes.isEmpty())
        toutes.prepend(objetDe(compte, conversationId, m));
    // New entries go in front, so the tail is the least recently touched: with 200 kept, a 201st
    // conversation pushes out the last one.
    while (toutes.size() > conversationsGardees)
        toutes.removeLast();
    garder(toutes);
}

}  // namespace

QString compteDe(const Session* session) {
    const auto adresse = session ? session->adresseDuCompte() : std::nullopt;
    if (!adresse || adresse->trimmed().isEmpty())
        return {};
    // Trimming and lower case come before the hash, so two spellings of one address give one
    // account. Changing the prefix would orphan the memories already stored.
    const QString graine = QStringLiteral("quorel.discussions.compte:") + adresse->trimmed().toLower();
    return QString::fromLatin1(QCryptographicHash::hash(graine.toUtf8(), QCryptographicHash::Sha256).toHex());
}

Memoire de(const QString& compte, const QString& conversationId) {
    if (compte.isEmpty())
        return {};
    const QJsonArray toutes = lire();
    const qsizetype rang = rangDe(toutes, compte, conversationId);
    return rang >= 0 ? memoireDe(toutes[rang].toObject()) : Memoire{};
}

void trancher(const QString& compte, const QString& conversationId, const QString& actionId,
              const QString& dernierMessageId) {
    changer(compte, conversationId, [&](Memoire& m) { m.tranchees.insert(actionId, dernierMessageId); });
}

void fermer(const QString& compte, const QString& conversationId, const QString& actionId) {
    changer(compte, conversationId, [&](Memoire& m) { m.fermes.insert(actionId); });
}

Memoire garderSeulement(const QString& compte, const QString& conversationId, const QSet<QString>& servies) {
    const Memoire avant = de(compte, conversationId);
    Memoire apres;
    // With a and b decided and only b still served, a is dropped from the result and from the
    // disk. If nothing remains, changer deletes the whole entry.
    for (auto it = avant.tranchees.begin(); it != avant.tranchees.end(); ++it)
        if (servies.contains(it.key()))
            apres.tranchees.insert(it.key(), it.value());
    apres.fermes = avant.fermes & servies;
    if (apres != avant)
        changer(compte, conversationId, [&](Memoire& m) { m = apres; });
    return apres;
}

void oublierAvecLaSession() {
    // Called by each discussion built, while the session must receive the hook once.
    static bool inscrit = false;
    if (inscrit)
        return;
    inscrit = true;
    Session::oublierAussi([] {
        const QJsonArray toutes = lire();
        QJsonArray gardees;
        // Entries that name their account stay on disk through a sign-out and wait for that
        // account.
        for (const QJsonValue& v : toutes)
            if (!sansCompte(v.toObject()))
                gardees.append(v);
        if (gardees.size() != toutes.size())
            garder(gardees);
    });
}

}  // namespace DecisionsDuFil
