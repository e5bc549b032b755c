// Le vrai programme dans une fenêtre étroite et sur un petit écran, contre la
// doublure et sa bibliothèque de démonstration : à 700 points de large, la
// fenêtre principale passe aux onglets et chaque écran tient dans sa largeur
// (les boutons de l'en-tête de l'accueil côte à côte, sans se couvrir ; rien
// de l'accueil défilé au bout sous son bouton flottant ; l'explication de la
// colonne vide des notes à toute sa largeur ; le titre coupé d'une rangée
// dans sa bulle ; une note ouverte garde ses boutons du pied entiers) ; sur
// un écran de 1280 × 720, chaque écran de la barre latérale et la fenêtre
// d'une note tiennent dans l'écran, ses feuilles (commentaires, partage)
// dans la fenêtre, l'historique des versions, de sa largeur propre, dans
// l'écran ; ses commentaires écrits ont leurs gestes entiers ; chaque rangée de la barre vient entière à la
// vue avant son clic, au clavier aussi, et la recherche des conversations
// ouverte garde l'en-tête des espaces à la vue.
// Chaque écran est capturé en clair et en sombre : build/rendus/etroite-*.png
// et petit-ecran-*.png.

#include "tests/commun/EcranDeTaille.h"
#include "tests/commun/ParcoursDuProgramme.h"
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

