// La forme de la bibliothèque des notes : suppression, sous-pages, blocs
// ajoutés sous bail, drapeau de recette et dossiers.

#include "Core/API/Familles/Arborescence.h"
#include "tests/Familles/BancContenu.h"

#include <functional>

namespace {

using J = nlohmann::ordered_json;
using Arborescence = BancContenu;

}  // namespace

// Each pass rebuilds the chain n1 > n2 > n3 before deleting n1. Because n3 hangs from n2 rather
// than from n1, the "descendance" case passes only if the delete goes down every level, and the
// other case only if both sub-pages outlive their parent.
TEST_F(Arborescence, supprimerUneNoteSeuleOuAvecSesSousPages) {
    struct Cas {
        bool descendance;
        const char* requete;
        bool sousPageRestante;
    };
    for (const Cas& c : {Cas{false, "", true}, Cas{true, "descendance=1", false}}) {
        deposerNote("n1");
        serveur.deposer("/notes/n2", R"({"id":"n2","title":"Sous","text":"","version":1,"parent":"n1"})");
        serveur.deposer("/notes/n3", R"({"id":"n3","title":"Sous-sous","text":"","version":1,"parent":"n2"})");
        attendre(api->supprimerNote(&proprietaire, QStringLiteral("n1"), c.descendance));
        // The path is matched without its query string, so the flag is checked separately: false
        // must leave the query empty, not send "descendance=0".
        const auto r = derniere("/api/assistant/notes/n1");
        EXPECT_EQ(r.methode, "DELETE");
        EXPECT_EQ(r.requete, c.requete);
        EXPECT_EQ(r.corps, "{}");
        EXPECT_TRUE(magasin("/notes/n1").is_null());
        EXPECT_EQ(magasin("/notes/n2").is_null(), !c.sousPageRestante) << c.descendance;
        EXPECT_EQ(magasin("/notes/n3").is_null(), !c.sousPageRestante) << c.descendance;
    }
    // The last pass removed n1 and nothing put it back, so deleting it again must give a 404.
    EXPECT_EQ(erreurDe([&] { attendre(api->supprimerNote(&proprietaire, QStringLiteral("n1"), false)); }).statut(),
              404);
    // Un identifiant qui tient un "/" ne vise pas une autre ressource.
    deposerNote("a/b");
    // The same identifier is escaped in two ways: "a%2Fb" as one segment of the URL, "a~1b" as a
    // key inside a JSON pointer into the store.
    attendre(api->supprimerNote(&proprietaire, QStringLiteral("a/b"), false));
    EXPECT_EQ(derniere("/api/assistant/notes/a%2Fb").methode, "DELETE");
    EXPECT_TRUE(magasin("/notes/a~1b").is_null());
}

TEST_F(Arborescence, lesSousPagesDUneNote) {
    // The identifier is built to break a badly encoded query. Sent raw, "n 1&parent=n9=" would
    // read as a first parameter "n 1" and a second "parent=n9=". The space, "&" and "=" must
    // therefore leave as %20, %26 and %3D.
    const std::string id = "n 1&parent=n9=";
    serveur.deposer("/notes/" + id, J{{"id", id}, {"title", "T"}, {"text", ""}, {"version", 1}}.dump());
    serveur.deposer("/notes/s1",
                    J{{"id", "s1"}, {"title", "Enfant"}, {"text", ""}, {"version", 1}, {"parent", id}}.dump());
    deposerNote("n9");
    const auto vue = attendre(api->sousPagesDeNote(&proprietaire, QString::fromStdString(id)));
    const auto r = derniere("/api/assistant/notes/arbre");
    EXPECT_EQ(r.requete, "parent=n%201%26parent%3Dn9%3D");
    // Both checks stop the test on failure, because the lines below dereference the optional and
    // then read its first element.
    ASSERT_TRUE(vue.notes.has_value());
    ASSERT_EQ(vue.notes->size(), 1);
    EXPECT_EQ(vue.notes->front().id, u"s1");
    EXPECT_EQ(vue.notes->front().title, u"Enfant");
    // The answer names the parent in its decoded form, which shows that the identifier survived
    // the round trip.
    EXPECT_EQ(vue.parent, QString::fromStdString(id));
}

