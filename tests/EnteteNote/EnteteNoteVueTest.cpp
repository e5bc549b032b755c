// Le haut d'une page de note dans une vraie fenêtre, contre la doublure : le
// titre tapé au clavier puis enregistré à Entrée, Tab qui descend dans le
// corps, l'icône choisie au clavier, le titre tenu par un autre (champ
// désactivé, aide et pastille), la mention des présences, et les rendus en
// clair et en sombre.

#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Editeur/PageCollab.h"
#include "Core/Editeur/TransportCollabServi.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Rangement.h"
#include "Core/Notifications.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Core/PageNote/SuiviCollab.h"
#include "Plateforme/Fuseau.h"
#include "UI/Cadres/BarreDeContexte.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/IconeDeNoteVue.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/Composants/PictoVue.h"
#include "UI/EditeurBlocs/CartesDeBloc.h"
#include "UI/EditeurBlocs/MarquesDePartage.h"
#include "UI/EnteteNote/BarreDePresencesVue.h"
#include "UI/EnteteNote/ChampTitre.h"
#include "UI/EnteteNote/EnteteNote.h"
#include "UI/EnteteNote/PiecesDeTete.h"
#include "UI/EnteteNote/SortieDuPartage.h"
#include "UI/PaletteDeCaracteres/PaletteDeCaracteres.h"
#include "UI/ReunionDeNote/ControlesDePropriete.h"
#include "UI/ReunionDeNote/FeuillePropriete.h"
#include "UI/ReunionDeNote/LigneDeProprietes.h"
#include "UI/ReunionDeNote/LignePropriete.h"
#include "UI/ReunionDeNote/MenuAjoutPropriete.h"
#include "UI/SelecteurIconeNote/SelecteurIconeNote.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/PageMuette.h"
#include "tests/UI/Clavier.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocumentFragment>
#include <QtGui/QTextLayout>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

using Tests::touche;

namespace {

// Both uses in pouls must name the same path: the answer is scripted on it and the requests are
// counted on it. If the two drifted apart, the wait for a new beat would watch a path that
// receives nothing.
const std::string cheminPouls = "/api/assistant/notes/n1/presence";

// La feuille de ce nom, montrée, ou rien.
FeuilleFormulaire* feuilleMontree(const QString& nom) {
    // The search runs over the whole application and not over fenetre's children, so a sheet shown
    // in a window of its own is found too. Hidden widgets are skipped, which keeps a closed sheet
    // that is not yet destroyed from matching. The first visible widget with the name ends the
    // search, and the cast gives null if it is not a FeuilleFormulaire.
    for (auto* w : QApplication::allWidgets())
        if (w->objectName() == nom && w->isVisible())
            return qobject_cast<FeuilleFormulaire*>(w);
    return nullptr;
}

// Sends one key event per QChar, with key code 0 and the character as its text. A character
// outside the basic plane takes two QChars and would arrive as two halves, which is why the rocket
// emoji in lIconeChoisieAuClavier goes through touche in one piece.
void taper(QWidget* vue, const QString& texte) {
    for (const QChar c : texte)
        touche(vue, 0, QString(c));
}

// Une page de note, son en-tête et sa tête dans une fenêtre, contre la doublure.
class AvecUneTete : public BancBail {
protected:
    // Takes things down in the reverse order of their building. The window goes first because it
    // owns tete, which was given raw pointers to entete and suivi; then suivi, which was given
    // entete, and entete, which was given page. The base class comes last, since the server and
    // api1 used by the others are inherited from it. Resetting an empty pointer does nothing, so a
    // SetUp that stopped halfway is still cleaned up.
    void TearDown() override {
        fenetre.reset();
        suivi.reset();
        entete.reset();
        page.reset();
        transport.arreter();
        bail.lacher();
        BancBail::TearDown();
    }
    // La fenêtre rendue en clair et en sombre, dans les rendus.
    void rendre(const QString& nom) {
        // Writes two images per call: "entete-note" gives "entete-note-clair.png", then
        // "entete-note-sombre.png". The dark aspect comes last and is not undone, so the window
        // stays dark for the rest of the test.
        for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
            // The aspect has to be imposed before the palette is filled, because the background
            // colour is resolved with this window as its context. In the other order the dark
            // image would be drawn on the light background.
            Theme::imposerAspect(fenetre.get(), a);
            fenetre->setAutoFillBackground(true);
            QPalette p = fenetre->palette();
            p.setColor(QPalette::Window, Theme::couleur(&Palette::fond, fenetre.get()));
            fenetre->setPalette(p);
            // Brings the head up to date under the new aspect before the grab. Pieces may be
            // rebuilt here, so a test that goes on after rendre should look its widgets up again
            // instead of keeping earlier pointers.
            tete->suivre();
            laisserPasser(100);
            const QString dossier = QStringLiteral(QUOREL_RENDUS);
            // Saving an image does not create missing folders, so the folder is made first; mkpath
            // also succeeds when it already exists.
            QDir().mkpath(dossier);
            const QString chemin = dossier + u'/' + nom +
                                   (a == Aspect::sombre ? QStringLiteral("-sombre") : QStringLiteral("-clair")) +
                                   QStringLiteral(".png");
            EXPECT_TRUE(fenetre->grab().save(chemin)) << chemin.toStdString();
        }
    }

    // The last argument is true here, and false for the lease that leVerrouTenuAilleurs cedes to
    // get the lock banner. These three members live by value in the fixture and their addresses
    // are handed to the models, so they must outlive page, entete and suivi; TearDown sees to
    // that.
    BailNote bail{std::nullopt, u"colonne"_qs, true};
    TransportCollabServi transport;
    PageMuette pageCollab;
    // Built one on top of the other by the derived fixtures: page first, entete on page, suivi on
    // entete, then the window that shows them. A test that replaces one of them must also rebuild
    // those that received its address.
    std::unique_ptr<PageNoteModele> page;
    std::unique_ptr<EnteteNoteModele> entete;
    std::unique_ptr<SuiviCollab> suivi;
    std::unique_ptr<QWidget> fenetre;
    // Owned by fenetre through the Qt parent, so it must not be deleted by hand and it dangles as
    // soon as the window is reset. It stays null until the derived SetUp creates it.
    TeteNote* tete = nullptr;
};

// Opens note n1 with a meeting, an event, three properties and a summary, then shows its head in
// an active window. The tests lean on the order of the properties in the deposited JSON: statut is
// 0, equipe is 1 and facturable is 2, and store paths such as
// "/notes/n1/proprietes/proprietes/1/valeurs" use those indexes. Inserting a property at the front
// would shift them.
class EnteteVue : public AvecUneTete {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // The toast centre is shared by the whole process. Closing it here keeps a toast left by
        // an earlier test from answering the wait on the farewell message in
        // quitterLaNotePartageeAuClavier.
        Toasts::partage().fermer();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Revue produit","text":"# Revue produit","version":1,
            "type":"reunion","docDate":"2026-12-17","folderId":"d1","folderPath":"Équipe/Produit",
            "layout":{"version":1,"tableaux":[],"icone":"📅",
              "reunion":{"etat":"pret","debut":"2026-12-17T09:30:00Z","duree":2700,"tours":[]}},
            "evenement":{"source":"agenda","id":"e1","titre":"Revue produit hebdomadaire",
              "debut":"2026-12-17T09:30:00Z","lieu":"Salle Hélène Boucher",
              "participants":[{"nom":"Zoé Martin"},{"nom":"Marc Petit"}]},
            "proprietes":{"proprietes":[{"cle":"statut","libelle":"Statut","type":"select","modifiable":true,
              "valeurs":[{"valeur":"encours","texte":"En cours"}],"gestes":["renommer","supprimer"]},
              {"cle":"equipe","libelle":"Équipe","type":"text","modifiable":true,"valeurs":[],"gestes":["retirer"]},
              {"cle":"facturable","libelle":"Facturable","type":"boolean","modifiable":true,"valeurs":[]}],"disponibles":[],"genres":[]},
            "synthese":{"texte":"Points clés"},"pointSynthese":true})");
        // The page is given nothing but the identifier. The title, event and properties that the
        // tests read therefore have to come from the server through ouvrir and relire, which are
        // both awaited before the header is built.
        NoteDetail n;
        n.id = u"n1"_qs;
        page = std::make_unique<PageNoteModele>(n, false, &bail, &transport, api1.get());
        Tests::attendre(page->ouvrir());
        Tests::attendre(page->relire());
        transport.poserPage(&pageCollab);
        transport.brancher(&bail, api1.get());
        entete = std::make_unique<EnteteNoteModele>(page.get(), &bail, &transport, api1.get());
        suivi = std::make_unique<SuiviCollab>(entete.get(), api1.get());
        suivi->apparaitre();
        fenetre = std::make_unique<QWidget>();
        fenetre->setObjectName(QStringLiteral("fenetreDeTest"));
        auto* colonne = new QVBoxLayout(fenetre.get());
        colonne->setContentsMargins(0, 16, 0, 16);
        tete = new TeteNote(entete.get(), suivi.get(), fenetre.get());
        colonne->addWidget(tete);
        colonne->addStretch();
        fenetre->resize(760, 560);
        fenetre->show();
        // Keyboard tests need an active window: in an inactive one, setFocus merely records the
        // future focus widget and hasFocus stays false.
        fenetre->activateWindow();
        laisserPasser(100);
        // Drops the requests made while opening the note, so that a test can compare exact counts.
        // lesProprietesAuClavier, for instance, expects two property requests in total.
        serveur.oublierRequetes();
    }
    // Makes the transport receive the given answer to its next heartbeat. The order matters:
    // script the answer, note how many beats were already sent, ask for a beat, move the clock,
    // then wait until the count exceeds the old one. It can be called again in the same test, and
    // the declaration step is then skipped because the note is already followed.
    void pouls(const std::string& reponse) {
        if (!transport.noteSuivie()) {
            // La déclaration bat tout de suite : sa réponse passe avant celle qu'on impose.
            transport.reserver(u"n1"_qs, {}, std::nullopt);
            Tests::attendreQue([&] { return !requetesSur(cheminPouls).empty(); });
            laisserPasser(150);
        }
        serveur.scripter("POST", cheminPouls, {200, reponse});
        // Counted after the first beat and before the new one. With one beat already received, n
        // is 1 and the wait ends at the second; waiting for a non-empty list would end at once on
        // the old request.
        const size_t n = requetesSur(cheminPouls).size();
        transport.battreBientot();
        // The requested beat is held back for rafaleMs, so the bench's clock is moved by that
        // amount instead of sleeping.
        avancer(TransportCollabServi::rafaleMs);
        Tests::attendreQue([&] { return requetesSur(cheminPouls).size() > n; });
        // The server records the request before the client has handled its answer. This pause lets
        // the answer reach the header before the caller looks at the widgets.
        laisserPasser(150);
    }
};

