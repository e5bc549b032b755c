/*
 * Groups the notes by date section and flattens them into rows: a header, then its notes, with the
 * unfolded sub-pages below their parent. The whole list and the rows added at its end go through
 * the same poserLesSections, so both are laid out alike.
 */
#include "Core/NotesView/LignesDeLaListe.h"

#include "Core/Apparence/Format.h"

#include <functional>

QString LigneRecentes::identite() const {
    if (genre == Genre::entete)
        return QStringLiteral("s-") + cle;
    // A sub-page can also be listed at the top level, so its depth sets the two rows apart: n at
    // depth 0, n@2 at depth 2.
    return profondeur == 0 ? note.id : note.id + u'@' + QString::number(profondeur);
}

QList<SectionNotes> sectionsDeNotes(const QList<ResumeNote>& notes) {
    QList<SectionNotes> sections;
    QHash<QString, qsizetype> rangs;
    for (const auto& n : notes) {
        const Format::Section s = Format::sectionDate(n.updatedAt);
        auto it = rangs.constFind(s.cle);
        if (it == rangs.constEnd()) {
            // An index is kept rather than a pointer, since append can move the sections.
            it = rangs.insert(s.cle, sections.size());
            sections.append(SectionNotes{s.cle, s.titre, {}});
        }
        sections[*it].notes.append(n);
    }
    return sections;
}

namespace LignesDeLaListe {

// Les rangées des sections, leur en-tête en tête de chacune, sauf celui de la
// section `continuee` (déjà montrée au bout).
void poserLesSections(QList<LigneRecentes>& lignes, const QList<SectionNotes>& sections, const QSet<QString>& depliees,
                      const QHash<QString, QList<ResumeNote>>& sousPages, const QString* continuee) {
    std::function<void(const ResumeNote&, int, QSet<QString>)> poser = [&](const ResumeNote& n, int profondeur,
                                                                           QSet<QString> ancetres) {
        LigneRecentes l;
        l.note = n;
        l.profondeur = profondeur;
        lignes.append(l);
        // The row is already added here, so a page found below itself shows once more but is not
        // unfolded. The set of ancestors is passed by value: siblings do not share it, and the
        // same page can unfold under both.
        if (!depliees.contains(n.id) || profondeur >= profondeurMax || ancetres.contains(n.id))
            return;
        ancetres.insert(n.id);
        for (const auto& s : sousPages.value(n.id))
            poser(s, profondeur + 1, ancetres);
    };
    for (const auto& section : sections) {
        if (!continuee || section.cle != *continuee) {
            LigneRecentes e;
            e.genre = LigneRecentes::Genre::entete;
            e.cle = section.cle;
            e.titre = section.titre;
            lignes.append(e);
        }
        for (const auto& n : section.notes)
            poser(n, 0, {});
    }
}

}  // namespace LignesDeLaListe

QList<LigneRecentes> lignesRecentes(const QList<ResumeNote>& notes, const QSet<QString>& depliees,
                                    const QHash<QString, QList<ResumeNote>>& sousPages) {
    QList<LigneRecentes> lignes;
    LignesDeLaListe::poserLesSections(lignes, sectionsDeNotes(notes), depliees, sousPages, nullptr);
    return lignes;
}

std::optional<QList<LigneRecentes>> lignesAjoutees(const QList<ResumeNote>& notes, const QSet<QString>& depliees,
                                                   const QHash<QString, QList<ResumeNote>>& sousPages,
                                                   const QSet<QString>& sections, const QString& derniere) {
    // With sections A and B shown, B last, notes keyed B then C are accepted: B's notes come
    // without a header, then C with one. Keys C then B, or A alone, give nothing.
    const QList<SectionNotes> nouvelles = sectionsDeNotes(notes);
    // Seule la première section des notes ajoutées peut continuer la dernière
    // montrée ; une note d'une section d'avant irait plus haut.
    for (qsizetype k = 0; k < nouvelles.size(); ++k)
        if (sections.contains(nouvelles[k].cle) && (k > 0 || nouvelles[k].cle != derniere))
            return std::nullopt;
    QList<LigneRecentes> lignes;
    LignesDeLaListe::poserLesSections(lignes, nouvelles, depliees, sousPages, &derniere);
    return lignes;
}
