// Le superviseur à travers la façade, sur la doublure de la couche audio et
// celle de la veille, en temps virtuel.

#include "BancCaptation.h"

using namespace Captation;
using namespace Captation::Banc;

namespace {

// Gives the tests a suite name of their own; everything they use comes from the bench. A test sets
// the fake sound state, calls creer(), starts a capture, moves virtual time forward, then compares
// the published state, the log lines and the open captures. Time and events move only through
// avancer, avancerJusqua and traiter, so the deadlines can be checked to a few milliseconds. Tests
// that loop over cases stop and reset captation before the next creer(), because the fakes and the
// stored settings live on from one turn to the next.
class Superviseur : public BancCaptation {};

}  // namespace

TEST_F(Superviseur, UneCaptationOuvreLeMicroPuisLArretRendLEtatDeRepos) {
    creer();
    demarrer(SourceCaptation::microSeul);
    EXPECT_TRUE(captation->etat().enCours);
    EXPECT_EQ(captation->etat().source, SourceCaptation::microSeul);
    EXPECT_EQ(veille.activite(), std::optional<QString>(QStringLiteral("Enregistrement d'une réunion")));
    ASSERT_NE(captureMicro(), nullptr);
    EXPECT_EQ(captureMicro()->uid(), kMicro);
    // Starting is not enough to make the voice active: with no data delivered yet it stays in
    // opening.
    EXPECT_EQ(captation->etat().moi, EtatVoie::ouverture());

    // Actif dès ses premières données, publié au sondage suivant.
    amplitude = 0.1f;
    // Passes the one-second poll, since the move to active is seen when data arrives but published
    // only at the poll.
    avancer(1100);
    EXPECT_EQ(captation->etat().moi, EtatVoie::active(QStringLiteral("Micro USB")));
    EXPECT_EQ(captation->etat().etiquetteMoi, Etiquette::participant);
    avancer(300);
    // Counts the samples that reached the sink, which shows that audio flows and that the state is
    // not merely announced.
    EXPECT_GT(puitsMoi.echantillons, 0);

    arreter();
    // Compares with a default-built state, so no field may keep a value from the finished capture.
    EXPECT_EQ(captation->etat(), EtatCaptation{});
    EXPECT_EQ(captureMicro(), nullptr);
    EXPECT_FALSE(veille.activite());
    EXPECT_TRUE(aEcrit(QStringLiteral("arrêt : voies fermées, puits vidés")));
}

TEST_F(Superviseur, DeuxDemarragesDeSuiteLeSecondEstDejaEnCours) {
    creer();
    // The first start is kept pending on purpose: waiting for it here would test a start during a
    // running capture, not two overlapping ones.
    auto premier = captation->demarrer({SourceCaptation::microSeul, {}, std::nullopt}, {});
    try {
        Tests::attendre(captation->demarrer({SourceCaptation::microSeul, {}, std::nullopt}, {}));
        // Reached only if the second start does not throw. An exception of another type would go
        // past the catch and fail the test as well.
        ADD_FAILURE() << "le second démarrage a réussi";
    } catch (const EchecCaptation& e) {
        EXPECT_EQ(e.erreur(), ErreurCaptation::dejaEnCours);
        // This error carries no sentence, unlike aucuneVoie, whose message is its description.
        EXPECT_STREQ(e.what(), "");
    }
    // The refusal must leave the first start untouched: it still completes and the capture runs.
    Tests::attendre(std::move(premier));
    EXPECT_TRUE(captation->etat().enCours);
}

TEST_F(Superviseur, SansMicroSeulLeMicroSeulEchoueAvecSaPhrase) {
    // Leaves an output and an aggregate device that has an input but must not count as a
    // microphone. The default input is cleared too, since it would otherwise name a device no
    // longer in the list.
    son.modifier([](Plateforme::EtatSon& e) {
        e.appareils = {sortie(kSortie), micro(QStringLiteral("fr.quorel.captation.1"), QStringLiteral("Agrégat"))};
        e.entreeParDefaut.reset();
    });
    creer();
    // Availability is already known after creer(), before any capture is asked for.
    EXPECT_FALSE(DisponibiliteMicro::partage().unMicroEstBranche());
    try {
        demarrer(SourceCaptation::microSeul);
        ADD_FAILURE() << "le démarrage a réussi";
    } catch (const EchecCaptation& e) {
        EXPECT_EQ(e.erreur(), ErreurCaptation::aucuneVoie);
        EXPECT_EQ(QString::fromStdString(e.what()), description(ErreurCaptation::aucuneVoie).value());
    }
    // The failed start must leave nothing running, otherwise the next start would be refused as
    // already in progress.
    EXPECT_FALSE(captation->etat().enCours);

    // Le son des applications démarre sans micro.
    demarrer(SourceCaptation::applications, {kAppVisio});
    EXPECT_TRUE(captation->etat().enCours);
    // With the applications source a missing microphone becomes the state of one voice; with the
    // microphone-only source it made the whole start fail.
    EXPECT_EQ(captation->etat().moi, EtatVoie::indisponible(QStringLiteral("aucunMicro")));

    // Un micro branché se publie.
    son.modifier([](Plateforme::EtatSon& e) { e.appareils.push_back(micro(kMicro, QStringLiteral("Micro USB"))); });
    avancer(1000);
    // The default input is still empty here, so availability follows from the device list and not
    // from the default choice.
    EXPECT_TRUE(DisponibiliteMicro::partage().unMicroEstBranche());
}

TEST_F(Superviseur, LeMicroLuDebrancheEstSignalePuisRepris) {
    creer();
    demarrer(SourceCaptation::microSeul);
    amplitude = 0.1f;
    avancer(1100);
    ASSERT_NE(captureMicro(), nullptr);

    // Débranché : la voie est refaite, l'alerte nomme le micro perdu.
    son.modifier([](Plateforme::EtatSon& e) {
        // Relies on the microphone being the first device of the bench's list, as the uses of
        // front() in other tests do.
        e.appareils.erase(e.appareils.begin());
        e.entreeParDefaut.reset();
    });
    avancer(1000);
    // Exactly one line: the loss is handled once, even though both the list and the default input
    // changed.
    EXPECT_EQ(compter(QStringLiteral("moi : le micro lu a disparu, voie refaite")), 1);
    EXPECT_EQ(captureMicro(), nullptr);
    EXPECT_TRUE(alerte(AlerteCaptation::Cas::microDeconnecte));
    // The voice ends up unavailable rather than stuck in opening, because no other microphone is
    // left to fall back on.
    EXPECT_EQ(captation->etat().moi, EtatVoie::indisponible(QStringLiteral("aucunMicro")));
    EXPECT_FALSE(DisponibiliteMicro::partage().unMicroEstBranche());

    // Rebranché : la voie rouvre le même micro et l'alerte tombe.
    son.modifier([](Plateforme::EtatSon& e) {
        e.appareils.insert(e.appareils.begin(), micro(kMicro, QStringLiteral("Micro USB")));
        e.entreeParDefaut = kMicro;
    });
    avancer(2100);
    ASSERT_NE(captureMicro(), nullptr);
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::microDeconnecte));
    // The same uid came back, so the return must not be reported as a change of microphone.
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::microChange));
    EXPECT_EQ(captation->etat().moi, EtatVoie::active(QStringLiteral("Micro USB")));
    EXPECT_TRUE(DisponibiliteMicro::partage().unMicroEstBranche());
}

