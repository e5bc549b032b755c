// La feuille des réglages d'un projet, ouverte par « Réglages » de la page,
// hors écran, contre la doublure : l'enregistrement au clavier avec ses nulls
// explicites puis la page relue, les membres d'un gérant, le départ d'un
// membre qui ramène à l'accueil ; rendus clair et sombre.

#include "Core/Session/Session.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/ProjetView/ProjetView.h"
#include "UI/ProjetView/ReglagesProjetSheet.h"
#include "UI/Racine/DestinationLaterale.h"
#include "UI/Theme.h"
#include "tests/Projets/BancProjets.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <chrono>
#include <cmath>

using J = nlohmann::ordered_json;
using Tests::touche;

namespace {

// Several rounds, because handling one event can post others. Deferred deletions are sent
// explicitly: processEvents does not carry them out at this level, and widgets given to
// deleteLater would otherwise linger in later searches.
void toursDeReglages() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Finds the visible top-level window that holds a confirmation. Windows containing the form sheet
// are skipped, because findChild searches the whole tree and could match the sheet's own window.
// Returns null when no confirmation is open.
QWidget* confirmationOuverte() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->findChild<ConfirmationQuorel*>() && !w->findChild<FeuilleFormulaire*>())
            return w;
    return nullptr;
}

}  // namespace

// Shows the real project page in a window and opens its settings from there, so the tests cover
// the page, the sheet and the model together.
class ReglagesProjetSheetTest : public BancProjets {
protected:
    // Reduced motion and the shared menu panel outlive a single test, so they are set here and put
    // back in TearDown.
    void SetUp() override {
        BancProjets::SetUp();
        Theme::definirMouvementReduit(true);
        VoletCentral::partage().fermer();
    }
    // The window goes first, then the pending deletions are run, so that no page or sheet is left
    // when the base fixture takes down what they were built on.
    void TearDown() override {
        fenetre.reset();
        VoletCentral::partage().fermer();
        toursDeReglages();
        Theme::definirMouvementReduit(false);
        BancProjets::TearDown();
    }
    // The account is m1 in both cases; the flag swaps the roles with Ana, u9. With true the
    // account owns the project and can manage it, with false it is a plain member who can leave.
    void deposer(bool proprietaire) {
        J p = projet("p1", "Salon d'avril", {{"isMember", true}});
        p["createdBy"] = proprietaire ? idCompte : "u9";
        serveur.deposer("/projets/p1", p.dump());
        J membres = J::array({{{"memberId", "m1"},
                               {"userId", idCompte},
                               {"name", "Zoé"},
                               {"email", "zoe@example.org"},
                               {"role", proprietaire ? "owner" : "member"},
                               {"access", "write"}},
                              {{"memberId", "m2"},
                               {"userId", "u9"},
                               {"name", "Ana"},
                               {"email", "ana@x.fr"},
                               {"role", proprietaire ? "member" : "owner"},
                               {"access", "read"}}});
        serveur.deposer("/projetsContenu/p1", J{{"proprietaire", proprietaire ? idCompte : "u9"},
                                                {"membres", membres},
                                                {"documents", J::array()},
                                                {"memoire", J::array()}}
                                                  .dump());
        serveur.deposer(
            "/projetsAnnuaire",
            J::array(
                {{{"memberId", "m3"}, {"userId", "u3"}, {"name", "Luc"}, {"email", "luc@x.fr"}, {"role", "member"}}})
                .dump());
    }
    // Destroys the previous window before building the next, so a page pointer from an earlier
    // call must not be used again. The new page belongs to the window through its layout. It is
    // returned once its project has loaded, since the settings need that value.
    ProjetView* ouvrir(Aspect aspect) {
        fenetre.reset();
        toursDeReglages();
        fenetre = std::make_unique<Rendus::Feuille>(aspect);
        // The navigation handler is placed on the window before the page is created inside it. It
        // records where the page asks to go instead of going there.
        Chrome::poser(fenetre.get(), &Chrome::Poses::allerA,
                      std::function<void(const DestinationLaterale&)>([this](const DestinationLaterale& d) {
                          destinations << (d.est(DestinationLaterale::Cas::accueil) ? "accueil" : "autre");
                      }));
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        auto* vue = new ProjetView(*session, "p1");
        l->addWidget(vue);
        fenetre->resize(900, 1000);
        fenetre->show();
        // EXPECT rather than ASSERT, because the fatal form needs a function that returns void.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
        toursDeReglages();
        return vue;
    }
    // Goes through the page's own button, as a user would. The result can be null if no sheet
    // opened, so callers check it before use.
    FeuilleModale* ouvrirLesReglages(ProjetView* vue) {
        EXPECT_TRUE(vue->boutonReglages()->actif());
        vue->boutonReglages()->click();
        toursDeReglages();
        return vue->feuilleDesReglages()->feuille();
    }
    std::unique_ptr<Rendus::Feuille> fenetre;
    // Destinations asked for, in order. The departure test compares the whole list, so a second
    // navigation would fail it.
    QStringList destinations;
};

