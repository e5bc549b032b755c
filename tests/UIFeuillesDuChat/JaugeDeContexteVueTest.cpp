// La jauge de contexte à l'écran : le bouton à 0, 0,42 et 1,3 dans chaque
// niveau (nom et infobulle, part tracée), puis la feuille sur un vrai fil
// contre la doublure : décompte, rangées, estimation, bouton de compactage
// (inactif sans compaction possible, de nouveau utilisable après un échec).

#include "Core/Apparence/Toasts.h"
#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/FeuillesDuChat/FeuilleCitation.h"
#include "UI/FeuillesDuChat/FeuillesDeRessources.h"
#include "UI/FeuillesDuChat/JaugeDeContexte.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <numbers>

using J = nlohmann::ordered_json;

namespace {

// Builds a measured usage over a window of 200000, with the used amount derived from the ratio:
// 0.42 gives 84000. The ratio is not bounded, so 1.3 gives 260000, more than the maximum, which
// the overflow case needs. The peak equals the ratio.
ContextUsage usage(double ratio, QString niveau) {
    ContextUsage u;
    u.used = qint64(ratio * 200000);
    u.max = 200000;
    u.ratio = ratio;
    u.peakRatio = ratio;
    u.level = std::move(niveau);
    u.measured = true;
    return u;
}

// The served form of a context, again over 200000. With a ratio of 0.61 and a peak of 0.97 it
// holds 122000 used, a peak of 194000 and 78000 remaining. Unlike usage(), it lets the peak differ
// from the ratio and the measure be an estimate.
J contexte(double ratio, double pic, const char* niveau, J compactable, bool mesure) {
    J c = {{"used", int64_t(ratio * 200000)},
           {"max", 200000},
           {"ratio", ratio},
           {"peak", int64_t(pic * 200000)},
           {"peakRatio", pic},
           {"remaining", int64_t((1 - ratio) * 200000)},
           {"level", niveau},
           {"measured", mesure}};
    // A null leaves the key out altogether, which is not the same as serving false: the first
    // sheet test has no key and expects an active button, the second serves false and expects an
    // inactive one.
    if (!compactable.is_null())
        c["compactable"] = compactable;
    return c;
}

}  // namespace

// Lays out nine buttons, one row for each level and one column for each part. They are stored row
// by row, so indexes 0 to 2 are the "ok" row, the one the table checks; the other two rows appear
// in the images.
TEST(BoutonJaugeDeContexte, troisPartsDansChaqueNiveau) {
    auto* fenetre = new Rendus::Feuille(Aspect::clair);
    // Cleared before show(), because the wait for exposure below needs a window that really goes
    // on screen.
    fenetre->setAttribute(Qt::WA_DontShowOnScreen, false);
    auto* grille = new QVBoxLayout(fenetre);
    QList<BoutonJaugeDeContexte*> boutons;
    // Shared by the nine buttons through a reference, so the final count of 1 also says that no
    // other button fired.
    int clics = 0;
    for (const char* niveau : {"ok", "warn", "critical"}) {
        auto* ligne = new QHBoxLayout;
        for (double part : {0.0, 0.42, 1.3}) {
            auto* b = new BoutonJaugeDeContexte(
                usage(part, QString::fromLatin1(niveau)), [&] { ++clics; }, fenetre);
            ligne->addWidget(b);
            boutons << b;
        }
        ligne->addStretch(1);
        grille->addLayout(ligne);
    }
    fenetre->resize(300, 120);
    fenetre->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre));
    // The drawn part is not simply the ratio. At 0 it is 1 / (28π), about 0.0114, rather than
    // nothing; 0.42 is drawn as it is; 1.3 stops at a full ring of 1, while the text and the name
    // still say 130%.
    const struct {
        int rang;
        const char* texte;
        const char* nom;
        double tracee;
    } cas[] = {
        {0, "0%", "Fenêtre de contexte : 0% utilisés", 1 / (28 * std::numbers::pi)},
        {1, "42%", "Fenêtre de contexte : 42% utilisés", 0.42},
        {2, "130%", "Fenêtre de contexte : 130% utilisés", 1},
    };
    for (const auto& c : cas) {
        BoutonJaugeDeContexte* b = boutons[c.rang];
        EXPECT_EQ(b->textePourcentage(), QString::fromUtf8(c.texte));
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(c.nom));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.nom));
        // Compared with the small tolerance of EXPECT_DOUBLE_EQ, as the first expected value is
        // itself the result of a division.
        EXPECT_DOUBLE_EQ(b->anneau()->partTracee(), c.tracee);
        EXPECT_EQ(b->height(), 28);
    }
    // Espace au clavier appuie.
    boutons[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(boutons[0], Qt::Key_Space);
    EXPECT_EQ(clics, 1);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(fenetre, a);
        // Lets pending events run, so that the capture is taken after the window has reacted to
        // the new aspect.
        laisserTourner(30);
        Rendus::saisir(fenetre, u"jauge-de-contexte-"_qs + Rendus::nomAspect(a) + u".png"_qs);
    }
    delete fenetre;
}

