// Les gestes du dock jusqu'au vrai enregistreur, derrière la couture de
// l'application, sur la vraie façade de la captation et ses doublures, en
// temps virtuel ; puis ce qu'il entend sur le vrai serveur de son, et le son
// qu'il dépose chez la doublure.
#include "Core/Captation/MagasinSourdines.h"
#include "Core/Captation/RegistreApplications.h"
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Core/Session/Session.h"
#include "Plateforme/Son/EntreesBureau.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "Plateforme/Son/TableProcessus.h"
#include "Plateforme/Systeme/Veille.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "UI/Application/EnregistreurBranche.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "tests/Captation/BancCaptation.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/LireFlac.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <unistd.h>

using namespace BarreBasseNote;

namespace {

class DockEtEnregistreur : public Captation::Banc::BancCaptation {
protected:
    DockEtEnregistreur() {
        moteur.installees.clear();
        Plateforme::MoteurTranscription::installer(&moteur);
        Enregistrement::JournalEnregistrement::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
    }
    ~DockEtEnregistreur() override {
        enregistreur.reset();
        traiter();
        Plateforme::MoteurTranscription::installer(nullptr);
        Enregistrement::JournalEnregistrement::utiliserDossier({});
    }
    int gestes(const QString& nom) const { return compter(QStringLiteral("geste : ") + nom); }

    Plateforme::MoteurTranscriptionEnMemoire moteur;
    Enregistrement::ServicesEnregistreur servicesEnregistreur;
    std::unique_ptr<Enregistrement::Enregistreur> enregistreur;
};

}  // namespace

TEST_F(DockEtEnregistreur, LesGestesDuDockAtteignentLeVraiEnregistreur) {
    Defauts::standard().ecrire(Enregistrement::Memoires::cleSourceParDefaut, QStringLiteral("toutLeMac"));
    enregistreur = std::make_unique<Enregistrement::Enregistreur>(services(), servicesEnregistreur);
    traiter();
    EnregistreurBranche branche(*enregistreur);
    ModeleEnregistreur modele;
    modele.brancher(branche);
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), nullptr, true, false));
    traiter();
    ASSERT_EQ(modele.valeurs().noteId, QStringLiteral("n1"));
    EXPECT_EQ(modele.valeurs().source, Captation::SourceCaptation::toutLeMac);

    ModeleEnregistreur::faire(modele.gestes.pause);
    traiter();
    EXPECT_TRUE(enregistreur->enPause());
    EXPECT_TRUE(modele.valeurs().enPause);
    ModeleEnregistreur::faire(modele.gestes.reprendre);
    traiter();
    EXPECT_FALSE(enregistreur->enPause());
    EXPECT_FALSE(modele.valeurs().enPause);

    ModeleEnregistreur::faire(modele.gestes.choisirSource, Captation::SourceCaptation::microSeul);
    traiter();
    EXPECT_EQ(gestes(QStringLiteral("source microSeul")), 1);
    EXPECT_EQ(modele.valeurs().source, Captation::SourceCaptation::microSeul);

    ModeleEnregistreur::faire(modele.gestes.choisirMicro, std::optional<QString>(Captation::Banc::kMicro));
    traiter();
    EXPECT_EQ(enregistreur->microChoisi(), Captation::Banc::kMicro);
    EXPECT_EQ(modele.valeurs().microChoisi, Captation::Banc::kMicro);

    // Sans échec de dépôt, la reprise du dépôt ne fait rien.
    ModeleEnregistreur::faire(modele.gestes.reessayerDepot);
    traiter();
    EXPECT_FALSE(enregistreur->depotEnCours());
    Tests::attendre(enregistreur->captation().arreter());
}

