#pragma once
// Les cibles de fuzz : chacune lit des octets quelconques, passe par le vrai
// code et vérifie ses invariants avec exiger(). Le même code sert à libFuzzer
// (Entree.cpp) et au rejeu du corpus dans les tests ordinaires (RejeuTest.cpp).

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

namespace Fuzz {

using Cible = void (*)(const QByteArray& octets);

void json(const QByteArray& octets);
void markdown(const QByteArray& octets);
void enLigne(const QByteArray& octets);
void api(const QByteArray& octets);
void svg(const QByteArray& octets);
void theme(const QByteArray& octets);
void rtf(const QByteArray& octets);
void lecteur(const QByteArray& octets);
void arbreax(const QByteArray& octets);
void journal(const QByteArray& octets);
void bureau(const QByteArray& octets);
void refus(const QByteArray& octets);
void fichiers(const QByteArray& octets);
void liens(const QByteArray& octets);
void page(const QByteArray& octets);

// Un invariant : défini par le programme qui mène les cibles (arrêt net sous
// libFuzzer, échec du test au rejeu).
void exiger(bool condition, const char* quoi);

// Un texte masqué sans lexique : aucune lettre hors des marques du masque.
bool sansLettreEnClair(const QString& masque);

// Le texte des octets, UTF-8 mal formé compris (remplacé).
inline QString texte(const QByteArray& octets) {
    return QString::fromUtf8(octets);
}

}  // namespace Fuzz
