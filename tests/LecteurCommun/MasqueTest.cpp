/*
 * Checks that names read from a meeting window come out as numbered tokens, while the words of a
 * known lexicon stay readable. The lexicon is decoded from a small word list, and a token store
 * kept for a whole test gives equal texts the same number. The later tests cover the steps around
 * masking: pruning windows, counting nodes, and fingerprints that ignore chosen differences.
 */
#include "LecteurCommun/MasqueDeReleve.h"

#include <QtCore/QRandomGenerator>

#include <gtest/gtest.h>

using namespace Lecteur;
namespace M = MasqueDeReleve;

namespace {

const QByteArray MOTS =
    R"J({"version":1,"edition":"m3","jeux":{"visio":{"textes":["Participants","Couper le micro","Salle 12","parle"],)J"
    R"J("identifiants":["btn-micro"],"classes":["tuile"]}},"hotes":["meet.google.com"]})J";

// GoogleTest builds a new fixture for each test, so numbering restarts at 1 there but continues
// between masquer calls within one test.
struct Masque : ::testing::Test {
    Atelier atelier{M::lexique(M::decoderLesMots(MOTS, 131072), "visio")};
    M::Jetons jetons;
    QString masquer(const char* t) { return M::masquerUnTexte(QString::fromUtf8(t), atelier, jetons); }
};

QString u(const char* s) {
    return QString::fromUtf8(s);
}

}  // namespace

// Token numbers follow first use, so the rows depend on their order: "4" gets token 3 because the
// row before gave it that number. "Alice, Bruno" becomes the single token 5, since neither piece
// is known, although Bruno alone is token 2. A host covered by the lexicon is shown, but not when
// a user part precedes it.
TEST_F(Masque, lesTextes) {
    const struct {
        const char* texte;
        const char* masque;
    } cas[] = {
        {"   ", ""},
        {"  couper   LE micro ", "couper LE micro"},
        {"Alice Martin", "⟨texte 1⟩"},
        {"alice  MARTIN", "⟨texte 1⟩"},
        {"Bruno", "⟨texte 2⟩"},
        {"Participants : Alice Martin", "Participants : ⟨texte 1⟩"},
        {"Participants (3)", "Participants (3)"},
        {"Salle 12, 4", "Salle 12, 4"},
        {"Salle 12, Salle 13, 4", "Salle 12, Salle 13, ⟨texte 3⟩"},
        {"4", "⟨texte 3⟩"},
        {"Participants 2024", "⟨texte 4⟩"},
        {"Alice, Bruno", "⟨texte 5⟩"},
        {"Alice-Martin - parle", "⟨texte 6⟩ - parle"},
        {"voir https://x.meet.google.com/abc parle", "⟨texte 7⟩"},
        {"https://x.meet.google.com:443/abc , parle", "⟨adresse meet.google.com⟩ , parle"},
        {"https://ana@meet.google.com/ , parle", "⟨adresse⟩ , parle"},
        {"https://[::1]/ : parle", "⟨adresse⟩ : parle"},
        {"ana@exemple.fr : parle", "⟨adresse⟩ : parle"},
        {"⟨adresse exemple.fr⟩", "⟨texte 8⟩"},
        // Un nombre passe en clair jusqu'à trois chiffres, pas à quatre.
        {"Participants (999)", "Participants (999)"},
        {"Participants (1000)", "Participants (⟨texte 9⟩)"},
        // Deux nombres dans les libellés passent ; le libellé qui porterait le troisième devient un jeton.
        {"Salle 12, Salle 13", "Salle 12, Salle 13"},
        {"Salle 12, Salle 13, Salle 14", "Salle 12, Salle 13, ⟨texte 10⟩"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(masquer(c.texte).toStdString(), std::string(c.masque)) << c.texte;
}

// A role stays in clear when it is empty or is AX followed by 1 to 60 letters; a digit, a bare AX
// or a 61st letter gives the fixed mark.
TEST(MasqueRoles, lesRoles) {
    for (const char* r : {"AXButton", "AXB", ""})
        EXPECT_EQ(M::masquerLeRole(u(r)), u(r));
    for (const char* r : {"AX", "AXMenu2", "Bouton"})
        EXPECT_EQ(M::masquerLeRole(u(r)), u("⟨role⟩")) << r;
    EXPECT_EQ(M::masquerLeRole("AX" + QString(61, u'a')), u("⟨role⟩"));
    EXPECT_EQ(M::masquerLeRole("AX" + QString(60, u'a')).size(), 62);
}

TEST(MasqueDecoupe, lesSeparateurs) {
    // A hyphen between two letters does not cut: the one at index 1 stays in the first piece,
    // which ends at index 4, the second hyphen.
    const Scalaires s = U"a-b - c";
    const auto m = M::decouper(s);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].separateur, U'-');
    EXPECT_EQ(m[0].fin, 4u);
    EXPECT_EQ(M::decouper(U"").size(), 1u);
    EXPECT_EQ(M::decouper(U"-").size(), 2u);
}

