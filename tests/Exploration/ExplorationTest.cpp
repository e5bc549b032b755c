// Une marche au hasard dans le vrai programme, d'une graine donnée, contre la
// doublure et sa bibliothèque de démonstration, pilotée de dehors (xdotool,
// bus d'accessibilité) : des pas connus (les destinations de la barre
// latérale, les notes de chaque sorte, la frappe du titre puis du corps après
// un clic au hasard dans l'éditeur, les feuilles du modèle et d'un connecteur
// avant une note neuve, les feuilles et les menus ouverts puis refermés, le
// changement d'espace, le clair et le sombre, chaque largeur de la fenêtre avec
// une note ouverte et les boutons de la liste, une note dans deux fenêtres et
// la main prise, un court enregistrement, arrêté parfois par Ctrl+. d'une
// autre destination, les pages des réglages puis une autre destination) et,
// entre eux, des clics et des touches au hasard dans la fenêtre.
//
// Elle échoue sur un plantage, une sortie qu'elle n'a pas demandée, un rapport
// des sanitizers, un avertissement de Qt qui dit le programme mal formé, une
// fenêtre qui ne se repeint plus ou un bus qui ne répond plus depuis 10 s ;
// sur un pas connu qu'elle ne peut pas faire (la destination, le bouton ou le
// champ qu'il vise absent une fois la fenêtre principale revenue devant) ; et
// sur une frappe qui n'arrive pas entière, caractère pour caractère, à l'écran
// et chez la doublure.
//
// QUOREL_EXPLORATION_GRAINE : la graine (une fixe par défaut) ;
// QUOREL_EXPLORATION_PAS : le nombre de pas connus (36 par défaut) ;
// QUOREL_EXPLORATION_SANS : des pas connus à laisser de côté, séparés par des
// virgules (leurs noms sont ceux du journal de la marche).
// Chaque pas a son propre hasard, tiré de la graine et de son numéro : une
// graine rejoue les mêmes pas, et un pas qui a dû attendre plus longtemps ne
// change pas ceux qui suivent. Ce qu'un pas lit à l'écran pour choisir, il
// l'attend posé. Chaque pas s'écrit, numéroté, avec ce qu'il visait ; à
// l'échec, l'écran va dans les rendus (exploration-<graine>.png), avec la fin
// de la sortie du programme et, pour un programme figé ou planté, la pile de
// ses fils.

#include "Plateforme/StockageCookies.h"
#include "tests/Exploration/SondeDePeinture.h"
#include "tests/Son/BancSon.h"
#include "tests/commun/PortailDeTest.h"
#include "tests/commun/ProgrammeReel.h"
#include "tests/commun/Signaux.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>

#include <sys/resource.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>

using namespace ProgrammeReel;
using Accessibilite::Element;
using Accessibilite::Fenetre;

namespace {

// La graine de la CI : une marche fixe, rejouée à chaque passage.
constexpr quint64 kGraineParDefaut = 20261228;
constexpr int kPasParDefaut = 36;
// Au-delà, un programme qui ne répond plus, ou ne peint plus, est figé.
constexpr int kFigeMs = 10000;

quint64 graineDemandee() {
    bool ok = false;
    const quint64 g = qEnvironmentVariable("QUOREL_EXPLORATION_GRAINE").toULongLong(&ok);
    return ok ? g : kGraineParDefaut;
}

int pasDemandes() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("QUOREL_EXPLORATION_PAS", &ok);
    return ok && n > 0 ? n : kPasParDefaut;
}

// Ce que la marche ne touche jamais : ce qui quitte le programme de son plein
// droit (« Quitter Quorel », Ctrl+Q ; la relance d'une mise à jour ; Alt+F4 et
// le bouton de fermeture de la barre de titre, qui ferment la fenêtre
// principale et, sans hôte pour l'icône de notification, quittent), et la
// suppression du compte, qui ne laisserait plus entrer. Les clics restent
// dans la fenêtre, sous sa barre de titre. Ctrl+Maj+R n'est qu'un pas connu :
// un enregistrement à la fois, toujours arrêté.
const std::set<std::string> nomsExclus = {"Quitter Quorel", "Redémarrer pour mettre à jour",
                                          "Supprimer mon compte"};

const std::vector<QString> touchesAuHasard = {
    u"Tab"_qs,    u"shift+Tab"_qs, u"Up"_qs,     u"Down"_qs,     u"Left"_qs,   u"Right"_qs,      u"Return"_qs,
    u"Escape"_qs, u"space"_qs,     u"BackSpace"_qs, u"Delete"_qs, u"Home"_qs,   u"End"_qs,        u"Prior"_qs,
    u"Next"_qs,   u"F5"_qs,        u"ctrl+k"_qs, u"ctrl+n"_qs,   u"ctrl+f"_qs, u"ctrl+j"_qs,     u"ctrl+alt+s"_qs,
    u"ctrl+shift+t"_qs, u"ctrl+z"_qs, u"ctrl+a"_qs, u"ctrl+c"_qs, u"ctrl+v"_qs, u"ctrl+b"_qs, u"ctrl+r"_qs,
    u"ctrl+p"_qs, u"slash"_qs,
};
// Des morceaux tapés au hasard : du texte, et les débuts de blocs du Markdown
// (titre, liste, tâche, citation, tableau, code).
const std::vector<QString> textesAuHasard = {
    u"bonjour"_qs,     u"Réunion de jeudi"_qs, u"# Titre"_qs,   u"- une puce"_qs, u"1. premier"_qs,
    u"[ ] à faire"_qs, u"> citée"_qs,          u"| a | b |"_qs, u"```"_qs,        u"éàç œ €"_qs,
};

// Les destinations de la barre latérale (régulière ou compacte).
const std::vector<std::string> destinations = {
    "Accueil",       "Notes",      "Projets", "Rechercher",  "Nouvelle conversation", "Plus",
    "Connecteurs",   "Réglages",   "Usage",   "Discussions", "Voir toutes les discussions",
    "Anonymiser un document", "Recettes", "Mes fichiers", "Académie", "Lancement Orion",
};
// Les pages des réglages.
const std::vector<std::string> pagesDesReglages = {
    "Apparence",      "Personnalité", "Mes préférences", "Ma mémoire", "Prestataires d'IA",
    "Mesure d'usage", "Mes espaces",  "Empreinte",       "Zoé Martin",
};
const std::vector<std::string> espaces = {"Atelier Nord", "Studio Sud"};
// Ce qui ferme une feuille, à la souris.
const std::vector<std::string> boutonsDeFermeture = {"Annuler", "Fermer", "Plus tard", "Non", "Terminé", "OK"};
// Ce qu'un clic dans l'éditeur peut atteindre sans quitter le corps : la page
// et ses blocs, pas un bouton posé dessus.
const std::set<std::string> rolesDuCorps = {"document web", "section", "paragraph", "heading", "label",
                                            "panel",        "filler",  "list",      "list item", "static",
                                            "text",         "table",   "table cell"};

// La sorte d'une note de la bibliothèque de démonstration, d'après son titre
// (ServeurLocal/Familles/BibliothequeDeDemonstration.cpp) : toutes les notes
// des séries ont des titres, des listes et des cases ; une sur dix est
// partagée par une collègue, une sur sept par le compte ; le comité de
// direction est dans un dossier verrouillé ; la première note de l'Atelier
// Lumière a trois sous-pages.
std::string sorteDeNote(const std::string& titre) {
    static const std::vector<std::string> series = {
        "Point d'avancement Atelier Lumière", "Atelier Lumière : ateliers utilisateurs",
        "Brasserie du Port : suivi hebdomadaire", "Contrat Brasserie du Port", "Réunion d'équipe",
        "Comité de direction", "Entretien candidat", "Idées en vrac", "Appel rapide"};
    static const std::set<std::string> sousPages = {"Maquettes de la page d'accueil", "Liste des questions ouvertes",
                                                    "Planning détaillé"};
    if (sousPages.count(titre))
        return "sous-page";
    if (titre.rfind("Orion : ", 0) == 0)
        return "note de projet";
    const auto point = titre.find(" · semaine ");
    if (point == std::string::npos)
        return "autre";
    const auto serie = std::find(series.begin(), series.end(), titre.substr(0, point));
    if (serie == series.end())
        return "autre";
    const int semaine = std::atoi(titre.c_str() + point + std::string(" · semaine ").size());
    const int n = (52 - semaine) * int(series.size()) + int(serie - series.begin()) + 1;
    std::string sorte = "titres et listes";
    if (n == 1)
        sorte += ", trois sous-pages";
    if (n % 10 == 3)
        sorte += ", partagée par une collègue";
    else if (n % 7 == 2)
        sorte += ", partagée par le compte";
    if (serie - series.begin() == 5)
        sorte += ", dossier verrouillé";
    return sorte;
}
// Une note que le compte peut écrire seul : ni partagée, ni verrouillée.
bool aSoiSeul(const std::string& titre) {
    const std::string s = sorteDeNote(titre);
    return s.find("partagée") == std::string::npos && s.find("verrouillé") == std::string::npos;
}

bool commencePar(const std::string& s, const std::string& debut) {
    return s.rfind(debut, 0) == 0;
}

std::optional<Element> dans(const Fenetre& f, const std::string& nom, const std::string& role = {}) {
    for (const Element& e : f.elements)
        if (e.nom == nom && (role.empty() || e.role == role))
            return e;
    return std::nullopt;
}

std::optional<Element> commencantPar(const Fenetre& f, const std::string& debut) {
    for (const Element& e : f.elements)
        if (commencePar(e.nom, debut))
            return e;
    return std::nullopt;
}

bool contient(const Fenetre& f, const std::string& morceau) {
    return std::any_of(f.elements.begin(), f.elements.end(), [&](const Element& e) {
        return e.nom.find(morceau) != std::string::npos && e.role != "push button";
    });
}

// Une ligne lue par un humain : le rôle, le nom et la place d'un élément.
std::string decrire(const Element& e) {
    return e.role + " « " + e.nom + " » en " + std::to_string(e.x + e.largeur / 2) + "," +
           std::to_string(e.y + e.hauteur / 2);
}

// Un ordre qui ne dépend que de ce que montrent les éléments : le nom, le
// rôle, puis la place.
void ranger(std::vector<Element>& l) {
    std::sort(l.begin(), l.end(), [](const Element& a, const Element& b) {
        return std::tie(a.nom, a.role, a.y, a.x) < std::tie(b.nom, b.role, b.y, b.x);
    });
}

// Les noms que montre une fenêtre, pour voir qu'elle s'est posée.
std::vector<std::string> noms(const Fenetre& f) {
    std::vector<std::string> n;
    for (const Element& e : f.elements)
        n.push_back(e.role + ":" + e.nom);
    return n;
}

// Le texte gardé d'une note nouvelle tapée comme un utilisateur : le titre
// en tête, une ligne vide, le corps.
QString texteTape(const QString& titre, const QString& corps) {
    return u"# "_qs + titre + u"\n\n"_qs + corps + u"\n"_qs;
}

