// Le vrai programme à toutes les largeurs de sa fenêtre principale, contre la
// doublure et sa bibliothèque de démonstration : une note ouverte dans les
// notes, de la plus petite largeur à la pleine, aucun contrôle n'en couvre un
// autre, et « Nouvelle note » de la liste crée une note sans renommer
// l'ouverte ; la note ouverte reste ouverte quand la fenêtre passe d'une
// disposition à l'autre, dans les deux sens ; les discussions de l'accueil
// s'ouvrent à chaque largeur ; un projet créé de la grille ou de la barre
// latérale y a sa carte, visible ; un titre coupé se lit dans sa bulle et
// se montre entier dans la colonne élargie. Rendus : build/rendus/largeur-*.png.

#include "tests/commun/ParcoursDuProgramme.h"
#include "tests/commun/ProgrammeReel.h"

#include "Plateforme/StockageCookies.h"
#include "ServeurLocal/ServeurLocal.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace ProgrammeReel;
using Accessibilite::Element;

// Un espace de noms à lui : les parcours se compilent par lots.
namespace LargeursDeLaFenetre {

// La plus petite largeur de la fenêtre principale, et celle de l'écran de test.
constexpr int largeurMin = 420;
constexpr int pleineLargeur = 1440;
constexpr int hauteur = 860;

const std::string premiere = "Brasserie du Port : suivi hebdomadaire · semaine 44";

std::string decrire(const Element& e) {
    return e.role + " « " + e.nom + " » " + std::to_string(e.x) + "," + std::to_string(e.y) + " " +
           std::to_string(e.largeur) + "×" + std::to_string(e.hauteur);
}

bool secoupent(const Element& a, const Element& b) {
    return a.x < b.x + b.largeur && b.x < a.x + a.largeur && a.y < b.y + b.hauteur && b.y < a.y + a.hauteur;
}

void cliquerAuCentre(const Element& e) {
    cliquer(e.x + e.largeur / 2, e.y + e.hauteur / 2);
}

// Ce qu'un clic atteint : boutons, bascules, champs, cases, onglets.
bool estUnControle(const Element& e) {
    static const std::set<std::string> roles{"push button", "toggle button", "text",    "entry",
                                             "check box",   "radio button",  "page tab"};
    return roles.count(e.role) && e.visible && e.actif && e.largeur > 0 && e.hauteur > 0;
}

using Accessibilite::coupe;
using Accessibilite::partsMontrees;

// Les paires de contrôles d'une fenêtre qui se couvrent, dans ce qu'elle montre :
// un contrôle et ceux qu'il contient (le bouton d'une rangée) ne comptent pas.
std::vector<std::pair<Element, Element>> chevauchements(const Accessibilite::Fenetre& f) {
    const auto& el = f.elements;
    const std::vector<Element> montrees = partsMontrees(f);
    const auto montre = [&](size_t i) {
        return estUnControle(el[i]) && montrees[i].largeur > 0 && montrees[i].hauteur > 0;
    };
    std::vector<std::pair<Element, Element>> paires;
    for (size_t i = 0; i < el.size(); ++i) {
        if (!montre(i))
            continue;
        // Ses descendants le suivent, plus profonds.
        size_t finDesDescendants = i + 1;
        while (finDesDescendants < el.size() && el[finDesDescendants].profondeur > el[i].profondeur)
            ++finDesDescendants;
        for (size_t j = finDesDescendants; j < el.size(); ++j)
            if (montre(j) && secoupent(montrees[i], montrees[j]))
                paires.emplace_back(el[i], el[j]);
    }
    return paires;
}

// Le pointeur posé au milieu de l'élément `i` de la fenêtre l'atteint-il :
// ce milieu est montré (dans la fenêtre, dans sa liste), et rien ne le couvre
// de ce qui se peint : un élément posé après lui (les frères posés après
// passant devant), pas plus profond, dont une part montrée en ce point a un
// nom ou un rôle ; un cadre vide, sans nom ni rien dedans en ce point (une
// couche qui ne fait que porter, comme celle des toasts), ne se voit pas.
bool atteint(const Accessibilite::Fenetre& f, size_t i) {
    const auto& el = f.elements;
    const int x = el[i].x + el[i].largeur / 2, y = el[i].y + el[i].hauteur / 2;
    const std::vector<Element> montrees = partsMontrees(f);
    const auto montre = [&](size_t j) {
        const Element& m = montrees[j];
        return x >= m.x && y >= m.y && x < m.x + m.largeur && y < m.y + m.hauteur;
    };
    if (!montre(i))
        return false;
    const auto finDe = [&](size_t j) {
        size_t fin = j + 1;
        while (fin < el.size() && el[fin].profondeur > el[j].profondeur)
            ++fin;
        return fin;
    };
    for (size_t j = finDe(i); j < el.size();) {
        const size_t fin = finDe(j);
        if (el[j].profondeur <= el[i].profondeur)
            for (size_t k = j; k < fin; ++k)
                if (montre(k) && (el[k].role != "filler" || !el[k].nom.empty()))
                    return false;
        j = el[j].profondeur <= el[i].profondeur ? fin : j + 1;
    }
    return true;
}

}  // namespace LargeursDeLaFenetre

