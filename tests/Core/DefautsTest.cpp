// Le fichier des réglages : illisible au lancement, il est mis de côté et ce
// qui s'en lisait est gardé ; toujours récrit par renommage, fermé aux autres.

#include "Core/Defauts.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// QFile's form of 0600. The 0644 starting point further down is this mask plus read rights for the
// group and for others.
constexpr auto proprietaireSeul = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// An ASSERT inside a helper leaves the helper alone, hence the void return; the calling test goes
// on after the failure is recorded. The QFile closes on return, so the bytes are on disk before
// Defauts is given the path.
void ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(octets);
}

// A failed stat gives 0, as it does in droits(). A file that has vanished therefore still fails
// the comparison with 0600, even if its inode differs from the earlier one.
ino_t inoeud(const QString& chemin) {
    struct stat s {};
    return ::stat(QFile::encodeName(chemin).constData(), &s) == 0 ? s.st_ino : 0;
}

// Les droits du fichier, en octal.
unsigned droits(const QString& chemin) {
    struct stat s {};
    // The mask drops the file type bits: a regular file whose st_mode is 0100600 comes out as
    // 0600.
    return ::stat(QFile::encodeName(chemin).constData(), &s) == 0 ? s.st_mode & 0777u : 0u;
}

}  // namespace

TEST(Defauts, unFichierIllisibleEstMisDeCoteEtCeQuiSeLisaitEstGarde) {
    struct Cas {
        const char* nom;
        QByteArray contenu;
        // nullopt means verifier() has nothing to report. The same field decides whether a
        // set-aside copy is expected, since the two must go together.
        std::optional<QString> ligne;
        // Keys that must survive both the check and the later rewrite of the file.
        QStringList gardees;
    };
    const QString partiel =
        u"Une partie de vos réglages était illisible : elle a été remise à sa valeur d'origine, le reste est gardé."_qs;
    const QString tout = u"Vos réglages étaient illisibles : ils ont été remis à leur valeur d'origine."_qs;
    // Since 37 is odd, i * 37 + 11 runs through all 256 byte values before repeating, so 512 bytes
    // hold each value twice (11, 48, 85 and so on). No readable entry comes out of it.
    QByteArray octets(512, '\0');
    for (int i = 0; i < octets.size(); ++i)
        octets[i] = char((i * 37 + 11) % 256);
    // Being cut short is not damage in itself. "[Gene" has no closing bracket and makes the file
    // partly unreadable, while "quorel.b=de" is still a well-formed line, so its shortened value
    // is accepted without a message. When some entries can be read the partial message is
    // expected; when none can, the message for a total reset.
    const Cas cas[] = {
        {"lisible", "[General]\nquorel.a=1\nquorel.b=deux\n", std::nullopt, {u"quorel.a"_qs, u"quorel.b"_qs}},
        {"vide", "", std::nullopt, {}},
        {"coupé dans une section", "[General]\nquorel.a=1\n[Gene", partiel, {u"quorel.a"_qs}},
        {"coupé dans une valeur, lisible",
         "[General]\nquorel.a=1\nquorel.b=de",
         std::nullopt,
         {u"quorel.a"_qs, u"quorel.b"_qs}},
        {"fin d'octets nuls", QByteArray("[General]\nquorel.a=1\n") + QByteArray(300, '\0'), partiel, {u"quorel.a"_qs}},
        {"une ligne abîmée au milieu",
         "[General]\nquorel.a=1\nquo\x01\xffrel.x=2\nquorel.b=3\n",
         partiel,
         {u"quorel.a"_qs, u"quorel.b"_qs}},
        {"illisible de bout en bout", octets, tout, {}},
        // Ce que QSettings écrit et relit se lit aussi ici.
        {"un texte avec DEL",
         "[General]\nquorel.a=a\x7f"
         "b\nquorel.b=2\n",
         std::nullopt,
         {u"quorel.a"_qs, u"quorel.b"_qs}},
        {"des fins de ligne CR seules",
         "[General]\rquorel.a=1\rquorel.b=deux\r",
         std::nullopt,
         {u"quorel.a"_qs, u"quorel.b"_qs}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"Quorel.ini"_qs);
        ecrire(chemin, c.contenu);
        // standard() hands back one object shared by the whole process, so each turn must point it
        // at its own file before asking it anything.
        auto& defauts = Defauts::standard();
        defauts.utiliserFichier(chemin);
        // verifier() speaks about the file chosen just above, so it has to come after
        // utiliserFichier().
        EXPECT_EQ(defauts.verifier(), c.ligne);
        for (const QString& cle : c.gardees)
            EXPECT_TRUE(defauts.valeur(cle)) << cle.toStdString();
        // The suffix after "illisible-" is left open by the pattern; the test relies on the prefix
        // and on the number of matches.
        const QStringList misDeCote = QDir(dossier.path()).entryList({u"Quorel.ini.illisible-*"_qs}, QDir::Files);
        EXPECT_EQ(misDeCote.size(), c.ligne ? 1 : 0);
        if (!misDeCote.isEmpty()) {
            QFile ancien(dossier.filePath(misDeCote.first()));
            ASSERT_TRUE(ancien.open(QIODevice::ReadOnly));
            // The set-aside copy must match the original byte for byte, damaged parts included, so
            // nothing the user had is lost.
            EXPECT_EQ(ancien.readAll(), c.contenu);
        }
        // Le fichier se relit, et s'écrit de nouveau.
        defauts.ecrire(u"quorel.apres"_qs, u"oui"_qs);
        // The shared object leaves this path before relu opens it. Two QSettings on one file in
        // the same process see each other's unsaved changes, which would hide a write that never
        // reached the disk.
        defauts.utiliserFichier(dossier.filePath(u"autre.ini"_qs));
        QSettings relu(chemin, QSettings::IniFormat);
        EXPECT_EQ(relu.status(), QSettings::NoError);
        EXPECT_EQ(relu.value(u"quorel.apres"_qs).toString(), u"oui"_qs);
        for (const QString& cle : c.gardees)
            EXPECT_TRUE(relu.contains(cle)) << cle.toStdString();
        EXPECT_EQ(droits(chemin), 0600u);
    }
}

