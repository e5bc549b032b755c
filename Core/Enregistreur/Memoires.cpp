#include "Core/Enregistreur/Memoires.h"

#include "Core/Defauts.h"

#include <QtCore/QLocale>
#include <QtCore/QVariantMap>

namespace Enregistrement::Memoires {

using Captation::SourceCaptation;

QString langueMemorisee() {
    if (const auto lue = Defauts::standard().texte(cleLangue); lue && !lue->isEmpty())
        return *lue;
    return QLocale::system().bcp47Name();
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
    return QStringLiteral("applications");
}

SourceCaptation sourceParDefaut() {
    auto& defauts = Defauts::standard();
    if (const auto lue = defauts.texte(cleSourceParDefaut))
        return sourceDepuis(*lue).value_or(SourceCaptation::applications);
    if (const auto ancienne = defauts.valeur(cleEnPersonne)) {
        const SourceCaptation source = ancienne->toBool() ? SourceCaptation::microSeul : SourceCaptation::applications;
        defauts.ecrire(cleSourceParDefaut, texte(source));
        defauts.supprimer(cleEnPersonne);
        return source;
    }
    return SourceCaptation::applications;
}

std::optional<SourceCaptation> sourceMemorisee(const Captation::CleApplication& cle) {
    const auto lue = Defauts::standard().valeur(cleSourceParApplication);
    if (!lue || !lue->canConvert<QVariantMap>())
        return std::nullopt;
    const QVariantMap table = lue->toMap();
    const auto it = table.constFind(cle.rawValue);
    if (it == table.constEnd() || it->typeId() != QMetaType::QString)
        return std::nullopt;
    return sourceDepuis(it->toString());
}

}  // namespace Enregistrement::Memoires
