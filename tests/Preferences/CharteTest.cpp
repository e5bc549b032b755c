// La charte des livrables, sans affichage, contre la doublure : les corps
// octet pour octet (un retour au défaut, trois champs vides, une charte posée
// au portail dont la police, le logo et l'en-tête restent), les champs pris
// de la première charte arrivée sauf frappe, l'aperçu des couleurs.

#include "Core/API/API.h"
#include "Core/API/Familles/Personnalites.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Preferences/CharteModele.h"
#include "tests/Session/BancSession.h"

namespace {
// Checks what CharteModele sends and how its fields fill up, against the test server. The fixture
// signs in and then clears the request log, so counts start at the test's own calls. Tests read a
// charter with lue(), edit a model built on it, wait for envoi() to drop, then compare the last
// PUT on this path byte for byte.
const std::string chemin = "/api/assistant/me/livrables";
}

class CharteTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        serveur.oublierRequetes();
    }
    CharteLivrables lue() { return attendre(session->api().charteLivrables(&proprietaire)); }
    // Le modèle avec la charte servie ; `apres` compte ses passages.
    std::unique_ptr<CharteModele> modele(std::optional<CharteLivrables> charte) {
        // The callback captures the fixture, so a model must not outlive it.
        return std::make_unique<CharteModele>(*session, std::move(charte), [this]() -> QCoro::Task<> {
            ++relectures;
            co_return;
        });
    }
    // Rises once for each successful save in the first test and stays at zero when a reset is
    // refused.
    int relectures = 0;
};

TEST_F(CharteTest, lesCorpsOctetPourOctet) {
    // Une charte posée au portail : police, logo, en-tête, une autre couleur.
    serveur.deposer("/personnalites/" + idCompte + "/charte",
                    R"({"palette":{"primary":"#112233","muted":"#999999"},"font":"Inter",)"
                    R"("header":{"title":"Atelier","showLogo":true},"footer":{"text":"Interne","show":true},)"
                    R"("logoDataUrl":"data:image/png;base64,AAAA","locale":"fr-FR"})");
    const CharteLivrables servie = lue();
    ASSERT_TRUE(servie.override) << serveur.lire("/personnalites");
    struct Cas {
        const char* nom;
        QString primaire, accent, pied;
        const char* corps;
    };
    // The first case inserts accent between primary and muted and leaves the rest alone. In the
    // second, an emptied field loses its key instead of being sent as "": the palette keeps muted,
    // and the footer keeps show without text.
    const Cas cas[] = {
        {"seul l'accent changé", u"#112233"_qs, u"#e07a2e"_qs, u"Interne"_qs,
         R"({"style":{"palette":{"primary":"#112233","accent":"#e07a2e","muted":"#999999"},"font":"Inter",)"
         R"("header":{"title":"Atelier","showLogo":true},"footer":{"text":"Interne","show":true},)"
         R"("logoDataUrl":"data:image/png;base64,AAAA","locale":"fr-FR"}})"},
        {"les trois vidés", u""_qs, u""_qs, u""_qs,
         R"({"style":{"palette":{"muted":"#999999"},"font":"Inter","header":{"title":"Atelier","showLogo":true},)"
         R"("footer":{"show":true},"logoDataUrl":"data:image/png;base64,AAAA","locale":"fr-FR"}})"},
    };
    for (const Cas& c : cas) {
        // A new model for each case, so the second starts from the served charter and not from the
        // first one's edits.
        auto m = modele(servie);
        EXPECT_EQ(m->primaire(), u"#112233"_qs) << c.nom;
        EXPECT_EQ(m->pied(), u"Interne"_qs) << c.nom;
        m->definirPrimaire(c.primaire);
        m->definirAccent(c.accent);
        m->definirPied(c.pied);
        m->enregistrer();
        ASSERT_TRUE(Tests::attendreQue([&] { return !m->envoi(); })) << c.nom;
        EXPECT_EQ(derniere(chemin, "PUT").corps, c.corps) << c.nom;
    }
    EXPECT_EQ(relectures, 2);

    // Sans charte posée : trois champs vides donnent un style vide ; le retour au défaut, null.
    serveur.deposer("/personnalites/" + idCompte + "/charte", "null");
    // The server now holds null, so the fields start empty and saving them untouched gives an
    // empty style object.
    auto vide = modele(lue());
    vide->enregistrer();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vide->envoi(); }));
    EXPECT_EQ(derniere(chemin, "PUT").corps, R"({"style":{}})");
    vide->definirPied(u"Brouillon"_qs);
    vide->effacer();
    // Two saves in the loop, the empty save and this reset make four. The field is awaited
    // separately, because it clears after the request has been seen.
    ASSERT_TRUE(attendreRequetes(chemin, 4));
    ASSERT_TRUE(Tests::attendreQue([&] { return vide->pied().isEmpty(); }));
    EXPECT_EQ(derniere(chemin, "PUT").corps, R"({"style":null})");
}

