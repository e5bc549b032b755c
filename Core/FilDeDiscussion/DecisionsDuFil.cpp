#include "Core/FilDeDiscussion/DecisionsDuFil.h"

#include "Core/Defauts.h"
#include "Core/Session/Session.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <functional>

namespace DecisionsDuFil {

namespace {

// Le texte gardé : [{"conversation", "tranchees": {action: message}, "fermes": [action]}],
// la conversation touchée en dernier d'abord.
QJsonArray lire() {
    const auto texte = Defauts::standard().texte(cle);
    if (!texte)
        return {};
    const QJsonDocument d = QJsonDocument::fromJson(texte->toUtf8());
    return d.isArray() ? d.array() : QJsonArray();
}

qsizetype rangDe(const QJsonArray& toutes, const QString& conversationId) {
    for (qsizetype i = 0; i < toutes.size(); ++i)
        if (toutes[i].toObject().value(u"conversation").toString() == conversationId)
            return i;
    return -1;
}

Memoire memoireDe(const QJsonObject& o) {
    Memoire m;
    const QJsonObject tranchees = o.value(u"tranchees").toObject();
    for (auto it = tranchees.begin(); it != tranchees.end(); ++it)
        if (it.value().isString())
            m.tranchees.insert(it.key(), it.value().toString());
    for (const QJsonValue& v : o.value(u"fermes").toArray())
        if (v.isString())
            m.fermes.insert(v.toString());
    return m;
}

QJsonObject objetDe(const QString& conversationId, const Memoire& m) {
    QJsonObject tranchees;
    for (auto it = m.tranchees.begin(); it != m.tranchees.end(); ++it)
        tranchees.insert(it.key(), it.value());
    QStringList fermes(m.fermes.begin(), m.fermes.end());
    fermes.sort();
    return {{QStringLiteral("conversation"), conversationId},
            {QStringLiteral("tranchees"), tranchees},
            {QStringLiteral("fermes"), QJsonArray::fromStringList(fermes)}};
}

// Change la mémoire d'une conversation et la remet en tête ; une mémoire
// vidée s'efface, les plus anciennes au-delà de la limite aussi.
void changer(const QString& conversationId, const std::function<void(Memoire&)>& changement) {
    if (conversationId.isEmpty())
        return;
    QJsonArray toutes = lire();
    const qsizetype rang = rangDe(toutes, conversationId);
    Memoire m = rang >= 0 ? memoireDe(toutes[rang].toObject()) : Memoire{};
    const Memoire avant = m;
    changement(m);
    if (rang >= 0 && m == avant && rang == 0)
        return;
    if (rang >= 0)
        toutes.removeAt(rang);
    if (!m.tranchees.isEmpty() || !m.fermes.isEmpty())
        toutes.prepend(objetDe(conversationId, m));
    while (toutes.size() > conversationsGardees)
        toutes.removeLast();
    if (toutes.isEmpty())
        Defauts::standard().supprimer(cle);
    else
        Defauts::standard().ecrire(cle, QString::fromUtf8(QJsonDocument(toutes).toJson(QJsonDocument::Compact)));
}

}  // namespace

Memoire de(const QString& conversationId) {
    const QJsonArray toutes = lire();
    const qsizetype rang = rangDe(toutes, conversationId);
    return rang >= 0 ? memoireDe(toutes[rang].toObject()) : Memoire{};
}

void trancher(const QString& conversationId, const QString& actionId, const QString& dernierMessageId) {
    changer(conversationId, [&](Memoire& m) { m.tranchees.insert(actionId, dernierMessageId); });
}

void fermer(const QString& conversationId, const QString& actionId) {
    changer(conversationId, [&](Memoire& m) { m.fermes.insert(actionId); });
}

Memoire garderSeulement(const QString& conversationId, const QSet<QString>& servies) {
    const Memoire avant = de(conversationId);
    Memoire apres;
    for (auto it = avant.tranchees.begin(); it != avant.tranchees.end(); ++it)
        if (servies.contains(it.key()))
            apres.tranchees.insert(it.key(), it.value());
    apres.fermes = avant.fermes & servies;
    if (apres != avant)
        changer(conversationId, [&](Memoire& m) { m = apres; });
    return apres;
}

void oublierAvecLaSession() {
    static bool inscrit = false;
    if (inscrit)
        return;
    inscrit = true;
    Session::oublierAussi([] { Defauts::standard().supprimer(cle); });
}

}  // namespace DecisionsDuFil