// Une note rangée de la bibliothèque de démonstration, son en-tête et le bouton
// de son dossier posés avant que la note soit lue, comme la page les pose.
class DossierDeLaNote : public AvecUneTete {
protected:
    static inline const QString noteDuPort = u"n_demo_075"_qs;  // « Brasserie du Port … semaine 44 »
    // Unlike EnteteVue, the window and the folder button exist before the note has been read. What
    // the button finally says therefore has to come from following the model, not from the values
    // it was built with.
    void SetUp() override {
        BancBail::SetUp();
        // Resets the notes to an empty object, so the demonstration library is filled into a known
        // state.
        serveur.deposer("/notes", "{}");
        serveur.remplirBibliotheque("zoe@example.org");
        NoteDetail n;
        n.id = noteDuPort;
        page = std::make_unique<PageNoteModele>(n, false, &bail, &transport, api1.get());
        entete = std::make_unique<EnteteNoteModele>(page.get(), &bail, &transport, api1.get());
        suivi = std::make_unique<SuiviCollab>(entete.get(), api1.get());
        fenetre = std::make_unique<QWidget>();
        auto* colonne = new QVBoxLayout(fenetre.get());
        colonne->setContentsMargins(16, 12, 16, 16);
        auto* barre = new QHBoxLayout;
        barre->addStretch();
        pastille = creerPastilleDossier(entete.get(), fenetre.get());
        barre->addWidget(pastille);
        colonne->addLayout(barre);
        tete = new TeteNote(entete.get(), suivi.get(), fenetre.get());
        colonne->addWidget(tete);
        colonne->addStretch();
        fenetre->resize(760, 260);
        fenetre->show();
        // Le bail de l'éditeur tenu, comme dans la page ouverte : ranger la note n'en dépend pas.
        Tests::attendre(bail.tenir(noteDuPort, api1.get()));
        // A fatal failure in SetUp makes the framework skip the test body, though TearDown still
        // runs. The test thus does not go on with a lease that cannot write.
        ASSERT_TRUE(bail.peutEcrire());
        Tests::attendre(page->ouvrir());
        Tests::attendre(page->relire());
        // The destinations offered by the folder menu are derived from the tree of notes. They are
        // assigned straight to the model, hence the explicit suivre just after.
        const auto arbre = Tests::attendre(api1->get<VueNotes>(&proprietaire, u"/api/assistant/notes/arbre"_qs));
        entete->dossiers = Rangement::ciblesDeRangement(arbre);
        tete->suivre();
        laisserPasser(100);
    }
    // Le libellé de la capsule, le nom de son bouton et celui de la pastille disent ce dossier.
    ::testing::AssertionResult nomme(const QString& dossier) const {
        // For "Sans dossier" the expected name is "Dossier : Sans dossier. Ranger la note
        // ailleurs". The capsule and its menu button carry the bare folder, the pill the whole
        // sentence, and one mismatch among the three is enough to report them together.
        const QString long_ = u"Dossier : "_qs + dossier + u". Ranger la note ailleurs"_qs;
        if (pastille->libelle() != dossier || pastille->menu()->accessibleName() != dossier ||
            pastille->accessibleName() != long_)
            return ::testing::AssertionFailure()
                   << "la pastille dit « " << pastille->libelle().toStdString() << " » / « "
                   << pastille->menu()->accessibleName().toStdString() << " » / « "
                   << pastille->accessibleName().toStdString() << " », attendu « " << dossier.toStdString() << " »";
        // A new label is not enough: the pill must also have taken the width computed for it. A
        // button that kept the width of "Clients/Brasserie du Port" after moving to "Sans dossier"
        // would fail here with its text correct.
        if (pastille->width() != PastilleDeBarre::taille(true, dossier).width())
            return ::testing::AssertionFailure() << "largeur " << pastille->width();
        return ::testing::AssertionSuccess();
    }

    // Placed in a layout of fenetre, so the window owns it and destroys it in TearDown.
    PastilleDeBarre* pastille = nullptr;
};

}  // namespace

// La note lue nomme son dossier (son menu coche le même) ; rangée ailleurs, puis
// sortie de tout dossier, le bouton suit. Rendus clair et sombre de l'en-tête.
TEST_F(DossierDeLaNote, leBoutonNommeLeDossierDeLaNoteEtSuitSesRangements) {
    EXPECT_EQ(page->detail().folderId, u"f_demo_port"_qs);
    EXPECT_EQ(page->detail().folderPath, u"Clients/Brasserie du Port"_qs);
    EXPECT_TRUE(nomme(u"Clients/Brasserie du Port"_qs));
    // Collects the ticked entries instead of looking for the expected one, so a second tick left
    // on another folder would fail the comparison as well.
    QStringList coches;
    for (const ElementMenu& e : entete->elementsDuDossier())
        if (e.coche)
            coches << e.titre;
    EXPECT_EQ(coches, QStringList{u"Clients/Brasserie du Port"_qs});
    rendre(u"entete-note-dossier"_qs);

    Tests::attendre(entete->ranger(u"f_demo_lumiere"_qs));
    EXPECT_EQ(magasin("/notes/n_demo_075/folderId"), "f_demo_lumiere");
    EXPECT_TRUE(nomme(u"Clients/Atelier Lumière"_qs));
    // An absent folder means out of any folder, and the button then shows the fixed label "Sans
    // dossier" instead of a path.
    Tests::attendre(entete->ranger(std::nullopt));
    EXPECT_TRUE(nomme(u"Sans dossier"_qs));
}

TEST_F(EnteteVue, leTitreAuClavier) {
    ChampTitre* champ = tete->entete()->champ();
    ASSERT_TRUE(champ->isEnabled());
    EXPECT_EQ(champ->toPlainText(), u"Revue produit");
    champ->setFocus();
    laisserPasser(50);
    ASSERT_TRUE(page->titreFocalise());
    // Typing goes in at the cursor, so it is sent to the end first; otherwise " du jeudi" could
    // land inside or before the existing title.
    champ->moveCursor(QTextCursor::End);
    taper(champ, u" du jeudi"_qs);
    EXPECT_EQ(page->titre(), u"Revue produit du jeudi");
    // Une frappe est un geste : le titre connu est déclaré.
    EXPECT_TRUE(entete->gestes.titre.aFaitUnGeste);
    // What is declared is the title as it stood before the gesture: still "Revue produit" while
    // the page already holds "Revue produit du jeudi".
    EXPECT_EQ(transport.titreDeclare, u"Revue produit");
    // Entrée rend le focus, demande le curseur au début du corps et enregistre.
    touche(champ, Qt::Key_Return);
    EXPECT_FALSE(champ->hasFocus());
    // This is a counter of requests, not a position. Enter brings it to 1, and the Tab further
    // down expects 2, which also shows that the pasted line ending in between gives up the focus
    // without asking for the body's cursor.
    EXPECT_EQ(page->curseurCorps(), 1);
    EXPECT_TRUE(page->curseurAuDebut());
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/title") == "Revue produit du jeudi"; }));
    EXPECT_EQ(champ->toPlainText(), u"Revue produit du jeudi");

    // Deux lignes collées suivies d'une fin de ligne : jointes d'une espace, le focus rendu, enregistré.
    champ->setFocus();
    laisserPasser(50);
    // The selection is replaced by the paste. In "Revue\nproduit 2\n" the inner line break becomes
    // a space, while the final one acts as the end of input and leaves no trace in the title.
    champ->selectAll();
    champ->insertPlainText(u"Revue\nproduit 2\n"_qs);
    EXPECT_EQ(champ->toPlainText(), u"Revue produit 2");
    EXPECT_FALSE(champ->hasFocus());
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/title") == "Revue produit 2"; }));

    // Tab ne tape rien : le curseur descend au début du corps, l'onglet des notes d'abord.
    int descentes = 0;
    QObject::connect(entete.get(), &EnteteNoteModele::descente, [&] { ++descentes; });
    champ->setFocus();
    laisserPasser(50);
    // The event carries a real tab character, as a keyboard would send it. If the field let the
    // key through, the title on the next line would contain it.
    touche(champ, Qt::Key_Tab, u"\t"_qs);
    EXPECT_EQ(champ->toPlainText(), u"Revue produit 2");
    EXPECT_EQ(descentes, 1);
    EXPECT_EQ(page->curseurCorps(), 2);
    EXPECT_TRUE(page->curseurAuDebut());
}

