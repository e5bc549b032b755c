// Le modèle du lecteur de l'académie contre la doublure, avec la doublure du
// lecteur et l'horloge virtuelle : la position de départ, les plages remises à
// chaque déclencheur, les envois qui se chevauchent, la réponse posée ou non.

#include "Core/Academie/ModeleDuLecteur.h"
#include "Core/Apparence/Toasts.h"
#include "tests/Session/BancSession.h"

using J = nlohmann::ordered_json;

namespace {

const std::string routeLecture = "/api/assistant/academie/videos/premiere-note/progression";

// Fixture in which the player is a double driven by hand: a test sets positions and readiness
// itself, then reads the progress bodies the service received. No video is decoded and no real
// second has to pass for playback.
class BancLecteur : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        // The model owns the player through the returned unique_ptr; the fixture keeps a bare
        // pointer to drive it. That pointer follows the latest player made and dangles once its
        // model is destroyed, so a test must not use it after replacing the model without a new
        // player.
        Plateforme::LecteursVideo::definirFabrique([this](const QUrl& adresse) {
            auto l = std::make_unique<Plateforme::LecteurVideoDouble>(adresse);
            l->poserDuree(120);
            lecteur = l.get();
            return l;
        });
        // The toast holder is shared by the whole process: one left by an earlier test would
        // answer for this one.
        Toasts::partage().fermer();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        modele.reset();
        // The factory captures this fixture, so leaving it installed would let a later player
        // creation call into a destroyed object.
        Plateforme::LecteursVideo::definirFabrique({});
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    // Une vidéo servie, changée par `ajouts`, puis le modèle chargé.
    void charger(const J& ajouts = J::object()) {
        if (!ajouts.empty()) {
            // An empty store would make the JSON parser throw, hence the "{}" fallback. The empty
            // object then triggers the read that fills the store.
            J video = J::parse(serveur.lire("/rapports/academie/videos/premiere-note").empty()
                                   ? std::string("{}")
                                   : serveur.lire("/rapports/academie/videos/premiere-note"));
            // Lire l'académie une fois pose la démonstration ; puis on la change.
            if (video.empty()) {
                attendre(session->api().get<VueAcademie>(&proprietaire, u"/api/assistant/academie?lieu=assistant"_qs));
                video = J::parse(serveur.lire("/rapports/academie/videos/premiere-note"));
            }
            // update replaces whole top-level values: passing "lecture" drops the former url and
            // content type together. The stored document keeps earlier additions, so a loop that
            // calls charger again must set anew each key it relies on.
            video.update(ajouts);
            serveur.deposer("/rapports/academie/videos/premiere-note", video.dump());
        }
        modele = std::make_unique<ModeleDuLecteur>();
        attendre(modele->charger(u"premiere-note"_qs, &session->api()));
    }
    std::vector<J> envois() const {
        std::vector<J> e;
        for (const auto& r : serveur.requetes())
            if (r.chemin == routeLecture && r.methode == "POST")
                e.push_back(corpsDe(r));
        return e;
    }
    bool attendreEnvois(size_t n) {
        // Two conditions: the double has received at least n reports, and the model has handled
        // the answer. The count is a minimum, so a test that wants exactly n checks the size
        // afterwards. It cannot be used to stop while a report is still in flight.
        return Tests::attendreQue([&] { return envois().size() >= n && !modele->enVol(); });
    }
    // Joue de `de` à `a` secondes, une observation par seconde.
    void jouer(double de, double a) {
        // The start is set before playing, so the jump from the former position is not taken for
        // playback. jouer(10, 20) then observes 11, 12, up to 20, which gives the range [10, 20].
        // That range stays open until a pause or another trigger closes it.
        lecteur->poserPosition(de);
        lecteur->lire();
        for (double t = de + 1; t <= a; t += 1) {
            lecteur->poserPosition(t);
            modele->echantillonner(true);
        }
    }
    // Builds the expected JSON, for example [[10.0, 20.0]]. nlohmann compares numbers by value, so
    // 10 and 10.0 are equal here.
    static J plages(std::initializer_list<std::pair<double, double>> p) {
        J r = J::array();
        for (const auto& [a, b] : p)
            r.push_back(J::array({a, b}));
        return r;
    }

public:
    // These two are public because the trigger table below reaches them through a BancLecteur
    // reference, which protected access would refuse from the test's derived class.
    std::unique_ptr<ModeleDuLecteur> modele;
    Plateforme::LecteurVideoDouble* lecteur = nullptr;
};

}  // namespace

