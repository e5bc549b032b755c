// Le menu « Plus d'actions » de la page de note contre la doublure, en temps
// virtuel : ses entrées selon les droits, l'export relu d'un vrai dossier
// temporaire (un nom servi hostile compris), l'impression, le mode lecture,
// la recette qui croise un passage et la duplication gardée.

#include "Core/Apparence/Toasts.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/PageNote/ActionsDeNote.h"
#include "Core/PageNote/PageNoteModele.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/NotesDEssai.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

// A test double that stores the HTML before it decides whether to fail, so `htmls` counts
// attempts, while `impressions` counts print jobs alone. `echoue` affects only `pdf`.
class RenduEnMemoire final : public RenduDeNote {
public:
    QStringList htmls;
    int impressions = 0;
    bool echoue = false;
    // The throw happens inside a coroutine, so the error is held by the task and reaches the
    // caller when it awaits the result, as a real asynchronous failure would.
    QCoro::Task<QByteArray> pdf(QString html) override {
        htmls << html;
        if (echoue)
            throw ErreurFichier(QStringLiteral("Le PDF n'a pas pu être fait."));
        co_return QByteArray("%PDF-1.4 essai");
    }
    QCoro::Task<> imprimer(QString html) override {
        htmls << html;
        ++impressions;
        // Nothing is awaited here; this `co_return` is what makes the function a coroutine and
        // gives it a task to return.
        co_return;
    }
};

// Flattens a menu into comparable strings after `Menus::nettoye`, so the tests see the cleaned
// list. Separators become a dash, and group headings keep their title like ordinary entries.
QStringList titres(const ElementsMenu& elements) {
    QStringList t;
    for (const auto& e : Menus::nettoye(elements))
        t << (e.genre == ElementMenu::Genre::separateur ? QStringLiteral("—") : e.titre);
    return t;
}

// Reads the shared toast without closing it: a test with several steps must close it between them,
// or an earlier message would satisfy a later check.
std::optional<QString> toast() {
    const auto& m = Toasts::partage().courant();
    return m ? std::optional(m->texte) : std::nullopt;
}

class ActionsDeNoteTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // The toast holder is shared by the whole process, so a message left by an earlier test
        // would otherwise show up in this one.
        Toasts::partage().fermer();
        // Built in dependency order: the page receives the lease's raw pointer, and the actions
        // receive both the page and the lease.
        bail = std::make_unique<BailNote>(std::nullopt, u"colonne"_qs, true);
        page = std::make_unique<PageNoteModele>(noteDEssai("n1", "Point"), false, bail.get(), nullptr, api1.get());
        Tests::attendre(page->ouvrir());
        actions = std::make_unique<ActionsDeNote>(*page, bail.get(), api1.get(), &rendu);
        // Replaces the save panel: it records the suggested name and type, then accepts that name
        // inside the temporary folder. The size of `suggeres` therefore tells how many times a
        // location was asked for.
        actions->choisirEmplacement = [this](const QString& nom, const std::optional<ExportNote::TypeDeFichier>& t) {
            suggeres << nom;
            types << t;
            return std::optional(sortie.filePath(nom));
        };
    }
    // Releases the objects in reverse order of construction, before the base teardown, because
    // each one refers to those built before it.
    void TearDown() override {
        actions.reset();
        page.reset();
        bail.reset();
        BancBail::TearDown();
    }
    // A missing file and an empty file both give an empty array, so a non-empty result proves that
    // the file exists and has content.
    QByteArray lu(const QString& nom) const {
        QFile f(sortie.filePath(nom));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Scripts the export answer for note n1. An empty `disposition` leaves the header out
    // altogether instead of sending it blank.
    void script(const std::string& disposition, std::string corps, const char* type = "text/plain") {
        ReponseScriptee r;
        r.corps = std::move(corps);
        r.entetes = {{"Content-Type", type}};
        if (!disposition.empty())
            r.entetes.push_back({"Content-Disposition", disposition});
        serveur.scripter("GET", "/api/assistant/notes/n1/export", r);
    }

    // Declared ahead of `actions`, which holds its address; members are destroyed in reverse
    // order, so it outlives that pointer.
    RenduEnMemoire rendu;
    QTemporaryDir sortie;
    QStringList suggeres;
    QList<std::optional<ExportNote::TypeDeFichier>> types;
    std::unique_ptr<BailNote> bail;
    std::unique_ptr<PageNoteModele> page;
    std::unique_ptr<ActionsDeNote> actions;
};

}  // namespace

