// Le bouton flottant de la synthèse et son volet contre la doublure : ce qu'il
// montre selon la note et le geste, la confirmation avant de remplacer une
// synthèse corrigée, `apres` avant la demande, le volet des options et la
// feuille de la consigne un quart de seconde après ; rendus du volet.

#include "Core/Apparence/Toasts.h"
#include "Core/Synthese/GesteSynthese.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Synthese/BoutonFlottantSynthese.h"
#include "UI/Synthese/ChoixSynthese.h"
#include "UI/Synthese/ConsigneDeSyntheseSection.h"
#include "UI/Composants/Champs.h"
#include "UI/Synthese/FeuilleConsigneDeSynthese.h"
#include "UI/Synthese/LigneModele.h"
#include "UI/Synthese/OptionsDeSynthese.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Aides.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

using Tests::t;

namespace {

// Builds note n1. Without `etat` the note has no synthesis at all, which is not the same as a
// synthesis whose state is empty.
NoteDetail noteDe(const char* action, std::optional<bool> confirmer = std::nullopt,
                  std::optional<QString> etat = std::nullopt) {
    NoteDetail n;
    n.id = u"n1"_qs;
    n.title = u"Atelier"_qs;
    n.actionSynthese = ActionSynthese{t(action), std::nullopt, confirmer};
    if (etat) {
        SyntheseNote s;
        s.etat = etat;
        n.synthese = s;
    }
    return n;
}

// The order of the models matters: the options panel test picks the second line and expects
// "profond". The default is the other one, "rapide", so that choice is a real change.
Boot bootDEssai() {
    Boot b;
    ChatModel rapide;
    rapide.id = u"rapide"_qs;
    rapide.name = u"Rapide"_qs;
    rapide.inputPerMillion = 0.15;
    rapide.outputPerMillion = 0.6;
    rapide.contextMax = 128000;
    ChatModel profond;
    profond.id = u"profond"_qs;
    profond.name = u"Profond"_qs;
    b.models = {rapide, profond};
    b.defaultModel = u"rapide"_qs;
    return b;
}

// Skips hidden dialogs, because a closed QDialog can stay among the top-level widgets until it is
// deleted. Null means none is open yet, which lets callers poll with attendreQue.
QDialog* dialogueOuvert() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

// Exact match on the visible text, so a changed label gives null. Callers check the result before
// clicking when the button may be missing.
QAbstractButton* boutonNomme(QWidget* dans, const QString& texte) {
    for (auto* b : dans->findChildren<QAbstractButton*>())
        if (b->text() == texte)
            return b;
    return nullptr;
}

// Shares one gesture between the test and the button it builds: the button writes the choices and
// the flight state into `geste`, the test reads them there. `recues`, `apres` and `demandes()`
// then show what left the button and in which order.
class BoutonTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // The toast holder is shared by the whole process, so one left by an earlier test would
        // still be current here.
        Toasts::partage().fermer();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Atelier","text":"","version":1})");
        // The client is fetched from the fixture at call time, so the context holds no pointer of
        // its own to `api1`.
        contexte.api = [this] { return api1.get(); };
        contexte.boot = [] { return std::optional(bootDEssai()); };
    }
    // Dialogs are closed first and the event loop runs for a moment, so that pending closings and
    // deletions happen while the server and client of the base class still exist. The base is torn
    // down last for that reason.
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                w->close();
        laisserPasser(20);
        BancBail::TearDown();
    }
    // The callbacks capture the fixture and write into its members, so the button must not outlive
    // the test. A local unique_ptr in the test body ensures this, since the body ends before
    // TearDown.
    std::unique_ptr<BoutonFlottantSynthese> bouton(NoteDetail note, std::optional<QString> libelle) {
        auto b = std::make_unique<BoutonFlottantSynthese>(
            std::move(note), geste, std::move(libelle), contexte,
            [this](NoteDetail n) { recues.push_back(std::move(n)); },
            [this] {
                ++apres;
                // Snapshot of the request count at the instant `apres` runs. A value of 0 followed
                // later by one request proves the order; counting after the click could not.
                demandesAuMomentDApres = demandes();
            });
        return b;
    }
    // Counts synthesis POSTs for n1 alone, so reads of the models, the note or the instructions do
    // not disturb the figure.
    int demandes() const {
        int n = 0;
        for (const auto& r : serveur.requetes())
            if (r.methode == "POST" && r.chemin == "/api/assistant/notes/n1/synthese")
                ++n;
        return n;
    }

    GesteSynthese geste;
    ContexteSynthese contexte;
    std::vector<NoteDetail> recues;
    int apres = 0;
    // -1 means `apres` never ran, which keeps that case apart from a run with 0 requests.
    int demandesAuMomentDApres = -1;
};

}  // namespace