namespace {

namespace LDF = LargeursDeLaFenetre;

class LargeursDeLaFenetreReelle : public ProgrammeReel::ParcoursDuProgramme {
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
        q.reset();
        serveur.arreter();
        Plateforme::StockageCookiesSecrets().effacer();
    }

    // Connecté, sur l'accueil ; la carte d'annonce remise à plus tard, sauf `garderLaCarte`.
    void entrer(bool garderLaCarte = false) {
        q = std::make_unique<Quorel>(QString::fromStdString(serveur.base()), dossier);
        q->seConnecter();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(q->montre("Voici ce qui vous attend.", 30000)) << q->journal().toStdString();
        fenetre = q->fenetre(u"."_qs);
        ASSERT_FALSE(fenetre.isEmpty());
        if (garderLaCarte) {
            ASSERT_TRUE(q->montre("Plus tard", 10000)) << Accessibilite::decrire(pid());
            return;
        }
        if (q->montre("Plus tard", 5000)) {
            Accessibilite::presser(pid(), "Plus tard");
            ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(pid(), "Plus tard"); }, 5000));
        }
    }
    // Le titre de la fenêtre principale, lu au bus d'accessibilité.
    std::string titreDeLaFenetre() {
        const auto f = principale();
        return f ? f->cadre.nom : std::string();
    }

    // La fenêtre principale : le plus grand cadre de l'application.
    std::optional<Accessibilite::Fenetre> principale() {
        std::optional<Accessibilite::Fenetre> grand;
        for (auto& f : Accessibilite::fenetres(pid()))
            if (f.cadre.role == "frame" &&
                (!grand || long(f.cadre.largeur) * f.cadre.hauteur > long(grand->cadre.largeur) * grand->cadre.hauteur))
                grand = f;
        return grand;
    }

    // La fenêtre à cette largeur, une fois sa mise en page posée : ses contrôles
    // ne bougent plus d'une lecture à la suivante.
    ::testing::AssertionResult poserLaLargeur(int largeur) {
        xdotool({u"windowsize"_qs, u"--sync"_qs, fenetre, QString::number(largeur), QString::number(LDF::hauteur)});
        std::vector<std::string> avant;
        int stables = 0;
        const bool posee = attendre(
            [&] {
                const auto f = principale();
                if (!f || std::abs(f->cadre.largeur - largeur) > 2)
                    return false;
                std::vector<std::string> maintenant;
                for (const Element& e : f->elements)
                    if (LDF::estUnControle(e))
                        maintenant.push_back(LDF::decrire(e));
                stables = maintenant == avant ? stables + 1 : 0;
                avant = std::move(maintenant);
                return stables >= 3;
            },
            20000);
        if (!posee)
            return ::testing::AssertionFailure() << "la fenêtre ne se pose pas à " << largeur << " points\n"
                                                 << Accessibilite::decrire(pid());
        return ::testing::AssertionSuccess();
    }

    // Aucun contrôle de la fenêtre principale n'en couvre un autre.
    void verifierQueRienNeSeCouvre(int largeur) {
        const auto f = principale();
        ASSERT_TRUE(f) << Accessibilite::decrire(pid());
        for (const auto& [a, b] : LDF::chevauchements(*f))
            ADD_FAILURE() << "à " << largeur << " points, " << LDF::decrire(a) << " couvre " << LDF::decrire(b);
    }

    // L'écran en clair puis en sombre.
    void capturerLesDeux(const QString& nom) {
        capturer(nom + u"-clair.png"_qs);
        portail.definirSchema(1);
        patienter(900);
        capturer(nom + u"-sombre.png"_qs);
        portail.definirSchema(2);
        patienter(700);
    }

    // La rangée de ce nom dans la barre latérale (la plus à gauche), cliquée.
    bool choisirDansLaBarre(const std::string& nom) {
        std::optional<Element> gauche;
        for (const Element& e : Accessibilite::elements(pid()))
            if (e.role == "push button" && e.nom == nom && (!gauche || e.x < gauche->x))
                gauche = e;
        if (gauche)
            LDF::cliquerAuCentre(*gauche);
        return gauche.has_value();
    }

    // Les notes de la doublure, par identifiant.
    QJsonObject notes() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(serveur.lire("/notes"))).object();
    }
    QString idDeLaNote(const std::string& titre) const {
        const QJsonObject toutes = notes();
        for (auto it = toutes.begin(); it != toutes.end(); ++it)
            if (it.value().toObject().value(u"title"_qs).toString().toStdString() == titre)
                return it.key();
        return {};
    }
    QString titreDe(const QString& id) const { return notes().value(id).toObject().value(u"title"_qs).toString(); }
    // Les lectures de cette note par le programme.
    int lecturesDe(const QString& id) const {
        const std::string chemin = "/api/assistant/notes/" + id.toStdString();
        int n = 0;
        for (const auto& r : serveur.requetes())
            n += r.methode == "GET" && r.chemin == chemin;
        return n;
    }

    // La première note de la bibliothèque, ouverte dans la colonne de l'écran des notes.
    void ouvrirLaPremiereNote() {
        const auto rangee = Accessibilite::trouver(pid(), LDF::premiere, "list item");
        ASSERT_TRUE(rangee) << Accessibilite::decrire(pid());
        LDF::cliquerAuCentre(*rangee);
        ASSERT_TRUE(q->montre("Sommaire de la note", 30000)) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->montre("Fermer la note", 20000)) << Accessibilite::decrire(pid());
    }

    ServeurLocal serveur;
    QString fenetre;
};

}  // namespace

