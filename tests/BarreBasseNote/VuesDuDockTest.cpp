// Les vues du dock rendues hors écran, en clair et en sombre, avec
// l'enregistreur dans chacun de ses états (par la doublure de l'application) ;
// ce qui peut casser : halo, sections inactives, clic droit, menus, pied.
#include "Core/NoteBarre/DatesDeNote.h"
#include "Plateforme/Fuseau.h"
#include "UI/Application/Enregistreur.h"
#include "UI/BarreBasseNote/LignesDuDock.h"
#include "UI/BarreBasseNote/MenusDuDock.h"
#include "UI/BarreBasseNote/OndesEtVumetre.h"
#include "UI/BarreBasseNote/Pastilles.h"
#include "UI/BarreBasseNote/Recettes.h"
#include "UI/BarreBasseNote/TranscriptionDeBarre.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"
#include "tests/BarreBasseNote/HoteDeDock.h"
#include "tests/UI/Rendus.h"
#include "tests/commun/Attendre.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAccessible>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QEnterEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QVBoxLayout>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

using namespace BarreBasseNote;
using NoteBarre::FormeDuDock;
using NoteBarre::OndesDuDock;

namespace {

// A meeting note that already has one recording, a transcription and 125 seconds on the server.
// The timers checked below add the gauge's duration to these 125 seconds: 10 more give 135, shown
// as 02:15.
NoteBarre::EntreeDuDock noteReunion() {
    NoteBarre::EntreeDuDock e;
    e.peutEnregistrer = true;
    e.type = u"reunion"_qs;
    e.sessions = 1;
    e.aUneTranscription = true;
    e.dureeServeur = 125;
    return e;
}

// Une vue posée sur une feuille au fond du thème, écrite en PNG.
void rendre(QWidget* vue, const QString& nom, Aspect aspect, QSize taille = {}) {
    Rendus::Feuille feuille(aspect);
    auto* pile = new QVBoxLayout(&feuille);
    pile->setContentsMargins(16, 16, 16, 16);
    // The sheet is a local widget and would destroy its children on leaving. The view is only lent
    // to it: the former parent is kept here and given back at the end, which matters because
    // callers pass views that live on their own stack.
    QWidget* ancien = vue->parentWidget();
    vue->setParent(&feuille);
    pile->addWidget(vue);
    // The theme is applied once the view is in the sheet and before the size is computed, so the
    // measure is taken with the view in its final place.
    Theme::imposerAspect(&feuille, aspect);
    feuille.adjustSize();
    if (taille.isValid())
        feuille.resize(taille);
    Rendus::ecrire(&feuille, nom + u'-' + Rendus::nomAspect(aspect));
    pile->removeWidget(vue);
    vue->setParent(ancien);
}

// Sends the hover event straight to the widget, since no real pointer moves over a view drawn off
// screen. sendEvent returns once the event is handled, so the halo can be read on the next line.
void entrer(QWidget* w) {
    QEnterEvent e(QPointF(2, 2), QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(w, &e);
}

// The counterpart of entrer: a view that was entered stays hovered until this is sent, so tests
// call it before moving to another section.
void sortir(QWidget* w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// Le panneau de menu surgissant ouvert en dernier, s'il y en a un.
PanneauDeMenu* panneauOuvert() {
    // A menu opens in a window of its own, outside the tree of the view under test, so the search
    // goes through the application's top-level windows. Hidden ones are skipped, since a closed
    // menu may still exist.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            if (auto* p = w->findChild<PanneauDeMenu*>())
                return p;
    // Null tells the caller that no menu is showing; several tests rely on it to prove that a
    // right click did nothing.
    return nullptr;
}

// Used after each test, and also in the middle of one, so that a later call to panneauOuvert
// cannot find a menu left by an earlier step.
void fermerLesSurgissants() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::Popup))
            w->close();
    // Closing can leave work waiting in the event loop; it is run now rather than in the middle of
    // the next check.
    QApplication::processEvents();
}

// Every test below uses this fixture. Its base provides `horloge`, the clock the animation test
// moves forward by hand.
class VuesDuDock : public Rendus::AvecHorloge {
protected:
    void TearDown() override {
        // Windows are closed before the base class is torn down, while what it set up is still in
        // place.
        fermerLesSurgissants();
        Rendus::AvecHorloge::TearDown();
    }
};

}  // namespace

// Follows one recording from start to finish: rest, live, pause, deposit, failed deposit, retry,
// success. The double changes state, the model passes it on, and the host shows the matching left
// pill.
TEST_F(VuesDuDock, LeDockSuitLEnregistreurDeLApplicationDansChaqueEtat) {
    EnregistreurDouble enregistreur;
    ModeleEnregistreur modele;
    modele.brancher(enregistreur);
    // The host is declared last and so destroyed first, before the model and the recorder it
    // listens to.
    HoteDeDock hote(modele, noteReunion(), u"n1"_qs);
    hote.resize(560, 110);
    // Draws the host in both themes without ending its life: it joins a temporary sheet and must
    // leave it before the end of the loop body, or the sheet would destroy a host that lives on
    // the stack.
    const auto etat = [&](const char* nom) {
        for (Aspect a : {Aspect::clair, Aspect::sombre}) {
            Rendus::Feuille feuille(a);
            hote.setParent(&feuille);
            feuille.resize(hote.size());
            Theme::imposerAspect(&feuille, a);
            Rendus::ecrire(&feuille, u"dock-"_qs + QString::fromUtf8(nom) + u'-' + Rendus::nomAspect(a));
            hote.setParent(nullptr);
        }
    };
    // Au repos, la note a déjà un enregistrement : reprendre.
    EXPECT_EQ(hote.etat().gauche.forme, FormeDuDock::reprendre);
    ASSERT_TRUE(qobject_cast<PastilleReprendre*>(hote.gauche()));
    etat("repos");

    enregistreur.commencer(u"n1"_qs, u"Point"_qs);
    // The gauge counts this session only. The 125 seconds already on the server are added for
    // display, which gives the 02:15 checked below.
    enregistreur.jauge().definirDuree(10);
    enregistreur.jauge().definirNiveaux({{0.2f, 0.1f}, {0.6f, 0}, {0.9f, 0.3f}, {0.4f, 0.7f}});
    EXPECT_EQ(modele.valeurs().noteId, u"n1"_qs);
    ASSERT_EQ(modele.jauge().niveauxEnDirect().size(), 4);
    // Chaque voie garde son niveau.
    EXPECT_EQ(modele.jauge().niveauxEnDirect().back(), (Niveau{0.4f, 0.7f}));
    // The left pill is looked up again after each change of state, so the test never depends on
    // the host keeping the same widget from one state to the next.
    auto* direct = qobject_cast<PastilleDirect*>(hote.gauche());
    ASSERT_TRUE(direct);
    // Only the live pill has waves that follow the gauge; in pause the same place holds an
    // OndesDeDock, which does not listen to it.
    EXPECT_TRUE(qobject_cast<OndesEnDirect*>(direct->ondes()));
    EXPECT_EQ(direct->texteDuMinuteur(), u"02:15"_qs);
    EXPECT_EQ(direct->accessible(), u"Enregistrement en cours, 02:15. Ouvrir la transcription"_qs);
    EXPECT_FALSE(direct->reessai());
    etat("direct");

    enregistreur.mettreEnPause(true);
    direct = qobject_cast<PastilleDirect*>(hote.gauche());
    ASSERT_TRUE(direct);
    EXPECT_EQ(hote.etat().gauche.forme, FormeDuDock::pause);
    EXPECT_TRUE(qobject_cast<OndesDeDock*>(direct->ondes()));
    EXPECT_EQ(direct->accessible(), u"Enregistrement en pause, 02:15. Ouvrir la transcription"_qs);
    etat("pause");

    // The deposit remains pending after this call. The double ends it only when terminerDepot
    // gives the outcome, which leaves time to check the intermediate state.
    auto depot = enregistreur.arreterEtOuvrir();
    direct = qobject_cast<PastilleDirect*>(hote.gauche());
    ASSERT_TRUE(direct);
    EXPECT_EQ(hote.etat().gauche.forme, FormeDuDock::depot);
    // During the deposit the timer disappears and a spinner takes its place in the opening
    // section, and the accessible text loses its time as well.
    EXPECT_FALSE(direct->minuteur());
    EXPECT_TRUE(direct->ouvrir()->findChild<Rouet*>());
    EXPECT_EQ(direct->accessible(), u"Enregistrement en cours de dépôt. Ouvrir la transcription"_qs);
    etat("depot");

    enregistreur.terminerDepot(false);
    direct = qobject_cast<PastilleDirect*>(hote.gauche());
    ASSERT_TRUE(direct);
    EXPECT_EQ(hote.etat().gauche.forme, FormeDuDock::depotEchec);
    ASSERT_TRUE(direct->reessai());
    EXPECT_TRUE(direct->reessai()->isEnabled());
    etat("depot-echec");

    // La reprise passe par l'enregistreur, qui redépose la note gardée.
    EXPECT_EQ(enregistreur.noteEnEchec(), u"n1"_qs);
    direct->reessai()->click();
    // Two deposits: the one made by stopping, which failed, then this retry.
    EXPECT_EQ(enregistreur.depots(), 2);
    EXPECT_TRUE(modele.valeurs().depotEnCours);
    direct = qobject_cast<PastilleDirect*>(hote.gauche());
    ASSERT_TRUE(direct);
    // During the retry the button is still there but disabled, so a second click cannot start
    // another deposit beside the first.
    ASSERT_TRUE(direct->reessai());
    EXPECT_FALSE(direct->reessai()->isEnabled());
    enregistreur.terminerDepot(true);
    EXPECT_FALSE(modele.valeurs().depotEnEchec);
    EXPECT_FALSE(enregistreur.noteEnEchec());
    // After a successful deposit the dock leaves the live pill altogether.
    EXPECT_FALSE(qobject_cast<PastilleDirect*>(hote.gauche()));
}

