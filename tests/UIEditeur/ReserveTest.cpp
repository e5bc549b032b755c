// La réserve des pages de l'éditeur : sur la fabrique en mémoire (rechange
// préparée au tour suivant, deux pages libres au plus, génération, cookies
// avant chaque chargement), puis avec de vraies pages contre la doublure
// (le cookie sur la requête de la page, la génération après la déconnexion).

#include "Core/API/API.h"
#include "Core/Session/Session.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Editeur/Reserve.h"
#include "tests/UIEditeur/BancEditeurWeb.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using namespace Plateforme;

using BancEditeurWeb::attendreLaPage;
using BancEditeurWeb::baseDEssai;

namespace {

const QUrl page(QStringLiteral("http://127.0.0.1:8123/editeur-note"));

class ReserveEnMemoire : public ::testing::Test {
protected:
    // The cookie store is shared by the whole process. It is emptied first, then given a single
    // session cookie, because the tests count exactly one cookie copied into a view.
    void SetUp() override {
        auto& cookies = MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        QNetworkCookie session("quorel_session", "s1");
        session.setDomain(QStringLiteral("127.0.0.1"));
        session.setPath(QStringLiteral("/"));
        cookies.insertCookie(session);
    }
    // An unchecked cast, valid for views made by this fixture's in-memory factory.
    VueWebEnMemoire* enMemoire(VueWeb* v) { return static_cast<VueWebEnMemoire*>(v); }

    // The factory is declared before the reserve, which keeps its address: members are destroyed
    // in reverse order, so the reserve goes first.
    FabriqueDeVuesEnMemoire fabrique;
    Reserve reserve{&fabrique};
};

}  // namespace

TEST_F(ReserveEnMemoire, prechauffeUneFoisEtChaquePagePrendLesCookiesAvantDeCharger) {
    reserve.prechauffer(baseDEssai);
    reserve.prechauffer(baseDEssai);
    // The second prechauffer finds a page already prepared and creates none.
    ASSERT_EQ(fabrique.vues.size(), 1);
    auto* v = enMemoire(fabrique.vues[0].first);
    ASSERT_EQ(v->cookies.size(), 1);
    EXPECT_EQ(v->cookies[0].first.name(), "quorel_session");
    ASSERT_EQ(v->chargements.size(), 1);
    EXPECT_EQ(v->chargements[0].adresse, page);
    EXPECT_EQ(v->chargements[0].delaiMs, 60000);
}

