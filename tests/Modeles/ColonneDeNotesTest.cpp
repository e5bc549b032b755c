// La bibliothèque des notes : colonne, recherche de dossiers, sous-arbre,
// icônes, comptes, filtres, confirmations et relecture par pages.

#include "Core/Modeles/Notes/ConfirmationDossier.h"
#include "Core/Modeles/Notes/RequeteDeRelecture.h"
#include "Core/Modeles/Notes/VueDeColonne.h"

#include <gtest/gtest.h>

namespace {

// The path simply repeats the name. The lock and the kind stay unset unless given, so a plain
// folder carries neither.
DossierListe dossier(const QString& id, std::optional<QString> parent, const QString& nom,
                     std::optional<bool> ferme = std::nullopt, std::optional<QString> genre = std::nullopt) {
    DossierListe d;
    d.id = id;
    d.parentId = std::move(parent);
    d.name = nom;
    d.path = nom;
    d.locked = ferme;
    d.genre = std::move(genre);
    return d;
}

// The title repeats the id and the update time is fixed, so two notes built with the same id and
// icon compare equal. The reassembly test relies on this.
ResumeNote note(const QString& id, std::optional<QString> icone = std::nullopt) {
    ResumeNote n;
    n.id = id;
    n.title = id;
    n.type = QStringLiteral("note");
    n.updatedAt = QStringLiteral("2026-12-01T10:00:00Z");
    n.icone = std::move(icone);
    return n;
}

// The first text is expected when no known folder is selected, the second as soon as one is,
// whatever the filter.
const QString sansRacine = QStringLiteral("Aucune note. Créez-en une, ou demandez-la à l'assistant.");
const QString dansDossier = QStringLiteral("Aucune note dans ce dossier.");

}  // namespace

