/*
 * Checks the bounded reading of a file and the setting aside of one that cannot be read. The first
 * test goes through a table: each case puts something at a path, and the reading must answer lu,
 * absent or illisible with the matching bytes. The others cover a file far above the limit, and
 * copies set aside one after the other under the same name. All work in temporary folders and
 * share nothing.
 */
#include "Plateforme/FichierAMoi.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file closes when the function returns, which flushes the bytes before anyone reads them. A
// failed ASSERT leaves only this helper: the calling test goes on, already marked as failed.
void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(octets), octets.size());
}

// Ce qui se trouve à la place d'un fichier à nous, et ce que sa lecture en rend.
struct CasDeFichier {
    const char* nom;
    // Receives the folder as well as the path, so that a case can place a link's target next to
    // it.
    std::function<void(const QDir&, const QString&)> poser;
    qint64 limite;
    FichierAMoi::Liens liens;
    FichierAMoi::Etat attendu;
    // Stays empty for an unread file, so a refusal must not hand back the beginning of the
    // content.
    QByteArray octets;
};

// The limit is inclusive: 16 bytes are read with a limit of 17 or 16, and refused whole, not cut,
// with 15. An empty file counts as read, and a link without a target as absent, like a missing
// file.
TEST(FichierAMoi, chaqueChoseALaPlaceDUnFichier) {
    const QByteArray seize(16, 'a');
    const std::vector<CasDeFichier> cas = {
        {"fichier ordinaire sous la limite", [&](const QDir&, const QString& c) { ecrire(c, seize); }, 17,
         FichierAMoi::Liens::suivis, FichierAMoi::Etat::lu, seize},
        {"exactement la limite", [&](const QDir&, const QString& c) { ecrire(c, seize); }, 16,
         FichierAMoi::Liens::suivis, FichierAMoi::Etat::lu, seize},
        {"un octet de trop",
         [&](const QDir&, const QString& c) { ecrire(c, seize); },
         15,
         FichierAMoi::Liens::suivis,
         FichierAMoi::Etat::illisible,
         {}},
        {"fichier vide",
         [&](const QDir&, const QString& c) { ecrire(c, {}); },
         16,
         FichierAMoi::Liens::suivis,
         FichierAMoi::Etat::lu,
         {}},
        {"rien", [](const QDir&, const QString&) {}, 16, FichierAMoi::Liens::suivis, FichierAMoi::Etat::absent, {}},
        {"une FIFO",
         [](const QDir&, const QString& c) { ASSERT_EQ(::mkfifo(QFile::encodeName(c), 0600), 0); },
         16,
         FichierAMoi::Liens::suivis,
         FichierAMoi::Etat::illisible,
         {}},
        {"un dossier",
         [](const QDir& d, const QString& c) { ASSERT_TRUE(d.mkdir(c)); },
         16,
         FichierAMoi::Liens::suivis,
         FichierAMoi::Etat::illisible,
         {}},
        {"un lien vers un fichier, suivi",
         [&](const QDir& d, const QString& c) {
             ecrire(d.filePath("dehors"), seize);
             ASSERT_TRUE(QFile::link(d.filePath("dehors"), c));
         },
         16, FichierAMoi::Liens::suivis, FichierAMoi::Etat::lu, seize},
        {"un lien vers un fichier, refusé",
         [&](const QDir& d, const QString& c) {
             ecrire(d.filePath("dehors"), seize);
             ASSERT_TRUE(QFile::link(d.filePath("dehors"), c));
         },
         16,
         FichierAMoi::Liens::refuses,
         FichierAMoi::Etat::illisible,
         {}},
        {"un lien vers une FIFO, suivi",
         [](const QDir& d, const QString& c) {
             // Opening a FIFO for reading normally blocks until a writer comes. No one writes
             // here, so a reading that waited would hang the test instead of failing it.
             ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("tube")), 0600), 0);
             ASSERT_TRUE(QFile::link(d.filePath("tube"), c));
         },
         16,
         FichierAMoi::Liens::suivis,
         FichierAMoi::Etat::illisible,
         {}},
        {"un lien qui ne mène nulle part",
         [](const QDir& d, const QString& c) { ASSERT_TRUE(QFile::link(d.filePath("personne"), c)); },
         16,
         FichierAMoi::Liens::suivis,
         FichierAMoi::Etat::absent,
         {}},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        // A new folder for each case: the path has the same name throughout, and what one case
        // leaves would otherwise disturb the next.
        QTemporaryDir dossier;
        ASSERT_TRUE(dossier.isValid());
        const QDir d(dossier.path());
        const QString chemin = d.filePath("attente.json");
        k.poser(d, chemin);
        const auto lu = FichierAMoi::lire(chemin, k.limite, k.liens);
        EXPECT_EQ(lu.etat, k.attendu);
        EXPECT_EQ(lu.octets, k.octets);
    }
}

// Un fichier creux d'un Gio n'est pas lu : sa taille le refuse avant, sans
// mémoire prise.
TEST(FichierAMoi, unFichierCreuxTropGrandNEstPasLu) {
    QTemporaryDir dossier;
    const QString chemin = QDir(dossier.path()).filePath("attente.json");
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Extends the file without writing content. The size is 1,073,741,824 bytes against a
        // limit of 1,048,576 below.
        ASSERT_TRUE(f.resize(qint64(1) << 30));
    }
    EXPECT_EQ(FichierAMoi::lire(chemin, 1 << 20).etat, FichierAMoi::Etat::illisible);
}

// Trois fichiers illisibles du même nom, mis de côté à la suite (la même
// seconde le plus souvent) : trois copies, aucune ne remplace l'autre, 0600.
TEST(FichierAMoi, lesCopiesMisesDeCoteNeSeRemplacentJamais) {
    QTemporaryDir dossier;
    const QDir d(dossier.path());
    const QString chemin = d.filePath("journal.json");
    QStringList copies;
    for (const char* contenu : {"un", "deux", "trois"}) {
        // The path is free again at each turn because the previous file was moved away, not
        // copied.
        ecrire(chemin, contenu);
        const auto cote = FichierAMoi::mettreDeCote(chemin);
        ASSERT_TRUE(cote);
        EXPECT_FALSE(QFileInfo::exists(chemin));
        EXPECT_TRUE(cote->startsWith(chemin + ".illisible-"));
        // In Qt's permission flags, 0x0070 covers the group and 0x0007 the others. Neither may
        // have any right on the copy.
        EXPECT_EQ(QFileInfo(*cote).permissions() & 0x0077, 0);
        copies.append(*cote);
    }
    // A set drops duplicates, so a size of 3 proves three distinct names. The contents are then
    // compared in order, to show that no copy took another's bytes.
    EXPECT_EQ(QSet<QString>(copies.begin(), copies.end()).size(), 3);
    QStringList contenus;
    for (const QString& c : copies) {
        QFile f(c);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        contenus.append(QString::fromUtf8(f.readAll()));
    }
    EXPECT_EQ(contenus, (QStringList{"un", "deux", "trois"}));
    // Une FIFO se met de côté comme un fichier ; rien à sa place, rien à mettre de côté.
    ASSERT_EQ(::mkfifo(QFile::encodeName(chemin), 0600), 0);
    EXPECT_TRUE(FichierAMoi::mettreDeCote(chemin));
    // The first call has moved the FIFO away, so this one finds nothing and returns a false
    // result.
    EXPECT_FALSE(FichierAMoi::mettreDeCote(chemin));
}

}  // namespace
