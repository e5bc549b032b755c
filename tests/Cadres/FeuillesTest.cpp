/*
 * Builds modal sheets, shows them over the window fenetre, and checks how they answer the
 * keyboard, how tall and wide their surface gets, and where it lands on screen. Most tests walk a
 * table of cases: a sheet is built with new, presenter() wraps it in a FeuilleModale, tour() runs
 * before a key or a measurement, and the modal is deleted at the end of the round. That order
 * matters, since the callbacks given to the sheets write into local counters by reference. Some
 * checks skip presentation and read the sheet straight after construction, or call the static
 * Feuilles helpers that turn a list of detents into a height or a yes or no.
 */
#include "Commun.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"

#include <QtGui/QScreen>
#include <QtWidgets/QLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

using namespace Cadres;

namespace {

// TEST_F uses the class name as the suite name, so this empty subclass gives the tests below a
// suite of their own while keeping the setup inherited from Fixture.
class FeuillesFixture : public Fixture {};

struct Compte {
    int confirme = 0;
};

// The action holds a reference to c, so the Compte must outlive any sheet built from this footer.
// The tests keep to this by deleting the modal before their Compte goes out of scope. Passing
// std::nullopt for annuler leaves annulerTitre empty, which describes a footer without a cancel
// title.
ConfirmationDeFeuille confirmation(Compte& c, bool active, bool enCours, std::optional<QString> annuler) {
    ConfirmationDeFeuille k;
    k.titre = "Enregistrer";
    k.active = active;
    k.enCours = enCours;
    k.annulerTitre = annuler;
    k.action = [&c] { ++c.confirme; };
    return k;
}

}  // namespace

// Return and Ctrl+Return confirm once when the footer is active and not in progress, and do
// nothing when it is inactive, in progress or absent. Escape closes the sheet whatever the footer
// in the cases listed, and never counts as a confirmation.
TEST_F(FeuillesFixture, clavierDuCadre) {
    enum class Pied { aucun, avecAnnuler, sansAnnuler, inactif, enCours };
    struct Cas {
        Pied pied;
        int touche;
        Qt::KeyboardModifiers mods;
        int confirmations;
        bool fermee;
    };
    const Cas cas[] = {
        {Pied::avecAnnuler, Qt::Key_Return, Qt::NoModifier, 1, false},
        {Pied::avecAnnuler, Qt::Key_Enter, Qt::KeypadModifier, 1, false},
        {Pied::avecAnnuler, Qt::Key_Return, Qt::ControlModifier, 1, false},
        {Pied::avecAnnuler, Qt::Key_Escape, Qt::NoModifier, 0, true},
        {Pied::sansAnnuler, Qt::Key_Return, Qt::NoModifier, 1, false},
        {Pied::sansAnnuler, Qt::Key_Escape, Qt::NoModifier, 0, true},
        {Pied::inactif, Qt::Key_Return, Qt::NoModifier, 0, false},
        {Pied::inactif, Qt::Key_Return, Qt::ControlModifier, 0, false},
        {Pied::inactif, Qt::Key_Escape, Qt::NoModifier, 0, true},
        {Pied::enCours, Qt::Key_Return, Qt::NoModifier, 0, false},
        {Pied::enCours, Qt::Key_Return, Qt::ControlModifier, 0, false},
        {Pied::aucun, Qt::Key_Return, Qt::NoModifier, 0, false},
        {Pied::aucun, Qt::Key_Return, Qt::ControlModifier, 0, false},
        {Pied::aucun, Qt::Key_Escape, Qt::NoModifier, 0, true},
    };
    for (const Cas& k : cas) {
        Compte c;
        // Stays empty for Pied::aucun, the one value the chain below does not handle, so that case
        // builds a sheet with no footer at all.
        std::optional<ConfirmationDeFeuille> pied;
        if (k.pied == Pied::avecAnnuler)
            pied = confirmation(c, true, false, QString("Annuler"));
        else if (k.pied == Pied::sansAnnuler)
            pied = confirmation(c, true, false, std::nullopt);
        else if (k.pied == Pied::inactif)
            pied = confirmation(c, false, false, QString("Annuler"));
        else if (k.pied == Pied::enCours)
            pied = confirmation(c, true, true, QString("Annuler"));
        auto* feuille = new FeuilleQuorel("Renommer", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr, pied,
                                          TailleDeFeuille::etroite, true, {Detente::grande()}, new QWidget);
        // A QPointer turns null by itself when the modal is destroyed. The test can therefore ask
        // whether the sheet is still open after Escape, and the final delete does nothing if the
        // object has already gone.
        QPointer<FeuilleModale> f = feuille->presenter(fenetre.get());
        tour();
        taper(f, k.touche, k.mods);
        tour();
        // The streamed numbers identify the failing row: Pied::inactif is the fourth enumerator,
        // so a failure with Return there prints "3 16777220", the second number being the value of
        // Qt::Key_Return.
        EXPECT_EQ(c.confirme, k.confirmations) << int(k.pied) << ' ' << k.touche;
        // Confirmer ne ferme jamais la feuille.
        EXPECT_EQ(!ouverte(f), k.fermee) << int(k.pied) << ' ' << k.touche;
        delete f.data();
    }
}

