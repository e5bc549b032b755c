/*
 * Checks how running sound processes are tied to applications, with the sound server, process
 * table and desktop entries held in memory. A test writes a state into these doubles, asks the
 * registry for a reading, then compares identities, flags and device lists. The registry remembers
 * identities between readings of one test, so the order of the steps matters. A second fixture
 * writes real .desktop files under a temporary folder and points the XDG variables at it, to check
 * the lookup order and the parsing. A short test between the two covers the microphone permission,
 * which a refusal by the server changes.
 */
#include "Core/Captation/RegistreApplications.h"
#include "Plateforme/Son/SonEnMemoire.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <tuple>

#include <gtest/gtest.h>

using namespace Captation;
using Plateforme::EntreeBureau;
using Plateforme::EtatSon;
using Plateforme::InfoSysteme;
using Plateforme::ProcessusSon;

namespace {

// The pid given to the registry as our own. A process with this pid, or with it among its near
// ancestors, is flagged estQuorel, so the other pids used here must differ from it.
constexpr std::int32_t kPidQuorel = 500;

// An empty parent ends the ancestor chain, and an empty exe stands for an unreadable executable.
// The birth defaults to 1, so two calls with the same pid describe the same process unless the
// test passes another birth.
InfoSysteme systeme(std::int32_t pid, std::optional<std::int32_t> parent, const char* exe, const char* id = "",
                    std::uint64_t naissance = 1) {
    InfoSysteme i;
    i.pid = pid;
    i.parent = parent;
    i.naissance = naissance;
    i.executable = QString::fromLatin1(exe);
    i.idApplication = QString::fromLatin1(id);
    return i;
}

// The server object takes the pid's value, which lets the probe tests write expected objects
// directly as pids.
ProcessusSon processusSon(std::int32_t pid, bool entree, bool sortie) {
    ProcessusSon p;
    p.objet = std::uint32_t(pid);
    p.pid = pid;
    p.entreeActive = entree;
    p.sortieActive = sortie;
    return p;
}

class RegistreApplicationsTest : public ::testing::Test {
protected:
    // Replaces the whole list, so whatever the previous call put there is gone. The lambda borrows
    // liste by reference and empties it, so it has to run before this method returns.
    void processus(std::vector<ProcessusSon> liste) {
        son_.modifier([&](EtatSon& e) { e.processus = std::move(liste); });
    }
    const ProcessusResolu* de(const ReleveProcessus& r, std::int32_t pid) {
        for (const auto& p : r.processus)
            if (p.pid == pid)
                return &p;
        return nullptr;
    }
    // The key is given whole, with its "bundle:" or "exe:" prefix. Both texts are read as UTF-8,
    // which keeps accented names intact.
    static IdentiteApplication identite(const char* cle, const char* nom) {
        return {CleApplication(QString::fromUtf8(cle)), QString::fromUtf8(nom)};
    }

    Plateforme::SonEnMemoire son_;
    Plateforme::TableProcessusEnMemoire table_;
    Plateforme::EntreesBureauEnMemoire entrees_;
    // Declared last so that the three doubles exist before the registry and outlive it. Tests go
    // on changing them after construction, and the registry sees those changes at its next
    // reading.
    RegistreApplications registre_{son_, table_, entrees_, kPidQuorel};
};

}  // namespace

