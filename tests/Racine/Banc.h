/*
 * Puts process-wide state such as cookies, time zone, settings and journal folders into a known
 * condition before each test, then starts a local server and builds a Session on its address. A
 * test can deposit conversations in the server, log in with connecter(), and afterwards read back
 * the requests the server recorded. The session needs the server's address, so it is created last,
 * and it is released first.
 */
#pragma once
// Le banc de la racine : la doublure du service sur la boucle locale avec un
// compte, l'horloge virtuelle, des réglages, une boîte de partage et des
// dossiers de journaux dans un dossier temporaire, et une session neuve.

#include "Rendus.h"

#include "Core/Apparence/Toasts.h"
#include "Core/BoitePartage/BoitePartage.h"
#include "Core/Defauts.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/Fuseau.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Application/Enregistreur.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <nlohmann/json.hpp>

namespace Banc {

// Installed by address in SetUp, so it needs static storage; TearDown installs nullptr in its
// place.
inline Plateforme::FuseauFixe fuseauDeParis{"Europe/Paris"};
inline constexpr const char* email = "zoe@example.org";
inline constexpr const char* motDePasse = "correct cheval pile agrafe";

class Racine : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        auto& cookies = Plateforme::MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        SessionPerdue::baisser();
        Plateforme::Fuseau::installer(&fuseauDeParis);
        // A fatal failure here leaves SetUp with session still null; GoogleTest then skips the
        // test body but still runs TearDown.
        ASSERT_TRUE(dossier.isValid());
        Defauts::standard().utiliserFichier(dossier.filePath("defauts.ini"));
        QDir().mkpath(journaux());
        QDir().mkpath(sons());
        Enregistreur::Journal::installerDossiers(journaux(), sons());
        BoitePartage::installerRacine(dossier.filePath("boite"));
        Toasts::partage().fermer();
        serveur.ajouterCompte({email, motDePasse, "Zoé Martin", false});
        serveur.demarrer();
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
    }
    void TearDown() override {
        session.reset();
        // Events still queued once the session is gone run here, while the server is still up.
        QApplication::processEvents();
        serveur.arreter();
        Toasts::partage().fermer();
        Enregistreur::Journal::remettre();
        BoitePartage::remettre();
        Plateforme::Fuseau::installer(nullptr);
        Rendus::AvecHorloge::TearDown();
    }
    void connecter() {
        Tests::attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        ASSERT_EQ(session->etat(), Session::Etat::pret());
    }
    // Une conversation du compte, rangée par sa date (la plus récente d'abord dans la liste).
    void deposerConversation(const std::string& id, const std::string& titre, const std::string& date,
                             nlohmann::ordered_json plus = nlohmann::ordered_json::object()) {
        // The owner id comes from the account added in SetUp. Keys in plus are applied last, so
        // they replace defaults of the same name.
        nlohmann::ordered_json c = {{"id", id},
                                    {"proprietaire", serveur.idCompte(email)},
                                    {"title", titre},
                                    {"updatedAt", date},
                                    {"origin", "assistant"},
                                    {"messages", nlohmann::ordered_json::array()},
                                    {"enAttente", nlohmann::ordered_json::array()}};
        for (auto it = plus.begin(); it != plus.end(); ++it)
            c[it.key()] = it.value();
        serveur.deposer("/conversations/" + id, c.dump());
    }
    void deposerConversations(int n) {
        for (int i = 0; i < n; ++i) {
            char date[32];
            // Dates run backwards so that index 0 is the most recent: with n = 65, c0 gets
            // 10:01:05 and c64 gets 10:00:01. Minutes stay below 60 up to n = 3599.
            std::snprintf(date, sizeof date, "2026-01-01T10:%02d:%02dZ", (n - i) / 60, (n - i) % 60);
            deposerConversation("c" + std::to_string(i), "Fil " + std::to_string(i), date);
        }
    }
    int nombre(const std::string& methode, const std::string& chemin) const {
        int n = 0;
        // The query string is held apart in requete, so requests that differ only by their query
        // are counted together.
        for (const auto& r : serveur.requetes())
            if (r.methode == methode && r.chemin == chemin)
                ++n;
        return n;
    }
    QList<RequeteRecue> recherches() const {
        QList<RequeteRecue> l;
        for (const auto& r : serveur.requetes())
            if (r.methode == "GET" && r.chemin == "/api/assistant/conversations" &&
                r.requete.find("q=") != std::string::npos)
                l.append(r);
        return l;
    }
    QString journaux() const { return dossier.filePath("etat/Quorel"); }
    QString sons() const { return dossier.filePath("etat/Quorel/reunions"); }

    // Members are destroyed in reverse order, so the folder outlives the server and the session.
    QTemporaryDir dossier;
    ServeurLocal serveur;
    std::unique_ptr<Session> session;
};

}  // namespace Banc
