// Le vrai programme quorel sur l'écran de test (Xvfb et son gestionnaire de
// fenêtres, que lance scripts/environnement-de-test.sh), contre la doublure
// quorel-serveur-local sur un port libre, avec un portail du bureau pour le
// clair et le sombre : piloté au clavier (xdotool) et lu par le bus
// d'accessibilité. Un processus quorel par scénario. Les captures vont dans
// build/rendus/application-*.png.

#include "Banc.h"

#include "Core/BoitePartage/BoitePartage.h"
#include "Plateforme/StockageCookies.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtGui/QImage>

#include <sys/stat.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

using namespace ProgrammeReel;

namespace {

// Drives the real program through whole user journeys and checks what it shows, logs and leaves on
// disk. A scenario starts a Doublure as its server, then a Quorel bound to that address and to the
// fixture's folder, acts by keys, clicks or accessibility calls, and waits for a named element
// before the next step. The portal changes the colour scheme between captures, and no assertion
// here reads those images. The server is declared before the program, so it is destroyed after it.
class ApplicationReelle : public ::testing::Test {
protected:
    // The skips come first because no scenario can be driven without a display and an
    // accessibility bus. A skip or a fatal failure here keeps the test body from running. The
    // portal is opened before the body starts its Quorel, so the colour setting is there from the
    // launch on.
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        // A portal that does not open is a failure and not a skip, since the display and the bus
        // are already known to be there.
        ASSERT_TRUE(portail.ouvrir(false));
        // Chaque cas part sans session : les cookies du cas précédent, gardés
        // par le service de secrets du bus de test, viseraient une autre doublure.
        Plateforme::StockageCookiesSecrets().effacer();
    }
    void seConnecter(Quorel& q) { q.seConnecter(); }

    // Plays the desktop portal that publishes the colour scheme. The values passed to
    // definirSchema are those of the portal's color-scheme setting: 0 for no preference, 1 for
    // dark, 2 for light.
    Tests::PortailDeTest portail;
    // googletest builds a new fixture for each test, so each one gets a new folder, deleted with
    // it. Scenarios that run the program twice give both launches this same folder: that is how a
    // crash or a waiting share left by the first run reaches the second.
    QTemporaryDir dossier;
};

}  // namespace

// Signs in, waits for the two late modules to report in the log, then tours the sidebar in dark.
// The order counts: the tour needs the main view, and looking for refusals in the log means
// something once the modules have had their turn.
TEST_F(ApplicationReelle, connexionAuClavierPuisLaVuePrincipaleEnClairEtEnSombre) {
    Doublure doublure;
    // The program is launched on this address, so an empty one stops the test before anything else
    // starts.
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    ASSERT_FALSE(q.fenetre().isEmpty());
    // This wait takes the launch limit because it covers the start of the process as well as the
    // first screen. The log is printed on failure, as the accessibility tree cannot say why a
    // launch stalled.
    ASSERT_TRUE(q.montre("Adresse e-mail", Quorel::kLancementMaxMs)) << q.journal().toStdString();
    capturer(u"application-connexion-clair.png"_qs);
    seConnecter(q);
    // Prête : la barre latérale est là.
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    // Le module des réunions, posé à côté du programme, s'est chargé après la première image.
    EXPECT_TRUE(ProgrammeReel::attendre([&] { return q.journal().contains(u"réunions branchées"_qs); }, 60000))
        << q.journal().toStdString();
    // Read after the success message has been awaited: by then the module has reported, so a log
    // without the refusal is a result and not just an early look. The note pages below are checked
    // in the same pair.
    EXPECT_FALSE(q.journal().contains(u"pas de réunions"_qs));
    // Le module des pages de note aussi, après celui des réunions.
    EXPECT_TRUE(ProgrammeReel::attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
        << q.journal().toStdString();
    EXPECT_FALSE(q.journal().contains(u"pas de pages de note"_qs));
    // Le contexte OpenGL commun, créé avant le module, sert au moteur web.
    EXPECT_FALSE(q.journal().contains(u"initialized from a plugin"_qs)) << q.journal().toStdString();
    // A check for absence depends on exact wording. These fragments have to follow the messages as
    // they are logged, or the checks pass whatever happens.
    EXPECT_FALSE(q.journal().contains(u"OpenGL context creation failed"_qs)) << q.journal().toStdString();
    capturer(u"application-principale-clair.png"_qs);
    portail.definirSchema(1);
    // A wait whose condition is always false runs to its limit, so this is a plain pause of 800
    // ms. The same form is used for the other pauses. Here it leaves the program time to receive
    // the new scheme and redraw before the capture.
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-principale-sombre.png"_qs);

    // Chaque destination de la barre latérale montre son écran ; une destination encore à venir, son cadre.
    ASSERT_TRUE(Accessibilite::trouver(q.pid(), "Accueil", "filler"));
    // Presses each name in turn and waits for its screen. The role filler tells the screen from
    // the sidebar button of the same name. As each screen must be absent before its press, a list
    // may not begin with the destination already shown, nor name one twice in a row. The tour
    // starts on Accueil, so Accueil comes last in both lists and first in neither.
    const auto parcourir = [&](std::initializer_list<std::string> noms) {
        for (const std::string& nom : noms) {
            // L'écran de la destination porte son nom ; il n'est pas là avant.
            EXPECT_FALSE(Accessibilite::trouver(q.pid(), nom, "filler")) << nom;
            // ASSERT_TRUE does a bare return, so it ends this lambda, which must therefore return
            // void, and not the whole test. The tour stops at the first button that cannot be
            // pressed.
            ASSERT_TRUE(Accessibilite::presser(q.pid(), nom)) << nom << "\n" << Accessibilite::decrire(q.pid());
            EXPECT_TRUE(ProgrammeReel::attendre(
                [&] { return Accessibilite::trouver(q.pid(), nom, "filler").has_value(); }, 5000))
                << nom << "\n"
                << Accessibilite::decrire(q.pid());
            // Chaque écran rendu en sombre, sous le nom de sa destination sans accents ni espaces.
            QString court;
            // Form D splits an accented letter into its base letter and a mark, and the mark,
            // being neither letter nor digit, is dropped. « Réglages » gives « reglages » and «
            // Anonymiser un document » gives « anonymiser-un-document ». The bound of 128 keeps
            // the file names in ASCII.
            for (const QChar c : QString::fromStdString(nom).normalized(QString::NormalizationForm_D).toLower())
                if (c.isLetterOrNumber() && c.unicode() < 128)
                    court += c;
                else if (c == u' ' || c == u'\'')
                    court += u'-';
            capturer(u"destination-"_qs + court + u"-sombre.png"_qs);
        }
    };
    parcourir(
        {"Nouvelle conversation", "Notes", "Projets", "Rechercher", "Connecteurs", "Réglages", "Usage", "Accueil"});
    // Les destinations sous « Plus », une fois ouvert.
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Recettes"));
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Plus"));
    ASSERT_TRUE(q.montre("Recettes", 5000)) << Accessibilite::decrire(q.pid());
    // Starts from Accueil, where the first tour ended, as the absence check on the first name
    // requires. Accueil closes this tour too, so its image is asked for twice under the same name.
    parcourir({"Anonymiser un document", "Recettes", "Mes fichiers", "Académie", "Accueil"});
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Projets"));
    // The press alone does not prove that the screen has changed. Waiting for the Projets screen
    // keeps the captures below from showing Accueil.
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return Accessibilite::trouver(q.pid(), "Projets", "filler").has_value(); }, 5000));
    capturer(u"application-cadre-sombre.png"_qs);
    portail.definirSchema(2);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-cadre-clair.png"_qs);
}

// Creates a project, then a document inside it, from an empty account: the server runs without
// --bibliotheque, which is why the empty text can be expected. Both sheets follow one path: open,
// check the keyboard, type, submit, wait for the sheet to leave, then look for the typed text on
// the page.
TEST_F(ApplicationReelle, lesProjetsEtUneCreationAuClavier) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Projets")) << Accessibilite::decrire(q.pid());
    // Aucun projet : le texte vide, et la commande qui ouvre la feuille.
    ASSERT_TRUE(q.montre("Aucun projet dans cet espace. Un projet rassemble des consignes, des documents et une "
                         "mémoire d'équipe : tout ce qu'il contient entre dans les discussions que vous y rangez.",
                         5000))
        << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Nouveau projet")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Créer le projet", 5000)) << Accessibilite::decrire(q.pid());
    // xdotool sends its keys to whatever holds the focus, so the sheet must have the keyboard
    // before the first letter. Without this step the start of the name could be lost or land in
    // the page behind.
    ASSERT_TRUE(q.aLeClavier("Créer le projet")) << Accessibilite::decrire(q.pid());
    // Le nom a le focus ; Tab mène à la description ; Ctrl+Entrée crée.
    taper(u"Appel d'essai"_qs);
    // Nothing is checked between the two fields. If Tab did not move the focus, both texts would
    // end up in the name and the card would have no description to show.
    touche(u"Tab"_qs);
    taper(u"Une phrase"_qs);
    capturer(u"compte-nouveau-projet-app-clair.png"_qs);
    touche(u"ctrl+Return"_qs);
    // La feuille fermée, la grille tient déjà la carte.
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Créer le projet"); }, 5000))
        << Accessibilite::decrire(q.pid());
    // Name and description are looked for apart, so the failing line tells which of the two was
    // lost. EXPECT lets the second search run even if the first fails.
    EXPECT_TRUE(q.montre("Appel d'essai", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Une phrase", 5000)) << Accessibilite::decrire(q.pid());
    capturer(u"compte-projets-app-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"compte-projets-app-sombre.png"_qs);

    // La page du projet : « Ajouter un document », l'écrire, Ctrl+Entrée ; la page le montre.
    portail.definirSchema(0);
    // The card is pressed by the name typed earlier, so this half of the scenario depends on the
    // creation above. The scheme has just gone back to no preference without a pause, as several
    // waits come before the next capture.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Appel d'essai")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Mémoire d'équipe", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Ajouter un document")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Écrire un document", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Écrire un document")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Ajouter le document", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.aLeClavier("Ajouter le document")) << Accessibilite::decrire(q.pid());
    taper(u"Compte rendu du 3 mars"_qs);
    touche(u"Tab"_qs);
    taper(u"Stand B12"_qs);
    capturer(u"projet-nouveau-document-app-clair.png"_qs);
    touche(u"ctrl+Return"_qs);
    // The sheet's own button is the sign of its closing. Once it has left the tree, the title
    // found next is the one on the page and not the text still sitting in the field.
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Ajouter le document"); }, 5000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Compte rendu du 3 mars", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Consulter et modifier", 5000)) << Accessibilite::decrire(q.pid());
    capturer(u"projet-app-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"projet-app-sombre.png"_qs);
}

// Relies on the content the server gives with --bibliotheque: notes, projects, a banner and an
// announcement card. The other scenarios that look for Orion depend on the same option.
TEST_F(ApplicationReelle, lAccueilServiPuisToutesLesNotesEnClairEtEnSombre) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    // La fenêtre s'ouvre sur l'accueil servi : son contexte et ses sections.
    ASSERT_TRUE(q.montre("Voici ce qui vous attend.", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Dernières notes", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Discussions", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Mes projets", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Nouvelle note", 5000)) << Accessibilite::decrire(q.pid());
    // Names are read from the accessibility bus, which says nothing of what has been painted. The
    // half second lets the image catch up with the tree before the capture.
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"accueil-app-clair.png"_qs);
    // La carte servie, par-dessus la fenêtre dans son coin bas à droite.
    const auto carte = Accessibilite::trouver(q.pid(), "Enregistrer sa première réunion");
    ASSERT_TRUE(carte) << Accessibilite::decrire(q.pid());
    const auto banniere = Accessibilite::trouver(q.pid(), "Les projets arrivent");
    ASSERT_TRUE(banniere) << Accessibilite::decrire(q.pid());
    // Compares edges, after both lookups were asserted, since an empty optional must not be
    // dereferenced. x + largeur is the right edge and y grows downwards. With a banner at x 280
    // and 700 wide, its edge is 980; a card at x 940 and 320 wide ends at 1260 and passes. The
    // layout is thus checked without fixed coordinates.
    EXPECT_GT(carte->x + carte->largeur, banniere->x + banniere->largeur);
    EXPECT_GT(carte->y, banniere->y);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"accueil-app-sombre.png"_qs);
    // La feuille des préférences de l'agenda, depuis l'en-tête « À venir » ; Échap la ferme.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Préférences de l'agenda")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Afficher Quorel dans la zone de notification", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Afficher les week-ends", 5000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 300);
    capturer(u"accueil-preferences-agenda-app-sombre.png"_qs);
    ASSERT_TRUE(q.aLeClavier("Afficher Quorel dans la zone de notification")) << Accessibilite::decrire(q.pid());
    touche(u"Escape"_qs);
    // The absence is awaited and not read once, because the sheet can stay in the tree for a
    // moment after the key. Closings further down are checked in the same way.
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return !Accessibilite::trouver(q.pid(), "Afficher Quorel dans la zone de notification"); }, 5000))
        << Accessibilite::decrire(q.pid());
    // « Toutes les notes » mène à l'écran des notes.
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Notes", "filler"));
    // The button and the screen it leads to have different names. The check just before, with the
    // role filler, shows that the notes screen was not there already.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Toutes les notes")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(ProgrammeReel::attendre(
        [&] { return Accessibilite::trouver(q.pid(), "Notes", "filler").has_value(); }, 5000))
        << Accessibilite::decrire(q.pid());
}

