// Le transfert de contenu, sans affichage, contre la doublure et sur
// l'horloge virtuelle : la première lecture sans requête, le choix d'une
// organisation, une seule lecture 0,6 s après la dernière frappe, Entrée
// deux fois qui n'envoie rien de plus, la fermeture pendant l'attente, le
// corps qui porte l'adresse servie, le message et les relectures d'après.

#include "Core/Apparence/Toasts.h"
#include "Core/Profil/TransfertContenuModele.h"
#include "tests/Session/BancSession.h"

namespace {
const std::string chemin = "/api/assistant/me/transfert";
}

class TransfertContenuTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        // Deux organisations ; Paul est membre de la première.
        serveur.deposer("/organisations/atelier",
                        R"({"id":"atelier","name":"Atelier","membres":{")" + idCompte +
                            R"(":{"role":"owner","email":"zoe@example.org","nom":"Zoé"},)"
                            R"("u-paul":{"role":"member","email":"paul@example.org","nom":"Paul"}}})");
        serveur.deposer("/organisations/bureau", R"({"id":"bureau","name":"Bureau","membres":{")" + idCompte +
                                                     R"(":{"role":"owner","email":"zoe@example.org","nom":"Zoé"}}})");
        serveur.oublierRequetes();
    }
    bool lu(TransfertContenuModele& m) {
        return Tests::attendreQue([&] { return !m.lecture(); });
    }
    std::vector<std::string> requetesDeLecture() const {
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == chemin && q.methode == "GET")
                r.push_back(q.requete);
        return r;
    }
};

TEST_F(TransfertContenuTest, uneLectureApresLaDerniereFrappePuisLeTransfert) {
    TransfertContenuModele m(*session);
    EXPECT_EQ(m.sousTitre(), u"Chargement…"_qs);
    m.relire();
    ASSERT_TRUE(lu(m));
    EXPECT_EQ(requetesDeLecture(), std::vector<std::string>{""});
    ASSERT_TRUE(m.vue());
    EXPECT_GE(m.vue()->organisations.size(), 2);
    EXPECT_FALSE(m.organisation());

    m.choisir(u"atelier"_qs);
    ASSERT_TRUE(lu(m));
    m.choisir(u"atelier"_qs);  // déjà choisie : rien
    laisserTourner(50);
    EXPECT_EQ(requetesDeLecture(), (std::vector<std::string>{"", "organisation=atelier"}));

    // Des frappes à 0,3 s d'intervalle : rien ne part avant 0,6 s de calme.
    m.definirSaisie(u"vieux"_qs);
    for (const QString& t : {u"p"_qs, u" Paul@"_qs, u" Paul@example.org "_qs}) {
        m.definirEmail(t);
        EXPECT_TRUE(m.saisie().isEmpty());
        EXPECT_FALSE(m.actionActive());
        horloge.avancer(300);
        laisserTourner(30);
    }
    EXPECT_EQ(requetesDeLecture().size(), 2u);
    horloge.avancer(299);
    laisserTourner(30);
    EXPECT_EQ(requetesDeLecture().size(), 2u);
    horloge.avancer(1);
    ASSERT_TRUE(lu(m));
    EXPECT_EQ(requetesDeLecture().back(), "organisation=atelier&email=Paul%40example.org");
    ASSERT_TRUE(m.vue()->cible);
    EXPECT_EQ(m.vue()->cible->nom, u"Paul"_qs);

    // Entrée deux fois : la vue de ce choix est déjà lue.
    m.arreterAdresse();
    m.arreterAdresse();
    laisserTourner(50);
    EXPECT_EQ(requetesDeLecture().size(), 3u);

    m.definirSaisie(QString::fromUtf8(motDePasse));
    ASSERT_TRUE(m.actionActive());
    std::vector<std::string> ordre;
    QObject::connect(&m, &TransfertContenuModele::fermer, &proprietaire, [&] {
        ordre.push_back("fermée");
        EXPECT_EQ(Toasts::partage().courant()->texte, u"Votre contenu de l'organisation est passé à Paul."_qs);
    });
    serveur.oublierRequetes();
    m.transferer();
    EXPECT_EQ(m.actionTitre(), u"Transfert…"_qs);
    ASSERT_TRUE(attendreRequetes("/api/assistant/projets", 1));
    EXPECT_EQ(ordre, std::vector<std::string>{"fermée"});
    EXPECT_FALSE(m.envoi());
    // L'adresse comprise par le service, non le texte tapé.
    EXPECT_EQ(derniere(chemin, "POST").corps, R"({"organisation":"atelier","email":"paul@example.org","motDePasse":")" +
                                                  std::string(motDePasse) + R"("})");
    EXPECT_EQ(nombre("/api/assistant/conversations"), 1);
    EXPECT_EQ(serveur.lire("/compte/" + idCompte + "/transferts/0/email"), "\"paul@example.org\"");
}

