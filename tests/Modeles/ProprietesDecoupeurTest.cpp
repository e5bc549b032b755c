// Propriétés du découpage sur tout un corpus : aucun mot du texte ne se perd,
// les blocs bruts, tableaux et codes gardent leurs lignes telles quelles, et un
// tableau réécrit sans changement reste identique octet pour octet.

#include "Core/Modeles/NotesBlocs/Decoupeur.h"
#include "Core/Modeles/NotesBlocs/TableauMarkdown.h"
#include "CorpusNotes.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList corpus() {
    QStringList c = Corpus::notesEcrites();
    c += Corpus::notesTirees(300, 7);
    c.append(Corpus::grandeNote(64 * 1024));
    return c;
}

QString normaliser(const QString& t) {
    QString n = t;
    n.replace(u"\r\n"_qs, u"\n"_qs);
    n.replace(u'\r', u'\n');
    return n;
}

QHash<QString, int> mots(const QString& texte) {
    static const QRegularExpression mot(u"[\\p{L}\\p{M}\\p{N}_]+"_qs, QRegularExpression::UseUnicodePropertiesOption);
    QHash<QString, int> compte;
    for (auto it = mot.globalMatch(texte); it.hasNext();)
        ++compte[it.next().captured()];
    return compte;
}

// Ce que le découpage retire par construction : balisage des conteneurs, titres
// de sous-page, marques de case, numéros de liste.
bool motDeBalisage(const QString& m) {
    static const QSet<QString> balisage = {u"details"_qs, u"summary"_qs, u"data"_qs, u"id"_qs,
                                           u"couleur"_qs, u"page"_qs,    u"x"_qs,    u"X"_qs};
    if (balisage.contains(m))
        return true;
    for (QChar u : m)
        if (!u.isDigit())
            return false;
    return true;
}

}  // namespace

TEST(ProprietesDecoupeur, aucunMotNeSePerd) {
    // Les identifiants en double sont effacés : ceux des attributs ne comptent pas.
    static const QRegularExpression commentaires(u"<!--.*?-->|data-id=\"[a-z0-9]*\""_qs);
    for (const QString& note : corpus()) {
        const QList<BlocNote> blocs = parserBlocs(note);
        QStringList champs;
        for (const BlocNote& b : blocs)
            champs << b.texte << b.langue << b.cible << b.legende << b.variante << b.couleur << b.identifiant;
        const QHash<QString, int> sortie = mots(champs.join(u'\n'));
        QString entree = note;
        entree.remove(commentaires);
        const QHash<QString, int> attendus = mots(entree);
        for (auto it = attendus.cbegin(); it != attendus.cend(); ++it) {
            if (motDeBalisage(it.key()))
                continue;
            ASSERT_GE(sortie.value(it.key()), it.value())
                << "mot perdu : " << it.key().toStdString() << "\ndans : " << note.left(2000).toStdString();
        }
    }
}

namespace {

// Les caractères de contenu, comptés un à un : lettres et marques de toute
// écriture, symboles (émojis compris), ponctuation non ASCII, caractères de
// format (liant des émojis). Les chiffres décimaux (numéros de liste), les
// blancs et la ponctuation ASCII (balisage) ne comptent pas.
QHash<char32_t, int> caracteresDeContenu(const QString& texte) {
    QHash<char32_t, int> compte;
    for (const char32_t c : texte.toUcs4()) {
        const auto categorie = QChar::category(c);
        if (c < 0x80 && !QChar::isLetter(c))
            continue;
        if (categorie == QChar::Number_DecimalDigit || QChar::isSpace(c) || categorie == QChar::Other_Control)
            continue;
        ++compte[c];
    }
    return compte;
}

}  // namespace

TEST(ProprietesDecoupeur, aucunCaractereDeContenuNeSePerd) {
    // Le balisage que le découpage consomme par construction : commentaires
    // d'attributs, ouvertures et fermetures des conteneurs, marques de case,
    // titre "page" des sous-pages.
    static const QRegularExpression balisage(u"<!--.*?-->|</?details\\b[^>]*>|</?summary>|\\[[ xX]\\]|\"page\""_qs);
    for (const QString& note : corpus()) {
        QStringList champs;
        for (const BlocNote& b : parserBlocs(note))
            champs << b.texte << b.langue << b.cible << b.legende << b.variante << b.couleur << b.identifiant;
        const QHash<char32_t, int> sortie = caracteresDeContenu(champs.join(u'\n'));
        QString entree = note;
        entree.remove(balisage);
        const QHash<char32_t, int> attendus = caracteresDeContenu(entree);
        for (auto it = attendus.cbegin(); it != attendus.cend(); ++it)
            ASSERT_GE(sortie.value(it.key()), it.value())
                << "caractère perdu : U+" << std::hex << static_cast<quint32>(it.key())
                << "\ndans : " << note.left(2000).toStdString();
    }
}

