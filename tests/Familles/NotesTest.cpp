// Les notes : la bibliothèque page par page, la lecture, l'export, la
// transcription et les annexes, puis l'écriture (création, enregistrement sous
// bail et version, renommage, rangement, projet, mise en page, icône, propriétés).

#include "Core/API/Familles/Notes.h"
#include "Core/API/RefusDeServeur.h"
#include "tests/Familles/Banc.h"
#include "tests/commun/Aides.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

using Tests::t;

namespace {

using J = nlohmann::ordered_json;

// Shared base for the note tests. Each test starts from the three notes laid down in SetUp, calls
// the client through api, then checks one or more of three things: the decoded answer, the request
// as the server received it, and the state left in the store.
class NotesTest : public Banc {
protected:
    // The base SetUp has to run before the deposits, since they go into the server it shares with
    // this class. The three notes differ on purpose: n1 is a root note with no folder, n2 sits in
    // folder d1, and n3 is a child of n1 that also sits in d1. Filters by root, folder and text
    // therefore each give a different list, and several tests rely on these exact titles, versions
    // and positions.
    void SetUp() override {
        Banc::SetUp();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Réunion d'équipe","text":"La lune se lève.","version":1})");
        serveur.deposer("/notes/n2", R"({"id":"n2","title":"Budget","text":"Chiffres","version":4,"folderId":"d1"})");
        serveur.deposer("/notes/n3",
                        R"({"id":"n3","title":"Sous-page","text":"","version":1,"parentId":"n1","folderId":"d1"})");
    }

    // Query string of the last request received on this path, still percent-encoded, so tests can
    // check the escaping as well as the values.
    std::string requeteDe(const std::string& chemin) const { return derniere(chemin).requete; }

    // Un bail vivant tenu par un autre titulaire.
    void bailAilleurs(const std::string& note) {
        // The far-off expiry keeps the lease alive whatever the clock says. The token is autre: a
        // save that sends autre passes, one that sends moi is refused with 409, and the holder
        // text is what the error message must quote.
        serveur.deposer(
            "/baux/" + note,
            R"({"token":"autre","kind":"edition","holder":"Mac · fenêtre","expiry":"2999-01-01T00:00:00.000Z"})");
    }
};

}  // namespace

// ---- Bibliothèque ----

TEST_F(NotesTest, laRequeteDeLaBibliotheque) {
    // One row per combination of arguments, with the exact query string expected. Parameters are
    // compared as one string, so their order counts as well as their presence.
    struct Cas {
        const char* nom;
        qint64 offset;
        std::optional<qint64> limit;
        std::optional<FiltreDeNotes> filtre;
        std::optional<QString> jusqua, q, dossier;
        bool racines;
        const char* attendu;
    };
    // The fields are, in order, a label, a person, a property and its value. The rows below show
    // the precedence: a person wins over a property, a property counts only with a non-empty
    // value, and an empty person is treated as no person at all, which is why the third filter
    // still sends its property.
    const FiltreDeNotes personneEtPropriete{t("Lib"), t("p1"), t("statut"), t("fait")};
    const FiltreDeNotes proprieteSansValeur{std::nullopt, std::nullopt, t("statut"), t("")};
    const FiltreDeNotes propriete{t("Lib"), t(""), t("statut"), t("fait & bien")};
    const FiltreDeNotes libelleSeul{t("Lib"), std::nullopt, std::nullopt, std::nullopt};
    // Zero, negative and empty arguments all vanish from the query: offset 0 with limit 0, or -5
    // with -1, give an empty string. Reserved characters inside a value are escaped, so a&b=c+d?#
    // travels as a%26b%3Dc%2Bd%3F%23 and cannot be read as further parameters.
    const Cas cas[] = {
        {"rien", 0, 0, std::nullopt, t(""), std::nullopt, std::nullopt, false, ""},
        {"négatifs", -5, -1, std::nullopt, std::nullopt, t(""), t(""), false, ""},
        {"tout dans l'ordre", 20, 10, std::nullopt, t("n5"), t("a&b=c+d?#"), t("d/1"), true,
         "racines=1&offset=20&limit=10&jusqua=n5&q=a%26b%3Dc%2Bd%3F%23&dossier=d%2F1"},
        {"la personne l'emporte", 0, std::nullopt, personneEtPropriete, std::nullopt, std::nullopt, std::nullopt, false,
         "personne=p1"},
        {"propriété sans valeur", 0, std::nullopt, proprieteSansValeur, std::nullopt, std::nullopt, std::nullopt, false,
         ""},
        {"propriété et valeur", 0, std::nullopt, propriete, std::nullopt, std::nullopt, std::nullopt, false,
         "propriete=statut&valeur=fait%20%26%20bien"},
        {"le libellé ne part jamais", 0, std::nullopt, libelleSeul, std::nullopt, std::nullopt, std::nullopt, false,
         ""},
    };
    // Only the request matters here, so the decoded page is dropped. The last recorded request is
    // read after each call, and the path is checked too, because the filters must not change it.
    for (const auto& c : cas) {
        attendre(api->arbreNotes(&proprietaire, c.offset, c.limit, c.filtre, c.jusqua, c.q, c.dossier, c.racines));
        const auto r = serveur.requetes().back();
        EXPECT_EQ(r.chemin, "/api/assistant/notes/arbre") << c.nom;
        EXPECT_EQ(r.requete, c.attendu) << c.nom;
    }
}

