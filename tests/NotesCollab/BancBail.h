#pragma once
// Le banc du bail : la doublure sur la boucle locale, un compte connecté, deux
// clients (deux lieux d'édition), le temps virtuel et des réglages à part.

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Plateforme/Horloge.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>

class BancBail : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // Les requêtes reçues sur ce chemin, dans l'ordre.
    std::vector<RequeteRecue> requetesSur(const std::string& chemin) const;
    static nlohmann::ordered_json corpsDe(const RequeteRecue& r);
    // Ce que la doublure garde à ce pointeur JSON (null quand rien n'y est).
    nlohmann::ordered_json magasin(const std::string& pointeur) const;
    // Avance le temps virtuel, puis laisse passer les réponses déjà en route.
    void avancer(qint64 ms);
    // Traite les événements un court instant (rien ne doit arriver).
    static void laisserPasser(int ms = 150);

    template <typename T>
    static Issue<T> issueDe(QCoro::Task<T>&& t) {
        return Tests::attendre(envelopper(std::move(t)));
    }

    ServeurLocal serveur;
    Plateforme::HorlogeVirtuelle horloge;
    std::unique_ptr<API> api1;
    std::unique_ptr<API> api2;
    QObject proprietaire;
    QTemporaryDir dossier;

private:
    template <typename T>
    static QCoro::Task<Issue<T>> envelopper(QCoro::Task<T> t) {
        co_return co_await essayer(std::move(t));
    }
};
