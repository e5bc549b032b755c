/*
 * Drives Parlometre through whole recordings on a virtual clock, with an in-memory service
 * standing in for the reading process. Advancing the clock makes the controller send a request,
 * the test answers it by method name, and the controller turns the answers into a state, a
 * chronology, a title and live names. The order is fixed: demarrer, time for ouvrir to leave, its
 * answer, time for observer, its answer, then collecter. The actif flag can be flipped midway,
 * because the client and the controller both ask for it through callbacks.
 */
#include "Core/Defauts.h"
#include "Core/QuiParle/Parlometre.h"
#include "Core/QuiParle/ReglageQuiParle.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using Plateforme::LienLecteur;

namespace {

// Le contrôleur sur l'horloge virtuelle, le client sur la doublure du transport.
struct Controleur : ::testing::Test {
    // Declared before the client and the controller, so it outlives them even if TearDown changes.
    Plateforme::HorlogeVirtuelle horloge;
    std::shared_ptr<Plateforme::ServiceDeLectureEnMemoire> service =
        std::make_shared<Plateforme::ServiceDeLectureEnMemoire>();
    // Read through lambdas each time it is needed, so changing it takes effect without rebuilding
    // anything.
    bool actif = true;
    std::unique_ptr<ClientLecteur> client;
    std::unique_ptr<Parlometre> p;
    qint64 debutMs = 0;
    QList<QByteArray> envoyes;
    // What the names callback returns to each send; a test sets its body or status before
    // advancing the clock.
    Parlometre::Branchements::ReponseDesNoms reponseDesNoms;

    void SetUp() override {
        // The virtual clock goes in before the client and controller exist, so neither can start
        // on real time.
        Plateforme::Horloge::installer(&horloge);
        client = std::make_unique<ClientLecteur>(service,
                                                 ClientLecteur::Portes{[this] { return actif; }, [] { return true; }});
        // The controller receives a raw client pointer and does not own it. The other callbacks
        // give it fixed surroundings: one running application, level beta, and no cached
        // documents.
        p = std::make_unique<Parlometre>(Parlometre::Branchements{
            client.get(), [this] { return actif; }, [] { return QStringList{"bundle:Zoom"}; },
            [] { return Lecteur::NiveauDAcces::beta; }, [] { return std::optional<QByteArray>(); },
            [] { return std::optional<QByteArray>(); },
            [this](QByteArray corps) -> QCoro::Task<Parlometre::Branchements::ReponseDesNoms> {
                // Each body is kept for inspection, and the answer is ready at once, so no test
                // has to wait for a network.
                envoyes.append(corps);
                co_return reponseDesNoms;
            }});
    }
    void TearDown() override {
        // The controller goes first because it holds the client's raw pointer; the clock is
        // removed last, once nothing is left to use it.
        p.reset();
        client.reset();
        Plateforme::Horloge::installer(nullptr);
    }
    std::function<double()> temps() {
        // Each call moves the origin to now, so a second recording in the same test starts again
        // at 0 s. The returned function reads debutMs through the fixture, not from a copy.
        debutMs = horloge.monotoneMs();
        return [this] { return double(horloge.monotoneMs() - debutMs) / 1000; };
    }
    void repondre(const char* methode, const char* json) {
        // ASSERT inside a helper leaves only the helper, not the calling test; the method name in
        // the message tells which answer failed.
        ASSERT_TRUE(service->repondre(methode, {QByteArray(json), false})) << methode;
    }
};

// Two people present: index 0 speaks, index 1 is the user. The expected indices in the tests below
// refer to this order.
const char* OBSERVATION =
    R"({"application":"zoom","regime":"galerie","titre":"Point hebdo","presents":[)"
    R"({"nom":"Alice Martin","parle":true,"soi":false},{"nom":"Bruno Petit","parle":false,"soi":true}]})";

}  // namespace

