/*
 * Turns a thread's data into the strings, sizes, link pieces and dates its views show. The
 * functions are independent of one another and keep no state: each result depends on the
 * arguments, plus the fixed words and limits written here. Missing input gives an empty value or
 * the caller's fallback, not an error.
 */
#include "UI/DiscussionVue/ReglesDuFil.h"

#include "Core/Apparence/Format.h"
#include "Core/Modeles/NotesCollab/CitationToken.h"

#include <algorithm>

// The plural follows `total` and not `n`: with nothing ticked, 1 gives "Aucune, 1 disponible" and
// 5 gives "Aucune, 5 disponibles".
QString ReglesDuFil::compte(int n, int total, bool feminin) {
    if (n != 0)
        return QString::number(n) + QStringLiteral(" sur ") + QString::number(total);
    return (feminin ? QStringLiteral("Aucune") : QStringLiteral("Aucun")) + QStringLiteral(", ") +
           QString::number(total) + QStringLiteral(" disponible") + (total >= 2 ? QStringLiteral("s") : QString());
}

std::optional<double> ReglesDuFil::hauteurMaxCarte(QSizeF tailleDuFil) {
    const double h = tailleDuFil.height();
    // Written as a negation so that a NaN height is turned away along with zero and negative ones.
    if (!(h > 0))
        return std::nullopt;
    // For a height of 800, a width of 500 gives 400, while a width of 700 gives 640, brought down
    // to 600.
    return std::min(600.0, tailleDuFil.width() < 600 ? h * 50 / 100 : h * 80 / 100);
}

QString ReglesDuFil::initiales(const std::optional<QString>& nom, const std::optional<QString>& email) {
    QString source = nom.value_or(QString()).trimmed();
    if (source.isEmpty())
        source = email.value_or(QString());
    // Deux caractères entiers, pas deux unités UTF-16.
    qsizetype fin = 0;
    // A surrogate pair advances by two units, so an emoji counts as one character and is not cut
    // in half.
    for (int i = 0; i < 2 && fin < source.size(); ++i)
        fin += source.at(fin).isHighSurrogate() && fin + 1 < source.size() ? 2 : 1;
    return source.left(fin).toUpper();
}

QString ReglesDuFil::etatAnnonce(const RecetteDeMessage& recette, bool depliee) {
    const QString etat = depliee ? QStringLiteral("Dépliée") : QStringLiteral("Repliée");
    if (recette.titre() == RecetteDeMessage::nomParDefaut)
        return etat;
    return recette.libelle + QStringLiteral(", ") + etat;
}

QList<ReglesDuFil::MorceauDeQuestion> ReglesDuFil::attribue(const QString& texte, const QList<Citation>& citations) {
    QList<MorceauDeQuestion> l;
    for (const auto& m : CitationToken::morceaux(texte, citations)) {
        std::optional<QUrl> lien;
        if (m.lien) {
            // Strict mode makes a malformed address invalid instead of repairing it; the piece
            // then keeps its text without a link.
            const QUrl u(*m.lien, QUrl::StrictMode);
            if (u.isValid())
                lien = u;
        }
        l << MorceauDeQuestion{m.texte, lien};
    }
    return l;
}

QString ReglesDuFil::texteEnCours(const std::optional<RunStatus>& tour) {
    if (!tour)
        return {};
    // A tail that is present wins even when it is empty; `text` is read only when there is no
    // tail.
    if (tour->activity && tour->activity->tail)
        return *tour->activity->tail;
    return tour->text.value_or(QString());
}

QDateTime ReglesDuFil::debutDeLAttente(const std::optional<RunStatus>& tour, const QDateTime& debutLocal) {
    if (tour)
        if (const auto servi = Format::date(tour->startedAt))
            return *servi;
    return debutLocal;
}