// Ce qui n'est pas un fichier ordinaire de taille bornée est écarté avant que
// QSettings ne l'ouvre : une FIFO ne fige rien, 16 Mio se lisent, un octet de
// plus ne se lit pas.
TEST(Defauts, uneFifoOuUnFichierTropGrandEstEcarteAvantDEtreOuvert) {
    constexpr qint64 limite = qint64(16) * 1024 * 1024;
    // The head ends with ";", which opens an INI comment. The padding that follows is thus one
    // long comment line, and quorel.a remains the single setting at any size.
    const QByteArray tete = "[General]\nquorel.a=1\n;";
    // The head is 22 bytes and the newline 1, so for 16777216 bytes the filler is 16777193 "x",
    // and the total is exactly n.
    const auto deTaille = [&](qint64 n) { return tete + QByteArray(n - tete.size() - 1, 'x') + '\n'; };
    const QString tout = u"Vos réglages étaient illisibles : ils ont été remis à leur valeur d'origine."_qs;
    enum class Genre { fifo, taille, tailleEtUn };
    for (const Genre genre : {Genre::fifo, Genre::taille, Genre::tailleEtUn}) {
        SCOPED_TRACE(int(genre));
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"Quorel.ini"_qs);
        if (genre == Genre::fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(chemin).constData(), 0600), 0);
        else
            ecrire(chemin, deTaille(genre == Genre::taille ? limite : limite + 1));
        auto& defauts = Defauts::standard();
        defauts.utiliserFichier(chemin);
        const bool ecarte = genre != Genre::taille;
        EXPECT_EQ(defauts.verifier(), ecarte ? std::optional(tout) : std::nullopt);
        EXPECT_EQ(defauts.valeur(u"quorel.a"_qs).has_value(), !ecarte);
        // QDir::Files does not list a FIFO; QDir::System is what makes a set-aside one show up in
        // the count.
        EXPECT_EQ(QDir(dossier.path()).entryList({u"Quorel.ini.illisible-*"_qs}, QDir::Files | QDir::System).size(),
                  ecarte ? 1 : 0);
        // Une seule fois : la vérification suivante n'en dit plus rien.
        EXPECT_EQ(defauts.verifier(), std::nullopt);
        defauts.ecrire(u"quorel.apres"_qs, u"oui"_qs);
        // After the FIFO case this shows that an ordinary file has taken its place, and that the
        // write did not go into the pipe.
        EXPECT_EQ(QFileInfo(chemin).isFile(), true);
        defauts.utiliserFichier(dossier.filePath(u"autre.ini"_qs));
    }
}

