// Les comptes connectés servis : lecture stricte, explication et message de déconnexion.

#include "Core/Modeles/VuesServies/VueComptes.h"

#include <gtest/gtest.h>

namespace {

// A valid account used both alone and inside a larger document. It serves an address and an
// explanation, so a case that needs them absent has to clear them itself.
const char* compteComplet = R"({"appId":"app-1","fournisseur":"google","fournisseurLibelle":"Google",)"
                            R"("nom":"Zoé","etat":"connecte","adresse":"zoe@example.org",)"
                            R"("capacites":[{"cle":"agenda","libelle":"Agenda","description":"Lire","active":true}],)"
                            R"("message":"ok","explication":"  Lit l'agenda  ","confirmationDeconnexion":null})";

// Decodes a new account on each call, which lets a case overwrite fields without affecting the
// next one.
VueCompte compte() {
    return Json::decoder<VueCompte>(QByteArray(compteComplet));
}

}  // namespace

TEST(VueComptes, lectureStricte) {
    // The unknown key "autre" is ignored: strictness applies to expected fields that are missing
    // or badly typed, not to additional ones.
    const auto v = Json::decoder<VueComptes>(QByteArray(R"({"comptes":[)") + compteComplet +
                                             R"(],"avertissement":"Attention","autre":1})");
    // Asserted because first() must not be called on an empty list.
    ASSERT_EQ(v.comptes.size(), 1);
    const auto& c = v.comptes.first();
    // An account is identified by its appId, whereas a capability is identified by its cle.
    EXPECT_EQ(c.identite(), u"app-1"_qs);
    EXPECT_EQ(c.adresse, u"zoe@example.org"_qs);
    EXPECT_EQ(c.capacites.first().identite(), u"agenda"_qs);
    EXPECT_TRUE(c.capacites.first().active);
    // The key is present with the value null here, while presentation just below is missing
    // altogether. Both read as an empty optional.
    EXPECT_FALSE(c.confirmationDeconnexion);
    EXPECT_FALSE(v.presentation);

    // Rien n'est pris par défaut, aucun compte n'est sauté.
    for (
        const char* json : {
            R"({"comptes":[]})",
            R"({"comptes":[],"avertissement":null})",
            R"({"comptes":[],"avertissement":3})",
            R"({"avertissement":"a"})",
            R"({"comptes":[{"appId":"a","fournisseur":"f","fournisseurLibelle":"F","nom":"n","etat":"connecte"}],"avertissement":"a"})",
            R"({"comptes":[{"appId":"a","fournisseur":"f","fournisseurLibelle":"F","nom":"n","etat":"connecte","capacites":[{"cle":"x","libelle":"l","description":"d"}]}],"avertissement":"a"})",
            R"({"comptes":[{"appId":"a","fournisseur":"f","fournisseurLibelle":"F","nom":"n","etat":"connecte","capacites":[],"adresse":4}],"avertissement":"a"})",
            R"({"comptes":[3],"avertissement":"a"})",
        }) {
        // The rows mix missing required fields with wrong types, at the root, in an account and in
        // a capability. The address served as the number 4 shows that an optional field may be
        // absent but not badly typed.
        SCOPED_TRACE(json);
        EXPECT_THROW(Json::decoder<VueComptes>(QByteArray(json)), Json::ErreurDecodage);
    }
    // An empty list of capabilities is valid although a missing one is refused. The state "x"
    // passes as well, so decoding does not compare it with a list of known states.
    const auto sansCapacite = Json::decoder<VueComptes>(QByteArray(
        R"({"comptes":[{"appId":"a","fournisseur":"f","fournisseurLibelle":"F","nom":"n","etat":"x","capacites":[]}],)"
        R"("avertissement":"a","presentation":"Intro"})"));
    EXPECT_TRUE(sansCapacite.comptes.first().capacites.isEmpty());
    EXPECT_EQ(sansCapacite.presentation, u"Intro"_qs);
}

TEST(VueComptes, explicationServie) {
    struct Cas {
        std::optional<QString> explication;
        std::optional<QString> attendue;
    };
    // Blankness only decides whether there is an explanation. Text with some content is returned
    // with its outer spaces intact, not trimmed.
    const Cas cas[] = {
        {std::nullopt, std::nullopt},
        {u""_qs, std::nullopt},
        {u" \n\t "_qs, std::nullopt},
        {u"  Lit l'agenda  "_qs, u"  Lit l'agenda  "_qs},
    };
    for (const auto& c : cas) {
        auto v = compte();
        v.explication = c.explication;
        EXPECT_EQ(v.explicationServie(), c.attendue) << c.explication.value_or(u"(absent)"_qs).toStdString();
    }
}

