// L'écran d'accueil, hors écran, contre la doublure : le squelette avant la
// réponse, puis chaque section (une liste vide dit la phrase servie, une liste
// pleine jamais), l'image de l'heure seulement pour les douze clés, la ligne
// du contexte seulement quand elle n'est pas vide, les rangées qui mènent aux
// actions de l'hôte ; rendus en clair et en sombre.

#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/AccueilView/AccueilView.h"
#include "UI/AccueilView/FeuillePreferencesDAgenda.h"
#include "UI/AccueilView/PiecesDAccueil.h"
#include "UI/AccueilView/SectionAVenir.h"
#include "UI/Application/EtatBarreDesMenus.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/CommandesFlottantes.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Cadres/EnteteEcran.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/IconeDeNoteVue.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/MarqueQuorel.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Racine/DestinationLaterale.h"
#include "UI/RechercheGlobaleView/RechercheGlobaleView.h"
#include "UI/Typographie.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/FonduDuSurvol.h"
#include "tests/UI/Rendus.h"

#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;

namespace {

// One pass may post new layout, show or repaint events that only the next pass delivers, so three
// passes let the geometry settle before a test measures or searches. Objects released with
// deleteLater are not freed here: their DeferredDelete events stay pending without a running event
// loop.
void tours() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The visibility is judged relative to w, so a text counts even if w itself or one of its parents
// is not shown. Cut lines give their full text, not the shortened one on screen, so an ellipsis
// never makes a search fail. The Texte labels come first and the cut lines after them: the list is
// not in reading order and suits contains or count, not positions.
QStringList textesDe(const QWidget* w) {
    QStringList t;
    for (const Texte* x : w->findChildren<Texte*>())
        if (x->isVisibleTo(w))
            t << x->text();
    for (const LigneCoupee* x : w->findChildren<LigneCoupee*>())
        if (x->isVisibleTo(w))
            t << x->texte();
    return t;
}

// The three phrases for empty lists are served even though the lists are full, which lets a test
// prove that the page leaves them out. The two notes differ on purpose: n1 has a folder and no
// icon, n2 an icon and no folder, and both share one group.
J accueilPlein(const std::string& illustration, const std::string& contexte) {
    return {{"salut", "Bonjour Zoé"},
            {"contexte", contexte},
            {"illustration", illustration},
            {"notes",
             J::array({{{"id", "n1"}, {"titre", "Comité de pilotage"}, {"dossier", "Réunions"}, {"quand", "10:42"},
                        {"groupe", "Aujourd'hui"}},
                       {{"id", "n2"}, {"titre", "Budget 2027"}, {"icone", "📊"}, {"quand", "hier"},
                        {"groupe", "Aujourd'hui"}}})},
            {"discussions", J::array({{{"id", "c9"}, {"titre", "Plan de la rentrée"}, {"meta", "3 messages"},
                                       {"quand", "lun."}}})},
            {"projets", J::array({{{"id", "p1"}, {"nom", "Appel à projets"}, {"meta", "4 discussions"}}})},
            {"vides",
             {{"notes", "Aucune note pour l'instant."},
              {"discussions", "Aucune discussion pour l'instant."},
              {"projets", "Aucun projet pour l'instant."}}}};
}

// The extra keys are copied last, so one that repeats id, titre or quand replaces the value given
// as an argument.
J evenement(const std::string& id, const std::string& titre, const std::string& quand, J plus = J::object()) {
    J e = {{"id", id}, {"titre", titre}, {"quand", quand}};
    for (auto it = plus.begin(); it != plus.end(); ++it)
        e[it.key()] = it.value();
    return e;
}

// Le bloc d'agenda des jours : aujourd'hui une réunion en cours avec visio, puis une à préparer.
J agendaDesJours(std::optional<J> fenetre = std::nullopt) {
    // Only e1 carries a visio address, so a link opened from this agenda can come from no other
    // meeting. The three meetings spread over two days are what the counts of rows and buttons
    // further down rest on.
    J a = {{"etat", "connecte"},
           {"source", "google"},
           {"jours",
            J::array({{{"jour", "aujourd'hui"},
                       {"numero", "19"},
                       {"mois", "déc."},
                       {"jourCourt", "sam."},
                       {"evenements",
                        J::array({evenement("e1", "Point d'équipe", "10:00 – 10:30",
                                            {{"enCours", true}, {"visio", "https://visio.example.org/p"},
                                             {"couleur", "#3366CC"}}),
                                  evenement("e2", "Revue du budget", "14:00 – 15:00", {{"geste", "preparer"}})})}},
                      {{"jour", "demain"},
                       {"numero", "20"},
                       {"mois", "déc."},
                       {"jourCourt", "dim."},
                       {"evenements", J::array({evenement("e3", "Déjeuner", "12:00", {{"geste", "demarrer"}})})}}})}};
    // Without a window the key is left out altogether, not served as null: the header then has no
    // button to show, and the tests of the bare section count on that.
    if (fenetre)
        a["fenetre"] = *fenetre;
    return a;
}

}  // namespace

// Fixture that opens the home screen in a window of its own and plays the host: the closures
// placed on the window note in lists and a counter what the screen asks for. Those records are
// emptied by nothing but a new fixture, so a test that calls ouvrir several times adds to the same
// lists.
class AccueilViewTest : public BancSession {
protected:
    // Reduced motion keeps animations from being caught halfway by the renders and the checks. The
    // requests are forgotten after connecting, so that those a test counts are the ones made since
    // the session was opened.
    void SetUp() override {
        BancSession::SetUp();
        Marque::enregistrerPolices();
        Theme::definirMouvementReduit(true);
        connecter();
        serveur.oublierRequetes();
    }
    // The window goes first, while the session its view was built on is still there; the base
    // class is torn down last. Reduced motion is a setting of the whole process and would
    // otherwise follow into the next tests.
    void TearDown() override {
        fenetre.reset();
        QApplication::processEvents();
        Theme::definirMouvementReduit(false);
        BancSession::TearDown();
    }
    // Opens a fresh window and returns its view, which the window owns: the pointer dies at the
    // next call or in TearDown. The argument colonnes decides both the layout and which host
    // actions exist, and so whether a click leaves through the host or pushes a screen inside the
    // view. Whatever the server must answer has to be deposited before the call, since the view
    // loads on opening.
    AccueilView* ouvrir(Aspect aspect = Aspect::clair, QSize taille = {1000, 1200}, bool attendrePret = true,
                        bool colonnes = true) {
        // The former window and its view are destroyed before the new ones are built, so two home
        // screens never listen to the same session at once.
        fenetre.reset();
        QApplication::processEvents();
        fenetre = std::make_unique<Rendus::Feuille>(aspect, &Palette::fond);
        // The poses are laid on the window before the view is created, so it finds its layout and
        // its host actions in place from the start.
        Chrome::poser(fenetre.get(), &Chrome::Poses::colonneDeDetail, colonnes);
        if (colonnes)
            Chrome::poser(fenetre.get(), &Chrome::Poses::allerA,
                          std::function<void(const DestinationLaterale&)>(
                              [this](const DestinationLaterale& d) { allees.append(d); }));
        else
            Chrome::poser(fenetre.get(), &Chrome::Poses::allerALOnglet,
                          std::function<void(Onglet)>([this](Onglet o) { onglets.append(o); }));
        Chrome::poser(fenetre.get(), &Chrome::Poses::ouvrirNote,
                      std::function<void(const QString&)>([this](const QString& id) { notes << id; }));
        // In the compact layout this action is deliberately missing: with no host to open a
        // thread, the view has to push the discussion on its own stack, which the compact tests
        // check.
        if (colonnes)
            Chrome::poser(fenetre.get(), &Chrome::Poses::ouvrirFil,
                          std::function<void(const FilAOuvrir&)>([this](const FilAOuvrir& f) { fils.append(f); }));
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        auto* barre = new BarreDeFenetre;
        l->addWidget(barre);
        Chrome::poser(fenetre.get(), &Chrome::Poses::barre, QPointer<BarreDeFenetre>(barre));
        auto* vue = new AccueilView(*session, [this] { ++nouvellesNotes; });
        l->addWidget(vue, 1);
        fenetre->resize(taille);
        fenetre->show();
        if (attendrePret) {
            // An EXPECT and not an ASSERT, because the fatal form can only be used in a function
            // that returns void. After a timeout the call still returns the view, and the test is
            // marked as failed.
            EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele().etat().valeur() != nullptr; }));
        }
        tours();
        return vue;
    }

    // Owns the window, its bar and the view; the raw pointers held by the tests are valid only as
    // long as it is not reset.
    std::unique_ptr<Rendus::Feuille> fenetre;
    QList<DestinationLaterale> allees;
    QList<FilAOuvrir> fils;
    QList<Onglet> onglets;
    QStringList notes;
    int nouvellesNotes = 0;
};