// Follows one search from the typing to the opened result, then comes back by Ctrl+K to go on to
// the documents, their facets and the preview of one of them. Each part starts from the screen the
// previous one left, so the steps cannot be reordered.
TEST_F(ApplicationReelle, uneRechercheTapeePuisUnResultatOuvert) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Rechercher")) << Accessibilite::decrire(q.pid());
    // La carte servie par la bibliothèque, par-dessus la fenêtre, se ferme d'abord :
    // hors de l'accueil, sa croix est la seule « Fermer » avant celle des facettes.
    ASSERT_TRUE(q.montre("Enregistrer sa première réunion", 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Fermer")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return !Accessibilite::trouver(q.pid(), "Enregistrer sa première réunion"); }, 5000))
        << Accessibilite::decrire(q.pid());
    // Le champ prend le clavier à l'ouverture ; une lettre ne cherche rien.
    const std::string invite = "Discussions, notes, documents, fichiers";
    ASSERT_TRUE(q.focalise(invite)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Tapez au moins deux caractères. Les titres s'affichent pendant la frappe, le contenu après "
                         "une courte pause.",
                         5000))
        << Accessibilite::decrire(q.pid());
    // Five letters, past the threshold of two announced by the text just checked, so titles are
    // expected without pressing Return.
    taper(u"Orion"_qs);
    // Les titres pendant la frappe : une discussion et les notes du projet.
    ASSERT_TRUE(q.montre("Plan de la présentation Orion", 10000)) << Accessibilite::decrire(q.pid());
    // The conversation above is asserted because it is pressed further on. This note is merely
    // expected, as no later step needs it.
    EXPECT_TRUE(q.montre("Orion : revue des risques", 5000)) << Accessibilite::decrire(q.pid());
    capturer(u"recherche-app-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"recherche-app-sombre.png"_qs);

    // Le résultat ouvre sa conversation dans la fenêtre.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Plan de la présentation Orion")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return !Accessibilite::trouver(q.pid(), invite); }, 5000))
        << Accessibilite::decrire(q.pid());
    // Ctrl+K ramène la recherche, champ au clavier.
    touche(u"ctrl+k"_qs);
    // The shortcut has to put the field back under the keyboard by itself: nothing is clicked
    // between Ctrl+K and the next letter typed.
    ASSERT_TRUE(q.focalise(invite)) << Accessibilite::decrire(q.pid());

    // Une lettre : le bouton de la recherche avancée mène aux documents, la
    // recherche tapée reprise (ses résultats, non les derniers documents).
    taper(u"G"_qs);
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Recherche avancée dans les documents"))
        << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Guide d'accueil", 10000)) << Accessibilite::decrire(q.pid());
    // montre keeps looking for the time it is given, so the half second would catch a list of
    // latest documents that arrives late. When the check passes, it costs that whole delay.
    EXPECT_FALSE(q.montre("Derniers documents", 500)) << Accessibilite::decrire(q.pid());
    capturer(u"recherche-documents-app-sombre.png"_qs);
    // La feuille des facettes, puis l'aperçu d'un document.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Filtrer par facette")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Filtrer", 5000)) << Accessibilite::decrire(q.pid());
    // La facette servie et le nombre de ses valeurs.
    EXPECT_TRUE(q.montre("nature, 3", 5000)) << Accessibilite::decrire(q.pid());
    capturer(u"recherche-facettes-app-sombre.png"_qs);
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Fermer")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "nature, 3"); }, 5000))
        << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Guide d'accueil")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Démarrer une discussion", 10000)) << Accessibilite::decrire(q.pid());
    // This sentence describes the guide itself, so it shows that the preview belongs to the
    // document pressed and is not just an open panel.
    EXPECT_TRUE(q.montre("La première semaine, le matériel et les contacts utiles.", 5000))
        << Accessibilite::decrire(q.pid());
    portail.definirSchema(2);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"recherche-apercu-app-clair.png"_qs);
}
// La note cherchée puis ouverte, son bouton de synthèse, ses options, la
// feuille de la consigne et ses règles servies : tout au clavier.
TEST_F(ApplicationReelle, laFeuilleDeLaConsigneDeSyntheseDepuisUneNoteAuClavier) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    // Keyboard steps come in threes. focaliser moves the focus over the accessibility bus,
    // focalise confirms that the element has it, then xdotool sends a real key. Without the middle
    // check the key could go to whatever held the focus before. Using presser instead would leave
    // the element's own handling of keys untried.
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Rechercher")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Rechercher")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    const std::string invite = "Discussions, notes, documents, fichiers";
    ASSERT_TRUE(q.focalise(invite)) << Accessibilite::decrire(q.pid());
    taper(u"point presse"_qs);
    const std::string titre = "Orion : point presse";
    ASSERT_TRUE(q.montre(titre, 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), titre)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise(titre)) << Accessibilite::decrire(q.pid());
    touche(u"Return"_qs);
    // La note ouverte : le service y propose une synthèse, et ses options à côté.
    ASSERT_TRUE(q.montre("Options de la synthèse", 20000)) << q.journal().toStdString() << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Options de la synthèse")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Options de la synthèse")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Personnaliser la synthèse", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Personnaliser la synthèse")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Personnaliser la synthèse")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    // Le volet se ferme, puis la feuille s'ouvre : jamais les deux ensemble.
    const std::string regles = "Règles toujours appliquées par Quorel";
    // With the new sheet on screen, the next line can read once that the panel's row is gone.
    // Checked before this wait, the row could still be there simply because the panel had not
    // finished closing.
    ASSERT_TRUE(q.montre(regles, 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Personnaliser la synthèse")) << Accessibilite::decrire(q.pid());
    // Les règles servies, repliées ; dépliées par Espace.
    const std::string servies = "Ne rien inventer ; citer les sources ; rester en français.";
    // The text must be absent before the key and present after it. Checked on one side alone,
    // rules that were unfolded from the start would pass too.
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), servies));
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), regles)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise(regles)) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre(servies, 5000)) << Accessibilite::decrire(q.pid());
    capturer(u"compte-consigne-synthese-app-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"compte-consigne-synthese-app-sombre.png"_qs);
    // Échap ferme la feuille ; la note reste.
    touche(u"Escape"_qs);
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), regles); }, 5000))
        << Accessibilite::decrire(q.pid());
    // This button belongs to the note, so finding it shows that Escape closed one level and did
    // not take the note away with the sheet.
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Options de la synthèse")) << Accessibilite::decrire(q.pid());
}

// Opens three sheets from the profile, one after the other. The deletion comes last because it
// ends the session: nothing more could be done in the account after it.
TEST_F(ApplicationReelle, leProfilEtSesTroisFeuillesAuClavier) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    // L'en-tête du compte, dans la barre latérale, mène à « Mon profil ».
    // Un clic sur l'en-tête du compte (le bouton, non le nom de la carte quand le profil est déjà rouvert).
    std::optional<Accessibilite::Element> compte;
    // The condition stores each lookup in compte, so when the wait succeeds the variable holds the
    // element just found, and its position can be used below. If the button does not come, the
    // assertion stops the test before compte is dereferenced.
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return (compte = Accessibilite::trouver(q.pid(), "Zoé Martin", "push button")).has_value(); }, 10000))
        << Accessibilite::decrire(q.pid());
    // Aims at the centre of the button: at x 10 with a width of 200, the pointer goes to 110. The
    // move and the click are one xdotool command, and --sync makes the click wait until the
    // pointer has moved.
    ProgrammeReel::xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(compte->x + compte->largeur / 2),
                            QString::number(compte->y + compte->hauteur / 2), u"click"_qs, u"1"_qs});
    ASSERT_TRUE(q.montre("Changer la photo")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Recevoir les nouveautés Quorel"));
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"compte-profil-app-clair.png"_qs);

    // Le mot de passe : la feuille du changement, fermée par Échap.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Changer le mot de passe")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Mot de passe actuel", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.aLeClavier("Mot de passe actuel")) << Accessibilite::decrire(q.pid());
    touche(u"Escape"_qs);
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Mot de passe actuel"); }, 5000))
        << Accessibilite::decrire(q.pid());

    // Le transfert : la vue servie, puis Échap.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Transférer mes données")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Ce transfert ne s'annule pas.", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.aLeClavier("Ce transfert ne s'annule pas.")) << Accessibilite::decrire(q.pid());
    // The transfer is opened and left with nothing confirmed, so the account is still whole for
    // the deletion that follows.
    touche(u"Escape"_qs);
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return !Accessibilite::trouver(q.pid(), "Ce transfert ne s'annule pas."); }, 5000))
        << Accessibilite::decrire(q.pid());

    // La suppression : le mot de passe tapé, puis la déconnexion.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Supprimer mon compte")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Ce qui sera supprimé", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.aLeClavier("Ce qui sera supprimé")) << Accessibilite::decrire(q.pid());
    // Tab jusqu'au champ de la preuve.
    ASSERT_TRUE(q.tabulerJusqua("Mot de passe", 6)) << Accessibilite::decrire(q.pid());
    // The password is taken from the Doublure class and not written here, so the test and its
    // server cannot drift apart.
    taper(Doublure::motDePasse);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"compte-suppression-app-sombre.png"_qs);
    touche(u"Return"_qs);
    // The first scenario finds this same field on the sign-in screen, so its return shows that the
    // session has ended.
    EXPECT_TRUE(q.montre("Adresse e-mail", 10000)) << Accessibilite::decrire(q.pid());
}

