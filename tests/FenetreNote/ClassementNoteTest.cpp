// Les gestes de projet et de dossier d'une note contre la doublure : la
// note rangée (hors dossier : "folderId" à null), la confirmation demandée
// par le service et relancée une fois, la note retirée de son projet par son
// propriétaire ou par un membre, et la relecture qui dit si elle est partie.

#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/Notifications.h"
#include "Core/PageNote/ClassementNote.h"
#include "tests/FenetreNote/Postees.h"
#include "tests/NotesCollab/BancBail.h"

namespace {

class ClassementTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        NotesEnFenetre::partage().touchees.clear();
    }
    // Range n1 ; rend les réponses reçues par `apres`.
    void ranger(std::optional<QString> vers, bool confirme = false) {
        Tests::attendre(RangerNote::lancer(
            u"n1"_qs, std::move(vers), api1.get(), [this](RangementAConfirmer r) { attente = std::move(r); }, confirme,
            [this](RangementRendu rendu) -> QCoro::Task<> {
                rendus.append(rendu);
                co_return;
            }));
    }
    std::vector<nlohmann::ordered_json> patchs() const {
        std::vector<nlohmann::ordered_json> r;
        for (const auto& q : requetesSur("/api/assistant/notes/n1"))
            if (q.methode == "PATCH")
                r.push_back(corpsDe(q));
        return r;
    }
    static QString toast() { return Toasts::partage().courant() ? Toasts::partage().courant()->texte : QString(); }
    static std::optional<Toasts::Nature> nature() {
        return Toasts::partage().courant() ? std::optional(Toasts::partage().courant()->nature) : std::nullopt;
    }
    static ProjetDeNote projet() {
        ProjetDeNote p;
        p.id = u"p1"_qs;
        p.nom = u"Lancement"_qs;
        p.phrase = u"Partagée avec le projet Lancement."_qs;
        p.peutRetirer = true;
        return p;
    }
    bool retirer(bool maNote) {
        return Tests::attendre(GestesDeProjet::retirer(u"n1"_qs, projet(), maNote, api1.get()));
    }

    std::optional<RangementAConfirmer> attente;
    QList<RangementRendu> rendus;
};

const char* refus(const char* action) {
    static std::string corps;
    corps = std::string(R"({"message":"Ce dossier est partagé.","code":"confirmation_requise","confirmation":)") +
            R"({"titre":"Déplacer dans un dossier partagé ?","description":"","action":")" + action + R"("}})";
    return corps.c_str();
}

}  // namespace

TEST_F(ClassementTest, rangerEnvoieLeDossierOuNullPourLeHaut) {
    ranger(u"d1"_qs);
    ranger(std::nullopt);
    const auto p = patchs();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].dump(), R"({"folderId":"d1"})");
    EXPECT_EQ(p[1].dump(), R"({"folderId":null})");
    ASSERT_EQ(rendus.size(), 2);
    EXPECT_TRUE(rendus[0].ok);
    EXPECT_FALSE(attente);
    // Un dossier changé depuis la page retient la note d'une fenêtre.
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));
}

TEST_F(ClassementTest, laConfirmationDemandeeSeRelanceUneFois) {
    serveur.scripter("PATCH", "/api/assistant/notes/n1", {.statut = 409, .corps = refus("Déplacer")});
    ranger(u"d1"_qs);
    ASSERT_TRUE(attente);
    EXPECT_EQ(attente->confirmation.titre, u"Déplacer dans un dossier partagé ?"_qs);
    EXPECT_EQ(attente->confirmation.description, QString());
    EXPECT_EQ(attente->confirmation.action, u"Déplacer"_qs);
    EXPECT_TRUE(rendus.isEmpty());
    EXPECT_EQ(toast(), QString());
    EXPECT_FALSE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));
    const QString premier = attente->id;

    // Accepter renvoie le même PATCH avec "confirme".
    auto confirmer = attente->confirmer;
    confirmer();
    EXPECT_TRUE(Tests::attendreQue([&] { return rendus.size() == 1; }));
    const auto p = patchs();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[1].dump(), R"({"folderId":"d1","confirme":true})");

    // Une seconde demande après l'accord finit en message, sans nouvelle attente.
    serveur.scripter("PATCH", "/api/assistant/notes/n1", {.statut = 409, .corps = refus("Déplacer")});
    serveur.scripter("PATCH", "/api/assistant/notes/n1", {.statut = 409, .corps = refus("Déplacer")});
    ranger(u"d1"_qs);
    ASSERT_TRUE(attente);
    EXPECT_NE(attente->id, premier);
    attente->confirmer();
    EXPECT_TRUE(Tests::attendreQue([&] { return !toast().isEmpty(); }));
    EXPECT_EQ(toast(), u"Ce dossier est partagé."_qs);
    EXPECT_EQ(nature(), Toasts::Nature::erreur);
    EXPECT_EQ(rendus.size(), 1);
}

