// Les commandes de la barre sur le vrai enregistreur des réunions, derrière
// la couture de l'application, sur la vraie façade de la captation et ses
// doublures, en temps virtuel : le démarrage de la barre atteint le
// contrôleur et la barre lit ce qu'il publie.
#include "Core/Enregistreur/Enregistreur.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Enregistreur/Memoires.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Plateforme/Transcription/MoteurTranscriptionEnMemoire.h"
#include "UI/Application/EnregistreurBranche.h"
#include "UI/EnregistrementNote/CommandesBranchees.h"
#include "tests/Captation/BancCaptation.h"
#include "tests/Enregistreur/PetitDisque.h"
#include "tests/PageNote/NotesDEssai.h"

namespace {

// Each test builds the recorder itself, after writing the settings it needs; the fixture keeps the
// pointer so that its destructor can end the recorder while the engine double and the services are
// still alive.
class CommandesBrancheesTest : public Captation::Banc::BancCaptation {
protected:
    CommandesBrancheesTest() {
        // With this list emptied before the engine is registered, a recorder built later finds
        // nothing installed in the double.
        moteur.installees.clear();
        Plateforme::MoteurTranscription::installer(&moteur);
        // This folder, like the engine above, is a setting of the whole process and not of one
        // recorder, which is why the destructor sets both back.
        Enregistrement::JournalEnregistrement::utiliserDossier(dossier.filePath(QStringLiteral("Quorel")));
    }
    ~CommandesBrancheesTest() override {
        // The order matters: the recorder goes first, traiter() then runs what its end left
        // pending, and only after that is the engine withdrawn. The engine is a member and dies
        // with the fixture, so the process must not keep its address.
        enregistreur.reset();
        traiter();
        Plateforme::MoteurTranscription::installer(nullptr);
        Enregistrement::JournalEnregistrement::utiliserDossier({});
    }
    Plateforme::MoteurTranscriptionEnMemoire moteur;
    // Left as constructed by the tests here, so the recorder gets no service; the full disk test
    // counts on this when it ends the session.
    Enregistrement::ServicesEnregistreur servicesEnregistreur;
    std::unique_ptr<Enregistrement::Enregistreur> enregistreur;
};

}  // namespace

TEST_F(CommandesBrancheesTest, laBarreDemarreLeVraiEnregistreur) {
    // Written before the recorder is built, so the setting is in place whenever the recorder reads
    // it. The check on microSeulAuProchain below expects false because this source is not the
    // microphone alone.
    Defauts::standard().ecrire(Enregistrement::Memoires::cleSourceParDefaut, QStringLiteral("toutLeMac"));
    enregistreur = std::make_unique<Enregistrement::Enregistreur>(services(), servicesEnregistreur);
    traiter();
    EnregistreurBranche branche(*enregistreur);
    // The bar receives the same recorder by two ways, branche to read it and commandes to act on
    // it. Neither is given the other, so a start can show in the bar only by passing through the
    // recorder.
    CommandesBranchees commandes(*enregistreur, nullptr);
    PageNoteModele page(noteDEssai("n1", "Point"), false, nullptr, nullptr, nullptr);
    EnregistrementNote barre(page, nullptr, branche, commandes);

    const ValeursDuDemarrage v = commandes.valeurs();
    // Compared with the recorder's own answers and not with fixed values: the test checks that
    // they are passed on, whatever the bench offers.
    EXPECT_EQ(v.micDisponible, enregistreur->micDisponible());
    EXPECT_EQ(v.peutEnregistrer, enregistreur->peutEnregistrer());
    EXPECT_FALSE(v.microSeulAuProchain);

    int changements = 0;
    QObject::connect(&barre, &EnregistrementNote::change, [&] { ++changements; });
    DemandeDeDemarrage d;
    d.note = u"n1"_qs;
    d.titre = u"Point"_qs;
    // The start is awaited to its end, then traiter() runs what is still pending before the bar is
    // read.
    Tests::attendre(commandes.demarrer(d));
    traiter();
    EXPECT_EQ(enregistreur->noteId(), u"n1"_qs);
    EXPECT_TRUE(barre.enregistreIci());
    EXPECT_EQ(barre.ici(), NoteBarre::EnregistrementIci::direct);
    // Only the presence of a signal counts; how many a start emits may change without breaking the
    // test.
    EXPECT_GT(changements, 0);
    // The pause is asked of the recorder directly, without the commands: the bar must also follow
    // changes it did not ask for.
    enregistreur->pause();
    traiter();
    EXPECT_EQ(barre.ici(), NoteBarre::EnregistrementIci::pause);
}

