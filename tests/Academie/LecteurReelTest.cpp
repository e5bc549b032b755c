// Le vrai lecteur (Qt Multimedia, moteur FFmpeg) sur l'écran X virtuel : il
// lit la vidéo de la doublure, faite ici par ffmpeg (H.264 et AAC en MP4),
// depuis la position servie, par plages d'octets, sans cookie ; la pause
// remet la plage lue. Avec le son des essais (PipeWire et pipewire-pulse), ou,
// QUOREL_LECTEUR_SANS_SON posé, sans aucun serveur de son.

#include "Core/Academie/ModeleDuLecteur.h"
#include "Plateforme/Video/LecteurVideoQt.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cctype>

using J = nlohmann::ordered_json;

namespace {

const std::string routeLecture = "/api/assistant/academie/videos/premiere-note/progression";
const std::string routeMedia = "/academie/medias/premiere-note.mp4";

// Fixture that sets up what the real player needs: the clip, the served position, the sound and
// the player factory. A fatal assertion in SetUp skips the test body but still runs TearDown, so
// TearDown has to cope with members that were never filled.
class BancLecteurReel : public BancSession {
protected:
    void SetUp() override {
        sansSon = qEnvironmentVariableIsSet("QUOREL_LECTEUR_SANS_SON");
        // The skip comes before BancSession::SetUp, so the base has set nothing up at that point;
        // TearDown tests IsSkipped for that reason.
        if (!sansSon && !std::getenv("QUOREL_SON_DE_TEST"))
            GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
        BancSession::SetUp();
        connecter();
        ASSERT_FALSE(QStandardPaths::findExecutable(u"ffmpeg"_qs).isEmpty()) << "ffmpeg manque (scripts/dependances.sh)";
        const QString medias = dossier.filePath(u"medias"_qs);
        QDir().mkpath(medias);
        QProcess ffmpeg;
        // Eight seconds of test pattern at 25 frames per second, so 200 frames, with a 440 Hz
        // tone. The faststart flag puts the MP4 index ahead of the media data, so playback can
        // begin without first fetching the end of the file.
        ffmpeg.start(u"ffmpeg"_qs, {u"-loglevel"_qs, u"error"_qs, u"-y"_qs, u"-f"_qs, u"lavfi"_qs, u"-i"_qs,
                                    u"testsrc=duration=8:size=320x180:rate=25"_qs, u"-f"_qs, u"lavfi"_qs, u"-i"_qs,
                                    u"sine=frequency=440:duration=8"_qs, u"-c:v"_qs, u"libx264"_qs, u"-pix_fmt"_qs,
                                    u"yuv420p"_qs, u"-c:a"_qs, u"aac"_qs, u"-shortest"_qs, u"-movflags"_qs,
                                    u"+faststart"_qs, medias + u"/premiere-note.mp4"_qs});
        ASSERT_TRUE(ffmpeg.waitForFinished(120000));
        ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
        serveur.deposer("/mediasAcademie", J(medias.toStdString()).dump());
        // Reading the academy makes the double store its demonstration videos; the parse on the
        // next line needs that document to exist.
        attendre(session->api().get<VueAcademie>(&proprietaire, u"/api/assistant/academie?lieu=assistant"_qs));
        J video = J::parse(serveur.lire("/rapports/academie/videos/premiere-note"));
        video["positionS"] = 2;
        serveur.deposer("/rapports/academie/videos/premiere-note", video.dump());
        preparerLeSon();
        Plateforme::LecteurVideoQt::installer();
        serveur.oublierRequetes();
    }
    // The model goes before the window: adding the player's view to the layout made the window its
    // parent, so deleting the window first would destroy that view while the model still holds the
    // player.
    void TearDown() override {
        modele.reset();
        fenetre.reset();
        QApplication::processEvents();
        Plateforme::LecteursVideo::definirFabrique({});
        if (pulse.state() != QProcess::NotRunning) {
            pulse.terminate();
            pulse.waitForFinished(5000);
        }
        if (!IsSkipped())
            BancSession::TearDown();
    }
    // Le serveur PulseAudio sur le PipeWire des essais, ou aucun serveur.
    void preparerLeSon() {
        // A socket path that does not exist keeps the sound client from reaching a server the
        // machine may be running.
        if (sansSon) {
            qputenv("PULSE_SERVER", "unix:/nonexistent/quorel/native");
            return;
        }
        const QString dossierPulse = dossier.filePath(u"pulse"_qs);
        QDir().mkpath(dossierPulse);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(u"PULSE_RUNTIME_PATH"_qs, dossierPulse);
        pulse.setProcessEnvironment(env);
        pulse.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        pulse.start(u"pipewire-pulse"_qs, {});
        ASSERT_TRUE(pulse.waitForStarted(10000));
        const QString prise = dossierPulse + u"/native"_qs;
        // waitForStarted only tells that the process was launched. The socket file appears later,
        // and PULSE_SERVER must not point to it before then.
        ASSERT_TRUE(Tests::attendreQue([&] { return QFileInfo::exists(prise); }, 10000));
        qputenv("PULSE_SERVER", ("unix:" + prise).toUtf8());
    }
    std::vector<J> envois() const {
        std::vector<J> e;
        for (const auto& r : serveur.requetes())
            if (r.chemin == routeLecture && r.methode == "POST")
                e.push_back(corpsDe(r));
        return e;
    }

