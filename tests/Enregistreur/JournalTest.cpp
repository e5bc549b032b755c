// Le journal des enregistrements dans un vrai dossier temporaire : orphelins,
// séances et chemins de son lus d'un fichier, puis le dépôt d'un orphelin
// contre la doublure (transcription, parties de 4 Mio, clôture, reprise).

#include "Core/API/Familles/Reunions.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Enregistreur/EcrivainAudio.h"
#include "Core/Enregistreur/JournalEnregistrement.h"
#include "Core/Notifications.h"
#include "tests/Session/BancSession.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cmath>

#include <nlohmann/json.hpp>

using namespace Enregistrement;
namespace J = Enregistrement::JournalEnregistrement;

namespace {

// Both values have the full UUID shape that journal and sound names are checked for. A sorts
// before B, and the ordering test relies on that when two files carry the same date.
const QString kSeanceA = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString kSeanceB = QStringLiteral("22222222-2222-4222-8222-222222222222");

// Each turn gets a fresh random id and the same times, 1.0 to 2.5. The channel stays unset unless
// given, which lets the deposit test see which channel is filled in for a turn that has none.
Tour tour(const char* locuteur, const char* texte, std::optional<QString> voie = std::nullopt) {
    return Tour{QUuid::createUuid(), QString::fromUtf8(locuteur), QString::fromUtf8(texte), 1.0, 2.5, voie};
}

// The note id is fixed at n1 because the deposit tests look for requests under /reunions/n1/audio.
// Audio and sessionDeposee are left at their defaults, so a test that needs them sets them itself.
EntreeJournal entree(const QString& seance, std::vector<Tour> tours = {}) {
    EntreeJournal e;
    e.noteId = QStringLiteral("n1");
    e.titre = QStringLiteral("Point budget");
    e.debut = QStringLiteral("2026-12-17T10:00:00+01:00");
    e.invites = {QStringLiteral("Zoé")};
    e.tours = std::move(tours);
    e.seance = seance;
    e.source = QStringLiteral("applications");
    return e;
}

// This writes straight to the path without going through J::ecrire, so a test can plant content
// that J::ecrire would not produce. The parent folder must already exist, since opening a file
// does not create it. A failed ASSERT leaves this helper only; the calling test goes on.
void ecrireBrut(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// Un vrai fichier FLAC d'une seconde, complété jusqu'à `taille` octets.
QString fichierSon(const QString& dossier, qint64 taille = 0) {
    EcrivainAudio e(dossier);
    std::vector<float> s(16000);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.3f * std::sin(float(i) * 0.07f);
    // Samples must be written before terminer, whose result is dereferenced below: a writer that
    // received none returns nothing, as UnSonSansTrameCompteCommeAucunSon shows.
    e.ecrire(s.data(), s.size());
    const QString chemin = *e.terminer();
    QFile f(chemin);
    f.open(QIODevice::Append);
    // Padding only ever adds bytes. With the default of 0 the FLAC keeps its own size; with 9 Mio
    // the file ends at exactly 9437184 bytes, which the part sizes are computed from.
    if (taille > f.size())
        f.write(QByteArray(taille - f.size(), '\x5a'));
    return chemin;
}

class JournalTest : public ::testing::Test {
protected:
    // The folder is only named here, not created, and the first test needs it to be absent. The
    // setting is global to the journal functions, so the destructor resets it; that body runs
    // before the temporary folder member is destroyed.
    JournalTest() { J::utiliserDossier(dossier.filePath(QStringLiteral("Quorel"))); }
    ~JournalTest() override { J::utiliserDossier({}); }

    QString racine() const { return *J::dossier(); }
    // Asking for the sound folder also creates it, as LeDossierDuSonEstPrive checks, so tests can
    // write into it without calling mkpath.
    QString audio() const { return *J::dossierAudio(); }

    QTemporaryDir dossier;
};

}  // namespace

TEST_F(JournalTest, SansDossierNiJournalAucunOrphelin) {
    EXPECT_TRUE(J::orphelins().empty());  // dossier absent
    // Three stages must all give an empty list without failing: no folder, an empty folder, then a
    // folder holding only a JSON file whose name is not a journal name.
    ASSERT_TRUE(QDir().mkpath(racine()));
    EXPECT_TRUE(J::orphelins().empty());
    ecrireBrut(QDir(racine()).filePath(QStringLiteral("autre.json")), "{}");
    EXPECT_TRUE(J::orphelins().empty());
}

TEST_F(JournalTest, EcrireEtRelire) {
    // One turn has a channel and the other has none, so the whole-entry comparison below covers
    // both forms of the optional field through writing and reading back.
    auto e = entree(kSeanceA, {tour("Eux", "bonjour", QStringLiteral("systeme")), tour("Moi", "oui")});
    J::ecrire(e);
    const auto chemin = *J::url(kSeanceA);
    EXPECT_TRUE(chemin.endsWith(QStringLiteral("/enregistrement-") + kSeanceA + QStringLiteral(".json")));
    // The masked permissions must come out empty: neither the group nor other users may read a
    // meeting's transcript.
    EXPECT_EQ(QFileInfo(chemin).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    const auto lus = J::orphelins();
    ASSERT_EQ(lus.size(), 1u);
    EXPECT_EQ(lus[0], e);
    J::effacer(kSeanceA);
    EXPECT_TRUE(J::orphelins().empty());
}

TEST_F(JournalTest, LesOrphelinsDuPlusAncienAuPlusRecent) {
    const QString c = QStringLiteral("33333333-3333-4333-8333-333333333333");
    // The files are written as c, B, A and their names sort as A, B, c, while the expected result
    // is c, A, B. Neither creation order nor name order alone can pass: date comes first, then
    // name.
    for (const auto& s : {c, kSeanceB, kSeanceA})
        J::ecrire(entree(s));
    // Dates are set by hand because files written in quick succession may share a timestamp or
    // differ by an unpredictable amount. c gets t, while B and A both get t plus 10 seconds.
    const QDateTime t = QDateTime::currentDateTimeUtc().addSecs(-100);
    auto dater = [&](const QString& seance, QDateTime date) {
        QFile f(*J::url(seance));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
    };
    dater(c, t);
    dater(kSeanceB, t.addSecs(10));
    dater(kSeanceA, t.addSecs(10));  // même date que B : l'ordre des noms
    const auto lus = J::orphelins();
    ASSERT_EQ(lus.size(), 3u);
    EXPECT_EQ(lus[0].seance, c);
    EXPECT_EQ(lus[1].seance, kSeanceA);
    EXPECT_EQ(lus[2].seance, kSeanceB);
}

TEST_F(JournalTest, LaSeanceDUnOrphelinEstCelleDeSonNom) {
    ASSERT_TRUE(QDir().mkpath(racine()));
    QDir d(racine());
    // une séance écrite dans le fichier ne sert jamais à nommer un fichier
    auto e = entree(QStringLiteral("../../ailleurs"));
    // The content claims the session ../../ailleurs but the file name holds A, and A is what must
    // come back. Otherwise a later J::effacer or J::url on that entry would be working from text
    // found inside the file.
    ecrireBrut(d.filePath(QStringLiteral("enregistrement-") + kSeanceA + QStringLiteral(".json")), Json::encoder(e));
    // The content names session B here, yet the entry must come back with no session at all,
    // because this file name carries no UUID.
    ecrireBrut(d.filePath(QStringLiteral("enregistrement-en-cours.json")), Json::encoder(entree(kSeanceB)));
    // ni UUID ni « en-cours » : pas un de nos journaux
    ecrireBrut(d.filePath(QStringLiteral("enregistrement-pas-une-seance.json")), Json::encoder(entree(kSeanceB)));
    // illisibles : sautés, laissés sur le disque
    ecrireBrut(d.filePath(QStringLiteral("enregistrement-") + kSeanceB + QStringLiteral(".json")), "{pas du json");
    const QString sansId = QStringLiteral("44444444-4444-4444-8444-444444444444");
    // This one is valid JSON, but its turn has only a speaker, a text and two times. The entry
    // must be skipped whole, like the broken one, rather than returned with gaps.
    ecrireBrut(
        d.filePath(QStringLiteral("enregistrement-") + sansId + QStringLiteral(".json")),
        R"({"noteId":"n1","titre":"","debut":"x","invites":[],"tours":[{"locuteur":"Eux","texte":"a","t0":0,"t1":1}]})");

    const auto lus = J::orphelins();
    ASSERT_EQ(lus.size(), 2u);
    // The files were written moments apart and never dated, so their order is not something to
    // rely on. Each expected session is searched for instead: A, and the empty optional of the
    // file without a UUID.
    std::vector<std::optional<QString>> seances{lus[0].seance, lus[1].seance};
    EXPECT_NE(std::find(seances.begin(), seances.end(), std::optional<QString>(kSeanceA)), seances.end());
    EXPECT_NE(std::find(seances.begin(), seances.end(), std::optional<QString>()), seances.end());
    EXPECT_TRUE(QFile::exists(d.filePath(QStringLiteral("enregistrement-") + kSeanceB + QStringLiteral(".json"))));

    // An absent session designates the journal named en-cours, so an entry read from that file can
    // be erased by passing back the session it came with.
    J::effacer(std::nullopt);
    EXPECT_FALSE(QFile::exists(d.filePath(QStringLiteral("enregistrement-en-cours.json"))));
}

TEST_F(JournalTest, EffacerNeSuitQuUneSeanceUuid) {
    // This folder makes the escape real. Pasted into a file name, the session below gives
    // Quorel/enregistrement-x/../../cible.json, which resolves to cible.json beside Quorel only if
    // enregistrement-x exists. Without it the target would survive for the wrong reason.
    ASSERT_TRUE(QDir().mkpath(QDir(racine()).filePath(QStringLiteral("enregistrement-x"))));
    const QString cible = QDir(dossier.path()).filePath(QStringLiteral("cible.json"));
    ecrireBrut(cible, "garde");
    J::effacer(QStringLiteral("x/../../cible"));
    EXPECT_TRUE(QFile::exists(cible));
    EXPECT_EQ(J::url(QStringLiteral("x/../../cible")), std::nullopt);
}

// The path is a function because the temporary folders are known only once the fixture exists.
// Each case receives the journal folder, the sound folder and an outside folder, and uses what it
// needs.
struct CasAudio {
    const char* nom;
    std::function<QString(const QString& racine, const QString& audio, const QString& ailleurs)> chemin;
    bool aNous;
};

class AudioANous : public JournalTest, public ::testing::WithParamInterface<CasAudio> {};

// No sound file is created at these paths, so the verdict rests on the folder and the name, not on
// what is on disk.
TEST_P(AudioANous, SeulementDansNosDossiersEtBienNomme) {
    const QString ailleurs = dossier.filePath(QStringLiteral("ailleurs"));
    auto e = entree(kSeanceA);
    e.audio = GetParam().chemin(racine(), audio(), ailleurs);
    EXPECT_EQ(J::audioANous(e).has_value(), GetParam().aNous) << e.audio->toStdString();
}

// The name carries session B while the entry under test is session A: the UUID must be well formed
// but need not match the entry. kSeanceB is defined earlier in the same file, so it is initialised
// before this constant.
const QString kNomSon = QStringLiteral("quorel-reunion-") + kSeanceB + QStringLiteral(".flac");

// The remontee case starts with the sound folder's own path, but reunions/../../ailleurs climbs
// out to the folder beside Quorel, so comparing prefixes would accept it wrongly. The relative
// cases are resolved from the journal folder: reunions/ stays inside, ../ailleurs/ leaves it.
INSTANTIATE_TEST_SUITE_P(
    Chemins, AudioANous,
    ::testing::Values(CasAudio{"dossierAudio", [](auto, auto a, auto) { return a + "/" + kNomSon; }, true},
                      CasAudio{"dossierDesJournaux", [](auto r, auto, auto) { return r + "/" + kNomSon; }, true},
                      CasAudio{"ailleurs", [](auto, auto, auto x) { return x + "/" + kNomSon; }, false},
                      CasAudio{"remontee", [](auto, auto a, auto) { return a + "/../../ailleurs/" + kNomSon; }, false},
                      // Relatif : au dossier des journaux, qui le tient (la forme écrite).
                      CasAudio{"relatif", [](auto, auto, auto) { return kNomSon; }, true},
                      CasAudio{"relatifDansLesSons", [](auto, auto, auto) { return "reunions/" + kNomSon; }, true},
                      CasAudio{"relatifQuiSort", [](auto, auto, auto) { return "../ailleurs/" + kNomSon; }, false},
                      CasAudio{"sansUuid", [](auto, auto a, auto) { return a + "/quorel-reunion-abc.flac"; }, false},
                      // Le dernier groupe de l'UUID a douze chiffres (dossierAudio), ni onze ni treize.
                      CasAudio{"uuidDOnzeChiffres",
                               [](auto, auto a, auto) { return a + "/quorel-reunion-" + kSeanceB.chopped(1) + ".flac"; },
                               false},
                      CasAudio{"uuidDeTreizeChiffres",
                               [](auto, auto a, auto) { return a + "/quorel-reunion-" + kSeanceB + "0.flac"; }, false},
                      CasAudio{"autreNom",
                               [](auto r, auto, auto) { return r + "/enregistrement-" + kSeanceA + ".json"; }, false},
                      CasAudio{"vide", [](auto, auto, auto) { return QString(); }, false}),
    [](const auto& info) { return info.param.nom; });

// Le son s'écrit relatif au dossier des journaux : un dossier d'état déplacé
// (journaux et sons ensemble) le retrouve. Un journal d'avant, au chemin
// absolu, se lit encore ; déplacé, il retrouve son son chez nous par son nom.
TEST_F(JournalTest, UnDossierDEtatDeplaceRetrouveSonSon) {
    auto e = entree(kSeanceA);
    // The entry holds an absolute path in memory. The raw JSON is read below to show that the
    // stored form is relative, and orphelins must then turn it back into this same absolute path.
    e.audio = fichierSon(audio());
    const QString nom = QFileInfo(*e.audio).fileName();
    J::ecrire(e);
    {
        QFile f(*J::url(kSeanceA));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(nlohmann::json::parse(f.readAll().toStdString())["audio"], "reunions/" + nom.toStdString());
    }
    ASSERT_EQ(J::orphelins().size(), 1u);
    EXPECT_EQ(J::orphelins()[0].audio, e.audio);

    // Le dossier d'état change de place, journaux et sons avec lui.
    const QString ailleurs = dossier.filePath(QStringLiteral("Deplace"));
    ASSERT_TRUE(QDir().rename(racine(), ailleurs));
    // The new root must be set before audio() is called again, because audio() creates the sound
    // folder under whichever root is current and would bring the old one back.
    J::utiliserDossier(ailleurs);
    // Un journal d'avant, qui nomme le son par son ancien chemin absolu.
    const QString seanceAncienne = QStringLiteral("33333333-3333-4333-8333-333333333333");
    auto ancien = entree(seanceAncienne);
    ancien.audio = fichierSon(audio());
    const QString sonAncien = *ancien.audio;
    // The sound was created in the moved folder, and the entry is then made to name it under the
    // old root, where nothing exists any more. Only the file name still leads to it.
    ancien.audio = dossier.filePath(QStringLiteral("Quorel/reunions/")) + QFileInfo(sonAncien).fileName();
    // J::ecrire would store the relative form, so the absolute one has to be encoded and written
    // by hand.
    ecrireBrut(*J::url(seanceAncienne), Json::encoder(ancien));

    const auto lus = J::orphelins();
    ASSERT_EQ(lus.size(), 2u);
    for (const auto& lu : lus) {
        const QString attendu = lu.seance == kSeanceA ? audio() + u'/' + nom : sonAncien;
        EXPECT_EQ(lu.audio, attendu);
        EXPECT_EQ(J::audioADeposer(lu), attendu);
    }
    // Un chemin absolu d'ailleurs dont le son n'est pas chez nous ne nomme rien.
    ancien.audio = dossier.filePath(QStringLiteral("ailleurs/quorel-reunion-")) + kSeanceB + QStringLiteral(".flac");
    EXPECT_FALSE(J::audioANous(ancien));
}

TEST_F(JournalTest, LeDossierDuSonEstPrive) {
    const QFileInfo info(audio());
    EXPECT_TRUE(info.isDir());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther | QFile::WriteOther),
              QFile::Permissions());
    // The folder is loosened on purpose. The next call to dossierAudio must tighten a folder that
    // already exists, not only set the rights when creating one.
    QFile::setPermissions(audio(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    ASSERT_TRUE(J::dossierAudio());
    EXPECT_EQ(QFileInfo(audio()).permissions() & (QFile::ReadOther | QFile::ExeOther), QFile::Permissions());
}

TEST_F(JournalTest, UnSonSansTrameCompteCommeAucunSon) {
    auto e = entree(kSeanceA);
    {
        // The writer is closed without a sample, so terminer returns nothing although the path is
        // one of ours. That separates the two questions: audioANous looks at the path,
        // audioADeposer also wants sound to send.
        EcrivainAudio vide(audio());
        e.audio = vide.chemin();
        EXPECT_FALSE(vide.terminer());
    }
    EXPECT_TRUE(J::audioANous(e));
    EXPECT_FALSE(J::audioADeposer(e));
    EXPECT_TRUE(J::estVide(e));
    e.audio = fichierSon(audio());
    // An entry counts as empty only when it has neither turns nor sound to deposit. Sound without
    // turns is tried here, then turns without sound below; either one is enough to keep it.
    EXPECT_EQ(J::audioADeposer(e), e.audio);
    EXPECT_FALSE(J::estVide(e));
    e.audio.reset();
    e.tours = {tour("Moi", "oui")};
    EXPECT_FALSE(J::estVide(e));
}

TEST_F(JournalTest, JeterEffaceLeJournalEtSonSonSeulementChezNous) {
    auto e = entree(kSeanceA);
    e.audio = fichierSon(audio());
    J::ecrire(e);
    J::jeter(e);
    EXPECT_FALSE(QFile::exists(*e.audio));
    EXPECT_TRUE(J::orphelins().empty());

    QDir().mkpath(dossier.filePath(QStringLiteral("ailleurs")));
    // The same kind of file, made outside our folders. Discarding the entry must still remove its
    // journal, but must leave this sound alone.
    e.audio = fichierSon(dossier.filePath(QStringLiteral("ailleurs")));
    J::ecrire(e);
    J::jeter(e);
    EXPECT_TRUE(QFile::exists(*e.audio));
    EXPECT_TRUE(J::orphelins().empty());
}

// ---- Dépôt contre la doublure ----

namespace {

class DepotTest : public BancSession {
protected:
    // Order matters. The base prepares the server and session before connecter, and the requests
    // are forgotten only after signing in, so a test that expects no request is not misled by the
    // login. The toast centre is shared, so it is cleared on both sides of each test.
    void SetUp() override {
        BancSession::SetUp();
        J::utiliserDossier(dossierJournal.filePath(QStringLiteral("Quorel")));
        connecter();
        serveur.oublierRequetes();
        Toasts::partage().fermer();
        CentreNotifications::defaut().observer(
            QStringLiteral("quorel.noteModifiee"), &proprietaire, [this](const QVariantMap& infos) {
                modifiees.push_back(infos.value(QStringLiteral("objet")).toString());
            });
    }
    void TearDown() override {
        J::utiliserDossier({});
        Toasts::partage().fermer();
        BancSession::TearDown();
    }

    // Vrai quand tout est déposé ; la note qui l'a reçu dans `note`.
    bool deposer(const EntreeJournal& e) {
        // The call is asynchronous, so attendre waits for its result. The token given here is the
        // one expected as bailEdition in the request, and the callback records which notes are
        // handed on for follow-up.
        note = attendre(J::deposer(e, session.get(), &proprietaire, QStringList{QStringLiteral("jeton-1")},
                                   [this](const QString& id, Session*) { suivies.push_back(id); }));
        return note.has_value();
    }
    std::optional<QString> note;

    std::vector<RequeteRecue> sur(const std::string& chemin) const {
        std::vector<RequeteRecue> r;
        for (const auto& q : serveur.requetes())
            if (q.chemin == chemin)
                r.push_back(q);
        return r;
    }
    // Each PUT becomes its query and body size, such as index=1:4194304, in the order received.
    // One comparison therefore checks numbering, sizes and order together.
    std::vector<std::string> indexDesParties() const {
        std::vector<std::string> r;
        for (const auto& q : sur("/api/assistant/notes/reunions/n1/audio"))
            if (q.methode == "PUT")
                r.push_back(q.requete + ":" + std::to_string(q.corps.size()));
        return r;
    }
    int clotures() const {
        int n = 0;
        for (const auto& q : sur("/api/assistant/notes/reunions/n1/audio"))
            n += q.methode == "POST";
        return n;
    }

    QString audio() const { return *J::dossierAudio(); }

    QTemporaryDir dossierJournal;
    std::vector<QString> modifiees;
    std::vector<QString> suivies;
};

constexpr qint64 kMio = 1024 * 1024;

}  // namespace

TEST_F(DepotTest, UnJournalSansSonDeposeSaTranscription) {
    // The three turns cover how the channel is chosen: Eux without one is sent as systeme, Moi as
    // micro, and a channel already set is kept even when the speaker is called Micro.
    auto e =
        entree(kSeanceA, {tour("Eux", "bonjour"), tour("Moi", "oui"), tour("Micro", "hm", QStringLiteral("systeme"))});
    // An empty title and an empty guest list must leave their keys out of the request, not send
    // empty values.
    e.titre.clear();
    e.invites.clear();
    J::ecrire(e);
    EXPECT_TRUE(deposer(e));
    const auto depot = corpsDe(derniere("/api/assistant/notes/reunions", "POST"));
    EXPECT_FALSE(depot.contains("titre"));
    EXPECT_FALSE(depot.contains("participants"));
    EXPECT_FALSE(depot.contains("audio"));
    EXPECT_EQ(depot["noteId"], "n1");
    EXPECT_EQ(depot["source"], "applications");
    EXPECT_EQ(depot["bailEdition"], nlohmann::ordered_json::array({"jeton-1"}));
    ASSERT_EQ(depot["segments"].size(), 3u);
    EXPECT_EQ(depot["segments"][0]["voie"], "systeme");
    EXPECT_EQ(depot["segments"][1]["voie"], "micro");
    EXPECT_EQ(depot["segments"][2]["voie"], "systeme");
    EXPECT_TRUE(indexDesParties().empty());
    EXPECT_TRUE(J::orphelins().empty());
    EXPECT_EQ(modifiees, std::vector<QString>{QStringLiteral("n1")});
    EXPECT_TRUE(suivies.empty());
}

TEST_F(DepotTest, UnJournalVideEstSeulementEfface) {
    auto e = entree(kSeanceA);
    J::ecrire(e);
    EXPECT_TRUE(deposer(e));
    // Success without any request: with nothing to send, the deposit comes down to erasing the
    // journal, and the caller still gets a note id.
    EXPECT_TRUE(serveur.requetes().empty());
    EXPECT_TRUE(J::orphelins().empty());
    // Un son à nous sans aucune trame (tué avant la première) part avec lui.
    {
        EcrivainAudio vide(audio());
        e.audio = vide.chemin();
        EXPECT_FALSE(vide.terminer());
    }
    J::ecrire(e);
    ASSERT_TRUE(QFile::exists(*e.audio));
    EXPECT_TRUE(deposer(e));
    EXPECT_TRUE(serveur.requetes().empty());
    EXPECT_TRUE(J::orphelins().empty());
    EXPECT_FALSE(QFile::exists(*e.audio));
}

struct CasParties {
    qint64 taille;
    std::vector<std::string> parties;
};

class DepotEnParties : public DepotTest, public ::testing::WithParamInterface<CasParties> {};

TEST_P(DepotEnParties, DeQuatreMioAuPlus) {
    // On full success the journal and the sound both disappear, the upload is closed exactly once,
    // and the note is reported once to the callback and once through the notification.
    auto e = entree(kSeanceA, {tour("Eux", "bonjour")});
    e.audio = fichierSon(audio(), GetParam().taille);
    J::ecrire(e);
    EXPECT_TRUE(deposer(e));
    EXPECT_EQ(corpsDe(derniere("/api/assistant/notes/reunions", "POST"))["audio"]["mime"], "audio/flac");
    EXPECT_EQ(indexDesParties(), GetParam().parties);
    EXPECT_EQ(clotures(), 1);
    EXPECT_FALSE(QFile::exists(*e.audio));
    EXPECT_TRUE(J::orphelins().empty());
    EXPECT_EQ(suivies, std::vector<QString>{QStringLiteral("n1")});
    EXPECT_EQ(modifiees, std::vector<QString>{QStringLiteral("n1")});
}

// 9 Mio gives two full parts of 4194304 bytes and a rest of 1048576. Exactly 4 Mio must not
// produce an empty second part, and one byte more must produce a part of a single byte.
INSTANTIATE_TEST_SUITE_P(Tailles, DepotEnParties,
                         ::testing::Values(CasParties{9 * kMio,
                                                      {"index=0:4194304", "index=1:4194304", "index=2:1048576"}},
                                           CasParties{4 * kMio, {"index=0:4194304"}},
                                           CasParties{4 * kMio + 1, {"index=0:4194304", "index=1:1"}}));

TEST_F(DepotTest, UneTranscriptionDejaDeposeeNEnvoieQueLeSon) {
    auto e = entree(kSeanceA, {tour("Eux", "bonjour")});
    // This flag is what makes the deposit skip the transcription. The meeting is created on the
    // server by hand first, and that request is then forgotten so that it is not taken for a
    // second transcription.
    e.sessionDeposee = true;
    e.audio = fichierSon(audio());
    // la réunion existe déjà chez le service
    attendre(session->api().deposerReunion(&proprietaire, API::DepotReunion{.debut = e.debut, .noteId = e.noteId}));
    serveur.oublierRequetes();
    EXPECT_TRUE(deposer(e));
    EXPECT_TRUE(sur("/api/assistant/notes/reunions").empty());
    EXPECT_EQ(indexDesParties().size(), 1u);
    EXPECT_EQ(clotures(), 1);
}

TEST_F(DepotTest, UnEchecSurLaPartieUnGardeJournalEtSonPuisLaRepriseRepartDeZero) {
    auto e = entree(kSeanceA, {tour("Eux", "bonjour")});
    e.audio = fichierSon(audio(), 9 * kMio);
    J::ecrire(e);
    // la partie 0 passe sans être gardée : la partie 1 est refusée, hors d'ordre
    serveur.scripter("PUT", "/api/assistant/notes/reunions/n1/audio", {200, "{}"});
    EXPECT_FALSE(deposer(e));
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    // Two PUTs were sent, parts 0 and 1. The third is never tried and the upload is not closed,
    // because the deposit stops at the first refusal.
    EXPECT_EQ(indexDesParties().size(), 2u);
    EXPECT_EQ(clotures(), 0);
    EXPECT_TRUE(QFile::exists(*e.audio));
    const auto restes = J::orphelins();
    ASSERT_EQ(restes.size(), 1u);
    // The entry passed in did not have this flag. The deposit saved it to the journal once the
    // transcription was accepted, so the retry below, which starts from the entry read back, does
    // not post the meeting twice.
    EXPECT_EQ(restes[0].sessionDeposee, true);
    EXPECT_TRUE(modifiees.empty());

    serveur.oublierRequetes();
    EXPECT_TRUE(deposer(restes[0]));
    EXPECT_TRUE(sur("/api/assistant/notes/reunions").empty());  // la transcription n'est pas renvoyée
    // Nothing records how many parts went through, so the retry sends all three again from index
    // 0.
    EXPECT_EQ(indexDesParties(), (std::vector<std::string>{"index=0:4194304", "index=1:4194304", "index=2:1048576"}));
    EXPECT_EQ(clotures(), 1);
    EXPECT_TRUE(J::orphelins().empty());
    EXPECT_FALSE(QFile::exists(*e.audio));
}

TEST_F(DepotTest, UnEchecDeLaTranscriptionNeTouchePasAuSon) {
    auto e = entree(kSeanceA, {tour("Eux", "bonjour")});
    e.audio = fichierSon(audio());
    J::ecrire(e);
    // The failure comes at the first step. No part may be sent, and the journal must not be marked
    // as deposited, or the next attempt would skip a transcription the server never received.
    serveur.scripter("POST", "/api/assistant/notes/reunions", {500, R"({"error":"panne"})"});
    EXPECT_FALSE(deposer(e));
    EXPECT_TRUE(Toasts::partage().courant());
    EXPECT_TRUE(indexDesParties().empty());
    const auto restes = J::orphelins();
    ASSERT_EQ(restes.size(), 1u);
    EXPECT_NE(restes[0].sessionDeposee, true);
    EXPECT_TRUE(QFile::exists(*e.audio));
}

TEST_F(DepotTest, UnSonHorsDeNosDossiersNEstNiEnvoyeNiEfface) {
    auto e = entree(kSeanceA, {tour("Eux", "bonjour")});
    QDir().mkpath(dossierJournal.filePath(QStringLiteral("ailleurs")));
    e.audio = fichierSon(dossierJournal.filePath(QStringLiteral("ailleurs")));
    J::ecrire(e);
    // A sound that is not ours does not block the deposit: the transcription goes out without an
    // audio key, and the journal is erased while the file stays.
    EXPECT_TRUE(deposer(e));
    EXPECT_FALSE(corpsDe(derniere("/api/assistant/notes/reunions", "POST")).contains("audio"));
    EXPECT_TRUE(indexDesParties().empty());
    EXPECT_TRUE(QFile::exists(*e.audio));
    EXPECT_TRUE(J::orphelins().empty());
}

TEST_F(DepotTest, UnLienNommeCommeNotreSonNEstNiSuiviNiEnvoye) {
    // Un vrai son hors de nos dossiers, et dans le dossier du son un lien vers
    // lui qui porte le nom de nos fichiers.
    auto e = entree(kSeanceA, {tour("Eux", "bonjour")});
    QDir().mkpath(dossierJournal.filePath(QStringLiteral("ailleurs")));
    const QString dehors = fichierSon(dossierJournal.filePath(QStringLiteral("ailleurs")));
    const QString lien = audio() + QStringLiteral("/quorel-reunion-") + kSeanceA + QStringLiteral(".flac");
    ASSERT_TRUE(QFile::link(dehors, lien));
    e.audio = lien;
    // The two checks must disagree here. Folder and name are right, so audioANous accepts the
    // path, but audioADeposer must see that it is a link and refuse it; otherwise the content of a
    // file elsewhere would be uploaded.
    EXPECT_TRUE(J::audioANous(e));
    EXPECT_FALSE(J::audioADeposer(e));
    J::ecrire(e);
    EXPECT_TRUE(deposer(e));
    EXPECT_FALSE(corpsDe(derniere("/api/assistant/notes/reunions", "POST")).contains("audio"));
    EXPECT_TRUE(indexDesParties().empty());
    EXPECT_TRUE(QFile::exists(dehors));
}
