// Les pièces des rangées du fil : le bouton qui copie (brut sans session, mis
// en forme par le service avec elle ; « Copié » 1,5 s après chaque appui, sur
// l'horloge virtuelle), et le voile des actions (place gardée, clics passés).

#include "Core/Session/Session.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/ChatView/BoutonDeLaNote.h"
#include "UI/DiscussionDeportee/PastilleDeRelance.h"
#include "UI/MessageVue/PiecesDuFil.h"
#include "UI/RecitDActivite/ActivityRecitView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/FonduDuSurvol.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

namespace {

// Checks small widgets of the discussion thread by acting on them and reading back their state.
// The fixture adds nothing to BancSession, whose fake server, session and virtual clock the tests
// share. Delays are crossed by moving that clock, so a deadline can be checked to the millisecond,
// while real waits serve only for the service's answer.
class PiecesDuFilTest : public BancSession {};

}  // namespace

TEST_F(PiecesDuFilTest, copierBrutOuMisEnFormeEtLeRetourDuCopie) {
    connecter();
    struct Cas {
        const char* nom;
        bool avecSession;
        std::optional<QString> texte;
        std::optional<QString> html;
        int demandes;
    };
    for (const Cas& c : {Cas{"une question : brut, sans demande", false, u"Un **point**"_qs, std::nullopt, 0},
                         Cas{"une réponse : mise en forme par le service", true, u"Un point"_qs,
                             u"<p>Un <strong>point</strong></p>"_qs, 1}}) {
        SCOPED_TRACE(c.nom);
        // The number of copy requests is compared exactly below, so those already logged by the
        // connection or by the previous case must go first.
        serveur.oublierRequetes();
        Plateforme::PressePapiersEnMemoire pp;
        Plateforme::PressePapiers::installer(&pp);
        // The same marked-up source serves both cases. A null session takes the raw path and keeps
        // the asterisks; with a session, both the plain text and the HTML are the service's, hence
        // "Un point" without them.
        BoutonCopier b(u"Un **point**"_qs, c.avecSession ? session.get() : nullptr);
        EXPECT_EQ(b.accessibleName(), u"Copier le message"_qs);
        b.click();
        // « Copié » tout de suite, avant la réponse du service.
        EXPECT_TRUE(b.copie());
        EXPECT_EQ(b.accessibleName(), u"Copié"_qs);
        EXPECT_EQ(b.picto(), Picto::coche);
        // Only the formatted case waits: the raw one never produces HTML and would run into the 5
        // s limit.
        if (c.demandes > 0) {
            ASSERT_TRUE(Tests::attendreQue([&] { return pp.html().has_value(); }, 5000));
        }
        // pp is a local, so it is uninstalled before it goes out of scope. The second click below
        // therefore happens without it, once its contents have been decided.
        Plateforme::PressePapiers::installer(nullptr);
        EXPECT_EQ(pp.texte(), c.texte);
        EXPECT_EQ(pp.html(), c.html);
        EXPECT_EQ(nombre("/api/assistant/copie"), c.demandes);

        // Deux appuis à 1 s d'écart : le premier retour finit le « Copié » à 1,5 s.
        horloge.avancer(1000);
        b.click();
        // 1000 + 499 = 1499 ms after the first click, though only 499 ms after the second.
        horloge.avancer(499);
        EXPECT_TRUE(b.copie());
        horloge.avancer(1);
        // At 1500 ms the first click's timer ends the state, although the second click is just 500
        // ms old: a new click does not push the deadline back.
        EXPECT_FALSE(b.copie());
        EXPECT_EQ(b.accessibleName(), u"Copier le message"_qs);
        EXPECT_EQ(b.picto(), Picto::copier);
        // Reaches 2500 ms, which is 1500 ms after the second click, so its own return also falls
        // due while the button still exists.
        horloge.avancer(1000);
        laisserTourner();
    }
}

TEST_F(PiecesDuFilTest, leVoileGardeLaPlaceEtLaisseFilerLesClics) {
    // Une rangée cliquable qui porte son action.
    QWidget hote;
    auto* rangee = new QPushButton(&hote);
    rangee->setGeometry(0, 0, 120, 40);
    auto* ligne = new QHBoxLayout(rangee);
    ligne->setContentsMargins(8, 8, 8, 8);
    int copies = 0, rangeeClics = 0;
    // Child of the row, itself a child of hote, so destroying hote frees the whole tree.
    auto* action = new BoutonDeRangee(Picto::copier, u"Copier le message"_qs, [&] { ++copies; }, rangee);
    ligne->addWidget(action, 0, Qt::AlignLeft);
    QObject::connect(rangee, &QPushButton::clicked, [&] { ++rangeeClics; });
    hote.resize(200, 80);
    hote.show();
    QApplication::processEvents();
    // Taken once, after the layout has run, and in hote's coordinates: both cases then aim at
    // exactly the same spot.
    const QPoint centre = action->mapTo(&hote, action->rect().center());
    struct Cas {
        bool visible;
        int copies;
        int rangee;
    };
    // The counters are never reset, so the expected values add up and the order matters. Shown,
    // the action takes the click (1, 0); hidden, copies stays at 1 and the row receives the click
    // (1, 1).
    for (const Cas& c : {Cas{true, 1, 0}, Cas{false, 1, 1}}) {
        SCOPED_TRACE(c.visible);
        Revelee::appliquer(action, c.visible);
        QApplication::processEvents();
        EXPECT_TRUE(action->isVisible());  // cachée, elle garde sa place
        EXPECT_EQ(action->size(), QSize(24, 24));
        // QTest sends the click straight to the widget it is given, so the target has to be looked
        // up as a real pointer would find it. childAt skips widgets that are transparent to the
        // mouse and returns what lies beneath.
        QWidget* vise = hote.childAt(centre);
        ASSERT_NE(vise, nullptr);
        QTest::mouseClick(vise, Qt::LeftButton, {}, vise->mapFrom(&hote, centre));
        EXPECT_EQ(copies, c.copies);
        EXPECT_EQ(rangeeClics, c.rangee);
    }
}

