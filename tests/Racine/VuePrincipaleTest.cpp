#include "Banc.h"

#include "Core/Apparence/Toasts.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Racine/AppView.h"
#include "UI/Racine/BarreLaterale.h"
#include "UI/Racine/DetailLateral.h"
#include "UI/Racine/EcransDeDestination.h"
#include "UI/Racine/GroupesLateraux.h"
#include "UI/Racine/ListesLaterales.h"
#include "UI/Racine/VoletCentral.h"

#include <QtWidgets/QSplitter>

using D = DestinationLaterale;
using Cas = D::Cas;

namespace {

class Vue_ : public Banc::Racine {
protected:
    void SetUp() override {
        Banc::Racine::SetUp();
        Enregistreur::installer(&enregistreur);
    }
    void TearDown() override {
        vue.reset();
        VoletCentral::partage().fermer();
        Enregistreur::installer(nullptr);
        Banc::Racine::TearDown();
    }
    static void tour() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void scripterProfil() {
        serveur.scripter("GET", "/api/assistant/me/profil",
                         {200,
                          R"({"id":"u1","email":"zoe@example.org","nom":"Martin","prenom":"Zoé","nomComplet":"Zoé Martin"})",
                          {},
                          {},
                          false,
                          0});
    }
    void scripterProjets() {
        serveur.scripter("GET", "/api/assistant/projets",
                         {200,
                          R"({"projects":[)"
                          R"({"id":"p1","name":"Budget 2027","slug":"budget-2027","kbIds":[],"connectionIds":[],"color":"#3B82F6","createdAt":"2026-01-01T09:00:00Z","createdBy":"u1","memberCount":1},)"
                          R"({"id":"p2","name":"Salon de Lyon","slug":"salon-de-lyon","kbIds":[],"connectionIds":[],"createdAt":"2026-01-01T09:00:00Z","createdBy":"u1","memberCount":1}]})",
                          {},
                          {},
                          false,
                          0});
    }
    void deposerLesFils() {
        deposerConversation("c1", "Préparer la revue trimestrielle", "2026-01-01T10:05:00Z",
                            {{"unreadAt", "2026-01-01T10:05:00Z"}});
        deposerConversation("c2", "Relance des fournisseurs", "2026-01-01T10:04:00Z",
                            {{"runStatus", {{"state", "running"}, {"startedAt", "2026-01-01T10:03:00Z"}}}});
        deposerConversation("c3", "Idées pour le séminaire", "2026-01-01T10:03:00Z");
        deposerConversation("c4", "Compte rendu du comité", "2026-01-01T10:02:00Z",
                            {{"unreadAt", "2026-01-01T10:02:00Z"}});
    }
    void montrer(bool compacte, Aspect aspect = Aspect::clair, QSize taille = {1100, 720}) {
        vue.reset();
        vue = std::make_unique<AppView>(*session, [this](const QString& s, const QString& v) { fenetres << s + u':' + v; });
        Theme::imposerAspect(vue.get(), aspect);
        vue->definirCompacte(compacte);
        vue->setAttribute(Qt::WA_DontShowOnScreen);
        vue->resize(taille);
        vue->show();
        tour();
    }
    bool attendreLesFils(int n) {
        return Tests::attendreQue([&] {
            auto* b = vue->barreLaterale();
            return b && b->groupeDesFils() && int(b->groupeDesFils()->lignes().size()) >= n;
        });
    }

    EnregistreurDouble enregistreur;
    std::unique_ptr<AppView> vue;
    QStringList fenetres;
};

}  // namespace

TEST_F(Vue_, enLargeurReguliereLaBarreEtLaColonneCoteACote) {
    connecter();
    montrer(false);
    ASSERT_NE(vue->separation(), nullptr);
    EXPECT_TRUE(vue->onglets().isEmpty());
    auto* barre = vue->barreLaterale();
    ASSERT_NE(barre, nullptr);
    EXPECT_EQ(barre->minimumWidth(), 260);
    EXPECT_EQ(barre->maximumWidth(), 380);
    EXPECT_EQ(barre->width(), 300);
    // La barre de la fenêtre est en haut de la colonne de détail, au-dessus du contenu.
    ASSERT_NE(vue->barreDeFenetre(), nullptr);
    ASSERT_NE(vue->detail(), nullptr);
    const QPoint barreF = vue->barreDeFenetre()->mapTo(vue.get(), QPoint(0, 0));
    const QPoint detail = vue->detail()->mapTo(vue.get(), QPoint(0, 0));
    EXPECT_EQ(barreF.x(), detail.x());
    EXPECT_LT(barreF.y(), detail.y());
    EXPECT_GE(barreF.x(), 300);
}

TEST_F(Vue_, laColonneSuitLaDestination) {
    connecter();
    montrer(false);
    vue->modele().allerA(D::de(Cas::recettes));
    tour();
    ASSERT_NE(vue->detail()->racine(), nullptr);
    EXPECT_EQ(vue->detail()->destination(), D::de(Cas::recettes));
    QWidget* premier = vue->detail()->racine();
    // Même destination : l'écran reste.
    vue->modele().allerA(D::de(Cas::recettes));
    tour();
    EXPECT_EQ(vue->detail()->racine(), premier);
    vue->modele().allerA(D::de(Cas::fichiers));
    tour();
    EXPECT_EQ(vue->detail()->destination(), D::de(Cas::fichiers));
    EXPECT_NE(vue->detail()->racine(), nullptr);
}

