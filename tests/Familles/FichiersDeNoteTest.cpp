// Les fichiers des notes : noms sûrs, dossiers privés, corps d'envoi écrit sur
// disque, envoi et téléchargement contre la doublure.

#include "Core/API/Familles/FichiersDeNote.h"
#include "Core/DossierPrive.h"
#include "tests/Familles/BancContenu.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

namespace {

using J = nlohmann::ordered_json;

// An unreadable file gives a marker text rather than an empty array, so a comparison with an
// expected empty body still fails and the message shows why.
QByteArray lireFichier(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>");
}

// Vrai quand `chemin` est dans `dossier` (après résolution des "..").
bool dans(const QString& chemin, const QString& dossier) {
    // Both paths are made absolute, then ".." is folded as text, without following symbolic links.
    // The slash added to the folder keeps "/tmp/ab" from counting as inside "/tmp/a", and a folder
    // is not inside itself.
    const QString c = QDir::cleanPath(QFileInfo(chemin).absoluteFilePath());
    const QString d = QDir::cleanPath(QFileInfo(dossier).absoluteFilePath());
    return c.startsWith(d + u'/');
}

// Lists the working files directly in the private folder, by their two prefixes and without
// entering subfolders. The tests compare it with an empty list to prove that nothing is left
// behind, so a body forgotten by one test can also fail a later one.
QStringList corpsEnPlace() {
    return QDir(DossierPrive::temporaire())
        .entryList({QStringLiteral("depot-*"), QStringLiteral("telechargement-*")}, QDir::Files);
}

class FichiersDeNoteBanc : public BancContenu {
public:
    // Each call without a name rewrites the same source.bin, since WriteOnly truncates it. Two
    // sources that must exist at the same time need different names. The bytes are flushed when f
    // is destroyed, before the caller uses the path.
    QString source(const QByteArray& octets, const QString& nom = QStringLiteral("source.bin")) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return chemin;
    }
    void deposerFichier(const std::string& id, const std::string& nom, const std::string& contenuHex) {
        std::string cle;
        // The id becomes one JSON Pointer segment: "a/b" gives "a~1b" and "../x" gives "..~1x". A
        // raw slash would place the file one level deeper. Working character by character keeps an
        // added "~" from being escaped again.
        for (char c : id)
            cle += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        // The content is given as hexadecimal text, so "6162" is later served as the two bytes
        // "ab".
        serveur.deposer("/fichiersDeNote/fichiers/" + cle,
                        J{{"nom", nom}, {"type", "text/plain"}, {"contenuHex", contenuHex}}.dump());
    }
    // The folder is deleted with the fixture, so the paths returned by source() do not outlive the
    // test.
    QTemporaryDir dossier;
};

}  // namespace

