#include "Core/Apparence/Apparence.h"
#include "Plateforme/Apparence/SchemaDuBureau.h"

#include <gtest/gtest.h>

TEST(SchemaDuBureau, valeursDuPortail) {
    EXPECT_TRUE(Plateforme::SchemaDuPortail::estSombre(1));
    EXPECT_FALSE(Plateforme::SchemaDuPortail::estSombre(0));
    EXPECT_FALSE(Plateforme::SchemaDuPortail::estSombre(2));
}

TEST(SchemaDuBureau, laDoublureSignaleSesChangements) {
    Plateforme::SchemaEnMemoire schema;
    QList<bool> vus;
    QObject::connect(&schema, &Plateforme::SchemaDuBureau::change, [&](bool s) { vus << s; });
    schema.definir(true);
    schema.definir(true);
    schema.definir(false);
    EXPECT_EQ(vus, (QList<bool>{true, false}));
}
