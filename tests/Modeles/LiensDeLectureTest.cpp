/*
 * Reads the address of a link found in a note, normalises it, then decides where it leads.
 * LectureDAdresse::lire answers with a variant, and the helpers web, illisible and autre each look
 * for one of its cases. cibleDeLienDeLecture compares the link with the address of the current
 * page and chooses an anchor, a note, a file, an external address or a refusal. A separate test
 * extracts the error sentence from a server's JSON reply.
 */
#include "Core/Modeles/NotesLecture/CibleDeLienDeLecture.h"

#include <gtest/gtest.h>

namespace {

// Returns a copy, because the parsed result is local and a pointer into its variant would not
// outlive the call.
std::optional<AdresseWeb> web(QStringView a) {
    const auto l = LectureDAdresse::lire(a);
    if (const auto* w = std::get_if<AdresseWeb>(&l.cas))
        return *w;
    return std::nullopt;
}
bool illisible(QStringView a) {
    return std::holds_alternative<LectureDAdresse::Illisible>(LectureDAdresse::lire(a).cas);
}
bool autre(QStringView a) {
    return std::holds_alternative<LectureDAdresse::Autre>(LectureDAdresse::lire(a).cas);
}

using C = CibleDeLienDeLecture;

}  // namespace

TEST(LiensDeLecture, lectureDesAdresses) {
    // Blanks are trimmed, the host goes to lower case and the path is resolved: in /a/./b/../c the
    // "." vanishes and ".." removes b, leaving /a/c.
    const auto w = web(u" \thttps://H:443/a/./b/../c?x=1#bloc-abcdef12 ");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->hote, u"h"_qs);
    EXPECT_EQ(w->port, 443);
    EXPECT_EQ(w->chemin, u"/a/c"_qs);
    EXPECT_EQ(w->requete, u"x=1"_qs);
    // The port field still holds 443, but the origin omits it because it is the default for https.
    // Over http, 443 is not the default and stays in the origin.
    EXPECT_EQ(w->origine(), u"https://h"_qs);
    EXPECT_EQ(w->href(), u"https://h/a/c?x=1#bloc-abcdef12"_qs);
    EXPECT_EQ(web(u"http://h:80")->origine(), u"http://h"_qs);
    EXPECT_EQ(web(u"http://h:443")->origine(), u"http://h:443"_qs);
    // An empty port means the default of the scheme, and leading zeros do not change the value:
    // 00080 is 80.
    EXPECT_EQ(web(u"http://h:/")->port, 80);
    EXPECT_EQ(web(u"http://h:00080/")->port, 80);
    // Missing slashes and backslashes are accepted after "http:", as browsers do, so these
    // spellings name a host and not a relative path.
    EXPECT_EQ(web(u"http:h")->href(), u"http://h/"_qs);
    EXPECT_EQ(web(u"http:\\\\h")->hote, u"h"_qs);
    EXPECT_EQ(web(u"http://[::1]:8080/")->hote, u"[::1]"_qs);
    // Reasons for refusal: no host, a space or an escape in the host, brackets left open or empty,
    // a port above 65535 or containing a letter, no scheme, a scheme starting with a digit.
    for (const char16_t* a : {u"http://", u"http://@/", u"http://a b/", u"http://h%41/", u"http://[::1", u"http://[]/",
                              u"http://h:65536/", u"http://h:8a/", u"/assistant/notes/x", u"1http://h", u""}) {
        SCOPED_TRACE(QString::fromUtf16(a).toStdString());
        EXPECT_TRUE(illisible(QString::fromUtf16(a)));
    }
    // A well-formed address with another scheme is a case of its own, distinct from an unreadable
    // one.
    EXPECT_TRUE(autre(u"mailto:a"));
    EXPECT_TRUE(autre(u"about:blank"));
    EXPECT_TRUE(web(u"https://u:p@h/")->identifiants);
    // An empty part before "@" does not count as credentials.
    EXPECT_FALSE(web(u"https://@h/")->identifiants);
}

