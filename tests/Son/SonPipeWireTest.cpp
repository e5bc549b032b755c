// La couche audio contre le vrai PipeWire que le script de test démarre
// (scripts/son-de-test.sh) : une sortie nulle par défaut, « quorel-test-sortie »,
// et un micro virtuel, « quorel-test-micro », qui rend ce qu'on joue vers
// « quorel-test-vers-micro ». Les applications qui jouent sont des processus
// à part (quorel-test-joueur).

#include "Core/Captation/AnneauAudio.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "tests/Son/BancSon.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

using Captation::AnneauAudio;
using namespace Plateforme;
using namespace BancSon;

namespace {

// A double, so that converting frames to time does not fall into integer division.
constexpr double debitTest = 48000;

// Polls every 5 ms by sleeping, without running a Qt event loop, so the condition must not depend
// on queued signals. It is tested before the deadline, so one that already holds succeeds at once.
// The deadline is only looked at between two tests, so a slow condition can overrun it.
bool attendreSansBoucle(const std::function<bool()>& condition, int ms = 5000) {
    const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > fin)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Ce qu'une capture a livré, vidé de son anneau par le fil du test.
class Releve {
public:
    // The ring holds two seconds, 2 × 48000 = 96000 frames, so a test may sleep a little over a
    // second (1.2 s is 57600 frames) before emptying it.
    explicit Releve(std::int64_t canaux) : anneau_(canaux, std::int64_t(2 * debitTest), 1024) {}

    // The callback writes into this object's ring. The Releve must therefore outlive the capture
    // that uses it, which is why the tests declare it first.
    RappelCapture rappel() const { return anneau_.producteur().rappel(); }

    // One header per packet, in order of arrival. The frame counts laid end to end give the
    // position of a packet's samples in mono_.
    struct EnTete {
        std::uint64_t hote;
        double echantillon;
        std::int64_t trames;
        bool apresPerte;
    };

    // Moves whatever waits in the ring to the two lists, and brings the channels down to their
    // mean. A tone that is equal on both channels keeps its amplitude.
    void vider() {
        anneau_.vider([&](const AnneauAudio::Paquet& p) {
            entetes_.push_back({p.hote, p.echantillon, p.trames, p.apresPerte});
            for (std::int64_t j = 0; j < p.trames; ++j) {
                float somme = 0;
                // Samples are interleaved: in stereo, frame 3 uses samples 6 and 7.
                for (std::int64_t k = 0; k < anneau_.canaux(); ++k)
                    somme += p.echantillons[std::size_t(j * anneau_.canaux() + k)];
                mono_.push_back(somme / float(anneau_.canaux()));
            }
        });
    }
    // The ring is emptied first. Otherwise the frames still waiting in it would come back as fresh
    // sound at the next reading.
    void oublier() {
        vider();
        mono_.clear();
        entetes_.clear();
    }
    // Oublie ce qui est arrivé, puis attend `ms` de son frais.
    std::vector<float> fenetre(int ms) {
        oublier();
        // For 100 ms this is 4800 frames, for 300 ms 14400.
        const std::size_t voulu = std::size_t(debitTest * ms / 1000);
        attendreSansBoucle(
            [&] {
                vider();
                return mono_.size() >= voulu;
            },
            ms * 10 + 3000);
        // If the delay ran out, the window is shorter than asked and may be empty. Frames received
        // beyond the wanted count are cut off, so the length is never greater.
        std::vector<float> x(mono_.begin(), mono_.begin() + std::min(voulu, mono_.size()));
        return x;
    }
    // Attend que le son de fréquence f soit entendu.
    // Large délai : sous charge (sanitizers), les liens peuvent tarder.
    bool entend(double f, int ms = 15000) {
        // Each try listens to a new 100 ms window, so old sound cannot satisfy it. The threshold
        // lies well under the 0.3 at which the players sound. A window under way is not
        // interrupted, so the wait can go past ms.
        return attendreSansBoucle([&] { return amplitude(fenetre(100), f) > 0.05; }, ms);
    }