TEST_F(EnteteVue, lIconeChoisieAuClavier) {
    BoutonIconeNote* icone = tete->entete()->icone();
    ASSERT_TRUE(icone && icone->bouton());
    EXPECT_EQ(icone->bouton()->accessibleName(), u"Changer l'icône de la note");
    // L'émoji à la taille de l'en-tête (56), le bouton à celle d'une icône du catalogue (1,14 × 56).
    ASSERT_TRUE(icone->vue());
    EXPECT_DOUBLE_EQ(icone->vue()->tailleEmoji(), 56);
    // 1.14 × 56 is 63.84, which gives the 64-point side; the emoji itself keeps its 56.
    EXPECT_EQ(icone->bouton()->size(), QSize(64, 64));
    icone->bouton()->setFocus();
    touche(icone->bouton(), Qt::Key_Space, u" "_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return icone->choixOuvert(); }));
    SelecteurIconeNote* choix = icone->choix();
    ASSERT_TRUE(choix);
    // Un émoji ouvre l'onglet « Émoji », son champ montre l'émoji de la note.
    EXPECT_TRUE(choix->onglet(SelecteurIconeNoteModele::Onglet::emoji)->isChecked());
    ASSERT_TRUE(choix->champEmoji());
    EXPECT_EQ(choix->champEmoji()->text(), u"📅"_qs);
    EXPECT_EQ(choix->width(), 280);
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        // The chooser is shown in a window of its own, so the aspect is imposed on that window;
        // imposing it on fenetre is not what these images rely on.
        Theme::imposerAspect(choix->window(), a);
        laisserPasser(50);
        Rendus::saisir(choix, u"choix-icone-emoji"_qs + (a == Aspect::sombre ? u"-sombre.png"_qs : u"-clair.png"_qs));
    }
    ASSERT_TRUE(choix->supprimer());
    choix->supprimer()->setFocus();
    touche(choix->supprimer(), Qt::Key_Space, u" "_qs);
    // The removal is checked twice: first in the header's model, then in the store, where the
    // layout's icon must have become null. Both are awaited because the request is asynchronous.
    EXPECT_TRUE(Tests::attendreQue([&] { return !entete->icone().has_value(); }));
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/layout/icone").is_null(); }));
    laisserPasser(50);
    // Asked again from the header rather than reusing icone, since the header may have put another
    // button in place of the one that showed the emoji.
    ASSERT_TRUE(tete->entete()->icone()->bouton());
    EXPECT_EQ(tete->entete()->icone()->bouton()->text(), u"Ajouter une icône");
    EXPECT_FALSE(tete->entete()->icone()->bouton()->icon().isNull()) << "le visage souriant devant le texte";
    rendre(u"entete-note-sans-icone"_qs);

    // « Ajouter une icône » : un émoji tapé dans le champ part aussitôt et ferme le choix.
    QPointer<BoutonIconeNote> ajout = tete->entete()->icone();
    ajout->bouton()->setFocus();
    touche(ajout->bouton(), Qt::Key_Space, u" "_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return ajout->choixOuvert(); }));
    choix = ajout->choix();
    // A guarded pointer, because closing the bubble may destroy it. The last wait of the test
    // accepts both outcomes, destroyed or merely hidden.
    QPointer<QWidget> bulle = choix->window();
    ASSERT_TRUE(choix && choix->champEmoji());
    EXPECT_FALSE(choix->supprimer());
    EXPECT_TRUE(choix->champEmoji()->text().isEmpty());
    choix->champEmoji()->setFocus();
    // A plain letter is not an emoji, so it stays in the field and the chooser stays open. The
    // rocket typed after it is recognised on its own: the store receives "🚀" and not "a🚀".
    touche(choix->champEmoji(), 0, u"a"_qs);
    EXPECT_EQ(choix->champEmoji()->text(), u"a"_qs);
    touche(choix->champEmoji(), 0, u"🚀"_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/layout/icone") == "🚀"; }));
    EXPECT_TRUE(Tests::attendreQue([&] { return !bulle || !bulle->isVisible(); }));
}

TEST_F(EnteteVue, unEmojiDeLaPaletteAuClavierDansLaBulle) {
    BoutonIconeNote* icone = tete->entete()->icone();
    ASSERT_TRUE(icone && icone->bouton());
    icone->bouton()->setFocus();
    touche(icone->bouton(), Qt::Key_Space, u" "_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return icone->choixOuvert(); }));
    SelecteurIconeNote* choix = icone->choix();
    ASSERT_TRUE(choix && choix->boutonPalette());
    QPointer<QWidget> bulle = choix->window();
    choix->boutonPalette()->setFocus();
    touche(choix->boutonPalette(), Qt::Key_Space, u" "_qs);
    // La palette s'ouvre sous le champ, dans la bulle qui reste ouverte ; le clavier passe à sa grille.
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return choix->palette() && QApplication::focusWidget() == choix->palette()->grille(); }));
    GrilleDeCaracteres* grille = choix->palette()->grille();
    laisserPasser(50);
    EXPECT_TRUE(bulle && bulle->isVisible());
    // La bulle a grandi : la zone visible de la grille y tient entière.
    QWidget* vueDeGrille = grille->parentWidget();
    EXPECT_TRUE(bulle->rect().contains(vueDeGrille->mapTo(bulle.data(), vueDeGrille->rect().bottomRight())));
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(choix->window(), a);
        laisserPasser(50);
        Rendus::saisir(choix->window(), u"choix-icone-palette-bulle-"_qs + Rendus::nomAspect(a) + u".png"_qs);
    }
    touche(grille, Qt::Key_Down);
    touche(grille, Qt::Key_Right);
    // From the first cell, Down moves by one row of colonnes() cells and Right by one more, hence
    // the index colonnes() + 1: with rows of 8 that would be index 9. The character is read before
    // Return, because the choice closes the bubble and the grid may go with it.
    const QString attendu = grille->caracteres()[grille->colonnes() + 1];
    touche(grille, Qt::Key_Return);
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/layout/icone") == attendu.toStdString(); }));
    EXPECT_TRUE(Tests::attendreQue([&] { return !bulle || !bulle->isVisible(); }));
}

TEST_F(EnteteVue, leTitreTenuParUnAutreEtLesRendus) {
    // Two lists with different jobs. The presences, Zoé and Marc, feed the mention; the
    // reservation on "@titre" disables the field. Within the reservation, libelle ("MacBook de
    // Zoé") goes into the tooltip and personne.nom ("Zoé Martin") names the pill, so the two
    // expected texts differ on purpose.
    pouls(R"({"seq":9,"version":"1","title":"Revue produit",)"
          R"("presences":[{"libelle":"Zoé Martin","bloc":"blocaa1"},{"libelle":"Marc Petit"}],)"
          R"("reservations":[{"bloc":"@titre","libelle":"MacBook de Zoé",)"
          R"("personne":{"cle":"z","nom":"Zoé Martin","initiales":"ZM","couleur":3}}]})");
    ChampTitre* champ = tete->entete()->champ();
    EXPECT_FALSE(champ->isEnabled());
    EXPECT_EQ(champ->toolTip(), u"En cours de modification par MacBook de Zoé");
    ASSERT_TRUE(tete->entete()->pastille());
    EXPECT_EQ(tete->entete()->pastille()->accessibleName(), u"Zoé Martin");
    EXPECT_TRUE(tete->mention()->isVisible());
    EXPECT_EQ(tete->mention()->accessibleName(), u"Aussi ouverte sur Zoé Martin et Marc Petit");
    EXPECT_TRUE(tete->pieceNommee(u"pieceCarte"_qs));
    EXPECT_TRUE(tete->pieceNommee(u"pieceProprietes"_qs));
    EXPECT_TRUE(tete->pieceNommee(u"pieceOnglets"_qs));
    // Another person holding the title blocks the title alone. The banner belongs to a lease ceded
    // as a whole, the case built in leVerrouTenuAilleurs.
    EXPECT_FALSE(tete->pieceNommee(u"bandeauVerrou"_qs));
    EXPECT_TRUE(tete->entete()->meta()->accessibleName().contains(u" · "_qs));

    // Le champ qui tenait le focus est désactivé ; la pastille du dossier dit le dossier.
    auto* pastille = creerPastilleDossier(entete.get(), fenetre.get());
    EXPECT_EQ(pastille->accessibleName(), u"Dossier : Équipe/Produit. Ranger la note ailleurs");
    // Deleted before the rendering, otherwise this pill, which is in no layout, could be drawn
    // over the head in the images.
    delete pastille;
    rendre(u"entete-note"_qs);

    // Le titre rendu par l'autre : le champ revient, sans pastille.
    pouls(R"({"seq":10,"version":"1","title":"Revue produit","presences":[],"reservations":[]})");
    EXPECT_TRUE(champ->isEnabled());
    EXPECT_FALSE(tete->entete()->pastille());
    EXPECT_FALSE(tete->mention()->isVisible());
}