// Le vrai enregistreur sur le serveur de son de test (scripts/son-de-test.sh),
// derrière la couture : une phrase anglaise jouée dans le micro virtuel,
// transcrite en direct. Ce que lisent les écrans (le dock par son modèle, la
// pastille et l'indicateur par la jauge et la parole de la couture) suit la
// durée, les niveaux de chaque voie et les mots.
namespace {

const QString modeleAnglais = QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us/mdef");

class DockSurLeSon : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariable("QUOREL_SON_DE_TEST").isEmpty())
            GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
        if (!QFileInfo::exists(modeleAnglais))
            GTEST_SKIP() << "pas de modèle anglais (pocketsphinx-en-us)";
        ASSERT_TRUE(dossier.isValid());
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("reglages.ini")));
        Defauts::standard().ecrire(Enregistrement::Memoires::cleSourceParDefaut, QStringLiteral("microSeul"));
        Defauts::standard().ecrire(Enregistrement::Memoires::cleLangue, QStringLiteral("en-US"));
        Captation::MagasinSourdines::oublierCache();
        Enregistrement::JournalEnregistrement::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
        registre = std::make_unique<Captation::RegistreApplications>(son, table, entrees, std::int32_t(::getpid()));
        enregistreur = std::make_unique<Enregistrement::Enregistreur>(Captation::ServicesCaptation{
            son, *registre, autorisation, Plateforme::Veille::courante(), Defauts::standard()});
    }
    void TearDown() override {
        if (enregistreur)
            Tests::attendre(enregistreur->captation().arreter());
        enregistreur.reset();
        session.reset();
        if (serveur)
            serveur->arreter();
        registre.reset();
        QCoreApplication::processEvents();
        Enregistrement::JournalEnregistrement::utiliserDossier({});
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("fin.ini")));
    }

    // La phrase dite par espeak-ng, dans un fichier WAV que pw-play joue jusqu'au bout.
    QString phrase(const QString& texte) {
        const QString wav = dossier.filePath(QStringLiteral("phrase.wav"));
        EXPECT_TRUE(BancSon::ecrireLaVoix(texte, wav,
                                          {QStringLiteral("-v"), QStringLiteral("en-us+f2"), QStringLiteral("-s"),
                                           QStringLiteral("150")}));
        return wav;
    }
    // La doublure sur la boucle locale, qui garde l'audio reçu dans `audio`, et une session ouverte.
    void ouvrirUneSession() {
        serveur = std::make_unique<ServeurLocal>();
        serveur->ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        ASSERT_TRUE(QDir().mkpath(audio));
        serveur->garderLAudioDans(audio.toStdString());
        serveur->demarrer();
        serveur->deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point","version":1})");
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur->base())));
        Tests::attendre(
            session->connexion(QStringLiteral("zoe@example.org"), QStringLiteral("correct cheval pile agrafe")));
        ASSERT_EQ(session->etat(), Session::Etat::pret());
    }

    QTemporaryDir dossier;
    QString audio = dossier.filePath(QStringLiteral("audio"));
    std::unique_ptr<ServeurLocal> serveur;
    std::unique_ptr<Session> session;
    Plateforme::SonPipeWire son;
    Plateforme::TableProcessusLinux table;
    Plateforme::EntreesBureauLinux entrees;
    Captation::AutorisationEnregistrement autorisation;
    std::unique_ptr<Captation::RegistreApplications> registre;
    std::unique_ptr<Enregistrement::Enregistreur> enregistreur;
};

}  // namespace

