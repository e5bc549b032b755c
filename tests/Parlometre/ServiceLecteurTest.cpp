#include "Parlometre/ServiceLecteur.h"

#include <QtCore/QDir>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Lecteur;

namespace {

const QByteArray REGLES =
    R"J({"version":1,"edition":"e7","applications":[{"cle":"zoom","verifie":["zoom"],"retardMs":0,"tuiles":[{}],"nom":[]}]})J";

struct Service : ::testing::Test {
    QTemporaryDir dossier;
    QSettings reglages{dossier.filePath("r.ini"), QSettings::IniFormat};
    Plateforme::AccessibiliteEnMemoire ax;
    Plateforme::ProcessusEnMemoire systeme;
    qint64 murale = 1'000'000, monotone = 0;
    std::optional<QByteArray> embarquees = QByteArray(R"J({"version":1,"edition":"embarquee","applications":[]})J");
    std::unique_ptr<EtatDuService> etat;

    void SetUp() override { refaire(); }
    void refaire() {
        etat = std::make_unique<EtatDuService>(
            ax, systeme, Processus(systeme), RegistreDArmement(reglages), embarquees,
            EtatDuService::Horloges{[this] { return murale; }, [this] { return monotone; }});
    }
    // Le service avec sa sonde sous `racine`, dans le dossier du test.
    void refaireAvecSonde(const QString& racine) {
        etat = std::make_unique<EtatDuService>(
            ax, systeme, Processus(systeme), RegistreDArmement(reglages), embarquees,
            EtatDuService::Horloges{[this] { return murale; }, [this] { return monotone; }},
            EtatDuService::EmplacementDeSonde{racine, dossier.path(), {}});
    }
    ReponseSeance ouvrir(std::int64_t jeton, const char* niveau = "beta", QStringList apps = {"Zoom"},
                         std::optional<QByteArray> regles = REGLES) {
        DemandeSeance d{2, apps, regles ? std::optional<Octets>(Octets{*regles}) : std::nullopt, niveau, std::nullopt};
        return etat->ouvrir(Json::encoder(d), jeton);
    }
};

}  // namespace

TEST(Budget, selonLaPeriode) {
    const struct {
        std::int64_t periode;
        double budget;
    } cas[] = {{-5, 0.2}, {0, 0.2}, {500, 0.2}, {501, 0.2004}, {1000, 0.4}, {1500, 0.6}, {2000, 0.8}, {10000, 0.8}};
    for (const auto& c : cas)
        EXPECT_DOUBLE_EQ(EtatDuService::budget(c.periode), c.budget) << c.periode;
}

TEST_F(Service, uneDemandeDUnAutreProtocoleNeChangeRien) {
    EXPECT_FALSE(ouvrir(1).refus);
    for (const char* d : {R"J({"protocole":1,"applications":[],"niveau":"beta"})J",
                          R"J({"protocole":3,"applications":[],"niveau":"beta"})J", "{"}) {
        const auto r = etat->ouvrir(d, 2);
        EXPECT_EQ(r.refus, QStringLiteral("protocole"));
        EXPECT_TRUE(r.lisibles.isEmpty());
        EXPECT_TRUE(r.edition.isEmpty());
    }
    // La séance de la connexion 1 est toujours là.
    EXPECT_EQ(etat->observer(500, 1).observation.aveugle, Texte("application-introuvable"));
}

TEST_F(Service, seuleLaConnexionQuiAOuvertLaSeanceLObserveEtLaFerme) {
    ouvrir(1);
    ouvrir(2);
    EXPECT_EQ(etat->observer(500, 1).observation.aveugle, Texte("seance-perdue"));
    EXPECT_TRUE(etat->prendreLesReleves(1).releves.isEmpty());
    EXPECT_TRUE(etat->fermer(1).isEmpty());
    EXPECT_TRUE(etat->seanceOuverte());
    EXPECT_EQ(etat->observer(500, 2).observation.aveugle, Texte("application-introuvable"));
    etat->fermer(2);
    EXPECT_FALSE(etat->seanceOuverte());
    EXPECT_EQ(etat->observer(500, 2).observation.aveugle, Texte("seance-perdue"));
}

TEST_F(Service, lOuvertureEtSesRegles) {
    const auto r = ouvrir(1, "beta", {"Zoom", "org.inconnu", "us.zoom.Zoom"});
    EXPECT_TRUE(r.autorise);
    EXPECT_EQ(r.lisibles, QStringList{"zoom"});
    EXPECT_EQ(r.edition, QStringLiteral("e7"));
    EXPECT_FALSE(ouvrir(1, "beta", {}).autorise);
    EXPECT_EQ(ouvrir(1, "beta", {"Zoom"}, std::nullopt).edition, QStringLiteral("embarquee"));
    EXPECT_EQ(ouvrir(1, "beta", {"Zoom"}, QByteArray("{")).edition, QStringLiteral("embarquee"));
    embarquees.reset();
    refaire();
    const auto sans = ouvrir(1, "beta", {"Zoom"}, std::nullopt);
    EXPECT_TRUE(sans.edition.isEmpty());
    EXPECT_FALSE(sans.refus);
}

