/*
 * Checks the polling state machine by feeding it timed events by hand and comparing the effects
 * each one returns, with no real timer or bus involved. A tick may ask for a session or an
 * observation, the reply comes back as another event, and what the next tick asks for depends on
 * the state both have left behind. Times are plain seconds picked by the test, and a request left
 * unanswered holds back the next one.
 */
#include "Core/QuiParle/SondageQuiParle.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace SondageQuiParle;
using Lecteur::RaisonAveugle;
using B = Bascule::Cas;

namespace {

const QStringList zoom{"bundle:us.zoom.xos"};

// Garde tout ce qu'on lui donne, sauf « illisible ».
QStringList lisibles(const QStringList& paquets) {
    // Stands in for the real readability check, so a case can make a package unreadable just by
    // naming it that way.
    QStringList l;
    for (const auto& p : paquets)
        if (p != "illisible")
            l.append(p);
    return l;
}

struct Machine {
    Etat etat;
    Reglages reglages;
    QList<Effet> operator()(const Evenement& e) { return etat.recevoir(e, reglages, lisibles); }
    QList<Effet> tic(double t, QStringList suivies = zoom) { return (*this)(Evenement::echeance(t, true, suivies)); }
    // Jusqu'à une séance ouverte, en partant de t.
    void ouvrir(double t) {
        // The first tick is counted but asks for nothing; the second, half a second later, opens.
        // After ouvrir(0) the session is in place, so the tick at 1.0 is the first that can
        // observe.
        tic(t);
        EXPECT_EQ(tic(t + 0.5), QList<Effet>{Effet::ouvrir({"us.zoom.xos"})});
        EXPECT_EQ((*this)(Evenement::seance("ed", 1, std::nullopt)), QList<Effet>{Effet::noter({B::seanceOuverte, 1})});
    }
};

Lecteur::ObservationVisio parle(const char* nom) {
    Lecteur::ObservationVisio o;
    o.application = QString("zoom");
    o.regime = "galerie";
    o.presents.append({QString(nom), true, false, false});
    return o;
}

}  // namespace

TEST(SondageQuiParle, echeancesParDemande) {
    // The ratio is rounded to the nearest whole number and never goes below 1: 0.7 / 0.5 = 1.4
    // gives 1, while 0.75 / 0.5 = 1.5 gives 2. A zero or negative step, NaN and infinity fall back
    // to 1 as well.
    const std::vector<std::tuple<double, double, qint64>> cas{
        {2, 0.5, 4},  {0.7, 0.5, 1}, {0.75, 0.5, 2}, {5, 0, 1},          {std::nan(""), 0.5, 1},
        {5, 0.5, 10}, {0.5, 0.5, 1}, {2, -1, 1},     {INFINITY, 0.5, 1},
    };
    for (const auto& [c, p, n] : cas)
        EXPECT_EQ(echeancesParDemande(c, p), n) << c << " " << p;
}

TEST(SondageQuiParle, paquetsSuivisNeGardeQueLesPaquets) {
    EXPECT_EQ(paquetsSuivis({"exe:/usr/bin/zoom", "bundle:us.zoom.xos", "bundle:"}), QStringList{"us.zoom.xos"});
    // The result is sorted, so the order in which applications are followed does not matter when
    // two sets are compared.
    EXPECT_EQ(paquetsSuivis({"bundle:b", "bundle:a"}), (QStringList{"a", "b"}));
}

TEST(SondageQuiParle, ouvertureAuDeuxiemeTicPuisObservationApresLaSeance) {
    Machine m;
    EXPECT_EQ(m.tic(0.0), QList<Effet>{});
    EXPECT_EQ(m.tic(0.03), QList<Effet>{});  // trop près : pas compté
    EXPECT_EQ(m.tic(0.5), QList<Effet>{Effet::ouvrir({"us.zoom.xos"})});
    EXPECT_EQ(m.tic(1.0), QList<Effet>{});                               // une demande en vol
    EXPECT_EQ(m(Evenement::observee(parle("A"), 1.1)), QList<Effet>{});  // pas la demande en vol
    EXPECT_EQ(m(Evenement::seance("ed", 1, std::nullopt)), QList<Effet>{Effet::noter({B::seanceOuverte, 1})});
    EXPECT_EQ(m.tic(1.5), QList<Effet>{Effet::observer(0.5)});
    EXPECT_EQ(m(Evenement::seance("ed", 1, std::nullopt)), QList<Effet>{});  // pas la demande en vol
    EXPECT_EQ(m(Evenement::observee(parle("Alice"), 1.7)), QList<Effet>{Effet::publier(EtatQuiParle::lit("zoom"))});
    ASSERT_EQ(m.etat.accumulateur.instants.size(), 1);
    // Asked at 1.5 and answered at 1.7, the observation is dated (1.5 + 1.7) / 2 = 1.6.
    EXPECT_DOUBLE_EQ(m.etat.accumulateur.instants[0].t, 1.6);  // le milieu du vol
    EXPECT_EQ(m.etat.edition, "ed");
}

