#pragma once
// L'écriture rapide d'un texte JSON compact : octet pour octet celle de
// nlohmann::json::dump() (UTF-8 gardé tel quel, guillemet, barre oblique
// inverse et caractères de contrôle échappés), mais les suites d'octets qui
// ne s'échappent pas sont copiées d'un bloc.

#include <nlohmann/json_fwd.hpp>

#include <QtCore/QByteArray>

#include <string_view>

namespace Json {

// Ajoute à `sortie` le texte entre guillemets, échappé. Faux sur un UTF-8
// invalide : `sortie` est alors à jeter.
bool echapper(std::string_view texte, QByteArray& sortie);

// Ajoute à `sortie` la valeur en JSON compact. Faux sur un texte UTF-8
// invalide (où dump() lèverait) : `sortie` est alors à jeter.
bool ecrireCompact(const nlohmann::ordered_json& v, QByteArray& sortie);

}  // namespace Json