// Serves a conversation whose context each test chooses. The order is to deposit, open the thread,
// then build the sheet on it. Toasts::partage() is shared beyond one test, so the current toast is
// closed on both sides of each test; otherwise a leftover could be taken for the expected one.
class FeuilleDeContexte_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        connecter();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    // Call it before ouvrirLeFil, as the sheet is built from the detail the thread loaded. The two
    // messages are fixed and only the context varies; it is inserted as given, with no check that
    // its figures agree.
    void deposer(const J& ctx, bool enCours = false) {
        J c = {
            {"id", "c1"},
            {"proprietaire", idCompte},
            {"title", "Budget"},
            {"updatedAt", "2026-01-01T10:00:00Z"},
            {"origin", "assistant"},
            {"messages",
             J::array({{{"id", "m1"}, {"role", "user"}, {"content", "Bonjour"}, {"files", J::array()}, {"position", 0}},
                       {{"id", "m2"},
                        {"role", "assistant"},
                        {"content", "Bonjour !"},
                        {"files", J::array()},
                        {"position", 1}}})},
            {"enAttente", J::array()},
            {"context", ctx}};
        (void)enCours;
        serveur.deposer("/conversations/c1", c.dump());
    }
    // Reads the rows through their object names: "rangee:Messages" gives "Messages", the prefix
    // being 7 characters long. The result keeps the order of findChildren, so the comparisons in
    // the tests fix the order of the rows as well as their presence.
    static QStringList libelles(FeuilleDeContexte* f) {
        QStringList l;
        for (auto* w : f->findChildren<QWidget*>())
            if (w->objectName().startsWith(u"rangee:"_qs))
                l << w->objectName().mid(7);
        return l;
    }
};

TEST_F(FeuilleDeContexte_, leDetailEtLeCompactage) {
    // Each argument drives a check below: the peak above the ratio brings the peak row, the
    // measure at false brings the "~" and the estimate, and the missing compactable key leaves the
    // button active.
    deposer(contexte(0.61, 0.97, "critical", nullptr, false));
    FilDeDiscussion fil(u"c1"_qs);
    attendre(fil.ouvrirLeFil(session.get()));
    ASSERT_TRUE(fil.detail());
    auto* f = new FeuilleDeContexte(fil);
    f->presenter(nullptr);
    ASSERT_TRUE(Tests::attendreQue([&] { return f->isVisible(); }));
    EXPECT_EQ(f->entete()->sousTitre()->text(), JaugeDeContexte::conseil(fil.detail()->context));
    EXPECT_EQ(libelles(f), (QStringList{u"Pic avec les outils"_qs, u"Reste avant la limite"_qs, u"Messages"_qs}));
    EXPECT_TRUE(f->findChild<Texte*>(u"decompte"_qs)->text().startsWith(u'~'));
    EXPECT_EQ(f->findChild<Texte*>(u"pourcentage"_qs)->text(), u"61%"_qs);
    EXPECT_TRUE(f->findChild<Texte*>(u"estimation"_qs));
    ASSERT_TRUE(f->bouton());
    EXPECT_TRUE(f->bouton()->actif());
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(f->window(), a);
        laisserTourner(50);
        Rendus::saisir(f->window(), u"feuille-de-contexte-"_qs + Rendus::nomAspect(a) + u".png"_qs);
    }
    // Lifts the forced aspect, so the rest of the test does not run under the last one rendered.
    Theme::imposerAspect(f->window(), std::nullopt);

    // Un compactage qui échoue : le toast, et le bouton de nouveau utilisable.
    serveur.scripter(
        "POST", "/api/assistant/conversations/c1/compact",
        ReponseScriptee{
            .statut = 500, .corps = R"({"error":"Compactage impossible."})", .delai = std::chrono::milliseconds(300)});
    // The scripted failure is held back for 300 ms. That delay is what leaves time to see the
    // button in progress; the two checks that follow read it without waiting.
    f->bouton()->click();
    EXPECT_EQ(f->bouton()->text(), FeuilleDeContexte::compactage);
    EXPECT_TRUE(f->bouton()->enCours());
    ASSERT_TRUE(Tests::attendreQue([&] { return !fil.compactage(); }));
    // A second wait, because the thread can be done before the sheet has followed. The button is
    // asked for again each time and tested for null, so the test does not count on one widget
    // lasting through the compaction.
    ASSERT_TRUE(Tests::attendreQue([&] { return f->bouton() && !f->bouton()->enCours(); }));
    EXPECT_EQ(f->bouton()->text(), FeuilleDeContexte::compacter);
    EXPECT_TRUE(f->bouton()->actif());
    ASSERT_TRUE(Toasts::partage().courant());
    // The toast carries the sentence found in the "error" field of the scripted answer, not a
    // general one.
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Compactage impossible."_qs);
    f->window()->close();
    // The deletion is deferred, so the loop is run once more below to let it happen while the
    // thread the sheet was built on still exists.
    f->deleteLater();
    laisserTourner(50);
}

