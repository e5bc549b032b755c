// L'éditeur d'une note dans une vraie fenêtre : sa vue web est la doublure
// autour du vrai moteur, qui charge la page de l'éditeur de la doublure du
// service avec le cookie de session copié dans son profil. Le voile pendant
// le chargement, "pret" par le récepteur avec l'origine de la doublure, le
// Markdown posé et rendu par "texte", le panneau d'échec d'une page en 500 ;
// rendus en clair et en sombre.

#include "Core/Editeur/OuvreurDeFichierJoint.h"
#include "Core/Editeur/RangementDeNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Plateforme/MagasinCookies.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "Plateforme/VueWeb/VueWebMoteur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Editeur/ApercuDeFichierJoint.h"
#include "UI/Editeur/BandeauReunion.h"
#include "UI/Editeur/EditeurNoteWebDouble.h"
#include "UI/Editeur/NoteEditeur.h"
#include "UI/Editeur/RailSommaire.h"
#include "UI/Editeur/SigneDEnregistrement.h"
#include "UI/Editeur/VoileEditeur.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/UIEditeur/BancEditeurWeb.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

using Plateforme::MessageDePage;

using BancEditeurWeb::attendreLaPage;

namespace {

// Runs the editor on a real web engine in a real window, against the service double. SetUp builds
// the view, the double around it and the model; ouvrir then loads the note and creates the editor,
// which starts the page. Whatever the page says travels from the view through the double to the
// model, and tests watch the model, the veil and the other widgets. Server answers, regler and
// reunionEtSommaire must be in place before ouvrir, since it reads them once.
class NoteEditeurVue : public BancBail {
protected:
    void SetUp() override {
        // The skip comes before anything is built, so modele stays null and TearDown, which
        // GoogleTest still calls, can tell that there is nothing to undo.
        if (qEnvironmentVariableIsEmpty("QUOREL_ECRAN_DE_TEST"))
            GTEST_SKIP() << "pas d'écran X virtuel";
        BancBail::SetUp();
        // The first heading becomes the title and is not part of the body: this text gives a
        // Markdown of "Bonjour", which is what the tests below compare with.
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"# Point\n\nBonjour","version":"3"})");
        base = QUrl(QString::fromStdString(serveur.base()));
        vue = new Plateforme::VueWebMoteur(&fenetre);
        // The cookies go into the view's profile before any editor exists, so the first page load
        // already carries the session.
        for (const auto& c : Plateforme::MagasinCookies::partage().cookiesPour(base))
            vue->poserCookie(c, base);
        web = new EditeurNoteWebDouble(vue, &fenetre);
        bail = std::make_unique<BailNote>(std::nullopt, u"editeur"_qs, false);
        modele = new NoteEditeurModele(api1.get(), bail.get(), nullptr, &pressePapiers, &fenetre);
        fenetre.resize(720, 460);
    }
    void TearDown() override {
        // After a skip, BancBail::SetUp has not run either, so its TearDown is left out as well.
        if (!modele)
            return;
        // Users go before what they use: the editor, then the model, the double and the view. Left
        // to fenetre, they would outlive bail, which is declared after fenetre and so destroyed
        // before it, while the model holds a raw pointer to bail. Deleting a null editeur does
        // nothing.
        delete editeur;
        delete modele;
        delete web;
        delete vue;
        BancBail::TearDown();
    }

    // Can run several times in one test: the model and the web double are kept, but the caller
    // must first delete editeur and set it to null, because the pointer is simply overwritten
    // here.
    void ouvrir() {
        const NoteDetail n = Tests::attendre(api1->note(&proprietaire, u"n1"_qs, std::nullopt));
        Tests::attendre(modele->poserNote(n));
        rangement = new RangementDeNote(api1.get(), modele, &fenetre);
        NoteEditeur::Options options{base, u"quorel"_qs, u"Écrivez, ou tapez / pour un titre."_qs};
        options.rangement = rangement;
        options.reunionEtSommaire = reunionEtSommaire;
        // Runs after the defaults are filled in, so a test can override each of them, and before
        // the editor receives its options.
        if (regler)
            regler(options);
        editeur = new NoteEditeur(modele, web, options, &fenetre);
        // The window has no layout, so the editor gets its size by hand.
        editeur->setGeometry(fenetre.rect());
        // On a second call the window is already visible, and Qt keeps a child added to a visible
        // parent hidden until it is shown explicitly.
        editeur->show();
        fenetre.show();
    }

    // Turns the asynchronous answer of evaluer into a return value by waiting until the callback
    // has run. If the wait ends without an answer the result is an empty string, so a comparison
    // with expected text fails.
    QString dansLaPage(const QString& script) {
        QString r;
        bool fini = false;
        vue->evaluer(script, [&](const QVariant& v) {
            r = v.toString();
            fini = true;
        });
        attendreLaPage([&] { return fini; });
        return r;
    }

    // Saves one picture per aspect: "editeur-pret" gives editeur-pret-clair.png and
    // editeur-pret-sombre.png. Nothing is compared with a reference; the only check is that the
    // file could be written. The window is left in the dark aspect.
    void rendre(const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            // The theme reaches the widgets only; the page gets its aspect separately, through the
            // class of its body.
            Theme::imposerAspect(&fenetre, aspect);
            if (aspect == Aspect::sombre)
                vue->evaluer(u"document.body.className = 'sombre'"_qs);
            else
                vue->evaluer(u"document.body.className = ''"_qs);
            for (auto* w : fenetre.findChildren<QWidget*>())
                w->update();
            // update() only schedules a repaint and the engine draws on its own time, so the
            // capture waits for both to reach the screen.
            laisserPasser(400);
            // Reads the window from the screen instead of asking the widgets to paint themselves,
            // so the picture also holds what the engine has drawn.
            const QPixmap image = fenetre.screen()->grabWindow(fenetre.winId());
            QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
            const QString fichier =
                nom + (aspect == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
            EXPECT_TRUE(image.save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(fichier)));
        }
    }

    QUrl base;
    QWidget fenetre;
    Plateforme::VueWebMoteur* vue = nullptr;
    EditeurNoteWebDouble* web = nullptr;
    std::unique_ptr<BailNote> bail;
    NoteEditeurModele* modele = nullptr;
    // Null whenever no editor is alive. Tests that open twice rely on this, as TearDown deletes
    // whatever is here.
    NoteEditeur* editeur = nullptr;
    RangementDeNote* rangement = nullptr;
    bool reunionEtSommaire = false;
    std::function<void(NoteEditeur::Options&)> regler;
    Plateforme::PressePapiersEnMemoire pressePapiers;
};

}  // namespace