    const std::vector<float>& mono() const { return mono_; }
    const std::vector<EnTete>& entetes() const { return entetes_; }
    AnneauAudio& anneau() { return anneau_; }

private:
    AnneauAudio anneau_;
    std::vector<float> mono_;
    std::vector<EnTete> entetes_;
};

class SonPipeWireTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip also keeps the test body from running with a null son_.
        if (!std::getenv("QUOREL_SON_DE_TEST"))
            GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
        son_ = std::make_unique<SonPipeWire>();
        // No waiting here: the connection and both test devices must be known as soon as the
        // constructor returns.
        ASSERT_TRUE(son_->etat()->connecte);
        ASSERT_TRUE(son_->etat()->appareil(sortieTest));
        ASSERT_TRUE(son_->etat()->appareil(microTest));
    }

    // Attend que le processus joue, vu par la couche audio.
    bool joue(std::uint32_t pid) {
        // The local etat keeps hold of the state that p points into. An active output is not
        // enough: the process must also be linked to a device, or a capture could be checked too
        // early.
        return attendreSansBoucle([&] {
            const auto etat = son_->etat();
            const ProcessusSon* p = etat->processusDe(pid);
            return p && p->sortieActive && !p->appareilsSortie.empty();
        });
    }

    // Three players with distinct frequencies, so that a recording tells by its tones who was
    // heard. The first two play to the default output, the third into the virtual microphone.
    // Returning only once all three are seen playing lets the tests check for absence as well as
    // presence.
    void demarrerLesTrois() {
        a_ = std::make_unique<Joueur>(QStringLiteral("quorel-test-a"), 440);
        b_ = std::make_unique<Joueur>(QStringLiteral("quorel-test-b"), 1000);
        m_ = std::make_unique<Joueur>(QStringLiteral("quorel-test-m"), 2500, versMicroTest);
        ASSERT_TRUE(joue(a_->pid()));
        ASSERT_TRUE(joue(b_->pid()));
        ASSERT_TRUE(joue(m_->pid()));
    }

    // Declared before the players, hence destroyed after them.
    std::unique_ptr<SonPipeWire> son_;
    std::unique_ptr<Joueur> a_, b_, m_;
};

// Opens and starts in one go. ASSERT cannot be used in a function that returns a value, so a
// failed opening is recorded and a null capture returned, which the callers assert on.
std::unique_ptr<CaptureSon> ouvrirEtDemarrer(SonPipeWire& son, const QString& uid, Releve& releve) {
    ErreurSon erreur = ErreurSon::echec;
    auto capture = son.ouvrirMicro(uid, releve.rappel(), &erreur);
    EXPECT_EQ(erreur, ErreurSon::aucune);
    if (capture) {
        EXPECT_TRUE(capture->demarrer());
    }
    return capture;
}

}  // namespace

TEST_F(SonPipeWireTest, leMicroNeRecoitQueCeQuOnJoueDansLeMicro) {
    demarrerLesTrois();
    const auto etat = son_->etat();
    const AppareilSon* micro = etat->appareil(microTest);
    ASSERT_TRUE(micro);
    // The recorder takes the channel count of the device, since it has to cut the interleaved
    // samples the same way as the capture delivers them.
    Releve releve(micro->canauxEntree);
    auto capture = ouvrirEtDemarrer(*son_, microTest, releve);
    ASSERT_TRUE(capture);
    EXPECT_EQ(capture->format(), (FormatCapture{debitTest, micro->canauxEntree}));
    // The tone is awaited before measuring. The 300 ms window that follows is then taken with the
    // link already made, so the quiet at 440 and 1000 Hz means something.
    ASSERT_TRUE(releve.entend(2500));
    const auto x = releve.fenetre(300);
    EXPECT_GT(amplitude(x, 2500), 0.1);
    EXPECT_LT(amplitude(x, 440), 0.01);
    EXPECT_LT(amplitude(x, 1000), 0.01);
}

TEST_F(SonPipeWireTest, toutLeSystemeRecoitLesApplicationsSansNosPropresSons) {
    demarrerLesTrois();
    Releve releve(2);
    ErreurSon erreur = ErreurSon::echec;
    // Le joueur du micro est ici l'un des nôtres, avec le processus du test.
    auto capture =
        son_->creerCaptureEux(PorteeSon::toutSauf({std::uint32_t(getpid()), m_->pid()}), releve.rappel(), &erreur);
    ASSERT_TRUE(capture);
    EXPECT_EQ(erreur, ErreurSon::aucune);
    EXPECT_EQ(capture->format(), (FormatCapture{debitTest, 2}));
    // Creating a capture does not start it: demarrer is a separate step.
    EXPECT_FALSE(capture->enMarche());
    ASSERT_TRUE(capture->demarrer());
    // The two applications are awaited one after the other, since hearing the first does not prove
    // that the second is linked yet.
    ASSERT_TRUE(releve.entend(440));
    ASSERT_TRUE(releve.entend(1000));
    const auto x = releve.fenetre(300);
    EXPECT_GT(amplitude(x, 440), 0.1);
    EXPECT_GT(amplitude(x, 1000), 0.1);
    // The excluded player was seen playing before the capture was made, so its absence here comes
    // from the scope and not from a late start.
    EXPECT_LT(amplitude(x, 2500), 0.01);
}

