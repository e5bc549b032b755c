/*
 * Checks the parts of a settings sheet: number grouping, text entry with limits, rows, switches
 * and gauges. Plain functions are called without a window, while the widgets mostly sit on a
 * Rendus::Feuille, are driven through setters, synthetic events or clicks, and are then read back.
 * Callbacks capture local counters by reference, so a test can tell a click that was acted on from
 * one that was ignored. The hover test moves the fixture's clock by hand; the focus tests wait
 * with a time limit instead. Some tests also write a picture for the light and dark aspects.
 */
#include "Rendus.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "tests/commun/Attendre.h"

#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QClipboard>
#include <QtGui/QEnterEvent>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <map>

namespace {

using ReglagesFixture = Rendus::AvecHorloge;

}  // namespace

// Groups of three are counted from the right and split by U+202F, the narrow no-break space, so an
// ordinary space in the result would fail. 1234567 gives 1, 234 and 567 with two separators, while
// 280 has none.
TEST(EntierFr, groupesDeLaLocale) {
    const QChar fine(0x202F);
    const std::pair<long long, QString> cas[] = {{0, "0"},
                                                 {12, "12"},
                                                 {280, "280"},
                                                 {1280, QString("1") + fine + "280"},
                                                 {1234567, QString("1") + fine + "234" + fine + "567"}};
    for (const auto& [n, texte] : cas)
        EXPECT_EQ(EntierFr::ecrire(n), texte) << n;
}

// Both numbers are grouped as in EntierFr, but the slash keeps ordinary spaces around it. When
// either number is absent the result is nullopt, not an empty string, so a caller can leave the
// counter out altogether.
TEST(ChampFeuille, compteurSeulementAvecLesDeux) {
    const QChar fine(0x202F);
    EXPECT_EQ(ChampFeuille::compteur(12, 280), QString("12 / 280"));
    EXPECT_EQ(ChampFeuille::compteur(1500, 2000), QString("1") + fine + "500 / 2" + fine + "000");
    EXPECT_EQ(ChampFeuille::compteur(std::nullopt, 280), std::nullopt);
    EXPECT_EQ(ChampFeuille::compteur(12, std::nullopt), std::nullopt);
}

