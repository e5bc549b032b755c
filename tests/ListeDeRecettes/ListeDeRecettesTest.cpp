// La liste des recettes sans vue, contre la doublure du service lue par le
// vrai client, sur l'horloge virtuelle : recherche et filtre envoyés, calme
// de 200 ms, vue gardée après un échec, clavier, règle du choix, notification.
#include "Core/API/API.h"
#include "Core/API/Familles/RecettesDeNote.h"
#include "Core/ListeDeRecettes/ListeDeRecettes.h"
#include "Core/ListeDeRecettes/SurlignageDeTitre.h"
#include "Core/ListeDeRecettes/GestesDeRecette.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Notifications.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Serves both to script the service's answers and to pick the recipe readings out of everything it
// received.
const std::string chemin = "/api/assistant/recettes";

// Calm delays run on the virtual clock and pass when a test calls horloge.avancer(), whereas
// answers from the local server are awaited with attendreQue or attendre. Most tests therefore
// alternate the two.
class ListeDeRecettesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the API and the list exist, so that they find the virtual clock from
        // the start. It is a pointer to a member, hence its removal in TearDown before the fixture
        // is destroyed.
        Plateforme::Horloge::installer(&horloge);
        // Un compte connecté : la doublure ne sert les recettes qu'avec la session.
        for (const auto& c : Plateforme::MagasinCookies::partage().tous())
            Plateforme::MagasinCookies::partage().supprimer(c);
        serveur.ajouterCompte({"zoe@example.org", "correct cheval pile agrafe", "Zoé", false});
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        ASSERT_EQ(Tests::attendre(api->signIn(&connexion, u"zoe@example.org"_qs, u"correct cheval pile agrafe"_qs)),
                  API::Connexion::etablie);
        serveur.oublierRequetes();
        // The recipe cache is shared by the whole process; without this, a view left by an earlier
        // test could be found here.
        RecettesDeNote::vider();
    }
    void TearDown() override {
        // The reverse of construction: the list uses the API, the API talks to the server, and the
        // clock is withdrawn last, when none of them remains.
        liste.reset();
        api.reset();
        serveur.arreter();
        Plateforme::Horloge::installer(nullptr);
    }
    // Fills in note n1 when no note is given and always replaces the two callbacks with recorders,
    // so a test sets just the options it is about. gestes is not cleared: after a second call, the
    // earlier gestures are still there.
    void creer(ListeDeRecettesModele::Reglages r = {}) {
        if (!r.noteId)
            r.noteId = u"n1"_qs;
        r.lancer = [this](const RecetteVue& x) { gestes << u"lancer "_qs + x.id; };
        r.modifier = [this](const RecetteVue& x) { gestes << u"modifier "_qs + x.id; };
        liste = std::make_unique<ListeDeRecettesModele>(api.get(), std::move(r));
    }
    // Returns the query strings in the order the server holds them, so size() counts the readings
    // and back() is the latest.
    std::vector<std::string> demandes() const {
        std::vector<std::string> d;
        for (const auto& q : serveur.requetes())
            if (q.chemin == chemin)
                d.push_back(q.requete);
        return d;
    }
    // Waits for at least n readings, not exactly n; a test that must rule out an extra one checks
    // the size itself.
    void attendreDemandes(size_t n) {
        ASSERT_TRUE(Tests::attendreQue([&] { return demandes().size() >= n; })) << n;
    }
    // Reads the ids across sections in the list's own order, which the keyboard moves also follow.
    QStringList ids() const {
        QStringList r;
        for (const auto& x : liste->recettes())
            r << x.id;
        return r;
    }
    Plateforme::HorlogeVirtuelle horloge;
    ServeurLocal serveur;
    QObject connexion;
    std::unique_ptr<API> api;
    std::unique_ptr<ListeDeRecettesModele> liste;
    QStringList gestes;
};

}  // namespace

