#pragma once
// Le banc des familles du contenu des notes (réunions, fichiers, arborescence,
// partage, commentaires, historique) : une note déposée, les requêtes reçues
// sur un chemin, et l'annulation d'une requête en vol.

#include "Core/Annulation.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QObject>

#include <string>
#include <vector>

class BancContenu : public Banc {
public:
    // Dépose la note `id` (titre "T", texte vide, version 1) dans le magasin partagé.
    void deposerNote(const std::string& id) {
        serveur.deposer("/notes/" + cle(id), R"({"id":")" + id + R"(","title":"T","text":"","version":1})");
    }

    // Une clé du magasin écrite dans un pointeur JSON ("/" et "~" échappés).
    static std::string cle(const std::string& id) {
        std::string r;
        for (char c : id)
            r += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        return r;
    }

    // Toutes les requêtes reçues sur ce chemin, dans l'ordre.
    std::vector<RequeteRecue> requetesSur(const std::string& chemin) const {
        std::vector<RequeteRecue> liste;
        for (auto& r : serveur.requetes())
            if (r.chemin == chemin)
                liste.push_back(r);
        return liste;
    }

    // Lance l'opération pour un propriétaire qui disparaît pendant qu'elle attend
    // la réponse (retenue `delai` sur la route) ; vrai quand l'appelant reçoit
    // l'annulation, et rien d'autre.
    template <typename F>
    bool annuleeEnVol(const std::string& methode, const std::string& chemin, F&& lancer) {
        serveur.scripter(methode, chemin, ReponseScriptee{200, "{}", {}, std::chrono::milliseconds(5000)});
        auto* partant = new QObject;
        auto tache = lancer(partant);
        if (!Tests::attendreQue([&] { return !requetesSur(chemin).empty(); }))
            return false;
        delete partant;
        try {
            Tests::attendre(std::move(tache));
        } catch (const std::exception& e) {
            serveur.oublierScripts();
            return Annulation::est(e) && dynamic_cast<const APIError*>(&e) == nullptr;
        }
        serveur.oublierScripts();
        return false;
    }
};

// Vrai quand la requête porte cet en-tête (nom sans casse), même vide.
inline bool porteEntete(const RequeteRecue& r, const char* nom) {
    for (const auto& [n, v] : r.entetes)
        if (QByteArray::fromStdString(n).compare(nom, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
