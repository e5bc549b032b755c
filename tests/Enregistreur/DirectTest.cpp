// La route du direct sur la doublure du moteur et la vraie façade de la
// captation (doublures du son et de la veille), en temps virtuel : la route
// choisie selon le modèle, les textes en cours et les tours, l'attente des
// tours Moi (3 s au plus), l'écho retiré, l'échec d'une voie et sa relance,
// la langue changée en cours, la fin bornée des transcriptions ; puis la vraie
// parole, sur le moteur de Linux, jusqu'au journal.

#include "Core/Apparence/Toasts.h"
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "tests/Captation/BancCaptation.h"
#include "tests/Enregistreur/MoteurDeuxVoies.h"
#include "tests/Transcription/ParoleDeSynthese.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

using namespace Enregistrement;
using Plateforme::MoteurTranscriptionEnMemoire;

namespace {

Plateforme::ResultatMoteur resultat(QString texte, double debut, double fin, bool final) {
    Plateforme::ResultatMoteur r{std::move(texte), debut, fin, final, {}};
    if (final) {
        // Un mot par jeton, répartis sur le tour.
        const auto mots = r.texte.split(u' ', Qt::SkipEmptyParts);
        for (int i = 0; i < mots.size(); ++i) {
            const double pas = (fin - debut) / double(mots.size());
            r.mots.push_back({mots[i], debut + pas * i, debut + pas * (i + 1)});
        }
    }
    return r;
}

class DirectTest : public Captation::Banc::BancCaptation {
protected:
    DirectTest() {
        JournalEnregistrement::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
        Defauts::standard().ecrire(Memoires::cleLangue, QStringLiteral("fr-FR"));
        Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QStringLiteral("toutLeMac"));
        Plateforme::MoteurTranscription::installer(&moteur);
        // Une application joue : le son des autres a de quoi capter.
        poserProcessus({Captation::Banc::processus(Captation::Banc::kPidVisio, false, true)});
    }
    ~DirectTest() override {
        enregistreur.reset();
        traiter();
        Plateforme::MoteurTranscription::installer(nullptr);
        JournalEnregistrement::utiliserDossier({});
        Toasts::partage().fermer();
    }

    void demarrerLaNoteSansVerifier() {
        enregistreur = std::make_unique<Enregistreur>(services());
        traiter();
        Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), nullptr, true, false));
        traiter();
    }
    void demarrerLaNote() {
        demarrerLaNoteSansVerifier();
        ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    }
    // Les deux voies reçoivent du son pendant `ms`.
    void parler(std::int64_t ms) {
        amplitude = 0.2f;
        amplitudeEux = 0.2f;
        avancer(ms);
    }
    // Le son donné jusqu'ici à la dernière analyse d'une voie, en secondes.
    static double entendu(const MoteurTranscriptionEnMemoire& m) {
        const auto a = m.analyses();
        return a.empty() ? 0 : double(a.back()->trames()) / 16000.0;
    }
    // Parle jusqu'à ce que chaque voie ait reçu au moins tant de son.
    void parlerJusqua(double moi, double eux = 0) {
        for (int i = 0; i < 2000 && (entendu(moteur.moi) < moi || entendu(moteur.eux) < eux); ++i)
            parler(10);
        ASSERT_GE(entendu(moteur.moi), moi);
        ASSERT_GE(entendu(moteur.eux), eux);
    }
    std::vector<QString> tours() const {
        std::vector<QString> r;
        for (const auto& t : enregistreur->parole().tours())
            r.push_back(t.locuteur + QStringLiteral(" : ") + t.texte);
        return r;
    }
    bool alerte(Captation::AlerteCaptation::Cas cas) const {
        const auto& a = enregistreur->alertes();
        return std::any_of(a.begin(), a.end(), [&](const auto& x) { return x.cas() == cas; });
    }
    void arreterLaCaptation() {
        Tests::attendre(enregistreur->captation().arreter());
        traiter();
    }

    MoteurDeuxVoies moteur;
    std::unique_ptr<Enregistreur> enregistreur;
};

}  // namespace

struct CasRoute {
    bool installee;
    bool direct;
};

class RouteDuDemarrage : public DirectTest, public ::testing::WithParamInterface<CasRoute> {};

