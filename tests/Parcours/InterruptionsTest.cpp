// Un enregistrement interrompu (processus tué en enregistrant, pendant le
// dépôt retenu par la doublure, ou sur la route du direct) ne perd rien.

#include "tests/commun/ProgrammeReel.h"

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/LireFlac.h"
#include "tests/commun/PortailDeTest.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QtEndian>

#include <algorithm>
#include <iostream>

using namespace ProgrammeReel;

namespace {

const std::string routeDesDepots = "/api/assistant/notes/reunions";

// Le temps enregistré, borné de dehors : au moins du journal vu jusqu'à l'ordre
// d'arrêt (ou au coup), au plus de la touche jusqu'à l'arrêt certain. Une
// machine chargée écarte les bornes sans les fausser.
struct Duree {
    double auMoins = 0, auPlus = 0;
};

// Les deux horloges d'un enregistrement : depuis la touche, depuis le journal vu.
struct Horloges {
    QElapsedTimer touche, journal;
};

// Un son de `secondes` tient le temps enregistré, une seconde perdue au plus, et
// n'en dépasse pas la borne haute (le quart de seconde d'un dernier bloc près).
void verifierLaDuree(double secondes, const Duree& d, const std::string& quoi) {
    EXPECT_GE(secondes, d.auMoins - 1.0) << quoi << " : " << d.auMoins - secondes << " s perdues sur "
                                         << d.auMoins << " s enregistrées au moins";
    EXPECT_LE(secondes, d.auPlus + 0.25) << quoi << " : " << secondes << " s, plus que les " << d.auPlus
                                         << " s enregistrées au plus";
}

// Le vrai programme enregistre ce qui est joué dans le micro virtuel, tué net
// (SIGKILL) ; relancé, il offre ce qui a été interrompu, et « Déposer »
// l'envoie à la doublure (dans ce processus, qui lit les octets reçus) puis
// n'en laisse rien sur le disque.
class Interruption : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (qEnvironmentVariable("QUOREL_SON_DE_TEST").isEmpty())
            GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(portail.ouvrir(false));
        Plateforme::StockageCookiesSecrets().effacer();
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        serveur.demarrer();
        serveur.demontrer(Doublure::email.toStdString(), {});
        // Une langue sans modèle : la route du fichier audio.
        reglerLaLangue(u"fr-FR"_qs);
    }
    void TearDown() override { serveur.arreter(); }

    // Les réglages du programme : le micro seul, la langue des réunions.
    void reglerLaLangue(const QString& langue) {
        const QString reglages = dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs);
        QDir().mkpath(QFileInfo(reglages).absolutePath());
        QFile f(reglages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[General]\nquorel.reunion.langue=" + langue.toUtf8() +
                "\nquorel.captation.sourceParDefaut=microSeul\n");
    }

    // Les journaux et les sons de réunion laissés n'importe où dans les dossiers du programme.
    QStringList laisses(const QStringList& motifs = {u"enregistrement-*.json"_qs, u"quorel-reunion-*"_qs}) const {
        QStringList l;
        for (QDirIterator it(dossier.path(), motifs, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            l << it.next();
        return l;
    }
    QString base() const { return QString::fromStdString(serveur.base()); }
    // Connecté : la session gardée, sinon au clavier.
    void entrer(Quorel& q) {
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        ASSERT_TRUE(attendre([&] {
            return Accessibilite::trouver(q.pid(), "Nouvelle conversation") ||
                   Accessibilite::trouver(q.pid(), "Adresse e-mail");
        })) << q.journal().toStdString();
        if (!Accessibilite::trouver(q.pid(), "Nouvelle conversation"))
            q.seConnecter();
        ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
        // Le vrai enregistreur est branché après la première image.
        ASSERT_TRUE(attendre([&] { return q.journal().contains(u"réunions branchées"_qs); }, 60000))
            << q.journal().toStdString();
    }
    // Ctrl+Maj+R ; le journal s'écrit quand la captation a démarré. Les
    // horloges partent avant la touche et au journal vu. Rend le chemin du journal.
    QString commencer(Quorel& q, Horloges& h) {
        if (q.fenetre().isEmpty())
            return {};
        h.touche.start();
        touche(u"ctrl+shift+r"_qs);
        if (!attendre([&] { return !laisses({u"enregistrement-*.json"_qs}).isEmpty(); }, 30000))
            return {};
        h.journal.start();
        return laisses({u"enregistrement-*.json"_qs}).front();
    }
    static void tuer(Quorel& q) {
        Tests::signaler(q.processus(), SIGKILL);
        ASSERT_TRUE(q.processus().waitForFinished(5000));
        EXPECT_EQ(q.processus().exitStatus(), QProcess::CrashExit);
    }
    static QJsonObject lireLeJournal(const QString& journal) {
        QFile f(journal);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }
    // Les secondes de son que le fichier nommé par le journal tient déjà.
    static double secondesEcrites(const QString& journal) {
        const QString audio = lireLeJournal(journal).value(u"audio"_qs).toString();
        if (audio.isEmpty())
            return 0;
        const auto lu = Tests::lireFlac(QFileInfo(journal).dir().filePath(audio));
        return lu.ouvert ? lu.secondes() : 0;
    }
    // La durée d'un WAV : ses octets de données sur son débit en octets.
    static double dureeDuWav(const QString& chemin) {
        QFile f(chemin);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray entete = f.read(44);
        if (entete.size() < 44)
            return 0;
        const auto octetsParSeconde = qFromLittleEndian<quint32>(entete.constData() + 28);
        return octetsParSeconde ? double(f.size() - 44) / octetsParSeconde : 0;
    }
    static QString cheminDuSon(const QString& noteId) { return u"/api/assistant/notes/reunions/"_qs + noteId + u"/audio"_qs; }
    // Les requêtes reçues par la doublure sur cette route.
    std::vector<RequeteRecue> recues(const std::string& methode, const QString& chemin) const {
        std::vector<RequeteRecue> l;
        for (auto& r : serveur.requetes())
            if (r.methode == methode && r.chemin == chemin.toStdString())
                l.push_back(std::move(r));
        return l;
    }
    // Le son laissé par le processus tué, et les secondes qui y manquent.
    QByteArray sonLaisse(const QJsonObject& entree, const Duree& enregistre, const QString& journal) {
        // Le journal nomme le son relatif à son dossier.
        const QString audio = QFileInfo(journal).dir().filePath(entree.value(u"audio"_qs).toString());
        QFile fa(audio);
        if (!fa.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "pas de son laissé : " << audio.toStdString();
            return {};
        }
        const QByteArray surLeDisque = fa.readAll();
        const auto lu = Tests::lireFlac(audio);
        EXPECT_TRUE(lu.ouvert) << audio.toStdString();
        const double perdues = enregistre.auMoins - lu.secondes();
        std::cout << "tué après " << enregistre.auMoins << " à " << enregistre.auPlus << " s d'enregistrement : "
                  << lu.secondes() << " s dans le fichier, " << perdues << " s perdues au plus ("
                  << journal.toStdString() << ")" << std::endl;
        RecordProperty("secondesPerdues", std::to_string(perdues));
        verifierLaDuree(lu.secondes(), enregistre, "le son laissé");
        return surLeDisque;
    }

    // Le lancement suivant : la feuille de l'enregistrement interrompu, « Déposer »,
    // puis, une fois `depose` vrai, plus rien sur le disque. Rend les requêtes
    // reçues depuis « Déposer » ; le programme est quitté au retour.
    std::vector<RequeteRecue> reprendre(const QString& capture, const std::function<bool()>& depose) {
        Quorel q(base(), dossier);
        entrer(q);
        if (HasFatalFailure())
            return {};
        EXPECT_TRUE(q.montre("Déposer")) << Accessibilite::decrire(q.pid());
        EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Un enregistrement a été interrompu"))
            << Accessibilite::decrire(q.pid());
        capturer(capture + u"-clair.png"_qs);
        serveur.oublierRequetes();
        EXPECT_TRUE(Accessibilite::presser(q.pid(), "Déposer"));
        EXPECT_TRUE(attendre([&] { return depose() && laisses().isEmpty(); }, 30000))
            << laisses().join(u' ').toStdString() << "\n"
            << q.journal().toStdString();
        return serveur.requetes();
    }
    // Le son reçu en parties : les octets laissés sur le disque, un FLAC qui se
    // lit, de la durée enregistrée, qui porte le son pur joué.
    void verifierLeSonRecu(const std::vector<RequeteRecue>& requetes, const QString& noteId,
                           const QByteArray& surLeDisque, const Duree& enregistre) {
        QByteArray recu;
        for (const auto& r : requetes)
            if (r.methode == "PUT" && r.chemin == cheminDuSon(noteId).toStdString())
                recu.append(r.corps.data(), qsizetype(r.corps.size()));
        // L'en-tête d'un son coupé est complété avant l'envoi (échantillons,
        // empreinte : le bloc STREAMINFO, jusqu'à l'octet 42), une trame coupée
        // à la fin retirée ; le reste part tel quel.
        constexpr qsizetype finDuStreaminfo = 42;
        ASSERT_GT(recu.size(), finDuStreaminfo);
        ASSERT_LE(recu.size(), surLeDisque.size());
        EXPECT_EQ(recu.left(8), surLeDisque.left(8));
        EXPECT_EQ(recu.mid(finDuStreaminfo), surLeDisque.mid(finDuStreaminfo, recu.size() - finDuStreaminfo));
        const QString copie = dossier.filePath(u"recu.flac"_qs);
        {
            QFile f(copie);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(recu);
        }
        const auto recuLu = Tests::lireFlac(copie);
        QFile::remove(copie);
        ASSERT_TRUE(recuLu.ouvert);
        verifierLaDuree(recuLu.secondes(), enregistre, "le son reçu");
        std::vector<float> fin;
        for (std::size_t i = recuLu.echantillons.size() / 2; i < recuLu.echantillons.size(); ++i)
            fin.push_back(float(recuLu.echantillons[i]) / 32768.0f);
        EXPECT_GT(BancSon::amplitude(fin, 440, recuLu.debit), 0.05) << "le son joué n'est pas dans le fichier reçu";
    }
    static int depots(const std::vector<RequeteRecue>& requetes) {
        return int(std::count_if(requetes.begin(), requetes.end(),
                                 [](const auto& r) { return r.methode == "POST" && r.chemin == routeDesDepots; }));
    }
    static bool clos(const std::vector<RequeteRecue>& requetes, const QString& noteId) {
        return std::any_of(requetes.begin(), requetes.end(), [&](const auto& r) {
            return r.methode == "POST" && r.chemin == cheminDuSon(noteId).toStdString();
        });
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    ServeurLocal serveur;
};

class TueEnEnregistrant : public Interruption, public ::testing::WithParamInterface<int> {};
// Vrai : prié de finir (SIGTERM) ; faux : tué (SIGKILL).
class FinPendantLeDepot : public Interruption, public ::testing::WithParamInterface<bool> {};

}  // namespace

// Sur la route du fichier audio, tué un temps après le début : le son écrit
// jusque-là est déposé entier, transcription comprise.
TEST_P(TueEnEnregistrant, leLancementSuivantOffreLEnregistrementEtLeDeposeEntier) {
    const int apresMs = GetParam();
    BancSon::Joueur joueur(u"piece-de-test"_qs, 440, BancSon::versMicroTest);

    QString journal;
    Duree enregistre;
    {
        Quorel q(base(), dossier);
        entrer(q);
        Horloges h;
        journal = commencer(q, h);
        ASSERT_FALSE(journal.isEmpty()) << q.journal().toStdString();
        // Tué tôt, une fois la première trame sur le disque (un son sans
        // trame ne se propose pas : il se dit perdu au lancement suivant).
        ASSERT_TRUE(attendre([&] { return secondesEcrites(journal) > 0; }, 10000)) << q.journal().toStdString();
        const qint64 premiereTrameMs = h.journal.elapsed();
        std::cout << "première trame sur le disque " << premiereTrameMs << " ms après le journal" << std::endl;
        patienter(int(std::max<qint64>(0, apresMs - premiereTrameMs)));
        enregistre.auMoins = double(h.journal.elapsed()) / 1000.0;
        tuer(q);
        enregistre.auPlus = double(h.touche.elapsed()) / 1000.0;
    }

    // Ce que le processus tué laisse : son journal, et le son qu'il nomme.
    const QJsonObject entree = lireLeJournal(journal);
    const QString noteId = entree.value(u"noteId"_qs).toString();
    ASSERT_FALSE(noteId.isEmpty());
    const QByteArray surLeDisque = sonLaisse(entree, enregistre, journal);
    ASSERT_FALSE(surLeDisque.isEmpty());

    // La transcription, les parties du son, la clôture ; puis plus rien sur le disque.
    const auto requetes = reprendre(u"interruption-apres-"_qs + QString::number(apresMs) + u"ms"_qs,
                                    [&] { return clos(serveur.requetes(), noteId); });
    EXPECT_EQ(depots(requetes), 1);
    verifierLeSonRecu(requetes, noteId, surLeDisque, enregistre);
    EXPECT_TRUE(laisses().isEmpty()) << laisses().join(u' ').toStdString();
}

// Tué une demi-seconde après le début, puis après vingt secondes.
INSTANTIATE_TEST_SUITE_P(Moments, TueEnEnregistrant, ::testing::Values(500, 20000));

// Arrêté normalement, puis tué (SIGKILL) ou prié de finir (SIGTERM) pendant
// l'envoi du son que la doublure retient : prié, il finit de lui-même dans le
// délai du dépôt ; dans les deux cas la transcription déjà acceptée n'est pas
// redéposée et le son repart entier au lancement suivant.
TEST_P(FinPendantLeDepot, leLancementSuivantRenvoieLeSonEntier) {
    const bool prie = GetParam();
    BancSon::Joueur joueur(u"piece-de-test"_qs, 440, BancSon::versMicroTest);

    QString journal, noteId;
    Duree enregistre;
    int depotsAvant = 0;
    {
        Quorel q(base(), dossier);
        entrer(q);
        Horloges h;
        journal = commencer(q, h);
        ASSERT_FALSE(journal.isEmpty()) << q.journal().toStdString();
        noteId = lireLeJournal(journal).value(u"noteId"_qs).toString();
        ASSERT_FALSE(noteId.isEmpty());
        // La première partie du son reste sans réponse.
        serveur.scripter("PUT", cheminDuSon(noteId).toStdString(),
                         ReponseScriptee{.delai = std::chrono::minutes(5)});
        patienter(6000);
        enregistre.auMoins = double(h.journal.elapsed()) / 1000.0;
        ASSERT_TRUE(Accessibilite::presser(q.pid(), "Arrêter l'enregistrement")) << Accessibilite::decrire(q.pid());
        // Le son part une fois le fichier fini : l'enregistrement est arrêté.
        ASSERT_TRUE(attendre([&] { return !recues("PUT", cheminDuSon(noteId)).empty(); }, 30000))
            << q.journal().toStdString();
        enregistre.auPlus = double(h.touche.elapsed()) / 1000.0;
        if (prie) {
            // Le dépôt retient la sortie dix secondes au plus après la dernière
            // écriture des notes (trois secondes au plus).
            QElapsedTimer fin;
            fin.start();
            Tests::signaler(q.processus(), SIGTERM);
            ASSERT_TRUE(q.processus().waitForFinished(25000)) << "toujours là 25 s après SIGTERM";
            std::cout << "fini " << fin.elapsed() << " ms après SIGTERM, le son retenu" << std::endl;
            EXPECT_EQ(q.processus().exitStatus(), QProcess::NormalExit);
            EXPECT_LE(fin.elapsed(), 15000);
        } else {
            tuer(q);
        }
        EXPECT_TRUE(serveur.attendreAbandon(cheminDuSon(noteId).toStdString(), std::chrono::seconds(5)))
            << "l'envoi retenu n'a pas été coupé par la fin du processus";
        depotsAvant = depots(serveur.requetes());
    }
    EXPECT_EQ(depotsAvant, 1);

    // Le journal garde la transcription acceptée et le son entier, non déplacé.
    const QJsonObject entree = lireLeJournal(journal);
    EXPECT_EQ(entree.value(u"noteId"_qs).toString(), noteId);
    EXPECT_TRUE(entree.value(u"sessionDeposee"_qs).toBool()) << QJsonDocument(entree).toJson().toStdString();
    const QByteArray surLeDisque = sonLaisse(entree, enregistre, journal);
    ASSERT_FALSE(surLeDisque.isEmpty());

    const auto requetes = reprendre(prie ? u"fin-pendant-le-depot"_qs : u"interruption-pendant-le-depot"_qs,
                                    [&] { return clos(serveur.requetes(), noteId); });
    EXPECT_EQ(depots(requetes), 0) << "la transcription déjà acceptée est redéposée";
    verifierLeSonRecu(requetes, noteId, surLeDisque, enregistre);
    EXPECT_TRUE(laisses().isEmpty()) << laisses().join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fins, FinPendantLeDepot, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "prie" : "tue"; });

