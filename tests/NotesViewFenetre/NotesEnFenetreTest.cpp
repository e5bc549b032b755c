// L'écran des notes dans une vraie fenêtre de l'écran X virtuel des tests,
// contre la doublure, mené de l'extérieur par xdotool : une note glissée sur
// un dossier (par le vrai glisser-déposer du serveur X), un dossier sur son
// propre sous-dossier (rien ne part) puis sur « Toutes les notes » (il devient
// une racine), du texte glissé d'une autre application qui offre le déplacement
// (elle apprend une copie), un glisser tenu sur un dossier replié, la poignée
// tirée au-delà de 640 points, le clavier ; les noms des rangées lus par AT-SPI.

#include "Core/Defauts.h"
#include "Core/NotesView/NotesView.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Racine/NavigationLaterale.h"
#include "UI/NotesView/ColonneDesDossiers.h"
#include "UI/NotesView/ColonneDesNotes.h"
#include "UI/NotesView/EcranDesNotes.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/commun/Accessibilite.h"
#include "tests/NotesView/NotesDeLaBibliotheque.h"

#include <QtCore/QProcess>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtCore/QMimeData>
#include <QtCore/QCoreApplication>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>
#include <QtWidgets/QVBoxLayout>

namespace {

// Une autre application qui glisse du texte en offrant copie et déplacement
// (déplacement proposé) : ce processus même, relancé sur le cas enfant.
constexpr const char* variableEnfant = "QUOREL_NOTES_SOURCE_DE_GLISSER";
// L'écran des notes montré par un processus à part, lu par le bus d'accessibilité
// (un processus ne peut se lire lui-même : il devrait répondre au bus qu'il attend).
constexpr const char* variableEcran = "QUOREL_NOTES_ECRAN_DU_SERVICE";

bool sousX11() {
    return QGuiApplication::platformName() == u"xcb" &&
           QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("version")}) == 0;
}

class NotesEnFenetreTest : public BancBail {
protected:
    void SetUp() override {
        if (!sousX11())
            GTEST_SKIP() << "pas d'écran X virtuel ou pas de xdotool";
        BancBail::SetUp();
        pret = true;
        serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},"f3":{"name":"Acme","parentId":"f1"},
            "f2":{"name":"Interne"}}})");
        serveur.deposer("/notes", notesDeLaBibliotheque(12, "Compte rendu ", "f1"));
        serveur.oublierRequetes();
        DossierDemande::enAttente().reset();
    }
    void TearDown() override {
        if (!pret)
            return;
        delete fenetre.release();
        laisserPasser(50);
        BancBail::TearDown();
    }
    void montrer() {
        fenetre = std::make_unique<QWidget>();
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        ecran = new EcranDesNotes(*api1, intentions, fenetre.get());
        l->addWidget(ecran);
        fenetre->resize(1200, 700);
        fenetre->setWindowTitle(QStringLiteral("Notes"));
        fenetre->show();
        fenetre->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
        ASSERT_TRUE(Tests::attendreQue([&] { return ecran->liste()->montre() == 2; }));
    }
    NotesView& m() const { return *ecran->modele(); }

    // Le centre, à l'écran, de la rangée de cette identité.
    static QPoint centreDe(QListView* vue, const QModelIndex& i) {
        return vue->viewport()->mapToGlobal(vue->visualRect(i).center());
    }
    QPoint dossier(const QString& identite) const {
        auto* rangees = ecran->dossiers()->rangees();
        return centreDe(ecran->dossiers()->liste(), rangees->index(rangees->rangDe(identite)));
    }
    QPoint note(const QString& id) const {
        auto* rangees = ecran->liste()->rangees();
        return centreDe(ecran->liste()->liste(), rangees->index(rangees->rangDe(id)));
    }

    // Un glisser du pointeur de `de` à `vers`, bouton gauche tenu, par pas : mené
    // par un processus à part, car le glisser de Qt tient sa propre boucle
    // jusqu'au dépôt. On attend la fin du processus sans bloquer la nôtre.
    void glisser(QPoint de, QPoint vers, double arret = 0.3) {
        const auto p = [](QPoint q) { return QString::number(q.x()) + u' ' + QString::number(q.y()); };
        const QPoint milieu = (de + vers) / 2;
        const QString script =
            u"xdotool mousemove %1 && xdotool mousedown 1 && sleep 0.2 && "
            "xdotool mousemove %2 && sleep 0.2 && xdotool mousemove %3 && sleep 0.2 && "
            "xdotool mousemove %4 && sleep 0.3 && xdotool mousemove %5 && sleep %6 && xdotool mouseup 1"_qs.arg(
                p(de), p(de + QPoint(0, 16)), p(milieu), p(vers), p(vers + QPoint(2, 1)), QString::number(arret));
        QProcess conduite;
        conduite.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
        ASSERT_TRUE(conduite.waitForStarted());
        ASSERT_TRUE(Tests::attendreQue([&] { return conduite.state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(conduite.exitCode(), 0);
    }
    static void touche(const QString& nom) {
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), nom});
    }

    bool pret = false;
    IntentionsMac intentions;
    std::unique_ptr<QWidget> fenetre;
    EcranDesNotes* ecran = nullptr;
};

