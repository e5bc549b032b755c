// Les documents de l'assistant : pages, lien public, reprise, aperçu sans les
// en-têtes de l'assistant, et téléchargements posés dans le dossier privé.

#include "Core/API/Familles/FichiersAssistant.h"
#include "Core/DossierPrive.h"
#include "tests/Familles/BancAssistant.h"
#include "tests/commun/Aides.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

using Tests::lireFichier;

namespace {

using J = nlohmann::ordered_json;

// Entries of extra are applied last, so they add a key or overwrite a default: {"reprenable",
// false} replaces the true set here. The content is derived from the name, so two files with the
// same name also have the same content.
J fichier(const std::string& id, const std::string& nom, J extra = J::object()) {
    J f = {{"id", id},
           {"filename", nom},
           {"format", "docx"},
           {"bytes", 12},
           {"createdAt", "2026-01-01T10:00:00Z"},
           {"origin", "assistant"},
           {"reprenable", true},
           {"contenu", "contenu de " + nom}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        f[it.key()] = it.value();
    return f;
}

class FichiersAssistant : public BancAssistant {
public:
    // The three files each serve a purpose: f1 is ordinary and has a PDF, f2 shares its name but
    // is marked "sensible", and "f/3" has a slash in its identifier, a name that climbs out of its
    // folder, and cannot be resumed.
    void SetUp() override {
        BancAssistant::SetUp();
        serveur.deposer("/fichiers", J{{"f1", fichier("f1", "Budget.docx", {{"pdfUrl", "/api/files/f1/pdf"}})},
                                       {"f2", fichier("f2", "Budget.docx", {{"sensible", true}})},
                                       {"f/3", fichier("f/3", "../../.bashrc", {{"reprenable", false}})}}
                                         .dump());
    }
};

}  // namespace

TEST_F(FichiersAssistant, lesPagesPortentDecalageEtLimite) {
    const auto page = attendre(api->files(&proprietaire, 1, 30));
    EXPECT_EQ(derniere("/api/assistant/files").requete, "offset=1&limit=30");
    EXPECT_EQ(page.total, 3);
    // Offset 1 skips f1, leaving 2 of the 3 files, while total still counts all three.
    ASSERT_EQ(page.files.size(), 2);
    EXPECT_EQ(page.files[0].id, QStringLiteral("f2"));
    // An offset beyond the last file is not an error; the call must simply complete.
    attendre(api->files(&proprietaire, 30, 30));
    EXPECT_EQ(derniere("/api/assistant/files").requete, "offset=30&limit=30");
    // Each body lacks one of the two keys, so both "files" and "total" are required. Without
    // total, a caller could not tell whether more pages follow.
    for (const std::string corps : {R"({"files":[]})", R"({"total":0})"}) {
        serveur.scripter("GET", "/api/assistant/files", {200, corps});
        EXPECT_EQ(erreurDe([&] { attendre(api->files(&proprietaire, 0, 30)); }).genre(), APIError::Genre::decoding);
    }
}

TEST_F(FichiersAssistant, laPublicationNeConfirmeQuAvecVraiEtLeLienSeRetire) {
    auto vue = attendre(api->publierLeFichier(&proprietaire, QStringLiteral("f1"), false));
    // An unconfirmed publication leaves "confirme" out altogether; it does not send false.
    EXPECT_EQ(derniere("/api/assistant/files/f1/lien").corps, "{}");
    EXPECT_TRUE(vue.actif);
    ASSERT_TRUE(vue.url);

    const APIError refus =
        erreurDe([&] { attendre(api->publierLeFichier(&proprietaire, QStringLiteral("f2"), false)); });
    EXPECT_EQ(refus.statut(), 409);
    // The error keeps the response body, which lets the caller tell this refusal, curable by
    // confirming, from another 409.
    EXPECT_NE(refus.corps().indexOf(QStringLiteral("confirmation_requise")), -1);
    vue = attendre(api->publierLeFichier(&proprietaire, QStringLiteral("f2"), true));
    EXPECT_EQ(derniere("/api/assistant/files/f2/lien").corps, R"({"confirme":true})");
    EXPECT_TRUE(vue.actif);

    vue = attendre(api->retirerLeLienDeFichier(&proprietaire, QStringLiteral("f2")));
    EXPECT_EQ(derniere("/api/assistant/files/f2/lien").methode, "DELETE");
    EXPECT_FALSE(vue.actif);
    // Asks the server again, since the previous check relied on the view returned by the removal
    // itself.
    EXPECT_FALSE(attendre(api->lienDeFichier(&proprietaire, QStringLiteral("f2"))).actif);
}

TEST_F(FichiersAssistant, laRepriseOuvreUneDiscussionEtLaSuppressionRetire) {
    const auto reprise = attendre(api->reprendreFichier(&proprietaire, QStringLiteral("f1")));
    EXPECT_EQ(derniere("/api/assistant/files/f1/reprendre").corps, "{}");
    EXPECT_EQ(reprise.fichier, QStringLiteral("Budget.docx"));
    EXPECT_FALSE(magasin("/conversations/" + reprise.conversationId.toStdString()).is_null());
    // "f/3" was deposited with "reprenable" set to false, hence the conflict.
    EXPECT_EQ(erreurDe([&] { attendre(api->reprendreFichier(&proprietaire, QStringLiteral("f/3"))); }).statut(), 409);
    // The slash in the identifier is sent as %2F, so it stays a single path segment. Raw, it would
    // read as two segments, "f" and "3".
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/files/f%2F3/reprendre");

    attendre(api->deleteFile(&proprietaire, QStringLiteral("f/3")));
    // In a JSON Pointer "~1" stands for "/", so this path designates the key "f/3".
    EXPECT_TRUE(magasin("/fichiers/f~13").is_null());
    EXPECT_EQ(erreurDe([&] { attendre(api->deleteFile(&proprietaire, QStringLiteral("f/3"))); }).statut(), 404);
}

TEST_F(FichiersAssistant, lApercuPasseSousApiFilesSansLesEnTetesDeLAssistant) {
    const auto apercu = attendre(api->apercuFichier(&proprietaire, QStringLiteral("f1")));
    EXPECT_EQ(apercu.file.filename, QStringLiteral("Budget.docx"));
    const auto r = derniere("/api/files/f1/preview");
    // An empty string here means the header was not sent. Origin and Content-Type must still be
    // present.
    EXPECT_EQ(r.entete("X-Quorel-Acces"), "");
    EXPECT_EQ(r.entete("X-Quorel-Client"), "");
    EXPECT_EQ(r.entete("Content-Type"), "application/json");
    EXPECT_FALSE(r.entete("Origin").empty());
}

TEST_F(FichiersAssistant, unTelechargementEstPoseDansLeDossierPriveSousUnNomSur) {
    const QString dossier = DossierPrive::temporaire() + QStringLiteral("/telechargements");
    const QUrl premier = attendre(api->download(&proprietaire, QStringLiteral("f1"), QStringLiteral("Budget.docx")));
    EXPECT_EQ(premier.toLocalFile(), dossier + QStringLiteral("/Budget.docx"));
    EXPECT_EQ(lireFichier(premier), "contenu de Budget.docx");
    // Neither the group nor other users may read the downloaded file.
    EXPECT_EQ(QFileInfo(premier.toLocalFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    EXPECT_EQ(derniere("/api/files/f1").entete("X-Quorel-Acces"), "");

    // Même nom : le second remplace le premier, au même endroit.
    const QUrl second = attendre(api->download(&proprietaire, QStringLiteral("f2"), QStringLiteral("Budget.docx")));
    EXPECT_EQ(second, premier);
    EXPECT_EQ(lireFichier(second), "contenu de Budget.docx");
    // f1 and f2 have identical content up to here, so the check above could not show which one was
    // on disk. Changing f2 makes the replacement visible through the first URL.
    serveur.deposer("/fichiers/f2/contenu", R"("deuxième version")");
    attendre(api->download(&proprietaire, QStringLiteral("f2"), QStringLiteral("Budget.docx")));
    EXPECT_EQ(lireFichier(premier), "deuxième version");

    // Un nom venu du service ne choisit pas de dossier.
    const QUrl sur = attendre(api->download(&proprietaire, QStringLiteral("f/3"), QStringLiteral("../../.bashrc")));
    EXPECT_EQ(QFileInfo(sur.toLocalFile()).absolutePath(), dossier);
    // Each slash becomes an underscore, turning "../../.bashrc" into one harmless-looking file
    // name inside the folder, with no parent to climb to.
    EXPECT_EQ(QFileInfo(sur.toLocalFile()).fileName(), QStringLiteral(".._.._.bashrc"));

    const QUrl pdf =
        attendre(api->downloadPdf(&proprietaire, QStringLiteral("/api/files/f1/pdf"), QStringLiteral("Budget.pdf")));
    EXPECT_TRUE(lireFichier(pdf).startsWith("%PDF"));
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->download(&proprietaire, QStringLiteral("inconnu"), QStringLiteral("x")));
              }).statut(),
              404);
}

