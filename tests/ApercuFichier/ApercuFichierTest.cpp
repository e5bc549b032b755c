// La feuille d'aperçu d'un fichier produit, contre la doublure du service,
// dans une vraie fenêtre : chaque genre d'aperçu et sa note de pied, la
// grille d'un classeur, les diapositives, le chargement (échec, nouvel essai,
// échec d'un rechargement), les deux téléchargements et leur remise ; rendus
// en clair et en sombre.

#include "Core/Apparence/Toasts.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "UI/ApercuFichierView/ApercuFichierSheet.h"
#include "UI/ApercuFichierView/ContenusDApercu.h"
#include "UI/ApercuFichierView/VueHTML.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VueMarkdown.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QFileInfo>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>

using J = nlohmann::ordered_json;

namespace {

// Checks the preview sheet from the JSON answer of the service down to the widgets it builds. In
// the sheet tests, servir() scripts the preview answer, ouvrir() shows the sheet and waits for the
// decoded value, and the test then finds the content by widget type or object name. The answer has
// to be scripted before the sheet asks for it. Errors are observed through the shared Toasts
// object and finished downloads through the in-memory save dialog, both hooked up by the fixture.
// The content views and the HTML view are also tested alone, without a session.
const std::string cheminApercu = "/api/files/f1/preview";

// The id f1 has to agree with the routes scripted in the tests. Leaving pdf empty describes a file
// with no PDF version, for which the sheet shows no second button.
GeneratedFile fichier(const char* nom = "budget.xlsx", const char* format = "xlsx",
                      std::optional<QString> pdf = std::nullopt) {
    GeneratedFile f;
    f.id = QStringLiteral("f1");
    f.filename = QString::fromUtf8(nom);
    f.format = QString::fromUtf8(format);
    f.pdfUrl = std::move(pdf);
    return f;
}

// Wraps a preview in the envelope the service sends. The file part stays budget.xlsx even when a
// test opens the sheet under another name; the download test expects the name given to the sheet,
// not this one.
std::string reponse(const J& preview) {
    return J{{"file", {{"id", "f1"}, {"filename", "budget.xlsx"}, {"format", "xlsx"}, {"bytes", 10}}},
             {"preview", preview}}
        .dump();
}

// The cells cover the display cases: a whole number held as a double, a fraction, a negative zero,
// both booleans, null and a text too long for its cell. totalRows says 42 for three rows served,
// so the two cannot be confused. In this brace syntax a list made up of pairs that start with a
// string becomes an object, so rows of two such cells would need J::array.
const J classeur = {{"kind", "table"},
                    {"truncated", true},
                    {"sheets",
                     {{{"name", "Budget 2026"},
                       {"columns", {"Poste", "Montant", "Validé", "Commentaire"}},
                       {"rows",
                        {{"Salles", 1200.0, true, "Réservées pour les trois sessions du printemps, avec le traiteur"},
                         {"Déplacements", 2.5, false, nullptr},
                         {"Imprévus", -0.0, nullptr, "à revoir"}}},
                       {"totalRows", 42}},
                      {{"name", "Notes"}, {"columns", {"Texte"}}, {"rows", {{"Une seule"}}}, {"totalRows", 1}}}}};

// Three shapes of slide: one with empty notes, one with an empty title and no lines, one where
// title and notes are absent altogether. The empty list is written J::array() because bare braces
// do not denote an empty array in this library.
const J diapos = {{"kind", "slides"},
                  {"slides",
                   {{{"title", "Ordre du jour"}, {"lines", {"Budget", "Calendrier des sessions"}}, {"notes", ""}},
                    {{"title", ""}, {"lines", J::array()}, {"notes", "Rappeler la date limite."}},
                    {{"lines", {"Questions"}}}}}};

// The members are public because the checks in the table of cases reach them through a BancApercu
// reference, which a derived test class could not do with protected ones.
class BancApercu : public BancSession {
public:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        Plateforme::DialoguesDeFichiers::installer(&boites);
        // The toasts are shared by the whole process. Closing whatever an earlier test left,
        // before connecting, keeps it out of this test's record.
        Toasts::partage().fermer();
        // temoin is the context of the connection: when it is destroyed with the fixture, the
        // lambda that captured this is disconnected as well.
        QObject::connect(&Toasts::partage(), &Toasts::courantChange, &temoin, [this] {
            // An error is recorded with its text and another kind of toast as an empty string. An
            // empty list therefore means no toast at all, and a non-empty first entry means a real
            // error.
            if (const auto& m = Toasts::partage().courant())
                erreurs.append(m->nature == Toasts::Nature::erreur ? m->texte : QString());
        });
    }
    void TearDown() override {
        // The sheet is destroyed while the dialogs and the session it was built on are still
        // there.
        feuille.reset();
        Plateforme::DialoguesDeFichiers::installer(nullptr);
        // The factory is static and would outlive the test; the test that needs a sheet without a
        // page view asserts that none is set.
        ApercuFichierSheet::definirFabriqueHTML({});
        Toasts::partage().fermer();
        BancSession::TearDown();
    }
    void servir(const J& preview) { serveur.scripter("GET", cheminApercu, {200, reponse(preview), {}, {}, false, 1}); }
    // La feuille dans une fenêtre de l'écran de test, son aperçu chargé.
    ApercuFichierSheet* ouvrir(GeneratedFile f = fichier(), bool attendrePret = true) {
        // Replaces the previous sheet if there is one, so pointers to its widgets must not be kept
        // across two calls.
        feuille = std::make_unique<ApercuFichierSheet>(*session, std::move(f));
        feuille->resize(680, 720);
        feuille->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(feuille.get()));
        // A test that scripts a failure passes false, since a value would never arrive and this
        // wait would fail.
        if (attendrePret) {
            EXPECT_TRUE(Tests::attendreQue([&] { return feuille->etat().valeur() != nullptr; }));
        }
        QApplication::processEvents();
        return feuille.get();
    }
    // Renders the same loaded sheet in both aspects without asking the service again. The aspect
    // is part of the file name, so the second image does not overwrite the first.
    void rendre(const QString& nom) {
        for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
            Theme::imposerAspect(feuille.get(), aspect);
            QApplication::processEvents();
            Rendus::saisir(feuille.get(), nom + u'-' + Rendus::nomAspect(aspect) + QStringLiteral(".png"));
        }
    }
    template <typename T>
    QList<T*> tous() const {
        return feuille->findChildren<T*>();
    }
    // Null when the sheet has no truncation note, which is how the tests tell the two states
    // apart.
    Texte* note() const { return feuille->findChild<Texte*>(u"tronque"_qs); }

    // Declared before the sheet and so destroyed after it, even if the sheet were still alive when
    // the fixture ends.
    Plateforme::DialoguesDeFichiersEnMemoire boites;
    std::unique_ptr<ApercuFichierSheet> feuille;
    QObject temoin;
    QStringList erreurs;
};

}  // namespace

