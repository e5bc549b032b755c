// Signalements, rapport d'erreur, mesure d'usage, accord aux fournisseurs d'IA,
// communications et académie, contre la doublure : ce qui part sur le fil
// (chemins, corps exacts), ce qui revient, et les refus que les appelants lisent.

#include "Core/API/Familles/Rapports.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QTimeZone>
#include <QtCore/QTimer>

#include <cmath>
#include <memory>

namespace {

using JsonBrut = nlohmann::ordered_json;

// One banner and one modal, the starting state for the gestures test. The modal's button ranks
// matter there, since a click names its button by rank.
const char* const communications = R"({
  "banniere": {"id": "b1", "titre": "Nouveau", "message": "Les dossiers arrivent.", "emplacements": ["accueil"]},
  "modale": {"id": "m1", "titre": "Maintenance", "message": "Ce soir à 22 h.",
             "boutons": [{"rang": 1, "libelle": "Plus tard", "type": "page", "cible": "notes"},
                         {"rang": 2, "libelle": "Voir", "type": "lien", "cible": "https://quorel.fr"}]},
  "prochaineLectureS": 300})";

}  // namespace

// ---- Signalements ----

TEST_F(Banc, signalerUneReponseOuUneNote) {
    const auto vue = attendre(api->get<VueSignalements>(&proprietaire, Rapports::cheminDesSignalements));
    ASSERT_FALSE(vue.motifs.isEmpty());
    // The reason is taken from the served list, so the test does not depend on a particular
    // identifier and the server is bound to know it.
    const QString motif = vue.motifs.front().id;

    const QString phrase = attendre(
        api->signaler(&proprietaire, CibleDeSignalement::reponse(u"c-1"_qs, u"m-1"_qs), motif, u"Chiffre faux"_qs));
    EXPECT_EQ(phrase, u"Merci, nous examinerons ce contenu."_qs);
    const auto envoye = derniere("/api/assistant/signalements");
    EXPECT_EQ(envoye.methode, "POST");
    EXPECT_EQ(envoye.entete("Content-Type"), "application/json");
    // Both sides are parsed, so spacing does not count, only the content.
    EXPECT_EQ(corpsDe(envoye), JsonBrut::parse(R"({"cible": {"type": "reponse", "conversationId": "c-1",
        "messageId": "m-1"}, "motif": ")" + motif.toStdString() +
                                               R"(", "commentaire": "Chiffre faux"})"));

    // A reported note must exist in the store, otherwise the answer is the 404 of the next test.
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"T","text":"","version":1})");
    attendre(api->signaler(&proprietaire, CibleDeSignalement::note(u"n1"_qs), motif, std::nullopt));
    // Without a comment the key is left out altogether; it is not sent as null or as an empty
    // string.
    EXPECT_EQ(
        corpsDe(derniere("/api/assistant/signalements")),
        JsonBrut::parse(R"({"cible": {"type": "note", "noteId": "n1"}, "motif": ")" + motif.toStdString() + "\"}"));
    EXPECT_EQ(magasin("/rapports/signalements").size(), 2u);
}

TEST_F(Banc, lesRefusDUnSignalement) {
    struct Cas {
        CibleDeSignalement cible;
        QString motif;
        int statut;
    };
    // Each case breaks one rule: a missing note with an accepted reason gives 404, an invented
    // reason gives 400. The conversation and message of the second case are not deposited either,
    // and the status is still 400.
    const Cas cas[] = {
        {CibleDeSignalement::note(u"inconnue"_qs), u"autre"_qs, 404},
        {CibleDeSignalement::reponse(u"c"_qs, u"m"_qs), u"motif-invente"_qs, 400},
    };
    for (const auto& c : cas) {
        const auto e = erreurDe([&] { attendre(api->signaler(&proprietaire, c.cible, c.motif, std::nullopt)); });
        EXPECT_EQ(e.genre(), APIError::Genre::http) << c.cible.identite().toStdString();
        EXPECT_EQ(e.statut(), c.statut) << c.cible.identite().toStdString();
    }
}

