#pragma once
// Le document de lecture que sert le service pour un compte : le niveau
// d'accès, les règles de lecture et les mots d'interface, séparés.

#include "LecteurCommun/ReglesDeLecture.h"

#include <QtCore/QByteArray>

#include <optional>

struct LectureDecoupee {
    Lecteur::NiveauDAcces niveau = Lecteur::NiveauDAcces::aucun;
    QByteArray regles;               // réécrit compact, clés triées
    std::optional<QByteArray> mots;  // de même ; absent s'il manque ou n'est pas un objet
    bool operator==(const LectureDecoupee&) const = default;
};

namespace LectureServie {

inline constexpr qsizetype MAX_OCTETS = 524288;
inline constexpr int MAX_IMBRICATION = 34;

std::optional<LectureDecoupee> decouper(const QByteArray& donnees);

}  // namespace LectureServie