TEST_F(AccueilViewTest, leSqueletteAvantLaReponsePuisLaPage) {
    ReponseScriptee lent;
    lent.garderLaReponse = true;
    // The delay leaves time to look at the screen before the answer. The view is therefore opened
    // without waiting for its data, otherwise the skeleton would already be gone when ouvrir
    // returns.
    lent.delai = 400ms;
    serveur.scripter("GET", "/api/assistant/accueil", lent);
    AccueilView* vue = ouvrir(Aspect::clair, {1000, 900}, false);
    EXPECT_NE(vue->findChild<FantomeDAccueil*>(QStringLiteral("fantome")), nullptr);
    EXPECT_EQ(vue->findChild<QWidget*>(QStringLiteral("page")), nullptr);
    // The page is built when the answer arrives, so its mere presence under this name marks the
    // end of loading.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->findChild<QWidget*>(QStringLiteral("page")) != nullptr; }));
}

// Two answers go through the same checks, one with full lists and one with empty lists. Each case
// names the texts that must be on the page and those that must not, so a phrase shown next to a
// full list fails just as a missing title does.
TEST_F(AccueilViewTest, chaqueSectionEtSesPhrasesVides) {
    struct Cas {
        const char* nom;
        J accueil;
        bool image;
        bool contexte;
        QStringList presents, absents;
    };
    // Starts from the full answer and empties only the lists, so the phrases for empty lists
    // remain served and the context is empty.
    J vide = accueilPlein("minuit", "");
    vide["notes"] = J::array();
    vide["discussions"] = J::array();
    vide["projets"] = J::array();
    const Cas cas[] = {
        {"plein", accueilPlein("tasse", "Trois réunions aujourd'hui."), true, true,
         {u"Comité de pilotage"_qs, u"Réunions"_qs, u"10:42"_qs, u"Plan de la rentrée"_qs, u"3 messages"_qs,
          u"Aujourd'hui"_qs, u"Appel à projets"_qs},
         {u"Aucune note pour l'instant."_qs, u"Aucune discussion pour l'instant."_qs,
          u"Aucun projet pour l'instant."_qs}},
        {"vide", vide, false, false,
         {u"Aucune note pour l'instant."_qs, u"Aucune discussion pour l'instant."_qs,
          u"Aucun projet pour l'instant."_qs},
         {u"Comité de pilotage"_qs}},
    };
    for (const Cas& c : cas) {
        // The answer is replaced before the window is reopened; the view of the previous case has
        // been destroyed and cannot load this one.
        serveur.deposer("/accueil", c.accueil.dump());
        AccueilView* vue = ouvrir();
        QWidget* page = vue->findChild<QWidget*>(QStringLiteral("page"));
        ASSERT_NE(page, nullptr) << c.nom;
        const QStringList t = textesDe(page);
        for (const QString& p : c.presents)
            EXPECT_TRUE(t.contains(p)) << c.nom << " " << p.toStdString();
        for (const QString& a : c.absents)
            EXPECT_FALSE(t.contains(a)) << c.nom << " " << a.toStdString();
        // The image is searched under the key tasse, served by the first case only. The second one
        // is served with minuit and so must have nothing under that name.
        EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("heure-tasse")) != nullptr, c.image) << c.nom;
        EXPECT_EQ(page->findChild<Texte*>(QStringLiteral("contexte")) != nullptr, c.contexte) << c.nom;
        if (std::string(c.nom) == "plein") {
            // Deux notes du même groupe : le titre du groupe deux fois.
            EXPECT_EQ(t.count(u"Aujourd'hui"_qs), 2);
            // Une note sans icône prend le pictogramme du document.
            auto* sans = page->findChild<RangeeDAccueil*>(QStringLiteral("note:n1"));
            // The note n1 is served without the icone key. The two searches together prove that
            // the pictogram takes the place of the icon and is not added beside it.
            ASSERT_NE(sans, nullptr);
            EXPECT_NE(sans->findChild<PictoVue*>(), nullptr);
            EXPECT_EQ(sans->findChild<IconeDeNoteVue*>(), nullptr);
        }
    }
}

// Checks the chain from key to file to widget: a known key must give a path, the path must exist
// in the program, and the view must take exactly the size asked for.
TEST_F(AccueilViewTest, lesDouzeImagesDeLHeure) {
    for (const QString& cle : Accueil::illustrations()) {
        const auto r = IllustrationDeLHeure::ressource(cle);
        ASSERT_TRUE(r) << cle.toStdString();
        EXPECT_TRUE(QFile::exists(*r)) << r->toStdString();
        // The view is created without a parent, so the test owns it and frees it at each turn.
        std::unique_ptr<QWidget> v(IllustrationDeLHeure::vue(cle, 44));
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->size(), QSize(44, 44));
    }
    // The match is exact: Tasse with a capital is refused although tasse is a valid key. A refused
    // key gives neither a path nor a widget, so the caller must be ready for null.
    for (const QString& cle : {u""_qs, u"Tasse"_qs, u"soleil"_qs}) {
        EXPECT_FALSE(IllustrationDeLHeure::ressource(cle)) << cle.toStdString();
        EXPECT_EQ(IllustrationDeLHeure::vue(cle, 64), nullptr);
    }
}

// Follows each kind of row to the record kept by the fixture. The clicks act synchronously, so the
// lists are read right after them; only the creation sheet at the end has to be waited for.
TEST_F(AccueilViewTest, lesRangeesMenentAuxActionsDeLHote) {
    serveur.deposer("/accueil", accueilPlein("tasse", "").dump());
    AccueilView* vue = ouvrir();
    vue->findChild<RangeeDAccueil*>(QStringLiteral("note:n2"))->click();
    EXPECT_EQ(notes, QStringList{u"n2"_qs});
    vue->findChild<RangeeDAccueil*>(QStringLiteral("discussion:c9"))->click();
    ASSERT_EQ(fils.size(), 1);
    EXPECT_EQ(fils[0], FilAOuvrir::existant(u"c9"_qs));
    // Opening a discussion also marks it as the one being read in the session, on top of the
    // request made to the host.
    EXPECT_EQ(session->conversationLue(), u"c9"_qs);
    vue->findChild<CarteDeProjetDAccueil*>(QStringLiteral("projet:p1"))->click();
    ASSERT_EQ(allees.size(), 1);
    EXPECT_EQ(allees[0], DestinationLaterale::projet(u"p1"_qs));
    // A section title may have no link, hence the null test. The links are told apart by their
    // text, and the size checked after the loop proves that exactly one was found and clicked.
    for (TitreDeSection* t : vue->findChildren<TitreDeSection*>())
        if (t->lien() && t->lien()->text() == u"Toutes les notes"_qs)
            t->lien()->click();
    ASSERT_EQ(allees.size(), 2);
    EXPECT_EQ(allees[1], DestinationLaterale::de(DestinationLaterale::Cas::notes));
    // « Nouvelle note » de l'en-tête : l'intention du programme, puis les notes.
    auto* bouton = fenetre->findChild<QAbstractButton*>(QStringLiteral("Nouvelle note"));
    // The button is searched from the window, which holds the bar as well as the view.
    ASSERT_NE(bouton, nullptr);
    bouton->click();
    // The counter is raised by the closure given to the view's constructor: one click must signal
    // the intention once and also lead to the notes.
    EXPECT_EQ(nouvellesNotes, 1);
    ASSERT_EQ(allees.size(), 3);
    EXPECT_EQ(allees[2], DestinationLaterale::de(DestinationLaterale::Cas::notes));
    // « Nouveau projet » ouvre la feuille de création sur l'accueil.
    for (TitreDeSection* t : vue->findChildren<TitreDeSection*>())
        if (t->lien() && t->lien()->text() == u"Nouveau projet"_qs)
            t->lien()->click();
    EXPECT_TRUE(Tests::attendreQue([&] { return vue->creation()->dialogue() != nullptr; }));
    // Still three: the creation opens over the home screen and asks the host for no navigation.
    EXPECT_EQ(allees.size(), 3);
}

