// Les sourdines de la veille : faire taire une application ferme ce qui la
// montre, la reproposer, convertir les noms hérités à la vue des processus.

#include "Core/Captation/MagasinSourdines.h"
#include "Core/Captation/Regles.h"
#include "Core/Defauts.h"
#include "Core/Notifications.h"
#include "Core/Veille/VeilleReunions.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Captation;

namespace {

// Shortens the construction of an identity from a prefixed key, such as "bundle:" or "exe:", and a
// display name.
IdentiteApplication app(const char* cle, const char* nom) {
    return {CleApplication(QString::fromUtf8(cle)), QString::fromUtf8(nom)};
}

// Points the settings at a temporary file and replaces the panel functions with recorders, so a
// test can read which keys were asked to close and how many change announcements were sent.
class SourdinesVeilleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Defauts::standard().utiliserFichier(dossier_.filePath(QStringLiteral("reglages.ini")));
        // Must follow the change of file, or values cached from the previous one would still be
        // served.
        MagasinSourdines::oublierCache();
        VeilleReunions::definirSourdines({});
        CentreNotifications::defaut().observer(MagasinSourdines::notification, &contexte_,
                                               [this](const QVariantMap&) { ++annonces_; });
        // Counting starts from here, so nothing announced during the set-up weighs on the tests.
        annonces_ = 0;
        PanneauxDeVeille p;
        p.retirer = [this](const QString& cle) { retires_.push_back(cle); };
        p.retirerAussiAuMicro = [this](const QString& cle) { aussiRetires_.push_back(cle); };
        // Answers whether the panel with this key was proposed because of the microphone. With
        // propositionMicro_ left empty, it says no for every real key.
        p.propositionDuMicro = [this](const QString& cle) { return cle == propositionMicro_; };
        VeilleReunions::partagee().installerPanneaux(p);
    }
    void TearDown() override {
        // The installed functions capture this fixture, so they are removed before it is
        // destroyed.
        VeilleReunions::partagee().installerPanneaux({});
        // These maps belong to the shared watcher and would otherwise carry over into the next
        // test.
        VeilleReunions::partagee().appsSignalees().clear();
        VeilleReunions::partagee().identitesAuMicro().clear();
        MagasinSourdines::oublierCache();
    }

    QTemporaryDir dossier_;
    QObject contexte_;
    int annonces_ = 0;
    std::vector<QString> retires_, aussiRetires_;
    QString propositionMicro_;
};

TEST_F(SourdinesVeilleTest, faireTaireRangeLaSourdineEtFermeLesPanneauxDeLApplication) {
    auto& v = VeilleReunions::partagee();
    const auto visio = app("bundle:fr.visio", "Visio");
    // Maps the application key to the key of the panel that reported it. The other map, below,
    // holds the applications currently at the microphone.
    v.appsSignalees()[QStringLiteral("bundle:fr.visio")] = QStringLiteral("micro#3");
    v.identitesAuMicro()[QStringLiteral("bundle:fr.visio")] = visio;
    v.faireTaire(visio);
    EXPECT_EQ(VeilleReunions::sourdines().sourdines, (std::vector<Sourdine>{{visio.cle, visio.nom}}));
    EXPECT_EQ(annonces_, 1);
    // "micro#3" is closed although the hook says no for it: such a key is enough to show that the
    // panel came from the microphone.
    EXPECT_EQ(retires_, std::vector<QString>{QStringLiteral("micro#3")});
    // The "aussi#" key is built from the application key and its closing is requested even though
    // no such panel was recorded.
    EXPECT_EQ(aussiRetires_, std::vector<QString>{QStringLiteral("aussi#bundle:fr.visio")});
    EXPECT_TRUE(v.appsSignalees().empty());
    EXPECT_TRUE(v.identitesAuMicro().empty());
    EXPECT_TRUE(Regles::estMuette(visio, VeilleReunions::sourdines()));

    // Déjà muette : une seule sourdine, écrite encore, sans annonce.
    v.faireTaire(app("bundle:fr.visio", "Visio 2"));
    // The application key is the identity: a second name under the same key adds nothing, and the
    // first name stays.
    EXPECT_EQ(VeilleReunions::sourdines().sourdines.size(), 1u);
    EXPECT_EQ(VeilleReunions::sourdines().sourdines[0].nom, QStringLiteral("Visio"));
    EXPECT_EQ(annonces_, 1);
}