// Three formats are tried against the starting one, 48000 Hz and one channel. The first is
// identical and must cause no rebuild; the others differ by rate alone, then by channel count
// alone, so each is shown to be enough.
TEST_F(Superviseur, UnFormatDuMicroChangeRefaitLaVoieSeulementSIlDiffere) {
    struct Cas {
        double debit;
        std::int64_t canaux;
        bool refaite;
    };
    for (const Cas c : {Cas{48000, 1, false}, Cas{44100, 1, true}, Cas{48000, 2, true}}) {
        SCOPED_TRACE(testing::Message() << c.debit << " Hz, " << c.canaux << " canal(aux)");
        // The counts below are per case, so the lines of the previous turn have to go first.
        lignes.clear();
        creer();
        demarrer(SourceCaptation::microSeul);
        amplitude = 0.1f;
        avancer(200);
        ASSERT_NE(captureMicro(), nullptr);
        son.modifier([&](Plateforme::EtatSon& e) {
            e.appareils.front().debit = c.debit;
            e.appareils.front().canauxEntree = c.canaux;
        });
        // Un changement qui ne change rien fait quand même un événement.
        son.emettre({Plateforme::EvenementSon::Genre::appareil, 0, kMicro, Plateforme::ProprieteSon::format});
        // Leaves time for the grouped re-evaluation, which comes 300 ms after a lone event, and
        // for the reopening.
        avancer(500);
        EXPECT_EQ(compter(QStringLiteral("moi : format du micro changé, reconstruction due")), c.refaite ? 1 : 0);
        ASSERT_NE(captureMicro(), nullptr);
        // The first opening always counts for one, a rebuild adds the second.
        EXPECT_EQ(compter(QStringLiteral("moi : flux ouvert")), c.refaite ? 2 : 1);
        if (c.refaite) {
            // QString::arg replaces every %1 at once, so the channel count fills both places and
            // the rate goes into %2: the second case gives "1 canal(aux) sur 1, 44100 Hz". The
            // cast makes the rate an integer before it is formatted.
            EXPECT_TRUE(aEcrit(QStringLiteral("moi : flux ouvert, %1 canal(aux) sur %1, %2 Hz")
                                   .arg(c.canaux)
                                   .arg(std::int64_t(c.debit))));
        }
        if (c.refaite) {
            EXPECT_TRUE(aEcrit(QStringLiteral("moi : reconstruction soldée")));
        }
        arreter();
        // Destroyed before the format is put back, so that this restoration is not seen as one
        // more change by a live supervisor.
        captation.reset();
        son.modifier([](Plateforme::EtatSon& e) {
            e.appareils.front().debit = 48000;
            e.appareils.front().canauxEntree = 1;
        });
    }
}

TEST_F(Superviseur, UnRefusDuServeurDeSonRendLAccesAuMicroRefuse) {
    creer();
    // Arms a failure for the next opening only, so it has to come before demarrer, which triggers
    // that opening.
    son.echouerProchaineOuverture(Plateforme::ErreurSon::refus);
    demarrer(SourceCaptation::microSeul);
    avancer(100);
    // The space after the 3 is part of the text that decrire gives for a status.
    EXPECT_TRUE(aEcrit(QStringLiteral("moi : échec de ouvrirMoi (statut 3 )")));
    // The refused opening itself changes the permission state; nobody answered a prompt in this
    // test.
    EXPECT_EQ(autorisation.etat(), AutorisationMicro::refusee);
    EXPECT_EQ(captation->etat().moi, EtatVoie::indisponible(QStringLiteral("accesRefuse")));
    EXPECT_TRUE(alerte(AlerteCaptation::Cas::accesMicroRefuse));
    EXPECT_EQ(captureMicro(), nullptr);
    // Asking again later returns the refusal learned from the server, not a stale grant.
    EXPECT_EQ(Tests::attendre(captation->preparerAutorisations()), AutorisationMicro::refusee);
}

// The probe runs only when the process list can be read and shows nobody else recording. An
// unreadable list counts as a reason to wait, not as an empty one.
TEST_F(Superviseur, LaSondeDuSonDesAutresAttendQuePersonneNEnregistre) {
    struct Cas {
        const char* nom;
        bool autreEnregistre;
        bool lisible;
        bool sondee;
    };
    for (const Cas c : {Cas{"personne", false, true, true}, Cas{"une visio au micro", true, true, false},
                        Cas{"liste illisible", false, false, false}}) {
        SCOPED_TRACE(c.nom);
        // The stored mark outlives captation; left in place, the first case would stop the
        // following ones from showing why they do not probe.
        Defauts::standard().supprimer(::Captation::Captation::cleSondeFaite);
        lignes.clear();
        // The kQuorel process records in all three cases, yet the first one still probes, so its
        // entry is not taken for someone else's recording.
        poserProcessus({processus(kPidVisio, c.autreEnregistre, true), processus(kQuorel, true, false)});
        son.modifier([&](Plateforme::EtatSon& e) { e.connecte = c.lisible; });
        creer();
        EXPECT_EQ(Tests::attendre(captation->preparerAutorisations()), AutorisationMicro::accordee);
        traiter();
        // A postponed probe must leave the mark unset, so that a later call can still make it.
        EXPECT_EQ(Defauts::standard().booleen(::Captation::Captation::cleSondeFaite, false), c.sondee);
        // A probe leaves one of two lines depending on its outcome; their sum counts probes
        // whichever way they ended.
        EXPECT_EQ(compter(CapteurSon::ligneSondeFaite()) + compter(CapteurSon::ligneSondeSansProcessus()),
                  c.sondee ? 1 : 0);
        // Faite une fois, elle ne se refait plus.
        if (c.sondee) {
            Tests::attendre(captation->preparerAutorisations());
            traiter();
            // The log was not cleared since the first call, so a total of 1 means the second call
            // added nothing.
            EXPECT_EQ(compter(CapteurSon::ligneSondeFaite()) + compter(CapteurSon::ligneSondeSansProcessus()), 1);
        }
        captation.reset();
        // Reconnects the fake, which is shared by the turns and would otherwise stay unreadable.
        son.modifier([](Plateforme::EtatSon& e) { e.connecte = true; });
    }
}