// Une note ouverte dans les notes : à chaque largeur, de la plus petite à la
// pleine, de 40 en 40 points, aucun contrôle de la fenêtre n'en couvre un
// autre. Au plus étroit, la note ouverte prend la place de la liste ; fermée,
// « Nouvelle note » crée une note, où va le titre tapé ; la note ouverte
// d'avant garde le sien.
TEST_F(LargeursDeLaFenetreReelle, aChaqueLargeurRienNeSeCouvreEtNouvelleNoteCreeUneNote) {
    ASSERT_NO_FATAL_FAILURE(entrer());
    ASSERT_TRUE(choisirDansLaBarre("Notes")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre(LDF::premiere, 20000)) << Accessibilite::decrire(pid());
    ASSERT_NO_FATAL_FAILURE(ouvrirLaPremiereNote());
    const QString ouverte = idDeLaNote(LDF::premiere);
    ASSERT_FALSE(ouverte.isEmpty());

    for (int largeur = LDF::largeurMin;; largeur = std::min(largeur + 40, LDF::pleineLargeur)) {
        SCOPED_TRACE(largeur);
        ASSERT_TRUE(poserLaLargeur(largeur));
        // La note reste ouverte d'une disposition à l'autre.
        ASSERT_TRUE(Accessibilite::trouver(pid(), "Fermer la note", "push button")) << Accessibilite::decrire(pid());
        verifierQueRienNeSeCouvre(largeur);
        if (largeur == LDF::largeurMin || largeur == 460 || largeur == 700)
            capturerLesDeux(u"largeur-note-ouverte-%1"_qs.arg(largeur));
        if (largeur == LDF::pleineLargeur)
            break;
    }

    // Au plus étroit, la note ouverte tient la rangée : ni la liste ni ses outils.
    // Fermée au pointeur, la liste revient ; « Nouvelle note », puis un titre tapé.
    ASSERT_TRUE(poserLaLargeur(LDF::largeurMin));
    EXPECT_FALSE(Accessibilite::trouver(pid(), LDF::premiere, "list item")) << Accessibilite::decrire(pid());
    EXPECT_FALSE(Accessibilite::trouver(pid(), "Nouvelle note", "push button")) << Accessibilite::decrire(pid());
    const auto fermer = Accessibilite::trouver(pid(), "Fermer la note", "push button");
    ASSERT_TRUE(fermer) << Accessibilite::decrire(pid());
    LDF::cliquerAuCentre(*fermer);
    ASSERT_TRUE(q->montre(LDF::premiere, 20000)) << Accessibilite::decrire(pid());
    // La barre refaite : celui des outils de la liste et celui de l'en-tête, à leur place.
    const auto nouvelles = [&] {
        std::vector<Element> r;
        for (const Element& e : Accessibilite::elements(pid()))
            if (e.role == "push button" && e.nom == "Nouvelle note" && e.largeur > 0)
                r.push_back(e);
        std::sort(r.begin(), r.end(), [](const Element& a, const Element& b) { return a.x < b.x; });
        return r;
    };
    ASSERT_TRUE(attendre([&] { return nouvelles().size() == 2; }, 15000)) << Accessibilite::decrire(pid());
    patienter(500);
    // Le plus à gauche, celui de l'en-tête : sans note ouverte les dossiers
    // reviennent à toute largeur, et ceux de la liste passent le bord de la fenêtre.
    const std::optional<Element> nouvelle = nouvelles().front();
    const qsizetype avant = notes().size();
    LDF::cliquerAuCentre(*nouvelle);
    ASSERT_TRUE(attendre([&] { return notes().size() == avant + 1; }, 15000)) << "aucune note créée\n"
                                                                              << Accessibilite::decrire(pid());
    ASSERT_TRUE(attendre(
        [&] {
            const auto champ = Accessibilite::trouver(pid(), "Titre de la note");
            return champ && champ->focalise;
        },
        20000))
        << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->aLeClavier("Titre de la note"));
    taper(u"Compte rendu du jeudi"_qs);
    touche(u"Return"_qs);
    EXPECT_TRUE(attendre([&] { return !idDeLaNote("Compte rendu du jeudi").isEmpty(); }, 20000))
        << QJsonDocument(notes()).toJson().toStdString();
    EXPECT_NE(idDeLaNote("Compte rendu du jeudi"), ouverte);
    EXPECT_EQ(titreDe(ouverte).toStdString(), LDF::premiere);
    capturerLesDeux(u"largeur-nouvelle-note-%1"_qs.arg(LDF::largeurMin));
}

