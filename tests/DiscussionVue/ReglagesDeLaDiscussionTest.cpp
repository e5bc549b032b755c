// La feuille « Réglages de la discussion » : ses textes (compte, sous-titre,
// aide, catégories montrées) en tables, puis sur un fil ouvert contre la
// doublure : l'application sans confirmation et une catégorie retirée vont
// au service, un fil neuf ne montre que ce que l'assistant utilise.

#include "Core/Session/Session.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/MessageVue/ReglagesDeLaDiscussion.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

namespace {

using J = nlohmann::ordered_json;
using R = ReglagesDeLaDiscussion;

// Builds the input of the rule tables. Categories stay the raw strings of the service, so a table
// can include one the application does not know.
EtatDesActions etat(bool autoConfirm, bool orgImpose, QList<QString> categories) {
    EtatDesActions a;
    a.autoConfirm = autoConfirm;
    a.orgImpose = orgImpose;
    a.autoConfirmCategories = std::move(categories);
    return a;
}

// Lists the category cards by object name, in the order findChildren meets them, so a comparison
// checks order as well as presence. Unnamed cards and the main switch are left out, since they are
// not categories.
QStringList nomsDesCartes(const QWidget& w) {
    QStringList l;
    for (auto* c : w.findChildren<CarteBascule*>())
        if (!c->objectName().isEmpty() && c->objectName() != u"applicationSansConfirmation"_qs)
            l << c->objectName();
    return l;
}

}  // namespace

TEST(ReglagesDeLaDiscussionRegles, compteDesRessources) {
    struct Cas {
        qsizetype n, total;
        bool feminin;
        QString texte;
    };
    // At zero, the gender picks Aucun or Aucune and the total picks the singular or plural of
    // "disponible". Above zero the gender no longer counts: 1 of 3, feminine, gives "1 sur 3".
    for (const Cas& c : {Cas{0, 1, false, u"Aucun, 1 disponible"_qs}, Cas{0, 2, false, u"Aucun, 2 disponibles"_qs},
                         Cas{0, 3, true, u"Aucune, 3 disponibles"_qs}, Cas{1, 3, true, u"1 sur 3"_qs},
                         Cas{3, 3, false, u"3 sur 3"_qs}}) {
        SCOPED_TRACE(c.texte.toStdString());
        EXPECT_EQ(R::compte(c.n, c.total, c.feminin), c.texte);
    }
}

TEST(ReglagesDeLaDiscussionRegles, sousTitre) {
    ConversationDetail titree;
    titree.title = u"Budget"_qs;
    ConversationDetail vide;
    vide.title = QString();
    ConversationDetail sansTitre;
    struct Cas {
        const char* nom;
        std::optional<ConversationDetail> detail;
        QString texte;
    };
    // No detail, a null title and a title never set all lead to the same sentence; only a real
    // title is quoted in front of it.
    for (const Cas& c : {Cas{"fil neuf", std::nullopt, R::toutDeSuite}, Cas{"titre vide", vide, R::toutDeSuite},
                         Cas{"sans titre", sansTitre, R::toutDeSuite},
                         Cas{"titrée", titree, u"« Budget ». Les changements s'enregistrent tout de suite."_qs}}) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(R::description(c.detail), c.texte);
    }
}