// An absent maximum means no limit, whereas 0 is a real limit that empties the text.
TEST(SaisieDeFeuille, coupeAuMaximum) {
    struct Cas {
        QString texte;
        std::optional<int> max;
        QString attendu;
    };
    // Each thumb is two code points, or four UTF-16 units, yet counts as one character: a limit of
    // 2 keeps 8 units out of 12. Cutting after 2 units would leave a single thumb stripped of its
    // skin tone.
    const Cas cas[] = {
        {"abcdefg", 5, "abcde"},
        {"abc", 5, "abc"},
        {"abcdefg", std::nullopt, "abcdefg"},
        {QString::fromUtf8("👍🏽👍🏽👍🏽"), 2, QString::fromUtf8("👍🏽👍🏽")},  // caractères perçus
        {"abc", 0, ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(SaisieDeFeuille::couper(c.texte, c.max), c.attendu) << c.texte.toStdString();
}

TEST_F(ReglagesFixture, saisieLimiteSecretEtValider) {
    // The sheet is declared before the entries built on the stack, so they are destroyed first and
    // leave its list of children. In the reverse order the parent would delete objects it does not
    // own.
    Rendus::Feuille f(Aspect::clair);
    int validations = 0;
    SaisieDeFeuille s(
        "Nom", "", std::nullopt, 5, false, TypeDeClavier::defaut, Capitalisation::sentences, false,
        [&] { ++validations; }, &f);
    auto* ligne = qobject_cast<QLineEdit*>(s.editeur());
    ASSERT_NE(ligne, nullptr);
    // setText is not typing, so this shows that the limit also holds for text set by code: seven
    // characters come back as five.
    ligne->setText("abcdefg");
    EXPECT_EQ(s.texte(), "abcde");
    // sendEvent delivers the key before it returns, so the counter can be read on the next line
    // without running the event loop.
    QKeyEvent entree(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(ligne, &entree);
    EXPECT_EQ(validations, 1);
    EXPECT_GE(s.minimumHeight(), 40);
    // Un champ secret reste sur une ligne, masqué, même avec des lignes demandées.
    SaisieDeFeuille secret("Mot de passe", "", SaisieDeFeuille::Lignes{2, 4}, std::nullopt, false,
                           TypeDeClavier::defaut, Capitalisation::never, true, {}, &f);
    EXPECT_TRUE(secret.secret());
    EXPECT_FALSE(secret.multiligne());
    // Sur plusieurs lignes : le champ grandit dans ses bornes.
    SaisieDeFeuille multi("Consignes", "", SaisieDeFeuille::Lignes{2, 4}, std::nullopt, false, TypeDeClavier::defaut,
                          Capitalisation::sentences, false, {}, &f);
    ASSERT_TRUE(multi.multiligne());
    QTextEdit* zone = multi.zone();
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone, multi.editeur());
    // The height with no text is the two-line floor and serves as the reference below. Heights are
    // compared with each other and not with pixel values, so the test does not depend on the
    // font's metrics.
    const int deux = zone->height();
    multi.definirTexte("a\nb\nc");
    const int trois = zone->height();
    multi.definirTexte("a\nb\nc\nd");
    const int quatre = zone->height();
    multi.definirTexte("a\nb\nc\nd\ne\nf");
    EXPECT_GT(trois, deux);
    EXPECT_GT(quatre, trois);
    EXPECT_EQ(zone->height(), quatre);  // quatre lignes au plus
    multi.definirTexte("");
    EXPECT_EQ(zone->height(), deux);  // deux au moins
    // Un seul long paragraphe compte les lignes qu'il prend à la largeur du champ,
    // et le champ se refait quand sa largeur change.
    f.show();
    // The text is one paragraph without a line break, so only wrapping can add lines. At 240 wide
    // it needs more than two lines, at 2000 it falls back to the floor, and the text does not
    // change in between: the new width alone must trigger the recount. The sheet is already shown,
    // so resize events are not held back until it appears.
    multi.resize(240, multi.height());
    multi.definirTexte(QString("mot ").repeated(20));
    const int coupe = zone->height();
    EXPECT_GT(coupe, deux);
    multi.resize(2000, multi.height());
    EXPECT_EQ(zone->height(), deux);
    multi.resize(240, multi.height());
    EXPECT_EQ(zone->height(), coupe);
}

namespace {

// Le haut de chaque ligne disposée du champ et sa hauteur, d'un paragraphe à l'autre.
std::vector<std::pair<qreal, qreal>> lignesDisposees(QTextEdit* zone) {
    std::vector<std::pair<qreal, qreal>> lignes;
    QTextDocument* doc = zone->document();
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        // A line's y is relative to its own block, so the block's top is added to put lines of
        // different paragraphs on one scale: a block at 40 with a line at 21 gives 61.
        const qreal haut = doc->documentLayout()->blockBoundingRect(b).top();
        for (int i = 0; i < b.layout()->lineCount(); ++i)
            lignes.emplace_back(haut + b.layout()->lineAt(i).y(), b.layout()->lineAt(i).height());
    }
    return lignes;
}

}  // namespace

// Sur plusieurs lignes, le champ met 3 points entre ses lignes : celles d'un
// paragraphe coupé comme d'un paragraphe au suivant, que le texte soit donné,
// posé ou frappé ; il n'accepte que du texte brut, et l'interligne posé n'est
// pas un pas à annuler. Rendus clair et sombre.
TEST_F(ReglagesFixture, plusieursLignesInterligneDeTrois) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // Both passes run the same lines, so the trace adds the aspect's name to a failure message
        // to tell them apart.
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        Rendus::Feuille f(aspect);
        auto* l = new QVBoxLayout(&f);
        auto* s = new SaisieDeFeuille("Consignes", "Donné\nau départ", SaisieDeFeuille::Lignes{2, 6}, std::nullopt,
                                      false, TypeDeClavier::defaut, Capitalisation::sentences, false, {}, &f);
        l->addWidget(s);
        l->addStretch();
        f.resize(260, 320);
        f.show();
        QTextEdit* zone = s->zone();
        ASSERT_TRUE(zone);
        EXPECT_FALSE(zone->acceptRichText());
        // A failed ASSERT leaves only this lambda, and the steps after the call still run. The
        // minimum count guards against an empty success: with fewer than two lines the loop would
        // compare nothing.
        const auto verifier = [&](const char* cas, std::size_t auMoins) {
            SCOPED_TRACE(cas);
            const auto lignes = lignesDisposees(zone);
            ASSERT_GE(lignes.size(), auMoins);
            for (std::size_t i = 1; i < lignes.size(); ++i)
                EXPECT_NEAR(lignes[i].first - lignes[i - 1].first, lignes[i - 1].second + 3, 0.5) << i;
        };
        verifier("donné", 2);
        // Two short paragraphs and a third that wraps at this width make at least four lines.
        s->definirTexte("Premier\nDeuxième\n" + QString("mot ").repeated(14));
        verifier("posé, dont un paragraphe coupé", 4);
        // This is read before any key is pressed, since typing would itself fill the undo stack.
        EXPECT_FALSE(zone->document()->isUndoAvailable());
        zone->setFocus();
        // The caret goes to the end first, otherwise the typed text would land elsewhere and the
        // endsWith check would fail.
        zone->moveCursor(QTextCursor::End);
        // Whatever break Shift+Return puts in the document, texte() must give it back as a plain
        // newline, and the spacing must hold across it.
        QTest::keyClick(zone, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(zone, "suite");
        EXPECT_TRUE(s->texte().endsWith("\nsuite"));
        verifier("frappé", 5);
        // Collé sur plusieurs paragraphes : l'interligne tient, et une annulation
        // retire le collage d'un seul pas.
        const QString avantCollage = s->texte();
        // The paste starts right after "suite", so its first line joins that one and only two
        // lines are added: at least five become at least seven.
        QGuiApplication::clipboard()->setText("un\ndeux\ntrois");
        zone->paste();
        EXPECT_TRUE(s->texte().endsWith("un\ndeux\ntrois"));
        verifier("collé", 7);
        zone->undo();
        EXPECT_EQ(s->texte(), avantCollage);
        // The picture comes after the undo, so it shows the typed text without the pasted lines.
        Rendus::ecrire(&f, "saisie-plusieurs-lignes-" + Rendus::nomAspect(aspect));
    }
}

