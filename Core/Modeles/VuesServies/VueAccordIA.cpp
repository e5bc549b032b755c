/*
 * Converts the consent view, its providers and the hosting record to and from JSON, and derives
 * what is shown from them. Decoders start from a fresh record and read their keys tolerantly.
 * RefusDAccord::lire parses the body of a reply and decodes the view it may carry with the same
 * VueAccordIA codec. From a view, phraseDAccord turns the stored date text into a sentence through
 * instantIso and jourLisible, while politique filters the link.
 */
#include "Core/Modeles/VuesServies/VueAccordIA.h"

#include "Core/Modeles/Texte/LectureTolerante.h"
#include "Core/Modeles/VuesServies/AdresseWeb.h"
#include "Plateforme/Fuseau.h"

#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>
#include <QtCore/QTimeZone>

void Json::Codec<PrestataireIA>::encoder(Valeur& v, const PrestataireIA& x) {
    v = Valeur::object();
    Json::encoder(v["id"], x.id);
    Json::encoder(v["nom"], x.nom);
    Json::encoder(v["role"], x.role);
    Json::encoder(v["lieu"], x.lieu);
    v["horsUE"] = x.horsUE;
    v["nouveau"] = x.nouveau;
}

void Json::Codec<PrestataireIA>::decoder(const Valeur& v, PrestataireIA& x) {
    x = PrestataireIA{};
    LectureTolerante::lire(v, "id", x.id);
    LectureTolerante::lire(v, "nom", x.nom);
    LectureTolerante::lire(v, "role", x.role);
    LectureTolerante::lire(v, "lieu", x.lieu);
    LectureTolerante::lire(v, "horsUE", x.horsUE);
    LectureTolerante::lire(v, "nouveau", x.nouveau);
}

void Json::Codec<VueAccordIA>::encoder(Valeur& v, const VueAccordIA& x) {
    v = Valeur::object();
    v["requis"] = x.requis;
    v["indisponible"] = x.indisponible;
    Json::encoder(v["version"], x.version);
    Json::encoder(v["titre"], x.titre);
    Json::encoder(v["intro"], x.intro);
    Json::encoder(v["tiers"], x.tiers);
    Json::encoder(v["notes"], x.notes);
    // Indexing v creates the key, so the test comes first and an absent date leaves no key at all.
    if (x.accepteLe)
        Json::encoder(v["accepteLe"], *x.accepteLe);
    Json::encoder(v["politiqueUrl"], x.politiqueUrl);
}

void Json::Codec<VueAccordIA>::decoder(const Valeur& v, VueAccordIA& x) {
    x = VueAccordIA{};
    LectureTolerante::lire(v, "requis", x.requis);
    LectureTolerante::lire(v, "indisponible", x.indisponible);
    LectureTolerante::lire(v, "version", x.version);
    LectureTolerante::lire(v, "titre", x.titre);
    LectureTolerante::lire(v, "intro", x.intro);
    QList<PrestataireIA> tiers;
    LectureTolerante::lire(v, "tiers", tiers);
    // Providers without a name are dropped, so a view encoded again after decoding can hold fewer
    // tiers than were received.
    for (auto& p : tiers)
        if (!p.nom.isEmpty())
            x.tiers.append(std::move(p));
    LectureTolerante::lire(v, "notes", x.notes);
    x.accepteLe = LectureTolerante::texte(v, "accepteLe");
    LectureTolerante::lire(v, "politiqueUrl", x.politiqueUrl);
}

namespace {

// Date, "T", heure, puis "Z" ou un décalage avec deux-points ; les fractions de
// seconde sont admises.
std::optional<QDateTime> instantIso(const QString& texte) {
    static const QRegularExpression forme(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    // The pattern insists on a zone because Qt reads an ISO text without one as local time, which
    // could shift the day shown.
    if (!forme.match(texte).hasMatch())
        return std::nullopt;
    const QDateTime d = QDateTime::fromString(texte, Qt::ISODateWithMs);
    // The pattern checks digits, not ranges: a month of 13 matches it and is refused here.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

}  // namespace

std::optional<QString> VueAccordIA::phraseDAccord() const {
    if (!accepteLe)
        return std::nullopt;
    const auto date = instantIso(*accepteLe);
    if (!date)
        return std::nullopt;
    return QStringLiteral("Accord donné le ") + AccordIA::jourLisible(*date) + u'.';
}

std::optional<QUrl> VueAccordIA::politique() const {
    return AdresseWeb::ouvrable(politiqueUrl);
}

QString AccordIA::jourLisible(const QDateTime& date) {
    const QTimeZone fuseau(Plateforme::Fuseau::courant().identifiant());
    // Conversion must precede taking the date: 23:30 UTC on 31 December is already 1 January in
    // Paris. When the platform's identifier is not a known zone, the system's local time is used.
    const QDateTime locale = fuseau.isValid() ? date.toTimeZone(fuseau) : date.toLocalTime();
    // The locale is fixed to French, so the month name does not follow the system language: "3
    // mars 2025".
    return QLocale(QLocale::French, QLocale::France).toString(locale.date(), QStringLiteral("d MMMM yyyy"));
}

std::optional<RefusDAccord> RefusDAccord::lire(const QString& corps) {
    Json::Valeur v;
    try {
        // Text that is not valid JSON raises ErreurDecodage, which becomes nullopt for the caller.
        v = Json::lire(corps.toUtf8());
    } catch (const Json::ErreurDecodage&) {
        return std::nullopt;
    }
    if (!v.is_object())
        return std::nullopt;
    // An object with none of the three keys still yields a value with its fields absent, so a
    // result does not prove that any of them was served.
    RefusDAccord r;
    r.error = LectureTolerante::texte(v, "error");
    r.code = LectureTolerante::texte(v, "code");
    // Without the null test, a null "vue" would decode to a view full of defaults and look as if
    // one had been served.
    if (const auto it = v.find("vue"); it != v.end() && !it->is_null())
        r.vue = Json::decoder<VueAccordIA>(*it);
    return r;
}

void Json::Codec<HebergementServi>::encoder(Valeur& v, const HebergementServi& x) {
    v = Valeur::object();
    Json::encoder(v["reglages"], x.reglages);
    Json::encoder(v["selecteur"], x.selecteur);
}

// Each key is read on its own, so one that cannot be read keeps its default without affecting the
// other.
void Json::Codec<HebergementServi>::decoder(const Valeur& v, HebergementServi& x) {
    x = HebergementServi{};
    LectureTolerante::lire(v, "reglages", x.reglages);
    LectureTolerante::lire(v, "selecteur", x.selecteur);
}