TEST(ReglagesDeLaDiscussionRegles, aideEtCategoriesMontrees) {
    using C = CategorieDAction;
    struct Cas {
        const char* nom;
        EtatDesActions actions;
        QString debutDeLAide;
        QList<C> categories;
    };
    // The organisation's rule comes first: with orgImpose set, neither autoConfirm nor the agenda
    // category changes the help, and no category is shown. Otherwise known categories keep their
    // given order and unknown ones drop out, so note, inconnue, agenda gives note, agenda. They
    // are shown even when the switch is off.
    for (const Cas& c :
         {Cas{"imposée, des catégories", etat(true, true, {u"agenda"_qs}), u"Votre organisation"_qs, {}},
          Cas{"allumée", etat(true, false, {u"note"_qs, u"inconnue"_qs, u"agenda"_qs}), u"Les envois"_qs,
              {C::note, C::agenda}},
          Cas{"éteinte, inconnues seules", etat(false, false, {u"inconnue"_qs}), u"Chaque envoi"_qs, {}},
          Cas{"ajouts aux notes", etat(false, false, {u"note_ajout"_qs}), u"Chaque envoi"_qs, {C::noteAjout}}}) {
        SCOPED_TRACE(c.nom);
        // Only the opening words are compared, enough to tell which of the three texts was chosen;
        // the whole text is printed on failure.
        EXPECT_TRUE(R::aideDeLApplication(c.actions).startsWith(c.debutDeLAide)) << R::aideDeLApplication(c.actions).toStdString();
        EXPECT_EQ(R::categoriesMontrees(c.actions), c.categories);
    }
    EXPECT_EQ(R::titreDe(C::noteAjout), u"Ajouts aux notes"_qs);
    EXPECT_EQ(R::pictoDe(C::connecteur), Picto::prise);
}

// For the tests that need a live sheet: it is built on a thread opened through the connected
// session, whereas the rules above are called without either.
class ReglagesDeLaDiscussionTest : public BancSession {};

TEST_F(ReglagesDeLaDiscussionTest, lesBasculesPassentParLeFil) {
    connecter();
    deposerConversation("c1", "Budget");
    // Set up before the thread opens on it. The unknown category sits between two known ones, to
    // check both that the sheet skips it and that a later change does not lose it.
    serveur.deposer("/actions/c1", J{{"actions", J::array()},
                                     {"autoConfirm", false},
                                     {"autoConfirmCategories", J::array({"agenda", "inconnue", "note"})},
                                     {"orgImpose", false}}
                                       .dump());
    FilDeDiscussion fil(u"c1"_qs);
    attendre(fil.ouvrirLeFil(session.get()));
    // The sheet is built only once the detail has arrived and the opening is over, so the first
    // checks do not depend on timing.
    ASSERT_TRUE(Tests::attendreQue([&] { return fil.detail().has_value() && !fil.ouverture(); }, 5000));
    int renommages = 0;
    R::Gestes gestes;
    // Only this gesture is supplied: its button must appear, while the move button, left without a
    // gesture, must not.
    gestes.renommer = [&] { ++renommages; };
    // Declared after fil, whose address it receives, so it is destroyed first.
    R vue(&fil, session.get(), gestes);
    vue.resize(480, 900);
    vue.show();
    // Deux catégories connues, dans l'ordre servi ; l'inconnue est sautée.
    EXPECT_EQ(nomsDesCartes(vue), (QStringList{u"agenda"_qs, u"note"_qs}));
    EXPECT_TRUE(vue.findChild<BoutonFeuille*>(u"Renommer"_qs));
    EXPECT_FALSE(vue.findChild<BoutonFeuille*>(u"Déplacer vers un projet"_qs)) << "le panneau ne déplace pas";

    // L'application sans confirmation : le service la retient, la carte la montre.
    auto* application = vue.findChild<CarteBascule*>(u"applicationSansConfirmation"_qs);
    ASSERT_TRUE(application);
    EXPECT_FALSE(application->actif());
    application->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return serveur.lire("/actions/c1/autoConfirm") == "true"; }, 5000));
    // The card is looked up again at each pass instead of reusing the earlier pointer, which would
    // dangle if the sheet rebuilt its cards.
    ASSERT_TRUE(Tests::attendreQue([&] {
        auto* a = vue.findChild<CarteBascule*>(u"applicationSansConfirmation"_qs);
        return a && a->actif();
    }));

    // Une catégorie éteinte quitte le groupe et le service.
    auto* agenda = vue.findChild<CarteBascule*>(u"agenda"_qs);
    ASSERT_TRUE(agenda);
    agenda->click();
    // Removing agenda turns [agenda, inconnue, note] into [inconnue, note]. The category the sheet
    // does not show must survive on the service, so the change has to start from the full list and
    // not from the visible cards. Comparing dumps also fixes the order.
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return serveur.lire("/actions/c1/autoConfirmCategories") == J::array({"inconnue", "note"}).dump(); },
        5000));
    ASSERT_TRUE(Tests::attendreQue([&] { return nomsDesCartes(vue) == QStringList{u"note"_qs}; }));
    fil.quitter();
}

