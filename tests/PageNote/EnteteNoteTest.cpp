// L'en-tête d'une page de note contre la doublure, en temps virtuel : la fin
// de l'édition du titre, la déclaration du titre, l'icône, le dossier, la
// réunion et les locuteurs, et chaque réponse arrivée après un passage à une
// autre note.

#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/Editeur/TransportCollabServi.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/Notifications.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/PageNote/PageNoteModele.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/NotesDEssai.h"

namespace {

// Tests EnteteNoteModele, the header of a note page, on top of a PageNoteModele, a lease and the
// stub server in virtual time. SetUp opens n1, builds the header on that page and clears the
// request log, so a test counts only its own requests. Results are read in the server's store
// through magasin(), in the page's detail, and in recharges, which counts calls to the page's
// reload hook. Several tests start a write for n1, move the page to n2 before awaiting it, and
// check that the late answer leaves n2 alone.
class EnteteTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // Toasts and touched notes are shared by the whole process. Left in place, those of an
        // earlier test could satisfy or break the checks made here.
        Toasts::partage().fermer();
        NotesEnFenetre::partage().touchees.clear();
        page = std::make_unique<PageNoteModele>(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
        // Stands in for the host's reload with a simple counter; a test may put its own function
        // here instead.
        page->recharger = [this]() -> QCoro::Task<> {
            ++recharges;
            co_return;
        };
        Tests::attendre(page->ouvrir());
        entete = std::make_unique<EnteteNoteModele>(page.get(), &bail, &transport, api1.get());
        serveur.oublierRequetes();
    }
    void TearDown() override {
        // Reverse order of construction: entete holds a pointer to page, and both hold pointers to
        // bail, transport and api1.
        entete.reset();
        page.reset();
        bail.lacher();
        BancBail::TearDown();
    }
    // The path is not enough to tell requests apart, since the address of a note receives both GET
    // and PATCH. The order of arrival is kept, and tests index into it.
    std::vector<RequeteRecue> requetes(const std::string& methode, const std::string& chemin) const {
        std::vector<RequeteRecue> l;
        for (auto& r : requetesSur(chemin))
            if (r.methode == methode)
                l.push_back(r);
        return l;
    }
    // Un passage à n2 mené jusqu'au bout.
    void passerAN2() {
        QCoro::Task<> passage = page->changerDeNote(noteSansGenre("n2", "Budget"));
        Tests::attendre(std::move(passage));
    }
    // Empty when no toast is shown, so comparing with QString() checks that nothing was announced.
    QString toast() const { return Toasts::partage().courant() ? Toasts::partage().courant()->texte : QString(); }

    // The last argument makes the lease collaborative. Tests that need an exclusive one build
    // their own with false.
    BailNote bail{std::nullopt, u"colonne"_qs, true};
    TransportCollabServi transport;
    std::unique_ptr<PageNoteModele> page;
    std::unique_ptr<EnteteNoteModele> entete;
    int recharges = 0;
};

}  // namespace

TEST_F(EnteteTest, laFinDeLEditionDuTitre) {
    QStringList enregistres;
    entete->ceNoteEnregistree = [](const QString& id) { return id == u"n1"; };
    entete->titreEnregistre = [&](const QString& t) { enregistres.append(t); };
    int rendu = 0;
    QObject::connect(entete.get(), &EnteteNoteModele::rendreLeFocus, [&] { ++rendu; });

    // Vidé puis quitté : rien ne part, le champ reste vide.
    entete->focusDuTitre(true);
    EXPECT_FALSE(entete->texteTape(QString()));
    entete->focusDuTitre(false);
    // Gives a PATCH sent by mistake the time to reach the server; without this pause the check
    // below would pass too early.
    laisserPasser(100);
    EXPECT_TRUE(requetes("PATCH", "/api/assistant/notes/n1").empty());
    EXPECT_EQ(entete->titreAffichable(), u"Sans titre");

    // Deux lignes collées suivies d'une fin de ligne : jointes d'une espace, le focus rendu.
    entete->focusDuTitre(true);
    // The Windows line ending and the Unicode line separator each become one space, and the final
    // break is dropped: three pasted pieces give "Point du jour". The call answers true here,
    // where the empty text above got false.
    EXPECT_TRUE(entete->texteTape(u"Point\r\ndu\u2028jour\n"_qs));
    EXPECT_EQ(page->titre(), u"Point du jour");
    EXPECT_EQ(rendu, 1);
    entete->focusDuTitre(false);
    // Leaving the field starts the save without giving a task to await, so the test watches the
    // page's detail. The recorder and the reload hook must have been told by then.
    EXPECT_TRUE(Tests::attendreQue([&] { return page->detail().title == u"Point du jour"; }));
    ASSERT_EQ(requetes("PATCH", "/api/assistant/notes/n1").size(), 1u);
    EXPECT_EQ(corpsDe(requetes("PATCH", "/api/assistant/notes/n1")[0]).dump(), R"({"title":"Point du jour"})");
    EXPECT_EQ(magasin("/notes/n1/title"), "Point du jour");
    EXPECT_EQ(enregistres, QStringList{u"Point du jour"_qs});
    EXPECT_EQ(recharges, 1);

    // Égal au titre connu à des espaces près : rien ne part.
    entete->focusDuTitre(true);
    // The no-break space in front and the tab behind are both trimmed. What remains equals the
    // saved title, so the count stays at one PATCH.
    entete->texteTape(u"\u00a0Point du jour\t"_qs);
    entete->focusDuTitre(false);
    laisserPasser(100);
    EXPECT_EQ(requetes("PATCH", "/api/assistant/notes/n1").size(), 1u);
}

