// Le transport de la collaboration contre la doublure, en temps virtuel : les
// pouls (déclaration, période, visibilité, rafale, bloc du titre, 500 blocs),
// l'intégration des réponses, le gel hors ligne, les opérations et leurs
// échecs, la purge de la page.

#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/TransportCollabServi.h"
#include "Core/Modeles/NotesBlocs/LiensNote.h"
#include "Core/NotesCollab/BailNote.h"
#include "tests/NotesCollab/BancBail.h"

namespace {

// The second path is a prefix of the first, yet requetesSur tells them apart: tests count exactly
// one request on the note right after a pulse has gone to its presence.
const std::string cheminPouls = "/api/assistant/notes/n1/presence";
const std::string cheminDeLaNote = "/api/assistant/notes/n1";

// Returns the value of the first header whose name matches exactly, case included. A missing
// header gives an empty string, so comparing it with a non-empty expected value fails without a
// separate presence check.
std::string entete(const RequeteRecue& r, const std::string& nom) {
    for (const auto& [cle, valeur] : r.entetes)
        if (cle == nom)
            return valeur;
    return {};
}

// La page telle que le transport la voit : elle note ce qu'on lui demande.
class PageEnMemoire final : public PageCollab {
public:
    bool visible() const override { return estVisible; }
    bool prete() const override { return estPrete; }
    // Like the two flags above, this answer comes from a public field that a test changes
    // directly, between two calls to the transport, to play a page in another state.
    std::optional<qint64> cleCollabPosee() const override { return cle; }
    void appeler(const QString& entree, const QByteArray& json, const QString& note) override {
        appels.append({entree, json, note});
    }
    // The status is optional because a failure may come without an HTTP answer: a refused send
    // records 503 or 422, a cancelled one records nullopt. The message is dropped, since the tests
    // read it from the toasts.
    void acquitterEchec(std::optional<int> statut, const QString&) override { echecs.append(statut); }
    void reserves(const QList<QPair<QString, QString>>& blocs) override { listesReservees.append(blocs); }
    // Counts the request and answers nothing. A test that wants a purge to finish must call
    // terminerLesPurges itself, which is what lets it choose between an answer and a timeout.
    void purgerLaPage() override { ++purgesDemandees; }

    // One call received by the page. The entry is "distant" for the answer to a pulse and
    // "acquitter" for accepted operations; both land in the same list, so their indexes follow
    // order of arrival.
    struct Appel {
        QString entree;
        QByteArray json;
        QString note;
    };
    bool estVisible = true;
    bool estPrete = true;
    std::optional<qint64> cle = 1;
    QList<Appel> appels;
    QList<std::optional<int>> echecs;
    QList<QList<QPair<QString, QString>>> listesReservees;
    int purgesDemandees = 0;
};

// Joins a lease on n1, the transport under test and the recording page. Each test still has to
// call brancher and then reserver, since the transport sends no pulse before a declaration.
class TransportTest : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        // The toasts are shared by the whole process, so one left open by an earlier test would be
        // taken for a toast of this one.
        Toasts::partage().fermer();
        // The lease is taken before anything else because pulses and operations carry its token.
        // The requests that taking it causes are then forgotten, so that the counts in the tests
        // start at zero.
        Tests::attendre(bail.tenir(u"n1"_qs, api1.get()));
        transport.poserPage(&page);
        serveur.oublierRequetes();
    }

    // Gives every pulse for n1 received since SetUp, in order. Counts are therefore cumulative:
    // the third pulse of a test is index 2, and laisserRepondre expects the total, not the number
    // of new ones.
    std::vector<RequeteRecue> pouls() const { return requetesSur(cheminPouls); }
    // Laisse partir et revenir ce qui est en route.
    void laisserRepondre(size_t nombre) {
        // The result of the wait is ignored: if the pulses don't come, the caller's own check on
        // the count fails. The pause after it leaves time for the answer to be taken in, since the
        // server sees a request before the transport sees its reply.
        Tests::attendreQue([&] { return pouls().size() >= nombre; });
        laisserPasser(100);
    }
    // Each fingerprint is "e" followed by the id, so "blocaa1" gives "eblocaa1": distinct blocks
    // never share one by accident.
    static QList<BlocDeclare> blocs(std::initializer_list<const char*> ids) {
        QList<BlocDeclare> r;
        for (const char* id : ids)
            r.append({QString::fromUtf8(id), u"e"_qs + QString::fromUtf8(id)});
        return r;
    }
    // Un autre client tient ce bloc de la note n1.
    void unAutreTient(const char* bloc) {
        serveur.deposer("/presences/n1/autre",
                        std::string(R"({"label":"Bureau","seq":1,"blocs":[{"id":")") + bloc +
                            R"(","empreinte":"x"}],"vu":"2026-01-01T00:00:00Z","vuMs":4102444800000})");
    }

    BailNote bail{std::nullopt, u"colonne"_qs, true};
    TransportCollabServi transport;
    PageEnMemoire page;
};

}  // namespace

