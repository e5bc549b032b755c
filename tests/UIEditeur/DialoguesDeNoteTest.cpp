// Les dialogues de l'éditeur : le renommage envoie le nom du champ, la
// confirmation du détachement détache ; rendus en clair et en sombre.

#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/NotesCollab/BailNote.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Editeur/DialoguesDeNote.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QDir>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>

namespace {

// Runs the note dialogs against a local test server. SetUp loads note n1 into a model; each test
// then builds a dialog through DialoguesDeNote, finds a button by its visible label and clicks it.
// The effect is read from the requests the server recorded or, for quitting, from a callback
// counter.
class DialoguesTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nx","version":"3"})");
        bail = std::make_unique<BailNote>(std::nullopt, u"colonne"_qs, true);
        modele = std::make_unique<NoteEditeurModele>(api1.get(), bail.get(), nullptr, &pressePapiers);
        Tests::attendre(modele->poserNote(Tests::attendre(api1->note(&proprietaire, u"n1"_qs, std::nullopt))));
        // Drops the requests made while loading the note, so that index [0] in the tests is one
        // sent after setup.
        serveur.oublierRequetes();
    }
    static void rendre(QWidget* dialogue, const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(dialogue, aspect);
            dialogue->resize(520, int(dialogue->sizeHint().height()));
            dialogue->show();
            // Lets pending layout and paint events run before the grab, so the image shows the
            // aspect just imposed.
            QApplication::processEvents();
            QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
            EXPECT_TRUE(dialogue->grab().save(
                QDir(QStringLiteral(QUOREL_RENDUS))
                    .filePath(nom + (aspect == Aspect::sombre ? u"-sombre.png"_qs : u"-clair.png"_qs))));
        }
    }
    // Matches the whole label exactly and returns the first hit, or null, hence the ASSERT_TRUE
    // before each click.
    static QAbstractButton* bouton(QWidget* w, const QString& texte) {
        for (auto* b : w->findChildren<QAbstractButton*>())
            if (b->text() == texte)
                return b;
        return nullptr;
    }

    // The model receives raw pointers to the clipboard and the lease; declared last, it is
    // destroyed before both.
    Plateforme::PressePapiersEnMemoire pressePapiers;
    std::unique_ptr<BailNote> bail;
    std::unique_ptr<NoteEditeurModele> modele;
};

}  // namespace

TEST_F(DialoguesTest, renommerEnvoieLeNomDuChamp) {
    Liaison<QString> nom(u"Marc"_qs);
    std::unique_ptr<SaisieQuorel> saisie(DialoguesDeNote::renommerLocuteur(modele.get(), u"Marc"_qs, nom));
    rendre(saisie.get(), u"dialogue-renommer"_qs);
    // Set after the dialog is built, so the click must read the binding's current value: " Marc
    // Dupont " is sent as "Marc Dupont".
    nom.definir(u" Marc Dupont "_qs);
    auto* renommer = bouton(saisie.get(), u"Renommer"_qs);
    ASSERT_TRUE(renommer);
    renommer->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/reunions/n1/locuteurs").empty(); }));
    const auto corps = corpsDe(requetesSur("/api/assistant/notes/reunions/n1/locuteurs")[0]);
    EXPECT_EQ(corps["vers"], "Marc Dupont");
}

TEST_F(DialoguesTest, detacherEtQuitter) {
    std::unique_ptr<ConfirmationQuorel> detacher(DialoguesDeNote::detacherReunion(modele.get()));
    rendre(detacher.get(), u"dialogue-detacher"_qs);
    auto* b = bouton(detacher.get(), u"Détacher"_qs);
    ASSERT_TRUE(b);
    b->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n1/evenement").empty(); }));
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/evenement")[0].methode, "DELETE");

    int quittee = 0;
    std::unique_ptr<ConfirmationQuorel> quitter(DialoguesDeNote::quitterLaNote(std::nullopt, [&] { ++quittee; }));
    auto* q = bouton(quitter.get(), u"Quitter la note"_qs);
    ASSERT_TRUE(q);
    q->click();
    // Checked without waiting: the callback must run during the click, and exactly once.
    EXPECT_EQ(quittee, 1);
}
