// La page d'un projet, hors écran, contre la doublure : l'en-tête et le bloc
// connus avant la réponse, les squelettes, les sections chargées (au plus
// quatre cartes, les comptes), « Voir tout » et une carte qui ouvrent le
// volet, une conversation ouverte par la fenêtre ; rendus clair et sombre.

#include "Core/Session/Session.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Texte.h"
#include "UI/ProjetView/ProjetView.h"
#include "UI/Theme.h"
#include "tests/Projets/BancProjets.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using J = nlohmann::ordered_json;

namespace {

void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

bool montreLeTexte(QWidget* racine, const QString& texte) {
    const auto textes = racine->findChildren<Texte*>();
    return std::any_of(textes.begin(), textes.end(),
                       [&](const Texte* t) { return t->text() == texte && t->isVisibleTo(racine); });
}

}  // namespace

class ProjetViewTest : public BancProjets {
protected:
    void SetUp() override {
        BancProjets::SetUp();
        Theme::definirMouvementReduit(true);
        VoletCentral::partage().fermer();
        J p = projet("p1", "Salon d'avril", {{"isMember", true}, {"color", "violet"}, {"icon", "🎪"},
                                              {"description", "Le stand et ses invités."}});
        p["createdBy"] = idCompte;
        serveur.deposer("/projets/p1", p.dump());
    }
    void TearDown() override {
        fenetre.reset();
        VoletCentral::partage().fermer();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancProjets::TearDown();
    }
    // Le contenu du projet : des faits, des documents et des conversations.
    void remplir(int faits, int documents, int conversations) {
        attendre(ProjetModele(*session, "p1").recharger());
        J f = J::array(), d = J::array();
        for (int i = 0; i < faits; ++i)
            f.push_back({{"id", "f" + std::to_string(i)}, {"title", "Fait " + std::to_string(i)},
                         {"summary", i == 0 ? "" : "Retenu."}, {"text", "x"}});
        for (int i = 0; i < documents; ++i)
            d.push_back({{"id", "d" + std::to_string(i)}, {"filename", "doc" + std::to_string(i) + ".md"},
                         {"status", "ready"}, {"createdAt", "2026-01-01"}, {"title", "D"}, {"text", "x"}});
        serveur.deposer("/projetsContenu/p1/memoire", f.dump());
        serveur.deposer("/projetsContenu/p1/documents", d.dump());
        for (int i = 0; i < conversations; ++i)
            deposerConversation("c" + std::to_string(i), "Conversation " + std::to_string(i));
        for (int i = 0; i < conversations; ++i)
            serveur.deposer("/conversations/c" + std::to_string(i) + "/projectId", "\"p1\"");
    }
    ProjetView* ouvrir(Aspect aspect = Aspect::clair, bool attendreLaPage = true) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        Chrome::poser(fenetre.get(), &Chrome::Poses::ouvrirFil,
                      std::function<void(const FilAOuvrir&)>([this](const FilAOuvrir& f) { fils << f; }));
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        auto* vue = new ProjetView(*session, "p1");
        l->addWidget(vue);
        fenetre->resize(900, 1100);
        fenetre->show();
        tours();
        if (attendreLaPage)
            EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
        tours();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return vue;
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
    QList<FilAOuvrir> fils;
};

TEST_F(ProjetViewTest, avantLaReponseLaFicheDeLaSessionEtLesSquelettes) {
    attendre(session->chargerProjets());
    ReponseScriptee lente;
    lente.delai = std::chrono::milliseconds(800);
    lente.garderLaReponse = true;
    serveur.scripter("GET", "/api/assistant/projets/p1", lente);
    auto* vue = ouvrir(Aspect::clair, false);
    EXPECT_TRUE(vue->entete()->titreDeNavigation().endsWith("Salon d'avril"));
    EXPECT_TRUE(vue->findChild<QWidget*>("blocDuProjet"));
    ASSERT_TRUE(vue->boutonReglages());
    EXPECT_FALSE(vue->boutonReglages()->actif());
    QStringList attente;
    for (QWidget* w : vue->findChildren<QWidget*>("enAttente"))
        attente << w->accessibleName();
    EXPECT_EQ(attente, (QStringList{"Documents, chargement", "Mémoire d'équipe, chargement",
                                    "Mes conversations, chargement"}));
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
    tours();
    EXPECT_TRUE(vue->boutonReglages()->actif());
    EXPECT_TRUE(vue->findChildren<QWidget*>("enAttente").isEmpty());
}

TEST_F(ProjetViewTest, lesSectionsMontrentQuatreCartesEtOuvrentLeVolet) {
    remplir(6, 5, 2);
    auto* vue = ouvrir();
    EXPECT_TRUE(montreLeTexte(vue, "Le stand et ses invités."));
    EXPECT_EQ(vue->findChild<QWidget*>("section:memoire")->findChildren<CarteRangee*>().size(), 4);
    EXPECT_EQ(vue->findChild<QWidget*>("section:documents")->findChildren<CarteRangee*>().size(), 4);
    EXPECT_TRUE(montreLeTexte(vue->findChild<QWidget*>("section:memoire"), "(6)"));
    EXPECT_TRUE(montreLeTexte(vue->findChild<QWidget*>("section:documents"), "(5)"));
    // Un résumé vide ne donne pas de sous-titre.
    EXPECT_FALSE(vue->findChild<CarteRangee*>("fait:f0")->sousTitre());

    vue->findChild<CarteRangee*>("fait:f1")->click();
    ASSERT_TRUE(VoletCentral::partage().sommet());
    EXPECT_EQ(VoletCentral::partage().sommet()->cas, PanneauProjet::Cas::fait);
    EXPECT_TRUE(VoletCentral::partage().modifiable());
    auto liens = vue->findChild<QWidget*>("section:conversations")->findChildren<Lien*>();
    ASSERT_EQ(liens.size(), 1);
    liens[0]->click();
    EXPECT_EQ(VoletCentral::partage().pile(), QList<PanneauProjet>{PanneauProjet::discussions()});

    // Une conversation passe par la fenêtre ; la nouvelle aussi, dans le projet.
    vue->findChild<QWidget*>("section:conversations")->findChildren<CarteRangee*>()[0]->click();
    vue->boutonNouvelleConversation()->click();
    ASSERT_EQ(fils.size(), 2);
    EXPECT_EQ(fils[0].genre, FilAOuvrir::Genre::existant);
    EXPECT_EQ(fils[1], FilAOuvrir::nouveau(QString("p1")));

    // Le volet compte un changement : la page se relit.
    serveur.oublierRequetes();
    VoletCentral::partage().compterUnChangement();
    EXPECT_TRUE(attendreRequetes("/api/assistant/projets/p1", 1));
}

TEST_F(ProjetViewTest, rendus) {
    remplir(3, 2, 2);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        ouvrir(aspect);
        Rendus::ecrire(fenetre.get(), "projet-" + Rendus::nomAspect(aspect));
    }
    serveur.deposer("/projetsContenu/p1/memoire", "[]");
    serveur.deposer("/projetsContenu/p1/documents", "[]");
    ouvrir();
    Rendus::ecrire(fenetre.get(), "projet-vide-clair");
}
