// Signalements, rapports d'erreur, mesure d'usage, accord aux fournisseurs d'IA,
// communications et académie. Tout vit sous donnees["rapports"] :
//   "motifs"            les motifs de signalement servis (liste)
//   "signalements"      les signalements reçus (liste)
//   "formulaire"        le formulaire du rapport d'erreur servi
//   "rapportsErreur"    les rapports reçus (liste)
//   "mesure"            { idCompte: bool }
//   "accordIA"          { "vue": l'écran servi, "acceptations": { idCompte: {"version", "le"} },
//                         "amorces": { idCompte: vrai tant que dispensé } (une démonstration sans accord à l'entrée) }
//   "communications"    la vue servie (bannière, modale, carte, prochaineLectureS)
//   "gestes"            les gestes reçus (liste)
//   "academie"          { "page": …, "videos": { id: page de la vidéo }, "lectures": { id: [relevés] } }
// Hors du magasin : donnees["mediasAcademie"], le dossier des médias servis.
// Ce qui manque est posé à sa valeur de démonstration à la première lecture.

#include "ServeurLocal/Familles/Famille.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace serveur {

namespace {

// These ids are the ones signaler accepts, once rapports has copied the list into the store.
const Json& motifsDeDemonstration() {
    static const Json motifs = Json::array({
        {{"id", "inexact"}, {"libelle", "Information inexacte"}},
        {{"id", "offensant"}, {"libelle", "Contenu offensant"}},
        {{"id", "confidentiel"}, {"libelle", "Donnée confidentielle"}},
        {{"id", "autre"}, {"libelle", "Autre raison"}},
    });
    return motifs;
}

// The ids under "ressources" and "frequences" serve twice: lireLeFormulaire shows them and
// recevoirUnRapport checks the answers against them.
const Json& formulaireDeDemonstration() {
    static const Json f = {
        {"titre", "L'application s'est fermée"},
        {"introduction", "Dites-nous ce que vous faisiez : cela nous aide à corriger."},
        {"ressources",
         {{"question", "Qu'est-ce qui a été touché ?"},
          {"choix", Json::array({{{"id", "note"}, {"libelle", "Une note"}, {"jointe", true}},
                                 {{"id", "discussion"}, {"libelle", "Une discussion"}, {"jointe", true}},
                                 {{"id", "reunion"}, {"libelle", "Un enregistrement de réunion"}},
                                 {{"id", "autre"}, {"libelle", "Autre chose"}}})}}},
        {"frequences",
         {{"question", "Est-ce fréquent ?"},
          {"choix", Json::array({{{"id", "premiere"}, {"libelle", "C'est la première fois"}},
                                 {{"id", "parfois"}, {"libelle", "Parfois"}},
                                 {{"id", "souvent"}, {"libelle", "Souvent"}}})}}},
        {"description", {{"libelle", "Ce que vous faisiez"}, {"indication", "Facultatif"}, {"max", 2000}}},
        {"avertissement", "Aucun contenu de vos notes n'est joint."},
        {"envoyer", "Envoyer"},
        {"ignorer", "Ignorer"},
    };
    return f;
}

// "version" ties an acceptance to this text. Changing it makes earlier acceptances lapse, because
// vueDeLAccord compares the two. "requis" is the starting value, which that method lowers for each
// account.
const Json& accordDeDemonstration() {
    static const Json v = {
        {"requis", true},
        {"indisponible", false},
        {"version", "2026-01"},
        {"titre", "Vos contenus et l'IA"},
        {"intro", "Pour vous répondre, l'assistant confie vos questions à ces prestataires."},
        {"tiers", Json::array({{{"id", "mistral"},
                                {"nom", "Prestataire européen"},
                                {"role", "Réponses"},
                                {"lieu", "France"},
                                {"horsUE", false},
                                {"nouveau", false}},
                               {{"id", "transcription"},
                                {"nom", "Prestataire de transcription"},
                                {"role", "Transcription des réunions"},
                                {"lieu", "États-Unis"},
                                {"horsUE", true},
                                {"nouveau", true}}})},
        {"notes", Json::array({"Aucun prestataire n'entraîne ses modèles sur vos contenus."})},
        {"politiqueUrl", "https://quorel.fr/confidentialite"},
    };
    return v;
}

// "page" is served whole by lireLAcademie, while "videos" is keyed by the id found in the routes
// and is what recevoirUneLecture updates. "dureeS" is the length used for the watched share when
// the player sends none.
const Json& academieDeDemonstration() {
    static const Json a = {
        {"page",
         {{"lieu", "assistant"},
          {"titre", "Académie"},
          {"intro", "De courtes vidéos pour bien commencer."},
          {"avancement", {{"vues", 0}, {"total", 1}, {"pourcentage", 0}, {"phrase", "0 vidéo vue sur 1"}}},
          {"parcours",
           Json::array(
               {{{"id", "debuter"},
                 {"titre", "Débuter"},
                 {"description", "Les premiers pas."},
                 {"avancement", {{"vues", 0}, {"total", 1}, {"pourcentage", 0}, {"phrase", "0 sur 1"}}},
                 {"videos", Json::array({{{"id", "premiere-note"},
                                          {"titre", "Votre première note"},
                                          {"description", "Créer, écrire, retrouver."},
                                          {"duree", "2 min"},
                                          {"etat", "nouvelle"},
                                          {"libelleEtat", "Nouvelle"},
                                          {"part", 0},
                                          {"version", "1"},
                                          {"vignette", "/api/assistant/academie/vignettes/premiere-note"}}})}}})}}},
        {"videos",
         {{"premiere-note",
           {{"id", "premiere-note"},
            {"titre", "Votre première note"},
            {"description", "Créer, écrire, retrouver."},
            {"parcours", {{"id", "debuter"}, {"titre", "Débuter"}}},
            {"duree", "2 min"},
            {"version", "1"},
            {"etat", "nouvelle"},
            {"libelleEtat", "Nouvelle"},
            {"part", 0},
            {"lecture", {{"url", "/academie/medias/premiere-note.mp4"}, {"typeContenu", "video/mp4"}}},
            {"vignette", "/api/assistant/academie/vignettes/premiere-note"},
            {"positionS", 0},
            {"dureeS", 120},
            {"transcription", "Bienvenue."},
            {"libelleTranscription", "Transcription"},
            {"marquerVue", "J'ai vu cette vidéo"},
            {"cadenceS", 15}}}}},
        {"lectures", Json::object()},
    };
    return a;
}

// Le magasin de la famille, avec ses valeurs de démonstration quand elles manquent.
Json& rapports(Appel& a) {
    // The reference points into a.donnees: what a handler writes through it is the stored state,
    // with no separate save step here.
    Json& r = a.donnees["rapports"];
    if (!r.is_object()) {
        r = Json::object();
    }
    // Fills gaps only, so a value put in the store beforehand, or changed by a request, survives
    // the following calls.
    const auto poser = [&r](const char* cle, const Json& valeur) {
        if (!r.contains(cle)) {
            r[cle] = valeur;
        }
    };
    poser("motifs", motifsDeDemonstration());
    poser("signalements", Json::array());
    poser("formulaire", formulaireDeDemonstration());
    poser("rapportsErreur", Json::array());
    poser("mesure", Json::object());
    poser("accordIA", Json{{"vue", accordDeDemonstration()}, {"acceptations", Json::object()}});
    poser("communications", Json{{"prochaineLectureS", 600}});
    poser("gestes", Json::array());
    poser("academie", academieDeDemonstration());
    // Les sous-clés d'abord : ajouter une clé plus tard déplacerait ses voisines
    // (l'objet garde ses clés dans un vecteur) sous les références d'un traitement.
    for (const char* cle : {"vue", "acceptations", "amorces"}) {
        // A preset "accordIA" may lack some parts: the view then gets the demonstration text, and
        // the two maps by account start empty.
        if (!r["accordIA"].contains(cle)) {
            r["accordIA"][cle] = std::string_view(cle) == "vue" ? accordDeDemonstration() : Json::object();
        }
    }
    for (const char* cle : {"page", "videos", "lectures"}) {
        // The demonstration video comes only when "academie" is missing as a whole; a preset one
        // without "videos" gets an empty catalogue.
        if (!r["academie"].contains(cle)) {
            r["academie"][cle] = Json::object();
        }
    }
    return r;
}

// True also tells the caller that o[cle] exists and is a string, so it can be read without another
// test. Spaces alone count as text.
bool texteNonVide(const Json& o, const char* cle) {
    const auto it = o.find(cle);
    return it != o.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// Les identifiants d'une liste de choix ({"id": …}).
bool parmi(const Json& choix, const std::string& id) {
    // A list of choices missing from the store arrives here as null and matches nothing, so the
    // request is refused rather than accepted unchecked.
    if (!choix.is_array()) {
        return false;
    }
    return std::any_of(choix.begin(), choix.end(), [&](const Json& c) {
        return c.is_object() && c.contains("id") && c["id"].is_string() && c["id"].get<std::string>() == id;
    });
}

// ---- Signalements ----

void lireLesMotifs(Appel& a) {
    Json& r = rapports(a);
    a.repondre(200, {{"motifs", r["motifs"]}, {"avertissement", "Un signalement abusif peut être ignoré."}});
}

// Checks the target, then the reason, then the comment, and stores only at the end, so a refused
// report leaves no entry in the list.
void signaler(Appel& a) {
    Json& r = rapports(a);
    const Json corps = a.corps();
    const auto cible = corps.find("cible");
    if (cible == corps.end() || !cible->is_object() || !texteNonVide(*cible, "type")) {
        a.refuser(400, "Cible du signalement manquante.", "cible_invalide");
        return;
    }
    const std::string type = (*cible)["type"];
    // The target must have exactly one form. An answer needs both its conversation and its message
    // and may not carry a noteId; a note needs its noteId and neither of the others.
    if (type == "reponse") {
        if (!texteNonVide(*cible, "conversationId") || !texteNonVide(*cible, "messageId") ||
            cible->contains("noteId")) {
            a.refuser(400, "Réponse à signaler mal désignée.", "cible_invalide");
            return;
        }
    } else if (type == "note") {
        if (!texteNonVide(*cible, "noteId") || cible->contains("conversationId") || cible->contains("messageId")) {
            a.refuser(400, "Note à signaler mal désignée.", "cible_invalide");
            return;
        }
        // Looked up with find, so that a store without notes leads to a 404 and does not gain an
        // empty key.
        const auto notes = a.donnees.find("notes");
        if (notes == a.donnees.end() || !notes->is_object() ||
            !notes->contains((*cible)["noteId"].get<std::string>())) {
            a.refuser(404, "Note introuvable.");
            return;
        }
    } else {
        a.refuser(400, "Cible du signalement inconnue.", "cible_invalide");
        return;
    }
    // The order counts: texteNonVide must hold before corps["motif"] is turned into a string for
    // parmi.
    if (!texteNonVide(corps, "motif") || !parmi(r["motifs"], corps["motif"])) {
        a.refuser(400, "Choisissez un motif.", "motif_inconnu");
        return;
    }
    // The comment may be left out, but not sent empty: {"commentaire": ""} gets a 400.
    if (corps.contains("commentaire") && !texteNonVide(corps, "commentaire")) {
        a.refuser(400, "Commentaire illisible.", "commentaire_invalide");
        return;
    }
    // The body is copied first and the author and date set afterwards, so keys of the same name
    // sent by the client are overwritten.
    Json recu = corps;
    recu["auteur"] = a.utilisateur->id;
    recu["le"] = maintenant();
    r["signalements"].push_back(std::move(recu));
    a.repondre(200, {{"phrase", "Merci, nous examinerons ce contenu."}});
}

// ---- Rapport d'erreur ----

void lireLeFormulaire(Appel& a) {
    Json& r = rapports(a);
    if (a.param("origine") != "plantage") {
        a.refuser(400, "Origine du rapport inconnue.");
        return;
    }
    a.repondre(200, r["formulaire"]);
}

// Answers are checked against the form in the store, not against fixed ids: changing the served
// form changes what is accepted.
void recevoirUnRapport(Appel& a) {
    Json& r = rapports(a);
    const Json corps = a.corps();
    const Json& formulaire = r["formulaire"];
    const auto ressource = corps.find("ressource");
    // With the demonstration form, a "genre" of "note" passes and "photo" gets ressource_inconnue.
    // A form without "ressources" refuses every report.
    if (ressource == corps.end() || !ressource->is_object() || !texteNonVide(*ressource, "genre") ||
        !formulaire.contains("ressources") ||
        !parmi(formulaire["ressources"].value("choix", Json()), (*ressource)["genre"])) {
        a.refuser(400, "Choisissez ce qui a été touché.", "ressource_inconnue");
        return;
    }
    // The frequency is optional, but once present it must be one of the served choices.
    if (corps.contains("frequence") && (!texteNonVide(corps, "frequence") || !formulaire.contains("frequences") ||
                                        !parmi(formulaire["frequences"].value("choix", Json()), corps["frequence"]))) {
        a.refuser(400, "Fréquence inconnue.", "frequence_inconnue");
        return;
    }
    // These fields may be absent or empty; only their type is checked. Other keys of the body are
    // kept as received.
    for (const char* cle : {"description", "ecran", "systeme", "appareil", "reference", "survenu"}) {
        if (corps.contains(cle) && !corps[cle].is_string()) {
            a.refuser(400, "Rapport illisible.", "rapport_invalide");
            return;
        }
    }
    Json recu = corps;
    recu["auteur"] = a.utilisateur->id;
    r["rapportsErreur"].push_back(std::move(recu));
    a.repondre(200, {{"phrase", "Merci, votre rapport nous aide à corriger."}});
}

// ---- Mesure d'usage ----

Json vueDeLaMesure(Json& r, const std::string& compte) {
    // An account that has never chosen counts as active, and reading does not write that default
    // into the store.
    const bool actif = r["mesure"].value(compte, true);
    return {{"titre", "Mesure d'usage"},
            {"texte", "Des mesures anonymes nous aident à améliorer l'application."},
            {"actif", actif},
            {"etat", actif ? "Activée" : "Désactivée"},
            {"politiqueUrl", "https://quorel.fr/confidentialite"}};
}

void lireLaMesure(Appel& a) {
    a.repondre(200, vueDeLaMesure(rapports(a), a.utilisateur->id));
}

void reglerLaMesure(Appel& a) {
    Json& r = rapports(a);
    const Json corps = a.corps();
    if (!corps.contains("actif") || !corps["actif"].is_boolean()) {
        a.refuser(400, "Choix illisible.");
        return;
    }
    // The choice is kept per account. The answer is then rebuilt from the store, so it shows what
    // was saved.
    r["mesure"][a.utilisateur->id] = corps["actif"];
    a.repondre(200, vueDeLaMesure(r, a.utilisateur->id));
}

// ---- Accord aux fournisseurs d'IA ----

Json vueDeLAccord(Json& r, const std::string& compte) {
    // Works on a copy: "requis" and "accepteLe" depend on the account and must not reach the view
    // shared by all accounts.
    Json vue = r["accordIA"]["vue"];
    const Json& acceptations = r["accordIA"]["acceptations"];
    // An acceptance counts only for the version being served. If "2026-01" was accepted and the
    // view moves to "2026-02", this branch fails, and the account must accept again unless its
    // entry in "amorces" is true.
    if (acceptations.contains(compte) && acceptations[compte].value("version", "") == vue.value("version", "")) {
        vue["requis"] = false;
        vue["accepteLe"] = acceptations[compte]["le"];
    } else if (const Json& amorces = r["accordIA"]["amorces"];
               amorces.is_object() && amorces.contains(compte) && amorces[compte] == true) {
        // Dispensé sans avoir rien accepté : aucune date d'accord à montrer.
        vue["requis"] = false;
    }
    return vue;
}

// Une démonstration qui ne demande pas l'accord à l'entrée en dispense le
// compte, sans accord inventé (une fois par compte : un retrait reste un retrait).
void accordDeLaDemonstration(Appel& a, Json& r) {
    const auto demo = a.donnees.find("demo");
    // Without a "demo" object nobody is exempted; with one, the exemption applies unless its
    // "accordIA" is true.
    if (demo == a.donnees.end() || !demo->is_object() || demo->value("accordIA", false))
        return;
    const std::string& compte = a.utilisateur->id;
    // Tests that the key exists, not its value: a withdrawal leaves false there, and that false
    // must stop a new exemption.
    if (r["accordIA"]["amorces"].contains(compte))
        return;
    r["accordIA"]["amorces"][compte] = true;
}

// The exemption is recorded before the view is built, so the very first reading already shows it.
void lireLAccord(Appel& a) {
    Json& r = rapports(a);
    accordDeLaDemonstration(a, r);
    a.repondre(200, vueDeLAccord(r, a.utilisateur->id));
}

// Withdrawing and accepting share this route. A withdrawal ends early and meets neither the
// availability test nor the version test, which concern acceptance only.
void repondreALAccord(Appel& a) {
    Json& r = rapports(a);
    // Must run before the answer is handled. If a withdrawal came as the first call with no entry
    // in "amorces", there would be nothing to set to false, and the next reading would grant the
    // exemption again.
    accordDeLaDemonstration(a, r);
    const Json corps = a.corps();
    if (!corps.contains("accepter") || !corps["accepter"].is_boolean()) {
        a.refuser(400, "Réponse illisible.");
        return;
    }
    Json& acceptations = r["accordIA"]["acceptations"];
    const std::string& compte = a.utilisateur->id;
    if (!corps["accepter"].get<bool>()) {
        if (corps.contains("version")) {
            a.refuser(400, "Un retrait ne porte pas de version.");
            return;
        }
        // Erasing an account that had accepted nothing has no effect, so withdrawing twice gives
        // the same result.
        acceptations.erase(compte);
        // Set to false rather than erased, because accordDeLaDemonstration takes a missing key for
        // an account it has not handled yet.
        if (r["accordIA"]["amorces"].contains(compte))
            r["accordIA"]["amorces"][compte] = false;
        a.repondre(200, vueDeLAccord(r, compte));
        return;
    }
    const Json& vue = r["accordIA"]["vue"];
    // Nothing is stored in this case; the view goes with the refusal so that the client can show
    // the current state.
    if (vue.value("indisponible", false)) {
        Json refus = {{"error", "L'accord ne peut pas être enregistré pour le moment."},
                      {"code", "accord_indisponible"},
                      {"vue", vueDeLAccord(r, compte)}};
        a.repondre(503, refus);
        return;
    }
    // The client must name the version it displayed. Sending "2025-12" while "2026-01" is served
    // gives a 409 with the current view, and any earlier acceptance stays as it was.
    if (!texteNonVide(corps, "version") || corps["version"] != vue.value("version", "")) {
        Json refus = {{"error", "Le texte de l'accord a changé : relisez-le."},
                      {"code", "version_perimee"},
                      {"vue", vueDeLAccord(r, compte)}};
        a.repondre(409, refus);
        return;
    }
    // Replaces the account's earlier acceptance, if there is one; the date is the server's.
    acceptations[compte] = {{"version", corps["version"]}, {"le", maintenant()}};
    a.repondre(200, vueDeLAccord(r, compte));
}

// ---- Communications ----

bool communicationPresente(const Json& vue, const std::string& id) {
    // The id received from recevoirUnGeste is never empty, so an entry without an id, read here as
    // "", cannot match.
    for (const char* place : {"banniere", "modale", "carte"}) {
        if (vue.contains(place) && vue[place].is_object() && vue[place].value("id", "") == id) {
            return true;
        }
    }
    return false;
}

void lireLesCommunications(Appel& a) {
    Json& r = rapports(a);
    // The level comes from the query and is compared as text, whereas recevoirUnGeste expects the
    // integer 1 in its body.
    if (a.param("lieu") != "assistant" || a.param("niveau") != "1") {
        a.refuser(400, "Lieu ou niveau inconnu.");
        return;
    }
    a.repondre(200, r["communications"]);
}

// Goes from the form of the gesture to its place, its button and the communication it names; it is
// recorded only once all four hold.
void recevoirUnGeste(Appel& a) {
    Json& r = rapports(a);
    const Json corps = a.corps();
    static const std::vector<std::string> evenements = {"affichage", "fermeture", "clic", "report"};
    // The two text tests come first because get<std::string>() throws on a value of another type.
    if (!texteNonVide(corps, "id") || !texteNonVide(corps, "evenement") ||
        std::find(evenements.begin(), evenements.end(), corps["evenement"].get<std::string>()) == evenements.end()) {
        a.refuser(400, "Geste illisible.");
        return;
    }
    // The integer test is not redundant: 1.0 equals 1 in a JSON comparison and would otherwise
    // pass.
    if (corps.value("lieu", Json()) != "assistant" || !corps.contains("niveau") ||
        !corps["niveau"].is_number_integer() || corps["niveau"] != 1) {
        a.refuser(400, "Lieu ou niveau inconnu.");
        return;
    }
    const std::string evenement = corps["evenement"];
    const bool aUnBouton = corps.contains("bouton");
    // The rule works both ways: a "clic" without an integer "bouton" is refused, and so is a
    // "fermeture" that carries one.
    if (evenement == "clic" ? (!aUnBouton || !corps["bouton"].is_number_integer()) : aUnBouton) {
        a.refuser(400, "Le rang d'un bouton accompagne un clic, et seulement lui.");
        return;
    }
    Json& vue = r["communications"];
    const std::string id = corps["id"];
    // A communication already removed is no longer found, so closing it a second time gives a 404
    // and adds no gesture.
    if (!communicationPresente(vue, id)) {
        a.refuser(404, "Communication introuvable.");
        return;
    }
    r["gestes"].push_back(corps);
    // Being displayed changes nothing, while the three other gestures remove the communication.
    // The view is not kept per account, so it disappears for everyone.
    if (evenement != "affichage") {
        // The loop goes through all the places without stopping, so an id present in two of them
        // leaves both.
        for (const char* place : {"banniere", "modale", "carte"}) {
            if (vue.contains(place) && vue[place].is_object() && vue[place].value("id", "") == id) {
                vue.erase(place);
            }
        }
    }
    a.repondre(200, vue);
}

// ---- Académie ----

void lireLAcademie(Appel& a) {
    Json& r = rapports(a);
    if (a.param("lieu") != "assistant") {
        a.refuser(400, "Lieu inconnu.");
        return;
    }
    a.repondre(200, r["academie"]["page"]);
}

void lireUneVideo(Appel& a) {
    Json& videos = rapports(a)["academie"]["videos"];
    // Tested first because [] on an unknown id would add an empty video to the catalogue.
    if (!videos.contains(a.params[0])) {
        a.refuser(404, "Vidéo introuvable.");
        return;
    }
    a.repondre(200, videos[a.params[0]]);
}

// All the checks come before the first write, so a refused reading changes neither the video nor
// the list of readings.
void recevoirUneLecture(Appel& a) {
    Json& academie = rapports(a)["academie"];
    Json& videos = academie["videos"];
    if (!videos.contains(a.params[0])) {
        a.refuser(404, "Vidéo introuvable.");
        return;
    }
    const Json corps = a.corps();
    const auto plages = corps.find("plages");
    if (plages == corps.end() || !plages->is_array() || !corps.contains("position") || !corps["position"].is_number()) {
        a.refuser(400, "Relevé illisible.");
        return;
    }
    double lu = 0;
    // Each range is [start, end] in seconds with start strictly below end: [5, 5] is refused. An
    // empty list is accepted and adds nothing.
    for (const auto& p : *plages) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
            p[0].get<double>() >= p[1].get<double>()) {
            a.refuser(400, "Plage illisible.");
            return;
        }
        // The lengths are summed: [[0, 30], [60, 90]] gives 60.
        lu += p[1].get<double>() - p[0].get<double>();
    }
    if (corps.contains("duree") && (!corps["duree"].is_number() || corps["duree"].get<double>() <= 0)) {
        a.refuser(400, "Durée illisible.");
        return;
    }
    // Since only true gets this far, the later read of "declaration" as a boolean cannot meet
    // another type.
    if (corps.contains("declaration") && corps["declaration"] != true) {
        a.refuser(400, "Une déclaration ne peut que dire vrai.");
        return;
    }
    Json& video = videos[a.params[0]];
    academie["lectures"][a.params[0]].push_back(corps);
    // The length sent by the player wins over the stored one. From a share of 0, 60 seconds
    // watched out of 120 give 0.5; the next readings add to it, up to 1. With no known length the
    // share stays as it was.
    const double duree = corps.contains("duree") ? corps["duree"].get<double>() : video.value("dureeS", 0.0);
    double part = video.value("part", 0.0);
    if (duree > 0) {
        part = std::min(1.0, part + lu / duree);
    }
    Json reponse = {{"videoId", a.params[0]}, {"etat", ""}, {"libelleEtat", ""}};
    // From 0.9 the video counts as seen and the share is raised to 1: 0.5 plus 54 seconds out of
    // 120 makes 0.95, stored as 1. As the share never goes down here, a seen video stays seen.
    if (corps.value("declaration", false) || part >= 0.9) {
        part = 1.0;
        video["etat"] = "vue";
        video["libelleEtat"] = "Vue";
        // Once the video is seen the button label goes away, and later readings of the video no
        // longer offer it.
        video.erase("marquerVue");
        reponse["etat"] = "vue";
        reponse["libelleEtat"] = "Vue";
        reponse["phrase"] = "Vidéo vue : bravo !";
    } else {
        video["etat"] = "en_cours";
        video["libelleEtat"] = "En cours";
        reponse["etat"] = "en_cours";
        reponse["libelleEtat"] = "En cours";
        if (video.contains("marquerVue")) {
            reponse["marquerVue"] = video["marquerVue"];
        }
    }
    // Stored after the branches, so that the share raised to 1 is the one kept.
    video["part"] = part;
    video["positionS"] = corps["position"];
    reponse["part"] = part;
    const bool vue = part >= 1.0;
    // These figures are those of a course with a single video, like the demonstration one.
    reponse["avancementParcours"] = {{"vues", vue ? 1 : 0},
                                     {"total", 1},
                                     {"pourcentage", vue ? 100 : 0},
                                     {"phrase", vue ? "1 vidéo vue sur 1" : "0 vidéo vue sur 1"}};
    a.repondre(200, reponse);
}

