#include "Core/Modeles/Notes/RangementRendu.h"

namespace {

// La valeur de la clé quand elle se lit comme T ; rien sinon.
template <typename T>
std::optional<T> siLisible(const Json::Valeur& v, const char* cle) {
    const auto it = v.find(cle);
    if (it == v.end() || it->is_null())
        return std::nullopt;
    try {
        return Json::decoder<T>(*it);
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
}

}  // namespace

void Json::Codec<RangementRendu>::decoder(const Valeur& v, RangementRendu& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = {};
    if (const auto it = v.find("ok"); it != v.end() && !it->is_null()) {
        try {
            Json::decoder(*it, x.ok);
        } catch (const ErreurDecodage& e) {
            detail::dansChamp("ok", e);
        }
    }
    x.path = siLisible<QString>(v, "path");
    x.note = siLisible<NoteDetail>(v, "note");
    x.folders = siLisible<QList<DossierListe>>(v, "folders");
    x.paths = siLisible<QList<CheminDossier>>(v, "paths");
    x.title = siLisible<QString>(v, "title");
    x.version = siLisible<QString>(v, "version");
}

void Json::Codec<NotesDuProjetRendues>::decoder(const Valeur& v, NotesDuProjetRendues& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = {};
    if (const auto it = v.find("notes"); it != v.end() && it->is_object())
        x.notes = *it;
}