TEST_F(ReserveEnMemoire, prendreFaitUneRechangeAuTourSuivantSeulement) {
    // Nothing was preheated, so each prendre creates its view on the spot: two views, no free one.
    // The spare waits for the event loop, and the two takes together bring a single spare, hence 3
    // views in all and 1 free.
    VueWeb* a = reserve.prendre(page);
    VueWeb* b = reserve.prendre(page);
    EXPECT_NE(a, b);
    EXPECT_EQ(fabrique.vues.size(), 2);
    EXPECT_EQ(reserve.libres(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(fabrique.vues.size(), 3);
    EXPECT_EQ(reserve.libres(), 1);
    // La libre sert la prise suivante.
    VueWeb* c = reserve.prendre(page);
    // Index 2 is the spare made above, so this take reused it instead of creating a view; the next
    // turn of the loop prepares another.
    EXPECT_EQ(c, fabrique.vues[2].first.data());
    QCoreApplication::processEvents();
    EXPECT_EQ(reserve.libres(), 1);

    // Deux libres au plus : la troisième rendue part.
    reserve.rendre(a);
    EXPECT_EQ(reserve.libres(), 2);
    reserve.rendre(b);
    EXPECT_EQ(reserve.libres(), 2);
    EXPECT_FALSE(fabrique.vues[1].first);
    // A taken page belongs to the caller until it is returned, and c never is.
    delete c;
}

TEST_F(ReserveEnMemoire, apresLaDeconnexionUnProfilNeufEtLesAnciennesPagesNeReviennentPas) {
    // Session::oublierLesCouches reaches the reserve through the shared instance, so it has to be
    // installed first. It is uninstalled at the end because the fixture owns it.
    Reserve::installer(&reserve);
    reserve.prechauffer(baseDEssai);
    VueWeb* prise = reserve.prendre(page);
    QCoreApplication::processEvents();
    ASSERT_EQ(reserve.libres(), 1);
    // A weak reference, which lets the test watch the profile's lifetime without prolonging it.
    const auto ancien = fabrique.profils.at(0);

    Session::oublierLesCouches();
    EXPECT_EQ(reserve.generation(), 1);
    EXPECT_EQ(reserve.libres(), 0);
    // L'ancien profil vit tant que sa page prise vit.
    EXPECT_FALSE(ancien.expired());
    // This page comes from the previous generation, so returning it destroys it rather than adding
    // it to the free ones. That drops the last hold on the old profile.
    reserve.rendre(prise);
    EXPECT_EQ(reserve.libres(), 0);
    EXPECT_TRUE(ancien.expired());

    VueWeb* neuve = reserve.prendre(page);
    EXPECT_EQ(reserve.generationDe(neuve), 1);
    // The new view must live on the most recently created profile, not on the one it replaced.
    EXPECT_EQ(fabrique.vues.last().second.lock(), fabrique.profils.last().lock());
    delete neuve;
    Reserve::installer(nullptr);
}

namespace {

class ReserveReelle : public ::testing::Test {
protected:
    void SetUp() override {
        // Real pages need a display, so the tests are skipped without this variable. TearDown
        // still runs after a skip, with api null and the server not started.
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        auto& cookies = MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        adresse = QUrl(QString::fromStdString(serveur.base()) + QStringLiteral("/editeur-note"));
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        // Signing in puts the session cookie in the shared store, from which the reserve copies it
        // into pages. A fatal failure here keeps the test body from running.
        ASSERT_EQ(Tests::attendre(api->signIn(&proprietaire, QStringLiteral("zoe@example.org"),
                                              QStringLiteral("correct cheval pile agrafe"))),
                  API::Connexion::etablie);
        serveur.oublierRequetes();
    }
    void TearDown() override {
        api.reset();
        serveur.arreter();
    }
    // La fin du chargement de cette page.
    std::optional<FinDeChargement> charger(VueWeb* v) {
        // Stays empty if the wait ends without a finished load, so callers assert on it before
        // reading the result.
        std::optional<FinDeChargement> fin;
        QObject::connect(v, &VueWeb::chargementFini, [&](const FinDeChargement& f) { fin = f; });
        attendreLaPage([&] { return fin.has_value(); });
        return fin;
    }
    // Collects the Cookie header of each page request, in the order received. A request without
    // that header adds nothing, and the name is compared without case, as HTTP header names are.
    std::vector<std::string> cookiesDesPages() const {
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == "/editeur-note")
                for (const auto& [cle, valeur] : q.entetes)
                    if (QString::fromStdString(cle).compare(u"cookie"_qs, Qt::CaseInsensitive) == 0)
                        r.push_back(valeur);
        return r;
    }

    ServeurLocal serveur;
    QUrl adresse;
    QObject proprietaire;
    std::unique_ptr<API> api;
    FabriqueDeVuesMoteur fabrique;
};

}  // namespace

TEST_F(ReserveReelle, laPagePorteLeCookieDeLaSessionEtUneNouvelleGenerationNeLeGardePas) {
    Reserve reserve(&fabrique);
    // Declared after the reserve, so an early return from a failed assertion destroys the page
    // before the reserve.
    std::unique_ptr<VueWeb> a(reserve.prendre(adresse));
    const auto finA = charger(a.get());
    ASSERT_TRUE(finA);
    EXPECT_TRUE(finA->reussi());
    const auto cookies = cookiesDesPages();
    ASSERT_FALSE(cookies.empty());
    const auto session = MagasinCookies::partage().cookiesPour(adresse);
    ASSERT_FALSE(session.isEmpty());
    EXPECT_NE(cookies[0].find(session[0].name().toStdString() + "=" + session[0].value().toStdString()),
              std::string::npos);

    // Déconnexion : le magasin du processus se vide, la réserve aussi.
    for (const auto& c : MagasinCookies::partage().tous())
        MagasinCookies::partage().supprimer(c);
    QCoreApplication::processEvents();
    // Called directly because this local reserve is not installed as the shared one.
    reserve.vider();
    EXPECT_EQ(reserve.libres(), 0);
    // The store is now empty, so there is no session to copy into the new profile and the server
    // answers 401.
    std::unique_ptr<VueWeb> b(reserve.prendre(adresse));
    const auto finB = charger(b.get());
    ASSERT_TRUE(finB);
    // Le profil neuf n'a aucun cookie de l'ancienne session : la page est refusée.
    EXPECT_FALSE(finB->reussi());
    EXPECT_EQ(finB->statut, 401);
    // release() hands ownership back to the reserve, which discards this page of the old
    // generation; the count therefore stays at 1.
    reserve.rendre(a.release());
    EXPECT_EQ(reserve.libres(), 1);  // seulement la rechange de la nouvelle génération
}

TEST_F(ReserveReelle, apresUnMotDePasseChangeLesPagesRecoiventLaSessionNeuve) {
    Reserve reserve(&fabrique);
    std::unique_ptr<VueWeb> a(reserve.prendre(adresse));
    // La page se charge deux fois : chaque attente a son écoute, défaite avec elle.
    const auto chargee = [&a] {
        // As the connection's context, this object cuts it when the lambda returns, so the later
        // reload cannot write to a finie that no longer exists.
        QObject ecoute;
        bool finie = false;
        QObject::connect(a.get(), &VueWeb::chargementFini, &ecoute, [&finie](const FinDeChargement&) { finie = true; });
        attendreLaPage([&] { return finie; });
        return finie;
    };
    ASSERT_TRUE(chargee());
    const auto avant = MagasinCookies::partage().cookiesPour(adresse);
    ASSERT_FALSE(avant.isEmpty());
    // La doublure ouvre une session neuve au changement : le client en tient le cookie.
    const Profil p = Tests::attendre(api->changerMotDePasse(&proprietaire, QStringLiteral("correct cheval pile agrafe"),
                                                            QStringLiteral("un tout autre secret")));
    EXPECT_EQ(p.aUnMotDePasse, true);
    // Looks up the session cookie by the name it had before the change, to compare the two values.
    QByteArray neuve;
    for (const auto& c : MagasinCookies::partage().cookiesPour(adresse))
        if (c.name() == avant[0].name())
            neuve = c.value();
    ASSERT_FALSE(neuve.isEmpty());
    // If the value had not changed, the last check would pass even with the old cookie.
    ASSERT_NE(neuve, avant[0].value());

    // Clears the log so that the requests read below all come after the password change.
    serveur.oublierRequetes();
    // Must precede the reload: the page in hand keeps its own copy of the cookies and would
    // otherwise send the old session.
    reserve.recopierLaSessionPartout();
    a->recharger();
    ASSERT_TRUE(chargee());
    const auto cookies = cookiesDesPages();
    ASSERT_FALSE(cookies.empty());
    EXPECT_NE(cookies.back().find(avant[0].name().toStdString() + "=" + neuve.toStdString()), std::string::npos)
        << cookies.back();
    reserve.rendre(a.release());
}