// Goes down a stack of pages and back up with the keyboard: settings, preferences, two pages
// pushed from there, then the settings again and one more page. Each level is recognised by a text
// of its own.
TEST_F(ApplicationReelle, lesReglagesPuisMesPreferencesAuClavier) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    // La rangée « Réglages » de la barre latérale, au clavier.
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Réglages")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Réglages")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Mes préférences", 10000)) << Accessibilite::decrire(q.pid());
    // The wait above has seen the page arrive, so the rows are looked up once, without a delay.
    // EXPECT with the row in its message lists all the missing ones in a single run.
    for (const char* rangee : {"Empreinte", "Apparence", "Personnalité", "Prestataires d'IA", "Mesure d'usage",
                               "Mes espaces", "Se déconnecter", "Vos données sont hébergées en France."})
        EXPECT_TRUE(Accessibilite::trouver(q.pid(), rangee)) << rangee;
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"reglages-app-clair.png"_qs);
    // « Mes préférences » poussé sur la pile de la colonne, au clavier.
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Mes préférences")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Mes préférences")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Ce que vous attendez d'une réponse", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Mes personnalités", 5000)) << Accessibilite::decrire(q.pid());
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"reglages-preferences-app-sombre.png"_qs);
    // Les personnalités puis la charte, poussées de « Mes préférences », chacune quittée par « Retour ».
    for (const auto& paire : {std::pair{"Mes personnalités", "Nouvelle personnalité"},
                              std::pair{"Charte des livrables", "Couleur principale"}}) {
        // rangee is the row to open and attendu a text of the page it opens. The same text serves
        // twice: its presence proves the arrival, its absence proves that « Retour » has worked.
        const std::string rangee = paire.first, attendu = paire.second;
        ASSERT_TRUE(Accessibilite::focaliser(q.pid(), rangee)) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.focalise(rangee)) << Accessibilite::decrire(q.pid());
        touche(u"space"_qs);
        ASSERT_TRUE(q.montre(attendu, 10000)) << rangee << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Retour")) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.focalise("Retour")) << Accessibilite::decrire(q.pid());
        touche(u"space"_qs);
        // « Retour » exists on the pushed page and on the preferences. Waiting for one page to
        // leave and then for the other's text keeps the next « Retour » from being aimed at a page
        // on its way out.
        ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), attendu); }, 5000))
            << rangee << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.montre("Ce que vous attendez d'une réponse", 5000)) << Accessibilite::decrire(q.pid());
    }
    // Retour aux réglages, puis une autre page.
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Retour")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Retour")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Ce que vous attendez d'une réponse"); }, 5000))
        << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Prestataires d'IA", 10000)) << Accessibilite::decrire(q.pid());
    capturer(u"reglages-app-sombre.png"_qs);
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Mesure d'usage")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Mesure d'usage")) << Accessibilite::decrire(q.pid());
    touche(u"Return"_qs);
    // The page reached is not checked by name. What is checked is that the list of settings, known
    // by « Se déconnecter », has been left.
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Se déconnecter"); }, 5000))
        << Accessibilite::decrire(q.pid());
}

TEST_F(ApplicationReelle, lAnonymiseurDepuisLaBarreLateraleEnClairEtEnSombre) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Plus")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Anonymiser un document", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Anonymiser un document")) << Accessibilite::decrire(q.pid());
    // Le premier onglet, et les catégories servies avec leurs choix par défaut.
    ASSERT_TRUE(q.montre("Remplacement", 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Adresses e-mail", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Choisir un fichier", 5000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"anonymiser-app-clair.png"_qs);
    // « Restaurer », au clavier : le second formulaire, sur place.
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Restaurer")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Restaurer")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Choisir la table (.csv)", 5000)) << Accessibilite::decrire(q.pid());
    // The second form must take the place of the first, not come on top of it. One look is enough,
    // since the wait above has already seen the new form.
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Adresses e-mail"));
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"anonymiser-restaurer-app-sombre.png"_qs);
}

// The video is made first because the server receives its folder on the command line, and the
// program comes last. The scenario then opens the video from the keyboard, lets it play for a few
// seconds and returns to the list.
TEST_F(ApplicationReelle, lAcademieEtSaVideoDepuisLaBarreLateraleEnClairEtEnSombre) {
    // La vidéo de l'académie, faite ici, servie par la doublure.
    const QString medias = dossier.filePath(u"medias"_qs);
    // ffmpeg does not create the folder of its output file, so the folder has to exist first.
    QDir().mkpath(medias);
    QProcess ffmpeg;
    // Draws a test pattern with no input file: 20 s at 25 images per second, hence 500 images.
    // yuv420p is the pixel format that H.264 decoders commonly accept, and +faststart moves the
    // index to the head of the file, so playback can start before the whole file has arrived. The
    // arguments go to ffmpeg as a list, with no shell between.
    ffmpeg.start(u"ffmpeg"_qs, {u"-loglevel"_qs, u"error"_qs, u"-y"_qs, u"-f"_qs, u"lavfi"_qs, u"-i"_qs,
                                u"testsrc=duration=20:size=640x360:rate=25"_qs, u"-c:v"_qs, u"libx264"_qs,
                                u"-pix_fmt"_qs, u"yuv420p"_qs, u"-movflags"_qs, u"+faststart"_qs,
                                medias + u"/premiere-note.mp4"_qs});
    // waitForFinished also returns false when the process could not start, so a machine without
    // ffmpeg fails here. Otherwise the exit code decides, and with -loglevel error the text
    // printed holds just the errors.
    ASSERT_TRUE(ffmpeg.waitForFinished(120000));
    ASSERT_EQ(ffmpeg.exitCode(), 0) << ffmpeg.readAllStandardError().toStdString();
    Doublure doublure({u"--medias-academie"_qs, medias});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    // The first scenario shows that the note pages report after the meetings. Waiting for this
    // message therefore means that both late modules are in place before the academy is opened.
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
        << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Plus")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Académie", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Académie")) << Accessibilite::decrire(q.pid());
    // La liste servie : l'avancement, la reprise et la carte de la vidéo.
    ASSERT_TRUE(q.montre("Votre première note, Nouvelle", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("0 vidéo vue sur 1", 5000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"academie-app-clair.png"_qs);
    // La carte, au clavier : la page de la vidéo et son voile.
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Votre première note, Nouvelle")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Votre première note, Nouvelle")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Lire la vidéo", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("J'ai vu cette vidéo", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Cette vidéo n'est pas disponible pour l'instant."));
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Lire la vidéo")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Lire la vidéo"); }, 5000));
    // Lets the video run before the capture. With the 800 ms below that makes 3.3 s, well within
    // its 20 s, so the image is taken while it is still playing.
    ProgrammeReel::attendre([] { return false; }, 2500);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"academie-video-app-sombre.png"_qs);
    // Le retour : la page part, avec son dernier relevé ; la liste revient.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Débuter")) << Accessibilite::decrire(q.pid());
    // Either label is accepted, as a few seconds of playback may or may not change the state of
    // the card. The second montre runs once the first has used up its 10 s, so the line can take
    // 20 s before it fails.
    ASSERT_TRUE(q.montre("Votre première note, Nouvelle", 10000) || q.montre("Votre première note, En cours", 10000))
        << Accessibilite::decrire(q.pid());
}

// La carte servie par la doublure monte en bas à droite de la principale, en
// clair et en sombre, avec son bouton et son lien de report.
TEST_F(ApplicationReelle, laCarteDAnnonceServieEnClairEtEnSombre) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(q.montre("Enregistrer sa première réunion", 15000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Ouvrez une nouvelle note et appuyez sur Enregistrer : la transcription s'écrit pendant "
                         "que vous parlez.",
                         5000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Essayer maintenant", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Plus tard", 5000)) << Accessibilite::decrire(q.pid());
    // Sa venue dure une demi-seconde.
    ProgrammeReel::attendre([] { return false; }, 900);
    capturer(u"annonces-carte-app-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"annonces-carte-app-sombre.png"_qs);
}

