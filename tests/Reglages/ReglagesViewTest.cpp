// L'écran « Réglages » à l'écran, hors écran, contre la doublure : ses
// cartes, chaque rangée qui pousse sa page sur la pile où il se tient (au
// clavier), la page refermée quand la colonne de détail change, les pages
// sorties de la colonne de détail depuis l'onglet « Plus », l'empreinte sans
// relevé, la déconnexion ; rendus clair et sombre.

#include "Core/Apparence/Format.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Veille/VeilleReunions.h"
#include "Plateforme/Bureau/DemarrageAutomatique.h"
#include "UI/Application/MisesAJour.h"
#include "UI/Composants/Lignes.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Connexion/PrestatairesIAView.h"
#include "UI/EspacesView/EspacesView.h"
#include "UI/MesureDUsageView/MesureDUsageView.h"
#include "UI/PreferencesView/PersonnalitesView.h"
#include "UI/PreferencesView/PreferencesView.h"
#include "UI/ProfilView/ProfilView.h"
#include "UI/ApparenceView/ApparenceView.h"
#include "UI/ReglagesView/ReglagesView.h"
#include "UI/ServeursMcpView/AccesMcpView.h"
#include "UI/UsageView/UsageView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <functional>

namespace {

// Drives the settings screen in an off-screen window, with a connected session and a local test
// server behind it. ouvrir builds the window and the view, sometimes inside a detail-column stack,
// and waits for the profile card, which marks the end of loading. The tests then find widgets by
// object name, press keys or click, and check the pushed page, the toast, the stored settings or
// the file on disk. Scripted replies and stored settings must be in place before ouvrir, since the
// screen reads them as it opens. The window is destroyed before the base fixture takes the session
// down.
class ReglagesViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        // A static theme setting, shared by the tests of the process, so TearDown puts it back.
        Theme::definirMouvementReduit(true);
        // Called between the base set-up and the connection: a derived fixture needs the server to
        // exist, but must change its data before the Boot is read.
        avantLaConnexion();
        connecter();
        // Account data can come after the connection because the screen asks for it when it opens.
        // 1200 g at 120 g per kilometre gives the 10 km expected below.
        serveur.deposer("/compte/" + idCompte, R"({"prenom":"Zoé","nom":"Martin","marketingOptin":false})");
        serveur.deposer("/compte/" + idCompte + "/usage", R"({"mois":{"requests":42,"co2Grams":1200.0,"costEur":1.25}})");
        serveur.oublierRequetes();
    }
    void TearDown() override {
        // The views were built on the session, so they go first, and pending events run while it
        // still exists.
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // The returned pointer lasts as long as the window: another call to ouvrir, or TearDown,
    // destroys it, so a loop must take the new one on each pass.
    ReglagesView* ouvrir(Aspect aspect = Aspect::clair, bool depuisPlus = false, bool enDetail = false) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        // La colonne de détail (ou l'onglet) tient la pile ; l'écran s'y imbrique.
        QWidget* hote = nullptr;
        auto* vue = new ReglagesView(*session, depuisPlus);
        if (enDetail) {
            // The view becomes the root of its own stack, and the column flag is set on that stack
            // for what it contains. Without enDetail the view goes straight into the window.
            auto* pile = new PileDeNavigation(vue);
            Chrome::poser(pile, &Chrome::Poses::colonneDeDetail, true);
            hote = pile;
        }
        Tests::poserLEcran(*fenetre, hote ? hote : vue, {720, 1400});
        // An expectation, not an assertion: a function that returns a value cannot use ASSERT, so
        // the view is returned even if the card did not come.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->findChild<QWidget*>(u"carteProfil"_qs) != nullptr; }));
        tours();
        return vue;
    }
    // Handling one event can queue another, so a single pass may not settle the layout. Three
    // passes do not wait for the network; what depends on a reply goes through attendreQue.
    static void tours() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    // A missing label gives an empty text, which fails the comparison instead of crashing. The
    // container itself must not be null.
    static QString texteDe(QWidget* dans, const QString& nom) {
        auto* l = dans->findChild<QLabel*>(nom);
        return l ? l->text() : QString();
    }
    // Ce que la doublure sert au démarrage, posé avant la connexion.
    virtual void avantLaConnexion() {}
    std::unique_ptr<Rendus::Feuille> fenetre;
};