TEST(FiltreDeRecettes, LibellesMomentsEtTextes) {
    QStringList libelles, moments, bruts;
    for (FiltreDeRecettes f : Filtres::tous) {
        libelles << Filtres::libelle(f);
        // The moment is what the service receives, and "toutes" has none, shown here as "-". For
        // the four other filters it equals the raw value.
        moments << Filtres::moment(f).value_or(u"-"_qs);
        bruts << Filtres::brut(f);
        EXPECT_EQ(Filtres::depuisBrut(Filtres::brut(f)), f);
    }
    EXPECT_EQ(libelles, (QStringList{u"Toutes"_qs, u"Avant"_qs, u"Pendant"_qs, u"Après"_qs, u"Mes recettes"_qs}));
    EXPECT_EQ(moments, (QStringList{u"-"_qs, u"avant"_qs, u"pendant"_qs, u"apres"_qs, u"perso"_qs}));
    EXPECT_EQ(bruts, (QStringList{u"toutes"_qs, u"avant"_qs, u"pendant"_qs, u"apres"_qs, u"perso"_qs}));
    // Parsing accepts the raw value "toutes", not the label "Toutes".
    EXPECT_FALSE(Filtres::depuisBrut(u"Toutes"_qs));
}

TEST_F(ListeDeRecettesTest, LaRechercheEtLeFiltrePartentApresLeCalme) {
    creer();
    // The key is the filter's raw value, a bar, then the search text exactly as typed.
    EXPECT_EQ(liste->cle(), u"toutes|"_qs);
    EXPECT_TRUE(liste->etat().estEnCours());
    liste->demarrer();
    // La première lecture part sans attendre.
    ASSERT_TRUE(Tests::attendreQue([&] { return liste->etat().valeur() != nullptr; }));
    // The anchor "note:n1" travels percent-encoded, and neither q nor moment is sent while the
    // search is empty and the filter is "toutes".
    EXPECT_EQ(demandes(), (std::vector<std::string>{"ancre=note%3An1"}));
    EXPECT_EQ(ids(), (QStringList{u"r_compte_rendu"_qs, u"r_ordre_du_jour"_qs, u"r_points_cles"_qs}));
    // Deux frappes dans les 200 ms : une seule lecture, pour le dernier texte.
    liste->definirRecherche(u"or"_qs);
    horloge.avancer(150);
    liste->definirRecherche(u"ordre"_qs);
    EXPECT_EQ(liste->cle(), u"toutes|ordre"_qs);
    // This is 349 ms after the first keystroke but 199 ms after the second, so still no reading:
    // each keystroke restarts the delay. The next millisecond completes the 200.
    horloge.avancer(199);
    QCoreApplication::processEvents();
    EXPECT_EQ(demandes().size(), 1u);
    horloge.avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return ids() == QStringList{u"r_ordre_du_jour"_qs}; }));
    EXPECT_EQ(demandes().back(), "ancre=note%3An1&q=ordre");
    EXPECT_EQ(demandes().size(), 2u);
    // Le filtre : le moment envoyé ; une recherche d'espaces ne part pas.
    liste->definirRecherche(u"   "_qs);
    liste->definirFiltre(FiltreDeRecettes::pendant);
    // The key keeps the three spaces although the request carries no q: blanks are dropped when
    // sending, not when the key is built.
    EXPECT_EQ(liste->cle(), u"pendant|   "_qs);
    horloge.avancer(200);
    ASSERT_TRUE(Tests::attendreQue([&] { return ids() == QStringList{u"r_points_cles"_qs}; }));
    EXPECT_EQ(demandes().back(), "ancre=note%3An1&moment=pendant");
    // The search and the filter changed within the same calm period, so together they cost one
    // reading, the third.
    EXPECT_EQ(demandes().size(), 3u);
}

TEST_F(ListeDeRecettesTest, UnEchecSansVueSeDitAvecUneVueIlSeTait) {
    serveur.scripter("GET", chemin, {500, R"({"error":"Service indisponible."})"});
    creer();
    liste->demarrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return liste->etat().message() != nullptr; }));
    // The list shows its own sentence, not the "Service indisponible." sent by the service.
    EXPECT_EQ(*liste->etat().message(), u"Les recettes n'ont pas pu être lues."_qs);
    // Réessayer.
    serveur.oublierScripts();
    // Calling charger() directly reads at once: the virtual clock is not advanced here.
    Tests::attendre(liste->charger());
    ASSERT_TRUE(liste->etat().valeur());
    serveur.scripter("GET", chemin, {500, R"({"error":"Service indisponible."})"});
    Tests::attendre(liste->charger());
    // The second failure leaves the three recipes of the previous reading in place, with no return
    // to an error state.
    ASSERT_TRUE(liste->etat().valeur());
    EXPECT_EQ(ids().size(), 3);
}

