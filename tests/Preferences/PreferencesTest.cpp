// « Mes préférences », sans affichage, contre la doublure : la consigne
// envoyée telle quelle, une lecture qui garde la consigne tapée et non
// enregistrée, une frappe pendant l'enregistrement (la référence est le texte
// envoyé), un second enregistrement qui attend le premier, une charte
// illisible qui n'empêche rien, une consigne illisible qui échoue ; la
// consigne tapée retrouvée au lancement suivant, dans un vrai dossier.

#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/BrouillonsDeNote.h"
#include "Core/Preferences/PreferencesModele.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QDir>

#include <chrono>

using namespace std::chrono_literals;

namespace {
const std::string cheminPrompt = "/api/assistant/me/prompt";
}

class PreferencesTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        Toasts::partage().fermer();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    std::vector<std::string> ecritures() const {
        std::vector<std::string> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == cheminPrompt && q.methode == "PUT")
                r.push_back(q.corps);
        return r;
    }
};

TEST_F(PreferencesTest, lEnregistrementEtLaLectureQuiGardeLaFrappe) {
    PreferencesModele m(*session);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_TRUE(m.charte());
    EXPECT_FALSE(m.modifie());
    m.definirPrompt(m.prompt() + u' ');
    EXPECT_TRUE(m.modifie());
    m.definirPrompt(QString());
    m.enregistrerPrompt();
    ASSERT_TRUE(Tests::attendreQue([&] { return m.enregistre(); }));
    EXPECT_EQ(ecritures().back(), R"({"prompt":""})");
    EXPECT_FALSE(m.modifie());

    // Une relecture (après une charte enregistrée) garde la consigne tapée et non enregistrée.
    m.definirPrompt(u"Réponds en trois phrases."_qs);
    attendre(m.charger());
    EXPECT_EQ(m.prompt(), u"Réponds en trois phrases."_qs);
    EXPECT_EQ(m.promptInitial(), u""_qs);
    EXPECT_TRUE(m.modifie());
    EXPECT_TRUE(m.enregistre());
}

// Revenir sur l'écran retrouve la consigne tapée et pas enregistrée ; elle part
// une fois enregistrée, quand le service sert un autre texte, ou à la sortie.
TEST_F(PreferencesTest, laConsigneTapeeSurvitAuRetourEnArriere) {
    const auto rouvrir = [&] {
        auto m = std::make_unique<PreferencesModele>(*session);
        attendre(m->charger());
        return m;
    };
    {
        auto m = rouvrir();
        m->definirPrompt(u"Réponds en trois phrases."_qs);
    }
    {
        auto m = rouvrir();
        EXPECT_EQ(m->prompt(), u"Réponds en trois phrases."_qs);
        EXPECT_EQ(m->promptInitial(), u""_qs);
        EXPECT_TRUE(m->modifie());
        m->enregistrerPrompt();
        ASSERT_TRUE(Tests::attendreQue([&] { return m->enregistre(); }));
    }
    {
        auto m = rouvrir();
        EXPECT_FALSE(m->modifie());
        m->definirPrompt(u"Tutoie-moi."_qs);
    }
    // Écrit ailleurs entre-temps : le texte servi l'emporte.
    serveur.deposer("/personnalites/" + serveur.idCompte(email) + "/prompt", R"("Vouvoie-moi.")");
    {
        auto m = rouvrir();
        EXPECT_EQ(m->prompt(), u"Vouvoie-moi."_qs);
        EXPECT_FALSE(m->modifie());
        m->definirPrompt(u"Sois bref."_qs);
    }
    attendre(session->deconnexion());
    connecter();
    EXPECT_EQ(rouvrir()->prompt(), u"Vouvoie-moi."_qs);
}

