/*
 * Produces Markdown notes from one fixed list of fragments, in three ways: handwritten notes with
 * edge cases, seeded random mixtures, and one long note of a requested size. The random ways pick
 * fragments by position in the list, so the same arguments give the same notes as long as the list
 * and the sequence of draws stay unchanged. Adding, removing or moving a fragment therefore
 * changes what a given seed yields.
 */
#include "CorpusNotes.h"

#include <QtCore/QRandomGenerator>

namespace Corpus {

namespace {

// Built on the first call and then shared by reference, so callers copy before they modify. Some
// fragments are near misses on purpose, such as "#sans espace" or a table without its dashes row.
const QStringList& fragments() {
    static const QStringList f = {
        u"# Réunion du lundi <!--couleur:bleu id:titre01-->"_qs,
        u"## Décisions"_qs,
        u"### Détails\t"_qs,
        u"Un paragraphe simple\nsur deux lignes  "_qs,
        u"  Texte avec <u>souligné</u> et <span style=\"color:red\">couleur</span>"_qs,
        u"- premier point\n- second point <!--id:puce01-->\n  - sous-point\n    - encore\n      - profond\n        - trop profond"_qs,
        u"1. un\n2. deux\n   - puce dedans\n3. trois"_qs,
        u"7) sept\n8) huit"_qs,
        u"- [ ] à faire\n- [x] fait\n* [X] Fait aussi"_qs,
        u"> une citation\n> sur deux lignes"_qs,
        u"> [!WARNING]\n> Attention au délai <!--couleur:jaune-->"_qs,
        u"> [!tip]\n> Astuce"_qs,
        u"```python\ndef f():\n    return 1\n```"_qs,
        u"~~~~\n```\ncode dans le code\n```\n~~~~\n\n<!--id:code01-->"_qs,
        u"---"_qs,
        u"***\n<!--id:sep001-->"_qs,
        u"| Nom | Rôle |\n| --- | --- |\n| Zoé | chef \\| adjointe |\n| Ana |  |"_qs,
        u"|a|b|\n|:-|-:|\n|1|2|\n\n<!--entete:non id:tab001-->"_qs,
        u"| pas | un tableau |\n| juste | des barres |"_qs,
        u"<div class=\"x\">\n  <p>HTML brut</p>\n</div>"_qs,
        u"<details open data-id=\"togg01\">\n<summary>Dépliable HTML</summary>\nContenu\n</details>"_qs,
        u"<details data-couleur=\"vert\" data-id=\"cont01\"><summary>Section</summary>\n\n- dedans\n\nParagraphe dedans\n\n</details>"_qs,
        u"<details><summary>Externe</summary>\n\n<details data-couleur=\"fond-rose\"><summary>Interne</summary>\n\n"
        "Texte interne\n\n</details>\n\nFin externe\n\n</details>"_qs,
        u"![Schéma](/api/files/img01/schema.png#largeur=480 \"Le \\\"schéma\\\"\") <!--id:image1-->"_qs,
        u"[Compte rendu](/api/files/fic01 \"PDF\")"_qs,
        u"[Sous-note](/assistant/notes/n_42 \"page\")"_qs,
        u"[lien ordinaire](https://exemple.fr)"_qs,
        u":::info\nbloc à trois deux-points\n:::"_qs,
        u"Émoji 👩🏽‍💻 et drapeaux 🇫🇷🇩🇪, e\u0301 composé, 中文, العربية ١٢٣"_qs,
        u"٣. numéro arabe\n١٢) autre"_qs,
        u"Paragraphe <!--couleur:rouge id:para01-->"_qs,
        u"<!--couleur:vert-->"_qs,
        u"#sans espace\n####quatre"_qs,
        u"100. pas une liste\n- [y] pas une case"_qs,
        u"\t\tindenté par tabulations\n\u00A0espace insécable"_qs,
        u"Ligne avec fin CRLF\r\nsuite\rancien Mac"_qs,
    };
    return f;
}

}  // namespace

QStringList notesEcrites() {
    QStringList notes = fragments();
    // Joined by blank lines, the fragments stay apart; joined by single line breaks on the next
    // line, neighbours touch and one block has to interrupt another.
    notes.append(fragments().join(u"\n\n"_qs));
    notes.append(fragments().join(u"\n"_qs));
    notes.append(u""_qs);
    notes.append(u"\n\n\n"_qs);
    // An unclosed fence and, just after, an unclosed container cover input that ends too early.
    notes.append(u"```\nclôture jamais fermée\n# pas un titre"_qs);
    notes.append(u"<details><summary>Jamais fermé</summary>\n\n- x"_qs);
    return notes;
}

// Returns an empty list when combien is zero or negative. Each call to bounded() advances the
// generator, so adding or moving one draw changes everything that follows for the same seed.
QStringList notesTirees(int combien, int graine) {
    QRandomGenerator alea(static_cast<quint32>(graine));
    const QStringList& f = fragments();
    const QStringList separateurs = {u"\n"_qs, u"\n\n"_qs, u"\n\n\n"_qs, u"\r\n"_qs, u"\n  \n"_qs};
    QStringList notes;
    for (int n = 0; n < combien; ++n) {
        QString note;
        // bounded(25) gives 0 to 24, hence 1 to 25 blocks and never an empty note.
        const int blocs = 1 + static_cast<int>(alea.bounded(25));
        for (int b = 0; b < blocs; ++b) {
            QString morceau = f[static_cast<qsizetype>(alea.bounded(static_cast<int>(f.size())))];
            // About one piece in six gets 0 to 4 spaces in front. They shift its first line only,
            // and a draw of 0 changes nothing.
            if (alea.bounded(6) == 0)
                morceau.prepend(QString(static_cast<qsizetype>(alea.bounded(5)), u' '));
            // Parfois un conteneur autour du morceau.
            if (alea.bounded(8) == 0)
                morceau =
                    u"<details data-couleur=\"bleu\"><summary>Groupe</summary>\n\n"_qs + morceau + u"\n\n</details>"_qs;
            note += morceau;
            // A separator also follows the last piece, so these notes end with a line break.
            note += separateurs[static_cast<qsizetype>(alea.bounded(static_cast<int>(separateurs.size())))];
        }
        notes.append(note);
    }
    return notes;
}

QString grandeNote(qsizetype octets) {
    // The seed is a constant, so a given size always yields the same note and measurements stay
    // comparable.
    QRandomGenerator alea(42);
    const QStringList& f = fragments();
    QString note;
    qsizetype taille = 0;
    // Stops at the first whole fragment that reaches the size, so the result may overshoot but is
    // never cut inside a block. Zero or a negative size gives an empty note.
    while (taille < octets) {
        const QString& morceau = f[static_cast<qsizetype>(alea.bounded(static_cast<int>(f.size())))];
        note += morceau;
        note += u"\n\n"_qs;
        // Counts UTF-8 bytes, not QString units: "é" is 1 unit but 2 bytes. The 2 stands for the
        // two line breaks.
        taille += morceau.toUtf8().size() + 2;
    }
    return note;
}

}  // namespace Corpus