TEST_F(Banc, laPhraseDUneReponseAcceptee) {
    struct Cas {
        std::string corps;
        QString phrase;
        QString phraseDuRapport;
    };
    // A sentence with visible text is returned as it came, outer spaces included. One made only of
    // spaces, an empty body or JSON that is not an object falls back to a default sentence, which
    // differs between the two calls. An odd body must not turn an accepted report into an error.
    const Cas cas[] = {
        {R"({"phrase": "  Bien reçu  "})", u"  Bien reçu  "_qs, u"  Bien reçu  "_qs},
        {R"({"phrase": "   "})", u"Signalement transmis."_qs, u"Votre rapport a été transmis."_qs},
        {"", u"Signalement transmis."_qs, u"Votre rapport a été transmis."_qs},
        {"[1]", u"Signalement transmis."_qs, u"Votre rapport a été transmis."_qs},
    };
    for (const auto& c : cas) {
        // The two replies use 201 and 200, and both count as accepted.
        serveur.scripter("POST", "/api/assistant/signalements", {201, c.corps});
        serveur.scripter("POST", "/api/assistant/rapports-erreur", {200, c.corps});
        EXPECT_EQ(attendre(api->signaler(&proprietaire, CibleDeSignalement::note(u"n"_qs), u"autre"_qs, std::nullopt)),
                  c.phrase)
            << c.corps;
        CorpsDeRapportDErreur corps;
        corps.genre = u"autre"_qs;
        EXPECT_EQ(attendre(api->envoyerRapportDErreur(&proprietaire, corps)), c.phraseDuRapport) << c.corps;
    }
}

TEST_F(Banc, unSignalementAbandonneEstUneAnnulation) {
    // The delays have to stay in this order: the screen dies at 50 ms, well before the reply due
    // at 1500 ms, and the wait for the dropped connection lasts up to 3000 ms. With a shorter
    // reply delay the answer could arrive first and no cancellation would occur.
    serveur.scripter("POST", "/api/assistant/signalements",
                     {200, R"({"phrase": "trop tard"})", {}, std::chrono::milliseconds(1500)});
    // The request is tied to this object instead of the fixture's owner, so that destroying it in
    // flight is what cancels the task.
    auto ecran = std::make_unique<QObject>();
    auto tache = api->signaler(ecran.get(), CibleDeSignalement::note(u"n"_qs), u"autre"_qs, std::nullopt);
    // The timer is armed before the wait because it fires only while an event loop runs. It
    // captures ecran by reference, which holds as long as the variable outlives the wait.
    QTimer::singleShot(50, [&] { ecran.reset(); });
    EXPECT_THROW(attendre(std::move(tache)), Annulation::Annulee);
    // The exception shows only the client side; this checks that the server saw the request
    // abandoned too.
    EXPECT_TRUE(serveur.attendreAbandon("/api/assistant/signalements", std::chrono::milliseconds(3000)));
}

// ---- Rapport d'erreur ----

TEST_F(Banc, envoyerUnRapportDErreur) {
    const auto vue = attendre(api->get<VueRapportDErreur>(
        &proprietaire, u"/api/assistant/rapports-erreur?origine=plantage&ecran=fenetre-de-note"_qs));
    ASSERT_FALSE(vue.ressources.isEmpty());
    // The query written in the path reaches the server separate from it, with its parameters
    // unchanged and in the same order.
    EXPECT_EQ(derniere("/api/assistant/rapports-erreur").requete, "origine=plantage&ecran=fenetre-de-note");

    CorpsDeRapportDErreur corps;
    corps.genre = vue.ressources.front().id;
    corps.ecran = u"fenetre-de-note"_qs;
    // The 125 milliseconds must survive, and the UTC zone gives the final Z: 14:07:09.125 on 5
    // March is sent as 2026-03-05T14:07:09.125Z.
    corps.survenu = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 125), QTimeZone::utc());
    const QString phrase = attendre(api->envoyerRapportDErreur(&proprietaire, corps));
    EXPECT_EQ(phrase, u"Merci, votre rapport nous aide à corriger."_qs);
    // The kind goes inside a nested "ressource" object, while the screen and the time stay at the
    // top level.
    EXPECT_EQ(corpsDe(derniere("/api/assistant/rapports-erreur")),
              JsonBrut::parse(R"({"ressource": {"genre": ")" + corps.genre.toStdString() +
                              R"("}, "ecran": "fenetre-de-note", "survenu": "2026-03-05T14:07:09.125Z"})"));

    // Only the kind changes from the accepted report, so the 400 can come from nothing else.
    corps.genre = u"rien-de-tel"_qs;
    EXPECT_EQ(erreurDe([&] { attendre(api->envoyerRapportDErreur(&proprietaire, corps)); }).statut(), 400);
}

