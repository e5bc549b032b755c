// L'ouvreur des fichiers joints : quelles adresses sont celles d'un fichier du
// service, puis un clic contre la doublure (un seul téléchargement à la fois,
// les adresses d'ailleurs ignorées sans un mot, l'ouvreur parti en route).

#include "Core/API/Familles/FichiersDeNote.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// identifiant is called without an instance or a server, so this table pins the parsing alone.
// Outer blanks are dropped, then exactly one segment must follow /api/files/: "
// /api/files/abc_12\t " gives abc_12. A second slash, two dots, a backslash or a percent sign
// gives nullopt, not a shortened identifier.
TEST(OuvreurDeFichierJoint, lIdentifiantDUneAdresseDuService) {
    const struct {
        const char* adresse;
        std::optional<QString> attendu;
    } cas[] = {
        {"/api/files/f_12-ab", u"f_12-ab"_qs},
        {"  /api/files/abc_12\t ", u"abc_12"_qs},
        // Seules les adresses relatives du service : une adresse web, même du service, n'en est pas une.
        {"https://quorel.example/api/files/f1", std::nullopt},
        {"https://ailleurs.example/api/files/f1", std::nullopt},
        {"//ailleurs.example/api/files/f1", std::nullopt},
        {"/api/files/f1/../../compte", std::nullopt},
        {"/api/files/f1/suite", std::nullopt},
        {"/api/files/f..1", std::nullopt},
        {"/api/files/f\\1", std::nullopt},
        {"/api/files/f%2F1", std::nullopt},
        {"/api/files/", std::nullopt},
        {"/api/autre/f1", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"", std::nullopt},
    };
    // A mismatch does not stop the loop, and the streamed address tells which row failed.
    for (const auto& c : cas)
        EXPECT_EQ(OuvreurDeFichierJoint::identifiant(QString::fromUtf8(c.adresse)), c.attendu) << c.adresse;
}