TEST(EditeurNoteWebDouble, nePrendQueLeCadrePrincipalDeLOrigineDeLaPage) {
    const QUrl page(u"http://127.0.0.1:8123/editeur-note"_qs);
    struct Cas {
        const char* nom;
        MessageDePage message;
        QUrl adresse;
        bool pris;
    };
    const QByteArray pret = R"({"type":"pret"})";
    const Cas cas[] = {
        {"la page", {pret, u"http://127.0.0.1:8123"_qs, true}, page, true},
        {"un cadre de la même origine", {pret, u"http://127.0.0.1:8123"_qs, false}, page, false},
        {"un autre hôte", {pret, u"http://localhost:8123"_qs, true}, page, false},
        {"un autre port", {pret, u"http://127.0.0.1:8124"_qs, true}, page, false},
        {"une origine opaque", {pret, u"null"_qs, true}, page, false},
        {"une adresse sans port prend tout port",
         {pret, u"https://quorel.example:444"_qs, true},
         QUrl(u"https://quorel.example/editeur-note"_qs),
         true},
        {"aucune adresse", {pret, u"http://127.0.0.1:8123"_qs, true}, QUrl(), false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(EditeurNoteWebDouble::accepte(c.message, c.adresse), c.pris) << c.nom;
    // The editor's path is added to the base path, not put in its place: /app gives
    // /app/editeur-note.
    EXPECT_EQ(EditeurNoteWebDouble::adresseDeLaPage(QUrl(u"https://quorel.example/app"_qs)),
              QUrl(u"https://quorel.example/app/editeur-note"_qs));
}

// Uses the in-memory view, where the test decides each step: finir ends the load and jouer
// delivers a message as if the page had sent it. A search set before "pret" is held back, then
// sent once the page is ready.
TEST(EditeurNoteWebDouble, laRecherchePartALaPagePreteEtSesCompteursReviennent) {
    Plateforme::VueWebEnMemoire vue;
    EditeurNoteWebDouble web(&vue);
    QList<QPair<int, int>> compteurs;
    EntreesEditeurNoteWeb e;
    e.base = QUrl(u"http://127.0.0.1:8123/"_qs);
    e.texte = u"Bonjour"_qs;
    e.alimente = true;
    e.recherche = DemandeRecherche{u"bon"_qs, u"meme"_qs, 1};
    e.surRecherche = [&](int total, int courant) { compteurs.append({total, courant}); };
    // Filters the whole script log at each call, so the sizes are cumulative: 0 before "pret", 1
    // after it, still 1 when the same request is set again, 2 after the new one.
    const auto recherches = [&] { return vue.scripts.filter(u"quorelEditeur?.chercher"_qs); };
    web.poser(e);
    vue.finir();
    EXPECT_TRUE(recherches().isEmpty()) << "la page n'est pas prête";
    const QString origine = u"http://127.0.0.1:8123"_qs;
    vue.jouer({R"({"type":"pret"})", origine, true});
    ASSERT_EQ(recherches().size(), 1);
    EXPECT_TRUE(recherches().back().contains(uR"("requete":"bon")"_qs)) << recherches().back().toStdString();
    EXPECT_EQ(web.scriptsEnvoyes.filter(u"chercher"_qs), recherches());
    // La même demande ne repart pas ; une nouvelle, oui.
    web.poser(e);
    EXPECT_EQ(recherches().size(), 1);
    // Differs from the first request in its direction and in its number, 1 then 2.
    e.recherche = DemandeRecherche{u"bon"_qs, u"precedent"_qs, 2};
    web.poser(e);
    ASSERT_EQ(recherches().size(), 2);
    EXPECT_TRUE(recherches().back().contains(uR"("sens":"precedent")"_qs));
    // Les compteurs rendus par la page, d'elle seule.
    vue.jouer({R"({"type":"recherche","total":3,"courant":2})", origine, true});
    // A well-formed message from another origin: had it been taken, the list would also hold {9,
    // 9}.
    vue.jouer({R"({"type":"recherche","total":9,"courant":9})", u"http://ailleurs.example"_qs, true});
    EXPECT_EQ(compteurs, (QList<QPair<int, int>>{{3, 2}}));
}

// The arguments are "ready" then "failed". Failure is decided first, so a page that is both ready
// and failed still shows the failure panel.
TEST(VoileEditeur, lEchecLEmporteSurLaPagePrete) {
    EXPECT_EQ(VoileEditeur::etatPour(false, false), VoileEditeur::Etat::chargement);
    EXPECT_EQ(VoileEditeur::etatPour(true, false), VoileEditeur::Etat::pret);
    EXPECT_EQ(VoileEditeur::etatPour(false, true), VoileEditeur::Etat::echec);
    EXPECT_EQ(VoileEditeur::etatPour(true, true), VoileEditeur::Etat::echec);
}

// The accessible name carries the short label, and the tooltip may add a detail after a middle
// dot. The date comes in ISO form and is written out in French: 2026-03-05 reads "5 mars 2026".
// Without a date, a clean note says just "Enregistré".
TEST(SigneDEnregistrement, lesLibellesEtLesDetails) {
    SigneDEnregistrement signe;
    signe.poser(EtatNote::echec, std::nullopt);
    EXPECT_EQ(signe.accessibleName(), u"Échec de l'enregistrement"_qs);
    EXPECT_EQ(signe.toolTip(), u"Échec de l'enregistrement · un nouvel essai part de lui-même"_qs);
    signe.poser(EtatNote::propre, std::nullopt);
    EXPECT_EQ(signe.toolTip(), u"Enregistré"_qs);
    signe.poser(EtatNote::enregistre, u"2026-03-05"_qs);
    EXPECT_EQ(signe.toolTip(), u"Enregistré · dernière modification le 5 mars 2026"_qs);
    signe.poser(EtatNote::modifie, std::nullopt);
    EXPECT_EQ(signe.accessibleName(), u"Modifications non enregistrées"_qs);
}

TEST_F(NoteEditeurVue, laPageSeChargeSousLeVoileEtRendSonTexte) {
    ouvrir();
    // Checked straight after ouvrir, with no wait in between, so the page has not yet had a chance
    // to report that it is ready.
    EXPECT_EQ(editeur->voile()->etat(), VoileEditeur::Etat::chargement);
    EXPECT_TRUE(editeur->voile()->isVisible());
    ASSERT_TRUE(attendreLaPage([&] { return modele->editeurPret(); }));
    EXPECT_FALSE(editeur->voile()->isVisible());
    EXPECT_EQ(vue->adresse(), base.resolved(QUrl(u"/editeur-note"_qs)));

    // Le Markdown posé est dans la zone éditable, et la page l'a dit tenir.
    ASSERT_TRUE(attendreLaPage([&] { return !modele->poseAttendue(); }));
    EXPECT_EQ(dansLaPage(u"document.querySelector('.ProseMirror').textContent"_qs), u"Bonjour"_qs);

    // Une frappe dans la page revient par "texte" et part 1,2 s plus tard.
    vue->evaluer(
        u"(function(){var z=document.querySelector('.ProseMirror');z.textContent='Bonjour Zoé';"
        "z.dispatchEvent(new Event('input'));})()"_qs);
    ASSERT_TRUE(attendreLaPage([&] { return modele->markdown() == u"Bonjour Zoé"_qs; }));
    // The unsaved state has to be seen before time moves on, because the save then turns it into
    // enregistre.
    EXPECT_EQ(modele->etat(), EtatNote::modifie);
    EXPECT_EQ(editeur->signe()->etat(), EtatNote::modifie);
    avancer(1200);
    ASSERT_TRUE(attendreLaPage([&] { return modele->etat() == EtatNote::enregistre; }));
    rendre(u"editeur-pret"_qs);
}

TEST_F(NoteEditeurVue, uneFrappeDUnCadreDUneAutreOrigineNeComptepas) {
    ouvrir();
    ASSERT_TRUE(attendreLaPage([&] { return modele->editeurPret() && !modele->poseAttendue(); }));
    QList<MessageDePage> recus;
    // Listens on the view itself, ahead of the double's filter, which shows that the intruding
    // message did arrive and was then turned away.
    QObject::connect(vue, &Plateforme::VueWeb::message, [&](const MessageDePage& m) { recus.append(m); });
    // A sandbox with allow-scripts alone gives the frame an opaque origin. It posts the same
    // envelope as the page, with the right type and note, so only its frame and origin set it
    // apart.
    vue->evaluer(
        uR"JS((function () {
        var f = document.createElement('iframe');
        f.setAttribute('sandbox', 'allow-scripts');
        f.srcdoc = "<script>parent.postMessage({quorelMessage: JSON.stringify(" +
                   "{type:'texte', markdown:'intrus', note:'n1'})}, '*');<\/script>";
        document.body.appendChild(f);
      })())JS"_qs);
    ASSERT_TRUE(attendreLaPage([&] { return !recus.isEmpty(); }));
    // The checks that follow expect nothing to change, so a wrongly accepted text is given time to
    // reach the model first.
    laisserPasser(100);
    EXPECT_FALSE(recus[0].cadrePrincipal);
    EXPECT_EQ(modele->markdown(), u"Bonjour"_qs);
    EXPECT_EQ(modele->etat(), EtatNote::propre);
}

