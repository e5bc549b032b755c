/*
 * Builds the French sentences and labels about microphone capture from optional names, a note
 * title, a capture source and a language. The functions keep no state and do not call each other,
 * so they can be used in any order. An absent optional is not an error: it selects a generic
 * wording or leaves a clause out.
 */
#include "Core/Captation/Textes.h"

#include "Core/Captation/AlerteCaptation.h"

namespace Captation::Textes {

QString propositionMicro(const std::optional<QString>& nom) {
    return nom.value_or(QStringLiteral("Une application")) + QStringLiteral(" utilise votre micro");
}

QString aussiAuMicro(const std::optional<QString>& nom) {
    return nom.value_or(QStringLiteral("Une autre application")) + QStringLiteral(" utilise aussi le micro");
}

// The title is trimmed before the empty test, so a title made only of spaces reads as "la note",
// while "  Budget " appears as « Budget ».
QString finCorps(const std::optional<QString>& application, const QString& titreNote, bool depose) {
    const QString a = application.value_or(QStringLiteral("L'application"));
    const QString titre = titreNote.trimmed();
    const QString t = titre.isEmpty() ? QStringLiteral("la note") : QStringLiteral("« ") + titre + QStringLiteral(" »");
    if (depose)
        return a + QStringLiteral(" a rendu le micro : l'enregistrement de ") + t + QStringLiteral(" est déposé.");
    return a + QStringLiteral(" a rendu le micro, mais l'enregistrement de ") + t +
           QStringLiteral(" n'a pas pu être déposé. Ouvrez la note pour réessayer.");
}

QString libelleSource(SourceCaptation source, const std::vector<IdentiteApplication>& applications) {
    switch (source) {
        case SourceCaptation::microSeul:
            return QStringLiteral("Micro seul");
        case SourceCaptation::toutLeMac:
            return QStringLiteral("Micro + tout le son de l'ordinateur");
        case SourceCaptation::applications:
            break;
    }
    // Only the applications source gets here, since the other two cases return. The empty list
    // must be ruled out before front() is read below.
    if (applications.empty())
        return QStringLiteral("Micro + son de l'application");
    if (applications.size() >= 2)
        return QStringLiteral("Micro + son des applications");
    return QStringLiteral("Micro + son ") + phraseDe(applications.front().nom);
}

QString langueParlee(const QString& langue, const std::optional<QString>& enPreparation) {
    QString t = QStringLiteral("Langue parlée : ") + langue;
    if (enPreparation)
        t += QStringLiteral(". Téléchargement en cours : ") + *enPreparation;
    return t;
}

}  // namespace Captation::Textes
