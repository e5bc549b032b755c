// Les feuilles d'un fil, contre la doublure : les neuf valeurs brutes et leur
// passage aux feuilles du composeur ; une feuille à la fois, effacée à la
// fermeture ; les fichiers vides sans conversation ; les comptes qui
// remplacent la feuille du composeur ; la demande d'envoi prise une fois ; le
// composeur du panneau par la fabrique commune ; le lien public d'une carte de
// fichier ; les fondus des actions d'un message.

#include "Core/Composeur/FeuilleDuComposeur.h"
#include "Core/FilDeDiscussion/FeuilleDeDiscussion.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composeur/BarreDOutils.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/DiscussionDeportee/DiscussionDeportee.h"
#include "UI/DiscussionVue/ComposeurDuFil.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "UI/FeuillesDuChat/FeuillesDeRessources.h"
#include "UI/FeuillesDuChat/JaugeDeContexte.h"
#include "UI/FichiersView/FeuilleLienDeFichier.h"
#include "UI/MessageVue/CarteFichier.h"
#include "UI/MessageVue/MessageVue.h"
#include "UI/MessageVue/PiecesDuFil.h"
#include "UI/MessageVue/ReglagesDeLaDiscussion.h"
#include "UI/Racine/FeuillesDeConversation.h"
#include "UI/Theme.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QCursor>
#include <QtGui/QEnterEvent>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

using J = nlohmann::ordered_json;

class FeuillesDuFilTest : public BancSession {
public:
    void TearDown() override {
        // An empty function takes the factory away. The lambdas installed by the tests capture
        // locals by reference, so one left in place would refer to variables of a finished test.
        DiscussionVue::installerFabriqueDeFeuilleDuComposeur({});
        DiscussionVue::installerFabriqueDeComposeur({});
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // Puts conversation c1 on the server with two messages: i = 0 gives m0, the user's question,
    // and i = 1 gives m1, the assistant's answer. The owner is idCompte. Tests call it after
    // connecter() and before ouvrirLeFil(), which loads the detail.
    void deposerConversation() {
        J messages = J::array();
        for (int i = 0; i < 2; ++i)
            messages.push_back({{"id", "m" + std::to_string(i)},
                                {"role", i == 0 ? "user" : "assistant"},
                                {"content", i == 0 ? "Que retenir ?" : "La salle et l'équipe."},
                                {"files", J::array()},
                                {"position", i}});
        serveur.deposer("/conversations/c1", J({{"id", "c1"},
                                                {"proprietaire", idCompte},
                                                {"title", "Déménagement"},
                                                {"updatedAt", "2026-01-01T10:00:00Z"},
                                                {"origin", "assistant"},
                                                {"messages", messages},
                                                {"enAttente", J::array()}})
                                                 .dump());
    }
};

// Les feuilles modales montrées dans tout le programme.
int feuillesVisibles() {
    // Walks all the widgets of the application, not the children of one view, so a sheet left
    // behind by a replacement is counted too. A result of 1 after a change of value shows that the
    // new sheet took the old one's place instead of stacking on it. A sheet that still exists but
    // is hidden does not count.
    int n = 0;
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<FeuilleModale*>(w) && w->isVisible())
            ++n;
    return n;
}

// Builds a sheet with nothing but a title and a bare QWidget as content. The factories installed
// below return it to the view, so a test can follow which sheet was asked for without building the
// real one.
FeuilleQuorel* feuilleVide(const QString& titre) {
    return new FeuilleQuorel(titre, std::nullopt, std::nullopt, {}, std::nullopt, {}, std::nullopt,
                             TailleDeFeuille::etroite, false, Detentes{Detente::grande()}, new QWidget);
}

// An assistant message whose id matters: the fade test reveals its actions by passing the same id
// to RevelationDuFil.
Message reponse(QString id) {
    Message m;
    m.id = std::move(id);
    m.role = u"assistant"_qs;
    m.content = u"La salle et l'équipe."_qs;
    return m;
}

// Looks the fade up by its object name, among direct children only, so that a fade owned by a
// nested widget is not taken for the one on w. Null means that no fade is attached, which the
// tests read as finished or never started.
QPropertyAnimation* fondu(QWidget* w) {
    return w->findChild<QPropertyAnimation*>(Revelee::nomDuFondu, Qt::FindDirectChildrenOnly);
}

}  // namespace

