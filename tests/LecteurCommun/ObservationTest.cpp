/*
 * Checks the JSON form of trees and observations, then the small helpers around the reader's
 * service and its log. Two helpers wrap decoding and encoding, so a test can read a text, look at
 * the fields and compare what is written back. The remaining tests cover team and path parsing,
 * the choice of a blindness reason, and a log line captured through Qt's message handler.
 */
#include "LecteurCommun/JournalLecteur.h"
#include "LecteurCommun/Observation.h"
#include "LecteurCommun/ProtocoleLecteur.h"

#include <gtest/gtest.h>

using namespace Lecteur;

namespace {

template <typename T>
std::optional<T> lire(const char* json) {
    // Decoding errors become nullopt; any other exception still reaches GoogleTest and fails the
    // test.
    try {
        return Json::decoder<T>(QByteArray(json));
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
}

template <typename T>
std::string ecrit(const T& x) {
    return Json::encoder(x).toStdString();
}

}  // namespace

TEST(Observation, unNoeudVideARoleVideEtSeReecritAvecLaSeuleCleRole) {
    const auto n = lire<NoeudAX>("{}");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->role, Texte(""));
    EXPECT_EQ(*n, NoeudAX{});
    EXPECT_EQ(ecrit(*n), R"({"role":""})");
    // A null role reads like a missing one, as empty text, and role is written even when empty,
    // unlike the absent optional fields.
    EXPECT_EQ(lire<NoeudAX>(R"({"role":null})"), NoeudAX{});
}

TEST(Observation, desEnfantsVidesNeSontPasDesEnfantsAbsents) {
    const auto avec = lire<NoeudAX>(R"({"role":"AXGroup","enfants":[]})");
    const auto sans = lire<NoeudAX>(R"({"role":"AXGroup"})");
    ASSERT_TRUE(avec && sans);
    ASSERT_TRUE(avec->enfants);
    EXPECT_TRUE(avec->enfants->empty());
    EXPECT_NE(*avec, *sans);
    EXPECT_EQ(ecrit(*avec), R"({"role":"AXGroup","enfants":[]})");
}

TEST(Observation, unArbreSeRelitEgalASoiEtUneErreurProfondeRefuseTout) {
    const char* json =
        R"({"application":"meet-chromium","fenetres":[{"role":"AXWindow","titre":"Réunion","enfants":[)"
        R"({"role":"AXGroup","classes":["tuile"],"enfants":[{"role":"AXStaticText","valeur":"Ana"}]}]}],"tronque":false})";
    const auto a = lire<ArbreApplication>(json);
    ASSERT_TRUE(a);
    EXPECT_EQ(lire<ArbreApplication>(Json::encoder(*a).constData()), a);
    // Byte equality holds because the fixture is compact and lists its keys in the encoder's
    // order; reordering them here would break the check.
    EXPECT_EQ(Json::encoder(*a), QByteArray(json));

    // In the first text the wrong type sits on the third level of nodes and still refuses the
    // whole tree. The others lack a required field or give one the wrong type: role may be null,
    // but not a number.
    for (const char* mauvais : {
             R"({"application":"x","fenetres":[{"enfants":[{"enfants":[{"classes":"tuile"}]}]}],"tronque":false})",
             R"({"application":"x","fenetres":[],"tronque":"non"})",
             R"({"application":"x","fenetres":[]})",
             R"({"fenetres":[],"tronque":true})",
             R"({"application":"x","fenetres":[{"role":3}],"tronque":true})",
         })
        EXPECT_FALSE(lire<ArbreApplication>(mauvais)) << mauvais;
}

TEST(Observation, laVedetteFausseNEstPasEcrite) {
    for (const char* json :
         {R"({"nom":"Ana","parle":true,"soi":false})", R"({"nom":"Ana","parle":true,"soi":false,"vedette":null})",
          R"({"nom":"Ana","parle":true,"soi":false,"vedette":false})"}) {
        // Absent, null and false read alike, so none of the three can be told apart after
        // rewriting.
        const auto p = lire<PresentVisio>(json);
        ASSERT_TRUE(p) << json;
        EXPECT_FALSE(p->vedette);
        EXPECT_EQ(ecrit(*p), R"({"nom":"Ana","parle":true,"soi":false})");
    }
    EXPECT_EQ(ecrit(PresentVisio{"Ana", false, true, true}),
              R"({"nom":"Ana","parle":false,"soi":true,"vedette":true})");
    EXPECT_FALSE(lire<PresentVisio>(R"({"nom":"Ana","parle":true})"));
    // A number does not stand in for a boolean: 1 is refused, not read as true.
    EXPECT_FALSE(lire<PresentVisio>(R"({"nom":"Ana","parle":1,"soi":false})"));
}

TEST(Observation, uneObservationExigeRegimeEtPresentsEtGardeUnAveugleInconnu) {
    EXPECT_FALSE(lire<ObservationVisio>(R"({"regime":"tuiles"})"));
    EXPECT_FALSE(lire<ObservationVisio>(R"({"presents":[]})"));
    const auto o = lire<ObservationVisio>(R"({"regime":"inconnu","presents":[],"aveugle":"autre-chose"})");
    ASSERT_TRUE(o);
    EXPECT_FALSE(o->application);
    EXPECT_FALSE(o->titre);
    // An unknown reason survives as text and is written back unchanged; it is raisonDepuis that
    // does not recognise it.
    EXPECT_EQ(o->aveugle, Texte("autre-chose"));
    EXPECT_FALSE(raisonDepuis(*o->aveugle));
    EXPECT_EQ(ecrit(*o), R"({"regime":"inconnu","presents":[],"aveugle":"autre-chose"})");
}

