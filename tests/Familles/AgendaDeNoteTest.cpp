// La réunion d'agenda d'une note contre la doublure : corps de la demande,
// égalité, bail facultatif, rattachement et détachement, identifiant en un segment.

#include "Core/API/Familles/AgendaDeNote.h"
#include "tests/Familles/Banc.h"

#include <functional>

namespace {

using Personne = API::EvenementAppareil::Personne;

// The smallest event used here: place, video link and organiser stay absent and the guest list is
// empty. Tests add only the fields they are about.
API::EvenementAppareil evenementNu() {
    API::EvenementAppareil e;
    e.id = u"ev-1"_qs;
    e.titre = u"Point hebdo"_qs;
    e.debut = u"2025-03-04T09:00:00Z"_qs;
    e.fin = u"2025-03-04T10:00:00Z"_qs;
    return e;
}

// A meeting the server already knows is designated by source and id alone, without an event.
API::DemandeReunion servie(const QString& id) {
    return {u"google"_qs, id, std::nullopt};
}

// Each test starts with a note n1 at version 1, no meeting attached, and a connected calendar
// whose only meeting is r1. Identifiers such as n9 are therefore unknown.
class AgendaDeNote_ : public Banc {
protected:
    void SetUp() override {
        Banc::SetUp();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"T","text":"","version":1})");
        serveur.deposer("/comptesConnectes/agenda",
                        R"({"source":"google","reunions":[{"id":"r1","titre":"Revue","debut":"2025-03-04T09:00:00Z",)"
                        R"("fin":"2025-03-04T10:00:00Z","participants":[],"estReunion":true}]})");
    }
};

}  // namespace