TEST_P(RouteDuDemarrage, SelonLeModeleDeLaLangue) {
    if (!GetParam().installee)
        moteur.moi.installees.clear();
    demarrerLaNote();
    EXPECT_EQ(enregistreur->enDirect(), GetParam().direct);
    EXPECT_EQ(moteur.creees, GetParam().direct ? 2 : 0);
    const auto orphelins = JournalEnregistrement::orphelins();
    ASSERT_EQ(orphelins.size(), 1u);
    // Le journal ne nomme un son que sur la route du fichier.
    EXPECT_EQ(orphelins[0].audio.has_value(), !GetParam().direct);
    EXPECT_TRUE(
        aEcrit(QStringLiteral("enregistrement : source toutLeMac, 0 application(s) suivie(s), ") +
               (GetParam().direct ? QStringLiteral("transcription sur l'appareil") : QStringLiteral("chemin nuage"))));
    arreterLaCaptation();
}

INSTANTIATE_TEST_SUITE_P(Cas, RouteDuDemarrage, ::testing::Values(CasRoute{true, true}, CasRoute{false, false}));

TEST_F(DirectTest, UnTexteEnCoursPuisLeTourMoiAttendLesAutres) {
    moteur.moi.resultats = {{0.5, resultat(QStringLiteral("  bonjour à\n"), 0.1, 0.5, false)},
                            {1.2, resultat(QStringLiteral("bonjour à tous"), 0.1, 1.0, true)}};
    moteur.eux.resultats = {{1.0, resultat(QStringLiteral("   "), 0.2, 0.9, false)},
                            {2.2, resultat(QStringLiteral("on commence"), 1.2, 2.0, true)}};
    demarrerLaNote();
    parlerJusqua(0.6, 0.1);
    // les autres s'entendent : la voie du micro est celle de l'utilisateur
    ASSERT_EQ(enregistreur->etatCaptation().etiquetteMoi, Captation::Etiquette::moi);
    ASSERT_EQ(enregistreur->parole().enCours().size(), 1u);
    EXPECT_EQ(enregistreur->parole().enCours()[0], std::make_pair(QStringLiteral("Moi"), QStringLiteral("bonjour à")));
    EXPECT_TRUE(enregistreur->aDeLaParole());
    EXPECT_TRUE(tours().empty());

    // Le tour Moi figé attend : il reste montré comme texte en cours.
    parlerJusqua(1.3, 1.1);
    EXPECT_TRUE(tours().empty());
    ASSERT_EQ(enregistreur->parole().enCours().size(), 1u);
    EXPECT_EQ(enregistreur->parole().enCours()[0].second, QStringLiteral("bonjour à tous"));

    // Les autres figés au-delà de sa fin : il part, avant eux.
    parlerJusqua(2.3, 2.3);
    EXPECT_EQ(tours(),
              (std::vector<QString>{QStringLiteral("Moi : bonjour à tous"), QStringLiteral("Eux : on commence")}));
    EXPECT_TRUE(enregistreur->parole().enCours().empty());
    const auto orphelins = JournalEnregistrement::orphelins();
    ASSERT_EQ(orphelins.size(), 1u);
    EXPECT_EQ(orphelins[0].tours.size(), 2u);
    ASSERT_EQ(enregistreur->parolesDuDirect().size(), 2);
    EXPECT_FALSE(enregistreur->parolesDuDirect()[0].systeme);
    EXPECT_TRUE(enregistreur->parolesDuDirect()[1].systeme);
    const auto texte = enregistreur->transcriptionEnDirect(QStringLiteral("n1"));
    ASSERT_TRUE(texte);
    EXPECT_TRUE(texte->contains(QStringLiteral("] Moi : bonjour à tous\n[")));
    EXPECT_FALSE(enregistreur->transcriptionEnDirect(QStringLiteral("n2")));
    arreterLaCaptation();
}