TEST_F(NotesTest, laBibliothequePageParPage) {
    // Three notes are stored, so a page of two starting at 0 holds n1 and n2, reports a total of 3
    // and announces more.
    const VueNotes premiere =
        attendre(api->arbreNotes(&proprietaire, 0, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
    ASSERT_TRUE(premiere.notes);
    EXPECT_EQ(premiere.notes->size(), 2);
    EXPECT_EQ(premiere.total, 3);
    EXPECT_EQ(premiere.hasMore, true);
    // Offset 2 leaves a single note. The size is asserted before front() is called, since front()
    // on an empty list is undefined behaviour, and hasMore must turn false on the last page even
    // though it is shorter than the limit.
    const VueNotes suite =
        attendre(api->arbreNotes(&proprietaire, 2, 2, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
    ASSERT_TRUE(suite.notes);
    ASSERT_EQ(suite.notes->size(), 1);
    EXPECT_EQ(suite.notes->front().id, u"n3");
    EXPECT_EQ(suite.offset, 2);
    EXPECT_EQ(suite.hasMore, false);

    struct Cas {
        const char* nom;
        std::optional<QString> q, dossier, jusqua;
        bool racines;
        std::optional<qint64> limit;
        QStringList ids;
    };
    // The search ignores case: LUNE finds the lowercase word in the text of n1. The root filter
    // drops n3 because it has a parent. In the last row the limit is 1 but the page must reach n3,
    // so it stretches to three notes: the note asked for takes precedence over the limit.
    const Cas cas[] = {
        {"recherche", t("LUNE"), std::nullopt, std::nullopt, false, std::nullopt, {"n1"}},
        {"dossier", std::nullopt, t("d1"), std::nullopt, false, std::nullopt, {"n2", "n3"}},
        {"racines", std::nullopt, std::nullopt, std::nullopt, true, std::nullopt, {"n1", "n2"}},
        {"jusqu'à une note", std::nullopt, std::nullopt, t("n3"), false, 1, {"n1", "n2", "n3"}},
    };
    for (const auto& c : cas) {
        const VueNotes v =
            attendre(api->arbreNotes(&proprietaire, 0, c.limit, std::nullopt, c.jusqua, c.q, c.dossier, c.racines));
        QStringList ids;
        // value_or turns a missing list into an empty one, so an answer without notes shows up as
        // a failed comparison for the named case instead of a read through an empty optional.
        for (const auto& n : v.notes.value_or(QList<ResumeNote>{}))
            ids << n.id;
        EXPECT_EQ(ids, c.ids) << c.nom;
    }
}

// ---- Lecture ----

TEST_F(NotesTest, lireUneNote) {
    // The store holds version 4 as a number, but the client exposes it as the text 4. Saves send
    // it back in a header in that same text form. Without a lease token, the lease header must be
    // absent.
    const NoteDetail n = attendre(api->note(&proprietaire, QStringLiteral("n2"), std::nullopt));
    EXPECT_EQ(n.title, u"Budget");
    EXPECT_EQ(n.version, u"4");
    EXPECT_EQ(n.folderId, u"d1");
    EXPECT_TRUE(derniere("/api/assistant/notes/n2").entete("X-Quorel-Bail").empty());

    // With a token, reading the note carries it in the lease header. No lease is stored for n2,
    // and the read succeeds all the same.
    attendre(api->note(&proprietaire, QStringLiteral("n2"), QStringLiteral("jeton-1")));
    EXPECT_EQ(derniere("/api/assistant/notes/n2").entete("X-Quorel-Bail"), "jeton-1");

    EXPECT_EQ(erreurDe([&] { attendre(api->note(&proprietaire, QStringLiteral("n9"), std::nullopt)); }).statut(), 404);

    // The same identifier is written in two notations. The store is addressed by JSON Pointer,
    // where ~1 stands for a slash, so the key is a/b; in the request path the slash must become
    // %2F, otherwise it would split the identifier into two path segments.
    serveur.deposer("/notes/a~1b", R"({"id":"a/b","title":"Barre","text":"","version":1})");
    EXPECT_EQ(attendre(api->note(&proprietaire, QStringLiteral("a/b"), std::nullopt)).title, u"Barre");
    EXPECT_EQ(serveur.requetes().back().chemin, "/api/assistant/notes/a%2Fb");

    // A scripted answer replaces the server's own. This one is valid JSON with status 200 but has
    // neither text nor version, so the failure must come out as a decoding error and not as a
    // half-filled note.
    serveur.scripter("GET", "/api/assistant/notes/n2", ReponseScriptee{200, R"({"id":"n2","title":"B"})"});
    EXPECT_EQ(erreurDe([&] { attendre(api->note(&proprietaire, QStringLiteral("n2"), std::nullopt)); }).genre(),
              APIError::Genre::decoding);
}

TEST_F(NotesTest, laPageDeLecture) {
    // Each theme is checked at both ends: in the query that the client sends and in the data-theme
    // attribute of the page that comes back.
    for (const auto& [theme, valeur] :
         {std::pair{ThemeDeLecture::clair, "clair"}, std::pair{ThemeDeLecture::sombre, "sombre"}}) {
        const QString html = attendre(api->lectureDeNote(&proprietaire, QStringLiteral("n1"), theme));
        EXPECT_EQ(requeteDe("/api/assistant/notes/n1/lecture"), std::string("theme=") + valeur);
        EXPECT_TRUE(html.contains(QStringLiteral("data-theme=\"") + QString::fromUtf8(valeur)));
        EXPECT_TRUE(html.contains(u"<h1>Réunion d'équipe</h1>"));
    }
}

namespace {

// Le document Word écrit dans un dossier temporaire et lu par ce script Python
// (l'archive en argument) : ce qu'il écrit, ou rien sans python3. Un script qui
// échoue est une faute du test.
std::optional<QString> lireLeDocx(const QByteArray& octets, const QString& script) {
    // An absent interpreter gives an empty optional, which lets the calling test skip itself.
    // GTEST_SKIP returns from the function it stands in, so it has to be used in the test body and
    // not here.
    if (QStandardPaths::findExecutable(u"python3"_qs).isEmpty())
        return std::nullopt;
    // The directory is deleted when this object is destroyed, so it must live until the script has
    // finished reading the archive.
    QTemporaryDir dossier;
    QFile f(dossier.filePath(u"note.docx"_qs));
    // When the file cannot be opened, the result is an empty string inside a filled optional, not
    // an empty optional: the test must fail here, whereas an empty optional would make the caller
    // skip it.
    if (!f.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "l'archive ne s'écrit pas";
        return QString();
    }
    f.write(octets);
    // Closing flushes the buffered bytes to disk. It has to happen before the process starts, or
    // Python could open a truncated archive.
    f.close();
    QProcess python;
    // The script is passed with -c and the archive path comes after it, so the script finds the
    // path in sys.argv[1]. The arguments go as a list with no shell in between, so quotes and line
    // breaks in the script need no escaping.
    python.start(u"python3"_qs, {u"-c"_qs, script, f.fileName()});
    // The wait is limited to 20 seconds. A failed assert in the script ends Python with a non-zero
    // exit code, and the next check then prints its traceback from standard error.
    EXPECT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput());
}

}  // namespace

// La page du mode lecture : la note elle-même, mise en forme (titres,
// paragraphes, listes, tableau), son titre une fois ; rien de ce qu'elle porte
// en HTML ni d'adresse d'un autre schéma ne devient du HTML.
TEST_F(NotesTest, laPageDeLectureMetLaNoteEnFormeSansRienLaisserPasser) {
    // Each part of the text exercises one rule: a title with quotes and a tag, a single line break
    // inside a paragraph, a checked task, an escaped pipe in a cell, a row that is too short, raw
    // HTML, an HTML comment, and links of several schemes. Building the object and dumping it
    // leaves the JSON escaping to the library.
    serveur.deposer(
        "/notes/n8",
        nlohmann::json{
            {"id", "n8"},
            {"title", "Plan \"<b>\""},
            {"version", 1},
            {"text",
             "## Ordre du jour\n\nPremière ligne\nseconde ligne\n\nAutre paragraphe\n\n- lait\n- [x] pain\n\n"
             "| Poste | Montant |\n|---|---:|\n| Salle \\| café | 120 |\n| <i>x</i> |\n\n"
             "<script>document.title='pris'</script>\n\n<img src=x onerror=alert(1)>\n\n"
             "<!-- {\"id\":\"b1\",\"couleur\":\"rouge\"} -->\n"
             "[web](https://exemple.org/a?b=1&c=2) [courriel](mailto:zoe@example.org) [note](/assistant/notes/n2) "
             "[piège](javascript:alert(1)) [données](data:text/html,x) [ailleurs](//evil.example) "
             "[guillemet](https://exemple.org/\"onmouseover=x)\n\n```\nif (a < b)\n\n  rendre;\n```"}}
            .dump());
    const QString html = attendre(api->lectureDeNote(&proprietaire, u"n8"_qs, ThemeDeLecture::sombre));
    // Counting matters for the title: contains would still pass if the heading were written twice.
    const auto compter = [&](const QString& aiguille) { return html.count(aiguille); };
    EXPECT_EQ(compter(u"<h1>"_qs), 1) << html.toStdString();
    // These fragments fix the exact output. A lone line break becomes a space, the escaped pipe
    // becomes a plain one, and the short row gains an empty cell to match the two columns. Web,
    // mail and local note links keep their address with & escaped. The four refused links keep
    // only their label as text, including the one whose address contains a double quote, which
    // could otherwise close the attribute.
    for (const QString& attendu : {
             u"data-theme=\"sombre\""_qs,
             u"<title>Plan &quot;&lt;b&gt;&quot;</title>"_qs,
             u"<h1>Plan &quot;&lt;b&gt;&quot;</h1><h2>Ordre du jour</h2>"_qs,
             u"<p>Première ligne seconde ligne</p><p>Autre paragraphe</p>"_qs,
             u"<ul><li>lait</li><li class=\"tache\"><input type=\"checkbox\" disabled checked> pain</li></ul>"_qs,
             u"<table><thead><tr><th>Poste</th><th>Montant</th></tr></thead><tbody><tr><td>Salle | café</td>"
             "<td>120</td></tr><tr><td>&lt;i&gt;x&lt;/i&gt;</td><td></td></tr></tbody></table>"_qs,
             u"<p>&lt;script&gt;document.title='pris'&lt;/script&gt;</p>"_qs,
             u"<p>&lt;img src=x onerror=alert(1)&gt;</p>"_qs,
             u"<a href=\"https://exemple.org/a?b=1&amp;c=2\">web</a>"_qs,
             u"<a href=\"mailto:zoe@example.org\">courriel</a>"_qs,
             u"<a href=\"/assistant/notes/n2\">note</a>"_qs,
             u" piège données ailleurs guillemet</p>"_qs,
             u"<pre><code>if (a &lt; b)\n\n  rendre;</code></pre>"_qs,
             u"default-src 'none'"_qs,
         })
        EXPECT_TRUE(html.contains(attendu)) << attendu.toStdString() << "\n" << html.toStdString();
    // Aucune balise que la note aurait portée, aucune page d'essai.
    for (const QString& jamais :
         {u"<script"_qs, u"<img"_qs, u"<i>"_qs, u"javascript:"_qs, u"data:text"_qs, u"//evil"_qs, u"onmouseover"_qs,
          u"<pre>##"_qs, u"couleur"_qs, u"Une autre note"_qs, u"Envoyer"_qs, u"<iframe"_qs, u"refresh"_qs})
        EXPECT_FALSE(html.contains(jamais)) << jamais.toStdString();
}

// Un tableau s'exporte en tableau : en HTML ses lignes et cellules, dans Word
// un vrai tableau (w:tbl), l'en-tête en gras, une ligne courte complétée.
TEST_F(NotesTest, unTableauSExporteEnTableau) {
    // The table covers what the export has to absorb: alignment marks in the separator line, bold
    // inside a header cell, and a row with one cell out of two. A second table ends the note, so
    // the end of the text is tested with no paragraph after it.
    serveur.deposer("/notes/n7", nlohmann::json{{"id", "n7"},
                                                {"title", "Devis"},
                                                {"version", 1},
                                                {"text",
                                                 "Avant\n\n| Poste | **Montant** |\n| :-- | --: |\n"
                                                 "| Salle | 120 |\n| Café |\n\nAprès\n\n| A | B |\n|---|---|\n"
                                                 "| 1 | 2 |"}}
                                     .dump());
    // The HTML form is checked first and needs no outside tool, so these checks have already run
    // when the Word part is skipped for lack of Python.
    const auto html = attendre(api->exporterNote(&proprietaire, u"n7"_qs, u"html"_qs));
    // The whole run from one paragraph to the next is compared as a single string, which proves
    // the order and that nothing slips in between. The Café row must come out with a second, empty
    // cell.
    EXPECT_TRUE(html.octets.contains(
        "<p>Avant</p><table><thead><tr><th>Poste</th><th><strong>Montant</strong></th></tr></thead><tbody>"
        "<tr><td>Salle</td><td>120</td></tr><tr><td>Café</td><td></td></tr></tbody></table><p>Après</p>"))
        << html.octets.toStdString();
    // A leftover pipe in front of a cell would mean that the table source had also been copied as
    // plain text.
    EXPECT_FALSE(html.octets.contains("| Salle")) << html.octets.toStdString();

    const auto docx = attendre(api->exporterNote(&proprietaire, u"n7"_qs, u"docx"_qs));
    // Le corps dans l'ordre : un paragraphe « P|texte », un tableau « T » puis
    // ses lignes « R » et leurs cellules « C|texte » (« C*| » en gras).
    const auto lu = lireLeDocx(docx.octets,
                               uR"py(
import sys, zipfile, xml.etree.ElementTree as ET
w = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
doc = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("word/document.xml"))
corps = doc.find(w + "body")
texte = lambda e: "".join(t.text or "" for t in e.iter(w + "t"))
for e in corps:
    if e.tag == w + "p":
        print("P|" + texte(e))
    elif e.tag == w + "tbl":
        print("T" + str(len(e.findall(w + "tblGrid/" + w + "gridCol"))))
        for r in e.findall(w + "tr"):
            print("R")
            for c in r.findall(w + "tc"):
                assert c.find(w + "p") is not None
                gras = c.find(".//" + w + "b") is not None
                print("C" + ("*" if gras else "") + "|" + texte(c))
)py"_qs);
    // The skip applies only to what follows; a failure already recorded above for the HTML still
    // counts.
    if (!lu)
        GTEST_SKIP() << "pas de python3 pour relire l'archive";
    // T2 is a table whose grid declares two columns, and R opens a row. The Café row ends with C|
    // because its missing cell is added empty. Header cells carry a star since they are bold, even
    // Poste, which has no bold marks in the note. The final P| is an empty paragraph that closes
    // the body after the last table.
    EXPECT_EQ(*lu,
              u"P|Devis\nP|Avant\nT2\nR\nC*|Poste\nC*|Montant\nR\nC|Salle\nC|120\nR\nC|Café\nC|\nP|Après\n"
              "T2\nR\nC*|A\nC*|B\nR\nC|1\nC|2\nP|\n"_qs);
}

TEST_F(NotesTest, exporterUneNote) {
    // The file name comes from the title and keeps its accent and apostrophe. Since the text does
    // not begin with the title, the export puts it on top as a level-one heading.
    const auto md = attendre(api->exporterNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("md")));
    EXPECT_EQ(requeteDe("/api/assistant/notes/n1/export"), "format=md");
    EXPECT_EQ(md.nom, u"Réunion d'équipe.md");
    EXPECT_EQ(md.type, u"text/markdown; charset=utf-8");
    EXPECT_EQ(md.octets, QByteArray("# Réunion d'équipe\n\nLa lune se lève."));

    // Sans Content-Disposition : "note." suivi du format ; un corps qui n'est pas
    // du JSON n'est jamais une erreur de décodage.
    serveur.scripter("GET", "/api/assistant/notes/n1/export",
                     ReponseScriptee{200, std::string("PK\x03\x04\xff", 5), {{"Content-Type", "application/zip"}}});
    // The scripted answer has no file name header, so the client builds the name from the format
    // that was asked for. The type is still taken from the answer, here application/zip.
    const auto docx = attendre(api->exporterNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("docx")));
    EXPECT_EQ(docx.nom, u"note.docx");
    EXPECT_EQ(docx.type, u"application/zip");
    // The byte 0xFF cannot occur in valid UTF-8, so any detour through text would alter it.
    // Comparing all five bytes shows that the body is handed over raw.
    EXPECT_EQ(docx.octets, QByteArray("PK\x03\x04\xff", 5));

    // Un format ne change pas la requête : il y reste une seule valeur.
    EXPECT_EQ(erreurDe([&] {
                  // The scripted answer served once, so this call reaches the server's own logic
                  // again, which refuses the unknown format with 400. The next check shows why:
                  // the ampersand and equals sign were escaped, so the server saw one odd format
                  // and not a second parameter.
                  attendre(api->exporterNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("md&format=html")));
              }).statut(),
              400);
    EXPECT_EQ(requeteDe("/api/assistant/notes/n1/export"), "format=md%26format%3Dhtml");
}

