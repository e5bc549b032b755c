// L'envoi d'une réunion : le dépôt de la transcription, l'audio en parties de
// 4 Mio numérotées, la clôture, puis l'état du traitement relu.

#include "Core/API/Familles/Reunions.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"
#include "Core/Modeles/Transcription/TranscriptionServie.h"
#include "tests/Familles/BancContenu.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

#include <vector>

namespace {

using J = nlohmann::ordered_json;

// Follows a recorded meeting from its deposit to its transcript. deposerReunion announces it,
// deposerFichierAudioReunion cuts the file into numbered PUT requests and closes with a POST, then
// etatReunion reads how the treatment goes. The request log shows what the client sent, and
// magasin what the server kept. The order counts: audio is accepted only for a note whose meeting
// has been deposited, and each state read after closing moves the treatment on, so an extra read
// changes what follows.
class Reunions : public BancContenu {
public:
    // Un fichier de `taille` octets au motif connu (l'octet i vaut i % 251).
    QString fichierAudio(qint64 taille) {
        // Named after its size: asking twice for the same size writes the same file again.
        const QString chemin = dossier.filePath(QStringLiteral("audio-%1.flac").arg(taille));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray octets(taille, Qt::Uninitialized);
        // The period does not divide the size of a part: 4194304 % 251 is 94, so the second part
        // starts with 94 and not 0. Parts swapped or sent twice therefore change the assembled
        // content.
        for (qint64 i = 0; i < taille; ++i)
            octets[i] = static_cast<char>(i % 251);
        // The file is closed when f goes out of scope, so the content is on disk before the caller
        // opens the path.
        f.write(octets);
        return chemin;
    }

    // The shortest deposit that waits for a sound: audio announced, no segments.
    void deposer(const QString& noteId) {
        API::DepotReunion d;
        d.debut = QStringLiteral("2026-12-17T09:30:00+01:00");
        d.noteId = noteId;
        // Assigning a default value is enough to make the field present; the minimal deposit
        // further down leaves it absent.
        d.audio = API::DepotReunion::TypeAudio{};
        attendre(api->deposerReunion(&proprietaire, d));
    }

    QTemporaryDir dossier;
};

}  // namespace

TEST_F(Reunions, leDepotEcritSesClesDansLOrdreEtOmetLesAbsentes) {
    API::DepotReunion complet;
    complet.titre = QStringLiteral("Point d'équipe");
    complet.debut = QStringLiteral("2026-12-17T09:30:00+01:00");
    complet.segments = {{0.0, 2.5, QStringLiteral("Eux"), QStringLiteral("Bonjour"), QStringLiteral("systeme")},
                        {2.5, 4.25, QStringLiteral("Zoé"), QStringLiteral("Salut"), QStringLiteral("micro")}};
    complet.participants = QStringList{QStringLiteral("a@example.org")};
    complet.audio = API::DepotReunion::TypeAudio{};
    complet.noteId = QStringLiteral("n1");
    complet.bail = QStringLiteral("jeton-1");
    complet.bailEdition = QStringList{QStringLiteral("e1"), QStringLiteral("e2")};
    complet.source = QStringLiteral("applications");
    ChronologieQuiParle chrono;
    chrono.regles = QStringLiteral("r1");
    chrono.noms = {QStringLiteral("Ana"), QStringLiteral("Léo")};
    chrono.soi = {1};
    // The two instants differ in what they leave out. The second has no app and no presents, and
    // these keys must disappear, while its empty parle is still written as [].
    chrono.instants = {{0.5, QStringLiteral("visio"), {0}, QList<qint64>{0, 1}, std::nullopt, std::nullopt},
                       {1.25, std::nullopt, {}, std::nullopt, std::nullopt, QStringLiteral("fenetre-cachee")}};
    complet.chronologie = chrono;
    complet.titreLu = QStringLiteral("Visio du jeudi");

    // Only the start is set. The optional keys must be missing from the body, but segments is
    // written even when empty.
    API::DepotReunion minimal;
    minimal.debut = QStringLiteral("2026-12-17T08:30:00Z");

    struct Cas {
        const char* nom;
        API::DepotReunion depot;
        const char* attendu;
    };
    const Cas cas[] = {
        {"complet", complet,
         R"({"titre":"Point d'équipe","debut":"2026-12-17T09:30:00+01:00","segments":[)"
         R"({"t0":0.0,"t1":2.5,"locuteur":"Eux","texte":"Bonjour","voie":"systeme"},)"
         R"({"t0":2.5,"t1":4.25,"locuteur":"Zoé","texte":"Salut","voie":"micro"}],)"
         R"("participants":["a@example.org"],"audio":{"mime":"audio/flac"},"noteId":"n1","bail":"jeton-1",)"
         R"("bailEdition":["e1","e2"],"source":"applications","chronologie":{"version":1,"regles":"r1",)"
         R"("noms":["Ana","Léo"],"soi":[1],"instants":[{"t":0.5,"app":"visio","parle":[0],"presents":[0,1]},)"
         R"({"t":1.25,"parle":[],"aveugle":"fenetre-cachee"}]},"titreLu":"Visio du jeudi"})"},
        {"sans audio ni optionnels", minimal, R"({"debut":"2026-12-17T08:30:00Z","segments":[]})"},
    };
    for (const auto& c : cas) {
        const auto reponse = attendre(api->deposerReunion(&proprietaire, c.depot));
        EXPECT_FALSE(reponse.id.isEmpty()) << c.nom;
        EXPECT_EQ(reponse.etat, u"en_attente") << c.nom;
        const auto r = derniere("/api/assistant/notes/reunions");
        EXPECT_EQ(r.methode, "POST") << c.nom;
        EXPECT_EQ(corpsDe(r), J::parse(c.attendu)) << c.nom;
        // Both sides go through the same parser and writer, so spacing does not matter, but a key
        // in another place makes the two texts differ.
        EXPECT_EQ(corpsDe(r).dump(), J::parse(c.attendu).dump()) << c.nom << " (ordre des clés)";
    }
}