TEST(ExportNote, nomDeFichierEtTypes) {
    struct Cas {
        const char* titre;
        const char* attendu;
    };
    // Each forbidden character becomes one underscore and inner spaces stay: "Point / budget : Q3"
    // gives "Point _ budget _ Q3.pdf". Outer blanks are trimmed, and a title with nothing left
    // falls back to "Note".
    for (const Cas c :
         {Cas{"Point / budget : Q3", "Point _ budget _ Q3.pdf"}, Cas{"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h.pdf"},
          Cas{"", "Note.pdf"}, Cas{"   \n ", "Note.pdf"}, Cas{"  Réunion  ", "Réunion.pdf"}})
        EXPECT_EQ(ExportNote::nomDeFichier(QString::fromUtf8(c.titre), u"pdf"_qs), QString::fromUtf8(c.attendu))
            << c.titre;
    EXPECT_EQ(ExportNote::typeExport(u"md"_qs)->extension, u"md");
    EXPECT_EQ(ExportNote::typeExport(u"docx"_qs)->extension, u"docx");
    EXPECT_EQ(ExportNote::typeExport(u"html"_qs)->extension, u"html");
    // PDF has no export type here because it is not a format requested from the service: the
    // application renders it from the HTML export.
    EXPECT_FALSE(ExportNote::typeExport(u"pdf"_qs));
    EXPECT_FALSE(ExportNote::typeExport(u"odt"_qs));
    // The bytes FF and FE never occur in valid UTF-8, so decoding must report failure instead of
    // substituting replacement characters.
    EXPECT_FALSE(ExportNote::texteUtf8(QByteArray("\xff\xfe<p>", 5)));
    EXPECT_EQ(ExportNote::texteUtf8("<p>é</p>"), u"<p>é</p>");
}

TEST_F(ActionsDeNoteTest, lesEntreesSuiventLesDroitsEtLaPage) {
    DroitsDAcces lecteur;  // aucun droit
    DroitsDAcces exportateur;
    exportateur.exporter = true;
    exportateur.dupliquer = true;
    struct Cas {
        const char* nom;
        std::optional<DroitsDAcces> droits;  // aucun : propriétaire
        bool enFenetre;
        QStringList attendu;
    };
    // The block shared by everyone who may export, with its leading separator. The owner's menu is
    // thus 6 entries, these 7, then 4 more, 17 in all.
    const QStringList exporter = {
        u"—"_qs,   u"Imprimer ou enregistrer en PDF"_qs, u"Exporter"_qs, u"PDF"_qs, u"HTML"_qs, u"Markdown"_qs,
        u"Word"_qs};
    // The rows isolate what each condition changes: without the export right the whole export
    // block goes, separator included; a window adds "Ouvrir en grand"; a guest gets "Quitter le
    // partage" in place of the recipe entry.
    const std::vector<Cas> cas = {
        {"propriétaire", std::nullopt, false,
         QStringList{u"Mode lecture"_qs, u"—"_qs, u"Rattacher une réunion"_qs, u"—"_qs, u"Activité"_qs,
                     u"Historique des versions"_qs} +
             exporter + QStringList{u"—"_qs, u"Dupliquer dans mes notes"_qs, u"—"_qs, u"Utiliser comme recette"_qs}},
        {"lecteur sans export, dans une fenêtre",
         lecteur,
         true,
         {u"Mode lecture"_qs, u"—"_qs, u"Activité"_qs, u"—"_qs, u"Ouvrir en grand"_qs, u"—"_qs,
          u"Quitter le partage"_qs}},
        {"invité qui exporte", exportateur, false,
         QStringList{u"Mode lecture"_qs, u"—"_qs, u"Activité"_qs} + exporter +
             QStringList{u"—"_qs, u"Dupliquer dans mes notes"_qs, u"—"_qs, u"Quitter le partage"_qs}},
    };
    for (const auto& c : cas) {
        // A fresh lease for each case, so that rights set for one row cannot leak into the next.
        BailNote b(std::nullopt, u"colonne"_qs, true);
        if (c.droits) {
            AccesDeNote a;
            a.role = u"lecteur"_qs;
            a.droits = *c.droits;
            b.poserAcces(a);
        }
        PageNoteModele p(noteDEssai("n1", "Point"), c.enFenetre, &b, nullptr, api1.get());
        ActionsDeNote m(p, &b, api1.get(), &rendu);
        const ElementsMenu elements = m.elementsDActions();
        EXPECT_EQ(titres(elements), c.attendu) << c.nom;
        // Only the print entry may carry a shortcut; the check covers all the others so that a new
        // one cannot slip in unnoticed.
        for (const auto& e : Menus::nettoye(elements)) {
            if (e.titre == u"Imprimer ou enregistrer en PDF")
                EXPECT_EQ(e.raccourci, u"Ctrl+P"_qs);
            else
                EXPECT_FALSE(e.raccourci) << qPrintable(e.titre);
        }
    }
}

