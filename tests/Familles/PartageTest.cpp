// Le partage d'une note contre la doublure : invitations, rôles, réglages,
// lien public et ses refus, copie et départ ; chaque réponse est la vue entière.

#include "Core/API/Familles/Partage.h"
#include "tests/Familles/BancContenu.h"

#include <functional>

namespace {

using J = nlohmann::ordered_json;

// Each test gets its own fixture object, with the note n1 already deposited on the double. Changes
// made through api stay visible to later calls of the same test, which is why many checks below
// depend on the order of the gestures before them.
class Partage : public BancContenu {
public:
    void SetUp() override {
        // The base fixture is set up before the note is deposited, so n1 exists by the time a test
        // body starts.
        BancContenu::SetUp();
        deposerNote("n1");
    }
    // A request for this candidate carries only her memberId, m1. The name "Ana Martin" checked in
    // the returned view is therefore read from the answer, not copied from what was sent.
    CandidatDePartage ana() const {
        return {QStringLiteral("m1"), QStringLiteral("Ana Martin"), QStringLiteral("AM"), 2,
                QStringLiteral("ana@example.org")};
    }
};

}  // namespace

TEST_F(Partage, inviterUnMembreEtUneAdresseDUnCoup) {
    const auto avant = attendre(api->partageDeNote(&proprietaire, QStringLiteral("n1")));
    EXPECT_TRUE(avant.personnes.isEmpty());
    // « Copier le lien » copie une adresse entière, qu'un autre programme sait ouvrir.
    EXPECT_EQ(avant.lienUrl, u"https://quorel.example/notes/n1");
    // These two are ASSERT because the rest relies on them: the table below needs offered roles to
    // choose from, and accesGeneral is dereferenced on the next line, which an empty optional does
    // not allow.
    ASSERT_FALSE(avant.roles.isEmpty());
    ASSERT_TRUE(avant.accesGeneral.has_value());
    EXPECT_EQ(avant.accesGeneral->mode, u"invites");

    // "edition" is among the roles offered by the view just read, so it comes back unchanged, and
    // the body checked below carries it.
    const QString role = API::DemandeDePartage::roleDInvitation(avant, QStringLiteral("edition"));
    // One call takes both kinds of target. The final std::nullopt means no lease is presented, and
    // the header must then be absent altogether, not sent empty.
    const auto vue = attendre(api->partagerNote(
        &proprietaire, QStringLiteral("n1"),
        {CibleDePartage::membre(ana()), CibleDePartage::adresse(QStringLiteral("bob@dehors.fr"))}, role, std::nullopt));
    const auto r = derniere("/api/assistant/notes/n1/partages");
    EXPECT_EQ(r.methode, "POST");
    // The body is compared as text, so key order counts: cibles comes before role, a member is
    // reduced to memberId and an address to email.
    EXPECT_EQ(r.corps, R"({"cibles":[{"memberId":"m1"},{"email":"bob@dehors.fr"}],"role":"edition"})");
    EXPECT_FALSE(porteEntete(r, "X-Quorel-Bail"));
    ASSERT_EQ(vue.personnes.size(), 2);
    EXPECT_EQ(vue.personnes[0].nom, u"Ana Martin");
    EXPECT_EQ(vue.personnes[0].role, u"edition");
    EXPECT_EQ(vue.personnes[1].etat, u"en_attente");
    EXPECT_TRUE(vue.personnes[1].relancable);
    // The pending invitation uses up a place just as the member does: two targets leave max - 2.
    // Comparing with max avoids fixing the size of the ceiling here.
    EXPECT_EQ(vue.plafond.reste, vue.plafond.max - 2);

    // Le rôle d'une invitation : le choisi s'il est offert, sinon le premier, sinon "lecture".
    struct Cas {
        QList<RoleOffert> roles;
        const char* choisi;
        const char* attendu;
    };
    // The second case falls back because "proprietaire" is not offered, and the expected "lecture"
    // also pins the first role the double offers. In the third, "lecture" is not offered and the
    // only role, "edition", wins. In the fourth the list is empty, so even a chosen "edition"
    // gives "lecture".
    const Cas cas[] = {
        {avant.roles, "commentaire", "commentaire"},
        {avant.roles, "proprietaire", "lecture"},
        {{{QStringLiteral("edition"), QStringLiteral("É"), QString()}}, "lecture", "edition"},
        {{}, "edition", "lecture"},
    };
    for (const auto& c : cas) {
        PartageVue v;
        v.roles = c.roles;
        EXPECT_EQ(API::DemandeDePartage::roleDInvitation(v, QString::fromUtf8(c.choisi)), QString::fromUtf8(c.attendu))
            << c.choisi;
    }
}