TEST_F(ListeDeRecettesTest, LeClavierEtLaRegleDuChoix) {
    // One recipe per rule: r1 is written, so greyed; r2 is greyed but still to be written; r3 can
    // be copied; r4 can be modified and sits in another section, so moves must cross the boundary.
    serveur.scripter("GET", chemin, {200, R"({"sections":[
        {"cle":"a","titre":"A","recettes":[
            {"id":"r1","libelle":"Un","ecrit":true},
            {"id":"r2","libelle":"Deux","aEcrire":true,"ecrit":true},
            {"id":"r3","libelle":"Trois","copiable":true}]},
        {"cle":"b","titre":"B","recettes":[{"id":"r4","libelle":"Quatre","modifiable":true}]}]})"});
    ListeDeRecettesModele::Reglages r;
    // Returns the reason a recipe is greyed, or nothing when it can be launched; with the data
    // above, r1 and r2 are greyed.
    r.grisee = [](const RecetteVue& x) -> std::optional<QString> {
        if (x.ecrit)
            return u"Lecture seule."_qs;
        return std::nullopt;
    };
    creer(r);
    // Rien de chargé : les flèches ne sont pas prises.
    EXPECT_FALSE(liste->deplacer(1));
    liste->demarrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return liste->etat().valeur() != nullptr; }));
    // Entrée sans rangée active : la première qui n'est pas grisée.
    liste->soumettre();
    EXPECT_EQ(gestes, QStringList{u"lancer r3"_qs});
    struct Cas {
        std::optional<QString> avant;
        int pas;
        QString apres;
    };
    // With no active row, +1 lands on the first and -1 on the last. Moves stop at the ends instead
    // of wrapping (r4 +1 stays on r4), r2 +2 passes through r3 into the next section, and an
    // unknown id counts as no active row.
    const Cas cas[] = {{std::nullopt, 1, u"r1"_qs}, {std::nullopt, -1, u"r4"_qs}, {u"r4"_qs, 1, u"r4"_qs},
                       {u"r1"_qs, -1, u"r1"_qs},    {u"r2"_qs, 2, u"r4"_qs},      {u"inconnue"_qs, -1, u"r4"_qs}};
    for (const auto& c : cas) {
        liste->definirActive(c.avant);
        // True even when the row does not change at an end: the key still counts as handled.
        EXPECT_TRUE(liste->deplacer(c.pas));
        EXPECT_EQ(liste->active(), c.apres) << c.avant.value_or(u"-"_qs).toStdString() << c.pas;
    }
    gestes.clear();
    // Grisée : rien ; grisée mais à écrire : on la modifie.
    liste->definirActive(u"r1"_qs);
    liste->soumettre();
    liste->definirActive(u"r2"_qs);
    liste->soumettre();
    EXPECT_EQ(gestes, QStringList{u"modifier r2"_qs});
    // Ctrl+Entrée : seulement une recette modifiable ou copiable.
    gestes.clear();
    // r1 is neither modifiable nor copiable and adds nothing; r3 reaches the modify callback
    // although it can merely be copied.
    for (const char* id : {"r1", "r3", "r4"}) {
        liste->definirActive(QString::fromLatin1(id));
        liste->modifierActive();
    }
    EXPECT_EQ(gestes, (QStringList{u"modifier r3"_qs, u"modifier r4"_qs}));
    // Une nouvelle vue sans la rangée active l'oublie.
    serveur.scripter("GET", chemin, {200, R"({"sections":[{"cle":"a","titre":"A","recettes":[{"id":"r1"}]}]})"});
    Tests::attendre(liste->charger());
    // The active row was r4, left by the loop above, and the new view holds r1 alone.
    EXPECT_FALSE(liste->active());
    // Pour choisir : pas de modification.
    ListeDeRecettesModele::Reglages choix;
    choix.pourChoisir = true;
    creer(choix);
    liste->definirActive(u"r1"_qs);
    liste->modifierActive();
    // gestes was not cleared, so finding the same two entries means the choosing list added none.
    EXPECT_EQ(gestes, (QStringList{u"modifier r3"_qs, u"modifier r4"_qs}));
}

TEST_F(ListeDeRecettesTest, LaNotificationRelitSaufSaPropreVue) {
    creer();
    liste->demarrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return liste->etat().valeur() != nullptr; }));
    ASSERT_EQ(demandes().size(), 1u);
    // Anchor "note:n1" is the list's own, so placing a view under it triggers no reading; the same
    // call for "note:n2" below does.
    RecettesDeNote::poser(VueRecettes{}, u"note:n1"_qs);
    QCoreApplication::processEvents();
    EXPECT_EQ(demandes().size(), 1u);
    RecettesDeNote::poser(VueRecettes{}, u"note:n2"_qs);
    attendreDemandes(2);
    // Posted without any anchor, the notification cannot be recognised as the list's own and
    // causes a reading.
    CentreNotifications::defaut().poster(RecettesDeNote::quorelRecettesChangees);
    attendreDemandes(3);
    EXPECT_EQ(demandes().size(), 3u);
}

