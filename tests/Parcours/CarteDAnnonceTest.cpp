// La carte d'annonce que sert la doublure de démonstration, dans le vrai
// programme : elle monte en bas à droite de la fenêtre principale avec son
// bouton et son lien « Plus tard », en clair et en sombre ; son bouton mène à
// une nouvelle note ; le bouton, « Plus tard » et sa croix la font partir, et
// elle ne revient pas au lancement suivant contre la même doublure. Les
// captures vont dans build/rendus/carte-d-annonce-*.png.

#include "Plateforme/StockageCookies.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <memory>
#include <optional>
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