TEST(FichiersDeNote, unNomSur) {
    const QString repli = QStringLiteral("repli");
    // 146 letters plus ".pdf" make 150 characters. The cut at 120 falls inside the letters, so the
    // extension is lost too.
    const QString long150 = QString(146, u'a') + QStringLiteral(".pdf");
    struct Cas {
        QString nom;
        QString attendu;
    };
    // Outer blanks are trimmed first, then an empty name, "." or ".." gives the fallback, so " ..
    // " does too while "..." is kept. Each separator, colon or control character becomes one "_":
    // "C:\" gives "C__". The limit counts code points, not UTF-16 units: 121 emoji, or 242 units,
    // are cut to 120 emoji, or 240 units, with no surrogate pair split.
    const Cas cas[] = {
        {QStringLiteral("rapport.pdf"), QStringLiteral("rapport.pdf")},
        {QStringLiteral("C:\\dossier/sous/f.txt"), QStringLiteral("C__dossier_sous_f.txt")},
        {QStringLiteral("../x"), QStringLiteral(".._x")},
        {QStringLiteral("a/b"), QStringLiteral("a_b")},
        {QStringLiteral("//"), QStringLiteral("__")},
        {QString(), repli},
        {QStringLiteral("   "), repli},
        {QStringLiteral("."), repli},
        {QStringLiteral(".."), repli},
        {QStringLiteral(" .. "), repli},
        {QStringLiteral("..."), QStringLiteral("...")},
        {QStringLiteral(".cache"), QStringLiteral(".cache")},
        {QStringLiteral("a\tb\nc"), QStringLiteral("a_b_c")},
        {QStringLiteral("  note.md \u2028"), QStringLiteral("note.md")},
        {QStringLiteral("a\u200Bb\uFEFF"), QStringLiteral("a_b_")},
        {QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("_x")},
        {long150, QString(120, u'a')},
        {QString(130, QChar(0x00E9)), QString(120, QChar(0x00E9))},
        {QStringLiteral("\U0001F600").repeated(121), QStringLiteral("\U0001F600").repeated(120)},
    };
    for (const auto& c : cas)
        EXPECT_EQ(FichiersDeNote::nomSur(c.nom, repli), c.attendu) << c.nom.toStdString();
    // Le repli n'est pas nettoyé.
    EXPECT_EQ(FichiersDeNote::nomSur(QStringLiteral("/"), QStringLiteral("a/b")), u"_");
    // The fallback comes back with its slash intact, so a caller must pass one that is already a
    // valid file name. For "/" above it is not used, because "_" is an acceptable result.
    EXPECT_EQ(FichiersDeNote::nomSur(QStringLiteral(".."), QStringLiteral("a/b")), u"a/b");
}

TEST(FichiersDeNote, lePictogrammeParLExtension) {
    // Just the text after the last dot counts, in either case: "archive.tar.gz" is judged on "gz"
    // and gets the paper clip, like a name without a dot, one ending in a dot, or an empty one.
    const struct {
        const char* nom;
        Picto picto;
    } cas[] = {
        {"photo.JPEG", Picto::image},
        {"schema.webp", Picto::image},
        {"budget.xlsx", Picto::grille},
        {"export.CSV", Picto::grille},
        {"lot.zip", Picto::dossier},
        {"rapport.pdf", Picto::document},
        {"notes.markdown", Picto::document},
        {"archive.tar.gz", Picto::trombone},
        {"sans-point", Picto::trombone},
        {"fin.", Picto::trombone},
        {"", Picto::trombone},
    };
    for (const auto& c : cas)
        EXPECT_EQ(FichiersDeNote::picto(QString::fromUtf8(c.nom)), c.picto) << c.nom;
}

TEST(FichiersDeNote, lesTelechargementsRestentDansLeDossierPrive) {
    const QString prive = DossierPrive::temporaire();
    ASSERT_FALSE(prive.isEmpty());
    // Starting from an emptied folder makes the later isDir() check prove that destination()
    // creates it.
    FichiersPoses::vider();
    for (const char* nom : {"../x", "a/b", "", ".", "..", "../../etc/passwd", "rapport.pdf"}) {
        const QString d = FichiersPoses::destination(QString::fromUtf8(nom));
        EXPECT_TRUE(dans(d, prive)) << nom << " → " << d.toStdString();
        // Comparing the parent folder is stricter than dans(): the file must sit directly in the
        // downloads folder, so no part of the name may create a subfolder.
        EXPECT_EQ(QFileInfo(d).absolutePath(), FichiersPoses::dossierTelechargements()) << nom;
        // The same name gives the same path twice: destination() adds no counter or random part,
        // unlike the attachment downloads tested further down.
        EXPECT_EQ(d, FichiersPoses::destination(QString::fromUtf8(nom))) << nom;
    }
    EXPECT_EQ(QFileInfo(FichiersPoses::destination(QString())).fileName(), u"fichier");
    EXPECT_EQ(QFileInfo(FichiersPoses::destination(QStringLiteral("  "))).fileName(), u"fichier");
    EXPECT_TRUE(QFileInfo(FichiersPoses::dossierTelechargements()).isDir());
    // The mask covers reading by group and others, and traversal by others. If one of these three
    // bits is set, the result is not 0.
    EXPECT_EQ(QFileInfo(prive).permissions() & (QFile::ReadOther | QFile::ReadGroup | QFile::ExeOther), 0);

    FichiersPoses::vider();
    EXPECT_FALSE(QFileInfo::exists(FichiersPoses::dossierTelechargements()));
    FichiersPoses::vider();  // rien à vider : sans effet
    // The returned path is ignored on purpose; the call is there for its side effect of creating
    // the folder again after vider().
    FichiersPoses::destination(QStringLiteral("x"));
    EXPECT_TRUE(QFileInfo(FichiersPoses::dossierTelechargements()).isDir());
}