TEST(DepotLocal, unNomSur) {
    struct Cas {
        QString nom;
        QString attendu;
    };
    // Separators and control characters become "_" before the ends are trimmed: in the third row
    // the tab survives as a final underscore while the space after it goes. Names reduced to
    // nothing, "." or ".." take the fallback. The limit is 120 code points, not UTF-16 units: 119
    // "x" plus one emoji is 121 units and is kept whole.
    const Cas cas[] = {
        {QStringLiteral("rapport.pdf"), QStringLiteral("rapport.pdf")},
        {QStringLiteral("a/b\\c:d"), QStringLiteral("a_b_c_d")},
        {QStringLiteral("  ligne\nsuite\t "), QStringLiteral("ligne_suite_")},
        {QStringLiteral(".."), QStringLiteral("fichier")},
        {QStringLiteral("."), QStringLiteral("fichier")},
        {QStringLiteral("   "), QStringLiteral("fichier")},
        {QString(130, u'x'), QString(120, u'x')},
        {QString(119, u'x') + QStringLiteral("😀😀"), QString(119, u'x') + QStringLiteral("😀")},
    };
    for (const auto& c : cas)
        EXPECT_EQ(FichiersDeNote::nomSur(c.nom, QStringLiteral("fichier")), c.attendu) << c.nom.toStdString();
}