TEST_F(SonPipeWireTest, laPorteeDUneApplicationChangeSurPlaceVersUneAutre) {
    demarrerLesTrois();
    Releve releve(2);
    auto capture = son_->creerCaptureEux(PorteeSon::applications({a_->pid()}), releve.rappel(), nullptr);
    ASSERT_TRUE(capture);
    ASSERT_TRUE(capture->demarrer());
    ASSERT_TRUE(releve.entend(440));
    auto x = releve.fenetre(300);
    EXPECT_GT(amplitude(x, 440), 0.1);
    EXPECT_LT(amplitude(x, 1000), 0.01);
    EXPECT_LT(amplitude(x, 2500), 0.01);

    // The object number of the capture on the server is noted, to prove later that the change of
    // scope kept the same stream.
    const std::uint32_t noeud = capture->objet();
    ASSERT_NE(noeud, 0u);
    ASSERT_TRUE(capture->changerPortee(PorteeSon::applications({b_->pid()})));
    EXPECT_EQ(capture->portee(), PorteeSon::applications({b_->pid()}));
    // Waiting for the new tone lets the change take effect. The next window is fresh, so leftovers
    // of 440 Hz do not enter the measure.
    ASSERT_TRUE(releve.entend(1000));
    x = releve.fenetre(300);
    EXPECT_GT(amplitude(x, 1000), 0.1);
    EXPECT_LT(amplitude(x, 440), 0.01);
    // Le même flux, sans perte ni reconstruction.
    EXPECT_EQ(capture->objet(), noeud);
    // The ring also took everything without overflowing while the links were changing.
    EXPECT_EQ(releve.anneau().debordementsPublies(), 0);
}

TEST_F(SonPipeWireTest, uneApplicationQuiSeMetAJouerDansLaPorteeEstRelieeAussitot) {
    Releve releve(2);
    auto capture = son_->creerCaptureEux(PorteeSon::toutSauf({std::uint32_t(getpid())}), releve.rappel(), nullptr);
    ASSERT_TRUE(capture);
    ASSERT_TRUE(capture->demarrer());
    // Rien ne joue : le flux tourne quand même, en silence.
    const auto silence = releve.fenetre(100);
    // A window with samples in it proves that the stream is running, whereas a stopped stream
    // would give an empty one. The next line then checks that these samples are quiet.
    ASSERT_FALSE(silence.empty());
    EXPECT_LT(amplitude(silence, 440), 0.01);
    // This player starts after the capture, and nothing is called on the capture again: the link
    // has to be made by the sound layer itself.
    Joueur tardif(QStringLiteral("quorel-test-tardif"), 440);
    EXPECT_TRUE(releve.entend(440));
}

TEST_F(SonPipeWireTest, leRegistreMontreChaqueApplicationQuiJoueAvecSesFlux) {
    demarrerLesTrois();
    const auto etat = son_->etat();
    struct Cas {
        std::uint32_t pid;
        const char* application;
        QString appareil;
    };
    // The third player was given a target, so it must be listed on the device that feeds the
    // microphone and not on the default output.
    for (const Cas& c : {Cas{a_->pid(), "quorel-test-a", sortieTest}, Cas{b_->pid(), "quorel-test-b", sortieTest},
                         Cas{m_->pid(), "quorel-test-m", versMicroTest}}) {
        SCOPED_TRACE(c.application);
        const ProcessusSon* p = etat->processusDe(c.pid);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->pid, std::int32_t(c.pid));
        EXPECT_EQ(p->application, QLatin1String(c.application));
        EXPECT_TRUE(p->executable.endsWith(QLatin1String("/quorel-test-joueur")));
        EXPECT_TRUE(p->sortieActive);
        EXPECT_FALSE(p->entreeActive);
        EXPECT_EQ(p->appareilsSortie, std::vector<QString>{c.appareil});
        // A single stream per player: a duplicate in the registry would fail here.
        ASSERT_EQ(p->flux.size(), 1u);
        EXPECT_TRUE(p->flux[0].sortie);
        EXPECT_TRUE(p->flux[0].enMarche);
        EXPECT_EQ(p->flux[0].nom, QLatin1String(c.application));
    }

    // Notre propre micro ouvert fait de nous un processus qui enregistre.
    Releve releve(1);
    auto micro = ouvrirEtDemarrer(*son_, microTest, releve);
    ASSERT_TRUE(micro);
    // The state is polled because our own stream reaches the registry some time after demarrer
    // returns.
    ASSERT_TRUE(attendreSansBoucle([&] {
        const auto e = son_->etat();
        const ProcessusSon* nous = e->processusDe(std::uint32_t(getpid()));
        return nous && nous->entreeActive && nous->appareilsEntree == std::vector<QString>{microTest};
    }));
}

