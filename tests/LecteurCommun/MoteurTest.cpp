/*
 * Exercises the reading engine on small accessibility trees written as JSON: from a tree and its
 * rules it yields who is present, who speaks, the view and the title, or a reason for seeing
 * nothing. Builder helpers nest tiles into a window and windows into a tree. Later tests take the
 * parts one at a time: node tests, tile conditions that look at siblings and parents, then name
 * extraction. The expected values pin the limits on depth and on participants.
 */
#include "LecteurCommun/MoteurDeLecture.h"

#include <gtest/gtest.h>

using namespace Lecteur;
namespace MDL = MoteurDeLecture;

namespace {

// A badly written fixture throws while decoding, so it cannot pass for an empty node.
template <typename T>
T json(const char* texte) {
    return Json::decoder<T>(QByteArray(texte));
}

NoeudAX noeud(const char* texte) {
    return json<NoeudAX>(texte);
}

// Les règles d'une fenêtre d'appel de test : une tuile est un groupe dont la
// description finit par « tuile » ; le nom la précède ; une image « parle »
// dessous dit qui parle ; « (vous) » dit qui est soi.
const char* const REGLES = R"J({
  "cle":"visio","verifie":["visio"],"retardMs":0,
  "fenetres":{"role":["AXWindow"]},
  "exclure":[{"role":["AXMenu"]}],
  "tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"finit":["tuile"]}}],
  "nom":[{"champ":"description","avant":["tuile"],"retirer":["(vous)"]}],
  "parle":{"descendant":{"role":["AXImage"],"texte":{"dans":["description"],"contient":["parle"]}}},
  "soi":{"ici":{"texte":{"dans":["description"],"contient":["(vous)"]}}},
  "vedette":{"ici":{"classe":["vedette"]}},
  "annonces":[{"noeud":{"role":["AXStaticText"],"identifiant":{"egale":["annonce"]}},"dans":["valeur"],
               "apres":["parle :"],"separateurDeNoms":","}],
  "regimes":[{"cle":"galerie","si":{"descendant":{"identifiant":{"egale":["galerie"]}}}}],
  "commandes":{"role":["AXButton"],"texte":{"dans":["titre"],"egale":["Raccrocher"]}},
  "soiParListe":{"liste":{"identifiant":{"egale":["liste"]}},"ligne":{"role":["AXRow"]},"dans":["titre"],
                 "marqueurs":["(moi)"]},
  "titre":{"extraction":[{"champ":"titre","apres":["Réunion :"]}],"ecarter":["Accueil"],"formes":["99:99"]}
})J";

ReglesApplication regles() {
    return json<ReglesApplication>(REGLES);
}

ArbreApplication arbre(std::vector<NoeudAX> fenetres, bool tronque = false) {
    return {"visio", std::move(fenetres), tronque};
}

// The description ends with the word that makes a tile under REGLES. The name enters the JSON
// unescaped, so a quote or backslash in it would break the fixture. One arg call fills both places
// in a single pass, so a percent sequence in the name is not taken for a place.
QString tuile(const QString& nom, bool parle = false) {
    QString enfants = R"J([{"role":"AXStaticText","valeur":"x"})J";
    if (parle)
        enfants += R"J(,{"role":"AXImage","description":"parle"})J";
    enfants += "]";
    return QStringLiteral(R"J({"role":"AXGroup","description":"%1 tuile","enfants":%2})J").arg(nom, enfants);
}

// The temporary UTF-8 bytes live until the end of the full expression, long enough for noeud to
// copy and decode them; a pointer stored first would dangle.
NoeudAX fenetre(const QStringList& enfants, const char* titre = "Réunion : Point hebdo") {
    return noeud(QStringLiteral(R"J({"role":"AXWindow","titre":"%1","enfants":[%2]})J")
                     .arg(QString::fromUtf8(titre), enfants.join(u','))
                     .toUtf8()
                     .constData());
}

QList<QString> noms(const ObservationVisio& o) {
    QList<QString> n;
    for (const auto& p : o.presents)
        n << p.nom;
    return n;
}

}  // namespace

