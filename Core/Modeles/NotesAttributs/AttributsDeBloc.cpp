/*
 * Reads block attributes from an HTML comment, found either alone on a line or at the end of a
 * text. Both routes strip the comment's delimiters, refuse an interior that holds another
 * delimiter, and hand the rest to one token reader. That reader is all or nothing: one bad token
 * and the comment is treated as ordinary text. The end-of-text route works on views, and a thin
 * wrapper copies its result into an owned string.
 */
#include "Core/Modeles/NotesAttributs/AttributsDeBloc.h"

#include "Core/Modeles/NotesCouleurs/Teintes.h"
#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QList>

namespace {

// "-->" ou "<!--" dans le texte.
bool bordDeCommentaire(QStringView t) {
    // The bound guarantees three readable characters; the four-character "<!--" needs its own k +
    // 3 check.
    for (qsizetype k = 0; k + 2 < t.size(); ++k) {
        if (t[k] == u'-' && t[k + 1] == u'-' && t[k + 2] == u'>')
            return true;
        if (t[k] == u'<' && k + 3 < t.size() && t[k + 1] == u'!' && t[k + 2] == u'-' && t[k + 3] == u'-')
            return true;
    }
    return false;
}

// Six to sixteen characters: "ab12cd" passes, "ab12c" is too short.
bool identifiantValide(QStringView v) {
    if (v.size() < 6 || v.size() > 16)
        return false;
    for (QChar u : v)
        if (!Caracteres::estMinusculeOuChiffre(u))
            return false;
    return true;
}

}  // namespace

std::optional<AttributsDeBloc> lireAttributs(QStringView interieur) {
    if (interieur.isEmpty() || interieur.front() == u' ' || interieur.back() == u' ')
        return std::nullopt;
    AttributsDeBloc a;
    bool vus[3] = {false, false, false};
    // The last token leaves debut at size + 1, which ends the loop: for "id:ab12cd", blanc stops
    // at 9 and debut becomes 10.
    for (qsizetype debut = 0; debut <= interieur.size();) {
        // Des jetons courts : des boucles simples plutôt que des recherches.
        qsizetype blanc = debut;
        while (blanc < interieur.size() && interieur[blanc] != u' ')
            ++blanc;
        const QStringView jeton = interieur.sliced(debut, blanc - debut);
        debut = blanc + 1;
        qsizetype deuxPoints = 0;
        while (deuxPoints < jeton.size() && jeton[deuxPoints] != u':')
            ++deuxPoints;
        // Refuses an empty key or a missing colon. Two spaces in a row also end here, since they
        // produce an empty token.
        if (deuxPoints < 1 || deuxPoints == jeton.size())
            return std::nullopt;
        const QStringView cle = jeton.left(deuxPoints);
        const QStringView valeur = jeton.mid(deuxPoints + 1);
        int n;
        if (cle == u"couleur") {
            if (!estCouleurDeBloc(valeur))
                return std::nullopt;
            n = 0;
            a.couleur = valeur.toString();
        } else if (cle == u"entete") {
            if (valeur != u"non")
                return std::nullopt;
            n = 1;
            a.entete = valeur.toString();
        } else if (cle == u"id") {
            if (!identifiantValide(valeur))
                return std::nullopt;
            n = 2;
            a.id = valeur.toString();
        } else {
            return std::nullopt;
        }
        // A repeated key voids the whole comment, even with the same value; a was already
        // overwritten, but it is dropped.
        if (vus[n])
            return std::nullopt;
        vus[n] = true;
    }
    return a;
}

std::optional<AttributsDeBloc> ligneDAttributs(QStringView ligne) {
    // Le rognage n'ôte que des blancs : un autre premier caractère que "<" suffit à conclure.
    if (!ligne.isEmpty() && ligne[0] != u'<' && !Caracteres::estBlanc(ligne[0]))
        return std::nullopt;
    const QStringView t = Caracteres::sansBlancs(ligne);
    // More than six characters are needed so that the opening and closing cannot share dashes, as
    // they would in "<!-->".
    if (t.size() <= 6 || t[0] != u'<' || !t.startsWith(u"<!--") || !t.endsWith(u"-->"))
        return std::nullopt;
    const QStringView interieur = t.mid(4, t.size() - 7);
    if (bordDeCommentaire(interieur))
        return std::nullopt;
    return lireAttributs(interieur);
}

VueEtAttributs vueSansAttributsEnFin(QStringView texte) {
    qsizetype fin = texte.size();
    while (fin > 0 && Caracteres::estEspaceOuTab(texte[fin - 1]))
        --fin;
    const VueEtAttributs inchange{texte, {}};
    // On failure the text comes back whole, trailing blanks included, not cut at fin.
    if (fin < 7 || texte[fin - 1] != u'>' || texte.mid(fin - 3, 3) != u"-->")
        return inchange;
    // Le dernier "<!--" qui finit avant le "-->" final.
    qsizetype debut = fin - 7;
    // The opening takes four characters and must end by fin - 3, so the search starts at fin - 7.
    // In "Titre <!--id:ab12cd-->", fin is 22; the search goes from 15 back to 6.
    while (debut >= 0 && !(texte[debut] == u'<' && texte[debut + 1] == u'!' && texte[debut + 2] == u'-' &&
                           texte[debut + 3] == u'-'))
        --debut;
    if (debut < 0)
        return inchange;
    const QStringView interieur = texte.mid(debut + 4, fin - 3 - (debut + 4));
    // The search took the last opening, so what this can still catch is an earlier "-->", as in
    // "<!--a--> b-->".
    if (bordDeCommentaire(interieur))
        return inchange;
    auto a = lireAttributs(interieur);
    if (!a)
        return inchange;
    qsizetype avant = debut;
    while (avant > 0 && Caracteres::estEspaceOuTab(texte[avant - 1]))
        --avant;
    // The result is always a prefix of texte; callers rely on this to shorten their own string by
    // size alone.
    return {texte.left(avant), std::move(*a)};
}

TexteEtAttributs attributsEnFin(QStringView texte) {
    VueEtAttributs v = vueSansAttributsEnFin(texte);
    return {v.texte.toString(), std::move(v.attributs)};
}