TEST(DemandeReunion, corps) {
    auto complet = evenementNu();
    complet.lieu = u"Salle 2"_qs;
    complet.lienVisio = u"https://meet.example/x"_qs;
    complet.organisateur = Personne{u"Ana"_qs, u"ana@x.fr"_qs, std::nullopt, false, true};
    // The first guest has nothing filled in, which shows the rule for the body: absent texts lose
    // their key, while soi and organisateur are written even when false.
    complet.participants = {Personne{std::nullopt, std::nullopt, std::nullopt, false, false},
                            Personne{u"Moi"_qs, u"moi@x.fr"_qs, u"accepte"_qs, true, false}};
    struct Cas {
        const char* nom;
        API::DemandeReunion demande;
        const char* attendu;
    };
    // In the bare event the empty guest list is still sent as [], but the absent place, link and
    // organiser are not sent at all. The expected texts also fix the order of the keys.
    const Cas cas[] = {
        {"réunion servie", servie(u"r1"_qs), R"({"source":"google","id":"r1"})"},
        {"événement nu de l'appareil",
         {u"appareil"_qs, std::nullopt, evenementNu()},
         R"({"source":"appareil","evenement":{"id":"ev-1","titre":"Point hebdo","debut":"2025-03-04T09:00:00Z",)"
         R"("fin":"2025-03-04T10:00:00Z","participants":[]}})"},
        {"événement complet",
         {u"appareil"_qs, std::nullopt, complet},
         R"({"source":"appareil","evenement":{"id":"ev-1","titre":"Point hebdo","debut":"2025-03-04T09:00:00Z",)"
         R"("fin":"2025-03-04T10:00:00Z","lieu":"Salle 2","lienVisio":"https://meet.example/x",)"
         R"("organisateur":{"nom":"Ana","email":"ana@x.fr","soi":false,"organisateur":true},)"
         R"("participants":[{"soi":false,"organisateur":false},)"
         R"({"nom":"Moi","email":"moi@x.fr","reponse":"accepte","soi":true,"organisateur":false}]}})"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Json::encoder(c.demande), QByteArray(c.attendu)) << c.nom;
}

TEST(DemandeReunion, egalite) {
    auto e = evenementNu();
    e.participants = {Personne{u"Ana"_qs, u"ana@x.fr"_qs, u"accepte"_qs, false, false}};
    const API::DemandeReunion a{u"appareil"_qs, std::nullopt, e};
    struct Cas {
        const char* nom;
        std::function<void(API::DemandeReunion&)> changer;
    };
    // Each function changes one thing in a copy of the same request. An absent place and an empty
    // one must count as different, as must two guests' lists that differ only in a reply.
    const Cas cas[] = {
        {"la réponse d'un invité", [](auto& d) { d.evenement->participants[0].reponse = u"refuse"_qs; }},
        {"une réponse absente contre vide", [](auto& d) { d.evenement->participants[0].reponse = u""_qs; }},
        {"l'ordre des invités", [](auto& d) { d.evenement->participants.prepend(Personne{}); }},
        {"le lieu", [](auto& d) { d.evenement->lieu = u""_qs; }},
        {"l'identifiant de la demande", [](auto& d) { d.id = u"x"_qs; }},
        {"la source", [](auto& d) { d.source = u"google"_qs; }},
        {"soi", [](auto& d) { d.evenement->participants[0].soi = true; }},
    };
    for (const auto& c : cas) {
        auto b = a;
        // The copy is compared before the change as well, so that the inequality afterwards can
        // only come from that change.
        EXPECT_EQ(b, a);
        c.changer(b);
        EXPECT_NE(b, a) << c.nom;
    }
}

// Follows one note through three states in order: attached to a served meeting, attached again to
// a device event, then detached.
TEST_F(AgendaDeNote_, rattacherEtDetacher) {
    const auto note = attendre(api->rattacherReunion(&proprietaire, u"n1"_qs, servie(u"r1"_qs), std::nullopt));
    const auto r = derniere("/api/assistant/notes/n1/evenement");
    EXPECT_EQ(r.methode, "PUT");
    EXPECT_EQ(r.corps, R"({"source":"google","id":"r1"})");
    EXPECT_EQ(r.entete("X-Quorel-Bail"), "");
    ASSERT_TRUE(note.evenement);
    EXPECT_EQ(note.evenement->source, u"google"_qs);
    // The request carried only the source and r1; the title comes from the calendar deposited in
    // SetUp.
    EXPECT_EQ(note.evenement->titre, u"Revue"_qs);
    // The note was deposited with the number 1. Attaching a meeting raises the version, which is
    // read as text.
    EXPECT_EQ(note.version, u"2"_qs);
    EXPECT_EQ(magasin("/agendaDeNote/n1"), nlohmann::ordered_json::parse(r.corps));

    auto ev = evenementNu();
    ev.participants = {Personne{std::nullopt, u"bob@x.fr"_qs, u"accepte"_qs, false, false}};
    // Attaching over an existing meeting replaces it, without detaching first. The lease is passed
    // this time and must appear in the header, although no lease is held on n1.
    const auto appareil =
        attendre(api->rattacherReunion(&proprietaire, u"n1"_qs, {u"appareil"_qs, std::nullopt, ev}, u"jeton-bail"_qs));
    EXPECT_EQ(derniere("/api/assistant/notes/n1/evenement").entete("X-Quorel-Bail"), "jeton-bail");
    ASSERT_TRUE(appareil.evenement && appareil.evenement->participants);
    EXPECT_EQ(appareil.evenement->titre, u"Point hebdo"_qs);
    EXPECT_EQ(appareil.evenement->participants->first().email, u"bob@x.fr"_qs);

    const auto detachee = attendre(api->detacherReunion(&proprietaire, u"n1"_qs));
    const auto d = derniere("/api/assistant/notes/n1/evenement");
    EXPECT_EQ(d.methode, "DELETE");
    // The deletion still sends an empty JSON object as its body.
    EXPECT_EQ(d.corps, "{}");
    EXPECT_EQ(d.entete("X-Quorel-Bail"), "");
    EXPECT_FALSE(detachee.evenement);
    EXPECT_TRUE(magasin("/agendaDeNote/n1").is_null());
}

TEST_F(AgendaDeNote_, refusEtSegments) {
    // Un identifiant à "/" reste un segment : il ne mène pas à une autre ressource.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->rattacherReunion(&proprietaire, u"n1/../n2"_qs, servie(u"r1"_qs), std::nullopt));
              }).statut(),
              404);
    // With each slash escaped, the dots can't climb to n2: the server looks for a note bearing
    // that whole name and answers 404.
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/notes/n1%2F..%2Fn2/evenement");
    EXPECT_EQ(erreurDe([&] { attendre(api->detacherReunion(&proprietaire, u"a/b"_qs)); }).statut(), 404);
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/notes/a%2Fb/evenement");
    EXPECT_TRUE(magasin("/notes/n1/evenement").is_null());

    struct Cas {
        const char* nom;
        std::function<void()> appel;
        int statut;
    };
    // An unknown note gives 404, whereas a known note with an incomplete request gives 400: a
    // served meeting needs its id, and a device event needs the event itself.
    const Cas cas[] = {
        {"note inconnue",
         [&] { attendre(api->rattacherReunion(&proprietaire, u"n9"_qs, servie(u"r1"_qs), std::nullopt)); }, 404},
        {"détacher d'une note inconnue", [&] { attendre(api->detacherReunion(&proprietaire, u"n9"_qs)); }, 404},
        {"réunion servie sans identifiant",
         [&] {
             attendre(api->rattacherReunion(&proprietaire, u"n1"_qs, {u"google"_qs, {}, {}}, std::nullopt));
         },
         400},
        {"appareil sans événement",
         [&] {
             attendre(api->rattacherReunion(&proprietaire, u"n1"_qs, {u"appareil"_qs, {}, {}}, std::nullopt));
         },
         400},
    };
    for (const auto& c : cas)
        EXPECT_EQ(erreurDe(c.appel).statut(), c.statut) << c.nom;

    // A success status isn't enough: a note reduced to its id can't be decoded, and the call fails
    // with a decoding error instead of returning a half-empty note.
    serveur.scripter("PUT", "/api/assistant/notes/n1/evenement", ReponseScriptee{200, R"({"id":"n1"})"});
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->rattacherReunion(&proprietaire, u"n1"_qs, servie(u"r1"_qs), std::nullopt));
              }).genre(),
              APIError::Genre::decoding);
}

