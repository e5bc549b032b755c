#pragma once
// Le champ de recherche d'une feuille : une capsule de 36 points (loupe, saisie,
// « Effacer » tant qu'il y a du texte), liée au texte de son hôte.

#include "UI/Composants/Liaison.h"

#include <QtWidgets/QWidget>

class ChampRecherche;

class RechercheDeFeuille final : public QWidget {
    Q_OBJECT
public:
    RechercheDeFeuille(Liaison<QString>& texte, QString invite, QWidget* parent = nullptr);
    ChampRecherche* champ() const { return champ_; }

private:
    ChampRecherche* champ_;
};
