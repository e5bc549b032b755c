// Le sort des images jointes selon le modèle choisi, et la phrase de la zone de dépôt.

#include "Core/NotesCollab/ImageEtModele.h"

#include <gtest/gtest.h>

using namespace ImageEtModele;

// Runs one table of chosen models through both sort and precisionDeLaZoneDeDepot, so that the
// outcome for an attached image and the drop zone's sentence agree on whether the model reads
// images and on how it is named.
TEST(ImageEtModele, leSortDesImages) {
    using C = Sort::Cas;
    const QString pasLues = u" ne lit pas les images. L'image n'a pas été jointe."_qs;
    const QString aucun =
        u" ne lit pas les images, et aucun modèle de votre compte ne les lit. L'image n'a pas été jointe."_qs;
    struct Cas {
        const char* nom;
        QString choisi;
        QList<Modele> modeles;
        Sort attendu;
        std::optional<QString> phrase;  // le nom dans la phrase ; nullopt : aucune phrase
    };
    // A name falls back to the id, then to "Ce modèle" when the id is empty too: "ancien" is
    // absent from the list yet still named. The model proposed is the first in list order that
    // reads images, so "v1" wins over "v2". With the id "t" listed twice, the first entry decides,
    // and the second is not offered as a way out either.
    const Cas cas[] = {
        {"il lit les images",
         u"v"_qs,
         {{u"t"_qs, u"Texte"_qs, false}, {u"v"_qs, u"Vision"_qs, true}},
         {},
         std::nullopt},
        {"le premier qui les lit",
         u"t"_qs,
         {{u"t"_qs, u"Texte"_qs, false}, {u"v1"_qs, u"Vision 1"_qs, true}, {u"v2"_qs, u"Vision 2"_qs, true}},
         {C::proposer, u"Texte"_qs + pasLues, u"Passer sur Vision 1"_qs, u"v1"_qs},
         u"Texte"_qs},
        {"proposé sans nom",
         u"t"_qs,
         {{u"t"_qs, u"Texte"_qs, false}, {u"v"_qs, QString(), true}},
         {C::proposer, u"Texte"_qs + pasLues, u"Passer sur v"_qs, u"v"_qs},
         u"Texte"_qs},
        {"inconnu, aucun ne lit",
         u"ancien"_qs,
         {{u"t"_qs, u"Texte"_qs, false}},
         {C::refuser, u"ancien"_qs + aucun, {}, {}},
         u"ancien"_qs},
        {"vide et inconnu", QString(), {}, {C::refuser, u"Ce modèle"_qs + aucun, {}, {}}, u"Ce modèle"_qs},
        {"doublon : le premier compte",
         u"t"_qs,
         {{u"t"_qs, QString(), false}, {u"t"_qs, u"Autre"_qs, true}},
         {C::refuser, u"t"_qs + aucun, {}, {}},
         u"t"_qs},
    };
    for (const auto& c : cas) {
        // A model that reads images gives a default Sort, which is why the first case expects an
        // empty initialiser.
        EXPECT_EQ(sort(c.choisi, c.modeles), c.attendu) << c.nom;
        const auto phrase = precisionDeLaZoneDeDepot(c.choisi, c.modeles);
        if (!c.phrase)
            EXPECT_FALSE(phrase) << c.nom;
        else
            EXPECT_EQ(phrase,
                      u"Les images ne seront pas lues par "_qs + *c.phrase + u". Les documents restent acceptés."_qs)
                << c.nom;
    }
}