class Exploration : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pret())
            GTEST_SKIP() << "pas d'écran de test (scripts/environnement-de-test.sh)";
        if (!Accessibilite::initialiser())
            GTEST_SKIP() << "pas de bus d'accessibilité";
        ASSERT_TRUE(dossier.isValid());
        ASSERT_TRUE(portail.ouvrir(false));
        Plateforme::StockageCookiesSecrets().effacer();
        for (const QString& pas : qEnvironmentVariable("QUOREL_EXPLORATION_SANS").split(u',', Qt::SkipEmptyParts))
            sans.insert(pas.trimmed().toStdString());
    }

    // ---- Le journal de la marche ----

    // Un pas connu : son numéro ; ses gestes au hasard, numérotés dessous.
    void noter(const std::string& quoi) {
        geste = 0;
        std::cout << "[exploration] pas " << numero << " (" << horloge.elapsed() / 1000 << " s) : " << quoi
                  << std::endl;
    }
    void noterUnGeste(const std::string& quoi) {
        ++geste;
        std::cout << "[exploration] pas " << numero << "." << geste << " (" << horloge.elapsed() / 1000
                  << " s) : " << quoi << std::endl;
    }
    void preciser(const std::string& quoi) { std::cout << "[exploration]     " << quoi << std::endl; }
    // Un pas connu qui ne se fait pas : la marche échoue, en disant lequel.
    void echouer(const std::string& raison) {
        preciser("ÉCHOUE : " + raison);
        if (!echec)
            echec = raison;
    }

    // ---- Le hasard, de la graine et du numéro du pas seuls ----

    void semer(int pas) {
        std::seed_seq s{std::uint32_t(graine), std::uint32_t(graine >> 32), std::uint32_t(pas)};
        hasard.seed(s);
    }
    int entre(int min, int max) { return std::uniform_int_distribution<int>(min, max)(hasard); }
    bool tirage(double p) { return std::bernoulli_distribution(p)(hasard); }
    template <class T>
    const T& un(const std::vector<T>& v) {
        return v[std::size_t(entre(0, int(v.size()) - 1))];
    }

    // ---- Ce que montre le programme ----

    long pid() const { return q->pid(); }
    std::vector<Fenetre> fenetres() const {
        // Un programme figé ne répond qu'au bout du délai de chaque appel : le
        // pas n'y voit rien, et la vérification qui suit le dit figé.
        if (!Accessibilite::repond(pid(), 2000))
            return {};
        std::vector<Fenetre> toutes = Accessibilite::fenetres(pid());
        // La fenêtre hors écran du moteur web n'est pas à l'utilisateur.
        toutes.erase(std::remove_if(toutes.begin(), toutes.end(),
                                    [](const Fenetre& f) { return f.cadre.nom == "Offscreen"; }),
                     toutes.end());
        return toutes;
    }
    // La fenêtre principale : un cadre qui a le rectangle de sa fenêtre X (une
    // fenêtre de note peut avoir le même : celle de la barre latérale, ou de
    // l'entrée, d'abord).
    static bool marqueLaPrincipale(const Fenetre& f) {
        return dans(f, "Nouvelle conversation") || dans(f, "Adresse e-mail") || dans(f, "Choisissez votre espace") ||
               (dans(f, "Accueil", "radio button") && dans(f, "Plus", "radio button"));
    }
    // Qt refait la fenêtre X de la principale quand elle reçoit sa première
    // vue web : la nouvelle est celle d'un cadre qui porte la barre latérale.
    void retrouverLaPrincipale(const std::vector<Fenetre>& toutes) const {
        if (sonde->rectangle(idPrincipale))
            return;
        QString ids;
        xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid()), u"."_qs}, &ids);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
            const auto r = sonde->rectangle(id.toUInt());
            for (const Fenetre& f : toutes)
                if (r && f.cadre.role == "frame" && marqueLaPrincipale(f) && r->x() == f.cadre.x &&
                    r->y() == f.cadre.y && r->width() == f.cadre.largeur && r->height() == f.cadre.hauteur) {
                    idPrincipale = id.toUInt();
                    return;
                }
        }
    }
    bool estLeCadreDeLaPrincipale(const Element& cadre) const {
        const auto r = sonde->rectangle(idPrincipale);
        return cadre.role == "frame" && r && std::abs(cadre.x - r->x()) <= 2 && std::abs(cadre.y - r->y()) <= 2 &&
               std::abs(cadre.largeur - r->width()) <= 2 && std::abs(cadre.hauteur - r->height()) <= 2;
    }
    bool estLaPrincipale(const Fenetre& f) const { return estLeCadreDeLaPrincipale(f.cadre); }
    std::optional<Fenetre> principale() const {
        // D'ordinaire, seules les fenêtres au rectangle de la principale se lisent.
        if (sonde->rectangle(idPrincipale) && Accessibilite::repond(pid(), 2000))
            for (const Fenetre& f :
                 Accessibilite::fenetres(pid(), [this](const Element& c) { return estLeCadreDeLaPrincipale(c); }))
                if (marqueLaPrincipale(f))
                    return f;
        const auto toutes = fenetres();
        retrouverLaPrincipale(toutes);
        for (const Fenetre& f : toutes)
            if (estLaPrincipale(f) && marqueLaPrincipale(f))
                return f;
        for (const Fenetre& f : toutes)
            if (estLaPrincipale(f))
                return f;
        return std::nullopt;
    }
    // La principale une fois posée : deux lectures de suite, à 300 ms, qui
    // montrent les mêmes éléments (un écran qui se charge encore change).
    std::optional<Fenetre> principalePosee(int delaiMs = 6000) {
        std::optional<Fenetre> avant = principale();
        QElapsedTimer depuis;
        depuis.start();
        while (depuis.elapsed() < delaiMs) {
            patienter(300);
            std::optional<Fenetre> apres = principale();
            if (avant && apres && noms(*avant) == noms(*apres))
                return apres;
            avant = std::move(apres);
        }
        return avant;
    }
    // Les fenêtres de note (pas la principale) qui montrent ce titre de note.
    std::optional<Fenetre> fenetreDeNote(const std::function<bool(const Fenetre&)>& choisir = {}) const {
        for (const Fenetre& f : fenetres())
            if (f.cadre.role == "frame" && dans(f, "Titre de la note") && !estLaPrincipale(f) &&
                !dans(f, "Nouvelle conversation") && (!choisir || choisir(f)))
                return f;
        return std::nullopt;
    }
    std::optional<Fenetre> active() const {
        for (const Fenetre& f : fenetres())
            if (f.cadre.active)
                return f;
        return std::nullopt;
    }
    // Un menu est ouvert qui offre de quitter : seules des touches qui n'y
    // choisissent rien lui vont.
    bool menuQuiQuitte() const {
        for (const Fenetre& f : fenetres())
            if (f.cadre.role != "frame")
                for (const Element& e : f.elements)
                    if (nomsExclus.count(e.nom))
                        return true;
        return false;
    }
    // Le point d'un élément où cliquer, s'il est à l'écran, dans sa fenêtre.
    std::optional<QPoint> centre(const Element& e, const Fenetre& f) const {
        const QPoint c(e.x + e.largeur / 2, e.y + e.hauteur / 2);
        const QRect cadre(f.cadre.x, f.cadre.y, f.cadre.largeur, f.cadre.hauteur);
        if (e.largeur <= 0 || e.hauteur <= 0 || !cadre.contains(c) || !ecranEntier.contains(c))
            return std::nullopt;
        return c;
    }
    // Les éléments de ces noms (et de ce rôle) qu'un clic peut atteindre dans
    // la fenêtre, dans l'ordre de ce qu'ils montrent.
    // Chacun pris dans ce que la fenêtre en montre : une rangée défilée sous le
    // bord de sa liste (sous la barre des onglets) se vise dans sa part montrée,
    // et ne compte pas quand rien n'en est montré.
    std::vector<Element> atteignables(const Fenetre& f, const std::function<bool(const Element&)>& choisir) const {
        std::vector<Element> l;
        const std::vector<Element> montrees = Accessibilite::partsMontrees(f);
        for (size_t i = 0; i < f.elements.size(); ++i) {
            const Element& e = f.elements[i];
            if (e.actif && choisir(e) && centre(montrees[i], f) && !nomsExclus.count(e.nom))
                l.push_back(montrees[i]);
        }
        ranger(l);
        return l;
    }
    // Un bouton, une case, un onglet (la barre compacte en a cinq) : ce qui se presse.
    static bool cliquable(const Element& e) {
        return e.role == "push button" || e.role == "radio button" || e.role == "page tab" || e.role == "check box" ||
               e.role == "toggle button";
    }
    void cliquerSur(const Element& e) { cliquer(e.x + e.largeur / 2, e.y + e.hauteur / 2); }
    // Clique sur l'élément de ce nom dans la fenêtre principale posée ; faux s'il n'y est pas.
    // L'élément de ce nom (et de ce rôle) que montre la fenêtre principale ;
    // caché hors de sa zone défilante, la roulette l'y amène (six crans au plus).
    std::optional<Element> chercherDansLaPrincipale(const std::string& nom, const std::string& role, int delaiMs) {
        const auto lire = [&]() -> std::optional<Element> {
            const auto p = principale();
            if (!p)
                return std::nullopt;
            const auto l = atteignables(*p, [&](const Element& x) {
                return x.nom == nom && (role.empty() ? cliquable(x) : x.role == role);
            });
            return l.empty() ? std::nullopt : std::optional<Element>(l.front());
        };
        std::optional<Element> e;
        attendre([&] { return (e = lire()).has_value(); }, delaiMs);
        for (int cran = 0; !e && cran < 6; ++cran) {
            const auto p = principale();
            if (!p)
                return std::nullopt;
            // Dans la fenêtre, au milieu de sa moitié droite : le contenu plutôt que la barre latérale.
            const auto cache = std::find_if(p->elements.begin(), p->elements.end(),
                                            [&](const Element& x) { return x.nom == nom && x.largeur > 0; });
            if (cache == p->elements.end())
                return std::nullopt;
            const bool bas = cache->y > p->cadre.y + p->cadre.hauteur / 2;
            xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(cache->x + cache->largeur / 2),
                     QString::number(p->cadre.y + p->cadre.hauteur / 2), u"click"_qs, u"--repeat"_qs, u"3"_qs,
                     bas ? u"5"_qs : u"4"_qs});
            patienter(300);
            e = lire();
        }
        return e;
    }
    // La carte des premiers pas couvre ce point : « Plus tard » l'écarte ; vrai
    // quand elle y était.
    bool ecarterLaCarteDe(const QPoint& c, const std::string& quoi) {
        const auto p = principale();
        if (!p)
            return false;
        // La carte : de son étiquette à son « Plus tard ».
        const auto etiquette = dans(*p, "Premiers pas");
        const auto plusTard = dans(*p, "Plus tard", "push button");
        if (!etiquette || !plusTard ||
            !QRect(QPoint(std::min(etiquette->x, plusTard->x) - 24, etiquette->y - 24),
                   QPoint(std::max(etiquette->x + etiquette->largeur, plusTard->x + plusTard->largeur) + 120,
                          plusTard->y + plusTard->hauteur + 24))
                 .contains(c))
            return false;
        preciser("« " + quoi + " » sous la carte des premiers pas : « Plus tard » d'abord");
        cliquerSur(*plusTard);
        patienter(600);
        return true;
    }
    // Clique sur l'élément de ce nom dans la fenêtre principale posée ; faux
    // s'il n'y est pas. La carte des premiers pas qui le couvre s'écarte d'abord.
    bool cliquerDansLaPrincipale(const std::string& nom, const std::string& role = {}, int delaiMs = 5000) {
        auto e = chercherDansLaPrincipale(nom, role, delaiMs);
        if (!e)
            return false;
        if (ecarterLaCarteDe(QPoint(e->x + e->largeur / 2, e->y + e->hauteur / 2), nom)) {
            e = chercherDansLaPrincipale(nom, role, 2000);
            if (!e)
                return false;
        }
        cliquerSur(*e);
        return true;
    }
    // Un clic qui doit mener à ce que dit `vu` : un premier clic peut n'avoir
    // fermé qu'un menu que le bus ne montre pas (celui du moteur web) ; un second suit.
    bool cliquerPuisVoir(const std::string& nom, const std::function<bool()>& vu, int delaiMs = 6000) {
        for (int fois = 0; fois < 2; ++fois) {
            if (!cliquerDansLaPrincipale(nom, {}, fois == 0 ? 5000 : 1500))
                return false;
            if (attendre(vu, delaiMs))
                return true;
            preciser("« " + nom + " » cliqué sans effet : une seconde fois");
        }
        return false;
    }
    // Une entrée de « Plus » dans la disposition compacte : l'onglet, puis
    // « Retour » tant qu'une page poussée cache sa liste.
    bool allerSousPlus(const std::string& nom) {
        if (!cliquerDansLaPrincipale("Plus", "radio button", 1500))
            return false;
        for (int fois = 0; fois < 4; ++fois) {
            if (cliquerDansLaPrincipale(nom, {}, 1500))
                return true;
            if (!cliquerDansLaPrincipale("Retour", {}, 500))
                return false;
            preciser("« " + nom + " » sous une page de « Plus » : Retour");
            patienter(500);
        }
        return false;
    }
    // Une destination : dans la barre latérale ; compacte, sous « Plus ».
    bool allerALaDestination(const std::string& nom) {
        const auto p = principalePosee(3000);
        if (!p)
            return false;
        if (!dans(*p, "Plus", "radio button"))
            return cliquerDansLaPrincipale(nom);
        return allerSousPlus(nom);
    }
    // Les réglages du programme : dans la barre latérale (un écran peut avoir
    // son propre « Réglages », celui d'un projet), ou, compacte, sous « Plus ».
    bool allerAuxReglages() {
        const auto p = principalePosee(3000);
        if (!p)
            return false;
        const bool compacte = dans(*p, "Plus", "radio button").has_value();
        if (!compacte) {
            const auto l = atteignables(*p, [&](const Element& e) {
                return e.nom == "Réglages" && e.role == "push button" && e.x < p->cadre.x + 320;
            });
            if (l.empty())
                return false;
            cliquerSur(l.front());
        } else if (!allerSousPlus("Réglages")) {
            return false;
        }
        // « Réglages » choisi de nouveau garde la page de réglage ouverte (« Apparence »
        // y a son titre) : « Retour » ramène à la liste.
        const auto laListe = [&] { return montre("Apparence", 0) && montre("Ma mémoire", 0); };
        if (attendre(laListe, 5000))
            return true;
        for (int i = 0; i < 3 && !laListe(); ++i) {
            if (!cliquerDansLaPrincipale("Retour", "push button", 1500))
                break;
            preciser("« Réglages » sur une de ses pages : Retour");
            attendre(laListe, 3000);
        }
        return laListe() || montre("Apparence", 0);
    }
    // La fenêtre principale montre cet élément ; sans délai, sans tourner la
    // boucle (un appel depuis la condition d'une attente : la boucle imbriquée
    // ne verrait plus ses minuteries).
    bool montre(const std::string& nom, int delaiMs = 5000) {
        const auto verifier = [this, nom] {
            const auto p = principale();
            return p && dans(*p, nom).has_value();
        };
        return delaiMs <= 0 ? verifier() : attendre(verifier, delaiMs);
    }
    // L'application montrée : sa barre latérale (« Nouvelle conversation ») ou,
    // dans une fenêtre étroite, ses onglets.
    bool dansLApplication() {
        const auto p = principale();
        return p && (dans(*p, "Nouvelle conversation") || dans(*p, "Accueil", "radio button"));
    }
    void devantLaPrincipale() {
        retrouverLaPrincipale(fenetres());
        xdotool({u"windowactivate"_qs, u"--sync"_qs, QString::number(idPrincipale)});
    }
    // Passe devant le cadre (une fenêtre de note sous la principale) : un clic
    // sur l'un de ses éléments l'atteint, lui, et pas ce qui le couvre.
    void devant(const Fenetre& f) {
        if (f.cadre.active || f.cadre.role != "frame")
            return;
        activer(f);
    }
    // Donne le clavier à la fenêtre X de ce rectangle.
    void activer(const Fenetre& f) {
        QString ids;
        xdotool({u"search"_qs, u"--onlyvisible"_qs, u"--pid"_qs, QString::number(pid()), u"."_qs}, &ids);
        for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts))
            if (const auto r = sonde->rectangle(id.toUInt());
                r && r->x() == f.cadre.x && r->y() == f.cadre.y && r->width() == f.cadre.largeur &&
                r->height() == f.cadre.hauteur) {
                xdotool({u"windowactivate"_qs, u"--sync"_qs, id});
                patienter(200);
                return;
            }
    }
    // Les feuilles et les menus ouverts se referment avant un pas qui vise la
    // fenêtre principale : Échap, dans la fenêtre qui a le clavier ; sans
    // effet, leur bouton de fermeture. Puis la principale passe devant.
    void revenirALaPrincipale() {
        // Ce qui flotte au-dessus : la fenêtre active, ou un menu (que le bus ne dit pas toujours actif).
        const auto flottante = [this]() -> std::optional<Fenetre> {
            const auto toutes = fenetres();
            for (const Fenetre& f : toutes)
                if (f.cadre.active && f.cadre.role != "frame")
                    return f;
            for (const Fenetre& f : toutes)
                if (f.cadre.role == "popup menu" || f.cadre.role == "menu")
                    return f;
            return std::nullopt;
        };
        for (int i = 0; i < 4; ++i) {
            const auto a = flottante();
            if (!a)
                break;
            if (i % 2 == 1) {
                const auto fermer = atteignables(*a, [](const Element& e) {
                    return e.role == "push button" && std::find(boutonsDeFermeture.begin(), boutonsDeFermeture.end(),
                                                                e.nom) != boutonsDeFermeture.end();
                });
                if (!fermer.empty()) {
                    preciser("« " + a->cadre.nom + " » reste à Échap : refermé par " + decrire(fermer.front()));
                    cliquerSur(fermer.front());
                    patienter(400);
                    continue;
                }
            }
            // Une feuille (pas un menu, que le gestionnaire de fenêtres ne tient pas) prend le clavier d'abord.
            if (a->cadre.role == "dialog")
                activer(*a);
            touche(u"Escape"_qs);
            patienter(300);
        }
        devantLaPrincipale();
        patienter(200);
        // La barre latérale masquée (Ctrl+Alt+S au hasard) revient : les pas la
        // visent. Masquée, elle n'est plus dans l'arbre ; couverte (une carte,
        // une feuille), elle y est : Ctrl+Alt+S la masquerait.
        if (const auto p = principale(); p && !dans(*p, "Plus", "radio button") && !dans(*p, "Adresse e-mail") &&
                                         !dans(*p, "Choisissez votre espace") && !dans(*p, "Accueil", "push button")) {
            preciser("la barre latérale masquée : Ctrl+Alt+S");
            touche(u"ctrl+alt+s"_qs);
            if (!attendre(
                    [&] {
                        const auto q = principale();
                        return q && dans(*q, "Accueil", "push button");
                    },
                    5000))
                echouer("Ctrl+Alt+S ne remontre pas la barre latérale");
        }
    }

    // ---- Ce qui fait échouer la marche ----

    // Une raison d'échouer, ou rien tant que le programme vit bien.
    std::optional<std::string> panne() {
        QCoreApplication::processEvents();
        q->processus().waitForFinished(1);
        if (q->processus().state() == QProcess::NotRunning) {
            if (q->processus().exitStatus() == QProcess::CrashExit)
                return "le programme a planté (signal " + std::to_string(q->processus().exitCode()) + ")";
            return "le programme est sorti sans qu'on le lui demande (code " +
                   std::to_string(q->processus().exitCode()) + ")";
        }
        if (const auto ligne = mauvaiseLigne())
            return *ligne;
        QElapsedTimer depuis;
        depuis.start();
        while (!Accessibilite::repond(pid())) {
            if (depuis.elapsed() >= kFigeMs) {
                fige = true;
                return "le bus d'accessibilité ne répond plus depuis " + std::to_string(kFigeMs / 1000) + " s";
            }
            if (q->processus().state() == QProcess::NotRunning)
                return panne();
            patienter(250);
        }
        retrouverLaPrincipale(fenetres());
        if (sonde->repeint(idPrincipale, kFigeMs) == false) {
            fige = true;
            return "la fenêtre principale ne se repeint plus depuis " + std::to_string(kFigeMs / 1000) + " s";
        }
        return std::nullopt;
    }
    // Une ligne nouvelle de la sortie du programme qui dit une faute : un
    // rapport des sanitizers, ou Qt qui le dit mal formé.
    std::optional<std::string> mauvaiseLigne() {
        const QString& journal = q->journal();
        const int fin = int(journal.lastIndexOf(u'\n')) + 1;
        if (fin <= lu)
            return std::nullopt;
        const QStringList lignes = journal.mid(lu, fin - lu).split(u'\n');
        lu = fin;
        for (const QString& ligne : lignes) {
            if (ligne.contains(u"runtime error:"_qs) ||
                (ligne.contains(u"Sanitizer"_qs) &&
                 (ligne.contains(u"ERROR"_qs) || ligne.contains(u"SUMMARY"_qs) || ligne.contains(u"DEADLYSIGNAL"_qs))))
                return "rapport des sanitizers : " + ligne.toStdString();
            if (Tests::ditLeProgrammeMalForme(ligne))
                return "Qt dit le programme mal formé : " + ligne.toStdString();
        }
        return std::nullopt;
    }
    // L'écran, la fin de la sortie du programme et la pile de ses fils : de quoi
    // comprendre, puis rejouer.
    std::string rapport(const std::string& raison) {
        const QString nom = u"exploration-"_qs + QString::number(graine);
        capturer(nom + u".png"_qs);
        const QString avant = QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom + u"-avant.png"_qs);
        const bool imageAvant = !ecranAvant.isNull() && ecranAvant.save(avant);
        const std::string ou =
            geste > 0 ? std::to_string(numero) + "." + std::to_string(geste) : std::to_string(numero);
        std::string r = "\n[exploration] ÉCHEC au pas " + ou + " (" + std::to_string(horloge.elapsed() / 1000) +
                        " s) : " + raison + "\n";
        r += "[exploration] pour rejouer : QUOREL_EXPLORATION_GRAINE=" + std::to_string(graine) +
             " QUOREL_EXPLORATION_PAS=" + std::to_string(numero) + "\n";
        r += "[exploration] l'écran : " + QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom).toStdString() + ".png\n";
        if (imageAvant)
            r += "[exploration] l'écran avant ce pas : " + avant.toStdString() + "\n";
        // Ce que garde la doublure, pour relire ce qui est arrivé.
        const QString magasin = QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom + u"-magasin.json"_qs);
        QFile::remove(magasin);
        if (QFile::copy(dossier.filePath(u"magasin.json"_qs), magasin))
            r += "[exploration] le magasin de la doublure : " + magasin.toStdString() + "\n";
        if (q->processus().state() != QProcess::NotRunning && !fige) {
            r += "[exploration] les fenêtres :";
            for (const Fenetre& f : fenetres())
                r += " " + f.cadre.role + " « " + f.cadre.nom + " »" + (f.cadre.active ? " (active)" : "") + ";";
            r += "\n";
        }
        QString pile;
        if (fige && q->processus().state() != QProcess::NotRunning) {
            // Figé : la pile de chacun de ses fils, lue par gdb.
            executerLong(u"gdb"_qs,
                         {u"-p"_qs, QString::number(pid()), u"-batch"_qs, u"-ex"_qs, u"thread apply all bt 40"_qs},
                         &pile);
        } else if (QFile::exists(dossier.filePath(u"core"_qs))) {
            // Le fil du plantage d'abord, puis tous : un autre a pu abîmer ce qu'il lisait.
            executerLong(u"gdb"_qs,
                         {u"-batch"_qs, u"-ex"_qs, u"bt 40"_qs, u"-ex"_qs, u"thread apply all bt 30"_qs,
                          QStringLiteral(QUOREL_PROGRAMME), dossier.filePath(u"core"_qs)},
                         &pile);
            QFile::remove(dossier.filePath(u"core"_qs));
        }
        if (!pile.isEmpty()) {
            const QString chemin = QDir(QStringLiteral(QUOREL_RENDUS)).filePath(nom + u"-pile.txt"_qs);
            QFile f(chemin);
            if (f.open(QIODevice::WriteOnly))
                f.write(pile.toUtf8());
            r += "[exploration] la pile des fils : " + chemin.toStdString() + "\n";
            // Le fil principal (figé), ou celui du plantage, sans les lignes de chargement de gdb.
            QStringList utiles;
            for (const QString& ligne : pile.split(u'\n'))
                if (ligne.startsWith(u'#') || ligne.startsWith(u"Thread "_qs) ||
                    ligne.startsWith(u"Program terminated"_qs))
                    utiles << ligne.left(300);
            const qsizetype premier = fige ? utiles.indexOf(QRegularExpression(u"^Thread 1 "_qs)) : 0;
            r += utiles.mid(std::max<qsizetype>(0, premier), 40).join(u'\n').toStdString() + "\n";
        }
        const QStringList sortie = q->journal().split(u'\n');
        r += "[exploration] les dernières lignes du programme :\n";
        for (qsizetype i = std::max<qsizetype>(0, sortie.size() - 60); i < sortie.size(); ++i)
            r += "  " + sortie[i].toStdString() + "\n";
        return r;
    }
    // Un programme qui peut durer (gdb sur un programme de cent fils) : deux minutes au plus.
    static void executerLong(const QString& programme, const QStringList& arguments, QString* sortie) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programme, arguments);
        if (!p.waitForFinished(120000))
            p.kill();
        p.waitForFinished(2000);
        *sortie = QString::fromUtf8(p.readAll());
    }

    // ---- Ce que garde la doublure ----

    QJsonObject notesDuMagasin() const {
        QFile f(dossier.filePath(u"magasin.json"_qs));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll())
            .object()
            .value(u"familles"_qs)
            .toObject()
            .value(u"notes"_qs)
            .toObject()
            .value(u"notes"_qs)
            .toObject();
    }
    // L'identifiant de la note de ce titre chez la doublure ("" sans elle).
    QString idDeLaNote(const QString& titre) const {
        const QJsonObject toutes = notesDuMagasin();
        for (auto it = toutes.begin(); it != toutes.end(); ++it)
            if (it.value().toObject().value(u"title"_qs).toString() == titre)
                return it.key();
        return {};
    }
    QJsonObject noteDuMagasin(const QString& id) const { return notesDuMagasin().value(id).toObject(); }
    // Le presse-papiers de l'écran de test.
    static QString pressePapiers() {
        QString texte;
        executer(u"xclip"_qs, {u"-o"_qs, u"-selection"_qs, u"clipboard"_qs}, &texte);
        return texte;
    }

    // ---- Les gestes qui tapent ----

    // Le champ du titre (de la fenêtre de ce titre, ou de la principale) montre
    // `attendu` : à l'écran, caractère pour caractère.
    bool titreMontre(const QString& attendu, const std::string& fenetre = {}) {
        return attendre([&] { return titreLu(fenetre) == attendu.toStdString(); }, 5000);
    }
    std::string titreLu(const std::string& fenetre = {}) const {
        std::string cadre = fenetre;
        if (cadre.empty())
            if (const auto p = principale())
                cadre = p->cadre.nom;
        return Accessibilite::texteDe(pid(), "Titre de la note", "text", cadre)
            .value_or(Accessibilite::TexteLu{})
            .texte;
    }
    // Un point au hasard dans le corps de l'éditeur de cette fenêtre, qui
    // n'atteint ni bouton ni champ posé dessus ; parfois celui d'un
    // utilisateur qui vise la marge : 20 px du bord gauche, à mi-hauteur.
    std::optional<QPoint> pointDansLeCorps(const Fenetre& f) {
        const auto editeur = dans(f, "Éditeur de la note");
        if (!editeur || editeur->largeur < 40 || editeur->hauteur < 40)
            return std::nullopt;
        const QRect r = QRect(editeur->x, editeur->y, editeur->largeur, editeur->hauteur)
                            .intersected(QRect(f.cadre.x, f.cadre.y, f.cadre.largeur, f.cadre.hauteur))
                            .intersected(ecranEntier);
        if (r.width() < 40 || r.height() < 40)
            return std::nullopt;
        // Libre : rien de posé par-dessus l'éditeur (le dock, la barre, une
        // carte) ni aucun de ses boutons ou champs ne couvre le point.
        // L'éditeur et sa page web, qui peut déborder de lui vers le bas.
        QRect cadreEditeur(editeur->x, editeur->y, editeur->largeur, editeur->hauteur);
        if (const auto page = dans(f, "Note", "document web"))
            cadreEditeur = cadreEditeur.united(QRect(page->x, page->y, page->largeur, page->hauteur));
        const auto bloque = [&](const QPoint& p) -> std::optional<Element> {
            for (const Element& e : f.elements) {
                const QRect re(e.x, e.y, e.largeur, e.hauteur);
                if (!re.contains(p) || e.nom == editeur->nom)
                    continue;
                // Un conteneur sans nom de la taille de l'éditeur (la zone défilante, qui laisse à son
                // fil la marge de droite) le porte, il ne le couvre pas.
                if (e.nom.empty() && e.role == "filler" &&
                    qint64(e.largeur) * e.hauteur >= qint64(cadreEditeur.width()) * cadreEditeur.height() / 2 &&
                    re.intersected(cadreEditeur).width() >= cadreEditeur.width() * 9 / 10)
                    continue;
                const bool dedans = cadreEditeur.contains(re);
                if ((!dedans && !re.contains(cadreEditeur)) || (dedans && (cliquable(e) || !rolesDuCorps.count(e.role))))
                    return e;
            }
            return std::nullopt;
        };
        const auto libre = [&](const QPoint& p) { return !bloque(p); };
        if (tirage(0.3)) {
            const QPoint marge(r.left() + 20, r.top() + r.height() / 2);
            if (libre(marge))
                return marge;
        }
        for (int essai = 0; essai < 12; ++essai) {
            const QPoint p(entre(r.left() + 4, r.right() - 4), entre(r.top() + 4, r.bottom() - 4));
            if (libre(p))
                return p;
        }
        // Ce qui couvre le milieu : de quoi comprendre un corps sans point libre.
        if (const auto e = bloque(r.center()))
            preciser("aucun point libre dans le corps ; au milieu, " + decrire(*e) + " en " + std::to_string(e->x) +
                     "," + std::to_string(e->y) + " " + std::to_string(e->largeur) + "×" + std::to_string(e->hauteur) +
                     ", l'éditeur en " + std::to_string(cadreEditeur.x()) + "," + std::to_string(cadreEditeur.y()) +
                     " " + std::to_string(cadreEditeur.width()) + "×" + std::to_string(cadreEditeur.height()));
        return std::nullopt;
    }
    // Un clic au hasard dans le corps, parfois suivi de Ctrl+Fin, avant de taper.
    void cliquerDansLeCorps(const Fenetre& f) {
        auto p = pointDansLeCorps(f);
        if (p && estLaPrincipale(f) && ecarterLaCarteDe(*p, "le corps")) {
            const auto ici = principale();
            p = ici ? pointDansLeCorps(*ici) : std::nullopt;
        }
        if (!p) {
            preciser("pas de point libre dans le corps : aucun clic");
            return;
        }
        const bool fin = tirage(0.5);
        preciser("clic dans le corps en " + std::to_string(p->x()) + "," + std::to_string(p->y()) +
                 (fin ? ", puis Ctrl+Fin" : ""));
        cliquer(p->x(), p->y());
        if (fin)
            touche(u"ctrl+End"_qs);
    }
    // Le corps tapé se montre dans l'éditeur de cette fenêtre.
    bool corpsMontre(const std::function<std::optional<Fenetre>()>& fenetre, const QString& corps) {
        return attendre(
            [&] {
                const auto f = fenetre();
                return f && contient(*f, corps.toStdString());
            },
            8000);
    }

    // ---- Les pas connus ----

    // L'écran de connexion ou le choix de l'espace : on y entre.
    bool entrer() {
        const auto p = principale();
        if (!p)
            return false;
        if (dans(*p, "Adresse e-mail")) {
            preciser("l'écran de connexion : on entre");
            const auto champ = dans(*p, "Adresse e-mail");
            cliquerSur(*champ);
            touche(u"ctrl+a"_qs);
            taper(Doublure::email);
            if (const auto mdp = dans(*p, "Mot de passe")) {
                cliquerSur(*mdp);
                touche(u"ctrl+a"_qs);
                taper(Doublure::motDePasse);
            }
            touche(u"Return"_qs);
            if (!attendre([&] { return !montre("Adresse e-mail", 0); }, 15000))
                echouer("l'entrée ne passe pas l'écran de connexion");
            attendre([&] { return dansLApplication() || montre("Choisissez votre espace", 0); }, 15000);
            return entrer() || true;
        }
        if (dans(*p, "Choisissez votre espace")) {
            const auto choix = atteignables(*p, [](const Element& e) {
                return e.role == "push button" && std::find(espaces.begin(), espaces.end(), e.nom) != espaces.end();
            });
            if (choix.empty()) {
                echouer("le choix de l'espace n'offre aucun espace");
                return true;
            }
            const Element& e = un(choix);
            preciser("choix de l'espace : " + decrire(e));
            cliquerSur(e);
            if (!attendre([&] { return dansLApplication(); }, 15000))
                echouer("l'espace choisi ne mène pas à l'application");
            return true;
        }
        return false;
    }

    void allerA() {
        revenirALaPrincipale();
        const auto p = principalePosee();
        if (!p)
            return echouer("pas de fenêtre principale");
        const auto l = atteignables(*p, [](const Element& e) {
            return cliquable(e) && std::find(destinations.begin(), destinations.end(), e.nom) != destinations.end();
        });
        if (l.empty())
            return echouer("aucune destination à l'écran");
        const Element& e = un(l);
        if (tirage(0.8)) {
            noter("destination : clic sur " + decrire(e));
            cliquerSur(e);
        } else {
            noter("destination : « " + e.nom + " » pressée par le bus");
            Accessibilite::presser(pid(), e.nom);
        }
        patienter(800);
    }

    // Notes, la liste posée ; faux (et l'échec dit) sans elle.
    // Un dossier vide choisi plus tôt montre son invite : on passe à toutes les notes.
    bool allerALaListe() {
        revenirALaPrincipale();
        const auto laListe = [&] {
            const auto p = principale();
            return p && dans(*p, "Notes", "list");
        };
        const auto unDossierVide = [&] {
            const auto p = principale();
            return p && dans(*p, "Aucune note dans ce dossier.");
        };
        if (!laListe() && !unDossierVide() &&
            !cliquerPuisVoir(
                "Notes", [&] { return laListe() || unDossierVide(); }, 8000)) {
            echouer("« Notes » ne montre pas la liste des notes");
            return false;
        }
        if (laListe())
            return true;
        const auto p = principale();
        const auto toutes = p ? atteignables(*p,
                                             [](const Element& e) {
                                                 return e.role == "list item" && commencePar(e.nom, "Toutes les notes");
                                             })
                              : std::vector<Element>{};
        if (toutes.empty()) {
            echouer("un dossier vide, et pas de « Toutes les notes » à choisir");
            return false;
        }
        preciser("un dossier vide : " + decrire(toutes.front()));
        cliquerSur(toutes.front());
        if (!attendre(laListe, 8000)) {
            echouer("« Toutes les notes » ne montre pas la liste des notes");
            return false;
        }
        return true;
    }
    // Les notes de la liste (les rangées hautes : ni « 30 derniers jours », ni
    // un mois) et ses dossiers, une fois posés.
    void lireLaListe(std::vector<Element>& dossiers, std::vector<Element>& notes) {
        dossiers.clear();
        notes.clear();
        const auto p = principalePosee();
        if (!p)
            return;
        for (const Element& e : atteignables(*p, [](const Element& x) { return x.role == "list item"; })) {
            if (commencePar(e.nom, "Dossier ") || commencePar(e.nom, "Toutes les notes"))
                dossiers.push_back(e);
            else if (e.hauteur > 40)
                notes.push_back(e);
        }
    }
    // Une note ouverte de la liste (à soi seul, si demandé) : son titre, ou
    // rien (l'échec dit).
    std::optional<std::string> ouvrirUneNote(bool aSoi = false) {
        if (!allerALaListe())
            return std::nullopt;
        std::vector<Element> dossiers, notes;
        attendre(
            [&] {
                lireLaListe(dossiers, notes);
                return !notes.empty();
            },
            10000);
        // Un dossier d'abord, parfois, déplié par son chevron (à gauche de sa
        // rangée) : le comité de direction, verrouillé, est sous « Interne ».
        if (!aSoi && !dossiers.empty() && tirage(0.4)) {
            Element d = un(dossiers);
            if (tirage(0.5)) {
                preciser("déplie le " + decrire(d));
                cliquer(d.x + 11, d.y + d.hauteur / 2);
                patienter(800);
                lireLaListe(dossiers, notes);
                if (dossiers.empty()) {
                    echouer("le dossier déplié a fait partir les dossiers de la liste");
                    return std::nullopt;
                }
                d = un(dossiers);
            }
            preciser("ouvre le " + decrire(d));
            cliquerSur(d);
            patienter(1500);
            lireLaListe(dossiers, notes);
        }
        if (aSoi) {
            // À soi seul, et d'un titre qui ne nomme qu'elle chez la doublure.
            std::map<QString, int> titres;
            const QJsonObject toutes = notesDuMagasin();
            for (auto it = toutes.begin(); it != toutes.end(); ++it)
                ++titres[it.value().toObject().value(u"title"_qs).toString()];
            notes.erase(std::remove_if(notes.begin(), notes.end(),
                                       [&](const Element& e) {
                                           return !aSoiSeul(e.nom) || titres[QString::fromStdString(e.nom)] != 1;
                                       }),
                        notes.end());
        }
        if (notes.empty()) {
            // Un dossier vide est permis ; la liste de toutes les notes ne l'est pas.
            preciser("aucune note dans cette liste");
            return std::nullopt;
        }
        // Une note déjà ouverte, une fois sur deux : la seconde ouverture trouve son texte connu.
        std::vector<Element> dejaVues;
        for (const Element& e : notes)
            if (ouvertes.count(e.nom))
                dejaVues.push_back(e);
        const Element n = !dejaVues.empty() && tirage(0.5) ? un(dejaVues) : un(notes);
        preciser("ouvre « " + n.nom + " » (" + sorteDeNote(n.nom) + (ouvertes.count(n.nom) ? ", de nouveau" : "") +
                 ") en " + std::to_string(n.x + n.largeur / 2) + "," + std::to_string(n.y + n.hauteur / 2));
        ouvertes.insert(n.nom);
        if (ecarterLaCarteDe(QPoint(n.x + n.largeur / 2, n.y + n.hauteur / 2), n.nom)) {
            if (!cliquerDansLaPrincipale(n.nom, "list item", 3000)) {
                echouer("la note « " + n.nom + " » part de la liste quand la carte s'écarte");
                return std::nullopt;
            }
        } else {
            cliquerSur(n);
        }
        if (!attendre([&] { return montre("Titre de la note", 0); }, 10000)) {
            echouer("la note « " + n.nom + " » cliquée ne s'ouvre pas");
            return std::nullopt;
        }
        patienter(1000);
        return n.nom;
    }
    void ouvrirUneNoteDeLaListe() {
        noter("note : une note de la liste");
        ouvrirUneNote();
    }

    // Une nouvelle note : le titre, Entrée, un clic au hasard dans le corps
    // (parfois), puis le corps ; tous deux à l'écran et chez la doublure,
    // caractère pour caractère.
    void taperUneNote() {
        noter("saisie : une note neuve");
        saisirUneNoteNeuve();
    }
    // Un élément de menu de ce nom, ouvert ; faux s'il ne vient pas.
    bool cliquerSurLeMenu(const std::string& nom) {
        std::optional<Element> item;
        attendre(
            [&] {
                for (const Fenetre& f : fenetres())
                    if (auto e = dans(f, nom, "menu item"); e && centre(*e, f))
                        item = e;
                return item.has_value();
            },
            5000);
        if (!item)
            return false;
        preciser("choisit " + decrire(*item));
        cliquerSur(*item);
        return true;
    }
    // Une discussion neuve : « Nouvelle conversation » de la barre latérale ;
    // compacte, « Nouvelle discussion » du menu « Créer » de l'accueil.
    bool demanderUneDiscussionNeuve() {
        const auto vu = [&] { return montre("Ajouter une pièce ou changer de modèle", 0); };
        if (cliquerPuisVoir("Nouvelle conversation", vu))
            return true;
        if (!cliquerDansLaPrincipale("Accueil", {}, 1500) && !cliquerDansLaPrincipale("Créer", {}, 500))
            return false;
        return cliquerDansLaPrincipale("Créer", {}, 3000) && cliquerSurLeMenu("Nouvelle discussion") &&
               attendre(vu, 6000);
    }
    // « Nouvelle note » à l'écran ; sinon celle du menu « Créer » (la
    // disposition compacte) ; sinon sur l'accueil, puis dans Notes.
    bool demanderUneNoteNeuve() {
        const auto ici = [&] {
            if (cliquerDansLaPrincipale("Nouvelle note", {}, 1500))
                return true;
            return cliquerDansLaPrincipale("Créer", {}, 500) && cliquerSurLeMenu("Nouvelle note");
        };
        if (ici())
            return true;
        for (const char* ou : {"Accueil", "Notes"}) {
            if (!cliquerDansLaPrincipale(ou, {}, 1500))
                continue;
            patienter(800);
            if (ici())
                return true;
        }
        echouer("ni « Nouvelle note » ni « Créer » à l'écran, sur l'accueil ou dans Notes");
        return false;
    }
    void saisirUneNoteNeuve() {
        revenirALaPrincipale();
        const QStringList avant = notesDuMagasin().keys();
        if (!demanderUneNoteNeuve())
            return;
        const int n = ++saisies;
        const QString titre = u"Essai "_qs + QString::number(n) + u" du pas "_qs + QString::number(numero);
        const QString corps = u"Corps tapé après Entrée, numéro "_qs + QString::number(n);
        preciser("titre « " + titre.toStdString() + " », Entrée, corps « " + corps.toStdString() + " »");
        // Dans la fenêtre principale : une fenêtre de note (un enregistrement) a aussi son titre.
        std::optional<Element> champ;
        attendre(
            [&] {
                const auto p = principale();
                champ = p ? dans(*p, "Titre de la note") : std::nullopt;
                return champ && champ->focalise;
            },
            10000);
        if (!champ)
            return echouer("« Nouvelle note » n'ouvre pas de champ de titre");
        QString id;
        if (!attendre(
                [&] {
                    for (const QString& cle : notesDuMagasin().keys())
                        if (!avant.contains(cle))
                            id = cle;
                    return !id.isEmpty();
                },
                15000))
            return echouer("« Nouvelle note » ne crée aucune note chez la doublure");
        if (!champ->focalise)
            cliquerSur(*champ);
        taper(titre);
        if (!titreMontre(titre))
            return echouer("le titre tapé ne se lit pas dans son champ : « " + titre.toStdString() + " » tapé, « " +
                           titreLu() + " » lu");
        touche(u"Return"_qs);
        if (tirage(0.6)) {
            // Le corps posé d'abord : le clic vise la page.
            attendre([&] { return principale() && dans(*principale(), "Éditeur de la note"); }, 8000);
            if (const auto p = principalePosee(2000))
                cliquerDansLeCorps(*p);
        }
        taper(corps);
        if (!corpsMontre([this] { return principale(); }, corps))
            return echouer("le corps tapé ne se montre pas dans l'éditeur : « " + corps.toStdString() + " »");
        const QString attendu = texteTape(titre, corps);
        QJsonObject lu;
        const bool garde = attendre(
            [&] {
                lu = noteDuMagasin(id);
                return lu.value(u"title"_qs).toString() == titre && lu.value(u"text"_qs).toString() == attendu;
            },
            15000);
        preciser("chez la doublure : titre « " + lu.value(u"title"_qs).toString().toStdString() + " », texte « " +
                 lu.value(u"text"_qs).toString().toStdString() + " »");
        if (!garde)
            return echouer("la note tapée n'arrive pas entière chez la doublure : « " + attendu.toStdString() +
                           " » attendu");
    }

    // Une feuille ouverte puis refermée avant une note neuve : celle des
    // modèles d'une discussion, ou la modification d'un connecteur.
    void feuillesPuisNote() {
        revenirALaPrincipale();
        if (tirage(0.5)) {
            noter("feuilles puis note : les modèles d'une discussion neuve, puis une note neuve");
            if (!demanderUneDiscussionNeuve())
                return echouer("ni « Nouvelle conversation » ni « Créer » puis « Nouvelle discussion » ne montrent "
                               "« Ajouter une pièce ou changer de modèle »");
            if (!cliquerPuisVoir("Ajouter une pièce ou changer de modèle", [&] { return montre("Fermer le menu", 0); }))
                return echouer("« Ajouter une pièce ou changer de modèle » n'ouvre pas son menu");
            // Le « Modèle » du menu « + » : le plus près de son bouton.
            std::optional<Element> modele;
            attendre(
                [&] {
                    const auto p = principale();
                    const auto plus = p ? dans(*p, "Fermer le menu") : std::nullopt;
                    if (!plus)
                        return false;
                    for (const Element& e : p->elements)
                        if (e.nom == "Modèle" && e.role == "push button" && centre(e, *p) &&
                            (!modele || std::abs(e.y - plus->y) < std::abs(modele->y - plus->y)))
                            modele = e;
                    return modele.has_value();
                },
                5000);
            if (!modele)
                return echouer("le menu « + » n'offre pas « Modèle »");
            preciser("clic sur " + decrire(*modele));
            cliquerSur(*modele);
            if (!attendre([&] { return active() && active()->cadre.nom == "Choisir un modèle"; }, 8000))
                return echouer("« Modèle » n'ouvre pas « Choisir un modèle »");
            preciser("refermée par Échap");
            touche(u"Escape"_qs);
        } else {
            noter("feuilles puis note : la modification d'un connecteur, annulée, puis une note neuve");
            if (!allerALaDestination("Connecteurs"))
                return echouer("pas de « Connecteurs »");
            const std::string rangee = "Tickets du support, tickets.quorel.test, Serveur MCP";
            if (!cliquerDansLaPrincipale(rangee, {}, 8000))
                return echouer("pas de « " + rangee + " »");
            if (!cliquerDansLaPrincipale("Actions du connecteur", {}, 8000))
                return echouer("pas de « Actions du connecteur »");
            std::optional<Element> modifier;
            attendre(
                [&] {
                    for (const Fenetre& f : fenetres())
                        if (auto e = dans(f, "Modifier", "menu item"); e && centre(*e, f))
                            modifier = e;
                    return modifier.has_value();
                },
                5000);
            if (!modifier)
                return echouer("le menu du connecteur n'offre pas « Modifier »");
            cliquerSur(*modifier);
            std::optional<Element> annuler;
            attendre(
                [&] {
                    const auto a = active();
                    annuler =
                        a && commencePar(a->cadre.nom, "Modifier") ? dans(*a, "Annuler", "push button") : std::nullopt;
                    return annuler.has_value();
                },
                8000);
            if (!annuler)
                return echouer("« Modifier » n'ouvre pas sa feuille avec « Annuler »");
            preciser("refermée par " + decrire(*annuler));
            cliquerSur(*annuler);
        }
        patienter(600);
        saisirUneNoteNeuve();
    }

    // Un bouton au hasard de la fenêtre active ; ce qu'il ouvre se referme.
    void ouvrirUneFeuille() {
        const auto a = active() ? active() : principale();
        if (!a)
            return echouer("ni fenêtre active ni fenêtre principale");
        const auto l = atteignables(*a, [](const Element& e) {
            return (cliquable(e) || e.role == "menu item") &&
                   std::find(destinations.begin(), destinations.end(), e.nom) == destinations.end() &&
                   e.nom != "Se déconnecter";
        });
        if (l.empty()) {
            noter("feuille : aucun bouton dans la fenêtre « " + a->cadre.nom + " »");
            return;
        }
        const Element& b = un(l);
        const std::size_t avant = fenetres().size();
        noter("feuille : clic sur " + decrire(b) + " (fenêtre « " + a->cadre.nom + " »)");
        cliquerSur(b);
        std::optional<Fenetre> nouvelle;
        attendre(
            [&] {
                const auto toutes = fenetres();
                if (toutes.size() <= avant)
                    return false;
                for (const Fenetre& f : toutes)
                    if (f.cadre.active && f.cadre.role != "frame")
                        nouvelle = f;
                return true;
            },
            2000);
        if (!nouvelle)
            return preciser("rien ne s'ouvre");
        preciser("ouvert : " + nouvelle->cadre.role + " « " + nouvelle->cadre.nom + " »");
        const int facon = entre(0, 3);
        const auto fermer = atteignables(*nouvelle, [](const Element& e) {
            return e.role == "push button" &&
                   std::find(boutonsDeFermeture.begin(), boutonsDeFermeture.end(), e.nom) != boutonsDeFermeture.end();
        });
        if (facon == 0 && !fermer.empty()) {
            preciser("refermé par " + decrire(fermer.front()));
            cliquerSur(fermer.front());
        } else if (facon == 1) {
            // À côté, dans la fenêtre principale, hors de la feuille.
            if (const auto p = principale()) {
                const int x = p->cadre.x + 8, y = p->cadre.y + p->cadre.hauteur - 8;
                preciser("refermé d'un clic à côté, en " + std::to_string(x) + "," + std::to_string(y));
                cliquer(x, y);
            }
        } else {
            preciser("refermé par Échap");
            touche(u"Escape"_qs);
        }
        patienter(600);
    }

    void changerDEspace() {
        revenirALaPrincipale();
        const auto p = principalePosee();
        if (!p)
            return echouer("pas de fenêtre principale");
        // Le bouton de l'espace, en tête de la barre ; sinon la ligne des réglages.
        const auto boutons = atteignables(*p, [](const Element& e) {
            return e.role == "push button" && std::find(espaces.begin(), espaces.end(), e.nom) != espaces.end();
        });
        if (!boutons.empty()) {
            noter("espace : clic sur " + decrire(boutons.front()));
            cliquerSur(boutons.front());
        } else {
            noter("espace : Réglages, puis « Mes espaces »");
            if (!allerAuxReglages())
                return echouer("ni bouton d'espace, ni « Réglages »");
            if (!cliquerDansLaPrincipale("Mes espaces"))
                return echouer("pas de « Mes espaces »");
        }
        std::optional<Element> autre;
        attendre(
            [&] {
                for (const Fenetre& f : fenetres())
                    for (const Element& e : f.elements)
                        if (e.role == "check box" && !e.coche && centre(e, f) &&
                            std::any_of(espaces.begin(), espaces.end(),
                                        [&](const std::string& n) { return commencePar(e.nom, n + ","); })) {
                            autre = e;
                            return true;
                        }
                return false;
            },
            5000);
        if (!autre)
            return echouer("pas d'autre espace à choisir");
        preciser("choisit " + decrire(*autre));
        cliquerSur(*autre);
        if (!attendre([&] { return dansLApplication(); }, 15000))
            return echouer("l'espace choisi ne mène pas à l'application");
        patienter(1000);
    }

    void changerDAspect() {
        if (tirage(0.6)) {
            sombre = !sombre;
            noter(std::string("aspect : le bureau passe au ") + (sombre ? "sombre" : "clair"));
            portail.definirSchema(sombre ? 1 : 2);
            patienter(900);
            return;
        }
        revenirALaPrincipale();
        noter("aspect : Réglages, puis « Apparence »");
        if (!allerAuxReglages())
            return echouer("pas de « Réglages »");
        if (!cliquerDansLaPrincipale("Apparence"))
            return echouer("pas de « Apparence »");
        const std::string choix = un(std::vector<std::string>{"Automatique", "Clair", "Sombre"});
        preciser("choisit « " + choix + " »");
        if (!cliquerDansLaPrincipale(choix, "check box"))
            return echouer("pas de « " + choix + " »");
        patienter(900);
    }

    // La fenêtre principale à cette taille, posée.
    void retailler(int l, int h) {
        retrouverLaPrincipale(fenetres());
        xdotool({u"windowsize"_qs, QString::number(idPrincipale), QString::number(l), QString::number(h)});
        attendre(
            [&] {
                const auto r = sonde->rectangle(idPrincipale);
                return r && r->width() <= std::max(l, largeurMinimale) + 2;
            },
            3000);
        patienter(600);
    }
    void changerDeLargeur() {
        static const std::vector<int> largeurs = {400, 480, 560, 690, 760, 1000, 1438};
        const int l = un(largeurs), h = un(std::vector<int>{560, 700, 875});
        noter("largeur : la fenêtre principale en " + std::to_string(l) + "×" + std::to_string(h));
        retailler(l, h);
    }

    // Une note ouverte dans Notes près de la plus petite largeur, puis chaque
    // largeur jusqu'à la pleine, et à chacune « Nouvelle note » de la liste quand elle
    // s'y montre : la note ouverte le reste, une note neuve arrive chez la
    // doublure au titre tapé, et la note ouverte garde le sien.
    void largeursAvecUneNote() {
        const int depart = entre(largeurMinimale, largeurMinimale + 140);
        const int pasDeLargeur = entre(60, 140);
        noter("largeurs : une note ouverte en " + std::to_string(depart) +
              " px, puis de " + std::to_string(pasDeLargeur) + " en " + std::to_string(pasDeLargeur) +
              " px jusqu'à la pleine largeur, avec « Nouvelle note »");
        retailler(depart, 875);
        if (!ouvrirUneNote(true))
            return;
        QString titreOuvert = QString::fromStdString(titreLu());
        for (int l = depart; l <= 1438 && !echec; l += pasDeLargeur) {
            retailler(l, 875);
            const auto p = principalePosee(3000);
            if (!p)
                return echouer("pas de fenêtre principale en " + std::to_string(l) + " px");
            // La note ouverte le reste, quelle que soit la disposition.
            if (!attendre([&] { return titreLu() == titreOuvert.toStdString(); }, 3000))
                return echouer("en " + std::to_string(l) + " px, la note ouverte « " + titreOuvert.toStdString() +
                               " » n'est plus à l'écran (« " + titreLu() + " »)");
            const QString idOuverte = idDeLaNote(titreOuvert);
            if (atteignables(*p, [](const Element& e) { return e.nom == "Nouvelle note" && e.role == "push button"; })
                    .empty()) {
                preciser(std::to_string(l) + " px : pas de « Nouvelle note » à l'écran");
                continue;
            }
            const QStringList avant = notesDuMagasin().keys();
            preciser(std::to_string(l) + " px : « Nouvelle note », la note ouverte « " + titreOuvert.toStdString() +
                     " »");
            if (!cliquerDansLaPrincipale("Nouvelle note", "push button", 1000))
                return echouer("en " + std::to_string(l) + " px, « Nouvelle note » part de l'écran");
            QString id;
            if (!attendre(
                    [&] {
                        for (const QString& cle : notesDuMagasin().keys())
                            if (!avant.contains(cle))
                                id = cle;
                        return !id.isEmpty();
                    },
                    10000))
                return echouer("en " + std::to_string(l) + " px, « Nouvelle note » ne crée aucune note");
            const QString titre = u"Largeur "_qs + QString::number(l) + u" du pas "_qs + QString::number(numero);
            if (!attendre(
                    [&] {
                        const auto p2 = principale();
                        const auto champ = p2 ? dans(*p2, "Titre de la note") : std::nullopt;
                        return champ && champ->focalise && titreLu().empty();
                    },
                    8000))
                return echouer("en " + std::to_string(l) + " px, le titre de la note neuve n'a pas le clavier");
            taper(titre);
            touche(u"Return"_qs);
            if (!attendre([&] { return noteDuMagasin(id).value(u"title"_qs).toString() == titre; }, 15000))
                return echouer("en " + std::to_string(l) + " px, le titre tapé n'arrive pas à la note neuve");
            if (!idOuverte.isEmpty() && noteDuMagasin(idOuverte).value(u"title"_qs).toString() != titreOuvert)
                return echouer("en " + std::to_string(l) + " px, la note ouverte « " + titreOuvert.toStdString() +
                               " » est renommée « " +
                               noteDuMagasin(idOuverte).value(u"title"_qs).toString().toStdString() + " »");
            titreOuvert = titre;
        }
        retailler(1438, 875);
    }

    // Un enregistrement en cours : sa page de note (le bouton de son minuteur,
    // ou l'arrêt de sa transcription dépliée), d'abord dans une fenêtre de note ;
    // sinon la pastille de la barre latérale.
    std::optional<std::pair<Fenetre, Element>> enregistrement() const {
        const auto toutes = fenetres();
        std::optional<std::pair<Fenetre, Element>> trouve;
        for (const Fenetre& f : toutes) {
            if (!dans(f, "Barre d'enregistrement de la note"))
                continue;
            auto e = commencantPar(f, "Enregistrement en cours, ");
            if (!e)
                e = dans(f, "Arrêter l'enregistrement");
            if (e && (!trouve || !dans(f, "Nouvelle conversation")))
                trouve = std::make_pair(f, *e);
        }
        if (!trouve)
            for (const Fenetre& f : toutes)
                if (const auto e = commencantPar(f, "Enregistrement en cours, "))
                    trouve = std::make_pair(f, *e);
        return trouve;
    }

    // Ctrl+Maj+R, la voix dans le micro, parfois le titre et le corps tapés
    // dans la note de l'enregistrement (le corps après un clic au hasard dans
    // l'éditeur), puis l'arrêt : depuis la transcription, ou par Ctrl+. d'une
    // autre destination de la fenêtre principale ; parfois un autre aussitôt,
    // pendant que les analyses du premier finissent.
    void enregistrer() {
        if (enregistrement()) {
            noter("enregistrement : celui en cours s'arrête");
            arreter();
            return;
        }
        revenirALaPrincipale();
        noter("enregistrement : Ctrl+Maj+R");
        for (int fois = 0; fois < 3 && !echec; ++fois) {
            if (fois > 0)
                preciser("un autre, aussitôt : Ctrl+Maj+R");
            touche(u"ctrl+shift+r"_qs);
            if (!attendre([&] { return enregistrement().has_value(); }, 20000))
                return echouer("l'enregistrement ne démarre pas à Ctrl+Maj+R");
            QElapsedTimer duree;
            duree.start();
            if (voix)
                voix->waitForFinished(15000);
            if (!voixDeLaPhrase.isEmpty())
                voix = BancSon::jouerAuMicro(voixDeLaPhrase);
            std::optional<std::pair<QString, QString>> tape;
            if (tirage(0.5))
                tape = taperPendantLEnregistrement();
            if (echec)
                return;
            // Une fois sur quatre, moins de cinq secondes : l'arrêt demande confirmation.
            if (tirage(0.25)) {
                preciser("arrêté court, avant cinq secondes");
                patienter(std::max(0, 1500 - int(duree.elapsed())));
            } else {
                if (voix)
                    voix->waitForFinished(15000);
                patienter(std::max(0, 6500 - int(duree.elapsed())));
            }
            if (!(tirage(0.35) ? arreterParCtrlPoint() : arreter()))
                return;
            if (tape)
                verifierLaNoteDeLEnregistrement(tape->first, tape->second);
            if (echec || !tirage(0.4))
                return;
            devantLaPrincipale();
        }
    }
    // Le titre puis le corps de la note de l'enregistrement, tapés dans sa
    // fenêtre ; le titre et le corps tapés, ou rien si la note n'offre pas de titre.
    std::optional<std::pair<QString, QString>> taperPendantLEnregistrement() {
        const auto e = enregistrement();
        const auto champ = e ? dans(e->first, "Titre de la note") : std::nullopt;
        if (!champ) {
            echouer("la note de l'enregistrement n'offre pas de titre");
            return std::nullopt;
        }
        const QString titre = u"Reunion du pas "_qs + QString::number(numero) + u"."_qs + QString::number(++saisies);
        const QString corps = u"Phrase dite pendant la réunion "_qs + QString::number(saisies);
        preciser("tape « " + titre.toStdString() + " », Entrée, puis « " + corps.toStdString() + " » (fenêtre « " +
                 e->first.cadre.nom + " »)");
        devant(e->first);
        cliquerSur(*champ);
        touche(u"ctrl+a"_qs);
        taper(titre);
        // La fenêtre prend le titre de sa note.
        if (!titreMontre(titre, titre.toStdString())) {
            echouer("le titre tapé pendant l'enregistrement ne se lit pas dans son champ : « " +
                    titreLu(titre.toStdString()) + " » lu");
            return std::nullopt;
        }
        touche(u"Return"_qs);
        const std::string cadre = e->first.cadre.nom;
        const auto saFenetre = [this] {
            const auto r = enregistrement();
            return r ? std::optional<Fenetre>(r->first) : std::nullopt;
        };
        attendre([&] { return saFenetre() && dans(*saFenetre(), "Éditeur de la note"); }, 8000);
        if (const auto f = saFenetre())
            cliquerDansLeCorps(*f);
        taper(corps);
        if (!corpsMontre(saFenetre, corps)) {
            echouer("le corps tapé pendant l'enregistrement ne se montre pas dans l'éditeur");
            return std::nullopt;
        }
        return std::make_pair(titre, corps);
    }
    void verifierLaNoteDeLEnregistrement(const QString& titre, const QString& corps) {
        QJsonObject lu;
        const bool garde = attendre(
            [&] {
                const QString id = idDeLaNote(titre);
                lu = noteDuMagasin(id);
                return !id.isEmpty() && lu.value(u"text"_qs).toString().contains(corps);
            },
            20000);
        preciser("chez la doublure : « " + lu.value(u"title"_qs).toString().toStdString() + " », « " +
                 lu.value(u"text"_qs).toString().left(200).toStdString() + " »");
        if (!garde)
            echouer("le titre et le corps tapés pendant l'enregistrement n'arrivent pas chez la doublure");
    }
    // Attend la fin de l'enregistrement, en confirmant l'arrêt d'un court.
    bool attendreLArret(const std::string& comment) {
        QElapsedTimer depuis;
        depuis.start();
        const bool arrete = attendre(
            [&] {
                for (const Fenetre& f : fenetres())
                    if (commencantPar(f, "Il dure moins de cinq secondes"))
                        if (const auto b = dans(f, "Arrêter", "push button")) {
                            preciser("confirme l'arrêt par " + decrire(*b));
                            cliquerSur(*b);
                            return false;
                        }
                return !enregistrement() && Accessibilite::repond(pid());
            },
            30000);
        if (!arrete) {
            echouer("l'enregistrement ne s'arrête pas " + comment);
            return false;
        }
        preciser("arrêté en " + std::to_string(depuis.elapsed()) + " ms");
        return true;
    }
    // Vrai une fois l'enregistrement arrêté depuis sa transcription.
    bool arreter() {
        auto e = enregistrement();
        if (!e) {
            echouer("plus d'enregistrement à arrêter");
            return false;
        }
        devant(e->first);
        if (!dans(e->first, "Arrêter l'enregistrement")) {
            preciser("déplie la transcription par " + decrire(e->second) + " (fenêtre « " + e->first.cadre.nom + " »)");
            cliquerSur(e->second);
            attendre(
                [&] {
                    e = enregistrement();
                    return e && dans(e->first, "Arrêter l'enregistrement");
                },
                5000);
        }
        const auto arret = e ? dans(e->first, "Arrêter l'enregistrement") : std::nullopt;
        if (!arret) {
            echouer("la transcription dépliée n'offre pas « Arrêter l'enregistrement »");
            return false;
        }
        preciser("arrête par " + decrire(*arret) + " (fenêtre « " + e->first.cadre.nom + " »)");
        devant(e->first);
        cliquerSur(*arret);
        // Un premier clic peut n'avoir fermé qu'un menu ouvert au hasard : sans
        // effet, le bouton se presse une seconde fois.
        const auto confirmation = [&] {
            const auto a = active();
            return a && commencantPar(*a, "Il dure moins de cinq secondes");
        };
        if (attendre([&] { return !enregistrement() || confirmation(); }, 5000))
            return attendreLArret("par son bouton");
        if (const auto encore = enregistrement())
            if (const auto b = dans(encore->first, "Arrêter l'enregistrement")) {
                preciser("sans effet : une seconde fois");
                devant(encore->first);
                cliquerSur(*b);
            }
        return attendreLArret("par son bouton");
    }
    // Une autre destination de la fenêtre principale, puis Ctrl+. : l'arrêt vaut partout.
    bool arreterParCtrlPoint() {
        revenirALaPrincipale();
        const auto p = principalePosee(3000);
        const auto l = p ? atteignables(*p,
                                        [](const Element& e) {
                                            return cliquable(e) && e.nom != "Nouvelle conversation" &&
                                                   std::find(destinations.begin(), destinations.end(), e.nom) !=
                                                       destinations.end();
                                        })
                         : std::vector<Element>{};
        if (l.empty()) {
            echouer("aucune destination d'où arrêter par Ctrl+.");
            return false;
        }
        const Element& d = un(l);
        preciser("va à " + decrire(d) + ", puis Ctrl+.");
        cliquerSur(d);
        patienter(800);
        devantLaPrincipale();
        touche(u"ctrl+period"_qs);
        return attendreLArret("par Ctrl+. depuis « " + d.nom + " »");
    }

    // Une page des réglages, puis une autre destination.
    void pageDesReglages() {
        revenirALaPrincipale();
        const std::string page = un(pagesDesReglages);
        noter("réglages : « " + page + " », puis une autre destination");
        if (!allerAuxReglages())
            return echouer("pas de « Réglages »");
        if (!cliquerDansLaPrincipale(page))
            return echouer("pas de « " + page + " »");
        patienter(1200);
        if (tirage(0.3) && cliquerDansLaPrincipale("Retour", {}, 1000)) {
            preciser("Retour");
            patienter(600);
        }
        revenirALaPrincipale();
        const auto p = principalePosee();
        const auto l = p ? atteignables(*p,
                                        [](const Element& e) {
                                            return cliquable(e) && e.nom != "Réglages" &&
                                                   std::find(destinations.begin(), destinations.end(), e.nom) !=
                                                       destinations.end();
                                        })
                         : std::vector<Element>{};
        if (l.empty())
            return echouer("aucune destination après les réglages");
        const Element& d = un(l);
        preciser("puis " + decrire(d));
        cliquerSur(d);
        patienter(1000);
    }

    // Une note ouverte dans la principale et dans sa propre fenêtre : ce que
    // tape la fenêtre se montre dans la copie en lecture seule ; la main prise
    // dans la principale, la fenêtre le dit aussitôt, ce qu'elle venait de
    // taper est chez la doublure ou dans le presse-papiers, et ce que tape la
    // principale arrive entier.
    void deuxFenetres() {
        noter("deux fenêtres : une note ouverte ici et dans sa fenêtre, puis la main prise");
        retailler(1438, 875);
        const auto titre = ouvrirUneNote(true);
        if (!titre)
            return;
        const QString id = idDeLaNote(QString::fromStdString(*titre));
        if (id.isEmpty())
            return echouer("la note « " + *titre + " » n'est pas chez la doublure");
        const auto laFenetre = [&] {
            return fenetreDeNote([&](const Fenetre& f) { return f.cadre.nom.find(*titre) != std::string::npos; });
        };
        // Sa fenêtre, restée ouverte d'un pas d'avant, se ferme d'abord : « Ouvrir
        // dans une fenêtre » ne ferait que la montrer, en lecture seule si la
        // principale a pris la main depuis.
        if (auto deja = laFenetre()) {
            preciser("sa fenêtre, déjà ouverte, fermée par sa barre de titre");
            // Devant d'abord : sous la principale, le clic atteindrait celle-ci.
            devant(*deja);
            attendre([&] { return laFenetre() && laFenetre()->cadre.active; }, 3000);
            if (const auto devantElle = laFenetre())
                deja = devantElle;
            cliquerSurSaCroix(*deja);
            if (!attendre([&] { return !laFenetre(); }, 8000))
                return echouer("la fenêtre de la note ne se ferme pas par sa barre de titre");
            devantLaPrincipale();
        }
        if (!cliquerDansLaPrincipale("Ouvrir dans une fenêtre"))
            return echouer("pas de « Ouvrir dans une fenêtre »");
        if (!attendre([&] { return laFenetre() && dans(*laFenetre(), "Éditeur de la note"); }, 15000))
            return echouer("« Ouvrir dans une fenêtre » n'ouvre pas la note dans sa fenêtre");
        const auto verrouDeLaPrincipale = [&] {
            const auto p = principale();
            return p && commencantPar(*p, "Ouverte en modification sur ");
        };
        if (!attendre(verrouDeLaPrincipale, 8000))
            return echouer("la principale ne dit pas la note ouverte en modification ailleurs");
        // Ce que tape la fenêtre, à la fin du corps.
        // Ce qui se tape à la fin du corps, après un clic dans la page qui n'atteint rien d'autre.
        const auto taperALaFin = [&](const Fenetre& f, const QString& texte) {
            devant(f);
            // La transcription dépliée (celle d'un enregistrement) couvre le corps : repliée d'abord.
            if (const auto replier = dans(f, "Replier la transcription", "push button")) {
                preciser("replie la transcription par " + decrire(*replier));
                cliquerSur(*replier);
                patienter(500);
            }
            if (estLaPrincipale(f))
                if (const auto editeur = dans(f, "Éditeur de la note"))
                    ecarterLaCarteDe(QPoint(editeur->x + editeur->largeur / 2, editeur->y + editeur->hauteur / 2),
                                     "Éditeur de la note");
            const auto ici = estLaPrincipale(f) ? principale() : laFenetre();
            if (const auto point = ici ? pointDansLeCorps(*ici) : std::nullopt) {
                preciser("clic dans le corps en " + std::to_string(point->x()) + "," + std::to_string(point->y()));
                cliquer(point->x(), point->y());
            }
            touche(u"ctrl+End"_qs);
            taper(texte);
        };
        const QString a = u" Écrit dans la fenêtre, pas "_qs + QString::number(numero) + u"."_qs;
        preciser("tape « " + a.toStdString() + " » dans la fenêtre");
        taperALaFin(*laFenetre(), a);
        if (!attendre([&] { return noteDuMagasin(id).value(u"text"_qs).toString().contains(a.trimmed()); }, 15000))
            return echouer("ce que tape la fenêtre de la note n'arrive pas chez la doublure");
        if (!attendre([&] { return principale() && contient(*principale(), a.trimmed().toStdString()); }, 8000))
            return echouer("la copie en lecture seule de la principale ne suit pas ce que la fenêtre a gardé");
        const QString b = u" Puis juste avant la main prise "_qs + QString::number(numero) + u"."_qs;
        preciser("tape « " + b.toStdString() + " » dans la fenêtre, puis « Prendre la main » dans la principale");
        taperALaFin(*laFenetre(), b);
        devantLaPrincipale();
        if (!cliquerDansLaPrincipale("Prendre la main"))
            return echouer("la principale n'offre pas « Prendre la main »");
        if (!attendre([&] { return laFenetre() && commencantPar(*laFenetre(), "Ouverte en modification sur "); }, 5000))
            return echouer("la fenêtre qui a perdu la main ne le dit pas");
        if (!attendre(
                [&] {
                    return noteDuMagasin(id).value(u"text"_qs).toString().contains(b.trimmed()) ||
                           pressePapiers().contains(b.trimmed());
                },
                15000))
            return echouer(
                "ce que la fenêtre tapait avant la main prise est perdu : ni chez la doublure, ni dans "
                "le presse-papiers");
        const QString c = u" Écrit dans la principale, pas "_qs + QString::number(numero) + u"."_qs;
        preciser("tape « " + c.toStdString() + " » dans la principale");
        const auto p = principalePosee(3000);
        if (!p || !dans(*p, "Éditeur de la note"))
            return echouer("la principale ne montre plus l'éditeur de la note après la main prise");
        taperALaFin(*p, c);
        if (!attendre([&] { return noteDuMagasin(id).value(u"text"_qs).toString().contains(c.trimmed()); }, 15000))
            return echouer("ce que tape la principale après la main prise n'arrive pas chez la doublure");
        if (const auto p2 = principale(); p2 && commencantPar(*p2, "Cette note a été modifiée ailleurs"))
            return echouer("la principale qui a pris la main dit un conflit sur sa propre frappe");
    }

    // Ferme une fenêtre de note par le bouton de sa barre de titre (jamais la principale).
    // La croix de la barre de titre que le gestionnaire de fenêtres pose au-dessus du cadre.
    void cliquerSurSaCroix(const Fenetre& f) { cliquer(f.cadre.x + f.cadre.largeur - 11, f.cadre.y - 11); }
    void fermerUneFenetreDeNote() {
        if (const auto f = fenetreDeNote()) {
            noter("fenêtre de note : « " + f->cadre.nom + " » fermée par sa barre de titre");
            cliquerSurSaCroix(*f);
            patienter(1000);
            return;
        }
        noter("fenêtre de note : aucune à fermer");
    }

    // ---- Le hasard entre les pas connus ----

    void clicAuHasard() {
        const auto cible = active() ? active() : principale();
        if (!cible || cible->cadre.largeur <= 0 || cible->cadre.hauteur <= 0)
            return;
        const QRect r = QRect(cible->cadre.x, cible->cadre.y, cible->cadre.largeur, cible->cadre.hauteur)
                            .intersected(ecranEntier);
        if (r.isEmpty())
            return;
        const int x = entre(r.left(), r.right()), y = entre(r.top(), r.bottom());
        // Ce qu'atteint le clic : d'abord ce qui flotte (menus, feuilles), puis la fenêtre.
        std::optional<Element> vise;
        for (const Fenetre& f : fenetres())
            if (f.cadre.role != "frame" && QRect(f.cadre.x, f.cadre.y, f.cadre.largeur, f.cadre.hauteur).contains(x, y))
                vise = Accessibilite::auPoint(f.elements, x, y);
        if (!vise)
            vise = Accessibilite::auPoint(cible->elements, x, y);
        const int sorte = entre(0, 19);
        if (vise && nomsExclus.count(vise->nom)) {
            noterUnGeste("clic au hasard écarté : " + decrire(*vise));
            return;
        }
        const std::string quoi = vise ? vise->role + " « " + vise->nom + " »" : "rien";
        const std::string ou = std::to_string(x) + "," + std::to_string(y);
        if (sorte < 14) {
            noterUnGeste("clic au hasard en " + ou + " sur " + quoi);
            cliquer(x, y);
        } else if (sorte < 16) {
            noterUnGeste("double clic au hasard en " + ou + " sur " + quoi);
            xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(x), QString::number(y), u"click"_qs,
                     u"--repeat"_qs, u"2"_qs, u"1"_qs});
        } else if (sorte < 18) {
            noterUnGeste("clic droit au hasard en " + ou + " sur " + quoi);
            xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(x), QString::number(y), u"click"_qs, u"3"_qs});
        } else {
            const bool bas = sorte == 18;
            noterUnGeste(std::string("roulette vers le ") + (bas ? "bas" : "haut") + " en " + ou + " sur " + quoi);
            xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(x), QString::number(y), u"click"_qs,
                     u"--repeat"_qs, u"3"_qs, bas ? u"5"_qs : u"4"_qs});
        }
        patienter(300);
    }

    void toucheAuHasard() {
        const auto a = active();
        const std::string ou = a ? " (fenêtre « " + a->cadre.nom + " »)" : "";
        const bool quitte = menuQuiQuitte();
        const bool texte = tirage(0.3);
        const QString t = un(touchesAuHasard);
        const QString morceau = un(textesAuHasard);
        const QString sure = un(std::vector<QString>{u"Escape"_qs, u"Up"_qs, u"Down"_qs, u"Left"_qs, u"Right"_qs});
        if (quitte) {
            noterUnGeste("touche au hasard " + sure.toStdString() + ", un menu qui offre de quitter ouvert" + ou);
            touche(sure);
        } else if (texte) {
            noterUnGeste("texte au hasard « " + morceau.toStdString() + " »" + ou);
            taper(morceau);
        } else {
            noterUnGeste("touche au hasard " + t.toStdString() + ou);
            touche(t);
        }
        patienter(300);
    }

    // ---- La marche ----

    struct PasConnu {
        std::string nom;
        int poids;
        void (Exploration::*faire)();
    };

    void marcher() {
        const std::vector<PasConnu> pas = {
            {"destination", 14, &Exploration::allerA},
            {"note", 14, &Exploration::ouvrirUneNoteDeLaListe},
            {"saisie", 9, &Exploration::taperUneNote},
            {"feuilles puis note", 5, &Exploration::feuillesPuisNote},
            {"feuille", 12, &Exploration::ouvrirUneFeuille},
            {"espace", 4, &Exploration::changerDEspace},
            {"aspect", 6, &Exploration::changerDAspect},
            {"largeur", 4, &Exploration::changerDeLargeur},
            {"largeurs", 3, &Exploration::largeursAvecUneNote},
            {"enregistrement", 10, &Exploration::enregistrer},
            {"réglages", 8, &Exploration::pageDesReglages},
            {"deux fenêtres", 4, &Exploration::deuxFenetres},
            {"fenêtre de note", 3, &Exploration::fermerUneFenetreDeNote},
        };
        std::vector<int> poids;
        for (const PasConnu& p : pas)
            poids.push_back(sans.count(p.nom) ? 0 : p.poids);
        // Un premier tour prend chaque pas connu une fois, dans un ordre tiré
        // de la graine : une marche courte passe ainsi partout, puis le hasard
        // de chaque pas suit les poids.
        std::vector<std::size_t> premierTour;
        for (std::size_t i = 0; i < pas.size(); ++i)
            if (poids[i] > 0)
                premierTour.push_back(i);
        semer(0);
        std::shuffle(premierTour.begin(), premierTour.end(), hasard);
        for (numero = 1; numero <= nombreDePas; ++numero) {
            semer(numero);
            std::discrete_distribution<int> choisir(poids.begin(), poids.end());
            const std::size_t tire = std::size_t(choisir(hasard));
            const std::size_t i =
                std::size_t(numero - 1) < premierTour.size() ? premierTour[std::size_t(numero - 1)] : tire;
            const int gestes = entre(0, 3);
            std::vector<bool> clics;
            for (int g = 0; g < gestes; ++g)
                clics.push_back(tirage(0.6));
            // Les gestes ont leur hasard à eux : un pas connu qui en tire plus
            // ou moins selon ce qu'il trouve ne change pas les gestes qui suivent.
            std::mt19937_64 hasardDesGestes(hasard());
            entrer();
            if (!echec)
                (this->*pas[i].faire)();
            if (verifier())
                return;
            ecranAvant = sonde->ecran();
            for (int g = 0; g < gestes; ++g) {
                std::swap(hasard, hasardDesGestes);
                if (clics[std::size_t(g)])
                    clicAuHasard();
                else
                    toucheAuHasard();
                std::swap(hasard, hasardDesGestes);
                if (verifier())
                    return;
                ecranAvant = sonde->ecran();
            }
        }
        numero = nombreDePas;
    }
    // Vrai quand la marche s'arrête sur une panne ou un pas manqué (l'échec est déjà posé).
    bool verifier() {
        std::optional<std::string> raison = panne();
        if (!raison && echec)
            raison = *echec;
        if (!raison)
            return false;
        ADD_FAILURE() << rapport(*raison);
        return true;
    }

    Tests::PortailDeTest portail;
    QTemporaryDir dossier;
    std::unique_ptr<Doublure> doublure;
    std::unique_ptr<Quorel> q;
    std::unique_ptr<SondeDePeinture> sonde;
    mutable quint32 idPrincipale = 0;
    QRect ecranEntier;
    int largeurMinimale = 400;
    quint64 graine = graineDemandee();
    int nombreDePas = pasDemandes();
    std::mt19937_64 hasard{graine};
    QElapsedTimer horloge;
    int numero = 0;
    int geste = 0;
    int saisies = 0;
    int lu = 0;
    bool sombre = false;
    std::set<std::string> ouvertes;
    std::set<std::string> sans;
    std::optional<std::string> echec;
    bool fige = false;
    QString voixDeLaPhrase;
    // La voix qui joue dans le micro : un arrêt court ne l'attend pas.
    std::unique_ptr<QProcess> voix;
    // L'écran avant le dernier pas : après un plantage, il ne reste rien à capturer.
    QImage ecranAvant;
};

