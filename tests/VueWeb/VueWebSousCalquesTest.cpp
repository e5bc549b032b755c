// La vue web sous des calques, sur le vrai moteur et l'écran de test, menée
// par le vrai pointeur (xdotool) : la page compte ses mouvements ; au-dessus
// d'un bouton posé sur elle, le compte ne bouge plus et le curseur est la
// flèche ; revenu sur la page, il repart.

#include "Plateforme/VueWeb/VueWebSousCalques.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

bool attendre(const std::function<bool()>& condition, int ms = 15000) {
    return Tests::attendreQue(condition, ms);
}

// xdotool sur l'écran de test.
void xdotool(const QStringList& arguments) {
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_qs, qEnvironmentVariable("QUOREL_ECRAN_DE_TEST"));
    p.setProcessEnvironment(env);
    p.start(u"xdotool"_qs, arguments);
    p.waitForFinished(10000);
}

int compte(QWebEngineView& vue) {
    int n = -1;
    bool fini = false;
    vue.page()->runJavaScript(QStringLiteral("window.n || 0"), [&](const QVariant& v) {
        n = v.toInt();
        fini = true;
    });
    attendre([&] { return fini; }, 5000);
    return n;
}

// Porte le pointeur en ce point de la fenêtre et attend que Qt l'y voie.
void pointer(QWidget* fenetre, QPoint point) {
    const QPoint g = fenetre->mapToGlobal(point);
    xdotool({u"mousemove"_qs, u"--sync"_qs, QString::number(g.x()), QString::number(g.y())});
    attendre([&] { return QCursor::pos() == g; }, 5000);
}

}  // namespace

TEST(VueWebSousCalques, auDessusDUnCalqueLaPageNeRecoitRien) {
    if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST") || QStandardPaths::findExecutable(u"xdotool"_qs).isEmpty())
        GTEST_SKIP() << "pas d'écran de test ni de xdotool";
    QWidget fenetre;
    fenetre.resize(640, 400);
    auto* vue = new VueWebSousCalques(&fenetre);
    vue->setGeometry(0, 0, 640, 400);
    bool chargee = false;
    QObject::connect(vue, &QWebEngineView::loadFinished, [&](bool ok) { chargee = ok; });
    vue->setHtml(QStringLiteral("<html><body style='margin:0;height:100vh;cursor:pointer'"
                                " onmousemove='window.n=(window.n||0)+1'></body></html>"));
    auto* calque = new QPushButton(QStringLiteral("Calque"), &fenetre);
    calque->setGeometry(20, 20, 240, 140);
    calque->setMouseTracking(true);
    int mouvementsSurLeCalque = 0;
    struct Compteur : QObject {
        int* n;
        explicit Compteur(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseMove)
                ++*n;
            return false;
        }
    } compteur(&mouvementsSurLeCalque);
    calque->installEventFilter(&compteur);
    calque->raise();
    fenetre.show();
    ASSERT_TRUE(attendre([&] { return chargee && fenetre.isActiveWindow(); }, 15000));

    // Sur la page : elle compte.
    for (int x : {400, 420, 440})
        pointer(&fenetre, {x, 300});
    ASSERT_TRUE(attendre([&] { return compte(*vue) > 0; }));

    // Sur le calque : le calque reçoit les mouvements, la page plus aucun.
    pointer(&fenetre, {100, 80});
    ASSERT_TRUE(attendre([&] { return calque->underMouse(); }));
    const int entree = compte(*vue);
    for (int x : {120, 140, 160, 180}) {
        const int avant = mouvementsSurLeCalque;
        pointer(&fenetre, {x, 90});
        ASSERT_TRUE(attendre([&] { return mouvementsSurLeCalque > avant; })) << x;
    }
    EXPECT_EQ(compte(*vue), entree) << "la page ne voit pas le pointeur au-dessus du calque";
    EXPECT_EQ(QApplication::widgetAt(QCursor::pos()), calque);
    EXPECT_EQ(calque->cursor().shape(), Qt::ArrowCursor);

    // Revenu sur la page : elle compte de nouveau.
    for (int x : {400, 430, 460})
        pointer(&fenetre, {x, 320});
    EXPECT_TRUE(attendre([&] { return compte(*vue) > entree; }));
}
