// L'écran « Projets » et la feuille de création, hors écran, contre la
// doublure : les colonnes de la grille de part et d'autre du seuil, les
// cartes dans l'ordre servi (œil, description, accès), la feuille menée au
// clavier (une seule création pour deux Entrée, les consignes coupées à 2000),
// la carte qui pousse la page du projet ; rendus en clair et en sombre.

#include "UI/Composants/MarqueQuorel.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/ProjetsView/NouveauProjetSheet.h"
#include "UI/ProjetsView/ProjetsView.h"
#include "tests/Projets/BancProjets.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using Tests::touche;

namespace {

void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

QStringList textesDe(const QWidget* w) {
    QStringList t;
    for (const Texte* x : w->findChildren<Texte*>())
        t << x->text();
    return t;
}

}  // namespace

class ProjetsViewTest : public BancProjets {
protected:
    void SetUp() override {
        BancProjets::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancProjets::TearDown();
    }
    ProjetsView* ouvrir(Aspect aspect = Aspect::clair, QSize taille = {900, 640}) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        auto* barre = new BarreDeFenetre;
        l->addWidget(barre);
        Chrome::poser(fenetre.get(), &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
        auto* vue = new ProjetsView(*session, [](const QString& id) -> QWidget* {
            auto* page = new QWidget;
            page->setObjectName(QStringLiteral("page:") + id);
            return page;
        });
        l->addWidget(vue, 1);
        fenetre->resize(taille);
        fenetre->show();
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
        tours();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return vue;
    }
    // Un projet créé par le service, puis ses champs d'affichage déposés.
    void creer(const QString& nom, const J& plus = J::object()) {
        NouveauProjetModele m(*session, {});
        m.definirNom(nom);
        bool ferme = false;
        QObject::connect(&m, &NouveauProjetModele::fermer, &espion, [&ferme] { ferme = true; });
        m.creer();
        ASSERT_TRUE(Tests::attendreQue([&] { return ferme; }));
        const J liste = J::parse(serveur.lire("/projets"));
        for (auto it = liste.begin(); it != liste.end(); ++it)
            if (it.value()["name"] == nom.toStdString())
                for (auto p = plus.begin(); p != plus.end(); ++p)
                    serveur.deposer("/projets/" + it.key() + "/" + p.key(), p.value().dump());
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
};

TEST_F(ProjetsViewTest, lesColonnesDeLaGrille) {
    // Des colonnes d'au moins 260 points, 10 entre elles ; une au moins.
    const std::pair<double, int> cas[] = {{120, 1}, {529, 1}, {530, 2}, {799, 2}, {800, 3}};
    for (const auto& [largeur, colonnes] : cas)
        EXPECT_EQ(GrilleAdaptative::colonnes(largeur, 260, 10), colonnes) << largeur;
}

TEST_F(ProjetsViewTest, lesCartesDansLOrdreServi) {
    creer(u"Appel à projets 2027"_qs,
          {{"description", "Le dossier de candidature et le règlement de l'appel, relus ensemble."},
           {"memberCount", 4}, {"color", "#2F6FEB"}, {"icon", "📣"}});
    creer(u"Gouvernance"_qs, {{"isMember", false}, {"memberCount", 2}, {"description", ""}});
    creer(u"Notes perso"_qs, {{"description", "   "}});
    auto* vue = ouvrir();
    ASSERT_EQ(vue->cartes().size(), 3);
    QStringList noms;
    for (const auto& c : vue->cartes())
        noms << c->projet().name;
    const API::Projets* v = vue->modele().etat().valeur();
    QStringList servis;
    for (const auto& p : v->projects)
        servis << p.name;
    EXPECT_EQ(noms, servis);

    for (const auto& c : vue->cartes()) {
        const Projet& p = c->projet();
        auto* oeil = c->findChild<PictoVue*>(u"oeil"_qs);
        EXPECT_EQ(oeil != nullptr, p.name == u"Gouvernance"_qs) << p.name.toStdString();
        if (oeil) {
            EXPECT_EQ(oeil->accessibleName(), u"Visible en gouvernance seulement"_qs);
        }
        EXPECT_EQ(c->findChild<Texte*>(u"description"_qs) != nullptr, p.name != u"Gouvernance"_qs)
            << p.name.toStdString();
        EXPECT_EQ(c->findChild<Texte*>(u"acces"_qs)->text(), ProjetsModele::ligneDAcces(p));
        EXPECT_EQ(c->accessibleName().isEmpty() ? c->text() : c->accessibleName(), p.name);
    }

    Rendus::ecrire(fenetre.get(), u"compte-projets-clair"_qs);
    ouvrir(Aspect::sombre);
    Rendus::ecrire(fenetre.get(), u"compte-projets-sombre"_qs);
    ouvrir(Aspect::clair, {420, 640});
    Rendus::ecrire(fenetre.get(), u"compte-projets-etroit-clair"_qs);
}

// Seule dans sa rangée, une carte sans description (aucun texte qui passe à
// la ligne) a sa hauteur à elle ; côte à côte, les cartes d'une rangée
// prennent celle de la plus haute.
TEST_F(ProjetsViewTest, uneCarteSansDescriptionALaHauteurDeSonContenu) {
    creer(u"Appel à projets 2027"_qs, {{"description", "Le dossier de candidature et le règlement de l'appel."}});
    creer(u"Budget"_qs);
    struct Cas {
        QSize taille;
        bool memeRangee;
    };
    for (const Cas& c : {Cas{{420, 640}, false}, Cas{{900, 640}, true}}) {
        SCOPED_TRACE(c.taille.width());
        auto* vue = ouvrir(Aspect::clair, c.taille);
        ASSERT_EQ(vue->cartes().size(), 2);
        const CarteProjet* avec = vue->cartes()[0];
        const CarteProjet* sans = vue->cartes()[1];
        ASSERT_EQ(sans->projet().name, u"Budget"_qs);
        EXPECT_GE(sans->height(), sans->sizeHint().height());
        EXPECT_GT(sans->sizeHint().height(), 40);
        EXPECT_EQ(sans->y() == avec->y(), c.memeRangee);
        if (c.memeRangee)
            EXPECT_EQ(sans->height(), avec->height());
        else
            EXPECT_LT(sans->height(), avec->height());
    }
}

TEST_F(ProjetsViewTest, sansProjetLeTexteVide) {
    auto* vue = ouvrir();
    EXPECT_TRUE(vue->cartes().isEmpty());
    EXPECT_EQ(vue->findChildren<EtatVide*>().size(), 1);
}

TEST_F(ProjetsViewTest, uneCartePousseLaPageDeSonProjet) {
    creer(u"Budget"_qs);
    auto* vue = ouvrir();
    ASSERT_EQ(vue->cartes().size(), 1);
    vue->cartes()[0]->setFocus(Qt::TabFocusReason);
    touche(vue->cartes()[0], Qt::Key_Space, u" "_qs);
    tours();
    ASSERT_TRUE(vue->pousse());
    EXPECT_EQ(vue->pousse()->objectName(), u"page:"_qs + vue->cartes()[0]->projet().id);
}

TEST_F(ProjetsViewTest, laFeuilleAuClavier) {
    auto* vue = ouvrir();
    ReponseScriptee lent;
    lent.corps = R"({"id":"p_x"})";
    lent.delai = 200ms;
    serveur.scripter("POST", "/api/assistant/projets", lent);
    vue->ouvrirCreation();
    tours();
    ASSERT_TRUE(vue->creation()->feuille());
    QWidget* feuille = vue->creation()->dialogue();
    NouveauProjetModele* modele = NouveauProjetSheet::modeleDe(feuille);
    ASSERT_TRUE(modele);
    auto* nom = feuille->findChild<SaisieDeFeuille*>(u"nom"_qs);
    auto* consignes = feuille->findChild<SaisieDeFeuille*>(u"consignes"_qs);
    ASSERT_TRUE(nom && consignes);
    EXPECT_TRUE(textesDe(feuille).contains(u"Ctrl ↵ pour créer"_qs));
    EXPECT_FALSE(modele->actionActive());

    // Les consignes collées au-delà de 2000 caractères sont coupées, le compteur le dit.
    consignes->definirTexte(QString(2500, u'a'));
    tours();
    EXPECT_EQ(modele->instructions().size(), 2000);
    EXPECT_EQ(feuille->findChild<ChampFeuille*>(u"champConsignes"_qs)->texteCompteur()->text(),
              ChampFeuille::compteur(2000, 2000).value());

    Rendus::ecrire(feuille, u"compte-nouveau-projet-clair"_qs);
    for (const QChar c : u"  Appel  "_qs)
        touche(nom->editeur(), c == u' ' ? Qt::Key_Space : Qt::Key_A + (c.toUpper().unicode() - u'A'), QString(c));
    EXPECT_EQ(modele->nom(), u"  Appel  "_qs);
    EXPECT_TRUE(modele->actionActive());
    // Deux Entrée rapides : une seule création.
    touche(nom->editeur(), Qt::Key_Return);
    touche(nom->editeur(), Qt::Key_Return);
    EXPECT_TRUE(modele->envoi());
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->creation()->feuille(); }));
    int creations = 0;
    for (const auto& r : serveur.requetes())
        creations += r.methode == "POST" && r.chemin == "/api/assistant/projets";
    EXPECT_EQ(creations, 1);
    EXPECT_EQ(corpsDe(derniere("/api/assistant/projets", "POST"))["name"], "Appel");
}
