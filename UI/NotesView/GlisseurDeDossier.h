#pragma once
// Le glisser d'une rangée de note ou de dossier : la charge de texte ("note:"
// ou "dossier:" et l'id) offerte en copie seulement, sous un aperçu carré de
// 36 points (le pictogramme de la rangée sur une carte bordée).

#include "Core/Apparence/Picto.h"

#include <QtGui/QPixmap>

class QAbstractItemView;
class QWidget;

namespace GlisseurDeDossier {

constexpr int coteDeLApercu = 36;
QPixmap apercu(Picto picto, const QWidget* vue);
// Lance le glisser des rangées choisies de la vue ; rien quand le modèle ne donne pas de charge.
void lancer(QAbstractItemView* vue, Picto picto);

}  // namespace GlisseurDeDossier
