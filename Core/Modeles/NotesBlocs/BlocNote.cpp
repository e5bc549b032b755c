/*
 * Gives blocks their random in-memory identity, hashes them, converts them to and from JSON, and
 * resolves callout styles. Identities come from a generator kept per thread, and decoding draws a
 * fresh one for each block. For callouts, one function recognises a marker line and returns the
 * type as typed, and another maps a type to its style; both share the same style and alias tables.
 */
#include "Core/Modeles/NotesBlocs/BlocNote.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Modeles/Texte/LectureTolerante.h"

#include <QtCore/QHash>
#include <QtCore/QRandomGenerator>

#include <array>
#include <cstring>
#include <type_traits>

QUuid nouvelleIdentite() {
    // Un tirage par bloc, sans appel système ni verrou : un xoshiro256** par
    // fil, semé une fois du générateur global (l'identité ne sert qu'en mémoire).
    thread_local std::array<quint64, 4> etat = [] {
        // An all-zero state would stay zero forever, since each step only shifts, rotates and XORs
        // it, so such a seed is drawn again.
        std::array<quint64, 4> e;
        do
            QRandomGenerator::global()->fillRange(e.data(), e.size());
        while (e == std::array<quint64, 4>{});
        return e;
    }();
    // L'état lu une fois (un seul passage par l'accès au fil), tiré deux fois, rendu.
    std::array<quint64, 4>& fil = etat;
    std::array<quint64, 4> e = fil;
    const auto tirer = [&e] {
        // k must stay between 1 and 63: with 0, the right shift by 64 would be undefined.
        const auto rotation = [](quint64 x, int k) { return (x << k) | (x >> (64 - k)); };
        // r and t must be taken from e[1] before the lines below change it. The order of those
        // XORs is part of the generator: e[1] uses the new e[2], and e[0] the new e[3].
        const quint64 r = rotation(e[1] * 5, 7) * 9;
        const quint64 t = e[1] << 17;
        e[2] ^= e[0];
        e[3] ^= e[1];
        e[1] ^= e[2];
        e[0] ^= e[3];
        e[2] ^= t;
        e[3] = rotation(e[3], 45);
        return r;
    };
    const quint64 a = tirer(), b = tirer();
    // Without this write-back, the next call on the thread would return the same identity.
    fil = e;
    // Les seize octets tirés posés tels quels.
    static_assert(sizeof(QUuid) == 2 * sizeof(quint64) && std::is_trivially_copyable_v<QUuid>);
    QUuid u;
    std::memcpy(reinterpret_cast<char*>(&u), &a, sizeof a);
    std::memcpy(reinterpret_cast<char*>(&u) + sizeof a, &b, sizeof b);
    // Version 4, variante RFC 4122.
    u.data3 = static_cast<ushort>((u.data3 & 0x0FFF) | 0x4000);
    // Sets the top two bits to 10 and keeps the six random ones: 0xFF becomes 0xBF.
    u.data4[0] = static_cast<uchar>((u.data4[0] & 0x3F) | 0x80);
    return u;
}

// The identity takes part, as it does in equality, so two blocks with the same content normally
// hash differently.
size_t qHash(const BlocNote& b, size_t graine) {
    return qHashMulti(graine, b.id, static_cast<int>(b.nature), b.texte, b.coche, b.indent, b.langue, b.cible, b.depart,
                      b.couleur, b.identifiant, b.variante, b.legende, b.sansEntete, b.profondeur);
}

void Json::Codec<BlocNote>::encoder(Valeur& v, const BlocNote& x) {
    v = Valeur::object();
    Json::encoder(v["nature"], x.nature);
    Json::encoder(v["texte"], x.texte);
    Json::encoder(v["coche"], x.coche);
    Json::encoder(v["indent"], x.indent);
    Json::encoder(v["langue"], x.langue);
    Json::encoder(v["cible"], x.cible);
    Json::encoder(v["depart"], x.depart);
    Json::encoder(v["couleur"], x.couleur);
    Json::encoder(v["identifiant"], x.identifiant);
    Json::encoder(v["variante"], x.variante);
    Json::encoder(v["legende"], x.legende);
    Json::encoder(v["sansEntete"], x.sansEntete);
    Json::encoder(v["profondeur"], x.profondeur);
}