// Chaque export s'ouvre dans son programme et ressemble à la note : le titre
// une fois, les titres, listes et tâches mis en forme, un vrai document Word.
TEST_F(NotesTest, lesExportsDisentLeTitreUneFoisEtMettentEnForme) {
    // The text already opens with its own title, so an export that added the title blindly would
    // show it twice. The list also moves from bullets to a number with no blank line, and the last
    // paragraph spans two lines and contains a bare tag.
    serveur.deposer("/notes/n9", nlohmann::json{{"id", "n9"}, {"title", "Plan"}, {"version", 1},
                                                {"text", "# Plan\n\n## Ordre du jour\n\n- lait\n- [ ] appeler Léa\n"
                                                         "- [x] réserver\n1. un\n\nUn **gras** et `code` <b>\n"
                                                         "sur deux lignes\n"}}
                                      .dump());
    const auto compter = [](const QByteArray& botte, const char* aiguille) { return botte.count(aiguille); };

    const auto md = attendre(api->exporterNote(&proprietaire, u"n9"_qs, u"md"_qs));
    // The existing heading is kept where it is; the count that follows confirms that no second
    // copy was added.
    EXPECT_TRUE(md.octets.startsWith("# Plan\n\n## Ordre du jour")) << md.octets.toStdString();
    EXPECT_EQ(compter(md.octets, "Plan"), 1);

    const auto html = attendre(api->exporterNote(&proprietaire, u"n9"_qs, u"html"_qs));
    const QByteArray& h = html.octets;
    // A single heading must hold the title, although both the note's title field and its first
    // line provide it.
    EXPECT_EQ(compter(h, "<h1>"), 1) << h.toStdString();
    EXPECT_EQ(compter(h, "Plan"), 2) << h.toStdString();  // le <title> et le <h1>
    EXPECT_FALSE(h.contains("<pre>"));
    EXPECT_FALSE(h.contains("## ")) << h.toStdString();
    // The fragment with </ul><ol> shows that a change of marker closes one list and opens the
    // other. The bare tag must be escaped, while bold and code become real elements, and the two
    // source lines join with a space. The last two entries check the print format and the font.
    for (const char* attendu :
         {"<h1>Plan</h1>", "<h2>Ordre du jour</h2>", "<ul><li>lait</li>", "<input type=\"checkbox\" disabled> appeler Léa",
          "<input type=\"checkbox\" disabled checked> réserver", "</ul><ol><li>un</li></ol>",
          "<p>Un <strong>gras</strong> et <code>code</code> &lt;b&gt; sur deux lignes</p>", "@page{size:A4;margin:2cm}",
          "font:15px/1.55 sans-serif"})
        EXPECT_TRUE(h.contains(attendu)) << attendu << "\n" << h.toStdString();

    // Le document Word : une archive que lit le zip de Python, ses parties OOXML,
    // et le texte de la note, titre compris une seule fois.
    const auto docx = attendre(api->exporterNote(&proprietaire, u"n9"_qs, u"docx"_qs));
    EXPECT_EQ(docx.nom, u"Plan.docx");
    // PK followed by 3 and 4 is the signature of a ZIP entry, the container of a Word document.
    // This is asserted before the script runs, so a wrong body stops the test here instead of
    // producing a Python traceback.
    ASSERT_TRUE(docx.octets.startsWith("PK\x03\x04"));
    // The script first checks the archive as a whole: every checksum must match, the five parts
    // must exist, and each part must parse as XML. Then it prints one line per paragraph, its
    // style or a dash when it has none, followed by its text.
    const auto lu = lireLeDocx(docx.octets,
                               uR"py(
import sys, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
noms = set(z.namelist())
for n in ("[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml", "word/_rels/document.xml.rels"):
    assert n in noms, n
for n in noms:
    ET.fromstring(z.read(n))
w = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
doc = ET.fromstring(z.read("word/document.xml"))
for p in doc.iter(w + "p"):
    style = p.find(w + "pPr/" + w + "pStyle")
    print((style.get(w + "val") if style is not None else "-") + "|" + "".join(t.text or "" for t in p.iter(w + "t")))
)py"_qs);
    if (!lu)
        GTEST_SKIP() << "pas de python3 pour relire l'archive";
    // Headings use the styles Titre1 and Titre2. List items are unstyled paragraphs whose marker
    // and tab are part of the text itself, since the script only collects text elements: a bullet,
    // an empty or ticked box, or the number. The title appears in the first line only.
    EXPECT_EQ(*lu,
              u"Titre1|Plan\nTitre2|Ordre du jour\n-|•\tlait\n-|☐\tappeler Léa\n-|☑\tréserver\n-|1.\tun\n"
              "-|Un gras et code <b> sur deux lignes\n"_qs);
}

