/*
 * Checks how the program quits, launches, claims its global shortcut and registers itself to start
 * at login. The BancSortie tests swap the real shortcut for a double and count the callbacks fired
 * by SortieDuProgramme, whose quit requests may have to wait for a recording's deposit. The tests
 * advance a clock by hand to reach time limits and call tourDeBoucle to run posted work, so an
 * assertion placed before or after those calls checks a different moment. The shortcut, the show
 * callback and the relaunch flag are process-wide state that has to be put back between tests. The
 * DemarrageAutomatique tests write real files in temporary directories.
 */
#include "Banc.h"

#include "Plateforme/Bureau/DemarrageAutomatique.h"
#include "Plateforme/Bureau/RaccourciDuBureau.h"
#include "UI/Application/DelegueMac.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/RaccourciApresLaPremiereImage.h"
#include "UI/Application/RaccourciGlobal.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

using Tests::BancBureau;
using Tests::tourDeBoucle;

namespace {

// Les messages du journal, retenus pendant la vie de l'objet.
class Journal {
public:
    // The handler is a plain function pointer, so its lambda can capture nothing; that is why the
    // lines live in a static list rather than in a member.
    Journal() {
        // The list outlives each Journal, so lines kept by an earlier one would otherwise be
        // counted again.
        lignes().clear();
        precedent_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { lignes().append(m); });
    }
    // Puts back the handler found at construction. Two Journals alive together must therefore be
    // destroyed in reverse order. While one lives, messages go to the list and are not forwarded
    // to the previous handler.
    ~Journal() { qInstallMessageHandler(precedent_); }
    static QStringList& lignes() {
        static QStringList l;
        return l;
    }

private:
    QtMessageHandler precedent_;
};

// Each call appends its own word to one list, so a single comparison checks the order as well as
// missing or repeated calls.
class Services final : public ServicesDeLancement {
public:
    void prechaufferEditeur(const QUrl&) override { ordre << u"editeur"_qs; }
    void demarrerVeille() override { ordre << u"veille"_qs; }
    void demarrerIndicateur() override { ordre << u"indicateur"_qs; }
    QStringList ordre;
};

class BancSortie : public BancBureau {
protected:
    void SetUp() override {
        BancBureau::SetUp();
        auto r = std::make_unique<Plateforme::RaccourciDouble>();
        // The raw pointer is taken before the move below, because the tests still need to press
        // the double and read its counters once RaccourciGlobal owns it.
        raccourci = r.get();
        // Drops whatever a previous test left installed before the new double goes in; the
        // installed state is static and would carry over.
        RaccourciGlobal::oublier();
        RaccourciGlobal::utiliser(std::move(r));
    }
    void TearDown() override {
        RaccourciGlobal::oublier();
        BancBureau::TearDown();
    }

    Plateforme::RaccourciDouble* raccourci = nullptr;
    Services services;
    int fins = 0;
    int cachee = 0;
    // The answer given by the show callback; a test sets it to false to play a main window that
    // could not be shown.
    bool montrable = true;
    // The three callbacks hide the window, try to show it, and end the program. They write to the
    // counters above, and delegue below takes sortie and services, so the declaration order of
    // these members matters.
    SortieDuProgramme sortie{[this] { ++cachee; }, [this] { return montrable; }, [this] { ++fins; }};
    DelegueMac delegue{sortie, services};
};

}  // namespace

// With no recording under way the end comes inside demander itself, which is why no loop turn
// precedes the assertions. A second request in the finie state leaves fins at 1.
TEST_F(BancSortie, sansEnregistrementLaSortieEstImmediateEtNoteLaFermeture) {
    sortie.lier(&delegue);
    EXPECT_EQ(delegue.doitSeTerminer(), DelegueMac::Sortie::maintenant);
    sortie.demander();
    EXPECT_EQ(fins, 1);
    EXPECT_EQ(sortie.etat(), SortieDuProgramme::Etat::finie);
    sortie.demander();
    EXPECT_EQ(fins, 1);
}