TEST_F(ReglagesDeLaDiscussionTest, unFilNeufNeMontreQueCeQueLAssistantUtilise) {
    connecter();
    // Built without an identifier: this is what makes the thread new.
    FilDeDiscussion fil;
    attendre(fil.ouvrirLeFil(session.get()));
    QList<QUrl> ouverts;
    R::Gestes gestes;
    // Both gestures are supplied, yet no rename button is expected: a gesture is not enough, the
    // conversation must exist too.
    gestes.renommer = [] {};
    gestes.deplacer = [] {};
    // Records the address instead of opening a browser.
    gestes.ouvrirLien = [&](const QUrl& u) { ouverts << u; };
    R vue(&fil, session.get(), gestes);
    vue.show();
    EXPECT_FALSE(vue.findChild<CarteBascule*>(u"applicationSansConfirmation"_qs));
    EXPECT_FALSE(vue.findChild<BoutonFeuille*>(u"Renommer"_qs));
    auto* modele = vue.findChild<LigneReglage*>(u"Modèle"_qs);
    ASSERT_TRUE(modele);
    auto* connecteurs = vue.findChild<LigneReglage*>(u"Connecteurs"_qs);
    ASSERT_TRUE(connecteurs);
    // La doublure offre une base, aucun connecteur, aucune boîte.
    ASSERT_TRUE(session->boot());
    // Preconditions on the fake server's data: if it began to offer a connector, the test would
    // stop here rather than fail on the link below.
    ASSERT_TRUE(session->boot()->resources.connections.isEmpty());
    EXPECT_TRUE(vue.findChild<LigneReglage*>(u"Bases de connaissance"_qs));
    // An empty mailbox list removes its row, whereas the connectors row stays without any
    // connector, because it carries the link.
    EXPECT_FALSE(vue.findChild<LigneReglage*>(u"Boîtes mail"_qs));
    // Sans connecteur offert : le lien vers les intégrations du service.
    ASSERT_TRUE(connecteurs->boutonLien());
    connecteurs->boutonLien()->click();
    ASSERT_EQ(ouverts.size(), 1);
    // Only the end of the path is compared, as the start of the address depends on the server in
    // use.
    EXPECT_TRUE(ouverts[0].path().endsWith(u"/portal/integrations"_qs)) << ouverts[0].toString().toStdString();
}

// Draws the sheet in both aspects and writes one image for each; nothing checks the look itself.
TEST_F(ReglagesDeLaDiscussionTest, planche) {
    connecter();
    deposerConversation("c1", "Budget");
    serveur.deposer("/actions/c1", J{{"actions", J::array()},
                                     {"autoConfirm", true},
                                     {"autoConfirmCategories", J::array({"agenda", "note_ajout"})},
                                     {"orgImpose", false}}
                                       .dump());
    FilDeDiscussion fil(u"c1"_qs);
    attendre(fil.ouvrirLeFil(session.get()));
    ASSERT_TRUE(Tests::attendreQue([&] { return fil.detail().has_value() && !fil.ouverture(); }, 5000));
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // A new sheet for each aspect, over the same open thread, so nothing drawn for the first
        // carries over to the second.
        Rendus::Feuille f(aspect, &Palette::fond);
        auto* pile = new QVBoxLayout(&f);
        pile->setContentsMargins(24, 24, 24, 24);
        R::Gestes gestes;
        // Empty bodies suffice: nothing is clicked, but a button whose gesture is missing would
        // not be drawn.
        gestes.renommer = [] {};
        gestes.deplacer = [] {};
        gestes.ouvrir = [](FeuilleDeDiscussion) {};
        pile->addWidget(new R(&fil, session.get(), gestes, &f));
        f.resize(520, 720);
        f.show();
        // Lets layout and painting settle before the capture.
        laisserTourner(200);
        Rendus::ecrire(&f, "reglages-discussion-" + Rendus::nomAspect(aspect));
    }
    fil.quitter();
}
