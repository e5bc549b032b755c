// L'état d'une page de note contre la doublure, en temps virtuel : le bail
// rendu après la purge à un passage et au départ, une réponse arrivée après un
// passage, le bail cédé à une fenêtre et la mémoire du dernier écran.

#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/Diagnostics/RapportDErreur.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/Notifications.h"
#include "Core/PageNote/PageNoteModele.h"
#include "Core/Session/Session.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/PageNote/NotesDEssai.h"

namespace {

// Un transport dont la page répond à la purge après `delai` ms.
class TransportLent final : public TransportCollab {
public:
    // In milliseconds of virtual time. It is read when purger() is called, so a test sets it
    // before starting a passage; changing it later does not touch a purge already waiting.
    qint64 delai = 0;
    int purges = 0;
    int battements = 0;
    // The count goes up before the wait, so a purge still in progress is already visible. The
    // result is true whatever the delay; a late answer is told from a prompt one by time alone.
    QCoro::Task<bool> purger() override {
        ++purges;
        if (delai > 0)
            co_await Annulation::attendre(this, delai);
        co_return true;
    }
    void battreBientot() override { ++battements; }
    void brancher(BailNote*, API*) override {}
};

class PageNoteTest : public BancBail {
protected:
    // The token registry is shared by the whole process. Emptying it before a test keeps tokens
    // left by an earlier one out of the contains() check on the lease's token.
    void SetUp() override {
        BancBail::SetUp();
        for (const auto& j : JetonsCollaboratifs::partage().jetons())
            JetonsCollaboratifs::partage().retirer(j);
    }
    // Opens a page on n1 and waits for the opening to end, so the caller gets a page that has
    // already settled its lease. The page receives the address of the lease, which is why the
    // tests declare the lease first and let it outlive the page.
    std::unique_ptr<PageNoteModele> page(BailNote& bail, bool enFenetre = false) {
        auto p =
            std::make_unique<PageNoteModele>(noteSansGenre("n1", "Point"), enFenetre, &bail, &transport, api1.get());
        Tests::attendre(p->ouvrir());
        return p;
    }
    // An empty string stands for "nothing held", so a comparison with a note id fails normally
    // instead of reading an empty optional.
    static QString tenue(const BailNote& b) { return b.noteTenue().value_or(QString()); }
    TransportLent transport;
};

}  // namespace

TEST_F(PageNoteTest, unPassageRendLeBailApresLaPurge) {
    // La page répond à temps, ou jamais : le bail de la note quittée ne part qu'après, 15 s au plus.
    struct Cas {
        // How long the purge takes to answer, against the moment the lease must move. At 4000 ms
        // the two coincide; at 60000 ms the wait is cut off at delaiDePurge.
        qint64 reponse;
        qint64 rendu;
    };
    for (const Cas c : {Cas{4000, 4000}, Cas{60000, PageNoteModele::delaiDePurge}}) {
        BailNote bail(std::nullopt, u"colonne"_qs, true);
        auto p = page(bail);
        ASSERT_EQ(tenue(bail), u"n1");
        transport.delai = c.reponse;
        const int battements = transport.battements;
        // The task is kept and not awaited yet: the passage has run up to its wait on the purge,
        // and the checks below look at the page in that in-between state.
        QCoro::Task<> passage = p->changerDeNote(noteSansGenre("n2", "Budget"));
        // La page montre tout de suite la nouvelle note ; l'éditeur vide encore l'ancienne.
        EXPECT_EQ(p->detail().id, u"n2");
        EXPECT_EQ(p->titre(), u"Budget");
        EXPECT_EQ(p->rangCourant(), -1);
        // Stops one millisecond short of the expected moment. For the first case that is 3999 ms,
        // where n1 must still be held, and the single millisecond added below must be what moves
        // the lease to n2.
        avancer(c.rendu - 1);
        laisserPasser(50);
        EXPECT_EQ(tenue(bail), u"n1") << c.reponse;
        EXPECT_TRUE(JetonsCollaboratifs::partage().jetons().contains(bail.jeton()));
        avancer(1);
        EXPECT_TRUE(Tests::attendreQue([&] { return tenue(bail) == u"n2"; })) << c.reponse;
        Tests::attendre(std::move(passage));
        // Compared with the count read before the passage, because opening the page may already
        // have asked for beats of its own.
        EXPECT_EQ(transport.battements, battements + 1);
        // In the 60000 ms case the purge is still asleep although the passage is over. Advancing
        // the clock lets it finish before this round's page and lease are destroyed.
        avancer(60000);
        laisserPasser(50);
    }
}

TEST_F(PageNoteTest, unPassageDepasseLaissePlaceAuSuivant) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    // The timeline: the first purge runs from 0 to 3000 ms and the second, started at 1000 ms,
    // ends at 4000 ms. The first passage therefore wakes up while the second is still waiting, and
    // must notice that it has been overtaken.
    transport.delai = 3000;
    QCoro::Task<> premier = p->changerDeNote(noteSansGenre("n2", "Budget"));
    avancer(1000);
    QCoro::Task<> second = p->changerDeNote(noteSansGenre("n1", "Point"));
    avancer(2000);
    // La purge du premier passage a répondu : il s'arrête sans rien rendre ni prendre.
    laisserPasser(50);
    EXPECT_EQ(tenue(bail), u"n1");
    // Read at 3000 ms, after the first passage has given up. The increase of one checked at the
    // end is then the second passage's own taking of n1, with no detour through n2.
    const int tenues = bail.tenues();
    avancer(1000);
    Tests::attendre(std::move(second));
    // Both tasks are awaited before the test ends, since a coroutine left suspended would still
    // refer to the page and the lease.
    Tests::attendre(std::move(premier));
    EXPECT_EQ(p->detail().id, u"n1");
    EXPECT_EQ(tenue(bail), u"n1");
    EXPECT_EQ(bail.tenues(), tenues + 1);
}

TEST_F(PageNoteTest, uneRelectureNeSAppliqueQuALaNoteQuiLaDemandee) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    // The served title and text both differ from what the page was opened with, so the new title
    // can come from nowhere but the re-read.
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point revu","text":"# Point revu","version":2})");
    Tests::attendre(p->relire());
    EXPECT_EQ(p->detail().title, u"Point revu");
    EXPECT_EQ(p->titre(), u"Point revu");

    // La réponse pour n1 arrive après le passage à n2 : elle ne va pas dans la note montrée.
    transport.delai = 0;
    // The re-read starts while n1 is shown, then the passage changes the shown note at once. When
    // the answer comes back, its id no longer matches and it must be dropped; otherwise n1's title
    // would appear on n2.
    QCoro::Task<> relecture = p->relire();
    QCoro::Task<> passage = p->changerDeNote(noteSansGenre("n2", "Budget"));
    Tests::attendre(std::move(relecture));
    Tests::attendre(std::move(passage));
    EXPECT_EQ(p->detail().id, u"n2");
    EXPECT_EQ(p->detail().title, u"Budget");
    // The same guard called directly: a detail offered for a note other than the shown one is
    // refused, and the refusal is reported by false.
    EXPECT_FALSE(p->adopterPour(u"n1"_qs, noteSansGenre("n1", "Point")));
    EXPECT_EQ(p->titre(), u"Budget");
}

