#pragma once
// Les neuf couleurs d'une note, par leur nom.

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>

inline constexpr std::array<QStringView, 9> TEINTES = {u"gris", u"marron", u"orange", u"jaune", u"vert",
                                                       u"bleu", u"violet", u"rose",   u"rouge"};

// Le nom est une des neuf couleurs, exactement.
bool estTeinte(QStringView nom);
// Idem après le retrait d'un préfixe "fond-" (couleur de fond).
bool estCouleurDeBloc(QStringView valeur);