TEST(FichiersDeNote, unIdentifiantNeNommeUnDossierQueSIlEstSimple) {
    const QString parent = FichiersPoses::dossierFichiersJoints();
    ASSERT_FALSE(parent.isEmpty());
    // A simple id is used unchanged as the folder name.
    EXPECT_EQ(FichiersDeNote::dossierDuFichierJoint(QStringLiteral("f_1-A")), parent + QStringLiteral("/f_1-A"));
    // Collects the folders already given, so that two different awkward ids mapped to the same
    // folder are caught. Otherwise one attachment could land among the files of another.
    QStringList vus;
    for (const char* id : {"../x", "a/b", "", ".", "..", "x/../..", "f_1-A/..", "é"}) {
        const QString d = FichiersDeNote::dossierDuFichierJoint(QString::fromUtf8(id));
        EXPECT_EQ(QFileInfo(d).absolutePath(), parent) << id;
        // The "@" prefix marks a name derived from the id instead of copied from it. "é" is in the
        // list too: a letter outside ASCII is enough to make an id not simple.
        EXPECT_TRUE(QFileInfo(d).fileName().startsWith(u'@')) << id;
        EXPECT_FALSE(vus.contains(d)) << id;
        vus << d;
        // The derived name must be stable as well as distinct: asking again for the same id has to
        // lead to the same folder.
        EXPECT_EQ(d, FichiersDeNote::dossierDuFichierJoint(QString::fromUtf8(id))) << id;
    }
}

TEST(FichiersDeNote, leFichierDeposeSeLitAvecSesDefauts) {
    struct Cas {
        const char* json;
        std::optional<FichierDepose> attendu;
    };
    // Missing or null texts become empty, and a size that is not a usable integer becomes 0: "12"
    // is text, 1.5 is a fraction and 9223372036854775808 is one more than a signed 64-bit integer
    // can hold. A name or url of the wrong type is not forgiven, nor is an array in place of the
    // object.
    const Cas cas[] = {
        {R"({"id":"f1","url":"/u","nom":"a.pdf","libelle":"A","format":"pdf","octets":12})",
         FichierDepose{"f1", "/u", "a.pdf", "A", "pdf", 12}},
        {R"({"url":"/u"})", FichierDepose{"", "/u", "", "", "", 0}},
        {R"({"url":"/u","nom":null,"octets":"12"})", FichierDepose{"", "/u", "", "", "", 0}},
        {R"({"url":"/u","octets":1.5})", FichierDepose{"", "/u", "", "", "", 0}},
        {R"({"url":"/u","octets":9223372036854775808})", FichierDepose{"", "/u", "", "", "", 0}},
        {R"({"url":"/u","nom":3})", std::nullopt},
        {R"({"url":true})", std::nullopt},
        {R"([])", std::nullopt},
    };
    for (const auto& c : cas) {
        // Both directions are checked: a decode that succeeds needs an expected value, and one
        // that throws must have none. An exception of another type is not caught here and fails
        // the test.
        try {
            const auto f = Json::decoder<FichierDepose>(QByteArray(c.json));
            ASSERT_TRUE(c.attendu.has_value()) << c.json;
            EXPECT_EQ(f, *c.attendu) << c.json;
        } catch (const Json::ErreurDecodage&) {
            EXPECT_FALSE(c.attendu.has_value()) << c.json;
        }
    }
}

