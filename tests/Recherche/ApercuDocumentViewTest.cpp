// L'aperçu d'un document à l'écran, hors écran, contre la doublure : ce que
// montre chaque aperçu (base, date, actions selon la proposition et la cible,
// texte, note de pied, état vide), la discussion démarrée poussée sur la pile
// puis quittée, « Voir la ressource » d'une note ; rendus.

#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VueMarkdown.h"
#include "UI/RechercheView/ApercuDocumentView.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Clavier.h"
#include "tests/Recherche/VuesDeRecherche.h"
#include "tests/UI/FeuilleAvecBarre.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QFontInfo>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace {

using Tests::textesDe;
using Tests::tours;

class ApercuDocumentViewTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
        serveur.deposer("/recherche", R"({"documents": [
          {"knowledge_base": "rh", "knowledge_base_name": "Ressources humaines", "document": "Charte",
           "document_id": "d9", "text": "# Charte\n\nLes **règles** de l'équipe.", "date": "2026-12-01T10:00:00Z",
           "source_url": "https://exemple.fr/charte"},
          {"knowledge_base": "rh", "document": "Vide", "document_id": "v1", "text": ""},
          {"knowledge_base": "mes-notes-zoe", "document": "Ma note", "document_id": "n7", "text": "Une note."}
        ]})");
    }
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    static DocumentTrouve trouve(QString base, QString document, QString id) {
        DocumentTrouve t;
        t.knowledgeBase = std::move(base);
        t.document = std::move(document);
        t.documentId = std::move(id);
        return t;
    }
    // L'aperçu à la racine d'une pile, dans une fenêtre.
    ApercuDocumentView* ouvrir(DocumentTrouve t, bool proposer, Aspect aspect = Aspect::clair) {
        fenetre.reset();
        QApplication::processEvents();
        fenetre = Tests::feuilleAvecBarre(aspect);
        Chrome::poser(fenetre.get(), &Chrome::Poses::ouvrirNote,
                      std::function<void(const QString&)>([this](const QString& id) { notes.append(id); }));
        auto* racine = new QWidget;
        pile = new PileDeNavigation(racine);
        Tests::poserLEcran(*fenetre, pile, {720, 820});
        auto* vue = new ApercuDocumentView(
            *session, std::move(t), [this](bool ouvert) { fils.append(ouvert); }, proposer,
            [this](const QString& texte) -> QWidget* {
                departs.append(texte);
                auto* w = new QWidget;
                w->setObjectName(u"discussion"_qs);
                return w;
            });
        Navigation::pousser(racine, vue);
        EXPECT_TRUE(Tests::attendreQue([&] { return !vue->modele().etat().estEnCours(); }));
        tours();
        return vue;
    }

    std::unique_ptr<Rendus::Feuille> fenetre;
    PileDeNavigation* pile = nullptr;
    QStringList notes;
    QList<bool> fils;
    QStringList departs;
};

}  // namespace