TEST_F(BoutonTest, ceQuIlMontre) {
    struct Cas {
        const char* nom;
        NoteDetail note;
        std::optional<QString> libelle;
        bool visible;
        bool occupe;
        bool options;
    };
    // The options follow the note, not the label: an idle "generer" has them even with no label,
    // while a pending or running state removes them, as do "regenerer" and "ameliorer".
    const Cas cas[] = {
        {"sans libellé", noteDe("generer"), std::nullopt, false, false, true},
        {"avant la première synthèse", noteDe("generer"), t("Générer la synthèse"), true, false, true},
        {"en attente", noteDe("generer", std::nullopt, t("en_attente")), t("Rédaction de la synthèse…"), true, true,
         false},
        {"en cours", noteDe("generer", std::nullopt, t("en_cours")), t("Rédaction de la synthèse…"), true, true, false},
        {"prête, régénérer", noteDe("regenerer", std::nullopt, t("prete")), t("Régénérer la synthèse"), true, false,
         false},
        {"améliorer", noteDe("ameliorer"), t("Mettre à jour la synthèse"), true, false, false},
    };
    for (const auto& c : cas) {
        auto b = bouton(c.note, c.libelle);
        // Presence is read from present() because this button has no parent and is never shown, so
        // ordinary widget visibility could not tell the cases apart.
        EXPECT_EQ(b->present(), c.visible) << c.nom;
        if (!c.visible) {
            EXPECT_TRUE(b->isHidden()) << c.nom;
        }
        EXPECT_EQ(b->occupe(), c.occupe) << c.nom;
        EXPECT_EQ(b->boutonGenerer()->enCours(), c.occupe) << c.nom;
        EXPECT_EQ(b->boutonGenerer()->isEnabled(), !c.occupe) << c.nom;
        EXPECT_EQ(b->boutonOptions() != nullptr, c.options) << c.nom;
        if (c.libelle) {
            EXPECT_EQ(b->boutonGenerer()->text(), *c.libelle) << c.nom;
        }
    }
}

TEST_F(BoutonTest, sansConfirmationApresPuisLaDemande) {
    auto b = bouton(noteDe("generer", false), t("Générer la synthèse"));
    // The checks that follow rely on click() being synchronous: the event loop has not run yet, so
    // the answer cannot have arrived and the gesture is still in flight.
    b->boutonGenerer()->click();
    // `apres` part avant la demande ; pendant le vol, le rouet et pas d'options.
    EXPECT_EQ(apres, 1);
    EXPECT_EQ(demandesAuMomentDApres, 0);
    EXPECT_TRUE(geste.enVol());
    EXPECT_TRUE(b->boutonGenerer()->enCours());
    EXPECT_FALSE(b->boutonGenerer()->isEnabled());
    EXPECT_FALSE(b->boutonOptions());
    ASSERT_TRUE(Tests::attendreQue([&] { return !recues.empty(); }));
    EXPECT_EQ(demandes(), 1);
    // The body is compared whole, so it also proves that no "ecraser" key is sent when nothing is
    // replaced. back() is the latest request of any kind.
    EXPECT_EQ(serveur.requetes().back().corps, R"({"sources":"transcription_et_notes"})");
    EXPECT_FALSE(geste.enVol());
    EXPECT_FALSE(b->boutonGenerer()->enCours());
    EXPECT_FALSE(b->confirmation().valeur());
}

