// Les fenêtres de note pour de vrai, sur l'écran X virtuel des tests quand il
// est là : la session de la doublure, une clé de note puis une clé de
// réunion, l'échec et « Réessayer », le bandeau du projet et les marques du
// micro ; rendus en clair et en sombre dans <construction>/rendus.

#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Core/Session/Session.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/ClassementNote/BandeauDeProjet.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Texte.h"
#include "UI/FenetreNote/FenetreNote.h"
#include "UI/FenetreNote/MarquesDuMicro.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

const char* email = "zoe@example.org";
const char* motDePasse = "correct cheval pile agrafe";

// La page de la note tient lieu de page : le titre, et ce que la fenêtre lui demande.
QWidget* pageDeTest(const PageEnFenetre& p, QWidget* parent) {
    // The parent given by the window owns the page, which is why a raw pointer is returned.
    auto* page = new QWidget(parent);
    page->setObjectName(QStringLiteral("pageDeTest"));
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(40, 48, 40, 24);
    l->setSpacing(8);
    l->addWidget(new Texte(p.note.title.isEmpty() ? QStringLiteral("Sans titre") : p.note.title,
                           Typographie::titraille(26), &Palette::encre, page));
    // The flags received are written on the page, so that the rendered images also show what the
    // window asked for.
    QStringList etat;
    if (p.demarrerDEmblee)
        etat << QStringLiteral("l'enregistrement démarre");
    if (p.focaliserTitre)
        etat << QStringLiteral("le titre a le focus");
    l->addWidget(new Texte(etat.isEmpty() ? QStringLiteral("Note ouverte") : etat.join(QStringLiteral(" · ")),
                           Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, page));
    l->addStretch();
    return page;
}

class FenetreNoteVue : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        serveur.deposer(
            "/notes/n1",
            R"({"id":"n1","title":"Point d'équipe","text":"# Point d'équipe\n\nOrdre du jour","version":1})");
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        pages.clear();
    }
    void TearDown() override {
        // The windows hold a reference to the session, so they are destroyed first. The short wait
        // that follows lets pending work finish before the base fixture is torn down.
        fenetres.clear();
        session.reset();
        laisserPasser(50);
        BancBail::TearDown();
    }
    void connecter() {
        Tests::attendre(session->connexion(QString::fromUtf8(email), QString::fromUtf8(motDePasse)));
        // A failed ASSERT leaves only this helper, not the calling test, which would go on with a
        // session that is not ready.
        ASSERT_EQ(session->etat().genre, Session::Etat::Genre::pret);
    }
    FenetreNote* ouvrir(const QString& cle) {
        // Each page requested is recorded by the factory, so the size of pages tells how many
        // times a window built one.
        auto f = std::make_unique<FenetreNote>(
            cle, *session,
            [this](const PageEnFenetre& p, QWidget* parent) {
                pages.append(p);
                return pageDeTest(p, parent);
            },
            nullptr);
        f->setWindowTitle(QStringLiteral("Note"));
        f->resize(500, 560);
        f->show();
        // The vector owns the windows. The raw pointer returned stays valid when other windows are
        // added, since only the unique_ptr moves, but not after fenetres.clear().
        fenetres.push_back(std::move(f));
        return fenetres.back().get();
    }
    static bool attendreLaVue(FenetreNote* f, const char* nom) {
        // The view is recognised by its object name. There may be none at a given moment, hence
        // the null test before reading the name.
        return Tests::attendreQue(
            [&] { return f->vueMontree() && f->vueMontree()->objectName() == QString::fromUtf8(nom); });
    }
    static void rendre(QWidget* vue, const QString& nom) {
        for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
            // The aspect is imposed on the view, then every child is asked to repaint before the
            // capture, or the image could keep colours from the previous aspect. The names end
            // with the aspect, so the two images do not overwrite each other.
            Theme::imposerAspect(vue, a);
            for (auto* w : vue->findChildren<QWidget*>())
                w->update();
            laisserPasser(50);
            Rendus::ecrire(vue, nom + u'-' + Rendus::nomAspect(a));
        }
        // The imposed aspect is lifted so that the rest of the test runs with the ordinary one.
        Theme::imposerAspect(vue, std::nullopt);
    }

    // The search covers all the widgets of the application, so it does not depend on the
    // dialogue's parent. Only a visible one counts: a dialogue already closed may still exist
    // while awaiting its destruction.
    static ConfirmationQuorel* confirmation() {
        for (auto* w : QApplication::allWidgets())
            if (auto* c = qobject_cast<ConfirmationQuorel*>(w); c && c->isVisible())
                return c;
        return nullptr;
    }

    std::unique_ptr<Session> session;
    std::vector<std::unique_ptr<FenetreNote>> fenetres;
    QList<PageEnFenetre> pages;
};

}  // namespace

