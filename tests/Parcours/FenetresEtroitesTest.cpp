// Le vrai programme dans une fenêtre étroite et sur un petit écran, contre la
// doublure et sa bibliothèque de démonstration : à 700 points de large, la
// fenêtre principale passe aux onglets et chaque écran tient dans sa largeur
// (les boutons de l'en-tête de l'accueil côte à côte, sans se couvrir ; une
// note ouverte garde ses boutons du pied entiers) ; sur un écran de 1280 × 720,
// chaque écran de la barre latérale et la fenêtre d'une note tiennent dans
// l'écran, ses feuilles (commentaires, partage, historique) dans la fenêtre.
// Chaque écran est capturé en clair et en sombre : build/rendus/etroite-*.png
// et petit-ecran-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/EcranDeTaille.h"
#include "tests/commun/MessagesDeQt.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QFile>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace FenetresEtroites {

constexpr const char* noteATitres = "Brasserie du Port : suivi hebdomadaire";

bool commencePar(const std::string& texte, const std::string& debut) {
    return texte.rfind(debut, 0) == 0;
}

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

std::string decrireElement(const Element& e) {
    return e.role + " « " + e.nom + " » " + std::to_string(e.x) + "," + std::to_string(e.y) + " " +
           std::to_string(e.largeur) + "×" + std::to_string(e.hauteur);
}

bool dedans(const Element& e, const Element& cadre, int tolerance = 1) {
    return e.x >= cadre.x - tolerance && e.y >= cadre.y - tolerance &&
           e.x + e.largeur <= cadre.x + cadre.largeur + tolerance &&
           e.y + e.hauteur <= cadre.y + cadre.hauteur + tolerance;
}

bool secoupent(const Element& a, const Element& b) {
    return a.x < b.x + b.largeur && b.x < a.x + a.largeur && a.y < b.y + b.hauteur && b.y < a.y + a.hauteur;
}

// La fenêtre de l'application qui porte un élément de ce nom et de ce rôle.
std::optional<Accessibilite::Fenetre> fenetreDe(long pid, const std::string& nom, const std::string& role) {
    for (auto& f : Accessibilite::fenetres(pid))
        for (const Element& e : f.elements)
            if (e.nom == nom && (role.empty() || e.role == role))
                return f;
    return std::nullopt;
}

// Les boutons d'une fenêtre qui débordent de son cadre en largeur : un bouton
// coupé par le bord droit de la fenêtre.
std::vector<Element> boutonsQuiDebordent(const Accessibilite::Fenetre& f) {
    std::vector<Element> hors;
    for (const Element& e : f.elements)
        if (e.role == "push button" && e.largeur > 0 && e.hauteur > 0 &&
            (e.x < f.cadre.x - 1 || e.x + e.largeur > f.cadre.x + f.cadre.largeur + 1))
            hors.push_back(e);
    return hors;
}

std::string lister(const std::vector<Element>& elements) {
    std::string s;
    for (const Element& e : elements)
        s += decrireElement(e) + "\n";
    return s;
}

// Un bouton tient son libellé : au moins 5 points par caractère.
bool entier(const Element& e) {
    return e.largeur >= int(QString::fromStdString(e.nom).size()) * 5;
}

// Un second écran X de 1280 × 720, le temps d'un test.
class PetitEcran : public ProgrammeReel::EcranDeTaille {
public:
    PetitEcran() : EcranDeTaille(1280, 720) {}
};

}  // namespace FenetresEtroites