// Le direct tué en pleine phrase, avant son premier tour figé (rien
// d'arrêté, l'enregistreur parti comme à la mort du processus) : son journal
// tient les mots en cours, récrits au plus une fois par seconde ; c'est ce que
// le lancement suivant dépose.
TEST_F(DirectTest, UnDirectTueEnPleinePhraseGardeSesMotsEnCours) {
    moteur.moi.resultats = {{0.5, resultat(QStringLiteral("bonjour à"), 0.1, 0.5, false)},
                            {0.9, resultat(QStringLiteral("bonjour à tous"), 0.1, 0.9, false)},
                            {1.7, resultat(QStringLiteral("bonjour à tous les amis"), 0.1, 1.7, false)}};
    const auto auJournal = [] {
        const auto orphelins = JournalEnregistrement::orphelins();
        QStringList l;
        for (const auto& o : orphelins)
            for (const auto& t : o.tours)
                l << t.locuteur + QStringLiteral(" : ") + t.texte;
        return l.join(QStringLiteral(" / "));
    };
    demarrerLaNote();
    parlerJusqua(0.6, 0.1);
    ASSERT_EQ(enregistreur->parole().enCours().size(), 1u);
    ASSERT_TRUE(tours().empty());
    EXPECT_EQ(auJournal(), QStringLiteral("Moi : bonjour à")) << "écrits dès leur arrivée";
    parlerJusqua(1.0, 0.1);
    EXPECT_EQ(auJournal(), QStringLiteral("Moi : bonjour à")) << "pas deux fois dans la même seconde";
    parlerJusqua(1.8, 0.1);
    EXPECT_EQ(auJournal(), QStringLiteral("Moi : bonjour à tous les amis"));
    enregistreur.reset();
    traiter();
    const auto orphelins = JournalEnregistrement::orphelins();
    ASSERT_EQ(orphelins.size(), 1u);
    EXPECT_EQ(orphelins[0].noteId, QStringLiteral("n1"));
    EXPECT_EQ(orphelins[0].titre, QStringLiteral("Point"));
    ASSERT_EQ(orphelins[0].tours.size(), 1u);
    EXPECT_EQ(orphelins[0].tours[0].voie, QStringLiteral("micro"));
    EXPECT_NEAR(orphelins[0].tours[0].t0, 0.1, 1e-6);
    EXPECT_NEAR(orphelins[0].tours[0].t1, 1.7, 1e-6);
    EXPECT_FALSE(JournalEnregistrement::estVide(orphelins[0]));
}

// Sans les autres, un tour Moi part 3 s après s'être figé, pas avant.
TEST_F(DirectTest, UnTourMoiNAttendPasPlusDeTroisSecondes) {
    moteur.moi.resultats = {{1.0, resultat(QStringLiteral("une idée"), 0.2, 0.9, true)}};
    demarrerLaNote();
    // le pas où le tour se fige : il se montre en cours
    for (int i = 0; i < 300 && enregistreur->parole().enCours().empty(); ++i)
        parler(10);
    ASSERT_FALSE(enregistreur->parole().enCours().empty());
    parler(2900);
    EXPECT_TRUE(tours().empty());
    parler(150);
    EXPECT_EQ(tours(), std::vector<QString>{QStringLiteral("Moi : une idée")});
    arreterLaCaptation();
}

TEST_F(DirectTest, MicroSeulLesToursMoiNAttendentPas) {
    Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QStringLiteral("microSeul"));
    moteur.moi.resultats = {{1.0, resultat(QStringLiteral("je commence"), 0.2, 0.9, true)}};
    demarrerLaNote();
    parlerJusqua(1.1);
    EXPECT_EQ(tours(), std::vector<QString>{QStringLiteral("Participant : je commence")});
    arreterLaCaptation();
}

// Les mots des autres entendus par le micro, au même moment : le tour Moi
// part tout entier.
TEST_F(DirectTest, LEchoDesAutresQuitteLaVoieMoi) {
    const QString phrase = QStringLiteral("nous allons parler du budget de l'année prochaine");
    moteur.moi.resultats = {{2.1, resultat(phrase, 0.2, 2.0, true)}};
    moteur.eux.resultats = {{2.2, resultat(phrase, 0.2, 2.0, true)}};
    demarrerLaNote();
    parlerJusqua(2.3, 2.3);
    parler(100);
    EXPECT_EQ(tours(), std::vector<QString>{QStringLiteral("Eux : ") + phrase});
    EXPECT_TRUE(enregistreur->parole().enCours().empty());
    arreterLaCaptation();
}