TEST_F(RegistreApplicationsTest, chaqueProcessusPrendLIdentiteDeSonApplication) {
    // The second value says that the entry is an ordinary application.
    entrees_.definir(QStringLiteral("org.exemple.Visio"), {QStringLiteral("Visio"), true});
    table_.definir(systeme(1, std::nullopt, "/sbin/init"));
    table_.definir(systeme(10, 1, "/usr/bin/visio", "org.exemple.Visio"));
    table_.definir(systeme(11, 1, "/usr/local/bin/outil"));
    table_.definir(systeme(kPidQuorel, 1, "/usr/bin/quorel"));
    auto p10 = processusSon(10, true, false);
    // "micro" appears twice and our own capture device once. The reading must keep a single
    // "micro", so both duplicates and our own device are dropped.
    p10.appareilsEntree = {QStringLiteral("micro"), QStringLiteral("fr.quorel.captation.1"), QStringLiteral("micro")};
    auto p11 = processusSon(11, false, true);
    p11.appareilsSortie = {QStringLiteral("sortie")};
    // Results come back in the order of this list, which is why the checks below go by index. Pid
    // 12 is known to the sound server only.
    processus({p10, p11, processusSon(kPidQuorel, true, true), processusSon(12, false, true)});

    const auto r = registre_.releverMaintenant();
    EXPECT_TRUE(r.lisible);
    ASSERT_EQ(r.processus.size(), 4u);
    // The application identifier wins over the executable path when there is one, and the name
    // comes from the desktop entry. Pid 11 has no identifier, so its key is the full path and its
    // name the last segment, "outil".
    EXPECT_EQ(r.processus[0].identite, identite("bundle:org.exemple.Visio", "Visio"));
    EXPECT_TRUE(r.processus[0].entreeActive);
    EXPECT_EQ(r.processus[0].appareilsEntree, std::vector<QString>{QStringLiteral("micro")});
    EXPECT_EQ(r.processus[1].identite, identite("exe:/usr/local/bin/outil", "outil"));
    EXPECT_EQ(r.processus[1].appareilsSortie, std::vector<QString>{QStringLiteral("sortie")});
    // Our own process is recognised by its pid and gets no identity, although the table knows its
    // executable.
    EXPECT_TRUE(r.processus[2].estQuorel);
    EXPECT_FALSE(r.processus[2].identite);
    // Absent de la table du système : aucune identité.
    EXPECT_FALSE(r.processus[3].identite);
    EXPECT_FALSE(r.processus[3].estQuorel);
}

TEST_F(RegistreApplicationsTest, unIdentifiantQuiNEstPasUnNomDeFichierNEstPasUnIdentifiant) {
    entrees_.definir(QStringLiteral("org.exemple.Bon"), {QStringLiteral("Bon"), true});
    const std::vector<std::pair<const char*, const char*>> cas = {
        {"../../etc/passwd", "exe:/usr/bin/a"},
        {".cache", "exe:/usr/bin/a"},
        {"org/exemple", "exe:/usr/bin/a"},
        {"org.exemple.Bon", "bundle:org.exemple.Bon"},
    };
    for (const auto& [id, cle] : cas) {
        SCOPED_TRACE(id);
        // All the rows reuse pid 20. A birth drawn from the identifier makes each row a new
        // process; with a constant birth the registry would answer with the identity kept from the
        // first row.
        table_.definir(systeme(20, std::nullopt, "/usr/bin/a", id, std::uint64_t(std::hash<std::string>{}(id))));
        auto p = processusSon(20, false, true);
        // The server repeats the same identifier as the system, so a refused one cannot come back
        // through this second source.
        p.idApplication = QString::fromLatin1(id);  // celui que le serveur de son annonce
        processus({p});
        const auto r = registre_.releverMaintenant();
        ASSERT_EQ(r.processus.size(), 1u);
        ASSERT_TRUE(r.processus[0].identite);
        EXPECT_EQ(r.processus[0].identite->cle.rawValue, QString::fromLatin1(cle));
        // A refused identifier must leave no trace: the key falls back to the executable and
        // bundleID stays empty. Only the last row, "org.exemple.Bon", fills both.
        EXPECT_EQ(r.processus[0].bundleID.has_value(), QString::fromLatin1(cle).startsWith(QStringLiteral("bundle:")));
    }
}