namespace {

namespace FE = FenetresEtroites;

class FenetresEtroitesReelles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(portail.ouvrir(false));
        Plateforme::StockageCookiesSecrets().effacer();
        doublure = std::make_unique<Doublure>(QStringList{u"--bibliotheque"_qs});
        ASSERT_FALSE(doublure->base().isEmpty()) << doublure->sortie().toStdString();
    }
    void TearDown() override {
        if (q) {
            for (const QString& ligne : q->journal().split(u'\n'))
                EXPECT_FALSE(Tests::ditLeProgrammeMalForme(ligne)) << ligne.toStdString();
        }
        q.reset();
        doublure.reset();
    }

    void lancer() {
        q = std::make_unique<Quorel>(doublure->base(), dossier);
        q->seConnecter();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(q->montre("Nouvelle conversation", 30000)) << q->journal().toStdString();
        ASSERT_TRUE(q->montre("Voici ce qui vous attend.", 20000)) << Accessibilite::decrire(pid());
        // La carte d'annonce de la démonstration, remise à plus tard : les écrans se voient entiers.
        if (q->montre("Plus tard", 5000)) {
            Accessibilite::presser(pid(), "Plus tard");
            attendre([&] { return !Accessibilite::trouver(pid(), "Plus tard"); }, 5000);
        }
    }
    // Un onglet de la disposition compacte, cliqué.
    bool choisirLOnglet(const std::string& nom) {
        const auto o = Accessibilite::trouver(pid(), nom, "radio button");
        if (o)
            FE::cliquerAuCentre(*o);
        return o.has_value();
    }
    long pid() const { return q->pid(); }
    // La feuille ouverte, s'il y en a une.
    std::optional<Accessibilite::Fenetre> feuilleOuverte() {
        for (auto& f : Accessibilite::fenetres(pid()))
            if (f.cadre.role == "dialog")
                return f;
        return std::nullopt;
    }

    // L'écran en clair puis en sombre, rendu au clair.
    void capturerLesDeux(const QString& nom) {
        patienter(600);
        capturer(nom + u"-clair.png"_qs);
        portail.definirSchema(1);
        patienter(900);
        capturer(nom + u"-sombre.png"_qs);
        portail.definirSchema(2);
        patienter(700);
    }

    // La fenêtre principale : celle qui porte l'onglet « Plus » ou la rangée « Accueil ».
    std::optional<Accessibilite::Fenetre> principale() {
        for (auto& f : Accessibilite::fenetres(pid()))
            if (f.cadre.role == "frame")
                for (const Element& e : f.elements)
                    if ((e.role == "radio button" && e.nom == "Plus") ||
                        (e.role == "push button" && e.nom == "Nouvelle conversation"))
                        return f;
        return std::nullopt;
    }

    // Aucun bouton de la fenêtre principale ne passe son bord.
    void verifierQueToutTient(const std::string& ecran) {
        const auto f = principale();
        ASSERT_TRUE(f) << ecran << "\n" << Accessibilite::decrire(pid());
        const auto hors = FE::boutonsQuiDebordent(*f);
        EXPECT_TRUE(hors.empty()) << ecran << " : des boutons passent le bord de la fenêtre ("
                                  << FE::decrireElement(f->cadre) << ")\n"
                                  << FE::lister(hors);
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    std::unique_ptr<Doublure> doublure;
    std::unique_ptr<Quorel> q;
};

}  // namespace

