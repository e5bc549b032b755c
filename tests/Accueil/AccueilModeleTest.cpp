// L'état de l'écran d'accueil, sans affichage, contre la doublure et sur
// l'horloge virtuelle : l'accueil lu à l'apparition puis toutes les 120
// secondes, jamais écran caché ; une lecture à la fois ; une réponse d'un
// autre espace écartée ; l'échec montré seulement sans contenu ; la recherche
// servie une fois par demande ; les gestes de navigation.

#include "Core/Accueil/AccueilModele.h"
#include "Core/Apparence/Toasts.h"
#include "tests/Session/BancSession.h"

#include <chrono>

using namespace std::chrono_literals;
using J = nlohmann::ordered_json;
using Lieu = AccueilModele::Lieu;

namespace {
// Counts on this route leave out the agenda pages, which have a longer path of their own.
const std::string chemin = "/api/assistant/accueil";

std::string accueilSalue(const std::string& salut) {
    return J{{"salut", salut}, {"contexte", ""}, {"illustration", "tasse"}}.dump();
}

// The marker returned without content differs from any scripted greeting, but it is not empty
// either: a check that the greeting is not empty also needs the state to be "pret".
QString salut(const AccueilModele& m) {
    const VueAccueil* v = m.etat().valeur();
    return v ? v->salut : QStringLiteral("<pas prêt>");
}
}  // namespace

// Fixture signed in as a member of two spaces, "o1" being the current one, so that a test can
// switch to "o2" during a request. The membership is set before signing in, and the requests of
// that phase are forgotten so that counts start at zero.
class AccueilModeleTest : public BancSession {
protected:
    void SetUp() override {
        BancSession::SetUp();
        membreDe({{"o1", "Perso"}, {"o2", "Acme"}}, "o1");
        connecter();
        serveur.oublierRequetes();
    }
    // Queues one answer for the next read of the home page. With a status other than 200 the
    // greeting is ignored and an error body goes out instead.
    void scripter(const std::string& salut, std::chrono::milliseconds delai = {}, int statut = 200) {
        ReponseScriptee r;
        r.statut = statut;
        r.corps = statut == 200 ? accueilSalue(salut) : J{{"error", "indisponible"}}.dump();
        r.delai = delai;
        serveur.scripter("GET", chemin, r);
    }
    // Attend la fin de la lecture en cours (la veille reprend son attente dans le même tour).
    bool lectureFinie(const AccueilModele& m, int requetes) {
        // The order matters: before the request has left, no read is in flight yet, and testing
        // that first would succeed too early.
        return attendreRequetes(chemin, requetes) && Tests::attendreQue([&] { return !m.lectureEnVol(); });
    }

    struct Journal {
        QList<Lieu> allerA, onglets;
        QStringList fils, notes, projets;
        int nouvellesNotes = 0;
    };
    // Builds the host's actions for one layout. With columns, places, projects and new notes go to
    // the host; without them, only the tab change is given. The lambdas keep a reference to the
    // journal, which must outlive the model that receives them.
    AccueilModele::Navigation navigation(Journal& j, bool colonnes) {
        AccueilModele::Navigation n;
        n.ouvrirFil = [&j](const QString& id) { j.fils << id; };
        n.ouvrirNote = [&j](const QString& id) { j.notes << id; };
        if (colonnes) {
            n.allerA = [&j](Lieu l) { j.allerA << l; };
            n.allerAuProjet = [&j](const QString& id) { j.projets << id; };
            n.demanderNouvelleNote = [&j] { ++j.nouvellesNotes; };
        } else {
            n.allerALOnglet = [&j](Lieu l) { j.onglets << l; };
        }
        return n;
    }
};

TEST_F(AccueilModeleTest, luALApparitionPuisToutesLesDeuxMinutesJamaisCache) {
    AccueilModele m(*session);
    m.apparaitre();
    ASSERT_TRUE(lectureFinie(m, 1));
    EXPECT_FALSE(salut(m).isEmpty());
    EXPECT_EQ(m.etat().cas(), Chargement<VueAccueil>::Cas::pret);
    // Juste avant les 120 s : rien ; à 120 s : une lecture.
    horloge.avancer(AccueilModele::periodeDeRelecture - 1);
    laisserTourner();
    EXPECT_EQ(nombre(chemin), 1);
    horloge.avancer(1);
    ASSERT_TRUE(lectureFinie(m, 2));
    horloge.avancer(AccueilModele::periodeDeRelecture);
    ASSERT_TRUE(lectureFinie(m, 3));
    // L'écran parti, plus aucune lecture, ni à l'activation de l'application.
    m.disparaitre();
    // Three whole periods go by hidden, then the application is activated: the count must stay at
    // 3.
    horloge.avancer(3 * AccueilModele::periodeDeRelecture);
    m.applicationActivee();
    laisserTourner();
    EXPECT_EQ(nombre(chemin), 3);
    // Revenu : lu de nouveau, et l'activation relit.
    m.apparaitre();
    ASSERT_TRUE(lectureFinie(m, 4));
    m.applicationActivee();
    ASSERT_TRUE(lectureFinie(m, 5));
}

TEST_F(AccueilModeleTest, uneSeuleLectureALaFois) {
    AccueilModele m(*session);
    scripter("Lent", 300ms);
    // The task starts at once and stays pending during the 300 ms delay. Waiting for the request
    // to arrive makes sure the second call really meets a read in flight.
    auto premiere = m.lire();
    ASSERT_TRUE(attendreRequetes(chemin, 1));
    EXPECT_TRUE(m.lectureEnVol());
    // Tirer pour rafraîchir pendant la lecture : rend la main aussitôt, rien ne part.
    attendre(m.lire());
    attendre(std::move(premiere));
    EXPECT_EQ(nombre(chemin), 1);
    EXPECT_EQ(salut(m), u"Lent"_qs);
    EXPECT_FALSE(m.lectureEnVol());
}

