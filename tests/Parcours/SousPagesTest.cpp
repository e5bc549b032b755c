// La liste des notes dans le vrai programme, contre la doublure et sa
// bibliothèque de démonstration : la rangée d'une note à sous-pages se
// lit dépliable, puis dépliée, par le bus d'accessibilité ; en clair et en
// sombre. Les captures vont dans
// build/rendus/sous-pages-*.png.

#include "tests/commun/MessagesDeQt.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <optional>
#include <string>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots, avec les aides des autres fichiers.
namespace SousPagesReelles {

std::optional<Element> attendreElement(long pid, const std::function<bool(const Element&)>& choisir,
                                       int delaiMs = 15000) {
    std::optional<Element> trouve;
    attendre(
        [&] {
            for (const Element& e : Accessibilite::elements(pid))
                if (choisir(e)) {
                    trouve = e;
                    return true;
                }
            return false;
        },
        delaiMs);
    return trouve;
}

void cliquerAuCentre(const Element& e) {
    cliquer(e.x + e.largeur / 2, e.y + e.hauteur / 2);
}

// La liste des notes ne montre que ses rangées à l'écran : la molette sur elle
// la fait descendre jusqu'à l'élément cherché.
std::optional<Element> chercherEnDefilant(long pid, const std::function<bool(const Element&)>& choisir) {
    for (int tour = 0; tour < 80; ++tour) {
        std::optional<Element> liste;
        for (const Element& e : Accessibilite::elements(pid)) {
            if (choisir(e))
                return e;
            if (e.role == "list" && e.nom == "Notes")
                liste = e;
        }
        if (!liste) {
            patienter(250);
            continue;
        }
        xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(liste->x + liste->largeur / 2),
                 QString::number(liste->y + liste->hauteur / 2), u"click"_qs, u"--repeat"_qs, u"2"_qs, u"5"_qs});
        patienter(150);
    }
    return std::nullopt;
}

}  // namespace SousPagesReelles

namespace {

namespace C = SousPagesReelles;

class SousPagesDansLeProgramme : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        demarrerEtConnecter(QStringList{u"--bibliotheque"_qs});
    }

    // Le bouton de ce nom le plus à gauche : celui de la barre latérale.
    ::testing::AssertionResult choisirDansLaBarre(const std::string& nom) {
        std::optional<Element> gauche;
        for (const Element& e : Accessibilite::elements(pid()))
            if (e.role == "push button" && e.nom == nom && (!gauche || e.x < gauche->x))
                gauche = e;
        if (!gauche)
            return ::testing::AssertionFailure() << "pas de « " << nom << " »\n" << Accessibilite::decrire(pid());
        C::cliquerAuCentre(*gauche);
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

// La rangée à sous-pages de la liste des notes, dépliée par son triangle au
// bus : dépliable, puis dépliée, ses sous-pages dessous.
TEST_F(SousPagesDansLeProgramme, laRangeeASousPagesSeLitDepliableEtDepliee) {
    ASSERT_TRUE(choisirDansLaBarre("Notes"));
    // La note de démonstration qui a trois sous-pages : dépliable, pas encore dépliée.
    ASSERT_TRUE(C::attendreElement(pid(), [](const Element& e) { return e.role == "list" && e.nom == "Notes"; }, 20000));
    const auto mere = C::chercherEnDefilant(pid(), [](const Element& e) { return e.role == "list item" && e.deployable; });
    ASSERT_TRUE(mere) << Accessibilite::decrire(pid());
    EXPECT_FALSE(mere->deploye);
    ASSERT_TRUE(Accessibilite::presser(pid(), "Déplier les sous-pages")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(C::attendreElement(pid(), [&](const Element& e) {
        return e.role == "list item" && e.nom == mere->nom && e.deploye;
    })) << Accessibilite::decrire(pid());
    EXPECT_TRUE(C::chercherEnDefilant(pid(), [](const Element& e) {
        return e.role == "list item" && e.nom == "Maquettes de la page d'accueil";
    })) << Accessibilite::decrire(pid());
    EXPECT_TRUE(q->montre("Replier les sous-pages"));
    capturer(u"sous-pages-liste-depliee-clair.png"_qs);

    portail.definirSchema(1);
    patienter(800);
    capturer(u"sous-pages-liste-depliee-sombre.png"_qs);
}