// ---- Mesure d'usage ----

TEST_F(Banc, reglerLaMesureDUsage) {
    EXPECT_TRUE(attendre(api->get<VueMesureDUsage>(&proprietaire, Rapports::cheminDeLaMesure)).actif);
    // The setting starts active, so false comes first to make a real change, and true then
    // restores it. The GET after each PUT checks that the value was stored, not merely echoed.
    for (const bool actif : {false, true}) {
        const auto vue = attendre(api->reglerMesureDUsage(&proprietaire, actif));
        EXPECT_EQ(vue.actif, actif);
        const auto envoye = derniere("/api/assistant/me/mesure");
        EXPECT_EQ(envoye.methode, "PUT");
        EXPECT_EQ(envoye.corps, actif ? R"({"actif":true})" : R"({"actif":false})");
        EXPECT_EQ(attendre(api->get<VueMesureDUsage>(&proprietaire, Rapports::cheminDeLaMesure)).actif, actif);
    }
    // A 200 without "actif" must fail to decode. Defaulting to false would show the user a setting
    // the server never stated.
    serveur.scripter("PUT", "/api/assistant/me/mesure", {200, R"({"titre": "Mesure"})"});
    EXPECT_EQ(erreurDe([&] { attendre(api->reglerMesureDUsage(&proprietaire, true)); }).genre(),
              APIError::Genre::decoding);
}

// ---- Accord aux fournisseurs d'IA ----

TEST_F(Banc, accepterEtRetirerLAccord) {
    const auto vue = attendre(api->get<VueAccordIA>(&proprietaire, Rapports::cheminDeLAccordIA));
    ASSERT_TRUE(vue.requis);
    ASSERT_FALSE(vue.version.isEmpty());

    // An acceptance names the version just read, so that the agreement covers the text that was
    // shown.
    const auto acceptee = attendre(api->repondreAccordIA(&proprietaire, true, vue.version));
    EXPECT_FALSE(acceptee.requis);
    EXPECT_TRUE(acceptee.phraseDAccord());
    EXPECT_EQ(corpsDe(derniere("/api/assistant/me/accord-ia")),
              JsonBrut::parse(R"({"accepter": true, "version": ")" + vue.version.toStdString() + "\"}"));
    EXPECT_EQ(derniere("/api/assistant/me/accord-ia").methode, "PUT");

    // Un retrait ne porte jamais de version, même si l'appelant en passe une.
    const auto retiree = attendre(api->repondreAccordIA(&proprietaire, false, vue.version));
    // Withdrawing brings back the initial state: the agreement is required again and the
    // acceptance date is gone.
    EXPECT_TRUE(retiree.requis);
    EXPECT_FALSE(retiree.accepteLe);
    EXPECT_EQ(derniere("/api/assistant/me/accord-ia").corps, R"({"accepter":false})");
}

TEST_F(Banc, unAccordRefuseRendLaVueCourante) {
    // Any version other than the one served is refused with 409, and nothing is accepted.
    const auto e = erreurDe([&] { attendre(api->repondreAccordIA(&proprietaire, true, u"ancienne"_qs)); });
    EXPECT_EQ(e.statut(), 409);
    // The refusal is read from the text kept by the exception. It carries the current view, so a
    // caller can show the new version without another request. The ASSERT lines come before each
    // dereference of an optional.
    const auto refus = RefusDAccord::lire(e.corps());
    ASSERT_TRUE(refus);
    EXPECT_EQ(refus->code, u"version_perimee"_qs);
    EXPECT_TRUE(refus->error);
    ASSERT_TRUE(refus->vue);
    EXPECT_TRUE(refus->vue->requis);
    // The description given by the exception is the server's own sentence, not a generic text for
    // the status.
    EXPECT_EQ(e.errorDescription(), *refus->error);
}

