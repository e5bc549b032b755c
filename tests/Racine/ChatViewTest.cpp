// L'écran d'une discussion contre la doublure : les pièces de départ, un
// fichier local déposé (un lien ne l'est pas), Entrée qui envoie une fois,
// les rendus clair et sombre.

#include "Banc.h"

#include "Core/Conversations/EcranDeDiscussion.h"
#include "UI/ChatView/ChatView.h"
#include "UI/Racine/EcransDeDestination.h"
#include "UI/RechercheGlobaleView/RechercheGlobaleView.h"
#include "UI/Composeur/ChampCitations.h"
#include "UI/Composeur/ComposeurDeDiscussion.h"
#include "UI/Composeur/ZoneDeDepot.h"

#include <QtCore/QMimeData>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

namespace {
class Discussion_ : public Banc::Racine {};
}  // namespace

TEST_F(Discussion_, piecesDeDepartDepotEtEnvoi) {
    connecter();
    PieceJointe plan;
    plan.nom = u"plan.txt"_qs;
    plan.type = u"text/plain"_qs;
    plan.donnees = "a";
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(a);
        // The fourth argument ends up as the text of the input field, the fifth as the pieces of
        // the model. The sheet is the parent, so vue is destroyed with it at the end of each pass
        // and needs no delete.
        auto* vue = new ChatView(*session, std::nullopt, std::nullopt, u"Résume la réunion"_qs, {plan}, &feuille);
        (new QVBoxLayout(&feuille))->addWidget(vue);
        feuille.resize(560, 420);
        feuille.show();
        QApplication::processEvents();
        EXPECT_EQ(vue->composeur()->champ()->texte(), u"Résume la réunion"_qs);
        EXPECT_EQ(vue->modele().pieces().pieces().size(), 1);
        Rendus::ecrire(&feuille, "discussion-" + Rendus::nomAspect(a));
    }

    // A second view built with neither text nor pieces: the single piece counted after the loop
    // below can only come from the drop.
    Rendus::Feuille feuille(Aspect::clair);
    auto* vue = new ChatView(*session, std::nullopt, std::nullopt, std::nullopt, {}, &feuille);
    (new QVBoxLayout(&feuille))->addWidget(vue);
    feuille.resize(560, 420);
    feuille.show();
    QApplication::processEvents();
    // Un fichier local devient une pièce ; un lien seul n'est pas pris.
    const QString chemin = dossier.filePath("note.md");
    {
        // The inner block closes the file, so its text is on disk before the drop hands over its
        // path.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("# titre");
    }
    struct Cas {
        QList<QUrl> adresses;
        bool pris;
    };
    // The link goes first and must leave no piece behind; the local file then takes the same path.
    // One piece after both passes shows that only the second counted.
    for (const Cas& c : {Cas{{QUrl(u"https://exemple.fr"_qs)}, false}, Cas{{QUrl::fromLocalFile(chemin)}, true}}) {
        QMimeData m;
        m.setUrls(c.adresses);
        QDragEnterEvent entree(QPoint(10, 10), Qt::CopyAction, &m, Qt::LeftButton, {});
        // sendEvent delivers the event before it returns, so the view's answer can be read from
        // entree on the next line. The drop is sent only after an accepted entry, as in a real
        // drag.
        QApplication::sendEvent(vue, &entree);
        EXPECT_EQ(entree.isAccepted(), c.pris);
        if (c.pris) {
            QDropEvent depot(QPoint(10, 10), Qt::CopyAction, &m, Qt::LeftButton, {});
            QApplication::sendEvent(vue, &depot);
        }
    }
    ASSERT_EQ(vue->modele().pieces().pieces().size(), 1);
    EXPECT_EQ(vue->modele().pieces().pieces().first().type, u"text/markdown"_qs);

    // Entrée envoie ; une seconde Entrée pendant l'envoi ne part pas.
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modele().fil().ouverture(); }));
    QTest::keyClicks(vue->composeur()->champ(), u"Bonjour"_qs);
    QTest::keyClick(vue->composeur()->champ(), Qt::Key_Return);
    // Return has already started the send, and this click on the button is the second try. The
    // next line finds the field empty without waiting for an answer.
    vue->composeur()->boutonEnvoyer()->click();
    EXPECT_TRUE(vue->composeur()->champ()->texte().isEmpty());
    ASSERT_TRUE(Tests::attendreQue([&] { return nombre("POST", "/api/assistant/chat") == 1; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modele().fil().envoi(); }));
    // Counted again once envoi() is over: the first wait stops as soon as the count reaches 1, so
    // it could not see a second request arriving later.
    EXPECT_EQ(nombre("POST", "/api/assistant/chat"), 1);
    EXPECT_TRUE(vue->modele().pieces().pieces().isEmpty());
}