TEST_F(FenetreNoteVue, uneCleDeNoteAttendLaSessionPuisMontreLaPage) {
    FenetreNote* f = ouvrir(u"n1"_qs);
    // The minimum is checked against the 500 by 560 requested in ouvrir(): the window may lose 40
    // in height and nothing in width.
    EXPECT_EQ(f->minimumSize(), QSize(500, 520));
    // No session has been opened yet, so the spinner is shown and the factory has not been called.
    EXPECT_EQ(f->vueMontree()->objectName(), u"rouet"_qs);
    rendre(f, u"fenetre-note-rouet"_qs);
    connecter();
    ASSERT_TRUE(attendreLaVue(f, "page"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].note.id, u"n1"_qs);
    EXPECT_FALSE(pages[0].demarrerDEmblee);
    EXPECT_FALSE(pages[0].focaliserTitre);
    EXPECT_TRUE(pages[0].curseurALOuverture);
    ASSERT_TRUE(f->page());
    EXPECT_TRUE(f->page()->isVisible());
    rendre(f, u"fenetre-note-cle"_qs);

    // La session s'en va : le texte d'attente.
    Tests::attendre(session->deconnexion());
    ASSERT_TRUE(attendreLaVue(f, "attente"));
    EXPECT_TRUE(f->findChild<QLabel*>() != nullptr);
    rendre(f, u"fenetre-note-attente"_qs);
}

TEST_F(FenetreNoteVue, uneCleDeReunionCreeLaNoteEtDemandeLeDemarrage) {
    connecter();
    auto& intentions = IntentionsMac::partagees();
    // The intention stores the meeting and the requested start under a new key, and the window
    // later consumes both. The object is shared, so the checks below also make sure that nothing
    // stays behind in it.
    const QString cle = intentions.preparerLaNote(
        Agenda::Reunion{u"ev9"_qs, u"Revue de sprint"_qs, {}, {}, {}, std::nullopt, std::nullopt}, true);
    ASSERT_TRUE(FenetreNoteModele::estCleDeReunion(cle));
    FenetreNote* f = ouvrir(cle);
    ASSERT_TRUE(attendreLaVue(f, "page"));
    // Ce qui était noté pour la clé a servi une fois.
    EXPECT_FALSE(intentions.avecDemarrage.contains(cle));
    EXPECT_FALSE(intentions.reunionsParFenetre.contains(cle));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0].note.title, u"Revue de sprint"_qs);
    EXPECT_TRUE(pages[0].demarrerDEmblee);
    EXPECT_TRUE(pages[0].carteAuDebut);
    EXPECT_FALSE(pages[0].focaliserTitre);
    // The model has left the meeting key for the id of the created note, the same id that the page
    // received.
    EXPECT_EQ(f->modele().cle(), pages[0].note.id);
    rendre(f, u"fenetre-note-reunion"_qs);

    // Fermée sans que personne n'y touche : la note créée part.
    const std::string id = pages[0].note.id.toStdString();
    // The test closes by destruction alone, without calling disparaitre() itself, so the window
    // has to trigger the clean-up on its own.
    fenetres.clear();
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/" + id).is_null(); }));
}

