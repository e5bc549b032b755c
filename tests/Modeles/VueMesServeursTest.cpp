// Les serveurs MCP servis : champs stricts, facultatifs et tolérants, outils
// normalisés (comportement et groupe), sonde, recherche par identifiant et par
// mode ; corps envoyés.

#include "Core/Modeles/ServeursMcp/CorpsDeServeur.h"
#include "Core/Modeles/ServeursMcp/VueMesServeurs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A complete tool without comportement or groupe, so decoding it has to derive both. The server
// and probe tests share it.
const std::string outil = R"({"nom":"lire","description":"Lit","empreinte":"e1","actif":true,"classe":"lecture",)"
                          R"("etat":"actif"})";

// The extra fields are pasted straight after the outils array, so champs must be empty or begin
// with a comma; otherwise the text is no longer valid JSON.
std::string serveurAvec(const std::string& champs) {
    return R"({"id":"s1","nom":"Docs","hote":"mcp.example","mode":"oauth","modeLibelle":"OAuth","etat":"actif",)"
           R"("etatLibelle":"Actif","resume":"2 outils","outils":[)" +
           outil + "]" + champs + "}";
}

// Takes the server as raw JSON, which lets the failing cases pass a hand-written one. As above,
// champs brings its own leading comma.
std::string ecranAvec(const std::string& serveur, const std::string& champs = "") {
    return R"({"autorise":true,"avertissement":"W","serveurs":[)" + serveur + "]" + champs + "}";
}

VueMesServeurs lireVueMesServeurs(const std::string& json) {
    return Json::decoder<VueMesServeurs>(QByteArray::fromStdString(json));
}

// actif and classe are left out on purpose: each caller supplies them, since the expected
// comportement is worked out from these two.
VueOutil outilAvec(const std::string& champs) {
    return Json::decoder<VueOutil>(
        QByteArray::fromStdString(R"({"nom":"o","description":"d","empreinte":"e","etat":"x")" + champs + "}"));
}

}  // namespace

TEST(VueMesServeurs, lecture) {
    // One body mixes correct fields with wrongly typed optional ones, to show that each of these
    // falls back on its own without losing the server or the screen.
    const auto v = lireVueMesServeurs(ecranAvec(
        serveurAvec(R"(,"description":4,"connexion":{"libelle":"Connecter","principal":"oui"},"alertes":["a",1])"),
        R"(,"modes":[{"mode":"oauth","libelle":"OAuth","champs":[{"cle":"clientId","libelle":"Client","secret":"x"}]}],)"
        R"("limites":{"nom":60},"inertes":{"phrase":"P","serveurs":[{"id":"i","nom":"n","hote":"h"}]})"));
    ASSERT_EQ(v.serveurs.size(), 1);
    const auto& s = v.serveurs.first();
    // The number 4 served as a description reads as an empty text.
    EXPECT_TRUE(s.description.isEmpty());
    ASSERT_TRUE(s.connexion);
    // Only a JSON boolean counts: the text "oui" gives false, and the connexion itself is kept.
    EXPECT_FALSE(s.connexion->principal);
    // The valid "a" is lost along with the 1, because one bad element empties the list.
    EXPECT_TRUE(s.alertes.isEmpty());
    ASSERT_EQ(v.modes.size(), 1);
    EXPECT_FALSE(v.modes.first().champs.first().secret);
    EXPECT_EQ(v.limites->nom, 60);
    // A limit that is not served stays absent, so it cannot be mistaken for a limit of zero.
    EXPECT_FALSE(v.limites->description);
    // An inert server may come without etatLibelle, which then reads as empty; an ordinary server
    // without a required field makes the decoding throw, as the cases below show.
    EXPECT_EQ(v.inertes->serveurs.first().etatLibelle, u""_qs);
    // Both lookups compare exactly, case included: "s1" is found and "S1" is not, and a mode is
    // found by its mode value rather than by its libelle "OAuth".
    EXPECT_EQ(v.serveur(u"s1"_qs)->nom, u"Docs"_qs);
    EXPECT_FALSE(v.serveur(u"S1"_qs));
    EXPECT_TRUE(v.mode(u"oauth"_qs));
    EXPECT_FALSE(v.mode(u"OAuth"_qs));

    // Les listes tolérantes se vident en entier ; les strictes font tout échouer.
    EXPECT_TRUE(lireVueMesServeurs(ecranAvec(serveurAvec(""), R"(,"modes":[{"mode":"oauth"}])")).modes.isEmpty());
    EXPECT_TRUE(lireVueMesServeurs(ecranAvec(serveurAvec(""))).modes.isEmpty());
    // A limit of the wrong type discards the whole limites block, while the screen still decodes.
    EXPECT_FALSE(lireVueMesServeurs(ecranAvec(serveurAvec(""), R"(,"limites":{"nom":"soixante"})")).limites);
    struct Cas {
        const char* nom;
        std::string json;
    };
    // Each body has one fault in a strict field, and the error climbs from a tool or its proposal
    // up to the whole screen. Note that message throws when its type is wrong, whereas
    // description, in the test above, falls back to empty.
    const Cas echecs[] = {
        {"serveur sans résumé", ecranAvec(R"({"id":"s1","nom":"Docs","hote":"h","mode":"m","modeLibelle":"M",)"
                                          R"("etat":"actif","etatLibelle":"A","outils":[]})")},
        {"message d'un autre type", ecranAvec(serveurAvec(R"(,"message":3)"))},
        {"sans avertissement", R"({"autorise":true,"serveurs":[]})"},
        {"outil sans empreinte",
         ecranAvec(
             R"({"id":"s1","nom":"Docs","hote":"h","mode":"m","modeLibelle":"M","etat":"a","etatLibelle":"A",)"
             R"("resume":"r","outils":[{"nom":"o","description":"d","actif":true,"classe":"lecture","etat":"x"}]})")},
        {"proposition incomplète", ecranAvec(R"({"id":"s1","nom":"Docs","hote":"h","mode":"m","modeLibelle":"M",)"
                                             R"("etat":"a","etatLibelle":"A","resume":"r","outils":[{"nom":"o",)"
                                             R"("description":"d","empreinte":"e","actif":true,"classe":"lecture",)"
                                             R"("etat":"x","propose":{"description":"d"}}]})")},
    };
    for (const auto& c : echecs)
        EXPECT_THROW(lireVueMesServeurs(c.json), Json::ErreurDecodage) << c.nom;
}

