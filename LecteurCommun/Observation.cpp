/*
 * Compares texts by canonical equivalence, converts blindness reasons to and from text, and builds
 * or encodes the records of an observation. One name table, nomsJson, drives both conversions, so
 * the reason that aveugle stores through texteDe can be read back by raisonDepuis.
 */
#include "Observation.h"

namespace Lecteur {

bool Texte::equivalents(const QString& a, const QString& b) {
    if (static_cast<const QString&>(a) == b)
        return true;
    // Au-delà de l'ASCII seulement, la forme canonique peut rapprocher deux textes.
    const auto ascii = [](const QString& s) {
        for (QChar c : s)
            if (c.unicode() >= 0x80)
                return false;
        return true;
    };
    if (ascii(a) && ascii(b))
        return false;
    // An é stored as U+00E9 and one stored as e plus U+0301 both decompose to the same two units,
    // so they match. Compatibility variants such as the ligature U+FB01 stay different from "fi".
    return a.normalized(QString::NormalizationForm_D) == b.normalized(QString::NormalizationForm_D);
}

QUOREL_JSON_CODEC(NoeudAX)
QUOREL_JSON_CODEC(ArbreApplication)
QUOREL_JSON_CODEC(ObservationVisio)

const std::array<RaisonAveugle, 14>& toutesLesRaisons() {
    static const std::array<RaisonAveugle, 14> toutes = [] {
        std::array<RaisonAveugle, 14> t{};
        // The casts need enumerators numbered from 0 without gaps. A new reason must also change
        // both 14s here, the declared array size and the name table.
        for (int i = 0; i < 14; ++i)
            t[static_cast<std::size_t>(i)] = static_cast<RaisonAveugle>(i);
        return t;
    }();
    return toutes;
}

QString texteDe(RaisonAveugle r) {
    for (const auto& n : nomsJson(static_cast<const RaisonAveugle*>(nullptr)))
        if (n.valeur == r)
            return QString::fromLatin1(n.texte);
    return {};
}

std::optional<RaisonAveugle> raisonDepuis(const QString& texte) {
    for (const auto& n : nomsJson(static_cast<const RaisonAveugle*>(nullptr)))
        if (texte == QLatin1String(n.texte))
            return n.valeur;
    return std::nullopt;
}

ObservationVisio aveugle(RaisonAveugle r, std::optional<Texte> application, std::optional<Texte> titre) {
    return {std::move(application), Texte("inconnu"), {}, Texte(texteDe(r)), std::move(titre)};
}

}  // namespace Lecteur

void Json::Codec<Lecteur::PresentVisio>::encoder(Valeur& v, const Lecteur::PresentVisio& x) {
    v = Valeur::object();
    Json::encoder(v["nom"], x.nom);
    v["parle"] = x.parle;
    v["soi"] = x.soi;
    if (x.vedette)
        v["vedette"] = true;
}

void Json::Codec<Lecteur::PresentVisio>::decoder(const Valeur& v, Lecteur::PresentVisio& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    const auto requis = [&](const char* cle) -> const Valeur& {
        const auto it = v.find(cle);
        if (it == v.end())
            detail::cleManquante(cle);
        return *it;
    };
    Json::decoder(requis("nom"), x.nom);
    Json::decoder(requis("parle"), x.parle);
    Json::decoder(requis("soi"), x.soi);
    // Reset first: a reused object would otherwise keep its old value when the key is absent or
    // null, and the encoder omits the key when it is false.
    x.vedette = false;
    const auto it = v.find("vedette");
    if (it != v.end() && !it->is_null())
        Json::decoder(*it, x.vedette);
}
