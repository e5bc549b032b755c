// Le partage des notes, sous "partage" : personnes invitées, réglages, lien
// public et projet ; chaque changement rend la vue entière. Les membres de
// l'espace que l'on peut inviter sont sous "partageMembres" (deux par défaut).

#include "ServeurLocal/Familles/NotesServies.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace serveur {

namespace {

// Serves the sharing routes of a note from one JSON record per note id, kept in
// a.donnees["partage"] and created on first access by partage(). A request passes through
// surNotePartage, which checks that the note exists, and for managing or inviting through a second
// wrapper that checks rights. The handler then validates its body, changes the record and usually
// answers with vuePartage, which rebuilds the whole view. Nothing is rolled back, so refusals have
// to come before the changes. Apart from the routes, poserLAccesDuLecteur writes onto a note what
// its reader may do with it.
const Json& rolesOfferts() {
    static const Json roles = Json::array({
        {{"valeur", "lecture"}, {"libelle", "Lecteur"}, {"description", "Peut lire la note."}},
        {{"valeur", "commentaire"}, {"libelle", "Commentateur"}, {"description", "Peut lire et commenter."}},
        {{"valeur", "edition"}, {"libelle", "Éditeur"}, {"description", "Peut modifier la note."}},
    });
    return roles;
}

// The "cle" values are what the lien-public route accepts as "expiration". "jamais" is also tested
// by name in vuePartage, which then leaves out "expire", so renaming that key means changing both
// places.
const Json& expirations() {
    static const Json e = Json::array({
        {{"cle", "7j"}, {"libelle", "7 jours"}},
        {{"cle", "30j"}, {"libelle", "30 jours"}},
        {{"cle", "jamais"}, {"libelle", "Jamais"}},
    });
    return e;
}

// Returns an empty string for a role outside the table, and roleOffert relies on that to reject
// it. "proprietaire" is such a role: it gives "", so ownership cannot be handed out by an
// invitation or a role change. An entry added to the table therefore needs a non-empty label.
std::string libelleDuRole(const std::string& valeur) {
    for (const auto& r : rolesOfferts()) {
        if (r["valeur"] == valeur) {
            return r["libelle"];
        }
    }
    return {};
}

// The string test comes first because get<std::string>() throws on another JSON type. Callers pass
// a null Json when the body has no role, and that is refused here too.
bool roleOffert(const Json& role) {
    return role.is_string() && !libelleDuRole(role.get<std::string>()).empty();
}

std::string initiales(const std::string& nom) {
    std::string r;
    bool debutDeMot = true;
    for (unsigned char c : nom) {
        if (c == ' ') {
            debutDeMot = true;
        } else if (debutDeMot && std::isalpha(c) && r.size() < 2) {
            r += static_cast<char>(std::toupper(c));
            debutDeMot = false;
        } else {
            // Any other byte also ends the start of the word, so a word that opens with a digit or
            // a sign adds no initial: "3 Amis" gives "A", from its second word.
            debutDeMot = false;
        }
    }
    return r;
}

// Returns a reference into the store, so what callers write through it is kept. Missing keys are
// filled one by one, which lets a record that holds only "proprietaireNom", for instance, keep it
// and still gain the arrays and objects that vuePartage reads without checking.
Json& partage(Appel& a, const std::string& id) {
    auto& p = a.donnees["partage"][id];
    if (!p.is_object()) {
        p = Json::object();
    }
    for (const char* cle : {"personnes"}) {
        if (!p.contains(cle)) {
            p[cle] = Json::array();
        }
    }
    if (!p.contains("reglages")) {
        p["reglages"] = {{"transcription", false}, {"copieExterne", false}, {"aUneTranscription", false}};
    }
    if (!p.contains("lien")) {
        p["lien"] = {{"actif", false}, {"synthesePublique", false}};
    }
    return p;
}

// operator[] inserts a null when the key is absent, which fails the array test and brings in the
// two default members. An array already in the store is kept as it is, even when empty.
const Json& membres(Appel& a) {
    preparer(a.donnees);
    auto& m = a.donnees["partageMembres"];
    if (!m.is_array()) {
        m = Json::array({
            {{"memberId", "m1"},
             {"nom", "Ana Martin"},
             {"initiales", "AM"},
             {"couleur", 2},
             {"adresse", "ana@example.org"}},
            {{"memberId", "m2"},
             {"nom", "Léo Petit"},
             {"initiales", "LP"},
             {"couleur", 5},
             {"adresse", "leo@example.org"}},
        });
    }
    return m;
}

// The note must exist, since the pointer from noteDuMagasin is dereferenced unchecked;
// surNotePartage guarantees it for the routes. Calling this also creates the share record when
// there is none, even for a GET.
Json vuePartage(Appel& a, const std::string& id) {
    const Json& note = *noteDuMagasin(a, id);
    Json& p = partage(a, id);
    const auto& lien = p["lien"];
    const bool actif = lien.value("actif", false);
    Json acces = {
        {"mode", actif ? "lien" : "invites"},
        {"modes", Json::array({{{"valeur", "invites"}, {"libelle", "Personnes invitées"}},
                               {{"valeur", "lien"}, {"libelle", "Toute personne disposant du lien"}}})},
        {"actif", actif},
    };
    // The url is read only for an active link, through a const reference, where operator[] needs
    // the key to exist. Whoever sets "actif" to true must therefore have set "url" as well. A
    // switched-off link shows neither address nor expiry.
    if (actif) {
        acces["url"] = lien["url"];
        if (lien.contains("expiration") && lien["expiration"] != "jamais") {
            acces["expire"] = lien["expiration"];
        }
    }
    acces["expiree"] = false;
    acces["expirations"] = expirations();
    acces["expirationParDefaut"] = "30j";
    acces["peutGerer"] = droitsSurLaNote(a, id).gerer;
    acces["synthese"] = {{"publique", lien.value("synthesePublique", false)},
                         {"presente", false},
                         {"libelle", "Montrer la synthèse"},
                         {"description", "Les visiteurs du lien voient la synthèse."}};
    acces["phrases"] = {{"titre", "Accès général"},
                        {"lisible", "Toute personne disposant du lien peut lire la note."},
                        {"activer", "Créer le lien"},
                        {"expiration", "Expiration du lien"},
                        {"expireLe", "Expire le"},
                        {"copier", "Copier le lien"},
                        {"copie", "Lien copié."},
                        {"desactiver", "Désactiver le lien"},
                        {"regenerer", "Régénérer le lien"},
                        {"confirmationDeRegeneration",
                         {{"titre", "Régénérer le lien ?"},
                          {"description", "L'ancien lien ne marchera plus."},
                          {"action", "Régénérer"}}}};
    // Les phrases que le lien gardé remplace (un test y pose un libellé long).
    if (lien.contains("phrases") && lien["phrases"].is_object())
        acces["phrases"].update(lien["phrases"]);
    // Le propriétaire : celui que garde le partage, sinon qui a partagé la note reçue, sinon soi.
    std::string nom = a.utilisateur != nullptr ? a.utilisateur->nom : std::string();
    // The owner's name is settled from weakest to strongest source: the current user, then a
    // non-empty "par" on a received note, then "proprietaireNom" of the share record on the next
    // line. With all three present, the last one wins.
    if (const auto recu = note.find("partage");
        recu != note.end() && recu->is_object() && !recu->value("par", "").empty())
        nom = recu->value("par", "");
    nom = p.value("proprietaireNom", nom);
    // "reste" is derived from the persons listed: with 3 of them it is 50 - 3 = 47. The project is
    // not in that array and does not count.
    Json v = {
        {"note", {{"id", id}, {"titre", note.value("title", "")}}},
        {"proprietaire", {{"nom", nom}, {"initiales", initiales(nom)}, {"couleur", 1}}},
        {"personnes", p["personnes"]},
        {"reglages", p["reglages"]},
        {"externeAutorise", true},
        {"roles", rolesOfferts()},
        // L'adresse entière de la note, de la même origine que le lien public.
        {"lien", {{"url", "https://quorel.example/notes/" + id}}},
        {"plafond", {{"max", 50}, {"reste", 50 - static_cast<int>(p["personnes"].size())}}},
        {"phrases", {{"lien", "Seules les personnes invitées peuvent ouvrir la note."}}},
        {"accesGeneral", acces},
    };
    // "projet" appears in the view only when the record has one, so a reader of the view has to
    // accept its absence.
    if (p.contains("projet")) {
        v["projet"] = p["projet"];
    }
    return v;
}

// Le traitement d'une route sur la note {id} : 404 sans la note.
template <typename F>
Traitement surNotePartage(F f) {
    // preparer runs before the store is searched. f is captured by copy because the returned
    // handler outlives this call. The handler passed in may count on the note existing at its
    // start and receives the first route parameter as its id.
    return [f](Appel& a) {
        preparer(a.donnees);
        if (noteDuMagasin(a, a.params[0]) == nullptr) {
            return a.refuser(404, "Note introuvable.");
        }
        f(a, a.params[0]);
    };
}

// Un changement du partage : seulement pour qui gère la note (son propriétaire).
template <typename F>
Traitement gestionDuPartage(F f) {
    // Built on surNotePartage, so an unknown note gives 404 before rights are looked at, and 403
    // is only answered for a note that exists.
    return surNotePartage([f](Appel& a, const std::string& id) {
        if (!droitsSurLaNote(a, id).gerer) {
            return a.refuser(403, "Seul le propriétaire peut gérer le partage de cette note.");
        }
        f(a, id);
    });
}

// Une invitation : pour qui peut modifier la note (son propriétaire, un éditeur).
template <typename F>
Traitement invitationAuPartage(F f) {
    // Same layering as gestionDuPartage but with the wider right "modifier". An editor can thus
    // add people, while changing a role through PATCH or removing someone stays with whoever has
    // "gerer".
    return surNotePartage([f](Appel& a, const std::string& id) {
        if (!droitsSurLaNote(a, id).modifier) {
            return a.refuser(403, "Seuls le propriétaire et les éditeurs invitent à cette note.");
        }
        f(a, id);
    });
}

// Returns a pointer into the stored array, or null when no person has that access id. It stays
// usable only until the array grows or shrinks, so write through it before adding or erasing
// anyone.
Json* personnePartage(Json& p, const std::string& acces) {
    for (auto& x : p["personnes"]) {
        if (x["id"] == acces) {
            return &x;
        }
    }
    return nullptr;
}

// A light check of shape: something before the first @, something after it, and no space. "a@b"
// passes, "@b", "a@" and "a b@c" do not. When there is no @, the npos test stops the evaluation
// before any arithmetic on the position.
bool adresseValable(const std::string& s) {
    const auto arobase = s.find('@');
    return arobase != std::string::npos && arobase > 0 && arobase + 1 < s.size() && s.find(' ') == std::string::npos;
}

// Adds a "code" beside the message, so the caller can tell the two 409 answers about the link
// apart without comparing French sentences.
void refuserLien(Appel& a, const std::string& code, const std::string& message) {
    a.repondre(409, {{"message", message}, {"code", code}});
}

// Les droits d'un rôle, tels que le service les donne : tout au propriétaire ;
// l'éditeur change le contenu et invite, sans ranger ni supprimer la note ; le
// commentateur commente ; le lecteur lit, interroge l'assistant, exporte et duplique.
Json droitsDuRole(const std::string& role) {
    // The three flags nest: tout implies modifier, which implies commenter. For "commentaire" only
    // commenter is true; for "edition" both modifier and commenter are. A role not recognised here
    // ends up with the reader's rights rather than none, so callers must exclude an empty role
    // beforehand.
    const bool tout = role == "proprietaire";
    const bool modifier = tout || role == "edition";
    const bool commenter = modifier || role == "commentaire";
    return {{"ecrire", modifier},       {"commenter", commenter},     {"partager", modifier},
            {"ranger", tout},           {"supprimer", tout},          {"proprietes", modifier},
            {"synthese", modifier},     {"transcription", true},      {"reunion", modifier},
            {"assistant", true},        {"assistantEcrit", modifier}, {"versions", modifier},
            {"activiteExtraits", true}, {"dupliquer", true},          {"exporter", true}};
}

// Any role other than the three named gives "lecture", in line with droitsDuRole, which also
// treats unknown roles as readers.
std::string modeDuRole(const std::string& role) {
    if (role == "proprietaire" || role == "edition")
        return "ecriture";
    return role == "commentaire" ? "commentaire" : "lecture";
}

// « Ana Martin », « Ana Martin et Léo Petit », « 3 personnes ».
std::string avecQui(const std::vector<std::string>& noms) {
    // An empty list would fall through to "0 personnes"; the caller returns before that. Names are
    // spelled out for one or two people, and from three on only the count is given.
    if (noms.size() == 1)
        return noms[0];
    if (noms.size() == 2)
        return noms[0] + " et " + noms[1];
    return std::to_string(noms.size()) + " personnes";
}

}  // namespace