// Le minuteur du direct garde sa largeur d'une seconde à l'autre : ses
// chiffres sont d'égale chasse, le reste de la pastille ne bouge pas.
TEST_F(VuesDuDock, LeMinuteurDuDirectGardeSaLargeurQuandLesChiffresChangent) {
    EnregistreurDouble enregistreur;
    ModeleEnregistreur modele;
    modele.brancher(enregistreur);
    HoteDeDock hote(modele, noteReunion(), u"n1"_qs);
    hote.resize(560, 110);
    enregistreur.commencer(u"n1"_qs, u"Point"_qs);
    // Empty until the first case is measured; that first width then serves as the reference for
    // all the others.
    std::optional<int> largeur;
    struct Cas {
        double duree;
        const char* texte;
    };
    // Each duration has the note's 125 seconds added: 363 gives 488, shown as 08:08, and 544 gives
    // 669, shown as 11:09. The texts mix digits that are narrow and wide in many fonts, with
    // passages to the next minute and to ten minutes.
    for (const Cas& c : {Cas{10, "02:15"}, Cas{11, "02:16"}, Cas{86, "03:31"}, Cas{363, "08:08"}, Cas{475, "10:00"},
                         Cas{544, "11:09"}, Cas{1199, "22:04"}, Cas{3004, "52:09"}}) {
        enregistreur.jauge().definirDuree(c.duree);
        QCoreApplication::processEvents();
        auto* direct = qobject_cast<PastilleDirect*>(hote.gauche());
        ASSERT_TRUE(direct && direct->minuteur());
        ASSERT_EQ(direct->minuteur()->text(), QString::fromUtf8(c.texte));
        // The preferred width is compared, not the current one: a layout could hold the label at a
        // fixed width and hide a text that changes size.
        const int l = direct->minuteur()->sizeHint().width();
        if (!largeur)
            largeur = l;
        EXPECT_EQ(l, *largeur) << c.texte;
    }
}

// Checks the path from a control to the recorder. The model's gestures, filled in by brancher,
// call the double; the double keeps a log of them, and its new state comes back through the
// model's values.
TEST_F(VuesDuDock, LesGestesDuDockAtteignentLEnregistreur) {
    EnregistreurDouble enregistreur;
    enregistreur.definirLangues({{u"fr"_qs, u"français"_qs, true}, {u"en"_qs, u"anglais"_qs, false}});
    enregistreur.definirMicros({{u"m1"_qs, u"Micro USB"_qs}});
    // Languages, microphones and the chosen language are set before the model is connected, so
    // brancher has to read the current state and not just wait for later changes.
    enregistreur.choisirLaLangue(u"fr"_qs);
    ModeleEnregistreur modele;
    modele.brancher(enregistreur);
    EXPECT_EQ(modele.valeurs().langues.size(), 2);
    // The double was given « français » in lower case; the model offers the name with a capital.
    EXPECT_EQ(modele.valeurs().nomDeLaLangue, u"Français"_qs);
    EXPECT_EQ(modele.valeurs().micros, (QList<MicroDuDock>{{u"m1"_qs, u"Micro USB"_qs}}));

    // Sans enregistrement, la pause ne fait rien ; les choix sont retenus.
    ModeleEnregistreur::faire(modele.gestes.pause);
    EXPECT_FALSE(modele.valeurs().enPause);
    ModeleEnregistreur::faire(modele.gestes.choisirSource, Captation::SourceCaptation::microSeul);
    EXPECT_EQ(modele.valeurs().source, Captation::SourceCaptation::microSeul);
    ModeleEnregistreur::faire(modele.gestes.choisirLaLangue, u"en"_qs);
    EXPECT_EQ(modele.valeurs().langue, u"en"_qs);
    ModeleEnregistreur::faire(modele.gestes.choisirMicro, std::optional<QString>(u"m1"_qs));
    EXPECT_EQ(modele.valeurs().microChoisi, u"m1"_qs);
    // An empty optional is a real choice: it drops the chosen microphone. The log below keeps it
    // as « micro: » with nothing after the colon.
    ModeleEnregistreur::faire(modele.gestes.choisirMicro, std::optional<QString>());
    EXPECT_FALSE(modele.valeurs().microChoisi);

    // Le pied met en pause et reprend l'enregistrement lui-même.
    enregistreur.commencer(u"n1"_qs);
    PiedDeTranscription::Entrees e;
    e.enDirect = true;
    PiedDeTranscription pied(modele, e);
    ASSERT_TRUE(pied.bouton(u"Pause"_qs));
    // The same control changes its name with the state, so each step finds it by its current
    // label: « Pause » while recording, « Reprendre » once paused.
    pied.bouton(u"Pause"_qs)->click();
    EXPECT_TRUE(enregistreur.enPause());
    ASSERT_TRUE(pied.bouton(u"Reprendre"_qs));
    pied.bouton(u"Reprendre"_qs)->click();
    EXPECT_FALSE(enregistreur.enPause());
    // Sans échec, la reprise du dépôt ne dépose rien.
    ModeleEnregistreur::faire(modele.gestes.reessayerDepot);
    EXPECT_EQ(enregistreur.depots(), 0);
    // The log holds requests, even those without effect: the first pause, made with no recording,
    // and the last retry, made with no failure, both appear. The opening « langue:fr » is the
    // direct call made before the model was connected.
    EXPECT_EQ(enregistreur.gestes(),
              (QStringList{u"langue:fr"_qs, u"pause"_qs, u"source:microSeul"_qs, u"langue:en"_qs, u"micro:m1"_qs,
                           u"micro:"_qs, u"pause"_qs, u"reprendre"_qs, u"reessayerDepot"_qs}));
}

// Here the model has no recorder behind it: the test writes the values itself and counts the
// gestures. That allows combinations a recorder would pass through quickly, such as a failure and
// a deposit in progress together.
TEST_F(VuesDuDock, LaRepriseDuDepotSeGriseEtSEteintPendantUnDepot) {
    ModeleEnregistreur modele;
    int reprises = 0, ouvertures = 0;
    modele.gestes.reessayerDepot = [&] { ++reprises; };
    modele.modifier([](ValeursEnregistreur& v) { v.depotEnEchec = true; });
    PastilleDirect p(modele, {FormeDuDock::depotEchec, true, OndesDuDock::inactives, {}}, 0, [&] { ++ouvertures; });
    p.show();
    entrer(p.reessai());
    EXPECT_TRUE(p.haloActif());
    modele.modifier([](ValeursEnregistreur& v) { v.depotEnCours = true; });
    EXPECT_FALSE(p.reessai()->isEnabled());
    EXPECT_FALSE(p.haloActif());  // survolée, mais le dépôt tourne
    // The pointer leaves the disabled section before it enters the other one, which proves that
    // the halo depends on the hovered section and not on the whole pill.
    sortir(p.reessai());
    entrer(p.ouvrir());
    EXPECT_TRUE(p.haloActif());
    p.ouvrir()->click();
    EXPECT_EQ(ouvertures, 1);
    // Both flags are cleared, so the pill, built for a failed deposit, now holds a retry button
    // with nothing to retry. The click must look at the current values and not at the state given
    // at construction.
    modele.modifier([](ValeursEnregistreur& v) {
        v.depotEnCours = false;
        v.depotEnEchec = false;
    });
    p.reessai()->click();  // plus d'échec : rien
    EXPECT_EQ(reprises, 0);
    // Sans temps dans l'état, pas de minuteur, mais le texte accessible garde le temps.
    PastilleDirect sansTemps(modele, {FormeDuDock::direct, true, OndesDuDock::statiques, {}}, 5, {});
    EXPECT_FALSE(sansTemps.minuteur());
    EXPECT_EQ(sansTemps.accessible(), u"Enregistrement en cours, 00:05. Ouvrir la transcription"_qs);
    EXPECT_TRUE(qobject_cast<OndesDeDock*>(sansTemps.ondes()));
    // Un clic droit sur la pastille en direct n'ouvre aucun menu.
    QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(4, 4), p.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(p.ouvrir(), &clic);
    EXPECT_FALSE(panneauOuvert());
}

