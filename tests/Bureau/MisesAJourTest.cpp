/*
 * Follows an update from the feed to the restart: reading and comparing versions, announcing that
 * one is ready, installing it when the desktop is quiet, and recognising the relaunch afterwards.
 * MisesAJour relays the engine's news through the main loop, so the tests run tourDeBoucle before
 * reading the result. RelanceAuCalme asks for the installation once nothing holds it back, and
 * RelanceSilencieuse leaves a dated mark for the next launch. The BancBureau tests share a fake
 * engine, clock and recorder; the feed tests run the real engine against a server on the loopback
 * interface.
 */
#include "Banc.h"

#include "ServeurLocal/ServeurLocal.h"

#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>

using Tests::BancBureau;
using Tests::tourDeBoucle;

TEST(RelanceSilencieuse, laMarqueProuveUneRelanceRecenteDUneAutreConstruction) {
    const QDateTime a = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    // Dates the mark the given number of seconds before a; a negative argument puts it in the
    // future.
    const auto ecrite = [&](qint64 avant) { return RelanceSilencieuse::marque(u"412"_qs, a.addSecs(-avant)); };
    EXPECT_EQ(RelanceSilencieuse::marque(u"412"_qs, a), u"412|1800000000"_qs);
    struct Cas {
        std::optional<QString> marque;
        QString build;
        bool attendu;
    };
    // A mark counts from 0 to 300 seconds old, bounds included on the tested side: 300 passes, 301
    // does not, nor does one dated 5 seconds ahead. The build must differ from the current one.
    // The date follows the last bar, so a|b|1800000000 reads as build a|b; a mark lacking a build,
    // a bar or a numeric date is refused.
    const Cas cas[] = {
        {ecrite(10), u"413"_qs, true},    {ecrite(10), u"412"_qs, false},       {ecrite(301), u"413"_qs, false},
        {ecrite(300), u"413"_qs, true},   {ecrite(-5), u"413"_qs, false},       {u"a|b|1800000000"_qs, u"413"_qs, true},
        {u"412"_qs, u"413"_qs, false},    {u"412|demain"_qs, u"413"_qs, false}, {u"|1800000000"_qs, u"413"_qs, false},
        {std::nullopt, u"413"_qs, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RelanceSilencieuse::vaut(c.marque, c.build, a), c.attendu)
            << c.marque.value_or(u"-"_qs).toStdString();
}

TEST_F(BancBureau, laMarqueEstToujoursRetireeAuLancement) {
    auto& defauts = Defauts::standard();
    // The bench runs build 413, so a mark from 412 written ten seconds earlier is valid. It is
    // erased on reading, as is the unreadable one below, and cannot count twice.
    defauts.ecrire(RelanceSilencieuse::cle, RelanceSilencieuse::marque(u"412"_qs, horloge.maintenant().addSecs(-10)));
    EXPECT_TRUE(RelanceSilencieuse::consommer(defauts));
    EXPECT_FALSE(defauts.valeur(RelanceSilencieuse::cle));
    defauts.ecrire(RelanceSilencieuse::cle, u"n'importe quoi"_qs);
    EXPECT_FALSE(RelanceSilencieuse::consommer(defauts));
    EXPECT_FALSE(defauts.valeur(RelanceSilencieuse::cle));
}

TEST_F(BancBureau, lePiloteSuitLesNouvellesDuMoteur) {
    auto& pilote = MisesAJour::partagee();
    EXPECT_FALSE(pilote.peutVerifier());
    moteur->definirPeutVerifier(true);
    EXPECT_TRUE(pilote.peutVerifier());
    pilote.verifierMaintenant();
    EXPECT_EQ(moteur->verifications, 1);

    // Prête : la nouvelle passe par la boucle principale.
    moteur->annoncerPrete(u"2.5.0"_qs);
    // The announcement is only queued at this point; the pilot changes state when the loop turns.
    EXPECT_FALSE(pilote.prete());
    tourDeBoucle();
    ASSERT_TRUE(pilote.prete());
    EXPECT_EQ(pilote.prete()->version, u"2.5.0"_qs);
    EXPECT_FALSE(pilote.redemarrageDemande());

    // « Redémarrer » deux fois : une seule installation.
    pilote.redemarrerMaintenant();
    pilote.redemarrerMaintenant();
    EXPECT_EQ(moteur->installations, 1);
    EXPECT_TRUE(pilote.redemarrageDemande());

    // Une nouvelle version prête revient à « prête ».
    moteur->annoncerPrete(u"2.5.1"_qs);
    tourDeBoucle();
    // The earlier request concerned 2.5.0. Clearing it lets the user ask for a restart into 2.5.1.
    EXPECT_FALSE(pilote.redemarrageDemande());
    EXPECT_EQ(pilote.prete()->version, u"2.5.1"_qs);

    moteur->terminerCycle();
    tourDeBoucle();
    EXPECT_FALSE(pilote.prete());
    EXPECT_FALSE(pilote.aUneInstallation());
    // With nothing ready any more, the request is ignored and the count stays at 1.
    pilote.redemarrerMaintenant();
    EXPECT_EQ(moteur->installations, 1);
}

TEST_F(BancBureau, textesEtVersionInstallee) {
    EXPECT_EQ(MisesAJour::Textes::detail(u"2.5"_qs), u"La version 2.5 s'installe au redémarrage."_qs);
    EXPECT_EQ(MisesAJour::Textes::detail({}), u"Une nouvelle version s'installe au redémarrage."_qs);
    EXPECT_EQ(MisesAJour::versionInstallee(), u"2.4.1 (413)"_qs);
    // This object is local while the installation is global, so the bench's own infos are put back
    // before it goes out of scope.
    Plateforme::InfosApplicationFixes inconnues({}, {});
    Plateforme::InfosApplication::installer(&inconnues);
    EXPECT_EQ(MisesAJour::versionInstallee(), u"? (?)"_qs);
    Plateforme::InfosApplication::installer(&infos);
}

TEST_F(BancBureau, leFluxVientDuReglageQuandIlEstPose) {
    EXPECT_FALSE(moteur->fluxDemande());
    Defauts::standard().ecrire(MisesAJour::cleDuFlux, u""_qs);
    EXPECT_FALSE(moteur->fluxDemande());
    Defauts::standard().ecrire(MisesAJour::cleDuFlux, u"https://maj.exemple.fr/flux.json"_qs);
    EXPECT_EQ(moteur->fluxDemande(), u"https://maj.exemple.fr/flux.json"_qs);
}

namespace {
// Plain flags read by reference through the callbacks. Changing one notifies nobody, which is why
// the test then calls planifier or triggers an event itself.
struct Bureau {
    bool active = false;
    bool masquee = false;
    bool fenetre = false;
};
}  // namespace

TEST_F(BancBureau, laRelanceAuCalmeAttendQueRienNeLaRetienne) {
    Bureau bureau;
    RelanceAuCalme::definirBureau(
        {[&] { return bureau.active; }, [&] { return bureau.masquee; }, [&] { return bureau.fenetre; }});
    RelanceAuCalme::installer();
    RelanceAuCalme::installer();
    tourDeBoucle();
    EXPECT_EQ(moteur->installations, 0);

    // Une mise à jour prête pendant qu'une fenêtre est ouverte : rien.
    bureau.fenetre = true;
    moteur->annoncerPrete(u"2.5.0"_qs);
    tourDeBoucle();
    EXPECT_EQ(moteur->installations, 0);
    // Ni pendant un enregistrement, ni l'application active, ni masquée par l'utilisateur.
    bureau.fenetre = false;
    enregistreur.commencer(u"n1"_qs);
    tourDeBoucle();
    EXPECT_EQ(moteur->installations, 0);
    enregistreur.definirTraitement(u"Traitement…"_qs);
    auto depot = enregistreur.deposerAvantDeQuitter();
    enregistreur.terminerDepot(true);
    tourDeBoucle();
    EXPECT_EQ(moteur->installations, 0);
    // Hidden before the processing text is cleared: in the other order, none of the obstacles
    // tried here would remain and the installation could start too soon.
    bureau.masquee = true;
    enregistreur.definirTraitement(std::nullopt);
    tourDeBoucle();
    EXPECT_EQ(moteur->installations, 0);
    // Masquée par la relance précédente : elle compte comme disponible.
    RelanceAuCalme::masqueeParLaRelance = true;
    // From here each obstacle is tried alone: first automatic updating switched off, then the
    // application active.
    moteur->automatique = false;
    RelanceAuCalme::planifier();
    tourDeBoucle();
    EXPECT_EQ(moteur->installations, 0);
    moteur->automatique = true;
    bureau.active = true;
    RelanceAuCalme::planifier();
    tourDeBoucle();
    EXPECT_EQ(moteur->installations, 0);
    bureau.active = false;
    RelanceAuCalme::planifier();
    // Two plans in the same turn of the loop still lead to one installation.
    RelanceAuCalme::planifier();
    tourDeBoucle();
    EXPECT_EQ(moteur->installations, 1);
    EXPECT_TRUE(MisesAJour::partagee().redemarrageDemande());
    // The mark has to be written before the restart, since the next launch relies on it to
    // recognise a silent relaunch. It carries the build being left, 413, and the bench's time.
    const auto marque = Defauts::standard().texte(RelanceSilencieuse::cle);
    ASSERT_TRUE(marque);
    EXPECT_EQ(*marque, RelanceSilencieuse::marque(u"413"_qs, horloge.maintenant()));
}

TEST_F(BancBureau, apresUneRelanceLaFenetreQuiRevientSeFermeUneFois) {
    RelanceAuCalme::fenetreAFermer = true;
    int fermetures = 0;
    // The flag is used up by the first request, whose closing waits for the next turn; the second
    // call finds nothing to close, so the total stays at 1.
    RelanceAuCalme::fermerSiRetour([&] { ++fermetures; });
    EXPECT_EQ(fermetures, 0);  // au tour suivant
    tourDeBoucle();
    RelanceAuCalme::fermerSiRetour([&] { ++fermetures; });
    tourDeBoucle();
    EXPECT_EQ(fermetures, 1);
}

// ---- Le moteur Linux : il lit le flux et dit l'issue ----

TEST(MiseAJourParFlux, seulsLesFluxSursSontLus) {
    struct Cas {
        const char* adresse;
        bool admis;
    };
    const Cas cas[] = {{"https://maj.exemple.fr/f.json", true}, {"http://127.0.0.1:8080/f.json", true},
                       {"http://localhost/f.json", true},       {"http://[::1]/f.json", true},
                       {"http://maj.exemple.fr/f.json", false}, {"file:///tmp/f.json", false},
                       {"ftp://maj.exemple.fr/f.json", false},  {"https:f.json", false}};
    for (const auto& c : cas)
        EXPECT_EQ(Plateforme::MiseAJourParFlux::fluxAdmis(QUrl(QString::fromUtf8(c.adresse))), c.admis) << c.adresse;
    // Components are compared as numbers: 10 is above 9, though 2.10 sorts before 2.9 as text. A
    // missing component counts as 0, so 2.4 equals 2.4.0 and 1.0 is below 1.0.1.
    EXPECT_EQ(Plateforme::MiseAJourParFlux::comparerVersions(u"2.10.0"_qs, u"2.9.3"_qs), 1);
    EXPECT_EQ(Plateforme::MiseAJourParFlux::comparerVersions(u"2.4"_qs, u"2.4.0"_qs), 0);
    EXPECT_EQ(Plateforme::MiseAJourParFlux::comparerVersions(u"1.0"_qs, u"1.0.1"_qs), -1);
}

namespace {
// Un flux servi une fois sur la boucle locale.
class FluxLocal {
public:
    explicit FluxLocal(QByteArray corps) {
        // No port is given, so the system picks a free one, which adresse reads back. The server
        // lives in the test's thread and answers only while an event loop runs, here during the
        // spy's wait.
        serveur_.listen(QHostAddress::LocalHost);
        QObject::connect(&serveur_, &QTcpServer::newConnection, &serveur_, [this, corps] {
            QTcpSocket* s = serveur_.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [s, corps] {
                s->readAll();
                s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                         QByteArray::number(corps.size()) + "\r\nConnection: close\r\n\r\n" + corps);
                // Closes only after the pending bytes have been written, so the answer is not cut
                // short.
                s->disconnectFromHost();
            });
        });
    }
    QString adresse() const { return u"http://127.0.0.1:%1/flux.json"_qs.arg(serveur_.serverPort()); }

private:
    QTcpServer serveur_;
};
}  // namespace

