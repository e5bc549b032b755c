// L'historique des notes, sous "historique/{note}" : "evenements" (le plus
// récent d'abord, servis par pages de "taille", 2 par défaut, le curseur étant
// la position du suivant) et "versions" (la plus récente d'abord : "id",
// "date", "titre", "text", "auteurs"). La restauration garde l'état courant
// comme une version, remet celui de la version choisie et note l'événement.

#include "ServeurLocal/Familles/NotesServies.h"

#include <algorithm>

namespace serveur {

namespace {

Json& historique(Appel& a, const std::string& id) {
    auto& h = a.donnees["historique"][id];
    if (!h.is_object()) {
        h = Json::object();
    }
    for (const char* cle : {"evenements", "versions"}) {
        if (!h.contains(cle)) {
            h[cle] = Json::array();
        }
    }
    return h;
}

template <typename F>
Traitement surNoteHistorique(F f) {
    return [f](Appel& a) {
        preparer(a.donnees);
        if (noteDuMagasin(a, a.params[0]) == nullptr) {
            return a.refuser(404, "Note introuvable.");
        }
        f(a, a.params[0]);
    };
}

std::vector<std::string> paragraphes(const std::string& texte) {
    std::vector<std::string> r;
    size_t debut = 0;
    while (debut <= texte.size()) {
        const auto fin = texte.find("\n\n", debut);
        const std::string p = texte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
        if (!p.empty()) {
            r.push_back(p);
        }
        if (fin == std::string::npos) {
            break;
        }
        debut = fin + 2;
    }
    return r;
}

// Les segments d'une version comparée à la précédente, paragraphe par paragraphe.
Json segments(const std::string& texte, const std::string* precedent) {
    Json r = Json::array();
    const auto ceux = paragraphes(texte);
    const auto avant = precedent != nullptr ? paragraphes(*precedent) : std::vector<std::string>();
    for (const auto& p : ceux) {
        const bool garde = std::find(avant.begin(), avant.end(), p) != avant.end();
        r.push_back({{"etat", precedent == nullptr || !garde ? "ajoute" : "inchange"}, {"markdown", p}});
    }
    for (const auto& p : avant) {
        if (std::find(ceux.begin(), ceux.end(), p) == ceux.end()) {
            r.push_back({{"etat", "supprime"}, {"markdown", p}});
        }
    }
    return r;
}

Json auteur(const Appel& a) {
    return {{"nom", a.utilisateur->nom}, {"initiales", a.utilisateur->nom.substr(0, 1)}, {"couleur", 1}, {"moi", true}};
}

}  // namespace

void routesHistorique(Routeur& r) {
    r.magasin("historique", {"historique"});
    r.ajouter("GET", "/api/assistant/notes/{id}/activite", surNoteHistorique([](Appel& a, const std::string& id) {
                  Json& h = historique(a, id);
                  const auto& evenements = h["evenements"];
                  const size_t taille = h.value("taille", 2);
                  size_t debut = 0;
                  if (a.aParam("avant")) {
                      const std::string avant = a.param("avant");
                      if (avant.empty() || avant.find_first_not_of("0123456789") != std::string::npos ||
                          std::stoul(avant) > evenements.size()) {
                          return a.refuser(400, "Curseur illisible.");
                      }
                      debut = std::stoul(avant);
                  }
                  Json page = Json::array();
                  for (size_t i = debut; i < evenements.size() && i < debut + taille; ++i) {
                      page.push_back(evenements[i]);
                  }
                  Json reponse = {{"evenements", page}};
                  if (debut + taille < evenements.size()) {
                      reponse["suite"] = std::to_string(debut + taille);
                  }
                  a.repondre(200, reponse);
              }));

    r.ajouter("GET", "/api/assistant/notes/{id}/versions", surNoteHistorique([](Appel& a, const std::string& id) {
                  const Json note = noteServie(a, *noteDuMagasin(a, id));
                  Json versions = Json::array({{{"id", "actuelle"},
                                                {"date", note["updatedAt"]},
                                                {"auteurs", Json::array()},
                                                {"libelle", "Version actuelle"}}});
                  for (const auto& v : historique(a, id)["versions"]) {
                      versions.push_back({{"id", v["id"]},
                                          {"date", v.value("date", "")},
                                          {"auteurs", v.value("auteurs", Json::array())},
                                          {"parQui", v.value("parQui", "")},
                                          {"raison", v.value("raison", "")},
                                          {"libelle", v.value("libelle", "")},
                                          {"actuelle", false}});
                  }
                  a.repondre(200, {{"versions", versions}});
              }));

    r.ajouter(
        "GET", "/api/assistant/notes/{id}/versions/{version}", surNoteHistorique([](Appel& a, const std::string& id) {
            const auto& versions = historique(a, id)["versions"];
            // L'état courant de la note, comparé à la dernière version gardée ; il ne se restaure pas.
            if (a.params[1] == "actuelle") {
                const Json note = noteServie(a, *noteDuMagasin(a, id));
                const std::string texte = note.value("text", "");
                std::string precedent;
                if (!versions.empty()) {
                    precedent = versions[0].value("text", "");
                }
                return a.repondre(200, {{"id", "actuelle"},
                                        {"date", note.value("updatedAt", "")},
                                        {"titre", note.value("title", "")},
                                        {"segments", segments(texte, versions.empty() ? nullptr : &precedent)},
                                        {"restaurable", false}});
            }
            for (size_t i = 0; i < versions.size(); ++i) {
                const auto& v = versions[i];
                if (v["id"] != a.params[1]) {
                    continue;
                }
                const std::string texte = v.value("text", "");
                std::string precedent;
                if (i + 1 < versions.size()) {
                    precedent = versions[i + 1].value("text", "");
                }
                return a.repondre(200, {{"id", v["id"]},
                                        {"date", v.value("date", "")},
                                        {"titre", v.value("titre", "")},
                                        {"auteurs", v.value("auteurs", Json::array())},
                                        {"parQui", v.value("parQui", "")},
                                        {"libelle", v.value("libelle", "")},
                                        {"segments", segments(texte, i + 1 < versions.size() ? &precedent : nullptr)},
                                        {"restaurable", droitsSurLaNote(a, id).modifier}});
            }
            a.refuser(404, "Version introuvable.");
        }));

    r.ajouter("POST", "/api/assistant/notes/{id}/versions/{version}/restaurer",
              surNoteHistorique([](Appel& a, const std::string& id) {
                  if (!droitsSurLaNote(a, id).modifier) {
                      return a.refuser(403, "Vous ne pouvez pas modifier cette note.");
                  }
                  if (bailRefuse(a, id)) {
                      return;
                  }
                  Json& h = historique(a, id);
                  auto& versions = h["versions"];
                  const auto v = std::find_if(versions.begin(), versions.end(),
                                              [&](const Json& x) { return x["id"] == a.params[1]; });
                  if (v == versions.end()) {
                      return a.refuser(404, "Version introuvable.");
                  }
                  const Json choisie = *v;
                  Json& note = *noteDuMagasin(a, id);
                  const Json ancienne = {{"id", nouvelId("v_")},
                                         {"date", maintenant()},
                                         {"titre", note.value("title", "")},
                                         {"text", note.value("text", "")},
                                         {"auteurs", Json::array({auteur(a)})},
                                         {"raison", "restauration"}};
                  versions.insert(versions.begin(), ancienne);
                  note["title"] = choisie.value("titre", note.value("title", ""));
                  note["text"] = choisie.value("text", "");
                  nouvelleVersion(note);
                  const Json evenement = {
                      {"id", nouvelId("ev_")},  {"acteur", auteur(a)},
                      {"type", "restauration"}, {"phrase", a.utilisateur->nom + " a restauré une version."},
                      {"date", maintenant()},   {"versionDu", choisie.value("date", "")}};
                  h["evenements"].insert(h["evenements"].begin(), evenement);
                  a.repondre(200, noteServie(a, note));
              }));
}

}  // namespace serveur
