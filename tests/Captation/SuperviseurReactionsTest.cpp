// Le superviseur à travers la façade : ses réactions aux appareils, la santé
// du micro, les états publiés des voies et la levée de la règle de l'autre
// client, sur la doublure de la couche audio, en temps virtuel.

#include "BancCaptation.h"

#include "Core/Captation/Sante.h"

using namespace Captation;
using namespace Captation::Banc;

namespace {

class Reactions : public BancCaptation {
protected:
    // Un événement d'une propriété d'un appareil, puis le temps du regroupement.
    void changer(const QString& uid, Plateforme::ProprieteSon propriete) {
        son.emettre({Plateforme::EvenementSon::Genre::appareil, 0, uid, propriete});
        traiter();
    }
    // Returns null when the alert is not raised. Use the pointer before time moves on again, as a
    // new state may replace the alert it points to.
    const AlerteCaptation* trouver(AlerteCaptation::Cas cas) const {
        for (const auto& a : captation->etat().alertes)
            if (a.cas() == cas)
                return &a;
        return nullptr;
    }
};

const IdentiteApplication kAppAppel{CleApplication(QStringLiteral("bundle:org.exemple.Appel")),
                                    QStringLiteral("Appel")};
// The tests recognise a reaction by its log line, so a change of wording in the supervisor must be
// carried over here. compter accepts the start of a line: "moi : flux ouvert" also counts lines
// that go on with channels and rate.
const QString kLigneSortie = QStringLiteral("eux : débit ou vie d'une sortie suivie changé, reconstruction due");
const QString kLigneMicro = QStringLiteral("moi : format du micro changé, reconstruction due");

}  // namespace

TEST_F(Reactions, ChaqueChangementDAppareilNeRefaitQueLaVoieQuIlTouche) {
    using P = Plateforme::ProprieteSon;
    struct Cas {
        const char* nom;
        QString uid;
        P propriete;
        int fois;  // événements de suite, avant la réévaluation
        bool euxRefaite;
        bool moiRefaite;
    };
    const QString autreMicro = QStringLiteral("micro-casque");
    // Only a change of rate or life on the followed output makes a rebuild due. Volume and mute do
    // not alter the stream, a micro that is not read concerns nobody, and a rate event without a
    // new rate is no change. The micro's voice stays untouched in every row.
    for (const Cas& c : {Cas{"volume de la sortie suivie", kSortie, P::volume, 1, false, false},
                         Cas{"coupure de la sortie suivie", kSortie, P::coupure, 1, false, false},
                         Cas{"débit de la sortie suivie, deux fois", kSortie, P::debit, 2, true, false},
                         Cas{"vie de la sortie suivie", kSortie, P::vie, 1, true, false},
                         Cas{"format d'un micro qui n'est pas lu", autreMicro, P::format, 1, false, false},
                         Cas{"débit du micro lu, inchangé", kMicro, P::debit, 1, false, false}}) {
        SCOPED_TRACE(c.nom);
        lignes.clear();
        // The device list is set again for each row, with a second micro that is present but not
        // read.
        son.modifier([&](Plateforme::EtatSon& e) {
            e.appareils = {micro(kMicro, QStringLiteral("Micro USB")), sortie(kSortie),
                           micro(autreMicro, QStringLiteral("Casque"))};
        });
        poserProcessus({processus(kPidVisio, false, true)});
        creer();
        demarrer(SourceCaptation::applications, {kAppVisio});
        // Les deux voies livrent : seul le changement peut refaire une voie.
        amplitude = 0.1f;
        amplitudeEux = 0.1f;
        avancer(1000, 50);
        ASSERT_NE(captureEux(), nullptr);
        ASSERT_NE(captureMicro(), nullptr);
        ASSERT_TRUE(superviseur().plan());
        EXPECT_EQ(superviseur().plan()->sortiesSuivies, std::vector<QString>{kSortie});
        // The opening itself writes these lines, so the counts are taken before the change and
        // only the difference is judged afterwards.
        const int eux = compter(QStringLiteral("eux : flux et liens créés"));
        const int moi = compter(QStringLiteral("moi : flux ouvert"));

        // Deux changements avant la réévaluation : une seule ligne.
        for (int i = 0; i < c.fois; ++i)
            changer(c.uid, c.propriete);
        // Checked before the clock moves on: the rebuild is noted as due at once, but carried out
        // only at the next evaluation. That gap is what lets two events merge into one rebuild.
        EXPECT_EQ(superviseur().dues().count(VoieCaptation::eux), c.euxRefaite ? 1u : 0u);
        avancer(1500, 50);
        EXPECT_EQ(compter(kLigneSortie), c.euxRefaite ? 1 : 0);
        EXPECT_EQ(compter(QStringLiteral("eux : flux et liens créés")), eux + (c.euxRefaite ? 1 : 0));
        EXPECT_EQ(compter(kLigneMicro), c.moiRefaite ? 1 : 0);
        EXPECT_EQ(compter(QStringLiteral("moi : flux ouvert")), moi + (c.moiRefaite ? 1 : 0));
        // A due rebuild must be consumed once done; if it stayed, the voice would be rebuilt again
        // at a later evaluation.
        EXPECT_TRUE(superviseur().dues().empty());
        ASSERT_NE(captureEux(), nullptr);
        EXPECT_TRUE(captureEux()->enMarche());
        arreter();
        // Destroys the facade so that the next row starts from a new one and not from the state of
        // this row.
        captation.reset();
    }
}