TEST_F(EnteteVue, leVerrouTenuAilleurs) {
    // A second lease, local to this test, with a header model and a head of its own built on it.
    // They are declared in order of dependence, so the head is destroyed first, then the model,
    // then the lease. The fixture's page is shared, but its own lease is untouched.
    BailNote exclusif(std::nullopt, u"fenetre"_qs, false);
    exclusif.ceder(u"MacBook de Zoé"_qs);
    EnteteNoteModele e(page.get(), &exclusif, nullptr, api1.get());
    TeteNote t(&e, nullptr);
    auto* bandeau = t.pieceNommee(u"bandeauVerrou"_qs);
    ASSERT_TRUE(bandeau);
    EXPECT_FALSE(t.entete()->champ()->isEnabled());
    const auto etiquettes = bandeau->findChildren<QLabel*>();
    ASSERT_FALSE(etiquettes.isEmpty());
    EXPECT_EQ(etiquettes[0]->text(), Bandeaux::texteDuVerrou(u"MacBook de Zoé"_qs));
    // Le bail collaboratif : pas de mention sans transport.
    EXPECT_FALSE(t.mention()->isVisible());
}

TEST_F(EnteteVue, quitterLaNotePartageeAuClavier) {
    // The share belongs to someone else and the role set just below is read access: the user is a
    // guest here, which is the situation in which leaving makes sense.
    serveur.deposer("/partage/n1", R"({"proprietaire":"quelqu-un-d-autre","personnes":[]})");
    AccesDeNote acces;
    acces.role = u"lecture"_qs;
    bail.poserAcces(acces);
    SortieDuPartage sortie(fenetre.get(), suivi.get());
    suivi->demanderLaSortie();
    ASSERT_TRUE(Tests::attendreQue([&] { return sortie.feuille()->dialogue() != nullptr; }));
    // The button is recognised by its text or by its accessible name, so the search holds whether
    // the dialogue draws the label as text or not.
    QAbstractButton* quitter = nullptr;
    for (auto* b : sortie.feuille()->dialogue()->findChildren<QAbstractButton*>())
        if (b->text() == SuiviCollab::boutonDeSortie || b->accessibleName() == SuiviCollab::boutonDeSortie)
            quitter = b;
    ASSERT_TRUE(quitter);
    quitter->setFocus();
    touche(quitter, Qt::Key_Space, u" "_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return !requetesSur("/api/assistant/notes/n1/acces").empty(); }));
    EXPECT_TRUE(Tests::attendreQue([] {
        return Toasts::partage().courant() && Toasts::partage().courant()->texte == GestesDePartage::messageQuittee;
    }));
    // Once the departure has gone through, the confirmation is no longer pending. The page still
    // holds n1: leaving the share does not empty the note's detail by itself.
    EXPECT_FALSE(suivi->confirmerSortie());
    EXPECT_EQ(page->detail().id, u"n1");
}

TEST_F(EnteteVue, laBarreDesPresences) {
    struct Cas {
        qsizetype presences;
        std::optional<QString> compte;
    };
    // Up to four presences fit without a count. Beyond that, three avatars remain and the count
    // stands for the rest: 5 − 3 gives "+2" and 9 − 3 gives "+6". At 4 there is no "+1", since the
    // fourth avatar takes that place.
    for (const Cas& c : {Cas{1, std::nullopt}, Cas{4, std::nullopt}, Cas{5, u"+2"_qs}, Cas{9, u"+6"_qs}})
        EXPECT_EQ(BarreDePresencesVue::compte(c.presences), c.compte) << c.presences;
    EXPECT_EQ(BarreDePresencesVue::aide(u"@titre"_qs), u"Aller au titre en cours de modification");
    EXPECT_EQ(BarreDePresencesVue::aide(u"@synthese"_qs), u"Aller à la synthèse en cours de modification");
    EXPECT_EQ(BarreDePresencesVue::aide(u"blocaa1"_qs), u"Aller au bloc en cours de modification");
    EXPECT_EQ(BarreDePresencesVue::aide(std::nullopt), QString());

    pouls(R"({"seq":9,"version":"1","title":"Revue produit","presences":[)"
          R"({"libelle":"Zoé Martin","bloc":"blocaa1"},{"libelle":"Marc Petit"},{"libelle":"Léa"},)"
          R"({"libelle":"Hugo"},{"libelle":"Inès"}]})");
    QStringList allees;
    suivi->allerAuBlocTenu = [&](const QString& bloc) { allees.append(bloc); };
    const auto barre = suivi->barreDePresences();
    ASSERT_TRUE(barre);
    // On the stack yet with fenetre as its parent: it is destroyed at the end of the test body,
    // before TearDown resets the window, and a destroyed child removes itself from its parent. The
    // window therefore does not delete it a second time.
    BarreDePresencesVue vue(*barre, fenetre.get());
    vue.show();
    EXPECT_EQ(vue.accessibleName(), u"Aussi ouverte sur Zoé Martin, Marc Petit, Léa, Hugo et Inès");
    // Five presences show as three avatars, while the accessible name above still lists the five
    // people. Of those five, Zoé alone has a block, hence the single button below.
    EXPECT_EQ(vue.findChildren<PastilleDeCollaborateur*>().size(), 3);
    const auto boutons = vue.findChildren<QPushButton*>();
    ASSERT_EQ(boutons.size(), 1);
    boutons[0]->setFocus();
    touche(boutons[0], Qt::Key_Space, u" "_qs);
    EXPECT_EQ(allees, QStringList{u"blocaa1"_qs});
}

