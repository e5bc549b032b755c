// Les menus du vrai programme à leur place, contre la bibliothèque de la
// démonstration : les menus « Plus d'actions » d'une note (celui de sa barre,
// celui de la bande de l'éditeur, celui d'une fenêtre de note) s'ouvrent
// entiers, chaque entrée montrée, sans défiler, tant que l'écran a la place ;
// le rail du sommaire ne couvre ni le « Plus d'actions » de la bande ni la
// barre de défilement, et rien n'est coupé par le bord de la fenêtre ; les
// menus du clic droit (rangée de note, dossier) sont le panneau des menus du
// programme. Captures dans build/rendus/menus-*.png.

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"
#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>

// Un espace à lui : les parcours se compilent ensemble.
namespace MenusALaPlace {

using namespace ProgrammeReel;
using Accessibilite::Element;
using Elements = std::vector<Element>;

bool dedans(const Element& e, const Element& cadre) {
    return e.x >= cadre.x && e.y >= cadre.y && e.x + e.largeur <= cadre.x + cadre.largeur &&
           e.y + e.hauteur <= cadre.y + cadre.hauteur;
}

bool seCroisent(const Element& a, const Element& b) {
    return a.x < b.x + b.largeur && b.x < a.x + a.largeur && a.y < b.y + b.hauteur && b.y < a.y + a.hauteur;
}

std::string decrire(const Elements& elements) {
    std::string s;
    for (const Element& e : elements)
        s += e.role + " « " + e.nom + " » " + std::to_string(e.x) + "," + std::to_string(e.y) + " " +
             std::to_string(e.largeur) + "×" + std::to_string(e.hauteur) + "\n";
    return s;
}

// L'écran entier, tel que le serveur X le donne.
Element ecranEntier() {
    QString sortie;
    xdotool({u"getdisplaygeometry"_qs}, &sortie);
    const QStringList t = sortie.split(u' ', Qt::SkipEmptyParts);
    Element e;
    e.largeur = t.value(0).toInt();
    e.hauteur = t.value(1).trimmed().toInt();
    return e;
}

class MenusALaPlace : public ProgrammeReel::ParcoursDuProgramme {
protected:
    void SetUp() override {
        ParcoursDuProgramme::SetUp();
        if (arrete())
            return;
        serveur.ajouterCompte({Doublure::email.toStdString(), Doublure::motDePasse.toStdString(), "Zoé Martin", false});
        Demonstration d;
        d.bibliotheque = true;
        serveur.demontrer(Doublure::email.toStdString(), d);
        serveur.demarrer("127.0.0.1", 0);
    }
    void TearDown() override {
        serveur.arreter();
        Plateforme::StockageCookiesSecrets().effacer();
    }
    QString base() const { return QString::fromStdString(serveur.base()); }

    // Connecté, la carte d'annonce reportée, sur l'écran des notes avec cette note ouverte.
    void ouvrirLaNote(Quorel& q, const std::string& titre) {
        ASSERT_FALSE(q.fenetre().isEmpty()) << q.journal().toStdString();
        q.seConnecter();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q.montre("Notes", 30000)) << q.journal().toStdString();
        if (q.montre("Plus tard", 5000))
            Accessibilite::presser(q.pid(), "Plus tard");
        ASSERT_TRUE(Accessibilite::presser(q.pid(), "Notes")) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(q.montre(titre, 20000)) << Accessibilite::decrire(q.pid());
        ASSERT_TRUE(attendre(
            [&] { return Accessibilite::presser(q.pid(), titre) && q.montre("Sommaire de la note", 5000); }, 30000))
            << Accessibilite::decrire(q.pid());
        patienter(800);
    }

    // Les « Plus d'actions » montrés, de haut en bas.
    static Elements plusDActions(long pid) {
        Elements r;
        for (const auto& e : Accessibilite::elements(pid))
            if (e.nom.rfind("Plus d'actions", 0) == 0 && e.visible && e.role == "push button")
                r.push_back(e);
        std::sort(r.begin(), r.end(), [](const Element& a, const Element& b) { return a.y < b.y; });
        return r;
    }