TEST_F(Arborescence, desBlocsAjoutesSousLeBail) {
    deposerNote("n1");
    // "fin" is the position sent as "apres"; the second value is the markdown to insert.
    const QList<API::AjoutDeBloc> ajouts = {{QStringLiteral("fin"), QStringLiteral("## Réponse\n\nTexte")}};
    const auto note = attendre(api->noteAjouterBlocs(&proprietaire, QStringLiteral("n1"), ajouts, std::nullopt));
    // The note starts empty at version 1, so the added block becomes the whole text, with no
    // separator before it, and the version moves to 2.
    EXPECT_EQ(note.text, u"## Réponse\n\nTexte");
    EXPECT_EQ(note.version, QStringLiteral("2"));
    auto r = derniere("/api/assistant/notes/n1/blocs");
    EXPECT_EQ(r.methode, "POST");
    EXPECT_EQ(r.corps, R"({"operations":[{"apres":"fin","markdown":"## Réponse\n\nTexte"}]})");
    // No lease was given, so the header must be absent altogether; an empty header is a different
    // request, covered below.
    EXPECT_FALSE(porteEntete(r, "X-Quorel-Bail"));

    // Sous bail : le bon jeton passe, un autre ou aucun est refusé (409).
    serveur.deposer("/baux/n1", R"({"token":"j-1","kind":"edition"})");
    struct Cas {
        std::optional<QString> bail;
        int statut;
    };
    // A status of 0 stands for a write that went through. QString() is an optional that holds an
    // empty token, whereas std::nullopt holds none: the first sends an empty header, the second no
    // header, and both get a 409 while j-1 holds the lease.
    const Cas cas[] = {{QStringLiteral("j-1"), 0}, {QStringLiteral("j-2"), 409}, {QString(), 409}, {std::nullopt, 409}};
    for (const auto& c : cas) {
        int statut = 0;
        try {
            const auto n = attendre(api->noteAjouterBlocs(&proprietaire, QStringLiteral("n1"),
                                                          {{QStringLiteral("fin"), QStringLiteral("+")}}, c.bail));
            // Only the j-1 case gets here. The note already has text from the first write, so the
            // new block comes after a blank line.
            EXPECT_TRUE(n.text.endsWith(u"\n\n+"));
        } catch (const APIError& e) {
            statut = e.statut();
        }
        // The status keeps its initial 0 unless an APIError was caught, so this one check covers
        // both accepted and refused writes.
        EXPECT_EQ(statut, c.statut) << (c.bail ? c.bail->toStdString() : "(sans)");
        // A refused request is recorded too, so its headers can be read in the 409 cases as well.
        r = derniere("/api/assistant/notes/n1/blocs");
        if (c.bail) {
            // Un jeton vide part comme une valeur vide.
            EXPECT_TRUE(porteEntete(r, "X-Quorel-Bail"));
            EXPECT_EQ(r.entete("X-Quorel-Bail"), c.bail->toStdString());
        }
    }
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->noteAjouterBlocs(&proprietaire, QStringLiteral("inconnue"), ajouts, std::nullopt));
              }).statut(),
              404);
}

TEST_F(Arborescence, leDrapeauDeRecette) {
    deposerNote("n1");
    struct Cas {
        std::optional<bool> recette;
        std::optional<QStringList> moment;
        const char* corps;
    };
    // An optional without a value leaves its key out of the body, while false is a real value and
    // is sent. With neither field set the body is "{}", and the call must still return the note.
    const Cas cas[] = {
        {true, std::nullopt, R"({"recette":true})"},
        {false, std::nullopt, R"({"recette":false})"},
        {std::nullopt, std::nullopt, R"({})"},
        {true, QStringList{QStringLiteral("matin")}, R"({"recette":true,"moment":["matin"]})"},
    };
    for (const auto& c : cas) {
        const auto note = attendre(api->noteRecetteDefinir(&proprietaire, QStringLiteral("n1"), c.recette, c.moment));
        EXPECT_EQ(note.id, u"n1");
        const auto r = derniere("/api/assistant/notes/n1");
        EXPECT_EQ(r.methode, "PATCH");
        EXPECT_EQ(r.corps, c.corps);
    }
    // The cases run on the same note and add up: true, then false, then no change, then true
    // again. The stored flag is therefore true at the end.
    EXPECT_EQ(magasin("/notes/n1/recette"), true);
}