// La hauteur suit le nombre de lignes, interligne compris, entre ses bornes :
// sous le minimum elle reste celle du minimum, au-dessus elle grandit ; tant
// que le maximum n'est pas passé, tout se voit sans défiler.
TEST_F(ReglagesFixture, plusieursLignesHauteurAutourDesBornes) {
    Rendus::Feuille f(Aspect::clair);
    auto* l = new QVBoxLayout(&f);
    auto* s = new SaisieDeFeuille("Consignes", "", SaisieDeFeuille::Lignes{2, 4}, std::nullopt, false,
                                  TypeDeClavier::defaut, Capitalisation::sentences, false, {}, &f);
    l->addWidget(s);
    l->addStretch();
    f.resize(320, 400);
    f.show();
    QTextEdit* zone = s->zone();
    ASSERT_TRUE(zone);
    // Heights are kept by line count so that they can be compared once the loop ends. The counts
    // run from one below the floor of 2 to one above the ceiling of 4.
    std::map<int, int> hauteurs;
    for (int n = 1; n <= 5; ++n) {
        QStringList lignes;
        for (int i = 0; i < n; ++i)
            lignes << QString("ligne %1").arg(i + 1);
        s->definirTexte(lignes.join('\n'));
        // Pending events run before the measurements, so that a layout or scroll range updated
        // late is taken into account.
        QCoreApplication::processEvents();
        hauteurs[n] = zone->height();
        if (n <= 4)
            EXPECT_EQ(zone->verticalScrollBar()->maximum(), 0) << n;
        else
            EXPECT_GT(zone->verticalScrollBar()->maximum(), 0) << n;
        // The spare room must be smaller than one line of text. One line is left out because the
        // floor of two keeps a blank line under it, and five because the document is then taller
        // than the zone, which makes the difference negative and the check meaningless.
        if (n >= 2 && n <= 4) {
            EXPECT_LT(zone->height() - zone->document()->size().height(), QFontMetricsF(zone->font()).height()) << n;
        }
    }
    EXPECT_EQ(hauteurs[1], hauteurs[2]);
    EXPECT_GT(hauteurs[3], hauteurs[2]);
    EXPECT_GT(hauteurs[4], hauteurs[3]);
    EXPECT_EQ(hauteurs[5], hauteurs[4]);
}