// Le démarrage ouvre l'accès des clients d'IA extérieurs.
class ReglagesViewAvecMcp : public ReglagesViewTest {
protected:
    // The first value opens the access in the Boot, which makes the row appear; the second is what
    // the pushed page reads for itself.
    void avantLaConnexion() override {
        serveur.deposer("/demo/mcp", "true");
        serveur.deposer("/serveursMcp/acces",
                        R"({"enabled":true,"url":"https://mcp.quorel.test/u/cle_1","serverUrl":"https://mcp.quorel.test/mcp"})");
    }
};

}  // namespace

TEST_F(ReglagesViewTest, lesCartesEtChaquePagePousseeAuClavier) {
    auto* vue = ouvrir();
    auto* profil = vue->findChild<QWidget*>(u"carteProfil"_qs);
    EXPECT_EQ(texteDe(profil, u"nom"_qs), u"Zoé Martin"_qs);
    // Just the separator is checked, because the space name and the role come from the server's
    // own data.
    EXPECT_TRUE(texteDe(profil, u"sousTitre"_qs).contains(u" · "_qs));
    auto* empreinte = vue->findChild<QWidget*>(u"carteEmpreinte"_qs);
    ASSERT_NE(empreinte, nullptr);
    EXPECT_EQ(texteDe(empreinte, u"equivalence"_qs), u"Soit l'équivalent de "_qs + Format::km(10) + u" en voiture."_qs);
    EXPECT_EQ(texteDe(vue->findChild<QWidget*>(u"souverainete"_qs), u"texte"_qs),
              u"Vos données sont hébergées en France."_qs);
    Rendus::ecrire(fenetre.get(), u"reglages-ecran-clair"_qs);

    struct Cas {
        QString rangee;
        std::function<bool(QWidget*)> estLaPage;
    };
    // Builds a type test from a typed null pointer. The pointer serves for its type alone and is
    // not dereferenced; qobject_cast gives null for another class or a null widget, so the test
    // then answers false.
    auto de = [](auto* exemple) {
        return [](QWidget* w) { return qobject_cast<std::remove_pointer_t<decltype(exemple)>*>(w) != nullptr; };
    };
    // Sans l'accès ouvert par le démarrage, pas de rangée pour les clients d'IA extérieurs.
    EXPECT_EQ(vue->findChild<QAbstractButton*>(u"reglage:mcp"_qs), nullptr);
    // The two cards and the six rows go through the same steps, since each is a button found by
    // its name.
    const QList<Cas> cas = {
        {u"carteProfil"_qs, de((ProfilView*)nullptr)},
        {u"carteEmpreinte"_qs, de((UsageView*)nullptr)},
        {u"reglage:apparence"_qs, de((ApparenceView*)nullptr)},
        {u"reglage:personnalites"_qs, de((PersonnalitesView*)nullptr)},
        {u"reglage:preferences"_qs, de((PreferencesView*)nullptr)},
        {u"reglage:prestataires"_qs, de((PrestatairesIAView*)nullptr)},
        {u"reglage:mesure"_qs, de((MesureDUsageView*)nullptr)},
        {u"reglage:espaces"_qs, de((EspacesView*)nullptr)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.rangee.toStdString());
        // Looked up again on each pass: coming back makes the screen read again and rebuild its
        // cards, so a pointer kept from the previous pass could be dead.
        auto* bouton = vue->findChild<QAbstractButton*>(c.rangee);
        ASSERT_NE(bouton, nullptr);
        // Focus then Space follows the keyboard's path, which a plain click() would not exercise.
        bouton->setFocus(Qt::TabFocusReason);
        Tests::touche(bouton, Qt::Key_Space, u" "_qs);
        tours();
        ASSERT_NE(vue->pousse(), nullptr);
        EXPECT_TRUE(c.estLaPage(vue->pousse())) << vue->pousse()->metaObject()->className();
        PileDeNavigation* pile = PileDeNavigation::de(vue->pousse());
        ASSERT_NE(pile, nullptr);
        // The page must be at the top of the stack that contains it, so that revenir() below
        // removes this page and not another.
        EXPECT_EQ(pile->sommet(), vue->pousse());
        // Poussée, hors feuille ; une seconde rangée ne pousse rien de plus.
        EXPECT_TRUE(Chrome::valeurs(vue->pousse()).estPousse);
        EXPECT_FALSE(Chrome::valeurs(vue->pousse()).dansUneFeuille);
        pile->revenir();
        // The page is released some time after revenir(), hence the polling; the destination must
        // be empty by then too.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->pousse() == nullptr; }));
        EXPECT_FALSE(vue->destination());
        // Revenu : l'écran relit ; ses cartes reviennent.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->findChild<QAbstractButton*>(c.rangee) != nullptr; }));
    }
}