TEST(VueMesServeurs, outilsNormalises) {
    struct Cas {
        const char* nom;
        std::string champs;
        QString comportement;
        QString groupe;
    };
    // Without a usable comportement, an inactive tool gives "bloquer", an active one "autoriser"
    // for the class "lecture" and "demander" for "ecriture". A served value wins only if it
    // matches a known one exactly, so "Autoriser" with a capital is ignored and the class
    // "ecriture" gives "demander". An unknown or missing groupe becomes "lecture_seule" when
    // classeIndiquee is "lecture", and "autres" otherwise; classe alone does not change the group.
    const Cas cas[] = {
        {"actif, lecture", R"(,"actif":true,"classe":"lecture")", u"autoriser"_qs, u"autres"_qs},
        {"actif, écriture", R"(,"actif":true,"classe":"ecriture")", u"demander"_qs, u"autres"_qs},
        {"inactif", R"(,"actif":false,"classe":"lecture")", u"bloquer"_qs, u"autres"_qs},
        {"servi tel quel même s'il contredit",
         R"(,"actif":false,"classe":"lecture","comportement":"autoriser","groupe":"lecture_seule")", u"autoriser"_qs,
         u"lecture_seule"_qs},
        {"casse différente : déduit", R"(,"actif":true,"classe":"ecriture","comportement":"Autoriser")", u"demander"_qs,
         u"autres"_qs},
        {"inconnu : déduit", R"(,"actif":true,"classe":"lecture","comportement":"toujours")", u"autoriser"_qs,
         u"autres"_qs},
        {"groupe inconnu, classe indiquée lecture",
         R"(,"actif":true,"classe":"lecture","groupe":"fichiers","classeIndiquee":"lecture")", u"autoriser"_qs,
         u"lecture_seule"_qs},
        {"groupe inconnu sans classe indiquée", R"(,"actif":true,"classe":"lecture","groupe":"fichiers")",
         u"autoriser"_qs, u"autres"_qs},
    };
    for (const auto& c : cas) {
        const auto o = outilAvec(c.champs);
        EXPECT_EQ(o.comportement, c.comportement) << c.nom;
        EXPECT_EQ(o.groupe, c.groupe) << c.nom;
    }
    // A tool served without reglable is not adjustable.
    EXPECT_FALSE(outilAvec(R"(,"actif":true,"classe":"lecture")").reglable);
}

