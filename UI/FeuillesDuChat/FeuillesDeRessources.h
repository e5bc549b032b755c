#pragma once
// Les deux feuilles de cases à cocher d'une discussion : les ressources
// servies d'un genre (bases, connecteurs, boîtes) et les services du compte
// connecté. Elles écrivent l'ensemble de leur hôte à chaque clic, par une
// liaison, et ne font aucun appel au service.

#include "Core/FeuillesDuChat/RessourcesDuChat.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Liaison.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <functional>

class LigneChoix;
class QVBoxLayout;

class FeuilleRessources final : public FeuilleQuorel {
    Q_OBJECT
public:
    FeuilleRessources(QString titre, QString note, QList<Resource> ressources, Liaison<QSet<QString>>& cochees,
                      std::function<void()> retour = nullptr, QWidget* parent = nullptr);
    QList<LigneChoix*> lignes() const;

private:
    void redessiner();
    QList<Resource> ressources_;
    QPointer<Liaison<QSet<QString>>> cochees_;
    QVBoxLayout* pile_;
};

class FeuilleCompte final : public FeuilleQuorel {
    Q_OBJECT
public:
    FeuilleCompte(RessourceCompte compte, Liaison<QSet<QString>>& cochees, std::function<void()> connecter,
                  QWidget* parent = nullptr);
    QList<LigneChoix*> lignes() const;

private:
    void redessiner();
    RessourceCompte compte_;
    QPointer<Liaison<QSet<QString>>> cochees_;
    QVBoxLayout* pile_;
};
