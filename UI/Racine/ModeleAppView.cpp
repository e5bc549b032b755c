/*
 * Steers the main view: requests from the session, the application's intentions, start-up and
 * activation end up as a sidebar destination or a selected tab. The flag reguliere_ generally
 * decides which: when it is set, navigation_ moves to a destination; when it is not, retenu_
 * changes and the session may carry the rest of the request. The constructor connects the signals,
 * and demarrer() then picks up what was already waiting. The same object holds the shared pieces
 * until their target is left, and offers interrupted recordings for deposit or disposal.
 */
#include "ModeleAppView.h"

#include "Core/Projet/VoletCentral.h"

#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/BoitePartage/BoitePartage.h"
#include "Core/Composeur/PiecesDuComposeur.h"
#include "Core/Editeur/BrouillonsDeNote.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Issue.h"
#include "Core/Journal.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/Notifications.h"
#include "Core/Session/Session.h"
#include "UI/Application/IntentionsMac.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>

using Cas = DestinationLaterale::Cas;

Picto Onglets::picto(Onglet o) {
    switch (o) {
        case Onglet::accueil:
            return Picto::maison;
        case Onglet::discussions:
            return Picto::discussion;
        case Onglet::notes:
            return Picto::carnet;
        case Onglet::projets:
            return Picto::dossier;
        case Onglet::plus:
            return Picto::points;
    }
    // Reached by a value outside the listed enumerators. The switch has no default, so a compiler
    // can warn when a tab is added without its picture.
    return Picto::maison;
}

// Many destinations fold into one tab, and whatever is not listed, such as the settings or the
// connectors, falls under plus. The mapping is not reversible: a conversation gives discussions,
// whose root is the list and not that conversation.
Onglet Onglets::de(const DestinationLaterale& d) {
    switch (d.cas) {
        case Cas::accueil:
            return Onglet::accueil;
        case Cas::discussions:
        case Cas::conversation:
        case Cas::nouvelleConversation:
        case Cas::nouvelleConversationDans:
            return Onglet::discussions;
        case Cas::notes:
            return Onglet::notes;
        case Cas::projets:
        case Cas::projet:
            return Onglet::projets;
        default:
            return Onglet::plus;
    }
}

std::optional<DestinationLaterale> Onglets::racine(Onglet o) {
    switch (o) {
        case Onglet::accueil:
            return DestinationLaterale::de(Cas::accueil);
        case Onglet::discussions:
            return DestinationLaterale::de(Cas::discussions);
        case Onglet::notes:
            return DestinationLaterale::de(Cas::notes);
        case Onglet::projets:
            return DestinationLaterale::de(Cas::projets);
        // This tab gathers several destinations and has no single root, so callers must accept an
        // empty result.
        case Onglet::plus:
            return std::nullopt;
    }
    return std::nullopt;
}

QString Orphelins::description(const Enregistreur::EntreeJournal& entree) {
    // Un son sans journal : la note à laquelle il allait n'est plus connue.
    if (entree.noteId.isEmpty()) {
        // The stored start is ISO text, shown in local time. If it does not parse, the sentence
        // simply leaves the date out.
        const QDateTime debut = QDateTime::fromString(entree.debut, Qt::ISODate).toLocalTime();
        // The French locale is explicit, so the month name matches the sentence whatever the
        // system language. The quoted 'à' is literal text in the format.
        const QString quand = debut.isValid()
                                  ? QStringLiteral(" du ") + QLocale(QLocale::French).toString(debut, QStringLiteral("d MMMM yyyy 'à' HH:mm"))
                                  : QString();
        return QStringLiteral("Un enregistrement audio") + quand +
               QStringLiteral(" n'a pas été déposé, et la note à laquelle il était destiné n'est plus connue. "
                              "Le déposer dans une nouvelle note ?");
    }
    // The number of transcribed passages picks the sentence: one takes the singular, several give
    // their count, none means that only the audio is left. An untitled entry with 3 passages
    // starts with "« Sans titre » : 3 passages transcrits".
    const QString t = entree.titre.isEmpty() ? QStringLiteral("Sans titre") : entree.titre;
    if (entree.tours.size() == 1)
        return QStringLiteral("« ") + t +
               QStringLiteral(" » : 1 passage transcrit sur cet ordinateur n'a pas été déposé. L'ajouter à la note ?");
    if (!entree.tours.isEmpty())
        return QStringLiteral("« ") + t + QStringLiteral(" » : ") + QString::number(entree.tours.size()) +
               QStringLiteral(" passages transcrits sur cet ordinateur n'ont pas été déposés. Les ajouter à la note ?");
    return QStringLiteral("« ") + t +
           QStringLiteral(" » : l'enregistrement audio n'a pas été déposé. L'ajouter à la note ?");
}

