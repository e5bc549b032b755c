// Le moteur de la recherche globale par le vrai client contre la doublure, sur
// l'horloge virtuelle : attentes de 150 et 450 ms, Entrée, question trop courte
// ou trop longue, ordre d'arrivée des deux étapes, échec puis nouvel essai,
// requête en vol interrompue par une frappe.
#include "Core/Recherche/MoteurRechercheGlobale.h"
#include "tests/Recherche/BancRecherche.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const std::string chemin = "/api/assistant/recherche";

class MoteurRechercheGlobaleTest : public Tests::BancRecherche {
protected:
    void SetUp() override {
        BancRecherche::SetUp();
        serveur.deposer("/notes", R"({
            "n1": {"id":"n1","title":"Congés d'été","text":"","version":1},
            "n2": {"id":"n2","title":"Réunion","text":"On parle des congés payés.","version":1}})");
        serveur.deposer("/conversations", R"({"c1": {"id":"c1","title":"Mes congés"}})");
        serveur.oublierRequetes();
    }
    void TearDown() override {
        moteur.reset();
        BancRecherche::TearDown();
    }
    // Les requêtes de la recherche globale reçues, dans l'ordre.
    std::vector<std::string> demandes() const {
        std::vector<std::string> d;
        for (const auto& q : serveur.requetes())
            if (q.chemin == chemin)
                d.push_back(q.requete);
        return d;
    }
    // Avance l'horloge pas à pas en laissant tourner la boucle.
    void avancer(qint64 ms) {
        horloge.avancer(ms);
        QCoreApplication::processEvents();
    }
    bool attendreVue(EtapeRecherche etape) {
        return Tests::attendreQue([&] { return moteur->vue() && moteur->vue()->etape == etape; });
    }
    void taper(const QString& texte) { moteur->changer(texte, api.get()); }

    std::unique_ptr<MoteurRechercheGlobale> moteur = std::make_unique<MoteurRechercheGlobale>();
};

}  // namespace

TEST(MoteurRechercheGlobale, QuestionUtilisable) {
    struct Cas {
        QString texte;
        bool utilisable;
    } cas[] = {
        {u"a"_qs, false},
        {u"  a \n"_qs, false},
        {u"ab"_qs, true},
        // Un caractère perçu fait de deux unités UTF-16, puis de deux points de code.
        {u"😀"_qs, false},
        {u"e\u0301"_qs, false},
        {u"e\u0301t"_qs, true},
    };
    for (const auto& c : cas)
        EXPECT_EQ(MoteurRechercheGlobale::utilisable(c.texte), c.utilisable) << c.texte.toStdString();
}

TEST_F(MoteurRechercheGlobaleTest, LesDeuxEtapesPartentApresLeCalme) {
    // Une frappe toutes les 100 ms : rien ne part tant qu'on tape.
    const QString mots[] = {u"  c"_qs, u"  co"_qs, u"  con"_qs, u"  cong"_qs, u"  congé"_qs, u"  congés  "_qs};
    for (const auto& m : mots) {
        taper(m);
        avancer(100);
    }
    EXPECT_TRUE(moteur->contenuEnCours());
    EXPECT_TRUE(demandes().empty());
    EXPECT_EQ(moteur->question(), u"congés"_qs);
    // La dernière frappe a 100 ms : les titres partent à 150, le contenu à 450.
    avancer(49);
    EXPECT_TRUE(demandes().empty());
    avancer(1);
    ASSERT_TRUE(attendreVue(EtapeRecherche::titres));
    EXPECT_EQ(demandes(), (std::vector<std::string>{"q=cong%C3%A9s&etape=titres"}));
    EXPECT_TRUE(moteur->contenuEnCours());
    avancer(299);
    EXPECT_EQ(demandes().size(), 1u);
    avancer(1);
    ASSERT_TRUE(attendreVue(EtapeRecherche::contenu));
    EXPECT_EQ(demandes().back(), "q=cong%C3%A9s&etape=contenu");
    EXPECT_FALSE(moteur->contenuEnCours());
    EXPECT_FALSE(moteur->echec());
    ASSERT_EQ(moteur->vue()->sections.size(), 2);
    EXPECT_EQ(moteur->vue()->sections[1].resultats.size(), 2);

    // Un seul caractère : rien ne part, la vue s'efface.
    const qint64 jeton = moteur->jeton();
    taper(u"c"_qs);
    EXPECT_EQ(moteur->jeton(), jeton + 1);
    EXPECT_FALSE(moteur->vue());
    EXPECT_FALSE(moteur->contenuEnCours());
    avancer(1000);
    EXPECT_EQ(demandes().size(), 2u);
    // Entrée sur un seul caractère : rien non plus.
    moteur->valider(api.get());
    QCoreApplication::processEvents();
    EXPECT_EQ(demandes().size(), 2u);
    EXPECT_FALSE(moteur->contenuEnCours());

    // Un collage de 250 caractères : les 200 premiers partent.
    taper(QString(200, u'x') + QString(50, u'y'));
    avancer(150);
    ASSERT_TRUE(Tests::attendreQue([&] { return demandes().size() == 3u; }));
    EXPECT_EQ(demandes().back(), "q=" + std::string(200, 'x') + "&etape=titres");
}