TEST_F(Reunions, lAudioPartEnPartiesDe4MioPuisSeClot) {
    constexpr qint64 M = API::taillePartieAudio;
    // Pins the size of a part: the cases below and the server's own checks depend on it.
    static_assert(M == 4194304);
    struct Cas {
        qint64 taille;
        std::vector<size_t> parties;
    };
    // The edges of the cut. An empty file sends no part, only the closing; exactly M gives one
    // part and no empty one after it; M + 1 leaves a last part of one byte.
    const Cas cas[] = {
        {0, {}}, {1, {1}}, {M, {M}}, {M + 1, {M, 1}}, {2 * M + 7, {M, M, 7}},
    };
    for (const auto& c : cas) {
        // The size is also the name of the note, so each case works on a meeting of its own.
        const QString note = QStringLiteral("n%1").arg(c.taille);
        const std::string chemin = "/api/assistant/notes/reunions/" + note.toStdString() + "/audio";
        deposer(note);
        // Forgets the deposit, so the log holds only the sending of the file.
        serveur.oublierRequetes();
        const QString fichier = fichierAudio(c.taille);
        attendre(api->deposerFichierAudioReunion(&proprietaire, note, fichier));

        const auto requetes = requetesSur(chemin);
        // One request per part plus the closing. The test stops here if the count is wrong, since
        // the loop below indexes the list.
        ASSERT_EQ(requetes.size(), c.parties.size() + 1) << c.taille;
        QFile f(fichier);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray attendu = f.readAll();
        std::string rassemble;
        for (size_t i = 0; i < c.parties.size(); ++i) {
            const auto& r = requetes[i];
            EXPECT_EQ(r.methode, "PUT") << c.taille;
            EXPECT_EQ(r.requete, "index=" + std::to_string(i)) << c.taille;
            EXPECT_EQ(r.entete("Content-Type"), "application/octet-stream") << c.taille;
            EXPECT_EQ(r.corps.size(), c.parties[i]) << c.taille << " partie " << i;
            rassemble += r.corps;
        }
        // Right sizes are not enough: put end to end in order of arrival, the bodies must give
        // back the file byte for byte.
        EXPECT_EQ(rassemble, attendu.toStdString()) << c.taille;
        EXPECT_EQ(requetes.back().methode, "POST") << c.taille;
        EXPECT_EQ(requetes.back().corps, "{}") << c.taille;
        // The closing goes to the same path as the parts. Its method and its missing index set it
        // apart.
        EXPECT_EQ(requetes.back().requete, "") << c.taille;
        // La doublure a rassemblé les parties dans l'ordre.
        EXPECT_EQ(magasin("/reunions/" + note.toStdString() + "/octets"), c.taille) << c.taille;
        EXPECT_EQ(magasin("/reunions/" + note.toStdString() + "/close"), true) << c.taille;
    }
}

