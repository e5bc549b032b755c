// L'arrêt et le dépôt d'un enregistrement (route du fichier audio) contre la
// doublure du service sur la boucle locale, en temps virtuel : la
// transcription, le son en parties de 4 Mio, les échecs et leur reprise, rien
// d'enregistré, le suivi du traitement et le départ avant de quitter ; le
// disque du son plein, sur un vrai petit disque (tmpfs).

#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Enregistreur/EcrivainAudio.h"
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Core/Notifications.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/Captation/BancCaptation.h"
#include "tests/Enregistreur/MoteurDeuxVoies.h"
#include "tests/Enregistreur/PetitDisque.h"
#include "tests/commun/LireFlac.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <nlohmann/json.hpp>

#include <chrono>
#include <thread>

using namespace Enregistrement;
namespace J = Enregistrement::JournalEnregistrement;

namespace {

constexpr const char* kEmail = "zoe@example.org";
constexpr const char* kMotDePasse = "correct cheval pile agrafe";
const std::string kReunion = "/api/assistant/notes/reunions";
const std::string kAudio = "/api/assistant/notes/reunions/n1/audio";
const std::string kEtat = "/api/assistant/notes/reunions/n1";
const std::string kBail = "/api/assistant/notes/n1/bail";

class ArretDepot : public Captation::Banc::BancCaptation {
protected:
    ArretDepot() {
        // Sans modèle pour la langue : la route du fichier.
        moteur.installees.clear();
        Plateforme::MoteurTranscription::installer(&moteur);
        J::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
        auto& cookies = Plateforme::MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        SessionPerdue::baisser();
        serveur.ajouterCompte({kEmail, kMotDePasse, "Zoé", false});
        serveur.demarrer();
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        Tests::attendre(session->connexion(QString::fromUtf8(kEmail), QString::fromUtf8(kMotDePasse)));
        EXPECT_EQ(session->etat(), Session::Etat::pret());
        CentreNotifications::defaut().observer(
            QStringLiteral("quorel.noteModifiee"), &temoin,
            [this](const QVariantMap& infos) { modifiees.push_back(infos.value(QStringLiteral("objet")).toString()); });
        ServicesEnregistreur s;
        s.jetonsDeCetAppareil = [] { return std::optional<QStringList>(QStringList{QStringLiteral("ed-1")}); };
        s.annoncerFinDeReunion = [this](const QString& note, const QString& titre,
                                        const std::optional<Captation::IdentiteApplication>& application, bool depose) {
            annonces.push_back(note + u'|' + titre + u'|' + (application ? application->nom : QString()) + u'|' +
                               (depose ? QStringLiteral("depose") : QStringLiteral("echec")));
        };
        enregistreur = std::make_unique<Enregistreur>(services(), std::move(s));
        traiter();
    }
    ~ArretDepot() override {
        enregistreur.reset();
        traiter();
        session.reset();
        QCoreApplication::processEvents();
        serveur.arreter();
        J::utiliserDossier({});
        Toasts::partage().fermer();
        Plateforme::MoteurTranscription::installer(nullptr);
    }

    // Enregistre `ms` de son (amplitude 0 : aucune trame écrite).
    void enregistrer(float niveau, std::int64_t ms = 2000) {
        Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("  Point budget\n"), session.get(),
                                               true, false));
        traiter();
        ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
        amplitude = niveau;
        avancer(ms);
        amplitude = 0;
        serveur.oublierRequetes();
    }

    // Mène la tâche à son terme en laissant passer le temps virtuel et les
    // réponses de la doublure.
    template <typename T>
    T mener(QCoro::Task<T> tache) {
        std::optional<T> issue;
        auto enveloppe = [](QCoro::Task<T> t, std::optional<T>& r) -> QCoro::Task<> { r = co_await std::move(t); };
        auto suivi = enveloppe(std::move(tache), issue);
        for (int i = 0; i < 4000 && !issue; ++i) {
            Tests::attendreQue([&] { return issue.has_value(); }, 5);
            if (!issue) {
                horloge.avancer(500);
                traiter();
            }
        }
        EXPECT_TRUE(issue) << "la tâche ne s'est pas terminée";
        return issue.value_or(T{});
    }

    static QCoro::Task<bool> vrai(QCoro::Task<> t) {
        co_await std::move(t);
        co_return true;
    }
    std::vector<RequeteRecue> sur(const std::string& chemin, const std::string& methode) const {
        std::vector<RequeteRecue> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == chemin && q.methode == methode)
                r.push_back(q);
        return r;
    }
    std::vector<std::string> index() const {
        std::vector<std::string> r;
        for (const auto& q : sur(kAudio, "PUT"))
            r.push_back(q.requete + ":" + std::to_string(q.corps.size()));
        return r;
    }
    static void remplir(const QString& chemin, qint64 taille) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QByteArray bloc(1 << 20, 'a');
        for (qint64 ecrit = 0; ecrit < taille; ecrit += bloc.size())
            f.write(bloc.constData(), std::min<qint64>(bloc.size(), taille - ecrit));
    }
    bool enRegle() const {
        const auto orphelins = J::orphelins();
        return orphelins.size() == 1 && orphelins[0].audio == enregistreur->fichierAudio() &&
               orphelins[0].sessionDeposee == enregistreur->sessionDeposee();
    }

    ServeurLocal serveur;
    std::unique_ptr<Session> session;
    Plateforme::MoteurTranscriptionEnMemoire moteur;
    std::unique_ptr<Enregistreur> enregistreur;
    QObject temoin;
    std::vector<QString> modifiees;
    std::vector<QString> annonces;
};

const std::string k4Mio = std::to_string(4 * 1024 * 1024);

}  // namespace

// Le motif d'un dépôt refusé par une panne : les mots du service s'il en a, sinon
// une phrase à nous ; jamais la raison anglaise du statut ni une page.
struct MotifAttendu {
    int statut;
    const char* corps;
    const char* motif;
};
class MotifDuDepot : public ArretDepot, public ::testing::WithParamInterface<MotifAttendu> {};

TEST_P(MotifDuDepot, NeMontreQueLesMotsDuService) {
    enregistrer(0.3f);
    serveur.scripter("PUT", kAudio, {GetParam().statut, GetParam().corps});
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::echec);
    ASSERT_TRUE(enregistreur->motifDuDepot());
    EXPECT_EQ(*enregistreur->motifDuDepot(), QString::fromUtf8(GetParam().motif));
}

INSTANTIATE_TEST_SUITE_P(, MotifDuDepot,
                         ::testing::Values(MotifAttendu{500, R"({"error":"Internal Server Error"})", "Le service n'a pas répondu."},
                                           MotifAttendu{503, "<html><body><h1>503 Service Unavailable</h1></body></html>",
                                                        "Le service n'a pas répondu."},
                                           MotifAttendu{429, "", "Le service n'a pas répondu."},
                                           MotifAttendu{500, R"({"error":"Disque du service plein."})",
                                                        "Disque du service plein."},
                                           MotifAttendu{400, R"({"error":"Bad Request"})", "Erreur 400"}));

