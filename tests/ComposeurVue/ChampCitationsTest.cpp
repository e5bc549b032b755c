// Le champ à pastilles : le texte et ses marqueurs dans les deux sens, Entrée
// et Maj+Entrée, la citation posée à la place du « @ » (ou refusée quand son
// marqueur ne se relirait pas), la pastille effacée d'un coup, l'historique
// gardé ou vidé, l'invite, les dépôts, la hauteur, la dictée, les rendus.

#include "Core/Apparence/Toasts.h"
#include "UI/Composeur/ChampCitations.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QMimeData>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextBlock>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Un champ dans une feuille de l'aspect demandé.
struct Banc {
    Rendus::Feuille feuille;
    ChampCitations* champ;
    explicit Banc(Aspect aspect = Aspect::clair) : feuille(aspect) {
        auto* l = new QVBoxLayout(&feuille);
        champ = new ChampCitations(&feuille);
        l->addWidget(champ);
        l->addStretch();
        feuille.resize(420, 260);
        feuille.show();
        QApplication::processEvents();
    }
};

int pastilles(const ChampCitations& c) {
    return int(c.texteBrut().count(QChar(0xFFFC)));
}

// Le rectangle (dans le document) du caractère `pos`.
QRectF rectangleDe(const ChampCitations& c, int pos) {
    const QTextBlock bloc = c.document()->findBlock(pos);
    const QTextLine ligne = bloc.layout()->lineForTextPosition(pos - bloc.position());
    const QPointF o = c.document()->documentLayout()->blockBoundingRect(bloc).topLeft();
    const double x1 = ligne.cursorToX(pos - bloc.position()), x2 = ligne.cursorToX(pos - bloc.position() + 1);
    return {o.x() + x1, o.y() + ligne.y(), x2 - x1, ligne.height()};
}

}  // namespace

TEST(ChampCitations, LeTexteSeRelitAvecSesMarqueurs) {
    struct Cas {
        const char* entre;
        const char* sort;
        int pastilles;
    };
    const Cas cas[] = {
        {"", "", 0},
        {"bonjour\ndeux lignes", "bonjour\ndeux lignes", 0},
        {"voir [[kb:docs:42]] et [[kb:_recette:r1]]", "voir [[kb:docs:42]] et [[kb:_recette:r1]]", 2},
        {"[[kb:a:1]][[kb:a:1]]", "[[kb:a:1]][[kb:a:1]]", 2},
        {"[[ KB: a : x:y\nz ]]", "[[kb:a:x:y\nz]]", 1},
        {"[[kb:a b:1]]", "[[kb:a b:1]]", 0},
    };
    Banc b;
    for (const Cas& c : cas) {
        b.champ->definirTexte(QString::fromUtf8(c.entre));
        EXPECT_EQ(b.champ->texte(), QString::fromUtf8(c.sort)) << c.entre;
        EXPECT_EQ(pastilles(*b.champ), c.pastilles) << c.entre;
    }
}

TEST(ChampCitations, EntreeEnvoieEtMajEntreeVaALaLigne) {
    struct Cas {
        Qt::Key touche;
        Qt::KeyboardModifiers mods;
        bool prend;  // ce que rend `envoyer`
        int envois;
        const char* texte;
    };
    const Cas cas[] = {
        {Qt::Key_Return, Qt::NoModifier, true, 1, "a"},
        {Qt::Key_Enter, Qt::KeypadModifier, true, 1, "a"},
        {Qt::Key_Return, Qt::NoModifier, false, 1, "a\n"},
        {Qt::Key_Return, Qt::ShiftModifier, true, 0, "a\n"},
        {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, true, 0, "a\n"},
    };
    for (const Cas& c : cas) {
        Banc b;
        int envois = 0;
        b.champ->definirEnvoyer([&] {
            ++envois;
            return c.prend;
        });
        QTest::keyClicks(b.champ, QStringLiteral("a"));
        QTest::keyClick(b.champ, c.touche, c.mods);
        EXPECT_EQ(envois, c.envois) << int(c.touche) << " " << int(c.mods);
        EXPECT_EQ(b.champ->texte(), QString::fromUtf8(c.texte));
    }
}