TEST_F(MoteurRechercheGlobaleTest, EntreeDemandeLeContenuToutDeSuite) {
    taper(u"congés"_qs);
    avancer(50);
    const qint64 jeton = moteur->jeton();
    moteur->valider(api.get());
    EXPECT_EQ(moteur->jeton(), jeton);
    ASSERT_TRUE(attendreVue(EtapeRecherche::contenu));
    EXPECT_EQ(demandes(), (std::vector<std::string>{"q=cong%C3%A9s&etape=contenu"}));
    // Les attentes annulées ne partent plus.
    avancer(1000);
    EXPECT_EQ(demandes().size(), 1u);
    EXPECT_FALSE(moteur->contenuEnCours());
}

TEST_F(MoteurRechercheGlobaleTest, LeContenuArriveAvantLesTitresEtReste) {
    // Les titres tardent (en temps réel, côté doublure) : le contenu arrive d'abord.
    serveur.scripter("GET", chemin,
                     ReponseScriptee{.corps = R"({"q":"congés","etape":"titres","sections":[]})",
                                     .delai = std::chrono::milliseconds(400)});
    taper(u"congés"_qs);
    avancer(150);
    ASSERT_TRUE(Tests::attendreQue([&] { return demandes().size() == 1u; }));
    avancer(300);
    ASSERT_TRUE(attendreVue(EtapeRecherche::contenu));
    // La réponse des titres, arrivée ensuite, tombe.
    ASSERT_TRUE(Tests::attendreQue([&] {
        const auto r = serveur.requetes();
        return std::count_if(r.begin(), r.end(), [](const RequeteRecue& q) { return q.chemin == chemin; }) == 2;
    }));
    QElapsedTimer t;
    t.start();
    Tests::attendreQue([&] { return t.elapsed() > 600; }, 1000);
    EXPECT_EQ(moteur->vue()->etape, EtapeRecherche::contenu);
    EXPECT_FALSE(moteur->vue()->sections.isEmpty());
    EXPECT_FALSE(moteur->contenuEnCours());
}

TEST_F(MoteurRechercheGlobaleTest, UnEchecGardeLesResultatsEtReessayerRepart) {
    taper(u"congés"_qs);
    avancer(150);
    ASSERT_TRUE(attendreVue(EtapeRecherche::titres));
    const auto titres = *moteur->vue();
    serveur.scripter("GET", chemin, ReponseScriptee{.statut = 500, .corps = R"({"error":"panne"})"});
    avancer(300);
    ASSERT_TRUE(Tests::attendreQue([&] { return moteur->echec().has_value(); }));
    EXPECT_FALSE(moteur->contenuEnCours());
    EXPECT_EQ(moteur->vue(), titres);
    // « Réessayer » : le contenu repart tout de suite, l'échec s'efface.
    moteur->valider(api.get());
    EXPECT_FALSE(moteur->echec());
    EXPECT_TRUE(moteur->contenuEnCours());
    ASSERT_TRUE(attendreVue(EtapeRecherche::contenu));
    EXPECT_FALSE(moteur->echec());
    EXPECT_EQ(demandes().back(), "q=cong%C3%A9s&etape=contenu");
    EXPECT_EQ(demandes().size(), 3u);
}

TEST_F(MoteurRechercheGlobaleTest, UneFrappeInterromptLaRequeteEnVol) {
    serveur.scripter("GET", chemin,
                     ReponseScriptee{.corps = R"({"q":"congés","etape":"titres","sections":[]})",
                                     .delai = std::chrono::milliseconds(3000)});
    taper(u"congés"_qs);
    avancer(150);
    ASSERT_TRUE(Tests::attendreQue([&] { return demandes().size() == 1u; }));
    taper(u"congés p"_qs);
    // La doublure voit la connexion fermée ; rien n'est dit.
    EXPECT_TRUE(serveur.attendreAbandon(chemin, std::chrono::milliseconds(5000)));
    QCoreApplication::processEvents();
    EXPECT_FALSE(moteur->echec());
    EXPECT_FALSE(moteur->vue());
    avancer(150);
    ASSERT_TRUE(attendreVue(EtapeRecherche::titres));
    EXPECT_EQ(demandes().back(), "q=cong%C3%A9s%20p&etape=titres");
    EXPECT_FALSE(moteur->echec());
}