TEST_F(Masque, unNoeudEtSesIdentifiants) {
    const auto n = Json::decoder<NoeudAX>(QByteArray(R"J({"role":"AXGroup","titre":"Alice","identifiant":"btn-micro",
        "dom":"tuile-42","classes":["tuile","x9"],"enfants":[{"role":"AXButton","identifiant":"tuile-42","description":"alice"}]})J"));
    // Each kind of token has its own counter, but dom and identifiant share theirs: tuile-42 is id
    // 1 in both nodes. Alice and alice likewise share texte 1.
    const auto e = M::masquerLeNoeud(n, 1, atelier, jetons);
    EXPECT_EQ(
        Json::encoder(e).toStdString(),
        R"J({"role":"AXGroup","titre":"⟨texte 1⟩","identifiant":"btn-micro","dom":"⟨id 1⟩","classes":["tuile","⟨classe 1⟩"],"enfants":[{"role":"AXButton","description":"⟨texte 1⟩","identifiant":"⟨id 1⟩"}]})J");
    // Au niveau 60 le nœud perd ses enfants, au 59 il les garde.
    EXPECT_FALSE(M::masquerLeNoeud(n, 60, atelier, jetons).enfants);
    EXPECT_TRUE(M::masquerLeNoeud(n, 59, atelier, jetons).enfants);
}

TEST(MasqueProprietes, unNomAuHasardNeSortJamaisEnClair) {
    // Graine fixe : un échec se rejoue. Un mot que la sortie écrit d'elle-même
    // (clés, rôles, marques du masque) n'en dirait rien : il est tiré à nouveau.
    QRandomGenerator graine(20261220);
    auto* hasard = &graine;
    const QString lettres = u("abcdefghijklmnopqrstuvwxyzéèàçôüABCDEFGHIJKLMNOPQRSTUVWXYZÉ");
    const QString vocabulaire =
        u("role AXWindow enfants AXStaticText titre identifiant classes ⟨texte ⟩ ⟨id ⟩ ⟨classe ⟩ , parle "
          "Participants : (3) parle - ");
    // Draws 4 to 11 letters and retries while the word occurs in the output's own vocabulary,
    // whatever its case: "part" would match Participants and fail the test without any leak.
    const auto mot = [&] {
        QString m;
        do {
            m.clear();
            const int n = 4 + static_cast<int>(hasard->bounded(8));
            for (int i = 0; i < n; ++i)
                m += lettres[static_cast<qsizetype>(hasard->bounded(static_cast<int>(lettres.size())))];
        } while (vocabulaire.contains(m, Qt::CaseInsensitive));
        return m;
    };
    const auto lexique = M::lexique(M::decoderLesMots(MOTS, 131072), "visio");
    for (int essai = 0; essai < 300; ++essai) {
        const QString nom = mot() + u' ' + mot();
        // The name is tried alone, on either side of a known label, beside a count and in
        // capitals: a readable neighbour must not let it through.
        const QStringList formes = {nom, nom + u(", parle"), u("Participants : ") + nom, nom + u(" (3)"),
                                    u("parle - ") + nom.toUpper()};
        std::vector<NoeudAX> fenetres(1);
        fenetres[0].role = "AXWindow";
        // The optional must hold a vector before the loop calls push_back through it;
        // dereferencing an empty one is undefined.
        fenetres[0].enfants = std::vector<NoeudAX>{};
        for (const auto& f : formes) {
            NoeudAX n;
            n.role = "AXStaticText";
            n.titre = Texte(f);
            n.identifiant = Texte(nom);
            n.classes = QList<Texte>{Texte(nom)};
            fenetres[0].enfants->push_back(n);
        }
        const QString sortie = QString::fromUtf8(Json::encoder(M::masquerLesFenetres(fenetres, lexique)));
        // Each half is searched on its own and without regard to case, so a partly masked name
        // fails too.
        for (const QString& partie : nom.split(u' '))
            ASSERT_FALSE(sortie.contains(partie, Qt::CaseInsensitive)) << sortie.toStdString();
    }
}

