/*
 * Matches requests to registered routes and gives handlers their means to read a body, answer in
 * JSON, make ids and stamp times. Routeur keeps each pattern cut into segments by decouper, and
 * candidates cuts the requested path the same way, so matching compares them one by one. Captured
 * segments are decoded once a route has matched and come out in pattern order, which is why
 * handlers read their params by index. MagasinDeFamille copies a family's top-level keys between
 * the shared data and its saved entry.
 */
#include "ServeurLocal/Familles/Famille.h"

#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

namespace serveur {

namespace {

// One leading slash is dropped and empty segments are kept: "/a/b" gives "a", "b", while "/a/"
// gives "a", "". An empty path gives a single empty segment.
std::vector<std::string> decouper(std::string_view chemin) {
    std::vector<std::string> segments;
    size_t debut = chemin.empty() || chemin.front() != '/' ? 0 : 1;
    // The bound is inclusive so that a trailing slash, which leaves debut equal to the size, still
    // yields its last empty segment.
    while (debut <= chemin.size()) {
        const auto fin = chemin.find('/', debut);
        segments.emplace_back(
            chemin.substr(debut, fin == std::string_view::npos ? std::string_view::npos : fin - debut));
        if (fin == std::string_view::npos) {
            break;
        }
        debut = fin + 1;
    }
    return segments;
}

bool estCapture(const std::string& segment) {
    return segment.size() >= 2 && segment.front() == '{' && segment.back() == '}';
}

int chiffreHex(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::string decoderPourcent(std::string_view s) {
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // An escape needs two characters after the '%': "%4" at the end of the text is copied
        // unchanged, and so is "%zz". "%41" gives 4 * 16 + 1 = 65, 'A'.
        if (s[i] == '%' && i + 2 < s.size()) {
            const int h = chiffreHex(s[i + 1]);
            const int l = chiffreHex(s[i + 2]);
            if (h >= 0 && l >= 0) {
                r += static_cast<char>(h * 16 + l);
                // Together with the loop's ++i this steps over the whole escape, so decoded output
                // is not decoded again: "%2541" gives "%41".
                i += 2;
                continue;
            }
        }
        r += s[i];
    }
    return r;
}

// Null keys are skipped because operator[] on a missing key of the data creates it as null, which
// a mere lookup can do.
Json MagasinDeFamille::sauver(const Json& donnees) const {
    Json entree = Json::object();
    for (const auto& cle : cles)
        if (const auto it = donnees.find(cle); it != donnees.end() && !it->is_null())
            entree[cle] = *it;
    return entree;
}

// Keys found in the entry replace those in the data; keys it lacks stay as they were.
void MagasinDeFamille::charger(Json& donnees, const Json& entree) const {
    if (!entree.is_object())
        return;
    for (const auto& cle : cles)
        if (const auto it = entree.find(cle); it != entree.end())
            donnees[cle] = *it;
}

void Routeur::magasin(std::string famille, std::vector<std::string> cles) {
    magasins_.push_back({std::move(famille), std::move(cles)});
}

void Routeur::ajouter(std::string methode, std::string_view motif, Traitement traitement, Acces acces) {
    routes_.push_back({std::move(methode), decouper(motif), std::move(traitement), acces});
}

// The returned pointers lead into routes_, so a later ajouter can invalidate them.
std::vector<std::pair<const Route*, std::vector<std::string>>> Routeur::candidates(std::string_view methode,
                                                                                   std::string_view chemin,
                                                                                   bool& cheminConnu) const {
    const auto segments = decouper(chemin);
    std::vector<std::pair<const Route*, std::vector<std::string>>> liste;
    cheminConnu = false;
    for (const auto& route : routes_) {
        if (route.segments.size() != segments.size())
            continue;
        bool convient = true;
        // A capture refuses an empty segment, so "/notes/" does not match "/notes/{id}". Literal
        // segments are compared undecoded.
        for (size_t i = 0; i < segments.size() && convient; ++i)
            convient = estCapture(route.segments[i]) ? !segments[i].empty() : route.segments[i] == segments[i];
        if (!convient)
            continue;
        // Set before the method is checked, so the caller can tell an unknown path from a known
        // one asked with another method.
        cheminConnu = true;
        if (route.methode != methode)
            continue;
        std::vector<std::string> params;
        // Decoding waits until the path is cut, so a "%2F" inside an id becomes a slash without
        // adding a segment.
        for (size_t i = 0; i < segments.size(); ++i)
            if (estCapture(route.segments[i]))
                params.push_back(decoderPourcent(segments[i]));
        liste.emplace_back(&route, std::move(params));
    }
    // The first position where one route is literal and the other captures decides: for "/a/b",
    // "/a/{x}" goes before "/{x}/b". The stable sort keeps insertion order for ties.
    std::stable_sort(liste.begin(), liste.end(), [&](const auto& x, const auto& y) {
        for (size_t i = 0; i < segments.size(); ++i) {
            const bool a = estCapture(x.first->segments[i]);
            const bool b = estCapture(y.first->segments[i]);
            if (a != b)
                return !a;
        }
        return false;
    });
    return liste;
}

Json Appel::corps() const {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends up as {}.
    Json j = Json::parse(req.body, nullptr, false);
    return j.is_object() ? j : Json::object();
}

bool Appel::corpsObjet() const {
    return Json::parse(req.body, nullptr, false).is_object();
}

std::string Appel::param(std::string_view nom) const {
    return req.get_param_value(std::string(nom));
}

bool Appel::aParam(std::string_view nom) const {
    return req.has_param(std::string(nom));
}

std::string Appel::entete(std::string_view nom) const {
    return recue.entete(nom);
}

void Appel::repondre(int statut, const Json& corps) const {
    res.status = statut;
    // The replace handler substitutes invalid UTF-8; the default one would throw while the answer
    // is being written.
    res.set_content(corps.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void Appel::refuser(int statut, std::string_view message, std::string_view code) const {
    Json j = {{"message", message}};
    if (!code.empty()) {
        j["code"] = code;
    }
    repondre(statut, j);
}

std::string empreinteSha256(const std::string& secret) {
    unsigned char octets[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(secret.data(), secret.size(), octets, &n, EVP_sha256(), nullptr);
    std::string hex;
    // Two hex digits and the terminating zero; the 32 bytes of the digest give 64 characters.
    char deux[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(deux, sizeof deux, "%02x", octets[i]);
        hex += deux;
    }
    return hex;
}

std::string nouvelId(std::string_view prefixe) {
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // One generator per thread, seeded once, so concurrent calls share no state.
    thread_local std::mt19937_64 tirage{std::random_device{}()};
    std::string id(prefixe);
    for (int i = 0; i < 12; ++i) {
        id += alphabet[tirage() % (sizeof(alphabet) - 1)];
    }
    return id;
}

std::string maintenant() {
    using namespace std::chrono;
    const auto t = system_clock::now();
    // Milliseconds and seconds come from the same reading t, so they cannot straddle a second:
    // 1500 ms after the epoch gives second 1 and ".500".
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()).count() % 1000;
    const std::time_t s = system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&s, &tm);
    char texte[64];
    std::snprintf(texte, sizeof texte, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return texte;
}

}  // namespace serveur
