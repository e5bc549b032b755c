/*
 * Checks the option's decisions and its French wording through static calls, each case passing
 * everything it needs as arguments. An EtatQuiParle (reading, off, or unavailable with a reason
 * and perhaps an application key) goes to ligne, which picks a row to show or none, and to
 * phraseDEtat, which words it. phraseDeLigne then words the chosen row, partly with the same
 * sentences as the state. The remaining cases fix when rules are read again, what flipping the
 * switch triggers, and when the option is offered at all.
 */
#include "Core/QuiParle/OptionQuiParle.h"

#include <gtest/gtest.h>

using Lecteur::NiveauDAcces;
using Lecteur::RaisonAveugle;
using Ligne = OptionQuiParle::Ligne;
using Geste = OptionQuiParle::Geste;

TEST(OptionQuiParle, laLigneNeParaitQueSousLOptionActiveEtSelonLaRaison) {
    struct Cas {
        bool active;
        EtatQuiParle etat;
        bool sansAccord;
        std::optional<Ligne> attendue;
    };
    // The key is optional because some reasons come with no application; leaving it out gives
    // std::nullopt, not an empty string.
    const auto indispo = [](RaisonAveugle r, const std::optional<QString>& a = std::nullopt) {
        return EtatQuiParle::indisponible(r, a);
    };
    // nonAutorise is the one reason here that sansAccord splits: true gives accordAVerifier, false
    // gives aAutoriser. The first row repeats that reason with the option inactive, so the missing
    // line can only come from active. listeVide gives no line although the state is unavailable:
    // an empty participant list leaves the user nothing to fix. The key travels into the line for
    // aRelancer, where the sentence needs it.
    const std::vector<Cas> cas{
        {false, indispo(RaisonAveugle::nonAutorise), true, std::nullopt},
        {true, indispo(RaisonAveugle::nonAutorise), true, Ligne{Ligne::Cas::accordAVerifier, {}}},
        {true, indispo(RaisonAveugle::nonAutorise), false, Ligne{Ligne::Cas::aAutoriser, {}}},
        {true, indispo(RaisonAveugle::applicationARelancer, "zoom"), false, Ligne{Ligne::Cas::aRelancer, "zoom"}},
        {true, indispo(RaisonAveugle::applicationIntrouvable), false, Ligne{Ligne::Cas::introuvable, {}}},
        {true, indispo(RaisonAveugle::listeVide, "zoom"), false, std::nullopt},
        {true, EtatQuiParle::lit("zoom"), true, std::nullopt},
        {true, EtatQuiParle::eteint(), true, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(OptionQuiParle::ligne(c.active, c.etat, c.sansAccord), c.attendue);
}

TEST(OptionQuiParle, relireLesReglesQuandLeNiveauMonteOuQueLesMotsManquent) {
    // From beta to mesure with the words present, nothing is read again: both levels already have
    // what they need. The same move with the words missing, just below, does ask for a reading.
    EXPECT_FALSE(OptionQuiParle::aRelire(NiveauDAcces::beta, NiveauDAcces::mesure, true));
    EXPECT_TRUE(OptionQuiParle::aRelire(NiveauDAcces::beta, NiveauDAcces::mesure, false));
    EXPECT_TRUE(OptionQuiParle::aRelire(NiveauDAcces::aucun, NiveauDAcces::beta, true));
    // Arriving at aucun never asks for a reading, even without words: three starting levels times
    // two word states, six combinations, all false.
    for (auto avant : {NiveauDAcces::aucun, NiveauDAcces::beta, NiveauDAcces::mesure})
        for (bool mots : {false, true})
            EXPECT_FALSE(OptionQuiParle::aRelire(avant, NiveauDAcces::aucun, mots));
}

TEST(OptionQuiParle, lesGestesDeLInterrupteur) {
    // QList equality is sensitive to order, so this fixes the sequence as well as the content: the
    // setting is written first, then consent is requested, then reading resumes. The boolean
    // carries the new value for poserLeReglage and stays false for the other gestures.
    EXPECT_EQ(OptionQuiParle::gestes(true), (QList<Geste>{{Geste::Cas::poserLeReglage, true},
                                                          {Geste::Cas::demanderLAccord, false},
                                                          {Geste::Cas::reprendreLaLecture, false}}));
    // Switching off has its own list, not the first one reversed: the setting is written as false,
    // then the connection is cut.
    EXPECT_EQ(OptionQuiParle::gestes(false),
              (QList<Geste>{{Geste::Cas::poserLeReglage, false}, {Geste::Cas::couperLaConnexion, false}}));
}

TEST(OptionQuiParle, disponibleAuNiveauAucunSeulementAvecDesReglesVerifiees) {
    // The two samples differ only in the verifie array, one entry here and none below, so a
    // different answer can only come from that array.
    const QByteArray verifiees =
        R"({"version":1,"edition":"e","applications":[{"cle":"zoom","verifie":["6.1"],"retardMs":0,"tuiles":[{}],"nom":[]}]})";
    const QByteArray nonVerifiees =
        R"({"version":1,"edition":"e","applications":[{"cle":"zoom","verifie":[],"retardMs":0,"tuiles":[{}],"nom":[]}]})";
    // At beta and mesure the option is available with no rules at all; the rules count only at
    // level aucun.
    EXPECT_TRUE(OptionQuiParle::disponible(std::nullopt, NiveauDAcces::beta, 65536));
    EXPECT_TRUE(OptionQuiParle::disponible(std::nullopt, NiveauDAcces::mesure, 65536));
    EXPECT_FALSE(OptionQuiParle::disponible(std::nullopt, NiveauDAcces::aucun, 65536));
    // At aucun, rules that parse but verify nothing are refused like absent ones, and text that is
    // not JSON gives false too.
    EXPECT_FALSE(OptionQuiParle::disponible(nonVerifiees, NiveauDAcces::aucun, 65536));
    EXPECT_FALSE(OptionQuiParle::disponible(QByteArray("pas du json"), NiveauDAcces::aucun, 65536));
    // Le seuil d'octets : juste assez, puis un de moins.
    EXPECT_TRUE(OptionQuiParle::disponible(verifiees, NiveauDAcces::aucun, verifiees.size()));
    // The limit is inclusive: a document of n bytes passes with a limit of n and fails with n - 1,
    // although its content is the same valid one.
    EXPECT_FALSE(OptionQuiParle::disponible(verifiees, NiveauDAcces::aucun, verifiees.size() - 1));
}

TEST(TextesQuiParle, nomsDeFamilleEtDApplication) {
    // The family is recognised with or without a suffix, so "meet-chrome" and "teams-x-y" both
    // resolve. A browser key alone is no family and falls back to "la visio", as does a missing
    // key.
    EXPECT_EQ(TextesQuiParle::nomDeFamille(QString("meet-chrome")), "Google Meet");
    EXPECT_EQ(TextesQuiParle::nomDeFamille(QString("zoom")), "Zoom");
    EXPECT_EQ(TextesQuiParle::nomDeFamille(QString("teams-x-y")), "Teams");
    EXPECT_EQ(TextesQuiParle::nomDeFamille(QString("chrome")), "la visio");
    EXPECT_EQ(TextesQuiParle::nomDeFamille(std::nullopt), "la visio");
    EXPECT_EQ(TextesQuiParle::nomDApplication(QString("chrome")), "Google Chrome");
    // Unlike nomDeFamille, this lookup has no fallback text: a family key or no key gives
    // std::nullopt, which leaves the caller to choose its own generic wording.
    EXPECT_EQ(TextesQuiParle::nomDApplication(QString("meet")), std::nullopt);
    EXPECT_EQ(TextesQuiParle::nomDApplication(std::nullopt), std::nullopt);
}

TEST(TextesQuiParle, phrasesDEtat) {
    using R = RaisonAveugle;
    const auto i = [](R r, const std::optional<QString>& a) { return EtatQuiParle::indisponible(r, a); };
    // Covers the wording by reason and by key. An empty or absent key must still give a
    // grammatical sentence, hence "la visio" or "l'application de visio", and an unknown key such
    // as "inconnue" must never reach the screen. Some reasons share a sentence on purpose of the
    // table: parcoursTronque and delaiDepasse both say the window is too long to read,
    // seancePerdue and serviceIndisponible both say reading stopped.
    const std::vector<std::pair<EtatQuiParle, QString>> cas{
        {EtatQuiParle::lit(""), "Les noms sont lus dans la visio."},
        {EtatQuiParle::lit("meet-brave"), "Les noms sont lus dans Google Meet."},
        {i(R::applicationIntrouvable, "safari"), "Noms indisponibles : la lecture n'a pas reconnu Safari."},
        {i(R::applicationIntrouvable, "inconnue"),
         "Noms indisponibles : la lecture n'a pas reconnu l'application de visio."},
        {i(R::applicationARelancer, "zoom"),
         "Noms indisponibles : Zoom doit être relancé pour terminer sa mise à jour."},
        {i(R::applicationARelancer, std::nullopt),
         "Noms indisponibles : l'application de visio doit être relancée pour terminer sa mise à jour."},
        {i(R::aucuneApplication, std::nullopt),
         "Noms indisponibles : la lecture ne couvre que Zoom, Google Meet et Teams."},
        {i(R::reglesNonVerifiees, "teams"), "Noms indisponibles : la lecture de Teams n'est pas encore vérifiée."},
        {i(R::fenetreAbsente, "zoom"), "Noms indisponibles : la fenêtre de réunion de Zoom est introuvable."},
        {i(R::contenuNonExpose, "zoom"), "Noms indisponibles : Zoom n'a pas encore rendu sa fenêtre lisible."},
        {i(R::commandesSeules, "zoom"), "Noms indisponibles : Zoom n'affiche aucun participant pour l'instant."},
        {i(R::listeVide, std::nullopt), "Noms indisponibles : la visio n'affiche aucun participant pour l'instant."},
        {i(R::parcoursTronque, "meet"), "Noms indisponibles : la fenêtre de Google Meet est trop longue à lire."},
        {i(R::delaiDepasse, "zoom"), "Noms indisponibles : la fenêtre de Zoom est trop longue à lire."},
        {i(R::sansReponse, "zoom"), "Noms indisponibles : Zoom ne répond pas à la lecture pour l'instant."},
        {i(R::seancePerdue, "zoom"), "Noms indisponibles : la lecture s'est arrêtée."},
        {i(R::serviceIndisponible, std::nullopt), "Noms indisponibles : la lecture s'est arrêtée."},
        {i(R::nonAutorise, std::nullopt),
         "Noms indisponibles : l'accessibilité du bureau n'est pas activée dans les Paramètres."},
    };
    for (const auto& [etat, phrase] : cas)
        EXPECT_EQ(TextesQuiParle::phraseDEtat(etat), phrase);
    // Off has no sentence. It sits outside the table because the table's second member is a plain
    // QString and cannot hold std::nullopt.
    EXPECT_EQ(TextesQuiParle::phraseDEtat(EtatQuiParle::eteint()), std::nullopt);
}

TEST(TextesQuiParle, phrasesDeLigneReprennentCellesDEtat) {
    // Compared with phraseDEtat itself rather than with a literal, so rewording one without the
    // other fails here.
    EXPECT_EQ(TextesQuiParle::phraseDeLigne({Ligne::Cas::aRelancer, "zoom"}),
              TextesQuiParle::phraseDEtat(EtatQuiParle::indisponible(RaisonAveugle::applicationARelancer, "zoom")));
    EXPECT_EQ(TextesQuiParle::phraseDeLigne({Ligne::Cas::introuvable, std::nullopt}),
              "Noms indisponibles : la lecture n'a pas reconnu l'application de visio.");
    EXPECT_EQ(TextesQuiParle::phraseDeLigne({Ligne::Cas::aAutoriser, std::nullopt}),
              "Noms indisponibles : l'accessibilité du bureau n'est pas activée dans les Paramètres.");
    // This sentence has no counterpart among the states above: it applies when access may already
    // look enabled, and asks for it to be turned off and on again.
    EXPECT_EQ(TextesQuiParle::phraseDeLigne({Ligne::Cas::accordAVerifier, std::nullopt}),
              "Noms indisponibles : si l'accessibilité est déjà activée dans les Paramètres, désactivez-la, "
              "puis activez-la de nouveau.");
}

TEST(TextesQuiParle, etatDeLaBeta) {
    // A negative count reads like zero, so "-1 relevé" is never displayed.
    EXPECT_EQ(TextesQuiParle::betaEtat(-1), "Bêta active. Aucun relevé conservé au cours des 30 derniers jours.");
    EXPECT_EQ(TextesQuiParle::betaEtat(0), "Bêta active. Aucun relevé conservé au cours des 30 derniers jours.");
    // One is singular; from the plural example, 12, both "relevés" and "conservés" take an s.
    EXPECT_EQ(TextesQuiParle::betaEtat(1), "Bêta active. 1 relevé conservé au cours des 30 derniers jours.");
    EXPECT_EQ(TextesQuiParle::betaEtat(12), "Bêta active. 12 relevés conservés au cours des 30 derniers jours.");
}

TEST(TextesQuiParle, leConsentementNeNommeAucunLieuDuMac) {
    const auto& p = TextesQuiParle::betaConsentementParagraphes();
    // ASSERT rather than EXPECT: with fewer than five paragraphs the test must stop before p[2] is
    // indexed.
    ASSERT_EQ(p.size(), 5);
    for (const auto& s : p)
        EXPECT_FALSE(s.contains("Mac")) << s.toStdString();
    // Position matters as well as text: this paragraph must stay third, and it speaks of "cet
    // ordinateur", in keeping with the check above.
    EXPECT_TRUE(p[2].startsWith("Tout autre texte est remplacé sur cet ordinateur"));
}