TEST_F(AccueilModeleTest, uneReponseDUnAutreEspaceEstEcartee) {
    AccueilModele m(*session);
    scripter("Perso");
    attendre(m.lire());
    ASSERT_EQ(salut(m), u"Perso"_qs);
    scripter("Perso plus tard", 400ms);
    auto lente = m.lire();
    // The switch must come after the request has left under "o1"; otherwise the read would belong
    // to the new space and nothing would have to be dropped.
    ASSERT_TRUE(attendreRequetes(chemin, 2));
    attendre(session->basculerEspace(u"o2"_qs));
    attendre(std::move(lente));
    // The late greeting is ignored and the former content stays. The read must still be marked as
    // finished, because a flag left raised would make the next lire return without asking
    // anything.
    EXPECT_EQ(salut(m), u"Perso"_qs);
    EXPECT_FALSE(m.lectureEnVol());
    // La lecture suivante, partie dans le nouvel espace, est montrée.
    scripter("Acme");
    attendre(m.lire());
    EXPECT_EQ(salut(m), u"Acme"_qs);
}

TEST_F(AccueilModeleTest, lEchecNeSeMontreQueSansContenu) {
    struct Cas {
        bool contenuAvant;
        Chargement<VueAccueil>::Cas apres;
    };
    // Same refusal, two results: with nothing shown before, the failure becomes the state; with
    // "Avant" on screen, the state stays ready and the greeting stays visible.
    for (const Cas c : {Cas{false, Chargement<VueAccueil>::Cas::echec}, Cas{true, Chargement<VueAccueil>::Cas::pret}}) {
        AccueilModele m(*session);
        if (c.contenuAvant) {
            scripter("Avant");
            attendre(m.lire());
        }
        scripter("", {}, 500);
        attendre(m.lire());
        EXPECT_EQ(m.etat().cas(), c.apres) << c.contenuAvant;
        if (c.contenuAvant)
            EXPECT_EQ(salut(m), u"Avant"_qs);
        else
            EXPECT_FALSE(m.etat().message()->isEmpty());
        // Réessayer repasse par le squelette, puis montre la réponse.
        scripter("Après");
        bool squelette = false;
        // The skeleton is a passing state, already gone when the wait returns, so it has to be
        // caught from the signal while the retry runs.
        QObject::connect(&m, &AccueilModele::etatChange, &proprietaire,
                         [&] { squelette = squelette || m.etat().estEnCours(); });
        attendre(m.reessayer());
        EXPECT_TRUE(squelette);
        EXPECT_EQ(salut(m), u"Après"_qs);
        // The lambda refers to a local of this round, which dies before the model does; the link
        // is cut first.
        QObject::disconnect(&m, nullptr, &proprietaire, nullptr);
    }
}

TEST_F(AccueilModeleTest, laRechercheServieUneFoisParDemandeEnDispositionCompacte) {
    struct Cas {
        bool enDetail;
        bool ouverte;
    };
    // In the detail layout the request is left alone and its counter does not move. In the compact
    // layout the screen serves it, and a discussion pushed beforehand is removed to make room for
    // the search.
    for (const Cas c : {Cas{true, false}, Cas{false, true}}) {
        AccueilModele m(*session);
        m.definirEnDetail(c.enDetail);
        // Une demande faite avant que l'écran paraisse est servie à l'apparition.
        const int servieAvant = session->rechercheServie();
        session->demanderRecherche();
        m.ouvrirLaDiscussion(u"c1"_qs);
        m.apparaitre();
        EXPECT_FALSE(m.discussionPoussee() && !c.enDetail) << c.enDetail;
        // Opening may take a few turns of the event loop, so the positive case waits for it. The
        // negative case can only let some time pass and then look.
        if (c.ouverte)
            EXPECT_TRUE(Tests::attendreQue([&] { return m.rechercheOuverte(); }));
        else
            laisserTourner(50);
        EXPECT_EQ(m.rechercheOuverte(), c.ouverte) << c.enDetail;
        EXPECT_EQ(session->rechercheServie(), c.enDetail ? servieAvant : session->rechercheDemandee());
        if (!c.enDetail) {
            // Revenir, puis une nouvelle demande : servie une fois encore, par son compteur.
            m.revenir();
            // Asking again to serve, without a new request, must not reopen the search: the served
            // counter has already caught up with the requested one. The next request moves them
            // apart, and the search opens again.
            m.servirLaRecherche();
            laisserTourner(50);
            EXPECT_FALSE(m.rechercheOuverte());
            session->demanderRecherche();
            EXPECT_TRUE(Tests::attendreQue([&] { return m.rechercheOuverte(); }));
        }
        m.disparaitre();
    }
}

TEST_F(AccueilModeleTest, lesGestesMenentAuxActionsDeLHote) {
    for (const bool colonnes : {true, false}) {
        Journal j;
        AccueilModele m(*session);
        m.definirEnDetail(colonnes);
        auto n = navigation(j, colonnes);
        // Without ouvrirFil, the model has no host to open a discussion and pushes it on its own
        // stack.
        if (!colonnes)
            n.ouvrirFil = {};
        m.definirNavigation(n);
        // The conversation is cleared so that the checks after the empty ids can tell that none of
        // them wrote to the session.
        session->definirConversationLue(std::nullopt);
        // Un id vide ne fait rien.
        m.ouvrirLaDiscussion({});
        m.ouvrirLeProjet({});
        m.ouvrirLaNote({});
        EXPECT_FALSE(session->conversationLue());
        EXPECT_FALSE(m.discussionPoussee());
        EXPECT_FALSE(m.projetPousse());
        m.ouvrirLaDiscussion(u"c7"_qs);
        EXPECT_EQ(session->conversationLue(), u"c7"_qs);
        m.ouvrirLeProjet(u"p3"_qs);
        m.ouvrirLesNotes();
        m.ouvrirLesDiscussions();
        m.ouvrirLesConnecteurs();
        const int demandesAvant = session->nouvelleNoteDemandee();
        // Each layout has its own entry point. With columns, the host shows the notes and is asked
        // for the note; on the phone, the notes tab opens and the session's counter rises by one.
        colonnes ? m.nouvelleNote() : m.nouvelleNoteAuTelephone();
        if (colonnes) {
            EXPECT_EQ(j.fils, QStringList{u"c7"_qs});
            EXPECT_EQ(j.projets, QStringList{u"p3"_qs});
            // The first three places come from the three openings above, in that order; the last
            // one comes from the new note.
            EXPECT_EQ(j.allerA, (QList<Lieu>{Lieu::notes, Lieu::discussions, Lieu::connecteurs, Lieu::notes}));
            EXPECT_EQ(j.nouvellesNotes, 1);
            EXPECT_EQ(session->nouvelleNoteDemandee(), demandesAvant);
            EXPECT_FALSE(m.discussionPoussee());
        } else {
            // Sans fil ni barre latérale, l'écran pousse sur sa propre pile.
            EXPECT_EQ(m.projetPousse(), u"p3"_qs);
            EXPECT_FALSE(m.discussionPoussee());
            // There is no tab for the connectors here: the model goes to "plus" and leaves the
            // wanted setting in the session.
            EXPECT_EQ(j.onglets, (QList<Lieu>{Lieu::notes, Lieu::discussions, Lieu::plus, Lieu::notes}));
            EXPECT_EQ(session->reglageDemande(), DestinationDeCommunication::connecteurs);
            EXPECT_EQ(session->nouvelleNoteDemandee(), demandesAvant + 1);
            // One page is pushed at a time: c8 takes the place of project p3, then the new
            // discussion takes the place of c8.
            m.ouvrirLaDiscussion(u"c8"_qs);
            EXPECT_EQ(m.discussionPoussee(), u"c8"_qs);
            EXPECT_FALSE(m.projetPousse());
            m.nouvelleDiscussion();
            EXPECT_TRUE(m.nouvellePoussee());
            EXPECT_FALSE(m.discussionPoussee());
        }
    }
}

