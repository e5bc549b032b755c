// Les projets et leur contenu contre la doublure : le parcours d'un projet,
// les corps et adresses exacts, les refus que les écrans lisent.

#include "Core/API/Familles/Projets.h"
#include "tests/Familles/Banc.h"
#include "tests/commun/Aides.h"

#include <QtCore/QTimer>

#include <functional>
#include <memory>

using Tests::sansValeur;

namespace {

// Adds two helpers to the shared bench: one creates a project and hands back its id, the other
// runs an operation whose outcome does not matter.
class BancProjets : public Banc {
protected:
    // Goes through the generic send, with description and the third field left unset so that just
    // the name is posted. Errors are not caught here: a failed creation stops the calling test by
    // exception.
    QString creer(const QString& nom) {
        const auto cree = attendre(api->send<API::ProjetCree>(&proprietaire, QStringLiteral("/api/assistant/projets"),
                                                              "POST", API::NouveauProjet{nom, {}, {}}));
        return cree.id;
    }

    // Fait tourner une opération dont seul compte ce qui part sur le fil.
    void lancer(const std::function<QCoro::Task<>()>& operation) {
        // The operations often aim at ids the double does not know, so a refusal is expected and
        // swallowed; by then the request has been recorded, which is all the caller examines.
        try {
            attendre(operation());
        } catch (const std::exception&) {
        }
    }
};

}  // namespace

// Follows one project from creation to deletion. Every change is followed by a check on the
// request or by a new read, and later steps rely on values set by earlier ones.
TEST_F(BancProjets, parcoursDUnProjet) {
    EXPECT_TRUE(
        attendre(api->get<API::Projets>(&proprietaire, QStringLiteral("/api/assistant/projets"))).projects.isEmpty());

    const QString id = creer(QStringLiteral("Budget 2027"));
    const auto liste = attendre(api->get<API::Projets>(&proprietaire, QStringLiteral("/api/assistant/projets")));
    ASSERT_EQ(liste.projects.size(), 1);
    EXPECT_EQ(liste.projects[0].id, id);
    // The creator recorded by the double is the account the bench is signed in with.
    EXPECT_EQ(liste.projects[0].createdBy, QString::fromStdString(idCompte));

    // Renommer : un corps à la seule clé "name".
    API::PatchProjet renommer;
    renommer.name = QStringLiteral("Budget 2028");
    attendre(api->modifierProjet(&proprietaire, id, renommer));
    EXPECT_EQ(derniere("/api/assistant/projets/" + id.toStdString()).corps, R"({"name":"Budget 2028"})");

    // Réglages : modèle et personnalité par défaut effacés, archivé.
    API::PatchProjet reglages;
    // Both settings are given real values first, so that the erasure further down has something to
    // remove.
    reglages.personalityId = QStringLiteral("pers-1");
    reglages.defaultModel = QStringLiteral("modele-1");
    attendre(api->modifierProjet(&proprietaire, id, reglages));
    auto vue = attendre(api->projet(&proprietaire, id));
    // The name comes from the previous PATCH and survives this one, which did not mention it.
    EXPECT_EQ(vue.project.name, u"Budget 2028"_qs);
    EXPECT_EQ(vue.project.defaultModel, u"modele-1"_qs);
    EXPECT_TRUE(vue.canManage);
    EXPECT_EQ(vue.viewerUserId, QString::fromStdString(idCompte));
    // The creator counts as a member with write access, so a new project never shows an empty list
    // here.
    ASSERT_EQ(vue.members.size(), 1);
    EXPECT_EQ(vue.members[0].access, u"write"_qs);

    API::PatchProjet parDefaut;
    // Two ways to leave a field without a value: not setting it omits the key and keeps what the
    // server holds, while aEffacer sends null and clears it.
    parDefaut.aEffacer(API::PatchProjet::Cle::personalityId);
    parDefaut.aEffacer(API::PatchProjet::Cle::defaultModel);
    parDefaut.archived = true;
    attendre(api->modifierProjet(&proprietaire, id, parDefaut));
    // modifierProjet gives no view back, so the effect has to be read again. Sending archived as
    // true shows up as a filled archivedAt.
    vue = attendre(api->projet(&proprietaire, id));
    EXPECT_FALSE(vue.project.defaultModel);
    EXPECT_FALSE(vue.project.personalityId);
    EXPECT_TRUE(vue.project.archivedAt);

    attendre(api->supprimerProjet(&proprietaire, id));
    EXPECT_EQ(erreurDe([&] { attendre(api->projet(&proprietaire, id)); }).statut(), 404);
}

