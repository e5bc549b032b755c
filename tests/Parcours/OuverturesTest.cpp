// Des ouvertures du vrai programme contre la doublure et sa bibliothèque de
// démonstration, un compte membre de deux organisations : une note à titres
// ouverte depuis la liste des notes (deux fois) puis depuis la recherche ; un
// autre espace choisi dans « Mes espaces », puis le premier ; des pages
// ouvertes dans un autre écran (les réglages, un projet, les connecteurs)
// quittées par la barre latérale. Chaque fois le programme vit, sa fenêtre
// principale reste et montre où l'on va, et rien de ce qu'il écrit ne le dit
// mal formé. Les captures vont dans build/rendus/ouvertures-*.png.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <optional>
#include <string>
#include <vector>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace Ouvertures {

const QString premierEspace = u"Chantiers du Port"_qs;
const QString secondEspace = u"Atelier Lumière"_qs;
// Une note à titres de la bibliothèque de démonstration.
constexpr const char* noteATitres = "Brasserie du Port : suivi hebdomadaire";

bool commencePar(const std::string& texte, const std::string& debut) {
    return texte.rfind(debut, 0) == 0;
}

// Le premier élément visible que `choisir` retient.
std::optional<Element> chercher(long pid, const std::function<bool(const Element&)>& choisir) {
    for (const Element& e : Accessibilite::elements(pid))
        if (choisir(e))
            return e;
    return std::nullopt;
}

std::optional<Element> attendreElement(long pid, const std::function<bool(const Element&)>& choisir,
                                       int delaiMs = 15000) {
    std::optional<Element> trouve;
    attendre(
        [&] {
            trouve = chercher(pid, choisir);
            return trouve.has_value();
        },
        delaiMs);
    return trouve;
}

void cliquerAuCentre(const Element& e) {
    cliquer(e.x + e.largeur / 2, e.y + e.hauteur / 2);
}

// Les éléments de la fenêtre principale : le cadre qui porte la barre latérale.
std::vector<Element> principale(long pid) {
    std::vector<std::vector<Element>> fenetres;
    for (const Element& e : Accessibilite::elements(pid)) {
        if (e.role == "frame" || e.role == "dialog" || fenetres.empty())
            fenetres.emplace_back();
        fenetres.back().push_back(e);
    }
    for (auto& f : fenetres)
        for (const Element& e : f)
            if (e.role == "push button" && e.nom == "Nouvelle conversation")
                return f;
    return {};
}

}  // namespace Ouvertures