    // La fenêtre du menu ouvert : celle qui porte le panneau d'un menu
    // (les entrées de la barre des menus sont dans la fenêtre principale).
    static std::optional<Accessibilite::Fenetre> menuOuvert(long pid) {
        for (auto& f : Accessibilite::fenetres(pid)) {
            if (f.cadre.role == "popup menu")
                return f;
            for (const Element& e : f.elements)
                if (e.role == "popup menu" && e.visible)
                    return f;
        }
        return std::nullopt;
    }

    // Ouvre le menu par ce clic, vérifie qu'il tient à l'écran et que chaque
    // entrée s'y montre entière (aucune sous le bord d'une zone qui défile),
    // puis le capture en clair et en sombre ; rend ses entrées.
    Elements ouvrirEtVerifier(long pid, const Element& ou, int bouton, const QString& rendu) {
        xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(ou.x + ou.largeur / 2),
                 QString::number(ou.y + ou.hauteur / 2), u"click"_qs, QString::number(bouton)});
        std::optional<Accessibilite::Fenetre> menu;
        EXPECT_TRUE(attendre([&] { return (menu = menuOuvert(pid)).has_value(); }, 10000))
            << Accessibilite::decrire(pid);
        if (!menu)
            return {};
        patienter(400);
        menu = menuOuvert(pid);
        if (!menu)
            return {};
        const Element ecran = ecranEntier();
        EXPECT_TRUE(dedans(menu->cadre, ecran)) << decrire({menu->cadre});
        const Elements montrees = Accessibilite::partsMontrees(*menu);
        Elements entrees;
        for (size_t i = 0; i < menu->elements.size(); ++i) {
            const Element& e = menu->elements[i];
            if (e.role != "menu item")
                continue;
            entrees.push_back(e);
            EXPECT_TRUE(e.visible) << e.nom;
            EXPECT_EQ(montrees[i].hauteur, e.hauteur) << e.nom << " coupée\n" << decrire(menu->elements);
            EXPECT_EQ(montrees[i].largeur, e.largeur) << e.nom << " coupée\n" << decrire(menu->elements);
            EXPECT_TRUE(dedans(e, ecran)) << e.nom;
        }
        EXPECT_FALSE(entrees.empty()) << decrire(menu->elements);
        capturer(u"menus-"_qs + rendu + u"-clair.png"_qs);
        portail.definirSchema(1);
        patienter(900);
        capturer(u"menus-"_qs + rendu + u"-sombre.png"_qs);
        portail.definirSchema(2);
        patienter(600);
        touche(u"Escape"_qs);
        EXPECT_TRUE(attendre([&] { return !menuOuvert(pid); }, 5000)) << Accessibilite::decrire(pid);
        return entrees;
    }

    static bool contient(const Elements& entrees, const std::string& nom) {
        return std::any_of(entrees.begin(), entrees.end(), [&](const Element& e) { return e.nom == nom; });
    }

    // Une note de la démonstration sans réunion, à plusieurs titres : son menu
    // d'éditeur offre « Utiliser comme recette ».
    static inline const std::string note = "Brasserie du Port : suivi hebdomadaire · semaine 44";
    ServeurLocal serveur;
};

TEST_F(MenusALaPlace, lesMenusDUneNoteSOuvrentEntiersSansDefiler) {
    Quorel q(base(), dossier);
    ouvrirLaNote(q, note);
    ASSERT_FALSE(HasFatalFailure());
    const long pid = q.pid();
    Elements boutons;
    ASSERT_TRUE(attendre([&] { return (boutons = plusDActions(pid)).size() >= 2; }, 10000))
        << Accessibilite::decrire(pid);
    // Celui de la barre de la note, puis celui de la bande de l'éditeur.
    const Elements barre = ouvrirEtVerifier(pid, boutons[0], 1, u"note-barre"_qs);
    EXPECT_TRUE(contient(barre, "Historique des versions") || contient(barre, "Exporter")) << decrire(barre);
    const Elements bande = ouvrirEtVerifier(pid, plusDActions(pid).back(), 1, u"note-bande"_qs);
    EXPECT_TRUE(contient(bande, "Utiliser comme recette")) << decrire(bande);
    // Celui de la barre passe la borne d'autrefois (408 points de rangées) : il s'ouvre entier.
    ASSERT_FALSE(barre.empty());
    EXPECT_GT(barre.back().y + barre.back().hauteur - barre.front().y, 408) << decrire(barre);
}

