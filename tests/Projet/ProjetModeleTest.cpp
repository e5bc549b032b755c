// La page d'un projet sans affichage, contre la doublure : la fiche connue
// avant la réponse, l'échec d'une première lecture puis d'une relecture, la
// lecture dépassée écartée, le renommage (un seul champ envoyé, puis la page
// et la liste de la session relues), le droit de modifier donné au volet, et
// la relecture quand le volet compte un changement.

#include "Core/API/API.h"
#include "Core/API/Familles/Projets.h"
#include "Core/Issue.h"
#include "Core/Projet/ProjetModele.h"
#include "Core/Projet/SaisieAuProjet.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include "Core/Session/Session.h"
#include "tests/Projets/BancProjets.h"

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using N = Toasts::Nature;

// Each test starts from a project p1, owned by the account and with membership granted. A test
// deposits data in serveur or scripts one answer, runs a model's task to its end with attendre,
// then compares three things: the model's state, the toasts shown, and the requests the server
// recorded.
class ProjetModeleTest : public BancProjets {
protected:
    // The base prepares the server, the account and the session first; p1 is then deposited on top
    // of them.
    void SetUp() override {
        BancProjets::SetUp();
        deposerProjet("p1", "Lancement", {{"isMember", true}});
    }
    // Setting createdBy to idCompte makes the account the owner. Depositing the same id again
    // replaces the project, which the panel test uses to change isMember from one case to the
    // next.
    void deposerProjet(const std::string& id, const std::string& nom, const J& plus = J::object()) {
        J p = projet(id, nom, plus);
        p["createdBy"] = idCompte;
        serveur.deposer("/projets/" + id, p.dump());
    }
    // A scripted answer serves one matching request, then the stored data answers again. That is
    // why a failing read can be followed by a plain recharger that succeeds, with nothing to
    // reset.
    void scripter(const std::string& methode, const std::string& chemin, int statut, std::string corps) {
        ReponseScriptee r;
        r.statut = statut;
        r.corps = std::move(corps);
        serveur.scripter(methode, chemin, r);
    }
    // This is the path as the client requests it, with the /api/assistant prefix. Deposits use the
    // store's own path, without the prefix: "/projets/p1" there is "/api/assistant/projets/p1"
    // here.
    std::string chemin(const std::string& id = "p1") const { return "/api/assistant/projets/" + id; }
};

TEST_F(ProjetModeleTest, laFicheConnueAvantLaReponse) {
    {
        // The session has not loaded its projects yet, so the model has no record of p1 and its
        // title falls back to "Projet".
        ProjetModele m(*session, "p1");
        EXPECT_FALSE(m.fiche());
        EXPECT_EQ(m.titre(), "Projet");
        EXPECT_FALSE(m.aideDuProjet());
        EXPECT_FALSE(m.modifiable());
    }
    // Loading the session's list is enough to give a new model its record and title. The help line
    // counts documents, which come with the page, so it stays absent until recharger.
    attendre(session->chargerProjets());
    ProjetModele m(*session, "p1");
    ASSERT_TRUE(m.fiche());
    EXPECT_EQ(m.titre(), "Lancement");
    EXPECT_FALSE(m.aideDuProjet());
    attendre(m.recharger());
    EXPECT_EQ(m.aideDuProjet(), QString("0 document"));
    EXPECT_TRUE(m.modifiable());
}