// Dans la rangée d'une fenêtre de note à sa plus petite largeur (500 points,
// dont la rangée tient 448 entre ses marges) comme à 700, la pastille d'un
// dépôt manqué garde « Réessayer le dépôt » entier : c'est l'assistant qui cède.
// Plus étroite que les deux pastilles à leur plus petit (la colonne d'une note
// de la fenêtre principale, 279 à 900 points), la rangée laisse l'assistant de
// côté plutôt que de couper la pastille ; il revient dès qu'il tient.
TEST_F(VuesDuDock, UneRangeeSerreeGardeLaPastilleDeGaucheEntiere) {
    ModeleEnregistreur modele;
    modele.modifier([](ValeursEnregistreur& v) { v.depotEnEchec = true; });
    const auto pastilleDEchec = [&] {
        return new PastilleDirect(modele, {FormeDuDock::depotEchec, true, OndesDuDock::inactives, {}}, 0, {});
    };
    const auto assistantSeul = [] { return new PastilleAssistant(std::nullopt, false, true, {}, std::nullopt, nullptr); };
    int seuil = 0;
    {
        std::unique_ptr<QWidget> p(pastilleDEchec()), a(assistantSeul());
        // The threshold is measured on throwaway pills because it depends on the fonts of the
        // machine: the left pill at its preferred width, the gap of 8, and the assistant at its
        // smallest.
        seuil = p->sizeHint().width() + 8 + a->minimumSizeHint().width();
    }
    // One point on each side of the threshold fixes the exact moment of the change; the other
    // widths are real ones, 448 and 648 being 500 and 700 less 52 of margins.
    for (const int largeur : {279, seuil - 1, seuil, 500 - 52, 700 - 52}) {
        SCOPED_TRACE(largeur);
        auto* pastille = pastilleDEchec();
        auto* assistant = assistantSeul();
        // La rangée prend la largeur que lui laisse la barre, même sous ce qu'elle voudrait.
        QWidget cadre;
        // A fixed width on the frame forces the row to take it, even when its own minimum would
        // ask for more.
        cadre.setFixedWidth(largeur);
        auto* pile = new QVBoxLayout(&cadre);
        pile->setContentsMargins(0, 0, 0, 0);
        auto* rangee = new RangeeDuDock(pastille, assistant);
        pile->addWidget(rangee);
        cadre.resize(largeur, rangee->sizeHint().height());
        cadre.show();
        QApplication::processEvents();
        ASSERT_EQ(rangee->width(), largeur);
        ASSERT_TRUE(pastille->reessai());
        EXPECT_GE(pastille->width(), pastille->sizeHint().width());
        EXPECT_GE(pastille->reessai()->width(), pastille->reessai()->sizeHint().width());
        EXPECT_EQ(assistant->isVisible(), largeur >= seuil);
        if (assistant->isVisible()) {
            // QRect::right() is the last column inside the rectangle, x + width − 1, so an
            // assistant that ends flush with the row gives exactly largeur − 1.
            EXPECT_LE(assistant->geometry().right(), largeur - 1);
            EXPECT_GE(assistant->width(), assistant->minimumSizeHint().width());
        }
        // The two threshold widths are left out of the images: they vary with the fonts, and so
        // would the file names. The sheet is 32 wider than the row, for its two margins of 16.
        if (largeur != seuil - 1 && largeur != seuil)
            for (Aspect a : {Aspect::clair, Aspect::sombre})
                rendre(&cadre, u"rangee-depot-echec-"_qs + QString::number(largeur), a, QSize(largeur + 32, 90));
    }
    // Élargie ensuite, la même rangée reprend l'assistant.
    auto* assistant = assistantSeul();
    QWidget cadre;
    auto* pile = new QVBoxLayout(&cadre);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->addWidget(new RangeeDuDock(pastilleDEchec(), assistant));
    // The frame starts narrow and is then widened with the same row inside, so the choice must be
    // made again on each resize and not only at construction.
    cadre.setFixedWidth(279);
    cadre.show();
    QApplication::processEvents();
    EXPECT_FALSE(assistant->isVisible());
    cadre.setFixedWidth(500 - 52);
    QApplication::processEvents();
    EXPECT_TRUE(assistant->isVisible());
}

TEST_F(VuesDuDock, LaPastilleReprendreEtSesReglagesAuClicDroit) {
    ModeleEnregistreur modele;
    int preparations = 0, ouvertures = 0;
    modele.gestes.preparer = [&] { ++preparations; };
    // The resume section is disabled, as another note is being recorded, while the opening section
    // stays usable: the two halves of the pill are independent, for the halo as for the click.
    PastilleReprendre p(modele, false, u"Un enregistrement est en cours dans « Point »."_qs, {}, [&] { ++ouvertures; });
    p.show();
    EXPECT_FALSE(p.reprise()->isEnabled());
    EXPECT_EQ(p.reprise()->toolTip(), u"Un enregistrement est en cours dans « Point »."_qs);
    entrer(p.reprise());
    EXPECT_FALSE(p.haloActif());
    entrer(p.ouvrir());
    EXPECT_TRUE(p.haloActif());
    p.ouvrir()->click();
    EXPECT_EQ(ouvertures, 1);

    // Le clic droit sur la section de reprise : une entrée, qui ouvre les réglages.
    QContextMenuEvent clic(QContextMenuEvent::Mouse, QPoint(4, 4), p.reprise()->mapToGlobal(QPoint(4, 4)));
    // The section is disabled at this point, and its right click must work all the same: source
    // and language can be set before it becomes possible to record.
    QApplication::sendEvent(p.reprise(), &clic);
    PanneauDeMenu* menu = panneauOuvert();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->lignes().size(), 1);
    EXPECT_EQ(menu->lignes()[0]->element().titre, u"Source et langue…"_qs);
    menu->lignes()[0]->click();
    // Choosing the entry does not open the settings at once. They open on a later turn of the
    // event loop, after the menu has closed, which is why the events are run before the next
    // check.
    EXPECT_FALSE(p.reglages()->ouvert());
    QApplication::processEvents();

    // Opening the settings asks the model to prepare them, once per opening; the second opening
    // further down brings the count to 2.
    EXPECT_EQ(preparations, 1);
    ASSERT_TRUE(p.reglages()->ouvert());
    auto* reglages = p.reglages()->volet()->findChild<ReglagesEnregistrement*>();
    ASSERT_TRUE(reglages);
    EXPECT_FALSE(reglages->avecLangue());
    EXPECT_FALSE(reglages->avecTelechargement());
    // The height before the languages arrive is the reference; the panel must then gain at least
    // 40 points.
    const int hauteurSansLangue = p.reglages()->volet()->height();
    // Les langues arrivent, puis le modèle se télécharge : le volet suit.
    modele.modifier([](ValeursEnregistreur& v) {
        v.langues = {{u"fr"_qs, u"Français"_qs, true}};
        v.nomDeLaLangue = u"Français"_qs;
        v.modeleAPreparer = true;
    });
    // The pointer obtained before the change is still used here: new values update the settings in
    // place while the panel is open.
    EXPECT_TRUE(reglages->avecLangue());
    EXPECT_TRUE(reglages->avecTelechargement());
    // Le volet grandit avec ce qu'il montre : la langue n'est pas sous son bord.
    QApplication::processEvents();
    EXPECT_GE(p.reglages()->volet()->height(), hauteurSansLangue + 40);
    // Le volet garde ses 280 points, titre court ou le plus long choisi (en gras) : ce
    // dernier s'abrège dans sa rangée, qui reste dans le volet, marges comprises.
    EXPECT_EQ(reglages->width(), 280);
    modele.modifier([](ValeursEnregistreur& v) { v.source = Captation::SourceCaptation::toutLeMac; });
    QApplication::processEvents();
    reglages = p.reglages()->volet()->findChild<ReglagesEnregistrement*>();
    EXPECT_EQ(reglages->width(), 280);
    // Counts the rows that were really checked. Without the final check, a changed title would let
    // the loop pass without testing anything.
    int longues = 0;
    for (auto* rangee : reglages->findChildren<QAbstractButton*>())
        if (rangee->text().startsWith(u"Micro + tout"_qs)) {
            ++longues;
            // The row's right edge is converted to the coordinates of the settings and must leave
            // the margin of 14: at most 280 − 14 = 266.
            EXPECT_LE(rangee->mapTo(reglages, QPoint(rangee->width(), 0)).x(), reglages->width() - 14);
            // La place du titre (la rangée moins la coche et ses marges) ne le tient pas entier.
            const QFontMetrics gras(Typographie::texte(12, QFont::DemiBold));
            // The room for the title is the row less 34 points (8 + 12 + 6 + 8). If the text
            // shortened to that room differs from the full text, the title does not fit, so the
            // width checks above really cover a long title.
            EXPECT_NE(gras.elidedText(rangee->text(), Qt::ElideRight, rangee->width() - (8 + 12 + 6 + 8)),
                      rangee->text());
        }
    EXPECT_GE(longues, 1);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(a);
        auto* pile = new QVBoxLayout(&f);
        // The images use a second set of settings on the same model, so the one in the open panel
        // is not moved out of it.
        auto* copie = new ReglagesEnregistrement(modele, &f);
        pile->addWidget(copie);
        f.adjustSize();
        Rendus::ecrire(&f, u"dock-reglages-"_qs + Rendus::nomAspect(a));
    }
    // Un clic ailleurs le referme ; rouvert : une autre préparation.
    QMouseEvent appui(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press is sent to the pill itself, outside the panel, and the panel must close without
    // any choice being made.
    QApplication::sendEvent(&p, &appui);
    EXPECT_FALSE(p.reglages()->ouvert());
    p.reglages()->ouvrir();
    EXPECT_TRUE(p.reglages()->ouvert());
    EXPECT_EQ(preparations, 2);
    // Seule la section de reprise porte le clic droit.
    fermerLesSurgissants();
    QContextMenuEvent autre(QContextMenuEvent::Mouse, QPoint(4, 4), p.ouvrir()->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(p.ouvrir(), &autre);
    EXPECT_FALSE(panneauOuvert());
}

TEST_F(VuesDuDock, LaPastilleEnregistrerInactiveGardeSonAide) {
    ModeleEnregistreur modele;
    int demarrages = 0;
    PastilleEnregistrer p(modele, false, u"Un enregistrement est en cours dans « Budget »."_qs, [&] { ++demarrages; });
    EXPECT_FALSE(p.section()->isEnabled());
    // Clicking a disabled button does nothing in Qt. The explanation is on the pill itself and not
    // only on its section, so it can still be read while the section is inactive.
    p.section()->click();
    EXPECT_EQ(demarrages, 0);
    EXPECT_EQ(p.toolTip(), u"Un enregistrement est en cours dans « Budget »."_qs);
    PastilleEnregistrer actif(modele, true, u"Enregistrer"_qs, [&] { ++demarrages; });
    actif.section()->click();
    EXPECT_EQ(demarrages, 1);
    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        rendre(&p, u"dock-enregistrer-inactif"_qs, a);
        rendre(&actif, u"dock-enregistrer"_qs, a);
    }
}

