// Un enregistrement interrompu (processus tué, disque plein) ne perd rien.

#include "tests/commun/ProgrammeReel.h"

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/LireFlac.h"
#include "tests/commun/PortailDeTest.h"

#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <iostream>

using namespace ProgrammeReel;

namespace {

// Le vrai programme enregistre un son pur joué dans le micro virtuel (la
// route du fichier audio : une langue sans modèle ici), tué net un temps
// après le début ; relancé, il offre ce qui a été interrompu, et « Déposer »
// l'envoie entier à la doublure (dans ce processus, qui lit les octets reçus)
// puis n'en laisse rien sur le disque.
class TueEnEnregistrant : public ::testing::TestWithParam<int> {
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
        // Les réglages du programme : le micro seul, une langue sans modèle.
        const QString reglages = dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs);
        QDir().mkpath(QFileInfo(reglages).absolutePath());
        QFile f(reglages);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[General]\nquorel.reunion.langue=fr-FR\nquorel.captation.sourceParDefaut=microSeul\n");
    }
    void TearDown() override { serveur.arreter(); }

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
        ASSERT_TRUE(attendre([&] { return q.journal().contains(u"réunions branchées"_qs); }))
            << q.journal().toStdString();
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    ServeurLocal serveur;
};

}  // namespace

TEST_P(TueEnEnregistrant, leLancementSuivantOffreLEnregistrementEtLeDeposeEntier) {
    const int apresMs = GetParam();
    BancSon::Joueur joueur(u"piece-de-test"_qs, 440, BancSon::versMicroTest);

    QString journal;
    double enregistre = 0;
    {
        Quorel q(base(), dossier);
        entrer(q);
        ASSERT_FALSE(q.fenetre().isEmpty());
        touche(u"ctrl+shift+r"_qs);
        // Le journal s'écrit quand la captation a démarré : le début de l'enregistrement.
        ASSERT_TRUE(attendre([&] { return !laisses({u"enregistrement-*.json"_qs}).isEmpty(); }, 30000))
            << q.journal().toStdString();
        QElapsedTimer depuis;
        depuis.start();
        journal = laisses({u"enregistrement-*.json"_qs}).front();
        patienter(apresMs);
        ::kill(pid_t(q.pid()), SIGKILL);
        enregistre = double(depuis.elapsed()) / 1000.0;
        ASSERT_TRUE(q.processus().waitForFinished(5000));
        EXPECT_EQ(q.processus().exitStatus(), QProcess::CrashExit);
    }

    // Ce que le processus tué laisse : son journal, et le son qu'il nomme.
    QFile fj(journal);
    ASSERT_TRUE(fj.open(QIODevice::ReadOnly));
    const QJsonObject entree = QJsonDocument::fromJson(fj.readAll()).object();
    fj.close();
    const QString noteId = entree.value(u"noteId"_qs).toString();
    const QString audio = entree.value(u"audio"_qs).toString();
    ASSERT_FALSE(noteId.isEmpty());
    ASSERT_TRUE(QFile::exists(audio)) << audio.toStdString();
    QFile fa(audio);
    ASSERT_TRUE(fa.open(QIODevice::ReadOnly));
    const QByteArray surLeDisque = fa.readAll();
    fa.close();
    const auto lu = Tests::lireFlac(audio);
    ASSERT_TRUE(lu.ouvert);
    const double perdues = enregistre - lu.secondes();
    std::cout << "tué après " << enregistre << " s d'enregistrement : " << lu.secondes() << " s dans le fichier, "
              << perdues << " s perdues (" << journal.toStdString() << ")" << std::endl;
    RecordProperty("secondesPerdues", std::to_string(perdues));
    EXPECT_LE(std::abs(perdues), 1.0);

    Quorel q(base(), dossier);
    entrer(q);
    ASSERT_TRUE(q.montre("Déposer")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Un enregistrement a été interrompu"))
        << Accessibilite::decrire(q.pid());
    capturer(u"interruption-apres-"_qs + QString::number(apresMs) + u"ms-clair.png"_qs);
    serveur.oublierRequetes();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Déposer"));

    // La transcription, les parties du son, la clôture ; puis plus rien sur le disque.
    const std::string chemin = "/api/assistant/notes/reunions/" + noteId.toStdString() + "/audio";
    const auto clos = [&] {
        for (const auto& r : serveur.requetes())
            if (r.methode == "POST" && r.chemin == chemin)
                return true;
        return false;
    };
    EXPECT_TRUE(attendre([&] { return clos() && laisses().isEmpty(); }, 30000))
        << laisses().join(u' ').toStdString() << "\n"
        << q.journal().toStdString();
    QByteArray recu;
    int depots = 0;
    for (const auto& r : serveur.requetes()) {
        if (r.methode == "POST" && r.chemin == "/api/assistant/notes/reunions")
            ++depots;
        if (r.methode == "PUT" && r.chemin == chemin)
            recu.append(r.corps.data(), qsizetype(r.corps.size()));
    }
    EXPECT_EQ(depots, 1);
    // Entier : les octets laissés sur le disque, un FLAC qui se lit et porte le son joué.
    EXPECT_EQ(recu, surLeDisque);
    const QString copie = dossier.filePath(u"recu.flac"_qs);
    {
        QFile f(copie);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(recu);
    }
    const auto recuLu = Tests::lireFlac(copie);
    ASSERT_TRUE(recuLu.ouvert);
    EXPECT_LE(std::abs(recuLu.secondes() - enregistre), 1.0);
    std::vector<float> fin;
    for (std::size_t i = recuLu.echantillons.size() / 2; i < recuLu.echantillons.size(); ++i)
        fin.push_back(float(recuLu.echantillons[i]) / 32768.0f);
    EXPECT_GT(BancSon::amplitude(fin, 440, recuLu.debit), 0.05) << "le son joué n'est pas dans le fichier reçu";
    QFile::remove(copie);
    EXPECT_TRUE(laisses().isEmpty()) << laisses().join(u' ').toStdString();
}

// Tué une demi-seconde après le début, puis après vingt secondes.
INSTANTIATE_TEST_SUITE_P(Moments, TueEnEnregistrant, ::testing::Values(500, 20000));
