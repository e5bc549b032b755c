// L'écran de l'anonymiseur hors écran, contre la doublure et les boîtes de
// fichiers en mémoire : l'envoi d'un vrai fichier, le document et la table
// remis par la boîte d'enregistrement puis effacés du dossier temporaire, la
// restauration sur place depuis une vraie table, et les onglets qui repartent
// de zéro ; rendus en clair et en sombre.

#include "UI/Anonymiser/AnonymiserView.h"
#include "Core/DossierPrive.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "Plateforme/Fichiers/GestionnaireDeFichiers.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

namespace {

// Drives the anonymiser screen through its own buttons and checks the outcome on disk and in the
// doubles. A test puts the next dialog answer in aOuvrir or aEnregistrer, clicks, then reads what
// the doubles recorded and what was written to the fixture's temporary directory. Sending a
// document goes through the session and has to be awaited with attendreQue, while saving and
// restoring are checked straight after the click. The doubles are installed before a view is
// opened and withdrawn after its window is gone, so that order must be kept.
class BancAnonymiserView : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        connecter();
        // The doubles are registered by address and live inside the fixture, so TearDown has to
        // unregister them or a later test would reach a destroyed object.
        Plateforme::DialoguesDeFichiers::installer(&dialogues);
        Plateforme::GestionnaireDeFichiers::installer(&gestionnaire);
    }
    void TearDown() override {
        // The window goes first because its view was built on the session that the base TearDown
        // is about to close; events still queued are then delivered while the doubles are in
        // place.
        fenetre.reset();
        QApplication::processEvents();
        Plateforme::DialoguesDeFichiers::installer(nullptr);
        Plateforme::GestionnaireDeFichiers::installer(nullptr);
        BancSession::TearDown();
    }
    // Returns a pointer that the window owns through Qt parenting. A second call replaces the
    // window, so a view or form obtained earlier in the same test is dangling from then on.
    AnonymiserView* ouvrir(Aspect aspect = Aspect::clair) {
        fenetre = std::make_unique<Rendus::Feuille>(aspect, &Palette::fond);
        auto* l = new QVBoxLayout(fenetre.get());
        l->setContentsMargins(0, 0, 0, 0);
        auto* vue = new AnonymiserView(*session);
        l->addWidget(vue);
        fenetre->resize(700, 1000);
        fenetre->show();
        QApplication::processEvents();
        return vue;
    }
    // Writes the bytes untouched, which lets a test produce a file that is not valid UTF-8. The
    // QFile destructor closes and flushes on return, so the content is complete when the path
    // reaches a dialog.
    QString fichier(const QString& nom, const QByteArray& octets) {
        const QString chemin = dossier.filePath(nom);
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        return chemin;
    }
    // Work posted while one pass runs, such as a rebuild or a layout, gets further passes before
    // the widgets are inspected.
    static void tours() {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    QTemporaryDir dossier;
    Plateforme::DialoguesDeFichiersEnMemoire dialogues;
    Plateforme::GestionnaireDeFichiersEnMemoire gestionnaire;
    std::unique_ptr<Rendus::Feuille> fenetre;
};

// Hidden files are listed too, so a leftover whose name starts with a dot would still be noticed.
// The entries are bare names, which is what the filters in the tests match against.
QStringList fichiersDe(const QString& dossier) {
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden);
}

}  // namespace

