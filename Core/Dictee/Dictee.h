#pragma once
// Les petites fonctions de la dictée : le texte dicté posé à la sélection
// avec des espaces naturelles, la durée montrée, l'en-tête et l'écriture d'un
// WAV PCM mono 16 bits.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace Dictee {

// Les positions comptent des unités UTF-16.
struct Insertion {
    QString texte;
    qsizetype curseur = 0;
    bool operator==(const Insertion&) const = default;
};

bool estBlanc(char16_t c);
bool colleApres(char16_t c);
bool colleAvant(char16_t c);

Insertion inserer(const QString& texte, qsizetype debut, qsizetype fin, const QString& dictee);
QString dureeAffichee(double secondes);
QByteArray enteteWav(std::int64_t echantillons, std::int64_t frequence);

}  // namespace Dictee

namespace AudioDeDictee {

// Des échantillons 16 bits à 16 kHz, mono : les octets du fichier WAV.
QByteArray wav(const std::vector<std::int16_t>& echantillons);

}  // namespace AudioDeDictee