TEST_F(AccueilModeleTest, engagerUneDiscussionDepuisLeChamp) {
    struct Cas {
        bool colonnes;
        QString texte;
        std::optional<QString> envoye;
    };
    // Blank text, tabs and newlines included, is refused; otherwise the text is trimmed at both
    // ends, so "  Bonjour \n" is sent as "Bonjour".
    const Cas cas[] = {
        {true, u"  \n\t "_qs, std::nullopt},
        {true, u"  Bonjour \n"_qs, u"Bonjour"_qs},
        {false, u""_qs, std::nullopt},
        {false, u"\n Résume ma semaine "_qs, u"Résume ma semaine"_qs},
    };
    for (const Cas& c : cas) {
        Journal j;
        AccueilModele m(*session);
        auto n = navigation(j, c.colonnes);
        if (!c.colonnes)
            n.ouvrirFil = {};
        m.definirNavigation(n);
        // An open discussion gives each layout something to compare: a first entry in the journal
        // with columns, a pushed page without them.
        m.ouvrirLaDiscussion(u"c1"_qs);
        session->definirMessageAEnvoyer(std::nullopt);
        m.definirSaisie(c.texte);
        int videe = 0;
        QObject::connect(&m, &AccueilModele::saisieVidee, &proprietaire, [&videe] { ++videe; });
        const int tirage = session->tirageNouvelleConversation();
        EXPECT_EQ(m.engager(m.saisie()), c.envoye.has_value()) << c.texte.toStdString();
        EXPECT_EQ(session->messageAEnvoyer(), c.envoye) << c.texte.toStdString();
        // A refused entry stays as typed, spaces included; an accepted one is cleared, and
        // saisieVidee is emitted once.
        EXPECT_EQ(m.saisie(), c.envoye ? QString() : c.texte);
        EXPECT_EQ(videe, c.envoye ? 1 : 0);
        if (c.colonnes) {
            // With columns, a message draws a new conversation and opens the thread with an empty
            // id, so the journal reads "c1" then "". On the phone the draw does not move; the new
            // discussion replaces c1, which stays pushed when the text was refused.
            EXPECT_EQ(session->tirageNouvelleConversation(), tirage + (c.envoye ? 1 : 0));
            EXPECT_EQ(j.fils, (c.envoye ? QStringList{u"c1"_qs, u""_qs} : QStringList{u"c1"_qs}));
        } else {
            EXPECT_EQ(session->tirageNouvelleConversation(), tirage);
            EXPECT_EQ(m.nouvellePoussee(), c.envoye.has_value());
            EXPECT_EQ(m.discussionPoussee().has_value(), !c.envoye.has_value());
        }
        QObject::disconnect(&m, nullptr, &proprietaire, nullptr);
    }
}

TEST_F(AccueilModeleTest, leBoutDuChampFlottant) {
    struct Cas {
        bool suggestionServie;
        QString saisie;
        AccueilModele::Envoi envoi;
    };
    // Spaces count as an empty field, so the suggestion is still offered over them. A single
    // letter is enough to switch to sending, with or without a suggestion.
    const Cas cas[] = {
        {true, u""_qs, AccueilModele::Envoi::suggestion},
        {true, u"   "_qs, AccueilModele::Envoi::suggestion},
        {true, u"a"_qs, AccueilModele::Envoi::envoyer},
        {false, u""_qs, AccueilModele::Envoi::rien},
        {false, u"a"_qs, AccueilModele::Envoi::envoyer},
    };
    for (const Cas& c : cas) {
        J accueil = {{"salut", "Bonjour"}};
        if (c.suggestionServie)
            accueil["suggestion"] = {{"libelle", "Ma semaine"}, {"consigne", "Résume ma semaine"}};
        serveur.deposer("/accueil", accueil.dump());
        AccueilModele m(*session);
        m.definirSaisie(c.saisie);
        // Avant la réponse, pas de suggestion.
        EXPECT_EQ(m.envoiFlottant(), c.saisie.trimmed().isEmpty() ? AccueilModele::Envoi::rien
                                                                  : AccueilModele::Envoi::envoyer);
        // The suggestion comes from the service, so an empty field changes from "rien" to
        // "suggestion" only once this read has succeeded.
        attendre(m.lire());
        EXPECT_EQ(m.envoiFlottant(), c.envoi) << c.suggestionServie << " " << c.saisie.toStdString();
    }
}

