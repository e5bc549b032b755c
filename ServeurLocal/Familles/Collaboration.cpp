// La présence des éditeurs d'une note : donnees["presences"][note][jeton] =
// {"label", "seq", "blocs", "vu", "vuMs"} ; une présence qui ne bat plus
// s'éteint (BlocsCollab.h). Les opérations de blocs arrivent sur l'écriture
// de la note (PUT avec X-Quorel-Fusion "operations", voir Notes.cpp) ; la
// réponse au pouls rend les blocs de la note tels que les autres les ont laissés.

#include "ServeurLocal/Familles/BlocsCollab.h"
#include "ServeurLocal/Familles/Famille.h"

#include <cstdint>

namespace serveur {

namespace {

// Gives the client a string in all cases: integer 7 becomes "7", a string is kept, anything else
// becomes "0".
std::string versionDe(const Json& n) {
    const auto it = n.find("version");
    if (it != n.end() && it->is_number_integer())
        return std::to_string(it->get<std::int64_t>());
    return it != n.end() && it->is_string() ? it->get<std::string>() : "0";
}

}  // namespace

void routesCollaboration(Routeur& r) {
    r.magasin("collaboration", {"presences", "collab"});
    r.ajouter("POST", "/api/assistant/notes/{id}/presence", [](Appel& a) {
        const std::string& id = a.params[0];
        // Tested before donnees["presences"][id] is touched, because operator[] would create an
        // entry for a note that does not exist.
        if (!a.donnees.contains("notes") || !a.donnees["notes"].contains(id))
            return a.refuser(404, "Note introuvable.");
        const Json c = a.corps();
        if (!c.contains("holder") || !c["holder"].is_string() || c["holder"].get<std::string>().empty())
            return a.refuser(400, "Le titulaire manque.");
        const std::string jeton = c["holder"].get<std::string>();
        Json& presences = a.donnees["presences"][id];
        // Leaving comes before the seq check, so a release needs no pulse number; erasing an
        // unknown token does nothing.
        if (vrai(c, "relacher")) {
            if (presences.is_object())
                presences.erase(jeton);
            return a.ok();
        }
        if (!c.contains("seq") || !c["seq"].is_number_integer())
            return a.refuser(400, "Le numéro du pouls manque.");
        const Json blocs = c.contains("blocs") && c["blocs"].is_array() ? c["blocs"] : Json::array();
        // Purging before the blocks are shared out lets this same pulse obtain what an expired
        // editor was holding.
        oublierLesPresencesEchues(a.donnees, id);
        // Un bloc déjà tenu par un autre éditeur lui reste.
        Json accordes = Json::array(), refuses = Json::array(), reservations = Json::array(), tenus = Json::array();
        // First come, first served, block by block. If another editor holds b000001 and this pulse
        // asks for b000001 and b000002, the first goes to refuses and the second to accordes. The
        // caller's own previous entry is skipped, so renewing a hold succeeds.
        for (const auto& b : blocs) {
            const std::string bloc = b.value("id", "");
            // This local string hides the function tenuPar inside the loop.
            std::string tenuPar;
            if (presences.is_object())
                for (const auto& [autre, p] : presences.items())
                    if (autre != jeton)
                        for (const auto& sien : p.value("blocs", Json::array()))
                            if (sien.value("id", "") == bloc)
                                tenuPar = p.value("label", "");
            if (tenuPar.empty()) {
                accordes.push_back(bloc);
                tenus.push_back(b);
            }
            if (!tenuPar.empty())
                refuses.push_back(Json{{"bloc", bloc}, {"raison", "tenu"}, {"libelle", tenuPar}});
        }
        // Lists the blocks held by the others whether or not this pulse asked for them, so the
        // client learns of holds it did not run into.
        if (presences.is_object())
            for (const auto& [autre, p] : presences.items())
                if (autre != jeton)
                    for (const auto& sien : p.value("blocs", Json::array()))
                        reservations.push_back(Json{{"bloc", sien.value("id", "")}, {"libelle", p.value("label", "")}});
        Json autres = Json::array();
        if (presences.is_object())
            for (const auto& [autre, p] : presences.items())
                if (autre != jeton) {
                    Json presence{{"libelle", p.value("label", "")}};
                    // Only the first block other than "@titre" is shown; an editor holding just
                    // the title appears without a "bloc" key.
                    for (const auto& sien : p.value("blocs", Json::array()))
                        if (sien.value("id", "") != "@titre") {
                            presence["bloc"] = sien.value("id", "");
                            break;
                        }
                    autres.push_back(presence);
                }
        // The entry is replaced whole: a block left out of this pulse is released, and refused
        // ones are not stored, which keeps a block from having two holders. vuMs is the time the
        // purge compares.
        presences[jeton] = Json{{"label", c.value("label", "")},
                                {"seq", c["seq"]},
                                {"blocs", tenus},
                                {"vu", maintenant()},
                                {"vuMs", maintenantMs()}};
        Json& n = a.donnees["notes"][id];
        Json reponse{{"seq", c["seq"]},      {"version", versionDe(n)}, {"title", n.value("title", "")},
                     {"accordes", accordes}, {"refuses", refuses},      {"reservations", reservations},
                     {"presences", autres}};
        // Ce que les autres ont changé : les blocs et le texte de la note.
        if (n.contains("blocs")) {
            // Sent only once the note has blocks, so a mere pulse does not split the text of a
            // note that has none.
            reponse["texte"] = n.value("text", "");
            reponse["blocs"] = blocsDe(n);
        }
        a.repondre(200, reponse);
    });
}

}  // namespace serveur