// Un PNG en couleurs vraies, ses données en blocs deflate non compressés.
std::string pngBrut(int largeur, int hauteur, const std::vector<unsigned char>& rvb) {
    // The CRC-32 that PNG asks for at the end of each chunk. Its table is computed on first use
    // and then shared by later calls.
    auto crc = [](const std::string& octets) {
        static const auto table = [] {
            std::array<std::uint32_t, 256> t{};
            for (std::uint32_t n = 0; n < 256; ++n) {
                std::uint32_t c = n;
                for (int k = 0; k < 8; ++k)
                    c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            return t;
        }();
        std::uint32_t c = 0xffffffffu;
        for (const unsigned char o : octets)
            c = table[(c ^ o) & 0xff] ^ (c >> 8);
        return c ^ 0xffffffffu;
    };
    // Writes four bytes, highest first, as PNG does for its sizes and zlib for its final checksum:
    // 320 gives 00 00 01 40.
    auto grand = [](std::string& s, std::uint32_t v) {
        for (int d = 24; d >= 0; d -= 8)
            s += char((v >> d) & 0xff);
    };
    // The length counts the data alone, while the CRC covers the type and the data together.
    auto morceau = [&](std::string& png, const char* type, const std::string& donnees) {
        grand(png, std::uint32_t(donnees.size()));
        const std::string corps = type + donnees;
        png += corps;
        grand(png, crc(corps));
    };
    std::string brut;
    // Each row is its filter byte followed by three bytes per pixel, that is 961 bytes for a width
    // of 320. The caller must supply largeur × hauteur × 3 bytes, row by row from the top.
    for (int y = 0; y < hauteur; ++y) {
        brut += char(0);  // pas de filtre
        brut.append(reinterpret_cast<const char*>(rvb.data()) + std::size_t(y) * largeur * 3, std::size_t(largeur) * 3);
    }
    std::string z = "\x78\x01";
    // The size of a stored block fits in 16 bits, hence the step. For 320 × 180 the 172980 bytes
    // make blocks of 65535, 65535 and 41910. The i == 0 case still writes one final block when
    // there is no data.
    for (std::size_t i = 0; i < brut.size() || i == 0; i += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, brut.size() - i);
        // Only the last block carries the end mark; a decoder would stop early or run on
        // otherwise.
        z += char(i + n >= brut.size() ? 1 : 0);
        // The size, then its complement, both lowest byte first, unlike the numbers written by
        // grand.
        z += char(n & 0xff);
        z += char(n >> 8);
        z += char(~n & 0xff);
        z += char((~n >> 8) & 0xff);
        z.append(brut, i, n);
    }
    std::uint32_t a = 1, b = 0;
    // The Adler-32 that closes the zlib stream, taken over the raw rows and not over the blocks.
    // The unsigned type matters: bytes above 127 could otherwise be added as negative numbers.
    for (const unsigned char o : brut) {
        a = (a + o) % 65521;
        b = (b + a) % 65521;
    }
    grand(z, (b << 16) | a);
    std::string ihdr;
    grand(ihdr, std::uint32_t(largeur));
    grand(ihdr, std::uint32_t(hauteur));
    // The length is given because the text holds zero bytes, at the first of which the string
    // would otherwise end.
    ihdr += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png = "\x89PNG\r\n\x1a\n";
    morceau(png, "IHDR", ihdr);
    morceau(png, "IDAT", z);
    morceau(png, "IEND", {});
    return png;
}

