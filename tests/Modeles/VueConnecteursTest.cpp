// Le catalogue des connecteurs : lecture tolérante et ses défauts, comptes
// embarqués, couleurs servies, geste d'une rangée, rangée par clé, dessins.

#include "Core/Modeles/VuesServies/VueConnecteurs.h"

#include <gtest/gtest.h>

namespace {

VueConnecteurs lireVueConnecteurs(const char* json) {
    return Json::decoder<VueConnecteurs>(QByteArray(json));
}

// Decodes a row by itself, so that its defaults can be checked without building a whole catalogue
// around it.
VueLigneDeConnecteur rangee(const char* json) {
    return Json::decoder<VueLigneDeConnecteur>(QByteArray(json));
}

}  // namespace

TEST(VueConnecteurs, objetVide) {
    // Every key may be missing. Plain texts and lists become empty, nested blocks equal their
    // default value, and vide, motif, comptes and serveurs remain absent, which is not the same as
    // empty. Only the root has to be an object.
    const auto v = lireVueConnecteurs("{}");
    EXPECT_TRUE(v.titre.isEmpty());
    EXPECT_TRUE(v.presentation.isEmpty());
    EXPECT_TRUE(v.onglets.isEmpty());
    EXPECT_EQ(v.colonnes, VueConnecteurs::Colonnes{});
    EXPECT_TRUE(v.lignes.isEmpty());
    EXPECT_FALSE(v.vide);
    EXPECT_FALSE(v.ajout.ouvert);
    EXPECT_TRUE(v.ajout.libelle.isEmpty());
    EXPECT_FALSE(v.ajout.motif);
    EXPECT_EQ(v.ajout.personnalise, VueConnecteurs::Ajout::Personnalise{});
    EXPECT_EQ(v.catalogue, VueConnecteurs::Catalogue{});
    EXPECT_FALSE(v.comptes);
    EXPECT_FALSE(v.serveurs);
    EXPECT_THROW(lireVueConnecteurs("[]"), Json::ErreurDecodage);
}

TEST(VueConnecteurs, rangeesEtEntrees) {
    // Given a key alone, a row gets a middle dot as its initial and "organisation" as the nature
    // of its target. The target id and the state stay empty, and there is no action.
    const auto seule = rangee(R"({"cle":"c1"})");
    EXPECT_EQ(seule.initiale, u"·"_qs);
    EXPECT_EQ(seule.cible.nature, u"organisation"_qs);
    EXPECT_TRUE(seule.cible.id.isEmpty());
    EXPECT_FALSE(seule.action);
    EXPECT_TRUE(seule.etat.isEmpty());
    // An empty initial is treated like a missing one, so there is always a character to display.
    EXPECT_EQ(rangee(R"({"cle":"c","initiale":""})").initiale, u"·"_qs);
    EXPECT_EQ(rangee(R"({"cle":"c","initiale":"G"})").initiale, u"G"_qs);
    // Each badly typed value falls back alone: the name 5 and the target id 7 become empty, while
    // the nature "compte" served beside that id is kept.
    const auto typee = rangee(R"({"cle":"c","nom":5,"etat":"connecte","cible":{"nature":"compte","id":7}})");
    EXPECT_EQ(typee.cle, u"c"_qs);
    EXPECT_TRUE(typee.nom.isEmpty());
    EXPECT_EQ(typee.etat, u"connecte"_qs);
    EXPECT_EQ(typee.cible, (CibleDeConnecteur{u"compte"_qs, u""_qs}));

    // A catalogue entry whose state is empty or missing becomes "ferme", unlike a row, whose
    // missing state stays empty.
    const auto entree = Json::decoder<VueEntreeDeCatalogue>(QByteArray(R"({"cle":"e","etat":""})"));
    EXPECT_EQ(entree.etat, u"ferme"_qs);
    EXPECT_EQ(entree.initiale, u"·"_qs);
    EXPECT_EQ(Json::decoder<VueEntreeDeCatalogue>(QByteArray(R"({"etat":"present"})")).etat, u"present"_qs);

    const auto v = lireVueConnecteurs(
        R"({"titre":"Connecteurs","lignes":[{"cle":"a"},3],"onglets":[{"code":"tous","libelle":"Tous"}],)"
        R"("catalogue":{"presentation":"P","categories":[{"code":"agenda","entrees":[{"cle":"g"}]}]}})");
    EXPECT_TRUE(v.lignes.isEmpty());  // un élément qui n'est pas un objet vide la liste
    EXPECT_EQ(v.onglets.first().identite(), u"tous"_qs);
    // The default state also applies to an entry read deep inside the catalogue, not just to one
    // decoded alone.
    EXPECT_EQ(v.catalogue.categories.first().entrees.first().etat, u"ferme"_qs);
}