TEST_F(NoteEditeurVue, unePageEn500MontreLePanneauDEchecEtReessayerLaRecharge) {
    // Must be set before ouvrir, which starts the load. It serves the first request only: the
    // retry further down expects the normal page.
    serveur.scripter("GET", "/editeur-note", {500, "<p>panne</p>", {{"Content-Type", "text/html"}}});
    ouvrir();
    ASSERT_TRUE(attendreLaPage([&] { return modele->editeurEnEchec(); }));
    EXPECT_EQ(editeur->voile()->etat(), VoileEditeur::Etat::echec);
    EXPECT_TRUE(editeur->voile()->isVisible());
    EXPECT_EQ(modele->markdown(), u"Bonjour"_qs) << "l'échec de la page ne touche pas au texte";
    rendre(u"editeur-echec"_qs);

    editeur->voile()->boutonReessayer()->click();
    // The click raises the model's reload count from 0 to 1, and this is checked before the new
    // page has answered.
    EXPECT_EQ(modele->reprendreLEditeur(), 1);
    ASSERT_TRUE(attendreLaPage([&] { return modele->editeurPret(); }));
    EXPECT_FALSE(modele->editeurEnEchec());
    EXPECT_EQ(editeur->voile()->etat(), VoileEditeur::Etat::pret);
}

