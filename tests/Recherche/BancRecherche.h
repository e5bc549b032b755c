/*
 * Gives each derived test a virtual clock, a cookie store emptied of earlier sessions, a local
 * server and a client already signed in to it. SetUp installs the clock before the rest, and
 * TearDown undoes the steps in reverse. A fixture that overrides either one must therefore call
 * the base version.
 */
#pragma once
// Le banc de la recherche : l'horloge virtuelle, la doublure sur la boucle
// locale et un client connecté.

#include "Core/API/API.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <gtest/gtest.h>

#include <memory>

namespace Tests {

class BancRecherche : public ::testing::Test {
protected:
    void SetUp() override {
        Plateforme::Horloge::installer(&horloge);
        for (const auto& c : Plateforme::MagasinCookies::partage().tous())
            Plateforme::MagasinCookies::partage().supprimer(c);
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        ASSERT_EQ(Tests::attendre(api->signIn(&connexion, u"zoe@example.org"_qs, u"correct cheval pile agrafe"_qs)),
                  API::Connexion::etablie);
        // Drops the sign-in traffic so that tests count only their own requests.
        serveur.oublierRequetes();
    }
    // Deux bases : « nature » partagée, « annee » propre à la première.
    void deposerFacettes() {
        // Rapport is in both documents and Contrat in one, hence counts of 2 and 1.
        serveur.deposer("/recherche", R"({"documents": [
          {"knowledge_base": "rh", "document": "Guide", "text": "a",
           "facettes": {"nature": ["Rapport", "Contrat"], "annee": ["2023"]}},
          {"knowledge_base": "ventes", "document": "Tarifs", "text": "b", "facettes": {"nature": ["Rapport"]}}
        ]})");
    }
    void TearDown() override {
        api.reset();
        serveur.arreter();
        // The clock is a member, so its address must not stay installed once the fixture is
        // destroyed.
        Plateforme::Horloge::installer(nullptr);
    }

    Plateforme::HorlogeVirtuelle horloge;
    ServeurLocal serveur;
    QObject connexion;
    std::unique_ptr<API> api;
};

}  // namespace Tests
