// Le choix d'une recette : la recherche de départ envoyée au service, les
// recettes à écrire écartées, le clavier, Échap, le clic, et ce que la
// feuille ne fait pas (gestes, Ctrl+Entrée, création) ; rendus en clair et en sombre.

#include "Core/API/API.h"
#include "Core/ListeDeRecettes/ListeDeRecettes.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/BarreBasseNote/ListeDeRecettes.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Texte.h"
#include "UI/RecetteDuChamp/ChoixDeRecette.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Attendre.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

#include <memory>

using BarreBasseNote::LigneDeRecette;

namespace {

// Des recettes prêtes (dont une à écrire) et des recettes à soi toutes à écrire.
constexpr const char* kRecettes = R"({
  "catalogue": [
    {"id":"r_compte_rendu","libelle":"Compte rendu","description":"Décisions et actions.","moments":["apres"],
     "origine":"pret"},
    {"id":"r_ordre_du_jour","libelle":"Ordre du jour","description":"Les points à aborder.","moments":["avant"],
     "origine":"pret"},
    {"id":"r_ordre_a_ecrire","libelle":"Ordre à compléter","description":"Encore vide.","moments":["avant"],
     "origine":"pret","aEcrire":true},
    {"id":"r_points_cles","libelle":"Points clés","description":"Au fil de la réunion.","moments":["pendant"],
     "origine":"pret"}
  ],
  "copies": [
    {"id":"r_mon_ordre","libelle":"Mon ordre du jour","description":"À moi.","moments":["avant"],"origine":"note",
     "perso":true,"aEcrire":true}
  ]
})";

// Each test gets its own local server, a signed-in client and a visible host window. ouvrir()
// presents the sheet over that host and fills feuille and choix, which the key and row helpers
// then read.
class ChoixDeRecette_ : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        // The cookie store is shared, so cookies left there would otherwise go into the sign-in
        // below.
        for (const auto& c : Plateforme::MagasinCookies::partage().tous())
            Plateforme::MagasinCookies::partage().supprimer(c);
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        serveur.deposer("/recettes", kRecettes);
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        ASSERT_EQ(Tests::attendre(api->signIn(&connexion, u"zoe@example.org"_qs, u"correct cheval pile agrafe"_qs)),
                  API::Connexion::etablie);
        // Signing in sends requests too. Forgetting them leaves only what the sheet sends, which
        // the tests compare exactly.
        serveur.oublierRequetes();
        hote = std::make_unique<Rendus::Feuille>(Aspect::clair);
        hote->resize(900, 800);
        hote->show();
    }
    void TearDown() override {
        // Teardown runs from user to used: the sheet, its host, then the client the sheet received
        // by reference, then the server. If the sheet is already gone the QPointer gives null, and
        // deleting null does nothing.
        delete feuille.data();
        hote.reset();
        QApplication::processEvents();
        api.reset();
        serveur.arreter();
        Rendus::AvecHorloge::TearDown();
    }
    // Ouvre le choix et attend la première vue.
    void ouvrir(const QString& recherche, std::optional<QString> noteId = u"n1"_qs) {
        feuille =
            ChoixDeRecette::presenter(hote.get(), *api, std::move(noteId), recherche, [this](const RecetteVue& r) {
                choisies << r.id;
                // Visibility is read inside the callback, so false means the sheet was already
                // closed when the choice was reported, not merely closed by the end of the test.
                ouverteAuChoix = feuille && feuille->isVisible();
            });
        choix = qobject_cast<ChoixDeRecette*>(feuille->contenu());
        ASSERT_NE(choix, nullptr);
        // This waits only for loading to end; what was loaded is left to each test to check.
        ASSERT_TRUE(Tests::attendreQue([&] { return !choix->liste()->modele()->etat().estEnCours(); }));
        QApplication::processEvents();
    }
    // Reads the ids from the rows on screen, in their order, so a recipe the service returned but
    // the list dropped does not appear.
    QStringList ids() const {
        QStringList r;
        for (LigneDeRecette* l : choix->liste()->lignes())
            r << l->recette().id;
        return r;
    }
    // The question mark is added even when the query is empty, so a request without parameters
    // reads "GET /api/assistant/recettes?".
    std::vector<std::string> requetes() const {
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            r.push_back(q.methode + " " + q.chemin + "?" + q.requete);
        return r;
    }
    // The event goes straight to the search field's line edit, so the helper does not depend on
    // keyboard focus. sendEvent returns once the key is handled; processEvents then runs what that
    // handling posted.
    void touche(int cle, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QKeyEvent e(QEvent::KeyPress, cle, m);
        QApplication::sendEvent(choix->liste()->recherche()->saisie(), &e);
        QApplication::processEvents();
    }
    bool ouverte() const { return feuille && feuille->isVisible(); }

    ServeurLocal serveur;
    QObject connexion;
    std::unique_ptr<API> api;
    std::unique_ptr<Rendus::Feuille> hote;
    // QPointer turns null when its widget is destroyed, so ouverte() can still be asked after a
    // close.
    QPointer<FeuilleModale> feuille;
    QPointer<ChoixDeRecette> choix;
    QStringList choisies;
    // Starts true so that EXPECT_FALSE cannot pass when the callback never ran.
    bool ouverteAuChoix = true;
};

}  // namespace