TEST_F(NoteEditeurVue, unePageMuetteLaisseLeVoile) {
    serveur.deposer("/pageEditeur", R"({"muette":true})");
    ouvrir();
    // An absence cannot be waited for with a condition, hence the fixed time. Silence alone does
    // not count as a failure here: the veil stays in its loading state.
    laisserPasser(1500);
    EXPECT_FALSE(modele->editeurPret());
    EXPECT_EQ(editeur->voile()->etat(), VoileEditeur::Etat::chargement);
    rendre(u"editeur-chargement"_qs);
}

TEST_F(NoteEditeurVue, uneNoteDeReunionASonBandeauEtSonRail) {
    // Replaces the note set by SetUp, and must do so before ouvrir fetches it.
    serveur.deposer(
        "/notes/n1",
        R"({"id":"n1","title":"Point","version":"3",)"
        R"("text":"# Point\n\n## Décisions\n\nBudget voté\n\n## Suites\n\nRelire",)"
        R"("layout":{"version":1,"tableaux":[],"reunion":{"etat":"en_cours","phase":"transcription","duree":0,"tours":[]}}})");
    // Par défaut, la page des notes les montre elle-même : l'éditeur n'en pose aucun.
    ouvrir();
    ASSERT_TRUE(attendreLaPage([&] { return modele->editeurPret(); }));
    // Without the option the banner does not exist at all, whereas the rail exists and is only
    // hidden.
    EXPECT_FALSE(editeur->bandeau());
    EXPECT_FALSE(editeur->rail()->isVisible());
    // The option is read when the editor is built, so showing the banner takes a new editor.
    delete editeur;
    editeur = nullptr;
    reunionEtSommaire = true;
    ouvrir();
    ASSERT_TRUE(attendreLaPage([&] { return modele->editeurPret() && !modele->poseAttendue(); }));
    ASSERT_TRUE(editeur->bandeau());
    EXPECT_EQ(editeur->bandeau()->montree().texte, u"La parole est en cours de transcription…"_qs);
    EXPECT_TRUE(editeur->rail()->isVisible());
    // Two bars for the two second-level headings, "Décisions" and "Suites"; the title "Point" has
    // none.
    EXPECT_EQ(editeur->rail()->barres().size(), 2);
    ASSERT_TRUE(editeur->capsule()) << "sans accès publié, le lecteur peut ranger";
    EXPECT_EQ(editeur->capsule()->accessibleName(), u"Dossier : Sans dossier. Ranger la note ailleurs"_qs);
    EXPECT_EQ(editeur->actions()->toolTip(), u"Plus d'actions"_qs);
    rendre(u"editeur-reunion"_qs);
}

