// L'enregistrement d'une dictée sur la doublure de la couche audio et en
// temps virtuel, le balayage des fichiers laissés, et la relecture des
// fichiers ; puis un vrai enregistrement du micro virtuel du serveur de son
// de test.

#include "Core/Annulation.h"
#include "Core/Dictee/Dictee.h"
#include "Core/Dictee/EnregistrementDeDictee.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Son/SonEnMemoire.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "tests/commun/Aides.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>

using namespace Plateforme;

using Tests::lire32;

namespace {

// Drives dictation recording against an in-memory sound layer and a virtual clock: a test opens a
// recording, pushes 10 ms capture blocks while the clock moves by the same amount, stops, then
// reads the WAV back both as raw bytes and through AudioDeDictee. The sound layer, the folder, the
// clock and the open-microphone flag are shared by the whole process, so the fixture installs its
// own before each test and takes the clock, the sound layer and the flag back afterwards. Refusals
// are compared by their exact text. The last test swaps the in-memory layer for PipeWire and real
// time, and is skipped unless the test sound server is announced in the environment.
QByteArray lireFichier(const QString& chemin) {
    QFile f(chemin);
    // An unreadable file gives an empty array rather than a failure, which is why the header test
    // asserts a size of at least 44 before it reads fields at fixed offsets.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Un WAV quelconque : PCM 16 bits à `debit`, `canaux` canaux, un son pur.
QString ecrireWav(const QString& chemin, double debit, int canaux, double secondes, double frequence = 440) {
    // The frame count is truncated to a whole number. A duration of 0 gives no frame at all, hence
    // a file made of its 44-byte header alone, which the re-reading test uses as its empty case.
    const auto trames = std::int64_t(debit * secondes);
    QByteArray o("RIFF");
    // WAV numbers are little-endian, so both helpers append the low byte first whatever the byte
    // order of the machine.
    auto mot32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            o.append(char((v >> (8 * i)) & 0xFF));
    };
    auto mot16 = [&](std::uint16_t v) {
        o.append(char(v & 0xFF));
        o.append(char(v >> 8));
    };
    // Size of the samples alone: 0.5 s at 16 kHz mono is 8000 frames, so 16000 bytes. The RIFF
    // size written next counts everything after its own field, that is 36 header bytes more.
    const auto octets = std::uint32_t(trames * canaux * 2);
    mot32(36 + octets);
    o.append("WAVEfmt ");
    mot32(16);
    mot16(1);
    mot16(std::uint16_t(canaux));
    mot32(std::uint32_t(debit));
    // Bytes per second, then bytes per frame: 48 kHz stereo gives 192000 and 4. Both must agree
    // with the rate, the channel count and the 16-bit depth for the header to be coherent.
    mot32(std::uint32_t(debit * canaux * 2));
    mot16(std::uint16_t(canaux * 2));
    mot16(16);
    o.append("data");
    mot32(octets);
    // Every channel of a frame gets the same sample, so mixing down to mono keeps the peak near
    // 16000, the level the stereo case checks.
    for (std::int64_t i = 0; i < trames; ++i)
        for (int c = 0; c < canaux; ++c)
            mot16(std::uint16_t(std::int16_t(16000 * std::sin(2 * M_PI * frequence * double(i) / debit))));
    QFile f(chemin);
    f.open(QIODevice::WriteOnly);
    f.write(o);
    return chemin;
}

// The clock is installed by address and belongs to the fixture, so TearDown has to uninstall it
// before the members are destroyed. The sound layer is shared, which lets a test change its state
// or make it fail while the recording code holds it.
class EnregistrementDeDicteeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(racine_.isValid());
        dossier_ = racine_.path() + QStringLiteral("/dictees");
        EnregistrementDeDictee::installerDossier(dossier_);
        son_ = std::make_shared<SonEnMemoire>();
        // One stereo microphone at 48 kHz, designated as default input by its uid. The tests rely
        // on that link: clearing the default alone is enough to get the refusal for a missing
        // microphone, although the device stays listed.
        son_->modifier([](EtatSon& e) {
            e.connecte = true;
            e.debitGraphe = 48000;
            AppareilSon micro;
            micro.objet = 40;
            micro.uid = QStringLiteral("micro-integre");
            micro.nom = QStringLiteral("Micro intégré");
            micro.canauxEntree = 2;
            micro.debit = 48000;
            e.appareils.push_back(micro);
            e.entreeParDefaut = micro.uid;
        });
        EnregistrementDeDictee::installerSon(son_);
        Horloge::installer(&horloge_);
    }
    // The flag is static, so it is forced back to closed instead of counting on each test to have
    // stopped its recording; left true, it would leak into the next test.
    void TearDown() override {
        Horloge::installer(nullptr);
        EnregistrementDeDictee::installerSon(nullptr);
        MicroDeDictee::ouvert = false;
    }

    // Runs the opening coroutine to its end and hands over the recording. An exception thrown by
    // the opening comes out of this call, which is what lets refusDe catch it.
    std::unique_ptr<EnregistrementDeDictee> ouvrir(std::function<void()> surArret = {}) {
        return Tests::attendre(EnregistrementDeDictee::ouvrir(&appelant_, std::move(surArret)));
    }

    // Catches refusals alone: another kind of exception goes through and fails the test. When
    // nothing is thrown, the returned placeholder matches none of the expected texts, so a missing
    // refusal shows up as a difference.
    QString refusDe(std::function<void()> f) {
        try {
            f();
        } catch (const RefusDeDictee& r) {
            return r.message();
        }
        return QStringLiteral("(aucun refus)");
    }

    // Livre `secondes` d'un son pur stéréo à 48 kHz, par blocs de 10 ms.
    void livrer(double secondes, double frequence = 440) {
        // 480 frames of two interleaved channels, which is 10 ms at 48 kHz.
        std::vector<float> x(960);
        // Whole blocks: 2.0 gives 200 of them, 0.5 gives 50, and a remainder shorter than 10 ms is
        // dropped.
        for (int b = 0; b < int(secondes * 100); ++b) {
            for (int i = 0; i < 480; ++i) {
                // phase_ carries on from one block to the next and from one call to the next, so
                // the sine has no jump at block borders that would disturb the measured peak. An
                // amplitude of 0.5 becomes 16384 in 16 bits.
                const float v = 0.5f * float(std::sin(2 * M_PI * frequence * double(phase_ + i) / 48000));
                x[2 * i] = v;
                x[2 * i + 1] = v;
            }
            phase_ += 480;
            TamponAudio t{2, std::uint32_t(x.size() * sizeof(float)), x.data()};
            BlocCapture bloc{{1, &t}, 480, 0, 0};
            // Arrêtée d'elle-même, la capture n'est plus là.
            if (const auto captures = son_->captures(); !captures.empty())
                captures.back()->livrer(bloc);
            // Time advances by the length of the block even when no capture is left to receive it,
            // so sound and clock stay in step.
            horloge_.avancer(10);
        }
    }

    QTemporaryDir racine_;
    QString dossier_;
    std::shared_ptr<SonEnMemoire> son_;
    HorlogeVirtuelle horloge_;
    QObject appelant_;
    std::int64_t phase_ = 0;
};

