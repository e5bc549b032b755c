/*
 * Converts generated-file views between JSON and C++ where a plain field-by-field codec would not
 * do: links with optional texts, loosely typed cells and previews of several kinds. A preview is a
 * tagged object whose "kind" selects one variant alternative, and its sheets hold cells that go
 * through the cell codec. The strings used for "kind" must stay identical in the encoder and the
 * decoder, or a preview written by one would come back from the other as unavailable.
 */
#include "Core/Modeles/Models/GeneratedFile.h"

#include "Core/Modeles/Texte/Hachage.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <QtCore/QLocale>

#include <cmath>

// Hashes the same ten fields that the defaulted equality compares. A field added to the struct but
// not here would still keep equal files on equal hashes, only with more collisions.
size_t qHash(const GeneratedFile& f, size_t graine) {
    return Hachage::champs(graine, f.id, f.filename, f.format, f.bytes, f.createdAt, f.origin, f.originLabel,
                           f.vignetteUrl, f.pdfUrl, f.reprenable);
}

namespace {

// Folds a missing key and an empty text into nullopt, so callers need only test for presence.
std::optional<QString> texteNonVide(const Json::Valeur& v, const char* cle) {
    QString t;
    LectureStricte::ouDefaut(v, cle, t);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// Leaves the key out when there is no value instead of writing null.
template <typename T>
void ecrireSiPresent(Json::Valeur& v, const char* cle, const std::optional<T>& x) {
    if (x)
        Json::encoder(v[cle], *x);
}

}  // namespace

void Json::Codec<VueLienDeFichier>::encoder(Valeur& v, const VueLienDeFichier& x) {
    v = Valeur::object();
    Json::encoder(v["permis"], x.permis);
    ecrireSiPresent(v, "raison", x.raison);
    Json::encoder(v["actif"], x.actif);
    ecrireSiPresent(v, "url", x.url);
    ecrireSiPresent(v, "expireLe", x.expireLe);
    ecrireSiPresent(v, "echeance", x.echeance);
    Json::encoder(v["avertissement"], x.avertissement);
}

void Json::Codec<VueLienDeFichier>::decoder(const Valeur& v, VueLienDeFichier& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    LectureStricte::ouDefaut(v, "permis", x.permis);
    x.raison = texteNonVide(v, "raison");
    LectureStricte::ouDefaut(v, "actif", x.actif);
    x.url = texteNonVide(v, "url");
    x.expireLe = texteNonVide(v, "expireLe");
    x.echeance = texteNonVide(v, "echeance");
    LectureStricte::ouDefaut(v, "avertissement", x.avertissement);
}

// Tries each alternative in turn; an empty cell matches none and falls through to an empty string.
QString CelluleApercu::affichage() const {
    if (const auto* t = std::get_if<QString>(&valeur))
        return *t;
    if (const auto* b = std::get_if<bool>(&valeur))
        return *b ? u"vrai"_qs : u"faux"_qs;
    if (const auto* n = std::get_if<double>(&valeur)) {
        const double x = *n;
        // Whole numbers print as integers, so 12.0 shows "12" and -0.0 shows "0". The finiteness
        // test and the bound come before the cast: 1e15 is below 2^53, so the conversion to qint64
        // is exact.
        if (std::isfinite(x) && std::trunc(x) == x && std::fabs(x) < 1e15)
            return QString::number(static_cast<qint64>(x));
        // Fractions, very large values and non-finite ones land here. The shortest form that reads
        // back to the same double is used, so 0.1 shows "0.1".
        return QString::number(x, 'g', QLocale::FloatingPointShortest);
    }
    return {};
}

void Json::Codec<CelluleApercu>::encoder(Valeur& v, const CelluleApercu& x) {
    if (const auto* t = std::get_if<QString>(&x.valeur))
        Json::encoder(v, *t);
    else if (const auto* n = std::get_if<double>(&x.valeur))
        Json::encoder(v, *n);
    else if (const auto* b = std::get_if<bool>(&x.valeur))
        v = *b;
    else
        v = nullptr;
}

// Integers are also stored as double, so beyond 2^53 they may lose their last digits. An array or
// an object becomes an empty text, which displays like an empty cell but is not equal to one and
// is written back as text, not null.
void Json::Codec<CelluleApercu>::decoder(const Valeur& v, CelluleApercu& x) {
    if (v.is_null())
        x.valeur = std::monostate{};
    else if (v.is_number())
        x.valeur = v.get<double>();
    else if (v.is_boolean())
        x.valeur = v.get<bool>();
    else if (v.is_string())
        x.valeur = Json::decoder<QString>(v);
    else
        x.valeur = QString();
}

void Json::Codec<Apercu>::encoder(Valeur& v, const Apercu& x) {
    v = Valeur::object();
    std::visit(
        [&v](const auto& c) {
            using C = std::decay_t<decltype(c)>;
            // The branch is picked at compile time for each alternative. A new alternative without
            // its own branch lands in the last else and does not compile unless it has a raison
            // member.
            if constexpr (std::is_same_v<C, Apercu::Tableau>) {
                v["kind"] = "table";
                Json::encoder(v["sheets"], c.feuilles);
                v["truncated"] = c.tronque;
            } else if constexpr (std::is_same_v<C, Apercu::Markdown>) {
                v["kind"] = "markdown";
                Json::encoder(v["text"], c.texte);
                v["truncated"] = c.tronque;
            } else if constexpr (std::is_same_v<C, Apercu::Texte>) {
                v["kind"] = "text";
                Json::encoder(v["text"], c.texte);
                Json::encoder(v["language"], c.langage);
                v["truncated"] = c.tronque;
            } else if constexpr (std::is_same_v<C, Apercu::Html>) {
                v["kind"] = "html";
                Json::encoder(v["html"], c.code);
                v["truncated"] = c.tronque;
            } else if constexpr (std::is_same_v<C, Apercu::Svg>) {
                v["kind"] = "svg";
                Json::encoder(v["svg"], c.code);
                v["truncated"] = c.tronque;
            } else if constexpr (std::is_same_v<C, Apercu::Diapos>) {
                // Slides carry no "truncated" key, since their alternative has no such flag.
                v["kind"] = "slides";
                Json::encoder(v["slides"], c.diapos);
            } else {
                v["kind"] = "unsupported";
                Json::encoder(v["reason"], c.raison);
            }
        },
        x.cas);
}

void Json::Codec<Apercu>::decoder(const Valeur& v, Apercu& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    QString kind;
    // An object without a kind is treated as an unavailable preview.
    LectureStricte::ouDefaut(v, "kind", kind, u"unsupported"_qs);
    bool tronque = false;
    // Read once before the dispatch; the slides and unavailable branches ignore it.
    LectureStricte::ouDefaut(v, "truncated", tronque);
    if (kind == u"table") {
        // As in the other branches, a local value is filled first and moved into the variant last,
        // so the previous case stays in place until the reads are done.
        Apercu::Tableau c;
        LectureStricte::ouDefaut(v, "sheets", c.feuilles);
        c.tronque = tronque;
        x.cas = std::move(c);
    } else if (kind == u"markdown") {
        Apercu::Markdown c;
        LectureStricte::ouDefaut(v, "text", c.texte);
        c.tronque = tronque;
        x.cas = std::move(c);
    } else if (kind == u"text") {
        Apercu::Texte c;
        LectureStricte::ouDefaut(v, "text", c.texte);
        // Text served without a language is labelled "plain".
        LectureStricte::ouDefaut(v, "language", c.langage, u"plain"_qs);
        c.tronque = tronque;
        x.cas = std::move(c);
    } else if (kind == u"html") {
        Apercu::Html c;
        LectureStricte::ouDefaut(v, "html", c.code);
        c.tronque = tronque;
        x.cas = std::move(c);
    } else if (kind == u"svg") {
        Apercu::Svg c;
        LectureStricte::ouDefaut(v, "svg", c.code);
        c.tronque = tronque;
        x.cas = std::move(c);
    } else if (kind == u"slides") {
        Apercu::Diapos c;
        LectureStricte::ouDefaut(v, "slides", c.diapos);
        x.cas = std::move(c);
    } else {
        // Also catches kinds this code does not know: "audio", say, becomes an unavailable preview
        // with the served reason or, without one, the default sentence.
        Apercu::Indisponible c;
        LectureStricte::ouDefaut(v, "reason", c.raison, Apercu::raisonParDefaut);
        x.cas = std::move(c);
    }
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(GeneratedFile)
QUOREL_JSON_CODEC(FeuilleApercu)
QUOREL_JSON_CODEC(DiapoApercu)
QUOREL_JSON_CODEC(ApercuFichier)
QUOREL_JSON_CODEC(VueRepriseDeFichier)
