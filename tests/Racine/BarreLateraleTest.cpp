/*
 * Drives the sidebar against a local server and checks what it shows and where its rows lead. The
 * fixture shares one session and one navigation object between the successive bars a test builds
 * with montrer(); clicks go in through row labels, and results are read from the navigation's
 * destination, the active rows or the saved settings. Tests about the account or projects log in
 * and script the server's answers before the bar that needs them is built. The profile arrives
 * later, so those tests wait for the bar's profilCharge signal before reading the account row.
 */
#include "Rendus.h"

#include "Core/Defauts.h"
#include "Core/Notifications.h"
#include "Core/Profil/ProfilModele.h"
#include "Core/Profil/ProfilPublie.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/Fuseau.h"
#include "Plateforme/MagasinCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Composants/Texte.h"
#include "UI/Racine/BarreLaterale.h"
#include "UI/Racine/EcransDeDestination.h"
#include "UI/Racine/GroupesLateraux.h"
#include "UI/Racine/NavigationLaterale.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QHBoxLayout>

using D = DestinationLaterale;
using Cas = D::Cas;

namespace {

Plateforme::FuseauFixe fuseauDeParis{"Europe/Paris"};
constexpr const char* email = "zoe@example.org";
constexpr const char* motDePasse = "correct cheval pile agrafe";

// The trailing underscore keeps the fixture's name apart from Barre, whose functions and keys the
// tests use.
class Barre_ : public Rendus::AvecHorloge {
protected:
    void SetUp() override {
        Rendus::AvecHorloge::SetUp();
        auto& cookies = Plateforme::MagasinCookies::partage();
        for (const auto& c : cookies.tous())
            cookies.supprimer(c);
        SessionPerdue::baisser();
        Plateforme::Fuseau::installer(&fuseauDeParis);
        ASSERT_TRUE(dossier.isValid());
        Defauts::standard().utiliserFichier(dossier.filePath("defauts.ini"));
        serveur.ajouterCompte({email, motDePasse, "Zoé Martin", false});
        serveur.demarrer();
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        // The navigation is handed the settings, so they must already point at the temporary file
        // by now.
        nav = std::make_unique<NavigationLaterale>(session.get(), Defauts::standard());
    }
    void TearDown() override {
        // Teardown runs against the order of construction: the bar was given references to the
        // navigation and the session, and the navigation a pointer to the session, so each goes
        // before what it was built on.
        barre.reset();
        nav.reset();
        session.reset();
        QApplication::processEvents();
        serveur.arreter();
        Plateforme::Fuseau::installer(nullptr);
        Rendus::AvecHorloge::TearDown();
    }
    void connecter() {
        Tests::attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        ASSERT_EQ(session->etat(), Session::Etat::pret());
    }
    void scripterProfil(const std::string& json) {
        // Un peu d'attente : la barre se montre toujours avant la réponse.
        serveur.scripter("GET", "/api/assistant/me/profil", {200, json, {}, std::chrono::milliseconds(150), false, 0});
    }
    // Each call builds a new bar on the same session, navigation and settings, which lets a test
    // check what survives from one bar to the next. The new bar is constructed before the previous
    // one is destroyed by the assignment.
    void montrer(Aspect aspect = Aspect::clair) {
        barre = std::make_unique<BarreLaterale>(*session, *nav, Defauts::standard());
        // Cleared before connecting, so that a signal from an earlier bar cannot satisfy the wait
        // for this one.
        profilRecu = false;
        QObject::connect(barre.get(), &BarreLaterale::profilCharge, [this] { profilRecu = true; });
        Theme::imposerAspect(barre.get(), aspect);
        // Qt treats the widget as shown and lays it out without opening a window, so isVisible()
        // on the rows gives a real answer.
        barre->setAttribute(Qt::WA_DontShowOnScreen);
        barre->resize(300, 720);
        barre->show();
        QApplication::processEvents();
    }
    // Waits for the end of the profile request, not for its success: the signal also comes when
    // the server answers 500.
    bool attendreLeProfil() {
        return Tests::attendreQue([&] { return profilRecu; });
    }
    void cliquer(const QString& libelle) {
        // A missing row fails the test, but the ASSERT only leaves this helper; the caller's body
        // goes on.
        auto* r = barre->rangee(libelle);
        ASSERT_NE(r, nullptr) << libelle.toStdString();
        r->click();
        QApplication::processEvents();
    }
    QStringList actives() const {
        QStringList l;
        // Goes through the table of rows and dereferences each lookup, so every label in the table
        // must have a row in the bar, even when its group is closed and the row is hidden.
        for (const auto& r : RangeesLaterales::toutes())
            if (barre->rangee(r.libelle)->active())
                l << r.libelle;
        return l;
    }