TEST_F(ReglagesViewAvecMcp, laRangeeDesClientsDIAPousseLeurAccesAuClavier) {
    auto* vue = ouvrir();
    auto* bouton = vue->findChild<QAbstractButton*>(u"reglage:mcp"_qs);
    ASSERT_NE(bouton, nullptr);
    bouton->setFocus(Qt::TabFocusReason);
    Tests::touche(bouton, Qt::Key_Space, u" "_qs);
    tours();
    // The cast accepts a null page, and the failure message checks for null before it asks for the
    // class name.
    auto* page = qobject_cast<AccesMcpView*>(vue->pousse());
    ASSERT_NE(page, nullptr) << (vue->pousse() ? vue->pousse()->metaObject()->className() : "rien");
    EXPECT_EQ(vue->destination(), DestinationReglage::mcp);
    EXPECT_TRUE(Chrome::valeurs(page).estPousse);
    // La page lit l'accès servi : ses deux adresses.
    ASSERT_TRUE(Tests::attendreQue([&] { return page->modele().etat().valeur() != nullptr; }));
    EXPECT_EQ(page->modele().etat().valeur()->serverUrl, u"https://mcp.quorel.test/mcp"_qs);
    tours();
    EXPECT_NE(page->copierCle(), nullptr);
    PileDeNavigation::de(page)->revenir();
    EXPECT_TRUE(Tests::attendreQue([&] { return vue->pousse() == nullptr; }));
}

TEST_F(ReglagesViewTest, laPageSeRefermeQuandLaColonneChange) {
    auto* vue = ouvrir();
    // Opens the page by the method rather than by a row; the way it closes is what matters here.
    vue->ouvrir(DestinationReglage::preferences);
    tours();
    ASSERT_NE(vue->pousse(), nullptr);
    EXPECT_EQ(vue->destination(), DestinationReglage::preferences);
    // Même génération : rien ; une autre : la page part.
    Chrome::poser(fenetre.get(), &Chrome::Poses::generationDetail, 0);
    tours();
    EXPECT_NE(vue->pousse(), nullptr);
    // The value is set on the window and reaches the view beneath it. A change of number closes
    // the page; setting the same 0 again, just above, does not.
    Chrome::poser(fenetre.get(), &Chrome::Poses::generationDetail, 1);
    EXPECT_TRUE(Tests::attendreQue([&] { return vue->pousse() == nullptr; }));
}

TEST_F(ReglagesViewTest, depuisLOngletPlusLesPagesSortentDeLaColonne) {
    for (const bool depuisPlus : {false, true}) {
        SCOPED_TRACE(depuisPlus);
        auto* vue = ouvrir(Aspect::clair, depuisPlus, true);
        vue->ouvrir(DestinationReglage::mesure);
        tours();
        ASSERT_NE(vue->pousse(), nullptr);
        // Imbriqué, l'écran prend la pile où il se tient.
        EXPECT_EQ(PileDeNavigation::de(vue->pousse())->racine(), vue);
        // The stack carries the column flag in both passes. Opened from the tab, the screen must
        // remove it from the page it pushes: depuisPlus true gives false here.
        EXPECT_EQ(Chrome::valeurs(vue->pousse()).colonneDeDetail, !depuisPlus);
    }
}