TEST_F(ListeDeRecettesTest, UneLectureDepasseeNeRemplacePasLaVueDeLaCleCourante) {
    creer();
    liste->demarrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return ids().size() == 3; }));
    // Une relecture lente de « toutes| » part, puis l'on cherche « ordre » : sa réponse arrive d'abord.
    ReponseScriptee lente;
    lente.garderLaReponse = true;
    lente.delai = std::chrono::milliseconds(400);
    serveur.scripter("GET", chemin, lente);
    // Held without being awaited, so that the search can change while this reading is still in
    // flight.
    auto relecture = liste->charger();
    // Makes sure the slow reading has reached the server under the old key before the search
    // changes.
    attendreDemandes(2);
    liste->definirRecherche(u"ordre"_qs);
    horloge.avancer(ListeDeRecettesModele::kCalmeMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return ids() == QStringList{u"r_ordre_du_jour"_qs}; }));
    // The late answer must have come in before the check; otherwise the test could pass simply
    // because it had not arrived yet. It held three recipes for "toutes|", and the single search
    // result must remain.
    Tests::attendre(std::move(relecture));
    EXPECT_EQ(ids(), QStringList{u"r_ordre_du_jour"_qs});
    // Entrée lance une recette de la recherche.
    liste->soumettre();
    EXPECT_EQ(gestes, QStringList{u"lancer r_ordre_du_jour"_qs});
}

TEST_F(ListeDeRecettesTest, EntreeNeLanceQueDansLaRechercheTapee) {
    creer();
    liste->demarrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return ids().size() == 3; }));
    // cleMontree() is the key of the view on display, while cle() follows the typing at once.
    // Enter launches directly when the two agree.
    EXPECT_EQ(liste->cleMontree(), u"toutes|"_qs);
    // « ordre » tapé, Entrée avant la réponse : rien de la vue d'avant n'est lancé.
    liste->definirRecherche(u"ordre"_qs);
    liste->soumettre();
    EXPECT_TRUE(gestes.isEmpty());
    horloge.avancer(ListeDeRecettesModele::kCalmeMs);
    // No second soumettre() is needed: the Enter pressed early is kept and carried out when the
    // answer for that same key arrives.
    ASSERT_TRUE(Tests::attendreQue([&] { return !gestes.isEmpty(); }));
    EXPECT_EQ(gestes, QStringList{u"lancer r_ordre_du_jour"_qs});
    // Entrée, puis une autre frappe : l'Entrée est oubliée.
    gestes.clear();
    liste->definirRecherche(u"point"_qs);
    liste->soumettre();
    liste->definirRecherche(u"points"_qs);
    horloge.avancer(ListeDeRecettesModele::kCalmeMs);
    // Waiting for the displayed key, rather than for some recipes, proves that the answer to
    // "points" is in before checking that nothing was launched.
    ASSERT_TRUE(Tests::attendreQue([&] { return liste->cleMontree() == u"toutes|points"_qs; }));
    ASSERT_FALSE(ids().isEmpty());
    EXPECT_TRUE(gestes.isEmpty());
    liste->soumettre();
    EXPECT_EQ(gestes, QStringList{u"lancer "_qs + ids().first()});
}

// Partie de l'écran, la liste ne lit plus, même quand la clé change, et une
// Entrée qui attendait sa réponse ne lance rien à la prochaine arrivée ; la
// prochaine arrivée relit après le calme, pour la recherche gardée.
TEST_F(ListeDeRecettesTest, ArreteeLaListeNeLitPlusEtOublieSonEntree) {
    creer();
    liste->demarrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return ids().size() == 3; }));
    liste->definirRecherche(u"ordre"_qs);
    liste->soumettre();
    // Called with both a delayed reading and an Enter pending; neither may survive it.
    liste->arreter();
    horloge.avancer(ListeDeRecettesModele::kCalmeMs);
    QCoreApplication::processEvents();
    // The filter is still recorded while the list is stopped, as the key "avant|ordre" shows after
    // the restart, but it starts no reading.
    liste->definirFiltre(FiltreDeRecettes::avant);
    horloge.avancer(ListeDeRecettesModele::kCalmeMs);
    QCoreApplication::processEvents();
    EXPECT_EQ(demandes().size(), 1u);
    liste->demarrer();
    // Unlike the very first start, which reads at once, this one goes through the calm delay:
    // nothing at 199 ms, the reading at 200.
    horloge.avancer(ListeDeRecettesModele::kCalmeMs - 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(demandes().size(), 1u);
    horloge.avancer(1);
    ASSERT_TRUE(Tests::attendreQue([&] { return liste->cleMontree() == u"avant|ordre"_qs; }));
    EXPECT_EQ(demandes().back(), "ancre=note%3An1&q=ordre&moment=avant");
    EXPECT_EQ(ids(), QStringList{u"r_ordre_du_jour"_qs});
    EXPECT_TRUE(gestes.isEmpty());
}