TEST_F(ProjetModeleTest, lesReglesDuBlocDuProjet) {
    // Builds a page by hand with just the parts the rules look at: the number of members, a
    // membership that may be unknown, and the presence of notes. The rules are static functions,
    // so no read is needed.
    const auto vue = [](int membres, std::optional<bool> membre, bool notes) {
        ProjetVue v;
        for (int i = 0; i < membres; ++i)
            v.members << MembreProjet{QString::number(i), "u", std::nullopt, "a@b", "member", "write"};
        v.project.isMember = membre;
        if (notes)
            v.notes = NotesDeProjetVue{};
        return v;
    };
    // The count leaves out one person, the reader: 1 member gives no phrase, 2 give "1 personne",
    // 3 give "2 personnes" with the plural.
    EXPECT_EQ(ProjetModele::partage(vue(1, true, false)), std::nullopt);
    EXPECT_EQ(ProjetModele::partage(vue(2, true, false)), QString("Partagé avec 1 personne"));
    EXPECT_EQ(ProjetModele::partage(vue(3, true, false)), QString("Partagé avec 2 personnes"));
    // Notes need to be present and membership must not be false. An unknown membership still shows
    // them, whereas it does not give the right to modify (see the "membre inconnu" case of the
    // panel test).
    EXPECT_TRUE(ProjetModele::notesMontrees(vue(1, std::nullopt, true)));
    EXPECT_FALSE(ProjetModele::notesMontrees(vue(1, false, true)));
    EXPECT_FALSE(ProjetModele::notesMontrees(vue(1, true, false)));
    Projet p;
    const QString accueil = "Vos conversations sur ce sujet, avec un contexte commun : des documents, des "
                            "instructions et une mémoire d'équipe.";
    // A missing description and an empty one both give the default text, so both are checked.
    EXPECT_EQ(ProjetModele::descriptionMontree(p), accueil);
    p.description = "";
    EXPECT_EQ(ProjetModele::descriptionMontree(p), accueil);
    p.description = "Le salon d'avril.";
    EXPECT_EQ(ProjetModele::descriptionMontree(p), "Le salon d'avril.");
}

TEST_F(ProjetModeleTest, lAideCompteLesDocumentsDePartEtDAutreDeUn) {
    // La première lecture crée le contenu du projet dans la doublure.
    attendre(ProjetModele(*session, "p1").recharger());
    // Zero takes the singular in French, hence "0 document" and "1 document", then "2 documents".
    for (const int n : {0, 1, 2}) {
        J docs = J::array();
        for (int i = 0; i < n; ++i)
            docs.push_back({{"id", "d" + std::to_string(i)}, {"filename", "a.md"}, {"status", "ready"},
                            {"createdAt", "2026-01-01"}, {"title", "A"}, {"text", "x"}});
        // The whole array is replaced on each turn, so the page holds exactly n documents and not
        // the sum of the turns.
        serveur.deposer("/projetsContenu/p1/documents", docs.dump());
        ProjetModele m(*session, "p1");
        attendre(m.recharger());
        EXPECT_EQ(m.aideDuProjet(), QString::number(n) + (n >= 2 ? " documents" : " document"));
    }
}

