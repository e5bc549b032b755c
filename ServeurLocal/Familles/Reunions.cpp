// Les réunions déposées : le dépôt de la transcription, l'audio reçu partie par
// partie (ordre et tailles vérifiés), la clôture, puis un traitement qui passe
// de "en_attente" à "en_cours" puis à "termine" au fil des lectures. Une note
// garde toutes ses réunions : la dernière sous donnees["reunions"][note], les
// précédentes dans sa liste "precedentes".

#include "ServeurLocal/Familles/NotesServies.h"
#include "ServeurLocal/MagasinGarde.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace serveur {

namespace {

constexpr size_t taillePartie = 4 * 1024 * 1024;

Json* reunion(Appel& a, const std::string& noteId) {
    auto& toutes = a.donnees["reunions"];
    if (!toutes.is_object() || !toutes.contains(noteId)) {
        return nullptr;
    }
    return &toutes[noteId];
}

// Un index de partie écrit en décimal, sans signe ni zéro de tête superflu.
bool lireIndex(const std::string& texte, size_t& index) {
    if (texte.empty() || texte.size() > 9 || (texte.size() > 1 && texte[0] == '0')) {
        return false;
    }
    for (char c : texte) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    index = std::strtoul(texte.c_str(), nullptr, 10);
    return true;
}

}  // namespace

std::string garderLAudio(const std::string& dossier, const RequeteRecue& recue) {
    static constexpr std::string_view debut = "/api/assistant/notes/reunions/";
    static constexpr std::string_view fin = "/audio";
    const std::string& chemin = recue.chemin;
    if (recue.methode != "PUT" || chemin.size() <= debut.size() + fin.size() ||
        chemin.compare(0, debut.size(), debut) != 0 ||
        chemin.compare(chemin.size() - fin.size(), fin.size(), fin) != 0) {
        return {};
    }
    const std::string note = chemin.substr(debut.size(), chemin.size() - debut.size() - fin.size());
    // Le nom de la note vient du client : il ne choisit rien d'autre qu'un fichier du dossier.
    const bool sur = note.size() <= 64 && std::all_of(note.begin(), note.end(), [](char c) {
                         return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
                     });
    if (!sur) {
        return {};
    }
    const std::string fichier = dossier + "/" + note + ".flac";
    // La route a déjà refusé un index illisible : seule la première partie se reconnaît ici.
    bool premiere = false;
    for (size_t debutParam = 0; debutParam <= recue.requete.size();) {
        const size_t et = recue.requete.find('&', debutParam);
        const size_t finParam = et == std::string::npos ? recue.requete.size() : et;
        premiere = premiere || recue.requete.compare(debutParam, finParam - debutParam, "index=0") == 0;
        debutParam = finParam + 1;
    }
    std::string contenu;
    if (!premiere) {
        try {
            contenu = lireFichier(fichier).value_or(std::string());
        } catch (const std::exception& e) {
            return e.what();
        }
    }
    contenu += recue.corps;
    return ecrireAtomiquement(fichier, contenu);
}