TEST_F(TransportTest, sansDeclarationAucunPoulsMemeLaBoucleLancee) {
    transport.brancher(&bail, api1.get());
    // Ten virtual seconds span three periods of the loop, at 3, 6 and 9 s. A loop that did beat
    // without a declaration would have shown up well before the check.
    avancer(10000);
    laisserPasser();
    EXPECT_TRUE(pouls().empty());
}

TEST_F(TransportTest, laDeclarationBatToutDeSuiteEtLaBoucleToutesLesTroisSecondesQuandLaPageSeVoit) {
    transport.brancher(&bail, api1.get());
    transport.reserver(u"n1"_qs, blocs({"blocaa1"}), std::nullopt);
    laisserRepondre(1);
    ASSERT_EQ(pouls().size(), 1u);
    const auto corps = corpsDe(pouls()[0]);
    EXPECT_EQ(corps["holder"], bail.jeton().toStdString());
    EXPECT_EQ(corps["label"], "Linux");
    EXPECT_EQ(corps["blocs"][0]["id"], "blocaa1");
    // The declaration was made with nullopt as its version, and the field is then left out of the
    // JSON altogether rather than sent as null.
    EXPECT_FALSE(corps.contains("depuis"));
    ASSERT_EQ(page.appels.size(), 1);
    EXPECT_EQ(page.appels[0].entree, u"distant"_qs);
    EXPECT_EQ(page.appels[0].note, u"n1"_qs);

    // Brackets the period to the millisecond: at 2999 nothing more has left, and the next
    // millisecond brings the second pulse.
    avancer(2999);
    laisserPasser();
    EXPECT_EQ(pouls().size(), 1u);
    avancer(1);
    laisserRepondre(2);
    EXPECT_EQ(pouls().size(), 2u);

    // Fenêtre cachée : la boucle tourne sans battre.
    page.estVisible = false;
    // The tick at 6 s passes without a pulse because the page is hidden. Once it is visible again,
    // the next tick, at 9 s, beats, which shows that the loop was still running and needed no new
    // declaration.
    avancer(3000);
    laisserPasser();
    EXPECT_EQ(pouls().size(), 2u);
    page.estVisible = true;
    avancer(3000);
    laisserRepondre(3);
    EXPECT_EQ(pouls().size(), 3u);

    transport.arreter();
    avancer(9000);
    laisserPasser();
    EXPECT_EQ(pouls().size(), 3u);
}

TEST_F(TransportTest, unLecteurDeclareSansBattreEtBatToutesLesDixSecondesSansBloc) {
    AccesDeNote acces;
    acces.role = u"membre"_qs;
    acces.mode = ModeDeNote::lecture;
    // Read-only access must be set before reserver, because a writer's declaration beats at once
    // and the first check below would then find a pulse.
    bail.poserAcces(acces);
    transport.brancher(&bail, api1.get());
    transport.reserver(u"n1"_qs, blocs({"blocaa1"}), std::nullopt);
    laisserPasser();
    EXPECT_TRUE(pouls().empty());
    avancer(3000);
    laisserPasser();
    EXPECT_TRUE(pouls().empty());
    // 3000 and 7000 make the reader's 10 s period, where a writer would have beaten at 3, 6 and 9
    // s. The pulse carries an empty block list although blocaa1 was declared: a reader holds
    // nothing.
    avancer(7000);
    laisserRepondre(1);
    ASSERT_EQ(pouls().size(), 1u);
    EXPECT_TRUE(corpsDe(pouls()[0])["blocs"].empty());
}

