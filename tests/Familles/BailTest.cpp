// Le bail d'écriture : prise, renouvellement, prise forcée, restitution, et ce
// qu'en voit un autre titulaire ; les corps exacts des demandes.

#include "Core/API/Familles/AgendaDeNote.h"
#include "Core/API/Familles/Arborescence.h"
#include "Core/API/Familles/Bail.h"
#include "Core/API/Familles/Notes.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QTimer>

#include <functional>

namespace {

using J = nlohmann::ordered_json;

const std::string cheminBail = "/api/assistant/notes/n1/bail";

// Builds a request of kind "edition" with no release flag. Tokens and labels go through fromUtf8
// because some labels hold accented characters and a middle dot.
API::DemandeBail demande(const char* jeton, const char* libelle, bool force = false) {
    API::DemandeBail d{QString::fromUtf8(jeton), QString::fromUtf8(libelle), QStringLiteral("edition"), force,
                       std::nullopt};
    return d;
}

class BailTest : public Banc {
protected:
    // The base must run first: it starts the server and signs the account in. The note is then
    // added so that each test finds n1 without a lease.
    void SetUp() override {
        Banc::SetUp();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"T","text":"","version":1})");
    }
};

}  // namespace

TEST_F(BailTest, lesCorpsEnvoyes) {
    struct Cas {
        const char* nom;
        API::DemandeBail demande;
        J attendu;
    };
    // Optional flags are sent only when true. The first case holds force=false and the last
    // relacher=false, and neither key may appear; a missing label is left out as well.
    const Cas cas[] = {
        {"sans forcer", demande("j1", "Mac"), J{{"holder", "j1"}, {"label", "Mac"}, {"kind", "edition"}}},
        {"forcé", demande("j1", "Mac", true),
         J{{"holder", "j1"}, {"label", "Mac"}, {"kind", "edition"}, {"force", true}}},
        {"relacher faux n'est pas envoyé",
         API::DemandeBail{QStringLiteral("j1"), std::nullopt, QStringLiteral("enregistrement"), std::nullopt, false},
         J{{"holder", "j1"}, {"kind", "enregistrement"}}},
    };
    for (const auto& c : cas) {
        attendre(api->prendreBail(&proprietaire, QStringLiteral("n1"), c.demande));
        const auto r = derniere(cheminBail);
        EXPECT_EQ(r.methode, "POST") << c.nom;
        EXPECT_EQ(corpsDe(r), c.attendu) << c.nom;
        // The received body is parsed and written out again, so spacing does not matter but the
        // order of the keys does.
        EXPECT_EQ(corpsDe(r).dump(), c.attendu.dump()) << c.nom << " (ordre des clés)";
    }

    // Releasing uses the same path as taking; what sets it apart is "relacher":true, and it
    // carries no label.
    attendre(
        api->relacherBail(&proprietaire, QStringLiteral("n1"), QStringLiteral("j1"), QStringLiteral("enregistrement")));
    EXPECT_EQ(corpsDe(derniere(cheminBail)).dump(), R"({"holder":"j1","kind":"enregistrement","relacher":true})");
}

