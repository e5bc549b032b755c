#include "Json.h"
#include "Echappement.h"
#include "Profondeur.h"

#include <simdjson.h>

#include <cstdint>
#include <cstring>
#include <set>

namespace Json {

namespace {

// Vrai si l'une des quatre unités UTF-16 est dans D800–DFFF.
bool quatreAvecSubstitution(const QChar* d) {
    std::uint64_t w;
    std::memcpy(&w, d, sizeof w);
    const std::uint64_t x = (w & 0xF800F800F800F800ULL) ^ 0xD800D800D800D800ULL;
    return ((x - 0x0001000100010001ULL) & ~x & 0x8000800080008000ULL) != 0;
}

}  // namespace

std::string versUtf8(const QString& texte) {
    // QString::toUtf8 remplace déjà une moitié de paire isolée ; on le fait
    // nous-mêmes pour ne pas dépendre de ce détail.
    QString propre;
    const QChar* d = texte.constData();
    const qsizetype n = texte.size();
    bool toucher = false;
    for (qsizetype i = 0; i < n; ++i) {
        // Quatre unités d'un coup tant qu'aucune n'est une moitié de paire.
        while (i + 4 <= n && !quatreAvecSubstitution(d + i))
            i += 4;
        if (i == n)
            break;
        const QChar c = d[i];
        if (c.isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate()) {
            toucher = true;
            break;
        }
    }
    if (!toucher) {
        const QByteArray u = texte.toUtf8();
        return std::string(u.constData(), static_cast<std::size_t>(u.size()));
    }
    propre.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = d[i];
        if (c.isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) {
            propre.append(c);
            propre.append(d[++i]);
        } else if (c.isSurrogate()) {
            propre.append(QChar(0xFFFD));
        } else {
            propre.append(c);
        }
    }
    const QByteArray u = propre.toUtf8();
    return std::string(u.constData(), static_cast<std::size_t>(u.size()));
}

QString depuisUtf8(const std::string& texte) {
    return QString::fromUtf8(texte.data(), static_cast<qsizetype>(texte.size()));
}

namespace detail {

void echec(const char* attendu, const Valeur& v) {
    throw ErreurDecodage(std::string(attendu) + " était attendu, pas " + v.type_name());
}

void echec(const char* attendu, const Noeud& n) {
    throw ErreurDecodage(std::string(attendu) + " était attendu, pas " + n.nomDuGenre());
}

void cleManquante(const char* cle) {
    throw ErreurDecodage(std::string("clé manquante « ") + cle + " »");
}

void dansChamp(const char* cle, const ErreurDecodage& e) {
    throw ErreurDecodage(std::string(cle) + " : " + e.what());
}

void dansElement(std::size_t i, const ErreurDecodage& e) {
    throw ErreurDecodage("[" + std::to_string(i) + "] : " + e.what());
}

bool clesEnDouble(const Noeud& objet) {
    std::set<std::string_view> vues;
    bool double_ = false;
    objet.pourChaqueChamp([&](std::string_view cle, const Noeud&) { double_ = !vues.insert(cle).second || double_; });
    return double_;
}

namespace {

// Un analyseur par fil, gardé d'une lecture à l'autre (ses tampons resservent) ;
// une lecture faite pendant une autre sur le même fil prend le sien.
struct Analyseur {
    simdjson::dom::parser analyseur;
    bool pris = false;
};

// Les tampons pèsent une quinzaine de fois le texte : ceux d'un texte de plus
// de 2 Mio ne sont pas gardés.
constexpr std::size_t kTamponsGardes = std::size_t(2) << 20;

thread_local Analyseur analyseurDuFil;

bool preparer(simdjson::dom::parser& a) {
    // La profondeur admise ici est celle de Profondeur.h : au-delà, simdjson
    // refuse, et `lire` dit pourquoi.
    return a.max_depth() == PROFONDEUR_MAX ||
           a.allocate(simdjson::dom::MINIMAL_DOCUMENT_CAPACITY, PROFONDEUR_MAX) == simdjson::SUCCESS;
}

}  // namespace

// Un octet nul n'a sa place nulle part dans un texte JSON (dans une chaîne, il
// s'écrit \u0000) : les deux lecteurs s'arrêteraient sur lui et prendraient la
// valeur qui le précède pour le texte entier.
static bool contientUnOctetNul(const QByteArray& octets) {
    return std::memchr(octets.constData(), 0, static_cast<std::size_t>(octets.size())) != nullptr;
}

void lire(const QByteArray& octets, void (*rapide)(const Noeud&, void*), void (*lente)(const Valeur&, void*), void* x) {
    Analyseur& fil = analyseurDuFil;
    std::optional<simdjson::dom::parser> propre;
    simdjson::dom::parser* a = &fil.analyseur;
    if (fil.pris)
        a = &propre.emplace();
    else
        fil.pris = true;
    struct Rendre {
        Analyseur& fil;
        bool emprunte;
        ~Rendre() {
            if (!emprunte)
                return;
            if (fil.analyseur.capacity() > kTamponsGardes)
                fil.analyseur = simdjson::dom::parser{};
            fil.pris = false;
        }
    } rendre{fil, a == &fil.analyseur};

    if (!octets.isEmpty() && !contientUnOctetNul(octets) && preparer(*a)) {
        simdjson::dom::element racine;
        if (a->parse(octets.constData(), static_cast<std::size_t>(octets.size())).get(racine) == simdjson::SUCCESS) {
            rapide(Noeud(a->doc.tape.get(), a->doc.string_buf.get(), 1), x);
            return;
        }
    }
    // Ce que simdjson ne lit pas (texte fautif ou trop imbriqué, BOM, nombre
    // hors des 64 bits) : l'arbre le lit ou dit pourquoi.
    lente(Json::lire(octets), x);
}

}  // namespace detail