TEST_F(EnteteTest, unTitreAdopteSansTitreLaisseLeChampVide) {
    QStringList enregistres;
    entete->ceNoteEnregistree = [](const QString& id) { return id == u"n1"; };
    entete->titreEnregistre = [&](const QString& t) { enregistres.append(t); };
    // The first two titles are the ones an untitled note carries: the detail keeps them as served,
    // but the field stays empty so that its placeholder shows. "Budget" fills the field. The
    // recorder receives the served text in all three cases.
    for (const QString& servi : {u"Nouvelle note"_qs, u"Sans titre"_qs, u"Budget"_qs}) {
        entete->adopterLeTitre(servi);
        EXPECT_EQ(page->detail().title, servi);
        EXPECT_EQ(page->titre(), servi == u"Budget" ? servi : QString());
    }
    EXPECT_EQ(entete->titreAffichable(), u"Budget");
    EXPECT_EQ(enregistres, (QStringList{u"Nouvelle note"_qs, u"Sans titre"_qs, u"Budget"_qs}));
}

TEST_F(EnteteTest, lEnregistreurApprendLeTitreAvantLeRechargement) {
    // Enregistré par la fin de l'édition ou par le démarrage, puis adopté d'ailleurs :
    // l'hôte qui recharge lit déjà le nouveau titre chez l'enregistreur.
    QString chezLEnregistreur;
    QStringList vusAuRechargement;
    entete->ceNoteEnregistree = [](const QString& id) { return id == u"n1"; };
    entete->titreEnregistre = [&](const QString& t) { chezLEnregistreur = t; };
    // Noting what the recorder knows at the moment of the reload is what reveals the order. If the
    // reload came first, each entry would be one title late and the list would start with an empty
    // string.
    page->recharger = [&]() -> QCoro::Task<> {
        vusAuRechargement.append(chezLEnregistreur);
        co_return;
    };
    page->definirTitre(u"Revue"_qs);
    Tests::attendre(entete->enregistrerTitre());
    page->definirTitre(u"Bilan"_qs);
    // This is the page's own save, not the header's. The recorder must learn this title too,
    // although the header did not start the write.
    Tests::attendre(page->enregistrerTitre());
    entete->adopterLeTitre(u"Servi"_qs);
    EXPECT_TRUE(Tests::attendreQue([&] { return vusAuRechargement.size() == 3; }));
    EXPECT_EQ(vusAuRechargement, (QStringList{u"Revue"_qs, u"Bilan"_qs, u"Servi"_qs}));
}

TEST_F(EnteteTest, unTitreRefuseResteDansLeChamp) {
    serveur.scripter("PATCH", "/api/assistant/notes/n1", {500, R"({"message":"Panne du service."})"});
    page->definirTitre(u"Nouveau"_qs);
    Tests::attendre(entete->enregistrerTitre());
    EXPECT_EQ(toast(), u"Panne du service.");
    // The field keeps the typed text so that nothing is lost, while the detail keeps the last
    // title the server accepted. The difference between the two marks the title as not saved.
    EXPECT_EQ(page->titre(), u"Nouveau");
    EXPECT_EQ(page->detail().title, u"Point");
    // Non enregistré et différent : il reste déclaré, et refuse un titre servi.
    EXPECT_EQ(entete->titreADeclarer(), u"Point");
    // The title declared is the known one, "Point", not the typed one. While it is declared, a
    // title coming from elsewhere is set aside and changes nothing.
    entete->adopterLeTitre(u"Servi"_qs);
    EXPECT_EQ(page->detail().title, u"Point");
}