// ---- Les vues de contenu ----

TEST(TableauApercu, leCompteEtLesCellules) {
    // Zero and one take the singular, the plural starts at 2, and 1500 is written without a
    // thousands separator.
    for (const auto& [n, texte] : {std::pair{0, "0 ligne"}, {1, "1 ligne"}, {2, "2 lignes"}, {1500, "1500 lignes"}})
        EXPECT_EQ(TableauApercu::compte(n), QString::fromUtf8(texte)) << n;

    FeuilleApercu f;
    // The sheet is decoded from JSON instead of being filled by hand, so null, booleans and
    // negative zero reach the table the way they do from the service.
    Json::decoder(classeur["sheets"][0], f);
    TableauApercu t(f);
    // Le compte dit le total du classeur, pas les lignes servies.
    EXPECT_EQ(t.findChild<Texte*>(u"compte"_qs)->text(), u"42 lignes"_qs);
    const auto rangees = t.rangees();
    // The title row comes first, followed by the three rows served.
    ASSERT_EQ(rangees.size(), 4);
    const auto textes = [&](int r) {
        QStringList l;
        for (auto* c : rangees[r])
            l << c->texte();
        return l;
    };
    EXPECT_EQ(textes(0), (QStringList{u"Poste"_qs, u"Montant"_qs, u"Validé"_qs, u"Commentaire"_qs}));
    EXPECT_EQ(textes(1)[1], u"1200"_qs);
    EXPECT_EQ(textes(1)[2], u"vrai"_qs);
    // A fraction keeps a dot as its separator, false becomes faux, and a null cell is an empty
    // text rather than the word null.
    EXPECT_EQ(textes(2), (QStringList{u"Déplacements"_qs, u"2.5"_qs, u"faux"_qs, QString()}));
    // The source value is -0.0, and the sign must not show.
    EXPECT_EQ(textes(3)[1], u"0"_qs);
    // Les nombres au bord droit, le reste (titres compris) au bord gauche.
    for (int r = 0; r < rangees.size(); ++r)
        for (int c = 0; c < rangees[r].size(); ++c)
            EXPECT_EQ(rangees[r][c]->aDroite(), r > 0 && c == 1) << r << ',' << c;
    // Un long texte tient sur une ligne de 140 points ; un court reste entier.
    CelluleDApercu* longue = rangees[1][3];
    // texte() keeps the full content while texteMontre() is the shortened form that gets drawn.
    EXPECT_NE(longue->texteMontre(), longue->texte());
    EXPECT_TRUE(longue->texteMontre().endsWith(u'…'));
    // The limit is a width in the cell's own font, not a number of characters, so it has to be
    // measured with that font.
    EXPECT_LE(QFontMetricsF(longue->font()).horizontalAdvance(longue->texteMontre()), 140.0);
    EXPECT_EQ(rangees[3][3]->texteMontre(), u"à revoir"_qs);
    // The cell asks for 20 more than the 140 allowed to its text.
    EXPECT_EQ(longue->sizeHint().width(), 160);
}

