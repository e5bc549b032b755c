#pragma once
// Les mots d'interface servis : ce qui peut sortir en clair d'un relevé. Et la
// clé d'un texte, par laquelle un mot d'interface et un texte lu à l'écran se
// comparent (décomposition canonique, pliage, petits nombres remplacés).

#include "Core/Json/Json.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Lecteur {

struct MotsDUnJeu {
    QStringList textes;
    QStringList identifiants;
    QStringList classes;
    bool operator==(const MotsDUnJeu&) const = default;
};
QUOREL_JSON(MotsDUnJeu, textes, identifiants, classes)

struct MotsDInterface {
    std::int64_t version = 0;
    QString edition;
    QMap<QString, MotsDUnJeu> jeux;
    QStringList hotes;
    bool operator==(const MotsDInterface&) const = default;
};
QUOREL_JSON(MotsDInterface, version, edition, jeux, hotes)
QUOREL_JSON_EXTERNE(MotsDInterface)

using Scalaires = std::u32string;
using Tranche = std::u32string_view;

Scalaires scalairesDe(const QString& t);
QString texteDe(Tranche s);

// Le lexique d'un relevé.
struct Lexique {
    std::set<QString> textes;
    std::set<QString> identifiants;
    std::set<QString> classes;
    QStringList hotes;
    static const Lexique& vide();
    bool operator==(const Lexique&) const = default;
};

class Decomposition {
public:
    // La décomposition canonique de la tranche, ou rien quand elle est déjà stable.
    std::optional<Scalaires> decomposer(Tranche s);
    static void ordonner(Scalaires& s);

private:
    std::unordered_map<char32_t, bool> stables_;
};

// La forme de travail d'un lexique, pour un relevé.
struct Atelier {
    std::set<Scalaires> textes;
    std::set<Scalaires> identifiants;
    std::set<Scalaires> classes;
    std::vector<Scalaires> hotes;
    Decomposition decomposition;
    explicit Atelier(const Lexique& l);
};

namespace MasqueDeReleve {

std::optional<MotsDInterface> decoderLesMots(const QByteArray& donnees, qsizetype maxOctets);
Lexique lexique(const std::optional<MotsDInterface>& mots, const QString& jeu);

Scalaires minuscules(Tranche s);
Scalaires replier(Tranche s, bool sansMarques, bool& aDesMarques);
struct Chiffre {
    Scalaires cle;
    int nombre = 0;
};
Chiffre chiffrer(Scalaires s);
struct Repli {
    Scalaires cle;
    Scalaires pli;
    int nombre = 0;
};
Repli replis(Tranche s, Decomposition& d);

bool estBlanc(char32_t c);

}  // namespace MasqueDeReleve

}  // namespace Lecteur