TEST_F(PageNoteTest, leTitreDeLHote) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    NoteDetail n = noteSansGenre("n1", "Point");
    n.text = u"# Point\n\nCorps"_qs;
    p->poserDetail(n);
    // n1 is shown, so a title given for n2 changes nothing, neither the detail nor the field.
    p->titreDonne(u"n2"_qs, u"Autre"_qs);
    EXPECT_EQ(p->detail().title, u"Point");
    p->titreDonne(u"n1"_qs, u"Point du jour"_qs);
    EXPECT_EQ(p->detail().title, u"Point du jour");
    // The title also lives in the first heading of the text. That line is rewritten and the body
    // kept, and the result ends with a line break that the original text did not have.
    EXPECT_EQ(p->detail().text, u"# Point du jour\n\nCorps\n"_qs);
    EXPECT_EQ(p->titre(), u"Point du jour");
    // Le champ a le focus : la page garde ce qui s'y tape, mais un passage pose le titre de la note.
    p->definirTitreFocalise(true);
    p->definirTitre(u"En cours"_qs);
    p->titreDonne(u"n1"_qs, u"Encore"_qs);
    EXPECT_EQ(p->titre(), u"En cours");
    // Focus protects the field against a title from outside, but not across notes: keeping "En
    // cours" here would put what was typed on n1 above the content of n2.
    Tests::attendre(p->changerDeNote(noteSansGenre("n2", "Budget")));
    EXPECT_EQ(p->titre(), u"Budget");
}

TEST_F(PageNoteTest, leDepartRendLeBailSaufSIlEstRepris) {
    const QString cle = MemoireDEcran::cle;
    {
        BailNote bail(std::nullopt, u"colonne"_qs, true);
        auto p = page(bail);
        EXPECT_EQ(Defauts::standard().texte(cle), u"note|");
        transport.delai = 2000;
        p->quitter();
        // The screen memory changes as soon as the page is left, while the purge still has 2000 ms
        // to run. Waiting for the purge would leave the memory pointing at a note no longer on
        // screen.
        EXPECT_EQ(Defauts::standard().texte(cle), u"notes|");
        // The page is destroyed with its purge still pending. Giving the lease back must therefore
        // not depend on the page being alive; the lease and the transport are declared outside it
        // and remain.
        p.reset();
        // 1999 ms leaves the purge one millisecond short, so n1 must still be held; the next
        // millisecond completes it and the lease goes.
        avancer(1999);
        laisserPasser(50);
        EXPECT_EQ(tenue(bail), u"n1");
        avancer(1);
        EXPECT_TRUE(Tests::attendreQue([&] { return !bail.noteTenue(); }));
    }
    {
        // La même note rouverte avant la fin de la purge garde son bail ; une fenêtre laisse la mémoire.
        BailNote bail(std::nullopt, u"fenetre"_qs, true);
        auto p = page(bail, true);
        EXPECT_EQ(Defauts::standard().texte(cle), u"fenetre-de-note|");
        transport.delai = 2000;
        p->quitter();
        EXPECT_EQ(Defauts::standard().texte(cle), u"fenetre-de-note|");
        // A second page takes the same note on the same lease while the first one's departure is
        // waiting. When that wait ends, the departure has to see that the note is in use again and
        // leave the lease alone.
        auto rouverte = page(bail, true);
        avancer(2000);
        laisserPasser(100);
        EXPECT_EQ(tenue(bail), u"n1");
    }
}

