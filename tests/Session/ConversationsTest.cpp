// La liste des conversations et son sondage sur l'horloge virtuelle : pages,
// fusion d'un rafraîchissement, cadence (15 s, 2,5 s pendant une réponse,
// rien tant que la session est tenue pour perdue), non-lus et lecture.

#include "Core/Session/SessionPerdue.h"
#include "tests/Session/BancSession.h"

namespace {

const std::string chemin = "/api/assistant/conversations";

ConversationSummary conversation(const char* id, bool enCours = false, bool nonLue = false) {
    ConversationSummary c;
    c.id = QString::fromUtf8(id);
    if (enCours) {
        RunStatus r;
        r.state = u"running"_qs;
        c.runStatus = r;
    }
    if (nonLue)
        c.unreadAt = u"2026-01-01T10:00:00Z"_qs;
    return c;
}

QStringList ids(const QList<ConversationSummary>& l) {
    QStringList r;
    for (const auto& c : l)
        r << c.id;
    return r;
}

}  // namespace

TEST_F(BancSession, lesPagesEtLaFusionDUnRafraichissement) {
    connecter();
    for (int i = 0; i < 3; ++i)
        deposerConversation("c" + std::to_string(i), "Conversation " + std::to_string(i));
    serveur.oublierRequetes();

    // La suite d'une liste vide lit depuis 0 ; hasMore absent ou faux : plus rien.
    attendre(session->chargerConversations(true));
    EXPECT_EQ(derniere(chemin).requete, "offset=0");
    EXPECT_EQ(session->conversations().size(), 3);
    EXPECT_FALSE(session->conversationsEncore());
    EXPECT_TRUE(session->conversationsChargees());

    // Une conversation plus ancienne, hors de la première page, reste après elle.
    auto liste = session->conversations();
    liste << conversation("c_ancienne");
    session->definirConversations(liste);
    attendre(session->rafraichirConversations());
    EXPECT_EQ(ids(session->conversations()).last(), u"c_ancienne"_qs);
    EXPECT_EQ(session->conversations().size(), 4);

    // La suite lit après ce qui est chargé.
    attendre(session->chargerConversations(true));
    EXPECT_EQ(derniere(chemin).requete, "offset=4");

    // L'extension reçoit les aperçus des premières conversations.
    const auto apercus = nlohmann::ordered_json::parse(lireBoite(u"discussions.json"_qs).toStdString());
    ASSERT_TRUE(apercus.is_array());
    EXPECT_EQ(apercus.size(), 4u);
}

TEST_F(BancSession, lesAppercusDeLExtension) {
    connecter();
    for (int i = 0; i < 13; ++i)
        deposerConversation("c" + std::to_string(100 + i), "T");
    attendre(session->chargerConversations(false));
    auto liste = session->conversations();
    liste[0].title.reset();
    liste[1].title = QString();
    session->definirConversations(liste);
    attendre(session->chargerConversations(true));  // page vide : les aperçus sont réécrits
    const auto apercus = nlohmann::ordered_json::parse(lireBoite(u"discussions.json"_qs).toStdString());
    ASSERT_EQ(apercus.size(), 12u);
    EXPECT_EQ(apercus[0]["titre"], "Sans titre");
    EXPECT_EQ(apercus[1]["titre"], "");
    EXPECT_EQ(apercus[2]["titre"], "T");
    EXPECT_EQ(apercus[0]["id"], liste[0].id.toStdString());
}

TEST_F(BancSession, laCadenceDuSondage) {
    connecter();
    int rafraichies = 0;
    QObject::connect(session.get(), &Session::conversationsChangees, &proprietaire, [&] { ++rafraichies; });
    serveur.oublierRequetes();

    session->demarrerSondage();
    session->demarrerSondage();  // une seule tâche
    horloge.avancer(14999);
    laisserTourner();
    EXPECT_EQ(nombre(chemin), 0);
    horloge.avancer(1);
    ASSERT_TRUE(attendreRequetes(chemin, 1));
    ASSERT_TRUE(Tests::attendreQue([&] { return rafraichies >= 1; }));
    laisserTourner();
    EXPECT_EQ(nombre(chemin), 1);
    EXPECT_EQ(derniere(chemin).requete, "offset=0");

    // Une réponse en cours : la prochaine attente choisie est de 2,5 s.
    // Un tour : le temps avance, puis le rafraîchissement s'applique.
    auto unTour = [&](qint64 ms) {
        const int avant = rafraichies;
        horloge.avancer(ms);
        return Tests::attendreQue([&] { return rafraichies > avant; });
    };
    session->definirConversations({conversation("c_vol", true)});
    ASSERT_TRUE(unTour(15000));  // l'attente déjà choisie
    EXPECT_EQ(nombre(chemin), 2);
    ASSERT_TRUE(unTour(2500));
    EXPECT_EQ(nombre(chemin), 3);

    // Session tenue pour perdue : le sondage continue sans rien demander.
    SessionPerdue::lever();
    horloge.avancer(2500);
    laisserTourner();
    EXPECT_EQ(nombre(chemin), 3);
    SessionPerdue::baisser();
    ASSERT_TRUE(unTour(2500));
    EXPECT_EQ(nombre(chemin), 4);

    // Arrêté par la vue principale : plus rien.
    session->arreterSondage();
    EXPECT_FALSE(session->sondageEnCours());
    horloge.avancer(20000);
    laisserTourner();
    EXPECT_EQ(nombre(chemin), 4);
}

