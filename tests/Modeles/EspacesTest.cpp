// Le profil, les espaces, les organisations, les candidatures et les entrées
// de l'espace de travail : décodage strict, égalité et identité.

#include "Core/Modeles/Models/EntreeEspace.h"
#include "Core/Modeles/Models/Espaces.h"
#include "Core/Modeles/Models/Organization.h"
#include "Core/Modeles/Models/Profil.h"

#include <gtest/gtest.h>

namespace {

// Turns the outcome of decoding into a boolean and discards the value. Only Json::ErreurDecodage
// counts as a refusal; another exception leaves the function and fails the test, so a different
// kind of error cannot pass for strict decoding.
template <typename T>
bool seLitEspaces(const Json::Valeur& v) {
    try {
        Json::decoder<T>(v);
        return true;
    } catch (const Json::ErreurDecodage&) {
        return false;
    }
}

// These five keys are enough to decode a profile. Tests copy it before changing anything, so one
// case cannot affect the next.
const Json::Valeur profilMinimal = {
    {"id", "u1"}, {"email", "zoe@example.org"}, {"nom", "Martin"}, {"prenom", "Zoé"}, {"nomComplet", "Zoé Martin"}};

}  // namespace

TEST(Profil, lesSeulesClesRequisesEtUnInterrupteurNul) {
    auto v = profilMinimal;
    // An explicit null on an optional key reads as absent, and the unknown key on the next line is
    // ignored, so a profile with additional keys still decodes.
    v["emailVerifie"] = nullptr;
    v["cleFuture"] = 1;
    const auto p = Json::decoder<Profil>(v);
    EXPECT_EQ(p.nomComplet, u"Zoé Martin"_qs);
    EXPECT_FALSE(p.image || p.emailVerifie || p.deuxFacteurs || p.marketingOptin || p.aUnMotDePasse ||
                 p.googleDisponible || p.microsoftDisponible || p.appleDisponible || p.fournisseursRelies);

    v["aUnMotDePasse"] = false;
    v["fournisseursRelies"] = "Google et Microsoft";
    const auto complet = Json::decoder<Profil>(v);
    EXPECT_EQ(complet.aUnMotDePasse, false);
    EXPECT_EQ(complet.fournisseursRelies, u"Google et Microsoft"_qs);
}

TEST(Profil, lesEchecs) {
    struct Cas {
        const char* cle;
        Json::Valeur valeur;  // null : la clé est retirée
    };
    // The last two cases concern optional keys: they may be absent, but a value of the wrong type
    // is refused instead of being read as absent.
    const Cas cas[] = {
        {"nomComplet", nullptr},   {"email", 3},     {"prenom", Json::Valeur::object()},
        {"marketingOptin", "oui"}, {"image", false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.cle);
        auto v = profilMinimal;
        if (c.valeur.is_null())
            v.erase(c.cle);
        else
            v[c.cle] = c.valeur;
        EXPECT_FALSE(seLitEspaces<Profil>(v));
    }
    // Handled apart because null in the table means that the key is removed; a required key that
    // is present but null must fail as well.
    auto nul = profilMinimal;
    nul["id"] = nullptr;
    EXPECT_FALSE(seLitEspaces<Profil>(nul));
}

TEST(Espaces, actifEtEntrees) {
    // The active id names the second entry, so a lookup that simply returned the first one would
    // be caught.
    const auto e = Json::decoder<Espaces>(Json::lire(R"({"actif":"o2","espaces":[
        {"id":"o1","nom":"Perso","role":"owner"},
        {"id":"o2","nom":"Équipe","slug":"equipe","logo":"/logo.png","role":"member"}]})"));
    // The lookup returns a pointer that is null when nothing matches, so it is checked before
    // being dereferenced below.
    ASSERT_NE(e.espaceActif(), nullptr);
    EXPECT_EQ(e.espaceActif()->nom, u"Équipe"_qs);
    EXPECT_EQ(e.espaces[0].slug, std::nullopt);

    // Sans actif, ou un actif qui ne nomme aucun espace : aucun espace actif.
    const auto sans = Json::decoder<Espaces>(Json::lire(R"({"espaces":[{"id":"o1","nom":"Perso","role":"owner"}]})"));
    EXPECT_FALSE(sans.actif);
    EXPECT_EQ(sans.espaceActif(), nullptr);
    // The id "o9" decodes without error; only the lookup fails, because the list holds no such
    // entry.
    const auto perdu = Json::decoder<Espaces>(Json::lire(R"({"actif":"o9","espaces":[]})"));
    EXPECT_EQ(perdu.espaceActif(), nullptr);
}

