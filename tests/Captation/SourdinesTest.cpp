/*
 * Checks the rules on muted applications and reserved languages, the steps of a language change
 * and the phrases shown to the user, then the store of mutes on a real settings file. The Regles
 * and Textes tests compare plain values, while ChangementDeLangue keeps the pending language from
 * one call to the next. The Magasin tests share the process-wide settings, the cache of
 * MagasinSourdines and the notification centre. The fixture therefore chooses the file first and
 * empties the cache next, and a test that writes behind the store's back must do so while the
 * cache is empty.
 */
#include "Core/Captation/ChangementDeLangue.h"
#include "Core/Captation/MagasinSourdines.h"
#include "Core/Captation/Textes.h"
#include "Core/Defauts.h"
#include "Core/Notifications.h"
#include "Fabrique.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Captation;

namespace {

// Reads the name as UTF-8, so that accented names such as Équipe reach the rules intact.
IdentiteApplication identite(const char* k, const char* nom) {
    return {cle(k), QString::fromUtf8(nom)};
}

}  // namespace

TEST(Sourdines, applicationsMuettes) {
    EtatSourdines e;
    // With an empty state, these two keys are mute by rule and not by the user's choice.
    EXPECT_TRUE(Regles::estMuette(identite("bundle:com.apple.corespeechd", "Siri"), e));
    EXPECT_TRUE(Regles::estMuette(identite("bundle:com.apple.CoreSpeech", "Siri"), e));
    EXPECT_FALSE(Regles::estMuette(identite("bundle:org.visio", "Visio"), e));
    // A recorded mute is matched by key, whatever name was stored with it. An inherited one has
    // only a name, which must match exactly: "Radio " with a trailing space is another
    // application.
    e.sourdines = {{cle("bundle:org.visio"), QStringLiteral("autre nom")}};
    e.heritees = {QStringLiteral("Radio")};
    EXPECT_TRUE(Regles::estMuette(identite("bundle:org.visio", "Visio"), e));
    EXPECT_TRUE(Regles::estMuette(identite("exe:/radio", "Radio"), e));
    EXPECT_FALSE(Regles::estMuette(identite("exe:/radio", "Radio "), e));
}

TEST(Sourdines, migrationDesNoms) {
    EtatSourdines e;
    // Only Visio can be converted: it is seen twice, but under one key. Double has two keys and
    // stays, since choosing one would be a guess. "Espace " does not equal "Espace", and Absent
    // was not seen. The generic label is dropped, even with spaces around it.
    e.heritees = {QStringLiteral("Visio"), QStringLiteral(" Une application "), QStringLiteral("Double"),
                  QStringLiteral("Espace "), QStringLiteral("Absent")};
    // The key that is mute by rule is removed, as recording it adds nothing. bundle:z appears
    // twice and keeps its first name.
    e.sourdines = {{cle("bundle:z"), QStringLiteral("Zèbre")},
                   {cle("bundle:com.apple.CoreSpeech"), QStringLiteral("Siri")},
                   {cle("bundle:z"), QStringLiteral("Zèbre bis")},
                   {cle("bundle:a"), QStringLiteral("Zèbre")}};
    const std::vector<IdentiteApplication> vues = {identite("bundle:visio", "Visio"), identite("bundle:visio", "Visio"),
                                                   identite("bundle:d1", "Double"), identite("bundle:d2", "Double"),
                                                   identite("bundle:e", "Espace")};
    const EtatSourdines m = Regles::migrerSourdines(e, vues);
    EtatSourdines attendu;
    // The result is sorted by name, then by key: the two Zèbre entries come out as a, then z,
    // although z came first in the input.
    attendu.sourdines = {{cle("bundle:visio"), QStringLiteral("Visio")},
                         {cle("bundle:a"), QStringLiteral("Zèbre")},
                         {cle("bundle:z"), QStringLiteral("Zèbre")}};
    attendu.heritees = {QStringLiteral("Absent"), QStringLiteral("Double"), QStringLiteral("Espace ")};
    EXPECT_EQ(m, attendu);
    // Migrating a second time changes nothing, so the rule can be run again on its own result.
    EXPECT_EQ(Regles::migrerSourdines(m, vues), m);

    // Un nom hérité dont la clé est déjà en sourdine disparaît sans doublon.
    EtatSourdines deja;
    // The entry already recorded wins, so its old name is kept instead of the name just seen.
    deja.sourdines = {{cle("bundle:visio"), QStringLiteral("Visio ancien")}};
    deja.heritees = {QStringLiteral("Visio")};
    const auto d = Regles::migrerSourdines(deja, vues);
    EXPECT_EQ(d.sourdines.size(), 1u);
    EXPECT_EQ(d.sourdines[0].nom, QStringLiteral("Visio ancien"));
    EXPECT_TRUE(d.heritees.empty());
}

