// La carte d'annonce que sert la doublure de démonstration, dans le vrai
// programme : elle monte en bas à droite de la fenêtre principale avec son
// bouton et son lien « Plus tard », en clair et en sombre ; son bouton mène à
// une nouvelle note ; le bouton, « Plus tard » et sa croix la font partir, et
// elle ne revient pas au lancement suivant contre la même doublure. Les
// captures vont dans build/rendus/carte-d-annonce-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/EcranDeTaille.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <memory>
#include <optional>
#include <set>
#include <string>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace CarteDAnnonceReelle {

constexpr const char* titre = "Enregistrer sa première réunion";
constexpr const char* bouton = "Essayer maintenant";
constexpr const char* report = "Plus tard";

std::optional<Element> chercher(long pid, const std::function<bool(const Element&)>& choisir) {
    for (const Element& e : Accessibilite::elements(pid))
        if (choisir(e))
            return e;
    return std::nullopt;
}

void cliquerAuCentre(const Element& e) {
    cliquer(e.x + e.largeur / 2, e.y + e.hauteur / 2);
}

// La croix de la carte : le « Fermer » à droite du titre, à sa hauteur (celle
// de la bannière de l'accueil est ailleurs).
std::optional<Element> croixDeLaCarte(long pid, const Element& t) {
    return chercher(pid, [&](const Element& e) {
        return e.nom == "Fermer" && e.x > t.x && e.y < t.y + t.hauteur && e.y + e.hauteur > t.y - 60;
    });
}

// Le cadre de la carte : son message court sur toute la largeur de son corps,
// à 22 points de ses bords ; en haut sa pastille, en bas son bouton, à 20.
std::optional<QRect> cadreDeLaCarte(long pid) {
    const auto m = Accessibilite::trouver(pid,
                                          "Ouvrez une nouvelle note et appuyez sur Enregistrer : la transcription "
                                          "s'écrit pendant que vous parlez.");
    const auto p = Accessibilite::trouver(pid, "Premiers pas");
    const auto b = Accessibilite::trouver(pid, bouton);
    if (!m || !p || !b)
        return std::nullopt;
    return QRect(QPoint(m->x - 22, p->y - 20), QPoint(m->x + m->largeur + 22, b->y + b->hauteur + 20));
}

// Ce que la page de l'accueil montre de sa grille : les en-têtes et leurs liens,
// les rangées des discussions (celles de la barre latérale restent à gauche).
std::vector<Element> grilleMontree(long pid) {
    static const std::set<std::string> noms = {"Dernières notes",
                                               "Toutes les notes",
                                               "Discussions",
                                               "Toutes",
                                               "Préparer la réunion avec l'Atelier Lumière",
                                               "Résumer le comité de direction",
                                               "Idées pour la carte de la Brasserie",
                                               "Rédiger une offre d'emploi",
                                               "Relire le contrat de livraison"};
    const auto titre = Accessibilite::trouver(pid, "Dernières notes");
    std::vector<Element> montre;
    for (const auto& f : Accessibilite::fenetres(pid, [](const Element& c) { return c.role == "frame"; }))
        for (const Element& e : Accessibilite::partsMontrees(f))
            if (noms.count(e.nom) && e.largeur > 0 && e.hauteur > 0 && titre && e.x >= titre->x - 20)
                montre.push_back(e);
    return montre;
}

}  // namespace CarteDAnnonceReelle

namespace {

namespace CA = CarteDAnnonceReelle;

class CarteDAnnonceDansLeProgramme : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        demarrerLaDoublure(QStringList{u"--bibliotheque"_qs});
        lancer();
    }
    void TearDown() override { arreter(); }

    // Un lancement du programme contre la doublure, connecté, la fenêtre principale prête.
    void lancer() {
        q = std::make_unique<Quorel>(doublure->base(), dossier);
        ASSERT_FALSE(q->fenetre().isEmpty()) << q->journal().toStdString();
        // La session gardée du lancement précédent ouvre la fenêtre sans connexion.
        attendre([&] { return q->montre("Adresse e-mail", 0) || q->montre("Nouvelle conversation", 0); }, 30000);
        if (q->montre("Adresse e-mail", 0)) {
            q->seConnecter();
            if (HasFatalFailure())
                return;
        }
        ASSERT_TRUE(q->montre("Nouvelle conversation", 30000)) << q->journal().toStdString();
    }
    void arreter() {
        if (!q)
            return;
        for (const QString& ligne : q->journal().split(u'\n'))
            EXPECT_FALSE(Tests::ditLeProgrammeMalForme(ligne)) << ligne.toStdString();
        q.reset();
    }

    // La carte, montée et posée (sa venue dure une demi-seconde) ; son titre.
    std::optional<Element> carte(int delaiMs = 20000) {
        if (!q->montre(CA::titre, delaiMs))
            return std::nullopt;
        patienter(900);
        return Accessibilite::trouver(pid(), CA::titre);
    }
};

}  // namespace