TEST_F(SourdinesVeilleTest, uneReunionDuCalendrierResteQuandLeMicroLaSignalait) {
    auto& v = VeilleReunions::partagee();
    // La réunion r1 proposée par le calendrier : elle reste.
    v.appsSignalees()[QStringLiteral("bundle:a")] = QStringLiteral("r1");
    // The hook does not recognise "r1" as a microphone proposal, so muting the application must
    // not close that meeting.
    v.faireTaire(app("bundle:a", "A"));
    EXPECT_TRUE(retires_.empty());
    // Proposée par le micro : fermée.
    propositionMicro_ = QStringLiteral("r2");
    v.appsSignalees()[QStringLiteral("bundle:b")] = QStringLiteral("r2");
    v.faireTaire(app("bundle:b", "B"));
    EXPECT_EQ(retires_, std::vector<QString>{QStringLiteral("r2")});
    // Un panneau « aussi » de l'application : fermé, une fois par sa valeur.
    v.appsSignalees()[QStringLiteral("bundle:c")] = QStringLiteral("aussi#bundle:c");
    // Cleared because the two earlier calls each asked for an "aussi#" panel to close.
    aussiRetires_.clear();
    v.faireTaire(app("bundle:c", "C"));
    // The same key arrives twice, once from the value recorded for the application and once built
    // from its key.
    EXPECT_EQ(aussiRetires_,
              (std::vector<QString>{QStringLiteral("aussi#bundle:c"), QStringLiteral("aussi#bundle:c")}));
    // Trié par nom.
    const auto s = VeilleReunions::sourdines().sourdines;
    // Three applications were muted in this test; the checks read indices 0 and 2, so the size has
    // to be right first.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0].nom, QStringLiteral("A"));
    EXPECT_EQ(s[2].nom, QStringLiteral("C"));
}

TEST_F(SourdinesVeilleTest, lesApplicationsToujoursMuettesNeSeRangentPas) {
    VeilleReunions::partagee().faireTaire(app("bundle:com.apple.corespeechd", "Parole"));
    EXPECT_TRUE(VeilleReunions::sourdines().sourdines.empty());
    // Muted even with an empty store, because the rule for this key does not depend on the saved
    // list; that is why nothing needs to be stored.
    EXPECT_TRUE(Regles::estMuette(app("bundle:com.apple.corespeechd", "Parole"), VeilleReunions::sourdines()));
}

TEST_F(SourdinesVeilleTest, reproposerRetireLaSourdineOuLeNomHerite) {
    // The store has two lists: mutes identified by application key, and inherited ones known by a
    // bare name.
    VeilleReunions::definirSourdines({{{CleApplication(QStringLiteral("bundle:a")), QStringLiteral("A")},
                                       {CleApplication(QStringLiteral("bundle:b")), QStringLiteral("B")}},
                                      {QStringLiteral("Ancienne")}});
    // Discards whatever the preparation announced, so the counts below belong to the calls under
    // test.
    annonces_ = 0;
    VeilleReunions::reproposer(CleApplication(QStringLiteral("bundle:a")));
    EXPECT_EQ(VeilleReunions::sourdines().sourdines.size(), 1u);
    EXPECT_EQ(annonces_, 1);
    // An unknown key leaves the list as it was, and an unchanged list is not announced.
    VeilleReunions::reproposer(CleApplication(QStringLiteral("bundle:absente")));
    EXPECT_EQ(annonces_, 1);  // écrite, sans annonce
    VeilleReunions::reproposerHeritee(QStringLiteral("Ancienne"));
    EXPECT_TRUE(VeilleReunions::sourdines().heritees.empty());
    EXPECT_EQ(annonces_, 2);
}

// An inherited name turns into a keyed mute once a running process bears that name, since the
// process supplies the missing key.
TEST_F(SourdinesVeilleTest, unNomHeriteDevientUneSourdineQuandSonApplicationSeVoit) {
    VeilleReunions::definirSourdines({{}, {QStringLiteral("Visio"), QStringLiteral("Partage")}});
    annonces_ = 0;
    ReleveProcessus releve;
    releve.lisible = true;
    ProcessusResolu p;
    p.identite = app("bundle:fr.visio", "Visio");
    ProcessusResolu nous;
    nous.identite = app("exe:/usr/bin/quorel", "Partage");
    // This process bears the inherited name "Partage", but being our own it must not claim it.
    nous.estQuorel = true;
    releve.processus = {p, nous};
    // "Visio" matches the first process and moves to the keyed list; "Partage" matches only our
    // own process and stays inherited.
    const auto m = VeilleReunions::partagee().migrerLesSourdines(releve);
    EXPECT_EQ(m.sourdines,
              (std::vector<Sourdine>{{CleApplication(QStringLiteral("bundle:fr.visio")), QStringLiteral("Visio")}}));
    EXPECT_EQ(m.heritees, std::vector<QString>{QStringLiteral("Partage")});  // notre processus ne compte pas
    EXPECT_EQ(annonces_, 1);
    // Rien de neuf : rien d'écrit ni d'annoncé.
    EXPECT_EQ(VeilleReunions::partagee().migrerLesSourdines(releve), m);
    // The second call found nothing left to convert and returned the same value, so the count did
    // not move.
    EXPECT_EQ(annonces_, 1);
}

}  // namespace
