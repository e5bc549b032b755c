// La liste peinte des modèles dans une vraie fenêtre : la hauteur d'une rangée
// qui devient retenue (son avis d'hébergement sur deux lignes), le clavier qui
// ne passe que par les rangées montrées, la souris, et les rangées montrées
// lues comme enfants de la liste par l'accessibilité.

#include "UI/FeuillesDuChat/ListeDesModeles.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Attendre.h"

#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace {

ChatModel modele(const QString& id, const QString& nom, bool horsUe = false) {
    ChatModel m;
    m.id = id;
    m.name = nom;
    m.contextMax = 128000;
    m.inputPerMillion = 0.5;
    m.outputPerMillion = 1.5;
    if (horsUe) {
        m.cloud = true;
        m.nonEuLabel = u"Hébergé aux États-Unis"_qs;
        m.nonEuNotice = u"Vos messages quittent l'Union européenne pour ce modèle, et ce texte est long "
                        u"pour tenir sur deux lignes au moins."_qs;
    }
    return m;
}

struct Banc {
    explicit Banc(int largeur = 420) : fenetre(Aspect::clair) {
        fenetre.setAttribute(Qt::WA_DontShowOnScreen, false);
        auto* pile = new QVBoxLayout(&fenetre);
        pile->setContentsMargins(0, 0, 0, 0);
        liste = new ListeDesModeles(&fenetre);
        pile->addWidget(liste);
        pile->addStretch(1);
        const QList<ChatModel> modeles{modele(u"a"_qs, u"Alpha"_qs), modele(u"b"_qs, u"Bêta"_qs, true),
                                       modele(u"c"_qs, u"Gamma"_qs), modele(u"d"_qs, u"Delta"_qs)};
        for (const ChatModel& m : modeles) {
            const QString id = m.id;
            liste->ajouter(new LigneModele(m, false, false, [this, id] { choisis << id; }));
        }
        liste->montrer([](const LigneModele*) { return true; });
        fenetre.resize(largeur, 700);
        fenetre.show();
    }
    LigneModele* rangee(const QString& id) const {
        for (LigneModele* l : liste->rangees())
            if (l->modele().id == id)
                return l;
        return nullptr;
    }
    void montrerSeulement(const QSet<QString>& ids) {
        liste->montrer([&ids](const LigneModele* l) { return ids.contains(l->modele().id); });
    }
    Rendus::Feuille fenetre;
    ListeDesModeles* liste = nullptr;
    QStringList choisis;
};

}  // namespace

TEST(ListeDesModeles, laRangeeRetenueReprendSaHauteur) {
    Banc b;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.fenetre));
    LigneModele* beta = b.rangee(u"b"_qs);
    const int avant = b.liste->placeDe(beta).height();
    ASSERT_GT(avant, 0);
    // Retenue, l'avis long remplace le libellé : la rangée grandit jusqu'à sa
    // hauteur pour la largeur, et celles d'après se décalent d'autant.
    beta->definirRetenu(true);
    b.liste->rafraichir(beta);
    b.montrerSeulement({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
    const QRect place = b.liste->placeDe(beta);
    EXPECT_GT(place.height(), avant);
    EXPECT_EQ(place.height(), beta->heightForWidth(b.liste->width()));
    EXPECT_EQ(b.liste->placeDe(b.rangee(u"c"_qs)).y(), place.bottom() + 2);
    // Relâchée, elle revient à sa première hauteur.
    beta->definirRetenu(false);
    b.liste->rafraichir(beta);
    b.montrerSeulement({u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs});
    EXPECT_EQ(b.liste->placeDe(beta).height(), avant);
    // Cachée, elle n'a pas de place et la liste raccourcit.
    const int hauteur = b.liste->heightForWidth(b.liste->width());
    b.montrerSeulement({u"a"_qs, u"c"_qs, u"d"_qs});
    EXPECT_TRUE(b.liste->placeDe(beta).isEmpty());
    EXPECT_EQ(b.liste->heightForWidth(b.liste->width()), hauteur - avant - 1);
}

TEST(ListeDesModeles, leClavierNePasseQueParLesRangeesMontrees) {
    Banc b;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.fenetre));
    b.montrerSeulement({u"a"_qs, u"c"_qs, u"d"_qs});
    b.liste->setFocus(Qt::TabFocusReason);
    b.liste->definirCourante(b.rangee(u"a"_qs), Qt::TabFocusReason);
    const struct {
        Qt::Key touche;
        const char* attendue;
    } pas[] = {{Qt::Key_Down, "c"}, {Qt::Key_Down, "d"}, {Qt::Key_Down, "d"}, {Qt::Key_Up, "c"},
               {Qt::Key_Up, "a"},   {Qt::Key_Up, "a"},   {Qt::Key_End, "d"},  {Qt::Key_Home, "a"},
               {Qt::Key_Tab, "c"}};
    for (const auto& p : pas) {
        QTest::keyClick(b.liste, p.touche);
        ASSERT_TRUE(b.liste->courante());
        EXPECT_EQ(b.liste->courante()->modele().id, QString::fromUtf8(p.attendue)) << p.touche;
    }
    // Espace choisit la rangée du clavier ; Entrée reste à la feuille.
    QTest::keyClick(b.liste, Qt::Key_Space);
    QTest::keyClick(b.liste, Qt::Key_Return);
    EXPECT_EQ(b.choisis, QStringList{u"c"_qs});
    // La courante cachée par un filtre : le clavier repart d'une rangée montrée.
    b.montrerSeulement({u"a"_qs, u"d"_qs});
    ASSERT_TRUE(b.liste->courante());
    EXPECT_TRUE(b.liste->estMontree(b.liste->courante()));
}