// La modale servie par la doublure paraît seule au-dessus de la fenêtre
// voilée (la carte attend), se lit sur le bus d'accessibilité et se ferme par
// Échap ; la carte monte ensuite.
TEST_F(ApplicationReelle, laModaleDAnnonceServieLueEtFermeeAuClavierEnClairEtEnSombre) {
    Doublure doublure({u"--bibliotheque"_qs, u"--annonce-modale"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    const std::string titre = "Vos réunions, résumées pour vous";
    ASSERT_TRUE(q.montre(titre, 20000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Quorel rédige le compte rendu de chaque réunion enregistrée : décisions, actions et "
                         "questions ouvertes, prêts à partager.",
                         5000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("En savoir plus", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("2 min", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Fermer", 5000)) << Accessibilite::decrire(q.pid());
    // Tant que la modale est là, la carte attend.
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Enregistrer sa première réunion"));
    ProgrammeReel::attendre([] { return false; }, 900);
    capturer(u"annonces-modale-app-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"annonces-modale-app-sombre.png"_qs);
    // Tab tourne dans la modale, puis Échap la ferme ; la carte servie monte à sa place.
    ASSERT_TRUE(q.aLeClavier(titre)) << Accessibilite::decrire(q.pid());
    // The five presses are not checked one by one. If one of them let the focus out of the modal,
    // the Escape that follows could be handled elsewhere, and the wait for the modal to close
    // would run out.
    for (int i = 0; i < 5; ++i)
        touche(u"Tab"_qs);
    touche(u"Escape"_qs);
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), titre); }, 5000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Enregistrer sa première réunion", 5000)) << Accessibilite::decrire(q.pid());
}

// La grande disposition de l'accueil, défilée : la page passe sous le champ
// flottant et s'y efface ; sa fin remonte au-dessus du champ.
TEST_F(ApplicationReelle, lAccueilDefileSousLeChampFlottantEnClairEtEnSombre) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Voici ce qui vous attend.", 10000)) << Accessibilite::decrire(q.pid());
    const QString id = q.fenetre(u"."_qs);
    ASSERT_FALSE(id.isEmpty());
    // With --sync, xdotool returns after the size of the window has changed. The waits on the two
    // texts that follow leave the page time to lay itself out before positions are read.
    ProgrammeReel::xdotool({u"windowsize"_qs, u"--sync"_qs, id, u"1280"_qs, u"860"_qs});
    const std::string invite = "Engager une nouvelle discussion";
    ASSERT_TRUE(q.montre(invite, 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Dernières notes", 5000)) << Accessibilite::decrire(q.pid());
    // La roulette sur le champ flottant fait défiler la page dessous.
    const auto notes = Accessibilite::trouver(q.pid(), "Dernières notes");
    // This first position is kept as the reference for the scroll, and its y is compared with
    // later ones.
    ASSERT_TRUE(notes);
    {
        const auto champ = Accessibilite::trouver(q.pid(), invite);
        ASSERT_TRUE(champ);
        // Wheel events go to what lies under the pointer, so the pointer is put on the centre of
        // the field before any turn of the wheel.
        ProgrammeReel::xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(champ->x + champ->largeur / 2),
                                QString::number(champ->y + champ->hauteur / 2)});
        // Under X11, button 5 is the wheel turned downwards: three notches here, 20 ms apart.
        ProgrammeReel::xdotool({u"click"_qs, u"--repeat"_qs, u"3"_qs, u"--delay"_qs, u"20"_qs, u"5"_qs});
        EXPECT_TRUE(ProgrammeReel::attendre(
            [&] {
                // The element is looked up again at each try, because notes holds the position
                // read before the scroll and does not follow the page. A section missing from the
                // tree counts as not moved yet. A smaller y means that the page has gone up, for
                // example 412 against 540.
                const auto n = Accessibilite::trouver(q.pid(), "Dernières notes");
                return n && n->y < notes->y;
            },
            5000))
            << Accessibilite::decrire(q.pid());
    }
    // La roulette sur la page, jusqu'en bas.
    ProgrammeReel::xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(notes->x + 40),
                            QString::number(notes->y + 20)});
    // Ten times as many notches as before, to carry the page to its end. The pointer now stands
    // where the notes title was before the first scroll, away from the field, so the wheel is
    // tried on the page itself.
    ProgrammeReel::xdotool({u"click"_qs, u"--repeat"_qs, u"30"_qs, u"--delay"_qs, u"20"_qs, u"5"_qs});
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] {
            // Both elements are read at each try, since the page is still moving while the wheel
            // events are handled. The section has to come to rest with its top above that of the
            // field.
            const auto projets = Accessibilite::trouver(q.pid(), "Mes projets");
            const auto champ = Accessibilite::trouver(q.pid(), invite);
            return projets && champ && projets->y < champ->y;
        },
        5000))
        << Accessibilite::decrire(q.pid());
    // En bas de page, le champ reste là, au bas de la fenêtre.
    const auto champ = Accessibilite::trouver(q.pid(), invite);
    ASSERT_TRUE(champ);
    const auto nouveau = Accessibilite::trouver(q.pid(), "Nouveau projet");
    ASSERT_TRUE(nouveau) << Accessibilite::decrire(q.pid());
    // Compares the bottom of the button with the top of the field: at y 640 and 36 high the button
    // ends at 676, and a field at y 740 leaves it uncovered. This is the end of the page rising
    // clear of the field.
    EXPECT_LT(nouveau->y + nouveau->hauteur, champ->y) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"accueil-defile-app-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"accueil-defile-app-sombre.png"_qs);
}

TEST_F(ApplicationReelle, lOngletPlusEnDispositionCompacte) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    // Étroite, la fenêtre passe en disposition compacte : les onglets, dont « Plus ».
    const QString id = q.fenetre(u"."_qs);
    ASSERT_FALSE(id.isEmpty());
    ProgrammeReel::xdotool({u"windowsize"_qs, u"--sync"_qs, id, u"600"_qs, u"820"_qs});
    // The sidebar also has a « Plus ». The role radio button belongs to the tab, so the wait ends
    // when the layout has really changed and not on the button of the wide one.
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return Accessibilite::trouver(q.pid(), "Plus", "radio button").has_value(); }, 10000))
        << Accessibilite::decrire(q.pid());
    // Au clavier : le focus sur l'onglet, puis Espace.
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Plus")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Plus")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Anonymiser un document", 5000)) << Accessibilite::decrire(q.pid());
    // In the wide layout, « Rechercher », « Connecteurs » and « Réglages » are reached without
    // opening « Plus ». Here they have to be found among its rows.
    for (const char* rangee : {"Rechercher", "Recettes", "Mes fichiers", "Académie", "Connecteurs", "Réglages"})
        EXPECT_TRUE(Accessibilite::trouver(q.pid(), rangee)) << rangee;
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Nouvelle discussion"));
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"compte-plus-app-clair.png"_qs);
    // Une rangée pousse son écran sur la pile de l'onglet ; l'onglet reste.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Connecteurs")) << Accessibilite::decrire(q.pid());
    // The pushed screen covers the list, so an entry of that list disappears, while « Plus »,
    // looked up just after, shows that the tab bar has stayed.
    EXPECT_TRUE(
        ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Anonymiser un document"); }, 5000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Plus"));
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"compte-plus-app-sombre.png"_qs);
    // Revenu à l'onglet, « Réglages » : ses pages se poussent sur la même pile, sous l'onglet.
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Retour")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Retour")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Anonymiser un document", 5000)) << Accessibilite::decrire(q.pid());
    // This row belongs to the list of the tab, which is why the scenario first goes back and waits
    // for that list to return.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Réglages")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Mes préférences", 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Mes préférences")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Mes préférences")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Ce que vous attendez d'une réponse", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Plus"));
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"reglages-preferences-plus-app-sombre.png"_qs);
}

TEST_F(ApplicationReelle, lesConnecteursServisPuisLEcranDUnCompteEnClairEtEnSombre) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Connecteurs")) << Accessibilite::decrire(q.pid());
    // Les onglets et les rangées que sert la doublure, une par compte, serveur ou base partagée.
    const std::string servis[] = {
        "Les vôtres",
        "Découvrir",
        "Agenda et Drive, Compte",
        "Messagerie et calendrier, Compte",
        "Carnets de l'équipe, mcp.carnets.test, Serveur MCP",
        "Tickets du support, tickets.quorel.test, Serveur MCP",
        "Ancien wiki, wiki.quorel.test, Serveur MCP",
        "Documentation de l'équipe, Base de connaissances partagée, Organisation",
    };
    // Each label is a single accessible name that joins name, address and kind with commas, so the
    // whole text has to match. Each one has its own wait, and the message names the one that is
    // missing.
    for (const auto& nom : servis)
        EXPECT_TRUE(q.montre(nom, 10000)) << nom << "\n" << Accessibilite::decrire(q.pid());
    capturer(u"application-connecteurs-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-connecteurs-sombre.png"_qs);

    // Le catalogue : l'entrée de l'agenda, fermée tant que son compte n'est pas relié, dit pourquoi.
    const auto onglet = Accessibilite::trouver(q.pid(), "Découvrir");
    ASSERT_TRUE(onglet) << Accessibilite::decrire(q.pid());
    // The tab is clicked with the pointer at its centre: x 300 with a width of 120 gives 360. The
    // position comes from the lookup asserted just above.
    cliquer(onglet->x + onglet->largeur / 2, onglet->y + onglet->hauteur / 2);
    EXPECT_TRUE(q.montre("Reliez d'abord le compte « Agenda et Drive » dans « Les vôtres ».", 10000))
        << Accessibilite::decrire(q.pid());
    capturer(u"application-decouvrir-sombre.png"_qs);
    portail.definirSchema(2);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-decouvrir-clair.png"_qs);
    const auto lesVotres = Accessibilite::trouver(q.pid(), "Les vôtres");
    ASSERT_TRUE(lesVotres) << Accessibilite::decrire(q.pid());
    cliquer(lesVotres->x + lesVotres->largeur / 2, lesVotres->y + lesVotres->hauteur / 2);
    // The account rows belong to « Les vôtres », so this wait confirms the return to that tab
    // before one of them is pressed.
    ASSERT_TRUE(q.montre("Agenda et Drive, Compte", 10000)) << Accessibilite::decrire(q.pid());

    // La rangée d'un compte pousse l'écran de ce compte, avec ses accès.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Agenda et Drive, Compte"));
    EXPECT_TRUE(q.montre("Lire l'agenda, Accordé", 10000)) << Accessibilite::decrire(q.pid());
    // The state is part of the accessible name, « Accordé » for one access and « Non accordé » for
    // the other. A state shown by colour alone would not pass.
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Créer des événements, Non accordé"));
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Messagerie et calendrier, Compte"));
    capturer(u"application-compte-sombre.png"_qs);
    portail.definirSchema(2);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-compte-clair.png"_qs);
}

TEST_F(ApplicationReelle, leSecondFacteurAuClavier) {
    Doublure doublure({u"--deux-facteurs"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    // dernierCode is empty until the server has issued a code. Waiting on it ties the scenario to
    // the server's side of the sign-in, which must come before there is anything to type.
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !doublure.dernierCode().isEmpty(); }))
        << q.journal().toStdString();
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"application-code-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-code-sombre.png"_qs);
    // Le champ du code prend le focus : le clavier seul suffit.
    ASSERT_TRUE(q.focalise("Code")) << Accessibilite::decrire(q.pid());
    // The code goes straight from the server to the keyboard. It is read at the moment of typing,
    // so the latest one is used.
    taper(doublure.dernierCode());
    touche(u"Return"_qs);
    EXPECT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
}

// Stays on the sign-in screen throughout, which is why seConnecter is not called. The sheet is
// opened and then closed with Escape, so no link is asked for.
TEST_F(ApplicationReelle, laFeuilleDuMotDePasseOublieEnClairEtEnSombre) {
    Doublure doublure;
    Quorel q(doublure.base(), dossier);
    ASSERT_FALSE(q.fenetre().isEmpty());
    ASSERT_TRUE(q.montre("Mot de passe oublié ?")) << q.journal().toStdString();
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"application-connexion-sombre.png"_qs);
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Envoyer le lien"));
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Mot de passe oublié ?"));
    ASSERT_TRUE(q.montre("Envoyer le lien", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Annuler"));
    ProgrammeReel::attendre([] { return false; }, 400);
    capturer(u"application-oubli-sombre.png"_qs);
    portail.definirSchema(2);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-oubli-clair.png"_qs);
    // Échap ferme la feuille ; l'écran de connexion reste.
    ASSERT_TRUE(q.aLeClavier("Envoyer le lien")) << Accessibilite::decrire(q.pid());
    touche(u"Escape"_qs);
    EXPECT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Envoyer le lien"); }, 5000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Adresse e-mail"));
}

