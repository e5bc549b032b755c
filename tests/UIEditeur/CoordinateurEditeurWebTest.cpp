// Le pont de la page de l'éditeur sur la doublure de la vue web : la table
// d'acceptation des messages, les poses, la charge de collaboration, les
// messages de la collaboration, le curseur, les ids de bloc, les entrées du
// transport (corps relus en JSON) et la purge avant de partir.

#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Editeur/TransportCollab.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Editeur/CoordinateurEditeurWeb.h"
#include "UI/Theme.h"
#include "tests/UIEditeur/BancEditeurWeb.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

using Plateforme::MessageDePage;

using BancEditeurWeb::baseDEssai;

namespace {

// Le transport tel que le pont le voit : il note ce que la page lui transmet.
class TransportEnMemoire final : public TransportCollab {
public:
    // Finishes at once with success, so the waits seen in these tests come from the page's own
    // purge and not from the transport.
    QCoro::Task<bool> purger() override { co_return true; }
    void battreBientot() override {}
    void brancher(BailNote*, API*) override {}
    void reserver(const QString& note, const QList<BlocDeclare>& blocs, const std::optional<QString>& depuis) override {
        reservations.append({note, blocs, depuis});
    }
    // The sending page is kept apart as a bare pointer: it is compared with the bridge's own page
    // and is not owned here.
    void envoyer(const QString& note, qint64 seq, const QByteArray& operations, PageCollab* par) override {
        envois.append({note, seq, operations});
        dernierePage = par;
    }
    void conflit(qint64 nombre, qint64 copies) override { conflits.append({nombre, copies}); }
    void terminerLesPurges(bool ok) override { finsDePurge.append(ok); }
    // A plain slot that the bridge fills and empties: the tests read it back to see that the page
    // is registered once ready and withdrawn after a purge.
    PageCollab* page() const override { return page_; }
    void poserPage(PageCollab* p) override { page_ = p; }

    struct Reservation {
        QString note;
        QList<BlocDeclare> blocs;
        std::optional<QString> depuis;
    };
    struct Envoi {
        QString note;
        qint64 seq;
        QByteArray operations;
    };
    QList<Reservation> reservations;
    QList<Envoi> envois;
    QList<QPair<qint64, qint64>> conflits;
    QList<bool> finsDePurge;
    PageCollab* dernierePage = nullptr;
    PageCollab* page_ = nullptr;
};

// The default sender of jouer. It has to match the scheme, host and port of the loaded page, or
// the bridge drops the message before reading it.
const QString origine = QStringLiteral("http://127.0.0.1:8123");

// Sets a bridge between an in-memory web view and an in-memory transport. SetUp stops with the
// page loaded but not yet ready; a test then plays the page's messages with jouer, starting with
// pret, and reads the effects in vue.scripts, in the transport's lists or in the lists filled by
// the callbacks.
class CoordinateurTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock and the clipboard are installed by address while they belong to the fixture,
        // so TearDown has to remove them before these members die.
        Plateforme::Horloge::installer(&horloge);
        Plateforme::PressePapiers::installer(&pressePapiers);
        Toasts::partage().fermer();
        entrees.base = baseDEssai;
        entrees.texte = u"Bonjour"_qs;
        entrees.noteOuverte = u"n1"_qs;
        entrees.transport = &transport;
        entrees.pose = [this](const QString& t) { poses.append(t); };
        QObject::connect(&pont, &EditeurNoteWeb::texteChange, [this](const QString& t) { textes.append(t); });
        QObject::connect(&pont, &EditeurNoteWeb::curseurServi, [this](int n) { curseurs.append(n); });
        // Posing starts the loading and finir() completes it. No script has left at this stage,
        // because the bridge still waits for the page to say it is ready.
        pont.poser(entrees);
        vue.finir();
    }
    void TearDown() override {
        Plateforme::PressePapiers::installer(nullptr);
        Plateforme::Horloge::installer(nullptr);
    }

    // Goes through real JSON bytes, so the bridge's own parsing is tested as well. The last two
    // parameters let a test pretend to be another origin or a secondary frame.
    void jouer(const QJsonObject& o, const QString& depuis = origine, bool principal = true) {
        vue.jouer({QJsonDocument(o).toJson(QJsonDocument::Compact), depuis, principal});
    }
    void pret(bool collab) { jouer({{u"type"_qs, u"pret"_qs}, {u"collab"_qs, collab}}); }
    // La charge de la dernière pose complète.
    QJsonObject dernierePose() const {
        // Walks back from the newest script, as other calls may follow the pose. The prefix is 28
        // characters long and 4 more are cut at the end: a script of 100 characters leaves 68, a
        // JSON array whose first item is the charge. With no pose at all the object is empty, so
        // the checks fail without a crash.
        for (auto it = vue.scripts.crbegin(); it != vue.scripts.crend(); ++it)
            if (it->startsWith(u"window.quorelEditeur?.poser("_qs)) {
                const QString json = it->mid(28, it->size() - 28 - 4);
                return QJsonDocument::fromJson(json.toUtf8()).array().at(0).toObject();
            }
        return {};
    }
    // The charge is posed before the page says it is ready, so the pose made at that moment
    // already carries it and collaboration is open on return.
    void collaborer() {
        entrees.collab = ChargeCollabMac{4, u"n1"_qs, u"a1"_qs, u"v2"_qs, u"jeton"_qs};
        pont.poser(entrees);
        pret(true);
    }

    // The order of declaration matters: members die in reverse, so the bridge goes before the
    // transport and the view it points to.
    Plateforme::HorlogeVirtuelle horloge;
    Plateforme::PressePapiersEnMemoire pressePapiers;
    Plateforme::VueWebEnMemoire vue;
    TransportEnMemoire transport;
    CoordinateurEditeurWeb pont{&vue};
    EntreesEditeurNoteWeb entrees;
    QStringList poses;
    QStringList textes;
    QList<int> curseurs;
};

}  // namespace

