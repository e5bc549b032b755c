// Le rendu de l'export d'une note sur le vrai moteur : le PDF d'un HTML
// servi, relu par pdftotext (le texte y est, le script n'a rien écrit, le
// lien n'a rien chargé), sa première page en rendu par pdftoppm ; l'impression
// dans un fichier par l'imprimante de la doublure ; un renoncement n'imprime rien.

#include "Core/Issue.h"
#include "Plateforme/Impression/Imprimante.h"
#include "Plateforme/VueWeb/VueWeb.h"
#include "ServeurLocal/Familles/ExportDeNote.h"
#include "UI/RenduMoteur/RenduMoteur.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWebEngineWidgets/QWebEngineView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include <gtest/gtest.h>

namespace {

const QString html = QStringLiteral(
    "<html><head><meta charset='utf-8'><title>Point budget</title></head><body>"
    "<h1>Point budget</h1><p>Décisions du comité : reporter la salle.</p>"
    "<script>document.body.insertAdjacentText('beforeend', 'ECRIT-PAR-SCRIPT');</script>"
    "<meta http-equiv='refresh' content='0;url=https://exemple.invalid/'>"
    "</body></html>");

QString texteDuPdf(const QString& chemin) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), chemin, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class Refus final : public Plateforme::Imprimante {
public:
    QCoro::Task<QPrinter*> choisir(QWidget*) override {
        ++demandes;
        co_return nullptr;
    }
    int demandes = 0;
};

class Rendu : public ::testing::Test {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext absent";
    }
    QTemporaryDir dossier;
};

}  // namespace

TEST_F(Rendu, lePdfDuMoteurPorteLeTexteSansLeScript) {
    RenduMoteur rendu;
    const QByteArray pdf = Tests::attendre(rendu.pdf(html));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    ASSERT_TRUE(rendu.derniere());
    EXPECT_EQ(rendu.derniere()->size(), RenduMoteur::taillePage);
    EXPECT_FALSE(rendu.derniere()->isVisible()) << "la page reste hors écran";
    const QString chemin = dossier.filePath(QStringLiteral("export.pdf"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    const QString texte = texteDuPdf(chemin);
    EXPECT_TRUE(texte.contains(QStringLiteral("Décisions du comité"))) << texte.toStdString();
    EXPECT_FALSE(texte.contains(QStringLiteral("ECRIT-PAR-SCRIPT"))) << "aucun script ne tourne";
    // Le rafraîchissement n'a mené nulle part : la page est restée la sienne.
    EXPECT_EQ(rendu.derniere()->url().scheme(), QStringLiteral("data"));
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                       chemin, QStringLiteral(QUOREL_RENDUS) + QStringLiteral("/export-pdf-page1")});
}

// L'export HTML d'une note servi par la doublure, mis en PDF comme le fait le
// programme : le titre une fois, les listes en puces, une police sans chasse
// fixe, et des marges autour du texte (la page ne touche pas les bords).
TEST_F(Rendu, lExportHtmlDeLaDoublureDonneUnPdfMisEnFormeAvecSesMarges) {
    for (const char* outil : {"pdftoppm", "pdffonts"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(outil)).isEmpty())
            GTEST_SKIP() << outil << " absent";
    const std::string page = serveur::htmlDExport(
        {{"id", "n1"},
         {"title", "Point budget"},
         {"text", "# Point budget\n\n- reporter la salle\n- [ ] appeler Léa\n\nDécisions du **comité**, une ligne assez "
                  "longue pour aller d'un bord à l'autre de la page si rien ne la retenait dans ses marges.\n"}});
    RenduMoteur rendu;
    const QByteArray pdf = Tests::attendre(rendu.pdf(QString::fromStdString(page)));
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    const QString chemin = dossier.filePath(QStringLiteral("note.pdf"));
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();

    const QString texte = texteDuPdf(chemin);
    EXPECT_EQ(texte.count(QStringLiteral("Point budget")), 1) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("reporter la salle"))) << texte.toStdString();
    for (const char* brut : {"# ", "- reporter", "**", "- [ ]"})
        EXPECT_FALSE(texte.contains(QString::fromUtf8(brut))) << brut << "\n" << texte.toStdString();
    QProcess polices;
    polices.start(QStringLiteral("pdffonts"), {chemin});
    ASSERT_TRUE(polices.waitForFinished(20000));
    const QString listePolices = QString::fromUtf8(polices.readAllStandardOutput());
    EXPECT_FALSE(listePolices.contains(QStringLiteral("Mono"), Qt::CaseInsensitive)) << listePolices.toStdString();

    // La première page à 72 points par pouce : rien d'encré à moins d'1,5 cm (42 points) des bords.
    const QString image = dossier.filePath(QStringLiteral("page"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"),
                                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                 QStringLiteral("-singlefile"), chemin, image}),
              0);
    const QImage p(image + QStringLiteral(".pgm"));
    ASSERT_FALSE(p.isNull());
    int gauche = p.width(), droite = -1, haut = p.height();
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x)
            if (qGray(p.pixel(x, y)) < 160) {
                gauche = std::min(gauche, x);
                droite = std::max(droite, x);
                haut = std::min(haut, y);
            }
    ASSERT_GE(droite, 0) << "une page blanche";
    EXPECT_GE(gauche, 42);
    EXPECT_GE(haut, 42);
    EXPECT_LE(droite, p.width() - 42);
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                       chemin, QStringLiteral(QUOREL_RENDUS) + QStringLiteral("/export-note-doublure-pdf-page1")});
}

