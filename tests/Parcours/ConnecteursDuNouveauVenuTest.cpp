// Un serveur MCP tel qu'un nouveau venu l'ajoute, dans le vrai programme
// contre la doublure : depuis le catalogue des connecteurs, une adresse
// vérifiée, le mode par un en-tête personnalisé (son nom, sa valeur masquée),
// les outils lus avec cet en-tête, l'ajout ; puis, sur l'écran du serveur, ses
// outils tous bloqués l'éteignent et un outil permis le rallume. La valeur de
// l'en-tête ne se lit nulle part : ni au bus d'accessibilité, ni dans ce que
// le programme écrit, ni dans ses dossiers. Les serveurs de la démonstration
// ont chacun la rangée de leur état, et le menu de leur carte agit contre la
// doublure ; ceux que l'organisation a retirés vont sous « Connecteurs
// inactifs ». Les captures vont dans build/rendus/connecteurs-*.png.

#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/MessagesDeQt.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QDirIterator>
#include <QtCore/QFile>

#include <memory>
#include <optional>
#include <string>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace ConnecteursDuNouveauVenu {

const QString valeurSecrete = u"Bearer jeton-du-nouveau-venu"_qs;

void cliquerAuCentre(const Element& e) {
    cliquer(e.x + e.largeur / 2, e.y + e.hauteur / 2);
}

// Un fichier du dossier qui porte ce texte ; "" quand aucun.
QString fichierQuiPorte(const QString& dossier, const QByteArray& texte) {
    QDirIterator it(dossier, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(texte))
            return f.fileName();
    }
    return {};
}

}  // namespace ConnecteursDuNouveauVenu

namespace {

namespace C = ConnecteursDuNouveauVenu;

class ConnecteursDansLeProgramme : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        demarrerEtConnecter();
    }
    void capturerLesDeux(const QString& nom) { capturerEnClairEtEnSombre(u"connecteurs-nouveau-venu"_qs, nom); }
    // L'état que dit le badge de la carte du serveur, et la phrase de cet état.
    ::testing::AssertionResult carteDit(const std::string& etat, bool phraseDEteint) {
        const bool vu = attendre(
            [&] {
                return Accessibilite::trouver(pid(), etat) &&
                       Accessibilite::trouver(pid(),
                                              "Tous ses outils sont bloqués : l'assistant ne l'appelle plus. "
                                              "Permettez-en un dans « Outils » pour le rallumer.")
                               .has_value() == phraseDEteint;
            },
            10000);
        if (vu)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << etat << "\n" << Accessibilite::decrire(pid());
    }
};

}  // namespace