TEST(ChampCitations, LaCitationPrendLaPlaceDuArobaseOuEstRefusee) {
    Banc b;
    QList<std::pair<bool, QString>> mentions;
    QObject::connect(b.champ, &ChampCitations::mentionChangee, b.champ,
                     [&](bool presente, const QString& r) { mentions.append({presente, r}); });
    QTest::keyClicks(b.champ, QStringLiteral("voir @bud"));
    ASSERT_FALSE(mentions.isEmpty());
    EXPECT_EQ(mentions.last(), (std::pair<bool, QString>{true, u"bud"_qs}));
    EXPECT_TRUE(b.champ->insere(u"docs"_qs, u"42"_qs));
    EXPECT_EQ(b.champ->texte(), u"voir [[kb:docs:42]] "_qs);
    EXPECT_EQ(mentions.last().first, false);

    // Un slug ou une référence que le format ne porte pas : rien n'est posé.
    Toasts::partage().fermer();
    for (const auto& [slug, ref] : {std::pair{u"a b"_qs, u"1"_qs}, std::pair{u"docs"_qs, u"x]y"_qs}}) {
        EXPECT_FALSE(b.champ->insere(slug, ref));
        EXPECT_EQ(b.champ->texte(), u"voir [[kb:docs:42]] "_qs);
        ASSERT_TRUE(Toasts::partage().courant());
        EXPECT_EQ(Toasts::partage().courant()->texte, u"Ce document ne peut pas être cité."_qs);
        Toasts::partage().fermer();
    }

    // Sans « @ », au début de la sélection, le texte choisi reste après elle.
    b.champ->definirTexte(u"abc"_qs);
    QTextCursor c = b.champ->textCursor();
    c.setPosition(1);
    c.setPosition(2, QTextCursor::KeepAnchor);
    b.champ->setTextCursor(c);
    EXPECT_TRUE(b.champ->insere(u"d"_qs, u"1"_qs));
    EXPECT_EQ(b.champ->texte(), u"a[[kb:d:1]] bc"_qs);
}

TEST(ChampCitations, UnePastilleSEffaceDUnCoup) {
    Banc b;
    b.champ->definirTitres({{u"docs:42"_qs, u"Budget 2026"_qs}});
    b.champ->definirTexte(u"x [[kb:docs:42]]"_qs);
    QTest::keyClick(b.champ, Qt::Key_Backspace);
    EXPECT_EQ(b.champ->texte(), u"x "_qs);

    // Un clic sur la partie gauche place le curseur ; dans ses 18 derniers points, il l'efface.
    b.champ->definirTexte(u"[[kb:docs:42]] fin"_qs);
    QApplication::processEvents();
    const QRectF r = rectangleDe(*b.champ, 0);
    ASSERT_GT(r.width(), 40);
    QTest::mouseClick(b.champ->viewport(), Qt::LeftButton, {}, QPoint(int(r.left() + 4), int(r.center().y())));
    EXPECT_EQ(pastilles(*b.champ), 1);
    QTest::mouseClick(b.champ->viewport(), Qt::LeftButton, {}, QPoint(int(r.right() - 6), int(r.center().y())));
    EXPECT_EQ(b.champ->texte(), u" fin"_qs);
    EXPECT_EQ(b.champ->textCursor().position(), 0);
}

