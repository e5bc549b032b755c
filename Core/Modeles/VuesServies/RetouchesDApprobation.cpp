/*
 * Turns what the user changed on a card into values to send and French labels to show. selection
 * combines explicit choices, keyed by operation, with each passage's default, while duMessage
 * keeps only real edits. borner shortens text and objetSurUneLigne relies on it for its limit;
 * sousTitreDeNote likewise builds on passagesRetenus.
 */
#include "Core/Modeles/VuesServies/RetouchesDApprobation.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

// Writes explicit true entries, so passages unchecked by default are retained too. Entries already
// in choix for other operations stay.
void SelectionDePassages::toutSelectionner(const QList<PassageDeCarte>& passages) {
    for (const auto& p : passages)
        if (p.genre != u"change")
            choix.insert(p.operation, true);
}

QList<qint64> SelectionDePassages::selection(const QList<PassageDeCarte>& passages) const {
    QList<qint64> r;
    for (const auto& p : passages) {
        if (p.genre == u"change")
            continue;
        if (choix.value(p.operation, p.cocheParDefaut))
            r.append(p.operation);
    }
    std::sort(r.begin(), r.end());
    return r;
}

std::pair<std::optional<QString>, std::optional<QString>> RetouchesDApprobation::duMessage(
    const CorpsDeMessage& corps, const std::optional<QString>& objet, const std::optional<QString>& texte) {
    std::pair<std::optional<QString>, std::optional<QString>> r;
    // A field emptied by the user still counts as an edit when the served one was not empty; an
    // absent result means there is nothing to change.
    if (corps.objetModifiable && objet && *objet != corps.objet)
        r.first = objet;
    if (corps.texteModifiable && texte && *texte != corps.texte)
        r.second = texte;
    return r;
}

QString RetouchesDApprobation::borner(const QString& texte, qsizetype limite) {
    if (texte.size() <= limite)
        return texte;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, texte);
    qsizetype fin = 0;
    // fin holds the last boundary that fits: with a limit of 5 and boundaries at 4 and 6, the text
    // is cut at 4. If the first character alone exceeds the limit, fin stays 0 and the result is
    // empty.
    for (qsizetype suivant = graphemes.toNextBoundary(); suivant != -1 && suivant <= limite;
         suivant = graphemes.toNextBoundary())
        fin = suivant;
    return texte.left(fin);
}

QString RetouchesDApprobation::objetSurUneLigne(const QString& objet) {
    static const QRegularExpression finsDeLigne(QStringLiteral("[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    // Skipping empty parts makes a carriage return plus line feed count as one break and removes
    // blank lines, so no double space comes from them.
    const QStringList morceaux = objet.split(finsDeLigne, Qt::SkipEmptyParts);
    return borner(morceaux.join(u' '), 500);
}

namespace FormatsDeCarte {

QString passagesRetenus(qint64 retenus, qint64 total) {
    if (total < 1)
        return QStringLiteral("Aucun passage");
    // A retained count above the total is treated as everything retained: 5 out of 3 gives "3
    // passages".
    if (retenus >= total)
        return total == 1 ? QStringLiteral("1 passage") : QString::number(total) + QStringLiteral(" passages");
    if (retenus < 1)
        return QStringLiteral("Aucun passage retenu");
    return QString::number(retenus) + QStringLiteral(" sur ") + QString::number(total) + u' ' +
           (retenus == 1 ? QStringLiteral("retenu") : QStringLiteral("retenus"));
}

QString sousTitreDeNote(const QString& titre, qint64 retenus, qint64 total) {
    const QString rogne = titre.trimmed();
    if (rogne.isEmpty())
        return passagesRetenus(retenus, total);
    return rogne + QStringLiteral(" \u00B7 ") + passagesRetenus(retenus, total);
}

QString verbeAppliquer(qint64 retenus, qint64 total, bool replie) {
    // With 2 of 5 retained the label is "Appliquer 2 sur 5", or "Appliquer (2)" when replie. With
    // all 5 it is "Appliquer", or "Appliquer (5)" when replie.
    if (retenus >= 1 && total >= 2) {
        if (replie)
            return QStringLiteral("Appliquer (") + QString::number(std::min(retenus, total)) + u')';
        if (retenus < total)
            return QStringLiteral("Appliquer ") + QString::number(retenus) + QStringLiteral(" sur ") +
                   QString::number(total);
    }
    return QStringLiteral("Appliquer");
}

QString titreDEnvoi(const QString& objet) {
    // simplified also collapses inner line breaks and runs of blanks, which keeps the title on one
    // line.
    const QString joint = objet.simplified();
    if (joint.isEmpty())
        return QStringLiteral("Envoyer un message");
    return QStringLiteral("Envoyer « ") + joint + QStringLiteral(" »");
}

}  // namespace FormatsDeCarte
