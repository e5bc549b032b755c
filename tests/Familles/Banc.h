#pragma once
// Le banc des familles : la doublure sur la boucle locale, un compte connecté,
// un client neuf, et de quoi lire ce que la doublure a reçu.

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class Banc : public ::testing::Test {
public:
    static constexpr const char* email = "zoe@example.org";

    void SetUp() override;
    void TearDown() override;

    // La dernière requête reçue sur ce chemin (sans la requête) ; échec du test sinon.
    RequeteRecue derniere(const std::string& chemin) const;
    // Le corps de cette requête lu comme JSON (null s'il ne se lit pas).
    static nlohmann::ordered_json corpsDe(const RequeteRecue& r);
    // Ce que la doublure garde à ce pointeur JSON, lu (null quand rien n'y est).
    nlohmann::ordered_json magasin(const std::string& pointeur) const;

    // Fait tourner `f` (qui attend une opération) et rend l'APIError levée.
    template <typename F>
    static APIError erreurDe(F&& f) {
        try {
            f();
        } catch (const APIError& e) {
            return e;
        }
        ADD_FAILURE() << "pas d'APIError";
        return APIError::transport();
    }

    template <typename T>
    T attendre(QCoro::Task<T>&& t) {
        return Tests::attendre(std::move(t));
    }

    ServeurLocal serveur;
    std::unique_ptr<API> api;
    QObject proprietaire;
    std::string idCompte;
};
