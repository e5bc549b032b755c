// Le découpeur de Markdown : aucun caractère de contenu ne se perd. Les
// lettres et chiffres hors ASCII ne servent jamais de balisage : chacun se
// retrouve dans un champ de texte d'un bloc.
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
    for (const auto& b : blocs)
        for (const QString* champ :
             {&b.texte, &b.langue, &b.cible, &b.couleur, &b.identifiant, &b.variante, &b.legende})
            compter(n, *champ, -1);
    for (auto it = n.cbegin(); it != n.cend(); ++it)
        exiger(it.value() <= 0, "un caractère de contenu perdu");
    exiger(memeMarkdown(t, t), "un texte différent de lui-même");
}