TEST_F(FichiersDeNoteBanc, leCorpsDEnvoiSEcritSurDisque) {
    struct Cas {
        const char* nom;
        QString nomDeFichier;
        QString type;
        QByteArray contenu;
        QByteArray attendu;
    };
    // In the file name a quote becomes %22 and each CR or LF becomes a space, so "c\r\nd" gives
    // "c", two spaces and "d". In the type the line break is dropped. Left in place, either could
    // end the header early. An empty type becomes application/octet-stream, and an empty file
    // still gets its blank line and closing boundary.
    const Cas cas[] = {
        {"simple", QStringLiteral("a.txt"), QStringLiteral("text/plain"), "abc",
         "--L\r\nContent-Disposition: form-data; name=\"fichier\"; filename=\"a.txt\"\r\n"
         "Content-Type: text/plain\r\n\r\nabc\r\n--L--\r\n"},
        {"guillemet et retour à la ligne", QStringLiteral("a\"b\nc\r\nd.txt"), QStringLiteral("text/\nplain"), "x",
         "--L\r\nContent-Disposition: form-data; name=\"fichier\"; filename=\"a%22b c  d.txt\"\r\n"
         "Content-Type: text/plain\r\n\r\nx\r\n--L--\r\n"},
        {"type vide, fichier vide", QStringLiteral("é.bin"), QString(), "",
         "--L\r\nContent-Disposition: form-data; name=\"fichier\"; filename=\"\xC3\xA9.bin\"\r\n"
         "Content-Type: application/octet-stream\r\n\r\n\r\n--L--\r\n"},
    };
    for (const auto& c : cas) {
        const QString corps = API::ecrireCorpsMultipart(source(c.contenu), c.nomDeFichier, c.type, QStringLiteral("L"));
        EXPECT_TRUE(dans(corps, DossierPrive::temporaire())) << c.nom;
        EXPECT_EQ(lireFichier(corps), c.attendu) << c.nom;
        // The body belongs to the caller once it is written. Without this removal the
        // corpsEnPlace() check at the end of the test would fail.
        QFile::remove(corps);
    }
    // 3 Mio passent par morceaux, octet pour octet.
    QByteArray gros(3 * 1024 * 1024 + 3, Qt::Uninitialized);
    // As 7 is odd, i * 7 cut to one byte runs through all 256 values before repeating, so the
    // large body also contains zeros and line ends.
    for (qsizetype i = 0; i < gros.size(); ++i)
        gros[i] = static_cast<char>(i * 7);
    const QString corps =
        API::ecrireCorpsMultipart(source(gros), QStringLiteral("g"), QStringLiteral("t"), QStringLiteral("L"));
    const QByteArray lu = lireFichier(corps);
    QFile::remove(corps);
    EXPECT_TRUE(lu.contains(gros));

    // Une source absente : l'erreur du fichier, et aucun corps laissé.
    EXPECT_THROW(API::ecrireCorpsMultipart(dossier.filePath(QStringLiteral("absent")), QStringLiteral("a"), QString(),
                                           QStringLiteral("L")),
                 ErreurFichier);
    // This covers the whole test: the failed call must have left no partial body, and the bodies
    // written earlier were removed one by one.
    EXPECT_EQ(corpsEnPlace(), QStringList());
}

