// Le contrôleur des enregistrements sur la vraie façade de la captation
// (doublures du son et de la veille, temps virtuel) : valeurs de départ,
// préparation, pause et reprise, bascules annoncées à la veille, arrêt avec
// ouverture et titres enregistrés avant le dépôt.

#include "Core/Apparence/Toasts.h"
#include "Core/Enregistreur/EcrivainAudio.h"
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "tests/Captation/BancCaptation.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <qcoro/qcorosignal.h>

#include <csignal>

#include <sys/resource.h>

using namespace Enregistrement;

namespace {

// Gives a test control over when a suspended coroutine goes on: the coroutine awaits va() through
// qCoro and stays stopped until the test emits it. Q_OBJECT in a .cpp needs the .moc include at
// the end, without which the signal has no body to link.
class Declencheur final : public QObject {
    Q_OBJECT
signals:
    void va();
};

// Joins the recorder to the capture bench and notes what it asks of its services in bascules,
// ouvertes, chargements and arrets. The constructor does not create the recorder: a test first
// sets devices and settings, then calls creerEnregistreur(), so that starting values can be
// checked.
class EnregistreurTest : public Captation::Banc::BancCaptation {
protected:
    // Sans modèle pour la langue : la route du fichier.
    EnregistreurTest() {
        moteur.installees.clear();
        // The engine is registered by address, and that address is a member of this fixture, hence
        // the nullptr in the destructor.
        Plateforme::MoteurTranscription::installer(&moteur);
        JournalEnregistrement::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
    }
    // Engine, journal folder, microphone availability and toasts are shared by the whole process.
    // Each is put back here, or the next test would start with what this one left.
    ~EnregistreurTest() override {
        Plateforme::MoteurTranscription::installer(nullptr);
        JournalEnregistrement::utiliserDossier({});
        // Destroyed by hand while the rest of the fixture still stands. Members die in reverse
        // order of declaration, so bascules and ouvertes would otherwise go before the recorder
        // whose callbacks write to them.
        enregistreur.reset();
        Captation::DisponibiliteMicro::partage().publier(true);
        Toasts::partage().fermer();
    }

    // Call it once per test, after the settings that the test wants seen at start. The callbacks
    // capture this, so they use the fixture's fields as they are at the moment of the call.
    void creerEnregistreur() {
        ServicesEnregistreur s;
        s.enregistrementABascule = [this](bool enCours) { bascules.push_back(enCours); };
        s.chargerLangues = [this]() -> QCoro::Task<> {
            ++chargements;
            co_return;
        };
        s.ouvrirDansLaPrincipale = [this](const QString& id) { ouvertes.push_back(id); };
        // The outcome is read when the deposit runs, not when the recorder is built, so a test may
        // set issue after creerEnregistreur().
        s.arreterEtDeposer = [this]() -> QCoro::Task<IssueDepot> {
            ++arrets;
            co_return issue;
        };
        enregistreur = std::make_unique<Enregistreur>(services(), std::move(s));
        traiter();
    }

    // Adds the prefix used in the bench's trace: gestes("pause") looks for "geste : pause".
    int gestes(const char* nom) const { return compter(QStringLiteral("geste : ") + QString::fromUtf8(nom)); }

    Plateforme::MoteurTranscriptionEnMemoire moteur;
    std::unique_ptr<Enregistreur> enregistreur;
    std::vector<bool> bascules;
    std::vector<QString> ouvertes;
    int chargements = 0;
    int arrets = 0;
    IssueDepot issue = IssueDepot::depose;
};

}  // namespace

