#pragma once
// Les mises en forme à la française dont le modèle a besoin.

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace Format {

// Un montant en euros, au plus `decimales` chiffres après la virgule (moitiés arrondies vers le haut).
QString euros(double montant, int decimales);
// Une date ISO-8601 (avec ou sans fractions de seconde) ou un jour "yyyy-MM-dd" à minuit local.
std::optional<QDateTime> date(const std::optional<QString>& texte);

}  // namespace Format
