// La transcription en direct et sa pompe, sur la doublure du moteur.

#include "Core/Transcription/TranscriptionLive.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>

#include <gtest/gtest.h>

#include <cmath>

using namespace Plateforme;
using Resultat = TranscriptionLive::Resultat;

namespace {

std::vector<float> bloc(std::size_t n, float valeur = 0.25f) {
    return std::vector<float>(n, valeur);
}

ResultatMoteur definitif(QString texte, double debut, double fin, std::vector<MotMoteur> mots) {
    return {std::move(texte), debut, fin, true, std::move(mots)};
}

class TranscriptionLiveTest : public ::testing::Test {
protected:
    void SetUp() override { Horloge::installer(&horloge_); }
    void TearDown() override { Horloge::installer(nullptr); }

    void traiter() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    HorlogeVirtuelle horloge_;
    MoteurTranscriptionEnMemoire moteur_;
};

TEST_F(TranscriptionLiveTest, preparerDeuxFoisRendLaMemePompeEtNeDemandeLeFormatQuUneFois) {
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    auto a = Tests::attendre(t.preparer());
    auto b = Tests::attendre(t.preparer());
    EXPECT_EQ(a, b);
    EXPECT_EQ(t.pompe(), a);
    EXPECT_EQ(moteur_.demandesDeFormat(), 1);
    EXPECT_EQ(t.formatAttendu(), FormatMoteur{});
}

TEST_F(TranscriptionLiveTest, sansFormatLaPreparationEchoueAvecLeRemedeQuandLeModeleManque) {
    moteur_.format.reset();
    moteur_.installees.clear();
    moteur_.remedeScript = QStringLiteral("Placez les fichiers ici.");
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    try {
        Tests::attendre(t.preparer());
        FAIL() << "pas d'erreur";
    } catch (const ErreurTranscription& e) {
        EXPECT_EQ(e.cas(), ErreurTranscription::Cas::formatIndisponible);
        EXPECT_EQ(e.description(), QStringLiteral("Le modèle de transcription n'a pas publié de format audio "
                                                  "utilisable. Placez les fichiers ici."));
    }
    EXPECT_EQ(t.pompe(), nullptr);
    // Le démarrage rend la même erreur, sans rien mettre en route.
    EXPECT_THROW(Tests::attendre(t.demarrer({}, {})), ErreurTranscription);
    EXPECT_FALSE(moteur_.analyses().front()->demarree);

    // Modèle installé mais aucun format : le texte seul.
    moteur_.installees = {QStringLiteral("fr-FR")};
    TranscriptionLive u(QStringLiteral("fr-FR"), moteur_);
    try {
        Tests::attendre(u.preparer());
        FAIL() << "pas d'erreur";
    } catch (const ErreurTranscription& e) {
        EXPECT_EQ(e.description(),
                  QStringLiteral("Le modèle de transcription n'a pas publié de format audio utilisable."));
    }
}

TEST_F(TranscriptionLiveTest, laPompeDonneLesBlocsALaSuiteSansConversionDansLeFormatDeLEntree) {
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    auto pompe = Tests::attendre(t.preparer());
    const auto a = bloc(1600, 0.5f), b = bloc(800, -0.25f);
    pompe->pousser(nullptr, 1600);
    pompe->pousser(a.data(), 0);
    EXPECT_EQ(pompe->trames(), 0);
    pompe->pousser(a.data(), a.size());
    pompe->pousser(b.data(), b.size());
    pompe->pousser(a.data(), a.size());
    const auto& blocs = moteur_.analyses().front()->blocs;
    ASSERT_EQ(blocs.size(), 3u);
    EXPECT_EQ(blocs[0].debut, 0);
    EXPECT_EQ(blocs[1].debut, 1600);
    EXPECT_EQ(blocs[2].debut, 2400);
    EXPECT_EQ(blocs[0].flottants, a);  // tels quels
    EXPECT_EQ(blocs[1].flottants, b);
    EXPECT_TRUE(blocs[0].entiers.empty());
    EXPECT_EQ(pompe->trames(), 4000);
}

TEST_F(TranscriptionLiveTest, laPompeConvertitAuDebitEtAuxEntiersDuMoteurEnGardantLesPositionsContigues) {
    moteur_.format = FormatMoteur{48000, FormatMoteur::Echantillon::entier16};
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    auto pompe = Tests::attendre(t.preparer());
    // Un tout petit bloc reste dans le filtre : rien n'est donné, le compte
    // ne bouge pas.
    const auto petit = bloc(4);
    pompe->pousser(petit.data(), petit.size());
    EXPECT_EQ(pompe->trames(), 0);
    EXPECT_TRUE(moteur_.analyses().front()->blocs.empty());
    // Un son pur de 440 Hz, bloc après bloc.
    std::vector<float> son(16000);
    for (std::size_t i = 0; i < son.size(); ++i)
        son[i] = 0.5f * float(std::sin(2 * M_PI * 440 * double(i) / 16000));
    for (std::size_t i = 0; i < son.size(); i += 1600)
        pompe->pousser(son.data() + i, 1600);
    const auto& blocs = moteur_.analyses().front()->blocs;
    ASSERT_FALSE(blocs.empty());
    std::int64_t attendu = 0;
    for (const auto& b : blocs) {
        EXPECT_EQ(b.debut, attendu);
        EXPECT_TRUE(b.flottants.empty());
        attendu += b.trames();
    }
    EXPECT_EQ(attendu, pompe->trames());
    // Trois fois plus de trames, à la latence du filtre près.
    EXPECT_NEAR(double(pompe->trames()), 48000.0, 2400.0);
    std::int16_t crete = 0;
    for (const auto& b : blocs)
        for (auto v : b.entiers)
            crete = std::max<std::int16_t>(crete, std::abs(v));
    EXPECT_NEAR(crete, 16384, 600);
}

TEST_F(TranscriptionLiveTest, laCarteDuTempsSuitLesAncres) {
    moteur_.format = FormatMoteur{16000, FormatMoteur::Echantillon::flottant32};
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    auto pompe = Tests::attendre(t.preparer());
    const Resultat r{QStringLiteral("bonjour"), 1.5, 2.0, true, {{QStringLiteral("bonjour"), 1.5, 2.0}}};
    // Sans ancre : inchangé.
    EXPECT_EQ(pompe->versReunion(r), r);

    const auto b = bloc(16000);
    pompe->pousser(b.data(), b.size());  // 0 à 1 s du moteur
    pompe->ancrer(100.0);                // 1 s du moteur = 100 s de réunion
    pompe->pousser(b.data(), b.size());
    pompe->pousser(b.data(), b.size());
    pompe->ancrer(250.0);  // 3 s du moteur = 250 s de réunion
    pompe->pousser(b.data(), b.size());

    struct Cas {
        double debut, fin, debutAttendu, finAttendue;
    };
    const Cas cas[] = {
        {0.5, 0.8, 99.5, 99.8},     // avant la première ancre : la première
        {1.0, 1.5, 100.0, 100.5},   // sur la première
        {2.5, 3.2, 101.5, 102.2},   // entre les deux : la première
        {3.0, 3.5, 250.0, 250.5},   // sur la dernière
        {9.0, 10.0, 256.0, 257.0},  // après la dernière
        {2.0, 1.0, 101.0, 101.0},   // fin avant le début : durée nulle
    };
    for (const auto& c : cas) {
        Resultat x{QStringLiteral("t"), c.debut, c.fin, true, {{QStringLiteral("t"), c.debut, c.fin}}};
        const auto y = pompe->versReunion(x);
        EXPECT_DOUBLE_EQ(y.debut, c.debutAttendu) << c.debut;
        EXPECT_DOUBLE_EQ(y.fin, c.finAttendue) << c.debut;
        EXPECT_DOUBLE_EQ(y.jalons[0].t0, c.debutAttendu);
        EXPECT_DOUBLE_EQ(y.jalons[0].t1, c.finAttendue);
        EXPECT_EQ(y.texte, x.texte);
        EXPECT_TRUE(y.final);
    }
    // Chaque jalon a sa propre plage, indépendante de celle du résultat.
    Resultat z{
        QStringLiteral("a b"), 0.5, 3.5, true, {{QStringLiteral("a"), 0.5, 0.9}, {QStringLiteral("b"), 3.1, 3.4}}};
    const auto w = pompe->versReunion(z);
    EXPECT_DOUBLE_EQ(w.debut, 99.5);
    EXPECT_DOUBLE_EQ(w.fin, 102.5);
    EXPECT_DOUBLE_EQ(w.jalons[0].t0, 99.5);
    EXPECT_DOUBLE_EQ(w.jalons[1].t0, 250.1);
    EXPECT_DOUBLE_EQ(w.jalons[1].t1, 250.4);
}

TEST_F(TranscriptionLiveTest, lesResultatsArriventAuxTempsDuMoteurLesProvisoiresSansJalons) {
    moteur_.resultats = {
        {0.5, {QStringLiteral("bon"), 0.1, 0.5, false, {{QStringLiteral("bon"), 0.1, 0.5}}}},
        {1.0, definitif(QStringLiteral("bonjour"), 0.1, 0.9, {{QStringLiteral("bonjour"), 0.1, 0.9}})},
        {2.0, definitif(QStringLiteral(" à tous"), 1.2, 1.9,
                        {{QStringLiteral("à"), 1.2, 1.4}, {QStringLiteral("tous"), 1.5, 1.9}})},
    };
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    std::vector<Resultat> recus;
    int echecs = 0;
    Tests::attendre(t.demarrer([&](const Resultat& r) { recus.push_back(r); }, [&](const QString&) { ++echecs; }));
    auto pompe = t.pompe();
    const auto b = bloc(1600);
    for (int i = 0; i < 9; ++i)
        pompe->pousser(b.data(), b.size());
    ASSERT_EQ(recus.size(), 1u);  // 0,9 s : le provisoire seul
    EXPECT_FALSE(recus[0].final);
    EXPECT_TRUE(recus[0].jalons.empty());
    pompe->pousser(b.data(), b.size());
    ASSERT_EQ(recus.size(), 2u);
    EXPECT_TRUE(recus[1].final);
    EXPECT_EQ(recus[1].jalons, (std::vector<JalonTexte>{{QStringLiteral("bonjour"), 0.1, 0.9}}));
    // Le reste à la finalisation, puis l'analyse est annulée.
    Tests::attendre(t.terminer());
    ASSERT_EQ(recus.size(), 3u);
    EXPECT_EQ(recus[2].texte, QStringLiteral(" à tous"));
    EXPECT_EQ(recus[2].jalons.size(), 2u);
    EXPECT_EQ(echecs, 0);
    const auto journal = moteur_.analyses().front();
    EXPECT_TRUE(journal->entreeFinie);
    EXPECT_TRUE(journal->finalisee);
    EXPECT_TRUE(journal->annulee);
    // Après la fin, plus rien n'entre.
    pompe->pousser(b.data(), b.size());
    EXPECT_EQ(journal->blocs.size(), 10u);
}

TEST_F(TranscriptionLiveTest, unEchecFinitLEntreeEtSeDitUneFois) {
    moteur_.resultats = {{0.2, definitif(QStringLiteral("oui"), 0, 0.2, {})},
                         {5.0, definitif(QStringLiteral("non"), 4, 5, {})}};
    moteur_.echecA = 1.0;
    moteur_.texteEchec = QStringLiteral("plus de modèle");
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    std::vector<QString> textes, echecs;
    Tests::attendre(t.demarrer([&](const Resultat& r) { textes.push_back(r.texte); },
                               [&](const QString& e) { echecs.push_back(e); }));
    const auto b = bloc(1600);
    for (int i = 0; i < 20; ++i)
        t.pompe()->pousser(b.data(), b.size());
    EXPECT_EQ(textes, std::vector<QString>{QStringLiteral("oui")});
    EXPECT_EQ(echecs, std::vector<QString>{QStringLiteral("plus de modèle")});
    const auto journal = moteur_.analyses().front();
    EXPECT_TRUE(journal->entreeFinie);
    EXPECT_EQ(journal->blocs.size(), 10u);  // rien après l'échec
    Tests::attendre(t.terminer());
    EXPECT_EQ(echecs.size(), 1u);
}

TEST_F(TranscriptionLiveTest, unDemarrageRefuseRendLeTexteDuMoteur) {
    moteur_.refusAuDemarrage = QStringLiteral("occupé");
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    try {
        Tests::attendre(t.demarrer({}, {}));
        FAIL() << "pas d'erreur";
    } catch (const RefusDAnalyse& e) {
        EXPECT_EQ(e.texte(), QStringLiteral("occupé"));
    }
    EXPECT_NE(t.pompe(), nullptr);  // préparée avant le refus
    Tests::attendre(t.terminer());
}

TEST_F(TranscriptionLiveTest, uneFinalisationPendanteFinitALaBorneDeLAppelant) {
    moteur_.finalisationPendante = true;
    moteur_.resultats = {{99, definitif(QStringLiteral("jamais"), 0, 1, {})}};
    TranscriptionLive t(QStringLiteral("fr-FR"), moteur_);
    int recus = 0;
    Tests::attendre(t.demarrer([&](const Resultat&) { ++recus; }, {}));
    auto* borne = new QObject;
    QObject contexte;
    auto echeance = horloge_.programmer(3000, &contexte, [&] { delete borne; });
    auto tache = t.terminer(borne);
    traiter();
    horloge_.avancer(2999);
    traiter();
    EXPECT_FALSE(tache.isReady());
    EXPECT_FALSE(moteur_.analyses().front()->annulee);
    horloge_.avancer(1);
    traiter();
    EXPECT_TRUE(tache.isReady());
    EXPECT_TRUE(moteur_.analyses().front()->annulee);
    EXPECT_EQ(recus, 0);
}

TEST_F(TranscriptionLiveTest, detruireLeTranscripteurLibereUneFinalisationPendante) {
    moteur_.finalisationPendante = true;
    auto t = std::make_unique<TranscriptionLive>(QStringLiteral("fr-FR"), moteur_);
    Tests::attendre(t->demarrer({}, {}));
    auto tache = t->terminer();
    traiter();
    EXPECT_FALSE(tache.isReady());
    t.reset();
    traiter();
    EXPECT_TRUE(tache.isReady());
}

// Les langues

class LanguesTest : public TranscriptionLiveTest {
protected:
    void SetUp() override {
        TranscriptionLiveTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        TranscriptionLiveTest::TearDown();
    }
};

TEST_F(LanguesTest, lesInstalleesDAbordPuisParNomDansLaLangueDeLUtilisateur) {
    moteur_.offertes = {QStringLiteral("fr-FR"), QStringLiteral("en-US"), QStringLiteral("de-DE"),
                        QStringLiteral("es-ES"), QStringLiteral("xx-YY")};
    moteur_.installees = {QStringLiteral("es-ES"), QStringLiteral("en-US")};
    const auto langues = Tests::attendre(TranscriptionLive::langues(moteur_));
    std::vector<QString> ids;
    for (const auto& l : langues)
        ids.push_back(l.id);
    // anglais, espagnol ; allemand, français, puis le code sans nom.
    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("en-US"), QStringLiteral("es-ES"), QStringLiteral("de-DE"),
                                         QStringLiteral("fr-FR"), QStringLiteral("xx-YY")}));
    EXPECT_EQ(langues[0].nom, QStringLiteral("anglais (États-Unis)"));
    EXPECT_TRUE(langues[0].installee);
    EXPECT_FALSE(langues[3].installee);
    EXPECT_EQ(langues[4].nom, QStringLiteral("xx-YY"));
    EXPECT_TRUE(Tests::attendre(TranscriptionLive::modeleInstalle(QStringLiteral("en-US"), moteur_)));
    EXPECT_FALSE(Tests::attendre(TranscriptionLive::modeleInstalle(QStringLiteral("fr-FR"), moteur_)));
}