// Serrée au plus juste, la bande garde entre la capsule et le signe ses deux
// écarts de 8 points et les 8 points de son espace souple.
TEST_F(NoteEditeurVue, lEspaceSoupleDeLaBandeGardeHuitPoints) {
    ouvrir();
    ASSERT_TRUE(attendreLaPage([&] { return modele->editeurPret() && editeur->capsule(); }));
    // At the minimum width the flexible space has nothing left to give and shrinks to its own
    // minimum.
    editeur->setGeometry(0, 0, editeur->minimumSizeHint().width(), fenetre.height());
    laisserPasser(50);
    // QRect::right() is the last column inside the rectangle, hence the extra 1. A capsule at x
    // 100 and 50 wide has right() 149; a sign at 174 then gives 174 - 149 - 1 = 24.
    EXPECT_EQ(editeur->signe()->x() - editeur->capsule()->geometry().right() - 1, 8 + 8 + 8);
    rendre(u"editeur-bande-serree"_qs);
}

// The fixed height is the larger of the minimum and the reported height: 200 and 350 give 350, 200
// and 120 give 200. Without a minimum nothing is fixed, and the maximum keeps Qt's unbounded
// default.
TEST_F(NoteEditeurVue, laHauteurSuitLaPageAvecUnMinimum) {
    const struct {
        std::optional<double> minimum;
        double rapportee;
        std::optional<int> attendue;  // absente : aucune hauteur fixée
    } cas[] = {
        {std::nullopt, 900, std::nullopt},
        {200, 350, 350},
        {200, 120, 200},
        {200, 200, 200},
    };
    for (const auto& c : cas) {
        regler = [&](NoteEditeur::Options& o) { o.hauteurMin = c.minimum; };
        ouvrir();
        // Emitted by hand on the double, so the height is the one in the table and not what the
        // loaded page measures.
        emit web->hauteurChange(c.rapportee);
        auto* corps = editeur->voile()->parentWidget();
        // The editor keeps the height as reported, even when it is below the minimum: 120 stays
        // 120 although the body is 200 high.
        EXPECT_EQ(editeur->hauteurWeb(), c.rapportee);
        if (c.attendue) {
            EXPECT_EQ(corps->minimumHeight(), *c.attendue);
            EXPECT_EQ(corps->maximumHeight(), *c.attendue);
        } else {
            EXPECT_EQ(corps->maximumHeight(), QWIDGETSIZE_MAX);
        }
        delete editeur;
        editeur = nullptr;
    }
}