// Adds "acces" to the note in place. An empty role leaves the note untouched, which also keeps
// droitsDuRole from granting reader's rights to somebody without a role.
void poserLAccesDuLecteur(const Appel& a, Json& note) {
    const std::string id = note.value("id", "");
    const std::string role = roleSurLaNote(a, id);
    if (role.empty())
        return;
    const Json& donnees = a.donnees;
    // Appel is const here, so partage() cannot be used: it would create the record. The lookup
    // goes through find and leaves p null when the note has no share record, which the code below
    // has to test each time.
    const Json* p = nullptr;
    if (const auto partages = donnees.find("partage"); partages != donnees.end() && partages->is_object())
        if (const auto x = partages->find(id); x != partages->end() && x->is_object())
            p = &*x;
    Json acces = {{"role", role}, {"via", "personne"}, {"droits", droitsDuRole(role)}, {"mode", modeDuRole(role)}};
    // For the owner, the banner needs at least one named person who is not "retiree". With none,
    // the function returns before "acces" is set, so an unshared note carries no such key.
    if (role == "proprietaire") {
        std::vector<std::string> noms;
        if (p && p->contains("personnes") && (*p)["personnes"].is_array())
            for (const auto& x : (*p)["personnes"])
                if (x.is_object() && x.value("statut", "") != "retiree" && !x.value("nom", "").empty())
                    noms.push_back(x.value("nom", ""));
        if (noms.empty())
            return;
        acces["bandeau"] = "Vous partagez cette note avec " + avecQui(noms) + ".";
    } else {
        // The name on the received note comes first here and "proprietaireNom" only fills a gap,
        // the reverse of the order in vuePartage. Without either, "proprietaire" is left out and
        // the banner uses its impersonal form.
        const auto recu = note.find("partage");
        std::string par = recu != note.end() && recu->is_object() ? recu->value("par", "") : std::string();
        if (par.empty() && p)
            par = p->value("proprietaireNom", "");
        if (!par.empty())
            acces["proprietaire"] = {{"nom", par}};
        if (recu != note.end() && recu->is_object() && recu->value("externe", false))
            acces["externe"] = true;
        // The fragment completes the banner after "vous pouvez". A reader of a note from Ana
        // Martin gets "Ana Martin a partagé cette note avec vous : vous pouvez la lire."
        const std::string ce = role == "edition"       ? "la modifier"
                               : role == "commentaire" ? "la lire et la commenter"
                                                       : "la lire";
        acces["bandeau"] =
            (par.empty() ? std::string("Cette note est partagée avec vous") : par + " a partagé cette note avec vous") +
            " : vous pouvez " + ce + ".";
    }
    note["acces"] = std::move(acces);
}