TEST_F(MenusALaPlace, leRailDuSommaireNeCouvreRienEtRienNEstCoupe) {
    Quorel q(base(), dossier);
    ouvrirLaNote(q, note);
    ASSERT_FALSE(HasFatalFailure());
    const long pid = q.pid();
    std::optional<Accessibilite::Fenetre> principale;
    for (auto& f : Accessibilite::fenetres(pid))
        for (const Element& e : f.elements)
            if (e.nom == "Sommaire de la note")
                principale = f;
    ASSERT_TRUE(principale) << Accessibilite::decrire(pid);
    const auto rail = Accessibilite::trouver(pid, "Sommaire de la note");
    ASSERT_TRUE(rail);
    const Elements boutons = plusDActions(pid);
    ASSERT_FALSE(boutons.empty()) << Accessibilite::decrire(pid);
    for (const Element& b : boutons) {
        EXPECT_FALSE(seCroisent(*rail, b)) << decrire({*rail, b});
        EXPECT_TRUE(dedans(b, principale->cadre)) << decrire({b, principale->cadre});
        // À portée du pointeur : ce qu'un clic en son milieu atteint.
        const auto touche = Accessibilite::auPoint(principale->elements, b.x + b.largeur / 2, b.y + b.hauteur / 2);
        ASSERT_TRUE(touche);
        EXPECT_EQ(touche->nom, b.nom);
    }
    EXPECT_TRUE(dedans(*rail, principale->cadre)) << decrire({*rail, principale->cadre});
    // La barre de défilement de la page, à droite de la note : le rail reste à sa gauche.
    for (const Element& e : principale->elements)
        if (e.role == "scroll bar" && e.visible && e.x > rail->x - 40 && e.hauteur > 200) {
            EXPECT_FALSE(seCroisent(*rail, e)) << decrire({*rail, e});
            EXPECT_LE(rail->x + rail->largeur, e.x);
        }
    capturer(u"menus-rail-clair.png"_qs);
    portail.definirSchema(1);
    patienter(900);
    capturer(u"menus-rail-sombre.png"_qs);
}

TEST_F(MenusALaPlace, lesMenusDuClicDroitSontCeuxDuProgramme) {
    Quorel q(base(), dossier);
    ouvrirLaNote(q, note);
    ASSERT_FALSE(HasFatalFailure());
    const long pid = q.pid();
    // Une rangée de la liste des notes (à gauche de la colonne de la note).
    std::optional<Element> rangee;
    std::optional<Element> clients;
    for (const auto& e : Accessibilite::elements(pid)) {
        if (!rangee && e.nom.rfind("Point d'avancement", 0) == 0 && e.visible)
            rangee = e;
        if (!clients && e.nom == "Dossier Clients" && e.visible)
            clients = e;
    }
    ASSERT_TRUE(rangee) << Accessibilite::decrire(pid);
    ASSERT_TRUE(clients) << Accessibilite::decrire(pid);
    const Elements deLaNote = ouvrirEtVerifier(pid, *rangee, 3, u"clic-droit-note"_qs);
    for (const char* nom : {"Ouvrir dans une fenêtre", "Renommer", "Supprimer"})
        EXPECT_TRUE(contient(deLaNote, nom)) << nom << "\n" << decrire(deLaNote);
    const Elements duDossier = ouvrirEtVerifier(pid, *clients, 3, u"clic-droit-dossier"_qs);
    for (const char* nom : {"Nouvelle note ici", "Renommer"})
        EXPECT_TRUE(contient(duDossier, nom)) << nom << "\n" << decrire(duDossier);
}