// A running recording turns the request into one deposit plus a wait: the state is enAttente and
// fins stays at 0 until the deposit answers.
TEST_F(BancSortie, uneSortieAttendLeDepotEtUneSecondeNEnLanceAucunAutre) {
    sortie.lier(&delegue);
    enregistreur.commencer(u"n1"_qs);
    sortie.demander();
    EXPECT_EQ(sortie.etat(), SortieDuProgramme::Etat::enAttente);
    EXPECT_EQ(enregistreur.depots(), 1);
    EXPECT_TRUE(enregistreur.depotEnCours());
    EXPECT_EQ(fins, 0);

    // Une seconde demande pendant le dépôt : même règle, aucun autre dépôt.
    sortie.demander();
    EXPECT_EQ(enregistreur.depots(), 1);
    EXPECT_EQ(fins, 0);

    // Le dépôt échoue (le réseau manque) : le programme s'arrête quand même, une fois.
    enregistreur.terminerDepot(false);
    // The answer reaches the waiting exit through the event loop; without this turn fins would be
    // read too early.
    tourDeBoucle();
    EXPECT_EQ(fins, 1);
    EXPECT_EQ(sortie.etat(), SortieDuProgramme::Etat::finie);
}

// Un dépôt qui ne répond plus (l'envoi du son retenu) ne retient pas la
// sortie : elle attend jusqu'à sa limite, puis le programme s'arrête, une fois.
TEST_F(BancSortie, unDepotQuiNeRepondPlusNeRetientLaSortieQueJusquASaLimite) {
    sortie.lier(&delegue);
    enregistreur.commencer(u"n1"_qs);
    sortie.demander();
    ASSERT_EQ(enregistreur.depots(), 1);
    // Advances in steps of 100 ms and stops short of the limit. For a limit of 1000 the loop runs
    // nine times, to 900 ms, and the 200 ms added later reach 1100, past the limit.
    for (qint64 t = 0; t < DelegueMac::depotAvantDeQuitterMs - 100; t += 100)
        horloge.avancer(100);
    tourDeBoucle();
    EXPECT_EQ(fins, 0) << "attendu jusqu'à sa limite";
    horloge.avancer(200);
    tourDeBoucle();
    EXPECT_EQ(fins, 1);
    // The deposit is still open here, which proves that the elapsed time ended the program and not
    // an answer.
    EXPECT_TRUE(enregistreur.depotEnCours()) << "le dépôt n'a jamais répondu";
    // Il répond enfin : rien de plus.
    enregistreur.terminerDepot(false);
    tourDeBoucle();
    EXPECT_EQ(fins, 1);
}

TEST_F(BancSortie, uneSortiePendantUnDepotDejaLanceAttendSaFin) {
    sortie.lier(&delegue);
    enregistreur.commencer(u"n1"_qs);
    // The deposit is started on the recorder directly, before any quit request. The request that
    // follows must join it: the count stays at 1, and fins moves once that same deposit ends.
    auto depot = enregistreur.deposerAvantDeQuitter();
    ASSERT_EQ(enregistreur.depots(), 1);
    sortie.demander();
    EXPECT_EQ(enregistreur.depots(), 1);
    EXPECT_EQ(fins, 0);
    enregistreur.terminerDepot(true);
    tourDeBoucle();
    EXPECT_EQ(fins, 1);
}

TEST_F(BancSortie, leLancementSuitSonOrdre) {
    // A static flag read by lancementTermine; it must be set before the call, and it is set back
    // to false further down so that later tests see an ordinary launch.
    RelanceAuCalme::masqueeParLaRelance = true;
    delegue.lancementTermine();
    EXPECT_EQ(cachee, 1);
    EXPECT_EQ(services.ordre, (QStringList{u"editeur"_qs, u"veille"_qs, u"indicateur"_qs}));
    EXPECT_EQ(raccourci->installations, 1);
    EXPECT_TRUE(RaccourciGlobal::installe());
    EXPECT_TRUE(RelanceAuCalme::installee());
    // Un lancement ordinaire ne cache rien.
    RelanceAuCalme::masqueeParLaRelance = false;
    delegue.lancementTermine();
    EXPECT_EQ(cachee, 1);
    // The second launch asks for the shortcut again, but one already installed is not installed
    // twice.
    EXPECT_EQ(raccourci->installations, 1);
}