TEST_F(Rendu, lImpressionPartSurLImprimanteChoisieEtUnRenoncementNImprimeRien) {
    const QString chemin = dossier.filePath(QStringLiteral("imprime.pdf"));
    Plateforme::ImprimanteEnPdf imprimante(chemin);
    Plateforme::Imprimante::installer(&imprimante);
    RenduMoteur rendu;
    Tests::attendreFin(rendu.imprimer(html));
    EXPECT_EQ(imprimante.demandes(), 1);
    ASSERT_TRUE(QFile::exists(chemin));
    // Le moteur imprime ses pages en images : le fichier est un PDF d'une page, rendue ici.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {chemin});
    info.waitForFinished(20000);
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(u"Pages:\\s+1\\b"_qs)));
    QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                       chemin, QStringLiteral(QUOREL_RENDUS) + QStringLiteral("/impression-page1")});

    Refus refus;
    Plateforme::Imprimante::installer(&refus);
    QFile::remove(chemin);
    Tests::attendreFin(rendu.imprimer(html));
    EXPECT_EQ(refus.demandes, 1);
    EXPECT_FALSE(QFile::exists(chemin)) << "rien n'est imprimé";
    Plateforme::Imprimante::installer(nullptr);
}

TEST_F(Rendu, unePageDePlusDeDeuxMegaOctetsDonneAussiSonPdf) {
    // Plus de 2 Mo d'octets ; moins de 2 Mo d'octets mais plus une fois
    // encodée (des « é ») ; et juste sous la limite, par setHtml.
    struct Cas {
        const char* nom;
        QChar remplissage;
        qsizetype nombre;
        bool tient;
    };
    const QList<Cas> cas = {
        {"octets", u'x', 3 * 1024 * 1024, false},
        {"encodée", u'é', 700 * 1024, false},
        {"sous la limite", u'x', 2 * 1024 * 1024 - 4096, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QString grosse = QStringLiteral("<html><body><p>Début de la grosse page</p><!--");
        grosse += QString(c.nombre, c.remplissage);
        grosse += QStringLiteral("--><p>Fin de la grosse page</p></body></html>");
        ASSERT_EQ(Plateforme::tientEnAdresseDeDonnees(grosse), c.tient);
        if (c.remplissage == u'é') {
            ASSERT_LT(grosse.toUtf8().size(), 2 * 1024 * 1024 - 64 * 1024);
        }
        RenduMoteur rendu;
        const QByteArray pdf = Tests::attendre(rendu.pdf(grosse));
        const QString chemin = dossier.filePath(QStringLiteral("grosse.pdf"));
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        const QString texte = texteDuPdf(chemin);
        EXPECT_TRUE(texte.contains(QStringLiteral("Début de la grosse page")));
        EXPECT_TRUE(texte.contains(QStringLiteral("Fin de la grosse page")));
    }
}

namespace {

// Le panneau d'impression du bureau, ouvert par l'impression : rempli comme
// par l'utilisateur, « Print to File (PDF) » et le chemin tapé, puis « Print »
// (ou « Cancel »). Rien quand il ne paraît pas.
bool repondreAuPanneau(const QString& chemin, bool imprimer) {
    QPrintDialog* panneau = nullptr;
    if (!Tests::attendreQue([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QPrintDialog*>(w); p && p->isVisible())
                    panneau = p;
            return panneau != nullptr;
        }))
        return false;
    auto* imprimantes = panneau->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fichier = panneau->findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!imprimantes || !fichier)
        return false;
    imprimantes->setCurrentIndex(imprimantes->count() - 1);
    fichier->setText(chemin);
    if (imprimer)
        panneau->accept();
    else
        panneau->reject();
    return true;
}

}  // namespace

// Le vrai panneau du bureau, modal à la fenêtre de la note : le PDF paraît au
// chemin choisi et porte le texte de la note ; un renoncement n'écrit rien ; un
// dossier parti avant l'écriture se dit en français, sans rien laisser.
TEST_F(Rendu, lePanneauDuBureauImprimeAuCheminChoisi) {
    QWidget fenetre;
    fenetre.resize(400, 300);
    fenetre.show();
    RenduMoteur rendu(&fenetre);
    struct Cas {
        const char* nom;
        bool imprimer;
        bool dossierParti;
        bool ecrit;
        std::optional<QString> erreur;
    };
    const Cas cas[] = {
        {"imprimé dans un fichier", true, false, true, std::nullopt},
        {"renoncé", false, false, false, std::nullopt},
        {"dossier parti", true, true, false, u"Le PDF n'a pas pu être enregistré dans « %1 »."_qs},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir ici;
        const QString chemin = ici.filePath(QStringLiteral("choisi.pdf"));
        std::optional<QString> erreur;
        bool fini = false;
        auto mener = [&]() -> QCoro::Task<> {
            auto issue = co_await essayer(rendu.imprimer(html));
            erreur = issue.texte();
            fini = true;
        };
        auto tache = mener();
        ASSERT_TRUE(repondreAuPanneau(chemin, c.imprimer));
        if (c.dossierParti) {
            ASSERT_TRUE(ici.remove());
        }
        ASSERT_TRUE(Tests::attendreQue([&] { return fini; }, 20000)) << "l'impression ne finit pas";
        Tests::attendreFin(std::move(tache));
        EXPECT_EQ(erreur, c.erreur ? std::optional<QString>(c.erreur->arg(chemin)) : std::nullopt);
        ASSERT_EQ(QFile::exists(chemin), c.ecrit);
        if (c.ecrit) {
            const QString texte = texteDuPdf(chemin);
            EXPECT_TRUE(texte.contains(QStringLiteral("Décisions du comité"))) << texte.toStdString();
            EXPECT_FALSE(texte.contains(QStringLiteral("ECRIT-PAR-SCRIPT")));
        }
    }
}