// Sans titre en tête de son texte, l'export le met, une fois ; une note sans nom s'y appelle « Sans titre ».
TEST_F(NotesTest, lExportMarkdownMetLeTitreQuiManque) {
    struct Cas {
        const char* titre;
        const char* texte;
        const char* attendu;
    };
    // Leading blank lines are dropped before the first heading is looked at, so the second row
    // does not gain a duplicate. A level-two heading does not count as the title, so Budget is
    // added above Partie. The placeholder Nouvelle note and an empty title both become Sans titre.
    const Cas cas[] = {
        {"Budget", "Chiffres", "# Budget\n\nChiffres"},
        {"Budget", "\n\n# Budget\n\nChiffres", "# Budget\n\nChiffres"},
        {"Budget", "## Partie\n\nChiffres", "# Budget\n\n## Partie\n\nChiffres"},
        {"Nouvelle note", "", "# Sans titre\n\n"},
        {"", "Texte", "# Sans titre\n\nTexte"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        // The same identifier is deposited again on each pass, which replaces the whole note, so
        // nothing from the previous row remains.
        serveur.deposer("/notes/n8",
                        nlohmann::json{{"id", "n8"}, {"title", c.titre}, {"text", c.texte}, {"version", 1}}.dump());
        EXPECT_EQ(attendre(api->exporterNote(&proprietaire, u"n8"_qs, u"md"_qs)).octets, QByteArray(c.attendu));
    }
}

TEST_F(NotesTest, laTranscriptionParPages) {
    // Five turns, numbered from 0, and one separator placed before turn 3. Some turns have no
    // speaker or no time, and one carries a side instead, so decoding must cope with those fields
    // being absent.
    serveur.deposer("/transcriptions/n1", R"({"intervenants":2,"tours":[
        {"locuteur":"Ana","texte":"un","t0":0},{"locuteur":"Léo","texte":"deux","t0":1.5},
        {"locuteur":"Ana","texte":"trois"},{"texte":"quatre"},{"texte":"cinq","cote":"droite"}],
        "separateurs":[{"avantTour":3,"libelle":"10:05"}]})");
    struct Cas {
        const char* nom;
        std::optional<qint64> depuis, limite;
        const char* requete;
        qint64 debut;
        QStringList textes;
        std::optional<qint64> suite;
        int separateurs;
    };
    // A negative start counts from the end: -2 out of 5 turns gives 3. A page starting at 0 with
    // limit 2 announces that the next one starts at 2. The separator before turn 3 is returned
    // only when the page covers that turn, so it is missing from the second row.
    const Cas cas[] = {
        {"les derniers tours", -2, 200, "depuis=-2&limite=200", 3, {"quatre", "cinq"}, std::nullopt, 1},
        {"depuis le début", 0, 2, "depuis=0&limite=2", 0, {"un", "deux"}, 2, 0},
        {"sans rien", std::nullopt, std::nullopt, "", 0, {"un", "deux", "trois", "quatre", "cinq"}, std::nullopt, 1},
    };
    for (const auto& c : cas) {
        const TranscriptionServie p =
            attendre(api->transcriptionDeNote(&proprietaire, QStringLiteral("n1"), c.depuis, c.limite));
        EXPECT_EQ(requeteDe("/api/assistant/notes/n1/transcription"), c.requete) << c.nom;
        // The start returned is the resolved position, not the value sent: -2 goes out and 3 comes
        // back. The total and the number of speakers describe the whole transcription, whatever
        // the page.
        EXPECT_EQ(p.depuis, c.debut) << c.nom;
        EXPECT_EQ(p.total, 5) << c.nom;
        EXPECT_EQ(p.intervenants, 2) << c.nom;
        EXPECT_EQ(p.suite, c.suite) << c.nom;
        EXPECT_EQ(p.separateurs.size(), c.separateurs) << c.nom;
        QStringList textes;
        for (const auto& tour : p.tours)
            textes << tour.texte;
        EXPECT_EQ(textes, c.textes) << c.nom;
    }
}