TEST(Moteur, unAppelSeLitAvecSesMarquesEtSonTitre) {
    // "Bruno Petit (vous) tuile" is cut before tuile, then loses (vous), the same marker that sets
    // soi. Chloé gets vedette from her class, and that key is written for her alone because it is
    // true.
    const auto o =
        MDL::lire(arbre({fenetre({tuile("Alice Martin", true), tuile("Bruno Petit (vous)"),
                                  R"J({"role":"AXGroup","classes":["vedette"],"description":"Chloé tuile"})J"})}),
                  regles());
    EXPECT_EQ(
        Json::encoder(o).toStdString(),
        R"J({"application":"visio","regime":"tuiles","presents":[{"nom":"Alice Martin","parle":true,"soi":false},)J"
        R"J({"nom":"Bruno Petit","parle":false,"soi":true},{"nom":"Chloé","parle":false,"soi":false,"vedette":true}],)J"
        R"J("titre":"Point hebdo"})J");
}

TEST(Moteur, lesObstaclesDonnentUneObservationAveugle) {
    const auto r = regles();
    // Truncation outweighs what was read: Ana's tile is there, yet neither she nor the title is
    // returned.
    const auto tronque = MDL::lire(arbre({fenetre({tuile("Ana")})}, true), r);
    EXPECT_EQ(tronque, aveugle(RaisonAveugle::parcoursTronque, Texte("visio")));

    EXPECT_EQ(MDL::lire(arbre({noeud(R"J({"role":"AXSheet"})J")}), r),
              aveugle(RaisonAveugle::fenetreAbsente, Texte("visio")));

    // With no tile, a Raccrocher button tells a call showing just its controls from an empty list;
    // both answers keep the title.
    const auto commandes = MDL::lire(arbre({fenetre({R"J({"role":"AXButton","titre":"Raccrocher"})J"})}), r);
    EXPECT_EQ(commandes, aveugle(RaisonAveugle::commandesSeules, Texte("visio"), Texte("Point hebdo")));
    EXPECT_EQ(MDL::lire(arbre({fenetre({R"J({"role":"AXButton","titre":"Micro"})J"})}), r),
              aveugle(RaisonAveugle::listeVide, Texte("visio"), Texte("Point hebdo")));
    // Un bouton sous un élément exclu ne compte pas.
    EXPECT_EQ(
        MDL::lire(arbre({fenetre({R"J({"role":"AXMenu","enfants":[{"role":"AXButton","titre":"Raccrocher"}]})J"})}), r)
            .aveugle,
        Texte("liste-vide"));
}

TEST(Moteur, laProfondeurDuParcoursEstBorneeA60) {
    const auto chaine = [](int profondeur, const char* role) {
        // La fenêtre est au niveau 1 ; le dernier nœud au niveau `profondeur`.
        NoeudAX bout = noeud(QStringLiteral(R"J({"role":"%1"})J").arg(QLatin1String(role)).toUtf8().constData());
        // The loop adds profondeur - 2 groups: for 60, that is 58 groups at levels 2 to 59,
        // between the window at 1 and the end node at 60.
        for (int i = profondeur - 1; i >= 2; --i)
            bout = NoeudAX{"AXGroup", {}, {}, {}, {}, {}, {}, {}, std::vector<NoeudAX>{bout}};
        NoeudAX f = fenetre({tuile("Ana")});
        f.enfants->push_back(bout);
        return f;
    };
    const auto r = regles();
    EXPECT_EQ(noms(MDL::lire(arbre({chaine(60, "AXStaticText")}), r)), QList<QString>{"Ana"});
    EXPECT_EQ(MDL::lire(arbre({chaine(61, "AXStaticText")}), r).aveugle, Texte("parcours-tronque"));
    // Exclusion does not spare a node that lies too deep: an AXMenu at level 61 truncates the
    // reading just as a plain text does.
    EXPECT_EQ(MDL::lire(arbre({chaine(61, "AXMenu")}), r).aveugle, Texte("parcours-tronque"));
}

TEST(Moteur, deuxTuilesDuMemeNomFontUnParticipant) {
    // Names are matched without accents, case or repeated spaces. The first tile's spelling is
    // kept, its double space reduced to one, and the second tile's speaking mark is carried over
    // to it.
    const auto o = MDL::lire(arbre({fenetre({tuile("Élise  Durand"), tuile("elise durand", true)})}), regles());
    ASSERT_EQ(o.presents.size(), 1);
    EXPECT_EQ(o.presents[0].nom, Texte("Élise Durand"));
    EXPECT_TRUE(o.presents[0].parle);
}

