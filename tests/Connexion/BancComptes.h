#pragma once
// Le banc des écrans des comptes et des connecteurs : celui de la connexion,
// Zoé connectée, et les messages passagers posés pendant le test, notés.

#include "Core/Apparence/Toasts.h"
#include "tests/Connexion/BancConnexion.h"

#include <QtCore/QUrlQuery>

class BancComptes : public BancConnexion {
public:
    struct Toast {
        QString texte;
        Toasts::Nature nature;
        bool operator==(const Toast&) const = default;
    };

    void SetUp() override {
        BancConnexion::SetUp();
        Toasts::partage().fermer();
        QObject::connect(&Toasts::partage(), &Toasts::courantChange, &espion, [this] {
            if (const auto& m = Toasts::partage().courant())
                toasts.append({m->texte, m->nature});
        });
        connecter();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        QObject::disconnect(&Toasts::partage(), nullptr, &espion, nullptr);
        Toasts::partage().fermer();
        BancConnexion::TearDown();
    }

    // Un compte servi (les champs obligatoires, le reste en plus).
    static nlohmann::ordered_json compte(const std::string& appId, const std::string& etat,
                                         const nlohmann::ordered_json& plus = nlohmann::ordered_json::object()) {
        nlohmann::ordered_json c = {
            {"appId", appId},           {"fournisseur", appId}, {"fournisseurLibelle", "Google"},
            {"nom", "Agenda " + appId}, {"etat", etat},         {"capacites", nlohmann::ordered_json::array()}};
        for (auto it = plus.begin(); it != plus.end(); ++it)
            c[it.key()] = it.value();
        return c;
    }
    void deposerComptes(const nlohmann::ordered_json& comptes, const std::string& avertissement = "Lu pour vous.") {
        serveur.deposer("/comptesConnectes/vue",
                        nlohmann::ordered_json{{"comptes", comptes}, {"avertissement", avertissement}}.dump());
    }
    // Le ticket de la dernière adresse de connexion ouverte dans le navigateur.
    QString ticketOuvert() const {
        if (navigateur.ouvertes().isEmpty())
            return {};
        return QUrlQuery(navigateur.ouvertes().last()).queryItemValue(QStringLiteral("ticket"));
    }
    QStringList textes() const {
        QStringList t;
        for (const auto& m : toasts)
            t << m.texte;
        return t;
    }

    QObject espion;
    QList<Toast> toasts;
};