// A message counts if it comes from the main frame and if scheme, host and effective port agree.
// For https without a port the effective one is 443, so ":443" passes and ":8443" does not. The
// case of the host is ignored. An opaque "null" origin is refused, and so is file, even facing a
// file page.
TEST(AccepteMessage, cadrePrincipalSchemaHoteEtPortEffectif) {
    const struct {
        const char* adresse;
        const char* origine;
        bool principal;
        bool accepte;
    } cas[] = {
        {"http://127.0.0.1:8123/editeur-note", "http://127.0.0.1:8123", true, true},
        {"http://127.0.0.1:8123/editeur-note", "http://127.0.0.1:8123", false, false},
        {"http://127.0.0.1:8123/editeur-note", "https://127.0.0.1:8123", true, false},
        {"http://127.0.0.1:8123/editeur-note", "http://localhost:8123", true, false},
        {"http://127.0.0.1:8123/editeur-note", "http://127.0.0.1:8124", true, false},
        // Sans port dans l'adresse : le port effectif du schéma, pas n'importe lequel.
        {"https://quorel.example/editeur-note", "https://quorel.example", true, true},
        {"https://quorel.example/editeur-note", "https://quorel.example:443", true, true},
        {"https://quorel.example/editeur-note", "https://quorel.example:8443", true, false},
        {"https://quorel.example/editeur-note", "http://quorel.example", true, false},
        {"https://quorel.example/editeur-note", "https://QUOREL.example", true, true},
        {"https://quorel.example/editeur-note", "null", true, false},
        {"file:///tmp/editeur-note", "file://", true, false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(CoordinateurEditeurWeb::accepte({"{}", QString::fromUtf8(c.origine), c.principal},
                                                  QUrl(QString::fromUtf8(c.adresse))),
                  c.accepte)
            << c.adresse << " ← " << c.origine << (c.principal ? "" : " (cadre secondaire)");
}

// The lengths stand on both sides of the limits: 5 refused, 6 and 16 accepted, 17 refused. Then
// come an upper-case letter and a hyphen, each in an id of valid length.
TEST(IdDeBloc, sixASeizeMinusculesOuChiffres) {
    EXPECT_FALSE(CoordinateurEditeurWeb::idDeBlocValide(u"abcd1"_qs));
    EXPECT_TRUE(CoordinateurEditeurWeb::idDeBlocValide(u"abcd12"_qs));
    EXPECT_TRUE(CoordinateurEditeurWeb::idDeBlocValide(u"abcdefgh12345678"_qs));
    EXPECT_FALSE(CoordinateurEditeurWeb::idDeBlocValide(u"abcdefgh123456789"_qs));
    EXPECT_FALSE(CoordinateurEditeurWeb::idDeBlocValide(u"abcDef12"_qs));
    EXPECT_FALSE(CoordinateurEditeurWeb::idDeBlocValide(u"abc-ef12"_qs));
    // An accepted id is written between quotes in the allerAuBloc script; this one would close the
    // quote and the call.
    EXPECT_FALSE(CoordinateurEditeurWeb::idDeBlocValide(u"abc');x('"_qs));
}

// The body is parsed and written again, not passed along: the spaces of the input are gone from
// the result, and what reaches the page is known to be a JSON object.
TEST(CorpsPourLaPage, seulUnObjetJsonRelu) {
    EXPECT_EQ(CoordinateurEditeurWeb::corpsPourLaPage(u"distant"_qs, R"( {"seq": 3, "texte":"a"} )"),
              R"({"seq":3,"texte":"a"})");
    // Du script déguisé en réponse n'est jamais évalué.
    EXPECT_EQ(CoordinateurEditeurWeb::corpsPourLaPage(u"distant"_qs, "alert(1)"), QByteArray());
    // Valid JSON is not enough: an array is refused like script.
    EXPECT_EQ(CoordinateurEditeurWeb::corpsPourLaPage(u"distant"_qs, "[1,2]"), QByteArray());
    // An unreadable acknowledgement is not dropped like "distant": it becomes a failure without
    // status, so the page still gets an answer to what it sent. Bytes that are not UTF-8 take the
    // same way.
    EXPECT_EQ(CoordinateurEditeurWeb::corpsPourLaPage(u"acquitter"_qs, "1); alert(1"), R"({"echec":{}})");
    EXPECT_EQ(CoordinateurEditeurWeb::corpsPourLaPage(u"acquitter"_qs, "\xff\xfe"), R"({"echec":{}})");
}

// The whole address is compared with that of the page, then reduced to its path. Another port,
// scheme or host, a query, a fragment, an empty id, another folder or further segments after the
// id give no path at all.
TEST(CheminDeFichier, memeOrigineSansRequeteNiFragmentSousLesFichiers) {
    const QUrl page(u"http://127.0.0.1:8123/editeur-note"_qs);
    const struct {
        const char* url;
        const char* attendu;  // nul : refusé
    } cas[] = {
        {"http://127.0.0.1:8123/api/files/f_12-ab", "/api/files/f_12-ab"},
        {"http://127.0.0.1:9999/api/files/f1", nullptr},
        {"https://127.0.0.1:8123/api/files/f1", nullptr},
        {"http://autre.example:8123/api/files/f1", nullptr},
        {"http://127.0.0.1:8123/api/files/f1?x=1", nullptr},
        {"http://127.0.0.1:8123/api/files/f1#a", nullptr},
        {"http://127.0.0.1:8123/api/files/", nullptr},
        {"http://127.0.0.1:8123/api/autre/f1", nullptr},
        {"http://127.0.0.1:8123/api/files/f1/../../secret", nullptr},
    };
    for (const auto& c : cas) {
        const auto chemin = CoordinateurEditeurWeb::cheminDeFichier(QString::fromUtf8(c.url), page);
        // A null expectation turns into nullopt, so a refusal is told apart from an empty path.
        EXPECT_EQ(chemin, c.attendu ? std::optional<QString>(QString::fromUtf8(c.attendu)) : std::nullopt) << c.url;
    }
}

// A new bridge may receive a view whose page is already loaded, and whose "pret" message is long
// gone. It asks the page by script instead of waiting for that message.
TEST(Sonde, unePageDejaChargeeEstSondeeEtNonRechargee) {
    Plateforme::VueWebEnMemoire vue;
    vue.charger(QUrl(u"http://127.0.0.1:8123/editeur-note"_qs), 60000);
    vue.finir();
    // Stands for the page's answer to the probe: 2 makes the bridge ready and reports the capacity
    // to collaborate as true. Other scripts get an invalid value.
    vue.repondre = [](const QString& script) {
        return script.contains(u"typeof m.collab"_qs) ? QVariant(2) : QVariant();
    };
    CoordinateurEditeurWeb pont(&vue);
    QList<bool> capacites;
    EntreesEditeurNoteWeb e;
    e.base = QUrl(u"http://127.0.0.1:8123/"_qs);
    e.texte = u"Bonjour"_qs;
    e.surCapacite = [&](bool c) { capacites.append(c); };
    pont.poser(e);
    // The single loading is the one made above by the test itself; the bridge added none.
    EXPECT_EQ(vue.chargements.size(), 1);
    EXPECT_TRUE(pont.prete());
    EXPECT_EQ(capacites, QList<bool>{true});

    // Sans objet de page, elle est rechargée.
    Plateforme::VueWebEnMemoire vide;
    // No answer is set on this view, so the probe finds nothing. The bridge loads the page again,
    // which makes two loadings, and stays not ready until the new page speaks.
    vide.charger(QUrl(u"http://127.0.0.1:8123/editeur-note"_qs), 60000);
    vide.finir();
    CoordinateurEditeurWeb autre(&vide);
    autre.poser(e);
    EXPECT_FALSE(autre.prete());
    EXPECT_EQ(vide.chargements.size(), 2);
}

TEST_F(CoordinateurTest, chargeLaPageEtPoseTouteLaNoteQuandElleEstPrete) {
    ASSERT_EQ(vue.chargements.size(), 1);
    EXPECT_EQ(vue.chargements[0].adresse, QUrl(u"http://127.0.0.1:8123/editeur-note"_qs));
    EXPECT_TRUE(vue.scripts.isEmpty());
    // Un message d'un cadre secondaire ou d'un autre port ne rend pas la page prête.
    jouer({{u"type"_qs, u"pret"_qs}}, origine, false);
    // Same host but port 9999: the origin fails, although the message itself is well formed.
    jouer({{u"type"_qs, u"pret"_qs}}, u"http://127.0.0.1:9999"_qs);
    EXPECT_FALSE(pont.prete());
    pret(false);
    EXPECT_TRUE(pont.prete());
    const QJsonObject p = dernierePose();
    EXPECT_EQ(p.value(u"markdown"_qs).toString(), u"Bonjour"_qs);
    EXPECT_EQ(p.value(u"modeDeNote"_qs).toString(), u"ecriture"_qs);
    EXPECT_EQ(p.value(u"noteOuverte"_qs).toString(), u"n1"_qs);
    // Une page qui ne sait pas collaborer ne reçoit jamais "collab".
    EXPECT_FALSE(p.contains(u"collab"_qs));
    EXPECT_EQ(poses, QStringList{u"Bonjour"_qs});

    // Même texte, même note : aucune pose de plus, mais `pose` est dit.
    const auto avant = vue.scripts.size();
    // The host may pose the same entries many times. The page must not receive them again, which
    // could disturb the typing, but the host is still told through its callback, hence the second
    // entry in poses.
    pont.poser(entrees);
    QCoreApplication::processEvents();
    EXPECT_EQ(vue.scripts.size(), avant);
    EXPECT_EQ(poses.size(), 2);

    // Lecture seule : la pose suit, sans Markdown puisque rien n'a changé.
    entrees.lectureSeule = true;
    // The mode changed and the text did not, so the pose leaves out the "markdown" key; sending it
    // would have the page replace its content for nothing.
    pont.poser(entrees);
    EXPECT_EQ(dernierePose().value(u"modeDeNote"_qs).toString(), u"lecture"_qs);
    EXPECT_FALSE(dernierePose().contains(u"markdown"_qs));
}

// Of six messages two get through. The first comes before the page is ready, the second names
// another note, the fifth carries a number as text and the last is not JSON. A message that names
// no note is taken as being for the open one.
TEST_F(CoordinateurTest, texteAccepteApresLaPoseEtPourLaNoteOuverte) {
    jouer({{u"type"_qs, u"texte"_qs}, {u"markdown"_qs, u"avant"_qs}});
    pret(false);
    jouer({{u"type"_qs, u"texte"_qs}, {u"markdown"_qs, u"autre note"_qs}, {u"note"_qs, u"n2"_qs}});
    jouer({{u"type"_qs, u"texte"_qs}, {u"markdown"_qs, u"sans note"_qs}});
    jouer({{u"type"_qs, u"texte"_qs}, {u"markdown"_qs, u"bonne note"_qs}, {u"note"_qs, u"n1"_qs}});
    jouer({{u"type"_qs, u"texte"_qs}, {u"markdown"_qs, 3}});
    vue.jouer({"pas du json", origine, true});
    EXPECT_EQ(textes, (QStringList{u"sans note"_qs, u"bonne note"_qs}));
}

// Being able to collaborate is not enough: the page's collaboration messages count once a pose has
// carried a charge. The same reservation is therefore played without effect before the page is
// ready, then again when it is ready but has no charge.
TEST_F(CoordinateurTest, laCollaborationNeCommenceQuApresUnePoseQuiLaPorte) {
    jouer({{u"type"_qs, u"reserver"_qs}, {u"note"_qs, u"n1"_qs}});
    pret(true);
    // Sans charge : "collab" est dit nul, et les messages de collaboration tombent.
    EXPECT_TRUE(dernierePose().value(u"collab"_qs).isNull());
    jouer({{u"type"_qs, u"reserver"_qs}, {u"note"_qs, u"n1"_qs}});
    EXPECT_TRUE(transport.reservations.isEmpty());
    // The page is registered with the transport as soon as it is ready, before any charge.
    EXPECT_EQ(transport.page(), pont.pageCollab());

    entrees.collab = ChargeCollabMac{4, u"n1"_qs, u"a1"_qs, std::nullopt, u"jeton"_qs};
    pont.poser(entrees);
    const QJsonObject c = dernierePose().value(u"collab"_qs).toObject();
    EXPECT_EQ(c.value(u"acquitte"_qs).toString(), u"a1"_qs);
    // For Qt an absent key is undefined and not null, so this also proves that the key is sent
    // when there is no version.
    EXPECT_TRUE(c.value(u"version"_qs).isNull());
    EXPECT_EQ(c.value(u"holder"_qs).toString(), u"jeton"_qs);
    EXPECT_TRUE(c.value(u"conteneurs"_qs).toBool());
    EXPECT_EQ(pont.cleCollabPosee(), 4);

    // The second block has no fingerprint and is left out alone; the rest of the reservation still
    // reaches the transport.
    jouer({{u"type"_qs, u"reserver"_qs},
           {u"note"_qs, u"n1"_qs},
           {u"blocs"_qs, QJsonArray{QJsonObject{{u"id"_qs, u"blocaa1"_qs}, {u"empreinte"_qs, u"e1"_qs}},
                                    QJsonObject{{u"id"_qs, u"sansempreinte"_qs}}}},
           {u"depuis"_qs, u"v2"_qs}});
    ASSERT_EQ(transport.reservations.size(), 1);
    EXPECT_EQ(transport.reservations[0].blocs, (QList<BlocDeclare>{{u"blocaa1"_qs, u"e1"_qs}}));
    EXPECT_EQ(transport.reservations[0].depuis, u"v2"_qs);

    jouer({{u"type"_qs, u"operations"_qs},
           {u"note"_qs, u"n1"_qs},
           {u"seq"_qs, 12},
           {u"operations"_qs, QJsonArray{QJsonObject{{u"op"_qs, u"x"_qs}}}}});
    // Without its array of operations, sequence 13 is dropped whole, so a single sending remains,
    // number 12, with its operations written again as compact JSON.
    jouer({{u"type"_qs, u"operations"_qs}, {u"note"_qs, u"n1"_qs}, {u"seq"_qs, 13}});
    ASSERT_EQ(transport.envois.size(), 1);
    EXPECT_EQ(transport.envois[0].seq, 12);
    EXPECT_EQ(transport.envois[0].operations, R"([{"op":"x"}])");
    EXPECT_EQ(transport.dernierePage, pont.pageCollab());

    // The count of copies is missing from the message and is taken as 0.
    jouer({{u"type"_qs, u"conflit"_qs}, {u"nombre"_qs, 2}});
    EXPECT_EQ(transport.conflits, (QList<QPair<qint64, qint64>>{{2, 0}}));
    // A refusal without a phrase shows nothing: an empty toast would tell the user nothing.
    jouer({{u"type"_qs, u"refus"_qs}, {u"phrase"_qs, u""_qs}});
    EXPECT_FALSE(Toasts::partage().courant());
    jouer({{u"type"_qs, u"refus"_qs}, {u"phrase"_qs, u"Bloc tenu par Bureau."_qs}});
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Bloc tenu par Bureau."_qs);

    QList<EtatNote> etats;
    transport.surEtatEcriture = [&](EtatNote e, std::optional<QString>) { etats.append(e); };
    jouer({{u"type"_qs, u"etatEcriture"_qs}, {u"etat"_qs, u"enregistre"_qs}});
    // A state name outside the known ones is ignored and not turned into some default state.
    jouer({{u"type"_qs, u"etatEcriture"_qs}, {u"etat"_qs, u"inconnu"_qs}});
    EXPECT_EQ(etats, QList<EtatNote>{EtatNote::enregistre});
}

TEST_F(CoordinateurTest, lesEntreesDuTransportNeVontQuALaNoteEnCollaboration) {
    collaborer();
    PageCollab* page = pont.pageCollab();
    const auto avant = vue.scripts.size();
    // Answers can arrive after the note has changed. The note given with the call is compared with
    // the one in collaboration, and a mismatch runs no script; neither does a body that is not
    // JSON.
    page->appeler(u"distant"_qs, R"({"seq":1})", u"n2"_qs);
    page->appeler(u"distant"_qs, "alert(document.cookie)", u"n1"_qs);
    EXPECT_EQ(vue.scripts.size(), avant);
    page->appeler(u"distant"_qs, R"({ "seq" : 1 })", u"n1"_qs);
    ASSERT_EQ(vue.scripts.size(), avant + 1);
    EXPECT_EQ(vue.scripts.last(),
              uR"((function (r) { var m = window.quorelEditeur; if (m && m.distant) m.distant(r); })({"seq":1}))"_qs);
    // An acknowledgement does run a script even with an unreadable body, as a failure without
    // status. acquitterEchec, next, gives the status when it is known.
    page->appeler(u"acquitter"_qs, "</script>", u"n1"_qs);
    EXPECT_TRUE(vue.scripts.last().endsWith(uR"(m.acquitter(r); })({"echec":{}}))"_qs));
    page->acquitterEchec(503, u"n1"_qs);
    EXPECT_TRUE(vue.scripts.last().endsWith(uR"(({"echec":{"status":503}}))"_qs));
    // The reservations reach the page as a list of objects, one per block, with the label to show
    // on it.
    page->reserves({{u"blocaa1"_qs, u"Hors ligne"_qs}});
    EXPECT_TRUE(vue.scripts.last().endsWith(uR"(([{"bloc":"blocaa1","libelle":"Hors ligne"}]))"_qs));
}

TEST_F(CoordinateurTest, leCurseurEstServiUneFoisApresLaPoseEtLesIdsDeBlocSontFiltres) {
    // The cursor request is a number. It is served after the pose of a ready page, reported
    // through curseurServi, and not played again when the same number is posed: the caret would
    // jump while the user types.
    entrees.curseur = 1;
    pont.poser(entrees);
    EXPECT_FALSE(vue.scripts.contains(u"window.quorelEditeur?.focaliser?.('fin')"_qs));
    pret(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(vue.scripts.count(u"window.quorelEditeur?.focaliser?.('fin')"_qs), 1);
    EXPECT_EQ(curseurs, QList<int>{1});
    pont.poser(entrees);
    EXPECT_EQ(vue.scripts.count(u"window.quorelEditeur?.focaliser?.('fin')"_qs), 1);

    // "Bloc-1" is refused for its capital and its hyphen. The valid id is posed twice and leaves a
    // single script, so the page does not scroll again at a repeated pose.
    entrees.allerAuBloc = u"Bloc-1"_qs;
    pont.poser(entrees);
    entrees.allerAuBloc = u"blocaa1"_qs;
    pont.poser(entrees);
    pont.poser(entrees);
    EXPECT_EQ(vue.scripts.filter(u"allerAuBloc"_qs), QStringList{u"window.quorelEditeur?.allerAuBloc('blocaa1')"_qs});
}

TEST_F(CoordinateurTest, laRechercheAttendLaPagePretePuisPartUneFoisParDemande) {
    // Read again from the scripts at each call, so the sizes below count the searches sent so far.
    const auto recherches = [&] { return vue.scripts.filter(u"quorelEditeur?.chercher"_qs); };
    // Demandée pendant le chargement : rien ne part à une page qui n'est pas prête.
    entrees.recherche = DemandeRecherche{u"bon"_qs, u"meme"_qs, 1};
    pont.poser(entrees);
    EXPECT_TRUE(recherches().isEmpty());
    // La page se dit prête : la demande en cours lui arrive.
    pret(false);
    ASSERT_EQ(recherches().size(), 1);
    EXPECT_TRUE(recherches().back().contains(uR"("requete":"bon")"_qs)) << recherches().back().toStdString();
    EXPECT_TRUE(recherches().back().contains(uR"("sens":"meme")"_qs));
    pont.poser(entrees);
    EXPECT_EQ(recherches().size(), 1);
    // The words are the same, but the number of the request goes from 1 to 2: the number is what
    // makes it a new request, so that asking for the next match several times works.
    entrees.recherche = DemandeRecherche{u"bon"_qs, u"suivant"_qs, 2};
    pont.poser(entrees);
    ASSERT_EQ(recherches().size(), 2);
    EXPECT_TRUE(recherches().back().contains(uR"("sens":"suivant")"_qs));
    // Une page rechargée reçoit de nouveau la recherche en cours.
    pret(false);
    // The second "pret" stands for a fresh page that knows nothing of the search, so request 2 is
    // sent again though it was already served.
    EXPECT_EQ(recherches().size(), 3);
}

TEST_F(CoordinateurTest, ouvrirUnFichierEtUneNoteEtCopier) {
    QList<QPair<QString, QString>> fichiers;
    QList<QPair<QString, std::optional<QString>>> notes;
    entrees.ouvrirFichier = [&](const QString& chemin, const QString& nom) { fichiers.append({chemin, nom}); };
    entrees.ouvrirNote = [&](const QString& id, const std::optional<QString>& bloc) { notes.append({id, bloc}); };
    pont.poser(entrees);
    pret(false);
    jouer({{u"type"_qs, u"ouvrirFichier"_qs},
           {u"url"_qs, u"http://127.0.0.1:8123/api/files/f1"_qs},
           {u"nom"_qs, u"a.pdf"_qs}});
    // Another host: the callback is not called, and the list checked next holds the first file
    // alone, with its address cut down to the path.
    jouer({{u"type"_qs, u"ouvrirFichier"_qs}, {u"url"_qs, u"http://ailleurs.example/api/files/f1"_qs}});
    EXPECT_EQ(fichiers, (QList<QPair<QString, QString>>{{u"/api/files/f1"_qs, u"a.pdf"_qs}}));
    jouer({{u"type"_qs, u"ouvrirNote"_qs}, {u"id"_qs, u"n2"_qs}, {u"bloc"_qs, u"blocaa1"_qs}});
    // Without an id there is no note to open, so the message is dropped.
    jouer({{u"type"_qs, u"ouvrirNote"_qs}});
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0].second, u"blocaa1"_qs);
    jouer({{u"type"_qs, u"copier"_qs}, {u"texte"_qs, u"copié"_qs}});
    EXPECT_EQ(pressePapiers.texte(), u"copié"_qs);
}

// False says that no purge was started: the caller has nothing to wait for.
TEST_F(CoordinateurTest, partirSansCollaborationNeRienPurger) {
    pret(false);
    EXPECT_FALSE(pont.partirEnPurgeant([] {}));
}

TEST_F(CoordinateurTest, partirAttendLaPurgeeDeLaPage) {
    collaborer();
    bool fini = false;
    ASSERT_TRUE(pont.partirEnPurgeant([&] { fini = true; }));
    // A second departure is refused while the first one still waits for the page.
    EXPECT_FALSE(pont.partirEnPurgeant([] {}));
    EXPECT_TRUE(vue.scripts.last() == u"window.quorelEditeur?.purger?.()"_qs);
    // The page's answer ends the wait: the callback runs, the transport learns the result and the
    // page is withdrawn from it. The clipboard stays empty, since a successful purge leaves
    // nothing to rescue.
    jouer({{u"type"_qs, u"purgee"_qs}, {u"ok"_qs, true}});
    EXPECT_TRUE(fini);
    EXPECT_EQ(transport.finsDePurge.first(), true);
    EXPECT_FALSE(pressePapiers.texte());
    EXPECT_EQ(transport.page(), nullptr);
}

// When the page does not answer, the bridge judges by the last writing state it reported. No
// report at all counts as not saved, like "modifie": better a needless copy in the clipboard than
// a lost text.
TEST_F(CoordinateurTest, sansReponseSeulUnDernierEnregistreCompteCommeEnregistre) {
    const struct {
        const char* nom;
        std::optional<QString> dernierEtat;
        bool sauve;
    } cas[] = {
        {"aucun état rapporté", std::nullopt, false},
        {"modifié", u"modifie"_qs, false},
        {"enregistré", u"enregistre"_qs, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        // A new view and bridge for each case, so that no reported state passes from one to the
        // next. The clipboard and the toasts are shared, hence their reset by hand.
        Plateforme::VueWebEnMemoire v;
        CoordinateurEditeurWeb p(&v);
        pressePapiers.poser(std::nullopt);
        Toasts::partage().fermer();
        p.poser(entrees);
        v.finir();
        v.jouer({R"({"type":"pret","collab":true})", origine, true});
        EntreesEditeurNoteWeb e = entrees;
        e.collab = ChargeCollabMac{4, u"n1"_qs, u"a1"_qs, std::nullopt, u"jeton"_qs};
        p.poser(e);
        if (c.dernierEtat)
            v.jouer({QJsonDocument(QJsonObject{{u"type"_qs, u"etatEcriture"_qs}, {u"etat"_qs, *c.dernierEtat}})
                         .toJson(QJsonDocument::Compact),
                     origine, true});
        bool fini = false;
        ASSERT_TRUE(p.partirEnPurgeant([&] { fini = true; }));
        // The limit is 15000 ms, tested on both sides: nothing at 14999, done one millisecond
        // later. The clock is virtual, so the test does not really wait.
        horloge.avancer(14999);
        EXPECT_FALSE(fini);
        horloge.avancer(1);
        EXPECT_TRUE(fini);
        if (c.sauve) {
            EXPECT_FALSE(pressePapiers.texte());
            EXPECT_FALSE(Toasts::partage().courant());
        } else {
            // The text rescued is the one last known to the bridge, here the posed "Bonjour", as
            // the page sent no other.
            EXPECT_EQ(pressePapiers.texte(), u"Bonjour"_qs);
            ASSERT_TRUE(Toasts::partage().courant());
            EXPECT_EQ(Toasts::partage().courant()->texte, NoteEditeurModele::messageDeFermeture);
        }
    }
}

// L'aspect du programme, à chaque changement : la page le reçoit (sans autre pose de l'hôte) et la vue peint le
// fond de page de la palette là où la page ne peint rien ; l'aspect imposé à la fenêtre de la vue compte aussi.
TEST_F(CoordinateurTest, lAspectVaALaPageEtAuFondDeLaVue) {
    // La vue posée dans une colonne, que l'hôte met ensuite dans sa fenêtre.
    QWidget fenetre;
    auto* colonne = new QWidget;
    pont.widget()->setParent(colonne);
    // The column enters its window after the view was put in it, so the view's window changes
    // without the view itself being moved. An aspect imposed on that window must still reach it.
    colonne->setParent(&fenetre);
    pret(false);
    const auto fondDe = [](Aspect a) { return Apparence::couleur(&Palette::fond).resoudre(a); };
    const auto mode = [&] { return dernierePose().value(u"mode"_qs).toString(); };
    struct Cas {
        const char* nom;
        std::function<void()> changer;
        Aspect attendu;
    };
    // The cases build on one another and their order counts. The first sets dark, the second
    // imposes light on the window alone, and the third expects dark again because the mode of the
    // first still holds once the window's own aspect is lifted.
    const QList<Cas> cas{
        {"mode sombre", [] { Apparence::definirMode(ModeChoisi::sombre); }, Aspect::sombre},
        {"fenêtre en clair", [&] { Theme::imposerAspect(&fenetre, Aspect::clair); }, Aspect::clair},
        {"fenêtre rendue au mode", [&] { Theme::imposerAspect(&fenetre, std::nullopt); }, Aspect::sombre},
        {"mode clair", [] { Apparence::definirMode(ModeChoisi::clair); }, Aspect::clair},
    };
    // The starting point is light, so the first case is a real change and not a value already
    // there.
    EXPECT_EQ(mode(), u"clair"_qs);
    EXPECT_EQ(vue.fond, fondDe(Aspect::clair));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        c.changer();
        // Read from the last complete pose: the change alone must have caused it, since the host
        // does not pose again in the loop.
        EXPECT_EQ(mode(), c.attendu == Aspect::sombre ? u"sombre"_qs : u"clair"_qs);
        EXPECT_EQ(vue.fond, fondDe(c.attendu));
    }
    // The mode is shared by the process and is put back for the tests that follow.
    Apparence::definirMode(ModeChoisi::automatique);
    // The window dies at the end of this body, before the bridge, and would destroy its children
    // with it; the view's widget is taken out first.
    pont.widget()->setParent(nullptr);
}
