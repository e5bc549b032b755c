/*
 * Drives a CapteurMicro over an in-memory sound layer and checks what opening, pausing and closing
 * a microphone leave behind. The fixture declares a few devices; a case opens one by uid, then
 * compares the returned format and ring with the captures son_ still holds. Faults are armed on
 * son_ before the call they must hit. The orphan count is static, so cases note it first and
 * compare only the difference.
 */
#include "Core/Captation/CapteurMicro.h"
#include "Plateforme/Son/SonEnMemoire.h"

#include <gtest/gtest.h>

using namespace Captation;
using Plateforme::AppareilSon;
using Plateforme::EtatSon;

namespace {

// The uid doubles as the name. Leaving out tampon makes the buffer size unknown, which is what
// sends periode() to its 512 frame value.
AppareilSon micro(const char* uid, std::int64_t canaux, double debit, std::optional<std::int64_t> tampon = {}) {
    AppareilSon a;
    a.uid = QString::fromLatin1(uid);
    a.nom = a.uid;
    a.canauxEntree = canaux;
    a.debit = debit;
    a.tailleTampon = tampon;
    return a;
}

class CapteurMicroTest : public ::testing::Test {
protected:
    void SetUp() override {
        son_.modifier([](EtatSon& e) {
            // Differs from the 48000 of most devices, so the 44100 expected for "sansDebit" can
            // only come from the graph.
            e.debitGraphe = 44100;
            // Each device carries its own edge: 64 channels exceed the limit of 32, a rate of 0
            // means none is stated, 0 input channels rules out capture, and "lent" has its own
            // rate but no buffer size.
            e.appareils = {micro("stereo", 2, 48000, 1024), micro("large", 64, 48000), micro("sansDebit", 1, 0),
                           micro("sortie", 0, 48000), micro("lent", 1, 44100)};
        });
    }
    // Null means the opening succeeded. The pointer aims into r, so it must not outlive that
    // result.
    static const ErreurCapteur* erreur(const std::variant<CapteurMicro::Ouverture, ErreurCapteur>& r) {
        return std::get_if<ErreurCapteur>(&r);
    }

    // Declared before capteur_, which is built on it; members die in reverse order, so the sensor
    // goes first.
    Plateforme::SonEnMemoire son_;
    CapteurMicro capteur_{son_, JournalCaptation{}};
};

}  // namespace