TEST_F(Reactions, UnMicroDeSoixanteQuatreCanauxEstLuSurTrenteDeux) {
    struct Cas {
        std::int64_t canaux;  // annoncés après le changement
        bool refaite;
    };
    // At most 32 channels are read, so going from 64 to 33 or 32 leaves the opened stream as it
    // was. Only 31 falls below what is being read. Comparing the 32 opened channels with the raw
    // 64 announced would see a change at each event and reopen the micro for nothing.
    for (const Cas c : {Cas{64, false}, Cas{33, false}, Cas{32, false}, Cas{31, true}}) {
        SCOPED_TRACE(testing::Message() << c.canaux << " canaux");
        lignes.clear();
        // The first device of the double is the micro. Its count is put back to 64 before each
        // opening, as the previous row changed it.
        son.modifier([](Plateforme::EtatSon& e) { e.appareils.front().canauxEntree = 64; });
        creer();
        demarrer(SourceCaptation::microSeul);
        amplitude = 0.1f;
        avancer(500);
        ASSERT_NE(captureMicro(), nullptr);
        EXPECT_TRUE(aEcrit(QStringLiteral("moi : flux ouvert, 32 canal(aux) sur 64, 48000 Hz")));
        son.modifier([&](Plateforme::EtatSon& e) { e.appareils.front().canauxEntree = c.canaux; });
        son.emettre({Plateforme::EvenementSon::Genre::appareil, 0, kMicro, Plateforme::ProprieteSon::format});
        avancer(1500);
        EXPECT_EQ(compter(kLigneMicro), c.refaite ? 1 : 0);
        // The count includes the first opening: two means one rebuild, one means none.
        EXPECT_EQ(compter(QStringLiteral("moi : flux ouvert")), c.refaite ? 2 : 1);
        arreter();
        captation.reset();
    }
}

TEST_F(Reactions, UnTapDeSoixanteQuatreCanauxInchangeNeSeRefaitPas) {
    son.formatEux({48000, 64});
    poserProcessus({processus(kPidVisio, false, true)});
    creer();
    demarrer(SourceCaptation::applications, {kAppVisio});
    amplitudeEux = 0.1f;
    avancer(1000, 50);
    ASSERT_NE(captureEux(), nullptr);
    EXPECT_TRUE(aEcrit(QStringLiteral("eux : flux et liens créés")));
    // The event says that the format may have changed, but the double still gives 48000 Hz and 64
    // channels. The supervisor has to compare the format instead of trusting the event, so the
    // stream is created only once.
    son.emettre({Plateforme::EvenementSon::Genre::formatCapture});
    traiter();
    avancer(1500, 50);
    EXPECT_EQ(compter(QStringLiteral("eux : format du tap changé")), 0);
    EXPECT_EQ(compter(QStringLiteral("eux : flux et liens créés")), 1);
}

