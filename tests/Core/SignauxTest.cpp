// Un test ne signale qu'un programme qu'il a lancé, par son propre numéro,
// tant qu'il tourne : un programme fini a pour numéro 0, et kill(0, …)
// atteindrait le groupe entier du test (s'il partait, ce test ne finirait pas).

#include "tests/commun/Signaux.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(Signaux, rienNePartVersLeGroupeNiVersSoi) {
    QProcess fini;
    fini.start(QStringLiteral("true"));
    ASSERT_TRUE(fini.waitForFinished(10000));
    EXPECT_FALSE(Tests::signaler(fini, SIGTERM));
    for (const qint64 pid : {qint64(0), qint64(-1), qint64(1), qint64(::getpid()), -qint64(::getpgrp())})
        EXPECT_FALSE(Tests::signaler(pid, SIGTERM)) << pid;
}

TEST(Signaux, unProgrammeQuiTourneLeRecoit) {
    QProcess dort;
    dort.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(dort.waitForStarted(10000));
    EXPECT_TRUE(Tests::signaler(dort, SIGTERM));
    ASSERT_TRUE(dort.waitForFinished(10000));
    EXPECT_EQ(dort.exitStatus(), QProcess::CrashExit);
    EXPECT_FALSE(Tests::signaler(dort, SIGTERM));
}
