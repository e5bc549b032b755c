// Les rangs des alertes, la jauge, les raisons des tours « Micro », et les
// gestes d'un enregistrement (applications, source, micro) sur la vraie
// façade de la captation, route du fichier, en temps virtuel.

#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "tests/Captation/BancCaptation.h"

using namespace Enregistrement;
using Cas = Captation::AlerteCaptation::Cas;

// ---- Les rangs ----

struct CasRang {
    Cas cas;
    int rang;
};

class RangDesAlertes : public ::testing::TestWithParam<CasRang> {};

TEST_P(RangDesAlertes, SelonLaTable) {
    EXPECT_EQ(Enregistreur::rang(GetParam().cas), GetParam().rang);
}

INSTANTIATE_TEST_SUITE_P(Table, RangDesAlertes,
                         ::testing::Values(CasRang{Cas::silenceNumerique, 2}, CasRang{Cas::microEnExclusivite, 2},
                                           CasRang{Cas::depotEnEchec, 2}, CasRang{Cas::microCoupeDansMacOS, 2},
                                           CasRang{Cas::accesMicroRefuse, 2}, CasRang{Cas::transcriptionArretee, 2},
                                           CasRang{Cas::autreClientDuMicro, 1}, CasRang{Cas::microPlusBas, 1},
                                           CasRang{Cas::microDeconnecte, 1}, CasRang{Cas::sonNonCouvert, 1},
                                           CasRang{Cas::seuleVotreVoix, 1}, CasRang{Cas::voixAttenuee, 1},
                                           CasRang{Cas::parolesNonTranscrites, 1},
                                           CasRang{Cas::autorisationEnAttente, 1}, CasRang{Cas::aucunMicro, 1},
                                           CasRang{Cas::sonIndisponible, 1}, CasRang{Cas::sonDuMacCoupe, 1},
                                           CasRang{Cas::microChange, 0}, CasRang{Cas::attenteMicroBluetooth, 0},
                                           CasRang{Cas::microRendu, 0}, CasRang{Cas::aucunSonRecu, 0},
                                           CasRang{Cas::qualiteAppel, 0}, CasRang{Cas::sansSonPourLInstant, 0},
                                           CasRang{Cas::langueEnTelechargement, 0}, CasRang{Cas::echoInseparable, 0},
                                           CasRang{Cas::reprise, 0}, CasRang{Cas::aucuneApplication, 0},
                                           CasRang{Cas::parolesCoupees, 0}));

// ---- La jauge ----

TEST(Jauge, LaDureeNeSePublieQuAChaqueSecondeOuQuandElleBaisse) {
    JaugeEnregistrement jauge;
    int publications = 0;
    QObject::connect(&jauge, &JaugeEnregistrement::dureeChange, [&] { ++publications; });
    struct Pas {
        double duree;
        double publiee;
        int publications;
    };
    for (const auto& p : {Pas{4.9, 4.9, 1}, Pas{5.0, 5.0, 2}, Pas{5.9, 5.0, 2}, Pas{5.95, 5.0, 2}, Pas{4.5, 4.5, 3},
                          Pas{6.0, 6.0, 4}}) {
        jauge.poser(p.duree, 0, 0, true);
        EXPECT_DOUBLE_EQ(jauge.duree(), p.publiee) << p.duree;
        EXPECT_EQ(publications, p.publications) << p.duree;
    }
}

TEST(Jauge, GardeLesSoixanteQuatreDerniersNiveauxHorsPause) {
    JaugeEnregistrement jauge;
    for (int i = 0; i < 65; ++i)
        jauge.poser(i * 0.05, float(i), float(-i), true);
    ASSERT_EQ(jauge.niveauxEnDirect().size(), 64u);
    EXPECT_EQ(jauge.niveauxEnDirect().front(), (JaugeEnregistrement::Niveau{1.f, -1.f}));
    EXPECT_EQ(jauge.niveauxEnDirect().back(), (JaugeEnregistrement::Niveau{64.f, -64.f}));
    jauge.poser(4, 9, 9, false);  // en pause : rien de plus
    EXPECT_EQ(jauge.niveauxEnDirect().back(), (JaugeEnregistrement::Niveau{64.f, -64.f}));
    jauge.reinitialiser();
    EXPECT_TRUE(jauge.niveauxEnDirect().empty());
    EXPECT_EQ(jauge.duree(), 0);
}