TEST_F(DirectTest, UneVoieEnEchecSeSignaleEtSeRelance) {
    moteur.moi.echecA = 0.5;
    demarrerLaNote();
    parlerJusqua(0.5);
    parler(50);
    EXPECT_TRUE(aEcrit(QStringLiteral("transcription arrêtée : échec de l'analyse")));
    ASSERT_FALSE(enregistreur->alertes().empty());
    EXPECT_EQ(enregistreur->alertes().front().cas(), Captation::AlerteCaptation::Cas::transcriptionArretee);

    moteur.moi.echecA.reset();
    enregistreur->agir(Captation::ActionAlerte::redemarrerTranscription);
    traiter();
    parler(100);
    EXPECT_EQ(moteur.creees, 4);
    EXPECT_FALSE(alerte(Captation::AlerteCaptation::Cas::transcriptionArretee));
    EXPECT_TRUE(aEcrit(QStringLiteral("transcription : analyseurs redémarrés")));
    // l'ancienne paire est finie, la nouvelle reçoit le son
    const auto analyses = moteur.moi.analyses();
    ASSERT_EQ(analyses.size(), 2u);
    EXPECT_TRUE(analyses[0]->entreeFinie);
    EXPECT_GT(analyses[1]->trames(), 0);
    arreterLaCaptation();
}

TEST_F(DirectTest, UneLangueInstalleeBasculeAussitotSansMessage) {
    moteur.moi.offertes = {QStringLiteral("fr-FR"), QStringLiteral("en-US")};
    moteur.moi.installees = moteur.moi.offertes;
    demarrerLaNote();
    Tests::attendre(enregistreur->preparer(nullptr));
    Toasts::partage().fermer();
    enregistreur->choisirLaLangue(QStringLiteral("en-US"));
    traiter();
    parler(100);
    EXPECT_EQ(enregistreur->langue(), QStringLiteral("en-US"));
    EXPECT_EQ(Defauts::standard().texte(Memoires::cleLangue), QStringLiteral("en-US"));
    ASSERT_EQ(moteur.moi.analyses().size(), 2u);
    EXPECT_EQ(moteur.moi.analyses()[1]->langue, QStringLiteral("en-US"));
    EXPECT_FALSE(Toasts::partage().courant());
    EXPECT_FALSE(enregistreur->langueEnPreparation());
    arreterLaCaptation();
}

struct CasTelechargement {
    Plateforme::InstallationModele::Genre reponse;
    QString langueApres;
    int analyses;
    Toasts::Nature nature;
    QString texte;
};

class LangueATelecharger : public DirectTest, public ::testing::WithParamInterface<CasTelechargement> {};

TEST_P(LangueATelecharger, PendantLEnregistrement) {
    const auto& c = GetParam();
    moteur.moi.offertes = {QStringLiteral("fr-FR"), QStringLiteral("de-DE")};
    moteur.moi.reponseInstallation = {c.reponse, QStringLiteral("pas de réseau")};
    demarrerLaNote();
    Tests::attendre(enregistreur->preparer(nullptr));
    Toasts::partage().fermer();
    enregistreur->choisirLaLangue(QStringLiteral("de-DE"));
    traiter();
    parler(100);
    EXPECT_TRUE(aEcrit(QStringLiteral("langue : modèle à télécharger, la langue en service continue")));
    EXPECT_EQ(enregistreur->langue(), c.langueApres);
    EXPECT_EQ(int(moteur.moi.analyses().size()), c.analyses);
    EXPECT_FALSE(enregistreur->langueEnPreparation());
    EXPECT_FALSE(alerte(Captation::AlerteCaptation::Cas::langueEnTelechargement));
    const auto& m = Toasts::partage().courant();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->nature, c.nature);
    EXPECT_EQ(m->texte.left(c.texte.size()), c.texte) << m->texte.toStdString();
    arreterLaCaptation();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, LangueATelecharger,
    ::testing::Values(CasTelechargement{Plateforme::InstallationModele::Genre::installe, QStringLiteral("de-DE"), 2,
                                        Toasts::Nature::succes, QStringLiteral("La transcription continue en « ")},
                      CasTelechargement{Plateforme::InstallationModele::Genre::echec, QStringLiteral("fr-FR"), 1,
                                        Toasts::Nature::avertissement, QStringLiteral("La langue « ")}));

// ---- La fin des transcriptions ----