TEST(Moteur, uneTuileDansUneTuileNEnEstPasUne) {
    // The speaking image is two levels below Ana's tile, inside Léo's, so the descendant search
    // goes through the inner tile even though it names nobody.
    const auto o =
        MDL::lire(arbre({fenetre({QStringLiteral(R"J({"role":"AXGroup","description":"Ana tuile","enfants":[%1]})J")
                                      .arg(tuile("Léo", true))})}),
                  regles());
    EXPECT_EQ(noms(o), QList<QString>{"Ana"});
    // Sa marque de parole sert la tuile qui la contient.
    EXPECT_TRUE(o.presents[0].parle);
}

TEST(Moteur, auDelaDeCinquanteParticipantsLeParcoursEstTronque) {
    const auto tuiles = [](int n) {
        QStringList t;
        for (int i = 0; i < n; ++i)
            t << tuile(QStringLiteral("Personne %1").arg(i));
        return t;
    };
    // The limit counts distinct people: PERSONNE 7 folds into Personne 7 and 50 remain, but the
    // announced Zoé makes a 51st. Past the limit the whole reading goes blind instead of returning
    // the first 50.
    const auto r = regles();
    EXPECT_EQ(MDL::lire(arbre({fenetre(tuiles(50))}), r).presents.size(), 50);
    EXPECT_EQ(MDL::lire(arbre({fenetre(tuiles(51))}), r), aveugle(RaisonAveugle::parcoursTronque, Texte("visio")));
    EXPECT_EQ(MDL::lire(arbre({fenetre(tuiles(50) << tuile("PERSONNE 7"))}), r).presents.size(), 50);
    const auto annonce = QStringLiteral(R"J({"role":"AXStaticText","identifiant":"annonce","valeur":"parle : Zoé"})J");
    EXPECT_EQ(MDL::lire(arbre({fenetre(tuiles(50) << annonce)}), r).aveugle, Texte("parcours-tronque"));
}

TEST(Moteur, lesAnnoncesDisentQuiParle) {
    const auto r = regles();
    const auto annonce =
        QStringLiteral(R"J({"role":"AXStaticText","identifiant":"annonce","valeur":"Parle : bruno petit, Zoé"})J");
    // "Parle :" matches the marker despite its capital, then the comma separates the names. Bruno
    // joins his tile, keeping its spelling and soi; Zoé has no tile and is added as speaking.
    const auto o = MDL::lire(arbre({fenetre({tuile("Bruno Petit (vous)"), annonce})}), r);
    ASSERT_EQ(o.presents.size(), 2);
    EXPECT_EQ(o.presents[0], (PresentVisio{"Bruno Petit", true, true, false}));
    EXPECT_EQ(o.presents[1], (PresentVisio{"Zoé", true, false, false}));
    EXPECT_EQ(o.regime, Texte("tuiles"));
    // Sans tuile nommée, la vue est « annonce ».
    EXPECT_EQ(MDL::lire(arbre({fenetre({annonce})}), r).regime, Texte("annonce"));
}

TEST(Moteur, unRegimeDeVueNommeLaVue) {
    // A matching regime takes the place of "tuiles" even though Ana's tile was read.
    const auto o =
        MDL::lire(arbre({fenetre({tuile("Ana"), R"J({"role":"AXGroup","identifiant":"galerie"})J"})}), regles());
    EXPECT_EQ(o.regime, Texte("galerie"));
}

TEST(Moteur, laListeDesParticipantsMarqueSoiSansAjouter) {
    const auto liste = QStringLiteral(
        R"J({"role":"AXTable","identifiant":"liste","enfants":[{"role":"AXRow","titre":"Ana (moi)"},{"role":"AXRow","titre":"Inconnu (moi)"}]})J");
    // Rows marked (moi) are matched against people already found: Ana receives soi, while Inconnu
    // has no tile and is dropped.
    const auto o = MDL::lire(arbre({fenetre({tuile("Ana"), liste})}), regles());
    ASSERT_EQ(o.presents.size(), 1);
    EXPECT_TRUE(o.presents[0].soi);
}