TEST(LiensDeLecture, chemins) {
    EXPECT_EQ(LectureDAdresse::resoudre(u"/a/b/.."), u"/a/"_qs);
    // %2E counts as a dot in either letter case, so this segment is ".."; at the root there is
    // nothing left to remove.
    EXPECT_EQ(LectureDAdresse::resoudre(u"/%2E%2e/x"), u"/x"_qs);
    EXPECT_EQ(LectureDAdresse::resoudre(u""), u"/"_qs);
    EXPECT_EQ(LectureDAdresse::resoudre(u"/a b"), u"/a%20b"_qs);
    EXPECT_EQ(LectureDAdresse::resoudre(u"/é"), u"/%C3%A9"_qs);
    // %2F stays escaped: decoded, it would add a separator and change the segments.
    EXPECT_EQ(LectureDAdresse::resoudre(u"/a%2Fb"), u"/a%2Fb"_qs);
    // The emoji is two UTF-16 units but one code point, hence a single four-byte UTF-8 sequence.
    EXPECT_EQ(LectureDAdresse::encoder(u"a'\"😀", LectureDAdresse::JeuEncode::requete), u"a%27%22%F0%9F%98%80"_qs);
}

TEST(LiensDeLecture, decisions) {
    const QString page = u"https://h/"_qs;
    const struct {
        const char16_t* lien;
        C attendu;
    } cas[] = {
        {u"https://h/#section", {C::Ancre{}}},
        {u"https://h/", {C::Refus{}}},
        {u"https://h/#", {C::Refus{}}},
        {u"https://h/?", {C::Refus{}}},
        {u"https://h/?q", {C::Refus{}}},
        {u"https://h/assistant/notes/N_1-x#bloc-0a1b2c", {C::Note{u"N_1-x"_qs, u"0a1b2c"_qs}}},
        {u"https://h/assistant/notes/N1#bloc-abc", {C::Note{u"N1"_qs, std::nullopt}}},
        {u"https://h/assistant/notes/N1?x=1", {C::Refus{}}},
        {u"https://h/assistant/notes/N1/", {C::Refus{}}},
        {u"https://h/api/files/0A1B2C3D-0000-1111-2222-33334444AAAA",
         {C::Fichier{u"0a1b2c3d-0000-1111-2222-33334444aaaa"_qs}}},
        {u"https://h/api/files/0A1B2C3D-0000-1111-2222-33334444AAAA#x", {C::Refus{}}},
        {u"https://h/api/files/0A1B2C3D-0000-1111-2222-33334444AAA", {C::Refus{}}},
        {u"https://k/x", {C::Externe{u"https://k/x"_qs}}},
        {u"http://h/assistant/notes/N1", {C::Externe{u"http://h/assistant/notes/N1"_qs}}},
        {u"https://u:p@k/x", {C::Refus{}}},
        {u"mailto:a", {C::Refus{}}},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(QString::fromUtf16(c.lien).toStdString());
        EXPECT_EQ(cibleDeLienDeLecture(QString::fromUtf16(c.lien), page), c.attendu);
    }
    // A page without a web origin shares it with no link, so the link is external. An unreadable
    // page address refuses the same link.
    EXPECT_EQ(cibleDeLienDeLecture(u"https://h/x", u"about:blank"), (C{C::Externe{u"https://h/x"_qs}}));
    EXPECT_EQ(cibleDeLienDeLecture(u"https://h/x", u"::"), (C{C::Refus{}}));
}

TEST(LiensDeLecture, phraseDuServeur) {
    EXPECT_EQ(LectureDeNote::phraseDuServeur(u" {\"error\":\"  Note introuvable \"} "_qs), u"Note introuvable"_qs);
    // Only a non-blank string under "error" in a JSON object counts. Other shapes, broken JSON
    // included, give no sentence and do not throw.
    for (const char16_t* corps : {u"{\"error\":3}", u"{\"error\":[]}", u"{}", u"{\"error\":\"   \"}", u"erreur",
                                  u"{pas du json", u"[\"error\"]"}) {
        SCOPED_TRACE(QString::fromUtf16(corps).toStdString());
        EXPECT_FALSE(LectureDeNote::phraseDuServeur(QString::fromUtf16(corps)));
    }
}