TEST(FeuillesDuFilRegles, valeursBrutesEtFeuillesDuComposeur) {
    using F = FeuilleDeDiscussion;
    const QList<std::pair<const char*, F>> neuf = {
        {"modele", F::modele},     {"bases", F::bases},       {"connecteurs", F::connecteurs},
        {"boites", F::boites},     {"compte", F::compte},     {"comptes", F::comptes},
        {"espaceTravail", F::espaceTravail}, {"reglages", F::reglages}, {"contexte", F::contexte}};
    for (const auto& [brute, f] : neuf) {
        SCOPED_TRACE(brute);
        // Each pair is checked in both directions: reading « modele » must give F::modele, and
        // writing F::modele must give « modele » back. A spelling changed on one side only would
        // fail here.
        EXPECT_EQ(FeuillesDeDiscussion::depuis(QString::fromLatin1(brute)), f);
        EXPECT_EQ(FeuillesDeDiscussion::brute(f), QString::fromLatin1(brute));
    }
    // À la casse près, ou à un blanc près : aucune feuille.
    for (const char* refusee : {"Modele", "MODELE", "espacetravail", "EspaceTravail", "reglages ", ""})
        EXPECT_EQ(FeuillesDeDiscussion::depuis(QString::fromLatin1(refusee)), std::nullopt) << refusee;

    // Les six du composeur passent d'un côté à l'autre sous le même nom.
    for (FeuilleDuComposeur c : {FeuilleDuComposeur::modele, FeuilleDuComposeur::bases, FeuilleDuComposeur::connecteurs,
                                 FeuilleDuComposeur::boites, FeuilleDuComposeur::compte, FeuilleDuComposeur::comptes}) {
        // Round trip from the composer's enum to the thread's and back. For bases, f becomes
        // F::bases, both raw strings must be equal, and versComposeur(f) must return the starting
        // value.
        const F f = FeuillesDeDiscussion::duComposeur(c);
        EXPECT_EQ(FeuillesDeDiscussion::brute(f), FeuillesDuComposeur::brute(c));
        EXPECT_EQ(FeuillesDeDiscussion::versComposeur(f), c);
    }
    // The other three of the nine values have no counterpart in the composer. The conversion must
    // come back empty for them, not fall on a neighbouring value.
    for (F f : {F::espaceTravail, F::reglages, F::contexte})
        EXPECT_EQ(FeuillesDeDiscussion::versComposeur(f), std::nullopt) << FeuillesDeDiscussion::brute(f).toStdString();
}

// Le résumé que reçoivent le renommage et le rangement : l'identifiant, le titre,
// l'origine « web », le projet pour ranger seulement ; ni l'état de la réponse ni la lecture.
TEST(FeuillesDuFilRegles, leResumeDesFeuillesNePortePasLEtatDeLaReponse) {
    ConversationDetail d;
    d.id = u"c1"_qs;
    d.title = u"Budget"_qs;
    d.projectId = u"p1"_qs;
    // The detail is given a running status on purpose: the check that the summary has none then
    // shows that it was dropped, not that there was nothing to copy.
    d.runStatus = RunStatus{};
    d.runStatus->state = u"running"_qs;
    // The same detail serves both passes. With false (renaming) the project must be absent
    // although the detail holds p1; with true (filing) p1 must come through.
    for (const bool rangement : {false, true}) {
        const ConversationSummary c = DiscussionVue::resumePourLesFeuilles(d, rangement);
        EXPECT_EQ(c.id, u"c1"_qs);
        EXPECT_EQ(c.title, std::optional<QString>(u"Budget"_qs));
        EXPECT_EQ(c.origin, u"web"_qs);
        EXPECT_EQ(c.projectId, rangement ? std::optional<QString>(u"p1"_qs) : std::nullopt) << rangement;
        EXPECT_FALSE(c.runStatus) << rangement;
        EXPECT_FALSE(c.unreadAt) << rangement;
    }
}