// The same journey in light and dark: members, candidates, then a save from the keyboard. Both
// passes share the data deposited once at the start, so the first must leave it as it found it.
TEST_F(ReglagesProjetSheetTest, unGerantEnregistreAuClavier) {
    deposer(true);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        auto* vue = ouvrir(aspect);
        // En sombre, la liste des membres arrive après l'ouverture de l'ajout.
        if (aspect == Aspect::sombre) {
            // The delay of 150 ms must be scripted before the sheet opens, since opening it starts
            // the read. The click on the add button can then come before the list, and the
            // candidate must still appear.
            ReponseScriptee lente;
            lente.delai = std::chrono::milliseconds(150);
            lente.garderLaReponse = true;
            serveur.scripter("GET", "/api/assistant/projets/p1/membres", lente);
        }
        FeuilleModale* f = ouvrirLesReglages(vue);
        ASSERT_TRUE(f);
        // Les membres : « Vous » sans « Retirer », les autres avec ; puis les
        // candidats, quand la liste lue est arrivée.
        ASSERT_TRUE(Tests::attendreQue([&] { return f->findChild<QWidget*>("acces") != nullptr; }));
        ASSERT_TRUE(attendreRequetes("/api/assistant/projets/p1/membres", 1));
        toursDeReglages();
        // Rows are named after the member id, so they can be found without relying on their order
        // or text.
        QWidget* moi = f->findChild<QWidget*>("membre:m1");
        QWidget* ana = f->findChild<QWidget*>("membre:m2");
        ASSERT_TRUE(moi && ana);
        // The search is limited to one row, which lets the same name "retirer" serve for different
        // members.
        EXPECT_FALSE(moi->findChild<Lien*>("retirer"));
        EXPECT_TRUE(ana->findChild<Lien*>("retirer"));
        EXPECT_FALSE(f->findChild<QWidget*>("quitter"));
        EXPECT_TRUE(f->findChild<QWidget*>("supprimer"));
        auto* ajouter = f->findChild<BoutonFeuille*>("ajouterPersonne");
        ASSERT_TRUE(ajouter);
        ajouter->click();
        EXPECT_TRUE(Tests::attendreQue([&] { return f->findChild<LigneNavigation*>("candidat:m3") != nullptr; }));
        toursDeReglages();
        // The sheet is brought to its large width and a fixed height before the image is written,
        // so the rendering does not depend on the window it opened in.
        f->resize(Feuilles::largeur(TailleDeFeuille::large), 1000);
        toursDeReglages();
        Rendus::ecrire(f, "reglages-projet-" + Rendus::nomAspect(aspect));

        // Le nom tapé, puis Ctrl+Entrée : sans modèle ni personnalité, deux nulls explicites.
        serveur.oublierRequetes();
        auto* nom = f->findChild<SaisieDeFeuille*>("nom");
        ASSERT_TRUE(nom);
        // The trailing space is deliberate and must be found again in the request and in the
        // reread page.
        nom->definirTexte("Salon de mai ");
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
        // The key is sent straight to the editor, so the test does not depend on which window has
        // the focus off screen. sendEvent returns after handling, so an event on the stack is
        // enough.
        QApplication::sendEvent(nom->editeur(), &appui);
        ASSERT_TRUE(attendreRequetes("/api/assistant/projets/p1", 2));  // la modification, puis la page relue
        // Once the sheet has closed, f must no longer be used; the page is asked again and answers
        // null.
        ASSERT_TRUE(Tests::attendreQue([&] { return !vue->feuilleDesReglages()->feuille(); }));
        EXPECT_EQ(
            derniere("/api/assistant/projets/p1", "PATCH").corps,
            R"({"name":"Salon de mai ","description":"","instructions":"","defaultModel":null,"personalityId":null})");
        EXPECT_EQ(nombre("/api/assistant/bootstrap"), 1);
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur()->project.name == "Salon de mai "; }));
        // Puts the old name back for the dark pass. Otherwise the page would load as "Salon de mai
        // " and the wait just above would be met before the save had changed anything.
        serveur.deposer("/projets/p1/name", "\"Salon d'avril\"");
    }
}

