#pragma once
// Des notes d'essai pour la bibliothèque : "n000", "n001"…, la première la plus
// récente, toutes dans `dossier` quand il est donné.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

inline std::string notesDeLaBibliotheque(int n, const std::string& titre, const char* dossier = nullptr) {
    nlohmann::ordered_json notes = nlohmann::ordered_json::object();
    for (int i = 0; i < n; ++i) {
        char id[16], date[40];
        std::snprintf(id, sizeof id, "n%03d", i);
        std::snprintf(date, sizeof date, "2026-05-01T10:%06d", 999999 - i);
        notes[id] = {{"id", id}, {"title", titre + std::to_string(i + 1)}, {"type", "note"}, {"updatedAt", date}};
        if (dossier)
            notes[id]["folderId"] = dossier;
    }
    return notes.dump();
}
