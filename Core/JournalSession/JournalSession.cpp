/*
 * Logs one line per session event, describing the cookies held for a URL. noter fetches the
 * cookies and the current time, resume turns them into text, and empreinte supplies what is shown
 * in place of each token's value.
 */
#include "JournalSession.h"

#include "Core/Empreinte.h"
#include "Core/Journal.h"
#include "Core/Pourcents.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/MagasinCookies.h"

namespace JournalSession {

namespace {
// Matches a substring, so a prefixed name such as __Secure-better-auth.session_token counts too.
bool estNomDeJeton(const QString& nom) {
    return nom.contains(QLatin1String("better-auth.session_token"));
}
}  // namespace

void noter(const QString& evenement, const QUrl& base) {
    const auto cookies = Plateforme::MagasinCookies::partage().cookiesPour(base);
    const QString r = resume(cookies, estNomDeJeton, Plateforme::Horloge::courante().maintenant());
    qCInfo(lcSession, "%s : %s", qUtf8Printable(evenement), qUtf8Printable(r));
}

QString resume(const QList<QNetworkCookie>& cookies, const std::function<bool(const QString&)>& estJeton,
               const QDateTime& maintenant) {
    QStringList jetons;
    for (const auto& c : cookies) {
        if (!estJeton(QString::fromUtf8(c.name())))
            continue;
        QString etat;
        // Tested first because a session cookie has no expiry date to compare. An expiry equal to
        // the current time counts as expired.
        if (c.isSessionCookie())
            etat = QStringLiteral("de session (jamais écrit sur le disque)");
        else if (c.expirationDate() <= maintenant)
            etat = QStringLiteral("échu le ") + c.expirationDate().toUTC().toString(Qt::ISODate);
        else
            etat = QStringLiteral("persistant jusqu'au ") + c.expirationDate().toUTC().toString(Qt::ISODate);
        jetons << QStringLiteral("jeton ") + empreinte(QString::fromUtf8(c.value())) + u' ' + etat;
    }
    // Each token adds exactly one entry, so three cookies with one token leave "2 autre(s)
    // cookie(s)".
    const auto autres = cookies.size() - jetons.size();
    const QString suite = QString::number(autres) + QStringLiteral(" autre(s) cookie(s)");
    if (jetons.isEmpty())
        return QStringLiteral("aucun jeton de session, ") + suite;
    return jetons.join(QStringLiteral(" ; ")) + QStringLiteral(", ") + suite;
}

QString empreinte(const QString& valeur) {
    // When decoding gives nothing, the raw value is used instead. Only the part before the first
    // dot is hashed: "abc.def" and "abc.xyz" share a fingerprint.
    const QString decodee = Pourcents::decoder(valeur).value_or(valeur);
    const QString partie = decodee.section(u'.', 0, 0);
    if (partie.isEmpty())
        return {};
    return Empreinte::courte(partie.toUtf8());
}

}  // namespace JournalSession
