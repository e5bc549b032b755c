/*
 * Pulls one displayable sentence out of raw reply bytes; malformed JSON, a root that is not an
 * object, a missing or non-string "phrase" and a blank one all end in the caller's fallback.
 */
#include "Core/Modeles/Diagnostics/PhraseServie.h"

#include "Core/Json/Json.h"
#include "Core/Modeles/Texte/Caracteres.h"

namespace PhraseServie {

QString lire(const QByteArray& reponse, const QString& repli) {
    Json::Valeur v;
    try {
        v = Json::lire(reponse);
    } catch (const Json::ErreurDecodage&) {
        return repli;
    }
    if (!v.is_object())
        return repli;
    const auto it = v.find("phrase");
    if (it == v.end() || !it->is_string())
        return repli;
    const QString phrase = Json::depuisUtf8(it->get_ref<const std::string&>());
    if (Caracteres::sansBlancsNiFinsDeLigne(phrase).isEmpty())
        return repli;
    return phrase;
}

}  // namespace PhraseServie