// The lease is optional as long as nobody holds one, as the earlier tests show; once one is live
// on the note, only its own token gets through.
TEST_F(AgendaDeNote_, unRattachementSansLeBailVivantEstRefuse) {
    serveur.deposer("/baux/n1", R"({"token":"autre","kind":"edition","holder":"Mac · fenêtre"})");
    struct Cas {
        const char* nom;
        std::optional<QString> bail;
        int statut;  // 0 : accepté
    };
    // The accepted case stays last because the refused ones check that nothing has been attached
    // to the note.
    const Cas cas[] = {
        {"sans jeton", std::nullopt, 409},
        {"jeton d'un autre", u"jeton-bail"_qs, 409},
        {"jeton du titulaire", u"autre"_qs, 0},
    };
    for (const auto& c : cas) {
        if (c.statut == 0) {
            EXPECT_TRUE(attendre(api->rattacherReunion(&proprietaire, u"n1"_qs, servie(u"r1"_qs), c.bail)).evenement)
                << c.nom;
            continue;
        }
        const APIError e =
            erreurDe([&] { attendre(api->rattacherReunion(&proprietaire, u"n1"_qs, servie(u"r1"_qs), c.bail)); });
        EXPECT_EQ(e.statut(), c.statut) << c.nom;
        // The message names the holder recorded in the lease, so the user learns where the note is
        // open.
        EXPECT_TRUE(e.errorDescription().contains(u"ouverte en modification sur Mac · fenêtre"_qs)) << c.nom;
        EXPECT_TRUE(magasin("/notes/n1/evenement").is_null()) << c.nom;
    }
}