namespace {
// Le premier élément dont le nom commence par `debut`.
std::optional<Accessibilite::Element> commencantPar(long pid, const std::string& debut) {
    // rfind with position 0 can match nowhere but at the start, which makes it a prefix test. «
    // Coopérative Sud, 3 membres » passes for « Coopérative Sud », « Ma Coopérative Sud » does
    // not. The comparison is made on bytes, so case and accents have to be the same.
    for (const auto& e : Accessibilite::elements(pid))
        if (e.nom.rfind(debut, 0) == 0)
            return e;
    // An empty result means that no element matches yet, so callers can use this function as the
    // condition of a wait.
    return std::nullopt;
}
}  // namespace

TEST_F(ApplicationReelle, leChoixDeLOrganisationPuisLAccordAuxFournisseursDIA) {
    // Two organisations are needed for the choice to be offered. The test takes the second one, so
    // a program that settled on the first by itself would be found out by the last check.
    Doublure doublure(
        {u"--organisation"_qs, u"Atelier Nord"_qs, u"--organisation"_qs, u"Coopérative Sud"_qs, u"--accord-ia"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Choisissez votre espace")) << q.journal().toStdString() << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return commencantPar(q.pid(), "Coopérative Sud").has_value(); }, 5000));
    capturer(u"application-organisation-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-organisation-sombre.png"_qs);
    portail.definirSchema(2);
    ProgrammeReel::attendre([] { return false; }, 800);
    // The row is found by the start of its name and pressed by its full name, which the test does
    // not need to know. The result is dereferenced directly because the wait above has already
    // seen the row.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), commencantPar(q.pid(), "Coopérative Sud")->nom));
    ASSERT_TRUE(q.montre("J'accepte")) << q.journal().toStdString() << Accessibilite::decrire(q.pid());
    // The consent stands in front of the application: until it is given, the sidebar must not be
    // in the tree.
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Nouvelle conversation"));
    capturer(u"application-accord-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-accord-sombre.png"_qs);
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "J'accepte"));
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString() << Accessibilite::decrire(q.pid());
    // L'espace choisi est celui de la barre latérale.
    EXPECT_TRUE(commencantPar(q.pid(), "Coopérative Sud")) << Accessibilite::decrire(q.pid());
}

// L'accord donné puis retiré depuis les réglages : la porte de l'accord revient.
TEST_F(ApplicationReelle, unAccordRetireDansLesReglagesRameneLaPorte) {
    Doublure doublure({u"--accord-ia"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("J'accepte")) << q.journal().toStdString() << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "J'accepte")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("J'accepte")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString() << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Réglages")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Réglages")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Prestataires d'IA", 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Prestataires d'IA")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Prestataires d'IA")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Retirer mon accord", 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Retirer mon accord")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Retirer mon accord")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Retirer votre accord ?", 5000)) << Accessibilite::decrire(q.pid());
    // Two buttons are called « Retirer mon accord », the one on the page and the one in this
    // confirmation. The second is therefore reached by Tab from inside the dialog and not by its
    // name, and that needs the dialog to have the keyboard first.
    ASSERT_TRUE(q.aLeClavier("Retirer votre accord ?")) << Accessibilite::decrire(q.pid());
    // Dans la confirmation, Tab mène à son bouton d'action.
    ASSERT_TRUE(q.tabulerJusqua("Retirer mon accord", 4)) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    // La porte revient, et l'application n'est plus là.
    ASSERT_TRUE(q.montre("J'accepte", 10000)) << q.journal().toStdString() << Accessibilite::decrire(q.pid());
    // The gate can be in the tree a moment before the main view has left it, so the absence is
    // awaited.
    EXPECT_TRUE(ProgrammeReel::attendre(
        [&] { return !Accessibilite::trouver(q.pid(), "Nouvelle conversation"); }, 5000))
        << Accessibilite::decrire(q.pid());
    capturer(u"reglages-accord-retire-app-clair.png"_qs);
}

namespace {
// Un navigateur de remplacement : le gestionnaire des adresses http(s) de
// xdg-open dans les dossiers du lancement ; il suit la redirection de la
// doublure et rend l'adresse de retour au vrai programme quorel.
void poserLeNavigateur(const QTemporaryDir& dossier) {
    // The script writes its log next to itself, in the test folder, where the scenario reads it
    // back. This function returns void because ASSERT_TRUE needs it, and a fatal failure here
    // leaves the function, not the test.
    const QString script = dossier.filePath(u"navigateur.sh"_qs);
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // curl does not follow the redirect: -w prints the address it leads to, while -s and -o
    // discard the rest. The log thus gets two lines per run, the address received and the address
    // of return. exec then replaces the shell with the program, whose path is set at compile time
    // by joining string literals.
    f.write(
        "#!/bin/sh\n"
        "echo \"$1\" >> \"$(dirname \"$0\")/navigateur.journal\"\n"
        "retour=$(curl -s -o /dev/null -w '%{redirect_url}' \"$1\")\n"
        "echo \"$retour\" >> \"$(dirname \"$0\")/navigateur.journal\"\n"
        "exec \"" QUOREL_PROGRAMME "\" \"$retour\"\n");
    // Closing writes out what QFile still holds in its buffer, so the script is complete before it
    // is made executable and launched.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The folder names are those of the XDG variables in lower case, the same rule as in
    // environnementSansEcran. The files must land where the launch looks for its data and its
    // settings, or xdg-open would not find this browser.
    QDir().mkpath(dossier.filePath(u"xdg_data_home/applications"_qs));
    QDir().mkpath(dossier.filePath(u"xdg_config_home"_qs));
    QFile d(dossier.filePath(u"xdg_data_home/applications/navigateur-de-test.desktop"_qs));
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    // %u is replaced by the single address to open, which the script receives as its first
    // argument. The MimeType line declares that the entry can handle both schemes.
    d.write("[Desktop Entry]\nType=Application\nName=Navigateur de test\nExec=" + script.toUtf8() +
            " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    d.close();
    QFile m(dossier.filePath(u"xdg_config_home/mimeapps.list"_qs));
    ASSERT_TRUE(m.open(QIODevice::WriteOnly));
    // Declaring the schemes makes the entry one candidate among others. This file makes it the
    // default for both, ahead of a browser installed on the machine. The text reaches the disk
    // when m is destroyed at the end of the function.
    m.write(
        "[Default Applications]\nx-scheme-handler/https=navigateur-de-test.desktop\n"
        "x-scheme-handler/http=navigateur-de-test.desktop\n");
}
}  // namespace

TEST_F(ApplicationReelle, laConnexionParUnFournisseurPasseParLeNavigateurEtRevientAuProgramme) {
    // Both tools are links of the chain: xdg-open finds the replacement browser and curl works
    // inside its script. Their absence says nothing about the program, so the test is skipped and
    // does not fail.
    if (QStandardPaths::findExecutable(u"curl"_qs).isEmpty() ||
        QStandardPaths::findExecutable(u"xdg-open"_qs).isEmpty())
        GTEST_SKIP() << "ni curl ni xdg-open";
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    // Done before the launch, so that the handler is already in place when the program asks for a
    // browser.
    poserLeNavigateur(dossier);
    Quorel q(doublure.base(), dossier);
    ASSERT_FALSE(q.fenetre().isEmpty());
    ASSERT_TRUE(q.montre("Continuer avec Google")) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Continuer avec Google"));
    // No credentials were typed in the program, so the main view can be put down to the return
    // address handed over by the script.
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString() << Accessibilite::decrire(q.pid());
    QFile journal(dossier.filePath(u"navigateur.journal"_qs));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(journal.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // One run of the script leaves two lines. SkipEmptyParts drops the end of the text and also an
    // empty second line, so an answer without a redirect leaves one line and fails here, while a
    // browser opened twice would leave four.
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_TRUE(lignes[0].startsWith(doublure.base() + u"/api/auth/native/google"_qs)) << lignes[0].toStdString();
    // Le retour (curl y ajoute la barre du chemin) porte le sceau de la doublure.
    const QUrl retour(lignes[1]);
    EXPECT_EQ(retour.scheme(), u"quorel"_qs);
    EXPECT_EQ(retour.host(), u"connexion"_qs);
    EXPECT_FALSE(QUrlQuery(retour).queryItemValue(u"jeton"_qs).isEmpty()) << lignes[1].toStdString();
}

namespace {
// Une fenêtre d'un autre client X, passée devant.
class AutreClient {
public:
    // Opens a second connection to the test display, which makes this a separate client for the X
    // server and not one more window of the program. The null argument says that the default
    // screen number is not wanted, and the first screen is used.
    AutreClient() {
        QString id;
        c_ = xcb_connect(ecran().toLocal8Bit().constData(), nullptr);
        const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        fenetre_ = xcb_generate_id(c_);
        // A bare window of 400 by 300: depth taken from the parent, no border, and a value mask of
        // 0, so no list of attributes follows.
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, fenetre_, s->root, 0, 0, 400, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          s->root_visual, 0, nullptr);
        const char titre[] = "autre-client";
        // The length leaves out the final null of the literal: sizeof gives 13 for « autre-client
        // », and 12 bytes are sent. The 8 says that the property is made of single bytes.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, fenetre_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            sizeof(titre) - 1, titre);
        xcb_map_window(c_, fenetre_);
        // xcb keeps requests in a buffer on the client side. Without this flush the window could
        // stay uncreated, and the test would try to activate an id unknown to the server.
        xcb_flush(c_);
    }
    // The X server destroys the windows of a client that disconnects, so the window needs no call
    // of its own. The connection has a single owner: a copy of this object would close it a second
    // time.
    ~AutreClient() { xcb_disconnect(c_); }
    // Decimal, the form that xdotool prints and accepts, so it can be compared as text with
    // fenetreActive().
    QString id() const { return QString::number(fenetre_); }

private:
    xcb_connection_t* c_;
    xcb_window_t fenetre_;
};

// The text stays empty unless xdotool fills it, and an empty text equals neither of the two
// windows compared below.
QString fenetreActive() {
    QString id;
    xdotool({u"getactivewindow"_qs}, &id);
    return id;
}
}  // namespace

// The session was cleared by SetUp and nobody signs in here, so the shortcut is tried while the
// program is still signed out. Another client must hold the focus first, which proves that the
// keys are caught outside the program's own window.
TEST_F(ApplicationReelle, ctrlAltEspaceDepuisUnAutreClientAmeneLaPrincipaleEtUneConversation) {
    Doublure doublure;
    Quorel q(doublure.base(), dossier);
    const QString principale = q.fenetre();
    ASSERT_FALSE(principale.isEmpty()) << q.journal().toStdString();
    // Le démarrage fini : les modules chargés après la première image sont branchés.
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
        << q.journal().toStdString();
    AutreClient autre;
    // Leaves the window manager time to take charge of the new window before its activation is
    // asked for.
    ProgrammeReel::attendre([] { return false; }, 300);
    xdotool({u"windowactivate"_qs, u"--sync"_qs, autre.id()});
    // Without this step the test could pass for nothing: a main window that had kept the focus
    // would be active with no help from the shortcut.
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return fenetreActive() == autre.id(); }, 5000));
    touche(u"ctrl+alt+space"_qs);
    EXPECT_TRUE(ProgrammeReel::attendre([&] { return fenetreActive() == principale; }, 5000))
        << q.journal().toStdString();
    // The number in brackets counts the requests, so this text belongs to the first one.
    EXPECT_TRUE(
        ProgrammeReel::attendre([&] { return q.journal().contains(u"nouvelle conversation demandée (1)"_qs); }, 5000))
        << q.journal().toStdString();
    ProgrammeReel::attendre([] { return false; }, 300);
    // Looked for after a short pause, so that a second request caused by the same press has time
    // to reach the log. One press must give one conversation.
    EXPECT_FALSE(q.journal().contains(u"nouvelle conversation demandée (2)"_qs));
}

