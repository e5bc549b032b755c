// Un serveur MCP tel qu'un nouveau venu l'ajoute, dans le vrai programme
// contre la doublure : depuis le catalogue des connecteurs, une adresse
// vérifiée, le mode par un en-tête personnalisé (son nom, sa valeur masquée),
// les outils lus avec cet en-tête, l'ajout ; puis, sur l'écran du serveur, ses
// outils tous bloqués l'éteignent et un outil permis le rallume. La valeur de
// l'en-tête ne se lit nulle part : ni au bus d'accessibilité, ni dans ce que
// le programme écrit, ni dans ses dossiers. Les captures vont dans
// build/rendus/connecteurs-nouveau-venu-*.png.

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