// The wrapper around each handler decides who may call it: surNotePartage asks only for the note,
// invitationAuPartage for the right to modify, gestionDuPartage for the right to manage. A new
// route that changes the share needs one of the last two.
void routesPartage(Routeur& r) {
    r.magasin("partage", {"partage", "partageMembres"});
    r.ajouter("GET", "/api/assistant/notes/{id}/partages",
              surNotePartage([](Appel& a, const std::string& id) { a.repondre(200, vuePartage(a, id)); }));

    r.ajouter("POST", "/api/assistant/notes/{id}/partages", invitationAuPartage([](Appel& a, const std::string& id) {
                  // When bailRefuse returns true, the handler stops here and adds no answer of its
                  // own.
                  if (bailRefuse(a, id)) {
                      return;
                  }
                  const Json corps = a.corps();
                  const auto cibles = corps.find("cibles");
                  // "cibles" is tested before the role: an absent or empty list is refused without
                  // reading further. A missing role becomes a null Json, which roleOffert turns
                  // down.
                  if (cibles == corps.end() || !cibles->is_array() || cibles->empty() ||
                      !roleOffert(corps.value("role", Json()))) {
                      return a.refuser(400, "Invitation illisible.");
                  }
                  // New entries are gathered apart from the record. If the third target of a
                  // request is refused, the first two have not been stored either, so an
                  // invitation is applied whole or not at all.
                  Json nouvelles = Json::array();
                  for (const auto& c : *cibles) {
                      const bool parMembre = c.is_object() && c.contains("memberId");
                      const bool parAdresse = c.is_object() && c.contains("email");
                      // Equal flags mean that the target has both keys or neither, including the
                      // case of something that is not an object. Exactly one of "memberId" and
                      // "email" has to be present.
                      if (parMembre == parAdresse) {
                          return a.refuser(400, "Une cible est un membre ou une adresse.");
                      }
                      Json personnePartage = {{"id", nouvelId("acc_")}};
                      if (parMembre) {
                          const auto& ms = membres(a);
                          const auto m = std::find_if(ms.begin(), ms.end(),
                                                      [&](const Json& x) { return x["memberId"] == c["memberId"]; });
                          if (m == ms.end()) {
                              return a.refuser(404, "Membre introuvable.");
                          }
                          // A member is "actif" at once and not "relancable", so the relancer
                          // route answers 409 for this person.
                          personnePartage.update({{"nom", (*m)["nom"]},
                                                  {"adresse", (*m)["adresse"]},
                                                  {"initiales", (*m)["initiales"]},
                                                  {"couleur", (*m)["couleur"]},
                                                  {"etat", "actif"},
                                                  {"externe", false},
                                                  {"relancable", false}});
                      } else {
                          if (!c["email"].is_string() || !adresseValable(c["email"].get<std::string>())) {
                              return a.refuser(400, "Adresse illisible.");
                          }
                          const std::string adresse = c["email"];
                          // Only the address is known for an outside guest, so it also serves as
                          // name and as source of the initials. "relancable" is what later lets
                          // the relancer route accept this entry.
                          personnePartage.update({{"nom", adresse},
                                                  {"adresse", adresse},
                                                  {"initiales", initiales(adresse)},
                                                  {"couleur", 0},
                                                  {"etat", "en_attente"},
                                                  {"etatLibelle", "Invitation envoyée"},
                                                  {"externe", true},
                                                  {"relancable", true}});
                      }
                      personnePartage["role"] = corps["role"];
                      personnePartage["roleLibelle"] = libelleDuRole(corps["role"]);
                      personnePartage["depuis"] = maintenant();
                      nouvelles.push_back(personnePartage);
                  }
                  auto& personnes = partage(a, id)["personnes"];
                  // People are matched by address, ignoring case. Someone already listed keeps
                  // their id, state and "depuis", and only the role and its label change. The
                  // search is repeated for each entry, so the same address given twice in one
                  // request finds the one just added and makes a single person.
                  for (auto& n : nouvelles) {
                      const auto deja = std::find_if(personnes.begin(), personnes.end(), [&](const Json& x) {
                          return minuscules(x.value("adresse", "")) == minuscules(n.value("adresse", ""));
                      });
                      if (deja != personnes.end()) {
                          (*deja)["role"] = n["role"];
                          (*deja)["roleLibelle"] = n["roleLibelle"];
                      } else {
                          personnes.push_back(n);
                      }
                  }
                  a.repondre(200, vuePartage(a, id));
              }));

    r.ajouter(
        "GET", "/api/assistant/notes/{id}/partages/candidats", surNotePartage([](Appel& a, const std::string& id) {
            // An empty q is found at position 0 in any string, so it lists every member not yet
            // invited. Otherwise a part of the name or address is enough: "mar" finds "Ana
            // Martin".
            const std::string q = minuscules(a.param("q"));
            const auto& personnes = partage(a, id)["personnes"];
            Json candidats = Json::array();
            for (const auto& m : membres(a)) {
                const bool invite = std::any_of(personnes.begin(), personnes.end(),
                                                [&](const Json& p) { return p.value("adresse", "") == m["adresse"]; });
                const bool trouve = minuscules(m["nom"]).find(q) != std::string::npos ||
                                    minuscules(m["adresse"]).find(q) != std::string::npos;
                if (!invite && trouve) {
                    candidats.push_back(m);
                }
            }
            a.repondre(200, {{"candidats", candidats}});
        }));

    r.ajouter("PATCH", "/api/assistant/notes/{id}/partages/{acces}",
              gestionDuPartage([](Appel& a, const std::string& id) {
                  const Json corps = a.corps();
                  if (!roleOffert(corps.value("role", Json()))) {
                      return a.refuser(400, "Rôle inconnu.");
                  }
                  Json& p = partage(a, id);
                  // Persons are searched first, then the project, which is a single object outside
                  // the array but is addressed by the same {acces} parameter. x points into the
                  // stored record in both cases, so the two assignments below serve either one.
                  Json* x = personnePartage(p, a.params[1]);
                  if (x == nullptr && p.contains("projet") && p["projet"]["id"] == a.params[1]) {
                      x = &p["projet"];
                  }
                  if (x == nullptr) {
                      return a.refuser(404, "Accès introuvable.");
                  }
                  (*x)["role"] = corps["role"];
                  (*x)["roleLibelle"] = libelleDuRole(corps["role"]);
                  a.repondre(200, vuePartage(a, id));
              }));

    r.ajouter("DELETE", "/api/assistant/notes/{id}/partages/{acces}",
              gestionDuPartage([](Appel& a, const std::string& id) {
                  Json& p = partage(a, id);
                  auto& personnes = p["personnes"];
                  // The size before erasing tells whether anyone was removed. Only when it is
                  // unchanged is the id compared with the project's, and 404 is answered when that
                  // fails too.
                  const auto avant = personnes.size();
                  personnes.erase(std::remove_if(personnes.begin(), personnes.end(),
                                                 [&](const Json& x) { return x["id"] == a.params[1]; }),
                                  personnes.end());
                  if (personnes.size() == avant) {
                      if (p.contains("projet") && p["projet"]["id"] == a.params[1]) {
                          p.erase("projet");
                      } else {
                          return a.refuser(404, "Accès introuvable.");
                      }
                  }
                  a.repondre(200, vuePartage(a, id));
              }));

    r.ajouter("POST", "/api/assistant/notes/{id}/partages/{acces}/relancer",
              gestionDuPartage([](Appel& a, const std::string& id) {
                  // Looks among the persons only, so the project's id gives 404 here, unlike in
                  // the PATCH and DELETE routes.
                  Json* x = personnePartage(partage(a, id), a.params[1]);
                  if (x == nullptr) {
                      return a.refuser(404, "Accès introuvable.");
                  }
                  // On success only "depuis" is renewed; the state and the role stay as they were.
                  if (!x->value("relancable", false)) {
                      return a.refuser(409, "Cette invitation ne peut pas être relancée.");
                  }
                  (*x)["depuis"] = maintenant();
                  a.repondre(200, vuePartage(a, id));
              }));

    r.ajouter("PATCH", "/api/assistant/notes/{id}/reglages-partage",
              gestionDuPartage([](Appel& a, const std::string& id) {
                  const Json corps = a.corps();
                  // All three settings are checked before any is written, so one value that is not
                  // a boolean leaves the others unchanged. A key missing from the body keeps its
                  // stored value.
                  for (const char* cle : {"transcription", "copieExterne", "synthesePublique"}) {
                      if (corps.contains(cle) && !corps[cle].is_boolean()) {
                          return a.refuser(400, "Réglage illisible.");
                      }
                  }
                  Json& p = partage(a, id);
                  for (const char* cle : {"transcription", "copieExterne"}) {
                      if (corps.contains(cle)) {
                          p["reglages"][cle] = corps[cle];
                      }
                  }
                  // This setting is stored with the link rather than in "reglages", because
                  // vuePartage reads it there. It can be set while the link is off, and switching
                  // the link off does not clear it.
                  if (corps.contains("synthesePublique")) {
                      p["lien"]["synthesePublique"] = corps["synthesePublique"];
                  }
                  a.repondre(200, vuePartage(a, id));
              }));

    r.ajouter("POST", "/api/assistant/notes/{id}/lien-public", gestionDuPartage([](Appel& a, const std::string& id) {
                  const Json corps = a.corps();
                  Json& p = partage(a, id);
                  // Applies when the body gives no expiry, including on a link that is already
                  // active: a link set to "7j" and posted again without "expiration" goes to
                  // "30j".
                  std::string expiration = "30j";
                  if (corps.contains("expiration")) {
                      const auto& e = corps["expiration"];
                      const auto& es = expirations();
                      if (!e.is_string() ||
                          std::none_of(es.begin(), es.end(), [&](const Json& x) { return x["cle"] == e; })) {
                          return a.refuser(400, "Échéance inconnue.");
                      }
                      expiration = e;
                  }
                  // "confirme" may be absent or true. Refusing false here lets the next test look
                  // only at whether the key is present.
                  if (corps.contains("confirme") && corps["confirme"] != true) {
                      return a.refuser(400, "« confirme » ne vaut que vrai.");
                  }
                  // Une note qui demande confirmation avant d'être publiée (drapeau du magasin).
                  if (p.value("confirmationRequise", false) && !corps.contains("confirme")) {
                      // The answer carries the texts of the question to ask. Nothing about the
                      // link has changed yet, and the same request sent again with "confirme" set
                      // to true passes this test.
                      return a.repondre(409, {{"message", "Cette note contient une transcription."},
                                              {"code", "confirmation_requise"},
                                              {"confirmation",
                                               {{"titre", "Publier la note ?"},
                                                {"description", "Toute personne disposant du lien pourra la lire."},
                                                {"action", "Publier"}}}});
                  }
                  auto& lien = p["lien"];
                  // A new address is drawn only when the link was off. Posting to an active link
                  // changes its expiry and keeps the address already handed out.
                  if (!lien.value("actif", false)) {
                      lien["url"] = "https://quorel.example/p/" + nouvelId("");
                  }
                  lien["actif"] = true;
                  lien["expiration"] = expiration;
                  a.repondre(200, vuePartage(a, id));
              }));

    r.ajouter("DELETE", "/api/assistant/notes/{id}/lien-public", gestionDuPartage([](Appel& a, const std::string& id) {
                  auto& lien = partage(a, id)["lien"];
                  if (!lien.value("actif", false)) {
                      return refuserLien(a, "lien_public_eteint", "Le lien public est déjà désactivé.");
                  }
                  lien["actif"] = false;
                  // With the address erased, switching the link on again draws a new one, and the
                  // former address does not come back.
                  lien.erase("url");
                  a.repondre(200, vuePartage(a, id));
              }));

    r.ajouter("POST", "/api/assistant/notes/{id}/lien-public/regenerer",
              gestionDuPartage([](Appel& a, const std::string& id) {
                  auto& lien = partage(a, id)["lien"];
                  if (!lien.value("actif", false)) {
                      return refuserLien(a, "lien_public_absent", "Cette note n'a pas de lien public.");
                  }
                  // Only the address is replaced; the expiry, the synthesis setting and the active
                  // state carry over.
                  lien["url"] = "https://quorel.example/p/" + nouvelId("");
                  a.repondre(200, vuePartage(a, id));
              }));

    r.ajouter("POST", "/api/assistant/notes/{id}/copie", surNotePartage([](Appel& a, const std::string& id) {
                  // Works on a copy by value, so the source note keeps its id and title. Anyone
                  // who can reach the note may duplicate it: no right beyond its existence is
                  // checked. "Plan" becomes "Plan (copie)", at version 1 and without a parent.
                  Json copie = *noteDuMagasin(a, id);
                  const std::string nouvelle = nouvelId("n_");
                  copie["id"] = nouvelle;
                  copie["title"] = copie.value("title", "") + " (copie)";
                  copie["version"] = 1;
                  copie.erase("parent");
                  // The share record is filed under the note's id, so the copy does not take over
                  // the source's invited persons or public link.
                  a.donnees["notes"][nouvelle] = copie;
                  a.repondre(200, {{"id", nouvelle}, {"note", noteServie(a, copie)}});
              }));

    r.ajouter("DELETE", "/api/assistant/notes/{id}/acces", surNotePartage([](Appel& a, const std::string& id) {
                  // The owner is refused before anything is removed, since leaving erases the note
                  // from this store below.
                  if (droitsSurLaNote(a, id).role == "proprietaire") {
                      return a.refuser(403, "Vous êtes propriétaire de cette note : vous ne pouvez pas la quitter.");
                  }
                  auto& personnes = partage(a, id)["personnes"];
                  const std::string email = a.utilisateur->email;
                  personnes.erase(
                      std::remove_if(personnes.begin(), personnes.end(),
                                     [&](const Json& x) { return minuscules(x.value("adresse", "")) == email; }),
                      personnes.end());
                  // The note is gone after this line, so vuePartage, which needs it, cannot be the
                  // answer here; the route replies 204 without a body.
                  a.donnees["notes"].erase(id);
                  a.res.status = 204;
              }));
}

}  // namespace serveur
