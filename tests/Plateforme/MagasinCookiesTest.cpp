// La boîte à cookies du processus : aller-retour par un vrai fichier, échanges
// HTTP réels sur la boucle locale, et écriture au fil des changements.

#include "Plateforme/Horloge.h"
#include "Plateforme/MagasinCookies.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkProxy>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

using namespace Plateforme;

namespace {

// Parses each string as a separate Set-Cookie header and joins the results, so that one
// setCookiesFromUrl() call can carry several cookies, as a single HTTP response would.
QList<QNetworkCookie> recus(std::initializer_list<const char*> entetes) {
    QList<QNetworkCookie> cookies;
    for (const char* e : entetes)
        cookies += QNetworkCookie::parseCookies(e);
    return cookies;
}

// Sorted, so comparisons don't depend on the jar's internal order. Duplicates stay in the list, so
// a cookie held twice makes a comparison fail.
QStringList noms(const QList<QNetworkCookie>& cookies) {
    QStringList n;
    for (const auto& c : cookies)
        n += QString::fromUtf8(c.name());
    n.sort();
    return n;
}

// Un serveur HTTP minimal sur la boucle locale : pose les cookies demandés et
// note l'en-tête Cookie de chaque requête.
class ServeurHttp {
public:
    ServeurHttp() {
        // Port 0 lets the system choose a free port, which base() reads back. Tests running in
        // parallel thus don't compete for a fixed one.
        serveur_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&serveur_, &QTcpServer::newConnection, [this] {
            // One newConnection signal can cover several waiting connections, so the queue is
            // drained until it returns null.
            while (QTcpSocket* s = serveur_.nextPendingConnection()) {
                // The socket is also the context object: the lambda is disconnected when s is
                // destroyed and cannot run on a dead pointer.
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { lire(s); });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(serveur_.serverPort())); }

    // Set-Cookie values added to each response from now on. A test can change or clear the list
    // between two requests.
    QList<QByteArray> aPoser;
    // One entry per complete request, in order of arrival. A request without a Cookie header adds
    // an empty entry, so the indexes still match the requests.
    QList<QByteArray> cookiesRecus;

private:
    void lire(QTcpSocket* s) {
        // A request may arrive in pieces, so its bytes accumulate per socket until the blank line
        // that ends the headers. Nothing after that line is read, which is enough for GET.
        QByteArray& tampon = tampons_[s];
        tampon += s->readAll();
        const qsizetype fin = tampon.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        QByteArray cookie;
        // Splitting on '\n' leaves a '\r' at the end of the line, which trimmed() removes:
        // "Cookie: a=1\r" gives "a=1". Only the comparison is in lower case; the value keeps its
        // own.
        for (const QByteArray& ligne : tampon.left(fin).split('\n'))
            if (ligne.toLower().startsWith("cookie:"))
                cookie = ligne.mid(7).trimmed();
        cookiesRecus += cookie;
        // tampon refers to this entry and must not be used after this point.
        tampons_.remove(s);
        // With a zero length and an announced close, the client knows the response ends with the
        // headers and opens a new connection for the next request.
        QByteArray reponse = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n";
        for (const QByteArray& c : aPoser)
            reponse += "Set-Cookie: " + c + "\r\n";
        s->write(reponse + "\r\n");
        // Closes only once the pending bytes are sent, so the response isn't cut short.
        s->disconnectFromHost();
    }