// An empty string and an absent value must give the same result: no title or notes widget rather
// than a blank one. The numbers 1, 3 and 7 show that the label repeats the number it was given.
TEST(Diapositive, etiquetteTitreLignesEtNotes) {
    struct Cas {
        int numero;
        DiapoApercu diapo;
        bool titre;
        int lignes;
        bool notes;
    };
    const Cas cas[] = {
        {1, {u"Ordre du jour"_qs, {u"Budget"_qs, u"Calendrier"_qs}, u""_qs}, true, 2, false},
        {3, {u""_qs, {}, u"Rappeler la date."_qs}, false, 0, true},
        {7, {std::nullopt, {u"Questions"_qs}, std::nullopt}, false, 1, false},
    };
    for (const Cas& c : cas) {
        Diapositive d(c.numero, c.diapo);
        EXPECT_EQ(d.etiquette()->text(), u"Diapositive "_qs + QString::number(c.numero));
        EXPECT_EQ(d.titre() != nullptr, c.titre) << c.numero;
        EXPECT_EQ(d.lignes().size(), c.lignes) << c.numero;
        EXPECT_EQ(d.notes() != nullptr, c.notes) << c.numero;
    }
}

TEST(ApercuFichierSheet, sousTitreEtPageDUneImage) {
    // These helpers are static, so the wording is checked without building a sheet. The format
    // code is turned into a readable name: xlsx gives Classeur Excel, pdf gives PDF.
    EXPECT_EQ(ApercuFichierSheet::sousTitre(u"xlsx"_qs),
              u"Aperçu du contenu · Classeur Excel. La mise en forme du fichier téléchargé peut différer."_qs);
    EXPECT_EQ(ApercuFichierSheet::sousTitre(u"pdf"_qs),
              u"Aperçu du contenu · PDF. La mise en forme du fichier téléchargé peut différer."_qs);
    EXPECT_EQ(ApercuFichierSheet::pageSVG(u"<svg/>"_qs),
              u"<body style=\"margin:0;display:grid;place-items:center\"><svg/></body>"_qs);
}

// ---- La feuille ----