TEST_F(FenetreNoteVue, lEchecProposeDeReessayer) {
    connecter();
    // The error serves for the first reading only, and the click on the button then reaches the
    // deposited note.
    serveur.scripter("GET", "/api/assistant/notes/n1", {.statut = 500, .corps = R"({"message":"Panne."})"});
    FenetreNote* f = ouvrir(u"n1"_qs);
    ASSERT_TRUE(attendreLaVue(f, "echec"));
    rendre(f, u"fenetre-note-echec"_qs);
    auto* reessayer = f->findChild<QAbstractButton*>(u"reessayer"_qs);
    ASSERT_TRUE(reessayer);
    EXPECT_EQ(reessayer->text(), u"Réessayer"_qs);
    reessayer->click();
    ASSERT_TRUE(attendreLaVue(f, "page"));
    // A single page was built: the failed opening did not call the factory.
    EXPECT_EQ(pages.size(), 1);
}

TEST_F(FenetreNoteVue, laFabriqueBrancheeRemplaceLaPageProvisoire) {
    connecter();
    int appels = 0;
    // This factory is static, so it applies to every window and takes precedence over the one
    // given by ouvrir(). The counts below show it: one call here and nothing recorded in pages.
    FenetreNote::definirFabriqueDePage([&](const PageEnFenetre& p, QWidget* parent) {
        ++appels;
        return pageDeTest(p, parent);
    });
    FenetreNote* f = ouvrir(u"n1"_qs);
    ASSERT_TRUE(attendreLaVue(f, "page"));
    // Removed once the page is built, because the lambda refers to a local variable of this test
    // and later windows would otherwise still use it.
    FenetreNote::definirFabriqueDePage({});
    EXPECT_EQ(appels, 1);
    EXPECT_TRUE(pages.isEmpty());
}