TEST_F(BancSession, leSondageSArreteSeulQuandLaSessionEstDeconnectee) {
    connecter();
    session->demarrerSondage();
    ASSERT_TRUE(session->sondageEnCours());
    serveur.oublierRequetes();
    session->abandonnerCode();  // déconnecté sans arrêter la tâche
    horloge.avancer(15000);
    laisserTourner();
    EXPECT_FALSE(session->sondageEnCours());
    EXPECT_EQ(nombre(chemin), 0);
    // Hors de l'état prêt, rien ne démarre.
    session->demarrerSondage();
    EXPECT_FALSE(session->sondageEnCours());
}

TEST_F(BancSession, lesNonLusEtLaLecture) {
    connecter();
    deposerConversation("a", "A", true);
    deposerConversation("b", "B", true);
    deposerConversation("c", "C", true);
    deposerConversation("d", "D", false);
    attendre(session->chargerConversations(false));
    EXPECT_EQ(session->conversationsNonLues(), 3);
    session->regarderLaConversation(u"a"_qs);
    EXPECT_EQ(session->conversationsNonLues(), 2);
    serveur.oublierRequetes();

    // Lue : le marqueur part tout de suite ici, puis au service.
    session->marquerLue(u"b"_qs);
    EXPECT_EQ(session->conversationsNonLues(), 1);
    ASSERT_TRUE(attendreRequetes("/api/assistant/conversations/b/read", 1));
    // Sans marqueur, ou inconnue : rien ne part.
    session->marquerLue(u"d"_qs);
    session->marquerLue(u"z"_qs);
    laisserTourner();
    EXPECT_EQ(serveur.requetes().size(), 1u);
}

// Une réponse arrive dans une conversation montrée : le rafraîchissement qui
// apporte sa marque la lit aussitôt, ici et au service ; une conversation
// qu'aucun fil ne montre, ou qui ne se montre plus, garde la sienne.
TEST_F(BancSession, uneReponseVenueDansLaConversationMontreeLaLaisseLue) {
    connecter();
    deposerConversation("a", "A");
    deposerConversation("b", "B");
    attendre(session->chargerConversations(false));
    session->regarderLaConversation(u"a"_qs);
    auto nonLue = [&](const char* id) {
        for (const auto& c : session->conversations())
            if (c.id == QString::fromUtf8(id))
                return c.unreadAt.has_value();
        ADD_FAILURE() << id;
        return false;
    };
    struct Pas {
        const char* quoi;
        bool montree;  // « a » encore montrée au rafraîchissement
        bool aNonLue;
        int lecturesDeA;
    };
    const Pas pas[] = {
        {"réponse pendant que a se montre", true, false, 1},
        {"réponse après que a ne se montre plus", false, true, 1},
    };
    for (const Pas& p : pas) {
        SCOPED_TRACE(p.quoi);
        if (!p.montree)
            session->quitterLaConversation(u"a"_qs);
        deposerConversation("a", "A", true);
        deposerConversation("b", "B", true);
        attendre(session->rafraichirConversations());
        EXPECT_EQ(nonLue("a"), p.aNonLue);
        EXPECT_TRUE(nonLue("b"));
        laisserTourner();
        EXPECT_EQ(nombre("/api/assistant/conversations/a/read"), p.lecturesDeA);
        EXPECT_EQ(nombre("/api/assistant/conversations/b/read"), 0);
    }
}

TEST_F(BancSession, laConversationLueSuitLesFenetres) {
    struct Pas {
        const char* geste;
        const char* id;
        std::optional<QString> lue;
    };
    const Pas pas[] = {
        {"regarder", "a", u"a"_qs},     {"regarder", "a", u"a"_qs},
        {"regarder", "b", u"b"_qs},     {"quitter", "b", u"a"_qs},  // une autre conversation montrée devient la lue
        {"quitter", "a", u"a"_qs},                                  // une fenêtre la montre encore
        {"quitter", "z", u"a"_qs},                                  // jamais montrée : rien
        {"quitter", "a", std::nullopt},
    };
    for (const auto& p : pas) {
        SCOPED_TRACE(std::string(p.geste) + " " + p.id);
        if (std::string_view(p.geste) == "regarder")
            session->regarderLaConversation(QString::fromUtf8(p.id));
        else
            session->quitterLaConversation(QString::fromUtf8(p.id));
        EXPECT_EQ(session->conversationLue(), p.lue);
    }
}