// rouvrir returns the opposite of the show callback: a window that was shown gives false, one that
// could not be shown gives true.
TEST_F(BancSortie, laReouvertureMontreLaPrincipale) {
    EXPECT_FALSE(delegue.rouvrir());
    montrable = false;
    EXPECT_TRUE(delegue.rouvrir());
}

TEST_F(BancSortie, leRaccourciMontreLaPrincipaleEtDemandeUneConversation) {
    int montree = 0;
    // The comma expression counts the call and then answers true. The lambda holds a reference to
    // a local, so the callback is emptied at the end of the test, before montree disappears.
    IntentionsMac::definirMontrer([&] { return ++montree, true; });
    RaccourciGlobal::installer();
    RaccourciGlobal::installer();
    EXPECT_EQ(raccourci->installations, 1);
    // The counter belongs to a shared object and may already have moved in other tests, so the
    // test compares against its starting value instead of a fixed number.
    const int avant = IntentionsMac::partagees().nouvelleConversation();
    raccourci->presser();
    // Le travail passe par la boucle principale.
    EXPECT_EQ(IntentionsMac::partagees().nouvelleConversation(), avant);
    tourDeBoucle();
    EXPECT_EQ(IntentionsMac::partagees().nouvelleConversation(), avant + 1);
    EXPECT_EQ(montree, 1);
    IntentionsMac::definirMontrer({});
}

TEST_F(BancSortie, unRaccourciRefuseEstNoteEtLaisseLApplicationSansLui) {
    // A non-zero code makes the double refuse the installation with that code; zero lets it
    // succeed.
    raccourci->codeDeRefus = 10;
    Journal journal;
    RaccourciGlobal::installer();
    EXPECT_FALSE(RaccourciGlobal::installe());
    EXPECT_TRUE(Journal::lignes().contains(RaccourciGlobal::ligneDeRefus(10)));
    EXPECT_EQ(RaccourciGlobal::ligneDeRefus(10),
              u"[Quorel] raccourci global Ctrl+Alt+Espace indisponible (code 10) — il est probablement déjà pris par "
              "une autre application."_qs);
}

// A refusal does not count as installed, so each later call tries again. After two refusals and
// one success, a press must still open one conversation, not one per attempt.
TEST_F(BancSortie, unRaccourciRefusePuisPrisNeDemandeQuUneConversationParAppui) {
    int montree = 0;
    IntentionsMac::definirMontrer([&] { return ++montree, true; });
    raccourci->codeDeRefus = 10;
    {
        // The inner block ends the capture before the successful attempt, and the previous message
        // handler is back from there on.
        Journal journal;
        RaccourciGlobal::installer();
        RaccourciGlobal::installer();
        EXPECT_EQ(Journal::lignes().count(RaccourciGlobal::ligneDeRefus(10)), 2);
    }
    raccourci->codeDeRefus = 0;
    RaccourciGlobal::installer();
    EXPECT_TRUE(RaccourciGlobal::installe());
    // installations counts attempts, refused ones included: two refusals and one success make 3.
    EXPECT_EQ(raccourci->installations, 3);
    const int avant = IntentionsMac::partagees().nouvelleConversation();
    raccourci->presser();
    tourDeBoucle();
    EXPECT_EQ(IntentionsMac::partagees().nouvelleConversation(), avant + 1);
    EXPECT_EQ(montree, 1);
    IntentionsMac::definirMontrer({});
}

