// Les pièces du côté question : la bulle (plafond de largeur, lien de citation
// cliqué, copie de la question brute), la ligne d'attente (boutons servis,
// demande en vol, ligne ou colonne), l'avis de limite (suite offerte ou non).

#include "Core/Apparence/Toasts.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/MessageVue/PiecesDeQuestion.h"
#include "UI/MessageVue/PiecesDuFil.h"
#include "UI/Theme.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// One citation shared by several tests. The first two fields match the base and document named in
// a token, and the third is the text the bubble shows in place of that token. So
// "[[kb:guide-rh:Rapport annuel.pdf]]" reads "Guide RH", while a token naming another base finds
// nothing here.
const QList<Citation> citations{{u"guide-rh"_qs, u"Rapport annuel.pdf"_qs, u"Guide RH"_qs, std::nullopt}};

// Le premier point de la bulle qui porte un lien, en la parcourant.
std::optional<QPoint> pointDeLien(const BulleQuestion& b) {
    // The scan goes row by row in steps of 2 and depends on the widget's current size, so the
    // bubble must be resized before this is called. The point returned is the topmost hit, then
    // the leftmost, which puts it on the edge of the link rather than at its centre.
    for (int y = 0; y < b.height(); y += 2)
        for (int x = 0; x < b.width(); x += 2)
            if (b.lienEn(QPointF(x, y)))
                return QPoint(x, y);
    return std::nullopt;
}

}  // namespace

// Two independent parts: the width the bubble asks for, then one shown bubble whose link is
// clicked and whose text is copied.
TEST(BulleQuestionTest, plafondLienEtCopie) {
    const QString longue = u"Une question assez longue pour dépasser quatre cents points de large sans peine aucune."_qs;
    struct Plafond {
        double colonne;
        bool plafonnee;
    };
    // A column of 500 must hold the bubble to exactly 400, while a column of 0 means no cap, so
    // the same text must ask for more than 400. The text has to stay longer than 400 for either
    // case to prove anything.
    for (const Plafond& c : {Plafond{500, true}, Plafond{0, false}}) {
        SCOPED_TRACE(c.colonne);
        BulleQuestion b(longue, {}, c.colonne);
        if (c.plafonnee)
            EXPECT_EQ(b.sizeHint().width(), 400);
        else
            EXPECT_GT(b.sizeHint().width(), 400);
    }

    // The token is deliberately irregular, with capitals in "KB" and spaces around its parts. It
    // must still match the citation.
    const QString question = u"Que dit [[ KB: guide-rh : Rapport annuel.pdf  ]] ?"_qs;
    QWidget hote;
    // The bubble belongs to its parent, which deletes it when the test ends.
    auto* b = new BulleQuestion(question, citations, 500, &hote);
    hote.resize(520, 120);
    b->resize(b->sizeHint());
    // Showing the host and draining the events settles the geometry before any point is tested or
    // clicked.
    hote.show();
    QApplication::processEvents();
    // Three pieces: the text before the token, the citation, and the text after it. The check is
    // an ASSERT because the next line reads index 1.
    ASSERT_EQ(b->morceaux().size(), 3);
    EXPECT_EQ(b->morceaux()[1].texte, u"Guide RH"_qs);
    QList<QUrl> actives;
    QObject::connect(b, &BulleQuestion::lienActive, [&](const QUrl& u) { actives << u; });
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(17, b->height() / 2));  // « Que », sans lien
    EXPECT_TRUE(actives.isEmpty());
    const auto p = pointDeLien(*b);
    // Stops the test here if no link was found, since the point is dereferenced just below.
    ASSERT_TRUE(p);
    QTest::mouseClick(b, Qt::LeftButton, {}, *p);
    // Exactly one activation is expected, the earlier click on plain text having added none. The
    // document name is percent-encoded in the address, and the padding spaces of the token are
    // gone from it.
    EXPECT_EQ(actives, QList<QUrl>{QUrl(u"quorel-kb://guide-rh/Rapport%20annuel%2Epdf"_qs)});

    Plateforme::PressePapiersEnMemoire presse;
    // The installed pointer refers to a local object, so it must be withdrawn before that object
    // dies. No ASSERT may stand between the two calls: a failing one would return early and leave
    // the pointer dangling.
    Plateforme::PressePapiers::installer(&presse);
    b->copier();
    Plateforme::PressePapiers::installer(nullptr);
    EXPECT_EQ(presse.texte(), question);  // la question brute, jetons compris
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Question copiée."_qs);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::succes);
    // The toast sits in a shared instance that outlives the test, so it is closed to keep it out
    // of the following ones.
    Toasts::partage().fermer();
}