// Takes one view through a chain of values: espaceTravail, reglages, contexte, a rejection by the
// user, reglages again, an emptied binding, then modele. The thread has no conversation and no
// composer sheet factory is installed, which is why the files sheet is empty and the model sheet
// is refused. Each step starts from the state left by the one before, so their order matters.
TEST_F(FeuillesDuFilTest, uneFeuilleALaFoisEffaceeALaFermeture) {
    connecter();
    FilDeDiscussion fil;
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    vue.resize(720, 560);
    vue.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue.isVisible(); }));

    // Rien de chargé : les fichiers sont une feuille vide.
    vue.feuille().definir(FeuilleDeDiscussion::espaceTravail);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue.feuilleOuverte() && vue.feuilleOuverte()->isVisible(); }));
    auto* fichiers = vue.feuilleOuverte()->findChild<FeuilleQuorel*>();
    ASSERT_TRUE(fichiers);
    EXPECT_TRUE(fichiers->contenu()->findChildren<QWidget*>().isEmpty());
    // A QPointer turns null when the sheet is destroyed. The check further down can then accept
    // both endings, deleted or merely hidden, without touching a dead object.
    QPointer<FeuilleModale> premiere = vue.feuilleOuverte();

    // Une autre valeur remplace la feuille montrée.
    vue.feuille().definir(FeuilleDeDiscussion::reglages);
    // The sheet is fetched again at each attempt, since the view may still hold the former one at
    // first. The count of 1 excludes a moment where both are on screen.
    ASSERT_TRUE(Tests::attendreQue([&] {
        auto* r = vue.feuilleOuverte() ? vue.feuilleOuverte()->findChild<ReglagesDeLaDiscussion*>() : nullptr;
        return r && r->isVisible() && feuillesVisibles() == 1;
    }));
    EXPECT_TRUE(!premiere || !premiere->isVisible());
    // Les réglages s'ouvrent à la moyenne, la grande offerte : la vue garde les détentes de la feuille.
    ASSERT_TRUE(vue.feuilleOuverte()->findChild<FeuilleQuorel*>());
    EXPECT_TRUE(vue.feuilleOuverte()->findChild<FeuilleQuorel*>()->aLaMoyenne());
    // Sans feuilles du composeur, ses rangées ne s'ouvrent pas.
    {
        auto* r = vue.feuilleOuverte()->findChild<ReglagesDeLaDiscussion*>();
        auto* modele = r->findChild<QAbstractButton*>(u"Modèle"_qs);
        ASSERT_TRUE(modele);
        modele->click();
        // Read right after the click: a row that cannot open its sheet must leave the binding on
        // reglages and the settings in place, so the user does not lose the sheet being looked at.
        EXPECT_EQ(vue.feuille().valeur(), FeuilleDeDiscussion::reglages);
        EXPECT_TRUE(r->isVisible());
    }
    vue.feuille().definir(FeuilleDeDiscussion::contexte);
    ASSERT_TRUE(Tests::attendreQue([&] {
        auto* c = vue.feuilleOuverte() ? vue.feuilleOuverte()->findChild<FeuilleDeContexte*>() : nullptr;
        return c && c->isVisible() && feuillesVisibles() == 1;
    }));

    // Fermée par l'utilisateur, elle efface la liaison ; aucune valeur la ferme.
    vue.feuilleOuverte()->reject();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue.feuille().valeur() && feuillesVisibles() == 0; }));
    vue.feuille().definir(FeuilleDeDiscussion::reglages);
    ASSERT_TRUE(Tests::attendreQue([&] { return feuillesVisibles() == 1; }));
    vue.feuille().definir(std::nullopt);
    ASSERT_TRUE(Tests::attendreQue([&] { return feuillesVisibles() == 0; }));
    EXPECT_FALSE(vue.feuilleOuverte());

    // Sans le contenu des feuilles du composeur, elles ne s'ouvrent pas.
    vue.feuille().definir(FeuilleDeDiscussion::modele);
    // Checked without waiting: the refused value is already gone when definir() returns, so the
    // binding does not stay on a sheet that was not opened.
    EXPECT_FALSE(vue.feuille().valeur());
    EXPECT_FALSE(vue.feuilleOuverte());
}

