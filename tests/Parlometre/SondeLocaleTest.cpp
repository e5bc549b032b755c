// La sonde locale : noms de fichiers, élagage, déclencheurs,
// écriture exclusive, retrait sans suivre les liens.

#include "Parlometre/SondeLocale.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>
#include <cmath>

using namespace Lecteur;

namespace {

QStringList journalVu;

struct Journal {
    QtMessageHandler avant;
    Journal() {
        journalVu.clear();
        avant = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& ctx, const QString& m) {
            if (QLatin1String(ctx.category) == QLatin1String("fr.quorel.assistant.qui-parle"))
                journalVu << m;
        });
    }
    ~Journal() { qInstallMessageHandler(avant); }
};

constexpr std::int64_t MiB = 1048576;

ArbreApplication arbre(const QString& titre, bool tronque = false) {
    NoeudAX f;
    f.role = QStringLiteral("AXWindow");
    f.titre = Texte(titre);
    NoeudAX b;
    b.role = QStringLiteral("AXButton");
    b.description = Texte(QStringLiteral("Couper le micro"));
    f.enfants = std::vector<NoeudAX>{b};
    return ArbreApplication{QStringLiteral("Zoom"), {f}, tronque};
}

QByteArray lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(SondeLocale, laCleDeFichierNeGardeQueMinusculesChiffresEtTirets) {
    EXPECT_EQ(SondeLocale::cleDeFichier(QStringLiteral("Zoom.US-zoom_2")), QStringLiteral("oom-zoom2"));
    EXPECT_EQ(SondeLocale::cleDeFichier(QStringLiteral("ÉTÉ.!")), QStringLiteral("inconnue"));
    EXPECT_EQ(SondeLocale::cleDeFichier(QString(40, u'a')), QString(32, u'a'));
}

