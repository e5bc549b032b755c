// L'historique des notes, sous "historique/{note}" : "evenements" (le plus
// récent d'abord, servis par pages de "taille", 2 par défaut, le curseur étant
// la position du suivant) et "versions" (la plus récente d'abord : "id",
// "date", "titre", "text", "auteurs"). Une écriture du texte ou du titre garde
// l'état d'avant d'une autre séance comme une version (garderLEtatDAvant). La
// restauration garde l'état courant comme une version, remet celui de la
// version choisie et note l'événement.

#include "ServeurLocal/Familles/NotesServies.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

namespace serveur {

namespace {

// Hands out the note's history by reference into the store and completes it first, so callers
// index "evenements" and "versions" without testing for them. Reading the history of a note that
// has none therefore leaves an empty entry behind.
Json& historique(Appel& a, const std::string& id) {
    auto& h = a.donnees["historique"][id];
    if (!h.is_object()) {
        h = Json::object();
    }
    // A list already there is kept: an entry deposited with just "taille" gains two empty arrays
    // beside it.
    for (const char* cle : {"evenements", "versions"}) {
        if (!h.contains(cle)) {
            h[cle] = Json::array();
        }
    }
    return h;
}

// Wraps a handler so that the store is prepared and the note known to exist before it runs. That
// is why the handlers below dereference noteDuMagasin without a null test; the note's id is
// params[0] and, where the path has one, the version's id is params[1].
template <typename F>
Traitement surNoteHistorique(F f) {
    // f is captured by copy, since the returned handler outlives this call.
    return [f](Appel& a) {
        preparer(a.donnees);
        if (noteDuMagasin(a, a.params[0]) == nullptr) {
            return a.refuser(404, "Note introuvable.");
        }
        f(a, a.params[0]);
    };
}

// Les paragraphes d'un texte, séparés par des lignes vides ; un bloc de code
// garde les siennes. Un premier titre qui redit celui de la note n'en est pas :
// l'aperçu montre déjà le titre.
std::vector<std::string> paragraphes(const std::string& texte, const std::string& titre) {
    std::vector<std::string> r;
    std::string courant;
    bool dansLeCode = false;
    size_t debut = 0;
    // The "<=" gives the last line its turn even when it is empty. An empty text goes round once,
    // with one empty line, and yields no paragraph.
    while (debut <= texte.size()) {
        size_t fin = texte.find('\n', debut);
        if (fin == std::string::npos)
            fin = texte.size();
        const std::string ligne = texte.substr(debut, fin - debut);
        debut = fin + 1;
        const std::string nette = rogne(ligne);
        // The toggle comes before the blank-line test, and the fence line itself stays in the
        // paragraph. A fence left open keeps all the rest of the text in one paragraph.
        if (nette.rfind("```", 0) == 0 || nette.rfind("~~~", 0) == 0)
            dansLeCode = !dansLeCode;
        if (nette.empty() && !dansLeCode) {
            if (!courant.empty())
                r.push_back(courant);
            courant.clear();
            continue;
        }
        // The line is added as written, indentation included; the trimmed copy serves the tests
        // alone. "a\nb\n\nc" gives "a\nb" then "c".
        courant += (courant.empty() ? "" : "\n") + ligne;
    }
    // The last paragraph may have no blank line after it to push it, so it is pushed here.
    if (!rogne(courant).empty())
        r.push_back(courant);
    // The heading must stand alone in its paragraph. With the title "Courses", "# Courses"
    // followed by a blank line is dropped, but "# Courses\nlait" stays, as dropping it would lose
    // "lait".
    if (!r.empty() && r.front().rfind("# ", 0) == 0 && r.front().find('\n') == std::string::npos &&
        rogne(r.front().substr(2)) == rogne(titre))
        r.erase(r.begin());
    return r;
}

// Les segments d'une version comparée à la précédente, dans l'ordre du texte :
// les paragraphes gardés, retirés et ajoutés ; un ajout qui suit un retrait le
// modifie. Sans version précédente, rien n'a changé.
Json segments(const std::string& texte, const std::string& titre, const std::string* precedent,
              const std::string& titrePrecedent) {
    const auto apres = paragraphes(texte, titre);
    Json r = Json::array();
    // A null pointer differs from an empty text: null marks everything "inchange", while an empty
    // previous text would mark everything "ajoute".
    if (precedent == nullptr) {
        for (const auto& p : apres)
            r.push_back({{"etat", "inchange"}, {"markdown", p}});
        return r;
    }
    const auto avant = paragraphes(*precedent, titrePrecedent);
    // La plus longue suite commune, de la fin vers le début.
    const size_t n = avant.size(), m = apres.size();
    // lcs[i][j] is the length of the longest common run of paragraphs, in order, between avant
    // from i and apres from j. The extra row and column of zeros stand for the end of each side
    // and spare the loops a bounds test.
    std::vector<std::vector<size_t>> lcs(n + 1, std::vector<size_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[i][j] = avant[i] == apres[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    size_t i = 0, j = 0, retraitsEnSuite = 0;
    // From A, B, C to A, X, C: A is kept; at B against X both table cells are 1, and the tie goes
    // to the removal, so B is "supprime"; X then follows a removal and becomes "modifie"; C is
    // kept. Were the tie to go to the addition, X would come first and be "ajoute".
    while (i < n || j < m) {
        if (i < n && j < m && avant[i] == apres[j]) {
            r.push_back({{"etat", "inchange"}, {"markdown", apres[j]}});
            ++i, ++j;
            // A kept paragraph breaks the pairing, so an addition further on is not taken for a
            // change of something removed before it.
            retraitsEnSuite = 0;
        } else if (i < n && (j == m || lcs[i + 1][j] >= lcs[i][j + 1])) {
            r.push_back({{"etat", "supprime"}, {"markdown", avant[i++]}});
            ++retraitsEnSuite;
        } else {
            // Each removal pairs with one addition at most: two removals followed by three
            // additions give "modifie", "modifie", "ajoute".
            const bool modifie = retraitsEnSuite > 0;
            if (modifie)
                --retraitsEnSuite;
            r.push_back({{"etat", modifie ? "modifie" : "ajoute"}, {"markdown", apres[j++]}});
        }
    }
    return r;
}

// Une date ISO-8601 du magasin en secondes, rien quand elle ne se lit pas.
std::optional<std::time_t> secondes(const std::string& date) {
    std::tm tm{};
    // All six fields must be read. What follows the seconds, such as ".000Z", is ignored, so dates
    // are compared to the second.
    if (std::sscanf(date.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec) != 6)
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0: 2026-01 becomes 126 and 0. timegm then
    // reads the fields as UTC, whatever the machine's time zone.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return timegm(&tm);
}

// Needs a connected user: a.utilisateur is dereferenced without a test.
Json auteur(const Appel& a) {
    return {{"nom", a.utilisateur->nom}, {"initiales", a.utilisateur->nom.substr(0, 1)}, {"couleur", 1}, {"moi", true}};
}

}  // namespace

// Called once the write is done, with a copy of the note taken before it. It must be a copy and
// not a reference into the store, because the note has already changed there and preparer may move
// what the store holds.
void garderLEtatDAvant(Appel& a, const std::string& id, const Json& avant) {
    const std::string texte = texteDe(avant, "text");
    const std::string titre = texteDe(avant, "title");
    if (rogne(texte).empty() || a.utilisateur == nullptr)
        return;
    // Dans une même séance d'écriture, l'état d'avant n'est qu'un pas de la frappe.
    const auto quand = secondes(texteDe(avant, "updatedAt"));
    const auto present = secondes(maintenant());
    // The gap runs from the last write, so steady typing keeps pushing it back and no version is
    // kept until a pause reaches separationDesSeances. If either date cannot be read, the state is
    // kept.
    if (quand && present && *present - *quand < separationDesSeances)
        return;
    preparer(a.donnees);
    Json& versions = historique(a, id)["versions"];
    // Compared with the newest version alone; the same text further down the list does not prevent
    // a new entry.
    if (!versions.empty() && versions[0].value("text", "") == texte && versions[0].value("titre", "") == titre)
        return;
    Json version = {{"id", nouvelId("v_")},
                    {"date", texteDe(avant, "updatedAt").empty() ? maintenant() : texteDe(avant, "updatedAt")},
                    {"titre", titre},
                    {"text", texte},
                    {"auteurs", Json::array({auteur(a)})},
                    {"parQui", "Par " + a.utilisateur->nom}};
    // Goes in front: the routes below take versions[0] as the latest and versions[i + 1] as the
    // one before versions[i].
    versions.insert(versions.begin(), std::move(version));
}

void routesHistorique(Routeur& r) {
    r.magasin("historique", {"historique"});
    r.ajouter("GET", "/api/assistant/notes/{id}/activite", surNoteHistorique([](Appel& a, const std::string& id) {
                  Json& h = historique(a, id);
                  const auto& evenements = h["evenements"];
                  const size_t taille = h.value("taille", 2);
                  size_t debut = 0;
                  // With five events and pages of two, the first call gives events 0 and 1 with
                  // "suite" "2", "avant=2" gives 2 and 3 with "4", and "avant=4" gives the last
                  // one with no "suite".
                  if (a.aParam("avant")) {
                      const std::string avant = a.param("avant");
                      // The digits are checked first because std::stoul throws on text that is not
                      // a number. A cursor equal to the number of events is accepted and gives an
                      // empty page.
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
                  // L'état courant : sa rangée se nomme « Version actuelle » d'elle-même, sans libellé redit.
                  Json versions =
                      Json::array({{{"id", "actuelle"}, {"date", note["updatedAt"]}, {"auteurs", Json::array()}}});
                  // Kept versions follow newest first. "id" is read without a default, so a
                  // deposited version must have one; the other fields may be missing. The text is
                  // not sent here.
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
                std::string precedent, titrePrecedent;
                if (!versions.empty()) {
                    precedent = versions[0].value("text", "");
                    titrePrecedent = versions[0].value("titre", "");
                }
                return a.repondre(200, {{"id", "actuelle"},
                                        {"date", note.value("updatedAt", "")},
                                        {"titre", note.value("title", "")},
                                        {"segments", segments(texte, note.value("title", ""),
                                                              versions.empty() ? nullptr : &precedent, titrePrecedent)},
                                        {"restaurable", false}});
            }
            // Newest first, so the version to compare with is at i + 1. The oldest one has no
            // predecessor and shows all its paragraphs as unchanged.
            for (size_t i = 0; i < versions.size(); ++i) {
                const auto& v = versions[i];
                if (v["id"] != a.params[1]) {
                    continue;
                }
                const std::string texte = v.value("text", "");
                std::string precedent, titrePrecedent;
                if (i + 1 < versions.size()) {
                    precedent = versions[i + 1].value("text", "");
                    titrePrecedent = versions[i + 1].value("titre", "");
                }
                // "restaurable" rests on the same right that the restoration below checks.
                return a.repondre(
                    200, {{"id", v["id"]},
                          {"date", v.value("date", "")},
                          {"titre", v.value("titre", "")},
                          {"auteurs", v.value("auteurs", Json::array())},
                          {"parQui", v.value("parQui", "")},
                          {"libelle", v.value("libelle", "")},
                          {"segments", segments(texte, v.value("titre", ""),
                                                i + 1 < versions.size() ? &precedent : nullptr, titrePrecedent)},
                          {"restaurable", droitsSurLaNote(a, id).modifier}});
            }
            a.refuser(404, "Version introuvable.");
        }));

    r.ajouter("POST", "/api/assistant/notes/{id}/versions/{version}/restaurer",
              surNoteHistorique([](Appel& a, const std::string& id) {
                  if (!droitsSurLaNote(a, id).modifier) {
                      return a.refuser(403, "Vous ne pouvez pas modifier cette note.");
                  }
                  // When the lease refuses, the route stops and adds no answer of its own. This
                  // and the other refusals come before the first change to the note or its
                  // versions.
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
                  // A copy, because the insertion below shifts the array and invalidates the
                  // iterator v.
                  const Json choisie = *v;
                  Json& note = *noteDuMagasin(a, id);
                  // Must be built before the title and text are overwritten. Unlike
                  // garderLEtatDAvant, it is kept whatever its text or age. Restoring v1 from v2,
                  // v1 gives new, v2, v1: nothing leaves the list, so a restoration can itself be
                  // undone.
                  const Json ancienne = {{"id", nouvelId("v_")},
                                         {"date", maintenant()},
                                         {"titre", note.value("title", "")},
                                         {"text", note.value("text", "")},
                                         {"auteurs", Json::array({auteur(a)})},
                                         {"raison", "restauration"}};
                  versions.insert(versions.begin(), ancienne);
                  // A version without a title leaves the note's title alone, whereas one without a
                  // text empties the note.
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