TEST(VueMesServeurs, sonde) {
    // The issuer lacks its phrase, the documentation has nothing but a url, and clientRequis is a
    // number: three flaws that the probe survives.
    const auto s = Json::decoder<VueSonde>(
        QByteArray(R"({"hote":"mcp.example","modePropose":"oauth","phrase":"Trouvé","listeIncomplete":false,)"
                   R"("emetteur":{"hote":"auth.example","tiers":true},"documentation":{"url":"u"},"clientRequis":1})"));
    // Absent tools stay absent rather than becoming an empty list, so "not served" and "none"
    // remain distinct.
    EXPECT_FALSE(s.outils);
    EXPECT_EQ(s.emetteur->phrase, u""_qs);
    // Unlike the issuer, which is kept with an empty phrase, incomplete documentation is dropped
    // whole.
    EXPECT_FALSE(s.documentation);
    EXPECT_FALSE(s.clientRequis);
    // The key that makes this fail is listeIncomplete: the body decoded just below has the same
    // three texts, adds that key, and is accepted.
    EXPECT_THROW(Json::decoder<VueSonde>(QByteArray(R"({"hote":"h","modePropose":"m","phrase":"p"})")),
                 Json::ErreurDecodage);
    const auto avecOutils = Json::decoder<VueSonde>(QByteArray::fromStdString(
        R"({"hote":"h","modePropose":"m","phrase":"p","listeIncomplete":true,"outils":[)" + outil + "]}"));
    ASSERT_TRUE(avecOutils.outils);
    // Tools found by a probe go through the same normalisation as those of a server: active and of
    // class "lecture" gives "autoriser".
    EXPECT_EQ(avecOutils.outils->first().comportement, u"autoriser"_qs);
}

TEST(VueMesServeurs, corpsEnvoyes) {
    struct Cas {
        const char* nom;
        QByteArray ecrit;
        const char* attendu;
    };
    // Fields without a value are not written at all, while an empty saisie is written as {} and a
    // false actif is written out. The entry made of two spaces goes out untrimmed. The comparison
    // is on bytes, so the order of the keys counts too.
    const Cas cas[] = {
        {"sonde de l'adresse seule", Json::encoder(CorpsDeSonde{u"https://mcp.example"_qs, {}, {}}),
         R"({"adresse":"https://mcp.example"})"},
        {"sonde avec un mode et une saisie vide", Json::encoder(CorpsDeSonde{u"a"_qs, u"oauth"_qs, SaisieDeMode{}}),
         R"({"adresse":"a","mode":"oauth","saisie":{}})"},
        {"changement du nom seul", Json::encoder(CorpsDeServeur{.nom = u"Docs"_qs}), R"({"nom":"Docs"})"},
        {"création avec ses outils",
         Json::encoder(CorpsDeServeur{.adresse = u"a"_qs,
                                      .mode = u"cle"_qs,
                                      .saisie = SaisieDeMode{{u"jeton"_qs, u"  "_qs}},
                                      .outils = QList<OutilVu>{{u"lire"_qs, u"e1"_qs, false, u"lecture"_qs}}}),
         R"({"adresse":"a","mode":"cle","saisie":{"jeton":"  "},"outils":[{"nom":"lire","empreinte":"e1","actif":false,"classe":"lecture"}]})"},
        {"blocage d'un outil",
         Json::encoder(CorpsDeReglage{{}, QList<ReglageDOutil>{{u"lire"_qs, u"e1"_qs, false, {}}}}),
         R"({"reglages":[{"nom":"lire","empreinte":"e1","actif":false}]})"},
        {"acceptation", Json::encoder(CorpsDeReglage{QList<AcceptationDOutil>{{u"lire"_qs, u"e2"_qs}}, {}}),
         R"({"accepter":[{"nom":"lire","empreinte":"e2"}]})"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(c.ecrit, QByteArray(c.attendu)) << c.nom;
}
