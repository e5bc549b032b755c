// La colonne des notes hors écran contre la doublure : le squelette avant la
// première page, l'échec, la liste et sa suite (au clic, et seule quand elle
// paraît sans filtre), une page posée sans refaire les rangées déjà là ; rendus.

#include "Core/NotesView/NotesView.h"
#include "UI/Cadres/Chargement.h"
#include "UI/NotesView/ColonneDesDossiers.h"
#include "UI/NotesView/ColonneDesNotes.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/NotesView/NotesDeLaBibliotheque.h"
#include "tests/UI/Rendus.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QListView>
#include <QtWidgets/QVBoxLayout>

namespace {

const std::string cheminArbre = "/api/assistant/notes/arbre";

class ColonneDesNotesTest : public BancBail {
protected:
    void deposerNotes(int n) {
        serveur.deposer("/notes", notesDeLaBibliotheque(n, "Compte rendu "));
        serveur.oublierRequetes();
    }
    int lectures() const { return int(requetesSur(cheminArbre).size()); }
    // La colonne posée sur une feuille du thème.
    struct Ecran {
        Ecran(NotesView* m, Aspect aspect) : feuille(aspect) {
            auto* l = new QVBoxLayout(&feuille);
            l->setContentsMargins(0, 0, 0, 0);
            colonne = new ColonneDesNotes(m, &feuille);
            l->addWidget(colonne);
            feuille.resize(320, 400);
            feuille.show();
            QApplication::processEvents();
        }
        Rendus::Feuille feuille;
        ColonneDesNotes* colonne;
    };
};

}  // namespace

TEST_F(ColonneDesNotesTest, leSqueletteLEchecPuisLaListe) {
    deposerNotes(130);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        NotesView m(api1.get());
        Ecran e(&m, aspect);
        EXPECT_EQ(e.colonne->montre(), 0);
        Rendus::ecrire(&e.feuille, u"notes-squelette-"_qs + Rendus::nomAspect(aspect));
        // Un échec avant toute page : l'écran d'échec ; « Réessayer » relit.
        ReponseScriptee refus;
        refus.statut = 500;
        refus.corps = R"({"error":"Le classement est indisponible."})";
        serveur.scripter("GET", cheminArbre, refus);
        Tests::attendre(m.charger());
        ASSERT_EQ(e.colonne->montre(), 1);
        auto* echec = e.colonne->findChild<EcranEchec*>();
        ASSERT_TRUE(echec);
        echec->reessayer();
        ASSERT_TRUE(Tests::attendreQue([&] { return e.colonne->montre() == 2; }));
        auto* rangees = e.colonne->rangees();
        ASSERT_EQ(rangees->rowCount(), 61);
        const QModelIndex suite = rangees->index(60);
        EXPECT_TRUE(suite.data(ModeleDeLaListe::RoleSuite).toBool());
        EXPECT_EQ(suite.data(Qt::AccessibleTextRole).toString(), u"Charger la suite (60 sur 130)");
        EXPECT_EQ(rangees->index(0).data(Qt::AccessibleTextRole).toString(), u"Compte rendu 1");
        e.colonne->liste()->scrollToBottom();
        // Au bas de la liste sans filtre, la suite se charge seule.
        ASSERT_TRUE(Tests::attendreQue([&] { return rangees->rowCount() == 111; }));
        serveur.oublierRequetes();
    }
}

