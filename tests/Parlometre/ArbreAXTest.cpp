/*
 * Runs ArbreAX over an accessibility tree held in memory and checks what a reading returns, which
 * is either a tree of nodes or the reason why nothing could be read. The fixture writes roles,
 * titles and children into `ax`, `fenetres` attaches windows to the application, and `lire` walks
 * them with the filters from `parcours`. `arbre` and `raison` then unwrap one side of the result.
 * Elements and windows have to be written before the reading, and what a test writes stays in
 * place until it is written again, so the steps of one test build on each other.
 */
#include "Parlometre/ArbreAX.h"

#include <gtest/gtest.h>

using namespace Lecteur;
using Plateforme::ElementAX;
using Plateforme::ValeurAX;
namespace Codes = Plateforme::CodesAX;

namespace {

// Un arbre d'accessibilité écrit dans la doublure.
struct LecteurDArbre : ::testing::Test {
    Plateforme::AccessibiliteEnMemoire ax;
    // Built from `ax`, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    ArbreAX lecteur{ax};
    // Gives each element its own path, /n/1 then /n/2. Two elements sharing a path would overwrite
    // each other's attributes in `ax`.
    int suivant = 0;
    ElementAX application{"app", "/app"};

    ApplicationLisible natif() const { return *ApplicationsLisibles::application("Zoom"); }
    ApplicationLisible navigateur() const { return *ApplicationsLisibles::application("google-chrome"); }

    // Children are passed as handles that already exist, so a tree is written from the bottom up.
    // Without a title, AXTitle is not defined at all, rather than defined as empty.
    ElementAX element(const char* role, QList<ElementAX> enfants = {}, const char* titre = nullptr) {
        const ElementAX e{"app", QStringLiteral("/n/%1").arg(++suivant)};
        ax.definir(e, "AXRole", ValeurAX::deTexte(QString::fromLatin1(role)));
        if (titre)
            ax.definir(e, "AXTitle", ValeurAX::deTexte(QString::fromUtf8(titre)));
        enfantsDe(e, enfants);
        return e;
    }
    // Replaces the whole child list, even after the element has been created. The cyclic trees
    // below depend on this, because an element can name itself as a child only once its handle
    // exists.
    void enfantsDe(const ElementAX& e, const QList<ElementAX>& enfants) {
        QList<ValeurAX> l;
        for (const auto& c : enfants)
            l << ValeurAX::dElement(c);
        ax.definir(e, "AXChildren", ValeurAX::deListe(l));
    }
    ElementAX page(const char* adresse, QList<ElementAX> enfants = {}) {
        const ElementAX e = element("AXWebArea", enfants);
        ax.definir(e, "AXURL", ValeurAX::dAdresse(QString::fromLatin1(adresse)));
        return e;
    }
    // Each call replaces the previous windows and also resets the main and focused ones. A test
    // that wants an error on AXFocusedWindow has to set it after this call.
    void fenetres(const QList<ElementAX>& f, std::optional<ElementAX> principale = {}) {
        QList<ValeurAX> l;
        for (const auto& c : f)
            l << ValeurAX::dElement(c);
        ax.definir(application, "AXEnhancedUserInterface", ValeurAX::deBooleen(false));
        ax.definir(application, "AXWindows", ValeurAX::deListe(l));
        ax.definir(application, "AXMainWindow", principale ? ValeurAX::dElement(*principale) : ValeurAX{});
        ax.definir(application, "AXFocusedWindow", ValeurAX{});
    }
    ArbreAX::Parcours parcours() {
        ArbreAX::Parcours p;
        // An excluded node still appears in the result, but its children are not read.
        p.exclu = [](const QString&, const NoeudAX& n) { return n.role == Texte("AXMenu"); };
        // Decides which windows are opened. One with another role is kept as a leaf.
        p.retenue = [](const QString&, const NoeudAX& n) {
            return n.role == Texte("AXWindow") || n.role == Texte("AXWebArea");
        };
        return p;
    }
    ArbreAX::Lecture lire(const ApplicationLisible& a) {
        auto p = parcours();
        return lecteur.lire({{1, 1, "x"}, application}, a, p);
    }
    // The function returns a value, so it can't use ASSERT. On a reason it records the failure and
    // hands back an empty tree, where a bare std::get would throw.
    static ArbreApplication arbre(const ArbreAX::Lecture& l) {
        EXPECT_TRUE(std::holds_alternative<ArbreApplication>(l));
        return std::holds_alternative<ArbreApplication>(l) ? std::get<ArbreApplication>(l) : ArbreApplication{};
    }
    // Gives nullopt when a tree was read, so a comparison with an expected reason fails instead of
    // matching by accident.
    static std::optional<RaisonAveugle> raison(const ArbreAX::Lecture& l) {
        if (const auto* r = std::get_if<RaisonAveugle>(&l))
            return *r;
        return std::nullopt;
    }
};

// The expected form of a node without children. `enfants` stays unset, and an element whose
// AXChildren is an empty list reads back equal to this.
NoeudAX feuille(const char* role, const char* titre = nullptr) {
    NoeudAX n;
    n.role = role;
    if (titre)
        n.titre = Texte(QString::fromUtf8(titre));
    return n;
}

}  // namespace

