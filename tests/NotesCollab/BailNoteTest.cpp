// Le bail d'écriture contre la doublure, en temps virtuel : deux lieux
// d'édition sur une note, prise, renouvellement, refus, restitution, refus
// d'écriture, mode collaboratif, reprise de la main et jetons de l'appareil.

#include "Core/API/Familles/Bail.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Defauts.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/Notifications.h"
#include "Core/Session/SessionPerdue.h"
#include "tests/NotesCollab/BancBail.h"

using Etat = BailNote::Etat;

// GoogleTest finds this overload by argument-dependent lookup, so it sits in the same namespace as
// BailNote, outside the anonymous one. A failed comparison then reads "ailleurs(Portable)" instead
// of a dump of bytes.
void PrintTo(const BailNote::Etat& e, std::ostream* os) {
    // Indexed by the numeric value of Cas, so the names must follow the order of its enumerators.
    // A case added there needs its name here, or the index runs past the end of the array.
    const char* cas[] = {"inconnu", "tenu", "ailleurs"};
    *os << cas[static_cast<int>(e.cas)] << "(" << e.titulaire.toStdString() << ")";
}
using J = nlohmann::ordered_json;

namespace {

// Where the lieu sends its lease requests for n1. The double keeps the resulting lease under
// "/baux/n1", which is the path given to magasin and deposer: one side shows what was asked, the
// other what was granted.
const std::string cheminBail = "/api/assistant/notes/n1/bail";
const std::string cheminPresence = "/api/assistant/notes/n1/presence";

// Les notes rendues, dans l'ordre où "quorel.bailRelache" les annonce.
struct Relaches : QObject {
    // Repeats are kept, so comparing with a one-entry list shows that the release was announced,
    // and that it had been announced once at that point.
    QStringList notes;
    Relaches() {
        CentreNotifications::defaut().observer(BailNote::notificationRelache, this, [this](const QVariantMap& infos) {
            notes.append(infos.value(QStringLiteral("objet")).toString());
        });
    }
};

// The tests drive BailNote through api1 and api2 and move time with avancer. Requests still travel
// for real, so each effect of a response is polled for rather than read straight after the clock
// moves.
class BailNoteTest : public BancBail {
protected:
    // The current toast and the collaborative tokens live in shared objects that outlast a test.
    // Without this cleanup, a leftover toast could satisfy a check on courant(), and a leftover
    // token would lengthen the list compared in lesJetonsEnregistresParRole.
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        for (const auto& j : JetonsCollaboratifs::partage().jetons())
            JetonsCollaboratifs::partage().retirer(j);
    }
    // Polls the state rather than the request log: the double records a request before the client
    // has read the response, so a request count alone does not mean the state is up to date.
    bool attendreEtat(const BailNote& b, const Etat& e) {
        return Tests::attendreQue([&] { return b.etat() == e; });
    }
    // Waits for at least n requests. Where an exact number matters, the caller follows with
    // laisserPasser and an equality, so that one request too many has time to show up.
    bool attendreRequetes(const std::string& chemin, size_t n) {
        return Tests::attendreQue([&] { return requetesSur(chemin).size() >= n; });
    }
};

}  // namespace

// With no label given, the platform name stands in. The unknown state already allows writing: a
// lease that has asked for nothing does not lock the editor.
TEST_F(BailNoteTest, unBailNeuf) {
    BailNote b(std::nullopt, u"colonne"_qs, true);
    EXPECT_EQ(b.etat(), Etat::inconnu());
    EXPECT_EQ(b.libelle(), u"Linux");
    EXPECT_TRUE(b.peutEcrire());
    EXPECT_EQ(b.tenues(), 0);
    EXPECT_FALSE(b.acces() || b.projet());
}