// L'action nommée « Source et langue » ouvre ce qu'ouvre le clic droit ; la
// section de reprise reste un bouton qu'on appuie.
TEST_F(VuesDuDock, LActionDAccessibiliteOuvreLesReglages) {
    ModeleEnregistreur modele;
    int preparations = 0, demarrages = 0, reprises = 0;
    modele.gestes.preparer = [&] { ++preparations; };
    PastilleEnregistrer p(modele, true, u"Enregistrer"_qs, [&] { ++demarrages; });
    p.show();
    // The test goes through Qt's accessibility interface, as a screen reader would, and so checks
    // the names announced and not only the internal methods.
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(&p);
    ASSERT_TRUE(i);
    ASSERT_TRUE(i->actionInterface());
    EXPECT_TRUE(i->actionInterface()->actionNames().contains(u"Source et langue"_qs));
    // The action's name has no ellipsis, unlike the menu entry that opens the same settings.
    EXPECT_FALSE(i->actionInterface()->actionNames().contains(u"Source et langue…"_qs));
    EXPECT_FALSE(p.reglages()->ouvert());
    i->actionInterface()->doAction(u"Source et langue"_qs);
    EXPECT_TRUE(p.reglages()->ouvert());
    EXPECT_TRUE(p.reglages()->volet()->findChild<ReglagesEnregistrement*>());
    EXPECT_EQ(preparations, 1);
    // Opening the settings by this action must not start a recording, although the pill's main
    // click does.
    EXPECT_EQ(demarrages, 0);

    PastilleReprendre r(modele, true, {}, [&] { ++reprises; }, {});
    r.show();
    QAccessibleInterface* j = QAccessible::queryAccessibleInterface(r.reprise());
    ASSERT_TRUE(j && j->actionInterface());
    const QStringList noms = j->actionInterface()->actionNames();
    EXPECT_TRUE(noms.contains(u"Source et langue"_qs));
    // The added action must not push out the ordinary one: the section keeps its button role and
    // its press action.
    EXPECT_TRUE(noms.contains(QAccessibleActionInterface::pressAction()));
    EXPECT_EQ(j->role(), QAccessible::Button);
    j->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press may go through the event loop before the click is delivered, so the events are run
    // before counting.
    QApplication::processEvents();
    EXPECT_EQ(reprises, 1);
    j->actionInterface()->doAction(u"Source et langue"_qs);
    EXPECT_TRUE(r.reglages()->ouvert());
    // Both pills share the same model, so this second opening adds to the first.
    EXPECT_EQ(preparations, 2);
    // Les autres sections gardent leur interface ordinaire.
    QAccessibleInterface* k = QAccessible::queryAccessibleInterface(r.ouvrir());
    ASSERT_TRUE(k && k->actionInterface());
    EXPECT_FALSE(k->actionInterface()->actionNames().contains(u"Source et langue"_qs));
}

TEST_F(VuesDuDock, LaPastilleTranscriptionSansChevronNeSeCliquePas) {
    int ouvertures = 0;
    // The second field of the state is false: there is nothing to open. The section is then
    // disabled and has no tooltip, but keeps its accessible name so that it can still be
    // announced.
    PastilleTranscription t({FormeDuDock::transcription, false, OndesDuDock::inactives, {}}, std::nullopt,
                            [&] { ++ouvertures; });
    EXPECT_FALSE(t.section()->isEnabled());
    EXPECT_EQ(t.section()->toolTip(), QString());
    EXPECT_EQ(t.section()->accessibleName(), u"Transcription"_qs);
    EXPECT_FALSE(t.haloActif());
    PastilleTranscription ailleurs({FormeDuDock::ailleurs, true, OndesDuDock::statiques, {}}, u"Linux · fenêtre"_qs,
                                   [&] { ++ouvertures; });
    ailleurs.section()->click();
    EXPECT_EQ(ouvertures, 1);
    EXPECT_EQ(ailleurs.section()->toolTip(), u"Ouvrir la transcription"_qs);
    EXPECT_EQ(ailleurs.section()->accessibleName(), u"En cours sur Linux · fenêtre"_qs);
    for (Aspect a : {Aspect::clair, Aspect::sombre})
        rendre(&ailleurs, u"dock-ailleurs"_qs, a);
    // Une rangée mesurée sous 360 points est étroite ; à 360, non ; avant toute mesure, large.
    RangeeDuDock rangee(nullptr, nullptr);
    EXPECT_FALSE(rangee.etroite());
    rangee.show();
    rangee.resize(359, 50);
    EXPECT_TRUE(rangee.etroite());
    rangee.resize(360, 50);
    EXPECT_FALSE(rangee.etroite());
}