    QTemporaryDir dossier;
    ServeurLocal serveur;
    std::unique_ptr<Session> session;
    std::unique_ptr<NavigationLaterale> nav;
    std::unique_ptr<BarreLaterale> barre;
    bool profilRecu = false;
};

}  // namespace

TEST(BarreTextes, initialesDuCompte) {
    auto profil = [](QString prenom, QString nom, QString email) {
        Profil p;
        p.prenom = prenom;
        p.nom = nom;
        p.email = email;
        return std::optional<Profil>(p);
    };
    // Names win over the address, and one name alone gives one letter; the address is used only
    // when both names are empty, and "?" when nothing is left.
    EXPECT_EQ(Barre::initiales(profil("zoé", "martin", "z@x.fr")), "ZM");
    EXPECT_EQ(Barre::initiales(profil("", "martin", "z@x.fr")), "M");
    EXPECT_EQ(Barre::initiales(profil("", "", "zoe@x.fr")), "Z");
    EXPECT_EQ(Barre::initiales(profil("", "", "")), "?");
    EXPECT_EQ(Barre::initiales(std::nullopt), "?");

    auto p = profil("Zoé", "Martin", "zoe@x.fr");
    p->nomComplet = "Zoé Martin";
    EXPECT_EQ(Barre::titreDuCompte(p), "Zoé Martin");
    p->nomComplet.clear();
    // Without a full name the title falls straight back to the address, even though first and last
    // name are still set.
    EXPECT_EQ(Barre::titreDuCompte(p), "zoe@x.fr");
    EXPECT_EQ(Barre::titreDuCompte(std::nullopt), "Mon profil");

    // Upper-casing must handle accented letters: "équipe" gives "É". A null string and an absent
    // name both give "?".
    EXPECT_EQ(Barre::initialeDEspace(QString("équipe")), "É");
    EXPECT_EQ(Barre::initialeDEspace(QString()), "?");
    EXPECT_EQ(Barre::initialeDEspace(std::nullopt), "?");
}

TEST_F(Barre_, enTeteEnAttenteTantQueLEspaceNEstPasConnu) {
    montrer();
    ASSERT_FALSE(session->nomEspace());
    // The placeholder is not a button, so there is nothing to click until the space is known.
    EXPECT_EQ(qobject_cast<QAbstractButton*>(barre->entete()), nullptr);
    EXPECT_EQ(barre->entete()->accessibleName(), "Chargement");

    // La barre n'existe qu'une fois la session prête : une barre neuve après la connexion.
    barre.reset();
    connecter();
    montrer();
    auto* entete = qobject_cast<RangeeDeuxEtages*>(barre->entete());
    ASSERT_NE(entete, nullptr);
    EXPECT_EQ(entete->titre()->text(), *session->nomEspace());
    ASSERT_NE(entete->sous(), nullptr);
    EXPECT_EQ(entete->sous()->text(), "Organisation");
    int demandes = 0;
    QObject::connect(barre.get(), &BarreLaterale::espacesDemandes, [&] { ++demandes; });
    entete->click();
    EXPECT_EQ(demandes, 1);
    // Clicking the header only emits the request for the spaces; it must not navigate.
    EXPECT_EQ(nav->destination(), D::de(Cas::accueil));
}