TEST_F(FichiersDeNoteBanc, unFichierSEnvoieDepuisLeDisque) {
    // The length is given because of the zero byte: 7 letters, the zero, 7 letters and 0xFF make
    // 16. Without it, the array would stop after "contenu".
    const QByteArray contenu("contenu\0binaire\xff", 16);
    const auto depose = attendre(api->deposerFichierDeNote(
        &proprietaire, source(contenu), QStringLiteral("devis \"final\".pdf"), QStringLiteral("application/pdf")));
    EXPECT_FALSE(depose.url.isEmpty());
    EXPECT_EQ(depose.octets, contenu.size());
    const auto r = derniere("/api/assistant/notes/fichier");
    EXPECT_EQ(r.methode, "POST");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^multipart/form-data; boundary=Quorel-[0-9A-F]{8}-[0-9A-F]{4}-"
                                                  "[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(QString::fromStdString(r.entete("Content-Type")))
                    .hasMatch())
        << r.entete("Content-Type");
    EXPECT_EQ(r.entete("X-Quorel-Acces"), "1");
    const auto garde = magasin("/fichiersDeNote/fichiers/" + depose.id.toStdString());
    // The name is kept as it travelled in the multipart header, with its quotes as %22; the double
    // does not decode them.
    EXPECT_EQ(garde["nom"], "devis %22final%22.pdf");
    EXPECT_EQ(garde["type"], "application/pdf");
    EXPECT_EQ(garde["octets"], contenu.size());
    // Aucun corps d'envoi ne reste derrière.
    EXPECT_EQ(corpsEnPlace(), QStringList());

    // Et il se télécharge tel quel.
    const QString local = attendre(api->telechargerFichierJoint(&proprietaire, depose.id, QStringLiteral("copie.pdf")));
    // The zero byte and 0xFF must survive both directions, which a passage through text would not
    // guarantee.
    EXPECT_EQ(lireFichier(local), contenu);
}

TEST_F(FichiersDeNoteBanc, lesRefusDeLEnvoi) {
    const QString fichier = source("abcdef");
    struct Cas {
        const char* nom;
        ReponseScriptee reponse;
        APIError::Genre genre;
        int statut;
        QString texte;
    };
    // A 413 with an empty or blank body gets the fixed tropGros text, while a JSON message
    // replaces it. The plain text of a 500 is not shown, just "Erreur 500". A 200 without a usable
    // url is a decoding error with status 0. So is the last case, where a value one above
    // API::Plafond::json goes with a body of one character.
    const Cas cas[] = {
        {"413 sans corps", {413, ""}, APIError::Genre::http, 413, FichiersDeNote::tropGros},
        {"413 blanc", {413, " \n "}, APIError::Genre::http, 413, FichiersDeNote::tropGros},
        {"413 expliqué",
         {413, R"({"message":"Trop lourd."})"},
         APIError::Genre::http,
         413,
         QStringLiteral("Trop lourd.")},
        {"500", {500, "Panne"}, APIError::Genre::http, 500, QStringLiteral("Erreur 500")},
        {"url vide", {200, R"({"id":"f","url":""})"}, APIError::Genre::decoding, 0, QString()},
        {"illisible", {200, "pas du json"}, APIError::Genre::decoding, 0, QString()},
        {"réponse au-delà du plafond",
         {200, "x", {}, {}, false, 1, false, std::uint64_t(API::Plafond::json) + 1, false},
         APIError::Genre::decoding,
         0,
         QString()},
    };
    for (const auto& c : cas) {
        serveur.scripter("POST", "/api/assistant/notes/fichier", c.reponse);
        const auto e = erreurDe([&] {
            attendre(api->deposerFichierDeNote(&proprietaire, fichier, QStringLiteral("a"), QStringLiteral("t")));
        });
        EXPECT_EQ(e.genre(), c.genre) << c.nom;
        EXPECT_EQ(e.statut(), c.statut) << c.nom;
        // The text is compared for HTTP refusals alone; the empty texte of the decoding rows is a
        // filler, not an expected message.
        if (c.genre == APIError::Genre::http) {
            EXPECT_EQ(e.errorDescription(), c.texte) << c.nom;
        }
        // The body must be gone after a refusal or an undecodable reply, as it is after a success.
        EXPECT_EQ(corpsEnPlace(), QStringList()) << c.nom;
    }
    // La limite de la doublure : un 413 sans corps.
    serveur.deposer("/fichiersDeNote/limite", "3");
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->deposerFichierDeNote(&proprietaire, fichier, QStringLiteral("a"), QStringLiteral("t")));
              }).errorDescription(),
              FichiersDeNote::tropGros);
    // Une source illisible : rien ne part.
    serveur.oublierRequetes();
    EXPECT_THROW(attendre(api->deposerFichierDeNote(&proprietaire, dossier.filePath(QStringLiteral("absent")),
                                                    QStringLiteral("a"), QStringLiteral("t"))),
                 ErreurFichier);
    EXPECT_TRUE(serveur.requetes().empty());
}