TEST_F(EnteteTest, unTitreEnregistrePendantUnPassageNeSuitPasDansLEnregistreur) {
    QStringList enregistres;
    // Answers yes for any id, so this hook cannot be what keeps the list empty: the header itself
    // has to notice that the page has moved to another note.
    entete->ceNoteEnregistree = [](const QString&) { return true; };
    entete->titreEnregistre = [&](const QString& t) { enregistres.append(t); };
    // Makes the purge last 1000 ms of virtual time, so that what goes through it stays pending
    // until the clock is moved below.
    page->purge.purger = [this]() -> QCoro::Task<> { co_await Annulation::attendre(&proprietaire, 1000); };
    page->definirTitre(u"Nouveau"_qs);
    // A QCoro task runs as soon as it is created, up to its first wait. The save has therefore
    // begun for n1 when the passage to n2 starts, and both are awaited only afterwards.
    QCoro::Task<> enregistrement = entete->enregistrerTitre();
    QCoro::Task<> passage = page->changerDeNote(noteSansGenre("n2", "Budget"));
    avancer(1000);
    Tests::attendre(std::move(enregistrement));
    Tests::attendre(std::move(passage));
    EXPECT_EQ(magasin("/notes/n1/title"), "Nouveau");
    EXPECT_EQ(page->detail().title, u"Budget");
    EXPECT_TRUE(enregistres.isEmpty());
}

TEST_F(EnteteTest, leTitreADeclarer) {
    struct Cas {
        bool collaboratif;
        bool focalise;
        // Null leaves the gesture marks untouched, 0 is a gesture made just now, and -1 dates it
        // one millisecond in the future.
        std::optional<qint64> age;  // depuis le dernier geste
        QString champ;
        std::optional<QString> attendu;
    };
    const std::optional<QString> connu = u"Point"_qs;
    // With a collaborative lease, two things make a title declared: focus with a gesture less than
    // 60000 ms old, or a text that differs from the known title. So 59999 still counts and 60000
    // no longer does, yet "Point revu" is declared at that same age. A gesture dated in the future
    // does not count, and neither does a field of blanks. The value declared is the known "Point",
    // even when "Tapé" is in the field.
    for (const Cas& c : {
             Cas{true, true, 0, u"Point"_qs, connu},
             Cas{true, true, 59999, u"Point"_qs, connu},
             Cas{true, true, 60000, u"Point"_qs, std::nullopt},
             Cas{true, true, 60000, u"Point revu"_qs, connu},
             Cas{true, true, -1, u"Point"_qs, std::nullopt},
             Cas{true, false, 0, u"Point"_qs, std::nullopt},
             Cas{true, false, std::nullopt, u"  "_qs, std::nullopt},
             Cas{true, false, std::nullopt, u"Tapé"_qs, connu},
             Cas{false, true, 0, u"Tapé"_qs, std::nullopt},
         }) {
        // New objects for each case, so that no gesture passes from one to the next. The order
        // matters: each one points to those declared before it and is destroyed before them.
        BailNote b(std::nullopt, u"editeur"_qs, c.collaboratif);
        PageNoteModele p(noteSansGenre("n1", "Point"), false, &b, &transport, api1.get());
        EnteteNoteModele e(&p, &b, &transport, api1.get());
        p.definirTitre(c.champ);
        p.definirTitreFocalise(c.focalise);
        // Taken from the virtual clock, which does not move by itself, so the limit can be tested
        // to the millisecond.
        const qint64 maintenant = horloge.maintenant().toMSecsSinceEpoch();
        if (c.age) {
            // Written directly, because noterUnGesteDansLeTitre() takes no date and records
            // nothing with an exclusive lease.
            e.gestes.titre.aFaitUnGeste = true;
            e.gestes.titre.dernierGesteMs = maintenant - *c.age;
        }
        EXPECT_EQ(e.titreADeclarer(), c.attendu)
            << c.collaboratif << c.focalise << c.age.value_or(-99) << c.champ.toStdString();
    }
}