TEST_F(AccueilModeleTest, chaqueRouteDUneReunion) {
    enum class Geste { demarrer, rejoindre, preparer };
    struct Cas {
        const char* nom;
        Geste geste;
        std::optional<QString> debutServi;  // la réunion servie et son début ; rien : pas de réunion servie
        std::optional<QString> source;
        bool enregistre;
        std::optional<QString> cle;
        const char* corps;  // le corps de la note créée ; "" : aucune note
        bool lien;
    };
    // Joining a served meeting with a readable start asks the host to record it and creates no
    // note. With no meeting, or with a start such as "demain", the model falls back to creating a
    // note that carries the event's source and id. Preparing creates a note in any case, here
    // without the event since no source is given.
    const Cas cas[] = {
        {"rejoindre, réunion servie", Geste::rejoindre, u"2026-01-01T10:00:00Z"_qs, u"google"_qs, true, std::nullopt,
         "", true},
        {"rejoindre, sans réunion servie", Geste::rejoindre, std::nullopt, u"google"_qs, false, u"e1#rejoindre"_qs,
         R"({"title":"Point d'équipe","evenement":{"source":"google","id":"e1"}})", true},
        {"démarrer, début illisible", Geste::demarrer, u"demain"_qs, u"google"_qs, false, u"e1"_qs,
         R"({"title":"Point d'équipe","evenement":{"source":"google","id":"e1"}})", false},
        {"préparer, réunion servie", Geste::preparer, u"2026-01-01T10:00:00Z"_qs, std::nullopt, false, u"e1"_qs,
         R"({"title":"Point d'équipe"})", false},
    };
    for (const Cas& c : cas) {
        Journal j;
        QList<Agenda::Reunion> enregistrements;
        QList<QUrl> liens;
        AccueilModele m(*session);
        auto n = navigation(j, true);
        n.demanderEnregistrement = [&](const Agenda::Reunion& r) { enregistrements << r; };
        n.ouvrirURL = [&](const QUrl& u) { liens << u; };
        m.definirNavigation(n);
        EvenementDAccueil e;
        e.id = u"e1"_qs;
        e.titre = u"Point d'équipe"_qs;
        // The spaces around the link are deliberate: the expected address has none, so the model
        // has to trim it before opening.
        e.visio = u" https://visio.example.org/abc "_qs;
        if (c.debutServi) {
            VueReunion r;
            r.id = u"e1"_qs;
            r.titre = e.titre;
            r.debut = *c.debutServi;
            r.estReunion = true;
            e.reunion = r;
        }
        AgendaDAccueil a;
        a.source = c.source;
        serveur.oublierRequetes();
        std::optional<QString> cleVue;
        // Keeps the last key seen, because the key is erased once the note is created. For the
        // recording route it must stay empty: no start-up was ever announced, not even briefly.
        QObject::connect(&m, &AccueilModele::demarrageChange, &proprietaire, [&] {
            if (m.demarrage())
                cleVue = m.demarrage();
        });
        if (c.geste == Geste::preparer)
            m.preparer(e, a);
        else
            m.demarrerLaNote(e, a, c.geste == Geste::rejoindre);
        // Pendant la création, un autre geste ne fait rien.
        if (c.cle) {
            // The key is set as soon as the gesture is made, before any answer. It is "e1" for the
            // note alone and "e1#rejoindre" when joining, which tells apart two buttons of the
            // same event.
            EXPECT_EQ(m.demarrage(), c.cle) << c.nom;
            m.preparer(e, a);
            ASSERT_TRUE(Tests::attendreQue([&] { return !m.demarrage(); })) << c.nom;
            EXPECT_EQ(nombre("/api/assistant/notes"), 1) << c.nom;
            // The body is compared as text, so the order of its fields counts as much as their
            // values.
            EXPECT_EQ(derniere("/api/assistant/notes", "POST").corps, c.corps) << c.nom;
            ASSERT_EQ(j.notes.size(), 1) << c.nom;
            EXPECT_FALSE(j.notes[0].isEmpty());
        } else {
            EXPECT_FALSE(m.demarrage()) << c.nom;
            EXPECT_FALSE(cleVue) << c.nom;
            EXPECT_EQ(nombre("/api/assistant/notes"), 0) << c.nom;
        }
        EXPECT_EQ(enregistrements.size(), c.enregistre ? 1 : 0) << c.nom;
        EXPECT_EQ(liens, c.lien ? QList<QUrl>{QUrl(u"https://visio.example.org/abc"_qs)} : QList<QUrl>{}) << c.nom;
        QObject::disconnect(&m, nullptr, &proprietaire, nullptr);
    }
}

TEST_F(AccueilModeleTest, unEchecDeLaNoteOuvreQuandMemeLaVisio) {
    Journal j;
    QList<QUrl> liens;
    AccueilModele m(*session);
    auto n = navigation(j, true);
    n.ouvrirURL = [&](const QUrl& u) { liens << u; };
    m.definirNavigation(n);
    ReponseScriptee refus;
    refus.statut = 500;
    refus.corps = J{{"error", "La note n'a pas pu être créée."}}.dump();
    serveur.scripter("POST", "/api/assistant/notes", refus);
    Toasts::partage().fermer();
    EvenementDAccueil e;
    e.id = u"e2"_qs;
    e.titre = u"Revue"_qs;
    e.visio = u"https://visio.example.org/x"_qs;
    // An agenda without a source is enough here, since the creation is refused anyway. The failure
    // must cost the note but not the call: no note opens, the link does, and one error message
    // appears.
    m.demarrerLaNote(e, {}, true);
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.demarrage(); }));
    EXPECT_TRUE(j.notes.isEmpty());
    EXPECT_EQ(liens.size(), 1);
    ASSERT_TRUE(Toasts::partage().courant());
    EXPECT_EQ(Toasts::partage().courant()->nature, Toasts::Nature::erreur);
    Toasts::partage().fermer();
}