// Joins the quoted titles, then agrees the sentence with their number: an empty title and "Point"
// give "« Sans titre », « Point » : ils ont été interrompus".
QString Orphelins::rienDeGarde(const QStringList& titres) {
    QStringList cites;
    for (const QString& t : titres)
        cites << QStringLiteral("« ") + (t.isEmpty() ? QStringLiteral("Sans titre") : t) + QStringLiteral(" »");
    return cites.join(QStringLiteral(", ")) +
           (titres.size() > 1 ? QStringLiteral(" : ils ont été interrompus trop tôt, rien n'a pu en être gardé.")
                              : QStringLiteral(" : il a été interrompu trop tôt, rien n'a pu en être gardé."));
}

namespace {

// Tâches détachées de la vue : chacune attend son propre appel.
QCoro::Task<> enTache(QCoro::Task<> tache) {
    // QCoro tasks start at once and run on after their handle is dropped, so callers may ignore
    // the returned task. The outcome is dropped as well: a failure in a task started this way
    // shows nothing from here.
    co_await essayer(std::move(tache));
}

// Les notes des enregistrements dont rien n'a été gardé : vides, sous le titre
// qu'elles ont reçu, elles s'en vont ; une note où quelque chose est écrit reste.
QCoro::Task<> retirerLesNotesVides(API* api, QObject* proprietaire, QList<Enregistreur::EntreeJournal> perdus) {
    // The entries are taken by value because the loop resumes after the caller's own list has
    // gone. The owner is watched and checked after each wait, before it is passed on again.
    QPointer<QObject> moi(proprietaire);
    for (const auto& e : perdus) {
        if (e.noteId.isEmpty())
            continue;
        auto lue = co_await essayer(api->note(proprietaire, e.noteId, std::nullopt));
        // Cancellation or a vanished owner ends the whole loop, while an ordinary read failure,
        // tested next, skips just this note.
        if (!moi || lue.annulee())
            co_return;
        // A note goes only if it could be read, its normalised body is empty, and its title is
        // either a default one or the one in the journal. With "Point" in the journal, an empty
        // note called "Point" is deleted, but the same note renamed "Budget" stays.
        if (!lue || !NoteEditeurModele::normaliser(corpsDeNote(lue->text, lue->title)).isEmpty() ||
            (!estSansTitre(lue->title) && lue->title != e.titre))
            continue;
        auto faite = co_await essayer(api->supprimerNote(proprietaire, e.noteId, false));
        if (!moi || faite.annulee())
            co_return;
        // Other views are told only after a confirmed deletion: first which note has gone, then
        // that lists should be refreshed. After a failure the note stays and the loop moves on.
        if (faite) {
            CentreNotifications::defaut().poster(QStringLiteral("quorel.noteSupprimee"),
                                                 {{QStringLiteral("objet"), e.noteId}});
            CentreNotifications::defaut().poster(QStringLiteral("quorel.rafraichirNotes"));
        }
    }
}

// Everything is passed by value or weak pointer, since the deposit may end after the view has
// gone. The note opens only if the deposit returned one and the intentions still exist.
QCoro::Task<> deposer(QPointer<Session> session, QPointer<IntentionsMac> intentions,
                      Enregistreur::EntreeJournal entree) {
    if (!session)
        co_return;
    const auto note = co_await Enregistreur::partage().deposerLeJournal(entree, *session);
    if (note && intentions)
        intentions->ouvrirDansLaPrincipale(*note);
}

}  // namespace

