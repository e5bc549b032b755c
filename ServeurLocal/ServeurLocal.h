#pragma once
// La doublure du service, en HTTP clair sur la boucle locale. Les tests la
// démarrent dans leur processus sur un port libre et lisent ce qu'elle a reçu ;
// le programme quorel-serveur-local l'ouvre pour les essais à la main.
// Interface en types standard seulement : elle ne dépend pas de Qt.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct CompteDemo {
    std::string email;
    std::string motDePasse;
    std::string nom;
    bool deuxFacteurs = false;
};

// Ce que le programme de démonstration prépare autour de son compte.
struct Demonstration {
    // Le compte en est membre, sans organisation active : il choisit l'une d'elles.
    std::vector<std::string> organisations;
    // Des organisations du domaine de son adresse, qu'il peut rejoindre ; sans
    // organisation à lui, il choisit entre elles et son propre espace.
    std::vector<std::string> candidatures;
    // Le démarrage porte l'accord aux fournisseurs d'IA, à donner avant d'entrer.
    bool accordIA = false;
    // Les fournisseurs de connexion offerts (google, microsoft, apple).
    std::vector<std::string> fournisseurs = {"google", "microsoft"};
    // La dernière version que sert le flux des versions ("" : aucune).
    std::string versionPubliee = "0.2.0";
    // Une bibliothèque de nouveau venu (dossiers, notes, projet, conversations,
    // annonces), déposée seulement dans un magasin vide.
    bool bibliotheque = false;
    // Le démarrage sert le catalogue : modèles de tous les cas, niveaux, ressources, compte.
    bool catalogue = false;
    // Chaque question reçoit une réponse qui tourne quelques sondages, son récit servi avec elle.
    bool tourAvecRecit = false;
    // Les communications servent aussi une annonce modale (et la carte, si aucune).
    bool annonceModale = false;
};

// Une réponse imposée à une route, à la place de son traitement habituel.
struct ReponseScriptee {
    int statut = 200;
    std::string corps;  // octets bruts (UTF-8 ou non)
    // Content-Type, Set-Cookie… ; sans Content-Type, "application/json".
    std::vector<std::pair<std::string, std::string>> entetes;
    // Attente avant de répondre ; si le client abandonne entre-temps, la requête
    // est notée abandonnée et rien n'est envoyé.
    std::chrono::milliseconds delai{0};
    // Fermer la connexion sans aucune réponse. Le client HTTP de Qt renvoie alors
    // la requête jusqu'à trois fois : pour qu'il voie l'échec, `fois` = 0 (ou >= 4).
    bool couper = false;
    int fois = 1;  // nombre d'applications, puis le traitement habituel ; <= 0 : toujours
    // Garder la réponse de la route, rendue après `delai` (statut, corps et en-têtes ignorés).
    // Avec `couper` : la route s'applique, puis la connexion se ferme sans réponse.
    // En dernier : les réponses écrites en liste ordonnée gardent leur sens.
    bool garderLaReponse = false;
    // Plus de 0 : un corps de ce nombre d'octets servi au fil de l'eau, `corps`
    // répété (des "x" quand il est vide), jamais tenu en mémoire ; sa longueur
    // annoncée (Content-Length) ou non (par morceaux). Ce qui part vraiment se
    // lit dans RequeteRecue::octetsEnvoyes.
    std::uint64_t corpsEnFlux = 0;
    bool longueurAnnoncee = true;
    // Avec `garderLaReponse` : la route répond dès l'arrivée (l'état d'alors), sa réponse part après `delai`.
    bool routeAvantLeDelai = false;
};

struct RequeteRecue {
    std::string methode;
    std::string chemin;   // tel qu'écrit sur la ligne de requête (non décodé), sans la requête
    std::string requete;  // texte brut après '?', sans le '?'
    std::vector<std::pair<std::string, std::string>> entetes;  // tels que reçus, dans l'ordre
    std::string corps;
    // Le client a fermé la connexion avant la réponse, ou avant la fin d'un corps servi en flux.
    bool abandonnee = false;
    std::uint64_t octetsEnvoyes = 0;  // d'un corps servi en flux, remis à la socket
    // Le temps que la route a mis à bâtir sa réponse (son travail, son corps écrit) ;
    // nul pour une réponse scriptée, que la doublure sert telle quelle.
    std::chrono::nanoseconds dureeDeLaRoute{0};

    // Première valeur de l'en-tête (nom sans casse), "" quand il manque.
    std::string entete(std::string_view nom) const;
};

