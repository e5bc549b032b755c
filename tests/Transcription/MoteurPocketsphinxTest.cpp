// Le moteur Linux : les modèles cherchés dans les dossiers de données, et de
// la vraie parole (une phrase anglaise d'espeak-ng) jouée dans le micro
// virtuel du serveur de son de test, captée par le flux du micro et passée
// par la pompe.

#include "Core/Transcription/TranscriptionLive.h"
#include "Plateforme/Son/SonPipeWire.h"
#include "Plateforme/Transcription/MoteurPocketsphinx.h"
#include "Plateforme/Transcription/Reechantillonneur.h"
#include "tests/Transcription/ParoleDeSynthese.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

using namespace Plateforme;

namespace {

const QString modeleAnglais = QStringLiteral("/usr/share/pocketsphinx/model/en-us");

class ModelesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(donnees_.isValid());
        ancienneMaison_ = qgetenv("XDG_DATA_HOME");
        anciensDossiers_ = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_HOME", donnees_.path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        if (!QFileInfo::exists(modeleAnglais + QStringLiteral("/en-us/mdef")))
            GTEST_SKIP() << "pas de modèle anglais (pocketsphinx-en-us)";
    }
    void TearDown() override {
        qputenv("XDG_DATA_HOME", ancienneMaison_);
        qputenv("XDG_DATA_DIRS", anciensDossiers_);
    }

    // Un dossier de modèle fait de liens vers les fichiers anglais.
    QString lierModele(const QString& nom, bool avecLangage = true) {
        const QString dossier = donnees_.path() + QStringLiteral("/pocketsphinx/model/") + nom;
        EXPECT_TRUE(QDir().mkpath(dossier));
        QFile::link(modeleAnglais + QStringLiteral("/en-us"), dossier + QStringLiteral("/en-us"));
        QFile::link(modeleAnglais + QStringLiteral("/cmudict-en-us.dict"),
                    dossier + QStringLiteral("/cmudict-en-us.dict"));
        QFile::link(modeleAnglais + QStringLiteral("/en-us-phone.lm.bin"),
                    dossier + QStringLiteral("/en-us-phone.lm.bin"));
        if (avecLangage)
            QFile::link(modeleAnglais + QStringLiteral("/en-us.lm.bin"), dossier + QStringLiteral("/en-us.lm.bin"));
        return dossier;
    }

    QTemporaryDir donnees_;
    QByteArray ancienneMaison_, anciensDossiers_;
    MoteurPocketsphinx moteur_;
};

TEST_F(ModelesTest, leFrancaisEstOffertSansModeleEtLeTexteDitOuMettreSesFichiers) {
    EXPECT_EQ(moteur_.languesOffertes(), (std::vector<QString>{QStringLiteral("fr-FR"), QStringLiteral("en-US")}));
    EXPECT_EQ(moteur_.languesInstallees(), std::vector<QString>{QStringLiteral("en-US")});
    EXPECT_FALSE(moteur_.formatVoulu(QStringLiteral("fr-FR")));
    EXPECT_EQ(moteur_.installer(QStringLiteral("fr-FR")).genre, InstallationModele::Genre::echec);

    const QString remede = QStringLiteral(
                               "Placez les fichiers du modèle (un dossier de modèle acoustique, un fichier .dict et "
                               "un fichier .lm.bin) dans le dossier %1/pocketsphinx/model/fr-fr, puis réessayez.")
                               .arg(donnees_.path());
    EXPECT_EQ(
        TranscriptionLive::texteModeleAbsent(QStringLiteral("fr-FR"), moteur_),
        QStringLiteral("Le modèle de transcription de cette langue n'est pas installé sur cet appareil. ") + remede);
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    try {
        Tests::attendre(t.preparer());
        FAIL() << "pas d'erreur";
    } catch (const ErreurTranscription& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("Le modèle de transcription n'a pas publié de format audio utilisable. ") + remede);
    }
}

