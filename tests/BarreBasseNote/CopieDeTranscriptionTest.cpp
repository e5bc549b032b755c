// La copie de la transcription : les pages servies par la doublure du
// service, lues par le vrai client, suivies du direct ; une page qui manque
// ne laisse rien copier.
#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/EntreeSommaire.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "ServeurLocal/ServeurLocal.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"
#include "tests/commun/Attendre.h"

#include <gtest/gtest.h>

#include <memory>

using namespace BarreBasseNote;

namespace {

const std::string cheminAnnexe = "/api/assistant/notes/n1/annexe";

// Each test runs the real client against a local server and a clipboard held in memory, so what a
// copy leaves behind can be read back from `presse`, from the current toast and from the requests
// the server received.
class CopieTest : public ::testing::Test {
protected:
    void SetUp() override {
        serveur.demarrer();
        api = std::make_unique<API>(QUrl(QString::fromStdString(serveur.base())));
        Plateforme::PressePapiers::installer(&presse);
        // A known text placed first: a test that expects no copy checks that "avant" is still
        // there, which an empty clipboard could not tell apart from a cleared one.
        presse.poser(u"avant"_qs);
        // The toasts are shared by the whole process, so a message left by an earlier test would
        // otherwise be read by `toast()`.
        Toasts::partage().fermer();
        modele.modifier([](ValeursEnregistreur& v) { v.noteId = u"n1"_qs; });
        // `direct` is read at the time of the call, so a test can change or empty it after the
        // panel is built.
        modele.gestes.transcriptionEnDirect = [this](const QString& note) -> std::optional<QString> {
            return note == u"n1" ? direct : std::nullopt;
        };
    }
    void TearDown() override {
        // The clipboard was installed by address and `presse` dies with the fixture, so it is
        // withdrawn here.
        Plateforme::PressePapiers::installer(nullptr);
        api.reset();
        serveur.arreter();
    }
    // Scripts one answer; a test calls it once per page, in reading order. The text goes into the
    // JSON unescaped, so it must hold no quote or backslash. Without `next` the key is absent,
    // which marks the last page.
    void page(const std::string& texte, std::optional<qint64> next) {
        std::string corps = R"({"kind":"transcription","chars":100,"offset":0,"texte":")" + texte + "\"";
        if (next)
            corps += ",\"next\":" + std::to_string(*next);
        serveur.scripter("GET", cheminAnnexe, {200, corps + "}"});
    }
    // Any failed request becomes an empty optional, so the copy sees a missing page and not the
    // reason.
    LirePage lecteur() {
        return [this](qint64 offset) -> QCoro::Task<std::optional<AnnexeNote>> {
            auto issue = co_await essayer(api->annexeDeNote(&proprietaire, u"n1"_qs, u"transcription"_qs, offset));
            if (!issue)
                co_return std::nullopt;
            co_return *issue;
        };
    }
    std::unique_ptr<PanneauTranscriptionDeBarre> panneau(bool enDirect, bool servie = true) {
        PanneauTranscriptionDeBarre::Entrees e;
        e.noteId = u"n1"_qs;
        e.aUneTranscription = servie;
        e.enDirect = enDirect;
        e.lirePage = lecteur();
        return std::make_unique<PanneauTranscriptionDeBarre>(modele, std::move(e));
    }
    QString toast() const { return Toasts::partage().courant() ? Toasts::partage().courant()->texte : QString(); }
    // The query strings of the annex requests alone, in the order received.
    std::vector<std::string> offsets() const {
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == cheminAnnexe)
                r.push_back(q.requete);
        return r;
    }

    ServeurLocal serveur;
    std::unique_ptr<API> api;
    QObject proprietaire;
    Plateforme::PressePapiersEnMemoire presse;
    ModeleEnregistreur modele;
    std::optional<QString> direct = u"[10:00] Moi : bonjour"_qs;
};

}  // namespace

// The offsets chain 0, 12, 30: each page's `next` is the following request's offset, and the third
// page, having none, ends the reading. Pages are joined with nothing between them; the space
// before "Bruno" comes from the first page.
TEST_F(CopieTest, LesPagesServiesPuisUneLigneVidePuisLeDirect) {
    page("Alice : un. ", 12);
    page("Bruno : deux.", 30);
    page("", std::nullopt);
    auto p = panneau(true);
    Tests::attendre(p->copier());
    EXPECT_EQ(presse.texte(), u"Alice : un. Bruno : deux.\n\n[10:00] Moi : bonjour"_qs);
    EXPECT_EQ(toast(), u"Transcription copiée."_qs);
    // The first request, at offset 0, carries no offset parameter.
    EXPECT_EQ(offsets(), (std::vector<std::string>{"kind=transcription", "kind=transcription&offset=12",
                                                   "kind=transcription&offset=30"}));
    EXPECT_FALSE(p->copieEnCours());
    EXPECT_TRUE(p->boutonCopie()->isEnabled());
}

// The first page arrives intact and live text exists, yet neither is copied once the second page
// fails.
TEST_F(CopieTest, UnePageEnEchecNeCopieRien) {
    page("Alice : un. ", 12);
    serveur.scripter("GET", cheminAnnexe, {500, R"({"message":"Panne."})"});
    auto p = panneau(true);
    Tests::attendre(p->copier());
    EXPECT_EQ(presse.texte(), u"avant"_qs);
    EXPECT_EQ(toast(), u"La transcription n'a pas pu être copiée."_qs);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
}

// The page read at offset 0 announces 0 as its next: following it would request the same page
// forever.
TEST_F(CopieTest, UnSuivantQuiNAvancePasArreteLaLecture) {
    page("Seule page.", 0);
    auto p = panneau(false);
    Tests::attendre(p->copier());
    EXPECT_EQ(presse.texte(), u"Seule page."_qs);  // hors direct : pas de texte du direct
    EXPECT_EQ(offsets().size(), 1u);
}

TEST_F(CopieTest, SansTranscriptionServieLeDirectSeulSansLigneVide) {
    auto p = panneau(true, false);
    Tests::attendre(p->copier());
    EXPECT_EQ(presse.texte(), u"[10:00] Moi : bonjour"_qs);
    EXPECT_TRUE(offsets().empty());
    // Rien du tout : le message d'échec, le presse-papiers intact.
    direct.reset();
    // The first copy replaced the text, so the marker is put back before the one that must fail.
    presse.poser(u"avant"_qs);
    Tests::attendre(p->copier());
    EXPECT_EQ(presse.texte(), u"avant"_qs);
    EXPECT_EQ(toast(), u"La transcription n'a pas pu être copiée."_qs);
}

// Every page announces a next one at offset + 1, so only the cap can end the reading.
TEST(TexteACopier, DeuxCentsPagesAuPlus) {
    int demandes = 0;
    LirePage lire = [&](qint64 offset) -> QCoro::Task<std::optional<AnnexeNote>> {
        ++demandes;
        co_return AnnexeNote{u"transcription"_qs, 0, offset, u"x"_qs, true, offset + 1};
    };
    const auto texte = Tests::attendre(texteACopier(lire, true, std::nullopt));
    EXPECT_EQ(demandes, kPagesMax);
    // One "x" per page: reaching the cap keeps the text already read instead of failing the copy.
    EXPECT_EQ(texte, QString(kPagesMax, u'x'));
}