TEST_F(Superviseur, LaVeilleSuspendLaReunionEtLeReveilLaRelanceApresTroisDixiemes) {
    creer();
    // Hors captation, la session suit quand même.
    veille.endormir();
    traiter();
    EXPECT_EQ(superviseur().session(), EtatSession::veille);
    // The session state is tracked without a capture, but events are logged only while one runs.
    EXPECT_EQ(compter(QStringLiteral("événement système")), 0);
    veille.reveiller();
    traiter();
    EXPECT_EQ(superviseur().session(), EtatSession::active);

    demarrer(SourceCaptation::microSeul);
    // Kept as the origin of the poll times, so that the wake-up can later be placed relative to
    // them.
    const qint64 debut = horloge.monotoneMs();
    amplitude = 0.1f;
    avancer(1500);
    veille.endormir();
    traiter();
    EXPECT_TRUE(aEcrit(QStringLiteral("événement système : veille → session veille")));
    EXPECT_TRUE(aEcrit(QStringLiteral("suspension : session veille")));
    EXPECT_FALSE(veille.delaiRetenu());  // la veille a été prise en compte
    EXPECT_EQ(captation->etat().moi, EtatVoie::suspendue(QStringLiteral("veilleDuMac")));
    ASSERT_NE(captureMicro(), nullptr);
    // Sleep stops the capture without destroying it: the object is still there, which lets the
    // wake-up start it again.
    EXPECT_FALSE(captureMicro()->enMarche());
    const double reunion = superviseur().horloge().maintenant();
    avancer(5000);
    // Five seconds of virtual time pass and the meeting clock must not move at all, hence the
    // equality with the value read just after suspension.
    EXPECT_DOUBLE_EQ(superviseur().horloge().maintenant(), reunion);

    // Réveil juste après un sondage : la réévaluation vient 0,3 s plus tard.
    avancerJusqua(debut, 8010);
    // Read before the wake-up, to see the pass caused by it and not an earlier one.
    const auto passes = superviseur().passes();
    veille.reveiller();
    traiter();
    EXPECT_TRUE(aEcrit(QStringLiteral("événement système : reveil → session active")));
    EXPECT_TRUE(aEcrit(QStringLiteral("reprise de l'horloge de réunion")));
    // Brackets the 0.3 s delay: no pass at 290 ms, at least one at 310 ms.
    avancer(290);
    EXPECT_EQ(superviseur().passes(), passes);
    avancer(20);
    EXPECT_GT(superviseur().passes(), passes);
    ASSERT_NE(captureMicro(), nullptr);
    EXPECT_TRUE(captureMicro()->enMarche());
    // The clock resumes from the value it was frozen at and moves past it.
    EXPECT_GT(superviseur().horloge().maintenant(), reunion);
}

TEST_F(Superviseur, LesChangementsDeSessionSansChangementDEtatNeFontRien) {
    creer();
    demarrer(SourceCaptation::microSeul);
    avancer(100);
    veille.changerSession(false);
    traiter();
    EXPECT_TRUE(aEcrit(QStringLiteral("événement système : sessionInactive → session autreUtilisateur")));
    EXPECT_EQ(captation->etat().moi, EtatVoie::suspendue(QStringLiteral("autreSession")));
    // Une session déjà inactive qui se dit inactive : rien.
    const auto passes = superviseur().passes();
    // Raises the signal directly to send a repeated value: the session was already inactive.
    emit veille.sessionActiveChangee(false);
    traiter();
    // Still the single line of the first change: the duplicate is neither logged nor followed by a
    // pass.
    EXPECT_EQ(compter(QStringLiteral("événement système")), 1);
    EXPECT_EQ(superviseur().passes(), passes);

    // Une pause pendant la session inactive, puis la reprise : l'horloge
    // attend le retour de la session.
    superviseur().geste(GesteCaptation::pause());
    traiter();
    // Resuming lifts the pause only. The inactive session is a second reason for suspension and
    // keeps the clock stopped by itself.
    superviseur().geste(GesteCaptation::reprendre());
    traiter();
    EXPECT_TRUE(superviseur().horloge().suspendue());
    veille.changerSession(true);
    traiter();
    EXPECT_FALSE(superviseur().horloge().suspendue());
    // The clock was already stopped when the pause arrived, so two overlapping reasons give a
    // single suspension line.
    EXPECT_EQ(compter(QStringLiteral("suspension : ")), 1);
}

// Each event pushes the re-evaluation to 300 ms after itself, but never beyond 1000 ms after the
// first. One event gives 300; three at 0, 100 and 200 ms give 500; ten, the last at 900 ms, would
// give 1200 and are cut to 1000.
TEST_F(Superviseur, UneRafaleDEvenementsDonneUneSeuleReevaluation) {
    struct Cas {
        int evenements;
        qint64 attendue;  // ms après le premier
    };
    for (const Cas c : {Cas{1, 300}, Cas{3, 500}, Cas{10, 1000}}) {
        SCOPED_TRACE(c.evenements);
        creer();
        demarrer(SourceCaptation::microSeul);
        amplitude = 0.1f;
        const qint64 debut = horloge.monotoneMs();
        // Juste après un sondage, pour qu'aucun ne tombe au même moment.
        avancerJusqua(debut, 1010);
        // The deadlines are counted from the first event, so this instant is taken just before it
        // is sent.
        const qint64 premier = horloge.monotoneMs();
        const auto passes = superviseur().passes();
        for (int i = 0; i < c.evenements; ++i) {
            // Aims at an absolute offset, so time spent handling one event does not shift the
            // next.
            avancerJusqua(premier, 100 * i);
            son.emettre({Plateforme::EvenementSon::Genre::listeAppareils});
            traiter();
        }
        // Ten milliseconds on each side of the deadline are enough to tell a late pass from an
        // early one.
        avancerJusqua(premier, c.attendue - 10);
        EXPECT_EQ(superviseur().passes(), passes);
        avancerJusqua(premier, c.attendue + 10);
        EXPECT_EQ(superviseur().passes(), passes + 1);
        // Goes past 1200 ms, where the last of ten events would have had its own deadline: the
        // capped pass must leave no second one waiting.
        avancerJusqua(premier, 1500);
        EXPECT_EQ(superviseur().passes(), passes + 1);
        arreter();
        captation.reset();
    }
}

