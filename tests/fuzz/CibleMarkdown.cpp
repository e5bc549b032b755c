// Le découpeur de Markdown : aucun caractère de contenu ne se perd. Les
// lettres hors ASCII ne servent jamais de balisage : chacune se retrouve dans
// un champ de texte d'un bloc. Les chiffres hors ASCII non plus, sauf les un
// ou deux d'un numéro de liste (« ߃. », lu 0, comme tout chiffre non ASCII).
#include "Core/Modeles/NotesBlocs/Decoupeur.h"
#include "tests/fuzz/Cibles.h"

#include <QtCore/QHash>

namespace {

void compter(QHash<char32_t, qsizetype>& n, const QString& t, int signe) {
    for (const char32_t c : t.toUcs4()) {
        if (c < 0x80 || !QChar::isLetterOrNumber(c))
            continue;
        n[c] += signe;
    }
}

}  // namespace

void Fuzz::markdown(const QByteArray& octets) {
    const QString t = texte(octets);
    const QList<BlocNote> blocs = parserBlocs(t);
    QHash<char32_t, qsizetype> n;
    compter(n, t, 1);
    qsizetype numeros = 0;
    for (const auto& b : blocs) {
        if (b.nature == NatureBloc::numero)
            ++numeros;
        for (const QString* champ :
             {&b.texte, &b.langue, &b.cible, &b.couleur, &b.identifiant, &b.variante, &b.legende})
            compter(n, *champ, -1);
    }
    qsizetype chiffresPerdus = 0;
    for (auto it = n.cbegin(); it != n.cend(); ++it) {
        if (it.value() <= 0)
            continue;
        if (QChar::isLetter(it.key()))
            exiger(false, "une lettre de contenu perdue");
        else
            chiffresPerdus += it.value();
    }
    exiger(chiffresPerdus <= 2 * numeros, "un chiffre de contenu perdu hors d'un numéro de liste");
    exiger(memeMarkdown(t, t), "un texte différent de lui-même");
}