ModeleAppView::ModeleAppView(Session& session, IntentionsMac& intentions, Defauts& defauts,
                             OuvrirFenetre ouvrirFenetre, QObject* parent)
    : QObject(parent),
      session_(&session),
      intentions_(intentions),
      ouvrirFenetre_(std::move(ouvrirFenetre)),
      navigation_(new NavigationLaterale(&session, defauts, this)) {
    // These lambdas use navigation_, which the initialiser list has already built.
    suivreLesIntentions();
    suivreLaSession();
    // Les pièces partagées ne vont qu'à la première discussion ouverte après la reprise.
    connect(navigation_, &NavigationLaterale::destinationChangee, this, [this] {
        // Arriving at the share's own target keeps the pieces; the first move elsewhere drops
        // them. For a share aimed at conversation "a", reaching "a" changes nothing, while going
        // on to the notes empties pieces_ and signals it once. Clearing the target also makes
        // later moves return here at once.
        if (!destinationDuPartage_ || navigation_->destination() == *destinationDuPartage_)
            return;
        destinationDuPartage_.reset();
        if (!pieces_.isEmpty()) {
            pieces_.clear();
            emit piecesPartageesChangees();
        }
    });
}

void ModeleAppView::definirReguliere(bool reguliere) {
    if (reguliere == reguliere_)
        return;
    reguliere_ = reguliere;
    navigation_->definirCoteACote(reguliere);
    if (!reguliere) {
        // On entering the tabbed layout, the tab follows the current destination and is
        // remembered, so that the way back can tell whether the user chose another.
        definirRetenu(Onglets::de(destination()));
        ongletDuPassage_ = retenu_;
    } else if (const auto passage = std::exchange(ongletDuPassage_, std::nullopt); passage && *passage != retenu_) {
        // Un autre onglet choisi entre-temps : la colonne montre son écran.
        if (const auto d = Onglets::racine(retenu_))
            allerA(*d);
    }
    emit reguliereChange();
}

void ModeleAppView::definirRetenu(Onglet o) {
    if (o == retenu_)
        return;
    retenu_ = o;
    emit retenuChange();
}

void ModeleAppView::definirBarreVisible(bool visible) {
    if (visible == barreVisible_)
        return;
    barreVisible_ = visible;
    emit barreVisibleChange();
}

void ModeleAppView::basculerBarre() {
    // The request is ignored while the tabs are in use, so the remembered visibility is unchanged
    // when the column returns.
    if (!reguliere_)
        return;
    definirBarreVisible(!barreVisible_);
}

// ---- Actions ----

void ModeleAppView::ouvrirNote(const QString& id) {
    // The window callback is optional; without one the request does nothing.
    if (ouvrirFenetre_)
        ouvrirFenetre_(QStringLiteral("note"), id);
}

void ModeleAppView::ouvrirDossierDeNotes(const QString& id) {
    navigation_->ouvrirDossierDeNotes(id);
}

void ModeleAppView::allerA(const DestinationLaterale& d) {
    navigation_->allerA(d);
}

void ModeleAppView::ouvrirFil(const FilAOuvrir& fil) {
    navigation_->ouvrirFil(fil);
}

void ModeleAppView::allerALOnglet(Onglet o) {
    definirRetenu(o);
}

// Each request from a communication is served according to the layout: a destination in the
// column, or a tab with, where the tab alone is not precise enough, a further request left in the
// session.
void ModeleAppView::ouvrirLaDestination(DestinationDeCommunication d) {
    using C = DestinationDeCommunication;
    if (!session_)
        return;
    switch (d) {
        case C::reglages:
        case C::connecteurs:
            if (reguliere_) {
                allerA(DestinationLaterale::de(d == C::reglages ? Cas::reglages : Cas::connecteurs));
            } else {
                // The plus tab does not say which setting was meant, so the session keeps it; it
                // is stored before the tab changes so that the screen can find it on appearing.
                session_->definirReglageDemande(d);
                definirRetenu(Onglet::plus);
            }
            return;
        case C::notes:
            if (reguliere_)
                allerA(DestinationLaterale::de(Cas::notes));
            else
                definirRetenu(Onglet::notes);
            return;
        case C::projets:
            if (reguliere_)
                allerA(DestinationLaterale::de(Cas::projets));
            else
                definirRetenu(Onglet::projets);
            return;
        case C::recherche:
            if (reguliere_) {
                allerA(DestinationLaterale::de(Cas::recherche));
            } else {
                // The tab is selected before the search is requested, so the home screen is the
                // chosen one when the request goes out.
                definirRetenu(Onglet::accueil);
                session_->demanderRecherche();
            }
            return;
        case C::nouvelleDiscussion:
            if (reguliere_) {
                navigation_->nouvelleConversation();
            } else {
                definirRetenu(Onglet::discussions);
                session_->demanderNouvelleDiscussion();
            }
            return;
        case C::nouvelleNote:
            allerA(DestinationLaterale::de(Cas::notes));
            intentions_.demanderNouvelleNote();
            intentions_.montrerLaPrincipale();
            return;
    }
}