// Sous un compositeur, le menu du clic droit d'une rangée est le panneau du
// programme avec son ombre et ses coins arrondis.
TEST_F(MenusALaPlace, sousUnCompositeurLeMenuDuClicDroitALOmbreDuProgramme) {
    if (QStandardPaths::findExecutable(u"picom"_qs).isEmpty())
        GTEST_SKIP() << "pas de compositeur (picom)";
    QProcess compositeur;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_qs, ecran());
    compositeur.setProcessEnvironment(env);
    compositeur.start(u"picom"_qs, {u"--backend"_qs, u"xrender"_qs});
    ASSERT_TRUE(compositeur.waitForStarted(10000));
    patienter(1500);
    if (compositeur.state() != QProcess::Running)
        GTEST_SKIP() << "picom ne tient pas sur cet écran";
    const auto fin = qScopeGuard([&] {
        compositeur.terminate();
        compositeur.waitForFinished(5000);
    });
    Quorel q(base(), dossier);
    ouvrirLaNote(q, note);
    ASSERT_FALSE(HasFatalFailure());
    const long pid = q.pid();
    std::optional<Element> rangee;
    for (const auto& e : Accessibilite::elements(pid))
        if (!rangee && e.nom.rfind("Point d'avancement", 0) == 0 && e.visible)
            rangee = e;
    ASSERT_TRUE(rangee) << Accessibilite::decrire(pid);
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(rangee->x + rangee->largeur / 2),
             QString::number(rangee->y + rangee->hauteur / 2), u"click"_qs, u"3"_qs});
    std::optional<Accessibilite::Fenetre> menu;
    ASSERT_TRUE(attendre([&] { return (menu = menuOuvert(pid)).has_value(); }, 10000)) << Accessibilite::decrire(pid);
    patienter(600);
    menu = menuOuvert(pid);
    ASSERT_TRUE(menu);
    std::optional<Element> panneau, premiere;
    for (const Element& e : menu->elements) {
        if (!panneau && e.role == "popup menu")
            panneau = e;
        if (!premiere && e.role == "menu item")
            premiere = e;
    }
    ASSERT_TRUE(panneau && premiere) << decrire(menu->elements);
    // L'ombre autour de la surface, puis son retrait de 6 points.
    EXPECT_GT(premiere->x - panneau->x, 6) << decrire(menu->elements);
    capturer(u"menus-clic-droit-compositeur-clair.png"_qs);
    portail.definirSchema(1);
    patienter(900);
    capturer(u"menus-clic-droit-compositeur-sombre.png"_qs);
    touche(u"Escape"_qs);
}

// Dans une fenêtre de note, son menu finit par « Ouvrir en grand », montré.
TEST_F(MenusALaPlace, leMenuDUneFenetreDeNoteFinitParOuvrirEnGrand) {
    Quorel q(base(), dossier);
    ouvrirLaNote(q, note);
    ASSERT_FALSE(HasFatalFailure());
    const long pid = q.pid();
    ASSERT_TRUE(Accessibilite::presser(pid, "Ouvrir dans une fenêtre")) << Accessibilite::decrire(pid);
    std::optional<Element> plus;
    ASSERT_TRUE(attendre(
        [&] {
            // La fenêtre de la note porte son titre, comme la principale qui la montre : c'est la plus étroite.
            for (auto& f : Accessibilite::fenetres(pid))
                if (f.cadre.nom == note && f.cadre.largeur < ecranEntier().largeur / 2)
                    for (const Element& e : f.elements)
                        if (e.nom.rfind("Plus d'actions", 0) == 0 && e.visible && e.role == "push button" &&
                            (!plus || e.y < plus->y))
                            plus = e;
            return plus.has_value();
        },
        20000))
        << Accessibilite::decrire(pid);
    patienter(800);
    const Elements entrees = ouvrirEtVerifier(pid, *plus, 1, u"fenetre-de-note"_qs);
    EXPECT_TRUE(contient(entrees, "Ouvrir en grand")) << decrire(entrees);
}

}  // namespace MenusALaPlace