TEST_F(PiecesDuFilTest, leSurvolDesPetitsBoutonsDuFilSeFondEnDouzeCentiemes) {
    struct Cas {
        const char* nom;
        std::function<QAbstractButton*(QWidget*)> faire;
        std::function<QPoint(const QWidget*)> fond;  // un point du fond, hors du pictogramme et du texte
    };
    const Cas cas[] = {
        {"bouton de rangée",
         [](QWidget* h) { return new BoutonDeRangee(Picto::copier, u"Copier le message"_qs, {}, h); },
         [](const QWidget*) { return QPoint(3, 12); }},
        {"lien vers la note",
         [](QWidget* h) {
             return new BoutonDeLaNote({u"n1"_qs, u"Note"_qs, u"Ouvrir la note"_qs}, {}, h);
         },
         [](const QWidget*) { return QPoint(20, 3); }},
        {"pastille de relance", [](QWidget* h) { return new PastilleDeRelance(u"Développer"_qs, {}, h); },
         [](const QWidget*) { return QPoint(20, 3); }},
        {"bouton de l'en-tête du panneau",
         [](QWidget* h) { return new BoutonDePanneau(Picto::jauge, u"Réglages de la discussion"_qs, {}, h); },
         [](const QWidget*) { return QPoint(3, 3); }},
        {"en-tête d'un geste du récit",
         [](QWidget* h) {
             return new RecitDActivite::EnteteDuGeste(Picto::loupe, false, u"Recherche dans les notes"_qs, h);
         },
         [](const QWidget* b) { return QPoint(b->width() / 2, 1); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QWidget hote;
        QAbstractButton* b = c.faire(&hote);
        b->move(8, 8);
        // No layout manages hote, so the button needs its size set by hand.
        b->resize(b->sizeHint());
        // 8 px on the left from the move and 16 px added to the width leave 8 px free on each
        // side.
        hote.resize(b->width() + 16, 48);
        hote.show();
        QApplication::processEvents();
        // The sample point is computed only now because the last case derives it from the button's
        // final width.
        Tests::verifierLeFonduDuSurvol(b, c.fond(b), horloge);
    }
}

TEST_F(PiecesDuFilTest, laLigneDAttenteCompteSurLHorlogeDuProgramme) {
    struct Etat {
        bool reprise;
        std::optional<QString> modele;
        QString attendu;
    };
    // The third case sets both a resumption and a model phrase: the model phrase wins.
    for (const Etat& e : {Etat{false, std::nullopt, u"· en cours…"_qs},
                          Etat{true, std::nullopt, u"· reprise après votre décision…"_qs},
                          Etat{true, u"· le modèle se prépare…"_qs, u"· le modèle se prépare…"_qs}})
        EXPECT_EQ(AttenteDuTour(horloge.maintenant(), e.reprise, e.modele).etat(), e.attendu);

    // Un début dans le futur se lit 0,0 s.
    EXPECT_EQ(AttenteDuTour(horloge.maintenant().addSecs(5), false, std::nullopt).ecoule(), u"0,0 s"_qs);

    // De part et d'autre de la minute : en dixièmes, puis en minutes et secondes.
    QWidget hote;
    auto* a = new AttenteDuTour(horloge.maintenant().addMSecs(-59949), false, std::nullopt, &hote);
    hote.show();
    EXPECT_EQ(a->ecoule(), u"59,9 s"_qs);
    // 59,949 + 99 = 60,048 ms have passed, yet the text still reads 59,9 s: it is refreshed by a
    // tick every tenth, not recomputed when read. The next millisecond brings the tick and the
    // switch to minutes.
    horloge.avancer(99);
    EXPECT_EQ(a->ecoule(), u"59,9 s"_qs);  // pas encore le dixième suivant
    horloge.avancer(1);
    EXPECT_EQ(a->ecoule(), u"1 min 00 s"_qs);
    horloge.avancer(5300);
    // 60,049 + 5,300 = 65,349 ms, cut down to whole seconds: 1 min 05 s.
    EXPECT_EQ(a->ecoule(), u"1 min 05 s"_qs);
    // Cachée, elle ne compte plus.
    hote.hide();
    const QString fige = a->ecoule();
    horloge.avancer(3000);
    // Had it kept counting, 68,349 ms would read 1 min 08 s.
    EXPECT_EQ(a->ecoule(), fige);
}