TEST_F(SonPipeWireTest, lesAppareilsQuiVontEtViennentEtLeDefautQuiChangeAtteignentLesEcouteurs) {
    // Events are recorded by the listener while the test thread searches and clears the list,
    // hence the lock around each access.
    std::mutex verrou;
    std::vector<EvenementSon> recus;
    auto abonnement = son_->ecouter([&](const EvenementSon& e) {
        std::lock_guard garde(verrou);
        recus.push_back(e);
    });
    auto recu = [&](EvenementSon::Genre g) {
        return attendreSansBoucle([&] {
            std::lock_guard garde(verrou);
            return std::any_of(recus.begin(), recus.end(), [&](const EvenementSon& e) { return e.genre == g; });
        });
    };
    // Called between the stages, so that an event from an earlier stage cannot pass for the one
    // awaited next.
    auto oublier = [&] {
        std::lock_guard garde(verrou);
        recus.clear();
    };
    const QString autre = QStringLiteral("quorel-test-autre-sortie");
    EXPECT_EQ(son_->etat()->sortieParDefaut, sortieTest);
    EXPECT_EQ(son_->etat()->entreeParDefaut, microTest);

    QProcess creation;
    // object.linger keeps the node alive once pw-cli has exited. It also means that the node stays
    // until it is destroyed by name or number, which the end of the test does.
    creation.start(QStringLiteral("pw-cli"),
                   {QStringLiteral("create-node"), QStringLiteral("adapter"),
                    QStringLiteral("{ factory.name=support.null-audio-sink node.name=%1 node.description=\"Autre "
                                   "sortie\" media.class=Audio/Sink object.linger=true audio.position=[FL FR] }")
                        .arg(autre)});
    ASSERT_TRUE(creation.waitForFinished(5000));
    ASSERT_TRUE(recu(EvenementSon::Genre::listeAppareils));
    // The list event may come before the ports of the node are known, so the channel count is
    // awaited separately.
    ASSERT_TRUE(attendreSansBoucle([&] {
        const auto etat = son_->etat();
        const AppareilSon* a = etat->appareil(autre);
        return a && a->canauxSortie == 2;
    }));
    {
        const auto etat = son_->etat();
        const AppareilSon* a = etat->appareil(autre);
        EXPECT_EQ(a->nom, QStringLiteral("Autre sortie"));
        EXPECT_EQ(a->canauxEntree, 0);
        EXPECT_EQ(a->transport, TransportSon::virtuel);
        EXPECT_TRUE(a->vivant);
        EXPECT_FALSE(a->exclusivitePID);
    }

    // Coupure et volume de la sortie, réglés par un autre programme.
    oublier();
    // pw-cli wants the object number, not the node name.
    const QString idAutre = QString::number(son_->etat()->appareil(autre)->objet);
    QProcess reglage;
    reglage.start(QStringLiteral("pw-cli"), {QStringLiteral("set-param"), idAutre, QStringLiteral("Props"),
                                             QStringLiteral("{ mute: true, channelVolumes: [ 0.125, 0.125 ] }")});
    ASSERT_TRUE(reglage.waitForFinished(5000));
    ASSERT_TRUE(attendreSansBoucle([&] {
        const auto etat = son_->etat();
        const AppareilSon* a = etat->appareil(autre);
        // The linear 0.125 set above reads back as its cube root, 0.5.
        return a && a->sortieCoupee && a->volumeSortie && std::fabs(*a->volumeSortie - 0.5f) < 1e-3f;
    }));
    {
        std::lock_guard garde(verrou);
        // These are whole events compared field by field: the device and the property must match,
        // not just the kind. Other events may lie around them.
        const EvenementSon coupure{EvenementSon::Genre::appareil, 0, autre, ProprieteSon::coupure};
        const EvenementSon volume{EvenementSon::Genre::appareil, 0, autre, ProprieteSon::volume};
        EXPECT_NE(std::find(recus.begin(), recus.end(), coupure), recus.end());
        EXPECT_NE(std::find(recus.begin(), recus.end(), volume), recus.end());
    }

    oublier();
    // Writes the configured default output into the server's metadata, as a settings program
    // would, and reports whether the command succeeded.
    auto definirDefaut = [](const QString& uid) {
        QProcess p;
        p.start(QStringLiteral("pw-metadata"),
                {QStringLiteral("-n"), QStringLiteral("default"), QStringLiteral("0"),
                 QStringLiteral("default.configured.audio.sink"), QStringLiteral("{ \"name\": \"%1\" }").arg(uid),
                 QStringLiteral("Spa:String:JSON")});
        return p.waitForFinished(5000) && p.exitCode() == 0;
    };
    ASSERT_TRUE(definirDefaut(autre));
    EXPECT_TRUE(recu(EvenementSon::Genre::sortieParDefaut));
    EXPECT_TRUE(attendreSansBoucle([&] { return son_->etat()->sortieParDefaut == autre; }));
    // The usual output becomes the default again before the extra one is destroyed, so the server
    // is left as the other tests expect it.
    ASSERT_TRUE(definirDefaut(sortieTest));
    EXPECT_TRUE(attendreSansBoucle([&] { return son_->etat()->sortieParDefaut == sortieTest; }));

    oublier();
    const std::uint32_t objet = son_->etat()->appareil(autre)->objet;
    QProcess destruction;
    destruction.start(QStringLiteral("pw-cli"), {QStringLiteral("destroy"), QString::number(objet)});
    ASSERT_TRUE(destruction.waitForFinished(5000));
    EXPECT_TRUE(recu(EvenementSon::Genre::listeAppareils));
    // The device must leave the state too, not only be announced.
    EXPECT_TRUE(attendreSansBoucle([&] { return son_->etat()->appareil(autre) == nullptr; }));
}