TEST(MiseAJourParFlux, laVerificationDitSiUneVersionPlusRecenteExiste) {
    struct Cas {
        QByteArray corps;
        QString attendu;
    };
    const Cas cas[] = {
        {R"({"version":"2.5.0"})",
         u"La version 2.5.0 est disponible. Installez-la avec le gestionnaire de paquets du système."_qs},
        {R"({"version":"2.4.1"})", u"Quorel est à jour (version 2.4.1)."_qs},
        {R"({"autre":1})", u"La vérification des mises à jour a échoué."_qs},
    };
    for (const auto& c : cas) {
        FluxLocal flux(c.corps);
        Plateforme::MiseAJourParFlux moteur(flux.adresse(), u"2.4.1"_qs);
        QSignalSpy issues(&moteur, &Plateforme::MiseAJourLogicielle::issue);
        moteur.verifier();
        // One check at a time: the engine refuses another until the outcome has been emitted.
        EXPECT_FALSE(moteur.peutVerifier());
        ASSERT_TRUE(issues.wait(10000));
        EXPECT_EQ(issues.first().first().toString(), c.attendu);
        EXPECT_TRUE(moteur.peutVerifier());
        EXPECT_FALSE(moteur.telechargementAutomatique());
    }
    Plateforme::MiseAJourParFlux refuse(u"http://maj.exemple.fr/flux.json"_qs, u"2.4.1"_qs);
    QSignalSpy issues(&refuse, &Plateforme::MiseAJourLogicielle::issue);
    refuse.verifier();
    // The refused address is reported during the call itself, with no network access or wait, and
    // the engine can check again at once.
    ASSERT_EQ(issues.size(), 1);
    EXPECT_TRUE(refuse.peutVerifier());
}