TEST_F(Controleur, unEnregistrementLitEtRendSaChronologie) {
    p->demarrer(temps());
    EXPECT_TRUE(p->sonde());
    EXPECT_TRUE(service->appels().isEmpty());  // la première échéance ne fait que compter
    // At 0.5 s the session opens; observer leaves only at 1.0 s, after the answer to ouvrir has
    // been delivered.
    horloge.avancer(500);
    ASSERT_EQ(service->appels().size(), 1);
    EXPECT_EQ(service->appels()[0].methode, "ouvrir");
    repondre("ouvrir", R"({"autorise":true,"lisibles":["zoom"],"edition":"essai-1"})");
    horloge.avancer(500);
    ASSERT_EQ(service->appels().size(), 2);
    EXPECT_EQ(service->appels()[1].methode, "observer");
    horloge.avancer(100);
    repondre("observer", OBSERVATION);
    EXPECT_EQ(p->etat(), EtatQuiParle::lit("zoom"));
    // Collecting closes the recording: it returns the chronology up to 3 s, puts the state back to
    // off and sends fermer. The title stays readable afterwards through titreCollecte.
    const auto c = p->collecter(3);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->noms, (QStringList{"Alice Martin", "Bruno Petit"}));
    EXPECT_EQ(c->regles, "essai-1");
    // Indices into noms, not names: 1 is Bruno Petit, and the 0 in parle below is Alice Martin.
    EXPECT_EQ(c->soi, QList<qint64>{1});
    ASSERT_EQ(c->instants.size(), 2);
    // Sent at 1.0 s and answered at 1.1 s, the observation is dated (1.0 + 1.1) / 2 = 1.05 s.
    EXPECT_DOUBLE_EQ(c->instants[0].t, 1.05);  // le milieu du vol
    EXPECT_EQ(c->instants[0].parle, QList<qint64>{0});
    // The last instant carries the end time given to collecter, so the chronology covers the
    // recording to its end.
    EXPECT_DOUBLE_EQ(c->instants[1].t, 3);
    EXPECT_EQ(p->titreCollecte(), QString("Point hebdo"));
    EXPECT_EQ(p->etat(), EtatQuiParle::eteint());
    EXPECT_EQ(service->appels().last().methode, "fermer");
    EXPECT_FALSE(p->sonde());
    // L'option coupée à l'arrêt : ni chronologie ni titre.
    p->demarrer(temps());
    horloge.avancer(500);
    repondre("ouvrir", R"({"autorise":true,"lisibles":["zoom"],"edition":"essai-1"})");
    horloge.avancer(600);
    repondre("observer", OBSERVATION);
    // The observation has already been accepted here; turning the option off before collecting is
    // enough to withhold everything.
    actif = false;
    EXPECT_EQ(p->collecter(3), std::nullopt);
    EXPECT_EQ(p->titreCollecte(), std::nullopt);
}

TEST_F(Controleur, uneReponseArriveeApresLaCollecteEstLaisseeDeCote) {
    p->demarrer(temps());
    horloge.avancer(500);
    // ouvrir is still unanswered at this point, so there is nothing to build a chronology from.
    EXPECT_EQ(p->collecter(1), std::nullopt);
    repondre("ouvrir", R"({"autorise":true,"lisibles":["zoom"],"edition":"e"})");
    // Five seconds leave room for many beats: had the late answer revived the session, an observer
    // call would show in the count below.
    horloge.avancer(5000);
    EXPECT_EQ(p->etat(), EtatQuiParle::eteint());
    // ouvrir, puis les relevés et fermer : rien ensuite
    ASSERT_EQ(service->appels().size(), 3);
    EXPECT_EQ(service->appels()[1].methode, "prendreLesReleves");
    EXPECT_EQ(service->appels()[2].methode, "fermer");
}