// Works through documents, then memory entries, in one project. The counts near the end depend on
// three documents having been added and one deleted.
TEST_F(BancProjets, documentsEtMemoire) {
    const QString p = creer(QStringLiteral("Docs"));
    // A page size of 2 makes three documents span two pages, so paging can be tested with very
    // little data.
    serveur.deposer("/projetsReglages", R"({"taillePage":2})");

    const QString saisi = attendre(api->ajouterDocumentProjet(
        &proprietaire, p, {.title = QStringLiteral("Charte"), .text = QStringLiteral("# Règles")}));
    // The explicit length counts 10 bytes for the first line with its newline and 4 for the
    // second, hence 14.
    const QByteArray octets("col1;col2\n1;2\n", 14);
    const QString importe = attendre(
        api->ajouterDocumentProjet(&proprietaire, p, API::NouveauDocument::fichier(QStringLiteral("t.csv"), octets)));
    attendre(api->ajouterDocumentProjet(&proprietaire, p, {.title = QStringLiteral("Trois"), .text = QString()}));

    // Pages : l'offset est ce qui est déjà montré, le total vient du serveur.
    const auto premiere = attendre(api->documentsProjet(&proprietaire, p, 0));
    EXPECT_EQ(premiere.total, 3);
    ASSERT_EQ(premiere.items.size(), 2);
    EXPECT_EQ(premiere.items[0].id, saisi);
    // The offset is the number of items already received, not a page number: 2 shown gives
    // offset=2, and the third document comes back alone.
    const auto suite = attendre(api->documentsProjet(&proprietaire, p, premiere.items.size()));
    ASSERT_EQ(suite.items.size(), 1);
    // A typed document has no file name of its own, so its title is what the list shows as
    // filename. Its empty text did not prevent it from being added.
    EXPECT_EQ(suite.items[0].filename, u"Trois"_qs);
    EXPECT_EQ(derniere("/api/assistant/projets/" + p.toStdString() + "/documents").requete, "offset=2");

    const auto contenu = attendre(api->documentProjet(&proprietaire, p, importe));
    EXPECT_EQ(contenu.filename, u"t.csv"_qs);
    // The file left as bytes and comes back as text; converting it to UTF-8 must give the same
    // bytes, including both newlines.
    EXPECT_EQ(contenu.text.toUtf8(), octets);
    attendre(api->enregistrerDocumentProjet(&proprietaire, p, saisi, QStringLiteral("# Règles revues")));
    EXPECT_EQ(attendre(api->documentProjet(&proprietaire, p, saisi)).text, u"# Règles revues"_qs);
    attendre(api->supprimerDocumentProjet(&proprietaire, p, saisi));
    EXPECT_EQ(erreurDe([&] { attendre(api->documentProjet(&proprietaire, p, saisi)); }).statut(), 404);

    const QString f =
        attendre(api->ajouterFait(&proprietaire, p, {QStringLiteral("Client"), QStringLiteral("ACME"), {}}));
    // Mind the member order, which differs between the two types: the addition takes title, text,
    // summary, whereas FaitMemoire is title, summary, text. Both are filled by position with
    // strings, so a swap would still compile. The omitted summary reads back as empty.
    EXPECT_EQ(attendre(api->fait(&proprietaire, p, f)), (FaitMemoire{u"Client"_qs, QString(), u"ACME"_qs}));
    attendre(api->enregistrerFait(&proprietaire, p, f, {u"Client"_qs, u"Grand compte"_qs, u"ACME SA"_qs}));
    EXPECT_EQ(attendre(api->fait(&proprietaire, p, f)), (FaitMemoire{u"Client"_qs, u"Grand compte"_qs, u"ACME SA"_qs}));
    const auto vue = attendre(api->projet(&proprietaire, p));
    // Three added minus one deleted leaves 2, and both counters have to agree.
    EXPECT_EQ(vue.stats.documents, 2);
    EXPECT_EQ(vue.documentsTotal, 2);
    ASSERT_EQ(vue.memory.size(), 1);
    // The project view lists an entry by id, title and summary; its text has to be fetched through
    // fait.
    EXPECT_EQ(vue.memory[0], (ProjetVue::FaitResume{f, u"Client"_qs, u"Grand compte"_qs}));
    attendre(api->supprimerFait(&proprietaire, p, f));
    EXPECT_EQ(erreurDe([&] { attendre(api->fait(&proprietaire, p, f)); }).statut(), 404);
}