TEST_F(RegistreApplicationsTest, lIdentifiantDuServeurDeSonSertQuandLeSystemeNEnDonnePas) {
    // The accent tells the two sources of the name apart: "Boîte" could only come from this entry,
    // "Boite" from the end of org.exemple.Boite.
    entrees_.definir(QStringLiteral("org.exemple.Boite"), {QStringLiteral("Boîte"), false});
    table_.definir(systeme(30, std::nullopt, "/app/bin/boite"));
    auto p = processusSon(30, false, true);
    p.idApplication = QStringLiteral("org.exemple.Boite");
    processus({p});
    const auto r = registre_.releverMaintenant();
    ASSERT_EQ(r.processus.size(), 1u);
    EXPECT_EQ(r.processus[0].bundleID, QStringLiteral("org.exemple.Boite"));
    // L'entrée de bureau n'est lue que pour l'identifiant du système : le
    // nom vient alors du dernier segment.
    EXPECT_EQ(r.processus[0].identite, identite("bundle:org.exemple.Boite", "Boite"));
}

TEST_F(RegistreApplicationsTest, unPidReutiliseEstReluEtUnPidConnuNeLEstPas) {
    entrees_.definir(QStringLiteral("org.exemple.A"), {QStringLiteral("A"), true});
    entrees_.definir(QStringLiteral("org.exemple.B"), {QStringLiteral("B"), true});
    table_.definir(systeme(40, std::nullopt, "/usr/bin/a", "org.exemple.A", 100));
    processus({processusSon(40, false, true)});
    // This first reading is what stores identity A for pid 40 and birth 100. Without it the next
    // step would find nothing kept and would read B.
    EXPECT_EQ(registre_.releverMaintenant().processus[0].identite->nom, QStringLiteral("A"));

    // Même naissance : l'identité gardée sert, même si la table change.
    table_.definir(systeme(40, std::nullopt, "/usr/bin/b", "org.exemple.B", 100));
    EXPECT_EQ(registre_.releverMaintenant().processus[0].identite->nom, QStringLiteral("A"));
    // Autre naissance : un autre processus.
    table_.definir(systeme(40, std::nullopt, "/usr/bin/b", "org.exemple.B", 200));
    EXPECT_EQ(registre_.releverMaintenant().processus[0].identite->nom, QStringLiteral("B"));
}

TEST_F(RegistreApplicationsTest, unOutilLanceParUneApplicationLuiRevient) {
    entrees_.definir(QStringLiteral("org.exemple.Visio"), {QStringLiteral("Visio"), true});
    table_.definir(systeme(50, 1, "/usr/bin/visio", "org.exemple.Visio"));
    // The helper has its own identifier but no desktop entry, while its parent 50 has an ordinary
    // one. The identity therefore comes from the parent, found through the process table even
    // though it plays no sound itself.
    table_.definir(systeme(51, 50, "/usr/lib/visio/aide", "org.exemple.Visio.Aide"));
    processus({processusSon(51, true, false)});
    const auto r = registre_.releverMaintenant();
    EXPECT_EQ(r.processus[0].identite, identite("bundle:org.exemple.Visio", "Visio"));
}

TEST_F(RegistreApplicationsTest, laRemonteeDesAncetresSArreteASixEtNeTournePasEnRond) {
    table_.definir(systeme(kPidQuorel, 1, "/usr/bin/quorel"));
    // Quorel est le sixième ancêtre, puis le septième.
    for (const auto& [base, rang, notre] : {std::tuple{200, 6, true}, std::tuple{300, 7, false}}) {
        SCOPED_TRACE(rang);
        // Builds a chain where each pid has the next one as parent and the last has Quorel. For
        // base 200 and rank 6, the ancestors of 200 are 201 to 205, then 500 in sixth place, still
        // within reach. For base 300 and rank 7, 301 to 306 use up the six steps and 500 is not
        // reached.
        for (std::int32_t pid = base; pid < base + rang; ++pid)
            table_.definir(systeme(pid, pid + 1 == base + rang ? kPidQuorel : pid + 1, "/usr/bin/x"));
        processus({processusSon(base, false, true)});
        const auto r = registre_.releverMaintenant();
        ASSERT_EQ(r.processus.size(), 1u);
        EXPECT_EQ(r.processus[0].estQuorel, notre);
    }

    // Un cycle 80 → 81 → 80 se termine.
    table_.definir(systeme(80, 81, "/usr/bin/y"));
    // Closes the loop. The climb must stop by itself, and as no process in it has an identifier,
    // pid 80 falls back to its own executable.
    table_.definir(systeme(81, 80, "/usr/bin/y"));
    processus({processusSon(80, false, true)});
    const auto r = registre_.releverMaintenant();
    ASSERT_EQ(r.processus.size(), 1u);
    EXPECT_EQ(r.processus[0].identite, identite("exe:/usr/bin/y", "y"));
}