// Follows one note through a full exchange: taken by the column, refused to the window, renewed by
// both, given back by the column, then picked up by the window without a new call to tenir.
TEST_F(BailNoteTest, deuxLieuxSePassentLaNote) {
    Relaches relaches;
    BailNote colonne(std::nullopt, u"colonne"_qs, false);
    BailNote fenetre(u"Linux · fenêtre"_qs, u"fenetre"_qs, false);

    Tests::attendre(colonne.tenir(u"n1"_qs, api1.get()));
    EXPECT_EQ(colonne.etat(), Etat::tenu());
    // ordered_json keeps insertion order, so comparing the dumps checks the order of the fields as
    // well as their values, and would also catch an extra one such as "force" on an ordinary take.
    EXPECT_EQ(corpsDe(requetesSur(cheminBail).back()).dump(),
              J({{"holder", colonne.jeton().toStdString()}, {"label", "Linux"}, {"kind", "edition"}}).dump());

    Tests::attendre(fenetre.tenir(u"n1"_qs, api2.get()));
    EXPECT_EQ(fenetre.etat(), Etat::ailleurs(u"Linux"_qs));
    EXPECT_FALSE(fenetre.peutEcrire());

    // Une écriture de la fenêtre, refusée avec le titulaire dans la phrase.
    const auto ecrite = issueDe(api2->enregistrerNote(&proprietaire, u"n1"_qs, u"x"_qs, fenetre.jeton(), std::nullopt));
    ASSERT_EQ(ecrite.statut(), 409);
    // Puts another name in the state first. The window was already at ailleurs("Linux"), so
    // without this step the check after perdu would pass even if perdu did nothing.
    fenetre.ceder(u"quelqu'un"_qs);
    fenetre.perdu(ecrite);
    EXPECT_EQ(fenetre.etat(), Etat::ailleurs(u"Linux"_qs));

    // Les deux renouvellent à 20 s, pas avant.
    const size_t avant = requetesSur(cheminBail).size();
    // Calling tenir again on a refused note asks at once, hence one more request. Virtual time has
    // not moved since the column's take, so both upkeeps fall due together at 20,000 ms: nothing
    // at 19,999, then two requests one millisecond later.
    Tests::attendre(fenetre.tenir(u"n1"_qs, api2.get()));
    const size_t apresReprise = requetesSur(cheminBail).size();
    EXPECT_EQ(apresReprise, avant + 1);
    avancer(19999);
    laisserPasser();
    EXPECT_EQ(requetesSur(cheminBail).size(), apresReprise);
    avancer(1);
    ASSERT_TRUE(attendreRequetes(cheminBail, apresReprise + 2));
    EXPECT_EQ(colonne.etat(), Etat::tenu());
    EXPECT_EQ(fenetre.etat(), Etat::ailleurs(u"Linux"_qs));

    // La colonne rend la note : la fenêtre la prend au renouvellement suivant.
    colonne.lacher();
    EXPECT_EQ(colonne.etat(), Etat::inconnu());
    // lacher changes the state at once but sends the release in the background. The announcement
    // comes after that exchange, so waiting for it makes the last logged request the release and
    // lets the store be read as emptied.
    ASSERT_TRUE(Tests::attendreQue([&] { return !relaches.notes.isEmpty(); }));
    EXPECT_EQ(relaches.notes, QStringList{u"n1"_qs});
    EXPECT_EQ(corpsDe(requetesSur(cheminBail).back()).dump(),
              J({{"holder", colonne.jeton().toStdString()}, {"kind", "edition"}, {"relacher", true}}).dump());
    EXPECT_TRUE(magasin("/baux/n1").is_null());
    const size_t apresRendu = requetesSur(cheminBail).size();
    avancer(20000);
    ASSERT_TRUE(attendreEtat(fenetre, Etat::tenu()));
    EXPECT_EQ(magasin("/baux/n1/holder"), "Linux · fenêtre");
    // Leaves time for a stray renewal from the column to arrive before counting. The single extra
    // request is the window's, which proves that lacher ended the column's upkeep.
    laisserPasser();
    EXPECT_EQ(requetesSur(cheminBail).size(), apresRendu + 1) << "la colonne ne renouvelle plus";
}