namespace {

class FinDesAnalyseurs : public ::testing::Test {
protected:
    FinDesAnalyseurs() {
        Plateforme::Horloge::installer(&horloge);
        Plateforme::MoteurTranscription::installer(&moteur);
    }
    ~FinDesAnalyseurs() override {
        Plateforme::MoteurTranscription::installer(nullptr);
        Plateforme::Horloge::installer(nullptr);
    }
    std::shared_ptr<TranscriptionLive> demarree() {
        auto t = std::make_shared<TranscriptionLive>(QStringLiteral("fr-FR"));
        Tests::attendre(t->preparer());
        Tests::attendre(t->demarrer({}, {}));
        return t;
    }
    // Mène la fin et rend le temps virtuel qu'elle a pris.
    qint64 finir(std::shared_ptr<TranscriptionLive> moi, std::shared_ptr<TranscriptionLive> eux) {
        bool finie = false;
        auto tache = [](std::shared_ptr<TranscriptionLive> a, std::shared_ptr<TranscriptionLive> b,
                        bool& f) -> QCoro::Task<> {
            co_await Enregistreur::terminerLesAnalyseurs(std::move(a), std::move(b));
            f = true;
        }(std::move(moi), std::move(eux), finie);
        const qint64 debut = horloge.monotoneMs();
        for (int i = 0; i < 100 && !finie; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, 0);
            if (!finie)
                horloge.avancer(100);
        }
        EXPECT_TRUE(finie);
        return horloge.monotoneMs() - debut;
    }
    Plateforme::HorlogeVirtuelle horloge;
    MoteurTranscriptionEnMemoire moteur;
};

}  // namespace

TEST_F(FinDesAnalyseurs, SansTranscriptionRendAussitot) {
    EXPECT_EQ(finir(nullptr, nullptr), 0);
}

TEST_F(FinDesAnalyseurs, UneFinalisationRapideNAttendPasLaBorne) {
    const auto moi = demarree();
    const auto eux = demarree();
    EXPECT_EQ(finir(moi, eux), 0);
    for (const auto& a : moteur.analyses()) {
        EXPECT_TRUE(a->finalisee);
        EXPECT_TRUE(a->annulee);  // plus aucun résultat ensuite
    }
}

TEST_F(FinDesAnalyseurs, UnMoteurQuiNeFinitPasEstLacheAuBoutDeTroisSecondes) {
    moteur.finalisationPendante = true;
    const auto moi = demarree();
    const qint64 duree = finir(moi, nullptr);
    EXPECT_GE(duree, Enregistreur::kFinAnalyseursMaxMs);
    EXPECT_LE(duree, Enregistreur::kFinAnalyseursMaxMs + 100);
    ASSERT_EQ(moteur.analyses().size(), 1u);
    EXPECT_TRUE(moteur.analyses()[0]->annulee);
    EXPECT_FALSE(moteur.analyses()[0]->finalisee);
}

// Deux tours d'un même locuteur à 2 s au plus l'un de l'autre se fondent.
TEST_F(DirectTest, LesToursProchesDUnMemeLocuteurSeFondent) {
    Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QStringLiteral("microSeul"));
    moteur.moi.resultats = {{0.6, resultat(QStringLiteral("un"), 0.1, 0.5, true)},
                            {2.7, resultat(QStringLiteral("deux"), 2.4, 2.6, true)},
                            {5.1, resultat(QStringLiteral("trois"), 4.8, 5.0, true)}};
    demarrerLaNote();
    parlerJusqua(5.2);
    EXPECT_EQ(tours(),
              (std::vector<QString>{QStringLiteral("Participant : un deux"), QStringLiteral("Participant : trois")}));
    EXPECT_EQ(enregistreur->segments().size(), 3u);
    arreterLaCaptation();
}

TEST_F(DirectTest, LaTranscriptionEnTexteGardeSesDeuxCentMilleDernieresUnites) {
    Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QStringLiteral("microSeul"));
    QString long_;
    for (int i = 0; long_.size() < 250000; ++i)
        long_ += QString::number(i) + u' ';
    long_ = long_.trimmed();
    moteur.moi.resultats = {{0.6, resultat(QStringLiteral("court"), 0.1, 0.5, true)},
                            {3.6, resultat(long_, 3.0, 3.5, true)}};
    demarrerLaNote();
    parlerJusqua(1.0);
    const auto un = enregistreur->transcriptionEnDirect(QStringLiteral("n1"));
    ASSERT_TRUE(un);
    EXPECT_TRUE(un->endsWith(QStringLiteral("] Participant : court"))) << un->toStdString();
    parlerJusqua(3.7);
    const auto texte = enregistreur->transcriptionEnDirect(QStringLiteral("n1"));
    ASSERT_TRUE(texte);
    // la plus récente seule dépasse : sa fin, la plus ancienne part
    EXPECT_EQ(texte->size(), Enregistreur::kTranscriptionMax);
    EXPECT_TRUE(texte->endsWith(long_.right(1000)));
    EXPECT_FALSE(texte->contains(QStringLiteral("court")));
    arreterLaCaptation();
}