TEST_F(Barre_, rechercherEnEvidencePourLesDocuments) {
    montrer();
    nav->allerA(D::de(Cas::documents));
    // The documents destination lights the search row. Clicking that row while lit still
    // navigates, from documents to search.
    EXPECT_EQ(actives(), QStringList{"Rechercher"});
    cliquer("Rechercher");
    EXPECT_EQ(nav->destination(), D::de(Cas::recherche));
    nav->allerA(D::nouvelleConversationDans("p"));
    // A new conversation opened with an argument lights no row, unlike the plain one.
    EXPECT_TRUE(actives().isEmpty());
}

TEST_F(Barre_, groupePlusRetenu) {
    montrer();
    auto visibles = [&] { return barre->rangee("Recettes")->isVisible(); };
    EXPECT_FALSE(visibles());
    EXPECT_EQ(barre->rangeePlus()->picto(), Picto::chevronBas);

    nav->allerA(D::de(Cas::recettes));
    EXPECT_TRUE(visibles());
    EXPECT_EQ(barre->rangeePlus()->picto(), Picto::chevronHaut);
    // The group shows for either of two reasons: the saved choice, or a current destination inside
    // it. Here only the second holds, so the rows are visible while plusOuvert() stays false.
    EXPECT_FALSE(barre->plusOuvert());

    cliquer("Plus");
    // The default passed is the opposite of the expected value, so a setting that was never
    // written would fail the check. The closing check below does the same with true.
    EXPECT_TRUE(Defauts::standard().booleen(Barre::clePlusOuvert, false));
    EXPECT_TRUE(visibles());
    nav->allerA(D::de(Cas::accueil));
    // Home is outside the group, so only the saved choice keeps the rows visible now.
    EXPECT_TRUE(visibles());

    // Une barre neuve relit le réglage ; le refermer le retient aussi.
    montrer();
    EXPECT_TRUE(visibles());
    cliquer("Plus");
    EXPECT_FALSE(Defauts::standard().booleen(Barre::clePlusOuvert, true));
    EXPECT_FALSE(visibles());
    EXPECT_FALSE(barre->rangeePlus()->active());
}

TEST_F(Barre_, notesRafraichiesQuandOnYEstDeja) {
    montrer();
    int rafraichies = 0;
    // Context object for the observer, declared after the counter so that it is destroyed first.
    QObject contexte;
    CentreNotifications::defaut().observer(Barre::rafraichirNotes, &contexte,
                                           [&](const QVariantMap&) { ++rafraichies; });
    cliquer("Notes");
    // The first click changes destination and sends no refresh; only a click on the destination
    // already shown does, and it leaves the detail generation unchanged.
    EXPECT_EQ(rafraichies, 0);
    EXPECT_EQ(nav->destination(), D::de(Cas::notes));
    const int generation = nav->generationDetail();
    cliquer("Notes");
    EXPECT_EQ(rafraichies, 1);
    EXPECT_EQ(nav->generationDetail(), generation);
}

TEST_F(Barre_, rangeesMenentALeurDestination) {
    montrer();
    Defauts::standard().ecrire(Barre::clePlusOuvert, true);
    // The setting is read when a bar is built, so a second bar is needed for the group to start
    // open.
    montrer();
    const int tirage = session->tirageNouvelleConversation();
    cliquer("Nouvelle conversation");
    cliquer("Nouvelle conversation");
    // Each click draws a new conversation, including the second one, made when that destination is
    // already current.
    EXPECT_EQ(session->tirageNouvelleConversation(), tirage + 2);
    EXPECT_EQ(actives(), QStringList{"Nouvelle conversation"});
    for (const auto& r : RangeesLaterales::toutes()) {
        if (r.cible == Cas::nouvelleConversation)
            continue;
        cliquer(r.libelle);
        EXPECT_EQ(nav->destination(), D::de(r.cible)) << r.libelle.toStdString();
        EXPECT_EQ(actives(), QStringList{r.libelle});
    }
}