namespace {

namespace O = Ouvertures;

class OuverturesReelles : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        demarrerLaDoublure(QStringList{u"--bibliotheque"_qs, u"--organisation"_qs, O::premierEspace,
                                       u"--organisation"_qs, O::secondEspace});
        q = std::make_unique<Quorel>(doublure->base(), dossier);
        q->seConnecter();
        if (HasFatalFailure())
            return;
        // Deux organisations : le choix de l'espace, puis la vue principale.
        ASSERT_TRUE(q->montre("Choisissez votre espace", 30000)) << Accessibilite::decrire(q->pid());
        ASSERT_TRUE(Accessibilite::presser(q->pid(), O::premierEspace.toStdString()))
            << Accessibilite::decrire(q->pid());
        ASSERT_TRUE(principaleMontre("Accueil", 30000));
    }
    void TearDown() override {
        if (!q)
            return;
        // Ce que le programme a écrit ne le dit jamais mal formé.
        for (const QString& ligne : q->journal().split(u'\n'))
            EXPECT_FALSE(Tests::ditLeProgrammeMalForme(ligne)) << ligne.toStdString();
        q.reset();
        doublure.reset();
    }

    // Le programme vit, et sa fenêtre principale (la barre latérale) montre
    // l'écran `destination` ; sinon ce qui en reste se décrit.
    ::testing::AssertionResult principaleMontre(const std::string& destination, int delaiMs = 15000) {
        const bool montree = attendre(
            [&] {
                if (q->processus().state() != QProcess::Running)
                    return true;
                // Le titre de la fenêtre, ou l'écran qui porte ce nom.
                const auto f = O::principale(pid());
                for (const Element& e : f)
                    if ((e.role == "frame" || e.role == "filler") && e.nom == destination)
                        return true;
                return false;
            },
            delaiMs);
        if (q->processus().state() != QProcess::Running)
            return ::testing::AssertionFailure()
                   << "le programme est sorti (code " << q->processus().exitCode() << ", "
                   << (q->processus().exitStatus() == QProcess::CrashExit ? "planté" : "sortie normale")
                   << ") avant de montrer « " << destination << " »\n"
                   << q->journal().right(3000).toStdString();
        if (!montree || O::principale(pid()).empty())
            return ::testing::AssertionFailure() << "la fenêtre principale ne montre pas « " << destination << " »\n"
                                                 << Accessibilite::decrire(pid());
        return ::testing::AssertionSuccess();
    }

    // Le bouton de ce nom dans la barre latérale : le plus à gauche de ce nom.
    ::testing::AssertionResult choisirDansLaBarre(const std::string& nom) {
        std::optional<Element> gauche;
        for (const Element& e : Accessibilite::elements(pid()))
            if (e.role == "push button" && e.nom == nom && (!gauche || e.x < gauche->x))
                gauche = e;
        if (!gauche)
            return ::testing::AssertionFailure() << "pas de « " << nom << " » dans la barre\n"
                                                 << Accessibilite::decrire(pid());
        O::cliquerAuCentre(*gauche);
        return ::testing::AssertionSuccess();
    }

    // Un bouton de ce nom dans la colonne de détail : à droite de la barre latérale
    // (le plus à gauche des « Nouvelle conversation » est le sien).
    std::optional<Element> dansLeDetail(const std::string& nom) {
        return O::attendreElement(pid(), [&](const Element& e) {
            if (e.role != "push button" || e.nom != nom)
                return false;
            std::optional<Element> barre;
            for (const Element& b : Accessibilite::elements(pid()))
                if (b.role == "push button" && b.nom == "Nouvelle conversation" && (!barre || b.x < barre->x))
                    barre = b;
            return barre && e.x >= barre->x + barre->largeur;
        });
    }

    // Réglages, puis la rangée `page` : l'écran de ce titre poussé dans la colonne.
    void ouvrirLesReglages(const std::string& page, const std::string& titre) {
        ASSERT_TRUE(choisirDansLaBarre("Réglages"));
        ASSERT_TRUE(principaleMontre("Réglages"));
        ASSERT_TRUE(q->montre(page)) << Accessibilite::decrire(pid());
        ASSERT_TRUE(Accessibilite::presser(pid(), page)) << page << "\n" << Accessibilite::decrire(pid());
        ASSERT_TRUE(principaleMontre(titre)) << page;
        ASSERT_TRUE(Accessibilite::trouver(pid(), "Retour", "push button")) << page;
    }

    // La note à titres montrée, avec le rail de son sommaire, dans la fenêtre dont le titre la nomme.
    ::testing::AssertionResult noteMontree(const std::string& titre) {
        const auto cadre = O::attendreElement(
            pid(), [&](const Element& e) { return e.role == "frame" && O::commencePar(e.nom, titre); }, 20000);
        const bool rail = q->montre("Sommaire de la note", 20000) && q->montre("Titre de la note", 5000);
        if (q->processus().state() != QProcess::Running)
            return ::testing::AssertionFailure() << "le programme est sorti en ouvrant « " << titre << " »\n"
                                                 << q->journal().right(3000).toStdString();
        if (!cadre || !rail)
            return ::testing::AssertionFailure() << "la note « " << titre << " » ne se montre pas\n"
                                                 << Accessibilite::decrire(pid());
        return ::testing::AssertionSuccess();
    }

    // Dans « Mes espaces », l'espace de ce nom ; coché quand il est l'espace actif.
    std::optional<Element> espace(const QString& nom) {
        return O::attendreElement(pid(), [&](const Element& e) {
            return e.role == "check box" && O::commencePar(e.nom, nom.toStdString() + ",");
        });
    }
};

}  // namespace

