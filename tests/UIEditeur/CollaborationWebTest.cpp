// Deux éditeurs d'une même note, chacun avec son bail, son transport et une
// vraie page de l'éditeur sous l'écran X virtuel, contre la doublure : chacun
// voit le bloc tenu par l'autre et son texte ; hors ligne, les blocs connus
// de l'autre se figent, la frappe continue dans les siens et, à la reprise,
// la doublure et les deux pages ont tout.

#include "tests/NotesCollab/BancBail.h"
#include "tests/UIEditeur/ClientEditeurWeb.h"

namespace {

using Client = ClientEditeurWeb;

class CollaborationWeb : public BancBail {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        BancBail::SetUp();
        serveur.deposer("/pageEditeur", R"({"collab":true})");
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"Un\n\nDeux","version":1})");
        const QUrl base(QString::fromStdString(serveur.base()));
        a = std::make_unique<Client>(u"Poste A"_qs, u"colonne"_qs, api1.get(), base, u"n1"_qs);
        b = std::make_unique<Client>(u"Poste B"_qs, u"fenetre"_qs, api2.get(), base, u"n1"_qs);
    }
    void TearDown() override {
        a.reset();
        b.reset();
        BancBail::TearDown();
    }
    std::string texteServi() const { return magasin("/notes/n1/text").get<std::string>(); }

    std::unique_ptr<Client> a;
    std::unique_ptr<Client> b;
};

}  // namespace

TEST_F(CollaborationWeb, chacunVoitLeBlocDeLAutreEtHorsLigneRienNeSePerd) {
    ASSERT_TRUE(Tests::attendreQue([&] { return a->blocs() == 2 && b->blocs() == 2; }, 20000));

    // A tape dans le premier bloc ; B déclare le second.
    a->taper(0, u"Un de A"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return texteServi() == "Un de A\n\nDeux"; }, 10000));
    b->taper(1, u"Deux de B"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return texteServi() == "Un de A\n\nDeux de B"; }, 10000));

    // Un pouls de chacun : le texte et le bloc de l'autre.
    horloge.avancer(3000);
    ASSERT_TRUE(Tests::attendreQue([&] { return b->bloc(0, "textContent") == u"Un de A"_qs; }, 10000));
    ASSERT_TRUE(Tests::attendreQue([&] { return a->bloc(1, "textContent") == u"Deux de B"_qs; }, 10000));
    EXPECT_EQ(b->bloc(0, "dataset.reserve"), u"Poste A"_qs);
    EXPECT_EQ(b->bloc(0, "contentEditable"), u"false"_qs);
    EXPECT_EQ(a->bloc(1, "dataset.reserve"), u"Poste B"_qs);
    EXPECT_EQ(a->transport.reservations().size(), 1);
    ASSERT_EQ(a->transport.presences().size(), 1);
    EXPECT_EQ(a->transport.presences()[0].libelle, u"Poste B"_qs);

    // A perd le service : son bloc connu de B se fige "Hors ligne", il tape dans le sien.
    const std::string pouls = "/api/assistant/notes/n1/presence";
    ReponseScriptee panne{503, R"({"message":"Indisponible."})"};
    panne.fois = 0;
    serveur.scripter("POST", pouls, panne);
    serveur.scripter("PUT", "/api/assistant/notes/n1", panne);
    a->transport.battreBientot();
    horloge.avancer(300);
    ASSERT_TRUE(Tests::attendreQue([&] { return a->bloc(1, "dataset.reserve") == u"Hors ligne"_qs; }, 10000));
    a->taper(0, u"Un de A, hors ligne"_qs);
    ASSERT_TRUE(Tests::attendreQue(
        [&] {
            for (const auto& r : requetesSur("/api/assistant/notes/n1"))
                if (r.methode == "PUT" && r.corps.find("hors ligne") != std::string::npos)
                    return true;
            return false;
        },
        10000));
    EXPECT_EQ(texteServi(), "Un de A\n\nDeux de B");

    // La reprise : l'opération renvoyée passe, les deux pages ont tout.
    serveur.oublierScripts();
    ASSERT_TRUE(Tests::attendreQue([&] { return texteServi() == "Un de A, hors ligne\n\nDeux de B"; }, 10000));
    horloge.avancer(3000);
    ASSERT_TRUE(Tests::attendreQue([&] { return b->bloc(0, "textContent") == u"Un de A, hors ligne"_qs; }, 10000));
    ASSERT_TRUE(Tests::attendreQue([&] { return a->bloc(1, "dataset.reserve") == u"Poste B"_qs; }, 10000));
    EXPECT_EQ(a->bloc(0, "textContent"), u"Un de A, hors ligne"_qs);
}
