// Ce que le fil montre pendant et après un tour : le texte de la réponse en
// cours (la fin de son récit d'abord), le début de son attente (le départ
// servi d'abord), les lignes d'échec (croix, fond rouge léger, texte
// sélectionnable ; celle du tour avant celle du fil), les services d'un compte
// nouvellement connecté cochés, et les fichiers déposés sur le volet d'une note.

#include "Core/Composeur/PiecesDuComposeur.h"
#include "Core/Session/Session.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composeur/DepotDePieces.h"
#include "UI/Composeur/ZoneDeDepot.h"
#include "UI/DiscussionVue/AncrageDuFil.h"
#include "UI/DiscussionVue/ComposeurDuFil.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "UI/DiscussionVue/ReglesDuFil.h"
#include "UI/MessageVue/MessageEchec.h"
#include "tests/Session/BancSession.h"
#include "tests/UI/Rendus.h"

#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

using J = nlohmann::ordered_json;

// Bench for the thread tests: it serves conversation c1 with a chosen length and turn state.
// Calling deposer() again changes what the next poll of the thread reads.
class EnCoursEtEchec : public BancSession {
public:
    // `n` messages, la question « Où en est-on ? » en dernier.
    void deposer(const J& runStatus, int n = 1) {
        J messages = J::array();
        for (int i = 0; i < n; ++i) {
            // Roles are counted from the end so that the last message is a question whatever `n`
            // is: with 41, i = 40 gives 0 and i = 0 gives 40, both even, hence "user", while i =
            // 39 gives 1, hence "assistant".
            const bool question = (n - 1 - i) % 2 == 0;
            messages.push_back({{"id", "m" + std::to_string(i)},
                                {"role", question ? "user" : "assistant"},
                                {"content", i == n - 1 ? std::string("Où en est-on ?")
                                            : question ? "Question " + std::to_string(i)
                                                       : "Réponse " + std::to_string(i) + " : la salle, l'équipe, les accès."},
                                {"files", J::array()},
                                {"position", i}});
        }
        J conv = {{"id", "c1"},
                  {"proprietaire", idCompte},
                  {"title", "Déménagement"},
                  {"updatedAt", "2026-01-01T10:00:00Z"},
                  {"origin", "assistant"},
                  {"messages", messages},
                  {"enAttente", J::array()}};
        // A null state leaves "runStatus" out altogether: a conversation without a turn.
        if (!runStatus.is_null())
            conv["runStatus"] = runStatus;
        serveur.deposer("/conversations/c1", conv.dump());
    }
};

// Builds a running turn. The optional return type lets the tables below put nullopt, no turn at
// all, in the same column as a turn whose fields are missing.
std::optional<RunStatus> tour(std::optional<QString> texte, std::optional<ActivityView> activite,
                              std::optional<QString> depart = std::nullopt) {
    RunStatus r;
    r.state = u"running"_qs;
    r.text = std::move(texte);
    r.activity = std::move(activite);
    r.startedAt = std::move(depart);
    return r;
}

// With nullopt the activity exists but has no tail, which is a different case from a turn without
// activity.
ActivityView recit(std::optional<QString> fin) {
    ActivityView a;
    a.pendingLabel = u"Rédaction"_qs;
    a.tail = std::move(fin);
    return a;
}

}  // namespace