TEST_F(DockSurLeSon, laDureeLesNiveauxEtLaParoleDuVraiEnregistreurAtteignentLesEcrans) {
    const QString wav =
        phrase(QStringLiteral("the weather today is very good and we will go to the park in the afternoon"));

    // La couture naît pendant l'enregistrement : elle part des valeurs du moment.
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), nullptr, true, false));
    ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1")) << enregistreur->erreur().value_or(QString()).toStdString();
    ASSERT_TRUE(enregistreur->enDirect());
    ASSERT_TRUE(Tests::attendreQue([&] { return enregistreur->jauge().duree() >= 1; }, 10000));
    EnregistreurBranche branche(*enregistreur);
    EXPECT_EQ(branche.jauge().duree(), enregistreur->jauge().duree());
    EXPECT_FALSE(branche.jauge().niveaux().isEmpty());
    ModeleEnregistreur modele;
    modele.brancher(branche);
    EXPECT_EQ(modele.jauge().duree(), enregistreur->jauge().duree());

    // Le plus fort de chaque voie, relevé par relevé, et les mots vus par le dock.
    Niveau auPlusFort;
    QObject::connect(&modele.jauge(), &Jauge::niveauxEnDirectChange, [&] {
        for (const Niveau& n : modele.jauge().niveauxEnDirect())
            auPlusFort = {std::max(auPlusFort.moi, n.moi), std::max(auPlusFort.eux, n.eux)};
    });
    const auto motsDuDock = [&] {
        QString texte;
        for (const auto& t : modele.valeurs().tours)
            texte += t.texte;
        for (const auto& [voix, enCours] : modele.valeurs().enCours)
            texte += enCours;
        return texte.trimmed();
    };
    const double avant = modele.jauge().duree();
    const auto joueur = BancSon::jouerAuMicro(wav);
    ASSERT_TRUE(Tests::attendreQue([&] { return joueur->state() == QProcess::NotRunning; }, 30000));
    ASSERT_EQ(joueur->exitCode(), 0);
    EXPECT_TRUE(Tests::attendreQue([&] { return !motsDuDock().isEmpty(); }, 15000)) << "aucun mot transcrit au dock";

    // La phrase dure plus de trois secondes : la durée a avancé d'autant, partout.
    EXPECT_GE(modele.jauge().duree(), avant + 3);
    EXPECT_EQ(modele.jauge().duree(), enregistreur->jauge().duree());
    EXPECT_EQ(branche.jauge().duree(), enregistreur->jauge().duree());
    // Le micro a porté la voix ; le son des autres, absent, reste à zéro.
    EXPECT_GT(auPlusFort.moi, 0.3f);
    EXPECT_EQ(auPlusFort.eux, 0.0f);
    ASSERT_EQ(branche.jauge().niveaux().size(), qsizetype(enregistreur->jauge().niveauxEnDirect().size()));
    EXPECT_EQ(branche.jauge().niveaux().back().moi, enregistreur->jauge().niveauxEnDirect().back().moi);
    // La parole de la couture (celle de l'indicateur) est celle du vrai enregistreur.
    EXPECT_EQ(branche.parole().tours().size(), qsizetype(enregistreur->parole().tours().size()));
    EXPECT_EQ(branche.parole().enCours().size(), qsizetype(enregistreur->parole().enCours().size()));
}