// Une note ouverte dans les notes reste ouverte, sans être relue, quand la
// fenêtre passe aux onglets (celui des notes choisi) puis revient côte à
// côte ; un autre onglet choisi entre-temps donne sa destination à la
// colonne de détail.
TEST_F(LargeursDeLaFenetreReelle, laNoteOuverteResteOuverteDUneDispositionALAutre) {
    ASSERT_NO_FATAL_FAILURE(entrer());
    ASSERT_TRUE(choisirDansLaBarre("Notes")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre(LDF::premiere, 20000)) << Accessibilite::decrire(pid());
    ASSERT_NO_FATAL_FAILURE(ouvrirLaPremiereNote());
    const QString id = idDeLaNote(LDF::premiere);
    ASSERT_FALSE(id.isEmpty());
    // Les lectures de l'ouverture faites : le compte ne bouge plus.
    int lectures = -1, stables = 0;
    ASSERT_TRUE(attendre(
        [&] {
            const int n = lecturesDe(id);
            stables = n == lectures ? stables + 1 : 0;
            lectures = n;
            return n > 0 && stables >= 10;
        },
        15000));

    ASSERT_TRUE(poserLaLargeur(700));
    const auto notes = Accessibilite::trouver(pid(), "Notes", "radio button");
    ASSERT_TRUE(notes) << Accessibilite::decrire(pid());
    EXPECT_TRUE(notes->coche) << "l'onglet des notes n'est pas choisi\n" << Accessibilite::decrire(pid());
    EXPECT_TRUE(Accessibilite::trouver(pid(), "Fermer la note", "push button")) << Accessibilite::decrire(pid());
    EXPECT_TRUE(Accessibilite::trouver(pid(), "Sommaire de la note")) << Accessibilite::decrire(pid());
    EXPECT_EQ(titreDeLaFenetre(), LDF::premiere);
    // Venue de la pleine largeur, la barre se refait à 700 : la miette « Notes » ne couvre pas les outils de la liste.
    verifierQueRienNeSeCouvre(700);
    capturerLesDeux(u"largeur-note-gardee-700"_qs);

    // Un tour par l'accueil, retour aux notes : l'onglet a gardé la sienne.
    ASSERT_TRUE(Accessibilite::presser(pid(), "Accueil")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre("Voici ce qui vous attend.", 10000));
    const auto onglet = Accessibilite::trouver(pid(), "Notes", "radio button");
    ASSERT_TRUE(onglet);
    LDF::cliquerAuCentre(*onglet);
    ASSERT_TRUE(q->montre("Fermer la note", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(poserLaLargeur(700));
    verifierQueRienNeSeCouvre(700);
    capturerLesDeux(u"largeur-note-retrouvee-700"_qs);

    ASSERT_TRUE(poserLaLargeur(LDF::pleineLargeur));
    EXPECT_TRUE(Accessibilite::trouver(pid(), "Nouvelle conversation", "push button")) << "pas de barre latérale";
    EXPECT_TRUE(Accessibilite::trouver(pid(), "Fermer la note", "push button")) << Accessibilite::decrire(pid());
    EXPECT_TRUE(Accessibilite::trouver(pid(), "Sommaire de la note")) << Accessibilite::decrire(pid());
    EXPECT_EQ(titreDeLaFenetre(), LDF::premiere);
    // La même page, d'un bout à l'autre : la note n'a pas été relue.
    EXPECT_EQ(lecturesDe(id), lectures);

    // Aux onglets, celui des discussions choisi : côte à côte, la colonne montre les discussions.
    ASSERT_TRUE(poserLaLargeur(700));
    const auto discussions = Accessibilite::trouver(pid(), "Discussions", "radio button");
    ASSERT_TRUE(discussions) << Accessibilite::decrire(pid());
    LDF::cliquerAuCentre(*discussions);
    ASSERT_TRUE(q->montre("Nouvelle discussion", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(poserLaLargeur(LDF::pleineLargeur));
    EXPECT_TRUE(attendre([&] { return titreDeLaFenetre() == "Discussions"; }, 10000)) << titreDeLaFenetre();
    EXPECT_FALSE(Accessibilite::trouver(pid(), "Fermer la note", "push button"));
}

// Les discussions de l'accueil, à chaque largeur, la carte d'annonce
// montrée : chacune, amenée là où le pointeur l'atteint, s'ouvre au clic.
TEST_F(LargeursDeLaFenetreReelle, chaqueDiscussionDeLAccueilSOuvreAChaqueLargeur) {
    ASSERT_NO_FATAL_FAILURE(entrer(true));
    const std::vector<std::string> discussions{"Préparer la réunion avec l'Atelier Lumière",
                                               "Résumer le comité de direction", "Idées pour la carte de la Brasserie"};
    for (const int largeur : {700, LDF::largeurMin, LDF::pleineLargeur}) {
        SCOPED_TRACE(largeur);
        ASSERT_TRUE(poserLaLargeur(largeur));
        for (const std::string& nom : discussions) {
            SCOPED_TRACE(nom);
            // L'accueil : son onglet, ou sa rangée de la barre latérale.
            if (const auto onglet = Accessibilite::trouver(pid(), "Accueil", "radio button"))
                LDF::cliquerAuCentre(*onglet);
            else
                ASSERT_TRUE(choisirDansLaBarre("Accueil"));
            ASSERT_TRUE(q->montre("Voici ce qui vous attend.", 10000)) << Accessibilite::decrire(pid());
            // La marge gauche de la page (à côté de la barre latérale quand elle est là).
            const auto salut = Accessibilite::trouver(pid(), "Voici ce qui vous attend.");
            ASSERT_TRUE(salut);
            const int marge = salut->x - 12;
            // La rangée défilée jusqu'à ce que le pointeur l'atteigne en son milieu.
            std::optional<Element> rangee;
            std::optional<Element> avant;
            for (int tour = 0; tour < 30; ++tour) {
                const auto f = principale();
                ASSERT_TRUE(f);
                rangee.reset();
                // Le champ flottant de l'accueil (au bas de la fenêtre ; celui en carte de la
                // disposition compacte défile avec la page) couvre le bas de la page, marges
                // comprises : la page défile et s'efface sous lui (sa couche ne porte aucun nom).
                std::optional<int> sousLeChamp;
                for (const Element& e : f->elements)
                    if (e.nom == "Engager une nouvelle discussion" && e.largeur > 0 && e.hauteur > 0 &&
                        e.y > f->cadre.y + f->cadre.hauteur * 3 / 4)
                        sousLeChamp = e.y - 24;  // sa pilule et la marge au-dessus d'elle
                // Sous la barre compacte, en haut de la fenêtre : la page descend ; sinon, elle monte.
                bool audessus = false;
                for (size_t i = 0; i < f->elements.size(); ++i) {
                    const Element& e = f->elements[i];
                    // Celle de l'accueil, pas celle de la barre latérale (à son bord).
                    if (e.role != "push button" || e.nom != nom || e.x <= f->cadre.x + 20)
                        continue;
                    if (LDF::atteint(*f, i) && (!sousLeChamp || e.y + e.hauteur / 2 < *sousLeChamp))
                        rangee = e;
                    else
                        audessus = e.y + e.hauteur / 2 < f->cadre.y + 160;
                }
                // Atteinte, et immobile d'une lecture à l'autre : la page ne défile plus.
                if (rangee && avant && LDF::decrire(*rangee) == LDF::decrire(*avant))
                    break;
                avant = rangee;
                if (rangee) {
                    patienter(100);
                    continue;
                }
                // La roulette dans la marge de la page, où aucune section ne la prend pour elle
                // (sans --sync : un pointeur déjà là ne bouge pas, xdotool l'attendrait toujours).
                xdotool({u"mousemove"_qs, QString::number(marge), QString::number(f->cadre.y + 300), u"click"_qs,
                         audessus ? u"4"_qs : u"5"_qs});
                patienter(150);
            }
            ASSERT_TRUE(rangee) << "le pointeur n'atteint jamais la rangée\n" << Accessibilite::decrire(pid());
            LDF::cliquerAuCentre(*rangee);
            const bool ouverte = attendre([&] { return titreDeLaFenetre() == nom; }, 15000);
            if (!ouverte)
                capturer(u"largeur-discussion-fermee-%1.png"_qs.arg(largeur));
            EXPECT_TRUE(ouverte) << "la discussion ne s'ouvre pas au clic sur " << LDF::decrire(*rangee) << " ("
                                 << titreDeLaFenetre() << ")\n"
                                 << Accessibilite::decrire(pid());
            if (nom == discussions.front())
                capturer(u"largeur-discussion-de-l-accueil-%1.png"_qs.arg(largeur));
            // En onglets, la discussion est poussée sur la pile de l'accueil : on en revient.
            if (Accessibilite::trouver(pid(), "Accueil", "radio button") &&
                Accessibilite::trouver(pid(), "Retour", "push button")) {
                ASSERT_TRUE(Accessibilite::presser(pid(), "Retour"));
                ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(pid(), "Retour", "push button"); }, 10000));
            }
        }
    }
}

// Un projet créé de la grille, puis un autre de la barre latérale : aucun ne
// s'ouvre ; chacun a sa carte dans la grille, haute et à l'écran, aussitôt et
// après un tour ailleurs (à 1000 points, deux colonnes : le troisième projet
// est seul dans sa rangée).
TEST_F(LargeursDeLaFenetreReelle, unProjetCreeDesDeuxFaconsASaCarte) {
    ASSERT_NO_FATAL_FAILURE(entrer());
    ASSERT_TRUE(poserLaLargeur(1000));
    ASSERT_TRUE(choisirDansLaBarre("Projets"));
    ASSERT_TRUE(q->montre("Lancement Orion", 15000)) << Accessibilite::decrire(pid());
    // Chaque carte de ces noms : haute, dans la fenêtre.
    const auto verifierLesCartes = [&](const std::vector<std::string>& noms, const std::string& quand) {
        const auto f = principale();
        ASSERT_TRUE(f);
        for (const std::string& nom : noms) {
            std::optional<Element> carte;
            ASSERT_TRUE(attendre(
                [&] {
                    // La carte de la grille, à droite de la barre latérale.
                    for (const Element& e : Accessibilite::elements(pid()))
                        if (e.role == "push button" && e.nom == nom && e.x > 300)
                            carte = e;
                    return carte.has_value();
                },
                10000))
                << quand << " : pas de carte « " << nom << " »\n"
                << Accessibilite::decrire(pid());
            EXPECT_GT(carte->hauteur, 40) << quand << " : " << LDF::decrire(*carte);
            EXPECT_EQ(Accessibilite::coupe(*carte, f->cadre).hauteur, carte->hauteur)
                << quand << " : " << LDF::decrire(*carte);
        }
    };
    struct Creation {
        std::string nom;
        bool deLaGrille;
    };
    std::vector<std::string> crees;
    for (const Creation& c : {Creation{"Appel d'offres 2027", true}, Creation{"Salon de Lyon", false}}) {
        SCOPED_TRACE(c.nom);
        // Le « Nouveau projet » de la grille est dans la barre de la fenêtre ; celui de la barre latérale, à gauche.
        std::optional<Element> bouton;
        for (const Element& e : Accessibilite::elements(pid()))
            if (e.role == "push button" && e.nom == "Nouveau projet" && (c.deLaGrille ? e.x > 300 : e.x < 300))
                bouton = e;
        ASSERT_TRUE(bouton) << Accessibilite::decrire(pid());
        const std::string avant = titreDeLaFenetre();
        LDF::cliquerAuCentre(*bouton);
        ASSERT_TRUE(q->montre("Créer le projet", 10000)) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->focalise("Nom")) << Accessibilite::decrire(pid());
        ASSERT_TRUE(q->aLeClavier("Nom"));
        ASSERT_TRUE(q->saisir("Nom", QString::fromStdString(c.nom))) << Accessibilite::decrire(pid());
        touche(u"Return"_qs);
        ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(pid(), "Créer le projet"); }, 15000))
            << Accessibilite::decrire(pid());
        crees.push_back(c.nom);
        // La création finie (le projet dans la barre latérale), rien ne s'est ouvert : la fenêtre reste sur la grille.
        ASSERT_TRUE(attendre(
            [&] {
                for (const Element& e : Accessibilite::elements(pid()))
                    if (e.role == "push button" && e.nom == c.nom && e.x < 300)
                        return true;
                return false;
            },
            15000))
            << Accessibilite::decrire(pid());
        EXPECT_EQ(titreDeLaFenetre(), avant);
        EXPECT_EQ(titreDeLaFenetre(), "Projets");
        EXPECT_FALSE(Accessibilite::trouver(pid(), "Retour", "push button"));
        if (c.deLaGrille) {
            ASSERT_NO_FATAL_FAILURE(verifierLesCartes(crees, "aussitôt"));
        }
        capturer(
            QString::fromStdString("largeur-projet-cree-" + std::string(c.deLaGrille ? "grille" : "barre") + ".png"));
        // Un tour par l'accueil, puis retour à la grille.
        ASSERT_TRUE(choisirDansLaBarre("Accueil"));
        ASSERT_TRUE(attendre([&] { return titreDeLaFenetre() == "Accueil"; }, 10000));
        ASSERT_TRUE(choisirDansLaBarre("Projets"));
        ASSERT_TRUE(attendre([&] { return titreDeLaFenetre() == "Projets"; }, 10000));
        ASSERT_NO_FATAL_FAILURE(verifierLesCartes(crees, "au retour"));
    }
    capturerLesDeux(u"largeur-projets-crees"_qs);
}