TEST(SondeLocale, lesNomsEtLesInstantsSuiventLaDateUtc) {
    const QDateTime d(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
    EXPECT_EQ(SondeLocale::instant(d), QStringLiteral("2026-03-04T05:06:07.089Z"));
    EXPECT_EQ(SondeLocale::nomDuJournal(d), QStringLiteral("journal-20260304.jsonl"));
    EXPECT_EQ(SondeLocale::nomDuReleve(d, QStringLiteral("zoom")),
              QStringLiteral("releve-20260304T050607089Z-zoom.json"));
    const QDateTime loin(QDate(12000, 1, 1), QTime(0, 0), Qt::UTC);
    EXPECT_EQ(SondeLocale::instant(loin), QStringLiteral("9999-12-31T23:59:59.000Z"));
}

TEST(SondeLocale, seulsLesNomsDeLaSondeSontDeLaSonde) {
    EXPECT_TRUE(SondeLocale::estDeLaSonde(QStringLiteral("journal-20260304.jsonl")));
    EXPECT_TRUE(SondeLocale::estDeLaSonde(QStringLiteral("releve-20260304T050607089Z-zoom.json")));
    EXPECT_FALSE(SondeLocale::estDeLaSonde(QStringLiteral("journal-2026030.jsonl")));
    EXPECT_FALSE(SondeLocale::estDeLaSonde(QStringLiteral("releve-20260304T050607089Z-Zoom.json")));
    EXPECT_FALSE(SondeLocale::estDeLaSonde(QStringLiteral("CACHEDIR.TAG")));
    EXPECT_FALSE(SondeLocale::estDeLaSonde(QStringLiteral("journal-20260304.jsonl\n")));
}

TEST(SondeLocale, lElagageSArreteAuPremierFichierQuiNeTientPas) {
    const QList<FichierDeSonde> f{
        {QStringLiteral("a"), 40 * MiB, 1}, {QStringLiteral("b"), 30 * MiB, 2}, {QStringLiteral("c"), 1 * MiB, 3}};
    EXPECT_EQ(SondeLocale::aRetirer(f, 604800, 64 * MiB), (QStringList{QStringLiteral("c"), QStringLiteral("b")}));
}

TEST(SondeLocale, lElagageRetireLesVieuxEtLesIlliblesEtDepartageParLeNom) {
    const QList<FichierDeSonde> f{{QStringLiteral("vieux"), 1, 604801},
                                  {QStringLiteral("illisible"), 1, std::nan("")},
                                  {QStringLiteral("x"), 40 * MiB, 5},
                                  {QStringLiteral("y"), 40 * MiB, 5}};
    EXPECT_EQ(SondeLocale::aRetirer(f, 604800, 64 * MiB),
              (QStringList{QStringLiteral("vieux"), QStringLiteral("illisible"), QStringLiteral("x")}));
    const QList<FichierDeSonde> gros{{QStringLiteral("gros"), 65 * MiB, 1}, {QStringLiteral("petit"), 1, 2}};
    EXPECT_EQ(SondeLocale::aRetirer(gros, 604800, 64 * MiB),
              (QStringList{QStringLiteral("petit"), QStringLiteral("gros")}));
}

TEST(SondeLocale, unCacheParUnLienVersUnDossierGardeNeDonneAucuneSonde) {
    QTemporaryDir t;
    ASSERT_TRUE(QDir(t.path()).mkpath(QStringLiteral("Documents/cache")));
    ASSERT_EQ(::symlink(QFile::encodeName(t.path() + QStringLiteral("/Documents/cache")).constData(),
                        QFile::encodeName(t.path() + QStringLiteral("/lien")).constData()),
              0);
    const QStringList gardes{t.path() + QStringLiteral("/Documents")};
    EXPECT_FALSE(SondeLocale::dossierSur(t.path() + QStringLiteral("/lien/sonde"), t.path(), gardes));
    EXPECT_FALSE(SondeLocale::dossierSur(QStringLiteral("/media/x/sonde"), t.path(), {}));
    EXPECT_TRUE(SondeLocale::dossierSur(t.path() + QStringLiteral("/cache/sonde"), t.path(), gardes));
}

TEST(SondeLocale, laCreationPoseLEtiquetteDesCachesEtDesDossiersPrives) {
    QTemporaryDir t;
    const QString racine = t.path() + QStringLiteral("/cache/lecteur/sonde");
    auto s = SondeLocale::creer(racine, t.path(), {}, [] { return 100.0; });
    ASSERT_TRUE(s);
    EXPECT_TRUE(
        lire(racine + QStringLiteral("/CACHEDIR.TAG")).startsWith("Signature: 8a477f597d28d172789f06886806bc55"));
    // Le dossier et chacun des parents qu'il a fallu créer : à l'utilisateur seul.
    for (const QString& d :
         {racine, t.path() + QStringLiteral("/cache/lecteur"), t.path() + QStringLiteral("/cache")}) {
        struct stat e {};
        ASSERT_EQ(::stat(QFile::encodeName(d).constData(), &e), 0) << d.toStdString();
        EXPECT_EQ(e.st_mode & 0777, 0700u) << d.toStdString();
    }
    EXPECT_EQ(s->ecrits(), 0);
}

TEST(SondeLocale, unDeuxiemeReleveDeLaMemeMillisecondeEchoueUneFois) {
    QTemporaryDir t;
    const QString racine = t.path() + QStringLiteral("/sonde");
    auto s = SondeLocale::creer(racine, t.path(), {}, [] { return 100.0; });
    ASSERT_TRUE(s);
    const QDateTime d(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
    const auto nom =
        s->relever(arbre(QStringLiteral("Réunion")), QStringLiteral("us.zoom.Zoom"), QStringLiteral("zoom"), d);
    ASSERT_EQ(nom, QStringLiteral("releve-20260304T050607089Z-zoom.json"));
    const QByteArray brut = lire(racine + u'/' + *nom);
    EXPECT_TRUE(brut.startsWith("{\"bundle\":\"us.zoom.Zoom\",\"fenetres\":["));
    EXPECT_EQ(s->releves(), 1);
    const auto ecrits = s->ecrits();
    Journal j;
    EXPECT_FALSE(
        s->relever(arbre(QStringLiteral("Réunion")), QStringLiteral("us.zoom.Zoom"), QStringLiteral("zoom"), d));
    EXPECT_FALSE(
        s->relever(arbre(QStringLiteral("Réunion")), QStringLiteral("us.zoom.Zoom"), QStringLiteral("zoom"), d));
    EXPECT_EQ(journalVu, QStringList{QStringLiteral("sonde-ecriture -1")});
    EXPECT_EQ(s->releves(), 1);
    EXPECT_EQ(s->ecrits(), ecrits + 2 * brut.size());
}

TEST(SondeLocale, lesLignesDuJournalOntLeursClesTriees) {
    QTemporaryDir t;
    const QString racine = t.path() + QStringLiteral("/sonde");
    auto s = SondeLocale::creer(racine, t.path(), {}, [] { return 100.0; });
    ASSERT_TRUE(s);
    const QDateTime d(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
    LigneDeSonde l;
    l.t = SondeLocale::instant(d);
    l.application = QStringLiteral("zoom");
    l.regime = QStringLiteral("appel");
    l.lectureMs = 12;
    l.noeuds = 3;
    s->noter(l, d);
    s->noter(l, d);
    const QByteArray un =
        "{\"application\":\"zoom\",\"lectureMs\":12,\"noeuds\":3,\"presents\":[],"
        "\"regime\":\"appel\",\"t\":\"2026-03-04T05:06:07.089Z\",\"tronque\":false}\n";
    EXPECT_EQ(lire(racine + QStringLiteral("/journal-20260304.jsonl")), un + un);
    EXPECT_EQ(s->ecrits(), 2 * un.size());
}

TEST(SondeLocale, lesDeclencheurs) {
    QTemporaryDir t;
    double temps = 100;
    auto s = SondeLocale::creer(t.path() + QStringLiteral("/sonde"), t.path(), {}, [&] { return temps; });
    ASSERT_TRUE(s);
    const QString k = QStringLiteral("zoom");
    EXPECT_EQ(s->motif(arbre(QStringLiteral("A")), k, {}, true, true), MotifDeReleveBrut::cle);
    // Même structure, clé neuve : toujours « cle ».
    EXPECT_EQ(s->motif(arbre(QStringLiteral("A")), k, {}, true, false), MotifDeReleveBrut::cle);
    EXPECT_EQ(s->motif(arbre(QStringLiteral("A")), k, {}, false, false), std::nullopt);
    // Coupé court et structure neuve : « structure », pas « tronque ».
    EXPECT_EQ(s->motif(arbre(QStringLiteral("A"), true), k, {}, false, true), MotifDeReleveBrut::structure);
    EXPECT_EQ(s->motif(arbre(QStringLiteral("A"), true), k, {}, false, false), std::nullopt);
    EXPECT_EQ(s->motif(arbre(QStringLiteral("A"), true), k, {}, false, true), MotifDeReleveBrut::tronque);
    // Un autre écran, même structure : « textes », puis pas avant 10 s.
    EXPECT_EQ(s->motif(arbre(QStringLiteral("B")), k, {}, false, true), MotifDeReleveBrut::textes);
    temps = 105;
    EXPECT_EQ(s->motif(arbre(QStringLiteral("C")), k, {}, false, true), std::nullopt);
    temps = 110;
    EXPECT_EQ(s->motif(arbre(QStringLiteral("C")), k, {}, false, true), MotifDeReleveBrut::textes);
}

TEST(SondeLocale, auQuaranteEtUniemeMotifLaSondeEstPleine) {
    QTemporaryDir t;
    auto s = SondeLocale::creer(t.path() + QStringLiteral("/sonde"), t.path(), {}, [] { return 0.0; });
    ASSERT_TRUE(s);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(s->motif(arbre(QStringLiteral("A")), QStringLiteral("zoom"), {}, true, true), MotifDeReleveBrut::cle);
    Journal j;
    EXPECT_EQ(s->motif(arbre(QStringLiteral("A")), QStringLiteral("zoom"), {}, true, true), std::nullopt);
    EXPECT_EQ(s->motif(arbre(QStringLiteral("A")), QStringLiteral("zoom"), {}, true, true), std::nullopt);
    EXPECT_EQ(journalVu, QStringList{QStringLiteral("sonde-pleine 0")});
}

TEST(SondeLocale, lElagageNeToucheQuAuxFichiersDeLaSonde) {
    QTemporaryDir t;
    const QString racine = t.path() + QStringLiteral("/sonde");
    ASSERT_TRUE(QDir().mkpath(racine));
    const auto poser = [&](const QString& nom, qint64 ageS) {
        QFile f(racine + u'/' + nom);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageS), QFileDevice::FileModificationTime);
    };
    poser(QStringLiteral("journal-20200101.jsonl"), 8 * 86400);
    poser(QStringLiteral("journal-2020010.jsonl"), 8 * 86400);
    poser(QStringLiteral("journal-20260101.jsonl"), 60);
    SondeLocale::elaguer(racine, t.path(), {});
    EXPECT_FALSE(QFile::exists(racine + QStringLiteral("/journal-20200101.jsonl")));
    EXPECT_TRUE(QFile::exists(racine + QStringLiteral("/journal-2020010.jsonl")));
    EXPECT_TRUE(QFile::exists(racine + QStringLiteral("/journal-20260101.jsonl")));
}

TEST(SondeLocale, leRetraitNeSuitJamaisUnLien) {
    QTemporaryDir t;
    ASSERT_TRUE(QDir(t.path()).mkpath(QStringLiteral("precieux")));
    QFile garde(t.path() + QStringLiteral("/precieux/garde"));
    ASSERT_TRUE(garde.open(QIODevice::WriteOnly));
    garde.close();
    ASSERT_EQ(::symlink(QFile::encodeName(t.path() + QStringLiteral("/precieux")).constData(),
                        QFile::encodeName(t.path() + QStringLiteral("/sonde")).constData()),
              0);
    Journal j;
    SondeLocale::retirer(t.path() + QStringLiteral("/sonde"));
    EXPECT_FALSE(QFileInfo(t.path() + QStringLiteral("/sonde")).isSymLink());
    EXPECT_TRUE(QFile::exists(t.path() + QStringLiteral("/precieux/garde")));
    EXPECT_TRUE(journalVu.isEmpty());

    // Un vrai dossier : retiré avec son contenu ; absent : rien n'est écrit.
    auto s = SondeLocale::creer(t.path() + QStringLiteral("/vraie/sonde"), t.path(), {}, [] { return 0.0; });
    ASSERT_TRUE(s);
    s.reset();
    SondeLocale::retirer(t.path() + QStringLiteral("/vraie/sonde"));
    EXPECT_FALSE(QFile::exists(t.path() + QStringLiteral("/vraie/sonde")));
    SondeLocale::retirer(t.path() + QStringLiteral("/vraie/sonde"));
    EXPECT_TRUE(journalVu.isEmpty());

    // Le parent est un lien : « sonde-non-retiree ».
    ASSERT_EQ(::symlink(QFile::encodeName(t.path() + QStringLiteral("/precieux")).constData(),
                        QFile::encodeName(t.path() + QStringLiteral("/parent")).constData()),
              0);
    SondeLocale::retirer(t.path() + QStringLiteral("/parent/sonde"));
    EXPECT_EQ(journalVu, QStringList{QStringLiteral("sonde-non-retiree -1")});
}