TEST_F(CapteurMicroTest, unMicroStereoSOuvreASonFormatAvecDeuxSecondesDAnneau) {
    const auto r = capteur_.ouvrir(QStringLiteral("stereo"));
    ASSERT_FALSE(erreur(r));
    const auto& o = std::get<CapteurMicro::Ouverture>(r);
    EXPECT_EQ(o.format, (FormatVoie{48000, 2}));
    EXPECT_EQ(o.anneau->canaux(), 2);
    // Two seconds at 48000 Hz make 96000 frames, and 96000 / 32 gives the 3000 packets below.
    EXPECT_EQ(o.anneau->capaciteTrames(), 96000);
    // 2 s de paquets même par paquets de 32 trames.
    EXPECT_EQ(o.anneau->capacitePaquets(), 3000);
    EXPECT_TRUE(capteur_.enMarche());
    EXPECT_EQ(capteur_.periode(), 1024.0 / 48000.0);

    // Les blocs livrés par le flux arrivent dans l'anneau.
    const auto captures = son_.captures();
    ASSERT_EQ(captures.size(), 1u);
    const float trames[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // One interleaved buffer: four floats over 2 channels, hence the 2 frames announced in
    // bloc.trames.
    const Plateforme::TamponAudio tampon{2, sizeof trames, trames};
    Plateforme::BlocCapture bloc;
    bloc.tampons = {1, &tampon};
    bloc.trames = 2;
    EXPECT_TRUE(captures[0]->livrer(bloc));
    std::vector<float> lus;
    o.anneau->vider([&](const AnneauAudio::Paquet& p) { lus.assign(p.echantillons.begin(), p.echantillons.end()); });
    EXPECT_EQ(lus, (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
}

TEST_F(CapteurMicroTest, auPlus32CanauxEtLeDebitDuGrapheQuandLAppareilNEnDitRien) {
    const auto large = capteur_.ouvrir(QStringLiteral("large"));
    ASSERT_FALSE(erreur(large));
    EXPECT_EQ(std::get<CapteurMicro::Ouverture>(large).format.canaux, 32);

    const auto sansDebit = capteur_.ouvrir(QStringLiteral("sansDebit"));
    ASSERT_FALSE(erreur(sansDebit));
    EXPECT_EQ(std::get<CapteurMicro::Ouverture>(sansDebit).format, (FormatVoie{44100, 1}));
    // Rouvrir ferme d'abord : une seule capture vivante.
    EXPECT_EQ(son_.captures().size(), 1u);
}

TEST_F(CapteurMicroTest, laPeriodeVaut512TramesQuandLeTamponEstInconnu) {
    // Before any opening the rate used is 48000, not the 44100 of the graph.
    EXPECT_EQ(capteur_.periode(), 512.0 / 48000.0);
    ASSERT_FALSE(erreur(capteur_.ouvrir(QStringLiteral("lent"))));
    EXPECT_EQ(capteur_.periode(), 512.0 / 44100.0);
}

TEST_F(CapteurMicroTest, unAppareilSansEntreeOuInconnuEstIntrouvableEtRienNEstOuvert) {
    // "sortie" is listed but has no input, "absent" is not listed at all; both must give the same
    // error.
    for (const char* uid : {"sortie", "absent"}) {
        SCOPED_TRACE(uid);
        const auto r = capteur_.ouvrir(QString::fromLatin1(uid));
        ASSERT_TRUE(erreur(r));
        EXPECT_EQ(*erreur(r), ErreurCapteur::appareilIntrouvable());
        EXPECT_FALSE(capteur_.ouverte());
    }
    // "stereo" is a valid device, so this error can only come from the layer, and it is carried as
    // a statut.
    son_.echouerProchaineOuverture(Plateforme::ErreurSon::refus);
    const auto r = capteur_.ouvrir(QStringLiteral("stereo"));
    ASSERT_TRUE(erreur(r));
    EXPECT_EQ(*erreur(r), ErreurCapteur::statut(Plateforme::ErreurSon::refus));
    EXPECT_TRUE(son_.captures().empty());
}

TEST_F(CapteurMicroTest, unDemarrageManqueDetruitLeFluxEtNeGardeLAnneauQueSansConfirmation) {
    son_.echouerDemarrages(true);
    const auto orphelins = AnneauAudio::nombreOrphelins();
    auto r = capteur_.ouvrir(QStringLiteral("stereo"));
    ASSERT_TRUE(erreur(r));
    EXPECT_EQ(erreur(r)->cas, ErreurCapteur::Cas::statut);
    EXPECT_TRUE(son_.captures().empty());
    // The destruction was confirmed, so nothing can write to the ring any more and it is not kept.
    EXPECT_EQ(AnneauAudio::nombreOrphelins(), orphelins);
    EXPECT_FALSE(capteur_.ouverte());

    // Start failures are still armed, so this second opening fails at the same step; only the
    // missing confirmation differs, and it alone adds one orphan.
    son_.nePasConfirmerDestructions(true);
    r = capteur_.ouvrir(QStringLiteral("stereo"));
    ASSERT_TRUE(erreur(r));
    EXPECT_EQ(AnneauAudio::nombreOrphelins(), orphelins + 1);
    EXPECT_FALSE(capteur_.ouverte());
}

TEST_F(CapteurMicroTest, fermerDetruitLeFluxEtUneDestructionNonConfirmeeGardeLAnneau) {
    auto r = capteur_.ouvrir(QStringLiteral("stereo"));
    ASSERT_FALSE(erreur(r));
    auto anneau = std::get<CapteurMicro::Ouverture>(r).anneau;
    const auto orphelins = AnneauAudio::nombreOrphelins();
    capteur_.fermer();
    EXPECT_TRUE(anneau->ferme());
    EXPECT_TRUE(son_.captures().empty());
    EXPECT_FALSE(capteur_.ouverte());
    EXPECT_FALSE(capteur_.uid());
    EXPECT_EQ(AnneauAudio::nombreOrphelins(), orphelins);
    // La période reste celle du dernier appareil.
    EXPECT_EQ(capteur_.periode(), 1024.0 / 48000.0);

    r = capteur_.ouvrir(QStringLiteral("stereo"));
    ASSERT_FALSE(erreur(r));
    anneau = std::get<CapteurMicro::Ouverture>(r).anneau;
    son_.nePasConfirmerDestructions(true);
    capteur_.fermer();
    EXPECT_TRUE(anneau->ferme());
    // Closing still counts as done for the sensor, but the unconfirmed stream leaves exactly one
    // ring kept.
    EXPECT_EQ(AnneauAudio::nombreOrphelins(), orphelins + 1);
    EXPECT_FALSE(capteur_.ouverte());
    capteur_.fermer();  // rien à fermer
}

TEST_F(CapteurMicroTest, laPauseGardeLeFluxEtLAnneau) {
    ASSERT_FALSE(erreur(capteur_.ouvrir(QStringLiteral("stereo"))));
    EXPECT_TRUE(capteur_.suspendre());
    EXPECT_FALSE(capteur_.enMarche());
    // The capture must still exist while stopped: a pause that destroyed it would leave this list
    // empty.
    ASSERT_EQ(son_.captures().size(), 1u);
    EXPECT_FALSE(son_.captures()[0]->enMarche());
    EXPECT_TRUE(capteur_.reprendre());
    EXPECT_TRUE(capteur_.enMarche());
    EXPECT_TRUE(son_.captures()[0]->enMarche());
}