TEST_F(Reactions, UnMicroQuiNeRappellePlusEstRefaitApresVingtPeriodesOuDeuxSecondes) {
    struct Cas {
        std::int64_t tampon;  // trames par cycle, à 48 kHz
        qint64 delaiMs;       // le plus grand de 20 périodes et de 2 s
    };
    // At 48 kHz, 480 frames last 10 ms and 20 periods only 200 ms, so the 2 s minimum applies.
    // 12000 frames last 250 ms and 20 periods reach 5 s, which then wins: a fixed 2 s would cover
    // only eight cycles of such a device.
    for (const Cas c : {Cas{480, 2000}, Cas{12000, 5000}}) {
        SCOPED_TRACE(testing::Message() << "tampon de " << c.tampon);
        lignes.clear();
        instants.clear();
        son.modifier([&](Plateforme::EtatSon& e) { e.appareils.front().tailleTampon = c.tampon; });
        poserProcessus({processus(kPidVisio, false, true)});
        creer();
        demarrer(SourceCaptation::applications, {kAppVisio});
        amplitude = 0.1f;
        amplitudeEux = 0.1f;
        // Lets both voices deliver first, so that the wait is measured from a stream that was
        // running and not from an opening.
        avancer(3000, 50);
        ASSERT_NE(captureMicro(), nullptr);
        // Le micro se tait, le son des autres continue.
        amplitude = 0;
        const qint64 silence = horloge.monotoneMs();
        avancer(8000, 50);
        const auto refaite = instantsDe(QStringLiteral("moi : plus aucun rappel de l'IOProc, reconstruction due"));
        ASSERT_FALSE(refaite.empty());
        // The rebuild must not come before the delay. The 300 ms above it leave room for the
        // interval between evaluations. Only the first one is judged, since the micro stays quiet
        // and others may follow.
        EXPECT_GT(refaite[0] - silence, c.delaiMs);
        EXPECT_LE(refaite[0] - silence, c.delaiMs + 300);
        arreter();
        captation.reset();
    }
}

TEST_F(Reactions, UnMicroBienPlusBasQueDHabitudeEstSignale) {
    struct Cas {
        double niveauDB;  // efficace, du son capté
        bool plusBas;     // le plancher habituel est à -60 dB
    };
    // The median of the stored floors is -60 dB: a micro at -76 is 16 dB below and is reported,
    // one at -74 is 14 dB below and is not.
    for (const Cas c : {Cas{-76, true}, Cas{-74, false}}) {
        SCOPED_TRACE(testing::Message() << c.niveauDB << " dB");
        // The references are written before the facade is created and filed under the identifier
        // of the micro that will be opened.
        ASSERT_TRUE(ReferencesNiveauMicro::ecrire({{kMicro, ReferenceNiveau{{-61, -60, -59}, {-30, -30, -30}}}}));
        creer();
        demarrer(SourceCaptation::microSeul);
        // The root of 2 is the ratio between the peak of a sine and its RMS, so the requested
        // level is an RMS one: for -76 dB, a peak of about 0.00022.
        amplitude = float(std::sqrt(2.0) * std::pow(10.0, c.niveauDB / 20));
        // Moins de 300 niveaux (30 s) : rien n'est jugé.
        avancer(25000, 50);
        EXPECT_FALSE(alerte(AlerteCaptation::Cas::microPlusBas));
        // Brings the total to 33 s, past the 300 levels that the judgement needs.
        avancer(8000, 50);
        const AlerteCaptation* a = trouver(AlerteCaptation::Cas::microPlusBas);
        EXPECT_EQ(a != nullptr, c.plusBas);
        if (a) {
            EXPECT_EQ(*a, AlerteCaptation::microPlusBas(QStringLiteral("Micro USB")));
        }
        arreter();
        captation.reset();
    }
}