TEST_F(Service, lesRelevesDUneObservationAveugleSeGardentUneFoisParCle) {
    ouvrir(1, "beta");
    for (int i = 0; i < 3; ++i)
        etat->relever(etat->observer(500, 1));
    const auto r = etat->prendreLesReleves(1);
    ASSERT_EQ(r.releves.size(), 1);
    EXPECT_EQ(r.releves[0].aveugle, QStringLiteral("application-introuvable"));
    EXPECT_EQ(r.releves[0].regles, QStringLiteral("e7"));
    EXPECT_TRUE(etat->prendreLesReleves(1).releves.isEmpty());
    // Au niveau « aucun » (ou inconnu), pas de tampon.
    ouvrir(1, "autre");
    etat->relever(etat->observer(500, 1));
    EXPECT_TRUE(etat->prendreLesReleves(1).releves.isEmpty());
}

TEST_F(Service, sansAccessibiliteRienNeSeLit) {
    ouvrir(1);
    ax.definirFiable(false);
    EXPECT_EQ(etat->observer(500, 1).observation.aveugle, Texte("non-autorise"));
    EXPECT_FALSE(etat->autorisation().autorise);
}

TEST(Registre, decodage) {
    QVariantList valeur;
    const auto rec = [](QVariant cle, QVariant pid, QVariant debut) {
        return QVariantMap{{"cle", cle}, {"pid", pid}, {"debut", debut}};
    };
    valeur << rec("chrome", 10, 5) << rec("chrome", 10, 5) << rec("chrome", true, 5) << rec("chrome", 0, 5)
           << rec("chrome", 2147483648.0, 5) << rec("chrome", 1.5, 5) << rec("chrome", 11, 0)
           << rec(QString(33, u'a'), 12, 5) << rec(QString(32, u'a'), 13, 5) << QVariant(3) << rec("", 14, 5);
    EXPECT_EQ(RegistreDArmement::decoder(valeur), (QList<Armement>{{"chrome", 10, 5}, {QString(32, u'a'), 13, 5}}));
    EXPECT_TRUE(RegistreDArmement::decoder(QVariant("x")).isEmpty());
}

TEST(Registre, seizeAuPlusEtLaCleDisparaitQuandIlEstVide) {
    QTemporaryDir dossier;
    QSettings reglages(dossier.filePath("r.ini"), QSettings::IniFormat);
    RegistreDArmement r(reglages);
    for (int i = 1; i <= 17; ++i)
        r.ajouter({"chrome", i, 7});
    EXPECT_EQ(r.lire().size(), 16);
    EXPECT_FALSE(r.lire().contains(Armement{"chrome", 17, 7}));
    r.ajouter({"chrome", 1, 7});
    EXPECT_EQ(r.lire().size(), 16);
    for (int i = 1; i <= 16; ++i)
        r.retirer({"chrome", i, 7});
    EXPECT_FALSE(reglages.contains("armements"));
}

namespace {

MatiereDeReleve matiereAvecArbre(const QString& titre) {
    NoeudAX f;
    f.role = QStringLiteral("AXWindow");
    f.titre = Texte(titre);
    MatiereDeReleve m;
    m.observation.application = Texte(QStringLiteral("zoom"));
    m.observation.regime = QStringLiteral("appel");
    m.arbre = ArbreApplication{QStringLiteral("zoom"), {f}, false};
    m.lectureMs = 7;
    m.application = QStringLiteral("zoom");
    m.jeu = QStringLiteral("zoom");
    m.processus = ProcessusCible{10, 1, QStringLiteral("us.zoom.Zoom")};
    return m;
}

QList<QJsonObject> lignesDuJournal(const QString& dossier) {
    QList<QJsonObject> l;
    for (const QString& nom : QDir(dossier).entryList({QStringLiteral("journal-*.jsonl")}, QDir::Files)) {
        QFile f(dossier + u'/' + nom);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& ligne : f.readAll().split('\n'))
            if (!ligne.isEmpty())
                l << QJsonDocument::fromJson(ligne).object();
    }
    return l;
}

}  // namespace

