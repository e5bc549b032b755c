#pragma once
// Ce qu'une famille de routes de la doublure voit d'une requête, et comment
// elle déclare ses routes. Les traitements écrivent le JSON du fil à la main.

#include "ServeurLocal/ServeurLocal.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <cctype>
#include <charconv>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace serveur {

using Json = nlohmann::ordered_json;

struct Utilisateur {
    std::string id;
    std::string email;
    std::string nom;
};

// Une requête arrivée sur une route. Le traitement tourne sous le verrou de la
// doublure : il lit et change `donnees` librement. Un fournisseur de corps en
// flux (res.set_chunked_content_provider) tourne après, hors verrou : il prend
// `verrou` lui-même avant de toucher aux données.
struct Appel {
    const httplib::Request& req;
    const RequeteRecue& recue;
    httplib::Response& res;
    std::vector<std::string> params;  // les segments {…} du motif, décodés
    const Utilisateur* utilisateur;   // nul sans session
    Json& donnees;                    // le magasin de la doublure (un objet)
    std::mutex& verrou;

    // Le corps lu comme objet JSON ; un objet vide quand il n'en est pas un.
    Json corps() const;
    // Vrai quand le corps est un objet JSON.
    bool corpsObjet() const;
    // Une valeur de la requête, décodée ; "" quand elle manque.
    std::string param(std::string_view nom) const;
    bool aParam(std::string_view nom) const;
    // La valeur d'un en-tête reçu (nom sans casse), "" quand il manque.
    std::string entete(std::string_view nom) const;

    void repondre(int statut, const Json& corps) const;
    // {"message": …} avec "code" quand il est donné.
    void refuser(int statut, std::string_view message, std::string_view code = {}) const;
    void ok() const { repondre(200, Json::object()); }
    // Laisse la requête à la route suivante qui convient (deux familles sur un même motif).
    void passer() { passe = true; }
    bool passe = false;
    // Ouvre une session neuve pour l'utilisateur et en pose le cookie sur la réponse.
    std::function<void()> nouvelleSession;
    // Les moyens de connexion offerts ("/api/assistant/capacites"), en JSON.
    const std::string* capacites = nullptr;
};

enum class Acces {
    session,  // 401 sans session valable
    libre,
};

using Traitement = std::function<void(Appel&)>;

struct Route {
    std::string methode;
    std::vector<std::string> segments;  // "{nom}" : un segment quelconque
    Traitement traitement;
    Acces acces;
};

// Le magasin d'une famille : les clés de premier niveau de `donnees` qu'elle
// tient. Une doublure gardée dans un fichier y écrit une entrée par famille,
// que la famille relit au démarrage suivant.
struct MagasinDeFamille {
    std::string famille;
    std::vector<std::string> cles;

    // L'entrée de la famille : ses clés présentes, telles quelles.
    Json sauver(const Json& donnees) const;
    // Remet dans `donnees` celles de ses clés que porte l'entrée.
    void charger(Json& donnees, const Json& entree) const;
};

class Routeur {
public:
    // `motif` : "/api/assistant/notes/{id}/bail". Entre deux motifs qui
    // conviennent, le plus littéral l'emporte (segment par segment).
    void ajouter(std::string methode, std::string_view motif, Traitement traitement, Acces acces = Acces::session);

    // Toutes les routes de cette méthode qui conviennent, la plus littérale d'abord
    // (à égalité, dans l'ordre d'ajout), avec leurs segments capturés.
    std::vector<std::pair<const Route*, std::vector<std::string>>> candidates(std::string_view methode,
                                                                              std::string_view chemin,
                                                                              bool& cheminConnu) const;

    // Les clés du magasin que tient cette famille.
    void magasin(std::string famille, std::vector<std::string> cles);
    const std::vector<MagasinDeFamille>& magasins() const { return magasins_; }

private:
    std::vector<Route> routes_;
    std::vector<MagasinDeFamille> magasins_;
};

// Un identifiant neuf : le préfixe suivi de caractères tirés au hasard.
std::string nouvelId(std::string_view prefixe);
// L'instant présent en ISO 8601 UTC, à la milliseconde ("2026-12-17T09:30:00.000Z").
std::string maintenant();
// Décodage des %XX (un '+' reste un '+').
std::string decoderPourcent(std::string_view s);
// Le SHA-256 d'un secret, en hexadécimal : ce que la doublure en garde.
std::string empreinteSha256(const std::string& secret);

// La démonstration (Familles/Demonstration.cpp) : l'adresse à ouvrir pour une
// connexion de ce genre ("comptes" ou "serveurs") — la page de la doublure
// quand la démonstration l'a posée, sinon `repli` ; et, pour l'écran des
// connecteurs, la description faite des comptes et des serveurs du moment
// (faux hors démonstration).
std::string adresseDeConnexion(Appel& a, const std::string& genre, const std::string& sceau, const std::string& repli);
bool connecteursDeDemonstration(Appel& a, Json& vue);
// Le mode de connexion des serveurs MCP par un en-tête personnalisé (son nom,
// sa valeur secrète), que servent la doublure et sa démonstration.
Json modeDEnTeteMcp();
// L'action de connexion d'un serveur MCP qui attend la sienne ("a_connecter") :
// le bouton principal de sa carte ; un serveur dans un autre état n'en a pas.
void offrirLaConnexionMcp(Json& serveur);
// Une question posée à l'assistant par le compte : sa consommation la compte
// (Familles/Compte.cpp).
void compterUneQuestion(Appel& a);
// Le prénom du compte tel que son profil le donne, lu sans rien créer ; son nom
// de connexion tant que le profil n'en a pas (Familles/Compte.cpp).
std::string prenomDuCompte(const Appel& a);
// Les personnalités du compte et sa personnalité par défaut, comme la liste les
// sert ({"personalities", "defaultPersonalityId"?}) ; le démarrage les reprend
// (Familles/Personnalites.cpp).
Json personnalitesServies(Appel& a);
// L'écran de l'accord tel que le compte le voit (Familles/Rapports.cpp).
Json accordServi(Appel& a);
// Un démarrage de démonstration plus riche : des modèles (prix, contextes et
// caches de tous les cas), des niveaux, des ressources et un compte connecté ;
// déposé sous donnees["demo"]["demarrage"], dont chaque clé remplace la sienne.
Json catalogueDuDemarrage();
// La carte d'annonce de la démonstration : son bouton mène à une nouvelle note,
// où se lance l'enregistrement ; « Plus tard » la reporte (Familles/Demonstration.cpp).
Json carteDAnnonceDeDemonstration();
// La recette qu'une question lance, telle que le message la garde : son id,
// son libellé et sa description tirés des recettes du compte, et le texte
// de la question ; null quand l'id n'est d'aucune recette (Familles/Synthese.cpp).
Json recetteDuMessage(Appel& a, const std::string& id, const std::string& texte);

