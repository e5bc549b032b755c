// Les feuilles du menu d'une note contre la doublure : le signalement (motifs
// servis, « Envoyer » seulement avec un motif) et le choix de la réunion du
// jour (lignes, agenda absent) ; rendus.

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Plateforme/Calendriers/MagasinDAgenda.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ChoixReunion.h"
#include "UI/Editeur/SignalementSheet.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/RapportDErreurView/RapportDErreurView.h"
#include "UI/Theme.h"
#include "tests/NotesCollab/BancBail.h"
#include "tests/commun/Touches.h"

#include <QtCore/QDir>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

namespace {

const QString uuid = u"3f2b8c1e-1a2b-4c3d-8e9f-0a1b2c3d4e5f"_qs;

class FeuillesDeNoteVue : public BancBail {
protected:
    // The base fixture is set up first, then the note is deposited, so a sheet opened on uuid
    // finds it already there.
    void SetUp() override {
        BancBail::SetUp();
        serveur.deposer("/notes/" + uuid.toStdString(),
                        R"({"id":")" + uuid.toStdString() + R"(","title":"Point","text":"Bonjour","version":"1"})");
    }

    // Pending events run first so that the image shows the final layout. The aspect completes the
    // name: "feuille-signalement" in dark gives "feuille-signalement-sombre.png". A failed save is
    // reported without stopping the test.
    static void rendre(QWidget* feuille, const QString& nom, Aspect aspect) {
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(QUOREL_RENDUS));
        const QString fichier =
            nom + (aspect == Aspect::sombre ? QStringLiteral("-sombre.png") : QStringLiteral("-clair.png"));
        EXPECT_TRUE(feuille->grab().save(QDir(QStringLiteral(QUOREL_RENDUS)).filePath(fichier)));
    }
};

}  // namespace

TEST_F(FeuillesDeNoteVue, leSignalementNeSEnvoieQuAvecUnMotif) {
    // Le rendu montre la radio du motif choisi à la fin de son mouvement.
    Theme::definirMouvementReduit(true);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        // A new sheet for each aspect: the motif chosen in light must not already be selected in
        // dark, or the check for a disabled button would fail.
        auto* feuille = new SignalementSheet(new SignalementDeNote(api1.get(), CibleDeSignalement::note(uuid)));
        Theme::imposerAspect(feuille, aspect);
        feuille->resize(600, 560);
        feuille->show();
        // vue() stays empty until the motifs have arrived, and the lines below dereference it.
        ASSERT_TRUE(Tests::attendreQue([&] { return feuille->signalement()->vue().has_value(); }));
        QApplication::processEvents();
        ASSERT_TRUE(feuille->boutonAction());
        EXPECT_FALSE(feuille->boutonAction()->isEnabled());
        const auto lignes = feuille->findChildren<LigneDeRapport*>();
        ASSERT_EQ(lignes.size(), feuille->signalement()->vue()->motifs.size());
        lignes.first()->click();
        // Read straight after the click, with no wait: choosing a motif updates the model and the
        // button at once.
        EXPECT_EQ(feuille->signalement()->motif(), feuille->signalement()->vue()->motifs.first().id);
        EXPECT_TRUE(feuille->boutonAction()->isEnabled());
        rendre(feuille, u"feuille-signalement"_qs, aspect);
        delete feuille;
    }
    // The setting is global, so it is put back before the sending part and the tests that follow.
    Theme::definirMouvementReduit(false);
    // Envoyée, la feuille part et le signalement avec son motif est reçu.
    QPointer<SignalementSheet> feuille =
        new SignalementSheet(new SignalementDeNote(api1.get(), CibleDeSignalement::note(uuid)));
    feuille->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->signalement()->vue().has_value(); }));
    feuille->findChildren<LigneDeRapport*>().first()->click();
    feuille->boutonAction()->click();
    ASSERT_TRUE(Tests::attendreQue([&] {
        // The motifs are read with a GET on this same path, so only a POST proves that the report
        // was sent.
        for (const auto& r : requetesSur("/api/assistant/signalements"))
            if (r.methode == "POST")
                return true;
        return false;
    }));
    // The sheet closes once the report is sent and may already be destroyed; QPointer is then null
    // and deleting null does nothing.
    delete feuille.data();
}