TEST_F(Barre_, rangeeDuCompte) {
    connecter();
    scripterProfil(R"({"id":"u1","email":"zoe@example.org","nom":"Martin","prenom":"Zoé","nomComplet":""})");
    montrer();
    // Holds because the scripted answer is delayed; the row is still the placeholder at this
    // point.
    EXPECT_EQ(barre->compte()->accessibleName(), "Chargement");
    ASSERT_TRUE(attendreLeProfil());
    // The account widget is fetched again, since the placeholder is not a RangeeDeuxEtages. With
    // nomComplet empty, both lines show the address.
    auto* compte = qobject_cast<RangeeDeuxEtages*>(barre->compte());
    ASSERT_NE(compte, nullptr);
    EXPECT_EQ(compte->titre()->text(), "zoe@example.org");
    ASSERT_NE(compte->sous(), nullptr);
    EXPECT_EQ(compte->sous()->text(), "zoe@example.org");
    EXPECT_FALSE(compte->active());
    compte->click();
    EXPECT_EQ(nav->destination(), D::de(Cas::profil));
    EXPECT_TRUE(compte->active());
}

// Le nom enregistré dans « Mon profil » se lit aussitôt dans la rangée du
// compte ; un profil d'un autre compte n'y entre pas.
TEST_F(Barre_, leNomEnregistreDansLeProfilSeLitAussitot) {
    connecter();
    montrer();
    ASSERT_TRUE(attendreLeProfil());
    // Looks the row up on every call, because the bar may swap its widget; an empty string stands
    // for the placeholder.
    auto titre = [&] {
        auto* compte = qobject_cast<RangeeDeuxEtages*>(barre->compte());
        return compte ? compte->titre()->text() : QString();
    };
    EXPECT_EQ(titre(), "Zoé Martin");
    ProfilModele profil(*session);
    Tests::attendre(profil.charger());
    profil.definirPrenom(u"Camille"_qs);
    profil.definirNom(u"Roux"_qs);
    // The save is not awaited here; the wait on the title covers both the request and its arrival
    // in the bar.
    profil.enregistrer();
    EXPECT_TRUE(Tests::attendreQue([&] { return titre() == "Camille Roux"; })) << titre().toStdString();

    // A copy of the bar's own profile with another id, so the id is what sets it apart from the
    // account's profile.
    Profil autre = *barre->profil();
    autre.id = u"usr_autre"_qs;
    autre.nomComplet = u"Quelqu'un d'autre"_qs;
    ProfilPublie::partage().publier(autre);
    // Gives queued deliveries a chance to run; otherwise the title could look unchanged merely
    // because nothing had arrived yet.
    QApplication::processEvents();
    EXPECT_EQ(titre(), "Camille Roux");
}

TEST_F(Barre_, profilEnEchecGardeLAttente) {
    connecter();
    serveur.scripter("GET", "/api/assistant/me/profil", {500, R"({"message":"non"})", {}, {}, false, 0});
    montrer();
    ASSERT_TRUE(attendreLeProfil());
    // The signal came, yet there is no profile, and the row stays a placeholder that cannot be
    // clicked.
    EXPECT_FALSE(barre->profil());
    EXPECT_EQ(qobject_cast<QAbstractButton*>(barre->compte()), nullptr);
    EXPECT_EQ(barre->compte()->accessibleName(), "Chargement");
}