TEST_F(Reactions, UnAutreMicroLuSAnnonceQuatreSecondesLeMemeJamais) {
    son.modifier(
        [](Plateforme::EtatSon& e) { e.appareils.push_back(micro(QStringLiteral("m2"), QStringLiteral("Micro 2"))); });
    creer();
    demarrer(SourceCaptation::microSeul);
    amplitude = 0.1f;
    avancer(2000, 50);
    ASSERT_NE(captureMicro(), nullptr);

    // Le même micro rouvert (son débit a changé) : aucune annonce.
    son.modifier([](Plateforme::EtatSon& e) { e.appareils.front().debit = 44100; });
    // The rate really differs here, so the micro is reopened, but its identifier is the same and
    // the user has nothing to learn from it.
    changer(kMicro, Plateforme::ProprieteSon::debit);
    avancer(2000, 50);
    EXPECT_EQ(compter(QStringLiteral("moi : flux ouvert")), 2);
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::microChange));

    // Un autre micro choisi : l'annonce porte son nom, 4 s durant.
    superviseur().geste(GesteCaptation::micro(QStringLiteral("m2")));
    traiter();
    const auto ouvertures = instantsDe(QStringLiteral("moi : flux ouvert"));
    ASSERT_EQ(ouvertures.size(), 3u);
    ASSERT_NE(captureMicro(), nullptr);
    EXPECT_EQ(captureMicro()->uid(), QStringLiteral("m2"));
    // The 4 s run from the opening of the new micro, not from the gesture. The alert is looked for
    // at 3.5 s and must be gone by 5.1 s, which leaves some margin on both sides.
    avancerJusqua(ouvertures.back(), 3500, 50);
    const AlerteCaptation* a = trouver(AlerteCaptation::Cas::microChange);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(*a, AlerteCaptation::microChange(QStringLiteral("Micro 2")));
    avancerJusqua(ouvertures.back(), 5100, 50);
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::microChange));
}

TEST_F(Reactions, UnMicroBluetoothQueNulNeTientAttendSansSOuvrir) {
    son.modifier([](Plateforme::EtatSon& e) {
        e.appareils.front().transport = Plateforme::TransportSon::bluetooth;
        e.appareils.front().nom = QStringLiteral("Casque BT");
    });
    creer();
    demarrer(SourceCaptation::microSeul);
    avancer(1500, 50);
    // Waiting is a state of its own, with its reason, and no capture object may exist meanwhile:
    // captureMicro() has to be null, not merely stopped.
    EXPECT_EQ(captation->etat().moi, EtatVoie::enAttente(QStringLiteral("bluetoothNonTenu")));
    const AlerteCaptation* a = trouver(AlerteCaptation::Cas::attenteMicroBluetooth);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(*a, AlerteCaptation::attenteMicroBluetooth(QStringLiteral("Casque BT")));
    EXPECT_EQ(captureMicro(), nullptr);

    // Une visio le prend : il est lu, actif dès ses premières données.
    poserProcessus({processus(kPidVisio, true, false)});
    avancer(1000, 50);
    ASSERT_NE(captureMicro(), nullptr);
    // The amplitude is still 0, so the micro is open but has delivered nothing. The voice stays in
    // opening and turns active only when data arrive, which also lifts the alert.
    EXPECT_EQ(captation->etat().moi, EtatVoie::ouverture());
    amplitude = 0.1f;
    avancer(1500, 50);
    EXPECT_EQ(captation->etat().moi, EtatVoie::active(QStringLiteral("Casque BT")));
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::attenteMicroBluetooth));
}

TEST_F(Reactions, UneExclusiviteAnnonceeNEmpechePasDeLireLeMicroIci) {
    poserProcessus({processus(kPidAppel, true, false)});
    // The device claims that the process of the call holds it exclusively. Since data do arrive,
    // the voice must be active and no exclusivity alert raised: what is received counts more than
    // what is announced.
    son.modifier([](Plateforme::EtatSon& e) { e.appareils.front().exclusivitePID = kPidAppel; });
    creer();
    demarrer(SourceCaptation::microSeul);
    amplitude = 0.1f;
    avancer(1500, 50);
    EXPECT_EQ(captation->etat().moi, EtatVoie::active(QStringLiteral("Micro USB")));
    EXPECT_FALSE(alerte(AlerteCaptation::Cas::microEnExclusivite));
}