// Goes through the floating field in order: blank text, typed text, suggestion, then width. The
// steps depend on one another, because the list of opened threads grows along the way and the
// message left in the session has to be cleared between two sendings.
TEST_F(AccueilViewTest, leChampFlottantEnvoieLeTexteOuLaSuggestion) {
    J accueil = accueilPlein("tasse", "");
    accueil["suggestion"] = {{"libelle", "Préparer ma semaine"}, {"consigne", "Prépare ma semaine"}};
    serveur.deposer("/accueil", accueil.dump());
    AccueilView* vue = ouvrir();
    ChampFlottant* champ = vue->champ();
    ASSERT_TRUE(champ->isVisible());
    ASSERT_NE(champ->suggestion(), nullptr);
    EXPECT_TRUE(champ->suggestion()->isVisible());
    EXPECT_FALSE(champ->envoyer()->isVisible());
    // Des espaces gardent la suggestion ; Entrée n'envoie rien.
    champ->saisie()->setFocus();
    champ->saisie()->setText(u"   "_qs);
    EXPECT_TRUE(champ->suggestion()->isVisible());
    // Calling returnPressed stands for the Enter key without going through a key event or
    // depending on the focus.
    champ->saisie()->returnPressed();
    EXPECT_TRUE(fils.isEmpty());
    // Une lettre : « Envoyer » à la place de la suggestion.
    champ->saisie()->setText(u" Où en est le budget ? "_qs);
    EXPECT_FALSE(champ->suggestion()->isVisible());
    EXPECT_TRUE(champ->envoyer()->isVisible());
    champ->saisie()->returnPressed();
    ASSERT_EQ(fils.size(), 1);
    // The thread is requested as new and carries no text of its own: the message travels through
    // the session, stripped of the spaces around it, and the field is emptied.
    EXPECT_EQ(fils[0], FilAOuvrir::nouveau(std::nullopt));
    EXPECT_EQ(session->messageAEnvoyer(), u"Où en est le budget ?"_qs);
    EXPECT_TRUE(champ->saisie()->text().isEmpty());
    // La suggestion envoie sa consigne, même avec un texte tapé.
    champ->saisie()->setText(u"autre chose"_qs);
    champ->majEnvoi();
    // Forgets the message sent just before, so the check on the suggestion's instruction can only
    // be met by the click below.
    session->definirMessageAEnvoyer(std::nullopt);
    champ->saisie()->clear();
    ASSERT_TRUE(champ->suggestion()->isVisible());
    // A letter typed and then erased hides the suggestion and must bring it back ready to be
    // clicked, since it shows only while the field holds nothing but spaces.
    champ->saisie()->setText(u"x"_qs);
    champ->saisie()->clear();
    champ->suggestion()->click();
    EXPECT_EQ(session->messageAEnvoyer(), u"Prépare ma semaine"_qs);
    EXPECT_EQ(fils.size(), 2);
    // Trop étroite pour la pilule : pas de suggestion du tout ; assez large, elle revient.
    const int juste = 40 + 246 + champ->suggestion()->sizeHint().width();
    champ->resize(juste - 1, champ->height());
    EXPECT_FALSE(champ->suggestion()->isVisible());
    champ->resize(juste, champ->height());
    EXPECT_TRUE(champ->suggestion()->isVisible());
}

// Each agenda is served inside an otherwise identical home answer, and the form chosen by the
// section is compared with the texts it really shows. The cases follow the order of fallback:
// days, else an invitation with content, else the phrase, else nothing.
TEST_F(AccueilViewTest, laSectionAVenirDansChaqueForme) {
    using G = Accueil::Forme::Genre;
    struct Cas {
        const char* nom;
        J agenda;
        G forme;
        QStringList presents;
    };
    // The phrase is served with spaces around it and must be shown without them. An invitation
    // whose three texts are empty counts as none and gives way to the phrase. An empty phrase
    // gives the form rien.
    const Cas cas[] = {
        {"jours", agendaDesJours(), G::jours, {u"Point d'équipe"_qs, u"19"_qs, u"déc."_qs, u"sam."_qs, u"Déjeuner"_qs}},
        {"phrase", J{{"etat", "connecte"}, {"jours", J::array()}, {"phrase", " Rien de prévu aujourd'hui. "}},
         G::phrase, {u"Rien de prévu aujourd'hui."_qs}},
        {"invitation",
         J{{"etat", "non_connecte"},
           {"invitation", {{"titre", "Connectez votre agenda"}, {"texte", "Vos réunions ici."}, {"bouton", "Connecter"}}}},
         G::invitation, {u"Connectez votre agenda"_qs, u"Vos réunions ici."_qs}},
        {"invitation vide", J{{"etat", "non_connecte"}, {"invitation", {{"titre", ""}, {"texte", ""}, {"bouton", ""}}},
                              {"phrase", "Aucun agenda."}},
         G::phrase, {u"Aucun agenda."_qs}},
        {"rien", J{{"etat", "connecte"}, {"jours", J::array()}, {"phrase", ""}}, G::rien, {}},
    };
    for (const Cas& c : cas) {
        J accueil = accueilPlein("tasse", "");
        accueil["agenda"] = c.agenda;
        serveur.deposer("/accueil", accueil.dump());
        AccueilView* vue = ouvrir();
        ASSERT_NE(vue->aVenir(), nullptr) << c.nom;
        EXPECT_EQ(vue->aVenir()->forme(), c.forme) << c.nom;
        const QStringList t = textesDe(vue->aVenir());
        // The title is expected in every case, the empty one included: the section stays on the
        // page even with nothing to announce.
        EXPECT_TRUE(t.contains(u"À venir"_qs)) << c.nom;
        for (const QString& p : c.presents)
            EXPECT_TRUE(t.contains(p)) << c.nom << " " << p.toStdString();
        // Sans fenêtre, l'en-tête n'a que son titre.
        EXPECT_EQ(vue->aVenir()->boutonDEntete(u"preferences"_qs), nullptr) << c.nom;
        if (c.forme == G::invitation) {
            // findChild compares object names, so this relies on the button being named after its
            // label.
            EXPECT_NE(vue->aVenir()->findChild<BoutonDeBloc*>(u"Connecter"_qs), nullptr);
        }
    }
}

TEST_F(AccueilViewTest, lesBoutonsDeLEnteteSelonLaFenetre) {
    struct Cas {
        J fenetre;
        bool aujourdhui;
        bool plusTot;
        bool plusTard;
    };
    // On page 0 nothing comes before: the button for today is absent, while the earlier arrow
    // stays but is disabled. On page 2 all three are there and active, as both a previous and a
    // next page are served.
    const Cas cas[] = {
        {J{{"page", 0}, {"suivante", 1}}, false, false, true},
        {J{{"page", 2}, {"precedente", 1}, {"suivante", 3}}, true, true, true},
    };
    for (const Cas& c : cas) {
        J accueil = accueilPlein("tasse", "");
        accueil["agenda"] = agendaDesJours(c.fenetre);
        serveur.deposer("/accueil", accueil.dump());
        AccueilView* vue = ouvrir();
        SectionAVenir* s = vue->aVenir();
        ASSERT_NE(s->boutonDEntete(u"preferences"_qs), nullptr);
        EXPECT_EQ(s->boutonDEntete(u"aujourdhui"_qs) != nullptr, c.aujourdhui) << c.fenetre.dump();
        // Both arrows are used without a null test: as soon as a window is served they must exist,
        // and only their enabled state changes.
        EXPECT_EQ(s->boutonDEntete(u"plusTot"_qs)->isEnabled(), c.plusTot) << c.fenetre.dump();
        EXPECT_EQ(s->boutonDEntete(u"plusTard"_qs)->isEnabled(), c.plusTard) << c.fenetre.dump();
    }
}