TEST_F(BoutonTest, confirmerAvantDeRemplacer) {
    // Gives the service an existing synthesis, so the second half of the test has something to
    // overwrite.
    serveur.deposer("/notes/n1/synthese", R"({"texte":"Corrigée à la main","etat":"prete"})");
    auto b = bouton(noteDe("regenerer", true, t("prete")), t("Régénérer la synthèse"));
    auto* fenetre = new QWidget;
    b->setParent(fenetre);
    fenetre->show();

    // Annuler : rien ne part.
    b->boutonGenerer()->click();
    // The flag rises during the click, whereas the dialog is polled for because it may appear
    // later.
    EXPECT_TRUE(b->confirmation().valeur());
    EXPECT_EQ(apres, 0);
    QDialog* d = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] { return (d = dialogueOuvert()) != nullptr; }));
    EXPECT_TRUE(boutonNomme(d, u"Remplacer"_qs));
    ASSERT_TRUE(boutonNomme(d, u"Annuler"_qs));
    boutonNomme(d, u"Annuler"_qs)->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !b->confirmation().valeur(); }));
    // Leaves time for a request sent by mistake to reach the server; checking at once would pass
    // even if one were on its way.
    laisserPasser(50);
    EXPECT_EQ(apres, 0);
    EXPECT_EQ(demandes(), 0);
    EXPECT_FALSE(geste.enVol());

    // Remplacer : `apres`, puis la demande qui écrase.
    b->boutonGenerer()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return (d = dialogueOuvert()) != nullptr; }));
    boutonNomme(d, u"Remplacer"_qs)->click();
    EXPECT_EQ(apres, 1);
    EXPECT_EQ(demandesAuMomentDApres, 0);
    ASSERT_TRUE(Tests::attendreQue([&] { return !recues.empty(); }));
    // "ecraser" appears once the user has confirmed, and the sources stay at their default.
    EXPECT_EQ(serveur.requetes().back().corps, R"({"sources":"transcription_et_notes","ecraser":true})");
    ASSERT_TRUE(recues[0].synthese);
    EXPECT_EQ(recues[0].synthese->texte, t("Synthèse de « Atelier »."));
    // The unique_ptr owns the button. Left as a child, it would be deleted by the window and then
    // a second time by the pointer.
    b->setParent(nullptr);
    delete fenetre;
}

TEST_F(BoutonTest, uneAutreNoteReposeLeGeste) {
    NoteDetail a = noteDe("generer");
    // The first value is the one geste.modele() returns once the button is built, so the note's
    // own options seed the gesture.
    a.optionsSynthese = OptionsSynthese{t("profond"), t("transcription"), t("rapide")};
    auto b = bouton(a, t("Générer la synthèse"));
    EXPECT_EQ(geste.modele(), t("profond"));
    geste.definirModele(t("rapide"));
    // La même note relue : le choix reste.
    b->definirNote(a);
    EXPECT_EQ(geste.modele(), t("rapide"));
    NoteDetail autre = noteDe("generer");
    autre.id = u"n2"_qs;
    b->definirNote(autre);
    EXPECT_FALSE(geste.modele());
    EXPECT_EQ(geste.sources(), GesteSynthese::sourcesParDefaut);
    EXPECT_FALSE(geste.modeleParDefaut());
}