TEST(Moteur, leTitreEcarteLesTextesEtLesFormesDonnes) {
    const auto r = regles();
    // "accueil" is set aside whatever its case, 10:30 fits the form 99:99, where 9 stands for a
    // digit, and without "Réunion :" there is nothing to extract.
    EXPECT_FALSE(MDL::lire(arbre({fenetre({tuile("Ana")}, "Réunion : accueil")}), r).titre);
    EXPECT_FALSE(MDL::lire(arbre({fenetre({tuile("Ana")}, "Réunion : 10:30")}), r).titre);
    EXPECT_FALSE(MDL::lire(arbre({fenetre({tuile("Ana")}, "Sans marque")}), r).titre);
    // Une seconde fenêtre d'appel peut donner le titre que la première n'a pas.
    EXPECT_EQ(MDL::lire(arbre({fenetre({tuile("Ana")}, "Réunion : 10:30"), fenetre({}, "Réunion : Bilan")}), r).titre,
              Texte("Bilan"));
}

TEST(TestDeNoeud, lesClauses) {
    // The node has a dom but no identifiant, and the identifiant clause matches that dom, ignoring
    // case; roles, by contrast, compare exactly.
    const auto n = noeud(R"J({"role":"AXButton","dom":"btn-micro","classes":["a","b"],"titre":"Couper le micro"})J");
    // An absent clause asks nothing, so {} holds, while un, role or classe given an empty list has
    // nothing to match and fails. The clause non works the other way: it holds unless one of its
    // tests does, so its empty list passes.
    const struct {
        const char* test;
        bool tient;
    } cas[] = {
        {"{}", true},
        {R"J({"un":[]})J", false},
        {R"J({"non":[]})J", true},
        {R"J({"role":["axbutton"]})J", false},
        {R"J({"role":["AXButton","AXGroup"]})J", true},
        {R"J({"role":[]})J", false},
        {R"J({"sousRole":["AXToggle"]})J", false},
        {R"J({"classe":[]})J", false},
        {R"J({"classe":["z","b"]})J", true},
        {R"J({"identifiant":{"commence":["BTN-"]}})J", true},
        {R"J({"identifiant":{}})J", false},
        {R"J({"texte":{"dans":[],"contient":["micro"]}})J", false},
        {R"J({"texte":{"dans":["description","titre"],"contient":["micro"]}})J", true},
        {R"J({"texte":{"dans":["valeur"],"contient":["micro"]}})J", false},
        {R"J({"un":[{"role":["AXGroup"]},{"classe":["a"]}]})J", true},
        {R"J({"non":[{"role":["AXGroup"]},{"classe":["a"]}]})J", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(MDL::tient(json<TestDeNoeud>(c.test), n), c.tient) << c.test;
    EXPECT_FALSE(MDL::exclu(n, {}));
}

TEST(ConditionDeTuile, descendantsFreresEtParent) {
    // Un parent à trois enfants, dont deux boutons ; le second enfant cache un
    // bouton à 25 niveaux sous un nœud exclu.
    NoeudAX profond = noeud(R"J({"role":"AXImage"})J");
    // Twenty-four groups around the image take levels 1 to 24 below haut, which leaves the image
    // at 25.
    for (int i = 0; i < 24; ++i)
        profond = NoeudAX{"AXGroup", {}, {}, {}, {}, {}, {}, {}, std::vector<NoeudAX>{profond}};
    const NoeudAX parent = noeud(
        R"J({"role":"AXList","enfants":[{"role":"AXButton"},{"role":"AXGroup","enfants":[{"role":"AXMenu","enfants":[{"role":"AXImage"}]}]},{"role":"AXButton"}]})J");
    const NoeudAX& tuile = (*parent.enfants)[0];
    const MDL::Exclusions exclusions{json<TestDeNoeud>(R"J({"role":["AXMenu"]})J")};
    FreresJuges freres;
    const Place place{&parent, 0, 0, &freres};
    const auto tient = [&](const char* c, const NoeudAX& n, const Place& p) {
        return MDL::tient(json<ConditionDeTuile>(c), n, p, exclusions);
    };
    EXPECT_TRUE(tient("{}", tuile, place));
    // A node is not its own sibling: the first button finds the one at index 2, but the lone group
    // finds none. An empty Place offers no sibling either.
    EXPECT_TRUE(tient(R"J({"frere":{"role":["AXButton"]}})J", tuile, place));
    EXPECT_FALSE(tient(R"J({"frere":{"role":["AXGroup"]}})J", (*parent.enfants)[1], Place{&parent, 0, 1, &freres}));
    EXPECT_FALSE(tient(R"J({"frere":{"role":["AXButton"]}})J", parent, Place{}));
    EXPECT_TRUE(tient(R"J({"parent":{"role":["AXList"]}})J", tuile, place));
    // Without a parent the clause fails, even for the test {} that any node passes.
    EXPECT_FALSE(tient(R"J({"parent":{}})J", parent, Place{}));
    // The image is three levels down, within the default reach of 8, but it sits under an excluded
    // AXMenu and the search does not enter there.
    EXPECT_FALSE(tient(R"J({"descendant":{"role":["AXImage"]}})J", parent, Place{}));
    EXPECT_FALSE(tient(R"J({"tous":[{},{"un":[]}]})J", tuile, place));
    EXPECT_TRUE(tient(R"J({"non":[{"ici":{"role":["AXGroup"]}}]})J", tuile, place));

    const NoeudAX haut{"AXWindow", {}, {}, {}, {}, {}, {}, {}, std::vector<NoeudAX>{profond}};
    // L'image est à 25 niveaux : ni 8 (absent) ni 20 (50 lu comme 20) ne l'atteignent ; 0 ne cherche rien.
    EXPECT_FALSE(tient(R"J({"descendant":{"role":["AXImage"]}})J", haut, Place{}));
    EXPECT_FALSE(tient(R"J({"descendant":{"role":["AXImage"]},"profondeur":50})J", haut, Place{}));
    // Depth counts from the children: 0 looks at nothing, even for the test {}, and 1 stops at the
    // direct children.
    EXPECT_FALSE(tient(R"J({"descendant":{},"profondeur":0})J", haut, Place{}));
    EXPECT_TRUE(tient(R"J({"descendant":{"role":["AXGroup"]},"profondeur":1})J", haut, Place{}));
    const NoeudAX* vingt = MDL::premierDescendant(haut, 50, {}, json<TestDeNoeud>(R"J({"role":["AXGroup"]})J"));
    ASSERT_TRUE(vingt);
    // Two indices are enough to answer for any child: at most one of them is the child itself, so
    // the other proves a matching sibling.
    EXPECT_EQ(MDL::deuxPremiers(json<TestDeNoeud>(R"J({"role":["AXButton"]})J"), *parent.enfants, exclusions),
              (std::pair<qsizetype, qsizetype>{0, 2}));
}

TEST(Extraction, lesEtapesDansLOrdre) {
    const auto n = noeud(
        R"J({"role":"AXGroup","description":"Micro coupé — Ana Martin (hôte) · en ligne","enfants":[{"role":"AXStaticText","valeur":" Léo "}]})J");
    // In the first row the text after the dash is "Ana Martin (hôte) · en ligne"; cutting before
    // the dot leaves "Ana Martin (hôte)", and (hote) is removed despite the accent. An extraction
    // that yields nothing hands over to the next one, and when none succeeds the name is empty.
    const struct {
        const char* extraction;
        const char* nom;
    } cas[] = {
        {R"J([{"champ":"description","apres":["—"],"avant":["·"],"retirer":["(hote)"]}])J", "Ana Martin"},
        {R"J([{"champ":"description","apres":["absent"]},{"champ":"description","separateur":" — "}])J", "Micro coupé"},
        {R"J([{"champ":"titre"},{"descendant":{"role":["AXStaticText"]},"champ":"valeur"}])J", "Léo"},
        {R"J([{"descendant":{"role":["AXStaticText"]},"profondeur":0,"champ":"valeur"}])J", ""},
        {R"J([{"champ":"description","avant":["micro"]}])J", ""},
    };
    for (const auto& c : cas)
        EXPECT_EQ(MDL::extraire(n, json<QList<ExtractionDeNom>>(c.extraction), {}, 80), QString::fromUtf8(c.nom))
            << c.extraction;
}
