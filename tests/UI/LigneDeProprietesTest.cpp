// Le cadre d'une rangée des propriétés : le fond selon l'état (survol, menu
// ouvert, attente, édition et son filet), le libellé simple ou à menu, le
// menu du libellé ; rendus clair et sombre.

#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/ReunionDeNote/LigneDeProprietes.h"
#include "UI/ReunionDeNote/LignePropriete.h"
#include "UI/Typographie.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QEnterEvent>
#include <QtTest/QTest>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

// All four gestures share one counter, passed by address: it must outlive the row. Without a
// counter, the gestures are still offered but do nothing.
Proprietes::GestesDuLibelle tousLesGestes(int* appels = nullptr) {
    Proprietes::GestesDuLibelle g;
    // The list says which gestures are permitted; the functions that carry them out are set
    // separately below.
    g.gestes = {u"renommer"_qs, u"changerType"_qs, u"retirer"_qs, u"supprimer"_qs};
    const auto compter = [appels] {
        if (appels)
            ++*appels;
    };
    g.renommer = g.changerType = g.retirer = g.supprimer = compter;
    return g;
}

QWidget* valeur(const QString& texte) {
    return new Texte(texte, Typographie::texte(13, QFont::Normal), &Palette::encre);
}

// Simulates the pointer entering or leaving without moving the real one. sendEvent is synchronous,
// so the state can be read as soon as this returns.
void survoler(QWidget* w, bool dedans) {
    if (dedans) {
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(w, &e);
    } else {
        QEvent e(QEvent::Leave);
        QApplication::sendEvent(w, &e);
    }
}

}  // namespace

TEST(LigneDeProprietes, leFondSelonLEtat) {
    Rendus::Feuille feuille(Aspect::clair);
    const QColor champ = Theme::couleur(&Palette::champ, &feuille);
    const QColor carte = Theme::couleur(&Palette::carte, &feuille);
    // The last case sets editing against hovering: editing wins, with the card colour instead of
    // the field colour, and it alone brings the outline.
    const struct {
        const char* nom;
        bool edition, attente, survol;
        QColor fond;
        bool filet;
    } cas[] = {
        {"au repos", false, false, false, Qt::transparent, false},
        {"survolée", false, false, true, champ, false},
        {"en attente", false, true, false, champ, false},
        {"en édition, même survolée", true, false, true, carte, true},
    };
    for (const auto& c : cas) {
        LigneDeProprietes ligne(Picto::texte, u"Statut"_qs, std::nullopt, c.edition, c.attente, {},
                                valeur(u"Ouvert"_qs), &feuille);
        // Cases that are not hovered receive a Leave without a prior Enter, which must change
        // nothing.
        survoler(&ligne, c.survol);
        EXPECT_EQ(ligne.fond(), c.fond) << c.nom;
        EXPECT_EQ(ligne.filet().has_value(), c.filet) << c.nom;
        if (c.filet) {
            EXPECT_EQ(*ligne.filet(),
                      Theme::couleur(Apparence::melange(&Palette::bordure, &Palette::encreAttenuee, 0.14), &feuille));
        }
        // Leaving clears the hover in every state, including editing, where the background did not
        // show it.
        survoler(&ligne, false);
        EXPECT_EQ(ligne.survole(), false) << c.nom;
    }
}

TEST(LigneDeProprietes, leLibelleAMenuQuandDesGestesSontPermis) {
    Rendus::Feuille feuille(Aspect::clair);
    LigneDeProprietes simple(Picto::texte, u"Statut"_qs, std::nullopt, false, false, {}, valeur(u"Ouvert"_qs),
                             &feuille);
    // Without gestures there is neither a menu nor a handle, and the label keeps its fixed width
    // so that the values stay aligned from one row to the next.
    EXPECT_FALSE(simple.menu());
    EXPECT_FALSE(simple.libelleActif()) << "jamais la poignée sans gestes";
    EXPECT_EQ(simple.libelle()->width(), LigneDeProprietes::largeurDuLibelle);

    // Declared before the row whose callbacks refer to them, the list and the counter are
    // destroyed after it.
    QList<bool> ouvertures;
    int appels = 0;
    LigneDeProprietes aMenu(
        Picto::texte, u"Statut"_qs, tousLesGestes(&appels), false, false, [&](bool o) { ouvertures << o; },
        valeur(u"Ouvert"_qs), &feuille);
    ASSERT_TRUE(aMenu.menu());
    // The accessible name says that the label opens actions; the tooltip only repeats the label.
    EXPECT_EQ(aMenu.menu()->accessibleName(), u"Statut, actions sur la propriété"_qs);
    EXPECT_EQ(aMenu.menu()->toolTip(), u"Statut"_qs);
    EXPECT_GE(aMenu.minimumHeight(), 30);
}

