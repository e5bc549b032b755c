#include "Core/QuiParle/AccumulateurQuiParle.h"

#include <gtest/gtest.h>

using Lecteur::ObservationVisio;
using Lecteur::PresentVisio;
using Lecteur::RaisonAveugle;

namespace {

// Une observation lisible : chaque participant « nom », « nom* » s'il parle,
// « nom! » s'il est en vedette, « nom@ » si c'est soi.
ObservationVisio vue(std::optional<QString> app, const QStringList& gens) {
    ObservationVisio o;
    if (app)
        o.application = *app;
    o.regime = "galerie";
    for (QString g : gens) {
        PresentVisio p;
        while (g.endsWith('*') || g.endsWith('!') || g.endsWith('@')) {
            const QChar c = g.back();
            g.chop(1);
            (c == '*' ? p.parle : c == '!' ? p.vedette : p.soi) = true;
        }
        p.nom = g;
        o.presents.append(p);
    }
    return o;
}

InstantQuiParle instant(double t, QList<qint64> parle, std::optional<QList<qint64>> presents = std::nullopt,
                        std::optional<QString> app = std::nullopt, std::optional<QList<qint64>> vedette = std::nullopt,
                        std::optional<QString> aveugle = std::nullopt) {
    return {t, app, parle, presents, vedette, aveugle};
}

InstantQuiParle aveugleA(double t, const char* code) {
    return instant(t, {}, std::nullopt, std::nullopt, std::nullopt, QString(code));
}

}  // namespace

TEST(AccumulateurQuiParle, nEcritQueLesChangements) {
    AccumulateurQuiParle a;
    a.integrer(vue("zoom", {"Alice*", "Bruno"}), 1);
    a.integrer(vue("zoom", {"Alice*", "Bruno"}), 2);   // rien de neuf
    a.integrer(vue("zoom", {"Alice*", "Bruno!"}), 3);  // seule la vedette change
    a.integrer(vue("zoom", {"Alice*", "Bruno"}), 4);   // plus de vedette : `presents` seul
    a.integrer(vue(std::nullopt, {"Alice", "Bruno*"}), 5);
    EXPECT_EQ(a.instants, (QList<InstantQuiParle>{
                              instant(1, {0}, QList<qint64>{0, 1}, "zoom"),
                              instant(3, {0}, QList<qint64>{0, 1}, std::nullopt, QList<qint64>{1}),
                              instant(4, {0}, QList<qint64>{0, 1}),
                              instant(5, {1}),
                          }));
    EXPECT_EQ(a.dernierEtat, EtatQuiParle::lit("zoom"));
}

TEST(AccumulateurQuiParle, unMemeNomAutrementEcritGardeSonIndiceEtSaPremiereGraphie) {
    AccumulateurQuiParle a;
    a.integrer(vue("zoom", {"Élodie Durand*@"}), 1);
    a.integrer(vue("zoom", {"  elodie   DURAND "}), 2);
    a.integrer(vue("zoom", {"", "   ", "Bruno*"}), 3);
    EXPECT_EQ(a.noms, (QStringList{"Élodie Durand", "Bruno"}));
    EXPECT_EQ(a.soi, (std::set<qint64>{0}));
    EXPECT_EQ(a.instants.size(), 3);
    EXPECT_EQ(a.instants[1].parle, QList<qint64>{});
    EXPECT_EQ(a.instants[2].presents, (QList<qint64>{1}));
}

TEST(AccumulateurQuiParle, leTempsEstArrondiNonNegatifEtNeRecluePas) {
    AccumulateurQuiParle a;
    a.integrer(vue("zoom", {"A*"}), -3);
    a.integrer(vue("zoom", {"A"}), 2.124);
    a.integrer(vue("zoom", {"A*"}), 2.125);
    a.integrer(vue("zoom", {"A"}), 10.5);
    a.integrer(vue("zoom", {"A*"}), 10.0);
    a.integrer(vue("zoom", {"A"}), std::nan(""));  // ignorée
    QList<double> temps;
    for (const auto& i : a.instants)
        temps.append(i.t);
    EXPECT_EQ(temps, (QList<double>{0, 2.12, 2.13, 10.5, 10.5}));
}

TEST(AccumulateurQuiParle, lesMomentsAveugles) {
    AccumulateurQuiParle a;
    a.integrer(vue("zoom", {"A*"}), 1);
    a.integrer(Lecteur::aveugle(RaisonAveugle::listeVide, QString("zoom")), 2);
    a.integrer(Lecteur::aveugle(RaisonAveugle::listeVide), 3);
    ObservationVisio inconnu;
    inconnu.aveugle = QString("code-inconnu");
    a.integrer(inconnu, 4);
    EXPECT_EQ(a.dernierEtat, EtatQuiParle::indisponible(RaisonAveugle::serviceIndisponible, std::nullopt));
    a.integrer(vue(std::nullopt, {"A*"}), 5);  // la présence a été oubliée
    EXPECT_EQ(a.instants,
              (QList<InstantQuiParle>{instant(1, {0}, QList<qint64>{0}, "zoom"), aveugleA(2, "liste-vide"),
                                      aveugleA(4, "service-indisponible"), instant(5, {0}, QList<qint64>{0})}));
    EXPECT_EQ(a.dernierEtat, EtatQuiParle::lit("zoom"));
}