TEST_F(EnregistrementDeDicteeTest, leMicroEstEcritEnWav16kMonoEtLEnTeteEstCompleteALArret) {
    auto e = ouvrir();
    ASSERT_TRUE(e);
    EXPECT_TRUE(MicroDeDictee::ouvert);
    const QFileInfo info(e->fichier());
    EXPECT_EQ(info.absolutePath(), dossier_);
    EXPECT_TRUE(info.fileName().startsWith(QStringLiteral("quorel-dictee-")));
    EXPECT_TRUE(info.fileName().endsWith(QStringLiteral(".wav")));
    // 14 characters of prefix, 36 for an identifier laid out like a UUID without braces, and 4 for
    // the extension. The next check wants those 36 in upper case.
    EXPECT_EQ(info.fileName().size(), 14 + 36 + 4);
    EXPECT_EQ(info.fileName().mid(14, 36), info.fileName().mid(14, 36).toUpper());
    EXPECT_TRUE(EnregistrementDeDictee::vivants().contains(info.fileName()));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dossier_).constData(), &st), 0);
    // The folder and then the file must be closed to other accounts: 0700 and 0600 exactly,
    // whatever the umask of the process running the tests.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(e->fichier()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    livrer(2.0);
    e->arreter();
    EXPECT_FALSE(MicroDeDictee::ouvert);
    e->arreter();  // une seule fois
    const auto octets = lireFichier(e->fichier());
    ASSERT_GE(octets.size(), 44);
    // The data size sits at offset 40 and the RIFF size at offset 4. Both have to match the real
    // length once the recording is stopped: for 2 s, n is about 64000 and the file about 64044
    // bytes.
    const auto n = lire32(octets, 40);
    EXPECT_EQ(lire32(octets, 4), 36 + n);
    EXPECT_EQ(qsizetype(n) + 44, octets.size());
    EXPECT_NEAR(double(n) / 2, 32000.0, 100.0);  // 2 s à 16 kHz
    // Relu comme échantillons : le son pur est là, à son niveau.
    const auto x = AudioDeDictee::echantillons(e->fichier());
    EXPECT_EQ(x.size(), std::size_t(n / 2));
    int crete = 0;
    // The first 4000 samples, a quarter of a second, are left out so that the start of the
    // conversion does not count. The tolerance of 700 is about 4 % of the expected peak.
    for (std::size_t i = 4000; i < x.size(); ++i)
        crete = std::max(crete, std::abs(int(x[i])));
    EXPECT_NEAR(crete, 16384, 700);
    // Erasing has two effects, both checked: the file goes, and so does its name from the set of
    // living recordings.
    EnregistrementDeDictee::effacer(e->fichier());
    EXPECT_FALSE(QFile::exists(e->fichier()));
    EXPECT_FALSE(EnregistrementDeDictee::vivants().contains(info.fileName()));
}