TEST_F(PageNoteTest, uneNoteOuverteEnFenetre) {
    // Un bail exclusif est cédé à la fenêtre ; un bail collaboratif est pris et le pouls demandé.
    for (const bool collaboratif : {false, true}) {
        BailNote bail(std::nullopt, u"colonne"_qs, collaboratif);
        PageNoteModele p(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
        // Set before ouvrir(), which consults it to decide between taking the lease and leaving
        // the note to its window.
        p.ouverteEnFenetre = [](const QString& id) { return id == u"n1"; };
        const int battements = transport.battements;
        Tests::attendre(p.ouvrir());
        if (collaboratif) {
            EXPECT_EQ(tenue(bail), u"n1");
            EXPECT_EQ(transport.battements, battements + 1);
        } else {
            // The exclusive lease ends up "elsewhere" under the label reserved for a local window,
            // and no beat is requested, since this page does not hold the note.
            EXPECT_EQ(bail.etat(), BailNote::Etat::ailleurs(PageNoteModele::libelleDeFenetre));
            EXPECT_EQ(transport.battements, battements);
        }
        // Gives back what this round may hold, because the next round opens the same note against
        // the same server.
        bail.lacher();
    }
}

// La colonne cède la note à sa fenêtre : ce qu'elle a en attente part
// d'abord, tant qu'elle tient encore le bail ; une fenêtre fermée pendant ce
// temps lui laisse la note.
TEST_F(PageNoteTest, laColonneEcritCeQuiAttendAvantDeCederALaFenetre) {
    for (const bool fermeeEntreTemps : {false, true}) {
        SCOPED_TRACE(fermeeEntreTemps);
        BailNote bail(std::nullopt, u"colonne"_qs, false);
        // The lease is taken directly, without going through the page, so that the column already
        // holds the note when it is asked to settle the lock.
        Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
        ASSERT_EQ(bail.etat(), BailNote::Etat::tenu());
        PageNoteModele p(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
        bool enFenetre = true;
        p.ouverteEnFenetre = [&](const QString& id) { return enFenetre && id == u"n1"; };
        std::vector<std::string> titulaires;
        bail.avantDeCeder = [&]() -> QCoro::Task<> {
            // Reads the holder's token on the server at the very moment the pending work would be
            // written. Finding the column's own token there proves that the lease has not been
            // given up yet.
            titulaires.push_back(magasin("/baux/n1/token").get<std::string>());
            // Changes the answer of ouverteEnFenetre in the middle of the handover. The page has
            // to ask again after this callback; relying on the answer from before would hand the
            // note to a window that has closed.
            enFenetre = !fermeeEntreTemps;
            co_return;
        };
        Tests::attendre(p.reglerLeVerrou());
        EXPECT_EQ(titulaires, std::vector<std::string>{bail.jeton().toStdString()});
        if (fermeeEntreTemps)
            EXPECT_EQ(bail.etat(), BailNote::Etat::tenu());
        else
            EXPECT_EQ(bail.etat(), BailNote::Etat::ailleurs(PageNoteModele::libelleDeFenetre));
        // Déjà cédée, ou gardée faute de fenêtre : la colonne ne vide plus rien.
        Tests::attendre(p.reglerLeVerrou());
        EXPECT_EQ(titulaires.size(), 1u);
        bail.lacher();
        // The release reaches the server asynchronously. Without this wait the next round could
        // find the previous lease still in place and fail to take n1.
        ASSERT_TRUE(Tests::attendreQue([&] { return magasin("/baux/n1").is_null(); }));
    }
}

TEST_F(PageNoteTest, enregistrerLeTitre) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    int recharges = 0;
    p->recharger = [&]() -> QCoro::Task<> {
        ++recharges;
        co_return;
    };
    // The server's log also holds other requests, such as those for the lease, so the saves are
    // picked out by their method.
    const auto patchs = [&] {
        std::vector<RequeteRecue> l;
        for (auto& r : serveur.requetes())
            if (r.methode == "PATCH")
                l.push_back(r);
        return l;
    };
    // Un titre vide ou inchangé n'envoie rien.
    for (const QString& t : {u"   "_qs, u"Point"_qs}) {
        p->definirTitre(t);
        Tests::attendre(p->enregistrerTitre());
    }
    EXPECT_TRUE(patchs().empty());
    // The spaces show where trimming applies: the request and the detail get "Point du jour",
    // while the field keeps exactly what was typed so that it does not change under the user.
    p->definirTitre(u"  Point du jour "_qs);
    Tests::attendre(p->enregistrerTitre());
    ASSERT_EQ(patchs().size(), 1u);
    EXPECT_EQ(patchs()[0].chemin, "/api/assistant/notes/n1");
    EXPECT_EQ(corpsDe(patchs()[0]).dump(), R"({"title":"Point du jour"})");
    EXPECT_EQ(patchs()[0].entete("X-Quorel-Fusion"), "operations");
    EXPECT_EQ(p->detail().title, u"Point du jour");
    EXPECT_EQ(p->titre(), u"  Point du jour ");
    // Counted from the start of the test, so this also shows that the blank and unchanged titles
    // above did not trigger a reload.
    EXPECT_EQ(recharges, 1);
}

TEST_F(PageNoteTest, unTitreEnregistreResteAvecSaNote) {
    // Le titre tapé sur n1 part vers n1 même quand la page passe à n2 pendant la purge de l'éditeur.
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    // Makes the editor's purge last 1000 ms of virtual time, which opens a gap between asking for
    // the save and sending it.
    p->purge.purger = [this]() -> QCoro::Task<> { co_await Annulation::attendre(&transport, 1000); };
    p->definirTitre(u"Nouveau"_qs);
    QCoro::Task<> enregistrement = p->enregistrerTitre();
    // The page moves to n2 inside that gap. The save must have kept the id and title it started
    // with; reading them again after the wait would send n2's state or rename the wrong note.
    QCoro::Task<> passage = p->changerDeNote(noteSansGenre("n2", "Budget"));
    avancer(1000);
    Tests::attendre(std::move(enregistrement));
    Tests::attendre(std::move(passage));
    EXPECT_EQ(magasin("/notes/n1/title"), "Nouveau");
    EXPECT_EQ(magasin("/notes/n2/title"), "Budget");
    // The save's answer comes back when n2 is already shown, so it must not be applied to the
    // detail or to the field.
    EXPECT_EQ(p->detail().id, u"n2");
    EXPECT_EQ(p->detail().title, u"Budget");
    EXPECT_EQ(p->titre(), u"Budget");
}

TEST_F(PageNoteTest, adopterUnTitreVenuDAilleurs) {
    struct Cas {
        // Null means that no new title was supplied, which leaves both the detail and the field as
        // they are.
        std::optional<QString> nouveau;
        // What the field contains before the adoption. "Tapé" differs from the detail's "Point",
        // so it counts as unsaved typing and blocks the served title; an empty field does not
        // count as typing and lets it through.
        QString local;
        bool focalise;
        QString attendu;
    };
    for (const Cas& c : {
             Cas{std::nullopt, u"Point"_qs, false, u"Point"_qs},
             Cas{u"Point"_qs, u"Point"_qs, false, u"Point"_qs},
             Cas{u"Servi"_qs, u"Point"_qs, true, u"Point"_qs},
             Cas{u"Servi"_qs, u"Tapé"_qs, false, u"Point"_qs},
             Cas{u"Servi"_qs, u"Point"_qs, false, u"Servi"_qs},
             Cas{u"Servi"_qs, u""_qs, false, u"Servi"_qs},
         }) {
        // No lease is passed: adopting a title compares the detail, the field and the focus, and
        // must work without one.
        PageNoteModele p(noteSansGenre("n1", "Point"), false, nullptr, &transport, api1.get());
        p.definirTitre(c.local);
        p.definirTitreFocalise(c.focalise);
        p.adopterLeTitre(c.nouveau);
        EXPECT_EQ(p.detail().title, c.attendu) << c.nouveau.value_or(u"-"_qs).toStdString() << c.local.toStdString();
        // The field is checked on adoption alone. In the other rows the point is that the detail
        // keeps "Point", and the field may hold something else, such as "Tapé".
        if (c.attendu == u"Servi") {
            EXPECT_EQ(p.titre(), u"Servi");
        }
    }
}

TEST_F(PageNoteTest, relancerLaTranscription) {
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":1,"transcriptionRelancable":true})");
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    Tests::attendre(p->relancerTranscription());
    // The page was opened with a detail that lacks this flag, so false is a value received since
    // then and not the initial state.
    EXPECT_EQ(p->detail().transcriptionRelancable, false);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"La transcription est relancée.");

    // La réponse pour n1 arrive après le passage à n2 : n2 reste montrée telle quelle.
    serveur.deposer("/notes/n1", R"({"id":"n1","title":"Point","text":"","version":2,"transcriptionRelancable":true})");
    QCoro::Task<> relance = p->relancerTranscription();
    QCoro::Task<> passage = p->changerDeNote(noteSansGenre("n2", "Budget"));
    Tests::attendre(std::move(relance));
    Tests::attendre(std::move(passage));
    EXPECT_EQ(p->detail().id, u"n2");
    // Unset, not merely false: a value here would mean that the answer for n1 had been merged into
    // n2.
    EXPECT_FALSE(p->detail().transcriptionRelancable.has_value());
    EXPECT_EQ(magasin("/notes/n1/transcriptionRelancable"), false);
}

TEST_F(PageNoteTest, lesDemandesDeCurseur) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    p->definirTitreFocalise(true);
    // The result has three states: true when the cursor was placed, false when the number was used
    // up without placing it, and null when the number had already been served. Being served also
    // takes the focus away from the title.
    EXPECT_EQ(p->servirDemandeDeCurseur({u"n1"_qs, 1}), true);
    EXPECT_EQ(p->curseurCorps(), 1);
    EXPECT_FALSE(p->titreFocalise());
    // Un numéro déjà servi est ignoré, même pour la note montrée ; une autre note marque le sien.
    EXPECT_EQ(p->servirDemandeDeCurseur({u"n1"_qs, 1}), std::nullopt);
    EXPECT_EQ(p->servirDemandeDeCurseur({u"n2"_qs, 2}), false);
    // The numbers are shared between notes. Request 2 was used up by n2 just above, so the same
    // number for n1 is stale even though n1 is the note shown.
    EXPECT_EQ(p->servirDemandeDeCurseur({u"n1"_qs, 2}), std::nullopt);
    p->definirModeLecture(true);
    // In reading mode request 3 is consumed but places nothing, and the cursor counter stays at 1.
    EXPECT_EQ(p->servirDemandeDeCurseur({u"n1"_qs, 3}), false);
    EXPECT_EQ(p->curseurCorps(), 1);
}