TEST(LigneDeProprietes, rendus) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* colonne = new QVBoxLayout(&feuille);
        colonne->setContentsMargins(16, 16, 16, 16);
        colonne->setSpacing(0);
        // Kept in a variable because its hover is sent later; the other rows show their state from
        // their construction.
        auto* survolee =
            new LigneDeProprietes(Picto::texte, u"Statut"_qs, tousLesGestes(), false, false, {}, valeur(u"Ouvert"_qs));
        colonne->addWidget(survolee);
        colonne->addWidget(new LigneDeProprietes(Proprietes::picto(u"personne"_qs, true), u"Participants"_qs,
                                                 std::nullopt, false, false, {}, valeur(u"Zoé Martin, Max Durand"_qs)));
        // This row is in editing and the next one is waiting; with the hovered row and the one at
        // rest, the sheet shows the four backgrounds.
        colonne->addWidget(new LigneDeProprietes(Proprietes::picto(u"date"_qs, false), u"Échéance"_qs, std::nullopt,
                                                 true, false, {}, valeur(u"12 mars 2026"_qs)));
        colonne->addWidget(new LigneDeProprietes(Proprietes::picto(u"number"_qs, false),
                                                 u"Un libellé bien trop long"_qs, std::nullopt, false, true, {},
                                                 valeur(u"…"_qs)));
        feuille.resize(420, 170);
        feuille.show();
        QApplication::processEvents();
        // The hover comes after the window is shown and laid out: the event carries a global
        // position, computed from where the row really is, and nothing then comes between it and
        // the capture.
        survoler(survolee, true);
        Rendus::saisir(&feuille,
                       u"ligne-de-proprietes"_qs + (aspect == Aspect::sombre ? u"-sombre.png"_qs : u"-clair.png"_qs));
    }
}

// ---- La rangée d'une propriété : texte long replié, menu d'une valeur ----

namespace {

// A text property with a single value, whose raw value and displayed text are the same. The key is
// left to the caller because a description and an ordinary text are not treated alike when edited.
ProprieteDeNote proprieteTexte(const QString& cle, const QString& texte) {
    ProprieteDeNote p;
    p.cle = cle;
    p.libelle = u"Résumé"_qs;
    p.type = u"text"_qs;
    p.modifiable = true;
    ValeurPropriete v;
    v.valeur = texte;
    v.texte = texte;
    p.valeurs = {v};
    return p;
}

// Builds a row outside editing, with callbacks that do nothing. The sending coroutine finishes at
// once and accepts everything, so no server is needed.
LigneProprieteVue* rangee(const ProprieteDeNote& p, bool ecrire, QWidget* parent) {
    return new LigneProprieteVue(
        nullptr, p, ecrire, false, std::nullopt, [] {}, [] {},
        [](API::IntentionPropriete) -> QCoro::Task<bool> { co_return true; }, parent);
}

// Three times 47 characters, 141 in all: beyond the 90 that bring the toggle, even without a line
// break.
const QString texteDeCent = QString(u"Une longue phrase de compte rendu qui déborde. "_qs).repeated(3);

}  // namespace