TEST_F(EnteteVue, laCarteDeLaReunionRemonteSousLEnTete) {
    // L'écart entre le bas de la ligne des métadonnées et ce qui suit l'en-tête.
    const auto ecartSousLaMeta = [&](const QString& piece) {
        laisserPasser(50);
        // Les pièces d'avant partent à la fin du tour.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        laisserPasser(50);
        QLabel* meta = tete->entete()->meta();
        const int basMeta = meta->mapTo(tete, QPoint(0, meta->height())).y();
        QWidget* w = tete->pieceNommee(piece);
        // A missing piece gives -1000, far from the expected 4 and 10: the comparison fails with a
        // recognisable number instead of dereferencing null.
        return w ? w->mapTo(tete, QPoint(0, 0)).y() - basMeta : -1000;
    };
    ASSERT_TRUE(tete->pieceNommee(u"pieceCarte"_qs));
    auto* carte = tete->findChild<CarteReunion*>();
    ASSERT_TRUE(carte);
    // Le bas de l'en-tête (10) moins les 6 de la carte ; 10 sous la carte avant les propriétés.
    EXPECT_EQ(ecartSousLaMeta(u"pieceCarte"_qs), 4);
    QWidget* proprietes = tete->pieceNommee(u"pieceProprietes"_qs);
    ASSERT_TRUE(proprietes);
    EXPECT_EQ(proprietes->mapTo(tete, QPoint(0, 0)).y() - carte->mapTo(tete, QPoint(0, carte->height())).y(), 10);
    rendre(u"entete-note-carte"_qs);

    // Sans réunion, l'en-tête garde ses 10 points du bas.
    NoteDetail sans = page->detail();
    // Removing the event is enough to make the card disappear, although the layout still holds the
    // recorded meeting. The properties then come directly under the header.
    sans.evenement.reset();
    page->poserDetail(sans);
    laisserPasser(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(tete->pieceNommee(u"pieceCarte"_qs));
    EXPECT_EQ(ecartSousLaMeta(u"pieceProprietes"_qs), 10);
}

// La ligne de la date sous le titre : ses morceaux, un seul point médian entre deux,
// enregistrement en cours ou non, avec ou sans heure de début.
TEST_F(EnteteVue, laLigneDeLaDateSansMorceauVide) {
    struct Cas {
        const char* nom;
        std::optional<QString> debut;
        bool enCours;
        QString attendu;
    };
    // L'heure se lit dans le fuseau de l'appareil : ici, Paris.
    Plateforme::FuseauFixe paris{"Europe/Paris"};
    Plateforme::Fuseau::installer(&paris);
    // The zone is installed for the whole process. The guard puts it back even when an ASSERT
    // leaves the test early, and being declared after paris it runs before that object is
    // destroyed.
    const auto remettre = qScopeGuard([] { Plateforme::Fuseau::installer(nullptr); });
    const QString debut = u"2026-12-19T09:30:00Z"_qs;
    const QList<Cas> cas{
        {"sans réunion, en cours", std::nullopt, true, u"Samedi 19 décembre · en cours"_qs},
        {"sans réunion", std::nullopt, false, u"Samedi 19 décembre"_qs},
        {"réunion commencée, en cours", debut, true, u"Samedi 19 décembre · 10:30 · en cours"_qs},
        {"réunion finie", debut, false, u"Samedi 19 décembre · 10:30 · 45 min"_qs},
    };
    bool enCours = false;
    // The function is installed once and reads the local enCours at the moment it is called.
    // Changing that variable notifies nobody, which is why the loop sets it before calling suivre
    // on the header.
    entete->ceNoteEnregistree = [&](const QString&) { return enCours; };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        NoteDetail n = page->detail();
        ASSERT_TRUE(n.layout);
        n.docDate = u"2026-12-19"_qs;
        // The detail still carries what the previous case left in it, so the meeting is cleared
        // before being set again for the cases that have a start.
        n.layout->reunion.reset();
        if (c.debut) {
            MiseEnPageReunion r;
            r.etat = u"pret"_qs;
            r.debut = c.debut;
            // 2700 seconds make the "45 min" of the last case. The third case has the same
            // duration but is still recording: "en cours" takes the place of the length, and the
            // two do not appear together.
            r.duree = 2700;
            n.layout->reunion = r;
        }
        page->poserDetail(n);
        enCours = c.enCours;
        tete->entete()->suivre();
        QLabel* meta = tete->entete()->meta();
        EXPECT_EQ(meta->accessibleName().toStdString(), c.attendu.toStdString());
        // Ce que la ligne montre : le même texte, « en cours » à part dans sa couleur.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(meta->text()).toPlainText().toStdString(), c.attendu.toStdString());
        // The coloured fragment must be there while recording and absent otherwise. The plain text
        // compared above would not reveal a leftover span.
        EXPECT_EQ(meta->text().contains(u"<span"_qs), c.enCours);
    }
}

TEST_F(EnteteVue, lesProprietesAuClavier) {
    const auto bloc = [&] { return tete->findChild<ProprietesReunion*>(); };
    // Looks the row up by key at each use. The rows may be rebuilt whenever the server returns the
    // note, so a row pointer kept across a wait could be stale; hence the repeated calls and the
    // null checks inside the waits.
    const auto rangee = [&](const QString& cle) -> LigneProprieteVue* {
        for (auto* r : bloc()->rangees())
            if (r->propriete().cle == cle)
                return r;
        return nullptr;
    };
    ASSERT_TRUE(bloc());
    ASSERT_EQ(bloc()->rangees().size(), 3);
    ASSERT_TRUE(rangee(u"statut"_qs)->cadre()->menu()) << "des gestes servis : un libellé à menu";
    EXPECT_FALSE(rangee(u"facturable"_qs)->cadre()->menu());
    // Le fond des rangées et de la ligne d'ajout déborde de 6 la colonne (56 du bord) ; leur contenu reste à 56.
    const int bord = 56 - ProprietesReunion::debord;
    EXPECT_EQ(rangee(u"statut"_qs)->cadre()->mapTo(tete, QPoint(0, 0)).x(), bord);
    EXPECT_EQ(rangee(u"statut"_qs)->cadre()->width(), tete->width() - 2 * bord);
    EXPECT_EQ(rangee(u"statut"_qs)->cadre()->libelle()->mapTo(tete, QPoint(0, 0)).x(), 56);
    ASSERT_TRUE(bloc()->ajout());
    EXPECT_EQ(bloc()->ajout()->mapTo(tete, QPoint(0, 0)).x(), bord);
    // Deposited before the editor is opened, so the suggestions are there when it asks for them.
    serveur.deposer("/valeursDePropriete/equipe", R"([{"valeur":"Design","texte":"Design"}])");
    // « Vide » ouvre l'éditeur ; une valeur tapée part au retour, la rangée la montre une fois la note rendue.
    ASSERT_TRUE(rangee(u"equipe"_qs)->declencheur());
    EXPECT_EQ(rangee(u"equipe"_qs)->declencheur()->toolTip(), u"Ajouter une valeur"_qs);
    static_cast<QAbstractButton*>(rangee(u"equipe"_qs)->declencheur())->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(u"equipe"_qs) && rangee(u"equipe"_qs)->editeur(); }));
    EXPECT_TRUE(entete->menuPropriete) << "un éditeur de valeur ouvert compte pour un menu";
    laisserPasser(100);
    QLineEdit* champ = rangee(u"equipe"_qs)->editeur()->champ();
    // The 100 ms let through above exceed the 0.06 s delay and yet the focus has not come: the
    // delay follows the bench's clock, which the next line moves.
    EXPECT_FALSE(champ->hasFocus()) << "le focus vient 0,06 s après l'ouverture";
    avancer(EditeurDeValeur::delaiDuFocusMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return champ->hasFocus(); }));
    // The position of the next row is recorded before the suggestions appear. Comparing it
    // afterwards shows that the panel floats and does not push the layout down.
    const QPoint suivante = rangee(u"facturable"_qs)->mapTo(fenetre.get(), QPoint());
    taper(champ, u"Produit"_qs);
    // Les suggestions flottent sous le champ, par-dessus la rangée suivante, qui ne bouge pas.
    ASSERT_TRUE(Tests::attendreQue([&] {
        auto* p = rangee(u"equipe"_qs)->editeur()->panneau();
        return p && p->isVisible() && !p->lignes().isEmpty();
    }));
    PanneauDeMenu* suggestions = rangee(u"equipe"_qs)->editeur()->panneau();
    EXPECT_EQ(rangee(u"facturable"_qs)->mapTo(fenetre.get(), QPoint()), suivante);
    EXPECT_EQ(suggestions->mapTo(fenetre.get(), QPoint()).x(),
              champ->parentWidget()->mapTo(fenetre.get(), QPoint()).x());
    EXPECT_GT(suggestions->mapTo(fenetre.get(), QPoint()).y(), champ->mapTo(fenetre.get(), QPoint()).y());
    EXPECT_TRUE(champ->hasFocus()) << "le clavier reste au champ";
    rendre(u"proprietes-edition"_qs);
    // rendre has made the head follow its model twice, so the field is fetched again before
    // receiving a key.
    champ = rangee(u"equipe"_qs)->editeur()->champ();
    touche(champ, Qt::Key_Return);
    ASSERT_TRUE(
        Tests::attendreQue([&] { return magasin("/notes/n1/proprietes/proprietes/1/valeurs/0/texte") == "Produit"; }));
    ASSERT_TRUE(Tests::attendreQue([&] {
        auto* r = rangee(u"equipe"_qs);
        return r && !r->editeur() && r->vue() == LignePropriete::Vue::unique;
    }));
    EXPECT_FALSE(entete->menuPropriete);
    // La case part cochée d'un clic ; l'état suit la note rendue.
    rangee(u"facturable"_qs)->caseACocher()->click();
    ASSERT_TRUE(Tests::attendreQue([&] {
        auto* r = rangee(u"facturable"_qs);
        return r && r->caseACocher() && r->caseACocher()->coche();
    }));
    // Exactly two requests for the whole scenario: typing "Produit" letter by letter sent nothing
    // by itself. The text property sends a string and the checkbox a JSON boolean, true and not
    // "true".
    const auto envois = requetesSur("/api/assistant/notes/n1/proprietes");
    ASSERT_EQ(envois.size(), 2u);
    EXPECT_EQ(corpsDe(envois[0]), nlohmann::ordered_json::parse(R"({"cle":"equipe","valeur":"Produit"})"));
    EXPECT_EQ(corpsDe(envois[1]), nlohmann::ordered_json::parse(R"({"cle":"facturable","valeur":true})"));
    rendre(u"proprietes"_qs);
}

