// Les réunions déposées : le dépôt de la transcription, l'audio reçu partie par
// partie (ordre et tailles vérifiés), la clôture, puis un traitement qui passe
// de "en_attente" à "en_cours" puis à "termine" au fil des lectures. Une note
// garde toutes ses réunions : la dernière sous donnees["reunions"][note], les
// précédentes dans sa liste "precedentes". Ce qu'une réunion apporte va aussi à
// sa note, comme le service le ferait : ses tours dans la transcription servie
// et son annexe, une séance de plus dans la mise en page "reunion" ; pour un son
// sans tours, à la fin du traitement (la doublure ne transcrit pas : un tour dit
// ce qu'elle a reçu).

#include "ServeurLocal/Familles/NotesServies.h"
#include "ServeurLocal/MagasinGarde.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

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

// La durée d'un son FLAC d'après son en-tête (STREAMINFO) ; 0 quand il ne la dit pas.
double dureeDuFlac(const std::string& octets) {
    if (octets.size() < 42 || octets.compare(0, 4, "fLaC") != 0 || (octets[4] & 0x7f) != 0) {
        return 0;
    }
    const auto o = [&](size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(octets[i])); };
    // Après les 4 octets de l'en-tête du bloc : débit sur 20 bits à l'octet 18, puis 36 bits d'échantillons.
    const std::uint64_t debit = (o(18) << 12) | (o(19) << 4) | (o(20) >> 4);
    const std::uint64_t echantillons = ((o(21) & 0x0f) << 32) | (o(22) << 24) | (o(23) << 16) | (o(24) << 8) | o(25);
    return debit == 0 ? 0 : static_cast<double>(echantillons) / static_cast<double>(debit);
}

std::string dureeDite(double secondes) {
    const long total = std::lround(std::max(0.0, secondes));
    const long minutes = total / 60;
    const long reste = total % 60;
    std::string texte = minutes > 0 ? std::to_string(minutes) + " min " : std::string();
    return texte + (reste < 10 && minutes > 0 ? "0" : "") + std::to_string(reste) + " s";
}