TEST_F(CommandesBrancheesTest, lesEnregistreursDeTitreVontAuVraiEnregistreur) {
    enregistreur = std::make_unique<Enregistrement::Enregistreur>(services(), servicesEnregistreur);
    traiter();
    CommandesBranchees commandes(*enregistreur, nullptr);
    // Only the callback of n1 touches this counter, so it tells how often the title of n1 was
    // saved.
    int ecrits = 0;
    const QUuid a = commandes.inscrireTitre(u"n1"_qs, [&]() -> QCoro::Task<> {
        ++ecrits;
        co_return;
    });
    const QUuid b = commandes.inscrireTitre(u"n2"_qs, [&]() -> QCoro::Task<> { co_return; });
    EXPECT_NE(a, b);
    // The entries are looked up in the recorder, which shows that commandes hands them over
    // instead of keeping its own table.
    ASSERT_EQ(enregistreur->titresTenus.size(), 2u);
    EXPECT_EQ(enregistreur->titresTenus.at(a).noteId, u"n1");
    // L'enregistreur attend ceux de la note qu'il enregistre.
    Tests::attendre(enregistreur->enregistrerLesTitres(u"n1"_qs));
    EXPECT_EQ(ecrits, 1);
    commandes.retirerTitre(a);
    // Removal goes by key: a leaves and b stays. The second save for n1 then finds no callback to
    // run, and ecrits stays at 1.
    EXPECT_EQ(enregistreur->titresTenus.count(a), 0u);
    EXPECT_EQ(enregistreur->titresTenus.count(b), 1u);
    Tests::attendre(enregistreur->enregistrerLesTitres(u"n1"_qs));
    EXPECT_EQ(ecrits, 1);
}

TEST_F(CommandesBrancheesTest, lesFilsLisentLeVraiEnregistreurTantQuIlVit) {
    enregistreur = std::make_unique<Enregistrement::Enregistreur>(services(), servicesEnregistreur);
    traiter();
    CommandesBranchees commandes(*enregistreur, nullptr);
    // directDe needs only the recorder, not the commandes object; it returns two functions that
    // read the recorder again at each call, as the change from nullopt to n1 shows.
    const DirectDeLEnregistreur direct = CommandesBranchees::directDe(*enregistreur);
    ASSERT_TRUE(direct.noteEnregistree && direct.transcription);
    EXPECT_EQ(direct.noteEnregistree(), std::nullopt);
    DemandeDeDemarrage d;
    d.note = u"n1"_qs;
    d.titre = u"Point"_qs;
    Tests::attendre(commandes.demarrer(d));
    traiter();
    ASSERT_EQ(enregistreur->noteId(), u"n1"_qs);
    EXPECT_EQ(direct.noteEnregistree(), u"n1"_qs);
    // The expected value is what the recorder itself gives for n1, so the test does not depend on
    // the content of the transcription.
    EXPECT_EQ(direct.transcription(u"n1"_qs), enregistreur->transcriptionEnDirect(u"n1"_qs));
    EXPECT_EQ(direct.transcription(u"n2"_qs), std::nullopt) << "une autre note n'a pas de direct";
    // L'enregistreur parti, les fils ne lisent plus rien.
    enregistreur.reset();
    traiter();
    // Here direct outlives the recorder. Its functions must notice that and answer nullopt, not
    // reach into a destroyed object.
    EXPECT_EQ(direct.noteEnregistree(), std::nullopt);
    EXPECT_EQ(direct.transcription(u"n1"_qs), std::nullopt);
}