TEST_F(Reactions, LeMicroPerduNommeLeSonQueLesAutresGardent) {
    struct Cas {
        const char* nom;
        SourceCaptation source;
        bool appelJoue;  // Visio joue toujours
        SonDe attendu;
    };
    // In the first two rows both applications are captured, but the alert names only those that
    // have played: one gives its name, two give the plural. When the whole computer is captured,
    // no application is named.
    for (const Cas& c :
         {Cas{"seule Visio a joué", SourceCaptation::applications, false, SonDe::application(QStringLiteral("Visio"))},
          Cas{"les deux ont joué", SourceCaptation::applications, true, SonDe::applications()},
          Cas{"tout l'ordinateur", SourceCaptation::toutLeMac, false, SonDe::mac()}}) {
        SCOPED_TRACE(c.nom);
        // The previous row removed the micro and the default input, so both are put back before
        // the next start.
        son.modifier([](Plateforme::EtatSon& e) {
            e.appareils = {micro(kMicro, QStringLiteral("Micro USB")), sortie(kSortie)};
            e.entreeParDefaut = kMicro;
        });
        poserProcessus({processus(kPidVisio, false, true), processus(kPidAppel, false, c.appelJoue)});
        creer();
        demarrer(c.source, {kAppVisio, kAppAppel});
        amplitude = 0.1f;
        amplitudeEux = 0.1f;
        avancer(2000, 50);
        ASSERT_NE(captureEux(), nullptr);
        ASSERT_TRUE(captureEux()->enMarche());
        // The micro is the first device. It leaves the list together with the default input, so
        // there is no other micro to fall back on.
        son.modifier([](Plateforme::EtatSon& e) {
            e.appareils.erase(e.appareils.begin());
            e.entreeParDefaut.reset();
        });
        avancer(1500, 50);
        const AlerteCaptation* a = trouver(AlerteCaptation::Cas::microDeconnecte);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(*a, AlerteCaptation::microDeconnecte(QStringLiteral("Micro USB"), c.attendu));
        arreter();
        captation.reset();
    }
}

TEST_F(Reactions, LeReglageLevePendantLAppelLibereAussitotSaufUnClientInconnu) {
    constexpr std::int32_t kPidInconnu = 30;  // absent de la table des processus
    struct Cas {
        const char* nom;
        std::int32_t client;
        bool sansDelai;
    };
    // A client that can be named has its suspension lifted at the next plan once the setting is
    // off. One that cannot be named keeps the usual delay of 2 s.
    for (const Cas c : {Cas{"client identifié", kPidAppel, true}, Cas{"client inconnu", kPidInconnu, false}}) {
        SCOPED_TRACE(c.nom);
        lignes.clear();
        instants.clear();
        poserProcessus({processus(kPidVisio, true, true)});
        creer();
        demarrer(SourceCaptation::applications, {kAppVisio});
        amplitudeEux = 0.1f;
        avancer(1000, 50);
        ASSERT_EQ(captation->etat().eux, EtatVoie::active(QStringLiteral("Micro + son de Visio")));
        // The second process starts reading the micro while Visio's sound is being captured, which
        // suspends the voice of the others. Both rows need this state before the setting changes.
        poserProcessus({processus(kPidVisio, true, true), processus(c.client, true, false)});
        avancer(1000, 50);
        ASSERT_EQ(captation->etat().eux, EtatVoie::suspendue(QStringLiteral("autreClientDuMicro")));

        // Le réglage tombe, l'appel tient toujours le micro ; le plan suivant
        // vient d'un événement.
        superviseur().poserDrapeauAutreClient(false);
        traiter();
        // This event changes nothing in the device list; it serves to bring about a new plan,
        // which will see that the setting is off.
        son.emettre({Plateforme::EvenementSon::Genre::listeAppareils});
        traiter();
        const qint64 evenement = horloge.monotoneMs();
        avancerJusqua(evenement, 500, 50);
        // After 500 ms only the lifting without delay can have happened, so this check separates
        // the two rows well before the 2 s are over.
        EXPECT_EQ(compter(QStringLiteral("règle de l'autre client levée sans délai : aucun client n'a rendu le micro")),
                  c.sansDelai ? 1 : 0);
        EXPECT_EQ(captation->etat().eux.cas == EtatVoie::Cas::suspendue, !c.sansDelai);
        avancerJusqua(evenement, 3500, 50);
        const auto levee = instantsDe(QStringLiteral("règle de l'autre client levée après 2.0 s sans autre client"));
        // The two log lines exclude each other: the known client must not also write the line with
        // the delay.
        ASSERT_EQ(levee.size(), c.sansDelai ? 0u : 1u);
        if (!c.sansDelai) {
            // The 2 s count from the plan that follows the event. The extra 600 ms allow for the
            // evaluation that notices the end of the delay.
            EXPECT_GE(levee[0] - evenement, 2000);
            EXPECT_LE(levee[0] - evenement, 2600);
        }
        // Both rows end in the same state: the voice captures again although the other client
        // still holds the micro.
        EXPECT_EQ(captation->etat().eux, EtatVoie::active(QStringLiteral("Micro + son de Visio")));
        arreter();
        captation.reset();
    }
}

