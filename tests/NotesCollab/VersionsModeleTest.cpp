// Les versions d'une note contre la doublure : l'ouverture sur l'état courant,
// le choix d'une version et ce que permet le pied, le dernier clic qui
// l'emporte (réponse ou échec en retard), et la restauration (abandonnée
// avant la requête, sans en-tête de bail sans jeton, échouée).

#include "Core/Apparence/Toasts.h"
#include "Core/NotesCollab/VersionsModele.h"
#include "tests/NotesCollab/BancBail.h"

#include <chrono>

namespace {

// Runs the version chooser and its model against a local server holding note n1 and two past
// versions. charger fills the list and shows the current state, choisir asks for a preview, and
// restaurer first awaits avantRestaurer, then posts and reports through restauree, the fermer
// signal and a toast. The fixture records these effects in purges and restaurees. modele is
// declared before choix_, so the chooser is destroyed first, while the model it works on still
// exists. Calling choix() again replaces the chooser, and a reference kept from an earlier call is
// then dangling.
class Versions : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"Bonjour\n\nSuite","version":3})");
        serveur.deposer("/historique/n1/versions", R"([
            {"id":"v2","date":"2026-12-18T10:00:00Z","titre":"Point","text":"Bonjour",
             "auteurs":[{"nom":"Zoé","initiales":"Z","couleur":2}],"parQui":"Par Zoé"},
            {"id":"v1","date":"2026-12-17T10:00:00Z","titre":"Point","text":"Salut"}])");
        // The toast is shared by the whole process; one left by an earlier test would be read by
        // toast() here.
        Toasts::partage().fermer();
        serveur.oublierRequetes();
    }
    ChoixDeVersion& choix(std::optional<QString> jeton = std::nullopt) {
        ChoixDeVersion::Entrees e;
        e.noteId = u"n1"_qs;
        e.jeton = std::move(jeton);
        // purgeReussie is read when the step runs, not when it is set up, so a test can change the
        // answer between two restorations with the same chooser. The lambda is a coroutine that
        // captures this, so the closure must outlive its run; the chooser receives it with the
        // other entries.
        e.avantRestaurer = [this]() -> QCoro::Task<bool> {
            ++purges;
            co_return purgeReussie;
        };
        e.restauree = [this](const NoteDetail& n) { restaurees.append(n.text); };
        e.api = api1.get();
        choix_ = std::make_unique<ChoixDeVersion>(modele, std::move(e));
        return *choix_;
    }
    std::optional<QString> toast() const {
        const auto& m = Toasts::partage().courant();
        return m ? std::optional<QString>(m->texte) : std::nullopt;
    }

    VersionsModele modele;
    std::unique_ptr<ChoixDeVersion> choix_;
    int purges = 0;
    bool purgeReussie = true;
    QStringList restaurees;
};

}  // namespace

TEST_F(Versions, ouvertSurLEtatCourantPuisUneVersionPassee) {
    ChoixDeVersion& c = choix();
    // Both states are already loading before charger is called, so nothing can be taken for an
    // empty list in the meantime.
    EXPECT_EQ(modele.etatListe(), ChargementHistorique::chargement());
    EXPECT_EQ(modele.etatVersion(), ChargementHistorique::chargement());
    Tests::attendreFin(c.charger());
    ASSERT_EQ(modele.etatListe(), ChargementHistorique::pret());
    // Two versions were stored; the third row is the current state, placed at the head.
    ASSERT_EQ(modele.liste().size(), 3);
    EXPECT_TRUE(modele.liste()[0].actuelle);
    ASSERT_EQ(modele.etatVersion(), ChargementHistorique::pret());
    EXPECT_EQ(modele.version()->id, u"actuelle"_qs);
    EXPECT_FALSE(c.peutRestaurer());
    EXPECT_EQ(c.indicationDuPied(), u"C'est la version actuelle de la note."_qs);

    // Une version passée : l'aperçu attend (ni indication ni restauration), puis la permet.
    c.choisir(u"v1"_qs);
    EXPECT_EQ(c.choisie(), u"v1"_qs);
    // Read with no wait after choisir: the state must leave ready at once, or the restore button
    // would still act on the preview shown before.
    EXPECT_EQ(modele.etatVersion(), ChargementHistorique::chargement());
    EXPECT_FALSE(c.peutRestaurer());
    EXPECT_FALSE(c.indicationDuPied());
    ASSERT_TRUE(Tests::attendreQue([&] { return modele.etatVersion() == ChargementHistorique::pret(); }));
    EXPECT_TRUE(c.peutRestaurer());
    EXPECT_EQ(c.indicationDuPied(), u"Le contenu actuel est conservé dans l'historique."_qs);

    // La même version choisie à nouveau ne demande rien.
    serveur.oublierRequetes();
    c.choisir(u"v1"_qs);
    // Leaves time for a request sent by mistake to arrive; without it the empty check could pass
    // too early.
    laisserPasser();
    EXPECT_TRUE(requetesSur("/api/assistant/notes/n1/versions/v1").empty());

    // Une relecture de la liste garde les rangées ; échouée, elle se dit.
    serveur.scripter("GET", "/api/assistant/notes/n1/versions", {.statut = 500, .corps = R"({"message":"Non."})"});
    // The task is kept unfinished for one check, so that the state is seen while the reload is
    // still under way.
    auto t = modele.chargerLaListe(u"n1"_qs, api1.get());
    EXPECT_EQ(modele.etatListe(), ChargementHistorique::pret());
    Tests::attendreFin(std::move(t));
    EXPECT_EQ(modele.etatListe(), ChargementHistorique::echec(u"Non."_qs));
}