TEST_F(FenetreNoteVue, leBandeauDuProjet) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    struct Cas {
        const char* nom;
        QString phrase;
        bool peutRetirer;
        bool visible;
        bool bouton;
    };
    // The phrase decides whether the banner shows, and the right to remove decides the button.
    // Without a phrase everything is hidden even when removal is allowed; with a phrase but no
    // right, the text appears alone.
    for (const Cas& c :
         {Cas{"sans-phrase", QString(), true, false, false},
          Cas{"sans-bouton", u"Partagée avec le projet Lancement."_qs, false, true, false},
          Cas{"bandeau-projet",
              u"Partagée avec le projet Lancement et ses 4 membres, qui peuvent la lire et la commenter."_qs, true,
              true, true}}) {
        ProjetDeNote p;
        p.id = u"p1"_qs;
        p.nom = u"Lancement"_qs;
        p.color = u"#5B8DEF"_qs;
        p.phrase = c.phrase;
        p.peutRetirer = c.peutRetirer;
        bail.poserProjet(p);
        // The sheet is recreated at each turn and destroys its banner with it, so a banner from an
        // earlier case does not follow the next project published on the shared bail.
        Rendus::Feuille feuille(Aspect::clair);
        auto* l = new QVBoxLayout(&feuille);
        auto* bandeau = new BandeauDeProjet(bail, u"n1"_qs, {}, api1.get(), &feuille);
        l->addWidget(bandeau);
        l->addStretch();
        feuille.resize(460, 120);
        feuille.show();
        laisserPasser(20);
        EXPECT_EQ(bandeau->isVisible(), c.visible) << c.nom;
        EXPECT_EQ(bandeau->bouton()->isVisible(), c.bouton) << c.nom;
        if (c.bouton) {
            EXPECT_EQ(bandeau->bouton()->accessibleName(), u"Retirer la note du projet Lancement"_qs);
            rendre(&feuille, QString::fromUtf8(c.nom));
        }
    }
    // Le bouton demande confirmation ; confirmer retire la note (un membre : par le
    // projet) et relance l'hôte, le rouet tenant la place du bouton jusque-là.
    AccesDeNote acces;
    // The role is what sends the removal through the project's path, /projets/p1/notes/n1, which
    // is checked further down.
    acces.role = u"editeur"_qs;
    bail.poserAcces(acces);
    serveur.deposer("/notes/n1/projet", R"({"id":"p1","nom":"Lancement"})");
    {
        Rendus::Feuille feuille(Aspect::clair);
        feuille.resize(460, 300);
        int apres = 0;
        bool enCoursPendantApres = false;
        // Declared before its construction because the callback captures it by reference. It is
        // read only when the callback runs, after the pointer has been assigned.
        BandeauDeProjet* bandeau = nullptr;
        bandeau = new BandeauDeProjet(
            bail, u"n1"_qs,
            [&]() -> QCoro::Task<> {
                ++apres;
                // The state is noted inside the callback: the operation must still be in progress
                // while the host reloads, or the button would come back too early.
                enCoursPendantApres = bandeau->enCours();
                co_return;
            },
            api1.get(), &feuille);
        bandeau->resize(460, 100);
        feuille.show();
        laisserPasser(20);
        static_cast<QAbstractButton*>(bandeau->bouton())->click();
        // The click sets the pending confirmation at once, but the dialogue itself needs a turn of
        // the event loop to appear.
        EXPECT_TRUE(bandeau->aConfirmer().valeur());
        laisserPasser(20);
        ConfirmationQuorel* c = confirmation();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->entete()->titre()->text(), u"Retirer cette note du projet « Lancement » ?"_qs);
        c->pied()->boutonConfirmer()->click();
        EXPECT_TRUE(Tests::attendreQue([&] { return apres == 1 && !bandeau->enCours(); }));
        EXPECT_TRUE(enCoursPendantApres);
        EXPECT_EQ(requetesSur("/api/assistant/projets/p1/notes/n1").size(), 1u);
        // The callback of this test changes nothing on the bail, so the project is still published
        // and the button returns in place of the spinner.
        EXPECT_TRUE(bandeau->bouton()->isVisible());
    }
    // Plus de projet publié : plus de bandeau.
    Rendus::Feuille feuille(Aspect::clair);
    auto* bandeau = new BandeauDeProjet(bail, u"n1"_qs, {}, api1.get(), &feuille);
    feuille.show();
    bail.poserProjet(std::nullopt);
    // The banner follows the bail directly: it is hidden as soon as the project is withdrawn, with
    // no wait.
    EXPECT_FALSE(bandeau->isVisible());
}

TEST_F(FenetreNoteVue, unRangementAConfirmerSePresenteEtSeVide) {
    Rendus::Feuille feuille(Aspect::clair);
    feuille.resize(460, 300);
    Liaison<std::optional<RangementAConfirmer>> attente;
    confirmationDeRangement(&feuille, attente);
    feuille.show();
    int confirmes = 0;
    // Cancelling comes first, so the counter must stay at 0 and then reach 1. In the other order,
    // an action wrongly run by "Annuler" would be harder to tell from the confirmed one.
    for (const bool accepter : {false, true}) {
        attente.definir(RangementAConfirmer{
            u"r1"_qs, ConfirmationServie{u"Déplacer dans un dossier partagé ?"_qs, QString(), u"Déplacer"_qs},
            [&] { ++confirmes; }});
        laisserPasser(20);
        ConfirmationQuorel* c = confirmation();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->entete()->titre()->text(), u"Déplacer dans un dossier partagé ?"_qs);
        EXPECT_EQ(c->pied()->boutonConfirmer()->text(), u"Déplacer"_qs);
        EXPECT_EQ(c->pied()->boutonAnnuler()->text(), u"Annuler"_qs);
        (accepter ? c->pied()->boutonConfirmer() : c->pied()->boutonAnnuler())->click();
        // Both buttons must empty the pending value. That is what allows the second turn to set a
        // new one and have it presented.
        EXPECT_TRUE(Tests::attendreQue([&] { return !attente.valeur().has_value(); }));
        EXPECT_EQ(confirmes, accepter ? 1 : 0);
        // Leaves the closed dialogue time to disappear, otherwise confirmation() could find it
        // again in the next turn.
        laisserPasser(300);
    }
}