TEST_F(LecteurDArbre, uneApplicationNativeSeLitAvecSesFenetres) {
    const auto f = element(
        "AXWindow",
        {element("AXGroup", {element("AXStaticText", {}, "Ana")}), element("AXMenu", {element("AXButton")})}, "Appel");
    fenetres({f});
    const auto a = arbre(lire(natif()));
    EXPECT_EQ(a.application, Texte("zoom"));
    EXPECT_FALSE(a.tronque);
    ASSERT_EQ(a.fenetres.size(), 1u);
    NoeudAX attendu = feuille("AXWindow", "Appel");
    NoeudAX groupe = feuille("AXGroup");
    groupe.enfants = std::vector<NoeudAX>{feuille("AXStaticText", "Ana")};
    // The menu holds a button in the source tree, yet a bare leaf is expected, because `exclu`
    // stops the reading there.
    attendu.enfants = std::vector<NoeudAX>{groupe, feuille("AXMenu")};
    EXPECT_EQ(a.fenetres[0], attendu);
}

// An error on the application itself always ends the reading, and its code picks the reason. On
// the focused window alone, `impossible` still ends it, while `echec` is tolerated and leaves an
// empty tree that is not marked as truncated.
TEST_F(LecteurDArbre, lesErreursDesFenetres) {
    ax.faireEchouer(application, Codes::desactive);
    EXPECT_EQ(raison(lire(natif())), RaisonAveugle::nonAutorise);
    ax.faireEchouer(application, Codes::impossible);
    EXPECT_EQ(raison(lire(natif())), RaisonAveugle::sansReponse);
    ax.faireEchouer(application, Codes::echec);
    EXPECT_EQ(raison(lire(natif())), RaisonAveugle::sansReponse);
    // Code 0 lifts the scripted failure. Without it the application would go on failing and the
    // focused window would never be put to the test.
    ax.faireEchouer(application, 0);
    fenetres({});
    ax.definir(application, "AXFocusedWindow", ValeurAX::dErreur(Codes::impossible));
    EXPECT_EQ(raison(lire(natif())), RaisonAveugle::sansReponse);
    ax.definir(application, "AXFocusedWindow", ValeurAX::dErreur(Codes::echec));
    const auto vide = arbre(lire(natif()));
    EXPECT_TRUE(vide.fenetres.empty());
    EXPECT_FALSE(vide.tronque);
}