TEST_F(ApplicationReelle, unPlantageParSIGSEGVEstRemisAuLancementSuivant) {
    Doublure doublure;
    {
        // The block destroys the first Quorel before the second is built on the same folder, so
        // the two launches do not overlap.
        Quorel q(doublure.base(), dossier);
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        Tests::signaler(q.processus(), SIGSEGV);
        ASSERT_TRUE(q.processus().waitForFinished(10000));
        // QProcess reports CrashExit for a process ended by a signal. Whatever the program does on
        // SIGSEGV, it must still die of it: a handler that finished with a normal exit would be
        // caught here.
        EXPECT_EQ(q.processus().exitStatus(), QProcess::CrashExit);
        // The folder is new, so the first launch has no earlier crash to announce. This gives its
        // value to the message awaited from the second.
        EXPECT_FALSE(q.journal().contains(u"plantage de la session précédente"_qs));
    }
    Quorel suivant(doublure.base(), dossier);
    EXPECT_TRUE(ProgrammeReel::attendre([&] {
        return suivant.journal().contains(u"plantage de la session précédente remis"_qs);
    })) << suivant.journal().toStdString();
}

namespace {
// Le premier tableau de ce nom dans un document JSON, à quelque profondeur qu'il soit.
QJsonArray tableauNomme(const QJsonValue& v, const QString& nom) {
    // The name is tried on the object itself before its children, so the nearest array on a branch
    // wins. With {"a":{"rapportsErreur":[1]}}, the outer object has no such key, the search goes
    // down into a and returns [1].
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        if (o.value(nom).isArray())
            return o.value(nom).toArray();
        // An empty array found in a child counts as nothing found, and the search moves on to the
        // next child.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (const QJsonArray t = tableauNomme(*it, nom); !t.isEmpty())
                return t;
    } else if (v.isArray()) {
        for (const QJsonValue& e : v.toArray())
            if (const QJsonArray t = tableauNomme(e, nom); !t.isEmpty())
                return t;
    }
    // Empty stands for three cases: a plain value, a name that is not there, and an array with
    // nothing in it. The caller polls until the result is filled, so it needs no distinction
    // between them.
    return {};
}

// Tells whether a null hides at any depth: {"a":[1,null]} gives true. Empty objects and arrays
// give false, since any_of is false on an empty range. A key left out is not a null, so the report
// may omit a field but not send it as null.
bool porteUnNull(const QJsonValue& v) {
    if (v.isNull())
        return true;
    if (v.isObject()) {
        // The object is kept in a local so that begin and end come from the same one. Two separate
        // calls to toObject() would give iterators of two different temporaries. The array below
        // is handled likewise.
        const QJsonObject o = v.toObject();
        return std::any_of(o.begin(), o.end(), [](const QJsonValue& e) { return porteUnNull(e); });
    }
    if (v.isArray()) {
        const QJsonArray t = v.toArray();
        return std::any_of(t.begin(), t.end(), [](const QJsonValue& e) { return porteUnNull(e); });
    }
    return false;
}
}  // namespace

// Un vrai plantage : le lancement suivant, connecté, offre le formulaire ;
// rempli et envoyé au clavier, il arrive à la doublure sans null, daté en UTC
// à la milliseconde, avec le système.
TEST_F(ApplicationReelle, unVraiPlantageOffreSonFormulaireEnvoyeAuClavier) {
    const QString magasin = dossier.filePath(u"magasin.json"_qs);
    // --magasin names the file where the server keeps what it has received. The report is read
    // from there, so the checks bear on what was sent and not on what the form displays.
    Doublure doublure({u"--magasin"_qs, magasin});
    ASSERT_FALSE(doublure.base().isEmpty());
    {
        Quorel q(doublure.base(), dossier);
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        Tests::signaler(q.processus(), SIGSEGV);
        ASSERT_TRUE(q.processus().waitForFinished(10000));
        EXPECT_EQ(q.processus().exitStatus(), QProcess::CrashExit);
    }
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("L'application s'est fermée", 20000)) << q.journal().toStdString()
                                                                << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Une note", 5000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 400);
    capturer(u"reglages-rapport-plantage-app-clair.png"_qs);
    // One answer for each of two questions. They are found again at the end as the genre « note »
    // and the frequency « parfois ».
    for (const char* choix : {"Une note", "Parfois"}) {
        ASSERT_TRUE(Accessibilite::focaliser(q.pid(), choix)) << choix << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.focalise(choix)) << choix << Accessibilite::decrire(q.pid());
        touche(u"space"_qs);
    }
    // La description, atteinte par Tab depuis la dernière rangée.
    const auto dansLaDescription = [&] {
        // The role narrows the search to the input field, in case its label has the same name. The
        // lookup is made at each call, so focalise is up to date.
        const auto champ = Accessibilite::trouver(q.pid(), "Ce que vous faisiez", "text");
        return champ && champ->focalise;
    };
    // The result is left unread because the next line asks a stricter question, with the role and
    // the focus together.
    q.tabulerJusqua("Ce que vous faisiez", 6);
    ASSERT_TRUE(dansLaDescription()) << Accessibilite::decrire(q.pid());
    // Relu tel quel : aucune tabulation n'y est tombée.
    taper(u"J'ouvrais une note."_qs);
    // Keys reach the field after xdotool has returned, so the comparison is repeated for up to 3
    // s. If nothing has the focus at the end, value_or supplies an empty text and the failure
    // message can still be printed.
    EXPECT_TRUE(ProgrammeReel::attendre([&] {
        const auto lu = Accessibilite::texteDuFocus(q.pid());
        return lu && lu->texte == "J'ouvrais une note.";
    }, 3000)) << Accessibilite::texteDuFocus(q.pid()).value_or(Accessibilite::TexteLu{}).texte;
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"reglages-rapport-plantage-app-sombre.png"_qs);
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Envoyer")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Envoyer")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    // Reçu : le magasin de la doublure le garde.
    QJsonArray recus;
    // The file may not exist yet, or may be read while it is being written. Both count as not
    // received: an unreadable file returns false, and a cut JSON text parses to an empty document,
    // in which no array is found. recus keeps the last reading for the checks below.
    ASSERT_TRUE(ProgrammeReel::attendre([&] {
        QFile f(magasin);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        recus = tableauNomme(QJsonDocument::fromJson(f.readAll()).object(), u"rapportsErreur"_qs);
        return !recus.isEmpty();
    })) << q.journal().toStdString();
    // One crash and one press on « Envoyer » must give one report. A second entry would mean that
    // it was sent twice.
    ASSERT_EQ(recus.size(), 1);
    const QJsonObject r = recus.first().toObject();
    EXPECT_FALSE(porteUnNull(r)) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(r.value(u"ressource"_qs).toObject().value(u"genre"_qs).toString(), u"note"_qs);
    EXPECT_EQ(r.value(u"frequence"_qs).toString(), u"parfois"_qs);
    EXPECT_EQ(r.value(u"description"_qs).toString(), u"J'ouvrais une note."_qs);
    // Accepts 2031-03-04T09:05:07.120Z. A time without its three digits of milliseconds, or with
    // an offset such as +01:00 in place of Z, is refused.
    EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"_qs)
                    .match(r.value(u"survenu"_qs).toString())
                    .hasMatch())
        << r.value(u"survenu"_qs).toString().toStdString();
    // Accepts « Linux 6.8 » and « Linux 6.8.0 ». The closing anchor refuses a release with a
    // suffix, such as « Linux 6.8.0-45-generic ».
    EXPECT_TRUE(QRegularExpression(u"^Linux \\d+\\.\\d+(\\.\\d+)?$"_qs).match(r.value(u"systeme"_qs).toString()).hasMatch())
        << r.value(u"systeme"_qs).toString().toStdString();
    // Envoyé, le formulaire se ferme.
    EXPECT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Ce que vous faisiez"); }, 5000))
        << Accessibilite::decrire(q.pid());
}