TEST_F(EnteteTest, unGesteNeCompteQuAvecUnBailCollaboratifQuiEcrit) {
    entete->noterUnGesteDansLeTitre();
    EXPECT_TRUE(entete->gestes.titre.aFaitUnGeste);
    // A gesture that counts sets the mark and brings this number to 1. With the exclusive lease
    // below, the mark stays false and the number 0.
    EXPECT_EQ(entete->jalonDuTitre(), 1);
    BailNote exclusif(std::nullopt, u"editeur"_qs, false);
    EnteteNoteModele e(page.get(), &exclusif, &transport, api1.get());
    e.noterUnGesteDansLeTitre();
    EXPECT_FALSE(e.gestes.titre.aFaitUnGeste);
    EXPECT_EQ(e.jalonDuTitre(), 0);
}

TEST_F(EnteteTest, tabDescendDansLeCorps) {
    int descente = 0;
    QObject::connect(entete.get(), &EnteteNoteModele::descente, [&] { ++descente; });
    entete->focusDuTitre(true);
    page->definirTitre(u"Point revu"_qs);
    // La page sert le curseur à son changement d'état : il est annoncé avec la demande.
    qint64 curseurAnnonce = 0;
    // The cursor is read from inside the signal. If the page announced the change before storing
    // the request, this would catch the old value, even though curseurCorps() would look right
    // afterwards.
    QObject::connect(page.get(), &PageNoteModele::etatChange, [&] { curseurAnnonce = page->curseurCorps(); });
    entete->descendreDansLeCorps();
    EXPECT_EQ(curseurAnnonce, 1);
    EXPECT_EQ(descente, 1);
    EXPECT_FALSE(page->titreFocalise());
    EXPECT_TRUE(page->curseurAuDebut());
    EXPECT_EQ(page->curseurCorps(), 1);
    // Going down into the body also saves the title, without any call to focusDuTitre(false). The
    // save runs on its own, hence the wait on the server's store.
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/notes/n1/title") == "Point revu"; }));
}

TEST_F(EnteteTest, lIcone) {
    QList<QVariantMap> annonces;
    CentreNotifications::defaut().observer(u"quorel.iconeNote"_qs, &proprietaire,
                                           [&](const QVariantMap& i) { annonces.append(i); });
    Tests::attendre(entete->changerIcone(u"🌿"_qs));
    EXPECT_EQ(entete->icone(), u"🌿");
    EXPECT_EQ(magasin("/notes/n1/layout/icone"), "🌿");
    ASSERT_EQ(requetes("PUT", "/api/assistant/notes/n1/icone").size(), 1u);
    EXPECT_EQ(requetes("PUT", "/api/assistant/notes/n1/icone")[0].entete("X-Quorel-Fusion"), "operations");
    // Unlike filing in a folder, which goes without a lease, the icon is written with the token of
    // the current one.
    EXPECT_EQ(requetes("PUT", "/api/assistant/notes/n1/icone")[0].entete("X-Quorel-Bail"), bail.jeton().toStdString());
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));
    // A new icon travels by notification, so the host is not asked to reload.
    EXPECT_EQ(recharges, 0);

    // Refusée : l'icône d'avant revient, annoncée deux fois (la nouvelle, puis l'ancienne).
    annonces.clear();
    serveur.scripter("PUT", "/api/assistant/notes/n1/icone", {500, R"({"message":"Icône refusée."})"});
    // nullopt removes the icon. The change is shown at once, before the answer, so a refusal has
    // to undo it with a second announcement: the first one carries no "icone" key, the second
    // carries the leaf again.
    Tests::attendre(entete->changerIcone(std::nullopt));
    EXPECT_EQ(entete->icone(), u"🌿");
    ASSERT_EQ(annonces.size(), 2);
    EXPECT_FALSE(annonces[0].contains(u"icone"_qs));
    EXPECT_EQ(annonces[1].value(u"icone"_qs).toString(), u"🌿");
    EXPECT_EQ(annonces[1].value(u"objet"_qs).toString(), u"n1");
    EXPECT_EQ(toast(), u"Icône refusée.");
}