TEST_F(Reactions, UneCreationDuTapQuiTardeAttendLInviteSeulementSiLeSonNAJamaisEteVerifie) {
    for (const bool verifie : {false, true}) {
        SCOPED_TRACE(verifie ? "son déjà vérifié" : "son jamais vérifié");
        // This setting remembers whether the sound of the others was ever verified. If it was, a
        // slow creation is no sign of a pending permission prompt and must not raise the alert.
        Defauts::standard().ecrire(QStringLiteral("quorel.captation.sonVerifie"), verifie);
        poserProcessus({processus(kPidVisio, false, true)});
        creer();
        demarrer(SourceCaptation::applications, {kAppVisio});
        avancer(1000, 50);
        ASSERT_NE(captureEux(), nullptr);
        EXPECT_FALSE(alerte(AlerteCaptation::Cas::autorisationEnAttente));

        // La sortie suivie change : le tap est refait, mais seule la file du
        // superviseur tourne, la création reste en vol.
        changer(kSortie, Plateforme::ProprieteSon::debit);
        QObject* file = superviseur().file().contexte();
        // Moves the clock by 40 x 50 ms = 2 s while delivering only the events posted to the
        // supervisor's queue. Using avancer would also run the creation and end the wait that is
        // under test. Several passes per step leave room for events that the handlers post
        // themselves.
        for (int i = 0; i < 40; ++i) {
            horloge.avancer(50);
            for (int j = 0; j < 5; ++j)
                QCoreApplication::sendPostedEvents(file, 0);
        }
        // Asks the supervisor directly: with only its own queue served, the state published by the
        // facade may lag behind.
        const auto& alertes = superviseur().alertes();
        EXPECT_EQ(std::any_of(alertes.begin(), alertes.end(),
                              [](const auto& a) { return a.cas() == AlerteCaptation::Cas::autorisationEnAttente; }),
                  !verifie);

        // La création aboutit : l'attente tombe.
        avancer(1500, 50);
        ASSERT_NE(captureEux(), nullptr);
        EXPECT_FALSE(alerte(AlerteCaptation::Cas::autorisationEnAttente));
        arreter();
        captation.reset();
    }
}

TEST_F(Reactions, LeLibelleDeMoiSuitLaSeparationDuSonDesAutres) {
    struct Cas {
        const char* nom;
        SourceCaptation source;
        Plateforme::TerminalSon terminal;  // de la sortie suivie
        bool separable;
        Etiquette etiquette;
    };
    // With the others' sound suspended, loudspeakers let it into the micro, so the voice is not
    // separable and is labelled as a plain micro; a headset keeps it apart and the label is moi.
    // With the micro alone there is nothing to separate, so separable is true even on
    // loudspeakers, and the label is participant.
    for (const Cas& c : {Cas{"haut-parleurs, son des autres suspendu", SourceCaptation::applications,
                             Plateforme::TerminalSon::hautParleur, false, Etiquette::micro},
                         Cas{"casque, son des autres suspendu", SourceCaptation::applications,
                             Plateforme::TerminalSon::casque, true, Etiquette::moi},
                         Cas{"micro seul", SourceCaptation::microSeul, Plateforme::TerminalSon::hautParleur, true,
                             Etiquette::participant}}) {
        SCOPED_TRACE(c.nom);
        // The second device is the followed output; the first is the micro.
        son.modifier([&](Plateforme::EtatSon& e) { e.appareils[1].terminalSortie = c.terminal; });
        poserProcessus({processus(kPidVisio, false, true)});
        creer();
        demarrer(c.source, {kAppVisio});
        amplitude = 0.1f;
        amplitudeEux = 0.1f;
        avancer(1500, 50);
        // Un appel prend le micro : le son des autres, s'il est capté, se suspend.
        poserProcessus({processus(kPidVisio, false, true), processus(kPidAppel, true, false)});
        avancer(1500, 50);
        if (c.source == SourceCaptation::applications) {
            // The others must have been heard before the suspension. Otherwise the two application
            // rows would be testing a recording that never had their sound.
            ASSERT_TRUE(captation->etat().euxEntendu);
            ASSERT_EQ(captation->etat().eux, EtatVoie::suspendue(QStringLiteral("autreClientDuMicro")));
        }
        // The coupling has not been measured, so the terminal alone makes the difference between
        // the first two rows.
        ASSERT_EQ(captation->etat().couplage.cas(), EtatCouplage::Cas::inconnu);
        EXPECT_EQ(captation->etat().separable, c.separable);
        EXPECT_EQ(captation->etat().etiquetteMoi, c.etiquette);
        arreter();
        captation.reset();
    }
}