// Ajoute à la note ces tours d'une séance commencée à `debut` et longue de
// `duree` secondes ; `etat` devient celui du traitement dans sa mise en page.
// Chaque écriture relit son chemin depuis le magasin : une clé ajoutée à un
// objet déplace ses voisines.
void verserALaNote(Appel& a, const std::string& noteId, const Json& segments, const Json& debut, double duree,
                   const std::string& etat) {
    if (noteDuMagasin(a, noteId) == nullptr) {
        return;
    }
    Json transcription = Json::object();
    if (a.donnees.contains("transcriptions") && a.donnees["transcriptions"].is_object() &&
        a.donnees["transcriptions"].contains(noteId) && a.donnees["transcriptions"][noteId].is_object()) {
        transcription = a.donnees["transcriptions"][noteId];
    }
    Json tours = transcription.value("tours", Json::array());
    Json layout = Json::object();
    if (Json* n = noteDuMagasin(a, noteId); n->contains("layout") && (*n)["layout"].is_object()) {
        layout = (*n)["layout"];
    }
    Json reunion = layout.contains("reunion") && layout["reunion"].is_object() ? layout["reunion"] : Json::object();
    Json sessions = reunion.value("sessions", Json::array());
    Json toursDeMiseEnPage = reunion.value("tours", Json::array());
    const auto seance = static_cast<std::int64_t>(sessions.size());
    const auto premier = static_cast<std::int64_t>(tours.size());
    std::string texte;
    if (a.donnees.contains("annexes") && a.donnees["annexes"].is_object() && a.donnees["annexes"].contains(noteId) &&
        a.donnees["annexes"][noteId].is_object() && a.donnees["annexes"][noteId].contains("transcription") &&
        a.donnees["annexes"][noteId]["transcription"].is_string()) {
        texte = a.donnees["annexes"][noteId]["transcription"].get<std::string>();
    }
    const double decalage = reunion.value("duree", 0.0);
    // Les intervenants : ni un tour sans locuteur ni la note de la doublure ne parlent.
    std::vector<std::string> locuteurs;
    const auto compter = [&locuteurs](const std::string& locuteur) {
        if (!locuteur.empty() && locuteur != "Doublure" &&
            std::find(locuteurs.begin(), locuteurs.end(), locuteur) == locuteurs.end()) {
            locuteurs.push_back(locuteur);
        }
    };
    for (const auto& t : tours) {
        if (t.contains("locuteur") && t["locuteur"].is_string()) {
            compter(t["locuteur"].get<std::string>());
        }
    }
    for (const auto& s : segments) {
        const std::string locuteur = s.value("locuteur", std::string());
        const std::string voie = s.value("voie", std::string());
        const bool moi = voie == "micro" || (voie.empty() && locuteur != "Eux" && locuteur != "Doublure");
        tours.push_back({{"cote", moi ? "droite" : "gauche"},
                         {"locuteur", locuteur},
                         {"texte", s.value("texte", std::string())},
                         {"t0", decalage + s.value("t0", 0.0)},
                         {"seance", seance}});
        toursDeMiseEnPage.push_back(
            {{"t0", decalage + s.value("t0", 0.0)}, {"t1", decalage + s.value("t1", 0.0)}, {"locuteur", locuteur}});
        compter(locuteur);
        texte += (texte.empty() ? "" : "\n") + locuteur + " : " + s.value("texte", std::string());
    }
    transcription["tours"] = tours;
    transcription["intervenants"] = static_cast<std::int64_t>(locuteurs.size());
    sessions.push_back({{"debut", debut},
                        {"duree", duree},
                        {"premierTour", premier},
                        {"tours", static_cast<std::int64_t>(segments.size())}});
    reunion["etat"] = etat;
    reunion["phase"] = "transcription";
    if (!reunion.contains("debut")) {
        reunion["debut"] = debut;
    }
    reunion["duree"] = decalage + duree;
    reunion["tours"] = toursDeMiseEnPage;
    reunion["sessions"] = sessions;
    layout["reunion"] = reunion;
    if (!layout.contains("version")) {
        layout["version"] = 1;
    }
    if (!layout.contains("tableaux")) {
        layout["tableaux"] = Json::array();
    }
    a.donnees["transcriptions"][noteId] = transcription;
    Json& note = *noteDuMagasin(a, noteId);
    note["layout"] = layout;
    if (texte.empty()) {
        return;
    }
    // La note liste son annexe et sa longueur en caractères, comme sa lecture la sert.
    size_t caracteres = 0;
    for (char c : texte) {
        caracteres += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    Json annexes = Json::array();
    if (note.contains("annexes") && note["annexes"].is_array()) {
        for (const auto& x : note["annexes"]) {
            if (!x.is_object() || x.value("kind", std::string()) != "transcription") {
                annexes.push_back(x);
            }
        }
    }
    annexes.push_back({{"kind", "transcription"}, {"chars", caracteres}});
    note["annexes"] = annexes;
    a.donnees["annexes"][noteId]["transcription"] = texte;
}

// L'état du traitement dans la mise en page de la note, sans rien y ajouter.
void poserLEtat(Appel& a, const std::string& noteId, const std::string& etat) {
    Json* n = noteDuMagasin(a, noteId);
    if (n == nullptr || !n->contains("layout") || !(*n)["layout"].is_object() ||
        !(*n)["layout"].contains("reunion") || !(*n)["layout"]["reunion"].is_object()) {
        return;
    }
    (*n)["layout"]["reunion"]["etat"] = etat;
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
        // Des tours sans son : la note les a aussitôt ; un son attend sa fin de traitement.
        const bool avecAudio = corps.contains("audio") && corps["audio"].is_object();
        if (!avecAudio && !segments->empty()) {
            double duree = 0;
            for (const auto& s : *segments) {
                duree = std::max(duree, s.value("t1", 0.0));
            }
            verserALaNote(a, noteId, *segments, *debut, duree, "termine");
            a.donnees["reunions"][noteId]["versee"] = true;
        }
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
        if (index == 0) {
            (*re)["secondes"] = dureeDuFlac(a.req.body);
        }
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
            // Lue sans l'insérer : une clé neuve déplacerait ce vers quoi pointe `re`.
            const auto reglage = a.donnees.find("lecturesDuTraitement");
            const int derniere = reglage != a.donnees.end() && reglage->is_number_integer()
                                     ? std::max(3, reglage->get<int>())
                                     : 3;
            if (lectures >= derniere) {
                etat["etat"] = "termine";
                etat["transcriptionId"] = "tr_" + a.params[0];
            } else if (lectures >= 2) {
                etat["etat"] = "en_cours";
            }
        }
        // La durée que dit l'en-tête du son ; sinon une seconde par mégaoctet, pour la forme.
        const double secondes = re->value("secondes", 0.0);
        etat["duree"] = secondes > 0 ? secondes : static_cast<double>((*re)["octets"].get<size_t>()) / 1048576.0;
        const std::string noteId = a.params[0];
        if ((*re)["close"].get<bool>() && !re->value("versee", false)) {
            if (etat["etat"] == "termine") {
                (*re)["versee"] = true;
                const Json debut = (*re)["depot"].value("debut", Json());
                const double duree = etat["duree"].get<double>();
                const Json tour = Json::array({{{"t0", 0.0},
                                                {"t1", duree},
                                                {"locuteur", "Doublure"},
                                                {"texte", "Son reçu (" + dureeDite(duree) +
                                                              "). La doublure du service garde le son sans le "
                                                              "transcrire : un vrai service écrirait ici ce qui a "
                                                              "été dit."}}});
                const Json reponse = etat;
                verserALaNote(a, noteId, tour, debut, duree, "termine");
                return a.repondre(200, reponse);
            }
            poserLEtat(a, noteId, etat["etat"].get<std::string>());
        }
        a.repondre(200, etat);
    });
}

}  // namespace serveur
