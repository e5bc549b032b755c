// L'accord de l'option par le crochet de la session, contre la doublure du
// service : l'option d'un compte mise de côté à sa sortie, rendue à son
// retour, éteinte pour un autre.
#include "tests/QuiParle/BancQuiParle.h"

using OptionQuiParle::Geste;

namespace {
const char* ACTIF = "quorel.quiParle.actif";
const char* TITULAIRE = "quorel.quiParle.titulaire";
const char* EN_ATTENTE = "quorel.quiParle.enAttente";
const char* NIVEAU = "quorel.quiParle.niveau";
}  // namespace

TEST_F(BancQuiParle, lOptionDUnCompteLeSuitEtNeSuitQueLui) {
    servirLaLecture("beta");
    const QString a = QString::fromStdString(serveur.idCompte(A));
    connecter(A);
    // Allumée dans les réglages : le titulaire vient à la lecture suivante du compte.
    attendre(AccordQuiParle::appliquer({Geste{Geste::Cas::poserLeReglage, true}}));
    EXPECT_TRUE(ReglageQuiParle::attendLeCompte());
    attendre(session->rendreQuiParle());
    EXPECT_EQ(texte(TITULAIRE), ReglageQuiParle::empreinte(a));
    ReglageQuiParle::retenirLeNiveau(Lecteur::NiveauDAcces::beta);

    // A s'en va : l'option est éteinte et mise de côté pour A, sans le compte en clair.
    attendre(session->deconnexion());
    EXPECT_FALSE(booleen(ACTIF));
    EXPECT_FALSE(texte(TITULAIRE));
    EXPECT_EQ(texte(EN_ATTENTE), ReglageQuiParle::empreinte(a));
    EXPECT_FALSE(texte(NIVEAU));
    EXPECT_FALSE(EtatBeta::partage().vue());
    // Une nouvelle connexion oublie encore le compte : l'option éteinte, A attend toujours.
    attendre(AccordQuiParle::oublierLeCompte());
    EXPECT_EQ(texte(EN_ATTENTE), ReglageQuiParle::empreinte(a));

    // A revient : l'option revient sans rien demander, et les règles sont relues.
    const int lectures = requetes("/api/assistant/qui-parle/regles");
    connecter(A);
    EXPECT_TRUE(ReglageQuiParle::attendLeCompte());
    attendre(session->rendreQuiParle());
    EXPECT_TRUE(booleen(ACTIF));
    EXPECT_EQ(texte(TITULAIRE), ReglageQuiParle::empreinte(a));
    EXPECT_FALSE(texte(EN_ATTENTE));
    EXPECT_EQ(requetes("/api/assistant/qui-parle/regles"), lectures + 1);
    EXPECT_EQ(ReglageQuiParle::niveau(), Lecteur::NiveauDAcces::beta);
    EXPECT_TRUE(transport->appels().isEmpty());  // aucune demande d'autorisation

    // B vient après A : B trouve l'option éteinte, et l'attente de A s'efface.
    attendre(session->deconnexion());
    EXPECT_EQ(texte(EN_ATTENTE), ReglageQuiParle::empreinte(a));
    connecter(B);
    attendre(session->rendreQuiParle());
    EXPECT_FALSE(booleen(ACTIF));
    EXPECT_FALSE(texte(TITULAIRE));
    EXPECT_FALSE(texte(EN_ATTENTE));
    attendre(session->deconnexion());
    connecter(A);
    EXPECT_FALSE(ReglageQuiParle::attendLeCompte());
    EXPECT_FALSE(booleen(ACTIF));
}

TEST_F(BancQuiParle, unAutreTitulaireEteintLOptionEtCoupeLaConnexion) {
    connecter(B);
    Defauts::standard().ecrire(QString::fromUtf8(ACTIF), true);
    Defauts::standard().ecrire(QString::fromUtf8(TITULAIRE), ReglageQuiParle::empreinte(QStringLiteral("autre")));
    attendre(AccordQuiParle::retrouverLeCompte(QString::fromStdString(serveur.idCompte(B)), session.get()));
    EXPECT_FALSE(booleen(ACTIF));
    EXPECT_FALSE(texte(TITULAIRE));
    // Un compte vide ne fait rien, pas même une annonce.
    const int avant = annonces;
    attendre(AccordQuiParle::retrouverLeCompte(QString(), session.get()));
    EXPECT_EQ(annonces, avant);
}