// Une partie refusée : l'échec garde tout, le son rangé à côté du journal ; la
// reprise ne renvoie pas la transcription et repart de l'index 0 : 9 Mio en
// trois parties, la clôture, puis le suivi jusqu'à la fin du traitement.
TEST_F(ArretDepot, UnePartieRefuseeSeReprendDepuisLIndexZeroSansLaTranscription) {
    enregistrer(0.3f);
    serveur.scripter("PUT", kAudio, {500, R"({"error":"Disque du service plein."})"});
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::echec);

    ASSERT_EQ(sur(kReunion, "POST").size(), 1u);
    const auto depot = nlohmann::json::parse(sur(kReunion, "POST")[0].corps);
    EXPECT_EQ(depot["titre"], "Point budget");
    EXPECT_EQ(depot["noteId"], "n1");
    EXPECT_EQ(depot["bail"], enregistreur->jetonBail().toStdString());
    EXPECT_EQ(depot["bailEdition"], nlohmann::json::array({"ed-1"}));
    EXPECT_EQ(depot["audio"]["mime"], "audio/flac");
    EXPECT_EQ(depot["source"], "applications");
    EXPECT_EQ(depot["segments"], nlohmann::json::array());
    EXPECT_FALSE(depot.contains("participants"));
    EXPECT_FALSE(depot.contains("chronologie"));
    EXPECT_EQ(index(),
              std::vector<std::string>{"index=0:" + std::to_string(QFileInfo(*enregistreur->fichierAudio()).size())});

    EXPECT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    EXPECT_TRUE(enregistreur->depotEnEchec());
    EXPECT_TRUE(enregistreur->enPause());
    EXPECT_FALSE(enregistreur->depotEnCours());
    EXPECT_TRUE(enregistreur->sessionDeposee());
    ASSERT_TRUE(enregistreur->motifDuDepot());
    EXPECT_TRUE(enregistreur->motifDuDepot()->contains(QStringLiteral("Disque du service plein.")));
    ASSERT_FALSE(enregistreur->alertes().empty());
    EXPECT_EQ(enregistreur->alertes()[0], Captation::AlerteCaptation::depotEnEchec(*enregistreur->motifDuDepot()));
    EXPECT_EQ(enregistreur->alertes()[0].action(), Captation::ActionAlerte::reessayerDepot);
    // le son à côté du journal, et le journal le nomme
    const QString abrite = *enregistreur->fichierAudio();
    EXPECT_EQ(QFileInfo(abrite).absolutePath(), QDir::cleanPath(*J::dossier()));
    EXPECT_TRUE(EcrivainAudio::tientDuSon(abrite));
    EXPECT_FALSE(QFileInfo(abrite).permissions() &
                 (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    EXPECT_TRUE(enRegle());
    EXPECT_TRUE(modifiees.empty());

    // la reprise, sur un son de 9 Mio
    remplir(abrite, 9 * 1024 * 1024);
    serveur.oublierRequetes();
    enregistreur->agir(Captation::ActionAlerte::reessayerDepot);
    EXPECT_TRUE(enregistreur->depotEnCours());
    // une seconde demande pendant le dépôt ne fait rien
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::echec);
    Tests::attendreQue([&] { return !enregistreur->depotEnCours(); }, 1);
    for (int i = 0; i < 400 && enregistreur->depotEnCours(); ++i) {
        Tests::attendreQue([] { return false; }, 5);
        horloge.avancer(100);
        traiter();
    }
    EXPECT_FALSE(enregistreur->depotEnCours());
    EXPECT_TRUE(sur(kReunion, "POST").empty());
    EXPECT_EQ(index(), (std::vector<std::string>{"index=0:" + k4Mio, "index=1:" + k4Mio,
                                                 "index=2:" + std::to_string(1024 * 1024)}));
    EXPECT_EQ(sur(kAudio, "POST").size(), 1u);
    EXPECT_EQ(sur(kEtat, "GET").size(), 3u);  // en attente, en cours, terminé
    EXPECT_FALSE(enregistreur->noteId());
    EXPECT_FALSE(enregistreur->depotEnEchec());
    EXPECT_FALSE(enregistreur->traitement());
    EXPECT_EQ(enregistreur->derniereDeposee(), QStringLiteral("n1"));
    EXPECT_FALSE(QFile::exists(abrite));
    EXPECT_TRUE(J::orphelins().empty());
    EXPECT_EQ(modifiees, (std::vector<QString>{QStringLiteral("n1"), QStringLiteral("n1")}));
    // aucun rendu du bail après un dépôt réussi
    for (const auto& q : sur(kBail, "POST"))
        EXPECT_FALSE(nlohmann::json::parse(q.corps).value("relacher", false));
}

// ---- Les nouveaux essais d'un dépôt manqué ----