TEST_F(Superviseur, LeRedemarrageDuServeurDeSonRefaitLesDeuxVoies) {
    poserProcessus({processus(kPidVisio, false, true)});
    creer();
    // Hors captation : seulement les écoutes, l'exclusivité et la disponibilité.
    son.emettre({Plateforme::EvenementSon::Genre::serviceRedemarre});
    traiter();
    EXPECT_EQ(compter(QStringLiteral("serveur de son redémarré")), 1);
    EXPECT_EQ(compter(HAL::ligneHogMode()), 2);
    EXPECT_TRUE(superviseur().ecoute().ecouteSysteme());
    // A restart outside a capture renews the listening but opens no stream.
    EXPECT_TRUE(son.captures().empty());

    demarrer(SourceCaptation::applications, {kAppVisio});
    avancer(500);
    ASSERT_NE(captureMicro(), nullptr);
    ASSERT_NE(captureEux(), nullptr);
    // The restart before the capture does not count: generations start at 0 and then go up by one
    // for each voice.
    EXPECT_EQ(superviseur().generation(VoieCaptation::moi), 0);

    // Les deux voies sont fermées puis rouvertes sur le nouveau serveur.
    lignes.clear();
    son.emettre({Plateforme::EvenementSon::Genre::serviceRedemarre});
    traiter();
    // Both generations move as soon as the event is processed, before any virtual time passes; the
    // streams themselves come back later.
    EXPECT_EQ(superviseur().generation(VoieCaptation::moi), 1);
    EXPECT_EQ(superviseur().generation(VoieCaptation::eux), 1);
    avancer(400);
    EXPECT_EQ(compter(QStringLiteral("moi : flux ouvert")), 1);
    EXPECT_EQ(compter(QStringLiteral("eux : flux et liens créés")), 1);
    ASSERT_NE(captureMicro(), nullptr);
    ASSERT_NE(captureEux(), nullptr);
    EXPECT_TRUE(captureMicro()->enMarche());
    EXPECT_TRUE(captureEux()->enMarche());
    // Two captures and not four: the ones from the old server are gone.
    EXPECT_EQ(son.captures().size(), 2u);
    // Longer than the 2 s after which a missing voice raises the alert, so its absence shows that
    // the return cancelled it.
    avancer(3000);
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::reprise));

    // Des voies qui ne reviennent pas : l'alerte après 2 s, puis elle tombe.
    son.echouerDemarrages(true);
    son.emettre({Plateforme::EvenementSon::Genre::serviceRedemarre});
    traiter();
    const qint64 redemarrage = horloge.monotoneMs();
    avancerJusqua(redemarrage, 1900);
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::reprise));
    // The margin above 2 s leaves room for the alert to be published.
    avancerJusqua(redemarrage, 3100);
    EXPECT_TRUE(alerte(AlerteCaptation::Cas::reprise));
    son.echouerDemarrages(false);
    // Retries can be up to 15 s apart, so 20 s is sure to contain one after the failure is lifted.
    avancer(20000, 100);
    EXPECT_NE(captureMicro(), nullptr);
    EXPECT_NE(captureEux(), nullptr);
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::reprise));
    EXPECT_TRUE(aEcrit(QStringLiteral("alerte tombée : reprise")));
}

// The delay doubles from 0.5 s to 8 s, then stays at 15 s. Both the announced delays and the real
// gaps are checked, since a correct message could hide a wrong timer.
TEST_F(Superviseur, UneVoieQuiEchoueReessaieAvecDesDelaisCroissantsBornesA15s) {
    son.echouerDemarrages(true);
    creer();
    demarrer(SourceCaptation::microSeul);
    // The first seven delays add up to 0.5 + 1 + 2 + 4 + 8 + 15 + 15 = 45.5 s, so 46 s covers them
    // all. An eighth attempt may fit in, hence the lower bounds on the sizes.
    avancer(46000, 100);
    const auto essais = lignesDe(QStringLiteral("moi : nouvel essai dans "));
    ASSERT_GE(essais.size(), 7u);
    const char* attendus[] = {"0.5", "1", "2", "4", "8", "15", "15"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(essais[std::size_t(i)],
                  QStringLiteral("moi : nouvel essai dans %1 s (essai n° %2)").arg(attendus[i]).arg(i + 1));
    // Chaque essai part au bout de son délai.
    const auto ouvertures = instantsDe(QStringLiteral("moi : ouvrirMoi"));
    const auto echecs = instantsDe(QStringLiteral("moi : échec de ouvrirMoi"));
    // Stops the test if lines are missing, before the loop indexes up to the seventh opening.
    ASSERT_GE(ouvertures.size(), 7u);
    const qint64 delais[] = {500, 1000, 2000, 4000, 8000, 15000};
    for (int i = 0; i < 6; ++i) {
        // Pairs failure i with opening i + 1: the delay runs from the failure, not from the
        // previous opening. The upper bound allows 100 ms for the step of virtual time.
        EXPECT_GE(ouvertures[std::size_t(i + 1)] - echecs[std::size_t(i)], delais[i]);
        EXPECT_LE(ouvertures[std::size_t(i + 1)] - echecs[std::size_t(i)], delais[i] + 100);
    }
    // Repeated failures leave this voice in opening; giving up after three concerns the sound of
    // the others.
    EXPECT_EQ(captation->etat().moi, EtatVoie::ouverture());

    // Un succès remet les essais à zéro.
    son.echouerDemarrages(false);
    // Just above the 15 s ceiling, so the attempt already scheduled falls inside.
    avancer(16000, 100);
    ASSERT_NE(captureMicro(), nullptr);
    // Without this reset the next incident would begin with a long delay instead of 0.5 s.
    EXPECT_EQ(superviseur().tentatives(VoieCaptation::moi), 0);
}

// Two failed creations are kept quiet and the voice stays in opening; the third makes it
// unavailable and raises the alert. Attempts go on after that, which lets the voice recover
// without any action.
TEST_F(Superviseur, TroisCreationsManqueesRendentLeSonDesAutresIndisponible) {
    son.modifier([](Plateforme::EtatSon& e) {
        // With no microphone to open, the armed failure can only fall on the stream for the
        // others' sound.
        e.appareils = {sortie(kSortie)};
        e.entreeParDefaut.reset();
    });
    poserProcessus({processus(kPidVisio, false, true)});
    creer();
    // Armed before the start, because the first creation follows it.
    son.echouerProchaineOuverture(Plateforme::ErreurSon::echec);
    demarrer(SourceCaptation::toutLeMac);
    for (int echecs = 1; echecs <= 3; ++echecs) {
        SCOPED_TRACE(echecs);
        avancer(100);
        EXPECT_EQ(compter(QStringLiteral("eux : échec de creerEux:")), echecs);
        if (echecs < 3) {
            EXPECT_EQ(captation->etat().eux, EtatVoie::ouverture());
            EXPECT_FALSE(alerte(AlerteCaptation::Cas::sonIndisponible));
            // Only one failure is armed at a time, so each wait must contain one retry and no
            // more: a second would find nothing armed and succeed. That is why the wait grows from
            // 1 s to 2 s along with the delay.
            son.echouerProchaineOuverture(Plateforme::ErreurSon::echec);
            avancer(echecs == 1 ? 1000 : 2000, 100);
        }
    }
    EXPECT_EQ(captation->etat().eux, EtatVoie::indisponible(QStringLiteral("creation")));
    EXPECT_TRUE(alerte(AlerteCaptation::Cas::sonIndisponible));
    // Une création réussie efface tout.
    avancer(5000, 100);
    ASSERT_NE(captureEux(), nullptr);
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::sonIndisponible));
}