// Pins down the exact body of each write, mainly which keys are absent, empty or null, since the
// three mean different things to the server.
TEST_F(BancProjets, lesCorpsEnvoyes) {
    struct Cas {
        const char* quoi;
        std::function<QCoro::Task<>()> operation;
        std::string methode;
        std::string chemin;
        std::string corps;
    };
    const QString p = QStringLiteral("p1");
    API::PatchProjet reglages;
    reglages.name = QStringLiteral("N");
    // An empty QString still counts as given, so the body carries "description":"" instead of
    // leaving the key out.
    reglages.description = QString();
    reglages.instructions = QStringLiteral("Tutoyer");
    reglages.aEffacer(API::PatchProjet::Cle::defaultModel);
    reglages.aEffacer(API::PatchProjet::Cle::personalityId);
    API::PatchProjet inconnus;
    inconnus.archived = false;
    // Neither name is a key that can be erased, so both are dropped silently, and the body is
    // reduced to {"archived":false}. The false is sent because it was set.
    inconnus.effacer = QStringList{QStringLiteral("archivedAt"), QStringLiteral("nom")};
    API::PatchProjet donneEtEfface;
    donneEtEfface.name = QStringLiteral("N");
    // When a field is both given and erased, the erasure wins: the value "N" is not sent and the
    // body is {"name":null}.
    donneEtEfface.aEffacer(API::PatchProjet::Cle::name);

    // The table stores operations instead of results, so that nothing is sent until the loop runs
    // them. A deletion also has a body here, the empty object "{}".
    const Cas cas[] = {
        {"création sans description",
         [&] {
             return api->sendVoid(&proprietaire, QStringLiteral("/api/assistant/projets"), "POST",
                                  API::NouveauProjet{QStringLiteral("Nom"), {}, {}});
         },
         "POST", "/api/assistant/projets", R"({"name":"Nom"})"},
        {"création, description d'espaces",
         [&] {
             return api->sendVoid(&proprietaire, QStringLiteral("/api/assistant/projets"), "POST",
                                  API::NouveauProjet{QStringLiteral("Nom"), QStringLiteral("  "), {}});
         },
         "POST", "/api/assistant/projets", R"({"name":"Nom","description":"  "})"},
        {"réglages par défaut", [&] { return api->modifierProjet(&proprietaire, p, reglages); }, "PATCH",
         "/api/assistant/projets/p1",
         R"({"name":"N","description":"","instructions":"Tutoyer","defaultModel":null,"personalityId":null})"},
        {"noms à effacer inconnus", [&] { return api->modifierProjet(&proprietaire, p, inconnus); }, "PATCH",
         "/api/assistant/projets/p1", R"({"archived":false})"},
        {"donné puis effacé", [&] { return api->modifierProjet(&proprietaire, p, donneEtEfface); }, "PATCH",
         "/api/assistant/projets/p1", R"({"name":null})"},
        {"suppression", [&] { return api->supprimerProjet(&proprietaire, p); }, "DELETE", "/api/assistant/projets/p1",
         "{}"},
        {"document saisi vide",
         [&] {
             return sansValeur(api->ajouterDocumentProjet(&proprietaire, QStringLiteral("p1"),
                                                          {.title = QStringLiteral("T"), .text = QString()}));
         },
         "POST", "/api/assistant/projets/p1/documents", R"({"title":"T","text":""})"},
        {"document importé",
         [&] {
             // The literal is split because "\x00a" would be read as a single hexadecimal escape,
             // and the length 3 is given because the data contains a zero byte. The bytes ff 00 61
             // encode to "/wBh". The file name serves as title as well.
             return sansValeur(
                 api->ajouterDocumentProjet(&proprietaire, QStringLiteral("p1"),
                                            API::NouveauDocument::fichier(QStringLiteral("é.pdf"), QByteArray("\xff"
                                                                                                              "\x00"
                                                                                                              "a",
                                                                                                              3))));
         },
         "POST", "/api/assistant/projets/p1/documents",
         R"({"title":"é.pdf","filename":"é.pdf","dataUrl":"data:application/octet-stream;base64,/wBh"})"},
        {"texte d'un document", [&] { return api->enregistrerDocumentProjet(&proprietaire, p, u"d1"_qs, QString()); },
         "PUT", "/api/assistant/projets/p1/documents/d1", R"({"text":""})"},
        {"fait sans résumé",
         [&] {
             // Here the summary is left unset and its key is missing; in the next case an empty
             // QString is given and goes out as "summary":"".
             return sansValeur(
                 api->ajouterFait(&proprietaire, QStringLiteral("p1"), {QStringLiteral("T"), QStringLiteral("x"), {}}));
         },
         "POST", "/api/assistant/projets/p1/memoire", R"({"title":"T","text":"x"})"},
        {"fait enregistré, résumé vide",
         [&] {
             return api->enregistrerFait(&proprietaire, p, u"f1"_qs, {u"T"_qs, QString(), u"x"_qs});
         },
         "PUT", "/api/assistant/projets/p1/memoire/f1", R"({"title":"T","summary":"","text":"x"})"},
        {"partage", [&] { return api->partagerProjet(&proprietaire, p, u"m1"_qs, u"read"_qs); }, "PUT",
         "/api/assistant/projets/p1/membres", R"({"memberId":"m1","access":"read"})"},
        {"transmission", [&] { return api->transmettreProjet(&proprietaire, p, u"u2"_qs); }, "PUT",
         "/api/assistant/projets/p1/proprietaire", R"({"userId":"u2"})"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Clearing the log first makes the count below belong to this operation alone, so a retry
        // or an extra read would be noticed.
        serveur.oublierRequetes();
        lancer(c.operation);
        // This also protects back(), which must not be called on an empty list; a wrong count ends
        // the whole test, not just this row.
        ASSERT_EQ(serveur.requetes().size(), 1u);
        const auto r = serveur.requetes().back();
        EXPECT_EQ(r.methode, c.methode);
        EXPECT_EQ(r.chemin, c.chemin);
        EXPECT_EQ(r.corps, c.corps);
        // Checked on every row, the DELETE with its "{}" included.
        EXPECT_EQ(r.entete("Content-Type"), "application/json");
    }
}

// Identifiers and filter texts contain reserved characters, and each must stay inside its own path
// segment or query value.
TEST_F(BancProjets, identifiantsEtRequetesEncodes) {
    struct Cas {
        const char* quoi;
        std::function<QCoro::Task<>()> operation;
        std::string methode;
        std::string chemin;
        std::string requete;
    };
    const QString p = QStringLiteral("a/b");
    const auto page = [&](QString requete) {
        // The inner lambda copies p and requete: requete is a parameter of page and is gone once
        // page returns, long before the loop calls the operation.
        return [this, p, requete]() -> QCoro::Task<> {
            return sansValeur(api->conversationsProjet(&proprietaire, p, 40, requete));
        };
    };
    // The filter keeps its leading space as %20, and é becomes its two UTF-8 bytes, %C3%A9; an
    // empty filter adds no q at all. An id that already looks encoded is encoded again, so %
    // becomes %25. Unencoded, "m&self=1" would add the self=1 parameter, which is the one that
    // means leaving.
    const Cas cas[] = {
        {"page sans filtre", page(QString()), "GET", "/api/assistant/projets/a%2Fb/conversations", "offset=40"},
        {"filtre non coupé", page(u" é a&b=c+d?/"_qs), "GET", "/api/assistant/projets/a%2Fb/conversations",
         "offset=40&q=%20%C3%A9%20a%26b%3Dc%2Bd%3F%2F"},
        {"page de documents", [&] { return sansValeur(api->documentsProjet(&proprietaire, QStringLiteral("a/b"), 0)); },
         "GET", "/api/assistant/projets/a%2Fb/documents", "offset=0"},
        {"document", [&] { return api->supprimerDocumentProjet(&proprietaire, p, u"../x"_qs); }, "DELETE",
         "/api/assistant/projets/a%2Fb/documents/..%2Fx", ""},
        {"fait", [&] { return api->supprimerFait(&proprietaire, p, u"f?1"_qs); }, "DELETE",
         "/api/assistant/projets/a%2Fb/memoire/f%3F1", ""},
        {"retrait", [&] { return api->retirerDuProjet(&proprietaire, p, u"m&self=1"_qs); }, "DELETE",
         "/api/assistant/projets/a%2Fb/membres", "memberId=m%26self%3D1"},
        {"départ", [&] { return api->quitterProjet(&proprietaire, p); }, "DELETE",
         "/api/assistant/projets/a%2Fb/membres", "self=1"},
        {"projet", [&] { return api->supprimerProjet(&proprietaire, u"%2E%2E"_qs); }, "DELETE",
         "/api/assistant/projets/%252E%252E", ""},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        serveur.oublierRequetes();
        lancer(c.operation);
        ASSERT_EQ(serveur.requetes().size(), 1u);
        const auto r = serveur.requetes().back();
        EXPECT_EQ(r.methode, c.methode);
        EXPECT_EQ(r.chemin, c.chemin);
        // Path and query are compared separately, so an escaped ? or & that slipped from one into
        // the other would fail here.
        EXPECT_EQ(r.requete, c.requete);
    }
}

TEST_F(BancProjets, rangerUneConversation) {
    struct Cas {
        std::optional<QString> projet;
        std::string corps;
    };
    const Cas cas[] = {
        {std::nullopt, R"({"projectId":null})"},
        {u"p1"_qs, R"({"projectId":"p1"})"},
        {u"p\"1\\"_qs, R"({"projectId":"p\"1\\"})"},
    };
    const std::string chemin = "/api/assistant/conversations/c%2F1";
    for (const auto& c : cas) {
        // The answer is scripted because no conversation c/1 was created; an empty 204 is enough
        // for the call to succeed.
        serveur.scripter("PATCH", chemin, ReponseScriptee{.statut = 204, .corps = ""});
        attendre(api->rangerConversation(&proprietaire, u"c/1"_qs, c.projet));
        const auto r = derniere(chemin);
        EXPECT_EQ(r.methode, "PATCH");
        EXPECT_EQ(r.corps, c.corps);
    }
    // Braces 2, key with quotes 11, colon 1 and null 4 make 18. The loop has already found the
    // sent body equal to this text, so the length applies to it too.
    EXPECT_EQ(cas[0].corps.size(), 18u);
}