    QTcpServer serveur_;
    QHash<QTcpSocket*, QByteArray> tampons_;
};

// Client and server share this thread: the reply can only finish if the wait lets the event loop
// run. A failed ASSERT leaves this helper, not the calling test.
void obtenir(QNetworkAccessManager& gestionnaire, const QUrl& url) {
    std::unique_ptr<QNetworkReply> r(gestionnaire.get(QNetworkRequest(url)));
    ASSERT_TRUE(Tests::attendreQue([&] { return r->isFinished(); }));
    EXPECT_EQ(r->error(), QNetworkReply::NoError) << r->errorString().toStdString();
}

class MagasinCookiesFichierTest : public ::testing::Test {
protected:
    // Each call stands for a relaunch of the program: the new jar has nothing in common with the
    // previous one except the file at chemin, which it loads when the storage is attached.
    std::unique_ptr<MagasinCookies> nouvelleBoite() {
        auto m = std::make_unique<MagasinCookies>();
        m->utiliserStockage(std::make_unique<StockageCookiesFichier>(chemin));
        return m;
    }
    QByteArray surLeDisque() {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dossier;
    // Must stay declared after dossier, because members are initialised in declaration order and
    // this one needs the folder's path.
    QString chemin = dossier.path() + QStringLiteral("/cookies");
};

TEST_F(MagasinCookiesFichierTest, UnCookiePersistantReposeParHttpEstRenvoyeApresRelance) {
    ServeurHttp serveur;
    // jeton has a lifetime, so it is persistent. visite has none, so it is a session cookie and
    // must disappear with the first jar.
    serveur.aPoser = {"jeton=valeur-persistante; Max-Age=3600; Path=/; HttpOnly", "visite=valeur-de-session; Path=/"};
    {
        // Declared before the manager, and therefore destroyed after it: the manager's cookie jar
        // stays valid for as long as the manager lives.
        auto boite = nouvelleBoite();
        QNetworkAccessManager gestionnaire;
        // Keeps a proxy configured on the machine from intercepting the loopback requests.
        gestionnaire.setProxy(QNetworkProxy::NoProxy);
        boite->brancher(gestionnaire);
        obtenir(gestionnaire, serveur.base().resolved(QUrl(QStringLiteral("/pose"))));
    }
    EXPECT_FALSE(surLeDisque().contains("valeur-de-session"));

    // The server no longer sets anything, so a cookie in the second request can only come from the
    // file.
    serveur.aPoser.clear();
    auto boite = nouvelleBoite();
    QNetworkAccessManager gestionnaire;
    gestionnaire.setProxy(QNetworkProxy::NoProxy);
    boite->brancher(gestionnaire);
    obtenir(gestionnaire, serveur.base().resolved(QUrl(QStringLiteral("/lit"))));
    ASSERT_EQ(serveur.cookiesRecus.size(), 2);
    // Index 0 is /pose and index 1 is /lit. The exact comparison also shows that visite was not
    // sent.
    EXPECT_EQ(serveur.cookiesRecus.at(1), QByteArray("jeton=valeur-persistante"));
}

// Ce que le cookie posé par `url` devient après relecture : envoyé à
// `envoyeA`, pas à `pasA`, et tel qu'il était.
struct CasAllerRetour {
    // Used as a suffix of the test name, where GoogleTest accepts letters, digits and underscores.
    const char* nom;
    const char* url;
    const char* entete;
    const char* envoyeA;
    const char* pasA;
};

// GoogleTest finds this function through the type's namespace. Without it, a failure would show
// the raw bytes of the structure.
void PrintTo(const CasAllerRetour& cas, std::ostream* os) {
    *os << cas.nom;
}

// Uses WithParamInterface rather than TestWithParam because the file fixture already derives from
// ::testing::Test, which must not be inherited twice.
class MagasinCookiesAllerRetour : public MagasinCookiesFichierTest,
                                  public ::testing::WithParamInterface<CasAllerRetour> {};

TEST_P(MagasinCookiesAllerRetour, LeDomaineEtLesAttributsSurviventALaRelecture) {
    const CasAllerRetour& cas = GetParam();
    QList<QNetworkCookie> avant;
    {
        auto boite = nouvelleBoite();
        ASSERT_TRUE(boite->setCookiesFromUrl(QNetworkCookie::parseCookies(cas.entete), QUrl(cas.url)));
        // Taken from the jar rather than from the parsed header, because storing a cookie fills in
        // the domain and path that the header left out.
        avant = boite->tous();
    }
    auto boite = nouvelleBoite();
    const QList<QNetworkCookie> apres = boite->tous();
    // Both sizes are checked before constFirst(), which requires a non-empty list.
    ASSERT_EQ(apres.size(), 1);
    ASSERT_EQ(avant.size(), 1);
    const QNetworkCookie& a = avant.constFirst();
    const QNetworkCookie& b = apres.constFirst();
    EXPECT_EQ(b.name(), a.name());
    EXPECT_EQ(b.value(), a.value());
    EXPECT_EQ(b.domain(), a.domain());
    EXPECT_EQ(b.path(), a.path());
    EXPECT_EQ(b.isSecure(), a.isSecure());
    EXPECT_EQ(b.isHttpOnly(), a.isHttpOnly());
    EXPECT_EQ(b.sameSitePolicy(), a.sameSitePolicy());
    // Compared in whole seconds, because a cookie's text form carries no milliseconds.
    EXPECT_EQ(b.expirationDate().toSecsSinceEpoch(), a.expirationDate().toSecsSinceEpoch());

    EXPECT_EQ(boite->cookiesPour(QUrl(cas.envoyeA)).size(), 1) << cas.envoyeA;
    EXPECT_TRUE(boite->cookiesPour(QUrl(cas.pasA)).isEmpty()) << cas.pasA;
}

// Each refused address has its own reason: another host (ipv4, ipv6, hote_seul), a subdomain
// (localhost), http for a Secure cookie (domaine), or a path outside /api (chemin). hote_seul and
// domaine form a pair: a cookie set by app.exemple.fr reaches autre.exemple.fr only when it
// carries Domain=exemple.fr.
INSTANTIATE_TEST_SUITE_P(
    Cas, MagasinCookiesAllerRetour,
    ::testing::Values(CasAllerRetour{"ipv4", "http://127.0.0.1:8123/", "a=1; Max-Age=600", "http://127.0.0.1:8123/x",
                                     "http://127.0.0.2:8123/"},
                      CasAllerRetour{"localhost", "http://localhost:8123/", "a=1; Max-Age=600; HttpOnly",
                                     "http://localhost:8123/", "http://sous.localhost:8123/"},
                      CasAllerRetour{"ipv6", "http://[::1]:8123/", "a=1; Max-Age=600", "http://[::1]:8123/",
                                     "http://127.0.0.1:8123/"},
                      CasAllerRetour{"hote_seul", "https://app.exemple.fr/", "a=1; Max-Age=600; Secure; SameSite=Lax",
                                     "https://app.exemple.fr/", "https://autre.exemple.fr/"},
                      CasAllerRetour{"domaine", "https://app.exemple.fr/",
                                     "a=1; Max-Age=600; Domain=exemple.fr; Secure", "https://autre.exemple.fr/",
                                     "http://app.exemple.fr/"},
                      CasAllerRetour{"chemin", "https://app.exemple.fr/api/x", "a=1; Max-Age=600; Path=/api",
                                     "https://app.exemple.fr/api/y", "https://app.exemple.fr/autre"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(MagasinCookiesFichierTest, LesCookiesEchusPendantLAbsenceSontEcartesEtOublies) {
    const QUrl url(QStringLiteral("http://127.0.0.1:8123/"));
    {
        auto boite = nouvelleBoite();
        // The clock will advance by 7200 s: court (3600 s) is then expired, while long (86400 s)
        // still has 22 hours left.
        boite->setCookiesFromUrl(recus({"court=1; Max-Age=3600", "long=1; Max-Age=86400"}), url);
    }
    // Deux heures plus tard.
    HorlogeVirtuelle plusTard(QDateTime::currentDateTimeUtc().addSecs(7200));
    // The virtual clock is in place only while the jar loads, then removed. By the real time court
    // would still be valid, so its absence below shows that loading dropped it, not that tous()
    // hid it.
    Horloge::installer(&plusTard);
    auto boite = nouvelleBoite();
    Horloge::installer(nullptr);
    EXPECT_EQ(noms(boite->tous()), QStringList{QStringLiteral("long")});
    // Loading also rewrites the file, without waiting for a later cookie change.
    EXPECT_FALSE(surLeDisque().contains("court="));
}

TEST_F(MagasinCookiesFichierTest, UnContenuGardeEchuOuIllisibleEstEcarte) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An expired line, one without an expiry, which has no place among persistent cookies, one
    // that is not a cookie, and an empty one. Only the last cookie must remain.
    f.write(
        "vieux=1; expires=Thu, 01-Jan-2015 00:00:00 GMT; domain=127.0.0.1; path=/\n"
        "sansecheance=1; domain=127.0.0.1; path=/\n"
        "n'importe quoi\n"
        "\n"
        "bon=1; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=127.0.0.1; path=/\n");
    f.close();
    auto boite = nouvelleBoite();
    EXPECT_EQ(noms(boite->tous()), QStringList{QStringLiteral("bon")});
    // Port 9 appears nowhere in the content: cookies are matched by host and path, not by port.
    EXPECT_EQ(boite->cookiesPour(QUrl(QStringLiteral("http://127.0.0.1:9/"))).size(), 1);
}

// Ce qui ne se relit pas (une ligne coupée par une écriture interrompue, des
// octets abîmés) se dit une fois, une seule ; une ligne échue n'est pas
// illisible. Le reste est gardé et le stockage récrit sans la ligne abîmée.
TEST_F(MagasinCookiesFichierTest, DesLignesGardeesIllisiblesSeDisentUneFoisEtLeResteEstGarde) {
    const QByteArray bon = "bon=1; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=127.0.0.1; path=/\n";
    const struct {
        const char* nom;
        QByteArray contenu;
        // What the first call to prendreGardeIllisible() must answer. Expired or empty content
        // gives false; a truncated or damaged line gives true.
        bool illisible;
        QStringList gardes;
    } cas[] = {
        {"lisible", bon, false, {u"bon"_qs}},
        {"une échue seulement",
         "vieux=1; expires=Thu, 01-Jan-2015 00:00:00 GMT; domain=127.0.0.1; path=/\n" + bon,
         false,
         {u"bon"_qs}},
        {"vide", "", false, {}},
        {"coupée après la valeur", bon + "better-auth.session_token=abc.de", true, {u"bon"_qs}},
        {"coupée dans les attributs",
         "jeton=abc; expires=Fri, 01-Jan-2100 00:00:00 GMT; dom\n" + bon,
         true,
         {u"bon"_qs}},
        {"octets abîmés", QByteArray("\x00\xff\xfe\x01garbage", 12), true, {}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        QFile f(chemin);
        // All cases share the same path, and the previous jar may have rewritten the file, so it
        // starts again from nothing.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.contenu);
        f.close();
        auto boite = nouvelleBoite();
        EXPECT_EQ(noms(boite->tous()), c.gardes);
        // Reading the flag also clears it, hence the opposite answer expected from the very next
        // call.
        EXPECT_EQ(boite->prendreGardeIllisible(), c.illisible);
        EXPECT_FALSE(boite->prendreGardeIllisible()) << "dit une seule fois";
        // Récrit sans ce qui ne se lisait pas.
        qsizetype illisibles = -1;
        // Reads the file without going through a jar. The counter starts at -1, so the 0 expected
        // below proves that deserialiser() did set it.
        EXPECT_EQ(noms(MagasinCookies::deserialiser(surLeDisque(), QDateTime::currentDateTimeUtc(), &illisibles)),
                  c.gardes);
        EXPECT_EQ(illisibles, 0);
    }
}

// La boîte sur la doublure du stockage, pour voir chaque écriture.
class MagasinCookiesEcritureTest : public ::testing::Test {
protected:
    // Kept apart from construction, so a test can first prepare etat or put cookies in the jar.
    void brancher() { boite.utiliserStockage(std::make_unique<StockageCookiesMemoire>(etat)); }
    // Shared with the storage double: the test can still inspect it and trigger failures after the
    // jar has taken ownership of the storage.
    std::shared_ptr<StockageCookiesMemoire::Etat> etat = std::make_shared<StockageCookiesMemoire::Etat>();
    MagasinCookies boite;
    QUrl url{QStringLiteral("https://api.exemple.fr/")};
};

TEST_F(MagasinCookiesEcritureTest, UneEcritureParChangementDesCookiesPersistantsSeulement) {
    brancher();
    EXPECT_EQ(etat->ecritures, 0);

    // Three cookies in one call cause one write, not one per cookie. s has no lifetime and must
    // stay out of the content.
    boite.setCookiesFromUrl(recus({"a=1; Max-Age=600", "b=2; Max-Age=600", "s=secret-de-session"}), url);
    EXPECT_EQ(etat->ecritures, 1);
    ASSERT_TRUE(etat->contenu);
    EXPECT_TRUE(etat->contenu->contains("a=1"));
    EXPECT_TRUE(etat->contenu->contains("b=2"));
    EXPECT_FALSE(etat->contenu->contains("secret-de-session"));

    boite.setCookiesFromUrl(recus({"s=autre-secret"}), url);
    // Only a session cookie changed, so the persistent content is the same and nothing is written.
    EXPECT_EQ(etat->ecritures, 1);

    // Taken from the jar so that the cookie to delete carries the domain and path it was stored
    // under. The copied list also keeps the iterators valid during the deletion.
    const auto a = boite.cookiesPour(url);
    ASSERT_TRUE(boite.supprimer(*std::find_if(a.begin(), a.end(), [](auto& c) { return c.name() == "a"; })));
    EXPECT_EQ(etat->ecritures, 2);
    EXPECT_FALSE(etat->contenu->contains("a=1"));

    // Une suppression par le serveur (échéance passée) aussi.
    boite.setCookiesFromUrl(recus({"b=; Max-Age=0"}), url);
    EXPECT_EQ(etat->ecritures, 3);
    // Removing the last persistent cookie writes empty content. Skipping that write would bring b
    // back at the next launch.
    EXPECT_EQ(etat->contenu, QByteArray());
}

TEST_F(MagasinCookiesEcritureTest, UnStockageIllisibleNEstPasEcraseParUneBoiteVide) {
    etat->contenu = "bon=1; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=api.exemple.fr; path=/\n";
    // lire() now answers nullopt although a cookie is stored. The jar must not take this for an
    // empty storage, or its first write would erase bon.
    etat->echecLecture = true;
    brancher();
    EXPECT_EQ(etat->ecritures, 0);
    EXPECT_TRUE(boite.tous().isEmpty());
}

TEST_F(MagasinCookiesEcritureTest, UneEcritureRateeEstRetenteeAuChangementSuivant) {
    brancher();
    etat->echecEcriture = true;
    boite.setCookiesFromUrl(recus({"a=1; Max-Age=600"}), url);
    // The failed write left the storage as it was, with no content at all.
    EXPECT_EQ(etat->contenu, std::nullopt);

    etat->echecEcriture = false;
    // Même un changement qui ne touche qu'un cookie de session.
    boite.setCookiesFromUrl(recus({"s=1"}), url);
    // On its own, s=1 would cause no write. The content appears because the jar remembers that a
    // is still waiting to be saved.
    ASSERT_TRUE(etat->contenu);
    EXPECT_TRUE(etat->contenu->contains("a=1"));
}

TEST_F(MagasinCookiesEcritureTest, UnCookieRecuAvantLeBranchementLEmporteSurLeStockage) {
    etat->contenu =
        "a=ancien; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=api.exemple.fr; path=/\n"
        "b=garde; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=api.exemple.fr; path=/\n";
    // With Path=/ and the host of url, this cookie has the same name, domain and path as the
    // stored a, so the two compete for one place.
    boite.setCookiesFromUrl(recus({"a=nouveau; Max-Age=600; Path=/"}), url);
    brancher();
    QMap<QByteArray, QByteArray> valeurs;
    for (const auto& c : boite.cookiesPour(url))
        valeurs[c.name()] = c.value();
    EXPECT_EQ(valeurs.value("a"), QByteArray("nouveau"));
    EXPECT_EQ(valeurs.value("b"), QByteArray("garde"));
    // The result of the merge is written when the storage is attached, without waiting for another
    // change.
    EXPECT_TRUE(etat->contenu->contains("a=nouveau"));
}

// Ce que la boîte écrit au journal, pendant un test.
class Journal {
public:
    // The handler applies to the whole process. The previous one is kept and put back by the
    // destructor, so capture lasts exactly as long as the object.
    Journal() { precedent_ = qInstallMessageHandler(&Journal::noter); }
    ~Journal() { qInstallMessageHandler(precedent_); }
    // Static because Qt's handler is a plain function with no object. The lines therefore outlive
    // the Journal and must be cleared before each use.
    static inline QStringList lignes;

private:
    static void noter(QtMsgType, const QMessageLogContext&, const QString& m) { lignes += m; }
    QtMessageHandler precedent_;
};

TEST_F(MagasinCookiesEcritureTest, LeJournalNeMontreJamaisUneValeur) {
    // Enables the detailed messages too, so that they are checked like the others.
    QLoggingCategory::setFilterRules(QStringLiteral("fr.quorel.assistant.*=true"));
    Journal::lignes.clear();
    {
        Journal journal;
        // Each value starts with "valeur-", the marker searched for below. Together they cover a
        // kept cookie, an expired one, and a received one whose write fails.
        etat->contenu =
            "p=valeur-gardee; expires=Fri, 01-Jan-2100 00:00:00 GMT; domain=api.exemple.fr; path=/\n"
            "q=valeur-echue; expires=Thu, 01-Jan-2015 00:00:00 GMT; domain=api.exemple.fr; path=/\n";
        brancher();
        etat->echecEcriture = true;
        boite.setCookiesFromUrl(recus({"r=valeur-recue; Max-Age=600"}), url);
    }
    QLoggingCategory::setFilterRules(QString());
    // Without at least one captured message, the loop below would pass without checking anything.
    EXPECT_FALSE(Journal::lignes.isEmpty());
    for (const QString& ligne : Journal::lignes)
        EXPECT_FALSE(ligne.contains(QLatin1String("valeur-"))) << ligne.toStdString();
}

TEST(MagasinCookies, LaBoitePartageeSurvitAuxGestionnairesQuiLaBranchent) {
    MagasinCookies& boite = MagasinCookies::partage();
    EXPECT_EQ(&MagasinCookies::partage(), &boite);
    const QUrl url(QStringLiteral("https://partage.exemple.fr/"));
    auto premier = std::make_unique<QNetworkAccessManager>();
    QNetworkAccessManager second;
    boite.brancher(*premier);
    boite.brancher(second);
    EXPECT_EQ(premier->cookieJar(), &boite);
    EXPECT_EQ(second.cookieJar(), &boite);
    // QNetworkAccessManager makes itself the parent of the jar it is given and would destroy it
    // along with itself. A null parent shows that brancher() undoes this.
    EXPECT_EQ(boite.parent(), nullptr);

    second.cookieJar()->setCookiesFromUrl(recus({"x=1"}), url);
    // If the first manager still owned the jar, the next line would use a destroyed object.
    premier.reset();
    EXPECT_EQ(boite.cookiesPour(url).size(), 1);
    // The shared jar outlives this test, so the cookie is removed to leave nothing for the others.
    boite.supprimer(boite.cookiesPour(url).constFirst());
}

}  // namespace
