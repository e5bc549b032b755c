// Le dédoublonneur : règles d'après l'état de l'écho, retraits avec et sans
// preuve acoustique, règle des orphelins, retraits tardifs et mémoire.

#include "Core/Enregistreur/Dedoublonneur.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Enregistrement;
using Captation::EchoApriori;
using Captation::EtatCouplage;

namespace {

// Each call draws a new identifier, so two turns with the same text count as two turns. A test
// that needs the same identifier twice must reuse the object.
TourTexte tour(VoieTexte voie, const char* texte, double t0, double t1, std::vector<JalonTexte> jalons = {}) {
    return TourTexte{QUuid::createUuid(), voie, QString::fromUtf8(texte), t0, t1, std::move(jalons)};
}
// With no markers given, the tokens share the length of the turn equally, which is what sets the
// word times in most cases below.
TourTexte moi(const char* texte, double t0, double t1) {
    return tour(VoieTexte::moi, texte, t0, t1);
}
TourTexte eux(const char* texte, double t0, double t1) {
    return tour(VoieTexte::eux, texte, t0, t1);
}

// The echo path has not been measured, so only the prior decides whether removal is possible at
// all. The default, probable, allows it.
EtatEcho inconnu(EchoApriori a = EchoApriori::probable) {
    return {EtatCouplage::inconnu(), a};
}
// The last argument of present marks the measured delay as stable, the condition for using
// acoustic proof in the rules below.
EtatEcho stable(double delai) {
    return {EtatCouplage::present(delai, 0.5f, true), EchoApriori::incertain};
}

using Part = std::function<std::optional<double>(double, double)>;

// Builds the evidence handed to each call. Without a part function, the share of echo is unknown
// for any interval; the empty std::function is replaced because calling it would throw. The
// history is captured by value, so the closure does not depend on this function's parameters once
// it has returned.
PreuvesEcho preuves(EtatEcho actuel, Part part = {}, std::vector<EtatEcho> etats = {}) {
    PreuvesEcho p;
    p.actuel = actuel;
    p.partDEcho = part ? part : Part([](double, double) { return std::optional<double>(); });
    p.etats = [etats](double, double) { return etats; };
    return p;
}

// Gives the same share for any interval, so a whole turn and a run inside it are judged on the
// same number.
Part partConstante(double valeur) {
    return [valeur](double, double) { return std::optional<double>(valeur); };
}

bool proche(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

}  // namespace

TEST(Dedoublonneur, SansTourEuxToutEstGarde) {
    Dedoublonneur d;
    EXPECT_EQ(d.moiFige(moi("on va regarder le budget ensemble", 10, 12), preuves(inconnu())),
              DecisionDedoublonnage::garder());
    EXPECT_EQ(d.retraits(), 0);
}

struct CasSansRegle {
    const char* nom;
    EtatEcho actuel;
    std::vector<EtatEcho> etats;
};

class SansRegle : public ::testing::TestWithParam<CasSansRegle> {};

// The evidence is as strong as it can be, with the same words at the same time and an echo share
// of 1.0. The turn still stays, because the echo state rules out removal before any text is
// compared.
TEST_P(SansRegle, RienNEstJamaisRetire) {
    Dedoublonneur d;
    const auto p = preuves(GetParam().actuel, partConstante(1.0), GetParam().etats);
    EXPECT_TRUE(d.euxFige(eux("on va regarder le budget ensemble", 10, 12), p).empty());
    EXPECT_EQ(d.moiFige(moi("on va regarder le budget ensemble", 10, 12), p), DecisionDedoublonnage::garder());
    EXPECT_EQ(d.retraits(), 0);
}

// The last case has a stable current state and a stable state in its history, yet the single
// absent state is enough to block removal.
INSTANTIATE_TEST_SUITE_P(
    Etats, SansRegle,
    ::testing::Values(CasSansRegle{"absent", {EtatCouplage::absent(), EchoApriori::probable}, {}},
                      CasSansRegle{"horsPlage", {EtatCouplage::horsPlage(), EchoApriori::probable}, {}},
                      CasSansRegle{"inconnuImprobable", inconnu(EchoApriori::improbable), {}},
                      // un seul état absent dans la durée du tour suffit
                      CasSansRegle{"absentDansLHistoire",
                                   stable(0.1),
                                   {inconnu(), stable(0.1), {EtatCouplage::absent(), EchoApriori::probable}}}),
    [](const auto& info) { return info.param.nom; });

// avecPart selects between a known echo share, 0.7 for any interval, and no share at all; the rule
// depends on whether one is available.
struct CasRegle {
    const char* nom;
    EtatEcho actuel;
    std::vector<EtatEcho> etats;
    bool avecPart;
    std::optional<Dedoublonneur::Regle> attendue;
};

class Regles : public ::testing::TestWithParam<CasRegle> {};

TEST_P(Regles, FenetreEtPreuve) {
    const auto& c = GetParam();
    const auto p = c.avecPart ? preuves(c.actuel, partConstante(0.7), c.etats) : preuves(c.actuel, {}, c.etats);
    const auto r = Dedoublonneur::regle(10, 12, p, {});
    // Stops here if only one side has a rule, since the lines below dereference both.
    ASSERT_EQ(r.has_value(), c.attendue.has_value());
    if (!r)
        return;
    EXPECT_EQ(r->avecPreuve, c.attendue->avecPreuve);
    EXPECT_TRUE(proche(r->fenetre.t0, c.attendue->fenetre.t0)) << r->fenetre.t0;
    EXPECT_TRUE(proche(r->fenetre.t1, c.attendue->fenetre.t1)) << r->fenetre.t1;
    // The delay is compared only with proof; the expected rules without proof carry a placeholder
    // 0.
    if (r->avecPreuve) {
        EXPECT_TRUE(proche(r->delai, c.attendue->delai));
    }
}

// For a turn from 10 to 12 s, an unknown state searches from 3 s before to 1 s after: 7 to 13. A
// delay of 0.2 shifts the turn back to 9.8 to 11.8, then widens it by 0.5 s each side with proof
// (9.3 to 12.3) or by 1 s without (8.8 to 12.8). Proof needs both a stable delay and a known
// share. A non-empty history replaces the current state: 0.2 wins over the current 0.9.
INSTANTIATE_TEST_SUITE_P(
    Exemples, Regles,
    ::testing::Values(
        CasRegle{"inconnuProbable", inconnu(), {}, true, Dedoublonneur::Regle{false, {7, 13}, 0}},
        CasRegle{
            "inconnuIncertain", inconnu(EchoApriori::incertain), {}, false, Dedoublonneur::Regle{false, {7, 13}, 0}},
        CasRegle{"stableAvecPart", stable(0.2), {}, true, Dedoublonneur::Regle{true, {9.3, 12.3}, 0.2}},
        CasRegle{"stableSansPart", stable(0.2), {}, false, Dedoublonneur::Regle{false, {8.8, 12.8}, 0}},
        CasRegle{"instable",
                 {EtatCouplage::present(0.2, 0.5f, false), EchoApriori::incertain},
                 {},
                 true,
                 Dedoublonneur::Regle{false, {8.8, 12.8}, 0}},
        // l'enveloppe de tous les états non stables, le stable n'y compte pas
        CasRegle{"enveloppe", inconnu(), {stable(0.2), inconnu()}, true, Dedoublonneur::Regle{false, {7, 13}, 0}},
        // le dernier état stable l'emporte
        CasRegle{"dernierStable",
                 stable(0.9),
                 {stable(0.4), stable(0.2)},
                 true,
                 Dedoublonneur::Regle{true, {9.3, 12.3}, 0.2}}),
    [](const auto& info) { return info.param.nom; });

struct CasFenetre {
    double euxT0;
    double euxT1;
    bool retire;
};

class FenetreSansPreuve : public ::testing::TestWithParam<CasFenetre> {};

// Inconnu, a priori probable : un tour Moi de 10 s à 12 s cherche les mots
// des autres entre 7 s et 13 s ; six mots entiers en commun suffisent.
TEST_P(FenetreSansPreuve, SixMotsCommunsRetirentLeTour) {
    Dedoublonneur d;
    const auto p = preuves(inconnu());
    const auto& c = GetParam();
    d.euxFige(eux("on va regarder le budget ensemble", c.euxT0, c.euxT1), p);
    const auto decision = d.moiFige(moi("on va regarder le budget ensemble", 10, 12), p);
    // retirer carries the text that is left, so an empty text means that the whole turn goes.
    EXPECT_EQ(decision, c.retire ? DecisionDedoublonnage::retirer({}) : DecisionDedoublonnage::garder());
    EXPECT_EQ(d.retraits(), c.retire ? 1 : 0);
}

// Both edges count as inside. From 5 to 7 s, six words last a third of a second each: the fifth
// ends at about 6.67 and only the sixth touches 7, so one word is left to compare and the turn
// stays.
INSTANTIATE_TEST_SUITE_P(Exemples, FenetreSansPreuve,
                         ::testing::Values(CasFenetre{9.5, 11.5, true}, CasFenetre{7.0, 9.0, true},
                                           CasFenetre{11.0, 13.0, true}, CasFenetre{4.0, 6.99, false},
                                           CasFenetre{13.01, 15.0, false},
                                           // un tour instantané, au bord même de la fenêtre
                                           CasFenetre{7.0, 7.0, true},
                                           // seul le dernier mot tombe dans la fenêtre
                                           CasFenetre{5.0, 7.0, false}));

struct CasTexte {
    const char* nom;
    const char* eux;
    const char* moi;
    DecisionDedoublonnage attendue;
};

class SansPreuve : public ::testing::TestWithParam<CasTexte> {};

TEST_P(SansPreuve, SuitesDeQuatreMotsOuCouverture) {
    Dedoublonneur d;
    const auto p = preuves(inconnu());
    d.euxFige(eux(GetParam().eux, 9.5, 11.5), p);
    EXPECT_EQ(d.moiFige(moi(GetParam().moi, 10, 12), p), GetParam().attendue);
}

// Two rules work without proof. A run of at least four shared words is cut out and the rest stays.
// Otherwise a turn of at least three tokens goes whole when enough of them occur among the others'
// words in whatever order: 4 out of 5 (0.8) is enough, 3 out of 5 (0.6) is not.
INSTANTIATE_TEST_SUITE_P(Exemples, SansPreuve,
                         ::testing::Values(CasTexte{"troisMotsNeSuffisentPas", "pense que oui",
                                                    "alors je pense que oui", DecisionDedoublonnage::garder()},
                                           CasTexte{"quatreMotsSuffisent", "je pense que oui", "alors je pense que oui",
                                                    DecisionDedoublonnage::retirer("alors")},
                                           // quatre jetons sur cinq parmi ceux des autres, sans suite : couverture 0,8
                                           CasTexte{"couverture", "matin puis demain et nous ou irons",
                                                    "nous irons demain matin tôt", DecisionDedoublonnage::retirer({})},
                                           CasTexte{"couvertureInsuffisante", "matin puis demain et nous",
                                                    "nous irons demain matin tôt", DecisionDedoublonnage::garder()},
                                           // deux jetons : moins que le minimum de la couverture
                                           CasTexte{"deuxJetons", "oui merci", "oui merci",
                                                    DecisionDedoublonnage::garder()},
                                           // trois jetons, le minimum, tous parmi ceux des autres
                                           CasTexte{"troisJetons", "demain et nous puis irons", "nous irons demain",
                                                    DecisionDedoublonnage::retirer({})}),
                         [](const auto& info) { return info.param.nom; });

struct CasCourt {
    double part;
    const char* eux;
    bool retire;
};

class TourCourtAvecPreuve : public ::testing::TestWithParam<CasCourt> {};

// « oui merci » has too few tokens for the coverage rule, so with proof the echo share takes the
// lead and the words only support it.
TEST_P(TourCourtAvecPreuve, SelonLaPartDEcho) {
    Dedoublonneur d;
    const auto p = preuves(stable(0.0), partConstante(GetParam().part));
    d.euxFige(eux(GetParam().eux, 10, 12), p);
    EXPECT_EQ(d.moiFige(moi("oui merci", 10, 12), p),
              GetParam().retire ? DecisionDedoublonnage::retirer({}) : DecisionDedoublonnage::garder());
}

// From 0.9 up, the share is enough even with no word in common. From 0.8 up to 0.9, one shared
// word is also required: at 0.85, « oui bien sûr » provides it and « tout autre chose » does not.
// Below 0.8 the turn stays even if both words match.
INSTANTIATE_TEST_SUITE_P(Exemples, TourCourtAvecPreuve,
                         ::testing::Values(CasCourt{0.95, "tout autre chose", true},
                                           CasCourt{0.85, "oui bien sûr", true},
                                           CasCourt{0.85, "tout autre chose", false}, CasCourt{0.7, "oui merci", false},
                                           CasCourt{0.9, "rien", true}, CasCourt{0.8, "merci", true},
                                           CasCourt{0.79, "merci", false}));

// An empty share means that the run could not be measured, which keeps the turn just as a low
// share does.
struct CasLong {
    std::optional<double> partDeLaSuite;
    bool retire;
};

class TourLongPartFaible : public ::testing::TestWithParam<CasLong> {};

// Part du tour 0,3 : chaque suite doit montrer au moins 0,5 sur sa propre durée.
TEST_P(TourLongPartFaible, ChaqueSuiteJugeeSurSaDuree) {
    Dedoublonneur d;
    const auto partDeLaSuite = GetParam().partDeLaSuite;
    // six jetons d'une seconde chacun de 10 s à 16 s ; la suite « on valide le » va de 12 s à 15 s
    const Part part = [partDeLaSuite](double de, double a) -> std::optional<double> {
        // Only the exact intervals of the turn and of the run get an answer. If the run were dated
        // wrongly, its share would be unknown and the two removal cases would fail.
        if (proche(de, 10) && proche(a, 16))
            return 0.3;
        if (proche(de, 12) && proche(a, 15))
            return partDeLaSuite;
        return std::nullopt;
    };
    const auto p = preuves(stable(0.0), part);
    // Three shared words are enough here, against four without proof, because the echo share backs
    // them.
    d.euxFige(eux("on valide le", 12, 15), p);
    EXPECT_EQ(d.moiFige(moi("bon alors on valide le budget", 10, 16), p),
              GetParam().retire ? DecisionDedoublonnage::retirer("bon alors budget") : DecisionDedoublonnage::garder());
}

// The limit of 0.5 is included. Once the run passes, only its three words go and « bon alors
// budget » is left.
INSTANTIATE_TEST_SUITE_P(Exemples, TourLongPartFaible,
                         ::testing::Values(CasLong{0.6, true}, CasLong{0.5, true}, CasLong{0.4, false},
                                           CasLong{std::nullopt, false}));

// By default both texts share nine words and differ in the tenth, so cutting the run leaves « dix
// » as the remainder. An empty restant means that this remainder goes too.
struct CasOrphelin {
    double part;
    const char* restant;
    const char* eux = "un deux trois quatre cinq six sept huit neuf onze";
    const char* moi = "un deux trois quatre cinq six sept huit neuf dix";
};

class RegleDesOrphelins : public ::testing::TestWithParam<CasOrphelin> {};

TEST_P(RegleDesOrphelins, UnResteCourtPartAvecLeTour) {
    Dedoublonneur d;
    const auto p = preuves(stable(0.0), partConstante(GetParam().part));
    d.euxFige(eux(GetParam().eux, 10, 20), p);
    EXPECT_EQ(d.moiFige(moi(GetParam().moi, 10, 20), p),
              DecisionDedoublonnage::retirer(QString::fromUtf8(GetParam().restant)));
}

// The remainder goes when the share of the turn is at least 0.8 and at most two tokens are left.
// At 0.5 the run is still cut but « dix » stays, although nine tokens out of ten are shared: with
// proof, coverage alone does not take the whole turn.
INSTANTIATE_TEST_SUITE_P(
    Exemples, RegleDesOrphelins,
    ::testing::Values(
        CasOrphelin{0.85, ""}, CasOrphelin{0.8, ""}, CasOrphelin{0.5, "dix"}, CasOrphelin{0.79, "dix"},
        // un reste de deux jetons, le plus long qui part avec le tour
        CasOrphelin{0.85, "", "un deux trois quatre cinq six sept huit onze douze",
                    "un deux trois quatre cinq six sept huit neuf dix"},
        // trois : il reste
        CasOrphelin{0.85, "treize quatorze quinze", "un deux trois quatre cinq six sept huit neuf dix onze douze seize",
                    "un deux trois quatre cinq six sept huit neuf dix onze douze treize quatorze quinze"}));

// Removal works in both arrival orders. moiFige judges a new turn against the Eux turns already
// held, and euxFige looks again at the Moi turns already published, returning the identifier and
// the remaining text of those that change.
TEST(Dedoublonneur, UnTourEuxTardifRetireLeTourMoiDejaPublie) {
    Dedoublonneur d;
    const auto p = preuves(inconnu());
    d.euxFige(eux("je pense que oui", 1, 3), p);
    EXPECT_EQ(d.moiFige(moi("alors je pense que oui", 2, 4), p), DecisionDedoublonnage::retirer("alors"));
    const auto publie = moi("bon on va regarder le budget ensemble demain", 10, 14);
    // The earlier Eux turn ends at 3 s, outside the window of 7 to 15 s, so nothing matches yet.
    EXPECT_EQ(d.moiFige(publie, p), DecisionDedoublonnage::garder());
    // The six shared words form one run and are cut. They make up 6 of 8 tokens, 0.75, too little
    // for coverage to take the whole turn, so « bon demain » stays.
    const auto retraits = d.euxFige(eux("on va regarder le budget ensemble", 11, 13), p);
    EXPECT_EQ(retraits, (std::vector<RetraitMoi>{{publie.id, QStringLiteral("bon demain")}}));
    EXPECT_EQ(d.retraits(), 2);
    // déjà coupé : un second passage des mêmes mots ne retire plus rien
    EXPECT_TRUE(d.euxFige(eux("on va regarder le budget ensemble", 11, 13), p).empty());
    EXPECT_EQ(d.retraits(), 2);
}

struct CasRetour {
    double moiFin;
    bool retire;
};

class RetourSurMoi : public ::testing::TestWithParam<CasRetour> {};

// Un tour Eux qui finit à 100 s ne revoit pas un tour Moi fini avant 70 s.
TEST_P(RetourSurMoi, TrenteSecondesEnArriere) {
    Dedoublonneur d;
    const auto p = preuves(inconnu());
    const double fin = GetParam().moiFin;
    const auto publie = moi("on va regarder le budget ensemble", fin - 2, fin);
    d.moiFige(publie, p);
    // The markers keep the shared words next to the Moi turn while the Eux turn runs on to 100 s.
    // Shared out equally over about 32 s, the ten words would last some 3.2 s each and nearly all
    // of them would miss the window, so the look-back limit would not be what is tested.
    std::vector<JalonTexte> jalons{{QStringLiteral("on va regarder le budget ensemble"), fin - 2, fin - 1},
                                   {QStringLiteral("et puis la suite"), fin - 1, 100}};
    const auto retraits =
        d.euxFige(tour(VoieTexte::eux, "on va regarder le budget ensemble et puis la suite", fin - 2, 100, jalons), p);
    EXPECT_EQ(retraits.size(), GetParam().retire ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Exemples, RetourSurMoi,
                         ::testing::Values(CasRetour{69, false}, CasRetour{70, true}, CasRetour{70.5, true}));

struct CasMemoire {
    double memoire;
    bool retire;
};

class Memoire : public ::testing::TestWithParam<CasMemoire> {};

// Turns are forgotten relative to the horizon, the latest end seen, here 95 s. With a memory of 60
// s the limit is 35 and the Moi turn that ended at 30 is gone; with 70 s the limit is 25 and it
// can still be removed.
TEST_P(Memoire, UnTourOublieNePeutPlusEtreRetire) {
    ReglagesDedoublonnage r;
    r.memoire = GetParam().memoire;
    // Set far above the times used, so that only the memory length can decide the result.
    r.retourSurMoi = 1000;
    Dedoublonneur d(r);
    const auto p = preuves(inconnu());
    d.moiFige(moi("on va regarder le budget ensemble", 28, 30), p);
    // Its only role is to move the horizon forward to 95 s; its words match nothing.
    d.moiFige(moi("autre chose", 93, 95), p);
    EXPECT_EQ(d.horizon(), 95);
    const auto retraits = d.euxFige(eux("on va regarder le budget ensemble", 27, 29), p);
    EXPECT_EQ(retraits.size(), GetParam().retire ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Exemples, Memoire, ::testing::Values(CasMemoire{60, false}, CasMemoire{70, true}));

TEST(Dedoublonneur, UnMemeIdentifiantRemplaceLeTourRetenu) {
    const auto p = preuves(inconnu());
    {
        Dedoublonneur d;
        auto e = eux("on va regarder le budget ensemble", 9.5, 11.5);
        d.euxFige(e, p);
        // The identifier stays the same while the words change. If the first text were kept beside
        // the new one, its six shared words would remove the Moi turn below.
        e.texte = QStringLiteral("tout autre chose maintenant");
        d.euxFige(e, p);
        EXPECT_EQ(d.moiFige(moi("on va regarder le budget ensemble", 10, 12), p), DecisionDedoublonnage::garder());
    }
    {
        Dedoublonneur d;
        const auto m = moi("on va regarder le budget ensemble", 10, 12);
        d.moiFige(m, p);
        // Held twice, the same turn would give two removals for one identifier; exactly one is
        // expected.
        d.moiFige(m, p);
        EXPECT_EQ(d.euxFige(eux("on va regarder le budget ensemble", 9.5, 11.5), p).size(), 1u);
    }
}

// Each entry point ignores a turn from the other voice. The infinite negative horizon shows that
// neither call recorded a time, and the last check shows that the Eux turn given to moiFige was
// not stored as something to compare with.
TEST(Dedoublonneur, UnTourDeLAutreVoieNeChangeRien) {
    Dedoublonneur d;
    const auto p = preuves(inconnu());
    EXPECT_EQ(d.moiFige(eux("on va regarder le budget ensemble", 10, 12), p), DecisionDedoublonnage::garder());
    EXPECT_TRUE(d.euxFige(moi("on va regarder le budget ensemble", 10, 12), p).empty());
    EXPECT_EQ(d.horizon(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(d.moiFige(moi("on va regarder le budget ensemble", 10, 12), p), DecisionDedoublonnage::garder());
}

TEST(Dedoublonneur, UneCopieJugeSansToucherLOriginal) {
    Dedoublonneur d;
    const auto p = preuves(inconnu());
    d.euxFige(eux("on va regarder le budget ensemble", 9.5, 11.5), p);
    // The copy carries the held turns, since it finds the Eux words, but its own count: a decision
    // can be tried on it without changing the original.
    Dedoublonneur essai = d;
    EXPECT_EQ(essai.moiFige(moi("on va regarder le budget ensemble", 10, 12), p), DecisionDedoublonnage::retirer({}));
    EXPECT_EQ(essai.retraits(), 1);
    EXPECT_EQ(d.retraits(), 0);
}

// The intervals computed here are what the search windows are compared with, so wrong dates would
// make shared words be missed or wrongly matched.
TEST(Dedoublonneur, LesJalonsDatentLesJetons) {
    // le tour dure de 0 à 20 s, mais ses mots sont dits de 10 à 12 s
    const Dedoublonneur::TourEux e(tour(VoieTexte::eux, "on va regarder", 0, 20,
                                        {{QStringLiteral("on va"), 10, 11}, {QStringLiteral("regarder"), 11, 12}}));
    ASSERT_EQ(e.instants.size(), 3u);
    // The marker « on va » covers two tokens and is split equally between them, 10 to 10.5 and
    // 10.5 to 11; « regarder » has a marker to itself and keeps all of it.
    EXPECT_EQ(e.instants[0], (Dedoublonneur::Intervalle{10, 10.5}));
    EXPECT_EQ(e.instants[1], (Dedoublonneur::Intervalle{10.5, 11}));
    EXPECT_EQ(e.instants[2], (Dedoublonneur::Intervalle{11, 12}));
    // des jalons qui ne redonnent pas les jetons : partage égal du tour
    const Dedoublonneur::TourEux f(tour(VoieTexte::eux, "on va regarder", 0, 3, {{QStringLiteral("autre"), 1, 2}}));
    // Three tokens over 3 s get 1 s each, so the second runs from 1 to 2.
    EXPECT_EQ(f.instants[1], (Dedoublonneur::Intervalle{1, 2}));
}