// Roles change hands during this test: the account starts as owner, shares, transfers the project
// and finally leaves. Each refusal is tied to the role held at that moment.
TEST_F(BancProjets, membresEtPropriete) {
    const QString p = creer(QStringLiteral("Équipe"));
    // Fills the directory from which candidates are drawn. The second person deliberately has no
    // name, which must read as absent and not make the list unreadable.
    serveur.deposer("/projetsAnnuaire", R"([
        {"memberId":"m_lea","userId":"u_lea","name":"Léa","email":"lea@example.org","role":"member"},
        {"memberId":"m_max","userId":"u_max","email":"max@example.org","role":"admin"}])");

    auto membres = attendre(api->membresProjet(&proprietaire, p));
    ASSERT_EQ(membres.members.size(), 1);
    ASSERT_EQ(membres.candidates.size(), 2);
    EXPECT_FALSE(membres.candidates[1].name);

    // Sharing moves the person across: members go from 1 to 2, with the newcomer after the owner,
    // and candidates drop from 2 to 1.
    attendre(api->partagerProjet(&proprietaire, p, membres.candidates[0].memberId, u"read"_qs));
    membres = attendre(api->membresProjet(&proprietaire, p));
    ASSERT_EQ(membres.members.size(), 2);
    EXPECT_EQ(membres.members[1].memberId, u"m_lea"_qs);
    EXPECT_EQ(membres.members[1].access, u"read"_qs);
    EXPECT_EQ(membres.candidates.size(), 1);

    // Le propriétaire ne quitte pas son projet : il le transmet d'abord.
    const auto refus = erreurDe([&] { attendre(api->quitterProjet(&proprietaire, p)); });
    EXPECT_EQ(refus.statut(), 409);
    EXPECT_EQ(erreurDe([&] { attendre(api->transmettreProjet(&proprietaire, p, u"u_inconnu"_qs)); }).statut(), 404);
    attendre(api->retirerDuProjet(&proprietaire, p, u"m_lea"_qs));
    // Removing the same member twice is not silently accepted: the second attempt gets a 404.
    EXPECT_EQ(erreurDe([&] { attendre(api->retirerDuProjet(&proprietaire, p, u"m_lea"_qs)); }).statut(), 404);
    attendre(api->partagerProjet(&proprietaire, p, u"m_max"_qs, u"read"_qs));
    // Sharing names a person by memberId, "m_max", but a transfer names them by userId, "u_max";
    // the two ids cannot be exchanged.
    attendre(api->transmettreProjet(&proprietaire, p, u"u_max"_qs));
    // The former owner can still open the project but no longer manages it, hence the 403 on the
    // next attempt to share.
    EXPECT_FALSE(attendre(api->projet(&proprietaire, p)).canManage);
    EXPECT_EQ(erreurDe([&] { attendre(api->partagerProjet(&proprietaire, p, u"m_lea"_qs, u"read"_qs)); }).statut(),
              403);
    // The same call that was refused with 409 before the transfer now succeeds, after which the
    // project answers 404 to the one who left.
    attendre(api->quitterProjet(&proprietaire, p));
    EXPECT_EQ(erreurDe([&] { attendre(api->projet(&proprietaire, p)); }).statut(), 404);
}

