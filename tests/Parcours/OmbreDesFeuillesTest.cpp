// Une feuille du vrai programme sous un compositeur qui ombre les fenêtres :
// la feuille dit quelle part d'elle est sa propre ombre, pour que le
// compositeur n'en trace pas une seconde autour de toute sa fenêtre.

#include "tests/commun/ProgrammeReel.h"

#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/PortailDeTest.h"

#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

using namespace ProgrammeReel;

namespace {

// Les marges d'ombre de chaque fenêtre de ce processus qui en déclare (gauche, droite, haut, bas).
QStringList margesDeclarees(long processus) {
    QString fenetres;
    xdotool({u"search"_qs, u"--pid"_qs, QString::number(processus)}, &fenetres);
    QStringList marges;
    for (const QString& id : fenetres.split(u'\n', Qt::SkipEmptyParts)) {
        QString lu;
        executer(u"xprop"_qs, {u"-id"_qs, id, u"_GTK_FRAME_EXTENTS"_qs}, &lu);
        const auto m = QRegularExpression(u"= ([0-9, ]+)$"_qs).match(lu);
        if (m.hasMatch())
            marges << m.captured(1);
    }
    return marges;
}

}  // namespace

TEST(OmbreDesFeuilles, uneFeuilleSousUnCompositeurQuiOmbreDitSesMargesDOmbre) {
    if (!pret())
        GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
    if (!Accessibilite::initialiser())
        GTEST_SKIP() << "pas de bus d'accessibilité";
    if (QStandardPaths::findExecutable(u"picom"_qs).isEmpty() || QStandardPaths::findExecutable(u"xprop"_qs).isEmpty())
        GTEST_SKIP() << "pas de compositeur (picom) ou pas de xprop";
    QProcess compositeur;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_qs, ecran());
    compositeur.setProcessEnvironment(env);
    // Ombré comme le veut sa configuration d'exemple : sans ombre pour qui déclare la sienne.
    compositeur.start(u"picom"_qs, {u"--backend"_qs, u"xrender"_qs, u"--shadow"_qs, u"--shadow-exclude"_qs,
                                    u"_GTK_FRAME_EXTENTS@:c"_qs});
    ASSERT_TRUE(compositeur.waitForStarted(10000));
    patienter(1500);
    ASSERT_EQ(compositeur.state(), QProcess::Running) << compositeur.readAllStandardError().toStdString();

    ServeurLocal serveur;
    serveur.demarrer();
    QTemporaryDir dossier;
    {
        Quorel q(QString::fromStdString(serveur.base()), dossier);
        ASSERT_TRUE(q.montre("Mot de passe oublié ?", 60000)) << q.journal().toStdString();
        EXPECT_TRUE(margesDeclarees(q.pid()).isEmpty());
        ASSERT_TRUE(Accessibilite::presser(q.pid(), "Mot de passe oublié ?")) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.montre("Envoyer le lien")) << Accessibilite::decrire(q.pid());
        // Seule la fenêtre de la feuille les déclare, telles qu'elle les dessine.
        EXPECT_TRUE(attendre([&] { return margesDeclarees(q.pid()) == QStringList{u"28, 28, 16, 40"_qs}; }, 10000))
            << margesDeclarees(q.pid()).join(u" | "_qs).toStdString();
        capturer(u"feuille-sous-compositeur-ombre.png"_qs);
    }
    serveur.arreter();
    compositeur.terminate();
    compositeur.waitForFinished(5000);
}