namespace {

// Le contenu d'un fichier ; vide s'il ne se lit pas.
QByteArray contenuDe(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// Une route du service qui refuse tant que le test ne lève pas la panne.
struct CasNouvelEssai {
    const char* nom;
    std::string methode;
    std::string chemin;
    ReponseScriptee refus;
    int echecs;    // avant que la panne ne cesse
    bool retente;  // un nouvel essai peut réparer ce refus
    bool sessionGardee = true;
};

void PrintTo(const CasNouvelEssai& c, std::ostream* os) {
    *os << c.nom;
}

class NouvelEssaiDuDepot : public ArretDepot, public ::testing::WithParamInterface<CasNouvelEssai> {
protected:
    NouvelEssaiDuDepot() {
        serveur.garderLAudioDans(recus.path().toStdString());
        QObject::connect(enregistreur.get(), &Enregistreur::depotEnCoursChange, &temoin, [this] {
            if (!enregistreur->depotEnCours() && enregistreur->depotEnEchec())
                ++echecs;
        });
    }
    // Le dépôt en cours va à son terme (son suivi compris), le temps virtuel
    // passant par pas de 500 ms.
    void finirLeDepot() {
        for (int i = 0; i < 400 && enregistreur->depotEnCours(); ++i) {
            Tests::attendreQue([] { return false; }, 5);
            horloge.avancer(500);
            traiter();
        }
    }
    // Attend, sans faire passer le temps virtuel, que le `n`-ième échec soit rendu.
    bool echecRendu(int n) {
        return Tests::attendreQue([&] { return echecs >= n && !enregistreur->depotEnCours(); }, 5000) && echecs == n;
    }
    QTemporaryDir recus;
    int echecs = 0;
};

// Un dépôt manqué que le service pourrait accepter plus tard se retente seul,
// 2 s après le premier échec, puis 4 s, 8 s… : rien ne part une milliseconde
// avant, l'essai part à l'heure ; la panne levée, le dépôt se termine sans
// geste et le service tient le son entier. Un refus qu'un nouvel essai ne
// réparerait pas ne se retente jamais seul, et « Réessayer le dépôt » reste.
TEST_P(NouvelEssaiDuDepot, SeRetenteSeulOuAttendLeGeste) {
    const auto& c = GetParam();
    enregistrer(0.3f);
    ReponseScriptee refus = c.refus;
    refus.fois = 0;  // jusqu'à la fin de la panne
    serveur.scripter(c.methode, c.chemin, refus);
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::echec);
    ASSERT_TRUE(echecRendu(1));
    ASSERT_TRUE(enregistreur->fichierAudio());
    const QByteArray son = contenuDe(*enregistreur->fichierAudio());
    ASSERT_FALSE(son.isEmpty());

    if (c.retente) {
        qint64 attente = Enregistreur::kPremierEssaiDuDepotMs;
        for (int n = 1; n <= c.echecs; ++n) {
            SCOPED_TRACE("échec " + std::to_string(n));
            ASSERT_TRUE(echecRendu(n));
            EXPECT_TRUE(enregistreur->depotEnEchec());
            if (n == c.echecs)
                serveur.oublierScripts();
            const auto essais = sur(c.chemin, c.methode).size();
            horloge.avancer(attente - 1);
            traiter();
            Tests::attendreQue([] { return false; }, 20);
            EXPECT_FALSE(enregistreur->depotEnCours());
            EXPECT_EQ(sur(c.chemin, c.methode).size(), essais);
            horloge.avancer(1);
            EXPECT_TRUE(enregistreur->depotEnCours()) << "pas de nouvel essai après " << attente << " ms";
            attente *= 2;
        }
        finirLeDepot();
        EXPECT_EQ(echecs, c.echecs);
        EXPECT_FALSE(enregistreur->depotEnEchec());
        EXPECT_FALSE(enregistreur->noteId());
        EXPECT_EQ(enregistreur->derniereDeposee(), QStringLiteral("n1"));
        EXPECT_EQ(contenuDe(recus.filePath(QStringLiteral("n1.flac"))), son);
        EXPECT_EQ(sur(kAudio, "POST").size(), 1u);
        EXPECT_TRUE(J::orphelins().empty());
        return;
    }

    // Aucun nouvel essai seul, même dix minutes plus tard.
    const auto essais = sur(c.chemin, c.methode).size();
    for (int i = 0; i < 60; ++i) {
        horloge.avancer(10000);
        traiter();
        Tests::attendreQue([] { return false; }, 2);
    }
    EXPECT_EQ(sur(c.chemin, c.methode).size(), essais);
    EXPECT_EQ(echecs, 1);
    EXPECT_TRUE(enregistreur->depotEnEchec());
    EXPECT_TRUE(enRegle());
    ASSERT_FALSE(enregistreur->alertes().empty());
    EXPECT_EQ(enregistreur->alertes()[0].action(), Captation::ActionAlerte::reessayerDepot);
    // Le geste, lui, essaie encore : la panne levée, le dépôt se termine.
    if (!c.sessionGardee)
        return;
    serveur.oublierScripts();
    enregistreur->agir(Captation::ActionAlerte::reessayerDepot);
    EXPECT_TRUE(enregistreur->depotEnCours());
    finirLeDepot();
    EXPECT_EQ(enregistreur->derniereDeposee(), QStringLiteral("n1"));
    EXPECT_EQ(contenuDe(recus.filePath(QStringLiteral("n1.flac"))), son);
}

namespace {

ReponseScriptee refusDe(int statut, std::string corps = R"({"error":"Refus du service."})") {
    return ReponseScriptee{statut, std::move(corps)};
}

ReponseScriptee coupure() {
    ReponseScriptee r;
    r.couper = true;
    return r;
}

ReponseScriptee pageDeFrontal() {
    ReponseScriptee r{503, "<html><body><h1>503 Service Unavailable</h1></body></html>"};
    r.entetes = {{"Content-Type", "text/html"}};
    return r;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(
    Cas, NouvelEssaiDuDepot,
    ::testing::Values(CasNouvelEssai{"ConnexionCoupee", "PUT", kAudio, coupure(), 3, true},
                      CasNouvelEssai{"PageDeFrontal503", "PUT", kAudio, pageDeFrontal(), 2, true},
                      CasNouvelEssai{"Erreur500", "PUT", kAudio, refusDe(500), 1, true},
                      CasNouvelEssai{"TranscriptionEn500", "POST", kReunion, refusDe(500), 2, true},
                      CasNouvelEssai{"Delai408", "PUT", kAudio, refusDe(408), 1, true},
                      CasNouvelEssai{"TropDeDemandes429", "PUT", kAudio, refusDe(429), 1, true},
                      CasNouvelEssai{"Refus499", "PUT", kAudio, refusDe(499), 1, false},
                      CasNouvelEssai{"Refus400", "PUT", kAudio, refusDe(400), 1, false},
                      CasNouvelEssai{"Refus409", "PUT", kAudio, refusDe(409), 1, false},
                      CasNouvelEssai{"Refus428", "PUT", kAudio, refusDe(428), 1, false},
                      CasNouvelEssai{"Interdit403", "PUT", kAudio, refusDe(403), 1, false},
                      CasNouvelEssai{"TranscriptionInterdite403", "POST", kReunion, refusDe(403), 1, false},
                      CasNouvelEssai{"SessionPerdue401", "PUT", kAudio,
                                     refusDe(401, R"({"error":"Session expirée."})"), 1, false, false}),
    [](const auto& info) { return std::string(info.param.nom); });

// Les attentes doublent jusqu'à 60 s (32 s, puis 60 s et non 64 s) ; le
// bouton essaie aussitôt sans attendre l'essai prévu, qui ne part pas en plus ;
// après un dépôt réussi, le premier échec du suivant attend de nouveau 2 s.
TEST_F(NouvelEssaiDuDepot, LesAttentesDoublentJusquAuPlafondEtRepartentApresUnDepot) {
    enregistrer(0.3f);
    ReponseScriptee panne{500, R"({"error":"panne"})"};
    panne.fois = 0;
    serveur.scripter("PUT", kAudio, panne);
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::echec);
    const std::vector<qint64> attentes{2000, 4000, 8000, 16000, 32000, 60000, 60000};
    for (std::size_t n = 0; n < attentes.size(); ++n) {
        SCOPED_TRACE("échec " + std::to_string(n + 1));
        ASSERT_TRUE(echecRendu(int(n) + 1));
        EXPECT_TRUE(horloge.echeanceDans(attentes[n]));
        if (n + 1 == attentes.size())
            break;
        horloge.avancer(attentes[n]);
        EXPECT_TRUE(enregistreur->depotEnCours());
    }
    // Le geste n'attend pas l'essai prévu 60 s après le septième échec, et
    // celui-ci ne part pas en plus : le suivant vient 60 s après le geste.
    horloge.avancer(30000);
    traiter();
    EXPECT_FALSE(enregistreur->depotEnCours());
    const auto essais = sur(kAudio, "PUT").size();
    enregistreur->reessayerDepot();
    EXPECT_TRUE(enregistreur->depotEnCours());
    ASSERT_TRUE(echecRendu(int(attentes.size()) + 1));
    EXPECT_EQ(sur(kAudio, "PUT").size(), essais + 1);
    serveur.oublierScripts();
    horloge.avancer(30000);
    traiter();
    Tests::attendreQue([] { return false; }, 20);
    EXPECT_FALSE(enregistreur->depotEnCours());
    EXPECT_EQ(sur(kAudio, "PUT").size(), essais + 1);
    horloge.avancer(29999);
    EXPECT_FALSE(enregistreur->depotEnCours());
    horloge.avancer(1);
    EXPECT_TRUE(enregistreur->depotEnCours());
    finirLeDepot();
    EXPECT_EQ(enregistreur->derniereDeposee(), QStringLiteral("n1"));
    EXPECT_EQ(sur(kAudio, "POST").size(), 1u);

    // Un autre enregistrement : son premier échec attend 2 s, pas 60.
    echecs = 0;
    enregistrer(0.3f);
    serveur.scripter("PUT", kAudio, panne);
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::echec);
    ASSERT_TRUE(echecRendu(1));
    EXPECT_TRUE(horloge.echeanceDans(2000));
    horloge.avancer(2000);
    EXPECT_TRUE(enregistreur->depotEnCours());
}

// Une transcription refusée : la reprise la renvoie, puis 4 Mio tout juste en
// une seule partie.
TEST_F(ArretDepot, UneTranscriptionRefuseeSeRenvoieEtQuatreMioPartentEnUnePartie) {
    enregistrer(0.3f);
    serveur.scripter("POST", kReunion, {500, R"({"error":"panne"})"});
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::echec);
    EXPECT_FALSE(enregistreur->sessionDeposee());
    EXPECT_TRUE(index().empty());
    EXPECT_TRUE(enRegle());