const char* Noeud::nomDuGenre() const noexcept {
    switch (genre()) {
        case 'n':
            return "null";
        case 't':
        case 'f':
            return "boolean";
        case '"':
            return "string";
        case '[':
            return "array";
        case '{':
            return "object";
        default:
            return "number";
    }
}

Valeur Noeud::valeur() const {
    switch (genre()) {
        case 'n':
            return nullptr;
        case 't':
        case 'f':
            return booleen();
        case '"':
            return std::string(texte());
        case 'l': {
            // L'arbre dit non signé un entier positif.
            const std::int64_t n = entier();
            return n < 0 ? Valeur(n) : Valeur(static_cast<std::uint64_t>(n));
        }
        case 'u':
            return nonSigne();
        case 'd':
            return virgule();
        case '[': {
            Valeur v = Valeur::array();
            v.get_ref<Valeur::array_t&>().reserve(taille());
            pourChaqueElement([&](const Noeud& e) { v.push_back(e.valeur()); });
            return v;
        }
        default: {
            // Une clé en double garde sa place et prend la dernière valeur, comme à la lecture de l'arbre.
            Valeur v = Valeur::object();
            pourChaqueChamp([&](std::string_view cle, const Noeud& e) { v[std::string(cle)] = e.valeur(); });
            return v;
        }
    }
}

Valeur lire(const QByteArray& octets) {
    if (detail::contientUnOctetNul(octets))
        throw ErreurDecodage("JSON illisible : un octet nul");
    if (!profondeurAdmise(octets))
        throw ErreurDecodage("JSON trop imbriqué");
    try {
        return Valeur::parse(octets.constBegin(), octets.constEnd());
    } catch (const nlohmann::json::exception& e) {
        throw ErreurDecodage(std::string("JSON illisible : ") + e.what());
    }
}

std::optional<Valeur> essayerDeLire(const QByteArray& octets) {
    try {
        return lire(octets);
    } catch (const ErreurDecodage&) {
        return std::nullopt;
    }
}

QByteArray ecrire(const Valeur& v) {
    try {
        QByteArray rapide;
        if (ecrireCompact(v, rapide))
            return rapide;
        // Un texte UTF-8 invalide : dump() lève son erreur.
        const std::string s = v.dump();
        return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
    } catch (const nlohmann::json::exception& e) {
        throw ErreurEncodage(e.what());
    }
}

}  // namespace Json
