// Un arbre d'accessibilité hostile, écrit dans la doublure d'après les
// octets : des éléments qui se contiennent, se partagent, se répètent. Le
// lecteur d'arbre le lit (application native et navigateur) en un nombre
// d'appels borné par ses éléments et leurs liens, sans échéance pour
// l'arrêter ; le moteur le lit ; le masque sans lexique n'en laisse passer
// aucune lettre.
#include "LecteurCommun/MasqueDeReleve.h"
#include "LecteurCommun/MoteurDeLecture.h"
#include "Parlometre/ArbreAX.h"
#include "tests/fuzz/Cibles.h"

using Plateforme::ElementAX;
using Plateforme::ValeurAX;

namespace {

// Les règles d'une visio des tests du moteur.
const char* const REGLES = R"J({
  "cle":"visio","verifie":["visio"],"retardMs":0,
  "fenetres":{"role":["AXWindow"]},
  "exclure":[{"role":["AXMenu"]}],
  "tuiles":[{"role":["AXGroup"],"texte":{"dans":["description"],"finit":["tuile"]}}],
  "nom":[{"champ":"description","avant":["tuile"],"retirer":["(vous)"]}],
  "parle":{"descendant":{"role":["AXImage"],"texte":{"dans":["description"],"contient":["parle"]}}},
  "soi":{"ici":{"texte":{"dans":["description"],"contient":["(vous)"]}}},
  "commandes":{"role":["AXButton"],"texte":{"dans":["titre"],"egale":["Raccrocher"]}},
  "titre":{"extraction":[{"champ":"titre","apres":["Réunion :"]}]}
})J";

// These tables are indexed by a byte modulo their size, so every byte value picks a valid entry.
const char* const ROLES[] = {"AXWindow", "AXGroup",  "AXWebArea", "AXStaticText", "AXButton",
                             "AXMenu",   "AXImage",  "AXList",    "AXRow",        "AXSheet"};
const char* const TEXTES[] = {"Alice Martin tuile", "Bruno (vous) tuile", "parle", "Raccrocher",
                              "Réunion : Point hebdo", "https://meet.google.com/abc-defg-hij", "12", ""};
const char* const ADRESSES[] = {"https://meet.google.com/abc", "https://exemple.fr/", "quorel://comptes", ""};

// Hands out the input one byte at a time, then 0 forever once it is used up. Any input, even an
// empty one, therefore describes a complete tree.
class Flot {
public:
    explicit Flot(const QByteArray& o) : o_(o) {}
    unsigned char suivant() { return p_ < o_.size() ? static_cast<unsigned char>(o_[p_++]) : 0; }

private:
    // Held by reference: the byte array must outlive the reader.
    const QByteArray& o_;
    qsizetype p_ = 0;
};

}  // namespace