TEST_F(LanguesTest, lesNomsSontFrancaisQuelleQueSoitLaLangueDuSysteme) {
    moteur_.offertes = {QStringLiteral("en-US"), QStringLiteral("fr-FR"), QStringLiteral("de-DE"),
                        QStringLiteral("xx-YY")};
    moteur_.installees = {};
    const std::vector<std::pair<QString, QString>> attendus{
        {QStringLiteral("de-DE"), QStringLiteral("allemand (Allemagne)")},
        {QStringLiteral("en-US"), QStringLiteral("anglais (États-Unis)")},
        {QStringLiteral("fr-FR"), QStringLiteral("français (France)")},
        {QStringLiteral("xx-YY"), QStringLiteral("xx-YY")}};
    for (const QLocale& systeme :
         {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(systeme);
        const auto langues = Tests::attendre(TranscriptionLive::langues(moteur_));
        std::vector<std::pair<QString, QString>> lus;
        for (const auto& l : langues)
            lus.emplace_back(l.id, l.nom);
        EXPECT_EQ(lus, attendus) << systeme.name().toStdString();
        EXPECT_EQ(TranscriptionLive::nomDeLangue(QStringLiteral("es-ES")), QStringLiteral("espagnol (Espagne)"))
            << systeme.name().toStdString();
    }
}

TEST_F(LanguesTest, installerFaitUnePlaceSansRendreLesLanguesGardees) {
    struct Cas {
        const char* nom;
        std::vector<QString> reservees;
        int plafond;
        QString voulue;
        std::vector<QString> gardees;
        std::vector<QString> rendues;
    };
    const QString fr = QStringLiteral("fr-FR"), en = QStringLiteral("en-US"), de = QStringLiteral("de-DE"),
                  es = QStringLiteral("es-ES"), it = QStringLiteral("it-IT");
    const Cas cas[] = {
        {"déjà réservée", {de, en, es}, 3, en, {}, {}},
        {"au plafond", {fr, de, es}, 3, en, {}, {de}},
        {"au plafond, la première gardée", {fr, de, es}, 3, en, {de}, {es}},
        {"toutes gardées", {fr, de}, 2, en, {de}, {}},
        {"sous le plafond", {de}, 3, en, {}, {}},
        {"au-dessus du plafond", {de, es, it, fr}, 3, en, {}, {de, es}},
    };
    for (const auto& c : cas) {
        MoteurTranscriptionEnMemoire moteur;
        moteur.offertes = {fr, en, de, es, it};
        moteur.reserveesScript = c.reservees;
        moteur.plafond = c.plafond;
        EXPECT_TRUE(Tests::attendre(TranscriptionLive::installerModele(c.voulue, c.gardees, moteur))) << c.nom;
        EXPECT_EQ(moteur.rendues(), c.rendues) << c.nom;
        EXPECT_EQ(moteur.installations(), std::vector<QString>{c.voulue}) << c.nom;
    }
}

TEST_F(LanguesTest, uneInstallationSansDemandeOuEnEchecRendFaux) {
    moteur_.reponseInstallation = {InstallationModele::Genre::aucuneDemande, {}};
    EXPECT_FALSE(Tests::attendre(TranscriptionLive::installerModele(QStringLiteral("en-US"), {}, moteur_)));
    moteur_.reponseInstallation = {InstallationModele::Genre::echec, QStringLiteral("rien")};
    EXPECT_FALSE(Tests::attendre(TranscriptionLive::installerModele(QStringLiteral("en-US"), {}, moteur_)));
    EXPECT_EQ(moteur_.installations().size(), 2u);
}

}  // namespace