TEST_F(EnteteVue, renommerUneProprieteDansSaFeuille) {
    auto* bloc = tete->findChild<ProprietesReunion*>();
    ASSERT_TRUE(bloc);
    ProprietesDeNoteModele* modele = entete->proprietes();
    // Copied by value, since the view it comes from is replaced when the renamed note comes back.
    const ProprieteDeNote statut = modele->vue()->proprietes.first();
    modele->gestesDuLibelle(statut)->renommer();
    FeuilleFormulaire* feuille = nullptr;
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return (feuille = feuilleMontree(u"feuillePropriete-renommer-statut"_qs)) != nullptr; }));
    EXPECT_TRUE(bloc->feuilleOuverte());
    // La feuille s'ouvre à la moyenne, la grande offerte.
    EXPECT_TRUE(feuille->aLaMoyenne());
    auto* nom = feuille->findChild<SaisieDeFeuille*>(u"nom"_qs);
    ASSERT_TRUE(nom);
    EXPECT_EQ(nom->texte(), u"Statut"_qs);
    // The spaces around the name are deliberate. The request must carry "État", trimmed, which the
    // last comparison of the test checks.
    nom->definirTexte(u"  État "_qs);
    laisserPasser(50);
    {
        QPixmap image = feuille->window()->grab();
        const QString dossier = QStringLiteral(QUOREL_RENDUS);
        QDir().mkpath(dossier);
        EXPECT_TRUE(image.save(dossier + u"/feuille-propriete-renommer-clair.png"_qs));
    }
    // The sheet may be destroyed when it closes, so the wait below accepts a null pointer as well
    // as a hidden sheet.
    QPointer<FeuilleFormulaire> garde = feuille;
    auto* saisie = nom->findChild<QLineEdit*>();
    ASSERT_TRUE(saisie);
    touche(saisie, Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/proprietes/proprietes/0/libelle") == "État"; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return !garde || !garde->isVisible(); })) << "fermée sur le succès";
    // The sheet has two traces, one in the block and one in the model. Both must be cleared,
    // otherwise the next gesture would find a sheet believed to be open.
    ASSERT_TRUE(Tests::attendreQue([&] { return !bloc->feuilleOuverte() && !modele->feuille(); }));
    const auto envois = requetesSur("/api/assistant/notes/n1/proprietes");
    ASSERT_EQ(envois.size(), 1u);
    EXPECT_EQ(corpsDe(envois[0]), nlohmann::ordered_json::parse(R"({"renommer":{"cle":"statut","nom":"État"}})"));
}

TEST_F(EnteteVue, changerLeGenreDansLaGrille) {
    serveur.deposer("/notes/n1/proprietes/genres", R"([{"id":"g_texte","libelle":"Texte","type":"text"},
        {"id":"g_choix","libelle":"Choix multiple","type":"select","multiple":true},
        {"id":"g_date","libelle":"Date","type":"date"},{"id":"g_case","libelle":"Case à cocher","type":"boolean"}])");
    // Gives property 0 the genre "g_texte", the first of the list. This is what makes tile 0 the
    // retained one when the sheet opens; the note has to be read again for the model to know it.
    serveur.deposer("/notes/n1/proprietes/proprietes/0/genre", R"("g_texte")");
    Tests::attendre(page->relire());
    ProprietesDeNoteModele* modele = entete->proprietes();
    ASSERT_EQ(modele->vue()->genres.size(), 4);
    modele->gestesDuLibelle(modele->vue()->proprietes.first())->changerType();
    FeuilleFormulaire* feuille = nullptr;
    ASSERT_TRUE(
        Tests::attendreQue([&] { return (feuille = feuilleMontree(u"feuillePropriete-type-statut"_qs)) != nullptr; }));
    const auto tuiles = feuille->findChildren<ChoixDeGenre*>();
    ASSERT_EQ(tuiles.size(), 4);
    EXPECT_TRUE(tuiles[0]->retenu()) << "le genre de la propriété";
    // The tiles follow the order of the served genres, so index 2 is the date. The choice is
    // exclusive: retaining it releases tile 0, and clicking tile 0 at the end of the test takes
    // the choice back.
    tuiles[2]->click();
    EXPECT_TRUE(tuiles[2]->retenu());
    EXPECT_FALSE(tuiles[0]->retenu());
    laisserPasser(50);
    const QString dossier = QStringLiteral(QUOREL_RENDUS);
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(feuille->window(), a);
        laisserPasser(50);
        EXPECT_TRUE(feuille->window()->grab().save(dossier + u"/feuille-propriete-type-"_qs + Rendus::nomAspect(a) +
                                                   u".png"_qs));
    }
    tuiles[0]->click();
    EXPECT_TRUE(tuiles[0]->retenu());
}

TEST_F(EnteteVue, lesChoixEtLaDateEnPlace) {
    // Reshapes the note before reading it again: statut receives a closed list of choices and
    // equipe becomes a date. Both kinds of in-place entry can then be tried on the same note.
    serveur.deposer("/notes/n1/proprietes/proprietes/0/choix",
                    R"([{"valeur":"encours","libelle":"En cours"},{"valeur":"fini","libelle":"Fini"}])");
    serveur.deposer("/notes/n1/proprietes/proprietes/1/type", R"("date")");
    Tests::attendre(page->relire());
    const auto rangee = [&](const QString& cle) -> LigneProprieteVue* {
        auto* bloc = tete->findChild<ProprietesReunion*>();
        // The block itself may be absent while the head is being rebuilt. An empty list then makes
        // the lookup return null and the surrounding wait tries again.
        for (auto* r : bloc ? bloc->rangees() : QList<LigneProprieteVue*>{})
            if (r->propriete().cle == cle)
                return r;
        return nullptr;
    };
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(u"statut"_qs) && rangee(u"statut"_qs)->declencheur(); }));
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(u"equipe"_qs); }));
    const QPoint suivante = rangee(u"equipe"_qs)->mapTo(fenetre.get(), QPoint());
    static_cast<QAbstractButton*>(rangee(u"statut"_qs)->declencheur())->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(u"statut"_qs) && rangee(u"statut"_qs)->saisieDeChoix(); }));
    laisserPasser(100);
    rendre(u"proprietes-choix"_qs);
    // Le menu flotte sous les valeurs, par-dessus la rangée suivante, qui ne bouge pas.
    SaisieDeChoix* saisie = rangee(u"statut"_qs)->saisieDeChoix();
    PanneauDeMenu* menu = saisie->panneau();
    ASSERT_TRUE(menu->isVisible());
    // The menu's rectangle in window coordinates. The two probes that follow share the height of
    // the next row, 4 points below its top: one 20 points inside the menu, which must cover the
    // row, the other 40 points to its right, where the row must still receive clicks.
    const QRect ouMenu(menu->mapTo(fenetre.get(), QPoint()), menu->size());
    EXPECT_EQ(rangee(u"equipe"_qs)->mapTo(fenetre.get(), QPoint()), suivante);
    EXPECT_EQ(ouMenu.left(), saisie->mapTo(fenetre.get(), QPoint()).x());
    EXPECT_GT(ouMenu.top(), saisie->mapTo(fenetre.get(), QPoint()).y());
    EXPECT_TRUE(ouMenu.contains(QPoint(ouMenu.left() + 20, suivante.y() + 4))) << "par-dessus la rangée suivante";
    // Hors du menu, la rangée suivante garde ses clics.
    QWidget* aDroite = fenetre->childAt(QPoint(ouMenu.right() + 40, suivante.y() + 4));
    EXPECT_TRUE(aDroite && (aDroite == rangee(u"equipe"_qs) || rangee(u"equipe"_qs)->isAncestorOf(aDroite)));
    // Un clic sur « Fini » pose la valeur ; la saisie reste ouverte, la coche suit la note rendue.
    LigneDeMenu* fini = nullptr;
    for (auto* l : menu->lignes())
        if (l->element().titre == u"Fini")
            fini = l;
    ASSERT_TRUE(fini);
    EXPECT_FALSE(fini->element().coche);
    const QPoint surFini = fini->mapTo(fenetre.get(), fini->rect().center());
    // The click is aimed at whatever widget the window really has at the centre of the line, not
    // at the line itself. If another widget covered the menu, the assertion would stop the test
    // and print that widget's class.
    QWidget* sousLeClic = fenetre->childAt(surFini);
    ASSERT_TRUE(sousLeClic && (sousLeClic == fini || fini->isAncestorOf(sousLeClic)))
        << (sousLeClic ? sousLeClic->metaObject()->className() : "rien");
    QTest::mouseClick(sousLeClic, Qt::LeftButton, {}, sousLeClic->mapFrom(fenetre.get(), surFini));
    ASSERT_TRUE(
        Tests::attendreQue([&] { return magasin("/notes/n1/proprietes/proprietes/0/valeurs/0/valeur") == "fini"; }));
    EXPECT_EQ(corpsDe(requetesSur("/api/assistant/notes/n1/proprietes").back()),
              nlohmann::ordered_json::parse(R"({"cle":"statut","valeur":"fini"})"));
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(u"statut"_qs) && rangee(u"statut"_qs)->saisieDeChoix(); }));
    // Échap ferme sans rien envoyer.
    const auto envois = requetesSur("/api/assistant/notes/n1/proprietes").size();
    rangee(u"statut"_qs)->saisieDeChoix()->setFocus();
    touche(rangee(u"statut"_qs)->saisieDeChoix(), Qt::Key_Escape);
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(u"statut"_qs) && !rangee(u"statut"_qs)->saisieDeChoix(); }));
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/proprietes").size(), envois);

    // La date : le jour choisi part en "yyyy-MM-dd" au clic sur « OK ».
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(u"equipe"_qs) && rangee(u"equipe"_qs)->declencheur(); }));
    static_cast<QAbstractButton*>(rangee(u"equipe"_qs)->declencheur())->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(u"equipe"_qs) && rangee(u"equipe"_qs)->saisieDate(); }));
    SaisieDate* date = rangee(u"equipe"_qs)->saisieDate();
    EXPECT_FALSE(date->effacer()) << "sans valeur, rien à effacer";
    date->calendrier()->setDate(QDate(2026, 12, 24));
    laisserPasser(50);
    rendre(u"proprietes-date"_qs);
    // The entry is looked up again because rendre came in between, and the date set in the
    // calendar must have survived that. Until "OK" is clicked the chosen day stays local; the
    // store then receives it as "2026-12-24".
    rangee(u"equipe"_qs)->saisieDate()->ok()->click();
    ASSERT_TRUE(Tests::attendreQue(
        [&] { return magasin("/notes/n1/proprietes/proprietes/1/valeurs/0/valeur") == "2026-12-24"; }));
    ASSERT_TRUE(Tests::attendreQue([&] { return rangee(u"equipe"_qs) && !rangee(u"equipe"_qs)->saisieDate(); }));
}