// The two drawings listen to the same gauge. Their counters go up only for a drawing really asked
// for, which shows how much work each reading costs.
TEST_F(VuesDuDock, LeVumetreNeDessineQueFenetreVisibleEtSauteLesDoublons) {
    Jauge jauge;
    // Filled beforehand well past the 20 columns that a width of 98 can show, so every column has
    // a reading from the start.
    for (int i = 0; i < 64; ++i)
        jauge.ajouter({0.5f, 0.5f});
    auto* fenetre = new QWidget;
    auto* vue = new VumetreEnDirect(jauge, true, true, fenetre);
    vue->resize(98, 18);
    auto* ondes = new OndesEnDirect(jauge, fenetre);
    ondes->move(0, 20);
    // Fenêtre cachée : les relevés s'accumulent sans dessin.
    const int avant = vue->dessins(), avantOndes = ondes->dessins();
    jauge.ajouter({1, 0});
    EXPECT_EQ(vue->dessins(), avant);
    EXPECT_EQ(ondes->dessins(), avantOndes);
    fenetre->show();
    QApplication::processEvents();
    ASSERT_TRUE(fenetreVisible(vue));
    const int montre = vue->dessins();
    jauge.ajouter({0.9f, 0.1f});
    // Exactly one more drawing for one reading; the waves are only required to have drawn again
    // since the window was hidden.
    EXPECT_EQ(vue->dessins(), montre + 1);
    EXPECT_GT(ondes->dessins(), avantOndes);
    // Un relevé qui laisse le tracé identique (les 20 dernières colonnes pareilles) est sauté.
    for (int i = 0; i < 20; ++i)
        jauge.ajouter({0.3f, 0.3f});
    const int plein = vue->dessins(), pleinOndes = ondes->dessins();
    jauge.ajouter({0.3f, 0.3f});
    EXPECT_EQ(vue->dessins(), plein);
    EXPECT_EQ(ondes->dessins(), pleinOndes);
    // Les clics passent au travers.
    EXPECT_TRUE(vue->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(ondes->testAttribute(Qt::WA_TransparentForMouseEvents));
    // childAt skips widgets that are transparent to the mouse. The point (10, 9) is inside the
    // meter, so a null result shows that the click would reach the window below.
    EXPECT_EQ(fenetre->childAt(10, 9), nullptr);
    // En pause : des points pâles seulement.
    vue->definir(false, true);
    ASSERT_TRUE(vue->dernier());
    EXPECT_EQ(vue->dernier()->points.size(), 20);
    EXPECT_TRUE(vue->dernier()->moi.isEmpty());
    EXPECT_EQ(vue->toolTip(), u"En haut, votre micro. En bas, le son des applications."_qs);
    vue->definir(true, false);
    EXPECT_EQ(vue->accessibleName(), u"Votre micro"_qs);
    delete fenetre;
}

// Les barres glissent d'un pas égal en 0,08 s sur l'horloge du programme ;
// d'un coup quand leur nombre change, au premier dessin et sans lissage.
TEST_F(VuesDuDock, LesOndesGlissentEnHuitCentiemesDeSeconde) {
    // The reduced-motion setting belongs to the whole program, so its value is kept here and put
    // back at the end. It must be off for the bars to glide.
    const bool reduit = Theme::mouvementReduit();
    Theme::definirMouvementReduit(false);
    using H = QList<double>;
    OndesDeDock o(OndesDuDock::actives, {0, 0, 0, 0});
    EXPECT_EQ(o.hauteursDessinees(), (H{4, 4, 4, 4}));
    o.definir(OndesDuDock::actives, {1, 1, 1, 1});
    // The heights shown are the target and change at once; the heights drawn are those of the
    // present moment and still start from 4.
    EXPECT_EQ(o.hauteursMontrees(), (H{18, 18, 18, 18}));
    EXPECT_EQ(o.hauteursDessinees(), (H{4, 4, 4, 4}));
    horloge.avancer(40);
    const H milieu = o.hauteursDessinees();
    ASSERT_EQ(milieu.size(), 4);
    EXPECT_GT(milieu[0], 4);
    EXPECT_LT(milieu[0], 18);
    // 79 ms after the start the glide is not quite over; the next step goes to 109 ms, past the
    // 80, and the bars must then stop exactly at 18.
    horloge.avancer(79 - 40);
    EXPECT_LT(o.hauteursDessinees()[0], 18);
    horloge.avancer(30);
    EXPECT_EQ(o.hauteursDessinees(), (H{18, 18, 18, 18}));
    // Un nouveau relevé en plein glissement repart de la hauteur du moment.
    o.definir(OndesDuDock::actives, {0, 0, 0, 0});
    horloge.avancer(40);
    const double montee = o.hauteursDessinees()[0];
    // The target is reversed halfway down. At that instant the drawn height must not move: the new
    // glide starts from it, otherwise the bar would jump.
    o.definir(OndesDuDock::actives, {1, 1, 1, 1});
    EXPECT_DOUBLE_EQ(o.hauteursDessinees()[0], montee);
    horloge.avancer(100);
    // Trois barres au lieu de quatre : d'un coup.
    o.definir(OndesDuDock::inactives, {});
    EXPECT_EQ(o.hauteursDessinees(), (H{8, 14, 10}));

    // Les ondes du direct : lissées à la réception, d'un coup en mouvement réduit.
    Jauge jauge;
    QWidget fenetre;
    auto* direct = new OndesEnDirect(jauge, &fenetre);
    fenetre.show();
    QApplication::processEvents();
    ASSERT_TRUE(fenetreVisible(direct));
    // Four loud readings, one for each bar, so all the targets are 18. The test's clock has not
    // moved since, so the last bar is still below its target.
    for (int i = 0; i < 4; ++i)
        jauge.ajouter({1, 0});
    EXPECT_EQ(direct->hauteursPosees(), (std::array<double, 4>{18, 18, 18, 18}));
    EXPECT_LT(direct->hauteursDessinees()[3], 18);
    horloge.avancer(100);
    EXPECT_EQ(direct->hauteursDessinees(), (H{18, 18, 18, 18}));
    Theme::definirMouvementReduit(true);
    jauge.ajouter({0, 0});
    // With reduced motion the bars no longer follow the readings: the silence just added gives the
    // fixed shape, with no glide.
    EXPECT_EQ(direct->hauteursDessinees(), (H{8, 15, 18, 11}));
    Theme::definirMouvementReduit(reduit);
}

// A single foot goes through live, pause, deposit and failure; the test changes only the model's
// values. The controls are found again by name after each change. Stopping comes from the entries
// given at construction, while the other gestures come from the model.
TEST_F(VuesDuDock, LePiedDansChaqueEtatDeLEnregistreur) {
    ModeleEnregistreur modele;
    int pauses = 0, reprises = 0, arrets = 0, reessais = 0;
    modele.gestes.pause = [&] { ++pauses; };
    modele.gestes.reprendre = [&] { ++reprises; };
    modele.gestes.reessayerDepot = [&] { ++reessais; };
    modele.modifier([](ValeursEnregistreur& v) {
        v.noteId = u"n1"_qs;
        // This source has two channels, the microphone and the applications' sound, hence the
        // double meter; the later change to the microphone alone brings it back to one.
        v.source = Captation::SourceCaptation::applications;
        v.langues = {{u"fr"_qs, u"Français"_qs, true}};
        v.nomDeLaLangue = u"Français"_qs;
    });
    modele.jauge().definirDuree(42);
    // The two channels repeat every 7 and every 5 readings, so they run through their range out of
    // step and the images show varied bars.
    for (int i = 0; i < 30; ++i)
        modele.jauge().ajouter({float(i % 7) / 6, float(i % 5) / 4});
    PiedDeTranscription::Entrees e;
    e.dureeServeur = 600;
    e.enDirect = true;
    e.arreter = [&] { ++arrets; };
    PiedDeTranscription pied(modele, e);
    pied.resize(640, 56);
    const auto rendu = [&](const char* nom) {
        for (Aspect a : {Aspect::clair, Aspect::sombre})
            rendre(&pied, u"pied-"_qs + QString::fromUtf8(nom), a, QSize(680, 88));
    };
    ASSERT_TRUE(pied.vumetre());
    EXPECT_TRUE(pied.vumetre()->deuxVoies());
    EXPECT_FALSE(pied.vumetre()->eteint());
    // The 600 seconds on the server and the 42 of the gauge make 642, that is 10:42.
    EXPECT_EQ(pied.texteDuTemps(), u"10:42"_qs);
    ASSERT_TRUE(pied.bouton(u"Pause"_qs));
    pied.bouton(u"Pause"_qs)->click();
    EXPECT_EQ(pauses, 1);
    pied.bouton(u"Arrêter l'enregistrement"_qs)->click();
    EXPECT_EQ(arrets, 1);
    EXPECT_TRUE(pied.vueLangue());
    EXPECT_TRUE(pied.vueSource()->parentWidget()->isEnabled());
    rendu("direct");

    modele.modifier([](ValeursEnregistreur& v) { v.enPause = true; });
    ASSERT_TRUE(pied.bouton(u"Reprendre"_qs));
    EXPECT_EQ(pied.bouton(u"Reprendre"_qs)->toolTip(), u"Reprendre (Ctrl+P)"_qs);
    EXPECT_TRUE(pied.vumetre()->eteint());
    pied.bouton(u"Reprendre"_qs)->click();
    EXPECT_EQ(reprises, 1);
    rendu("pause");

    modele.modifier([](ValeursEnregistreur& v) {
        v.enPause = false;
        v.depotEnCours = true;
    });
    // While the deposit runs, the meter is gone, and stop, pause and the source are all locked, so
    // nothing can change what is being deposited.
    EXPECT_FALSE(pied.vumetre());
    EXPECT_FALSE(pied.bouton(u"Arrêter l'enregistrement"_qs)->isEnabled());
    EXPECT_FALSE(pied.bouton(u"Pause"_qs)->isEnabled());
    EXPECT_FALSE(pied.vueSource()->parentWidget()->isEnabled());
    rendu("depot");

    modele.modifier([](ValeursEnregistreur& v) {
        v.depotEnCours = false;
        v.depotEnEchec = true;
        v.source = Captation::SourceCaptation::microSeul;
    });
    // After a failure the retry button takes the place of « Pause ». Stopping is possible again,
    // but the source remains locked.
    ASSERT_TRUE(pied.bouton(u"Réessayer le dépôt"_qs));
    EXPECT_FALSE(pied.bouton(u"Pause"_qs));
    EXPECT_TRUE(pied.bouton(u"Arrêter l'enregistrement"_qs)->isEnabled());
    EXPECT_FALSE(pied.vueSource()->parentWidget()->isEnabled());
    EXPECT_FALSE(pied.vumetre()->deuxVoies());
    pied.bouton(u"Réessayer le dépôt"_qs)->click();
    EXPECT_EQ(reessais, 1);
    rendu("depot-echec");

    // Au repos, sans durée servie ni langue : les ondes seules et la source.
    modele.modifier([](ValeursEnregistreur& v) { v = {}; });
    PiedDeTranscription::Entrees r;
    r.enDirect = false;
    r.actifReprendre = false;
    r.aideReprendre = u"Un enregistrement est en cours dans « Budget »."_qs;
    PiedDeTranscription repos(modele, r);
    repos.resize(640, 56);
    // Resuming is refused here by the entries, not by the model; the reason they give becomes the
    // button's tooltip in place of the usual shortcut.
    EXPECT_FALSE(repos.bouton(u"Reprendre"_qs)->isEnabled());
    EXPECT_EQ(repos.bouton(u"Reprendre"_qs)->toolTip(), r.aideReprendre);
    EXPECT_FALSE(repos.bouton(u"Arrêter l'enregistrement"_qs));
    EXPECT_FALSE(repos.vueLangue());
    EXPECT_TRUE(repos.vueSource()->parentWidget()->isEnabled());
    for (Aspect a : {Aspect::clair, Aspect::sombre})
        rendre(&repos, u"pied-repos"_qs, a, QSize(680, 88));
}

// Les menus du pied gardent leurs libellés entiers : à côté des commandes
// quand ils y tiennent (le vumètre cédant d'abord), sinon sur une seconde
// rangée ; là seulement, trop serrés, ils s'abrègent, la langue d'abord.
TEST_F(VuesDuDock, LesMenusDuPiedGardentLeursLibellesEntiers) {
    ModeleEnregistreur modele;
    modele.modifier([](ValeursEnregistreur& v) {
        v.noteId = u"n1"_qs;
        v.source = Captation::SourceCaptation::applications;
        v.langues = {{u"fr-FR"_qs, u"Français (France)"_qs, true}, {u"en-US"_qs, u"Anglais (États-Unis)"_qs, true}};
        v.nomDeLaLangue = u"Anglais (États-Unis)"_qs;
    });
    modele.jauge().definirDuree(7);
    PiedDeTranscription::Entrees e;
    e.enDirect = true;
    PiedDeTranscription pied(modele, e);
    pied.show();
    ASSERT_TRUE(pied.vueSource() && pied.vueLangue());
    // The natural widths are read before any resize. They depend on the fonts, so the cases below
    // are built from them rather than from fixed numbers.
    const int naturelle = pied.sizeHint().width();
    const int source = pied.vueSource()->sizeHint().width();
    const int langue = pied.vueLangue()->sizeHint().width();
    // What the meter can give up before the menus have to move to the second row.
    const int souple = pied.vumetre()->maximumWidth() - pied.vumetre()->minimumWidth();
    struct Cas {
        const char* nom;
        int largeur;
        bool deuxRangees;
        bool entiers;
    };
    // The second and third cases are one point apart, on each side of the change to two rows. The
    // last is 20 points short of what the second row needs for both menus side by side, so one of
    // them must be shortened.
    for (const Cas& c : {Cas{"naturelle", naturelle, false, true},
                         // Le vumètre cède tout ce qu'il peut : une rangée encore.
                         Cas{"vumetre-serre", naturelle - souple, false, true},
                         Cas{"un-point-de-moins", naturelle - souple - 1, true, true},
                         // La fenêtre d'une note, 500 points.
                         Cas{"fenetre-de-note", 440, true, true},
                         Cas{"etroite", 2 * PiedDeTranscription::kMarge + source + 8 + langue - 20, true, false}}) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(pied.surDeuxRangees(c.largeur), c.deuxRangees);
        // The height follows from the width: the foot gains the height of the menu row exactly
        // when it needs two rows. The test then applies that height itself, as a layout would.
        const int hauteur = pied.heightForWidth(c.largeur);
        EXPECT_EQ(hauteur, c.deuxRangees ? PiedDeTranscription::kHauteur + PiedDeTranscription::kHauteurDesMenus
                                         : PiedDeTranscription::kHauteur);
        pied.resize(c.largeur, hauteur);
        // The menus and the buttons may have different parents, so all the rectangles are brought
        // into the foot's coordinates before being compared.
        const QRect s(pied.vueSource()->mapTo(&pied, QPoint(0, 0)), pied.vueSource()->size());
        const QRect l(pied.vueLangue()->mapTo(&pied, QPoint(0, 0)), pied.vueLangue()->size());
        EXPECT_EQ(s.width() == source && l.width() == langue, c.entiers) << s.width() << " " << l.width();
        // Ni coupés par le bord, ni l'un sur l'autre, ni sur les commandes.
        EXPECT_TRUE(pied.rect().contains(s) && pied.rect().contains(l));
        EXPECT_FALSE(s.intersects(l));
        for (const char* nom : {"Pause", "Arrêter l'enregistrement", "Replier la transcription"}) {
            QAbstractButton* b = pied.bouton(QString::fromUtf8(nom));
            ASSERT_TRUE(b) << nom;
            const QRect r(b->mapTo(&pied, QPoint(0, 0)), b->size());
            EXPECT_TRUE(pied.rect().contains(r)) << nom;
            EXPECT_FALSE(r.intersects(s) || r.intersects(l)) << nom;
        }
        if (!c.entiers) {
            // Trop serrés, la langue cède d'abord, la source reste entière tant qu'elle le peut.
            EXPECT_EQ(s.width(), source);
        }
    }
    pied.resize(440, pied.heightForWidth(440));
    for (Aspect a : {Aspect::clair, Aspect::sombre})
        rendre(&pied, u"pied-deux-rangees"_qs, a, QSize(472, 124));
}

