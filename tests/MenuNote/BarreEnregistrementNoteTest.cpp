// La barre d'enregistrement d'une page de note sur la doublure de
// l'enregistreur : au repos avec une transcription servie en échec, puis en
// direct avec une alerte de la captation, le panneau de la transcription
// déplié ; rendus en clair et en sombre.

#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/PageNoteModele.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/BarreBasseNote/Pastilles.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"
#include "UI/EnregistrementNote/BarreEnregistrementNote.h"
#include "UI/Theme.h"
#include "tests/MenuNote/CommandesEnMemoire.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/NotesDEssai.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

using namespace BarreBasseNote;

namespace {

NoteDetail noteEnEchec() {
    NoteDetail n = noteDEssai("n1", "Point d'équipe");
    MiseEnPageNote l;
    MiseEnPageReunion r;
    r.etat = u"echec"_qs;
    r.phase = u"transcription"_qs;
    r.duree = 125;
    r.sessions = QList<SessionReunion>(1);
    l.reunion = r;
    n.layout = l;
    n.transcriptionRelancable = true;
    return n;
}

class BarreTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        bail = std::make_unique<BailNote>(std::nullopt, u"colonne"_qs, true);
        Tests::attendre(bail->tenir(u"n1"_qs, api1.get()));
        commandes.v.peutEnregistrer = true;
        page = std::make_unique<PageNoteModele>(noteEnEchec(), false, bail.get(), nullptr, api1.get());
        modele = std::make_unique<EnregistrementNote>(*page, bail.get(), enregistreur, commandes);
        dock.brancher(enregistreur);
    }
    void TearDown() override {
        modele.reset();
        page.reset();
        bail.reset();
        BancBail::TearDown();
    }
    // La barre au bas d'une page de 720 points.
    void rendre(BarreEnregistrementNote& barre, const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Rendus::Feuille feuille(aspect);
            auto* pile = new QVBoxLayout(&feuille);
            pile->setContentsMargins(0, 16, 0, 16);
            barre.setParent(&feuille);
            pile->addWidget(&barre);
            Theme::imposerAspect(&feuille, aspect);
            feuille.resize(900, barre.sizeHint().height() + 32);
            Rendus::ecrire(&feuille, nom + u'-' + Rendus::nomAspect(aspect));
            pile->removeWidget(&barre);
            barre.setParent(nullptr);
        }
    }

    EnregistreurDouble enregistreur;
    CommandesEnMemoire commandes{enregistreur};
    ModeleEnregistreur dock;
    std::unique_ptr<BailNote> bail;
    std::unique_ptr<PageNoteModele> page;
    std::unique_ptr<EnregistrementNote> modele;
};

}  // namespace

TEST_F(BarreTest, auReposPuisEnDirect) {
    BarreEnregistrementNote::Entrees e;
    e.api = api1.get();
    e.hauteurPage = [] { return 720.0; };
    BarreEnregistrementNote barre(*modele, dock, e);
    barre.resize(900, barre.sizeHint().height());

    // Au repos : reprendre, la transcription servie en échec et sa relance.
    auto* reprendre = qobject_cast<PastilleReprendre*>(barre.pastilleGauche());
    ASSERT_TRUE(reprendre);
    EXPECT_EQ(barre.textesDesEtats(), QStringList{u"La transcription a échoué."_qs});
    EXPECT_EQ(barre.mention(), EnregistrementNote::mentionIA);
    rendre(barre, u"barre-note-repos"_qs);

    // La reprise par la pastille démarre par la doublure (la rangée a pu être refaite
    // à l'arrivée des recettes).
    reprendre = qobject_cast<PastilleReprendre*>(barre.pastilleGauche());
    ASSERT_TRUE(reprendre);
    reprendre->reprise()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return enregistreur.noteId() == u"n1"_qs; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return qobject_cast<PastilleDirect*>(barre.pastilleGauche()); }));
    EXPECT_EQ(commandes.preparations, 1);
    EXPECT_TRUE(barre.textesDesEtats().isEmpty());
    EXPECT_TRUE(barre.mention().startsWith(u"Prévenez les participants"));

    // Une alerte de la captation, le panneau de la transcription déplié.
    ValeursDuDemarrage v = commandes.v;
    v.alertes = {Captation::AlerteCaptation::aucuneApplication(),
                 Captation::AlerteCaptation::microChange(u"Casque"_qs)};
    commandes.poser(v);
    ASSERT_EQ(barre.textesDesEtats().size(), 1);
    EXPECT_EQ(barre.textesDesEtats()[0], Captation::AlerteCaptation::microChange(u"Casque"_qs).texte());
    rendre(barre, u"barre-note-direct"_qs);

    modele->basculerTranscription();
    ASSERT_TRUE(barre.panneauTranscription());
    EXPECT_EQ(barre.panneauTranscription()->height(), int(EnregistrementNote::hauteurDesPanneaux(720)));
    EXPECT_FALSE(barre.rangee());
    rendre(barre, u"barre-note-transcription"_qs);
    // La recherche du panneau est le filtre de la page ; fermer le panneau la vide.
    ASSERT_TRUE(barre.panneauTranscription()->champ());
    barre.panneauTranscription()->champ()->setText(u"budget"_qs);
    EXPECT_EQ(modele->filtreTranscription(), u"budget");
    modele->fermerLePanneau();
    EXPECT_TRUE(barre.panneauTranscription()->champ()->text().isEmpty());
    EXPECT_TRUE(barre.rangee());
    EXPECT_EQ(barre.panneauTranscription()->height(), 0);

    // Sous cinq secondes, la confirmation ; Échap continue l'enregistrement.
    barre.show();
    enregistreur.jauge().definirDuree(4.9);
    modele->demanderArret();
    QDialog* confirmation = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                confirmation = d;
        return confirmation != nullptr;
    }));
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(confirmation, &echap);
    EXPECT_TRUE(Tests::attendreQue([&] { return !modele->confirmerArret(); }));
    laisserPasser(50);
    EXPECT_FALSE(enregistreur.depotEnCours());
    EXPECT_EQ(enregistreur.noteId(), u"n1"_qs);
}