// La note est ouverte depuis la liste des notes, une autre, puis elle de
// nouveau (son texte est alors déjà connu quand sa page se construit) ; puis
// depuis un résultat de la recherche, dans sa fenêtre.
TEST_F(OuverturesReelles, uneNoteATitresDepuisLaBibliothequePuisDepuisLaRecherche) {
    ASSERT_TRUE(choisirDansLaBarre("Notes"));
    ASSERT_TRUE(principaleMontre("Notes"));
    const auto brasserieDansLaListe = [&] {
        return O::attendreElement(
            pid(), [&](const Element& e) { return e.role == "list item" && O::commencePar(e.nom, O::noteATitres); });
    };
    auto brasserie = brasserieDansLaListe();
    ASSERT_TRUE(brasserie) << Accessibilite::decrire(pid());
    O::cliquerAuCentre(*brasserie);
    ASSERT_TRUE(noteMontree(O::noteATitres));
    capturer(u"ouvertures-note-de-la-bibliotheque.png"_qs);

    // Une autre note de la même colonne (une rangée de sa forme), puis la première de nouveau.
    const auto autre = O::attendreElement(pid(), [&](const Element& e) {
        return e.role == "list item" && e.x == brasserie->x && e.hauteur == brasserie->hauteur &&
               !O::commencePar(e.nom, O::noteATitres);
    });
    ASSERT_TRUE(autre) << Accessibilite::decrire(pid());
    O::cliquerAuCentre(*autre);
    ASSERT_TRUE(O::attendreElement(pid(), [&](const Element& e) { return e.role == "frame" && e.nom == autre->nom; }))
        << Accessibilite::decrire(pid());
    brasserie = brasserieDansLaListe();
    ASSERT_TRUE(brasserie) << Accessibilite::decrire(pid());
    O::cliquerAuCentre(*brasserie);
    ASSERT_TRUE(noteMontree(O::noteATitres));

    // Rechercher, puis la note parmi les résultats.
    ASSERT_TRUE(choisirDansLaBarre("Rechercher"));
    ASSERT_TRUE(principaleMontre("Rechercher"));
    ASSERT_TRUE(q->focalise("Discussions, notes, documents, fichiers")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->saisir("Discussions, notes, documents, fichiers", u"Brasserie du Port"_qs))
        << Accessibilite::decrire(pid());
    const auto resultat = O::attendreElement(
        pid(), [&](const Element& e) { return e.role == "push button" && O::commencePar(e.nom, O::noteATitres); });
    ASSERT_TRUE(resultat) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), resultat->nom));
    ASSERT_TRUE(noteMontree(resultat->nom));
    EXPECT_TRUE(principaleMontre("Rechercher"));
    capturer(u"ouvertures-note-de-la-recherche.png"_qs);
}

// Un autre espace choisi dans « Mes espaces » défait les écrans de l'ancien,
// la barre latérale comprise : le programme reste, dans le nouvel espace, puis
// revient au premier. « Mes espaces » s'ouvre en feuille depuis l'en-tête de
// la barre latérale (la barre qui la présente part avec l'ancien espace), puis
// comme page des réglages.
TEST_F(OuverturesReelles, unAutreEspacePuisLePremierDansMesEspaces) {
    const auto actif = [&](const QString& nom) {
        const auto rangee = espace(nom);
        return rangee && rangee->coche;
    };
    const auto changer = [&](const QString& depuis, const QString& vers, bool enFeuille) {
        if (enFeuille) {
            ASSERT_TRUE(choisirDansLaBarre(depuis.toStdString()));
            const auto feuille = O::attendreElement(pid(), [](const Element& e) { return e.role == "dialog"; });
            ASSERT_TRUE(feuille) << Accessibilite::decrire(pid());
            // La feuille tient tout son texte : la note du pied entière dans son cadre.
            const auto note = O::attendreElement(pid(), [](const Element& e) {
                return e.role == "label" && O::commencePar(e.nom, "Changer d'espace change l'historique");
            });
            ASSERT_TRUE(note) << Accessibilite::decrire(pid());
            EXPECT_GT(note->hauteur, 0);
            EXPECT_GE(note->y, feuille->y);
            EXPECT_LE(note->y + note->hauteur, feuille->y + feuille->hauteur)
                << "note " << note->y << "+" << note->hauteur << ", feuille " << feuille->y << "+" << feuille->hauteur;
            if (depuis == O::premierEspace) {
                patienter(600);
                capturer(u"ouvertures-mes-espaces-clair.png"_qs);
                portail.definirSchema(1);
                patienter(800);
                capturer(u"ouvertures-mes-espaces-sombre.png"_qs);
                portail.definirSchema(2);
                patienter(500);
            }
        } else {
            ASSERT_NO_FATAL_FAILURE(ouvrirLesReglages("Mes espaces", "Mes espaces"));
        }
        ASSERT_TRUE(actif(depuis)) << Accessibilite::decrire(pid());
        const auto rangee = espace(vers);
        ASSERT_TRUE(rangee) << Accessibilite::decrire(pid());
        ASSERT_FALSE(rangee->coche) << vers.toStdString();
        O::cliquerAuCentre(*rangee);
        // Le nouvel espace revient à l'accueil ; l'en-tête de la barre le nomme.
        ASSERT_TRUE(principaleMontre("Accueil", 30000)) << vers.toStdString();
        EXPECT_TRUE(O::attendreElement(pid(), [&](const Element& e) {
            return e.role == "push button" && e.nom == vers.toStdString();
        })) << Accessibilite::decrire(pid());
        EXPECT_FALSE(Accessibilite::trouver(pid(), "", "dialog")) << Accessibilite::decrire(pid());
    };
    for (const bool enFeuille : {true, false}) {
        ASSERT_NO_FATAL_FAILURE(changer(O::premierEspace, O::secondEspace, enFeuille)) << enFeuille;
        if (enFeuille)
            capturer(u"ouvertures-second-espace.png"_qs);
        ASSERT_NO_FATAL_FAILURE(changer(O::secondEspace, O::premierEspace, enFeuille)) << enFeuille;
    }
    // Le premier espace est de nouveau l'espace actif.
    ASSERT_NO_FATAL_FAILURE(ouvrirLesReglages("Mes espaces", "Mes espaces"));
    EXPECT_TRUE(actif(O::premierEspace)) << Accessibilite::decrire(pid());
}

