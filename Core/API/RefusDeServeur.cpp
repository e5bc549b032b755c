#include "RefusDeServeur.h"

#include "APIError.h"
#include "Core/Json/Json.h"

RefusDeServeur RefusDeServeur::lire(int statut, const QString& corps, const QString& repli) {
    RefusDeServeur r{repli, std::nullopt, std::nullopt, statut};
    Json::Valeur objet;
    try {
        objet = Json::lire(corps.toUtf8());
    } catch (const Json::ErreurDecodage&) {
        return r;
    }
    if (!objet.is_object())
        return r;
    auto texte = [&](const char* cle) -> std::optional<QString> {
        const auto it = objet.find(cle);
        if (it == objet.end() || !it->is_string())
            return std::nullopt;
        QString t = Json::depuisUtf8(it->get_ref<const std::string&>());
        if (t.trimmed().isEmpty())
            return std::nullopt;
        return t;
    };
    if (auto m = texte("error"))
        r.message = *m;
    r.champ = texte("champ");
    r.code = texte("code");
    return r;
}

std::optional<RefusDeServeur> RefusDeServeur::depuis(const std::exception& erreur) {
    const auto* e = dynamic_cast<const APIError*>(&erreur);
    if (!e || e->genre() != APIError::Genre::http)
        return std::nullopt;
    return lire(e->statut(), e->corps(), e->errorDescription());
}