void ModeleAppView::reprendreLePartage() {
    if (!session_ || !session_->partageEnAttente())
        return;
    const auto repris = BoitePartage::reprendre();
    // The pending share is dropped before the result is examined, so one that yields nothing is
    // given up as well.
    session_->oublierLePartage();
    if (!repris)
        return;
    // Une pièce trop grosse, ou de trop pour la reprise, n'est pas lue : les autres continuent.
    if (!repris->horsDeLaReprise.isEmpty())
        Toasts::partage().poserErreur(BoitePartage::texteHorsDeLaReprise(repris->horsDeLaReprise));
    else if (!repris->tropVolumineuses.isEmpty())
        Toasts::partage().poserErreur(LectureDePiece::refus());
    if (repris->pieces.isEmpty())
        return;
    const auto& conversation = repris->partage.conversationId;
    const DestinationLaterale cible = conversation ? DestinationLaterale::conversation(*conversation)
                                                   : DestinationLaterale::de(Cas::nouvelleConversation);
    // Target and pieces are set before the move, because the destination handler compares the new
    // place with this target. If an older target were still there, the handler would take the
    // arrival for a departure and clear the pieces.
    destinationDuPartage_ = cible;
    pieces_ = repris->pieces;
    qCInfo(lcSession) << "partage repris :" << pieces_.size() << "pièce(s)";
    emit piecesPartageesChangees();
    allerA(cible);
}

// ---- Réactions ----

void ModeleAppView::suivreLesIntentions() {
    IntentionsMac* i = &intentions_;
    connect(i, &IntentionsMac::nouvelleConversationChange, this, [this] { navigation_->nouvelleConversation(); });
    connect(i, &IntentionsMac::basculerBarreChange, this, &ModeleAppView::basculerBarre);
    connect(i, &IntentionsMac::enregistrerUneReunionChange, this, [this] {
        if (ouvrirFenetre_)
            ouvrirFenetre_(QStringLiteral("note"), intentions_.cleDEnregistrement());
    });
    connect(i, &IntentionsMac::reglagesDemandesChange, this,
            [this] { allerA(DestinationLaterale::de(Cas::reglages)); });
    connect(i, &IntentionsMac::rechercheDemandeeChange, this, [this] {
        // The request is marked as served here and its result ignored, since the signal itself is
        // reason enough to go. At start-up, servirLesIntentionsEnAttente() does use that result to
        // decide.
        intentions_.servirRecherche(intentions_.rechercheDemandee());
        allerA(DestinationLaterale::de(Cas::recherche));
    });
    connect(i, &IntentionsMac::nouvelleNoteDemandeeChange, this,
            [this] { allerA(DestinationLaterale::de(Cas::notes)); });
    connect(i, &IntentionsMac::noteDansLaPrincipaleChange, this, [this] {
        // The change signal may also announce that the value was emptied, in which case there is
        // nowhere to go.
        if (intentions_.noteDansLaPrincipale())
            allerA(DestinationLaterale::de(Cas::notes));
    });
    connect(i, &IntentionsMac::conversationDansLaPrincipaleChange, this, [this] {
        const auto& demande = intentions_.conversationDansLaPrincipale();
        // A request that servirConversation() turns down is neither marked as read nor opened.
        if (!demande || !intentions_.servirConversation(*demande))
            return;
        if (session_)
            session_->marquerLue(demande->id);
        allerA(DestinationLaterale::conversation(demande->id));
    });
}