TEST_F(BailTest, deuxTitulairesSePassentLaMain) {
    struct Etape {
        const char* nom;
        const char* jeton;
        const char* libelle;
        bool force;
        bool ok;
        std::optional<QString> titulaireVu;
    };
    // The steps share one lease and must stay in this order. "fen" takes it and renews it with the
    // same token, "autre" is refused and then forces its way in, after which "fen" is refused in
    // turn and sees "Mac" as the holder.
    const Etape etapes[] = {
        {"la fenêtre prend", "fen", "Mac · fenêtre", false, true, std::nullopt},
        {"la fenêtre renouvelle", "fen", "Mac · fenêtre", false, true, std::nullopt},
        {"l'autre est refusé", "autre", "Mac", false, false, QStringLiteral("Mac · fenêtre")},
        {"l'autre force", "autre", "Mac", true, true, std::nullopt},
        {"la fenêtre a perdu", "fen", "Mac · fenêtre", false, false, QStringLiteral("Mac")},
    };
    for (const auto& e : etapes) {
        // A lease held by someone else is not an error: the call returns normally with ok at false
        // and the current holder filled in.
        const PriseDeBail p =
            attendre(api->prendreBail(&proprietaire, QStringLiteral("n1"), demande(e.jeton, e.libelle, e.force)));
        EXPECT_EQ(p.ok, e.ok) << e.nom;
        // The holder is reduced to its label, or to nullopt when there is none, so a successful
        // step also proves that no other holder was reported.
        EXPECT_EQ(p.titulaire ? std::optional(p.titulaire->holderLabel) : std::nullopt, e.titulaireVu) << e.nom;
        if (e.ok) {
            ASSERT_TRUE(p.bail) << e.nom;
            EXPECT_EQ(p.bail->holderLabel, QString::fromUtf8(e.libelle)) << e.nom;
        }
    }
    EXPECT_EQ(magasin("/baux/n1/token"), "autre");

    // Un titulaire qui n'a pas le bail ne le rend pas à la place de l'autre.
    attendre(api->relacherBail(&proprietaire, QStringLiteral("n1"), QStringLiteral("fen"), QStringLiteral("edition")));
    // The release by "fen" raised nothing, yet the lease still belongs to "autre": only the
    // matching token removes it.
    EXPECT_EQ(magasin("/baux/n1/token"), "autre");
    attendre(
        api->relacherBail(&proprietaire, QStringLiteral("n1"), QStringLiteral("autre"), QStringLiteral("edition")));
    EXPECT_TRUE(magasin("/baux/n1").is_null());
    // With the lease gone, "fen" takes it back without forcing.
    EXPECT_TRUE(attendre(api->prendreBail(&proprietaire, QStringLiteral("n1"), demande("fen", "Mac"))).ok);
}

TEST_F(BailTest, unBailEchuSePrendSansForcer) {
    serveur.deposer("/baux/n1",
                    R"({"token":"vieux","kind":"enregistrement","holder":"Mac","expiry":"2001-01-01T00:00:00.000Z"})");
    // The stored lease expired in 2001, so another token gets it with force at false, and the
    // store then names the new one.
    const PriseDeBail p = attendre(api->prendreBail(&proprietaire, QStringLiteral("n1"), demande("j1", "Mac")));
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(magasin("/baux/n1/token"), "j1");
}

TEST_F(BailTest, lecturesDeLaReponse) {
    struct Cas {
        const char* corps;
        bool lisible;
        bool ok;
        bool titulaire;
    };
    // "ok" must be present and a boolean. "titulaire" may be missing from a refusal, but a holder
    // or lease that is given needs both "kind" and "holderLabel"; "expiresAt" may be null or
    // absent.
    const Cas cas[] = {
        {R"({"ok":false})", true, false, false},
        {R"({"ok":false,"titulaire":{"kind":"edition","holderLabel":"Mac"}})", true, false, true},
        {R"({"ok":true,"bail":{"kind":"edition","holderLabel":"Mac","expiresAt":null}})", true, true, false},
        {R"({"ok":true,"bail":{"kind":"edition"}})", false, false, false},
        {R"({"ok":false,"titulaire":{"holderLabel":"Mac"}})", false, false, false},
        {R"({"bail":{"kind":"edition","holderLabel":"Mac"}})", false, false, false},
        {R"({"ok":"oui"})", false, false, false},
    };
    for (const auto& c : cas) {
        serveur.scripter("POST", cheminBail, ReponseScriptee{200, c.corps});
        // For an unreadable body only the decoding error counts; the "ok" and "titulaire" columns
        // of that row are not used.
        if (!c.lisible) {
            EXPECT_EQ(erreurDe([&] {
                          attendre(api->prendreBail(&proprietaire, QStringLiteral("n1"), demande("j", "Mac")));
                      }).genre(),
                      APIError::Genre::decoding)
                << c.corps;
            continue;
        }
        const PriseDeBail p = attendre(api->prendreBail(&proprietaire, QStringLiteral("n1"), demande("j", "Mac")));
        EXPECT_EQ(p.ok, c.ok) << c.corps;
        EXPECT_EQ(p.titulaire.has_value(), c.titulaire) << c.corps;
    }

    // Rendre le bail réussit sur toute réponse 2xx, lisible ou non.
    serveur.scripter("POST", cheminBail, ReponseScriptee{204, ""});
    attendre(api->relacherBail(&proprietaire, QStringLiteral("n1"), QStringLiteral("j"), QStringLiteral("edition")));
    serveur.scripter("POST", cheminBail, ReponseScriptee{200, "pas du json"});
    attendre(api->relacherBail(&proprietaire, QStringLiteral("n1"), QStringLiteral("j"), QStringLiteral("edition")));
}

