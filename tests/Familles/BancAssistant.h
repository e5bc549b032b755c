#pragma once
// Le banc des familles de l'assistant : des conversations du compte connecté
// déposées dans la doublure, et de quoi compter les notifications reçues.

#include "Core/Notifications.h"
#include "tests/Familles/Banc.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <functional>
#include <string>

class BancAssistant : public Banc {
public:
    // Dépose la conversation `id` du compte (les clés de `extra` s'y ajoutent).
    void deposerConversation(const std::string& id, nlohmann::ordered_json extra = nlohmann::ordered_json::object()) {
        nlohmann::ordered_json c = {{"id", id},
                                    {"proprietaire", idCompte},
                                    {"title", "Conversation " + id},
                                    {"updatedAt", "2026-01-01T10:00:00.000Z"},
                                    {"origin", "assistant"},
                                    {"messages", nlohmann::ordered_json::array()},
                                    {"enAttente", nlohmann::ordered_json::array()}};
        for (auto it = extra.begin(); it != extra.end(); ++it)
            c[it.key()] = it.value();
        serveur.deposer("/conversations/" + pointeur(id), c.dump());
    }

    // Un identifiant dans un pointeur JSON ("~" et "/" échappés).
    static std::string pointeur(const std::string& id) {
        std::string r;
        for (const char c : id)
            r += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        return r;
    }

    // Fait tourner la boucle jusqu'à `condition` (au plus `ms` millisecondes).
    static bool tournerJusqua(const std::function<bool()>& condition, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!condition()) {
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    // Compte les notifications `nom` postées pendant la vie du banc.
    int* compter(const QString& nom) {
        auto* n = new int(0);
        comptes_.emplace_back(n);
        CentreNotifications::defaut().observer(nom, &proprietaire, [n](const QVariantMap&) { ++*n; });
        return n;
    }

private:
    std::vector<std::unique_ptr<int>> comptes_;
};
