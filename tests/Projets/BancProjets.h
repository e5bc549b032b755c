/*
 * Prepares a connected session for the project tests and records each transient message shown
 * while a test runs. SetUp builds on the session bench, connects the account, then clears the
 * request log, so a test counts only its own requests. The messages come from a shared object that
 * outlives the fixture, so they are closed and disconnected around each test. Two helpers supply
 * project JSON and scripted list replies.
 */
#pragma once
// Le banc des projets : Zoé connectée dans Perso (elle est aussi d'Acme), les
// projets déposés dans la doublure, et les messages passagers notés.

#include "Core/Apparence/Toasts.h"
#include "tests/Session/BancSession.h"

class BancProjets : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        // Closed before connecting, so that a message left by an earlier test is not noted in this
        // one.
        Toasts::partage().fermer();
        QObject::connect(&Toasts::partage(), &Toasts::courantChange, &espion, [this] {
            // The signal can also come when no message is current; such a notification adds
            // nothing.
            if (const auto& m = Toasts::partage().courant())
                toasts.append({m->texte, m->nature});
        });
        membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
        connecter();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        // Must come before the closing below, and before espion and toasts are destroyed with the
        // fixture.
        QObject::disconnect(&Toasts::partage(), nullptr, &espion, nullptr);
        Toasts::partage().fermer();
        BancSession::TearDown();
    }

    struct Toast {
        QString texte;
        Toasts::Nature nature;
        bool operator==(const Toast&) const = default;
    };

    // Un projet listé (les champs obligatoires, le reste en plus).
    static nlohmann::ordered_json projet(const std::string& id, const std::string& nom,
                                         const nlohmann::ordered_json& plus = nlohmann::ordered_json::object()) {
        nlohmann::ordered_json p = {{"id", id},           {"name", nom},           {"slug", id},
                                    {"kbIds", nlohmann::ordered_json::array()},
                                    {"connectionIds", nlohmann::ordered_json::array()},
                                    {"createdAt", "2026-01-01T00:00:00Z"}, {"createdBy", "u"},
                                    {"memberCount", 1}};
        // A key already present is replaced in place and a new one goes at the end, so
        // {"isMember", true} is added while a given "createdBy" would override "u".
        for (auto it = plus.begin(); it != plus.end(); ++it)
            p[it.key()] = it.value();
        return p;
    }
    // Une réponse de liste imposée, servie après `delai`.
    void scripterListe(const nlohmann::ordered_json& projets, std::chrono::milliseconds delai = {}, int statut = 200) {
        ReponseScriptee r;
        r.statut = statut;
        // With any status other than 200 the list passed in is ignored and an error body is sent.
        r.corps = statut == 200 ? nlohmann::ordered_json{{"projects", projets}}.dump()
                                : nlohmann::ordered_json{{"error", "La liste est indisponible."}}.dump();
        r.delai = delai;
        serveur.scripter("GET", "/api/assistant/projets", r);
    }

    QObject espion;
    QList<Toast> toasts;
};