TEST_F(BancLecteur, laPageChargeePrepareLeLecteurSurLAdresseDuService) {
    charger();
    ASSERT_TRUE(modele->etat().valeur());
    ASSERT_NE(modele->lecteur(), nullptr);
    EXPECT_EQ(lecteur->adresse(), QUrl(QString::fromStdString(serveur.base()) + u"/academie/medias/premiere-note.mp4"_qs));
    EXPECT_EQ(modele->cadenceS(), 15);
    // Montrée de nouveau : ni seconde lecture ni second lecteur.
    const auto* avant = modele->lecteur();
    attendre(modele->charger(u"premiere-note"_qs, &session->api()));
    EXPECT_EQ(modele->lecteur(), avant);
    EXPECT_EQ(nombre("/api/assistant/academie/videos/premiere-note"), 1);
}

TEST_F(BancLecteur, laPositionDeDepartEstAppliqueeUneFois) {
    struct Cas {
        double positionS;
        QList<double> recherches;
    };
    // Position 0 expects no seek at all; 95.5 expects a single one, although the player announces
    // twice that it is ready.
    for (const Cas& c : {Cas{0, {}}, Cas{95.5, {95.5}}}) {
        charger({{"positionS", c.positionS}});
        lecteur->devenirPret();
        lecteur->devenirPret();
        EXPECT_EQ(lecteur->recherches(), c.recherches) << c.positionS;
    }
}

TEST_F(BancLecteur, uneAdresseQuiNEstNiHttpNiHttpsNeDonneAucunLecteur) {
    // The uppercase scheme is refused like the others, and HTTPS in uppercase is accepted further
    // down: the case of the scheme does not matter. The page itself still loads, without a player.
    for (const char* url : {"file:///etc/passwd", "FTP://exemple.fr/v.mp4", "javascript:alert(1)"}) {
        charger({{"lecture", {{"url", url}, {"typeContenu", "video/mp4"}}}});
        EXPECT_TRUE(modele->etat().valeur()) << url;
        EXPECT_EQ(modele->lecteur(), nullptr) << url;
    }
    charger({{"lecture", {{"url", "HTTPS://exemple.fr/v.mp4"}, {"typeContenu", "video/mp4"}}}});
    EXPECT_NE(modele->lecteur(), nullptr);
}

TEST_F(BancLecteur, unEchecDeLectureMontreSonTexte) {
    modele = std::make_unique<ModeleDuLecteur>();
    attendre(modele->charger(u"inconnue"_qs, &session->api()));
    ASSERT_TRUE(modele->etat().message());
    EXPECT_FALSE(modele->etat().message()->isEmpty());
    EXPECT_EQ(modele->lecteur(), nullptr);
}

TEST_F(BancLecteur, jouerPuisMettreEnPauseRemetLaPlageLue) {
    charger();
    jouer(10, 20);
    lecteur->pause();
    ASSERT_TRUE(attendreEnvois(1));
    const J corps = envois().at(0);
    EXPECT_EQ(corps["plages"], plages({{10, 20}}));
    EXPECT_EQ(corps["position"], 20);
    EXPECT_EQ(corps["duree"], 120);
    EXPECT_FALSE(corps.contains("declaration"));
    EXPECT_TRUE(modele->releve().closes.isEmpty());
    // La réponse est posée : l'état servi change le badge.
    EXPECT_EQ(modele->etat().valeur()->etat, u"en_cours"_qs);
}

TEST_F(BancLecteur, uneSecondePauseEnVolAttendLeProchainEnvoi) {
    charger();
    ReponseScriptee lente;
    // The double keeps its normal answer and only delays it, which leaves 300 ms of real time to
    // act while the report is in flight.
    lente.garderLaReponse = true;
    lente.delai = std::chrono::milliseconds(300);
    serveur.scripter("POST", routeLecture, lente);
    jouer(10, 20);
    lecteur->pause();
    ASSERT_TRUE(modele->enVol());
    jouer(5, 8);
    lecteur->pause();
    ASSERT_TRUE(attendreEnvois(1));
    // The second pause closed [5, 8] without sending it, and the end of the first report does not
    // send it either. It waits in the record until the next trigger, here the declaration.
    EXPECT_EQ(envois().size(), 1u);
    EXPECT_EQ(modele->releve().closes, (QList<PlageDeLecture>{{5, 8}}));
    modele->declarerVue();
    ASSERT_TRUE(attendreEnvois(2));
    EXPECT_EQ(envois().at(1)["plages"], plages({{5, 8}}));
}