void Json::Codec<BlocNote>::decoder(const Valeur& v, BlocNote& x) {
    if (!v.is_object())
        detail::echec("un objet", v);
    // Clears whatever x held and draws a new identity, so decoding the same JSON twice gives
    // blocks that compare unequal.
    x = BlocNote{};
    LectureStricte::ouDefaut(v, "nature", x.nature);
    LectureStricte::ouDefaut(v, "texte", x.texte);
    LectureStricte::ouDefaut(v, "coche", x.coche);
    LectureStricte::ouDefaut(v, "indent", x.indent);
    LectureStricte::ouDefaut(v, "langue", x.langue);
    LectureStricte::ouDefaut(v, "cible", x.cible);
    LectureStricte::ouDefaut(v, "depart", x.depart);
    LectureStricte::ouDefaut(v, "couleur", x.couleur);
    LectureStricte::ouDefaut(v, "identifiant", x.identifiant);
    LectureStricte::ouDefaut(v, "variante", x.variante);
    LectureStricte::ouDefaut(v, "legende", x.legende);
    LectureStricte::ouDefaut(v, "sansEntete", x.sansEntete);
    LectureStricte::ouDefaut(v, "profondeur", x.profondeur);
}

namespace {

// The first entry is the fallback for unknown types, so "NOTE" must stay in front. Types are in
// upper case because lookups convert their input first.
const std::array<Encadre, 5>& styles() {
    static const std::array<Encadre, 5> s = {
        Encadre{u"NOTE"_qs, u"Encadré"_qs, u"💡"_qs, u"gris"_qs},
        Encadre{u"DECISION"_qs, u"Décision"_qs, u"✅"_qs, u"vert"_qs},
        Encadre{u"ACTION"_qs, u"Action"_qs, u"📌"_qs, u"bleu"_qs},
        Encadre{u"WARNING"_qs, u"Attention"_qs, u"\u26A0\uFE0F"_qs, u"jaune"_qs},
        Encadre{u"IMPORTANT"_qs, u"Important"_qs, u"❗"_qs, u"rouge"_qs},
    };
    return s;
}

// Aliases are followed once only, so each target must be a type listed in styles().
const QHash<QString, QString>& ALIAS_ENCADRE() {
    static const QHash<QString, QString> a = {{u"TIP"_qs, u"DECISION"_qs}, {u"CAUTION"_qs, u"IMPORTANT"_qs}};
    return a;
}

}  // namespace

// "tip" becomes "TIP", then "DECISION", and gets the green style; an unknown type gets the "NOTE"
// style.
Encadre encadre(QStringView type) {
    QString t = type.toString().toUpper();
    t = ALIAS_ENCADRE().value(t, t);
    for (const auto& s : styles())
        if (s.type == t)
            return s;
    return styles()[0];
}

std::optional<QString> typeDEncadre(QStringView ligne) {
    const QStringView t = Caracteres::sansBlancs(ligne);
    // "[!]" has exactly three characters, so this also rules out an empty type.
    if (t.size() <= 3 || !t.startsWith(u"[!") || !t.endsWith(u']'))
        return std::nullopt;
    // Drops two characters in front and one behind: "[!Tip]" has six, leaving the three of "Tip".
    const QStringView interieur = t.mid(2, t.size() - 3);
    for (QChar u : interieur)
        if (!Caracteres::estLettreASCII(u))
            return std::nullopt;
    const QString haut = interieur.toString().toUpper();
    // Aliases need their own test, as they do not appear in styles(). The spelling is returned
    // unresolved: "Tip" stays "Tip".
    if (ALIAS_ENCADRE().contains(haut))
        return interieur.toString();
    for (const auto& s : styles())
        if (s.type == haut)
            return interieur.toString();
    // Unlike encadre(), an unknown type yields nothing here, so the block splitter leaves such a
    // quote a plain citation.
    return std::nullopt;
}