// Un tour posé « Micro » quand les autres ne s'entendaient pas devient « Moi »
// dès que la captation donne la voie à l'utilisateur, les autres entendus.
TEST_F(DirectTest, UnTourMicroEnAttenteDevientMoiQuandLesAutresSEntendent) {
    moteur.moi.resultats = {{1.0, resultat(QStringLiteral("premier tour"), 0.2, 0.9, true)}};
    demarrerLaNote();
    amplitude = 0.2f;
    for (int i = 0; i < 1000 && tours().empty(); ++i)
        avancer(10);
    ASSERT_FALSE(enregistreur->etatCaptation().euxEntendu);
    ASSERT_EQ(tours(), std::vector<QString>{QStringLiteral("Micro : premier tour")});
    for (int i = 0; i < 1000 && enregistreur->etatCaptation().etiquetteMoi != Captation::Etiquette::moi; ++i)
        parler(10);
    ASSERT_TRUE(enregistreur->etatCaptation().euxEntendu);
    EXPECT_EQ(tours(), std::vector<QString>{QStringLiteral("Moi : premier tour")});
    EXPECT_EQ(JournalEnregistrement::orphelins().at(0).tours.at(0).locuteur, QStringLiteral("Moi"));
    arreterLaCaptation();
}

// La captation déjà prise : les deux transcriptions créées pour rien sont
// finies, et la source revient au défaut.
TEST_F(DirectTest, UnEchecDeLaCaptationFinitLesTranscriptions) {
    enregistreur = std::make_unique<Enregistreur>(services());
    traiter();
    Captation::Banc::PuitsEssai moi, eux;
    Tests::attendre(enregistreur->captation().demarrer({}, {&moi, &eux, nullptr}));
    traiter();
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), nullptr, true, false));
    traiter();
    EXPECT_FALSE(enregistreur->noteId());
    EXPECT_FALSE(enregistreur->erreur());
    ASSERT_EQ(moteur.creees, 2);
    EXPECT_TRUE(moteur.moi.analyses()[0]->annulee);
    EXPECT_TRUE(moteur.eux.analyses()[0]->annulee);
    EXPECT_EQ(enregistreur->source(), Captation::SourceCaptation::toutLeMac);
    EXPECT_TRUE(JournalEnregistrement::orphelins().empty());
    arreterLaCaptation();
}

TEST_F(DirectTest, UnRefusDuMoteurEmpecheLeDemarrage) {
    moteur.moi.refusAuDemarrage = QStringLiteral("modèle illisible");
    demarrerLaNoteSansVerifier();
    EXPECT_FALSE(enregistreur->noteId());
    ASSERT_TRUE(enregistreur->erreur());
    EXPECT_EQ(*enregistreur->erreur(), QStringLiteral("La transcription n'a pas pu démarrer : modèle illisible"));
    // l'autre voie, jamais démarrée, est finie aussi
    ASSERT_EQ(moteur.eux.analyses().size(), 1u);
    EXPECT_FALSE(moteur.eux.analyses()[0]->demarree);
    EXPECT_TRUE(moteur.eux.analyses()[0]->annulee);
    EXPECT_EQ(enregistreur->source(), Captation::SourceCaptation::toutLeMac);
}

TEST_F(DirectTest, LeProchainDemarrageSuitLaSourceRetenuePourLApplicationAcceptee) {
    Captation::IdentiteApplication visio;
    visio.cle = Captation::Banc::kCleVisio;
    visio.nom = QStringLiteral("Visio");
    Memoires::retenirPour(visio.cle, Captation::SourceCaptation::microSeul);
    ServicesEnregistreur s;
    s.lireLApplicationAcceptee = [visio] { return std::optional<Captation::IdentiteApplication>(visio); };
    enregistreur = std::make_unique<Enregistreur>(services(), std::move(s));
    traiter();
    EXPECT_EQ(enregistreur->source(), Captation::SourceCaptation::toutLeMac);
    EXPECT_EQ(enregistreur->sourceDuProchainDemarrage(), Captation::SourceCaptation::microSeul);
}

