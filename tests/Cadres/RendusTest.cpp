/*
 * Builds sheets, screens, loading placeholders and floating commands from the UI library and
 * writes each one out under a name, once in the clair aspect and once in the sombre one. Each
 * render follows the same path: build the widgets, put them on a window or page, call tour(), then
 * Rendus::ecrire. The test bodies assert nothing themselves; what they produce is 13 writes per
 * aspect, 26 in all. Each name ends with Rendus::nomAspect, so the second aspect does not reuse
 * the names of the first.
 */
#include "Commun.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/FeuilleQuorel.h"
#include "UI/Cadres/PileDeNavigation.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using namespace Cadres;

namespace {

// The two helpers get their aspect by different routes. A sheet is presented on the shared
// fenetre, so the test must impose the aspect on that window first; a view gets a page of its own,
// built with the aspect passed as argument.
class RendusFixture : public Fixture {
protected:
    // Une feuille présentée sur la fenêtre, écrite, puis fermée.
    void ecrireFeuille(FeuilleDeDialogue* d, const QString& nom) {
        // Qt resets a QPointer to null when its object dies. If the sheet closed itself during
        // tour(), the delete at the end would receive null and do nothing, rather than free it
        // twice.
        QPointer<FeuilleModale> f = d->presenter(fenetre.get());
        tour();
        Rendus::ecrire(f, nom);
        // Deleted at once and not through deleteLater(), so the next sheet presented on the same
        // window does not find this one still open.
        delete f.data();
    }
    // Une vue sur le fond du thème, à la taille donnée.
    void ecrireVue(QWidget* vue, QSize taille, const QString& nom, Aspect a) {
        // The page lives on the stack and the layout makes it the parent of `vue`, so the view and
        // its children die when this method returns. Callers must pass a widget made with new and
        // must not touch it afterwards.
        Rendus::Feuille page(a);
        auto* l = new QVBoxLayout(&page);
        // Without this the style's default margins would be taken from the view; with it, a size
        // of 900 by 420 goes entirely to the view.
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(vue);
        page.resize(taille);
        page.show();
        // Qt delivers layout requests as posted events, so the write comes after tour() and not
        // straight after show().
        tour();
        Rendus::ecrire(&page, nom);
    }
};

// Returns a new card without a parent at each call: a widget can sit in one parent only, and the
// caller's layout or screen has to take it in. One row has a value and the other has none, so both
// forms appear wherever the card is used.
QWidget* carteDeReglages() {
    auto* carte = new CarteDeFeuille;
    carte->ajouter(new LigneNavigation(Picto::profil, "Profil", QString("Claire Martin"), false, true, [] {}));
    carte->ajouter(new Separateur);
    carte->ajouter(new LigneNavigation(Picto::cle, "Mot de passe", std::nullopt, false, true, [] {}));
    return carte;
}

}  // namespace

