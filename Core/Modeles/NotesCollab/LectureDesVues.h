#pragma once
// Les lectures strictes que partagent les vues des notes en collaboration
// (commentaires, historique, partage) : un objet exigé, une clé lue ou sa
// valeur par défaut, un texte optionnel dont le vide compte pour absent.

#include "Core/Modeles/Texte/LectureTolerante.h"

#include <optional>

namespace LectureDesVues {

inline void objet(const Json::Valeur& v) {
    if (!v.is_object())
        Json::detail::echec("un objet", v);
}

template <typename M>
void lireCle(const Json::Valeur& v, const char* cle, M& m, M defaut = M{}) {
    LectureStricte::ouDefaut(v, cle, m, std::move(defaut));
}

inline void nonVide(const Json::Valeur& v, const char* cle, std::optional<QString>& m) {
    LectureStricte::optionnel(v, cle, m);
    if (m && m->isEmpty())
        m.reset();
}

}  // namespace LectureDesVues