namespace {

// Visio, acceptée, tient le micro et joue ; la captation suit son son.
class FinDeReunion : public BancCaptation {
protected:
    // Runs before each test of the suite. The start instant is kept before the first second
    // passes, so the offsets in the tests count from the start of the capture, where the readings
    // fall every 4 s.
    void SetUp() override {
        poserProcessus({processus(kPidVisio, true, true)});
        creer();
        demarrer(SourceCaptation::applications, {kAppVisio});
        debut = horloge.monotoneMs();
        avancer(1000, 100);
    }
    // Counts over all the events received since the start, so a result of 1 also says that the
    // event was not repeated.
    int nombre(EvenementFin::Cas cas) const {
        return int(std::count_if(fins.begin(), fins.end(), [&](const auto& e) { return e.cas == cas; }));
    }
    qint64 debut = 0;
};

}  // namespace

TEST_F(FinDeReunion, LApplicationQuiQuitteTermineApresDeuxRelevesSansEntree) {
    // The application is gone from 1 s on, well before the first reading at 4 s, so both readings
    // find it missing.
    poserProcessus({});
    // Relevés à 4 s (première absence) et 8 s (la seconde : fin).
    avancerJusqua(debut, 7900, 100);
    // One absence is not enough: a process missing from a single reading must not end the meeting.
    EXPECT_TRUE(fins.empty());
    avancerJusqua(debut, 8100, 100);
    ASSERT_EQ(fins.size(), 1u);
    EXPECT_EQ(fins[0], EvenementFin::terminer(kAppVisio));
    EXPECT_TRUE(aEcrit(QStringLiteral("fin : terminer:bundle:org.exemple.Visio")));
    // Une seule fin par captation.
    avancer(20000, 500);
    // Twenty more seconds bring five readings, at 12, 16, 20, 24 and 28 s, all without the
    // application, and none repeats the end.
    EXPECT_EQ(fins.size(), 1u);
}

// Here the application still runs and plays but no longer records. That gives an announcement with
// a countdown instead of an immediate end, again after two readings in agreement.
TEST_F(FinDeReunion, LeMicroRenduAnnonceLaFinDansSixCentsSecondesPuisTermine) {
    poserProcessus({processus(kPidVisio, false, true)});
    avancerJusqua(debut, 8100, 100);
    ASSERT_EQ(fins.size(), 1u);
    EXPECT_EQ(fins[0], EvenementFin::microRendu(kAppVisio, 600));
    EXPECT_TRUE(aEcrit(QStringLiteral("fin : microRendu:bundle:org.exemple.Visio")));
    // Le rendu est daté du relevé de 8 s : la fin tombe au relevé de 608 s.
    avancerJusqua(debut, 607900, 500);
    // 8 + 600 = 608 s, which is also a multiple of 4, so the countdown ends exactly on a reading;
    // just before it nothing may have ended.
    EXPECT_EQ(nombre(EvenementFin::Cas::terminer), 0);
    EXPECT_EQ(nombre(EvenementFin::Cas::microRendu), 1);
    avancerJusqua(debut, 608100, 100);
    EXPECT_EQ(nombre(EvenementFin::Cas::terminer), 1);
}

TEST_F(FinDeReunion, LeMicroReprisAvantLaFinRetireLAnnonce) {
    poserProcessus({processus(kPidVisio, false, true)});
    avancerJusqua(debut, 8100, 100);
    ASSERT_EQ(nombre(EvenementFin::Cas::microRendu), 1);
    poserProcessus({processus(kPidVisio, true, true)});
    // One reading, at 12 s, is enough to withdraw the announcement, whereas making it took two.
    avancerJusqua(debut, 12100, 100);
    EXPECT_EQ(nombre(EvenementFin::Cas::microRevenu), 1);
    EXPECT_TRUE(aEcrit(QStringLiteral("fin : micro revenu")));
    // Goes past 608 s, where the withdrawn countdown would have ended the meeting.
    avancerJusqua(debut, 620000, 1000);
    EXPECT_EQ(nombre(EvenementFin::Cas::terminer), 0);
}

TEST_F(FinDeReunion, AucunReleveNeSePrendEnVeilleEtLePremierApresLeReveilEstSaute) {
    poserProcessus({});
    // Sleep begins before the first reading at 4 s, so no absence has been counted yet.
    avancerJusqua(debut, 3500, 100);
    veille.endormir();
    traiter();
    // En veille, plus aucun relevé.
    avancerJusqua(debut, 20000, 100);
    EXPECT_TRUE(fins.empty());
    veille.reveiller();
    traiter();
    // Le relevé de 24 s est sauté ; ceux de 28 et 32 s comptent.
    avancerJusqua(debut, 28100, 100);
    // Tells the skipped reading from a counted one: had 24 s counted, 28 s would have been the
    // second absence and the end would already be there.
    EXPECT_TRUE(fins.empty());
    avancerJusqua(debut, 32100, 100);
    EXPECT_EQ(nombre(EvenementFin::Cas::terminer), 1);
}

