// La réunion d'agenda d'une note dans la doublure : la demande reçue est gardée
// sous donnees["agendaDeNote"][id], et la note montre sa réunion sous
// "evenement". Une réunion servie reprend le titre et les horaires de l'agenda
// servi (donnees["comptesConnectes"]["agenda"]) quand elle y figure.

#include "ServeurLocal/Familles/Bail.h"
#include "ServeurLocal/Familles/Famille.h"
#include "ServeurLocal/Familles/NotesServies.h"

namespace serveur {

namespace {

bool texte(const Json& j, const char* cle) {
    return j.contains(cle) && j[cle].is_string();
}

// La personne telle que la note la montre ; "" quand le nom manque.
Json personne(const Json& p) {
    Json r = {{"nom", texte(p, "nom") ? p["nom"] : Json("")}};
    for (const char* cle : {"email", "reponse"})
        if (texte(p, cle))
            r[cle] = p[cle];
    r["soi"] = p.value("soi", false);
    r["organisateur"] = p.value("organisateur", false);
    return r;
}

bool evenementValable(const Json& e) {
    if (!e.is_object() || !e.contains("participants") || !e["participants"].is_array())
        return false;
    for (const char* cle : {"id", "titre", "debut", "fin"})
        if (!texte(e, cle))
            return false;
    for (const auto& p : e["participants"])
        if (!p.is_object() || !p.contains("soi") || !p["soi"].is_boolean() || !p.contains("organisateur") ||
            !p["organisateur"].is_boolean())
            return false;
    return true;
}

// La version monte d'un cran, qu'elle soit gardée en entier ou en texte décimal.
void nouvelleVersionDeLAgenda(Json& note) {
    if (note.contains("version") && note["version"].is_number_integer()) {
        note["version"] = note["version"].get<long long>() + 1;
    } else if (note.contains("version") && note["version"].is_string()) {
        const std::string v = note["version"].get<std::string>();
        if (!v.empty() && v.size() < 18 && v.find_first_not_of("0123456789") == std::string::npos)
            note["version"] = std::to_string(std::stoll(v) + 1);
    }
    note["updatedAt"] = maintenant();
}

// La note telle que le client la lit : la version y est un texte, le genre
// "note" quand le magasin n'en dit rien, le chemin de son dossier.
Json servie(const Appel& a, const Json& note) {
    Json r = note;
    poserLeCheminDuDossier(a, r);
    if (!r.contains("type"))
        r["type"] = "note";
    if (r.contains("version") && r["version"].is_number_integer())
        r["version"] = std::to_string(r["version"].get<long long>());
    return r;
}

}  // namespace

void routesAgendaDeNote(Routeur& r) {
    r.magasin("agendaDeNote", {"agendaDeNote"});
    r.ajouter("PUT", "/api/assistant/notes/{id}/evenement", [](Appel& a) {
        Json& notes = a.donnees["notes"];
        if (!notes.is_object() || !notes.contains(a.params[0])) {
            a.refuser(404, "Note introuvable.");
            return;
        }
        // Une écriture gardée : le bail vivant de la note doit être celui de l'envoyeur.
        if (!bailValable(a, a.params[0])) {
            refuserBailPerdu(a, a.params[0]);
            return;
        }
        const Json demande = a.corps();
        if (!texte(demande, "source")) {
            a.refuser(400, "Réunion illisible.");
            return;
        }
        const std::string source = demande["source"].get<std::string>();
        Json evenement;
        if (source == "appareil") {
            if (!demande.contains("evenement") || !evenementValable(demande["evenement"])) {
                a.refuser(400, "Événement de l'appareil illisible.");
                return;
            }
            const Json& e = demande["evenement"];
            evenement = {{"source", "appareil"},
                         {"id", e["id"]},
                         {"titre", e["titre"]},
                         {"debut", e["debut"]},
                         {"fin", e["fin"]}};
            for (const char* cle : {"lieu", "lienVisio", "lien", "description"})
                if (texte(e, cle))
                    evenement[cle] = e[cle];
            if (e.contains("organisateur") && e["organisateur"].is_object())
                evenement["organisateur"] = personne(e["organisateur"]);
            evenement["participants"] = Json::array();
            for (const auto& p : e["participants"])
                evenement["participants"].push_back(personne(p));
        } else {
            if (!texte(demande, "id")) {
                a.refuser(400, "Réunion illisible.");
                return;
            }
            evenement = {{"source", source}, {"id", demande["id"]}, {"titre", "Réunion"}};
            const Json::json_pointer ou("/comptesConnectes/agenda/reunions");
            const Json& donnees = a.donnees;
            if (donnees.contains(ou) && donnees[ou].is_array())
                for (const auto& reunion : donnees[ou])
                    if (reunion.is_object() && reunion.value("id", "") == demande["id"].get<std::string>())
                        for (const char* cle : {"titre", "debut", "fin", "lieu", "lienVisio"})
                            if (texte(reunion, cle))
                                evenement[cle] = reunion[cle];
        }
        Json& note = notes[a.params[0]];
        note["evenement"] = evenement;
        nouvelleVersionDeLAgenda(note);
        a.repondre(200, servie(a, note));
        // En dernier : une clé neuve du magasin déplace les autres (références perdues).
        a.donnees["agendaDeNote"][a.params[0]] = demande;
    });

    r.ajouter("DELETE", "/api/assistant/notes/{id}/evenement", [](Appel& a) {
        Json& notes = a.donnees["notes"];
        if (!notes.is_object() || !notes.contains(a.params[0])) {
            a.refuser(404, "Note introuvable.");
            return;
        }
        if (a.donnees.contains("agendaDeNote"))
            a.donnees["agendaDeNote"].erase(a.params[0]);
        Json& note = notes[a.params[0]];
        note.erase("evenement");
        nouvelleVersionDeLAgenda(note);
        a.repondre(200, servie(a, note));
    });
}

}  // namespace serveur