TEST(Observation, lOrdreDesPresentsCompteEtLesTextesEquivalentsSontEgaux) {
    const PresentVisio a{"Ana", true, false, false}, b{"Léo", false, false, false};
    const ObservationVisio o1{Texte("zoom"), "tuiles", {a, b}, std::nullopt, std::nullopt};
    const ObservationVisio o2{Texte("zoom"), "tuiles", {b, a}, std::nullopt, std::nullopt};
    EXPECT_NE(o1, o2);
    // « é » précomposé et « e » suivi de l'accent aigu combinant.
    EXPECT_EQ(Texte(QString::fromUtf8("L\u00e9o")), Texte(QString::fromUtf8("Le\u0301o")));
    // Equality of texts follows canonical equivalence, not code units, but case still counts.
    EXPECT_NE(Texte("Ana"), Texte("ana"));
}

TEST(Observation, lesQuatorzeRaisonsEtLeursTextes) {
    const auto& toutes = toutesLesRaisons();
    // This stops the test before front and back, which are undefined on an empty list. Adding a
    // reason means updating the count here.
    ASSERT_EQ(toutes.size(), 14u);
    EXPECT_EQ(toutes.front(), RaisonAveugle::nonAutorise);
    EXPECT_EQ(toutes.back(), RaisonAveugle::serviceIndisponible);
    for (RaisonAveugle r : toutes) {
        EXPECT_EQ(raisonDepuis(texteDe(r)), r);
        EXPECT_EQ(Json::encoder(r), QByteArray("\"" + texteDe(r).toUtf8() + "\""));
    }
    EXPECT_EQ(texteDe(RaisonAveugle::applicationARelancer), QStringLiteral("application-a-relancer"));
    EXPECT_FALSE(raisonDepuis(QStringLiteral("Liste-vide")));
    EXPECT_FALSE(lire<RaisonAveugle>("\"liste vide\""));
}

TEST(ServiceLecteur, estUneEquipe) {
    EXPECT_TRUE(ServiceLecteur::estUneEquipe(QStringLiteral("AB12CD34EF")));
    // The last string has ten characters once decoded from UTF-8, so it is É that refuses it, not
    // the length; lower case and hyphens are refused as well.
    for (const char* t : {"ab12CD34EF", "AB12-D34EF", "AB12CD34E", "AB12CD34EFG", "", "AB12CD34É1"})
        EXPECT_FALSE(ServiceLecteur::estUneEquipe(QString::fromUtf8(t))) << t;
}

TEST(ServiceLecteur, paquetDeLExecutable) {
    using ServiceLecteur::Paquet;
    // The path must be absolute and have Contents/MacOS, in that exact case, below a named folder.
    // What precedes is the bundle, with or without .app, and a doubled slash before Contents drops
    // out.
    const struct {
        const char* chemin;
        std::optional<Paquet> attendu;
    } cas[] = {
        {"/Applications/Notes.app/Contents/MacOS/Notes", Paquet{"/Applications/Notes.app", "Notes"}},
        {"Applications/Notes.app/Contents/MacOS/Notes", std::nullopt},
        {"/Contents/MacOS/Notes", std::nullopt},
        {"/a/Contents/MacOS/x", Paquet{"/a", "x"}},
        {"/a//Contents/MacOS/x", Paquet{"/a", "x"}},
        {"/a/contents/MacOS/x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ServiceLecteur::paquetDeLExecutable(QString::fromUtf8(c.chemin)), c.attendu) << c.chemin;
}

TEST(ServiceLecteur, ceciteChoisitDansLOrdre) {
    const auto premiere = aveugle(RaisonAveugle::sansReponse, Texte("zoom"));
    const QStringList relancer{"a", "b"}, introuvables{"c"};
    // A blindness already observed wins over both lists; next comes the first application to
    // relaunch, then the one not found. With nothing to report, the answer names no application.
    EXPECT_EQ(ServiceLecteur::cecite(premiere, relancer, introuvables), premiere);
    EXPECT_EQ(ServiceLecteur::cecite(std::nullopt, relancer, introuvables),
              aveugle(RaisonAveugle::applicationARelancer, Texte("a")));
    EXPECT_EQ(ServiceLecteur::cecite(std::nullopt, {}, introuvables),
              aveugle(RaisonAveugle::applicationIntrouvable, Texte("c")));
    const auto aucune = ServiceLecteur::cecite(std::nullopt, {}, {});
    EXPECT_EQ(ecrit(aucune), R"({"regime":"inconnu","presents":[],"aveugle":"aucune-application"})");
}

TEST(JournalLecteur, laLigneEstLeCodePuisLeNombre) {
    EXPECT_EQ(JournalLecteur::ligne("pids", 8192), QStringLiteral("pids 8192"));
    // Without a number, the line carries -1.
    EXPECT_EQ(JournalLecteur::ligne("accord-demande"), QStringLiteral("accord-demande -1"));

    // A Qt message handler is a plain function pointer, so the lambda cannot capture; it can reach
    // a static list. The list outlives the test, hence the clear for a repeated run.
    static QStringList vues;
    vues.clear();
    // Until the previous handler is put back, Qt messages from the whole process arrive here, so
    // those of other categories are filtered out.
    const auto avant = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& ctx, const QString& m) {
        if (QLatin1String(ctx.category) == QLatin1String("fr.quorel.assistant.qui-parle"))
            vues << m;
    });
    JournalLecteur::note("releve-lent", 250);
    qInstallMessageHandler(avant);
    EXPECT_EQ(vues, QStringList{QStringLiteral("releve-lent 250")});
}