TEST_F(PageNoteTest, uneFenetreReprendUnBailRenduAilleurs) {
    // La colonne tient n1 ; la fenêtre la voit ailleurs et la reprend quand la colonne la rend.
    BailNote colonne(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(colonne.tenir(u"n1"_qs, api1.get()));
    ASSERT_EQ(colonne.etat(), BailNote::Etat::tenu());
    // The window has its own lease object and its own client, so the server sees two distinct
    // holders competing for n1.
    BailNote bailFenetre(u"Linux · fenêtre"_qs, u"fenetre"_qs, false);
    PageNoteModele fenetre(noteSansGenre("n1", "Point"), true, &bailFenetre, &transport, api2.get());
    Tests::attendre(fenetre.ouvrir());
    // Only the case is compared, because the label that goes with it comes from the server's
    // answer. The assertion also makes sure that the first take was refused before the column lets
    // go.
    ASSERT_EQ(bailFenetre.etat().cas, BailNote::Etat::Cas::ailleurs);
    colonne.lacher();
    // The test calls nothing on the window: the announcement of the release must be enough to make
    // it try again.
    EXPECT_TRUE(Tests::attendreQue([&] { return bailFenetre.etat() == BailNote::Etat::tenu(); }));
    bailFenetre.lacher();
}

// La colonne rend la note pendant que la prise de la fenêtre attend sa réponse, un refus
// d'avant le rendu : la fenêtre la reprend quand même.
TEST_F(PageNoteTest, uneFenetreReprendUnBailRenduPendantSaPrise) {
    BailNote colonne(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(colonne.tenir(u"n1"_qs, api1.get()));
    ASSERT_EQ(colonne.etat(), BailNote::Etat::tenu());
    // A scripted refusal held back for 300 ms. It describes the situation before the release, so
    // it will already be out of date when the window reads it.
    ReponseScriptee refus{200, R"({"ok":false,"titulaire":{"kind":"edition","holderLabel":"Linux"}})"};
    refus.delai = std::chrono::milliseconds(300);
    serveur.scripter("POST", "/api/assistant/notes/n1/bail", refus);
    BailNote bailFenetre(u"Linux · fenêtre"_qs, u"fenetre"_qs, false);
    PageNoteModele fenetre(noteSansGenre("n1", "Point"), true, &bailFenetre, &transport, api2.get());
    QCoro::Task<> ouverture = fenetre.ouvrir();
    const auto prises = [&] { return requetesSur("/api/assistant/notes/n1/bail").size(); };
    const auto avant = prises();
    // The release must happen while the window's request is in flight, so the test first waits
    // until the server has received one more lease request.
    ASSERT_TRUE(Tests::attendreQue([&] { return prises() == avant + 1; }));
    bool rendu = false;
    CentreNotifications::defaut().observer(BailNote::notificationRelache, &colonne,
                                           [&](const QVariantMap&) { rendu = true; });
    colonne.lacher();
    ASSERT_TRUE(Tests::attendreQue([&] { return rendu; }));
    // Still unknown, neither held nor refused: the release was announced before the page had a
    // refusal to react to. The page has to remember it, or the late refusal would leave the window
    // waiting on a lease that nobody holds.
    EXPECT_EQ(bailFenetre.etat(), BailNote::Etat::inconnu()) << "le rendu arrive avant le refus";
    Tests::attendre(std::move(ouverture));
    EXPECT_TRUE(Tests::attendreQue([&] { return bailFenetre.etat() == BailNote::Etat::tenu(); }));
    bailFenetre.lacher();
}

// La fenêtre de la note se ferme : la colonne prend aussitôt la note, mais la
// fenêtre ne la rend qu'après sa purge, et la prise est refusée. Le rendu annoncé,
// la colonne la reprend, sans attendre son renouvellement ; tant que la note est
// dans une fenêtre, elle la lui laisse.
TEST_F(PageNoteTest, laColonneReprendLaNoteQueSaFenetreRendApresSaPrise) {
    BailNote bailFenetre(u"Linux · fenêtre"_qs, u"fenetre"_qs, false);
    Tests::attendre(bailFenetre.tenir(u"n1"_qs, api2.get()));
    ASSERT_EQ(bailFenetre.etat(), BailNote::Etat::tenu());
    BailNote colonne(std::nullopt, u"colonne"_qs, false);
    bool enFenetre = true;
    PageNoteModele page(noteSansGenre("n1", "Point"), false, &colonne, &transport, api1.get());
    // The lambda reads enFenetre by reference, so flipping the variable later is enough to close
    // the window from the column's point of view.
    page.ouverteEnFenetre = [&](const QString& id) { return enFenetre && id == u"n1"; };
    Tests::attendre(page.ouvrir());
    ASSERT_EQ(colonne.etat(), BailNote::Etat::ailleurs(PageNoteModele::libelleDeFenetre));

    // Rendue et reprise par la fenêtre, encore ouverte : la colonne la lui laisse.
    int rendus = 0;
    QObject temoin;
    CentreNotifications::defaut().observer(BailNote::notificationRelache, &temoin,
                                           [&](const QVariantMap&) { ++rendus; });
    bailFenetre.lacher();
    // Waits for the announcement itself, so that the column has had its occasion to react before
    // the window takes the note back.
    ASSERT_TRUE(Tests::attendreQue([&] { return rendus == 1; }));
    laisserPasser();
    // If the column had wrongly taken the freed lease, this take would be refused and the two
    // checks below would fail.
    Tests::attendre(bailFenetre.tenir(u"n1"_qs, api2.get()));
    EXPECT_EQ(colonne.etat(), BailNote::Etat::ailleurs(PageNoteModele::libelleDeFenetre));
    EXPECT_EQ(bailFenetre.etat(), BailNote::Etat::tenu());

    enFenetre = false;
    Tests::attendre(page.reglerLeVerrou());
    // The label has changed from the local window label to the holder's name given by the server.
    // The column therefore did try to take the note and was refused, which is the starting point
    // for the retry below.
    ASSERT_EQ(colonne.etat(), BailNote::Etat::ailleurs(u"Linux · fenêtre"_qs));
    bailFenetre.lacher();
    EXPECT_TRUE(Tests::attendreQue([&] { return colonne.etat() == BailNote::Etat::tenu(); }));
    // The holder on the server is "Linux", without the window's suffix, so the lease now belongs
    // to the column, whose own lease object was built with no explicit label.
    EXPECT_EQ(magasin("/baux/n1/holder"), "Linux");
    colonne.lacher();
}

// ---- Contenu, panneaux, recherche et raccourcis ----

namespace {

// Un transport qui compte ses arrêts.
class TransportArrete final : public TransportCollab {
public:
    int arrets = 0;
    int purges = 0;
    // Answers without waiting, so the order of stop and purge can be tested without touching the
    // virtual clock.
    QCoro::Task<bool> purger() override {
        ++purges;
        co_return true;
    }
    void battreBientot() override {}
    void brancher(BailNote*, API*) override {}
    void arreter() override { ++arrets; }
};

// A summary with text and no state is enough to earn the summary tab; several tests below rely on
// this to have two tabs.
NoteDetail avecSynthese(const char* id, const char* titre) {
    NoteDetail n = noteSansGenre(id, titre);
    n.synthese = SyntheseNote{.texte = u"Résumé"_qs};
    return n;
}

// Builds a reader whose rights stay as the type sets them, and lets the caller switch on the ones
// under test. The default is an empty std::function, so it has to be checked before being called.
AccesDeNote lecteur(std::function<void(DroitsDAcces&)> droits = {}) {
    AccesDeNote a;
    a.role = u"lecture"_qs;
    if (droits)
        droits(a.droits);
    return a;
}

}  // namespace

TEST_F(PageNoteTest, leDepartArreteLesPoulsAvantLaPurge) {
    TransportArrete t;
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    // Built by hand because the fixture's page() would plug in its own transport instead of the
    // one that counts stops.
    auto p = std::make_unique<PageNoteModele>(noteSansGenre("n1", "Point"), false, &bail, &t, api1.get());
    Tests::attendre(p->ouvrir());
    p->quitter();
    // Checked with no wait after quitter(), so the stop has to happen synchronously. The release
    // of the lease comes later and is waited for on the next line.
    EXPECT_EQ(t.arrets, 1);
    EXPECT_TRUE(Tests::attendreQue([&] { return !bail.noteTenue(); }));
    EXPECT_EQ(t.purges, 1);
}

TEST_F(PageNoteTest, lesOngletsDUneNote) {
    struct Cas {
        const char* nom;
        std::function<void(NoteDetail&)> regler;
        bool synthese;
    };
    // Without a served list, the tab depends on the summary: a non-empty text or a state of
    // waiting or running brings it, while an empty text or a failure does not.
    const Cas cas[] = {
        {"rien", [](NoteDetail&) {}, false},
        {"un texte", [](NoteDetail& n) { n.synthese = SyntheseNote{.texte = u"x"_qs}; }, true},
        {"un texte vide", [](NoteDetail& n) { n.synthese = SyntheseNote{.texte = u""_qs}; }, false},
        {"attendue", [](NoteDetail& n) { n.synthese = SyntheseNote{.etat = u"en_attente"_qs}; }, true},
        {"en cours", [](NoteDetail& n) { n.synthese = SyntheseNote{.etat = u"en_cours"_qs}; }, true},
        {"en échec", [](NoteDetail& n) { n.synthese = SyntheseNote{.etat = u"echec"_qs}; }, false},
        // La liste servie l'emporte, dans les deux sens.
        {"servie sans",
         [](NoteDetail& n) {
             n.synthese = SyntheseNote{.texte = u"x"_qs};
             // The summary has text, yet the served list names just the notes tab, so the tab is
             // absent. The next row is the opposite: the list names the tab although the note has
             // no summary.
             n.onglets = QStringList{u"notes"_qs};
         },
         false},
        {"servie avec",
         [](NoteDetail& n) {
             n.onglets = QStringList{u"notes"_qs, u"synthese"_qs};
         },
         true},
    };
    for (const Cas& c : cas) {
        NoteDetail n = noteSansGenre("n1", "Point");
        c.regler(n);
        const QList<OngletNote> attendu =
            c.synthese ? QList{OngletNote::notes, OngletNote::synthese} : QList{OngletNote::notes};
        EXPECT_EQ(ongletsDeNote(n), attendu) << c.nom;
    }

    // L'onglet de la synthèse perdu retombe sur les notes ; gagné, il s'ouvre une fois quand on l'attendait.
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    PageNoteModele p(avecSynthese("n1", "Point"), false, &bail, &transport, api1.get());
    p.choisirOnglet(OngletNote::synthese);
    EXPECT_EQ(p.onglet(), OngletNote::synthese);
    p.poserDetail(noteSansGenre("n1", "Point"));
    EXPECT_EQ(p.onglet(), OngletNote::notes);
    // Choosing a tab that the note does not offer is ignored, so the page cannot end up on a tab
    // that is not displayed.
    p.choisirOnglet(OngletNote::synthese);
    EXPECT_EQ(p.onglet(), OngletNote::notes);
    // The flag works once. It is cleared when the tab opens, so a later update of the summary
    // would not pull the user away from the notes again.
    p.ouvrirLaSyntheseQuandPrete = true;
    p.poserDetail(avecSynthese("n1", "Point"));
    EXPECT_EQ(p.onglet(), OngletNote::synthese);
    EXPECT_FALSE(p.ouvrirLaSyntheseQuandPrete);
}

TEST_F(PageNoteTest, lePanneauEstRetenuParNote) {
    // This map is shared by the whole process. It is cleared at both ends so that a panel kept for
    // n1 neither comes from another test nor leaks into one.
    PanneauxDeNote::parNote().clear();
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    EXPECT_EQ(p->panneau(), std::nullopt);
    p->basculerAssistant();
    EXPECT_EQ(p->panneau(), PanneauDeNote::assistant);
    EXPECT_EQ(PanneauxDeNote::lire(u"n1"_qs), PanneauDeNote::assistant);
    // B n'a rien ; de retour sur A, le panneau de A revient. Un passage remet aussi l'onglet des notes.
    Tests::attendre(p->changerDeNote(noteSansGenre("n2", "Budget")));
    EXPECT_EQ(p->panneau(), std::nullopt);
    Tests::attendre(p->changerDeNote(noteSansGenre("n1", "Point")));
    EXPECT_EQ(p->panneau(), PanneauDeNote::assistant);
    // Une autre page de la même note (une fenêtre) part du même panneau ; fermé, l'entrée part.
    BailNote autre(std::nullopt, u"fenetre"_qs, true);
    PageNoteModele fenetre(noteSansGenre("n1", "Point"), true, &autre, &transport, api2.get());
    // The window has not been opened, so the remembered panel must be read as soon as the page is
    // constructed.
    EXPECT_EQ(fenetre.panneau(), PanneauDeNote::assistant);
    fenetre.poserPanneau(std::nullopt);
    // Closing removes the entry instead of storing an empty one, so the map holds no trace of
    // notes whose panel is shut.
    EXPECT_FALSE(PanneauxDeNote::parNote().contains(u"n1"_qs));
    PanneauxDeNote::parNote().clear();
}

TEST_F(PageNoteTest, laTranscriptionNeSeDeplieQuAvecUneTranscriptionOuEnEnregistrant) {
    PanneauxDeNote::parNote().clear();
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    std::optional<QString> enregistree;
    PageNoteModele p(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
    // The callback reads the variable by reference and is asked again on each check, so the test
    // can change which note is being recorded without telling the page.
    p.noteEnregistree = [&] { return enregistree; };
    EXPECT_FALSE(p.peutDeplier());
    // With no transcription and no recording, the toggle does nothing; it does not open an empty
    // panel.
    p.basculerTranscription();
    EXPECT_EQ(p.panneau(), std::nullopt);
    // Enregistrée ici, même sans transcription encore.
    enregistree = u"n1"_qs;
    EXPECT_TRUE(p.peutDeplier());
    p.basculerTranscription();
    EXPECT_EQ(p.panneau(), PanneauDeNote::transcription);
    p.basculerTranscription();
    EXPECT_EQ(p.panneau(), std::nullopt);
    // La transcription remplace l'assistant.
    p.basculerAssistant();
    // There is a single panel slot, so opening the transcription replaces the assistant without
    // closing it first.
    p.basculerTranscription();
    EXPECT_EQ(p.panneau(), PanneauDeNote::transcription);
    // Une autre note enregistrée : il faut une transcription et le droit de la lire.
    enregistree = u"n9"_qs;
    EXPECT_FALSE(p.peutDeplier());
    NoteDetail n = noteSansGenre("n1", "Point");
    NoteAnnexe transcription;
    transcription.kind = u"transcription"_qs;
    transcription.chars = 120;
    n.annexes = QList{transcription};
    p.poserDetail(n);
    // A precondition for what follows: if the annex were not recognised as a transcription, the
    // refusal for the reader below would pass for the wrong reason.
    ASSERT_TRUE(p.detail().aUneTranscription());
    EXPECT_TRUE(p.peutDeplier());
    // The transcription is still there; what is missing is the reader's right to it, which the
    // next access grants.
    bail.poserAcces(lecteur());
    EXPECT_FALSE(p.peutDeplier());
    bail.poserAcces(lecteur([](DroitsDAcces& d) { d.transcription = true; }));
    EXPECT_TRUE(p.peutDeplier());
    PanneauxDeNote::parNote().clear();
}

TEST_F(PageNoteTest, laRechercheDansLaNote) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    PageNoteModele p(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
    p.ouvrirRecherche();
    EXPECT_TRUE(p.rechercheOuverte());
    EXPECT_EQ(p.compteurRecherche(), u"");
    // Une demande par changement, « meme » ; les numéros montent.
    p.changerRequete(u"b"_qs);
    p.changerRequete(u"bo"_qs);
    ASSERT_TRUE(p.demandeRecherche());
    // The two changes took numbers 1 and 2. The number is part of the request, so repeating the
    // same text or direction still gives a request that differs from the one before.
    EXPECT_EQ(*p.demandeRecherche(), (DemandeRecherche{u"bo"_qs, u"meme"_qs, 2}));
    EXPECT_EQ(p.compteurRecherche(), u"");
    EXPECT_FALSE(p.flechesActives());
    // The first argument is the total and the second the current position. Zero gives a message
    // and leaves the arrows off, whereas before any result the counter is simply blank.
    p.recevoirResultat(0, 0);
    EXPECT_EQ(p.compteurRecherche(), u"Aucun résultat");
    EXPECT_FALSE(p.flechesActives());
    p.recevoirResultat(5, 2);
    EXPECT_EQ(p.compteurRecherche(), u"2 sur 5");
    EXPECT_TRUE(p.flechesActives());
    p.chercher(u"suivant"_qs);
    EXPECT_EQ(*p.demandeRecherche(), (DemandeRecherche{u"bo"_qs, u"suivant"_qs, 3}));
    p.fermerRecherche();
    // Closing sends an empty query under a fresh number, 4, instead of dropping the request. The
    // previous query is thus replaced by one that matches nothing.
    EXPECT_EQ(*p.demandeRecherche(), (DemandeRecherche{QString(), u"meme"_qs, 4}));
    EXPECT_FALSE(p.rechercheOuverte());
    EXPECT_FALSE(p.resultatRecherche());
    EXPECT_EQ(p.requeteRecherche(), u"");
    // Fermer sans demande d'avant part du numéro 1 ; le mode lecture ferme la recherche.
    PageNoteModele q(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
    q.fermerRecherche();
    // The numbering belongs to the page: p has reached 4, while q starts at 1.
    EXPECT_EQ(q.demandeRecherche()->n, 1);
    q.ouvrirRecherche();
    q.changerRequete(u"x"_qs);
    q.definirModeLecture(true);
    EXPECT_FALSE(q.rechercheOuverte());
    EXPECT_EQ(q.demandeRecherche()->requete, u"");
    EXPECT_FALSE(q.actions().rechercher);
}

TEST_F(PageNoteTest, EchapFermeLaRechercheAvantLePanneau) {
    PanneauxDeNote::parNote().clear();
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    PageNoteModele p(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
    p.basculerAssistant();
    p.ouvrirRecherche();
    EXPECT_TRUE(p.raccourcis().recherche);
    // The panel is open, but Escape goes to the search first. The two flags must not be true
    // together, or one key would have two meanings.
    EXPECT_FALSE(p.raccourcis().fermerPanneau);
    EXPECT_TRUE(p.echap());
    EXPECT_FALSE(p.rechercheOuverte());
    EXPECT_EQ(p.panneau(), PanneauDeNote::assistant);
    EXPECT_TRUE(p.echap());
    EXPECT_EQ(p.panneau(), std::nullopt);
    // False says that the key was not used, so the caller can pass it on.
    EXPECT_FALSE(p.echap());
    // La recherche ouverte sur l'onglet de la synthèse : Échap va au panneau.
    PageNoteModele q(avecSynthese("n2", "Budget"), false, &bail, &transport, api1.get());
    q.basculerAssistant();
    q.ouvrirRecherche();
    // The search remains open but concerns the notes tab, which is hidden now. Escape therefore
    // skips it and closes the panel, and the search is still open at the end.
    q.choisirOnglet(OngletNote::synthese);
    EXPECT_FALSE(q.raccourcis().recherche);
    EXPECT_TRUE(q.echap());
    EXPECT_EQ(q.panneau(), std::nullopt);
    EXPECT_TRUE(q.rechercheOuverte());
    PanneauxDeNote::parNote().clear();
}

// En mode lecture, Échap ferme d'abord le panneau, puis quitte le mode lecture ;
// ensuite il n'a plus rien à faire ici.
TEST_F(PageNoteTest, EchapQuitteLeModeLectureApresLePanneau) {
    PanneauxDeNote::parNote().clear();
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    PageNoteModele p(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
    EXPECT_FALSE(p.raccourcis().quitterLecture);
    p.basculerAssistant();
    p.definirModeLecture(true);
    // Reading mode is on, but the open panel comes first. The shortcut appears once the panel is
    // closed, matching what echap() does at each step.
    EXPECT_FALSE(p.raccourcis().quitterLecture);
    EXPECT_TRUE(p.echap());
    EXPECT_EQ(p.panneau(), std::nullopt);
    EXPECT_TRUE(p.modeLecture());
    EXPECT_TRUE(p.raccourcis().quitterLecture);
    EXPECT_TRUE(p.echap());
    EXPECT_FALSE(p.modeLecture());
    EXPECT_FALSE(p.raccourcis().quitterLecture);
    EXPECT_FALSE(p.echap());
    PanneauxDeNote::parNote().clear();
}

TEST_F(PageNoteTest, lesRaccourcisDeLEnregistrement) {
    struct Cas {
        const char* nom;
        std::optional<QString> enregistree;
        bool peutEcrire;
        bool ailleurs;
        // Fields not named in the rows below keep their defaults, so comparing the whole structure
        // also catches a shortcut offered by mistake.
        RaccourcisDeLaPage attendu;
    };
    // Starting stays offered but inactive when another note is recording, when writing is not
    // allowed, or when the note is being recorded elsewhere. When this very note is recording,
    // pause and stop take its place.
    const Cas cas[] = {
        {"rien ne tourne", std::nullopt, true, false, {.demarrer = true, .demarrerActif = true}},
        {"cette note", u"n1"_qs, true, false, {.pauseEtArret = true}},
        {"une autre note", u"n9"_qs, true, false, {.demarrer = true}},
        {"sans écriture", std::nullopt, false, false, {.demarrer = true}},
        {"enregistrée ailleurs", std::nullopt, true, true, {.demarrer = true}},
    };
    for (const Cas& c : cas) {
        BailNote bail(std::nullopt, u"colonne"_qs, true);
        NoteDetail n = noteSansGenre("n1", "Point");
        if (c.ailleurs) {
            // The other workstation's recording is described in the note's detail, not in the
            // lease object, so the page has to look at both.
            BailInfo b;
            b.kind = u"enregistrement"_qs;
            b.holderLabel = u"Autre poste"_qs;
            n.bails = QList{b};
        }
        if (!c.peutEcrire)
            bail.poserAcces(lecteur());
        PageNoteModele p(n, false, &bail, &transport, api1.get());
        p.noteEnregistree = [&] { return c.enregistree; };
        EXPECT_EQ(p.raccourcis(), c.attendu) << c.nom;
    }
}

TEST_F(PageNoteTest, lesActionsOffertesAuMenu) {
    struct Cas {
        const char* nom;
        std::optional<AccesDeNote> acces;
        ActionsDeLaPage attendu;
    };
    AccesDeNote proprietaire;
    proprietaire.role = u"proprietaire"_qs;
    // No published access gives the same actions as the owner's. A reader keeps the search alone,
    // and the rights to export and to use the assistant each add one action independently.
    const Cas cas[] = {
        {"sans accès publié", std::nullopt, {.imprimer = true, .rechercher = true, .assistant = true}},
        {"propriétaire", proprietaire, {.imprimer = true, .rechercher = true, .assistant = true}},
        {"lecteur", lecteur(), {.rechercher = true}},
        {"lecteur qui exporte",
         lecteur([](DroitsDAcces& d) { d.exporter = true; }),
         {.imprimer = true, .rechercher = true}},
        {"lecteur avec l'assistant",
         lecteur([](DroitsDAcces& d) { d.assistant = true; }),
         {.rechercher = true, .assistant = true}},
    };
    for (const Cas& c : cas) {
        BailNote bail(std::nullopt, u"colonne"_qs, true);
        bail.poserAcces(c.acces);
        PageNoteModele p(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
        EXPECT_EQ(p.actions(), c.attendu) << c.nom;
    }
}

TEST_F(PageNoteTest, allerAuBlocTenuEtPlacerLeCurseur) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    p->poserDetail(avecSynthese("n1", "Point"));
    // The two keys starting with @ are reserved names for places in the page: the first opens the
    // summary tab, the second returns to the notes and asks for the top.
    p->allerAuBlocTenu(u"@synthese"_qs);
    EXPECT_EQ(p->onglet(), OngletNote::synthese);
    p->allerAuBlocTenu(u"@titre"_qs);
    EXPECT_EQ(p->onglet(), OngletNote::notes);
    EXPECT_EQ(p->versLeHaut(), 1);
    p->choisirOnglet(OngletNote::synthese);
    p->allerAuBlocTenu(u"abc123"_qs);
    EXPECT_EQ(p->onglet(), OngletNote::notes);
    // A block key first brings back the notes tab, then leaves the block in blocDemande; on the
    // summary tab the block would not be on screen.
    EXPECT_EQ(p->blocDemande, u"abc123");
    // Une clé qui ne nomme rien ne fait rien.
    p->blocDemande.reset();
    p->allerAuBlocTenu(u"Pas un bloc"_qs);
    EXPECT_FALSE(p->blocDemande);
    // Sans synthèse, "@synthese" ne change pas d'onglet.
    p->poserDetail(noteSansGenre("n1", "Point"));
    p->allerAuBlocTenu(u"@synthese"_qs);
    EXPECT_EQ(p->onglet(), OngletNote::notes);

    // Le curseur : pas quand le titre doit avoir le focus, ni sans écriture ;
    // un clic dans l'éditeur l'y mène même quand le titre l'avait à l'ouverture.
    const qint64 avant = p->curseurCorps();
    p->focaliserTitre = true;
    p->placerLeCurseur();
    EXPECT_EQ(p->curseurCorps(), avant);
    // An explicit move to the body gets past focaliserTitre, which holds back placerLeCurseur()
    // just above. It does not ask for the start of the text either.
    p->allerAuCorps();
    EXPECT_EQ(p->curseurCorps(), avant + 1);
    EXPECT_FALSE(p->curseurAuDebut());
    p->focaliserTitre = false;
    p->placerLeCurseur();
    EXPECT_EQ(p->curseurCorps(), avant + 2);
    bail.poserAcces(lecteur());
    p->placerLeCurseur();
    p->allerAuCorps();
    // Neither call moved the counter: without the right to write, even the explicit request is
    // refused, although focaliserTitre is now off.
    EXPECT_EQ(p->curseurCorps(), avant + 2);
}

TEST_F(PageNoteTest, leCurseurALOuvertureEtAuPassage) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    PageNoteModele p(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
    // Set before opening and still in effect afterwards: the opening brings the counter to 1, and
    // the change of note to 2.
    p.curseurALOuverture = true;
    Tests::attendre(p.ouvrir());
    EXPECT_EQ(p.curseurCorps(), 1);
    Tests::attendre(p.changerDeNote(noteSansGenre("n2", "Budget")));
    EXPECT_EQ(p.curseurCorps(), 2);
    // Une demande servie passe à l'onglet des notes.
    p.poserDetail(avecSynthese("n2", "Budget"));
    p.choisirOnglet(OngletNote::synthese);
    EXPECT_EQ(p.servirDemandeDeCurseur({u"n2"_qs, 1}), true);
    EXPECT_EQ(p.onglet(), OngletNote::notes);
    bail.lacher();
}

TEST_F(PageNoteTest, leCurseurSePoseApresLEnregistrementDemandeDEmblee) {
    // Le départ voit le bail pris et le curseur pas encore posé ; il l'est après.
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    PageNoteModele p(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
    p.curseurALOuverture = true;
    // Optional, so that a callback that was not run can be told from one that ran and saw a
    // counter of 0.
    std::optional<qint64> curseurPendant;
    QString tenuePendant;
    // The callback runs between the taking of the lease and the placing of the cursor. Its values
    // are copied while it runs, because both would look different once ouvrir() has finished.
    Tests::attendre(p.ouvrir([&]() -> QCoro::Task<> {
        curseurPendant = p.curseurCorps();
        tenuePendant = tenue(bail);
        co_return;
    }));
    ASSERT_TRUE(curseurPendant);
    EXPECT_EQ(*curseurPendant, 0);
    EXPECT_EQ(tenuePendant, u"n1");
    EXPECT_EQ(p.curseurCorps(), 1);
    bail.lacher();
}

TEST_F(PageNoteTest, laPorteDeLaDiscussion) {
    struct Cas {
        const char* nom;
        std::optional<AccesDeNote> acces;
        bool peutAjouter;
    };
    AccesDeNote proprietaire;
    proprietaire.role = u"proprietaire"_qs;
    // Adding to the discussion takes both rights, writing and the assistant, which is why the
    // reader who can write but lacks the assistant is turned down. A missing access and the owner
    // both pass.
    const Cas cas[] = {
        {"sans accès", std::nullopt, true},
        {"propriétaire", proprietaire, true},
        {"lecteur", lecteur(), false},
        {"écrit sans l'assistant", lecteur([](DroitsDAcces& d) { d.ecrire = true; }), false},
        {"écrit avec l'assistant", lecteur([](DroitsDAcces& d) {
             d.ecrire = true;
             d.assistant = true;
         }),
         true},
    };
    for (const Cas& c : cas) {
        BailNote bail(std::nullopt, u"colonne"_qs, true);
        bail.poserAcces(c.acces);
        PageNoteModele p(noteSansGenre("n1", "Point"), false, &bail, &transport, api1.get());
        EXPECT_EQ(p.porte().peutAjouter, c.peutAjouter) << c.nom;
    }
    // Collaborative : la purge du transport ; exclusive : celle de l'éditeur, puis vrai.
    BailNote collab(std::nullopt, u"colonne"_qs, true);
    PageNoteModele p(noteSansGenre("n1", "Point"), false, &collab, &transport, api1.get());
    int purgesEditeur = 0;
    p.purge.purger = [&]() -> QCoro::Task<> {
        ++purgesEditeur;
        co_return;
    };
    const int purges = transport.purges;
    PorteDeLaNote porte = p.porte();
    EXPECT_EQ(porte.noteId, u"n1");
    EXPECT_EQ(porte.jeton, collab.jeton());
    // For a collaborative note the result is the transport's own. The two counters that follow
    // show that the editor's purge was not called as well.
    EXPECT_TRUE(Tests::attendre(porte.purger()));
    EXPECT_EQ(transport.purges, purges + 1);
    EXPECT_EQ(purgesEditeur, 0);
    BailNote exclusif(std::nullopt, u"colonne"_qs, false);
    PageNoteModele q(noteSansGenre("n1", "Point"), false, &exclusif, &transport, api1.get());
    // Copies the same callback, so both pages add to purgesEditeur; it was 0 after the
    // collaborative page, and the 1 found below comes from the exclusive one.
    q.purge = p.purge;
    EXPECT_TRUE(Tests::attendre(q.porte().purger()));
    EXPECT_EQ(purgesEditeur, 1);
    EXPECT_EQ(transport.purges, purges + 1);
    // The object returned by porte() is temporary, but it acts on q itself: the requested block is
    // found on the page afterwards.
    q.porte().allerAuBloc(u"abc123"_qs);
    EXPECT_EQ(q.blocDemande, u"abc123");
}

TEST(PageNoteGeometrie, laHauteurDuPanneauEtLeRail) {
    EXPECT_EQ(PageNoteModele::hauteurDuPanneau(800, 200, 100), 476);
    EXPECT_EQ(PageNoteModele::hauteurDuPanneau(300, 200, 100), 0);
    struct Cas {
        double haut, bas;
        bool mesure;
        std::optional<double> attendu;
    };
    // An unmeasured area gives nothing. A top of 4 is raised to 16, while 120 is kept. The height
    // has a lower limit: from 120 to 160 is 40 and is accepted, from 120 to 159 is 39 and gives
    // nothing.
    for (const Cas& c : {Cas{0, 0, false, std::nullopt}, Cas{120, 400, true, 120.0}, Cas{4, 400, true, 16.0},
                         Cas{120, 160, true, 120.0}, Cas{120, 159, true, std::nullopt}}) {
        EXPECT_EQ(PageNoteModele::hautDuRail(c.haut, c.bas, c.mesure), c.attendu) << c.haut << " " << c.bas;
    }
}

TEST_F(PageNoteTest, uneVersionRestauree) {
    BailNote bail(std::nullopt, u"colonne"_qs, true);
    auto p = page(bail);
    int recharges = 0;
    p->recharger = [&]() -> QCoro::Task<> {
        ++recharges;
        co_return;
    };
    const int battements = transport.battements;
    NoteDetail restauree = noteSansGenre("n1", "Point d'hier");
    restauree.version = u"7"_qs;
    p->poserRestauration(restauree);
    EXPECT_EQ(p->detail().version, u"7");
    EXPECT_EQ(p->titre(), u"Point d'hier");
    EXPECT_EQ(transport.battements, battements + 1);
    // poserRestauration() returns no task to await, so the reload it starts has to be waited for,
    // unlike the detail, the title and the beat, which are checked at once.
    EXPECT_TRUE(Tests::attendreQue([&] { return recharges == 1; }));
}

TEST_F(PageNoteTest, sansCollaborationLePassageAttendLEcritureDeLEditeur) {
    // Le bail exclusif de n1 reste tenu tant que l'éditeur écrit encore n1.
    BailNote bail(std::nullopt, u"colonne"_qs, false);
    auto p = page(bail);
    ASSERT_EQ(tenue(bail), u"n1");
    int purges = 0;
    // For an exclusive lease the passage waits on this callback, the editor's own writing, whereas
    // a collaborative one waits on the transport.
    p->purge.purger = [&]() -> QCoro::Task<> {
        ++purges;
        co_await Annulation::attendre(&transport, 1000);
    };
    QCoro::Task<> passage = p->changerDeNote(noteSansGenre("n2", "Budget"));
    // Already 1 before the clock moves: the purge starts as soon as the change of note is
    // requested, and its 1000 ms run from there.
    EXPECT_EQ(purges, 1);
    avancer(999);
    laisserPasser(50);
    EXPECT_EQ(tenue(bail), u"n1");
    avancer(1);
    EXPECT_TRUE(Tests::attendreQue([&] { return tenue(bail) == u"n2"; }));
    Tests::attendre(std::move(passage));
    bail.lacher();
}

TEST(PanneauxDeNote, laDeconnexionLesOublieEtGardeCeQueLaSessionOubliaitDeja) {
    // Static because the registered callback remains with the session after the test ends; a
    // reference to a local variable would then be left dangling.
    static int avant = 0;
    Session::oublierAussi([] { ++avant; });
    PanneauxDeNote::oublierAvecLaSession();
    // Registering twice on purpose: the second call must neither drop the callback registered
    // before it nor make it run twice, which the increase of exactly one checks below.
    PanneauxDeNote::oublierAvecLaSession();
    PanneauxDeNote::ecrire(u"n1"_qs, PanneauDeNote::assistant);
    PanneauxDeNote::ecrire(u"n2"_qs, PanneauDeNote::transcription);
    // Taken just before forgetting, so the check does not depend on how often the callback may
    // have run earlier.
    const int deja = avant;
    Session::oublierLesCouches();
    EXPECT_TRUE(PanneauxDeNote::parNote().isEmpty());
    EXPECT_EQ(avant, deja + 1);
    EXPECT_EQ(PanneauxDeNote::lire(u"n1"_qs), std::nullopt);
}