// The threshold lies between 9.5 and 10.5 dB, and only an arrival opens the comparison: the 12 dB
// drop is the largest of the three but follows a departure, and goes unreported.
TEST_F(Superviseur, LaVoixQuiBaisseALArriveeDUnClientDuMicroEstSignalee) {
    struct Cas {
        const char* nom;
        bool arrivee;  // faux : le client était là et s'en va
        double baisseDB;
        bool attenuee;
    };
    for (const Cas c : {Cas{"arrivée, 10,5 dB", true, 10.5, true}, Cas{"arrivée, 9,5 dB", true, 9.5, false},
                        Cas{"départ, 12 dB", false, 12, false}}) {
        SCOPED_TRACE(c.nom);
        lignes.clear();
        // The type is spelled out on both sides because a bare braced list cannot be an operand of
        // the conditional operator.
        poserProcessus(c.arrivee ? std::initializer_list<Plateforme::ProcessusSon>{}
                                 : std::initializer_list<Plateforme::ProcessusSon>{processus(kPidAppel, true, false)});
        creer();
        demarrer(SourceCaptation::microSeul);
        amplitude = 0.1f;
        // Gives a stretch of voice at the normal level, against which the later drop can be
        // measured.
        avancer(6000, 50);
        // L'appel prend le micro (ou le rend) et la voix baisse aussitôt.
        poserProcessus(c.arrivee ? std::initializer_list<Plateforme::ProcessusSon>{processus(kPidAppel, true, false)}
                                 : std::initializer_list<Plateforme::ProcessusSon>{});
        // Turns decibels into an amplitude ratio: 10.5 dB multiplies 0.1 by about 0.30, 9.5 dB by
        // about 0.33.
        amplitude = float(0.1 * std::pow(10.0, -c.baisseDB / 20));
        avancer(16500, 50);
        EXPECT_EQ(compter(QStringLiteral("moi : voix atténuée après l'arrivée d'un client du micro : oui")),
                  c.attenuee ? 1 : 0);
        // The shorter text would also match another verdict; the same count as above means that a
        // negative one is not logged.
        EXPECT_EQ(compter(QStringLiteral("moi : voix atténuée")), c.attenuee ? 1 : 0);
        EXPECT_EQ(alerte(AlerteCaptation::Cas::voixAttenuee), c.attenuee);
        arreter();
        captation.reset();
    }
}

TEST_F(Superviseur, LesApplicationsQueLUtilisateurAFaitTaireNApparaissentPasAuMicro) {
    poserProcessus({processus(kPidVisio, true, false), processus(kPidAppel, true, false)});
    creer();
    demarrer(SourceCaptation::microSeul);
    avancer(100);
    // Reads the published state again at each call, so the same lambda serves before and after
    // each change.
    const auto noms = [&] {
        std::vector<QString> r;
        for (const auto& a : captation->etat().applicationsAuMicro)
            r.push_back(a.nom);
        return r;
    };
    // Appel comes first although Visio was given first: the list does not follow the process
    // order.
    EXPECT_EQ(noms(), (std::vector<QString>{QStringLiteral("Appel"), QStringLiteral("Visio")}));
    int changements = 0;
    QObject::connect(captation.get(), &::Captation::Captation::etatChange, [&] { ++changements; });

    // Par sa clé, aussitôt, sans attendre le superviseur.
    MagasinSourdines::poser(
        {{{CleApplication(QStringLiteral("bundle:org.exemple.Appel")), QStringLiteral("Appel")}}, {}});
    // Neither traiter nor avancer was called since the change, so the filter applies at once.
    EXPECT_EQ(noms(), (std::vector<QString>{QStringLiteral("Visio")}));
    EXPECT_EQ(changements, 1);
    // Par son nom hérité de l'ancienne liste.
    MagasinSourdines::poser({{}, {QStringLiteral("Visio")}});
    // Each poser replaces the whole setting: Appel, muted by key just before, shows again once the
    // key list is empty.
    EXPECT_EQ(noms(), (std::vector<QString>{QStringLiteral("Appel")}));
    // Un état identique ne se republie pas.
    const int avant = changements;
    MagasinSourdines::poser({{}, {QStringLiteral("Visio")}});
    // Leaves time for polls, which must not signal the unchanged state either.
    avancer(2000, 100);
    EXPECT_EQ(changements, avant);
}

// Visio is accepted, so its own hold on the microphone does not suspend its sound; Appel is not,
// and does. The 2 s wait after Appel leaves keeps a short release from restarting the voice for
// nothing.
TEST_F(Superviseur, LaRegleDeLAutreClientSeLeveDeuxSecondesApresSonDepart) {
    poserProcessus({processus(kPidVisio, true, true)});
    creer();
    demarrer(SourceCaptation::applications, {kAppVisio});
    avancer(1000, 50);
    ASSERT_EQ(captation->etat().eux, EtatVoie::active(QStringLiteral("Micro + son de Visio")));
    // Un appel prend le micro : le son des autres se suspend.
    poserProcessus({processus(kPidVisio, true, true), processus(kPidAppel, true, false)});
    avancer(1000, 50);
    EXPECT_EQ(captation->etat().eux, EtatVoie::suspendue(QStringLiteral("autreClientDuMicro")));
    // Kept as a baseline: the short release must add no start, the real departure must add at
    // least one.
    const int demarrages = compter(QStringLiteral("eux : demarrerEux"));

    // Il le rend une demi-seconde puis le reprend : rien ne bouge.
    poserProcessus({processus(kPidVisio, true, true)});
    // Half a second is under the 2 s wait, and the return of Appel must cancel the wait rather
    // than let it run on.
    avancer(500, 50);
    EXPECT_EQ(captation->etat().eux, EtatVoie::suspendue(QStringLiteral("autreClientDuMicro")));
    poserProcessus({processus(kPidVisio, true, true), processus(kPidAppel, true, false)});
    avancer(1000, 50);
    EXPECT_EQ(compter(QStringLiteral("eux : demarrerEux")), demarrages);
    EXPECT_EQ(compter(QStringLiteral("règle de l'autre client levée")), 0);

    // Il le rend pour de bon : la suspension tient encore 2 s.
    poserProcessus({processus(kPidVisio, true, true)});
    const qint64 depart = horloge.monotoneMs();
    avancerJusqua(depart, 2000, 50);
    // At exactly 2000 ms the suspension still holds.
    EXPECT_EQ(captation->etat().eux, EtatVoie::suspendue(QStringLiteral("autreClientDuMicro")));
    avancerJusqua(depart, 3000, 50);
    const auto levee = instantsDe(QStringLiteral("règle de l'autre client levée après 2.0 s sans autre client"));
    ASSERT_EQ(levee.size(), 1u);
    // The rule may be lifted up to half a second late, never early.
    EXPECT_GE(levee[0] - depart, 2000);
    EXPECT_LE(levee[0] - depart, 2500);
    // Only excludes suspension, because the voice may still be opening at this moment.
    EXPECT_NE(captation->etat().eux.cas, EtatVoie::Cas::suspendue);
    EXPECT_GT(compter(QStringLiteral("eux : demarrerEux")), demarrages);
}

