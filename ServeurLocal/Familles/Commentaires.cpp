// Les commentaires des notes, sous "commentaires/{note}" : fils et messages,
// abonnement du lecteur, e-mails envoyés aux personnes mentionnées
// ("courriels") ; les préférences du compte sous "commentairesPreferences".
// Les personnes que l'on peut mentionner sont sous "commentairesMentionnables".

#include "ServeurLocal/Familles/NotesServies.h"

#include <algorithm>
#include <cctype>

namespace serveur {

namespace {

// Returns a reference into the store, so what callers write through it stays there. Both lists are
// created when missing, which lets callers index them directly; "abonnes" is not, and its absence
// means the default choice.
Json& commentaires(Appel& a, const std::string& id) {
    auto& c = a.donnees["commentaires"][id];
    if (!c.is_object()) {
        c = Json::object();
    }
    if (!c.contains("fils")) {
        c["fils"] = Json::array();
    }
    if (!c.contains("courriels")) {
        c["courriels"] = Json::array();
    }
    return c;
}

// The default list is written to the store only when the value is not an array. An empty array is
// kept, and then nobody can be mentioned.
const Json& mentionnables(Appel& a) {
    preparer(a.donnees);
    auto& m = a.donnees["commentairesMentionnables"];
    if (!m.is_array()) {
        m = Json::array({
            {{"cle", "u_ana"}, {"nom", "Ana Martin"}, {"initiales", "AM"}, {"couleur", 2}},
            {{"cle", "u_leo"}, {"nom", "Léo Petit"}, {"initiales", "LP"}, {"couleur", 5}},
        });
    }
    return m;
}

Json& preferences(Appel& a) {
    preparer(a.donnees);
    auto& p = a.donnees["commentairesPreferences"][a.utilisateur->id];
    if (!p.is_object()) {
        p = {{"emailsDeCommentaires", true},
             {"libelle", "E-mails des commentaires"},
             {"description", "Recevoir un e-mail quand on vous mentionne ou répond à vos commentaires."}};
    }
    return p;
}

// Builds the answer shared by the comment routes: counters come from the stored threads, rights
// are computed for the caller. The write routes call it after their change so that the reply shows
// the new state.
Json vueCommentaires(Appel& a, const std::string& id) {
    Json& c = commentaires(a, id);
    Json compteurs = Json::object();
    int ouverts = 0;
    int nonLus = 0;
    // compteurs counts every thread attached to a block, resolved or not, while ouverts counts
    // unresolved threads, including those on the whole note. Two threads on b000001, one of them
    // resolved, plus an open one on the note give compteurs b000001 = 2 and ouverts = 2.
    for (const auto& f : c["fils"]) {
        if (!f["resolu"].get<bool>()) {
            ++ouverts;
        }
        const std::string bloc = f.value("bloc", "");
        if (!bloc.empty()) {
            compteurs[bloc] = compteurs.value(bloc, 0) + 1;
        }
        for (const auto& m : f["messages"]) {
            nonLus += m.value("nonLu", false) ? 1 : 0;
        }
    }
    // Without a recorded choice for this user on this note, e-mails count as enabled.
    const bool emails = c.contains("abonnes") && c["abonnes"].contains(a.utilisateur->id)
                            ? c["abonnes"][a.utilisateur->id].get<bool>()
                            : true;
    // Les droits servis sont ceux de l'appelant : son rôle sur la note, et
    // ses propres commentaires seuls à modifier.
    const DroitsSurLaNote droits = droitsSurLaNote(a, id);
    const std::string moi = a.utilisateur != nullptr ? a.utilisateur->id : std::string();
    // Works on a copy: the rights written below depend on the caller and must not reach the store,
    // where they would be served to the next reader.
    Json fils = c["fils"];
    for (auto& f : fils) {
        // The stored flag can only restrict. A thread stored with peutRepondre false stays closed
        // to replies even for someone allowed to comment, and a missing flag counts as true.
        f["peutRepondre"] = droits.commenter && f.value("peutRepondre", true);
        f["peutResoudre"] = droits.commenter && f.value("peutResoudre", true);
        for (auto& m : f["messages"]) {
            const bool auteur = m.contains("auteur") && m["auteur"].is_object() && m["auteur"].value("cle", "") == moi;
            const bool vivant = !m.value("supprime", false);
            // Editing is kept to the author, while deletion is also open to whoever manages the
            // note. A deleted message offers neither. The PATCH and DELETE routes apply the same
            // rules again, so both places must change together.
            m["peutModifier"] = vivant && droits.commenter && auteur;
            m["peutSupprimer"] = vivant && droits.commenter && (auteur || droits.gerer);
        }
    }
    return {{"fils", fils},
            {"compteurs", compteurs},
            {"ouverts", ouverts},
            {"nonLus", nonLus},
            {"peutCommenter", droitsSurLaNote(a, id).commenter},
            {"emails", emails},
            {"phrases",
             {{"titre", "Commentaires"},
              {"vide", "Aucun commentaire."},
              {"blocSupprime", "Bloc supprimé"},
              {"noteEntiere", "Toute la note"},
              {"supprime", "Commentaire supprimé."},
              {"modifie", "modifié"},
              {"resolus", "Résolus"},
              {"resoudre", "Résoudre"},
              {"rouvrir", "Rouvrir"},
              {"commenter", "Commenter"},
              {"repondre", "Répondre"}}}};
}

// Wraps a handler so that it runs only when the note exists, and hands it the note's id, taken
// from the first path parameter. Handlers read the second parameter themselves, as a.params[1].
template <typename F>
Traitement surNote(F f) {
    return [f](Appel& a) {
        preparer(a.donnees);
        if (noteDuMagasin(a, a.params[0]) == nullptr) {
            return a.refuser(404, "Note introuvable.");
        }
        f(a, a.params[0]);
    };
}

// Une écriture des commentaires : seulement pour qui peut commenter la note.
template <typename F>
Traitement commentaireSurNote(F f) {
    // Nested inside surNote, so existence is tested before rights: an unknown note answers 404,
    // and 403 is kept for a note that exists but that the caller may not comment on.
    return surNote([f](Appel& a, const std::string& id) {
        if (!droitsSurLaNote(a, id).commenter) {
            return a.refuser(403, "Vous ne pouvez pas commenter cette note.");
        }
        f(a, id);
    });
}

// Le texte et les mentions d'un corps ; faux (et refus) s'ils ne se lisent pas.
bool lireTexteEtMentions(Appel& a, const Json& corps, Json& mentions) {
    // The null default makes a missing field and one of the wrong type fail the same test. The
    // mentions array is required but may be empty. On false the refusal has already been sent, so
    // the caller just returns.
    if (!corps.value("texte", Json()).is_string() || corps["texte"].get<std::string>().empty() ||
        !corps.value("mentions", Json()).is_array()) {
        a.refuser(400, "Commentaire illisible.");
        return false;
    }
    mentions = Json::array();
    const auto& connus = mentionnables(a);
    for (const auto& cle : corps["mentions"]) {
        // One unknown key refuses the whole comment; since callers store nothing before this
        // function succeeds, no partial comment remains.
        const auto p = std::find_if(connus.begin(), connus.end(), [&](const Json& x) { return x["cle"] == cle; });
        if (p == connus.end()) {
            a.refuser(400, "Personne mentionnée inconnue.");
            return false;
        }
        // The name comes from the known list, not from the request, so a client cannot attach a
        // name of its own to a key. A key sent twice is kept twice.
        mentions.push_back({{"cle", (*p)["cle"]}, {"nom", (*p)["nom"]}});
    }
    return true;
}

// Le commentaire est de l'appelant.
bool deLAppelant(const Appel& a, const Json& m) {
    return a.utilisateur != nullptr && m.contains("auteur") && m["auteur"].is_object() &&
           m["auteur"].value("cle", "") == a.utilisateur->id;
}

// Searches all threads of the note, because the routes receive a message id without its thread.
// The pointer aims into the store and must be used before a message or thread is added, as growing
// an array can move its elements.
Json* message(Json& c, const std::string& id) {
    for (auto& f : c["fils"]) {
        for (auto& m : f["messages"]) {
            if (m["id"] == id) {
                return &m;
            }
        }
    }
    return nullptr;
}

}  // namespace

void routesCommentaires(Routeur& r) {
    r.magasin("commentaires", {"commentaires", "commentairesMentionnables", "commentairesPreferences"});
    r.ajouter("GET", "/api/assistant/notes/{id}/commentaires", surNote([](Appel& a, const std::string& id) {
                  // Taken before the messages are marked, so the reply still shows what was new:
                  // with three unread messages, nonLus is 3 in this reply and 0 on the next read
                  // if nothing arrives in between.
                  const Json v = vueCommentaires(a, id);
                  // Lus sans "vu=0" : marqués lus, pour la prochaine lecture.
                  if (a.param("vu") != "0") {
                      for (auto& f : commentaires(a, id)["fils"]) {
                          for (auto& m : f["messages"]) {
                              m["nonLu"] = false;
                          }
                      }
                  }
                  a.repondre(200, v);
              }));

    r.ajouter("POST", "/api/assistant/notes/{id}/commentaires", commentaireSurNote([](Appel& a, const std::string& id) {
                  const Json corps = a.corps();
                  Json mentions;
                  if (!lireTexteEtMentions(a, corps, mentions)) {
                      return;
                  }
                  // A reply takes its place from its thread, so a body carrying both keys is
                  // contradictory and refused before anything is added.
                  if (corps.contains("fil") && corps.contains("bloc")) {
                      return a.refuser(400, "Une réponse n'a pas de bloc.");
                  }
                  Json& c = commentaires(a, id);
                  const std::string nom = a.utilisateur->nom;
                  // Built once, then either appended to an existing thread or used as the first
                  // message of a new one. The two rights stored here are recomputed by
                  // vueCommentaires at each reading.
                  Json m = {{"id", nouvelId("c_")},
                            {"auteur",
                             {{"cle", a.utilisateur->id},
                              {"nom", nom},
                              {"initiales", nom.substr(0, 1)},
                              {"couleur", 1},
                              {"moi", true}}},
                            {"texte", corps["texte"]},
                            {"supprime", false},
                            {"modifie", false},
                            {"date", maintenant()},
                            {"mentions", mentions},
                            {"nonLu", false},
                            {"peutModifier", true},
                            {"peutSupprimer", true}};
                  if (corps.contains("fil")) {
                      auto& fils = c["fils"];
                      const auto f = std::find_if(fils.begin(), fils.end(),
                                                  [&](const Json& x) { return x["id"] == corps["fil"]; });
                      // Leaves before the message is added and before courriels is filled, so a
                      // reply to an unknown thread notifies nobody.
                      if (f == fils.end()) {
                          return a.refuser(404, "Fil introuvable.");
                      }
                      (*f)["messages"].push_back(m);
                  } else {
                      // Without a block the thread concerns the whole note: its anchor is "note",
                      // and compteurs leaves it out.
                      const std::string bloc = corps.value("bloc", "");
                      c["fils"].push_back({{"id", nouvelId("fil_")},
                                           {"bloc", bloc},
                                           {"ancre", bloc.empty() ? "note" : "presente"},
                                           {"resolu", false},
                                           {"cree", maintenant()},
                                           {"messages", Json::array({m})},
                                           {"peutResoudre", true},
                                           {"peutRepondre", true}});
                  }
                  // Adds one entry per mention, by key. Only creation does this; editing a comment
                  // replaces its mentions without adding to courriels.
                  for (const auto& p : mentions) {
                      c["courriels"].push_back(p["cle"]);
                  }
                  a.repondre(200, vueCommentaires(a, id));
              }));

    r.ajouter("PATCH", "/api/assistant/notes/{id}/commentaires/{commentaire}",
              commentaireSurNote([](Appel& a, const std::string& id) {
                  const Json corps = a.corps();
                  Json mentions;
                  if (!lireTexteEtMentions(a, corps, mentions)) {
                      return;
                  }
                  Json* m = message(commentaires(a, id), a.params[1]);
                  // A deleted message is still stored but answers like a missing one, so it cannot
                  // be edited back to life.
                  if (m == nullptr || (*m)["supprime"].get<bool>()) {
                      return a.refuser(404, "Commentaire introuvable.");
                  }
                  if (!deLAppelant(a, *m)) {
                      return a.refuser(403, "Seul son auteur peut modifier ce commentaire.");
                  }
                  (*m)["texte"] = corps["texte"];
                  (*m)["mentions"] = mentions;
                  (*m)["modifie"] = true;
                  a.repondre(200, vueCommentaires(a, id));
              }));

    r.ajouter("DELETE", "/api/assistant/notes/{id}/commentaires/{commentaire}",
              commentaireSurNote([](Appel& a, const std::string& id) {
                  // Deletion keeps the message in its thread, emptied and flagged, so the replies
                  // around it keep their place. A second deletion finds the flag and answers 404.
                  Json* m = message(commentaires(a, id), a.params[1]);
                  if (m == nullptr || (*m)["supprime"].get<bool>()) {
                      return a.refuser(404, "Commentaire introuvable.");
                  }
                  // commentaireSurNote has already required the right to comment; on top of that,
                  // the caller must be the author or manage the note.
                  if (!deLAppelant(a, *m) && !droitsSurLaNote(a, id).gerer) {
                      return a.refuser(403, "Vous ne pouvez pas supprimer ce commentaire.");
                  }
                  (*m)["supprime"] = true;
                  (*m)["texte"] = "";
                  (*m)["mentions"] = Json::array();
                  a.repondre(200, vueCommentaires(a, id));
              }));

    // Resolving or reopening is open to anyone who may comment, not just to the author of the
    // thread.
    r.ajouter("PATCH", "/api/assistant/notes/{id}/fils/{fil}", commentaireSurNote([](Appel& a, const std::string& id) {
                  const Json corps = a.corps();
                  if (!corps.value("resolu", Json()).is_boolean()) {
                      return a.refuser(400, "État illisible.");
                  }
                  auto& fils = commentaires(a, id)["fils"];
                  const auto f =
                      std::find_if(fils.begin(), fils.end(), [&](const Json& x) { return x["id"] == a.params[1]; });
                  if (f == fils.end()) {
                      return a.refuser(404, "Fil introuvable.");
                  }
                  (*f)["resolu"] = corps["resolu"];
                  // resoluPhrase exists only while the thread is resolved: reopening erases it, so
                  // a stale name is not served with an open thread.
                  if (corps["resolu"].get<bool>()) {
                      (*f)["resoluPhrase"] = "Résolu par " + a.utilisateur->nom;
                  } else {
                      f->erase("resoluPhrase");
                  }
                  a.repondre(200, vueCommentaires(a, id));
              }));

    r.ajouter("GET", "/api/assistant/notes/{id}/commentaires/mentionnables", surNote([](Appel& a, const std::string&) {
                  // Both sides are lowercased, and the match may fall anywhere in the name. An
                  // empty q is found at position 0 of every name, so it lists everybody.
                  const std::string q = minuscules(a.param("q"));
                  Json personnes = Json::array();
                  for (const auto& p : mentionnables(a)) {
                      if (minuscules(p["nom"]).find(q) != std::string::npos) {
                          personnes.push_back(p);
                      }
                  }
                  a.repondre(200, {{"personnes", personnes}});
              }));

    // Uses surNote and not commentaireSurNote: choosing one's e-mails does not require the right
    // to comment.
    r.ajouter("PATCH", "/api/assistant/notes/{id}/commentaires/abonnement",
              surNote([](Appel& a, const std::string& id) {
                  const Json corps = a.corps();
                  if (!corps.value("emails", Json()).is_boolean()) {
                      return a.refuser(400, "Choix illisible.");
                  }
                  // The choice is kept per note and per user, and operator[] creates "abonnes" the
                  // first time. vueCommentaires reads it back as emails.
                  commentaires(a, id)["abonnes"][a.utilisateur->id] = corps["emails"];
                  a.repondre(200, vueCommentaires(a, id));
              }));

    // These preferences belong to the account, so there is no note to look up and surNote is not
    // used. The first read also stores the defaults.
    r.ajouter("GET", "/api/assistant/notes/preferences", [](Appel& a) { a.repondre(200, preferences(a)); });

    r.ajouter("PATCH", "/api/assistant/notes/preferences", [](Appel& a) {
        preparer(a.donnees);
        const Json corps = a.corps();
        if (!corps.value("emailsDeCommentaires", Json()).is_boolean()) {
            return a.refuser(400, "Choix illisible.");
        }
        // Only the boolean is copied from the request; the label and description stay those of the
        // server whatever the body contains.
        Json& p = preferences(a);
        p["emailsDeCommentaires"] = corps["emailsDeCommentaires"];
        a.repondre(200, p);
    });
}

}  // namespace serveur
