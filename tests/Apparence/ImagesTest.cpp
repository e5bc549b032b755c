/*
 * Checks images from their source to the two shared caches. The first tests call plain functions:
 * memory cost, identity of a source, inline decoding, PDF names, comparison of origins. The others
 * load through the caches from two local servers, one playing the service and one a foreign host.
 * Counting the requests each server received tells a cached answer from a new download. Cookies
 * and caches are shared by the whole process, so the fixture clears them around each test.
 */
#include "Core/API/API.h"
#include "Core/Apparence/CacheImages.h"
#include "Core/Apparence/CacheVignettes.h"
#include "Core/Apparence/Images.h"
#include "Core/Apparence/ImagesDistantes.h"
#include "Core/Apparence/SourceImage.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QBuffer>
#include <QtNetwork/QNetworkCookie>

#include <gtest/gtest.h>

namespace {

// Encoded in memory; tests pick distinct sizes to recognise the image once decoded.
QByteArray png(int l, int h, QColor c = Qt::red) {
    QImage image(l, h, QImage::Format_ARGB32);
    image.fill(c);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

// A PNG contains zero bytes, so the body is copied by length and not as a C string.
std::string brut(const QByteArray& b) {
    return b.toStdString();
}

// Une réponse imposée à chaque demande, pas seulement à la première.
ReponseScriptee toujours(ReponseScriptee r) {
    // Zero means no limit here, not "never".
    r.fois = 0;
    return r;
}

}  // namespace

// The cost is that of the largest representation at 4 bytes per pixel, whatever the order: 200 ×
// 160 × 4 = 128000. Without a representation the size in points is used, truncated after the
// product: 10.6 × 20.5 gives 217, then 868. An empty representation costs 0 and does not fall back
// to the points. The last case exceeds 32 bits.
TEST(Images, octetsEnMemoire) {
    struct Cas {
        QList<QSize> representations;
        QSizeF points;
        qint64 attendu;
    };
    const Cas cas[] = {
        {{QSize(100, 80), QSize(200, 160)}, {}, 128000},
        {{QSize(200, 160), QSize(100, 80)}, {}, 128000},
        {{}, QSizeF(10, 20), 800},
        {{}, QSizeF(10.6, 20.5), 868},  // 217,3 tronqué
        {{QSize(0, 0)}, QSizeF(10, 20), 0},
        {{QSize(100000, 100000)}, {}, 40'000'000'000},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(Images::octetsEnMemoire(c.representations, c.points), c.attendu) << c.attendu;
    // A null image costs 1, not 0; a 3 by 2 one costs 3 × 2 × 4 = 24.
    EXPECT_EQ(Images::cout(QImage()), 1);
    EXPECT_EQ(Images::cout(QImage(3, 2, QImage::Format_ARGB32)), 24);
}

// An identity is a prefix for the kind, then the path, or for inline data its first 64 characters
// followed by the full length: "abc" becomes "d:abc3", and a hundred "a" become 64 of them
// followed by 100.
TEST(SourceImage, identitesEtEgalite) {
    const QString cent(100, u'a');
    struct Cas {
        SourceImage source;
        QString id;
    };
    const Cas cas[] = {
        {SourceImage::distante("/api/img/1.png"), "p:/api/img/1.png"},
        {SourceImage::donnees("abc"), "d:abc3"},
        {SourceImage::donnees(cent), "d:" + QString(64, u'a') + "100"},
        {SourceImage::distante(""), "p:"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(c.source.id(), c.id);
    // Même texte, genres différents : identités et égalité différentes.
    EXPECT_NE(SourceImage::distante("x").id(), SourceImage::donnees("x").id());
    EXPECT_NE(SourceImage::distante("x"), SourceImage::donnees("x"));
    EXPECT_NE(qHash(SourceImage::distante("x")), qHash(SourceImage::donnees("x")));
    // Mêmes 64 premiers caractères et même longueur : même identité.
    EXPECT_EQ(SourceImage::donnees(QString(64, u'a') + "xyz").id(),
              SourceImage::donnees(QString(64, u'a') + "uvw").id());
}

TEST(SourceImage, donneesEnLigne) {
    const QString bon = "data:image/png;base64," + QString::fromLatin1(png(3, 2).toBase64());
    struct Cas {
        QString texte;
        bool image;
    };
    // Decoding is strict: a line break slipped into otherwise valid base64 is refused, not
    // skipped. Valid base64 is not enough either, the bytes must form an image.
    const Cas cas[] = {
        {bon, true},
        {"data:image/png" + QString::fromLatin1(png(3, 2).toBase64()), false},  // sans virgule
        {"data:image/png;base64,@@@@", false},                                  // hors alphabet
        {"data:image/png;base64," + QString::fromLatin1(png(3, 2).toBase64()).insert(8, "\n"), false},
        {"data:image/png;base64," + QString::fromLatin1(QByteArray("pas une image").toBase64()), false},
        {"data:image/png;base64,", false},
    };
    // The text is cut to 40 characters to keep failure messages short.
    for (const Cas& c : cas)
        EXPECT_EQ(SourceImage::decoderDonnees(c.texte).has_value(), c.image) << c.texte.left(40).toStdString();
    EXPECT_EQ(SourceImage::decoderDonnees(bon)->size(), QSize(3, 2));
}

// The last extension alone is replaced, and a dot in a folder name does not count as one:
// "dossier.v2/notes" gains ".pdf" and keeps its folder.
TEST(FichiersGeneres, nomPdf) {
    const std::pair<QString, QString> cas[] = {
        {"rapport.docx", "rapport.pdf"}, {"archive.tar.gz", "archive.tar.pdf"},
        {"notes", "notes.pdf"},          {"dossier.v2/notes", "dossier.v2/notes.pdf"},
        {"tableau.xlsx", "tableau.pdf"}, {"", ".pdf"},
    };
    for (const auto& [nom, attendu] : cas)
        EXPECT_EQ(FichiersGeneres::nomPdf(nom), attendu) << nom.toStdString();
}

// Scheme, host and port must all agree; the path is ignored. The case of the host does not matter,
// and an explicit 443 equals the default for https. A host that merely starts with the expected
// name, or a subdomain of it, is another origin.
TEST(ImagesDistantes, memeOrigine) {
    struct Cas {
        const char* a;
        const char* b;
        bool meme;
    };
    const Cas cas[] = {
        {"https://quorel.fr/api/x.png", "https://quorel.fr", true},
        {"https://QUOREL.fr:443/x", "https://quorel.fr/", true},
        {"https://quorel.fr.evil.com/x", "https://quorel.fr", false},
        {"http://quorel.fr/x", "https://quorel.fr", false},
        {"https://quorel.fr:8443/x", "https://quorel.fr", false},
        {"http://127.0.0.1:4000/x", "http://127.0.0.1:4001", false},
        {"https://cdn.quorel.fr/x", "https://quorel.fr", false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ImagesDistantes::memeOrigine(QUrl(c.a), QUrl(c.b)), c.meme) << c.a << " / " << c.b;
}

namespace {

// Le service et un hôte étranger (même machine, autre port : autre origine,
// mais un cookie de 127.0.0.1 lui serait envoyé par un magasin ordinaire).
class ImagesServiesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        serveur.demarrer();
        etranger.demarrer();
        // The API is bound to the first server, which makes the second one foreign.
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        // The session cookie is stored for the service's address, with the root path so that it
        // applies to the paths used below.
        QNetworkCookie c("better-auth.session_token", "jeton-secret");
        c.setPath("/");
        Plateforme::MagasinCookies::partage().setCookiesFromUrl({c}, QUrl(QString::fromStdString(serveur.base())));
        CacheImages::partage().vider();
        CacheVignettes::partage().vider();
    }
    void TearDown() override {
        for (const auto& c : Plateforme::MagasinCookies::partage().tous())
            Plateforme::MagasinCookies::partage().supprimer(c);
        CacheImages::partage().vider();
        CacheVignettes::partage().vider();
    }
    // Counts exact matches of the path on the chosen server.
    int demandes(const ServeurLocal& s, const std::string& chemin) const {
        int n = 0;
        for (const auto& r : s.requetes())
            n += r.chemin == chemin;
        return n;
    }
    // Two outcomes must be kept apart: an empty optional means the load failed, while a null image
    // inside it means the inline data could not be read.
    std::optional<QImage> image(const SourceImage& s) {
        return Tests::attendre(CacheImages::partage().charger(api.get(), &proprietaire, s));
    }
    // Here absence and failure both come back as a null image; the cache's list of absent
    // addresses tells them apart.
    QImage vignette(const std::optional<QString>& url) {
        return Tests::attendre(CacheVignettes::partage().charger(api.get(), &proprietaire, url));
    }
    ServeurLocal serveur;
    ServeurLocal etranger;
    std::unique_ptr<API> api;
    // Declared last, so destroyed first, while the API still exists. Loads are tied to its
    // lifetime.
    QObject proprietaire;
};

}  // namespace

TEST_F(ImagesServiesFixture, imageDuServiceAvecEnTetesPuisDuCache) {
    serveur.scripter("GET", "/api/assistant/fichiers/a.png",
                     toujours({200, brut(png(4, 3)), {{"Content-Type", "image/png"}}}));
    // A path without a host is resolved against the service, so the request carries its headers
    // and its cookie.
    const auto i = image(SourceImage::distante("/api/assistant/fichiers/a.png"));
    ASSERT_TRUE(i && !i->isNull());
    EXPECT_EQ(i->size(), QSize(4, 3));
    // Asserted, because reading the last request below needs at least one.
    ASSERT_EQ(demandes(serveur, "/api/assistant/fichiers/a.png"), 1);
    const auto recues = serveur.requetes();  // une copie : la dernière reste lisible
    const auto& r = recues.back();
    EXPECT_EQ(r.entete("X-Quorel-Acces"), "1");
    EXPECT_NE(r.entete("X-Quorel-Client"), "");
    EXPECT_NE(r.entete("Cookie").find("jeton-secret"), std::string::npos);
    // En cache : aucune nouvelle demande.
    EXPECT_TRUE(image(SourceImage::distante("/api/assistant/fichiers/a.png")));
    EXPECT_EQ(demandes(serveur, "/api/assistant/fichiers/a.png"), 1);
    // Vidé (déconnexion) : redemandée.
    CacheImages::partage().vider();
    EXPECT_TRUE(image(SourceImage::distante("/api/assistant/fichiers/a.png")));
    EXPECT_EQ(demandes(serveur, "/api/assistant/fichiers/a.png"), 2);
}

TEST_F(ImagesServiesFixture, unHoteEtrangerNeRecoitNiEnTeteNiCookie) {
    etranger.scripter("GET", "/api/assistant/image.png", {200, brut(png(2, 2)), {{"Content-Type", "image/png"}}});
    // A complete address on the other port: the origin decides what is sent, even when the path
    // looks like one of the service's.
    const QString adresse = QString::fromStdString(etranger.base()) + "/api/assistant/image.png";
    const auto i = image(SourceImage::distante(adresse));
    ASSERT_TRUE(i && !i->isNull());
    ASSERT_EQ(demandes(etranger, "/api/assistant/image.png"), 1);
    const auto recues = etranger.requetes();
    const auto& r = recues.back();
    // A header that was not received reads as an empty text.
    for (const char* nom : {"X-Quorel-Acces", "X-Quorel-Conteneurs", "X-Quorel-Icones", "X-Quorel-Fuseau",
                            "X-Quorel-Client", "Origin", "Cookie"})
        EXPECT_EQ(r.entete(nom), "") << nom;
    EXPECT_EQ(demandes(serveur, "/api/assistant/image.png"), 0);
}

// The foreign 401 must stay an ordinary failed image. The cache reports it as an empty result, and
// the direct download throws an error that keeps the http kind and its status. The answer is
// repeated because both calls reach the server.
TEST_F(ImagesServiesFixture, unRefusEtrangerNeTouchePasALaSession) {
    etranger.scripter("GET", "/x.png", toujours({401, R"({"message":"non"})"}));
    const QString adresse = QString::fromStdString(etranger.base()) + "/x.png";
    EXPECT_FALSE(image(SourceImage::distante(adresse)).has_value());
    bool perdue = false;
    try {
        Tests::attendre(ImagesDistantes::telecharger(api.get(), &proprietaire, adresse));
    } catch (const APIError& e) {
        perdue = e.genre() == APIError::Genre::http && e.statut() == 401;
    }
    EXPECT_TRUE(perdue);
}

TEST_F(ImagesServiesFixture, echecsDesImagesServies) {
    struct Cas {
        ReponseScriptee reponse;
    };
    const Cas cas[] = {
        {{404, R"({"message":"absent"})"}},
        {{500, "{}"}},
        {{200, "<html>erreur</html>", {{"Content-Type", "text/html"}}}},
    };
    for (const Cas& c : cas) {
        // Each round scripts its own answer on the same path. A 200 whose body is not an image
        // fails like a 404 or a 500.
        serveur.scripter("GET", "/img.png", c.reponse);
        EXPECT_FALSE(image(SourceImage::distante("/img.png")).has_value()) << c.reponse.statut;
        EXPECT_FALSE(CacheImages::partage().contient("/img.png"));
    }
    // Aucun souvenir des échecs : chaque chargement redemande.
    EXPECT_EQ(demandes(serveur, "/img.png"), 3);
    // Données en ligne illisibles : la vue se vide (image nulle).
    const auto vide = image(SourceImage::donnees("data:image/png;base64"));
    ASSERT_TRUE(vide.has_value());
    EXPECT_TRUE(vide->isNull());
}

// Inline data is decoded on the spot: it neither reaches the server nor takes room in the cache.
TEST_F(ImagesServiesFixture, lesDonneesEnLigneNEntrentPasAuCache) {
    const QString t = "data:image/png;base64," + QString::fromLatin1(png(5, 5).toBase64());
    const auto i = image(SourceImage::donnees(t));
    ASSERT_TRUE(i && !i->isNull());
    EXPECT_FALSE(CacheImages::partage().contient(t));
    EXPECT_TRUE(serveur.requetes().empty());
}

// Destroying the owner during a load must cut the request, end the task with an empty result and
// leave the cache untouched. The 800 ms delay keeps the answer pending long enough to do so.
TEST_F(ImagesServiesFixture, proprietaireParti) {
    serveur.scripter("GET", "/lent.png",
                     {200, brut(png(2, 2)), {{"Content-Type", "image/png"}}, std::chrono::milliseconds(800)});
    // Allocated by hand so that it can be destroyed in the middle of the load.
    auto* court = new QObject;
    auto tache = CacheImages::partage().charger(api.get(), court, SourceImage::distante("/lent.png"));
    // Without this wait the owner could vanish before the request leaves, and no abandoned
    // connection would be seen.
    ASSERT_TRUE(Tests::attendreQue([&] { return demandes(serveur, "/lent.png") == 1; }, 3000));
    delete court;
    // The task still completes; whoever awaits it is not left hanging.
    EXPECT_FALSE(Tests::attendre(std::move(tache)).has_value());
    EXPECT_TRUE(serveur.attendreAbandon("/lent.png", std::chrono::milliseconds(3000)));
    EXPECT_FALSE(CacheImages::partage().contient("/lent.png"));
}

TEST_F(ImagesServiesFixture, vignettesAbsentesEtReessais) {
    struct Cas {
        std::string chemin;
        ReponseScriptee reponse;
        // True when the address is remembered as absent: for a 404 or a body that is not an image,
        // but not for a 500, which may be temporary.
        bool retenueAbsente;
    };
    const Cas cas[] = {
        {"/v/404.png", {404, "{}"}, true},
        {"/v/500.png", {500, "{}"}, false},
        {"/v/html.png", {200, "<html></html>", {{"Content-Type", "text/html"}}}, true},
    };
    for (const Cas& c : cas) {
        serveur.scripter("GET", c.chemin, toujours(c.reponse));
        const QString url = QString::fromStdString(c.chemin);
        EXPECT_TRUE(vignette(url).isNull());
        EXPECT_EQ(CacheVignettes::partage().absente(url), c.retenueAbsente) << c.chemin;
        // The second call looks just like the first from outside; the number of requests shows the
        // difference.
        EXPECT_TRUE(vignette(url).isNull());
        // Une absente connue n'est plus demandée ; un 500 l'est à nouveau.
        EXPECT_EQ(demandes(serveur, c.chemin), c.retenueAbsente ? 1 : 2) << c.chemin;
    }
    // La session vide tout : l'absente est redemandée.
    CacheVignettes::partage().vider();
    EXPECT_FALSE(CacheVignettes::partage().absente("/v/404.png"));
    vignette(QString("/v/404.png"));
    EXPECT_EQ(demandes(serveur, "/v/404.png"), 2);
}

// A missing or empty address gives a null image without any request.
TEST_F(ImagesServiesFixture, vignetteSansAdresseEtEnCache) {
    EXPECT_TRUE(vignette(std::nullopt).isNull());
    EXPECT_TRUE(vignette(QString()).isNull());
    EXPECT_TRUE(serveur.requetes().empty());
    serveur.scripter("GET", "/v/page.png", toujours({200, brut(png(48, 68)), {{"Content-Type", "image/png"}}}));
    EXPECT_EQ(vignette(QString("/v/page.png")).size(), QSize(48, 68));
    // The server would answer again, so the count of 1 proves that the cache did.
    EXPECT_EQ(vignette(QString("/v/page.png")).size(), QSize(48, 68));
    EXPECT_EQ(demandes(serveur, "/v/page.png"), 1);
    EXPECT_TRUE(CacheVignettes::partage().trouver("/v/page.png"));
}