// Les hauteurs et la largeur retenues valent pour une police : une police plus
// grande donne une bulle plus large et, dans la même largeur, plus haute.
TEST(BulleQuestionTest, unePoliceNeuveRemesureLaBulle) {
    // With a column of 0 no cap applies, so the requested width follows the font freely.
    BulleQuestion b(u"Une question assez longue pour passer à la ligne dans deux cents points."_qs, {}, 0);
    const int largeur = b.sizeHint().width();
    const int hauteur = b.heightForWidth(200);
    // Asking again for the same width must give the same height, whether it is measured or taken
    // from what was kept.
    EXPECT_EQ(b.heightForWidth(200), hauteur);
    QFont grande = b.font();
    // A QFont holds its size either in pixels or in points, and the unit not in use reads as -1.
    // Doubling that one would give an invalid size, hence the choice.
    if (grande.pixelSize() > 0)
        grande.setPixelSize(grande.pixelSize() * 2);
    else
        grande.setPointSizeF(grande.pointSizeF() * 2);
    b.setFont(grande);
    EXPECT_GT(b.sizeHint().width(), largeur);
    EXPECT_GT(b.heightForWidth(200), hauteur);
}

// La forme gardée de la bulle suit sa taille et son aspect : repeinte après
// l'un ou l'autre changement, elle se peint comme une bulle neuve posée ainsi.
TEST(BulleQuestionTest, laFormeGardeeSuitLaTailleEtLAspect) {
    const QString texte = u"Que dit [[kb:guide-rh:Rapport annuel.pdf]] sur les congés d'été ?"_qs;
    // Renders the bubble into an image of its own size, without showing it. The white fill gives
    // the pixels the bubble leaves transparent a defined value, so two images can be compared.
    const auto peinte = [](BulleQuestion& b) {
        QImage i(b.size(), QImage::Format_ARGB32_Premultiplied);
        i.fill(Qt::white);
        b.render(&i);
        return i;
    };
    struct Cas {
        const char* nom;
        QSize avant, apres;
        Aspect aspectAvant, aspectApres;
    };
    // Each case changes one thing only, so a failure tells which change was missed.
    for (const Cas& c : {Cas{"taille", {300, 60}, {340, 80}, Aspect::clair, Aspect::clair},
                         Cas{"aspect", {300, 60}, {300, 60}, Aspect::clair, Aspect::sombre}}) {
        // The sheet is declared before its bubble, so the bubble is destroyed first. In the other
        // order the parent would try to delete a child that lives on the stack.
        Rendus::Feuille f(c.aspectAvant);
        BulleQuestion b(texte, citations, 0, &f);
        b.resize(c.avant);
        // This first painting is needed: it gives the bubble a shape to keep before the size or
        // aspect changes.
        const QImage premiere = peinte(b);
        b.resize(c.apres);
        Theme::imposerAspect(&f, c.aspectApres);
        // The reference is a bubble that has known only the final size and aspect, so it cannot
        // carry anything over.
        Rendus::Feuille neuve(c.aspectApres);
        BulleQuestion n(texte, citations, 0, &neuve);
        n.resize(c.apres);
        const QImage attendue = peinte(n);
        EXPECT_EQ(peinte(b), attendue) << c.nom;
        // Le changement se voit : la forme d'avant n'est pas reprise.
        EXPECT_NE(premiere, attendue) << c.nom;
    }
}

TEST(ActionsDeQuestionTest, copierEtReprendre) {
    // An empty function stands for "no resuming": the second button must then be absent, not
    // merely inert.
    for (const bool avecReprise : {true, false}) {
        SCOPED_TRACE(avecReprise);
        int reprises = 0;
        // Une question de recette : c'est son contenu, non le texte de la recette, qui se copie.
        ActionsDeQuestion a(u"[[kb:guide-rh:x]] contenu"_qs,
                            avecReprise ? std::function<void()>([&] { ++reprises; }) : std::function<void()>());
        QStringList noms;
        for (QAbstractButton* b : a.boutons())
            noms << b->accessibleName();
        const QStringList attendus = avecReprise
                                         ? QStringList{u"Copier le message"_qs, u"Reprendre depuis ce message"_qs}
                                         : QStringList{u"Copier le message"_qs};
        EXPECT_EQ(noms, attendus);
        Plateforme::PressePapiersEnMemoire presse;
        Plateforme::PressePapiers::installer(&presse);
        // Clicks every button, so one pass covers both the copy and the resuming.
        for (QAbstractButton* b : a.boutons())
            b->click();
        Plateforme::PressePapiers::installer(nullptr);
        EXPECT_EQ(presse.texte(), u"[[kb:guide-rh:x]] contenu"_qs);
        // The copy leaves plain text only, with no HTML version beside it.
        EXPECT_FALSE(presse.html());
        EXPECT_EQ(reprises, avecReprise ? 1 : 0);
    }
}