namespace {

// Un lancement sans écran (celui d'un partage), dans les dossiers du test.
QProcessEnvironment environnementSansEcran(const QTemporaryDir& dossier) {
    // Starts from the current environment, so that whatever the program needs besides a display,
    // such as PATH, is still there.
    auto env = QProcessEnvironment::systemEnvironment();
    // All three have to go, because Qt can choose its platform from any of them. One left in place
    // could let the program open a window and take the share itself.
    for (const char* cle : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(cle));
    // Each variable points to a folder named after it in lower case: XDG_DATA_HOME becomes
    // xdg_data_home inside the test folder. The paths of the share box used by the tests below are
    // built on this rule.
    for (const char* cle : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        env.insert(QString::fromLatin1(cle), dossier.filePath(QString::fromLatin1(cle).toLower()));
    return env;
}

}  // namespace

// Des partages sans instance pour les recevoir ni écran pour la lancer : chacun
// attend, à la suite du précédent, et le programme sort sans erreur ; un
// fichier d'un octet de plus que la limite du composeur est refusé avant
// d'être copié, et nommé ; un fichier de cette taille exactement passe. Le
// lancement suivant les prend tous ensemble et vide la boîte.
TEST_F(ApplicationReelle, desPartagesSansEcranAttendentLeLancementQuiLesPrend) {
    // Writes a file and, if a size is given, extends or cuts it to that size; -1 leaves it as
    // written. EXPECT is used because the lambda returns a value, which the bare return of ASSERT
    // does not allow.
    const auto creer = [&](const QString& nom, const QByteArray& octets, qint64 taille = -1) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        if (taille >= 0) {
            EXPECT_TRUE(f.resize(taille));
        }
        return chemin;
    };
    const QString ordre = creer(u"Ordre du jour.txt"_qs, "1. Budget");
    const QString budget = creer(u"Budget.csv"_qs, "poste;montant");
    // 15 MiB is 15 × 1,048,576 = 15,728,640 bytes. This file has one byte more and the next has
    // exactly that number, so the two stand on either side of the limit. Growing them with resize
    // avoids writing out their content.
    const QString gros = creer(u"gros.bin"_qs, {}, 15'728'641);
    const QString juste = creer(u"juste.bin"_qs, {}, 15'728'640);
    const auto env = environnementSansEcran(dossier);
    struct Cas {
        QStringList fichiers;
        int code;
        QString dit;
    };
    // The shares run in this order and pile up in the same box. The first leaves 1 piece. The
    // second leaves 2 more and still exits with 0, although it names the file it refused. The
    // third has nothing left to deposit and exits with 1. That makes 3 pieces in all.
    const Cas cas[] = {
        {{ordre}, 0, u"le partage attend le prochain lancement de Quorel"_qs},
        {{budget, gros, juste}, 0, u"« gros.bin » dépasse 15 Mo : il ne peut pas être partagé."_qs},
        {{gros}, 1, u"aucun fichier n'a pu être déposé"_qs},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichiers.join(u' ').toStdString());
        QProcess partage;
        partage.setProcessEnvironment(env);
        partage.start(QStringLiteral(QUOREL_PROGRAMME), QStringList{u"--partager"_qs} + c.fichiers);
        // With no screen and no instance to hand over to, the program has to end by itself. If it
        // is still running after 20 s, the test fails.
        ASSERT_TRUE(partage.waitForFinished(20000));
        const QString erreurs = QString::fromUtf8(partage.readAllStandardError());
        EXPECT_EQ(partage.exitStatus(), QProcess::NormalExit) << erreurs.toStdString();
        EXPECT_EQ(partage.exitCode(), c.code) << erreurs.toStdString();
        EXPECT_TRUE(erreurs.contains(c.dit)) << erreurs.toStdString();
    }
    // Follows from the value given to XDG_DATA_HOME. The Quorel started below receives the same
    // folder, which is how it finds this box.
    const QDir boite(dossier.filePath(u"xdg_data_home/Quorel/boite-partage"_qs));
    EXPECT_TRUE(QFile::exists(boite.filePath(BoitePartage::fichierAttente)));
    // Trois copies, celles des deux partages ; rien du fichier refusé.
    EXPECT_EQ(QDir(boite.filePath(BoitePartage::dossierPieces)).entryList(QDir::Files).size(), 3);

    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    // A single message for both shares: 1 piece from the first and 2 from the second, taken in one
    // go.
    EXPECT_TRUE(ProgrammeReel::attendre([&] { return q.journal().contains(u"partage repris : 3 pièce(s)"_qs); }))
        << q.journal().toStdString();
    EXPECT_TRUE(ProgrammeReel::attendre(
        [&] { return Accessibilite::trouver(q.pid(), "Nouvelle conversation", "filler").has_value(); }, 5000))
        << Accessibilite::decrire(q.pid());
    // The waiting file, the shares that followed it and the copies must all be gone, or a later
    // launch could take the same files again.
    EXPECT_FALSE(QFile::exists(boite.filePath(BoitePartage::fichierAttente)));
    EXPECT_FALSE(QFile::exists(boite.filePath(BoitePartage::dossierSuivants)));
    EXPECT_FALSE(QFile::exists(boite.filePath(BoitePartage::dossierPieces)));
}

// Un partage en attente dont une pièce est devenue une FIFO et une autre un
// lien vers un fichier du dehors : le lancement qui le prend ne se fige pas,
// ne joint que la pièce restée un fichier, et ne touche pas au dehors.
TEST_F(ApplicationReelle, unePieceDevenueFifoOuLienNeFigeNiNeJointRien) {
    const auto env = environnementSansEcran(dossier);
    QStringList fichiers;
    for (const char* nom : {"a.txt", "b.txt", "c.txt"}) {
        fichiers << dossier.filePath(QString::fromLatin1(nom));
        QFile f(fichiers.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(nom);
    }
    QProcess partage;
    partage.setProcessEnvironment(env);
    partage.start(QStringLiteral(QUOREL_PROGRAMME), QStringList{u"--partager"_qs} + fichiers);
    ASSERT_TRUE(partage.waitForFinished(20000));
    ASSERT_EQ(partage.exitCode(), 0) << partage.readAllStandardError().toStdString();
    const QDir boite(dossier.filePath(u"xdg_data_home/Quorel/boite-partage"_qs));
    const QDir pieces(boite.filePath(BoitePartage::dossierPieces));
    // The names are listed before anything is swapped, and sorted, so the three indexes keep their
    // meaning below. They are the names used in the box, read from disk and not assumed equal to
    // those of the sources.
    const QStringList copies = pieces.entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(copies.size(), 3);
    const QString dehors = dossier.filePath(u"dehors.txt"_qs);
    {
        QFile f(dehors);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("DU DEHORS");
    }
    // The copy is replaced under its own name, so the waiting share still leads to this path but
    // finds something else there. It has to be removed first, because neither mkfifo nor link
    // replaces an existing entry.
    ASSERT_TRUE(QFile::remove(pieces.filePath(copies[0])));
    // Opening a FIFO to read normally blocks until someone opens it to write, and nobody does so
    // here. A program that opened the piece without looking at its kind would hang at that moment.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pieces.filePath(copies[0])).constData(), 0600), 0);
    ASSERT_TRUE(QFile::remove(pieces.filePath(copies[1])));
    // On Unix, QFile::link makes a symbolic link. Following it would bring the content of
    // dehors.txt into the share, or let a write reach it.
    ASSERT_TRUE(QFile::link(dehors, pieces.filePath(copies[1])));

    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    // Three pieces were deposited and two have changed kind, so 3 - 2 = 1 is left: copies[2],
    // still a regular file.
    EXPECT_TRUE(ProgrammeReel::attendre([&] { return q.journal().contains(u"partage repris : 1 pièce(s)"_qs); }))
        << q.journal().toStdString();
    // The log line alone would not rule out an interface that froze just after it, so the new
    // conversation must also be seen on screen.
    EXPECT_TRUE(ProgrammeReel::attendre(
        [&] { return Accessibilite::trouver(q.pid(), "Nouvelle conversation", "filler").has_value(); }, 5000))
        << "figé : " << Accessibilite::decrire(q.pid());
    QFile f(dehors);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "DU DEHORS");
}

// L'écran des notes de la bibliothèque de démonstration : les outils des
// colonnes dans la barre de la fenêtre (« Dossiers » et ses boutons, le titre
// de la liste), puis le filtre ouvert au clavier, qui prend la frappe ;
// Échap le ferme.
TEST_F(ApplicationReelle, lesNotesPuisLeFiltreOuvertAuClavierEnClairEtEnSombre) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Voici ce qui vous attend.", 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Toutes les notes")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Filtrer les notes", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Dossiers", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Rechercher un dossier", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Lancement Orion", 10000)) << Accessibilite::decrire(q.pid());
    capturer(u"notes-app-clair.png"_qs);
    // Le bouton du filtre au clavier : Espace l'ouvre, son champ prend la frappe.
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Filtrer les notes")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise("Filtrer les notes")) << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.focalise("Texte du filtre")) << Accessibilite::decrire(q.pid());
    taper(u"revue des risques"_qs);
    ASSERT_TRUE(q.montre("Orion : revue des risques", 10000)) << Accessibilite::decrire(q.pid());
    // Both notes have Orion in their title. The filter must keep the one that contains the typed
    // words and drop the other, so each side has its own check.
    EXPECT_TRUE(ProgrammeReel::attendre(
        [&] { return !Accessibilite::trouver(q.pid(), "Orion : point presse"); }, 5000))
        << Accessibilite::decrire(q.pid());
    capturer(u"notes-filtre-app-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"notes-filtre-app-sombre.png"_qs);
    // Échap ferme le champ et rend toute la liste.
    touche(u"Escape"_qs);
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Texte du filtre"); }, 5000))
        << Accessibilite::decrire(q.pid());
    capturer(u"notes-app-sombre.png"_qs);
}

TEST_F(ApplicationReelle, laDiscussionACoteDUneNoteEtSesReglagesEnClairEtEnSombre) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle note", 10000)) << Accessibilite::decrire(q.pid());
    // Opening a note relies on the note pages module, which loads after the first image. Waiting
    // for it keeps the press below from racing with that loading.
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return q.journal().contains(u"pages de note branchées"_qs); }, 60000))
        << q.journal().toStdString();
    // Une note neuve, puis l'assistant de son dock.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Nouvelle note")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Demander à l'assistant", 20000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Demander à l'assistant")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Réglages de la discussion", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Discussions de cette note", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Replier", 5000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"discussion-note-app-clair.png"_qs);
    // Ses réglages : ce que l'assistant utilise dans ce fil neuf.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Réglages de la discussion")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Ce que l'assistant utilise", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Connecter un outil", 5000)) << Accessibilite::decrire(q.pid());
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"discussion-note-reglages-app-sombre.png"_qs);
}

TEST_F(ApplicationReelle, laFeuilleDAjoutDUnServeurDepuisLesConnecteursAuClavier) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Connecteurs")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Découvrir", 10000)) << Accessibilite::decrire(q.pid());
    const auto onglet = Accessibilite::trouver(q.pid(), "Découvrir");
    ASSERT_TRUE(onglet) << Accessibilite::decrire(q.pid());
    cliquer(onglet->x + onglet->largeur / 2, onglet->y + onglet->hauteur / 2);
    ASSERT_TRUE(q.montre("Ajouter un serveur à vous", 10000)) << Accessibilite::decrire(q.pid());

    // L'entrée prend le focus, Espace ouvre la feuille des serveurs, l'adresse d'abord.
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), "Ajouter un serveur à vous")) << Accessibilite::decrire(q.pid());
    // Accessibilite::focalise gives the name of the focused element, or nothing. Comparing it with
    // a filled optional makes the absence of any focus count as a mismatch and not as an error.
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return Accessibilite::focalise(q.pid()) == std::optional<std::string>("Ajouter un serveur à vous"); },
        5000))
        << Accessibilite::decrire(q.pid());
    touche(u"space"_qs);
    ASSERT_TRUE(q.montre("Ajouter un connecteur", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Adresse du serveur MCP", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Adresse")) << Accessibilite::decrire(q.pid());
    // Nothing in the test moves the focus to this field: the sheet has to put it there when it
    // opens.
    EXPECT_TRUE(ProgrammeReel::attendre(
        [&] { return Accessibilite::focalise(q.pid()) == std::optional<std::string>("Adresse"); }, 5000))
        << Accessibilite::decrire(q.pid());
    const auto verifier = Accessibilite::trouver(q.pid(), "Vérifier");
    ASSERT_TRUE(verifier) << Accessibilite::decrire(q.pid());
    // The button is there from the start but inactive while no address has been typed. The test
    // therefore reads its state, and does the same for « Ajouter le connecteur ».
    EXPECT_FALSE(verifier->actif);
    const auto ajouter = Accessibilite::trouver(q.pid(), "Ajouter le connecteur");
    ASSERT_TRUE(ajouter) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(ajouter->actif);
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Annuler")) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"application-ajout-serveur-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-ajout-serveur-sombre.png"_qs);

    // Échap ferme la feuille ; le catalogue reste.
    touche(u"Escape"_qs);
    ASSERT_TRUE(
        ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Ajouter le connecteur"); }, 5000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Ajouter un serveur à vous", 5000)) << Accessibilite::decrire(q.pid());
}

