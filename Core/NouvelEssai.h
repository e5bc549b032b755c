#pragma once
// Les nouveaux essais d'un travail que le service a fait échouer : ce qu'un
// nouvel essai peut réparer, et l'attente avant lui, doublée d'un échec à
// l'autre jusqu'à un plafond.

#include "Core/Issue.h"

#include <QtCore/QtGlobal>

namespace NouvelEssai {

// Vrai quand un nouvel essai peut réparer l'échec : pas de réponse, une
// réponse illisible, un refus 5xx, 408 ou 429. Faux pour tout autre refus (la
// session perdue comprise), une annulation ou une erreur hors du service.
bool peutReparer(const Issue<>& issue);

// Les attentes avant chaque nouvel essai : `premiere` après le premier échec,
// puis le double de la précédente, au plus `plafond` ; `remettre` (une
// réussite) repart de `premiere`.
class Attentes {
public:
    constexpr Attentes(qint64 premiere, qint64 plafond) : premiere_(premiere), plafond_(plafond) {}
    // L'attente avant l'essai qui suit l'échec qu'on vient de voir.
    qint64 apresUnEchec();
    void remettre() { echecs_ = 0; }
    int echecs() const { return echecs_; }

private:
    qint64 premiere_;
    qint64 plafond_;
    int echecs_ = 0;
};

}  // namespace NouvelEssai
