#pragma once
// La colonne de détail de la disposition côte à côte : l'écran de la
// destination montrée, racine d'une pile où il pousse ses écrans. Cet
// écran se refait entier quand change la paire (destination, tirage de
// nouvelle conversation pour `nouvelleConversation`, 0 sinon).

#include "DestinationLaterale.h"

#include "Core/Apparence/PieceJointe.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <utility>

class PileDeNavigation;
class QVBoxLayout;
class Session;

class DetailLateral final : public QWidget {
    Q_OBJECT
public:
    explicit DetailLateral(Session& session, QWidget* parent = nullptr);

    // L'identité de l'écran d'une destination.
    static std::pair<DestinationLaterale, int> identite(const DestinationLaterale& d, int tirage);

    // Montre la destination ; rien quand l'identité ne change pas.
    void montrer(const DestinationLaterale& d, const QList<PieceJointe>& piecesInitiales);
    // L'écran de `d` venu d'ailleurs (l'autre disposition), tel qu'il est : il
    // devient la racine de la colonne, que `montrer(d)` ne refait pas.
    void adopter(const DestinationLaterale& d, QWidget* ecran);
    // L'écran montré, rendu sans être défait (pour l'autre disposition) ; la colonne reste vide.
    QWidget* prendre();
    // Vide la pile : seule la racine reste.
    void viderLaPile();
    PileDeNavigation* pile() const { return pile_; }
    QWidget* racine() const;
    const DestinationLaterale& destination() const { return identite_.first; }

private:
    QPointer<Session> session_;
    QVBoxLayout* porte_;
    PileDeNavigation* pile_ = nullptr;
    std::pair<DestinationLaterale, int> identite_;
    bool montre_ = false;
    QList<PieceJointe> pieces_;
};