    remplir(*enregistreur->fichierAudio(), 4 * 1024 * 1024);
    serveur.oublierRequetes();
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::depose);
    EXPECT_EQ(sur(kReunion, "POST").size(), 1u);
    EXPECT_EQ(index(), std::vector<std::string>{"index=0:" + k4Mio});
    EXPECT_EQ(sur(kAudio, "POST").size(), 1u);
    EXPECT_FALSE(enregistreur->traitement());
}

// Une séance déposée se dit une fois, avec son temps de réunion à l'arrêt : un
// dépôt refusé puis renvoyé ne la dit qu'à sa réussite, du même temps.
TEST_F(ArretDepot, UneSeanceDeposeeSeDitUneFoisAvecSonTempsALArret) {
    std::vector<std::pair<QString, double>> dites;
    QObject::connect(enregistreur.get(), &Enregistreur::seanceDeposee,
                     [&](const QString& note, double duree) { dites.emplace_back(note, duree); });
    enregistrer(0.3f, 3000);
    serveur.scripter("POST", kReunion, {500, R"({"error":"panne"})"});
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::echec);
    EXPECT_TRUE(dites.empty());
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::depose);
    ASSERT_EQ(dites.size(), 1u);
    EXPECT_EQ(dites[0].first, u"n1"_qs);
    EXPECT_NEAR(dites[0].second, 3.0, 0.25);
}

// La lecture des intervenants ramassée à l'arrêt ne part qu'avec l'option
// allumée et disponible au dépôt : la chronologie et le titre lu, ensemble.
TEST_F(ArretDepot, LaChronologieEtLeTitreLuNePartentQuAvecLOptionAllumeeEtDisponible) {
    struct Cas {
        bool actif;
        bool disponible;
        bool part;
    };
    for (const Cas c : {Cas{true, true, true}, Cas{true, false, false}, Cas{false, true, false}}) {
        SCOPED_TRACE(std::to_string(c.actif) + "/" + std::to_string(c.disponible));
        Defauts::standard().ecrire(QStringLiteral("quorel.quiParle.actif"), c.actif);
        ServicesEnregistreur s;
        s.collecter = [](double) {
            ChronologieQuiParle chronologie;
            chronologie.noms = {QStringLiteral("Alice Martin")};
            return std::optional(chronologie);
        };
        s.titreCollecte = [] { return std::optional<QString>(QStringLiteral("Point hebdo")); };
        s.lectureDisponible = [c] { return c.disponible; };
        enregistreur.reset();
        traiter();
        enregistreur = std::make_unique<Enregistreur>(services(), std::move(s));
        enregistrer(0.3f);
        EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::depose);
        ASSERT_EQ(sur(kReunion, "POST").size(), 1u);
        const auto depot = nlohmann::json::parse(sur(kReunion, "POST")[0].corps);
        EXPECT_EQ(depot.contains("chronologie"), c.part);
        EXPECT_EQ(depot.contains("titreLu"), c.part);
        if (c.part) {
            EXPECT_EQ(depot["chronologie"]["noms"], nlohmann::json::array({"Alice Martin"}));
            EXPECT_EQ(depot["titreLu"], "Point hebdo");
        }
    }
    Defauts::standard().supprimer(QStringLiteral("quorel.quiParle.actif"));
}

// Rien d'enregistré : aucun dépôt, le fichier et le journal effacés, un seul
// rendu du bail, la note annoncée modifiée.
TEST_F(ArretDepot, SansAucuneParoleLIssueEstVideEtLeBailEstRenduUneFois) {
    enregistrer(0.0f, 0);
    const QString chemin = *J::orphelins().at(0).audio;
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::vide);
    EXPECT_EQ(enregistreur->erreur(), Enregistreur::texteVide());
    EXPECT_FALSE(enregistreur->noteId());
    EXPECT_FALSE(enregistreur->depotEnCours());
    EXPECT_FALSE(QFile::exists(chemin));
    EXPECT_TRUE(J::orphelins().empty());
    EXPECT_TRUE(sur(kReunion, "POST").empty());
    int rendus = 0;
    for (const auto& q : sur(kBail, "POST")) {
        const auto corps = nlohmann::json::parse(q.corps);
        if (corps.value("relacher", false)) {
            ++rendus;
            EXPECT_EQ(corps["kind"], "enregistrement");
            EXPECT_EQ(corps["holder"], enregistreur->jetonBail().toStdString());
        }
    }
    EXPECT_EQ(rendus, 1);
    EXPECT_EQ(modifiees, std::vector<QString>{QStringLiteral("n1")});
    // plus d'entretien du bail après la séance
    serveur.oublierRequetes();
    for (int i = 0; i < 5; ++i) {
        horloge.avancer(20000);
        Tests::attendreQue([] { return false; }, 20);
    }
    EXPECT_TRUE(sur(kBail, "POST").empty());
}

// Un rendu du bail qui ne répond pas est abandonné au bout de 3 s.
TEST_F(ArretDepot, UnRenduDuBailSansReponseEstAbandonneAuBoutDeTroisSecondes) {
    ReponseScriptee lente;
    lente.delai = std::chrono::milliseconds(4000);
    serveur.scripter("POST", kBail, lente);
    bool fini = false;
    auto rendu = [](Enregistreur& e, Session* s, bool& f) -> QCoro::Task<> {
        co_await e.rendreLeBail(QStringLiteral("n1"), s);
        f = true;
    }(*enregistreur, session.get(), fini);
    Tests::attendreQue([&] { return !sur(kBail, "POST").empty(); }, 2000);
    horloge.avancer(2900);
    Tests::attendreQue([&] { return fini; }, 100);
    EXPECT_FALSE(fini);
    horloge.avancer(200);
    Tests::attendreQue([&] { return fini; }, 1000);
    EXPECT_TRUE(fini);
    EXPECT_TRUE(serveur.attendreAbandon(kBail, std::chrono::milliseconds(6000)));
}