TEST_F(ChoixDeRecette_, partDeLaRechercheDonneeSansLesRecettesAEcrire) {
    struct Cas {
        const char* nom;
        QString recherche;
        std::optional<QString> noteId;
        std::string requete;
        QStringList ids;
    };
    const Cas cas[] = {
        // « ordre » trouve trois recettes au service ; deux sont à écrire, et la section à soi s'en va.
        {"recherche sur une note",
         u"ordre"_qs,
         u"n1"_qs,
         "GET /api/assistant/recettes?ancre=note%3An1&q=ordre",
         {u"r_ordre_du_jour"_qs}},
        {"sans recherche ni note",
         u""_qs,
         std::nullopt,
         "GET /api/assistant/recettes?",
         {u"r_compte_rendu"_qs, u"r_ordre_du_jour"_qs, u"r_points_cles"_qs}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // Both cases share one server, so the log is emptied before each opening.
        serveur.oublierRequetes();
        ouvrir(c.recherche, c.noteId);
        EXPECT_EQ(choix->liste()->recherche()->texte(), c.recherche);
        // Exactly one request: the starting search is part of the first load, not a second load
        // after an unfiltered one. With note n1 the anchor is "note:n1", its colon encoded as %3A.
        EXPECT_EQ(requetes(), std::vector<std::string>{c.requete});
        EXPECT_EQ(ids(), c.ids);
        const VueRecettes* vue = choix->liste()->modele()->etat().valeur();
        ASSERT_NE(vue, nullptr);
        // The only personal recipe, r_mon_ordre, is still to be written, so its section disappears
        // in both cases and index 0 is the ready-made one.
        ASSERT_EQ(vue->sections.size(), 1);
        EXPECT_EQ(vue->sections[0].titre, u"Recettes prêtes"_qs);
        EXPECT_TRUE(choix->liste()->pastilles().at(0)->retenue());
        // Ni gestes au clic droit sur les rangées.
        for (LigneDeRecette* l : choix->liste()->lignes())
            EXPECT_TRUE(l->gestes().isEmpty());
        EXPECT_EQ(choix->entete()->titre()->text(), u"Lancer une recette"_qs);
        // Removes this case's sheet before the next ouvrir() puts another on the same host.
        delete feuille.data();
    }
}

TEST_F(ChoixDeRecette_, leClavierChoisitLaFeuilleDejaFermee) {
    ouvrir(u""_qs);
    // Three Downs go through r_compte_rendu, r_ordre_du_jour and r_points_cles; Up then returns to
    // r_ordre_du_jour.
    touche(Qt::Key_Down);
    touche(Qt::Key_Down);
    touche(Qt::Key_Down);
    touche(Qt::Key_Up);
    EXPECT_EQ(choix->liste()->modele()->active(), u"r_ordre_du_jour"_qs);
    // Ctrl+Entrée ne fait rien ici.
    touche(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(ouverte());
    EXPECT_TRUE(choisies.isEmpty());
    touche(Qt::Key_Return);
    EXPECT_EQ(choisies, QStringList{u"r_ordre_du_jour"_qs});
    EXPECT_FALSE(ouverteAuChoix);
    EXPECT_FALSE(ouverte());
    // Rien d'autre que la lecture n'est parti.
    for (const auto& r : requetes())
        EXPECT_EQ(r.rfind("GET /api/assistant/recettes?", 0), 0u) << r;
}

TEST_F(ChoixDeRecette_, entreeSansRangeeActivePrendLaPremiere) {
    ouvrir(u"o"_qs);
    ASSERT_FALSE(ids().isEmpty());
    // The id is copied before the key press, because choosing closes the sheet the rows belong to.
    const QString premiere = ids().first();
    // Key_Enter is the keypad key, distinct from the Key_Return used in the previous test.
    touche(Qt::Key_Enter);
    EXPECT_EQ(choisies, QStringList{premiere});
}

TEST_F(ChoixDeRecette_, echapFermeSansChoisir) {
    ouvrir(u"ordre"_qs);
    touche(Qt::Key_Escape);
    EXPECT_FALSE(ouverte());
    EXPECT_TRUE(choisies.isEmpty());
}

TEST_F(ChoixDeRecette_, unClicSurUneRangeeLaChoisit) {
    ouvrir(u""_qs);
    ASSERT_EQ(ids().size(), 3);
    // Index 2 is r_points_cles, fourth in the served catalogue but third here since
    // r_ordre_a_ecrire is left out.
    choix->liste()->lignes().at(2)->click();
    QApplication::processEvents();
    EXPECT_EQ(choisies, QStringList{u"r_points_cles"_qs});
    EXPECT_FALSE(ouverteAuChoix);
}

TEST_F(ChoixDeRecette_, lEtatVideNeCreeRien) {
    ouvrir(u"introuvable"_qs);
    EXPECT_TRUE(ids().isEmpty());
    // The button exists in the empty state, so the test shows that clicking it has no effect, not
    // that it is absent.
    ASSERT_NE(choix->liste()->boutonCreer(), nullptr);
    choix->liste()->boutonCreer()->click();
    QApplication::processEvents();
    EXPECT_TRUE(ouverte());
    EXPECT_TRUE(choisies.isEmpty());
    // rfind from position 0 can match only at the start, so it acts as a prefix test: any request
    // other than reading the recipes, such as a creation, fails here.
    for (const auto& r : requetes())
        EXPECT_EQ(r.rfind("GET /api/assistant/recettes?", 0), 0u) << r;
}

TEST_F(ChoixDeRecette_, rendus) {
    ouvrir(u"ordre"_qs);
    // Makes a row active so that the images show its highlighted state.
    touche(Qt::Key_Down);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(feuille, a);
        Rendus::saisir(choix, "choix-de-recette-" + Rendus::nomAspect(a) + ".png");
    }
    // The first sheet goes before the second opening, which shows the full list with no search and
    // no active row.
    delete feuille.data();
    ouvrir(u""_qs);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(feuille, a);
        Rendus::saisir(choix, "choix-de-recette-toutes-" + Rendus::nomAspect(a) + ".png");
    }
}