// La fenêtre de l'autre application : un appui y lance le glisser de son texte ;
// l'action rendue par la cible est écrite sur la sortie. Elle reste ensuite en
// vie : la cible lit le texte après le dépôt, et c'est la source qui le sert.
class SourceDeTexte final : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* glisser = new QDrag(this);
        auto* charge = new QMimeData;
        charge->setText(QStringLiteral("note:n005"));
        glisser->setMimeData(charge);
        const Qt::DropAction rendue = glisser->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        QTextStream(stdout) << "action " << int(rendue) << Qt::endl;
    }
};

}  // namespace

// Ne fait rien dans une passe ordinaire des tests.
TEST(EnfantQuiGlisse, glisser) {
    if (qEnvironmentVariableIsEmpty(variableEnfant))
        GTEST_SKIP() << "seulement dans le processus enfant";
    SourceDeTexte source;
    source.setWindowTitle(QStringLiteral("Source"));
    source.resize(160, 120);
    source.move(20, 20);
    source.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&source));
    const QPoint centre = source.mapToGlobal(source.rect().center());
    QTextStream(stdout) << "centre " << centre.x() << ' ' << centre.y() << Qt::endl;
    QCoreApplication::exec();
}

// Ne fait rien dans une passe ordinaire des tests.
TEST(EnfantQuiMontreLesNotes, montrer) {
    const QString base = qEnvironmentVariable(variableEcran);
    if (base.isEmpty())
        GTEST_SKIP() << "seulement dans le processus enfant";
    API api{QUrl(base)};
    QObject contexte;
    ASSERT_EQ(Tests::attendre(api.signIn(&contexte, QStringLiteral("zoe@example.org"),
                                         QStringLiteral("correct cheval pile agrafe"))),
              API::Connexion::etablie);
    IntentionsMac intentions;
    QWidget fenetre;
    auto* l = new QVBoxLayout(&fenetre);
    auto* ecran = new EcranDesNotes(api, intentions, &fenetre);
    l->addWidget(ecran);
    fenetre.resize(1200, 700);
    fenetre.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenetre));
    ASSERT_TRUE(Tests::attendreQue([&] { return ecran->liste()->montre() == 2; }));
    ecran->modele()->choisirDossier(QStringLiteral("f1"), false);
    QTextStream(stdout) << "pret" << Qt::endl;
    QCoreApplication::exec();
}

TEST_F(NotesEnFenetreTest, lesNomsDesRangeesSeLisentParLeBusDAccessibilite) {
    if (!Accessibilite::initialiser())
        GTEST_SKIP() << "pas de bus d'accessibilité";
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variableEcran), QString::fromStdString(serveur.base()));
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1"));
    enfant.setProcessEnvironment(env);
    enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnfantQuiMontreLesNotes.*")});
    ASSERT_TRUE(enfant.waitForStarted());
    QString sortie;
    ASSERT_TRUE(Tests::attendreQue(
        [&] {
            sortie += QString::fromUtf8(enfant.readAllStandardOutput());
            return sortie.contains(u"pret");
        },
        60000))
        << sortie.toStdString();
    const long pid = long(enfant.processId());
    // Les rangées des dossiers et des notes, sous leurs noms ; la rangée choisie porte l'état choisi.
    struct Cas {
        std::string nom;
    };
    for (const Cas& c : std::vector<Cas>{{"Toutes les notes, 12 notes"}, {"Dossier Clients"}, {"Dossier Interne"}}) {
        SCOPED_TRACE(c.nom);
        EXPECT_TRUE(Tests::attendreQue([&] { return Accessibilite::trouver(pid, c.nom).has_value(); }, 20000))
            << Accessibilite::decrire(pid);
    }
    enfant.kill();
    enfant.waitForFinished(10000);
}