// Le dernier bouton de ce nom d'une fenêtre.
std::optional<Element> bouton(const Accessibilite::Fenetre& f, const std::string& nom) {
    std::optional<Element> b;
    for (const Element& e : f.elements)
        if (e.role == "push button" && e.nom == nom)
            b = e;
    return b;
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

class FenetresEtroitesReelles : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        demarrerLaDoublure(QStringList{u"--bibliotheque"_qs});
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
        if (arrete())
            return;
        lancerConnecte();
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

    // La note à titres, trouvée par « Rechercher » et ouverte dans sa fenêtre.
    void ouvrirLaNoteATitres(std::optional<Accessibilite::Fenetre>& fenetre) {
        // La rangée de la barre, amenée à la vue : la barre a pu défiler avant.
        const auto rechercher = barreALaVue("Rechercher");
        ASSERT_TRUE(rechercher) << Accessibilite::decrire(pid());
        FE::cliquerAuCentre(*rechercher);
        ASSERT_TRUE(q->focalise("Discussions, notes, documents, fichiers")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->saisir("Discussions, notes, documents, fichiers", u"Brasserie du Port"_qs));
        const auto resultat = FE::attendreElement(
            pid(), [](const Element& e) { return e.role == "push button" && FE::commencePar(e.nom, FE::noteATitres); });
        ASSERT_TRUE(resultat) << Accessibilite::decrire(pid());
        ASSERT_TRUE(Accessibilite::presser(pid(), resultat->nom));
        const auto cadre = FE::attendreElement(
            pid(), [](const Element& e) { return e.role == "frame" && FE::commencePar(e.nom, FE::noteATitres); },
            30000);
        ASSERT_TRUE(cadre) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->montre("Titre de la note", 20000));
        patienter(2000);
        fenetre = FE::fenetreDe(pid(), "Titre de la note", "");
        ASSERT_TRUE(fenetre);
    }
    // Les commentaires écrits en feuille et l'historique d'une note ouverte dans sa fenêtre.
    void verifierLesFeuillesDeLaNote(const Element& ecranEntier, const QString& nom);

    // Aucun bouton de la fenêtre principale ne passe son bord.
    void verifierQueToutTient(const std::string& ecran) {
        const auto f = principale();
        ASSERT_TRUE(f) << ecran << "\n" << Accessibilite::decrire(pid());
        const auto hors = FE::boutonsQuiDebordent(*f);
        EXPECT_TRUE(hors.empty()) << ecran << " : des boutons passent le bord de la fenêtre ("
                                  << FE::decrireElement(f->cadre) << ")\n"
                                  << FE::lister(hors);
    }

    // Rien d'ouvert dans les notes : l'explication de la colonne de la note
    // prend toute sa largeur jusqu'à 512 points (moins ses marges de 30), entière
    // dans la fenêtre, au lieu d'un mot par ligne.
    void verifierLExplication() {
        const auto f = principale();
        ASSERT_TRUE(f);
        const auto texte = FE::attendreElement(pid(), [](const Element& e) {
            return e.role == "label" && FE::commencePar(e.nom, "Choisissez une note, ou créez-en une.");
        });
        ASSERT_TRUE(texte) << Accessibilite::decrire(pid());
        const auto section = Accessibilite::trouver(pid(), "30 derniers jours");
        ASSERT_TRUE(section) << Accessibilite::decrire(pid());
        const int colonne = f->cadre.x + f->cadre.largeur - (section->x + section->largeur);
        EXPECT_TRUE(FE::dedans(*texte, f->cadre)) << FE::decrireElement(*texte);
        EXPECT_GE(texte->largeur, std::min(512, colonne) - 60 - 4)
            << FE::decrireElement(*texte) << " dans une colonne de " << colonne;
        EXPECT_LE(texte->largeur, 512 - 60) << FE::decrireElement(*texte);
    }

    // Ce que la fenêtre principale montre de l'élément : son rectangle coupé à
    // ceux de ses ancêtres (la zone qui défile de la barre latérale).
    std::optional<std::pair<Element, Element>> montre(const std::function<bool(const Element&)>& choisir) {
        const auto f = principale();
        if (!f)
            return std::nullopt;
        const auto parts = Accessibilite::partsMontrees(*f);
        std::optional<std::pair<Element, Element>> gauche;
        for (size_t i = 0; i < f->elements.size(); ++i)
            if (choisir(f->elements[i]) && (!gauche || f->elements[i].x < gauche->first.x))
                gauche = std::pair{f->elements[i], parts[i]};
        return gauche;
    }
    static bool entiere(const std::pair<Element, Element>& p) {
        return p.second.largeur == p.first.largeur && p.second.hauteur == p.first.hauteur && p.first.hauteur > 0;
    }
    // La rangée de ce nom de la barre latérale (la plus à gauche), amenée tout
    // entière à la vue par la molette sur la barre : en haut d'abord, puis en
    // descendant. Rien quand elle n'y vient jamais entière.
    std::optional<Element> barreALaVue(const std::string& nom) {
        const auto choisir = [&](const Element& e) { return e.role == "push button" && e.nom == nom; };
        for (int tour = 0; tour < 40; ++tour) {
            const auto r = montre(choisir);
            if (!r)
                return std::nullopt;
            if (entiere(*r))
                return r->first;
            xdotool({u"mousemove"_qs, u"150"_qs, u"300"_qs, u"click"_qs, r->first.y < 300 ? u"4"_qs : u"5"_qs});
            patienter(150);
        }
        return std::nullopt;
    }
    // Chaque discussion de la barre vient entière à la vue ; la recherche des
    // discussions, ouverte, garde l'en-tête des espaces et son champ à la vue.
    void verifierLesDiscussionsDeLaBarre(const QString& rendu) {
        const auto f = principale();
        ASSERT_TRUE(f);
        std::vector<std::string> discussions;
        for (const Element& e : f->elements)
            if (e.role == "push button" && e.x < 300 &&
                (FE::commencePar(e.nom, "Préparer la réunion") || FE::commencePar(e.nom, "Résumer le comité") ||
                 FE::commencePar(e.nom, "Idées pour la carte")))
                discussions.push_back(e.nom);
        ASSERT_FALSE(discussions.empty()) << Accessibilite::decrire(pid());
        for (const std::string& nom : discussions)
            EXPECT_TRUE(barreALaVue(nom)) << nom << " ne vient jamais entière à la vue\n"
                                          << Accessibilite::decrire(pid());
        EXPECT_TRUE(barreALaVue("Voir toutes les discussions")) << Accessibilite::decrire(pid());
        capturerLesDeux(rendu + u"-discussions"_qs);

        // Au clavier, la dernière rangée prise par Tab vient entière à la vue.
        const auto espaces = [](const Element& e) {
            return e.role == "push button" && FE::commencePar(e.nom, "Espace de");
        };
        ASSERT_TRUE(montre(espaces)) << Accessibilite::decrire(pid());
        ASSERT_TRUE(barreALaVue(montre(espaces)->first.nom));
        ASSERT_TRUE(Accessibilite::focaliser(pid(), "Nouveau projet")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->tabulerJusqua("Voir toutes les discussions", 80)) << Accessibilite::decrire(pid());
        patienter(400);
        const auto derniere =
            montre([](const Element& e) { return e.role == "push button" && e.nom == "Voir toutes les discussions"; });
        ASSERT_TRUE(derniere);
        EXPECT_TRUE(entiere(*derniere)) << FE::decrireElement(derniere->first) << " montrée "
                                        << FE::decrireElement(derniere->second);

        // En haut de la barre, le projet déplié : la loupe tient encore au-dessus
        // du pied, le champ qu'elle ouvre passe le bas de la zone. Il prend le
        // clavier sans faire défiler la barre, et son en-tête reste à la vue.
        ASSERT_TRUE(barreALaVue(montre(espaces)->first.nom));
        const auto deplier = barreALaVue("Déplier le projet");
        ASSERT_TRUE(deplier) << Accessibilite::decrire(pid());
        FE::cliquerAuCentre(*deplier);
        ASSERT_TRUE(attendre(
            [&] { return montre([](const Element& e) { return e.nom == "Replier le projet"; }).has_value(); }, 10000))
            << Accessibilite::decrire(pid());
        patienter(600);
        ASSERT_TRUE(barreALaVue(montre(espaces)->first.nom));
        const auto loupe =
            montre([](const Element& e) { return e.role == "push button" && e.nom == "Rechercher une conversation"; });
        const auto pied = montre([](const Element& e) { return e.role == "push button" && e.nom == "Connecteurs"; });
        ASSERT_TRUE(loupe && pied) << Accessibilite::decrire(pid());
        ASSERT_TRUE(entiere(*loupe) && entiere(*montre(espaces))) << FE::decrireElement(loupe->second);
        // La place sous la loupe, jusqu'au pied, est plus courte que le champ de 44 points.
        EXPECT_LT(pied->first.y - (loupe->first.y + loupe->first.hauteur), 4 + 44 + 8)
            << "le champ tiendrait : " << FE::decrireElement(loupe->first) << " / " << FE::decrireElement(pied->first);
        FE::cliquerAuCentre(loupe->first);
        const auto champ = [](const Element& e) {
            return (e.role == "text" || e.role == "entry") && e.nom == "Rechercher une conversation";
        };
        ASSERT_TRUE(attendre([&] { return montre(champ).has_value(); }, 10000)) << Accessibilite::decrire(pid());
        patienter(800);
        const auto enTete = montre(espaces);
        ASSERT_TRUE(enTete);
        EXPECT_TRUE(entiere(*enTete)) << "l'en-tête des espaces part de la vue : "
                                      << FE::decrireElement(enTete->second);
        // Le champ a le clavier : on y tape aussitôt.
        EXPECT_TRUE(q->aLeClavier("Rechercher une conversation"));
        capturerLesDeux(rendu + u"-recherche"_qs);
        const auto fermer = barreALaVue("Fermer la recherche");
        ASSERT_TRUE(fermer) << Accessibilite::decrire(pid());
        FE::cliquerAuCentre(*fermer);
        ASSERT_TRUE(attendre([&] { return !montre(champ); }, 10000)) << Accessibilite::decrire(pid());
        const auto replier = barreALaVue("Replier le projet");
        ASSERT_TRUE(replier) << Accessibilite::decrire(pid());
        FE::cliquerAuCentre(*replier);
        ASSERT_TRUE(attendre(
            [&] { return montre([](const Element& e) { return e.nom == "Déplier le projet"; }).has_value(); }, 10000));
        ASSERT_TRUE(barreALaVue(montre(espaces)->first.nom));
    }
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

    // La page défilée jusqu'au bout : la réserve sous le contenu laisse la
    // dernière rangée hors du bouton flottant « Créer », rien ne passe dessous.
    {
        std::string avant;
        for (int tour = 0; tour < 60; ++tour) {
            xdotool({u"mousemove"_qs, u"300"_qs, u"500"_qs, u"click"_qs, u"5"_qs});
            patienter(60);
            const auto f = principale();
            ASSERT_TRUE(f);
            std::string maintenant;
            for (const Element& e : f->elements)
                maintenant += FE::decrireElement(e);
            if (maintenant == avant)
                break;
            avant = maintenant;
        }
        patienter(600);
        const auto f = principale();
        ASSERT_TRUE(f);
        const auto montrees = Accessibilite::partsMontrees(*f);
        std::optional<size_t> creer;
        for (size_t i = 0; i < f->elements.size(); ++i)
            if (f->elements[i].nom == "Créer" && f->elements[i].role == "push button")
                creer = i;
        ASSERT_TRUE(creer) << Accessibilite::decrire(pid());
        const Element& bouton = f->elements[*creer];
        for (size_t i = 0; i < f->elements.size(); ++i) {
            const Element& e = f->elements[i];
            if (i == *creer || e.nom.empty() || (e.role != "push button" && e.role != "label" && e.role != "link"))
                continue;
            const Element& m = montrees[i];
            if (m.largeur > 0 && m.hauteur > 0) {
                EXPECT_FALSE(FE::secoupent(m, bouton))
                    << FE::decrireElement(e) << " sous « Créer » " << FE::decrireElement(bouton);
            }
        }
        capturerLesDeux(u"etroite-accueil-au-bout"_qs);
        // Retour en haut de la page.
        for (int tour = 0; tour < 60; ++tour)
            xdotool({u"mousemove"_qs, u"300"_qs, u"500"_qs, u"click"_qs, u"4"_qs});
        patienter(400);
    }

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
        if (std::string(o.nom) == "Notes") {
            ASSERT_NO_FATAL_FAILURE(verifierLExplication());
        }
        capturerLesDeux(QString::fromUtf8(o.fichier));
    }

    // Le titre coupé d'une rangée se lit en entier dans la bulle de son survol ;
    // la rangée porte le titre entier pour les aides techniques.
    {
        const std::string titre = "Brasserie du Port : suivi hebdomadaire · semaine 44";
        const auto rangee = FE::attendreElement(
            pid(), [](const Element& e) { return e.role == "list item" && FE::commencePar(e.nom, FE::noteATitres); });
        ASSERT_TRUE(rangee) << Accessibilite::decrire(pid());
        EXPECT_EQ(rangee->nom, titre);
        xdotool({u"mousemove"_qs, QString::number(rangee->x + 60), QString::number(rangee->y + 14)});
        EXPECT_TRUE(FE::attendreElement(
            pid(), [&](const Element& e) { return e.role == "tool tip" && e.nom == titre; }, 8000))
            << Accessibilite::decrire(pid());
        capturerLesDeux(u"etroite-notes-bulle"_qs);
        xdotool({u"mousemove"_qs, u"650"_qs, u"300"_qs});
        patienter(300);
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

    // Chaque rangée de la barre latérale : la plus à gauche de ce nom, amenée
    // tout entière à la vue par la molette sur la barre, puis cliquée.
    const auto choisir = [&](const std::string& nom) {
        const auto gauche = barreALaVue(nom);
        if (gauche)
            FE::cliquerAuCentre(*gauche);
        return gauche.has_value();
    };
    // La barre tient son en-tête et ses groupes au-dessus de son pied : chaque
    // discussion s'y amène entière ; ouvrir la recherche des discussions ne
    // fait pas partir l'en-tête des espaces.
    ASSERT_NO_FATAL_FAILURE(verifierLesDiscussionsDeLaBarre("petit-ecran-barre"));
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
        if (std::string(r.nom) == "Notes") {
            ASSERT_NO_FATAL_FAILURE(verifierLExplication());
        }
        capturerLesDeux(QString::fromUtf8(r.fichier));
    }

    // La note à titres, depuis la recherche, dans sa fenêtre.
    std::optional<Accessibilite::Fenetre> fenetre;
    ASSERT_NO_FATAL_FAILURE(ouvrirLaNoteATitres(fenetre));
    EXPECT_TRUE(FE::dedans(fenetre->cadre, ecranEntier)) << FE::decrireElement(fenetre->cadre);
    for (const char* bouton : {"Enregistrer", "Demander à l'assistant"}) {
        const auto b = FE::bouton(*fenetre, bouton);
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
    // Le partage se tient dans la fenêtre ; l'historique, de sa largeur propre, dans l'écran.
    struct Feuille {
        const char* bouton;
        const char* entree;
        const char* fichier;
        bool dansLEcran;
    };
    for (const Feuille& o :
         {Feuille{"Partager", nullptr, "petit-ecran-fenetre-de-note-partage", false},
          Feuille{"Plus d'actions", "Historique des versions", "petit-ecran-fenetre-de-note-historique", true}}) {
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
        // disent où elle est. Rien ne passe le bord de la fenêtre (de l'écran) ; ce que le
        // défilement de la feuille cache, au-delà, n'est pas montré.
        const Element& bord = o.dansLEcran ? ecranEntier : fenetre->cadre;
        for (const Element& e : ouverte->elements) {
            if ((e.role == "push button" || e.role == "text") && e.largeur > 0 && FE::secoupent(e, bord)) {
                EXPECT_TRUE(FE::dedans(e, bord, 2))
                    << FE::decrireElement(e) << " passe le bord de " << FE::decrireElement(bord);
            }
        }
        capturerLesDeux(QString::fromUtf8(o.fichier));
        touche(u"Escape"_qs);
        ASSERT_TRUE(attendre([&] { return !feuilleOuverte(); }, 10000)) << Accessibilite::decrire(pid());
    }
}