TEST_F(FichiersDeNoteBanc, uneImageSEnvoieEnMemoire) {
    const QString url = attendre(api->deposerImageDeNote(&proprietaire, QByteArray("\x89PNG", 4),
                                                         QStringLiteral("image/png"), QStringLiteral("i.png")));
    EXPECT_TRUE(url.startsWith(u"/api/files/img_")) << url.toStdString();
    // "/api/files/" is 11 characters long, so the id kept here starts at "img_" and serves as the
    // key in the store.
    const auto id = url.mid(11).toStdString();
    EXPECT_EQ(magasin("/fichiersDeNote/fichiers/" + id + "/nom"), "i.png");
    EXPECT_EQ(magasin("/fichiersDeNote/fichiers/" + id + "/type"), "image/png");
    EXPECT_EQ(magasin("/fichiersDeNote/fichiers/" + id + "/contenuHex"), "89504e47");

    // A 200 is not enough: an empty url and a reply without one both fail to decode, so the caller
    // does not receive an unusable address.
    for (const char* corps : {R"({"url":""})", R"({"error":"x"})"}) {
        serveur.scripter("POST", "/api/assistant/notes/image", ReponseScriptee{200, corps});
        EXPECT_EQ(erreurDe([&] {
                      attendre(api->deposerImageDeNote(&proprietaire, "x", QStringLiteral("image/png"),
                                                       QStringLiteral("i.png")));
                  }).genre(),
                  APIError::Genre::decoding)
            << corps;
    }
}

TEST_F(FichiersDeNoteBanc, unTelechargementNeSortJamaisDuDossierPrive) {
    deposerFichier("f1", "servi.txt", "6162");        // "ab"
    deposerFichier("sans-nom", "", "6364");           // "cd"
    deposerFichier("../x", "../../evil.sh", "6566");  // "ef"
    deposerFichier("a/b", "a/b.txt", "6768");         // "gh"
    const QString joints = FichiersPoses::dossierFichiersJoints();
    struct Cas {
        const char* id;
        const char* nom;
        QString dossier;
        const char* fichier;
        const char* contenu;
    };
    // The name is chosen in order: the caller's, then the served one, then "fichier". A blank name
    // falls through to "servi.txt", and ".." on a file without a name ends at "fichier". For ids
    // with a slash, the expected folder is computed with dossierDuFichierJoint() because its name
    // is derived.
    const Cas cas[] = {
        {"f1", "choisi.txt", QStringLiteral("f1"), "choisi.txt", "ab"},
        {"f1", " \t", QStringLiteral("f1"), "servi.txt", "ab"},
        {"sans-nom", "", QStringLiteral("sans-nom"), "fichier", "cd"},
        {"sans-nom", "..", QStringLiteral("sans-nom"), "fichier", "cd"},
        {"f1", "../../../.bashrc", QStringLiteral("f1"), ".._.._.._.bashrc", "ab"},
        {"../x", "", QFileInfo(FichiersDeNote::dossierDuFichierJoint(QStringLiteral("../x"))).fileName(),
         ".._.._evil.sh", "ef"},
        {"a/b", "", QFileInfo(FichiersDeNote::dossierDuFichierJoint(QStringLiteral("a/b"))).fileName(), "a_b.txt",
         "gh"},
    };
    for (const auto& c : cas) {
        const QString local =
            attendre(api->telechargerFichierJoint(&proprietaire, QString::fromUtf8(c.id), QString::fromUtf8(c.nom)));
        // Un dossier à lui, direct dans celui des fichiers joints, nommé d'après l'identifiant.
        const QFileInfo copie(local);
        EXPECT_EQ(copie.fileName(), QString::fromUtf8(c.fichier)) << c.id << " " << c.nom;
        // The first absolutePath() gives the copy's own folder, the second its parent, which must
        // be exactly the attachments folder, not something deeper.
        EXPECT_EQ(QFileInfo(copie.absolutePath()).absolutePath(), QFileInfo(joints).absoluteFilePath()) << c.id;
        // The folder name is the id's name, a dot and a further part. Including the dot in the
        // prefix keeps a folder made for "f10" from passing for "f1".
        EXPECT_TRUE(QFileInfo(copie.absolutePath()).fileName().startsWith(c.dossier + u'.')) << c.id;
        EXPECT_TRUE(dans(local, joints)) << c.id;
        EXPECT_EQ(lireFichier(local), QByteArray(c.contenu)) << c.id;
        // Une seule copie par téléchargement.
        EXPECT_EQ(QDir(copie.absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QString::fromUtf8(c.fichier)})
            << c.id;
    }
    // Le chemin porte l'identifiant en un seul segment, sans les en-têtes de l'assistant.
    const auto r = derniere("/api/files/a%2Fb");
    EXPECT_EQ(r.methode, "GET");
    EXPECT_EQ(r.entete("X-Quorel-Acces"), "");
    // Origin is still sent with a download, unlike X-Quorel-Acces, which the upload carries with
    // the value 1.
    EXPECT_EQ(r.entete("Origin").empty(), false);
    EXPECT_EQ(corpsEnPlace(), QStringList());
}

