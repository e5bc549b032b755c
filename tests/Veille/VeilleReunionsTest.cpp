// Le réglage, le démarrage et l'arrêt de la veille, ce qu'elle fait quand un
// enregistrement commence ou finit, et la porte des propositions : sur les
// doublures de la couche audio, de la veille du système et des
// notifications, en temps virtuel.

#include "Core/Agenda/Agenda.h"
#include "Core/Captation/MagasinSourdines.h"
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

// The panels are reduced to counters here, because these tests look at when the watch acts rather
// than at what it displays. Time moves only through horloge_, and traiter() must follow for queued
// work to show its effects.
class VeilleReunionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileSerie::surLeFilCourant(true);
        Horloge::installer(&horloge_);
        Plateforme::Veille::installer(&systeme_);
        NotificationsUtilisateur::installer(&notifications_);
        Defauts::standard().utiliserFichier(dossier_.filePath(QStringLiteral("reglages.ini")));
        Captation::MagasinSourdines::oublierCache();
        auto& v = VeilleReunions::partagee();
        v.remettreAZero();
        v.installerSon(std::make_shared<SonEnMemoire>(), 1);
        v.installerReunionsEntre([this](const QDateTime& a, const QDateTime& b) {
            QList<Agenda::Reunion> r;
            for (const auto& x : agenda_)
                if (x.debut >= a && x.debut <= b)
                    r.append(x);
            return r;
        });
        // Keeps the force argument of every refresh: the tests tell a periodic refresh (false)
        // from the one after a wake-up (true) by it.
        v.installerRafraichirAgenda([this](bool force) -> QCoro::Task<> {
            rafraichis_.push_back(force);
            co_return;
        });
        // Counts the planning passes without taking their place: the meetings below are still
        // proposed with this hook installed.
        v.installerPlanifier([this] { ++planifies_; });
        // Filled by position, so these four closures follow the order in which PanneauxDeVeille
        // declares its fields. Inserting a field there would shift the counters.
        v.installerPanneaux({[this](const PropositionDeVeille& p) { proposees_.push_back(p.cle); },
                             [this] { ++retraitsPropositions_; }, [this] { ++retraitsAussi_; },
                             [this] { ++fermeturesMicroRendu_; }});
        connexion_ = QObject::connect(&v, &VeilleReunions::microABougeSignale, [this] { ++mouvements_; });
    }
    void TearDown() override {
        // The connection was made without a context object, so Qt would break it only when the
        // watch itself is destroyed. Its closure writes to mouvements_, hence the explicit cut
        // before the fixture goes away.
        QObject::disconnect(connexion_);
        auto& v = VeilleReunions::partagee();
        v.remettreAZero();
        v.installerPanneaux({});
        v.installerPlanifier({});
        v.installerRafraichirAgenda({});
        v.installerReunionsEntre({});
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
    QList<Agenda::Reunion> agenda_;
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
    // Any value that cannot be read as a boolean counts like a missing one, and a missing one
    // means yes.
    Defauts::standard().ecrire(QStringLiteral("quorel.ouvrirLaVisio"), QStringLiteral("peut-être"));
    EXPECT_TRUE(VeilleReunions::ouvrirLaVisio());  // pas un booléen : vrai

    // An explicit false stops the start before it has any effect: no notification category
    // registered, no agenda refresh.
    Defauts::standard().ecrire(QStringLiteral("quorel.proposerEnregistrement"), false);
    auto& v = VeilleReunions::partagee();
    v.demarrer();
    traiter();
    EXPECT_FALSE(v.demarree());
    EXPECT_TRUE(notifications_.categories.empty());
    EXPECT_TRUE(rafraichis_.empty());

    // Removing the key brings back the default. The same call now succeeds, which shows that the
    // refused start left nothing behind to block it.
    Defauts::standard().supprimer(QStringLiteral("quorel.proposerEnregistrement"));
    v.demarrer();
    traiter();
    EXPECT_TRUE(v.demarree());
    EXPECT_EQ(notifications_.categories.count(VeilleReunions::categorieFin), 1u);
    EXPECT_EQ(rafraichis_, std::vector<bool>{false});
    EXPECT_EQ(planifies_, 1);
    ASSERT_TRUE(v.ecoutes());
    // A successful start does all of this in one go: the category, one unforced refresh, one
    // planning pass and the listeners switched on.
    EXPECT_TRUE(v.ecoutes()->ecoute());
}