TEST_F(NotesTest, lesAnnexesPageParPage) {
    struct Cas {
        std::optional<QString> kind;
        qint64 offset;
        const char* requete;
    };
    // Offset 0 and an empty kind are left out of the query, so the first two rows send the same
    // request. A kind with reserved characters must stay a single value.
    const Cas cas[] = {
        {std::nullopt, 0, ""},
        {t(""), 0, ""},
        {t("transcription"), 1500, "kind=transcription&offset=1500"},
        {std::nullopt, 5, "offset=5"},
        {t("a&b=c"), 0, "kind=a%26b%3Dc"},
    };
    // The text is 2500 characters long, and every seventh one is an é, which takes two bytes in
    // UTF-8. There are 358 of them, hence 2858 bytes. Offsets counted in bytes would therefore
    // drift away from offsets counted in characters, and a page could even cut an é in two.
    QString texte;
    for (int i = 0; i < 2500; ++i)
        texte += QChar(i % 7 == 0 ? u'é' : u'a' + i % 26);
    serveur.deposer("/annexes/n1", J{{"transcription", texte.toStdString()}}.dump());
    for (const auto& c : cas) {
        // The request is recorded even when the answer is an error, which is why the call can fail
        // without harm to the checks below.
        try {
            attendre(api->annexeDeNote(&proprietaire, QStringLiteral("n1"), c.kind, c.offset));
        } catch (const APIError&) {
            // Un genre inconnu est refusé : seule la requête compte ici.
        }
        const auto r = serveur.requetes().back();
        EXPECT_EQ(r.chemin, "/api/assistant/notes/n1/annexe");
        EXPECT_EQ(r.requete, c.requete);
    }

    // Lue page par page, l'annexe se recompose entière.
    QString relu;
    qint64 offset = 0;
    // The bound stops the loop if the server kept announcing a further page. Should it run out
    // before the end, the text gathered would be too short and the final comparison would fail.
    for (int page = 0; page < 5; ++page) {
        const AnnexeNote a =
            attendre(api->annexeDeNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("transcription"), offset));
        // The size reported is 2500, the number of characters, on every page, and the offset
        // returned must be the one just requested.
        EXPECT_EQ(a.chars, 2500);
        EXPECT_EQ(a.offset, offset);
        relu += a.texte;
        if (!a.suite.value_or(false))
            break;
        // A page that announces a continuation must also say where it begins; the assertion comes
        // before the optional is read.
        ASSERT_TRUE(a.next);
        offset = *a.next;
    }
    EXPECT_EQ(relu, texte);
    // The store has only a transcription for this note, so another kind is answered with 404
    // instead of an empty page.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->annexeDeNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("notes"), 0));
              }).statut(),
              404);
}

TEST_F(NotesTest, relancerLaTranscription) {
    // A note that is not marked as restartable is refused with 409. The same call succeeds once
    // the mark is deposited in the store.
    EXPECT_EQ(erreurDe([&] { attendre(api->relancerTranscription(&proprietaire, QStringLiteral("n1"))); }).statut(),
              409);
    serveur.deposer("/notes/n1/transcriptionRelancable", "true");
    const NoteDetail n = attendre(api->relancerTranscription(&proprietaire, QStringLiteral("n1")));
    const auto r = derniere("/api/assistant/notes/reunions/n1/transcription");
    EXPECT_EQ(r.methode, "POST");
    EXPECT_EQ(r.corps, "{}");
    // The note returned no longer carries the mark: a restart uses it up, so the caller can update
    // its display from this answer without reading the note again.
    EXPECT_EQ(n.transcriptionRelancable, false);
}

// ---- Écriture ----

TEST_F(NotesTest, creerUneNote) {
    struct Cas {
        const char* nom;
        API::NouvelleNote nouvelle;
        const char* corps;
    };
    // An empty text is sent, because it is a value, while fields left without a value are omitted.
    // The false given here does not appear in the expected body either: it is treated as nothing
    // to send.
    API::NouvelleNote bibliotheque{t("Nouvelle note"), t(""), t("d1"), std::nullopt, false, std::nullopt};
    API::NouvelleNote reunion{};
    // J keeps keys in the order they are written, so source stays ahead of id in the body. The
    // plain json type sorts its keys and would put id first, which would break the exact
    // comparison.
    reunion.evenement = J{{"source", "agenda"}, {"id", "ev1"}};
    const Cas cas[] = {
        {"de la bibliothèque", bibliotheque, R"({"title":"Nouvelle note","text":"","folderId":"d1"})"},
        {"d'une réunion", reunion, R"({"evenement":{"source":"agenda","id":"ev1"}})"},
        {"vide", API::NouvelleNote{}, "{}"},
    };
    for (const auto& c : cas) {
        const API::NoteCreee creee = attendre(api->creerNote(&proprietaire, c.nouvelle));
        EXPECT_EQ(derniere("/api/assistant/notes").corps, c.corps) << c.nom;
        ASSERT_TRUE(creee.note) << c.nom;
        // The identifier is given twice, beside the note and inside it. Both must agree, and the
        // store must hold a note under that same identifier.
        EXPECT_EQ(creee.note->id, creee.id) << c.nom;
        EXPECT_EQ(magasin("/notes/" + creee.id.toStdString() + "/id"), creee.id.toStdString()) << c.nom;
    }
}

TEST_F(NotesTest, uneNoteSansTitreSeGardeCommeElleSeMontre) {
    // Le titre d'attente de la création n'est pas gardé : la note est « Sans titre »
    // partout, et son texte n'en porte pas d'autre. Un titre donné reste tel quel.
    struct Cas {
        const char* titre;
        const char* garde;
    };
    // The placeholder is recognised whatever its case and surrounding blanks, and an empty title
    // is treated in the same way. Trimming serves the comparison only: the spaces around Budget
    // 2027 are kept in what is stored.
    const Cas cas[] = {
        {"Nouvelle note", "Sans titre"}, {"  nouvelle NOTE ", "Sans titre"}, {"", "Sans titre"},
        {"Sans titre", "Sans titre"},    {"Budget", "Budget"},               {" Budget 2027 ", " Budget 2027 "},
    };
    for (const auto& c : cas) {
        const API::NoteCreee creee = attendre(api->creerNote(
            &proprietaire, API::NouvelleNote{t(c.titre), t(""), std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
        ASSERT_TRUE(creee.note) << c.titre;
        // The title is checked in the answer and again in the store, so the two cannot drift
        // apart, for instance if only the answer were tidied up.
        EXPECT_EQ(creee.note->title, QString::fromUtf8(c.garde)) << c.titre;
        EXPECT_EQ(magasin("/notes/" + creee.id.toStdString() + "/title"), c.garde) << c.titre;
    }
}

TEST_F(NotesTest, unDossierQuiDemandeConfirmation) {
    // The entry is keyed by the folder identifier, partage. Its presence makes the server ask for
    // confirmation before a note enters that folder.
    serveur.deposer(
        "/notesConfirmations/partage",
        R"({"titre":"Ranger dans un dossier partagé ?","description":"Tous les membres la verront.","action":"Ranger"})");
    API::NouvelleNote nouvelle{t("Nouvelle note"), t(""), t("partage"), std::nullopt, std::nullopt, std::nullopt};
    const APIError e = erreurDe([&] { attendre(api->creerNote(&proprietaire, nouvelle)); });
    // The typed refusal is derived from the error and may be empty, hence the assertion before its
    // code is read. The texts to show the user are in the raw body of the error, under
    // confirmation.
    const auto refus = RefusDeServeur::depuis(e);
    ASSERT_TRUE(refus);
    EXPECT_EQ(refus->code, u"confirmation_requise");
    EXPECT_EQ(J::parse(e.corps().toStdString())["confirmation"]["action"], "Ranger");

    // Confirming means sending the same request again with the flag set; no token links the two
    // calls.
    nouvelle.confirme = true;
    attendre(api->creerNote(&proprietaire, nouvelle));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/notes"))["confirme"], true);

    // Le rangement demande la même confirmation.
    API::PatchNote patch;
    patch.folderId = QStringLiteral("partage");
    // Filing an existing note goes through the same two steps, and the first attempt must fail
    // with 409. The store is checked only after the confirmed attempt.
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->rangerNote(&proprietaire, QStringLiteral("n1"), patch, std::nullopt, false));
              }).statut(),
              409);
    patch.confirme = true;
    const RangementRendu r = attendre(api->rangerNote(&proprietaire, QStringLiteral("n1"), patch, std::nullopt, false));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(magasin("/notes/n1/folderId"), "partage");
}