TEST_F(SonPipeWireTest, lesInstantsHotesAvancentRegulierementEtLesDeuxVoiesSAlignent) {
    // Deux salves au même instant du graphe : l'une vers la sortie, l'autre dans le micro.
    Joueur eux(QStringLiteral("quorel-test-salves-eux"), 3000, QStringLiteral("-"), true);
    // Both players sound for 50 ms every 500 ms, placed by the graph position. Their bursts start
    // in the same cycle, so any offset found later comes from the captures and not from the
    // players.
    Joueur moi(QStringLiteral("quorel-test-salves-moi"), 3000, versMicroTest, true);
    ASSERT_TRUE(joue(eux.pid()));
    ASSERT_TRUE(joue(moi.pid()));

    Releve releveMoi(1), releveEux(2);
    auto micro = ouvrirEtDemarrer(*son_, microTest, releveMoi);
    auto capture = son_->creerCaptureEux(PorteeSon::applications({eux.pid()}), releveEux.rappel(), nullptr);
    ASSERT_TRUE(micro && capture);
    ASSERT_TRUE(capture->demarrer());
    ASSERT_TRUE(releveEux.entend(3000));
    ASSERT_TRUE(releveMoi.entend(3000));
    // What was recorded while waiting is dropped, so both recordings cover about the same stretch
    // of time.
    releveMoi.oublier();
    releveEux.oublier();
    // With a burst every 500 ms, 1.2 s contains the start of at least two. The ring keeps it all
    // until vider.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    releveMoi.vider();
    releveEux.vider();

    for (Releve* r : {&releveMoi, &releveEux}) {
        SCOPED_TRACE(r == &releveMoi ? "moi" : "eux");
        const auto& e = r->entetes();
        ASSERT_GT(e.size(), 10u);
        for (std::size_t i = 1; i < e.size(); ++i) {
            SCOPED_TRACE(i);
            // Un cycle manqué par le serveur (surcharge) saute des trames : l'instant
            // hôte suit alors la position, sans jamais revenir en arrière.
            const double saut = e[i].echantillon - e[i - 1].echantillon;
            // The position moves on by at least the length of the previous packet: more if cycles
            // were skipped, never less, which would be an overlap.
            EXPECT_GE(saut, double(e[i - 1].trames));

            const double ecart = double(e[i].hote) - double(e[i - 1].hote);
            // Host time is in nanoseconds and must follow the position within 1 ms. For a step of
            // 1024 frames, 1024 × 1e9 / 48000 is about 21.33 ms.
            EXPECT_NEAR(ecart, saut * 1e9 / debitTest, 1e6);
            EXPECT_FALSE(e[i].apresPerte);
        }
    }

    // L'instant hôte du début de chaque salve, dans une voie.
    auto debuts = [](const Releve& r) {
        std::vector<double> instants;
        // n runs through the whole mono recording while j restarts with each packet: n finds the
        // sample, j dates it from the packet's own host time.
        std::size_t n = 0;
        std::size_t dernierBruit = 0;
        bool vu = false;
        for (const auto& e : r.entetes()) {
            for (std::int64_t j = 0; j < e.trames; ++j, ++n) {
                // Samples close to zero are passed over. They also occur inside a burst, at each
                // zero crossing of the tone, so one of them does not end it.
                if (std::fabs(r.mono()[n]) < 0.05)
                    continue;
                // A new burst needs more than 4800 frames, 100 ms, since the last loud sample.
                // That is far longer than a half period of the 3000 Hz tone, 8 frames, and shorter
                // than the 450 ms of silence between bursts.
                if (!vu || n - dernierBruit > 4800)
                    instants.push_back(double(e.hote) + double(j) * 1e9 / debitTest);
                vu = true;
                dernierBruit = n;
            }
        }
        return instants;
    };
    const auto dMoi = debuts(releveMoi), dEux = debuts(releveEux);
    ASSERT_GE(dMoi.size(), 2u);
    ASSERT_GE(dEux.size(), 2u);
    // The recordings may begin or end on different bursts, so equal indexes need not match. The
    // closest pair is kept instead. Bursts are 500 ms apart, so a gap under 5 ms shows that the
    // same one was found in both.
    double meilleur = 1e18;
    for (double m : dMoi)
        for (double e : dEux)
            meilleur = std::min(meilleur, std::fabs(m - e));
    EXPECT_LT(meilleur, 5e6) << "écart des deux voies : " << meilleur / 1e6 << " ms";
    std::printf("écart des deux voies : %.3f ms\n", meilleur / 1e6);
}