TEST_F(Partage, lesGestesSurUnAcces) {
    // The lease is an empty string here, not std::nullopt. The optional holds a value, so the
    // header must be sent even though that value is empty.
    const auto vue = attendre(api->partagerNote(&proprietaire, QStringLiteral("n1"),
                                                {CibleDePartage::adresse(QStringLiteral("bob@dehors.fr"))},
                                                QStringLiteral("lecture"), QStringLiteral("")));
    EXPECT_TRUE(porteEntete(derniere("/api/assistant/notes/n1/partages"), "X-Quorel-Bail"));
    // The access id is taken from the answer, and the later gestures address the same access by
    // it. It stays in use after the removal, to provoke the 404 of the first refusal case.
    const QString acces = vue.personnes.front().id;
    const std::string chemin = "/api/assistant/notes/n1/partages/" + acces.toStdString();

    const auto change = attendre(
        api->changerLeRoleDePartage(&proprietaire, QStringLiteral("n1"), acces, QStringLiteral("commentaire")));
    EXPECT_EQ(change.personnes.front().role, u"commentaire");
    // derniere gives the latest request seen on a path. The removal further down uses this same
    // path with DELETE, so the PATCH has to be checked before it.
    EXPECT_EQ(derniere(chemin).methode, "PATCH");
    EXPECT_EQ(derniere(chemin).corps, R"({"role":"commentaire"})");

    attendre(api->relancerLInvitation(&proprietaire, QStringLiteral("n1"), acces));
    // A gesture with nothing to say still sends an empty JSON object, not an empty body.
    EXPECT_EQ(derniere(chemin + "/relancer").corps, "{}");

    const auto retire = attendre(api->retirerLAcces(&proprietaire, QStringLiteral("n1"), acces));
    EXPECT_TRUE(retire.personnes.isEmpty());
    EXPECT_EQ(derniere(chemin).methode, "DELETE");

    // Les refus qui arrivent tels quels : accès disparu, rôle non offert, note inconnue.
    struct Cas {
        const char* nom;
        // The table holds functions rather than tasks, so a call starts only when the loop invokes
        // it, inside erreurDe, which catches its error.
        std::function<QCoro::Task<PartageVue>()> geste;
        int statut;
    };
    // The first case works only because the access was removed just above; run earlier, the same
    // call would succeed as it did at the start.
    const Cas cas[] = {
        {"accès retiré",
         [&] {
             return api->changerLeRoleDePartage(&proprietaire, QStringLiteral("n1"), acces, QStringLiteral("lecture"));
         },
         404},
        {"rôle inconnu",
         [&] {
             return api->partagerNote(&proprietaire, QStringLiteral("n1"), {CibleDePartage::membre(ana())},
                                      QStringLiteral("chef"), std::nullopt);
         },
         400},
        {"note inconnue", [&] { return api->partageDeNote(&proprietaire, QStringLiteral("n2")); }, 404},
        {"accès à slash",
         [&] { return api->retirerLAcces(&proprietaire, QStringLiteral("n1"), QStringLiteral("../partages")); }, 404},
    };
    for (const auto& c : cas)
        EXPECT_EQ(erreurDe([&] { attendre(c.geste()); }).statut(), c.statut) << c.nom;
    // The slash inside the id is encoded as %2F, so "../partages" stays a single path segment. The
    // request remains below the shares of n1 and fails as an unknown access instead of climbing to
    // another route.
    EXPECT_EQ(derniere("/api/assistant/notes/n1/partages/..%2Fpartages").methode, "DELETE");
}