TEST_F(VeilleReunionsTest, deuxDemarragesGardentUneHorlogeEtUnObservateurDeChaque) {
    auto& v = VeilleReunions::partagee();
    v.demarrer();
    v.demarrer();
    traiter();
    // The start has refreshed and planned by itself; clearing both leaves only what the clock
    // brings.
    rafraichis_.clear();
    planifies_ = 0;
    horloge_.avancer(60'000);
    traiter();
    // One refresh per minute. A second timer left by the second start would give two entries here.
    EXPECT_EQ(rafraichis_, std::vector<bool>{false});
    horloge_.avancer(60'000);
    traiter();
    EXPECT_EQ(rafraichis_.size(), 2u);
    // Le réveil relit l'agenda de force ; un changement de l'agenda replanifie.
    systeme_.reveiller();
    traiter();
    EXPECT_EQ(rafraichis_.back(), true);
    // Two from the clock and one from the wake-up: a doubled observer would make four.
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
    // Writing the setting is enough to stop a running watch; nobody calls arreter() here.
    VeilleReunions::definirActive(false);
    traiter();
    EXPECT_FALSE(v.demarree());
    EXPECT_EQ(retraitsPropositions_, 1);
    EXPECT_EQ(retraitsAussi_, 1);
    EXPECT_FALSE(v.ecoutes()->ecoute());
    rafraichis_.clear();
    // Two minutes, a wake-up and an agenda change: the three sources that would refresh or plan
    // are tried together, and none may still be connected.
    horloge_.avancer(120'000);
    systeme_.reveiller();
    CentreNotifications::defaut().poster(Agenda::change);
    traiter();
    EXPECT_TRUE(rafraichis_.empty());

    // Emptied so that the check below proves a new registration and not a leftover of the first
    // start.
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
    // Stopping does not forget the proposed keys, so "r1" is refused again after the restart. Only
    // remettreAZero() clears them, which lets the other tests use "r1" afresh.
    v.arreter();
    v.demarrer();
    v.proposer({QStringLiteral("r1"), QStringLiteral("Point"), QStringLiteral("10:00")});
    EXPECT_EQ(proposees_, (std::vector<QString>{QStringLiteral("r1"), QStringLiteral("micro#1")}));
}

TEST_F(VeilleReunionsTest, leDebutEtLaFinDUnEnregistrementRemettentLesPanneauxEnOrdre) {
    auto& v = VeilleReunions::partagee();
    v.demarrer();
    traiter();
    // The map goes from an application's key to the key of the panel that signals it. It is filled
    // by hand to do without a reading of the microphone.
    v.appsSignalees()[QStringLiteral("bundle:visio")] = QStringLiteral("micro#1");
    EtatEnregistrement::partage().definirEnCours(true);
    EXPECT_EQ(retraitsPropositions_, 1);
    EXPECT_TRUE(v.appsSignalees().empty());
    // The start of a recording counts as a movement of the microphone, so that applications
    // already using it are looked at again under the new rules.
    EXPECT_EQ(mouvements_, 1);
    EtatEnregistrement::partage().definirEnCours(true);  // pas un changement
    EXPECT_EQ(mouvements_, 1);

    v.appsSignalees()[QStringLiteral("bundle:visio")] = QStringLiteral("aussi#bundle:visio");
    EtatEnregistrement::partage().definirEnCours(false);
    EXPECT_EQ(retraitsAussi_, 1);
    // Two different closings at the end: the "aussi" panels, and the one that announces a released
    // microphone.
    EXPECT_EQ(fermeturesMicroRendu_, 1);
    // Gardée, mais plus liée à un panneau.
    EXPECT_EQ(v.appsSignalees(), (std::map<QString, QString>{{QStringLiteral("bundle:visio"), QString()}}));
}

// L'agenda et l'acceptation

Agenda::Reunion reunion(const char* id, const QDateTime& debut, QStringList invites = {}) {
    Agenda::Reunion r;
    r.identifiant = QString::fromUtf8(id);
    r.titre = QStringLiteral("Réunion ") + r.identifiant;
    r.debut = debut;
    // Half an hour, whatever the start.
    r.fin = debut.addSecs(1800);
    r.invites = std::move(invites);
    return r;
}

TEST(DetailDeReunion, leDelaiPuisLesInvites) {
    // Now is passed to detail() as an argument, so a fixed instant is enough and no clock needs
    // installing.
    const auto t = QDateTime::fromSecsSinceEpoch(1767225600, Qt::UTC);
    struct Cas {
        qint64 ecart;
        QStringList invites;
        const char* attendu;
    };
    // Minutes are rounded to the nearest: 61 s gives 1.02, so 1, and 90 s gives 1.5, so 2. At 30 s
    // the text is already "Maintenant" although 0.5 would round to 1, so that limit comes before
    // the rounding; it holds down to -59 s. Two guests are named and the rest counted: five guests
    // give 5 - 2 = 3 others.
    const Cas cas[] = {
        {1800, {}, "Dans 30 min"},
        {240, {}, "Dans 4 min"},
        {90, {}, "Dans 2 min"},  // 1,5 arrondi loin de zéro
        {61, {}, "Dans 1 min"},
        {31, {}, "Dans 1 min"},
        {30, {}, "Maintenant"},
        {-59, {}, "Maintenant"},
        {-60, {}, "A commencé"},
        {240, {QStringLiteral("Ana"), QStringLiteral("Léo")}, "Dans 4 min · avec Ana, Léo"},
        {240,
         {QStringLiteral("Ana"), QStringLiteral("Léo"), QStringLiteral("Zoé")},
         "Dans 4 min · avec Ana, Léo et 1 autre"},
        {240,
         {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E")},
         "Dans 4 min · avec A, B et 3 autres"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(VeilleReunions::detail(reunion("r", t.addSecs(c.ecart), c.invites), t), QString::fromUtf8(c.attendu))
            << c.ecart;
}

TEST_F(VeilleReunionsTest, chaqueReunionEstProposeeUneMinuteAvantSonDebut) {
    auto& v = VeilleReunions::partagee();
    // The offsets surround the limits: 4 minutes late is still proposed and 6 is not, 61 s ahead
    // is proposed at once and 91 s is not.
    const auto t0 = horloge_.maintenant();
    agenda_ = {reunion("dans30", t0.addSecs(1800)), reunion("il-y-a-4", t0.addSecs(-240)),
               reunion("il-y-a-6", t0.addSecs(-360)), reunion("dans91", t0.addSecs(91)),
               reunion("dans61", t0.addSecs(61))};
    v.demarrer();
    traiter();
    // Dues tout de suite : celle qui a commencé il y a 4 min, celle qui commence dans 61 s, la plus tôt d'abord.
    EXPECT_EQ(proposees_, (std::vector<QString>{QStringLiteral("il-y-a-4"), QStringLiteral("dans61")}));
    // Timers are set for one minute before the start: 1740 s, 31 s and 1 s. The meeting 61 s away
    // has both its immediate proposal and a timer.
    EXPECT_EQ(v.echeancesPlanifiees(), 3u);  // dans30, dans91, dans61 (à 1 s)
    // The 1 s timer goes off during this advance and adds nothing, its key having already been
    // proposed. The next one is due at 91 - 60 = 31 s, one millisecond further on.
    horloge_.avancer(30'999);
    traiter();
    EXPECT_EQ(proposees_.size(), 2u);
    horloge_.avancer(1);
    traiter();
    EXPECT_EQ(proposees_.back(), QStringLiteral("dans91"));
    // Déplacée : un nouveau minuteur ; déjà proposée : jamais de nouveau.
    agenda_[0] = reunion("dans30", t0.addSecs(2400));
    v.planifier();
    // The count covers timers that have already gone off: besides the moved meeting, those at 91 s
    // and 61 s are still in it. Moving the one at 91 s then takes its old entry out with nothing
    // to replace it, which leaves two.
    EXPECT_EQ(v.echeancesPlanifiees(), 3u);  // l'ancienne clé oubliée, la nouvelle posée
    agenda_[3] = reunion("dans91", t0.addSecs(600));
    v.planifier();
    EXPECT_EQ(v.echeancesPlanifiees(), 2u);  // déjà proposée : aucun nouveau minuteur
    // Goes past the new time of "dans91", due at 540 s, to show that it does not come back.
    // "dans30", now due at 2340 s, is still waiting.
    horloge_.avancer(600'000);
    traiter();
    EXPECT_EQ(std::count(proposees_.begin(), proposees_.end(), QStringLiteral("dans91")), 1);
}

TEST_F(VeilleReunionsTest, pendantUnEnregistrementRienNEstProposeNiMarque) {
    auto& v = VeilleReunions::partagee();
    v.demarrer();
    traiter();
    EtatEnregistrement::partage().definirEnCours(true);
    // Starts in 30 s, so it is already due: only the recording holds it back.
    agenda_ = {reunion("r1", horloge_.maintenant().addSecs(30))};
    v.planifier();
    EXPECT_TRUE(proposees_.empty());
    EtatEnregistrement::partage().definirEnCours(false);
    // The same meeting goes through this time, so the refusal during the recording had not marked
    // its key as proposed.
    v.planifier();
    EXPECT_EQ(proposees_, std::vector<QString>{QStringLiteral("r1")});
}

TEST_F(VeilleReunionsTest, accepterOuvreLaNoteEtRetientLApplicationSoixanteSecondes) {
    auto& v = VeilleReunions::partagee();
    std::vector<std::pair<QString, bool>> demandes;
    std::vector<QUrl> ouvertes;
    int activations = 0;
    // Called without a meeting, it records an empty identifier, which is what the acceptance of a
    // microphone proposal gives further down.
    v.installerDemanderEnregistrement([&](const std::optional<Agenda::Reunion>& r, bool demarrer) {
        demandes.push_back({r ? r->identifiant : QString(), demarrer});
    });
    v.installerOuvrirAdresse([&](const QUrl& u) { ouvertes.push_back(u); });
    v.installerActiver([&] { ++activations; });
    const Captation::IdentiteApplication visio{Captation::CleApplication(QStringLiteral("bundle:fr.visio")),
                                               QStringLiteral("Visio")};
    // Une proposition de l'agenda, une seule application au micro pour elle.
    v.appsSignalees()[QStringLiteral("bundle:fr.visio")] = QStringLiteral("r1");
    // accepter() finds the application in two steps: appsSignalees tells which one is tied to the
    // panel "r1", and identitesAuMicro gives its identity.
    v.identitesAuMicro()[QStringLiteral("bundle:fr.visio")] = visio;
    PropositionDeVeille p{QStringLiteral("r1"), QStringLiteral("Point"), QStringLiteral("Maintenant")};
    p.reunion = reunion("r1", horloge_.maintenant());
    p.visio = QUrl(QStringLiteral("https://visio.example/r1"));
    // The second argument asks for the call's address to be opened, the third for the recording to
    // start; the calls below switch them off one at a time.
    v.accepter(p, true, true);
    EXPECT_EQ(retraitsPropositions_, 1);
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(demandes, (std::vector<std::pair<QString, bool>>{{QStringLiteral("r1"), true}}));
    EXPECT_EQ(ouvertes, std::vector<QUrl>{QUrl(QStringLiteral("https://visio.example/r1"))});
    horloge_.avancer(59'000);
    // Reading leaves the application in place, unlike prendreLApplicationAcceptee(), which empties
    // it. It is kept at 59 s and gone at 60 s.
    EXPECT_EQ(v.lireLApplicationAcceptee(), visio);
    horloge_.avancer(1'000);
    EXPECT_FALSE(v.lireLApplicationAcceptee());

    // Deux applications pour la même réunion : aucune.
    v.appsSignalees()[QStringLiteral("bundle:autre")] = QStringLiteral("r1");
    // With two applications tied to "r1" nothing tells which one carries the meeting, so neither
    // is retained.
    v.accepter(p, false, true);
    EXPECT_FALSE(v.lireLApplicationAcceptee());
    EXPECT_EQ(ouvertes.size(), 1u);  // sans la visio demandée

    // Du micro : l'application de la proposition ; prise une fois.
    PropositionDeVeille m{QStringLiteral("micro#1"), QStringLiteral("Visio utilise votre micro"),
                          QStringLiteral("Maintenant")};
    m.duMicro = true;
    // The proposal carries its own application, so the two entries tied to "r1" play no part in
    // this acceptance.
    m.application = visio;
    v.accepter(m, true, true);
    EXPECT_EQ(v.prendreLApplicationAcceptee(), visio);
    EXPECT_FALSE(v.prendreLApplicationAcceptee());
    // Sans enregistrer : la note s'ouvre sans démarrer, rien n'est retenu.
    v.accepter(m, true, false);
    EXPECT_EQ(demandes.back(), (std::pair<QString, bool>{QString(), false}));
    EXPECT_FALSE(v.lireLApplicationAcceptee());
    // Muette : jamais retenue.
    v.faireTaire(visio);
    v.accepter(m, true, true);
    EXPECT_FALSE(v.lireLApplicationAcceptee());
    // These three closures refer to local variables of the test and TearDown does not remove them,
    // so the test has to do it itself.
    v.installerDemanderEnregistrement({});
    v.installerOuvrirAdresse({});
    v.installerActiver({});
}

}  // namespace