TEST_F(EnregistreurTest, LesValeursDeDepartSuiventLaCaptation) {
    // An output and no input: the recorder has to start without a microphone.
    son.modifier([](Plateforme::EtatSon& e) { e.appareils = {Captation::Banc::sortie(Captation::Banc::kSortie)}; });
    Defauts::standard().ecrire(Memoires::cleLangue, QStringLiteral("de-DE"));
    Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QStringLiteral("toutLeMac"));
    creerEnregistreur();
    EXPECT_FALSE(enregistreur->micDisponible());
    EXPECT_EQ(enregistreur->alertes(), enregistreur->captation().etat().alertes);
    EXPECT_EQ(enregistreur->langue(), QStringLiteral("de-DE"));
    EXPECT_EQ(enregistreur->source(), Captation::SourceCaptation::toutLeMac);
    EXPECT_FALSE(enregistreur->noteId());
    // Still false because preparer() has not run; the preparation test below sees it turn true.
    EXPECT_FALSE(enregistreur->peutEnregistrer());
    // fromString gives a null UUID for malformed text, so this checks the format of the session
    // identifier as well as its presence.
    EXPECT_FALSE(QUuid::fromString(enregistreur->seanceJournal()).isNull());
    EXPECT_NE(enregistreur->seanceJournal(), enregistreur->jetonBail());

    // Appends to the list instead of replacing it, so the output stays and the microphone is the
    // one difference.
    son.modifier([](Plateforme::EtatSon& e) {
        e.appareils.push_back(Captation::Banc::micro(Captation::Banc::kMicro, QStringLiteral("Micro USB")));
    });
    avancer(2000);
    EXPECT_TRUE(enregistreur->micDisponible());
}

