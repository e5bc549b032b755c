#include "ServeurLocal/ServeurLocal.h"

#include "ServeurLocal/Familles/Famille.h"
#include "ServeurLocal/MagasinGarde.h"
#include "ServeurLocal/ServeurHttp.h"

#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

using Json = nlohmann::ordered_json;

namespace {

constexpr std::string_view cookieSession = "better-auth.session_token";
constexpr std::string_view cookieDeuxFacteurs = "better-auth.two_factor";
constexpr std::string_view attributsCookie = "; Path=/; HttpOnly; SameSite=Lax";
constexpr std::string_view prefixeNatif = "/api/auth/native/";
constexpr std::string_view prefixeAssistant = "/api/assistant/";
constexpr const char* capacitesParDefaut = R"({"google":true,"microsoft":true,"apple":false})";
constexpr std::string_view fournisseurs[] = {"google", "microsoft", "apple"};

// Packs up to three bytes at a time into 24 bits and emits one more character than it has bytes,
// so no padding is needed. The single byte 0xFF gives v = 0xFF0000, then indexes 63 and 48, hence
// "_w". The result fits a cookie or a URL without escaping.
std::string base64url(const unsigned char* d, size_t n) {
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string s;
    s.reserve((n * 4 + 2) / 3);
    for (size_t i = 0; i < n; i += 3) {
        const size_t reste = std::min<size_t>(3, n - i);
        uint32_t v = static_cast<uint32_t>(d[i]) << 16;
        if (reste > 1) {
            v |= static_cast<uint32_t>(d[i + 1]) << 8;
        }
        if (reste > 2) {
            v |= d[i + 2];
        }
        // The bound is inclusive: 1, 2 or 3 remaining bytes give 2, 3 or 4 characters, which is
        // also what the reserve above computes.
        for (size_t k = 0; k <= reste; ++k) {
            s += alphabet[(v >> (18 - 6 * k)) & 63];
        }
    }
    return s;
}

// `octets` octets du générateur du système, en base64url sans remplissage.
std::string aleatoire(size_t octets) {
    // One source per thread, since pool threads draw values at the same time and the object is not
    // meant to be shared without a lock.
    thread_local std::random_device source;
    std::vector<unsigned char> d(octets);
    for (size_t i = 0; i < octets; i += 4) {
        const auto v = source();
        // Each draw supplies four bytes, and the second condition cuts the last one short: for 9
        // bytes, the third draw gives only one.
        for (size_t k = 0; k < 4 && i + k < octets; ++k) {
            d[i + k] = static_cast<unsigned char>(v >> (8 * k));
        }
    }
    return base64url(d.data(), d.size());
}

// Draws from 0 to 999999 and pads with zeros, so 42 becomes "000042". The code must stay text: as
// a number it would lose its leading zeros and no longer equal what the client sends.
std::string codeAleatoire() {
    thread_local std::random_device source;
    std::uniform_int_distribution<int> tirage(0, 999999);
    char texteServeurLocal[8];
    std::snprintf(texteServeurLocal, sizeof texteServeurLocal, "%06d", tirage(source));
    return texteServeurLocal;
}

// Le défi qui correspond à un vérificateur : base64url(SHA-256), sans '='.
std::string defiDe(const std::string& verificateur) {
    unsigned char empreinte[EVP_MAX_MD_SIZE];
    unsigned int taille = 0;
    // A failed digest gives an empty string. It cannot pass for a valid challenge in `echange`,
    // because `creerSceau` refuses to store an empty one.
    if (EVP_Digest(verificateur.data(), verificateur.size(), empreinte, &taille, EVP_sha256(), nullptr) != 1) {
        return {};
    }
    return base64url(empreinte, taille);
}

// Ce que la doublure retient d'un cookie de session : son empreinte, jamais sa valeur.
std::string empreinteDeSession(const std::string& valeur) {
    return defiDe(valeur);
}

// Builds the key under which accounts are stored and searched. The lambda takes an unsigned char
// because tolower is undefined for negative values, which bytes above 127 may be when char is
// signed.
std::string enMinusculesServeurLocal(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Lengths are compared first, which also keeps std::equal from reading past the end of `b`.
bool egauxSansCasse(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Strips spaces and tabs only. Once a first kept character is found, the search for the last one
// must succeed, so the length cannot overflow. The result is a view into the caller's text and
// lives no longer than it.
std::string_view rogner(std::string_view s) {
    const auto debut = s.find_first_not_of(" \t");
    if (debut == std::string_view::npos) {
        return {};
    }
    return s.substr(debut, s.find_last_not_of(" \t") - debut + 1);
}

// Les en-têtes tels qu'ils sont arrivés, lus sur les octets bruts de la requête.
std::vector<std::pair<std::string, std::string>> entetesBruts(std::string_view brut) {
    std::vector<std::pair<std::string, std::string>> entetes;
    const auto fin = brut.find("\r\n\r\n");
    // Without a blank line, `fin` is npos and the whole text is taken as the head; otherwise the
    // body is left out, so its lines cannot be read as headers.
    std::string_view tete = brut.substr(0, fin);
    bool premiere = true;
    while (!tete.empty()) {
        const auto eol = tete.find('\n');
        std::string_view ligne = tete.substr(0, eol);
        tete = eol == std::string_view::npos ? std::string_view{} : tete.substr(eol + 1);
        if (!ligne.empty() && ligne.back() == '\r') {
            ligne.remove_suffix(1);
        }
        // The first line is the request line, which may itself contain a colon, so it is skipped
        // before any splitting.
        if (premiere) {
            premiere = false;
            continue;
        }
        // Splits on the first colon only: "Host: localhost:8080" gives "Host" and
        // "localhost:8080". A line without a colon is dropped.
        const auto deuxPoints = ligne.find(':');
        if (deuxPoints == std::string_view::npos) {
            continue;
        }
        entetes.emplace_back(std::string(ligne.substr(0, deuxPoints)),
                             std::string(rogner(ligne.substr(deuxPoints + 1))));
    }
    return entetes;
}

// Les cookies de la requête, dans l'ordre, toutes lignes Cookie confondues.
std::vector<std::pair<std::string, std::string>> cookies(const httplib::Request& req) {
    std::vector<std::pair<std::string, std::string>> liste;
    for (size_t i = 0, n = req.get_header_value_count("Cookie"); i < n; ++i) {
        const std::string valeur = req.get_header_value("Cookie", i);
        std::string_view ligne = valeur;
        while (!ligne.empty()) {
            const auto pv = ligne.find(';');
            const std::string_view morceau = rogner(ligne.substr(0, pv));
            ligne = pv == std::string_view::npos ? std::string_view{} : ligne.substr(pv + 1);
            // Splits on the first '=' so that a value may contain others: "a=b=c" gives "a" and
            // "b=c". A piece without '=' is ignored, while an empty value is kept.
            const auto egal = morceau.find('=');
            if (egal != std::string_view::npos) {
                liste.emplace_back(std::string(rogner(morceau.substr(0, egal))),
                                   std::string(rogner(morceau.substr(egal + 1))));
            }
        }
    }
    return liste;
}

// The first cookie of that exact name wins. An absent cookie gives an empty string, which matches
// no pending sign-in since those keys are 43-character random tokens.
std::string cookie(const httplib::Request& req, std::string_view nom) {
    for (auto& [n, v] : cookies(req)) {
        if (n == nom) {
            return v;
        }
    }
    return {};
}

// Parses without exceptions: malformed text, an array or a bare value all become null. Callers can
// pass the result straight to `texteServeurLocal`, which then finds nothing, and answer 400
// instead of letting an exception escape.
Json lireObjet(const std::string& corps) {
    Json j = Json::parse(corps, nullptr, false);
    return j.is_object() ? j : Json();
}

// Tells an absent or non-string field (nullopt) from an empty string, which is returned as a
// value.
std::optional<std::string> texteServeurLocal(const Json& objet, const char* cle) {
    if (!objet.is_object()) {
        return std::nullopt;
    }
    const auto it = objet.find(cle);
    if (it == objet.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

void repondre(httplib::Response& res, int statut, const Json& corps) {
    res.status = statut;
    // With the replace handler, invalid UTF-8 taken from a request is written as the replacement
    // character; the default handler would throw in the middle of an answer.
    res.set_content(corps.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

Json refus(const char* message, const char* code = nullptr) {
    Json j = {{"message", message}};
    if (code != nullptr) {
        j["code"] = code;
    }
    return j;
}

// An empty value with a `maxAge` of 0 makes the client delete the cookie. Each call adds a
// Set-Cookie header rather than replacing the previous one, which lets `verifierCode` open a
// session and clear the second-factor cookie in one answer.
void poserCookie(httplib::Response& res, std::string_view nom, const std::string& valeur, int maxAge) {
    res.set_header("Set-Cookie", std::string(nom) + "=" + valeur + std::string(attributsCookie) +
                                     "; Max-Age=" + std::to_string(maxAge));
}

}  // namespace

// Header names are compared without case, and when a header is repeated the first one received is
// returned. Absent and empty headers both give "".
std::string RequeteRecue::entete(std::string_view nom) const {
    for (const auto& [n, v] : entetes) {
        if (egauxSansCasse(n, nom)) {
            return v;
        }
    }
    return {};
}

// Everything the pool threads and the public calls share. The containers and settings are read and
// changed under `verrou`; the two atomics are read without it, from the waiting and starting
// loops.
struct ServeurLocal::Etat {
    struct Compte {
        CompteDemo demo;
        std::string id;
        std::string cle;  // l'adresse en minuscules
    };
    // A sign-in whose password was accepted but whose second factor is still due. `code` stays
    // empty until `envoyerCode` fills it, and `verifierCode` refuses an empty one.
    struct EnAttente {
        std::string cle;
        std::string code;
    };
    // A single-use ticket from a native sign-in: the challenge announced at departure and the
    // account that the exchange will open.
    struct Sceau {
        std::string defi;
        std::string cle;
    };

    mutable std::mutex verrou;
    std::condition_variable changement;
    // `compte` returns pointers into this vector, so they hold only while the lock is kept: adding
    // an account may move the elements.
    std::vector<Compte> comptes;
    std::map<std::string, std::string> sessions;  // empreinte du cookie -> compte
    std::map<std::string, EnAttente> enAttente;   // cookie du second facteur -> connexion en attente
    // The last code sent per account key. An entry remains after the code has been used, so it can
    // still be read back later.
    std::map<std::string, std::string> derniersCodes;
    std::map<std::string, Sceau> sceaux;
    std::string capacites = capacitesParDefaut;
    // One queue per method and path, the path being the raw one without its query. The front entry
    // serves until its count runs out.
    std::map<std::pair<std::string, std::string>, std::deque<ReponseScriptee>> scripts;
    // Requests in order of arrival, each with its number. Later updates look the number up again,
    // because the list may have grown or been emptied meanwhile.
    std::vector<std::pair<uint64_t, RequeteRecue>> recues;
    // Forgetting the requests does not reset this counter, so a request still in progress cannot
    // write its result into a newer entry.
    uint64_t prochaine = 0;
    std::multiset<std::string> abandons;
    std::function<void(const std::string&, const std::string&)> rappelCode;
    serveur::Routeur routeur;
    Json donnees = Json::object();  // le magasin des familles de routes
    // Gardée dans un fichier : son chemin, ce qui y est écrit, les identifiants
    // des comptes d'avant (par adresse en minuscules).
    std::string fichier;
    // The last content written successfully; an identical document is not written again.
    std::string ecrit;
    std::string derniereErreur;
    // Ids read from the file, kept even for addresses with no account yet, so that an account
    // added later gets its former id back.
    std::map<std::string, std::string> idsGardes;
    std::string dossierAudio;  // l'audio des réunions reçu y est gardé ; vide : nulle part

    // Set before the server stops, so that a scripted delay ends early and is not mistaken for a
    // client that left.
    std::atomic<bool> arret{false};
    std::atomic<bool> ecouteFinie{false};
    std::unique_ptr<serveur::ServeurHttp> http;
    std::thread fil;
    std::string hote;
    uint16_t port = 0;

    void traiter(const httplib::Request& req, httplib::Response& res);
    // Faux quand la connexion s'est fermée pendant le délai.
    bool repondreScript(const ReponseScriptee& script, const std::string& chemin, uint64_t numero,
                        serveur::Connexion* connexion, httplib::Response& res);
    void router(const httplib::Request& req, const RequeteRecue& recue, httplib::Response& res);
    // Le corps scripté en flux, compté à mesure qu'il part ; un client parti
    // avant la fin marque la requête abandonnée.
    void servirEnFlux(const ReponseScriptee& script, const std::string& chemin, uint64_t numero,
                      const std::string& type, httplib::Response& res);

    void connexionEmail(const httplib::Request& req, httplib::Response& res);
    void envoyerCode(const httplib::Request& req, httplib::Response& res);
    void verifierCode(const httplib::Request& req, httplib::Response& res);
    void deconnexion(const httplib::Request& req, httplib::Response& res);
    void departNatif(const std::string& fournisseur, const std::string& defi, httplib::Response& res);
    void echange(const httplib::Request& req, httplib::Response& res);
    void famille(const httplib::Request& req, const RequeteRecue& recue, httplib::Response& res);

    // Récrit le fichier du magasin quand il a changé (sans effet sans fichier).
    void garder();

    // Sous le verrou.
    const Compte* compte(const std::string& cle) const;
    std::optional<std::string> session(const httplib::Request& req) const;
    void ouvrirSession(const Compte& compte, httplib::Response& res);
    bool fournisseurActif(std::string_view fournisseur) const;
    // Rend "" et le sceau, ou le code d'erreur du retour.
    std::string creerSceau(const std::string& fournisseur, const std::string& defi, bool selonCapacites,
                           std::string& sceau);
};

namespace {

Json utilisateur(const ServeurLocal::Etat::Compte& c) {
    return {{"id", c.id}, {"name", c.demo.nom}, {"email", c.demo.email}};
}

}  // namespace

// Expects a key already in lower case and the lock held. Returns null when no account has it.
const ServeurLocal::Etat::Compte* ServeurLocal::Etat::compte(const std::string& cle) const {
    for (const auto& c : comptes) {
        if (c.cle == cle) {
            return &c;
        }
    }
    return nullptr;
}

std::optional<std::string> ServeurLocal::Etat::session(const httplib::Request& req) const {
    for (const auto& [nom, valeur] : cookies(req)) {
        // The name only has to contain the expected one, so a prefixed form such as
        // "__Secure-better-auth.session_token" is accepted too.
        if (nom.find(cookieSession) == std::string::npos) {
            continue;
        }
        // An unknown value does not end the search: a stale session cookie may precede a valid
        // one. The key returned may have no account, for example after sessions were reloaded from
        // the file, so the caller must still look it up.
        if (auto it = sessions.find(empreinteDeSession(valeur)); it != sessions.end()) {
            return it->second;
        }
    }
    return std::nullopt;
}

void ServeurLocal::Etat::ouvrirSession(const Compte& c, httplib::Response& res) {
    // 24 and 32 random bytes give 32 and 43 characters, so 76 with the dot. Only the digest is
    // stored; the value itself exists nowhere but in the answer.
    const std::string valeur = aleatoire(24) + "." + aleatoire(32);
    sessions[empreinteDeSession(valeur)] = c.cle;
    poserCookie(res, cookieSession, valeur, 604800);
}

// Reads the capabilities text afresh on each call, so a change applies at once. Invalid JSON, a
// missing provider or a value that is not a boolean all count as inactive.
bool ServeurLocal::Etat::fournisseurActif(std::string_view fournisseur) const {
    const Json j = Json::parse(capacites, nullptr, false);
    if (!j.is_object()) {
        return false;
    }
    const auto it = j.find(std::string(fournisseur));
    return it != j.end() && it->is_boolean() && it->get<bool>();
}

// The caller holds the lock. The checks run in a fixed order, so the first failing one names the
// error and `sceau` is left untouched. With the default capabilities, "apple" gives
// "apple_indisponible" when `selonCapacites` is true, but gets a ticket when it is false.
std::string ServeurLocal::Etat::creerSceau(const std::string& fournisseur, const std::string& defi, bool selonCapacites,
                                           std::string& sceau) {
    const bool connu =
        std::find(std::begin(fournisseurs), std::end(fournisseurs), fournisseur) != std::end(fournisseurs);
    if (!connu || (selonCapacites && !fournisseurActif(fournisseur))) {
        return fournisseur + "_indisponible";
    }
    if (defi.empty()) {
        return "defi_absent";
    }
    if (comptes.empty()) {
        return "adresse_absente";
    }
    sceau = aleatoire(32);
    // The ticket is tied to the first account in the list, since no real provider is there to say
    // who signed in.
    sceaux[sceau] = {defi, comptes.front().cle};
    return {};
}

void ServeurLocal::Etat::traiter(const httplib::Request& req, httplib::Response& res) {
    auto* connexion = serveur::ServeurHttp::connexionCourante();
    RequeteRecue recue;
    recue.methode = req.method;
    // The path comes from `target` because the connection loop has replaced `req.path` with "*" to
    // reach the single route. It is therefore still percent-encoded, and the query is kept apart,
    // also raw.
    const auto interrogation = req.target.find('?');
    recue.chemin = req.target.substr(0, interrogation);
    if (interrogation != std::string::npos) {
        recue.requete = req.target.substr(interrogation + 1);
    }
    if (connexion != nullptr) {
        recue.entetes = entetesBruts(connexion->brut());
    }
    recue.corps = req.body;

    uint64_t numero = 0;
    std::optional<ReponseScriptee> script;
    {
        std::lock_guard verrouille(verrou);
        numero = prochaine++;
        // Recorded before any delay or answer, so a request that is waiting, cut or abandoned is
        // visible as well.
        recues.emplace_back(numero, recue);
        if (auto it = scripts.find({recue.methode, recue.chemin}); it != scripts.end() && !it->second.empty()) {
            auto& tete = it->second.front();
            // Copied before the count changes, because pop_front would destroy the entry. With
            // `fois` at 2, the first request leaves 1 and the second reaches 0 and removes it. A
            // count of zero or less never runs out, and entries queued behind it wait until the
            // scripts are forgotten.
            script = tete;
            if (tete.fois > 0 && --tete.fois == 0) {
                it->second.pop_front();
            }
        }
    }
    // Le temps de la route seule, corps écrit compris ; une réponse scriptée n'en prend pas.
    const auto routerEtNoter = [&] {
        const auto debut = std::chrono::steady_clock::now();
        router(req, recue, res);
        const auto duree = std::chrono::steady_clock::now() - debut;
        std::lock_guard verrouille(verrou);
        // Searched from the end, where a recent request is likely to be. It may be gone if the
        // requests were forgotten while the route ran.
        const auto it = std::find_if(recues.rbegin(), recues.rend(), [&](const auto& e) { return e.first == numero; });
        if (it != recues.rend()) {
            it->second.dureeDeLaRoute = std::chrono::duration_cast<std::chrono::nanoseconds>(duree);
        }
    };
    // Here the route acts first and only its answer waits: its effects hold even if the client
    // leaves during the delay, which is why the result of `repondreScript` is ignored.
    if (script && script->garderLaReponse && script->routeAvantLeDelai) {
        routerEtNoter();
        repondreScript(*script, recue.chemin, numero, connexion, res);
    } else if (script) {
        // Un retard seul : passé le délai, la route répond comme d'habitude.
        if (repondreScript(*script, recue.chemin, numero, connexion, res) && script->garderLaReponse) {
            routerEtNoter();
            // Appliquée, mais sa réponse se perd.
            if (script->couper && connexion != nullptr) {
                // The route has already changed the state; once the connection is cut the stream
                // refuses to write, so the client never sees the result.
                connexion->couper();
            }
        }
    } else {
        routerEtNoter();
    }
    // Takes the lock itself, hence its place after every locked block. Calling it from a handler
    // that holds the lock would deadlock.
    garder();
    std::string dossier;
    {
        std::lock_guard verrouille(verrou);
        // The folder is copied under the lock so that the audio is written to disk without holding
        // up the other requests.
        dossier = dossierAudio;
    }
    if (!dossier.empty() && res.status == 200) {
        if (const std::string erreur = serveur::garderLAudio(dossier, recue); !erreur.empty()) {
            std::cerr << "L'audio reçu n'a pas pu être gardé : " << erreur << std::endl;
        }
    }
}

// Builds the whole document under the lock, then compares its text with the last one written, so a
// request that changed nothing costs no disk write. Pending second factors and tickets are not
// part of it and do not survive a restart.
void ServeurLocal::Etat::garder() {
    std::lock_guard verrouille(verrou);
    if (fichier.empty()) {
        return;
    }
    Json comptesGardes = Json::object();
    for (const auto& [cle, id] : idsGardes) {
        comptesGardes[cle] = id;
    }
    // Current accounts come after the saved ids and overwrite them, while ids of addresses not
    // added in this run stay in the file.
    for (const auto& c : comptes) {
        comptesGardes[c.cle] = c.id;
    }
    Json sessionsGardees = Json::object();
    for (const auto& [empreinte, cle] : sessions) {
        sessionsGardees[empreinte] = cle;
    }
    const std::string contenu =
        serveur::documentGarde(routeur.magasins(), donnees, {{"comptes", comptesGardes}, {"sessions", sessionsGardees}})
            .dump(1, ' ', false, Json::error_handler_t::replace);
    if (contenu == ecrit) {
        return;
    }
    const std::string erreur = serveur::ecrireAtomiquement(fichier, contenu);
    if (erreur.empty()) {
        // Updated only on success, so a failed write is tried again at the next call. The same
        // error is printed once until a write succeeds or the reason changes.
        ecrit = contenu;
        derniereErreur.clear();
    } else if (erreur != derniereErreur) {
        derniereErreur = erreur;
        std::cerr << "Le magasin n'a pas pu être écrit : " << erreur << std::endl;
    }
}

// Returns false only when the connection closed during the delay. An intended cut returns true,
// and so does `garderLaReponse`, which leaves the answer to the route.
bool ServeurLocal::Etat::repondreScript(const ReponseScriptee& script, const std::string& chemin, uint64_t numero,
                                        serveur::Connexion* connexion, httplib::Response& res) {
    if (script.delai.count() > 0 && connexion != nullptr) {
        if (!connexion->patienter(script.delai, [this] { return arret.load(); })) {
            // `patienter` also returns false when the server stops; only a real departure of the
            // client is recorded as an abandonment.
            if (!arret) {
                std::lock_guard verrouille(verrou);
                for (auto& [n, r] : recues) {
                    if (n == numero) {
                        r.abandonnee = true;
                    }
                }
                // Inserted after the request is marked and under the same lock, so whoever
                // `attendreAbandon` wakes already sees the mark in `requetes`.
                abandons.insert(chemin);
            }
            changement.notify_all();
            return false;
        }
    }
    if (script.garderLaReponse) {
        return true;
    }
    if (script.couper) {
        if (connexion != nullptr) {
            connexion->couper();
        }
        return true;
    }
    res.status = script.statut;
    std::string type = "application/json";
    for (const auto& [nom, valeur] : script.entetes) {
        // The content type is handed to the call that sets the body, which writes that header
        // itself.
        if (egauxSansCasse(nom, "Content-Type")) {
            type = valeur;
        } else {
            res.set_header(nom, valeur);
        }
    }
    if (script.corpsEnFlux > 0) {
        servirEnFlux(script, chemin, numero, type, res);
    } else {
        res.set_content(script.corps, type);
    }
    return true;
}

void ServeurLocal::Etat::servirEnFlux(const ReponseScriptee& script, const std::string& chemin, uint64_t numero,
                                      const std::string& type, httplib::Response& res) {
    // Le motif répété jusqu'à 64 Kio au moins : le corps part par grands morceaux.
    const std::string unite = script.corps.empty() ? std::string("x") : script.corps;
    // A 3-byte unit is repeated 21846 times, giving 65538 bytes. For a total of 100000, the first
    // write sends 65538 bytes and the second the remaining 34462, starting again at the beginning
    // of the pattern. An empty body would never make this loop end, hence the "x" above.
    std::string motif;
    while (motif.size() < 64 * 1024) {
        motif += unite;
    }
    const uint64_t total = script.corpsEnFlux;
    // Écrit le morceau qui commence à `debut` ; faux quand le client est parti.
    auto ecrire = [this, chemin, numero, motif, total](size_t debut, httplib::DataSink& sink) {
        const size_t place = debut % motif.size();
        // Stops at the end of the pattern or of the total, whichever comes first, so exactly
        // `total` bytes are sent even when the pattern is larger.
        const size_t n = static_cast<size_t>(std::min<uint64_t>(motif.size() - place, total - debut));
        const bool ecrit = sink.write(motif.data() + place, n);
        {
            std::lock_guard verrouille(verrou);
            for (auto& [k, r] : recues) {
                if (k == numero) {
                    if (ecrit) {
                        // Counted only after a successful write: these are bytes handed to the
                        // socket, not bytes the client is known to have read.
                        r.octetsEnvoyes += n;
                    } else {
                        r.abandonnee = true;
                    }
                }
            }
            if (!ecrit) {
                abandons.insert(chemin);
            }
        }
        if (!ecrit) {
            changement.notify_all();
        }
        return ecrit;
    };
    // With an announced length, httplib stops by itself once the total is reached. In chunked mode
    // nothing announces the end, so the provider must call done(). Both lambdas own copies of what
    // they use, because they run after this function has returned.
    if (script.longueurAnnoncee) {
        res.set_content_provider(
            static_cast<size_t>(total), type,
            [ecrire](size_t debut, size_t, httplib::DataSink& sink) { return ecrire(debut, sink); });
    } else {
        res.set_chunked_content_provider(type, [ecrire, total](size_t debut, httplib::DataSink& sink) {
            if (debut >= total) {
                sink.done();
                return true;
            }
            return ecrire(debut, sink);
        });
    }
}

// Compares exact paths and sends whatever matches nothing, including other methods on these same
// paths, to the route families. It holds no lock itself: each handler takes it.
void ServeurLocal::Etat::router(const httplib::Request& req, const RequeteRecue& recue, httplib::Response& res) {
    const std::string& c = recue.chemin;
    if (recue.methode == "POST") {
        if (c == "/api/auth/sign-in/email") {
            return connexionEmail(req, res);
        }
        if (c == "/api/auth/two-factor/send-otp") {
            return envoyerCode(req, res);
        }
        if (c == "/api/auth/two-factor/verify-otp") {
            return verifierCode(req, res);
        }
        if (c == "/api/auth/request-password-reset") {
            // Même réponse que l'adresse existe ou non : rien à deviner des comptes.
            if (!texteServeurLocal(lireObjet(req.body), "email")) {
                return repondre(res, 400, refus("Adresse e-mail manquante.", "VALIDATION_ERROR"));
            }
            return repondre(res, 200, {{"status", true}});
        }
        if (c == "/api/auth/sign-out") {
            return deconnexion(req, res);
        }
        if (c == "/api/auth/native/echange") {
            return echange(req, res);
        }
    }
    if (recue.methode == "GET") {
        // Accepts one non-empty segment after the prefix: "/api/auth/native/google" gives
        // "google", while "/api/auth/native/a/b" goes on to the families. A GET on "echange" is
        // treated as an unknown provider, the exchange itself being a POST.
        if (c.size() > prefixeNatif.size() && c.compare(0, prefixeNatif.size(), prefixeNatif) == 0 &&
            c.find('/', prefixeNatif.size()) == std::string::npos) {
            return departNatif(c.substr(prefixeNatif.size()), req.get_param_value("defi"), res);
        }
        // Answered before `famille`, which would demand a session for every path under the
        // assistant prefix. The text is sent exactly as it was set.
        if (c == "/api/assistant/capacites") {
            std::lock_guard verrouille(verrou);
            res.status = 200;
            res.set_content(capacites, "application/json");
            return;
        }
    }
    famille(req, recue, res);
}

void ServeurLocal::Etat::connexionEmail(const httplib::Request& req, httplib::Response& res) {
    const Json corps = lireObjet(req.body);
    const auto email = texteServeurLocal(corps, "email");
    const auto motDePasse = texteServeurLocal(corps, "password");
    if (!email || !motDePasse) {
        return repondre(res, 400, refus("Adresse e-mail et mot de passe attendus.", "VALIDATION_ERROR"));
    }
    std::lock_guard verrouille(verrou);
    const Compte* c = compte(enMinusculesServeurLocal(*email));
    // An unknown address and a wrong password give the same answer, so the client cannot tell
    // which of the two was wrong.
    if (c == nullptr || c->demo.motDePasse != *motDePasse) {
        return repondre(res, 401, refus("Adresse e-mail ou mot de passe incorrect.", "INVALID_EMAIL_OR_PASSWORD"));
    }
    if (c->demo.deuxFacteurs) {
        const std::string jeton = aleatoire(32);
        // No session yet: the cookie only designates the pending sign-in, and its code is empty
        // until one is requested.
        enAttente[jeton] = {c->cle, {}};
        poserCookie(res, cookieDeuxFacteurs, jeton, 600);
        return repondre(res, 200, {{"twoFactorRedirect", true}});
    }
    ouvrirSession(*c, res);
    repondre(res, 200, {{"user", utilisateur(*c)}});
}

void ServeurLocal::Etat::envoyerCode(const httplib::Request& req, httplib::Response& res) {
    std::string email;
    std::string code;
    std::function<void(const std::string&, const std::string&)> rappel;
    {
        std::lock_guard verrouille(verrou);
        const auto it = enAttente.find(cookie(req, cookieDeuxFacteurs));
        const Compte* c = it == enAttente.end() ? nullptr : compte(it->second.cle);
        if (c == nullptr) {
            return repondre(res, 401, refus("Aucune connexion n'attend de code.", "INVALID_TWO_FACTOR_COOKIE"));
        }
        code = codeAleatoire();
        // Overwrites any earlier code of this sign-in, so only the last one sent is accepted.
        it->second.code = code;
        derniersCodes[c->cle] = code;
        email = c->demo.email;
        rappel = rappelCode;
    }
    // Called on copies once the lock is released: the callback may then use the server, for
    // instance `dernierCode`, without deadlocking.
    if (rappel) {
        rappel(email, code);
    }
    repondre(res, 200, {{"status", true}});
}

void ServeurLocal::Etat::verifierCode(const httplib::Request& req, httplib::Response& res) {
    const auto code = texteServeurLocal(lireObjet(req.body), "code");
    if (!code) {
        return repondre(res, 400, refus("Code attendu.", "VALIDATION_ERROR"));
    }
    std::lock_guard verrouille(verrou);
    const auto it = enAttente.find(cookie(req, cookieDeuxFacteurs));
    const Compte* c = it == enAttente.end() ? nullptr : compte(it->second.cle);
    if (c == nullptr) {
        return repondre(res, 401, refus("Aucune connexion n'attend de code.", "INVALID_TWO_FACTOR_COOKIE"));
    }
    // The empty test matters: without it, sending "" before any code was issued would match and
    // open a session. A wrong code leaves the sign-in pending, so the client can try again.
    if (it->second.code.empty() || *code != it->second.code) {
        return repondre(res, 401, refus("Code invalide.", "INVALID_CODE"));
    }
    // The entry goes before the session opens, so a code cannot serve twice. `c` stays valid
    // because it points into the accounts, not into this entry.
    enAttente.erase(it);
    ouvrirSession(*c, res);
    poserCookie(res, cookieDeuxFacteurs, "", 0);
    repondre(res, 200, {{"user", utilisateur(*c)}});
}

// Erases the session of every matching cookie and answers success even when there was none, so
// signing out twice is harmless.
void ServeurLocal::Etat::deconnexion(const httplib::Request& req, httplib::Response& res) {
    {
        std::lock_guard verrouille(verrou);
        for (const auto& [nom, valeur] : cookies(req)) {
            if (nom.find(cookieSession) != std::string::npos) {
                sessions.erase(empreinteDeSession(valeur));
            }
        }
    }
    poserCookie(res, cookieSession, "", 0);
    repondre(res, 200, {{"success", true}});
}

void ServeurLocal::Etat::departNatif(const std::string& fournisseur, const std::string& defi, httplib::Response& res) {
    std::string sceau;
    std::string erreur;
    {
        std::lock_guard verrouille(verrou);
        // The provider must be active here, unlike in `sceauPour`. Failures also answer with a
        // 302, since the application waiting for the return can only read the redirect address.
        erreur = creerSceau(fournisseur, defi, true, sceau);
    }
    res.status = 302;
    // Le nom venu du chemin est encodé : il ne peut pas ajouter d'élément au retour.
    res.set_header("Location", erreur.empty() ? "quorel://connexion?jeton=" + sceau
                                              : "quorel://connexion?erreur=" + serveur::pourcent(erreur));
}

void ServeurLocal::Etat::echange(const httplib::Request& req, httplib::Response& res) {
    const Json corps = lireObjet(req.body);
    const auto jeton = texteServeurLocal(corps, "jeton");
    const auto verificateur = texteServeurLocal(corps, "verificateur");
    std::lock_guard verrouille(verrou);
    // A missing or non-string ticket is treated like an unknown one, and all failures end in the
    // same 400.
    const auto it = jeton ? sceaux.find(*jeton) : sceaux.end();
    if (it != sceaux.end()) {
        // Un sceau ne sert qu'une fois, même quand le vérificateur est faux.
        const Sceau sceau = it->second;
        // Erased after the copy, which the checks below still need once the entry is gone.
        sceaux.erase(it);
        const Compte* c = compte(sceau.cle);
        // The client proves it started the sign-in: the digest of its verifier must equal the
        // challenge given at departure. An account that is no longer found is refused as well.
        if (verificateur && c != nullptr && defiDe(*verificateur) == sceau.defi) {
            ouvrirSession(*c, res);
            return repondre(res, 200, {{"user", utilisateur(*c)}});
        }
    }
    repondre(res, 400, {{"error", "La connexion n'a pas abouti."}, {"code", "echange_refuse"}});
}

// Holds the lock for the whole handling, so routes see and change the shared data one request at a
// time. What they call back here, such as `ouvrirSession`, must not lock again.
void ServeurLocal::Etat::famille(const httplib::Request& req, const RequeteRecue& recue, httplib::Response& res) {
    std::lock_guard verrouille(verrou);
    const auto cle = session(req);
    const Compte* c = cle ? compte(*cle) : nullptr;
    const bool assistant = recue.chemin.compare(0, prefixeAssistant.size(), prefixeAssistant) == 0;
    bool cheminConnu = false;
    const auto candidates = routeur.candidates(recue.methode, recue.chemin, cheminConnu);
    // A single candidate that needs a session is enough to require one, even if another candidate
    // for the same path is open.
    const bool sessionRequise = assistant || std::any_of(candidates.begin(), candidates.end(), [](const auto& c) {
                                    return c.first->acces == serveur::Acces::session;
                                });
    // Sans session, rien de l'assistant ne se laisse deviner, pas même ses routes.
    if (c == nullptr && sessionRequise) {
        return repondre(res, 401, refus("Session expirée."));
    }
    if (candidates.empty()) {
        // A path known under another method gives 405, an unknown one 404. Under the assistant
        // prefix, both come only after the session check.
        return cheminConnu ? repondre(res, 405, refus("Méthode non permise."))
                           : repondre(res, 404, refus("Introuvable."));
    }
    serveur::Utilisateur utilisateur;
    if (c != nullptr) {
        utilisateur = {c->id, c->demo.email, c->demo.nom};
    }
    // Candidates are tried in the order the router gives them, and the first that does not set
    // `passe` ends the request. If all of them pass, the answer is 404.
    for (const auto& [route, params] : candidates) {
        serveur::Appel appel{req, recue, res, params, c != nullptr ? &utilisateur : nullptr, donnees, verrou};
        if (c != nullptr)
            appel.nouvelleSession = [this, c, &res] { ouvrirSession(*c, res); };
        appel.capacites = &capacites;
        route->traitement(appel);
        // All candidates share the same `res`, so a route that passes leaves to the next one
        // whatever it has already put there.
        if (!appel.passe) {
            return;
        }
    }
    repondre(res, 404, refus("Introuvable."));
}

ServeurLocal::ServeurLocal() : etat_(std::make_unique<Etat>()) {
    serveur::routesDeToutesLesFamilles(etat_->routeur);
}

ServeurLocal::~ServeurLocal() {
    arreter();
}

// Can be called before or after `garderDans`: the saved id is picked up here, or applied there to
// accounts already present.
void ServeurLocal::ajouterCompte(CompteDemo compte) {
    std::lock_guard verrouille(etat_->verrou);
    Etat::Compte c{std::move(compte), "usr_" + aleatoire(9), {}};
    c.cle = enMinusculesServeurLocal(c.demo.email);
    if (const auto garde = etat_->idsGardes.find(c.cle); garde != etat_->idsGardes.end()) {
        c.id = garde->second;
    }
    for (auto& existant : etat_->comptes) {
        if (existant.cle == c.cle) {
            // For an address already known, the details are replaced but the id is kept, so data
            // and sessions tied to it still apply. The account also keeps its place in the list,
            // which matters because tickets go to the first one.
            c.id = existant.id;
            existant = std::move(c);
            return;
        }
    }
    etat_->comptes.push_back(std::move(c));
}

// Starting again first stops the previous server; accounts, sessions and data live in the state
// and carry over. Port 0 lets the system choose, and the port actually obtained is returned.
uint16_t ServeurLocal::demarrer(const std::string& hote, uint16_t port) {
    arreter();
    auto http = std::make_unique<serveur::ServeurHttp>();
    const auto gestionnaire = [e = etat_.get()](const httplib::Request& req, httplib::Response& res) {
        e->traiter(req, res);
    };
    const std::string route = serveur::ServeurHttp::routeUnique;
    http->Get(route, gestionnaire)
        .Post(route, gestionnaire)
        .Put(route, gestionnaire)
        .Patch(route, gestionnaire)
        .Delete(route, gestionnaire)
        .Options(route, gestionnaire);
    // Binding happens on the calling thread, so a port already in use is thrown to the caller
    // instead of being lost in the listening thread.
    const int obtenu = port == 0 ? http->bind_to_any_port(hote) : (http->bind_to_port(hote, port) ? port : -1);
    if (obtenu <= 0) {
        throw std::runtime_error("Impossible d'écouter sur " + hote + ":" + std::to_string(port));
    }
    etat_->arret = false;
    etat_->ecouteFinie = false;
    etat_->hote = hote;
    etat_->port = static_cast<uint16_t>(obtenu);
    // A plain pointer is enough for the thread: `arreter` joins it before destroying the server it
    // points to.
    auto* serveur = http.get();
    etat_->http = std::move(http);
    etat_->fil = std::thread([serveur, e = etat_.get()] {
        serveur->listen_after_bind();
        // Also lets the waiting loop below finish if listening ends before it was ever seen
        // running.
        e->ecouteFinie = true;
    });
    // La socket écoute déjà ; on attend que la boucle d'accueil tourne, pour que
    // `arreter` puisse toujours l'interrompre.
    while (!serveur->is_running() && !etat_->ecouteFinie) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return etat_->port;
}

// Does nothing when no server runs, so the destructor and `demarrer` can call it freely. The flag
// is raised before `stop` so that scripted delays give up within about 20 ms; otherwise the join
// would wait for them to elapse.
void ServeurLocal::arreter() {
    if (!etat_->http) {
        return;
    }
    etat_->garder();
    etat_->arret = true;
    etat_->changement.notify_all();
    etat_->http->stop();
    if (etat_->fil.joinable()) {
        etat_->fil.join();
    }
    etat_->http.reset();
}

std::string ServeurLocal::base() const {
    const std::string& h = etat_->hote;
    return "http://" + (h.find(':') != std::string::npos ? "[" + h + "]" : h) + ":" + std::to_string(etat_->port);
}

void ServeurLocal::scripter(const std::string& methode, const std::string& chemin, ReponseScriptee reponse) {
    std::lock_guard verrouille(etat_->verrou);
    etat_->scripts[{methode, chemin}].push_back(std::move(reponse));
}

// A request that has already taken its script keeps its own copy and finishes with it.
void ServeurLocal::oublierScripts() {
    std::lock_guard verrouille(etat_->verrou);
    etat_->scripts.clear();
}

// Returns copies in order of arrival. Marks, durations and byte counts set later do not reach
// them, so a caller following a request must ask again.
std::vector<RequeteRecue> ServeurLocal::requetes() const {
    std::lock_guard verrouille(etat_->verrou);
    std::vector<RequeteRecue> liste;
    liste.reserve(etat_->recues.size());
    for (const auto& [n, r] : etat_->recues) {
        liste.push_back(r);
    }
    return liste;
}

void ServeurLocal::oublierRequetes() {
    std::lock_guard verrouille(etat_->verrou);
    etat_->recues.clear();
    // Cleared together with the requests, so that `attendreAbandon` does not answer for one that
    // has just been forgotten.
    etat_->abandons.clear();
}

void ServeurLocal::revoquerLesSessions() {
    {
        std::lock_guard verrouille(etat_->verrou);
        etat_->sessions.clear();
    }
    // Outside the block because `garder` takes the lock. Without this write, the revoked sessions
    // would come back at the next launch.
    etat_->garder();
}

bool ServeurLocal::attendreAbandon(const std::string& chemin, std::chrono::milliseconds limite) {
    std::unique_lock verrouille(etat_->verrou);
    // Returns at once if the path was already abandoned since the last clearing, and false when
    // the limit passes first. The lock is released while waiting, which lets the request threads
    // record the event.
    return etat_->changement.wait_for(verrouille, limite, [&] { return etat_->abandons.count(chemin) > 0; });
}

std::string ServeurLocal::dernierCode(const std::string& email) const {
    std::lock_guard verrouille(etat_->verrou);
    const auto it = etat_->derniersCodes.find(enMinusculesServeurLocal(email));
    return it == etat_->derniersCodes.end() ? std::string() : it->second;
}

void ServeurLocal::surCode(std::function<void(const std::string&, const std::string&)> rappel) {
    std::lock_guard verrouille(etat_->verrou);
    etat_->rappelCode = std::move(rappel);
}

// Gives a ticket without going through the redirect and ignores the capabilities. An unknown
// provider, an empty challenge or the absence of accounts gives "".
std::string ServeurLocal::sceauPour(const std::string& fournisseur, const std::string& defi) {
    std::lock_guard verrouille(etat_->verrou);
    std::string sceau;
    etat_->creerSceau(fournisseur, defi, false, sceau);
    return sceau;
}

void ServeurLocal::capacites(std::string json) {
    std::lock_guard verrouille(etat_->verrou);
    etat_->capacites = std::move(json);
}

void ServeurLocal::deposer(const std::string& pointeur, const std::string& json) {
    {
        std::lock_guard verrouille(etat_->verrou);
        // Creates the missing levels of the pointer and replaces what was there. A malformed
        // pointer or invalid JSON throws, and nothing is then written to the file.
        etat_->donnees[Json::json_pointer(pointeur)] = Json::parse(json);
    }
    etat_->garder();
}

void ServeurLocal::garderLAudioDans(const std::string& dossier) {
    std::lock_guard verrouille(etat_->verrou);
    etat_->dossierAudio = dossier;
}

// With `vide`, the existing file is not read and the write at the end replaces it. A missing file
// is simply an empty start.
void ServeurLocal::garderDans(const std::string& chemin, bool vide) {
    std::optional<std::string> contenu;
    if (!vide) {
        contenu = serveur::lireFichier(chemin);
    }
    Json document;
    if (contenu) {
        document = Json::parse(*contenu, nullptr, false);
        if (!document.is_object()) {
            // Thrown before the path is recorded, so a file that cannot be understood is left as
            // it is instead of being overwritten by the next save.
            throw std::runtime_error("Magasin illisible (" + chemin + ") : ce n'est pas un document JSON.");
        }
    }
    {
        std::lock_guard verrouille(etat_->verrou);
        etat_->fichier = chemin;
        // Forgets what was written to a previous file, which forces a first write to this one.
        etat_->ecrit.clear();
        const Json authentification = serveur::relireDocument(etat_->routeur.magasins(), document, etat_->donnees);
        if (const auto it = authentification.find("comptes"); it != authentification.end() && it->is_object()) {
            for (const auto& [cle, id] : it->items()) {
                if (id.is_string()) {
                    etat_->idsGardes[cle] = id.get<std::string>();
                }
            }
        }
        // Accounts added before this call take their saved id, so an id read earlier through
        // `idCompte` may no longer be the right one.
        for (auto& c : etat_->comptes) {
            if (const auto garde = etat_->idsGardes.find(c.cle); garde != etat_->idsGardes.end()) {
                c.id = garde->second;
            }
        }
        if (const auto it = authentification.find("sessions"); it != authentification.end() && it->is_object()) {
            for (const auto& [empreinte, cle] : it->items()) {
                if (cle.is_string()) {
                    // Added to the sessions already open rather than replacing them. Cookies
                    // issued in an earlier run work again once their account is present.
                    etat_->sessions[empreinte] = cle.get<std::string>();
                }
            }
        }
    }
    etat_->garder();
}

std::string ServeurLocal::lire(const std::string& pointeur) const {
    std::lock_guard verrouille(etat_->verrou);
    const Json::json_pointer p(pointeur);
    // The check comes first because indexing a missing path would create it. The result is JSON
    // text: a string keeps its quotes, and an absent value gives "" where a stored null gives
    // "null".
    return etat_->donnees.contains(p) ? etat_->donnees[p].dump() : std::string();
}

std::string ServeurLocal::idCompte(const std::string& email) const {
    std::lock_guard verrouille(etat_->verrou);
    const auto* c = etat_->compte(enMinusculesServeurLocal(email));
    return c != nullptr ? c->id : std::string();
}

std::string ServeurLocal::nomDuCompte(const std::string& email) const {
    std::lock_guard verrouille(etat_->verrou);
    const auto* c = etat_->compte(enMinusculesServeurLocal(email));
    return c != nullptr ? c->demo.nom : std::string();
}
