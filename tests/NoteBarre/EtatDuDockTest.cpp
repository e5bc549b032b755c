/*
 * Checks how the dock's display is derived from its input by building an EntreeDuDock, passing it
 * to etatDuDock and comparing the result with an expected value. The cases cover the two halves of
 * that result, gauche for the left pill and flottant for the floating button's label. Each test
 * starts from the same base entry and changes just the fields it is about. The last test covers
 * the step before, where a raw string is turned into an EnregistrementIci.
 */
#include "Core/NoteBarre/EtatDuDock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace NoteBarre;
using G = EtatDuDock::Gauche;

namespace {

// The type is set to "reunion" because a "recette" gets an empty dock whatever else the entry
// holds. Fields not set here keep their defaults, so a test must fill in whatever else its case
// depends on.
EntreeDuDock entree(EnregistrementIci ici, bool peut = true) {
    EntreeDuDock e;
    e.peutEnregistrer = peut;
    e.type = u"reunion"_qs;
    e.ici = ici;
    return e;
}

// The rows below are aggregate-initialised, so the order of these fields is part of every row; a
// new field has to be added to all of them in the same place.
struct CasGauche {
    const char* nom;
    EnregistrementIci ici;
    bool peut;
    std::optional<QString> ailleurs;
    int sessions;
    bool transcription;
    G attendu;
};

}  // namespace

TEST(EtatDuDock, LaPastilleDeGaucheSuitLEnregistreurEtLaNote) {
    // No waves at all, which is a different expected value from OndesDuDock::inactives: the pill
    // for "enregistrer" or "aucune" has none, while a paused one has still waves.
    const std::optional<OndesDuDock> sans;
    // The rows also fix the precedence. A recorder state other than aucun wins over a recording
    // elsewhere, as in "echec", and a recording elsewhere wins over reprendre and transcription,
    // as in "ailleurs plein".
    const CasGauche cas[] = {
        {"direct", EnregistrementIci::direct, true, {}, 0, false, {FormeDuDock::direct, true, OndesDuDock::actives, 0}},
        {"pause", EnregistrementIci::pause, true, {}, 0, false, {FormeDuDock::pause, true, OndesDuDock::inactives, 0}},
        {"depot", EnregistrementIci::depot, true, {}, 2, true, {FormeDuDock::depot, true, OndesDuDock::inactives, {}}},
        {"echec",
         EnregistrementIci::depotEchec,
         true,
         u"Mac"_qs,
         0,
         false,
         {FormeDuDock::depotEchec, true, OndesDuDock::inactives, {}}},
        {"ailleurs vide",
         EnregistrementIci::aucun,
         true,
         u"Mac"_qs,
         0,
         false,
         {FormeDuDock::ailleurs, false, OndesDuDock::statiques, {}}},
        {"ailleurs plein",
         EnregistrementIci::aucun,
         false,
         u"Mac"_qs,
         0,
         true,
         {FormeDuDock::ailleurs, true, OndesDuDock::statiques, {}}},
        {"enregistrer", EnregistrementIci::aucun, true, {}, 0, false, {FormeDuDock::enregistrer, false, sans, {}}},
        {"reprendre transcription",
         EnregistrementIci::aucun,
         true,
         {},
         0,
         true,
         {FormeDuDock::reprendre, true, OndesDuDock::inactives, {}}},
        {"reprendre sessions",
         EnregistrementIci::aucun,
         true,
         {},
         1,
         false,
         {FormeDuDock::reprendre, true, OndesDuDock::inactives, {}}},
        {"aucune", EnregistrementIci::aucun, false, {}, 0, false, {FormeDuDock::aucune, false, sans, {}}},
        {"transcription",
         EnregistrementIci::aucun,
         false,
         {},
         0,
         true,
         {FormeDuDock::transcription, true, OndesDuDock::inactives, {}}},
        // Sans droit d'enregistrer, l'état de l'enregistreur ne compte pas.
        {"direct sans droit",
         EnregistrementIci::direct,
         false,
         {},
         0,
         true,
         {FormeDuDock::transcription, true, OndesDuDock::inactives, {}}},
        {"depot sans droit", EnregistrementIci::depot, false, {}, 0, false, {FormeDuDock::aucune, false, sans, {}}},
    };
    // Only the left half is compared, so a change to the floating button cannot break this table.
    for (const auto& c : cas) {
        EntreeDuDock e = entree(c.ici, c.peut);
        e.ailleurs = c.ailleurs;
        e.sessions = c.sessions;
        e.aUneTranscription = c.transcription;
        EXPECT_EQ(etatDuDock(e).gauche, c.attendu) << c.nom;
    }
}

