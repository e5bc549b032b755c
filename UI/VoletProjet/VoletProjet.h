#pragma once
// Le volet d'un projet : la page du dessus de la pile de `VoletCentral`,
// refaite à neuf à chaque changement de la pile (une page recouverte puis
// retrouvée se relit), avec ses gestes : retour (au-dessus d'une autre page
// seulement), fermeture, changement compté, page poussée, conversation
// ouverte. Il ne garde rien lui-même.

#include "Core/Projet/VoletCentral.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

class Session;

class VoletProjet final : public QWidget {
    Q_OBJECT
public:
    VoletProjet(Session& session, QString projetId, std::function<void(const QString&)> ouvrirConversation,
                VoletCentral& volet, QWidget* parent = nullptr);
    // La page montrée (rien quand la pile est vide).
    QWidget* page() const { return page_; }

private:
    void suivre();
    QWidget* construire(const PanneauProjet& panneau);

    Session& session_;
    QString projetId_;
    std::function<void(const QString&)> ouvrirConversation_;
    QPointer<VoletCentral> volet_;
    QPointer<QWidget> page_;
    std::optional<PanneauProjet> montre_;
    int profondeur_ = 0;
    bool modifiable_ = false;
};