// Le lancement demande le raccourci ; le moyen du bureau ne se choisit et ne
// s'installe qu'une fois la première image faite, et ses signaux arrivent.
TEST_F(BancSortie, leRaccourciAttendLaPremiereImagePourChoisirEtInstallerSonMoyen) {
    int choix = 0;
    Plateforme::RaccourciDouble* moyen = nullptr;
    // The factory is handed over instead of a ready-made shortcut; choix tells when it runs, and
    // moyen keeps a way to reach what it built.
    auto differe = std::make_unique<RaccourciApresLaPremiereImage>([&] {
        ++choix;
        auto m = std::make_unique<Plateforme::RaccourciDouble>();
        moyen = m.get();
        return m;
    });
    auto* attente = differe.get();
    // The double placed by SetUp is replaced for this test, so the assertions go through moyen and
    // not through raccourci.
    RaccourciGlobal::oublier();
    RaccourciGlobal::utiliser(std::move(differe));
    IntentionsMac::definirMontrer([] { return true; });

    delegue.lancementTermine();
    // The launch has asked for the shortcut, yet nothing is chosen or installed: the request is
    // only remembered until liberer.
    EXPECT_EQ(choix, 0);
    EXPECT_FALSE(RaccourciGlobal::installe());

    attente->liberer();
    // A repeated release changes nothing; choix stays at 1 and the chosen shortcut is installed
    // once.
    attente->liberer();
    ASSERT_EQ(choix, 1);
    ASSERT_NE(moyen, nullptr);
    EXPECT_EQ(moyen->installations, 1);
    EXPECT_TRUE(RaccourciGlobal::installe());
    const int avant = IntentionsMac::partagees().nouvelleConversation();
    moyen->presser();
    tourDeBoucle();
    EXPECT_EQ(IntentionsMac::partagees().nouvelleConversation(), avant + 1);
    IntentionsMac::definirMontrer({});
}

// Libéré sans demande, le moyen attend la première installation ; un refus remonte.
TEST_F(BancSortie, leRaccourciLibereSansDemandeSInstalleALaDemandeEtRemonteLeRefus) {
    Plateforme::RaccourciDouble* moyen = nullptr;
    auto differe = std::make_unique<RaccourciApresLaPremiereImage>([&] {
        auto m = std::make_unique<Plateforme::RaccourciDouble>();
        m->codeDeRefus = 10;
        moyen = m.get();
        return m;
    });
    auto* attente = differe.get();
    RaccourciGlobal::oublier();
    RaccourciGlobal::utiliser(std::move(differe));
    attente->liberer();
    ASSERT_NE(moyen, nullptr);
    // Releasing chooses the shortcut, but without a pending request it does not install it.
    EXPECT_EQ(moyen->installations, 0);
    Journal journal;
    RaccourciGlobal::installer();
    EXPECT_EQ(moyen->installations, 1);
    EXPECT_FALSE(RaccourciGlobal::installe());
    EXPECT_EQ(Journal::lignes().count(RaccourciGlobal::ligneDeRefus(10)), 1);
}