// The same failure is told in two ways. With no page to show, the message becomes the state and no
// toast appears; with a page already loaded, the page stays and the message goes to a toast.
TEST_F(ProjetModeleTest, echecsPremiereLectureEtRelecture) {
    ProjetModele m(*session, "p1");
    scripter("GET", chemin(), 503, R"({"error":"Le service n'a pas répondu."})");
    attendre(m.recharger());
    ASSERT_TRUE(m.etat().message());
    EXPECT_EQ(*m.etat().message(), "Le service n'a pas répondu.");
    EXPECT_TRUE(toasts.isEmpty());
    // The scripted 503 has been used up, so this read gets the stored project and gives the model
    // a value for the next step to preserve.
    attendre(m.recharger());
    ASSERT_TRUE(m.etat().valeur());
    scripter("GET", chemin(), 503, R"({"error":"Le service n'a pas répondu."})");
    attendre(m.recharger());
    EXPECT_TRUE(m.etat().valeur());
    EXPECT_EQ(toasts, (QList<Toast>{{"Le service n'a pas répondu.", N::erreur}}));
}

TEST_F(ProjetModeleTest, uneLectureDepasseeNeRemplacePlusLaPage) {
    ProjetModele m(*session, "p1");
    attendre(m.recharger());
    ReponseScriptee ancienne;
    // The held answer must still be pending while the name changes and a newer read completes; the
    // delay leaves time for that.
    ancienne.delai = 400ms;
    ancienne.garderLaReponse = true;
    serveur.scripter("GET", chemin(), ancienne);
    // A QCoro task starts running when it is called, so the request leaves now although the task
    // is awaited much later.
    auto lente = m.recharger();
    // The first read and the slow one make two requests. Waiting for the second ensures that the
    // slow read has taken the scripted answer; otherwise the next recharger could take it instead.
    ASSERT_TRUE(attendreRequetes(chemin(), 2));
    // La lente lit déjà l'ancien nom ; le renommage passe, la page se relit.
    serveur.deposer("/projets/p1/name", "\"Salon\"");
    attendre(m.recharger());
    EXPECT_EQ(m.titre(), "Salon");
    // The name changes once more so that a late answer cannot pass unnoticed: whether it carried
    // "Lancement" or "Ancien", applying it would replace "Salon".
    serveur.deposer("/projets/p1/name", "\"Ancien\"");
    // The slow read is awaited to its end before the last check, so its answer has arrived and
    // been set aside. The task can be moved but not copied, hence std::move.
    attendre(std::move(lente));
    EXPECT_EQ(m.titre(), "Salon");
}

TEST_F(ProjetModeleTest, leRenommageEnvoieLeNomSeulPuisRelitPageEtSession) {
    attendre(session->chargerProjets());
    ProjetModele m(*session, "p1");
    attendre(m.recharger());
    // The requests made while loading are dropped from the record, so the counts below cover the
    // renaming alone.
    serveur.oublierRequetes();
    attendre(m.renommer("Salon d'avril"));
    // The comparison covers the whole body, so one extra field sent with the name would fail here.
    EXPECT_EQ(corpsDe(derniere(chemin(), "PATCH")), (J{{"name", "Salon d'avril"}}));
    EXPECT_EQ(m.titre(), "Salon d'avril");
    // The session's list comes back through bootstrap. One request there, and the new name in
    // projetConnu, show that the list was read again and not just the page.
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 1);
    ASSERT_TRUE(session->projetConnu(QString("p1")));
    EXPECT_EQ(session->projetConnu(QString("p1"))->name, "Salon d'avril");

    // Refusé : le message, et rien n'est relu.
    serveur.oublierRequetes();
    scripter("PATCH", chemin(), 403, R"({"error":"Seul le propriétaire règle le projet."})");
    attendre(m.renommer("Autre"));
    EXPECT_EQ(toasts, (QList<Toast>{{"Seul le propriétaire règle le projet.", N::erreur}}));
    // PATCH and GET share this path and the count mixes methods. The refused PATCH makes 1; a page
    // read after it would make 2.
    EXPECT_EQ(nombre(chemin()), 1);
    EXPECT_EQ(m.titre(), "Salon d'avril");
}

TEST_F(ProjetModeleTest, leVoletRecoitLeDroitDeModifierEtFaitRelireLaPage) {
    struct Cas {
        const char* nom;
        J plus;
        bool charge;
        bool modifiable;
    };
    // The right to modify needs a page that was read and an isMember that is true. A missing
    // isMember, a false one, or a page not yet read each open the panel without that right.
    for (const Cas& c : {Cas{"membre", {{"isMember", true}}, true, true},
                         Cas{"membre inconnu", J::object(), true, false},
                         Cas{"non membre", {{"isMember", false}}, true, false},
                         Cas{"pas chargé", {{"isMember", true}}, false, false}}) {
        SCOPED_TRACE(c.nom);
        deposerProjet("p1", "Lancement", c.plus);
        // The panel is declared before the model that refers to it. Locals are destroyed in
        // reverse order, so the model goes first.
        VoletCentral volet;
        ProjetModele m(*session, "p1", volet);
        if (c.charge)
            attendre(m.recharger());
        m.ouvrirLeVolet(PanneauProjet::memoire());
        EXPECT_TRUE(volet.ouvert());
        EXPECT_EQ(volet.projetId(), QString("p1"));
        EXPECT_EQ(volet.modifiable(), c.modifiable);
        EXPECT_TRUE(volet.changementAnime()) << "ouvert depuis la page : il glisse";
    }
    VoletCentral volet;
    ProjetModele m(*session, "p1", volet);
    attendre(m.recharger());
    serveur.oublierRequetes();
    // The model starts this read by itself and the test holds no task to await, so it waits for
    // the request to reach the server.
    volet.compterUnChangement();
    EXPECT_TRUE(attendreRequetes(chemin(), 1));
}

TEST_F(ProjetModeleTest, uneConversationSupprimeeEchoueeRevientASaPlace) {
    for (const char* id : {"c1", "c2", "c3"}) {
        deposerConversation(id, std::string("Conversation ") + id);
        // The deposit takes JSON, so the string carries its own quotes. This field is what places
        // the conversation in p1.
        serveur.deposer(std::string("/conversations/") + id + "/projectId", "\"p1\"");
    }
    attendre(session->chargerConversations(false));
    const auto ids = [&] {
        QStringList l;
        for (const auto& c : session->conversations())
            l << c.id;
        return l;
    };
    ASSERT_EQ(ids().size(), 3);
    // The order is captured rather than written out, so the test compares positions without
    // depending on how the session sorts.
    const QStringList avant = ids();
    ProjetModele m(*session, "p1");
    attendre(m.recharger());

    // Refusée : le message, la conversation revient à sa place, la page se relit.
    serveur.oublierRequetes();
    scripter("DELETE", "/api/assistant/conversations/c2", 500, R"({"error":"Panne."})");
    // The removal shows at once: the list is checked before the task is awaited, while the
    // server's refusal is still to come.
    auto t = m.supprimerConversation("c2");
    EXPECT_FALSE(ids().contains("c2"));
    attendre(std::move(t));
    EXPECT_EQ(ids(), avant);
    EXPECT_EQ(toasts, (QList<Toast>{{"Panne.", N::erreur}}));
    // A refused deletion of a conversation still reads the page again, unlike a refused renaming
    // or a refused document deletion, which leave it alone.
    EXPECT_EQ(nombre(chemin()), 1);

    // Réussie : partie de la session et du serveur, la page relue sans elle.
    toasts.clear();
    attendre(m.supprimerConversation("c2"));
    EXPECT_FALSE(ids().contains("c2"));
    EXPECT_TRUE(toasts.isEmpty());
    // Three conversations were placed in p1 and one is gone, so the page read again counts 2.
    EXPECT_EQ(m.etat().valeur()->conversations.total, 2);
}

TEST_F(ProjetModeleTest, unNonMembreLitLaPageSansPouvoirLaChanger) {
    J p = projet("p2", "Gouvernance", {{"visibleHorsMembres", true}});
    // Another owner and no membership: the account reads the project just because it is visible
    // outside its members.
    p["createdBy"] = "u_autre";
    serveur.deposer("/projets/p2", p.dump());
    VoletCentral volet;
    ProjetModele m(*session, "p2", volet);
    attendre(m.recharger());
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_EQ(m.etat().valeur()->project.isMember, false);
    m.ouvrirLeVolet(PanneauProjet::documents());
    EXPECT_FALSE(volet.modifiable());
    // La doublure refuse toute écriture de documents et de faits à qui n'est pas membre.
    const auto statut = [&](QCoro::Task<> t) {
        return attendre([](QCoro::Task<> tache) -> QCoro::Task<int> {
            auto issue = co_await essayer(std::move(tache));
            co_return issue.statut();
        }(std::move(t)));
    };
    // Neither d1 nor f1 was deposited, yet the expected answer is 403: membership decides before
    // the existence of the item matters.
    EXPECT_EQ(statut(session->api().supprimerDocumentProjet(nullptr, "p2", "d1")), 403);
    EXPECT_EQ(statut(session->api().enregistrerFait(nullptr, "p2", "f1", API::PatchFait{"a", "b", "c"})), 403);
    EXPECT_EQ(statut(session->api().supprimerFait(nullptr, "p2", "f1")), 403);
}

TEST_F(ProjetModeleTest, unFichierImporteDevientUnDocumentDuProjet) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    // The file is closed when f is destroyed on return, so the bytes are on disk before importer
    // reads them. The full path is returned.
    const auto ecrire = [&](const QString& nom, const QByteArray& octets) {
        QFile f(dossier.filePath(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return f.fileName();
    };
    // The length is given because the content holds a zero byte: without it, QByteArray would stop
    // after the first nine bytes. The bytes that follow are not valid text either, so a conversion
    // to text on the way would show in the body.
    const QByteArray pdf("%PDF-1.4\n\x00\xff\xfe fin", 17);
    const QString rendu = ecrire("Compte rendu.pdf", pdf);
    const QString vide = ecrire("vide.txt", {});
    const QString autre = ecrire("autre.md", "# Autre");
    struct Cas {
        const char* nom;
        QStringList fichiers;
        std::optional<J> corps;  // absent : rien ne part
        std::optional<QString> toast;
    };
    // The same generic type is announced for the pdf and for the text file. An empty file encodes
    // to nothing, which leaves the prefix alone as dataUrl.
    const std::string prefixe = "data:application/octet-stream;base64,";
    for (const Cas& c : {
             // Two files are given but the body sent is the first one's, and the total grows by
             // one: autre.md is not imported.
             Cas{"un pdf, nom et extension gardés", {rendu, autre},
                 J{{"title", "Compte rendu.pdf"}, {"filename", "Compte rendu.pdf"},
                   {"dataUrl", prefixe + pdf.toBase64().toStdString()}},
                 std::nullopt},
             Cas{"un fichier vide : le préfixe seul", {vide},
                 J{{"title", "vide.txt"}, {"filename", "vide.txt"}, {"dataUrl", prefixe}}, std::nullopt},
             Cas{"illisible", {dossier.filePath("absent.pdf")}, std::nullopt, QString("Fichier illisible.")},
             Cas{"rien de choisi", {}, std::nullopt, std::nullopt},
         }) {
        SCOPED_TRACE(c.nom);
        ProjetModele m(*session, "p1");
        attendre(m.recharger());
        // The cases share one server, so documents pile up: the pdf takes the total from 0 to 1,
        // the empty file from 1 to 2. Each case is therefore measured against its own starting
        // total.
        const qint64 avant = m.etat().valeur()->documentsTotal;
        serveur.oublierRequetes();
        toasts.clear();
        attendre(m.importer(c.fichiers));
        const std::string documents = chemin() + "/documents";
        if (c.corps) {
            EXPECT_EQ(corpsDe(derniere(documents, "POST")), *c.corps);
            // The upload goes to another path, so this 1 is the page read that follows it.
            EXPECT_EQ(nombre(chemin()), 1);
            EXPECT_EQ(m.etat().valeur()->documentsTotal, avant + 1);
        } else {
            EXPECT_EQ(nombre(documents), 0);
            EXPECT_EQ(nombre(chemin()), 0);
        }
        const QList<Toast> attendus = c.toast ? QList<Toast>{{*c.toast, N::erreur}} : QList<Toast>{};
        EXPECT_EQ(toasts, attendus);
    }

    // Refusé par le serveur : son message, et pas de relecture.
    ProjetModele m(*session, "p1");
    attendre(m.recharger());
    serveur.oublierRequetes();
    toasts.clear();
    scripter("POST", chemin() + "/documents", 413, R"({"error":"Fichier trop volumineux."})");
    attendre(m.importer({rendu}));
    EXPECT_EQ(toasts, (QList<Toast>{{"Fichier trop volumineux.", N::erreur}}));
    EXPECT_EQ(nombre(chemin()), 0);
}

TEST_F(ProjetModeleTest, unDocumentRetireRelitLaPageEtUnRefusSeDit) {
    ProjetModele m(*session, "p1");
    attendre(m.recharger());
    // The empty callback means that saving does not read this page again; the explicit recharger
    // below is what brings the document in.
    SaisieAuProjet s(*session, SaisieAuProjet::Genre::document, "p1", {});
    s.definirTitre("Note");
    s.definirTexte("Corps");
    s.enregistrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return !s.envoi(); }));
    attendre(m.recharger());
    ASSERT_EQ(m.etat().valeur()->documents.size(), 1);
    // A copy, because the page read after the deletion replaces the value this document sits in.
    const DocumentProjet d = m.etat().valeur()->documents[0];

    serveur.oublierRequetes();
    scripter("DELETE", chemin() + "/documents/" + d.id.toStdString(), 500, R"({"error":"Panne."})");
    attendre(m.supprimerDocument(d));
    EXPECT_EQ(toasts, (QList<Toast>{{"Panne.", N::erreur}}));
    // The refusal leaves the page as it was, without a new read; the successful deletion further
    // down makes exactly one.
    EXPECT_EQ(nombre(chemin()), 0);
    EXPECT_EQ(m.etat().valeur()->documents.size(), 1);

    toasts.clear();
    attendre(m.supprimerDocument(d));
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(nombre(chemin()), 1);
    EXPECT_TRUE(m.etat().valeur()->documents.isEmpty());
}

