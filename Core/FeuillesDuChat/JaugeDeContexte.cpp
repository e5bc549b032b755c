/*
 * Turns the context usage sent by the service into the numbers, sentences and rows shown by the
 * gauge and its sheet. The functions keep no state and share `pourcentage`, so comparisons between
 * current use and peak are made on the rounded figures the user reads.
 */
#include "Core/FeuillesDuChat/JaugeDeContexte.h"

#include "Core/Apparence/Format.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace JaugeDeContexte {

int pourcentage(double fraction) {
    const double p = std::round(fraction * 100);
    // Converting a double outside the range of `int` is undefined, so the value is first clamped
    // to bounds that fit. NaN and infinities give 0.
    return std::isfinite(p) ? int(std::clamp(p, -1e9, 1e9)) : 0;
}

Niveau niveau(const ContextUsage& u) {
    // The comparison is exact and case-sensitive: "Critical" would count as normal.
    if (u.level == u"critical")
        return Niveau::critique;
    if (u.level == u"warn")
        return Niveau::avertissement;
    return Niveau::normal;
}

double partDeLAnneau(double ratio) {
    const double minimum = 1 / (28 * std::numbers::pi);
    // `std::clamp` would let NaN through, since its comparisons are all false, so this test comes
    // first. The minimum is about 0.0114; a ratio of 1.3 is cut to 1, and an infinite one falls
    // back to the minimum.
    if (!std::isfinite(ratio))
        return minimum;
    return std::clamp(ratio, minimum, 1.0);
}

double partDeLaBarre(const ContextUsage& u) {
    // A ratio of 0.004 rounds to 0 % and still fills 0.02 of the bar; 0.42 fills 0.42.
    return std::max(pourcentage(u), 2) / 100.0;
}

QString libelle(const ContextUsage& u) {
    return QStringLiteral("Fenêtre de contexte : ") + QString::number(pourcentage(u)) + QStringLiteral("% utilisés");
}

QString conseil(const ContextUsage& u) {
    // Compared after rounding: 0.841 and 0.844 both read 84 %, so the peak does not count as
    // higher and the sentence about it is not chosen.
    const bool picPlusHaut = pourcentage(u) < pourcentageDuPic(u);
    const QString limite =
        QStringLiteral("La conversation approche de la limite du modèle. Au-delà, elle ne pourrait plus continuer.");
    // Each level returns from this switch, so the code below handles conversations that cannot be
    // compacted. There, only the critical level has its own text; warning and normal share the
    // last sentence.
    if (compactable(u)) {
        switch (niveau(u)) {
            case Niveau::critique:
                return picPlusHaut ? QStringLiteral(
                                         "Avec les recherches en cours, cette conversation frôle la limite "
                                         "du modèle. Compacter le début libère de la place pour les deux.")
                                   : limite;
            case Niveau::avertissement:
                return QStringLiteral("La conversation s'allonge. Compacter résume le début pour libérer de la place.");
            case Niveau::normal:
                return QStringLiteral(
                    "Compacter résume les échanges les plus anciens et garde les derniers tels quels.");
        }
    }
    if (niveau(u) == Niveau::critique)
        return picPlusHaut ? QStringLiteral(
                                 "La dernière réponse a lu beaucoup de données et a frôlé la limite du "
                                 "modèle. La conversation elle-même est courte : il n'y a rien à compacter.")
                           : limite;
    return QStringLiteral("La conversation est encore courte : il n'y a rien à compacter pour l'instant.");
}

namespace {
QString marque(const ContextUsage& u) {
    // The tilde marks figures that are estimated rather than measured, in the count as well as in
    // the peak row.
    return u.measured ? QString() : QStringLiteral("~");
}
}  // namespace

QString decompte(const ContextUsage& u) {
    return marque(u) + Format::jetons(u.used) + QStringLiteral(" / ") + Format::jetons(u.max);
}

QList<Rangee> rangees(const ContextUsage& u, qsizetype messages, const Empreinte& empreinte) {
    QList<Rangee> r;
    // With 42 % used and a 61 % peak, the peak row opens the list; with equal rounded figures it
    // is left out, as it would add nothing.
    if (pourcentage(u) < pourcentageDuPic(u))
        r << Rangee{QStringLiteral("Pic avec les outils"),
                    marque(u) + Format::jetons(u.peak) + QStringLiteral(" (") + QString::number(pourcentageDuPic(u)) +
                        QStringLiteral("%)"),
                    QStringLiteral("Pendant une recherche, les résultats des outils s'ajoutent au contexte le temps "
                                   "de la réponse. C'est ce pic qui touche la limite du modèle.")};
    r << Rangee{QStringLiteral("Reste avant la limite"), Format::jetons(u.remaining) + QStringLiteral(" tokens"),
                std::nullopt};
    r << Rangee{QStringLiteral("Messages"), QString::number(messages), std::nullopt};
    if (empreinte.costEur > 0)
        r << Rangee{QStringLiteral("Coût de la discussion"), Format::coutEur(empreinte.costEur),
                    QStringLiteral("Somme de ce que chaque réponse a coûté, tours d'outils compris, remise de cache "
                                   "déduite.")};
    // Zero gives no row, and neither does NaN, because the comparison is false. Infinity passes
    // this test, so the distance is set to 0 in that case; otherwise 600 g gives 600 / 120 = 5 km.
    if (empreinte.co2Grams > 0) {
        const double km = std::isfinite(empreinte.co2Grams) ? empreinte.co2Grams / 120 : 0;
        r << Rangee{QStringLiteral("Empreinte de la discussion"), Format::co2(empreinte.co2Grams),
                    QStringLiteral("Équivaut à ≈ ") + Format::km(km) + QStringLiteral(" en voiture.")};
    }
    return r;
}

}  // namespace JaugeDeContexte