// Au clavier, Tab aussitôt après Espace (les deux touches servies avant le tour
// suivant de la boucle) : le motif qui avait le clavier est choisi, et le
// clavier va au suivant de la feuille — le motif d'après, ou les précisions
// depuis le dernier motif.
TEST_F(FeuillesDeNoteVue, auClavierTabApresUnMotifMeneAuSuivant) {
    QPointer<SignalementSheet> feuille =
        new SignalementSheet(new SignalementDeNote(api1.get(), CibleDeSignalement::note(uuid)));
    feuille->resize(600, 560);
    feuille->show();
    // A widget only has the keyboard focus inside the active window; without this the wait on
    // hasFocus() below could not succeed.
    QApplication::setActiveWindow(feuille);
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->signalement()->vue().has_value(); }));
    QApplication::processEvents();
    const auto motifs = feuille->signalement()->vue()->motifs;
    // With two motifs at least, the first has a motif after it and is not also the last.
    ASSERT_GE(motifs.size(), 2);
    struct Cas {
        QString motif;
        QString suivant;  // vide : les précisions
    };
    // With motifs a, b and c, the cases are a, which leads to b, and c, which leads to the comment
    // field. These are the two ways out of a motif.
    const Cas cas[] = {{motifs[0].id, motifs[1].id}, {motifs.last().id, QString()}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.motif.toStdString());
        // Rows are found by object name, "motif:" followed by the motif's id.
        auto* ligne = feuille->findChild<LigneDeRapport*>(u"motif:"_qs + c.motif);
        ASSERT_TRUE(ligne);
        ligne->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Tests::attendreQue([&] { return ligne->hasFocus(); }));
        ASSERT_TRUE(Tests::toucherAuFocus({{Qt::Key_Space, u" "_qs}, {Qt::Key_Tab, u"\t"_qs}}));
        // Several turns of the loop, so that anything the Space key postponed has run. A late
        // handler pulling the focus back to the chosen row would then be caught.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_EQ(feuille->signalement()->motif(), c.motif);
        // For the comment field, the focus is expected on its inner editor, not on the field that
        // wraps it.
        QWidget* attendu = c.suivant.isEmpty() ? feuille->commentaire()->editeur()
                                               : feuille->findChild<LigneDeRapport*>(u"motif:"_qs + c.suivant);
        ASSERT_TRUE(attendu);
        EXPECT_EQ(QApplication::focusWidget(), attendu)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "rien");
    }
    // Neither the space nor the tab character may have been typed into the comment field when it
    // received the focus.
    EXPECT_EQ(feuille->commentaire()->texte(), QString());
    delete feuille.data();
}

