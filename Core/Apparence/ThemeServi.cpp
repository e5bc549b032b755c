/*
 * Links palette fields to JSON keys through one table of member pointers, parses hexadecimal
 * colours, and converts themes and gradient veils to and from JSON. The table drives the palette
 * codec in both directions, the key lookup and the filling of the built-in dark palette, so its
 * order and size count. The hand-written decoders first reset their target to defaults, then
 * overwrite what the JSON supplies, and they hand an error inside a field to dansChamp along with
 * the key.
 */
#include "ThemeServi.h"

#include <cmath>

// The macro turns each field name into its JSON key, so renaming a field also renames the key read
// and written. The size is fixed at 34: with fewer entries the array would still compile but end
// in null pointers, so a new role means changing the size, this list and the values in
// sombreIntegree().
const std::array<Palette::Cle, 34>& Palette::cles() {
#define QUOREL_ROLE_(r) \
    Cle {               \
#r, &Palette::r \
    }
    static const std::array<Cle, 34> table{
        QUOREL_ROLE_(fond),
        QUOREL_ROLE_(encre),
        QUOREL_ROLE_(encreAttenuee),
        QUOREL_ROLE_(carte),
        QUOREL_ROLE_(action),
        QUOREL_ROLE_(surAction),
        QUOREL_ROLE_(actionSurvol),
        QUOREL_ROLE_(neutreSurvol),
        QUOREL_ROLE_(lien),
        QUOREL_ROLE_(lavis),
        QUOREL_ROLE_(surLavis),
        QUOREL_ROLE_(bordure),
        QUOREL_ROLE_(bulle),
        QUOREL_ROLE_(destructif),
        QUOREL_ROLE_(navFond),
        QUOREL_ROLE_(navEncre),
        QUOREL_ROLE_(navEncreAttenuee),
        QUOREL_ROLE_(navSurface),
        QUOREL_ROLE_(navSurfaceForte),
        QUOREL_ROLE_(navLien),
        QUOREL_ROLE_(champ),
        QUOREL_ROLE_(surChamp),
        QUOREL_ROLE_(succes),
        QUOREL_ROLE_(succesEncre),
        QUOREL_ROLE_(marqueJaune),
        QUOREL_ROLE_(marqueVert),
        QUOREL_ROLE_(marqueBleu),
        QUOREL_ROLE_(marqueViolet),
        QUOREL_ROLE_(avertissement),
        QUOREL_ROLE_(avertissementEncre),
        QUOREL_ROLE_(info),
        QUOREL_ROLE_(infoEncre),
        QUOREL_ROLE_(separateur),
        QUOREL_ROLE_(encreTertiaire),
    };
#undef QUOREL_ROLE_
    return table;
}

const char* Palette::nomDe(Role role) {
    for (const auto& c : cles())
        if (c.role == role)
            return c.json;
    return "";
}

Palette Palette::sombreIntegree() {
    // Paired with cles() by position alone: the first value goes to fond, the second to encre.
    // Reordering the table without moving these values would give roles the wrong colours.
    static const char* const valeurs[34] = {
        "#201127", "#FBF8EE", "#AC97B4", "#2F1B37", "#A754B8", "#FFFFFF", "#9C48AD", "#33203C", "#CF76DB",
        "#3E2546", "#EFCDF4", "#3E2546", "#472650", "#D74242", "#1A0E20", "#FBF8EE", "#AC97B4", "#33203C",
        "#3E2546", "#CF76DB", "#33203C", "#DACCE0", "#00BD7E", "#00D692", "#F1BB3B", "#50C3A1", "#6EC7E7",
        "#CF76DB", "#FF9900", "#FFBB00", "#00A7F5", "#00BBFF", "#37203F", "#85718D",
    };
    Palette p;
    for (std::size_t i = 0; i < cles().size(); ++i)
        p.*(cles()[i].role) = QString::fromLatin1(valeurs[i]);
    return p;
}

ThemeServi ThemeServi::integre() {
    return {QStringLiteral("clair"), QStringLiteral("Clair"), Palette{}, Palette::sombreIntegree(), std::nullopt};
}

std::optional<std::array<int, 3>> canauxHex(const QString& texte) {
    QStringView t(texte);
    if (t.startsWith(u'#'))
        t = t.mid(1);
    // Short "#RGB" forms and eight-digit forms with alpha are refused here.
    if (t.size() != 6)
        return std::nullopt;
    // Six chiffres hexadécimaux exactement (toUInt accepterait un signe).
    for (const QChar c : t)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return std::nullopt;
    const uint n = t.toUInt(nullptr, 16);
    // "#A754B8" becomes 0xA754B8, whose bytes give 167, 84 and 184.
    return std::array<int, 3>{int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF)};
}