TEST(Elaguer, seulesLesFenetresRetenuesGardentLeurContenu) {
    const auto arbre = Json::decoder<ArbreApplication>(QByteArray(
        R"J({"application":"a","fenetres":[{"role":"AXWindow","enfants":[{}]},{"role":"AXSheet","enfants":[{}]}],"tronque":false})J"));
    auto regles = Json::decoder<ReglesApplication>(
        QByteArray(R"J({"cle":"a","verifie":[],"retardMs":0,"fenetres":{"role":["AXWindow"]},"tuiles":[],"nom":[]})J"));
    // Both windows remain in the result; the sheet, which the role rule does not match, merely
    // loses its children.
    auto e = M::elaguer(arbre, &regles);
    EXPECT_TRUE(e[0].enfants);
    EXPECT_FALSE(e[1].enfants);
    // With no window rule, or with no rules at all, no window is retained, so none keeps its
    // children.
    regles.fenetres.reset();
    e = M::elaguer(arbre, &regles);
    EXPECT_FALSE(e[0].enfants);
    EXPECT_FALSE(M::elaguer(arbre, nullptr)[0].enfants);
    // Two windows with one child each make 4: children are counted along with the windows.
    EXPECT_EQ(M::compter(arbre.fenetres), 4);
}

TEST(Empreintes, formesDesTextes) {
    // § stands for clear text and ⟨⟩ for a token or a number of up to three digits, which is why
    // 999 and 1000 differ. Neighbouring tokens merge, so two names leave a single ⟨⟩. An absent
    // text and an empty one stay distinct.
    const struct {
        std::optional<QString> texte;
        const char* forme;
    } cas[] = {{std::nullopt, "∅"},
               {u(""), ""},
               {u("⟨texte 3⟩"), "⟨⟩"},
               {u("Participants"), "§"},
               {u("Participants (12)"), "§(⟨⟩"},
               {u("Participants (999)"), "§(⟨⟩"},
               {u("Participants (1000)"), "§(§)"},
               {u("Salle : ⟨texte 1⟩, ⟨texte 2⟩"), "§:⟨⟩"}};
    for (const auto& c : cas)
        EXPECT_EQ(M::formeDUnTexte(c.texte), u(c.forme)) << (c.texte ? c.texte->toStdString() : "absent");
    EXPECT_TRUE(M::estUnRepere(U"⟨texte 12⟩", U"⟨texte "));
    EXPECT_FALSE(M::estUnRepere(U"⟨texte ⟩", U"⟨texte "));
}

TEST(Empreintes, lesNumerosDeJetonsNeComptentPas) {
    const auto noeud = [](const char* json) { return Json::decoder<NoeudExpurge>(QByteArray(json)); };
    const auto a = noeud(R"J({"role":"AXGroup","titre":"⟨texte 1⟩","identifiant":"⟨id 2⟩","classes":["b","a"]})J");
    const auto b = noeud(R"J({"role":"AXGroup","titre":"⟨texte 7⟩","identifiant":"⟨id 5⟩","classes":["a","b"]})J");
    const auto c = noeud(R"J({"role":"AXGroup","titre":"⟨texte 7⟩","identifiant":"btn","classes":["a","b"]})J");
    // Token numbers and class order do not enter the fingerprint; whether an identifier is a token
    // or clear text still does, which sets c apart.
    EXPECT_EQ(M::empreinte(a), M::empreinte(b));
    EXPECT_NE(M::empreinte(a), M::empreinte(c));
    EXPECT_EQ(M::signature({a, a}), M::signature({a}));
    EXPECT_EQ(M::empreinte(a).size(), 16);
    EXPECT_EQ(M::hexadecimal(0xABC), QStringLiteral("0000000000000ABC"));
}

TEST(Empreintes, lesEmpreintesBrutes) {
    const auto arbre = [](const char* titre, const char* classes) {
        return Json::decoder<ArbreApplication>(
            QStringLiteral(
                R"J({"application":"a","fenetres":[{"role":"AXWindow","titre":"%1","classes":%2}],"tronque":false})J")
                .arg(QString::fromUtf8(titre), QString::fromUtf8(classes))
                .toUtf8());
    };
    const auto base = arbre("Réunion 10:30", R"(["a","b"])");
    const auto ordre = arbre("Réunion 10:30", R"(["b","a"])");
    const auto heure = arbre("Réunion 11:45", R"(["a","b"])");
    const auto autre = arbre("Bilan", R"(["a","b"])");
    // Three degrees of detail follow: the raw fingerprint reacts to class order and exact wording,
    // the text form takes 10:30 and 11:45 as alike but not Bilan, and the raw form finds all four
    // trees equal.
    EXPECT_NE(M::empreinteBrute(base), M::empreinteBrute(ordre));
    EXPECT_EQ(M::formeBrute(base), M::formeBrute(ordre));
    EXPECT_NE(M::empreinteBrute(base), M::empreinteBrute(heure));
    EXPECT_EQ(M::formeDesTextes(base), M::formeDesTextes(heure));
    EXPECT_EQ(M::formeBrute(base), M::formeBrute(heure));
    EXPECT_NE(M::formeDesTextes(base), M::formeDesTextes(autre));
    EXPECT_EQ(M::formeBrute(base), M::formeBrute(autre));
}