TEST_F(FeuilleDeContexte_, rienACompacter) {
    // The counterpart of the previous test: the peak equals the ratio, so there is no peak row,
    // and the figures are measured, so there is no "~" and no estimate. The level is "warn", yet
    // the subtitle says there is nothing to compact: the false served for compactable wins.
    deposer(contexte(0.2, 0.2, "warn", false, true));
    FilDeDiscussion fil(u"c1"_qs);
    attendre(fil.ouvrirLeFil(session.get()));
    // Never presented: the checks read what the constructor has built. Declared after the thread,
    // the sheet is destroyed before it.
    FeuilleDeContexte f(fil);
    EXPECT_EQ(f.entete()->sousTitre()->text(),
              u"La conversation est encore courte : il n'y a rien à compacter pour l'instant."_qs);
    EXPECT_EQ(libelles(&f), (QStringList{u"Reste avant la limite"_qs, u"Messages"_qs}));
    EXPECT_FALSE(f.findChild<Texte*>(u"estimation"_qs));
    EXPECT_FALSE(f.findChild<Texte*>(u"decompte"_qs)->text().startsWith(u'~'));
    ASSERT_TRUE(f.bouton());
    // The button stays in place but inactive; it is not removed.
    EXPECT_FALSE(f.bouton()->actif());
}

namespace {
// Serves 25 documents of a single base. The sheet first shows 20 rows, so this leaves a second
// page of 5 and lets the test see the end of the results.
class FeuilleCitation_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        connecter();
        J docs = J::array();
        for (int i = 1; i <= 25; ++i)
            docs.push_back({{"knowledge_base", "rh"},
                            {"knowledge_base_name", "Ressources humaines"},
                            {"document", "Budget " + std::to_string(i)},
                            {"document_id", "kb_" + std::to_string(i)},
                            {"text", "texte"},
                            {"date", "2026-01-01T10:00:00Z"}});
        serveur.deposer("/recherche", J{{"documents", docs}}.dump());
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
};
}  // namespace

TEST_F(FeuilleCitation_, chercherPuisChoisirAuClavier) {
    QList<Citation> choisies;
    // The callback fills a local list by reference; the list is declared first and the sheet's
    // deletion is run before the end of the test.
    auto* f = new FeuilleCitation(*session, QString(), {u"rh"_qs}, [&](const Citation& c) { choisies << c; });
    f->presenter(nullptr);
    ASSERT_TRUE(Tests::attendreQue([&] { return f->rangees().size() == 20; }));
    ASSERT_TRUE(f->suite());
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(f->window(), a);
        laisserTourner(50);
        Rendus::saisir(f->window(), u"feuille-citation-"_qs + Rendus::nomAspect(a) + u".png"_qs);
    }
    Theme::imposerAspect(f->window(), std::nullopt);
    f->suite()->click();
    // The failure message gives the model's items, its loading flag, the rows and the number of
    // searches sent, which tells a page that never arrived from one the view did not show.
    ASSERT_TRUE(Tests::attendreQue([&] { return f->rangees().size() == 25; }))
        << f->modele()->items().size() << " " << f->modele()->chargement() << " " << f->rangees().size() << " "
        << nombre("/api/assistant/search");
    // With the 25 documents shown nothing is left to load, and the button for more is gone rather
    // than disabled.
    EXPECT_FALSE(f->suite());
    // Espace sur une rangée focalisée la choisit : une citation, puis la feuille se ferme.
    RangeeDeCitation* r = f->rangees()[2];
    r->setFocus(Qt::TabFocusReason);
    QTest::keyClick(r, Qt::Key_Space);
    ASSERT_EQ(choisies.size(), 1);
    EXPECT_EQ(choisies[0].slug, u"rh"_qs);
    EXPECT_EQ(choisies[0].title, r->document().document);
    EXPECT_FALSE(choisies[0].sourceUrl);
    ASSERT_TRUE(Tests::attendreQue([&] { return !f->window()->isVisible(); }));
    f->deleteLater();
    laisserTourner(50);
}