TEST_F(FenetreNoteVue, lesMarquesDuMicro) {
    Rendus::Feuille feuille(Aspect::clair);
    auto* l = new QVBoxLayout(&feuille);
    l->setContentsMargins(16, 16, 16, 16);
    // The text is deliberately longer than three lines at this width, so that the limit on its
    // height is really put to the test.
    auto* alerte = new AlerteMicro(u"Aucun micro détecté"_qs,
                                   u"Branchez un micro ou un casque. La détection reprend seule. Si rien ne change, "
                                   "vérifiez que le micro est bien reconnu par le système, qu'il n'est pas coupé, et "
                                   "qu'aucune autre application ne le garde pour elle seule pendant la réunion."_qs,
                                   &feuille);
    l->addWidget(alerte);
    auto* rangee = new QHBoxLayout;
    for (const int cote : {16, 24, 48}) {
        auto* micro = new IconeMicroBarre(&Palette::destructif, &feuille);
        micro->setFixedSize(cote, cote);
        rangee->addWidget(micro);
        auto* couches = new IconeCouches(&feuille);
        couches->setFixedSize(cote, cote);
        rangee->addWidget(couches);
    }
    rangee->addStretch();
    l->addLayout(rangee);
    l->addStretch();
    feuille.resize(420, 220);
    feuille.show();
    laisserPasser(20);
    // Trois lignes au plus du texte.
    const QFontMetricsF m(alerte->texte()->font());
    // The two bounds frame the result: three line heights plus a margin of 6 at most, and more
    // than two line heights. The text is therefore cut at the third line and not earlier.
    EXPECT_LE(alerte->texte()->height(), int(std::ceil(3 * m.height() + 6)));
    EXPECT_GT(alerte->texte()->height(), int(2 * m.height()));
    rendre(&feuille, u"marques-micro"_qs);
    // Le tracé suit l'unité : 24 u de côté.
    EXPECT_EQ(IconeMicroBarre::trace(1).boundingRect().toRect(), QRect(4, 3, 16, 18));
    // With a unit of 2 the drawing fits a square of side 48. The expected rectangle (8, 9, 32, 32)
    // is thus twice (4, 4.5, 16, 16), which shows that positions and sizes are scaled together.
    EXPECT_EQ(IconeCouches::trace(2).boundingRect(), QRectF(8, 9, 32, 32));
}