TEST_F(ApercuDocumentViewTest, ceQueMontreChaqueApercu) {
    const struct {
        DocumentTrouve trouve;
        bool proposer;
        QString base;
        bool date;
        bool ressource;
        bool texte;
        const char* rendu;
    } cas[] = {
        {trouve(u"rh"_qs, u"Charte"_qs, u"d9"_qs), true, u"Ressources humaines"_qs, true, true, true,
         "recherche-apercu-clair"},
        // Ouvert depuis une discussion : ni proposition ni explication.
        {trouve(u"rh"_qs, u"Charte"_qs, u"d9"_qs), false, u"Ressources humaines"_qs, true, true, true, nullptr},
        // Sans texte conservé, sans adresse : l'état vide, pas de bouton de ressource.
        {trouve(u"rh"_qs, u"Vide"_qs, u"v1"_qs), true, u"rh"_qs, false, false, false, "recherche-apercu-vide-clair"},
        {trouve(u"mes-notes-zoe"_qs, u"Ma note"_qs, u"n7"_qs), false, u"Mes notes"_qs, false, true, true, nullptr},
    };
    for (const auto& c : cas) {
        auto* vue = ouvrir(c.trouve, c.proposer);
        ASSERT_TRUE(vue->modele().etat().valeur()) << c.trouve.document.toStdString();
        const QWidget* contenu = vue->charge()->vue();
        const QStringList textes = textesDe(contenu);
        EXPECT_EQ(contenu->findChild<Texte*>(u"base"_qs)->text(), c.base);
        EXPECT_EQ(contenu->findChild<Texte*>(u"date"_qs) != nullptr, c.date);
        // La date dans la face du texte, pas dans une chasse fixe.
        if (const auto* date = contenu->findChild<Texte*>(u"date"_qs)) {
            EXPECT_FALSE(QFontInfo(date->font()).fixedPitch()) << QFontInfo(date->font()).family().toStdString();
        }
        EXPECT_EQ(contenu->findChild<BoutonPrincipal*>(u"demarrer"_qs) != nullptr, c.proposer);
        EXPECT_EQ(textes.contains(ApercuDocumentView::explication), c.proposer);
        EXPECT_EQ(contenu->findChild<QAbstractButton*>(u"ressource"_qs) != nullptr, c.ressource);
        EXPECT_EQ(contenu->findChild<VueMarkdown*>(u"texte"_qs) != nullptr, c.texte);
        EXPECT_EQ(contenu->findChild<EtatVide*>() != nullptr, !c.texte);
        // Texte ou état vide, la carte en donne toute sa largeur.
        const QWidget* dedans = c.texte ? static_cast<const QWidget*>(contenu->findChild<VueMarkdown*>(u"texte"_qs))
                                        : contenu->findChild<EtatVide*>();
        EXPECT_GE(dedans->width(), dedans->parentWidget()->width() - 2 * 14 - 2) << c.trouve.document.toStdString();
        EXPECT_EQ(contenu->findChild<Texte*>(u"tronque"_qs), nullptr);
        if (c.rendu)
            Rendus::ecrire(fenetre.get(), QString::fromLatin1(c.rendu));
    }
    ouvrir(trouve(u"rh"_qs, u"Charte"_qs, u"d9"_qs), true, Aspect::sombre);
    Rendus::ecrire(fenetre.get(), u"recherche-apercu-sombre"_qs);

    // Un aperçu tronqué : la note de pied sous le texte.
    ReponseScriptee tronque;
    tronque.corps = R"({"id":"d9","base":"rh","title":"Charte","text":"Le début.","truncated":true,
                        "citeToken":"[[kb:rh:d9]]"})";
    serveur.scripter("GET", "/api/assistant/documents/rh/d9", tronque);
    auto* vue = ouvrir(trouve(u"rh"_qs, u"Charte"_qs, u"d9"_qs), false);
    auto* pied = vue->charge()->vue()->findChild<Texte*>(u"tronque"_qs);
    ASSERT_NE(pied, nullptr);
    EXPECT_EQ(pied->text(), ApercuDocumentView::tronque);
}

TEST_F(ApercuDocumentViewTest, laDiscussionDemarreePuisQuittee) {
    auto* vue = ouvrir(trouve(u"rh"_qs, u"Charte"_qs, u"d9"_qs), true);
    vue->charge()->vue()->findChild<BoutonPrincipal*>(u"demarrer"_qs)->click();
    tours();
    // La discussion part de la marque de citation et d'un espace, poussée sur la même pile.
    EXPECT_EQ(departs, QStringList{u"[[kb:rh:d9]] "_qs});
    ASSERT_NE(vue->discussionPoussee(), nullptr);
    EXPECT_EQ(pile->profondeur(), 3);
    EXPECT_EQ(fils, QList<bool>{true});
    // Un second appui pendant qu'elle est ouverte ne pousse rien.
    vue->demarrerDiscussion();
    EXPECT_EQ(departs.size(), 1);
    // Le retour efface la discussion.
    pile->retirer(vue->discussionPoussee());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fils, (QList<bool>{true, false}));
    EXPECT_FALSE(vue->modele().discussion());
}

TEST_F(ApercuDocumentViewTest, voirLaRessourceDUneNoteFermeLApercu) {
    auto* vue = ouvrir(trouve(u"mes-notes-zoe"_qs, u"Ma note"_qs, u"n7"_qs), false);
    ASSERT_EQ(pile->profondeur(), 2);
    vue->charge()->vue()->findChild<QAbstractButton*>(u"ressource"_qs)->click();
    EXPECT_EQ(notes, QStringList{u"n7"_qs});
    EXPECT_TRUE(Tests::attendreQue([&] { return pile->profondeur() == 1; }));
}

// Échap quitte l'aperçu comme son retour ; sous une discussion poussée, c'est elle qui reste.
TEST_F(ApercuDocumentViewTest, echapQuitteLApercu) {
    auto* vue = ouvrir(trouve(u"rh"_qs, u"Charte"_qs, u"d9"_qs), true);
    ASSERT_EQ(pile->profondeur(), 2);
    fenetre->activateWindow();
    vue->charge()->vue()->findChild<BoutonPrincipal*>(u"demarrer"_qs)->click();
    tours();
    ASSERT_EQ(pile->profondeur(), 3);
    Tests::touche(vue->discussionPoussee(), Qt::Key_Escape);
    tours();
    EXPECT_EQ(pile->profondeur(), 3);
    pile->retirer(vue->discussionPoussee());
    ASSERT_TRUE(Tests::attendreQue([&] { return pile->profondeur() == 2 && vue->isVisible(); }));
    // La touche vient d'un enfant de l'aperçu qui ne la prend pas.
    Tests::touche(vue->charge(), Qt::Key_Escape);
    EXPECT_TRUE(Tests::attendreQue([&] { return pile->profondeur() == 1; }));
}