// ---- Communications ----

TEST_F(Banc, lesGestesSurUneCommunication) {
    serveur.deposer("/rapports/communications", communications);
    const auto lue = attendre(api->get<VueCommunications>(&proprietaire, Communications::cheminDeLecture()));
    ASSERT_TRUE(lue.banniere && lue.modale);
    EXPECT_EQ(lue.prochaineLectureS, 300);
    // Both button types in the fixture, "page" and "lien", are recognised, so none is filtered
    // out.
    EXPECT_EQ(Communications::boutonsConnus(*lue.modale).size(), 2);
    // Reading sends the place and level in the query, whereas the gestures below put them in the
    // body.
    EXPECT_EQ(derniere("/api/assistant/communications").requete, "lieu=assistant&niveau=1");

    struct Cas {
        QString id;
        QString evenement;
        std::optional<qint64> bouton;
        std::string corps;
        bool banniereRestante;
        bool modaleRestante;
    };
    // The order matters, as each case starts from what the last one left. A display removes
    // nothing, the click then removes the modal, and the postponement removes the banner, so both
    // are absent at the end.
    const Cas cas[] = {
        // Un rang passé avec un autre geste qu'un clic ne part pas.
        {u"b1"_qs, u"affichage"_qs, 4, R"({"id":"b1","evenement":"affichage","lieu":"assistant","niveau":1})", true,
         true},
        {u"m1"_qs, u"clic"_qs, 2, R"({"id":"m1","evenement":"clic","bouton":2,"lieu":"assistant","niveau":1})", true,
         false},
        {u"b1"_qs, u"report"_qs, std::nullopt, R"({"id":"b1","evenement":"report","lieu":"assistant","niveau":1})",
         false, false},
    };
    for (const auto& c : cas) {
        const auto vue = attendre(api->signalerCommunication(&proprietaire, c.id, c.evenement, c.bouton));
        const auto envoye = derniere("/api/assistant/communications");
        EXPECT_EQ(envoye.methode, "POST") << c.corps;
        EXPECT_EQ(envoye.corps, c.corps);
        EXPECT_EQ(vue.banniere.has_value(), c.banniereRestante) << c.corps;
        EXPECT_EQ(vue.modale.has_value(), c.modaleRestante) << c.corps;
    }
    // The cases above emptied both slots, so the fixture is laid down again. Closing the modal
    // then works once, and the same gesture repeated gets a 404 because the modal is no longer
    // there.
    serveur.deposer("/rapports/communications", communications);
    attendre(api->signalerCommunication(&proprietaire, u"m1"_qs, u"fermeture"_qs, std::nullopt));
    EXPECT_EQ(derniere("/api/assistant/communications").corps,
              R"({"id":"m1","evenement":"fermeture","lieu":"assistant","niveau":1})");
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->signalerCommunication(&proprietaire, u"m1"_qs, u"fermeture"_qs, std::nullopt));
              }).statut(),
              404);
}

// ---- Académie ----

TEST_F(Banc, laPageDeLAcademieEtUneVideo) {
    const auto page = attendre(api->get<VueAcademie>(&proprietaire, Rapports::cheminDeLAcademie()));
    EXPECT_EQ(derniere("/api/assistant/academie").requete, "lieu=assistant");
    ASSERT_FALSE(page.parcours.isEmpty());
    ASSERT_FALSE(page.parcours.front().videos.isEmpty());
    const auto carte = page.parcours.front().videos.front();

    const auto video = attendre(api->videoDAcademie(&proprietaire, carte.id));
    EXPECT_EQ(video.id, carte.id);
    ASSERT_TRUE(video.lecture);
    // The playback address is worked out against the API base, and the result must stay on the
    // same host.
    const auto media = Academie::adresseDeLecture(*video.lecture, api->base());
    ASSERT_TRUE(media);
    EXPECT_EQ(media->host(), api->base().host());

    // La vignette : un chemin servi, lu par le cadre des requêtes.
    ASSERT_TRUE(carte.vignette);
    const auto image = attendre(api->runAvecReponse(&proprietaire, api->request(*carte.vignette, "GET")));
    // These are the first four bytes of the PNG signature. The hex escape stops at 89 because P is
    // not a hexadecimal digit.
    EXPECT_TRUE(image.corps.startsWith("\x89PNG"));
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->runAvecReponse(&proprietaire,
                                               api->request(u"/api/assistant/academie/vignettes/inconnue"_qs, "GET")));
              }).statut(),
              404);
}