TEST_F(RendusFixture, feuilles) {
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        // The window is shared by both passes of the loop, so the aspect is imposed again before
        // any sheet of the pass is built.
        Theme::imposerAspect(fenetre.get(), a);
        const QString n = Rendus::nomAspect(a);
        ConfirmationDeFeuille c;
        c.titre = "Enregistrer";
        c.annulerTitre = "Annuler";
        c.indication = "Les changements valent pour tous vos appareils.";
        c.autre = ActionFeuille{"Réinitialiser", Picto::rotation, true, [] {}};
        ecrireFeuille(new FeuilleQuorel(
                          "Préférences de réunion", QString("Choisissez ce qui se passe à la fin."),
                          QString("Vous pourrez changer ces réglages à tout moment."), [] {}, QString("Tout effacer"),
                          [] {}, c, TailleDeFeuille::moyenne, true, {}, carteDeReglages()),
                      "cadres-feuille-" + n);
        ecrireFeuille(new FeuilleActions("Exporter la note", QString("Choisissez un format."),
                                         {{"PDF", Picto::document, false, [] {}},
                                          {"Markdown", Picto::fichierBas, false, [] {}},
                                          {"Supprimer la note", Picto::corbeille, true, [] {}}}),
                      "cadres-feuille-actions-" + n);
        auto* saisie = new SaisieDeFeuille("vous@exemple.fr", QString(), std::nullopt, std::nullopt, false,
                                           TypeDeClavier::emailAddress, Capitalisation::never, false, nullptr);
        auto* champ = new ChampFeuille("Adresse e-mail", false, QString("Le lien vaut une heure."), std::nullopt,
                                       std::nullopt, std::nullopt, saisie);
        ecrireFeuille(new FeuilleFormulaire(
                          "Mot de passe oublié", QString("Nous vous envoyons un lien."), TailleDeFeuille::etroite,
                          "Envoyer le lien", false, false, QString("Annuler"), QString("Saisissez une adresse valide."),
                          false, true, {}, [] {}, [] {}, champ),
                      "cadres-formulaire-" + n);

        // Une pile en feuille : la racine a l'en-tête de feuille ; poussé, la barre de la pile.
        auto* racine = new QWidget;
        auto* lr = new QVBoxLayout(racine);
        lr->setContentsMargins(0, 0, 0, 0);
        lr->addWidget(new EnteteEcran("Espaces", {}, QString("Choisissez l'espace de travail."), std::nullopt, nullptr,
                                      std::nullopt, nullptr, std::nullopt, std::nullopt, std::nullopt, nullptr));
        auto* corps = new QWidget;
        auto* lc = new QVBoxLayout(corps);
        // Only the body is inset, by 24 at the sides. The outer layout has zero margins, so the
        // header above keeps the full width of the sheet.
        lc->setContentsMargins(24, 8, 24, 24);
        lc->addWidget(carteDeReglages());
        lr->addWidget(corps);
        auto* pile = new FeuilleEnPile(TailleDeFeuille::moyenne, racine);
        // ecrireFeuille is not used here because it deletes the sheet after one write. This sheet
        // must stay open for two: its root, then the pushed screen.
        QPointer<FeuilleModale> f = pile->presenterSur(fenetre.get());
        tour();
        Rendus::ecrire(f, "cadres-feuille-en-pile-" + n);
        auto* pousse =
            new EcranPousse("Organisation", QString("Les membres et leurs rôles."), nullptr, carteDeReglages());
        // The push starts from `racine`, a widget inside the stack, and not from the sheet or the
        // stack itself.
        Navigation::pousser(racine, pousse);
        // The content has changed while the sheet is open, so the sheet is adjusted to the pushed
        // screen before the second write.
        f->ajuster();
        tour();
        Rendus::ecrire(f, "cadres-feuille-en-pile-poussee-" + n);
        delete f.data();
    }
}