TEST_F(Vue_, basculerLaBarreLaCacheEtLaRemet) {
    connecter();
    montrer(false);
    IntentionsMac::partagees().demanderBasculerBarre();
    tour();
    EXPECT_FALSE(vue->barreLaterale()->isVisible());
    EXPECT_EQ(vue->separation()->sizes().value(0), 0);
    IntentionsMac::partagees().demanderBasculerBarre();
    tour();
    EXPECT_TRUE(vue->barreLaterale()->isVisible());
    EXPECT_EQ(vue->separation()->sizes().value(0), 300);
}

TEST_F(Vue_, unChangementDEspaceRefaitLaDispositionEtRevientALAccueil) {
    connecter();
    montrer(false);
    vue->modele().allerA(D::de(Cas::fichiers));
    tour();
    QWidget* avant = vue->disposition();
    session->viderContexteEspace();
    tour();
    EXPECT_NE(vue->disposition(), avant);
    EXPECT_EQ(vue->detail()->destination(), D::de(Cas::accueil));
}

TEST_F(Vue_, enCompacteCinqOngletsLibellesEtLaPastilleDesNonLues) {
    connecter();
    montrer(true);
    EXPECT_EQ(vue->separation(), nullptr);
    EXPECT_EQ(vue->barreLaterale(), nullptr);
    const auto onglets = vue->onglets();
    ASSERT_EQ(onglets.size(), 5);
    QStringList libelles;
    for (auto* o : onglets)
        libelles << o->text();
    EXPECT_EQ(libelles, (QStringList{"Accueil", "Discussions", "Notes", "Projets", "Plus"}));
    EXPECT_EQ(onglets[1]->pastille(), 0);

    deposerLesFils();
    Tests::attendre(session->chargerConversations(false));
    tour();
    EXPECT_EQ(onglets[1]->pastille(), 2);
    // La conversation qu'on lit ne compte plus.
    session->definirConversationLue(QStringLiteral("c1"));
    tour();
    EXPECT_EQ(onglets[1]->pastille(), 1);

    onglets[2]->click();
    tour();
    EXPECT_EQ(vue->modele().retenu(), Onglet::notes);
    EXPECT_TRUE(onglets[2]->isChecked());
}

TEST_F(Vue_, passerEnCompacteEtRevenir) {
    connecter();
    montrer(false);
    vue->definirCompacte(true);
    tour();
    EXPECT_EQ(vue->onglets().size(), 5);
    EXPECT_EQ(vue->barreLaterale(), nullptr);
    vue->definirCompacte(false);
    tour();
    EXPECT_TRUE(vue->onglets().isEmpty());
    ASSERT_NE(vue->barreLaterale(), nullptr);
}

TEST_F(Vue_, unMessagePassagerSeMontreDansLeBandeau) {
    connecter();
    montrer(false);
    Toasts::Message m;
    m.texte = QStringLiteral("Suppression impossible");
    Toasts::partage().poser(m);
    tour();
    ASSERT_NE(vue->bandeau(), nullptr);
    EXPECT_TRUE(vue->bandeau()->isVisible());
}

TEST_F(Vue_, unSondageMetLesRangeesAJourSurPlace) {
    connecter();
    deposerLesFils();
    montrer(false);
    ASSERT_TRUE(attendreLesFils(4));
    auto* groupe = vue->barreLaterale()->groupeDesFils();
    LigneDeFil* avant = groupe->ligne(QStringLiteral("c3"));
    ASSERT_NE(avant, nullptr);
    auto liste = session->conversations();
    for (auto& c : liste)
        if (c.id == u"c3")
            c.title = QStringLiteral("Idées retenues");
    session->definirConversations(liste);
    tour();
    EXPECT_EQ(groupe->ligne(QStringLiteral("c3")), avant);
    EXPECT_EQ(avant->conversation().title.value_or(QString()), "Idées retenues");
}

TEST_F(Vue_, rendus) {
    connecter();
    scripterProfil();
    scripterProjets();
    deposerLesFils();
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        // Assez haute pour montrer les deux groupes entiers.
        montrer(false, a, {1100, 1040});
        ASSERT_TRUE(attendreLesFils(4));
        ASSERT_TRUE(Tests::attendreQue([&] { return session->projets().size() == 2; }));
        tour();
        Rendus::ecrire(vue.get(), "racine-principale-" + Rendus::nomAspect(a));
        Rendus::ecrire(vue->barreLaterale(), "racine-barre-listes-" + Rendus::nomAspect(a));
        montrer(true, a, {420, 820});
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->onglets().value(1) && vue->onglets()[1]->pastille() == 2; }));
        Rendus::ecrire(vue.get(), "racine-principale-compacte-" + Rendus::nomAspect(a));
        Rendus::Feuille fond(a);
        fond.resize(720, 480);
        auto* cadre = EcransDeDestination::provisoire(D::de(Cas::fichiers));
        cadre->setParent(&fond);
        cadre->setGeometry(fond.rect());
        Rendus::ecrire(&fond, "racine-cadre-generique-" + Rendus::nomAspect(a));
    }
}
