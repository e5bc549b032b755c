/*
 * Exercises the stored side of the option: level, account and switch in the settings, rules and
 * words as files in a data folder. Each test starts from an empty temporary folder, then writes
 * through the functions or behind their back and reads the result again. Level and cached rules
 * together decide disponible, while the switch, the state and the running applications feed
 * titreADeposer and proposition. Settings and folder are reached through shared access points, so
 * the fixture must redirect both before a test touches them.
 */
#include "Core/Defauts.h"
#include "Core/QuiParle/ReglageQuiParle.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using Lecteur::NiveauDAcces;
namespace R = ReglageQuiParle;

namespace {

// One entry in verifie is what makes these rules count at level aucun; the next sample differs
// only by its empty array.
const QByteArray REGLES_VERIFIEES_EN_CACHE =
    R"({"version":1,"edition":"e","applications":[{"cle":"zoom","verifie":["zoom"],"retardMs":0,"tuiles":[{}],"nom":[]}]})";
const QByteArray REGLES_NON_VERIFIEES_EN_CACHE =
    R"({"version":1,"edition":"e","applications":[{"cle":"zoom","verifie":[],"retardMs":0,"tuiles":[{}],"nom":[]}]})";
// Empty jeux and hotes are accepted; the bare {} used further down is not.
const QByteArray MOTS = R"({"version":1,"edition":"m","jeux":{},"hotes":[]})";

struct Reglage : ::testing::Test {
    QTemporaryDir dossier;
    void SetUp() override {
        Defauts::standard().utiliserFichier(dossier.filePath("reglages.ini"));
        R::utiliserLeDossier(dossier.filePath("donnees"));
    }
    // Drops the redirection before the fixture's QTemporaryDir is destroyed and deletes the
    // folder.
    void TearDown() override { R::utiliserLeDossier({}); }
    QString chemin(const char* nom) { return QDir(dossier.filePath("donnees")).filePath(nom); }
};

}  // namespace

TEST_F(Reglage, leNiveauStockeEtSaLecture) {
    EXPECT_EQ(R::niveau(), NiveauDAcces::aucun);
    R::retenirLeNiveau(NiveauDAcces::mesure);
    EXPECT_EQ(R::niveau(), NiveauDAcces::mesure);
    // Written directly to get past retenirLeNiveau: the unexpected capital makes the value
    // unknown, and an unknown level reads as aucun, the most restrictive one.
    Defauts::standard().ecrire("quorel.quiParle.niveau", "Beta");
    EXPECT_EQ(R::niveau(), NiveauDAcces::aucun);
}

TEST_F(Reglage, lesReglesIllisiblesSontRefuseesEtLesAnciennesRestent) {
    R::garderLesRegles(REGLES_VERIFIEES_EN_CACHE);
    EXPECT_EQ(R::reglesEnCache(), REGLES_VERIFIEES_EN_CACHE);
    // Unreadable rules leave the file alone, so a bad download cannot cost the good copy.
    R::garderLesRegles("{pas des règles");
    EXPECT_EQ(R::reglesEnCache(), REGLES_VERIFIEES_EN_CACHE);
    // Un fichier trop gros se lit comme absent.
    QFile f(chemin("regles-qui-parle.json"));
    // Writing straight to the file bypasses garderLesRegles, so it is the reading side that must
    // enforce the size limit, here exceeded by one byte.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(R::MAX_REGLES + 1, ' '));
    f.close();
    EXPECT_EQ(R::reglesEnCache(), std::nullopt);
}

// Les règles et les mots gardés sont fermés aux autres, leur dossier aussi.
TEST_F(Reglage, lesFichiersGardesSontFermesAuxAutres) {
    R::garderLesRegles(REGLES_VERIFIEES_EN_CACHE);
    R::garderLesMots(MOTS);
    const auto proprietaire = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto autres = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const char* nom : {"regles-qui-parle.json", "mots-qui-parle.json"}) {
        SCOPED_TRACE(nom);
        ASSERT_TRUE(QFile::exists(chemin(nom)));
        // The mask keeps read and write for the owner and everything for the others. Qt also
        // reports bits for the current user, which would break a direct comparison.
        EXPECT_EQ(QFile::permissions(chemin(nom)) & (autres | proprietaire), proprietaire);
    }
    // Only the others' bits are checked: the owner needs execute permission to enter a folder.
    EXPECT_EQ(QFile::permissions(dossier.filePath("donnees")) & autres, QFileDevice::Permissions{});
}