TEST(SondageQuiParle, sansApplicationLisibleUnMomentAveugleRepublieAChaqueTic) {
    Machine m;
    m.tic(0);
    const auto attendu =
        QList<Effet>{Effet::publier(EtatQuiParle::indisponible(RaisonAveugle::aucuneApplication, std::nullopt))};
    // Both entries fall away, by different routes: the first is refused by lisibles, the second is
    // not a bundle at all.
    EXPECT_EQ(m.tic(0.5, {"bundle:illisible", "exe:/x"}), attendu);
    EXPECT_EQ(m.tic(1.0, {}), attendu);
    // Two blind ticks published twice but left a single instant: the repeated blindness is not
    // appended again.
    EXPECT_EQ(m.etat.accumulateur.instants.size(), 1);
    EXPECT_EQ(m.etat.accumulateur.instants[0].aveugle, QString("aucune-application"));
}

TEST(SondageQuiParle, dAutresApplicationsSuiviesRouvrentUneSeance) {
    Machine m;
    m.ouvrir(0);
    // The changed set wins over the observation that was due at 1.0, even though a session is
    // already open.
    EXPECT_EQ(m.tic(1.0, {"bundle:us.zoom.xos", "bundle:com.microsoft.teams"}),
              QList<Effet>{Effet::ouvrir({"com.microsoft.teams", "us.zoom.xos"})});
}

TEST(SondageQuiParle, uneSeanceRefuseeRendAveugleEtNeSeNoteQuUneFois) {
    Machine m;
    m.tic(0);
    m.tic(0.5);
    const auto indispo = Effet::publier(EtatQuiParle::indisponible(RaisonAveugle::serviceIndisponible, std::nullopt));
    EXPECT_EQ(m(Evenement::seance("", 0, QString("sonde-indisponible"))),
              (QList<Effet>{indispo, Effet::noter({B::serviceMuet, 0})}));
    EXPECT_TRUE(m.etat.aveugle);
    // Cinq secondes : dix tics comptés.
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(m.tic(0.5 + 0.5 * i), QList<Effet>{}) << i;
    // The blind cadence is 5 s, or 10 ticks of 0.5 s: after the request at 0.5, the nine ticks
    // from 1.0 to 5.0 stay silent and 5.5 asks again.
    EXPECT_EQ(m.tic(5.5), QList<Effet>{Effet::ouvrir({"us.zoom.xos"})});
    // The reason differs this time, yet the service was already noted as mute, so the unavailable
    // state is published alone.
    EXPECT_EQ(m(Evenement::seance("", 0, QString("protocole"))), QList<Effet>{indispo});
}

TEST(SondageQuiParle, unDelaiDepasseRalentitPourTouteLaDuree) {
    Machine m;
    m.ouvrir(0);
    m.tic(1.0);
    Lecteur::ObservationVisio lent = Lecteur::aveugle(RaisonAveugle::delaiDepasse, QString("zoom"));
    auto effets = m(Evenement::observee(lent, 1.2));
    ASSERT_FALSE(effets.isEmpty());
    EXPECT_EQ(effets[0], Effet::noter({B::cadenceLente, 0}));
    // Une bonne observation ne rend pas la cadence normale : quatre tics.
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(m.tic(1.0 + 0.5 * i), QList<Effet>{});
    // The slow cadence is 2 s, or 4 ticks: asked at 1.0, silent at 1.5, 2.0 and 2.5, asked again
    // at 3.0. The effect carries the cadence in force, here 2 instead of 0.5.
    EXPECT_EQ(m.tic(3.0), QList<Effet>{Effet::observer(2)});
    EXPECT_EQ(m(Evenement::observee(parle("A"), 3.1)).size(), 1);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(m.tic(3.0 + 0.5 * i), QList<Effet>{});
    EXPECT_EQ(m.tic(5.0), QList<Effet>{Effet::observer(2)});
    effets = m(Evenement::observee(lent, 5.2));
    EXPECT_EQ(effets.size(), 1);  // la bascule n'est notée qu'une fois
}

