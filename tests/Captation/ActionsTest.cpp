/*
 * Feeds Regles::actions an observed hardware state, a plan and the set of voies to rebuild, then
 * compares the ordered actions and settled voies it returns with tables written by hand. The first
 * two tests vary one voie while the other stays closed or absent, so each row isolates one
 * decision. The last two follow a plan over successive passes: nothing is executed, so the state
 * that earlier actions would have produced is written out and given to the next call.
 */
#include "Fabrique.h"

#include <gtest/gtest.h>

using namespace Captation;

namespace {

using A = ActionCaptation;
using Voies = std::set<VoieCaptation>;

const QString m1 = QStringLiteral("m1");
const QString m2 = QStringLiteral("m2");
// q adds application 3 to p, enough for the two portées to differ: a tap created on q under a plan
// for p is moved with porteeEux(p), not destroyed and created again.
const PorteeTap p = PorteeTap::applications({1, 2}, {});
const PorteeTap q = PorteeTap::applications({1, 2, 3}, {});

PlanCaptation planDe(PlanMoi moi, PlanEux eux) {
    PlanCaptation x;
    x.moi = std::move(moi);
    x.eux = std::move(eux);
    return x;
}

// Rows are filled by position, so the tables below depend on the field order. The state, the plan
// and reconstruire go in; actions and soldees must come out.
struct Ligne {
    const char* nom;
    EtatMateriel etat;
    PlanCaptation plan;
    Voies reconstruire;
    std::vector<ActionCaptation> actions;
    Voies soldees;
};

// EXPECT rather than ASSERT lets the remaining rows run after a failure, and nom tells which row
// broke. The order of actions counts, since they are compared as a vector.
void verifier(const std::vector<Ligne>& lignes) {
    for (const auto& l : lignes) {
        const DiffCaptation d = Regles::actions(l.etat, l.plan, l.reconstruire);
        EXPECT_EQ(d.actions, l.actions) << l.nom;
        EXPECT_EQ(d.soldees, l.soldees) << l.nom;
    }
}

}  // namespace

// La table de la voie du micro, ligne par ligne (la voie des autres reste absente).
TEST(Actions, voieMoi) {
    const PlanEux rien = PlanEux::aucun();
    const auto ouvert = [](const QString& uid, bool marche) {
        return EtatMateriel{MaterielMoi::ouvert(uid, marche), {}};
    };
    const EtatMateriel ferme{};
    const PlanCaptation lire = planDe(PlanMoi::lire(m1), rien);
    const PlanCaptation suspendre = planDe(PlanMoi::suspendre(RaisonMoi::pause), rien);
    const PlanCaptation fermer = planDe(PlanMoi::fermer(RaisonMoi::aucunMicro), rien);
    const Voies rm = {VoieCaptation::moi};
    // Opening leaves the start to a later pass: a closed micro gets ouvrirMoi(m1) alone, and
    // demarrerMoi comes once m1 is seen open and stopped. A due rebuild is settled when the old
    // micro is gone: reopened under lire, closed under suspendre or fermer, or closed already.
    // Hence suspendre with a rebuild gives fermerMoi, where a plain suspendre on a running micro
    // gives arreterMoi.
    verifier({
        {"lire, ouvert ailleurs", ouvert(m2, true), lire, {}, {A::fermerMoi(), A::ouvrirMoi(m1)}, {}},
        {"lire, ouvert ici, à reconstruire", ouvert(m1, true), lire, rm, {A::fermerMoi(), A::ouvrirMoi(m1)}, rm},
        {"lire, ouvert ici, arrêté", ouvert(m1, false), lire, {}, {A::demarrerMoi()}, {}},
        {"lire, ouvert ici, en marche", ouvert(m1, true), lire, {}, {}, {}},
        {"lire, fermé", ferme, lire, {}, {A::ouvrirMoi(m1)}, {}},
        {"lire, fermé, à reconstruire", ferme, lire, rm, {A::ouvrirMoi(m1)}, rm},
        {"suspendre, ouvert, à reconstruire", ouvert(m1, false), suspendre, rm, {A::fermerMoi()}, rm},
        {"suspendre, en marche", ouvert(m1, true), suspendre, {}, {A::arreterMoi()}, {}},
        {"suspendre, arrêté", ouvert(m1, false), suspendre, {}, {}, {}},
        {"suspendre, fermé", ferme, suspendre, {}, {}, {}},
        {"suspendre, fermé, à reconstruire", ferme, suspendre, rm, {}, rm},
        {"fermer, ouvert", ouvert(m1, true), fermer, {}, {A::fermerMoi()}, {}},
        {"fermer, ouvert, à reconstruire", ouvert(m1, true), fermer, rm, {A::fermerMoi()}, rm},
        {"fermer, fermé", ferme, fermer, {}, {}, {}},
        {"fermer, fermé, à reconstruire", ferme, fermer, rm, {}, rm},
    });
}