TEST_F(Barre_, lesProjetsPortentLeurIconeEtLaSuiventQuandElleChange) {
    // Only p1 carries a colour, supplied by the caller; p2 has none and names its icon instead of
    // giving an emoji, which covers both ways of drawing the tile.
    const auto servir = [&](const std::string& couleurOrion) {
        serveur.scripter(
            "GET", "/api/assistant/projets",
            {200,
             R"({"projects":[{"id":"p1","name":"Orion","slug":"orion","icon":"🚀","color":")" + couleurOrion +
                 R"(","kbIds":[],"connectionIds":[],"createdAt":"","createdBy":"","memberCount":1},)"
                 R"({"id":"p2","name":"budget","slug":"budget","icon":"lucide:folder",)"
                 R"("kbIds":[],"connectionIds":[],"createdAt":"","createdBy":"","memberCount":3}]})",
             {},
             {},
             false,
             0});
    };
    servir("#3366CC");
    connecter();
    montrer();
    // Returns null while the row or its tile does not exist, so it can serve as a wait condition,
    // and finds the current tile again after a reload.
    const auto vignette = [&](const char* id) -> VignetteProjet* {
        QWidget* bloc = barre->groupeDesProjets()->projet(QString::fromLatin1(id));
        return bloc ? bloc->findChild<VignetteProjet*>() : nullptr;
    };
    ASSERT_TRUE(Tests::attendreQue([&] { return vignette("p1") && vignette("p2"); }));
    // La vignette, c'est l'icône du projet à 20 points, sans rayon donné.
    struct Cas {
        const char* id;
        QString glyphe;
        std::optional<QColor> couleur;
    };
    // The emoji is drawn as it is, while p2 falls back to the upper-cased first letter of
    // "budget", with no colour.
    for (const Cas& c : {Cas{"p1", u"🚀"_qs, QColor(0x33, 0x66, 0xCC)}, Cas{"p2", u"B"_qs, std::nullopt}}) {
        SCOPED_TRACE(c.id);
        VignetteProjet* v = vignette(c.id);
        EXPECT_EQ(v->glyphe(), c.glyphe);
        EXPECT_EQ(v->couleur(), c.couleur);
        EXPECT_EQ(v->size(), QSize(20, 20));
        EXPECT_DOUBLE_EQ(v->rayon(), 13);
    }
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(barre.get(), a);
        Rendus::ecrire(barre.get(), "racine-projets-" + Rendus::nomAspect(a));
    }
    // Le même projet, d'une autre couleur : la rangée ne garde pas l'ancienne.
    serveur.oublierScripts();
    servir("#E0663D");
    // Waiting for the load is not enough to know the bar has followed, hence the second wait on
    // the tile's colour.
    Tests::attendre(session->chargerProjets());
    ASSERT_TRUE(
        Tests::attendreQue([&] { return vignette("p1") && vignette("p1")->couleur() == QColor(0xE0, 0x66, 0x3D); }));
}

TEST_F(Barre_, destinationSansEcranPrendLeCadreGenerique) {
    // The unique_ptr takes ownership, since no parent widget is given to the screen.
    std::unique_ptr<QWidget> ecran(EcransDeDestination::provisoire(D::de(Cas::fichiers)));
    auto* cadre = qobject_cast<EcranRacineFlottant*>(ecran.get());
    ASSERT_NE(cadre, nullptr);
    EXPECT_EQ(cadre->objectName(), "destination:fichiers");
}

TEST_F(Barre_, rendus) {
    connecter();
    scripterProfil(R"({"id":"u1","email":"zoe@example.org","nom":"Martin","prenom":"Zoé","nomComplet":"Zoé Martin"})");
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        // A destination inside the Plus group makes its rows appear in the image without touching
        // the saved setting.
        nav->allerA(D::de(Cas::recettes));
        montrer(a);
        // Without this wait the image could show the account placeholder instead of the name.
        ASSERT_TRUE(attendreLeProfil());
        Rendus::ecrire(barre.get(), "racine-barre-" + Rendus::nomAspect(a));
    }
}
