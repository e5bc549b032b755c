// Les propositions levées par le micro : sur des relevés écrits d'avance en
// temps virtuel, puis un vrai processus qui enregistre le micro virtuel du
// serveur de son de test, lu par le vrai registre des applications.

#include "Core/Captation/MagasinSourdines.h"
#include "Core/Captation/RegistreApplications.h"
#include "Core/Defauts.h"
#include "Core/Dictee/EnregistrementDeDictee.h"
#include "Core/Veille/EtatEnregistrement.h"
#include "Core/Veille/VeilleReunions.h"
#include "Plateforme/FileSerie.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Son/EntreesBureau.h"
#include "Plateforme/Son/SonEnMemoire.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "Plateforme/Son/TableProcessus.h"
#include "Plateforme/Systeme/Veille.h"
#include "tests/commun/Attendre.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

using namespace Captation;
using namespace Plateforme;

namespace {

// Builds one entry of a reading. A null key leaves identite empty, which is how a test stands for
// an application nobody can name; nom is read only when there is a key, so passing two nulls is
// fine.
ProcessusResolu processus(const char* cle, const char* nom, bool entree = true) {
    ProcessusResolu p;
    if (cle)
        p.identite = IdentiteApplication{CleApplication(QString::fromUtf8(cle)), QString::fromUtf8(nom)};
    p.entreeActive = entree;
    return p;
}

// What the fake panels have seen. The vectors only grow, so their sizes count calls since the
// start of the test, while ouvertes tells what is on screen now. A test empties ouvertes by hand
// to play a panel closed without going through retirer.
struct Panneaux {
    std::vector<PropositionDeVeille> proposees;
    std::vector<QString> retirees, aussiRetires, aussi, sonsCaptes;
    std::set<QString> ouvertes;
};

// Each test edits releve_, reunion_ or son_, calls verifier(), then reads panneaux_. The watch
// under test is one shared object that outlives the fixture, so SetUp resets it before plugging in
// its doubles and TearDown unplugs those that point back here.
class VeilleMicroTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileSerie::surLeFilCourant(true);
        Horloge::installer(&horloge_);
        Plateforme::Veille::installer(&systeme_);
        NotificationsUtilisateur::installer(&notifications_);
        Defauts::standard().utiliserFichier(dossier_.filePath(QStringLiteral("reglages.ini")));
        MagasinSourdines::oublierCache();
        auto& v = VeilleReunions::partagee();
        v.remettreAZero();
        son_ = std::make_shared<SonEnMemoire>();
        // The number takes the place of our own process id: the test on the real sound server
        // passes getpid() there.
        v.installerSon(son_, 1);
        v.installerReunionsEntre([this](const QDateTime& a, const QDateTime& b) {
            QList<Agenda::Reunion> r;
            // Both bounds are included, so a meeting that starts exactly at a or b is returned.
            for (const auto& x : agenda_)
                if (x.debut >= a && x.debut <= b)
                    r.append(x);
            return r;
        });
        v.installerRafraichirAgenda([](bool) -> QCoro::Task<> { co_return; });
        v.installerReunionAProposer([this](const QDateTime&) { return reunion_; });
        // Hands out releve_ as it stands when the reading runs, so a change made between two
        // verifier() calls is what the second one sees. The counter is there for the test on
        // bursts.
        v.installerReleve([this]() -> QCoro::Task<ReleveProcessus> {
            ++releves_;
            co_return releve_;
        });
        PanneauxDeVeille p;
        p.proposer = [this](const PropositionDeVeille& x) {
            // The key goes into both places: proposees keeps the history, ouvertes the state that
            // retirer undoes.
            panneaux_.proposees.push_back(x);
            panneaux_.ouvertes.insert(x.cle);
        };
        p.retirer = [this](const QString& c) {
            panneaux_.retirees.push_back(c);
            panneaux_.ouvertes.erase(c);
        };
        p.retirerAussiAuMicro = [this](const QString& c) { panneaux_.aussiRetires.push_back(c); };
        p.propositionOuverte = [this](const QString& c) { return panneaux_.ouvertes.contains(c); };
        p.propositionDuMicro = [this](const QString& c) {
            // A key can appear twice in the history, once from the agenda and once from the
            // microphone, so the whole list is searched. With "r1" proposed by the agenda alone
            // the answer is no even while its panel is open; once the microphone has proposed "r1"
            // too, it is yes until the panel closes.
            for (const auto& x : panneaux_.proposees)
                if (x.cle == c && x.duMicro && panneaux_.ouvertes.contains(c))
                    return true;
            return false;
        };
        p.proposerAussiAuMicro = [this](const IdentiteApplication&, const QString& c, bool seuleVoix,
                                        std::function<void()> capter, std::function<void()>) {
            // The flag is folded into the recorded text, so one comparison checks both the key and
            // the flag. Of the two callbacks only the first is kept, for a test to call as if the
            // user had chosen it.
            panneaux_.aussi.push_back(c + (seuleVoix ? QStringLiteral(" seule voix") : QString()));
            capter_ = std::move(capter);
        };
        p.montrerSonCapte = [this](const IdentiteApplication&, const QString& c, std::function<void()>) {
            panneaux_.sonsCaptes.push_back(c);
        };
        v.installerPanneaux(p);
        // Readable with an empty list means that nobody is at the microphone. An unreadable list
        // is another case, which takes another path.
        releve_.lisible = true;
        v.demarrer();
        traiter();
    }
    void TearDown() override {
        auto& v = VeilleReunions::partagee();
        auto& e = EtatEnregistrement::partage();
        // Replacing the whole state also drops accepterApplication, which a test may have bound to
        // its own local variables, already gone by now.
        e = EtatEnregistrement{};
        v.remettreAZero();
        // The closures installed in SetUp capture this fixture, so they must leave the shared
        // object before the fixture is destroyed.
        v.installerPanneaux({});
        v.installerReleve({});
        v.installerReunionAProposer({});
        v.installerRafraichirAgenda({});
        v.installerReunionsEntre({});
        traiter();
        // The flag is global; left at true by the dictation test, it would keep the following
        // tests from proposing anything.
        MicroDeDictee::ouvert = false;
        // These doubles are members of the fixture, known elsewhere by address only, so the
        // addresses are cleared while the members still exist.
        NotificationsUtilisateur::installer(nullptr);
        Plateforme::Veille::installer(nullptr);
        Horloge::installer(nullptr);
        FileSerie::surLeFilCourant(false);
    }

    void traiter() {
        // Handling one event may queue another, for instance when a coroutine resumes, hence
        // several rounds. The number is bounded so that a test cannot hang here.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    void verifier() {
        // One full cycle: the movement arms the delay, 400 ms let it run out, and the events carry
        // the reading through to the panels. Without the advance no reading would take place.
        VeilleReunions::partagee().microABouge();
        horloge_.avancer(400);
        traiter();
    }

    QTemporaryDir dossier_;
    QList<Agenda::Reunion> agenda_;
    HorlogeVirtuelle horloge_;
    VeilleEnMemoire systeme_;
    NotificationsEnMemoire notifications_;
    std::shared_ptr<SonEnMemoire> son_;
    ReleveProcessus releve_;
    std::optional<Agenda::Reunion> reunion_;
    int releves_ = 0;
    Panneaux panneaux_;
    std::function<void()> capter_;
};