// The installed factory notes each value it is asked for and keeps the callback it receives, which
// lets the test play a composer sheet that asks for the accounts. The requests noted go from
// connecteurs to comptes and end with modele. The settings opened in between cannot appear in that
// list, since reglages has no composer value.
TEST_F(FeuillesDuFilTest, lesComptesRemplacentLaFeuilleDuComposeur) {
    connecter();
    deposerConversation();
    // Both variables are captured by reference and declared before the view, so they are still
    // alive whenever the view calls the factory.
    QList<FeuilleDuComposeur> demandees;
    std::function<void()> ouvrirComptes;
    DiscussionVue::installerFabriqueDeFeuilleDuComposeur(
        [&](Session&, FeuilleDuComposeur quelle, FilDeDiscussion&, std::function<void()> comptes) -> FeuilleDeDialogue* {
            demandees << quelle;
            // Each request overwrites the callback kept before it. The call to ouvrirComptes()
            // below therefore uses the one handed over with the connecteurs sheet.
            ouvrirComptes = std::move(comptes);
            return feuilleVide(FeuillesDuComposeur::brute(quelle));
        });
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    vue.resize(720, 560);
    vue.show();
    attendre(fil.ouvrirLeFil(session.get()));
    // The detail has to be loaded before the settings open: the row « Déplacer vers un projet »,
    // looked up further down, is expected for a loaded conversation.
    ASSERT_TRUE(fil.detail());

    vue.feuille().definir(FeuilleDeDiscussion::connecteurs);
    ASSERT_TRUE(Tests::attendreQue([&] { return vue.feuilleOuverte() && vue.feuilleOuverte()->isVisible(); }));
    EXPECT_EQ(demandees, QList<FeuilleDuComposeur>{FeuilleDuComposeur::connecteurs});
    // Les comptes prennent sa place, sans seconde feuille par-dessus.
    ouvrirComptes();
    // Three things must agree: the binding has moved to comptes, the view holds a visible sheet,
    // and it is the only one. A binding that moved while the old sheet stayed up would pass the
    // first condition alone.
    ASSERT_TRUE(Tests::attendreQue([&] {
        return vue.feuille().valeur() == FeuilleDeDiscussion::comptes && vue.feuilleOuverte() &&
               vue.feuilleOuverte()->isVisible() && feuillesVisibles() == 1;
    }));
    EXPECT_EQ(demandees.last(), FeuilleDuComposeur::comptes);

    // La rangée « Modèle » des réglages ouvre la feuille du modèle à la place.
    vue.feuille().definir(FeuilleDeDiscussion::reglages);
    // Declared outside the lambda because the wait fills it and the lines after it use the sheet
    // that was found.
    ReglagesDeLaDiscussion* reglages = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] {
        reglages = vue.feuilleOuverte() ? vue.feuilleOuverte()->findChild<ReglagesDeLaDiscussion*>() : nullptr;
        return reglages && reglages->isVisible();
    }));
    auto* modele = reglages->findChild<QAbstractButton*>(u"Modèle"_qs);
    ASSERT_TRUE(modele);
    EXPECT_TRUE(reglages->findChild<QAbstractButton*>(u"Déplacer vers un projet"_qs)) << "une conversation chargée";
    modele->click();
    ASSERT_TRUE(Tests::attendreQue([&] {
        return vue.feuille().valeur() == FeuilleDeDiscussion::modele && feuillesVisibles() == 1 &&
               demandees.last() == FeuilleDuComposeur::modele;
    }));
    fil.quitter();
}

