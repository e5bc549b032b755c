/*
 * Checks what happens to a link clicked in an answer, from the decision to the program launched.
 * PolitiqueDeLiens::trier sorts the link into a document, a note, a web page or an explanation;
 * suivre then calls the matching callback, the installed browser opener, or stores the text that
 * montre returns. OuvreurXdgOpen applies its own checks on scheme, host or file before launching
 * anything, whatever the policy decided. Doubles and an injected launcher record the calls, so no
 * real program starts.
 */
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Application/PolitiqueDeLiens.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {
using G = PolitiqueDeLiens::Decision::Genre;
}

TEST(PolitiqueDeLiens, tableDeDecision) {
    const QStringList origines = originesDeLApplication();
    // Taking the first known origin keeps the absolute note link valid whatever address the
    // application is configured with; the list must not be empty.
    const QString web = origines.first();
    struct Cas {
        QString lien;
        bool document;
        bool note;
        PolitiqueDeLiens::Decision attendue;
    };
    // The two booleans say whether documents and notes can be opened; when they cannot, a
    // recognised link becomes an explanation. Document names are percent-decoded, and Guide-RH
    // keeps its capitals, which QUrl::host would lower. A missing space or name, the malformed
    // escape %ZZ and the lone byte %C3, which is incomplete UTF-8, all give the default decision.
    // A link starting with // names another host, so its note-like path does not count.
    const Cas cas[] = {
        {u"quorel-kb://Guide-RH/Cong%C3%A9s%20pay%C3%A9s"_qs,
         true,
         true,
         {G::document, u"Guide-RH"_qs, u"Congés payés"_qs}},
        {u"quorel-kb://Guide-RH/Conges"_qs, false, true, {G::explication, PolitiqueDeLiens::sansDocument, {}}},
        {u"quorel-kb:///Conges"_qs, true, true, {}},
        {u"quorel-kb://Guide/"_qs, true, true, {}},
        {u"quorel-kb://Guide/%ZZ"_qs, true, true, {}},
        {u"quorel-kb://Guide/%C3"_qs, true, true, {}},
        {u"/assistant/notes/n42"_qs, true, true, {G::note, u"n42"_qs, {}}},
        {web + u"/assistant/notes/n42"_qs, false, true, {G::note, u"n42"_qs, {}}},
        {u"/assistant/notes/n42"_qs, true, false, {G::explication, PolitiqueDeLiens::sansNote, {}}},
        {u"https://exemple.fr/page?q=1"_qs, false, false, {G::page, u"https://exemple.fr/page?q=1"_qs, {}}},
        {u"http://exemple.fr"_qs, false, false, {G::page, u"http://exemple.fr"_qs, {}}},
        {u"HTTPS://exemple.fr"_qs, true, true, {G::explication, PolitiqueDeLiens::refus(u"HTTPS://exemple.fr"_qs), {}}},
        {u"//exemple.fr/assistant/notes/n1"_qs,
         true,
         true,
         {G::explication, PolitiqueDeLiens::refus(u"//exemple.fr/assistant/notes/n1"_qs), {}}},
        {u"mailto:a@b.fr"_qs, true, true, {G::explication, PolitiqueDeLiens::refus(u"mailto:a@b.fr"_qs), {}}},
        {u"file:///etc/passwd"_qs, true, true, {G::explication, PolitiqueDeLiens::refus(u"file:///etc/passwd"_qs), {}}},
        {u"slack://ouvrir"_qs, true, true, {G::explication, PolitiqueDeLiens::refus(u"slack://ouvrir"_qs), {}}},
        // Une adresse web sans hôte ne part pas au navigateur.
        {u"https:relatif"_qs, true, true, {G::explication, PolitiqueDeLiens::refus(u"https:relatif"_qs), {}}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(PolitiqueDeLiens::trier(c.lien, c.document, c.note, origines), c.attendue) << c.lien.toStdString();
}

TEST(PolitiqueDeLiens, leTexteDuRefusCommenceParLeLienPuisUneLigneVide) {
    EXPECT_EQ(PolitiqueDeLiens::refus(u"mailto:x@y.fr"_qs),
              u"mailto:x@y.fr\n\nUn lien de ce type n'est pas suivi depuis une réponse : il pourrait ouvrir une "
              "autre application à votre insu."_qs);
}

TEST(PolitiqueDeLiens, unClicSuitLaDecision) {
    // The opener is installed for the whole process and this double is local, so it is withdrawn
    // on the last line of the test.
    Plateforme::OuvreurDeLiensDouble navigateur;
    Plateforme::OuvreurDeLiens::installer(&navigateur);
    QStringList documents;
    QStringList notes;
    PolitiqueDeLiens politique([&](const QString& s, const QString& l) { documents << s + u'|' + l; });
    politique.definirOuvrirNote([&](const QString& id) { notes << id; });

    // La même adresse, deux fois : deux ouvertures.
    politique.suivre(u"https://exemple.fr"_qs);
    politique.suivre(u"https://exemple.fr"_qs);
    EXPECT_EQ(navigateur.ouvertes().size(), 2);
    politique.suivre(u"/assistant/notes/n7"_qs);
    politique.suivre(u"quorel-kb://S/L"_qs);
    EXPECT_EQ(notes, QStringList{u"n7"_qs});
    EXPECT_EQ(documents, QStringList{u"S|L"_qs});
    EXPECT_FALSE(politique.montre());

    // The count starts here and reaches 3: the mailto refusal shows a text, fermer removes it, and
    // the tel refusal shows another.
    int changements = 0;
    QObject::connect(&politique, &PolitiqueDeLiens::montreChange, [&] { ++changements; });
    politique.suivre(u"mailto:a@b.fr"_qs);
    ASSERT_TRUE(politique.montre());
    EXPECT_TRUE(politique.montre()->startsWith(u"mailto:a@b.fr\n\n"));
    politique.fermer();
    EXPECT_FALSE(politique.montre());
    politique.suivre(u"tel:0102"_qs);
    EXPECT_TRUE(politique.montre());
    EXPECT_EQ(changements, 3);
    EXPECT_EQ(navigateur.ouvertes().size(), 2);
    Plateforme::OuvreurDeLiens::installer(nullptr);
}

TEST(OuvreurXdgOpen, neLanceQueDesAdressesWebEnUnSeulArgument) {
    QList<QStringList> lancements;
    QStringList programmes;
    // The launcher receives the program and its arguments as a list, with no shell between them.
    // The semicolon and the encoded spaces of the first address therefore stay inside one
    // argument.
    Plateforme::OuvreurXdgOpen ouvreur([&](const QString& programme, const QStringList& arguments) {
        programmes << programme;
        lancements << arguments;
        return true;
    });
    EXPECT_TRUE(ouvreur.ouvrir(QUrl(u"https://exemple.fr/a b?x=1;rm -rf"_qs)));
    EXPECT_TRUE(ouvreur.ouvrir(QUrl(u"http://exemple.fr"_qs)));
    // Each of these fails on its scheme or for want of a host; --help has neither and would
    // otherwise reach xdg-open as an option.
    for (const char* refuse :
         {"file:///etc/passwd", "mailto:a@b.fr", "https:sanshote", "javascript:alert(1)", "--help", "ftp://exemple.fr"})
        EXPECT_FALSE(ouvreur.ouvrir(QUrl(QString::fromUtf8(refuse)))) << refuse;
    // A fatal assertion, because the checks that follow index the list; it also proves that the
    // refused addresses launched nothing.
    ASSERT_EQ(lancements.size(), 2);
    EXPECT_EQ(programmes, (QStringList{u"xdg-open"_qs, u"xdg-open"_qs}));
    EXPECT_EQ(lancements[0], QStringList{u"https://exemple.fr/a%20b?x=1;rm%20-rf"_qs});
    EXPECT_EQ(lancements[1], QStringList{u"http://exemple.fr"_qs});

    // Une adresse de courrier ne passe que par sa porte à elle, avec un destinataire.
    lancements.clear();
    EXPECT_TRUE(ouvreur.ouvrirCourriel(QUrl(u"mailto:zoe@example.org?subject=Point budget"_qs)));
    for (const char* refuse : {"mailto:", "https://exemple.fr", "file:///etc/passwd", "--help"})
        EXPECT_FALSE(ouvreur.ouvrirCourriel(QUrl(QString::fromUtf8(refuse)))) << refuse;
    ASSERT_EQ(lancements.size(), 1);
    EXPECT_EQ(lancements[0], QStringList{u"mailto:zoe@example.org?subject=Point%20budget"_qs});
}

TEST(OuvreurXdgOpen, neConfieAuBureauQueLesFichiersAdmisParLeurCheminAbsolu) {
    QTemporaryDir dossier;
    ASSERT_TRUE(dossier.isValid());
    const auto creer = [&](const QString& nom) {
        QFile f(dossier.filePath(nom));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    };
    const QStringList admises{u"docx"_qs, u"pdf"_qs};
    // The capital extension is admitted although the list says docx, so the comparison ignores
    // case. The leading dash and the space test how the argument is passed.
    const QString rapport = creer(u"-rapport final.DOCX"_qs);
    const QString script = creer(u"lanceur.sh"_qs);
    QList<QStringList> lancements;
    Plateforme::OuvreurXdgOpen ouvreur([&](const QString& programme, const QStringList& arguments) {
        EXPECT_EQ(programme, u"xdg-open"_qs);
        lancements << arguments;
        return true;
    });
    // Le chemin absolu en un seul argument : ni le tiret ni le blanc ne coupent rien.
    EXPECT_TRUE(ouvreur.ouvrirFichier(rapport, admises));
    const struct {
        QString chemin;
        const char* pourquoi;
    } refuses[] = {{script, "extension non admise"},
                   {u"-rapport final.DOCX"_qs, "chemin relatif"},
                   {dossier.filePath(u"absent.pdf"_qs), "fichier absent"},
                   {dossier.path(), "un dossier"}};
    // Le chemin relatif nomme bien un fichier du dossier courant : seule sa forme le refuse.
    const QString courant = QDir::currentPath();
    // Moving into the temporary folder makes the relative name point at an existing file. The
    // current directory belongs to the whole process, so it is restored before the fatal
    // assertion, which could otherwise leave the test early, and before the folder is deleted.
    QDir::setCurrent(dossier.path());
    for (const auto& r : refuses)
        EXPECT_FALSE(ouvreur.ouvrirFichier(r.chemin, admises)) << r.pourquoi;
    QDir::setCurrent(courant);
    ASSERT_EQ(lancements.size(), 1);
    EXPECT_EQ(lancements[0], QStringList{QFileInfo(rapport).absoluteFilePath()});
}