void Fuzz::arbreax(const QByteArray& octets) {
    using namespace Lecteur;
    Flot lu(octets);
    Plateforme::AccessibiliteEnMemoire ax;
    // From 1 to 32 elements: byte 0 gives 1, byte 33 gives 2. It is never 0, which the later "% n"
    // choices depend on.
    const int n = 1 + lu.suivant() % 32;
    QList<ElementAX> elements;
    for (int k = 0; k < n; ++k)
        elements << ElementAX{u"app"_qs, u"/n/"_qs + QString::number(k)};
    // Counts every child link, repeats included; both bounds checked below are built on it.
    qsizetype liens = 0;
    for (const ElementAX& e : elements) {
        // One byte decides several things: its value picks the role and the address, bit 0x80 adds
        // the address, 0x40 makes the element fail, and 0x20 chooses the error code. For example
        // 0xE0 (224) gives AXButton (224 % 10 = 4), the first address (224 % 4 = 0) and
        // elementInvalide.
        const unsigned char genre = lu.suivant();
        ax.definir(e, u"AXRole"_qs, ValeurAX::deTexte(QString::fromLatin1(ROLES[genre % std::size(ROLES)])));
        // The top bit chooses title or description, the low three bits the text: 0x83 gives the
        // title "Raccrocher", which the rules look for on a button.
        const unsigned char t = lu.suivant();
        ax.definir(e, t & 0x80 ? u"AXTitle"_qs : u"AXDescription"_qs,
                   ValeurAX::deTexte(QString::fromUtf8(TEXTES[t % std::size(TEXTES)])));
        if (genre & 0x80)
            ax.definir(e, u"AXURL"_qs, ValeurAX::dAdresse(QString::fromLatin1(ADRESSES[genre % std::size(ADRESSES)])));
        if (genre & 0x40)
            ax.faireEchouer(e, genre & 0x20 ? Plateforme::CodesAX::elementInvalide : Plateforme::CodesAX::echec);
        QList<ValeurAX> enfants;
        // Up to seven children drawn from all the elements, the parent itself included, which is
        // how cycles and shared nodes arise. Once the input is used up the count is 0 and the
        // element is a leaf.
        for (int c = lu.suivant() % 8; c > 0; --c)
            enfants << ValeurAX::dElement(elements[lu.suivant() % n]);
        liens += enfants.size();
        ax.definir(e, u"AXChildren"_qs, ValeurAX::deListe(enfants));
    }
    // Its "/app" path cannot collide with the "/n/k" paths of the elements.
    const ElementAX application{u"app"_qs, u"/app"_qs};
    QList<ValeurAX> fenetres;
    // One to three windows, whatever their role; the same element may be drawn twice.
    for (int f = 1 + lu.suivant() % 3; f > 0; --f)
        fenetres << ValeurAX::dElement(elements[lu.suivant() % n]);
    ax.definir(application, u"AXEnhancedUserInterface"_qs, ValeurAX::deBooleen(false));
    ax.definir(application, u"AXWindows"_qs, ValeurAX::deListe(fenetres));
    ax.definir(application, u"AXMainWindow"_qs, ValeurAX::dElement(elements[lu.suivant() % n]));
    ax.definir(application, u"AXFocusedWindow"_qs, ValeurAX{});

    // Static, so the rules are decoded once and reused by later runs.
    static const ReglesApplication regles = Json::decoder<ReglesApplication>(QByteArray(REGLES));
    ArbreAX lecteur(ax);
    for (const char* paquet : {"Zoom", "google-chrome"}) {
        ArbreAX::Parcours p;
        p.exclu = [](const QString&, const NoeudAX& x) { return x.role == Texte("AXMenu"); };
        p.retenue = [](const QString&, const NoeudAX& x) {
            return x.role == Texte("AXWindow") || x.role == Texte("AXWebArea");
        };
        // Both passes share the same double, so only the difference in its call count belongs to
        // this reading.
        const int avant = ax.appels();
        const auto lecture =
            lecteur.lire({{1, 1, u"x"_qs}, application}, *ApplicationsLisibles::application(QString::fromLatin1(paquet)), p);
        // L'application, chaque élément examiné par la recherche de la page une
        // fois, chaque fenêtre et chaque lien d'un élément ouvert au plus une
        // fois (et le cadre d'une page au plus autant).
        const qsizetype borne = 1 + n + 2 * (fenetres.size() + 2 + liens);
        // With 3 elements, 1 window and 4 links the limit is 1 + 3 + 2 * (1 + 2 + 4) = 18 calls.
        // It is checked before the result is examined, so a reading that yields no tree must
        // respect it too.
        exiger(ax.appels() - avant <= borne, "plus d'appels que d'éléments et de liens");
        const auto* arbre = std::get_if<ArbreApplication>(&lecture);
        if (!arbre)
            continue;
        // A cycle must not unfold into an ever larger tree: in the same example, at most 1 + 2 + 4
        // = 7 nodes.
        exiger(MasqueDeReleve::compter(arbre->fenetres) <= fenetres.size() + 2 + liens,
               "un arbre lu plus grand que ses liens");
        // Works on a copy, because the application key is replaced by that of the rules. The
        // engine's result is dropped; this run only requires it to get through the tree.
        ArbreApplication visio = *arbre;
        visio.application = regles.cle;
        MoteurDeLecture::lire(visio, regles);
        for (const auto& f : MasqueDeReleve::masquerLesFenetres(MasqueDeReleve::elaguer(visio, &regles),
                                                                Lexique::vide())) {
            QString textes;
            // Walks the masked window with an explicit stack rather than recursion; the pointers
            // stay valid because the tree is not modified meanwhile.
            std::vector<const NoeudExpurge*> pile{&f};
            while (!pile.empty()) {
                const NoeudExpurge* x = pile.back();
                pile.pop_back();
                // Only the fields that are present are gathered, with a space after each to keep
                // them apart.
                for (const auto* champ : {&x->titre, &x->description, &x->valeur, &x->identifiant, &x->dom})
                    if (*champ)
                        textes += **champ + u' ';
                if (x->enfants)
                    for (const auto& c : *x->enfants)
                        pile.push_back(&c);
            }
            // Checked once per window, on the texts of all its nodes together.
            exiger(sansLettreEnClair(textes), "une lettre de l'arbre passée en clair sans lexique");
        }
    }
}