TEST_F(BailNoteTest, unRefusDAbordPuisLEntretienPrendLaNote) {
    serveur.deposer("/baux/n1", R"({"token":"autre","kind":"edition","holder":"Portable"})");
    BailNote b(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    EXPECT_EQ(b.etat(), Etat::ailleurs(u"Portable"_qs));
    // The lease disappears on the server side with no announcement in this program. The refused
    // lieu can learn of it through its own upkeep, which therefore has to keep running after a
    // refusal.
    serveur.deposer("/baux/n1", "null");
    avancer(20000);
    EXPECT_TRUE(attendreEtat(b, Etat::tenu()));
}

TEST_F(BailNoteTest, unRefusSansTitulaireEtUnEchecDeRenouvellement) {
    BailNote b(std::nullopt, u"colonne"_qs, false);
    // A refusal that names no holder still has to put something on screen, so the state falls back
    // to "un autre appareil".
    serveur.scripter("POST", cheminBail, {200, R"({"ok":false})"});
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    EXPECT_EQ(b.etat(), Etat::ailleurs(u"un autre appareil"_qs));
    // Un 409 ou une réponse illisible au renouvellement ne changent rien.
    for (ReponseScriptee r : {ReponseScriptee{409, R"({"message":"ouverte en modification sur X"})"},
                              ReponseScriptee{200, R"({"ok":"oui"})"}}) {
        const size_t n = requetesSur(cheminBail).size();
        serveur.scripter("POST", cheminBail, r);
        avancer(20000);
        ASSERT_TRUE(attendreRequetes(cheminBail, n + 1));
        // La réponse lue, la boucle réarme son attente : le tour suivant part d'elle.
        ASSERT_TRUE(Tests::attendreQue([&] { return horloge.echeanceDans(20000); }));
        // The 409 text names "X", yet the state keeps its earlier holder: a failed renewal is not
        // read the way perdu reads a refused write. The second reply has a string where "ok"
        // should be a boolean and is ignored too.
        EXPECT_EQ(b.etat(), Etat::ailleurs(u"un autre appareil"_qs)) << r.corps;
    }
}

TEST_F(BailNoteTest, uneReponseArriveeApresLeLacherNeChangeRien) {
    BailNote b(std::nullopt, u"colonne"_qs, false);
    ReponseScriptee lente{200,
                          R"({"ok":false,"titulaire":{"kind":"edition","holderLabel":"Portable","expiresAt":""}})"};
    // The delay opens a window between the request reaching the double and its reply being read.
    // Waiting for the request before calling lacher places the release inside that window.
    lente.delai = std::chrono::milliseconds(200);
    serveur.scripter("POST", cheminBail, lente);
    auto prise = b.tenir(u"n1"_qs, api1.get());
    ASSERT_TRUE(attendreRequetes(cheminBail, 1));
    b.lacher();
    Tests::attendre(std::move(prise));
    EXPECT_EQ(b.etat(), Etat::inconnu());
    // The late reply was a refusal, so the take is the sole request. When the late reply grants
    // the note instead, a release must follow, as the next test shows.
    EXPECT_EQ(requetesSur(cheminBail).size(), 1u) << "rien de tenu : rien à rendre";
}

// Une demande de la note encore en route quand le lieu la lâche : le service ne
// la traite que 300 ms plus tard, et la donne. Le rendu part après sa réponse
// (sinon personne ne tiendrait la note jusqu'à son expiration), et la réponse
// ne change plus rien à ce lieu.
TEST_F(BailNoteTest, uneDemandeEnRouteAuLacherPasseAvantLeRendu) {
    // The four moments at which a request can be in flight when the lieu lets go: a first take, a
    // renewal started by the clock, a forced take from an old client in collaborative mode, and a
    // take interrupted by ceder rather than lacher.
    enum class Quand { prise, renouvellement, repriseAuClientAncien, cessionPendantLaPrise };
    for (const Quand quand :
         {Quand::prise, Quand::renouvellement, Quand::repriseAuClientAncien, Quand::cessionPendantLaPrise}) {
        SCOPED_TRACE(static_cast<int>(quand));
        serveur.deposer("/baux", "{}");
        Relaches relaches;
        const bool collaboratif = quand == Quand::repriseAuClientAncien;
        BailNote b(std::nullopt, u"colonne"_qs, collaboratif);
        ReponseScriptee lente;
        lente.delai = std::chrono::milliseconds(300);
        // No body is scripted here: the double handles the request itself once the delay is over,
        // so the lease really is granted after the lieu has let go.
        lente.garderLaReponse = true;
        // Empty for the renewal, which the upkeep starts when the clock moves: the test has no
        // task of its own to await in that case.
        std::optional<QCoro::Task<>> demande;
        if (quand == Quand::renouvellement) {
            Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
            ASSERT_EQ(b.etat(), Etat::tenu());
        } else if (collaboratif) {
            // In collaborative mode tenir sends no lease request, so the old client's lease is
            // placed by hand and its lock is reported through poserVerrouAncien. The delayed
            // request is then the one sent by prendreLaMain.
            serveur.deposer("/baux/n1", R"({"token":"ancien","kind":"edition","holder":"Bureau"})");
            Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
            b.poserVerrouAncien(u"Bureau"_qs);
        }
        const size_t avant = requetesSur(cheminBail).size();
        serveur.scripter("POST", cheminBail, lente);
        if (quand == Quand::renouvellement)
            avancer(20000);
        else if (collaboratif)
            demande = b.prendreLaMain();
        else
            demande = b.tenir(u"n1"_qs, api1.get());
        // Makes sure the request has reached the double before letting go; otherwise the lieu
        // might drop a demand that had not left, and the overlap would not be tested.
        ASSERT_TRUE(attendreRequetes(cheminBail, avant + 1));

        if (quand == Quand::cessionPendantLaPrise)
            b.ceder(u"Linux · fenêtre"_qs);
        else
            b.lacher();
        // 100 ms falls well inside the 300 ms delay, so the reply is still pending. A release sent
        // too early would show here as a second request, and the late grant would then put the
        // lease back after it.
        laisserPasser(100);
        EXPECT_EQ(requetesSur(cheminBail).size(), avant + 1) << "le rendu attend la réponse";
        if (demande)
            Tests::attendre(std::move(*demande));
        ASSERT_TRUE(attendreRequetes(cheminBail, avant + 2));
        EXPECT_EQ(corpsDe(requetesSur(cheminBail).back())["relacher"], true);
        EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/baux/n1").is_null(); }));
        // In collaborative mode letting go also gives back the presence, once. In exclusive mode
        // the sign to wait for is the release announcement, which other lieux listen to.
        if (collaboratif) {
            EXPECT_EQ(requetesSur(cheminPresence).size(), 1u);
        } else {
            ASSERT_TRUE(Tests::attendreQue([&] { return !relaches.notes.isEmpty(); }));
            EXPECT_EQ(relaches.notes, QStringList{u"n1"_qs});
        }
        // The late grant must not bring the state back to tenu: after lacher it stays unknown, and
        // after ceder it keeps the name that was handed over.
        EXPECT_EQ(b.etat(),
                  quand == Quand::cessionPendantLaPrise ? Etat::ailleurs(u"Linux · fenêtre"_qs) : Etat::inconnu());
        // Les requêtes finies (chacune garde une échéance), plus rien n'attend.
        EXPECT_TRUE(Tests::attendreQue([&] { return horloge.enAttente() == 0; }))
            << "aucun entretien d'une note lâchée";
        // Empties the request log so that the next round's counts and its last request belong to
        // that round alone.
        serveur.oublierRequetes();
    }
}

// Taking the same note again is counted in tenues() but releases nothing. Taking another note
// gives back the previous one, even when the new one turns out to be refused.
TEST_F(BailNoteTest, tenirUneNoteOuUneAutre) {
    Relaches relaches;
    BailNote b(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    EXPECT_EQ(b.tenues(), 2);
    for (const auto& r : requetesSur(cheminBail))
        EXPECT_FALSE(corpsDe(r).contains("relacher"));

    Tests::attendre(b.tenir(u"n2"_qs, api1.get()));
    ASSERT_TRUE(Tests::attendreQue([&] { return !relaches.notes.isEmpty(); }));
    EXPECT_EQ(relaches.notes, QStringList{u"n1"_qs});
    EXPECT_TRUE(magasin("/baux/n1").is_null());
    EXPECT_EQ(b.etat(), Etat::tenu());
    EXPECT_EQ(b.noteTenue(), u"n2"_qs);

    // Ailleurs, puis une autre note : rien à rendre.
    serveur.deposer("/baux/n1", R"({"token":"autre","holder":"Portable"})");
    // b holds n2 and asks for n1, which "Portable" has. The refusal does not cancel the release of
    // n2, so the lieu ends up with neither lease.
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    // Le rendu de n2 part en tâche de fond : on compte après son annonce.
    ASSERT_TRUE(Tests::attendreQue([&] { return relaches.notes.size() == 2; }));
    const size_t n = requetesSur("/api/assistant/notes/n2/bail").size();
    EXPECT_EQ(relaches.notes.last(), u"n2"_qs);
    EXPECT_EQ(b.etat(), Etat::ailleurs(u"Portable"_qs));
    // The second call checks that letting go twice is harmless. As n1 was refused, there is no
    // lease to give back: no third announcement, and the last request on n1 is still the take.
    b.lacher();
    b.lacher();
    laisserPasser();
    EXPECT_EQ(b.etat(), Etat::inconnu());
    EXPECT_EQ(relaches.notes.size(), 2);
    EXPECT_EQ(requetesSur("/api/assistant/notes/n2/bail").size(), n);
    EXPECT_EQ(requetesSur(cheminBail).back().corps.find("relacher"), std::string::npos);
}

// Un rendu refusé s'annonce aussi : les autres lieux retentent de tenir la note.
TEST_F(BailNoteTest, unRenduRefuseSAnnonceAussi) {
    Relaches relaches;
    BailNote b(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    ASSERT_EQ(b.etat(), Etat::tenu());
    const size_t n = requetesSur(cheminBail).size();
    // This scripted failure answers the release, the next request on that path. The lieu has let
    // go whatever the service replies, so its state is unknown and the announcement still goes
    // out.
    serveur.scripter("POST", cheminBail, {500, R"({"message":"Indisponible."})"});
    b.lacher();
    ASSERT_TRUE(attendreRequetes(cheminBail, n + 1));
    EXPECT_EQ(corpsDe(requetesSur(cheminBail).back())["relacher"], true);
    ASSERT_TRUE(Tests::attendreQue([&] { return !relaches.notes.isEmpty(); }));
    EXPECT_EQ(relaches.notes, QStringList{u"n1"_qs});
    EXPECT_EQ(b.etat(), Etat::inconnu());
}

TEST_F(BailNoteTest, laSessionPerdueSuspendLEntretien) {
    BailNote b(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    // With the flag raised, the turn due at 20 s sends nothing, which leaves the initial take
    // alone in the log. The upkeep is paused rather than ended: once the flag is lowered, the next
    // period renews without a new tenir.
    SessionPerdue::lever();
    avancer(20000);
    laisserPasser();
    EXPECT_EQ(requetesSur(cheminBail).size(), 1u);
    SessionPerdue::baisser();
    avancer(20000);
    EXPECT_TRUE(attendreRequetes(cheminBail, 2));
}

// Destroying the lease stops its upkeep and leaves no deadline waiting on the clock, but sends no
// release: the one request is the take. An owner that wants the note given back must call lacher
// first.
TEST_F(BailNoteTest, unBailDetruitArreteSonEntretien) {
    auto b = std::make_unique<BailNote>(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(b->tenir(u"n1"_qs, api1.get()));
    b.reset();
    avancer(20000);
    laisserPasser();
    EXPECT_EQ(requetesSur(cheminBail).size(), 1u);
    EXPECT_EQ(horloge.enAttente(), 0);
}

TEST_F(BailNoteTest, leRefusDUneEcriture) {
    struct Cas {
        const char* nom;
        bool collaboratif;
        int statut;
        const char* message;
        std::optional<Etat> attendu;  // nullopt : inchangé
    };
    const QString ancien = u"Bureau (version précédente de l'application)"_qs;
    // The holder is what follows "ouverte en modification sur", stripped of spaces and full stops
    // at both ends: " . Tablette .. " gives "Tablette". In exclusive mode a 409 without a usable
    // name still means held elsewhere, while a 403 changes nothing. In collaborative mode the
    // refusal counts when the old-version suffix comes after the marker.
    const Cas cas[] = {
        {"exclusif, titulaire nommé", false, 409, "Cette note est ouverte en modification sur Mac du bureau.",
         Etat::ailleurs(u"Mac du bureau"_qs)},
        {"exclusif, rogné", false, 409, "La note est ouverte en modification sur  . Tablette .. ",
         Etat::ailleurs(u"Tablette"_qs)},
        {"exclusif, sans marqueur", false, 409, "Conflit.", Etat::ailleurs(u"un autre appareil"_qs)},
        {"exclusif, titulaire vide", false, 409, "Cette note est ouverte en modification sur . ",
         Etat::ailleurs(u"un autre appareil"_qs)},
        {"exclusif, 403", false, 403, "Cette note est ouverte en modification sur Mac.", std::nullopt},
        {"collaboratif, client ancien", true, 409,
         "La note est ouverte en modification sur Bureau (version précédente de l'application).",
         Etat::ailleurs(ancien)},
        {"collaboratif, sans suffixe", true, 409, "La note est ouverte en modification sur Bureau.", std::nullopt},
        // Un titulaire sans nom, le suffixe collé au marqueur : tenue ailleurs, le suffixe seul.
        {"collaboratif, titulaire vide", true, 409,
         "La note est ouverte en modification sur  (version précédente de l'application).",
         Etat::ailleurs(BailNote::suffixeAncien)},
        {"collaboratif, suffixe avant le marqueur", true, 409,
         " (version précédente de l'application) ouverte en modification sur Bureau", std::nullopt},
    };
    for (const auto& c : cas) {
        BailNote b(std::nullopt, u"colonne"_qs, c.collaboratif);
        const J corps{{"message", c.message}, {"code", "bail_perdu"}};
        serveur.scripter("PUT", "/api/assistant/notes/n1", {c.statut, corps.dump()});
        const auto ecrite = issueDe(api1->enregistrerNote(&proprietaire, u"n1"_qs, u"x"_qs, u"j"_qs, std::nullopt));
        ASSERT_EQ(ecrite.statut(), c.statut) << c.nom;
        b.perdu(ecrite);
        // Each lease here is fresh, so an unchanged state is the unknown one.
        EXPECT_EQ(b.etat(), c.attendu.value_or(Etat::inconnu())) << c.nom;
    }
}

TEST_F(BailNoteTest, peutEcrireSelonLAccesEtLEtat) {
    auto acces = [](const char* json) { return Json::decoder<AccesDeNote>(QByteArray(json)); };
    struct Cas {
        const char* acces;
        Etat etat;
        bool attendu;
    };
    // Ownership outranks the mode: an owner in "lecture" may write, but not while the note is held
    // elsewhere. An editor needs "ecriture", and holding the note does not make up for
    // "commentaire".
    const Cas cas[] = {
        {R"({"role":"proprietaire","mode":"lecture"})", Etat::tenu(), true},
        {R"({"role":"proprietaire","mode":"lecture"})", Etat::ailleurs(u"X"_qs), false},
        {R"({"role":"editeur","mode":"commentaire"})", Etat::tenu(), false},
        {R"({"role":"editeur","mode":"lecture"})", Etat::inconnu(), false},
        {R"({"role":"editeur","mode":"ecriture"})", Etat::inconnu(), true},
    };
    for (const auto& c : cas) {
        BailNote b(std::nullopt, u"colonne"_qs, true);
        b.poserAcces(acces(c.acces));
        // Reaches the wanted state without the server: in collaborative mode, lifting the old
        // client's lock gives tenu, and ceder gives ailleurs. The ASSERT below confirms the
        // starting point before peutEcrire is judged.
        if (c.etat == Etat::tenu())
            b.poserVerrouAncien(std::nullopt);
        else if (c.etat.cas == Etat::Cas::ailleurs)
            b.ceder(c.etat.titulaire);
        ASSERT_EQ(b.etat(), c.etat);
        EXPECT_EQ(b.peutEcrire(), c.attendu) << c.acces;
    }
}

TEST_F(BailNoteTest, lAccesEtLeProjetNeSePublientQuAuChangement) {
    BailNote b(std::nullopt, u"colonne"_qs, true);
    int acces = 0, projets = 0;
    QObject::connect(&b, &BailNote::accesChange, [&] { ++acces; });
    QObject::connect(&b, &BailNote::projetChange, [&] { ++projets; });
    b.poserAcces(std::nullopt);
    b.poserAcces(AccesDeNote{});
    b.poserAcces(AccesDeNote{});
    b.poserProjet(ProjetDeNote{u"p"_qs});
    b.poserProjet(ProjetDeNote{u"p"_qs});
    b.poserProjet(std::nullopt);
    // Setting an absent access to absent is silent, the first AccesDeNote{} counts 1, and its
    // equal is silent again. For the project, "p" counts 1, the repeat nothing, and going back to
    // absent makes 2.
    EXPECT_EQ(acces, 1);
    EXPECT_EQ(projets, 2);
}

TEST_F(BailNoteTest, leModeCollaboratif) {
    BailNote b(std::nullopt, u"fenetre"_qs, true);
    int changements = 0;
    QObject::connect(&b, &BailNote::etatChange, [&] { ++changements; });
    // Collaborative mode takes no exclusive lease: tenir registers the token among this device's
    // collaborative ones and leaves the state unknown, with nothing sent on the lease path now or
    // after a full period.
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    EXPECT_TRUE(JetonsCollaboratifs::partage().jetons().contains(b.jeton()));
    EXPECT_EQ(b.etat(), Etat::inconnu());
    EXPECT_TRUE(requetesSur(cheminBail).empty());
    avancer(20000);
    laisserPasser(50);
    EXPECT_TRUE(requetesSur(cheminBail).empty()) << "aucun entretien";

    b.poserVerrouAncien(u"Bureau"_qs);
    // The same lock reported twice signals one change, so a repeated report does not disturb the
    // listeners.
    b.poserVerrouAncien(u"Bureau"_qs);
    EXPECT_EQ(b.etat(), Etat::ailleurs(u"Bureau (version précédente de l'application)"_qs));
    EXPECT_EQ(changements, 1);
    b.poserVerrouAncien(std::nullopt);
    EXPECT_EQ(b.etat(), Etat::tenu());

    // La main reprise au client ancien, puis rendue avec la présence.
    serveur.deposer("/baux/n1", R"({"token":"ancien","holder":"Bureau"})");
    b.poserVerrouAncien(u"Bureau"_qs);
    int prises = 0;
    // The hook runs once the hand has been taken, so the owner of the lease can react; the count
    // checks that it runs a single time.
    b.surPriseDeMain = [&] { ++prises; };
    Tests::attendre(b.prendreLaMain());
    EXPECT_EQ(b.etat(), Etat::tenu());
    EXPECT_EQ(prises, 1);
    EXPECT_EQ(corpsDe(requetesSur(cheminBail).back())["force"], true);
    const QString jeton = b.jeton();
    b.lacher();
    EXPECT_FALSE(JetonsCollaboratifs::partage().jetons().contains(jeton));
    // Two lease requests: the forced take from the old client, then its release. A collaborative
    // lieu has a lease to give back here because it took one by force; the presence goes with it,
    // under the same token.
    ASSERT_TRUE(attendreRequetes(cheminBail, 2));
    EXPECT_EQ(corpsDe(requetesSur(cheminPresence).back()).dump(),
              J({{"holder", jeton.toStdString()}, {"relacher", true}}).dump());
    EXPECT_EQ(corpsDe(requetesSur(cheminBail).back())["relacher"], true);
    // La doublure note la requête avant de la traiter : le bail s'efface juste après.
    EXPECT_TRUE(Tests::attendreQue([&] { return magasin("/baux/n1").is_null(); }));
}

TEST_F(BailNoteTest, sansBailAncienLeLacherNeRendQueLaPresence) {
    BailNote b(std::nullopt, u"fenetre"_qs, true);
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    b.lacher();
    ASSERT_TRUE(attendreRequetes(cheminPresence, 1));
    // Gives an unwanted lease release time to arrive before the path is declared empty.
    laisserPasser();
    EXPECT_TRUE(requetesSur(cheminBail).empty());
}

TEST_F(BailNoteTest, uneRepriseRefuseeOuEchoueeSeDitDansUnMessage) {
    struct Cas {
        ReponseScriptee reponse;
        QString message;
    };
    // A refusal produces a sentence naming the holder, or "un autre appareil" when the reply names
    // none. A failure of the service shows its own message unchanged.
    const Cas cas[] = {
        {{200, R"({"ok":false,"titulaire":{"kind":"edition","holderLabel":"Bureau","expiresAt":""}})"},
         u"La main n'a pas pu être prise : la note est aussi ouverte sur Bureau."_qs},
        {{200, R"({"ok":false})"},
         u"La main n'a pas pu être prise : la note est aussi ouverte sur un autre appareil."_qs},
        {{500, R"({"message":"Panne du service."})"}, u"Panne du service."_qs},
    };
    for (const auto& c : cas) {
        // Closes the previous round's toast, which would otherwise satisfy the check that one is
        // present.
        Toasts::partage().fermer();
        BailNote b(std::nullopt, u"fenetre"_qs, true);
        Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
        b.poserVerrouAncien(u"Bureau"_qs);
        const Etat avant = b.etat();
        serveur.scripter("POST", cheminBail, c.reponse);
        Tests::attendre(b.prendreLaMain());
        ASSERT_TRUE(Toasts::partage().courant()) << c.reponse.corps;
        EXPECT_EQ(Toasts::partage().courant()->texte, c.message);
        EXPECT_EQ(b.etat(), avant);
        b.lacher();
    }
}

// In exclusive mode taking the hand reuses the running upkeep instead of starting another. The
// count shows it: refused take, forced take, one renewal after 20 s, so 3 requests; a second loop
// would make 4.
TEST_F(BailNoteTest, laPriseDeMainExclusiveEstUnRenouvellementForce) {
    serveur.deposer("/baux/n1", R"({"token":"autre","holder":"Portable"})");
    BailNote b(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    ASSERT_EQ(b.etat(), Etat::ailleurs(u"Portable"_qs));
    Tests::attendre(b.prendreLaMain());
    EXPECT_EQ(b.etat(), Etat::tenu());
    EXPECT_EQ(corpsDe(requetesSur(cheminBail).back())["force"], true);
    EXPECT_FALSE(Toasts::partage().courant());
    // Un seul entretien : un renouvellement par période.
    avancer(20000);
    ASSERT_TRUE(attendreRequetes(cheminBail, 3));
    laisserPasser();
    EXPECT_EQ(requetesSur(cheminBail).size(), 3u);
}

// Deux lieux de ce programme sur n1 (et un troisième sur n2) : la colonne
// prend la main à la fenêtre. La fenêtre écrit d'abord ce qu'elle a en
// attente, tant qu'elle tient encore le bail, puis se sait aussitôt en
// lecture seule, sans renouvellement ni écriture refusée. Une prise qui échoue
// ne lui dit rien ; un lieu sur une autre note n'en sait rien.
TEST_F(BailNoteTest, laMainPriseDansCeProgrammeSeDitAussitotAuxAutresLieux) {
    for (const bool priseRefusee : {false, true}) {
        SCOPED_TRACE(priseRefusee);
        serveur.oublierScripts();
        serveur.deposer("/baux", "{}");
        BailNote fenetre(u"Linux · fenêtre"_qs, u"fenetre"_qs, false);
        BailNote colonne(std::nullopt, u"colonne"_qs, false);
        BailNote autreNote(u"Linux · fenêtre"_qs, u"fenetre"_qs, false);
        // The order matters: the window must take n1 first so that the column is refused and has a
        // hand to take. The third lieu sits on n2 to show that the exchange stays within one note.
        Tests::attendre(fenetre.tenir(u"n1"_qs, api2.get()));
        Tests::attendre(colonne.tenir(u"n1"_qs, api1.get()));
        Tests::attendre(autreNote.tenir(u"n2"_qs, api2.get()));
        ASSERT_EQ(fenetre.etat(), Etat::tenu());
        ASSERT_EQ(colonne.etat(), Etat::ailleurs(u"Linux · fenêtre"_qs));
        // Ce que la fenêtre tenait encore quand elle a écrit ce qui attendait.
        std::vector<std::string> titulaires;
        // Records whose token the server holds at the moment the window writes its pending text.
        // Finding the window's own token shows that the hook ran before the forced take was
        // handled; a later write would have been refused.
        fenetre.avantDeCeder = [&]() -> QCoro::Task<> {
            titulaires.push_back(magasin("/baux/n1/token").get<std::string>());
            co_return;
        };
        bool autreVidee = false;
        autreNote.avantDeCeder = [&]() -> QCoro::Task<> {
            autreVidee = true;
            co_return;
        };
        if (priseRefusee)
            serveur.scripter("POST", cheminBail, {500, R"({"message":"Panne."})"});
        const size_t avant = requetesSur(cheminBail).size();

        Tests::attendre(colonne.prendreLaMain());
        EXPECT_EQ(titulaires, std::vector<std::string>{fenetre.jeton().toStdString()});
        EXPECT_FALSE(autreVidee);
        EXPECT_EQ(requetesSur(cheminBail).size(), avant + 1) << "la prise seule, la fenêtre ne demande rien";
        EXPECT_EQ(autreNote.etat(), Etat::tenu());
        if (priseRefusee) {
            EXPECT_EQ(colonne.etat(), Etat::ailleurs(u"Linux · fenêtre"_qs));
            // The hook has already run when the take fails, but the window keeps its lease and is
            // not told of any loss. Saving what was pending therefore must not change its state by
            // itself.
            EXPECT_EQ(fenetre.etat(), Etat::tenu());
        } else {
            EXPECT_EQ(colonne.etat(), Etat::tenu());
            EXPECT_EQ(fenetre.etat(), Etat::ailleurs(u"Linux"_qs));
            EXPECT_FALSE(fenetre.peutEcrire());
        }
        fenetre.lacher();
        colonne.lacher();
        autreNote.lacher();
    }
}

// La note ouverte dans la colonne est déjà dans sa fenêtre : la colonne la
// cède avant de l'avoir jamais tenue. « Prendre la main » la lui donne quand
// même ; sans la note ni le client, la prise ne demandait rien et ne disait rien.
TEST_F(BailNoteTest, uneColonneQuiCedeAvantDAvoirTenuReprendLaMain) {
    serveur.deposer("/baux", "{}");
    BailNote fenetre(u"Linux · fenêtre"_qs, u"fenetre"_qs, false);
    BailNote colonne(std::nullopt, u"colonne"_qs, false);
    Tests::attendre(fenetre.tenir(u"n1"_qs, api2.get()));
    ASSERT_EQ(fenetre.etat(), Etat::tenu());
    // The column has not called tenir, so ceder is also given the note and the client.
    // prendreLaMain needs both to know what to ask for and through whom.
    colonne.ceder(u"Linux · fenêtre"_qs, u"n1"_qs, api1.get());
    EXPECT_EQ(colonne.etat(), Etat::ailleurs(u"Linux · fenêtre"_qs));
    EXPECT_FALSE(colonne.peutEcrire());

    Tests::attendre(colonne.prendreLaMain());
    EXPECT_EQ(colonne.etat(), Etat::tenu());
    EXPECT_EQ(magasin("/baux/n1/holder"), "Linux");
    EXPECT_EQ(fenetre.etat(), Etat::ailleurs(u"Linux"_qs));
    fenetre.lacher();
    colonne.lacher();
}

TEST_F(BailNoteTest, passerEnCollaboratifRendLeBailExclusif) {
    Relaches relaches;
    BailNote b(std::nullopt, u"colonne"_qs, false);
    const QString persiste = b.jeton();
    Tests::attendre(b.tenir(u"n1"_qs, api1.get()));
    ASSERT_EQ(b.etat(), Etat::tenu());
    Tests::attendre(b.choisirLeMode(true));
    EXPECT_TRUE(b.collaboratif());
    // The collaborative token differs from the one stored for the role, and the exclusive lease is
    // given back under way, so the two modes do not write under one identity.
    EXPECT_NE(b.jeton(), persiste);
    EXPECT_TRUE(JetonsCollaboratifs::partage().jetons().contains(b.jeton()));
    EXPECT_EQ(b.etat(), Etat::inconnu());
    // The note stays attached although the lease is gone. Returning to exclusive mode relies on it
    // to take the lease again without another call to tenir.
    EXPECT_EQ(b.noteTenue(), u"n1"_qs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !relaches.notes.isEmpty(); }));
    EXPECT_EQ(requetesSur(cheminBail).size(), 2u) << "la prise puis le rendu, rien de plus";

    // Et retour : le jeton enregistré du rôle revient.
    Tests::attendre(b.choisirLeMode(false));
    EXPECT_EQ(b.jeton(), persiste);
    EXPECT_EQ(b.etat(), Etat::tenu());
    b.lacher();
}

// Le bail de l'enregistrement que ce programme force toutes les 20 s, avec un
// jeton à lui, et le bail de sa fenêtre de note, dans les deux modes : la
// fenêtre garde la note, et ses écritures passent.
TEST_F(BailNoteTest, lEnregistrementDuProgrammeLaisseLaNoteASaFenetre) {
    // The recorder's own request: its own token, kind "enregistrement", forced. The differing kind
    // is what lets it sit beside the window's "edition" lease where a forced edition take would
    // evict it.
    const API::DemandeBail enregistrement{u"jeton-de-l-enregistreur"_qs, u"Linux"_qs, u"enregistrement"_qs, true,
                                          std::nullopt};
    for (const bool collaboratif : {false, true}) {
        SCOPED_TRACE(collaboratif ? "collaboratif" : "exclusif");
        ASSERT_TRUE(issueDe(api1->prendreBail(&proprietaire, u"n1"_qs, enregistrement)));
        BailNote fenetre(u"Linux · fenêtre"_qs, u"fenetre"_qs, collaboratif);
        QList<Etat> vus;
        // Collects every published state, so a brief passage through ailleurs fails the test even
        // if the final state is right.
        QObject::connect(&fenetre, &BailNote::etatChange, [&] { vus.append(fenetre.etat()); });
        Tests::attendre(fenetre.tenir(u"n1"_qs, api1.get()));
        for (int tour = 0; tour < 3; ++tour) {
            ASSERT_TRUE(issueDe(api1->prendreBail(&proprietaire, u"n1"_qs, enregistrement)));
            avancer(20000);
            laisserPasser();
        }
        for (const Etat& e : vus)
            EXPECT_NE(e.cas, Etat::Cas::ailleurs) << e.titulaire.toStdString();
        EXPECT_TRUE(fenetre.peutEcrire());
        const auto ecrite =
            issueDe(api1->enregistrerNote(&proprietaire, u"n1"_qs, u"Bonjour"_qs, fenetre.jeton(), std::nullopt));
        EXPECT_TRUE(ecrite) << ecrite.statut() << " " << ecrite.corps().value_or(QString()).toStdString();
        EXPECT_EQ(magasin("/notes/n1/text"), "Bonjour");
        fenetre.lacher();
        // Resets the text so that the second mode proves its own write and does not find the
        // "Bonjour" left by the first.
        serveur.deposer("/notes/n1/text", R"("")");
    }
}

TEST_F(BailNoteTest, lesJetonsEnregistresParRole) {
    auto& defauts = Defauts::standard();
    EXPECT_FALSE(BailNote::jetonsDeCetAppareil());

    BailNote colonne(std::nullopt, u"colonne"_qs, false);
    // An exclusive lease stores its token under "quorel.bail." followed by its role, which is why
    // a new BailNote with the same role gets the same token. A collaborative one gets a token of
    // its own.
    EXPECT_EQ(defauts.texte(u"quorel.bail.colonne"_qs), colonne.jeton());
    EXPECT_EQ(BailNote(std::nullopt, u"colonne"_qs, false).jeton(), colonne.jeton())
        << "gardé d'un lancement à l'autre";
    EXPECT_NE(BailNote(std::nullopt, u"colonne"_qs, true).jeton(), colonne.jeton());

    // An empty entry is skipped when the device's tokens are listed, and building a lease for that
    // role then replaces it with a real token.
    defauts.ecrire(u"quorel.bail.fenetre"_qs, QString());
    EXPECT_EQ(BailNote::jetonsDeCetAppareil(), QStringList{colonne.jeton()}) << "un jeton vide compte pour absent";
    BailNote fenetre(std::nullopt, u"fenetre"_qs, false);
    EXPECT_FALSE(fenetre.jeton().isEmpty());
    BailNote editeur(std::nullopt, u"editeur"_qs, false);

    QStringList collaboratifs;
    for (int i = 0; i < 7; ++i)
        collaboratifs.append(u"c%1"_qs.arg(i));
    for (const auto& j : collaboratifs)
        JetonsCollaboratifs::partage().ajouter(j);
    JetonsCollaboratifs::partage().ajouter(colonne.jeton());
    JetonsCollaboratifs::partage().ajouter(u"c0"_qs);
    // Role tokens come first, in the order editeur, colonne, fenetre, whatever order they were
    // created in. Of c0 to c6, the first five follow, which makes eight entries; c5 and c6 are
    // left out, and adding c0 again neither repeats nor moves it.
    const QStringList attendu =
        QStringList{editeur.jeton(), colonne.jeton(), fenetre.jeton()} + collaboratifs.mid(0, 5);
    EXPECT_EQ(BailNote::jetonsDeCetAppareil(), attendu);
    for (const auto& j : collaboratifs + QStringList{colonne.jeton()})
        JetonsCollaboratifs::partage().retirer(j);
    // c0 was added twice and removed once, so an empty list also shows that a token is stored a
    // single time.
    EXPECT_TRUE(JetonsCollaboratifs::partage().jetons().isEmpty());
}
