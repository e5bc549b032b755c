// Le signalement d'une note et le choix de sa réunion, contre la doublure.

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/ChoixReunionDeNote.h"
#include "Core/Editeur/SignalementDeNote.h"
#include "tests/NotesCollab/BancBail.h"

namespace {

const QString uuid = u"3f2b8c1e-1a2b-4c3d-8e9f-0a1b2c3d4e5f"_qs;

class FeuillesDeNote : public BancBail {
protected:
    void SetUp() override {
        BancBail::SetUp();
        Toasts::partage().fermer();
        serveur.deposer("/notes/" + uuid.toStdString(),
                        R"({"id":")" + uuid.toStdString() + R"(","title":"Point","text":"Bonjour","version":"1"})");
    }
};

}  // namespace

TEST_F(FeuillesDeNote, leSignalementDUneNote) {
    SignalementDeNote s(api1.get(), CibleDeSignalement::note(uuid));
    EXPECT_EQ(s.titre(), u"Signaler cette note"_qs);
    EXPECT_FALSE(s.peutEnvoyer()) << "rien n'est chargé";
    Tests::attendre(s.charger());
    ASSERT_TRUE(s.vue());
    ASSERT_FALSE(s.vue()->motifs.isEmpty());
    s.choisir(u"motif-inconnu"_qs);
    EXPECT_FALSE(s.peutEnvoyer()) << "un motif qui n'est pas servi";
    EXPECT_FALSE(Tests::attendre(s.envoyer()));
    EXPECT_TRUE(requetesSur("/api/assistant/signalements").size() == 1u) << "seule la lecture des motifs est partie";

    s.choisir(s.vue()->motifs.first().id);
    s.texte = u"  Propos déplacés.  "_qs;
    ASSERT_TRUE(s.peutEnvoyer());
    EXPECT_TRUE(Tests::attendre(s.envoyer()));
    const auto envois = requetesSur("/api/assistant/signalements");
    ASSERT_EQ(envois.size(), 2u);
    const auto corps = corpsDe(envois.back());
    EXPECT_EQ(corps["cible"]["type"], "note");
    EXPECT_EQ(corps["cible"]["noteId"], uuid.toStdString());
    EXPECT_EQ(corps["commentaire"], "Propos déplacés.");
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::succes);

    // Un refus du service reste dans la feuille.
    serveur.scripter("POST", "/api/assistant/signalements", {.statut = 500, .corps = R"({"error":"Panne."})"});
    EXPECT_FALSE(Tests::attendre(s.envoyer()));
    EXPECT_TRUE(s.erreur());
    EXPECT_FALSE(s.enCours());
}

TEST(ChoixReunionDeNote, leJourDeLaNote) {
    const struct {
        std::optional<QString> docDate;
        std::optional<QDate> attendu;
    } cas[] = {
        {std::nullopt, std::nullopt},
        {u"2026-03-04"_qs, QDate(2026, 3, 4)},
        {u"2026-03-04T10:00:00"_qs, QDate(2026, 3, 4)},
        {u"pas une date"_qs, std::nullopt},
        {u""_qs, std::nullopt},
    };
    for (const auto& c : cas) {
        NoteDetail n;
        n.docDate = c.docDate;
        EXPECT_EQ(ChoixReunionDeNote::jourDeLaNote(n), c.attendu) << c.docDate.value_or(u"absent"_qs).toStdString();
    }
}