// Le disque du son se remplit pendant l'enregistrement (un vrai petit disque) :
// ce que la note garde de l'arrêt vient du vrai enregistreur jusqu'à la barre,
// une fois l'enregistrement fini, et « Masquer » l'écarte chez lui.
TEST_F(CommandesBrancheesTest, lArretSurUnDisquePleinVaALaBarreJusquACeQuOnLEcarte) {
    const QString audio = *Enregistrement::JournalEnregistrement::dossierAudio();
    // The small disk, 256 × 1024 = 262,144 bytes, takes the place of the audio folder, so it is
    // set up before the recorder exists and can write there.
    Tests::PetitDisque disque(audio, 256 * 1024);
    // A machine where the disk cannot be mounted skips the test and gives the reason, so it does
    // not count as a failure.
    if (!disque.monte()) {
        GTEST_SKIP() << disque.raison().toStdString();
    }
    ASSERT_TRUE(disque.remplir(8 * 1024));
    Defauts::standard().ecrire(Enregistrement::Memoires::cleSourceParDefaut, QStringLiteral("toutLeMac"));
    enregistreur = std::make_unique<Enregistrement::Enregistreur>(services(), servicesEnregistreur);
    traiter();
    EnregistreurBranche branche(*enregistreur);
    CommandesBranchees commandes(*enregistreur, nullptr);
    PageNoteModele page(noteDEssai("n1", "Point"), false, nullptr, nullptr, nullptr);
    EnregistrementNote barre(page, nullptr, branche, commandes);
    DemandeDeDemarrage d;
    d.note = u"n1"_qs;
    d.titre = u"Point"_qs;
    Tests::attendre(commandes.demarrer(d));
    traiter();
    ASSERT_EQ(enregistreur->noteId(), u"n1"_qs);
    amplitude = 0.3f;
    // The loop ends as soon as the recorder reports the interruption. The bound, 600 steps of 100
    // in virtual time, turns a disk that never fills into a failed assertion instead of an endless
    // loop.
    for (int i = 0; i < 600 && !enregistreur->interruption(); ++i)
        avancer(100);
    amplitude = 0;
    ASSERT_TRUE(enregistreur->interruption()) << "le disque ne s'est pas rempli";
    const auto v = commandes.valeurs();
    ASSERT_TRUE(v.interruption);
    // The commands must report the interruption while the session is not yet ended, with the same
    // note and text as the recorder.
    EXPECT_EQ(v.interruption->noteId, u"n1"_qs);
    EXPECT_EQ(v.interruption->texte, enregistreur->interruption()->texte);

    // Fini (sans service, il s'arrête ici) : la marque passe avant le reste.
    enregistreur->terminerLaSession();
    traiter();
    ASSERT_FALSE(barre.enregistreIci());
    const auto a = barre.alerte();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->genre, EnregistrementNote::Alerte::Genre::interruption);
    EXPECT_EQ(a->texte, enregistreur->interruption()->texte);
    int changements = 0;
    // Connected only now, so the signals of the start and of the end are not counted, only those
    // of the dismissal.
    QObject::connect(&barre, &EnregistrementNote::change, [&] { ++changements; });
    barre.oublierLInterruption();
    // The dismissal is checked at its three stages: the recorder has forgotten it, the commands no
    // longer report it, and the bar has no alert left.
    EXPECT_FALSE(enregistreur->interruption());
    EXPECT_FALSE(commandes.valeurs().interruption);
    EXPECT_GT(changements, 0);
    EXPECT_FALSE(barre.alerte());
}