// Une réponse signalée : le titre, les précisions coupées à 1000 unités sans
// casser un emoji, le corps reçu ; puis les lectures qui échouent (table).
TEST_F(FeuillesDeNoteVue, leSignalementDUneReponse) {
    // The two ids differ, so swapping conversationId and messageId would fail the comparison of
    // the body below.
    const QString conversation = u"3f2b8c1a-0d4e-4b6a-9c7d-1e2f3a4b5c6d"_qs;
    const QString message = u"7a8b9c0d-1e2f-4a3b-8c5d-6e7f8a9b0c1d"_qs;
    QPointer<SignalementSheet> feuille =
        new SignalementSheet(new SignalementDeNote(api1.get(), CibleDeSignalement::reponse(conversation, message)));
    feuille->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return feuille->signalement()->vue().has_value(); }));
    QApplication::processEvents();
    EXPECT_EQ(feuille->entete()->titre()->text(), u"Signaler cette réponse"_qs);
    ASSERT_TRUE(feuille->entete()->sousTitre());
    EXPECT_EQ(feuille->entete()->sousTitre()->text(), u"Choisissez le motif qui s'en approche le plus."_qs);
    EXPECT_EQ(feuille->boutonAction()->text(), u"Envoyer le signalement"_qs);
    // 999 unités puis un emoji de deux : il part entier ; le compteur compte les points de code.
    const QString trop = QString(999, u'a') + QString::fromUcs4(U"\U0001F600") + u"b"_qs;
    // 999 + 2 + 1 = 1002 units. Cutting at exactly 1000 would keep half of the emoji's surrogate
    // pair, so the cut falls back to 999, and the final b goes too.
    feuille->commentaire()->definirTexte(trop);
    QApplication::processEvents();
    EXPECT_EQ(feuille->commentaire()->texte(), QString(999, u'a'));
    // The expected label comes from the field's own function; when it gives no label, the counter
    // must be empty.
    EXPECT_EQ(feuille->champ()->texteCompteur()->text(), ChampFeuille::compteur(999, 1000).value_or(QString()));
    // The button only sends once a motif is chosen; a comment alone is not enough.
    feuille->findChildren<LigneDeRapport*>().first()->click();
    QApplication::processEvents();
    feuille->boutonAction()->click();
    std::optional<nlohmann::json> corps;
    ASSERT_TRUE(Tests::attendreQue([&] {
        for (const auto& r : requetesSur("/api/assistant/signalements"))
            if (r.methode == "POST")
                corps = nlohmann::json::parse(r.corps);
        return corps.has_value();
    }));
    // The whole target object is compared, so an extra or missing key fails as well as a wrong
    // value.
    EXPECT_EQ((*corps)["cible"], nlohmann::json({{"type", "reponse"}, {"conversationId", conversation.toStdString()},
                                                 {"messageId", message.toStdString()}}));
    delete feuille.data();

    struct Cas {
        int statut;
        const char* corps;
        QString ligne;
    };
    // Two different failures: a successful status whose body cannot be parsed, and an expired
    // session. Each has its own error line, while the subtitle is the same for both.
    const Cas cas[] = {
        {200, "pas du json", u"Les motifs n'ont pas pu être chargés. Fermez cette fenêtre, puis rouvrez-la dans un instant."_qs},
        {401, "{}", u"Votre session a expiré. Reconnectez-vous, puis réessayez."_qs},
    };
    for (const Cas& c : cas) {
        // Scripted before the sheet exists, so that its first request for the motifs gets this
        // answer and not the usual one.
        serveur.scripter("GET", "/api/assistant/signalements", {.statut = c.statut, .corps = c.corps});
        QPointer<SignalementSheet> f = new SignalementSheet(new SignalementDeNote(api1.get(), CibleDeSignalement::note(uuid)));
        f->show();
        ASSERT_TRUE(Tests::attendreQue([&] { return f->signalement()->erreur().has_value(); }));
        QApplication::processEvents();
        EXPECT_EQ(f->erreur()->text(), c.ligne);
        EXPECT_EQ(f->entete()->sousTitre()->text(), u"Les motifs n'ont pas pu être chargés."_qs);
        // No motif row is left to click, so nothing can enable the send button.
        EXPECT_FALSE(f->findChild<LigneDeRapport*>());
        EXPECT_FALSE(f->boutonAction()->isEnabled());
        delete f.data();
    }
}