TEST_F(BancAnonymiserView, unDocumentEnvoyePuisRemisEtEfface) {
    AnonymiserView* vue = ouvrir();
    AnonymisationForm* form = vue->anonymisation();
    ASSERT_NE(form, nullptr);
    // The categories arrive asynchronously, and the default choices read below are meaningful once
    // they are there.
    ASSERT_TRUE(Tests::attendreQue([&] { return form->modele().etatTypes().valeur() != nullptr; }));
    tours();
    // Sans catégorie cochée, pas de fichier à choisir ; une cochée suffit.
    const QStringList parDefaut = form->modele().choisis();
    // The loop walks a copy of the choices because basculer changes the selection; toggling each
    // default once leaves nothing ticked.
    for (const QString& c : parDefaut)
        form->modele().basculer(c);
    tours();
    EXPECT_FALSE(form->boutonFichier()->isEnabled());
    auto* email = form->findChild<LigneChoix*>(u"categorie:email"_qs);
    ASSERT_NE(email, nullptr);
    email->click();
    tours();
    EXPECT_TRUE(form->boutonFichier()->isEnabled());

    // The sample holds one address and the email category is the one ticked, so this address is
    // what tells the document from the table later on.
    dialogues.aOuvrir = {fichier(u"courrier.txt"_qs, "Écrire à zoe@exemple.fr demain.")};
    form->boutonFichier()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return form->modele().resultat().has_value(); }));
    tours();
    ASSERT_EQ(dialogues.ouvertures.size(), 1);
    EXPECT_FALSE(dialogues.ouvertures[0].plusieurs);
    EXPECT_TRUE(dialogues.ouvertures[0].types.value(0).motifs.contains(u"*.pdf"_qs));
    ASSERT_NE(form->boutonDocument(), nullptr);
    ASSERT_NE(form->boutonTable(), nullptr);
    Rendus::ecrire(fenetre.get(), u"anonymiser-resultat-clair"_qs);

    const QString prive = DossierPrive::temporaire();
    // The flag picks the button and also gives the expectations: the document comes first with one
    // recorded save, then the table with two.
    for (const bool table : {false, true}) {
        const QString dest = dossier.filePath(table ? u"ma-table.csv"_qs : u"mon-document.txt"_qs);
        dialogues.aEnregistrer = dest;
        (table ? form->boutonTable() : form->boutonDocument())->click();
        ASSERT_EQ(dialogues.enregistrements.size(), table ? 2 : 1);
        EXPECT_EQ(dialogues.enregistrements.last().nom,
                  table ? u"correspondance.csv"_qs : u"anonymise-courrier.txt"_qs);
        QFile f(dest);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << dest.toStdString();
        const QByteArray lu = f.readAll();
        // The address must be missing from the document (table is false) and present in the table
        // (table is true), since the table is what allows it to be restored.
        EXPECT_EQ(lu.contains("zoe@exemple.fr"), table) << lu.toStdString();
        // Remis, il n'en reste rien dans le dossier temporaire.
        EXPECT_TRUE(fichiersDe(prive).filter(table ? u"correspondance"_qs : u"courrier"_qs).isEmpty())
            << fichiersDe(prive).join(u',').toStdString();
    }
    // One entry for the saved document and one for the saved table.
    EXPECT_EQ(gestionnaire.montres.size(), 2);
    // Une boîte fermée sans choix : rien d'écrit, rien de laissé.
    dialogues.aEnregistrer = std::nullopt;
    form->boutonTable()->click();
    EXPECT_TRUE(fichiersDe(prive).filter(u"correspondance"_qs).isEmpty());
}