TEST_F(Arborescence, lesDossiers) {
    // Créer à la racine : pas de "parentId".
    const auto a = attendre(api->creerDossierNote(&proprietaire, QStringLiteral("Projets"), std::nullopt));
    EXPECT_EQ(derniere("/api/assistant/notes/dossiers").corps, R"({"name":"Projets"})");
    // The new folder goes under the first one by using the identifier that the first creation
    // returned, so the order of these two calls matters.
    const auto b = attendre(api->creerDossierNote(&proprietaire, QStringLiteral("Clients"), a.id));
    // The bodies are compared as text, so the order of the keys counts: "name" comes before
    // "parentId".
    EXPECT_EQ(derniere("/api/assistant/notes/dossiers").corps,
              J({{"name", "Clients"}, {"parentId", a.id.toStdString()}}).dump());
    ASSERT_TRUE(b.paths && b.folders);
    // The answer carries the whole tree, not just the new folder: "Projets" at index 0 and
    // "Projets/Clients" at index 1, whose depth of 1 is one level below the root.
    ASSERT_EQ(b.paths->size(), 2);
    EXPECT_EQ((*b.paths)[1].path, u"Projets/Clients");
    EXPECT_EQ((*b.folders)[1].depth, 1);

    const std::string cheminB = "/api/assistant/notes/dossiers/" + b.id.toStdString();
    struct Cas {
        const char* nom;
        // The call is wrapped in a function so that its request starts only when the loop reaches
        // the case; building the table sends nothing.
        std::function<QCoro::Task<API::DossiersRendus>()> geste;
        const char* methode;
        std::string requete;
        std::string corps;
        QString cheminDeB;
    };
    // The cases depend on their order, since each starts from the tree the previous one left:
    // Projets/Clients is renamed Projets/Comptes, moves to the root as Comptes, then goes back to
    // Projets/Comptes. For a move, a missing parent is sent as an explicit null, whereas creation
    // leaves the key out.
    const Cas cas[] = {
        {"renommer", [&] { return api->renommerDossierNote(&proprietaire, b.id, QStringLiteral("Comptes")); }, "PATCH",
         "", R"({"name":"Comptes"})", QStringLiteral("Projets/Comptes")},
        {"à la racine", [&] { return api->deplacerDossierNote(&proprietaire, b.id, std::nullopt); }, "PATCH", "",
         R"({"parentId":null})", QStringLiteral("Comptes")},
        {"sous un dossier", [&] { return api->deplacerDossierNote(&proprietaire, b.id, a.id); }, "PATCH", "",
         J({{"parentId", a.id.toStdString()}}).dump(), QStringLiteral("Projets/Comptes")},
    };
    for (const auto& c : cas) {
        const auto rendus = attendre(c.geste());
        const auto r = derniere(cheminB);
        EXPECT_EQ(r.methode, c.methode) << c.nom;
        EXPECT_EQ(r.requete, c.requete) << c.nom;
        EXPECT_EQ(r.corps, c.corps) << c.nom;
        ASSERT_TRUE(rendus.paths) << c.nom;
        // The folder is looked up by identifier, because its name and its place in the tree change
        // from one case to the next.
        const auto it = std::find_if(rendus.paths->begin(), rendus.paths->end(),
                                     [&](const CheminDossier& p) { return p.id == b.id; });
        ASSERT_NE(it, rendus.paths->end()) << c.nom;
        EXPECT_EQ(it->path, c.cheminDeB) << c.nom;
    }

    // Un dossier ne va pas sous lui-même ni sous un de ses descendants.
    EXPECT_EQ(erreurDe([&] { attendre(api->deplacerDossierNote(&proprietaire, a.id, b.id)); }).statut(), 409);
    // The folder "a/b" does not exist, hence the 404, but the request was still received, so the
    // next check can confirm that its identifier was encoded as a single segment.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->renommerDossierNote(&proprietaire, QStringLiteral("a/b"), QStringLiteral("x")));
              }).statut(),
              404);
    EXPECT_EQ(derniere("/api/assistant/notes/dossiers/a%2Fb").methode, "PATCH");

    // Supprimer avec ou sans ses notes.
    serveur.deposer(
        "/notes/n1",
        J{{"id", "n1"}, {"title", "T"}, {"text", ""}, {"version", 1}, {"folderId", b.id.toStdString()}}.dump());
    // Sans "avec_notes=1", un dossier qui tient des notes est refusé avec une phrase ; rien ne bouge.
    const APIError refus = erreurDe([&] { attendre(api->supprimerDossierNote(&proprietaire, b.id, false)); });
    EXPECT_EQ(derniere(cheminB).requete, "");
    EXPECT_EQ(derniere(cheminB).methode, "DELETE");
    EXPECT_EQ(refus.statut(), 409);
    EXPECT_EQ(refus.errorDescription(), u"Ce dossier contient 1 note.");
    // The refused deletion left the note in its folder.
    EXPECT_EQ(magasin("/notes/n1/folderId"), b.id.toStdString());
    // Vide, il part sans la demander.
    serveur.deposer("/notes/n1/folderId", J(a.id.toStdString()).dump());
    // The note has just been moved to the other folder, so this one is empty and the same call
    // that was refused now succeeds. One folder remains, and the note with it.
    const auto apres = attendre(api->supprimerDossierNote(&proprietaire, b.id, false));
    EXPECT_EQ(apres.folders.value_or(QList<DossierListe>{}).size(), 1);
    EXPECT_FALSE(magasin("/notes/n1").is_null());

    // The remaining folder now holds n1, so deleting it with its notes must remove n1 from the
    // store as well. The returned list is present but empty, not missing.
    const auto vide = attendre(api->supprimerDossierNote(&proprietaire, a.id, true));
    EXPECT_EQ(derniere("/api/assistant/notes/dossiers/" + a.id.toStdString()).requete, "avec_notes=1");
    ASSERT_TRUE(vide.folders);
    EXPECT_TRUE(vide.folders->isEmpty());
    EXPECT_TRUE(magasin("/notes/n1").is_null());
}

