#pragma once
// L'écran d'une destination dont la vue n'existe pas encore : le cadre des
// écrans racines, au titre de sa rangée dans la barre latérale.

#include "DestinationLaterale.h"

#include "Core/Apparence/PieceJointe.h"

#include <functional>

class QWidget;
class Session;

namespace EcransDeDestination {
// L'écran d'une destination : celui qu'on a branché pour son cas, sinon le
// cadre provisoire, titré comme sa rangée (le titre d'une conversation ou
// le nom d'un projet quand la session les connaît). Les pièces ne vont
// qu'aux trois écrans de conversation.
QWidget* ecran(const DestinationLaterale& d, Session& session, const QList<PieceJointe>& pieces,
               QWidget* parent = nullptr);
// Le seul endroit où brancher le vrai écran d'une destination (les
// connecteurs : `brancher(Cas::connecteurs, …)`) ; une fabrique vide le débranche.
using Fabrique = std::function<QWidget*(const DestinationLaterale&, Session&, QWidget* parent)>;
void brancher(DestinationLaterale::Cas cas, Fabrique fabrique);
// La même chose pour un écran qui reçoit les pièces qu'`ecran()` a reçues
// (l'écran d'une discussion).
using FabriqueAvecPieces =
    std::function<QWidget*(const DestinationLaterale&, Session&, const QList<PieceJointe>& pieces, QWidget* parent)>;
void brancherAvecPieces(DestinationLaterale::Cas cas, FabriqueAvecPieces fabrique);
// Les destinations encore sur le cadre provisoire.
QList<DestinationLaterale::Cas> provisoires();
QWidget* provisoire(const DestinationLaterale& d, QWidget* parent = nullptr);
// Le même cadre pour un écran racine titré à la main (un onglet, un volet).
QWidget* provisoireTitre(const QString& titre, const QString& nom, QWidget* parent = nullptr);
// L'écran poussé d'une feuille qui n'existe pas encore, à son titre.
QWidget* provisoireDeFeuille(const QString& titre, QWidget* parent = nullptr);
}  // namespace EcransDeDestination