TEST_F(Banc, unIdentifiantDeVideoResteUnSegment) {
    // Each of the three separators would break an unescaped URL: the slash would add a segment,
    // the question mark would start the query and the hash would cut off the rest. They must
    // travel as %2F, %3F and %23.
    serveur.deposer("/rapports/academie/videos", R"({"a/b?c#d": {"id": "a/b?c#d", "titre": "Barres"}})");
    const auto video = attendre(api->videoDAcademie(&proprietaire, u"a/b?c#d"_qs));
    EXPECT_EQ(video.titre, u"Barres"_qs);
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/academie/videos/a%2Fb%3Fc%23d");
    // An empty query shows that the question mark stayed inside the identifier.
    EXPECT_EQ(serveur.requetes().back().requete, "");

    attendre(api->envoyerLectureDAcademie(&proprietaire, u"a/b?c#d"_qs, CorpsLectureAcademie{{{0, 4}}, 4, {}, {}}));
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/academie/videos/a%2Fb%3Fc%23d/progression");
    // "a" is what would remain of the identifier if it were cut at the slash. It matches no video,
    // so the successful read above did use the whole identifier.
    EXPECT_EQ(erreurDe([&] { attendre(api->videoDAcademie(&proprietaire, u"a"_qs)); }).statut(), 404);
}

TEST_F(Banc, lesRelevesDeLecture) {
    struct Cas {
        CorpsLectureAcademie releve;
        std::string corps;
        QString etat;
    };
    // The fields are the played ranges, the position, the duration and the declaration. Numbers
    // are written as floating point, so 0 becomes 0.0 and 120 becomes 120.0, and an absent
    // duration or declaration leaves no key. Only the declared case moves the state to "vue";
    // reaching position 20 does not.
    const Cas cas[] = {
        {{{}, 0, std::nullopt, std::nullopt}, R"({"plages":[],"position":0.0})", u"en_cours"_qs},
        {{{{10, 15.5}}, 15.5, 120, std::nullopt},
         R"({"plages":[[10.0,15.5]],"position":15.5,"duree":120.0})",
         u"en_cours"_qs},
        // Une déclaration ne part que vraie.
        {{{{15.5, 20}}, 20, std::nullopt, false}, R"({"plages":[[15.5,20.0]],"position":20.0})", u"en_cours"_qs},
        {{{}, 20, std::nullopt, true}, R"({"plages":[],"position":20.0,"declaration":true})", u"vue"_qs},
    };
    // The page is read once and then updated by poser with each reply, so the final checks bear on
    // the accumulated state, not on a fresh read.
    auto page = attendre(api->videoDAcademie(&proprietaire, u"premiere-note"_qs));
    for (const auto& c : cas) {
        const auto reponse = attendre(api->envoyerLectureDAcademie(&proprietaire, u"premiere-note"_qs, c.releve));
        EXPECT_EQ(derniere("/api/assistant/academie/videos/premiere-note/progression").corps, c.corps);
        EXPECT_EQ(reponse.etat, c.etat) << c.corps;
        page.poser(reponse);
        EXPECT_EQ(page.etat, c.etat);
    }
    // After the declaration the page counts as fully seen, though the ranges sent cover only 10 to
    // 20, and it no longer offers to mark the video as seen.
    EXPECT_EQ(page.part, 1.0);
    EXPECT_FALSE(page.marquerVue);

    // Un nombre qui ne s'écrit pas en JSON : rien ne part.
    serveur.oublierRequetes();
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->envoyerLectureDAcademie(&proprietaire, u"premiere-note"_qs,
                                                        CorpsLectureAcademie{{}, std::nan(""), {}, {}}));
              }).genre(),
              APIError::Genre::encodage);
    EXPECT_TRUE(serveur.requetes().empty());
}