TEST_F(BancApercu, chaqueGenreDAperculEtSaNoteDePied) {
    // Une vue de page posée (comme le fait le module des pages) : un témoin qui garde le code.
    ApercuFichierSheet::definirFabriqueHTML([](const QString& code, QWidget* parent) {
        auto* l = new QLabel(parent);
        l->setObjectName(u"temoinHTML"_qs);
        // The code is kept as a property so that a case can compare exactly what the factory was
        // handed: the raw markup for html, the result of pageSVG for svg.
        l->setProperty("code", code);
        return l;
    });
    // note says whether the footer must carry the truncation note, and verifier inspects the open
    // sheet. It receives the fixture as an argument, so the lambdas need no capture.
    struct Cas {
        const char* nom;
        J preview;
        bool note;
        std::function<void(BancApercu&)> verifier;
    };
    // The note depends on the kind as well as on truncated: tables, markdown, text and html show
    // it, while svg and slides stay without it even when truncated is true.
    const Cas cas[] = {
        {"tableau tronqué", classeur, true, [](BancApercu& b) { EXPECT_EQ(b.tous<TableauApercu>().size(), 2); }},
        {"tableau vide tronqué", J{{"kind", "table"}, {"sheets", J::array()}, {"truncated", true}}, true,
         [](BancApercu& b) { EXPECT_TRUE(b.tous<TableauApercu>().isEmpty()); }},
        {"markdown tronqué", J{{"kind", "markdown"}, {"text", "# Titre\n\nUn *paragraphe*."}, {"truncated", true}},
         true, [](BancApercu& b) { EXPECT_TRUE(b.feuille->findChild<VueMarkdown*>(u"markdown"_qs)); }},
        {"texte plain", J{{"kind", "text"}, {"text", "Bonjour"}, {"language", "plain"}}, false,
         [](BancApercu& b) {
             auto* t = b.feuille->findChild<Texte*>(u"texte"_qs);
             // A failed ASSERT leaves just this lambda; the loop carries on with the note check
             // for the same case.
             ASSERT_TRUE(t);
             // A plain text is set in the ordinary reading font at size 14, whereas a text in some
             // language gets a fixed-width one.
             EXPECT_NE(t->font().styleHint(), QFont::Monospace);
             EXPECT_EQ(t->font().pixelSize(), Typographie::texte(14, QFont::Normal).pixelSize());
         }},
        {"texte sans langage", J{{"kind", "text"}, {"text", "x = 1"}}, false,
         [](BancApercu& b) {
             // Le service n'en dit rien : "plain".
             EXPECT_NE(b.feuille->findChild<Texte*>(u"texte"_qs)->font().styleHint(), QFont::Monospace);
         }},
        {"texte Plain", J{{"kind", "text"}, {"text", "x = 1"}, {"language", "Plain"}, {"truncated", true}}, true,
         [](BancApercu& b) {
             // The comparison with plain is exact: Plain with a capital counts as a language and
             // gets the fixed-width font.
             EXPECT_EQ(b.feuille->findChild<Texte*>(u"texte"_qs)->font().styleHint(), QFont::Monospace);
         }},
        {"texte de langage vide", J{{"kind", "text"}, {"text", "x"}, {"language", ""}}, false,
         [](BancApercu& b) {
             // An empty language is not the same as a missing one: it is not plain, so the
             // fixed-width font applies.
             EXPECT_EQ(b.feuille->findChild<Texte*>(u"texte"_qs)->font().styleHint(), QFont::Monospace);
         }},
        {"html tronqué", J{{"kind", "html"}, {"html", "<p>Salut</p>"}, {"truncated", true}}, true,
         [](BancApercu& b) {
             auto* page = b.feuille->findChild<QWidget*>(u"page"_qs);
             ASSERT_TRUE(page);
             // The height belongs to the container named page, and the widget made by the factory
             // sits inside it. HTML and SVG have separate heights.
             EXPECT_EQ(page->height(), ApercuFichierSheet::hauteurHTML);
             EXPECT_EQ(page->findChild<QLabel*>(u"temoinHTML"_qs)->property("code").toString(), u"<p>Salut</p>"_qs);
         }},
        {"svg tronqué, sans note", J{{"kind", "svg"}, {"svg", "<svg/>"}, {"truncated", true}}, false,
         [](BancApercu& b) {
             auto* page = b.feuille->findChild<QWidget*>(u"page"_qs);
             ASSERT_TRUE(page);
             EXPECT_EQ(page->height(), ApercuFichierSheet::hauteurSVG);
             // An SVG goes through the same factory as HTML, but wrapped first into a small page
             // by pageSVG.
             EXPECT_EQ(page->findChild<QLabel*>(u"temoinHTML"_qs)->property("code").toString(),
                       ApercuFichierSheet::pageSVG(u"<svg/>"_qs));
         }},
        {"diapos, jamais de note", J{{"kind", "slides"}, {"slides", diapos["slides"]}, {"truncated", true}}, false,
         [](BancApercu& b) {
             const auto d = b.tous<Diapositive>();
             ASSERT_EQ(d.size(), 3);
             // Slides are numbered from 1, so index 2 carries the label 3.
             EXPECT_EQ(d[2]->etiquette()->text(), u"Diapositive 3"_qs);
         }},
        {"genre inconnu sans raison", J{{"kind", "archive"}}, false,
         [](BancApercu& b) {
             auto* vide = b.feuille->findChild<EtatVide*>(u"indisponible"_qs);
             ASSERT_TRUE(vide);
             // The message sits in a label somewhere inside the empty state, so its labels are
             // searched for the default reason, used here because the answer gives none.
             bool dit = false;
             for (auto* t : vide->findChildren<QLabel*>())
                 dit = dit || t->text() == Apercu::raisonParDefaut;
             EXPECT_TRUE(dit);
             // Le téléchargement reste possible.
             EXPECT_TRUE(b.feuille->pied()->boutonConfirmer()->isEnabled());
         }},
    };
    for (const Cas& c : cas) {
        // Names the case in the failure output, as the cases share the same assertions.
        SCOPED_TRACE(c.nom);
        servir(c.preview);
        ouvrir();
        c.verifier(*this);
        // This has to stop the test on a mismatch, because the next check dereferences the note.
        ASSERT_EQ(note() != nullptr, c.note);
        if (c.note) {
            EXPECT_EQ(note()->text(), ApercuFichierSheet::texteTronque);
        }
        // Closing the sheet before the next answer is scripted keeps that answer for the next
        // sheet.
        feuille.reset();
    }
}

