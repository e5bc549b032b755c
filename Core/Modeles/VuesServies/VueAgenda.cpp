/*
 * Reads the start times of served meetings, picks the meeting nearest to an instant and lists its
 * guests. choisir passes each start through instant, so a meeting whose start is unreadable is
 * skipped instead of failing the whole choice.
 */
#include "Core/Modeles/VuesServies/VueAgenda.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <cmath>

std::optional<QDateTime> AgendaServi::instant(const QString& texte) {
    // The zone is mandatory here because Qt would read an ISO text without one as local time,
    // shifting the meeting with the device.
    static const QRegularExpression forme(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})$"));
    if (!forme.match(texte).hasMatch())
        return std::nullopt;
    const QDateTime d = QDateTime::fromString(texte, Qt::ISODateWithMs);
    // The pattern checks only the shape: "2025-02-30T09:00:00Z" matches it but is no real date.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<VueReunion> AgendaServi::choisir(const QList<VueReunion>& parmi, const QDateTime& a, double avant,
                                               double apres) {
    const VueReunion* choisie = nullptr;
    double meilleure = 0;
    for (const auto& r : parmi) {
        if (!r.estReunion)
            continue;
        const auto debut = instant(r.debut);
        if (!debut)
            continue;
        // Positive when the meeting starts after `a`. With avant 600 and apres 300, a start ten
        // minutes earlier gives -600 and is kept, while one six minutes later gives 360 and is
        // dropped.
        const double d = static_cast<double>(a.msecsTo(*debut)) / 1000.0;
        if (d < -avant || d > apres)
            continue;
        // The strict comparison keeps the first meeting on a tie.
        if (!choisie || std::abs(d) < meilleure) {
            choisie = &r;
            meilleure = std::abs(d);
        }
    }
    if (!choisie)
        return std::nullopt;
    return *choisie;
}

QStringList AgendaServi::invites(const VueReunion& reunion) {
    QStringList noms;
    QSet<QString> vus;  // sous forme canonique
    for (const auto& p : reunion.participants) {
        if (p.soi)
            continue;
        QString nom = p.nom ? p.nom->trimmed() : QString();
        if (nom.isEmpty()) {
            const QStringList morceaux = p.email.split(u'@', Qt::SkipEmptyParts);
            nom = morceaux.isEmpty() ? QString() : morceaux.first();
        }
        if (nom.isEmpty())
            continue;
        // Composed and decomposed accents count as one name. Case still distinguishes names, and
        // the list keeps the first spelling met.
        const QString canonique = nom.normalized(QString::NormalizationForm_C);
        if (vus.contains(canonique))
            continue;
        vus.insert(canonique);
        noms << nom;
    }
    return noms;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(VueParticipant)
QUOREL_JSON_CODEC(VueReunion)
QUOREL_JSON_CODEC(VueAgenda)