TEST(DemarrageAutomatique, uneEntreeDuBureauDansLeDossierAutostart) {
    QTemporaryDir dossier;
    // Neither config nor autostart exists yet, so poser has to create the whole path.
    const QString autostart = QDir(dossier.path()).filePath(u"config/autostart"_qs);
    Plateforme::DemarrageAutomatiqueXdg demarrage(u"/opt/Quorel $1/bin/quorel"_qs, autostart);
    EXPECT_FALSE(demarrage.actif());
    // poser returns an optional error text: an empty optional, read as false, means success.
    EXPECT_FALSE(demarrage.poser(true));
    EXPECT_TRUE(demarrage.actif());
    QFile entree(demarrage.chemin());
    ASSERT_TRUE(entree.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(entree.readAll());
    EXPECT_TRUE(texte.startsWith(u"[Desktop Entry]\nType=Application\n"_qs));
    // The dollar sign is first escaped as \$ inside the quotes, then its backslash is doubled, so
    // the file holds two backslashes before $. The C++ literal needs four to write them.
    EXPECT_TRUE(texte.contains(u"\nExec=\"/opt/Quorel \\\\$1/bin/quorel\"\n"_qs)) << texte.toStdString();
    entree.close();
    EXPECT_FALSE(demarrage.poser(false));
    EXPECT_FALSE(demarrage.actif());
    // Turning off an entry that is already gone is a success, not an error.
    EXPECT_FALSE(demarrage.poser(false));

    // Un dossier impossible à créer : le texte de l'échec revient.
    QFile bloque(QDir(dossier.path()).filePath(u"fichier"_qs));
    // A regular file stands where a parent directory is needed. Creation then fails whatever the
    // user's rights, which a read-only directory would not guarantee for root.
    ASSERT_TRUE(bloque.open(QIODevice::WriteOnly));
    bloque.close();
    Plateforme::DemarrageAutomatiqueXdg refuse(u"/usr/bin/quorel"_qs, bloque.fileName() + u"/autostart"_qs);
    const auto erreur = refuse.poser(true);
    ASSERT_TRUE(erreur);
    EXPECT_FALSE(erreur->isEmpty());
}

// L'entrée se lit strictement : tronquée, abîmée ou autre chose qu'un fichier,
// elle compte comme éteinte et se met de côté comme nos autres fichiers ; une
// entrée cachée ou éteinte reste à sa place. Le réglage suivant la récrit
// entière, lisible de l'utilisateur seul.
TEST(DemarrageAutomatique, uneEntreeIllisibleCompteCommeEteinteEtSeRecrit) {
    const QByteArray entiere = "[Desktop Entry]\nType=Application\nName=Quorel\nExec=\"/usr/bin/quorel\"\n";
    struct Cas {
        QByteArray octets;
        bool actif;
        bool misDeCote;
        bool fifo = false;
    };
    // The columns are content, active, set aside, FIFO. Keys of another group, such as the empty
    // Exec under Desktop Action, do not spoil the entry. Hidden=true is well formed, so the entry
    // is off but stays in place. The 64 KiB of # differ from the accepted comment line by their
    // length.
    const Cas cas[] = {
        {entiere, true, false},
        {"# posée à la main\n\n" + entiere + "[Desktop Action x]\nExec=\n", true, false},
        {entiere.left(entiere.indexOf("Exec")), false, true},  // tronquée avant la commande
        {entiere.left(entiere.indexOf("Application")), false, true},
        {"", false, true},
        {QByteArray(200, '\0'), false, true},
        {"\xff\xfe" + entiere, false, true},
        {"Type=Application\nExec=quorel\n", false, true},
        {entiere + "Hidden=true\n", false, false},
        {entiere + "X-GNOME-Autostart-enabled=false\n", false, false},
        {entiere + "pas une cle\n", false, true},
        {entiere + QByteArray(64 * 1024, '#'), false, true},
        {{}, false, true, true},
    };
    for (const Cas& c : cas) {
        // Hexadecimal, because several cases hold null or invalid bytes; cut at 80 bytes to keep a
        // failure message readable.
        SCOPED_TRACE(c.fifo ? std::string("FIFO") : c.octets.left(80).toHex().toStdString());
        QTemporaryDir dossier;
        const QString autostart = dossier.filePath(u"autostart"_qs);
        Plateforme::DemarrageAutomatiqueXdg demarrage(u"/usr/bin/quorel"_qs, autostart);
        ASSERT_TRUE(QDir().mkpath(autostart));
        if (c.fifo) {
            // Opening a FIFO for reading normally blocks until a writer appears, so an
            // implementation that opens it without checking would hang here.
            ASSERT_EQ(::mkfifo(QFile::encodeName(demarrage.chemin()).constData(), 0600), 0);
        } else {
            // The file is closed and flushed when this block ends, before actif reads it.
            QFile entree(demarrage.chemin());
            ASSERT_TRUE(entree.open(QIODevice::WriteOnly));
            entree.write(c.octets);
        }
        // Reading the state also moves an unreadable entry aside, so this call must come before
        // the directory is listed.
        EXPECT_EQ(demarrage.actif(), c.actif);
        // QDir::System is needed for the FIFO case, since QDir::Files alone does not list special
        // files.
        const QStringList cote = QDir(autostart).entryList(
            {QFileInfo(demarrage.chemin()).fileName() + u".illisible-*"_qs}, QDir::Files | QDir::System);
        EXPECT_EQ(cote.size(), c.misDeCote ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(demarrage.chemin()), !c.misDeCote);
        EXPECT_FALSE(demarrage.poser(true));
        EXPECT_TRUE(demarrage.actif());
        // Qt's permission flags are hexadecimal digits: 0x0070 is the group and 0x0007 the others,
        // so no bit may remain for either.
        EXPECT_EQ(QFileInfo(demarrage.chemin()).permissions() & 0x0077, 0);
    }
}

// La ligne Exec telle qu'écrite : d'abord protégée entre guillemets, puis
// chaque barre oblique inverse doublée (une valeur texte de l'entrée).
TEST(DemarrageAutomatique, laLigneExecResteUnSeulArgumentEtUneSeuleLigne) {
    struct Cas {
        QString programme;
        std::optional<QString> exec;  // rien : refusé
    };
    // For /opt/a\b the backslash becomes two by quoting, then four by doubling, written as eight
    // in the literal. A percent sign is doubled because a single one introduces a field code. Line
    // breaks are refused: the first such path would otherwise add an Exec line of its own.
    const Cas cas[] = {
        {u"/usr/bin/quorel"_qs, u"\"/usr/bin/quorel\""_qs},
        {u"/opt/Quorel $1/bin/quorel"_qs, u"\"/opt/Quorel \\\\$1/bin/quorel\""_qs},
        {u"/opt/a\\b/quorel"_qs, u"\"/opt/a\\\\\\\\b/quorel\""_qs},
        {u"/opt/\"q\"/`x`/quorel"_qs, u"\"/opt/\\\\\"q\\\\\"/\\\\`x\\\\`/quorel\""_qs},
        {u"/opt/100%/quorel"_qs, u"\"/opt/100%%/quorel\""_qs},
        {u"/opt/q\nExec=/bin/sh/quorel"_qs, std::nullopt},
        {u"/opt/q\r/quorel"_qs, std::nullopt},
    };
    for (const Cas& c : cas) {
        QTemporaryDir dossier;
        Plateforme::DemarrageAutomatiqueXdg demarrage(c.programme, dossier.filePath(u"autostart"_qs));
        const auto erreur = demarrage.poser(true);
        if (!c.exec) {
            EXPECT_TRUE(erreur) << c.programme.toStdString();
            // A refused path must leave no active entry behind.
            EXPECT_FALSE(demarrage.actif());
            continue;
        }
        ASSERT_FALSE(erreur) << c.programme.toStdString();
        QFile entree(demarrage.chemin());
        ASSERT_TRUE(entree.open(QIODevice::ReadOnly));
        const QStringList lignes = QString::fromUtf8(entree.readAll()).split(u'\n');
        // The list is searched for a whole line, so extra text after the closing quote would fail
        // too.
        EXPECT_TRUE(lignes.contains(u"Exec="_qs + *c.exec)) << lignes.join(u'|').toStdString();
    }
}

TEST(DemarrageAutomatique, lAccesDuProgrammePasseParLeMoyenInstalle) {
    Plateforme::DemarrageAutomatiqueDouble double_;
    // The installed pointer refers to a local object; the final call with nullptr withdraws it
    // before that object is destroyed.
    Plateforme::DemarrageAutomatique::installer(&double_);
    EXPECT_FALSE(DemarrageAuLogin::poser(true));
    EXPECT_TRUE(double_.actif());
    double_.refus = u"Refusé"_qs;
    EXPECT_EQ(DemarrageAuLogin::poser(false), u"Refusé"_qs);
    Plateforme::DemarrageAutomatique::installer(nullptr);
}