TEST_F(AccueilModeleTest, lesBoutonsDUneReunion) {
    using T = BoutonDeReunion::Tete;
    using G = BoutonDeReunion::Geste;
    // Each row gives an event, the key of the start-up in progress if there is one, and the
    // buttons expected in order. An empty list means that the event shows none.
    struct Cas {
        const char* nom;
        std::optional<QString> geste;
        bool enCours;
        QString visio;
        std::optional<QString> demarrage;
        QList<std::tuple<QString, bool, T, G, bool>> attendus;  // titre, neutre, tête, geste, actif
    };
    const QString visio = u"https://visio.example.org/r"_qs;
    // A known gesture decides the buttons; without one, only a meeting in progress gets a start
    // button, and an unknown gesture gives none. Joining is offered for an https link only. While
    // a start-up runs, every button is inactive, but the spinner goes to the one whose key
    // matches: "e1#rejoindre" turns the joining button, and "e2", another event, turns none.
    const Cas cas[] = {
        {"préparer, même en cours", u"preparer"_qs, true, visio, std::nullopt,
         {{u"Préparer la note"_qs, true, T::rien, G::preparer, true}}},
        {"en cours sans geste", std::nullopt, true, u""_qs, std::nullopt,
         {{u"Démarrer la note"_qs, false, T::pastille, G::demarrer, true}}},
        {"à venir sans geste", std::nullopt, false, visio, std::nullopt, {}},
        {"geste inconnu", u"rejouer"_qs, true, visio, std::nullopt, {}},
        {"visio qui n'est pas https", u"demarrer"_qs, false, u"http://visio.example.org/r"_qs, std::nullopt,
         {{u"Démarrer la note"_qs, false, T::pastille, G::demarrer, true}}},
        {"rejoindre en cours", u"demarrer"_qs, false, visio, u"e1#rejoindre"_qs,
         {{u"Démarrer et rejoindre"_qs, false, T::rouet, G::rejoindre, false},
          {u"Démarrer la note"_qs, true, T::rien, G::demarrer, false}}},
        {"un autre geste en cours", u"demarrer"_qs, false, visio, u"e2"_qs,
         {{u"Démarrer et rejoindre"_qs, false, T::pastille, G::rejoindre, false},
          {u"Démarrer la note"_qs, true, T::rien, G::demarrer, false}}},
        {"préparer qui tourne", u"preparer"_qs, false, u""_qs, u"e1"_qs,
         {{u"Préparer la note"_qs, true, T::rouet, G::preparer, false}}},
    };
    for (const Cas& c : cas) {
        EvenementDAccueil e;
        e.id = u"e1"_qs;
        e.geste = c.geste;
        e.enCours = c.enCours;
        // The link stays unset rather than empty, as for an event that has no call at all.
        if (!c.visio.isEmpty())
            e.visio = c.visio;
        const auto b = Accueil::boutons(e, c.demarrage);
        // Stops the test when the sizes differ, because the loop below reads both lists with the
        // same index.
        ASSERT_EQ(b.size(), c.attendus.size()) << c.nom;
        for (int i = 0; i < b.size(); ++i) {
            const auto& [titre, neutre, tete, geste, actif] = c.attendus[i];
            EXPECT_EQ(b[i].titre, titre) << c.nom;
            EXPECT_EQ(b[i].neutre, neutre) << c.nom;
            EXPECT_EQ(b[i].tete, tete) << c.nom;
            EXPECT_EQ(b[i].geste, geste) << c.nom;
            EXPECT_EQ(b[i].actif, actif) << c.nom;
            EXPECT_FALSE(b[i].aide.isEmpty());
        }
    }
}

namespace {
// Without a page the block has no "fenetre" at all, which the model treats as a page that no
// longer exists. With page 0, the neighbours written are -1 and 1.
std::string blocDePage(const std::string& phrase, std::optional<int> page) {
    J b = {{"etat", "connecte"}, {"jours", J::array()}, {"phrase", phrase}};
    if (page)
        b["fenetre"] = {{"page", *page}, {"precedente", *page - 1}, {"suivante", *page + 1}};
    return b.dump();
}
// Gives nothing in two cases: no agenda is shown, or the one shown has no phrase.
std::optional<QString> phraseMontree(const AccueilModele& m) {
    const auto a = m.agendaAffiche();
    return a ? a->phrase : std::nullopt;
}
}  // namespace

TEST_F(AccueilModeleTest, laDernierePageDemandeeLEmporte) {
    const std::string cheminPage = "/api/assistant/accueil/agenda";
    AccueilModele m(*session);
    attendre(m.lire());
    // La route répond à chaque page ; la seconde requête arrivée répond en retard,
    // si bien que l'une ou l'autre des deux arrive la dernière selon la charge.
    ReponseScriptee premiere;
    premiere.garderLaReponse = true;
    ReponseScriptee seconde;
    seconde.garderLaReponse = true;
    seconde.delai = 300ms;
    serveur.scripter("GET", cheminPage, premiere);
    serveur.scripter("GET", cheminPage, seconde);
    QList<qint64> pagesVues;
    // Notes the current page at each change of the agenda, so that a brief appearance of page 1
    // would be seen even if page 2 replaced it at once.
    QObject::connect(&m, &AccueilModele::agendaChange, &proprietaire, [&] { pagesVues << m.page(); });
    // Both requests are made in the same turn, without going back to the event loop. The second
    // one makes the first out of date, whichever answer comes in last.
    m.allerALaPage(1);
    m.allerALaPage(2);
    EXPECT_TRUE(m.pageEnVol());
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.pageEnVol(); }));
    EXPECT_EQ(m.page(), 2);
    ASSERT_TRUE(m.agendaAffiche() && m.agendaAffiche()->fenetre);
    // The page number alone could be right with the wrong content; the window inside the block
    // shows that the answer for page 2 is the one displayed.
    EXPECT_EQ(m.agendaAffiche()->fenetre->page, 2);
    EXPECT_FALSE(pagesVues.contains(1));
    // « Aujourd'hui » : le bloc de l'accueil, sans attente ni lecture de page.
    // La page 1 abandonnée a pu partir ou non selon la charge : on compte depuis ici.
    const int lectures = nombre(chemin);
    const int pagesLues = nombre(cheminPage);
    // Going back to page 0 takes effect immediately: the block already read with the home page is
    // shown again, so the checks that follow need no waiting.
    m.allerALaPage(0);
    EXPECT_EQ(m.page(), 0);
    EXPECT_FALSE(m.pageEnVol());
    EXPECT_EQ(nombre(cheminPage), pagesLues);
    EXPECT_EQ(nombre(chemin), lectures);
    QObject::disconnect(&m, nullptr, &proprietaire, nullptr);
}

