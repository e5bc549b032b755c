/*
 * Builds the errors raised around a service call and turns them into the text a user reads. The
 * named factories all go through one private constructor, which computes the description once and
 * keeps it as UTF-8 so that what() can return a stable pointer. For an HTTP error that text is
 * taken from the JSON body by phrase(), unless the client supplied it. estModifieeAilleurs() and
 * descriptionDe() accept any std::exception and use a dynamic_cast to reach the details of an
 * APIError.
 */
#include "APIError.h"

#include "Core/Json/Json.h"

namespace {

// Only spaces and tabs count: an empty string is blank, one holding a newline is not.
bool blanc(const QString& s) {
    for (QChar c : s)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

// La raison d'un statut en anglais, telle qu'un frontal ou un cadriciel la
// met dans son JSON : ce ne sont pas les mots du service.
bool raisonHttp(const QString& s) {
    static const char* const raisons[] = {
        "Bad Request", "Unauthorized", "Forbidden", "Not Found", "Method Not Allowed", "Request Timeout",
        "Conflict", "Payload Too Large", "Too Many Requests", "Internal Server Error", "Not Implemented",
        "Bad Gateway", "Service Unavailable", "Gateway Timeout", "Unknown Error"};
    // The whole trimmed text must match: " not found " is rejected as a bare reason, while "Not
    // Found: dossier 12" is kept as a real message.
    const QString t = s.trimmed();
    for (const char* r : raisons)
        if (t.compare(QLatin1String(r), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

std::optional<Json::Valeur> objetJson(const QString& texte) {
    auto v = Json::essayerDeLire(texte.toUtf8());
    if (v && v->is_object())
        return v;
    return std::nullopt;
}

}  // namespace

// errorDescription() reads the other members, so what_ has to stay declared last in the class:
// members are initialised in declaration order.
APIError::APIError(Genre g, int statut, QString corps, bool texteDuClient)
    : genre_(g),
      statut_(statut),
      corps_(std::move(corps)),
      texteDuClient_(texteDuClient),
      what_(errorDescription().toStdString()) {}

APIError APIError::http(int statut, QString corps) {
    return APIError(Genre::http, statut, std::move(corps));
}
APIError APIError::httpAvecTexte(int statut, QString texte) {
    return APIError(Genre::http, statut, std::move(texte), true);
}
APIError APIError::transport() {
    return APIError(Genre::transport, 0, {});
}
APIError APIError::decoding() {
    return APIError(Genre::decoding, 0, {});
}
APIError APIError::encodage() {
    return APIError(Genre::encodage, 0, {});
}

QString APIError::errorDescription() const {
    switch (genre_) {
        case Genre::transport:
            return QStringLiteral("Le service n'a pas répondu.");
        case Genre::decoding:
            return QStringLiteral("Réponse illisible.");
        case Genre::encodage:
            return QStringLiteral("La requête n'a pas pu être préparée.");
        case Genre::http: {
            const QString p = texteDuClient_ ? corps_ : phrase(corps_);
            // A 404 whose body is {"error":"Not Found"} yields no phrase and shows "Erreur 404".
            return p.isEmpty() ? QStringLiteral("Erreur %1").arg(statut_) : p;
        }
    }
    return {};
}

const char* APIError::what() const noexcept {
    return what_.c_str();
}

QString APIError::phrase(const QString& corps) {
    const QString t = corps.trimmed();
    if (!t.startsWith(u'{'))
        return {};
    const auto objet = objetJson(t);
    if (!objet)
        return {};
    // An unusable "message" does not end the search: {"message":"Bad Request","error":"Quota
    // atteint"} gives "Quota atteint".
    for (const char* cle : {"message", "error"}) {
        const auto it = objet->find(cle);
        if (it != objet->end() && it->is_string()) {
            const QString texte = Json::depuisUtf8(it->get_ref<const std::string&>());
            if (!blanc(texte) && !raisonHttp(texte))
                return texte;
        }
    }
    return {};
}

bool estModifieeAilleurs(const std::exception& erreur) {
    const auto* e = dynamic_cast<const APIError*>(&erreur);
    if (!e || e->genre() != APIError::Genre::http || e->statut() != 409)
        return false;
    const auto objet = objetJson(e->corps());
    if (!objet)
        return false;
    // The body is parsed again here because the error keeps only its raw text; a missing or
    // non-string code counts as another kind of 409.
    const auto code = objet->find("code");
    return code != objet->end() && code->is_string() && code->get_ref<const std::string&>() == "modifiee_ailleurs";
}

QString descriptionDe(const std::exception& erreur) {
    if (const auto* e = dynamic_cast<const APIError*>(&erreur))
        return e->errorDescription();
    return QString::fromUtf8(erreur.what());
}

QString jsonValeur(const std::optional<QString>& valeur) {
    if (!valeur)
        return QStringLiteral("null");
    try {
        return QString::fromUtf8(Json::ecrire(Json::Valeur(Json::versUtf8(*valeur))));
    } catch (const Json::ErreurEncodage&) {
        // Text that cannot be encoded becomes an empty JSON string, which stays distinct from the
        // null written for an absent value.
        return QStringLiteral("\"\"");
    }
}