TEST_F(BancApercu, sansLaVueDesPagesLeHTMLDitUneCourteLigne) {
    // A precondition: a factory left behind by another test would make the checks below
    // meaningless.
    ASSERT_FALSE(ApercuFichierSheet::fabriqueHTML());
    for (const J& p : {J{{"kind", "html"}, {"html", "<p>x</p>"}}, J{{"kind", "svg"}, {"svg", "<svg/>"}}}) {
        servir(p);
        ouvrir();
        EXPECT_FALSE(feuille->findChild<QWidget*>(u"page"_qs));
        // With no page view to host the code, html and svg both fall back to this empty state, and
        // the page container is not created at all.
        EXPECT_TRUE(feuille->findChild<EtatVide*>(u"sansVueHTML"_qs));
        feuille.reset();
    }
    // Les autres genres se montrent comme d'habitude.
    servir(J{{"kind", "text"}, {"text", "Bonjour"}, {"language", "plain"}});
    ouvrir();
    EXPECT_TRUE(feuille->findChild<Texte*>(u"texte"_qs));
}

TEST_F(BancApercu, rendusDUnClasseurDeDiapositivesDeMarkdownEtDeTexte) {
    // No content is asserted here; the cases exist for their images, and the opening of the sheet
    // still fails the test if a preview does not load.
    const struct {
        const char* nom;
        J preview;
    } cas[] = {
        {"apercu-tableau", classeur},
        {"apercu-diapos", diapos},
        {"apercu-markdown",
         J{{"kind", "markdown"},
           {"text", "# Compte rendu\n\nLa réunion a validé **le budget**.\n\n- Salles\n- Déplacements\n"},
           {"truncated", true}}},
        {"apercu-texte-code", J{{"kind", "text"},
                                {"text", "def total(lignes):\n    return sum(l.montant for l in lignes)\n"},
                                {"language", "python"}}},
    };
    for (const auto& c : cas) {
        servir(c.preview);
        // A PDF address is given so that the images also show the footer with its second button.
        ouvrir(fichier("budget.xlsx", "xlsx", u"/api/files/f1/pdf"_qs));
        rendre(QString::fromUtf8(c.nom));
        feuille.reset();
    }
}

TEST_F(BancApercu, unEchecAvantToutAperçuPuisUnNouvelEssaiPuisUnRechargementQuiEchoue) {
    serveur.scripter("GET", cheminApercu, {500, R"({"error":"indisponible"})", {}, {}, false, 1});
    ouvrir(fichier(), false);
    // On a first failure the state holds a message instead of a value, so this is the condition to
    // wait for.
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->etat().message() != nullptr; }));
    ASSERT_TRUE(feuille->charge()->echec());
    // With nothing to show yet, the failure takes the place of the content and no toast is raised.
    EXPECT_TRUE(erreurs.isEmpty());
    // Le nouvel essai garde l'écran d'échec jusqu'à la réponse, puis montre l'aperçu.
    servir(J{{"kind", "text"}, {"text", "Bonjour"}, {"language", "plain"}});
    // The new answer must already be scripted, since retrying sends the request again.
    feuille->charge()->echec()->reessayer();
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->etat().valeur() != nullptr; }));
    EXPECT_TRUE(feuille->findChild<Texte*>(u"texte"_qs));
    // La feuille revient à l'écran et recharge : l'échec passe en message, l'aperçu reste.
    serveur.scripter("GET", cheminApercu, {503, R"({"error":"occupé"})", {}, {}, false, 1});
    // Hiding and showing again is what triggers the reload. A value is already held this time, so
    // the 503 must not replace it.
    feuille->hide();
    feuille->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return !erreurs.isEmpty(); }));
    // The fixture records toasts that are not errors as empty strings, so a non-empty text proves
    // that this one is an error.
    EXPECT_FALSE(erreurs.first().isEmpty());
    EXPECT_TRUE(feuille->etat().valeur());
    EXPECT_TRUE(feuille->findChild<Texte*>(u"texte"_qs));
}

