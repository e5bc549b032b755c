// quorel-serveur-local : la doublure du service, pour les essais à la main.

#include "ServeurLocal/ServeurLocal.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

// Printed on stdout by --aide and on stderr by refuser(). The defaults quoted here are plain text:
// 8765 repeats the initial value of `port` in main, and google,microsoft repeats the one in
// Demonstration, so they change together.
constexpr const char* aide =
    "Usage : quorel-serveur-local [--hote ADRESSE] [--port PORT] [--email ADRESSE]\n"
    "                             [--mot-de-passe MOT] [--nom NOM] [--deux-facteurs]\n"
    "                             [--magasin FICHIER [--vide]] [--bibliotheque]\n"
    "                             [--annonce-modale]\n"
    "                             [--audio DOSSIER] [--lectures-du-traitement N]\n"
    "                             [--medias-academie DOSSIER] [--version]\n"
    "  --hote           adresse de boucle locale (127.0.0.1 par défaut)\n"
    "  --port           port d'écoute (8765 par défaut ; 0 : un port libre)\n"
    "  --email          adresse du compte de démonstration (sinon QUOREL_DEMO_EMAIL)\n"
    "  --mot-de-passe   son mot de passe (sinon QUOREL_DEMO_MOT_DE_PASSE)\n"
    "  --nom            le nom affiché du compte (sinon QUOREL_DEMO_NOM)\n"
    "  --deux-facteurs  le compte demande un code à la connexion\n"
    "  --magasin FICHIER  garde tout (notes, conversations, sessions…) dans ce fichier :\n"
    "                     relu au démarrage, récrit à chaque changement ; sans lui,\n"
    "                     tout est oublié à l'arrêt\n"
    "  --vide           part d'un magasin vide (le fichier de --magasin est remplacé)\n"
    "  --bibliotheque   un magasin vide reçoit une bibliothèque de démonstration :\n"
    "                   dossiers, 147 notes, un projet, des conversations,\n"
    "                   des annonces\n"
    "  --audio DOSSIER  garde l'audio reçu des réunions dans ce dossier, un fichier\n"
    "                   par note (NOTE.flac)\n"
    "  --lectures-du-traitement N  une réunion déposée se dit traitée à la N-ième lecture\n"
    "                   de son état (au moins 3 ; 3 par défaut)\n"
    "  --medias-academie DOSSIER  sert les vidéos de l'académie de ce dossier\n"
    "                   (/academie/medias/NOM, par plages d'octets)\n"
    "  --organisation NOM  le compte est membre de cette organisation (répétable) :\n"
    "                      il choisit l'une d'elles après la connexion\n"
    "  --candidature NOM   une organisation de son domaine qu'il peut rejoindre\n"
    "                      (répétable ; sans --organisation, il n'a pas d'espace à lui)\n"
    "  --accord-ia         l'accord aux fournisseurs d'IA est demandé avant d'entrer\n"
    "  --catalogue         le démarrage sert six modèles, trois niveaux, des\n"
    "                      ressources et un compte connecté\n"
    "  --tour-avec-recit   chaque réponse tourne trente relectures, avec le récit de l'agent\n"
    "  --annonce-modale    les communications servent aussi une annonce modale\n"
    "                      (et une carte, s'il n'y en a pas)\n"
    "  --fournisseurs LISTE  les fournisseurs de connexion offerts, séparés par des\n"
    "                      virgules (google,microsoft,apple ; « aucun » ; google,microsoft\n"
    "                      par défaut)\n"
    "  --version           affiche la version et s'arrête\n";