TEST_F(AccueilViewTest, leSurvolDesBoutonsDeLAgendaSeFond) {
    J accueil = accueilPlein("tasse", "");
    // Page 2 has a previous page, which is what enables the earlier arrow; on page 0 it would be
    // disabled and the hover could not be tested.
    accueil["agenda"] = agendaDesJours(J{{"page", 2}, {"precedente", 1}, {"suivante", 3}});
    serveur.deposer("/accueil", accueil.dump());
    AccueilView* vue = ouvrir();
    struct Cas {
        const char* nom;
        QAbstractButton* bouton;
        QPoint fond;  // un point du fond, hors du pictogramme et du texte
    };
    const Cas cas[] = {
        // Le haut du rond, au-dessus du pictogramme.
        {"bouton de l'en-tête", vue->aVenir()->boutonDEntete(u"plusTot"_qs), QPoint(16, 3)},
        // Le haut de la capsule d'accent, au-dessus du titre.
        {"bouton d'une réunion", vue->aVenir()->findChild<BoutonDeBloc*>(u"Démarrer et rejoindre"_qs), QPoint(40, 2)},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_NE(c.bouton, nullptr);
        ASSERT_TRUE(c.bouton->isEnabled());
        // The fade is followed at one point of the background, with time given by the test clock.
        // A point on the pictogram or the text would mix their colour with that of the hover.
        Tests::verifierLeFonduDuSurvol(c.bouton, c.fond, horloge);
    }
}

TEST_F(AccueilViewTest, unePageEnVolVoileLeContenuEnFondu) {
    Theme::definirMouvementReduit(false);  // le banc le réduit pour ses rendus
    J accueil = accueilPlein("tasse", "");
    accueil["agenda"] = agendaDesJours(J{{"page", 0}, {"suivante", 1}});
    serveur.deposer("/accueil", accueil.dump());
    // Only the route of the agenda pages is slowed down; the home answer itself arrives as usual.
    // The delay keeps the next page in flight while the fade down is checked.
    ReponseScriptee lente;
    lente.corps = agendaDesJours(J{{"page", 1}, {"precedente", 0}, {"suivante", 2}}).dump();
    lente.delai = 300ms;
    serveur.scripter("GET", "/api/assistant/accueil/agenda", lente);
    AccueilView* vue = ouvrir();
    const auto opacite = [&] { return vue->aVenir()->opaciteDuContenu(); };
    // Part de `depuis`, passe entre les deux à mi-chemin, finit à `vers`.
    const auto glisse = [&](double depuis, double vers) {
        EXPECT_DOUBLE_EQ(opacite(), depuis);
        horloge.avancer(SectionAVenir::dureeDuVoile / 2);
        EXPECT_GT(opacite(), std::min(depuis, vers));
        EXPECT_LT(opacite(), std::max(depuis, vers));
        horloge.avancer(SectionAVenir::dureeDuVoile);
        EXPECT_DOUBLE_EQ(opacite(), vers);
    };
    EXPECT_EQ(opacite(), 1);
    vue->aVenir()->boutonDEntete(u"plusTard"_qs)->click();
    // Lets the click take effect and the request leave before the first reading; the clock itself
    // does not move, so the opacity is still 1.
    laisserTourner();
    // Le voile descend de 1 à 0,6, puis remonte quand la page arrive.
    glisse(1, 0.6);
    // The arrival of the page is recognised by the button for today, absent on page 0 and present
    // on page 1.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->aVenir()->boutonDEntete(u"aujourdhui"_qs) != nullptr; }));
    glisse(0.6, 1);
}

// Follows a meeting started from the section: a note is created, then opened through the host, and
// the link of the meeting is opened too. Meanwhile no second start is possible from any button of
// the section.
TEST_F(AccueilViewTest, demarrerEtRejoindreTourneEtGeleLesAutresBoutons) {
    Plateforme::OuvreurDeLiensDouble liens;
    // The opener of links is shared by the whole program, so the double replaces it there and
    // lists the requested addresses.
    Plateforme::OuvreurDeLiens::installer(&liens);
    J accueil = accueilPlein("tasse", "");
    accueil["agenda"] = agendaDesJours();
    serveur.deposer("/accueil", accueil.dump());
    ReponseScriptee lent;
    lent.garderLaReponse = true;
    // Keeps the creation unfinished long enough to observe the spinning button and the disabled
    // ones.
    lent.delai = 300ms;
    serveur.scripter("POST", "/api/assistant/notes", lent);
    AccueilView* vue = ouvrir();
    auto boutonsDe = [&] { return vue->aVenir()->findChildren<BoutonDeBloc*>(); };
    auto* rejoindre = vue->aVenir()->findChild<BoutonDeBloc*>(u"Démarrer et rejoindre"_qs);
    ASSERT_NE(rejoindre, nullptr);
    EXPECT_EQ(rejoindre->tete(), BoutonDeBloc::Tete::pastille);
    // Four buttons for three meetings: the count makes sure that the loops below, which check
    // every button, do not run over an empty or partial list.
    EXPECT_EQ(boutonsDe().size(), 4);
    rejoindre->click();
    // Pendant la création : le bouton tourne, tous les boutons de la section sont éteints.
    auto* tourne = vue->aVenir()->findChild<BoutonDeBloc*>(u"Démarrer et rejoindre"_qs);
    ASSERT_NE(tourne, nullptr);
    EXPECT_EQ(tourne->tete(), BoutonDeBloc::Tete::rouet);
    for (BoutonDeBloc* b : boutonsDe())
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    ASSERT_TRUE(Tests::attendreQue([&] { return !vue->modele().demarrage(); }));
    // The note was opened exactly once, through the action placed by the fixture; the address
    // opened next is the one served with e1.
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(liens.ouvertes(), QList<QUrl>{QUrl(u"https://visio.example.org/p"_qs)});
    for (BoutonDeBloc* b : boutonsDe())
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    Plateforme::OuvreurDeLiens::installer(nullptr);
}

TEST_F(AccueilViewTest, laFeuilleDesPreferencesDepuisLEnTete) {
    J accueil = accueilPlein("tasse", "");
    accueil["agenda"] = agendaDesJours(J{{"page", 0}, {"suivante", 1}});
    serveur.deposer("/accueil", accueil.dump());
    // The same answer serves both themes. Each turn opens a new window and must close its sheet
    // before the next one replaces it.
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        AccueilView* vue = ouvrir(a);
        vue->aVenir()->boutonDEntete(u"preferences"_qs)->click();
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->preferences()->dialogue() != nullptr; }));
        auto* feuille = qobject_cast<FeuillePreferencesDAgenda*>(vue->preferences()->dialogue());
        ASSERT_NE(feuille, nullptr);
        // The sheet has its own model and its own loading: it may be open before its content has
        // arrived.
        ASSERT_TRUE(Tests::attendreQue([&] { return feuille->modele().etat().valeur() != nullptr; }));
        tours();
        const QStringList t = textesDe(feuille);
        // The section title is accepted in capitals or not, so the check bears on its presence and
        // not on its style.
        EXPECT_TRUE(t.contains(u"Sur cet ordinateur"_qs) || t.contains(u"SUR CET ORDINATEUR"_qs)) << t.join(u'|').toStdString();
        EXPECT_TRUE(t.contains(u"Afficher Quorel dans la zone de notification"_qs));
        EXPECT_TRUE(t.contains(u"Proposer d'enregistrer les réunions"_qs));
        // Le titre servi dans l'en-tête ; la feuille ouverte à la hauteur moyenne.
        EXPECT_EQ(feuille->entete()->titre()->text(), u"Agenda de l'accueil"_qs);
        EXPECT_EQ(feuille->accessibleName(), u"Agenda de l'accueil"_qs);
        EXPECT_TRUE(feuille->aLaMoyenne());
        Rendus::ecrire(feuille, QStringLiteral("accueil-preferences-agenda-") + Rendus::nomAspect(a));
        // Le réglage de la zone de notification changé ailleurs : l'interrupteur le suit.
        auto* barre = feuille->findChild<CarteBascule*>(u"barreDesMenus"_qs);
        ASSERT_NE(barre, nullptr);
        // This setting is shared by the whole process. The value found is kept and put back at the
        // end, and the switch is checked in both directions without an event pass: it has to
        // follow the change at once.
        const bool avant = ReglageBarreDesMenus::partage().affiche();
        EXPECT_EQ(barre->actif(), avant);
        ReglageBarreDesMenus::partage().definir(!avant);
        EXPECT_EQ(barre->actif(), !avant);
        ReglageBarreDesMenus::partage().definir(avant);
        EXPECT_EQ(barre->actif(), avant);
        Feuilles::fermer(feuille);
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->preferences()->dialogue() == nullptr; }));
    }
    // Opening and closing the preferences twice has asked the host for no navigation.
    EXPECT_TRUE(allees.isEmpty());
}