TEST_F(TransportTest, lesDemandesRapprocheesNeFontQuUnPoulsEtLesNumerosCroissent) {
    transport.brancher(&bail, api1.get());
    // The 200 ms delay keeps the first pulse in flight while the next two declarations arrive. A
    // scripted answer serves once, so the pulse that follows gets the ordinary reply.
    serveur.scripter("POST", cheminPouls, {200, R"({"seq":1})", {}, std::chrono::milliseconds(200)});
    transport.reserver(u"n1"_qs, blocs({"blocaa1"}), std::nullopt);
    // Deux demandes pendant le pouls en vol : un seul pouls de plus.
    transport.reserver(u"n1"_qs, blocs({"blocaa1"}), std::nullopt);
    transport.reserver(u"n1"_qs, blocs({"blocaa1"}), std::nullopt);
    laisserRepondre(2);
    // This further wait gives a third pulse the time to appear. Three declarations must end in two
    // pulses: the one in flight and a single one for both that came meanwhile.
    laisserPasser(300);
    ASSERT_EQ(pouls().size(), 2u);
    // Même milliseconde virtuelle : le suivant a un de plus.
    EXPECT_EQ(corpsDe(pouls()[1])["seq"].get<qint64>(), corpsDe(pouls()[0])["seq"].get<qint64>() + 1);

    // The second call restarts the 300 ms delay. Called at 0 and again at 100, it has sent nothing
    // at 399 and beats at 400; without the restart the pulse would have left at 300. The 3 s loop
    // is still far off and can't be the cause.
    transport.battreBientot();
    avancer(100);
    transport.battreBientot();
    avancer(299);
    laisserPasser();
    EXPECT_EQ(pouls().size(), 2u);
    avancer(1);
    laisserRepondre(3);
    laisserPasser();
    EXPECT_EQ(pouls().size(), 3u);
}

TEST_F(TransportTest, leTitreDeclareVientDAbordEtLesBlocsSontCoupesACinqCents) {
    // Set before reserver, which beats at once and so reads the title straight away. The spaces
    // and the newline are there to show that the title is trimmed before it is hashed.
    transport.titreDeclare = u"  Point du jour \n"_qs;
    QList<BlocDeclare> d = blocs({"@titre"});
    for (int i = 0; i < 600; ++i)
        d.append({QStringLiteral("b%1").arg(i, 6, 10, QChar(u'0')), u"e"_qs});
    transport.brancher(&bail, api1.get());
    transport.reserver(u"n1"_qs, d, u"v3"_qs);
    laisserRepondre(1);
    const auto corps = corpsDe(pouls().at(0));
    // 601 blocks are declared, the title and 600 others, and 500 leave. The title takes one of
    // those places, so the last block kept is b000498. Its declared fingerprint "e@titre" is
    // replaced by the hash of "Point du jour".
    ASSERT_EQ(corps["blocs"].size(), 500u);
    EXPECT_EQ(corps["blocs"][0]["id"], "@titre");
    EXPECT_EQ(corps["blocs"][0]["empreinte"], fnv1a(u"Point du jour").toStdString());
    EXPECT_EQ(corps["blocs"][1]["id"], "b000000");
    EXPECT_EQ(corps["depuis"], "v3");
}