TEST_F(Partage, uneInvitationSousBail) {
    // With a lease held on n1 under the token j-1, an invitation passes only if it presents that
    // token. A different token and no token at all are both refused with 409.
    serveur.deposer("/baux/n1", R"({"token":"j-1"})");
    struct Cas {
        std::optional<QString> bail;
        int statut;
    };
    for (const Cas& c : {Cas{QStringLiteral("j-1"), 0}, Cas{QStringLiteral("j-9"), 409}, Cas{std::nullopt, 409}}) {
        // Zero stands for "no error": it is reset on each turn and survives only if the call does
        // not throw, which is what the j-1 case expects.
        int statut = 0;
        try {
            attendre(api->partagerNote(&proprietaire, QStringLiteral("n1"), {CibleDePartage::membre(ana())},
                                       QStringLiteral("lecture"), c.bail));
        } catch (const APIError& e) {
            statut = e.statut();
        }
        EXPECT_EQ(statut, c.statut);
        // The token must reach the server unchanged, even when it is the wrong one. With no lease,
        // the value read back is expected to be empty.
        EXPECT_EQ(derniere("/api/assistant/notes/n1/partages").entete("X-Quorel-Bail"),
                  c.bail ? c.bail->toStdString() : "");
    }
}

TEST_F(Partage, chercherDesCandidats) {
    struct Cas {
        const char* q;
        const char* requete;
        std::vector<const char*> trouves;
    };
    // The typed text is trimmed, and if nothing is left the parameter is dropped entirely: " \t\n"
    // gives an empty query and the full list, while "  ana " gives q=ana. In "a&q=b" the & and =
    // are encoded, so the text stays one value and cannot add a second parameter. The é of "léo"
    // travels as its two UTF-8 bytes, %C3%A9.
    const Cas cas[] = {
        {"", "", {"m1", "m2"}},       {" \t\n", "", {"m1", "m2"}},   {"  ana ", "q=ana", {"m1"}},
        {"a&q=b", "q=a%26q%3Db", {}}, {"léo", "q=l%C3%A9o", {"m2"}},
    };
    for (const auto& c : cas) {
        const auto candidats =
            attendre(api->candidatsDePartage(&proprietaire, QStringLiteral("n1"), QString::fromUtf8(c.q)));
        EXPECT_EQ(derniere("/api/assistant/notes/n1/partages/candidats").requete, c.requete) << c.q;
        std::vector<std::string> ids;
        for (const auto& x : candidats)
            ids.push_back(x.memberId.toStdString());
        // The expected ids are turned into std::string so that contents are compared and not
        // pointers. The comparison is ordered: m1 must come before m2.
        EXPECT_EQ(ids, std::vector<std::string>(c.trouves.begin(), c.trouves.end())) << c.q;
    }
    // Une réponse sans liste est une liste vide ; une liste mal formée échoue.
    serveur.scripter("GET", "/api/assistant/notes/n1/partages/candidats", ReponseScriptee{200, "{}"});
    EXPECT_TRUE(attendre(api->candidatsDePartage(&proprietaire, QStringLiteral("n1"), QString())).isEmpty());
    serveur.scripter("GET", "/api/assistant/notes/n1/partages/candidats",
                     ReponseScriptee{200, R"({"candidats":[{"memberId":3}]})"});
    // memberId is a number where text is expected. Despite the 200 status, the whole answer fails
    // as a decoding error; the bad entry is not skipped.
    EXPECT_EQ(
        erreurDe([&] { attendre(api->candidatsDePartage(&proprietaire, QStringLiteral("n1"), QString())); }).genre(),
        APIError::Genre::decoding);
}

