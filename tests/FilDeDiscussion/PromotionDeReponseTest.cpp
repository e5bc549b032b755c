// Une réponse gardée dans le projet de sa conversation, contre la doublure :
// les textes de la feuille, la règle de l'action, le fait et le document tels
// que saisis, un refus qui laisse la feuille ouverte avec ce qui est saisi.

#include "Core/Apparence/Toasts.h"
#include "Core/FilDeDiscussion/PromotionDeReponse.h"
#include "tests/Session/BancSession.h"

using J = nlohmann::ordered_json;
using Destination = PromotionDeReponse::Destination;

// Drives PromotionDeReponse against the test server and checks its texts, when its action is
// enabled, what gets stored and what survives a refusal. SetUp signs in and deposits project p1;
// each test then builds a sheet from a Projet value and sets its fields. Saving is asynchronous,
// so the tests wait on the fermer signal or on envoi() before reading results. Those results come
// from two places: the project's lists on the server and the shared toast, which outlives any one
// sheet and is therefore closed beforehand.
class PromotionDeReponseTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        connecter();
        serveur.deposer("/projets/p1", J{{"id", "p1"}, {"name", "Chantier"}, {"createdBy", idCompte}}.dump());
    }
    static Projet projet(const QString& id, qint64 membres = 1) {
        Projet p;
        p.id = id;
        p.name = u"Chantier"_qs;
        p.memberCount = membres;
        return p;
    }
    // Ce que le projet garde dans cette liste ("documents" ou "memoire").
    J liste(const char* nom) const {
        // An empty read means nothing is stored yet; it becomes an empty array because J::parse
        // would throw on an empty string.
        const std::string lu = serveur.lire(std::string("/projetsContenu/p1/") + nom);
        return lu.empty() ? J::array() : J::parse(lu);
    }
    std::optional<QString> toast() const {
        const auto& c = Toasts::partage().courant();
        return c ? std::optional(c->texte) : std::nullopt;
    }
};

TEST_F(PromotionDeReponseTest, lesTextesDeLaFeuille) {
    // Seul quand le projet n'a personne d'autre ; au-delà, le nombre de membres.
    const std::pair<qint64, QString> cas[] = {
        {0, u"Vous seul avez accès à ce projet pour l'instant."_qs},
        {1, u"Vous seul avez accès à ce projet pour l'instant."_qs},
        {2, u"Sera visible par les 2 personnes du projet."_qs},
        {5, u"Sera visible par les 5 personnes du projet."_qs},
    };
    for (const auto& [membres, phrase] : cas)
        EXPECT_EQ(PromotionDeReponse::audience(membres), phrase) << membres;

    // Five members here, so the subtitle must carry the plural audience phrase checked above,
    // followed by the text-only notice.
    PromotionDeReponse p(*session, projet(u"p1"_qs, 5), u"La réponse."_qs);
    EXPECT_EQ(p.titreDeLaFeuille(), u"Ajouter au projet Chantier"_qs);
    EXPECT_EQ(p.sousTitre(), u"Sera visible par les 5 personnes du projet. Seul le texte est enregistré : les "
                             u"images de la conversation ne sont pas conservées."_qs);
    EXPECT_EQ(p.titreDeLAction(), u"Ajouter le document"_qs);
    p.definirDestination(Destination::memoire);
    EXPECT_EQ(p.titreDeLAction(), u"Ajouter à la mémoire"_qs);
}

TEST_F(PromotionDeReponseTest, lActionVeutUnTitreEtUnTexte) {
    PromotionDeReponse p(*session, projet(u"p1"_qs), u"La réponse."_qs);
    // The reply passed to the constructor is not in the field yet; montrer() puts it there.
    EXPECT_TRUE(p.contenu().isEmpty());
    p.montrer();
    EXPECT_EQ(p.contenu(), u"La réponse."_qs);
    // Des blancs comptent : les textes sont pris tels que saisis.
    const std::tuple<QString, QString, bool> cas[] = {
        {QString(), u"texte"_qs, false},
        {u"   "_qs, u"texte"_qs, true},
        {u"Titre"_qs, QString(), false},
        {u"Titre"_qs, u" "_qs, true},
    };
    // One sheet serves all the rows, so each row sets both fields and inherits nothing from the
    // row before.
    for (const auto& [titre, contenu, active] : cas) {
        p.definirTitre(titre);
        p.definirContenu(contenu);
        EXPECT_EQ(p.actionActive(), active) << titre.toStdString() << "|" << contenu.toStdString();
    }
    // Un texte déjà saisi reste à la réouverture.
    p.definirContenu(u"Repris"_qs);
    p.montrer();
    EXPECT_EQ(p.contenu(), u"Repris"_qs);
}