TEST_F(Reunions, leTraitementPasseParLAttenteEtLeCoursPuisSeTermine) {
    deposer(QStringLiteral("n1"));
    // Avant la clôture, le service attend l'audio.
    EXPECT_EQ(attendre(api->etatReunion(&proprietaire, QStringLiteral("n1"))).etat, u"en_attente");
    attendre(api->deposerFichierAudioReunion(&proprietaire, QStringLiteral("n1"), fichierAudio(10)));
    // One state per read after the closing. The read made before it did not count, since the first
    // one here is still "en_attente". Once reached, "termine" no longer changes.
    const char* suite[] = {"en_attente", "en_cours", "termine", "termine"};
    for (const char* attendu : suite) {
        const auto etat = attendre(api->etatReunion(&proprietaire, QStringLiteral("n1")));
        EXPECT_EQ(etat.etat, QString::fromUtf8(attendu));
        // Both states before the end count as being in treatment, the waiting one included.
        EXPECT_EQ(etat.enTraitement(), std::string(attendu) != "termine") << attendu;
    }
    const auto r = derniere("/api/assistant/notes/reunions/n1");
    EXPECT_EQ(r.methode, "GET");
    EXPECT_EQ(r.corps, "");
}

// Une note enregistrée deux puis trois fois garde chacune de ses réunions, dans
// l'ordre : la dernière répond, les autres restent telles qu'elles ont fini.
TEST_F(Reunions, uneNoteEnregistreeDeNouveauGardeSesReunionsPrecedentes) {
    const QString note = QStringLiteral("n1");
    std::vector<std::string> ids;
    for (int fois = 1; fois <= 3; ++fois) {
        SCOPED_TRACE(fois);
        API::DepotReunion d;
        // The number of the round goes into the hour, from T01:30 to T03:30, so the three starts
        // differ.
        d.debut = QStringLiteral("2026-12-17T0%1:30:00+01:00").arg(fois);
        d.noteId = note;
        d.titre = QStringLiteral("Séance %1").arg(fois);
        d.audio = API::DepotReunion::TypeAudio{};
        attendre(api->deposerReunion(&proprietaire, d));
        // Noted while this meeting is the current one; the next deposit moves it among the
        // previous ones.
        ids.push_back(magasin("/reunions/n1/id").get<std::string>());
        // Une réunion neuve attend son audio, quoi qu'ait fait la précédente.
        EXPECT_EQ(attendre(api->etatReunion(&proprietaire, note)).etat, u"en_attente");
        // Files of 10, 20 and 30 bytes, so that each meeting can be recognised later by its size.
        attendre(api->deposerFichierAudioReunion(&proprietaire, note, fichierAudio(10 * fois)));
        EXPECT_EQ(magasin("/reunions/n1/octets"), 10 * fois);
        EXPECT_EQ(magasin("/reunions/n1/depot/titre"), "Séance " + std::to_string(fois));

        const J precedentes = magasin("/reunions/n1/precedentes");
        // The current meeting is not in the list: none on the first round, two on the third.
        ASSERT_EQ(precedentes.size(), size_t(fois - 1));
        // Oldest first: entry 0 is "Séance 1" with 10 bytes, entry 1 is "Séance 2" with 20.
        for (int i = 0; i < fois - 1; ++i) {
            EXPECT_EQ(precedentes[i]["id"], ids[i]) << i;
            EXPECT_EQ(precedentes[i]["depot"]["titre"], "Séance " + std::to_string(i + 1)) << i;
            EXPECT_EQ(precedentes[i]["octets"], 10 * (i + 1)) << i;
            EXPECT_EQ(precedentes[i]["close"], true) << i;
            // The list stays flat. A meeting set aside does not carry the ones before it.
            EXPECT_FALSE(precedentes[i].contains("precedentes")) << i;
        }
    }
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_NE(ids[1], ids[2]);
    // Une autre note n'hérite de rien.
    deposer(QStringLiteral("n2"));
    EXPECT_TRUE(magasin("/reunions/n2/precedentes").empty());
}