// The draft is written before the request, so finding it unchanged afterwards shows that the text
// sent came from the request and not from the composer. It is compared twice, while the send is
// under way and after it ends, because the end of a send could also empty the input.
TEST_F(FeuillesDuFilTest, laDemandeEstPriseUneFois) {
    connecter();
    deposerConversation();
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran);
    vue.resize(720, 560);
    vue.show();
    attendre(fil.ouvrirLeFil(session.get()));
    saisie.definirTexte(u"Mon brouillon"_qs);
    int changements = 0;
    QObject::connect(&vue.demande(), &LiaisonBase::change, [&] { ++changements; });
    vue.demande().definir(DemandeDEnvoi{u"Développez."_qs, std::nullopt});
    // Vidée avant l'envoi : la question part une fois, le composeur reste tel quel.
    EXPECT_FALSE(vue.demande().valeur());
    // One call to definir() gives two changes: the request being set, then the view emptying it. A
    // third would mean that it had been written again.
    EXPECT_EQ(changements, 2);
    // The send has already begun when definir() returns; only its arrival at the server needs a
    // wait.
    EXPECT_TRUE(fil.envoi());
    EXPECT_EQ(saisie.texte(), u"Mon brouillon"_qs);
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return serveur.lire("/conversations/c1/messages").find("Développez.") != std::string::npos; }, 5000));
    ASSERT_TRUE(Tests::attendreQue([&] { return !fil.envoi(); }, 5000));
    EXPECT_EQ(saisie.texte(), u"Mon brouillon"_qs);
    fil.quitter();
}

// The panel builds its own thread, input and view; the test supplies the note, the session and the
// composer factory. That factory is installed before the panel is constructed, since the composer
// is then expected to be the one it creates. The test goes on to typing, attachments, the model
// sheet and sending, all on the same panel, and the text typed early is the text looked for on the
// server at the end.
TEST_F(FeuillesDuFilTest, lePanneauPrendLeComposeurDeLaFabrique) {
    connecter();
    serveur.deposer("/conversations", "{}");
    serveur.deposer("/recettes", J{{"catalogue", J::array()}}.dump());
    DiscussionVue::installerFabriqueDeComposeur(&ComposeurDuFil::creer);
    DiscussionDeportee::Entrees e;
    e.noteId = u"n1"_qs;
    e.titreNote = u"Réunion"_qs;
    e.session = session.get();
    DiscussionDeportee panneau(e);
    panneau.resize(420, 640);
    panneau.show();
    ASSERT_TRUE(Tests::attendreQue([&] { return !panneau.fil()->premierChargement(); }, 5000));
    auto* composeur = qobject_cast<ComposeurDeDiscussion*>(panneau.vue()->composeur());
    ASSERT_TRUE(composeur);
    EXPECT_TRUE(composeur->isVisibleTo(&panneau));

    // Le texte suit la saisie dans les deux sens.
    panneau.saisie()->definirTexte(u"Bonjour"_qs);
    EXPECT_EQ(composeur->champ()->texte(), u"Bonjour"_qs);
    composeur->champ()->setFocus();
    // Typed characters go in at the cursor. With the cursor at the start the field would read «
    // YvesBonjour », so it is moved to the end first.
    composeur->champ()->moveCursor(QTextCursor::End);
    QTest::keyClicks(composeur->champ(), u" Yves"_qs);
    EXPECT_EQ(panneau.saisie()->texte(), u"Bonjour Yves"_qs);
    // Les pièces aussi.
    PieceJointe piece;
    piece.nom = u"plan.pdf"_qs;
    piece.type = u"application/pdf"_qs;
    piece.donnees = QByteArray("%PDF-1.4");
    panneau.saisie()->definirPieces({piece});
    EXPECT_TRUE(composeur->aEnvoyer());

    // La pastille du modèle passe par la feuille du fil.
    QList<FeuilleDuComposeur> demandees;
    // Installed once the panel already exists: the view takes this factory when a sheet is
    // requested, not when the view is built.
    DiscussionVue::installerFabriqueDeFeuilleDuComposeur(
        [&](Session&, FeuilleDuComposeur quelle, FilDeDiscussion&, std::function<void()>) -> FeuilleDeDialogue* {
            demandees << quelle;
            return feuilleVide(FeuillesDuComposeur::brute(quelle));
        });
    // The signal is emitted by hand, without pressing the badge. Binding and factory request are
    // read on the next lines with no wait, so the whole path from the toolbar to the factory runs
    // within the emit.
    emit composeur->barre()->ouvrirModele();
    EXPECT_EQ(panneau.vue()->feuille().valeur(), FeuilleDeDiscussion::modele);
    EXPECT_EQ(demandees, QList<FeuilleDuComposeur>{FeuilleDuComposeur::modele});
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau.vue()->feuilleOuverte() && panneau.vue()->feuilleOuverte()->isVisible(); }));
    panneau.vue()->feuille().definir(std::nullopt);
    ASSERT_TRUE(Tests::attendreQue([&] { return feuillesVisibles() == 0; }));

    // L'envoi passe par la vue : la question part, le composeur se vide.
    composeur->boutonEnvoyer()->click();
    // The identifier is awaited because it is dereferenced below to build the path of the
    // messages.
    ASSERT_TRUE(Tests::attendreQue([&] { return panneau.fil()->conversationId().has_value(); }, 5000));
    EXPECT_TRUE(panneau.saisie()->texte().isEmpty());
    EXPECT_TRUE(composeur->champ()->texte().isEmpty());
    // « Bonjour » came from the input and « Yves » from the keyboard. Finding them joined on the
    // server shows that both ways of writing ended in one text.
    ASSERT_TRUE(Tests::attendreQue([&] {
        return serveur.lire("/conversations/" + panneau.fil()->conversationId()->toStdString() + "/messages")
                   .find("Bonjour Yves") != std::string::npos;
    }, 5000));
    panneau.fil()->quitter();
}