TEST_F(NotesTest, lesEntetesDeLEnregistrement) {
    struct Cas {
        const char* nom;
        std::optional<QString> bail, version;
        const char* bailEnvoye;
        const char* versionEnvoyee;
    };
    // Each header is sent only when its value is given, and an absent header reads as an empty
    // string. The tokens match no stored lease, and the save goes through: only a live lease held
    // by someone else blocks it.
    const Cas cas[] = {
        {"ni bail ni version", std::nullopt, std::nullopt, "", ""},
        {"bail et version", t("jeton-1"), t("1"), "jeton-1", "1"},
        {"bail seul", t("jeton-1"), std::nullopt, "jeton-1", ""},
    };
    for (const auto& c : cas) {
        // Each save raises the version, so it is put back to 1 before every case. Without this,
        // the first save would leave version 2, and the second case, which sends 1, would end in a
        // conflict.
        serveur.deposer("/notes/n1/version", "1");
        attendre(api->enregistrerNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("# T\n\ncorps"), c.bail,
                                      c.version));
        const auto r = derniere("/api/assistant/notes/n1");
        EXPECT_EQ(r.methode, "PUT") << c.nom;
        EXPECT_EQ(r.corps, R"({"text":"# T\n\ncorps"})") << c.nom;
        EXPECT_EQ(r.entete("X-Quorel-Bail"), c.bailEnvoye) << c.nom;
        EXPECT_EQ(r.entete("X-Quorel-Version"), c.versionEnvoyee) << c.nom;
        // A full save does not ask for merging. Only the calls that take a merge flag send this
        // header.
        EXPECT_EQ(r.entete("X-Quorel-Fusion"), "") << c.nom;
    }
}

TEST_F(NotesTest, enregistrerSousBailEtVersion) {
    // Saving against version 1, the current one, stores the text and returns version 2, which the
    // caller must use for its next save.
    const auto v2 = attendre(api->enregistrerNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("un"),
                                                  std::nullopt, QStringLiteral("1")));
    EXPECT_EQ(v2, u"2");
    EXPECT_EQ(magasin("/notes/n1/text"), "un");

    // Une version dépassée : la note a changé ailleurs.
    const APIError conflit = erreurDe([&] {
        attendre(api->enregistrerNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("deux"), std::nullopt,
                                      QStringLiteral("1")));
    });
    EXPECT_EQ(conflit.statut(), 409);
    // The status alone does not tell a version conflict from a lost lease, since both are 409.
    // This helper makes the distinction, and the store shows that the refused text was not
    // written.
    EXPECT_TRUE(estModifieeAilleurs(conflit));
    EXPECT_EQ(magasin("/notes/n1/text"), "un");

    // Le bail est à un autre : refus 409 qui nomme le titulaire, sans être un conflit de version.
    bailAilleurs("n1");
    // The version sent is the current one, so the lease is the only possible reason for the
    // refusal.
    const APIError perdu = erreurDe([&] {
        attendre(api->enregistrerNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("trois"),
                                      QStringLiteral("moi"), *v2));
    });
    EXPECT_EQ(perdu.statut(), 409);
    EXPECT_FALSE(estModifieeAilleurs(perdu));
    EXPECT_TRUE(perdu.errorDescription().contains(u"ouverte en modification sur Mac · fenêtre"));
    // The same text and version pass with the token of the live lease, and the version moves from
    // 2 to 3.
    const auto avecLeBail = attendre(api->enregistrerNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("trois"),
                                                          QStringLiteral("autre"), *v2));
    EXPECT_EQ(avecLeBail, u"3");

    struct Reponse {
        const char* corps;
        bool lisible;
    };
    // Each row is a body served with status 200. A missing or null version is accepted and gives
    // no version back. Invalid JSON is a decoding error, and so is a version sent as a number,
    // since it is expected as text. Scripted answers also bypass the lease still stored for this
    // note.
    for (const auto& [corps, lisible] : {Reponse{"{}", true}, Reponse{R"({"version":null})", true},
                                         Reponse{"pas du json", false}, Reponse{R"({"version":3})", false}}) {
        serveur.scripter("PUT", "/api/assistant/notes/n1", ReponseScriptee{200, corps});
        if (lisible)
            EXPECT_EQ(attendre(api->enregistrerNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("x"),
                                                    std::nullopt, std::nullopt)),
                      std::nullopt)
                << corps;
        else
            EXPECT_EQ(erreurDe([&] {
                          attendre(api->enregistrerNote(&proprietaire, QStringLiteral("n1"), QStringLiteral("x"),
                                                        std::nullopt, std::nullopt));
                      }).genre(),
                      APIError::Genre::decoding)
                << corps;
    }
}

// A patch distinguishes leaving a field alone from clearing it: an unset field is omitted, while a
// key named in effacer is sent as null.
TEST(PatchNote, lEncodage) {
    struct Cas {
        const char* nom;
        API::PatchNote patch;
        const char* attendu;
    };
    API::PatchNote racine;
    racine.effacer = {QStringLiteral("folderId")};
    // A name in effacer that is not a key of the patch is dropped, so it cannot put an arbitrary
    // key into the body.
    API::PatchNote inconnu;
    inconnu.effacer = {QStringLiteral("dossier")};
    API::PatchNote titre;
    titre.title = QStringLiteral("Nouveau \"titre\"");
    // Only a true confirmation is sent; false encodes exactly like an unset value.
    API::PatchNote confirmeFaux;
    confirmeFaux.confirme = false;
    API::PatchNote dossierConfirme;
    dossierConfirme.folderId = QStringLiteral("d1");
    dossierConfirme.confirme = true;
    const Cas cas[] = {
        {"vers la racine", racine, R"({"folderId":null})"},
        {"un nom qui n'est pas une clé", inconnu, "{}"},
        {"titre seul", titre, R"({"title":"Nouveau \"titre\""})"},
        {"confirme faux n'est pas envoyé", confirmeFaux, "{}"},
        {"dossier confirmé", dossierConfirme, R"({"folderId":"d1","confirme":true})"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Json::encoder(c.patch), QByteArray(c.attendu)) << c.nom;
}

TEST_F(NotesTest, renommerEtRanger) {
    struct Cas {
        const char* nom;
        std::optional<QString> bail;
        bool fusion;
        const char* bailEnvoye;
        const char* fusionEnvoyee;
    };
    // The merge flag becomes the header value operations and is independent of the body, which is
    // the same in both rows.
    const Cas cas[] = {
        {"depuis la bibliothèque", std::nullopt, false, "", ""},
        {"depuis l'éditeur collaboratif", t("jeton-1"), true, "jeton-1", "operations"},
    };
    for (const auto& c : cas) {
        API::PatchNote patch;
        patch.title = QStringLiteral("Compte rendu");
        attendre(api->modifierNote(&proprietaire, QStringLiteral("n1"), patch, c.bail, c.fusion));
        const auto r = derniere("/api/assistant/notes/n1");
        EXPECT_EQ(r.methode, "PATCH") << c.nom;
        EXPECT_EQ(r.corps, R"({"title":"Compte rendu"})") << c.nom;
        EXPECT_EQ(r.entete("X-Quorel-Bail"), c.bailEnvoye) << c.nom;
        EXPECT_EQ(r.entete("X-Quorel-Fusion"), c.fusionEnvoyee) << c.nom;
    }
    EXPECT_EQ(magasin("/notes/n1/title"), "Compte rendu");

    // modifierNote ne lit pas la réponse ; rangerNote la décode.
    serveur.scripter("PATCH", "/api/assistant/notes/n1", ReponseScriptee{200, "pas du json"});
    // The scripted body is not JSON and the call must still succeed, because a rename looks only
    // at the status.
    API::PatchNote titre;
    titre.title = QStringLiteral("X");
    attendre(api->modifierNote(&proprietaire, QStringLiteral("n1"), titre, std::nullopt, false));

    API::PatchNote dansD2;
    dansD2.folderId = QStringLiteral("d2");
    // Filing, by contrast, decodes the answer and returns the updated note, so the new folder can
    // be read from it directly.
    const RangementRendu range =
        attendre(api->rangerNote(&proprietaire, QStringLiteral("n2"), dansD2, std::nullopt, false));
    EXPECT_TRUE(range.ok);
    ASSERT_TRUE(range.note);
    EXPECT_EQ(range.note->folderId, u"d2");
    API::PatchNote versLaRacine;
    // Moving back to the root is an explicit clearing: the body must contain null. Leaving
    // folderId unset would send nothing and keep the note in d2.
    versLaRacine.effacer = {QStringLiteral("folderId")};
    attendre(api->rangerNote(&proprietaire, QStringLiteral("n2"), versLaRacine, std::nullopt, false));
    EXPECT_EQ(derniere("/api/assistant/notes/n2").corps, R"({"folderId":null})");
    EXPECT_TRUE(magasin("/notes/n2/folderId").is_null());

    // Un renommage refusé 409 « modifiee_ailleurs » se lève comme tout autre 409.
    serveur.scripter("PATCH", "/api/assistant/notes/n1",
                     ReponseScriptee{409, R"({"message":"Modifiée ailleurs.","code":"modifiee_ailleurs"})"});
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->modifierNote(&proprietaire, QStringLiteral("n1"), titre, std::nullopt, false));
              }).statut(),
              409);
    // Here the 409 comes from the server's own lease check and not from a script: another holder
    // has the note, and the token sent is not theirs.
    bailAilleurs("n1");
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->modifierNote(&proprietaire, QStringLiteral("n1"), titre, QStringLiteral("moi"), false));
              }).statut(),
              409);
}

