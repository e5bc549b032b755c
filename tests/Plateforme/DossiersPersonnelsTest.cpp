/*
 * Checks where the application's data and state folders lie, and how files left in an older nested
 * folder are moved to their present place. Each test runs in its own temporary folder, towards
 * which the fixture points HOME and the XDG variables before the functions under test read them.
 * The tests lay out files with ecrire(), run the move, then read the tree back with lire(). The
 * environment belongs to the whole process, so the fixture puts it back after each test.
 */
#include "Plateforme/DossiersPersonnels.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Un utilisateur dans un dossier temporaire : sa maison et ses variables XDG.
class DossiersPersonnels : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        // Whether the variable was set is noted apart, because qgetenv() gives an empty array both
        // for an unset variable and for an empty one.
        for (const char* v : {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
            anciennes.push_back({v, qgetenv(v), qEnvironmentVariableIsSet(v)});
        // Without this, the fallback paths under HOME would reach the real user's files.
        qputenv("HOME", dossier.path().toUtf8());
        qputenv("XDG_DATA_HOME", chemin("donnees").toUtf8());
        qputenv("XDG_STATE_HOME", chemin("etat").toUtf8());
    }
    void TearDown() override {
        // A variable that was not set is removed, not set to empty, so that later tests find the
        // environment they would have had.
        for (const auto& a : anciennes)
            a.posee ? qputenv(a.nom, a.valeur) : qunsetenv(a.nom);
    }
    QString chemin(const char* relatif) const { return dossier.filePath(QString::fromUtf8(relatif)); }
    void ecrire(const char* relatif, const QByteArray& octets) const {
        // Creates the parent folders first, as opening a file for writing does not create them.
        QDir().mkpath(QFileInfo(chemin(relatif)).absolutePath());
        QFile f(chemin(relatif));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    QByteArray lire(const char* relatif) const {
        QFile f(chemin(relatif));
        // The marker for a missing file differs from an empty array, so a lost file cannot pass
        // for an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }

    struct Variable {
        const char* nom;
        QByteArray valeur;
        bool posee;
    };
    std::vector<Variable> anciennes;
    QTemporaryDir dossier;
};

TEST_F(DossiersPersonnels, lesVariablesRelativesOuVidesSontIgnorees) {
    struct Cas {
        const char* donnees;
        const char* etat;
        const char* attenduDonnees;
        const char* attenduEtat;
    };
    // Trailing slashes are absorbed: "/a/e//" gives "/a/e/Quorel". "relatif" is not an absolute
    // path, so the data folder falls back to .local/share/Quorel under HOME.
    const Cas cas[] = {
        {"/a/d", "/a/e", "/a/d/Quorel", "/a/e/Quorel"},
        {"/a/d/", "/a/e//", "/a/d/Quorel", "/a/e/Quorel"},
        {"relatif", "", "~/.local/share/Quorel", "~/.local/state/Quorel"},
    };
    for (const auto& c : cas) {
        qputenv("XDG_DATA_HOME", c.donnees);
        qputenv("XDG_STATE_HOME", c.etat);
        const auto attendu = [&](const char* a) {
            // The tilde is a mark of this table, replaced by the temporary home. The functions
            // must return the full path.
            return QString::fromUtf8(a).replace(QStringLiteral("~"), dossier.path());
        };
        EXPECT_EQ(Plateforme::dossierDesDonnees(), attendu(c.attenduDonnees)) << c.donnees;
        EXPECT_EQ(Plateforme::dossierDEtat(), attendu(c.attenduEtat)) << c.etat;
    }
}

TEST_F(DossiersPersonnels, lesFichiersDUneVersionPrecedenteRejoignentLeurPlace) {
    ecrire("donnees/Quorel/Quorel/cookies", "session");
    ecrire("donnees/Quorel/Quorel/boite-partage/partage/attente.json", "{}");
    ecrire("donnees/Quorel/Quorel/quiparle.json", "{\"accord\":true}");
    ecrire("donnees/Quorel/Quorel/plantages/en-cours", "");
    ecrire("donnees/Quorel/Quorel/plantages/plantage.json", "{\"signal\":11}");

    // Zero means that nothing stayed behind: the test below gets 1 when one entry cannot move.
    EXPECT_EQ(Plateforme::rangerLesDossiersDesVersionsPrecedentes(), 0);

    EXPECT_EQ(lire("donnees/Quorel/cookies"), "session");
    EXPECT_EQ(lire("donnees/Quorel/boite-partage/partage/attente.json"), "{}");
    EXPECT_EQ(lire("donnees/Quorel/quiparle.json"), "{\"accord\":true}");
    // Le marqueur et le rapport gardé passent à l'état : le plantage se relève encore.
    EXPECT_TRUE(QFileInfo::exists(chemin("etat/Quorel/plantages/en-cours")));
    EXPECT_EQ(lire("etat/Quorel/plantages/plantage.json"), "{\"signal\":11}");
    EXPECT_FALSE(QFileInfo::exists(chemin("donnees/Quorel/Quorel")));
    EXPECT_FALSE(QFileInfo::exists(chemin("donnees/Quorel/plantages")));
    struct stat s {};
    ASSERT_EQ(::stat(QFile::encodeName(chemin("etat/Quorel")).constData(), &s), 0);
    // The mask keeps the permission bits and drops the file type that st_mode also holds. The
    // state folder must be open to its owner alone.
    EXPECT_EQ(s.st_mode & 0777, 0700u);

    // Un second lancement n'a plus rien à ranger.
    EXPECT_EQ(Plateforme::rangerLesDossiersDesVersionsPrecedentes(), 0);
    EXPECT_EQ(lire("donnees/Quorel/cookies"), "session");
}

TEST_F(DossiersPersonnels, uneNouvellePlaceDejaPriseNEstPasEcrasee) {
    ecrire("donnees/Quorel/Quorel/cookies", "ancienne");
    ecrire("donnees/Quorel/Quorel/boite-partage/a", "a");
    ecrire("donnees/Quorel/cookies", "nouvelle");

    // One entry, cookies, finds its place taken and stays where it was, hence 1. The conflict does
    // not stop the rest: boite-partage still moves.
    EXPECT_EQ(Plateforme::rangerLesDossiersDesVersionsPrecedentes(), 1);

    EXPECT_EQ(lire("donnees/Quorel/cookies"), "nouvelle");
    EXPECT_EQ(lire("donnees/Quorel/Quorel/cookies"), "ancienne");
    EXPECT_EQ(lire("donnees/Quorel/boite-partage/a"), "a");
}

TEST_F(DossiersPersonnels, rienNeSeCreeNiNeSeSuitSansAncienDossier) {
    EXPECT_EQ(Plateforme::rangerLesDossiersDesVersionsPrecedentes(), 0);
    // Looking for old files must not create the new folders as a side effect.
    EXPECT_FALSE(QFileInfo::exists(chemin("donnees")));
    EXPECT_FALSE(QFileInfo::exists(chemin("etat")));

    // Un lien à la place de l'ancien dossier ne mène nulle part ailleurs.
    ecrire("ailleurs/cookies", "autre");
    // The parent has to exist, since QFile::link() creates only the link.
    QDir().mkpath(chemin("donnees/Quorel"));
    ASSERT_TRUE(QFile::link(chemin("ailleurs"), chemin("donnees/Quorel/Quorel")));
    // The link is neither followed nor counted as an entry left behind, and its target keeps its
    // files.
    EXPECT_EQ(Plateforme::rangerLesDossiersDesVersionsPrecedentes(), 0);
    EXPECT_EQ(lire("ailleurs/cookies"), "autre");
    EXPECT_FALSE(QFileInfo::exists(chemin("donnees/Quorel/cookies")));
}

}  // namespace