// Le traitement peut durer davantage de lectures (un test qui doit voir sa ligne) ;
// jamais moins de trois.
TEST_F(Reunions, leTraitementDureLesLecturesDemandees) {
    struct Cas {
        const char* reglage;
        std::vector<const char*> suite;
    };
    // The setting is the number of the read that first answers "termine". With 5, the three reads
    // after the first say "en_cours" and the fifth ends. 1 is raised to 3, and the text "7" is not
    // taken as a number, so it gives 3 as well.
    const Cas cas[] = {
        {"5", {"en_attente", "en_cours", "en_cours", "en_cours", "termine", "termine"}},
        {"1", {"en_attente", "en_cours", "termine"}},
        {"\"7\"", {"en_attente", "en_cours", "termine"}},
    };
    int n = 0;
    for (const auto& c : cas) {
        // A new note for each case, so that the reads of one do not move the treatment of another.
        const QString note = QStringLiteral("d%1").arg(++n);
        serveur.deposer("/lecturesDuTraitement", c.reglage);
        deposer(note);
        attendre(api->deposerFichierAudioReunion(&proprietaire, note, fichierAudio(10)));
        for (const char* attendu : c.suite)
            EXPECT_EQ(attendre(api->etatReunion(&proprietaire, note)).etat, QString::fromUtf8(attendu)) << c.reglage;
    }
}

TEST_F(Reunions, lesReponsesIllisiblesEchouent) {
    struct Cas {
        const char* nom;
        const char* methode;
        const char* chemin;
        const char* corps;
        bool lisible;
    };
    // A deposit needs id and etat, and a null id is refused like a missing one. A state needs etat
    // and a numeric duree: 3 is accepted as well as 12.5, but not "3". Transcript and audio
    // identifiers may be absent.
    const Cas cas[] = {
        {"dépôt complet", "POST", "/api/assistant/notes/reunions",
         R"({"id":"r1","transcriptionId":"t","etat":"en_attente","audioId":"a"})", true},
        {"dépôt sans id", "POST", "/api/assistant/notes/reunions", R"({"etat":"en_attente"})", false},
        {"dépôt sans etat", "POST", "/api/assistant/notes/reunions", R"({"id":"r1"})", false},
        {"dépôt à id nul", "POST", "/api/assistant/notes/reunions", R"({"id":null,"etat":"x"})", false},
        {"état complet", "GET", "/api/assistant/notes/reunions/n1",
         R"({"etat":"echec","transcriptionId":"t","duree":12.5,"erreur":"Audio vide"})", true},
        {"état à durée entière", "GET", "/api/assistant/notes/reunions/n1", R"({"etat":"en_cours","duree":3})", true},
        {"état sans durée", "GET", "/api/assistant/notes/reunions/n1", R"({"etat":"en_cours"})", false},
        {"état à durée texte", "GET", "/api/assistant/notes/reunions/n1", R"({"etat":"en_cours","duree":"3"})", false},
        {"état sans etat", "GET", "/api/assistant/notes/reunions/n1", R"({"duree":1.0})", false},
    };
    for (const auto& c : cas) {
        // The scripted answer stands in for the server's, so no meeting has to exist for the GET
        // cases.
        serveur.scripter(c.methode, c.chemin, ReponseScriptee{200, c.corps});
        try {
            if (std::string(c.methode) == "POST") {
                API::DepotReunion d;
                d.debut = QStringLiteral("2026-12-17T08:30:00Z");
                attendre(api->deposerReunion(&proprietaire, d));
            } else {
                const auto e = attendre(api->etatReunion(&proprietaire, QStringLiteral("n1")));
                // The only case whose values are read back; the others only tell readable from
                // unreadable.
                if (std::string(c.nom) == "état complet") {
                    EXPECT_EQ(e.erreur, QStringLiteral("Audio vide"));
                    EXPECT_EQ(e.duree, 12.5);
                    EXPECT_FALSE(e.enTraitement());
                }
            }
            // Reached only if nothing was thrown, while the handler below takes the opposite case.
            // Each answer is therefore checked on one side or the other.
            EXPECT_TRUE(c.lisible) << c.nom;
        } catch (const APIError& e) {
            EXPECT_FALSE(c.lisible) << c.nom;
            EXPECT_EQ(e.genre(), APIError::Genre::decoding) << c.nom;
        }
    }
}

