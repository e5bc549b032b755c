// L'arbre des dossiers : les rangées sous les dossiers ouverts, dans l'ordre
// servi, et la marche vers les ancêtres, y compris sur des données qui bouclent.

#include "Core/NotesView/ArbreDesDossiers.h"

#include <gtest/gtest.h>

namespace {

DossierListe dossier(const char* id, const char* parent = nullptr, qint64 profondeur = 0) {
    DossierListe d;
    d.id = QString::fromUtf8(id);
    if (parent)
        d.parentId = QString::fromUtf8(parent);
    d.name = d.id;
    d.depth = profondeur;
    return d;
}

QStringList identites(const QList<LigneNotes>& lignes) {
    QStringList r;
    for (const auto& l : lignes)
        r.append(l.identite());
    return r;
}

// b sous a, c sous b, puis une seconde racine z servie après ; o sous un parent absent.
const QList<DossierListe> arbre{dossier("a"), dossier("b", "a", 1),  dossier("c", "b", 2),
                                dossier("z"), dossier("b2", "a", 1), dossier("o", "absent", 1)};

}  // namespace

TEST(ArbreDesDossiers, lesRangeesSuiventLesDossiersOuverts) {
    struct Cas {
        const char* nom;
        QList<DossierListe> dossiers;
        QSet<QString> ouverts;
        QStringList attendues;
    };
    const QList<Cas> cas{
        {"rien de servi", {}, {u"a"_qs}, {}},
        {"tout fermé : les racines, dans l'ordre servi", arbre, {}, {u"d-a"_qs, u"d-z"_qs}},
        {"a ouvert : ses enfants directs seulement", arbre, {u"a"_qs}, {u"d-a"_qs, u"d-b"_qs, u"d-b2"_qs, u"d-z"_qs}},
        {"a et b ouverts", arbre, {u"a"_qs, u"b"_qs}, {u"d-a"_qs, u"d-b"_qs, u"d-c"_qs, u"d-b2"_qs, u"d-z"_qs}},
        {"b ouvert sous a fermé : rien de plus", arbre, {u"b"_qs}, {u"d-a"_qs, u"d-z"_qs}},
        {"parent absent : jamais montré, même ouvert", arbre, {u"o"_qs, u"absent"_qs}, {u"d-a"_qs, u"d-z"_qs}},
        // Servi deux fois, la seconde sous lui-même : montré une fois, et la descente s'arrête.
        {"dossier servi deux fois",
         {dossier("a"), dossier("a", "a", 1), dossier("b", "a", 1)},
         {u"a"_qs},
         {u"d-a"_qs, u"d-b"_qs}},
        // Une chaîne qui revient sur elle-même n'a pas de racine : rien d'elle n'est montré.
        {"boucle sans racine",
         {dossier("x", "y", 1), dossier("y", "x", 1), dossier("r")},
         {u"x"_qs, u"y"_qs},
         {u"d-r"_qs}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(identites(lignesParDossier(c.dossiers, c.ouverts)), c.attendues) << c.nom;
    // La profondeur d'une rangée est celle servie, jamais recalculée.
    const auto lignes = lignesParDossier({dossier("a"), dossier("b", "a", 7)}, {u"a"_qs});
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[1].dossier.depth, 7);
}

TEST(ArbreDesDossiers, lesAncetresSArretentSurUnIdDejaVu) {
    struct Cas {
        const char* nom;
        QList<DossierListe> dossiers;
        const char* depuis;
        QStringList attendus;
    };
    const QList<Cas> cas{
        {"une racine", arbre, "a", {}},
        {"un id non servi", arbre, "inconnu", {}},
        {"trois niveaux : parent et grand-parent, pas lui", arbre, "c", {u"b"_qs, u"a"_qs}},
        {"parent absent de la liste : ouvert quand même", arbre, "o", {u"absent"_qs}},
        {"première occurrence d'un id", {dossier("c", "b"), dossier("c", "q"), dossier("b")}, "c", {u"b"_qs}},
        {"chaîne qui boucle", {dossier("x", "y"), dossier("y", "w"), dossier("w", "x")}, "x", {u"y"_qs, u"w"_qs}},
        {"dossier parent de lui-même", {dossier("x", "x")}, "x", {}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(ancetresDe(QString::fromUtf8(c.depuis), c.dossiers), c.attendus) << c.nom;
    EXPECT_EQ(parentsServis(arbre), (QSet<QString>{u"a"_qs, u"b"_qs, u"absent"_qs}));
}