TEST_F(LecteurDArbre, auPlusHuitFenetres) {
    QList<ElementAX> f;
    for (int i = 0; i < 9; ++i)
        f << element("AXWindow");
    fenetres(f);
    const int avant = ax.appels();
    const auto coupe = arbre(lire(natif()));
    EXPECT_TRUE(coupe.tronque);
    EXPECT_TRUE(coupe.fenetres.empty());
    EXPECT_EQ(ax.appels() - avant, 1);  // aucune fenêtre lue
    f.removeLast();
    // The main window is already one of the eight. A result of 8 shows that it is not counted a
    // second time, which would pass the limit.
    fenetres(f, f[3]);
    EXPECT_EQ(arbre(lire(natif())).fenetres.size(), 8u);
}

TEST_F(LecteurDArbre, uneFenetreInvalideEstSauteeEtUneFenetreNonRetenueResteUneFeuille) {
    const auto invalide = element("AXWindow");
    ax.faireEchouer(invalide, Codes::elementInvalide);
    const auto dialogue = element("AXSheet", {element("AXButton")});
    const auto echouee = element("AXWindow");
    ax.faireEchouer(echouee, Codes::echec);
    fenetres({invalide, dialogue, echouee});
    const auto a = arbre(lire(natif()));
    // Three windows give two nodes: the invalid one disappears, the sheet stays without its
    // button, and the one that failed with `echec` leaves an empty node in its place.
    EXPECT_EQ(a.fenetres, (std::vector<NoeudAX>{feuille("AXSheet"), NoeudAX{}}));
}

TEST_F(LecteurDArbre, laProfondeurEstBorneeA60) {
    const auto chaine = [&](int niveaux) {
        ElementAX bas = element("AXGroup");
        // The window is level 1 and the lowest group is the last level. For 60, the loop runs from
        // 59 down to 2 and adds 58 groups, so 1 + 58 + 1 = 60.
        for (int i = niveaux - 1; i >= 2; --i)
            bas = element("AXGroup", {bas});
        return element("AXWindow", {bas});
    };
    fenetres({chaine(60)});
    EXPECT_FALSE(arbre(lire(natif())).tronque);
    fenetres({chaine(61)});
    const auto a = arbre(lire(natif()));
    EXPECT_TRUE(a.tronque);
    // One level too many drops the whole window; it is not returned cut at level 60.
    EXPECT_TRUE(a.fenetres.empty());
}

TEST_F(LecteurDArbre, unEnfantQuiEstSonParentOuSonJumeauEstUneFeuille) {
    const auto f = element("AXWindow");
    const auto bouton = element("AXButton");
    ax.definir(bouton, "AXIdentifier", ValeurAX::deTexte("micro"));
    const auto jumeau = element("AXButton", {element("AXImage")});
    ax.definir(jumeau, "AXIdentifier", ValeurAX::deTexte("micro"));
    // The twin has the same role and identifier as its parent, and an image below it. The image is
    // what makes the check meaningful: if the twin were opened, its `enfants` would be set.
    enfantsDe(bouton, {jumeau});
    const auto groupe = element("AXGroup");
    enfantsDe(groupe, {groupe, element("AXStaticText")});
    enfantsDe(f, {bouton, groupe});
    fenetres({f});
    const auto a = arbre(lire(natif()));
    const auto& enfants = *a.fenetres[0].enfants;
    ASSERT_EQ(enfants.size(), 2u);
    ASSERT_TRUE(enfants[0].enfants);
    EXPECT_FALSE((*enfants[0].enfants)[0].enfants);
    EXPECT_EQ((*enfants[1].enfants)[0], feuille("AXGroup"));
    // Des enfants qui ne sont pas des éléments : une feuille sans « enfants ».
    ax.definir(f, "AXChildren", ValeurAX::deListe({ValeurAX::deTexte("x")}));
    EXPECT_FALSE(arbre(lire(natif())).fenetres[0].enfants);
}

