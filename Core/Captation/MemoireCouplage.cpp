/*
 * Stores learned couplings as JSON bytes, one entry per microphone and output pair, inside a
 * single settings dictionary. ecrire encodes the coupling and merges it into the dictionary; lire
 * fetches the entry, decodes it and checks its age. The mutex covers the whole read-modify-write
 * in ecrire, so two threads writing through the same object don't lose each other's entries.
 */
#include "MemoireCouplage.h"

#include "Core/Defauts.h"
#include "Core/Json/Json.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QVariantMap>

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace Captation {

namespace {

// 1er janvier 2001 00:00:00 UTC, en secondes depuis 1970.
constexpr double kReference2001 = 978307200.0;
constexpr double kAgeMax = 2592000.0;  // 30 jours

QString cleDe(const CoupleAppareils& c) {
    return c.micro + QLatin1Char('|') + c.sortie;
}

// Un flottant écrit par sa plus courte forme décimale (0.3, pas 0.30000001…).
double enDecimal(float x) {
    char texte[32];
    // to_chars adds no terminating zero, so the string is bounded by the returned end. 32 bytes
    // hold the shortest form of any float, so the error code needs no check.
    const auto fin = std::to_chars(texte, texte + sizeof texte, x).ptr;
    return std::stod(std::string(texte, fin));
}

double secondesDepuis2001(const QDateTime& date) {
    // Midnight UTC on 2 January 2001 gives 86400; earlier dates than the reference are negative.
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0 - kReference2001;
}

}  // namespace

QByteArray CouplageMemorise::encoder() const {
    nlohmann::ordered_json j;
    // ordered_json keeps insertion order, so the keys come out in the order of these assignments.
    j["delai"] = delai;
    j["gain"] = enDecimal(gain);
    if (puissance)
        j["puissance"] = enDecimal(*puissance);
    j["date"] = secondesDepuis2001(date);
    const std::string texte = j.dump();
    return QByteArray(texte.data(), static_cast<qsizetype>(texte.size()));
}

// Returns nothing rather than a partly filled coupling: delai, gain and date must all be present
// and numeric. Unknown keys are ignored.
std::optional<CouplageMemorise> CouplageMemorise::decoder(const QByteArray& json) {
    const auto lu = Json::essayerDeLire(json);
    if (!lu || !lu->is_object())
        return std::nullopt;
    const Json::Valeur& j = *lu;
    const auto nombre = [&](const char* cle) -> std::optional<double> {
        const auto it = j.find(cle);
        if (it == j.end() || !it->is_number())
            return std::nullopt;
        return it->get<double>();
    };
    // Un nombre gardé qui sort de ce que tient un float deviendrait infini.
    const auto enFloat = [](double x) { return std::isfinite(x) && std::fabs(x) <= std::numeric_limits<float>::max(); };
    const auto delai = nombre("delai");
    const auto gain = nombre("gain");
    const auto date = nombre("date");
    if (!delai || !gain || !date || !std::isfinite(*delai) || !enFloat(*gain))
        return std::nullopt;
    CouplageMemorise c;
    c.delai = *delai;
    c.gain = static_cast<float>(*gain);
    // A missing or null puissance is accepted and leaves the field empty, but a wrong type or a
    // value too large for a float rejects the whole entry.
    if (const auto it = j.find("puissance"); it != j.end() && !it->is_null()) {
        if (!it->is_number() || !enFloat(it->get<double>()))
            return std::nullopt;
        c.puissance = static_cast<float>(it->get<double>());
    }
    const double ms = (*date + kReference2001) * 1000.0;
    // The date has not been checked for finiteness until here. The bound, 100 million days in
    // milliseconds, also keeps llround well within 64 bits.
    if (!std::isfinite(ms) || std::fabs(ms) > 8.64e15)
        return std::nullopt;
    c.date = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(ms)), Qt::UTC);
    return c;
}

MemoireCouplageDefaults::MemoireCouplageDefaults(Defauts& defauts) : defauts_(defauts) {}

std::optional<CouplageMemorise> MemoireCouplageDefaults::lire(const CoupleAppareils& couple) {
    std::optional<QVariant> dictionnaire;
    {
        // Only the settings read needs the lock; decoding then works on the local copy.
        std::lock_guard verrou(verrou_);
        dictionnaire = defauts_.valeur(kCle);
    }
    if (!dictionnaire || dictionnaire->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap entrees = dictionnaire->toMap();
    const auto it = entrees.constFind(cleDe(couple));
    if (it == entrees.constEnd() || it->typeId() != QMetaType::QByteArray)
        return std::nullopt;
    auto c = CouplageMemorise::decoder(it->toByteArray());
    if (!c)
        return std::nullopt;
    // Un couplage daté du futur est gardé.
    const double age = static_cast<double>(c->date.msecsTo(Plateforme::Horloge::courante().maintenant())) / 1000.0;
    // Exactly 30 days still passes, while 31 days (2678400 s) does not. The expired entry stays in
    // the settings until the same pair is written again.
    if (age > kAgeMax)
        return std::nullopt;
    return c;
}

void MemoireCouplageDefaults::ecrire(const CoupleAppareils& couple, const CouplageMemorise& couplage) {
    if (!std::isfinite(couplage.delai) || !std::isfinite(couplage.gain) ||
        (couplage.puissance && !std::isfinite(*couplage.puissance)))
        return;  // pas de JSON pour ces nombres : rien n'est écrit
    // Encoding happens before the lock is taken, so the mutex is held only for the dictionary
    // update.
    const QByteArray octets = couplage.encoder();
    std::lock_guard verrou(verrou_);
    QVariantMap entrees;
    // The other pairs are carried over because the dictionary is written back whole. A stored
    // value of another type is replaced by a new dictionary.
    if (const auto v = defauts_.valeur(kCle); v && v->typeId() == QMetaType::QVariantMap)
        entrees = v->toMap();
    entrees.insert(cleDe(couple), octets);
    defauts_.ecrire(kCle, entrees);
}

}  // namespace Captation