TEST(Sourdines, languesARendre) {
    const std::vector<QString> reservees = {QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("de")};
    const std::set<QString> fr = {QStringLiteral("fr")};
    // Three reserved plus the new one make four for a limit of three, so one must go. The oldest,
    // fr, is protected, which leaves en as the first candidate.
    EXPECT_EQ(Regles::languesARendre(reservees, 3, QStringLiteral("es"), fr),
              std::vector<QString>{QStringLiteral("en")});
    // Limits of 5 and 4 have room for the fourth language, and a language already reserved takes
    // no new place: nothing is released.
    EXPECT_TRUE(Regles::languesARendre(reservees, 5, QStringLiteral("es"), fr).empty());
    EXPECT_TRUE(Regles::languesARendre(reservees, 4, QStringLiteral("es"), fr).empty());
    EXPECT_TRUE(Regles::languesARendre(reservees, 3, QStringLiteral("en"), fr).empty());
    EXPECT_EQ(Regles::languesARendre(reservees, 2, QStringLiteral("es"), fr),
              (std::vector<QString>{QStringLiteral("en"), QStringLiteral("de")}));
    // Three should go to get down to one, but fr and de are protected. The rule returns the only
    // one it may release, so the limit can remain exceeded.
    EXPECT_EQ(Regles::languesARendre(reservees, 1, QStringLiteral("es"), {QStringLiteral("fr"), QStringLiteral("de")}),
              std::vector<QString>{QStringLiteral("en")});
}

// choisir takes the wanted language, the one in service and whether the wanted one can be used at
// once. Only one preparation exists at a time, held in enPreparation.
TEST(Sourdines, changementDeLangue) {
    using S = ChangementDeLangue::Suite;
    const QString fr = QStringLiteral("fr"), de = QStringLiteral("de"), es = QStringLiteral("es");
    ChangementDeLangue c;
    EXPECT_EQ(c.choisir(de, fr, false), S::telecharger(de));
    EXPECT_EQ(c.enPreparation, de);
    // Choosing the language already being prepared must not start a second download.
    EXPECT_EQ(c.choisir(de, fr, false), S::rien());
    // The end of a download for another language is ignored and leaves the current preparation in
    // place.
    EXPECT_EQ(c.telechargee(es, true, true), S::rien());
    EXPECT_EQ(c.enPreparation, de);
    EXPECT_EQ(c.telechargee(de, true, true), S::basculer(de));
    EXPECT_FALSE(c.enPreparation);

    c.choisir(de, fr, false);
    // A failed download gives up aloud, while a successful one with the last flag false ends
    // without a word. Both clear enPreparation.
    EXPECT_EQ(c.telechargee(de, false, true), S::abandonner(de));
    c.choisir(de, fr, false);
    EXPECT_EQ(c.telechargee(de, true, false), S::rien());
    EXPECT_FALSE(c.enPreparation);

    c.choisir(de, fr, false);
    EXPECT_EQ(c.choisir(fr, fr, false), S::rien());  // la langue en service : la préparation tombe
    // The download of de ends after its preparation was dropped: switching now would undo the
    // user's last choice.
    EXPECT_EQ(c.telechargee(de, true, true), S::rien());
    c.choisir(de, fr, false);
    // A language that is ready replaces the pending one and switches straight away; de must not
    // stay in preparation.
    EXPECT_EQ(c.choisir(es, fr, true), S::basculer(es));
    EXPECT_FALSE(c.enPreparation);
}