// Une vignette de 320 × 180 pour les vidéos connues : un dégradé en diagonale
// dont les teintes suivent l'identifiant, et un disque plus clair au centre.
void lireUneVignette(Appel& a) {
    const std::string& id = a.params[0];
    if (!rapports(a)["academie"]["videos"].contains(id)) {
        a.refuser(404, "Vignette introuvable.");
        return;
    }
    static const unsigned char teintes[][2][3] = {
        {{0xf2, 0x9e, 0x6b}, {0x7a, 0x4e, 0xc2}},
        {{0x4f, 0xb3, 0xa9}, {0x2c, 0x4a, 0x8f}},
        {{0xf5, 0xc8, 0x5a}, {0xd0, 0x5a, 0x6e}},
    };
    // The same id keeps its colours while the program runs. The modulus must follow the number of
    // pairs in the table.
    const auto& t = teintes[std::hash<std::string>{}(id) % 3];
    constexpr int l = 320, h = 180;
    std::vector<unsigned char> rvb(std::size_t(l) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < l; ++x) {
            // Goes from 0 at the top left to nearly 1 at the bottom right, and is 0.5 at the
            // centre.
            const double part = (double(x) / l + double(y) / h) / 2;
            const double dx = x - l / 2.0, dy = y - h / 2.0;
            // The disc has a radius of 46 pixels: 0.35 at its centre, fading to 0 at the edge and
            // held at 0 beyond.
            const double clair = std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy) / 46) * 0.35;
            for (int c = 0; c < 3; ++c) {
                // At the centre, a channel going from 242 to 122 is 182, then moves 35% of the way
                // to 255 and rounds to 208. Both steps stay between 0 and 255, so the conversion
                // to a byte loses nothing.
                const double v = t[0][c] + (t[1][c] - t[0][c]) * part;
                rvb[(std::size_t(y) * l + x) * 3 + c] = static_cast<unsigned char>(std::lround(v + (255 - v) * clair));
            }
        }
    a.res.status = 200;
    a.res.set_content(pngBrut(l, h, rvb), "image/png");
}