namespace {

class OuvreurContreLaDoublure : public BancBail {
protected:
    // The toast holder is shared between tests, so a message left by an earlier one would break
    // the checks that none is showing. It is closed again in TearDown, while the bench is still
    // up.
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancBail::TearDown();
    }
    // Les sous-dossiers de "fichiers-joints" tenus par ce fichier.
    static QStringList copiesDe(const QString& id) {
        // The dot after the identifier keeps f_perdu from matching a folder such as f_perdu2.x. A
        // missing parent folder also gives an empty list, which suits the callers that expect no
        // copy.
        return QDir(FichiersPoses::dossierFichiersJoints())
            .entryList({id + u".*"_qs}, QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

}  // namespace

TEST_F(OuvreurContreLaDoublure, chaqueAdresseOuvreOuEstIgnoreeSansUnMot) {
    // Scripted once for the whole loop, although two rows download it and both expect this body.
    serveur.scripter("GET", "/api/files/abc_12",
                     {200, "Ordre du jour", {{"Content-Type", "text/plain"}}, 0ms, false, 0});
    const struct {
        const char* adresse;
        bool ouvre;
    } cas[] = {
        {"/api/files/abc_12", true},
        {"  /api/files/abc_12\t", true},
        {"https://ailleurs.example/api/files/abc_12", false},
        {"/api/files/", false},
        {"", false},
    };
    for (const auto& c : cas) {
        const QString adresse = QString::fromUtf8(c.adresse);
        // Requests are counted per row: without this reset the second opening row would find two
        // on the same path instead of one.
        serveur.oublierRequetes();
        OuvreurDeFichierJoint ouvreur;
        // The download is not awaited here. enCours must already be set when ouvrir returns, and
        // the rest advances during attendreQue.
        ouvreur.ouvrir(adresse, u"ordre.txt"_qs, api1.get());
        if (c.ouvre) {
            // Pendant le téléchargement, l'adresse telle que donnée.
            EXPECT_EQ(ouvreur.enCours(), adresse) << c.adresse;
            // Fatal on failure, because the preview path is dereferenced just below.
            ASSERT_TRUE(Tests::attendreQue([&] { return ouvreur.apercu().has_value(); })) << c.adresse;
            EXPECT_FALSE(ouvreur.enCours());
            EXPECT_EQ(QFileInfo(*ouvreur.apercu()).fileName(), u"ordre.txt"_qs);
            QFile f(*ouvreur.apercu());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "Ordre du jour");
            // The second opening row also expects one request: a new opener fetches the file again
            // even though the previous row has just downloaded it.
            EXPECT_EQ(requetesSur("/api/files/abc_12").size(), 1u) << c.adresse;
        } else {
            // An unwanted request needs time to reach the server; checking at once would pass even
            // if one had been sent.
            laisserPasser();
            EXPECT_FALSE(ouvreur.enCours()) << c.adresse;
            EXPECT_FALSE(ouvreur.apercu()) << c.adresse;
            EXPECT_TRUE(serveur.requetes().empty()) << c.adresse;
        }
        EXPECT_FALSE(Toasts::partage().courant()) << c.adresse;
    }
}

TEST_F(OuvreurContreLaDoublure, unSecondClicPendantLeTelechargementEstIgnore) {
    // The 600 ms delay holds the first download open while the two extra clicks are made.
    serveur.scripter("GET", "/api/files/f_lent", {200, "lent", {{"Content-Type", "text/plain"}}, 600ms});
    serveur.scripter("GET", "/api/files/f_autre", {200, "autre", {{"Content-Type", "text/plain"}}});
    OuvreurDeFichierJoint ouvreur;
    int changements = 0;
    // Connected before the first click, so the start of the download is itself counted: 1 after
    // it, and still 1 after the ignored clicks.
    QObject::connect(&ouvreur, &OuvreurDeFichierJoint::change, [&] { ++changements; });
    ouvreur.ouvrir(u"/api/files/f_lent"_qs, u"lent.txt"_qs, api1.get());
    ASSERT_EQ(ouvreur.enCours(), u"/api/files/f_lent"_qs);
    ASSERT_EQ(changements, 1);
    // Le même fichier ou un autre : rien ne part, rien ne change.
    ouvreur.ouvrir(u"/api/files/f_lent"_qs, u"lent.txt"_qs, api1.get());
    ouvreur.ouvrir(u"/api/files/f_autre"_qs, u"autre.txt"_qs, api1.get());
    EXPECT_EQ(ouvreur.enCours(), u"/api/files/f_lent"_qs);
    EXPECT_EQ(changements, 1);
    ASSERT_TRUE(Tests::attendreQue([&] { return ouvreur.apercu().has_value(); }));
    EXPECT_EQ(QFileInfo(*ouvreur.apercu()).fileName(), u"lent.txt"_qs);
    // Waiting past the end of the first download also catches a click that was queued instead of
    // dropped: it would show up here as another request.
    laisserPasser();
    EXPECT_EQ(requetesSur("/api/files/f_lent").size(), 1u);
    EXPECT_TRUE(requetesSur("/api/files/f_autre").empty());
    // Au repos, un clic sur un autre fichier repart.
    ouvreur.ouvrir(u"/api/files/f_autre"_qs, u"autre.txt"_qs, api1.get());
    // Waits for rest, not for a preview: apercu was already filled by lent.txt, so has_value could
    // be true before autre.txt arrives.
    ASSERT_TRUE(Tests::attendreQue([&] { return !ouvreur.enCours(); }));
    EXPECT_EQ(QFileInfo(*ouvreur.apercu()).fileName(), u"autre.txt"_qs);
}

TEST_F(OuvreurContreLaDoublure, unEchecSeDitEnToastEtRendLeRepos) {
    const struct {
        ReponseScriptee reponse;
        QString texte;
    } cas[] = {
        {{404, R"({"message":"Introuvable."})"}, FichiersDeNote::plusDisponible},
        {{500, R"({"message":"Le disque est plein."})"}, u"Le disque est plein."_qs},
    };
    for (const auto& c : cas) {
        // The script and the toast of the previous row are both cleared, so the 500 row can be
        // satisfied neither by the 404 answer nor by its message.
        serveur.oublierScripts();
        serveur.scripter("GET", "/api/files/f_perdu", c.reponse);
        Toasts::partage().fermer();
        OuvreurDeFichierJoint ouvreur;
        ouvreur.ouvrir(u"/api/files/f_perdu"_qs, u"perdu.pdf"_qs, api1.get());
        // A failure never fills apercu, so the return to rest is the only end that can be awaited.
        ASSERT_TRUE(Tests::attendreQue([&] { return !ouvreur.enCours(); })) << c.texte.toStdString();
        EXPECT_FALSE(ouvreur.apercu());
        ASSERT_TRUE(Toasts::partage().courant()) << c.texte.toStdString();
        EXPECT_EQ(Toasts::partage().courant()->texte, c.texte);
        EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
        EXPECT_FALSE(Toasts::partage().courant()->action);
        EXPECT_TRUE(copiesDe(u"f_perdu"_qs).isEmpty());
    }
}

TEST_F(OuvreurContreLaDoublure, lOuvreurPartiPendantLeTelechargementNeLaisseRien) {
    serveur.scripter("GET", "/api/files/f_quitte", {200, "contenu", {{"Content-Type", "text/plain"}}, 400ms});
    // The opener is a Qt child of hote, so resetting hote deletes it. The raw pointer must not be
    // used after that.
    auto hote = std::make_unique<QObject>();
    auto* ouvreur = new OuvreurDeFichierJoint(hote.get());
    lancerEnFond(ouvreur->ouvrir(u"/api/files/f_quitte"_qs, u"quitte.txt"_qs, api1.get()));
    // Proves the download is under way; otherwise the deletion below would interrupt nothing.
    ASSERT_TRUE(ouvreur->enCours());
    hote.reset();
    // 700 ms outlasts the 400 ms answer, so a late reply would have had time to raise a toast or
    // leave a folder.
    laisserPasser(700);
    EXPECT_FALSE(Toasts::partage().courant());
    EXPECT_TRUE(copiesDe(u"f_quitte"_qs).isEmpty());
}