TEST_F(FeuillesDeNoteVue, leChoixDeLaReunionDuJour) {
    serveur.deposer(
        "/comptesConnectes/agenda",
        R"({"source":"google","reunions":[)"
        R"({"id":"r1","titre":"Point budget","debut":"2026-03-04T09:00:00Z","fin":"2026-03-04T10:00:00Z",)"
        R"("heures":"10:00 – 11:00","participants":[],"estReunion":true},)"
        R"({"id":"r2","titre":"Revue de projet","debut":"2026-03-04T14:00:00Z","fin":"2026-03-04T15:00:00Z",)"
        R"("heures":"15:00 – 16:00","participants":[],"estReunion":true}]})");
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        auto* feuille = new ChoixReunion(new ChoixReunionDeNote(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt));
        Theme::imposerAspect(feuille, aspect);
        feuille->resize(600, 520);
        feuille->show();
        ASSERT_TRUE(Tests::attendreQue([&] { return feuille->choix()->lignes().size() == 2; }));
        QApplication::processEvents();
        EXPECT_EQ(feuille->rangees().size(), 2);
        EXPECT_FALSE(feuille->message()->isVisibleTo(feuille));
        rendre(feuille, u"feuille-choix-reunion"_qs, aspect);
        delete feuille;
    }
    // Choisir une ligne rattache la réunion et rend la note.
    std::optional<NoteDetail> rendue;
    // The model is kept in a variable so that surNote is in place before any row can be clicked.
    // The callback writes to rendue, which is declared before the sheet and outlives it.
    auto* choix = new ChoixReunionDeNote(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt);
    choix->surNote = [&](const NoteDetail& n) { rendue = n; };
    auto* feuille = new ChoixReunion(choix);
    feuille->show();
    ASSERT_TRUE(Tests::attendreQue([&] { return choix->lignes().size() == 2; }));
    QApplication::processEvents();
    // The last row is r2. The checks below require that the returned note carries an event,
    // without comparing which one.
    feuille->rangees().last()->click();
    ASSERT_TRUE(Tests::attendreQue([&] { return rendue.has_value(); }));
    ASSERT_TRUE(rendue->evenement);
    delete feuille;

    // Sans agenda servi ni accès aux calendriers de l'appareil, la feuille le dit.
    serveur.deposer("/comptesConnectes/agenda", R"({"reunions":[]})");
    Plateforme::MagasinDAgendaEnMemoire magasin;
    // Access is neither already granted nor obtained by asking, so the device's calendars cannot
    // fill the empty list.
    magasin.acces = false;
    magasin.accorderALaDemande = false;
    Plateforme::MagasinDAgenda::installer(&magasin);
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        auto* vide = new ChoixReunion(new ChoixReunionDeNote(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt));
        Theme::imposerAspect(vide, aspect);
        vide->resize(600, 520);
        vide->show();
        // Waits for the model's own conclusion: an empty list alone would also be true before
        // anything has loaded.
        ASSERT_TRUE(Tests::attendreQue([&] { return vide->choix()->sansAgenda(); }));
        QApplication::processEvents();
        EXPECT_EQ(vide->message()->text(), ChoixReunion::messageSansAgenda);
        EXPECT_TRUE(vide->rangees().isEmpty());
        rendre(vide, u"feuille-choix-reunion-sans-agenda"_qs, aspect);
        delete vide;
    }
    // The installed store is a local variable, so it must be withdrawn before the test returns, or
    // later code would reach a destroyed object.
    Plateforme::MagasinDAgenda::installer(nullptr);
}