TEST_F(RegistreApplicationsTest, unServeurInjoignableDonneUneLectureIllisibleEtUneListeVideNonPas) {
    processus({});
    auto r = registre_.releverMaintenant();
    EXPECT_TRUE(r.lisible);
    EXPECT_TRUE(r.processus.empty());
    // The list was already empty, so only the connection changes here: lisible alone separates
    // "nobody uses sound" from "the server did not answer".
    son_.modifier([](EtatSon& e) { e.connecte = false; });
    r = registre_.releverMaintenant();
    EXPECT_FALSE(r.lisible);
    EXPECT_TRUE(r.processus.empty());
    // This probe returns an empty optional on failure, distinct from an empty set, whereas
    // objetsProcessus answers with a plain empty list.
    EXPECT_FALSE(RegistreApplications::objetsAvecEntree(son_));
    EXPECT_TRUE(RegistreApplications::objetsProcessus(son_, kPidQuorel).empty());
}

TEST_F(RegistreApplicationsTest, unExecutableIllisibleNeSeSignaleQuUneFois) {
    table_.definir(systeme(100, std::nullopt, ""));
    table_.definir(systeme(101, std::nullopt, ""));
    processus({processusSon(100, false, true)});
    EXPECT_FALSE(registre_.cheminIllisibleSignale());
    const auto r = registre_.releverMaintenant();
    EXPECT_TRUE(registre_.cheminIllisibleSignale());
    EXPECT_FALSE(r.processus[0].identite);
    // Another pid with the same trouble: the flag belongs to the registry, not to a process, and
    // stays raised after the first case.
    processus({processusSon(101, false, true)});
    registre_.releverMaintenant();
    EXPECT_TRUE(registre_.cheminIllisibleSignale());
    EXPECT_EQ(RegistreApplications::ligneCheminIllisible(100),
              QStringLiteral("exécutable illisible (pid 100) : les outils sans paquet resteront d'identité inconnue"));
}

TEST_F(RegistreApplicationsTest, lesSondesRetirentNosAppareilsEtNotreProcessus) {
    son_.modifier([](EtatSon& e) {
        Plateforme::AppareilSon micro;
        micro.uid = QStringLiteral("micro");
        micro.canauxEntree = 1;
        Plateforme::AppareilSon notre;
        // Our device is recognised by its uid. It has input channels and is running, so it would
        // count as an active input if it were not set aside.
        notre.uid = QStringLiteral("fr.quorel.captation.1");
        notre.canauxEntree = 2;
        notre.enMarche = true;
        Plateforme::AppareilSon sortie;
        sortie.uid = QStringLiteral("sortie");
        sortie.canauxSortie = 2;
        sortie.enMarche = true;
        e.appareils = {micro, notre, sortie};
        e.processus = {processusSon(10, true, false), processusSon(kPidQuorel, true, false),
                       processusSon(11, false, true)};
    });
    EXPECT_EQ(RegistreApplications::objetsAppareils(son_),
              (std::vector<QString>{QStringLiteral("micro"), QStringLiteral("sortie")}));
    EXPECT_EQ(RegistreApplications::objetsProcessus(son_, kPidQuorel), (std::vector<std::uint32_t>{10, 11}));
    // This probe takes no pid, so our own process stays in the set, unlike in objetsProcessus. Pid
    // 11 only plays sound and is left out.
    EXPECT_EQ(RegistreApplications::objetsAvecEntree(son_), (std::set<std::uint32_t>{10, std::uint32_t(kPidQuorel)}));
    // Notre appareil tourne, une sortie aussi : aucune entrée ne tourne.
    EXPECT_FALSE(RegistreApplications::uneEntreeEnMarche(son_));
    // Index 0 is "micro", from the order in which the devices were listed above.
    son_.modifier([](EtatSon& e) { e.appareils[0].enMarche = true; });
    EXPECT_TRUE(RegistreApplications::uneEntreeEnMarche(son_));
}