// On a single attribute, `desactive` and `impossible` end the whole reading, whereas `echec` costs
// just that attribute: the button is kept without a title.
TEST_F(LecteurDArbre, lesErreursDUnElement) {
    const auto f = element("AXWindow");
    const auto b = element("AXButton");
    enfantsDe(f, {b});
    fenetres({f});
    ax.definir(b, "AXTitle", ValeurAX::dErreur(Codes::desactive));
    EXPECT_EQ(raison(lire(natif())), RaisonAveugle::nonAutorise);
    ax.definir(b, "AXTitle", ValeurAX::dErreur(Codes::impossible));
    EXPECT_EQ(raison(lire(natif())), RaisonAveugle::sansReponse);
    ax.definir(b, "AXTitle", ValeurAX::dErreur(Codes::echec));
    EXPECT_EQ((*arbre(lire(natif())).fenetres[0].enfants)[0], feuille("AXButton"));
}

TEST_F(LecteurDArbre, lEcheanceArreteLaLecture) {
    QList<ElementAX> f;
    for (int i = 0; i < 3; ++i)
        f << element("AXWindow", {element("AXButton")});
    fenetres(f);
    auto p = parcours();
    int appels = 0;
    // L'échéance passe pendant la troisième fenêtre.
    p.echu = [&] { return ++appels > 6; };
    // The windows read before the deadline are not returned as a partial tree; the caller gets the
    // reason alone.
    EXPECT_EQ(raison(lecteur.lire({{1, 1, "x"}, application}, natif(), p)), RaisonAveugle::delaiDepasse);
    auto arret = parcours();
    // A requested stop is reported with the same reason as a missed deadline.
    arret.arret = [] { return true; };
    EXPECT_EQ(raison(lecteur.lire({{1, 1, "x"}, application}, natif(), arret)), RaisonAveugle::delaiDepasse);
}

// The three outcomes differ: no window at all gives `contenuNonExpose`, windows without a meeting
// page give `fenetreAbsente`, and a meeting page found gives a tree whose root is that page, not
// the window around it.
TEST_F(LecteurDArbre, unNavigateurLitLaPageDeReunion) {
    fenetres({});
    EXPECT_EQ(raison(lire(navigateur())), RaisonAveugle::contenuNonExpose);
    const auto autre = page("https://exemple.fr/", {element("AXButton")});
    const auto cadreEtranger = page("https://exemple.fr/pub");
    const auto cadreMeme = page("https://meet.google.com/cadre", {element("AXButton")});
    const auto reunion =
        page("https://meet.google.com/abc", {element("AXGroup", {element("AXStaticText")}), cadreEtranger, cadreMeme});
    fenetres({element("AXWindow", {element("AXGroup", {autre})})});
    EXPECT_EQ(raison(lire(navigateur())), RaisonAveugle::fenetreAbsente);
    fenetres({element("AXWindow", {element("AXGroup", {autre})}), element("AXWindow", {reunion})});
    const auto a = arbre(lire(navigateur()));
    EXPECT_EQ(a.application, Texte("meet-chromium"));
    ASSERT_EQ(a.fenetres.size(), 1u);
    EXPECT_EQ(a.fenetres[0].role, Texte("AXWebArea"));
    // Le cadre d'un autre service est laissé ; celui du même service est lu.
    ASSERT_EQ(a.fenetres[0].enfants->size(), 2u);
    EXPECT_EQ((*a.fenetres[0].enfants)[1].role, Texte("AXWebArea"));
    EXPECT_TRUE((*a.fenetres[0].enfants)[1].enfants);
}

TEST_F(LecteurDArbre, unNavigateurAuxFenetresCoupeesSansPageEstTronque) {
    QList<ElementAX> f;
    for (int i = 0; i < 9; ++i)
        f << element("AXWindow", {page("https://exemple.fr/")});
    fenetres(f);
    // With nine windows the list is over the limit, so the absence of the page proves nothing. The
    // reason is therefore `parcoursTronque` and not `fenetreAbsente`.
    EXPECT_EQ(raison(lire(navigateur())), RaisonAveugle::parcoursTronque);
}

