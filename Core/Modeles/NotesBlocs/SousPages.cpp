/*
 * Builds what is shown for a sub-page block and for the trail of parent pages. carte resolves the
 * block's link to a note id and looks that id up among the pages served with the note, while
 * maillons maps the trail one for one, in the order given.
 */
#include "Core/Modeles/NotesBlocs/SousPages.h"

#include "Core/Modeles/NotesBlocs/LiensNote.h"

namespace SousPages {

namespace {

QString ouSansTitre(const QString& t) {
    return t.isEmpty() ? QStringLiteral("Sans titre") : t;
}

std::optional<QString> nonVide(const std::optional<QString>& s) {
    if (s && !s->isEmpty())
        return s;
    return std::nullopt;
}

}  // namespace

Carte carte(const BlocNote& bloc, const std::optional<QList<PageDeNote>>& pages) {
    // situation has no default value, so each branch below has to set it before c is returned.
    Carte c;
    c.id = noteIdDuLien(bloc.cible, originesDeLApplication());
    // Absent pages are not the same as an empty list: without the list the block's own text serves
    // as title, whereas an empty list makes the page introuvable.
    if (!pages) {
        c.situation = Situation::nonVerifiee;
        c.titre = ouSansTitre(bloc.texte);
    } else {
        const PageDeNote* servie = nullptr;
        if (c.id)
            for (const PageDeNote& p : *pages)
                if (p.id == *c.id) {
                    servie = &p;
                    break;
                }
        if (!servie) {
            c.situation = Situation::introuvable;
            c.titre = QStringLiteral("Page introuvable");
            c.nomAccessible = c.titre;
            return c;
        }
        c.situation = Situation::connue;
        c.titre = ouSansTitre(servie->titre);
        c.icone = nonVide(servie->icone);
    }
    c.nomAccessible = u"Page "_qs + c.titre;
    c.aide = QStringLiteral("Ouvre la sous-page");
    return c;
}

QList<Maillon> maillons(const QList<PageDeNote>& fil) {
    QList<Maillon> r;
    for (const PageDeNote& p : fil)
        r << Maillon{p.id, ouSansTitre(p.titre), nonVide(p.icone), u"Ouvrir la page parente "_qs + p.titre};
    return r;
}

}  // namespace SousPages