TEST_F(Versions, leDernierClicLEmporte) {
    ChoixDeVersion& c = choix();
    Tests::attendreFin(c.charger());
    struct Cas {
        const char* nom;
        ReponseScriptee lente;
    };
    const Cas cas[] = {
        {"réponse en retard", {.corps = R"({"id":"v2","titre":"Ancienne","restaurable":true})",
                               .delai = std::chrono::milliseconds(500)}},
        {"échec en retard", {.statut = 500, .corps = R"({"message":"Perdu."})", .delai = std::chrono::milliseconds(500)}},
    };
    for (const auto& k : cas) {
        SCOPED_TRACE(k.nom);
        // Starts each case from the current state. Otherwise the preview of v1 left by the first
        // case could satisfy the wait for v1 in the second.
        c.choisir(ChoixDeVersion::actuelle);
        ASSERT_TRUE(Tests::attendreQue([&] { return modele.version() && modele.version()->id == u"actuelle"; }));
        serveur.oublierRequetes();
        serveur.scripter("GET", "/api/assistant/notes/n1/versions/v2", k.lente);
        c.choisir(u"v2"_qs);
        c.choisir(u"v1"_qs);
        ASSERT_TRUE(Tests::attendreQue([&] { return modele.version() && modele.version()->id == u"v1"; }));
        // Makes sure the request for v2 really left; without it, the checks on its late answer
        // would prove nothing.
        ASSERT_TRUE(Tests::attendreQue([&] {
            const auto r = requetesSur("/api/assistant/notes/n1/versions/v2");
            return !r.empty();
        }));
        // Longer than the 500 ms delay, so the late answer or failure has had time to come in
        // before the state is read.
        laisserPasser(800);
        EXPECT_EQ(modele.version()->id, u"v1"_qs);
        EXPECT_EQ(modele.etatVersion(), ChargementHistorique::pret());
        EXPECT_TRUE(c.peutRestaurer());
    }
}

TEST_F(Versions, laRestauration) {
    const std::string chemin = "/api/assistant/notes/n1/versions/v1/restaurer";
    ChoixDeVersion& c = choix();
    Tests::attendreFin(c.charger());
    c.choisir(u"v1"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return c.peutRestaurer(); }));
    int fermetures = 0;
    QObject::connect(&c, &ChoixDeVersion::fermer, [&] { ++fermetures; });

    // La purge refuse : rien n'est envoyé, rien n'est dit, le bouton revient.
    purgeReussie = false;
    // The result is false because avantRestaurer returned false; the count of one shows that it
    // was asked before giving up.
    EXPECT_FALSE(Tests::attendre(c.restaurer()));
    EXPECT_EQ(purges, 1);
    EXPECT_TRUE(requetesSur(chemin).empty());
    EXPECT_FALSE(c.restaurationEnCours());
    EXPECT_FALSE(toast());
    EXPECT_EQ(fermetures, 0);

    // Refusée par le service : le message, la feuille reste.
    purgeReussie = true;
    serveur.scripter("POST", chemin, {.statut = 500, .corps = R"({"message":"Restauration impossible."})"});
    EXPECT_FALSE(Tests::attendre(c.restaurer()));
    EXPECT_EQ(toast(), u"Restauration impossible."_qs);
    EXPECT_EQ(fermetures, 0);
    EXPECT_TRUE(restaurees.isEmpty());

    // Sans jeton : aucun en-tête de bail ; la note restaurée est rendue une fois.
    serveur.oublierRequetes();
    // Same chooser and no new choice: a refused restoration must leave it able to try again.
    EXPECT_TRUE(Tests::attendre(c.restaurer()));
    const auto r = requetesSur(chemin);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].entete("X-Quorel-Bail"), "");
    // "Salut" is the text of v1, not of the current note, so the note handed back is the restored
    // one. The single entry also shows that the two failed attempts handed back nothing.
    EXPECT_EQ(restaurees, QStringList{u"Salut"_qs});
    EXPECT_EQ(fermetures, 1);
    EXPECT_EQ(toast(), u"Version restaurée."_qs);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::succes);
    // The flag must fall after a success too, not only after the abandoned attempt.
    EXPECT_FALSE(c.restaurationEnCours());
}