TEST_F(Service, auNiveauMesureLaSondeNoteChaqueObservationEtRetireSonDossierAuNiveauBeta) {
    const QString racine = dossier.filePath(QStringLiteral("cache/fr.quorel.assistant.Parlometre/sonde"));
    refaireAvecSonde(racine);
    ouvrir(1, "mesure");
    ASSERT_TRUE(etat->sonde());
    EXPECT_TRUE(QFile::exists(racine + QStringLiteral("/CACHEDIR.TAG")));

    etat->relever(matiereAvecArbre(QStringLiteral("Réunion")));
    etat->relever(matiereAvecArbre(QStringLiteral("Réunion")));
    const auto lignes = lignesDuJournal(racine);
    ASSERT_EQ(lignes.size(), 2);
    // La première : un relevé brut pour une clé neuve, rangé au rang 1.
    EXPECT_EQ(lignes[0].value("motif").toString(), QStringLiteral("cle"));
    EXPECT_TRUE(lignes[0].value("releve").toString().endsWith(QStringLiteral("-zoom.json")));
    EXPECT_TRUE(lignes[0].contains("rang"));
    EXPECT_TRUE(lignes[0].contains("fabricationMs"));
    EXPECT_EQ(lignes[0].value("noeuds").toInt(), 1);
    EXPECT_EQ(lignes[0].value("lectureMs").toInt(), 7);
    // La seconde : même arbre, ni relevé, ni rang, ni temps de fabrication.
    EXPECT_FALSE(lignes[1].contains("rang"));
    EXPECT_FALSE(lignes[1].contains("fabricationMs"));
    EXPECT_FALSE(lignes[1].contains("motif"));
    EXPECT_FALSE(lignes[1].contains("releve"));
    EXPECT_EQ(etat->sonde()->releves(), 1);

    // Une séance remplacée au niveau « mesure » garde la même sonde.
    const SondeLocale* avant = etat->sonde();
    ouvrir(2, "mesure");
    EXPECT_EQ(etat->sonde(), avant);
    // Fermer laisse le dossier ; ouvrir au niveau « beta » le retire.
    etat->fermer(2);
    EXPECT_FALSE(etat->sonde());
    EXPECT_TRUE(QFileInfo::exists(racine));
    ouvrir(3, "beta");
    EXPECT_FALSE(QFileInfo::exists(racine));
}

// Un arbre qui revient après un autre a bougé, mais sa clé n'est plus neuve :
// la sonde ne le relève pas une seconde fois.
TEST_F(Service, unArbreQuiRevientNeRendPasSaCleNeuve) {
    const QString racine = dossier.filePath(QStringLiteral("sonde"));
    refaireAvecSonde(racine);
    ouvrir(1, "mesure");
    for (const char* titre : {"Réunion", "Point", "Réunion"})
        etat->relever(matiereAvecArbre(QString::fromUtf8(titre)));
    const auto lignes = lignesDuJournal(racine);
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(lignes[0].value("motif").toString(), QStringLiteral("cle"));
    EXPECT_TRUE(lignes[2].contains("fabricationMs")) << "l'arbre a bougé depuis le précédent";
    EXPECT_FALSE(lignes[2].contains("rang")) << "sa clé est déjà rangée";
    EXPECT_FALSE(lignes[2].contains("motif"));
    EXPECT_FALSE(lignes[2].contains("releve"));
}

// La version de l'application lue se joint au relevé quand le processus vit
// encore (le même, né au même instant) et que sa forme est admise.
TEST_F(Service, leReleveDitLaVersionDeLApplicationLue) {
    const struct {
        const char* nom;
        std::uint64_t debut;
        std::optional<QString> declaree;
        std::optional<QString> attendue;
    } cas[] = {
        {"déclarée", 1, u"6.1.0"_qs, u"6.1.0"_qs},
        {"avec son numéro de construction", 1, u"6.1.0 (4512)"_qs, u"6.1.0 (4512)"_qs},
        {"aucune", 1, std::nullopt, std::nullopt},
        {"d'une forme refusée", 1, u"6.1.0-beta chez moi"_qs, std::nullopt},
        {"d'un autre processus sous le même pid", 2, u"6.1.0"_qs, std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        systeme = {};
        systeme.definir(Plateforme::ProcessusVu{10, 1000, c.debut, u"/opt/zoom/zoom"_qs, {}, {}});
        if (c.declaree)
            systeme.definirVersion(10, *c.declaree);
        refaire();
        ouvrir(1, "beta");
        etat->relever(matiereAvecArbre(QString::fromUtf8(c.nom)));
        const auto r = etat->prendreLesReleves(1);
        ASSERT_EQ(r.releves.size(), 1);
        EXPECT_EQ(r.releves[0].versionApplication, c.attendue);
    }
}

TEST(Processus, laVersionDesMetadonneesAppStream) {
    const struct {
        const char* xml;
        std::optional<QString> version;
    } cas[] = {
        {R"(<component><releases><release version="5.17.1" date="2024-01-02"/><release version="5.16"/></releases></component>)",
         u"5.17.1"_qs},
        {R"(<component><release version="9"/><releases></releases></component>)", std::nullopt},
        {R"(<component><releases><release date="2024-01-02"/></releases></component>)", std::nullopt},
        {R"(<component><releases>)", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Plateforme::versionAppStream(QByteArray(c.xml)), c.version) << c.xml;
}