TEST_F(ApplicationReelle, laPageDesRecettesChercheEtLanceUneRecetteAuClavier) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Plus"));
    ASSERT_TRUE(q.montre("Recettes", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Recettes"));
    // La page et ses recettes servies, sans note ; le champ de recherche prend le clavier.
    ASSERT_TRUE(q.montre("Compte rendu", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Créer une recette", 5000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 300);
    capturer(u"recettes-app-clair.png"_qs);
    // The field is recognised by its role and not by a name. Several elements may be reported as
    // focused, in which case the loop keeps the last one. The typing below depends on this focus.
    ASSERT_TRUE(ProgrammeReel::attendre([&] {
        std::optional<Accessibilite::Element> focalise;
        for (const auto& e : Accessibilite::focalises(q.pid()))
            focalise = e;
        return focalise && focalise->role == "text";
    })) << Accessibilite::decrire(q.pid());
    taper(u"ordre"_qs);
    // « ordre » must make « Compte rendu » disappear and leave « Ordre du jour », which also shows
    // that the search ignores case.
    ASSERT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Compte rendu"); }, 5000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(Accessibilite::trouver(q.pid(), "Ordre du jour")) << Accessibilite::decrire(q.pid());
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"recettes-app-recherche-sombre.png"_qs);
    // Entrée lance la recette de la recherche : une discussion nouvelle s'ouvre.
    touche(u"Return"_qs);
    // The sidebar button has this same name and is there all along, so the role filler is what
    // proves that the conversation screen has opened.
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return Accessibilite::trouver(q.pid(), "Nouvelle conversation", "filler").has_value(); }, 10000))
        << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Recettes", "filler"));
}

TEST_F(ApplicationReelle, unServeurMcpSesOutilsPuisSaFeuilleDeModificationEnClairEtEnSombre) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Connecteurs")) << Accessibilite::decrire(q.pid());

    // La rangée d'un serveur actif pousse l'écran de ce seul serveur, sous son nom.
    ASSERT_TRUE(q.montre("Tickets du support, tickets.quorel.test, Serveur MCP", 10000))
        << Accessibilite::decrire(q.pid());
    // The row is pressed by its full label, name, address and kind. The screen it opens shows the
    // address and the sign-in mode instead, so the two cannot be mistaken for each other in the
    // wait that follows.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Tickets du support, tickets.quorel.test, Serveur MCP"));
    ASSERT_TRUE(q.montre("tickets.quorel.test · Clé d'accès", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("4 outils, 1 à accepter", 5000)) << Accessibilite::decrire(q.pid());
    // Another server's name and the entry for adding one are what the full list would show. Their
    // absence tells the screen of this one server from that list.
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Carnets de l'équipe")) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Ajouter un connecteur")) << Accessibilite::decrire(q.pid());
    capturer(u"application-serveur-mcp-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-serveur-mcp-sombre.png"_qs);

    // Le bouton principal d'un serveur actif ouvre ses outils, en deux groupes.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Outils")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Comportement de tous les outils du groupe « Lecture seule, selon le serveur »", 10000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Comportement de tous les outils du groupe « Autres outils »", 5000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Comportement de repondre_ticket", 5000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Accepter", 5000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"application-outils-mcp-sombre.png"_qs);
    portail.definirSchema(2);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-outils-mcp-clair.png"_qs);

    // L'acceptation part avec l'empreinte servie ; la liste relue n'a plus rien à accepter.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Accepter")) << Accessibilite::decrire(q.pid());
    // The button has to leave by itself once the server has answered, as the test reloads nothing.
    // The 10 s cover the request and the new reading of the list.
    EXPECT_TRUE(
        ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), "Accepter"); }, 10000))
        << Accessibilite::decrire(q.pid());
    touche(u"Escape"_qs);
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return !Accessibilite::trouver(q.pid(), "Comportement de repondre_ticket"); }, 5000))
        << Accessibilite::decrire(q.pid());

    // Le menu de la carte mène à la feuille de modification, ses aides servies.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Actions du connecteur")) << Accessibilite::decrire(q.pid());
    // « Modifier » is an entry of the menu opened just before, so it is awaited before it is
    // pressed.
    ASSERT_TRUE(q.montre("Modifier", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Modifier")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Modifier « Tickets du support »", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Nouvelle adresse", 5000)) << Accessibilite::decrire(q.pid());
    // Chaque mode servi a sa rangée, l'actuel choisi.
    for (const char* mode : {"Connexion OAuth", "Clé d'accès", "Sans identification"})
        EXPECT_TRUE(q.montre(mode, 5000)) << mode << "\n" << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Enregistrer", 5000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"application-modifier-serveur-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-modifier-serveur-sombre.png"_qs);
    touche(u"Escape"_qs);
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return !Accessibilite::trouver(q.pid(), "Modifier « Tickets du support »"); }, 5000))
        << Accessibilite::decrire(q.pid());
}

// Un serveur arrêté a sa rangée, qui dit son état, et pousse l'écran de ce seul
// serveur : sa carte, sans les autres ni l'ajout.
TEST_F(ApplicationReelle, unServeurArreteSousSaRangeeEtSonEcran) {
    Doublure doublure;
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Connecteurs")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Ancien wiki, wiki.quorel.test, Serveur MCP", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Arrêté", 5000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Ancien wiki, wiki.quorel.test, Serveur MCP"));
    // This text joins the address and the mode with a middle dot, while the row uses commas and
    // the kind of connector. Finding it therefore proves that the server's own screen is open.
    ASSERT_TRUE(q.montre("wiki.quorel.test · Sans identification", 10000)) << Accessibilite::decrire(q.pid());
    // The tickets server is listed on the same account, so a screen that showed every card would
    // contain this text too.
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "tickets.quorel.test · Clé d'accès"))
        << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Ajouter un connecteur")) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Connecteurs inactifs")) << Accessibilite::decrire(q.pid());
    capturer(u"application-serveur-arrete-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-serveur-arrete-sombre.png"_qs);
}

TEST_F(ApplicationReelle, laPageDUnProjetPuisSonVoletAuClavierEnClairEtEnSombre) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Nouvelle conversation")) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Projets")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Lancement Orion", 10000)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Lancement Orion")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Mémoire d'équipe", 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Partagé avec 1 personne", 5000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"application-projet-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-projet-sombre.png"_qs);

    // « Voir tout » ouvre le volet sur les documents ; Échap le ferme.
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Voir tout")) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Date d'ouverture", 10000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 500);
    capturer(u"application-volet-projet-sombre.png"_qs);
    portail.definirSchema(2);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"application-volet-projet-clair.png"_qs);
}

// Étroite, la fenêtre montre l'accueil compact : le salut en titre, le champ en
// carte et sa mention au-dessus des sections ; Entrée y pousse la discussion neuve.
TEST_F(ApplicationReelle, lAccueilCompactEtSonChampEnCarte) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Voici ce qui vous attend.", 10000)) << Accessibilite::decrire(q.pid());
    const QString id = q.fenetre(u"."_qs);
    ASSERT_FALSE(id.isEmpty());
    ProgrammeReel::xdotool({u"windowsize"_qs, u"--sync"_qs, id, u"600"_qs, u"900"_qs});
    // Both signs are required in the same reading: the mention under the field and a « Rechercher
    // » with the role of a button. One of them alone could be met while the layout is still
    // changing.
    ASSERT_TRUE(ProgrammeReel::attendre(
        [&] { return Accessibilite::trouver(q.pid(), "Quorel utilise l'IA et peut se tromper.").has_value() &&
                     Accessibilite::trouver(q.pid(), "Rechercher", "push button").has_value(); },
        10000))
        << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(q.montre("Dernières notes", 5000)) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 900);
    capturer(u"accueil-compact-app-clair.png"_qs);
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"accueil-compact-app-sombre.png"_qs);
    const std::string invite = "Engager une nouvelle discussion";
    ASSERT_TRUE(Accessibilite::focaliser(q.pid(), invite)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.focalise(invite)) << Accessibilite::decrire(q.pid());
    taper(u"Où en est le budget ?"_qs);
    touche(u"Return"_qs);
    // The prompt belongs to the field of the home page, so its disappearance shows that the new
    // discussion has covered that page.
    EXPECT_TRUE(ProgrammeReel::attendre([&] { return !Accessibilite::trouver(q.pid(), invite); }, 10000))
        << Accessibilite::decrire(q.pid());
}

// Étroite, la fenêtre passe aux onglets : « Discussions » montre la liste des
// conversations et « Notes » l'écran des notes, chacun dans son onglet.
TEST_F(ApplicationReelle, enCompacteLesOngletsDesDiscussionsEtDesNotesMontrentLeurEcran) {
    Doublure doublure({u"--bibliotheque"_qs});
    ASSERT_FALSE(doublure.base().isEmpty());
    Quorel q(doublure.base(), dossier);
    seConnecter(q);
    ASSERT_TRUE(q.montre("Voici ce qui vous attend.", 10000)) << Accessibilite::decrire(q.pid());
    const QString id = q.fenetre(u"."_qs);
    ASSERT_FALSE(id.isEmpty());
    ProgrammeReel::xdotool({u"windowsize"_qs, u"--sync"_qs, id, u"600"_qs, u"900"_qs});
    // Differs from trouver in two ways. It accepts a piece of the name, since a row may add other
    // details to its title, and it wants a width above 0, so an element that is in the tree but
    // not laid out does not count.
    auto contient = [&](const std::string& morceau) {
        return ProgrammeReel::attendre(
            [&] {
                for (const auto& e : Accessibilite::elements(q.pid()))
                    if (e.nom.find(morceau) != std::string::npos && e.largeur > 0)
                        return true;
                return false;
            },
            15000);
    };
    // Un onglet se choisit d'un clic du pointeur ; l'accueil a aussi une section « Discussions ».
    auto onglet = [&](const std::string& nom) {
        // Finds the tab by its role, which tells it from the home section also named « Discussions
        // », and returns false if it cannot be clicked. As the lambda returns a bool, it is the
        // caller that asserts.
        std::optional<Accessibilite::Element> e;
        // The result of the wait is dropped because e holds the same answer: it stays empty if the
        // tab has not come within 10 s.
        ProgrammeReel::attendre([&] { return (e = Accessibilite::trouver(q.pid(), nom, "radio button")).has_value(); },
                                10000);
        if (!e || e->largeur <= 0)
            return false;
        // Clicks the centre of the tab. The width was checked above because an element with no
        // extent has no point to aim at.
        ProgrammeReel::cliquer(e->x + e->largeur / 2, e->y + e->hauteur / 2);
        return true;
    };
    ASSERT_TRUE(onglet("Discussions")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(contient("Plan de la présentation Orion")) << Accessibilite::decrire(q.pid());
    ProgrammeReel::attendre([] { return false; }, 600);
    capturer(u"onglet-discussions-app-clair.png"_qs);
    ASSERT_TRUE(onglet("Notes")) << Accessibilite::decrire(q.pid());
    EXPECT_TRUE(contient("Brasserie du Port")) << Accessibilite::decrire(q.pid());
    portail.definirSchema(1);
    ProgrammeReel::attendre([] { return false; }, 800);
    capturer(u"onglet-notes-app-sombre.png"_qs);
}