TEST_F(Partage, unReglageParRequete) {
    struct Cas {
        // Each setting has three states: std::nullopt leaves its key out of the body, while true
        // and false are both sent. The first case guards the difference, since copieExterne set to
        // false must still appear.
        std::optional<bool> transcription, copieExterne, synthesePublique;
        const char* corps;
    };
    const Cas cas[] = {
        {std::nullopt, false, std::nullopt, R"({"copieExterne":false})"},
        {true, std::nullopt, std::nullopt, R"({"transcription":true})"},
        {std::nullopt, std::nullopt, true, R"({"synthesePublique":true})"},
    };
    for (const auto& c : cas) {
        const auto vue = attendre(api->reglerLePartage(&proprietaire, QStringLiteral("n1"), c.transcription,
                                                       c.copieExterne, c.synthesePublique));
        const auto r = derniere("/api/assistant/notes/n1/reglages-partage");
        EXPECT_EQ(r.methode, "PATCH");
        EXPECT_EQ(r.corps, c.corps);
        if (c.transcription) {
            EXPECT_EQ(vue.reglages.transcription, *c.transcription);
        }
        // This setting is sent flat like the others but comes back under the general access, not
        // under reglages.
        if (c.synthesePublique) {
            EXPECT_EQ(vue.accesGeneral->synthese.publique, *c.synthesePublique);
        }
    }
}

TEST_F(Partage, leLienPublicEtSesRefus) {
    // Switching the link on and off share this path and differ only by method, so each request is
    // checked before the next one is made.
    const std::string chemin = "/api/assistant/notes/n1/lien-public";
    // Premier allumage : ni échéance ni confirmation.
    const auto allume = attendre(api->activerLeLienPublic(&proprietaire, QStringLiteral("n1"), std::nullopt, false));
    EXPECT_EQ(derniere(chemin).corps, "{}");
    // Both levels are optional and both are dereferenced below. This address is also kept as the
    // old one, which regenerating must replace.
    ASSERT_TRUE(allume.accesGeneral && allume.accesGeneral->url);
    EXPECT_EQ(allume.accesGeneral->libelleDuMode(), u"Toute personne disposant du lien");

    const auto regenere = attendre(api->regenererLeLienPublic(&proprietaire, QStringLiteral("n1")));
    EXPECT_NE(regenere.accesGeneral->url, allume.accesGeneral->url);
    EXPECT_EQ(derniere(chemin + "/regenerer").methode, "POST");

    // Besides being checked itself, this leaves the link off, the state that both refusals below
    // start from.
    const auto eteint = attendre(api->desactiverLeLienPublic(&proprietaire, QStringLiteral("n1")));
    EXPECT_FALSE(eteint.accesGeneral->actif);
    EXPECT_EQ(derniere(chemin).methode, "DELETE");

    // Le lien a changé entre-temps : le refus dit de relire la vue.
    struct Cas {
        const char* nom;
        std::function<QCoro::Task<PartageVue>()> geste;
        const char* code;
    };
    // Both refusals carry the same 409, so the status alone cannot tell them apart; the code read
    // from the body does.
    const Cas cas[] = {
        {"éteindre un lien éteint", [&] { return api->desactiverLeLienPublic(&proprietaire, QStringLiteral("n1")); },
         "lien_public_eteint"},
        {"régénérer sans lien", [&] { return api->regenererLeLienPublic(&proprietaire, QStringLiteral("n1")); },
         "lien_public_absent"},
    };
    for (const auto& c : cas) {
        const auto e = erreurDe([&] { attendre(c.geste()); });
        EXPECT_EQ(e.statut(), 409) << c.nom;
        const auto refus = RefusDeLien::lire(e.corps());
        // lire may yield nothing, so its result is asserted before it is dereferenced.
        ASSERT_TRUE(refus) << c.nom;
        EXPECT_EQ(refus->code, QString::fromUtf8(c.code));
        EXPECT_TRUE(refus->imposeUneRelecture()) << c.nom;
        EXPECT_FALSE(refus->demandeUneConfirmation()) << c.nom;
    }

    // Une note qui demande confirmation : refus, puis le même geste confirmé.
    serveur.deposer("/partage/n1/confirmationRequise", "true");
    // Unconfirmed, the call sends the expiry alone: the confirme key is left out rather than sent
    // as false.
    const auto e = erreurDe(
        [&] { attendre(api->activerLeLienPublic(&proprietaire, QStringLiteral("n1"), QStringLiteral("7j"), false)); });
    EXPECT_EQ(derniere(chemin).corps, R"({"expiration":"7j"})");
    const auto refus = RefusDeLien::lire(e.corps());
    ASSERT_TRUE(refus);
    // The result is more than a yes or no: it carries the label of the action to offer. This
    // refusal asks for a confirmation and not for a new reading of the view, the reverse of the
    // two cases above.
    const auto confirmation = refus->demandeUneConfirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->action, u"Publier");
    EXPECT_FALSE(refus->imposeUneRelecture());
    // The expiry is given again, so the confirmed body differs from the refused one only by its
    // confirme key.
    const auto publie =
        attendre(api->activerLeLienPublic(&proprietaire, QStringLiteral("n1"), QStringLiteral("7j"), true));
    EXPECT_EQ(derniere(chemin).corps, R"({"expiration":"7j","confirme":true})");
    EXPECT_EQ(publie.accesGeneral->expire, QStringLiteral("7j"));
}