TEST(Textes, phrases) {
    EXPECT_EQ(Textes::propositionMicro(QStringLiteral("Visio")), QStringLiteral("Visio utilise votre micro"));
    EXPECT_EQ(Textes::propositionMicro(std::nullopt), QStringLiteral("Une application utilise votre micro"));
    EXPECT_EQ(Textes::aussiAuMicro(std::nullopt), QStringLiteral("Une autre application utilise aussi le micro"));
    EXPECT_EQ(Textes::aussiAuMicro(QStringLiteral("Radio")), QStringLiteral("Radio utilise aussi le micro"));
    // The title is trimmed before it is quoted. A title made only of spaces, like an empty one,
    // falls back to "la note", so that empty quotes are not shown.
    EXPECT_EQ(Textes::finCorps(QStringLiteral("Visio"), QStringLiteral(" Point \n"), true),
              QStringLiteral("Visio a rendu le micro : l'enregistrement de « Point » est déposé."));
    EXPECT_EQ(Textes::finCorps(std::nullopt, QStringLiteral("   "), false),
              QStringLiteral("L'application a rendu le micro, mais l'enregistrement de la note n'a pas pu être "
                             "déposé. Ouvrez la note pour réessayer."));
    EXPECT_EQ(Textes::finCorps(std::nullopt, QString(), true),
              QStringLiteral("L'application a rendu le micro : l'enregistrement de la note est déposé."));
    EXPECT_EQ(Textes::langueParlee(QStringLiteral("Français"), std::nullopt),
              QStringLiteral("Langue parlée : Français"));
    EXPECT_EQ(Textes::langueParlee(QStringLiteral("Français"), QStringLiteral("Allemand")),
              QStringLiteral("Langue parlée : Français. Téléchargement en cours : Allemand"));
}

TEST(Textes, libelleDeLaSource) {
    const auto un = [](const char* nom) {
        return Textes::libelleSource(SourceCaptation::applications, {identite("bundle:x", nom)});
    };
    EXPECT_EQ(Textes::libelleSource(SourceCaptation::microSeul, {}), QStringLiteral("Micro seul"));
    EXPECT_EQ(Textes::libelleSource(SourceCaptation::toutLeMac, {}),
              QStringLiteral("Micro + tout le son de l'ordinateur"));
    // With no known application the phrase keeps the singular; from two names on it turns to the
    // plural and names neither.
    EXPECT_EQ(Textes::libelleSource(SourceCaptation::applications, {}), QStringLiteral("Micro + son de l'application"));
    EXPECT_EQ(
        Textes::libelleSource(SourceCaptation::applications, {identite("bundle:a", "A"), identite("bundle:b", "B")}),
        QStringLiteral("Micro + son des applications"));
    // The elision must recognise an accented capital vowel as a vowel. An initial H, as in Hub,
    // keeps "de".
    EXPECT_EQ(un("Équipe"), QStringLiteral("Micro + son d'Équipe"));
    EXPECT_EQ(un("Zoom"), QStringLiteral("Micro + son de Zoom"));
    EXPECT_EQ(un("Hub"), QStringLiteral("Micro + son de Hub"));
}

// ---- Le magasin des sourdines, sur un vrai fichier de réglages ----

namespace {

// Gives a test an empty settings file and an empty cache, and counts the announcements of the
// store in annonces.
struct Magasin : ::testing::Test {
    QTemporaryDir dossier;
    int annonces = 0;
    QObject contexte;

    void SetUp() override {
        ASSERT_TRUE(dossier.isValid());
        Defauts::standard().utiliserFichier(dossier.filePath(QStringLiteral("reglages.ini")));
        // The cache outlives a test, so it is emptied once the new file is in place; otherwise the
        // first read could return the state of the previous test.
        MagasinSourdines::oublierCache();
        CentreNotifications::defaut().observer(MagasinSourdines::notification, &contexte,
                                               [this](const QVariantMap&) { ++annonces; });
    }
    void TearDown() override { MagasinSourdines::oublierCache(); }