TEST_F(BancProjets, conversationsDuProjet) {
    const QString p = creer(QStringLiteral("Conv"));
    // arg replaces both occurrences of %1 with the project's id, which is known only at run time.
    // The third conversation has no projectId and must not be counted, although its title also
    // begins with "Plan".
    serveur.deposer("/conversations", QStringLiteral(R"({
        "c1": {"id":"c1","title":"Plan & budget","updatedAt":"2026-01-01T00:00:00Z","origin":"web","projectId":"%1"},
        "c2": {"id":"c2","title":"Autre","updatedAt":"2026-01-02T00:00:00Z","origin":"web","projectId":"%1"},
        "c3": {"id":"c3","title":"Plan ailleurs","updatedAt":"2026-01-03T00:00:00Z","origin":"web"}})")
                                          .arg(p)
                                          .toStdString());
    const auto toutes = attendre(api->conversationsProjet(&proprietaire, p, 0, QString()));
    EXPECT_EQ(toutes.total, 2);
    // The filter matches part of the title without regard to case: "plan & b" finds "Plan &
    // budget".
    const auto filtrees = attendre(api->conversationsProjet(&proprietaire, p, 0, u"plan & b"_qs));
    ASSERT_EQ(filtrees.items.size(), 1);
    EXPECT_EQ(filtrees.items[0].id, u"c1"_qs);
    EXPECT_EQ(filtrees.items[0].title, u"Plan & budget"_qs);
}