// Un téléchargement plus gros que le plafond des réponses lues en mémoire va
// au disque au fil de l'eau, entier ; un refus en route (lui aussi au-delà du
// plafond) ne touche pas au fichier déjà là et ne laisse rien à côté.
TEST_F(FichiersAssistant, unGrosTelechargementVaAuDisqueEntierEtUnRefusNeLaisseRien) {
    // 16 << 20 is 16 MiB, so the body exceeds the in-memory ceiling by that much and follows the
    // ceiling if it changes.
    const std::uint64_t taille = std::uint64_t(API::Plafond::json) + (16ULL << 20);
    ReponseScriptee gros{200, "0123456789abcdef", {{"Content-Type", "application/octet-stream"}}};
    // The 16-byte body is a pattern repeated up to this length. That is why the first 20 bytes
    // read back are the pattern followed by its first four characters.
    gros.corpsEnFlux = taille;
    gros.longueurAnnoncee = false;
    serveur.scripter("GET", "/api/files/gros", gros);
    const QUrl local = attendre(api->download(&proprietaire, QStringLiteral("gros"), QStringLiteral("Gros.bin")));
    QFile f(local.toLocalFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(std::uint64_t(f.size()), taille);
    EXPECT_EQ(f.read(20), QByteArray("0123456789abcdef0123"));
    f.close();

    ReponseScriptee refus{500, ""};
    refus.corpsEnFlux = taille;
    refus.longueurAnnoncee = false;
    serveur.scripter("GET", "/api/files/gros", refus);
    const APIError e =
        erreurDe([&] { attendre(api->download(&proprietaire, QStringLiteral("gros"), QStringLiteral("Gros.bin"))); });
    // The refusal's body is also above the ceiling, yet the error must report the status, not the
    // size.
    EXPECT_EQ(e.errorDescription(), QStringLiteral("Erreur 500"));
    EXPECT_EQ(std::uint64_t(QFileInfo(local.toLocalFile()).size()), taille);
    // The trailing wildcard and the Hidden filter would also reveal a partial file left beside the
    // target under a name starting with "Gros.bin".
    const QStringList voisins = QDir(QFileInfo(local.toLocalFile()).absolutePath())
                                    .entryList({QStringLiteral("Gros.bin*")}, QDir::Files | QDir::Hidden);
    EXPECT_EQ(voisins, QStringList{QStringLiteral("Gros.bin")});
}