TEST_F(NotesEnFenetreTest, leTexteDUneAutreApplicationDeposeEnCopie) {
    montrer();
    fenetre->move(300, 0);
    ASSERT_TRUE(Tests::attendreQue([&] { return ecran->dossiers()->rangees()->rangDe(u"d-f2"_qs) >= 0; }));
    laisserPasser(200);
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variableEnfant), QStringLiteral("1"));
    enfant.setProcessEnvironment(env);
    enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EnfantQuiGlisse.*")});
    ASSERT_TRUE(enfant.waitForStarted());
    QString sortie;
    std::optional<QPoint> centre;
    ASSERT_TRUE(Tests::attendreQue(
        [&] {
            sortie += QString::fromUtf8(enfant.readAllStandardOutput());
            for (const QString& ligne : sortie.split(u'\n'))
                if (ligne.startsWith(u"centre ")) {
                    const QStringList x = ligne.split(u' ');
                    centre = QPoint(x.value(1).toInt(), x.value(2).toInt());
                }
            return centre.has_value();
        },
        30000));
    // Glissé de l'autre fenêtre sur « Interne » : la note y va, et la source apprend une copie.
    glisser(*centre, dossier(u"d-f2"_qs));
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n005/folderId") == "f2"; }))
        << sortie.toStdString();
    ASSERT_TRUE(Tests::attendreQue(
        [&] {
            sortie += QString::fromUtf8(enfant.readAllStandardOutput());
            return sortie.contains(u"action ");
        },
        30000));
    EXPECT_TRUE(sortie.contains(u"action %1"_qs.arg(int(Qt::CopyAction)))) << sortie.toStdString();
    enfant.kill();
    enfant.waitForFinished(10000);
}

TEST_F(NotesEnFenetreTest, glisserDeposerDesNotesEtDesDossiers) {
    montrer();
    // Dans « Clients », ouvert : son sous-dossier « Acme » paraît.
    m().choisirDossier(u"f1"_qs, true);
    m().basculer(u"f1"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] {
        return m().dossierChoisi() == u"f1" && !m().listeEnCours() && ecran->liste()->rangees()->rangDe(u"n002"_qs) >= 0 &&
               ecran->dossiers()->rangees()->rangDe(u"d-f3"_qs) >= 0;
    }));
    laisserPasser(100);
    // Une note sur « Interne » : rangée là-bas, elle quitte la liste de « Clients ».
    glisser(note(u"n002"_qs), dossier(u"d-f2"_qs));
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n002/folderId") == "f2"; }));
    EXPECT_TRUE(Tests::attendreQue([&] { return ecran->liste()->rangees()->rangDe(u"n002"_qs) < 0; }));
    // « Clients » sur son propre sous-dossier : rien ne part. Puis « Acme » sur
    // « Toutes les notes » : il devient une racine ; quand sa demande arrive, la
    // première a été traitée, sans rien envoyer.
    glisser(dossier(u"d-f1"_qs), dossier(u"d-f3"_qs));
    glisser(dossier(u"d-f3"_qs), dossier(u"toutes"_qs));
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/arborescence/dossiers/f3/parentId").is_null(); }));
    ASSERT_FALSE(requetesSur("/api/assistant/notes/dossiers/f3").empty());
    EXPECT_EQ(corpsDe(requetesSur("/api/assistant/notes/dossiers/f3").front()),
              nlohmann::ordered_json::parse(R"({"parentId":null})"));
    EXPECT_TRUE(requetesSur("/api/assistant/notes/dossiers/f1").empty());
    EXPECT_EQ(magasin("/arborescence/dossiers/f1/parentId"), nlohmann::ordered_json());
}

