// Le réglage, le démarrage et l'arrêt de la veille, ce qu'elle fait quand un
// enregistrement commence ou finit, et la porte des propositions : sur les
// doublures de la couche audio, de la veille du système et des
// notifications, en temps virtuel.

#include "Core/Agenda/Agenda.h"
#include "Core/Defauts.h"
#include "Core/Notifications.h"
#include "Core/Veille/EcoutesVeille.h"
#include "Core/Veille/EtatEnregistrement.h"
#include "Core/Veille/VeilleReunions.h"
#include "Plateforme/FileSerie.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Son/SonEnMemoire.h"
#include "Plateforme/Systeme/Veille.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Plateforme;

namespace {

class VeilleReunionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileSerie::surLeFilCourant(true);
        Horloge::installer(&horloge_);
        Plateforme::Veille::installer(&systeme_);
        NotificationsUtilisateur::installer(&notifications_);
        Defauts::standard().utiliserFichier(dossier_.filePath(QStringLiteral("reglages.ini")));
        auto& v = VeilleReunions::partagee();
        v.remettreAZero();
        v.installerSon(std::make_shared<SonEnMemoire>(), 1);
        v.installerRafraichirAgenda([this](bool force) -> QCoro::Task<> {
            rafraichis_.push_back(force);
            co_return;
        });
        v.installerPlanifier([this] { ++planifies_; });
        v.installerPanneaux({[this](const PropositionDeVeille& p) { proposees_.push_back(p.cle); },
                             [this] { ++retraitsPropositions_; }, [this] { ++retraitsAussi_; },
                             [this] { ++fermeturesMicroRendu_; }});
        connexion_ = QObject::connect(&v, &VeilleReunions::microABougeSignale, [this] { ++mouvements_; });
    }
    void TearDown() override {
        QObject::disconnect(connexion_);
        auto& v = VeilleReunions::partagee();
        v.remettreAZero();
        v.installerPanneaux({});
        v.installerPlanifier({});
        v.installerRafraichirAgenda({});
        traiter();
        NotificationsUtilisateur::installer(nullptr);
        Plateforme::Veille::installer(nullptr);
        Horloge::installer(nullptr);
        FileSerie::surLeFilCourant(false);
    }

    void traiter() {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir dossier_;
    HorlogeVirtuelle horloge_;
    VeilleEnMemoire systeme_;
    NotificationsEnMemoire notifications_;
    std::vector<bool> rafraichis_;
    int planifies_ = 0, retraitsPropositions_ = 0, retraitsAussi_ = 0, fermeturesMicroRendu_ = 0, mouvements_ = 0;
    std::vector<QString> proposees_;
    QMetaObject::Connection connexion_;
};

TEST_F(VeilleReunionsTest, leReglageAbsentDemarreLaVeilleRangeAFauxRienDuTout) {
    EXPECT_TRUE(VeilleReunions::active());
    EXPECT_TRUE(VeilleReunions::ouvrirLaVisio());
    Defauts::standard().ecrire(QStringLiteral("quorel.ouvrirLaVisio"), QStringLiteral("peut-être"));
    EXPECT_TRUE(VeilleReunions::ouvrirLaVisio());  // pas un booléen : vrai

    Defauts::standard().ecrire(QStringLiteral("quorel.proposerEnregistrement"), false);
    auto& v = VeilleReunions::partagee();
    v.demarrer();
    traiter();
    EXPECT_FALSE(v.demarree());
    EXPECT_TRUE(notifications_.categories.empty());
    EXPECT_TRUE(rafraichis_.empty());

    Defauts::standard().supprimer(QStringLiteral("quorel.proposerEnregistrement"));
    v.demarrer();
    traiter();
    EXPECT_TRUE(v.demarree());
    EXPECT_EQ(notifications_.categories.count(VeilleReunions::categorieFin), 1u);
    EXPECT_EQ(rafraichis_, std::vector<bool>{false});
    EXPECT_EQ(planifies_, 1);
    ASSERT_TRUE(v.ecoutes());
    EXPECT_TRUE(v.ecoutes()->ecoute());
}