// Only the path from the button to the sheet is covered here; what the sheet says about the link
// is left to the next test.
TEST_F(FeuillesDuFilTest, lePartageDUneCarteOuvreSonLienPublic) {
    connecter();
    GeneratedFile f;
    f.id = u"f1"_qs;
    f.filename = u"Budget.xlsx"_qs;
    f.format = u"xlsx"_qs;
    f.bytes = 2048;
    QWidget fenetre;
    // The card is a child of the window, which deletes it when it goes out of scope.
    auto* carte = new CarteFichier(f, session.get(), &fenetre);
    fenetre.resize(400, 320);
    fenetre.show();
    ASSERT_TRUE(carte->partager());
    EXPECT_EQ(carte->partager()->accessibleName(), u"Partager par un lien public"_qs);
    EXPECT_TRUE(carte->partager()->isVisibleTo(&fenetre));
    carte->partager()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return carte->lienPublic() && carte->lienPublic()->isVisible(); }));
    EXPECT_TRUE(carte->lienPublic()->findChild<FeuilleLienDeFichier*>());
    // Un second clic ne l'empile pas.
    QPointer<FeuilleModale> premiere = carte->lienPublic();
    // With a link sheet already up, the call must keep the same object. Comparing the pointers
    // excludes a sheet closed and opened again, and the count excludes a second one shown beside
    // it.
    carte->ouvrirLeLienPublic();
    EXPECT_EQ(carte->lienPublic(), premiere.data());
    EXPECT_EQ(feuillesVisibles(), 1);
    premiere->reject();
    ASSERT_TRUE(Tests::attendreQue([&] { return !carte->lienPublic(); }));
}

// Une longue adresse publique passe à la ligne sur toute la largeur, sans
// rien couper ; la feuille s'ouvre à la hauteur moyenne.
TEST_F(FeuillesDuFilTest, uneLongueAdressePubliquePasseALaLigne) {
    connecter();
    // The address is 38 + 160 + 7 + 40 = 245 characters long. Its run of 160 identical letters
    // offers no word boundary, so wrapping between words would not be enough to fold it.
    const std::string url = "https://partage.example.org/public/f1/" + std::string(160, 'a') + "?jeton=" +
                            std::string(40, '7');
    // The reply is scripted before the sheet is created, so it is ready whenever the sheet asks
    // for the link.
    serveur.scripter("GET", "/api/assistant/files/f1/lien",
                     {200, J({{"permis", true}, {"actif", true}, {"url", url}}).dump()});
    GeneratedFile f;
    f.id = u"f1"_qs;
    f.filename = u"Budget.xlsx"_qs;
    f.format = u"xlsx"_qs;
    f.bytes = 2048;
    QWidget fenetre;
    fenetre.resize(700, 700);
    fenetre.show();
    auto* feuille = new FeuilleLienDeFichier(*session, f);
    QPointer<FeuilleModale> m = feuille->presenter(&fenetre);
    ASSERT_TRUE(m);
    QWidget* adresse = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] {
        adresse = feuille->findChild<QWidget*>(u"adresse"_qs);
        return adresse && adresse->isVisible();
    }));
    // Being visible does not mean having a final size: pending layout work is run before the
    // heights are measured.
    QApplication::processEvents();
    EXPECT_TRUE(feuille->aLaMoyenne());
    const int uneLigne = QFontMetrics(adresse->font()).height();
    EXPECT_GE(adresse->height(), 3 * uneLigne);
    // Together the two width checks frame the address: in a parent 400 pixels wide it may take
    // from 201 to 400. More would overflow, less would waste the width.
    EXPECT_GE(adresse->parentWidget()->width() - adresse->width(), 0);
    EXPECT_GT(adresse->width(), adresse->parentWidget()->width() / 2);
    // The accessible name must be the address exactly as received, so that folding it on screen
    // adds nothing to what a screen reader gets.
    EXPECT_EQ(adresse->accessibleName(), QString::fromStdString(url));
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(m, a);
        // Lets the change of aspect reach the widgets before the image is written.
        QApplication::processEvents();
        Rendus::ecrire(m, u"feuille-lien-public-long-"_qs + Rendus::nomAspect(a));
    }
    // The sheet is removed while its window still exists. If it had already gone, the pointer
    // would be null and the delete would do nothing.
    delete m.data();
}

