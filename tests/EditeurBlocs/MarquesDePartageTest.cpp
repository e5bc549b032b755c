// Les teintes des collaborateurs par rang : aucune hors des rangs 1 à 8, la
// première et la dernière rangée de la table aux deux bouts, les initiales en
// blanc sur le clair et en 1B1320 sur le sombre.

#include "UI/EditeurBlocs/MarquesDePartage.h"

#include <gtest/gtest.h>

TEST(MarquesDePartage, uneTeinteParRangDeUnAHuit) {
    struct Cas {
        qint64 rang;
        bool teinte;
        const char* fondClair;
    };
    const Cas cas[] = {
        {0, false, ""}, {1, true, "#b4532a"}, {8, true, "#6b5bd2"}, {9, false, ""}, {-1, false, ""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.rang);
        const auto t = Marque::Partage::teinte(c.rang);
        ASSERT_EQ(t.has_value(), c.teinte);
        if (!t)
            continue;
        EXPECT_EQ(t->fond.clair.name(), QString::fromLatin1(c.fondClair));
        EXPECT_EQ(t->encre.clair.name(), u"#ffffff"_qs);
        EXPECT_EQ(t->encre.sombre.name(), u"#1b1320"_qs);
    }
    // Chaque rang a sa teinte.
    QStringList vues;
    for (qint64 r = 1; r <= 8; ++r) {
        const QString fond = Marque::Partage::teinte(r)->fond.clair.name();
        EXPECT_FALSE(vues.contains(fond)) << r;
        vues << fond;
    }
}