// Ranger une note ne la date pas comme une modification ; la renommer, si.
TEST_F(NotesTest, rangerUneNoteGardeSaDateEtSaPlace) {
    // Timestamps in this fixed-width UTC form sort as text in the same order as in time, which the
    // greater-than check at the end of the test relies on.
    const std::string avant = "2026-03-04T10:00:00.000Z";
    // The store takes JSON text, so the bare string goes through dump to gain its quotes.
    serveur.deposer("/notes/n2/updatedAt", J(avant).dump());
    // This note is one day newer than n2. If filing n2 refreshed its date, n2 would move ahead of
    // n4 in the list.
    serveur.deposer("/notes/n4", J{{"id", "n4"}, {"title", "Plus récente"}, {"text", ""}, {"version", 1},
                                   {"updatedAt", "2026-03-05T10:00:00.000Z"}}
                                     .dump());
    API::PatchNote dansD2;
    dansD2.folderId = QStringLiteral("d2");
    const RangementRendu range =
        attendre(api->rangerNote(&proprietaire, QStringLiteral("n2"), dansD2, std::nullopt, false));
    ASSERT_TRUE(range.note);
    EXPECT_EQ(range.note->updatedAt, QString::fromStdString(avant));
    EXPECT_EQ(magasin("/notes/n2/updatedAt"), avant);
    // Sa place dans la liste, la plus récente d'abord, ne change pas.
    const VueNotes page = attendre(
        api->arbreNotes(&proprietaire, 0, 50, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false));
    // An absent or empty list stops the test here, before front() is called on it.
    ASSERT_FALSE(page.notes.value_or(QList<ResumeNote>()).isEmpty());
    EXPECT_EQ(page.notes->front().id, u"n4");

    // Le même titre renvoyé n'est pas une modification ; un nouveau titre l'est.
    API::PatchNote memeTitre;
    // Budget is the title n2 already has. The server has to compare before it stamps a new date,
    // otherwise sending an unchanged title would count as an edit.
    memeTitre.title = QStringLiteral("Budget");
    attendre(api->modifierNote(&proprietaire, QStringLiteral("n2"), memeTitre, std::nullopt, false));
    EXPECT_EQ(magasin("/notes/n2/updatedAt"), avant);
    API::PatchNote titre;
    titre.title = QStringLiteral("Budget 2027");
    attendre(api->modifierNote(&proprietaire, QStringLiteral("n2"), titre, std::nullopt, false));
    EXPECT_GT(magasin("/notes/n2/updatedAt").get<std::string>(), avant);
}

// La note servie porte sa propre date : celle de sa création, sinon sa dernière modification.
TEST_F(NotesTest, uneNoteServieDitSaDate) {
    // n2 has no document date of its own, so the note served falls back on its modification date.
    serveur.deposer("/notes/n2/updatedAt", J("2026-03-04T10:00:00.000Z").dump());
    const NoteDetail gardee = attendre(api->note(&proprietaire, QStringLiteral("n2"), std::nullopt));
    EXPECT_EQ(gardee.docDate, QStringLiteral("2026-03-04T10:00:00.000Z"));

    const API::NoteCreee creee =
        attendre(api->creerNote(&proprietaire, API::NouvelleNote{t("Neuve"), t(""), std::nullopt, std::nullopt,
                                                                 false, std::nullopt}));
    const std::string jour = magasin("/notes/" + creee.id.toStdString() + "/docDate").get<std::string>();
    // The first ten characters are the day. Both sides use UTC, because a local date could differ
    // from the stored one around midnight.
    EXPECT_EQ(jour.substr(0, 10), QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd")).toStdString());
    // Modifiée plus tard, elle garde le jour de sa création.
    serveur.deposer("/notes/" + creee.id.toStdString() + "/docDate", J("2026-02-01T09:00:00.000Z").dump());
    // The creation date was just moved into the past in the store, so a rename that overwrote it
    // with the current time would be visible in the value read back below.
    API::PatchNote titre;
    titre.title = QStringLiteral("Neuve, retitrée");
    attendre(api->modifierNote(&proprietaire, creee.id, titre, std::nullopt, false));
    const NoteDetail lue = attendre(api->note(&proprietaire, creee.id, std::nullopt));
    EXPECT_EQ(lue.docDate, QStringLiteral("2026-02-01T09:00:00.000Z"));
}

TEST_F(NotesTest, retirerDuProjet) {
    // Two notes are in the project, so that one remains after the removal and its total can be
    // checked. The project identifier contains a slash and must be escaped in the request path.
    serveur.deposer("/notes/n1/projet", R"({"id":"p/1","nom":"Lancement"})");
    serveur.deposer("/notes/n2/projet", R"({"id":"p/1","nom":"Lancement"})");
    const NotesDuProjetRendues r =
        attendre(api->retirerNoteDuProjet(&proprietaire, QStringLiteral("p/1"), QStringLiteral("n1")));
    const auto recue = serveur.requetes().back();
    EXPECT_EQ(recue.methode, "DELETE");
    EXPECT_EQ(recue.chemin, "/api/assistant/projets/p%2F1/notes/n1");
    EXPECT_EQ(recue.corps, "{}");
    ASSERT_TRUE(r.notes);
    // The answer describes what is left of the project: of two notes, only n2 remains. A second
    // removal of n1 is refused with 404, so the operation does not silently succeed twice.
    EXPECT_EQ((*r.notes)["total"], 1);
    EXPECT_TRUE(magasin("/notes/n1/projet").is_null());
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->retirerNoteDuProjet(&proprietaire, QStringLiteral("p/1"), QStringLiteral("n1")));
              }).statut(),
              404);
}

TEST_F(NotesTest, miseEnPageEtIcone) {
    // A layout with one table: its index in the note, its number of columns and one width per
    // column.
    MiseEnPageNote layout;
    layout.tableaux = {MiseEnPageTableau{}};
    layout.tableaux[0].index = 0;
    layout.tableaux[0].colonnes = 2;
    layout.tableaux[0].largeurs = {120, 80};
    attendre(api->enregistrerMiseEnPage(&proprietaire, QStringLiteral("n1"), layout, QStringLiteral("j"), true));
    auto r = derniere("/api/assistant/notes/n1/mise-en-page");
    EXPECT_EQ(r.methode, "PUT");
    // Both sides are parsed before being compared, so the check is on the content and not on
    // spacing.
    EXPECT_EQ(corpsDe(r)["layout"], J::parse(Json::encoder(layout).toStdString()));
    EXPECT_EQ(r.entete("X-Quorel-Bail"), "j");
    EXPECT_EQ(r.entete("X-Quorel-Fusion"), "operations");
    EXPECT_EQ(magasin("/notes/n1/layout/tableaux/0/colonnes"), 2);

    struct Cas {
        const char* nom;
        std::optional<QString> icone;
        const char* corps;
    };
    // Removing the icon sends an explicit null, which the call returns as an empty optional. A
    // quote in the name must be escaped in the body and come back unchanged.
    const Cas cas[] = {
        {"une icône", t("fusee"), R"({"icone":"fusee"})"},
        {"un guillemet", t("a\"b"), R"({"icone":"a\"b"})"},
        {"retirée", std::nullopt, R"({"icone":null})"},
    };
    for (const auto& c : cas) {
        const auto rendue =
            attendre(api->changerIconeDeNote(&proprietaire, QStringLiteral("n1"), c.icone, QStringLiteral("j"), false));
        r = derniere("/api/assistant/notes/n1/icone");
        EXPECT_EQ(r.corps, c.corps) << c.nom;
        EXPECT_EQ(r.entete("X-Quorel-Bail"), "j") << c.nom;
        EXPECT_EQ(r.entete("X-Quorel-Fusion"), "") << c.nom;
        EXPECT_EQ(rendue, c.icone) << c.nom;
    }
    // La note se relit avec sa mise en page et son icône.
    attendre(api->changerIconeDeNote(&proprietaire, QStringLiteral("n1"), t("fusee"), QStringLiteral("j"), false));
    const NoteDetail n = attendre(api->note(&proprietaire, QStringLiteral("n1"), std::nullopt));
    // The icon is read back inside the layout and not as a field of the note itself, so the layout
    // must be present before it is read.
    ASSERT_TRUE(n.layout);
    EXPECT_EQ(n.layout->icone, u"fusee");

    // Earlier calls passed with the token j because nobody held the note. Once another holder has
    // it, changing the icon is refused like any other write.
    bailAilleurs("n1");
    EXPECT_EQ(erreurDe([&] {
                  attendre(api->changerIconeDeNote(&proprietaire, QStringLiteral("n1"), std::nullopt,
                                                   QStringLiteral("moi"), false));
              }).statut(),
              409);
}