// Decides from the text alone, without resolving names: apart from "localhost", only a numeric
// address can pass, so any other host name is refused even if it maps to 127.0.0.1.
bool bouclageLocal(const std::string& hote) {
    if (hote == "localhost") {
        return true;
    }
    in_addr v4{};
    if (inet_pton(AF_INET, hote.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, hote.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// Un entier de 0 à 65 535 écrit en chiffres seuls (un port, un nombre de lectures).
std::optional<uint16_t> lireEntierCourt(const std::string& texte) {
    // Checking digits and length first means stol can neither throw nor overflow. "+80", "-1" and
    // " 80" are refused; "00080" passes and gives 80.
    if (texte.empty() || texte.size() > 5 || texte.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const long n = std::stol(texte);
    // Five digits reach 99999, so 65536 to 99999 must be stopped here or the cast below would
    // wrap: 65536 would become 0.
    if (n > 65535) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(n);
}

// An unset variable and an empty one both give "", so callers need a single emptiness test.
std::string environnement(const char* nom) {
    const char* v = std::getenv(nom);
    return v == nullptr ? std::string() : std::string(v);
}

// "a,b" → {"a", "b"} ; "aucun" → {}.
std::vector<std::string> liste(const std::string& texte) {
    std::vector<std::string> elements;
    if (texte == "aucun") {
        return elements;
    }
    size_t debut = 0;
    // "a,,b" is read from 0 ("a"), from 2 (empty, dropped), then from 3 ("b", no comma left,
    // stop). With "a," the last start equals the size, which substr accepts and returns as empty.
    // Spaces are kept: "a, b" gives " b".
    while (debut <= texte.size()) {
        const size_t fin = texte.find(',', debut);
        const std::string e = texte.substr(debut, fin == std::string::npos ? std::string::npos : fin - debut);
        if (!e.empty()) {
            elements.push_back(e);
        }
        if (fin == std::string::npos) {
            break;
        }
        debut = fin + 1;
    }
    return elements;
}

// Returns the exit code for main to return: 2 for a bad command line, while failures to open the
// store or start the server return 1.
int refuser(const std::string& message) {
    std::cerr << message << "\n\n" << aide;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string hote = "127.0.0.1";
    uint16_t port = 8765;
    CompteDemo compte;
    Demonstration demo;
    std::string magasin;
    std::string audio;
    int lectures = 0;
    std::string medias;
    bool vide = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        // Takes the next argument and advances `i` by reference, so the loop doesn't read the
        // value again as an option. The value is taken whatever it looks like: "--nom --vide" sets
        // the name to "--vide".
        const auto valeur = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (option == "--aide" || option == "--help" || option == "-h") {
            std::cout << aide;
            return 0;
        }
        if (option == "--version") {
            std::cout << "quorel-serveur-local " QUOREL_VERSION_PROGRAMME "\n";
            return 0;
        }
        // Options without a value must be handled before valeur() is called below, otherwise they
        // would swallow the argument after them.
        if (option == "--deux-facteurs") {
            compte.deuxFacteurs = true;
            continue;
        }
        if (option == "--accord-ia") {
            demo.accordIA = true;
            continue;
        }
        if (option == "--bibliotheque") {
            demo.bibliotheque = true;
            continue;
        }
        if (option == "--catalogue") {
            demo.catalogue = true;
            continue;
        }
        if (option == "--tour-avec-recit") {
            demo.tourAvecRecit = true;
            continue;
        }
        if (option == "--annonce-modale") {
            demo.annonceModale = true;
            continue;
        }
        if (option == "--vide") {
            vide = true;
            continue;
        }
        const auto v = valeur();
        // An unknown option in last position also ends here, hence the two causes in the message;
        // followed by another argument, it reaches the final else instead.
        if (!v) {
            return refuser("Option inconnue ou sans valeur : " + option);
        }
        if (option == "--hote") {
            hote = *v;
        } else if (option == "--port") {
            const auto p = lireEntierCourt(*v);
            if (!p) {
                return refuser("Port invalide : " + *v);
            }
            port = *p;
        } else if (option == "--email") {
            compte.email = *v;
        } else if (option == "--mot-de-passe") {
            compte.motDePasse = *v;
        } else if (option == "--nom") {
            compte.nom = *v;
        } else if (option == "--magasin") {
            magasin = *v;
        } else if (option == "--audio") {
            audio = *v;
        } else if (option == "--lectures-du-traitement") {
            const auto n = lireEntierCourt(*v);
            // The minimum of 3 also keeps 0 free to mean that the option was not given, which is
            // tested before the deposit further down.
            if (!n || *n < 3) {
                return refuser("Nombre de lectures invalide : " + *v);
            }
            lectures = *n;
        } else if (option == "--medias-academie") {
            medias = *v;
        } else if (option == "--organisation") {
            // Organisations and candidatures accumulate with each use; for the other options with
            // a value, the last one given wins.
            demo.organisations.push_back(*v);
        } else if (option == "--candidature") {
            demo.candidatures.push_back(*v);
        } else if (option == "--fournisseurs") {
            // Replaces the default list rather than adding to it; "aucun" leaves no provider at
            // all.
            demo.fournisseurs = liste(*v);
        } else {
            return refuser("Option inconnue : " + option);
        }
    }
    if (!bouclageLocal(hote)) {
        return refuser("Adresse refusée : " + hote +
                       ". La doublure n'écoute que sur la boucle locale (127.0.0.1, ::1).");
    }
    // The command line wins over the environment. An option given as an empty string counts as
    // absent and falls back too. The name alone may stay empty.
    if (compte.email.empty()) {
        compte.email = environnement("QUOREL_DEMO_EMAIL");
    }
    if (compte.motDePasse.empty()) {
        compte.motDePasse = environnement("QUOREL_DEMO_MOT_DE_PASSE");
    }
    if (compte.nom.empty()) {
        compte.nom = environnement("QUOREL_DEMO_NOM");
    }
    if (compte.email.empty() || compte.motDePasse.empty()) {
        return refuser(
            "Aucun compte de démonstration. Donnez son adresse et son mot de passe avec --email et "
            "--mot-de-passe, ou par les variables d'environnement QUOREL_DEMO_EMAIL et QUOREL_DEMO_MOT_DE_PASSE.");
    }

    // Les signaux d'arrêt sont attendus ici ; les fils du serveur, créés après, les ignorent.
    sigset_t arret;
    sigemptyset(&arret);
    sigaddset(&arret, SIGINT);
    sigaddset(&arret, SIGTERM);
    // Threads inherit the mask of the one that creates them, so this must precede demarrer().
    // sigwait also needs these signals blocked: otherwise Ctrl+C would end the process at once,
    // without reaching arreter().
    pthread_sigmask(SIG_BLOCK, &arret, nullptr);
    // Writing to a connection the client has already closed then fails with an error instead of
    // killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    ServeurLocal serveur;
    if (!magasin.empty()) {
        try {
            // Opened before the deposits and the account below, so that they apply on top of the
            // store read back and the account finds its identifier there. `vide` is used only here
            // and has no effect without a store file.
            serveur.garderDans(magasin, vide);
        } catch (const std::exception& e) {
            std::cerr << e.what() << "\nPour repartir de rien : --vide.\n";
            return 1;
        }
    }
    if (!audio.empty()) {
        serveur.garderLAudioDans(audio);
    }
    if (lectures > 0) {
        serveur.deposer("/lecturesDuTraitement", std::to_string(lectures));
    }
    if (!medias.empty()) {
        // deposer() expects JSON, so the path is turned into a quoted, escaped string: /tmp/v
        // becomes "/tmp/v" with its quotes.
        serveur.deposer("/mediasAcademie", nlohmann::json(medias).dump());
    }
    // Both values are copied now because the account is moved just below, and its strings can't be
    // relied on afterwards.
    const bool deuxFacteurs = compte.deuxFacteurs;
    const std::string email = compte.email;
    serveur.ajouterCompte(std::move(compte));
    // Shared by the server's threads and main so that their messages don't interleave. Being
    // static, it can be used by the lambda without a capture.
    static std::mutex sortie;
    // Installed before the server starts, so even the first code is shown. std::endl flushes at
    // once, which matters when the output is piped.
    serveur.surCode([](const std::string&, const std::string& code) {
        std::lock_guard verrou(sortie);
        std::cout << "Code de connexion envoyé au compte de démonstration : " << code << std::endl;
    });
    // The order counts: with port 0 the base address is known only after demarrer(), and
    // demontrer() builds on it. An exception from either one ends the program with 1.
    try {
        serveur.demarrer(hote, port);
        serveur.demontrer(email, demo);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    {
        // The braces release the lock before the wait for a signal. Held any longer, it would
        // block the callback, and the server thread running it, at the first code sent.
        std::lock_guard verrou(sortie);
        // The address comes from base(), not from the options, so port 0 shows the port really
        // obtained.
        std::cout << "Serveur local à l'écoute sur " << serveur.base() << '\n'
                  << "Compte de démonstration prêt" << (deuxFacteurs ? " (avec second facteur)" : "") << ".\n"
                  << "Pour y diriger un client :\n"
                  << "  QUOREL_SERVEUR=" << serveur.base() << '\n'
                  << "Ctrl+C pour arrêter." << std::endl;
    }

    int signal = 0;
    // Blocks until SIGINT or SIGTERM arrives and consumes it, so main carries on normally and the
    // server is stopped from this thread, not from a signal handler.
    sigwait(&arret, &signal);
    serveur.arreter();
    std::cout << "Arrêt." << std::endl;
    return 0;
}
