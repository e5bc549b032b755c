// La dictée (le WAV part tel quel, en "audio/wav") et l'enregistrement du thème.

#include "Core/API/Familles/Dictee.h"
#include "tests/Familles/BancAssistant.h"

namespace {

// Adds nothing to BancAssistant. It gives these tests their own suite name and access to the
// bench's api, serveur and proprietaire.
class Dictee : public BancAssistant {};

// Both binary pieces get an explicit length because they contain zero bytes, at which a
// length-less QByteArray constructor would stop. The sizes add up to 16 + 20 + 3 = 39, the number
// expected in the dictated text below.
QByteArray wav() {
    QByteArray w("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
    w.append(QByteArray(20, '\0'));
    w.append(QByteArray("\x00\xff\x80", 3));
    return w;
}

}  // namespace

TEST_F(Dictee, leWavPartTelQuelEtLeTexteRevient) {
    const QByteArray octets = wav();
    const QString texte = attendre(api->dicter(&proprietaire, octets));
    EXPECT_EQ(texte, QStringLiteral("Texte dicté (39 octets)"));
    const auto r = derniere("/api/assistant/dictee");
    EXPECT_EQ(r.entete("Content-Type"), "audio/wav");
    EXPECT_EQ(r.entete("X-Quorel-Acces"), "1");
    // The std::string keeps embedded zeros, so this compares all 39 bytes and not just the part
    // before the first zero.
    EXPECT_EQ(r.corps, octets.toStdString());

    EXPECT_EQ(erreurDe([&] { attendre(api->dicter(&proprietaire, QByteArray("pas un son"))); }).statut(), 400);

    struct Cas {
        std::string corps;
        // std::nullopt means the reply must fail to decode. A null QString means success with no
        // text, as for an absent or null "texte".
        std::optional<QString> texte;
    };
    const Cas cas[] = {{"{}", QString()},
                       {R"({"texte":null})", QString()},
                       {R"({"texte":"Bonjour"})", QStringLiteral("Bonjour")},
                       {R"({"texte":3})", std::nullopt},
                       {R"("Bonjour")", std::nullopt}};
    for (const auto& c : cas) {
        serveur.scripter("POST", "/api/assistant/dictee", {200, c.corps});
        if (c.texte)
            EXPECT_EQ(attendre(api->dicter(&proprietaire, octets)), *c.texte);
        else
            EXPECT_EQ(erreurDe([&] { attendre(api->dicter(&proprietaire, octets)); }).genre(),
                      APIError::Genre::decoding);
    }
}

TEST_F(Dictee, leCorpsDuThemeNePorteQueCeQuiEstDonne) {
    struct Cas {
        std::optional<QString> famille;
        // Two different absences: std::nullopt leaves "mode" out of the body, while
        // ModeChoisi::automatique sends it as an explicit null.
        std::optional<ModeChoisi> mode;
        std::string corps;
    };
    const Cas cas[] = {
        {QStringLiteral("f"), std::nullopt, R"({"theme":"f"})"},
        {std::nullopt, ModeChoisi::sombre, R"({"mode":"dark"})"},
        {std::nullopt, ModeChoisi::clair, R"({"mode":"light"})"},
        {std::nullopt, ModeChoisi::automatique, R"({"mode":null})"},
        {std::nullopt, std::nullopt, "{}"},
        {QStringLiteral("ocean \"bleu\""), ModeChoisi::clair, R"({"theme":"ocean \"bleu\"","mode":"light"})"},
    };
    for (const auto& c : cas) {
        attendre(api->enregistrerTheme(&proprietaire, c.famille, c.mode));
        const auto r = derniere("/api/assistant/me/theme");
        EXPECT_EQ(r.methode, "PUT");
        EXPECT_EQ(r.corps, c.corps);
    }
    // Read once after the loop, so it reflects the last row of the table. A row added at the end
    // changes the value expected here.
    EXPECT_EQ(magasin("/theme/" + idCompte),
              nlohmann::ordered_json::parse(R"({"theme":"ocean \"bleu\"","mode":"light"})"));
    // Tout 2xx suffit, quel que soit son corps.
    serveur.scripter("PUT", "/api/assistant/me/theme", {204, ""});
    attendre(api->enregistrerTheme(&proprietaire, QStringLiteral("f"), std::nullopt));
}