TEST_F(VeilleMicroTest, uneRafaleDeChangementsDonneUneSeuleLectureApresLeDelai) {
    auto& v = VeilleReunions::partagee();
    v.microABouge();
    horloge_.avancer(300);
    v.microABouge();
    // The second movement, at 300 ms, starts the delay again: the reading is due at 300 + 400 =
    // 700 ms. At 699 ms the count must still be zero, which also shows that the first deadline, at
    // 400 ms, was dropped.
    horloge_.avancer(399);
    traiter();
    EXPECT_EQ(releves_, 0);
    horloge_.avancer(1);
    traiter();
    EXPECT_EQ(releves_, 1);
}

TEST_F(VeilleMicroTest, uneApplicationAuMicroEstProposeeUneFoisPuisRetireeQuandElleLeRend) {
    // Six entries for a single panel: two share a key and count as one application, one is a
    // system speech service, one is muted, one has no active input and the last is Quorel itself.
    releve_.processus = {processus("bundle:fr.visio", "Visio"), processus("bundle:fr.visio", "Visio bis"),
                         processus("bundle:com.apple.corespeechd", "Parole"), processus("bundle:fr.muet", "Muet"),
                         processus("bundle:fr.lecteur", "Lecteur", false)};
    auto nous = processus("exe:/usr/bin/quorel", "Quorel");
    nous.estQuorel = true;
    releve_.processus.push_back(nous);
    VeilleReunions::definirSourdines(
        {{{CleApplication(QStringLiteral("bundle:fr.muet")), QStringLiteral("Muet")}}, {}});
    verifier();
    ASSERT_EQ(panneaux_.proposees.size(), 1u);
    const auto& p = panneaux_.proposees[0];
    // With no meeting to propose, the key is made from a counter. It is the same key that must
    // come back in retirees once the application lets go.
    EXPECT_EQ(p.cle, QStringLiteral("micro#1"));
    EXPECT_EQ(p.titre, QStringLiteral("Visio utilise votre micro"));
    EXPECT_EQ(p.detail, QStringLiteral("Maintenant"));
    EXPECT_TRUE(p.duMicro);
    EXPECT_EQ(p.application->nom, QStringLiteral("Visio"));  // le premier processus
    verifier();
    EXPECT_EQ(panneaux_.proposees.size(), 1u);  // toujours au micro : rien de neuf
    releve_.processus.clear();
    verifier();
    EXPECT_EQ(panneaux_.retirees, std::vector<QString>{QStringLiteral("micro#1")});
}