void ModeleAppView::suivreLaSession() {
    Session* s = session_;
    connect(s, &Session::destinationDeCommunicationChangee, this, [this] {
        // A copy, because the request is cleared before it is acted on. If clearing signals again,
        // that second call finds nothing and returns.
        const auto d = session_->destinationDeCommunication();
        if (!d)
            return;
        session_->definirDestinationDeCommunication(std::nullopt);
        ouvrirLaDestination(*d);
    });
    connect(s, &Session::partageEnAttenteChange, this, [this] {
        if (!session_->partageEnAttente())
            return;
        // The column layout takes the share at once. With tabs, this only brings up the
        // discussions and leaves the share pending in the session.
        if (reguliere_)
            reprendreLePartage();
        else
            definirRetenu(Onglet::discussions);
    });
    connect(s, &Session::discussionAOuvrirChangee, this, [this] {
        const auto id = session_->discussionAOuvrir();
        if (!id)
            return;
        if (reguliere_) {
            // The request is consumed here because this branch opens the conversation itself; the
            // tab branch leaves it in the session.
            session_->definirDiscussionAOuvrir(std::nullopt);
            allerA(DestinationLaterale::conversation(*id));
        } else {
            definirRetenu(Onglet::discussions);
        }
    });
    connect(s, &Session::generationEspaceChangee, this, [this] {
        // L'espace vidé par la fin de la session n'est pas un autre espace :
        // rien ne se refait (chaque écran neuf lirait sans session).
        if (session_ && session_->sansSession())
            return;
        // Both the destination and the tab go home before the signal, so listeners that rebuild
        // their screens start from the home state in either layout.
        navigation_->revenirALAccueil();
        definirRetenu(Onglet::accueil);
        emit espaceChange();
    });
}

// ---- Démarrage ----

void ModeleAppView::demarrer() {
    if (!session_)
        return;
    // Start-up order: the central pane is closed, then polling begins and shared items are looked
    // for. Calls to the service run as detached tasks, so none of them holds up the steps that
    // follow.
    VoletCentral::partage().fermer();
    session_->demarrerSondage();
    session_->releverLePartage();
    enTache(Annulation::lier(this, session_->rendreQuiParle()));
    offrirUnOrphelin();
    // Le texte tapé que le service n'avait pas pris quand le programme s'est arrêté.
    enTache(Annulation::lier(this, BrouillonsDeNote::reprendre(&session_->api(), this)));
    servirLesIntentionsEnAttente();
    // A share or discussion set before the signals were connected sends nothing more, so the state
    // is read directly to choose the tab.
    if (!reguliere_ && (session_->partageEnAttente() || session_->discussionAOuvrir()))
        definirRetenu(Onglet::discussions);
    enTache(Annulation::lier(this, session_->lireLesCommunications(true)));
}

