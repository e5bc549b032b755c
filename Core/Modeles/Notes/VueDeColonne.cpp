/*
 * Derives what the notes column shows from the selected folder and the search text, finds the
 * folders a search must reveal, and formats counts. Nothing is stored: each result depends only on
 * the arguments. A filter made of spaces counts as no search.
 */
#include "Core/Modeles/Notes/VueDeColonne.h"

#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

VueDeColonne colonneDeNotes(const std::optional<QString>& selection, const QList<DossierListe>& dossiers,
                            const QString& filtre) {
    const DossierListe* dossier = nullptr;
    if (selection) {
        for (const auto& d : dossiers) {
            if (Caracteres::equivalents(d.id, *selection)) {
                dossier = &d;
                break;
            }
        }
    }
    const bool recherche = !filtre.trimmed().isEmpty();
    // A selection that is not in the list is treated like no selection: the column falls back to
    // every note, with paths shown.
    if (dossier == nullptr)
        return {std::nullopt, QStringLiteral("Toutes les notes"), std::nullopt, true,
                QStringLiteral("Aucune note. Créez-en une, ou demandez-la à l'assistant.")};
    const bool projet = dossier->genre && Caracteres::equivalents(*dossier->genre, QStringLiteral("projet"));
    // A locked folder takes no new note, except a project, where the lock is ignored. An absent
    // lock means open.
    const bool ferme = dossier->locked.value_or(false) && !projet;
    return {dossier->id, dossier->name, ferme ? std::nullopt : std::optional<QString>(dossier->id), recherche,
            QStringLiteral("Aucune note dans ce dossier.")};
}

std::optional<QStringList> dossiersTrouves(const QList<DossierListe>& dossiers, const QString& filtre) {
    const QString cherche = Caracteres::replier(filtre.trimmed());
    if (cherche.isEmpty())
        return std::nullopt;
    // With duplicate ids, the first entry decides the parent.
    QHash<QString, std::optional<QString>> parents;
    for (const auto& d : dossiers)
        if (!parents.contains(d.id))
            parents.insert(d.id, d.parentId);
    QSet<QString> trouves;
    for (const auto& d : dossiers) {
        if (!Caracteres::replier(d.name).contains(cherche))
            continue;
        std::optional<QString> courant = d.id;
        // Climbs from the match to the root. Meeting a folder already found ends the climb: its
        // ancestors were added with it, and a cycle of parents cannot loop forever. Under A > B >
        // C, a match on C adds C, B and A; a later match on B stops at once.
        while (courant && !trouves.contains(*courant)) {
            trouves.insert(*courant);
            const auto it = parents.constFind(*courant);
            if (it == parents.constEnd())
                break;
            courant = *it;
        }
    }
    QStringList resultat;
    // Going back through the list restores its order and leaves out parent ids that have no folder
    // in it.
    for (const auto& d : dossiers)
        if (trouves.contains(d.id))
            resultat << d.id;
    return resultat;
}

QString nombreDeNotes(qint64 n) {
    const QString chiffres = QString::number(n < 1 ? 0 : n);
    QString r;
    for (qsizetype i = 0; i < chiffres.size(); ++i) {
        // A separator goes where a multiple of three digits remains: 1234567 gets one before the 2
        // and one before the 5.
        if (i > 0 && (chiffres.size() - i) % 3 == 0)
            r += QChar(0x202F);
        r += chiffres[i];
    }
    return r;
}