// La carte servie montre son bouton et son lien de report dans sa rangée
// d'actions, sous son message, dans le coin bas à droite de la fenêtre.
TEST_F(CarteDAnnonceDansLeProgramme, laCarteMontreSonBoutonEtSonReportEnBasADroiteEnClairEtEnSombre) {
    const auto t = carte();
    ASSERT_TRUE(t) << Accessibilite::decrire(pid());
    const auto b = Accessibilite::trouver(pid(), CA::bouton);
    const auto r = Accessibilite::trouver(pid(), CA::report);
    const auto m = Accessibilite::trouver(pid(), "Ouvrez une nouvelle note et appuyez sur Enregistrer : la transcription "
                                                 "s'écrit pendant que vous parlez.");
    ASSERT_TRUE(b && r && m) << Accessibilite::decrire(pid());
    // Une vraie rangée : des boutons qu'on voit et qu'on touche, sous le message.
    EXPECT_GE(b->hauteur, 30);
    EXPECT_GT(b->largeur, 60);
    EXPECT_GE(b->y, m->y + m->hauteur);
    EXPECT_NEAR(r->y + r->hauteur / 2, b->y + b->hauteur / 2, 4);
    EXPECT_GT(r->x, b->x + b->largeur);
    // Dans le coin bas à droite de la fenêtre principale (celle qui la porte ; son
    // titre suit l'écran montré), au plus 350 de large.
    std::optional<Element> principale;
    for (const auto& f : Accessibilite::fenetres(pid()))
        if (f.cadre.role == "frame" && f.cadre.x <= t->x && t->x + t->largeur <= f.cadre.x + f.cadre.largeur &&
            f.cadre.y <= t->y && t->y + t->hauteur <= f.cadre.y + f.cadre.hauteur)
            principale = f.cadre;
    ASSERT_TRUE(principale) << Accessibilite::decrire(pid());
    EXPECT_GT(t->x, principale->x + principale->largeur / 2);
    EXPECT_GT(b->y, principale->y + principale->hauteur / 2);
    EXPECT_LE(r->x + r->largeur - t->x, 350);
    capturer(u"carte-d-annonce-clair.png"_qs);
    portail.definirSchema(1);
    patienter(800);
    capturer(u"carte-d-annonce-sombre.png"_qs);
}

// Chaque geste fait partir la carte aussitôt, et la doublure l'oublie : le
// lancement suivant ne la montre plus. Le bouton ouvre une nouvelle note.
TEST_F(CarteDAnnonceDansLeProgramme, leBoutonLeReportOuLaCroixLaFontPartirPourDeBon) {
    struct Cas {
        const char* geste;
        std::function<std::optional<Element>(long, const Element&)> cible;
    };
    const Cas cas[] = {
        {"le bouton", [](long pid, const Element&) { return Accessibilite::trouver(pid, CA::bouton); }},
        {"Plus tard", [](long pid, const Element&) { return Accessibilite::trouver(pid, CA::report); }},
        {"la croix", [](long pid, const Element& t) { return CA::croixDeLaCarte(pid, t); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.geste);
        // Chaque cas part d'une doublure neuve, qui sert la carte.
        if (c.geste != cas[0].geste) {
            arreter();
            Plateforme::StockageCookiesSecrets().effacer();
            doublure = std::make_unique<Doublure>(QStringList{u"--bibliotheque"_qs});
            ASSERT_FALSE(doublure->base().isEmpty());
            lancer();
            if (HasFatalFailure())
                return;
        }
        const auto t = carte();
        ASSERT_TRUE(t) << Accessibilite::decrire(pid());
        const auto cible = c.cible(pid(), *t);
        ASSERT_TRUE(cible) << Accessibilite::decrire(pid());
        CA::cliquerAuCentre(*cible);
        ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(pid(), CA::titre); }, 5000))
            << Accessibilite::decrire(pid());
        if (c.geste == cas[0].geste) {
            // Une nouvelle note s'ouvre : son bouton d'enregistrement est là.
            EXPECT_TRUE(q->montre("Enregistrer", 15000)) << Accessibilite::decrire(pid());
            capturer(u"carte-d-annonce-nouvelle-note-clair.png"_qs);
        }
        // Le geste a été reçu : relancé, le programme ne la montre plus.
        patienter(1000);
        arreter();
        lancer();
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(carte(8000)) << Accessibilite::decrire(pid());
    }
}