TEST(FeuillesDeRessources, lesCasesEcriventLHote) {
    // The starting key matches none of the three resources below. It still counts, giving "1 sur
    // 3", and "Tout retirer" must remove it too, although no row stands for it.
    Liaison<QSet<QString>> cochees(QSet<QString>{u"ancienne"_qs});
    QList<Resource> ressources{{u"1"_qs, u"rh"_qs, u"Ressources humaines"_qs},
                               {u"2"_qs, u"ventes"_qs, u"Ventes"_qs},
                               {u"3"_qs, u"juridique"_qs, u"Juridique"_qs}};
    auto* f =
        new FeuilleRessources(u"Bases de connaissances"_qs, u"Ce que l'assistant interroge."_qs, ressources, cochees);
    f->presenter(nullptr);
    ASSERT_TRUE(Tests::attendreQue([&] { return f->isVisible(); }));
    // Finds the title by a fragment common to the singular and the plural, "1 sur 3 interrogée"
    // and "2 sur 3 interrogées", among visible labels only. With no match it returns an empty
    // string, so the comparison fails instead of crashing.
    const auto titreDuGroupe = [&] {
        for (auto* l : f->findChildren<QLabel*>())
            if (l->isVisible() && l->text().contains(u" interrogée"_qs))
                return l->text();
        return QString();
    };
    // Une clé qui n'est plus servie compte.
    EXPECT_EQ(titreDuGroupe(), u"1 sur 3 interrogée"_qs);
    ASSERT_TRUE(f->boutonAction());
    EXPECT_EQ(f->boutonAction()->text(), u"Tout retirer"_qs);
    f->boutonAction()->click();
    EXPECT_TRUE(cochees.valeur().isEmpty());
    EXPECT_EQ(f->boutonAction()->text(), u"Tout cocher"_qs);
    // Un clic sur une rangée l'écrit aussitôt ; Espace aussi.
    ASSERT_TRUE(Tests::attendreQue([&] { return f->lignes().size() == 3; }));
    f->lignes()[0]->click();
    EXPECT_EQ(cochees.valeur(), QSet<QString>{u"rh"_qs});
    // The rows are waited for and read again after each write, so the test does not depend on the
    // same widgets outliving a change of the binding.
    ASSERT_TRUE(Tests::attendreQue([&] { return f->lignes().size() == 3; }));
    f->lignes()[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f->lignes()[1], Qt::Key_Space);
    // The extra parentheses are needed: without them the macro would split its arguments at the
    // comma between the two keys.
    EXPECT_EQ(cochees.valeur(), (QSet<QString>{u"rh"_qs, u"ventes"_qs}));
    ASSERT_TRUE(Tests::attendreQue([&] { return titreDuGroupe() == u"2 sur 3 interrogées"_qs; }));
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(f->window(), a);
        laisserTourner(50);
        Rendus::saisir(f->window(), u"feuille-ressources-"_qs + Rendus::nomAspect(a) + u".png"_qs);
    }
    f->window()->close();
    // Deletes the whole window, so neither it nor the sheet may be used after this line.
    delete f->window();
}

TEST(FeuillesDeRessources, leCompteEtSaConnexion) {
    RessourceCompte c;
    c.libelle = u"Mon compte Google"_qs;
    c.fournisseurLibelle = u"Google"_qs;
    // This state is what the confirm button is checked against: an expired account offers to
    // reconnect.
    c.etat = u"expire"_qs;
    c.adresse = u"zoe@example.org"_qs;
    c.services = {ServiceCompte{u"mail"_qs, u"E-mails"_qs, u"lecture"_qs, u"Lecture"_qs},
                  ServiceCompte{u"agenda"_qs, u"Agenda"_qs, u"ecriture"_qs, u"Lecture et écriture"_qs}};
    c.message = u"La connexion a expiré."_qs;
    Liaison<QSet<QString>> cochees;
    int connexions = 0;
    auto* f = new FeuilleCompte(c, cochees, [&] { ++connexions; });
    f->presenter(nullptr);
    ASSERT_TRUE(Tests::attendreQue([&] { return f->isVisible(); }));
    ASSERT_TRUE(f->pied() && f->pied()->boutonConfirmer());
    EXPECT_EQ(f->pied()->boutonConfirmer()->text(), u"Reconnecter mon compte Google"_qs);
    EXPECT_EQ(f->boutonAction()->text(), u"Tout cocher"_qs);
    f->boutonAction()->click();
    // The binding starts empty, hence "Tout cocher". What is written is the first field of each
    // service, its key, not the label shown.
    EXPECT_EQ(cochees.valeur(), (QSet<QString>{u"mail"_qs, u"agenda"_qs}));
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(f->window(), a);
        laisserTourner(50);
        Rendus::saisir(f->window(), u"feuille-compte-"_qs + Rendus::nomAspect(a) + u".png"_qs);
    }
    f->pied()->boutonConfirmer()->click();
    // Read straight after the click: the callback must run within it, and once.
    EXPECT_EQ(connexions, 1);
    f->window()->close();
    delete f->window();
}