// Un long direct défile dans la barre du programme : ni flèche à un bout ni à
// l'autre, la poignée sur toute la course.
TEST_F(VuesDuDock, LaTranscriptionDefileDansLaBarreDuProgramme) {
    ModeleEnregistreur modele;
    modele.modifier([](ValeursEnregistreur& v) {
        v.noteId = u"n1"_qs;
        v.sourceDeLaSeance = u"applications"_qs;
        v.debut = QDateTime(QDate(2025, 3, 12), QTime(10, 30));
        // Fourteen passages are far more than a height of 420 can show, so the bar must appear.
        // One in two has its channel, the others only their speaker's name.
        for (int i = 0; i < 14; ++i)
            v.tours.append({QUuid::createUuid(), i % 2 ? u"Moi"_qs : u"Eux"_qs,
                            u"Passage %1 : on reprend le budget du trimestre, poste par poste."_qs.arg(i),
                            i % 2 ? std::optional<QString>(u"micro"_qs) : std::nullopt});
    });
    PanneauTranscriptionDeBarre::Entrees e;
    e.noteId = u"n1"_qs;
    e.enDirect = true;
    e.avecPied = true;
    PanneauTranscriptionDeBarre p(modele, e);
    p.resize(460, 420);
    p.show();
    QApplication::processEvents();
    QScrollBar* barre = p.defilement()->verticalScrollBar();
    // The layout may take several turns of the event loop to settle, so the test waits for a bar
    // that is visible and has a range, rather than for a fixed number of turns.
    ASSERT_TRUE(Tests::attendreQue([&] { return barre->isVisible() && barre->maximum() > 0; }));
    // The style is questioned directly with a description of the bar filled in by hand, since the
    // bar's own method for this is protected.
    QStyleOptionSlider o;
    o.initFrom(barre);
    o.orientation = Qt::Vertical;
    o.minimum = barre->minimum();
    o.maximum = barre->maximum();
    o.pageStep = barre->pageStep();
    o.sliderPosition = o.sliderValue = barre->value();
    o.subControls = QStyle::SC_All;
    // An empty rectangle means the style keeps no room for the arrow.
    for (const auto partie : {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine})
        EXPECT_TRUE(barre->style()->subControlRect(QStyle::CC_ScrollBar, &o, partie, barre).isEmpty()) << partie;
    const QRect course = barre->style()->subControlRect(QStyle::CC_ScrollBar, &o, QStyle::SC_ScrollBarGroove, barre);
    EXPECT_GE(course.height(), barre->height() - 8);
    for (Aspect a : {Aspect::clair, Aspect::sombre})
        rendre(&p, u"transcription-longue"_qs, a, QSize(500, 460));
}