// ---- Les raisons des tours « Micro » ----

TEST(Etiquetage, SeulsLesToursEnAttenteDeviennentMoiQuandLesAutresSEntendent) {
    using E = Captation::Etiquette;
    EtiquetageMoi<int> e;
    e.poser(1, E::micro, false);  // attente
    e.poser(2, E::micro, true);   // inséparable
    e.poser(3, E::moi, false);    // rien
    e.poser(4, E::participant, false);
    EXPECT_EQ(e.raisons.size(), 2u);
    // sans les autres entendus, ou sans passer à « moi » : rien
    EXPECT_TRUE(e.changer(E::micro, E::moi, false).empty());
    EXPECT_TRUE(e.changer(E::micro, E::participant, true).empty());
    EXPECT_TRUE(e.changer(E::moi, E::moi, true).empty());
    EXPECT_EQ(e.raisons.size(), 2u);
    EXPECT_EQ(e.changer(E::participant, E::moi, true), std::set<int>{1});
    EXPECT_EQ(e.raisons.size(), 1u);
    EXPECT_EQ(e.raisons.at(2), EtiquetageMoi<int>::Raison::inseparable);
    EXPECT_TRUE(e.changer(E::micro, E::moi, true).empty());
}

// ---- Les gestes d'un enregistrement ----

namespace {

class Gestes : public Captation::Banc::BancCaptation {
protected:
    Gestes() {
        moteur.installees.clear();
        Plateforme::MoteurTranscription::installer(&moteur);
        JournalEnregistrement::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
        visio.cle = Captation::Banc::kCleVisio;
        visio.nom = QStringLiteral("Visio");
    }
    ~Gestes() override {
        enregistreur.reset();
        traiter();
        Plateforme::MoteurTranscription::installer(nullptr);
        JournalEnregistrement::utiliserDossier({});
    }
    void demarrer(const char* source) {
        Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QString::fromUtf8(source));
        enregistreur = std::make_unique<Enregistreur>(services(), servicesEnregistreur);
        traiter();
        Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), nullptr, true, false));
        traiter();
        ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    }
    int gestes(const QString& nom) const { return compter(QStringLiteral("geste : ") + nom); }
    std::optional<QString> sourceDuJournal() const {
        const auto o = JournalEnregistrement::orphelins();
        return o.empty() ? std::nullopt : o[0].source;
    }

    Plateforme::MoteurTranscriptionEnMemoire moteur;
    ServicesEnregistreur servicesEnregistreur;
    Captation::IdentiteApplication visio;
    std::unique_ptr<Enregistreur> enregistreur;
};

}  // namespace

TEST_F(Gestes, AccepterEnMicroSeulPasseAuxApplicationsEtLaRetientPourElle) {
    demarrer("microSeul");
    enregistreur->accepter(visio);
    traiter();
    EXPECT_EQ(enregistreur->applicationsSuivies().size(), 1u);
    EXPECT_EQ(enregistreur->source(), Captation::SourceCaptation::applications);
    EXPECT_EQ(Memoires::sourceMemorisee(Captation::Banc::kCleVisio), Captation::SourceCaptation::applications);
    EXPECT_EQ(Defauts::standard().texte(Memoires::cleSourceParDefaut), QStringLiteral("microSeul"));
    EXPECT_EQ(gestes(QStringLiteral("accepter une application")), 1);
    EXPECT_EQ(gestes(QStringLiteral("source applications")), 1);

    // déjà suivie : pas de doublon, le geste repart
    enregistreur->accepter(visio);
    traiter();
    EXPECT_EQ(enregistreur->applicationsSuivies().size(), 1u);
    EXPECT_EQ(gestes(QStringLiteral("accepter une application")), 2);

    enregistreur->retirer(Captation::Banc::kCleVisio);
    traiter();
    EXPECT_TRUE(enregistreur->applicationsSuivies().empty());
    EXPECT_EQ(gestes(QStringLiteral("retirer une application")), 1);
    Tests::attendre(enregistreur->captation().arreter());
}

