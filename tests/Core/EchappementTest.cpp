/*
 * Compares the project's JSON writer with nlohmann's dump(), which serves as the reference: same
 * bytes for valid text, refusal of the same invalid text. parDump() and parEcrire() turn a refusal
 * into nullopt, so one equality covers both outcomes. Texts go through verifierPareil() as a lone
 * value, an object key and array elements, with lengths and positions chosen around block edges.
 * Other tests compare with literal bytes, so they do not lean on dump(). Text coming from a
 * QString is covered apart, because UTF-16 can hold half of a surrogate pair, for which a
 * replacement is expected and not a refusal.
 */
#include "Core/Json/Echappement.h"
#include "Core/Json/Json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Takes a QString through Json::encoder(), so the text starts as UTF-16, unlike the std::string
// values used elsewhere.
struct Corps {
    QString text;
};
QUOREL_JSON(Corps, text)

// Ce que dump() écrit, ou rien quand il lève.
std::optional<QByteArray> parDump(const Json::Valeur& v) {
    // By default dump() throws on invalid UTF-8; catching the library's base exception turns that
    // into nullopt.
    try {
        const std::string s = v.dump();
        return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::optional<QByteArray> parEcrire(const Json::Valeur& v) {
    try {
        return Json::ecrire(v);
    } catch (const Json::ErreurEncodage&) {
        // Nothing but an encoding refusal becomes nullopt. Any other exception escapes and fails
        // the test, so it cannot pass for an agreed refusal.
        return std::nullopt;
    }
}

// Le texte seul, comme clé et dans un objet à côté d'autres champs.
void verifierPareil(const std::string& s, const std::string& nom) {
    SCOPED_TRACE(nom);
    const Json::Valeur seul = s;
    const auto attendu = parDump(seul);
    // Texts given to this helper must be valid. Without this check, two refusals would compare
    // equal and the case would pass without proving anything.
    ASSERT_TRUE(attendu.has_value());
    EXPECT_EQ(parEcrire(seul), attendu);
    Json::Valeur objet = Json::Valeur::object();
    objet["titre"] = "Point";
    // The text is escaped both as key and as value, and the fields around it show that the
    // separators remain right next to it.
    objet[s] = s;
    objet["n"] = 1;
    EXPECT_EQ(parEcrire(objet), parDump(objet));
    Json::Valeur liste = Json::Valeur::array({s, s});
    EXPECT_EQ(parEcrire(liste), parDump(liste));
}

TEST(Echappement, ecritChaqueTexteCommeDump) {
    const std::string longTexte(100'000, 'a');
    struct Cas {
        const char* nom;
        std::string texte;
    };
    // The "bornes du codage" entry holds the lowest and highest character of each multi-byte
    // length, and both sides of the surrogate gap: U+0080, U+07FF, U+0800, U+D7FF, U+E000, U+FFFF,
    // U+10000, U+10FFFF. Literals are split after \x7f because a following "b" would be read as
    // another hex digit.
    std::vector<Cas> cas = {
        {"vide", ""},
        {"ASCII", "Le point du lundi / ordre du jour"},
        {"DEL reste tel quel",
         "a\x7f"
         "b"},
        {"guillemets", "il a dit \"oui\""},
        {"barre inverse", "C:\\dossier\\"},
        {"accents sur deux octets", "Zoé, élève, Ça"},
        {"trois octets", "会議 € ‰"},
        {"emoji sur quatre octets", "fin 😀 et 👍🏽"},
        {"bornes du codage",
         "\xC2\x80 \xDF\xBF \xE0\xA0\x80 \xED\x9F\xBF \xEE\x80\x80 \xEF\xBF\xBF \xF0\x90\x80\x80 "
         "\xF4\x8F\xBF\xBF"},
        {"échappement au tout début", "\n" + longTexte},
        {"échappement à la toute fin", longTexte + "\""},
        {"aux deux bouts", "\t" + longTexte + "é" + longTexte + "\\"},
        {"tout échappé", "\"\"\\\\\n\n\r\r"},
    };
    // Un caractère à échapper ou sur plusieurs octets de part et d'autre d'un
    // bloc de huit.
    for (int position = 5; position <= 17; ++position) {
        // With 7 characters before it the quote is the last byte of the first block of eight; with
        // 8 it opens the second.
        cas.push_back({"échappement dans un bloc", std::string(position, 'x') + "\"" + std::string(20, 'y')});
        // "é" takes two bytes, so after 7 characters it occupies offsets 7 and 8 and straddles the
        // two blocks.
        cas.push_back({"accent dans un bloc", std::string(position, 'x') + "é" + std::string(20, 'y')});
    }
    std::string controles;
    for (int c = 0; c < 0x20; ++c) {
        // The count-and-character constructor keeps the null character; building from a C string
        // would give an empty text for c = 0.
        const std::string un(1, static_cast<char>(c));
        cas.push_back({"un caractère de contrôle", un});
        cas.push_back({"un caractère de contrôle entouré", "avant" + un + "après"});
        controles += un;
    }
    cas.push_back({"tous les caractères de contrôle", controles + longTexte + controles});
    for (const auto& c : cas)
        verifierPareil(c.texte, std::string(c.nom) + " (" + std::to_string(c.texte.size()) + " octets)");
}

TEST(Echappement, lesControlesSansNomSEcriventEnMinuscules) {
    EXPECT_EQ(Json::ecrire(Json::Valeur(std::string("\x1f\x0b\x00", 3))), QByteArray(R"("\u001f\u000b\u0000")"));
    EXPECT_EQ(Json::ecrire(Json::Valeur("\b\f\n\r\t")), QByteArray(R"("\b\f\n\r\t")"));
}

// Sur toutes les suites courtes, valides ou non, l'écriture rapide et dump()
// s'accordent : même texte, ou tous deux refusent.
TEST(Echappement, sAccordeAvecDumpSurToutesLesSuitesCourtes) {
    // The surrounding letters put ASCII right after the sequence, so a lead byte that lacks its
    // continuation meets "c" and must be refused. The lambda returns false on a difference, and
    // the loops stop there instead of reporting thousands of failures.
    auto comparer = [](const std::string& s) {
        const Json::Valeur v = "ab" + s + "cd";
        const auto attendu = parDump(v);
        const auto obtenu = parEcrire(v);
        if (obtenu != attendu)
            ADD_FAILURE() << "octets " << QByteArray::fromStdString(s).toHex(' ').toStdString();
        return obtenu == attendu;
    };
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b)
            if (!comparer({static_cast<char>(a), static_cast<char>(b)}))
                return;
    // For three-byte leads, the last byte takes values on either side of the continuation range:
    // 0x41 and 0xC0 are outside, 0x80 and 0xBF are its ends. That makes 32 * 256 * 4 = 32768
    // sequences.
    for (int a = 0xE0; a < 0x100; ++a)
        for (int b = 0; b < 256; ++b)
            for (const int c : {0x41, 0x80, 0xBF, 0xC0})
                if (!comparer({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)}))
                    return;
    // The third byte can stay at 0x80 because the second one decides the special limits: F0 8F is
    // overlong and F4 90 goes past U+10FFFF.
    for (int a = 0xF0; a < 0x100; ++a)
        for (int b = 0; b < 256; ++b)
            for (const int d : {0x41, 0x80, 0xBF})
                if (!comparer({static_cast<char>(a), static_cast<char>(b), '\x80', static_cast<char>(d)}))
                    return;
}

TEST(Echappement, unUtf8InvalideEchoueCommeAvant) {
    // In order: a lone lead byte, a three-byte sequence cut short, a surrogate written in UTF-8,
    // an overlong "/", a value above U+10FFFF, and a byte that UTF-8 does not use.
    for (const std::string mauvais : {"\xC3", "fin\xE2\x82", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80", "\xFF"}) {
        SCOPED_TRACE(QByteArray::fromStdString(mauvais).toHex(' ').toStdString());
        EXPECT_THROW(Json::ecrire(Json::Valeur(mauvais)), Json::ErreurEncodage);
        // The fault lies 5000 bytes into the text with more after it, so a check limited to the
        // start or the end would miss it.
        EXPECT_THROW(Json::ecrire(Json::Valeur(std::string(5000, 'a') + mauvais + std::string(99, 'z'))),
                     Json::ErreurEncodage);
        Json::Valeur cle = Json::Valeur::object();
        cle[mauvais] = 1;
        EXPECT_THROW(Json::ecrire(cle), Json::ErreurEncodage);
    }
}

TEST(Echappement, uneMoitieDePaireSeuleDevientLeCaractereDeRemplacement) {
    // The first half is followed by a letter and the second ends the text: neither has a partner,
    // and each must give its own U+FFFD.
    const QString seule = QStringLiteral("a") + QChar(0xD83D) + QStringLiteral("b") + QChar(0xDE00);
    const Corps corps{seule};
    // The literal is cut after \xBD because the "b" that follows would be taken as part of the hex
    // escape.
    EXPECT_EQ(Json::encoder(corps), QByteArray("{\"text\":\"a\xEF\xBF\xBD"
                                               "b\xEF\xBF\xBD\"}"));
    EXPECT_EQ(Json::encoder(corps), parDump(Json::valeur(corps)));
    // Une moitié seule ou une paire à chaque place autour d'un bloc de quatre unités.
    for (int position = 0; position <= 9; ++position) {
        SCOPED_TRACE(position);
        const QString avant(position, u'a');
        const QString apres(7, u'z');
        const QByteArray a = avant.toUtf8();
        const QByteArray z = apres.toUtf8();
        EXPECT_EQ(Json::encoder(Corps{avant + QChar(0xD83D) + apres}), "{\"text\":\"" + a + "\xEF\xBF\xBD" + z + "\"}");
        EXPECT_EQ(Json::encoder(Corps{avant + QChar(0xDE00) + apres}), "{\"text\":\"" + a + "\xEF\xBF\xBD" + z + "\"}");
        // After 3 letters the pair fills units 3 and 4, across the edge of a block of four, and
        // must still come out as one four-byte character.
        EXPECT_EQ(Json::encoder(Corps{avant + QChar(0xD83D) + QChar(0xDE00) + apres}),
                  "{\"text\":\"" + a + "\xF0\x9F\x98\x80" + z + "\"}");
        // The same two halves in reverse order do not form a pair, so two replacement characters
        // are expected.
        EXPECT_EQ(Json::encoder(Corps{avant + QChar(0xDE00) + QChar(0xD83D) + apres}),
                  "{\"text\":\"" + a + "\xEF\xBF\xBD\xEF\xBF\xBD" + z + "\"}");
    }
    const Corps paire{QStringLiteral("😀\n")};
    EXPECT_EQ(Json::encoder(paire), QByteArray("{\"text\":\"\xF0\x9F\x98\x80\\n\"}"));
}

TEST(Echappement, lesAutresValeursSEcriventCommeDump) {
    // Values whose written form is easy to lose: 18446744073709551615 is the largest unsigned
    // 64-bit integer, 3.0 must keep its decimal part and -0.0 its sign.
    const Json::Valeur v = Json::Valeur::parse(
        R"({"n":-3,"grand":18446744073709551615,"r":1.5,"entier":3.0,"petit":1e-300,"zero":-0.0,"vrai":true,
            "faux":false,"rien":null,"vide":{},"liste":[],"imbrique":[[1,{"a":[null,"x"]}],{}],"z":"fin"})");
    EXPECT_EQ(parEcrire(v), parDump(v));
    EXPECT_EQ(parEcrire(Json::Valeur::object()), QByteArray("{}"));
    EXPECT_EQ(parEcrire(Json::Valeur(2.5)), parDump(Json::Valeur(2.5)));
}

}  // namespace
