#include "Core/Modeles/Notes/EntreeSommaire.h"

#include "Core/Modeles/NotesCouleurs/PlageEnLigne.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Modeles/Texte/Hachage.h"

size_t qHash(const NoteAnnexe& a, size_t graine) {
    return Hachage::champs(graine, a.kind, a.chars);
}

QList<EntreeSommaire> sommaireDeNote(QStringView markdown, const QList<NoteAnnexe>& annexes) {
    constexpr qsizetype titresAuPlus = 60;
    QList<EntreeSommaire> entrees;
    qint64 rang = 0;
    bool dansLeCode = false;
    for (QStringView brute : markdown.split(u'\n')) {
        if (entrees.size() >= titresAuPlus)
            break;
        const QStringView l = Caracteres::sansBlancs(brute);
        if (l.startsWith(u"```") || l.startsWith(u"~~~")) {
            dansLeCode = !dansLeCode;
            continue;
        }
        if (dansLeCode || l.isEmpty())
            continue;
        qsizetype n = 0;
        while (n < l.size() && l[n] == u'#')
            ++n;
        if (n < 1 || n > 3 || n >= l.size() || (l[n] != u' ' && l[n] != u'\t'))
            continue;
        const QString propre = sansMiseEnForme(Caracteres::sansBlancs(l.mid(n)).toString());
        const QString texte = Caracteres::premiersCaracteres(propre.split(u' ', Qt::SkipEmptyParts).join(u' '), 120);
        if (texte.isEmpty())
            continue;
        entrees.append({u"titre"_qs, n, texte, rang++, QString(), 0});
    }
    const qsizetype titres = entrees.size();
    for (const NoteAnnexe& a : annexes)
        if (!a.kind.isEmpty())
            entrees.append({u"annexe"_qs, 0, QString(), 0, a.kind, std::max<qint64>(a.chars, 0)});
    if (titres < 2 && entrees.size() == titres)
        return {};
    return entrees;
}

QList<BarreSommaire> barresDuSommaire(const QList<EntreeSommaire>& entrees) {
    std::optional<qint64> minimum;
    for (const EntreeSommaire& e : entrees)
        if (e.genre == u"titre")
            minimum = minimum ? std::min(*minimum, e.niveau) : e.niveau;
    QList<BarreSommaire> barres;
    for (const EntreeSommaire& e : entrees)
        if (e.genre == u"titre")
            barres.append({e.rang, e.texte, std::min<qint64>(e.niveau - *minimum, 2)});
    return barres;
}

std::optional<qint64> barreActive(const QList<BarreSommaire>& barres, qint64 rangCourant) {
    if (barres.isEmpty())
        return std::nullopt;
    qint64 r = barres[0].rang;
    for (const BarreSommaire& b : barres)
        if (b.rang <= rangCourant)
            r = b.rang;
    return r;
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(NoteAnnexe)
QUOREL_JSON_CODEC(AnnexeNote)
