/*
 * Builds the rows of the page from optional legal data. rangees trims each label, passes each
 * address through lienOuvrable, adds a contact that adresseDeContact accepts, and ends with the
 * version text given by its caller. versionInstallee produces such a text by handing the
 * application's two values to version.
 */
#include "Core/Modeles/VuesServies/Informations.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Modeles/VuesServies/AdresseWeb.h"

#include <QtCore/QRegularExpression>

namespace Informations {

namespace {

QString rogne(const QString& t) {
    return Caracteres::sansBlancsNiFinsDeLigne(t).toString();
}

}  // namespace

std::optional<QUrl> lienOuvrable(const QString& texte) {
    return AdresseWeb::ouvrable(texte);
}

std::optional<QString> adresseDeContact(const QString& texte) {
    // Tout blanc Unicode compte, l'espace insécable aussi.
    static const QRegularExpression forme(QStringLiteral("\\A[^\\s@?&#:/]+@[^\\s@?&#:/]+\\.[^\\s@?&#:/]+\\z"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    const QString t = rogne(texte);
    if (!forme.match(t).hasMatch())
        return std::nullopt;
    return t;
}

QList<RangeeDInformation> rangees(const std::optional<InformationsLegales>& informations, const QString& version) {
    QList<RangeeDInformation> r;
    if (informations) {
        for (const auto& l : informations->liens) {
            const QString libelle = rogne(l.libelle);
            // A label made only of blanks is empty once trimmed, and its link is dropped even when
            // the address is valid.
            if (libelle.isEmpty())
                continue;
            if (const auto url = lienOuvrable(l.url))
                r.append(RangeeDInformation::lien(l.id, libelle, *url));
        }
        if (informations->contact)
            if (const auto a = adresseDeContact(informations->contact->adresse))
                r.append(RangeeDInformation::contact(*a));
    }
    // Appended outside the test, so the list holds this row even when informations is absent.
    r.append(RangeeDInformation::version(version));
    return r;
}

QString version(const std::optional<QString>& courte, const std::optional<QString>& build) {
    const QString c = rogne(courte.value_or(QString()));
    if (c.isEmpty())
        return QStringLiteral("Inconnue");
    const QString b = rogne(build.value_or(QString()));
    // A build made only of blanks counts as absent, which avoids empty parentheses.
    if (b.isEmpty())
        return c;
    return c + QStringLiteral(" (") + b + u')';
}

QString versionInstallee(const Plateforme::InfosApplication& infos) {
    return version(infos.version(), infos.construction());
}

}  // namespace Informations