TEST_F(PreferencesTest, laFrappePendantLEnvoiEtLeSecondEnregistrement) {
    PreferencesModele m(*session);
    attendre(m.charger());
    ReponseScriptee lente;
    lente.delai = 300ms;
    lente.garderLaReponse = true;
    serveur.scripter("PUT", cheminPrompt, lente);
    m.definirPrompt(u"Un"_qs);
    m.enregistrerPrompt();
    ASSERT_TRUE(attendreRequetes(cheminPrompt, 2));  // la lecture et le premier envoi
    m.definirPrompt(u"Un, deux"_qs);
    m.enregistrerPrompt();
    laisserTourner(100);
    EXPECT_EQ(ecritures().size(), 1u);  // le second attend le premier
    ASSERT_TRUE(Tests::attendreQue([&] { return ecritures().size() == 2; }));
    EXPECT_EQ(ecritures(), (std::vector<std::string>{R"({"prompt":"Un"})", R"({"prompt":"Un, deux"})"}));
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.envoi(); }));
    EXPECT_EQ(m.promptInitial(), u"Un, deux"_qs);
    EXPECT_FALSE(m.modifie());

    // Une frappe pendant un envoi seul : la référence est le texte parti, « Enregistrer » reste.
    serveur.scripter("PUT", cheminPrompt, lente);
    m.definirPrompt(u"Trois"_qs);
    m.enregistrerPrompt();
    ASSERT_TRUE(attendreRequetes(cheminPrompt, 4));
    m.definirPrompt(u"Trois, quatre"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.envoi(); }));
    EXPECT_EQ(m.promptInitial(), u"Trois"_qs);
    EXPECT_TRUE(m.modifie());
}

TEST_F(PreferencesTest, uneCharteIllisibleNEmpecheRienUneConsigneIllisibleEchoue) {
    ReponseScriptee panne;
    panne.statut = 500;
    serveur.scripter("GET", "/api/assistant/me/livrables", panne);
    PreferencesModele m(*session);
    attendre(m.charger());
    ASSERT_TRUE(m.etat().valeur());
    EXPECT_FALSE(m.charte());

    serveur.scripter("GET", cheminPrompt, panne);
    PreferencesModele n(*session);
    attendre(n.charger());
    ASSERT_TRUE(n.etat().message());
    EXPECT_EQ(*n.etat().message(), u"Erreur 500"_qs);
    attendre(n.charger());
    EXPECT_TRUE(n.etat().valeur());
}

// Les consignes tapées et pas enregistrées, gardées dans un vrai dossier des
// brouillons : un lancement suivant (une nouvelle session) les retrouve et le dit.
class PreferencesSurLeDisque : public PreferencesTest {
protected:
    void SetUp() override {
        PreferencesTest::SetUp();
        ASSERT_TRUE(etat.isValid());
        BrouillonsDeNote::installer(etat.filePath(QStringLiteral("Quorel/brouillons")));
        Plateforme::PressePapiers::installer(&pressePapiers);
        QObject::connect(&Toasts::partage(), &Toasts::courantChange, &proprietaire, [this] {
            if (const auto& c = Toasts::partage().courant())
                montres.append(c->texte);
        });
    }
    void TearDown() override {
        QObject::disconnect(&Toasts::partage(), nullptr, &proprietaire, nullptr);
        Plateforme::PressePapiers::installer(nullptr);
        BrouillonsDeNote::remettre();
        PreferencesTest::TearDown();
    }
    // Le programme quitté sans rien enregistrer, puis relancé : une nouvelle session, connectée.
    void relancer(const char* adresse = email) {
        session.reset();
        session = std::make_unique<Session>(QUrl(QString::fromStdString(serveur.base())));
        session->lierQuiParle(&quiParle);
        attendre(session->connexion(QString::fromUtf8(adresse), QString::fromUtf8(motDePasse)));
        ASSERT_EQ(session->etat(), Session::Etat::pret());
        montres.clear();
    }
    std::unique_ptr<PreferencesModele> ouvrir() {
        auto m = std::make_unique<PreferencesModele>(*session);
        attendre(m->charger());
        return m;
    }
    // Les fichiers du dossier des brouillons.
    QStringList fichiers() const {
        return QDir(etat.filePath(QStringLiteral("Quorel/brouillons"))).entryList(QDir::Files);
    }

    QTemporaryDir etat;
    QStringList montres;
    Plateforme::PressePapiersEnMemoire pressePapiers;
};