TEST(AccumulateurQuiParle, auDelaDe19999MomentsUnSeulMomentDeTroncature) {
    AccumulateurQuiParle a;
    for (int i = 0; i < 19999; ++i)
        a.integrer(vue("zoom", {i % 2 ? "A" : "A*"}), i);
    ASSERT_EQ(a.instants.size(), 19999);
    EXPECT_FALSE(a.sature);
    EXPECT_EQ(a.instants.last().aveugle, std::nullopt);
    a.integrer(vue("zoom", {"A"}), 19999);
    a.integrer(vue("zoom", {"A*"}), 20000);
    a.integrer(Lecteur::aveugle(RaisonAveugle::listeVide), 20001);
    ASSERT_EQ(a.instants.size(), 20000);
    EXPECT_EQ(a.instants.last(), aveugleA(19999, "parcours-tronque"));
    EXPECT_EQ(a.dernierEtat, EtatQuiParle::indisponible(RaisonAveugle::parcoursTronque, QString("zoom")));
}

TEST(AccumulateurQuiParle, auDelaDe50000ParolesLaTroncature) {
    AccumulateurQuiParle a;
    QStringList tous, personne;
    for (int i = 0; i < 100; ++i) {
        tous.append(QString("P%1*").arg(i));
        personne.append(QString("P%1").arg(i));
    }
    // 500 moments de 100 voix entre des silences : 50 000 tout juste.
    for (int i = 0; i < 999; ++i)
        a.integrer(vue("zoom", i % 2 ? personne : tous), i);
    a.integrer(vue("zoom", personne), 999);
    EXPECT_EQ(a.parleTotal, 50000);
    EXPECT_FALSE(a.sature);
    EXPECT_EQ(a.instants.size(), 1000);
    a.integrer(vue("zoom", tous), 1000);
    EXPECT_TRUE(a.sature);
    EXPECT_EQ(a.instants.last(), aveugleA(1000, "parcours-tronque"));
    EXPECT_EQ(a.parleTotal, 50000);
}

TEST(AccumulateurQuiParle, auDelaDe200NomsLesNouveauxSontIgnores) {
    AccumulateurQuiParle a;
    QStringList gens;
    for (int i = 0; i < 201; ++i)
        gens.append(QString("Personne %1*").arg(i));
    a.integrer(vue("zoom", gens), 1);
    EXPECT_EQ(a.noms.size(), 200);
    EXPECT_EQ(a.instants[0].parle.size(), 200);
    a.integrer(vue("zoom", {QString(100, 'x') + "*"}), 2);
    EXPECT_EQ(a.noms.size(), 200);
    EXPECT_EQ(a.instants[1].parle, QList<qint64>{});
}

TEST(AccumulateurQuiParle, laChronologieFermee) {
    AccumulateurQuiParle vide;
    vide.integrer(Lecteur::aveugle(RaisonAveugle::listeVide), 1);
    EXPECT_EQ(vide.chronologie("e", 5), std::nullopt);

    AccumulateurQuiParle a;
    a.integrer(vue("zoom", {"A*", QString(90, u'n')}), 10);
    const auto c = a.chronologie(QString(100, u'r'), 20.004);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->regles.size(), 80);
    EXPECT_EQ(c->noms[1].size(), 80);
    EXPECT_EQ(c->instants.last(), instant(20, {}));
    EXPECT_EQ(a.chronologie("e", 5)->instants.last(), instant(10, {}));  // fin plus tôt que le dernier moment
    EXPECT_EQ(a.instants.size(), 1);                                     // l'accumulateur reste tel quel

    a.integrer(vue("zoom", {"A"}), 11);
    EXPECT_EQ(a.chronologie("e", 30)->instants.size(), 2);  // dernier moment muet : pas de clôture
    a.integrer(Lecteur::aveugle(RaisonAveugle::listeVide), 12);
    EXPECT_EQ(a.chronologie("e", 30)->instants.size(), 3);
}

TEST(AccumulateurQuiParle, laFormeJsonOmetLesChampsAbsents) {
    AccumulateurQuiParle a;
    a.integrer(vue("zoom", {"Alice*@", "Bruno!"}), 1);
    a.integrer(Lecteur::aveugle(RaisonAveugle::listeVide), 2);
    a.integrer(vue(std::nullopt, {"Alice*", "Bruno"}), 3);
    EXPECT_EQ(Json::encoder(*a.chronologie("ed", 4)).toStdString(),
              R"({"version":1,"regles":"ed","noms":["Alice","Bruno"],"soi":[0],"instants":[)"
              R"({"t":1.0,"app":"zoom","parle":[0],"presents":[0,1],"vedette":[1]},)"
              R"({"t":2.0,"parle":[],"aveugle":"liste-vide"},{"t":3.0,"parle":[0],"presents":[0,1]},)"
              R"({"t":4.0,"parle":[]}]})");
}