TEST_F(BancApercu, lesTelechargementsEtLeurRemise) {
    servir(J{{"kind", "text"}, {"text", "Bonjour"}, {"language", "plain"}});
    // Sans version PDF : pas de second bouton.
    ouvrir(fichier("budget.xlsx", "xlsx"));
    EXPECT_FALSE(feuille->pied()->boutonAutre());
    feuille.reset();

    // The 300 ms delay keeps the download in flight while the checks that follow telecharger()
    // look at the busy state; an immediate answer could end it too soon.
    serveur.scripter("GET", "/api/files/f1",
                     {200,
                      "octets du classeur",
                      {{"Content-Type", "application/octet-stream"}},
                      std::chrono::milliseconds(300),
                      false,
                      1});
    servir(J{{"kind", "text"}, {"text", "Bonjour"}, {"language", "plain"}});
    ouvrir(fichier("budget.2026.xlsx", "xlsx", u"/api/files/f1/pdf"_qs));
    ASSERT_TRUE(feuille->pied()->boutonAutre());
    EXPECT_EQ(feuille->pied()->boutonAutre()->text(), u"Télécharger en PDF"_qs);
    feuille->telecharger();
    EXPECT_TRUE(feuille->telechargement());
    EXPECT_TRUE(feuille->pied()->boutonConfirmer()->enCours());
    // Pendant le téléchargement du fichier, le PDF ne part pas.
    feuille->telechargerPdf();
    EXPECT_FALSE(feuille->pdfEnCours());
    ASSERT_TRUE(Tests::attendreQue([&] { return boites.enregistrements.size() == 1; }));
    // The proposed name is the one the sheet was opened with, dots included.
    EXPECT_EQ(boites.enregistrements.last().nom, u"budget.2026.xlsx"_qs);
    EXPECT_FALSE(feuille->telechargement());
    // The local copy is let go once it has been handed to the dialog.
    EXPECT_FALSE(feuille->fichierLocal().valeur());
    EXPECT_EQ(nombre("/api/files/f1/pdf"), 0);

    // Le PDF : sous le nom dont la dernière extension devient ".pdf", avec sa note au pied.
    serveur.scripter(
        "GET", "/api/files/f1/pdf",
        {200, "%PDF-1.4", {{"Content-Type", "application/pdf"}}, std::chrono::milliseconds(300), false, 1});
    // Delayed for the same reason as the file, so that the footer note can be seen before the
    // answer removes it.
    feuille->telechargerPdf();
    EXPECT_TRUE(feuille->pdfEnCours());
    ASSERT_TRUE(feuille->pied()->indication());
    EXPECT_EQ(feuille->pied()->indication()->text(), u"Préparation du PDF…"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return boites.enregistrements.size() == 2; }));
    // Only the last extension is replaced: budget.2026.xlsx becomes budget.2026.pdf, not
    // budget.pdf.
    EXPECT_EQ(boites.enregistrements.last().nom, u"budget.2026.pdf"_qs);
    EXPECT_FALSE(feuille->pdfEnCours());
    EXPECT_FALSE(feuille->pied()->indication());

    // Un échec : le message d'erreur, rien de proposé, le bouton de nouveau libre.
    serveur.scripter("GET", "/api/files/f1", {500, R"({"error":"perdu"})", {}, {}, false, 1});
    feuille->telecharger();
    // This wait relies on the two successful downloads having raised no toast; otherwise the list
    // would not be empty and the wait would end at once.
    ASSERT_TRUE(Tests::attendreQue([&] { return !erreurs.isEmpty(); }));
    // Waited for separately, so the test does not depend on whether the toast or the end of the
    // download comes first.
    ASSERT_TRUE(Tests::attendreQue([&] { return !feuille->telechargement(); }));
    EXPECT_FALSE(feuille->pied()->boutonConfirmer()->enCours());
    // Leaves time for a dialog that should not open; the count must still be the two earlier
    // saves.
    QTest::qWait(50);
    EXPECT_EQ(boites.enregistrements.size(), 2);
    // Une seconde fois réussie : la boîte se propose de nouveau.
    serveur.scripter("GET", "/api/files/f1",
                     {200, "octets", {{"Content-Type", "application/octet-stream"}}, {}, false, 1});
    // A failure must not block the sheet: the same call works again and brings the third save.
    feuille->telecharger();
    ASSERT_TRUE(Tests::attendreQue([&] { return boites.enregistrements.size() == 3; }));
}