TEST_F(PreferencesSurLeDisque, laConsigneTapeeRevientAuLancementSuivantEtLeDit) {
    ouvrir()->definirPrompt(u"Réponds en trois phrases."_qs);
    // Sur le disque dès la frappe (écrit comme les brouillons de note), sous un nom qui ne dit rien.
    ASSERT_EQ(fichiers().size(), 1);
    EXPECT_FALSE(fichiers().front().contains(u"consigne"_qs));
    // La reprise des brouillons de note ne le prend pas pour un des siens (ni ne le met de côté).
    EXPECT_TRUE(BrouillonsDeNote::tous().empty());
    EXPECT_EQ(fichiers().size(), 1) << fichiers().join(u' ').toStdString();

    relancer();
    {
        auto m = ouvrir();
        EXPECT_EQ(m->prompt(), u"Réponds en trois phrases."_qs);
        EXPECT_EQ(m->promptInitial(), u""_qs);
        EXPECT_TRUE(m->modifie());  // « Enregistrer » se montre
    }
    EXPECT_EQ(montres, QStringList{PreferencesModele::messageDeReprise});
    // Revenir sur l'écran dans ce lancement ne le redit pas.
    EXPECT_EQ(ouvrir()->prompt(), u"Réponds en trois phrases."_qs);
    EXPECT_EQ(montres.size(), 1);
    EXPECT_TRUE(ecritures().empty()) << "rien n'est enregistré sans « Enregistrer »";

    // Enregistrée, elle quitte le disque ; le lancement suivant montre le texte servi, sans rien dire.
    {
        auto m = ouvrir();
        m->enregistrerPrompt();
        ASSERT_TRUE(Tests::attendreQue([&] { return m->enregistre(); }));
    }
    EXPECT_TRUE(fichiers().isEmpty()) << fichiers().join(u' ').toStdString();
    relancer();
    auto m = ouvrir();
    EXPECT_EQ(m->prompt(), u"Réponds en trois phrases."_qs);
    EXPECT_FALSE(m->modifie());
    EXPECT_TRUE(montres.isEmpty()) << montres.join(u'\n').toStdString();
}

// Les consignes ont changé ailleurs entre-temps : le texte servi reste, la frappe
// est offerte à la copie ; prise, elle quitte le disque.
TEST_F(PreferencesSurLeDisque, uneConsigneDepasseeParLeServiceEstOfferteSansRienRemplacer) {
    ouvrir()->definirPrompt(u"Tutoie-moi."_qs);
    serveur.deposer("/personnalites/" + serveur.idCompte(email) + "/prompt", R"("Vouvoie-moi.")");
    relancer();
    {
        auto m = ouvrir();
        EXPECT_EQ(m->prompt(), u"Vouvoie-moi."_qs);
        EXPECT_FALSE(m->modifie());
    }
    EXPECT_EQ(montres, QStringList{PreferencesModele::messageDeProposition});
    ASSERT_TRUE(Toasts::partage().courant() && Toasts::partage().courant()->action);
    EXPECT_EQ(Toasts::partage().courant()->action->libelle, u"Copier le texte"_qs);
    EXPECT_EQ(fichiers().size(), 1) << "gardée jusqu'à ce qu'on la prenne";
    Toasts::partage().agir();
    EXPECT_EQ(pressePapiers.texte().value_or(QString()), u"Tutoie-moi."_qs);
    EXPECT_TRUE(fichiers().isEmpty());
    EXPECT_TRUE(ecritures().empty());
}

// Un autre compte sur la même machine ne voit rien ; la déconnexion oublie le brouillon.
TEST_F(PreferencesSurLeDisque, niUnAutreCompteNiApresLaDeconnexion) {
    serveur.ajouterCompte({"ana@example.org", motDePasse, "Ana", false});
    ouvrir()->definirPrompt(u"Réponds en anglais."_qs);
    relancer("ana@example.org");
    EXPECT_EQ(ouvrir()->prompt(), u""_qs);
    EXPECT_TRUE(montres.isEmpty()) << montres.join(u'\n').toStdString();

    relancer();
    EXPECT_EQ(ouvrir()->prompt(), u"Réponds en anglais."_qs);
    attendre(session->deconnexion());
    EXPECT_TRUE(fichiers().isEmpty()) << fichiers().join(u' ').toStdString();
    relancer();
    EXPECT_EQ(ouvrir()->prompt(), u""_qs);
}