// Every answer has status 200 and lacks something required, so the call must end in a decoding
// error instead of returning a half-filled object.
TEST_F(BancProjets, reponsesIllisibles) {
    struct Cas {
        const char* quoi;
        std::string methode;
        std::string chemin;
        std::string corps;
        std::function<QCoro::Task<>()> operation;
    };
    // Several rows hold a near miss: an added document must answer with documentId, not id, and a
    // created project with id, not projectId. A page needs its total even when items is empty.
    const Cas cas[] = {
        {"liste sans projects", "GET", "/api/assistant/projets", "{}",
         [&] { return sansValeur(api->get<API::Projets>(&proprietaire, QStringLiteral("/api/assistant/projets"))); }},
        {"ajout sans documentId", "POST", "/api/assistant/projets/p1/documents", R"({"id":"d1"})",
         [&] {
             return sansValeur(api->ajouterDocumentProjet(&proprietaire, QStringLiteral("p1"),
                                                          {.title = QStringLiteral("T"), .text = QString()}));
         }},
        {"création sans id", "POST", "/api/assistant/projets", R"({"projectId":"p"})",
         [&] {
             return sansValeur(api->send<API::ProjetCree>(&proprietaire, QStringLiteral("/api/assistant/projets"),
                                                          "POST", API::NouveauProjet{QStringLiteral("N"), {}, {}}));
         }},
        {"membre sans email", "GET", "/api/assistant/projets/p1/membres",
         R"({"members":[{"memberId":"m","userId":"u","role":"r","access":"read"}],"candidates":[]})",
         [&] { return sansValeur(api->membresProjet(&proprietaire, QStringLiteral("p1"))); }},
        {"page sans total", "GET", "/api/assistant/projets/p1/conversations", R"({"items":[]})",
         [&] { return sansValeur(api->conversationsProjet(&proprietaire, QStringLiteral("p1"), 0, QString())); }},
        {"document sans format", "GET", "/api/assistant/projets/p1/documents/d1", R"({"filename":"a","text":""})",
         [&] { return sansValeur(api->documentProjet(&proprietaire, QStringLiteral("p1"), QStringLiteral("d1"))); }},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        // Scripting comes before the operation runs, and it replaces the double's usual answer for
        // this method and path.
        serveur.scripter(c.methode, c.chemin, ReponseScriptee{.statut = 200, .corps = c.corps});
        EXPECT_EQ(erreurDe([&] { attendre(c.operation()); }).genre(), APIError::Genre::decoding);
    }
    // An empty list is a valid answer; what the first row refuses is the missing key.
    serveur.scripter("GET", "/api/assistant/projets", ReponseScriptee{.statut = 200, .corps = R"({"projects":[]})"});
    EXPECT_TRUE(
        attendre(api->get<API::Projets>(&proprietaire, QStringLiteral("/api/assistant/projets"))).projects.isEmpty());
}

