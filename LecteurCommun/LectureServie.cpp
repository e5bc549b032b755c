/*
 * Splits a served document into access level, rules and words. Size, form and nesting are checked
 * on the raw bytes before the parser runs, so it is not given oversized or too deeply nested
 * input.
 */
#include "LecteurCommun/LectureServie.h"

#include "Core/Json/Json.h"
#include "LecteurCommun/MoteurDeLecture.h"

#include <nlohmann/json.hpp>

namespace LectureServie {

namespace {
// Un objet réécrit compact, les clés triées (nlohmann::json les range ainsi).
std::optional<QByteArray> reecrire(const Json::Valeur& objet) {
    if (!objet.is_object())
        return std::nullopt;
    // dump throws on a string that is not valid UTF-8; the result is then empty, as for a value
    // that is not an object.
    try {
        const std::string texte = nlohmann::json(objet).dump();
        return QByteArray(texte.data(), qsizetype(texte.size()));
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}
}  // namespace

std::optional<LectureDecoupee> decouper(const QByteArray& donnees) {
    if (donnees.size() > MAX_OCTETS)
        return std::nullopt;
    if (!Lecteur::MoteurDeLecture::estUnObjetUTF8(donnees))
        return std::nullopt;
    if (Lecteur::MoteurDeLecture::imbrication(donnees) > MAX_IMBRICATION)
        return std::nullopt;
    const auto lu = Json::essayerDeLire(donnees);
    if (!lu || !lu->is_object() || lu->empty())
        return std::nullopt;
    const Json::Valeur& document = *lu;
    const auto regles = document.find("regles");
    if (regles == document.end())
        return std::nullopt;
    // Rules that cannot be rewritten reject the whole document, whereas bad words only leave
    // d.mots empty.
    const auto reglesEcrites = reecrire(*regles);
    if (!reglesEcrites)
        return std::nullopt;
    LectureDecoupee d;
    d.regles = *reglesEcrites;
    if (const auto mots = document.find("mots"); mots != document.end())
        d.mots = reecrire(*mots);
    // An unknown level text gives aucun, as does a missing key.
    if (const auto niveau = document.find("niveau"); niveau != document.end() && niveau->is_string())
        d.niveau = Lecteur::niveauDepuis(QString::fromStdString(niveau->get<std::string>()))
                       .value_or(Lecteur::NiveauDAcces::aucun);
    return d;
}

}  // namespace LectureServie