// Plays the same four steps with and without motion: pointer in, pointer out, reveal, hide. Three
// signs tell the state of the actions: the attribute that lets clicks pass through, the opacity
// effect acting as a veil, and the animation. Fully shown means no effect at all; hidden means an
// effect at opacity 0 with no animation left. Each case builds its own window and message, so
// nothing carries over from the first to the second.
TEST_F(FeuillesDuFilTest, lesActionsDUnMessageViennentEnFondu) {
    struct Cas {
        const char* nom;
        bool reduit;
    };
    for (const Cas& c : {Cas{"mouvement", false}, Cas{"mouvement réduit", true}}) {
        SCOPED_TRACE(c.nom);
        Theme::definirMouvementReduit(c.reduit);
        RevelationDuFil revelation;
        QWidget fenetre;
        auto* pile = new QVBoxLayout(&fenetre);
        // Le clavier reste hors du message : le focus montrerait ses actions.
        auto* ailleurs = new QLineEdit(&fenetre);
        pile->addWidget(ailleurs);
        auto* v = new MessageVue(reponse(u"m1"_qs), {}, VarianteDuFil::ecran, nullptr, &revelation, &fenetre);
        pile->addWidget(v);
        // Le pointeur loin de la fenêtre : seuls les événements envoyés ici comptent.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() - QPoint(2, 2));
        fenetre.setGeometry(0, 0, 600, 300);
        fenetre.show();
        fenetre.activateWindow();
        ailleurs->setFocus();
        // Window activation is asynchronous, so the focus is awaited and not assumed.
        ASSERT_TRUE(Tests::attendreQue([&] { return v->isVisible() && ailleurs->hasFocus(); }));
        // The screen reader state is fixed here and not taken from the machine running the test;
        // the next wait expects the actions to be hidden.
        v->definirLecteurDEcran(false);
        QWidget* actions = v->actions();
        ASSERT_TRUE(actions);
        // The starting point must be hidden and still. Otherwise a fade found after the hover
        // could be the tail of an earlier one.
        ASSERT_TRUE(Tests::attendreQue([&] { return actions->testAttribute(Qt::WA_TransparentForMouseEvents) && !fondu(actions); }));

        // Le survol : 0,12 s vers l'opacité pleine, les clics permis dès le début.
        QEnterEvent entree(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        // sendEvent() delivers the event before it returns, which is why the attribute can be read
        // on the next line.
        QApplication::sendEvent(v, &entree);
        EXPECT_FALSE(actions->testAttribute(Qt::WA_TransparentForMouseEvents));
        if (c.reduit) {
            EXPECT_FALSE(fondu(actions));
            EXPECT_FALSE(actions->graphicsEffect()) << "montrées d'un coup";
        } else {
            ASSERT_TRUE(fondu(actions));
            EXPECT_EQ(fondu(actions)->duration(), MessageVue::fonduDeSurvol);
            EXPECT_EQ(fondu(actions)->endValue().toDouble(), 1.0);
            EXPECT_EQ(fondu(actions)->easingCurve().type(), QEasingCurve::OutCubic);
            // At the end of the fade the effect is removed, not left in place at opacity 1.
            ASSERT_TRUE(Tests::attendreQue([&] { return !actions->graphicsEffect(); }));
        }
        // La sortie : le voile revient, les clics passent.
        QEvent sortie(QEvent::Leave);
        QApplication::sendEvent(v, &sortie);
        // Clicks stop reaching the actions as soon as the pointer leaves, while the buttons may
        // still be partly visible.
        EXPECT_TRUE(actions->testAttribute(Qt::WA_TransparentForMouseEvents));
        if (!c.reduit) {
            ASSERT_TRUE(fondu(actions));
            EXPECT_EQ(fondu(actions)->endValue().toDouble(), 0.0);
        }
        // Both modes must end in the same state; only the way there differs. The effect is looked
        // up at each attempt because it may be created or replaced meanwhile.
        ASSERT_TRUE(Tests::attendreQue([&] {
            auto* voile = qobject_cast<QGraphicsOpacityEffect*>(actions->graphicsEffect());
            return voile && voile->opacity() == 0 && !fondu(actions);
        }));
        // La révélation : 0,15 s.
        revelation.definir(u"m1"_qs);
        // The actions open without any hover, because the identifier given to the shared
        // revelation is that of this message.
        EXPECT_FALSE(actions->testAttribute(Qt::WA_TransparentForMouseEvents));
        if (!c.reduit) {
            ASSERT_TRUE(fondu(actions));
            EXPECT_EQ(fondu(actions)->duration(), MessageVue::fonduDeRevelation);
        }
        // Cachée en plein fondu : la venue s'arrête, le voile repart de là.
        revelation.definir(std::nullopt);
        // Nothing is awaited between showing and hiding, so with motion on the first fade is still
        // under way. The end must nevertheless be the same as after the pointer left.
        ASSERT_TRUE(Tests::attendreQue([&] {
            auto* voile = qobject_cast<QGraphicsOpacityEffect*>(actions->graphicsEffect());
            return voile && voile->opacity() == 0 && !fondu(actions);
        }));
    }
}

// Chaque feuille du fil offre ses détentes : à la moyenne et sans la grande
// pour le contexte, à la moyenne et la grande offerte pour les ressources, le
// compte, le renommage et le rangement.
TEST_F(FeuillesDuFilTest, chaqueFeuilleOffreSesDetentes) {
    connecter();
    FilDeDiscussion fil(u"c1"_qs);
    Liaison<QSet<QString>> cochees;
    RessourceCompte compte;
    compte.libelle = u"Mon compte"_qs;
    compte.fournisseurLibelle = u"Google"_qs;
    compte.etat = u"connecte"_qs;
    ConversationSummary conversation;
    conversation.id = u"c1"_qs;
    conversation.title = u"Budget"_qs;
    struct Cas {
        const char* nom;
        std::function<FeuilleDeDialogue*()> faire;
        bool grandeOfferte;
    };
    // The table holds functions and not sheets: each sheet is built in its own turn and destroyed
    // before the next one.
    const Cas cas[] = {
        {"contexte", [&] { return new FeuilleDeContexte(fil); }, false},
        {"bases", [&] { return new FeuilleRessources(u"Bases"_qs, u"Note"_qs, {}, cochees); }, true},
        {"compte", [&] { return new FeuilleCompte(compte, cochees, [] {}); }, true},
        {"renommer", [&] { return RenommerSheet::creer(*session, conversation, {}); }, true},
        {"ranger", [&] { return RangerSheet::creer(*session, conversation, {}); }, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // These sheets are not presented, so no window takes charge of them and the unique_ptr
        // deletes them.
        std::unique_ptr<FeuilleDeDialogue> f(c.faire());
        EXPECT_TRUE(f->aLaMoyenne());
        f->agrandir();
        // The call to agrandir() must have an effect only where the large size is offered. For «
        // bases » grandeOfferte is true, so the sheet must have left the medium size; for «
        // contexte » it is false, so the sheet must still be there.
        EXPECT_EQ(f->aLaMoyenne(), !c.grandeOfferte);
    }
}
