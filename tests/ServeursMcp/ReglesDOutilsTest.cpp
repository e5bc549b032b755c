// Les règles pures des outils MCP et du formulaire d'un serveur : le plus
// petit réglage pour chaque comportement et chaque état d'outil, les groupes,
// les messages de part et d'autre de 1, le brouillon, et le champ manquant.

#include "Core/Modeles/ServeursMcp/ReglesDOutils.h"

#include <gtest/gtest.h>

using namespace ServeursMcp;

namespace {

// Builds a tool whose displayed behaviour agrees with its state. The defaults make it adjustable
// and give it a fingerprint, the two conditions for getting a setting at all.
VueOutil outil(const QString& nom, bool actif, const QString& classe, const QString& groupe = "autres",
               const QString& empreinte = "e1", bool estReglable = true) {
    VueOutil o;
    o.nom = nom;
    o.actif = actif;
    o.classe = classe;
    o.groupe = groupe;
    o.empreinte = empreinte;
    o.reglable = estReglable;
    // Being inactive wins over the class: an inactive "lecture" tool is "bloquer". When active,
    // "lecture" gives "autoriser" and any other class gives "demander".
    o.comportement = !actif ? "bloquer" : classe == "lecture" ? "autoriser" : "demander";
    return o;
}

}  // namespace

TEST(ReglesDOutils, lePlusPetitReglagePourChaqueComportement) {
    // An empty expected field means that the setting must leave it out, which is not the same as
    // sending false. aucun means that no setting is produced.
    struct Cas {
        const char* comportement;
        bool actif;
        const char* classe;
        std::optional<bool> actifAttendu;
        std::optional<QString> classeAttendue;
        bool aucun;
    };
    // Each row asks for the smallest change. Allowing an inactive "ecriture" tool needs both
    // fields; an active one needs only the class. Blocking never touches the class. The last row
    // shows that codes are case-sensitive: "Autoriser" is unknown and yields nothing.
    const Cas cas[] = {
        {"bloquer", true, "lecture", false, std::nullopt, false},
        {"bloquer", false, "lecture", std::nullopt, std::nullopt, true},
        {"autoriser", true, "lecture", std::nullopt, std::nullopt, true},
        {"autoriser", false, "lecture", true, std::nullopt, false},
        {"autoriser", true, "ecriture", std::nullopt, QString("lecture"), false},
        {"autoriser", false, "ecriture", true, QString("lecture"), false},
        {"demander", true, "ecriture", std::nullopt, std::nullopt, true},
        {"demander", false, "ecriture", true, std::nullopt, false},
        {"demander", true, "lecture", std::nullopt, QString("ecriture"), false},
        {"demander", false, "autre", true, QString("ecriture"), false},
        {"Autoriser", false, "lecture", std::nullopt, std::nullopt, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.comportement) + " " + c.classe + (c.actif ? " actif" : " inactif"));
        const auto r = reglagePourComportement(outil("o", c.actif, c.classe), c.comportement);
        ASSERT_EQ(!r, c.aucun);
        if (!r)
            continue;
        EXPECT_EQ(r->nom, "o");
        EXPECT_EQ(r->empreinte, "e1");
        EXPECT_EQ(r->actif, c.actifAttendu);
        EXPECT_EQ(r->classe, c.classeAttendue);
    }
    // Non réglable, ou sans empreinte : jamais de réglage.
    EXPECT_FALSE(reglagePourComportement(outil("o", true, "lecture", "autres", "e1", false), "bloquer"));
    EXPECT_FALSE(reglagePourComportement(outil("o", true, "lecture", "autres", ""), "bloquer"));
}

TEST(ReglesDOutils, lesGroupesEtLeursMessages) {
    // The first group mixes two allowed tools and a blocked one. In the second, "d" is blocked and
    // "e" has no fingerprint, so "e" counts neither for the common behaviour nor for the settings.
    const QList<VueOutil> outils{outil("a", true, "lecture", "lecture_seule"), outil("b", true, "lecture", "lecture_seule"),
                                 outil("c", false, "lecture", "lecture_seule"), outil("d", false, "ecriture"),
                                 outil("e", true, "ecriture", "autres", "")};
    EXPECT_FALSE(comportementDuGroupe(outils, "lecture_seule"));  // mélangé
    EXPECT_EQ(comportementDuGroupe(outils, "autres"), QString("bloquer"));  // e n'a pas d'empreinte
    // A group whose only tool cannot be adjusted has no common behaviour, although the tool itself
    // is on "autoriser".
    EXPECT_FALSE(comportementDuGroupe({outil("x", true, "lecture", "autres", "e", false)}, "autres"));
    // "d" is already blocked and "e" cannot be set, so nothing is left to send.
    EXPECT_TRUE(reglagesPourGroupe(outils, "autres", "bloquer").isEmpty());
    // "c" is already blocked and drops out. "a" and "b" follow in list order.
    const auto r = reglagesPourGroupe(outils, "lecture_seule", "bloquer");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].nom, "a");
    EXPECT_EQ(r[1].nom, "b");

    // Zero settings give no message at all, not a sentence with a 0 in it.
    EXPECT_FALSE(messageDeGroupe("Demander", 0));
    EXPECT_EQ(messageDeGroupe("Demander", 1), QString("1 outil réglé sur « Demander »."));
    EXPECT_EQ(messageDeGroupe("Demander", 3), QString("3 outils réglés sur « Demander »."));
}