TEST_F(Reunions, unIdentifiantDeNoteResteUnSegment) {
    // Put into the address unescaped, this name would add a segment with its "/" and look like a
    // part number with "index=9".
    const QString note = QStringLiteral("a/b&index=9");
    deposer(note);
    attendre(api->deposerFichierAudioReunion(&proprietaire, note, fichierAudio(3)));
    attendre(api->etatReunion(&proprietaire, note));
    const std::string base = "/api/assistant/notes/reunions/a%2Fb%26index%3D9";
    const auto parties = requetesSur(base + "/audio");
    // One part of three bytes, then the closing.
    ASSERT_EQ(parties.size(), 2u);
    EXPECT_EQ(parties[0].requete, "index=0");
    EXPECT_EQ(parties[0].corps.size(), 3u);
    EXPECT_EQ(requetesSur(base).size(), 1u);
    // This path is a JSON pointer, where "~1" stands for a "/" inside a key. The server has thus
    // kept the note under its decoded name.
    EXPECT_EQ(magasin("/reunions/a~1b&index=9/octets"), 3);
}

TEST_F(Reunions, unePartieRefuseeArreteLEnvoiSansClore) {
    const qint64 M = API::taillePartieAudio;
    deposer(QStringLiteral("n1"));
    // Two parts are needed, so a client that went on after the refusal would show in the log.
    const QString fichier = fichierAudio(M + 5);
    serveur.oublierRequetes();
    serveur.scripter("PUT", "/api/assistant/notes/reunions/n1/audio",
                     ReponseScriptee{507, R"({"message":"Espace plein."})"});
    const auto e =
        erreurDe([&] { attendre(api->deposerFichierAudioReunion(&proprietaire, QStringLiteral("n1"), fichier)); });
    EXPECT_EQ(e.statut(), 507);
    EXPECT_EQ(e.errorDescription(), u"Espace plein.");
    // The refused part is the only request: neither the second part nor the closing was sent.
    EXPECT_EQ(requetesSur("/api/assistant/notes/reunions/n1/audio").size(), 1u);

    // Un nouvel essai renvoie tout depuis l'index 0.
    serveur.oublierRequetes();
    attendre(api->deposerFichierAudioReunion(&proprietaire, QStringLiteral("n1"), fichier));
    const auto r = requetesSur("/api/assistant/notes/reunions/n1/audio");
    // The scripted refusal served only once. This time both parts go through, followed by the
    // closing.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].requete, "index=0");
    EXPECT_EQ(r[1].requete, "index=1");
    EXPECT_EQ(magasin("/reunions/n1/octets"), M + 5);
}

TEST_F(Reunions, unFichierAudioAbsentNEnvoieRien) {
    deposer(QStringLiteral("n1"));
    serveur.oublierRequetes();
    // The failure is that of a file, not an APIError, and it comes before the first request, so
    // the server does not see an upload begun and left open.
    EXPECT_THROW(attendre(api->deposerFichierAudioReunion(&proprietaire, QStringLiteral("n1"),
                                                          dossier.filePath(QStringLiteral("absent.flac")))),
                 ErreurFichier);
    EXPECT_TRUE(serveur.requetes().empty());
}

TEST_F(Reunions, laDoublureVerifieLOrdreEtLaTailleDesParties) {
    const qint64 M = API::taillePartieAudio;
    struct Cas {
        const char* nom;
        std::vector<std::pair<qint64, qint64>> parties;  // index, taille
        // 0 stands for a last part that was accepted.
        int statutDeLaDerniere;
    };
    // Order faults give 409 and size faults 400. A part of 2 bytes is accepted at index 0, since
    // it could be the last one, and the part sent after it is the one refused. The limit is M
    // itself: M passes, M + 1 does not.
    const Cas cas[] = {
        {"dans l'ordre", {{0, M}, {1, 2}}, 0}, {"index sauté", {{0, M}, {2, 2}}, 409},
        {"commence à 1", {{1, 2}}, 409},       {"courte avant la fin", {{0, 2}, {1, 2}}, 409},
        {"trop grande", {{0, M + 1}}, 400},    {"vide", {{0, 0}}, 400},
    };
    for (const auto& c : cas) {
        // A new deposit opens a new meeting, so the numbering starts again at 0 for each case.
        deposer(QStringLiteral("n1"));
        int statut = 0;
        for (const auto& [index, taille] : c.parties) {
            try {
                attendre(api->deposerAudioReunion(&proprietaire, QStringLiteral("n1"), index, QByteArray(taille, 'x')));
                // Cleared after each success, so that only the outcome of the last part is
                // compared.
                statut = 0;
            } catch (const APIError& e) {
                statut = e.statut();
            }
        }
        EXPECT_EQ(statut, c.statutDeLaDerniere) << c.nom;
    }
    // Neither call creates the meeting it does not find.
    EXPECT_EQ(erreurDe([&] { attendre(api->cloreAudioReunion(&proprietaire, QStringLiteral("inconnue"))); }).statut(),
              404);
    EXPECT_EQ(erreurDe([&] { attendre(api->etatReunion(&proprietaire, QStringLiteral("inconnue"))); }).statut(), 404);
}