TEST_F(Partage, dupliquerEtQuitter) {
    const auto copie = attendre(api->dupliquerNote(&proprietaire, QStringLiteral("n1")));
    EXPECT_FALSE(copie.id.isEmpty());
    ASSERT_TRUE(copie.note);
    EXPECT_EQ(copie.note->title, u"T (copie)");
    EXPECT_EQ(derniere("/api/assistant/notes/n1/copie").corps, "{}");
    // The copy is also looked up in the store of the double, which shows that it exists under its
    // new id and not just in the answer.
    EXPECT_FALSE(magasin("/notes/" + copie.id.toStdString()).is_null());

    struct Cas {
        const char* corps;
        bool lisible;
    };
    // The id is required; the note is optional, and null counts as absent. A note that is present
    // must be complete, though: one with only its id makes the whole answer unreadable instead of
    // being ignored.
    const Cas cas[] = {
        {R"({"id":"n2"})", true},
        {R"({"id":"n2","note":null})", true},
        {R"({"note":{"id":"n2","title":"T","text":"","type":"note","updatedAt":"u"}})", false},
        {R"({"id":"n2","note":{"id":"n2"}})", false},
    };
    for (const auto& c : cas) {
        serveur.scripter("POST", "/api/assistant/notes/n1/copie", ReponseScriptee{200, c.corps});
        // Both outcomes check lisible, so a case that should fail but is accepted is caught just
        // like the opposite.
        try {
            attendre(api->dupliquerNote(&proprietaire, QStringLiteral("n1")));
            EXPECT_TRUE(c.lisible) << c.corps;
        } catch (const APIError& e) {
            EXPECT_FALSE(c.lisible) << c.corps;
            EXPECT_EQ(e.genre(), APIError::Genre::decoding);
        }
    }

    // Le propriétaire ne quitte pas sa note ; un invité la quitte (204 sans corps).
    EXPECT_EQ(erreurDe([&] { attendre(api->quitterLePartage(&proprietaire, QStringLiteral("n1"))); }).statut(), 403);
    // The deposited value is JSON, hence the inner quotes. With the note now belonging to someone
    // else, the reader becomes a guest, and the very call refused above goes through.
    serveur.deposer("/partage/n1/proprietaire", R"("usr_autre")");
    attendre(api->quitterLePartage(&proprietaire, QStringLiteral("n1")));
    const auto r = derniere("/api/assistant/notes/n1/acces");
    EXPECT_EQ(r.methode, "DELETE");
    EXPECT_EQ(r.corps, "{}");
    // Leaving takes the note out of the store served to this reader, not just the access to it.
    EXPECT_TRUE(magasin("/notes/n1").is_null());
}