TEST_F(ClassementTest, uneConfirmationSansActionEstUnRefusOrdinaire) {
    serveur.scripter("PATCH", "/api/assistant/notes/n1", {.statut = 409, .corps = refus("")});
    ranger(u"d1"_qs);
    EXPECT_FALSE(attente);
    EXPECT_EQ(toast(), u"Ce dossier est partagé."_qs);
    // Un autre code, ou un corps illisible : le message seul.
    Toasts::partage().fermer();
    serveur.scripter("PATCH", "/api/assistant/notes/n1", {.statut = 500, .corps = "pas du json"});
    ranger(u"d1"_qs);
    EXPECT_FALSE(attente);
    EXPECT_FALSE(toast().isEmpty());
}

TEST_F(ClassementTest, lePropietaireRetireLAccesDuProjet) {
    Postees postees;
    // Plus de partage avec un projet : rien n'est retiré, les listes se relisent.
    EXPECT_TRUE(retirer(true));
    EXPECT_EQ(postees.compte(u"quorel.rafraichirNotes"_qs), 1);
    for (const auto& q : serveur.requetes())
        EXPECT_NE(q.methode, "DELETE") << q.chemin;

    // Un partage de projet : son identifiant d'accès part, pas celui du projet.
    serveur.deposer("/partage/n1/projet",
                    R"({"id":"acc_7","projectId":"p1","nom":"Lancement","membres":3,"role":"lecture"})");
    EXPECT_TRUE(retirer(true));
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/partages/acc_7").size(), 1u);
    EXPECT_TRUE(magasin("/partage/n1/projet").is_null());
    EXPECT_EQ(postees.compte(u"quorel.rafraichirNotes"_qs), 2);
    EXPECT_EQ(toast(), QString());

    // Le partage illisible : le message, et la note reste dans le projet.
    serveur.scripter("GET", "/api/assistant/notes/n1/partages", {.statut = 500, .corps = R"({"message":"Panne."})"});
    EXPECT_FALSE(retirer(true));
    EXPECT_EQ(toast(), u"Panne."_qs);
}

TEST_F(ClassementTest, unMembreRetireLaNoteEtLaRelectureDitSiElleEstPartie) {
    struct Cas {
        int statut;  // de la relecture ; 200 : la note se lit encore
        bool quittee;
    };
    for (const Cas c : {Cas{200, false}, Cas{404, true}, Cas{403, true}, Cas{500, false}}) {
        Toasts::partage().fermer();
        NotesSupprimeesIci::vider();
        serveur.deposer("/notes/n1/projet", R"({"id":"p1","nom":"Lancement"})");
        if (c.statut != 200)
            serveur.scripter("GET", "/api/assistant/notes/n1", {.statut = c.statut, .corps = R"({"message":"Non."})"});
        Postees postees;
        EXPECT_TRUE(retirer(false)) << c.statut;
        EXPECT_EQ(requetesSur("/api/assistant/projets/p1/notes/n1").size(), 1u);
        serveur.oublierRequetes();
        EXPECT_EQ(postees.compte(u"quorel.noteQuittee"_qs), c.quittee ? 1 : 0) << c.statut;
        EXPECT_EQ(postees.compte(u"quorel.rafraichirNotes"_qs), c.quittee ? 0 : 1) << c.statut;
        EXPECT_EQ(NotesSupprimeesIci::contient(u"n1"_qs), c.quittee) << c.statut;
        EXPECT_EQ(toast(), c.quittee ? GestesDeProjet::retiree : QString()) << c.statut;
        if (c.quittee) {
            EXPECT_EQ(nature(), Toasts::Nature::succes);
        }
        serveur.oublierScripts();
    }
    // Le retrait refusé : le message, et faux.
    Toasts::partage().fermer();
    EXPECT_FALSE(retirer(false));
    EXPECT_EQ(toast(), u"Cette note n'est pas dans ce projet."_qs);
}

TEST(GestesDeProjet, aQuiEstLaNoteEtLesTextesDeLaConfirmation) {
    EXPECT_TRUE(GestesDeProjet::maNote(std::nullopt));
    AccesDeNote acces;
    acces.role = u"proprietaire"_qs;
    EXPECT_TRUE(GestesDeProjet::maNote(acces));
    acces.role = u"editeur"_qs;
    EXPECT_FALSE(GestesDeProjet::maNote(acces));
    EXPECT_EQ(GestesDeProjet::titreDeConfirmation(u"Lancement"_qs), u"Retirer cette note du projet « Lancement » ?"_qs);
    EXPECT_EQ(GestesDeProjet::descriptionDeConfirmation(true), u"Les membres du projet n'y auront plus accès."_qs);
    EXPECT_EQ(GestesDeProjet::descriptionDeConfirmation(false),
              u"Les membres du projet n'y auront plus accès. Elle reste à son auteur."_qs);
}