// Les familles de routes ; chacune dans son fichier de ce dossier.
void routesConversations(Routeur&);
void routesTour(Routeur&);
void routesActions(Routeur&);
void routesFichiersAssistant(Routeur&);
void routesDictee(Routeur&);
void routesEspaceDeTravail(Routeur&);
void routesDemarrage(Routeur&);
void routesCompte(Routeur&);
void routesRapports(Routeur&);
void routesProjets(Routeur&);
void routesRecherche(Routeur&);
void routesPersonnalites(Routeur&);
void routesNotes(Routeur&);
void routesCollaboration(Routeur&);
void routesSynthese(Routeur&);
void routesBail(Routeur&);
void routesHistorique(Routeur&);
void routesPartage(Routeur&);
void routesCommentaires(Routeur&);
void routesReunions(Routeur&);
void routesQuiParle(Routeur&);
void routesFichiersDeNote(Routeur&);
void routesArborescence(Routeur&);
void routesAgendaDeNote(Routeur&);
void routesComptesConnectes(Routeur&);
// Le bloc d'agenda de l'accueil pour une page (0 : aujourd'hui), avec sa fenêtre.
Json agendaDAccueilDeLaPage(Json& donnees, long long page);
void routesServeursMcp(Routeur&);
void routesDemonstration(Routeur&);
void routesPageEditeur(Routeur&);

// Une partie d'audio de réunion acceptée (PUT …/reunions/{note}/audio?index=N)
// ajoutée au fichier de sa note dans `dossier` (NOTE.flac ; la partie 0 repart
// de rien). Rien pour une autre requête, ni pour une note dont le nom sort de
// [A-Za-z0-9_-]. Rend "" ou la raison de l'échec de l'écriture.
std::string garderLAudio(const std::string& dossier, const RequeteRecue& recue);

inline void routesDeToutesLesFamilles(Routeur& r) {
    for (auto* f : {routesConversations,
                    routesTour,
                    routesActions,
                    routesFichiersAssistant,
                    routesDictee,
                    routesEspaceDeTravail,
                    routesDemarrage,
                    routesCompte,
                    routesRapports,
                    routesProjets,
                    routesRecherche,
                    routesPersonnalites,
                    routesNotes,
                    routesCollaboration,
                    routesSynthese,
                    routesBail,
                    routesHistorique,
                    routesPartage,
                    routesCommentaires,
                    routesReunions,
                    routesQuiParle,
                    routesFichiersDeNote,
                    routesArborescence,
                    routesAgendaDeNote,
                    routesComptesConnectes,
                    routesServeursMcp,
                    routesDemonstration,
                    routesPageEditeur}) {
        f(r);
    }
}

// Les petites lectures que partagent les familles.
// Vrai quand o[cle] est le booléen vrai.
inline bool vrai(const Json& o, const char* cle) {
    const auto it = o.find(cle);
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

// Le texte de o[cle], "" quand o n'est pas un objet ou que ce n'est pas un texte.
inline std::string texteDe(const Json& o, const char* cle) {
    const auto it = o.find(cle);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Le texte sans ses blancs (espaces, tabulations, fins de ligne) autour.
inline std::string rogne(const std::string& s) {
    const auto debut = s.find_first_not_of(" \t\r\n");
    if (debut == std::string::npos)
        return {};
    return s.substr(debut, s.find_last_not_of(" \t\r\n") - debut + 1);
}

// Le titre d'une note tel qu'on le montre : « Sans titre » pour un titre vide
// ou sans nom (« Nouvelle note », « Sans titre », en toute casse), sinon rogné.
inline std::string titreMontre(const std::string& titre) {
    std::string t = rogne(titre);
    std::string bas = t;
    for (auto& c : bas)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return bas.empty() || bas == "nouvelle note" || bas == "sans titre" ? std::string("Sans titre") : t;
}

// L'entier qu'est tout le texte, rien s'il ne l'est pas.
inline std::optional<int64_t> entierDe(const std::string& texte) {
    int64_t n = 0;
    const auto [fin, erreur] = std::from_chars(texte.data(), texte.data() + texte.size(), n);
    if (erreur != std::errc() || fin != texte.data() + texte.size())
        return std::nullopt;
    return n;
}

// Encodage pour une adresse : seuls les caractères non réservés restent.
inline std::string pourcent(std::string_view s) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string r;
    for (const unsigned char c : s) {
        if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += hex[c >> 4];
            r += hex[c & 15];
        }
    }
    return r;
}

// Les lettres ASCII en minuscules.
inline std::string minuscules(std::string s) {
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace serveur