// Deux ouvertures du même fichier : chacune sa copie ; effacer l'une laisse l'autre.
TEST_F(FichiersDeNoteBanc, deuxTelechargementsDuMemeFichierOntChacunLeurCopie) {
    deposerFichier("f1", "servi.txt", "6162");
    const QString premiere = attendre(api->telechargerFichierJoint(&proprietaire, QStringLiteral("f1"), QString()));
    const QString seconde = attendre(api->telechargerFichierJoint(&proprietaire, QStringLiteral("f1"), QString()));
    EXPECT_NE(QFileInfo(premiere).absolutePath(), QFileInfo(seconde).absolutePath());
    EXPECT_EQ(lireFichier(premiere), QByteArray("ab")) << "la seconde n'a pas effacé la première";
    // The whole folder of the second copy is removed, not just its file, which would take the
    // first copy along if they shared it.
    QDir(QFileInfo(seconde).absolutePath()).removeRecursively();
    EXPECT_EQ(lireFichier(premiere), QByteArray("ab"));
}

TEST_F(FichiersDeNoteBanc, lesRefusDuTelechargement) {
    struct Cas {
        const char* nom;
        ReponseScriptee reponse;
        int statut;
        QString texte;
        // Left empty, as in the first two cases, it means that the raw body of the error is not
        // checked.
        std::optional<QString> corps = {};
    };
    // A 404 shows plusDisponible even when the server sends its own message, while a 403 shows
    // that message. Without a message the text stays generic and the raw body remains available
    // through corps(), cut to 4096 characters: of 5000 "z", 904 are dropped.
    const Cas cas[] = {
        {"disparu", {404, R"({"message":"Introuvable."})"}, 404, FichiersDeNote::plusDisponible},
        {"refus expliqué", {403, R"({"message":"Accès refusé."})"}, 403, QStringLiteral("Accès refusé.")},
        {"panne", {500, "Panne du stockage"}, 500, QStringLiteral("Erreur 500"), QStringLiteral("Panne du stockage")},
        {"corps long", {502, std::string(5000, 'z')}, 502, QStringLiteral("Erreur 502"), QString(4096, u'z')},
    };
    for (const auto& c : cas) {
        serveur.scripter("GET", "/api/files/f1", c.reponse);
        const auto e =
            erreurDe([&] { attendre(api->telechargerFichierJoint(&proprietaire, QStringLiteral("f1"), QString())); });
        EXPECT_EQ(e.statut(), c.statut) << c.nom;
        EXPECT_EQ(e.errorDescription(), c.texte) << c.nom;
        if (c.corps) {
            EXPECT_EQ(e.corps(), *c.corps) << c.nom;
        }
        // corpsEnPlace() also looks for the "telechargement-" prefix, so a refused download may
        // not leave its working file either.
        EXPECT_EQ(corpsEnPlace(), QStringList()) << c.nom;
    }
}

