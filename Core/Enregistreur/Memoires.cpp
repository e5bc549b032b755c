/*
 * Keeps the meeting language and the capture sources in Defauts from one run to the next. Sources
 * are stored as text by texte() and read by sourceDepuis(), so the two must remain inverses of
 * each other. A source text that is not recognised counts as absent. retenirPour() and
 * sourceMemorisee() share one table keyed by application, while sourceParDefaut() has its own key
 * and takes over an older setting.
 */
#include "Core/Enregistreur/Memoires.h"

#include "Core/Defauts.h"

#include <QtCore/QVariantMap>

namespace Enregistrement::Memoires {

using Captation::SourceCaptation;

QString langueMemorisee() {
    if (const auto lue = Defauts::standard().texte(cleLangue); lue && !lue->isEmpty())
        return *lue;
    // La langue de l'interface, jamais celle qu'un modèle installé imposerait.
    return QStringLiteral("fr-FR");
}

std::optional<SourceCaptation> sourceDepuis(const QString& texte) {
    if (texte == u"microSeul")
        return SourceCaptation::microSeul;
    if (texte == u"applications")
        return SourceCaptation::applications;
    if (texte == u"toutLeMac")
        return SourceCaptation::toutLeMac;
    return std::nullopt;
}

QString texte(SourceCaptation source) {
    switch (source) {
        case SourceCaptation::microSeul:
            return QStringLiteral("microSeul");
        case SourceCaptation::toutLeMac:
            return QStringLiteral("toutLeMac");
        case SourceCaptation::applications:
            break;
    }
    // Serves `applications`, which leaves the switch by its break, and any value outside the
    // enumeration.
    return QStringLiteral("applications");
}

namespace {

// Un booléen tel que les réglages le rendent : typé, ou écrit "true"/"false".
std::optional<bool> booleenDe(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        if (v.toString() == u"true")
            return true;
        if (v.toString() == u"false")
            return false;
    }
    // Other forms, such as the number 1 or "TRUE", give nothing, and sourceParDefaut() then leaves
    // the old setting in place.
    return std::nullopt;
}

// La table par application, seulement si clés et valeurs sont toutes des textes.
QVariantMap tableParApplication() {
    const auto lue = Defauts::standard().valeur(cleSourceParApplication);
    if (!lue || !lue->canConvert<QVariantMap>())
        return {};
    const QVariantMap table = lue->toMap();
    // A single value that is not text discards the whole table; the next retenirPour() then starts
    // from an empty one.
    for (auto it = table.constBegin(); it != table.constEnd(); ++it)
        if (it->typeId() != QMetaType::QString)
            return {};
    return table;
}

}  // namespace

SourceCaptation sourceParDefaut() {
    auto& defauts = Defauts::standard();
    if (const auto lue = defauts.texte(cleSourceParDefaut))
        if (const auto source = sourceDepuis(*lue))
            return *source;
    // Reached when the new key is absent or holds an unknown text. An old value of true gives
    // microSeul, false gives applications.
    if (const auto ancienne = defauts.valeur(cleEnPersonne))
        if (const auto enPersonne = booleenDe(*ancienne)) {
            const SourceCaptation source = *enPersonne ? SourceCaptation::microSeul : SourceCaptation::applications;
            // Written before the old key is removed, so stopping in between loses nothing: the
            // next call returns at the first test.
            defauts.ecrire(cleSourceParDefaut, texte(source));
            defauts.supprimer(cleEnPersonne);
            return source;
        }
    return SourceCaptation::applications;
}

std::optional<SourceCaptation> sourceMemorisee(const Captation::CleApplication& cle) {
    const QVariantMap table = tableParApplication();
    const auto it = table.constFind(cle.rawValue);
    if (it == table.constEnd())
        return std::nullopt;
    return sourceDepuis(it->toString());
}

void retenirPour(const Captation::CleApplication& cle, SourceCaptation source) {
    // The table is stored as a single value, so it is read, changed and written back whole to keep
    // the other applications' entries.
    QVariantMap table = tableParApplication();
    table.insert(cle.rawValue, texte(source));
    Defauts::standard().ecrire(cleSourceParApplication, table);
}

}  // namespace Enregistrement::Memoires