void routesReunions(Routeur& r) {
    r.magasin("reunions", {"reunions"});
    r.ajouter("POST", "/api/assistant/notes/reunions", [](Appel& a) {
        preparer(a.donnees);
        const Json corps = a.corps();
        const auto segments = corps.find("segments");
        const auto debut = corps.find("debut");
        if (!a.corpsObjet() || debut == corps.end() || !debut->is_string() || segments == corps.end() ||
            !segments->is_array()) {
            return a.refuser(400, "Dépôt de réunion illisible.");
        }
        for (const auto& s : *segments) {
            if (!s.is_object() || !s.value("t0", Json()).is_number() || !s.value("t1", Json()).is_number() ||
                !s.value("locuteur", Json()).is_string() || !s.value("texte", Json()).is_string()) {
                return a.refuser(400, "Tour de parole illisible.");
            }
        }
        std::string noteId = corps.value("noteId", std::string());
        if (noteId.empty()) {
            noteId = nouvelId("n_");
        }
        const std::string id = nouvelId("reu_");
        // Une note enregistrée une seconde fois garde ses réunions d'avant, de la
        // plus ancienne à la plus récente ; les routes par note suivent la dernière.
        Json precedentes = Json::array();
        if (Json* avant = reunion(a, noteId); avant != nullptr && avant->is_object()) {
            Json ancienne = *avant;
            if (ancienne.contains("precedentes") && ancienne["precedentes"].is_array())
                precedentes = ancienne["precedentes"];
            ancienne.erase("precedentes");
            precedentes.push_back(std::move(ancienne));
        }
        a.donnees["reunions"][noteId] = {{"id", id},       {"depot", corps},          {"parties", Json::array()},
                                         {"octets", 0},    {"close", false},          {"lectures", 0},
                                         {"precedentes", std::move(precedentes)}};
        a.repondre(200, {{"id", id}, {"etat", "en_attente"}});
    });

    r.ajouter("PUT", "/api/assistant/notes/reunions/{noteId}/audio", [](Appel& a) {
        preparer(a.donnees);
        Json* re = reunion(a, a.params[0]);
        if (re == nullptr) {
            return a.refuser(404, "Réunion introuvable.");
        }
        if (a.entete("Content-Type") != "application/octet-stream") {
            return a.refuser(415, "Une partie d'audio est envoyée en octets bruts.");
        }
        size_t index = 0;
        if (!a.aParam("index") || !lireIndex(a.param("index"), index)) {
            return a.refuser(400, "Index de partie illisible.");
        }
        const size_t taille = a.req.body.size();
        if (taille == 0 || taille > taillePartie) {
            return a.refuser(400, "Taille de partie refusée.");
        }
        // Un nouvel essai repart de zéro.
        if (index == 0) {
            (*re)["parties"] = Json::array();
            (*re)["octets"] = 0;
            (*re)["close"] = false;
            (*re)["lectures"] = 0;
        }
        auto& parties = (*re)["parties"];
        if (index != parties.size()) {
            return a.refuser(409, "Partie hors d'ordre.");
        }
        if (!parties.empty() && parties.back().get<size_t>() != taillePartie) {
            return a.refuser(409, "Seule la dernière partie peut être plus courte.");
        }
        parties.push_back(taille);
        (*re)["octets"] = (*re)["octets"].get<size_t>() + taille;
        a.ok();
    });

    r.ajouter("POST", "/api/assistant/notes/reunions/{noteId}/audio", [](Appel& a) {
        preparer(a.donnees);
        Json* re = reunion(a, a.params[0]);
        if (re == nullptr) {
            return a.refuser(404, "Réunion introuvable.");
        }
        (*re)["close"] = true;
        (*re)["lectures"] = 0;
        a.ok();
    });

    r.ajouter("GET", "/api/assistant/notes/reunions/{noteId}", [](Appel& a) {
        preparer(a.donnees);
        Json* re = reunion(a, a.params[0]);
        if (re == nullptr) {
            return a.refuser(404, "Réunion introuvable.");
        }
        Json etat = {{"etat", "en_attente"}};
        if ((*re)["close"].get<bool>()) {
            const int lectures = (*re)["lectures"].get<int>() + 1;
            (*re)["lectures"] = lectures;
            // Hors du magasin : donnees["lecturesDuTraitement"], les lectures jusqu'à "termine" (3 sinon).
            const Json& reglage = a.donnees["lecturesDuTraitement"];
            const int derniere = reglage.is_number_integer() ? std::max(3, reglage.get<int>()) : 3;
            if (lectures >= derniere) {
                etat["etat"] = "termine";
                etat["transcriptionId"] = "tr_" + a.params[0];
            } else if (lectures >= 2) {
                etat["etat"] = "en_cours";
            }
        }
        // Une seconde par mégaoctet d'audio, pour la forme.
        etat["duree"] = static_cast<double>((*re)["octets"].get<size_t>()) / 1048576.0;
        a.repondre(200, etat);
    });
}

}  // namespace serveur