TEST_F(Gestes, LeMicroSeulEnCoursNeDevientPasLaSourceDuJournal) {
    demarrer("toutLeMac");
    enregistreur->choisirSource(Captation::SourceCaptation::microSeul);
    traiter();
    EXPECT_EQ(gestes(QStringLiteral("source microSeul")), 1);
    enregistreur->ecrireLeJournal();
    EXPECT_EQ(sourceDuJournal(), QStringLiteral("toutLeMac"));
    EXPECT_EQ(Defauts::standard().texte(Memoires::cleSourceParDefaut), QStringLiteral("microSeul"));
    // la même source : ni retenue ni envoyée
    enregistreur->choisirSource(Captation::SourceCaptation::microSeul);
    traiter();
    EXPECT_EQ(gestes(QStringLiteral("source microSeul")), 1);
    Tests::attendre(enregistreur->captation().arreter());
}

TEST_F(Gestes, LeMemeMicroNeRepartPasMaisLaDemandeEstConsommee) {
    demarrer("toutLeMac");
    enregistreur->agir(Captation::ActionAlerte::choisirMicro);
    EXPECT_TRUE(enregistreur->choixMicroDemande());
    enregistreur->choisirMicro(std::nullopt);
    traiter();
    EXPECT_FALSE(enregistreur->choixMicroDemande());
    EXPECT_EQ(gestes(QStringLiteral("micro")), 0);
    enregistreur->choisirMicro(Captation::Banc::kMicro);
    traiter();
    EXPECT_EQ(enregistreur->microChoisi(), Captation::Banc::kMicro);
    EXPECT_EQ(gestes(QStringLiteral("micro choisi")), 1);
    Tests::attendre(enregistreur->captation().arreter());
}

TEST_F(Gestes, HorsEnregistrementLesGestesNeFontRien) {
    enregistreur = std::make_unique<Enregistreur>(services());
    traiter();
    enregistreur->accepter(visio);
    enregistreur->couperMesParoles(true);
    enregistreur->choisirMicro(Captation::Banc::kMicro);
    traiter();
    EXPECT_TRUE(enregistreur->applicationsSuivies().empty());
    EXPECT_FALSE(enregistreur->parolesCoupees());
    EXPECT_FALSE(enregistreur->microChoisi());
    EXPECT_EQ(compter(QStringLiteral("geste : ")), 0);
    // la source se retient comme défaut
    enregistreur->choisirSource(Captation::SourceCaptation::toutLeMac);
    EXPECT_EQ(Defauts::standard().texte(Memoires::cleSourceParDefaut), QStringLiteral("toutLeMac"));
    EXPECT_EQ(compter(QStringLiteral("geste : ")), 0);
}

TEST_F(Gestes, LeMicroRenduMontreSonEncartQueContinuerFerme) {
    std::vector<QString> encarts;
    int fermetures = 0;
    std::function<void()> continuer;
    servicesEnregistreur.montrerMicroRendu = [&](const Captation::IdentiteApplication& application,
                                                 const QDateTime& arretA, std::function<void()>,
                                                 std::function<void()> c) {
        encarts.push_back(application.nom + u'@' + QString::number(horloge.maintenant().secsTo(arretA)));
        continuer = std::move(c);
    };
    servicesEnregistreur.fermerMicroRendu = [&] { ++fermetures; };
    demarrer("toutLeMac");
    auto& surFin = enregistreur->captation().surFin;
    surFin(Captation::EvenementFin::microRendu(visio, 30));
    EXPECT_EQ(encarts, std::vector<QString>{QStringLiteral("Visio@30")});
    EXPECT_EQ(fermetures, 0);
    // un second remplace le premier
    surFin(Captation::EvenementFin::microRendu(visio, 20));
    EXPECT_EQ(encarts.size(), 2u);
    EXPECT_EQ(fermetures, 1);
    continuer();
    traiter();
    EXPECT_EQ(gestes(QStringLiteral("continuer malgré le micro rendu")), 1);
    EXPECT_EQ(fermetures, 2);
    // plus rien à fermer
    surFin(Captation::EvenementFin::microRevenu());
    EXPECT_EQ(fermetures, 2);
    Tests::attendre(enregistreur->captation().arreter());
}