TEST_F(ActionsDeNoteTest, lesIntervenantsDisparaissentPendantLEnregistrement) {
    auto n = noteDEssai("n1", "Point");
    MiseEnPageNote l;
    MiseEnPageReunion r;
    TourReunion t;
    // One turn with a named speaker is enough to produce a rename entry for "Ada".
    t.locuteur = u"Ada"_qs;
    r.tours = {t};
    l.reunion = r;
    n.layout = l;
    page->poserDetail(n);
    bool ici = false;
    // Captured by reference: flipping `ici` later changes the next menu without any other call,
    // which shows that the callback is consulted each time the menu is built.
    actions->enregistreIci = [&] { return ici; };
    // Sans bail pris, on n'écrit pas : pas d'intervenants ; on donne l'écriture au bail.
    Tests::attendre(bail->tenir(u"n1"_qs, api1.get()));
    ASSERT_TRUE(bail->peutEcrire());
    EXPECT_TRUE(titres(actions->elementsDActions()).contains(u"Renommer « Ada »…"));
    // Checked before recording starts, so the absence of the recipe entry on this meeting note is
    // not an effect of recording.
    EXPECT_FALSE(titres(actions->elementsDActions()).contains(u"Utiliser comme recette"));
    ici = true;
    EXPECT_FALSE(titres(actions->elementsDActions()).contains(u"Renommer « Ada »…"));
    // The group heading must go along with its entries, or an empty section would remain.
    EXPECT_FALSE(titres(actions->elementsDActions()).contains(u"Intervenants"));
}

TEST_F(ActionsDeNoteTest, lExportGardeLeNomDuServiceEtSEcritDansLeDossier) {
    for (const char* format : {"md", "html", "docx"}) {
        // Cleared on each pass so that the size of 1 concerns this format alone; `types` keeps
        // growing, hence `last()` below.
        suggeres.clear();
        Tests::attendre(actions->exporterLaNote(QString::fromLatin1(format)));
        ASSERT_EQ(suggeres.size(), 1) << format;
        EXPECT_EQ(suggeres[0], u"Point."_qs + QString::fromLatin1(format));
        EXPECT_EQ(types.last(), ExportNote::typeExport(QString::fromLatin1(format)));
        EXPECT_FALSE(lu(suggeres[0]).isEmpty()) << format;
    }
    EXPECT_TRUE(lu(u"Point.md"_qs).startsWith("# Point"));
    // A docx file is a ZIP archive, whose first two bytes are "PK"; this shows that binary content
    // reaches the disk as such.
    EXPECT_TRUE(lu(u"Point.docx"_qs).startsWith("PK"));
    EXPECT_FALSE(toast());
}

TEST_F(ActionsDeNoteTest, unNomServiHostileNeQuittePasLeDossier) {
    struct Cas {
        std::string disposition;
        const char* attendu;
    };
    // In the first case `%2F` is decoded to a slash before cleaning, so "../../evil.md" becomes
    // ".._.._evil.md". A name made only of ".." is dropped for "note.md", the same fallback as
    // when no header is sent.
    for (const Cas& c : {Cas{"attachment; filename*=UTF-8''..%2F..%2Fevil.md", ".._.._evil.md"},
                         Cas{"attachment; filename=\"../x.md\"", ".._x.md"},
                         Cas{"attachment; filename*=UTF-8''..", "note.md"}, Cas{"", "note.md"}}) {
        suggeres.clear();
        script(c.disposition, "# hostile");
        Tests::attendre(actions->exporterLaNote(u"md"_qs));
        ASSERT_EQ(suggeres.size(), 1) << c.disposition;
        EXPECT_EQ(suggeres[0], QString::fromUtf8(c.attendu)) << c.disposition;
        EXPECT_FALSE(suggeres[0].contains(u'/'));
        // Reading back through the temporary folder proves that the file landed there under the
        // suggested name.
        EXPECT_EQ(lu(suggeres[0]), "# hostile");
    }
    // Rien n'a été écrit hors du dossier choisi.
    QDir parent(sortie.path());
    ASSERT_TRUE(parent.cdUp());
    EXPECT_FALSE(QFile::exists(parent.filePath(u"evil.md"_qs)));
}

