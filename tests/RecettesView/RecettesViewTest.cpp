// La page « Recettes » dans une vraie fenêtre, contre la doublure : la liste
// sans note avec son en-tête de page, lancer une recette (la recette attend
// la discussion nouvelle qui s'ouvre), Entrée dans la recherche, « Créer une
// recette » une seule fois à la fois, la commande flottante ou dans la barre
// selon la colonne de détail ; rendus clairs et sombres.

#include "Core/ListeDeRecettes/ListeDeRecettes.h"
#include "UI/BarreBasseNote/ListeDeRecettes.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Texte.h"
#include "UI/RecettesView/RecettesView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QWheelEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using BarreBasseNote::LigneDeRecette;

namespace {

class PageDesRecettes : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        serveur.oublierRequetes();
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        BancSession::TearDown();
    }
    RecettesView* poser(int largeur, int hauteur, bool enDetail = false) {
        fenetre = std::make_unique<Rendus::Feuille>(Aspect::clair);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        // La barre de la fenêtre reçoit l'en-tête de la page.
        auto* barre = new BarreDeFenetre;
        l->addWidget(barre);
        Chrome::poser(fenetre.get(), &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
        Chrome::poser(fenetre.get(), &Chrome::Poses::colonneDeDetail, enDetail);
        Chrome::poser(fenetre.get(), &Chrome::Poses::ouvrirFil,
                      std::function<void(const FilAOuvrir&)>([this](const FilAOuvrir& f) { fils.append(f); }));
        Chrome::poser(fenetre.get(), &Chrome::Poses::ouvrirNote,
                      std::function<void(const QString&)>([this](const QString& id) { notes.append(id); }));
        auto* vue = new RecettesView(*session, fenetre.get());
        l->addWidget(vue, 1);
        fenetre->setAttribute(Qt::WA_DontShowOnScreen, false);
        fenetre->resize(largeur, hauteur);
        fenetre->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(fenetre.get()));
        EXPECT_TRUE(Tests::attendreQue([&] { return !vue->liste()->lignes().isEmpty(); }));
        return vue;
    }
    void rendre(const QString& nom) {
        for (Aspect a : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(fenetre.get(), a);
            laisserTourner(50);
            Rendus::saisir(fenetre.get(), nom + u'-' + Rendus::nomAspect(a) + u".png"_qs);
        }
        Theme::imposerAspect(fenetre.get(), Aspect::clair);
    }
    LigneDeRecette* ligne(RecettesView* vue, const QString& id) {
        for (LigneDeRecette* l : vue->liste()->lignes())
            if (l->recette().id == id)
                return l;
        return nullptr;
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
    QList<FilAOuvrir> fils;
    QStringList notes;
};

}  // namespace

TEST_F(PageDesRecettes, lancerUneRecetteOuvreUneDiscussionNouvelleQuiLaPorte) {
    auto* vue = poser(900, 640);
    // Sans note : aucune ancre n'est envoyée.
    EXPECT_EQ(derniere("/api/assistant/recettes").requete, "");
    LigneDeRecette* compteRendu = ligne(vue, u"r_compte_rendu"_qs);
    ASSERT_TRUE(compteRendu);
    compteRendu->click();
    ASSERT_TRUE(session->recetteADeposer());
    EXPECT_EQ(session->recetteADeposer()->id, u"r_compte_rendu"_qs);
    EXPECT_EQ(session->recetteADeposer()->libelle, u"Compte rendu"_qs);
    EXPECT_TRUE(session->recetteADeposer()->ecrit);
    ASSERT_EQ(fils.size(), 1);
    EXPECT_EQ(fils[0].genre, FilAOuvrir::Genre::nouveau);
    EXPECT_FALSE(fils[0].projet);
    rendre(u"recettes-page"_qs);

    // Entrée dans la recherche : la recette de la recherche, qui remplace celle d'avant.
    QLineEdit* champ = vue->liste()->recherche()->findChild<QLineEdit*>();
    ASSERT_TRUE(champ);
    champ->setFocus();
    QTest::keyClicks(champ, u"ordre"_qs);
    QTest::keyClick(champ, Qt::Key_Return);
    EXPECT_EQ(fils.size(), 1);  // pas avant la réponse de la recherche
    horloge.avancer(ListeDeRecettesModele::kCalmeMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return fils.size() == 2; }));
    EXPECT_EQ(session->recetteADeposer()->id, u"r_ordre_du_jour"_qs);
    EXPECT_FALSE(session->recetteADeposer()->ecrit);
    rendre(u"recettes-page-recherche"_qs);
}