TEST_F(ReglagesViewTest, sansReleveEtLaDeconnexion) {
    // Scripted before ouvrir, because the usage request leaves as the screen opens. The error text
    // "x" is not shown; the card has its own sentence.
    serveur.scripter("GET", "/api/assistant/me/usage", ReponseScriptee{.statut = 500, .corps = R"({"error":"x"})"});
    auto* vue = ouvrir(Aspect::sombre);
    auto* empreinte = vue->findChild<QWidget*>(u"carteEmpreinte"_qs);
    ASSERT_NE(empreinte, nullptr);
    EXPECT_EQ(texteDe(empreinte, u"equivalence"_qs), u"Compteur indisponible pour l'instant."_qs);
    for (auto* chiffre : empreinte->findChildren<ChiffreAjuste*>(u"valeur"_qs))
        EXPECT_EQ(chiffre->text(), u"—"_qs);
    Rendus::ecrire(fenetre.get(), u"reglages-ecran-sombre"_qs);
    // « Se déconnecter », sans confirmation.
    auto* sortie = vue->findChild<QAbstractButton*>(u"deconnexion"_qs);
    ASSERT_NE(sortie, nullptr);
    sortie->click();
    // Checks that the session leaves the ready state, without saying which state follows; the
    // change may take a few turns of the event loop.
    EXPECT_TRUE(Tests::attendreQue([&] { return session->etat() != Session::Etat::pret(); }));
}

TEST_F(ReglagesViewTest, lesReglagesDeCetOrdinateur) {
    // Le lancement à l'ouverture de session : une vraie entrée XDG dans un dossier temporaire.
    QTemporaryDir autostart;
    Plateforme::DemarrageAutomatiqueXdg xdg(u"/usr/bin/quorel"_qs, autostart.path());
    // installer receives a bare pointer to a local object, while the window lives until TearDown.
    // The pointer must therefore be cleared before the end of the test, as is done after the
    // refusal.
    Plateforme::DemarrageAutomatique::installer(&xdg);
    // Une valeur de la visio qui n'est pas un booléen se lit allumée ; une application tue et un nom hérité.
    Defauts::standard().ecrire(InterrupteursLocaux::cleVisio, u"oui"_qs);
    // This setting governs the whole meetings block: turned off at the end of the test, it makes
    // the block disappear.
    Defauts::standard().ecrire(u"quorel.proposerEnregistrement"_qs, true);
    // Two lists: applications known by a key with a display name, and older entries known by name
    // alone. A row is named "sourdine:" followed by the key in the first case and by the name in
    // the second.
    VeilleReunions::definirSourdines(
        {{{Captation::CleApplication(u"org.chromium"_qs), u"Chromium"_qs}}, {u"Ancienne visio"_qs}});
    auto* vue = ouvrir();
    auto* demarrage = vue->findChild<LigneBascule*>(u"auDemarrage"_qs);
    ASSERT_NE(demarrage, nullptr);
    EXPECT_FALSE(demarrage->interrupteur()->actif());
    demarrage->click();
    // The file on disk, the model and the switch are checked together, since the switch could turn
    // without anything being written.
    EXPECT_TRUE(QFile::exists(xdg.chemin()));
    EXPECT_TRUE(vue->locaux()->auDemarrage());
    EXPECT_TRUE(demarrage->interrupteur()->actif());
    demarrage->click();
    EXPECT_FALSE(QFile::exists(xdg.chemin()));
    EXPECT_FALSE(demarrage->interrupteur()->actif());
    // Un refus du bureau : le toast dit son texte, l'interrupteur montre l'état réel.
    Plateforme::DemarrageAutomatiqueDouble refuse;
    refuse.refus = u"Dossier en lecture seule."_qs;
    // Replaced under a screen that is already open: the next click must go to the implementation
    // installed at that moment, not to one kept since opening.
    Plateforme::DemarrageAutomatique::installer(&refuse);
    demarrage->click();
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Dossier en lecture seule."_qs);
    EXPECT_FALSE(demarrage->interrupteur()->actif());
    Plateforme::DemarrageAutomatique::installer(nullptr);
    Toasts::partage().fermer();

    // Le bloc des réunions : la visio allumée, deux rangées, la note.
    auto* visio = vue->findChild<LigneBascule*>(u"ouvrirLaVisio"_qs);
    ASSERT_NE(visio, nullptr);
    // On, because the stored "oui" is not a boolean and the setting reads as true by default.
    EXPECT_TRUE(visio->interrupteur()->actif());
    EXPECT_NE(vue->findChild<QAbstractButton*>(u"sourdine:org.chromium"_qs), nullptr);
    EXPECT_NE(vue->findChild<QAbstractButton*>(u"sourdine:Ancienne visio"_qs), nullptr);
    EXPECT_NE(vue->findChild<QWidget*>(u"noteDesSourdines"_qs), nullptr);
    Rendus::ecrire(fenetre.get(), u"reglages-ecran-reunions-clair"_qs);
    visio->click();
    // Read with true as the default, so a false answer proves that a real boolean was written over
    // "oui"; a missing or unreadable value would give true.
    EXPECT_FALSE(Defauts::standard().booleen(InterrupteursLocaux::cleVisio, true));
    // « Reproposer » : la rangée part ; les deux listes vides, ni rangée ni note.
    vue->findChild<QAbstractButton*>(u"sourdine:org.chromium"_qs)->click();
    tours();
    EXPECT_EQ(vue->findChild<QAbstractButton*>(u"sourdine:org.chromium"_qs), nullptr);
    // One muted entry remains, so the note stays; it goes with the last row.
    EXPECT_NE(vue->findChild<QWidget*>(u"noteDesSourdines"_qs), nullptr);
    vue->findChild<QAbstractButton*>(u"sourdine:Ancienne visio"_qs)->click();
    tours();
    EXPECT_TRUE(VeilleReunions::sourdines().heritees.empty());
    EXPECT_EQ(vue->findChild<QWidget*>(u"noteDesSourdines"_qs), nullptr);
    // Les propositions arrêtées ailleurs : au prochain affichage, le bloc disparaît.
    Defauts::standard().ecrire(u"quorel.proposerEnregistrement"_qs, false);
    // Writing the setting does not refresh the open screen by itself in this test; relire() reads
    // it again, as the next display would.
    vue->locaux()->relire();
    tours();
    EXPECT_EQ(vue->findChild<LigneBascule*>(u"ouvrirLaVisio"_qs), nullptr);
    // The switch for the proposals stays visible, now off, so that the user can turn them on
    // again.
    EXPECT_FALSE(vue->findChild<LigneBascule*>(u"proposerReunions"_qs)->interrupteur()->actif());
    // La recherche d'une mise à jour montre la version installée.
    auto* verifier = vue->findChild<QAbstractButton*>(u"verifier"_qs);
    ASSERT_NE(verifier, nullptr);
    // Whether a check is possible depends on where the test runs, so the button is compared with
    // the shared updater instead of a fixed value.
    EXPECT_EQ(verifier->isEnabled(), MisesAJour::partagee().peutVerifier());
}