TEST_F(TransfertContenuTest, laFermeturePendantLAttenteNEnvoieRien) {
    auto m = std::make_unique<TransfertContenuModele>(*session);
    m->relire();
    ASSERT_TRUE(lu(*m));
    m->definirEmail(u"paul@example.org"_qs);
    m.reset();
    horloge.avancer(1000);
    laisserTourner(100);
    EXPECT_EQ(requetesDeLecture().size(), 1u);
}

TEST_F(TransfertContenuTest, lesRefusEtUneVueServieSansChoix) {
    // Une organisation seule, nommée par la première lecture : elle devient le choix.
    ReponseScriptee seule;
    seule.corps =
        R"({"organisations":[{"id":"atelier","nom":"Atelier"}],"organisation":{"id":"atelier","nom":"Atelier"},)"
        R"("part":["Vos notes"]})";
    serveur.scripter("GET", chemin, seule);
    TransfertContenuModele m(*session);
    m.relire();
    ASSERT_TRUE(lu(m));
    EXPECT_EQ(m.organisation(), u"atelier"_qs);
    EXPECT_EQ(requetesDeLecture(), std::vector<std::string>{""});

    // Une lecture refusée : le texte du service, sinon le texte fixe ; la vue d'avant reste, le bouton s'éteint.
    m.definirEmail(u"paul@example.org"_qs);
    horloge.avancer(600);
    ASSERT_TRUE(lu(m));
    m.definirSaisie(QString::fromUtf8(motDePasse));
    ASSERT_TRUE(m.actionActive());
    struct CasLecture {
        int statut;
        const char* corps;
        QString erreur;
        QString email;  // chaque fois une autre : la vue lue ne vaut plus
    };
    const CasLecture lectures[] = {
        {400, R"({"error":"Adresse illisible."})", u"Adresse illisible."_qs, u"Paul@example.org"_qs},
        {400, R"({"error":""})", TransfertContenuModele::echecDeLecture(), u"PAUL@example.org"_qs},
        {500, "", TransfertContenuModele::echecDeLecture(), u"pAul@example.org"_qs},
    };
    for (const auto& c : lectures) {
        ReponseScriptee r;
        r.statut = c.statut;
        r.corps = c.corps;
        serveur.scripter("GET", chemin, r);
        const auto avant = m.vue();
        m.definirEmail(c.email);
        horloge.avancer(600);
        ASSERT_TRUE(lu(m)) << c.corps;
        EXPECT_EQ(m.erreur(), c.erreur) << c.corps;
        EXPECT_EQ(m.vue(), avant) << c.corps;
        m.definirSaisie(QString::fromUtf8(motDePasse));
        EXPECT_FALSE(m.actionActive()) << c.corps;
    }
    // Une lecture réussie efface le message.
    m.arreterAdresse();
    ASSERT_TRUE(lu(m));
    EXPECT_FALSE(m.erreur());

    struct CasEnvoi {
        int statut;
        const char* corps;
        QString erreur;
        bool vueRemplacee;
    };
    const CasEnvoi envois[] = {
        {403, R"({"error":"Mot de passe incorrect."})", u"Mot de passe incorrect."_qs, false},
        {403, R"({"error":""})", u"Le transfert n'a pas abouti."_qs, false},
        {502, "pas du JSON", u"Le transfert n'a pas abouti."_qs, false},
        {409, R"({"error":"Impossible.","vue":{"peut":false,"bloquants":[{"code":"x","message":"Non."}]}})",
         u"Impossible."_qs, true},
    };
    for (const auto& c : envois) {
        ReponseScriptee r;
        r.statut = c.statut;
        r.corps = c.corps;
        serveur.scripter("POST", chemin, r);
        m.definirSaisie(QString::fromUtf8(motDePasse));
        ASSERT_TRUE(m.actionActive()) << c.corps;
        m.transferer();
        ASSERT_TRUE(Tests::attendreQue([&] { return !m.envoi(); })) << c.corps;
        EXPECT_EQ(m.erreur(), c.erreur) << c.corps;
        EXPECT_TRUE(m.saisie().isEmpty()) << c.corps;
        EXPECT_EQ(m.vue()->bloquants.size(), c.vueRemplacee ? 1 : 0) << c.corps;
    }
    EXPECT_EQ(serveur.lire("/compte/" + idCompte + "/transferts"), "");
}