// Personne à ajouter : la phrase de la liste vide se pose entière, sur les
// lignes qu'il lui faut, dans la feuille comme dans une carte plus étroite
// où elle passe à la ligne.
TEST_F(ReglagesProjetSheetTest, laPhraseDesCandidatsAbsentsSePoseEntiere) {
    deposer(true);
    // With an empty directory nobody is left to add, and the list shows its sentence instead of
    // candidates.
    serveur.deposer("/projetsAnnuaire", "[]");
    const QString phrase = QStringLiteral("Tout le monde est déjà dans le projet.");
    // Looks for the exact sentence in a visible text, so a hidden copy does not count; null means
    // it is not shown yet.
    const auto texteDans = [&](QWidget* w) -> Texte* {
        for (Texte* t : w->findChildren<Texte*>())
            if (t->text() == phrase && t->isVisible())
                return t;
        return nullptr;
    };
    // Toute la hauteur que ses lignes demandent à sa largeur ; rend le nombre de lignes.
    const auto lignesEntieres = [](Texte* t) {
        // First checks the widget against the height it asks for itself, then measures the text
        // independently from the font.
        EXPECT_GE(t->height(), t->heightForWidth(t->width()));
        // The 10000 leaves the height free, so the rectangle wraps at the real width and gives the
        // full height of the text.
        const QRect place = t->fontMetrics().boundingRect(QRect(0, 0, t->width(), 10000),
                                                           Qt::TextWordWrap | int(t->alignment()), t->text());
        EXPECT_LE(place.height(), t->height());
        // The last line carries no extra leading, so the quotient can fall just under a whole
        // number: two lines measuring 38 with a spacing of 20 give 1.9, rounded to 2.
        return int(std::lround(double(place.height()) / t->fontMetrics().lineSpacing()));
    };
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(aspect).toStdString());
        auto* vue = ouvrir(aspect);
        FeuilleModale* f = ouvrirLesReglages(vue);
        ASSERT_TRUE(f);
        ASSERT_TRUE(Tests::attendreQue([&] { return f->findChild<BoutonFeuille*>("ajouterPersonne") != nullptr; }));
        f->findChild<BoutonFeuille*>("ajouterPersonne")->click();
        ASSERT_TRUE(Tests::attendreQue([&] { return texteDans(f) != nullptr; }));
        toursDeReglages();
        EXPECT_EQ(lignesEntieres(texteDans(f)), 1);
        auto* candidats = f->findChild<QWidget*>("candidats");
        ASSERT_TRUE(candidats);
        Rendus::ecrire(candidats, u"reglages-projet-tous-membres-"_qs + Rendus::nomAspect(aspect));

        // La même carte, seule, à une largeur qui tient la phrase sur une ligne et à une qui ne la tient pas.
        for (const auto& [largeur, lignes] : {std::pair{420, 1}, std::pair{220, 2}}) {
            SCOPED_TRACE(largeur);
            Rendus::Feuille cadre(aspect);
            auto* l = new QVBoxLayout(&cadre);
            l->setContentsMargins(0, 0, 0, 0);
            auto* carte = new CarteDeFeuille(0.0);
            carte->ajouter(new EtatVide(phrase, std::nullopt));
            l->addWidget(carte);
            // The stretch takes what is left of the 300 pixels. Without it the card could be
            // stretched to fill the frame, and a text with too little height of its own would
            // pass.
            l->addStretch(1);
            cadre.resize(largeur, 300);
            cadre.show();
            toursDeReglages();
            Texte* t = texteDans(&cadre);
            ASSERT_TRUE(t);
            EXPECT_EQ(lignesEntieres(t), lignes);
            Rendus::ecrire(&cadre, u"carte-etat-vide-"_qs + QString::number(largeur) + u'-' + Rendus::nomAspect(aspect));
        }
    }
}

