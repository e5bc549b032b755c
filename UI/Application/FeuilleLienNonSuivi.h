#pragma once
// La feuille « Lien non suivi » d'un écran : présentée tant que la politique
// de liens de l'écran a un texte à montrer ; Échap la ferme et vide le texte.

#include "UI/Application/PolitiqueDeLiens.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class FeuilleLienNonSuivi final : public QObject {
    Q_OBJECT
public:
    FeuilleLienNonSuivi(QWidget* ecran, PolitiqueDeLiens& politique);
    FeuilleModale* feuille() const { return presentant_->feuille(); }
    FeuilleDeDialogue* dialogue() const { return presentant_->dialogue(); }

private:
    QPointer<PolitiqueDeLiens> politique_;
    Liaison<std::optional<QString>> montre_;
    PresentantUneValeur<QString>* presentant_;
};
