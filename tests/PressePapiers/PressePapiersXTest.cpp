// Le presse-papiers écrit sur le vrai écran X des tests, relu depuis un autre
// processus (xclip) : texte, liste de fichiers, image, texte secret ; chaque
// écriture remplace tout ce que la précédente offrait.

#include "Plateforme/PressePapiers/PressePapiersQt.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QBuffer>
#include <QtCore/QProcess>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Lecture {
    // Stays false when xclip cannot start, hangs or fails, which keeps a failed read apart from
    // one that returned no bytes.
    bool lue = false;
    QByteArray octets;
};

// La sélection CLIPBOARD sous `cible`, lue par xclip pendant que la boucle
// d'événements sert la demande.
Lecture lire(const QString& cible) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {u"-o"_qs, u"-selection"_qs, u"clipboard"_qs, u"-t"_qs, cible});
    if (!xclip.waitForStarted(5000))
        return {};
    // This process owns the clipboard and must answer xclip's request from its event loop.
    // Blocking in waitForFinished here would leave both waiting for each other until the timeout.
    Tests::attendreQue([&] { return xclip.state() == QProcess::NotRunning; }, 10000);
    if (xclip.state() != QProcess::NotRunning) {
        xclip.kill();
        // Waits for the killed process to end, so that the QProcess is not destroyed while it is
        // still running.
        xclip.waitForFinished();
        return {};
    }
    // xclip exits with a non-zero code when the requested target is not offered, so a missing type
    // gives lue = false.
    const bool lue = xclip.exitStatus() == QProcess::NormalExit && xclip.exitCode() == 0;
    return {lue, xclip.readAllStandardOutput()};
}

// TARGETS is the standard X request for the list of types on offer. xclip prints one per line, and
// the final newline would give an empty entry if it were not skipped.
QStringList cibles() {
    const Lecture l = lire(u"TARGETS"_qs);
    return QString::fromUtf8(l.octets).split(u'\n', Qt::SkipEmptyParts);
}

QByteArray png(int largeur, int hauteur) {
    QImage image(largeur, hauteur, QImage::Format_RGB32);
    image.fill(QColor("#7FA8D8"));
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    image.save(&tampon, "PNG");
    return octets;
}

}  // namespace

TEST(PressePapiersX, relusParUnAutreProcessus) {
    // xclip talks to an X server, so the test makes sense only when Qt itself runs on xcb.
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "sans l'écran X des tests";
    Plateforme::PressePapiersQt pp;
    const QString marque = Plateforme::PressePapiers::typeDeLaMarque;

    struct Cas {
        const char* nom;
        std::function<void()> ecrire;
        QString cible;
        QByteArray attendu;  // vide : vérifié à part
        QStringList presentes;
        QStringList absentes;
    };
    // The cases share one clipboard object and run in this order, so absentes also checks what the
    // previous write left behind: the image follows the secret, and neither the mark nor
    // UTF8_STRING may remain.
    const QList<Cas> cas = {
        {"texte", [&] { pp.ecrireTexte(u"Réunion à 9 h"_qs); }, u"UTF8_STRING"_qs, QString(u"Réunion à 9 h"_qs).toUtf8(),
         {}, {marque, u"text/uri-list"_qs}},
        // Une adresse web n'est pas un fichier : écartée de la liste.
        {"fichiers",
         [&] {
             // Three addresses go in and two come out: the space becomes %20, each line ends with
             // CRLF, and the order is kept.
             pp.ecrireFichiers({QUrl::fromLocalFile(u"/tmp/compte rendu.pdf"_qs), QUrl(u"https://exemple.fr/a"_qs),
                                QUrl::fromLocalFile(u"/tmp/b.txt"_qs)});
         },
         u"text/uri-list"_qs, "file:///tmp/compte%20rendu.pdf\r\nfile:///tmp/b.txt\r\n", {}, {marque}},
        {"secret", [&] { pp.ecrireSecret(u"mot-de-passe"_qs); }, u"UTF8_STRING"_qs, "mot-de-passe", {marque},
         {u"text/uri-list"_qs}},
        {"image", [&] { pp.ecrireImage(png(40, 30)); }, u"image/png"_qs, {}, {}, {marque, u"UTF8_STRING"_qs}},
        {"mise en forme", [&] { pp.ecrireMiseEnForme(u"Un point"_qs, u"<p>Un <b>point</b></p>"_qs); },
         u"text/html"_qs, "<p>Un <b>point</b></p>", {u"UTF8_STRING"_qs}, {marque}},
        // Sans HTML, le texte seul.
        {"mise en forme sans HTML", [&] { pp.ecrireMiseEnForme(u"Un point"_qs, QString()); }, u"UTF8_STRING"_qs,
         "Un point", {}, {u"text/html"_qs, marque}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        c.ecrire();
        const Lecture l = lire(c.cible);
        // Stops the whole test at the first unreadable target, as the comparisons below would have
        // nothing to work on.
        ASSERT_TRUE(l.lue);
        if (c.attendu.isEmpty()) {
            // The image may be encoded again on its way through the clipboard, so its decoded size
            // is compared and not its bytes.
            EXPECT_EQ(QImage::fromData(l.octets, "PNG").size(), QSize(40, 30));
        } else {
            EXPECT_EQ(l.octets, c.attendu);
        }
        const QStringList offertes = cibles();
        for (const QString& t : c.presentes)
            EXPECT_TRUE(offertes.contains(t)) << t.toStdString();
        for (const QString& t : c.absentes)
            EXPECT_FALSE(offertes.contains(t)) << t.toStdString();
        // Being listed is not enough for the secret: the content served under the mark's type must
        // also be the expected value.
        if (c.presentes.contains(marque)) {
            EXPECT_EQ(lire(marque).octets, Plateforme::PressePapiers::marqueSecrete);
        }
    }
}