// Ce que QSettings écrit, la vérification l'accepte : chaque caractère de U+0001
// à U+00FF et au-delà, dans une clé de texte, revient tel quel.
TEST(Defauts, ceQueQSettingsEcritSeLitSansRienMettreDeCote) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"Quorel.ini"_qs);
    QString tous;
    // Starts at 1, leaving out the null character, and gathers 255 characters into one value.
    for (char16_t c = 1; c < 0x100; ++c)
        tous += QChar(c);
    tous += u"é€😀 fin"_qs;
    {
        // The inner block destroys this QSettings before Defauts opens the path, and sync() with
        // the status check makes sure the file was really written.
        QSettings ecrit(chemin, QSettings::IniFormat);
        ecrit.setValue(u"quorel.tous"_qs, tous);
        // One character per key, from quorel.un1 to quorel.un127, shows faults that a long text
        // could hide, such as a lone space or semicolon. int(c) makes arg() insert the number and
        // not the character.
        for (char16_t c = 1; c < 0x80; ++c)
            ecrit.setValue(u"quorel.un%1"_qs.arg(int(c)), QString(QChar(c)));
        ecrit.sync();
        ASSERT_EQ(ecrit.status(), QSettings::NoError);
    }
    auto& defauts = Defauts::standard();
    defauts.utiliserFichier(chemin);
    EXPECT_EQ(defauts.verifier(), std::nullopt);
    // A missing key turns into an empty string here, which cannot equal the expected text, so a
    // loss is reported as a plain mismatch.
    EXPECT_EQ(defauts.valeur(u"quorel.tous"_qs).value_or(QVariant()).toString(), tous);
    for (char16_t c = 1; c < 0x80; ++c)
        EXPECT_EQ(defauts.valeur(u"quorel.un%1"_qs.arg(int(c))).value_or(QVariant()).toString(), QString(QChar(c)))
            << int(c);
    EXPECT_TRUE(QDir(dossier.path()).entryList({u"Quorel.ini.illisible-*"_qs}, QDir::Files).isEmpty());
    defauts.utiliserFichier(dossier.filePath(u"autre.ini"_qs));
}

// Absent, il naît 0600 ; ouvert aux autres, il se referme ; chaque écriture
// remplace le fichier par un neuf, renommé sur l'ancien.
TEST(Defauts, leFichierEstFermeAuxAutresEtRecritParRenommage) {
    for (const bool existant : {false, true}) {
        SCOPED_TRACE(existant ? "existant, 0644" : "absent");
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(u"Quorel.ini"_qs);
        if (existant) {
            ecrire(chemin, "[General]\nquorel.a=1\n");
            // The rights are set explicitly so that the starting 0644 does not depend on the
            // umask.
            QFile::setPermissions(chemin, proprietaireSeul | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        auto& defauts = Defauts::standard();
        defauts.utiliserFichier(chemin);
        // No setting has been written yet: choosing the path must be enough to create the file and
        // to close it to others.
        ASSERT_TRUE(QFile::exists(chemin));
        EXPECT_EQ(droits(chemin), 0600u);
        const ino_t avant = inoeud(chemin);
        defauts.ecrire(u"quorel.b"_qs, 2);
        defauts.utiliserFichier(dossier.filePath(u"autre.ini"_qs));
        // Writing in place would keep the inode. A different one shows that a new file was renamed
        // over the old, which is also why the rights must be checked again: they are those of the
        // new file.
        EXPECT_NE(inoeud(chemin), avant);
        EXPECT_EQ(droits(chemin), 0600u);
        EXPECT_EQ(QSettings(chemin, QSettings::IniFormat).value(u"quorel.b"_qs).toInt(), 2);
    }
}