TEST(EtatDuDock, UneRecetteNeMontreRienMemeEnregistree) {
    EntreeDuDock e = entree(EnregistrementIci::direct);
    e.type = u"recette"_qs;
    e.etatSynthese = u"en_cours"_qs;
    e.dureeSeance = 30;
    // The whole state is compared with a default one. For a "reunion", the same input would show
    // both a running time and the label of a synthesis being written.
    EXPECT_EQ(etatDuDock(e), EtatDuDock{});
}

TEST(EtatDuDock, LeTempsAdditionneLesDureesPositivesEtFinies) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    struct {
        double serveur, seance;
        // The sum is cut, not the terms: 120.9 + 30.4 = 151.3 gives 151, where cutting each first
        // would give 150. A negative, NaN or infinite term counts as zero, so -5 and 30.4 give 30,
        // and 1e20 is held at 10^15.
        qint64 attendu;
    } cas[] = {{120.9, 30.4, 151}, {-5, 30.4, 30}, {nan, 12.99, 12},
               {inf, 1, 1},        {0, 0, 0},      {1e20, 1, 1000000000000000}};
    for (const auto& c : cas) {
        for (auto ici : {EnregistrementIci::direct, EnregistrementIci::pause}) {
            EntreeDuDock e = entree(ici);
            e.dureeServeur = c.serveur;
            e.dureeSeance = c.seance;
            EXPECT_EQ(etatDuDock(e).gauche.temps, c.attendu) << c.serveur << " " << c.seance;
        }
    }
    for (auto ici : {EnregistrementIci::depot, EnregistrementIci::depotEchec}) {
        EntreeDuDock e = entree(ici);
        e.dureeServeur = 100;
        // Once the recording is being handed over, no time is shown, even with 100 seconds known
        // to the server.
        EXPECT_FALSE(etatDuDock(e).gauche.temps);
    }
}

TEST(EtatDuDock, LeBoutonFlottantSeTaitPendantUnEnregistrement) {
    // The optionals come in the order ailleurs, action, etat, bloquee; all are of the same type,
    // so swapped arguments would still compile.
    const auto flottant = [](EnregistrementIci ici, std::optional<QString> ailleurs, std::optional<QString> action,
                             std::optional<QString> etat, std::optional<QString> bloquee = {}) {
        EntreeDuDock e = entree(ici);
        e.ailleurs = std::move(ailleurs);
        e.actionSynthese = std::move(action);
        e.etatSynthese = std::move(etat);
        e.bloquee = std::move(bloquee);
        return etatDuDock(e).flottant;
    };
    const QString redaction = u"Rédaction de la synthèse…"_qs;
    for (auto ici : {EnregistrementIci::aucun, EnregistrementIci::direct, EnregistrementIci::pause,
                     EnregistrementIci::depot, EnregistrementIci::depotEchec})
        EXPECT_EQ(flottant(ici, {}, u"generer"_qs, u"en_cours"_qs), redaction);
    // A waiting synthesis shows the same label as a running one, and neither a recording elsewhere
    // nor a missing action hides it.
    EXPECT_EQ(flottant(EnregistrementIci::aucun, u"Mac"_qs, {}, u"en_attente"_qs), redaction);
    EXPECT_EQ(flottant(EnregistrementIci::aucun, {}, u"generer"_qs, {}), u"Générer la synthèse"_qs);
    EXPECT_EQ(flottant(EnregistrementIci::aucun, {}, u"ameliorer"_qs, {}, u""_qs), u"Mettre à jour la synthèse"_qs);
    EXPECT_FALSE(flottant(EnregistrementIci::aucun, {}, u"generer"_qs, {}, u"Trop court."_qs));
    // With no synthesis under way, an offered action stays hidden while a recording runs, here or
    // on another device.
    EXPECT_FALSE(flottant(EnregistrementIci::direct, {}, u"generer"_qs, {}));
    EXPECT_FALSE(flottant(EnregistrementIci::aucun, u"Mac"_qs, u"generer"_qs, {}));
}

TEST(EtatDuDock, EnregistrementIciSeLitParSonNom) {
    EXPECT_EQ(enregistrementIciDepuisBrut(u"depotEchec"_qs), EnregistrementIci::depotEchec);
    EXPECT_EQ(enregistrementIciDepuisBrut(u"aucun"_qs), EnregistrementIci::aucun);
    // The match is case-sensitive, and an unknown name gives an empty optional, not a fallback to
    // aucun.
    EXPECT_FALSE(enregistrementIciDepuisBrut(u"Direct"_qs));
}