// Un texte long se replie sur deux lignes ; « Afficher » le déplie, « Masquer » le replie,
// seulement au-delà de 90 caractères ou avec un saut de ligne.
TEST(LignePropriete, leTexteLongSeDeplieEtSeReplie) {
    // 90 and 91 characters frame the limit, which is strict. "Un\ndeux" has only 7 characters: the
    // line break alone is enough to bring the toggle.
    const struct {
        const char* nom;
        QString cle, texte;
        bool bascule;
    } cas[] = {
        {"description courte", u"description"_qs, u"Revue du trimestre."_qs, false},
        {"description de 90 caractères", u"description"_qs, QString(90, u'a'), false},
        {"description de 91 caractères", u"description"_qs, QString(91, u'a'), true},
        {"texte court avec un saut de ligne", u"resume"_qs, u"Un\ndeux"_qs, true},
        {"texte de plus de 180 caractères", u"resume"_qs, QString(181, u'b'), true},
    };
    // Each case is run with and without the right to write: unfolding is only reading, so the
    // result must be the same.
    for (const bool ecrire : {true, false})
        for (const auto& c : cas) {
            Rendus::Feuille feuille(Aspect::clair);
            feuille.resize(420, 300);
            auto* r = rangee(proprieteTexte(c.cle, c.texte), ecrire, &feuille);
            r->setGeometry(0, 0, 420, 300);
            feuille.show();
            QApplication::processEvents();
            // A null toggle means that the text is shown whole.
            EXPECT_EQ(r->bascule() != nullptr, c.bascule) << c.nom << " " << ecrire;
        }

    Rendus::Feuille feuille(Aspect::clair);
    feuille.resize(420, 300);
    auto* colonne = new QVBoxLayout(&feuille);
    auto* r = rangee(proprieteTexte(u"description"_qs, texteDeCent + u"\nEt la suite."_qs), true, &feuille);
    colonne->addWidget(r);
    // The stretch takes the remaining height. Without it the row would fill the window, and its
    // height would not tell folded from unfolded.
    colonne->addStretch();
    feuille.show();
    QApplication::processEvents();
    ASSERT_TRUE(r->bascule());
    EXPECT_EQ(r->bascule()->accessibleName(), u"Afficher"_qs);
    // The folded height is the reference, both for the growth and for the exact return after the
    // second click.
    const int replie = r->height();
    r->bascule()->click();
    // The wait runs the event loop, which leaves the row time to reach its new height before it is
    // measured.
    QTest::qWait(300);
    EXPECT_EQ(r->bascule()->accessibleName(), u"Masquer"_qs);
    EXPECT_GT(r->height(), replie) << "déplié, le texte entier";
    r->bascule()->click();
    QTest::qWait(300);
    EXPECT_EQ(r->bascule()->accessibleName(), u"Afficher"_qs);
    EXPECT_EQ(r->height(), replie) << "replié de nouveau sur deux lignes";
}

// Le texte simple a son menu : « Voir les notes avec « … » », qui filtre les notes.
TEST(LignePropriete, leMenuDuTexteSimple) {
    // The menu only filters the notes and changes nothing, so it must be the same in a row that
    // cannot be written.
    for (const bool ecrire : {true, false}) {
        Rendus::Feuille feuille(Aspect::clair);
        feuille.resize(420, 80);
        auto* r = rangee(proprieteTexte(u"statut"_qs, u"Ouvert"_qs), ecrire, &feuille);
        r->setGeometry(0, 0, 420, 80);
        feuille.show();
        QApplication::processEvents();
        QWidget* valeurVue = nullptr;
        // The value has no accessor here: it is recognised by its context menu policy, which makes
        // it the widget that answers a right click.
        for (auto* w : r->findChildren<QWidget*>())
            if (w->contextMenuPolicy() == Qt::CustomContextMenu)
                valeurVue = w;
        ASSERT_TRUE(valeurVue) << ecrire;
        // Emits the signal Qt would send on a right click, without depending on the mouse.
        emit valeurVue->customContextMenuRequested(QPoint(4, 4));
        QApplication::processEvents();
        PanneauDeMenu* panneau = nullptr;
        // The menu opens in a window of its own, so it is looked for among the application's
        // visible windows and not among the children of the sheet.
        for (auto* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                if (auto* p = w->findChild<PanneauDeMenu*>())
                    panneau = p;
        ASSERT_TRUE(panneau) << ecrire;
        ASSERT_EQ(panneau->nettoyes().size(), 1);
        EXPECT_EQ(panneau->nettoyes().first().titre, u"Voir les notes avec « Ouvert »"_qs);
        EXPECT_EQ(panneau->nettoyes().first().picto, Picto::entonnoir);
        // Closed before the next turn, which would otherwise risk finding this panel instead of
        // its own.
        panneau->window()->close();
    }
}

TEST(LignePropriete, rendusDuTexteLong) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* colonne = new QVBoxLayout(&feuille);
        colonne->setContentsMargins(16, 16, 16, 16);
        // Both rows hold the same 282 characters; only the second, which is read-only, will be
        // unfolded, to compare the two states on one image.
        auto* repliee = rangee(proprieteTexte(u"description"_qs, texteDeCent + texteDeCent), true, &feuille);
        auto* depliee = rangee(proprieteTexte(u"description"_qs, texteDeCent + texteDeCent), false, &feuille);
        colonne->addWidget(repliee);
        colonne->addWidget(depliee);
        colonne->addStretch();
        feuille.resize(460, 260);
        feuille.show();
        QApplication::processEvents();
        // The click waits until the window has been shown and its events handled, then the pause
        // lets the new height settle before the capture.
        depliee->bascule()->click();
        QTest::qWait(300);
        Rendus::saisir(&feuille,
                       u"propriete-texte-long"_qs + (aspect == Aspect::sombre ? u"-sombre.png"_qs : u"-clair.png"_qs));
    }
}