// The member's side: no access section, no deletion, but a departure that asks for confirmation,
// then leads back to the home page.
TEST_F(ReglagesProjetSheetTest, unMembreQuitteLeProjet) {
    deposer(false);
    auto* vue = ouvrir(Aspect::clair);
    FeuilleModale* f = ouvrirLesReglages(vue);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->findChild<QWidget*>("acces"));
    EXPECT_FALSE(f->findChild<QWidget*>("supprimer"));
    auto* quitter = f->findChild<BoutonFeuille*>("quitter");
    ASSERT_TRUE(quitter);
    // Lets the event loop run before counting, so that an unwanted read of the members would have
    // had time to show up. Checking zero at once would prove little.
    laisserTourner();
    EXPECT_EQ(nombre("/api/assistant/projets/p1/membres"), 0);
    Rendus::ecrire(f, "reglages-projet-membre-clair");

    quitter->click();
    toursDeReglages();
    // Checked before the key press, which needs an actual window to go to.
    ASSERT_TRUE(confirmationOuverte());
    touche(confirmationOuverte(), Qt::Key_Return);
    // The comparison covers the whole list: one navigation, to the home page. It comes after the
    // server has answered, so the request can be examined next.
    ASSERT_TRUE(Tests::attendreQue([&] { return destinations == QStringList{"accueil"}; }));
    EXPECT_EQ(derniere("/api/assistant/projets/p1/membres", "DELETE").requete, "self=1");
    EXPECT_EQ(nombre("/api/assistant/bootstrap"), 1);
    EXPECT_FALSE(vue->feuilleDesReglages()->feuille());
}

// Le choix d'un champ se dessine dans le creux d'un champ, le même fermé ou
// ouvert : son fond et son filet ne changent pas à l'ouverture.
TEST(ChoixDeChampVue, leCreuxDUnChampOuvertOuFerme) {
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(a).toStdString());
        QWidget fenetre;
        auto* l = new QVBoxLayout(&fenetre);
        auto* choix = new ChoixDeChampVue(std::nullopt, u"Aucune"_qs, {{u"a"_qs, u"Premier"_qs}},
                                          [](std::optional<QString>) {}, &fenetre);
        l->addWidget(choix);
        fenetre.resize(320, 60);
        // The aspect is imposed before the window is shown, so the first painting already has the
        // right colours.
        Theme::imposerAspect(&fenetre, a);
        fenetre.show();
        QApplication::processEvents();
        // Taken before the menu opens: this closed state is what the open one is compared with
        // later.
        const QImage ferme = choix->menu()->grab().toImage();
        // La référence : le creux seul, à la même taille.
        QImage creux(choix->menu()->size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before the hollow is painted on
        // it.
        creux.fill(Qt::transparent);
        {
            // The painter lives in its own block so that it has finished with the image before the
            // pixels are read.
            QPainter p(&creux);
            CreuxDeChamp::dessiner(p, QRectF(creux.rect()), 12, choix->menu());
        }
        // Two samples halfway across: row 3 falls in the background, just inside the edge, and row
        // 0 on the border line.
        const QPoint fond(creux.width() / 2, 3);
        const QPoint filet(creux.width() / 2, 0);
        // grab works in device pixels while the reference uses the widget's logical size. At a
        // ratio of 2, a menu of 300 by 40 comes out as 600 by 80; scaling makes the same
        // coordinates name the same place.
        const QImage fermeE = ferme.scaled(creux.size());
        // Only the background is compared with the reference. The border is compared further down,
        // between the closed and open states.
        EXPECT_EQ(fermeE.pixelColor(fond), creux.pixelColor(fond));
        Rendus::ecrire(&fenetre, u"choix-de-champ-"_qs + Rendus::nomAspect(a));
        choix->menu()->click();
        ASSERT_TRUE(Tests::attendreQue([&] { return choix->menu()->ouvert(); }));
        // Scaled like the closed image, so that both are read at the same points.
        const QImage ouvert = choix->menu()->grab().toImage().scaled(creux.size());
        EXPECT_EQ(ouvert.pixelColor(filet), fermeE.pixelColor(filet));
        EXPECT_EQ(ouvert.pixelColor(fond), fermeE.pixelColor(fond));
        Rendus::ecrire(&fenetre, u"choix-de-champ-ouvert-"_qs + Rendus::nomAspect(a));
    }
}