TEST_F(TransportTest, lesReponsesPublientCeQuOntLesAutres) {
    unAutreTient("blocbb2");
    transport.brancher(&bail, api1.get());
    int reservationsVues = 0;
    QObject::connect(&transport, &TransportCollabServi::reservationsChange, [&] { ++reservationsVues; });
    transport.reserver(u"n1"_qs, blocs({"blocaa1"}), std::nullopt);
    laisserRepondre(1);
    // Maps the id of a block held elsewhere to the label of its holder. Our own blocaa1 is in the
    // same pulse, but the signal still fires once for the whole answer.
    EXPECT_EQ(transport.reservations().value(u"blocbb2"_qs), u"Bureau"_qs);
    EXPECT_EQ(transport.titreServeur(), u"Point"_qs);
    EXPECT_EQ(reservationsVues, 1);
    // La même réponse ne republie rien.
    transport.reserver(u"n1"_qs, blocs({"blocaa1"}), std::nullopt);
    laisserRepondre(2);
    EXPECT_EQ(reservationsVues, 1);

    // Une réponse « ignore » ne change rien ici, mais la page la reçoit.
    serveur.scripter("POST", cheminPouls, {200, R"({"seq":9,"ignore":true,"version":"1","title":"Autre"})"});
    transport.reserver(u"n1"_qs, blocs({"blocaa1"}), std::nullopt);
    laisserRepondre(3);
    EXPECT_EQ(transport.titreServeur(), u"Point"_qs);
    EXPECT_TRUE(page.appels.last().json.contains("Autre"));

    // Déclarer une autre note oublie tout avant la réponse.
    serveur.scripter("POST", "/api/assistant/notes/n2/presence", {200, "{}", {}, std::chrono::milliseconds(300)});
    // The answer for n2 is held back for 300 ms, so the two checks below run before it can arrive:
    // reserver itself must clear the reservations and the title, or those of n1 would show on n2.
    transport.reserver(u"n2"_qs, {}, std::nullopt);
    EXPECT_TRUE(transport.reservations().isEmpty());
    EXPECT_FALSE(transport.titreServeur());
}

TEST_F(TransportTest, lEtatLegerNAppelleRienLaPremiereFoisPuisAChaqueChangement) {
    int appels = 0;
    transport.surEtatLeger = [&] { ++appels; };
    transport.brancher(&bail, api1.get());
    // Scripts one answer, then declares again to force a pulse that consumes it. The fragment is
    // spliced in after the title, so it must begin with a comma or be empty, and n is the total
    // number of pulses so far.
    const auto repondre = [&](const char* etat, size_t n) {
        serveur.scripter("POST", cheminPouls,
                         {200, std::string(R"({"seq":1,"version":"1","title":"Point")") + etat + "}"});
        transport.reserver(u"n1"_qs, {}, std::nullopt);
        laisserRepondre(n);
    };
    repondre(R"(,"etat":{"sessions":1,"activite":{"version":"a1"},"commentaires":{"version":"c1"}})", 1);
    EXPECT_EQ(appels, 0);
    EXPECT_EQ(transport.versionActivite(), u"a1"_qs);
    // A new activity version alone updates the stored value without calling surEtatLeger. The call
    // comes with the next answer, where the number of sessions goes from 1 to 2.
    repondre(R"(,"etat":{"sessions":1,"activite":{"version":"a2"}})", 2);
    EXPECT_EQ(appels, 0);
    EXPECT_EQ(transport.versionActivite(), u"a2"_qs);
    repondre(R"(,"etat":{"sessions":2})", 3);
    EXPECT_EQ(appels, 1);
    // An answer without a state erases nothing. The activity version stays at a2, from the second
    // answer, and the comments version at c1, which only the first one mentioned.
    repondre("", 4);
    EXPECT_EQ(transport.versionActivite(), u"a2"_qs);
    EXPECT_EQ(transport.versionCommentaires(), u"c1"_qs);
}

TEST_F(TransportTest, horsLigneLesBlocsConnusDesAutresSeFigentEtLaReprisePlaceLeLibelle) {
    unAutreTient("blocbb2");
    transport.brancher(&bail, api1.get());
    transport.reserver(u"n1"_qs, blocs({"blocaa1", "blocbb2", "blocneuf"}), std::nullopt);
    laisserRepondre(1);
    ASSERT_TRUE(page.listesReservees.isEmpty());

    // A 404 is an answer from a service that is reachable, so it freezes nothing. The 500 that
    // follows does count as being offline and sends the page its list.
    serveur.scripter("POST", cheminPouls, {404, R"({"error":"Note introuvable."})"});
    transport.reserver(u"n1"_qs, blocs({"blocaa1", "blocbb2", "blocneuf"}), std::nullopt);
    laisserRepondre(2);
    EXPECT_TRUE(page.listesReservees.isEmpty());

    serveur.scripter("POST", cheminPouls, {500, R"({"error":"Panne."})"});
    transport.reserver(u"n1"_qs, blocs({"blocaa1", "blocbb2", "blocneuf"}), std::nullopt);
    laisserRepondre(3);
    ASSERT_EQ(page.listesReservees.size(), 1);
    // Le bloc accordé et le bloc jamais mentionné restent à nous.
    EXPECT_EQ(page.listesReservees[0], (QList<QPair<QString, QString>>{{u"blocbb2"_qs, u"Hors ligne"_qs}}));
    EXPECT_TRUE(transport.estHorsLigne());

    // The scripted failure is used up, so this pulse succeeds. The page must receive an explicit
    // empty list, for without it the frozen blocks would keep their "Hors ligne" label.
    transport.reserver(u"n1"_qs, blocs({"blocaa1", "blocbb2", "blocneuf"}), std::nullopt);
    laisserRepondre(4);
    ASSERT_EQ(page.listesReservees.size(), 2);
    EXPECT_TRUE(page.listesReservees[1].isEmpty());
    EXPECT_FALSE(transport.estHorsLigne());
}