// Destroying the object that owns a request must cancel it on both sides: the waiting task ends
// with a cancellation, and the server sees the connection dropped.
TEST_F(BancProjets, unProprietaireParti) {
    // The 5-second delay keeps the request pending well past the moment its owner disappears, so
    // the answer cannot arrive first.
    serveur.scripter("GET", "/api/assistant/projets/p1",
                     ReponseScriptee{.statut = 200, .corps = "{}", .delai = std::chrono::milliseconds(5000)});
    auto parti = std::make_unique<QObject>();
    auto tache = api->projet(parti.get(), u"p1"_qs);
    // The owner is destroyed after 50 ms, while attendre is waiting on the task. Destroying it
    // before the wait would test a different situation.
    QTimer::singleShot(50, [&] { parti.reset(); });
    bool annulee = false;
    try {
        attendre(std::move(tache));
    } catch (const std::exception& e) {
        // Any other exception leaves annulee false, and so does a normal return, so a network
        // error cannot pass for a cancellation.
        annulee = Annulation::est(e);
    }
    EXPECT_TRUE(annulee);
    // The 2-second limit is shorter than the scripted delay, so the abandonment has to be noticed
    // while the answer is still pending.
    EXPECT_TRUE(serveur.attendreAbandon("/api/assistant/projets/p1", std::chrono::milliseconds(2000)));
}