// Un texte long s'édite dans un champ de deux à huit lignes : Maj+Retour va à la ligne,
// Retour envoie le texte entier ; un texte court garde le champ d'une ligne.
TEST(LignePropriete, leTexteLongSEditeSurPlusieursLignes) {
    Rendus::Feuille feuille(Aspect::clair);
    feuille.resize(460, 300);
    auto* colonne = new QVBoxLayout(&feuille);
    QList<API::IntentionPropriete> envoyees;
    bool fini = false;
    // The two true arguments give the right to write and open the row directly in editing.
    auto* r = new LigneProprieteVue(
        nullptr, proprieteTexte(u"description"_qs, u"Revue du trimestre."_qs), true, true, std::nullopt, [] {},
        [&] { fini = true; },
        [&](API::IntentionPropriete i) -> QCoro::Task<bool> {
            // Keeps each intention sent and accepts it without suspending, so the end of editing
            // can be checked right after the key press.
            envoyees << i;
            co_return true;
        },
        &feuille);
    colonne->addWidget(r);
    colonne->addStretch();
    feuille.show();
    QApplication::processEvents();
    ASSERT_TRUE(r->editeur());
    // The two kinds of field exclude each other. This description has only 19 characters, well
    // under the 90 of the toggle, and still gets the multi-line field.
    EXPECT_FALSE(r->editeur()->champ());
    QTextEdit* champ = r->editeur()->champMultiligne();
    ASSERT_TRUE(champ);
    EXPECT_EQ(champ->toPlainText(), u"Revue du trimestre."_qs);
    const int ligne = champ->fontMetrics().lineSpacing();
    // Height with a single line of text: it already holds two lines and serves as the reference
    // for the growth.
    const int deux = champ->height();
    EXPECT_GE(deux, EditeurDeValeur::lignesMin * ligne) << "deux lignes au moins";
    champ->setFocus();
    // The cursor goes to the end so that the additions follow the existing text instead of
    // splitting it.
    champ->moveCursor(QTextCursor::End);
    // Twelve breaks make thirteen lines, more than the eight the field may show: it has to grow,
    // then stop.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(champ, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(champ, u"point"_qs);
    }
    QApplication::processEvents();
    EXPECT_EQ(champ->toPlainText().count(u'\n'), 12) << "Maj+Retour va à la ligne sans envoyer";
    EXPECT_TRUE(envoyees.isEmpty());
    EXPECT_GT(champ->height(), deux);
    // Eight lines of text, the frame at the top and the bottom, and one point of tolerance for
    // rounding.
    EXPECT_LE(champ->height(), EditeurDeValeur::lignesMax * ligne + 2 * champ->frameWidth() + 1)
        << "huit lignes au plus";
    // Without Shift the same key sends: one intention for the whole text, not one per line.
    QTest::keyClick(champ, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(envoyees.size(), 1);
    EXPECT_EQ(envoyees.first().genre, API::IntentionPropriete::Genre::poser);
    // The value is sent without the blanks at its ends; the line breaks inside it are kept.
    EXPECT_EQ(envoyees.first().valeur, champ->toPlainText().trimmed());
    EXPECT_TRUE(fini);

    // Built on the stack after the sheet, its parent, this row is destroyed first, so it is not
    // deleted twice.
    LigneProprieteVue courte(
        nullptr, proprieteTexte(u"statut"_qs, u"Ouvert"_qs), true, true, std::nullopt, [] {}, [] {},
        [](API::IntentionPropriete) -> QCoro::Task<bool> { co_return true; }, &feuille);
    ASSERT_TRUE(courte.editeur());
    EXPECT_TRUE(courte.editeur()->champ());
    EXPECT_FALSE(courte.editeur()->champMultiligne());
}

TEST(LignePropriete, rendusDuTexteLongEnEdition) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille feuille(aspect);
        auto* colonne = new QVBoxLayout(&feuille);
        colonne->setContentsMargins(16, 16, 16, 16);
        // Four lines, between the minimum of two and the maximum of eight: the field fits its text
        // and shows it whole.
        colonne->addWidget(new LigneProprieteVue(
            nullptr, proprieteTexte(u"description"_qs, u"Ordre du jour :\nChiffres\nFeuille de route\nRecrutement"_qs),
            true, true, std::nullopt, [] {}, [] {},
            [](API::IntentionPropriete) -> QCoro::Task<bool> { co_return true; }, &feuille));
        colonne->addStretch();
        feuille.resize(460, 180);
        feuille.show();
        // The pause runs the event loop, so the field has its final height when the image is
        // captured.
        QTest::qWait(50);
        Rendus::saisir(&feuille, u"propriete-texte-long-edition"_qs +
                                     (aspect == Aspect::sombre ? u"-sombre.png"_qs : u"-clair.png"_qs));
    }
}