namespace {

// Un second serveur, à nous seuls, qu'on arrête et relance.
class ServeurPrive {
public:
    // Must equal core.name in the configuration below: it names the socket that demarrer waits for
    // and the server that the client connects to.
    static constexpr const char* nom = "quorel-test-redemarrage";

    ServeurPrive() {
        QFile f(dossier_.filePath(QStringLiteral("serveur.conf")));
        f.open(QIODevice::WriteOnly);
        // A small configuration with a null output and no other device, so the client has one
        // known device to find again after the restart.
        f.write(R"(context.properties = { core.daemon = true core.name = quorel-test-redemarrage }
context.spa-libs = { audio.convert.* = audioconvert/libspa-audioconvert support.* = support/libspa-support }
context.modules = [
  { name = libpipewire-module-protocol-native }
  { name = libpipewire-module-access }
  { name = libpipewire-module-link-factory }
  { name = libpipewire-module-client-node }
  { name = libpipewire-module-adapter }
  { name = libpipewire-module-metadata }
]
context.objects = [
  { factory = adapter args = { factory.name = support.null-audio-sink node.name = "quorel-test-redemarrage-sortie"
                               media.class = "Audio/Sink" audio.position = [ FL FR ] } }
]
)");
    }
    ~ServeurPrive() { arreter(); }

    // Can be called again after arreter, since the configuration file stays in place. A started
    // process is not yet a server that answers, hence the wait for its socket to appear.
    bool demarrer() {
        processus_.setProcessChannelMode(QProcess::MergedChannels);
        processus_.setStandardOutputFile(QProcess::nullDevice());
        processus_.start(QStringLiteral("pipewire"),
                         {QStringLiteral("-c"), dossier_.filePath(QStringLiteral("serveur.conf"))});
        const QString prise =
            QDir(QString::fromLocal8Bit(qgetenv("PIPEWIRE_RUNTIME_DIR"))).filePath(QLatin1String(nom));
        return processus_.waitForStarted(5000) && attendreSansBoucle([&] { return QFile::exists(prise); });
    }
    // Asks the process to end, then kills it if it is still there after 3 s. Calling it when
    // nothing runs does nothing, so the destructor may follow an explicit stop.
    void arreter() {
        if (processus_.state() == QProcess::NotRunning)
            return;
        processus_.terminate();
        if (!processus_.waitForFinished(3000))
            processus_.kill();
        processus_.waitForFinished(1000);
    }

private:
    // Declared before the process, so the folder is removed only after the process object is gone.
    QTemporaryDir dossier_;
    QProcess processus_;
};

}  // namespace