TEST_F(AccueilModeleTest, unePageSansFenetreRevientAAujourdhuiEtRelit) {
    AccueilModele m(*session);
    attendre(m.lire());
    const int lectures = nombre(chemin);
    ReponseScriptee sansFenetre;
    // The answer to page 4 carries no window, so the model drops it, returns to today and reads
    // the home page again, hence one more request on the main route.
    sansFenetre.corps = blocDePage("Sans fenêtre", std::nullopt);
    serveur.scripter("GET", "/api/assistant/accueil/agenda", sansFenetre);
    m.allerALaPage(4);
    ASSERT_TRUE(lectureFinie(m, lectures + 1));
    ASSERT_TRUE(Tests::attendreQue([&] { return !m.pageEnVol(); }));
    EXPECT_EQ(m.page(), 0);
    EXPECT_NE(phraseMontree(m), u"Sans fenêtre"_qs);
}

TEST_F(AccueilModeleTest, unReglageEnregistreDepuisUnePage) {
    struct Cas {
        qint64 page;
        bool relit;
    };
    // L'accueil servi a une fenêtre : sa relecture garde la page montrée.
    serveur.deposer("/accueil", J{{"salut", "Bonjour"}, {"agenda", J::parse(blocDePage("Aujourd'hui", 0))}}.dump());
    // From page 3, the returned block covers that page only, so the home page has to be read again
    // for today. From page 0, the block is today's: it goes straight into the loaded content and
    // no request is needed.
    for (const Cas c : {Cas{3, true}, Cas{0, false}}) {
        AccueilModele m(*session);
        attendre(m.lire());
        const int lectures = nombre(chemin);
        AgendaDAccueil regle;
        regle.etat = u"connecte"_qs;
        regle.phrase = u"Réglé"_qs;
        regle.fenetre = FenetreDAgenda{c.page, std::nullopt, c.page + 1};
        m.poserLAgendaRegle(regle, c.page);
        // Le bloc rendu se montre aussitôt, sur la page d'où l'on a réglé.
        EXPECT_EQ(m.page(), c.page);
        EXPECT_EQ(phraseMontree(m), u"Réglé"_qs) << c.page;
        if (c.relit) {
            ASSERT_TRUE(lectureFinie(m, lectures + 1));
            // The home page read again carries the phrase "Aujourd'hui", yet page 3 still shows
            // "Réglé": the new read must not push aside the page on screen.
            EXPECT_EQ(phraseMontree(m), u"Réglé"_qs);
        } else {
            laisserTourner();
            EXPECT_EQ(nombre(chemin), lectures);
            EXPECT_EQ(m.etat().valeur()->agenda.phrase, u"Réglé"_qs);
        }
    }
}

// ---- La feuille des préférences de l'agenda ----

#include "Core/Accueil/PreferencesDAgendaModele.h"
#include "Plateforme/AuthentificationNavigateur.h"
#include "Plateforme/RelaisAdresses.h"

#include <QtCore/QProcess>
#include <QtCore/QUrlQuery>
#include <QtDBus/QDBusConnection>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>

// Fixture for the preferences sheet. It takes over the sign-in and the two spaces of the home
// tests, and stands in for the home screen by noting what the sheet hands back.
class PreferencesDAgendaTest : public AccueilModeleTest {
protected:
    struct Pose {
        QString phrase;
        qint64 page;
    };
    // The first callback notes each agenda returned after a change, with the page the sheet was
    // opened from; the second counts the requests to open the connectors. Without a web argument,
    // the sheet uses the default authentication, which the last test relies on when it installs
    // its own browser.
    std::unique_ptr<PreferencesDAgendaModele> feuille(qint64 page, AuthentificationWeb web = AuthentificationWeb()) {
        return std::make_unique<PreferencesDAgendaModele>(
            *session, page,
            [this](const AgendaDAccueil& a, qint64 p) { poses.append({a.phrase.value_or(QString()), p}); },
            [this] { ++connexions; }, web);
    }
    // Un compte d'agenda à reconnecter, et les messages passagers notés.
    void compteAReconnecter() {
        serveur.deposer("/comptesConnectes/vue",
                        J{{"comptes", J::array({{{"appId", "google"},
                                                 {"fournisseur", "google"},
                                                 {"fournisseurLibelle", "Google"},
                                                 {"nom", "Agenda Google"},
                                                 {"etat", "a_reconnecter"},
                                                 {"capacites", J::array()}}})},
                          {"avertissement", "Lu pour vous."}}
                            .dump());
        // The message is closed before the link is made and the list is emptied, so that nothing
        // from an earlier case is recorded.
        Toasts::partage().fermer();
        toasts.clear();
        QObject::connect(&Toasts::partage(), &Toasts::courantChange, &espion, [this] {
            // The signal is also emitted when a message closes; there is no current one then, and
            // nothing is noted.
            if (const auto& m = Toasts::partage().courant())
                toasts.append({m->texte, m->nature});
        });
    }
    void TearDown() override {
        // The recorder is disconnected before the last message is closed, so the shared object no
        // longer calls into a fixture on its way out.
        QObject::disconnect(&Toasts::partage(), nullptr, &espion, nullptr);
        Toasts::partage().fermer();
        AccueilModeleTest::TearDown();
    }
    struct Toast {
        QString texte;
        Toasts::Nature nature;
        bool operator==(const Toast&) const = default;
    };
    QList<Toast> toasts;
    // Serves as the context of the recording link alone, so disconnecting it leaves the other
    // listeners of the shared messages in place.
    QObject espion;
    QList<Pose> poses;
    int connexions = 0;
};

TEST_F(PreferencesDAgendaTest, unReglageEnregistreDepuisLaPageTrois) {
    auto f = feuille(3);
    EXPECT_EQ(f->titre(), u"Préférences de l'agenda"_qs);
    attendre(f->charger());
    ASSERT_NE(f->etat().valeur(), nullptr);
    ASSERT_FALSE(f->etat().valeur()->reglages.isEmpty());
    const ReglageDAgenda r = f->etat().valeur()->reglages.first();
    f->basculerReglage(r.cle, !r.actif);
    // The key names the switch being changed and is set before any answer. While it is set, other
    // gestures are refused.
    EXPECT_EQ(f->enCours(), u"reglage:"_qs + r.cle);
    // Un second geste pendant la demande ne part pas.
    f->retablir();
    ASSERT_TRUE(Tests::attendreQue([&] { return !f->enCours(); }));
    EXPECT_EQ(nombre("/api/assistant/me/agenda"), 2);  // la lecture et un seul changement
    const auto put = derniere("/api/assistant/me/agenda", "PUT");
    // The page given when the sheet was opened travels with the change, so the service can return
    // the block for the page the user was looking at.
    EXPECT_EQ(put.requete, "page=3");
    ASSERT_EQ(poses.size(), 1);
    EXPECT_EQ(poses[0].page, 3);
    // Les interrupteurs montrent la réponse.
    EXPECT_EQ(f->etat().valeur()->reglages.first().actif, !r.actif);
}