TEST_F(EnteteTest, uneIconeServieApresUnPassageNeVaPasAlAutreNote) {
    // Started for n1 and awaited only after the passage to n2. The icon must end up in the layout
    // of n1 on the server, and n2 must have neither an icon on the page nor a layout in the store.
    QCoro::Task<> changement = entete->changerIcone(u"🌿"_qs);
    passerAN2();
    Tests::attendre(std::move(changement));
    EXPECT_EQ(page->detail().id, u"n2");
    EXPECT_FALSE(entete->icone().has_value());
    EXPECT_EQ(magasin("/notes/n1/layout/icone"), "🌿");
    EXPECT_TRUE(magasin("/notes/n2/layout").is_null());
}

TEST_F(EnteteTest, leMenuDuDossier) {
    struct Cas {
        std::optional<QString> dossier;
        QList<CheminDossier> dossiers;
        QStringList titres;
    };
    CheminDossier archives;
    archives.id = u"d1"_qs;
    archives.path = u"Archives"_qs;
    CheminDossier projet;
    projet.id = u"p1"_qs;
    projet.path = u"Lancement"_qs;
    projet.genre = u"projet"_qs;
    // Three forms of the menu. With no folder at all, a single entry says so. Outside a folder,
    // the folders are listed alone, a project being written "Projet « Lancement »". Inside a
    // folder, the way out comes first, then an entry without a title, then the folders.
    for (const Cas& c : {
             Cas{std::nullopt, {}, {EnteteNoteModele::aucunDossier}},
             Cas{std::nullopt, {archives, projet}, {u"Archives"_qs, u"Projet « Lancement »"_qs}},
             Cas{u"d1"_qs, {archives}, {u"Sortir du dossier"_qs, QString(), u"Archives"_qs}},
         }) {
        NoteDetail n = noteSansGenre("n1", "Point");
        n.folderId = c.dossier;
        // The folder is put straight into the page's detail, from which the menu takes the note's
        // current place.
        page->poserDetail(n);
        entete->dossiers = c.dossiers;
        QStringList titres;
        for (const auto& e : entete->elementsDuDossier())
            titres.append(e.titre);
        EXPECT_EQ(titres, c.titres);
        // Index 2 is the folder itself, after the way out and the untitled entry. It is ticked
        // because the note is in it.
        if (c.dossier) {
            EXPECT_TRUE(entete->elementsDuDossier()[2].coche);
        }
    }
    // Reads the state left by the last case, so entry 0 is the way out of the folder.
    EXPECT_EQ(entete->elementsDuDossier()[0].genre, ElementMenu::Genre::action);
}

TEST_F(EnteteTest, rangerLaNote) {
    CheminDossier archives;
    archives.id = u"d1"_qs;
    archives.path = u"Archives"_qs;
    entete->dossiers = {archives};
    // Déjà hors dossier : rien ne part.
    Tests::attendre(entete->ranger(std::nullopt));
    EXPECT_TRUE(requetes("PATCH", "/api/assistant/notes/n1").empty());

    Tests::attendre(entete->ranger(u"d1"_qs));
    EXPECT_EQ(page->detail().folderId, u"d1");
    EXPECT_EQ(recharges, 1);
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));
    // The note is already in d1: asking again sends nothing, and the count stays at one PATCH.
    Tests::attendre(entete->ranger(u"d1"_qs));
    EXPECT_EQ(requetes("PATCH", "/api/assistant/notes/n1").size(), 1u);

    // « Sortir du dossier » : {"folderId": null}, sans bail.
    Tests::attendre(entete->ranger(std::nullopt));
    // The order of arrival matters here: 0 is the filing into d1, 1 the way out. The body has to
    // carry the key with null, as a missing key would ask for no change.
    const auto patchs = requetes("PATCH", "/api/assistant/notes/n1");
    ASSERT_EQ(patchs.size(), 2u);
    EXPECT_EQ(corpsDe(patchs[1]).dump(), R"({"folderId":null})");
    EXPECT_EQ(patchs[1].entete("X-Quorel-Bail"), "");
    EXPECT_FALSE(page->detail().folderId.has_value());
}