TEST_F(ColonneDesNotesTest, laSuiteAuClicOuSeuleSelonLeFiltre) {
    deposerNotes(130);
    NotesView m(api1.get());
    m.poserFiltre(u"  compte "_qs);
    Ecran e(&m, Aspect::clair);
    Tests::attendre(m.charger());
    ASSERT_EQ(e.colonne->montre(), 2);
    auto* rangees = e.colonne->rangees();
    QSignalSpy refaites(rangees, &QAbstractItemModel::modelReset);
    QSignalSpy ajoutees(rangees, &QAbstractItemModel::rowsInserted);
    // Un filtre qui n'est pas blanc : la suite en vue ne se charge pas seule.
    e.colonne->liste()->scrollToBottom();
    laisserPasser();
    EXPECT_EQ(lectures(), 1);
    // Au clic, si.
    const QModelIndex suite = rangees->index(rangees->rowCount() - 1);
    ASSERT_TRUE(suite.data(ModeleDeLaListe::RoleSuite).toBool());
    emit e.colonne->liste()->clicked(suite);
    // Pendant la lecture, le rouet paraît et un second clic ne lit rien de plus.
    EXPECT_TRUE(rangees->index(60).data(ModeleDeLaListe::RoleSuiteEnCours).toBool());
    emit e.colonne->liste()->clicked(rangees->index(60));
    ASSERT_TRUE(Tests::attendreQue([&] { return rangees->rowCount() == 111; }));
    EXPECT_EQ(lectures(), 2);
    EXPECT_EQ(refaites.count(), 0);
    EXPECT_GE(ajoutees.count(), 1);
    EXPECT_EQ(rangees->index(59).data(ModeleDeLaListe::RoleId).toString(), u"n059");
    EXPECT_EQ(rangees->index(60).data(ModeleDeLaListe::RoleId).toString(), u"n060");
    EXPECT_EQ(rangees->index(110).data(Qt::AccessibleTextRole).toString(), u"Charger la suite (110 sur 130)");
    // La fin de la liste, dans les deux aspects.
    e.colonne->liste()->scrollToBottom();
    Rendus::ecrire(&e.feuille, u"notes-fin-de-liste-clair"_qs);
    {
        Ecran sombre(&m, Aspect::sombre);
        sombre.colonne->liste()->scrollToBottom();
        Rendus::ecrire(&sombre.feuille, u"notes-fin-de-liste-sombre"_qs);
    }
    // Un autre dossier : le squelette à la place des rangées, jusqu'à sa lecture.
    m.choisirDossier(u"f9"_qs, false);
    EXPECT_EQ(e.colonne->montre(), 0);
}

TEST_F(ColonneDesNotesTest, laColonneDesDossiersChoisitEtOuvre) {
    serveur.deposer("/arborescence", R"({"dossiers":{"f1":{"name":"Clients"},
        "f2":{"name":"Acme","parentId":"f1"},"f3":{"name":"Contrats","parentId":"f2"},"f4":{"name":"Interne"}}})");
    serveur.deposer("/notes", notesDeLaBibliotheque(25, "Compte rendu ", "f2"));
    serveur.oublierRequetes();
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        NotesView m(api1.get());
        Rendus::Feuille feuille(aspect);
        auto* l = new QVBoxLayout(&feuille);
        l->setContentsMargins(0, 0, 0, 0);
        auto* colonne = new ColonneDesDossiers(&m, &feuille);
        l->addWidget(colonne);
        feuille.resize(260, 300);
        feuille.show();
        QApplication::processEvents();
        auto* rangees = colonne->rangees();
        ASSERT_EQ(rangees->rowCount(), 4);
        Tests::attendre(m.charger());
        ASSERT_EQ(rangees->rowCount(), 3);
        EXPECT_EQ(rangees->index(0).data(Qt::AccessibleTextRole).toString(), u"Toutes les notes, 25 notes");
        EXPECT_TRUE(colonne->liste()->selectionModel()->isSelected(rangees->index(0)));
        // Le triangle ouvre ; le nom choisit (et relit la liste de ce dossier).
        const QRect r1 = colonne->liste()->visualRect(rangees->index(1));
        colonne->cliquer(1, DelegueDesDossiers::triangle(r1, 0).center());
        ASSERT_EQ(rangees->rowCount(), 4);
        EXPECT_EQ(rangees->index(2).data(ModeleDesDossiers::RoleIdentite).toString(), u"d-f2");
        const QRect r2 = colonne->liste()->visualRect(rangees->index(2));
        serveur.oublierRequetes();
        colonne->cliquer(2, r2.center() + QPoint(40, 0));
        EXPECT_EQ(m.dossierChoisi(), u"f2");
        ASSERT_TRUE(Tests::attendreQue([&] { return lectures() == 1 && !m.listeEnCours(); }));
        EXPECT_EQ(requetesSur(cheminArbre).front().requete, "racines=1&limit=60&dossier=f2");
        EXPECT_TRUE(colonne->liste()->selectionModel()->isSelected(rangees->index(2)));
        EXPECT_FALSE(colonne->liste()->selectionModel()->isSelected(rangees->index(0)));
        // Une demande de défilement est servie une fois, puis effacée.
        m.montrerLeDossier(u"f3"_qs);
        ASSERT_TRUE(Tests::attendreQue([&] { return !m.dossierADefiler() && rangees->rowCount() == 5; }));
        Rendus::ecrire(&feuille, u"notes-dossiers-"_qs + Rendus::nomAspect(aspect));
        m.poserFiltreDossiers(u"zzz"_qs);
        EXPECT_EQ(rangees->index(1).data(Qt::AccessibleTextRole).toString(), u"Aucun dossier à ce nom.");
        Rendus::ecrire(&feuille, u"notes-dossiers-sans-resultat-"_qs + Rendus::nomAspect(aspect));
        serveur.oublierRequetes();
    }
}