TEST_F(RegistreApplicationsTest, releverSeFaitSurLeFilDuRegistre) {
    table_.definir(systeme(10, std::nullopt, "/usr/bin/a"));
    processus({processusSon(10, false, true)});
    // The result is awaited before the direct reading starts. The state does not change in
    // between, so both paths must give equal readings.
    const auto r = Tests::attendre(registre_.relever());
    EXPECT_EQ(r, registre_.releverMaintenant());
    EXPECT_EQ(r.processus.size(), 1u);
}

TEST(AutorisationEnregistrement, accordeeJusquAuPremierRefusDuServeur) {
    AutorisationEnregistrement a;
    EXPECT_EQ(a.etat(), AutorisationMicro::accordee);
    // Failures that are not a refusal, such as an absent server or a missing device, say nothing
    // about permission and leave it granted.
    for (auto e : {Plateforme::ErreurSon::aucune, Plateforme::ErreurSon::echec, Plateforme::ErreurSon::serveurAbsent,
                   Plateforme::ErreurSon::appareilIntrouvable})
        a.noter(e);
    EXPECT_EQ(a.etat(), AutorisationMicro::accordee);
    a.noter(Plateforme::ErreurSon::refus);
    EXPECT_EQ(a.etat(), AutorisationMicro::refusee);
    // A later success does not lift the refusal: once noted, it holds for this object.
    a.noter(Plateforme::ErreurSon::aucune);
    EXPECT_EQ(a.etat(), AutorisationMicro::refusee);
}

namespace {

// Redirects the desktop entry lookup to a temporary tree. The environment variables belong to the
// whole process, so the old values are saved before the change and put back after the test.
class EntreesBureauLinuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dossier_.isValid());
        ancienDirs_ = qgetenv("XDG_DATA_DIRS");
        ancienHome_ = qgetenv("XDG_DATA_HOME");
        QDir(dossier_.path()).mkpath(QStringLiteral("maison/applications"));
        QDir(dossier_.path()).mkpath(QStringLiteral("a/applications"));
        QDir(dossier_.path()).mkpath(QStringLiteral("b/applications"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(dossier_.filePath(QStringLiteral("maison"))));
        // The colon separates the folders, and their order is their priority: "a" is searched
        // before "b".
        qputenv("XDG_DATA_DIRS", QFile::encodeName(dossier_.filePath(QStringLiteral("a")) + QLatin1Char(':') +
                                                   dossier_.filePath(QStringLiteral("b"))));
    }
    void TearDown() override {
        qputenv("XDG_DATA_DIRS", ancienDirs_);
        qputenv("XDG_DATA_HOME", ancienHome_);
    }
    // Opening for writing replaces an earlier file of the same name. The file closes when f goes
    // out of scope, so its text is on disk before the caller reads it. A failed ASSERT leaves only
    // this helper, not the calling test.
    void ecrire(const char* sous, const char* id, const char* texte) {
        QFile f(dossier_.filePath(QString::fromLatin1(sous) + QLatin1String("/applications/") +
                                  QString::fromLatin1(id) + QLatin1String(".desktop")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texte);
    }

    QTemporaryDir dossier_;
    QByteArray ancienDirs_, ancienHome_;
    // Built before SetUp sets the variables, so the tests rely on the folders being looked up at
    // reading time, not at construction.
    Plateforme::EntreesBureauLinux entrees_;
};

}  // namespace

