// La barrière du mode lecture sur la doublure de la vue web : ce qui passe,
// ce qui devient un geste de l'application, ce qui est annulé sans suite, et
// les arrêts du rendu.

#include "Plateforme/VueWeb/VueWeb.h"
#include "UI/LectureDeNote/BarriereDeLecture.h"

#include <gtest/gtest.h>

using namespace Plateforme;
using C = CibleDeLienDeLecture;

namespace {

const QUrl base(QStringLiteral("http://127.0.0.1:8123/"));
const QString note = QStringLiteral("<p>page</p>");
const QString fichier = QStringLiteral("0a1b2c3d-0000-4000-8000-00000000abcd");

struct Banc {
    VueWebEnMemoire vue;
    BarriereDeLecture barriere{&vue};
    QList<C> liens;
    int rendues = 0;
    int echecs = 0;
    Banc() {
        barriere.brancher([this](const C& c) { liens.append(c); }, [this] { ++rendues; }, [this] { ++echecs; });
    }
    DemandeDeNavigation lien(const QString& a) { return {QUrl(a), true, true}; }
};

}  // namespace

TEST(BarriereDeLecture, LaPageSeuleSeChargeLesLiensDeviennentDesGestes) {
    struct Cas {
        const char* nom;
        DemandeDeNavigation demande;
        bool suivie;
        std::optional<C> geste;
    };
    const QString o = base.toString();
    const QList<Cas> cas = {
        {"note et bloc", {QUrl(o + "assistant/notes/n-2#bloc-abc123"), true, true}, false,
         C{C::Note{"n-2", QStringLiteral("abc123")}}},
        {"note sans bloc", {QUrl(o + "assistant/notes/n-2"), true, true}, false, C{C::Note{"n-2", std::nullopt}}},
        {"fichier", {QUrl(o + "api/files/" + fichier), true, true}, false, C{C::Fichier{fichier}}},
        {"ailleurs", {QUrl("https://exemple.org/page"), true, true}, false, C{C::Externe{"https://exemple.org/page"}}},
        {"ancre", {QUrl(o + "#suite"), true, true}, true, std::nullopt},
        {"refus", {QUrl(o + "assistant/notes/n-2?x=1"), true, true}, false, std::nullopt},
        {"sans adresse", {QUrl(), true, true}, false, std::nullopt},
        // Ni clic ni ancre : annulé sans autre effet.
        {"formulaire", {QUrl(o + "assistant/notes/n-2"), false, true}, false, std::nullopt},
        {"rafraîchissement", {QUrl("https://exemple.org/"), false, true}, false, std::nullopt},
        {"cadre", {QUrl(o + "api/files/" + fichier), false, false}, false, std::nullopt},
        {"ancre sans clic", {QUrl(o + "#suite"), false, true}, true, std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Banc b;
        b.barriere.charger(note, base);
        ASSERT_EQ(b.vue.pages.size(), 1);
        EXPECT_EQ(b.vue.pages[0].base, base);
        EXPECT_TRUE(b.vue.naviguer({QUrl("data:text/html,page"), false, true, true}));  // son propre chargement
        EXPECT_EQ(b.vue.naviguer(c.demande), c.suivie);
        EXPECT_EQ(b.liens, c.geste ? QList<C>{*c.geste} : QList<C>{});
    }
}

TEST(BarriereDeLecture, PendantLeChargementSeulLeCadrePrincipalPasseSansExamen) {
    Banc b;
    b.barriere.charger(note, base);
    // Un cadre qui demande avant la page : jugé, donc annulé.
    EXPECT_FALSE(b.vue.naviguer({QUrl(base.toString() + "assistant/notes/n-2"), false, false}));
    // Un rafraîchissement du cadre principal, qui n'est pas le chargement
    // lancé : jugé aussi, même pendant l'attente.
    EXPECT_FALSE(b.vue.naviguer({QUrl(base.toString() + "assistant/notes/n-2"), false, true}));
    EXPECT_FALSE(b.vue.naviguer({QUrl("https://exemple.org/"), false, true}));
    EXPECT_TRUE(b.vue.naviguer({QUrl("data:text/html,page"), false, true, true}));
    // Après son chargement, un second chargement principal ne passe plus.
    EXPECT_FALSE(b.vue.naviguer({QUrl("https://exemple.org/"), false, true}));
    EXPECT_TRUE(b.liens.isEmpty());
}

TEST(BarriereDeLecture, UneNouvelleFenetreEstUnClicJamaisOuvert) {
    Banc b;
    b.barriere.charger(note, base);
    b.vue.naviguer({QUrl("data:text/html,page"), false, true, true});
    b.vue.ouvrirUneFenetre(QUrl("https://exemple.org/ailleurs"));
    b.vue.ouvrirUneFenetre(QUrl(base.toString() + "assistant/notes/n-3"));
    b.vue.ouvrirUneFenetre(QUrl("javascript:alert(1)"));
    EXPECT_EQ(b.liens, (QList<C>{C{C::Externe{"https://exemple.org/ailleurs"}}, C{C::Note{"n-3", std::nullopt}}}));
    EXPECT_TRUE(b.vue.choisirDesFichiers({}).isEmpty());
}

TEST(BarriereDeLecture, SansBaseToutEstAnnuleSaufSaPage) {
    Banc b;
    b.barriere.charger(note, QUrl());
    EXPECT_TRUE(b.vue.naviguer({QUrl("data:text/html,page"), false, true, true}));
    EXPECT_FALSE(b.vue.naviguer({QUrl("http://127.0.0.1:8123/assistant/notes/n-2"), true, true}));
    EXPECT_FALSE(b.vue.naviguer({QUrl("https://exemple.org/"), true, true}));
    b.vue.ouvrirUneFenetre(QUrl("https://exemple.org/"));
    EXPECT_TRUE(b.liens.isEmpty());
}

TEST(BarriereDeLecture, LaMemePageNEstPasRechargeeLesFinsEtLesArretsDuRendu) {
    Banc b;
    b.barriere.charger(note, base);
    b.barriere.charger(note, base);
    EXPECT_EQ(b.vue.pages.size(), 1);
    // Un arrêt (navigation annulée) n'est pas un échec ; la fin réussie rend la page.
    b.vue.finir({FinDeChargement::Raison::arret, 0, {}});
    EXPECT_EQ(b.echecs, 0);
    b.vue.chargerPage(note, base);  // la doublure reprend son état de chargement
    b.vue.finir({});
    EXPECT_EQ(b.rendues, 1);
    b.vue.finir({FinDeChargement::Raison::echec, 0, {}});  // plus rien en cours
    EXPECT_EQ(b.echecs, 0);

    // Le rendu arrêté une fois : la même page revient, sans rien dire.
    b.vue.pages.clear();
    b.vue.arreterLeRendu();
    ASSERT_EQ(b.vue.pages.size(), 1);
    EXPECT_EQ(b.vue.pages[0].html, note);
    EXPECT_EQ(b.vue.pages[0].base, base);
    EXPECT_TRUE(b.vue.naviguer({QUrl("data:text/html,page"), false, true, true}));
    b.vue.finir({});
    EXPECT_EQ(b.rendues, 2);
    EXPECT_EQ(b.echecs, 0);
    // Une seconde fois : l'échec, pas de troisième chargement.
    b.vue.arreterLeRendu();
    EXPECT_EQ(b.vue.pages.size(), 1);
    EXPECT_EQ(b.echecs, 1);

    // Une autre page : un arrêt la recharge de nouveau.
    const QString autre = QStringLiteral("<p>autre</p>");
    b.barriere.charger(autre, base);
    b.vue.arreterLeRendu();
    ASSERT_EQ(b.vue.pages.size(), 3);
    EXPECT_EQ(b.vue.pages[2].html, autre);
    EXPECT_EQ(b.echecs, 1);
    b.vue.finir({FinDeChargement::Raison::echec, 0, QStringLiteral("perdu")});
    EXPECT_EQ(b.echecs, 2);
}
