/*
 * Checks how Linux processes are identified, from control-group text alone and from a lookup by
 * pid. The first test feeds fixed strings to a static function, so no process is involved. The
 * second reads the test program itself, then a child it starts and kills, and therefore needs a
 * sleep command on the path and a test binary named tests_son.
 */
#include "Plateforme/Son/TableProcessus.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <unistd.h>

using Plateforme::TableProcessusLinux;

TEST(TableProcessus, lApplicationSeLitDansLeGroupeDeControle) {
    struct Cas {
        const char* groupe;
        const char* attendu;
    };
    // Only the last path component counts: app-gnome-org.gnome.Terminal-1234.scope gives
    // org.gnome.Terminal. A dash separates fields, so one inside an id arrives as the four
    // characters \x2d and must be decoded. Units without the app- prefix give an empty id.
    const Cas cas[] = {
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.gnome.Terminal-1234.scope\n",
         "org.gnome.Terminal"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-flatpak-org.mozilla.firefox-5678.scope",
         "org.mozilla.firefox"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.kde.konsole@a1b2c3.service",
         "org.kde.konsole"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-kde-org.kde.dolphin@x.service",
         "org.kde.dolphin"},
        {"0::/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.exemple.Mon\\x2dAppli-99.scope",
         "org.exemple.Mon-Appli"},
        {"0::/system.slice/cron.service", ""},
        {"0::/user.slice/user-1000.slice/session-2.scope", ""},
        {"", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TableProcessusLinux::idDepuisGroupe(QString::fromUtf8(c.groupe)), QString::fromUtf8(c.attendu))
            << c.groupe;
}

TEST(TableProcessus, unProcessusSeLitAvecSonParentEtSaNaissanceEtDisparaitAvecLui) {
    const TableProcessusLinux table;
    const auto nous = table.lire(getpid());
    ASSERT_TRUE(nous);
    EXPECT_EQ(nous->parent, getppid());
    EXPECT_TRUE(nous->executable.endsWith(QLatin1String("/tests_son")));
    EXPECT_EQ(nous->nom, QStringLiteral("tests_son"));

    QProcess enfant;
    enfant.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(enfant.waitForStarted(5000));
    const auto pid = static_cast<std::int32_t>(enfant.processId());
    const auto lu = table.lire(pid);
    ASSERT_TRUE(lu);
    EXPECT_EQ(lu->parent, getpid());
    EXPECT_GE(lu->naissance, nous->naissance);
    EXPECT_TRUE(lu->executable.endsWith(QLatin1String("/sleep")));
    enfant.kill();
    // Waiting also reaps the child: a killed process keeps its pid as a zombie until then, and the
    // lookup below could still find it.
    enfant.waitForFinished(3000);
    EXPECT_FALSE(table.lire(pid));
    EXPECT_FALSE(table.lire(0));
    EXPECT_FALSE(table.lire(-4));
}