TEST_F(ReglagesViewTest, maConsommationParPeriodeEnClairEtEnSombre) {
    // The year's 3.456 g / 120 = 0.0288 km, or 28.8 m, rounded to 29 m; the month's 1200 g gives
    // 10 km. The two periods thus cover both units.
    serveur.deposer("/compte/" + idCompte + "/usage",
                    R"({"mois":{"requests":42,"co2Grams":1200.0,"costEur":1.25},)"
                    R"("annee":{"requests":12345,"co2Grams":3.456,"costEur":80.0}})");
    // A new window and view for each theme, so that the second pass starts again from the month
    // and not from the year chosen in the first.
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        auto* vue = new UsageView(*session);
        Tests::poserLEcran(*fenetre, vue, {720, 720});
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->findChild<QWidget*>(u"releve"_qs) != nullptr; }));
        EXPECT_EQ(texteDe(vue, u"equivalence"_qs), u"Soit l'équivalent de 10 km en voiture."_qs);
        Rendus::ecrire(fenetre.get(), u"reglages-consommation-"_qs + Rendus::nomAspect(aspect));
        // « 12 mois » au clavier : la période part, ses chiffres remplacent ceux du mois.
        auto* annee = vue->periodes()->boutons().value(2);
        ASSERT_NE(annee, nullptr);
        Tests::touche(annee, Qt::Key_Space, u" "_qs);
        // The widgets are searched again on each try, because the new reading may replace them;
        // both null checks cover the moment when they are missing.
        ASSERT_TRUE(Tests::attendreQue([&] {
            auto* c = vue->findChild<QWidget*>(u"chiffre:requêtes"_qs);
            auto* v = c ? c->findChild<ChiffreAjuste*>(u"valeur"_qs) : nullptr;
            return v && v->text() == u"12345"_qs;
        }));
        EXPECT_EQ(derniere("/api/assistant/me/usage").requete, "period=annee");
        EXPECT_EQ(texteDe(vue, u"equivalence"_qs), u"Soit l'équivalent de 29 m en voiture."_qs);
    }
}