TEST_F(Reunions, uneAnnulationArriveTelleQuelle) {
    deposer(QStringLiteral("n1"));
    // The call is tied to the owner the helper passes in, not to the one of the fixture.
    EXPECT_TRUE(annuleeEnVol("PUT", "/api/assistant/notes/reunions/n1/audio", [&](QObject* p) {
        return api->deposerAudioReunion(p, QStringLiteral("n1"), 0, QByteArray("abc"));
    }));
    EXPECT_TRUE(annuleeEnVol("GET", "/api/assistant/notes/reunions/n1",
                             [&](QObject* p) { return api->etatReunion(p, QStringLiteral("n1")); }));
}

TEST_F(Reunions, uneDoublureQuiGardeLAudioEnFaitUnFichierParNote) {
    const qint64 M = API::taillePartieAudio;
    QTemporaryDir garde;
    serveur.garderLAudioDans(garde.path().toStdString());
    // A missing file gives no value, which differs from an empty file. The comparisons below
    // therefore fail if nothing was kept, even though contenuDe returns empty bytes when it cannot
    // open its file.
    const auto gardee = [&](const QString& note) {
        QFile f(garde.filePath(note + QStringLiteral(".flac")));
        return f.open(QIODevice::ReadOnly) ? std::optional(f.readAll()) : std::nullopt;
    };
    const auto contenuDe = [](const QString& chemin) {
        QFile f(chemin);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Deux parties bout à bout ; un nouvel envoi, plus court, remplace le premier.
    deposer(QStringLiteral("n1"));
    const QString long_ = fichierAudio(M + 3);
    attendre(api->deposerFichierAudioReunion(&proprietaire, QStringLiteral("n1"), long_));
    EXPECT_EQ(gardee(QStringLiteral("n1")), contenuDe(long_));
    // Sent without a new deposit: starting again at index 0 after a closing replaces the sound
    // instead of adding to it.
    const QString court = fichierAudio(5);
    attendre(api->deposerFichierAudioReunion(&proprietaire, QStringLiteral("n1"), court));
    EXPECT_EQ(gardee(QStringLiteral("n1")), contenuDe(court));
    // Une partie refusée n'y entre pas.
    EXPECT_THROW(attendre(api->deposerAudioReunion(&proprietaire, QStringLiteral("n1"), 3, QByteArray(2, 'x'))),
                 APIError);
    EXPECT_EQ(gardee(QStringLiteral("n1")), contenuDe(court));
    // Un nom de note qui n'est pas un simple nom de fichier n'écrit rien.
    deposer(QStringLiteral("../n2"));
    attendre(api->deposerFichierAudioReunion(&proprietaire, QStringLiteral("../n2"), court));
    EXPECT_EQ(QDir(garde.path()).entryList(QDir::Files), QStringList{QStringLiteral("n1.flac")});
    // Joined to the folder as it is, "../n2" would give a file beside it, which the list above
    // cannot show. The parent folder is therefore checked too.
    EXPECT_FALSE(QFile::exists(QFileInfo(garde.path()).dir().filePath(QStringLiteral("n2.flac"))));
}

// Ce qu'une réunion apporte à sa note, lu par le client : des tours déposés
// sans son y sont aussitôt (transcription servie, annexe, une séance) ; un son
// sans tours n'y met rien avant la fin de son traitement, puis un tour qui dit
// la durée lue dans l'en-tête du son. Une seconde réunion ajoute sa séance
// après la première.
TEST_F(Reunions, uneReunionDeposeeDonneASaNoteSaTranscriptionEtSaSeance) {
    // Un en-tête FLAC : 16 kHz, 1 040 000 échantillons (65 s).
    const auto sonDe65s = [this] {
        QByteArray o("fLaC", 4);
        o += char(0x80);
        o += QByteArray::fromHex("000022");  // STREAMINFO, 34 octets, dernier bloc
        o += QByteArray::fromHex("10001000000000000000");
        // 1,040,000 samples at 16,000 per second make 65 seconds, the duration expected further
        // down.
        const quint64 debit = 16000, echantillons = 1040000;
        // From here the fields are not aligned on bytes: 20 bits of rate, 3 for the channels minus
        // one, 5 for the bits per sample minus one, 36 for the number of samples. For 16000, or
        // 0x3E80, the rate gives 0x03, 0xE8, then four zero bits at the top of the next byte.
        o += char(debit >> 12);
        o += char((debit >> 4) & 0xff);
        // Shares its byte between the end of the rate, the channels (one, written 0) and the top
        // bit of the sample size (16 bits, written 15).
        o += char(((debit & 0x0f) << 4) | (0 << 1) | (15 >> 4));
        // The low four bits of the sample size, then the top four of the 36-bit count, which are
        // zero here.
        o += char(((15 & 0x0f) << 4) | ((echantillons >> 32) & 0x0f));
        // The other 32 bits of the count, most significant byte first.
        for (int decalage : {24, 16, 8, 0})
            o += char((echantillons >> decalage) & 0xff);
        // Completes the 34 bytes announced: 10 above, 8 packed ones and these 16. No sound
        // follows, so the duration can only come from the header.
        o += QByteArray(16, '\0');
        const QString chemin = dossier.filePath(QStringLiteral("son.flac"));
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(o);
        return chemin;
    };
    const auto lireNote = [this](const char* id) {
        return attendre(api->note(&proprietaire, QString::fromLatin1(id), std::nullopt));
    };
    const auto lireTranscription = [this](const char* id) {
        return attendre(api->transcriptionDeNote(&proprietaire, QString::fromLatin1(id), 0, 200));
    };

    // Des tours, sans son.
    deposerNote("n1");
    // Shows that the transcript found later comes from the deposit and not from the new note.
    ASSERT_FALSE(lireNote("n1").aUneTranscription());
    API::DepotReunion direct;
    direct.debut = QStringLiteral("2026-12-17T09:30:00+01:00");
    direct.noteId = QStringLiteral("n1");
    direct.segments = {{0.0, 2.5, QStringLiteral("Eux"), QStringLiteral("Bonjour"), QStringLiteral("systeme")},
                       {2.5, 4.25, QStringLiteral("Moi"), QStringLiteral("Salut"), QStringLiteral("micro")}};
    attendre(api->deposerReunion(&proprietaire, direct));
    NoteDetail n = lireNote("n1");
    EXPECT_TRUE(n.aUneTranscription());
    // Each level is optional, so all of them are checked before being read through.
    ASSERT_TRUE(n.layout && n.layout->reunion && n.layout->reunion->sessions);
    EXPECT_EQ(n.layout->reunion->etat, u"termine");
    ASSERT_EQ(n.layout->reunion->sessions->size(), 1);
    // The end of the last turn gives the duration, as there is no sound to measure.
    EXPECT_DOUBLE_EQ(n.layout->reunion->duree, 4.25);
    EXPECT_EQ(n.layout->reunion->locuteurs(), (QStringList{QStringLiteral("Eux"), QStringLiteral("Moi")}));
    auto t = lireTranscription("n1");
    ASSERT_EQ(t.tours.size(), 2);
    EXPECT_EQ(t.tours[0].texte, u"Bonjour");
    EXPECT_EQ(t.tours[0].cote, u"gauche");
    EXPECT_EQ(t.tours[1].cote, u"droite");
    EXPECT_EQ(t.intervenants, 2);

    // Un son, sans tours : rien avant la fin du traitement.
    deposerNote("n2");
    API::DepotReunion fichier;
    fichier.debut = QStringLiteral("2026-12-17T10:00:00+01:00");
    fichier.noteId = QStringLiteral("n2");
    fichier.audio = API::DepotReunion::TypeAudio{};
    attendre(api->deposerReunion(&proprietaire, fichier));
    attendre(api->deposerFichierAudioReunion(&proprietaire, QStringLiteral("n2"), sonDe65s()));
    QString etat;
    // The note is looked at before each state read, because the read that answers "termine" is
    // also the one that brings the transcript. Ten turns is only a bound, and the check after the
    // loop fails if the end was not reached.
    for (int lecture = 0; lecture < 10 && etat != u"termine"; ++lecture) {
        EXPECT_FALSE(lireNote("n2").aUneTranscription()) << lecture;
        const auto e = attendre(api->etatReunion(&proprietaire, QStringLiteral("n2")));
        etat = e.etat;
        if (etat == u"termine") {
            EXPECT_DOUBLE_EQ(e.duree, 65.0);
        }
    }
    ASSERT_EQ(etat, u"termine");
    n = lireNote("n2");
    EXPECT_TRUE(n.aUneTranscription());
    ASSERT_TRUE(n.layout && n.layout->reunion && n.layout->reunion->sessions);
    EXPECT_EQ(n.layout->reunion->sessions->size(), 1);
    EXPECT_DOUBLE_EQ(n.layout->reunion->duree, 65.0);
    t = lireTranscription("n2");
    ASSERT_EQ(t.tours.size(), 1);
    // 65 seconds, written as minutes and seconds.
    EXPECT_TRUE(t.tours[0].texte.contains(u"1 min 05 s")) << t.tours[0].texte.toStdString();
    // La note de la doublure n'est pas un intervenant.
    EXPECT_EQ(t.intervenants, 0);
    // Relu encore, l'état terminé n'ajoute rien.
    attendre(api->etatReunion(&proprietaire, QStringLiteral("n2")));
    // The turn is added once, when the treatment ends, and not at each later read.
    EXPECT_EQ(lireTranscription("n2").tours.size(), 1);

    // Une seconde réunion de la première note : une séance de plus, après la première.
    direct.debut = QStringLiteral("2026-12-17T11:00:00+01:00");
    // The times start from 0 again: they are relative to this meeting, not to the note.
    direct.segments = {{0.0, 1.0, QStringLiteral("Moi"), QStringLiteral("Encore"), QStringLiteral("micro")}};
    attendre(api->deposerReunion(&proprietaire, direct));
    n = lireNote("n1");
    ASSERT_TRUE(n.layout && n.layout->reunion && n.layout->reunion->sessions);
    ASSERT_EQ(n.layout->reunion->sessions->size(), 2);
    // The first session brought turns 0 and 1, so the second starts at turn 2.
    EXPECT_EQ(n.layout->reunion->sessions->at(1).premierTour, 2);
    EXPECT_EQ(n.layout->reunion->sessions->at(1).tours, 1);
    // The durations add up: 4.25 for the first meeting and 1.0 for the second.
    EXPECT_DOUBLE_EQ(n.layout->reunion->duree, 5.25);
    t = lireTranscription("n1");
    ASSERT_EQ(t.tours.size(), 3);
    EXPECT_EQ(t.tours[2].seance, 1);
    // Sessions are numbered from 0, and the times of the second are shifted by the length of the
    // first: 0.0 becomes 4.25.
    EXPECT_DOUBLE_EQ(t.tours[2].t0, 4.25);

    // Une seule voix et un tour sans locuteur, puis une séance de son : un seul intervenant.
    deposerNote("n3");
    API::DepotReunion seul;
    seul.debut = QStringLiteral("2026-12-17T12:00:00+01:00");
    seul.noteId = QStringLiteral("n3");
    // Three turns but a single name: the empty speaker is not counted, and "Moi" counts once.
    seul.segments = {{0.0, 1.0, QStringLiteral("Moi"), QStringLiteral("Bonjour"), QStringLiteral("micro")},
                     {1.0, 2.0, QString(), QStringLiteral("euh"), QStringLiteral("micro")},
                     {2.0, 3.0, QStringLiteral("Moi"), QStringLiteral("Je commence"), QStringLiteral("micro")}};
    attendre(api->deposerReunion(&proprietaire, seul));
    EXPECT_EQ(lireTranscription("n3").intervenants, 1);
    API::DepotReunion son;
    son.debut = QStringLiteral("2026-12-17T12:30:00+01:00");
    son.noteId = QStringLiteral("n3");
    son.audio = API::DepotReunion::TypeAudio{};
    attendre(api->deposerReunion(&proprietaire, son));
    attendre(api->deposerFichierAudioReunion(&proprietaire, QStringLiteral("n3"), sonDe65s()));
    // The state has to be read until the end, since the turn of the sound appears only then.
    for (int lecture = 0; lecture < 10; ++lecture)
        if (attendre(api->etatReunion(&proprietaire, QStringLiteral("n3"))).etat == u"termine")
            break;
    t = lireTranscription("n3");
    // The three spoken turns plus the one added for the sound, which leaves the number of speakers
    // at 1.
    EXPECT_EQ(t.tours.size(), 4);
    EXPECT_EQ(t.intervenants, 1);

    // Une réunion d'une note que la doublure ne tient pas ne crée rien.
    direct.noteId = QStringLiteral("inconnue");
    // The deposit itself goes through without an error; what must not appear is a note created for
    // it.
    attendre(api->deposerReunion(&proprietaire, direct));
    EXPECT_TRUE(magasin("/notes/inconnue").is_null());
}
