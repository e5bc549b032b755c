// La colonne de rangées tenues par identifiant : une rangée gardée n'est pas
// refaite et garde son état, une partie est détruite, l'ordre suit la liste,
// un doublon ne fait qu'une rangée, une rangée qui ne se met pas à jour se refait.
// Paresseuse : seules les rangées proches de la vue se bâtissent, la vue ne
// bouge pas quand elles le font, Tab entre dans une rangée qui attend.

#include "UI/Composants/ListeACles.h"

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

struct Valeur {
    QString id;
    QString texte;
};

}  // namespace

TEST(ListeAClesTest, lesRangeesSontGardeesParIdentifiant) {
    QWidget hote;
    auto* v = new QVBoxLayout(&hote);
    v->addWidget(new QLabel(QStringLiteral("en-tête"), &hote));  // avant les rangées
    ListeACles liste(v, 1);
    int construites = 0;
    auto poser = [&](const QList<Valeur>& valeurs) {
        liste.poser(
            valeurs, [](const Valeur& x) { return x.id; },
            [&](const Valeur& x) {
                ++construites;
                return new QLabel(x.texte, &hote);
            },
            [](QWidget* r, const Valeur& x) {
                // Une rangée dont le texte commence par « ! » se refait.
                if (x.texte.startsWith(u'!'))
                    return false;
                static_cast<QLabel*>(r)->setText(x.texte);
                return true;
            });
    };
    auto textes = [&] {
        QStringList l;
        for (int i = 0; i < v->count(); ++i)
            if (auto* lab = qobject_cast<QLabel*>(v->itemAt(i)->widget()))
                l << lab->text();
        return l;
    };

    struct Etape {
        const char* nom;
        QList<Valeur> valeurs;
        QStringList ordre;
        QStringList attendus;  // la disposition, en-tête compris
        int construites;       // depuis l'étape précédente
        QStringList gardees;   // ids dont la rangée est la même qu'avant
    };
    const Etape etapes[] = {
        {"première pose", {{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B"_qs}, {u"c"_qs, u"C"_qs}}, {u"a"_qs, u"b"_qs, u"c"_qs},
         {u"en-tête"_qs, u"A"_qs, u"B"_qs, u"C"_qs}, 3, {}},
        {"même liste, un texte change", {{u"a"_qs, u"A"_qs}, {u"b"_qs, u"B2"_qs}, {u"c"_qs, u"C"_qs}},
         {u"a"_qs, u"b"_qs, u"c"_qs}, {u"en-tête"_qs, u"A"_qs, u"B2"_qs, u"C"_qs}, 0, {u"a"_qs, u"b"_qs, u"c"_qs}},
        {"une part, une arrive, l'ordre change", {{u"c"_qs, u"C"_qs}, {u"d"_qs, u"D"_qs}, {u"a"_qs, u"A"_qs}},
         {u"c"_qs, u"d"_qs, u"a"_qs}, {u"en-tête"_qs, u"C"_qs, u"D"_qs, u"A"_qs}, 1, {u"c"_qs, u"a"_qs}},
        {"un doublon", {{u"c"_qs, u"C"_qs}, {u"c"_qs, u"C bis"_qs}, {u"a"_qs, u"A"_qs}}, {u"c"_qs, u"a"_qs},
         {u"en-tête"_qs, u"C"_qs, u"A"_qs}, 0, {u"c"_qs, u"a"_qs}},
        {"une rangée à refaire", {{u"c"_qs, u"!C"_qs}, {u"a"_qs, u"A"_qs}}, {u"c"_qs, u"a"_qs},
         {u"en-tête"_qs, u"!C"_qs, u"A"_qs}, 1, {u"a"_qs}},
    };
    QHash<QString, QPointer<QWidget>> avant;
    for (const Etape& e : etapes) {
        SCOPED_TRACE(e.nom);
        construites = 0;
        poser(e.valeurs);
        EXPECT_EQ(liste.ordre(), e.ordre);
        EXPECT_EQ(textes(), e.attendus);
        EXPECT_EQ(construites, e.construites);
        for (const QString& id : e.gardees)
            EXPECT_EQ(liste.rangee(id), avant.value(id).data()) << id.toStdString();
        // Les rangées parties sont détruites.
        for (auto it = avant.cbegin(); it != avant.cend(); ++it) {
            if (!e.ordre.contains(it.key())) {
                EXPECT_TRUE(it.value().isNull()) << it.key().toStdString();
            }
        }
        avant.clear();
        for (const QString& id : liste.ordre())
            avant.insert(id, liste.rangee(id));
    }
}

namespace {

// Une liste paresseuse de 50 rangées de 50 points (qui prennent le focus de Tab),
// sans écart (sauf demandé), dans une zone de 200 points de haut ; marge de 100 points.
class ListeParesseuse {
public:
    static constexpr int hauteur = 50;
    explicit ListeParesseuse(int estimation = hauteur, int ecart = 0) : estimation_(estimation) {
        zone.setFixedSize(300, 200);
        zone.setWidgetResizable(true);
        zone.setFrameShape(QFrame::NoFrame);
        auto* contenu = new QWidget;
        auto* v = new QVBoxLayout(contenu);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(ecart);
        v->addStretch(1);
        zone.setWidget(contenu);
        liste = std::make_unique<ListeACles>(v, 1);
        liste->rendreParesseuse({&zone, 100, {}});
        for (int i = 0; i < 50; ++i)
            valeurs << Valeur{u"r"_qs + QString::number(i), u"R"_qs + QString::number(i)};
    }
    void poser() {
        liste->poserPlusTard(
            valeurs, [](const Valeur& x) { return x.id; },
            [this](const Valeur& x) -> QWidget* {
                ++construites;
                auto* b = new QLabel(x.texte);
                b->setFixedHeight(hauteur);
                b->setFocusPolicy(Qt::TabFocus);
                return b;
            },
            [this](const Valeur&) { return estimation_; },
            [](QWidget* r, const Valeur& x) {
                static_cast<QLabel*>(r)->setText(x.texte);
                return true;
            });
    }
    void tourner() {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
    // Posée, montrée dans la fenêtre active (pour le clavier).
    void montrerAuClavier() {
        poser();
        zone.show();
        zone.activateWindow();
        QApplication::setActiveWindow(&zone);
        tourner();
    }
    QStringList baties() const {
        QStringList l;
        for (const QString& id : liste->ordre())
            if (liste->batie(id))
                l << id;
        return l;
    }
    int haut(const QString& id) const { return liste->rangee(id)->mapTo(zone.viewport(), QPoint(0, 0)).y(); }
    QScrollBar* barre() { return zone.verticalScrollBar(); }

    QScrollArea zone;
    std::unique_ptr<ListeACles> liste;
    QList<Valeur> valeurs;
    int construites = 0;

private:
    int estimation_;
};

QStringList de(int premier, int dernier) {
    QStringList l;
    for (int i = premier; i <= dernier; ++i)
        l << u"r"_qs + QString::number(i);
    return l;
}

}  // namespace

// La marge autour de la vue décide : une rangée qui la touche se bâtit, la suivante attend.
TEST(ListeAClesTest, paresseuseNeBatitQueLesRangeesProchesDeLaVue) {
    ListeParesseuse l;
    l.poser();
    EXPECT_EQ(l.construites, 0) << "rien ne se bâtit avant que la zone se montre";
    l.zone.show();
    l.tourner();
    ASSERT_EQ(l.zone.viewport()->height(), 200);
    struct Cas {
        const char* nom;
        int valeur;
        QStringList nouvelles;  // bâties à ce pas
    };
    // Vue [v, v+200) ; marge de 100 : bâtie si son bas ≥ v−100 et son haut ≤ v+300.
    QStringList vues;
    for (const Cas& c : {Cas{"au haut : r6 touche la marge, r7 non", 0, de(0, 6)},
                         Cas{"plus bas : r16 finit juste avant la marge, r17 la touche ; r26 oui, r27 non", 1000,
                             de(17, 26)}}) {
        SCOPED_TRACE(c.nom);
        l.barre()->setValue(c.valeur);
        l.tourner();
        QStringList nouvelles = l.baties();
        for (const QString& id : vues)
            nouvelles.removeOne(id);
        vues = l.baties();
        EXPECT_EQ(nouvelles, c.nouvelles);
    }
    // Reposée, une rangée bâtie est la même ; une lointaine se bâtit quand on la demande.
    QWidget* r20 = l.liste->rangeeBatie(u"r20"_qs);
    ASSERT_NE(r20, nullptr);
    l.valeurs[20].texte = u"R20 bis"_qs;
    l.poser();
    EXPECT_EQ(l.liste->rangeeBatie(u"r20"_qs), r20);
    EXPECT_EQ(static_cast<QLabel*>(r20)->text(), u"R20 bis"_qs);
    EXPECT_EQ(l.liste->rangeeBatie(u"r40"_qs), nullptr);
    QWidget* r40 = l.liste->rangee(u"r40"_qs);
    ASSERT_NE(r40, nullptr);
    EXPECT_TRUE(l.liste->batie(u"r40"_qs));
    EXPECT_EQ(r40->mapTo(l.zone.widget(), QPoint(0, 0)).y(), 40 * ListeParesseuse::hauteur);
    // Tout bâtir : pour un lecteur d'écran.
    l.liste->definirToutBatir(true);
    EXPECT_EQ(l.baties(), de(0, 49));
}

// Seule la rangée donnée se met à jour : les autres ne sont pas relues, une
// rangée qui attend ne se bâtit pas pour autant, un inconnu n'est rien.
TEST(ListeAClesTest, uneSeuleRangeeMiseAJourSansRelireLesAutres) {
    ListeParesseuse l;
    l.poser();
    l.zone.show();
    l.tourner();
    ASSERT_TRUE(l.liste->batie(u"r2"_qs));
    ASSERT_FALSE(l.liste->batie(u"r40"_qs));
    const int construites = l.construites;
    l.valeurs[3].texte = u"R3 bis"_qs;
    struct Cas {
        const char* nom;
        QString id;
        bool appelee;
    };
    for (const Cas& c : {Cas{"bâtie", u"r2"_qs, true}, Cas{"en attente", u"r40"_qs, false},
                         Cas{"inconnue", u"r99"_qs, false}}) {
        SCOPED_TRACE(c.nom);
        bool appelee = false;
        l.liste->mettreAJourSeule(c.id, [&](QWidget* r) {
            appelee = true;
            static_cast<QLabel*>(r)->setText(u"R2 bis"_qs);
        });
        l.tourner();
        EXPECT_EQ(appelee, c.appelee);
    }
    EXPECT_EQ(static_cast<QLabel*>(l.liste->rangeeBatie(u"r2"_qs))->text(), u"R2 bis"_qs);
    EXPECT_EQ(static_cast<QLabel*>(l.liste->rangeeBatie(u"r3"_qs))->text(), u"R3"_qs);
    EXPECT_FALSE(l.liste->batie(u"r40"_qs));
    EXPECT_EQ(l.construites, construites);
}

// Des cales trop basses : les rangées bâties au-dessus de la vue ne la font pas bouger ;
// au bas, la liste y reste.
TEST(ListeAClesTest, paresseuseGardeLaVueQuandLesRangeesSeBatissent) {
    ListeParesseuse l(20);
    l.poser();
    l.zone.show();
    l.tourner();
    // Au haut, r0 à r15 se sont bâties (50 points chacune) ; la cale de r30 en haut
    // de la vue : bâtie, avec ses voisines d'au-dessus, r30 y reste.
    ASSERT_TRUE(l.liste->batie(u"r15"_qs));
    ASSERT_FALSE(l.liste->batie(u"r16"_qs));
    l.barre()->setValue(16 * ListeParesseuse::hauteur + 14 * 20);
    l.tourner();
    ASSERT_TRUE(l.liste->batie(u"r30"_qs));
    EXPECT_TRUE(l.liste->batie(u"r25"_qs)) << "au-dessus, dans la marge";
    EXPECT_EQ(l.haut(u"r30"_qs), 0);
    // Au bas : les dernières se bâtissent, la vue reste au bas.
    l.barre()->setValue(l.barre()->maximum());
    l.tourner();
    ASSERT_TRUE(l.liste->batie(u"r49"_qs));
    EXPECT_EQ(l.barre()->value(), l.barre()->maximum());
    EXPECT_EQ(l.haut(u"r49"_qs) + ListeParesseuse::hauteur, l.zone.viewport()->height());
}

// Tab passe de la dernière rangée bâtie à la cale suivante : la rangée se bâtit et prend le focus.
TEST(ListeAClesTest, tabEntreDansUneRangeeQuiAttend) {
    ListeParesseuse l;
    l.montrerAuClavier();
    ASSERT_EQ(l.baties(), de(0, 6));
    l.liste->rangee(u"r6"_qs)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    l.tourner();
    ASSERT_TRUE(l.liste->batie(u"r7"_qs));
    EXPECT_EQ(QApplication::focusWidget(), l.liste->rangee(u"r7"_qs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    l.tourner();
    EXPECT_EQ(QApplication::focusWidget(), l.liste->rangee(u"r6"_qs));
}

// Des cales trop hautes, en remontant : ce que les rangées bâties au-dessus de la vue
// prennent de moins, la cale qui attend au-dessus d'elles le prend ; rien ne bouge plus bas.
TEST(ListeAClesTest, paresseuseRemonteeSansDeplacerCeQuiSuit) {
    ListeParesseuse l(80);
    l.poser();
    l.zone.show();
    l.tourner();
    l.barre()->setValue(l.barre()->maximum());
    l.tourner();
    ASSERT_TRUE(l.liste->batie(u"r49"_qs));
    ASSERT_FALSE(l.liste->batie(u"r20"_qs));
    struct Deplacements final : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            n += e->type() == QEvent::Move;
            return false;
        }
    } deplacements;
    QWidget* r49 = l.liste->rangee(u"r49"_qs);
    r49->installEventFilter(&deplacements);
    const int haut = l.haut(u"r49"_qs);
    const int maximum = l.barre()->maximum();
    const int nouvelles = l.construites;
    // Par pas plus courts que la marge : les rangées se bâtissent au-dessus de la vue.
    for (int pas = 0; pas < 7; ++pas) {
        l.barre()->setValue(l.barre()->value() - 100);
        l.tourner();
    }
    EXPECT_GT(l.construites, nouvelles) << "des rangées se sont bâties au-dessus";
    EXPECT_EQ(deplacements.n, 0);
    EXPECT_EQ(l.haut(u"r49"_qs), haut + 700) << "la vue n'a bougé que du défilement";
    EXPECT_EQ(l.barre()->maximum(), maximum);
    // L'ordre de Tab suit celui des rangées, bâties par séries en remontant.
    const auto suivant = [](QWidget* w) {
        QWidget* n = w->nextInFocusChain();
        while (n != w && !(n->focusPolicy() & Qt::TabFocus))
            n = n->nextInFocusChain();
        return n;
    };
    int verifiees = 0;
    for (int i = 0; i + 1 < 50; ++i) {
        const QString id = u"r"_qs + QString::number(i), apres = u"r"_qs + QString::number(i + 1);
        if (!l.liste->batie(id) || !l.liste->batie(apres))
            continue;
        EXPECT_EQ(suivant(l.liste->rangeeBatie(id)), l.liste->rangeeBatie(apres)) << id.toStdString();
        ++verifiees;
    }
    EXPECT_GT(verifiees, 16);
}

// Les rangées qui attendent à la suite partagent une cale : une rangée demandée
// au milieu, au début ou au bout d'une suite la coupe, et chaque rangée bâtie
// finit à la place que ses voisines estimées lui laissent.
TEST(ListeAClesTest, uneRangeeDemandeeCoupeSaSuiteASaPlace) {
    struct Cas {
        const char* nom;
        int ecart;
        QStringList demandees;
    };
    for (const Cas& c : {Cas{"au milieu d'une suite", 0, {u"r30"_qs}},
                         Cas{"au début, puis au bout de la même suite", 0, {u"r7"_qs, u"r49"_qs}},
                         Cas{"l'une sous l'autre, puis entre elles, avec un écart", 10,
                             {u"r20"_qs, u"r22"_qs, u"r21"_qs}},
                         Cas{"de bas en haut, avec un écart", 10, {u"r40"_qs, u"r39"_qs, u"r38"_qs, u"r12"_qs}}}) {
        SCOPED_TRACE(c.nom);
        ListeParesseuse l(ListeParesseuse::hauteur, c.ecart);
        l.poser();
        l.zone.show();
        l.tourner();
        ASSERT_FALSE(l.liste->batie(u"r7"_qs));
        for (const QString& id : c.demandees)
            ASSERT_NE(l.liste->rangee(id), nullptr);
        l.tourner();
        const int pas = ListeParesseuse::hauteur + c.ecart;
        for (const QString& id : l.baties())
            EXPECT_EQ(l.liste->rangeeBatie(id)->mapTo(l.zone.widget(), QPoint(0, 0)).y(), id.mid(1).toInt() * pas)
                << id.toStdString();
        EXPECT_EQ(l.zone.widget()->height(), 50 * pas - c.ecart);
    }
}

// Tab arrière depuis une rangée bâtie sous une suite qui attend : la dernière de la suite se bâtit et prend le focus.
TEST(ListeAClesTest, tabArriereEntreDansLaDerniereDUneSuite) {
    ListeParesseuse l;
    l.montrerAuClavier();
    QWidget* r30 = l.liste->rangee(u"r30"_qs);
    l.tourner();
    ASSERT_FALSE(l.liste->batie(u"r29"_qs));
    r30->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    l.tourner();
    ASSERT_TRUE(l.liste->batie(u"r29"_qs));
    EXPECT_EQ(QApplication::focusWidget(), l.liste->rangee(u"r29"_qs));
    EXPECT_FALSE(l.liste->batie(u"r28"_qs));
    // Et en avant, de r29 à r30 puis à la suite d'en dessous (r31).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    l.tourner();
    EXPECT_EQ(QApplication::focusWidget(), r30);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    l.tourner();
    EXPECT_EQ(QApplication::focusWidget(), l.liste->rangeeBatie(u"r31"_qs));
}