// Avant de quitter : rien sans note ; pendant un dépôt, la fin de celui-ci.
TEST_F(ArretDepot, AvantDeQuitterAttendLeDepotEnCours) {
    bool fini = false;
    auto sans = [](Enregistreur& e, bool& f) -> QCoro::Task<> {
        co_await e.deposerAvantDeQuitter();
        f = true;
    }(*enregistreur, fini);
    EXPECT_TRUE(fini);

    enregistrer(0.3f);
    [[maybe_unused]] auto depot = enregistreur->arreterEtDeposer();
    ASSERT_TRUE(enregistreur->depotEnCours());
    fini = false;
    auto pendant = [](Enregistreur& e, bool& f) -> QCoro::Task<> {
        co_await e.deposerAvantDeQuitter();
        f = true;
    }(*enregistreur, fini);
    EXPECT_FALSE(fini);
    for (int i = 0; i < 400 && !fini; ++i) {
        Tests::attendreQue([&] { return fini; }, 5);
        horloge.avancer(100);
        traiter();
    }
    EXPECT_TRUE(fini);
    EXPECT_FALSE(enregistreur->depotEnCours());
    EXPECT_EQ(enregistreur->derniereDeposee(), QStringLiteral("n1"));
    EXPECT_EQ(sur(kAudio, "POST").size(), 1u);
    // le suivi a eu lieu avant
    EXPECT_EQ(sur(kEtat, "GET").size(), 3u);
}

// Un service qui traite toujours : le suivi s'arrête après 600 s, une lecture
// toutes les 2 s environ ; une lecture en échec l'arrête aussitôt.
TEST_F(ArretDepot, LeSuiviDuTraitementSArreteApresSixCentsSecondesOuAuPremierEchec) {
    enregistrer(0.3f);
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::depose);
    serveur.oublierRequetes();
    modifiees.clear();
    ReponseScriptee enCours{200, R"({"etat":"en_cours","duree":1})"};
    enCours.fois = 0;
    serveur.scripter("GET", kEtat, enCours);
    // Le temps avance par pas de 250 ms, chaque pas après les réponses rendues.
    bool fini = false;
    auto suivi = [](Enregistreur& e, Session* s, bool& f) -> QCoro::Task<> {
        co_await e.suivreLaTranscription(QStringLiteral("n1"), s);
        f = true;
    }(*enregistreur, session.get(), fini);
    EXPECT_EQ(enregistreur->traitement(), Enregistreur::texteTraitement());
    for (int i = 0; i < 4000 && !fini; ++i) {
        Tests::attendreQue([] { return false; }, 2);
        horloge.avancer(250);
        traiter();
    }
    EXPECT_TRUE(fini);
    const auto lectures = sur(kEtat, "GET").size();
    // Le temps virtuel court aussi pendant chaque lecture (sur la vraie boucle
    // locale) : seul le plafond, une lecture toutes les 2 s au plus, est exact.
    EXPECT_GE(lectures, 50u);
    EXPECT_LE(lectures, 302u);
    EXPECT_EQ(modifiees, std::vector<QString>{QStringLiteral("n1")});
    EXPECT_FALSE(enregistreur->traitement());

    serveur.oublierScripts();
    serveur.oublierRequetes();
    serveur.scripter("GET", kEtat, {200, R"({"etat":"en_attente","duree":0})"});
    serveur.scripter("GET", kEtat, {500, R"({"error":"panne"})"});
    mener(vrai(enregistreur->suivreLaTranscription(QStringLiteral("n1"), session.get())));
    EXPECT_EQ(sur(kEtat, "GET").size(), 2u);
}

// La fin de la réunion arrête et dépose ; la veille l'annonce, sauf quand rien
// n'a été enregistré.
struct CasFin {
    float niveau;
    std::int64_t ms;
    bool refuse;
    std::vector<QString> annonces;
};

void PrintTo(const CasFin& c, std::ostream* os) {
    *os << "niveau " << c.niveau << ", " << c.ms << " ms" << (c.refuse ? ", refusé" : "");
}

class FinDeReunion : public ArretDepot, public ::testing::WithParamInterface<CasFin> {};

TEST_P(FinDeReunion, ArreteDeposeEtAnnonce) {
    const auto& c = GetParam();
    enregistrer(c.niveau, c.ms);
    if (c.refuse)
        serveur.scripter("POST", kReunion, {500, R"({"error":"panne"})"});
    Captation::IdentiteApplication visio;
    visio.nom = QStringLiteral("Visio");
    enregistreur->captation().surFin(Captation::EvenementFin::terminer(visio));
    // La réunion dure ce que dit le cas : le temps virtuel attend que la
    // captation soit arrêtée, sans quoi ses pas écriraient du silence en plus.
    ASSERT_TRUE(Tests::attendreQue([&] { return !enregistreur->captation().etat().enCours; }, 10000));
    for (int i = 0; i < 400 && (enregistreur->depotEnCours() || annonces.empty()); ++i) {
        Tests::attendreQue([] { return false; }, 5);
        horloge.avancer(500);
        traiter();
    }
    EXPECT_EQ(annonces, c.annonces);
    // après un dépôt manqué, une autre fin ne fait rien
    enregistreur->captation().surFin(Captation::EvenementFin::terminer(visio));
    EXPECT_FALSE(enregistreur->depotEnCours());
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FinDeReunion,
    ::testing::Values(CasFin{0.3f, 2000, false, {QStringLiteral("n1|  Point budget\n|Visio|depose")}},
                      CasFin{0.3f, 2000, true, {QStringLiteral("n1|  Point budget\n|Visio|echec")}},
                      CasFin{0.0f, 0, false, {}}));

// ---- Remèdes des alertes ----

struct CasReglages {
    std::vector<QString> presents;
    std::optional<CommandeReglages> attendue;
};

void PrintTo(const CasReglages& c, std::ostream* os) {
    *os << c.presents.size() << " programme(s)" << (c.attendue ? " : " + c.attendue->programme.toStdString() : "");
}

class ReglagesDuSon : public ::testing::TestWithParam<CasReglages> {};

TEST_P(ReglagesDuSon, PremiereCommandePresente) {
    const auto& c = GetParam();
    const auto existe = [&](const QString& p) {
        return std::find(c.presents.begin(), c.presents.end(), p) != c.presents.end();
    };
    EXPECT_EQ(commandeReglagesDuSon(existe), c.attendue);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ReglagesDuSon,
    ::testing::Values(CasReglages{{QStringLiteral("gnome-control-center"), QStringLiteral("pavucontrol")},
                                  CommandeReglages{QStringLiteral("gnome-control-center"), {QStringLiteral("sound")}}},
                      CasReglages{
                          {QStringLiteral("systemsettings"), QStringLiteral("pavucontrol")},
                          CommandeReglages{QStringLiteral("systemsettings"), {QStringLiteral("kcm_pulseaudio")}}},
                      CasReglages{{QStringLiteral("pavucontrol")}, CommandeReglages{QStringLiteral("pavucontrol"), {}}},
                      CasReglages{{}, std::nullopt}));