// Une page ouverte dans un autre écran, quittée par une rangée de la barre
// latérale sans revenir d'abord : la page part, la fenêtre reste et montre la
// destination choisie.
TEST_F(OuverturesReelles, unePageOuverteDansUnAutreEcranQuitteeParLaBarreLaterale) {
    struct Cas {
        const char* page;
        const char* titre;
        const char* destination;
    };
    for (const Cas& c :
         {Cas{"Apparence", "Apparence", "Notes"}, Cas{"Mes préférences", "Mes préférences", "Accueil"},
          Cas{"Personnalité", "Personnalités", "Projets"}, Cas{"Ma mémoire", "Ma mémoire", "Rechercher"}}) {
        ASSERT_NO_FATAL_FAILURE(ouvrirLesReglages(c.page, c.titre));
        ASSERT_TRUE(choisirDansLaBarre(c.destination)) << c.page;
        ASSERT_TRUE(principaleMontre(c.destination)) << c.page;
        EXPECT_FALSE(Accessibilite::trouver(pid(), c.titre, "filler")) << c.page;
    }
    capturer(u"ouvertures-reglages-quittes.png"_qs);

    // Un projet, puis sa propre « Nouvelle conversation ».
    ASSERT_TRUE(choisirDansLaBarre("Projets"));
    ASSERT_TRUE(principaleMontre("Projets"));
    const auto projet = dansLeDetail("Lancement Orion");
    ASSERT_TRUE(projet) << Accessibilite::decrire(pid());
    O::cliquerAuCentre(*projet);
    ASSERT_TRUE(principaleMontre("Lancement Orion"));
    const auto nouvelle = dansLeDetail("Nouvelle conversation");
    ASSERT_TRUE(nouvelle) << Accessibilite::decrire(pid());
    O::cliquerAuCentre(*nouvelle);
    ASSERT_TRUE(principaleMontre("Nouvelle conversation"));

    // L'écran d'un serveur arrêté, poussé depuis sa rangée, puis l'accueil.
    ASSERT_TRUE(choisirDansLaBarre("Connecteurs"));
    ASSERT_TRUE(principaleMontre("Connecteurs"));
    const auto arrete = O::attendreElement(
        pid(), [](const Element& e) { return e.role == "push button" && O::commencePar(e.nom, "Ancien wiki"); });
    ASSERT_TRUE(arrete) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), arrete->nom));
    ASSERT_TRUE(principaleMontre("Ancien wiki"));
    ASSERT_TRUE(choisirDansLaBarre("Accueil"));
    ASSERT_TRUE(principaleMontre("Accueil"));
}