// Only a stored boolean false lifts the rule. A missing setting, true, or a value of another type
// such as the text "non" all leave it active.
TEST_F(Superviseur, LeReglageDeLAutreClientSeLitAuDemarrage) {
    struct Cas {
        std::optional<QVariant> valeur;
        const char* attendu;
    };
    for (const Cas& c : {Cas{std::nullopt, "active"}, Cas{QVariant(false), "levée"}, Cas{QVariant(true), "active"},
                         Cas{QVariant(QStringLiteral("non")), "active"}}) {
        SCOPED_TRACE(c.attendu);
        lignes.clear();
        if (c.valeur)
            Defauts::standard().ecrire(::Captation::Captation::cleAutreClient, *c.valeur);
        else
            Defauts::standard().supprimer(::Captation::Captation::cleAutreClient);
        creer();
        demarrer(SourceCaptation::microSeul);
        EXPECT_TRUE(aEcrit(QStringLiteral("démarrage : source microSeul, 0 application(s) acceptée(s), règle de "
                                          "l'autre client ") +
                           QString::fromUtf8(c.attendu)));
        arreter();
        captation.reset();
    }
}

// No amplitude is set at first, so the fake microphone delivers no buffer at all, which is
// different from delivering zeros.
TEST_F(Superviseur, UnMicroQuiNeLivreRienEstRefaitToutesLesDeuxSecondes) {
    creer();
    demarrer(SourceCaptation::microSeul);
    const qint64 debut = horloge.monotoneMs();
    avancerJusqua(debut, 1900);
    EXPECT_EQ(compter(QStringLiteral("moi : aucun tampon 2.0 s après l'ouverture, reconstruction due")), 0);
    avancerJusqua(debut, 2100);
    EXPECT_EQ(compter(QStringLiteral("moi : aucun tampon 2.0 s après l'ouverture, reconstruction due")), 1);
    avancerJusqua(debut, 4100);
    EXPECT_EQ(compter(QStringLiteral("moi : aucun tampon 2.0 s après l'ouverture, reconstruction due")), 2);
    // The initial opening plus one for each of the two rebuilds.
    EXPECT_EQ(compter(QStringLiteral("moi : flux ouvert")), 3);
    // Dès qu'il livre, plus rien.
    amplitude = 0.1f;
    // Room for two more 2 s periods, so a check that kept running would show up in the count.
    avancer(5000, 50);
    EXPECT_EQ(compter(QStringLiteral("moi : aucun tampon")), 2);
}

// Buffers do arrive here but hold exact zeros. That raises the alert for a USB microphone and not
// for a virtual device, so the transport decides.
TEST_F(Superviseur, DesZerosExactsSurUnMicroReelSontUnSilenceNumerique) {
    struct Cas {
        Plateforme::TransportSon transport;
        bool alerte;
    };
    for (const Cas c : {Cas{Plateforme::TransportSon::usb, true}, Cas{Plateforme::TransportSon::virtuel, false}}) {
        SCOPED_TRACE(int(c.transport));
        son.modifier([&](Plateforme::EtatSon& e) { e.appareils.front().transport = c.transport; });
        creer();
        demarrer(SourceCaptation::microSeul);
        zeros = true;
        const qint64 debut = horloge.monotoneMs();
        // Jugés 3 s après les premières données, publiés au sondage suivant.
        avancerJusqua(debut, 2900, 50);
        EXPECT_FALSE(alerte(AlerteCaptation::Cas::silenceNumerique));
        avancerJusqua(debut, 4100, 50);
        EXPECT_EQ(alerte(AlerteCaptation::Cas::silenceNumerique), c.alerte);
        // A member of the bench, so it has to be reset or the next turn would start with zeros
        // already on.
        zeros = false;
        arreter();
        captation.reset();
    }
}

TEST_F(Superviseur, ChaqueGesteSeJournaliseMemeQuandIlNeChangeRien) {
    creer();
    // Hors captation, un geste se perd.
    superviseur().geste(GesteCaptation::pause());
    traiter();
    // The gesture is dropped, not kept for the next capture, which therefore starts without a
    // pause.
    EXPECT_EQ(compter(QStringLiteral("geste : ")), 0);

    demarrer(SourceCaptation::applications, {kAppVisio});
    superviseur().geste(GesteCaptation::accepter(kAppVisio));
    superviseur().geste(GesteCaptation::ouvrirMaintenant());
    superviseur().geste(GesteCaptation::pause());
    superviseur().geste(GesteCaptation::pause());
    // The four gestures are handled together here, and the log must keep the order in which they
    // were made.
    traiter();
    EXPECT_EQ(lignesDe(QStringLiteral("geste : ")),
              (std::vector<QString>{QStringLiteral("geste : accepter une application"),
                                    QStringLiteral("geste : ouvrir maintenant"), QStringLiteral("geste : pause"),
                                    QStringLiteral("geste : pause")}));
    // Visio was already followed since the start, so accepting it again adds no duplicate.
    EXPECT_EQ(captation->etat().applicationsSuivies, (std::vector<IdentiteApplication>{kAppVisio}));
    EXPECT_TRUE(captation->etat().enPause);
    // Two pauses are logged as gestures, but the clock is suspended only once.
    EXPECT_EQ(compter(QStringLiteral("suspension : pause")), 1);
    EXPECT_TRUE(superviseur().horloge().suspendue());

    superviseur().geste(GesteCaptation::reprendre());
    // Removal goes by the key alone, while acceptance took the full identity.
    superviseur().geste(GesteCaptation::retirer(kCleVisio));
    traiter();
    EXPECT_TRUE(captation->etat().applicationsSuivies.empty());
    EXPECT_FALSE(superviseur().horloge().suspendue());
    EXPECT_TRUE(aEcrit(QStringLiteral("reprise de l'horloge de réunion")));
}