// La zone d'une saisie ne se reconnaît qu'à elle : ni l'éditeur d'une ligne,
// ni une zone de texte hors d'une saisie, ni rien.
TEST_F(ReglagesFixture, zoneDeNeReconnaitQueLaZoneDUneSaisie) {
    Rendus::Feuille f(Aspect::clair);
    SaisieDeFeuille multi("Consignes", "", SaisieDeFeuille::Lignes{2, 4}, std::nullopt, false, TypeDeClavier::defaut,
                          Capitalisation::sentences, false, {}, &f);
    SaisieDeFeuille ligne("Nom", "", std::nullopt, std::nullopt, false, TypeDeClavier::defaut,
                          Capitalisation::sentences, false, {}, &f);
    // A bare QTextEdit has the right type but belongs to no entry, which shows that the type alone
    // is not enough.
    QTextEdit seule(&f);
    // The lookup expects the inner editor: given the entry itself, or a null pointer, it answers
    // null.
    EXPECT_EQ(SaisieDeFeuille::zoneDe(multi.editeur()), multi.zone());
    EXPECT_EQ(SaisieDeFeuille::zoneDe(ligne.editeur()), nullptr);
    EXPECT_EQ(ligne.zone(), nullptr);
    EXPECT_EQ(SaisieDeFeuille::zoneDe(&seule), nullptr);
    EXPECT_EQ(SaisieDeFeuille::zoneDe(&multi), nullptr);
    EXPECT_EQ(SaisieDeFeuille::zoneDe(nullptr), nullptr);
}