TEST_F(BancLecteur, unEnvoiEchoueRenvoieSesPlagesSansRienMontrer) {
    charger();
    ReponseScriptee refus;
    refus.statut = 500;
    refus.corps = R"({"message":"Panne."})";
    serveur.scripter("POST", routeLecture, refus);
    jouer(10, 20);
    lecteur->pause();
    ASSERT_TRUE(attendreEnvois(1));
    EXPECT_FALSE(Toasts::partage().courant());
    jouer(30, 35);
    lecteur->pause();
    ASSERT_TRUE(attendreEnvois(2));
    // The refused range [10, 20] was kept and leaves again with the new one, in playing order.
    EXPECT_EQ(envois().at(1)["plages"], plages({{10, 20}, {30, 35}}));
}

TEST_F(BancLecteur, rienDeLuNEnvoieRienSaufLaDeclaration) {
    charger();
    lecteur->lire();
    lecteur->pause();
    modele->tic();
    // Lets the event loop run, so that a report sent by mistake would have time to reach the
    // double before the check.
    laisserTourner();
    EXPECT_TRUE(envois().empty());
    modele->declarerVue();
    ASSERT_TRUE(attendreEnvois(1));
    const J corps = envois().at(0);
    EXPECT_EQ(corps["plages"], J::array());
    EXPECT_EQ(corps["declaration"], true);
    // Le service dit « vue » : la phrase paraît, le bouton disparaît.
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Vidéo vue : bravo !"_qs);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::succes);
    EXPECT_FALSE(modele->etat().valeur()->marquerVue);
}

TEST_F(BancLecteur, uneDeclarationEchoueeMontreSonErreur) {
    charger();
    ReponseScriptee refus;
    refus.statut = 500;
    refus.corps = R"({"message":"Panne."})";
    serveur.scripter("POST", routeLecture, refus);
    modele->declarerVue();
    ASSERT_TRUE(attendreEnvois(1));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    EXPECT_TRUE(modele->etat().valeur()->marquerVue);
}

// Les déclencheurs : l'observation d'abord, puis un envoi forcé ou non, sa
// réponse posée ou non.
TEST_F(BancLecteur, chaqueDeclencheurEnvoieSelonSaRegle) {
    struct Cas {
        const char* nom;
        std::function<void(BancLecteur&)> faire;
        bool declaration;
        bool posee;
    };
    // The last two columns are the rule under test. Only the declared view adds "declaration" to
    // the body. Closing sends like the others, but its answer is not applied, so the state stays
    // "nouvelle"; in the other rows the answer replaces it.
    const std::vector<Cas> cas = {
        {"pause", [](BancLecteur& b) { b.lecteur->pause(); }, false, true},
        {"fin", [](BancLecteur& b) { b.lecteur->terminer(); }, false, true},
        {"arrière-plan", [](BancLecteur& b) { b.modele->envoyerMaintenant(); }, false, true},
        {"vue", [](BancLecteur& b) { b.modele->declarerVue(); }, true, true},
        {"fermeture", [](BancLecteur& b) { b.modele->quitter(); }, false, false},
    };
    for (const Cas& c : cas) {
        // The service changed the state during the previous round. Without this reset, a row would
        // start from "en_cours" and the last check would prove nothing.
        charger({{"etat", "nouvelle"}, {"part", 0}});
        serveur.oublierRequetes();
        jouer(0, 10);
        c.faire(*this);
        ASSERT_TRUE(attendreEnvois(1)) << c.nom;
        const J corps = envois().at(0);
        EXPECT_EQ(corps.contains("declaration"), c.declaration) << c.nom;
        EXPECT_FALSE(corps["plages"].empty()) << c.nom;
        EXPECT_EQ(modele->etat().valeur()->etat != u"nouvelle"_qs, c.posee) << c.nom;
    }
}

TEST_F(BancLecteur, laFermeturePuisLaPauseUneSeuleFois) {
    charger();
    jouer(0, 10);
    modele->quitter();
    EXPECT_FALSE(lecteur->joue());
    EXPECT_EQ(lecteur->pauses(), 1);
    ASSERT_TRUE(attendreEnvois(1));
    // Leaving a second time, then sending as if the window went behind, adds nothing: both the
    // pause and the report happened once. definirQuittee(false) is what allows reports again.
    modele->quitter();
    modele->envoyerMaintenant();
    laisserTourner();
    EXPECT_EQ(envois().size(), 1u);
    // Montrée de nouveau : la fenêtre qui passe derrière envoie de nouveau.
    modele->definirQuittee(false);
    jouer(10, 15);
    modele->envoyerMaintenant();
    ASSERT_TRUE(attendreEnvois(2));
}

