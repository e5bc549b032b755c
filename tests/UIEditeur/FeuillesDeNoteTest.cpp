// Les feuilles du menu d'une note contre la doublure : le signalement (motifs
// servis, « Envoyer » seulement avec un motif) et le choix de la réunion du
// jour (lignes, agenda absent) ; rendus.

#include "Core/API/API.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ChoixReunion.h"
#include "UI/Editeur/SignalementSheet.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

namespace {

const QString uuid = u"3f2b8c1e-1a2b-4c3d-8e9f-0a1b2c3d4e5f"_qs;

class FeuillesDeNoteVue : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        serveur.deposer("/notes/" + uuid.toStdString(),
                        R"({"id":")" + uuid.toStdString() + R"(","title":"Point","text":"Bonjour","version":"1"})");
    }

    static void rendre(QWidget* feuille, const QString& nom, Aspect aspect) {
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString fichier =
            nom + (aspect == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
        EXPECT_TRUE(feuille->grab().save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(fichier)));
    }
};

}  // namespace

TEST_F(FeuillesDeNoteVue, leSignalementNeSEnvoieQuAvecUnMotif) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        auto* feuille = new SignalementSheet(new SignalementDeNote(api1.get(), CibleDeSignalement::note(uuid)));
        Theme::imposerAspect(feuille, aspect);
        feuille->resize(600, 560);
        feuille->show();
        ASSERT_TRUE(Tests::attendreQue([&] { return feuille->signalement()->vue().has_value(); }));
        QApplication::processEvents();
        ASSERT_TRUE(feuille->boutonAction());
        EXPECT_FALSE(feuille->boutonAction()->isEnabled());
        const auto lignes = feuille->findChildren<LigneChoix*>();
        ASSERT_EQ(lignes.size(), feuille->signalement()->vue()->motifs.size());
        lignes.first()->click();
        EXPECT_EQ(feuille->signalement()->motif(), feuille->signalement()->vue()->motifs.first().id);
        EXPECT_TRUE(feuille->boutonAction()->isEnabled());
        rendre(feuille, u"feuille-signalement"_qs, aspect);
        delete feuille;
    }
    // Envoyée, la feuille part et le signalement avec son motif est reçu.
    QPointer<SignalementSheet> feuille =
        new SignalementSheet(new SignalementDeNote(api1.get(), CibleDeSignalement::note(uuid)));
    feuille->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->signalement()->vue().has_value(); }));
    feuille->findChildren<LigneChoix*>().first()->click();
    feuille->boutonAction()->click();
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (const auto& r : requetesSur("/api/assistant/signalements"))
            if (r.methode == "POST")
                return true;
        return false;
    }));
    delete feuille.data();
}

TEST_F(FeuillesDeNoteVue, leChoixDeLaReunionDuJour) {
    serveur.deposer(
        "/comptesConnectes/agenda",
        R"({"source":"google","reunions":[)"
        R"({"id":"r1","titre":"Point budget","debut":"2026-03-04T09:00:00Z","fin":"2026-03-04T10:00:00Z",)"
        R"("heures":"10:00 – 11:00","participants":[],"estReunion":true},)"
        R"({"id":"r2","titre":"Revue de projet","debut":"2026-03-04T14:00:00Z","fin":"2026-03-04T15:00:00Z",)"
        R"("heures":"15:00 – 16:00","participants":[],"estReunion":true}]})");
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        auto* feuille = new ChoixReunion(new ChoixReunionDeNote(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt));
        Theme::imposerAspect(feuille, aspect);
        feuille->resize(600, 520);
        feuille->show();
        ASSERT_TRUE(Tests::attendreQue([&] { return feuille->choix()->lignes().size() == 2; }));
        QApplication::processEvents();
        EXPECT_EQ(feuille->findChildren<LigneChoix*>().size(), 2);
        EXPECT_FALSE(feuille->message()->isVisibleTo(feuille));
        rendre(feuille, u"feuille-choix-reunion"_qs, aspect);
        delete feuille;
    }
    // Choisir une ligne rattache la réunion et rend la note.
    std::optional<NoteDetail> rendue;
    auto* choix = new ChoixReunionDeNote(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    choix->surNote = [&](const NoteDetail& n) { rendue = n; };
    auto* feuille = new ChoixReunion(choix);
    feuille->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return choix->lignes().size() == 2; }));
    QApplication::processEvents();
    feuille->findChildren<LigneChoix*>().last()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return rendue.has_value(); }));
    ASSERT_TRUE(rendue->evenement);
    delete feuille;

    // Sans agenda, la feuille le dit.
    serveur.deposer("/comptesConnectes/agenda", R"({"reunions":[]})");
    auto* vide = new ChoixReunion(new ChoixReunionDeNote(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt));
    vide->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return vide->choix()->sansAgenda(); }));
    QApplication::processEvents();
    EXPECT_EQ(vide->message()->text(), ChoixReunion::messageSansAgenda);
    delete vide;
}