TEST(ReglesDOutils, leBrouillon) {
    // "c" has no fingerprint. It stays in the draft but is missing from the summary and from what
    // is sent at creation.
    QList<VueOutil> brouillon{outil("a", true, "lecture"), outil("b", true, "lecture"),
                              outil("c", true, "ecriture", "autres", "")};
    // Counts "a" and "b". "c" is on "demander", yet no part of the sentence mentions it.
    EXPECT_EQ(resumeDuBrouillon(brouillon, comportementsDeRepli()), "2 sur « Autoriser ».");
    EXPECT_EQ(resumeDuBrouillon({outil("c", true, "ecriture", "autres", "")}, comportementsDeRepli()), "");

    // actif faux puis vrai : bloquer, puis autoriser, la classe gardée.
    brouillon = appliquerAuBrouillon(brouillon, {ReglageDOutil{"a", "e1", false, std::nullopt}});
    EXPECT_EQ(brouillon[0].comportement, "bloquer");
    EXPECT_EQ(brouillon[0].classe, "lecture");
    // Only actif is given. The behaviour returns to "autoriser" because the class is still
    // "lecture"; had blocking changed the class, this would give "demander".
    brouillon = appliquerAuBrouillon(brouillon, {ReglageDOutil{"a", "e1", true, std::nullopt}});
    EXPECT_EQ(brouillon[0].comportement, "autoriser");
    // Une empreinte périmée ne change rien ; deux réglages d'un outil : le second.
    brouillon = appliquerAuBrouillon(brouillon, {ReglageDOutil{"b", "vieille", false, std::nullopt}});
    EXPECT_EQ(brouillon[1].comportement, "autoriser");
    brouillon = appliquerAuBrouillon(brouillon, {ReglageDOutil{"b", "e1", false, std::nullopt},
                                                 ReglageDOutil{"b", "e1", std::nullopt, QString("ecriture")}});
    // The two settings are not merged. If actif false from the first had been kept, "b" would be
    // on "bloquer" here, and actif would not be true in what is sent below.
    EXPECT_EQ(brouillon[1].comportement, "demander");
    EXPECT_EQ(brouillon[1].classe, "ecriture");

    const auto envoyes = outilsDeCreation(brouillon);
    ASSERT_EQ(envoyes.size(), 2);
    EXPECT_EQ(envoyes[1], (OutilVu{"b", "e1", true, "ecriture"}));
}

TEST(ReglesDuFormulaire, champManquantEtSaisieDuMode) {
    // Three fields in display order: clientId is optional, cle is a required secret, equipe is a
    // required plain text.
    VueMode mode;
    mode.mode = "oauth";
    mode.champs = {VueChampDeMode{"clientId", "Client", std::nullopt, false, false, std::nullopt},
                   VueChampDeMode{"cle", "Clé", std::nullopt, true, true, std::nullopt},
                   VueChampDeMode{"equipe", "Équipe", std::nullopt, false, true, std::nullopt}};
    struct Cas {
        const char* nom;
        SaisieDeMode saisie;
        bool clientRequis;
        std::optional<QString> manquant;
    };
    // The first missing field in the mode's order is returned, so clientId comes before cle once
    // the probe requires it. Spaces fill a secret, where they may be part of the value. They leave
    // a plain text empty, including the non-breaking space.
    const Cas cas[] = {
        {"rien", {}, false, QString("cle")},
        {"clientId requis par la sonde", {}, true, QString("clientId")},
        {"secret d'espaces : rempli", {{"cle", "   "}}, false, QString("equipe")},
        {"texte d'espaces : vide", {{"cle", "k"}, {"equipe", " \u00a0 "}}, false, QString("equipe")},
        {"tout rempli", {{"cle", "k"}, {"equipe", "x"}}, false, std::nullopt},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(champManquant(mode, c.saisie, c.clientRequis), c.manquant) << c.nom;
    // A mode that has no fields has nothing missing, even when the client is required.
    EXPECT_FALSE(champManquant(VueMode{}, {}, true));

    // Keeps only the keys that belong to the mode and have some text. "autreMode" is not one of
    // its fields, and clientId is empty. The two spaces of equipe are kept: this filter does not
    // trim, unlike the check for a missing field.
    const SaisieDeMode saisie{{"cle", "k"}, {"equipe", "  "}, {"clientId", ""}, {"autreMode", "x"}};
    EXPECT_EQ(saisieDuMode(mode, saisie), (SaisieDeMode{{"cle", "k"}, {"equipe", "  "}}));
    EXPECT_TRUE(saisieDuMode(std::nullopt, saisie).isEmpty());
}