TEST_F(AccueilViewTest, laDispositionCompacteForceePousseSurSaPile) {
    J accueil = accueilPlein("tasse", "");
    accueil["agenda"] = agendaDesJours();
    serveur.deposer("/accueil", accueil.dump());
    // The compact layout comes from the pose set to false, not from the narrow width. The host
    // then offers tabs in place of destinations, and no action to open a thread.
    AccueilView* vue = ouvrir(Aspect::clair, {420, 900}, true, false);
    EXPECT_FALSE(vue->modele().enDetail());
    // Le salut servi est le titre de l'écran compact.
    EXPECT_EQ(vue->ecran()->titreGrand()->text(), u"Bonjour Zoé"_qs);
    EXPECT_EQ(vue->ecran()->barreCompacte()->titre()->text(), u"Bonjour Zoé"_qs);
    // Ni champ flottant ni boutons de la grande disposition ; « Rechercher » à la place.
    EXPECT_FALSE(vue->champ()->isVisible());
    auto* rechercher = fenetre->findChild<QAbstractButton*>(u"Rechercher"_qs);
    ASSERT_NE(rechercher, nullptr);
    EXPECT_TRUE(rechercher->isVisibleTo(fenetre.get()));
    // The header button is still created in this layout, only hidden; it is its visibility and not
    // its existence that changes.
    EXPECT_FALSE(fenetre->findChild<QAbstractButton*>(u"Nouvelle note"_qs)->isVisibleTo(fenetre.get()));
    // Les jours en colonne étroite : leurs réunions restent là, leurs boutons jamais coupés.
    EXPECT_EQ(vue->aVenir()->rangees().size(), 3);
    // A width below the natural one would cut the label, so each button is compared with its own
    // size hint.
    for (RangeeDEvenement* r : vue->aVenir()->rangees())
        for (BoutonDeBloc* b : r->boutons())
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    // Le rendu une fois chaque réunion posée à sa hauteur.
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (RangeeDEvenement* r : vue->aVenir()->rangees())
            if (r->height() < r->minimumSizeHint().height())
                return false;
        return true;
    }));
    Rendus::ecrire(fenetre.get(), QStringLiteral("accueil-compact-clair"));
    // The theme changes on the window already open, without rebuilding the view: the dark render
    // shows the same widgets repainted.
    Theme::imposerAspect(fenetre.get(), Aspect::sombre);
    QApplication::processEvents();
    Rendus::ecrire(fenetre.get(), QStringLiteral("accueil-compact-sombre"));
    Theme::imposerAspect(fenetre.get(), Aspect::clair);
    rechercher->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->pousse() != nullptr; }));
    EXPECT_NE(qobject_cast<RechercheGlobaleView*>(vue->pousse()), nullptr);
    // Une discussion sans fil à ouvrir : poussée à la place de la recherche.
    vue->findChild<RangeeDAccueil*>(QStringLiteral("discussion:c9"))->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().discussionPoussee() == u"c9"_qs; }));
    EXPECT_FALSE(vue->modele().rechercheOuverte());
    EXPECT_EQ(qobject_cast<RechercheGlobaleView*>(vue->pousse()), nullptr);
    // « Toutes les notes » : l'onglet des notes.
    vue->modele().ouvrirLesNotes();
    // With no destination action, the notes are reached through the tab action of the host, the
    // only one the fixture records here.
    EXPECT_EQ(onglets, QList<Onglet>{Onglet::notes});
}

TEST_F(AccueilViewTest, laDispositionDUneReunionSelonLaLargeur) {
    using D = RangeeDEvenement::Disposition;
    // Deux boutons de 300 points en tout : en ligne dès 452, dessous dès 300, empilés en deçà.
    struct Cas {
        double largeur;
        D attendue;
    };
    // The choice depends on numbers alone and is tested without a window. The pairs 452 and 451,
    // then 300 and 299, stand on either side of each threshold, so a strict comparison put in
    // place of a loose one would be seen.
    for (const Cas c : {Cas{452, D::enLigne}, Cas{451, D::dessous}, Cas{300, D::dessous}, Cas{299, D::empiles}})
        EXPECT_EQ(RangeeDEvenement::disposition(c.largeur, 300, 180), c.attendue) << c.largeur;
}

// The host window is never shown: the shortened text follows from the width and the font alone.
// The natural width comes from the line itself, so the test does not depend on the metrics of one
// machine.
TEST_F(AccueilViewTest, uneLigneCoupeeFinitParDesPointsDeSuspension) {
    QWidget hote;
    auto* ligne = new LigneCoupee(u"Comité de pilotage du budget"_qs, Typographie::texte(14, QFont::DemiBold),
                                  &Palette::encre, &hote);
    const int naturelle = ligne->sizeHint().width();
    struct Cas {
        int largeur;
        bool entiere;
    };
    // Juste à sa largeur, entière ; un point de moins, coupée en fin.
    for (const Cas c : {Cas{naturelle + 40, true}, Cas{naturelle, true}, Cas{naturelle - 1, false}, Cas{60, false}}) {
        ligne->resize(c.largeur, ligne->sizeHint().height());
        const QString montre = ligne->texteMontre();
        EXPECT_EQ(montre == ligne->texte(), c.entiere) << c.largeur;
        if (!c.entiere) {
            EXPECT_TRUE(montre.endsWith(u'…')) << montre.toStdString();
            // Once the ellipsis is removed, what is left must be the beginning of the text. This
            // proves a cut at the end and not in the middle: a line showing « Comité de p… »
            // leaves « Comité de p ».
            EXPECT_TRUE(ligne->texte().startsWith(montre.chopped(1))) << montre.toStdString();
        }
        // The ellipsis counts in the width: the shown text has to fit with it, not just the part
        // kept before it.
        EXPECT_LE(ligne->fontMetrics().horizontalAdvance(montre), c.largeur) << c.largeur;
    }
}

TEST_F(AccueilViewTest, leTitreTropLongDUneRangeeNeDebordePas) {
    J accueil = accueilPlein("tasse", "");
    // Only the title of n1 becomes very long; n2 keeps its short one and serves as the reference
    // for the height and for a title shown whole.
    accueil["notes"][0]["titre"] = std::string(
        "Compte rendu de la réunion trimestrielle du comité de pilotage élargi aux partenaires régionaux et aux "
        "représentants des usagers, avec les annexes budgétaires");
    serveur.deposer("/accueil", accueil.dump());
    AccueilView* vue = ouvrir(Aspect::clair, {900, 1200});
    auto* longue = vue->findChild<RangeeDAccueil*>(QStringLiteral("note:n1"));
    auto* courte = vue->findChild<RangeeDAccueil*>(QStringLiteral("note:n2"));
    ASSERT_NE(longue, nullptr);
    ASSERT_NE(courte, nullptr);
    EXPECT_TRUE(longue->titre()->texteMontre().endsWith(u'…'));
    // Le titre reste dans sa rangée, l'heure à sa place à droite.
    const QRect titre(longue->titre()->mapTo(longue, QPoint(0, 0)), longue->titre()->size());
    EXPECT_LE(titre.right(), longue->quand()->geometry().left());
    EXPECT_EQ(courte->titre()->texteMontre(), u"Budget 2027"_qs);
    // Une seule ligne : la hauteur du titre ne dépend pas de sa longueur.
    EXPECT_EQ(longue->titre()->height(), courte->titre()->height());
}