TEST_F(Arborescence, lesReponsesDesDossiers) {
    // Une liste absente (ou null) n'est pas une liste vide : elle reste nullopt.
    struct Cas {
        const char* corps;
        bool lisible;
        std::optional<qsizetype> dossiers;
        std::optional<qsizetype> chemins;
    };
    // A null list counts as a missing one, and either list may come without the other. A folder
    // without "depth", or "folders" given as an object, makes the whole answer unreadable.
    const Cas cas[] = {
        {R"({})", true, std::nullopt, std::nullopt},
        {R"({"folders":null,"paths":null})", true, std::nullopt, std::nullopt},
        {R"({"folders":[],"paths":[]})", true, 0, 0},
        {R"({"paths":[{"id":"d","path":"D"}]})", true, std::nullopt, 1},
        {R"({"folders":[{"id":"d","name":"D","path":"D","depth":0}]})", true, 1, std::nullopt},
        {R"({"folders":[{"id":"d","name":"D","path":"D","depth":0}],"paths":[{"id":"d","path":"D"}]})", true, 1, 1},
        {R"({"folders":[{"id":"d","name":"D","path":"D"}]})", false, std::nullopt, std::nullopt},
        {R"({"folders":{}})", false, std::nullopt, std::nullopt},
    };
    for (const auto& c : cas) {
        serveur.scripter("PATCH", "/api/assistant/notes/dossiers/d", ReponseScriptee{200, c.corps});
        try {
            const auto r = attendre(api->renommerDossierNote(&proprietaire, QStringLiteral("d"), QStringLiteral("D")));
            EXPECT_TRUE(c.lisible) << c.corps;
            // The sizes are compared as optionals so that a missing list (nullopt) cannot pass for
            // an empty one (0).
            EXPECT_EQ(r.folders ? std::optional(r.folders->size()) : std::nullopt, c.dossiers) << c.corps;
            EXPECT_EQ(r.paths ? std::optional(r.paths->size()) : std::nullopt, c.chemins) << c.corps;
        } catch (const APIError& e) {
            // An unreadable row must end here with a decoding error; if the call returned instead,
            // the check on "lisible" above would fail.
            EXPECT_FALSE(c.lisible) << c.corps;
            EXPECT_EQ(e.genre(), APIError::Genre::decoding);
        }
    }
    // La création exige l'identifiant du dossier.
    serveur.scripter("POST", "/api/assistant/notes/dossiers", ReponseScriptee{200, R"({"folders":[]})"});
    // Renaming accepts an answer without an identifier, even "{}", but creation does not: a body
    // with only "folders" is a decoding error.
    EXPECT_EQ(
        erreurDe([&] { attendre(api->creerDossierNote(&proprietaire, QStringLiteral("X"), std::nullopt)); }).genre(),
        APIError::Genre::decoding);
}

TEST_F(Arborescence, uneAnnulationArriveTelleQuelle) {
    deposerNote("n1");
    // The lambda must pass on the owner it receives, not the fixture's own: that object is
    // destroyed once the request has arrived, and its destruction is what cancels the call. An
    // APIError in place of the cancellation makes the result false.
    EXPECT_TRUE(annuleeEnVol("POST", "/api/assistant/notes/n1/blocs", [&](QObject* p) {
        return api->noteAjouterBlocs(p, QStringLiteral("n1"), {{QStringLiteral("fin"), QStringLiteral("x")}},
                                     std::nullopt);
    }));
    EXPECT_TRUE(annuleeEnVol("DELETE", "/api/assistant/notes/n1",
                             [&](QObject* p) { return api->supprimerNote(p, QStringLiteral("n1"), false); }));
}
