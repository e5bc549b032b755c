// La bibliothèque d'un nouveau venu dans la démonstration : des dossiers
// imbriqués et quelque cent cinquante notes (partagées dans les deux sens,
// des sous-pages, un dossier verrouillé), un projet avec ses notes et ses
// documents, des documents de bases partagées, une douzaine de conversations (l'une avec un fichier produit,
// une autre avec une action en attente), une bannière et une carte
// d'annonce. Tout est fixe : deux lancements déposent les mêmes octets.

#include "ServeurLocal/ServeurLocal.h"
#include "ServeurLocal/Familles/Conversations.h"
#include "ServeurLocal/Familles/Famille.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <string>

namespace {

// Les actions proposées d'une conversation : une de chaque corps (note, message,
// lignes), une en échec et une tâche créée.
Json actionsDeDemonstration(const std::string& cree) {
    // Two small builders for the before and after views: a segment is a piece of text marked
    // "egal", "retrait" or "ajout", and a line joins a block form with its segments.
    const auto seg = [](const char* t, const char* texte) { return Json{{"t", t}, {"texte", texte}}; };
    const auto ligne = [](Json forme, Json segments) { return Json{{"forme", forme}, {"segments", segments}}; };
    // Three kinds of change, each with its own keys: "modifie" has both sides and shares its
    // "egal" text between them, "ajout" has "apres" alone with a remark, and "change" keeps the
    // same words on both sides while the block form differs.
    const Json passages = Json::array(
        {{{"operation", 1},
          {"genre", "modifie"},
          {"bloc", "b_demo_1"},
          {"lieu", "Sous « Ordre du jour »"},
          {"avant", Json::array({ligne({{"type", "puce"}}, Json::array({seg("egal", "Point sur le "),
                                                                         seg("retrait", "budget")}))})},
          {"apres", Json::array({ligne({{"type", "puce"}}, Json::array({seg("egal", "Point sur le "),
                                                                         seg("ajout", "budget révisé")}))})}},
         {{"operation", 2},
          {"genre", "ajout"},
          {"remarque", "Nouveau passage"},
          {"apres", Json::array({ligne({{"type", "titre"}, {"niveau", 2}}, Json::array({seg("ajout", "Décisions")})),
                                 ligne({{"type", "case"}}, Json::array({seg("ajout", "Valider le devis")}))})}},
         {{"operation", 3},
          {"genre", "change"},
          {"changementDeForme", "Paragraphe → citation"},
          {"avant", Json::array({ligne({{"type", "paragraphe"}}, Json::array({seg("egal", "À relire.")}))})},
          {"apres", Json::array({ligne({{"type", "citation"}}, Json::array({seg("egal", "À relire.")}))})}}});
    // A pending action whose card shows the passages above. Its "noteId" must stay the id that
    // remplirBibliotheque gives to the first note, n_demo_001, or the card points at nothing.
    const Json note = {
        {"id", "pa_demo_note"},
        {"tool", "modifier_note"},
        {"summary", {{"title", "Modifier la note"}, {"details", Json::array()}}},
        {"status", "pending"},
        {"createdAt", cree},
        {"expiresAt", "2027-01-31T09:00:00.000Z"},
        {"actions", {{"approveLabel", "Appliquer"}, {"declineLabel", "Refuser"}}},
        {"carte",
         {{"categorie", "note"},
          {"titre", "Mettre à jour « Réunion Atelier Lumière »"},
          {"verbe", "Appliquer"},
          {"verbeCourt", "Appliquer"},
          {"nePlusDemander", "Ne plus demander pour les notes"},
          {"corps",
           {{"genre", "note"},
            {"noteId", "n_demo_001"},
            {"titre", "Réunion Atelier Lumière"},
            {"passages", passages},
            {"mentionExclu", "Ce passage ne sera pas appliqué."}}}}}};
    // Covers the uneven cases of an address list: a recipient with a name, one without a name and
    // with empty initials, an empty "cc", and a "cci" entry that has initials but no name.
    const Json message = {
        {"id", "pa_demo_message"},
        {"tool", "envoyer_message"},
        {"summary", {{"title", "Envoyer un message"}, {"details", Json::array()}}},
        {"status", "pending"},
        {"createdAt", cree},
        {"expiresAt", "2027-01-31T09:00:00.000Z"},
        {"actions", {{"approveLabel", "Envoyer"}, {"declineLabel", "Refuser"}}},
        {"carte",
         {{"categorie", "message"},
          {"titre", "Envoyer un message"},
          {"verbe", "Envoyer"},
          {"verbeCourt", "Envoyer"},
          {"avertissement", "Le message part depuis votre boîte, au nom de Zoé."},
          {"corps",
           {{"genre", "message"},
            {"depuis", "zoe@exemple.fr"},
            {"a", Json::array({{{"adresse", "lea@exemple.fr"}, {"nom", "Léa Dubois"}, {"initiales", "LD"}},
                               {{"adresse", "atelier@lumiere.fr"}, {"initiales", ""}}})},
            {"cc", Json::array()},
            {"cci", Json::array({{{"adresse", "archives@exemple.fr"}, {"initiales", "AR"}}})},
            {"objet", "Ordre du jour de jeudi"},
            {"texte", "Bonjour Léa,\n\nVoici l'ordre du jour de jeudi : le budget révisé, puis les décisions.\n\nZoé"},
            {"objetModifiable", true},
            {"texteModifiable", true}}}}}};
    // The failed case: it carries an "error" text and no "actions" labels, and its body is a list
    // of label and value lines instead of a "genre".
    const Json agenda = {
        {"id", "pa_demo_agenda"},
        {"tool", "creer_evenement"},
        {"summary", {{"title", "Ajouter à l'agenda"}, {"details", Json::array()}}},
        {"status", "failed"},
        {"error", "L'agenda n'a pas répondu."},
        {"createdAt", cree},
        {"expiresAt", "2027-01-31T09:00:00.000Z"},
        {"carte",
         {{"categorie", "agenda"},
          {"titre", "Réunion Atelier Lumière"},
          {"sousTitre", "Jeudi 14 h – 15 h"},
          {"corps", {{"lignes", Json::array({{{"libelle", "Quand"}, {"valeur", "Jeudi, de 14 h à 15 h"}},
                                             {{"libelle", "Invités"}, {"valeur", "Léa Dubois, Atelier Lumière"}}})}}}}}};
    // The finished case: "resultView" gives what was created, and there is neither a card nor
    // button labels.
    const Json tache = {
        {"id", "pa_demo_tache"},
        {"tool", "creer_tache"},
        {"summary", {{"title", "Créer une tâche"}, {"details", Json::array({{{"label", "Tâche"}, {"value", "Relire le devis"}}})}}},
        {"status", "executed"},
        {"createdAt", cree},
        {"expiresAt", "2027-01-31T09:00:00.000Z"},
        {"resultView", {{"kind", "task_created"}, {"taskId", "t_demo_1"}, {"taskName", "Relire le devis"}}}};
    // A pending action without a card, described by "summary" alone. It announces its outcome
    // under "resultatPrevu", in the same shape as the "resultView" of the finished task but with
    // another taskId, so the two tasks stay distinct.
    const Json nouvelleTache = {
        {"id", "pa_demo_tache2"},
        {"tool", "creer_tache"},
        {"summary", {{"title", "Créer la tâche « Réserver la salle »"},
                     {"details", Json::array({{{"label", "Échéance"}, {"value", "Mercredi"}}})}}},
        {"status", "pending"},
        {"createdAt", cree},
        {"expiresAt", "2027-01-31T09:00:00.000Z"},
        {"actions", {{"approveLabel", "Créer"}, {"declineLabel", "Ignorer"}}},
        {"resultatPrevu", {{"kind", "task_created"}, {"taskId", "t_demo_2"}, {"taskName", "Réserver la salle"}}}};
    // Json::array is spelt out for lists, here and below: nlohmann turns a braced list into an
    // object when all its items are pairs that begin with a string, so plain braces could change
    // the shape without an error.
    return {{"actions", Json::array({note, message, agenda, nouvelleTache, tache})},
            {"autoConfirm", false},
            {"autoConfirmCategories", Json::array()},
            {"orgImpose", false},
            {"suite", "Je reprends dès que vous avez tranché."}};
}

using Json = nlohmann::ordered_json;

// Pads with zeros up to the width: 7 gives "007", and 7 with a width of 2 gives "07". A longer
// number is kept whole, so 140 with a width of 1 stays "140". The buffer holds 15 characters,
// which bounds the width.
std::string numero(int n, int chiffres = 3) {
    char tampon[16];
    std::snprintf(tampon, sizeof tampon, "%0*d", chiffres, n);
    return tampon;
}

// Le jour `n` avant le 18 décembre 2026 (au plus 75), à une heure de bureau.
std::string date(int n, int heure = 10) {
    // Going back past the first of a month adds the length of the month before. For n = 20 the day
    // is -2, then -2 + 30 = 28, so 28 November. For n = 75 it is -57, then -27, then 4, so 4
    // October. Starting at index 1 is what makes November the first month added.
    static constexpr std::array<int, 3> joursDesMois = {31, 30, 18};  // octobre, novembre, décembre
    int mois = 12;
    int jour = 18 - n;
    for (int i = 1; jour < 1 && i >= 0; --i) {
        jour += joursDesMois[static_cast<size_t>(i)];
        mois = 10 + i;
    }
    return "2026-" + numero(mois, 2) + "-" + numero(jour, 2) + "T" + numero(heure, 2) + ":00:00.000Z";
}

// One row of the folder table. The last field has a default, so the rows of unlocked folders can
// leave it out.
struct Dossier {
    const char* id;
    const char* nom;
    const char* parent;  // nullptr à la racine
    bool verrouille = false;
};

// A parent is named by id and must be a row of this table, otherwise the path of the child starts
// at the child itself. The project's folder is not here: it needs "genre" and "projectId", which
// Dossier has no field for, and remplirBibliotheque adds it apart.
constexpr Dossier dossiers[] = {
    {"f_demo_clients", "Clients", nullptr},
    {"f_demo_lumiere", "Atelier Lumière", "f_demo_clients"},
    {"f_demo_port", "Brasserie du Port", "f_demo_clients"},
    {"f_demo_contrats", "Contrats", "f_demo_port"},
    {"f_demo_interne", "Interne", nullptr},
    {"f_demo_direction", "Comité de direction", "f_demo_interne", true},
    {"f_demo_recrutement", "Recrutement", "f_demo_interne"},
    {"f_demo_perso", "Personnel", nullptr},
};

// One recurring kind of note. A series without a folder uses "" and not nullptr, unlike
// Dossier.parent: the field is turned into a std::string when note() is called, which a null
// pointer does not allow.
struct Serie {
    const char* dossier;
    const char* titre;
    const char* sujet;
};

// Chaque série donne une note par semaine ou presque.
constexpr Serie series[] = {
    {"f_demo_lumiere", "Point d'avancement Atelier Lumière", "la refonte de la boutique en ligne"},
    {"f_demo_lumiere", "Atelier Lumière : ateliers utilisateurs", "les retours des clients de l'atelier"},
    {"f_demo_port", "Brasserie du Port : suivi hebdomadaire", "la nouvelle carte et les commandes groupées"},
    {"f_demo_contrats", "Contrat Brasserie du Port", "les clauses de livraison"},
    {"f_demo_interne", "Réunion d'équipe", "le plan de charge de la semaine"},
    {"f_demo_direction", "Comité de direction", "le budget et les recrutements"},
    {"f_demo_recrutement", "Entretien candidat", "le poste de développeur"},
    {"f_demo_perso", "Idées en vrac", "les lectures et les projets personnels"},
    {"", "Appel rapide", "une question d'un client"},
};

// The same skeleton for all series, with the subject and the note's number filled in. The number
// keeps the texts of one series apart, and the body includes headings, a list, and both an open
// and a ticked box.
Json texteDeNote(const Serie& s, int rang) {
    return "## Contexte\n\nNous avons fait le point sur " + std::string(s.sujet) + " (séance " +
           std::to_string(rang) +
           ").\n\n## Décisions\n\n- Garder le calendrier prévu\n- Revoir le budget à la prochaine séance\n\n"
           "## Actions\n\n- [ ] Envoyer le compte rendu\n- [x] Partager les documents\n";
}

// The version is stored as an integer. An empty folder leaves "folderId" out, so the note counts
// in no folder; the folder's path is not stored either, since poserLeCheminDuDossier works it out
// from "folderId" when the note is served.
Json note(const std::string& id, const std::string& titre, const Json& texte, const std::string& dossier,
          const std::string& quand) {
    Json n = {{"id", id},          {"title", titre},     {"text", texte}, {"version", 1},
              {"type", "note"},    {"updatedAt", quand}, {"docDate", quand}};
    if (!dossier.empty())
        n["folderId"] = dossier;
    return n;
}

// Une personne invitée, sous la forme que garde la famille du partage.
Json invitee(int rang) {
    // The same person each time, but with an id drawn from the note's number, so two shares don't
    // have the same access id. The modulo keeps the day count from 0 to 29, within what date() can
    // go back: note 2 gives acc_demo_002, invited on 16 December.
    return {{"id", "acc_demo_" + numero(rang)},
            {"nom", "Ana Martin"},
            {"adresse", "ana@example.org"},
            {"initiales", "AM"},
            {"couleur", 2},
            {"etat", "actif"},
            {"externe", false},
            {"relancable", false},
            {"role", "edition"},
            {"roleLibelle", "Éditeur"},
            {"depuis", date(rang % 30)}};
}

// "files" is present even when empty, so that a file can later be pushed onto it without first
// creating the list. "position" is the rank in the conversation, from 0.
Json message(const std::string& id, const char* role, const std::string& texte, int position) {
    return {{"id", id}, {"role", role}, {"content", texte}, {"files", Json::array()}, {"position", position}};
}

}  // namespace