TEST_F(VeilleReunionsTest, deuxDemarragesGardentUneHorlogeEtUnObservateurDeChaque) {
    auto& v = VeilleReunions::partagee();
    v.demarrer();
    v.demarrer();
    traiter();
    rafraichis_.clear();
    planifies_ = 0;
    horloge_.avancer(60'000);
    traiter();
    EXPECT_EQ(rafraichis_, std::vector<bool>{false});
    horloge_.avancer(60'000);
    traiter();
    EXPECT_EQ(rafraichis_.size(), 2u);
    // Le réveil relit l'agenda de force ; un changement de l'agenda replanifie.
    systeme_.reveiller();
    traiter();
    EXPECT_EQ(rafraichis_.back(), true);
    EXPECT_EQ(rafraichis_.size(), 3u);
    planifies_ = 0;
    CentreNotifications::defaut().poster(Agenda::change);
    traiter();
    EXPECT_EQ(planifies_, 1);
}

TEST_F(VeilleReunionsTest, arreterParLeReglageFermeToutEtLeRallumerRepartDeZero) {
    auto& v = VeilleReunions::partagee();
    v.demarrer();
    traiter();
    VeilleReunions::definirActive(false);
    traiter();
    EXPECT_FALSE(v.demarree());
    EXPECT_EQ(retraitsPropositions_, 1);
    EXPECT_EQ(retraitsAussi_, 1);
    EXPECT_FALSE(v.ecoutes()->ecoute());
    rafraichis_.clear();
    horloge_.avancer(120'000);
    systeme_.reveiller();
    CentreNotifications::defaut().poster(Agenda::change);
    traiter();
    EXPECT_TRUE(rafraichis_.empty());

    notifications_.categories.clear();
    VeilleReunions::definirActive(true);
    traiter();
    EXPECT_TRUE(v.demarree());
    EXPECT_EQ(notifications_.categories.count(VeilleReunions::categorieFin), 1u);
    EXPECT_TRUE(v.ecoutes()->ecoute());
}

TEST_F(VeilleReunionsTest, uneCleDejaProposeeNeRevientJamaisMemeApresUnRedemarrage) {
    auto& v = VeilleReunions::partagee();
    v.demarrer();
    v.proposer({QStringLiteral("r1"), QStringLiteral("Point"), QStringLiteral("10:00")});
    v.proposer({QStringLiteral("r1"), QStringLiteral("Point"), QStringLiteral("10:00")});
    v.proposer({QStringLiteral("micro#1"), QStringLiteral("Visio"), QString()});
    v.arreter();
    v.demarrer();
    v.proposer({QStringLiteral("r1"), QStringLiteral("Point"), QStringLiteral("10:00")});
    EXPECT_EQ(proposees_, (std::vector<QString>{QStringLiteral("r1"), QStringLiteral("micro#1")}));
}

TEST_F(VeilleReunionsTest, leDebutEtLaFinDUnEnregistrementRemettentLesPanneauxEnOrdre) {
    auto& v = VeilleReunions::partagee();
    v.demarrer();
    traiter();
    v.appsSignalees()[QStringLiteral("bundle:visio")] = QStringLiteral("micro#1");
    EtatEnregistrement::partage().definirEnCours(true);
    EXPECT_EQ(retraitsPropositions_, 1);
    EXPECT_TRUE(v.appsSignalees().empty());
    EXPECT_EQ(mouvements_, 1);
    EtatEnregistrement::partage().definirEnCours(true);  // pas un changement
    EXPECT_EQ(mouvements_, 1);

    v.appsSignalees()[QStringLiteral("bundle:visio")] = QStringLiteral("aussi#bundle:visio");
    EtatEnregistrement::partage().definirEnCours(false);
    EXPECT_EQ(retraitsAussi_, 1);
    EXPECT_EQ(fermeturesMicroRendu_, 1);
    // Gardée, mais plus liée à un panneau.
    EXPECT_EQ(v.appsSignalees(), (std::map<QString, QString>{{QStringLiteral("bundle:visio"), QString()}}));
}

}  // namespace