TEST(SondageQuiParle, nonAutoriseDonneLaCadenceAveugleJusquAUneBonneObservation) {
    Machine m;
    m.ouvrir(0);
    m.tic(1.0);
    m(Evenement::observee(Lecteur::aveugle(RaisonAveugle::nonAutorise), 1.2));
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(m.tic(1.0 + 0.5 * i), QList<Effet>{});
    EXPECT_EQ(m.tic(6.0), QList<Effet>{Effet::observer(5)});
    m(Evenement::observee(parle("A"), 6.2));
    // One good observation is enough here, unlike the slow cadence, which stays: the very next
    // tick asks again at 0.5.
    EXPECT_EQ(m.tic(6.5), QList<Effet>{Effet::observer(0.5)});
}

TEST(SondageQuiParle, uneSeancePerdueSeRouvre) {
    Machine m;
    m.ouvrir(0);
    m.tic(1.0);
    m(Evenement::observee(Lecteur::aveugle(RaisonAveugle::seancePerdue), 1.2));
    // A lost session does not wait out the 5 s blind cadence; the next tick reopens it.
    EXPECT_EQ(m.tic(1.5), QList<Effet>{Effet::ouvrir({"us.zoom.xos"})});
}

TEST(SondageQuiParle, uneReponseMalDateeNeSEcritPas) {
    Machine m;
    m.ouvrir(0);
    m.tic(1.0);
    // The reply bears the same time as its request, so the flight has no duration and nothing is
    // published or stored.
    EXPECT_EQ(m(Evenement::observee(parle("A"), 1.0)), QList<Effet>{});
    EXPECT_TRUE(m.etat.accumulateur.instants.isEmpty());
}

TEST(SondageQuiParle, sixCoupuresEnVolArretentLesDemandes) {
    Machine m;
    m.tic(0);
    double t = 0;
    for (int i = 1; i <= 6; ++i) {
        // Jusqu'à la prochaine demande (cadence aveugle après la première).
        QList<Effet> effets;
        // Ticks until one yields an effect: the first request comes at 0.5, the later ones a blind
        // cadence apart.
        while (effets.isEmpty())
            effets = m.tic(t += 0.5);
        EXPECT_EQ(effets, QList<Effet>{Effet::ouvrir({"us.zoom.xos"})});
        const auto muet = m(Evenement::silence(true));
        EXPECT_EQ(muet.last(), Effet::noter({B::coupeEnVol, i}));
        // The first cut also records the switch to a mute service; the later ones just publish and
        // count.
        EXPECT_EQ(muet.size(), i == 1 ? 3 : 2);
    }
    // Forty ticks cover 20 s, four times the blind cadence, so a merely delayed request would have
    // shown up.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(m.tic(t += 0.5), QList<Effet>{});
    EXPECT_EQ(m(Evenement::silence(true)), QList<Effet>{});  // rien en vol
}

TEST(SondageQuiParle, optionEteinteArreteEtRemetToutAZero) {
    Machine m;
    m.ouvrir(0);
    m.tic(1.0);
    m(Evenement::observee(parle("A"), 1.2));
    ASSERT_FALSE(m.etat.accumulateur.instants.isEmpty());
    EXPECT_EQ(m(Evenement::echeance(1.5, false, zoom)), QList<Effet>{Effet::arreter()});
    EXPECT_EQ(m.etat, Etat{});
}

TEST(SondageQuiParle, leTitreLuEstGarde) {
    Machine m;
    m.ouvrir(0);
    m.tic(1.0);
    auto o = parle("A");
    o.titre = QString("Point hebdo");
    m(Evenement::observee(o, 1.2));
    m.tic(1.5);
    // An empty title read later must not wipe out the one already known.
    o.titre = QString("");
    m(Evenement::observee(o, 1.7));
    EXPECT_EQ(m.etat.titre, QString("Point hebdo"));
}