TEST_F(LecteurDArbre, unElementQuiSeContientNEstOuvertQuUneFois) {
    // Un groupe cinq fois son propre enfant, sous une chaîne : sans mémoire des
    // éléments vus, la recherche de la page et la lecture croissent en 5^n.
    const auto boucle = element("AXGroup");
    enfantsDe(boucle, {boucle, boucle, boucle, boucle, boucle});
    const auto reunion = page("https://meet.google.com/abc", {element("AXGroup", {boucle})});
    // The loop stands before the page, so the search has to get past it first. It also sits inside
    // the page, where the reading meets it again.
    const auto fenetre = element("AXWindow", {element("AXGroup", {boucle}), reunion});
    fenetres({fenetre});
    auto p = parcours();
    // Turns runaway growth into a quick failure: past 200 calls the reading ends with a reason,
    // and `arbre` reports it.
    p.echu = [&] { return ax.appels() > 200; };
    const auto a = arbre(lecteur.lire({{1, 1, "x"}, application}, navigateur(), p));
    EXPECT_EQ(a.application, Texte("meet-chromium"));
    ASSERT_EQ(a.fenetres.size(), 1u);
    EXPECT_EQ(a.fenetres[0].role, Texte("AXWebArea"));

    // Une application native : chaque étage cinq fois le même enfant.
    const auto partage = element("AXGroup", {element("AXStaticText")});
    const auto chaine = [&] {
        ElementAX bas = partage;
        // Twelve levels of five identical children make 5^12 paths, about 244 million, for only a
        // handful of distinct elements.
        for (int i = 0; i < 12; ++i) {
            const auto haut = element("AXGroup");
            enfantsDe(haut, {bas, bas, bas, bas, bas});
            bas = haut;
        }
        return bas;
    };
    fenetres({element("AXWindow", {chaine()})});
    auto q = parcours();
    // The call counter is not reset between the two readings, so this bound also covers the calls
    // made by the first one.
    q.echu = [&] { return ax.appels() > 2000; };
    const auto n = arbre(lecteur.lire({{1, 1, "x"}, application}, natif(), q));
    ASSERT_EQ(n.fenetres.size(), 1u);
    EXPECT_FALSE(n.tronque);
}

TEST_F(LecteurDArbre, laRechercheDeLaPageEstBornee) {
    // La page au niveau 14 se trouve, au niveau 15 non.
    const auto aNiveau = [&](int niveau) {
        ElementAX bas = page("https://meet.google.com/abc", {element("AXButton")});
        // The window is level 1 and the page the last one. For 14, the loop adds the groups of
        // levels 13 down to 2, twelve of them.
        for (int i = niveau - 1; i >= 2; --i)
            bas = element("AXGroup", {bas});
        return element("AXWindow", {bas});
    };
    fenetres({aNiveau(14)});
    EXPECT_EQ(arbre(lire(navigateur())).application, Texte("meet-chromium"));
    fenetres({aNiveau(15)});
    // A page that lies too deep counts as content not exposed, whereas running out of elements to
    // examine, further down, counts as a truncated walk.
    EXPECT_EQ(raison(lire(navigateur())), RaisonAveugle::contenuNonExpose);

    // Au plus 1000 éléments examinés : la page en 1000e se trouve, en 1001e non.
    const auto apres = [&](int freres) {
        QList<ElementAX> enfants;
        for (int i = 0; i < freres; ++i)
            enfants << element("AXButton");
        enfants << page("https://meet.google.com/abc");
        return element("AXWindow", enfants);
    };
    // The window counts too: 1 + 998 buttons puts the page in 1000th place, and one more button
    // pushes it to 1001st.
    fenetres({apres(998)});
    EXPECT_EQ(arbre(lire(navigateur())).application, Texte("meet-chromium"));
    fenetres({apres(999)});
    EXPECT_EQ(raison(lire(navigateur())), RaisonAveugle::parcoursTronque);
}