TEST_F(BancApercu, unTelechargementQuiFinitApresLaFeuilleNeProposeRien) {
    servir(J{{"kind", "text"}, {"text", "Bonjour"}, {"language", "plain"}});
    serveur.scripter(
        "GET", "/api/files/f1",
        {200, "octets", {{"Content-Type", "application/octet-stream"}}, std::chrono::milliseconds(300), false, 1});
    ouvrir();
    feuille->telecharger();
    // The answer is delayed by 300 ms, so the sheet disappears while its download is still
    // running.
    feuille.reset();
    // Le téléchargement, lui, va au bout.
    ASSERT_TRUE(attendreRequetes("/api/files/f1", 1));
    // Twice the delay of the answer, so the download has had time to finish before the absence of
    // a dialog is checked.
    QTest::qWait(600);
    EXPECT_TRUE(boites.enregistrements.isEmpty());
}

// ---- La vue HTML, sur la doublure des vues web ----

TEST(VueHTML, unSeulChargementParCodeEtAucuneNavigationEnSuite) {
    // The raw pointer is kept to observe the page, but the view takes ownership on the next line,
    // so it is valid for as long as vue lives.
    auto* page = new Plateforme::VueWebEnMemoire;
    VueHTML vue(std::unique_ptr<Plateforme::VueWeb>(page), u"<p>Un</p>"_qs);
    ASSERT_EQ(page->chargements.size(), 1);
    const QUrl adresse = page->chargements[0].adresse;
    EXPECT_EQ(adresse.scheme(), u"data"_qs);
    // The page travels inside the address itself: what follows the first comma is the base64 form
    // of the code, and decoding it must give back the same bytes.
    EXPECT_EQ(QByteArray::fromBase64(adresse.path().section(u',', 1).toLatin1()), QByteArray("<p>Un</p>"));
    EXPECT_EQ(page->fond, QColor(Qt::white));
    // Ni scripts ni réseau (le vrai moteur : tests/VueWeb).
    EXPECT_FALSE(page->politique().scripts);
    EXPECT_FALSE(page->politique().reseau);
    // La navigation du chargement lancé passe ; la suivante (un lien, un script) non.
    EXPECT_TRUE(page->naviguer({adresse, false, true}));
    EXPECT_FALSE(vue.barriere().attendLaPage);
    // With the barrier used up, both the navigation to another page and the one to a frame are
    // refused.
    EXPECT_FALSE(page->naviguer({QUrl(u"https://example.org/"_qs), true, true}));
    EXPECT_FALSE(page->naviguer({QUrl(u"https://example.org/cadre"_qs), false, false}));
    // Le même code redessiné ne recharge pas ; un autre remplace la page.
    vue.charger(u"<p>Un</p>"_qs);
    EXPECT_EQ(page->chargements.size(), 1);
    vue.charger(u"<p>Deux</p>"_qs);
    ASSERT_EQ(page->chargements.size(), 2);
    // A new load arms the barrier again, and dernierCode now holds the code that later calls are
    // compared with.
    EXPECT_TRUE(vue.barriere().attendLaPage);
    EXPECT_EQ(vue.barriere().dernierCode, u"<p>Deux</p>"_qs);
    EXPECT_TRUE(page->naviguer({page->chargements[1].adresse, false, true}));
    // The same address passes once and is refused the second time: permission goes with the load
    // just started, not with the address.
    EXPECT_FALSE(page->naviguer({page->chargements[1].adresse, false, true}));
}