TEST_F(FeuillesDeNote, choisirLaReunionDUnJour) {
    serveur.deposer(
        "/comptesConnectes/agenda",
        R"({"source":"google","reunions":[)"
        R"({"id":"r1","titre":"Point budget","debut":"2026-03-04T09:00:00Z","fin":"2026-03-04T10:00:00Z","participants":[],"estReunion":true},)"
        R"({"id":"r2","titre":"Revue","debut":"2026-03-04T14:00:00Z","fin":"2026-03-04T15:00:00Z","participants":[],"estReunion":true},)"
        R"({"id":"r3","titre":"Autre jour","debut":"2026-03-09T09:00:00Z","fin":"2026-03-09T10:00:00Z","participants":[],"estReunion":true}]})");
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    std::optional<NoteDetail> rendue;
    choix.surNote = [&](const NoteDetail& n) { rendue = n; };
    Tests::attendre(choix.charger());
    EXPECT_FALSE(choix.sansAgenda());
    ASSERT_EQ(choix.lignes().size(), 2) << "l'autre jour n'y est pas";

    // Une recherche lit d'aujourd'hui moins 30 jours à aujourd'hui plus 31, quel que soit le jour montré.
    const QDate aujourdhui = QDate::currentDate();
    const auto reunion = [&](const char* id, const char* titre, int jours) {
        const QString debut = aujourdhui.addDays(jours).toString(Qt::ISODate);
        return QString(
                   uR"({"id":"%1","titre":"%2","debut":"%3T09:00:00Z","fin":"%3T10:00:00Z","participants":[],"estReunion":true})"_qs)
            .arg(QString::fromUtf8(id), QString::fromUtf8(titre), debut);
    };
    serveur.deposer("/comptesConnectes/agenda",
                    (u"{\"source\":\"google\",\"reunions\":["_qs + reunion("r1", "Point budget", -30) + u","_qs +
                     reunion("r4", "Budget trop ancien", -31) + u","_qs + reunion("r5", "Budget à venir", 30) +
                     u","_qs + reunion("r6", "Budget trop lointain", 31) + u"]}"_qs)
                        .toStdString());
    choix.recherche = u"  budget\t"_qs;
    Tests::attendre(choix.charger());
    QStringList trouvees;
    for (const VueReunion& r : choix.lignes())
        trouvees << r.id;
    EXPECT_EQ(trouvees, (QStringList{u"r1"_qs, u"r5"_qs}));
    const auto lectures = requetesSur("/api/assistant/agenda");
    ASSERT_FALSE(lectures.empty());
    EXPECT_NE(lectures.back().requete.find("budget"), std::string::npos) << lectures.back().requete;
    EXPECT_EQ(lectures.back().requete.find("%20budget"), std::string::npos) << "la recherche part sans ses blancs";
    ASSERT_FALSE(choix.lignes().isEmpty());
    EXPECT_EQ(choix.lignes().first().id, u"r1"_qs);

    EXPECT_TRUE(Tests::attendre(choix.choisir(choix.lignes().first())));
    ASSERT_TRUE(rendue);
    ASSERT_TRUE(rendue->evenement);
    const auto envoi = requetesSur("/api/assistant/notes/" + uuid.toStdString() + "/evenement");
    ASSERT_EQ(envoi.size(), 1u);
    EXPECT_EQ(corpsDe(envoi[0])["source"], "google");
    EXPECT_EQ(corpsDe(envoi[0])["id"], "r1");
    EXPECT_FALSE(choix.enCours());
}

TEST_F(FeuillesDeNote, sansAgendaRienNeSeRattache) {
    serveur.deposer("/comptesConnectes/agenda", R"({"reunions":[]})");
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    Tests::attendre(choix.charger());
    EXPECT_TRUE(choix.sansAgenda());
    EXPECT_FALSE(Tests::attendre(choix.choisir(VueReunion{})));
}

TEST_F(FeuillesDeNote, leJourMontreAvanceReculeEtRevientAAujourdhui) {
    serveur.deposer(
        "/comptesConnectes/agenda",
        R"({"source":"google","reunions":[)"
        R"({"id":"r1","titre":"Point budget","debut":"2026-03-04T09:00:00Z","fin":"2026-03-04T10:00:00Z","participants":[],"estReunion":true},)"
        R"({"id":"r3","titre":"Autre jour","debut":"2026-03-09T09:00:00Z","fin":"2026-03-09T10:00:00Z","participants":[],"estReunion":true}]})");
    ChoixReunionDeNote choix(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    const auto idsApres = [&](auto geste) {
        geste();
        EXPECT_TRUE(Tests::attendreQue([&] { return !choix.chargement(); }));
        QStringList ids;
        for (const VueReunion& r : choix.lignes())
            ids << r.id;
        return ids;
    };
    EXPECT_EQ(idsApres([&] { choix.charger(); }), QStringList{u"r1"_qs});
    EXPECT_EQ(idsApres([&] { choix.changerDeJour(5); }), QStringList{u"r3"_qs});
    EXPECT_EQ(choix.jour, QDate(2026, 3, 9));
    EXPECT_EQ(idsApres([&] { choix.changerDeJour(-1); }), QStringList{});
    EXPECT_EQ(choix.jour, QDate(2026, 3, 8));
    idsApres([&] { choix.allerAAujourdhui(); });
    EXPECT_EQ(choix.jour, QDate::currentDate());
    // Chaque jour se lit du début à la fin de sa journée.
    const auto lectures = requetesSur("/api/assistant/agenda");
    ASSERT_GE(lectures.size(), 3u);
    EXPECT_NE(lectures[1].requete.find("2026-03-09"), std::string::npos) << lectures[1].requete;
}

TEST(ChoixReunionDeNote, leLibelleDuJour) {
    EXPECT_EQ(ChoixReunionDeNote::libelleDuJour(QDate(2025, 3, 14)), u"Vendredi 14 mars"_qs);
    EXPECT_EQ(ChoixReunionDeNote::libelleDuJour(QDate(2026, 1, 1)), u"Jeudi 1 janvier"_qs);
}