TEST_F(RendusFixture, ecrans) {
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        const QString n = Rendus::nomAspect(a);
        {
            // Un écran poussé dans une fenêtre avec sa barre.
            auto* hote = new QWidget;
            auto* l = new QVBoxLayout(hote);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
            auto* barre = new BarreDeFenetre;
            l->addWidget(barre);
            // The bar is recorded on `hote`, the common parent of the bar and the stack. It is
            // held as a QPointer, so the record reads null if the bar is destroyed first.
            Chrome::poser(hote, &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
            auto* pile = new PileDeNavigation(new QWidget);
            // Stretch 1 against the bar's 0: the bar keeps its own height and the stack takes what
            // is left of the 420.
            l->addWidget(pile, 1);
            auto* ecran = new EcranPousse("Comptes connectés", std::nullopt, nullptr, carteDeReglages());
            ecran->ajouter(NoteDePied::creer("Quorel ne lit que les agendas que vous choisissez."));
            // The root is an empty QWidget that exists only to have something beneath the pushed
            // screen.
            Navigation::pousser(pile->racine(), ecran);
            ecrireVue(hote, {900, 420}, "cadres-ecran-pousse-" + n, a);
        }
        {
            auto* contenu = new QWidget;
            auto* l = new QVBoxLayout(contenu);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(12);
            l->addWidget(new BoutonPrincipal("Continuer", std::nullopt, 48));
            auto* entree = new EcranDEntree(
                QString("Bienvenue"), QString("Connectez-vous pour retrouver vos notes et vos réunions."), contenu);
            entree->ajouter(NoteDePied::creer("En continuant, vous acceptez les conditions d'utilisation."));
            ecrireVue(entree, {900, 560}, "cadres-ecran-entree-" + n, a);
        }
        {
            auto* pile = new QWidget;
            auto* l = new QVBoxLayout(pile);
            l->setContentsMargins(0, 0, 0, 0);
            // Two headers with the same chevron and label: this one has a return callback, the
            // next passes nullptr. Side by side they show what the callback alone changes.
            l->addWidget(new EnteteCompacte(
                "Lancement produit", QString("Projet"), QString("🚀"), nullptr, [] {}, Picto::chevronGauche, "Retour",
                std::nullopt));
            l->addWidget(new EnteteCompacte("Sans retour", std::nullopt, std::nullopt, nullptr, nullptr,
                                            Picto::chevronGauche, "Retour", std::nullopt));
            l->addStretch(1);
            ecrireVue(pile, {420, 140}, "cadres-entete-compacte-" + n, a);
        }
    }
}

TEST_F(RendusFixture, chargements) {
    // A picture of a moving placeholder would depend on the instant it was taken, so motion is
    // reduced before any widget is built.
    Theme::definirMouvementReduit(true);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        const QString n = Rendus::nomAspect(a);
        auto* planche = new QWidget;
        auto* g = new QHBoxLayout(planche);
        g->setContentsMargins(20, 20, 20, 20);
        g->setSpacing(20);
        // Adds one column to the row. Its widgets have no parent until addLayout attaches the
        // column to `planche`, which then adopts them. Equal stretch shares the width: 1100 less
        // two margins and two gaps of 20 leaves 1020, about 340 per column.
        auto colonne = [&](std::initializer_list<QWidget*> vues) {
            auto* c = new QVBoxLayout;
            c->setSpacing(20);
            for (QWidget* v : vues)
                c->addWidget(v);
            c->addStretch(1);
            g->addLayout(c, 1);
        };
        // Called directly, montrerEnCours() puts the loading state on screen. This one is built
        // from a count, the next from a function that makes its placeholder.
        auto* cartes = new Charge(2, nullptr);
        cartes->montrerEnCours();
        auto* liste = new Charge([] { return new FantomeListe(3); }, nullptr);
        liste->montrerEnCours();
        colonne({cartes, liste, new FantomeChiffres(3)});
        colonne({new FantomeRangees(4), new FantomePassages(2)});
        // The two failure screens differ by their action: a coroutine that finishes at once, then
        // none.
        colonne({new FantomeParagraphes(2),
                 new EcranEchec("Impossible de charger vos comptes.", []() -> QCoro::Task<> { co_return; }),
                 new EcranEchec("Le service n'a pas répondu.", nullptr)});
        ecrireVue(planche, {1100, 640}, "cadres-chargement-" + n, a);
    }
    // The setting belongs to no widget that would take it away when destroyed, so it is put back
    // for the tests that run later in the same process.
    Theme::definirMouvementReduit(false);
}

