#include "Core/ListeDeRecettes/SurlignageDeTitre.h"

#include "Core/Modeles/Texte/Caracteres.h"

#include <QtCore/QHash>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <string>
#include <vector>

namespace {

// Un caractère plié à lui seul : sa casse (pliage complet), puis ses
// diacritiques (décomposition canonique, marques non espaçantes ôtées). La
// chasse, les ligatures, la ponctuation et les blancs restent ce qu'ils sont.
std::u32string plier(QStringView caractere) {
    if (caractere.size() == 1 && caractere[0].unicode() < 0x80) {
        const char16_t u = caractere[0].unicode();
        return std::u32string(1, u >= u'A' && u <= u'Z' ? char32_t(u - u'A' + u'a') : char32_t(u));
    }
    std::vector<UChar> sortie(static_cast<std::size_t>(caractere.size()) * 3 + 4);
    UErrorCode erreur = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(sortie.data(), static_cast<int32_t>(sortie.size()),
                                    reinterpret_cast<const UChar*>(caractere.utf16()),
                                    static_cast<int32_t>(caractere.size()), U_FOLD_CASE_DEFAULT, &erreur);
    const QString casse = U_FAILURE(erreur) ? caractere.toString().toCaseFolded()
                                            : QString(reinterpret_cast<const QChar*>(sortie.data()), n);
    std::u32string plie;
    for (char32_t s : casse.normalized(QString::NormalizationForm_D).toUcs4())
        if (u_charType(static_cast<UChar32>(s)) != U_NON_SPACING_MARK)
            plie.push_back(s);
    return plie;
}

// Le même pliage, retenu pour chaque caractère d'une seule unité : un titre
// repasse sans cesse par les mêmes lettres accentuées (au plus 65 536 entrées).
std::u32string plierRetenu(QStringView caractere) {
    if (caractere.size() != 1 || caractere[0].unicode() < 0x80)
        return plier(caractere);
    thread_local QHash<char16_t, std::u32string> retenus;
    const char16_t u = caractere[0].unicode();
    const auto it = retenus.constFind(u);
    if (it != retenus.cend())
        return *it;
    return *retenus.insert(u, plier(caractere));
}

}  // namespace

std::optional<Surlignage::Passage> Surlignage::passage(const QString& texte, const QString& recherche) {
    const QStringView requete = Caracteres::sansBlancsNiFinsDeLigne(recherche);
    std::u32string cherche;
    for (qsizetype p = 0; p < requete.size();) {
        const qsizetype fin = Caracteres::finDuCaractere(requete, p);
        cherche += plierRetenu(requete.sliced(p, fin - p));
        p = fin;
    }
    if (cherche.empty())
        return std::nullopt;
    // Les caractères du titre pliés un à un : où chacun commence dans le titre
    // et dans le texte plié, et la longueur de son morceau.
    struct Morceau {
        qsizetype debut;
        std::size_t plie;
        std::size_t longueur;
    };
    std::vector<Morceau> morceaux;
    morceaux.reserve(static_cast<std::size_t>(texte.size()));
    std::u32string plie;
    plie.reserve(static_cast<std::size_t>(texte.size()));
    for (qsizetype p = 0; p < texte.size();) {
        const qsizetype fin = Caracteres::finDuCaractere(texte, p);
        const std::u32string m = plierRetenu(QStringView(texte).sliced(p, fin - p));
        morceaux.push_back({p, plie.size(), m.size()});
        plie += m;
        p = fin;
    }
    const std::size_t s = plie.find(cherche);
    if (s == std::u32string::npos)
        return std::nullopt;
    const std::size_t e = s + cherche.size();
    // Le passage : du caractère où tombe le début jusqu'au premier qui commence
    // à la fin ou au-delà ; toujours des caractères entiers du titre.
    std::size_t i = 0;
    while (i < morceaux.size() && s >= morceaux[i].plie + morceaux[i].longueur)
        ++i;
    std::size_t j = i;
    while (j < morceaux.size() && morceaux[j].plie < e)
        ++j;
    const qsizetype debut = i < morceaux.size() ? morceaux[i].debut : texte.size();
    const qsizetype finPassage = j < morceaux.size() ? morceaux[j].debut : texte.size();
    return Passage{texte.left(debut), texte.mid(debut, finPassage - debut), texte.mid(finPassage)};
}
