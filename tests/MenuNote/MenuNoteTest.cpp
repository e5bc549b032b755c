// Le menu « Plus d'actions » ouvert en un point et mené au clavier jusqu'à
// l'export, relu d'un vrai dossier temporaire ; le PDF fait par le rendu hors
// écran, qui ne lit aucune ressource ; rendus du menu en clair et en sombre.

#include "Core/Apparence/Toasts.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Plateforme/Fichiers/DialoguesDeFichiers.h"
#include "UI/Composants/MenuQuorel.h"
#include "UI/MenuNote/MenuDeNote.h"
#include "UI/MenuNote/RenduQt.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/NotesDEssai.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QFile>
#include <QtCore/QStandardPaths>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

namespace {

// Sends the key straight to the widget and returns once it is handled, so the test does not depend
// on which window has the focus.
void touche(QWidget* w, int t) {
    QKeyEvent e(QEvent::KeyPress, t, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Joins the note's actions to a real host widget and a real renderer; only the choice of the file
// is replaced, so exports end in a temporary folder.
class MenuNoteTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point d'équipe","text":"Ordre du jour","version":1})");
        bail = std::make_unique<BailNote>(std::nullopt, u"colonne"_qs, true);
        page =
            std::make_unique<PageNoteModele>(noteDEssai("n1", "Point d'équipe"), true, bail.get(), nullptr, api1.get());
        hote.resize(480, 320);
        hote.show();
        rendu = std::make_unique<RenduQt>(&hote);
        actions = std::make_unique<ActionsDeNote>(*page, bail.get(), api1.get(), rendu.get());
        MenuDeNote::brancher(*actions, &hote);
        // Kept before it is replaced just below: the first test needs the function that brancher
        // installed, the others the fixed location.
        branche = actions->choisirEmplacement;
        // Le panneau du système ne se mène pas d'ici : l'emplacement est choisi d'avance.
        actions->choisirEmplacement = [this](const QString& nom, const auto&) {
            // The proposed name is kept as it is, which lets lu find the export by that same name.
            return std::optional(sortie.filePath(nom));
        };
    }
    void TearDown() override {
        // The actions go first because they hold the page, the lease, the client and the renderer
        // by address.
        actions.reset();
        rendu.reset();
        page.reset();
        bail.reset();
        BancBail::TearDown();
    }
    QByteArray lu(const QString& nom) const {
        QFile f(sortie.filePath(nom));
        // A file that cannot be opened reads as empty, so a test can call this again and again
        // until the export has been written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QWidget hote;
    QTemporaryDir sortie;
    std::unique_ptr<BailNote> bail;
    std::unique_ptr<PageNoteModele> page;
    std::unique_ptr<RenduQt> rendu;
    std::unique_ptr<ActionsDeNote> actions;
    decltype(ActionsDeNote::choisirEmplacement) branche;
};

}  // namespace

TEST_F(MenuNoteTest, laBoiteDuBureauRecoitLeNomLeTypeEtLesDocuments) {
    Plateforme::DialoguesDeFichiersEnMemoire boites;
    Plateforme::DialoguesDeFichiers::installer(&boites);
    struct Cas {
        const char* nom;
        std::optional<ExportNote::TypeDeFichier> type;
        std::optional<Plateforme::TypeDeFichiers> attendu;
        std::optional<QString> reponse;
    };
    const Cas cas[] = {
        {"page html", ExportNote::TypeDeFichier{u"Page HTML (*.html *.htm)"_qs, u"html"_qs},
         Plateforme::TypeDeFichiers{u"Page HTML"_qs, {u"*.html"_qs, u"*.htm"_qs}}, sortie.filePath(u"Note.html"_qs)},
        {"sans type, abandon", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // The answer the double will give. An empty one stands for a user who gives up, and must
        // come back as empty, not as an empty path.
        boites.aEnregistrer = c.reponse;
        EXPECT_EQ(branche(u"Point d'équipe.html"_qs, c.type), c.reponse);
        ASSERT_FALSE(boites.enregistrements.isEmpty());
        const Plateforme::DemandeDEnregistrement& d = boites.enregistrements.last();
        EXPECT_EQ(d.titre, u"Exporter la note"_qs);
        EXPECT_EQ(d.nom, u"Point d'équipe.html"_qs);
        // The label "Page HTML (*.html *.htm)" has to be split: the name before the parenthesis,
        // and the two patterns as a list.
        EXPECT_EQ(d.type, c.attendu);
        EXPECT_EQ(d.extension, c.type ? c.type->extension : QString());
        EXPECT_EQ(d.dossier, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }
    // The dialogs are a local object; the process must not keep their address after the test.
    Plateforme::DialoguesDeFichiers::installer(nullptr);
}

TEST_F(MenuNoteTest, leMenuAuClavierExporteEnMarkdown) {
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Theme::imposerAspect(&hote, aspect);
        // QPointer becomes null when the window is destroyed, which is how the test sees that the
        // menu has closed.
        QPointer<QWidget> fenetre = MenuDeNote::ouvrir(*actions, &hote, hote.mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(fenetre);
        auto* panneau = fenetre->findChild<PanneauDeMenu*>();
        ASSERT_TRUE(panneau);
        QStringList titres;
        for (const auto& e : panneau->nettoyes())
            titres << e.titre;
        EXPECT_TRUE(titres.contains(u"Ouvrir en grand"));
        EXPECT_TRUE(titres.contains(u"Imprimer ou enregistrer en PDF"));
        Rendus::ecrire(fenetre, u"menu-note-"_qs + Rendus::nomAspect(aspect));
        // The light menu is only drawn and left with Escape; the dark one goes on to the export,
        // so the file is written once.
        if (aspect == Aspect::clair) {
            touche(panneau, Qt::Key_Escape);
            EXPECT_TRUE(Tests::attendreQue([&] { return !fenetre; }));
            continue;
        }
        // Au clavier jusqu'à « Markdown », puis Entrée.
        for (int i = 0; i < 40; ++i) {
            // The selection is an index into nettoyes(), and is empty while no entry is chosen; it
            // must be tested before it is used.
            const auto s = panneau->selection();
            if (s && panneau->nettoyes()[*s].titre == u"Markdown")
                break;
            touche(panneau, Qt::Key_Down);
        }
        // The loop may also end after 40 presses without finding the entry. These two checks stop
        // the test before Return starts some other action.
        ASSERT_TRUE(panneau->selection());
        ASSERT_EQ(panneau->nettoyes()[*panneau->selection()].titre, u"Markdown");
        touche(panneau, Qt::Key_Return);
        EXPECT_TRUE(Tests::attendreQue([&] { return !fenetre; }));
        // The menu may close before the file is written, so the content is awaited separately.
        ASSERT_TRUE(Tests::attendreQue([&] { return !lu(u"Point d'équipe.md"_qs).isEmpty(); }));
        EXPECT_TRUE(lu(u"Point d'équipe.md"_qs).startsWith("# Point d'équipe"));
    }
}

TEST_F(MenuNoteTest, lePdfSeFaitHorsEcranSansRienLireDIci) {
    Tests::attendre(actions->exporterLaNote(u"pdf"_qs));
    // On failure, the message of the current toast is added, since that is where the export may
    // have given its reason.
    EXPECT_TRUE(lu(u"Point d'équipe.pdf"_qs).startsWith("%PDF"))
        << qPrintable(Toasts::partage().courant() ? Toasts::partage().courant()->texte : QString());
    ASSERT_TRUE(rendu->dernier());

    // Un export hostile n'atteint ni les fichiers d'ici ni le réseau.
    DocumentDExport document(
        u"<link rel=stylesheet href='file:///etc/hostname'><img src='file:///etc/hostname'>"
        u"<img src='http://127.0.0.1:1/pixel.png'>"_qs);
    EXPECT_FALSE(document.resource(QTextDocument::ImageResource, QUrl(u"file:///etc/hostname"_qs)).isValid());
    EXPECT_FALSE(document.resource(QTextDocument::StyleSheetResource, QUrl(u"file:///etc/hostname"_qs)).isValid());
    EXPECT_FALSE(document.resource(QTextDocument::ImageResource, QUrl(u"http://127.0.0.1:1/pixel.png"_qs)).isValid());
    // A second renderer, built without a host widget. The refused resources must not prevent the
    // rest of the document from becoming a PDF.
    RenduQt r;
    const QByteArray pdf = Tests::attendre(r.pdf(document.toHtml()));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
}
