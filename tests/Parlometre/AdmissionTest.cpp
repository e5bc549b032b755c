// L'admission des appelants contre une table de processus écrite ici, et un
// vrai dossier temporaire où l'exécutable admis est un lien.
#include "Parlometre/Admission.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using Lecteur::Admission;
using Plateforme::ProcessusVu;

// Each row scripts a process table, the path to admit and the caller's uid and pid, then states
// the verdict. Entry needs a uid equal to 1000, a pid above 0, an absolute admitted path, a caller
// executable that leads to the same file, and two readings of the process that agree.
TEST(Admission, seulNotreExecutableParUnPidStable) {
    QTemporaryDir dossier;
    const QString vrai = dossier.filePath(QStringLiteral("quorel"));
    const QString lien = dossier.filePath(QStringLiteral("quorel-lien"));
    {
        // An empty file is enough, since the rows compare paths and links and never run it.
        QFile f(vrai);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(vrai, lien));
    const QString autre = dossier.filePath(QStringLiteral("autre"));

    const struct {
        const char* nom;
        QString admis;  // le chemin fixé à la construction
        std::function<void(Plateforme::ProcessusEnMemoire&)> table;
        std::optional<std::uint32_t> uid;
        std::optional<std::int32_t> pid;
        bool entre;
    } cas[] = {
        {"le chemin admis", vrai, [&](auto& s) { s.definir({7, 1000, 50, vrai, {}, {}}); }, 1000, 7, true},
        {"le pid 1", vrai, [&](auto& s) { s.definir({1, 1000, 50, vrai, {}, {}}); }, 1000, 1, true},
        {"le pid 0", vrai, [&](auto& s) { s.definir({0, 1000, 50, vrai, {}, {}}); }, 1000, 0, false},
        {"un autre utilisateur", vrai, [&](auto& s) { s.definir({7, 1000, 50, vrai, {}, {}}); }, 1001, 7, false},
        {"sans uid", vrai, [&](auto& s) { s.definir({7, 1000, 50, vrai, {}, {}}); }, std::nullopt, 7, false},
        {"un autre exécutable", vrai, [&](auto& s) { s.definir({7, 1000, 50, autre, {}, {}}); }, 1000, 7, false},
        {"un exécutable illisible", vrai, [&](auto& s) { s.definir({7, 1000, 50, {}, {}, {}}); }, 1000, 7, false},
        {"un pid réutilisé entre les deux lectures", vrai,
         [&](auto& s) {
             s.definir({7, 1000, 50, vrai, {}, {}});
             // Pid, uid and path stay the same and just the third field moves, from 50 to 51, so a
             // comparison of paths alone would let this caller in.
             s.reutiliserApres(7, {7, 1000, 51, vrai, {}, {}});
         },
         1000, 7, false},
        {"l'exécutable changé entre les deux lectures", vrai,
         [&](auto& s) {
             s.definir({7, 1000, 50, vrai, {}, {}});
             // The reverse of the row above: the third field stays at 50 and the path changes, so
             // the path has to be compared across both readings too.
             s.reutiliserApres(7, {7, 1000, 50, autre, {}, {}});
         },
         1000, 7, false},
        {"admis par un lien, l'appelant par sa cible", lien,
         [&](auto& s) { s.definir({7, 1000, 50, vrai, {}, {}}); }, 1000, 7, true},
        {"admis par un lien, l'appelant par le lien", lien,
         [&](auto& s) { s.definir({7, 1000, 50, lien, {}, {}}); }, 1000, 7, true},
        {"admis par un lien, un autre appelant", lien,
         [&](auto& s) { s.definir({7, 1000, 50, autre, {}, {}}); }, 1000, 7, false},
        {"un chemin admis relatif", QStringLiteral("quorel"),
         [&](auto& s) { s.definir({7, 1000, 50, QStringLiteral("quorel"), {}, {}}); }, 1000, 7, false},
    };
    for (const auto& c : cas) {
        // A fresh table for each row keeps a replacement scripted by one case from reaching the
        // next.
        Plateforme::ProcessusEnMemoire systeme;
        c.table(systeme);
        const Admission admission(systeme, c.admis, 1000);
        EXPECT_EQ(admission.admettre(c.uid, c.pid), c.entre) << c.nom;
    }
}