TEST_F(AccueilViewTest, laPastilleEtLaBasculeDUnAgenda) {
    struct Cas {
        std::optional<QString> couleur;
        std::optional<QColor> point;
    };
    // Only a hash followed by six hexadecimal digits gives a colour, in capitals or not. This is
    // stricter than QColor, which would also read the three-digit form and take eight digits as
    // alpha first. A refused or missing colour gives no dot.
    for (const Cas& c : {Cas{u"#3366CC"_qs, QColor(0x33, 0x66, 0xCC)}, Cas{u"#3366cc"_qs, QColor(0x33, 0x66, 0xCC)},
                         Cas{u"#36C"_qs, std::nullopt}, Cas{u"rouge"_qs, std::nullopt},
                         Cas{u"#3366CCFF"_qs, std::nullopt}, Cas{std::nullopt, std::nullopt}}) {
        const auto point = LigneDAgendaAffiche::couleurDuPoint(c.couleur);
        EXPECT_EQ(point.has_value(), c.point.has_value()) << c.couleur.value_or(u"—"_qs).toStdString();
        if (point && c.point) {
            EXPECT_EQ(point->rgb(), c.point->rgb());
        }
    }
    QList<bool> demandes;
    for (const bool desactive : {false, true}) {
        demandes.clear();
        AgendaAffichable a;
        a.id = u"cal1"_qs;
        a.nom = u"Travail"_qs;
        a.couleur = u"#3366CC"_qs;
        a.actif = true;
        Rendus::Feuille hote(Aspect::clair, &Palette::carte);
        // The row belongs to the host window, which dies at the end of each turn. It reports a
        // request through the callback and leaves the change to its owner.
        auto* ligne = new LigneDAgendaAffiche(a, desactive, [&](bool v) { demandes << v; }, &hote);
        ligne->resize(360, ligne->sizeHint().height());
        hote.resize(360, 60);
        hote.show();
        QApplication::processEvents();
        EXPECT_GE(ligne->height(), 48);
        // The description tells the state of the agenda, which is active in both turns, and not
        // whether the row can be clicked.
        EXPECT_EQ(ligne->accessibleDescription(), u"activé"_qs);
        EXPECT_TRUE(ligne->interrupteur()->actif());
        ligne->click();
        // La rangée ne change rien d'elle-même : elle demande l'inverse, sauf désactivée.
        if (desactive)
            EXPECT_TRUE(demandes.isEmpty());
        else
            EXPECT_EQ(demandes.value(0, true), false);
        EXPECT_LE(demandes.size(), 1);
        // Désactivée, toute la rangée (pastille, nom, interrupteur) à 55 %.
        auto* voile = qobject_cast<QGraphicsOpacityEffect*>(ligne->graphicsEffect());
        // A row without an effect, or with a disabled one, counts as fully opaque, so both ways of
        // showing a normal row are accepted.
        const double opacite = voile && voile->isEnabled() ? voile->opacity() : 1.0;
        EXPECT_DOUBLE_EQ(opacite, desactive ? 0.55 : 1.0) << desactive;
    }
}

TEST_F(AccueilViewTest, leMenuCreerDeLaDispositionCompacte) {
    serveur.deposer("/accueil", accueilPlein("tasse", "").dump());
    AccueilView* vue = ouvrir(Aspect::clair, {420, 900}, true, false);
    ASSERT_NE(vue->menuCreer(), nullptr);
    EXPECT_TRUE(vue->menuCreer()->isVisibleTo(fenetre.get()));
    vue->menuCreer()->menu()->ouvrir();
    tours();
    QStringList titres;
    // The lines of the menu are read from its panel, so it must be open first. The list is
    // compared as a whole: the order of the entries matters as much as their texts.
    ASSERT_TRUE(vue->menuCreer()->menu()->ouvert());
    for (LigneDeMenu* l : vue->menuCreer()->menu()->volet()->findChildren<LigneDeMenu*>())
        titres << l->element().titre;
    EXPECT_EQ(titres, (QStringList{u"Nouvelle note"_qs, u"Nouvelle discussion"_qs, u"Nouvelle recette"_qs,
                                   u"Nouveau projet"_qs}));
    vue->menuCreer()->menu()->fermer();
    tours();
    // « Nouvelle recette » : une création à la fois, puis la note ouverte.
    vue->nouvelleRecette();
    EXPECT_TRUE(vue->creationDeRecette());
    // The second call comes while the first creation is still running and must be ignored; the
    // single POST counted below proves it.
    vue->nouvelleRecette();
    ASSERT_TRUE(Tests::attendreQue([&] { return !notes.isEmpty(); }));
    EXPECT_FALSE(vue->creationDeRecette());
    ASSERT_EQ(notes.size(), 1);
    const std::string id = notes.first().toStdString();
    // The server double gives back the stored value as JSON text, which is why the title is
    // expected with its quotes.
    EXPECT_EQ(serveur.lire("/notes/" + id + "/title"), "\"Nouvelle recette\"");
    EXPECT_EQ(serveur.lire("/notes/" + id + "/recette"), "true");
    int creations = 0;
    // Only the requests made since SetUp are in this list, because the fixture forgot those of the
    // connection.
    for (const auto& r : serveur.requetes())
        if (r.methode == "POST" && r.chemin == "/api/assistant/notes")
            ++creations;
    EXPECT_EQ(creations, 1);
    Rendus::ecrire(fenetre.get(), QStringLiteral("accueil-compact-creer-clair"));
}

TEST_F(AccueilViewTest, leMenuCreerAbsentDeLaGrandeDisposition) {
    serveur.deposer("/accueil", accueilPlein("tasse", "").dump());
    AccueilView* vue = ouvrir();
    // The counterpart of the compact layout: the menu exists but is hidden, and the header button
    // is the visible one.
    EXPECT_FALSE(vue->menuCreer()->isVisibleTo(fenetre.get()));
    EXPECT_TRUE(fenetre->findChild<QAbstractButton*>(u"Nouvelle note"_qs)->isVisibleTo(fenetre.get()));
}

// Produces the two images of the full home screen, with context and agenda. Nothing compares their
// pixels here; the only check is that the page loads, made by ouvrir.
TEST_F(AccueilViewTest, rendus) {
    J accueil = accueilPlein("tasse", "Trois réunions aujourd'hui.");
    accueil["agenda"] = agendaDesJours(J{{"page", 0}, {"suivante", 1}});
    serveur.deposer("/accueil", accueil.dump());
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        AccueilView* vue = ouvrir(a);
        (void)vue;
        Rendus::ecrire(fenetre.get(), QStringLiteral("accueil-") + Rendus::nomAspect(a));
    }
}