TEST_F(ArretDepot, LesRemedesSansDepotManqueNiApplicationNouvelle) {
    int reglages = 0;
    ServicesEnregistreur s;
    s.ouvrirLesReglagesDuSon = [&] { ++reglages; };
    enregistreur = std::make_unique<Enregistreur>(services(), std::move(s));
    traiter();
    enregistreur->agir(Captation::ActionAlerte::reessayerDepot);
    EXPECT_FALSE(enregistreur->depotEnCours());
    enregistreur->agir(Captation::ActionAlerte::choisirMicro);
    EXPECT_TRUE(enregistreur->choixMicroDemande());
    enregistreur->agir(Captation::ActionAlerte::ouvrirReglagesMicro);
    enregistreur->agir(Captation::ActionAlerte::ouvrirReglagesSon);
    EXPECT_EQ(reglages, 2);

    // toutLeMac retenu une fois ; le même choix ne réécrit rien
    enregistreur->agir(Captation::ActionAlerte::capterToutLeSonDuMac);
    EXPECT_EQ(enregistreur->source(), Captation::SourceCaptation::toutLeMac);
    EXPECT_EQ(Memoires::sourceParDefaut(), Captation::SourceCaptation::toutLeMac);
    Defauts::standard().supprimer(Memoires::cleSourceParDefaut);
    enregistreur->agir(Captation::ActionAlerte::capterToutLeSonDuMac);
    EXPECT_FALSE(Defauts::standard().texte(Memoires::cleSourceParDefaut));

    // aucune application au micro : rien à accepter
    enregistreur->agir(Captation::ActionAlerte::capterSonSon);
    EXPECT_TRUE(enregistreur->applicationsSuivies().empty());
}

// ---- Ce que l'enregistreur retient ----

TEST_F(ArretDepot, LAncienReglageNeSeConvertitQueSIlEstUnBooleen) {
    Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QStringLiteral("inconnue"));
    Defauts::standard().ecrire(Memoires::cleEnPersonne, true);
    EXPECT_EQ(Memoires::sourceParDefaut(), Captation::SourceCaptation::microSeul);
    EXPECT_EQ(Defauts::standard().texte(Memoires::cleSourceParDefaut), QStringLiteral("microSeul"));
    EXPECT_FALSE(Defauts::standard().valeur(Memoires::cleEnPersonne));

    Defauts::standard().supprimer(Memoires::cleSourceParDefaut);
    Defauts::standard().ecrire(Memoires::cleEnPersonne, QStringLiteral("oui"));
    EXPECT_EQ(Memoires::sourceParDefaut(), Captation::SourceCaptation::applications);
    EXPECT_EQ(Defauts::standard().texte(Memoires::cleEnPersonne), QStringLiteral("oui"));
    EXPECT_FALSE(Defauts::standard().texte(Memoires::cleSourceParDefaut));
}

TEST_F(ArretDepot, UneTableParApplicationAvecUneValeurQuiNEstPasUnTexteNeRetientRien) {
    const Captation::CleApplication visio{QStringLiteral("bundle:org.exemple.Visio")};
    Memoires::retenirPour(visio, Captation::SourceCaptation::toutLeMac);
    EXPECT_EQ(Memoires::sourceMemorisee(visio), Captation::SourceCaptation::toutLeMac);
    QVariantMap table{{visio.rawValue, QStringLiteral("microSeul")}, {QStringLiteral("bundle:autre"), 3}};
    Defauts::standard().ecrire(Memoires::cleSourceParApplication, table);
    EXPECT_FALSE(Memoires::sourceMemorisee(visio));
}

// Ranger le son : le même chemin s'il est déjà à côté des journaux ; un fichier
// du même nom y est remplacé.
TEST_F(ArretDepot, MettreALAbriRangeOuRendLeMemeChemin) {
    const QString nom = QStringLiteral("quorel-reunion-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                        QStringLiteral(".flac");
    const QString source = QDir(*J::dossierAudio()).filePath(nom);
    const QString cible = QDir(*J::dossier()).filePath(nom);
    remplir(source, 10);
    remplir(cible, 3);
    EXPECT_EQ(J::mettreALAbri(source), cible);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(QFileInfo(cible).size(), 10);
    EXPECT_EQ(J::mettreALAbri(cible), cible);
    EXPECT_TRUE(QFile::exists(cible));
    EXPECT_FALSE(J::mettreALAbri(QDir(*J::dossierAudio()).filePath(QStringLiteral("absent.flac"))));
}

// La route du direct : l'arrêt attend la fin des transcriptions, 3 s au plus
// quand le moteur ne finit pas, puis le texte resté en cours devient un tour
// figé à l'instant de l'arrêt ; la transcription part seule, sans son.
TEST_F(ArretDepot, SurLaRouteDuDirectLeDernierTexteEnCoursDevientUnTour) {
    moteur.installees = {QStringLiteral("fr-FR")};
    moteur.finalisationPendante = true;
    moteur.resultats = {{0.3, {QStringLiteral("dernier mot"), 0.1, 0.3, false, {}}}};
    enregistreur->choisirLaLangue(QStringLiteral("fr-FR"));
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), session.get(), true, false));
    traiter();
    ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    ASSERT_TRUE(enregistreur->enDirect());
    amplitude = 0.3f;
    for (int i = 0; i < 300 && enregistreur->parole().enCours().empty(); ++i)
        avancer(10);
    ASSERT_FALSE(enregistreur->parole().enCours().empty());
    amplitude = 0;
    serveur.oublierRequetes();

    const qint64 debut = horloge.monotoneMs();
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::depose);
    EXPECT_GE(horloge.monotoneMs() - debut, Enregistreur::kFinAnalyseursMaxMs);
    for (const auto& a : moteur.analyses())
        EXPECT_TRUE(a->annulee);
    ASSERT_EQ(sur(kReunion, "POST").size(), 1u);
    const auto depot = nlohmann::json::parse(sur(kReunion, "POST")[0].corps);
    ASSERT_EQ(depot["segments"].size(), 1u);
    EXPECT_EQ(depot["segments"][0]["texte"], "dernier mot");
    EXPECT_EQ(depot["segments"][0]["voie"], "micro");
    EXPECT_EQ(depot["segments"][0]["t0"], depot["segments"][0]["t1"]);
    EXPECT_FALSE(depot.contains("audio"));
    EXPECT_TRUE(sur(kAudio, "PUT").empty());
    EXPECT_FALSE(enregistreur->noteId());
    EXPECT_TRUE(J::orphelins().empty());
}

// ---- Un moteur qui ne revient pas ----

// Une voie dont l'analyse reste bloquée, dans sa mise en route (elle ne rend
// rien) ou dans sa fin (elle a rendu ses mots, sa finalisation ne vient
// pas), sa destruction attendant comme on attend un fil : l'arrêt ne l'attend
// pas plus que ses bornes, dépose ce qui a été transcrit, et l'analyse lâchée
// finit à côté quand elle revient.
struct CasVoieBloquee {
    const char* nom;
    Plateforme::MoteurTranscriptionEnMemoire::Blocage moi;
    Plateforme::MoteurTranscriptionEnMemoire::Blocage eux;
    std::vector<std::string> deposes;  // voie:texte
};

void PrintTo(const CasVoieBloquee& c, std::ostream* os) {
    *os << c.nom;
}

