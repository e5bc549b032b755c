#pragma once
// Le banc de l'accord et de la bêta : la doublure du service sur la boucle
// locale avec deux comptes, une vraie session, les réglages et caches dans un
// dossier temporaire, l'horloge virtuelle, et le contrôleur de l'application
// sur la doublure du transport, posé derrière le crochet de la session.

#include "../commun/Attendre.h"
#include "Core/Defauts.h"
#include "Core/Notifications.h"
#include "Core/QuiParle/AccordQuiParle.h"
#include "Core/QuiParle/EtatBeta.h"
#include "Core/QuiParle/Parlometre.h"
#include "Core/QuiParle/ReglageQuiParle.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Des règles qui se lisent, pour une application vérifiée (la fenêtre d'appel de test).
inline const char* const REGLES_VERIFIEES =
    R"J({"version":1,"edition":"essai-1","applications":[{"cle":"visio-test","verifie":["visio-test"],"retardMs":0,)J"
    R"J("fenetres":{"role":["AXWindow"]},)J"
    R"J("tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"egale":["tuile"]}}],)J"
    R"J("nom":[{"descendant":{"role":["AXStaticText"]},"champ":"titre","separateur":","}],)J"
    R"J("parle":{"descendant":{"role":["AXStaticText"],"texte":{"dans":["titre"],"finit":[", parle"]}}},)J"
    R"J("titre":{"extraction":[{"champ":"titre","apres":["Réunion :"]}]}}]})J";
inline const char* const MOTS_SERVIS = R"({"version":1,"edition":"mots-1","jeux":{},"hotes":[]})";

class BancQuiParle : public ::testing::Test {
public:
    static constexpr const char* A = "alice@example.org";
    static constexpr const char* B = "bruno@example.org";
    static constexpr const char* MDP = "correct cheval pile agrafe";

    void SetUp() override {
        auto& cookies = Plateforme::MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        SessionPerdue::baisser();
        Plateforme::Horloge::installer(&horloge);
        ASSERT_TRUE(dossier.isValid());
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("defauts.ini")));
        ReglageQuiParle::utiliserLeDossier(dossier.filePath(QStringLiteral("donnees")));
        serveur.ajouterCompte({A, MDP, "Alice", false});
        serveur.ajouterCompte({B, MDP, "Bruno", false});
        serveur.demarrer();
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        lien = std::make_unique<LienQuiParleDeLOption>(*session);
        session->lierQuiParle(lien.get());
        client = std::make_unique<ClientLecteur>(
            transport,
            ClientLecteur::Portes{
                [] {
                    return Defauts::standard().booleen(QStringLiteral("quorel.quiParle.actif"), false) &&
                           ReglageQuiParle::disponible();
                },
                [] { return Defauts::standard().booleen(QStringLiteral("quorel.quiParle.sondePossible"), false); }});
        auto b = Parlometre::branchementsDuProcessus([] { return QStringList{"bundle:Zoom"}; });
        b.client = client.get();
        parlometre = std::make_unique<Parlometre>(std::move(b));
        Parlometre::installer(parlometre.get());
        EtatBeta::partage().oublier();
        AccordQuiParle::remplacerLePanneau([this] { ++panneauxOuverts; });
        CentreNotifications::defaut().observer(QString::fromLatin1(AccordQuiParle::NOTIFICATION), &temoin,
                                               [this](const QVariantMap&) { ++annonces; });
    }
    void TearDown() override {
        AccordQuiParle::remplacerLePanneau({});
        Parlometre::installer(nullptr);
        parlometre.reset();
        client.reset();
        session.reset();
        QCoreApplication::processEvents();
        serveur.arreter();
        ReglageQuiParle::utiliserLeDossier({});
        Plateforme::Horloge::installer(nullptr);
    }

    template <typename T>
    T attendre(QCoro::Task<T>&& t) {
        return Tests::attendre(std::move(t));
    }
    void connecter(const char* email) {
        attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(MDP)));
        ASSERT_EQ(session->etat(), Session::Etat::pret());
    }
    static bool booleen(const char* cle) { return Defauts::standard().booleen(QString::fromUtf8(cle), false); }
    static std::optional<QString> texte(const char* cle) { return Defauts::standard().texte(QString::fromUtf8(cle)); }
    int requetes(const std::string& chemin, const std::string& methode = "GET") const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            if (r.chemin == chemin && r.methode == methode)
                ++n;
        return n;
    }
    // Le document de lecture servi : ce niveau, les règles vérifiées, des mots.
    void servirLaLecture(const char* niveau) {
        serveur.deposer("/quiParle/regles", std::string(R"({"niveau":")") + niveau + R"(","regles":)" +
                                                REGLES_VERIFIEES + R"(,"mots":)" + MOTS_SERVIS + "}");
    }

    Plateforme::HorlogeVirtuelle horloge;
    QTemporaryDir dossier;
    ServeurLocal serveur;
    std::unique_ptr<Session> session;
    std::unique_ptr<LienQuiParleDeLOption> lien;
    std::shared_ptr<Plateforme::ServiceDeLectureEnMemoire> transport =
        std::make_shared<Plateforme::ServiceDeLectureEnMemoire>();
    std::unique_ptr<ClientLecteur> client;
    std::unique_ptr<Parlometre> parlometre;
    QObject temoin;
    int annonces = 0;
    int panneauxOuverts = 0;
};