// La table de la voie des autres, ligne par ligne (le micro reste fermé).
TEST(Actions, voieEux) {
    const PlanMoi fermer = PlanMoi::fermer(RaisonMoi::aucunMicro);
    const auto cree = [](const PorteeTap& portee, bool marche) {
        return EtatMateriel{{}, MaterielEux::cree(portee, marche)};
    };
    const EtatMateriel absent{};
    const PlanCaptation capter = planDe(fermer, PlanEux::capter(p));
    const PlanCaptation suspendre = planDe(fermer, PlanEux::suspendre(RaisonEux::pause));
    const PlanCaptation aucun = planDe(fermer, PlanEux::aucun());
    // Waiting without a portée destroys an existing tap. Waiting on p keeps it when no rebuild is
    // due, moving it to p if needed, but does not create one that is absent.
    const PlanCaptation attendreRien = planDe(fermer, PlanEux::attendreSon(std::nullopt));
    const PlanCaptation attendre = planDe(fermer, PlanEux::attendreSon(p));
    const Voies re = {VoieCaptation::eux};
    // Unlike the micro, creation and start come in the same list: creerEux(p), then demarrerEux.
    // Suspending is the case to watch: a tap due for rebuild is at most stopped, so soldees stays
    // empty and the debt carries over until the tap is destroyed, recreated or found absent.
    verifier({
        {"capter, absent", absent, capter, {}, {A::creerEux(p), A::demarrerEux()}, {}},
        {"capter, absent, à reconstruire", absent, capter, re, {A::creerEux(p), A::demarrerEux()}, re},
        {"capter, créé, à reconstruire",
         cree(p, true),
         capter,
         re,
         {A::detruireEux(), A::creerEux(p), A::demarrerEux()},
         re},
        {"capter, autre portée, arrêté", cree(q, false), capter, {}, {A::porteeEux(p), A::demarrerEux()}, {}},
        {"capter, autre portée, en marche", cree(q, true), capter, {}, {A::porteeEux(p)}, {}},
        {"capter, même portée, arrêté", cree(p, false), capter, {}, {A::demarrerEux()}, {}},
        {"capter, même portée, en marche", cree(p, true), capter, {}, {}, {}},
        {"suspendre, en marche", cree(p, true), suspendre, {}, {A::arreterEux()}, {}},
        {"suspendre, en marche, à reconstruire : reste due", cree(p, true), suspendre, re, {A::arreterEux()}, {}},
        {"suspendre, arrêté", cree(p, false), suspendre, re, {}, {}},
        {"suspendre, absent", absent, suspendre, {}, {}, {}},
        {"suspendre, absent, à reconstruire", absent, suspendre, re, {}, re},
        {"aucun, créé", cree(p, true), aucun, {}, {A::detruireEux()}, {}},
        {"aucun, créé, à reconstruire", cree(p, true), aucun, re, {A::detruireEux()}, re},
        {"aucun, absent", absent, aucun, {}, {}, {}},
        {"aucun, absent, à reconstruire", absent, aucun, re, {}, re},
        {"attendre sans portée, créé", cree(p, false), attendreRien, re, {A::detruireEux()}, re},
        {"attendre sans portée, créé, sans reconstruction", cree(p, false), attendreRien, {}, {A::detruireEux()}, {}},
        {"attendre, créé, à reconstruire", cree(p, true), attendre, re, {A::detruireEux()}, re},
        {"attendre, autre portée", cree(q, true), attendre, {}, {A::porteeEux(p)}, {}},
        {"attendre, même portée", cree(p, true), attendre, {}, {}, {}},
        {"attendre, absent", absent, attendre, {}, {}, {}},
        {"attendre sans portée, absent, à reconstruire", absent, attendreRien, re, {}, re},
        {"attendre, absent, à reconstruire", absent, attendre, re, {}, re},
    });
}

TEST(Actions, premiereCaptureEtLot) {
    const PlanCaptation plan = planDe(PlanMoi::lire(m1), PlanEux::capter(PorteeTap::toutLeMac({})));
    const auto d = Regles::actions({}, plan, {});
    const std::vector<ActionCaptation> attendu = {A::ouvrirMoi(m1), A::creerEux(PorteeTap::toutLeMac({})),
                                                  A::demarrerEux()};
    EXPECT_EQ(d.actions, attendu);
    // The lot keeps the first two of the three actions and leaves out demarrerEux; the pass below
    // asks for it again once the tap is observed as created and stopped.
    EXPECT_EQ(Regles::lotAExecuter(d.actions), (std::vector<ActionCaptation>{attendu[0], attendu[1]}));

    // Une fois les deux observés, arrêtés : les deux démarrages.
    const EtatMateriel observe{MaterielMoi::ouvert(m1, false), MaterielEux::cree(PorteeTap::toutLeMac({}), false)};
    const auto suite = Regles::actions(observe, plan, {});
    EXPECT_EQ(suite.actions, (std::vector<ActionCaptation>{A::demarrerMoi(), A::demarrerEux()}));
    // With no opening or creation ahead of them, both starts go through in one lot.
    EXPECT_EQ(Regles::lotAExecuter(suite.actions), suite.actions);

    // En marche : plus rien.
    const EtatMateriel enMarche{MaterielMoi::ouvert(m1, true), MaterielEux::cree(PorteeTap::toutLeMac({}), true)};
    EXPECT_TRUE(Regles::actions(enMarche, plan, {}).actions.empty());
    EXPECT_TRUE(Regles::lotAExecuter({}).empty());
}

// m1 is closed before m2 is opened, and no start is asked for yet. The second state shows m2 open
// and stopped, as after those two actions, and the same plan then yields demarrerMoi alone.
TEST(Actions, changerDeMicroPuisDemarrer) {
    const PlanCaptation plan = planDe(PlanMoi::lire(m2), PlanEux::aucun());
    EXPECT_EQ(Regles::actions({MaterielMoi::ouvert(m1, true), {}}, plan, {}).actions,
              (std::vector<ActionCaptation>{A::fermerMoi(), A::ouvrirMoi(m2)}));
    EXPECT_EQ(Regles::actions({MaterielMoi::ouvert(m2, false), {}}, plan, {}).actions,
              (std::vector<ActionCaptation>{A::demarrerMoi()}));
}