TEST_F(VeilleMicroTest, deuxApplicationsDansLOrdreDeLeursClesLInconnueALaFin) {
    // The unnamed process is listed first on purpose. Expected order: A takes micro#1, B micro#2
    // and the unknown one micro#3, so neither the order of the reading nor the missing key decides
    // the numbering.
    releve_.processus = {processus(nullptr, nullptr), processus("bundle:b", "B"), processus("bundle:a", "A")};
    verifier();
    ASSERT_EQ(panneaux_.proposees.size(), 3u);
    EXPECT_EQ(panneaux_.proposees[0].titre, QStringLiteral("A utilise votre micro"));
    EXPECT_EQ(panneaux_.proposees[1].cle, QStringLiteral("micro#2"));
    EXPECT_EQ(panneaux_.proposees[2].titre, QStringLiteral("Une application utilise votre micro"));
    EXPECT_EQ(panneaux_.proposees[2].cle, QStringLiteral("micro#3"));
}

TEST_F(VeilleMicroTest, uneReunionQuiCommenceDonneSaCleEtSonTitre) {
    // With a meeting at hand the panel takes its key, "r1", instead of a "micro#" number, and the
    // application's name moves from the title to the detail.
    reunion_ = Agenda::Reunion{QStringLiteral("r1"), QStringLiteral("Point hebdo"), {}, {}, {}, {}, {}};
    auto& v = VeilleReunions::partagee();
    // Déjà proposée par l'agenda et encore à l'écran : rien de plus.
    v.proposer({QStringLiteral("r1"), QStringLiteral("Point hebdo"), QStringLiteral("10:00")});
    releve_.processus = {processus("bundle:fr.visio", "Visio")};
    verifier();
    EXPECT_EQ(panneaux_.proposees.size(), 1u);
    // Le micro rendu : le panneau de l'agenda reste.
    releve_.processus.clear();
    verifier();
    // The panel "r1" is open but was not raised by the microphone, so propositionDuMicro answers
    // no and the release leaves it alone.
    EXPECT_TRUE(panneaux_.retirees.empty());
    // Fermé depuis : proposée de nouveau, par le micro.
    panneaux_.ouvertes.clear();
    releve_.processus = {processus("bundle:fr.visio", "Visio")};
    verifier();
    ASSERT_EQ(panneaux_.proposees.size(), 2u);
    // The same key is proposed a second time here, something the agenda's own path refuses for a
    // key it has already shown.
    EXPECT_EQ(panneaux_.proposees[1].cle, QStringLiteral("r1"));
    EXPECT_EQ(panneaux_.proposees[1].titre, QStringLiteral("Point hebdo"));
    EXPECT_EQ(panneaux_.proposees[1].detail, QStringLiteral("Visio utilise votre micro"));
    // Two openings for a single proposal by the microphone: the first one, met by a panel already
    // on screen, counts as well.
    EXPECT_EQ(v.ouverturesMicro(), 2);
    // Rendu : levé par le micro, le panneau se ferme.
    releve_.processus.clear();
    verifier();
    EXPECT_EQ(panneaux_.retirees, std::vector<QString>{QStringLiteral("r1")});
}