// La fenêtre d'une note, sur l'écran des tests (1440 × 900) et sur un écran
// de 1280 × 720 : ses commentaires en feuille ont la hauteur de leurs fils,
// chaque fil montre « Répondre » et « Résoudre » sous ses commentaires, sans
// rien couvrir ; l'historique des versions garde sa largeur, plus grande que
// la fenêtre, et tient dans l'écran.
void FenetresEtroitesReelles::verifierLesFeuillesDeLaNote(const Element& ecranEntier, const QString& nom) {
    ASSERT_NO_FATAL_FAILURE(lancer());
    std::optional<Accessibilite::Fenetre> fenetre;
    ASSERT_NO_FATAL_FAILURE(ouvrirLaNoteATitres(fenetre));

    // Les commentaires, en feuille : deux fils écrits depuis le pied.
    std::optional<Element> commentaires;
    for (const Element& x : fenetre->elements)
        if (x.role == "push button" && FE::commencePar(x.nom, "Commentaires"))
            commentaires = x;
    ASSERT_TRUE(commentaires) << Accessibilite::decrire(pid());
    FE::cliquerAuCentre(*commentaires);
    ASSERT_TRUE(attendre([&] { return feuilleOuverte().has_value(); }, 10000)) << Accessibilite::decrire(pid());
    for (const QString& texte : {u"La carte d'hiver est validée par toute l'équipe de salle."_qs,
                                 u"Penser au devis des tireuses avant vendredi."_qs}) {
        ASSERT_TRUE(Accessibilite::focaliser(pid(), "Commenter")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->focalise("Commenter")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->saisir("Commenter", texte)) << Accessibilite::decrire(pid());
        const auto avant = feuilleOuverte();
        ASSERT_TRUE(avant);
        long repondre = std::count_if(avant->elements.begin(), avant->elements.end(),
                                      [](const Element& x) { return x.nom == "Répondre"; });
        ASSERT_TRUE(Accessibilite::presser(pid(), "Envoyer")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(attendre(
            [&] {
                const auto f = feuilleOuverte();
                return f && std::count_if(f->elements.begin(), f->elements.end(),
                                          [](const Element& x) { return x.nom == "Répondre"; }) > repondre;
            },
            10000))
            << Accessibilite::decrire(pid());
    }
    patienter(800);
    const auto feuille = feuilleOuverte();
    ASSERT_TRUE(feuille);
    // La feuille a la hauteur de ses deux fils, et bien plus que la barre et le pied.
    EXPECT_GT(feuille->cadre.hauteur, 380) << FE::decrireElement(feuille->cadre);
    EXPECT_TRUE(FE::dedans(feuille->cadre, ecranEntier)) << FE::decrireElement(feuille->cadre);
    std::vector<Element> commentairesVus, gestes;
    for (const Element& x : feuille->elements) {
        if (x.role == "list item" && x.largeur > 0)
            commentairesVus.push_back(x);
        if (x.role == "push button" && (x.nom == "Répondre" || x.nom == "Résoudre"))
            gestes.push_back(x);
    }
    // Au moins les deux fils écrits (le second écran retrouve ceux du premier), d'un commentaire chacun.
    EXPECT_GE(commentairesVus.size(), 2u) << Accessibilite::decrire(pid());
    EXPECT_EQ(gestes.size(), 2 * commentairesVus.size()) << Accessibilite::decrire(pid());
    // Chaque geste d'un fil est dans la feuille, entier, et ne couvre aucun commentaire
    // (dont « Modifier » et « Supprimer »).
    for (const Element& g : gestes) {
        EXPECT_TRUE(FE::dedans(g, feuille->cadre))
            << FE::decrireElement(g) << " hors de " << FE::decrireElement(feuille->cadre);
        EXPECT_TRUE(FE::entier(g)) << FE::decrireElement(g);
        for (const Element& c : commentairesVus)
            EXPECT_FALSE(FE::secoupent(g, c)) << FE::decrireElement(g) << " couvre " << FE::decrireElement(c);
    }
    for (const Element& c : commentairesVus)
        EXPECT_TRUE(FE::dedans(c, feuille->cadre)) << FE::decrireElement(c);
    capturerLesDeux(nom + u"-commentaires-ecrits"_qs);
    touche(u"Escape"_qs);
    ASSERT_TRUE(attendre([&] { return !feuilleOuverte(); }, 10000)) << Accessibilite::decrire(pid());

    // L'historique des versions : sa largeur propre, plus large que la fenêtre de la note, dans l'écran.
    std::optional<Element> plus;
    if (const auto f = FE::fenetreDe(pid(), "Titre de la note", ""))
        for (const Element& x : f->elements)
            if (x.role == "push button" && x.nom == "Plus d'actions" && x.actif && (!plus || x.y < plus->y))
                plus = x;
    ASSERT_TRUE(plus) << Accessibilite::decrire(pid());
    FE::cliquerAuCentre(*plus);
    const auto entree = FE::attendreElement(pid(), [](const Element& x) { return x.nom == "Historique des versions"; });
    ASSERT_TRUE(entree) << Accessibilite::decrire(pid());
    FE::cliquerAuCentre(*entree);
    ASSERT_TRUE(attendre([&] { return feuilleOuverte().has_value(); }, 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Version actuelle", 10000)) << Accessibilite::decrire(pid());
    patienter(1200);
    const auto historique = feuilleOuverte();
    ASSERT_TRUE(historique);
    EXPECT_GE(historique->cadre.largeur, 940) << FE::decrireElement(historique->cadre);
    EXPECT_GT(historique->cadre.largeur, fenetre->cadre.largeur) << FE::decrireElement(fenetre->cadre);
    EXPECT_TRUE(FE::dedans(historique->cadre, ecranEntier)) << FE::decrireElement(historique->cadre);
    // « Restaurer » et « Annuler » du pied, dans la feuille et dans l'écran.
    for (const char* bouton : {"Annuler", "Restaurer"}) {
        const auto b = FE::bouton(*historique, bouton);
        ASSERT_TRUE(b) << bouton << "\n" << Accessibilite::decrire(pid());
        EXPECT_TRUE(FE::dedans(*b, historique->cadre)) << FE::decrireElement(*b);
    }
    capturerLesDeux(nom + u"-historique-large"_qs);
    touche(u"Escape"_qs);
    ASSERT_TRUE(attendre([&] { return !feuilleOuverte(); }, 10000)) << Accessibilite::decrire(pid());
}

TEST_F(FenetresEtroitesReelles, lesFeuillesDUneNoteOntLeurTailleSurLEcranDesTests) {
    verifierLesFeuillesDeLaNote({.x = 0, .y = 0, .largeur = 1440, .hauteur = 900}, u"fenetre-de-note"_qs);
}

TEST_F(FenetresEtroitesReelles, lesFeuillesDUneNoteOntLeurTailleSurUnEcranDe1280Sur720) {
    FE::PetitEcran ecran;
    if (!ecran.pret())
        GTEST_SKIP() << "pas de second écran X (Xvfb, openbox)";
    verifierLesFeuillesDeLaNote({.x = 0, .y = 0, .largeur = 1280, .hauteur = 720}, u"petit-ecran-fenetre-de-note"_qs);
}