TEST_F(BailTest, refusEtIdentifiantEncode) {
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->prendreBail(&proprietaire, QStringLiteral("inconnue"), demande("j", "Mac")));
              }).statut(),
              404);

    // Un identifiant qui porte "/" reste un seul segment et désigne sa note.
    serveur.deposer("/notes/a~1b", R"({"id":"a/b","title":"T","text":"","version":1})");
    EXPECT_TRUE(attendre(api->prendreBail(&proprietaire, QStringLiteral("a/b"), demande("j", "Mac"))).ok);
    // "a/b" travels as "a%2Fb" in the URL, while the store pointer below writes the same key as
    // "a~1b".
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/notes/a%2Fb/bail");
    EXPECT_EQ(magasin("/baux/a~1b/token"), "j");
}

TEST_F(BailTest, unProprietaireQuiPartAnnuleLaDemande) {
    // The answer is held back for 2000 ms and the owner goes after 50 ms, so the request is still
    // waiting when its owner disappears.
    serveur.scripter("POST", cheminBail, ReponseScriptee{200, R"({"ok":true})", {}, std::chrono::milliseconds(2000)});
    auto* ecran = new QObject;
    // The timer fires while the wait below runs the event loop, and its callback is what deletes
    // the screen; nothing else may delete it.
    QTimer::singleShot(50, [ecran] { delete ecran; });
    try {
        attendre(api->prendreBail(ecran, QStringLiteral("n1"), demande("j", "Mac")));
        ADD_FAILURE() << "la demande aurait dû être annulée";
    } catch (const std::exception& e) {
        // The caller must receive the cancellation itself, not a network error.
        EXPECT_TRUE(Annulation::est(e)) << e.what();
    }
    // The server must also see the connection dropped: cancelling ends the request, not just the
    // wait for it.
    EXPECT_TRUE(serveur.attendreAbandon(cheminBail, std::chrono::milliseconds(3000)));
}

// Un bail pris par un titulaire garde les écritures de toutes les familles :
// un autre jeton est refusé (409, le titulaire dans la phrase) ; échu, il ne garde plus rien.
TEST_F(BailTest, leBailVivantGardeLesEcrituresDesAutresFamilles) {
    attendre(api->prendreBail(&proprietaire, QStringLiteral("n1"), demande("fen", "Mac · fenêtre")));
    const std::optional<QString> autre = QStringLiteral("autre");
    struct Cas {
        const char* nom;
        // Each write is kept as a function because it runs twice, first against the live lease and
        // then against the expired one.
        std::function<void()> ecrire;
    };
    const Cas cas[] = {
        {"texte",
         [&] {
             attendre(
                 api->enregistrerNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("x"), autre, std::nullopt));
         }},
        {"blocs",
         [&] {
             attendre(api->noteAjouterBlocs(&proprietaire, QStringLiteral("n1"),
                                            {{QStringLiteral("fin"), QStringLiteral("+")}}, autre));
         }},
        {"réunion d'agenda",
         [&] {
             API::EvenementAppareil ev;
             ev.id = QStringLiteral("ev-1");
             ev.titre = QStringLiteral("Point");
             ev.debut = QStringLiteral("2025-03-04T09:00:00Z");
             ev.fin = QStringLiteral("2025-03-04T10:00:00Z");
             attendre(api->rattacherReunion(&proprietaire, QStringLiteral("n1"),
                                            {QStringLiteral("appareil"), std::nullopt, ev}, autre));
         }},
    };
    for (const auto& c : cas) {
        const APIError e = erreurDe(c.ecrire);
        EXPECT_EQ(e.statut(), 409) << c.nom;
        // The sentence names the holder by its label, "Mac · fenêtre", not by its token "fen".
        EXPECT_TRUE(e.errorDescription().contains(QStringLiteral("ouverte en modification sur Mac · fenêtre")))
            << c.nom;
    }
    // The text is still empty, so the refused writes left no trace in it.
    EXPECT_EQ(magasin("/notes/n1/text"), "");

    // Only the expiry changes; the lease still names "fen". The second pass sends the same foreign
    // token "autre", so its success can come only from the expiry.
    serveur.deposer("/baux/n1/expiry", R"("2001-01-01T00:00:00.000Z")");
    for (const auto& c : cas) {
        try {
            c.ecrire();
        } catch (const APIError& e) {
            // Catching the error here names the failing family and lets the remaining ones run.
            ADD_FAILURE() << c.nom << " : " << e.statut();
        }
    }
}