TEST(ListeDesModeles, laSourisChoisitLaRangeeSousElle) {
    Banc b;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.fenetre));
    b.montrerSeulement({u"a"_qs, u"c"_qs});
    const QRect gamma = b.liste->placeDe(b.rangee(u"c"_qs));
    ASSERT_FALSE(gamma.isEmpty());
    QTest::mouseMove(b.liste, gamma.center());
    ASSERT_TRUE(Tests::attendreQue([&] { return b.liste->survolee() == b.rangee(u"c"_qs); }));
    QTest::mouseClick(b.liste, Qt::LeftButton, {}, gamma.center());
    EXPECT_EQ(b.choisis, QStringList{u"c"_qs});
    // Sur le filet entre deux rangées, rien n'est choisi.
    QTest::mouseClick(b.liste, Qt::LeftButton, {}, QPoint(10, gamma.top() - 1));
    EXPECT_EQ(b.choisis, QStringList{u"c"_qs});
}

TEST(ListeDesModeles, lAccessibiliteLitLesRangeesMontrees) {
    Banc b;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.fenetre));
    b.montrerSeulement({u"b"_qs, u"d"_qs});
    QAccessibleInterface* liste = QAccessible::queryAccessibleInterface(b.liste);
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->role(), QAccessible::List);
    ASSERT_EQ(liste->childCount(), 2);
    QStringList noms;
    for (int i = 0; i < liste->childCount(); ++i) {
        QAccessibleInterface* r = liste->child(i);
        ASSERT_TRUE(r);
        noms << r->text(QAccessible::Name).section(u',', 0, 0);
        EXPECT_EQ(r->parent()->object(), b.liste);
        EXPECT_EQ(liste->indexOfChild(r), i);
        EXPECT_FALSE(r->state().invisible);
        // Sa place à l'écran est dans la liste, là où elle est peinte.
        const QRect ecran = r->rect();
        EXPECT_EQ(ecran, QRect(b.liste->mapToGlobal(b.liste->placeDe(static_cast<LigneModele*>(r->object())).topLeft()),
                               b.liste->placeDe(static_cast<LigneModele*>(r->object())).size()));
        EXPECT_EQ(liste->childAt(ecran.center().x(), ecran.center().y()), r);
    }
    EXPECT_EQ(noms, (QStringList{u"Bêta"_qs, u"Delta"_qs}));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(b.rangee(u"a"_qs))->state().invisible);
    // Presser une rangée la choisit ; lui donner le focus en fait la rangée du clavier.
    QAccessibleInterface* delta = liste->child(1);
    ASSERT_TRUE(delta->actionInterface());
    delta->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(b.choisis, QStringList{u"d"_qs});
    delta->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_EQ(b.liste->courante(), b.rangee(u"d"_qs));
    EXPECT_EQ(b.fenetre.focusWidget(), b.liste);
    EXPECT_TRUE(delta->state().focused);
    EXPECT_FALSE(liste->child(0)->state().focused);
}