// La note servie dit au lecteur comment elle est partagée : partagée par soi,
// avec qui ; reçue d'un autre, par qui et ce qu'il peut en faire, ses droits
// et son mode selon son rôle. Une note qui n'est pas partagée n'en dit rien.
TEST_F(Partage, laNoteServieDitSonPartageAuLecteur) {
    const J ana = {{"id", "acc_1"}, {"nom", "Ana Martin"}, {"adresse", "ana@example.org"}, {"role", "edition"}};
    const J leo = {{"id", "acc_2"}, {"nom", "Léo Petit"}, {"adresse", "leo@example.org"}, {"role", "lecture"}};
    // Only the entries with an active share count; this one, marked "retiree", must not appear in
    // the banner even when it sits between two that do.
    const J retiree = {{"id", "acc_3"}, {"nom", "Bob"}, {"adresse", "bob@example.org"}, {"statut", "retiree"}};
    const J marc = {{"id", "acc_5"}, {"nom", "Marc Roux"}, {"adresse", "marc@example.org"}, {"role", "lecture"}};
    // Here the address has capitals, unlike the others. The case using this entry still expects
    // its role, commentaire, to be the one served to the reader.
    const J moiInvitee = {{"id", "acc_4"}, {"nom", "Zoé"}, {"adresse", "ZOE@example.org"}, {"role", "commentaire"}};
    struct Cas {
        const char* nom;
        J recu;            // "partage" de la note : reçue d'un autre
        J partage;         // le partage gardé de la note
        const char* role;  // nullptr : pas d'accès servi
        const char* bandeau;
        ModeDeNote mode;
        bool ecrire;
        bool partager;
    };
    // The banner names one or two people, then counts them: Ana, Léo and a removed Bob give two
    // names, while Ana, Léo and Marc give "3 personnes". For a received note the role sets the
    // wording, mode and rights; commenting has its own mode but does not allow writing. J::array
    // is spelled out because bare braces around a single element can be taken for the element
    // itself.
    const Cas cas[] = {
        {"la note de soi, partagée avec personne", nullptr, nullptr, nullptr, "", ModeDeNote::lecture, false, false},
        {"partagée par soi avec une personne",
         nullptr,
         {{"personnes", J::array({ana})}},
         "proprietaire",
         "Vous partagez cette note avec Ana Martin.",
         ModeDeNote::ecriture,
         true,
         true},
        {"partagée par soi avec deux personnes, une retirée de plus",
         nullptr,
         {{"personnes", J::array({ana, retiree, leo})}},
         "proprietaire",
         "Vous partagez cette note avec Ana Martin et Léo Petit.",
         ModeDeNote::ecriture,
         true,
         true},
        {"partagée par soi avec trois personnes",
         nullptr,
         {{"personnes", J::array({ana, leo, marc})}},
         "proprietaire",
         "Vous partagez cette note avec 3 personnes.",
         ModeDeNote::ecriture,
         true,
         true},
        {"reçue en lecture",
         {{"par", "Léa Dubois"}, {"role", "lecture"}},
         nullptr,
         "lecture",
         "Léa Dubois a partagé cette note avec vous : vous pouvez la lire.",
         ModeDeNote::lecture,
         false,
         false},
        {"reçue en édition",
         {{"par", "Léa Dubois"}, {"role", "edition"}},
         nullptr,
         "edition",
         "Léa Dubois a partagé cette note avec vous : vous pouvez la modifier.",
         ModeDeNote::ecriture,
         true,
         true},
        {"invitée à commenter par le partage d'un autre",
         nullptr,
         {{"proprietaire", "usr_lea"}, {"proprietaireNom", "Léa Dubois"}, {"personnes", J::array({moiInvitee})}},
         "commentaire",
         "Léa Dubois a partagé cette note avec vous : vous pouvez la lire et la commenter.",
         ModeDeNote::commentaire,
         false,
         false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The note is rebuilt on each turn, and the shares are deposited again below, so neither
        // source of sharing leaks from one case into the next.
        J note = {{"id", "n1"}, {"title", "T"}, {"text", ""}, {"version", 1}};
        if (!c.recu.is_null())
            note["partage"] = c.recu;
        serveur.deposer("/notes/n1", note.dump());
        serveur.deposer("/partage", c.partage.is_null() ? "{}" : J{{"n1", c.partage}}.dump());
        const NoteDetail lue = attendre(api->note(&proprietaire, QStringLiteral("n1"), std::nullopt));
        // Without a role, no access is expected, so the remaining values of the case are
        // placeholders that are not compared.
        if (!c.role) {
            // Ni accès ni bandeau : le programme la traite comme la sienne.
            EXPECT_FALSE(lue.acces);
            continue;
        }
        ASSERT_TRUE(lue.acces);
        EXPECT_EQ(lue.acces->role, QString::fromUtf8(c.role));
        EXPECT_EQ(lue.acces->bandeau, QString::fromUtf8(c.bandeau));
        EXPECT_EQ(lue.acces->mode, c.mode);
        EXPECT_EQ(lue.acces->droits.ecrire, c.ecrire);
        EXPECT_EQ(lue.acces->droits.partager, c.partager);
        // The shortcut must agree with the detailed right, including for commentaire, where both
        // are false.
        EXPECT_EQ(lue.acces->permetDEcrire(), c.ecrire);
        // The name of the owner can come from two places, "par" on a received note or
        // "proprietaireNom" in the kept share. Both must end up in the same field.
        if (lue.acces->role != u"proprietaire") {
            ASSERT_TRUE(lue.acces->proprietaire);
            EXPECT_EQ(lue.acces->proprietaire->nom, u"Léa Dubois");
        }
    }

    // Reçue en lecture, on n'y invite pas ; en édition, si, et la vue nomme qui l'a partagée.
    serveur.deposer("/partage", "{}");
    // The kept shares were just emptied, so the role and the name of the sharer now come solely
    // from the note itself.
    serveur.deposer("/notes/n1",
                    R"({"id":"n1","title":"T","text":"","version":1,"partage":{"par":"Léa Dubois","role":"lecture"}})");
    // The same invitation is sent twice. Only the stored role changes in between, so it alone
    // explains the passage from 403 to success.
    const auto inviter = [&] {
        return attendre(api->partagerNote(&proprietaire, QStringLiteral("n1"),
                                          {CibleDePartage::adresse(QStringLiteral("bob@dehors.fr"))},
                                          QStringLiteral("lecture"), std::nullopt));
    };
    EXPECT_EQ(erreurDe([&] { inviter(); }).statut(), 403);
    // The deposit goes to a path inside the stored note and replaces just the role; "par" stays,
    // and the view checked below still needs it.
    serveur.deposer("/notes/n1/partage/role", R"("edition")");
    const auto vue = inviter();
    // A single person is expected: the attempt refused just before must not have left an
    // invitation behind.
    EXPECT_EQ(vue.personnes.size(), 1);
    EXPECT_EQ(vue.proprietaire.nom, u"Léa Dubois");

    // Une note reçue d'un autre se quitte ; la sienne, non.
    serveur.deposer("/partage", "{}");
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"T","text":"","version":1})");
    EXPECT_EQ(erreurDe([&] { attendre(api->quitterLePartage(&proprietaire, QStringLiteral("n1"))); }).statut(), 403);
    // The only difference from the note deposited above is its "partage" entry, and that is what
    // turns the 403 into an accepted departure.
    serveur.deposer("/notes/n1",
                    R"({"id":"n1","title":"T","text":"","version":1,"partage":{"par":"Léa Dubois","role":"lecture"}})");
    attendre(api->quitterLePartage(&proprietaire, QStringLiteral("n1")));
    EXPECT_TRUE(magasin("/notes/n1").is_null());
}

TEST_F(Partage, uneAnnulationArriveTelleQuelle) {
    // The method and path name the request that the call is expected to make. The call is attached
    // to the object passed in as p instead of proprietaire. One read and one write are covered, so
    // a cancellation is checked with and without a body being sent.
    EXPECT_TRUE(annuleeEnVol("GET", "/api/assistant/notes/n1/partages",
                             [&](QObject* p) { return api->partageDeNote(p, QStringLiteral("n1")); }));
    EXPECT_TRUE(annuleeEnVol("POST", "/api/assistant/notes/n1/lien-public", [&](QObject* p) {
        return api->activerLeLienPublic(p, QStringLiteral("n1"), std::nullopt, false);
    }));
}