    bool sansSon = false;
    QProcess pulse;
    std::unique_ptr<QWidget> fenetre;
    std::unique_ptr<ModeleDuLecteur> modele;
};

}  // namespace

TEST_F(BancLecteurReel, litLaVideoDuServiceDepuisSaPositionPuisRemetLaPlage) {
    modele = std::make_unique<ModeleDuLecteur>();
    attendre(modele->charger(u"premiere-note"_qs, &session->api()));
    ASSERT_TRUE(modele->etat().valeur());
    auto* lecteur = dynamic_cast<Plateforme::LecteurVideoQt*>(modele->lecteur());
    ASSERT_NE(lecteur, nullptr);
    EXPECT_EQ(lecteur->aUneSortieSon(), !sansSon);
    fenetre = std::make_unique<QWidget>();
    auto* l = new QVBoxLayout(fenetre.get());
    l->addWidget(lecteur->vue());
    fenetre->resize(480, 270);
    fenetre->show();
    // Chargée, la vidéo part de la position servie.
    ASSERT_TRUE(Tests::attendreQue([&] { return lecteur->duree().has_value(); }, 30000));
    EXPECT_NEAR(*lecteur->duree(), 8, 0.5);
    ASSERT_TRUE(Tests::attendreQue([&] { return lecteur->position() >= 1.9; }, 30000));
    lecteur->lire();
    // The predicate also does work: each pass samples the model, which has to observe positions
    // while the video plays. From 2 s served to 3.5 s, about a second and a half is played.
    ASSERT_TRUE(Tests::attendreQue(
        [&] {
            modele->echantillonner(modele->joue());
            return modele->joue() && lecteur->position() >= 3.5;
        },
        30000));
    lecteur->pause();
    ASSERT_TRUE(Tests::attendreQue([&] { return !envois().empty() && !modele->enVol(); }, 10000));
    const J corps = envois().front();
    ASSERT_EQ(corps["plages"].size(), 1u) << corps.dump();
    // Playing from 2 and pausing at 3.5 or slightly later gives one range near [2, 3.5]. A start
    // under 3 shows that playback began at the served position, and the 0.1 s margins absorb the
    // imprecision of a real player.
    const double debut = corps["plages"][0][0];
    const double fin = corps["plages"][0][1];
    EXPECT_GE(debut, 1.9) << corps.dump();
    EXPECT_LT(debut, 3);
    EXPECT_GE(fin, 3.4);
    EXPECT_GE(double(corps["position"]), 3.4);
    EXPECT_NEAR(double(corps["duree"]), 8, 0.5);
    // Le média : lu par plages d'octets, sans le cookie de la session.
    bool plage = false;
    for (const auto& r : serveur.requetes())
        if (r.chemin == routeMedia) {
            EXPECT_EQ(r.entete("Cookie"), "");
            plage = plage || r.entete("Range").rfind("bytes=", 0) == 0;
        }
    // The flag also stays false when no media request was seen, so the loop above cannot succeed
    // by having nothing to check.
    EXPECT_TRUE(plage);
}