TEST_F(FeuillesFixture, ctrlEntreeDepuisUnChampEtEchapSurLaCroix) {
    Compte c;
    auto* champ = new QLineEdit;
    auto* feuille =
        new FeuilleQuorel("Titre", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr,
                          confirmation(c, true, false, QString("Annuler")), TailleDeFeuille::moyenne, false, {}, champ);
    QPointer<FeuilleModale> f = feuille->presenter(fenetre.get());
    tour();
    // The text field takes the focus first, so the shortcut is tried while a widget that handles
    // Return itself is active. The expected count of 1 also rules out a double confirmation.
    champ->setFocus();
    taper(f, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(c.confirme, 1);
    // Avec un bouton d'annulation, la croix ne porte pas Échap ; le bouton, si.
    EXPECT_EQ(Feuilles::touche(feuille->entete()->boutonFermer()), Feuilles::Touche::aucune);
    EXPECT_EQ(Feuilles::touche(feuille->pied()->boutonAnnuler()), Feuilles::Touche::echap);
    delete f.data();

    // This sheet is never presented: the key carried by the cross is already settled by the
    // constructor. Without a footer there is no cancel button to carry Escape, so the cross takes
    // it. With no modal around it, the sheet is deleted directly.
    auto* sans = new FeuilleQuorel("Titre", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                                   TailleDeFeuille::moyenne, false, {}, new QWidget);
    EXPECT_EQ(Feuilles::touche(sans->entete()->boutonFermer()), Feuilles::Touche::echap);
    EXPECT_EQ(sans->pied(), nullptr);
    delete sans;
}

// The header action needs both its title and its callback: the three rows give both, the title
// alone, then the callback alone, and just the first shows a button. The sheets live on the stack
// because nothing here presents them.
TEST_F(FeuillesFixture, actionDEnteteSousTitreEtMarges) {
    int n = 0;
    const struct {
        std::optional<QString> titre;
        bool action;
        bool montree;
    } cas[] = {
        {QString("Tout effacer"), true, true}, {QString("Tout effacer"), false, false}, {std::nullopt, true, false}};
    for (const auto& k : cas) {
        // The callback is wrapped in std::function explicitly because a bare lambda and nullptr
        // share no common type, and the conditional expression would not compile.
        FeuilleQuorel f("Titre", QString(""), std::nullopt, nullptr, k.titre,
                        k.action ? std::function<void()>([&n] { ++n; }) : nullptr, std::nullopt,
                        TailleDeFeuille::etroite, true, {}, new QWidget);
        EXPECT_EQ(f.boutonAction() != nullptr, k.montree);
        // Un sous-titre vide ne se montre pas.
        EXPECT_EQ(f.entete()->sousTitre(), nullptr);
    }
    // The fourth argument is the back callback: giving even an empty lambda makes the back button
    // exist, whereas the other sheets in these tests pass nullptr.
    FeuilleQuorel defile(
        "T", QString("Sous-titre"), QString("Une note"), [] {}, std::nullopt, nullptr, std::nullopt,
        TailleDeFeuille::large, true, {}, new QWidget);
    EXPECT_NE(defile.entete()->sousTitre(), nullptr);
    EXPECT_NE(defile.entete()->boutonRetour(), nullptr);
    ASSERT_NE(defile.note(), nullptr);
    EXPECT_EQ(defile.note()->texte()->text(), "Une note");
    // QMargins reads left, top, right, bottom. The scrolling body therefore adds 18 + 22 = 40
    // points of height around its content, a sum that laGrandeDetenteSuitLeContenu relies on. The
    // fixed body below has no margins and no scroll area.
    EXPECT_EQ(defile.corps()->pose()->contentsMargins(), QMargins(24, 18, 24, 22));
    EXPECT_NE(defile.corps()->defilement(), nullptr);
    FeuilleQuorel fixe("T", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                       TailleDeFeuille::large, false, {}, new QWidget);
    EXPECT_EQ(fixe.corps()->pose()->contentsMargins(), QMargins());
    EXPECT_EQ(fixe.corps()->defilement(), nullptr);
}

TEST_F(FeuillesFixture, feuilleDActionsEtDetentes) {
    // The height is computed from the number of rows alone, before any sheet exists. The same 326
    // is then expected of the presented surface, so a change in row layout must be matched in
    // hauteur().
    EXPECT_EQ(FeuilleActions::hauteur(3), 326);
    int faites = 0;
    auto* feuille = new FeuilleActions("Exporter", QString("Choisissez un format."),
                                       {{"PDF", Picto::document, false, [&] { ++faites; }},
                                        {"Markdown", Picto::document, false, [&] { ++faites; }},
                                        {"Supprimer", Picto::corbeille, true, [&] { ++faites; }}});
    QPointer<FeuilleModale> f = feuille->presenter(fenetre.get());
    tour();
    EXPECT_EQ(f->surface().height(), 326);
    EXPECT_EQ(f->surface().width(), 520);
    const auto lignes = feuille->findChildren<LigneNavigation*>();
    ASSERT_EQ(lignes.size(), 3);
    EXPECT_EQ(feuille->findChildren<Separateur*>().size() >= 2, true);
    // Each of the three rows raises the same counter, so the check does not depend on the order in
    // which findChildren returns them.
    lignes[0]->click();
    EXPECT_EQ(faites, 1);
    // Une ligne ne ferme pas la feuille d'elle-même.
    EXPECT_TRUE(ouverte(f));
    delete f.data();

    // A list of detents has a fixed height when it holds a single fixed one: {300} gives 300, but
    // adding the large detent gives none, since the sheet can then take more than one height.
    EXPECT_EQ(Feuilles::hauteurFixe({Detente::grande()}), std::nullopt);
    EXPECT_EQ(Feuilles::hauteurFixe({Detente::fixe(300)}), 300);
    EXPECT_EQ(Feuilles::hauteurFixe({Detente::fixe(300), Detente::grande()}), std::nullopt);
}

// The same 120-point detent goes through two paths. Calling presentationDeFeuille directly with
// true as its last argument keeps the 120 points, while presenter() applies the lower bound of the
// frame and gives 240.
TEST_F(FeuillesFixture, presentationCompacteSousLesBornes) {
    auto* basse = new FeuilleQuorel("T", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                                    TailleDeFeuille::moyenne, false, {Detente::fixe(120)}, new QWidget);
    QPointer<FeuilleModale> f =
        presentationDeFeuille(fenetre.get(), basse, TailleDeFeuille::moyenne, {Detente::fixe(120)}, true);
    tour();
    EXPECT_EQ(f->surface().height(), 120);
    EXPECT_EQ(f->surface().width(), 600);
    delete f.data();
    auto* cadre = new FeuilleQuorel("T", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                                    TailleDeFeuille::moyenne, false, {Detente::fixe(120)}, new QWidget);
    // The pointer can be reused here: the delete above has reset it to null, and it now follows
    // the second modal.
    f = cadre->presenter(fenetre.get());
    tour();
    // Le cadre lui-même ne descend jamais sous 240 points.
    EXPECT_EQ(f->surface().height(), 240);
    delete f.data();
}

// The form has two separate outcomes, counted apart: Return or Ctrl+Return runs the action, Escape
// calls the closing callback. With aValider false there is no footer, so Return does nothing even
// though the form is active, while Escape still closes.
TEST_F(FeuillesFixture, formulaire) {
    struct Cas {
        bool aValider;
        std::optional<QString> annuler;
        bool active;
        bool enCours;
        int touche;
        Qt::KeyboardModifiers mods;
        int actions;
        int fermetures;
    };
    const Cas cas[] = {
        {false, QString("Annuler"), true, false, Qt::Key_Return, Qt::NoModifier, 0, 0},
        {false, QString("Annuler"), true, false, Qt::Key_Return, Qt::ControlModifier, 0, 0},
        {false, QString("Annuler"), true, false, Qt::Key_Escape, Qt::NoModifier, 0, 1},
        {true, QString("Annuler"), true, false, Qt::Key_Escape, Qt::NoModifier, 0, 1},
        {true, QString("Annuler"), true, false, Qt::Key_Return, Qt::NoModifier, 1, 0},
        {true, std::nullopt, true, false, Qt::Key_Escape, Qt::NoModifier, 0, 1},
        {true, QString("Annuler"), false, false, Qt::Key_Return, Qt::NoModifier, 0, 0},
        {true, QString("Annuler"), true, true, Qt::Key_Return, Qt::ControlModifier, 0, 0},
    };
    for (const Cas& k : cas) {
        int actions = 0, fermetures = 0;
        // The closing callback comes before the action. Both are lambdas without parameters, so
        // swapping them would not stand out at the call; the table would reveal it, as Escape
        // would then raise actions instead of fermetures.
        auto* form = new FeuilleFormulaire(
            "Mot de passe oublié", QString("Recevez un lien."), TailleDeFeuille::etroite, "Envoyer le lien", k.active,
            k.enCours, k.annuler, std::nullopt, false, k.aValider, {}, [&] { ++fermetures; }, [&] { ++actions; },
            new QWidget);
        QPointer<FeuilleModale> f = form->presenter(fenetre.get());
        tour();
        EXPECT_EQ(form->pied() != nullptr, k.aValider);
        taper(f, k.touche, k.mods);
        tour();
        EXPECT_EQ(actions, k.actions) << k.aValider << ' ' << k.touche;
        EXPECT_EQ(fermetures, k.fermetures) << k.aValider << ' ' << k.touche;
        // Inactif ou en cours : l'annulation et la croix restent actives.
        if (form->pied() && form->pied()->boutonAnnuler()) {
            // Both checks are needed before this point: the rows with aValider false have no
            // footer, and the row with std::nullopt gives the footer no cancel title.
            EXPECT_TRUE(form->pied()->boutonAnnuler()->isEnabled());
        }
        EXPECT_TRUE(form->entete()->boutonFermer()->isEnabled());
        delete f.data();
    }
}

// With the large detent the sheet is sized from its content. For a 300-point content the scrolling
// body asks for 300 + 40 = 340 at a width of 600, and the fixed body asks for 300.
TEST_F(FeuillesFixture, laGrandeDetenteSuitLeContenu) {
    for (bool defilant : {true, false}) {
        auto* contenu = new QWidget;
        contenu->setFixedHeight(300);
        auto* feuille =
            new FeuilleQuorel("Titre", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                              TailleDeFeuille::moyenne, defilant, {Detente::grande()}, contenu);
        QPointer<FeuilleModale> f = feuille->presenter(fenetre.get());
        tour();
        const int marges = defilant ? 18 + 22 : 0;
        EXPECT_EQ(feuille->corps()->heightForWidth(600), 300 + marges) << defilant;
        // A lower bound rather than an equality: the surface must hold at least the body and the
        // header, and may be taller.
        EXPECT_GE(f->surface().height(), 300 + marges + feuille->entete()->height()) << defilant;
        // Trop haut pour la feuille : le corps défile dans les 760 points, ou
        // dans la hauteur de sa fenêtre quand elle est plus basse.
        if (defilant) {
            // The content grows while the sheet is open, which checks that the surface follows a
            // later change and not just the size found at opening.
            contenu->setFixedHeight(2000);
            tour();
            EXPECT_EQ(f->surface().height(),
                      std::min(760, fenetre->height() - 2 * FeuilleModale::margeDansLaFenetre));
        }
        delete f.data();
    }
}

// Centrée sur sa fenêtre quand elle tient ; plus large que sa fenêtre posée au
// bord de l'écran, elle se range contre ce bord au lieu d'en sortir.
TEST_F(FeuillesFixture, uneFeuillePlusLargeQueSaFenetreResteALEcran) {
    const QRect zone = fenetre->screen()->availableGeometry();
    enum class Attendu { centree, aGauche, aDroite };
    // QRect::right() is left + width - 1, hence the 259 in the last row: on a zone running from 0
    // to 1919, a window of 260 starting at 1919 - 259 = 1660 ends exactly on 1919.
    const struct {
        const char* nom;
        QRect fenetre;
        Attendu attendu;
    } cas[] = {
        {"au milieu", QRect(zone.left() + 40, zone.top() + 40, zone.width() - 80, zone.height() - 80), Attendu::centree},
        {"étroite à gauche", QRect(zone.left(), zone.top() + 40, 260, zone.height() - 80), Attendu::aGauche},
        {"étroite à droite", QRect(zone.right() - 259, zone.top() + 40, 260, zone.height() - 80), Attendu::aDroite},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        fenetre->setGeometry(c.fenetre);
        tour();
        auto* feuille = new FeuilleQuorel("Renommer", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr,
                                          std::nullopt, TailleDeFeuille::moyenne, true, {Detente::grande()},
                                          new QWidget);
        QPointer<FeuilleModale> f = feuille->presenter(fenetre.get());
        tour();
        ASSERT_TRUE(ouverte(f));
        // surface() is expressed in the coordinates of the modal, so its corner is mapped to the
        // screen before being compared with the available zone.
        const QRect visible(f->mapToGlobal(f->surface().topLeft()), f->surface().size());
        // Guards the meaning of the two edge cases: a sheet narrower than the 260-point window
        // would fit inside it and would never have to be pushed back from the screen edge.
        ASSERT_GT(visible.width(), 260) << "la feuille doit être plus large que la fenêtre étroite";
        EXPECT_TRUE(zone.contains(visible)) << visible.x() << "," << visible.y() << " " << visible.width() << "×"
                                            << visible.height();
        const QRect cadre = fenetre->frameGeometry();
        switch (c.attendu) {
        case Attendu::centree:
            // One point of tolerance, because QRect::center() works in whole numbers and an odd
            // difference in width cannot be split evenly.
            EXPECT_NEAR(visible.center().x(), cadre.center().x(), 1);
            break;
        case Attendu::aGauche:
            EXPECT_EQ(visible.left(), zone.left());
            break;
        case Attendu::aDroite:
            EXPECT_EQ(visible.right(), zone.right());
            break;
        }
        delete f.data();
    }
}

// Une fenêtre de note (500 de large) ou une fenêtre basse : la feuille de la
// classe moyenne s'y tient, en largeur comme en hauteur, centrée sur elle.
TEST_F(FeuillesFixture, uneFeuilleSeTientDansUneFenetreDeNote) {
    const QRect zone = fenetre->screen()->availableGeometry();
    const struct {
        const char* nom;
        QSize taille;
    } cas[] = {{"fenêtre de note", {500, 780}}, {"basse", {std::min(900, zone.width() - 80), 420}}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // setGeometry() and geometry() both leave out the window frame, so the rectangle compared
        // below is the inner area the sheet has to stay in.
        fenetre->setGeometry(QRect(zone.topLeft() + QPoint(40, 30), c.taille));
        tour();
        auto* haut = new QWidget;
        // 900 points is more than either window height (780 and 420), so the content pushes the
        // sheet against its height limit in both rows.
        haut->setMinimumHeight(900);
        auto* feuille = new FeuilleQuorel("Historique", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr,
                                          std::nullopt, TailleDeFeuille::moyenne, true, {Detente::grande()}, haut);
        QPointer<FeuilleModale> f = feuille->presenter(fenetre.get());
        tour();
        ASSERT_TRUE(ouverte(f));
        const QRect visible(f->mapToGlobal(f->surface().topLeft()), f->surface().size());
        const QRect interieur = fenetre->geometry();
        EXPECT_TRUE(interieur.contains(visible))
            << visible.x() << "," << visible.y() << " " << visible.width() << "×" << visible.height() << " dans "
            << interieur.x() << "," << interieur.y() << " " << interieur.width() << "×" << interieur.height();
        // The class asks for 600 points of width. In the 500-point window the second term is the
        // smaller one, and the sheet gives up width to keep its margin on both sides.
        EXPECT_EQ(visible.width(), std::min(600, c.taille.width() - 2 * FeuilleModale::margeDansLaFenetre));
        EXPECT_NEAR(visible.center().x(), interieur.center().x(), 1);
        delete f.data();
    }
}

// La détente moyenne : la moitié de la fenêtre couverte, dans les bornes de la
// classe ; seule, elle tient la feuille à cette hauteur ; avec la grande, la
// feuille s'y ouvre et prend la grande dès que son contenu défile.
TEST_F(FeuillesFixture, laDetenteMoyenneEtSonAgrandissement) {
    // The medium detent has no fixed height because it depends on the window: the same detent
    // gives 320 points in a window of 640 and 450 in one of 900.
    EXPECT_EQ(Feuilles::hauteurFixe({Detente::moyenne()}), std::nullopt);
    EXPECT_TRUE(Feuilles::offreLaMoyenne({Detente::moyenne(), Detente::grande()}));
    EXPECT_FALSE(Feuilles::offreLaGrande({Detente::moyenne()}));
    EXPECT_FALSE(Feuilles::offreLaMoyenne({Detente::grande(), Detente::fixe(300)}));
    // The opening height is half the window, held between 240 and 760: 640 gives 320, 400 would
    // give 200 and is raised to 240, 1700 would give 850 and is cut to 760. After scrolling, the
    // height changes just in the rows that offer both detents and have a long content.
    const struct {
        const char* nom;
        int hauteurFenetre;
        Detentes detentes;
        int contenu;
        int ouverte;  // la hauteur de la surface à l'ouverture
        int apresDefilement;
    } cas[] = {
        {"moyenne seule, contenu court", 640, {Detente::moyenne()}, 40, 320, 320},
        {"moyenne seule, contenu long", 640, {Detente::moyenne()}, 1200, 320, 320},
        // La grande détente, dans une fenêtre de 640 : au plus la fenêtre moins ses marges.
        {"moyenne et grande, contenu long", 640, {Detente::moyenne(), Detente::grande()}, 1200, 320,
         640 - 2 * FeuilleModale::margeDansLaFenetre},
        {"moyenne et grande, contenu long, fenêtre haute", 900, {Detente::moyenne(), Detente::grande()}, 1200, 450,
         760},
        {"moyenne et grande, contenu court", 640, {Detente::moyenne(), Detente::grande()}, 40, 320, 320},
        // La moitié d'une fenêtre basse passerait sous les 240 points de la classe.
        {"fenêtre basse", 400, {Detente::moyenne()}, 40, 240, 240},
        {"fenêtre haute", 1700, {Detente::moyenne()}, 40, 760, 760},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        fenetre->resize(900, c.hauteurFenetre);
        tour();
        auto* contenu = new QWidget;
        contenu->setFixedHeight(c.contenu);
        auto* feuille = new FeuilleQuorel("Titre", std::nullopt, std::nullopt, nullptr, std::nullopt, nullptr,
                                          std::nullopt, TailleDeFeuille::etroite, true, c.detentes, contenu);
        QPointer<FeuilleModale> f = feuille->presenter(fenetre.get());
        tour();
        ASSERT_TRUE(ouverte(f));
        EXPECT_EQ(f->surface().height(), c.ouverte);
        // A short content leaves the scroll bar with a maximum of 0, so nothing is scrolled and
        // the sheet must keep its opening height. With a long content, moving to 40 is what
        // triggers the growth when the large detent is offered.
        if (QScrollBar* barre = feuille->corps()->defilement()->verticalScrollBar(); barre->maximum() > 0)
            barre->setValue(40);
        tour();
        EXPECT_EQ(f->surface().height(), c.apresDefilement);
        delete f.data();
    }
}
