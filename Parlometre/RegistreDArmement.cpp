#include "RegistreDArmement.h"

#include "LecteurCommun/JournalLecteur.h"

#include <cmath>

namespace Lecteur {

namespace {
constexpr qsizetype MAX = 16;
const QString CLE = QStringLiteral("armements");

std::optional<double> nombre(const QVariant& v) {
    if (v.typeId() == QMetaType::Bool || !v.canConvert<double>())
        return std::nullopt;
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::round(d) != d || d < 0 || d >= 9e18)
        return std::nullopt;
    return d;
}
}  // namespace

QList<Armement> RegistreDArmement::decoder(const QVariant& valeur) {
    QList<Armement> l;
    if (valeur.typeId() != QMetaType::QVariantList)
        return l;
    for (const QVariant& e : valeur.toList()) {
        if (l.size() >= MAX)
            break;
        if (e.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap m = e.toMap();
        const QVariant cle = m.value(QStringLiteral("cle"));
        if (cle.typeId() != QMetaType::QString || cle.toString().isEmpty() || cle.toString().size() > 32)
            continue;
        const auto pid = nombre(m.value(QStringLiteral("pid")));
        const auto debut = nombre(m.value(QStringLiteral("debut")));
        if (!pid || *pid < 1 || *pid > 2147483647.0 || !debut || *debut < 1)
            continue;
        const Armement a{cle.toString(), static_cast<std::int32_t>(*pid),
                         m.value(QStringLiteral("debut")).toULongLong()};
        if (!l.contains(a))
            l << a;
    }
    return l;
}

QVariantList RegistreDArmement::encoder(const QList<Armement>& armements) {
    QVariantList l;
    for (const Armement& a : armements.mid(0, MAX))
        l << QVariantMap{{"cle", a.cle}, {"pid", a.pid}, {"debut", QVariant::fromValue<qulonglong>(a.debut)}};
    return l;
}

QList<Armement> RegistreDArmement::lire() const {
    return decoder(reglages_.value(CLE));
}

void RegistreDArmement::ecrire(const QList<Armement>& armements) {
    if (armements.isEmpty())
        reglages_.remove(CLE);
    else
        reglages_.setValue(CLE, encoder(armements));
    reglages_.sync();
}

void RegistreDArmement::ajouter(const Armement& a) {
    QList<Armement> l = lire();
    if (l.contains(a))
        return;
    if (l.size() >= MAX) {
        JournalLecteur::note("registre-plein", l.size());
        return;
    }
    l << a;
    ecrire(l);
}

void RegistreDArmement::retirer(const Armement& a) {
    QList<Armement> l = lire();
    if (l.removeAll(a) > 0)
        ecrire(l);
}

}  // namespace Lecteur
