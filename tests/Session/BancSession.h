#pragma once
// Le banc de la session : la doublure sur la boucle locale avec deux comptes
// (Zoé, et Yves qui a un second facteur), l'horloge virtuelle, une boîte de
// partage et des réglages dans un dossier temporaire, et une session neuve.

#include "Core/Session/Session.h"
#include "Plateforme/Fuseau.h"
#include "Plateforme/Horloge.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QTemporaryDir>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Le texte d'une session refusée par le service.
inline const QString sessionInvalide = QStringLiteral("Votre session n'est plus valide. Reconnectez-vous.");

// Laisse tourner la boucle un court moment (les réactions partent au tour suivant).
inline void laisserTourner(int ms = 100) {
    Tests::attendreQue([] { return false; }, ms);
}

// Ce que la session demande à l'identification des voix, noté.
class QuiParleEspion final : public LienQuiParle {
public:
    QCoro::Task<> oublierLeCompte() override;
    QCoro::Task<> retrouverLeCompte(QString idCompte) override;
    bool attendLeCompte() const override { return attend; }

    std::function<int()> amorcagesLus;  // lectures du démarrage déjà reçues par la doublure
    QList<int> oublis;                  // à chaque oubli, les lectures déjà faites
    QStringList retrouves;
    bool attend = false;
};

class BancSession : public ::testing::Test {
public:
    static constexpr const char* email = "zoe@example.org";
    static constexpr const char* emailCode = "yves@example.org";
    static constexpr const char* motDePasse = "correct cheval pile agrafe";

    void SetUp() override;
    void TearDown() override;

    template <typename T>
    T attendre(QCoro::Task<T>&& t) {
        return Tests::attendre(std::move(t));
    }

    // Une connexion par mot de passe qui mène à l'état prêt.
    void connecter();
    // Le cookie d'une session d'avant, posé par un autre client.
    void garderUneSession(const char* adresse = email);
    // Les requêtes reçues sur ce chemin (sans la requête).
    int nombre(const std::string& chemin) const;
    // La dernière requête sur ce chemin ; échec du test sinon.
    RequeteRecue derniere(const std::string& chemin, const std::string& methode = {}) const;
    static nlohmann::ordered_json corpsDe(const RequeteRecue& r);
    // Attend que la doublure ait reçu `n` requêtes sur ce chemin.
    bool attendreRequetes(const std::string& chemin, int n);

    // Zoé membre des organisations données (id, nom), aucune active.
    void membreDe(const std::vector<std::pair<std::string, std::string>>& organisations,
                  const std::string& active = {});
    // Un démarrage complet et valide, avec ces clés en plus.
    static std::string demarrageAvec(const nlohmann::ordered_json& ajouts = nlohmann::ordered_json::object());
    // Impose au prochain démarrage cette réponse.
    void scripterDemarrage(int statut, std::string corps, int fois = 1);
    // Une conversation de Zoé dans la doublure.
    void deposerConversation(const std::string& id, const std::string& titre, bool nonLue = false);

    QString cheminBoite(const QString& nom) const;
    QByteArray lireBoite(const QString& nom) const;

    Plateforme::HorlogeVirtuelle horloge;
    ServeurLocal serveur;
    QTemporaryDir dossier;
    QuiParleEspion quiParle;
    std::unique_ptr<Session> session;
    std::string idCompte;
    QObject proprietaire;
};