// Sur la route du direct (l'anglais, dont le modèle est installé), la voix
// d'espeak-ng dans le micro : les tours figés vont au journal à mesure, et ce
// qu'il a gardé au moment du coup est déposé dans la note, sans son.
TEST_F(Interruption, tueSurLaRouteDuDirectLeLancementSuivantDeposeLesToursDuJournal) {
    if (!BancSon::voixPrete())
        GTEST_SKIP() << "ni espeak-ng ni pw-play";
    reglerLaLangue(u"en-US"_qs);
    const auto tours = [](const QJsonObject& entree) { return entree.value(u"tours"_qs).toArray(); };
    // Des tours figés jusqu'à la dernière seconde de la voix (le temps de la
    // réunion part du début de la captation, un peu avant le journal).
    const auto jusqua = [](const QJsonArray& tours, double fin) {
        return !tours.isEmpty() && !tours.last().toObject().value(u"texte"_qs).toString().trimmed().isEmpty() &&
               tours.last().toObject().value(u"t1"_qs).toDouble() >= fin - 1.0;
    };

    // La voix écrite d'avance : sa durée connue, elle part dès qu'on la joue.
    const QString voixEcrite = dossier.filePath(u"voix.wav"_qs);
    ASSERT_TRUE(BancSon::ecrireLaVoix(BancSon::phraseAnglaise, voixEcrite));
    const double dureeDeLaVoix = dureeDuWav(voixEcrite);
    ASSERT_GT(dureeDeLaVoix, 1.0);

    QString journal;
    double finDeLaVoix = 0, tue = 0;
    {
        Quorel q(base(), dossier);
        entrer(q);
        Horloges h;
        journal = commencer(q, h);
        QElapsedTimer& depuis = h.journal;
        ASSERT_FALSE(journal.isEmpty()) << q.journal().toStdString();
        ASSERT_TRUE(attendre([&] { return q.journal().contains(u"transcription sur l'appareil"_qs); }))
            << "pas sur la route du direct\n"
            << q.journal().toStdString();
        // La voix ne finit pas avant son départ plus sa durée : une borne que le
        // retard du lecteur ou de ce processus ne repousse pas.
        finDeLaVoix = double(depuis.elapsed()) / 1000.0 + dureeDeLaVoix;
        auto voix = BancSon::jouerAuMicro(voixEcrite);
        ASSERT_TRUE(voix->waitForFinished(20000));
        // Tué dès que le journal tient la voix, à une seconde près.
        EXPECT_TRUE(attendre([&] { return jusqua(tours(lireLeJournal(journal)), finDeLaVoix); }, 30000))
            << "la voix n'est pas au journal : " << QJsonDocument(lireLeJournal(journal)).toJson().toStdString()
            << q.journal().toStdString();
        tuer(q);
        tue = double(depuis.elapsed()) / 1000.0;
    }

    // Le journal : les tours, sans son sur cette route.
    const QJsonObject entree = lireLeJournal(journal);
    const QString noteId = entree.value(u"noteId"_qs).toString();
    ASSERT_FALSE(noteId.isEmpty());
    const QJsonArray gardes = tours(entree);
    ASSERT_TRUE(jusqua(gardes, finDeLaVoix)) << QJsonDocument(entree).toJson().toStdString();
    EXPECT_TRUE(laisses({u"quorel-reunion-*"_qs}).isEmpty()) << laisses().join(u' ').toStdString();
    QStringList attendus;
    for (const auto& t : gardes)
        attendus << t.toObject().value(u"texte"_qs).toString();
    const double dernier = gardes.last().toObject().value(u"t1"_qs).toDouble();
    std::cout << "voix finie à " << finDeLaVoix << " s au plus tôt, tenue au journal et tué à " << tue
              << " s ; le dernier tour finit à " << dernier << " s, " << (finDeLaVoix - dernier)
              << " s perdues ; gardé : « " << attendus.join(u" / "_qs).toStdString() << " » ("
              << journal.toStdString() << ")" << std::endl;
    RecordProperty("secondesPerdues", std::to_string(finDeLaVoix - dernier));
    RecordProperty("secondesAvantLeJournal", std::to_string(tue - finDeLaVoix));

    // Le dépôt porte les tours du journal, dans l'ordre ; aucun son ne suit.
    const auto requetes = reprendre(u"interruption-en-direct"_qs, [&] { return depots(serveur.requetes()) > 0; });
    ASSERT_EQ(depots(requetes), 1);
    const auto depot = std::find_if(requetes.begin(), requetes.end(),
                                    [](const auto& r) { return r.methode == "POST" && r.chemin == routeDesDepots; });
    const QJsonObject corps = QJsonDocument::fromJson(QByteArray::fromStdString(depot->corps)).object();
    EXPECT_EQ(corps.value(u"noteId"_qs).toString(), noteId);
    QStringList deposes;
    for (const auto& s : corps.value(u"segments"_qs).toArray())
        deposes << s.toObject().value(u"texte"_qs).toString();
    EXPECT_EQ(deposes, attendus);
    EXPECT_TRUE(std::none_of(requetes.begin(), requetes.end(), [&](const auto& r) {
        return r.chemin == cheminDuSon(noteId).toStdString();
    })) << "un son déposé sur la route du direct";
    EXPECT_TRUE(laisses().isEmpty()) << laisses().join(u' ').toStdString();
}