TEST(NomsDuJournal, GestesActionsErreursEtCentiles) {
    using S = SuperviseurCaptation;
    EXPECT_EQ(S::nomDuGeste(GesteCaptation::micro(std::nullopt)), QStringLiteral("micro automatique"));
    EXPECT_EQ(S::nomDuGeste(GesteCaptation::micro(QStringLiteral("u"))), QStringLiteral("micro choisi"));
    EXPECT_EQ(S::nomDuGeste(GesteCaptation::transcrireQuandMeme(true)), QStringLiteral("transcrire quand même : true"));
    EXPECT_EQ(S::nomDuGeste(GesteCaptation::couperMesParoles(false)), QStringLiteral("couper mes paroles : false"));
    EXPECT_EQ(S::nomDuGeste(GesteCaptation::source(SourceCaptation::toutLeMac)), QStringLiteral("source toutLeMac"));
    EXPECT_EQ(S::nomDuGeste(GesteCaptation::continuerMalgreMicroRendu()),
              QStringLiteral("continuer malgré le micro rendu"));

    EXPECT_EQ(S::nomPublic(ActionCaptation::detruireEux()), QStringLiteral("detruireEux"));
    // The uid passed to the action must not reach the log, so the public name drops it; the scope
    // of a creation, just below, is kept as a summary.
    EXPECT_EQ(S::nomPublic(ActionCaptation::ouvrirMoi(QStringLiteral("secret-uid"))), QStringLiteral("ouvrirMoi"));
    EXPECT_EQ(S::nomPublic(ActionCaptation::creerEux(PorteeTap::applications({1, 2}, {}))),
              QStringLiteral("creerEux:") + PorteeTap::applications({1, 2}, {}).resume());

    EXPECT_EQ(S::decrire(ErreurCapteur::appareilIntrouvable()), QStringLiteral("appareil introuvable"));
    EXPECT_EQ(S::decrire(ErreurCapteur::formatNonFlottant()), QStringLiteral("format non flottant"));
    // An error of an unknown kind is reduced to a generic word, and its content is not copied.
    EXPECT_EQ(S::decrire(QStringLiteral("autre")), QStringLiteral("erreur"));
    EXPECT_EQ(S::decrire(ErreurCapteur::statut(Plateforme::ErreurSon::refus)), QStringLiteral("statut 3 "));

    std::vector<float> un_a_dix;
    for (int i = 1; i <= 10; ++i)
        un_a_dix.push_back(float(i));
    // Nearest rank, without interpolation: 0.9 × 10 = 9 gives the ninth value, and 0.95 × 10 = 9.5
    // rounds up to the tenth.
    EXPECT_EQ(S::centile(un_a_dix, 0.9), 9.0f);
    EXPECT_EQ(S::centile(un_a_dix, 0.95), 10.0f);
    // Nine values are too few for a result, which is then absent rather than approximate.
    EXPECT_EQ(S::centile({1, 2, 3, 4, 5, 6, 7, 8, 9}, 0.9), std::nullopt);

    // Writes the digits needed to find the same double again: whole values keep ".0", and 0.1 +
    // 0.2 shows its real rounding instead of 0.3.
    EXPECT_EQ(S::decimal(-0.05), QStringLiteral("-0.05"));
    EXPECT_EQ(S::decimal(0.25), QStringLiteral("0.25"));
    EXPECT_EQ(S::decimal(3.0), QStringLiteral("3.0"));
    EXPECT_EQ(S::decimal(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
}

// Covers broken JSON and a value of the wrong type. The settings are written before creer(), and
// each must act as if absent without stopping the capture.
TEST_F(Superviseur, DesReglagesIllisiblesComptentCommeAucun) {
    Defauts::standard().ecrire(QStringLiteral("quorel.captation.referencesMicro"), QByteArray("{pas du json"));
    Defauts::standard().ecrire(QStringLiteral("quorel.captation.couplages"), QStringLiteral("rien"));
    Defauts::standard().ecrire(MagasinSourdines::cle, QByteArray("[1,"));
    poserProcessus({processus(kPidAppel, true, false)});
    creer();
    demarrer(SourceCaptation::microSeul);
    amplitude = 0.1f;
    avancer(2000, 50);
    EXPECT_EQ(captation->etat().moi, EtatVoie::active(QStringLiteral("Micro USB")));
    ASSERT_EQ(captation->etat().applicationsAuMicro.size(), 1u);
    // Appel stays visible, so the unreadable mute list hides nobody.
    EXPECT_EQ(captation->etat().applicationsAuMicro[0].nom, QStringLiteral("Appel"));
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::microPlusBas));
    arreter();
    EXPECT_FALSE(captation->etat().enCours);
}

// Two facts are kept apart: euxEntendu belongs to one capture and starts again at false, while the
// stored mark stays once set.
TEST_F(Superviseur, LePremierVraiSonDesAutresVerifieLeSonUneFoisPourToutes) {
    poserProcessus({processus(kPidVisio, true, true)});
    creer();
    demarrer(SourceCaptation::applications, {kAppVisio});
    amplitude = 0.1f;
    // Des zéros exacts ne vérifient rien.
    zerosEux = true;
    avancer(1500, 50);
    EXPECT_FALSE(Defauts::standard().booleen(QStringLiteral("quorel.captation.sonVerifie"), false));
    EXPECT_FALSE(captation->etat().euxEntendu);
    zerosEux = false;
    amplitudeEux = 0.1f;
    avancer(1500, 50);
    EXPECT_TRUE(Defauts::standard().booleen(QStringLiteral("quorel.captation.sonVerifie"), false));
    EXPECT_TRUE(captation->etat().euxEntendu);
    // Logged once, although the sound goes on for well over a second.
    EXPECT_EQ(compter(QStringLiteral("eux : premier son entendu")), 1);
    EXPECT_EQ(captation->etat().eux, EtatVoie::active(QStringLiteral("Micro + son de Visio")));
    // Le libellé de la voie Moi suit : « Moi » une fois les autres entendus.
    EXPECT_EQ(captation->etat().etiquetteMoi, Etiquette::moi);
    arreter();
    // Rien ne l'efface.
    demarrer(SourceCaptation::applications, {kAppVisio});
    EXPECT_FALSE(captation->etat().euxEntendu);
    // Read before any sound is heard in the second capture, so the value can only come from the
    // first.
    EXPECT_TRUE(Defauts::standard().booleen(QStringLiteral("quorel.captation.sonVerifie"), false));
}

TEST_F(Superviseur, LesMicrosSeRangentParNomLesNombresParLeurValeur) {
    son.modifier([](Plateforme::EtatSon& e) {
        e.appareils = {micro(QStringLiteral("m10"), QStringLiteral("Micro 10")),
                       micro(QStringLiteral("m2"), QStringLiteral("Micro 2")), sortie(kSortie),
                       micro(QStringLiteral("casque"), QStringLiteral("casque")),
                       micro(QStringLiteral("fr.quorel.captation.1"), QStringLiteral("Agrégat"))};
        // Marks the output, third in the list, as alive, so its absence from the result cannot be
        // due to that.
        e.appareils[2].vivant = true;
        e.entreeParDefaut = QStringLiteral("m2");
    });
    creer();
    demarrer(SourceCaptation::microSeul);
    std::vector<QString> noms;
    for (const auto& a : captation->etat().micros)
        noms.push_back(a.nom);
    // Comparison by character code would put "Micro 10" before "Micro 2", and "casque" last
    // because of its lower case. The output and the aggregate device are left out, and the default
    // input, m2, gets no special place.
    EXPECT_EQ(noms,
              (std::vector<QString>{QStringLiteral("casque"), QStringLiteral("Micro 2"), QStringLiteral("Micro 10")}));
}
