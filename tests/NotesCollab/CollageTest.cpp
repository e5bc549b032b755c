// Le collage : lecture du presse-papiers, RTF en HTML, décision de convertir
// et conversion par la doublure en 3 s au plus (temps virtuel).

#include "Core/NotesCollab/Collage.h"
#include "tests/NotesCollab/BancBail.h"

using Plateforme::PressePapiersEnMemoire;

namespace {

const std::string cheminCollage = "/api/assistant/collage";

// Rows give only the body; each paragraph brings its own line break, so the closing tag follows
// directly.
QString corpsHtml(const QString& paragraphes) {
    return u"<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n</head>\n<body>\n"_qs + paragraphes +
           u"</body>\n</html>\n"_qs;
}

}  // namespace

TEST(Collage, leRtfEnHtml) {
    struct Cas {
        const char* nom;
        QByteArray rtf;
        std::optional<QString> attendu;  // le corps, entre <body> et </body>
    };
    const Cas cas[] = {
        {"texte et paragraphes", R"({\rtf1\ansi{\fonttbl\f0 Helvetica;}\f0 Bonjour\par le monde})",
         u"<p>Bonjour</p>\n<p>le monde</p>\n"_qs},
        {"gras, italique, souligné", R"({\rtf1 a {\b gras} \i it\i0 {\ul sou}\ulnone  fin})",
         u"<p>a <b>gras</b> <i>it</i><u>sou</u> fin</p>\n"_qs},
        {"échappements", R"({\rtf1 \{x\} \\ \'e9t\'e9 <&> \u8364? euro\line l2})",
         u"<p>{x} \\ été &lt;&amp;&gt; € euro<br>l2</p>\n"_qs},
        {"destinations sautées", R"({\rtf1{\colortbl;\red0\green0\blue0;}{\*\generator X;}{\info{\title T}}Texte})",
         u"<p>Texte</p>\n"_qs},
        {"\\uc0 ne saute rien", R"({\rtf1\uc0 \u233\u224 !})", u"<p>éà!</p>\n"_qs},
        // \uN : une unité UTF-16 signée ; deux demies s'apparient, une seule ou
        // une valeur hors de -32768…65535 devient U+FFFD.
        {"demies appariées", R"({\rtf1 \u-10179?\u-8704?!})", QString::fromUtf16(u"<p>\U0001F600!</p>\n")},
        {"demies non signées", R"({\rtf1\uc0 \u55357\u56832 !})", QString::fromUtf16(u"<p>\U0001F600!</p>\n")},
        {"demie basse seule en fin", R"({\rtf\u-8363)", QString::fromUtf16(u"<p>\uFFFD</p>\n")},
        {"demie haute suivie d'un texte", R"({\rtf1 \u-10179?a})", QString::fromUtf16(u"<p>\uFFFDa</p>\n")},
        {"demie haute avant un paragraphe", R"({\rtf1 \u-10179?\par a})",
         QString::fromUtf16(u"<p>\uFFFD</p>\n<p>a</p>\n")},
        {"demie basse seule", R"({\rtf1 a\u-8704?})", QString::fromUtf16(u"<p>a\uFFFD</p>\n")},
        {"bornes tenues", R"({\rtf1\uc0 \u-32768\u65535})", QString::fromUtf16(u"<p>\u8000\uFFFF</p>\n")},
        {"hors bornes", R"({\rtf1\uc0 \u-32769\u65536\u4184182\u99999999999})",
         QString::fromUtf16(u"<p>\uFFFD\uFFFD\uFFFD\uFFFD</p>\n")},
        {"pas un RTF", "Bonjour", std::nullopt},
        {"sans texte", R"({\rtf1{\fonttbl\f0 Helvetica;}})", std::nullopt},
        {"accolade fermante en trop", R"(}{\rtf1 a})", std::nullopt},
        {"\\' tronqué", R"({\rtf1 a\')", std::nullopt},
    };
    for (const auto& c : cas) {
        const auto html = ContenuColle::htmlDuRtf(c.rtf);
        // An absent expectation means the conversion must give nothing at all, not an empty page.
        if (!c.attendu) {
            EXPECT_FALSE(html) << c.nom;
            continue;
        }
        // Fatal on purpose, because the next line dereferences the result.
        ASSERT_TRUE(html) << c.nom;
        EXPECT_EQ(html->toStdString(), corpsHtml(*c.attendu).toStdString()) << c.nom;
    }
}

TEST(Collage, ceQueLitLePressePapiers) {
    PressePapiersEnMemoire pp;
    EXPECT_FALSE(ContenuColle::lire(pp));
    pp.poser(u"a"_qs);
    EXPECT_EQ(ContenuColle::lire(pp)->texte, u"a");
    EXPECT_FALSE(ContenuColle::lire(pp)->html);

    // Du HTML seul : le texte est vide.
    pp.poser(std::nullopt, u"<b>x</b>"_qs);
    EXPECT_EQ(ContenuColle::lire(pp)->html, u"<b>x</b>"_qs);
    EXPECT_TRUE(ContenuColle::lire(pp)->texte.isEmpty());

    // Un HTML vide passe avant le RTF, qui n'est pas lu.
    pp.poser(std::nullopt, QString(), QByteArray(R"({\rtf1 x})"));
    // With no text and an empty HTML there is nothing to paste, even though the RTF alone would
    // have given a paragraph.
    EXPECT_FALSE(ContenuColle::lire(pp));
    pp.poser(u"t"_qs, QString(), QByteArray(R"({\rtf1 x})"));
    // The HTML is present but empty here, which is not the same as absent: its presence is what
    // keeps the RTF out.
    EXPECT_EQ(ContenuColle::lire(pp)->html, QString());

    // Du RTF seul devient du HTML.
    pp.poser(std::nullopt, std::nullopt, QByteArray(R"({\rtf1 x})"));
    EXPECT_EQ(ContenuColle::lire(pp)->html, corpsHtml(u"<p>x</p>\n"_qs));
    pp.poser(std::nullopt, std::nullopt, QByteArray("illisible"));
    // A failed RTF conversion with no text beside it counts as an empty clipboard.
    EXPECT_FALSE(ContenuColle::lire(pp));
}

