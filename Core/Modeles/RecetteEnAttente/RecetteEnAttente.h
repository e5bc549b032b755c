#pragma once
// La recette choisie pour le prochain message, et les règles du composeur :
// titre de la pastille, balise de recette écrite dans le texte, note à ancrer.

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

struct RecetteEnAttente {
    QString id;
    QString libelle;
    bool ecrit = false;
    bool operator==(const RecetteEnAttente&) const = default;
};

namespace RecetteAttente {

// Un UUID en minuscules, tout le texte.
inline constexpr QStringView uuid = u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$";

QString titreDePastille(QStringView libelle);

struct TexteEtRecette {
    QString texte;
    std::optional<QString> recette;
};
TexteEtRecette duTexte(const QString& texte);

std::optional<QString> noteAAncrer(QStringView texte, bool neuve, bool ancree);

}  // namespace RecetteAttente