TEST_F(BoutonTest, voletDesOptionsPuisConsigne) {
    auto* fenetre = new Rendus::Feuille(Aspect::clair);
    fenetre->resize(700, 800);
    auto b = bouton(noteDe("generer"), t("Générer la synthèse"));
    b->setParent(fenetre);
    // Bas dans l'écran : le volet tient au-dessus du bouton.
    b->move(200, 740);
    fenetre->show();
    ASSERT_TRUE(b->boutonOptions());
    EXPECT_EQ(b->boutonOptions()->toolTip(), u"Modèle et sources de la synthèse");
    b->boutonOptions()->click();
    EXPECT_TRUE(b->optionsOuvertes().valeur());
    OptionsDeSynthese* options = b->options();
    ASSERT_TRUE(options->volet());
    EXPECT_EQ(options->volet()->width(), OptionsDeSynthese::largeur);
    ChoixSynthese* choix = options->choix();
    ASSERT_TRUE(choix);
    // Le choix écrit le geste.
    ASSERT_EQ(choix->lignesModeles().size(), 2u);
    choix->lignesModeles()[1]->click();
    EXPECT_EQ(geste.modele(), t("profond"));
    choix->lignesSources()[1]->click();
    EXPECT_EQ(geste.sources(), u"transcription");
    EXPECT_TRUE(choix->lignesModeles()[1]->retenu());

    // Le volet au-dessus du bouton, sa flèche en bas, pointée sur le milieu du bouton.
    const auto fleche = options->fleche();
    ASSERT_TRUE(fleche);
    EXPECT_FALSE(fleche->first);
    const QRect ancre(b->boutonOptions()->mapToGlobal(QPoint()), b->boutonOptions()->size());
    // The arrow offset is measured from the panel's left edge: a panel at x 300 with an offset of
    // 119 points at 419, the centre of a 40-wide button at x 400. One pixel is allowed for
    // rounding.
    EXPECT_NEAR(options->volet()->geometry().left() + fleche->second, ancre.center().x(), 1);
    EXPECT_LE(options->volet()->geometry().bottom(), ancre.top());

    avancer(1000);  // les radios ont fini de basculer
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(options->volet(), aspect);
        Rendus::ecrire(options->volet(), u"synthese-options-"_qs + Rendus::nomAspect(aspect));
    }

    // « Personnaliser la synthèse » ferme le volet ; la feuille vient 0,25 s plus tard.
    ASSERT_TRUE(choix->personnaliser());
    choix->personnaliser()->click();
    EXPECT_FALSE(b->optionsOuvertes().valeur());
    laisserPasser(20);
    EXPECT_FALSE(options->volet());
    EXPECT_FALSE(options->consigneOuverte().valeur());
    // Brackets the delay exactly: with 250 ms, nothing at 249 and the sheet at 250. This needs
    // laisserPasser not to advance the clock that avancer drives, or the earlier 20 ms would
    // already count.
    avancer(OptionsDeSynthese::delaiConsigneMs - 1);
    EXPECT_FALSE(options->consigneOuverte().valeur());
    EXPECT_FALSE(dialogueOuvert());
    avancer(1);
    EXPECT_TRUE(options->consigneOuverte().valeur());
    QDialog* d = nullptr;
    ASSERT_TRUE(Tests::attendreQue([&] { return (d = dialogueOuvert()) != nullptr; }));
    EXPECT_TRUE(FeuilleConsigneDeSynthese::sectionDe(d));
    // La consigne est lue sur le service.
    EXPECT_TRUE(Tests::attendreQue([&] {
        for (const auto& r : serveur.requetes())
            if (r.methode == "GET" && r.chemin == "/api/assistant/me/compte-rendu")
                return true;
        return false;
    }));

    // La consigne tapée part au service depuis la section ; la feuille reste, sa fermeture n'enregistre rien.
    ConsigneDeSyntheseSection* section = FeuilleConsigneDeSynthese::sectionDe(d);
    ASSERT_TRUE(section);
    // The editor is looked up after the read has produced a state and events have run, so typing
    // does not compete with the loading.
    ASSERT_TRUE(Tests::attendreQue([&] { return section->modele()->etat().valeur() != nullptr; }));
    laisserPasser(20);
    auto* editeur = section->findChild<ChampTexte*>(u"editeur"_qs);
    ASSERT_TRUE(editeur);
    editeur->definirTexte(u"Trois points, pas plus."_qs);
    QAbstractButton* enregistrer = boutonNomme(d, u"Enregistrer"_qs);
    ASSERT_TRUE(enregistrer);
    enregistrer->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return !section->modele()->envoi(); }));
    bool ecrite = false;
    // Plain assignment, so with several PUTs the last body decides.
    for (const auto& r : serveur.requetes())
        if (r.methode == "PUT" && r.chemin == "/api/assistant/me/compte-rendu")
            ecrite = r.corps == R"({"consigne":"Trois points, pas plus."})";
    EXPECT_TRUE(ecrite);
    EXPECT_TRUE(options->consigneOuverte().valeur());
    d->reject();
    ASSERT_TRUE(Tests::attendreQue([&] { return !options->consigneOuverte().valeur(); }));

    // Fermé autrement (Échap, clic ailleurs) : aucune feuille.
    b->boutonOptions()->click();
    ASSERT_TRUE(options->volet());
    options->volet()->close();
    laisserPasser(20);
    EXPECT_FALSE(b->optionsOuvertes().valeur());
    // Goes well past the delay: a sheet scheduled by this closing would have opened by now.
    avancer(1000);
    EXPECT_FALSE(options->consigneOuverte().valeur());
    // The button goes before its parent window; in the reverse order the window would delete a
    // child that the unique_ptr still owns.
    b.reset();
    delete fenetre;
}