// Sur la route du direct, tué au milieu d'une phrase : les mots déjà
// reconnus de la phrase en cours sont au journal, et seule la dernière
// seconde environ de la voix est perdue (le temps de la reconnaissance et
// de la prochaine écriture du journal).
TEST_F(Interruption, tueEnPleinePhraseSurLaRouteDuDirectIlNePerdQueLaFin) {
    if (!BancSon::voixPrete())
        GTEST_SKIP() << "ni espeak-ng ni pw-play";
    reglerLaLangue(u"en-US"_qs);
    const QString voixEcrite = dossier.filePath(u"voix.wav"_qs);
    ASSERT_TRUE(
        BancSon::ecrireLaVoix(u"we review the budget of the quarter and the calendar of the next release "
                              u"then we decide who writes the notes and who sends them to the whole team"_qs,
                              voixEcrite));
    const double dureeDeLaVoix = dureeDuWav(voixEcrite);
    ASSERT_GT(dureeDeLaVoix, 6.0);

    QString journal;
    double debutDeLaVoix = 0, tue = 0;
    {
        Quorel q(base(), dossier);
        entrer(q);
        Horloges h;
        journal = commencer(q, h);
        ASSERT_FALSE(journal.isEmpty()) << q.journal().toStdString();
        ASSERT_TRUE(attendre([&] { return q.journal().contains(u"transcription sur l'appareil"_qs); }))
            << "pas sur la route du direct\n"
            << q.journal().toStdString();
        debutDeLaVoix = double(h.touche.elapsed()) / 1000.0;
        auto voix = BancSon::jouerAuMicro(voixEcrite);
        // Aux deux tiers de la voix, au milieu de sa phrase.
        patienter(int(dureeDeLaVoix * 1000 * 2 / 3));
        // Compté depuis la touche, avant le début de la captation d'où part le
        // temps de la réunion : la perte est comptée au plus large.
        tue = double(h.touche.elapsed()) / 1000.0;
        tuer(q);
        voix->kill();
        voix->waitForFinished(2000);
    }
    const QJsonArray tours = lireLeJournal(journal).value(u"tours"_qs).toArray();
    ASSERT_FALSE(tours.isEmpty()) << "rien de la phrase en cours au journal";
    QStringList gardes;
    for (const auto& t : tours)
        gardes << t.toObject().value(u"texte"_qs).toString();
    const double dernier = tours.last().toObject().value(u"t1"_qs).toDouble();
    const double perdu = tue - dernier;
    std::cout << "voix partie à " << debutDeLaVoix << " s, tué à " << tue << " s ; le dernier mot gardé finit à "
              << dernier << " s, " << perdu << " s perdues ; gardé : « " << gardes.join(u" / "_qs).toStdString() << " »"
              << std::endl;
    RecordProperty("secondesPerdues", std::to_string(perdu));
    EXPECT_GT(dernier, debutDeLaVoix) << "aucun mot de la voix au journal";
    EXPECT_LE(perdu, 2.5) << "la phrase en cours est perdue";
}