TEST_F(NotesEnFenetreTest, unGlisserArreteSurUnDossierReplieLeDeplie) {
    montrer();
    ColonneDesDossiers* colonne = ecran->dossiers();
    ASSERT_TRUE(Tests::attendreQue([&] { return colonne->rangees()->rangDe(u"d-f1"_qs) >= 0; }));
    ASSERT_LT(colonne->rangees()->rangDe(u"d-f3"_qs), 0);
    laisserPasser(100);
    // Le glisser de Qt tient sa boucle jusqu'au dépôt : le temps du programme
    // avance de 0,7 s depuis elle, une fois « Clients » visé.
    bool avance = false;
    QTimer veille;
    QObject::connect(&veille, &QTimer::timeout, [&] {
        if (!avance && colonne->visee() == u"d-f1") {
            avance = true;
            horloge.avancer(ColonneDesDossiers::attenteDuDepli);
        }
    });
    veille.start(20);
    // Une note tenue au-dessus de « Clients », replié, puis lâchée sur lui.
    glisser(note(u"n004"_qs), dossier(u"d-f1"_qs), 2.5);
    EXPECT_TRUE(avance);
    EXPECT_TRUE(Tests::attendreQue([&] { return colonne->rangees()->rangDe(u"d-f3"_qs) >= 0; }));
    EXPECT_FALSE(colonne->rangees()->rangee(colonne->rangees()->rangDe(u"d-f1"_qs)).replie);
}

TEST_F(NotesEnFenetreTest, laPoigneeTireeAuDelaDe640EtLeClavier) {
    Defauts::standard().supprimer(NotesView::cleLargeur);
    montrer();
    // La poignée tirée de 500 points vers la droite : la liste s'arrête à 640, écrits au lâcher.
    PoigneeDeLargeur* poignee = ecran->poignee();
    const QPoint de = poignee->mapToGlobal(poignee->rect().center());
    const auto p = [](QPoint q) { return QString::number(q.x()) + u' ' + QString::number(q.y()); };
    QProcess::execute(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       u"xdotool mousemove %1 mousedown 1 && xdotool mousemove %2 && xdotool mousemove %3 && "
                       "xdotool mouseup 1"_qs.arg(p(de), p(de + QPoint(20, 0)), p(de + QPoint(500, 0)))});
    ASSERT_TRUE(Tests::attendreQue([&] { return Defauts::standard().valeur(NotesView::cleLargeur).has_value(); }));
    EXPECT_EQ(m().largeurColonne(), NotesView::largeurMax);
    EXPECT_EQ(Defauts::standard().valeur(NotesView::cleLargeur)->toDouble(), NotesView::largeurMax);
    // Le parcours au clavier : un clic sur une rangée, puis les flèches et l'effacement.
    QProcess::execute(QStringLiteral("sh"),
                      {QStringLiteral("-c"), u"xdotool mousemove %1 click 1"_qs.arg(p(note(u"n003"_qs)))});
    ASSERT_TRUE(Tests::attendreQue([&] { return m().idRetenu() == u"n003"; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return ecran->liste()->liste()->hasFocus(); }));
    touche(QStringLiteral("Down"));
    EXPECT_TRUE(Tests::attendreQue([&] { return m().idRetenu() == u"n004"; }));
    touche(QStringLiteral("Up"));
    touche(QStringLiteral("Up"));
    EXPECT_TRUE(Tests::attendreQue([&] { return m().idRetenu() == u"n002"; }));
    touche(QStringLiteral("BackSpace"));
    ASSERT_TRUE(Tests::attendreQue([&] { return m().aSupprimer().has_value(); }));
    EXPECT_EQ(m().aSupprimer()->id, u"n002");
    // La fenêtre refaite garde la largeur.
    delete fenetre.release();
    laisserPasser(50);
    montrer();
    EXPECT_EQ(m().largeurColonne(), NotesView::largeurMax);
    EXPECT_EQ(ecran->liste()->parentWidget()->width(), int(NotesView::largeurMax));
}