TEST_F(Reactions, EnVeilleLeMicroSeFermeAvantLeSonDesAutres) {
    poserProcessus({processus(kPidVisio, false, true)});
    creer();
    demarrer(SourceCaptation::applications, {kAppVisio});
    amplitude = 0.1f;
    amplitudeEux = 0.1f;
    avancer(1500, 50);
    // Drops the lines of the start, so that the first one found for either voice comes from
    // falling asleep.
    lignes.clear();
    instants.clear();
    veille.endormir();
    traiter();
    const auto ordre = std::find_if(lignes.begin(), lignes.end(), [](const QString& l) {
        return l.startsWith(QStringLiteral("moi : ")) || l.startsWith(QStringLiteral("eux : "));
    });
    ASSERT_NE(ordre, lignes.end());
    // The order is read from the log, as the two voices end up stopped whichever was closed first.
    EXPECT_EQ(*ordre, QStringLiteral("moi : arreterMoi"));
    // Exactly one line for the others' voice: it is stopped without being rebuilt on the way.
    EXPECT_EQ(lignesDe(QStringLiteral("eux : ")), std::vector<QString>{QStringLiteral("eux : arreterEux")});
    EXPECT_EQ(captation->etat().moi, EtatVoie::suspendue(QStringLiteral("veilleDuMac")));
    EXPECT_EQ(captation->etat().eux, EtatVoie::suspendue(QStringLiteral("veilleDuMac")));
    ASSERT_NE(captureMicro(), nullptr);
    ASSERT_NE(captureEux(), nullptr);
    // The capture objects survive the sleep; they are stopped, not destroyed.
    EXPECT_FALSE(captureMicro()->enMarche());
    EXPECT_FALSE(captureEux()->enMarche());
}

TEST_F(Reactions, PendantLeDelaiDeLaRegleUnePauseSuspendPourSaPropreRaison) {
    poserProcessus({processus(kPidVisio, true, true)});
    creer();
    demarrer(SourceCaptation::applications, {kAppVisio});
    amplitudeEux = 0.1f;
    avancer(1000, 50);
    // The call takes the micro for a moment, which suspends the others' voice for the rule and
    // sets the scene for the delay.
    poserProcessus({processus(kPidVisio, true, true), processus(kPidAppel, true, false)});
    avancer(1000, 50);
    ASSERT_EQ(captation->etat().eux, EtatVoie::suspendue(QStringLiteral("autreClientDuMicro")));

    // L'appel rend le micro, puis une pause dans les 2 s : la pause passe telle quelle.
    poserProcessus({processus(kPidVisio, true, true)});
    const qint64 depart = horloge.monotoneMs();
    // 1.2 s after the release the 2 s are not over, so the rule still holds and still gives its
    // own reason.
    avancerJusqua(depart, 1200, 50);
    EXPECT_EQ(captation->etat().eux, EtatVoie::suspendue(QStringLiteral("autreClientDuMicro")));
    superviseur().geste(GesteCaptation::pause());
    traiter();
    // The pause replaces the reason shown without waiting for the delay to run out, and it must
    // not pass for a lifting of the rule. The text counted next is the common start of both
    // lifting lines, so it covers the two of them.
    EXPECT_EQ(captation->etat().eux, EtatVoie::suspendue(QStringLiteral("pause")));
    EXPECT_EQ(compter(QStringLiteral("règle de l'autre client levée")), 0);

    // Reprise passé le délai : la règle est levée à ce plan-là et Eux capte.
    avancerJusqua(depart, 3000, 50);
    // At 3 s the delay has run out during the pause. The plan made on resuming lifts the rule,
    // once, so the user does not wait another 2 s after the pause.
    superviseur().geste(GesteCaptation::reprendre());
    traiter();
    avancer(500, 50);
    EXPECT_EQ(compter(QStringLiteral("règle de l'autre client levée après 2.0 s sans autre client")), 1);
    EXPECT_EQ(captation->etat().eux, EtatVoie::active(QStringLiteral("Micro + son de Visio")));
}
