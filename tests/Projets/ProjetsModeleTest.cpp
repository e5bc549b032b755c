// La grille des projets et la feuille de création, sans affichage, contre la
// doublure : ce que dit une carte, le corps envoyé octet pour octet, une seule
// création à la fois, la grille à jour quand la feuille se ferme, les
// relectures, et les réponses écartées (lecture plus récente, autre espace).

#include "Core/Projets/ProjetsModele.h"
#include "tests/Projets/BancProjets.h"

#include <chrono>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using N = Toasts::Nature;

namespace {

QStringList noms(const QList<Projet>& projets) {
    QStringList n;
    for (const auto& p : projets)
        n << p.name;
    return n;
}

// A grid that is not ready gives a marker in place of a list, so a failed or unfinished read
// cannot pass for an empty grid.
QStringList nomsDe(const ProjetsModele& m) {
    const API::Projets* v = m.etat().valeur();
    return v ? noms(v->projects) : QStringList{u"<pas prêt>"_qs};
}

}  // namespace

class ProjetsModeleTest : public BancProjets {
protected:
    // Filters on POST because the list is read from the same path with GET.
    int creations() const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            n += r.methode == "POST" && r.chemin == "/api/assistant/projets";
        return n;
    }
    // Crée par la feuille et attend qu'elle se ferme.
    bool creerEtAttendre(NouveauProjetModele& m) {
        bool ferme = false;
        // Connected before creer, so the closing cannot be missed.
        QObject::connect(&m, &NouveauProjetModele::fermer, &espion, [&ferme] { ferme = true; });
        m.creer();
        return Tests::attendreQue([&] { return ferme; });
    }
    // Creates a project with no follow-up, so a grid that already exists must be loaded again to
    // show it. The function returns void because ASSERT_TRUE requires it.
    void creer(const QString& nom) {
        NouveauProjetModele m(*session, {});
        m.definirNom(nom);
        ASSERT_TRUE(creerEtAttendre(m));
    }
};

TEST_F(ProjetsModeleTest, ceQueDitUneCarte) {
    struct Cas {
        qint64 membres;
        std::optional<bool> membre;
        std::optional<QString> description;
        QString acces;
        bool oeil;
        std::optional<QString> montree;
    };
    // Zero and one member read the same, and the number appears from 2. The eye needs an explicit
    // false: an absent isMember does not light it. Only an absent or empty description is dropped;
    // three spaces are shown as they are.
    const Cas cas[] = {
        {0, std::nullopt, std::nullopt, u"Vous seul y avez accès"_qs, false, std::nullopt},
        {1, true, u""_qs, u"Vous seul y avez accès"_qs, false, std::nullopt},
        {2, false, u"   "_qs, u"Partagé · 2 personnes"_qs, true, u"   "_qs},
        {12, std::nullopt, u"Le dossier"_qs, u"Partagé · 12 personnes"_qs, false, u"Le dossier"_qs},
    };
    for (const Cas& c : cas) {
        Projet p;
        p.id = u"p"_qs;
        p.name = u"P"_qs;
        p.memberCount = c.membres;
        p.isMember = c.membre;
        p.description = c.description;
        EXPECT_EQ(ProjetsModele::ligneDAcces(p), c.acces) << c.membres;
        EXPECT_EQ(ProjetsModele::horsDesMembres(p), c.oeil) << c.membres;
        EXPECT_EQ(ProjetsModele::descriptionMontree(p), c.montree) << c.membres;
    }
}

TEST_F(ProjetsModeleTest, leCorpsDeLaCreationOctetPourOctet) {
    struct Cas {
        QString nom, description, instructions;
        const char* corps;
    };
    // The name is trimmed at both ends, line breaks and tabs included. The two other fields are
    // never trimmed and are left out only when empty, so " " and "\n" are sent.
    const Cas cas[] = {
        {u" \n Appel à projets 2027 \t\n"_qs, u""_qs, u""_qs, R"({"name":"Appel à projets 2027"})"},
        {u"Budget"_qs, u" "_qs, u"  Citer le règlement. "_qs,
         R"({"name":"Budget","description":" ","instructions":"  Citer le règlement. "})"},
        {u"Veille"_qs, u""_qs, u"\n"_qs, R"({"name":"Veille","instructions":"\n"})"},
    };
    for (const Cas& c : cas) {
        NouveauProjetModele m(*session, {});
        m.definirNom(c.nom);
        m.definirDescription(c.description);
        m.definirInstructions(c.instructions);
        ASSERT_TRUE(creerEtAttendre(m)) << c.corps;
        // The raw text is compared, so the order of the keys and the lack of spaces count too.
        EXPECT_EQ(derniere("/api/assistant/projets", "POST").corps, c.corps);
        EXPECT_FALSE(m.envoi());
    }
}

