// La barre d'enregistrement d'une page de note pose le bouton flottant de la
// synthèse au-dessus de sa rangée : seulement quand le bail permet d'écrire, que
// le droit de synthèse est là et que l'état du dock donne un libellé ; la note
// rendue va à la page, et la synthèse s'ouvre. Rendus au repos et pendant la
// rédaction, en clair et en sombre.

#include "Core/Apparence/Toasts.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Core/Synthese/GesteSynthese.h"
#include "UI/BarreBasseNote/ModeleEnregistreur.h"
#include "UI/Composants/Boutons.h"
#include "UI/EnregistrementNote/BarreEnregistrementNote.h"
#include "UI/Synthese/BoutonFlottantSynthese.h"
#include "UI/Theme.h"
#include "tests/MenuNote/CommandesEnMemoire.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/NotesDEssai.h"
#include "tests/UI/Rendus.h"

#include <QtWidgets/QVBoxLayout>

using namespace BarreBasseNote;

namespace {

NoteDetail noteAGenerer() {
    NoteDetail n = noteDEssai("n1", "Atelier");
    n.actionSynthese = ActionSynthese{u"generer"_qs, std::nullopt, std::nullopt};
    return n;
}

class BarreSyntheseTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Atelier","text":"","version":1})");
        bail = std::make_unique<BailNote>(std::nullopt, u"colonne"_qs, true);
        Tests::attendre(bail->tenir(u"n1"_qs, api1.get()));
        page = std::make_unique<PageNoteModele>(noteAGenerer(), false, bail.get(), nullptr, api1.get());
        modele = std::make_unique<EnregistrementNote>(*page, bail.get(), enregistreur, commandes);
        modele->ouvrirLaSyntheseQuandPrete = [this] { ++synthesesOuvertes; };
        dock.brancher(enregistreur);
    }
    void TearDown() override {
        modele.reset();
        page.reset();
        bail.reset();
        BancBail::TearDown();
    }
    BarreEnregistrementNote::Entrees entrees() {
        BarreEnregistrementNote::Entrees e;
        e.api = api1.get();
        e.hauteurPage = [] { return 720.0; };
        e.geste = &geste;
        e.note = [this] { return page->detail(); };
        e.surNote = [this](NoteDetail n) {
            const QString id = n.id;
            page->adopterPour(id, std::move(n));
        };
        e.boot = [] { return std::optional<Boot>(); };
        return e;
    }
    void rendre(BarreEnregistrementNote& barre, const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Rendus::Feuille feuille(aspect);
            auto* pile = new QVBoxLayout(&feuille);
            pile->setContentsMargins(0, 24, 0, 16);
            barre.setParent(&feuille);
            pile->addWidget(&barre);
            barre.show();
            Theme::imposerAspect(&feuille, aspect);
            feuille.resize(900, barre.sizeHint().height() + 40);
            Rendus::ecrire(&feuille, nom + u'-' + Rendus::nomAspect(aspect));
            pile->removeWidget(&barre);
            barre.setParent(nullptr);
        }
    }
    // Le bouton est posé et montré dans la barre.
    static bool montre(const BarreEnregistrementNote& barre) {
        const auto* b = barre.boutonSynthese();
        return b && b->isVisibleTo(const_cast<BarreEnregistrementNote*>(&barre));
    }

    EnregistreurDouble enregistreur;
    CommandesEnMemoire commandes{enregistreur};
    ModeleEnregistreur dock;
    GesteSynthese geste;
    std::unique_ptr<BailNote> bail;
    std::unique_ptr<PageNoteModele> page;
    std::unique_ptr<EnregistrementNote> modele;
    int synthesesOuvertes = 0;
};

}  // namespace