// Le propriétaire part pendant que le corps s'écrit, puis pendant qu'il s'envoie :
// l'appelant reçoit l'annulation, rien ne lit un corps déjà détruit, rien ne
// reste sur le disque ; parti avant l'envoi, rien n'arrive au service.
TEST_F(FichiersDeNoteBanc, unProprietaireQuiPartPendantLeDepot) {
    constexpr qint64 grosOctets = 24LL * 1024 * 1024;
    struct Cas {
        const char* nom;
        QString fichier;
        bool enRoute;
    };
    // Both sources are written before the loop starts, hence the two names: with the default one,
    // the second would overwrite the first.
    const Cas cas[] = {{"pendant l'écriture du corps", source("abc", u"petit.txt"_qs), false},
                       {"pendant l'envoi", source(QByteArray(grosOctets, 'x'), u"gros.bin"_qs), true}};
    const std::string route = "/api/assistant/notes/fichier";
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        serveur.oublierRequetes();
        // The owner is a bare pointer so that the test can destroy it at a chosen moment, while
        // the upload still depends on it.
        auto* partant = new QObject;
        auto tache = api->deposerFichierDeNote(partant, c.fichier, QStringLiteral("a"), QStringLiteral("t"));
        if (c.enRoute) {
            // Le corps écrit en entier, l'envoi part au tour suivant.
            ASSERT_TRUE(Tests::attendreQue([] {
                // Headers and boundary come on top of the 25165824 source bytes, so a finished
                // body is larger than grosOctets while a half-written one keeps the wait going.
                // The list may still be empty on early turns, so it is tested before first() is
                // used.
                const QStringList l = corpsEnPlace();
                return !l.isEmpty() &&
                       QFileInfo(QDir(DossierPrive::temporaire()).filePath(l.first())).size() > grosOctets;
            }));
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
        }
        // In the first case the test has not run the event loop since the call, so the owner
        // disappears before the upload could be sent.
        delete partant;
        bool annulee = false;
        // The task must still finish once its owner is gone, and do so with a cancellation: a
        // normal result or another exception leaves annulee false.
        try {
            Tests::attendre(std::move(tache));
        } catch (const std::exception& e) {
            annulee = Annulation::est(e);
        }
        EXPECT_TRUE(annulee);
        // Les événements encore en route pour la réponse abandonnée passent.
        Tests::attendreQue([] { return false; }, 300);
        // The removal is waited for rather than checked at once, as it may come after the caller
        // has received the cancellation.
        EXPECT_TRUE(Tests::attendreQue([] { return corpsEnPlace().isEmpty(); }));
        // When the upload was already on its way, the service may have seen the request, so its
        // absence is required in the early case alone.
        if (!c.enRoute) {
            EXPECT_TRUE(requetesSur(route).empty());
        }
    }
}

TEST_F(FichiersDeNoteBanc, uneAnnulationArriveTelleQuelle) {
    deposerFichier("f1", "a.txt", "61");
    // The lambda starts the call with the owner p it receives instead of proprietaire, so the
    // fixture's own owner is not involved in the cancellation.
    EXPECT_TRUE(annuleeEnVol("GET", "/api/files/f1", [&](QObject* p) {
        return api->telechargerFichierJoint(p, QStringLiteral("f1"), QString());
    }));
    const QString fichier = source("abc");
    EXPECT_TRUE(annuleeEnVol("POST", "/api/assistant/notes/fichier", [&](QObject* p) {
        return api->deposerFichierDeNote(p, fichier, QStringLiteral("a"), QStringLiteral("t"));
    }));
    EXPECT_TRUE(Tests::attendreQue([] { return corpsEnPlace().isEmpty(); }));
}