TEST(VueComptes, texteDeDeconnexion) {
    // Beginning of the sentence built when no served text can be used. It ends with a space
    // because the account's designation follows directly.
    const QString debut = u"L'assistant n'aura plus accès à l'agenda, aux fichiers ni aux e-mails de "_qs;
    struct Cas {
        std::optional<QString> confirmation;
        std::optional<QString> deconnexion;
        std::optional<QString> adresse;
        QString attendu;
    };
    // The confirmation comes first, then the disconnection text, then the built sentence. A blank
    // text is skipped as if absent: "  \n" gives way to " Second ". The text that wins is returned
    // with its spaces. In the built sentence the address names the account, and "ce compte" takes
    // its place when there is none.
    const Cas cas[] = {
        {u" Sûr ? "_qs, u"Autre"_qs, u"z@x.fr"_qs, u" Sûr ? "_qs},
        {u"  \n"_qs, u" Second "_qs, u"z@x.fr"_qs, u" Second "_qs},
        {std::nullopt, u"Second"_qs, std::nullopt, u"Second"_qs},
        {std::nullopt, std::nullopt, std::nullopt, debut + u"ce compte."_qs},
        {u" "_qs, u"\t"_qs, std::nullopt, debut + u"ce compte."_qs},
        {std::nullopt, std::nullopt, u"zoe@example.org"_qs, debut + u"zoe@example.org."_qs},
        {std::nullopt, std::nullopt, u""_qs, debut + u"."_qs},
    };
    for (const auto& c : cas) {
        auto v = compte();
        // All three fields are assigned in each round, even when the case holds nothing, because
        // the shared account already has an address that would otherwise appear in the sentence.
        v.confirmationDeconnexion = c.confirmation;
        v.deconnexion = c.deconnexion;
        v.adresse = c.adresse;
        EXPECT_EQ(v.texteDeDeconnexion(), c.attendu);
    }
}

TEST(VueComptes, ressourceDuDemarrage) {
    const auto r = Json::decoder<RessourceCompte>(QByteArray(
        R"({"appId":"app-1","libelle":"Agenda et e-mails","fournisseurLibelle":"Google","etat":"a_reconnecter",)"
        R"("services":[{"cle":"agenda","libelle":"Agenda","niveau":"lecture","niveauLibelle":"Lecture seule"},)"
        R"({"cle":"mails","libelle":"E-mails","niveau":"ecriture","niveauLibelle":"Lecture et envoi"}]})"));
    // The size is asserted before services[1] is read; the services are expected in the order in
    // which they were served.
    ASSERT_EQ(r.services.size(), 2);
    EXPECT_EQ(r.services[1].identite(), u"mails"_qs);
    EXPECT_EQ(r.services[1].niveauLibelle, u"Lecture et envoi"_qs);
    // Neither key is in the JSON, so both fields are optional even though the services themselves
    // are read strictly.
    EXPECT_FALSE(r.adresse);
    EXPECT_FALSE(r.message);
    // Un service incomplet ou d'un autre type fait échouer toute la ressource.
    for (const char* services :
         {R"([{"cle":"a","libelle":"A","niveau":"lecture"}])",
          R"([{"cle":"a","libelle":"A","niveau":1,"niveauLibelle":"L"}])", R"(["agenda"])", "null"}) {
        SCOPED_TRACE(services);
        // The surrounding fields are all valid, which leaves the spliced services as the only
        // possible reason for the failure. The expression starts from a QByteArray because two C
        // strings cannot be joined with +.
        const QByteArray json = QByteArray(R"({"appId":"a","libelle":"l","fournisseurLibelle":"f","etat":"e",)") +
                                R"("services":)" + services + "}";
        EXPECT_THROW(Json::decoder<RessourceCompte>(json), Json::ErreurDecodage);
    }
    // All the fields are the same except the list of services, which is empty here. The inequality
    // shows that the list takes part in the comparison.
    EXPECT_NE(r, Json::decoder<RessourceCompte>(
                     QByteArray(R"({"appId":"app-1","libelle":"Agenda et e-mails","fournisseurLibelle":"Google",)"
                                R"("etat":"a_reconnecter","services":[]})")));
}