// Tué aussitôt commencé, avant qu'une trame n'atteigne le disque (le son
// ramené à rien, comme un processus tué à sa création) : le lancement suivant
// dit qu'il n'a rien pu garder, et la note vide faite pour lui ne reste pas
// dans le compte ; plus rien sur le disque.
TEST_F(Interruption, tueAvantSaPremiereTrameIlNeLaissePasDeNoteVide) {
    BancSon::Joueur joueur(u"piece-de-test"_qs, 440, BancSon::versMicroTest);
    QString journal;
    {
        Quorel q(base(), dossier);
        entrer(q);
        Horloges h;
        journal = commencer(q, h);
        ASSERT_FALSE(journal.isEmpty()) << q.journal().toStdString();
        tuer(q);
    }
    const QJsonObject entree = lireLeJournal(journal);
    const QString noteId = entree.value(u"noteId"_qs).toString();
    ASSERT_FALSE(noteId.isEmpty());
    ASSERT_FALSE(serveur.lire("/notes/" + noteId.toStdString()).empty()) << "la note faite pour lui";
    for (const QString& son : laisses({u"quorel-reunion-*"_qs})) {
        QFile f(son);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(0));
    }

    Quorel q(base(), dossier);
    entrer(q);
    const QString titre = entree.value(u"titre"_qs).toString();
    const QString dit = u"« "_qs + (titre.isEmpty() ? u"Sans titre"_qs : titre) +
                        u" » : il a été interrompu trop tôt, rien n'a pu en être gardé."_qs;
    ASSERT_TRUE(q.montre(dit.toStdString(), 20000)) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Déposer"));
    capturer(u"interruption-rien-de-garde-clair.png"_qs);
    EXPECT_TRUE(attendre([&] { return serveur.lire("/notes/" + noteId.toStdString()).empty(); }, 20000))
        << "la note vide est restée : " << serveur.lire("/notes/" + noteId.toStdString());
    EXPECT_TRUE(laisses().isEmpty()) << laisses().join(u' ').toStdString();
}