TEST_F(PageDesRecettes, creerUneRecetteUneFoisALaFoisPuisLOuvrir) {
    auto* vue = poser(900, 640);
    BoutonFlottant* commande = vue->commandeMontree();
    ASSERT_TRUE(commande && commande->isVisible());
    ASSERT_TRUE(commande->bouton());
    commande->bouton()->click();
    EXPECT_TRUE(vue->creationEnCours());
    commande->bouton()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->creationEnCours(); }));
    EXPECT_EQ(nombre("/api/assistant/notes"), 1);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(corpsDe(derniere("/api/assistant/notes"))["title"], "Nouvelle recette");
    // Une fois finie, la commande crée de nouveau.
    commande->bouton()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return notes.size() == 2; }));
    EXPECT_EQ(nombre("/api/assistant/notes"), 2);
}

TEST_F(PageDesRecettes, laCommandeFlotteHorsDeLaColonneDeDetailEtPasseDansLaBarreDedans) {
    struct Cas {
        bool enDetail;
        const char* rendu;
    };
    for (const Cas c : {Cas{false, "recettes-flottante"}, Cas{true, "recettes-detail"}}) {
        SCOPED_TRACE(c.rendu);
        auto* vue = poser(900, 640, c.enDetail);
        EXPECT_EQ(vue->enDetail(), c.enDetail);
        BoutonFlottant* commande = vue->commandeMontree();
        ASSERT_TRUE(commande);
        EXPECT_TRUE(commande->isVisible());
        EXPECT_EQ(commande->dansLaBarre(), c.enDetail);
        int visibles = 0;
        for (auto* b : vue->findChildren<BoutonFlottant*>())
            visibles += b->isVisible();
        // Dans la colonne de détail, la commande est celle de la barre de la fenêtre, hors de la page.
        EXPECT_EQ(visibles, c.enDetail ? 0 : 1);
        EXPECT_EQ(vue->isAncestorOf(commande), !c.enDetail);
        if (!c.enDetail) {
            // Flottante au bas de la page, au-dessus de la bande libre de 76 points.
            const QPoint bas = commande->mapTo(vue, QPoint(0, commande->height()));
            EXPECT_GE(bas.y(), vue->height() - RecettesView::kReserveBasse);
            EXPECT_LE(bas.y(), vue->height());
        }
        rendre(QString::fromLatin1(c.rendu));
    }
}

// L'en-tête de la page : l'explication servie et la carte de la consigne de
// synthèse, dont le bouton ouvre la feuille ; la fermer relit la liste. Le champ
// de 36 points et sa croix « Effacer la recherche » ; les pastilles défilent de
// côté dans une page étroite.
TEST_F(PageDesRecettes, lEnTeteMontreLExplicationEtLaCarteDeLaConsigne) {
    auto* vue = poser(900, 640);
    auto* liste = vue->liste();
    auto* explication = liste->findChild<Texte*>(u"explication"_qs);
    ASSERT_TRUE(explication);
    EXPECT_TRUE(explication->isVisible());
    EXPECT_EQ(explication->text(), u"Une recette s'applique à la note et écrit son résultat à sa suite."_qs);
    QAbstractButton* consigne = liste->boutonConsigne();
    ASSERT_TRUE(consigne);
    EXPECT_EQ(consigne->text(), u"Modifier la consigne"_qs);

    ChampRecherche* champ = liste->recherche();
    EXPECT_EQ(champ->height(), 36);
    EXPECT_FALSE(champ->effacer()->isVisible());
    champ->saisie()->setText(u"ordre"_qs);
    EXPECT_TRUE(champ->effacer()->isVisible());
    EXPECT_EQ(champ->effacer()->accessibleName(), u"Effacer la recherche"_qs);
    EXPECT_EQ(champ->effacer()->size(), QSize(24, 24));
    champ->effacer()->click();
    EXPECT_TRUE(champ->texte().isEmpty());
    horloge.avancer(ListeDeRecettesModele::kCalmeMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return liste->boutonConsigne() != nullptr; }));
    rendre(u"recettes-page-en-tete"_qs);

    const size_t avant = serveur.requetes().size();
    liste->boutonConsigne()->click();
    FeuilleModale* feuille = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] { return (feuille = fenetre->findChild<FeuilleModale*>()) != nullptr; }));
    feuille->reject();
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (size_t i = avant; i < serveur.requetes().size(); ++i)
            if (serveur.requetes()[i].chemin == "/api/assistant/recettes")
                return true;
        return false;
    }));

    // Étroite : les pastilles ne tiennent plus et défilent de côté.
    fenetre->resize(320, 640);
    laisserTourner(50);
    QScrollBar* barre = liste->defilementDesFiltres()->horizontalScrollBar();
    EXPECT_GT(barre->maximum(), 0);
    QWheelEvent molette(QPointF(10, 10), liste->defilementDesFiltres()->mapToGlobal(QPointF(10, 10)), QPoint(),
                        QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(liste->defilementDesFiltres()->viewport(), &molette);
    EXPECT_GT(barre->value(), 0);
}