TEST_F(ActionsDeNoteTest, lePdfPartDuHtmlEtPrendLeTitre) {
    auto n = noteDEssai("n1", "Budget : 2027/Q1");
    page->poserDetail(n);
    Tests::attendre(actions->exporterLaNote(u"pdf"_qs));
    // The name comes from the title, not from the service: the colon and the slash of "Budget :
    // 2027/Q1" each become an underscore.
    ASSERT_EQ(suggeres, QStringList{u"Budget _ 2027_Q1.pdf"_qs});
    EXPECT_EQ(types.last(), ExportNote::typePdf());
    EXPECT_EQ(lu(suggeres[0]), "%PDF-1.4 essai");
    ASSERT_EQ(rendu.htmls.size(), 1);
    EXPECT_TRUE(rendu.htmls[0].contains(u"<"));
    const auto requetes = requetesSur("/api/assistant/notes/n1/export");
    ASSERT_EQ(requetes.size(), 1u);
    // The single request asks for HTML even though the user chose PDF; the conversion then goes
    // through `rendu`.
    EXPECT_EQ(requetes[0].requete, "format=html");

    // L'impression suit le même chemin, sans panneau d'enregistrement.
    Tests::attendre(actions->imprimerLaNote());
    EXPECT_EQ(rendu.impressions, 1);
    // Still 1, the count left by the PDF export: printing never asks for a location.
    EXPECT_EQ(suggeres.size(), 1);
}

TEST_F(ActionsDeNoteTest, lesEchecsSeDisentEtNEcriventRien) {
    // Un HTML qui n'est pas de l'UTF-8.
    script("", std::string("\xff\xfe<p>", 5), "text/html");
    Tests::attendre(actions->imprimerLaNote());
    EXPECT_EQ(toast(), u"Réponse illisible."_qs);
    // Decoding fails before rendering, so nothing reaches the printer.
    EXPECT_EQ(rendu.impressions, 0);

    // Le service refuse.
    Toasts::partage().fermer();
    ReponseScriptee refus;
    refus.statut = 403;
    // The `message` field of the refusal is what the toast must show, word for word.
    refus.corps = R"({"message":"Export interdit."})";
    serveur.scripter("GET", "/api/assistant/notes/n1/export", refus);
    Tests::attendre(actions->exporterLaNote(u"docx"_qs));
    EXPECT_EQ(toast(), u"Export interdit."_qs);
    // The location is requested only once the content has been obtained, so a refused export never
    // opens the panel.
    EXPECT_TRUE(suggeres.isEmpty());

    // Le PDF ne se fait pas.
    Toasts::partage().fermer();
    // The request succeeds this time and the renderer throws; the text of its exception becomes
    // the toast, again before any location is requested.
    rendu.echoue = true;
    Tests::attendre(actions->exporterLaNote(u"pdf"_qs));
    EXPECT_EQ(toast(), u"Le PDF n'a pas pu être fait."_qs);
    EXPECT_TRUE(suggeres.isEmpty());

    // L'écriture échoue : un dossier qui n'existe pas.
    Toasts::partage().fermer();
    // Opening a file for writing does not create its parent folder, so this path makes the write
    // itself fail after the location was accepted.
    actions->choisirEmplacement = [this](const QString& nom, const auto&) {
        return std::optional(sortie.filePath(u"absent/"_qs + nom));
    };
    Tests::attendre(actions->exporterLaNote(u"md"_qs));
    EXPECT_TRUE(toast());
    EXPECT_FALSE(QFile::exists(sortie.filePath(u"absent/Point.md"_qs)));

    // L'utilisateur renonce : rien, pas même un message.
    Toasts::partage().fermer();
    // An empty optional means the user cancelled, which is not an error and must stay silent.
    actions->choisirEmplacement = [](const QString&, const auto&) { return std::optional<QString>(); };
    Tests::attendre(actions->exporterLaNote(u"md"_qs));
    EXPECT_FALSE(toast());
}