// Le rangement de l'en-tête d'une page que le service refuse en demandant
// confirmation : la feuille se montre, « Annuler » n'envoie rien et oublie,
// puis le même rangement confirmé repart avec "confirme" et range la note.
TEST_F(FenetreNoteVue, unRangementRefuseSeConfirmeDepuisLEnTete) {
    // Without the variable that announces the test screen, the test is skipped and does not fail.
    if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
        GTEST_SKIP() << "pas d'écran X virtuel";
    const std::string chemin = "/api/assistant/notes/n1";
    // Le dossier d1 est partagé : la doublure demande confirmation pour y ranger.
    serveur.deposer("/notesConfirmations/d1",
                    R"({"titre":"Déplacer dans un dossier partagé ?","description":"Ses membres verront la note.",)"
                    R"("action":"Déplacer"})");
    BailNote bail{std::nullopt, u"colonne"_qs, false};
    NoteDetail n;
    n.id = u"n1"_qs;
    PageNoteModele page(n, false, &bail, nullptr, api1.get());
    // The page starts with an id alone, and this reading completes it from the note deposited in
    // SetUp().
    Tests::attendre(page.relire());
    EnteteNoteModele entete(&page, &bail, nullptr, api1.get());
    // The folder list is filled by hand, so the header knows d1 without having to load it.
    entete.dossiers = {CheminDossier{.id = u"d1"_qs, .path = u"Équipe"_qs}};
    QWidget fenetre;
    fenetre.resize(640, 420);
    confirmationDeRangement(&fenetre, entete);
    fenetre.show();
    laisserPasser(100);
    // The same path also receives the GET of the reading above, so only the PATCH requests are
    // kept, in the order of arrival.
    const auto patchs = [&] {
        std::vector<nlohmann::ordered_json> r;
        for (const auto& q : requetesSur(chemin))
            if (q.methode == "PATCH")
                r.push_back(corpsDe(q));
        return r;
    };

    for (const bool accepter : {false, true}) {
        SCOPED_TRACE(accepter ? "confirmé" : "annulé");
        const size_t avant = patchs().size();
        // The refusal does not surface as an error here: the call ends and the request for
        // confirmation stays in rangementAConfirmer() until a button is pressed.
        Tests::attendre(entete.ranger(u"d1"_qs));
        ASSERT_TRUE(entete.rangementAConfirmer());
        ASSERT_TRUE(Tests::attendreQue([] { return confirmation() != nullptr; }));
        ConfirmationQuorel* c = confirmation();
        EXPECT_EQ(c->entete()->titre()->text(), u"Déplacer dans un dossier partagé ?"_qs);
        EXPECT_EQ(c->pied()->boutonConfirmer()->text(), u"Déplacer"_qs);
        EXPECT_EQ(c->pied()->boutonAnnuler()->text(), u"Annuler"_qs);
        if (accepter) {
            // The aspect is imposed on the dialogue's window as well as on the host, so that both
            // change before the capture.
            for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
                Theme::imposerAspect(&fenetre, a);
                Theme::imposerAspect(c->window(), a);
                for (auto* w : c->window()->findChildren<QWidget*>())
                    w->update();
                laisserPasser(80);
                EXPECT_TRUE(c->window()->grab().save(Rendus::dossier() + u"/rangement-a-confirmer-"_qs +
                                                     Rendus::nomAspect(a) + u".png"_qs));
            }
        }
        (accepter ? c->pied()->boutonConfirmer() : c->pied()->boutonAnnuler())->click();
        EXPECT_TRUE(Tests::attendreQue([&] { return !entete.rangementAConfirmer().has_value(); }));
        // The dialogue must be gone before the next turn, which looks for a visible one and would
        // otherwise take this one.
        EXPECT_TRUE(Tests::attendreQue([] { return confirmation() == nullptr; }));
        if (!accepter) {
            laisserPasser(100);
            // Cancelling leaves only the refused request, so the count goes from 0 to 1. The wait
            // just before gives an unwanted second request time to arrive.
            EXPECT_EQ(patchs().size(), avant + 1);
            EXPECT_FALSE(page.detail().folderId.has_value());
            continue;
        }
        EXPECT_TRUE(Tests::attendreQue([&] { return page.detail().folderId.value_or(QString()) == u"d1"_qs; }));
        const auto p = patchs();
        // The confirmed turn starts at 1 and ends at 3: the first attempt is refused, then the
        // same one leaves again with the confirmation.
        ASSERT_EQ(p.size(), avant + 2);
        // The comparison is on the exact text, which is possible because ordered_json keeps the
        // keys in the order received: folderId, then confirme.
        EXPECT_EQ(p.back().dump(), R"({"folderId":"d1","confirme":true})");
        EXPECT_EQ(magasin("/notes/n1/folderId"), "d1");
    }
}