TEST_F(PreferencesDAgendaTest, lesReponsesDUnEspaceQuitteSontEcartees) {
    // Le changement : sa réponse n'atteint ni la feuille ni l'accueil.
    {
        auto f = feuille(0);
        attendre(f->charger());
        // A copy, not a reference: the final check compares the whole state with what it was
        // before the change was sent.
        const auto avant = *f->etat().valeur();
        ReponseScriptee lent;
        lent.garderLaReponse = true;
        lent.delai = 400ms;
        serveur.scripter("PUT", "/api/assistant/me/agenda", lent);
        f->basculerReglage(avant.reglages.first().cle, !avant.reglages.first().actif);
        // Two requests on this route, the read and then the change: the space must be switched
        // after the change has arrived, while its answer is being held back.
        ASSERT_TRUE(attendreRequetes("/api/assistant/me/agenda", 2));
        attendre(session->basculerEspace(u"o2"_qs));
        // Dropping the answer must still end the gesture, otherwise the sheet would stay locked.
        ASSERT_TRUE(Tests::attendreQue([&] { return !f->enCours(); }));
        EXPECT_TRUE(poses.isEmpty());
        EXPECT_EQ(*f->etat().valeur(), avant);
    }
    // La lecture ne tient qu'au compte : servie après un changement d'espace,
    // elle se montre, la feuille ne reste pas sur son squelette.
    {
        auto f = feuille(0);
        ReponseScriptee lent;
        lent.garderLaReponse = true;
        lent.delai = 400ms;
        serveur.scripter("GET", "/api/assistant/me/agenda", lent);
        // The former requests are forgotten so that waiting for one means this very read.
        serveur.oublierRequetes();
        bool fini = false;
        // The coroutine uses the captures of its lambda after each suspension, so the lambda has
        // to stay alive until the end. It is a named local for that reason, and the test waits for
        // "fini" before leaving the block.
        auto lecture = [&]() -> QCoro::Task<> {
            co_await f->charger();
            fini = true;
        };
        lancerEnFond(lecture());
        ASSERT_TRUE(attendreRequetes("/api/assistant/me/agenda", 1));
        attendre(session->basculerEspace(u"o1"_qs));
        ASSERT_TRUE(Tests::attendreQue([&] { return fini; }));
        EXPECT_FALSE(f->etat().estEnCours());
        EXPECT_NE(f->etat().valeur(), nullptr);
    }
    // Partie sous un compte qui s'en va : elle n'en montre rien.
    {
        auto f = feuille(0);
        ReponseScriptee lent;
        lent.garderLaReponse = true;
        lent.delai = 400ms;
        serveur.scripter("GET", "/api/assistant/me/agenda", lent);
        serveur.oublierRequetes();
        bool fini = false;
        auto lecture = [&]() -> QCoro::Task<> {
            co_await f->charger();
            fini = true;
        };
        lancerEnFond(lecture());
        ASSERT_TRUE(attendreRequetes("/api/assistant/me/agenda", 1));
        // Signing out, unlike changing space, takes away the account the read was made for: its
        // answer must leave the sheet without any content.
        attendre(session->deconnexion());
        ASSERT_TRUE(Tests::attendreQue([&] { return fini; }));
        EXPECT_EQ(f->etat().valeur(), nullptr);
    }
}

TEST_F(PreferencesDAgendaTest, sansCompteNommeLeBoutonOuvreLesConnecteurs) {
    auto f = feuille(0);
    // Without an account to reconnect there is no browser to open: the sheet passes the request to
    // its host and keeps no gesture in progress.
    f->reconnecterOuConnecter(std::nullopt);
    EXPECT_EQ(connexions, 1);
    EXPECT_FALSE(f->enCours());
}