TEST_F(EntreesBureauLinuxTest, leNomFrancaisPuisLeNomEtLApplicationOrdinaire) {
    struct Cas {
        const char* id;
        const char* texte;
        // Empty means no entry at all, which differs from an entry whose own name is empty, as for
        // "org.ex.SansNom".
        std::optional<EntreeBureau> attendue;
    };
    // The French name wins over the plain one and is trimmed: "  Courriel  " gives "Courriel". An
    // entry is ordinary if its type is Application and neither NoDisplay nor Hidden is true.
    // Without a [Desktop Entry] group nothing is returned, even if a Name is present elsewhere.
    const std::vector<Cas> cas = {
        {"org.ex.Fr", "[Desktop Entry]\nType=Application\nName=Mail\nName[fr]=  Courriel  \n",
         EntreeBureau{QStringLiteral("Courriel"), true}},
        {"org.ex.Nu", "[Desktop Entry]\nType=Application\nName=Mail\n", EntreeBureau{QStringLiteral("Mail"), true}},
        {"org.ex.Cache", "[Desktop Entry]\nType=Application\nName=Caché\nNoDisplay=true\n",
         EntreeBureau{QStringLiteral("Caché"), false}},
        {"org.ex.Masque", "[Desktop Entry]\nType=Application\nName=M\nHidden=true\n",
         EntreeBureau{QStringLiteral("M"), false}},
        {"org.ex.Lien", "[Desktop Entry]\nType=Link\nName=L\nURL=https://exemple.org\n",
         EntreeBureau{QStringLiteral("L"), false}},
        {"org.ex.Montre", "[Desktop Entry]\nType=Application\nName=V\nNoDisplay=false\n",
         EntreeBureau{QStringLiteral("V"), true}},
        {"org.ex.SansNom", "[Desktop Entry]\nType=Application\nName=   \n", EntreeBureau{std::nullopt, true}},
        {"org.ex.Casse", "pas une entrée de bureau\n", std::nullopt},
        {"org.ex.AutreGroupe", "[Autre]\nName=X\n", std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.id);
        ecrire("a", c.id, c.texte);
        EXPECT_EQ(entrees_.lire(QString::fromLatin1(c.id)), c.attendue);
    }
    EXPECT_FALSE(entrees_.lire(QStringLiteral("org.ex.Absent")));
}

TEST_F(EntreesBureauLinuxTest, laMaisonPuisLesDossiersDansLOrdre) {
    // Written from lowest to highest priority, so each new file must hide the previous one. The
    // same reader answers differently each time, which also shows that it does not hold on to an
    // earlier result.
    ecrire("b", "org.ex.App", "[Desktop Entry]\nType=Application\nName=B\n");
    EXPECT_EQ(entrees_.lire(QStringLiteral("org.ex.App"))->nomLocalise, QStringLiteral("B"));
    ecrire("a", "org.ex.App", "[Desktop Entry]\nType=Application\nName=A\n");
    EXPECT_EQ(entrees_.lire(QStringLiteral("org.ex.App"))->nomLocalise, QStringLiteral("A"));
    ecrire("maison", "org.ex.App", "[Desktop Entry]\nType=Application\nName=Maison\n");
    EXPECT_EQ(entrees_.lire(QStringLiteral("org.ex.App"))->nomLocalise, QStringLiteral("Maison"));
}

TEST_F(EntreesBureauLinuxTest, unIdentifiantQuiSortDuDossierNeLitRien) {
    // Une entrée hors du dossier « applications », qu'un chemin relatif atteindrait.
    QFile f(dossier_.filePath(QStringLiteral("a/dehors.desktop")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nType=Application\nName=Dehors\n");
    // f lives until the end of the test, so it is closed by hand; otherwise its text might still
    // be in the buffer during the readings below.
    f.close();
    // This file really exists, like dehors.desktop, which "../dehors" would reach from
    // a/applications. For these two, an empty result thus comes from the identifier check and not
    // from a missing file.
    ecrire("a", ".cache", "[Desktop Entry]\nType=Application\nName=Point\n");
    for (const char* id : {"../dehors", ".cache", "", "sous/dossier"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Plateforme::EntreesBureau::idValide(QString::fromLatin1(id)));
        EXPECT_FALSE(entrees_.lire(QString::fromLatin1(id)));
    }
    EXPECT_TRUE(Plateforme::EntreesBureau::idValide(QStringLiteral("org.ex.App")));
}