TEST_F(EnregistrementDeDicteeTest, uneSecondeDicteePendantLaPremiereEstRefuseeSansFichier) {
    auto e = ouvrir();
    // Listed while the first recording is open, so its file is part of the reference and a file
    // added by the refused attempt would show.
    const auto avant = QDir(dossier_).entryList(QDir::Files);
    EXPECT_EQ(refusDe([&] { ouvrir(); }), QStringLiteral("Une dictée est déjà en cours dans une autre fenêtre."));
    EXPECT_EQ(QDir(dossier_).entryList(QDir::Files), avant);
    e->arreter();
    auto f = ouvrir();  // de nouveau possible
    EXPECT_TRUE(f);
}

TEST_F(EnregistrementDeDicteeTest, lesRefusDonnentLeurTexteEtNeLaissentRien) {
    // The set is shared by the process and an earlier test may have left names in it, so the end
    // state is compared with this snapshot and not with an empty set.
    const auto vivants = EnregistrementDeDictee::vivants();
    // Un flux refusé par le serveur compte comme l'accès refusé.
    son_->echouerProchaineOuverture(ErreurSon::refus);
    EXPECT_EQ(refusDe([&] { ouvrir(); }),
              QStringLiteral("L'accès au micro est refusé. Autorisez Quorel dans les réglages de confidentialité du "
                             "bureau (Micro), puis réessayez."));
    son_->echouerProchaineOuverture(ErreurSon::echec);
    EXPECT_EQ(refusDe([&] { ouvrir(); }), QStringLiteral("Le micro est occupé ou inaccessible. Fermez l'application "
                                                         "qui l'utilise, puis réessayez."));
    // Here the failure is set for the starts and no longer for the opening, and it lasts until it
    // is switched off below. The text is the same, and the file must be gone in this case too.
    son_->echouerDemarrages(true);
    EXPECT_EQ(refusDe([&] { ouvrir(); }), QStringLiteral("Le micro est occupé ou inaccessible. Fermez l'application "
                                                         "qui l'utilise, puis réessayez."));
    son_->echouerDemarrages(false);
    EXPECT_FALSE(MicroDeDictee::ouvert);
    EXPECT_EQ(QDir(dossier_).entryList(QDir::Files), QStringList());
    EXPECT_EQ(EnregistrementDeDictee::vivants(), vivants);

    // The microphone is still in the device list; having no default input is enough for this
    // refusal.
    son_->modifier([](EtatSon& e) { e.entreeParDefaut.reset(); });
    EXPECT_EQ(refusDe([&] { ouvrir(); }), QStringLiteral("Aucun micro n'a été trouvé sur cet appareil."));

    // Un dossier qui n'est pas à nous seuls : rien n'y est écrit.
    son_->modifier([](EtatSon& e) { e.entreeParDefaut = QStringLiteral("micro-integre"); });
    // No file can be created under this path. The refusal has the same wording as a busy
    // microphone, so the text alone does not tell which step failed.
    EnregistrementDeDictee::installerDossier(QStringLiteral("/proc/self"));
    EXPECT_EQ(refusDe([&] { ouvrir(); }), QStringLiteral("Le micro est occupé ou inaccessible. Fermez l'application "
                                                         "qui l'utilise, puis réessayez."));
    EXPECT_FALSE(MicroDeDictee::ouvert);
}