TEST(ChampCitations, LesTitresGardentLHistoireUnTexteDuDehorsLaVide) {
    Banc b;
    b.champ->definirTexte(u"[[kb:docs:42]] "_qs);
    QTest::keyClicks(b.champ, QStringLiteral("suite"));
    ASSERT_TRUE(b.champ->document()->isUndoAvailable());
    const double avant = rectangleDe(*b.champ, 0).width();
    b.champ->definirTitres({{u"docs:42"_qs, u"Un titre nettement plus long que l'autre"_qs}});
    QApplication::processEvents();
    EXPECT_GT(rectangleDe(*b.champ, 0).width(), avant);
    EXPECT_TRUE(b.champ->document()->isUndoAvailable());
    EXPECT_EQ(b.champ->titreDe(u"autre"_qs, u"1"_qs), u"Document cité"_qs);
    // Le même texte revenu du dehors ne reconstruit rien ; un autre vide l'historique.
    b.champ->definirTexte(b.champ->texte());
    EXPECT_TRUE(b.champ->document()->isUndoAvailable());
    b.champ->definirTexte(QString());
    EXPECT_FALSE(b.champ->document()->isUndoAvailable());
    // Vide avant, le texte arrivé met le curseur à sa fin.
    b.champ->definirTexte(u"abc"_qs);
    EXPECT_EQ(b.champ->textCursor().position(), 3);
}

TEST(ChampCitations, InviteDepotsHauteurEtDictee) {
    Banc b;
    b.champ->definirInvite(u"Posez votre question"_qs);
    struct Invite {
        const char* texte;
        bool visible;
    };
    for (const Invite& c : {Invite{"", true}, Invite{"  \n ", true}, Invite{"[[kb:a:1]]", false}, Invite{".", false}}) {
        b.champ->definirTexte(QString::fromUtf8(c.texte));
        EXPECT_EQ(b.champ->inviteVisible(), c.visible) << c.texte;
    }

    // Du texte seulement : pas de fichiers, et une copie riche arrive en texte simple.
    QMimeData fichiers;
    fichiers.setUrls({QUrl::fromLocalFile(u"/tmp/a.pdf"_qs)});
    QMimeData riche;
    riche.setHtml(u"<b>gras</b>"_qs);
    riche.setText(u"gras"_qs);
    const QPoint milieu = b.champ->viewport()->rect().center();
    const auto entre = [&](const QMimeData& m) {
        QDragEnterEvent e(milieu, Qt::CopyAction, &m, Qt::LeftButton, {});
        QApplication::sendEvent(b.champ->viewport(), &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(entre(fichiers));
    EXPECT_TRUE(entre(riche));
    b.champ->definirTexte(QString());
    QDropEvent depot(milieu, Qt::CopyAction, &riche, Qt::LeftButton, {});
    QApplication::sendEvent(b.champ->viewport(), &depot);
    EXPECT_EQ(b.champ->texte(), u"gras"_qs);
    EXPECT_FALSE(b.champ->document()->toHtml().contains(u"font-weight:700"_qs));

    // Six lignes sans plafond, puis le défilement ; un plafond sous une ligne monte à une ligne.
    const double ligne = QFontMetricsF(b.champ->font()).height();
    b.champ->definirTexte(u"1\n2\n3\n4\n5\n6\n7\n8\n9"_qs);
    QApplication::processEvents();
    EXPECT_NEAR(b.champ->hauteurVoulue(), 6 * ligne + 24, 0.5);
    EXPECT_EQ(b.champ->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    b.champ->definirTexte(u"1"_qs);
    EXPECT_EQ(b.champ->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    b.champ->definirPlafond(4);
    EXPECT_NEAR(b.champ->hauteurVoulue(), ligne + 24, 0.5);

    // La dictée à la sélection, avec ses espaces.
    b.champ->definirTexte(u"Bonjour"_qs);
    b.champ->moveCursor(QTextCursor::End);
    b.champ->pose(u"tout le monde"_qs);
    EXPECT_EQ(b.champ->texte(), u"Bonjour tout le monde"_qs);
}

TEST(ChampCitations, Rendus) {
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Banc b(a);
        b.champ->definirInvite(u"Posez votre question"_qs);
        b.champ->definirTitres({{u"docs:42"_qs, u"Budget 2026"_qs}});
        b.champ->definirTexte(u"Résume [[kb:docs:42]] et compare avec [[kb:docs:7]]\nen trois points."_qs);
        Rendus::ecrire(&b.feuille, u"champ-citations-"_qs + Rendus::nomAspect(a));
        b.champ->definirTexte(QString());
        Rendus::ecrire(&b.feuille, u"champ-citations-invite-"_qs + Rendus::nomAspect(a));
    }
}