TEST_F(TransportTest, lesOperationsPartentSousLeBailEtLAcquittementRevientTel) {
    transport.brancher(&bail, api1.get());
    transport.reserver(u"n1"_qs, {}, std::nullopt);
    laisserRepondre(1);
    transport.envoyer(u"n1"_qs, 7, R"([{"op":"texte","bloc":"blocaa1"}])", &page);
    // Two calls are expected: the "distant" one from the pulse above, at index 0, then the
    // acknowledgement, at index 1. The number 7 given to envoyer goes out as seq and comes back in
    // acquittes.
    ASSERT_TRUE(Tests::attendreQue([&] { return page.appels.size() == 2; }));
    const auto puts = requetesSur(cheminDeLaNote);
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_EQ(puts[0].methode, "PUT");
    EXPECT_EQ(entete(puts[0], "X-Quorel-Bail"), bail.jeton().toStdString());
    EXPECT_EQ(entete(puts[0], "X-Quorel-Fusion"), "operations");
    const auto corps = corpsDe(puts[0]);
    EXPECT_EQ(corps["seq"], 7);
    EXPECT_EQ(corps["operations"][0]["bloc"], "blocaa1");
    EXPECT_EQ(page.appels[1].entree, u"acquitter"_qs);
    EXPECT_EQ(nlohmann::ordered_json::parse(page.appels[1].json.toStdString())["acquittes"][0], 7);

    // Des opérations qui ne sont pas une liste JSON : 400 à la page, rien n'est envoyé.
    transport.envoyer(u"n1"_qs, 8, "pas du json", &page);
    // Checked without any wait: the refusal reaches the page before envoyer returns, because the
    // JSON is parsed before any request is made.
    ASSERT_EQ(page.echecs, (QList<std::optional<int>>{400}));
    EXPECT_EQ(requetesSur(cheminDeLaNote).size(), 1u);
}

TEST_F(TransportTest, lesEchecsDEnvoiSeDisentSelonLeurStatut) {
    transport.brancher(&bail, api1.get());
    transport.reserver(u"n1"_qs, {}, std::nullopt);
    laisserRepondre(1);
    int toasts = 0;
    // Rattachée au test : la file des toasts lui survit.
    QObject garde;
    QObject::connect(&Toasts::partage(), &Toasts::courantChange, &garde, [&] {
        if (Toasts::partage().courant())
            ++toasts;
    });
    const auto envoyerEnEchec = [&](int statut) {
        serveur.scripter("PUT", cheminDeLaNote, {statut, R"({"error":"Le service est occupé."})"});
        // The count is taken before sending, so the wait below ends on this failure and not on one
        // from an earlier round.
        const auto avant = page.echecs.size();
        transport.envoyer(u"n1"_qs, 1, "[]", &page);
        EXPECT_TRUE(Tests::attendreQue([&] { return page.echecs.size() == avant + 1; }));
        laisserPasser(20);
    };
    // Three 503 in a row raise a single toast, though the page is told of each failure.
    for (int i = 0; i < 3; ++i)
        envoyerEnEchec(503);
    EXPECT_EQ(page.echecs.last(), 503);
    EXPECT_EQ(toasts, 1);
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Le service est occupé."_qs);
    // This send has no scripted failure and succeeds, which ends the run of failures: the next 503
    // speaks again and brings the count to 2. The wait is reliable because failures go to echecs,
    // so the last call was still "distant" until now.
    transport.envoyer(u"n1"_qs, 2, "[]", &page);
    ASSERT_TRUE(Tests::attendreQue([&] { return page.appels.last().entree == u"acquitter"_qs; }));
    laisserPasser(20);
    envoyerEnEchec(503);
    EXPECT_EQ(toasts, 2);
    // Un 422 se dit chaque fois.
    envoyerEnEchec(422);
    envoyerEnEchec(422);
    EXPECT_EQ(toasts, 4);
}