TEST_F(NoteEditeurVue, ceQueLaPageDonneEtRecoit) {
    QList<int> rangs, servis;
    QList<QList<EntreeSommaire>> sommaires;
    regler = [&](NoteEditeur::Options& o) {
        o.rangCourant = [&](int r) { rangs.append(r); };
        o.curseurServi = [&](int n) { servis.append(n); };
        o.surSommaire = [&](const QList<EntreeSommaire>& s) { sommaires.append(s); };
        o.recherche = DemandeRecherche{u"budget"_qs, u"suivant"_qs, 1};
        o.curseur = 4;
        o.curseurAuDebut = true;
    };
    ouvrir();
    EXPECT_EQ(sommaires.size(), 1) << "le sommaire part dès l'affichage";
    // Le rang rapporté va à la page ; l'éditeur garde -1.
    emit web->rangChange(2);
    // With a callback given, the rank is passed to it and not kept, so rangCourant() stays at its
    // initial -1.
    EXPECT_EQ(rangs, QList<int>{2});
    EXPECT_EQ(editeur->rangCourant(), -1);
    emit web->curseurServi(4);
    EXPECT_EQ(servis, QList<int>{4});

    // entrees computes the page's inputs from the model and the options alone, so they can be
    // checked without going through the widget.
    EntreesEditeurNoteWeb e = NoteEditeur::entrees(*modele, [] {
        NoteEditeur::Options o;
        o.recherche = DemandeRecherche{u"budget"_qs, u"suivant"_qs, 1};
        o.curseur = 4;
        o.curseurAuDebut = true;
        o.hauteurMin = 300;
        return o;
    }());
    EXPECT_EQ(e.recherche, (DemandeRecherche{u"budget"_qs, u"suivant"_qs, 1}));
    EXPECT_EQ(e.curseur, 4);
    EXPECT_TRUE(e.curseurAuDebut);
    EXPECT_EQ(e.hauteurMin, 300);
    // Sans accès publié, le mode d'écriture ; la lecture seule suit le bail.
    EXPECT_EQ(e.lectureSeule, !bail->peutEcrire());
    EXPECT_EQ(e.modeDuRole, ModeDeNote::ecriture);
    // Le transport de la page va à la vue web, qui y fait passer la collaboration.
    EXPECT_EQ(e.transport, nullptr);
    TransportCollabDouble transport;
    // A change of options sends a fresh set of inputs to the double at once; the last one recorded
    // is therefore the one to read.
    editeur->changerOptions([&](NoteEditeur::Options& o) { o.transport = &transport; });
    ASSERT_FALSE(web->poses().isEmpty());
    EXPECT_EQ(web->poses().back().transport, &transport);
    NoteEditeur::Options avec;
    avec.transport = &transport;
    EXPECT_EQ(NoteEditeur::entrees(*modele, avec).transport, &transport);
}