// Chaque retour du navigateur après « Reconnecter » : le sceau terminé auprès
// du service, les états rendus tels quels, une autre adresse, un abandon.
TEST_F(PreferencesDAgendaTest, chaqueRetourDUneReconnexion) {
    using N = Toasts::Nature;
    using Retour = std::function<std::optional<QUrl>(const QString& ticket)>;
    // "termine" says whether the sheet goes to the service to complete the return, "relit" whether
    // it reads the preferences again. "etatApres" is the account's state as the double stores it,
    // written as JSON, hence the inner quotes.
    struct Cas {
        const char* nom;
        Retour retour;  // nullopt : l'utilisateur renonce
        QList<Toast> toasts;
        bool termine;
        bool relit;
        const char* etatApres;
    } const cas[] = {
        {"sceau",
         [](const QString& t) { return QUrl(u"quorel://comptes?etat=a_terminer&fin="_qs + t); },
         {{u"Compte connecté."_qs, N::succes}},
         true,
         true,
         "\"connecte\""},
        {"connecté sans sceau",
         [](const QString&) { return QUrl(u"quorel://comptes?etat=connecte"_qs); },
         {{u"Compte connecté."_qs, N::succes}},
         false,
         true,
         "\"a_reconnecter\""},
        {"refusé",
         [](const QString&) { return QUrl(u"quorel://comptes?etat=refuse"_qs); },
         {{u"Connexion annulée : l'autorisation a été refusée."_qs, N::erreur}},
         false,
         true,
         "\"a_reconnecter\""},
        {"sceau périmé",
         [](const QString&) { return QUrl(u"quorel://comptes?etat=a_terminer&fin=perime"_qs); },
         {{u"Le lien de connexion a expiré. Recommencez."_qs, N::erreur}},
         true,
         true,
         "\"a_reconnecter\""},
        {"autre adresse",
         [](const QString&) { return QUrl(u"https://exemple.fr/retour?etat=connecte"_qs); },
         {{u"La connexion n'a pas abouti. Réessayez."_qs, N::erreur}},
         false,
         true,
         "\"a_reconnecter\""},
        {"abandon", [](const QString&) { return std::nullopt; }, {}, false, false, "\"a_reconnecter\""},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        compteAReconnecter();
        // Declared before the sheet, which keeps using it through a pointer: locals are destroyed
        // in reverse order, so the browser outlives it. One per case, so no opened address is left
        // over from the previous one.
        Plateforme::AuthentificationNavigateurDouble navigateur;
        navigateur.attendre();
        auto f = feuille(0, AuthentificationWeb(&navigateur));
        attendre(f->charger());
        // The first read of the preferences is forgotten here; the count checked at the end is
        // then the one made after the return.
        serveur.oublierRequetes();
        f->reconnecterOuConnecter(u"google"_qs);
        EXPECT_EQ(f->enCours(), u"reconnecter"_qs);
        ASSERT_TRUE(Tests::attendreQue([&] { return navigateur.enAttente(); }));
        // Pendant la reconnexion, un second geste ne part pas.
        f->reconnecterOuConnecter(u"google"_qs);
        EXPECT_EQ(nombre("/api/assistant/me/comptes/google"), 1);
        // The ticket is read from the address the sheet opened. The first case sends it back as
        // its seal, which makes the double accept the return.
        const QString ticket = QUrlQuery(navigateur.ouvertes().last()).queryItemValue(u"ticket"_qs);
        if (const auto retour = c.retour(ticket))
            navigateur.terminer(*retour);
        else
            navigateur.abandonner();
        ASSERT_TRUE(Tests::attendreQue([&] { return !f->enCours(); }));
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(nombre("/api/assistant/me/comptes/terminer"), c.termine ? 1 : 0);
        EXPECT_EQ(nombre("/api/assistant/me/agenda"), c.relit ? 1 : 0);
        EXPECT_EQ(serveur.lire("/comptesConnectes/vue/comptes/0/etat"), c.etatApres);
        // compteAReconnecter makes a new link for each case; without this cut, the next case would
        // note every message twice.
        QObject::disconnect(&Toasts::partage(), nullptr, &espion, nullptr);
    }
}

// Une fois par le vrai chemin du bureau : le navigateur du système (ici, une
// requête qui lit la redirection de la page de connexion de la doublure), puis
// l'adresse de retour remise par un second processus (dbus-send) au relais
// sur le bus de session, qui termine le parcours en attente.
TEST_F(PreferencesDAgendaTest, uneReconnexionParLeVraiRelais) {
    if (!QDBusConnection::sessionBus().isConnected())
        GTEST_SKIP() << "pas de bus de session (lancer les tests dans scripts/environnement-de-test.sh)";
    compteAReconnecter();
    serveur.deposer("/demo", J{{"pages", serveur.base()}}.dump());
    // The process number keeps two test runs on the same bus from claiming the same name.
    const QString nom = QStringLiteral("fr.quorel.assistant.agenda%1").arg(QCoreApplication::applicationPid());
    Plateforme::RelaisAdresses relais;
    ASSERT_TRUE(relais.enregistrer(QDBusConnection::sessionBus(), nom));

    // These locals are captured by reference in the browser below and used after it has returned,
    // so they are declared before it.
    QNetworkAccessManager reseau;
    QProcess envoi;
    QList<QUrl> ouvertes;
    QString redirection;
    Plateforme::AuthentificationNavigateurLinux navigateur([&](const QUrl& adresse) {
        ouvertes << adresse;
        QNetworkRequest requete(adresse);
        // The redirection leads to a quorel address that no HTTP client can follow. It has to be
        // read from the header instead, then handed to the relay.
        requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reponse = reseau.get(requete);
        // The reply is captured by value, because the pointer is a local of a function that will
        // have returned when the signal arrives.
        QObject::connect(reponse, &QNetworkReply::finished, &reseau, [&, reponse] {
            reponse->deleteLater();
            redirection = QString::fromUtf8(reponse->rawHeader("Location"));
            envoi.start(u"dbus-send"_qs, {u"--session"_qs, u"--type=method_call"_qs, u"--dest="_qs + nom,
                                          Plateforme::RelaisAdresses::chemin,
                                          Plateforme::RelaisAdresses::interface + u".Ouvrir"_qs,
                                          u"string:"_qs + redirection});
        });
        // Says only that the address was opened. The return comes later by the bus, while the
        // sheet is waiting.
        return true;
    });
    // The browser is installed for the whole process and is a local of this test, so it has to be
    // removed before the test ends.
    Plateforme::AuthentificationNavigateur::installer(&navigateur);
    auto f = feuille(0);
    attendre(f->charger());
    serveur.oublierRequetes();
    f->reconnecterOuConnecter(u"google"_qs);
    // The result is kept instead of asserted on the spot: a fatal assertion would leave the test
    // here, with the global still pointing to a destroyed browser.
    const bool fini = Tests::attendreQue([&] { return !f->enCours(); });
    // The sending process must have ended before its error output is read for the failure message.
    envoi.waitForFinished();
    Plateforme::AuthentificationNavigateur::installer(nullptr);
    ASSERT_TRUE(fini) << envoi.readAllStandardError().toStdString();
    ASSERT_EQ(ouvertes.size(), 1);
    EXPECT_TRUE(ouvertes[0].toString().startsWith(QString::fromStdString(serveur.base()) + u"/connexion/comptes"_qs));
    EXPECT_TRUE(redirection.startsWith(u"quorel://comptes?etat=a_terminer&fin="_qs)) << redirection.toStdString();
    EXPECT_EQ(toasts, (QList<Toast>{{u"Compte connecté."_qs, Toasts::Nature::succes}}));
    // One completion and a "connecte" state in the double show that the return went through the
    // relay to the pending reconnection, and was handled once.
    EXPECT_EQ(nombre("/api/assistant/me/comptes/terminer"), 1);
    EXPECT_EQ(serveur.lire("/comptesConnectes/vue/comptes/0/etat"), "\"connecte\"");
}