TEST(SurlignageDeTitre, premierPassageSansCasseNiAccents) {
    using P = Surlignage::Passage;
    // attendu holds the text before the match, the match and the text after it, all cut from the
    // title with its own case and accents; nullopt means no match.
    struct Cas {
        const char* nom;
        QString titre;
        QString recherche;
        std::optional<P> attendu;
    };
    // Folding can lengthen a character: "ß" becomes "ss", so "se" begins in its second half, and
    // the whole letter is taken, giving "Stra", "ße" and an empty end. The search is trimmed at
    // both ends, but blanks inside it must match exactly.
    const Cas cas[] = {
        {"accents et casse, blancs autour", u"Compte rendu d'été"_qs, u"  ETE \n"_qs,
         P{u"Compte rendu d'"_qs, u"été"_qs, u""_qs}},
        {"la première occurrence seule, sa capitale gardée", u"Rendu rendu"_qs, u"rendu"_qs,
         P{u""_qs, u"Rendu"_qs, u" rendu"_qs}},
        {"au milieu", u"Ordre du jour"_qs, u"du"_qs, P{u"Ordre "_qs, u"du"_qs, u" jour"_qs}},
        {"une lettre décomposée compte pour une", u"Cafe\u0301 noir"_qs, u"café"_qs,
         P{u""_qs, u"Cafe\u0301"_qs, u" noir"_qs}},
        {"des accents dans la recherche", u"Resume"_qs, u"RÉSUMÉ"_qs, P{u""_qs, u"Resume"_qs, u""_qs}},
        {"un blanc intérieur garde sa place", u"Compte rendu"_qs, u" e r "_qs, P{u"Compt"_qs, u"e r"_qs, u"endu"_qs}},
        {"le pliage complet de la casse", u"Straße"_qs, u"SS"_qs, P{u"Stra"_qs, u"ß"_qs, u"e"_qs}},
        {"un début dans le morceau d'un caractère le prend entier", u"Straße"_qs, u"se"_qs,
         P{u"Stra"_qs, u"ße"_qs, u""_qs}},
        {"une ligature reste ce qu'elle est", u"Cœur du sujet"_qs, u"coeur"_qs, std::nullopt},
        {"sa capitale se plie", u"Cœur du sujet"_qs, u"CŒUR"_qs, P{u""_qs, u"Cœur"_qs, u" du sujet"_qs}},
        {"la chasse compte", u"\uFF21\uFF22\uFF23"_qs, u"abc"_qs, std::nullopt},
        {"la casse d'une lettre pleine chasse se plie", u"\uFF21\uFF22\uFF23"_qs, u"\uFF41\uFF42"_qs,
         P{u""_qs, u"\uFF21\uFF22"_qs, u"\uFF23"_qs}},
        {"l'apostrophe typographique n'est pas la droite", u"Compte rendu d\u2019été"_qs, u"d'été"_qs, std::nullopt},
        {"la ponctuation compte", u"Post-mortem"_qs, u"post mortem"_qs, std::nullopt},
        {"deux blancs ne valent pas un", u"Compte  rendu"_qs, u"compte rendu"_qs, std::nullopt},
        {"un titre vide", u""_qs, u"a"_qs, std::nullopt},
        {"absente", u"Points clés"_qs, u"synthèse"_qs, std::nullopt},
        {"des blancs seuls", u"Points clés"_qs, u" \t\n"_qs, std::nullopt},
        {"vide", u"Points clés"_qs, u""_qs, std::nullopt},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(Surlignage::passage(c.titre, c.recherche), c.attendu);
    }
}

