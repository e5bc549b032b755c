// La colonne de rangées tenues par identifiant : une rangée gardée n'est pas
// refaite et garde son état, une partie est détruite, l'ordre suit la liste,
// un doublon ne fait qu'une rangée, une rangée qui ne se met pas à jour se refait.

#include "UI/Composants/ListeACles.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

struct Valeur {
    QString id;
    QString texte;
};

}  // namespace

TEST(ListeAClesTest, lesRangeesSontGardeesParIdentifiant) {
    QWidget hote;
    auto* v = new QVBoxLayout(&hote);
    v->addWidget(new QLabel(QStringLiteral("en-tête"), &hote));  // avant les rangées
    ListeACles liste(v, 1);
    int construites = 0;
    auto poser = [&](const QList<Valeur>& valeurs) {
        liste.poser(
            valeurs, [](const Valeur& x) { return x.id; },
            [&](const Valeur& x) {
                ++construites;
                return new QLabel(x.texte, &hote);
            },
            [](QWidget* r, const Valeur& x) {
                // Une rangée dont le texte commence par « ! » se refait.
                if (x.texte.startsWith(u'!'))
                    return false;
                static_cast<QLabel*>(r)->setText(x.texte);
                return true;
            });
    };
    auto textes = [&] {
        QStringList l;
        for (int i = 0; i < v->count(); ++i)
            if (auto* lab = qobject_cast<QLabel*>(v->itemAt(i)->widget()))
                l << lab->text();
        return l;
    };

    struct Etape {
        const char* nom;
        QList<Valeur> valeurs;
        QStringList ordre;
        QStringList attendus;  // la disposition, en-tête compris
        int construites;       // depuis l'étape précédente
        QStringList gardees;   // ids dont la rangée est la même qu'avant
    };
    const Etape etapes[] = {
        {"première pose", {{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B"_qs}, {u"c"_qs, u"C"_qs}}, {u"a"_qs, u"b"_qs, u"c"_qs},
         {u"en-tête"_qs, u"A"_qs, u"B"_qs, u"C"_qs}, 3, {}},
        {"même liste, un texte change", {{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B2"_qs}, {u"c"_qs, u"C"_qs}},
         {u"a"_qs, u"b"_qs, u"c"_qs}, {u"en-tête"_qs, u"A"_qs, u"B2"_qs, u"C"_qs}, 0, {u"a"_qs, u"b"_qs, u"c"_qs}},
        {"une part, une arrive, l'ordre change", {{u"c"_qs, u"C"_qs}, {u"d"_qs, u"D"_qs}, {u"a"_qs, u"A"_qs}},
         {u"c"_qs, u"d"_qs, u"a"_qs}, {u"en-tête"_qs, u"C"_qs, u"D"_qs, u"A"_qs}, 1, {u"c"_qs, u"a"_qs}},
        {"un doublon", {{u"c"_qs, u"C"_qs}, {u"c"_qs, u"C bis"_qs}, {u"a"_qs, u"A"_qs}}, {u"c"_qs, u"a"_qs},
         {u"en-tête"_qs, u"C"_qs, u"A"_qs}, 0, {u"c"_qs, u"a"_qs}},
        {"une rangée à refaire", {{u"c"_qs, u"!C"_qs}, {u"a"_qs, u"A"_qs}}, {u"c"_qs, u"a"_qs},
         {u"en-tête"_qs, u"!C"_qs, u"A"_qs}, 1, {u"a"_qs}},
    };
    QHash<QString, QPointer<QWidget>> avant;
    for (const Etape& e : etapes) {
        SCOPED_TRACE(e.nom);
        construites = 0;
        poser(e.valeurs);
        EXPECT_EQ(liste.ordre(), e.ordre);
        EXPECT_EQ(textes(), e.attendus);
        EXPECT_EQ(construites, e.construites);
        for (const QString& id : e.gardees)
            EXPECT_EQ(liste.rangee(id), avant.value(id).data()) << id.toStdString();
        // Les rangées parties sont détruites.
        for (auto it = avant.cbegin(); it != avant.cend(); ++it) {
            if (!e.ordre.contains(it.key())) {
                EXPECT_TRUE(it.value().isNull()) << it.key().toStdString();
            }
        }
        avant.clear();
        for (const QString& id : liste.ordre())
            avant.insert(id, liste.rangee(id));
    }
}