TEST_F(Controleur, sansReponseLeServiceEstMuetEtLaCadenceAveugle) {
    p->demarrer(temps());
    horloge.avancer(500);
    horloge.avancer(1500);  // l'échéance de la demande
    EXPECT_EQ(p->etat(), EtatQuiParle::indisponible(Lecteur::RaisonAveugle::serviceIndisponible, std::nullopt));
    // Dix échéances par demande, comptées depuis l'envoi à 0,5 s : la suivante à 5,5 s.
    const auto avant = service->appels().size();
    // The clock stands at 2.0 s, so this reaches 5.0 s, still short of 5.5 s; the next half second
    // lands on it.
    horloge.avancer(3000);
    EXPECT_EQ(service->appels().size(), avant);
    horloge.avancer(500);
    EXPECT_EQ(service->appels().size(), avant + 1);
}

TEST_F(Controleur, lOptionCoupeeArreteLaLectureSansReprise) {
    actif = false;
    // Starting with the option off reads nothing but still keeps the meeting clock, which is why
    // reprendreLaLecture works a few lines below.
    p->demarrer(temps());
    EXPECT_FALSE(p->sonde());
    actif = true;
    p->reprendreLaLecture();
    EXPECT_TRUE(p->sonde());
    actif = false;
    // The option is checked again on the next beat, which stops the probe and gives up the clock.
    horloge.avancer(500);
    EXPECT_FALSE(p->sonde());
    EXPECT_EQ(p->etat(), EtatQuiParle::eteint());
    actif = true;
    p->reprendreLaLecture();  // plus d'horloge de réunion
    EXPECT_FALSE(p->sonde());
}

namespace {
const QUuid TOUR{QStringLiteral("{00000000-0000-0000-0000-000000000001}")};
}

TEST_F(Controleur, lesNomsEnDirectArriventSurLesTours) {
    // In the answer, paroles holds indices into that answer's own noms: 0 gives Alice Martin to
    // the single turn sent.
    reponseDesNoms.corps = R"({"noms":["Alice Martin"],"paroles":[0]})";
    p->demarrer(temps());
    // One turn from 0.2 s to 1.0 s, ripe at 2.0 s. The steps below reach 1.5 s, where nothing has
    // left, then 2.0 s, where the request goes out.
    p->poserLesParoles([] { return QList<NomsEnDirect::Parole>{{TOUR, 0.2, 1.0, true}}; });
    horloge.avancer(500);
    repondre("ouvrir", R"({"autorise":true,"lisibles":["zoom"],"edition":"essai-1"})");
    horloge.avancer(500);
    horloge.avancer(100);
    repondre("observer", OBSERVATION);
    horloge.avancer(400);
    EXPECT_TRUE(envoyes.isEmpty());  // le tour n'est mûr qu'une seconde après sa fin
    horloge.avancer(500);
    ASSERT_EQ(envoyes.size(), 1);
    EXPECT_TRUE(envoyes[0].endsWith(R"("paroles":[[0.2,1.0,0]]})")) << envoyes[0].toStdString();
    EXPECT_TRUE(envoyes[0].contains(R"("noms":["Alice Martin","Bruno Petit"])"));
    EXPECT_EQ(p->nomsEnDirect(), (NomsEnDirect::Noms{{TOUR, "Alice Martin"}}));
    // Live names belong to the current recording; collecting clears them.
    p->collecter(3);
    EXPECT_TRUE(p->nomsEnDirect().isEmpty());
}

TEST_F(Controleur, unRefus413ArreteLesNomsPourLEnregistrement) {
    // Any body would be beside the point: the status alone must stop the sends.
    reponseDesNoms.statut = 413;
    p->demarrer(temps());
    p->poserLesParoles([] { return QList<NomsEnDirect::Parole>{{TOUR, 0.2, 1.0, true}}; });
    horloge.avancer(500);
    repondre("ouvrir", R"({"autorise":true,"lisibles":["zoom"],"edition":"essai-1"})");
    horloge.avancer(600);
    repondre("observer", OBSERVATION);
    horloge.avancer(900);
    ASSERT_EQ(envoyes.size(), 1);
    // Thirty more seconds with the same turn still unnamed give no second send, so the refusal is
    // not retried.
    horloge.avancer(30000);
    EXPECT_EQ(envoyes.size(), 1);
    EXPECT_TRUE(p->nomsEnDirect().isEmpty());
}