TEST(AttenteDeQuestionTest, boutonsServisEnVolEtDisposition) {
    struct Cas {
        const char* nom;
        std::optional<QString> action;
        std::optional<QString> retrait;
        QStringList libelles;
    };
    // The label and the presence of each button come from the same optional: no value, no button.
    // The expected lists also fix the order, action before withdrawal.
    for (const Cas& c : {Cas{"les deux", u"Envoyer maintenant"_qs, u"Retirer"_qs,
                             {u"Envoyer maintenant"_qs, u"Retirer"_qs}},
                         Cas{"l'action seule", u"Envoyer maintenant"_qs, std::nullopt, {u"Envoyer maintenant"_qs}},
                         Cas{"ni l'un ni l'autre", std::nullopt, std::nullopt, {}}}) {
        SCOPED_TRACE(c.nom);
        int prises = 0, retraits = 0;
        AttenteDeQuestion a(MessageEnAttente{u"m1"_qs, u"En attente de la réponse en cours"_qs, c.action, c.retrait},
                            false, [&] { ++prises; }, [&] { ++retraits; });
        QStringList libelles;
        for (QAbstractButton* b : a.boutons())
            libelles << b->text();
        EXPECT_EQ(libelles, c.libelles);
        for (QAbstractButton* b : a.boutons())
            b->click();
        EXPECT_EQ(prises, c.action ? 1 : 0);
        EXPECT_EQ(retraits, c.retrait ? 1 : 0);
        // click() does nothing on a disabled QAbstractButton, so this second round must leave both
        // counters alone.
        a.definirEnVol(true);
        for (QAbstractButton* b : a.boutons()) {
            EXPECT_FALSE(b->isEnabled());
            b->click();
        }
        // Each button served counted once before the request: 1 + 1 = 2 for two labels, 1 for the
        // action alone, 0 for none.
        EXPECT_EQ(prises + retraits, int(c.libelles.size()));  // rien de plus pendant la demande
    }

    AttenteDeQuestion a(MessageEnAttente{u"m1"_qs, u"En attente de la réponse en cours"_qs, u"Envoyer maintenant"_qs,
                                         u"Retirer"_qs},
                        false, [] {}, [] {});
    a.show();
    // The ideal width is the exact threshold: at that width the row holds, and one pixel less
    // turns it into a column, which must be taller.
    const int ideale = a.sizeHint().width();
    a.resize(ideale, a.heightForWidth(ideale));
    EXPECT_FALSE(a.enColonne());
    a.resize(ideale - 1, a.heightForWidth(ideale - 1));
    EXPECT_TRUE(a.enColonne());
    EXPECT_GT(a.heightForWidth(ideale - 1), a.heightForWidth(ideale));
}

TEST(AvisDeLimiteVueTest, suiteOfferteEtDisposition) {
    const SuiteDAvis suite{2, u"Passer au niveau supérieur"_qs, u"Continue avec plus de moyens."_qs};
    struct Cas {
        const char* nom;
        AvisDeLimite avis;
        bool avecPoursuivre;
        bool montre;
        bool bouton;
    };
    // The button needs both a callback and a suite whose message is not blank. The last case shows
    // that montre() looks at the notice's text on its own: it answers false for blank text, yet a
    // view built anyway still has its button.
    for (const Cas& c :
         {Cas{"suite complète", {u"Limite atteinte."_qs, suite}, true, true, true},
          Cas{"message de la suite blanc", {u"Limite atteinte."_qs, SuiteDAvis{2, u"Passer"_qs, u"  "_qs}}, true, true,
              false},
          Cas{"sans poursuivre", {u"Limite atteinte."_qs, suite}, false, true, false},
          Cas{"texte blanc", {u" \n"_qs, suite}, true, false, true}}) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(AvisDeLimiteVue::montre(c.avis), c.montre);
        QList<SuiteDAvis> prises;
        AvisDeLimiteVue v(c.avis, c.avecPoursuivre ? AvisDeLimiteVue::Poursuivre([&](const SuiteDAvis& s) { prises << s; })
                                                   : AvisDeLimiteVue::Poursuivre());
        // An ASSERT, so the block below runs only when a button was expected. Both cases with a
        // button use the shared suite, which is why its label can be compared directly.
        ASSERT_EQ(v.bouton() != nullptr, c.bouton);
        if (v.bouton()) {
            EXPECT_EQ(v.bouton()->text(), suite.bouton);
            v.bouton()->click();
            EXPECT_EQ(prises, QList<SuiteDAvis>{suite});
        }
    }
    AvisDeLimiteVue v({u"Vous avez atteint la limite de votre formule pour aujourd'hui."_qs, suite},
                      [](const SuiteDAvis&) {});
    v.show();
    // Same threshold as for the waiting line: a row at the ideal width, a column one pixel below.
    const int ideale = v.sizeHint().width();
    v.resize(ideale, v.heightForWidth(ideale));
    EXPECT_FALSE(v.enColonne());
    v.resize(ideale - 1, v.heightForWidth(ideale - 1));
    EXPECT_TRUE(v.enColonne());
}