TEST_F(ListeDeRecettesTest, RevenirALaVersionDeQuorelPoseLaVuePuisRelitLesNotes) {
    QObject proprietaire;
    // Creates the personal copy on the service first, so that there is something to revert.
    Tests::attendre(api->copierRecette(&proprietaire, u"r_compte_rendu"_qs));
    QStringList notifications;
    QObject contexte;
    // nom is captured by value because the loop variable refers to a temporary list that is gone
    // when the notifications arrive. Both names feed one list, which also lets the test check
    // their order.
    for (const QString& nom : {RecettesDeNote::quorelRecettesChangees, u"quorel.rafraichirNotes"_qs})
        CentreNotifications::defaut().observer(nom, &contexte, [&, nom](const QVariantMap&) { notifications << nom; });
    // The id alone is filled in, and it is enough for the request checked below.
    RecetteVue copie;
    copie.id = u"r_compte_rendu"_qs;
    // Un id de note nu devient l'ancre « note:… ».
    const auto vue = Tests::attendre(GestesDeRecette::revenir(&proprietaire, copie, u"n1"_qs, *api));
    ASSERT_TRUE(vue);
    for (const auto& x : vue->toutes())
        EXPECT_FALSE(x.perso) << x.id.toStdString();
    EXPECT_EQ(notifications, (QStringList{RecettesDeNote::quorelRecettesChangees, u"quorel.rafraichirNotes"_qs}));
    ASSERT_TRUE(RecettesDeNote::enCache(u"note:n1"_qs));
    EXPECT_EQ(*RecettesDeNote::enCache(u"note:n1"_qs), *vue);
    std::string requete;
    for (const auto& q : serveur.requetes())
        if (q.chemin == "/api/assistant/recettes/copie" && q.methode == "DELETE")
            requete = q.requete;
    EXPECT_EQ(requete, "recette=r_compte_rendu&ancre=note%3An1");

    // Plus de copie : un message d'erreur, ni vue posée ni notification.
    notifications.clear();
    // Clears any message already showing, so that the one read afterwards can only come from the
    // failed revert.
    Toasts::partage().fermer();
    EXPECT_FALSE(Tests::attendre(GestesDeRecette::revenir(&proprietaire, copie, u"n1"_qs, *api)));
    EXPECT_TRUE(notifications.isEmpty());
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Aucune version personnelle de cette recette."_qs);
    // The failure leaves the cached view from the successful revert untouched.
    EXPECT_EQ(*RecettesDeNote::enCache(u"note:n1"_qs), *vue);
    Toasts::partage().fermer();
}

TEST_F(ListeDeRecettesTest, RevenirMontreLaVueRendueSansFiltreSinonRelit) {
    QObject proprietaire;
    Tests::attendre(api->copierRecette(&proprietaire, u"r_compte_rendu"_qs));
    creer();
    liste->demarrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return liste->etat().valeur() != nullptr; }));
    // Finds the first recipe that is a personal copy and returns it by value, so the result stays
    // valid when the list replaces its view.
    const auto copie = [&]() -> std::optional<RecetteVue> {
        for (const auto& r : liste->recettes())
            if (r.copieDe)
                return r;
        return std::nullopt;
    };
    ASSERT_TRUE(copie());
    liste->definirActive(copie()->id);
    // Counted just before reverting: an unchanged total afterwards means the list displayed the
    // view returned by the service.
    const size_t lues = demandes().size();
    Tests::attendre(liste->revenir(*copie()));
    // La vue rendue se montre sans relire ; la rangée active qui n'y est plus s'efface.
    EXPECT_FALSE(copie());
    EXPECT_EQ(demandes().size(), lues);
    EXPECT_FALSE(liste->active());

    // Sous une recherche, la vue rendue n'est pas filtrée : la liste relit.
    Tests::attendre(api->copierRecette(&proprietaire, u"r_ordre_du_jour"_qs));
    liste->definirRecherche(u"ordre"_qs);
    horloge.avancer(ListeDeRecettesModele::kCalmeMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return copie().has_value(); }));
    const size_t avant = demandes().size();
    Tests::attendre(liste->revenir(*copie()));
    // Exactly one more reading, made without advancing the clock: this one does not wait for the
    // calm delay.
    EXPECT_EQ(demandes().size(), avant + 1);
    EXPECT_EQ(demandes().back(), "ancre=note%3An1&q=ordre");
    EXPECT_EQ(ids(), QStringList{u"r_ordre_du_jour"_qs});
}