TEST(VueConnecteurs, comptesEtServeursEmbarques) {
    // These two blocks have required fields of their own, unlike the view that contains them. An
    // empty list is enough for either to be present, provided the other fields are served.
    const auto avec = lireVueConnecteurs(R"({"comptes":{"comptes":[],"avertissement":"A"},)"
                                         R"("serveurs":{"autorise":true,"avertissement":"W","serveurs":[]}})");
    ASSERT_TRUE(avec.comptes);
    EXPECT_EQ(avec.comptes->avertissement, u"A"_qs);
    ASSERT_TRUE(avec.serveurs);
    EXPECT_TRUE(avec.serveurs->autorise);
    // Un champ obligatoire manquant les laisse absents, sans gêner le reste.
    const auto sans = lireVueConnecteurs(R"({"titre":"T","comptes":{"comptes":[]},"serveurs":{"autorise":true}})");
    EXPECT_FALSE(sans.comptes);
    EXPECT_FALSE(sans.serveurs);
    EXPECT_EQ(sans.titre, u"T"_qs);
}

TEST(VueConnecteurs, couleurServie) {
    using C = Connecteurs::Couleur;
    struct Cas {
        QString texte;
        std::optional<C> attendue;
    };
    // Exactly "#" and six hexadecimal digits, in either case. Each pair is divided by 255: "80" is
    // 128, so the green component is 128 / 255.0, about 0.502. Short forms, an alpha pair and a
    // leading space are refused. "#FF80é" has six characters but seven bytes in UTF-8, so a length
    // check made on bytes would let it through.
    const Cas cas[] = {
        {u"#FFFFFF"_qs, C{1, 1, 1}},
        {u"#FF8000"_qs, C{1, 128 / 255.0, 0}},
        {u"#ff8000"_qs, C{1, 128 / 255.0, 0}},
        {u"#000000"_qs, C{0, 0, 0}},
        {u" #FF8000"_qs, std::nullopt},
        {u"FF8000"_qs, std::nullopt},
        {u"#F80"_qs, std::nullopt},
        {u"#FF8000FF"_qs, std::nullopt},
        {u"#GG8000"_qs, std::nullopt},
        {u"#FF80é"_qs, std::nullopt},
        {u""_qs, std::nullopt},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Connecteurs::couleurServie(c.texte), c.attendue) << c.texte.toStdString();
}

TEST(VueConnecteurs, gesteEtEtats) {
    using G = Connecteurs::Geste;
    struct Cas {
        const char* json;
        G attendu;
    };
    // A gesture needs three things: an action, a non-empty target id, and a nature spelled exactly
    // "serveur" or "compte". The id is not trimmed, so a single space is enough to count as one.
    const Cas cas[] = {
        {R"({"action":{"libelle":"Connecter"},"cible":{"nature":"serveur","id":"s1"}})", G::serveur},
        {R"({"action":{"libelle":"Connecter"},"cible":{"nature":"compte","id":"a1"}})", G::compte},
        {R"({"action":{"libelle":"Connecter"},"cible":{"nature":"inerte","id":"s1"}})", G::aucun},
        {R"({"action":{"libelle":"Connecter"},"cible":{"nature":"Serveur","id":"s1"}})", G::aucun},
        {R"({"cible":{"nature":"serveur","id":"s1"}})", G::aucun},
        {R"({"action":{"libelle":"Connecter"},"cible":{"nature":"compte","id":""}})", G::aucun},
        {R"({"action":{"libelle":"Connecter"},"cible":{"nature":"compte","id":" "}})", G::compte},
    };
    for (const auto& c : cas)
        EXPECT_EQ(Connecteurs::gesteDeLaLigne(rangee(c.json)), c.attendu) << c.json;

    // Only these exact spellings count as usable; a capital letter or a trailing space is enough
    // to be refused.
    for (const char* etat : {"connecte", "disponible"})
        EXPECT_TRUE(Connecteurs::estUtilisable(QString::fromUtf8(etat))) << etat;
    for (const char* etat : {"Connecte", "erreur", "", "disponible "})
        EXPECT_FALSE(Connecteurs::estUtilisable(QString::fromUtf8(etat))) << etat;
}