TEST_F(EnregistrementDeDicteeTest, unAppelantPartiAnnuleAvantLeDemarrage) {
    try {
        // A null caller stands for one that has already gone. The opening must end as a
        // cancellation, which Annulation::est recognises, and not as a refusal to be shown.
        Tests::attendre(EnregistrementDeDictee::ouvrir(nullptr, {}));
        FAIL() << "pas d'annulation";
    } catch (const std::exception& e) {
        EXPECT_TRUE(Annulation::est(e));
    }
    EXPECT_FALSE(MicroDeDictee::ouvert);
}

TEST_F(EnregistrementDeDicteeTest, auBoutDe120SecondesLEnregistrementSArreteDeLuiMeme) {
    int arrets = 0;
    auto e = ouvrir([&] { ++arrets; });
    // One 10 ms block short of the limit: the callback must not have run yet. The half second that
    // follows crosses 120 s.
    livrer(119.99);
    QCoreApplication::processEvents();
    EXPECT_EQ(arrets, 0);
    livrer(0.5);
    // Two passes, so that a call queued while the first one runs is delivered as well.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(arrets, 1);
    EXPECT_TRUE(MicroDeDictee::ouvert);  // jusqu'à l'arrêt par son propriétaire
    // Another 200 virtual seconds must not bring a second notification: the count stays at 1.
    horloge_.avancer(200'000);
    QCoreApplication::processEvents();
    EXPECT_EQ(arrets, 1);
    e->arreter();
    EXPECT_FALSE(MicroDeDictee::ouvert);
    const auto octets = lireFichier(e->fichier());
    // 120 s at 16 kHz is 1,920,000 samples of 2 bytes. This is a hard ceiling of 3,840,000 bytes,
    // while the next check accepts up to 200 samples less.
    EXPECT_LE(lire32(octets, 40), 2u * 1'920'000u);
    EXPECT_NEAR(double(lire32(octets, 40)) / 2, 1'920'000.0, 200.0);
}

TEST_F(EnregistrementDeDicteeTest, leBalayageNEffaceQueLesDicteesOrphelinesDansLInstanceQuiTientLeNom) {
    ASSERT_TRUE(QDir().mkpath(dossier_));
    auto e = ouvrir();
    // Three names around the rule: the first has the prefix and ends in .wav, the second lacks the
    // prefix, the third has the prefix but another ending. Just the first may be swept, even
    // though 0000 is no full identifier.
    const QString orpheline = dossier_ + QStringLiteral("/quorel-dictee-0000.wav");
    const QString autre = dossier_ + QStringLiteral("/notes.wav");
    const QString presque = dossier_ + QStringLiteral("/quorel-dictee-1.wav.bak");
    for (const auto& f : {orpheline, autre, presque}) {
        QFile x(f);
        ASSERT_TRUE(x.open(QIODevice::WriteOnly));
    }
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        GTEST_SKIP() << "pas de bus de session (scripts/environnement-de-test.sh)";
    // Sans le nom : rien n'est touché.
    EnregistrementDeDictee::balayerLesOrphelins();
    EXPECT_TRUE(QFile::exists(orpheline));
    // Owning this bus name is what allows the sweep. If another process holds it, the registration
    // fails and the test is skipped instead of reporting a false failure.
    if (!bus.registerService(QStringLiteral("fr.quorel.assistant")))
        GTEST_SKIP() << "le nom est tenu par un autre test";
    EnregistrementDeDictee::balayerLesOrphelins();
    // Given back right after the sweep, before the checks, so that the name is held as briefly as
    // possible.
    bus.unregisterService(QStringLiteral("fr.quorel.assistant"));
    EXPECT_FALSE(QFile::exists(orpheline));
    EXPECT_TRUE(QFile::exists(autre));
    EXPECT_TRUE(QFile::exists(presque));
    EXPECT_TRUE(QFile::exists(e->fichier()));  // la dictée en cours reste
}

TEST_F(EnregistrementDeDicteeTest, laRelectureConvertitAuBesoinEtBorneA120Secondes) {
    const QString d = racine_.path();
    // 16 kHz mono : tels quels.
    const auto simple = AudioDeDictee::echantillons(ecrireWav(d + QStringLiteral("/a.wav"), 16000, 1, 0.5));
    ASSERT_EQ(simple.size(), 8000u);
    EXPECT_EQ(simple[0], 0);
    // At 16 kHz mono the samples come back unchanged, so equality is exact. Sample 10 is 0.275 of
    // a turn, a sine of about 0.9877, which truncates to 15803.
    EXPECT_EQ(simple[10], std::int16_t(16000 * std::sin(2 * M_PI * 440 * 10 / 16000.0)));
    // 48 kHz stéréo : ramené à 16 kHz mono.
    const auto stereo = AudioDeDictee::echantillons(ecrireWav(d + QStringLiteral("/b.wav"), 48000, 2, 1.0));
    EXPECT_NEAR(double(stereo.size()), 16000.0, 10.0);
    int crete = 0;
    // 1000 samples are skipped at each end, where the rate conversion has no full signal around
    // it.
    for (std::size_t i = 1000; i + 1000 < stereo.size(); ++i)
        crete = std::max(crete, std::abs(int(stereo[i])));
    EXPECT_NEAR(crete, 16000, 300);
    // Plus de 120 s : exactement 1 920 000 échantillons.
    EXPECT_EQ(AudioDeDictee::echantillons(ecrireWav(d + QStringLiteral("/c.wav"), 16000, 1, 121)).size(), 1'920'000u);
    // Vide : aucune trame ; illisible : le refus.
    EXPECT_TRUE(AudioDeDictee::echantillons(ecrireWav(d + QStringLiteral("/d.wav"), 16000, 1, 0)).empty());
    QFile x(d + QStringLiteral("/e.wav"));
    x.open(QIODevice::WriteOnly);
    x.write("pas un son");
    x.close();
    for (const auto& f : {d + QStringLiteral("/e.wav"), d + QStringLiteral("/absent.wav")})
        EXPECT_EQ(refusDe([&] { AudioDeDictee::echantillons(f); }),
                  QStringLiteral("L'enregistrement n'a pas pu être lu."));
    // Un fichier tronqué après son en-tête se lit jusqu'où il va.
    const QString tronque = ecrireWav(d + QStringLiteral("/f.wav"), 16000, 1, 1.0);
    QFile t(tronque);
    // 2000 bytes of samples are kept while the header still announces 32000: reading must go by
    // what is there and return 1000 samples.
    t.resize(44 + 2000);
    EXPECT_EQ(AudioDeDictee::echantillons(tronque).size(), 1000u);
}

// Le vrai micro virtuel

TEST(DicteeReelleTest, uneDicteeEnregistreLeMicroVirtuel) {
    // This test stands outside the fixture: no virtual clock is installed, so the waits below take
    // real time.
    if (!std::getenv("QUOREL_SON_DE_TEST"))
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    QTemporaryDir racine;
    EnregistrementDeDictee::installerDossier(racine.path() + QStringLiteral("/dictees"));
    EnregistrementDeDictee::installerSon(std::make_shared<SonPipeWire>());
    const QString wav = ecrireWav(racine.path() + QStringLiteral("/la.wav"), 48000, 1, 1.0, 440);
    QObject appelant;
    // The recording is opened before the player starts, so the beginning of the tone is not
    // missed.
    auto e = Tests::attendre(EnregistrementDeDictee::ouvrir(&appelant, {}));
    ASSERT_TRUE(e);
    QProcess joueur;
    joueur.start(QStringLiteral("pw-play"),
                 {QStringLiteral("--target"), QStringLiteral("quorel-test-vers-micro"), wav});
    ASSERT_TRUE(joueur.waitForFinished(30000));
    // The condition is false by design: this simply lets 300 ms go by with the event loop running,
    // for the end of the sound to reach the recording.
    Tests::attendreQue([] { return false; }, 300);
    e->arreter();
    EnregistrementDeDictee::installerSon(nullptr);
    const auto x = AudioDeDictee::echantillons(e->fichier());
    // The recording covers the whole one-second clip plus the player's start and the wait, hence
    // more than 16000 samples.
    EXPECT_GT(x.size(), 16000u);
    // Le la joué s'y entend.
    int forts = 0;
    for (auto v : x)
        forts += std::abs(int(v)) > 4000;
    // A sine peaking at 16000 exceeds 4000 about 84 % of the time, some 13,400 samples for one
    // second. Asking for 4000 leaves room for a lower volume or a clipped start while still ruling
    // out silence.
    EXPECT_GT(forts, 4000);
    EnregistrementDeDictee::effacer(e->fichier());
    MicroDeDictee::ouvert = false;
}

}  // namespace