TEST_F(VeilleMicroTest, pendantUnEnregistrementLaVeilleAdopteOuSignale) {
    auto& e = EtatEnregistrement::partage();
    // Filled through accepterApplication, which is how the watch hands an application over to the
    // recording in progress.
    std::vector<QString> acceptees;
    e.accepterApplication = [&](const IdentiteApplication& a) { acceptees.push_back(a.cle.rawValue); };
    e.source = SourceCaptation::toutLeMac;
    e.definirEnCours(true);
    traiter();
    // Toute la machine, pas de visio : rien.
    releve_.processus = {processus("bundle:a", "A")};
    verifier();
    EXPECT_TRUE(panneaux_.aussi.empty() && panneaux_.sonsCaptes.empty());
    // Une visio, rien de capté par application : adoptée, une fois.
    e.reunionAVisio = true;
    // A is still in the list and has already been seen, so it sets off nothing now that there is a
    // call. Every later stage therefore adds a newcomer: B, then C, then D.
    releve_.processus.push_back(processus("bundle:b", "B"));
    verifier();
    EXPECT_EQ(panneaux_.sonsCaptes, std::vector<QString>{QStringLiteral("aussi#bundle:b")});
    EXPECT_EQ(acceptees, std::vector<QString>{QStringLiteral("bundle:b")});
    EXPECT_TRUE(e.adoptionFaite);
    // Par application : signalée, « seule voix » tant que rien n'est capté.
    e.source = SourceCaptation::applications;
    // The source is now chosen by application and clesSuivies is still empty, hence the "seule
    // voix" suffix expected for C.
    releve_.processus.push_back(processus("bundle:c", "C"));
    verifier();
    EXPECT_EQ(panneaux_.aussi, std::vector<QString>{QStringLiteral("aussi#bundle:c seule voix")});
    ASSERT_TRUE(capter_);
    // Plays the user's choice in the panel. Until then C was only signalled: it joins acceptees
    // through this call.
    capter_();
    EXPECT_EQ(acceptees.back(), QStringLiteral("bundle:c"));
    // Déjà captée : rien.
    e.clesSuivies = {CleApplication(QStringLiteral("bundle:d"))};
    releve_.processus.push_back(processus("bundle:d", "D"));
    // D is new at the microphone, but its key is in clesSuivies, so the list of panels keeps its
    // single entry, C.
    verifier();
    EXPECT_EQ(panneaux_.aussi.size(), 1u);
    // L'enregistrement fini, une application encore au micro n'est pas proposée.
    e.definirEnCours(false);
    verifier();
    // A to D were all seen during the recording and none has let go of the microphone since. They
    // stay known, so the end of the recording does not turn them into proposals.
    EXPECT_TRUE(panneaux_.proposees.empty());
}

TEST_F(VeilleMicroTest, uneListeIllisibleSeRabatSurLesEntreesEnMarche) {
    // Without a list of processes the watch can only tell whether an input device is running. It
    // then has no name to give, hence the title "Une application".
    releve_.lisible = false;
    verifier();
    EXPECT_TRUE(panneaux_.proposees.empty());  // aucune entrée ne tourne
    son_->modifier([](EtatSon& s) {
        s.connecte = true;
        AppareilSon micro;
        micro.uid = QStringLiteral("micro");
        // An input channel and enMarche together make this device a running input; the earlier
        // check had no device at all and so proposed nothing.
        micro.canauxEntree = 1;
        micro.enMarche = true;
        s.appareils.push_back(micro);
    });
    verifier();
    ASSERT_EQ(panneaux_.proposees.size(), 1u);
    EXPECT_EQ(panneaux_.proposees[0].titre, QStringLiteral("Une application utilise votre micro"));
    // Notre dictée au micro : ce qui est signalé reste, rien de neuf.
    MicroDeDictee::ouvert = true;
    // While our dictation holds the microphone, a running device proves nothing about the others.
    // The watch draws no conclusion either way: no new panel, and no withdrawal of the one already
    // shown.
    verifier();
    EXPECT_EQ(panneaux_.proposees.size(), 1u);
    EXPECT_TRUE(panneaux_.retirees.empty());
}

// Le vrai serveur de son

