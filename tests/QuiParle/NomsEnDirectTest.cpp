/*
 * Checks the cycle that puts names on speech turns, first as a state machine without input or
 * output, then through the functions that feed it. A deadline asks for a read, the turns read lead
 * to composing, the composed size leads to sending, and the reply leads to display. Each test
 * feeds events by hand and compares the returned effects, so time is just a number passed in. The
 * other tests cover the maturity of turns, reading the reply, writing the request body and
 * grouping passages into bubbles.
 */
#include "Core/QuiParle/NomsEnDirect.h"

#include <gtest/gtest.h>

#include <cmath>

// Le sondage des voix a aussi son état, ses effets et ses événements : pas de
// « using namespace » ici, ces noms-là se distinguent ; et ces
// déclarations restent dans ce fichier, sans gagner ses voisins de lot.
namespace NomsEnDirectTests {

using NomsEnDirect::bulles;
using NomsEnDirect::Demande;
using NomsEnDirect::encoder;
using NomsEnDirect::Issue;
using NomsEnDirect::lire;
using NomsEnDirect::MAX_CORPS;
using NomsEnDirect::mures;
using NomsEnDirect::Noms;
using NomsEnDirect::Parole;
using NomsEnDirect::Passage;
using NomsEnDirect::Reponse;
using EtatNoms = NomsEnDirect::Etat;
using EffetNoms = NomsEnDirect::Effet;
using EvenementNoms = NomsEnDirect::Evenement;
using E = EffetNoms::Cas;

namespace {

QUuid id(int n) {
    // Pads the number to twelve decimal digits in the last group, so distinct small numbers give
    // distinct, repeatable identifiers.
    return QUuid(QString("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QChar('0')));
}

Parole systeme(int n, double t0, double t1) {
    return {id(n), t0, t1, true};
}

// Un cycle complet jusqu'à l'envoi, à l'instant t, pour un corps de `taille` octets.
void jusquALEnvoi(EtatNoms& e, double t, qint64 taille) {
    EXPECT_EQ(e.recevoir(EvenementNoms::echeance(t, true)), QList<EffetNoms>{{E::lire}});
    EXPECT_EQ(e.recevoir(EvenementNoms::lues({systeme(1, 0, 1), systeme(2, 1, t - 1), systeme(3, t - 1, t)})),
              (QList<EffetNoms>{{E::composer, t}}));
    EXPECT_EQ(e.recevoir(EvenementNoms::composee(taille)), QList<EffetNoms>{{E::envoyer}});
}

}  // namespace

TEST(NomsEnDirect, unTourSystemeMuritUneSecondeApresSaFin) {
    const QList<Parole> p{systeme(1, 9, 10), {id(2), 0, 1, false}, systeme(3, 0, std::nan(""))};
    EXPECT_EQ(mures(p, 10.99), 0);
    // The bound is inclusive: a turn ending at 10 counts from 11.0. The microphone turn and the
    // one whose end is NaN stay out even at 100, and a NaN instant counts nothing.
    EXPECT_EQ(mures(p, 11.0), 1);
    EXPECT_EQ(mures(p, 100), 1);
    EXPECT_EQ(mures(p, std::nan("")), 0);
}

TEST(NomsEnDirect, unCycleEtSonAttenteSelonLePoids) {
    struct Cas {
        qint64 poids;
        double attente;
    };
    // The wait grows with the body size but stays at 5 s or more: the pairs follow size / 8192, so
    // 81920 gives 10 s and 102400 gives 12.5 s, while 0 falls back to 5.
    for (const auto& c : {Cas{0, 5}, Cas{40960, 5}, Cas{81920, 10}, Cas{102400, 12.5}}) {
        EtatNoms e;
        e.recevoir(EvenementNoms::echeance(0, true));
        jusquALEnvoi(e, 3, c.poids);
        EXPECT_EQ(e.recevoir(EvenementNoms::echeance(3.5, true)), QList<EffetNoms>{});  // une étape en cours
        EXPECT_EQ(e.recevoir(EvenementNoms::repondue(Issue::nommes)), QList<EffetNoms>{{E::afficher}});
        EXPECT_EQ(e.nommees, 2);
        // The wait runs from 3, the instant that opened the cycle, not from the deadline ignored
        // at 3.5.
        EXPECT_EQ(e.recevoir(EvenementNoms::echeance(3 + c.attente - 0.1, true)), QList<EffetNoms>{}) << c.poids;
        EXPECT_EQ(e.recevoir(EvenementNoms::echeance(3 + c.attente, true)), QList<EffetNoms>{{E::lire}}) << c.poids;
        // Rien de neuf à nommer : l'étape se referme.
        EXPECT_EQ(e.recevoir(EvenementNoms::lues({systeme(1, 0, 1), systeme(2, 1, 2)})), QList<EffetNoms>{});
        EXPECT_FALSE(e.etape);
    }
}

TEST(NomsEnDirect, leSeuilDuCorps) {
    EtatNoms e;
    e.recevoir(EvenementNoms::echeance(0, true));
    jusquALEnvoi(e, 3, MAX_CORPS);
    EtatNoms f;
    f.recevoir(EvenementNoms::echeance(0, true));
    f.recevoir(EvenementNoms::echeance(3, true));
    f.recevoir(EvenementNoms::lues({systeme(1, 0, 1)}));
    // A body of exactly MAX_CORPS is sent; one byte more stops the machine, and later deadlines
    // then ask for nothing.
    EXPECT_EQ(f.recevoir(EvenementNoms::composee(MAX_CORPS + 1)), QList<EffetNoms>{});
    EXPECT_TRUE(f.arrete);
    EXPECT_EQ(f.recevoir(EvenementNoms::echeance(100, true)), QList<EffetNoms>{});
}

TEST(NomsEnDirect, riensComposeAttendCinqSecondesRefusArreteEchecRecommence) {
    EtatNoms e;
    e.recevoir(EvenementNoms::echeance(0, true));
    e.recevoir(EvenementNoms::echeance(3, true));
    e.recevoir(EvenementNoms::lues({systeme(1, 0, 1)}));
    EXPECT_EQ(e.recevoir(EvenementNoms::composee(std::nullopt)), QList<EffetNoms>{});
    // The empty cycle opened at 3, so 7.9 is too early and the helper's read at 8 is the first one
    // allowed. The failure at 8 likewise allows the next cycle at 13.
    EXPECT_EQ(e.recevoir(EvenementNoms::echeance(7.9, true)), QList<EffetNoms>{});
    jusquALEnvoi(e, 8, 10);
    EXPECT_EQ(e.recevoir(EvenementNoms::repondue(Issue::echec)), QList<EffetNoms>{});
    EXPECT_FALSE(e.arrete);
    jusquALEnvoi(e, 13, 10);
    EXPECT_EQ(e.recevoir(EvenementNoms::repondue(Issue::refus)), QList<EffetNoms>{});
    EXPECT_TRUE(e.arrete);
    // L'option coupée : tout repart de zéro et les noms s'effacent, une fois.
    EXPECT_EQ(e.recevoir(EvenementNoms::echeance(20, false)), QList<EffetNoms>{{E::oublier}});
    // Switching the option off also clears the stop left by the refusal, since the state equals a
    // new one; a second switch-off has nothing left to forget.
    EXPECT_EQ(e, EtatNoms{});
    EXPECT_EQ(e.recevoir(EvenementNoms::echeance(21, false)), QList<EffetNoms>{});
}

TEST(NomsEnDirect, lesEvenementsHorsDeLeurEtapeSontIgnores) {
    EtatNoms e;
    EXPECT_EQ(e.recevoir(EvenementNoms::lues({systeme(1, 0, 1)})), QList<EffetNoms>{});
    EXPECT_EQ(e.recevoir(EvenementNoms::composee(10)), QList<EffetNoms>{});
    EXPECT_EQ(e.recevoir(EvenementNoms::repondue(Issue::nommes)), QList<EffetNoms>{});
    e.recevoir(EvenementNoms::echeance(0, true));
    EXPECT_EQ(e.recevoir(EvenementNoms::echeance(0.03, true)), QList<EffetNoms>{});
    // A NaN instant is ignored without spoiling the wait: the deadline at 0.5 still triggers the
    // read.
    EXPECT_EQ(e.recevoir(EvenementNoms::echeance(std::nan(""), true)), QList<EffetNoms>{});
    EXPECT_EQ(e.recevoir(EvenementNoms::echeance(0.5, true)), QList<EffetNoms>{{E::lire}});
    EXPECT_EQ(e.recevoir(EvenementNoms::repondue(Issue::nommes)), QList<EffetNoms>{});
}

TEST(NomsEnDirect, lireLaReponse) {
    const QList<Parole> deux{systeme(1, 0, 1), systeme(2, 1, 2)};
    // `paroles` holds, for each turn in order, an index into `noms`, or -1 for no name. Spaces are
    // trimmed and inner runs reduced to one.
    const auto noms = lire(R"({"noms":["  Alice   Martin "],"paroles":[0,-1]})", deux);
    ASSERT_TRUE(noms);
    EXPECT_EQ(*noms, (Noms{{id(1), "Alice Martin"}}));
    // One index for two turns, an index of 3 among three names, or a missing key rejects the whole
    // reply rather than keeping part of it.
    EXPECT_EQ(lire(R"({"noms":["A"],"paroles":[0]})", deux), std::nullopt);
    EXPECT_EQ(lire(R"({"noms":["A","B","C"],"paroles":[3,0]})", deux), std::nullopt);
    EXPECT_EQ(lire(R"({"noms":["A"]})", deux), std::nullopt);
    EXPECT_EQ(lire(R"({"paroles":[0,0]})", deux), std::nullopt);
    EXPECT_EQ(lire("pas du json", deux), std::nullopt);
    // Un tour du micro n'est jamais nommé ; un nom vide non plus.
    const QList<Parole> mixte{{id(1), 0, 1, false}, systeme(2, 1, 2)};
    // The reply is valid here, so the result is an empty set of names and not nullopt.
    EXPECT_EQ(*lire(R"({"noms":["A"," "],"paroles":[0,1]})", mixte), Noms{});
}

TEST(NomsEnDirect, leCorpsDeLaDemande) {
    ChronologieQuiParle c{1, "ed", {"A"}, {}, {{1.5, {}, {0}, {}, {}, {}}}};
    // Times are clamped at zero and rounded to hundredths: -2 gives 0.0, 1.125 gives 1.13, and NaN
    // becomes 0.0. The third number is 0 for a system turn and 1 for the microphone.
    const auto corps = encoder({c, {systeme(1, -2, 1.125), {id(2), std::nan(""), 2.125, false}}});
    ASSERT_TRUE(corps);
    EXPECT_EQ(corps->toStdString(), R"({"chronologie":{"version":1,"regles":"ed","noms":["A"],"soi":[],)"
                                    R"("instants":[{"t":1.5,"parle":[0]}]},"paroles":[[0.0,1.13,0],[0.0,2.13,1]]})");
}

// Le corps s'écrit d'un trait : octet pour octet celui de l'arbre JSON écrit par dump().
TEST(NomsEnDirect, leCorpsEcritDUnTraitEstCeluiDeLArbre) {
    const auto parArbre = [](const Demande& d) -> std::optional<std::string> {
        // An exception while building the tree becomes nullopt, so a refusal can be compared with
        // the one from `encoder`.
        try {
            Json::Valeur corps = Json::Valeur::object();
            Json::encoder(corps["chronologie"], d.chronologie);
            // The reference points inside `corps`, which receives no further key after this one.
            Json::Valeur& paroles = corps["paroles"] = Json::Valeur::array();
            const auto temps = [](double t) { return std::isfinite(t) ? std::round(std::max(t, 0.0) * 100.0) / 100.0 : 0.0; };
            for (const auto& p : d.paroles)
                paroles.push_back(Json::Valeur::array({temps(p.t0), temps(p.t1), p.systeme ? 0 : 1}));
            return corps.dump();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    // Half a surrogate pair has no valid UTF-8 form, yet both writers must still produce a body,
    // and the same one.
    const QString seule = QString(QChar(0xD800)) + "x";  // une moitié de paire seule
    const InstantQuiParle complet{0.1, QString("visio"), {0, 1}, QList<qint64>{0, 1, 2}, QList<qint64>{2}, {}};
    const InstantQuiParle aveugle{1e21, {}, {}, {}, {}, QString("fenetre-masquee")};
    // Explicit empty values sit beside fields left absent, so both writers must agree on which
    // keys to write.
    const InstantQuiParle petits{1e-7, QString(), {}, QList<qint64>{}, {}, {}};
    const QList<Parole> paroles{systeme(1, 3.0, 123456789.014),     {id(2), -5, 0.005, false},
                                systeme(3, std::nan(""), INFINITY), systeme(4, 1e300, 2.675)};
    const struct {
        const char* cas;
        Demande demande;
    } cas[] = {
        {"vide", {ChronologieQuiParle{}, {}}},
        {"échappements et unicode",
         {ChronologieQuiParle{1, "r\"\\\n\t\x01/é", {"Zoé « Ünal »", "😀", seule}, {0, 2}, {complet}}, paroles}},
        {"grands nombres", {ChronologieQuiParle{-9223372036854775807LL, "", {"A"}, {}, {aveugle, petits}}, paroles}},
        {"instants mêlés", {ChronologieQuiParle{1, "ed", {"A", "B", "C"}, {1}, {complet, aveugle, petits, complet}}, {}}},
    };
    for (const auto& c : cas) {
        const auto attendu = parArbre(c.demande);
        ASSERT_TRUE(attendu) << c.cas;
        const auto corps = encoder(c.demande);
        ASSERT_TRUE(corps) << c.cas;
        EXPECT_EQ(corps->toStdString(), *attendu) << c.cas;
    }
    // Un instant au temps non fini ne s'écrit pas : rien, comme l'arbre.
    const ChronologieQuiParle infini{1, "", {"A"}, {}, {{INFINITY, {}, {0}, {}, {}, {}}}};
    // An infinite instant in the chronology refuses the whole request, unlike a non-finite turn
    // time, which is written as 0.0.
    EXPECT_FALSE(parArbre({infini, {}}));
    EXPECT_EQ(encoder({infini, {}}), std::nullopt);
}

TEST(NomsEnDirect, lesBullesFusionnentUneMemePersonneProche) {
    const auto passage = [](int n, double t0, double t1, QString loc = "Eux") {
        return Passage{id(n), loc, "systeme", QString("p%1").arg(n), t0, t1, {}, false};
    };
    // Passage 5 has no name on purpose: it separates two named speakers.
    const Noms noms{{id(1), "Alice"}, {id(2), "Alice"}, {id(3), "Alice"}, {id(4), "Bruno"}, {id(6), "Alice"}};
    // Passage 2 starts 2 s after 12 and still merges. Its end, 13, precedes its own start, so the
    // next gap is measured from 13.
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
    // The name shows when the speaker changes: p3 is still Alice, so it is hidden; p5 has none; p6
    // shows Alice again after the unnamed bubble.
    EXPECT_EQ(affiches, (QList<bool>{true, false, true, false, true}));
    // Seuil des 2 s : 12 puis 14 fusionnent, 14,01 non.
    EXPECT_EQ(bulles({passage(1, 10, 12), passage(2, 14, 15)}, {}).size(), 1);
    EXPECT_EQ(bulles({passage(1, 10, 12), passage(2, 14.01, 15)}, {}).size(), 2);
    // Without names, passages merge by side: "Eux" and "Moi" stay apart even with no gap between
    // them.
    EXPECT_EQ(bulles({passage(1, 10, 12), passage(2, 12, 15, "Moi")}, {}).size(), 2);
}

}  // namespace NomsEnDirectTests
