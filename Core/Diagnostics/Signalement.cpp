#include "Core/Diagnostics/Signalement.h"

#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Modeles/Texte/Caracteres.h"

namespace Signalement {

bool estUnIdentifiantServi(const QString& id) {
    return RapportDErreur::estUnIdentifiant(id);
}

QString borner(const QString& texte) {
    if (texte.size() <= borneDuCommentaire)
        return texte;
    qsizetype fin = 0;
    while (fin < texte.size()) {
        const qsizetype suivant = Caracteres::finDuCaractere(texte, fin);
        if (suivant > borneDuCommentaire)
            break;
        fin = suivant;
    }
    return texte.left(fin);
}

std::optional<QString> commentaire(const QString& texte) {
    const QString borne = borner(Caracteres::sansBlancsNiFinsDeLigne(texte).toString());
    const QStringView rogne = Caracteres::sansBlancsNiFinsDeLigne(borne);
    if (rogne.isEmpty())
        return std::nullopt;
    return rogne.toString();
}

bool peutEnvoyer(const std::optional<QString>& motif, const std::optional<VueSignalements>& vue, bool enCours) {
    if (!motif || enCours || !vue)
        return false;
    return std::any_of(vue->motifs.begin(), vue->motifs.end(),
                       [&](const MotifDeSignalement& m) { return m.id == *motif; });
}

QString titre(const CibleDeSignalement& cible) {
    return std::holds_alternative<CibleDeSignalement::Reponse>(cible.cas) ? QStringLiteral("Signaler cette réponse")
                                                                          : QStringLiteral("Signaler cette note");
}

CorpsDeSignalement corps(const CibleDeSignalement& cible, const QString& motif, const QString& texte) {
    return {cible, motif, commentaire(texte)};
}

}  // namespace Signalement