TEST_F(FeuillesDeNoteVue, uneRechercheGroupeParJourEtUnRefusGardeLaFeuille) {
    // Aujourd'hui : le jour de l'horloge du programme, midi le 1er janvier 2026.
    horloge.avancer(12 * 3600 * 1000);
    // Written by hand to match the clock, which was just moved forward by 12 × 3600 × 1000 =
    // 43,200,000 ms; change both together.
    const QDate aujourdhui(2026, 1, 1);
    // Builds one meeting as JSON. jours shifts the date: 1 gives 2026-01-02. extra sits between
    // two fields, so it must be empty or end with a comma. All five values are substituted in a
    // single pass, so a percent sign in a title would stay as it is.
    const auto reunion = [&](const char* id, const char* titre, int jours, const char* jour, const char* extra) {
        const QString debut = aujourdhui.addDays(jours).toString(Qt::ISODate);
        return QString(
                   uR"({"id":"%1","titre":"%2","debut":"%3T09:00:00Z","fin":"%3T10:00:00Z","jour":"%4",)"
                   uR"("heures":"10:00 – 11:00",%5"participants":[],"estReunion":true})"_qs)
            .arg(QString::fromUtf8(id), QString::fromUtf8(titre), debut, QString::fromUtf8(jour),
                 QString::fromUtf8(extra));
    };
    // Three meetings over two days, with a place, an organiser, then neither, to cover the three
    // forms of the row's subtitle.
    serveur.deposer("/comptesConnectes/agenda",
                    (u"{\"source\":\"google\",\"reunions\":["_qs +
                     reunion("r1", "Budget du trimestre", 1, "jeudi 5 mars", R"("lieu":"Salle B",)") + u","_qs +
                     reunion("r2", "Budget et embauches", 1, "jeudi 5 mars", R"("organisateur":"Zoé Martin",)") +
                     u","_qs + reunion("r3", "Budget annuel", 2, "vendredi 6 mars", "") + u"]}"_qs)
                        .toStdString());
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        auto* feuille = new ChoixReunion(new ChoixReunionDeNote(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt));
        Theme::imposerAspect(feuille, aspect);
        feuille->resize(600, 560);
        feuille->show();
        ChoixReunionDeNote* choix = feuille->choix();
        // The opening load must be over first, so that the next wait concerns the search.
        ASSERT_TRUE(Tests::attendreQue([&] { return !choix->chargement(); }));
        // Taper part après le calme ; la barre du jour se cache et les jours prennent leur surtitre.
        feuille->recherche()->definirTexte(u"budget"_qs);
        // Checked before the clock moves: the day bar hides as soon as text is entered, not when
        // results arrive.
        EXPECT_FALSE(feuille->barreDuJour()->isVisibleTo(feuille));
        // The search waits for a pause in typing, measured on the test clock, so the clock has to
        // be moved for it to start.
        avancer(ChoixReunionDeNote::kCalmeMs);
        ASSERT_TRUE(Tests::attendreQue([&] { return !choix->chargement() && choix->lignes().size() == 3; }));
        QApplication::processEvents();
        // The headings are the served jour labels, not computed from debut: r1 starts on
        // 2026-01-02 yet appears under "jeudi 5 mars". r1 and r2 share one heading.
        EXPECT_EQ(feuille->surtitres(), (QStringList{u"jeudi 5 mars"_qs, u"vendredi 6 mars"_qs}));
        const auto rangees = feuille->rangees();
        ASSERT_EQ(rangees.size(), 3);
        ASSERT_TRUE(rangees[0]->sousTitre() && rangees[1]->sousTitre());
        EXPECT_EQ(rangees[0]->sousTitre()->text(), u"Salle B"_qs);
        EXPECT_EQ(rangees[1]->sousTitre()->text(), u"Zoé Martin"_qs);
        // With neither place nor organiser, the row has no subtitle widget at all, rather than an
        // empty one.
        EXPECT_FALSE(rangees[2]->sousTitre());
        EXPECT_EQ(rangees[0]->heures()->text(), u"10:00 – 11:00"_qs);
        rendre(feuille, u"feuille-choix-reunion-recherche"_qs, aspect);
        delete feuille;
    }

    // Toasts are shared, so any earlier one is closed; the toast read at the end can then only
    // come from the refusal.
    Toasts::partage().fermer();
    // Un rattachement refusé : le rouet sur la seule rangée choisie, puis la feuille reste, les rangées rendues.
    serveur.scripter("PUT", "/api/assistant/notes/" + uuid.toStdString() + "/evenement",
                     {.statut = 400, .corps = R"({"error":"Réunion illisible."})"});
    auto* feuille = new ChoixReunion(new ChoixReunionDeNote(api1.get(), uuid, QDate(2026, 3, 4), std::nullopt));
    feuille->resize(600, 560);
    feuille->show();
    ChoixReunionDeNote* choix = feuille->choix();
    // Called on the model rather than through the field; the same pause applies, hence the clock
    // moved just after.
    choix->rechercher(u"budget"_qs);
    avancer(ChoixReunionDeNote::kCalmeMs);
    ASSERT_TRUE(Tests::attendreQue([&] { return !choix->chargement() && choix->lignes().size() == 3; }));
    QApplication::processEvents();
    feuille->rangees()[1]->click();
    QApplication::processEvents();
    // enCours() holds the id of the meeting being attached. It is read before the refusal has been
    // handled, while the request is still pending.
    ASSERT_EQ(choix->enCours(), u"r2"_qs);
    {
        const auto rangees = feuille->rangees();
        ASSERT_EQ(rangees.size(), 3);
        // All three rows are disabled, so a second click cannot start another attachment; only
        // index 1, the clicked one, has a spinner.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(rangees[i]->isEnabled()) << i;
            EXPECT_EQ(rangees[i]->rouet() != nullptr, i == 1) << i;
        }
    }
    ASSERT_TRUE(Tests::attendreQue([&] { return !choix->enCours(); }));
    QApplication::processEvents();
    EXPECT_TRUE(feuille->isVisible());
    // The rows are asked for again instead of reusing the earlier list, so the check covers those
    // the sheet holds after the refusal.
    for (auto* r : feuille->rangees())
        EXPECT_TRUE(r->isEnabled());
    ASSERT_TRUE(Toasts::partage().courant());
    // The toast shows the text of the error field from the 400 answer, word for word.
    EXPECT_EQ(Toasts::partage().courant()->texte, u"Réunion illisible."_qs);
    delete feuille;
}