// Une application au micro et aucune suivie, la source étant les
// applications : seule la voix de l'utilisateur est captée.
TEST_F(Gestes, SeuleVotreVoixNommeLaPremiereApplicationAuMicro) {
    poserProcessus({Captation::Banc::processus(Captation::Banc::kPidVisio, true, true)});
    demarrer("applications");
    avancer(2000);
    ASSERT_FALSE(enregistreur->applicationsAuMicro().empty());
    const auto& alertes = enregistreur->alertes();
    const auto seule =
        std::find_if(alertes.begin(), alertes.end(), [](const auto& a) { return a.cas() == Cas::seuleVotreVoix; });
    ASSERT_NE(seule, alertes.end());
    EXPECT_EQ(*seule, Captation::AlerteCaptation::seuleVotreVoix(enregistreur->applicationsAuMicro().front().nom));
    // rangées par rang, un seul de chaque code
    for (std::size_t i = 1; i < alertes.size(); ++i) {
        EXPECT_GE(Enregistreur::rang(alertes[i - 1].cas()), Enregistreur::rang(alertes[i].cas()));
        EXPECT_NE(alertes[i - 1].code(), alertes[i].code());
    }
    enregistreur->accepter(enregistreur->applicationsAuMicro().front());
    traiter();
    EXPECT_FALSE(std::any_of(enregistreur->alertes().begin(), enregistreur->alertes().end(),
                             [](const auto& a) { return a.cas() == Cas::seuleVotreVoix; }));
    Tests::attendre(enregistreur->captation().arreter());
}

TEST_F(Gestes, LeDemarrageOuvreLaSeanceDeLaVeilleEtLaLecture) {
    bool visioVue = false;
    std::function<void(const Captation::IdentiteApplication&)> accepterVu;
    std::vector<Captation::SourceCaptation> sources;
    std::vector<std::set<Captation::CleApplication>> cles;
    std::function<double()> horlogeVue;
    std::function<QList<NomsEnDirect::Parole>()> parolesVues;
    servicesEnregistreur.seanceOuverte = [&](bool visio, auto accepter, auto) {
        visioVue = visio;
        accepterVu = std::move(accepter);
    };
    servicesEnregistreur.sourcePartagee = [&](Captation::SourceCaptation s) { sources.push_back(s); };
    servicesEnregistreur.clesSuiviesPartagees = [&](const auto& c) { cles.push_back(c); };
    servicesEnregistreur.demarrerLaLecture = [&](auto h, auto p, Session*) {
        horlogeVue = std::move(h);
        parolesVues = std::move(p);
    };
    Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QStringLiteral("toutLeMac"));
    enregistreur = std::make_unique<Enregistreur>(services(), servicesEnregistreur);
    traiter();
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point"), nullptr, true, true));
    traiter();
    EXPECT_TRUE(visioVue);
    ASSERT_TRUE(horlogeVue && parolesVues && accepterVu);
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources.back(), Captation::SourceCaptation::toutLeMac);
    ASSERT_FALSE(cles.empty());
    EXPECT_TRUE(cles.back().empty());
    amplitude = 0.2f;
    avancer(1500);
    EXPECT_GT(horlogeVue(), 0.5);
    EXPECT_TRUE(parolesVues().isEmpty());
    // la veille accepte une application par l'enregistreur
    accepterVu(visio);
    traiter();
    EXPECT_EQ(cles.back(), std::set<Captation::CleApplication>{Captation::Banc::kCleVisio});
    Tests::attendre(enregistreur->captation().arreter());
    enregistreur.reset();
    EXPECT_TRUE(parolesVues().isEmpty());  // l'enregistreur parti : une liste vide
}

