// La page « Mes espaces » contre la doublure : la liste et l'espace actif, le
// passage à un autre (relecture du démarrage et des conversations, une rangée
// touchée pendant le passage n'envoie rien, l'espace actif non plus), l'échec
// d'un passage, la création (nom rogné, nom blanc refusé, refus du service) ;
// les libellés des rôles et l'initiale.

#include "Core/Apparence/Toasts.h"
#include "Core/Reglages/EspacesModele.h"
#include "tests/Session/BancSession.h"

using J = nlohmann::ordered_json;

namespace {

const std::string cheminEspaces = "/api/assistant/espaces";

class Espaces_ : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        Toasts::partage().fermer();
        membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
        connecter();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    int envois() const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            n += r.chemin == cheminEspaces && r.methode == "POST";
        return n;
    }
};

}  // namespace

TEST(EspacesModele, lesRolesEtLInitiale) {
    const std::pair<QString, QString> roles[] = {{u"owner"_qs, u"Propriétaire"_qs},
                                                 {u"admin"_qs, u"Administrateur"_qs},
                                                 {u"member"_qs, u"Contributeur"_qs},
                                                 {u"consumer"_qs, u"Membre"_qs},
                                                 {u"Owner"_qs, u"Owner"_qs},
                                                 {u"invité"_qs, u"invité"_qs}};
    for (const auto& [servi, libelle] : roles)
        EXPECT_EQ(EspacesModele::role(servi), libelle) << servi.toStdString();
    const std::pair<QString, QString> noms[] = {
        {u""_qs, u""_qs}, {u"acme"_qs, u"A"_qs}, {u"été"_qs, u"É"_qs}, {u"e\u0301cole"_qs, u"E\u0301"_qs}};
    for (const auto& [nom, initiale] : noms)
        EXPECT_EQ(EspacesModele::initiale(nom), initiale) << nom.toStdString();
}

TEST_F(Espaces_, lePassageAUnAutreEspace) {
    EspacesModele m(*session);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    ASSERT_GE(m.etat().valeur()->espaces.size(), 2);
    EXPECT_TRUE(m.estActif(u"o1"_qs));
    // L'espace actif : rien ne part.
    attendre(m.basculer(u"o1"_qs));
    EXPECT_EQ(envois(), 0);

    // Vers Acme, lentement : la rangée d'Acme attend, Perso reste actif ; une autre rangée touchée ne fait rien.
    ReponseScriptee lente;
    lente.garderLaReponse = true;
    lente.delai = std::chrono::milliseconds(300);
    serveur.scripter("POST", cheminEspaces, lente);
    auto passage = m.basculer(u"o2"_qs);
    EXPECT_EQ(m.enCours(), std::optional(u"o2"_qs));
    EXPECT_TRUE(m.estActif(u"o1"_qs));
    ASSERT_TRUE(Tests::attendreQue([&] { return envois() == 1; }));
    attendre(m.basculer(u"perso"_qs));
    attendre(std::move(passage));
    EXPECT_EQ(envois(), 1);
    EXPECT_EQ(corpsDe(derniere(cheminEspaces, "POST")), J({{"organizationId", "o2"}}));
    EXPECT_FALSE(m.enCours());
    EXPECT_TRUE(m.estActif(u"o2"_qs));
    // La session est entrée dans le nouvel espace : démarrage et conversations relus.
    EXPECT_GE(nombre("/api/assistant/bootstrap"), 1);
    EXPECT_GE(nombre("/api/assistant/conversations"), 1);
    EXPECT_EQ(session->etat(), Session::Etat::pret());
}

TEST_F(Espaces_, unPassageRefuse) {
    EspacesModele m(*session);
    attendre(m.charger());
    attendre(m.basculer(u"inconnu"_qs));
    EXPECT_FALSE(m.enCours());
    EXPECT_TRUE(m.estActif(u"o1"_qs));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Vous n'êtes pas membre de cet espace."_qs);
}

TEST_F(Espaces_, laCreationDUneOrganisation) {
    std::optional<Espaces> cree;
    NouvelEspaceModele m(*session, [&](Espaces e) { cree = std::move(e); });
    bool ferme = false;
    QObject::connect(&m, &NouvelEspaceModele::fermer, &m, [&] { ferme = true; });
    // Un nom blanc : le bouton éteint, rien ne part.
    m.definirNom(u" \n\t "_qs);
    EXPECT_FALSE(m.actionActive());
    attendre(m.creer());
    EXPECT_EQ(nombre(cheminEspaces + "/nouveau"), 0);
    // Un refus du service : le texte sous le champ, la feuille reste.
    serveur.scripter("POST", cheminEspaces + "/nouveau",
                     ReponseScriptee{.statut = 409, .corps = R"({"error":"Ce nom est déjà pris."})"});
    m.definirNom(u"  Atelier Lumière \n"_qs);
    EXPECT_TRUE(m.actionActive());
    attendre(m.creer());
    EXPECT_EQ(m.erreur(), std::optional(u"Ce nom est déjà pris."_qs));
    EXPECT_FALSE(ferme);
    EXPECT_TRUE(m.actionActive());
    // Accepté : le nom rogné, la liste rendue passe à la page, la feuille se ferme.
    attendre(m.creer());
    EXPECT_EQ(corpsDe(derniere(cheminEspaces + "/nouveau")), J({{"nom", "Atelier Lumière"}}));
    EXPECT_FALSE(m.erreur());
    EXPECT_TRUE(ferme);
    ASSERT_TRUE(cree);
    bool trouve = false;
    for (const auto& e : cree->espaces)
        trouve = trouve || e.nom == u"Atelier Lumière"_qs;
    EXPECT_TRUE(trouve);
}