QColor couleurHex(const QString& texte) {
    const auto c = canauxHex(texte);
    if (!c)
        return QColor::fromRgbF(1, 0, 1, 1);
    return QColor::fromRgb((*c)[0], (*c)[1], (*c)[2]);
}

QGradientStops Voile::stops() const {
    QGradientStops r;
    r.reserve(arrets.size());
    for (const auto& a : arrets) {
        QColor c = couleurHex(a.hex);
        // Opacity comes from the stop itself, as the hexadecimal text carries none. An unreadable
        // colour shows as magenta at this same opacity.
        c.setAlphaF(float(a.alpha));
        r.push_back({a.at, c});
    }
    return r;
}

// ---- JSON ----

void Json::Codec<Palette>::encoder(Valeur& v, const Palette& x) {
    v = Valeur::object();
    for (const auto& c : Palette::cles())
        v[c.json] = versUtf8(x.*(c.role));
}

void Json::Codec<Palette>::decoder(const Valeur& v, Palette& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    // Checks the value of every key, unknown ones included, before x is touched. A null is refused
    // too, unlike in the optional fields of a veil. The get_ref call below relies on this, since
    // it throws when the value is not a string.
    for (auto it = v.begin(); it != v.end(); ++it)
        if (!it->is_string())
            detail::dansChamp(it.key().c_str(), ErreurDecodage("un texte attendu"));
    // Keys missing from the JSON keep the defaults set here, and keys that are not in the table
    // are ignored.
    x = Palette{};
    for (const auto& c : Palette::cles())
        if (const auto it = v.find(c.json); it != v.end())
            x.*(c.role) = depuisUtf8(it->get_ref<const std::string&>());
}

void Json::Codec<ThemeServi::VoilesParMode>::encoder(Valeur& v, const ThemeServi::VoilesParMode& x) {
    v = Valeur::object();
    Json::encoder(v["light"], x.light);
    Json::encoder(v["dark"], x.dark);
}

void Json::Codec<ThemeServi::VoilesParMode>::decoder(const Valeur& v, ThemeServi::VoilesParMode& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    x = {};
    // Each pair holds a pointer to a member of x, so the loop decodes in place. A mode that is
    // absent or null stays an empty Voiles.
    for (auto [cle, champ] : {std::pair{"light", &x.light}, std::pair{"dark", &x.dark}}) {
        const auto it = v.find(cle);
        if (it == v.end() || it->is_null())
            continue;
        try {
            Json::decoder(*it, *champ);
        } catch (const ErreurDecodage& e) {
            detail::dansChamp(cle, e);
        }
    }
}

void Json::Codec<Voile>::encoder(Valeur& v, const Voile& x) {
    v = Valeur::object();
    Json::encoder(v["forme"], x.forme);
    Json::encoder(v["cx"], x.cx);
    Json::encoder(v["cy"], x.cy);
    Json::encoder(v["rx"], x.rx);
    Json::encoder(v["ry"], x.ry);
    Json::encoder(v["hauteur"], x.hauteur);
    Json::encoder(v["angle"], x.angle);
    Json::encoder(v["arrets"], x.arrets);
}

namespace {

// Un champ facultatif du voile : absent ou null garde la valeur par défaut.
template <typename T>
void lireSiPresent(const Json::Valeur& v, const char* cle, T& champ) {
    const auto it = v.find(cle);
    if (it == v.end() || it->is_null())
        return;
    try {
        Json::decoder(*it, champ);
    } catch (const Json::ErreurDecodage& e) {
        Json::detail::dansChamp(cle, e);
    }
}

}  // namespace

void Json::Codec<Voile>::decoder(const Valeur& v, Voile& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    // The reset has to come first: lireSiPresent leaves a field alone when its key is absent, so a
    // reused x would otherwise keep its old values.
    x = Voile{};
    lireSiPresent(v, "forme", x.forme);
    lireSiPresent(v, "cx", x.cx);
    lireSiPresent(v, "cy", x.cy);
    lireSiPresent(v, "rx", x.rx);
    lireSiPresent(v, "ry", x.ry);
    lireSiPresent(v, "hauteur", x.hauteur);
    lireSiPresent(v, "angle", x.angle);
    lireSiPresent(v, "arrets", x.arrets);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(Voile::Arret)
QUOREL_JSON_CODEC(Voiles)
QUOREL_JSON_CODEC(ThemeServi)
QUOREL_JSON_CODEC(ApparenceServie)