TEST_F(Discussion_, laZoneDeDepotSuitLesFichiersTraines) {
    connecter();
    Rendus::Feuille feuille(Aspect::clair);
    auto* vue = new ChatView(*session, std::nullopt, std::nullopt, std::nullopt, {}, &feuille);
    (new QVBoxLayout(&feuille))->addWidget(vue);
    feuille.resize(560, 420);
    feuille.show();
    QApplication::processEvents();
    const QString chemin = dossier.filePath("plan.txt");
    {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plan");
    }
    ZoneDeDepot* zone = vue->zoneDeDepot();
    ASSERT_TRUE(zone);
    struct Cas {
        const char* nom;
        QList<QUrl> adresses;
        bool montree;
    };
    // The link ends in .pdf like a document, yet the zone must stay hidden: what counts is a local
    // file, not the ending of the address.
    const Cas cas[] = {{"un lien", {QUrl(u"https://exemple.fr/a.pdf"_qs)}, false},
                       {"un fichier local", {QUrl::fromLocalFile(chemin)}, true}};
    for (const Cas& c : cas) {
        QMimeData m;
        m.setUrls(c.adresses);
        QDragEnterEvent entree(QPoint(20, 20), Qt::CopyAction, &m, Qt::LeftButton, {});
        QApplication::sendEvent(vue, &entree);
        EXPECT_EQ(zone->isVisible(), c.montree) << c.nom;
        // Le modèle servi de la doublure ne dit pas lire les images : la précision le dit.
        if (c.montree) {
            EXPECT_EQ(zone->geometry(), vue->rect()) << c.nom;
            EXPECT_TRUE(zone->testAttribute(Qt::WA_TransparentForMouseEvents));
            EXPECT_EQ(zone->precision(), u"Les images ne seront pas lues par Rapide. Les documents restent acceptés."_qs);
            Rendus::ecrire(&feuille, u"discussion-zone-de-depot-clair"_qs);
        }
        // Sent in both cases, so that each pass ends with the zone hidden and the next one starts
        // from that state.
        QDragLeaveEvent sortie;
        QApplication::sendEvent(vue, &sortie);
        EXPECT_FALSE(zone->isVisible()) << c.nom;
    }
    // Here no leave event comes between entry and drop: the drop alone has to hide the zone, as
    // well as add the piece.
    QMimeData m;
    m.setUrls({QUrl::fromLocalFile(chemin)});
    QDragEnterEvent entree(QPoint(20, 20), Qt::CopyAction, &m, Qt::LeftButton, {});
    QApplication::sendEvent(vue, &entree);
    QDropEvent depot(QPoint(20, 20), Qt::CopyAction, &m, Qt::LeftButton, {});
    QApplication::sendEvent(vue, &depot);
    EXPECT_FALSE(zone->isVisible());
    EXPECT_EQ(vue->modele().pieces().pieces().size(), 1);
}