class VoieBloquee : public ArretDepot, public ::testing::WithParamInterface<CasVoieBloquee> {
protected:
    VoieBloquee() {
        Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QStringLiteral("toutLeMac"));
        poserProcessus({Captation::Banc::processus(Captation::Banc::kPidVisio, false, true)});
        for (auto* m : {&moteurs.moi, &moteurs.eux})
            m->installees = {QStringLiteral("fr-FR")};
        moteurs.moi.resultats = {{0.5, {QStringLiteral("bonjour à tous"), 0.1, 0.5, true, {}}}};
        moteurs.eux.resultats = {{0.5, {QStringLiteral("merci beaucoup"), 0.1, 0.5, true, {}}}};
        moteurs.moi.blocage = GetParam().moi;
        moteurs.eux.blocage = GetParam().eux;
        Plateforme::MoteurTranscription::installer(&moteurs);
    }
    ~VoieBloquee() override {
        // Ce qui resterait bloqué revient avant la fin du cas.
        moteurs.moi.loquet->ouvrir();
        moteurs.eux.loquet->ouvrir();
        enregistreur.reset();
        traiter();
        detruites(5000);
    }
    // Toutes les analyses créées ont fini leur destruction, `ms` au plus.
    bool detruites(int ms) {
        const auto toutes = [this] {
            for (auto* m : {&moteurs.moi, &moteurs.eux})
                for (const auto& a : m->analyses())
                    if (!a->detruite)
                        return false;
            return true;
        };
        const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!toutes() && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return toutes();
    }
    MoteurDeuxVoies moteurs;
};

TEST_P(VoieBloquee, LArretNeLAttendPasEtDeposeCeQuiEstTranscrit) {
    enregistreur->choisirLaLangue(QStringLiteral("fr-FR"));
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), session.get(), true, false));
    traiter();
    ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    ASSERT_TRUE(enregistreur->enDirect());
    ASSERT_EQ(moteurs.moi.analyses().size(), 1u);
    ASSERT_EQ(moteurs.eux.analyses().size(), 1u);
    amplitude = 0.3f;
    amplitudeEux = 0.3f;
    avancer(1500);
    amplitude = 0;
    amplitudeEux = 0;
    serveur.oublierRequetes();

    const auto debut = std::chrono::steady_clock::now();
    EXPECT_EQ(mener(enregistreur->arreterEtDeposer()), IssueDepot::depose);
    const auto duree =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - debut).count();
    // Une destruction attendue jusqu'au bout prendrait kSecoursMs.
    EXPECT_LT(duree, 2000) << "l'arrêt a attendu une analyse bloquée";
    EXPECT_FALSE(enregistreur->noteId());
    EXPECT_FALSE(enregistreur->depotEnCours());

    ASSERT_EQ(sur(kReunion, "POST").size(), 1u);
    const auto depot = nlohmann::json::parse(sur(kReunion, "POST")[0].corps);
    std::vector<std::string> deposes;
    for (const auto& s : depot["segments"])
        deposes.push_back(s["voie"].get<std::string>() + ":" + s["texte"].get<std::string>());
    std::sort(deposes.begin(), deposes.end());
    EXPECT_EQ(deposes, GetParam().deposes);
    EXPECT_TRUE(J::orphelins().empty());

    // Les analyses lâchées finissent seules quand leur moteur revient.
    moteurs.moi.loquet->ouvrir();
    moteurs.eux.loquet->ouvrir();
    EXPECT_TRUE(detruites(2000));
    for (auto* m : {&moteurs.moi, &moteurs.eux})
        for (const auto& a : m->analyses())
            EXPECT_TRUE(a->annulee);
}

using B = Plateforme::MoteurTranscriptionEnMemoire::Blocage;
INSTANTIATE_TEST_SUITE_P(
    Arret, VoieBloquee,
    ::testing::Values(
        CasVoieBloquee{"MoiBloqueeALaFin", B::aLaFin, B::aucun, {"micro:bonjour à tous", "systeme:merci beaucoup"}},
        CasVoieBloquee{"EuxBloqueeAuDemarrage", B::aucun, B::auDemarrage, {"micro:bonjour à tous"}},
        CasVoieBloquee{
            "LesDeuxBloqueesALaFin", B::aLaFin, B::aLaFin, {"micro:bonjour à tous", "systeme:merci beaucoup"}}),
    [](const auto& info) { return std::string(info.param.nom); });

// ---- Le disque du son plein ----

namespace {

bool dansLeDossierAudio(const QString& nom) {
    return nom.startsWith(QStringLiteral("quorel-reunion-")) && nom.endsWith(QStringLiteral(".flac"));
}

}  // namespace

// Le disque du son qui n'accepte rien au démarrage : le démarrage échoue, dit
// pourquoi en français, et ne laisse ni fichier ni journal.
struct CasDisqueAuDemarrage {
    const char* nom;
    bool lectureSeule;
    QString texte;
};

void PrintTo(const CasDisqueAuDemarrage& c, std::ostream* os) {
    *os << c.nom;
}

class DisqueAuDemarrage : public ArretDepot, public ::testing::WithParamInterface<CasDisqueAuDemarrage> {};

TEST_P(DisqueAuDemarrage, LeDemarrageEchoueEnFrancaisSansRienLaisser) {
    const auto& c = GetParam();
    const QString audio = *J::dossierAudio();
    Tests::PetitDisque disque(audio, 64 * 1024, c.lectureSeule);
    if (!disque.monte()) {
        GTEST_SKIP() << disque.raison().toStdString();
    }
    if (!c.lectureSeule) {
        ASSERT_TRUE(disque.remplir(0));
    }
    serveur.oublierRequetes();
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), session.get(), true, false));
    traiter();
    EXPECT_FALSE(enregistreur->noteId());
    EXPECT_EQ(enregistreur->erreur(), c.texte);
    EXPECT_TRUE(J::orphelins().empty());
    for (const auto& nom : QDir(audio).entryList(QDir::Files))
        EXPECT_FALSE(dansLeDossierAudio(nom)) << nom.toStdString();
    EXPECT_TRUE(sur(kReunion, "POST").empty());
    // Ce qui empêche le démarrage se sait avant lui (la fenêtre ne crée alors
    // aucune note) : le même texte, et l'essai ne laisse aucun fichier.
    EXPECT_EQ(Tests::attendre(enregistreur->empechementAuDemarrage()), c.texte);
    for (const auto& nom : QDir(audio).entryList(QDir::Files))
        EXPECT_FALSE(dansLeDossierAudio(nom)) << nom.toStdString();
}

// Rien n'empêche le démarrage : aucun texte, et l'essai du fichier du son s'efface.
TEST_F(ArretDepot, RienNEmpecheLeDemarrageSurUnDisqueQuiAccepte) {
    const QString audio = *J::dossierAudio();
    EXPECT_EQ(Tests::attendre(enregistreur->empechementAuDemarrage()), std::nullopt);
    for (const auto& nom : QDir(audio).entryList(QDir::Files))
        EXPECT_FALSE(dansLeDossierAudio(nom)) << nom.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DisqueAuDemarrage,
    ::testing::Values(
        CasDisqueAuDemarrage{"plein", false,
                             QStringLiteral("Le son de la réunion ne peut pas être écrit : le disque est "
                                            "plein. Libérez de la place, puis relancez l'enregistrement.")},
        CasDisqueAuDemarrage{"en lecture seule", true,
                             QStringLiteral("Le son de la réunion ne peut pas être écrit : le disque "
                                            "n'accepte que la lecture.")}));