// Une note enregistrée en direct, puis de nouveau, cette fois dans un fichier
// (une langue sans modèle ici) : le son déposé pour la reprise part de son
// démarrage et finit à son arrêt. Il dure ce que montre le minuteur du dock
// à l'arrêt, et la voix y est à l'instant où elle a été dite.
TEST_F(DockSurLeSon, leSonDeposeDUneRepriseDureCeQueMontreLeMinuteurEtPorteLaVoixASaPlace) {
    ouvrirUneSession();
    const QString wav = phrase(QStringLiteral("this is a test, we need more coffee"));
    EnregistreurBranche branche(*enregistreur);
    ModeleEnregistreur modele;
    modele.brancher(branche);
    const auto demarrer = [&] {
        Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), session.get(), true, false));
        ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"))
            << enregistreur->erreur().value_or(QString()).toStdString();
    };

    // D'abord en direct, avec la voix : une séance entière, déposée.
    ASSERT_NO_FATAL_FAILURE(demarrer());
    ASSERT_TRUE(enregistreur->enDirect());
    auto joueur = BancSon::jouerAuMicro(wav);
    ASSERT_TRUE(Tests::attendreQue([&] { return joueur->state() == QProcess::NotRunning; }, 30000));
    ASSERT_TRUE(Tests::attendreQue([&] { return modele.jauge().duree() >= 5; }, 10000));
    EXPECT_NE(Tests::attendre(enregistreur->arreterEtDeposer()), Enregistrement::IssueDepot::echec);
    ASSERT_FALSE(enregistreur->noteId());

    // La reprise, en français : le son va dans un fichier. La voix est dite
    // une seconde après le démarrage.
    enregistreur->choisirLaLangue(QStringLiteral("fr-FR"));
    ASSERT_NO_FATAL_FAILURE(demarrer());
    ASSERT_FALSE(enregistreur->enDirect());
    EXPECT_LT(modele.jauge().duree(), 1);
    const auto& horloge = enregistreur->captation().superviseur().horloge();
    ASSERT_TRUE(Tests::attendreQue([&] { return horloge.maintenant() >= 1; }, 5000));
    const double dite = horloge.maintenant();
    joueur = BancSon::jouerAuMicro(wav);
    ASSERT_TRUE(Tests::attendreQue([&] { return joueur->state() == QProcess::NotRunning; }, 30000));
    // L'arrêt dès que le minuteur passe à la seconde suivante.
    ASSERT_TRUE(Tests::attendreQue([&] { return modele.jauge().duree() >= 5; }, 10000));
    const double pas = std::floor(modele.jauge().duree()) + 1;
    ASSERT_TRUE(Tests::attendreQue([&] { return modele.jauge().duree() >= pas; }, 3000));
    const double montre = std::floor(modele.jauge().duree());
    EXPECT_EQ(Tests::attendre(enregistreur->arreterEtDeposer()), Enregistrement::IssueDepot::depose)
        << enregistreur->erreur().value_or(QString()).toStdString();

    const Tests::FlacLu recu = Tests::lireFlac(QDir(audio).filePath(QStringLiteral("n1.flac")));
    ASSERT_TRUE(recu.ouvert && recu.debit > 0);
    EXPECT_GE(recu.secondes(), montre);
    EXPECT_LT(recu.secondes(), montre + 1);
    // Le premier son de la voix (au-dessus du silence) : à l'instant où
    // pw-play l'a jouée, au délai du serveur de son près.
    std::optional<double> voix;
    for (std::size_t i = 0; !voix && i < recu.echantillons.size(); ++i)
        if (std::abs(recu.echantillons[i]) > 1000)
            voix = double(i) / recu.debit;
    ASSERT_TRUE(voix) << "aucune voix dans le son déposé";
    EXPECT_GE(*voix, dite);
    EXPECT_LT(*voix, dite + 1);
}

TEST_F(DockEtEnregistreur, LeTitreQueLaPageEnregistreVaAuVraiEnregistreur) {
    enregistreur = std::make_unique<Enregistrement::Enregistreur>(services(), servicesEnregistreur);
    traiter();
    EnregistreurBranche branche(*enregistreur);
    ModeleEnregistreur modele;
    modele.brancher(branche);
    // Sans enregistrement, un titre donné ne se garde pas.
    branche.definirTitreNote(QStringLiteral("Ailleurs"));
    traiter();
    EXPECT_EQ(branche.titreNote(), QString());

    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QString(), nullptr, true, false));
    traiter();
    ASSERT_EQ(modele.valeurs().noteId, QStringLiteral("n1"));
    EXPECT_EQ(modele.valeurs().titreNote, QString());
    branche.definirTitreNote(QStringLiteral("Point d'équipe"));
    traiter();
    EXPECT_EQ(enregistreur->titreNote(), QStringLiteral("Point d'équipe"));
    EXPECT_EQ(modele.valeurs().titreNote, QStringLiteral("Point d'équipe"));
    Tests::attendre(enregistreur->captation().arreter());
}