TEST_F(PromotionDeReponseTest, leFaitEtLeDocumentTelsQueSaisis) {
    struct Cas {
        Destination destination;
        QString resume;
        const char* liste;
        J attendu;
        QString annonce;
    };
    const Cas cas[] = {
        {Destination::memoire, QString(), "memoire", J{{"title", " Mardi "}, {"text", "Le client valide le mardi.\n"}},
         u"Fait ajouté à la mémoire d'équipe."_qs},
        {Destination::memoire, u" Jour "_qs, "memoire",
         J{{"title", " Mardi "}, {"text", "Le client valide le mardi.\n"}, {"summary", " Jour "}},
         u"Fait ajouté à la mémoire d'équipe."_qs},
        // Un résumé saisi pour un fait ne part pas avec un document.
        {Destination::documents, u"Jour"_qs, "documents", J{{"title", " Mardi "}, {"text", "Le client valide le mardi.\n"}},
         u"Document ajouté au projet."_qs},
    };
    // Doubles as the row index and the number of facts already stored, which holds only while the
    // memoire rows come first.
    int n = 0;
    for (const auto& c : cas) {
        SCOPED_TRACE(n);
        // The first two rows announce the same text, so a toast left open from one could satisfy
        // the check in the next.
        Toasts::partage().fermer();
        PromotionDeReponse p(*session, projet(u"p1"_qs), u"Le client valide le mardi.\n"_qs);
        bool ferme = false;
        QObject::connect(&p, &PromotionDeReponse::fermer, &proprietaire, [&ferme] { ferme = true; });
        p.montrer();
        // The summary is entered while the destination is memoire, then the row's own destination
        // is applied; the last row thus reaches documents with "Jour" already typed.
        p.definirDestination(Destination::memoire);
        p.definirResume(c.resume);
        p.definirDestination(c.destination);
        p.definirTitre(u" Mardi "_qs);
        p.enregistrer();
        // Checked before the event loop runs again: envoi() must be true as soon as enregistrer()
        // returns.
        EXPECT_TRUE(p.envoi());
        EXPECT_FALSE(p.actionActive());
        p.enregistrer();  // déjà en cours : rien
        // Stops the test on a timeout, since the list and the toast mean nothing until the save
        // has finished.
        ASSERT_TRUE(Tests::attendreQue([&] { return ferme; }));
        EXPECT_FALSE(p.envoi());
        EXPECT_EQ(toast(), c.annonce);
        const J l = liste(c.liste);
        // The server keeps its lists from row to row: memoire holds 1 entry after row 0 and 2
        // after row 1, while documents holds 1 after row 2. A second send from the repeated
        // enregistrer() would show up as an extra entry.
        ASSERT_EQ(l.size(), std::size_t(c.destination == Destination::memoire ? n + 1 : 1));
        const J& garde = l.back();
        // Compares the expected keys only, so other keys in the stored entry do not fail the test.
        for (auto it = c.attendu.begin(); it != c.attendu.end(); ++it)
            EXPECT_EQ(garde[it.key()], it.value()) << it.key();
        // The loop above cannot notice an unexpected key, so this checks that a fact without a
        // summary has no "summary" key at all, not even an empty one.
        if (c.destination == Destination::memoire) {
            EXPECT_EQ(garde.contains("summary"), !c.resume.isEmpty());
        }
        ++n;
    }
}

TEST_F(PromotionDeReponseTest, unRefusLaisseLaFeuilleOuverte) {
    // SetUp deposits p1, not this id, which is what makes the server refuse the save.
    PromotionDeReponse p(*session, projet(u"inconnu"_qs), u"La réponse."_qs);
    bool ferme = false;
    QObject::connect(&p, &PromotionDeReponse::fermer, &proprietaire, [&ferme] { ferme = true; });
    p.montrer();
    p.definirDestination(Destination::memoire);
    p.definirTitre(u"Mardi"_qs);
    p.definirResume(u"Jour"_qs);
    p.enregistrer();
    // Waits for the end of the send rather than for fermer, which must not fire here. The wait
    // cannot succeed too early, because envoi() is already true when enregistrer() returns.
    ASSERT_TRUE(Tests::attendreQue([&] { return !p.envoi(); }));
    EXPECT_EQ(toast(), u"Projet introuvable."_qs);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    EXPECT_FALSE(ferme);
    EXPECT_EQ(p.titre(), u"Mardi"_qs);
    EXPECT_EQ(p.resume(), u"Jour"_qs);
    EXPECT_EQ(p.contenu(), u"La réponse."_qs);
    // With title and text kept and the send over, the same sheet can be submitted again.
    EXPECT_TRUE(p.actionActive());
}