TEST(Langues, UneLangueRetenueAbsenteDevientLaPremiereInstallee) {
    QTemporaryDir dossier;
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("reglages.ini")));
    Defauts::standard().ecrire(Memoires::cleLangue, QStringLiteral("xx-XX"));
    Plateforme::MoteurTranscriptionEnMemoire moteur;
    moteur.offertes = {QStringLiteral("de-DE"), QStringLiteral("fr-FR")};
    moteur.installees = {QStringLiteral("fr-FR")};
    Plateforme::MoteurTranscription::installer(&moteur);
    Plateforme::HorlogeVirtuelle horloge;
    Plateforme::Horloge::installer(&horloge);
    Plateforme::FileSerie::surLeFilCourant(true);
    {
        Plateforme::SonEnMemoire son;
        Plateforme::TableProcessusEnMemoire table;
        Plateforme::EntreesBureauEnMemoire entrees;
        Captation::RegistreApplications registre(son, table, entrees, 1);
        Captation::AutorisationEnregistrement autorisation;
        Plateforme::VeilleEnMemoire veille;
        Enregistreur e({son, registre, autorisation, veille, Defauts::standard()});
        Tests::attendre(e.preparer(nullptr));
        EXPECT_EQ(e.langue(), QStringLiteral("fr-FR"));
        EXPECT_EQ(Defauts::standard().texte(Memoires::cleLangue), QStringLiteral("fr-FR"));
        ASSERT_EQ(e.langues().size(), 2u);
        EXPECT_EQ(e.langues()[0].id, QStringLiteral("fr-FR"));  // installées d'abord
        EXPECT_FALSE(e.nomDeLaLangue().isEmpty());
        EXPECT_TRUE(e.nomDeLaLangue()[0].isUpper());
        EXPECT_TRUE(moteur.installations().empty());  // déjà là

        // hors enregistrement, le choix se retient et son modèle s'installe
        e.choisirLaLangue(QStringLiteral("de-DE"));
        QCoreApplication::sendPostedEvents(nullptr, 0);
        EXPECT_EQ(Defauts::standard().texte(Memoires::cleLangue), QStringLiteral("de-DE"));
        EXPECT_EQ(moteur.installations(), std::vector<QString>{QStringLiteral("de-DE")});
        EXPECT_FALSE(e.modeleAPreparer());
        EXPECT_TRUE(e.peutEnregistrer());
    }
    QCoreApplication::sendPostedEvents(nullptr, 0);
    Plateforme::FileSerie::surLeFilCourant(false);
    Plateforme::Horloge::installer(nullptr);
    Plateforme::MoteurTranscription::installer(nullptr);
    Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("fin.ini")));
}

TEST_F(Gestes, UneApplicationMuetteNEstPasAcceptee) {
    std::vector<QString> retires;
    servicesEnregistreur.retirerAussiAuMicro = [&](const QString& cle) { retires.push_back(cle); };
    demarrer("microSeul");
    Captation::EtatSourdines sourdines;
    sourdines.heritees = {QStringLiteral("Visio")};
    Captation::MagasinSourdines::poser(sourdines);
    enregistreur->accepter(visio);
    traiter();
    EXPECT_TRUE(enregistreur->applicationsSuivies().empty());
    EXPECT_TRUE(retires.empty());
    EXPECT_EQ(enregistreur->source(), Captation::SourceCaptation::microSeul);
    EXPECT_EQ(gestes(QStringLiteral("accepter une application")), 0);

    Captation::MagasinSourdines::poser({});
    enregistreur->accepter(visio);
    traiter();
    EXPECT_EQ(retires, std::vector<QString>{QStringLiteral("aussi#") + Captation::Banc::kCleVisio.rawValue});
    Tests::attendre(enregistreur->captation().arreter());
}