TEST_F(EnteteTest, unRangementQuiDemandeConfirmation) {
    // This 409 is a question, not an error: no toast appears, the note stays where it is, and
    // rangementAConfirmer() holds the request. confirmer() sends it again with "confirme" set to
    // true. The scripted answer serves only once, so this second PATCH goes through.
    serveur.scripter(
        "PATCH", "/api/assistant/notes/n1",
        {409, R"({"message":"Ranger ?","code":"confirmation_requise",)"
              R"("confirmation":{"titre":"Ranger dans Archives ?","description":"Partagé.","action":"Ranger"}})"});
    Tests::attendre(entete->ranger(u"d1"_qs));
    ASSERT_TRUE(entete->rangementAConfirmer());
    EXPECT_EQ(toast(), QString());
    EXPECT_FALSE(page->detail().folderId.has_value());
    entete->rangementAConfirmer()->confirmer();
    EXPECT_TRUE(Tests::attendreQue([&] { return page->detail().folderId == u"d1"; }));
    const auto patchs = requetes("PATCH", "/api/assistant/notes/n1");
    ASSERT_EQ(patchs.size(), 2u);
    EXPECT_EQ(corpsDe(patchs[1])["confirme"], true);
}

TEST_F(EnteteTest, unRangementApresUnPassageNeChangeRien) {
    QCoro::Task<> rangement = entete->ranger(u"d1"_qs);
    passerAN2();
    // Read after the passage, which may call the reload hook on its own account. Only the late
    // answer must add nothing to it.
    const int avant = recharges;
    Tests::attendre(std::move(rangement));
    EXPECT_EQ(magasin("/notes/n1/folderId"), "d1");
    EXPECT_FALSE(page->detail().folderId.has_value());
    EXPECT_EQ(recharges, avant);
}

TEST_F(EnteteTest, detacherLaReunion) {
    serveur.deposer(
        "/notes/n1",
        R"({"id":"n1","title":"Point","text":"","version":1,"evenement":{"source":"agenda","id":"e1","titre":"Revue","debut":"2026-12-18T09:00:00Z"}})");
    // A deposit changes the server alone. Reading the note again brings the event into the page's
    // detail, and the card depends on it.
    Tests::attendre(page->relire());
    ASSERT_TRUE(entete->avecCarteReunion());
    Tests::attendre(entete->detacherReunion());
    EXPECT_FALSE(entete->avecCarteReunion());
    EXPECT_EQ(recharges, 1);
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));

    // La réponse pour n1 arrive après le passage à n2 : n2 reste telle quelle.
    serveur.deposer(
        "/notes/n1",
        R"({"id":"n1","title":"Point","text":"","version":1,"evenement":{"source":"agenda","id":"e1","titre":"Revue","debut":"2026-12-18T09:00:00Z"}})");
    // The first detachment removed the event, so it was deposited again and has to be read again
    // before a second one can be tried.
    Tests::attendre(page->relire());
    QCoro::Task<> detachement = entete->detacherReunion();
    passerAN2();
    Tests::attendre(std::move(detachement));
    EXPECT_EQ(page->detail().id, u"n2");
    EXPECT_EQ(page->detail().title, u"Budget");
    // The detachment did take place for n1 on the server; only its effect on the page was dropped.
    EXPECT_TRUE(magasin("/notes/n1/evenement").is_null());
}

TEST_F(EnteteTest, renommerUnLocuteur) {
    // Même nom, ou des blancs : rien ne part, mais le dialogue se ferme.
    for (const QString& nom : {u"Ondine"_qs, u" \u00a0\t"_qs, u" Ondine "_qs}) {
        // Marks the speaker being renamed, which each of the three names must clear even though
        // nothing is sent. The blanks include a no-break space, and " Ondine " trims back to the
        // current name.
        entete->demanderRenommage(u"Ondine"_qs);
        Tests::attendre(entete->renommerLocuteur(u"Ondine"_qs, nom));
        EXPECT_FALSE(entete->locuteurARenommer.has_value());
    }
    EXPECT_TRUE(requetes("PATCH", "/api/assistant/notes/reunions/n1/locuteurs").empty());
    Tests::attendre(entete->renommerLocuteur(u"Ondine"_qs, u" Maëlle "_qs));
    const auto r = requetes("PATCH", "/api/assistant/notes/reunions/n1/locuteurs");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(corpsDe(r[0]).dump(), R"({"de":"Ondine","vers":"Maëlle"})");
    // The note is read again once, after the rename that went through; the three without effect
    // added no read.
    EXPECT_EQ(requetes("GET", "/api/assistant/notes/n1").size(), 1u);
}

