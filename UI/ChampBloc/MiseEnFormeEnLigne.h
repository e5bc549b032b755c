#pragma once
// L'habillage d'un texte de bloc : des formats posés sur le Markdown tel quel
// (emphase, code, liens, balises de couleur et de soulignement, marques pâlies).
// Aucun caractère n'est ajouté ni retiré ; les positions sont en unités UTF-16.
// Et les couleurs que partagent les vues des blocs.

#include "Core/Apparence/Apparence.h"

#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QTextLayout>

#include <optional>

// Une couleur qui vaut `clair` ou `sombre` selon l'aspect de qui la dessine.
struct CouleurAdaptative {
    QColor clair;
    QColor sombre;
    QColor pour(Aspect aspect) const { return aspect == Aspect::sombre ? sombre : clair; }
    bool operator==(const CouleurAdaptative&) const = default;
};

namespace MiseEnFormeEnLigne {

using Formats = QList<QTextLayout::FormatRange>;

// Tout l'habillage d'un texte de bloc (le champ de bloc).
Formats attribue(QStringView texte, const QFont& police, const QColor& encre, Aspect aspect);
// L'habillage d'une cellule : balises de couleur et de soulignement, "<br>" ;
// ni liens ni emphase.
Formats attribueCellule(QStringView texte, const QFont& police, const QColor& encre, Aspect aspect);

// L'encre des marques : l'encre de base à 28 %.
QColor encreDesMarques(const QColor& encre);
// L'encre des liens (celle du thème intégré, quel que soit le thème).
CouleurAdaptative encreDesLiens();

}  // namespace MiseEnFormeEnLigne

// "#RRGGBB" (le "#" est facultatif) ; la lecture s'arrête au premier caractère
// qui n'est pas un chiffre hexadécimal ; rien de lisible donne le noir.
QColor couleurDepuisHex(QStringView hex, double opacite);
CouleurAdaptative couleurAdaptative(const QColor& clair, const QColor& sombre);
// La couleur d'un nom de couleur de note ("rouge", "fond-bleu"…) ; aucune
// pour un autre nom.
std::optional<CouleurAdaptative> couleurNote(QStringView nom);