// Dans un champ sur plusieurs lignes, Tab et Maj+Tab passent au champ voisin
// sans rien écrire dans le texte.
TEST_F(ReglagesFixture, tabQuitteUnChampSurPlusieursLignesSansLEcrire) {
    Rendus::Feuille f(Aspect::clair);
    auto* l = new QVBoxLayout(&f);
    // The three fields are created in this order because Qt's default tab chain follows creation,
    // not the place in the layout.
    auto* avant = new QLineEdit(&f);
    auto* multi = new SaisieDeFeuille("Ce que vous faisiez", "", SaisieDeFeuille::Lignes{4, 8}, std::nullopt, false,
                                      TypeDeClavier::defaut, Capitalisation::sentences, false, [] {}, &f);
    auto* apres = new QLineEdit(&f);
    l->addWidget(avant);
    l->addWidget(multi);
    l->addWidget(apres);
    f.resize(320, 260);
    f.show();
    f.activateWindow();
    multi->editeur()->setFocus();
    // The test stops here if the focus never arrives, because the key presses below would prove
    // nothing.
    ASSERT_TRUE(Tests::attendreQue([&] { return f.focusWidget() == multi->editeur(); }, 2000));
    multi->definirTexte("J'ouvrais");
    // Qt reports Shift+Tab as its own key, Backtab, so that case is sent with the Shift modifier.
    const std::pair<Qt::Key, QLineEdit*> cas[] = {{Qt::Key_Tab, apres}, {Qt::Key_Backtab, avant}};
    for (const auto& [touche, voisin] : cas) {
        // The previous key moved the focus to a neighbour, so it is brought back before the next
        // one.
        multi->editeur()->setFocus();
        QTest::keyClick(multi->editeur(), touche, touche == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(f.focusWidget(), voisin) << touche;
        EXPECT_EQ(multi->texte(), "J'ouvrais") << touche;
    }
}

TEST_F(ReglagesFixture, focusInitial) {
    Rendus::Feuille f(Aspect::clair);
    // The fifth argument asks for the focus. The test never calls setFocus, so the focus found on
    // the editor can only come from the entry itself.
    auto* s = new SaisieDeFeuille("Titre", "", std::nullopt, std::nullopt, true, TypeDeClavier::defaut,
                                  Capitalisation::sentences, false, {}, &f);
    f.resize(300, 80);
    s->resize(280, 48);
    f.show();
    f.activateWindow();
    // Le focus est donné juste après l'apparition.
    // (la fenêtre hors écran n'est pas active : son élément focalisé fait foi)
    EXPECT_TRUE(Tests::attendreQue([&] { return f.focusWidget() == s->editeur(); }, 2000));
}

TEST_F(ReglagesFixture, ligneReglage) {
    Rendus::Feuille f(Aspect::clair);
    // The three rows share the actions counter: it stays at 1 after the first click, which proves
    // that neither the disabled row nor the link triggers the row's action.
    int actions = 0, liens = 0;
    LigneReglage bouton(
        Picto::cadenas, "Mot de passe", QString("Modifié"), false, std::nullopt, [&] { ++actions; }, &f);
    EXPECT_TRUE(bouton.chevron());
    bouton.click();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(bouton.couleurLibelle(), Theme::couleur(&Palette::encre, &f));
    // Désactivée : ni chevron, ni clic ; icône et titre atténués.
    LigneReglage off(
        Picto::cadenas, "Mot de passe", std::nullopt, true, std::nullopt, [&] { ++actions; }, &f);
    EXPECT_FALSE(off.chevron());
    off.click();
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(off.couleurLibelle(), Theme::couleur(&Palette::encreAttenuee, &f));
    EXPECT_EQ(off.couleurIcone(), Theme::couleur(&Palette::encreTertiaire, &f));
    EXPECT_EQ(off.focusPolicy(), Qt::NoFocus);
    // Un lien : son propre bouton, atteignable, à la place de la valeur et du chevron.
    LigneReglage lien(
        Picto::enveloppe, "Adresse", QString("zoe@quorel.fr"), false, LigneReglage::Lien{"Vérifier", [&] { ++liens; }},
        [&] { ++actions; }, &f);
    EXPECT_FALSE(lien.chevron());
    ASSERT_NE(lien.boutonLien(), nullptr);
    EXPECT_EQ(lien.boutonLien()->focusPolicy(), Qt::StrongFocus);
    lien.boutonLien()->click();
    EXPECT_EQ(liens, 1);
    EXPECT_EQ(actions, 1);
    EXPECT_EQ(lien.couleurIcone(), Theme::couleur(&Palette::encreTertiaire, &f));
    EXPECT_GE(bouton.sizeHint().height(), 48);
}

TEST_F(ReglagesFixture, survolDesRangeesDansUneCarte) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(20, 20, 20, 20);
        auto* carte = new CarteDeFeuille(std::nullopt, std::nullopt, &f);
        auto* premiere =
            new LigneReglage(Picto::personne, "Nom affiché", QString("Zoé Martin"), false, std::nullopt, [] {});
        auto* eteinte = new LigneReglage(Picto::cadenas, "Mot de passe", std::nullopt, true, std::nullopt, [] {});
        carte->ajouter(premiere);
        carte->ajouter(new Separateur);
        carte->ajouter(eteinte);
        col->addWidget(carte);
        f.resize(420, 160);
        f.show();
        struct Cas {
            LigneReglage* ligne;
            double opacite;
        };
        // The enabled row must reach 0.6 once the fade is over; the disabled one receives the same
        // event and must stay at 0.
        const Cas cas[] = {{premiere, 0.6}, {eteinte, 0}};
        for (const Cas& c : cas) {
            EXPECT_DOUBLE_EQ(c.ligne->opaciteSurvol(), 0);
            // The hover event is sent by hand, so the real position of the mouse plays no part.
            // Advancing the clock by 200 then lets the fade finish before the opacity is read.
            QEvent entree(QEvent::HoverEnter);
            QApplication::sendEvent(c.ligne, &entree);
            horloge.avancer(200);
            EXPECT_NEAR(c.ligne->opaciteSurvol(), c.opacite, 1e-9);
        }
        // La rangée survolée garde l'arrondi et la bordure de sa carte.
        Rendus::ecrire(&f, "rangee-survolee-" + Rendus::nomAspect(aspect));
        // The row is left only after the picture is written, since that picture must show it
        // hovered.
        QEvent sortie(QEvent::HoverLeave);
        QApplication::sendEvent(premiere, &sortie);
        horloge.avancer(200);
        EXPECT_DOUBLE_EQ(premiere->opaciteSurvol(), 0);
    }
}