// ---- Le flux de la doublure, lu par le vrai moteur sur la boucle locale ----

TEST_F(BancBureau, leReglageDuFluxMeneAuFluxDeLaDoublure) {
    struct Cas {
        const char* nom;
        std::optional<std::string> version;  // nullopt : la démonstration
        QString installee;
        QString attendu;
    };
    // When the feed offers the same or an older version, the text names the installed one: 2.3.9
    // against 2.4.1 still says 2.4.1. The demonstration offers 0.2.0, so the installed version is
    // lowered to 0.1.0 to make it newer.
    const Cas cas[] = {
        {"plus récente", "2.5.0", u"2.4.1"_qs,
         u"La version 2.5.0 est disponible. Installez-la avec le gestionnaire de paquets du système."_qs},
        {"la même", "2.4.1", u"2.4.1"_qs, u"Quorel est à jour (version 2.4.1)."_qs},
        {"plus ancienne", "2.3.9", u"2.4.1"_qs, u"Quorel est à jour (version 2.4.1)."_qs},
        {"aucune", "", u"2.4.1"_qs, u"La vérification des mises à jour a échoué."_qs},
        {"démonstration", std::nullopt, u"0.1.0"_qs,
         u"La version 0.2.0 est disponible. Installez-la avec le gestionnaire de paquets du système."_qs},
    };
    for (const auto& c : cas) {
        ServeurLocal serveur;
        serveur.ajouterCompte({"zoe@example.org", "correct-cheval-42", "Zoé", false});
        serveur.demarrer();
        if (c.version)
            serveur.deposer("/misesAJour", "{\"version\":\"" + *c.version + "\"}");
        else
            serveur.demontrer("zoe@example.org", {});
        // Le flux de la construction n'est pas sûr : seul le réglage mène à la doublure.
        MisesAJour::oublier();
        MisesAJour::utiliserMoteur(
            std::make_unique<Plateforme::MiseAJourParFlux>(u"http://maj.exemple.fr/flux.json"_qs, c.installee));
        // The previous pilot is dropped and the new engine put in place first; the setting must
        // then be written before the check, which reads it to find the address.
        Defauts::standard().ecrire(MisesAJour::cleDuFlux,
                                   QString::fromStdString(serveur.base() + "/mises-a-jour/flux.json"));
        auto& pilote = MisesAJour::partagee();
        QSignalSpy issues(&pilote, &MisesAJour::issue);
        pilote.verifierMaintenant();
        ASSERT_TRUE(issues.wait(10000)) << c.nom;
        EXPECT_EQ(issues.first().first().toString().toStdString(), c.attendu.toStdString()) << c.nom;
        // A single GET on the feed's path shows that the setting, not the address given to the
        // engine, was followed, and without a retry.
        const auto recues = serveur.requetes();
        ASSERT_EQ(recues.size(), 1u) << c.nom;
        EXPECT_EQ(recues.front().methode, "GET") << c.nom;
        EXPECT_EQ(recues.front().chemin, "/mises-a-jour/flux.json") << c.nom;
    }
}