TEST_F(Discussion_, laRechercheDonneSonTexteALaDiscussionNeuve) {
    connecter();
    // This factory passes no text to ChatView, only the pieces. The text expected in the field
    // below therefore reaches it through nouvelleDiscussion, not through the constructor.
    EcransDeDestination::brancherAvecPieces(
        DestinationLaterale::Cas::nouvelleConversation,
        [](const DestinationLaterale&, Session& s, const QList<PieceJointe>& pieces, QWidget* parent) -> QWidget* {
            return new ChatView(s, std::nullopt, std::nullopt, std::nullopt, pieces, parent);
        });
    struct Cas {
        QString texte;
        QString attendu;
    };
    for (const Cas& c : {Cas{u"budget 2026"_qs, u"budget 2026"_qs}, Cas{u"   "_qs, QString()}}) {
        std::unique_ptr<QWidget> ecran(RechercheGlobaleView::nouvelleDiscussion(*session, c.texte));
        auto* vue = qobject_cast<ChatView*>(ecran.get());
        ASSERT_TRUE(vue) << c.texte.toStdString();
        vue->show();
        QApplication::processEvents();
        EXPECT_EQ(vue->composeur()->champ()->texte(), c.attendu) << c.texte.toStdString();
    }
    // The factory was registered through a static call and would outlast the test; the empty one
    // put back keeps it from serving later tests in the same process.
    EcransDeDestination::brancherAvecPieces(DestinationLaterale::Cas::nouvelleConversation, {});
}

TEST_F(Discussion_, unFilNeufPrendLaRecetteEtEnvoieLeMessageLaissesParLaSession) {
    connecter();
    // La recette déposée par la page des recettes : une pastille titrée dans le composeur, qui a le focus.
    session->definirRecetteADeposer(RecetteEnAttente{u"r1"_qs, u"Compte rendu"_qs, false});
    Rendus::Feuille feuille(Aspect::clair);
    auto* vue = new ChatView(*session, std::nullopt, std::nullopt, std::nullopt, {}, &feuille);
    (new QVBoxLayout(&feuille))->addWidget(vue);
    feuille.resize(560, 420);
    feuille.show();
    feuille.activateWindow();
    QApplication::processEvents();
    ChampCitations* champ = vue->composeur()->champ();
    // The recipe r1 becomes a mark in the text, followed by a space, and its title is kept apart
    // in titres() under the key _recette:r1. Taking it also empties the session, so the second
    // view built below does not get it again.
    EXPECT_EQ(champ->texte(), u"[[kb:_recette:r1]] "_qs);
    EXPECT_EQ(champ->titres().value(u"_recette:r1"_qs), RecetteAttente::titreDePastille(u"Compte rendu"_qs));
    EXPECT_FALSE(session->recetteADeposer().has_value());
    // focusWidget() of the window names the child that holds or would receive the focus, so the
    // check holds even if the platform never makes the window active.
    EXPECT_TRUE(Tests::attendreQue([&] { return feuille.focusWidget() == champ; }));

    // Le message laissé par l'accueil part comme première question, une seule fois.
    session->definirMessageAEnvoyer(u"Quels sont mes rendez-vous ?"_qs);
    Rendus::Feuille autre(Aspect::clair);
    auto* neuve = new ChatView(*session, std::nullopt, std::nullopt, std::nullopt, {}, &autre);
    (new QVBoxLayout(&autre))->addWidget(neuve);
    autre.resize(560, 420);
    autre.show();
    const auto envois = [&] {
        QList<RequeteRecue> l;
        for (const auto& r : serveur.requetes())
            if (r.methode == "POST" && r.chemin == "/api/assistant/chat")
                l.append(r);
        return l;
    };
    ASSERT_TRUE(Tests::attendreQue([&] { return !envois().isEmpty(); }));
    EXPECT_NE(envois().first().corps.find("Quels sont mes rendez-vous"), std::string::npos);
    EXPECT_FALSE(session->messageAEnvoyer().has_value());
    ASSERT_TRUE(Tests::attendreQue([&] { return !neuve->modele().fil().envoi(); }));
    // The condition is never true, so this just lets the event loop run for 100 ms: a repeated
    // send would have time to arrive before the final count.
    Tests::attendreQue([] { return false; }, 100);
    EXPECT_EQ(envois().size(), 1);
    EXPECT_TRUE(neuve->composeur()->champ()->texte().isEmpty());
}