TEST(VeilleMicroReelle, unAutreProcessusAuMicroEstProposeUnVumetreNon) {
    // Needs a sound server with a virtual microphone, announced by this variable; elsewhere the
    // test is skipped rather than failed.
    if (!std::getenv("QUOREL_SON_DE_TEST"))
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    QTemporaryDir dossier;
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("reglages.ini")));
    MagasinSourdines::oublierCache();
    NotificationsEnMemoire notifications;
    NotificationsUtilisateur::installer(&notifications);
    auto son = std::make_shared<SonPipeWire>();
    TableProcessusLinux table;
    EntreesBureauLinux entrees;
    // The registry receives the sound layer, the process table and the desktop entries declared
    // above it, and our process id, by which it can tell our own streams from the others.
    auto registre = std::make_shared<RegistreApplications>(*son, table, entrees, std::int32_t(::getpid()));
    auto& v = VeilleReunions::partagee();
    v.remettreAZero();
    v.installerSon(son, std::int32_t(::getpid()));
    v.installerRafraichirAgenda([](bool) -> QCoro::Task<> { co_return; });
    v.installerReunionAProposer([](const QDateTime&) { return std::optional<Agenda::Reunion>(); });
    // Captured by value, the shared pointer keeps the registry alive as long as the watch holds
    // this closure.
    v.installerReleve([registre]() { return registre->relever(); });
    v.installerReunionsEntre([](const QDateTime&, const QDateTime&) { return QList<Agenda::Reunion>(); });
    std::vector<PropositionDeVeille> proposees;
    std::vector<QString> retirees, aussi;
    // Only three callbacks are filled in; the others stay empty, so the watch has to cope with
    // panels that do not answer.
    PanneauxDeVeille p;
    p.proposer = [&](const PropositionDeVeille& x) { proposees.push_back(x); };
    p.retirer = [&](const QString& c) { retirees.push_back(c); };
    p.proposerAussiAuMicro = [&](const IdentiteApplication&, const QString& c, bool, std::function<void()>,
                                 std::function<void()>) { aussi.push_back(c); };
    v.installerPanneaux(p);
    v.demarrer();
    // Détaché : un processus à part, pas un enfant du nôtre (qui compterait
    // comme nous).
    auto enregistrer = [&](const QString& nom, QStringList plus) {
        // No QProcess object remains after a detached start, so the process id filled in here is
        // the only handle for stopping the recorder. For the first call the properties read {
        // application.name = "Vumetre" stream.monitor = true }.
        qint64 pid = 0;
        QProcess::startDetached(
            QStringLiteral("pw-record"),
            QStringList{QStringLiteral("--target"), QStringLiteral("quorel-test-micro"), QStringLiteral("-P"),
                        QStringLiteral("{ application.name = \"%1\" %2 }").arg(nom, plus.join(u' '))}
                << dossier.filePath(nom + QStringLiteral(".wav")),
            QString(), &pid);
        return pid;
    };
    auto finir = [](qint64 pid) { Tests::signaler(pid, SIGTERM); };
    auto vumetre = enregistrer(QStringLiteral("Vumetre"), {QStringLiteral("stream.monitor = true")});
    // The condition is never met, so the full 2.5 seconds go by: that nothing is proposed can only
    // be checked after leaving it time to happen.
    Tests::attendreQue([] { return false; }, 2500);
    EXPECT_TRUE(proposees.empty());
    finir(vumetre);
    Tests::attendreQue([] { return false; }, 1500);

    auto appel = enregistrer(QStringLiteral("Appel"), {});
    ASSERT_TRUE(Tests::attendreQue([&] { return !proposees.empty(); }, 8000));
    EXPECT_EQ(proposees.size(), 1u);
    // The number is still 1: the level meter neither raised a panel nor used up a key.
    EXPECT_EQ(proposees[0].cle, QStringLiteral("micro#1"));
    // Only the end of the title is compared, since the name in front comes from looking up a real
    // process.
    EXPECT_TRUE(proposees[0].titre.endsWith(QStringLiteral(" utilise votre micro")))
        << proposees[0].titre.toStdString();
    finir(appel);
    EXPECT_TRUE(Tests::attendreQue([&] { return !retirees.empty(); }, 8000));

    // Pendant un enregistrement : le panneau « aussi au micro ».
    EtatEnregistrement::partage().definirEnCours(true);
    auto autre = enregistrer(QStringLiteral("Autre"), {});
    EXPECT_TRUE(Tests::attendreQue([&] { return !aussi.empty(); }, 8000));
    // The count has not moved: during a recording the newcomer goes to the "aussi" panel and not
    // to a proposal.
    EXPECT_EQ(proposees.size(), 1u);
    finir(autre);
    EtatEnregistrement::partage() = EtatEnregistrement{};
    v.remettreAZero();
    // The callbacks hold references to the vectors of this test, so they are removed before it
    // returns.
    v.installerPanneaux({});
    v.installerReleve({});
    v.installerReunionAProposer({});
    v.installerRafraichirAgenda({});
    v.installerReunionsEntre({});
    v.installerSon(nullptr, 0);
    // Leaves work already under way the time to end while the sound layer, the table and the
    // notifications still exist.
    Tests::attendreQue([] { return false; }, 300);
    NotificationsUtilisateur::installer(nullptr);
}

}  // namespace