    // Reads the raw bytes past the store and its cache, and tells a missing key from an empty
    // document.
    std::optional<QByteArray> stocke() const {
        const auto v = Defauts::standard().valeur(MagasinSourdines::cle);
        return v ? std::optional<QByteArray>(v->toByteArray()) : std::nullopt;
    }
};

}  // namespace

TEST_F(Magasin, ancienneListeConvertieALaPremiereLecture) {
    Defauts::standard().ecrire(
        MagasinSourdines::cleAncienne,
        QStringList{QStringLiteral("Visio"), QStringLiteral("Une application"), QStringLiteral("Radio")});
    // The first read converts the old list: the generic label goes, the names are sorted, the new
    // document is written and the old key removed. This is not a change made by the user, so
    // nothing is announced.
    const EtatSourdines e = MagasinSourdines::sourdines();
    EXPECT_TRUE(e.sourdines.empty());
    EXPECT_EQ(e.heritees, (std::vector<QString>{QStringLiteral("Radio"), QStringLiteral("Visio")}));
    EXPECT_EQ(stocke(), QByteArray(R"({"sourdines":[],"heritees":["Radio","Visio"]})"));
    EXPECT_FALSE(Defauts::standard().valeur(MagasinSourdines::cleAncienne));
    EXPECT_EQ(MagasinSourdines::sourdinesLues(), e);
    EXPECT_EQ(annonces, 0);
}

TEST_F(Magasin, ancienneListeDUnSeulNom) {
    // An INI file kept by QSettings gives a one-element list back as a plain string, so a single
    // name deserves its own case.
    Defauts::standard().ecrire(MagasinSourdines::cleAncienne, QStringList{QStringLiteral("Visio")});
    EXPECT_EQ(MagasinSourdines::sourdines().heritees, std::vector<QString>{QStringLiteral("Visio")});
}

TEST_F(Magasin, sansRienUnEtatVideEstEcrit) {
    EXPECT_EQ(MagasinSourdines::sourdines(), EtatSourdines{});
    EXPECT_EQ(stocke(), QByteArray(R"({"sourdines":[],"heritees":[]})"));
}

TEST_F(Magasin, documentIllisibleNeFaitTairePersonne) {
    // Le dernier, bon par ailleurs, est imbriqué vingt mille fois : refusé avant d'être lu.
    for (const QByteArray& donnees :
         {QByteArray("pas du json"), QByteArray(R"({"sourdines":[]})"),
          QByteArray(R"({"sourdines":[{"cle":1,"nom":"x"}],"heritees":[]})"),
          R"({"sourdines":[],"heritees":["Visio"],"x":)" + QByteArray(20000, '[') + QByteArray(20000, ']') + "}"}) {
        // Without this, the second document would be hidden by the state cached for the first. A
        // missing field or a key of the wrong type rejects the whole document, not just the entry
        // at fault.
        MagasinSourdines::oublierCache();
        Defauts::standard().ecrire(MagasinSourdines::cle, donnees);
        EXPECT_EQ(MagasinSourdines::sourdines(), EtatSourdines{}) << donnees.left(80).toStdString();
        EXPECT_EQ(stocke(), donnees);  // gardé jusqu'à la prochaine écriture
    }
}

TEST_F(Magasin, ecritureEtAnnonce) {
    EtatSourdines e;
    e.sourdines = {{cle("bundle:org.visio"), QStringLiteral("Visio")}};
    MagasinSourdines::poser(e);  // cache vide : annoncé
    EXPECT_EQ(annonces, 1);
    MagasinSourdines::poser(e);  // identique : écrit, pas annoncé
    EXPECT_EQ(annonces, 1);
    e.heritees = {QStringLiteral("Radio")};
    MagasinSourdines::poser(e);
    EXPECT_EQ(annonces, 2);
    // Forces the last read to come from the settings, which proves that poser wrote the state and
    // did not only cache it.
    MagasinSourdines::oublierCache();
    EXPECT_EQ(MagasinSourdines::sourdines(), e);
}