// nouvelle and enPersonne are written under their keys before the read, and nullopt leaves the key
// absent. attendue is the source returned, ecrite what the new key holds afterwards, which may
// differ from nouvelle after a conversion.
struct CasSource {
    std::optional<QString> nouvelle;
    std::optional<bool> enPersonne;
    Captation::SourceCaptation attendue;
    std::optional<QString> ecrite;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasSource. It prints the inputs of a case: "inconnue" with true gives "inconnue, en personne
// oui", and an absent value gives "-".
void PrintTo(const CasSource& c, std::ostream* os) {
    *os << c.nouvelle.value_or(QStringLiteral("-")).toStdString() << ", en personne "
        << (c.enPersonne ? (*c.enPersonne ? "oui" : "non") : "-");
}

class SourceParDefaut : public EnregistreurTest, public ::testing::WithParamInterface<CasSource> {};

TEST_P(SourceParDefaut, LueOuConvertie) {
    const auto& c = GetParam();
    if (c.nouvelle)
        Defauts::standard().ecrire(Memoires::cleSourceParDefaut, *c.nouvelle);
    if (c.enPersonne)
        Defauts::standard().ecrire(Memoires::cleEnPersonne, *c.enPersonne);
    // The read itself does the conversion, so the stored values can be checked only after this
    // call.
    EXPECT_EQ(Memoires::sourceParDefaut(), c.attendue);
    EXPECT_EQ(Defauts::standard().texte(Memoires::cleSourceParDefaut), c.ecrite);
    // An old setting that stood alone must be gone once converted. The case with both keys checks
    // the new key only.
    if (c.enPersonne && !c.nouvelle) {
        EXPECT_FALSE(Defauts::standard().valeur(Memoires::cleEnPersonne));
    }
}

// An unknown new value counts as no choice. Alone, "inconnue" gives applications and stays stored
// as it is; with the old key at true, it is replaced by "microSeul". The old key converts true to
// microSeul and false to applications, while two absent keys give applications and write nothing.
INSTANTIATE_TEST_SUITE_P(
    Cas, SourceParDefaut,
    ::testing::Values(
        CasSource{std::nullopt, std::nullopt, Captation::SourceCaptation::applications, std::nullopt},
        CasSource{QStringLiteral("microSeul"), std::nullopt, Captation::SourceCaptation::microSeul,
                  QStringLiteral("microSeul")},
        CasSource{QStringLiteral("inconnue"), std::nullopt, Captation::SourceCaptation::applications,
                  QStringLiteral("inconnue")},
        CasSource{QStringLiteral("inconnue"), true, Captation::SourceCaptation::microSeul, QStringLiteral("microSeul")},
        CasSource{std::nullopt, true, Captation::SourceCaptation::microSeul, QStringLiteral("microSeul")},
        CasSource{std::nullopt, false, Captation::SourceCaptation::applications, QStringLiteral("applications")}));

TEST_F(EnregistreurTest, PreparerChargeLesLanguesUneSeuleFois) {
    creerEnregistreur();
    Tests::attendre(enregistreur->preparer(nullptr));
    EXPECT_TRUE(enregistreur->peutEnregistrer());
    EXPECT_FALSE(enregistreur->nuageAutorise());
    // Changed between the two preparations: the second must not load the languages again, yet the
    // recorder must still follow the microphone.
    Captation::DisponibiliteMicro::partage().publier(false);
    Tests::attendre(enregistreur->preparer(nullptr));
    EXPECT_EQ(chargements, 1);
    EXPECT_FALSE(enregistreur->micDisponible());
}

TEST_F(EnregistreurTest, PauseEtRepriseSeulementPendantUnEnregistrement) {
    creerEnregistreur();
    // Starts the capture directly, not through the recorder, so sound runs while noteId stays
    // empty. Pause and resume must do nothing in that state: the note, not the capture, tells the
    // recorder that it is recording.
    Tests::attendre(enregistreur->captation().demarrer({}, {&puitsMoi, &puitsEux, nullptr}));
    traiter();
    enregistreur->pause();
    enregistreur->reprendre();
    traiter();
    EXPECT_FALSE(enregistreur->enPause());
    EXPECT_EQ(gestes("pause"), 0);

    // From here the same capture belongs to a note, and the gestures take effect.
    enregistreur->poserNoteId(QStringLiteral("n1"));
    enregistreur->reprendre();  // pas en pause : rien
    enregistreur->pause();
    enregistreur->pause();  // déjà en pause : rien
    traiter();
    EXPECT_TRUE(enregistreur->enPause());
    // Two calls to pause() leave one gesture, and the early reprendre() leaves none.
    EXPECT_EQ(gestes("pause"), 1);
    EXPECT_EQ(gestes("reprendre"), 0);

    enregistreur->reprendre();
    traiter();
    EXPECT_FALSE(enregistreur->enPause());
    EXPECT_EQ(gestes("reprendre"), 1);
    Tests::attendre(enregistreur->captation().arreter());
    traiter();
}

// Separates two notifications. noteIdChange follows each real change of note, while
// enregistrementABascule fires only between no note and some note.
TEST_F(EnregistreurTest, LaVeilleNApprendQueLesBascules) {
    creerEnregistreur();
    int changements = 0;
    QObject::connect(enregistreur.get(), &Enregistreur::noteIdChange, [&] { ++changements; });
    enregistreur->poserNoteId(QStringLiteral("n1"));
    enregistreur->poserNoteId(QStringLiteral("n2"));
    enregistreur->poserNoteId(QStringLiteral("n2"));
    // Going from n1 to n2 changes the note but recording goes on, so there is no second true.
    // Setting n2 again changes nothing, which leaves two changes for three calls.
    EXPECT_EQ(bascules, std::vector<bool>{true});
    EXPECT_EQ(changements, 2);
    enregistreur->poserNoteId(std::nullopt);
    enregistreur->poserNoteId(std::nullopt);
    EXPECT_EQ(bascules, (std::vector<bool>{true, false}));
    EXPECT_EQ(changements, 3);
}

// Without a note the answer is false and the deposit service is not called at all.
TEST_F(EnregistreurTest, ArreterEtOuvrirSansEnregistrementNeFaitRien) {
    creerEnregistreur();
    EXPECT_FALSE(Tests::attendre(enregistreur->arreterEtOuvrir()));
    EXPECT_EQ(arrets, 0);
}

// issue is what the deposit service answers. The rest is expected: the value returned by
// arreterEtOuvrir(), whether the note is opened, and whether the empty-recording warning shows.
struct CasArret {
    IssueDepot issue;
    bool attendu;
    bool ouverte;
    bool messageVide;
};

class ArreterEtOuvrir : public EnregistreurTest, public ::testing::WithParamInterface<CasArret> {};

TEST_P(ArreterEtOuvrir, SelonLIssueDuDepot) {
    creerEnregistreur();
    // Clears any toast raised so far, so that a message found below comes from the stop.
    Toasts::partage().fermer();
    issue = GetParam().issue;
    enregistreur->poserNoteId(QStringLiteral("n1"));
    EXPECT_EQ(Tests::attendre(enregistreur->arreterEtOuvrir()), GetParam().attendu);
    EXPECT_EQ(arrets, 1);
    EXPECT_EQ(ouvertes, GetParam().ouverte ? std::vector<QString>{QStringLiteral("n1")} : std::vector<QString>{});
    const auto& message = Toasts::partage().courant();
    // Compares presence with expectation first; the text is then read only where there is a
    // message.
    ASSERT_EQ(message.has_value(), GetParam().messageVide);
    if (message) {
        EXPECT_EQ(message->texte, Enregistreur::texteVide());
        EXPECT_EQ(message->nature, Toasts::Nature::avertissement);
    }
}

// Only a completed deposit returns true and opens n1. An empty recording returns false with a
// warning, and a failure returns false with no toast from this path.
INSTANTIATE_TEST_SUITE_P(Issues, ArreterEtOuvrir,
                         ::testing::Values(CasArret{IssueDepot::depose, true, true, false},
                                           CasArret{IssueDepot::vide, false, false, true},
                                           CasArret{IssueDepot::echec, false, false, false}));

// Checks three rules through the trace: titles of one note run one after the other, in key order,
// and those of another note are left alone.
TEST_F(EnregistreurTest, LesTitresDUneNoteSEnregistrentUnAUn) {
    creerEnregistreur();
    std::vector<QString> trace;
    Declencheur premier;
    // Builds a title job that logs its start and end, and waits in between if given a trigger. A
    // coroutine lambda reads its captures from the closure, not from its own frame, so the closure
    // must live until the job ends; nom is held by value for the same reason.
    auto titre = [&](QString nom, Declencheur* attendre) {
        return [&trace, nom, attendre]() -> QCoro::Task<> {
            trace.push_back(nom + QStringLiteral(" début"));
            if (attendre)
                co_await qCoro(attendre, &Declencheur::va);
            trace.push_back(nom + QStringLiteral(" fin"));
        };
    };
    // l'ordre de la table est celui des clés
    const QUuid a = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-000000000001"));
    const QUuid b = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-000000000002"));
    const QUuid c = QUuid::fromString(QStringLiteral("00000000-0000-0000-0000-000000000003"));
    // B goes in before A on purpose: an implementation that followed insertion order would log B
    // first.
    enregistreur->titresTenus[b] = {QStringLiteral("n1"), titre(QStringLiteral("B"), nullptr)};
    enregistreur->titresTenus[a] = {QStringLiteral("n1"), titre(QStringLiteral("A"), &premier)};
    // Belongs to n2, so "C début" must never appear in the trace.
    enregistreur->titresTenus[c] = {QStringLiteral("n2"), titre(QStringLiteral("C"), nullptr)};

    bool fini = false;
    // Kept in a named variable because the coroutine uses its captures after being suspended; a
    // temporary lambda would be gone by then.
    auto tache = [&]() -> QCoro::Task<> {
        co_await enregistreur->enregistrerLesTitres(QStringLiteral("n1"));
        fini = true;
    };
    // Not awaited here: the job cannot end before premier.va() is emitted further down, so waiting
    // now would block the test.
    auto enCours = tache();
    traiter();
    // A is held on its trigger and B, which has nothing to wait for, has still not started. This
    // is what shows that the titles do not overlap.
    EXPECT_EQ(trace, std::vector<QString>{QStringLiteral("A début")});
    EXPECT_FALSE(fini);
    emit premier.va();
    traiter();
    EXPECT_TRUE(fini);
    EXPECT_EQ(trace, (std::vector<QString>{QStringLiteral("A début"), QStringLiteral("A fin"),
                                           QStringLiteral("B début"), QStringLiteral("B fin")}));
}

// ---- Démarrage, route du fichier audio ----

namespace {

class DemarrageTest : public EnregistreurTest {
protected:
    void demarrerLaNote() {
        Tests::attendre(
            enregistreur->demarrer(QStringLiteral("n1"), QStringLiteral("Point budget"), nullptr, true, false));
        traiter();
    }
    // Stops the capture itself and does not go through arreterEtOuvrir(), so no deposit is asked
    // for.
    void arreterLaCaptation() {
        Tests::attendre(enregistreur->captation().arreter());
        traiter();
    }
    // Counts plain files only. It needs a journal folder to be set, since the optional path is
    // dereferenced unchecked.
    QStringList fichiersAudio() const { return QDir(*JournalEnregistrement::dossierAudio()).entryList(QDir::Files); }
};

}  // namespace

// Le journal nomme le fichier de l'écrivain dès sa première entrée : après un
// plantage, le lancement suivant retrouve le son déjà écrit.
TEST_F(DemarrageTest, LeJournalNommeLeSonDesLaPremiereEntree) {
    creerEnregistreur();
    demarrerLaNote();
    ASSERT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    EXPECT_EQ(enregistreur->titreNote(), QStringLiteral("Point budget"));
    EXPECT_FALSE(enregistreur->erreur());
    EXPECT_EQ(bascules, std::vector<bool>{true});
    EXPECT_TRUE(aEcrit(QStringLiteral("enregistrement : source applications")));
    auto orphelins = JournalEnregistrement::orphelins();
    // Fatal on mismatch, because the lines below index the first element.
    ASSERT_EQ(orphelins.size(), 1u);
    EXPECT_EQ(orphelins[0].seance, enregistreur->seanceJournal());
    // Le journal porte la séance en majuscules : "enregistrement-<SÉANCE>.json".
    EXPECT_EQ(enregistreur->seanceJournal(), enregistreur->seanceJournal().toUpper());
    EXPECT_TRUE(QFileInfo::exists(*JournalEnregistrement::url(enregistreur->seanceJournal())));
    EXPECT_EQ(orphelins[0].noteId, QStringLiteral("n1"));
    EXPECT_TRUE(orphelins[0].tours.empty());
    ASSERT_TRUE(JournalEnregistrement::audioANous(orphelins[0]));
    EXPECT_TRUE(JournalEnregistrement::estVide(orphelins[0]));  // rien encore dans le fichier

    // Gives the bench some sound, so that the file now holds something to deposit.
    amplitude = 0.3f;
    avancer(3000);
    // Read again because the earlier list is a snapshot from before the sound.
    orphelins = JournalEnregistrement::orphelins();
    ASSERT_EQ(orphelins.size(), 1u);
    EXPECT_TRUE(JournalEnregistrement::audioADeposer(orphelins[0]));
    EXPECT_FALSE(JournalEnregistrement::estVide(orphelins[0]));
    arreterLaCaptation();
}

TEST_F(DemarrageTest, UnSecondDemarrageNeChangeRien) {
    creerEnregistreur();
    demarrerLaNote();
    const QString seance = enregistreur->seanceJournal();
    Tests::attendre(enregistreur->demarrer(QStringLiteral("n2"), QStringLiteral("Autre"), nullptr, true, false));
    EXPECT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    // Same session and a single audio file: the second start is turned away before it creates
    // anything.
    EXPECT_EQ(enregistreur->seanceJournal(), seance);
    EXPECT_EQ(fichiersAudio().size(), 1);
    arreterLaCaptation();
}

TEST_F(DemarrageTest, MicroSeulSansMicroEchoueSansRienCreer) {
    son.modifier([](Plateforme::EtatSon& e) { e.appareils = {Captation::Banc::sortie(Captation::Banc::kSortie)}; });
    Defauts::standard().ecrire(Memoires::cleSourceParDefaut, QStringLiteral("microSeul"));
    creerEnregistreur();
    ASSERT_FALSE(enregistreur->micDisponible());
    demarrerLaNote();
    EXPECT_EQ(enregistreur->erreur(), Enregistreur::kPasDeMicro);
    EXPECT_FALSE(enregistreur->noteId());
    // No silent fallback to another source: the choice stays microSeul and the start fails with an
    // error.
    EXPECT_EQ(enregistreur->source(), Captation::SourceCaptation::microSeul);
    EXPECT_TRUE(JournalEnregistrement::orphelins().empty());
    EXPECT_TRUE(bascules.empty());
}

TEST_F(DemarrageTest, SansDossierAudioLEcrivainNePeutEtrePrepare) {
    creerEnregistreur();
    // un fichier à la place du dossier des données
    QFile bouchon(dossier.filePath(QStringLiteral("bouchon")));
    ASSERT_TRUE(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    // Changed after the recorder exists, just before the start. No folder can be created beneath a
    // plain file, so preparing the writer fails.
    JournalEnregistrement::utiliserDossier(bouchon.fileName());
    demarrerLaNote();
    EXPECT_EQ(enregistreur->erreur(), EcrivainAudio::ErreurEcriture::formatIndisponible().texte());
    EXPECT_FALSE(enregistreur->noteId());
}

// Une captation déjà en marche : l'échec ne porte aucun texte, donc aucune erreur.
TEST_F(DemarrageTest, UnEchecDeLaCaptationEffaceLeFichier) {
    creerEnregistreur();
    Tests::attendre(enregistreur->captation().demarrer({}, {&puitsMoi, &puitsEux, nullptr}));
    traiter();
    demarrerLaNote();
    EXPECT_FALSE(enregistreur->noteId());
    EXPECT_FALSE(enregistreur->erreur());
    // Neither the audio file nor a journal entry may outlive a failed start, or the next launch
    // would take them for a recording to recover.
    EXPECT_TRUE(fichiersAudio().isEmpty());
    EXPECT_TRUE(enregistreur->applicationsSuivies().empty());
    EXPECT_TRUE(JournalEnregistrement::orphelins().empty());
    // la suivante peut démarrer
    arreterLaCaptation();
    demarrerLaNote();
    EXPECT_EQ(enregistreur->noteId(), QStringLiteral("n1"));
    arreterLaCaptation();
}

// Taille de fichier bornée par le processus, comme un disque plein : un seul
// message, et le son déjà écrit reste.
TEST_F(DemarrageTest, UneEcritureInterrompueSeSignaleUneFois) {
    creerEnregistreur();
    Toasts::partage().fermer();
    demarrerLaNote();
    amplitude = 0.3f;
    avancer(2000);
    const auto entree = JournalEnregistrement::orphelins().at(0);
    const QString chemin = *entree.audio;
    const auto taille = QFileInfo(chemin).size();
    ASSERT_GT(taille, 0);

    // Going over the limit raises SIGXFSZ, whose default action ends the process. Ignored, it lets
    // the write fail with an error instead, so this must come before the limit.
    const auto ancien = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limite{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limite), 0);
    // Leaves room for 2000 more bytes: a file of 10000 may grow to 12000. Only the soft limit
    // drops; an ordinary process could not raise the hard one again.
    const rlimit bornee{static_cast<rlim_t>(taille + 2000), limite.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &bornee), 0);
    avancer(4000);
    // The limit goes first and the handler second; the other way round, a write in between could
    // end the process.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limite), 0);
    std::signal(SIGXFSZ, ancien);
    traiter();

    const auto& message = Toasts::partage().courant();
    ASSERT_TRUE(message);
    EXPECT_EQ(message->texte, QStringLiteral("L'enregistrement s'est arrêté : le fichier du son a atteint la taille "
                                             "permise. Ce qui a été enregistré jusque-là est gardé et déposé dans "
                                             "la note."));
    // Longer than the same text with an empty reason, so the cause has been added to it.
    EXPECT_GT(message->texte.size(), Enregistreur::texteEcritureInterrompue({}).size());
    EXPECT_EQ(message->nature, Toasts::Nature::erreur);
    EXPECT_EQ(enregistreur->erreur(), message->texte);
    Toasts::partage().fermer();
    // The capture goes on after the failure, and the closed message must not come back.
    avancer(1000);
    EXPECT_FALSE(Toasts::partage().courant());
    EXPECT_TRUE(EcrivainAudio::tientDuSon(chemin));
    arreterLaCaptation();
}

#include "EnregistreurTest.moc"