TEST(ProprietesDecoupeur, lesBlocsBrutsGardentLeursLignes) {
    for (const QString& note : corpus()) {
        const QString n = normaliser(note);
        for (const BlocNote& b : parserBlocs(note)) {
            if (b.nature != NatureBloc::brut && b.nature != NatureBloc::tableau && b.nature != NatureBloc::code)
                continue;
            ASSERT_TRUE(n.contains(b.texte)) << b.texte.toStdString();
            if (b.nature != NatureBloc::code) {
                ASSERT_TRUE(n.startsWith(b.texte) || n.contains(u'\n' + b.texte)) << b.texte.toStdString();
            }
        }
    }
}

TEST(ProprietesDecoupeur, unTableauReecritSansChangementResteIdentique) {
    int tableaux = 0;
    for (const QString& note : corpus()) {
        for (const BlocNote& b : parserBlocs(note)) {
            if (b.nature != NatureBloc::tableau)
                continue;
            ++tableaux;
            const QString ecrit = serialiserTableau(parserTableau(b.texte));
            ASSERT_EQ(serialiserTableau(parserTableau(ecrit)), ecrit);
            ASSERT_EQ(parserTableau(ecrit), parserTableau(b.texte));
            // Réécrit dans la note, il redonne un seul tableau du même texte.
            const QList<BlocNote> relu = parserBlocs(ecrit);
            ASSERT_EQ(relu.size(), 1);
            ASSERT_EQ(relu[0].nature, NatureBloc::tableau);
            ASSERT_EQ(relu[0].texte, ecrit);
        }
    }
    EXPECT_GT(tableaux, 0);
}

TEST(ProprietesDecoupeur, chaqueBlocANeuveIdentiteEtUneProfondeurBornee) {
    for (const QString& note : corpus()) {
        const QList<BlocNote> blocs = parserBlocs(note);
        QSet<QUuid> ids;
        QSet<QString> identifiants;
        for (const BlocNote& b : blocs) {
            ASSERT_FALSE(ids.contains(b.id));
            ids.insert(b.id);
            ASSERT_GE(b.profondeur, 0);
            ASSERT_LE(b.profondeur, 3);
            ASSERT_LE(b.indent, 3);
            if (!b.identifiant.isEmpty()) {
                ASSERT_FALSE(identifiants.contains(b.identifiant));
                identifiants.insert(b.identifiant);
            }
        }
        ASSERT_TRUE(memeMarkdown(note, note + u"\n\n\n"_qs));
    }
}

namespace {

// Les blocs, identités mises à part (chacune est tirée au hasard).
QList<BlocNote> sansIdentites(QList<BlocNote> blocs) {
    for (BlocNote& b : blocs)
        b.id = QUuid();
    return blocs;
}

}  // namespace

// Les textes qui partagent les données du texte lu sont ceux du découpage d'une
// simple vue ; ils survivent au texte lu, et se changer ne change ni lui ni les autres.
TEST(ProprietesDecoupeur, textesPartagesCommeRecopies) {
    for (const QString& note : corpus()) {
        // Une copie à soi, que rien d'autre ne tient.
        auto lu = std::make_unique<QString>(QStringView(note).toString());
        QList<BlocNote> partages = parserBlocs(*lu);
        const QList<BlocNote> recopies = parserBlocs(QStringView(note));
        lu.reset();
        ASSERT_EQ(sansIdentites(partages), sansIdentites(recopies)) << note.left(2000).toStdString();
        if (partages.size() < 2)
            continue;
        partages[0].texte.append(u"ajout"_qs);
        EXPECT_EQ(partages[0].texte, recopies[0].texte + u"ajout"_qs);
        EXPECT_EQ(sansIdentites(partages.mid(1)), sansIdentites(recopies.mid(1)));
    }
}