TEST_F(BarreSyntheseTest, auDessusDeLaRangeePuisDemande) {
    BarreEnregistrementNote barre(*modele, dock, entrees());
    ASSERT_TRUE(barre.boutonSynthese());
    EXPECT_TRUE(montre(barre));
    // Les recettes de la note arrivent et la rangée se refait.
    ASSERT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/recettes").empty(); }));
    laisserPasser(100);
    EXPECT_EQ(barre.boutonSynthese()->libelle(), u"Générer la synthèse"_qs);
    ASSERT_TRUE(barre.rangee());
    barre.resize(900, barre.sizeHint().height());
    barre.show();
    QApplication::processEvents();
    // Au-dessus de la rangée, 10 points plus haut (une fois la rangée refaite à l'arrivée des recettes).
    const auto ecart = [&] {
        const QPoint basDuBouton = barre.boutonSynthese()->mapTo(&barre, QPoint(0, barre.boutonSynthese()->height()));
        return barre.rangee()->mapTo(&barre, QPoint(0, 0)).y() - basDuBouton.y();
    };
    EXPECT_TRUE(Tests::attendreQue([&] { return barre.rangee() && ecart() == 10; }, 2000)) << ecart();
    EXPECT_TRUE(barre.boutonSynthese()->boutonOptions());
    rendre(barre, u"barre-synthese-repos"_qs);

    // Presser : la synthèse s'ouvre, la note rendue va à la page ; le service n'offre plus l'action.
    barre.boutonSynthese()->boutonGenerer()->click();
    EXPECT_EQ(synthesesOuvertes, 1);
    ASSERT_TRUE(Tests::attendreQue([&] { return page->detail().synthese.has_value(); })) << [&] {
        std::string s;
        for (const auto& r : serveur.requetes())
            s += r.methode + " " + r.chemin + " " + r.corps + "\n";
        s += "envol " + std::to_string(geste.enVol()) + " toast " +
             (Toasts::partage().courant() ? Toasts::partage().courant()->texte.toStdString() : std::string("-"));
        return s;
    }();
    EXPECT_EQ(page->detail().synthese->texte, std::optional(u"Synthèse de « Atelier »."_qs));
    // Le bouton s'efface en 0,18 s, puis sa place s'en va.
    EXPECT_TRUE(montre(barre));
    avancer(BoutonFlottantSynthese::dureeTransitionMs + 50);
    EXPECT_FALSE(montre(barre));
    EXPECT_FALSE(barre.boutonSynthese()->present());

    // Pendant une rédaction : le rouet, désactivé, sans options.
    NoteDetail enCours = noteAGenerer();
    SyntheseNote s;
    s.etat = u"en_cours"_qs;
    enCours.synthese = s;
    page->poserDetail(enCours);
    ASSERT_TRUE(montre(barre));
    EXPECT_EQ(barre.boutonSynthese()->libelle(), u"Rédaction de la synthèse…"_qs);
    EXPECT_TRUE(barre.boutonSynthese()->boutonGenerer()->enCours());
    EXPECT_FALSE(barre.boutonSynthese()->boutonGenerer()->isEnabled());
    EXPECT_FALSE(barre.boutonSynthese()->boutonOptions());
    avancer(BoutonFlottantSynthese::dureeTransitionMs + 50);
    rendre(barre, u"barre-synthese-occupe"_qs);
}

TEST_F(BarreSyntheseTest, absentSansEcritureNiDroitNiLibelle) {
    BarreEnregistrementNote barre(*modele, dock, entrees());
    ASSERT_TRUE(montre(barre));
    // L'action bloquée : l'état du dock ne donne aucun libellé.
    NoteDetail bloquee = noteAGenerer();
    bloquee.actionSynthese->bloquee = u"Pas de transcription."_qs;
    page->poserDetail(bloquee);
    avancer(BoutonFlottantSynthese::dureeTransitionMs + 50);
    EXPECT_FALSE(montre(barre));
    page->poserDetail(noteAGenerer());
    EXPECT_TRUE(montre(barre));
    // Sans le droit de synthèse.
    AccesDeNote acces;
    acces.role = u"editeur"_qs;
    acces.mode = ModeDeNote::ecriture;
    acces.droits.ecrire = true;
    bail->poserAcces(acces);
    page->poserDetail(noteAGenerer());
    avancer(BoutonFlottantSynthese::dureeTransitionMs + 50);
    EXPECT_FALSE(montre(barre));
    acces.droits.synthese = true;
    bail->poserAcces(acces);
    page->poserDetail(noteAGenerer());
    EXPECT_TRUE(montre(barre));
}

TEST_F(BarreSyntheseTest, sansGestePasDeBouton) {
    BarreEnregistrementNote::Entrees e = entrees();
    e.geste = nullptr;
    BarreEnregistrementNote barre(*modele, dock, e);
    EXPECT_FALSE(barre.boutonSynthese());
    EXPECT_TRUE(barre.rangee());
}

TEST_F(BarreSyntheseTest, laNoteRendueNeVaQuALaNoteDemandee) {
    BarreEnregistrementNote barre(*modele, dock, entrees());
    ASSERT_TRUE(montre(barre));
    barre.boutonSynthese()->boutonGenerer()->click();
    // La page passe à une autre note avant la réponse : elle ne l'adopte pas.
    NoteDetail autre = noteAGenerer();
    autre.id = u"n2"_qs;
    autre.title = u"Autre"_qs;
    page->poserDetail(autre);
    ASSERT_TRUE(Tests::attendreQue([&] { return !geste.enVol(); }));
    EXPECT_EQ(page->detail().id, u"n2"_qs);
    EXPECT_FALSE(page->detail().synthese);
}
