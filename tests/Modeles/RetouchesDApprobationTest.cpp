// Les retouches d'une approbation et les textes d'une carte.

#include "Core/Modeles/VuesServies/RetouchesDApprobation.h"

#include <gtest/gtest.h>

namespace {

// By default a passage is a modification ticked from the start, so the tests spell out only what
// departs from that.
PassageDeCarte passage(qint64 operation, const QString& genre = QStringLiteral("modifie"), bool coche = true) {
    PassageDeCarte p;
    p.operation = operation;
    p.genre = genre;
    p.cocheParDefaut = coche;
    return p;
}

}  // namespace

TEST(SelectionDePassages, choixDefautsEtPassagesDeForme) {
    // Listed out of order on purpose: the selection comes back sorted by operation. Passages 2 and
    // 4 are not ticked by default, and 2 is of the "change" kind.
    const QList<PassageDeCarte> passages = {passage(3), passage(1), passage(2, QStringLiteral("change"), false),
                                            passage(4, QStringLiteral("ajout"), false)};
    SelectionDePassages s;
    EXPECT_EQ(s.selection(passages), (QList<qint64>{1, 3}));
    // An explicit choice overrides the default, so 3 goes away. Passage 2 stays out even when
    // chosen: the "change" kind is never part of the selection here.
    s.choix.insert(3, false);
    s.choix.insert(2, true);
    EXPECT_EQ(s.selection(passages), (QList<qint64>{1}));
    // Ticks 1, 3 and 4 over earlier choices, again without passage 2.
    s.toutSelectionner(passages);
    EXPECT_EQ(s.selection(passages), (QList<qint64>{1, 3, 4}));
    EXPECT_FALSE(SelectionDePassages{}.choix.contains(2));
}

TEST(RetouchesDApprobation, objetEtTexteSeulementModifiablesEtChanges) {
    CorpsDeMessage corps;
    corps.objet = QStringLiteral("Devis");
    corps.texte = QStringLiteral("Bonjour");
    corps.objetModifiable = true;
    // Nothing comes back for either field: the subject may be edited but has not changed, and the
    // text has changed but may not be edited. An empty result means there is no edit to send.
    auto [objet, texte] = RetouchesDApprobation::duMessage(corps, QStringLiteral("Devis"), QStringLiteral("Salut"));
    EXPECT_EQ(objet, std::nullopt);
    EXPECT_EQ(texte, std::nullopt);
    std::tie(objet, texte) = RetouchesDApprobation::duMessage(corps, QStringLiteral("Devis 2"), std::nullopt);
    EXPECT_EQ(objet, QStringLiteral("Devis 2"));
    // The permissions are swapped: the same new subject is now ignored and the new text is kept.
    corps.objetModifiable = false;
    corps.texteModifiable = true;
    std::tie(objet, texte) =
        RetouchesDApprobation::duMessage(corps, QStringLiteral("Devis 2"), QStringLiteral("Salut"));
    EXPECT_EQ(objet, std::nullopt);
    EXPECT_EQ(texte, QStringLiteral("Salut"));
}

TEST(RetouchesDApprobation, bornerSansCouperUnCaractere) {
    struct Cas {
        QString texte;
        qsizetype limite;
        QString attendu;
    };
    // The limit counts UTF-16 units, but the cut falls between whole characters. The emoji takes
    // two units, so "ab" plus the emoji needs 4 and a limit of 3 leaves "ab". In the last row a
    // cut at 2 would part the "e" from its accent, so both go.
    const Cas cas[] = {
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},     {QStringLiteral("abcd"), 3, QStringLiteral("abc")},
        {QStringLiteral("ab😀"), 3, QStringLiteral("ab")},      {QStringLiteral("ab😀"), 4, QStringLiteral("ab😀")},
        {QStringLiteral("ae\u0301z"), 2, QStringLiteral("a")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(RetouchesDApprobation::borner(c.texte, c.limite), c.attendu) << c.texte.toStdString();
    // A run of line breaks becomes a single space.
    EXPECT_EQ(RetouchesDApprobation::objetSurUneLigne(QStringLiteral("Ligne un\n\nLigne deux")),
              QStringLiteral("Ligne un Ligne deux"));
    // The subject is also capped, at 500 units.
    EXPECT_EQ(RetouchesDApprobation::objetSurUneLigne(QString(600, u'a')), QString(500, u'a'));
}

TEST(FormatsDeCarte, lesTextesDesPassagesEtDesVerbes) {
    struct Cas {
        qint64 retenus;
        qint64 total;
        QString attendu;
    };
    // Zero passages and zero retained are worded differently. When all are retained the total
    // stands alone, and a count above the total is brought down to it: 5 of 3 reads "3 passages".
    // Large numbers get no thousands separator.
    const Cas passages[] = {
        {0, 0, QStringLiteral("Aucun passage")},
        {0, 3, QStringLiteral("Aucun passage retenu")},
        {1, 3, QStringLiteral("1 sur 3 retenu")},
        {2, 3, QStringLiteral("2 sur 3 retenus")},
        {5, 3, QStringLiteral("3 passages")},
        {1, 1, QStringLiteral("1 passage")},
        {1200, 1500, QStringLiteral("1200 sur 1500 retenus")},
    };
    for (const auto& c : passages)
        EXPECT_EQ(FormatsDeCarte::passagesRetenus(c.retenus, c.total), c.attendu);

    struct Verbe {
        qint64 retenus;
        qint64 total;
        bool replie;
        QString attendu;
    };
    // The folded form shortens "2 sur 5" to "(2)". The count is left out when nothing or exactly
    // everything is retained, and 7 of 5 displays 5.
    const Verbe verbes[] = {
        {2, 5, true, QStringLiteral("Appliquer (2)")}, {2, 5, false, QStringLiteral("Appliquer 2 sur 5")},
        {5, 5, false, QStringLiteral("Appliquer")},    {1, 1, true, QStringLiteral("Appliquer")},
        {0, 4, true, QStringLiteral("Appliquer")},     {7, 5, true, QStringLiteral("Appliquer (5)")},
    };
    for (const auto& c : verbes)
        EXPECT_EQ(FormatsDeCarte::verbeAppliquer(c.retenus, c.total, c.replie), c.attendu);

    // A blank title leaves the count alone, without the middle dot that joins the two in the next
    // check.
    EXPECT_EQ(FormatsDeCarte::sousTitreDeNote(QStringLiteral("   "), 1, 3), QStringLiteral("1 sur 3 retenu"));
    EXPECT_EQ(FormatsDeCarte::sousTitreDeNote(QStringLiteral(" Budget\n"), 2, 2),
              QStringLiteral("Budget \u00B7 2 passages"));
    // A blank subject gives the generic wording; otherwise the subject is quoted with its inner
    // runs of whitespace reduced to one space.
    EXPECT_EQ(FormatsDeCarte::titreDEnvoi(QStringLiteral(" \n\t ")), QStringLiteral("Envoyer un message"));
    EXPECT_EQ(FormatsDeCarte::titreDEnvoi(QStringLiteral("Devis\n  mars")), QStringLiteral("Envoyer « Devis mars »"));
}
