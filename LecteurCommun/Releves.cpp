/*
 * Validates the version and language strings of a record, weighs redacted trees and files records
 * into a bounded buffer. ranger weighs a tree before keeping it, then either charges it to the
 * tree budgets or strips it and charges the record to the treeless one.
 */
#include "Releves.h"

#include "LecteurCommun/MotsDInterface.h"

#include <QtCore/QRegularExpression>

namespace Lecteur {

QUOREL_JSON_CODEC(NoeudExpurge)
QUOREL_JSON_CODEC(ReleveExpurge)

namespace {
constexpr std::int64_t AVEC_ARBRE = 8;
constexpr std::int64_t SANS_ARBRE = 8;
constexpr std::int64_t POIDS_D_UN_ARBRE = 131072;
constexpr std::int64_t POIDS_TOTAL = 393216;
}  // namespace

std::optional<QString> ReleveExpurge::versionAdmise(const QString& version) {
    // Accepts one to four numeric groups and an optional build in parentheses: "16.89.1 (2409)"
    // passes, "1.2.3.4.5" does not. \z also refuses a trailing newline, which $ would let through.
    static const QRegularExpression forme(QStringLiteral("\\A[0-9]{1,6}(\\.[0-9]{1,6}){0,3}( \\([0-9]{1,10}\\))?\\z"));
    if (!forme.match(version).hasMatch())
        return std::nullopt;
    return version;
}

std::optional<QString> ReleveExpurge::langueAdmise(const QString& langue) {
    Scalaires code;
    // Only the part before the first hyphen counts, so "fr-FR" gives "fr". The length test inside
    // the loop stops a long text at its fourth letter.
    for (char32_t c : scalairesDe(langue)) {
        if (c == U'-')
            break;
        code += MasqueDeReleve::minuscules(Tranche(&c, 1));
        if (code.size() >= 4)
            return std::nullopt;
    }
    if (code.size() < 2 || std::any_of(code.begin(), code.end(), [](char32_t c) { return c < U'a' || c > U'z'; }))
        return std::nullopt;
    return texteDe(code);
}

QString TamponDeReleves::cle(const QString& application, const std::optional<QString>& aveugle,
                             const std::optional<QString>& signature) {
    // An absent part and an empty part give the same key: application "a" with signature "s" alone
    // gives "a||s".
    return application + u'|' + aveugle.value_or(QString()) + u'|' + signature.value_or(QString());
}

std::optional<ReleveExpurge> TamponDeReleves::ranger(const ReleveExpurge& releve) {
    ReleveExpurge copie = releve;
    if (copie.fenetres) {
        const std::int64_t p = MasqueDeReleve::poids(*copie.fenetres);
        // All three limits must hold. Three trees of exactly 131072 fill the total of 393216, and
        // a fourth record then loses its tree although fewer than eight are kept.
        if (avecArbre < AVEC_ARBRE && p <= POIDS_D_UN_ARBRE && poidsTotal + p <= POIDS_TOTAL) {
            ++avecArbre;
            poidsTotal += p;
            copie.rang = rangSuivant++;
            releves.push_back(copie);
            return copie;
        }
        // Reached when any of the three limits failed, so the mark also covers a light tree that
        // came after the budgets were full.
        copie.tropGros = true;
    }
    // Refused before the rank is taken, so a rejected record leaves no gap in the numbering.
    if (sansArbre >= SANS_ARBRE)
        return std::nullopt;
    copie.fenetres.reset();
    copie.signature.reset();
    ++sansArbre;
    copie.rang = rangSuivant++;
    releves.push_back(copie);
    return copie;
}

namespace MasqueDeReleve {

std::int64_t poidsDUneChaine(const QString& texte) {
    std::int64_t p = 0;
    // Counts UTF-8 bytes, not characters: control bytes weigh 6 and the others 2, so "ab" plus a
    // newline weighs 2 + 2 + 6 = 10.
    for (const char c : Json::versUtf8(texte))
        p += static_cast<unsigned char>(c) < 0x20 ? 6 : 2;
    return p;
}

std::int64_t poids(const std::vector<NoeudExpurge>& fenetres) {
    std::int64_t p = 2;
    // An explicit stack replaces recursion, so a deep tree does not use up the call stack. The
    // pointers stay valid because the tree is const and not modified during the walk. A single
    // node with role "ab" and nothing else weighs 2 + 4 + 120 = 126.
    std::vector<const NoeudExpurge*> pile;
    for (const auto& f : fenetres)
        pile.push_back(&f);
    while (!pile.empty()) {
        const NoeudExpurge* n = pile.back();
        pile.pop_back();
        p += poidsDUneChaine(n->role) + 120;
        for (const auto* t : {&n->sousRole, &n->titre, &n->description, &n->valeur, &n->identifiant, &n->dom})
            if (*t)
                p += poidsDUneChaine(**t);
        if (n->classes)
            for (const auto& c : *n->classes)
                p += poidsDUneChaine(c) + 3;
        if (n->enfants)
            for (const auto& e : *n->enfants)
                pile.push_back(&e);
    }
    return p;
}

}  // namespace MasqueDeReleve

}  // namespace Lecteur