TEST_F(ProjetsModeleTest, lActionSuitLeNomEtLEnvoi) {
    const std::pair<QString, bool> noms[] = {
        {u""_qs, false}, {u" \n\t "_qs, false}, {u"a"_qs, true}, {u"\n a \n"_qs, true}};
    for (const auto& [nom, valide] : noms) {
        NouveauProjetModele m(*session, {});
        m.definirNom(nom);
        EXPECT_EQ(m.nomValide(), valide) << nom.toStdString();
        EXPECT_EQ(m.actionActive(), valide) << nom.toStdString();
        // Called even when the name is blank, so the model has to refuse by itself without relying
        // on a disabled button.
        m.creer();
        // Read before any event runs: the flag must go up inside creer, not when the request
        // leaves.
        EXPECT_EQ(m.envoi(), valide) << nom.toStdString();
        // Gives the request time to go through before m is destroyed at the end of the turn.
        laisserTourner();
    }
    // Un nom blanc ne part jamais.
    EXPECT_EQ(creations(), 2);
}

TEST_F(ProjetsModeleTest, deuxEntreesRapidesEnvoientUneCreation) {
    ReponseScriptee lent;
    lent.corps = R"({"id":"p_lent"})";
    // The delay keeps the first creation in flight while the second call is made.
    lent.delai = 200ms;
    serveur.scripter("POST", "/api/assistant/projets", lent);
    NouveauProjetModele m(*session, {});
    m.definirNom(u"Appel"_qs);
    m.creer();
    EXPECT_FALSE(m.actionActive());
    m.creer();
    bool ferme = false;
    // Connecting after both calls loses nothing: no event has run yet and the reply is held for
    // 200 ms.
    QObject::connect(&m, &NouveauProjetModele::fermer, &espion, [&ferme] { ferme = true; });
    ASSERT_TRUE(Tests::attendreQue([&] { return ferme; }));
    // Leaves a second request time to show up before counting; checking at once could miss it.
    laisserTourner(300);
    EXPECT_EQ(creations(), 1);
}

TEST_F(ProjetsModeleTest, laGrilleTientLeNouveauProjetQuandLaFeuilleSeFerme) {
    ProjetsModele grille(*session);
    attendre(grille.charger());
    ASSERT_EQ(nomsDe(grille), QStringList{});
    // Becomes null if the grid is destroyed, and the follow-up then skips the reload.
    QPointer<ProjetsModele> g(&grille);
    NouveauProjetModele m(*session, [g]() -> QCoro::Task<> {
        if (g)
            co_await g->charger();
    });
    m.definirNom(u"Appel à projets 2027"_qs);
    QStringList auMomentDeFermer;
    QStringList publiesAuMomentDeFermer;
    // Both lists are read inside the signal, the moment under test. If the sheet closed before the
    // follow-up had finished, the grid would still be empty here and the wait below would fail.
    QObject::connect(&m, &NouveauProjetModele::fermer, &espion, [&] {
        auMomentDeFermer = nomsDe(grille);
        publiesAuMomentDeFermer = noms(session->projets());
    });
    m.creer();
    ASSERT_TRUE(Tests::attendreQue([&] { return !auMomentDeFermer.isEmpty(); }));
    EXPECT_EQ(auMomentDeFermer, QStringList{u"Appel à projets 2027"_qs});
    EXPECT_EQ(publiesAuMomentDeFermer, QStringList{u"Appel à projets 2027"_qs});
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(ProjetsModeleTest, uneCreationRefuseeGardeLaSaisie) {
    ReponseScriptee refus;
    refus.statut = 400;
    refus.corps = R"({"error":"Le nom du projet est requis."})";
    serveur.scripter("POST", "/api/assistant/projets", refus);
    // The follow-up must not run after a refusal, so reaching it fails the test; the co_return
    // makes this lambda a coroutine.
    NouveauProjetModele m(*session, [] () -> QCoro::Task<> { ADD_FAILURE() << "suite après un refus"; co_return; });
    bool ferme = false;
    QObject::connect(&m, &NouveauProjetModele::fermer, &espion, [&ferme] { ferme = true; });
    m.definirNom(u"Appel"_qs);
    m.definirDescription(u"Une phrase"_qs);
    m.creer();
    // Waits for the end of the send, since the closing is what must not happen; events then run a
    // little longer to catch a late one.
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.envoi(); }));
    laisserTourner();
    EXPECT_FALSE(ferme);
    // The same entry can be sent again without retyping anything.
    EXPECT_TRUE(m.actionActive());
    EXPECT_EQ(m.nom(), u"Appel"_qs);
    EXPECT_EQ(m.description(), u"Une phrase"_qs);
    EXPECT_EQ(toasts, (QList<Toast>{{u"Le nom du projet est requis."_qs, N::erreur}}));
}