// The access mode counts only for a reader who is not the owner. With no access, or as
// "proprietaire", the result is writing even though the row says lecture. Read-only is a separate
// matter and follows the lease in every row.
TEST_F(NoteEditeurVue, leModeDuRoleEtLaLectureSeule) {
    const struct {
        std::optional<QString> role;
        ModeDeNote mode;
        ModeDeNote attendu;
    } cas[] = {
        {std::nullopt, ModeDeNote::lecture, ModeDeNote::ecriture},
        {u"proprietaire"_qs, ModeDeNote::lecture, ModeDeNote::ecriture},
        {u"lecture"_qs, ModeDeNote::lecture, ModeDeNote::lecture},
        {u"edition"_qs, ModeDeNote::ecriture, ModeDeNote::ecriture},
    };
    Tests::attendre(bail->tenir(u"n1"_qs, api1.get()));
    const NoteDetail n = Tests::attendre(api1->note(&proprietaire, u"n1"_qs, std::nullopt));
    Tests::attendre(modele->poserNote(n));
    for (const auto& c : cas) {
        std::optional<AccesDeNote> acces;
        if (c.role) {
            acces = AccesDeNote{};
            acces->role = *c.role;
            acces->mode = c.mode;
        }
        bail->poserAcces(acces);
        const auto e = NoteEditeur::entrees(*modele, {});
        EXPECT_EQ(e.modeDuRole, c.attendu) << c.role.value_or(u"aucun"_qs).toStdString();
        EXPECT_EQ(e.lectureSeule, !bail->peutEcrire());
    }
}

// La note tenue par un autre lieu : la page passe en lecture seule aussitôt,
// sans attendre autre chose ; la main reprise, elle repasse à l'écriture une
// fois la note relue.
TEST_F(NoteEditeurVue, laLectureSeuleSuitLeBailAussitot) {
    // Held before opening, so that the first inputs sent to the page already allow writing.
    Tests::attendre(bail->tenir(u"n1"_qs, api1.get()));
    ouvrir();
    ASSERT_FALSE(web->poses().isEmpty());
    EXPECT_FALSE(web->poses().back().lectureSeule);
    bail->ceder(u"une fenêtre de cet ordinateur"_qs);
    // No event loop turn separates this from ceder, so the change has to go out within that call.
    // The way back is awaited instead.
    EXPECT_TRUE(web->poses().back().lectureSeule);
    Tests::attendre(bail->prendreLaMain());
    ASSERT_EQ(bail->etat(), BailNote::Etat::tenu());
    EXPECT_TRUE(attendreLaPage([&] { return !web->poses().back().lectureSeule; }));
}

TEST_F(NoteEditeurVue, leBoutonDActionsDitLesCommentairesNonLus) {
    CommentairesDeNoteModele commentaires;
    modele->poserCommentaires(&commentaires);
    ouvrir();
    EXPECT_EQ(editeur->actions()->toolTip(), u"Plus d'actions"_qs);
    CommentairesDeNote resume;
    // Only the unread count is set. The tooltip has three forms: no suffix for zero, a plural for
    // 2 and a singular for 1.
    resume.nonLus = 2;
    commentaires.poserLeResume(resume, u"n1"_qs);
    EXPECT_EQ(editeur->actions()->toolTip(), u"Plus d'actions, 2 commentaires non lus"_qs);
    resume.nonLus = 1;
    commentaires.poserLeResume(resume, u"n1"_qs);
    EXPECT_EQ(editeur->actions()->toolTip(), u"Plus d'actions, 1 commentaire non lu"_qs);
    ASSERT_TRUE(attendreLaPage([&] { return modele->editeurPret() && !modele->poseAttendue(); }));
    rendre(u"editeur-non-lus"_qs);
}