TEST_F(RendusFixture, racinesFlottantes) {
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        const QString n = Rendus::nomAspect(a);
        // Makes a fresh column at each call, since two screens each need their own. The eight
        // cards give the scrolled render something to move.
        auto contenu = [] {
            auto* c = new QWidget;
            auto* l = new QVBoxLayout(c);
            l->setContentsMargins(20, 0, 20, 0);
            l->setSpacing(14);
            for (int i = 0; i < 8; ++i) {
                auto* carte = new Carte(14);
                carte->contenu()->addWidget(new Texte(QString("Discussion %1").arg(i + 1),
                                                      Typographie::texte(15, QFont::DemiBold), &Palette::encre));
                l->addWidget(carte);
            }
            return c;
        };
        // Declared ahead of the blocks so that it outlives the three PileFlottante built with it;
        // they die with their page.
        Liaison<QString> recherche;
        {
            // Compacte, au repos puis défilée.
            auto* ecran = new EcranRacineFlottant(
                "Discussions", std::nullopt, nullptr, 76, nullptr,
                new BoutonRond(Picto::loupe, BoutonRond::Allure::carte, 36, std::nullopt, QString("Rechercher")),
                new PileFlottante(recherche, "Rechercher par titre",
                                  new BoutonFlottant("Nouvelle discussion", Picto::plus, [] {})),
                contenu());
            // The page is laid out here rather than by ecrireVue because it must survive two
            // writes, at rest and scrolled, with `ecran` still reachable between them.
            Rendus::Feuille page(a);
            auto* l = new QVBoxLayout(&page);
            l->setContentsMargins(0, 0, 0, 0);
            l->addWidget(ecran);
            page.resize(480, 640);
            page.show();
            tour();
            Rendus::ecrire(&page, "cadres-racine-compacte-" + n);
            // A scroll bar clamps its value to its range, and the range is known only once the
            // content is laid out. Set before the first tour(), 120 could be cut down to 0.
            ecran->defilement()->verticalScrollBar()->setValue(120);
            tour();
            Rendus::ecrire(&page, "cadres-racine-compacte-defilee-" + n);
        }
        {
            // Dans la colonne de détail, avec la barre de la fenêtre.
            auto* hote = new QWidget;
            auto* l = new QVBoxLayout(hote);
            l->setContentsMargins(0, 0, 0, 0);
            l->setSpacing(0);
            auto* barre = new BarreDeFenetre;
            l->addWidget(barre);
            Chrome::poser(hote, &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
            // Both poses are on `hote` before the screen joins it, so the screen is never under
            // that parent without them.
            Chrome::poser(hote, &Chrome::Poses::colonneDeDetail, true);
            l->addWidget(
                new EcranRacineFlottant(
                    "Projets", QString("Un projet regroupe vos conversations sur un sujet."), nullptr, 76, nullptr,
                    nullptr, new CommandeSeule(new BoutonFlottant("Nouveau projet", Picto::plus, [] {})), contenu()),
                1);
            ecrireVue(hote, {900, 520}, "cadres-racine-detail-" + n, a);
        }
        {
            auto* planche = new QWidget;
            auto* l = new QVBoxLayout(planche);
            l->setSpacing(16);
            auto* barre = new QWidget;
            // The same commands appear twice on this board: inside a parent carrying this pose,
            // then directly on the board without it, so one picture shows both forms.
            Chrome::poser(barre, &Chrome::Poses::commandeDansLaBarre, true);
            auto* lb = new QHBoxLayout(barre);
            lb->addWidget(new PileFlottante(recherche, "Rechercher par titre",
                                            new BoutonFlottant("Nouvelle discussion", Picto::plus, [] {})));
            lb->addStretch(1);
            l->addWidget(barre);
            l->addWidget(new PileFlottante(recherche, "Rechercher par titre",
                                           new BoutonFlottant("Nouvelle discussion", Picto::plus, [] {})));
            // The function returns an empty menu, which is enough because only the closed button
            // is drawn.
            l->addWidget(new CommandeSeule(new BoutonFlottantAMenu("Créer", [] { return ElementsMenu{}; })));
            ecrireVue(planche, {640, 300}, "cadres-commandes-" + n, a);
        }
    }
}