TEST_F(BancLecteur, leTicEnvoieALaCadenceEtJamaisEnVol) {
    charger({{"cadenceS", 5}});
    ASSERT_EQ(modele->cadenceS(), 5);
    lecteur->lire();
    // The position is set before the clock moves, because the tic fired by the clock reads it.
    // After four virtual seconds the cadence of 5 is not reached; the fifth sends [0, 5].
    for (int s = 1; s <= 4; ++s) {
        lecteur->poserPosition(s);
        horloge.avancer(1000);
    }
    EXPECT_TRUE(envois().empty());
    ReponseScriptee lente;
    lente.garderLaReponse = true;
    lente.delai = std::chrono::milliseconds(300);
    serveur.scripter("POST", routeLecture, lente);
    lecteur->poserPosition(5);
    horloge.avancer(1000);
    // Waits for the arrival alone: attendreEnvois would also wait for the answer, and the next
    // steps need the report still in flight.
    ASSERT_TRUE(attendreRequetes(routeLecture, 1));
    EXPECT_EQ(envois().at(0)["plages"], plages({{0, 5}}));
    // En vol : les tics suivants n'envoient rien et ne repoussent pas la cadence.
    for (int s = 6; s <= 11 && modele->enVol(); ++s) {
        lecteur->poserPosition(s);
        horloge.avancer(1000);
    }
    ASSERT_TRUE(Tests::attendreQue([&] { return !modele->enVol(); }));
    EXPECT_EQ(envois().size(), 1u);
    // If the loop ran to its end, the virtual clock stands at 11 s, six past the first report. The
    // cadence is already exceeded, so one more tic is enough to send.
    lecteur->poserPosition(12);
    horloge.avancer(1000);
    ASSERT_TRUE(attendreRequetes(routeLecture, 2));
}

// Deux envois forcés en vol ensemble : chacun ne retire que les plages qu'il
// portait, si bien qu'une plage close entre leurs réponses part au suivant.
TEST_F(BancLecteur, deuxEnvoisForcesQuiSeChevauchentNePerdentAucunePlage) {
    charger();
    // Les réponses scriptées vont aux requêtes dans l'ordre où la doublure les reçoit :
    // B ne part qu'une fois A reçu, sinon deux connexions pourraient les croiser.
    ReponseScriptee lente;
    lente.garderLaReponse = true;
    lente.delai = std::chrono::milliseconds(1000);
    serveur.scripter("POST", routeLecture, lente);
    ReponseScriptee tresLente = lente;
    tresLente.delai = std::chrono::milliseconds(2500);
    serveur.scripter("POST", routeLecture, tresLente);
    // Les plages se closent sur des sauts pendant la lecture : aucun envoi de pause.
    const auto lireDe = [&](double de, double a) {
        // Unlike jouer, the first position is observed too. Going from 10 to 20 in a single
        // observation is therefore seen as a jump, which closes [0, 10] while playback goes on.
        for (double t = de; t <= a; t += 1) {
            lecteur->poserPosition(t);
            modele->echantillonner(true);
        }
    };
    lecteur->lire();
    lireDe(0, 10);
    lireDe(20, 20);               // [0, 10] close
    modele->envoyerMaintenant();  // A porte [0, 10]
    ASSERT_TRUE(Tests::attendreQue([&] { return envois().size() == 1; }));
    lireDe(21, 30);
    lireDe(40, 40);               // [20, 30] close
    modele->envoyerMaintenant();  // B porte [0, 10], [20, 30]
    // Before A's answer the record holds [0, 10] and [20, 30]. The answer removes only what A
    // carried, leaving [20, 30], although B carries it as well and is still in flight.
    ASSERT_TRUE(Tests::attendreQue([&] { return modele->releve().closes.size() == 1; }));
    EXPECT_EQ(modele->releve().closes, (QList<PlageDeLecture>{{20, 30}}));
    lireDe(41, 50);
    lireDe(60, 60);  // [40, 50] close, B toujours en vol
    const QList<PlageDeLecture> avantB{{20, 30}, {40, 50}};
    ASSERT_EQ(modele->releve().closes, avantB);
    // B's answer removes [20, 30]; its [0, 10] is already gone. Clearing the whole record at this
    // point would lose [40, 50], which was closed after B left. The 5 s limit covers B's delay of
    // 2.5 s.
    ASSERT_TRUE(Tests::attendreQue([&] { return modele->releve().closes != avantB; }, 5000));
    EXPECT_EQ(modele->releve().closes, (QList<PlageDeLecture>{{40, 50}}));
    modele->declarerVue();
    ASSERT_TRUE(attendreEnvois(3));
    // The lone observation at 60 has no length, so it gives no range.
    EXPECT_EQ(envois().back()["plages"], plages({{40, 50}}));
}