TEST_F(SonPipeWireTest, unServeurPerduPuisRevenuEstAnnonceEtReluSansRien) {
    ServeurPrive serveur;
    ASSERT_TRUE(serveur.demarrer());
    // This connection goes to the private server. The one made by the fixture stays on the shared
    // test server and is not disturbed by the stop.
    SonPipeWire son(3000, QLatin1String(ServeurPrive::nom));
    const QString sortie = QStringLiteral("quorel-test-redemarrage-sortie");
    ASSERT_TRUE(son.etat()->connecte);
    ASSERT_TRUE(son.etat()->appareil(sortie));

    std::mutex verrou;
    std::vector<EvenementSon> recus;
    auto abonnement = son.ecouter([&](const EvenementSon& e) {
        std::lock_guard garde(verrou);
        recus.push_back(e);
    });
    auto recu = [&](EvenementSon::Genre g) {
        return attendreSansBoucle([&] {
            std::lock_guard garde(verrou);
            return std::any_of(recus.begin(), recus.end(), [&](const EvenementSon& e) { return e.genre == g; });
        });
    };
    Releve releve(2);
    // Made before the loss and never started, to see what becomes of a capture whose server has
    // gone.
    auto avant = son.creerCaptureEux(PorteeSon::toutSauf({}), releve.rappel(), nullptr);
    ASSERT_TRUE(avant);

    serveur.arreter();
    ASSERT_TRUE(attendreSansBoucle([&] { return !son.etat()->connecte; }));
    // Losing the server empties the device list, and this is announced to listeners as a list
    // change.
    EXPECT_TRUE(son.etat()->appareils.empty());
    EXPECT_TRUE(recu(EvenementSon::Genre::listeAppareils));
    // Une capture du serveur perdu ne redémarre plus ; on en refuse de nouvelles.
    EXPECT_FALSE(avant->demarrer());
    ErreurSon erreur = ErreurSon::aucune;
    EXPECT_FALSE(son.creerCaptureEux(PorteeSon::toutSauf({}), releve.rappel(), &erreur));
    EXPECT_EQ(erreur, ErreurSon::serveurAbsent);

    ASSERT_TRUE(serveur.demarrer());
    // The client reconnects by itself: the test only relaunches the server and waits for the
    // event. By then the state must have been read again, so the two checks that follow do not
    // wait.
    EXPECT_TRUE(recu(EvenementSon::Genre::serviceRedemarre));
    EXPECT_TRUE(son.etat()->connecte);
    EXPECT_TRUE(son.etat()->appareil(sortie));
    auto apres = son.creerCaptureEux(PorteeSon::toutSauf({}), releve.rappel(), nullptr);
    ASSERT_TRUE(apres);
    EXPECT_TRUE(apres->demarrer());
    // The old capture can still be destroyed properly, although its stream belonged to the server
    // that was stopped.
    EXPECT_TRUE(avant->detruire());
}

TEST_F(SonPipeWireTest, unMicroInconnuOuUneSortieNeSOuvrentPasCommeMicro) {
    // The two cases must give the same error: a name that does not exist, and a device that exists
    // without any input.
    for (const QString& uid : {QStringLiteral("quorel-test-inconnu"), sortieTest}) {
        ErreurSon erreur = ErreurSon::aucune;
        EXPECT_FALSE(son_->ouvrirMicro(uid, {}, &erreur)) << uid.toStdString();
        EXPECT_EQ(erreur, ErreurSon::appareilIntrouvable) << uid.toStdString();
    }
    // Une sortie n'a pas d'entrée : son moniteur n'en fait pas un micro.
    const auto etat = son_->etat();
    EXPECT_EQ(etat->appareil(sortieTest)->canauxEntree, 0);
    EXPECT_EQ(etat->appareil(sortieTest)->canauxSortie, 2);
    EXPECT_EQ(etat->appareil(microTest)->canauxSortie, 0);
}

namespace {

// Un objet du serveur par sa liste « pw-cli ls » : l'id du premier dont les
// propriétés contiennent toutes les paires données.
std::optional<std::uint32_t> objetDuServeur(const QString& type, const QStringList& paires) {
    // A command that does not finish within 5 s gives no object, the same answer as when nothing
    // matches.
    QProcess ls;
    ls.start(QStringLiteral("pw-cli"), {QStringLiteral("ls"), type});
    if (!ls.waitForFinished(5000))
        return std::nullopt;
    const QString sortie = QString::fromUtf8(ls.readAllStandardOutput());
    // Each block then begins with the object number followed by a comma: from a block starting
    // with 34, the part before the comma gives 34.
    for (const QString& bloc : sortie.split(QStringLiteral("\tid "), Qt::SkipEmptyParts)) {
        bool tout = true;
        for (const QString& p : paires)
            tout = tout && bloc.contains(p);
        if (tout)
            return bloc.section(QLatin1Char(','), 0, 0).trimmed().toUInt();
    }
    return std::nullopt;
}

}  // namespace