TEST(ReglesDuFilEnCours, leTexteEtLeDebutDeLaReponseEnCours) {
    struct Cas {
        const char* nom;
        std::optional<RunStatus> tour;
        QString texte;
    };
    // Order of choice for the text: the activity's tail, then the turn's text, then an empty
    // string. The second row fills both so that the priority shows.
    const Cas cas[] = {
        {"sans tour", std::nullopt, {}},
        {"la fin du récit d'abord", tour(u"Tout le texte"_qs, recit(u"la fin"_qs)), u"la fin"_qs},
        {"un récit sans fin : le texte", tour(u"Tout le texte"_qs, recit(std::nullopt)), u"Tout le texte"_qs},
        {"sans récit : le texte", tour(u"Tout le texte"_qs, std::nullopt), u"Tout le texte"_qs},
        {"ni l'un ni l'autre", tour(std::nullopt, recit(std::nullopt)), {}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(ReglesDuFil::texteEnCours(c.tour), c.texte);
    }

    const QDateTime local = QDateTime::fromString(u"2026-01-01T10:00:00Z"_qs, Qt::ISODate);
    // Ninety seconds before `local`, so that picking the wrong one of the two cannot pass
    // unnoticed.
    const QDateTime servi = QDateTime::fromString(u"2026-01-01T09:58:30Z"_qs, Qt::ISODate);
    struct Debut {
        const char* nom;
        std::optional<RunStatus> tour;
        QDateTime attendu;
    };
    // An empty brace stands for an absent optional here, not for an empty string. « hier » is
    // present but is no ISO date, so it falls back on the local time as a missing start does.
    const Debut debuts[] = {
        {"le départ servi", tour({}, {}, u"2026-01-01T09:58:30Z"_qs), servi},
        {"un départ illisible", tour({}, {}, u"hier"_qs), local},
        {"sans départ", tour({}, {}), local},
        {"sans tour", std::nullopt, local},
    };
    for (const Debut& d : debuts) {
        SCOPED_TRACE(d.nom);
        // Compared as milliseconds since the epoch, so that the instant counts and not the time
        // zone in which it is expressed.
        EXPECT_EQ(ReglesDuFil::debutDeLAttente(d.tour, local).toMSecsSinceEpoch(), d.attendu.toMSecsSinceEpoch());
    }
}

// Un long texte passe à la ligne dans le fond arrondi et reste sélectionnable ;
// rendus en clair et en sombre.
TEST(MessageEchecTest, uneLongueErreurPasseALaLigneEtSeSelectionne) {
    const QString court = u"Le service ne répond pas."_qs;
    const QString long_ = u"La réponse a échoué : le service de recherche n'a pas répondu dans le temps imparti, "
                          u"et la connexion au classeur partagé a été refusée. Réessayez dans un instant."_qs;
    for (const Aspect aspect : {Aspect::clair, Aspect::sombre}) {
        Rendus::Feuille f(aspect);
        auto* l = new QVBoxLayout(&f);
        l->setContentsMargins(16, 16, 16, 16);
        l->setSpacing(14);
        auto* un = new MessageEchec(court);
        auto* deux = new MessageEchec(long_);
        l->addWidget(un);
        l->addWidget(deux);
        // The stretch absorbs the spare height of the 260-pixel sheet; the two lines then keep the
        // height their text asks for, which the comparison further down relies on.
        l->addStretch();
        f.resize(420, 260);
        f.show();
        // The layout has to be applied before any geometry is read.
        QApplication::processEvents();
        EXPECT_EQ(un->croix()->picto(), Picto::croix);
        EXPECT_EQ(un->texte(), court);
        EXPECT_EQ(deux->accessibleName(), long_);
        EXPECT_TRUE(deux->champ()->isReadOnly());
        EXPECT_TRUE(deux->champ()->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Plus étroite, la ligne grandit ; le texte tient dans le fond.
        EXPECT_GT(deux->heightForWidth(260), deux->heightForWidth(600));
        EXPECT_GT(deux->height(), un->height());
        // QRect::bottom() is the last row inside the rectangle, hence the +1 and a little
        // tolerance. With a height of 80 and a margin of 10, a field flush with the margin has its
        // bottom at 69, and up to 71 is accepted.
        EXPECT_LE(deux->champ()->geometry().bottom(), deux->height() - MessageEchec::marge + 1);
        Rendus::ecrire(&f, "ligne-d-echec-" + Rendus::nomAspect(aspect));
    }
}

// Un tour « failed » avec une erreur donne sa ligne, avant celle du fil ;
// une erreur sur un tour qui tourne, ou un échec sans erreur, n'en donne aucune.
TEST_F(EnCoursEtEchec, lesLignesDEchecDuTourEtDuFil) {
    connecter();
    struct Cas {
        const char* nom;
        J run;
        // Whether the turn's own line is expected; the thread's line is expected in each case,
        // since the loop reports an error itself.
        bool ligneDuTour;
    };
    const Cas cas[] = {
        {"échec avec erreur", J{{"state", "failed"}, {"error", "Le modèle a renoncé."}}, true},
        {"échec sans erreur", J{{"state", "failed"}}, false},
        {"erreur d'un tour qui tourne", J{{"state", "running"}, {"error", "Lent"}, {"text", "Un."}}, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        deposer(c.run);
        // A new thread for each case, so that no error line remains from the case before. The view
        // is declared after the objects it points to and is therefore destroyed before them.
        FilDeDiscussion fil(u"c1"_qs);
        SaisieDuFil saisie;
        DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran, {});
        vue.resize(640, 520);
        vue.show();
        attendre(fil.ouvrirLeFil(session.get()));
        laisserTourner();
        // Read before the thread's own error is reported: what shows here comes from the served
        // turn alone. On failure the message prints the order of the rows.
        EXPECT_EQ(vue.ordre().contains(DiscussionVue::idEchecDuTour), c.ligneDuTour) << vue.ordre().join(u' ').toStdString();
        // This error is reported locally, without going through the server, and has to show
        // whatever the state of the turn.
        fil.signalerErreur(u"Le fichier dépasse 20 Mo."_qs);
        laisserTourner();
        const QStringList ordre = vue.ordre();
        ASSERT_TRUE(ordre.contains(DiscussionVue::idErreur));
        auto* ligne = qobject_cast<MessageEchec*>(vue.rangee(DiscussionVue::idErreur));
        ASSERT_TRUE(ligne);
        EXPECT_EQ(ligne->texte(), u"Le fichier dépasse 20 Mo."_qs);
        if (c.ligneDuTour) {
            // The position in ordre() is what is compared: the turn's line has to have the smaller
            // index.
            EXPECT_LT(ordre.indexOf(DiscussionVue::idEchecDuTour), ordre.indexOf(DiscussionVue::idErreur));
            auto* duTour = qobject_cast<MessageEchec*>(vue.rangee(DiscussionVue::idEchecDuTour));
            ASSERT_TRUE(duTour);
            EXPECT_EQ(duTour->texte(), u"Le modèle a renoncé."_qs);
        }
        fil.quitter();
    }
}

// Le fil suit son bas pendant qu'une réponse s'écrit : un nouveau texte du
// tour l'y ramène ; le récit seul (sa fin comprise) ne le bouge pas, même
// quand la réponse en grandit ; remonté par l'utilisateur, il reste où il
// l'a mis, et revenu au bas, il le suit de nouveau.
TEST_F(EnCoursEtEchec, leFilSuitLeTexteDuTourPasSonRecit) {
    connecter();
    const std::string phrase = "Le déménagement se prépare en trois temps : la salle, l'équipe et les accès. ";
    std::string texte = "Un. ", fin = phrase;
    // Captures by reference: each call builds the state from the current `texte` and `fin`, so
    // changing those strings and calling deposer(run(), 41) is enough to make the turn progress.
    const auto run = [&] {
        return J{{"state", "running"},
                 {"text", texte},
                 {"activity", {{"groups", J::array()}, {"pendingLabel", "Rédaction"}, {"tail", fin}}}};
    };
    // Forty-one messages, to overflow a view 520 pixels high; without a scrollbar range the rest
    // would prove nothing.
    deposer(run(), 41);
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran, {});
    vue.resize(640, 520);
    vue.show();
    attendre(fil.ouvrirLeFil(session.get()));
    QScrollBar* barre = vue.zone()->verticalScrollBar();
    // Brings the thread to rest: pending events first, then the duration of the scroll to the
    // bottom, then the delay of the second one, and the events those two have caused. Reading the
    // bar earlier could catch it on its way.
    const auto poser = [&] {
        laisserTourner();
        horloge.avancer(AncrageDuFil::dureeVersLeBas);
        horloge.avancer(AncrageDuFil::delaiSecondBas);
        laisserTourner();
    };
    poser();
    ASSERT_GT(barre->maximum(), 0) << "le fil défile";
    ASSERT_EQ(barre->maximum() - barre->value(), 0) << "l'ouverture arrive au bas";

    struct Etape {
        const char* nom;
        // nullopt leaves the bar alone, a negative value moves it up by that many pixels from
        // where it stands, and 0 puts it at the bottom.
        std::optional<int> defilement;  // où l'utilisateur met le fil avant le relevé
        bool nouveauTexte;
        bool auBas;  // sinon : le fil n'a pas bougé
    };
    // The steps follow on from one another in the same view, so their order matters. The second
    // leaves the thread above the bottom, because the answer grew without it moving; the third
    // then shows that this gap does not count as the user scrolling up. The fourth moves up by
    // hand, and the same new text no longer brings it down.
    const Etape etapes[] = {
        {"au bas, le texte change : le fil descend", std::nullopt, true, true},
        {"au bas, le récit seul change : le fil ne bouge pas", std::nullopt, false, false},
        {"le texte suivant le ramène au bas", std::nullopt, true, true},
        {"remonté, le texte change : le fil ne bouge pas", -300, true, false},
        {"revenu au bas, le texte change : le fil suit", 0, true, true},
    };
    for (const Etape& e : etapes) {
        SCOPED_TRACE(e.nom);
        if (e.defilement) {
            // Un défilement qui n'est pas le nôtre : celui de l'utilisateur.
            barre->setValue(*e.defilement < 0 ? barre->value() + *e.defilement : barre->maximum());
            laisserTourner();
        }
        // Taken after the user's scroll and before the new state arrives, so that « has not moved
        // » is measured from the place the user chose.
        const int avant = barre->value();
        const int hauteur = barre->maximum();
        if (e.nouveauTexte)
            texte += "Encore. ";
        // The tail grows at each step, even when the text does not. Since the tail is what the
        // answer in progress displays, the row gets taller each time, and the two kinds of step
        // differ by the turn's text alone.
        fin += phrase + phrase + phrase;
        deposer(run(), 41);
        // One polling interval on the bench clock, for the thread to fetch the state just
        // deposited.
        horloge.avancer(FilDeDiscussion::intervalleDeSondage);
        // The wait looks at the tail because it changes at each step; the text stays the same in
        // the second one and would not tell the new state from the old.
        ASSERT_TRUE(Tests::attendreQue([&] {
            const auto& d = fil.detail();
            return d && d->runStatus && d->runStatus->activity &&
                   d->runStatus->activity->tail == QString::fromStdString(fin);
        }));
        poser();
        // Guards the checks that follow: if the content had not grown, staying at the bottom and
        // staying put would be the same thing.
        ASSERT_GT(barre->maximum(), hauteur) << "la réponse en cours a grandi";
        if (e.auBas)
            EXPECT_EQ(barre->maximum() - barre->value(), 0);
        else
            EXPECT_EQ(barre->value(), avant);
    }
    fil.quitter();
}

// Un compte connecté ou changé au démarrage relu : tous ses services sont
// cochés ; le même compte relu ne recoche pas ce que l'utilisateur a décoché.
TEST_F(EnCoursEtEchec, unCompteNouvellementConnecteCocheSesServices) {
    connecter();
    deposer(nullptr);
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    DiscussionVue vue(&fil, &saisie, session.get(), VarianteDuFil::ecran, {});
    attendre(fil.ouvrirLeFil(session.get()));
    // Starting point: with no account, nothing is ticked, so the two services found later do come
    // from the refreshed startup data.
    EXPECT_TRUE(fil.reglages().servicesCoches.isEmpty());
    const auto service = [](const char* cle) {
        return J{{"cle", cle}, {"libelle", cle}, {"niveau", "l"}, {"niveauLibelle", "L"}};
    };
    const J ajouts = {{"resources",
                       {{"kb", J::array()},
                        {"connections", J::array()},
                        {"mailboxes", J::array()},
                        {"compte",
                         {{"appId", "a"},
                          {"libelle", "Agenda"},
                          {"fournisseurLibelle", "F"},
                          {"etat", "connecte"},
                          {"services", J::array({service("agenda"), service("courriel")})}}}}}};
    // The startup reply is scripted before the refresh that reads it, here and in the two other
    // rounds.
    scripterDemarrage(200, demarrageAvec(ajouts));
    attendre(session->rafraichirAmorcage());
    // Waits on the number of services, then compares the set itself, so that a wrong key gives a
    // readable difference.
    ASSERT_TRUE(Tests::attendreQue([&] { return fil.reglages().servicesCoches.size() == 2; }));
    EXPECT_EQ(fil.reglages().servicesCoches, (QSet<QString>{u"agenda"_qs, u"courriel"_qs}));

    // The settings are changed on a copy and handed back through definirReglages, as a choice made
    // by the user.
    ReglagesDeSaisie r = fil.reglages();
    r.servicesCoches.remove(u"courriel"_qs);
    fil.definirReglages(r);
    // Same account, same services: this second reading must not be taken for a new connection.
    scripterDemarrage(200, demarrageAvec(ajouts));
    attendre(session->rafraichirAmorcage());
    // Nothing is expected to change, so there is no condition to wait for; the event loop runs so
    // that an unwanted ticking would have had time to happen.
    laisserTourner();
    EXPECT_EQ(fil.reglages().servicesCoches, QSet<QString>{u"agenda"_qs});

    // Le compte parti : plus rien de coché.
    scripterDemarrage(200, demarrageAvec());
    attendre(session->rafraichirAmorcage());
    ASSERT_TRUE(Tests::attendreQue([&] { return fil.reglages().servicesCoches.isEmpty(); }));
    fil.quitter();
}

TEST(ReglagesDeSaisieCompte, suivreLeCompteNeTouchePasAuReste) {
    ReglagesDeSaisie r;
    r.modele = u"m"_qs;
    r.basesCochees = {u"guide"_qs};
    // A key that the new account does not have: its disappearance shows that the set is replaced,
    // not completed.
    r.servicesCoches = {u"ancien"_qs};
    RessourceCompte compte;
    compte.services = {ServiceCompte{u"agenda"_qs, {}, {}, {}}, ServiceCompte{u"courriel"_qs, {}, {}, {}}};
    r.suivreLeCompte(compte);
    EXPECT_EQ(r.servicesCoches, (QSet<QString>{u"agenda"_qs, u"courriel"_qs}));
    EXPECT_EQ(r.basesCochees, QSet<QString>{u"guide"_qs});
    EXPECT_EQ(r.modele, u"m"_qs);
    // nullopt is the absence of an account and empties the ticked services.
    r.suivreLeCompte(std::nullopt);
    EXPECT_TRUE(r.servicesCoches.isEmpty());
}

// Le volet d'une note prend les fichiers déposés : la zone couvre la vue tant
// qu'un fichier local est traîné, le dépôt rejoint les pièces du composeur ;
// un lien seul ne montre pas la zone.
TEST_F(EnCoursEtEchec, leVoletDUneNotePrendLesFichiersDeposes) {
    connecter();
    deposer(nullptr);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(u"plan.txt"_qs);
    {
        // The inner block closes the file before the drop, so its content is written to disk by
        // the time it is read.
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("plan");
    }
    FilDeDiscussion fil(u"c1"_qs);
    SaisieDuFil saisie;
    // The factory is shared by the views and not tied to one of them; the test empties it again at
    // the end.
    DiscussionVue::installerFabriqueDeComposeur(&ComposeurDuFil::creer);
    // The panel comes first because the loop stops at the screen variant, where it checks that
    // there is no drop support and nothing more.
    for (const VarianteDuFil variante : {VarianteDuFil::panneau, VarianteDuFil::ecran}) {
        const bool panneau = variante == VarianteDuFil::panneau;
        SCOPED_TRACE(panneau ? "panneau" : "écran");
        // Starts each variant with no attachment, so that the count of one below belongs to this
        // pass.
        saisie.definirPieces({});
        DiscussionVue vue(&fil, &saisie, session.get(), variante, {});
        vue.prendreLeComposeurDeLaFabrique();
        vue.resize(420, 520);
        vue.show();
        laisserTourner();
        auto* depot = vue.findChild<DepotDePieces*>();
        ASSERT_EQ(depot != nullptr, panneau);
        if (!panneau)
            break;
        // The web link goes first: if it had been taken as an attachment, the final count would
        // not be one.
        for (const bool local : {false, true}) {
            QMimeData m;
            m.setUrls({local ? QUrl::fromLocalFile(chemin) : QUrl(u"https://exemple.fr/a.pdf"_qs)});
            // The event is sent straight to the view, without a real drag. It points to `m`
            // without owning it, so `m` has to live until the drop or the leave has been handled.
            QDragEnterEvent entree(QPoint(40, 40), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&vue, &entree);
            EXPECT_EQ(depot->zone()->isVisible(), local);
            if (local) {
                EXPECT_EQ(depot->zone()->geometry(), vue.rect());
                QDropEvent depose(QPointF(40, 40), Qt::CopyAction, &m, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(&vue, &depose);
                // The zone has to disappear on the drop itself, as no leave event follows it.
                EXPECT_FALSE(depot->zone()->isVisible());
            } else {
                // Ends the link's drag with a leave event, without a drop, before the local file's
                // drag begins.
                QDragLeaveEvent sortie;
                QApplication::sendEvent(&vue, &sortie);
            }
        }
        // The attachment may join the list after the drop event has returned, hence the wait
        // before its name is read.
        ASSERT_TRUE(Tests::attendreQue([&] { return saisie.pieces().size() == 1; }));
        EXPECT_EQ(saisie.pieces().first().nom, u"plan.txt"_qs);
    }
    DiscussionVue::installerFabriqueDeComposeur({});
    fil.quitter();
}