// Le disque du son se remplit pendant l'enregistrement : l'enregistrement
// s'arrête là et le dit en français (message passager et `erreur`, qui reste
// après le dépôt) ; ce que le fichier tenait est déposé tel quel.
TEST_F(ArretDepot, UnDisquePleinEnCoursArreteLEnregistrementEtDeposeCeQuiEstEcrit) {
    // Un fil du réservoir commun né avant le disque, comme après un cas
    // d'avant dans le même processus : l'en-tête s'y complète aussi.
    QtConcurrent::run([] {}).waitForFinished();
    const QString audio = *J::dossierAudio();
    Tests::PetitDisque disque(audio, 256 * 1024);
    if (!disque.monte()) {
        GTEST_SKIP() << disque.raison().toStdString();
    }
    ASSERT_TRUE(disque.remplir(8 * 1024));
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), session.get(), true, false));
    traiter();
    ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    const QString chemin = *J::orphelins().at(0).audio;
    ASSERT_TRUE(chemin.startsWith(audio));
    serveur.oublierRequetes();
    Toasts::partage().fermer();

    amplitude = 0.3f;
    for (int i = 0; i < 600 && !enregistreur->erreur(); ++i)
        avancer(100);
    amplitude = 0;
    ASSERT_TRUE(enregistreur->erreur()) << "le disque ne s'est pas rempli";
    const QString texte = QStringLiteral(
        "L'enregistrement s'est arrêté : le disque est plein. Ce qui a été enregistré jusque-là est gardé et déposé "
        "dans la note.");
    EXPECT_EQ(*enregistreur->erreur(), texte);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, texte);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    // Ce que le fichier tient : un flux valide, gardé jusqu'au dépôt.
    QByteArray ecrit;
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ecrit = f.readAll();
    }
    EXPECT_TRUE(EcrivainAudio::tientDuSon(chemin));
    EXPECT_TRUE(enregistreur->depotEnCours());

    for (int i = 0; i < 4000 && (enregistreur->noteId() || enregistreur->depotEnCours()); ++i) {
        Tests::attendreQue([] { return false; }, 5);
        horloge.avancer(500);
        traiter();
    }
    EXPECT_FALSE(enregistreur->noteId());
    EXPECT_FALSE(enregistreur->depotEnCours());
    EXPECT_FALSE(enregistreur->depotEnEchec());
    EXPECT_EQ(enregistreur->derniereDeposee(), QStringLiteral("n1"));
    EXPECT_EQ(enregistreur->erreur(), texte);
    ASSERT_EQ(sur(kReunion, "POST").size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(sur(kReunion, "POST")[0].corps)["audio"]["mime"], "audio/flac");
    QByteArray recu;
    for (const auto& q : sur(kAudio, "PUT"))
        recu.append(q.corps.data(), qsizetype(q.corps.size()));
    // Les mêmes trames ; l'en-tête, laissé à 0 échantillon par l'arrêt, est
    // complété avant l'envoi (nombre d'échantillons et empreinte, octets 21 à 41).
    ASSERT_EQ(recu.size(), ecrit.size());
    EXPECT_EQ(recu.left(21), ecrit.left(21));
    EXPECT_EQ(recu.mid(42), ecrit.mid(42));
    const auto totalDe = [](const QByteArray& f) {
        return (quint64(quint8(f[21]) & 0x0f) << 32) | (quint64(quint8(f[22])) << 24) | (quint64(quint8(f[23])) << 16) |
               (quint64(quint8(f[24])) << 8) | quint64(quint8(f[25]));
    };
    EXPECT_EQ(totalDe(ecrit), 0u);
    // Le compte dit ce que tiennent les trames reçues, décodées.
    QTemporaryDir relu;
    const QString copie = relu.filePath(QStringLiteral("recu.flac"));
    {
        QFile f(copie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(recu);
    }
    const auto lu = Tests::lireFlac(copie);
    ASSERT_TRUE(lu.ouvert);
    EXPECT_GT(lu.echantillons.size(), 0u);
    // Complété, l'en-tête dit ce que tiennent les trames reçues.
    EXPECT_EQ(totalDe(recu), lu.echantillons.size());
    EXPECT_EQ(sur(kAudio, "POST").size(), 1u);
    EXPECT_TRUE(J::orphelins().empty());
    EXPECT_FALSE(QFile::exists(chemin));

    // La note en garde la marque, bien après le message passager, jusqu'à ce
    // qu'on l'écarte.
    horloge.avancer(15000);
    traiter();
    ASSERT_TRUE(enregistreur->interruption());
    EXPECT_EQ(enregistreur->interruption()->noteId, QStringLiteral("n1"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    "^L'enregistrement s'est arrêté à \\d\\d:\\d\\d, avant la fin : le disque est plein\\. Ce qui a été "
                    "enregistré jusque-là a été gardé\\.$"))
                    .match(enregistreur->interruption()->texte)
                    .hasMatch())
        << enregistreur->interruption()->texte.toStdString();
    int changements = 0;
    QObject::connect(enregistreur.get(), &Enregistreur::interruptionChange, [&] { ++changements; });
    enregistreur->oublierLInterruption();
    EXPECT_FALSE(enregistreur->interruption());
    EXPECT_EQ(changements, 1);
}

// Le disque se remplit entre l'en-tête du fichier et sa première trame (un
// bruit, qui ne se comprime pas) : rien à déposer, et l'erreur le dit au lieu
// de parler d'une absence de parole.
TEST_F(ArretDepot, UnDisquePleinAvantLaPremiereTrameNeDeposeRienEtLeDit) {
    const QString audio = *J::dossierAudio();
    Tests::PetitDisque disque(audio, 64 * 1024);
    if (!disque.monte()) {
        GTEST_SKIP() << disque.raison().toStdString();
    }
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), session.get(), true, false));
    traiter();
    ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    const QString chemin = *J::orphelins().at(0).audio;
    ASSERT_TRUE(disque.remplir(0));
    serveur.oublierRequetes();
    std::uint64_t graine = 1;
    voix.resize(2 * 48000);
    for (auto& x : voix) {
        graine = graine * 6364136223846793005ull + 1442695040888963407ull;
        x = 0.9f * (float(double(graine >> 11) / double(1ull << 53)) * 2 - 1);
    }
    for (int i = 0; i < 30 && !enregistreur->erreur(); ++i)
        avancer(100);
    const QString texte =
        QStringLiteral("L'enregistrement s'est arrêté : le disque est plein. Rien n'a pu être enregistré.");
    EXPECT_EQ(enregistreur->erreur(), texte);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, texte);

    for (int i = 0; i < 400 && (enregistreur->noteId() || enregistreur->depotEnCours()); ++i) {
        Tests::attendreQue([] { return false; }, 5);
        horloge.avancer(500);
        traiter();
    }
    EXPECT_FALSE(enregistreur->noteId());
    EXPECT_EQ(enregistreur->erreur(), texte);
    EXPECT_TRUE(sur(kReunion, "POST").empty());
    EXPECT_FALSE(QFile::exists(chemin));
    EXPECT_TRUE(J::orphelins().empty());
    // La note garde aussi ce qu'il en est ; un nouvel enregistrement de la note l'efface.
    ASSERT_TRUE(enregistreur->interruption());
    EXPECT_TRUE(enregistreur->interruption()->texte.endsWith(
        QStringLiteral(", avant la fin : le disque est plein. Rien n'a pu être enregistré.")));
    ASSERT_TRUE(QFile::remove(QDir(audio).filePath(QStringLiteral("bourre"))));
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), session.get(), true, false));
    traiter();
    ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    EXPECT_FALSE(enregistreur->interruption());
}