TEST_F(VuesDuDock, LePanneauDeLaTranscriptionEnDirect) {
    ModeleEnregistreur modele;
    modele.modifier([](ValeursEnregistreur& v) {
        v.noteId = u"n1"_qs;
        v.sourceDeLaSeance = u"applications"_qs;
        v.debut = QDateTime(QDate(2025, 3, 12), QTime(10, 30));
        v.tours = {{QUuid::createUuid(), u"Eux"_qs, u"Bonjour à tous, on commence par le budget."_qs, std::nullopt},
                   {QUuid::createUuid(), u"Moi"_qs, u"Oui, j'ai les chiffres du trimestre."_qs, u"micro"_qs}};
        v.enCours = {{u"Eux"_qs, u"Parfait, allez-y"_qs}};
    });
    PanneauTranscriptionDeBarre::Entrees e;
    e.noteId = u"n1"_qs;
    e.enDirect = true;
    e.avecPied = true;
    e.actifReprendre = true;
    int replis = 0;
    e.replier = [&] { ++replis; };
    PanneauTranscriptionDeBarre p(modele, e);
    p.resize(460, 520);
    // Two finished turns and one text in progress make three bubbles, but only two speakers,
    // because « Eux » appears twice.
    EXPECT_EQ(p.bulles().size(), 3);
    EXPECT_EQ(p.titre(), u"Transcription · 2 intervenants"_qs);
    // The served number replaces the live count in the title when it is larger.
    p.definirIntervenantsServis(3);
    EXPECT_EQ(p.titre(), u"Transcription · 3 intervenants"_qs);
    for (Aspect a : {Aspect::clair, Aspect::sombre})
        rendre(&p, u"transcription-direct"_qs, a, QSize(500, 560));
    // La recherche : la loupe ouvre le champ, Échap le ferme et le vide.
    EXPECT_FALSE(p.recherche());
    p.boutonRecherche()->click();
    EXPECT_TRUE(p.recherche());
    EXPECT_EQ(p.boutonRecherche()->toolTip(), u"Fermer la recherche"_qs);
    p.champ()->setText(u"BUDGET"_qs);
    QKeyEvent echap(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape is sent to the field, which has the focus in real use. Closing also clears the
    // filter, otherwise passages would stay hidden with no field on screen to explain it.
    QApplication::sendEvent(p.champ(), &echap);
    EXPECT_FALSE(p.recherche());
    EXPECT_EQ(p.filtre(), QString());
    p.boutonRecherche()->click();
    p.champ()->setText(u"x"_qs);
    // The second click on the button must clear the text too, just as Escape does.
    p.boutonRecherche()->click();
    EXPECT_EQ(p.filtre(), QString());
    p.boutonRepli()->click();
    EXPECT_EQ(replis, 1);
    // Hors direct : ni bulle ni intervenant du direct.
    PanneauTranscriptionDeBarre::Entrees repos = e;
    // The model still holds the live turns; only the entries say that this panel is not live, and
    // that is enough to show none of them.
    repos.enDirect = false;
    repos.intervenantsServis = 1;
    PanneauTranscriptionDeBarre q(modele, repos);
    EXPECT_TRUE(q.bulles().isEmpty());
    EXPECT_EQ(q.titre(), u"Transcription · 1 intervenant"_qs);
    repos.intervenantsServis = 0;
    // With no known speaker the title has no count at all, rather than « 0 intervenant ».
    EXPECT_EQ(PanneauTranscriptionDeBarre(modele, repos).titre(), u"Transcription"_qs);
}

TEST_F(VuesDuDock, LesLignesDEtat) {
    int agis = 0;
    // A label without an action gives no button: there would be nothing to do on a click.
    LigneEtatDock sansAgir(u"Transcription en cours"_qs, true, true, u"Réessayer"_qs, {});
    EXPECT_FALSE(sansAgir.bouton());
    EXPECT_TRUE(qobject_cast<Rouet*>(sansAgir.marque()));  // le rouet l'emporte sur le problème
    LigneEtatDock probleme(
        u"La transcription a échoué. Le texte de l'erreur peut être long et passer sur plusieurs "
        u"lignes sans jamais couper le bouton du remède."_qs,
        false, true, u"Réessayer"_qs, [&] { ++agis; });
    ASSERT_TRUE(probleme.bouton());
    probleme.bouton()->click();
    EXPECT_EQ(agis, 1);
    EXPECT_TRUE(qobject_cast<SymboleVue*>(probleme.marque()));

    QList<Captation::ActionAlerte> actions;
    const auto alerte = Captation::AlerteCaptation::depotEnEchec(u"Le service n'a pas répondu."_qs);
    LigneEtatCaptation captation(alerte, [&](Captation::ActionAlerte a) { actions << a; });
    // The button exists exactly when the alert offers an action. The test asks the alert itself,
    // and so remains right if the action of this case changes.
    ASSERT_EQ(alerte.action().has_value(), captation.bouton() != nullptr);
    if (captation.bouton()) {
        captation.bouton()->click();
        EXPECT_EQ(actions, (QList<Captation::ActionAlerte>{*alerte.action()}));
        EXPECT_EQ(captation.bouton()->text(), Captation::libelle(*alerte.action()));
    }
    // The level of the alert is also given in words, so it does not depend on the colour or the
    // symbol.
    EXPECT_EQ(captation.accessibleDescription(), u"Problème"_qs);
    LigneEtatCaptation info(Captation::AlerteCaptation::reprise(), {});
    EXPECT_EQ(info.accessibleDescription(), u"Information"_qs);

    int autorisations = 0;
    LigneEtatQuiParle relancer({OptionQuiParle::Ligne::Cas::aRelancer, u"zoom"_qs}, [&] { ++autorisations; });
    // Of these two lines, only the one about permission offers a button; asking to relaunch the
    // application is information alone.
    EXPECT_FALSE(relancer.bouton());
    LigneEtatQuiParle autoriser({OptionQuiParle::Ligne::Cas::accordAVerifier, {}}, [&] { ++autorisations; });
    ASSERT_TRUE(autoriser.bouton());
    EXPECT_EQ(autoriser.bouton()->text(), u"Autoriser"_qs);
    autoriser.bouton()->click();
    EXPECT_EQ(autorisations, 1);

    // L'heure de la ligne de méta se lit dans le fuseau de l'appareil : ici, Paris.
    Plateforme::FuseauFixe paris{"Europe/Paris"};
    Plateforme::Fuseau::installer(&paris);
    // The guard is declared after the time zone, so it runs first on leaving: the zone is
    // uninstalled before the object is destroyed, even when an ASSERT ends the test early.
    const auto remettre = qScopeGuard([] { Plateforme::Fuseau::installer(nullptr); });
    LigneMeta meta(NoteBarre::metaDeNote({}, u"2025-03-12T09:30:00Z"_qs, 0, 2, true,
                                         QDateTime(QDate(2025, 3, 12), QTime(12, 0), Qt::UTC)),
                   12);
    // Paris is one hour ahead of UTC on 12 March, so 09:30 becomes 10:30. The 2 recordings passed
    // in and the one in progress make 3.
    EXPECT_EQ(meta.texte(), u"Mercredi 12 mars · 10:30 · 3 enregistrements · en cours"_qs);
    EXPECT_EQ(LigneMeta({}, 12).texte(), QString());

    for (Aspect a : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(a);
        auto* pile = new QVBoxLayout(&f);
        pile->setContentsMargins(16, 16, 16, 16);
        pile->setSpacing(8);
        pile->addWidget(new LigneEtatDock(u"Transcription en cours"_qs, true, false, {}, {}, &f));
        pile->addWidget(new LigneEtatDock(
            probleme.texte()->text(), false, true, u"Réessayer"_qs, [] {}, &f));
        pile->addWidget(new LigneEtatCaptation(
            alerte, [](Captation::ActionAlerte) {}, &f));
        pile->addWidget(new LigneEtatCaptation(Captation::AlerteCaptation::aucunMicro(), {}, &f));
        pile->addWidget(new LigneEtatCaptation(Captation::AlerteCaptation::reprise(), {}, &f));
        pile->addWidget(new LigneEtatQuiParle(
            {OptionQuiParle::Ligne::Cas::aAutoriser, {}}, [] {}, &f));
        pile->addWidget(new LigneMeta(
            meta.texte().isEmpty()
                ? QList<NoteBarre::MorceauDeMeta>{}
                : NoteBarre::metaDeNote({}, u"2025-03-12T09:30:00Z"_qs, 0, 2, true, QDateTime::currentDateTime()),
            12, &f));
        pile->addWidget(
            mentionDuDock(u"L'enregistrement s'ajoute à cette note. Le son ne quitte l'ordinateur qu'au "
                          u"dépôt."_qs,
                          &f));
        pile->addWidget(new PointsDAttente(&f));
        auto* sources = new ListeSources(Captation::SourceCaptation::applications,
                                         {{Captation::CleApplication(u"zoom"_qs), u"Zoom"_qs}}, {}, &f);
        pile->addWidget(sources);
        f.resize(520, 640);
        Rendus::ecrire(&f, u"dock-lignes-"_qs + Rendus::nomAspect(a));
    }
}

// The list reports the source of the row that was clicked and leaves the decision to its owner.
// The callback here only notes the value, which is why the first row is still the one described as
// « Choisie » after a click on the third.
TEST_F(VuesDuDock, LaListeDesSourcesEcritLaRangeePressee) {
    QList<Captation::SourceCaptation> ecrites;
    ListeSources l(Captation::SourceCaptation::microSeul, {}, [&](Captation::SourceCaptation s) { ecrites << s; });
    ASSERT_EQ(l.rangees().size(), 3);
    l.rangees()[0]->click();  // la rangée choisie s'écrit aussi
    l.rangees()[2]->click();
    EXPECT_EQ(ecrites, (QList<Captation::SourceCaptation>{Captation::SourceCaptation::microSeul,
                                                          Captation::SourceCaptation::toutLeMac}));
    EXPECT_EQ(l.rangees()[0]->accessibleDescription(), u"Choisie"_qs);
    EXPECT_EQ(l.rangees()[1]->toolTip(), descriptionDe(Captation::SourceCaptation::applications));
}

TEST_F(VuesDuDock, LeFondDuDockEtSaMargeBasse) {
    struct {
        bool jusquAuBas;
        double marge;
        double attendu;
    } cas[] = {{true, 20, 0}, {true, 12, 8}, {true, 0, 8}, {true, 28, -8}, {false, 28, 8}};
    for (const auto& c : cas) {
        FondDeDock f(new QWidget, c.jusquAuBas);
        f.definirMargeSysteme(c.marge);
        EXPECT_EQ(f.margeBas(), c.attendu) << c.marge;
        EXPECT_EQ(f.layout()->contentsMargins().top(), 24);
    }
}

TEST_F(VuesDuDock, LaLectureDesNomsEtLeChoixDuMicro) {
    Rendus::Feuille vue(Aspect::clair);
    int demandes = 0;
    QList<OptionQuiParle::Geste> gestes;
    PropositionDeLecture p(
        &vue, [&] { ++demandes; }, [&](QList<OptionQuiParle::Geste> g) { gestes = g; });
    // « autoriser » asks for permission directly; « activer » first goes through a confirmation,
    // and nothing is requested or changed until it is given.
    p.proposer(OptionQuiParle::Proposition::autoriser);
    EXPECT_EQ(demandes, 1);
    EXPECT_FALSE(p.confirmationPresentee());
    p.proposer(OptionQuiParle::Proposition::activer);
    EXPECT_TRUE(p.confirmationPresentee());
    EXPECT_EQ(demandes, 1);  // rien n'est demandé avant la confirmation
    p.confirmer();
    using G = OptionQuiParle::Geste;
    // The order is part of the result: the setting is written first, then permission is asked for,
    // and reading resumes last.
    EXPECT_EQ(gestes, (QList<G>{{G::Cas::poserLeReglage, true},
                                {G::Cas::demanderLAccord, false},
                                {G::Cas::reprendreLaLecture, false}}));
    EXPECT_FALSE(p.confirmationPresentee());

    ModeleEnregistreur modele;
    QList<std::optional<QString>> choisis;
    // Plays the recorder's part: it keeps the choice and withdraws the request. Withdrawing it
    // matters, because this flag is what opened the panel.
    modele.gestes.choisirMicro = [&](std::optional<QString> uid) {
        choisis << uid;
        modele.modifier([&](ValeursEnregistreur& v) {
            v.microChoisi = uid;
            v.choixMicroDemande = false;
        });
    };
    modele.modifier([](ValeursEnregistreur& v) {
        // Two microphones with the same name: only the identifier can tell which one is chosen.
        v.micros = {{u"u1"_qs, u"Casque"_qs}, {u"u2"_qs, u"Casque"_qs}};
        v.microChoisi = u"u2"_qs;
    });
    QWidget ancre;
    ancre.resize(200, 40);
    ancre.show();
    AncreDuChoixDuMicro anc(&ancre, modele);
    EXPECT_FALSE(anc.ouvert());
    modele.modifier([](ValeursEnregistreur& v) { v.choixMicroDemande = true; });
    ASSERT_TRUE(anc.ouvert());
    ChoixDuMicro choix(modele);
    // One box for no particular microphone, then one for each of the two. The chosen « u2 » is
    // therefore the third, and clicking the first reports an empty choice.
    ASSERT_EQ(choix.cases().size(), 3);
    EXPECT_FALSE(choix.cases()[0]->isChecked());
    EXPECT_TRUE(choix.cases()[2]->isChecked());
    choix.cases()[2]->click();  // décocher la case cochée : rien
    EXPECT_TRUE(choisis.isEmpty());
    choix.cases()[0]->click();
    EXPECT_EQ(choisis, (QList<std::optional<QString>>{std::nullopt}));
    // The panel may close on a later turn of the event loop, so the events are run before checking
    // it.
    QApplication::processEvents();
    EXPECT_FALSE(anc.ouvert());  // un choix referme le volet
}

TEST_F(VuesDuDock, LaTranscriptionServieAvantLeDirect) {
    ModeleEnregistreur modele;
    modele.modifier([](ValeursEnregistreur& v) {
        v.noteId = u"n1"_qs;
        v.enCours = {{u"Moi"_qs, u"Et pour le budget ?"_qs}};
    });
    PanneauTranscriptionDeBarre::Entrees e;
    e.noteId = u"n1"_qs;
    e.aUneTranscription = true;
    e.enDirect = true;
    QStringList renommes;
    e.renommer = [&](const QString& nom) { renommes << nom; };
    // The reading is a coroutine that finishes at once. Its lambda captures nothing, which matters
    // for a coroutine: captures stay in the lambda object and do not follow the suspended task.
    e.lireServie = [](qint64, qint64) -> QCoro::Task<TranscriptionServie> {
        TranscriptionServie s;
        s.intervenants = 3;
        s.tours = {{u"gauche"_qs, u"Alice Martin"_qs, true, u"Le budget avance."_qs, 0, u"10:00"_qs, 0, true},
                   {u"droite"_qs, u"Moi"_qs, true, u"Très bien."_qs, 4, u"10:01"_qs, 0, false},
                   {u"gauche"_qs, u""_qs, false, u"Sans locuteur."_qs, 8, std::nullopt, 0, false}};
        co_return s;
    };
    PanneauTranscriptionDeBarre p(modele, e);
    // Lets the reading started by the panel finish and its turns arrive before they are checked.
    QApplication::processEvents();
    ASSERT_EQ(p.toursServis().size(), 3);
    EXPECT_EQ(p.titre(), u"Transcription · 3 intervenants"_qs);
    // The served turns come first and the live text follows, in a single list.
    EXPECT_EQ(p.textesMontres(), (QStringList{u"Le budget avance."_qs, u"Très bien."_qs, u"Sans locuteur."_qs,
                                              u"Et pour le budget ?"_qs}));
    EXPECT_EQ(p.entreeRenommer(p.toursServis()[0]), u"Renommer « Alice Martin » (lu à l'écran)\u2026"_qs);
    // The third turn has no speaker, so there is no name to rename.
    EXPECT_FALSE(p.entreeRenommer(p.toursServis()[2]));
    // Le filtre, sans casse ni accents, garde les passages et les bulles qui le contiennent.
    p.boutonRecherche()->click();
    p.champ()->setText(u"BUDGÉT"_qs);
    EXPECT_EQ(p.textesMontres(), (QStringList{u"Le budget avance."_qs, u"Et pour le budget ?"_qs}));
    // None of the texts contains « alice »: the passage is kept because the filter also searches
    // the speaker's name.
    p.champ()->setText(u"alice"_qs);
    EXPECT_EQ(p.textesMontres(), (QStringList{u"Le budget avance."_qs}));
    // Sans action de renommage, pas d'entrée.
    e.renommer = nullptr;
    PanneauTranscriptionDeBarre sans(modele, e);
    QApplication::processEvents();
    // Makes sure the turns have arrived; otherwise the missing entry would prove nothing, and
    // taking the first turn would read past an empty list.
    ASSERT_FALSE(sans.toursServis().isEmpty());
    EXPECT_FALSE(sans.entreeRenommer(sans.toursServis()[0]));
}
