#include "Core/QuiParle/NomsEnDirect.h"

#include <gtest/gtest.h>

using namespace NomsEnDirect;
using E = Effet::Cas;

namespace {

QUuid id(int n) {
    return QUuid(QString("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QChar('0')));
}

Parole systeme(int n, double t0, double t1) {
    return {id(n), t0, t1, true};
}

// Un cycle complet jusqu'à l'envoi, à l'instant t, pour un corps de `taille` octets.
void jusquALEnvoi(Etat& e, double t, qint64 taille) {
    EXPECT_EQ(e.recevoir(Evenement::echeance(t, true)), QList<Effet>{{E::lire}});
    EXPECT_EQ(e.recevoir(Evenement::lues({systeme(1, 0, 1), systeme(2, 1, t - 1), systeme(3, t - 1, t)})),
              (QList<Effet>{{E::composer, t}}));
    EXPECT_EQ(e.recevoir(Evenement::composee(taille)), QList<Effet>{{E::envoyer}});
}

}  // namespace

TEST(NomsEnDirect, unTourSystemeMuritUneSecondeApresSaFin) {
    const QList<Parole> p{systeme(1, 9, 10), {id(2), 0, 1, false}, systeme(3, 0, std::nan(""))};
    EXPECT_EQ(mures(p, 10.99), 0);
    EXPECT_EQ(mures(p, 11.0), 1);
    EXPECT_EQ(mures(p, 100), 1);
    EXPECT_EQ(mures(p, std::nan("")), 0);
}

TEST(NomsEnDirect, unCycleEtSonAttenteSelonLePoids) {
    struct Cas {
        qint64 poids;
        double attente;
    };
    for (const auto& c : {Cas{0, 5}, Cas{40960, 5}, Cas{81920, 10}, Cas{102400, 12.5}}) {
        Etat e;
        e.recevoir(Evenement::echeance(0, true));
        jusquALEnvoi(e, 3, c.poids);
        EXPECT_EQ(e.recevoir(Evenement::echeance(3.5, true)), QList<Effet>{});  // une étape en cours
        EXPECT_EQ(e.recevoir(Evenement::repondue(Issue::nommes)), QList<Effet>{{E::afficher}});
        EXPECT_EQ(e.nommees, 2);
        EXPECT_EQ(e.recevoir(Evenement::echeance(3 + c.attente - 0.1, true)), QList<Effet>{}) << c.poids;
        EXPECT_EQ(e.recevoir(Evenement::echeance(3 + c.attente, true)), QList<Effet>{{E::lire}}) << c.poids;
        // Rien de neuf à nommer : l'étape se referme.
        EXPECT_EQ(e.recevoir(Evenement::lues({systeme(1, 0, 1), systeme(2, 1, 2)})), QList<Effet>{});
        EXPECT_FALSE(e.etape);
    }
}

TEST(NomsEnDirect, leSeuilDuCorps) {
    Etat e;
    e.recevoir(Evenement::echeance(0, true));
    jusquALEnvoi(e, 3, MAX_CORPS);
    Etat f;
    f.recevoir(Evenement::echeance(0, true));
    f.recevoir(Evenement::echeance(3, true));
    f.recevoir(Evenement::lues({systeme(1, 0, 1)}));
    EXPECT_EQ(f.recevoir(Evenement::composee(MAX_CORPS + 1)), QList<Effet>{});
    EXPECT_TRUE(f.arrete);
    EXPECT_EQ(f.recevoir(Evenement::echeance(100, true)), QList<Effet>{});
}

TEST(NomsEnDirect, riensComposeAttendCinqSecondesRefusArreteEchecRecommence) {
    Etat e;
    e.recevoir(Evenement::echeance(0, true));
    e.recevoir(Evenement::echeance(3, true));
    e.recevoir(Evenement::lues({systeme(1, 0, 1)}));
    EXPECT_EQ(e.recevoir(Evenement::composee(std::nullopt)), QList<Effet>{});
    EXPECT_EQ(e.recevoir(Evenement::echeance(7.9, true)), QList<Effet>{});
    jusquALEnvoi(e, 8, 10);
    EXPECT_EQ(e.recevoir(Evenement::repondue(Issue::echec)), QList<Effet>{});
    EXPECT_FALSE(e.arrete);
    jusquALEnvoi(e, 13, 10);
    EXPECT_EQ(e.recevoir(Evenement::repondue(Issue::refus)), QList<Effet>{});
    EXPECT_TRUE(e.arrete);
    // L'option coupée : tout repart de zéro et les noms s'effacent, une fois.
    EXPECT_EQ(e.recevoir(Evenement::echeance(20, false)), QList<Effet>{{E::oublier}});
    EXPECT_EQ(e, Etat{});
    EXPECT_EQ(e.recevoir(Evenement::echeance(21, false)), QList<Effet>{});
}

TEST(NomsEnDirect, lesEvenementsHorsDeLeurEtapeSontIgnores) {
    Etat e;
    EXPECT_EQ(e.recevoir(Evenement::lues({systeme(1, 0, 1)})), QList<Effet>{});
    EXPECT_EQ(e.recevoir(Evenement::composee(10)), QList<Effet>{});
    EXPECT_EQ(e.recevoir(Evenement::repondue(Issue::nommes)), QList<Effet>{});
    e.recevoir(Evenement::echeance(0, true));
    EXPECT_EQ(e.recevoir(Evenement::echeance(0.03, true)), QList<Effet>{});
    EXPECT_EQ(e.recevoir(Evenement::echeance(std::nan(""), true)), QList<Effet>{});
    EXPECT_EQ(e.recevoir(Evenement::echeance(0.5, true)), QList<Effet>{{E::lire}});
    EXPECT_EQ(e.recevoir(Evenement::repondue(Issue::nommes)), QList<Effet>{});
}

TEST(NomsEnDirect, lireLaReponse) {
    const QList<Parole> deux{systeme(1, 0, 1), systeme(2, 1, 2)};
    const auto noms = lire(R"({"noms":["  Alice   Martin "],"paroles":[0,-1]})", deux);
    ASSERT_TRUE(noms);
    EXPECT_EQ(*noms, (Noms{{id(1), "Alice Martin"}}));
    EXPECT_EQ(lire(R"({"noms":["A"],"paroles":[0]})", deux), std::nullopt);
    EXPECT_EQ(lire(R"({"noms":["A","B","C"],"paroles":[3,0]})", deux), std::nullopt);
    EXPECT_EQ(lire(R"({"noms":["A"]})", deux), std::nullopt);
    EXPECT_EQ(lire(R"({"paroles":[0,0]})", deux), std::nullopt);
    EXPECT_EQ(lire("pas du json", deux), std::nullopt);
    // Un tour du micro n'est jamais nommé ; un nom vide non plus.
    const QList<Parole> mixte{{id(1), 0, 1, false}, systeme(2, 1, 2)};
    EXPECT_EQ(*lire(R"({"noms":["A"," "],"paroles":[0,1]})", mixte), Noms{});
}

TEST(NomsEnDirect, leCorpsDeLaDemande) {
    ChronologieQuiParle c{1, "ed", {"A"}, {}, {{1.5, {}, {0}, {}, {}, {}}}};
    const auto corps = encoder({c, {systeme(1, -2, 1.125), {id(2), std::nan(""), 2.125, false}}});
    ASSERT_TRUE(corps);
    EXPECT_EQ(corps->toStdString(), R"({"chronologie":{"version":1,"regles":"ed","noms":["A"],"soi":[],)"
                                    R"("instants":[{"t":1.5,"parle":[0]}]},"paroles":[[0.0,1.13,0],[0.0,2.13,1]]})");
}

TEST(NomsEnDirect, lesBullesFusionnentUneMemePersonneProche) {
    const auto passage = [](int n, double t0, double t1, QString loc = "Eux") {
        return Passage{id(n), loc, "systeme", QString("p%1").arg(n), t0, t1, {}, false};
    };
    const Noms noms{{id(1), "Alice"}, {id(2), "Alice"}, {id(3), "Alice"}, {id(4), "Bruno"}, {id(6), "Alice"}};
    const auto b = bulles({passage(1, 10, 12), passage(2, 14, 13), passage(3, 15.01, 16), passage(4, 16, 17),
                           passage(5, 17, 18), passage(6, 18, 19)},
                          noms);
    ASSERT_EQ(b.size(), 5);
    EXPECT_EQ(b[0].texte, "p1 p2");
    EXPECT_EQ(b[0].t0, 10);
    EXPECT_EQ(b[0].t1, 13);       // la fin la plus tardive
    EXPECT_EQ(b[1].texte, "p3");  // 15,01 − 13 > 2 : à part
    QList<bool> affiches;
    for (const auto& x : b)
        affiches.append(x.nomAffiche);
    EXPECT_EQ(affiches, (QList<bool>{true, false, true, false, true}));
    // Seuil des 2 s : 12 puis 14 fusionnent, 14,01 non.
    EXPECT_EQ(bulles({passage(1, 10, 12), passage(2, 14, 15)}, {}).size(), 1);
    EXPECT_EQ(bulles({passage(1, 10, 12), passage(2, 14.01, 15)}, {}).size(), 2);
    EXPECT_EQ(bulles({passage(1, 10, 12), passage(2, 12, 15, "Moi")}, {}).size(), 2);
}
