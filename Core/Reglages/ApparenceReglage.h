#pragma once
// La page « Apparence » n'a pas d'état à elle : tout vient de la session. Ce
// qu'elle calcule : l'aperçu sombre ou clair, et le texte qui en dépend.

#include "Core/Apparence/Apparence.h"

#include <QtCore/QString>

namespace ApparenceReglage {

inline const QString texteAutomatique =
    QStringLiteral("« Automatique » suit l'apparence de votre appareil, qui bascule tout seul au coucher du soleil.");
inline const QString texteSombre = QStringLiteral(
    "En mode sombre, seul « Encre » quitte le violet profond de la marque : les autres thèmes s'y rejoignent.");
inline const QString texteClair = QStringLiteral("Votre thème vous suit d'un appareil à l'autre, et sur le web.");
inline const QString texteDuPrune =
    QStringLiteral("Le prune des boutons d'action, lui, ne change pas d'un thème à l'autre : son texte est toujours blanc.");
inline const QString sansThemes = QStringLiteral("Les thèmes arrivent avec l'ouverture de l'assistant.");

// L'aperçu est sombre : le mode choisi, ou l'aspect du bureau en automatique.
bool sombre(ModeChoisi mode, bool bureauSombre);
const QString& texteDuMode(bool sombre);

}  // namespace ApparenceReglage
