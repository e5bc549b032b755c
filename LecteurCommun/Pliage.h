#pragma once
// Le pliage des textes de la lecture : casse, diacritiques, chasse, variantes
// d'apostrophe et suites d'espaces ne comptent pas ; chaque scalaire plié
// garde où commence et où finit, dans le texte d'origine, le caractère qui l'a
// donné, pour couper le texte affiché là où le texte plié a trouvé.

#include "LecteurCommun/Texte.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Lecteur {

struct Pliage {
    std::u32string scalaires;
    std::vector<qsizetype> debuts;
    std::vector<qsizetype> fins;

    Pliage() = default;
    explicit Pliage(const QString& texte);

    // Les scalaires pliés d'un caractère (graphème), peut-être aucun.
    static std::u32string plierCaractere(QStringView caractere);
    QString texte() const;
};

// Les opérations de la lecture sur le texte plié.
namespace Plie {

using Motifs = std::optional<QList<Texte>>;

bool tient(const std::u32string& plie, const Motifs& contient, const Motifs& commence, const Motifs& finit,
           const Motifs& egale);
// La première occurrence (début, fin exclue, en scalaires) d'un des marqueurs.
std::optional<std::pair<qsizetype, qsizetype>> premiereOccurrence(const Pliage& plie, const QList<Texte>& marqueurs);
QString retirer(const QString& texte, const QList<Texte>& marqueurs);
QStringList decouper(const QString& texte, const QString& separateur);
QString forme(const QString& texte);
std::optional<QString> nomAvantLaMarqueDeSoi(const QString& texte, const QList<Texte>& marqueurs);

}  // namespace Plie

namespace Noms {

QString normaliser(const QString& texte, int max);
QStringList couperLesBords(QStringList caracteres);
bool estControle(QStringView caractere);

}  // namespace Noms

// Les caractères (graphèmes) d'un texte.
QStringList caracteres(const QString& texte);
bool estEspaceBlanc(char32_t c);
// Une marque combinante (Mn, Mc, Me).
bool estMarque(char32_t c);
bool estAlphabetique(char32_t c);
bool estChiffreDecimal(char32_t c);

}  // namespace Lecteur