TEST(ColonneDeNotes, titreCreationEtChemins) {
    // The three locked folders differ by kind: "projet", none and "equipe". The last folder's id
    // mixes a decomposed and a composed é, to be matched by a selection written with composed
    // letters.
    const QList<DossierListe> dossiers = {
        dossier("a", std::nullopt, "Clients"),
        dossier("p", std::nullopt, "Projet Lune", true, QStringLiteral("projet")),
        dossier("f", std::nullopt, "Archives", true),
        dossier("g", std::nullopt, "Partagé", true, QStringLiteral("equipe")),
        // "é" décomposé : la même sélection à l'équivalence canonique près.
        dossier(QStringLiteral("e\u0301t\u00e9"), std::nullopt, "Été"),
    };
    struct Cas {
        std::optional<QString> selection;
        QString filtre;
        VueDeColonne attendue;
    };
    // An unknown selection behaves like no selection. The third value of the expected view is the
    // folder's own id, except for the locked folders "f" and "g", where it is unset; the locked
    // project "p" keeps its id. The fourth is true without a folder, or when the filter still
    // holds text once trimmed: "   " gives false and " x " gives true. For the accented selection,
    // the view returns the id as the folder list spells it, not as the selection does.
    const Cas cas[] = {
        {std::nullopt, "", {std::nullopt, "Toutes les notes", std::nullopt, true, sansRacine}},
        {QStringLiteral("inconnu"), "", {std::nullopt, "Toutes les notes", std::nullopt, true, sansRacine}},
        {QStringLiteral("a"), "", {QStringLiteral("a"), "Clients", QStringLiteral("a"), false, dansDossier}},
        {QStringLiteral("a"), "   ", {QStringLiteral("a"), "Clients", QStringLiteral("a"), false, dansDossier}},
        {QStringLiteral("a"), " x ", {QStringLiteral("a"), "Clients", QStringLiteral("a"), true, dansDossier}},
        {QStringLiteral("p"), "", {QStringLiteral("p"), "Projet Lune", QStringLiteral("p"), false, dansDossier}},
        {QStringLiteral("f"), "", {QStringLiteral("f"), "Archives", std::nullopt, false, dansDossier}},
        {QStringLiteral("g"), "", {QStringLiteral("g"), "Partagé", std::nullopt, false, dansDossier}},
        {QStringLiteral("\u00e9t\u00e9"),
         "",
         {QStringLiteral("e\u0301t\u00e9"), "Été", QStringLiteral("e\u0301t\u00e9"), false, dansDossier}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(colonneDeNotes(c.selection, dossiers, c.filtre), c.attendue)
            << c.selection.value_or("∅").toStdString() << " / «" << c.filtre.toStdString() << "»";
}

TEST(ColonneDeNotes, dossiersTrouvesAvecLeursAncetres) {
    // The list holds a chain racine, b, c, an orphan whose parent is missing, and a second entry
    // that reuses the id "racine".
    const QList<DossierListe> dossiers = {
        dossier("ecole", std::nullopt, "École"),
        dossier("racine", std::nullopt, "Travail"),
        dossier("b", "racine", "Budget"),
        dossier("c", "b", "Comptes de l'école"),
        dossier("orphelin", "disparu", "Recettes école"),
        dossier("racine", std::nullopt, "Doublon ignoré"),
        dossier("autre", std::nullopt, "Divers"),
    };
    struct Cas {
        QString filtre;
        std::optional<QStringList> attendu;
    };
    // A blank filter gives no answer at all, which differs from an empty list, meaning nothing was
    // found. Case, accents and outer spaces do not matter. "ecole" matches "École", "Comptes de
    // l'école" and the orphan; the match on c brings in its ancestors b and racine. Results keep
    // the order of the folder list, and "racine" appears twice because two entries carry that id.
    const Cas cas[] = {
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"ecole", QStringList{"ecole", "racine", "b", "c", "orphelin", "racine"}},
        {"  BUDGET ", QStringList{"racine", "b", "racine"}},
        {"e\u0301cole", QStringList{"ecole", "racine", "b", "c", "orphelin", "racine"}},
        {"introuvable", QStringList{}},
        // Les chemins ne sont pas cherchés, seulement les noms.
        {"Travail/Budget", QStringList{}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(dossiersTrouves(dossiers, c.filtre), c.attendu) << c.filtre.toStdString();
}

TEST(ColonneDeNotes, sousArbreAToutesProfondeurs) {
    VueNotes v;
    // Le petit-enfant vient avant son parent dans la liste.
    v.folders = {dossier("pe", "e", "Petit-enfant"), dossier("r", std::nullopt, "Racine"), dossier("e", "r", "Enfant"),
                 dossier("x", std::nullopt, "Ailleurs")};
    // "pe" is listed before its parent "e", so a single pass in list order would miss it: when
    // "pe" is read, "e" is not yet known to belong to "r".
    EXPECT_EQ(v.sousArbre("r"), (QSet<QString>{"r", "e", "pe"}));
    EXPECT_EQ(v.sousArbre("e"), (QSet<QString>{"e", "pe"}));
    // The starting id is part of the result even when no folder has it.
    EXPECT_EQ(v.sousArbre("inconnu"), QSet<QString>{"inconnu"});
}

TEST(ColonneDeNotes, poserIcone) {
    VueNotes sansListe;
    // With no note list loaded there is nothing to change, and the call returns false.
    EXPECT_FALSE(sansListe.poserIcone(QStringLiteral("🌙"), "n1"));

    VueNotes v;
    // Two notes share the id "n1", the first with an icon and the last without, to show which one
    // an update reaches.
    v.notes = QList<ResumeNote>{note("n1", QStringLiteral("🌙")), note("n2"), note("n1")};
    // The return value tells whether something changed: setting the icon already there, clearing
    // one already absent, or naming an unknown note gives false.
    EXPECT_FALSE(v.poserIcone(QStringLiteral("🌙"), "n1"));
    EXPECT_FALSE(v.poserIcone(std::nullopt, "n2"));
    EXPECT_FALSE(v.poserIcone(QStringLiteral("⭐"), "absente"));
    EXPECT_TRUE(v.poserIcone(QStringLiteral("⭐"), "n1"));
    EXPECT_EQ((*v.notes)[0].icone, QStringLiteral("⭐"));
    EXPECT_EQ((*v.notes)[2].icone, std::nullopt) << "seule la première note de cet identifiant change";
    // Passing no icon removes the current one, and this counts as a change.
    EXPECT_TRUE(v.poserIcone(std::nullopt, "n1"));
    EXPECT_EQ((*v.notes)[0].icone, std::nullopt);
}

TEST(ColonneDeNotes, nombreDeNotes) {
    // Thousands are split by U+202F, the narrow no-break space, which looks like a plain space in
    // a failure message but does not compare equal to it.
    const QString fine(QChar(0x202F));
    // Negative counts show as 0. Groups of three are counted from the right, so 1234567 reads as
    // 1, 234, 567 and 123456 as 123, 456.
    const std::pair<qint64, QString> cas[] = {
        {-3, "0"},
        {0, "0"},
        {1, "1"},
        {999, "999"},
        {1000, "1" + fine + "000"},
        {1234, "1" + fine + "234"},
        {1234567, "1" + fine + "234" + fine + "567"},
        {123456, "123" + fine + "456"},
    };
    for (const auto& [n, texte] : cas)
        EXPECT_EQ(nombreDeNotes(n), texte) << n;
}

TEST(ColonneDeNotes, filtresMemeDemandeEtMemeListe) {
    // The first member is the label shown; the others say what is asked.
    const FiltreDeNotes a{QStringLiteral("Avec Zoé"), QStringLiteral("zoe"), std::nullopt, std::nullopt};
    const FiltreDeNotes libelleAutre{QStringLiteral("Zoé"), QStringLiteral("zoe"), std::nullopt, std::nullopt};
    const FiltreDeNotes autrePersonne{QStringLiteral("Avec Zoé"), QStringLiteral("max"), std::nullopt, std::nullopt};
    const FiltreDeNotes propriete{std::nullopt, QStringLiteral("zoe"), QStringLiteral("statut"), std::nullopt};
    EXPECT_FALSE(a.memeDemande(std::nullopt));
    // The labels differ but the person is the same, so it is the same request.
    EXPECT_TRUE(a.memeDemande(libelleAutre));
    EXPECT_FALSE(a.memeDemande(autrePersonne));
    // The same person with a property added is a different request.
    EXPECT_FALSE(a.memeDemande(propriete));
    // The static form also accepts absent filters: two absent ones mean the same list, while one
    // absent and one present do not.
    EXPECT_TRUE(FiltreDeNotes::memeListe(std::nullopt, std::nullopt));
    EXPECT_FALSE(FiltreDeNotes::memeListe(a, std::nullopt));
    EXPECT_FALSE(FiltreDeNotes::memeListe(std::nullopt, a));
    EXPECT_TRUE(FiltreDeNotes::memeListe(a, libelleAutre));
}

TEST(ColonneDeNotes, confirmationsDeDossier) {
    const QString titre = QStringLiteral("Supprimer « Clients » ?");
    const QString fin = QStringLiteral("Elles seront supprimées avec lui, définitivement.");
    // The first number is how many notes were seen; the flag says whether the list was loaded to
    // its end. Together they decide how firm the sentence may be.
    struct Cas {
        qint64 vus;
        bool toutCharge;
        ConfirmationDossier attendue;
    };
    // Zero notes means an empty folder only when everything is loaded; otherwise the text warns
    // about whatever the folder holds. In the same way, 1 note with more to load becomes "au moins
    // 1 note". The final flag is false just for the empty folder, and -1 is treated as 0.
    const Cas cas[] = {
        {0, true, {titre, "Ce dossier est vide.", false}},
        {-1, true, {titre, "Ce dossier est vide.", false}},
        {0, false, {titre, "Toutes les notes qu'il contient seront supprimées avec lui, définitivement.", true}},
        {1, true, {titre, "Ce dossier contient 1 note. " + fin, true}},
        {1, false, {titre, "Ce dossier contient au moins 1 note. " + fin, true}},
        {7, true, {titre, "Ce dossier contient 7 notes. " + fin, true}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(confirmationSuppressionDossier("Clients", c.vus, c.toutCharge), c.attendue) << c.vus;

    // The given sentence is trimmed before the fixed ending is added, so its line break does not
    // reach the message.
    EXPECT_EQ(confirmationDossierPlein("Clients", QStringLiteral("  Il reste 3 notes.\n")),
              (ConfirmationDossier{titre, "Il reste 3 notes. " + fin, true}));
    // A missing sentence and a blank one both fall back to the general wording.
    for (const auto& phrase : {std::optional<QString>{}, std::optional<QString>{" \n"}})
        EXPECT_EQ(confirmationDossierPlein("Clients", phrase),
                  (ConfirmationDossier{titre, "Ce dossier contient des notes. " + fin, true}));
}

TEST(ColonneDeNotes, confirmationsDeNote) {
    struct Cas {
        QString titre;
        qint64 sousPages;
        ConfirmationNote attendue;
    };
    // The title is trimmed, and a blank one becomes "Sans titre". With no sub-page there is a
    // single action and the last label is unset. From one sub-page on, the main button deletes the
    // page alone and the last label offers to delete everything; the wording follows singular or
    // plural.
    const Cas cas[] = {
        {" Plan ",
         0,
         {"Supprimer « Plan » ?", "La note et son contenu sont supprimés définitivement.", "Supprimer", std::nullopt}},
        {"Plan",
         1,
         {"Supprimer « Plan » ?",
          "Cette page contient une sous-page. Supprimée seule, elle reste et revient dans la liste de vos notes. "
          "Avec sa sous-page, tout est supprimé définitivement, sous-pages comprises.",
          "Supprimer la page seule", QStringLiteral("Supprimer avec sa sous-page")}},
        {"   ",
         2,
         {"Supprimer « Sans titre » ?",
          "Cette page contient 2 sous-pages. Supprimée seule, elles restent et reviennent dans la liste de vos "
          "notes. Avec ses 2 sous-pages, tout est supprimé définitivement, sous-pages comprises.",
          "Supprimer la page seule", QStringLiteral("Supprimer avec ses 2 sous-pages")}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(confirmationSuppressionNote(c.titre, c.sousPages), c.attendue) << c.titre.toStdString();
}

TEST(ColonneDeNotes, planDeRelecture) {
    using R = RequeteDeRelecture;
    struct Cas {
        qint64 charges, page, max;
        QList<R> attendu;
    };
    // Each request is an offset and a size. For 450 notes with a limit of 200, the plan reads 200,
    // 200, then the 50 left, at offsets 0, 200 and 400. With nothing loaded it still asks for one
    // ordinary page, and zero sizes are raised to 1 so that a request fetches something. Exactly
    // 200 notes need one request, with no empty one after it.
    const Cas cas[] = {
        {450, 60, 200, {R{0, 200}, R{200, 200}, R{400, 50}}},
        {0, 60, 200, {R{0, 60}}},
        {0, 0, 0, {R{0, 1}}},
        {200, 60, 200, {R{0, 200}}},
        {3, 0, 1, {R{0, 1}, R{1, 1}, R{2, 1}}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(planDeRelecture(c.charges, c.page, c.max), c.attendu) << c.charges << "/" << c.page << "/" << c.max;
}

TEST(ColonneDeNotes, assemblerRelecture) {
    // Assembling no pages gives an empty note list, not an unset one, so the result reads as
    // loaded with nothing in it; the counts stay unset.
    const VueNotes vide = assemblerRelecture({});
    EXPECT_TRUE(vide.slug.isEmpty());
    EXPECT_TRUE(vide.folders.isEmpty());
    EXPECT_EQ(vide.notes, QList<ResumeNote>{});
    EXPECT_EQ(vide.hasMore, false);
    EXPECT_EQ(vide.total, 0);
    EXPECT_EQ(vide.comptes, std::nullopt);

    VueNotes p1;
    p1.slug = QStringLiteral("toutes");
    p1.notes = QList<ResumeNote>{note("a"), note("b")};
    p1.total = 10;
    VueNotes p2;
    p2.slug = QStringLiteral("toutes");
    p2.offset = 2;
    p2.total = 11;
    p2.hasMore = false;
    p2.folders = {dossier("d", std::nullopt, "Dossier")};
    // Note "a" comes back with a different icon, as when a list shifts between two page reads.
    p2.notes = QList<ResumeNote>{note("c", QStringLiteral("🌙")), note("a", QStringLiteral("⭐"))};
    // The middle page has no note list and must be skipped without harming its neighbours. The
    // notes come out as a, b, c: the second "a" is dropped and the first keeps its content.
    const VueNotes r = assemblerRelecture({p1, VueNotes{}, p2});
    ASSERT_TRUE(r.notes);
    ASSERT_EQ(r.notes->size(), 3);
    EXPECT_EQ((*r.notes)[0], note("a")) << "la première place d'une note l'emporte";
    EXPECT_EQ((*r.notes)[1].id, "b");
    EXPECT_EQ((*r.notes)[2].id, "c");
    // The result starts at 0 although the last page began at 2, since it covers the whole range.
    EXPECT_EQ(r.offset, 0);
    // The total comes from the last page, 11 instead of the earlier 10, as do the folders.
    EXPECT_EQ(r.total, 11);
    EXPECT_EQ(r.folders, p2.folders);
    EXPECT_EQ(r.hasMore, false);
}