TEST(VueConnecteurs, egaliteEtHachage) {
    const auto a = rangee(R"({"cle":"c","action":{"libelle":"Connecter"},"cible":{"nature":"compte","id":"x"}})");
    auto b = a;
    // QSet relies on this rule: two equal rows must have the same hash, otherwise the set could
    // store both.
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_EQ((QSet<VueLigneDeConnecteur>{a, b}).size(), 1);
    // Changes nothing but a label inside the optional action, so the comparison has to go down
    // into nested values to see it. The row a is a separate copy and stays as it was.
    b.action->libelle = u"Reconnecter"_qs;
    EXPECT_NE(a, b);
    EXPECT_EQ((QSet<VueLigneDeConnecteur>{a, b}).size(), 2);
    const auto e = Json::decoder<VueEntreeDeCatalogue>(QByteArray(R"({"cle":"g","ligne":"c"})"));
    auto f = e;
    f.ligne.reset();
    EXPECT_NE(e, f);
    // e is inserted twice and counts once, while f differs only by its missing ligne and counts
    // separately.
    EXPECT_EQ((QSet<VueEntreeDeCatalogue>{e, e, f}).size(), 2);
}

TEST(VueConnecteurs, rangeeParCle) {
    // The key "a" is served twice on purpose: the lookup returns the first row that carries it.
    // Case matters, and an absent key finds nothing, so a caller holding an optional key can pass
    // it without testing it first.
    const auto v =
        lireVueConnecteurs(R"({"lignes":[{"cle":"a","nom":"premier"},{"cle":"b"},{"cle":"a","nom":"second"}]})");
    EXPECT_EQ(v.ligne(u"a"_qs)->nom, u"premier"_qs);
    EXPECT_EQ(v.ligne(u"b"_qs)->cle, u"b"_qs);
    EXPECT_FALSE(v.ligne(u"A"_qs));
    EXPECT_FALSE(v.ligne(u"c"_qs));
    EXPECT_FALSE(v.ligne(std::nullopt));
}

TEST(VueConnecteurs, dessins) {
    // boite and fond are left out here to obtain their defaults, 24 and "#FFFFFF".
    const auto icones = Json::decoder<IconesDeConnecteurs>(
        QByteArray(R"({"icones":{"g":{"traces":[{"couleur":"#4285F4","d":"M0 0h24v24z"}]},)"
                   R"("vide":{"traces":[{"couleur":"#000000","d":""}]},"rien":{"traces":[]},)"
                   R"("gris":{"traces":[{"couleur":"bleu","d":"M1 1"},{"couleur":5,"d":"M2 2"}]}}})"));
    EXPECT_EQ(icones.boite, 24);
    EXPECT_EQ(icones.fond, u"#FFFFFF"_qs);
    // An icon is returned only if it has something to draw. An empty path, an empty list of
    // traces, an unknown key and an absent key all give nothing.
    EXPECT_TRUE(icones.icone(u"g"_qs));
    EXPECT_FALSE(icones.icone(u"vide"_qs));
    EXPECT_FALSE(icones.icone(u"rien"_qs));
    EXPECT_FALSE(icones.icone(u"inconnue"_qs));
    EXPECT_FALSE(icones.icone(std::nullopt));
    ASSERT_TRUE(icones.icone(u"gris"_qs));  // les couleurs ne sont pas vérifiées ici
    EXPECT_EQ(icones.icone(u"gris"_qs)->traces.size(), 2);

    // The box is changed on a copy in which "g" is otherwise drawable, so the refusal can come
    // only from a size that is zero or negative.
    for (const char* boite : {"0", "-3"}) {
        auto sansBoite = icones;
        sansBoite.boite = std::atof(boite);
        EXPECT_FALSE(sansBoite.icone(u"g"_qs)) << boite;
    }
    auto nan = icones;
    // Every ordered comparison with NaN is false, so a test written as "boite <= 0" would let it
    // through; the condition has to require a size greater than zero.
    nan.boite = std::nan("");
    EXPECT_FALSE(nan.icone(u"g"_qs));

    const auto casse = Json::decoder<IconesDeConnecteurs>(
        QByteArray(R"({"boite":"24","fond":null,"icones":{"g":{"traces":[]},"x":3}})"));
    EXPECT_EQ(casse.boite, 24);
    EXPECT_EQ(casse.fond, u"#FFFFFF"_qs);
    // The value 3 under "x" is not an icon, and it empties the whole table, "g" included, just as
    // a bad element empties a list elsewhere in this view.
    EXPECT_TRUE(casse.icones.isEmpty());
}