// Checks nothing by itself: it lays the pieces out on one sheet per aspect and writes the image
// for viewing. The widgets are children of the sheet and go with it.
TEST(PiecesDeQuestionTest, planche) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* v = new QVBoxLayout(&f);
        v->setContentsMargins(24, 24, 24, 24);
        v->setSpacing(6);
        // 520 is the room left inside the sheet: 568 wide less two margins of 24.
        v->addWidget(new BulleQuestion(u"Que dit [[kb:guide-rh:Rapport annuel.pdf]] sur les congés d'été ?"_qs,
                                       citations, 520, &f),
                     0, Qt::AlignRight);
        // No citation matches this token, and the text holds a line break: the sheet shows both at
        // once.
        v->addWidget(new BulleQuestion(u"Et [[kb:absent:x]], sur deux lignes\nde texte ?"_qs, citations, 520, &f), 0,
                     Qt::AlignRight);
        v->addWidget(new ActionsDeQuestion(u"Et sur deux lignes ?"_qs, [] {}, &f), 0, Qt::AlignRight);
        v->addWidget(new AttenteDeQuestion(MessageEnAttente{u"m1"_qs, u"En attente de la réponse en cours"_qs,
                                                            u"Envoyer maintenant"_qs, u"Retirer"_qs},
                                           false, [] {}, [] {}, &f),
                     0, Qt::AlignRight);
        // The same line with its request in flight, to be compared with the one above.
        v->addWidget(new AttenteDeQuestion(MessageEnAttente{u"m2"_qs, u"En attente"_qs, u"Envoyer maintenant"_qs,
                                                            u"Retirer"_qs},
                                           true, [] {}, [] {}, &f),
                     0, Qt::AlignRight);
        v->addSpacing(10);
        // Start times are set back from the present, by 12.34 s here and by 2 min 5 s on the next
        // line.
        v->addWidget(new AttenteDuTour(QDateTime::currentDateTimeUtc().addMSecs(-12340), false, std::nullopt, &f));
        v->addWidget(new AttenteDuTour(QDateTime::currentDateTimeUtc().addMSecs(-125000), true, std::nullopt, &f));
        v->addWidget(new AvisDeLimiteVue({u"Vous avez atteint la limite de votre formule pour aujourd'hui."_qs,
                                          SuiteDAvis{2, u"Passer au niveau supérieur"_qs, u"Continue."_qs}},
                                         [](const SuiteDAvis&) {}, &f));
        v->addWidget(new AvisDeLimiteVue({u"Limite atteinte pour aujourd'hui."_qs,
                                          SuiteDAvis{2, u"Continuer"_qs, u"Continue."_qs}},
                                         [](const SuiteDAvis&) {}, &f));
        auto* etroit = new AvisDeLimiteVue({u"Vous avez atteint la limite de votre formule pour aujourd'hui."_qs,
                                            SuiteDAvis{2, u"Continuer"_qs, u"Continue."_qs}},
                                           [](const SuiteDAvis&) {}, &f);
        // The cap of 300 gives this notice far less width than the sheet offers, to show its
        // narrow layout.
        etroit->setMaximumWidth(300);
        v->addWidget(etroit, 0, Qt::AlignLeft);
        // The height of 10 is provisional: the width must be set and the layout run before the
        // final height can be asked for.
        f.resize(568, 10);
        f.show();
        QApplication::processEvents();
        f.resize(568, f.heightForWidth(568));  // les avis repliés ont la hauteur de leur largeur
        QApplication::processEvents();
        // The aspect's name is part of the file name, which tells the two sheets apart.
        Rendus::ecrire(&f, "pieces-question-" + Rendus::nomAspect(aspect));
    }
}