// A faulty entry is not skipped: its error fails the whole list, even when the entry before it is
// valid. The last case shows that the list itself is required, whereas the active id is optional.
TEST(Espaces, unEspaceFautifFaitEchouerLeTout) {
    const char* cas[] = {
        R"({"espaces":[{"id":"o1","nom":"Perso","role":"owner"},{"id":"o2","nom":"Sans rôle"}]})",
        R"({"espaces":[{"id":"o1","nom":"Perso","role":null}]})",
        R"({"actif":3,"espaces":[]})",
        R"({"actif":"o1"})",
    };
    for (const char* c : cas)
        EXPECT_FALSE(seLitEspaces<Espaces>(Json::lire(c))) << c;
}

TEST(Espaces, egaliteEtHachageSurLesCinqChamps) {
    const Espaces::Espace a{u"o1"_qs, u"Perso"_qs, std::nullopt, std::nullopt, u"owner"_qs};
    Espaces::Espace slugVide = a;
    // An empty slug is a value and nullopt is none, so the two must stay distinct for both
    // equality and hash.
    slugVide.slug = QString();
    Espaces::Espace autreRole = a;
    autreRole.role = u"member"_qs;
    EXPECT_EQ(a, Espaces::Espace(a));
    EXPECT_NE(a, slugVide);
    EXPECT_NE(a, autreRole);
    EXPECT_EQ(qHash(a), qHash(Espaces::Espace(a)));
    // Hashes may collide in general, so this holds for the given values: it shows that the slug
    // takes part in the hash.
    EXPECT_NE(qHash(a), qHash(slugVide));
}

TEST(Organization, decodageEtEgalite) {
    // A null slug and an absent logo both read as nullopt. The name is required, and a logo that
    // is a number is refused below.
    const auto o = Json::decoder<Organization>(Json::lire(R"({"id":"o1","name":"Acme","slug":null})"));
    EXPECT_EQ(o, (Organization{u"o1"_qs, u"Acme"_qs, std::nullopt, std::nullopt}));
    EXPECT_FALSE(seLitEspaces<Organization>(Json::lire(R"({"id":"o1"})")));
    EXPECT_FALSE(seLitEspaces<Organization>(Json::lire(R"({"id":"o1","name":"Acme","logo":7})")));
    Organization autre = o;
    autre.logo = u"/l.png"_qs;
    EXPECT_NE(o, autre);
    EXPECT_NE(qHash(o), qHash(autre));
}

TEST(Candidature, decodageStrict) {
    const auto c =
        Json::decoder<Candidature>(Json::lire(R"({"id":"o1","name":"Acme","domain":"example.org","members":12})"));
    EXPECT_EQ(c.members, 12);
    EXPECT_FALSE(c.logo);
    // The member count must be a JSON integer: neither the text "12" nor 1.5 is converted or
    // rounded. The last case shows that the domain is required, while an absent logo was accepted
    // above.
    const char* echecs[] = {
        R"({"id":"o1","name":"Acme","domain":"example.org","members":"12"})",
        R"({"id":"o1","name":"Acme","domain":"example.org","members":1.5})",
        R"({"id":"o1","name":"Acme","members":12})",
    };
    for (const char* e : echecs)
        EXPECT_FALSE(seLitEspaces<Candidature>(Json::lire(e))) << e;
}

// Identity and equality answer different questions here. The copy changes only fileId: its id()
// stays the same, so a list can follow the entry, while equality and hash notice the new content.
TEST(EntreeEspace, memeNomMemeIdentiteMaisValeursDistinctes) {
    const auto a = Json::decoder<EntreeEspace>(Json::lire(
        R"({"name":"plan.pdf","kind":"fichier","origin":"utilisateur","bytes":2048,"fileId":"f1","updatedAt":"2026-12-01T10:00:00Z"})"));
    auto b = a;
    b.fileId = u"f2"_qs;
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
    EXPECT_FALSE(a.mime || a.vignetteUrl);
    // A size given as text is refused even though it contains a valid number.
    EXPECT_FALSE(seLitEspaces<EntreeEspace>(
        Json::lire(R"({"name":"plan.pdf","kind":"fichier","origin":"u","bytes":"2048","updatedAt":"x"})")));
    // Here the size is correct and the refusal comes from the absent updatedAt.
    EXPECT_FALSE(
        seLitEspaces<EntreeEspace>(Json::lire(R"({"name":"plan.pdf","kind":"fichier","origin":"u","bytes":1})")));
}