TEST_F(EnteteVue, ajouterUnePropriete) {
    // The property marked "conventionnelle" is the suggested one and comes first in the menu;
    // "Budget" follows as a property of the workspace.
    serveur.deposer("/notes/n1/proprietes/disponibles",
                    R"([{"cle":"lieu","libelle":"Lieu","type":"text","conventionnelle":true},
                        {"cle":"budget","libelle":"Budget","type":"number"}])");
    serveur.deposer("/notes/n1/proprietes/genres", R"([{"id":"g_texte","libelle":"Texte","type":"text"},
        {"id":"g_date","libelle":"Date","type":"date"}])");
    Tests::attendre(page->relire());
    auto* bloc = tete->findChild<ProprietesReunion*>();
    ASSERT_TRUE(bloc);
    // Le bloc se rebâtit sur la vue relue : son menu offre les disponibles servis.
    ASSERT_TRUE(Tests::attendreQue([&] { return bloc->ajout() && entete->proprietes()->disponibles().size() == 2; }));
    laisserPasser(100);
    bloc->ajout()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return bloc->ajout() && bloc->ajout()->panneau(); }));
    EXPECT_TRUE(entete->menuPropriete) << "le menu d'ajout ouvert compte pour un menu";
    QStringList titres;
    for (auto* l : bloc->ajout()->panneau()->lignes())
        titres << l->element().titre;
    // Les rangées choisissables : la suggérée, puis celle de l'espace, puis « Nouvelle propriété ».
    EXPECT_EQ(titres, (QStringList{u"Lieu"_qs, u"Budget"_qs, u"Nouvelle propriété"_qs}));
    // Un nom inconnu et Retour : la liste des genres ; le premier genre retenu, Retour le prend.
    QLineEdit* champ = bloc->ajout()->panneau()->champ();
    ASSERT_TRUE(champ);
    // "Priorité" matches neither available property, so Return cannot pick one of them and moves
    // on to the choice of a genre. nomAType holds the typed name during that second step.
    champ->setText(u"Priorité"_qs);
    laisserPasser(50);
    touche(champ, Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] { return bloc->ajout()->modele()->nomAType() == u"Priorité"_qs; }));
    laisserPasser(50);
    // The panel now shows the genres, so its field is fetched again. A second Return without
    // typing takes the first genre, "g_texte".
    champ = bloc->ajout()->panneau()->champ();
    touche(champ, Qt::Key_Return);
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (const auto& q : requetesSur("/api/assistant/notes/n1/proprietes"))
            if (corpsDe(q).contains("creer"))
                return true;
        return false;
    }));
    EXPECT_EQ(corpsDe(requetesSur("/api/assistant/notes/n1/proprietes").back()),
              nlohmann::ordered_json::parse(R"({"creer":{"nom":"Priorité","genre":"g_texte"}})"));
    // La nouvelle rangée s'ouvre en édition.
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (auto* r : bloc->rangees())
            if (r->propriete().libelle == u"Priorité" && r->editeur())
                return true;
        return false;
    }));
    rendre(u"proprietes-ajout"_qs);
}

TEST_F(EnteteVue, laCarteDeLaReunionSePlieAuClavierEtGardeLaDescriptionEntiere) {
    serveur.deposer("/notes/n1/evenement", R"({"source":"agenda","id":"e1","titre":"Revue produit hebdomadaire",
        "quand":"Jeu. 17 déc. · 10:30 – 11:15","origine":"Agenda de l'équipe","lien":"https://agenda.exemple.fr/e1",
        "lieu":"Salle Hélène Boucher","lienVisio":"https://visio.exemple.fr/revue",
        "organisateur":{"nom":"Zoé Martin"},
        "participants":[{"nom":"Zoé Martin"},{"nom":"Marc Petit"},{"nom":"Max Durand","soi":true}],
        "description":"Ordre du jour :\n1. Chiffres\n2. Feuille de route\n3. Recrutement\n4. Questions\n5. Divers\n6. Clôture"})");
    // La place de la carte dépliée et de sa description entière.
    fenetre->resize(760, 760);
    // Une valeur inconnue du réglage se lit repliée ; un clic écrit « ouverte ».
    Defauts::standard().ecrire(EnteteNoteModele::reglageCarte, u"autre"_qs);
    Tests::attendre(page->relire());
    laisserPasser(50);
    auto* carte = tete->findChild<CarteReunion*>();
    ASSERT_TRUE(carte);
    EXPECT_FALSE(carte->ouverte());
    EXPECT_FALSE(carte->details()->isVisible());
    EXPECT_EQ(carte->bascule()->accessibleName(), u"Réunion rattachée : Revue produit hebdomadaire"_qs);
    EXPECT_EQ(carte->bascule()->accessibleDescription(), u"Repliée"_qs);
    carte->bascule()->setFocus(Qt::TabFocusReason);
    touche(carte->bascule(), Qt::Key_Space, u" "_qs);
    laisserPasser(50);
    EXPECT_EQ(Defauts::standard().texte(EnteteNoteModele::reglageCarte), std::optional(u"ouverte"_qs));
    // La carte suit le réglage sans être rebâtie ; ses détails paraissent en fondu.
    ASSERT_EQ(tete->findChild<CarteReunion*>(), carte);
    EXPECT_TRUE(carte->details()->isVisible());
    // The bench's clock has not moved since the key press, so the fade is still under way.
    // Advancing by twice its duration puts it past its end.
    EXPECT_LT(carte->opaciteDesDetails(), 1);
    avancer(CarteReunion::dureeDuFondu * 2);
    EXPECT_EQ(carte->opaciteDesDetails(), 1);
    EXPECT_EQ(carte->bascule()->accessibleDescription(), u"Dépliée"_qs);

    // Sept morceaux : la description est longue, repliée sur six lignes.
    ASSERT_TRUE(carte->boutonDescription());
    EXPECT_EQ(carte->boutonDescription()->text(), u"Afficher tout"_qs);
    // The folded height is the baseline. Halfway through the movement the height must exceed it,
    // and at the end it must have grown again.
    const int repliee = carte->description()->height();
    rendre(u"carte-reunion-ouverte"_qs);
    carte->boutonDescription()->click();
    laisserPasser(50);
    EXPECT_EQ(carte->boutonDescription()->text(), u"Masquer"_qs);
    // La description s'ouvre dans le même mouvement de 0,2 s, puis n'a plus de plafond.
    // (la mise en page suit chaque pas)
    avancer(CarteReunion::dureeDuFondu / 2);
    laisserPasser(20);
    const int enCours = carte->description()->height();
    EXPECT_GT(enCours, repliee);
    // Half a duration has already elapsed, so this brings the total to one and a half and the
    // movement is over. The maximum height must then be Qt's "no limit" value: a cap left at the
    // last step would cut a description that later grows.
    avancer(CarteReunion::dureeDuFondu);
    laisserPasser(20);
    EXPECT_GT(carte->description()->height(), enCours);
    EXPECT_EQ(carte->description()->maximumHeight(), QWIDGETSIZE_MAX);

    // Replier (les détails s'effacent, puis partent), déplier, et une reconstruction du haut :
    // « Afficher tout » reste choisi.
    carte->bascule()->click();
    // Halfway through folding, the details are still visible and partly transparent. They are
    // hidden once the fade ends and not at the click.
    avancer(CarteReunion::dureeDuFondu / 2);
    EXPECT_TRUE(carte->details()->isVisible());
    EXPECT_GT(carte->opaciteDesDetails(), 0);
    EXPECT_LT(carte->opaciteDesDetails(), 1);
    avancer(CarteReunion::dureeDuFondu);
    EXPECT_FALSE(carte->details()->isVisible());
    EXPECT_EQ(Defauts::standard().texte(EnteteNoteModele::reglageCarte), std::optional(u"repliee"_qs));
    carte->bascule()->click();
    tete->suivre();
    laisserPasser(50);
    ASSERT_EQ(tete->findChild<CarteReunion*>(), carte);
    EXPECT_TRUE(carte->descriptionEntiere());
    EXPECT_EQ(carte->boutonDescription()->text(), u"Masquer"_qs);

    // Une autre réunion a une carte neuve, dépliée d'après le réglage, la description repliée.
    serveur.deposer("/notes/n1/evenement/id", R"("e2")");
    Tests::attendre(page->relire());
    laisserPasser(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto* neuve = tete->findChild<CarteReunion*>();
    ASSERT_TRUE(neuve);
    EXPECT_NE(neuve, carte);
    EXPECT_TRUE(neuve->ouverte());
    EXPECT_FALSE(neuve->descriptionEntiere());
}