// La plus petite largeur que la fenêtre X admet (WM_NORMAL_HINTS).
int largeurMinimaleDe(quint32 fenetre) {
    QString lu;
    executer(u"xprop"_qs, {u"-id"_qs, QString::number(fenetre), u"WM_NORMAL_HINTS"_qs}, &lu);
    const auto m = QRegularExpression(u"minimum size: (\\d+) by"_qs).match(lu);
    return m.hasMatch() ? m.captured(1).toInt() : 400;
}

}  // namespace

TEST_F(Exploration, uneMarcheAuHasardNePlanteNiNeFigeLeProgramme) {
    std::cout << "[exploration] graine " << graine << ", " << nombreDePas << " pas" << std::endl;
    if (BancSon::voixPrete()) {
        voixDeLaPhrase = dossier.filePath(u"phrase.wav"_qs);
        if (!BancSon::ecrireLaVoix(u"the weather today is very good and we go to the park"_qs, voixDeLaPhrase,
                                   {u"-v"_qs, u"en-us+f2"_qs, u"-s"_qs, u"170"_qs}))
            voixDeLaPhrase.clear();
    }
    // Deux espaces, pour en changer ; la bibliothèque de démonstration, gardée
    // dans un fichier qui se relit (ce qui a été tapé).
    doublure = std::make_unique<Doublure>(QStringList{u"--bibliotheque"_qs, u"--magasin"_qs,
                                                      dossier.filePath(u"magasin.json"_qs), u"--organisation"_qs,
                                                      u"Atelier Nord"_qs, u"--organisation"_qs, u"Studio Sud"_qs});
    ASSERT_FALSE(doublure->base().isEmpty());
    // Les réunions en anglais, dont le modèle est installé : la transcription en direct.
    QSettings(dossier.filePath(u"xdg_config_home/Quorel/Quorel.ini"_qs), QSettings::IniFormat)
        .setValue(u"quorel.reunion.langue"_qs, u"en-US"_qs);
    // Un plantage laisse son image (« core ») dans le dossier du programme : gdb en lit la pile.
    const rlimit illimite{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_CORE, &illimite);
    const QString ici = QDir::currentPath();
    QDir::setCurrent(dossier.path());
    QProcessEnvironment ajouts;
    ajouts.insert(u"QTWEBENGINE_CHROMIUM_FLAGS"_qs, u"--disable-gpu --force-renderer-accessibility"_qs);
    q = std::make_unique<Quorel>(doublure->base(), dossier, QStringList{}, ajouts);
    QDir::setCurrent(ici);
    sonde = std::make_unique<SondeDePeinture>(ecran());
    QString geometrie;
    xdotool({u"getdisplaygeometry"_qs}, &geometrie);
    const QStringList wh = geometrie.split(u' ');
    ecranEntier = QRect(0, 0, wh.value(0).toInt(), wh.value(1).toInt());
    ASSERT_FALSE(ecranEntier.isEmpty()) << geometrie.toStdString();

    q->seConnecter();
    if (HasFatalFailure())
        return;
    const QString id = q->fenetre();
    ASSERT_FALSE(id.isEmpty()) << q->journal().toStdString();
    idPrincipale = id.toUInt();
    largeurMinimale = largeurMinimaleDe(idPrincipale);
    if (const auto r = sonde->rectangle(idPrincipale))
        std::cout << "[exploration] fenêtre principale " << idPrincipale << " en " << r->x() << "," << r->y() << " "
                  << r->width() << "×" << r->height() << ", " << largeurMinimale << " px au moins" << std::endl;
    horloge.start();
    // Deux espaces : le programme demande lequel.
    ASSERT_TRUE(attendre([&] { return montre("Choisissez votre espace", 0) || montre("Nouvelle conversation", 0); },
                         30000))
        << Accessibilite::decrire(pid());
    semer(0);
    entrer();
    ASSERT_TRUE(montre("Nouvelle conversation", 30000)) << Accessibilite::decrire(pid());
    // Les pages de note et les réunions se branchent après la première image.
    attendre([&] { return q->journal().contains(u"pages de note branchées"_qs); }, 60000);
    attendre([&] { return q->journal().contains(u"réunions branchées"_qs); }, 60000);
    horloge.restart();
    marcher();
    if (HasFailure())
        return;
    std::cout << "[exploration] " << nombreDePas << " pas en " << horloge.elapsed() / 1000 << " s, sans panne"
              << std::endl;
    // La fin demandée : le programme sort de lui-même, sans erreur.
    Tests::signaler(q->processus(), SIGTERM);
    EXPECT_TRUE(q->processus().waitForFinished(60000)) << "le programme ne sort pas à SIGTERM";
    EXPECT_EQ(q->processus().exitStatus(), QProcess::NormalExit) << rapport("il plante à la sortie");
    EXPECT_EQ(q->processus().exitCode(), 0);
    if (const auto ligne = mauvaiseLigne())
        ADD_FAILURE() << *ligne;
}
