// Les règles du composeur : de quoi envoyer, l'envoi permis, le plafond du
// champ, le nom lu de la pastille du modèle, les
// feuilles par leur valeur brute.

#include "Core/Composeur/FeuilleDuComposeur.h"
#include "Core/Composeur/ReglesDuComposeur.h"

#include <gtest/gtest.h>

using namespace ReglesDuComposeur;

// Checks the composer's rules as plain functions on fixed inputs, with no widget, session or
// server. Most inputs sit in small tables, and the failing input is printed beside the mismatch.
// The last test takes the sheet names both ways, from raw text to value and back.
TEST(ReglesDuComposeur, DeQuoiEnvoyer) {
    struct Cas {
        const char* texte;
        qsizetype pieces;
        bool attendu;
    };
    const Cas cas[] = {
        {"", 0, false}, {"  \n\t \n", 0, false}, {"", 1, true}, {" x ", 0, true}, {"\n\nBonjour", 0, true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(aEnvoyer(QString::fromUtf8(c.texte), c.pieces), c.attendu) << c.texte;
}

TEST(ReglesDuComposeur, EnvoiPermis) {
    struct Cas {
        Etat etat;
        bool attendu;
    };
    // The first row is the one state that may send. Each following row flips a single flag of it,
    // so a failure points to the flag that stopped counting.
    const Cas cas[] = {
        {{true, false, false, true}, true},   {{false, false, false, true}, false},
        {{true, true, false, true}, false},   {{true, false, true, true}, false},
        {{true, false, false, false}, false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(peutEnvoyer(c.etat), c.attendu)
            << c.etat.aEnvoyer << c.etat.envoi << c.etat.menuPlus << c.etat.dicteeAuRepos;
    // Visibilité du bouton d'envoi pendant une réponse.
    EXPECT_TRUE(envoiVisible(false, false, true));
    EXPECT_FALSE(envoiVisible(true, false, false));
    // With the first flag set, the second alone makes the button visible; adding the third hides
    // it again.
    EXPECT_TRUE(envoiVisible(true, true, false));
    EXPECT_FALSE(envoiVisible(true, true, true));
}

TEST(ReglesDuComposeur, PlafondDuChamp) {
    // 300 less 60 leaves 240, and the expected ceiling is 10 lower, 230. A missing height or a
    // zero second argument gives no ceiling at all, not a ceiling of 0.
    EXPECT_EQ(plafondDuChamp(300.0, 60), std::optional<double>(230));
    EXPECT_EQ(plafondDuChamp(std::nullopt, 60), std::nullopt);
    EXPECT_EQ(plafondDuChamp(300.0, 0), std::nullopt);
}

TEST(ReglesDuComposeur, EtiquetteDuModele) {
    EXPECT_EQ(etiquetteDuModele("Orion", QStringLiteral("Rapide")), QStringLiteral("Modèle : Orion, réflexion : Rapide"));
    EXPECT_EQ(etiquetteDuModele("Orion", std::nullopt), QStringLiteral("Modèle : Orion"));
}

TEST(FeuilleDuComposeur, ValeursBrutes) {
    struct Cas {
        const char* brute;
        std::optional<FeuilleDuComposeur> feuille;
    };
    // The last three rows must give nullopt: a missing final s, a capital letter and an empty
    // string. Matching is therefore exact and case-sensitive.
    const Cas cas[] = {
        {"modele", FeuilleDuComposeur::modele}, {"bases", FeuilleDuComposeur::bases},
        {"connecteurs", FeuilleDuComposeur::connecteurs}, {"boites", FeuilleDuComposeur::boites},
        {"compte", FeuilleDuComposeur::compte}, {"comptes", FeuilleDuComposeur::comptes},
        {"connecteur", std::nullopt}, {"Connecteurs", std::nullopt}, {"", std::nullopt},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(FeuillesDuComposeur::depuis(QString::fromUtf8(c.brute)), c.feuille) << c.brute;
        // The way back needs a value to start from, so the rejected names skip it.
        if (c.feuille) {
            EXPECT_EQ(FeuillesDuComposeur::brute(*c.feuille), QString::fromUtf8(c.brute));
        }
    }
}