TEST(Collage, aConvertir) {
    struct Cas {
        std::optional<QString> html;
        QString texte;
        bool attendu;
    };
    // Without HTML, it takes two line ends to convert. A carriage return followed by a line feed
    // counts as one, so "a\r\nb" has one and stays as it is, while "a\r\nb\r\nc" has two. A lone
    // carriage return, U+2028, U+0085 and the vertical tab count as well. HTML that is not empty
    // is enough by itself, even with a single line of text.
    const Cas cas[] = {
        {std::nullopt, u"une\nligne"_qs, false},
        {std::nullopt, u"a\nb\nc"_qs, true},
        {std::nullopt, u"a\r\nb"_qs, false},
        {std::nullopt, u"a\r\nb\r\nc"_qs, true},
        {std::nullopt, u"a\rb\u2028c"_qs, true},
        {std::nullopt, u"a\u0085b\u000Bc"_qs, true},
        {QString(), u"a"_qs, false},
        {u"<p>a</p>"_qs, u"a"_qs, true},
    };
    for (const auto& c : cas)
        EXPECT_EQ((ContenuColle{c.html, c.texte}.aConvertir()), c.attendu) << c.texte.toStdString();
}

// A suite name of its own, since GoogleTest does not let TEST and TEST_F share one and Collage is
// already taken by TEST.
class CollageTest : public BancBail {};

TEST_F(CollageTest, laConversionParLeService) {
    struct Cas {
        const char* nom;
        ContenuColle contenu;
        std::optional<ReponseScriptee> reponse;
        bool requete;
        QString attendu;
    };
    const ContenuColle troisLignes{std::nullopt, u"a\nb\nc"_qs};
    // A row without a scripted reply gets the double's own answer. An empty or null markdown, a
    // reply of another shape and an error all fall back to the plain text, so a paste is not lost.
    // As converted text can equal the original, the request flag is what tells a conversion from a
    // paste left alone.
    const Cas cas[] = {
        {"une fin de ligne : rien n'est demandé", {std::nullopt, u"a\nb"_qs}, std::nullopt, false, u"a\nb"_qs},
        {"texte seul : converti", troisLignes, std::nullopt, true, u"a\nb\nc"_qs},
        {"HTML", {u"<p><b>Gras</b></p>"_qs, u"Gras"_qs}, std::nullopt, true, u"**Gras**"_qs},
        {"markdown vide", troisLignes, ReponseScriptee{200, R"({"markdown":""})"}, true, troisLignes.texte},
        {"markdown nul", troisLignes, ReponseScriptee{200, R"({"markdown":null})"}, true, troisLignes.texte},
        {"un tableau", troisLignes, ReponseScriptee{200, R"(["x"])"}, true, troisLignes.texte},
        {"une erreur", troisLignes, ReponseScriptee{500, R"({"message":"Panne."})"}, true, troisLignes.texte},
        {"converti par le service", troisLignes, ReponseScriptee{200, R"({"markdown":"- a"})"}, true, u"- a"_qs},
    };
    for (const auto& c : cas) {
        // The rows share one server, so requests and scripts left by the previous row would
        // otherwise count in this one.
        serveur.oublierRequetes();
        serveur.oublierScripts();
        if (c.reponse) {
            serveur.scripter("POST", cheminCollage, *c.reponse);
        }
        EXPECT_EQ(Tests::attendre(texteAColler(c.contenu, api1.get())), c.attendu) << c.nom;
        const auto recues = requetesSur(cheminCollage);
        ASSERT_EQ(recues.size(), c.requete ? 1u : 0u) << c.nom;
        if (c.requete) {
            // The html key is sent only when the clipboard had HTML; it is left out, not sent
            // empty.
            EXPECT_EQ(corpsDe(recues[0]).contains("html"), c.contenu.html.has_value()) << c.nom;
        }
    }
    serveur.oublierRequetes();
    // Without a client, even text worth converting comes back as it was.
    EXPECT_EQ(Tests::attendre(texteAColler(troisLignes, nullptr)), troisLignes.texte);
    EXPECT_TRUE(requetesSur(cheminCollage).empty());
}

TEST_F(CollageTest, uneReponseTropLenteEstAbandonnee) {
    ReponseScriptee lente{200, R"({"markdown":"tard"})"};
    // Holds the reply back so that the time limit is reached first; had the reply won, the result
    // would be "tard" and not the pasted text.
    lente.delai = std::chrono::milliseconds(500);
    serveur.scripter("POST", cheminCollage, lente);
    const ContenuColle contenu{std::nullopt, u"a\nb\nc"_qs};
    auto tache = texteAColler(contenu, api1.get());
    // Time moves only once the request has reached the server, so the limit is tested on a call in
    // flight.
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(cheminCollage).size() == 1; }));
    avancer(2999);
    EXPECT_FALSE(tache.isReady());
    // 2999 + 1 makes exactly 3000 ms: still pending one millisecond before, given up at the limit.
    avancer(1);
    EXPECT_EQ(Tests::attendre(std::move(tache)), contenu.texte);
}