// Compacte : ni ligne du salut ni champ flottant dans la page ; le salut est le
// titre de l'écran, l'image de l'heure son ornement à 44 points (rien pour une
// clé inconnue), et le champ en carte se tient au-dessus des sections.
TEST_F(AccueilViewTest, laDispositionCompacteASonChampEnCarteEtSonOrnement) {
    struct Cas {
        std::string illustration;
        bool suggestion;
        bool ornement;
    };
    // The two cases cross everything that varies: a known key with a suggestion, an unknown key
    // without one. The ornament is always reachable but visible only for the known key.
    for (const Cas& c : {Cas{"tasse", true, true}, Cas{"soleil-vert", false, false}}) {
        SCOPED_TRACE(c.illustration);
        J accueil = accueilPlein(c.illustration, "Deux réunions aujourd'hui.");
        accueil["agenda"] = agendaDesJours();
        if (c.suggestion)
            accueil["suggestion"] = {{"libelle", "Préparer ma semaine"}, {"consigne", "Prépare ma semaine"}};
        serveur.deposer("/accueil", accueil.dump());
        AccueilView* vue = ouvrir(Aspect::clair, {420, 900}, true, false);
        QWidget* page = vue->findChild<QWidget*>(QStringLiteral("page"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->findChild<Texte*>(QStringLiteral("salut")), nullptr);
        EXPECT_TRUE(textesDe(page).contains(u"Deux réunions aujourd'hui."_qs));
        EXPECT_EQ(vue->ornement()->isVisibleTo(vue), c.ornement);
        if (c.ornement) {
            // A single child of 44 points: the image is placed once and not at the size used
            // elsewhere.
            ASSERT_EQ(vue->ornement()->findChildren<QWidget*>().size(), 1);
            EXPECT_EQ(vue->ornement()->findChildren<QWidget*>()[0]->size(), QSize(44, 44));
        }
        ChampEnCarte* carte = vue->champEnCarte();
        ASSERT_NE(carte, nullptr);
        EXPECT_TRUE(carte->isVisibleTo(vue));
        EXPECT_TRUE(textesDe(page).contains(u"Quorel utilise l'IA et peut se tromper."_qs));
        // Unlike the text, which only changes the look of the send button, the missing suggestion
        // means that its button is not created at all.
        EXPECT_EQ(carte->suggestion() != nullptr, c.suggestion);
        // « Envoyer » toujours là : à l'allure carte sans texte (des espaces n'en sont pas), pleine sinon.
        EXPECT_EQ(carte->envoyer()->allure(), BoutonRond::Allure::carte);
        carte->saisie()->setText(u"   "_qs);
        EXPECT_EQ(carte->envoyer()->allure(), BoutonRond::Allure::carte);
        carte->saisie()->returnPressed();
        EXPECT_FALSE(vue->modele().nouvellePoussee());
        // The line break at the end is removed with the spaces, as the message expected in the
        // session shows.
        carte->saisie()->setText(u" Où en est le budget ?\n"_qs);
        EXPECT_EQ(carte->envoyer()->allure(), BoutonRond::Allure::action);
        if (c.suggestion) {
            // La suggestion envoie sa consigne, pas le texte tapé, et vide le champ.
            carte->suggestion()->click();
            EXPECT_EQ(session->messageAEnvoyer(), u"Prépare ma semaine"_qs);
        } else {
            carte->envoyer()->click();
            EXPECT_EQ(session->messageAEnvoyer(), u"Où en est le budget ?"_qs);
        }
        EXPECT_TRUE(carte->saisie()->text().isEmpty());
        // Sans fil à ouvrir, l'écran pousse sa propre discussion neuve.
        EXPECT_TRUE(Tests::attendreQue([&] { return vue->modele().nouvellePoussee(); }));
        // The session outlives the window, so the message is withdrawn before the next case opens
        // a new view on it.
        session->definirMessageAEnvoyer(std::nullopt);
    }
}

// L'accueil qui part avec un écran poussé : l'écran part avec la pile sans
// faire relire la pile à un accueil dont le champ est déjà défait.
TEST_F(AccueilViewTest, unEcranPousseQuiPartAvecLAccueilNeRelitPasLaPile) {
    serveur.deposer("/accueil", accueilPlein("tasse", "").dump());
    // Both kinds of pushed screen are tried, because each is opened by its own call on the model
    // and has to leave with the stack in the same way.
    const std::vector<std::pair<const char*, std::function<void(AccueilModele&)>>> cas = {
        {"discussion neuve", [](AccueilModele& m) { m.pousserNouvelleDiscussion(); }},
        {"recherche", [](AccueilModele& m) { m.ouvrirLaRecherche(); }},
    };
    for (const auto& [nom, pousser] : cas) {
        SCOPED_TRACE(nom);
        AccueilView* vue = ouvrir(Aspect::clair, {420, 900}, true, false);
        pousser(vue->modele());
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->pousse() != nullptr; }));
        // The guarded pointer becomes null when the field is destroyed, which lets the slot below
        // tell whether it runs before or after that moment.
        QPointer<ChampFlottant> champ(vue->champ());
        int relecturesSansChamp = 0;
        // Each change of the stack adds 1 if the field is already gone, and 0 otherwise. The slot
        // borrows local variables, which is possible because the model dies with the window a line
        // further on, before they do.
        QObject::connect(&vue->modele(), &AccueilModele::pileChangee, [&] { relecturesSansChamp += champ.isNull(); });
        fenetre.reset();
        EXPECT_EQ(relecturesSansChamp, 0);
    }
}

// Un changement de disposition refait la page : le texte tapé reste, le champ
// en carte laisse la place à la ligne du salut, puis revient.
TEST_F(AccueilViewTest, laPageSuitLaDisposition) {
    serveur.deposer("/accueil", accueilPlein("tasse", "").dump());
    AccueilView* vue = ouvrir(Aspect::clair, {1000, 900}, true, true);
    EXPECT_EQ(vue->champEnCarte(), nullptr);
    EXPECT_NE(vue->findChild<Texte*>(QStringLiteral("salut")), nullptr);
    vue->champ()->saisie()->setText(u"Brouillon"_qs);
    // The pose is changed on the open window: the same view has to rebuild its page and carry the
    // draft from the floating field to the card.
    Chrome::poser(fenetre.get(), &Chrome::Poses::colonneDeDetail, false);
    tours();
    // A widget released with deleteLater can still be found until its DeferredDelete event runs,
    // which the passes above leave pending. Without this line, the search could return the old
    // page's greeting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(vue->champEnCarte(), nullptr);
    EXPECT_EQ(vue->champEnCarte()->saisie()->text(), u"Brouillon"_qs);
    EXPECT_EQ(vue->findChild<Texte*>(QStringLiteral("salut")), nullptr);
    // The draft is edited in the card before going back, so the last check proves that the text is
    // carried in both directions and is not the first draft kept aside.
    vue->champEnCarte()->saisie()->setText(u"Brouillon repris"_qs);
    Chrome::poser(fenetre.get(), &Chrome::Poses::colonneDeDetail, true);
    tours();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vue->champEnCarte(), nullptr);
    EXPECT_NE(vue->findChild<Texte*>(QStringLiteral("salut")), nullptr);
    EXPECT_EQ(vue->champ()->saisie()->text(), u"Brouillon repris"_qs);
}

// Un fil poussé par l'accueil compact (existant ou neuf) se signale comme fil
// ouvert ; la recherche poussée n'en est pas un, le retour l'éteint.
TEST_F(AccueilViewTest, unFilPousseSeSignaleOuvert) {
    serveur.deposer("/accueil", accueilPlein("tasse", "").dump());
    AccueilView* vue = ouvrir(Aspect::clair, {420, 900}, true, false);
    // The signal is read on the window, where the host would read it, and not on the view that
    // raises it.
    EXPECT_FALSE(FilOuvertAuTelephone::combine(fenetre.get()));
    vue->modele().ouvrirLaRecherche();
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->pousse() != nullptr; }));
    EXPECT_FALSE(FilOuvertAuTelephone::combine(fenetre.get()));
    vue->findChild<RangeeDAccueil*>(QStringLiteral("discussion:c9"))->click();
    // The discussion replaces the search on the stack, so the signal goes from off to on without
    // passing through an empty stack.
    ASSERT_TRUE(Tests::attendreQue([&] { return vue->modele().discussionPoussee() == u"c9"_qs; }));
    EXPECT_TRUE(FilOuvertAuTelephone::combine(fenetre.get()));
    vue->modele().revenir();
    EXPECT_FALSE(FilOuvertAuTelephone::combine(fenetre.get()));
    // The model is called directly and the signal is read without waiting: it has to follow the
    // stack at once.
    vue->modele().pousserNouvelleDiscussion();
    EXPECT_TRUE(FilOuvertAuTelephone::combine(fenetre.get()));
}