TEST_F(NoteEditeurVue, lesActionsDuMenu) {
    ouvrir();
    // Builds the menu anew at each call, because its entries depend on the model's state. Returns
    // false when the title is missing or has no action, so ASSERT_TRUE also proves that the entry
    // is there.
    const auto choisir = [&](const QString& titre) {
        for (const auto& e : editeur->elementsDuMenu())
            if (e.titre == titre && e.action) {
                e.action();
                return true;
            }
        return false;
    };
    ASSERT_TRUE(choisir(u"Dupliquer dans mes notes"_qs));
    EXPECT_TRUE(modele->duplicationEnCours());
    // Stays false both when the entry is missing and when it is present but still active.
    bool enCours = false;
    for (const auto& e : editeur->elementsDuMenu())
        if (e.titre == u"Duplication en cours…"_qs)
            enCours = !e.actif;
    EXPECT_TRUE(enCours) << "l'entrée dit la duplication et ne se choisit plus";
    ASSERT_TRUE(attendreLaPage([&] { return !modele->duplicationEnCours(); }));
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/copie").size(), 1u);

    ASSERT_TRUE(choisir(u"Activité"_qs));
    EXPECT_TRUE(modele->activiteOuverte);
    ASSERT_TRUE(choisir(u"Historique des versions"_qs));
    EXPECT_TRUE(modele->versionsOuvertes);

    // Un invité sur un identifiant qui n'est pas servi : « Quitter le partage » sans « Signaler ».
    AccesDeNote invite;
    invite.role = u"lecture"_qs;
    bail->poserAcces(invite);
    QStringList titres;
    for (const auto& e : editeur->elementsDuMenu())
        titres.append(e.titre);
    EXPECT_FALSE(titres.contains(u"Signaler"_qs));
    ASSERT_TRUE(choisir(u"Quitter le partage"_qs));
    EXPECT_TRUE(modele->confirmerSortie);
    // The flag is set at once, but the dialog may need a turn of the event loop to appear. It is
    // then looked for among all the application's widgets, whatever its parent.
    QApplication::processEvents();
    const auto widgets = QApplication::allWidgets();
    EXPECT_TRUE(std::any_of(widgets.begin(), widgets.end(),
                            [](QWidget* w) { return qobject_cast<ConfirmationQuorel*>(w) != nullptr; }));
}

// Un fichier joint ouvert depuis la page : son aperçu paraît sur l'éditeur, et
// sa fermeture efface la copie téléchargée.
TEST_F(NoteEditeurVue, unFichierOuvertParaitEnApercuSurLEditeur) {
    serveur.scripter("GET", "/api/files/f_page", {200, "Compte rendu", {{"Content-Type", "text/plain"}}});
    ouvrir();
    auto* apercu = editeur->findChild<ApercuDeFichierJoint*>();
    ASSERT_TRUE(apercu);
    // Started without being awaited; the test watches for the sheet to appear instead.
    lancerEnFond(editeur->ouvreurDeFichier()->ouvrir(u"/api/files/f_page"_qs, u"compte.txt"_qs, api1.get()));
    ASSERT_TRUE(Tests::attendreQue([&] { return apercu->feuille() != nullptr; }));
    // The path is copied now because the sheet is not to be relied on once closed.
    const QString copie = apercu->feuille()->chemin();
    EXPECT_EQ(QFileInfo(copie).fileName(), u"compte.txt"_qs);
    ASSERT_TRUE(QFileInfo::exists(copie));
    apercu->feuille()->close();
    QApplication::processEvents();
    EXPECT_FALSE(editeur->ouvreurDeFichier()->apercu());
    // The folder is checked, not just the file: the copy keeps its own name, compte.txt, inside a
    // folder that goes away with it.
    EXPECT_FALSE(QDir(QFileInfo(copie).absolutePath()).exists());
}