void ModeleAppView::offrirUnOrphelin() {
    const Enregistreur& enregistreur = Enregistreur::partage();
    // The recording in progress has a journal too; its session is noted so that the loop below
    // does not take it for an interrupted one.
    const bool enCours = enregistreur.noteId().has_value();
    const std::optional<QString> seanceEnCours = enCours ? enregistreur.seanceJournal() : std::nullopt;
    auto orphelins = Enregistreur::Journal::orphelins();
    // Un son que plus aucun journal ne nomme (le sien s'est perdu) se propose
    // aussi ; rien ne s'efface avant que le service ne l'ait.
    if (!enCours) {
        // Collects the sounds that a journal already names, so the search for sounds without a
        // journal does not offer the same recording twice.
        QSet<QString> gardes;
        for (const auto& e : orphelins)
            if (e.audio)
                gardes.insert(*e.audio);
        orphelins += Enregistreur::Journal::sonsSansJournal(gardes);
    }
    QList<Enregistreur::EntreeJournal> perdus;
    for (const auto& e : orphelins) {
        if (e.seance && seanceEnCours && *e.seance == *seanceEnCours)
            continue;
        // One recording is offered at a time: the first worth it takes the place, and later ones
        // are left untouched with their journals. With A and B worth offering and C not, A is
        // shown, B waits, and C goes into perdus but is not erased, because the function returns
        // while A is on offer.
        if (e.vautDEtreOffert()) {
            if (!journalOrphelin.valeur())
                journalOrphelin.definir(e);
        } else {
            perdus.append(e);
        }
    }
    // Un enregistrement dont rien n'a été gardé se dit une fois, quand aucun
    // autre n'est proposé ; sinon son journal attend le lancement suivant.
    if (perdus.isEmpty() || journalOrphelin.valeur())
        return;
    // The task receives its own copy of the entries, which it needs because the journals are
    // erased just below while it may still be waiting on the service.
    if (session_)
        enTache(Annulation::lier(this, retirerLesNotesVides(&session_->api(), this, perdus)));
    QStringList titres;
    for (const auto& e : perdus) {
        titres << e.titre;
        // Un son sans trame entière ne porte rien : il s'en va avec son journal.
        if (e.audio)
            Enregistreur::Journal::jeterAudio(*e.audio);
        Enregistreur::Journal::effacer(e.seance);
    }
    // Set last, as a single message naming all the lost recordings.
    enregistrementsPerdus.definir(Orphelins::rienDeGarde(titres));
}

void ModeleAppView::servirLesIntentionsEnAttente() {
    // The note is compared by rank without being marked as served: with 2 already served, a
    // request of rank 3 goes to the notes and one of rank 2 does not. The three requests are
    // handled in turn and each may move the destination, so the last one accepted wins: search
    // over conversation, conversation over note.
    if (const auto& note = intentions_.noteDansLaPrincipale(); note && note->rang > intentions_.rangServi)
        allerA(DestinationLaterale::de(Cas::notes));
    if (const auto& c = intentions_.conversationDansLaPrincipale(); c && intentions_.servirConversation(*c))
        allerA(DestinationLaterale::conversation(c->id));
    if (intentions_.servirRecherche(intentions_.rechercheDemandee()))
        allerA(DestinationLaterale::de(Cas::recherche));
}

void ModeleAppView::phaseChangee(bool active) {
    if (!session_)
        return;
    // Leaving the foreground stops the polling and nothing else. Coming back restarts it and also
    // refreshes at once, without waiting for the next poll.
    if (!active) {
        session_->arreterSondage();
        return;
    }
    session_->demarrerSondage();
    session_->releverLePartage();
    enTache(Annulation::lier(this, session_->rafraichirConversations()));
    enTache(Annulation::lier(this, session_->lireLesCommunications(false)));
    enTache(Annulation::lier(this, session_->relireLAmorcageAuRetour()));
}

// A lighter refresh than phaseChangee(true): polling, shared items and the conversation list are
// left alone.
void ModeleAppView::applicationActivee() {
    if (!session_)
        return;
    enTache(Annulation::lier(this, session_->lireLesCommunications(false)));
    enTache(Annulation::lier(this, session_->relireLAmorcageAuRetour()));
}

// ---- L'enregistrement interrompu ----

void ModeleAppView::deposerLeJournal() {
    // The entry is copied and the offer cleared before the deposit starts, so the question closes
    // at once and a second call finds nothing to deposit.
    const auto entree = journalOrphelin.valeur();
    journalOrphelin.definir(std::nullopt);
    if (entree)
        deposer(session_, &intentions_, *entree);
}

void ModeleAppView::plusTard() {
    // Withdraws the offer without touching the journal or the sound, which stay available for a
    // later start.
    journalOrphelin.definir(std::nullopt);
}

void ModeleAppView::jeterLeJournal() {
    const auto entree = journalOrphelin.valeur();
    journalOrphelin.definir(std::nullopt);
    if (!entree)
        return;
    // Seul un son de réunion à nous s'efface, quel que soit le chemin que le journal nomme.
    if (entree->audio)
        Enregistreur::Journal::jeterAudio(*entree->audio);
    // The journal goes after the sound, since it is the record that names the sound file.
    Enregistreur::Journal::effacer(entree->seance);
}