TEST_F(EnteteTest, lesProprietesEtLaReunionRattacheeMarquentLaNote) {
    NoteDetail rendue = noteSansGenre("n1", "Point");
    rendue.docDate = u"2026-12-18"_qs;
    entete->proprietesRendues(rendue);
    // The reload follows without a task to await, so the counter is watched.
    EXPECT_TRUE(Tests::attendreQue([&] { return recharges == 1; }));
    EXPECT_EQ(page->detail().docDate, u"2026-12-18");
    EXPECT_TRUE(NotesEnFenetre::partage().touchees.contains(u"n1"_qs));
    // Une réunion rattachée à n1 après le passage à n2 ne va pas dans n2.
    passerAN2();
    // The id says which note the answer belongs to. The page now shows n2, so the whole detail is
    // ignored, its docDate included.
    entete->reunionRattachee(u"n1"_qs, rendue);
    laisserPasser(50);
    EXPECT_EQ(page->detail().id, u"n2");
    EXPECT_FALSE(page->detail().docDate.has_value());
}

TEST_F(EnteteTest, lesDroitsDesProprietesEtLesBandeaux) {
    EXPECT_TRUE(entete->peutEcrireProprietes());
    EXPECT_FALSE(entete->avecBandeauDAcces());
    EXPECT_FALSE(entete->avecBandeauVerrou());
    AccesDeNote acces;
    acces.role = u"membre"_qs;
    acces.mode = ModeDeNote::ecriture;
    acces.bandeau = u"Partagée avec vous"_qs;
    // Write mode is not enough for a member: droits.proprietes has to be granted as well, and read
    // mode takes the right away again even when it is. The lease is given the access anew after
    // each change, so that the header sees it.
    bail.poserAcces(acces);
    EXPECT_FALSE(entete->peutEcrireProprietes());
    EXPECT_TRUE(entete->avecBandeauDAcces());
    acces.droits.proprietes = true;
    bail.poserAcces(acces);
    EXPECT_TRUE(entete->peutEcrireProprietes());
    acces.mode = ModeDeNote::lecture;
    bail.poserAcces(acces);
    EXPECT_FALSE(entete->peutEcrireProprietes());
    EXPECT_FALSE(entete->titreActif());

    // La carte de la réunion garde son pli d'une page à l'autre.
    EXPECT_TRUE(entete->carteRepliee());
    entete->basculerCarte();
    // A second header on the same page finds the card unfolded, so the fold is kept outside the
    // instance.
    EnteteNoteModele autre(page.get(), &bail, &transport, api1.get());
    EXPECT_FALSE(autre.carteRepliee());
}

// La ligne des métadonnées dit la durée et les séances du compte tenu pour
// vrai : une séance déposée d'ici, pas encore comptée par le service, en est.
TEST_F(EnteteTest, laDureeDeLaReunionEstCelleDuCompteConnu) {
    // A finished meeting of 36 seconds with one recording. The single session is built by default,
    // because only the number of sessions counts here.
    NoteDetail n = page->detail();
    MiseEnPageNote l;
    MiseEnPageReunion r;
    r.etat = u"termine"_qs;
    r.debut = u"2026-12-31T09:30:00Z"_qs;
    r.duree = 36;
    r.sessions = QList<SessionReunion>(1);
    l.reunion = r;
    n.layout = l;
    page->adopterPour(u"n1"_qs, n);
    // A fixed present, so the line does not depend on the day the test is run.
    const QDateTime maintenant = QDateTime::fromString(u"2027-01-02T10:00:00Z"_qs, Qt::ISODate);
    const auto texte = [&] {
        QStringList t;
        for (const auto& m : entete->meta(maintenant))
            t << m.texte;
        return t.join(u" | "_qs);
    };
    const QString servi = texte();
    EXPECT_TRUE(servi.contains(u"36 s"_qs)) << servi.toStdString();
    NoteBarre::CompteDeReunion recu;
    // The hook receives the count carried by the note and returns the one to show. For n1 it
    // answers 74 seconds and 2 recordings, so "36 s" gives way to a text with "1 min" and "2
    // enregistrements". Any other note gets its own count back.
    entete->compteConnu = [&](const QString& id, const NoteBarre::CompteDeReunion& s) {
        recu = s;
        return id == u"n1"_qs ? NoteBarre::CompteDeReunion{74, 2} : s;
    };
    const QString connu = texte();
    // The hook must have been given the note's own values, 36 seconds and one session, and not the
    // result of an earlier replacement.
    EXPECT_EQ(recu, (NoteBarre::CompteDeReunion{36, 1}));
    EXPECT_TRUE(connu.contains(u"1 min"_qs) && connu.contains(u"2 enregistrements"_qs)) << connu.toStdString();
}