TEST_F(Controleur, leRetraitDeLaSondeSelonLeNiveauDApres) {
    QTemporaryDir dossier;
    // A settings file in a temporary folder starts without the flag and keeps the test's writes
    // out of the usual settings.
    Defauts::standard().utiliserFichier(dossier.filePath("reglages.ini"));
    // Sans sonde possible, ou pour un niveau « mesure » : rien ne part.
    p->retirerLaSonde(Lecteur::NiveauDAcces::mesure, Lecteur::NiveauDAcces::aucun);
    Defauts::standard().ecrire("quorel.quiParle.sondePossible", true);
    p->retirerLaSonde(Lecteur::NiveauDAcces::aucun, Lecteur::NiveauDAcces::mesure);
    EXPECT_TRUE(service->appels().isEmpty());
    // Acceptée : le drapeau tombe.
    p->retirerLaSonde(Lecteur::NiveauDAcces::mesure, Lecteur::NiveauDAcces::aucun);
    repondre("ouvrir", R"({"autorise":true,"lisibles":[],"edition":"e"})");
    // The default passed is the opposite of the expected value, so a missing key could not pass
    // for a lowered flag. The two checks below do the same with false.
    EXPECT_FALSE(Defauts::standard().booleen("quorel.quiParle.sondePossible", true));
    // Une séance « mesure » ouverte pendant le retrait le garde levé.
    Defauts::standard().ecrire("quorel.quiParle.sondePossible", true);
    p->retirerLaSonde(Lecteur::NiveauDAcces::mesure, Lecteur::NiveauDAcces::beta);
    // Raised between the request and its answer: the counter must be consulted when the answer
    // arrives, not when the withdrawal is sent.
    ++ReglageQuiParle::seancesEnMesureOuvertes();
    repondre("ouvrir", R"({"autorise":true,"lisibles":[],"edition":"e"})");
    EXPECT_TRUE(Defauts::standard().booleen("quorel.quiParle.sondePossible", false));
    // Refusée : le drapeau garde sa valeur.
    p->retirerLaSonde(Lecteur::NiveauDAcces::mesure, Lecteur::NiveauDAcces::beta);
    // autorise is false and a refusal is given, so the withdrawal has not taken place and the flag
    // must remain for a later attempt.
    repondre("ouvrir", R"({"autorise":false,"lisibles":[],"edition":"","refus":"protocole"})");
    EXPECT_TRUE(Defauts::standard().booleen("quorel.quiParle.sondePossible", false));
}

// Ce que l'enregistreur ramasse à l'arrêt, par les deux membres de ses services.
TEST_F(Controleur, lEnregistreurRamasseLaLectureParSesServices) {
    // A local type with the expected member names is enough, since brancherLaLecture fills in
    // whatever structure it is given.
    struct Services {
        std::function<std::optional<ChronologieQuiParle>(double fin)> collecter;
        std::function<std::optional<QString>()> titreCollecte;
        std::function<bool()> lectureDisponible;
    } services;
    brancherLaLecture(services, *p);
    p->demarrer(temps());
    horloge.avancer(500);
    repondre("ouvrir", R"({"autorise":true,"lisibles":["zoom"],"edition":"essai-1"})");
    horloge.avancer(600);
    repondre("observer", OBSERVATION);
    const auto c = services.collecter(3);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->noms, (QStringList{"Alice Martin", "Bruno Petit"}));
    EXPECT_FALSE(p->sonde());
    // Le titre ne part qu'avec l'option active et disponible (ici, la porte des tests).
    EXPECT_EQ(services.titreCollecte(), QString("Point hebdo"));
    // The services outlive the controller here: their functions must notice it is gone and return
    // nothing rather than reach into a destroyed object.
    p.reset();
    EXPECT_EQ(services.collecter(3), std::nullopt);
    EXPECT_EQ(services.titreCollecte(), std::nullopt);
}