TEST_F(ConnecteursDansLeProgramme, unServeurAjouteAvecUnEnTetePuisEteintEtRallume) {
    ASSERT_TRUE(Accessibilite::presser(pid(), "Connecteurs")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Découvrir", 10000)) << Accessibilite::decrire(pid());
    const auto onglet = Accessibilite::trouver(pid(), "Découvrir");
    ASSERT_TRUE(onglet) << Accessibilite::decrire(pid());
    C::cliquerAuCentre(*onglet);
    ASSERT_TRUE(q->montre("Ajouter un serveur à vous", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(espaceSur("Ajouter un serveur à vous"));
    ASSERT_TRUE(q->montre("Ajouter un connecteur", 10000)) << Accessibilite::decrire(pid());

    // L'adresse vérifiée, puis le mode par un en-tête, choisi au clavier.
    ASSERT_TRUE(q->aLeClavier("Adresse", 5000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->saisir("Adresse", u"https://outils.exemple.test/mcp"_qs)) << Accessibilite::decrire(pid());
    touche(u"Return"_qs);
    ASSERT_TRUE(q->montre("En-tête personnalisé", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(espaceSur("En-tête personnalisé"));
    ASSERT_TRUE(q->montre("Nom de l'en-tête", 10000)) << Accessibilite::decrire(pid());
    // La rangée choisie garde le focus ; la tabulation mène aux deux champs.
    ASSERT_TRUE(q->focalise("En-tête personnalisé", 5000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->tabulerJusqua("Nom de l'en-tête", 3)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->saisir("Nom de l'en-tête", u"X-Api-Key"_qs)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->tabulerJusqua("Valeur de l'en-tête", 2)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->saisir("Valeur de l'en-tête", C::valeurSecrete, true)) << Accessibilite::decrire(pid());
    // Masquée : le bus ne la lit pas.
    const auto lu = Accessibilite::texteDuFocus(pid());
    ASSERT_TRUE(lu);
    EXPECT_EQ(QString::fromStdString(lu->texte).indexOf(u"jeton"_qs), -1);

    // Les outils lus avec cet en-tête, puis l'ajout.
    ASSERT_TRUE(Accessibilite::presser(pid(), "Lire les outils avec cet identifiant")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Comportement de chercher", 10000)) << Accessibilite::decrire(pid());
    const auto ajouter = [&] { return Accessibilite::trouver(pid(), "Ajouter le connecteur"); };
    ASSERT_TRUE(attendre([&] { return ajouter() && ajouter()->actif; }, 5000)) << Accessibilite::decrire(pid());
    capturerLesDeux(u"ajout"_qs);
    ASSERT_TRUE(Accessibilite::presser(pid(), "Ajouter le connecteur")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(attendre([&] { return !ajouter(); }, 10000)) << Accessibilite::decrire(pid());

    // Sa rangée sous « Les vôtres » mène à l'écran du serveur, actif.
    const auto votres = Accessibilite::trouver(pid(), "Les vôtres");
    ASSERT_TRUE(votres) << Accessibilite::decrire(pid());
    C::cliquerAuCentre(*votres);
    const std::string rangee = "outils.exemple.test, outils.exemple.test, Serveur MCP";
    ASSERT_TRUE(q->montre(rangee, 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), rangee)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("outils.exemple.test · En-tête personnalisé", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(carteDit("Actif", false));

    // Tout bloqué dans ses outils : il s'éteint ; un outil permis le rallume.
    struct Pas {
        const char* comportement;
        const char* etat;
        bool phrase;
    };
    for (const Pas& p : {Pas{"Bloquer", "Éteint", true}, Pas{"Autoriser", "Actif", false}}) {
        SCOPED_TRACE(p.comportement);
        ASSERT_TRUE(Accessibilite::presser(pid(), "Outils")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->montre("Comportement de tous les outils du groupe « Autres outils »", 10000))
            << Accessibilite::decrire(pid());
        ASSERT_TRUE(Accessibilite::presser(pid(), p.comportement)) << Accessibilite::decrire(pid());
        patienter(500);
        touche(u"Escape"_qs);
        ASSERT_TRUE(attendre(
            [&] {
                return !Accessibilite::trouver(pid(), "Comportement de tous les outils du groupe « Autres outils »");
            },
            5000))
            << Accessibilite::decrire(pid());
        ASSERT_TRUE(carteDit(p.etat, p.phrase));
        if (p.phrase)
            capturerLesDeux(u"eteint"_qs);
    }

    // La valeur de l'en-tête n'est ni écrite par le programme ni gardée dans ses dossiers.
    EXPECT_EQ(q->journal().indexOf(u"jeton-du-nouveau-venu"_qs), -1);
    EXPECT_EQ(C::fichierQuiPorte(dossier.path(), "jeton-du-nouveau-venu"), QString());
}

// Les serveurs de la démonstration, chacun sous la rangée de son état (aucun
// sous « Connecteurs inactifs », que rien ne retire ici) ; le menu de la carte
// d'un serveur arrêté le relance (« Actualiser les outils »), puis le retire,
// et son écran se referme ; celui qui attend sa connexion l'offre en bouton
// principal, ses outils passés dans le menu.
TEST_F(ConnecteursDansLeProgramme, chaqueServeurSousSonEtatEtLeMenuDeSaCarte) {
    ASSERT_TRUE(Accessibilite::presser(pid(), "Connecteurs")) << Accessibilite::decrire(pid());
    const std::string carnets = "Carnets de l'équipe, mcp.carnets.test, Serveur MCP";
    const std::string tickets = "Tickets du support, tickets.quorel.test, Serveur MCP";
    const std::string wiki = "Ancien wiki, wiki.quorel.test, Serveur MCP";
    for (const auto& rangee : {carnets, tickets, wiki})
        ASSERT_TRUE(q->montre(rangee, 10000)) << rangee << "\n" << Accessibilite::decrire(pid());
    EXPECT_TRUE(q->montre("Arrêté", 5000)) << Accessibilite::decrire(pid());
    for (const auto& e : Accessibilite::elements(pid()))
        EXPECT_EQ(e.nom.rfind("Serveurs en pause", 0), std::string::npos) << e.nom;
    capturerLesDeux(u"rangees"_qs);

    // L'arrêté : sa carte seule, sous son nom ; son menu le relance.
    ASSERT_TRUE(Accessibilite::presser(pid(), wiki)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("wiki.quorel.test · Sans identification", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Ce serveur ne répondait plus. « Actualiser les outils » le relance.", 5000))
        << Accessibilite::decrire(pid());
    EXPECT_FALSE(Accessibilite::trouver(pid(), "tickets.quorel.test · Clé d'accès")) << Accessibilite::decrire(pid());
    EXPECT_FALSE(Accessibilite::trouver(pid(), "Connecteurs inactifs")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Actions du connecteur")) << Accessibilite::decrire(pid());
    for (const char* entree : {"Actualiser les outils", "Modifier", "Retirer"})
        ASSERT_TRUE(q->montre(entree, 5000)) << entree << "\n" << Accessibilite::decrire(pid());
    capturerLesDeux(u"menu-arrete"_qs);
    ASSERT_TRUE(Accessibilite::presser(pid(), "Actualiser les outils")) << Accessibilite::decrire(pid());
    EXPECT_TRUE(q->montre("Outils actualisés.", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(carteDit("Actif", false));
    EXPECT_FALSE(Accessibilite::trouver(pid(), "Ce serveur ne répondait plus. « Actualiser les outils » le relance."))
        << Accessibilite::decrire(pid());

    // Retiré par son menu, après confirmation : l'écran de ce seul serveur se referme.
    ASSERT_TRUE(Accessibilite::presser(pid(), "Actions du connecteur")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Retirer", 5000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Retirer")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Retirer ce connecteur ?", 10000)) << Accessibilite::decrire(pid());
    const auto confirmer = Accessibilite::trouver(pid(), "Retirer", "push button");
    ASSERT_TRUE(confirmer) << Accessibilite::decrire(pid());
    C::cliquerAuCentre(*confirmer);
    EXPECT_TRUE(q->montre("Connecteur retiré.", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(pid(), wiki) && q->montre(tickets, 500); }, 15000))
        << Accessibilite::decrire(pid());

    // À connecter : la connexion est le bouton principal, les outils passent dans le menu.
    ASSERT_TRUE(Accessibilite::presser(pid(), carnets)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("mcp.carnets.test · Connexion OAuth", 10000)) << Accessibilite::decrire(pid());
    EXPECT_TRUE(q->montre("Vous autorisez l'accès sur mcp.carnets.test.", 5000)) << Accessibilite::decrire(pid());
    const auto connecter = Accessibilite::trouver(pid(), "Connecter", "push button");
    ASSERT_TRUE(connecter) << Accessibilite::decrire(pid());
    EXPECT_TRUE(connecter->actif);
    ASSERT_TRUE(Accessibilite::presser(pid(), "Actions du connecteur")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Outils", 5000)) << Accessibilite::decrire(pid());
    const auto actualiser = Accessibilite::trouver(pid(), "Actualiser les outils");
    ASSERT_TRUE(actualiser) << Accessibilite::decrire(pid());
    EXPECT_FALSE(actualiser->actif);
    capturerLesDeux(u"menu-a-connecter"_qs);
    touche(u"Escape"_qs);
}

namespace {

// La doublure dans le processus du test, ses serveurs retirés par l'organisation.
class ConnecteursRetiresParLOrganisation : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        serveur.demontrer(Doublure::email.toStdString(), Demonstration{});
        serveur.deposer("/serveursMcp/vue", R"({"autorise":false,
            "avertissement":"Un serveur MCP voit ce que l'assistant lui transmet.",
            "motif":"Votre organisation a retiré les connecteurs personnels.",
            "serveurs":[],
            "inertes":{"phrase":"Ces serveurs ne servent plus : vous pouvez seulement les retirer.",
                       "serveurs":[{"id":"srv_demo_wiki","nom":"Ancien wiki","hote":"wiki.quorel.test",
                                    "etatLibelle":"Inactif"}]}})");
        serveur.demarrer("127.0.0.1", 0);
    }
    void TearDown() override {
        serveur.arreter();
        Plateforme::StockageCookiesSecrets().effacer();
    }
    ServeurLocal serveur;
};

}  // namespace

// Les serveurs que l'organisation a retirés vont ensemble sous une rangée
// inerte ; elle pousse « Connecteurs inactifs » : le refus, la phrase, la carte
// du serveur qui n'offre que son retrait, et ni ajout ni autre carte.
TEST_F(ConnecteursRetiresParLOrganisation, lesServeursRetiresSousLesConnecteursInactifs) {
    Quorel q(QString::fromStdString(serveur.base()), dossier);
    q.seConnecter();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(q.montre("Nouvelle conversation", 30000)) << q.journal().toStdString();
    ASSERT_TRUE(Accessibilite::presser(q.pid(), "Connecteurs")) << Accessibilite::decrire(q.pid());
    const std::string rangee = "Serveurs retirés, 1 serveur inactif, Serveur MCP";
    ASSERT_TRUE(q.montre(rangee, 10000)) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Ancien wiki, wiki.quorel.test, Serveur MCP"))
        << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(Accessibilite::presser(q.pid(), rangee)) << Accessibilite::decrire(q.pid());
    ASSERT_TRUE(q.montre("Connecteurs inactifs", 10000)) << Accessibilite::decrire(q.pid());
    for (const char* texte : {"Votre organisation a retiré les connecteurs personnels.",
                              "Ces serveurs ne servent plus : vous pouvez seulement les retirer.", "Ancien wiki",
                              "wiki.quorel.test", "Retirer"})
        EXPECT_TRUE(q.montre(texte, 5000)) << texte << "\n" << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Ajouter un connecteur")) << Accessibilite::decrire(q.pid());
    EXPECT_FALSE(Accessibilite::trouver(q.pid(), "Actions du connecteur")) << Accessibilite::decrire(q.pid());
    capturer(u"connecteurs-inactifs-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"connecteurs-inactifs-sombre.png"_qs);
}