TEST_F(Reglage, desMotsIllisiblesEffacentLesMots) {
    R::garderLesMots(MOTS);
    EXPECT_EQ(R::motsEnCache(), MOTS);
    // The opposite of the rules: words that cannot be read erase the previous ones, file included.
    R::garderLesMots(QByteArray("{}"));
    EXPECT_EQ(R::motsEnCache(), std::nullopt);
    EXPECT_FALSE(QFile::exists(chemin("mots-qui-parle.json")));
}

TEST_F(Reglage, laDisponibiliteMemoriseeSeRecalculeQuandLeNiveauOuLesReglesChangent) {
    R::garderLesRegles(REGLES_NON_VERIFIEES_EN_CACHE);
    // This first call may fill the memo, so each later change must invalidate it: level up gives
    // true, level down false, verified rules true again.
    EXPECT_FALSE(R::disponible());
    R::retenirLeNiveau(NiveauDAcces::beta);
    EXPECT_TRUE(R::disponible());
    R::retenirLeNiveau(NiveauDAcces::aucun);
    EXPECT_FALSE(R::disponible());
    R::garderLesRegles(REGLES_VERIFIEES_EN_CACHE);
    EXPECT_TRUE(R::disponible());
    R::retenirLeNiveau(NiveauDAcces::beta);
    R::garderLesMots(MOTS);
    // Forgetting the account removes what depends on it, the level and the words.
    R::oublierLeCompte();
    EXPECT_EQ(R::niveau(), NiveauDAcces::aucun);
    EXPECT_EQ(R::motsEnCache(), std::nullopt);
    EXPECT_EQ(R::reglesEnCache(), REGLES_VERIFIEES_EN_CACHE);  // les règles restent
}

TEST_F(Reglage, leCompteEnAttente) {
    EXPECT_FALSE(R::attendLeCompte());
    Defauts::standard().ecrire("quorel.quiParle.actif", true);
    EXPECT_TRUE(R::attendLeCompte());  // actif sans titulaire
    R::retenirLeTitulaire(R::empreinte("a"));
    EXPECT_FALSE(R::attendLeCompte());
    // The same account is still the holder, yet keeping it for its return is enough to wait again.
    R::garderPourLeRetour(R::empreinte("a"));
    EXPECT_TRUE(R::attendLeCompte());
    R::retenirLeTitulaire(QString());  // retire le titulaire et l'attente
    // With the holder gone, an active switch would mean waiting, as in the first case above, so it
    // has to be turned off too.
    Defauts::standard().ecrire("quorel.quiParle.actif", false);
    EXPECT_FALSE(R::attendLeCompte());
}

TEST_F(Reglage, lEmpreinteDuCompte) {
    const QString e = R::empreinte("compte-1");
    // SHA-256 gives 32 bytes, hence 64 hexadecimal characters. The prefix is part of the hashed
    // text: changing it would stop stored fingerprints from matching.
    EXPECT_EQ(e.size(), 64);
    EXPECT_EQ(e, e.toLower());
    EXPECT_EQ(e, QString::fromLatin1(
                     QCryptographicHash::hash("quorel.quiParle.compte:compte-1", QCryptographicHash::Sha256).toHex()));
    EXPECT_NE(e, R::empreinte("compte-2"));
}

TEST_F(Reglage, leTitreADeposerEtLaProposition) {
    R::retenirLeNiveau(NiveauDAcces::beta);
    EXPECT_EQ(R::titreADeposer(QString("Point")), std::nullopt);                       // option coupée
    EXPECT_EQ(R::proposition(EtatQuiParle::eteint(), {"bundle:Zoom"}), std::nullopt);  // pas de règles en cache
    R::garderLesRegles(REGLES_VERIFIEES_EN_CACHE);
    EXPECT_EQ(R::proposition(EtatQuiParle::eteint(), {"bundle:Zoom"}), OptionQuiParle::Proposition::activer);
    // Same rules and state, but this identifier is not recognised as a covered application, so
    // nothing is proposed.
    EXPECT_EQ(R::proposition(EtatQuiParle::eteint(), {"exe:/usr/bin/zoom"}), std::nullopt);
    Defauts::standard().ecrire("quorel.quiParle.actif", true);
    EXPECT_EQ(R::titreADeposer(QString("Point")), QString("Point"));
    // An empty title counts as no title, even with the option on.
    EXPECT_EQ(R::titreADeposer(QString("")), std::nullopt);
    // The list of applications is empty here: once the option is on, the missing permission alone
    // leads to autoriser.
    EXPECT_EQ(R::proposition(EtatQuiParle::indisponible(Lecteur::RaisonAveugle::nonAutorise, std::nullopt), {}),
              OptionQuiParle::Proposition::autoriser);
    EXPECT_EQ(R::proposition(EtatQuiParle::lit("zoom"), {"bundle:Zoom"}), std::nullopt);
}
