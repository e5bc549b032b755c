#include "Core/NotesView/LignesDeLaListe.h"

#include "Core/Apparence/Format.h"

#include <functional>

QString LigneRecentes::identite() const {
    if (genre == Genre::entete)
        return QStringLiteral("s-") + cle;
    return profondeur == 0 ? note.id : note.id + u'@' + QString::number(profondeur);
}

QList<SectionNotes> sectionsDeNotes(const QList<ResumeNote>& notes) {
    QList<SectionNotes> sections;
    QHash<QString, qsizetype> rangs;
    for (const auto& n : notes) {
        const Format::Section s = Format::sectionDate(n.updatedAt);
        auto it = rangs.constFind(s.cle);
        if (it == rangs.constEnd()) {
            it = rangs.insert(s.cle, sections.size());
            sections.append(SectionNotes{s.cle, s.titre, {}});
        }
        sections[*it].notes.append(n);
    }
    return sections;
}

QList<LigneRecentes> lignesRecentes(const QList<ResumeNote>& notes, const QSet<QString>& depliees,
                                    const QHash<QString, QList<ResumeNote>>& sousPages) {
    QList<LigneRecentes> lignes;
    std::function<void(const ResumeNote&, int, QSet<QString>)> poser = [&](const ResumeNote& n, int profondeur,
                                                                           QSet<QString> ancetres) {
        LigneRecentes l;
        l.note = n;
        l.profondeur = profondeur;
        lignes.append(l);
        if (!depliees.contains(n.id) || profondeur >= profondeurMax || ancetres.contains(n.id))
            return;
        ancetres.insert(n.id);
        for (const auto& s : sousPages.value(n.id))
            poser(s, profondeur + 1, ancetres);
    };
    for (const auto& section : sectionsDeNotes(notes)) {
        LigneRecentes e;
        e.genre = LigneRecentes::Genre::entete;
        e.cle = section.cle;
        e.titre = section.titre;
        lignes.append(e);
        for (const auto& n : section.notes)
            poser(n, 0, {});
    }
    return lignes;
}