TEST_F(BancQuiParle, lesGestesDeLInterrupteur) {
    attendre(AccordQuiParle::appliquer({}));
    EXPECT_EQ(annonces, 1);

    // Allumer sans règles : l'option est indisponible, le service n'est pas dérangé.
    attendre(AccordQuiParle::appliquer(OptionQuiParle::gestes(true)));
    EXPECT_TRUE(booleen(ACTIF));
    EXPECT_TRUE(transport->appels().isEmpty());

    // Disponible : l'autorisation est demandée ; un refus ouvre le panneau et se note.
    ReglageQuiParle::retenirLeNiveau(Lecteur::NiveauDAcces::beta);
    auto geste = AccordQuiParle::appliquer(OptionQuiParle::gestes(true));
    ASSERT_EQ(transport->appels().size(), 1);
    EXPECT_EQ(transport->appels()[0].methode, "demanderLAccord");
    ASSERT_TRUE(transport->repondre("demanderLAccord", {QByteArray(R"({"autorise":false})"), false}));
    attendre(std::move(geste));
    EXPECT_EQ(panneauxOuverts, 1);
    EXPECT_TRUE(parlometre->demandeSansAccord());
    EXPECT_FALSE(parlometre->sonde());  // aucun enregistrement : rien à reprendre

    // Sans réponse dans les 1,5 s : rien d'ouvert, le drapeau reste.
    auto demande = AccordQuiParle::demander();
    horloge.avancer(1500);
    EXPECT_EQ(attendre(std::move(demande)), std::nullopt);
    ASSERT_TRUE(transport->repondre("demanderLAccord", {QByteArray(R"({"autorise":true})"), false}));  // trop tard
    EXPECT_EQ(panneauxOuverts, 1);
    EXPECT_TRUE(parlometre->demandeSansAccord());

    // Accordée pendant un enregistrement : la lecture reprend aussitôt.
    parlometre->demarrer([] { return 0.0; });
    Defauts::standard().ecrire(QString::fromUtf8(ACTIF), false);
    horloge.avancer(500);  // l'échéance trouve l'option éteinte : le sondage s'arrête
    EXPECT_FALSE(parlometre->sonde());
    parlometre->demarrer([] { return 0.0; });
    EXPECT_FALSE(parlometre->sonde());
    auto rallumer = AccordQuiParle::appliquer(OptionQuiParle::gestes(true));
    ASSERT_TRUE(transport->repondre("demanderLAccord", {QByteArray(R"({"autorise":true})"), false}));
    attendre(std::move(rallumer));
    EXPECT_FALSE(parlometre->demandeSansAccord());
    EXPECT_TRUE(parlometre->sonde());

    // Éteindre coupe la connexion.
    EXPECT_TRUE(client->lienOuvert());
    attendre(AccordQuiParle::appliquer(OptionQuiParle::gestes(false)));
    EXPECT_FALSE(booleen(ACTIF));
    EXPECT_FALSE(client->lienOuvert());
}

TEST(PanneauDAccessibilite, laCommandeEstUneListeFixeDArguments) {
    using C = AccordQuiParle::Commande;
    const auto avec = [](QStringList presents) {
        return AccordQuiParle::commandeDuPanneau([presents](const QString& p) { return presents.contains(p); });
    };
    EXPECT_EQ(avec({"gnome-control-center", "systemsettings"}), (C{"gnome-control-center", {"universal-access"}}));
    EXPECT_EQ(avec({"systemsettings"}), (C{"systemsettings", {"kcm_access"}}));
    EXPECT_EQ(avec({}), std::nullopt);
}