TEST_F(ModelesTest, unDossierFrFrSousLesDonneesDeLUtilisateurInstalleLeFrancais) {
    const auto dossier = lierModele(QStringLiteral("fr-fr"));
    const auto m = trouverModele(QStringLiteral("fr-FR"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->acoustique, dossier + QStringLiteral("/en-us"));
    EXPECT_EQ(m->dictionnaire, dossier + QStringLiteral("/cmudict-en-us.dict"));
    EXPECT_EQ(m->langage, dossier + QStringLiteral("/en-us.lm.bin"));  // pas celui des phonèmes
    EXPECT_EQ(moteur_.languesOffertes(), (std::vector<QString>{QStringLiteral("fr-FR"), QStringLiteral("en-US")}));
    EXPECT_EQ(moteur_.languesInstallees(), (std::vector<QString>{QStringLiteral("fr-FR"), QStringLiteral("en-US")}));
    EXPECT_EQ(moteur_.installer(QStringLiteral("fr-FR")).genre, InstallationModele::Genre::installe);
    EXPECT_EQ(moteur_.formatVoulu(QStringLiteral("fr-FR")), (FormatMoteur{16000, FormatMoteur::Echantillon::entier16}));
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    EXPECT_NE(Tests::attendre(t.preparer()), nullptr);
    EXPECT_TRUE(Tests::attendre(TranscriptionLive::modeleInstalle(QStringLiteral("fr-FR"), moteur_)));
}

TEST_F(ModelesTest, laRechercheEssaieLaLangueSansRegionEtIgnoreLesDossiersIncomplets) {
    lierModele(QStringLiteral("de-de"), false);  // sans modèle de langage des mots
    lierModele(QStringLiteral("fr"));
    EXPECT_EQ(nomsDeModele(QStringLiteral("fr-CA")), (QStringList{QStringLiteral("fr-ca"), QStringLiteral("fr")}));
    EXPECT_TRUE(trouverModele(QStringLiteral("fr-CA")));
    EXPECT_TRUE(trouverModele(QStringLiteral("fr-FR")));
    EXPECT_FALSE(trouverModele(QStringLiteral("de-DE")));
    EXPECT_FALSE(trouverModele(QStringLiteral("../../model/en-us")));
    const auto offertes = moteur_.languesOffertes();
    EXPECT_EQ(offertes, (std::vector<QString>{QStringLiteral("fr-FR"), QStringLiteral("de-DE"), QStringLiteral("fr"),
                                              QStringLiteral("en-US")}));
    EXPECT_EQ(moteur_.equivalente(QStringLiteral("EN-us")), QStringLiteral("en-US"));
    EXPECT_EQ(moteur_.equivalente(QStringLiteral("en")), QStringLiteral("en-US"));
    EXPECT_FALSE(moteur_.equivalente(QStringLiteral("it-IT")));
}

// La vraie parole

struct Prise {
    std::vector<float> echantillons = std::vector<float>(48000 * 60);
    std::atomic<std::size_t> nombre{0};

    static void recevoir(void* contexte, const BlocCapture& bloc) noexcept {
        auto* p = static_cast<Prise*>(contexte);
        if (bloc.tampons.nombre == 0 || !bloc.tampons.tampons[0].donnees)
            return;
        const auto& t = bloc.tampons.tampons[0];
        const std::uint32_t canaux = t.canaux ? t.canaux : 1;
        const auto* f = static_cast<const float*>(t.donnees);
        const std::size_t trames = t.octets / sizeof(float) / canaux;
        std::size_t n = p->nombre.load();
        for (std::size_t i = 0; i < trames && n < p->echantillons.size(); ++i)
            p->echantillons[n++] = f[i * canaux];
        p->nombre.store(n);
    }
};

std::set<QString> mots(const QString& texte) {
    std::set<QString> m;
    for (const auto& x : texte.toLower().split(QRegularExpression(QStringLiteral("[^a-z']+")), Qt::SkipEmptyParts))
        m.insert(x);
    return m;
}

// Tolérance : la moitié au moins des mots dits (un moteur léger sur une voix
// de synthèse en perd quelques-uns).
bool laMoitieDesMots(const QString& dite, const QString& entendue) {
    const auto dits = mots(dite), entendus = mots(entendue);
    int retrouves = 0;
    for (const auto& x : dits)
        retrouves += entendus.contains(x);
    return retrouves * 2 >= int(dits.size());
}

// La parole d'une voie à 16 kHz : du premier au dernier échantillon fort, en
// secondes ; aucune sans son fort.
std::optional<std::pair<double, double>> etendueDeLaParole(const std::vector<float>& voie) {
    std::size_t premier = voie.size(), dernier = 0;
    for (std::size_t i = 0; i < voie.size(); ++i)
        if (std::abs(voie[i]) > 0.01f) {
            premier = std::min(premier, i);
            dernier = i;
        }
    if (premier >= dernier)
        return std::nullopt;
    return std::make_pair(double(premier) / 16000, double(dernier) / 16000);
}

// La voie donnée au moteur anglais par blocs de 100 ms, puis sa fin : les
// résultats et les échecs rendus.
struct Transcrit {
    std::vector<TranscriptionLive::Resultat> resultats;
    std::vector<QString> echecs;
};

// `echo` : les blocs (par leur premier échantillon) qui partent marqués
// comme l'écho des autres.
Transcrit transcrire(const std::vector<float>& voie, const std::function<bool(std::size_t)>& echo = {}) {
    MoteurPocketsphinx moteur;
    TranscriptionLive t(QStringLiteral("en-US"), moteur);
    std::mutex m;
    Transcrit rendu;
    Tests::attendre(t.demarrer(
        [&](const TranscriptionLive::Resultat& r) {
            std::lock_guard verrou(m);
            rendu.resultats.push_back(r);
        },
        [&](const QString& e) {
            std::lock_guard verrou(m);
            rendu.echecs.push_back(e);
        }));
    auto pompe = t.pompe();
    for (std::size_t i = 0; i + 1600 <= voie.size(); i += 1600) {
        if (echo && echo(i))
            pompe->pousserEcho(voie.data() + i, 1600);
        else
            pompe->pousser(voie.data() + i, 1600);
    }
    Tests::attendre(t.terminer());
    std::lock_guard verrou(m);
    return rendu;
}

TEST(ParoleReelleTest, unePhraseJoueeDansLeMicroVirtuelDonneSesMotsEtLeursTemps) {
    if (!std::getenv("QUOREL_SON_DE_TEST"))
        GTEST_SKIP() << "pas de serveur de son de test (scripts/son-de-test.sh)";
    if (!QFileInfo::exists(modeleAnglais + QStringLiteral("/en-us/mdef")))
        GTEST_SKIP() << "pas de modèle anglais (pocketsphinx-en-us)";
    QTemporaryDir dossier;
    const QString wav = dossier.filePath(QStringLiteral("phrase.wav"));
    const QString phrase = QStringLiteral("the weather today is very good and we will go to the park in the afternoon");
    ASSERT_EQ(QProcess::execute(QStringLiteral("espeak-ng"),
                                {QStringLiteral("-v"), QStringLiteral("en-us+f2"), QStringLiteral("-s"),
                                 QStringLiteral("150"), QStringLiteral("-w"), wav, phrase}),
              0);

    SonPipeWire son;
    Prise prise;
    ErreurSon erreur = ErreurSon::aucune;
    auto micro = son.ouvrirMicro(QStringLiteral("quorel-test-micro"), RappelCapture{&Prise::recevoir, &prise}, &erreur);
    ASSERT_TRUE(micro) << int(erreur);
    ASSERT_TRUE(micro->demarrer());
    // Une seconde de silence d'abord : la détection de la voix y prend la
    // mesure du bruit.
    ASSERT_TRUE(Tests::attendreQue([&] { return prise.nombre.load() > std::size_t(micro->format().debit); }));
    QProcess joueur;
    joueur.start(QStringLiteral("pw-play"),
                 {QStringLiteral("--target"), QStringLiteral("quorel-test-vers-micro"), wav});
    ASSERT_TRUE(joueur.waitForFinished(30000));
    ASSERT_EQ(joueur.exitCode(), 0);
    const std::size_t fin = prise.nombre.load();
    ASSERT_TRUE(Tests::attendreQue([&] { return prise.nombre.load() > fin + 24000; }));
    micro->arreter();
    const double debit = micro->format().debit;
    micro.reset();

    // La voie du micro à 16 kHz, comme la donne le traitement, plus une
    // seconde de silence.
    Reechantillonneur vers16k(debit, 16000);
    std::vector<float> voie;
    vers16k.convertir(prise.echantillons.data(), prise.nombre.load(), voie);
    vers16k.vider(voie);
    voie.resize(voie.size() + 16000, 0.0f);
    // La parole entendue : du premier au dernier échantillon fort.
    const auto etendue = etendueDeLaParole(voie);
    ASSERT_TRUE(etendue) << "rien entendu";
    const auto [debutParole, finParole] = *etendue;

    const auto transcrit = transcrire(voie);
    EXPECT_TRUE(transcrit.echecs.empty());
    QString texte;
    int definitifs = 0;
    for (const auto& r : transcrit.resultats) {
        if (!r.final) {
            EXPECT_TRUE(r.jalons.empty());
            continue;
        }
        // Un définitif après le premier commence par une espace.
        EXPECT_EQ(r.texte.startsWith(u' '), definitifs > 0) << r.texte.toStdString();
        ++definitifs;
        texte += r.texte;
        for (const auto& j : r.jalons) {
            EXPECT_FALSE(j.texte.startsWith(u'<') || j.texte.startsWith(u'[') || j.texte.contains(u'('))
                << j.texte.toStdString();
            // Dans la parole entendue : à un quart de seconde près au début,
            // à 0,5 s près à la fin (le dernier mot d'un énoncé garde un peu
            // du silence qui le suit).
            EXPECT_GE(j.t0, debutParole - 0.25) << j.texte.toStdString();
            EXPECT_LE(j.t1, finParole + 0.5) << j.texte.toStdString();
            EXPECT_LE(j.t0, j.t1);
        }
    }
    ASSERT_GT(definitifs, 0);
    EXPECT_TRUE(laMoitieDesMots(phrase, texte)) << texte.toStdString();
}

// Une parole qui dure : ses énoncés se figent pendant qu'elle dure, à chaque
// pause entre deux phrases, et au bout de `kEnonceMaxS` sans pause ; une
// phrase plus courte sans pause reste un seul énoncé.
struct CasEnonces {
    const char* nom;
    QString texte;
    double premiereFinMax;  // le premier définitif finit avant, depuis le début de la parole
    bool unSeul;            // un seul définitif, à la fin
};

void PrintTo(const CasEnonces& c, std::ostream* os) {
    *os << c.nom;
}

class EnoncesDUneParole : public ::testing::TestWithParam<CasEnonces> {};

TEST_P(EnoncesDUneParole, SeFigentAuFilDeLaParole) {
    const auto& c = GetParam();
    if (!QFileInfo::exists(modeleAnglais + QStringLiteral("/en-us/mdef")))
        GTEST_SKIP() << "pas de modèle anglais (pocketsphinx-en-us)";
    if (!Tests::syntheseVocale())
        GTEST_SKIP() << "pas d'espeak-ng";
    // Une demi-seconde de silence, la parole, une seconde de silence.
    std::vector<float> voie(8000, 0.0f);
    const auto dite = Tests::parole(c.texte, 16000);
    ASSERT_FALSE(dite.empty());
    voie.insert(voie.end(), dite.begin(), dite.end());
    voie.resize(voie.size() + 16000, 0.0f);
    const auto etendue = etendueDeLaParole(voie);
    ASSERT_TRUE(etendue);
    const auto [debutParole, finParole] = *etendue;

    const auto transcrit = transcrire(voie);
    EXPECT_TRUE(transcrit.echecs.empty());
    std::vector<TranscriptionLive::Resultat> definitifs;
    for (const auto& r : transcrit.resultats)
        if (r.final)
            definitifs.push_back(r);
    ASSERT_FALSE(definitifs.empty());
    EXPECT_LE(definitifs.front().fin - debutParole, c.premiereFinMax) << definitifs.front().texte.toStdString();
    if (c.unSeul) {
        EXPECT_EQ(definitifs.size(), 1u) << definitifs[1].texte.toStdString();
    } else {
        // figé avant la fin de la parole, et la suite aussi rendue
        EXPECT_LT(definitifs.front().fin, finParole - 1.0);
        EXPECT_GT(definitifs.back().fin, finParole - 1.0);
    }
    if (c.unSeul)
        return;
    // Couper ne perd pas les mots.
    QString texte;
    for (const auto& r : definitifs)
        texte += r.texte;
    EXPECT_TRUE(laMoitieDesMots(c.texte, texte)) << texte.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, EnoncesDUneParole,
    ::testing::Values(
        // Des phrases : la pause d'un lecteur entre elles ferme l'énoncé.
        CasEnonces{"phrases",
                   QStringLiteral("We will go to the park today. After lunch we will walk along the river and look "
                                  "at the boats. In the evening we will cook dinner together and talk about the week."),
                   4.0, false},
        // Plus longue que la borne, sans pause : figée à la borne.
        CasEnonces{"sans pause au-delà de la borne",
                   QStringLiteral("the weather today is very good and we will go to the park in the afternoon and "
                                  "after lunch we will walk along the river and look at the boats and in the evening "
                                  "we will cook dinner together and talk about the week"),
                   MoteurPocketsphinx::kEnonceMaxS + 0.5, false},
        // Plus courte que la borne, sans pause : un seul énoncé.
        CasEnonces{"sans pause en deçà de la borne",
                   QStringLiteral("the weather today is very good and we will go to the park in the afternoon"),
                   MoteurPocketsphinx::kEnonceMaxS, true}));

// La phrase des parcours, dans leur voix (170 mots par minute), donnée seule
// au moteur anglais : il en rend au moins deux des mots qu'ils attendent. Une
// recherche trop élaguée pour aller plus vite les perd ("whether due to the
// merry little…").
TEST(ParoleReelleTest, laPhraseDesParcoursGardeLesMotsQuIlsAttendent) {
    if (!QFileInfo::exists(modeleAnglais + QStringLiteral("/en-us/mdef")))
        GTEST_SKIP() << "pas de modèle anglais (pocketsphinx-en-us)";
    if (!Tests::syntheseVocale())
        GTEST_SKIP() << "pas d'espeak-ng";
    std::vector<float> voie(8000, 0.0f);
    const auto dite = Tests::parole(QStringLiteral("the weather today is very good and we go to the park"), 16000, 170);
    ASSERT_FALSE(dite.empty());
    voie.insert(voie.end(), dite.begin(), dite.end());
    voie.resize(voie.size() + 16000, 0.0f);

    const auto transcrit = transcrire(voie);
    EXPECT_TRUE(transcrit.echecs.empty());
    QString texte;
    for (const auto& r : transcrit.resultats)
        if (r.final)
            texte += r.texte;
    const auto entendus = mots(texte);
    int retrouves = 0;
    for (const char* mot : {"weather", "today", "very", "good", "park"})
        retrouves += entendus.contains(QString::fromLatin1(mot));
    EXPECT_GE(retrouves, 2) << texte.toStdString();
}

// La voie du micro pendant que les autres parlent seuls n'est que leur écho :
// ses blocs partent marqués. Hors d'un énoncé, le moteur ne les décode pas,
// sauf les derniers avant la voix (`kAvanceEchoS`) ; les mots de la voix qui
// suit gardent leur place dans le son de la voie.
struct CasEcho {
    const char* nom;
    bool echo;             // les blocs des autres sont de l'écho
    bool silenceMarque;    // et ceux du silence qui les suit
    double echoDansVoixS;  // puis encore les premiers de la voix, sur cette durée
    bool motsDeLEcho;      // les mots de l'écho se transcrivent
    bool debutGarde;       // le premier mot de la voix garde son début
};

void PrintTo(const CasEcho& c, std::ostream* os) {
    *os << c.nom;
}

class EchoDesAutres : public ::testing::TestWithParam<CasEcho> {};

TEST_P(EchoDesAutres, NeSeDecodePasHorsDUnEnonce) {
    const auto& c = GetParam();
    if (!QFileInfo::exists(modeleAnglais + QStringLiteral("/en-us/mdef")))
        GTEST_SKIP() << "pas de modèle anglais (pocketsphinx-en-us)";
    if (!Tests::syntheseVocale())
        GTEST_SKIP() << "pas d'espeak-ng";
    // Une demi-seconde de silence, une première phrase (le moteur s'y fait à
    // la voie), les autres, la voix, chacun suivi d'une seconde de silence.
    const QString premiere = QStringLiteral("good morning everyone thank you for joining the call");
    const QString desAutres = QStringLiteral("please send me the report before the meeting on monday morning");
    const QString dite = QStringLiteral("the weather today is very good and we will go to the park in the afternoon");
    std::vector<float> voie(8000, 0.0f);
    const auto avant = Tests::parole(premiere, 16000);
    const auto autres = Tests::parole(desAutres, 16000);
    const auto voix = Tests::parole(dite, 16000);
    ASSERT_FALSE(avant.empty());
    ASSERT_FALSE(autres.empty());
    ASSERT_FALSE(voix.empty());
    voie.insert(voie.end(), avant.begin(), avant.end());
    voie.resize((voie.size() + 16000 + 1599) / 1600 * 1600, 0.0f);
    const std::size_t debutAutres = voie.size();
    voie.insert(voie.end(), autres.begin(), autres.end());
    voie.resize(voie.size() + 16000, 0.0f);
    // La voix commence au bord d'un bloc.
    voie.resize((voie.size() + 1599) / 1600 * 1600, 0.0f);
    const std::size_t debutVoix = voie.size();
    voie.insert(voie.end(), voix.begin(), voix.end());
    voie.resize(voie.size() + 16000, 0.0f);
    std::vector<float> queVoix(voie.size(), 0.0f);
    std::copy(voie.begin() + std::ptrdiff_t(debutVoix), voie.end(), queVoix.begin() + std::ptrdiff_t(debutVoix));
    const auto etendue = etendueDeLaParole(queVoix);
    ASSERT_TRUE(etendue);
    const auto [debutParole, finParole] = *etendue;

    const auto debutEcho = c.echo ? debutAutres : debutVoix;
    const auto finEcho = debutVoix + std::size_t(c.echoDansVoixS * 16000);
    const auto finAutres = debutAutres + autres.size();
    const auto transcrit = transcrire(voie, [&](std::size_t i) {
        return i >= debutEcho && i < finEcho && (c.silenceMarque || i < finAutres || i >= debutVoix);
    });
    EXPECT_TRUE(transcrit.echecs.empty());
    QString texte;
    std::vector<JalonTexte> jalons;
    for (const auto& r : transcrit.resultats)
        if (r.final) {
            texte += r.texte;
            jalons.insert(jalons.end(), r.jalons.begin(), r.jalons.end());
        }
    const auto entendus = mots(texte);
    int deLEcho = 0;
    for (const char* mot : {"send", "report", "before", "meeting", "monday", "morning"})
        deLEcho += entendus.contains(QString::fromLatin1(mot));
    if (c.motsDeLEcho)
        EXPECT_GT(deLEcho, 0) << texte.toStdString();
    else
        EXPECT_EQ(deLEcho, 0) << texte.toStdString();
    EXPECT_TRUE(laMoitieDesMots(dite, texte)) << texte.toStdString();
    // Les mots de la voix à leur place dans le son donné, écho compris.
    const auto premier = std::find_if(jalons.begin(), jalons.end(),
                                      [&](const JalonTexte& j) { return j.t0 >= double(debutVoix) / 16000 - 0.25; });
    ASSERT_NE(premier, jalons.end()) << texte.toStdString();
    if (c.debutGarde)
        EXPECT_LE(premier->t0, debutParole + 0.1) << premier->texte.toStdString();
    else
        EXPECT_GE(premier->t0, double(finEcho) / 16000 - MoteurPocketsphinx::kAvanceEchoS - 0.05)
            << premier->texte.toStdString();
    for (auto j = premier; j != jalons.end(); ++j) {
        EXPECT_GE(j->t0, debutParole - 0.25) << j->texte.toStdString();
        EXPECT_LE(j->t1, finParole + 0.5) << j->texte.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cas, EchoDesAutres,
                         ::testing::Values(
                             // Rien de marqué : les mots des autres se transcrivent aussi.
                             CasEcho{"sans écho", false, false, 0, true, true},
                             // Les autres, et le silence après eux, marqués : rien d'eux.
                             CasEcho{"l'écho avant la voix", true, true, 0, false, true},
                             // Les autres seuls marqués : le silence qui suit ne rend pas leur fin.
                             CasEcho{"l'écho puis un silence avant la voix", true, false, 0, false, true},
                             // Le début de la voix pris pour de l'écho, en deçà de l'avance gardée :
                             // son premier mot garde son début ; au-delà, il le perd.
                             CasEcho{"le début de la voix marqué en deçà de l'avance", true, true,
                                     MoteurPocketsphinx::kAvanceEchoS - 0.1, false, true},
                             CasEcho{"le début de la voix marqué au-delà de l'avance", true, true,
                                     MoteurPocketsphinx::kAvanceEchoS + 0.2, false, false}));

// Les autres enchaînent sur la voix sans pause : dans l'énoncé encore
// ouvert, leur écho compte pour du silence, qui le ferme ; marqué, rien
// d'eux ne se transcrit, la voix gardant ses mots.
TEST(EchoDesAutresTest, justeApresLaVoixFermeLEnonceCommeUnePause) {
    if (!QFileInfo::exists(modeleAnglais + QStringLiteral("/en-us/mdef")))
        GTEST_SKIP() << "pas de modèle anglais (pocketsphinx-en-us)";
    if (!Tests::syntheseVocale())
        GTEST_SKIP() << "pas d'espeak-ng";
    const QString dite = QStringLiteral("the weather today is very good and we will go to the park in the afternoon");
    const auto avant = Tests::parole(QStringLiteral("good morning everyone thank you for joining the call"), 16000);
    const auto voix = Tests::parole(dite, 16000);
    const auto autres =
        Tests::parole(QStringLiteral("please send me the report before the meeting on monday morning"), 16000);
    ASSERT_FALSE(avant.empty() || voix.empty() || autres.empty());
    std::vector<float> voie(8000, 0.0f);
    voie.insert(voie.end(), avant.begin(), avant.end());
    voie.resize(voie.size() + 16000, 0.0f);
    // La voix jusqu'à son dernier son fort, puis les autres au bloc suivant.
    const auto etendue = etendueDeLaParole(voix);
    ASSERT_TRUE(etendue);
    voie.insert(voie.end(), voix.begin(), voix.begin() + std::ptrdiff_t(etendue->second * 16000) + 1);
    voie.resize((voie.size() + 1599) / 1600 * 1600, 0.0f);
    const std::size_t debutAutres = voie.size();
    voie.insert(voie.end(), autres.begin(), autres.end());
    voie.resize(voie.size() + 16000, 0.0f);
    for (const bool marque : {false, true}) {
        SCOPED_TRACE(marque ? "les autres marqués" : "rien de marqué");
        const auto transcrit = transcrire(voie, [&](std::size_t i) { return marque && i >= debutAutres; });
        EXPECT_TRUE(transcrit.echecs.empty());
        QString texte;
        for (const auto& r : transcrit.resultats)
            if (r.final)
                texte += r.texte;
        const auto entendus = mots(texte);
        int deLEcho = 0;
        for (const char* mot : {"send", "report", "before", "meeting", "monday", "morning"})
            deLEcho += entendus.contains(QString::fromLatin1(mot));
        if (marque)
            EXPECT_EQ(deLEcho, 0) << texte.toStdString();
        else
            EXPECT_GT(deLEcho, 0) << texte.toStdString();
        EXPECT_TRUE(laMoitieDesMots(dite, texte)) << texte.toStdString();
    }
}

// Les deux voies d'un enregistrement décodent en même temps, d'un modèle de
// langage et d'un dictionnaire chargés une fois pour les deux : la même
// phrase donnée aux deux, bloc à bloc, donne le même texte à chacune, et ses
// mots ; puis une paire nouvelle, le modèle relâché et rechargé, le même encore.
TEST(DeuxVoiesTest, deuxDecodeursEnsembleRendentLeMemeTexteDUneMemePhrase) {
    if (!QFileInfo::exists(modeleAnglais + QStringLiteral("/en-us/mdef")))
        GTEST_SKIP() << "pas de modèle anglais (pocketsphinx-en-us)";
    if (!Tests::syntheseVocale())
        GTEST_SKIP() << "pas d'espeak-ng";
    std::vector<float> voie(8000, 0.0f);
    const auto dite = Tests::parole(QStringLiteral("the weather today is very good and we go to the park"), 16000, 170);
    ASSERT_FALSE(dite.empty());
    voie.insert(voie.end(), dite.begin(), dite.end());
    voie.resize(voie.size() + 16000, 0.0f);

    MoteurPocketsphinx moteur;
    std::vector<QString> textes;
    for (int paire = 0; paire < 2; ++paire) {
        std::mutex m;
        std::vector<QString> deLaPaire(2);
        std::vector<std::unique_ptr<TranscriptionLive>> t;
        for (std::size_t v = 0; v < deLaPaire.size(); ++v) {
            t.push_back(std::make_unique<TranscriptionLive>(QStringLiteral("en-US"), moteur));
            Tests::attendre(t[v]->demarrer(
                [&, v](const TranscriptionLive::Resultat& r) {
                    std::lock_guard verrou(m);
                    if (r.final)
                        deLaPaire[v] += r.texte;
                },
                {}));
        }
        // Une voie puis l'autre : les deux fils décodent ensemble.
        for (std::size_t i = 0; i + 1600 <= voie.size(); i += 1600)
            for (auto& x : t)
                x->pompe()->pousser(voie.data() + i, 1600);
        for (auto& x : t)
            Tests::attendre(x->terminer());
        std::lock_guard verrou(m);
        textes.insert(textes.end(), deLaPaire.begin(), deLaPaire.end());
    }
    const auto entendus = mots(textes.front());
    int retrouves = 0;
    for (const char* mot : {"weather", "today", "very", "good", "park"})
        retrouves += entendus.contains(QString::fromLatin1(mot));
    EXPECT_GE(retrouves, 2) << textes.front().toStdString();
    for (const auto& texte : textes)
        EXPECT_EQ(texte.toStdString(), textes.front().toStdString());
}

// Les deux voies d'un enregistrement mettent leur décodeur en route au même
// instant, pendant qu'une autre paire démarre aussi (la paire d'avant d'un
// changement de langue ou d'une relance), plusieurs fois de suite dans le même
// processus : chaque décodeur démarre, décode et finit. La bibliothèque a un
// état global (son journal) que deux mises en route à la fois ne doivent pas
// se disputer.
TEST(DeuxVoiesTest, lesDecodeursDeDeuxPairesMisEnRouteEnsembleFinissentChaqueFois) {
    if (!QFileInfo::exists(modeleAnglais + QStringLiteral("/en-us/mdef")))
        GTEST_SKIP() << "pas de modèle anglais (pocketsphinx-en-us)";
    const QByteArray maison = qgetenv("XDG_DATA_HOME"), dossiers = qgetenv("XDG_DATA_DIRS");
    QTemporaryDir vide;
    qputenv("XDG_DATA_HOME", vide.path().toLocal8Bit());
    qputenv("XDG_DATA_DIRS", "/usr/share");
    // Une seconde de parole (ou de son sans voix sans espeak-ng), puis un peu de silence.
    std::vector<float> voie =
        Tests::syntheseVocale() ? Tests::parole(QStringLiteral("good morning"), 16000) : std::vector<float>();
    voie.resize(voie.size() + 8000, 0.0f);
    std::vector<std::int16_t> entiers(voie.size());
    for (std::size_t i = 0; i < voie.size(); ++i)
        entiers[i] = std::int16_t(std::clamp(std::lround(voie[i] * 32767.0f), -32768L, 32767L));

    MoteurPocketsphinx moteur;
    constexpr int kDecodeurs = 4;
    constexpr int kTours = 6;
    struct Fin {
        std::mutex m;
        std::condition_variable cv;
        std::vector<bool> issues;
        int echecs = 0;
    };
    for (int tour = 0; tour < kTours; ++tour) {
        auto fin = std::make_shared<Fin>();
        std::vector<std::shared_ptr<AnalyseMoteur>> decodeurs;
        for (int v = 0; v < kDecodeurs; ++v)
            decodeurs.push_back(partagerAnalyse(moteur.creerAnalyse(QStringLiteral("en-US"))));
        for (const auto& a : decodeurs) {
            QString erreur;
            ASSERT_TRUE(a->demarrer(
                {},
                [fin](const QString&) {
                    std::lock_guard verrou(fin->m);
                    ++fin->echecs;
                },
                &erreur))
                << erreur.toStdString();
        }
        for (const auto& a : decodeurs) {
            for (std::size_t i = 0; i + 1600 <= entiers.size(); i += 1600)
                a->fournir(BlocMoteur{
                    {}, std::vector<std::int16_t>(entiers.begin() + i, entiers.begin() + i + 1600), std::int64_t(i)});
            a->finaliser([fin](bool ok) {
                {
                    std::lock_guard verrou(fin->m);
                    fin->issues.push_back(ok);
                }
                fin->cv.notify_all();
            });
        }
        std::unique_lock verrou(fin->m);
        const bool finies =
            // Large : sous charge et sous les sanitizers, un tour de quatre décodeurs prend bien plus que d'habitude.
            fin->cv.wait_for(verrou, std::chrono::seconds(60), [&] { return fin->issues.size() == decodeurs.size(); });
        ASSERT_TRUE(finies) << "au tour " << tour << ", " << fin->issues.size() << " décodeur(s) sur " << kDecodeurs
                            << " ont fini";
        EXPECT_EQ(fin->issues, std::vector<bool>(kDecodeurs, true)) << "au tour " << tour;
        EXPECT_EQ(fin->echecs, 0) << "au tour " << tour;
    }
    qputenv("XDG_DATA_HOME", maison);
    qputenv("XDG_DATA_DIRS", dossiers);
}

}  // namespace
