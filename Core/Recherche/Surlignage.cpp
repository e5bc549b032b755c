/*
 * Cuts a question into terms, then looks for each one in the folded form of a passage and converts
 * the matches back into positions in the original text.
 */
#include "Core/Recherche/Surlignage.h"

#include "Core/Modeles/Texte/Caracteres.h"
#include "LecteurCommun/Pliage.h"

QStringList Surlignage::termes(const QString& requete) {
    QStringList retenus;
    QString morceau;
    const auto garder = [&] {
        if (Caracteres::nombreDeCaracteres(morceau) >= kCaracteresMinimum)
            retenus << morceau;
        morceau.clear();
    };
    for (qsizetype i = 0; i < requete.size(); ++i) {
        char32_t c = requete[i].unicode();
        qsizetype n = 1;
        // A surrogate pair is classified as one code point and kept whole; i then skips its second
        // half.
        if (requete[i].isHighSurrogate() && i + 1 < requete.size() && requete[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(requete[i], requete[i + 1]);
            n = 2;
        }
        if (Caracteres::estAlphanumerique(c))
            morceau += requete.mid(i, n);
        else
            garder();
        i += n - 1;
    }
    // The last piece has no separator after it. "le budget-2024" yields "budget" and "2024", while
    // "le" is too short.
    garder();
    return retenus;
}

QList<PlageSurlignee> surligne(const QString& passage, const QString& requete) {
    QList<PlageSurlignee> plages;
    const QStringList cherches = Surlignage::termes(requete);
    if (cherches.isEmpty() || passage.isEmpty())
        return plages;
    const Lecteur::Pliage plie(passage);
    for (const QString& terme : cherches) {
        const std::u32string t = Lecteur::Pliage(terme).scalaires;
        // An empty term would match without moving position forward, and the loop would not end.
        if (t.empty())
            continue;
        std::size_t position = 0;
        while (position < plie.scalaires.size()) {
            const std::size_t trouve = plie.scalaires.find(t, position);
            if (trouve == std::u32string::npos)
                break;
            // Folded indices differ from passage offsets, hence debuts and fins. Six scalars found
            // at 4 cover 4 to 9, and the search resumes at 10.
            const std::size_t dernier = trouve + t.size() - 1;
            plages.push_back({plie.debuts[trouve], plie.fins[dernier]});
            position = trouve + t.size();
        }
    }
    return plages;
}