TEST_F(TransportTest, unEnvoiAnnuleLeDitALaPageSansToast) {
    // Uses api2 because the client is destroyed in mid-send below, while the lease held through
    // api1 must outlive it.
    transport.brancher(&bail, api2.get());
    transport.reserver(u"n1"_qs, {}, std::nullopt);
    laisserRepondre(1);
    ReponseScriptee lente{200, "{}"};
    lente.delai = std::chrono::milliseconds(2000);
    serveur.scripter("PUT", cheminDeLaNote, lente);
    transport.envoyer(u"n1"_qs, 3, "[]", &page);
    // The server must have the request before the client goes. Otherwise the test could cancel a
    // send that had not left yet, which is a different case.
    ASSERT_TRUE(Tests::attendreQue([&] { return requetesSur(cheminDeLaNote).size() == 1; }));
    // Le client s'en va pendant l'envoi : la page l'apprend, sans statut, et rien ne se montre.
    api2.reset();
    ASSERT_TRUE(Tests::attendreQue([&] { return page.echecs.size() == 1; }));
    EXPECT_EQ(page.echecs[0], std::nullopt);
    laisserPasser(20);
    EXPECT_FALSE(Toasts::partage().courant());
}

TEST_F(TransportTest, lesConflitsSeDisentSelonLeNombreDeCopies) {
    // With 0 copies kept nothing is shown, whatever the number of passages. With 1 copy and 3
    // passages, the sentence is singular for the copy and plural for the passages.
    transport.conflit(0, 3);
    EXPECT_FALSE(Toasts::partage().courant());
    transport.conflit(1, 3);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte,
              u"Une version en conflit a été gardée dans la note. 3 passages ont été modifiés en même temps sur un "
              u"autre appareil : vos versions sont juste en dessous."_qs);
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::avertissement);
    EXPECT_EQ(TransportCollabServi::texteDeConflit(0), u"Un passage modifié sur un autre appareil a été conservé."_qs);
}

TEST_F(TransportTest, laPurgeAttendLaPageAuPlusQuinzeSecondes) {
    page.estPrete = false;
    // A page that isn't ready has nothing to purge: the answer is true at once, and the page isn't
    // even asked.
    EXPECT_TRUE(Tests::attendre(transport.purger()));
    EXPECT_EQ(page.purgesDemandees, 0);
    page.estPrete = true;

    // Deux appelants libérés par la même réponse.
    std::optional<bool> a, b;
    // The lambda is kept in a named variable because a coroutine lambda reads its captures from
    // the closure object after it resumes. A temporary closure would be gone by then.
    auto attendrePurge = [&](std::optional<bool>& r) -> QCoro::Task<> { r = co_await transport.purger(); };
    auto ta = attendrePurge(a);
    auto tb = attendrePurge(b);
    // The tasks run up to their first suspension as soon as they are called, so both requests have
    // already reached the page. Each caller asks once, yet a single terminerLesPurges frees both.
    EXPECT_EQ(page.purgesDemandees, 2);
    EXPECT_FALSE(a);
    transport.terminerLesPurges(true);
    EXPECT_EQ(a, true);
    EXPECT_EQ(b, true);

    // Sans réponse : faux au bout de 15 s, pas avant.
    std::optional<bool> c;
    auto tc = attendrePurge(c);
    avancer(14999);
    EXPECT_FALSE(c);
    avancer(1);
    EXPECT_EQ(c, false);
    // An answer that comes after the 15 s must not turn the false already returned into true.
    transport.terminerLesPurges(true);
    EXPECT_EQ(c, false);
}