TEST_F(SonPipeWireTest, uneCaptationQueLeServeurRefuseEstUnRefus) {
    // The process id singles out this test among the clients, and the application name has to
    // match as well.
    const auto client = objetDuServeur(
        QStringLiteral("Client"),
        {QStringLiteral("pipewire.sec.pid = \"%1\"").arg(::getpid()), QStringLiteral("application.name = \"Quorel\"")});
    ASSERT_TRUE(client);
    // Le serveur nous laisse lire, mais plus rien créer.
    auto droits = [&](const char* droits) {
        QProcess p;
        p.start(QStringLiteral("pw-cli"),
                {QStringLiteral("permissions"), QString::number(*client), QStringLiteral("0"), QLatin1String(droits)});
        return p.waitForFinished(5000) && p.exitCode() == 0;
    };
    ASSERT_TRUE(droits("0400"));
    // The new rights may take effect after pw-cli has exited, so the opening is retried until it
    // is refused. An opening that still succeeds meanwhile is dropped at once, and any error other
    // than a refusal keeps the wait going.
    ASSERT_TRUE(attendreSansBoucle([&] {
        ErreurSon erreur = ErreurSon::aucune;
        return !son_->ouvrirMicro(microTest, {}, &erreur) && erreur == ErreurSon::refus;
    }));
    ErreurSon erreur = ErreurSon::aucune;
    EXPECT_FALSE(son_->creerCaptureEux(PorteeSon::toutSauf({}), {}, &erreur));
    EXPECT_EQ(erreur, ErreurSon::refus);

    // Les droits rendus, la captation s'ouvre de nouveau.
    ASSERT_TRUE(droits("0710"));
    // Synchronising comes before the opening below, which is tried only once and so cannot make up
    // for rights that arrive late.
    ASSERT_TRUE(son_->synchroniser());
    // Reset to a failure, because the refusal above left its own value and aucune must come from
    // this opening.
    erreur = ErreurSon::echec;
    EXPECT_TRUE(son_->ouvrirMicro(microTest, {}, &erreur));
    EXPECT_EQ(erreur, ErreurSon::aucune);
}

TEST_F(SonPipeWireTest, laLatenceDUnAppareilEstCeQuIlAnnoncePlusUnCycleEtLeBluetooth) {
    // Le graphe de test tourne par cycles de 1024 trames à 48 kHz.
    constexpr double cycle = 1024.0 / 48000.0;
    struct Cas {
        const char* nom;
        const char* classe;
        double annonceeMs;
        QStringList proprietes;
        double attendue;
    };
    const QString bluez = QStringLiteral("device.api=bluez5");
    // The expected value is the announced latency, plus one cycle, plus the supplement of the
    // Bluetooth codec. For sbc: 0.02 + 0.25 + 0.02133 = 0.29133 s. A device that announces nothing
    // still counts one cycle.
    const Cas cas[] = {
        {"quorel-test-lat-rien", "Audio/Sink", 0, {}, cycle},
        {"quorel-test-lat-sortie", "Audio/Sink", 100, {}, 0.1 + cycle},
        {"quorel-test-lat-entree", "Audio/Source", 30, {}, 0.03 + cycle},
        {"quorel-test-lat-sbc", "Audio/Sink", 20, {bluez, QStringLiteral("api.bluez5.codec=sbc")}, 0.02 + 0.25 + cycle},
        {"quorel-test-lat-msbc", "Audio/Source", 0, {bluez, QStringLiteral("api.bluez5.codec=msbc")}, 0.1 + cycle},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString nom = QLatin1String(c.nom);
        QProcess appareil;
        appareil.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The device is a separate process that announces the latency given in milliseconds, along
        // with the extra properties of the row.
        appareil.start(QStringLiteral(QUOREL_APPAREIL),
                       QStringList{nom, QLatin1String(c.classe), QString::number(c.annonceeMs)} + c.proprietes);
        ASSERT_TRUE(appareil.waitForStarted(5000));
        const bool entree = std::strcmp(c.classe, "Audio/Source") == 0;
        // Returns -1 while the device is not listed yet. No expected latency is negative, so the
        // wait simply goes on.
        const auto latence = [&] {
            const auto etat = son_->etat();
            const AppareilSon* a = etat->appareil(nom);
            return a ? (entree ? a->latenceEntree : a->latenceSortie) : -1.0;
        };
        EXPECT_TRUE(attendreSansBoucle([&] { return std::fabs(latence() - c.attendue) < 1e-6; }))
            << "latence lue : " << latence();
        const auto etat = son_->etat();
        ASSERT_TRUE(etat->appareil(nom));
        // The direction that the device does not have must stay at exactly 0, without even the
        // cycle.
        EXPECT_EQ(entree ? etat->appareil(nom)->latenceSortie : etat->appareil(nom)->latenceEntree, 0);
        // The device process is ended before the next row starts its own.
        appareil.terminate();
        appareil.waitForFinished(3000);
    }
}
