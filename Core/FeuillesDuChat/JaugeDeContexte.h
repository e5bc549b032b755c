#pragma once
// Ce que disent la jauge et la feuille de la fenêtre de contexte, sans
// dessin : le pourcentage arrondi, la teinte du niveau servi, le conseil, le
// libellé du bouton, le décompte et les rangées de la feuille. Le client ne
// calcule aucun seuil : le niveau et `compactable` viennent du service.

#include "Core/Modeles/Models/Conversation.h"
#include "Core/Modeles/Models/Message.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace JaugeDeContexte {

// Une fraction en pourcentage entier, les moitiés loin de zéro (0,125 → 13).
int pourcentage(double fraction);
inline int pourcentage(const ContextUsage& u) {
    return pourcentage(u.ratio);
}
inline int pourcentageDuPic(const ContextUsage& u) {
    return pourcentage(u.peakRatio);
}

enum class Niveau { normal, avertissement, critique };
// "critical", "warn", tout autre texte : normal.
Niveau niveau(const ContextUsage& u);

// La part que trace l'anneau : bornée à [1/(28π), 1], un point reste visible à 0.
double partDeLAnneau(double ratio);
// Le remplissage de la barre de la feuille : max(P, 2) / 100.
double partDeLaBarre(const ContextUsage& u);

// « Fenêtre de contexte : 42% utilisés » : l'infobulle et le nom du bouton.
QString libelle(const ContextUsage& u);
// La phrase de conseil, sous le titre de la feuille.
QString conseil(const ContextUsage& u);
// « ~12,3k / 200k » (le tilde pour une estimation).
QString decompte(const ContextUsage& u);
// Absente, la compaction compte pour possible.
inline bool compactable(const ContextUsage& u) {
    return u.compactable.value_or(true);
}

inline const QString noteDEstimation =
    QStringLiteral("Estimation : le décompte exact arrive avec la première réponse.");

struct Rangee {
    QString libelle;
    QString valeur;
    std::optional<QString> aide;
    bool operator==(const Rangee&) const = default;
};
// Le pic (quand P < Q), le reste, les messages, le coût et l'empreinte (quand ils sont positifs).
QList<Rangee> rangees(const ContextUsage& u, qsizetype messages, const Empreinte& empreinte);

}  // namespace JaugeDeContexte
