#pragma once
// Les mots d'une question marqués dans un passage trouvé. La question se coupe
// à chaque caractère qui n'est ni lettre, ni marque, ni chiffre ; les morceaux
// d'au moins trois caractères sont cherchés tels quels dans le passage, sans
// casse ni diacritiques (le pliage de la lecture), chacun depuis le début, la
// recherche reprenant après chaque occurrence.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

struct PlageSurlignee {
    // En unités UTF-16 du passage, sur des caractères entiers ; fin exclue.
    qsizetype debut = 0;
    qsizetype fin = 0;
    bool operator==(const PlageSurlignee&) const = default;
};

namespace Surlignage {

inline constexpr int kCaracteresMinimum = 3;

// Les termes cherchés, dans l'ordre de la question, doublons compris.
QStringList termes(const QString& requete);

}  // namespace Surlignage

// Les plages à marquer, terme après terme ; celles de termes différents
// peuvent se recouvrir.
QList<PlageSurlignee> surligne(const QString& passage, const QString& requete);