// En onglets : une page poussée dans « Plus » (« Réglages », puis
// « Personnalités »), puis un autre onglet choisi : le titre de la fenêtre,
// et celui de la barre, suivent l'écran montré ; revenu à « Plus », la page
// poussée y est toujours, et son titre avec elle.
TEST_F(LargeursDeLaFenetreReelle, enOngletsLeTitreSuitLOngletChoisi) {
    ASSERT_NO_FATAL_FAILURE(entrer());
    ASSERT_TRUE(poserLaLargeur(700));
    EXPECT_TRUE(attendre([&] { return titreDeLaFenetre() == "Accueil"; }, 10000)) << titreDeLaFenetre();
    const auto choisirLOnglet = [&](const std::string& nom) {
        const auto onglet = Accessibilite::trouver(pid(), nom, "radio button");
        if (onglet)
            LDF::cliquerAuCentre(*onglet);
        return onglet.has_value();
    };
    // Un titre visible dans la fenêtre principale, hors des onglets et de la liste de « Plus ».
    const auto montreLeTitre = [&](const std::string& titre) {
        const auto f = principale();
        if (!f)
            return false;
        for (const Element& e : f->elements)
            if (e.nom == titre && e.visible && e.role != "radio button" && e.role != "push button" && e.largeur > 0 &&
                e.hauteur > 0 && Accessibilite::coupe(e, f->cadre).hauteur > 0)
                return true;
        return false;
    };
    ASSERT_TRUE(choisirLOnglet("Plus")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(attendre([&] { return titreDeLaFenetre() == "Plus"; }, 10000)) << titreDeLaFenetre();
    ASSERT_TRUE(Accessibilite::presser(pid(), "Réglages")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(attendre([&] { return titreDeLaFenetre() == "Réglages"; }, 10000)) << titreDeLaFenetre();
    ASSERT_TRUE(q->montre("Personnalité", 10000)) << Accessibilite::decrire(pid());
    ASSERT_TRUE(Accessibilite::presser(pid(), "Personnalité")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(attendre([&] { return titreDeLaFenetre() == "Personnalités"; }, 10000)) << titreDeLaFenetre();
    EXPECT_TRUE(montreLeTitre("Personnalités")) << Accessibilite::decrire(pid());
    capturer(u"largeur-onglets-personnalites.png"_qs);

    struct Cas {
        std::string onglet, titre;
    };
    for (const Cas& c : {Cas{"Accueil", "Accueil"}, Cas{"Notes", "Notes"}, Cas{"Discussions", "Discussions"},
                         Cas{"Projets", "Projets"}, Cas{"Plus", "Personnalités"}, Cas{"Accueil", "Accueil"}}) {
        SCOPED_TRACE(c.onglet);
        ASSERT_TRUE(choisirLOnglet(c.onglet)) << Accessibilite::decrire(pid());
        EXPECT_TRUE(attendre([&] { return titreDeLaFenetre() == c.titre; }, 10000)) << titreDeLaFenetre();
        if (c.titre != "Personnalités") {
            EXPECT_FALSE(montreLeTitre("Personnalités")) << Accessibilite::decrire(pid());
        }
        if (c.onglet == "Accueil")
            capturer(u"largeur-onglets-accueil.png"_qs);
    }
}

// Pleine largeur, rien d'ouvert : un titre long est coupé dans la colonne de
// 288 points et se lit entier dans la bulle de son survol ; la poignée tirée
// de 400 points élargit la colonne jusqu'à 640, pas plus, et le même titre s'y
// montre entier, sans bulle.
TEST_F(LargeursDeLaFenetreReelle, unTitreCoupeSeLitAuSurvolEtSeMontreEntierDansUneColonneLarge) {
    ASSERT_NO_FATAL_FAILURE(entrer());
    ASSERT_TRUE(poserLaLargeur(LDF::pleineLargeur));
    ASSERT_TRUE(choisirDansLaBarre("Notes")) << Accessibilite::decrire(pid());
    ASSERT_TRUE(q->montre(LDF::premiere, 20000)) << Accessibilite::decrire(pid());
    const auto bulle = [&](int delaiMs) {
        return attendre([&] { return Accessibilite::trouver(pid(), LDF::premiere, "tool tip").has_value(); }, delaiMs);
    };
    const auto survoler = [&] {
        const auto rangee = Accessibilite::trouver(pid(), LDF::premiere, "list item");
        EXPECT_TRUE(rangee) << Accessibilite::decrire(pid());
        if (!rangee)
            return;
        xdotool({u"mousemove"_qs, QString::number(rangee->x + 80), QString::number(rangee->y + 14)});
    };
    // La colonne, mesurée à l'en-tête de sa première section, qui en prend la largeur.
    const auto section = [&] { return Accessibilite::trouver(pid(), "30 derniers jours"); };
    ASSERT_TRUE(section());
    EXPECT_NEAR(section()->largeur, 288, 2) << LDF::decrire(*section());
    survoler();
    EXPECT_TRUE(bulle(8000)) << Accessibilite::decrire(pid());
    capturerLesDeux(u"largeur-titre-coupe-1440"_qs);

    // La poignée, au bord droit de la colonne, tirée de 400 points.
    xdotool({u"mousemove"_qs, u"700"_qs, u"500"_qs});
    ASSERT_TRUE(attendre([&] { return !Accessibilite::trouver(pid(), LDF::premiere, "tool tip"); }, 5000));
    const auto avant = section();
    ASSERT_TRUE(avant);
    const int bord = avant->x + avant->largeur, y = avant->y + 300;
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(bord), QString::number(y)});
    xdotool({u"mousedown"_qs, u"1"_qs});
    for (int pas = 1; pas <= 8; ++pas) {
        xdotool({u"mousemove"_qs, QString::number(bord + 50 * pas), QString::number(y)});
        patienter(40);
    }
    xdotool({u"mouseup"_qs, u"1"_qs});
    ASSERT_TRUE(attendre([&] { return section() && std::abs(section()->largeur - 640) <= 2; }, 5000))
        << (section() ? LDF::decrire(*section()) : std::string()) << "\n"
        << Accessibilite::decrire(pid());
    verifierQueRienNeSeCouvre(LDF::pleineLargeur);
    survoler();
    EXPECT_FALSE(bulle(2500)) << "le titre entier a encore sa bulle";
    capturerLesDeux(u"largeur-titre-entier-640"_qs);
}
