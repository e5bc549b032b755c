#pragma once
// Le moteur de lecture : l'arbre d'une fenêtre d'appel et les règles de son
// application donnent qui est là, qui parle, qui est soi, qui est en vedette,
// la vue et le titre de la réunion, ou pourquoi l'appel ne se lit pas. Sans
// état d'une lecture à l'autre ; rien n'y lève d'exception.

#include "LecteurCommun/Observation.h"
#include "LecteurCommun/ReglesDeLecture.h"

#include <QtCore/QByteArray>

#include <map>
#include <utility>

namespace Lecteur {

// Les jugements des frères d'une lecture : pour un parent (son rang parmi les
// visibles) et un test (égal par sa structure), les deux premiers enfants qui
// le tiennent.
class FreresJuges {
public:
    const std::pair<qsizetype, qsizetype>* trouver(qsizetype parent, const TestDeNoeud& test) const;
    void garder(qsizetype parent, const TestDeNoeud& test, std::pair<qsizetype, qsizetype> rangs);

private:
    std::map<qsizetype, std::vector<std::pair<TestDeNoeud, std::pair<qsizetype, qsizetype>>>> rangs_;
};

// Où se tient une tuile.
struct Place {
    const NoeudAX* parent = nullptr;
    qsizetype rangDuParent = -1;
    qsizetype rang = -1;
    FreresJuges* freres = nullptr;
};

namespace MoteurDeLecture {

using Exclusions = QList<TestDeNoeud>;

bool tient(const TestDeNoeud& test, const NoeudAX& noeud);
bool exclu(const NoeudAX& noeud, const Exclusions& exclusions);
bool tient(const ConditionDeTuile& condition, const NoeudAX& noeud, const Place& place, const Exclusions& exclusions);
const NoeudAX* premierDescendant(const NoeudAX& de, const std::optional<std::int64_t>& profondeur,
                                 const Exclusions& exclusions, const TestDeNoeud& test);
std::pair<qsizetype, qsizetype> deuxPremiers(const TestDeNoeud& test, const std::vector<NoeudAX>& parmi,
                                             const Exclusions& exclusions);
// Le premier nom non vide que donne une liste d'extractions sur un nœud.
QString extraire(const NoeudAX& noeud, const QList<ExtractionDeNom>& extractions, const Exclusions& exclusions,
                 int max);

ObservationVisio lire(const ArbreApplication& arbre, const ReglesApplication& regles);

std::optional<ReglesDeLecture> decoder(const QByteArray& donnees, qsizetype maxOctets);
bool estUnObjetUTF8(const QByteArray& donnees);
int imbrication(const QByteArray& donnees);

// Le texte d'un champ nommé d'un nœud.
const std::optional<Texte>& champ(const NoeudAX& noeud, ChampDeNoeud c);

}  // namespace MoteurDeLecture

}  // namespace Lecteur