TEST_F(ActionsDeNoteTest, leModeLectureAttendLaPorte) {
    int recherches = 0;
    actions->gestes.fermerRecherche = [&] { ++recherches; };
    bool reussie = false;
    // The lambda's captures live in the closure, not in the coroutine frame; storing it in the
    // member keeps them valid while the task runs.
    actions->purgerPorte = [&]() -> QCoro::Task<bool> { co_return reussie; };
    Tests::attendre(actions->basculerLecture());
    EXPECT_FALSE(page->modeLecture());
    EXPECT_EQ(toast(), ActionsDeNote::messageLectureRefusee);
    // A refused switch has no side effect: the search closes only once reading mode is really
    // entered.
    EXPECT_EQ(recherches, 0);

    reussie = true;
    Tests::attendre(actions->basculerLecture());
    EXPECT_TRUE(page->modeLecture());
    EXPECT_EQ(recherches, 1);
    EXPECT_EQ(titres(actions->elementsDActions()).first(), u"Quitter le mode lecture");

    // En sortir ne purge ni ne parle au service.
    serveur.oublierRequetes();
    // The gate would now refuse, so leaving reading mode successfully proves that it is not
    // consulted on the way out.
    reussie = false;
    Tests::attendre(actions->basculerLecture());
    EXPECT_FALSE(page->modeLecture());
    // Lets virtual time run so that a delayed request would have a chance to appear before the
    // check for none.
    laisserPasser(50);
    EXPECT_TRUE(serveur.requetes().empty());
}

TEST_F(ActionsDeNoteTest, laRecetteRendueNeVaPasAUneAutreNote) {
    ReponseScriptee rendue;
    rendue.corps =
        R"({"id":"n1","title":"Point","text":"","type":"recette","version":"2","updatedAt":"2026-12-18T03:00:00Z"})";
    // This answer is scripted once and the test relies on it for both PATCH calls.
    rendue.fois = 0;
    serveur.scripter("PATCH", "/api/assistant/notes/n1", rendue);
    // The task is kept without being awaited, which leaves room to change the page while the
    // answer is pending.
    QCoro::Task<> bascule = actions->basculerRecette(true);
    // Un passage avant la réponse : la note rendue est celle d'avant.
    page->poserDetail(noteDEssai("n2", "Budget"));
    Tests::attendre(std::move(bascule));
    EXPECT_EQ(page->detail().id, u"n2");
    // The answer describes n1 as a recipe; applying it without comparing identifiers would
    // overwrite n2, now on display.
    EXPECT_EQ(page->detail().type, u"note");
    // The change was still sent for n1: moving to another note discards the answer, not the
    // request.
    EXPECT_EQ(corpsDe(requetesSur("/api/assistant/notes/n1").back())["recette"], true);

    // Sans passage, la page adopte la note rendue.
    page->poserDetail(noteDEssai("n1", "Point"));
    Tests::attendre(actions->basculerRecette(true));
    EXPECT_EQ(page->detail().type, u"recette") << qPrintable(toast().value_or(QString()));
}

TEST_F(ActionsDeNoteTest, uneSeuleDuplicationALaFois) {
    QCoro::Task<> premiere = actions->dupliquer();
    // The flag must be raised as soon as the call returns, before any answer, or a second click
    // could get through.
    EXPECT_TRUE(actions->duplicationEnCours());
    const auto menu = Menus::nettoye(actions->elementsDActions());
    // Looked up by icon because the title changes while a copy is running.
    const auto e = std::find_if(menu.begin(), menu.end(), [](const auto& x) { return x.picto == Picto::copier; });
    ASSERT_NE(e, menu.end());
    EXPECT_EQ(e->titre, u"Duplication en cours…");
    EXPECT_FALSE(e->actif);
    // This second call finishes while the first task is still held, without a request of its own;
    // the final count of 1 confirms it.
    Tests::attendre(actions->dupliquer());
    Tests::attendre(std::move(premiere));
    EXPECT_FALSE(actions->duplicationEnCours());
    EXPECT_EQ(requetesSur("/api/assistant/notes/n1/copie").size(), 1u);
}

TEST_F(ActionsDeNoteTest, lesEntreesPassentAuCadreEtNeSurviventPasALaPage) {
    QStringList recus;
    actions->gestes.activite = [&] { recus << u"activite"_qs; };
    actions->gestes.choisirReunion = [&] { recus << u"reunion"_qs; };
    actions->gestes.versions = [&] { recus << u"versions"_qs; };
    const ElementsMenu menu = Menus::nettoye(actions->elementsDActions());
    for (const auto& e : menu)
        if (e.titre == u"Activité" || e.titre == u"Rattacher une réunion" || e.titre == u"Historique des versions")
            e.action();
    // The order is that of the menu, not that in which the callbacks were assigned above.
    EXPECT_EQ(recus, (QStringList{u"reunion"_qs, u"activite"_qs, u"versions"_qs}));
    // Une entrée gardée après le modèle ne fait rien.
    actions.reset();
    for (const auto& e : menu)
        if (e.action)
            e.action();
    laisserPasser(50);
    // Still the three calls from before the reset, even after time for deferred work.
    EXPECT_EQ(recus.size(), 3);
}