// Builds the whole library in memory, then writes it with the deposits at the end. Content under
// either notes or conversations is enough to give up on everything, so existing data is not mixed
// with the demonstration; "", "null" and "{}" count as empty.
void ServeurLocal::remplirBibliotheque(const std::string& email) {
    // Un magasin déjà habité reste comme il est (une clé vide peut y être posée d'avance).
    for (const char* cle : {"/notes", "/conversations"})
        if (const std::string v = lire(cle); !v.empty() && v != "null" && v != "{}")
            return;
    // The account id owns the project and the conversations below and is also the first project
    // member, so all three must come from the same value.
    const std::string compte = idCompte(email);

    Json arbre = Json::object();
    // Optional keys are written when they apply and otherwise left out, since arbreDesDossiers
    // tests for their presence and would copy a null as it stands.
    for (const auto& d : dossiers) {
        Json f = {{"name", d.nom}};
        if (d.parent)
            f["parentId"] = d.parent;
        if (d.verrouille)
            f["locked"] = true;
        arbre[d.id] = f;
    }
    // The project's folder, tied to the project by "projectId". Its key is the folder id given to
    // the project notes further down.
    arbre["f_demo_orion"] = {{"name", "Lancement Orion"}, {"genre", "projet"}, {"projectId", "p_demo_orion"}};

    Json notes = Json::object();
    Json partages = Json::object();
    int n = 0;
    // Sixteen weeks of nine series would make 144 notes, so the last week stops after five. The
    // break leaves the inner loop alone, which is enough because the cut falls in the last week.
    // Weeks count down in the titles, from 52 to 37.
    for (int semaine = 0; semaine < 16; ++semaine)
        for (const auto& s : series) {
            if (++n > 140)
                break;
            const std::string id = "n_demo_" + numero(n);
            // Multiplying by 7 modulo 75 scatters the days over 0 to 74, the range date() accepts,
            // and the hour runs from 9 to 16. Note 1 falls on 11 December at 10:00; note 11 gives
            // 77 % 75 = 2, so 16 December at 12:00.
            Json nt = note(id, std::string(s.titre) + " · semaine " + std::to_string(52 - semaine), texteDeNote(s, n),
                           s.dossier, date((n * 7) % 75, 9 + n % 8));
            // Une note sur dix est partagée par une collègue, une sur sept est partagée par le compte.
            if (n % 10 == 3) {
                // Roles alternate: 3 and 23 may edit, 13 and 33 may read. This test comes first,
                // so note 23, which also satisfies n % 7 == 2, is received from the colleague and
                // not shared by the account as well.
                nt["partage"] = {{"par", "Léa Dubois"}, {"role", n % 20 == 3 ? "edition" : "lecture"}};
            } else if (n % 7 == 2) {
                // The flag on the note and the entry in partages go together under the same id;
                // one without the other would show a share with no people, or people on an
                // unshared note.
                nt["partagee"] = true;
                partages[id] = {{"personnes", Json::array({invitee(n)})}};
            }
            notes[id] = std::move(nt);
        }

    // Des sous-pages sous la première note de l'Atelier Lumière.
    const std::string mere = "n_demo_001";
    const char* sousPages[] = {"Maquettes de la page d'accueil", "Liste des questions ouvertes", "Planning détaillé"};
    // The mother note is looked up by key at each turn instead of through a kept reference,
    // because adding a note to an ordered_json object can move the ones already there.
    for (int i = 0; i < 3; ++i) {
        const std::string id = "n_demo_sp" + numero(i + 1, 1);
        Json sp = note(id, sousPages[i], Json("Une page sous « " + notes[mere]["title"].get<std::string>() + " »."),
                       "f_demo_lumiere", date(i + 1));
        // "parent" is the link that supprimerAvecDescendance follows, so without it these pages
        // would outlive a deletion of the mother with its descendants.
        sp["parent"] = mere;
        sp["parentId"] = mere;
        notes[id] = std::move(sp);
    }
    // Must equal the number of turns of the loop above; nothing here recounts it.
    notes[mere]["sousPages"] = 3;

    // Le projet et ses notes.
    const char* notesDuProjet[] = {"Orion : lancement, feuille de route", "Orion : revue des risques",
                                   "Orion : plan de communication", "Orion : point presse",
                                   "Orion : retour des premiers clients", "Orion : budget de lancement",
                                   "Orion : comité de pilotage"};
    // Dates step back three days at a time, from 16 December for the first note to 28 November for
    // the seventh. The bound must match the length of the title list.
    for (int i = 0; i < 7; ++i) {
        const std::string id = "n_demo_orion" + numero(i + 1, 1);
        Json nt = note(id, notesDuProjet[i], Json("## Orion\n\nOù en est le lancement, et ce qui reste à faire.\n"),
                       "f_demo_orion", date(i * 3 + 2, 14));
        // The note is tied to the project twice, by its folder and by this id, and the two have to
        // name the same project.
        nt["projectId"] = "p_demo_orion";
        // Le point presse attend sa première synthèse : le bouton de la note la propose.
        if (i == 3)
            nt["actionSynthese"] = {{"action", "generer"}};
        notes[id] = std::move(nt);
    }

    // "memberCount" repeats the length of "membres" in the content below, so a member added there
    // must be counted here too. date(60) is 19 October, earlier than all the project's notes.
    Json projet = {{"id", "p_demo_orion"},
                   {"name", "Lancement Orion"},
                   {"slug", "lancement-orion"},
                   {"description", "Le lancement du nouveau service, de la feuille de route au premier client."},
                   {"instructions", "Réponds en français, en citant les notes du projet."},
                   {"kbIds", Json::array()},
                   {"connectionIds", Json::array()},
                   {"createdAt", date(60)},
                   {"createdBy", compte},
                   {"isMember", true},
                   {"memberCount", 2}};
    // The file name serves as the title too, and the text is held in the document itself.
    const auto document = [](const char* id, const char* nom, const char* texte, const char* format) {
        return Json{{"id", id},     {"filename", nom}, {"status", "ready"},  {"createdAt", date(20)},
                    {"title", nom}, {"text", texte},   {"format", format}};
    };
    // Kept apart from the project's own record but deposited under the same project id. The first
    // member is the account, with the owner role, and has no "name"; the second has one.
    Json contenuDuProjet = {
        {"proprietaire", compte},
        {"membres", Json::array({{{"memberId", "m_demo_1"},
                                  {"userId", compte},
                                  {"email", email},
                                  {"role", "owner"},
                                  {"access", "write"}},
                                 {{"memberId", "m_demo_2"},
                                  {"userId", "usr_demo_lea"},
                                  {"name", "Léa Dubois"},
                                  {"email", "lea@exemple.fr"},
                                  {"role", "member"},
                                  {"access", "write"}}})},
        {"documents", Json::array({document("d_demo_1", "Cahier des charges.md",
                                            "# Cahier des charges\n\nLe service ouvre en mars.", "markdown"),
                                   document("d_demo_2", "Tarifs.csv", "offre;prix\nEssentiel;12\nÉquipe;29\n", "csv")})},
        {"memoire", Json::array({{{"id", "mem_demo_1"},
                                  {"title", "Date d'ouverture"},
                                  {"summary", "Le service ouvre le 2 mars 2027."}}})}};

    // Les conversations.
    const char* sujets[] = {"Préparer la réunion avec l'Atelier Lumière",
                            "Résumer le comité de direction",
                            "Idées pour la carte de la Brasserie",
                            "Rédiger une offre d'emploi",
                            "Relire le contrat de livraison",
                            "Plan de la présentation Orion",
                            "Questions pour l'entretien de jeudi",
                            "Organiser l'atelier utilisateurs",
                            "Comparer deux devis",
                            "Mettre au propre mes notes de lecture",
                            "Tableau des tarifs Orion",
                            "Prévenir l'équipe du déménagement"};
    // Conversations and actions are both keyed by conversation id, files by their own id.
    Json conversations = Json::object();
    Json fichiers = Json::object();
    Json actions = Json::object();
    for (int i = 0; i < 12; ++i) {
        const std::string id = "c_demo_" + numero(i + 1, 2);
        // Two messages in a fixed order: the steps below that add an activity or a file reach the
        // assistant's answer as index 1.
        Json messages = Json::array({message(id + "_m1", "user", std::string("Aide-moi : ") + sujets[i] + ".", 0),
                                     message(id + "_m2", "assistant",
                                             "Voici une proposition en trois temps :\n\n1. Le contexte\n2. Les points "
                                             "à trancher\n3. La suite à donner",
                                             1)});
        // The list runs from newest to oldest, two days apart: c_demo_01 is dated 18 December and
        // c_demo_12 is dated 26 November.
        Json c = {{"id", id},
                  {"proprietaire", compte},
                  {"title", sujets[i]},
                  {"updatedAt", date(i * 2, 11 + i % 6)},
                  {"origin", "assistant"},
                  {"messages", messages},
                  {"enAttente", Json::array()}};
        // The indexes follow the order of the subjects: 5 and 10 are the two that mention Orion.
        // Reordering the subjects would attach the project, the activity and the price file to the
        // wrong conversations.
        if (i == 5 || i == 10)
            c["projectId"] = "p_demo_orion";
        // Une réponse qui raconte ce que l'agent a fait.
        if (i == 5)
            c["messages"][1]["activity"] = serveur::conversations::activiteDeDemonstration();
        // The description goes into the message without the content; a copy with "contenu" goes
        // into the file store. The shared id is what lets a file shown in the conversation be
        // found there.
        if (i == 10) {
            const Json f = {{"id", "fi_demo_tarifs"},
                            {"filename", "Tarifs Orion.csv"},
                            {"format", "csv"},
                            {"bytes", 40},
                            {"createdAt", date(20, 16)},
                            {"origin", "assistant"},
                            {"originLabel", "Produit par l'assistant"}};
            c["messages"][1]["files"].push_back(f);
            Json garde = f;
            garde["contenu"] = "offre;prix\nEssentiel;12\nÉquipe;29\n";
            fichiers["fi_demo_tarifs"] = std::move(garde);
        }
        if (i == 0)
            actions[id] = actionsDeDemonstration(date(0, 10));
        if (i == 11) {
            // A second set of actions, in the plain form: a single pending entry with a summary,
            // but no card and no button labels, and no "suite" text.
            actions[id] = {
                {"actions",
                 Json::array({{{"id", "pa_demo_1"},
                               {"tool", "envoyer_message"},
                               {"summary",
                                {{"title", "Envoyer un message à l'équipe"},
                                 {"details", Json::array({{{"label", "À"}, {"value", "equipe@exemple.fr"}},
                                                          {{"label", "Objet"}, {"value", "Déménagement du 8 janvier"}}})}}},
                               {"status", "pending"},
                               {"createdAt", date(0, 9)},
                               {"expiresAt", "2027-01-31T09:00:00.000Z"}}})},
                {"autoConfirm", false},
                {"autoConfirmCategories", Json::array()},
                {"orgImpose", false}};
        }
        conversations[id] = std::move(c);
    }

    // Une bannière (accueil, discussion et note) et une carte d'annonce.
    const Json annonce = {{"id", "com_demo_orion"},
                          {"forme", "banniere"},
                          {"genre", "nouveaute"},
                          {"etiquette", "Nouveau"},
                          {"titre", "Les projets arrivent"},
                          {"message", "Rassemblez notes, documents et conversations d'un même dossier."},
                          {"emplacements", Json::array({"accueil", "discussion", "note"})},
                          {"boutons", Json::array({{{"rang", 1},
                                                    {"libelle", "Voir les projets"},
                                                    {"type", "page"},
                                                    {"cible", "projets"}}})},
                          {"reporter", "Plus tard"}};
    const Json carte = serveur::carteDAnnonceDeDemonstration();

    // Les documents des bases de connaissances partagées, avec leurs facettes.
    const auto documentDeBase = [](const char* base, const char* nomDeBase, const char* id, const char* nom,
                                   const char* texte, int jours, const char* nature) {
        // The facet value is wrapped in a list even when there is one, so the shape stays the same
        // for a document with several.
        return Json{{"knowledge_base", base},
                    {"knowledge_base_name", nomDeBase},
                    {"document", nom},
                    {"document_id", id},
                    {"text", texte},
                    {"date", date(jours)},
                    {"facettes", {{"nature", Json::array({nature})}}}};
    };
    const Json recherche = {
        {"documents",
         Json::array({documentDeBase("rh", "Ressources humaines", "kb_demo_1", "Guide d'accueil",
                                     "# Guide d'accueil\n\nLa première semaine, le matériel et les contacts utiles.", 3,
                                     "Guide"),
                      documentDeBase("rh", "Ressources humaines", "kb_demo_2", "Contrat type",
                                     "Le contrat de travail, la période d'essai et les congés.", 12, "Contrat"),
                      documentDeBase("ventes", "Équipe commerciale", "kb_demo_3", "Grille tarifaire Orion",
                                     "Les offres Essentiel et Équipe du lancement Orion.", 6, "Grille")})}};

    // Les documents produits : 45 en tout (deux pages de la liste), de formats variés ; certains
    // ont un PDF, d'autres se reprennent, quelques-uns n'ont pas d'origine.
    const char* formats[] = {"xlsx", "docx", "pptx", "md", "html", "csv"};
    const char* sujetsDeFichiers[] = {"Budget prévisionnel", "Compte rendu", "Présentation Orion", "Notes de lecture",
                                      "Page d'accueil", "Export des ventes", "Plan de formation"};
    // These 44 files and the price file of the conversation make the 45. Both bounds count: the
    // ids run from fi_demo_01 to fi_demo_44.
    for (int i = 1; i <= 44; ++i) {
        // Formats turn by 6 and subjects by 7, so the pairs repeat after 42 files, and the number
        // in the name still tells them apart: file 1 is "Compte rendu 1.docx", file 43 is "Compte
        // rendu 43.docx".
        const std::string format = formats[i % 6];
        const std::string id = "fi_demo_" + numero(i, 2);
        Json f = {{"id", id},
                  {"filename", std::string(sujetsDeFichiers[i % 7]) + " " + std::to_string(i) + "." + format},
                  {"format", format},
                  {"bytes", 1200 * i + 340},
                  {"createdAt", date(i % 30, 9 + i % 8)},
                  {"origin", "assistant"},
                  {"contenu", "Document de démonstration " + std::to_string(i) + "."}};
        // Multiples of 5 get no origin label, which makes eight files without one. The others
        // quote the title of a demonstration conversation, as text and not as a link by id.
        if (i % 5 != 0)
            f["originLabel"] = "Discussion « " + std::string(sujets[i % 12]) + " »";
        // The three office formats, reached when i % 6 is 0, 1 or 2; the address is built from the
        // id and must follow it if the id's form changes.
        if (format == "docx" || format == "pptx" || format == "xlsx")
            f["pdfUrl"] = "/api/files/" + id + "/pdf";
        if (i % 3 == 0)
            f["reprenable"] = true;
        fichiers[id] = std::move(f);
    }

    // The tree is wrapped under "dossiers", the shape that the folder routes read. Each deposit
    // takes serialized text, so later changes to these objects would not reach the store.
    deposer("/arborescence", Json{{"dossiers", arbre}}.dump());
    deposer("/recherche", recherche.dump());
    deposer("/notes", notes.dump());
    deposer("/partage", partages.dump());
    deposer("/projets", Json{{"p_demo_orion", projet}}.dump());
    // The same key as in the deposit before it; a project and its content are matched by this id.
    deposer("/projetsContenu", Json{{"p_demo_orion", contenuDuProjet}}.dump());
    deposer("/conversations", conversations.dump());
    deposer("/fichiers", fichiers.dump());
    deposer("/actions", actions.dump());
    // The banner and the card share one deposit, beside the delay before the next reading, given
    // in seconds as the key's ending says.
    deposer("/rapports/communications",
            Json{{"banniere", annonce}, {"carte", carte}, {"prochaineLectureS", 600}}.dump());
}
