// La messagerie du bureau par GIO, dans des dossiers XDG temporaires : une
// messagerie choisie pour « mailto » (un script qui note ses arguments) reçoit
// exactement « mailto: » et l'adresse ; sans messagerie choisie, rien ne part,
// l'adresse est copiée et l'avertissement s'affiche. Chaque cas tourne dans
// son propre processus (GIO garde son index des applications).

#include "Core/Apparence/Toasts.h"
#include "Core/Reglages/GroupeInformationsModele.h"
#include "Plateforme/Messagerie/Messagerie.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs the real desktop messaging class against a private XDG tree, so that the handler for mailto
// is the one the test wrote or none at all. SetUp builds the tree and points the environment at it
// before the tests create any messaging object. The first test adds a recording script as the
// chosen handler and reads back its arguments; the second leaves the tree empty and looks at the
// clipboard and the toast.
class MessagerieDuBureauTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        // The "systeme" folder stays empty and serves as both system paths below, so applications
        // installed on the host can't be picked up.
        for (const char* d : {"donnees/applications", "config", "systeme"})
            QDir(dossier.path()).mkpath(QString::fromLatin1(d));
        qputenv("XDG_DATA_HOME", (dossier.path() + u"/donnees"_qs).toUtf8());
        qputenv("XDG_CONFIG_HOME", (dossier.path() + u"/config"_qs).toUtf8());
        qputenv("XDG_DATA_DIRS", (dossier.path() + u"/systeme"_qs).toUtf8());
        qputenv("XDG_CONFIG_DIRS", (dossier.path() + u"/systeme"_qs).toUtf8());
        // GIO uses this name to find per-desktop lists such as gnome-mimeapps.list, so the value
        // of the host session must not reach the test.
        qputenv("XDG_CURRENT_DESKTOP", "");
        Toasts::partage().fermer();
    }
    // Une messagerie qui note ses arguments, choisie pour « mailto ».
    void choisirUneMessagerie() {
        const QString script = dossier.path() + u"/noter.sh"_qs;
        QFile s(script);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        // Each argument goes on its own line, so a second argument or a split address would show
        // up in the exact comparison.
        s.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (dossier.path() + u"/recus"_qs).toUtf8() + "'\n"));
        s.close();
        // The Exec entry runs the script directly, which needs the owner's execute bit.
        s.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile bureau(dossier.path() + u"/donnees/applications/noteuse.desktop"_qs);
        ASSERT_TRUE(bureau.open(QIODevice::WriteOnly));
        // GIO replaces %u with a single URI, and the MimeType line declares the entry as able to
        // handle mailto.
        bureau.write("[Desktop Entry]\nType=Application\nName=Noteuse\nExec=" + script.toUtf8() +
                     " %u\nMimeType=x-scheme-handler/mailto;\n");
        bureau.close();
        QFile choix(dossier.path() + u"/config/mimeapps.list"_qs);
        ASSERT_TRUE(choix.open(QIODevice::WriteOnly));
        // The file is closed and flushed by the destructor of choix on return, before the test
        // asks for the handler.
        choix.write("[Default Applications]\nx-scheme-handler/mailto=noteuse.desktop\n");
    }
    // Empty while the script hasn't written yet, which lets the caller poll on it.
    QString recus() const {
        QFile f(dossier.path() + u"/recus"_qs);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir dossier;
    Plateforme::PressePapiersEnMemoire pressePapiers;
};

}  // namespace

TEST_F(MessagerieDuBureauTest, laMessagerieChoisieRecoitLAdresse) {
    choisirUneMessagerie();
    Plateforme::MessagerieDuBureau messagerie;
    EXPECT_TRUE(GroupeInformationsModele::ecrire(u"  contact@quorel.fr "_qs, messagerie, pressePapiers));
    // The handler is a separate process that may finish after ecrire has returned, hence the wait.
    ASSERT_TRUE(Tests::attendreQue([&] { return !recus().isEmpty(); }, 5000));
    EXPECT_EQ(recus(), u"mailto:contact@quorel.fr\n"_qs);
    EXPECT_FALSE(pressePapiers.texte());
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(MessagerieDuBureauTest, sansMessagerieLAdresseEstCopiee) {
    Plateforme::MessagerieDuBureau messagerie;
    EXPECT_FALSE(GroupeInformationsModele::ecrire(u"contact@quorel.fr"_qs, messagerie, pressePapiers));
    EXPECT_EQ(pressePapiers.texte(), std::optional(u"contact@quorel.fr"_qs));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, GroupeInformationsModele::sansMessagerie);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::avertissement);
}

TEST(GroupeInformations, uneAdresseRefuseeNePartPas) {
    // Revérifiée avant la messagerie : une adresse qui n'est pas simple ne part pas.
    Toasts::partage().fermer();
    Plateforme::MessagerieDouble messagerie;
    Plateforme::PressePapiersEnMemoire pressePapiers;
    // Each address breaks one rule: a query after the domain, two @ signs, a domain without a dot.
    for (const QString& a : {u"a@b.fr?subject=x"_qs, u"a@b@c.fr"_qs, u"a@local"_qs})
        EXPECT_FALSE(GroupeInformationsModele::ecrire(a, messagerie, pressePapiers)) << a.toStdString();
    EXPECT_TRUE(messagerie.ecrites().isEmpty());
    // A plain address goes through the same double, which shows that the refusals came from the
    // addresses and not from the messaging.
    EXPECT_TRUE(GroupeInformationsModele::ecrire(u"a@b.fr"_qs, messagerie, pressePapiers));
    EXPECT_EQ(messagerie.ecrites(), QStringList{u"mailto:a@b.fr"_qs});
    GroupeInformationsModele::copier(u"a@b.fr"_qs, pressePapiers);
    EXPECT_EQ(Toasts::partage().courant()->texte, GroupeInformationsModele::adresseCopiee);
}