TEST_F(ProjetsModeleTest, lesLecturesDeLaGrille) {
    ProjetsModele grille(*session);
    // Premier échec : l'écran d'échec ; la réussite suivante : la grille.
    scripterListe(J::array(), 0ms, 500);
    attendre(grille.charger());
    // With nothing to show yet, the failure becomes the state of the grid, with the server's own
    // text.
    ASSERT_TRUE(grille.etat().message());
    EXPECT_EQ(*grille.etat().message(), u"La liste est indisponible."_qs);
    creer(u"Budget"_qs);
    // The scripted failure served one request only; this read gets the real content of the double.
    attendre(grille.charger());
    EXPECT_EQ(nomsDe(grille), QStringList{u"Budget"_qs});
    // Un échec sous la grille : elle reste, un message passager le dit.
    scripterListe(J::array(), 0ms, 500);
    attendre(grille.charger());
    EXPECT_EQ(nomsDe(grille), QStringList{u"Budget"_qs});
    // Two reads failed but one message is expected: the first failure was told by the screen
    // alone.
    EXPECT_EQ(toasts, (QList<Toast>{{u"La liste est indisponible."_qs, N::erreur}}));
}

TEST_F(ProjetsModeleTest, laDerniereLecturePartieLEmporte) {
    creer(u"Budget"_qs);
    // The creation used the same path, so it must be forgotten for the wait below to see the first
    // read.
    serveur.oublierRequetes();
    ProjetsModele grille(*session);
    // La première lecture, lente, rend une liste d'avant la création.
    scripterListe(J::array({projet("p_avant", "Ancien")}), 400ms);
    auto a = grille.charger();
    // The scripted reply goes to the request that arrives first, so the slow read must have
    // reached the server before the second one starts.
    ASSERT_TRUE(attendreRequetes("/api/assistant/projets", 1));
    auto b = grille.charger();
    // The second read is awaited first and sets "Budget"; the slow one then brings "Ancien" and
    // must be dropped, both by the grid and by the list kept in the session.
    attendre(std::move(b));
    attendre(std::move(a));
    EXPECT_EQ(nomsDe(grille), QStringList{u"Budget"_qs});
    EXPECT_EQ(noms(session->projets()), QStringList{u"Budget"_qs});
}

TEST_F(ProjetsModeleTest, unChangementDEspacePendantUneLectureGardeLesProjetsDuNouveau) {
    creer(u"Budget"_qs);
    serveur.oublierRequetes();
    ProjetsModele grille(*session);
    scripterListe(J::array({projet("p_perso", "De Perso")}), 400ms);
    auto a = grille.charger();
    ASSERT_TRUE(attendreRequetes("/api/assistant/projets", 1));
    // The switch happens within the 400 ms during which the first reply is held, so that reply
    // arrives in a different space from the one it was asked in.
    attendre(session->basculerEspace(u"o2"_qs));
    ASSERT_EQ(session->nomEspace(), u"Acme"_qs);
    attendre(std::move(a));
    // "De Perso" must not overwrite the projects the session holds since the switch.
    EXPECT_EQ(noms(session->projets()), QStringList{u"Budget"_qs});
    // The dropped reply leaves the grid loading, neither filled nor failed, until the next read
    // completes it.
    EXPECT_TRUE(grille.etat().estEnCours());
    attendre(grille.charger());
    EXPECT_EQ(nomsDe(grille), QStringList{u"Budget"_qs});
}