TEST_F(BancAnonymiserView, laRestaurationSurPlace) {
    AnonymiserView* vue = ouvrir();
    vue->definirOnglet(1);
    RestaurationForm* form = vue->restauration();
    ASSERT_NE(form, nullptr);
    // The form of the tab that is not shown does not exist, so its accessor returns null after a
    // tab change.
    EXPECT_EQ(vue->anonymisation(), nullptr);
    EXPECT_EQ(form->boutonTable()->text(), u"Choisir la table (.csv)"_qs);
    EXPECT_FALSE(form->boutonRestaurer()->isEnabled());
    // The token <NOM:00ff00aa> has two rows, and the restored text below carries Zoé Martin: the
    // later row wins. The button reports 3 for these four data rows.
    const QString table = fichier(u"correspondance.csv"_qs,
                                  "jeton,valeur,type\n<EMAIL:0a1b2c3d>,zoe@exemple.fr,EMAIL\n<NOM:00ff00aa>,Ancien,NOM\n"
                                  "<NOM:00ff00aa>,Zoé Martin,NOM\n<NOM:00FF00AB>,refusé,NOM\n");
    dialogues.aOuvrir = {table};
    form->boutonTable()->click();
    EXPECT_EQ(form->boutonTable()->text(), u"3 correspondance(s)"_qs);
    // A table alone is not enough; the button also waits for some text to restore.
    EXPECT_FALSE(form->boutonRestaurer()->isEnabled());
    // The tokens are spelled differently from the table on purpose: [[email:0A1B2C3D]] must still
    // find <EMAIL:0a1b2c3d>, and the spaces in < NOM : 00ff00aa > must not matter.
    form->champ()->definirTexte(
        u"Écrire à [[email:0A1B2C3D]] et < NOM : 00ff00aa >, pas à <NOM:deadbeef> ni <NOM:deadbeef>."_qs);
    tours();
    ASSERT_TRUE(form->boutonRestaurer()->isEnabled());
    form->boutonRestaurer()->click();
    ASSERT_TRUE(form->resultat());
    EXPECT_EQ(form->resultat()->texte, u"Écrire à zoe@exemple.fr et Zoé Martin, pas à <NOM:deadbeef> ni <NOM:deadbeef>."_qs);
    EXPECT_EQ(form->resultat()->restaures, 2);
    // The unknown token deadbeef stands twice in the text but counts once, as unresolved tokens
    // are gathered without duplicates.
    EXPECT_EQ(form->resultat()->nonResolus.size(), 1);
    tours();
    const QStringList textes = [&] {
        QStringList t;
        for (const Texte* x : form->findChildren<Texte*>())
            t << x->text();
        return t;
    }();
    EXPECT_TRUE(textes.contains(u"2 valeur(s) remise(s) en place. 1 jeton(s) sont restés tels quels : ils ne figurent "
                                u"pas dans la table."_qs))
        << textes.join(u'|').toStdString();
    // Le texte remis prend la largeur de sa carte et toutes ses lignes.
    const auto* remis = form->findChild<Texte*>(u"texteRestaure"_qs);
    ASSERT_NE(remis, nullptr);
    const QWidget* carte = remis->parentWidget();
    // For a card 600 wide, the text must be at least 600 - 28 - 1 = 571 wide.
    EXPECT_GE(remis->width(), carte->width() - 2 * 14 - 1);
    EXPECT_GE(remis->height(), remis->heightForWidth(remis->width()));
    EXPECT_GT(remis->lignesPosees(remis->width()), 0);
    Rendus::ecrire(fenetre.get(), u"anonymiser-restauration-clair"_qs);

    // Une table qui n'est pas de l'UTF-8 : la ligne d'erreur, l'ancienne table gardée.
    dialogues.aOuvrir = {fichier(u"latin1.csv"_qs, "jeton,valeur\n<NOM:0000000a>,Z\xe9lie\n")};
    // The byte E9 announces a three-byte UTF-8 sequence, but a plain l follows, so decoding fails.
    // The failure must not disturb the loaded table or the result already shown.
    form->boutonTable()->click();
    EXPECT_EQ(form->erreur(), u"Table illisible."_qs);
    EXPECT_EQ(form->boutonTable()->text(), u"3 correspondance(s)"_qs);
    EXPECT_TRUE(form->resultat());

    // Revenir à l'onglet : des champs vides.
    vue->definirOnglet(0);
    vue->definirOnglet(1);
    // The form is asked for again because the earlier pointer belonged to the tab that was left.
    ASSERT_NE(vue->restauration(), nullptr);
    EXPECT_TRUE(vue->restauration()->champ()->texte().isEmpty());
    EXPECT_TRUE(vue->restauration()->table().isEmpty());
}

// The summary is a static function of the result, so no session or window is needed. The second
// sentence appears when the unresolved list is not empty, and its number is the length of that
// list: two entries give 2.
TEST(RestaurationForm, leResume) {
    struct Cas {
        qint64 restaures;
        QStringList nonResolus;
        QString attendu;
    };
    for (const Cas& c : {Cas{0, {}, u"0 valeur(s) remise(s) en place."_qs},
                         Cas{3, {}, u"3 valeur(s) remise(s) en place."_qs},
                         Cas{1, {u"<A_1a>"_qs, u"[a_1a]"_qs},
                             u"1 valeur(s) remise(s) en place. 2 jeton(s) sont restés tels quels : ils ne figurent pas "
                             u"dans la table."_qs}}) {
        Anonymiseur::Restauration r;
        r.restaures = c.restaures;
        r.nonResolus = c.nonResolus;
        EXPECT_EQ(RestaurationForm::resume(r), c.attendu);
    }
}

TEST_F(BancAnonymiserView, rendus) {
    for (const Aspect a : {Aspect::clair, Aspect::sombre}) {
        // The second pass destroys the first window, which is why the view is fetched anew for
        // each aspect.
        AnonymiserView* vue = ouvrir(a);
        ASSERT_TRUE(Tests::attendreQue([&] { return vue->anonymisation()->modele().etatTypes().valeur() != nullptr; }));
        tours();
        Rendus::ecrire(fenetre.get(), u"anonymiser-"_qs + Rendus::nomAspect(a));
    }
}