// Un média de l'académie, lu par le lecteur vidéo sans cookie ni en-tête : le
// fichier de ce nom dans le dossier posé sous donnees["mediasAcademie"], par
// plages d'octets.
void lireUnMedia(Appel& a) {
    const Json& dossier = a.donnees["mediasAcademie"];
    const std::string& nom = a.params[0];
    // The name is joined to the folder path, so a slash or a leading dot is refused, which also
    // excludes "..". A missing folder setting gives the same 404 as an unknown file.
    if (!dossier.is_string() || nom.empty() || nom.front() == '.' || nom.find('/') != std::string::npos) {
        a.refuser(404, "Média introuvable.");
        return;
    }
    std::ifstream f(dossier.get<std::string>() + "/" + nom, std::ios::binary);
    if (!f) {
        a.refuser(404, "Média introuvable.");
        return;
    }
    std::string octets((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The file is read whole into memory even when a range is asked for; this handler changes only
    // the status and does no cutting itself.
    a.res.status = a.req.ranges.empty() ? 200 : 206;
    a.res.set_header("Accept-Ranges", "bytes");
    a.res.set_content(std::move(octets), "video/mp4");
}

}  // namespace

// Lets other families read the account's view. It shows what is already recorded; the
// demonstration exemption is written by the two accord-ia routes.
Json accordServi(Appel& a) {
    return vueDeLAccord(rapports(a), a.utilisateur->id);
}

// The part in braces in a path reaches its handler as a.params[0].
void routesRapports(Routeur& r) {
    r.magasin("rapports", {"rapports"});
    r.ajouter("GET", "/api/assistant/signalements", lireLesMotifs);
    r.ajouter("POST", "/api/assistant/signalements", signaler);
    r.ajouter("GET", "/api/assistant/rapports-erreur", lireLeFormulaire);
    r.ajouter("POST", "/api/assistant/rapports-erreur", recevoirUnRapport);
    r.ajouter("GET", "/api/assistant/me/mesure", lireLaMesure);
    r.ajouter("PUT", "/api/assistant/me/mesure", reglerLaMesure);
    r.ajouter("GET", "/api/assistant/me/accord-ia", lireLAccord);
    r.ajouter("PUT", "/api/assistant/me/accord-ia", repondreALAccord);
    r.ajouter("GET", "/api/assistant/communications", lireLesCommunications);
    r.ajouter("POST", "/api/assistant/communications", recevoirUnGeste);
    r.ajouter("GET", "/api/assistant/academie", lireLAcademie);
    r.ajouter("GET", "/api/assistant/academie/videos/{id}", lireUneVideo);
    r.ajouter("POST", "/api/assistant/academie/videos/{id}/progression", recevoirUneLecture);
    r.ajouter("GET", "/api/assistant/academie/vignettes/{id}", lireUneVignette);
    // The only route here opened with Acces::libre; its handler does not use a.utilisateur.
    r.ajouter("GET", "/academie/medias/{nom}", lireUnMedia, Acces::libre);
}

}  // namespace serveur
