// Le fil d'activité d'une note contre la doublure (pages de deux événements) :
// pages plus anciennes, relecture fusionnée, autre note, échecs, et une
// lecture partie avant une autre dont la réponse arrive après elle.

#include "Core/NotesCollab/ActiviteDeNoteModele.h"
#include "tests/NotesCollab/BancBail.h"

#include <chrono>

namespace {

std::string evenement(const std::string& id) {
    return R"({"id":")" + id + R"(","phrase":"Zoé a modifié la note","acteur":{"nom":"Zoé","initiales":"Z","couleur":2}})";
}

std::string fil(std::initializer_list<const char*> ids) {
    std::string r = "[";
    for (const char* id : ids)
        r += (r.size() > 1 ? "," : "") + evenement(id);
    return r + "]";
}

QStringList ids(const ActiviteDeNoteModele& m) {
    QStringList r;
    for (const auto& e : m.evenements())
        r.append(e.id);
    return r;
}

const std::string cheminN1 = "/api/assistant/notes/n1/activite";

class Activite : public BancBail {
protected:
    void deposerFil(const char* note, std::initializer_list<const char*> evenements) {
        serveur.deposer(std::string("/historique/") + note + "/evenements", fil(evenements));
    }
    ActiviteDeNoteModele m;
};

}  // namespace

TEST_F(Activite, pagesPlusAnciennesJusquAuBoutPuisRelectureFusionnee) {
    deposerFil("n1", {"e1", "e2", "e3", "e4", "e5"});
    EXPECT_EQ(m.etat(), ChargementHistorique::chargement());
    Tests::attendreFin(m.charger(u"n1"_qs, api1.get()));
    EXPECT_EQ(m.etat(), ChargementHistorique::pret());
    EXPECT_EQ(ids(m), (QStringList{u"e1"_qs, u"e2"_qs}));
    EXPECT_EQ(m.suite(), u"2"_qs);

    Tests::attendreFin(m.plus(api1.get()));
    Tests::attendreFin(m.plus(api1.get()));
    EXPECT_EQ(ids(m), (QStringList{u"e1"_qs, u"e2"_qs, u"e3"_qs, u"e4"_qs, u"e5"_qs}));
    EXPECT_FALSE(m.suite()) << "la dernière page ferme le fil";
    EXPECT_FALSE(m.plusEnCours());
    serveur.oublierRequetes();
    Tests::attendreFin(m.plus(api1.get()));
    EXPECT_TRUE(requetesSur(cheminN1).empty()) << "sans curseur, rien n'est demandé";

    // Un événement de plus en tête : la nouvelle première page rejoint ce qui
    // est montré, les pages plus anciennes restent derrière.
    deposerFil("n1", {"e0", "e1", "e2", "e3", "e4", "e5"});
    Tests::attendreFin(m.charger(u"n1"_qs, api1.get()));
    EXPECT_EQ(ids(m), (QStringList{u"e0"_qs, u"e1"_qs, u"e2"_qs, u"e3"_qs, u"e4"_qs, u"e5"_qs}));
    EXPECT_FALSE(m.suite()) << "le curseur tenu reste";

    // Une première page sans événement commun remplace tout, curseur compris.
    deposerFil("n1", {"f1", "f2", "f3"});
    Tests::attendreFin(m.charger(u"n1"_qs, api1.get()));
    EXPECT_EQ(ids(m), (QStringList{u"f1"_qs, u"f2"_qs}));
    EXPECT_EQ(m.suite(), u"2"_qs);

    // Une autre note : la liste se vide et attend sa réponse.
    deposerFil("n2", {"g1"});
    auto tache = m.charger(u"n2"_qs, api1.get());
    EXPECT_TRUE(m.evenements().isEmpty());
    EXPECT_EQ(m.etat(), ChargementHistorique::chargement());
    EXPECT_FALSE(m.suite());
    Tests::attendreFin(std::move(tache));
    EXPECT_EQ(ids(m), QStringList{u"g1"_qs});
}

TEST_F(Activite, echecsDeLaPremierePageEtDUnePagePlusAncienne) {
    // Rien de montré : l'échec se dit ; montré : rien ne change.
    serveur.scripter("GET", cheminN1, {.statut = 500, .corps = R"({"message":"Fil indisponible."})"});
    Tests::attendreFin(m.charger(u"n1"_qs, api1.get()));
    EXPECT_EQ(m.etat(), ChargementHistorique::echec(u"Fil indisponible."_qs));

    deposerFil("n1", {"e1", "e2", "e3"});
    auto tache = m.charger(u"n1"_qs, api1.get());
    EXPECT_EQ(m.etat(), ChargementHistorique::chargement()) << "réessayer revient à l'attente";
    Tests::attendreFin(std::move(tache));
    ASSERT_EQ(m.etat(), ChargementHistorique::pret());

    serveur.scripter("GET", cheminN1, {.statut = 500, .corps = R"({"message":"Fil indisponible."})"});
    Tests::attendreFin(m.charger(u"n1"_qs, api1.get()));
    EXPECT_EQ(m.etat(), ChargementHistorique::pret());
    EXPECT_EQ(ids(m), (QStringList{u"e1"_qs, u"e2"_qs}));
    EXPECT_EQ(m.suite(), u"2"_qs);

    // La page plus ancienne échoue : son message, le curseur gardé ; puis elle passe.
    serveur.scripter("GET", cheminN1, {.statut = 503, .corps = R"({"error":"Plus tard."})"});
    Tests::attendreFin(m.plus(api1.get()));
    EXPECT_EQ(m.erreurSuite(), u"Plus tard."_qs);
    EXPECT_EQ(m.suite(), u"2"_qs);
    EXPECT_FALSE(m.plusEnCours());
    Tests::attendreFin(m.plus(api1.get()));
    EXPECT_FALSE(m.erreurSuite());
    EXPECT_EQ(ids(m), (QStringList{u"e1"_qs, u"e2"_qs, u"e3"_qs}));
}

TEST_F(Activite, uneLecturePartieAvantUneAutreNeRepasseJamaisDevant) {
    deposerFil("n1", {"e1", "e2", "e3"});
    // La première lecture sert l'ancien fil, en retard ; la seconde, partie
    // après, sert le fil du moment et répond d'abord.
    serveur.scripter("GET", cheminN1,
                     {.corps = R"({"evenements":)" + fil({"e1", "e2"}) + R"(,"suite":"2"})",
                      .delai = std::chrono::milliseconds(600)});
    auto lente = m.charger(u"n1"_qs, api1.get());
    // La seconde ne part qu'une fois la première reçue : sinon, deux connexions
    // ouvertes ensemble arrivent dans n'importe quel ordre.
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(cheminN1).size() == 1u; }));
    deposerFil("n1", {"e0", "e1", "e2", "e3"});
    auto rapide = m.charger(u"n1"_qs, api1.get());
    Tests::attendreFin(std::move(rapide));
    ASSERT_EQ(ids(m), (QStringList{u"e0"_qs, u"e1"_qs}));
    Tests::attendreFin(std::move(lente));
    EXPECT_EQ(requetesSur(cheminN1).size(), 2u);
    EXPECT_EQ(ids(m), (QStringList{u"e0"_qs, u"e1"_qs})) << "l'événement le plus récent reste en tête";
}