TEST_F(ReglagesFixture, carteBascule) {
    Rendus::Feuille f(Aspect::clair);
    QList<bool> demandes;
    CarteBascule c(
        Picto::bouclier, "Partage public", QString("Toute personne ayant le lien peut lire."), false, true, false,
        [&](bool v) { demandes << v; }, &f);
    EXPECT_DOUBLE_EQ(c.voile(), 0);
    // A click only reports the wanted value; the state moves when definirActif is called. The
    // second click therefore asks for false only because definirActif(true) came in between.
    c.click();
    EXPECT_EQ(demandes, QList<bool>{true});
    EXPECT_FALSE(c.actif());  // le propriétaire décide
    c.definirActif(true);
    EXPECT_DOUBLE_EQ(c.voile(), 0.1);
    EXPECT_TRUE(c.interrupteur()->actif());
    EXPECT_TRUE(c.accessibleDescription().startsWith(QString::fromUtf8("activé")));
    c.click();
    EXPECT_EQ(demandes, (QList<bool>{true, false}));
    // This card is on but carries no risk, so its veil stays at 0, unlike the 0.1 of the risky
    // card above. It is also disabled, so its click adds no third request.
    CarteBascule off(
        std::nullopt, "Verrouillé", std::nullopt, true, false, true, [&](bool v) { demandes << v; }, &f);
    EXPECT_DOUBLE_EQ(off.opaciteDessin(), 0.55);
    off.click();
    EXPECT_EQ(demandes.size(), 2);
    EXPECT_DOUBLE_EQ(off.voile(), 0);  // sans risque
}

// The drawn share is held between 0 and 1 but the spoken one is not: 1.2 fills the bar and still
// reads as 120 %.
TEST(Jauge, partEtAccessibilite) {
    struct Cas {
        double part;
        double bornee;
        QString dit;
    };
    // Halves round away from zero: 0.425 is 42.5 and gives 43, while -0.005 is -0.5 and gives -1.
    // NaN compares false with everything, so it needs its own case: an empty bar and a word in
    // place of a number.
    const Cas cas[] = {{0.42, 0.42, "42 %"}, {-0.3, 0, "-30 %"},
                       {1.2, 1, "120 %"},    {0.425, 0.425, "43 %"},
                       {-0.005, 0, "-1 %"},  {std::nan(""), 0, QString::fromUtf8("indéterminée")}};
    for (const Cas& c : cas) {
        Jauge j(c.part, &Palette::action);
        EXPECT_DOUBLE_EQ(j.partBornee(), c.bornee) << c.part;
        EXPECT_EQ(Jauge::valeurAccessible(c.part), c.dit) << c.part;
        EXPECT_EQ(j.height(), 6);
    }
}

TEST_F(ReglagesFixture, planche) {
    // This test asserts nothing and only writes pictures to look at. The aspect in the file name
    // keeps the second from replacing the first.
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* col = new QVBoxLayout(&f);
        col->setContentsMargins(24, 24, 24, 24);
        col->setSpacing(14);
        auto* carte = new CarteDeFeuille;
        carte->ajouter(
            new LigneReglage(Picto::personne, "Nom affiché", QString("Zoé Martin"), false, std::nullopt, [] {}));
        carte->ajouter(new Separateur);
        carte->ajouter(new LigneReglage(Picto::enveloppe, "Adresse", QString("zoe@quorel.fr"), false,
                                        LigneReglage::Lien{QString::fromUtf8("Vérifier"), {}}, {}));
        carte->ajouter(new Separateur);
        carte->ajouter(new LigneReglage(Picto::cadenas, "Mot de passe", std::nullopt, true, std::nullopt, [] {}));
        col->addWidget(carte);
        col->addWidget(new CarteBascule(Picto::bouclier, "Partage public",
                                        QString::fromUtf8("Toute personne ayant le lien peut lire la note."), true,
                                        true, false, {}));
        auto* saisie = new SaisieDeFeuille("Titre de la note", "", std::nullopt, 280, false, TypeDeClavier::defaut,
                                           Capitalisation::sentences, false, {});
        // The 12 and the 280 are handed over as numbers while the entry itself is empty, so the
        // picture shows a counter without any text being typed.
        col->addWidget(
            new ChampFeuille("Titre", true, QString("Visible par les participants."), 12, 280, std::nullopt, saisie));
        auto* radios = new QHBoxLayout;
        radios->addWidget(new RadioDeFeuille(true));
        radios->addWidget(new RadioDeFeuille(false));
        radios->addSpacing(12);
        // The stretch of 1 gives the gauge the width that the radios leave free.
        radios->addWidget(new Jauge(0.62, &Palette::action), 1);
        col->addLayout(radios);
        col->addStretch();
        f.resize(480, 470);
        Rendus::ecrire(&f, "feuille-reglages-" + Rendus::nomAspect(aspect));
    }
}
