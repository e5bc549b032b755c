/*
 * Turns a return address into a checked result, and a final state into the sentence shown to the
 * user. `suiteDuRetour` first checks scheme and host, then reads the query through `item`, which
 * decodes percent escapes. Its `etat` can then go to `messageDeRetour`, which looks it up in a
 * fixed table. The functions share no state, and a rejected address gives nothing rather than a
 * partly filled result.
 */
#include "Core/Modeles/ServeursMcp/SuiteDuRetour.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

namespace {

bool estBlancDuRetour(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// La valeur décodée du premier item de ce nom ; rien sans item ou sans "=".
std::optional<QString> item(const QString& requete, const QString& nom) {
    for (const QString& morceau : requete.split(u'&')) {
        const qsizetype egal = morceau.indexOf(u'=');
        const QString n = egal < 0 ? morceau : morceau.left(egal);
        // Names are compared after decoding and with exact case, so "%65tat=x" is found as "etat"
        // but "Etat=x" is not.
        if (QUrl::fromPercentEncoding(n.toUtf8()) != nom)
            continue;
        // The first item of that name decides even without a value: "etat&etat=x" gives nothing,
        // and the second item is not tried.
        if (egal < 0)
            return std::nullopt;
        return QUrl::fromPercentEncoding(morceau.mid(egal + 1).toUtf8());
    }
    return std::nullopt;
}

// L'hôte lu par l'analyseur strict, à la casse près : QUrl le met en
// minuscules, on le relit donc tel qu'écrit à la place même où l'analyseur l'a
// trouvé, juste après "schéma://" et l'éventuel "nom@". Vide sans autorité.
QString hoteEcrit(const QUrl& url, const QString& adresse) {
    const QString hote = url.host(QUrl::FullyEncoded);
    const qsizetype debut = url.scheme().size() + 1;
    if (hote.isEmpty() || !adresse.startsWith(url.scheme() + u':', Qt::CaseInsensitive) ||
        QStringView(adresse).mid(debut, 2) != u"//")
        return {};
    QStringView autorite = QStringView(adresse).mid(debut + 2);
    if (const qsizetype fin = autorite.indexOf(QRegularExpression(QStringLiteral("[/?#]"))); fin >= 0)
        autorite.truncate(fin);
    if (const qsizetype arobase = autorite.lastIndexOf(u'@'); arobase >= 0)
        autorite = autorite.mid(arobase + 1);
    // Cutting to the length of the parsed host drops a port. If the written text differs from that
    // host by more than case, the result is empty and the caller refuses the address.
    const QStringView ecrit = autorite.left(hote.size());
    return ecrit.compare(hote, Qt::CaseInsensitive) == 0 ? ecrit.toString() : QString();
}

}  // namespace

QString ServeursMcp::rogner(const QString& texte) {
    // Tous ces blancs sont du plan de base : une unité UTF-16 suffit à les lire.
    qsizetype debut = 0, fin = texte.size();
    while (debut < fin && estBlancDuRetour(texte[debut].unicode()))
        ++debut;
    while (fin > debut && estBlancDuRetour(texte[fin - 1].unicode()))
        --fin;
    return texte.mid(debut, fin - debut);
}

std::optional<ServeursMcp::SuiteDuRetour> ServeursMcp::suiteDuRetour(const QString& adresse) {
    const QUrl url(adresse, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"quorel")
        return std::nullopt;
    // `QUrl` lowercases the host, so comparing `url.host()` here would also accept "COMPTES".
    if (hoteEcrit(url, adresse) != u"comptes")
        return std::nullopt;
    const QString requete = url.hasQuery() ? url.query(QUrl::FullyEncoded) : QString();
    const QString etat = item(requete, QStringLiteral("etat")).value_or(QString());
    if (etat.isEmpty())
        return std::nullopt;
    SuiteDuRetour s;
    // An absent item compares unequal to any text, so a missing "ecran" leaves this false.
    s.ecranServeurs = item(requete, QStringLiteral("ecran")) == u"serveurs";
    if (etat != u"a_terminer") {
        s.etat = etat;
        return s;
    }
    const QString fin = item(requete, QStringLiteral("fin")).value_or(QString());
    // Trimming serves only this test; `fin` is handed on below exactly as decoded, blanks
    // included.
    if (rogner(fin).isEmpty()) {
        s.etat = QStringLiteral("erreur");
        return s;
    }
    s.etat = etat;
    s.fin = fin;
    return s;
}

std::optional<ServeursMcp::MessageDeRetour> ServeursMcp::messageDeRetour(const std::optional<QString>& etat) {
    if (!etat || etat->isEmpty())
        return std::nullopt;
    struct Ligne {
        const char16_t* code;
        bool ok;
        const char16_t* texte;
    };
    static constexpr Ligne lignes[] = {
        {u"connecte", true,
         u"Connexion établie. Les outils nouveaux arrivent bloqués : choisissez ceux que l'assistant peut utiliser."},
        {u"refuse", false, u"Connexion annulée : l'autorisation a été refusée chez le service."},
        {u"non_propose", false,
         u"Ce connecteur est introuvable, ou votre organisation n'autorise plus les connecteurs personnels."},
        {u"ticket_invalide", false,
         u"La demande de connexion n'est plus valable : elle a expiré. Recommencez depuis « Connecteurs »."},
        {u"echange_refuse", false,
         u"Le service a refusé d'échanger l'autorisation contre un accès. Recommencez depuis « Connecteurs »."},
        {u"autre_compte", false,
         u"Cette connexion a été demandée depuis un autre compte Quorel. Rien n'a été connecté."},
    };
    for (const Ligne& l : lignes)
        if (*etat == QStringView(l.code))
            return MessageDeRetour{l.ok, QString::fromUtf16(l.texte)};
    // The "erreur" state set by `suiteDuRetour` has no row in the table, so it ends here.
    return MessageDeRetour{false, QStringLiteral("La connexion n'a pas abouti. Réessayez depuis « Connecteurs ».")};
}
