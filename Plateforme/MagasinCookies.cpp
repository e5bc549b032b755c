/*
 * Keeps network cookies in memory and copies the persistent ones to a StockageCookies as text, one
 * cookie per line. Each override that changes the jar opens a Changement, which holds the
 * recursive mutex, and the outermost one calls persister as it ends. utiliserStockage merges the
 * stored text into the jar and relies on the same mechanism to write the result back. For the
 * stored text, expiry is judged by Horloge::courante, so an installed clock decides which cookies
 * are kept.
 */
#include "MagasinCookies.h"

#include "Plateforme/Horloge.h"

#include <QtCore/QLoggingCategory>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkAccessManager>

#include <algorithm>
#include <utility>

namespace Plateforme {

namespace {
Q_LOGGING_CATEGORY(journalCookies, "fr.quorel.assistant.cookies")

bool echu(const QNetworkCookie& cookie, const QDateTime& maintenant) {
    // A cookie that expires exactly now already counts as expired; a session cookie has no date
    // and never does.
    return !cookie.isSessionCookie() && cookie.expirationDate() <= maintenant;
}

// Relit une ligne écrite par toRawForm. Qt écrit le domaine d'une adresse
// IPv6 entre crochets mais refuse de le relire : on le lit à part.
std::optional<QNetworkCookie> lireLigne(QByteArray ligne) {
    QString domaineIpv6;
    const QByteArray marque = "; domain=[";
    if (const qsizetype debut = ligne.indexOf(marque); debut >= 0) {
        const qsizetype fin = ligne.indexOf(']', debut);
        const QHostAddress adresse(QString::fromLatin1(ligne.mid(debut + marque.size(), fin - debut - marque.size())));
        if (fin < 0 || adresse.protocol() != QAbstractSocket::IPv6Protocol)
            return std::nullopt;
        domaineIpv6 = adresse.toString();
        // Cuts from the semicolon through the closing bracket, so "a=b; domain=[::1]; path=/"
        // becomes "a=b; path=/", which Qt can parse. The address is put back afterwards without
        // its brackets.
        ligne.remove(debut, fin + 1 - debut);
    }
    QList<QNetworkCookie> lus = QNetworkCookie::parseCookies(ligne);
    if (lus.size() != 1)
        return std::nullopt;
    if (!domaineIpv6.isEmpty())
        lus.first().setDomain(domaineIpv6);
    return lus.constFirst();
}
}  // namespace

// Scope of one change to the jar. Scopes nest, because the base class calls other overrides:
// setCookiesFromUrl calls insertCookie for each cookie. Only the return to depth 0 writes, so ten
// cookies in one reply cause at most one write.
class MagasinCookies::Changement {
public:
    explicit Changement(MagasinCookies& magasin) : magasin_(magasin), verrou_(&magasin.mutex_) {
        ++magasin_.profondeur_;
    }
    ~Changement() {
        // This body runs before verrou_ is destroyed, so the write still happens under the lock.
        if (--magasin_.profondeur_ == 0)
            magasin_.persister();
    }
    Changement(const Changement&) = delete;
    Changement& operator=(const Changement&) = delete;

private:
    MagasinCookies& magasin_;
    QMutexLocker<QRecursiveMutex> verrou_;
};

MagasinCookies::MagasinCookies(QObject* parent) : QNetworkCookieJar(parent) {}

MagasinCookies::~MagasinCookies() = default;

MagasinCookies& MagasinCookies::partage() {
    // Allocated and never deleted here, so the jar stays usable while other static objects are
    // destroyed at exit.
    static MagasinCookies* const magasin = new MagasinCookies();
    return *magasin;
}

void MagasinCookies::utiliserStockage(std::unique_ptr<StockageCookies> stockage) {
    QMutexLocker verrou(&mutex_);
    stockage_ = std::move(stockage);
    // The text last written belongs to the old storage; kept, it could make persister skip the
    // first write to the new one.
    dernierEcrit_.clear();
    if (!stockage_)
        return;

    const std::optional<QByteArray> lu = stockage_->lire();
    dernierEcrit_ = lu.value_or(QByteArray());
    gardeIllisible_ = false;
    // Opened before the early return, so cookies received earlier reach the new storage even when
    // nothing could be read. With no persistent cookie in memory the text equals the empty
    // reference, and nothing is written.
    Changement changement(*this);
    if (!lu)
        return;
    qsizetype illisibles = 0;
    const QList<QNetworkCookie> gardes = deserialiser(*lu, Horloge::courante().maintenant(), &illisibles);
    if (illisibles > 0) {
        // Le reste est récrit seul à la fin du changement.
        gardeIllisible_ = true;
        qCWarning(journalCookies) << illisibles << "ligne(s) illisible(s) dans les cookies gardés, écartée(s)";
    }
    // Taken before the loop, so stored cookies are compared only with those that were there before
    // the merge.
    const QList<QNetworkCookie> presents = allCookies();
    qsizetype repris = 0;
    for (const QNetworkCookie& cookie : gardes) {
        // Un cookie reçu avant le branchement du stockage est plus récent.
        const bool dejaLa = std::any_of(presents.begin(), presents.end(),
                                        [&](const QNetworkCookie& c) { return c.hasSameIdentifier(cookie); });
        if (!dejaLa && QNetworkCookieJar::insertCookie(cookie))
            ++repris;
    }
    qCInfo(journalCookies) << repris << "cookie(s) persistant(s) repris du stockage";
}

QList<QNetworkCookie> MagasinCookies::cookiesPour(const QUrl& url) const {
    return cookiesForUrl(url);
}

bool MagasinCookies::supprimer(const QNetworkCookie& cookie) {
    return deleteCookie(cookie);
}

bool MagasinCookies::prendreGardeIllisible() {
    QMutexLocker verrou(&mutex_);
    // Reads and clears under the lock, so one load with damaged lines is reported once.
    return std::exchange(gardeIllisible_, false);
}

QList<QNetworkCookie> MagasinCookies::tous() const {
    QMutexLocker verrou(&mutex_);
    return allCookies();
}

void MagasinCookies::brancher(QNetworkAccessManager& gestionnaire) {
    gestionnaire.setCookieJar(this);
    // setCookieJar en fait un enfant du gestionnaire : la boîte lui survit.
    setParent(nullptr);
}

QList<QNetworkCookie> MagasinCookies::cookiesForUrl(const QUrl& url) const {
    QMutexLocker verrou(&mutex_);
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool MagasinCookies::setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) {
    Changement changement(*this);
    return QNetworkCookieJar::setCookiesFromUrl(cookies, url);
}

bool MagasinCookies::insertCookie(const QNetworkCookie& cookie) {
    Changement changement(*this);
    return QNetworkCookieJar::insertCookie(cookie);
}

bool MagasinCookies::updateCookie(const QNetworkCookie& cookie) {
    Changement changement(*this);
    return QNetworkCookieJar::updateCookie(cookie);
}

bool MagasinCookies::deleteCookie(const QNetworkCookie& cookie) {
    Changement changement(*this);
    return QNetworkCookieJar::deleteCookie(cookie);
}

void MagasinCookies::persister() {
    if (!stockage_)
        return;
    const QByteArray contenu = serialiser(allCookies(), Horloge::courante().maintenant());
    // Changes that touch only session cookies give the same text and cost no write.
    if (contenu == dernierEcrit_)
        return;
    if (stockage_->ecrire(contenu)) {
        // Updated only after a successful write; after a failure the text still differs, so the
        // next change tries again.
        dernierEcrit_ = contenu;
        return;
    }
    qCWarning(journalCookies) << contenu.count('\n')
                              << "cookie(s) persistant(s) non écrit(s) ; nouvel essai au prochain changement";
}

QByteArray MagasinCookies::serialiser(const QList<QNetworkCookie>& cookies, const QDateTime& maintenant) {
    QByteArray contenu;
    for (const QNetworkCookie& cookie : cookies) {
        if (cookie.isSessionCookie() || echu(cookie, maintenant))
            continue;
        // The full form carries the expiry date and the domain, which deserialiser requires in
        // each line.
        const QByteArray ligne = cookie.toRawForm(QNetworkCookie::Full);
        // Une ligne par cookie : une valeur coupée en deux ne se relirait pas.
        if (ligne.contains('\n') || ligne.contains('\r'))
            continue;
        contenu += ligne;
        contenu += '\n';
    }
    return contenu;
}

QList<QNetworkCookie> MagasinCookies::deserialiser(const QByteArray& contenu, const QDateTime& maintenant,
                                                   qsizetype* illisibles) {
    QList<QNetworkCookie> cookies;
    qsizetype ecartes = 0;
    // Counted apart from ecartes, because an expired cookie is normal and a damaged line is not.
    // With one expired line and one cut line, ecartes is 2 and the caller receives 1.
    qsizetype abimees = 0;
    for (const QByteArray& ligne : contenu.split('\n')) {
        if (ligne.trimmed().isEmpty())
            continue;
        const std::optional<QNetworkCookie> lu = lireLigne(ligne);
        // Une ligne écrite ici a toujours son échéance et son domaine : sans
        // eux, elle a été coupée ou abîmée.
        if (!lu || lu->isSessionCookie() || lu->domain().isEmpty()) {
            ++ecartes;
            ++abimees;
            continue;
        }
        if (echu(*lu, maintenant)) {
            ++ecartes;
            continue;
        }
        cookies += *lu;
    }
    if (illisibles)
        *illisibles = abimees;
    if (ecartes > 0)
        qCInfo(journalCookies) << ecartes << "cookie(s) gardé(s) écarté(s) (échus ou illisibles)";
    return cookies;
}

}  // namespace Plateforme