// L'invite du champ en carte tient sa place : 16 points quand elle tient,
// réduite juste ce qu'il faut jusqu'à 80 %, jamais en dessous ; un texte tapé
// reprend 16 points.
TEST_F(AccueilViewTest, lInviteDuChampEnCarteRetrecitJusquA80PourCent) {
    serveur.deposer("/accueil", accueilPlein("tasse", "").dump());
    AccueilView* vue = ouvrir(Aspect::clair, {420, 900}, true, false);
    // A second card, without a parent, shares the model of the view but escapes its layout, so the
    // test can give it any width. The test owns it and deletes it at the end, while the model
    // still exists.
    auto* carte = new ChampEnCarte(vue->modele(), std::nullopt);
    carte->show();
    const int invite = QFontMetrics(Typographie::texte(16, QFont::Normal))
                           .horizontalAdvance(u"Engager une nouvelle discussion"_qs);
    // La largeur de la carte autour de la place voulue pour le champ.
    const auto largeurPour = [&](int place) {
        return place + (carte->width() - carte->saisie()->contentsRect().width()) + 4;
    };
    struct Cas {
        int place;
        double min, max;
    };
    // The floor is 80 % of 16, that is 12.8. For a prompt 240 points wide, a place of 230 asks for
    // about 15.3, which is accepted. Half the width would ask for 8, and the size stops at 12.8.
    for (const Cas& c : {Cas{invite + 20, 16, 16}, Cas{invite, 16, 16}, Cas{invite - 10, 12.8, 15.99},
                         Cas{invite / 2, 12.8, 12.8}}) {
        SCOPED_TRACE(c.place);
        // The surroundings measured by largeurPour may change once the card has been resized, so
        // the resizing is repeated to settle on the wanted place.
        for (int i = 0; i < 3; ++i) {
            carte->resize(largeurPour(c.place), carte->sizeHint().height());
            QApplication::processEvents();
        }
        EXPECT_GE(carte->tailleDeLInvite(), c.min);
        EXPECT_LE(carte->tailleDeLInvite(), c.max);
    }
    // The card still has its narrowest width here, so the return to 16 comes from the text alone.
    carte->saisie()->setText(u"Bonjour"_qs);
    EXPECT_EQ(carte->tailleDeLInvite(), 16);
    delete carte;
}

// La grande disposition : la colonne tient au plus 880 points, ses marges de
// 32 comprises, centrée ; le champ flottant se tient au bas par-dessus la page,
// qui défile dessous jusqu'au bas de l'écran, et sa fin remonte au-dessus du champ.
TEST_F(AccueilViewTest, laGrandeColonneEtLeChampFlottantParDessusLaPage) {
    J accueil = accueilPlein("tasse", "Trois réunions aujourd'hui.");
    J notes = J::array();
    // Enough notes for the page to exceed the height of 800 at every width tried; without
    // scrolling, the checks on the end of the page would prove nothing.
    for (int i = 0; i < 24; ++i)
        notes.push_back({{"id", "n" + std::to_string(i)}, {"titre", "Note " + std::to_string(i)}, {"quand", "hier"}});
    accueil["notes"] = notes;
    serveur.deposer("/accueil", accueil.dump());
    for (const int largeur : {700, 1000, 1400}) {
        AccueilView* vue = ouvrir(Aspect::clair, {largeur, 800});
        EcranRacineFlottant* ecran = vue->ecran();
        QWidget* zone = ecran->defilement()->viewport();
        const auto* page = vue->findChild<QWidget*>(QStringLiteral("page"));
        ASSERT_NE(page, nullptr) << largeur;
        // The column follows the visible area up to its maximum. For an area of 1400 the column is
        // 880, the page 880 - 64 = 816 and its left edge (1400 - 880) / 2 + 32 = 292. For an area
        // of 700 the page is 636 and starts at 32.
        const int colonne = std::min(zone->width(), int(AccueilView::largeurDeLaColonne));
        const QRect r(page->mapTo(zone, QPoint(0, 0)), page->size());
        EXPECT_EQ(r.width(), colonne - 64) << largeur;
        EXPECT_NEAR(r.left(), (zone->width() - colonne) / 2 + 32, 1) << largeur;
        // Le champ au bas de l'écran, par-dessus la zone qui défile jusqu'en bas.
        ChampFlottant* champ = vue->champ();
        ASSERT_EQ(ecran->piedDuDetail(), champ);
        ASSERT_TRUE(champ->isVisible());
        const QRect surLeChamp(champ->mapTo(ecran, QPoint(0, 0)), champ->size());
        // Field and scrolling area are both brought into the coordinates of the screen, the only
        // ones in which their edges can be compared.
        const QRect surLaZone(zone->mapTo(ecran, QPoint(0, 0)), zone->size());
        EXPECT_EQ(surLeChamp.bottom(), surLaZone.bottom()) << largeur;
        EXPECT_GT(surLeChamp.top(), surLaZone.top()) << largeur;
        // The space kept at the bottom is what lets the end of the page rise above the field; it
        // has to cover the field even when the latter is taller than 160.
        EXPECT_GE(ecran->reserveDuBas(), std::max(160, champ->height())) << largeur;
        // Tout en bas, les projets finissent au-dessus du champ.
        QScrollBar* barre = ecran->defilement()->verticalScrollBar();
        ASSERT_GT(barre->maximum(), 0) << largeur;
        barre->setValue(barre->maximum());
        tours();
        const auto* projets = vue->findChild<QWidget*>(QStringLiteral("projets"));
        const int finDesProjets = projets->mapTo(ecran, QPoint(0, projets->height())).y();
        EXPECT_LE(finDesProjets, surLeChamp.top()) << largeur;
        // Le fondu couvre la bande du champ, sous lui.
        ASSERT_NE(ecran->fonduDuPied(), nullptr);
        EXPECT_EQ(ecran->fonduDuPied()->geometry(), champ->geometry()) << largeur;
        // Au clavier, le lien des projets pris en haut de page remonte au-dessus du champ.
        barre->setValue(0);
        tours();
        // A widget only receives the focus event if its window is active, and the scrolling
        // towards the link depends on that event.
        QApplication::setActiveWindow(fenetre.get());
        Lien* lien = nullptr;
        for (TitreDeSection* t : projets->findChildren<TitreDeSection*>())
            lien = t->lien();
        ASSERT_NE(lien, nullptr);
        // Checks the starting point: with the page at the top, the link is lower than the top edge
        // of the field. Otherwise the next check would pass without anything having moved.
        ASSERT_GT(lien->mapTo(ecran, QPoint(0, 0)).y(), surLeChamp.top()) << largeur;
        // The reason given is the Tab key, as for a user who moves through the page with the
        // keyboard.
        lien->setFocus(Qt::TabFocusReason);
        tours();
        EXPECT_LE(lien->mapTo(ecran, QPoint(0, lien->height())).y(), surLeChamp.top()) << largeur;
    }
}

// Le fondu sous le champ : transparent en haut de sa bande, opaque dès 35 % de
// sa hauteur, de la couleur de fond du thème lue en peignant, en clair et en sombre.
TEST_F(AccueilViewTest, leFonduSousLeChampSuitLeTheme) {
    serveur.deposer("/accueil", accueilPlein("tasse", "").dump());
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        AccueilView* vue = ouvrir(a, {1000, 800});
        QWidget* fondu = vue->ecran()->fonduDuPied();
        ASSERT_NE(fondu, nullptr);
        ASSERT_TRUE(fondu->isVisible());
        ASSERT_GT(fondu->height(), 20);
        // The image starts transparent, so the alpha read afterwards is the one painted by the
        // fade alone.
        QImage image(fondu->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        // Empty flags leave out the window background and the children that render adds by
        // default; with that background the top of the band would look opaque.
        fondu->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        const QColor fond = Theme::couleur(&Palette::fond, fondu);
        const int x = fondu->width() / 2;
        const int h = fondu->height();
        EXPECT_LE(image.pixelColor(x, 0).alpha(), 8) << Rendus::nomAspect(a).toStdString();
        // At 20 % of the height, an even ramp that ends at 35 % gives 0.2 / 0.35 × 255, about 146.
        // The wide limits of 60 and 200 accept another curve but refuse a sudden step.
        EXPECT_GT(image.pixelColor(x, int(h * 0.2)).alpha(), 60) << Rendus::nomAspect(a).toStdString();
        EXPECT_LT(image.pixelColor(x, int(h * 0.2)).alpha(), 200) << Rendus::nomAspect(a).toStdString();
        // The first row lies just beyond 35 %, the last one at the very bottom. For a height of
        // 160 they are 58, 80 and 159. The colour is compared only there, where the fade is opaque
        // and shows the theme background unmixed.
        for (const int y : {int(std::ceil(h * 0.36)), h / 2, h - 1}) {
            const QColor c = image.pixelColor(x, y);
            EXPECT_EQ(c.alpha(), 255) << y;
            EXPECT_NEAR(c.red(), fond.red(), 2) << Rendus::nomAspect(a).toStdString() << " " << y;
            EXPECT_NEAR(c.green(), fond.green(), 2) << Rendus::nomAspect(a).toStdString() << " " << y;
            EXPECT_NEAR(c.blue(), fond.blue(), 2) << Rendus::nomAspect(a).toStdString() << " " << y;
        }
    }
}