// A refused reset must leave the draft in place, skip the reread and show the server's own
// message.
TEST_F(CharteTest, unRetourRefuseGardeLesChampsEtLeDit) {
    auto m = modele(lue());
    m->definirPied(u"Brouillon"_qs);
    ReponseScriptee refus;
    refus.statut = 500;
    refus.corps = R"({"message":"Panne."})";
    serveur.scripter("PUT", chemin, refus);
    m->effacer();
    // The toast is what tells the test that the refusal has been handled.
    ASSERT_TRUE(Tests::attendreQue([&] { return Toasts::partage().courant().has_value(); }));
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Panne."_qs);
    EXPECT_EQ(m->pied(), u"Brouillon"_qs);
    EXPECT_EQ(relectures, 0);
    // The toasts are shared by the whole process, so this one is closed before another test looks.
    Toasts::partage().fermer();
}

TEST_F(CharteTest, laPremiereCharteArriveeRemplitLesChampsSaufFrappe) {
    serveur.deposer("/personnalites/" + idCompte + "/charte", R"({"footer":{"text":"Interne"}})");
    const CharteLivrables servie = lue();
    auto m = modele(std::nullopt);
    // With no charter yet, the inherited value reads as a dash.
    EXPECT_EQ(m->heritePied(), u"—"_qs);
    m->definirCharte(servie);
    EXPECT_EQ(m->pied(), u"Interne"_qs);
    // Une charte suivante ne touche plus aux champs.
    m->definirPied(u"Autre"_qs);
    m->definirCharte(servie);
    EXPECT_EQ(m->pied(), u"Autre"_qs);

    // One typed field blocks the whole filling: the footer stays empty although the charter says
    // "Interne", and the typed accent survives.
    auto tape = modele(std::nullopt);
    tape->definirAccent(u"#000000"_qs);
    tape->definirCharte(servie);
    EXPECT_EQ(tape->pied(), QString());
    EXPECT_EQ(tape->accent(), u"#000000"_qs);
}

// Six hexadecimal digits are accepted in either case, with or without "#". Three digits, eight
// digits or a colour name give magenta, and an empty value falls back to the inherited colour,
// here #112233.
TEST(CharteApercu, lesCouleurs) {
    const QColor magenta(255, 0, 255);
    const struct {
        QString valeur;
        QColor couleur;
    } cas[] = {
        {u"#8B3FBF"_qs, QColor(0x8B, 0x3F, 0xBF)},
        {u"8b3fbf"_qs, QColor(0x8B, 0x3F, 0xBF)},
        {u"#8B3"_qs, magenta},
        {u"#8B3FBF00"_qs, magenta},
        {u"violet"_qs, magenta},
        {u""_qs, QColor(0x11, 0x22, 0x33)},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CharteModele::apercu(c.valeur, u"#112233"_qs), c.couleur) << c.valeur.toStdString();
}
