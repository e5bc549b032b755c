/*
 * Checks the one-line summary made from a list of cookies and the short fingerprint that stands
 * for a cookie value in it. The summary receives the token predicate and the current instant as
 * arguments, so the expected text does not depend on the clock. The second test ties the
 * fingerprint to a literal.
 */
#include "Core/Empreinte.h"
#include "Core/JournalSession/JournalSession.h"

#include <gtest/gtest.h>

namespace {

// Without an expiry Qt regards the cookie as a session cookie, the case the summary words as "de
// session".
QNetworkCookie cookie(const char* nom, const char* valeur, std::optional<QDateTime> echeance = std::nullopt) {
    QNetworkCookie c(nom, valeur);
    if (echeance)
        c.setExpirationDate(*echeance);
    return c;
}

// Matching on a substring also accepts the name prefixed with "__Secure-".
bool estJeton(const QString& nom) {
    return nom.contains(QLatin1String("better-auth.session_token"));
}

// Being in UTC, it prints with a Z; seven days later gives 2026-03-08T08:15:00Z. A token expiring
// exactly now already counts as expired.
const QDateTime maintenant = QDateTime(QDate(2026, 3, 1), QTime(8, 15), Qt::UTC);

}  // namespace

TEST(JournalSession, resumeDesCookies) {
    const QString e1 = JournalSession::empreinte(QStringLiteral("abc.sig"));
    const QString e2 = JournalSession::empreinte(QStringLiteral("def.sig"));
    struct Cas {
        const char* nom;
        QList<QNetworkCookie> cookies;
        QString attendu;
    };
    const Cas cas[] = {
        {"aucun cookie", {}, QStringLiteral("aucun jeton de session, 0 autre(s) cookie(s)")},
        {"un jeton de session et deux autres",
         {cookie("a", "1"), cookie("better-auth.session_token", "abc.sig"), cookie("b", "2")},
         QStringLiteral("jeton ") + e1 +
             QStringLiteral(" de session (jamais écrit sur le disque), 2 autre(s) cookie(s)")},
        {"deux jetons, l'un persistant, l'autre échu à l'instant même",
         {cookie("__Secure-better-auth.session_token", "abc.sig", maintenant.addDays(7)),
          cookie("better-auth.session_token", "def.sig", maintenant)},
         QStringLiteral("jeton ") + e1 + QStringLiteral(" persistant jusqu'au 2026-03-08T08:15:00Z ; jeton ") + e2 +
             QStringLiteral(" échu le 2026-03-01T08:15:00Z, 0 autre(s) cookie(s)")},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(JournalSession::resume(c.cookies, estJeton, maintenant), c.attendu);
    }
}

TEST(JournalSession, empreinteDUneValeurDeCookie) {
    const QString e = JournalSession::empreinte(QStringLiteral("abc.sig1"));
    EXPECT_EQ(e.size(), 8);
    EXPECT_EQ(e, Empreinte::courte("abc"));
    // Seule la partie avant le premier point compte.
    EXPECT_EQ(JournalSession::empreinte(QStringLiteral("abc.autre.signature")), e);
    EXPECT_EQ(JournalSession::empreinte(QStringLiteral("abc")), e);
    // Une valeur encodée et sa forme décodée ont la même empreinte.
    EXPECT_EQ(JournalSession::empreinte(QStringLiteral("a%2Bb.x")), JournalSession::empreinte(QStringLiteral("a+b.y")));
    // Un encodage invalide se prend tel quel.
    EXPECT_EQ(JournalSession::empreinte(QStringLiteral("a%zz")), Empreinte::courte("a%zz"));
    // With nothing before the first dot the result is empty, not the hash of an empty text.
    EXPECT_EQ(JournalSession::empreinte(QStringLiteral(".abc")), QString());
    EXPECT_EQ(JournalSession::empreinte(QString()), QString());
    // First eight hex digits of the SHA-256 of "abc".
    EXPECT_EQ(Empreinte::courte("abc"), QStringLiteral("ba7816bf"));
}