// À 700 points de large : les cinq onglets en bas, plus de barre latérale ;
// l'accueil, les discussions, les notes, les projets et chaque rangée de
// « Plus » tiennent dans la largeur. Une note ouverte garde son titre et ses
// boutons du pied entiers.
TEST_F(FenetresEtroitesReelles, aSeptCentsPointsLesOngletsEtChaqueEcranTient) {
    ASSERT_NO_FATAL_FAILURE(lancer());
    const QString id = q->fenetre(u"."_qs);
    ASSERT_FALSE(id.isEmpty());
    xdotool({u"windowsize"_qs, u"--sync"_qs, id, u"700"_qs, u"860"_qs});
    ASSERT_TRUE(attendre([&] { return Accessibilite::trouver(pid(), "Plus", "radio button").has_value(); }, 10000))
        << Accessibilite::decrire(pid());
    {
        const auto f = principale();
        ASSERT_TRUE(f);
        EXPECT_NEAR(f->cadre.largeur, 700, 2);
        for (const char* onglet : {"Accueil", "Discussions", "Notes", "Projets", "Plus"}) {
            const auto o = Accessibilite::trouver(pid(), onglet, "radio button");
            ASSERT_TRUE(o) << onglet << "\n" << Accessibilite::decrire(pid());
            EXPECT_TRUE(FE::dedans(*o, f->cadre)) << FE::decrireElement(*o);
        }
        // La barre latérale est partie : plus de rangée « Nouvelle conversation » à gauche.
        EXPECT_FALSE(Accessibilite::trouver(pid(), "Nouvelle conversation", "push button"))
            << Accessibilite::decrire(pid());
    }

    // L'accueil : les boutons de son en-tête côte à côte, entiers, sans se couvrir.
    ASSERT_TRUE(q->montre("Voici ce qui vous attend.", 10000));
    {
        const auto f = principale();
        ASSERT_TRUE(f);
        const auto salut = Accessibilite::trouver(pid(), "Voici ce qui vous attend.");
        ASSERT_TRUE(salut);
        std::vector<Element> entete;
        for (const Element& e : f->elements)
            if (e.role == "push button" && e.hauteur > 0 && e.y + e.hauteur <= salut->y + salut->hauteur + 80 &&
                e.y >= f->cadre.y)
                entete.push_back(e);
        ASSERT_FALSE(entete.empty()) << Accessibilite::decrire(pid());
        for (size_t i = 0; i < entete.size(); ++i) {
            EXPECT_TRUE(FE::dedans(entete[i], f->cadre)) << FE::decrireElement(entete[i]);
            for (size_t j = i + 1; j < entete.size(); ++j)
                EXPECT_FALSE(FE::secoupent(entete[i], entete[j]))
                    << FE::decrireElement(entete[i]) << " / " << FE::decrireElement(entete[j]);
        }
    }
    verifierQueToutTient("accueil");
    capturerLesDeux(u"etroite-accueil"_qs);

    struct Onglet {
        const char* nom;
        const char* attendu;
        const char* fichier;
    };
    for (const Onglet& o : {Onglet{"Discussions", "Discussions", "etroite-discussions"},
                            Onglet{"Projets", "Projets", "etroite-projets"},
                            Onglet{"Notes", "Toutes les notes", "etroite-notes"}}) {
        ASSERT_TRUE(choisirLOnglet(o.nom)) << o.nom << "\n" << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->montre(o.attendu, 15000)) << o.nom << "\n" << Accessibilite::decrire(pid());
        patienter(800);
        verifierQueToutTient(o.nom);
        capturerLesDeux(QString::fromUtf8(o.fichier));
    }

    // Une note ouverte dans l'onglet des notes : ses boutons du pied entiers, dans la fenêtre.
    const auto rangee = FE::attendreElement(
        pid(), [](const Element& e) { return e.role == "list item" && FE::commencePar(e.nom, FE::noteATitres); });
    ASSERT_TRUE(rangee) << Accessibilite::decrire(pid());
    FE::cliquerAuCentre(*rangee);
    ASSERT_TRUE(q->montre("Titre de la note", 30000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Enregistrer", 20000)) << Accessibilite::decrire(pid());
    patienter(1500);
    {
        const auto f = principale();
        ASSERT_TRUE(f);
        for (const char* bouton : {"Enregistrer", "Demander à l'assistant"}) {
            const auto b = Accessibilite::trouver(pid(), bouton, "push button");
            ASSERT_TRUE(b) << bouton << "\n" << Accessibilite::decrire(pid());
            EXPECT_TRUE(FE::dedans(*b, f->cadre)) << FE::decrireElement(*b);
            EXPECT_TRUE(FE::entier(*b)) << FE::decrireElement(*b);
        }
        const auto titre = Accessibilite::trouver(pid(), "Titre de la note");
        ASSERT_TRUE(titre);
        EXPECT_GE(titre->largeur, 250) << FE::decrireElement(*titre);
    }
    verifierQueToutTient("note");
    capturerLesDeux(u"etroite-note"_qs);

    // Les rangées de « Plus », chacune poussée puis quittée par « Retour ».
    struct Rangee {
        const char* nom;
        const char* fichier;
    };
    for (const Rangee& r :
         {Rangee{"Rechercher", "etroite-recherche"}, Rangee{"Anonymiser un document", "etroite-anonymiser"},
          Rangee{"Recettes", "etroite-recettes"}, Rangee{"Mes fichiers", "etroite-fichiers"},
          Rangee{"Académie", "etroite-academie"}, Rangee{"Connecteurs", "etroite-connecteurs"},
          Rangee{"Réglages", "etroite-reglages"}}) {
        ASSERT_TRUE(choisirLOnglet("Plus")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->montre("Anonymiser un document", 10000)) << Accessibilite::decrire(pid());
        const auto rangee = Accessibilite::trouver(pid(), r.nom, "push button");
        ASSERT_TRUE(rangee) << r.nom << "\n" << Accessibilite::decrire(pid());
        FE::cliquerAuCentre(*rangee);
        ASSERT_TRUE(q->montre("Retour", 10000)) << r.nom << "\n" << Accessibilite::decrire(pid());
        patienter(1200);
        verifierQueToutTient(r.nom);
        capturerLesDeux(QString::fromUtf8(r.fichier));
        ASSERT_TRUE(Accessibilite::presser(pid(), "Retour")) << r.nom;
        ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(pid(), "Retour", "push button"); }, 10000))
            << r.nom << "\n" << Accessibilite::decrire(pid());
    }
    // L'usage et le profil, poussés depuis les réglages de l'onglet « Plus ».
    for (const Rangee& r : {Rangee{"Mesure d'usage", "etroite-usage"}, Rangee{"Zoé Martin", "etroite-profil"}}) {
        ASSERT_TRUE(choisirLOnglet("Plus")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->montre("Anonymiser un document", 10000)) << Accessibilite::decrire(pid());
        // La rangée, pas la fenêtre que le dernier écran a titrée « Réglages ».
        const auto reglages = Accessibilite::trouver(pid(), "Réglages", "push button");
        ASSERT_TRUE(reglages) << Accessibilite::decrire(pid());
        FE::cliquerAuCentre(*reglages);
        ASSERT_TRUE(q->montre(r.nom, 10000)) << r.nom << "\n" << Accessibilite::decrire(pid());
        const auto rangee = FE::attendreElement(pid(), [&](const Element& e) {
            return e.nom == r.nom && (e.role == "push button" || e.role == "list item");
        });
        ASSERT_TRUE(rangee) << r.nom << "\n" << Accessibilite::decrire(pid());
        FE::cliquerAuCentre(*rangee);
        patienter(1500);
        verifierQueToutTient(r.nom);
        capturerLesDeux(QString::fromUtf8(r.fichier));
        // Retour jusqu'à l'onglet.
        for (int i = 0; i < 3 && Accessibilite::trouver(pid(), "Retour", "push button"); ++i) {
            Accessibilite::presser(pid(), "Retour");
            patienter(600);
        }
    }
    // Une nouvelle discussion, depuis l'onglet des discussions.
    ASSERT_TRUE(choisirLOnglet("Discussions"));
    ASSERT_TRUE(q->montre("Nouvelle discussion", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Nouvelle discussion"));
    patienter(1500);
    verifierQueToutTient("nouvelle discussion");
    capturerLesDeux(u"etroite-nouvelle-conversation"_qs);
}

// Sur un écran de 1280 × 720 : la fenêtre principale tient dans l'écran, et
// chaque destination de la barre latérale avec elle ; une note ouverte dans
// sa fenêtre tient dans l'écran avec sa barre du bas, et ses feuilles dans la
// fenêtre.
TEST_F(FenetresEtroitesReelles, surUnEcranDe1280Sur720ChaqueEcranTient) {
    FE::PetitEcran ecran;
    if (!ecran.pret())
        GTEST_SKIP() << "pas de second écran X (Xvfb, openbox)";
    ASSERT_NO_FATAL_FAILURE(lancer());
    const Element ecranEntier{.x = 0, .y = 0, .largeur = 1280, .hauteur = 720};
    {
        const auto f = principale();
        ASSERT_TRUE(f) << Accessibilite::decrire(pid());
        EXPECT_TRUE(FE::dedans(f->cadre, ecranEntier)) << FE::decrireElement(f->cadre);
        // Assez large pour la barre latérale.
        EXPECT_TRUE(Accessibilite::trouver(pid(), "Nouvelle conversation", "push button"));
    }
    verifierQueToutTient("accueil");
    capturerLesDeux(u"petit-ecran-accueil"_qs);

    // Chaque rangée de la barre latérale : la plus à gauche de ce nom.
    const auto choisir = [&](const std::string& nom) {
        std::optional<Element> gauche;
        for (const Element& e : Accessibilite::elements(pid()))
            if (e.role == "push button" && e.nom == nom && (!gauche || e.x < gauche->x))
                gauche = e;
        if (gauche)
            FE::cliquerAuCentre(*gauche);
        return gauche.has_value();
    };
    // Le groupe « Plus » de la barre, déplié.
    ASSERT_TRUE(choisir("Plus")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Anonymiser un document", 10000)) << Accessibilite::decrire(pid());
    struct Rangee {
        const char* nom;
        const char* fichier;
    };
    for (const Rangee& r :
         {Rangee{"Nouvelle conversation", "petit-ecran-nouvelle-conversation"}, Rangee{"Notes", "petit-ecran-notes"},
          Rangee{"Projets", "petit-ecran-projets"}, Rangee{"Rechercher", "petit-ecran-recherche"},
          Rangee{"Anonymiser un document", "petit-ecran-anonymiser"}, Rangee{"Recettes", "petit-ecran-recettes"},
          Rangee{"Mes fichiers", "petit-ecran-fichiers"}, Rangee{"Académie", "petit-ecran-academie"},
          Rangee{"Connecteurs", "petit-ecran-connecteurs"}, Rangee{"Réglages", "petit-ecran-reglages"},
          Rangee{"Usage", "petit-ecran-usage"}, Rangee{"Voir toutes les discussions", "petit-ecran-discussions"},
          Rangee{"Zoé Martin", "petit-ecran-profil"}}) {
        ASSERT_TRUE(choisir(r.nom)) << r.nom << "\n" << Accessibilite::decrire(pid());
        patienter(1500);
        verifierQueToutTient(r.nom);
        capturerLesDeux(QString::fromUtf8(r.fichier));
    }

    // La note à titres, depuis la recherche, dans sa fenêtre.
    ASSERT_TRUE(choisir("Rechercher"));
    ASSERT_TRUE(q->focalise("Discussions, notes, documents, fichiers")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->saisir("Discussions, notes, documents, fichiers", u"Brasserie du Port"_qs));
    const auto resultat = FE::attendreElement(pid(), [](const Element& e) {
        return e.role == "push button" && FE::commencePar(e.nom, FE::noteATitres);
    });
    ASSERT_TRUE(resultat) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), resultat->nom));
    const auto cadre = FE::attendreElement(
        pid(), [](const Element& e) { return e.role == "frame" && FE::commencePar(e.nom, FE::noteATitres); }, 30000);
    ASSERT_TRUE(cadre) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Titre de la note", 20000));
    patienter(2000);
    const auto fenetre = FE::fenetreDe(pid(), "Titre de la note", "");
    ASSERT_TRUE(fenetre);
    EXPECT_TRUE(FE::dedans(fenetre->cadre, ecranEntier)) << FE::decrireElement(fenetre->cadre);
    for (const char* bouton : {"Enregistrer", "Demander à l'assistant"}) {
        std::optional<Element> b;
        for (const Element& e : fenetre->elements)
            if (e.role == "push button" && e.nom == bouton)
                b = e;
        ASSERT_TRUE(b) << bouton << "\n" << Accessibilite::decrire(pid());
        EXPECT_TRUE(FE::dedans(*b, fenetre->cadre)) << FE::decrireElement(*b) << " dans "
                                                     << FE::decrireElement(fenetre->cadre);
    }
    capturerLesDeux(u"petit-ecran-fenetre-de-note"_qs);

    // Le volet des commentaires, en feuille dans cette fenêtre étroite : il s'y tient.
    std::optional<Element> commentaires;
    for (const Element& e : fenetre->elements)
        if (e.role == "push button" && FE::commencePar(e.nom, "Commentaires"))
            commentaires = e;
    ASSERT_TRUE(commentaires) << Accessibilite::decrire(pid());
    FE::cliquerAuCentre(*commentaires);
    std::optional<Accessibilite::Fenetre> feuille;
    attendre(
        [&] {
            for (auto& f : Accessibilite::fenetres(pid()))
                if (f.cadre.role == "dialog")
                    feuille = f;
            return feuille.has_value();
        },
        10000);
    ASSERT_TRUE(feuille) << Accessibilite::decrire(pid());
    patienter(800);
    for (const Element& e : feuille->elements) {
        if (e.role == "push button" && e.largeur > 0) {
            EXPECT_TRUE(FE::dedans(e, fenetre->cadre, 2))
                << FE::decrireElement(e) << " hors de " << FE::decrireElement(fenetre->cadre);
        }
    }
    capturerLesDeux(u"petit-ecran-fenetre-de-note-commentaires"_qs);
    touche(u"Escape"_qs);
    ASSERT_TRUE(attendre([&] { return !feuilleOuverte(); }, 10000)) << Accessibilite::decrire(pid());

    // Le partage, puis l'historique des versions (par « Plus d'actions ») : chaque feuille se tient dans la fenêtre.
    // Celui de la barre de la fenêtre, le plus haut : un bloc survolé montre aussi
    // son « Plus d'actions ».
    const auto boutonDeLaFenetre = [&](const std::string& nom) {
        std::optional<Element> b;
        if (const auto f = FE::fenetreDe(pid(), "Titre de la note", ""))
            for (const Element& e : f->elements)
                if (e.role == "push button" && e.nom == nom && e.actif && (!b || e.y < b->y))
                    b = e;
        return b;
    };
    struct Feuille {
        const char* bouton;
        const char* entree;
        const char* fichier;
    };
    for (const Feuille& o : {Feuille{"Partager", nullptr, "petit-ecran-fenetre-de-note-partage"},
                             Feuille{"Plus d'actions", "Historique des versions",
                                     "petit-ecran-fenetre-de-note-historique"}}) {
        SCOPED_TRACE(o.fichier);
        const auto bouton = boutonDeLaFenetre(o.bouton);
        ASSERT_TRUE(bouton) << Accessibilite::decrire(pid());
        FE::cliquerAuCentre(*bouton);
        if (o.entree) {
            const auto entree = FE::attendreElement(pid(), [&](const Element& e) { return e.nom == o.entree; });
            ASSERT_TRUE(entree) << Accessibilite::decrire(pid());
            FE::cliquerAuCentre(*entree);
        }
        ASSERT_TRUE(attendre([&] { return feuilleOuverte().has_value(); }, 10000)) << Accessibilite::decrire(pid());
        patienter(1200);
        const auto ouverte = feuilleOuverte();
        ASSERT_TRUE(ouverte);
        // Le cadre d'une feuille se lit au bus relatif à lui-même : ses éléments
        // disent où elle est. Rien ne passe le bord de la fenêtre ; ce que le
        // défilement de la feuille cache, au-delà, n'est pas montré.
        for (const Element& e : ouverte->elements) {
            if ((e.role == "push button" || e.role == "text") && e.largeur > 0 && FE::secoupent(e, fenetre->cadre)) {
                EXPECT_TRUE(FE::dedans(e, fenetre->cadre, 2))
                    << FE::decrireElement(e) << " passe le bord de " << FE::decrireElement(fenetre->cadre);
            }
        }
        capturerLesDeux(QString::fromUtf8(o.fichier));
        touche(u"Escape"_qs);
        ASSERT_TRUE(attendre([&] { return !feuilleOuverte(); }, 10000)) << Accessibilite::decrire(pid());
    }
}