TEST(IntentionPropriete, lesCorps) {
    using I = API::IntentionPropriete;
    // Each factory builds one kind of change, and its body must match byte for byte.
    struct Cas {
        I intention;
        const char* corps;
    };
    // Setting a property to no value sends null, which differs from deleting the property itself.
    // Adding and removing act on one value of a list, so the other values need not be sent.
    // Creating, renaming and changing the type nest their arguments, because each needs two of
    // them.
    const Cas cas[] = {
        {I::poser(QStringLiteral("statut"), QStringLiteral("fait")), R"({"cle":"statut","valeur":"fait"})"},
        {I::poser(QStringLiteral("statut"), std::nullopt), R"({"cle":"statut","valeur":null})"},
        {I::cocher(QStringLiteral("ok"), false), R"({"cle":"ok","valeur":false})"},
        {I::ajouter(QStringLiteral("tags"), QStringLiteral("rouge")), R"({"cle":"tags","ajouter":"rouge"})"},
        {I::retirer(QStringLiteral("tags"), QStringLiteral("rouge")), R"({"cle":"tags","retirer":"rouge"})"},
        {I::creer(QStringLiteral("Client"), QStringLiteral("personne")),
         R"({"creer":{"nom":"Client","genre":"personne"}})"},
        {I::afficher(QStringLiteral("lieu")), R"({"afficher":"lieu"})"},
        {I::masquer(QStringLiteral("lieu")), R"({"masquer":"lieu"})"},
        {I::renommer(QStringLiteral("lieu"), QStringLiteral("Salle")), R"({"renommer":{"cle":"lieu","nom":"Salle"}})"},
        {I::changerType(QStringLiteral("lieu"), QStringLiteral("texte")),
         R"({"changerType":{"cle":"lieu","genre":"texte"}})"},
        {I::supprimer(QStringLiteral("lieu")), R"({"supprimer":"lieu"})"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Json::ecrire(c.intention.corps()), QByteArray(c.corps));
    // Equality covers the operation as well as its arguments: two boxes ticked with different
    // values differ, and so do showing and hiding the same key.
    EXPECT_EQ(I::cocher(QStringLiteral("ok"), true), I::cocher(QStringLiteral("ok"), true));
    EXPECT_FALSE(I::cocher(QStringLiteral("ok"), true) == I::cocher(QStringLiteral("ok"), false));
    EXPECT_FALSE(I::afficher(QStringLiteral("a")) == I::masquer(QStringLiteral("a")));
}

TEST_F(NotesTest, corrigerLesProprietes) {
    using I = API::IntentionPropriete;
    attendre(
        api->corrigerPropriete(&proprietaire, QStringLiteral("n1"), I::poser(QStringLiteral("statut"), t("fait"))));
    attendre(api->corrigerPropriete(&proprietaire, QStringLiteral("n1"),
                                    I::ajouter(QStringLiteral("tags"), QStringLiteral("a"))));
    attendre(api->corrigerPropriete(&proprietaire, QStringLiteral("n1"),
                                    I::ajouter(QStringLiteral("tags"), QStringLiteral("b"))));
    // Each correction returns the whole note. After a and b are added and a is removed, this last
    // answer must show the combined effect of all four calls.
    const NoteDetail n = attendre(api->corrigerPropriete(&proprietaire, QStringLiteral("n1"),
                                                         I::retirer(QStringLiteral("tags"), QStringLiteral("a"))));
    const auto r = derniere("/api/assistant/notes/n1/proprietes");
    EXPECT_EQ(r.methode, "PATCH");
    EXPECT_EQ(r.entete("X-Quorel-Bail"), "");
    ASSERT_TRUE(n.proprietes);
    // Properties come back in the order in which they were first set: statut, then tags. The size
    // is asserted because both are then read by index.
    ASSERT_EQ(n.proprietes->proprietes.size(), 2);
    // value(0) gives a default value when the list is empty, so a missing entry fails the
    // comparison instead of reading out of bounds.
    EXPECT_EQ(n.proprietes->proprietes[0].valeurs.value(0).valeur, u"fait");
    ASSERT_EQ(n.proprietes->proprietes[1].valeurs.size(), 1);
    EXPECT_EQ(n.proprietes->proprietes[1].valeurs[0].valeur, u"b");

    EXPECT_EQ(erreurDe([&] {
                  attendre(api->corrigerPropriete(&proprietaire, QStringLiteral("n1"),
                                                  I::supprimer(QStringLiteral("inconnue"))));
              }).statut(),
              404);
}

TEST_F(NotesTest, lesValeursProposees) {
    // The property key contains an ampersand, so the requests below also prove that it is escaped
    // in the query.
    serveur.deposer("/valeursDePropriete/a&b",
                    R"([{"valeur":"u1","texte":"Ana"},{"valeur":"u2","texte":"Léo"},{"valeur":"u3","texte":"x=y"}])");
    struct Cas {
        const char* nom;
        QString cle, recherche;
        const char* requete;
        QStringList valeurs;
    };
    // The search is trimmed before it is sent, line breaks included, and left out when nothing
    // remains. It matches the displayed text: x=y finds u3. The key, on the other hand, is sent
    // even when empty, and the list is then empty.
    const Cas cas[] = {
        {"blancs seuls", QStringLiteral("a&b"), QStringLiteral("  \n\t "), "cle=a%26b", {"u1", "u2", "u3"}},
        {"recherche rognée", QStringLiteral("a&b"), QStringLiteral(" x=y \n"), "cle=a%26b&q=x%3Dy", {"u3"}},
        {"clé vide", QString(), QString(), "cle=", {}},
    };
    for (const auto& c : cas) {
        const auto valeurs = attendre(api->valeursDePropriete(&proprietaire, c.cle, c.recherche));
        EXPECT_EQ(requeteDe("/api/assistant/notes/proprietes"), c.requete) << c.nom;
        QStringList ids;
        for (const auto& v : valeurs)
            ids << v.valeur;
        EXPECT_EQ(ids, c.valeurs) << c.nom;
    }
    serveur.scripter("GET", "/api/assistant/notes/proprietes", ReponseScriptee{200, "{}"});
    // An answer without the list of values is read as no suggestions, not as an error.
    EXPECT_TRUE(attendre(api->valeursDePropriete(&proprietaire, QStringLiteral("k"), QString())).isEmpty());
    serveur.scripter("GET", "/api/assistant/notes/proprietes",
                     ReponseScriptee{200, R"({"valeurs":[{"valeur":"u1","texte":"Ana"},{"texte":"sans valeur"}]})"});
    // One entry without its value is enough to reject the whole answer, unlike the missing list
    // above; the valid first entry is not returned on its own.
    EXPECT_EQ(
        erreurDe([&] { attendre(api->valeursDePropriete(&proprietaire, QStringLiteral("k"), QString())); }).genre(),
        APIError::Genre::decoding);
}