// ---- La vraie parole ----

namespace {

// Le moteur de Linux et une lecture d'espeak-ng jouée dans le micro de la
// doublure, en temps virtuel ; le moteur décode sur son fil, en temps réel.
class DirectParoleReelle : public Captation::Banc::BancCaptation {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(QStringLiteral("/usr/share/pocketsphinx/model/en-us/en-us/mdef")))
            GTEST_SKIP() << "pas de modèle anglais (pocketsphinx-en-us)";
        if (!Tests::syntheseVocale())
            GTEST_SKIP() << "pas d'espeak-ng";
        JournalEnregistrement::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
        Defauts::standard().ecrire(Memoires::cleLangue, QStringLiteral("en-US"));
        Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QStringLiteral("microSeul"));
    }
    ~DirectParoleReelle() override {
        enregistreur.reset();
        traiter();
        JournalEnregistrement::utiliserDossier({});
    }
    std::unique_ptr<Enregistreur> enregistreur;
};

}  // namespace

// Vingt secondes de lecture : ce qui se fige pendant qu'elle dure est au
// journal aussitôt. Sans arrêt propre (l'enregistreur disparaît comme un
// processus tué), le journal relu comme au lancement suivant tient chaque
// tour figé, et le son manque : cette route n'en écrit pas.
TEST_F(DirectParoleReelle, LesToursFigesSontAuJournalPendantQueLaParoleDure) {
    voix = Tests::parole(
        QStringLiteral("The weather today is very good and we will go to the park in the afternoon. After lunch we "
                       "will walk along the river and look at the boats. In the evening we will cook dinner together "
                       "and talk about the week. Tomorrow is another day and we will see what it brings. I hope "
                       "that everyone is well and happy."),
        48000);
    ASSERT_GT(voix.size(), std::size_t(18 * 48000));
    enregistreur = std::make_unique<Enregistreur>(services());
    traiter();
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), nullptr, true, false));
    traiter();
    ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    ASSERT_TRUE(enregistreur->enDirect());

    // Dès qu'un tour est publié (la suite de la boucle), le journal sur le
    // disque le tient.
    std::vector<std::string> ecarts;
    QObject::connect(
        &enregistreur->parole(), &ParoleEnDirect::toursChange, &enregistreur->parole(),
        [&] {
            // Les tours figés d'abord, puis ce qui se dit encore.
            const auto orphelins = JournalEnregistrement::orphelins();
            const auto& publies = enregistreur->parole().tours();
            if (orphelins.size() != 1 || orphelins[0].tours.size() < publies.size() ||
                !std::equal(publies.begin(), publies.end(), orphelins[0].tours.begin()))
                ecarts.push_back(std::to_string(publies.size()) + " tour(s) publiés");
        },
        Qt::QueuedConnection);
    // Quinze secondes : la lecture en est à sa quatrième phrase.
    avancer(15000);
    const auto jusqua = [&] {
        const auto& tours = enregistreur->parole().tours();
        return tours.empty() ? 0.0 : tours.back().t1;
    };
    EXPECT_TRUE(Tests::attendreQue([&] { return jusqua() >= 10.0; }, 30000))
        << "figé jusqu'à " << jusqua() << " s seulement";
    const auto publies = enregistreur->parole().tours();
    EXPECT_TRUE(ecarts.empty()) << ecarts.front();

    enregistreur.reset();
    const auto orphelins = JournalEnregistrement::orphelins();
    ASSERT_EQ(orphelins.size(), 1u);
    ASSERT_GE(orphelins[0].tours.size(), publies.size());
    EXPECT_TRUE(std::equal(publies.begin(), publies.end(), orphelins[0].tours.begin()));
    EXPECT_FALSE(orphelins[0].audio);
    EXPECT_FALSE(JournalEnregistrement::estVide(orphelins[0]));
    QString texte;
    for (const auto& t : orphelins[0].tours)
        texte += t.texte.toLower() + u' ';
    // les deuxième et troisième phrases, finies avant la quinzième seconde
    // (« cook dinner » s'entend parfois « look bigger » : le mot d'après fait foi)
    EXPECT_TRUE(texte.contains(QStringLiteral("river")) && texte.contains(QStringLiteral("together")))
        << texte.toStdString();
}