TEST_F(EnteteVue, leFilDesPagesParentesOuvreSesNotes) {
    // Sans fil, rien.
    EXPECT_FALSE(tete->pieceNommee(u"pieceFil"_qs));
    // The middle page has an empty title on purpose. It still gets a link, whose accessible name
    // ends with the space that precedes the missing title.
    serveur.deposer("/notes/n1/fil", R"([{"id":"d1","titre":"Équipe","icone":"📁"},{"id":"d2","titre":""},
        {"id":"d3","titre":"Revues"}])");
    Tests::attendre(page->relire());
    laisserPasser(50);
    auto* fil = tete->findChild<FilDArianeDeNote*>();
    ASSERT_TRUE(fil);
    EXPECT_EQ(fil->accessibleName(), u"Pages parentes"_qs);
    const auto maillons = fil->maillons();
    ASSERT_EQ(maillons.size(), 3);
    // Deux chevrons pour trois pages.
    int chevrons = 0;
    // The comparison adds 1 or 0, so other pictograms, if there are some, do not count. A chevron
    // sits between two links, hence one fewer than the pages.
    for (auto* p : fil->findChildren<PictoVue*>())
        chevrons += p->picto() == Picto::chevronDroit;
    EXPECT_EQ(chevrons, 2);
    EXPECT_EQ(maillons[1]->accessibleName(), u"Ouvrir la page parente "_qs);
    QList<QVariantMap> postees;
    QObject contexte;
    CentreNotifications::defaut().observer(quorelOuvrirNote, &contexte, [&](const QVariantMap& m) { postees << m; });
    maillons[2]->setFocus(Qt::TabFocusReason);
    touche(maillons[2], Qt::Key_Space, u" "_qs);
    ASSERT_EQ(postees.size(), 1);
    EXPECT_EQ(postees[0].value(u"objet"_qs).toString(), u"d3"_qs);
    rendre(u"fil-des-pages-parentes"_qs);
}

TEST(SegmentsDeLaNote, lesCouleursDesSegmentsSuiventUnChangementDAspect) {
    for (const Aspect depart : {Aspect::clair, Aspect::sombre}) {
        SCOPED_TRACE(Rendus::nomAspect(depart).toStdString());
        const Aspect arrivee = depart == Aspect::clair ? Aspect::sombre : Aspect::clair;
        Rendus::Feuille hote(depart);
        auto* l = new QVBoxLayout(&hote);
        auto* segments = new SegmenteOnglets({OngletNote::notes, OngletNote::synthese}, OngletNote::notes, false, 13,
                                             nullptr, &hote);
        l->addWidget(segments);
        hote.show();
        // Lets the tabs be shown and painted under the starting aspect first. Colours resolved
        // once and kept would then still be the old ones in the grab made after the switch.
        QApplication::processEvents();
        const auto onglets = segments->findChildren<OngletDuSegment*>();
        ASSERT_EQ(onglets.size(), 2);
        Theme::imposerAspect(&hote, arrivee);
        const QImage image = segments->grab().toImage();
        const auto couleur = [&](Role role) { return Apparence::couleur(role).resoudre(arrivee).rgb(); };
        // La capsule des champs dans la marge de 3 ; l'onglet courant sur la capsule des cartes, de l'aspect d'arrivée.
        const QPoint marge(onglets[1]->geometry().center().x(), 1);
        const QPoint courant(onglets[0]->geometry().left() + 8, onglets[0]->geometry().center().y());
        EXPECT_EQ(image.pixel(marge), couleur(&Palette::champ));
        EXPECT_EQ(image.pixel(courant), couleur(&Palette::carte));
    }
}

TEST(SegmentsDeLaNote, lOngletDeLaSyntheseDitQuIlNEstPasAJour) {
    struct Cas {
        const char* nom;
        QList<OngletNote> onglets;
        OngletNote courant;
        bool point;
        QString valeur;
        QList<bool> coches;
    };
    const QList<Cas> cas{
        {"pas à jour",
         {OngletNote::notes, OngletNote::synthese},
         OngletNote::synthese,
         true,
         u"Pas à jour"_qs,
         {false, true}},
        {"à jour", {OngletNote::notes, OngletNote::synthese}, OngletNote::notes, false, QString(), {true, false}},
        // Sans onglet de synthèse, ni point ni valeur ; un courant absent n'en coche aucun.
        {"sans synthèse", {OngletNote::notes}, OngletNote::synthese, true, QString(), {false}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        QList<OngletNote> choisis;
        // The third case asks for the dot although there is no summary tab: nothing must be
        // described and no tab ticked. back() is then the notes tab itself.
        SegmenteOnglets segments(c.onglets, c.courant, c.point, 13, [&](OngletNote o) { choisis << o; });
        const auto onglets = segments.findChildren<OngletDuSegment*>();
        ASSERT_EQ(onglets.size(), c.onglets.size());
        QList<bool> coches;
        for (auto* o : onglets)
            coches << o->isChecked();
        EXPECT_EQ(coches, c.coches);
        EXPECT_EQ(onglets.back()->accessibleDescription(),
                  c.onglets.back() == OngletNote::synthese ? c.valeur : QString());
        // Un clic choisit l'onglet, sans décocher le courant.
        onglets.front()->click();
        EXPECT_EQ(choisis, QList<OngletNote>{OngletNote::notes});
        EXPECT_EQ(onglets.front()->isChecked(), c.coches.front());
    }
    // Le point élargit l'onglet de la synthèse de son cercle et de son écart.
    SegmenteOnglets avec({OngletNote::notes, OngletNote::synthese}, OngletNote::notes, true, 13, nullptr);
    SegmenteOnglets sans({OngletNote::notes, OngletNote::synthese}, OngletNote::notes, false, 13, nullptr);
    // The two bars differ by the dot alone, so the difference between their size hints is exactly
    // the room it takes, whatever the font. No window is needed for that.
    EXPECT_EQ(avec.findChildren<OngletDuSegment*>().back()->sizeHint().width() -
                  sans.findChildren<OngletDuSegment*>().back()->sizeHint().width(),
              12);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille hote(aspect);
        auto* l = new QVBoxLayout(&hote);
        l->addWidget(new SegmenteOnglets({OngletNote::notes, OngletNote::synthese}, OngletNote::notes, true, 13,
                                         nullptr, &hote));
        l->addWidget(new SegmenteOnglets({OngletNote::notes, OngletNote::synthese}, OngletNote::synthese, false, 13,
                                         nullptr, &hote));
        hote.resize(260, 100);
        hote.show();
        QApplication::processEvents();
        Rendus::ecrire(&hote, u"onglets-de-la-note-"_qs + Rendus::nomAspect(aspect));
    }
}

// Étroit, le titre passe à la ligne entre ses mots : un mot plus large que le
// champ reste entier sur sa ligne, jamais coupé en deux.
TEST(ChampTitreEtroit, leTitreNeSeCoupeJamaisAuMilieuDUnMot) {
    ChampTitre champ(nullptr);
    champ.setPlainText(u"Brasserie du Port : suivi hebdomadaire"_qs);
    for (const int largeur : {120, 200, 420}) {
        SCOPED_TRACE(largeur);
        champ.resize(largeur, 200);
        champ.show();
        // The text is wrapped for the new width once the pending events are handled; reading the
        // lines earlier could give those of the previous width.
        QCoreApplication::processEvents();
        const QString texte = champ.toPlainText();
        const QTextLayout* disposition = champ.document()->firstBlock().layout();
        ASSERT_TRUE(disposition);
        ASSERT_GE(disposition->lineCount(), 1);
        // Starts at 1 because the first line has no character before it. A line's textStart counts
        // from its block, and since the title is a single block it also indexes the whole text. If
        // the second line starts at "Port", debut is 13 and character 12 is the space; a word cut
        // in two would give a letter there.
        for (int i = 1; i < disposition->lineCount(); ++i) {
            const int debut = disposition->lineAt(i).textStart();
            EXPECT_TRUE(texte.at(debut - 1).isSpace()) << texte.left(debut).toStdString() << " | "
                                                       << texte.mid(debut).toStdString();
        }
    }
}