class ServeurLocal {
public:
    ServeurLocal();
    ~ServeurLocal();
    ServeurLocal(const ServeurLocal&) = delete;
    ServeurLocal& operator=(const ServeurLocal&) = delete;

    void ajouterCompte(CompteDemo compte);

    // Garde le magasin (les données de chaque famille, l'identifiant des comptes,
    // les sessions ouvertes) dans ce fichier : relu ici, sauf `vide`, puis récrit
    // d'un coup après chaque changement (0600, son dossier créé 0700). Un compte
    // de la même adresse y retrouve son identifiant. Sans cet appel, rien n'est
    // écrit nulle part. Lève std::runtime_error quand le
    // fichier existe sans pouvoir être lu.
    void garderDans(const std::string& chemin, bool vide = false);

    // Garde aussi l'audio reçu des réunions dans ce dossier, un fichier par note
    // (NOTE.flac, ses parties bout à bout), pour qui veut l'écouter après coup.
    void garderLAudioDans(const std::string& dossier);

    // Écoute déjà au retour ; port 0 : un port libre. Rend le port.
    // Lève std::runtime_error quand l'adresse est prise ou invalide.
    uint16_t demarrer(const std::string& hote = "127.0.0.1", uint16_t port = 0);
    void arreter();
    std::string base() const;  // "http://127.0.0.1:PORT"

    // Les réponses imposées d'une même route s'appliquent dans l'ordre des appels.
    // `chemin` se compare exactement au chemin reçu, sans la requête.
    void scripter(const std::string& methode, const std::string& chemin, ReponseScriptee reponse);
    void oublierScripts();

    std::vector<RequeteRecue> requetes() const;  // dans l'ordre d'arrivée
    void oublierRequetes();
    // Retire toutes les sessions ouvertes : leurs cookies sont refusés (401) dès la requête suivante.
    void revoquerLesSessions();
    // Vrai dès qu'une requête sur ce chemin a été abandonnée par son client.
    bool attendreAbandon(const std::string& chemin, std::chrono::milliseconds limite);

    // Le dernier code de second facteur « envoyé » à ce compte ("" si aucun).
    std::string dernierCode(const std::string& email) const;
    // Appelé (hors verrou, sur un fil du serveur) à chaque code envoyé.
    void surCode(std::function<void(const std::string& email, const std::string& code)> rappel);

    // Le sceau que rendrait le parcours du fournisseur pour ce défi, que les
    // capacités l'offrent ou non ; "" pour un fournisseur inconnu, un défi vide
    // ou sans aucun compte. Il s'échange pour une session du premier compte.
    std::string sceauPour(const std::string& fournisseur, const std::string& defi);

    // Prépare la démonstration autour de ce compte : ses organisations, ses
    // candidatures, l'accord, les fournisseurs, des comptes à connecter, un
    // catalogue de connecteurs, la version du flux des versions
    // (GET /mises-a-jour/flux.json), et des connexions qui passent par une page de
    // la doublure (elle renvoie au retour "quorel://comptes?…"). La doublure
    // écoute déjà : ses pages sont à sa base.
    void demontrer(const std::string& email, const Demonstration& demonstration);
    // La bibliothèque de la démonstration, autour de ce compte ; rien quand le
    // magasin a déjà des notes ou des conversations.
    void remplirBibliotheque(const std::string& email);
    // Pose une annonce modale dans les communications servies (et une carte, s'il n'y en a pas).
    void servirUneAnnonceModale();
    // Ce que le catalogue ajoute au démarrage (voir Demonstration::catalogue), à
    // déposer sous "/demo/demarrage" ; chaque clé remplace celle du démarrage.
    static std::string catalogue();
    // Le mode de connexion des serveurs MCP par un en-tête personnalisé, en JSON.
    static std::string modeDEnTeteMcp();

    // Le corps JSON rendu par GET /api/assistant/capacites, tel quel.
    void capacites(std::string json);

    // Le magasin des familles de routes, un document JSON lu et écrit par
    // pointeur JSON ("/notes/n1") : un test y dépose un état de départ et y lit
    // ce que les routes ont retenu. `deposer` lève sur un JSON illisible ;
    // `lire` rend "" quand rien n'est à cette place.
    void deposer(const std::string& pointeur, const std::string& json);
    std::string lire(const std::string& pointeur) const;
    // L'identifiant du compte de cette adresse ("" s'il n'existe pas).
    std::string idCompte(const std::string& email) const;
    // Le nom affiché du compte de cette adresse ("" sans compte).
    std::string nomDuCompte(const std::string& email) const;

    struct Etat;

private:
    std::unique_ptr<Etat> etat_;
};