// En largeur régulière, sur l'écran de test (1440 × 900) et sur un écran de
// 1280 × 720 : la page de l'accueil s'écarte de la carte, qui ne couvre ni la
// colonne des discussions ni la grille ; la carte partie, la grille reprend sa
// largeur, les discussions à côté des notes.
TEST_F(CarteDAnnonceDansLeProgramme, laCarteNeCouvrePasLaGrilleDeLAccueil) {
    ProgrammeReel::surLesDeuxEcrans([this](const QString& nom, bool petit) {
        if (petit) {
            arreter();
            Plateforme::StockageCookiesSecrets().effacer();
            doublure = std::make_unique<Doublure>(QStringList{u"--bibliotheque"_qs});
            ASSERT_FALSE(doublure->base().isEmpty());
            lancer();
            if (HasFatalFailure())
                return;
        }
        portail.definirSchema(2);
        ASSERT_TRUE(q->montre("Toutes les notes", 20000)) << Accessibilite::decrire(pid());
        const auto t = carte();
        ASSERT_TRUE(t) << Accessibilite::decrire(pid());
        patienter(600);  // la page s'écarte de la carte posée
        const auto carte = CA::cadreDeLaCarte(pid());
        ASSERT_TRUE(carte) << Accessibilite::decrire(pid());
        const QRect cadre = *carte;
        EXPECT_NEAR(cadre.width(), 350, 4);
        const auto grille = CA::grilleMontree(pid());
        ASSERT_TRUE(std::any_of(grille.begin(), grille.end(), [](const Element& e) {
            return e.nom == "Toutes les notes";
        })) << Accessibilite::decrire(pid());
        for (const Element& e : grille)
            EXPECT_LT(e.x + e.largeur, cadre.left())
                << "« " << e.nom << " » en " << e.x << "," << e.y << " " << e.largeur << "×" << e.hauteur
                << " sous la carte en " << cadre.x() << "," << cadre.y() << " " << cadre.width() << "×"
                << cadre.height();
        capturer(u"carte-d-annonce-accueil-"_qs + nom + u"-clair.png"_qs);
        portail.definirSchema(1);
        patienter(800);
        capturer(u"carte-d-annonce-accueil-"_qs + nom + u"-sombre.png"_qs);
        portail.definirSchema(2);

        // Remise à plus tard : les discussions reviennent à côté des notes.
        const auto r = Accessibilite::trouver(pid(), CA::report);
        ASSERT_TRUE(r);
        CA::cliquerAuCentre(*r);
        ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(pid(), CA::titre); }, 5000));
        EXPECT_TRUE(attendre(
            [&] {
                const auto notes = Accessibilite::trouver(pid(), "Dernières notes");
                const auto discussions = Accessibilite::trouver(pid(), "Discussions");
                return notes && discussions && discussions->x > notes->x + 300 &&
                       std::abs(discussions->y - notes->y) < 8;
            },
            5000))
            << Accessibilite::decrire(pid());
        capturer(u"carte-d-annonce-accueil-"_qs + nom + u"-partie-clair.png"_qs);
        // Le programme part avec l'écran : le fixture n'a plus rien à arrêter.
        if (petit)
            arreter();
    });
}