TEST_F(ProjetModeleTest, lesSaisiesDuProjetEnvoientCeQuiEstTape) {
    // L'action : titre et texte non vides, des espaces comptent.
    struct Cas {
        QString titre, texte;
        bool active;
    };
    for (const Cas& c : {Cas{"T", "", false}, Cas{"", "X", false}, Cas{"  ", "X", true}, Cas{"T", "X", true}}) {
        SaisieAuProjet s(*session, SaisieAuProjet::Genre::fait, "p1", {});
        s.definirTitre(c.titre);
        s.definirTexte(c.texte);
        EXPECT_EQ(s.actionActive(), c.active) << c.titre.toStdString() << "|" << c.texte.toStdString();
    }

    // Un fait : le résumé vide ne part pas, un résumé d'un espace part tel quel.
    const std::string memoire = chemin() + "/memoire";
    const J sansResume = {{"title", "Accès"}, {"text", "Badge à l'accueil."}};
    const J avecUnEspace = {{"title", "Accès"}, {"text", "Badge à l'accueil."}, {"summary", " "}};
    for (const auto& [resume, corps] : {std::pair{QString(), sansResume}, std::pair{QString(" "), avecUnEspace}}) {
        int apres = 0;
        bool fermee = false;
        // This callback stands for the page's reading. It counts its calls so that the closing
        // signal can check that it has already run.
        SaisieAuProjet s(*session, SaisieAuProjet::Genre::fait, "p1", [&]() -> QCoro::Task<> {
            ++apres;
            co_return;
        });
        // Connected without a context object, the lambda runs inside the signal's emission, so it
        // sees the value of apres at the very moment of closing.
        QObject::connect(&s, &SaisieAuProjet::fermer, [&] {
            EXPECT_EQ(apres, 1);  // la page relue avant la fermeture
            fermee = true;
        });
        s.definirTitre("Accès");
        s.definirResume(resume);
        s.definirTexte("Badge à l'accueil.");
        serveur.oublierRequetes();
        s.enregistrer();
        // The sending state is set before enregistrer returns. It disables the action and makes
        // the second call below do nothing.
        EXPECT_TRUE(s.envoi());
        EXPECT_FALSE(s.actionActive());
        s.enregistrer();  // un second appui n'envoie rien de plus
        // Both conditions are awaited: the signal may come before the sending state falls, and s
        // must have finished before the loop's turn destroys it.
        ASSERT_TRUE(Tests::attendreQue([&] { return fermee && !s.envoi(); }));
        EXPECT_EQ(nombre(memoire), 1);
        EXPECT_EQ(corpsDe(derniere(memoire, "POST")), corps);
    }

    // Un document refusé : le message, les champs gardés, l'action rendue.
    scripter("POST", chemin() + "/documents", 400, R"({"error":"Document invalide."})");
    bool fermee = false;
    SaisieAuProjet s(*session, SaisieAuProjet::Genre::document, "p1", {});
    QObject::connect(&s, &SaisieAuProjet::fermer, [&] { fermee = true; });
    s.definirTitre("Compte rendu");
    s.definirTexte("Texte");
    s.enregistrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return !s.envoi(); }));
    EXPECT_FALSE(fermee);
    EXPECT_EQ(toasts, (QList<Toast>{{"Document invalide.", N::erreur}}));
    EXPECT_EQ(s.titre(), "Compte rendu");
    // The action comes back because the sending is over and both fields still hold their text, so
    // the user can try again at once.
    EXPECT_TRUE(s.actionActive());
    EXPECT_EQ(corpsDe(derniere(chemin() + "/documents", "POST")), (J{{"title", "Compte rendu"}, {"text", "Texte"}}));
}
