/*
 * Pins down the value semantics of the capture types: default state, equality, hashing,
 * descriptions and the shared microphone availability. Most tests build values through named
 * factories and compare pairs that differ in one respect, so a failure points at the case or
 * payload that equality overlooks. The last test works on a shared object instead, and has to
 * leave it as it found it.
 */
#include "Core/Captation/TypesCaptation.h"

#include <gtest/gtest.h>

using namespace Captation;

namespace {

IdentiteApplication application(const char* cle, const char* nom) {
    return {CleApplication(QString::fromLatin1(cle)), QString::fromLatin1(nom)};
}

// The uid doubles as the display name, so two microphones with different uids differ in both.
Appareil micro(const char* uid) {
    Appareil a;
    a.uid = QString::fromLatin1(uid);
    a.nom = a.uid;
    a.canauxEntree = 1;
    return a;
}

}  // namespace

TEST(TypesCaptation, lEtatAuReposEstCeluiDUneFacadeNeuve) {
    const EtatCaptation repos;
    EXPECT_FALSE(repos.enCours);
    EXPECT_EQ(repos.moi, EtatVoie::inactive());
    EXPECT_EQ(repos.eux, EtatVoie::inactive());
    EXPECT_EQ(repos.source, SourceCaptation::applications);
    EXPECT_EQ(repos.etiquetteMoi, Etiquette::micro);
    EXPECT_TRUE(repos.separable);
    EXPECT_EQ(repos.couplage, EtatCouplage::inconnu());
    EXPECT_FALSE(repos.microLu);
}

TEST(TypesCaptation, lOrdreDesListesDeLEtatCompte) {
    EtatCaptation a;
    a.applicationsSuivies = {application("bundle:a", "A"), application("bundle:b", "B")};
    a.applicationsAuMicro = a.applicationsSuivies;
    a.micros = {micro("m1"), micro("m2")};
    a.alertes = {AlerteCaptation::voixAttenuee(), AlerteCaptation::parolesNonTranscrites()};
    // A state must first equal itself, otherwise the inequalities below would prove nothing.
    ASSERT_EQ(a, a);
    // Each function swaps two distinct elements of one list and touches nothing else, so every
    // list is tested for order on its own.
    const std::vector<std::function<void(EtatCaptation&)>> inversions = {
        [](EtatCaptation& e) { std::swap(e.applicationsSuivies[0], e.applicationsSuivies[1]); },
        [](EtatCaptation& e) { std::swap(e.applicationsAuMicro[0], e.applicationsAuMicro[1]); },
        [](EtatCaptation& e) { std::swap(e.micros[0], e.micros[1]); },
        [](EtatCaptation& e) { std::swap(e.alertes[0], e.alertes[1]); },
    };
    for (std::size_t i = 0; i < inversions.size(); ++i) {
        SCOPED_TRACE(i);
        // A fresh copy for each swap keeps the previous inversion from hiding the next one.
        EtatCaptation b = a;
        inversions[i](b);
        EXPECT_NE(a, b);
    }
}

TEST(TypesCaptation, lEtatDUneVoieSeDistingueParSonCasPuisSonTexte) {
    const auto raison = QStringLiteral("en pause");
    EXPECT_NE(EtatVoie::enAttente(raison), EtatVoie::suspendue(raison));
    // The text is the same on both sides, so the hashes can differ only if the case is mixed in.
    EXPECT_NE(qHash(EtatVoie::enAttente(raison)), qHash(EtatVoie::suspendue(raison)));
    EXPECT_EQ(qHash(EtatVoie::active(QStringLiteral("Micro"))), qHash(EtatVoie::active(QStringLiteral("Micro"))));
    EXPECT_NE(EtatVoie::active(QStringLiteral("A")), EtatVoie::active(QStringLiteral("B")));
}

TEST(TypesCaptation, lesGestesEtLesFinsSeComparentParCasEtValeurs) {
    EXPECT_EQ(GesteCaptation::micro(std::nullopt), GesteCaptation::micro(std::nullopt));
    EXPECT_NE(GesteCaptation::micro(QStringLiteral("m")), GesteCaptation::micro(std::nullopt));
    EXPECT_NE(GesteCaptation::couperMesParoles(true), GesteCaptation::couperMesParoles(false));
    // Both gestures carry true: only the case tells them apart.
    EXPECT_NE(GesteCaptation::couperMesParoles(true), GesteCaptation::transcrireQuandMeme(true));
    EXPECT_NE(GesteCaptation::retirer(CleApplication(QStringLiteral("bundle:a"))),
              GesteCaptation::retirer(CleApplication(QStringLiteral("bundle:b"))));
    // Same application on both sides; only the number, 30 against 20, makes the difference.
    EXPECT_NE(EvenementFin::microRendu(application("bundle:a", "A"), 30),
              EvenementFin::microRendu(application("bundle:a", "A"), 20));
    EXPECT_NE(EvenementFin::terminer(std::nullopt), EvenementFin::terminer(application("bundle:a", "A")));
}

TEST(TypesCaptation, seulAucuneVoieADuTexteEtIlNommeCetOrdinateur) {
    EXPECT_EQ(description(ErreurCaptation::aucuneVoie),
              QStringLiteral("Aucun micro n'est branché sur cet ordinateur. Branchez un micro ou un casque, puis "
                             "relancez l'enregistrement."));
    EXPECT_FALSE(description(ErreurCaptation::dejaEnCours));
}

TEST(TypesCaptation, laDisponibiliteDuMicroEstVraieAuDepartEtAnnonceSesChangements) {
    // The instance is shared, so its state outlives this test. The first expectation holds only if
    // nothing has published false before.
    auto& d = DisponibiliteMicro::partage();
    EXPECT_TRUE(d.unMicroEstBranche());
    std::vector<bool> changements;
    const auto connexion =
        QObject::connect(&d, &DisponibiliteMicro::unMicroEstBrancheChange, [&](bool b) { changements.push_back(b); });
    // Publishing the value already held must not emit the signal.
    d.publier(true);
    EXPECT_TRUE(changements.empty());
    d.publier(false);
    EXPECT_FALSE(DisponibiliteMicro::partage().unMicroEstBranche());
    EXPECT_EQ(changements, std::vector<bool>{false});
    // Puts the shared instance back to its initial value. This adds an entry to the list, but
    // after the list has been checked.
    d.publier(true);
    // The lambda holds a reference to a local vector, so it must be disconnected before that
    // vector goes away.
    QObject::disconnect(connexion);
}
