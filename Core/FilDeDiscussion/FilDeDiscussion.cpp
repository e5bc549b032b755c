/*
 * Runs one conversation: opening, paging, polling, sending, decisions on actions and edits of the
 * message queue. State is published member by member through signals, and most changes end in
 * recharger, which rereads the conversation and replaces the shown detail. While a turn runs, a
 * polling loop repeats that read until the turn ends. Reads belong to this object; sends,
 * decisions and other changes belong to the session, so they outlive the screen. Coroutines that
 * need the object after a wait first check a guarded pointer, and often that the conversation is
 * still the same.
 */
#include "Core/FilDeDiscussion/FilDeDiscussion.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Actions.h"
#include "Core/API/Familles/Conversations.h"
#include "Core/API/Familles/Tour.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Format.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/Niveaux/NiveauVue.h"
#include "Core/Modeles/VuesServies/ActivityView.h"
#include "Core/Modeles/VuesServies/MemesChamps.h"
#include "Core/Diagnostics/Signalement.h"
#include "Core/FilDeDiscussion/DecisionsDuFil.h"
#include "Core/Session/Session.h"
#include "Core/Session/SessionPerdue.h"
#include "Plateforme/Horloge.h"

#include <QtCore/QUuid>

#include <algorithm>
#include <utility>

namespace {

// One instance for all discussions, filled by brancherLEnregistreur. Until then its callbacks are
// unset, which is why each is tested before being called.
DirectDeLEnregistreur& direct() {
    static DirectDeLEnregistreur d;
    return d;
}

void poserErreur(const Issue<>& issue) {
    // A cancelled request is not a failure to report.
    if (issue.annulee())
        return;
    Toasts::partage().poser({.texte = issue.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
}

QString adresseDeDonnees(const PieceJointe& p) {
    return API::TurnPart::adresseDeDonnees(p.type, p.donnees);
}

QStringList liste(const QSet<QString>& s) {
    QStringList l(s.begin(), s.end());
    // Sorted because a QSet has no stable order: the same selection then gives the same list in
    // each request.
    l.sort();
    return l;
}

bool niveauOffert(const QList<NiveauVue>& niveaux, qint64 id) {
    return std::any_of(niveaux.begin(), niveaux.end(), [&](const NiveauVue& n) { return n.id == id; });
}

const QString racineDesActions = QStringLiteral("/api/assistant/pending-actions");

}  // namespace

// ---- Question provisoire ----

QStringList QuestionProvisoire::images() const {
    // images and documents split the pieces by the same test, so each piece appears in exactly one
    // of them.
    QStringList l;
    for (const auto& p : pieces)
        if (p.estImage())
            l << adresseDeDonnees(p);
    return l;
}

QList<PieceJointe> QuestionProvisoire::documents() const {
    QList<PieceJointe> l;
    for (const auto& p : pieces)
        if (!p.estImage())
            l << p;
    return l;
}

// ---- Création ----

FilDeDiscussion::FilDeDiscussion(OptionTexte conversationId, std::optional<AncreDeDiscussion> ancre,
                                 OptionTexte projetId, QObject* parent)
    : QObject(parent),
      ancre_(std::move(ancre)),
      projetId_(std::move(projetId)),
      conversationId_(std::move(conversationId)),
      ouverture_(conversationId_.has_value()) {
    // Runs for each discussion built; the DecisionsDuFil call keeps only its first registration.
    ReglagesDesNotes::oublierAvecLaSession();
    DecisionsDuFil::oublierAvecLaSession();
}

FilDeDiscussion::~FilDeDiscussion() {
    // The token is a child object, but ~QObject would delete it only after this class's members
    // are gone. Deleting it here stops the polling loop while they still exist.
    delete sondage_.data();
    // Balances the regarderLaConversation made by regarder.
    if (regardee_ && session_)
        session_->quitterLaConversation(*regardee_);
}

void FilDeDiscussion::brancherLEnregistreur(DirectDeLEnregistreur d) {
    direct() = std::move(d);
}

// Stores first and emits second, so a slot called at once reads the new value. The value is taken
// by copy, so it may be computed from the member itself. The signal goes out even if nothing
// changed; callers that care test beforehand.
template <typename T>
void FilDeDiscussion::publier(T& membre, T valeur, void (FilDeDiscussion::*signal)()) {
    membre = std::move(valeur);
    emit(this->*signal)();
}

void FilDeDiscussion::definirReglages(ReglagesDeSaisie reglages) {
    publier(reglages_, std::move(reglages), &FilDeDiscussion::reglagesChange);
    apresChangementDeReglages();
}

void FilDeDiscussion::signalerErreur(QString texte) {
    publier(erreur_, OptionTexte(std::move(texte)), &FilDeDiscussion::erreurChangee);
}

void FilDeDiscussion::fermerResultat(const QString& actionId) {
    // Closed at once in memory; the disk copy needs a conversation id and is skipped for a thread
    // not yet created.
    resultatsFermes_.insert(actionId);
    if (conversationId_)
        DecisionsDuFil::fermer(DecisionsDuFil::compteDe(session_), *conversationId_, actionId);
    emit resultatsFermesChange();
}

void FilDeDiscussion::messageAtteint() {
    publier(messageAAtteindre_, OptionTexte(), &FilDeDiscussion::messageAAtteindreChange);
}

// ---- Valeurs dérivées ----

FilDeDiscussion::OptionTexte FilDeDiscussion::projetDuFil() const {
    if (detail_ && detail_->projectId)
        return detail_->projectId;
    // The project given at construction counts only until the conversation exists. After that the
    // loaded detail alone decides, so the answer is empty while it loads.
    if (!conversationId_)
        return projetId_;
    return std::nullopt;
}

bool FilDeDiscussion::enCours() const {
    // The provisional question counts as a running turn: it covers the time between the send and
    // the first reload that shows a run status.
    return (detail_ && estEnCours(detail_->runStatus)) || provisoire_.has_value();
}

QList<MessageEnAttente> FilDeDiscussion::enAttente() const {
    // A queue left in the status of a finished run is ignored.
    if (!detail_ || !estEnCours(detail_->runStatus))
        return {};
    return detail_->runStatus->enAttente.value_or(QList<MessageEnAttente>());
}

std::optional<MessageEnAttente> FilDeDiscussion::attente(const QString& messageId) const {
    for (const auto& m : enAttente())
        if (m.messageId == messageId)
            return m;
    return std::nullopt;
}

std::optional<CibleDeSignalement> FilDeDiscussion::signalement(const Message& message) const {
    if (message.role != u"assistant" || !detail_)
        return std::nullopt;
    // While a turn runs, the last loaded message is withheld, as the answer may still be changing;
    // earlier answers stay available.
    if (enCours() && !detail_->messages.isEmpty() && detail_->messages.last().id == message.id)
        return std::nullopt;
    if (!Signalement::estUnIdentifiantServi(detail_->id) || !Signalement::estUnIdentifiantServi(message.id))
        return std::nullopt;
    return CibleDeSignalement::reponse(detail_->id, message.id);
}

FilDeDiscussion::OptionTexte FilDeDiscussion::noteDOrigine() const {
    // The anchor given at construction wins without an access test; the one served with the detail
    // counts only if it is accessible.
    if (ancre_)
        return ancre_->noteId;
    if (detail_ && detail_->ancre && detail_->ancre->type == u"note" && detail_->ancre->accessible)
        return detail_->ancre->id;
    return std::nullopt;
}

bool FilDeDiscussion::aUneNote() const {
    // Looser than noteDOrigine: a served note that is not accessible makes this true while
    // noteDOrigine returns nothing.
    return ancre_.has_value() || (detail_ && detail_->ancre && detail_->ancre->type == u"note");
}

bool FilDeDiscussion::estNeuve() const {
    return !conversationId_ && !provisoire_ && (!detail_ || detail_->messages.isEmpty());
}

FilDeDiscussion::OptionTexte FilDeDiscussion::modele() const {
    // First found wins: the choice made here, then the conversation's model, then the default from
    // the boot data.
    if (reglages_.modele)
        return reglages_.modele;
    if (detail_ && detail_->model)
        return detail_->model;
    if (session_ && session_->boot())
        return session_->boot()->defaultModel;
    return std::nullopt;
}

qint64 FilDeDiscussion::niveau() const {
    if (!session_)
        return 3;
    const QList<NiveauVue> niveaux = session_->niveaux();
    // Candidates go from weakest to strongest, and one that is no longer offered is skipped. With
    // levels 1 to 4 offered, a default of 2, 4 in the conversation and 5 chosen here, the result
    // is 4.
    qint64 n = session_->niveauParDefaut();
    if (detail_ && detail_->niveau && niveauOffert(niveaux, *detail_->niveau))
        n = *detail_->niveau;
    if (reglages_.niveau && niveauOffert(niveaux, *reglages_.niveau))
        n = *reglages_.niveau;
    return n;
}

FilDeDiscussion::OptionTexte FilDeDiscussion::reflexion() const {
    // niveau() yields a number even without a list of levels, so the label must be ruled out here.
    if (!session_ || session_->niveaux().isEmpty())
        return std::nullopt;
    return Niveaux::libelle(session_->niveaux(), niveau());
}

qsizetype FilDeDiscussion::placeDeLEnCours() const {
    QList<QString> file;
    for (const auto& m : enAttente())
        file << m.messageId;
    // Sans file, la réponse suit tous les messages chargés : rien à chercher parmi eux.
    if (file.isEmpty())
        return detail_ ? detail_->messages.size() : 0;
    // detail_ needs no test from here on: enAttente returns an empty list without it, and that
    // case has already left.
    QList<QString> ids;
    for (const auto& m : detail_->messages)
        ids << m.id;
    return placeDeLAttente(ids, file);
}

QString FilDeDiscussion::dernierMessageId() const {
    if (!detail_ || detail_->messages.isEmpty())
        return {};
    return detail_->messages.last().id;
}

QList<ActionEnAttente> FilDeDiscussion::cartesVisibles() const {
    static const QSet<QString> montres = {QStringLiteral("pending"), QStringLiteral("awaiting_admin"),
                                          QStringLiteral("approved"), QStringLiteral("executing"),
                                          QStringLiteral("failed")};
    const QString dernier = dernierMessageId();
    QList<ActionEnAttente> l;
    for (const auto& a : actions_.actions) {
        // Three ways to stay visible: a status in the set, an admin follow-up, or a decision made
        // here that no message has followed. A card decided when the last message was m7 stays
        // while m7 is last and leaves once m8 is loaded.
        const auto decidee = decideesIci_.constFind(a.id);
        if (montres.contains(a.status) || a.suiviAdmin ||
            (decidee != decideesIci_.constEnd() && *decidee == dernier && a.libelleEtat()))
            l << a;
    }
    return l;
}

QList<FilDeDiscussion::ResultatDeTache> FilDeDiscussion::tachesCreees() const {
    QList<ResultatDeTache> l;
    // Closing a result only hides it here; the action itself stays in actions_.
    for (const auto& a : actions_.actions)
        if (a.status == u"executed" && a.resultView && a.resultView->kind == u"task_created" &&
            !resultatsFermes_.contains(a.id))
            l << ResultatDeTache{a.id, *a.resultView};
    return l;
}

bool FilDeDiscussion::peutReprendre() const {
    return !enCours() && !ouverture_ && !envoi_;
}

Empreinte FilDeDiscussion::empreinteDeLaDiscussion() const {
    Empreinte e;
    if (!detail_)
        return e;
    // footprintBefore stands for the messages before the loaded window, so the total does not
    // depend on how many pages are loaded, provided it is replaced whenever older messages are
    // added.
    if (detail_->footprintBefore)
        e += *detail_->footprintBefore;
    for (const auto& m : detail_->messages)
        if (m.footprint)
            e += *m.footprint;
    return e;
}

FilDeDiscussion::OptionTexte FilDeDiscussion::discussionAReouvrir(const QList<ConversationSummary>& liste,
                                                                  const QDateTime& maintenant) {
    // Points into liste, which outlives the loop; the id is copied out on return.
    const ConversationSummary* gardee = nullptr;
    QDateTime quand;
    for (const auto& c : liste) {
        const auto d = Format::date(c.derniereActivite());
        // A conversation whose date can't be read is no candidate.
        if (!d)
            continue;
        if (!gardee || *d > quand) {
            gardee = &c;
            quand = *d;
        }
    }
    // An age of exactly recenteMs is already too old. A date ahead of maintenant gives a negative
    // age and passes.
    if (!gardee || quand.msecsTo(maintenant) >= recenteMs)
        return std::nullopt;
    return gardee->id;
}

FilDeDiscussion::OptionTexte FilDeDiscussion::finDuDirect(const OptionTexte& texte) {
    if (!texte)
        return std::nullopt;
    return API::TurnBody::transcriptionAEnvoyer(*texte);
}

// ---- Réglages ----

void FilDeDiscussion::apresChangementDeReglages() {
    // poserLesReglages raises the flag after its own call to definirReglages, so starting values
    // are not written back as if they were a choice. Later changes are, for threads anchored to a
    // note.
    if (reglagesPoses_ && session_ && ancre_)
        ReglagesDesNotes::ecrire(ancre_->noteId, session_->generationEspace(), reglages_);
}

void FilDeDiscussion::poserLesReglages(Session& session) {
    // Returns without raising the flag while the boot data is absent, so the later call in
    // envoyerEnFond can still do the work. Once done, it never replaces the settings again.
    if (reglagesPoses_ || !session.boot())
        return;
    ReglagesDeSaisie r;
    if (ancre_) {
        // Settings kept for this note and workspace generation come back first, reduced to what
        // still exists in the session.
        if (auto retenus = ReglagesDesNotes::de(ancre_->noteId, session.generationEspace())) {
            r = std::move(*retenus);
            r.garderCeQuiExiste(session);
        } else {
            r.partirDuDepart(session);
        }
    } else {
        // Without an anchor, values already set on the thread serve as the base, so a choice made
        // before the boot data arrived is passed on to partirDuDepart.
        r = reglages_;
        r.partirDuDepart(session);
    }
    definirReglages(std::move(r));
    reglagesPoses_ = true;
}

// ---- Ouverture ----

QCoro::Task<> FilDeDiscussion::ouvrirLeFil(Session* session) {
    // A second call resumes the thread and ignores its session argument.
    if (demarre_) {
        co_await reprendre();
        co_return;
    }
    session_ = session;
    demarre_ = true;
    visible_ = true;
    suivreLaListe();
    if (session)
        poserLesReglages(*session);
    // Taken before the reload, which is what consumes messageDemande_ and asks the service to
    // include that message.
    if (conversationId_ && session)
        messageDemande_ = session->prendreLeMessageVise(*conversationId_);
    co_await relireEtSonder(true);
}

QCoro::Task<> FilDeDiscussion::relireEtSonder(bool regarderApres) {
    QPointer<FilDeDiscussion> garde(this);
    // The conversation comes before its actions, and the opening flags fall after both. They fall
    // on failure too, since both reads return normally then, so the screen can't stay stuck on
    // loading.
    co_await recharger(false);
    if (!garde)
        co_return;
    co_await relireLesActions();
    if (!garde)
        co_return;
    publier(premierChargement_, false, &FilDeDiscussion::premierChargementChange);
    publier(ouverture_, false, &FilDeDiscussion::ouvertureChange);
    if (regarderApres && conversationId_)
        regarder(*conversationId_);
    demarrerSondageSiBesoin();
}

void FilDeDiscussion::suivreLaListe() {
    // The unique connection keeps a repeated call from doubling the slot.
    if (session_)
        connect(session_.data(), &Session::conversationsChangees, this, &FilDeDiscussion::suivreLeTitreDeLaListe,
                Qt::UniqueConnection);
}

void FilDeDiscussion::suivreLeTitreDeLaListe() {
    // The title is compared with the loaded detail, which must therefore be that of the current
    // conversation.
    if (!session_ || !conversationId_ || !detail_ || detail_->id != *conversationId_)
        return;
    for (const ConversationSummary& c : session_->conversations()) {
        if (c.id != *conversationId_)
            continue;
        const TitreDeLaListe vu{c.id, c.title};
        // Each title seen in the list is acted on once. If the reload still brought a different
        // title, the same list entry would not start another read, so the two can't chase each
        // other.
        if (vu == titreDeLaListe_)
            return;
        titreDeLaListe_ = vu;
        // Renommée ailleurs (le menu de sa rangée, un autre appareil) : la conversation se relit.
        if (c.title && !c.title->isEmpty() && c.title != detail_->title)
            lancerEnFond(recharger(false));
        return;
    }
}

bool FilDeDiscussion::demarrerDansLePanneau(Session* session) {
    // Says whether the thread had already started. The first call prepares it but loads nothing
    // and leaves premierChargement_ raised; rouvrirLaDerniere or finirLePremierChargement lowers
    // it.
    if (demarre_)
        return true;
    session_ = session;
    demarre_ = true;
    visible_ = true;
    suivreLaListe();
    if (session)
        poserLesReglages(*session);
    return false;
}

void FilDeDiscussion::finirLePremierChargement() {
    if (premierChargement_)
        publier(premierChargement_, false, &FilDeDiscussion::premierChargementChange);
}

QCoro::Task<> FilDeDiscussion::ouvrir(OptionTexte id) {
    QPointer<FilDeDiscussion> garde(this);
    // Changes the number first, so that a rouvrirLaDerniere still waiting sees that another
    // opening took over and leaves the thread alone.
    publier(tirage_, tirage_ + 1, &FilDeDiscussion::tirageChange);
    relacher();
    // Ends the polling of the former conversation; its loop stops when it finds its token gone.
    delete sondage_.data();
    emit sondageChange();
    // The id and everything tied to the former conversation change before any wait, so old
    // messages, errors or actions do not stay under the new id.
    publier(conversationId_, id, &FilDeDiscussion::conversationIdChange);
    publier(detail_, std::optional<ConversationDetail>(), &FilDeDiscussion::detailChange);
    publier(provisoire_, std::optional<QuestionProvisoire>(), &FilDeDiscussion::provisoireChange);
    publier(erreur_, OptionTexte(), &FilDeDiscussion::erreurChangee);
    publier(debutDuTour_, std::optional<QDateTime>(), &FilDeDiscussion::debutDuTourChange);
    publier(plusAnciens_, false, &FilDeDiscussion::plusAnciensChange);
    publier(actions_, EtatDesActions{}, &FilDeDiscussion::actionsChangees);
    if (!id) {
        publier(ouverture_, false, &FilDeDiscussion::ouvertureChange);
        co_return;
    }
    publier(ouverture_, true, &FilDeDiscussion::ouvertureChange);
    co_await recharger(false);
    if (!garde)
        co_return;
    co_await relireLesActions();
    // Another ouvrir may have run during the waits; the flags, the watch and the polling are then
    // its business.
    if (!garde || conversationId_ != id)
        co_return;
    publier(ouverture_, false, &FilDeDiscussion::ouvertureChange);
    regarder(*id);
    demarrerSondageSiBesoin();
}

QCoro::Task<> FilDeDiscussion::changerDeDiscussion(OptionTexte id) {
    // Reopening the current conversation keeps the settings. Another one, or a blank thread
    // without an id, starts again from the defaults, and the flag stops poserLesReglages from
    // replacing them later.
    if (!(id && id == conversationId_) && session_ && session_->boot()) {
        ReglagesDeSaisie r;
        r.partirDuDepart(*session_);
        definirReglages(std::move(r));
        reglagesPoses_ = true;
    }
    co_await ouvrir(std::move(id));
}

QCoro::Task<> FilDeDiscussion::rouvrirLaDerniere(QDateTime maintenant) {
    QPointer<FilDeDiscussion> garde(this);
    // The number and the eligibility are noted before the wait. If a conversation was opened or a
    // question sent meanwhile, the history is still published but nothing is reopened over it.
    const int tirage = tirage_;
    const bool eligible = !conversationId_ && !provisoire_ && !envoi_;
    if (eligible)
        publier(ouverture_, true, &FilDeDiscussion::ouvertureChange);
    co_await chargerHistorique();
    if (!garde)
        co_return;
    const bool toujours = eligible && tirage_ == tirage && !conversationId_;
    if (toujours && !provisoire_ && !envoi_) {
        if (const auto id = discussionAReouvrir(historique_, maintenant)) {
            co_await ouvrir(id);
            if (garde)
                publier(premierChargement_, false, &FilDeDiscussion::premierChargementChange);
            co_return;
        }
    }
    // ouverture_ is lowered only if this call raised it and no other opening happened; otherwise
    // it belongs to that opening.
    if (toujours)
        publier(ouverture_, false, &FilDeDiscussion::ouvertureChange);
    publier(premierChargement_, false, &FilDeDiscussion::premierChargementChange);
}

QCoro::Task<> FilDeDiscussion::chargerHistorique() {
    if (!ancre_ || !session_)
        co_return;
    QPointer<FilDeDiscussion> garde(this);
    const QString filtre = QStringLiteral("note:") + ancre_->noteId;
    auto lu = co_await essayer(session_->api().conversations(this, 0, QString(), filtre));
    // A failed read keeps the history already shown and says nothing.
    if (!garde || !lu)
        co_return;
    publier(historique_, std::move(lu->conversations), &FilDeDiscussion::historiqueChange);
}

// Puts one page of older messages in front of the loaded ones. Returns the id that was first
// before the insertion, so the caller can find that place again, or nothing if no message was
// added.
QCoro::Task<FilDeDiscussion::OptionTexte> FilDeDiscussion::chargerAnciens() {
    if (chargementAnciens_ || !plusAnciens_ || !conversationId_ || !detail_ || detail_->messages.isEmpty() ||
        !session_)
        co_return std::nullopt;
    QPointer<FilDeDiscussion> garde(this);
    const QString premier = detail_->messages.first().id;
    const qint64 position = detail_->messages.first().position;
    const QString id = *conversationId_;
    publier(chargementAnciens_, true, &FilDeDiscussion::chargementAnciensChange);
    auto page = co_await essayer(session_->api().conversation(this, id, taillePage, position, std::nullopt));
    if (!garde)
        co_return std::nullopt;
    // Lowered before the result is examined, so a failure does not block the next attempt.
    publier(chargementAnciens_, false, &FilDeDiscussion::chargementAnciensChange);
    if (!page || page->messages.isEmpty())
        co_return std::nullopt;
    // La page ne se place que devant le même premier message : un rechargement
    // qui a déplacé la fenêtre entre-temps laisserait un trou.
    if (!detail_ || detail_->id != id || detail_->messages.isEmpty() || detail_->messages.first().id != premier)
        co_return std::nullopt;
    ConversationDetail d = *detail_;
    QList<Message> messages = std::move(page->messages);
    messages.append(d.messages);
    d.messages = std::move(messages);
    // Replaced, not added to. With 100 before the window and 50 inside it the total is 150; if the
    // new page holds 40 of those 100, the service gives 60 before it, and 60 + 40 + 50 is still
    // 150.
    d.footprintBefore = page->footprintBefore;
    publier(detail_, std::optional<ConversationDetail>(std::move(d)), &FilDeDiscussion::detailChange);
    publier(plusAnciens_, page->hasMoreBefore.value_or(false), &FilDeDiscussion::plusAnciensChange);
    co_return premier;
}

// ---- Rechargement et sondage ----

QCoro::Task<> FilDeDiscussion::recharger(bool duSondage) {
    // Rereads the conversation and replaces what is shown, unless the answer arrives too late to
    // apply. duSondage marks a read made by the polling loop, which gives way to a send in
    // progress.
    if (!conversationId_ || !session_)
        co_return;
    QPointer<FilDeDiscussion> garde(this);
    const QString id = *conversationId_;
    // Asks for at least as many messages as are loaded, so a reload does not drop older pages. If
    // taillePage were 50 and 75 were loaded, it would ask for 75.
    const qint64 limite =
        detail_ && detail_->messages.size() > taillePage ? qint64(detail_->messages.size()) : taillePage;
    const int ecritures = ecrituresDeLAttente_;
    // Taken out before the wait, so the aimed message is requested by one read and later reloads
    // do not jump to it again.
    const OptionTexte inclure = std::exchange(messageDemande_, std::nullopt);
    auto lu = co_await essayer(relire(id, limite, inclure));
    if (!garde)
        co_return;
    if (!lu) {
        poserErreur(lu);
        co_return;
    }
    // A poll answer that lands during a send is dropped, because the send makes its own reload.
    if (conversationId_ != id || (duSondage && envoi_))
        co_return;
    // The queue was written while this read was on its way, so the answer may predate the change
    // and bring back a withdrawn message. It is thrown away and read again.
    if (ecrituresDeLAttente_ != ecritures) {
        co_await recharger(duSondage);
        co_return;
    }
    ConversationDetail d = std::move(*lu);
    // Kept as served, before a footprint is added below, so that the next reload can compare like
    // with like. Copying a QList only shares its storage.
    const QList<Message> lus = d.messages;
    const std::optional<Empreinte> usage = d.extras ? d.extras->usage : std::nullopt;
    if (usage) {
        // Lu sans détacher la liste : seul le message qui prend l'empreinte la copie.
        for (qsizetype i = d.messages.size() - 1; i >= 0; --i) {
            const Message& m = std::as_const(d.messages)[i];
            if (m.estDeLUtilisateur())
                continue;
            // The usage goes to the last message that is not the user's, and a footprint already
            // there wins.
            if (!m.footprint)
                d.messages[i].footprint = usage;
            break;
        }
    }
    // Relus à l'identique, les messages montrés restent : la vue ne refait alors que la réponse en cours.
    // La liste d'avant rendue sans décodage, sous la même empreinte, n'est pas même comparée.
    if (detail_ && detail_->id == d.id) {
        // Shared storage proves equality without comparing, because a write to either list would
        // have detached it. posee_ keeps the served and the shown lists alive for this test.
        const bool commeAvant = posee_ && lus.isSharedWith(posee_->lus) && usage == posee_->usage &&
                                detail_->messages.isSharedWith(posee_->montres);
        if (commeAvant || MemesChamps::egaux(d.messages, detail_->messages))
            d.messages = detail_->messages;
    }
    posee_ = RelecturePosee{lus, usage, d.messages};
    const bool plus = d.hasMoreBefore.value_or(false);
    // Computed now, as the messages are moved into detail_ below. The jump is announced after the
    // detail is published, when the message can be found.
    const bool vise = inclure && std::any_of(d.messages.begin(), d.messages.end(),
                                             [&](const Message& m) { return m.id == *inclure; });
    ReglagesDeSaisie r = reglages_;
    // The conversation only fills gaps: a model or personality chosen here is kept.
    if (!r.modele)
        r.modele = d.model;
    if (!r.personnalite)
        r.personnalite = d.personalityId;
    publier(detail_, std::optional<ConversationDetail>(std::move(d)), &FilDeDiscussion::detailChange);
    publier(plusAnciens_, plus, &FilDeDiscussion::plusAnciensChange);
    if (vise)
        publier(messageAAtteindre_, inclure, &FilDeDiscussion::messageAAtteindreChange);
    if (!(r == reglages_))
        definirReglages(std::move(r));
    publier(erreur_, OptionTexte(), &FilDeDiscussion::erreurChangee);
}

QCoro::Task<ConversationDetail> FilDeDiscussion::relire(QString id, qint64 limite, OptionTexte inclure) {
    const QByteArray octets =
        co_await session_->api().conversationEnOctets(this, std::move(id), limite, std::nullopt, std::move(inclure));
    // relecture_ lasts from one read to the next, which lets recharger recognise an unchanged list
    // by its shared storage.
    co_return relecture_.lire(octets);
}

void FilDeDiscussion::demarrerSondageSiBesoin() {
    // The old token goes first, so at most one loop has a live token. It also means that calling
    // this when no run is going simply stops the polling.
    delete sondage_.data();
    if (!visible_ || !detail_ || !estEnCours(detail_->runStatus)) {
        emit sondageChange();
        return;
    }
    // The token's life is the loop's permission to run: deleting it, from anywhere, ends the loop.
    sondage_ = new QObject(this);
    emit sondageChange();
    lancerEnFond(boucleDeSondage(sondage_));
}

QCoro::Task<> FilDeDiscussion::boucleDeSondage(QPointer<QObject> jeton) {
    // Le jeton est un enfant du fil : tant qu'il existe, le fil aussi.
    while (jeton) {
        // The wait belongs to the token, so stopping the polling also ends the pause.
        co_await essayer(Annulation::attendre(jeton, intervalleDeSondage));
        if (!jeton)
            co_return;
        // Keeps the loop alive but reads nothing while the session is lost or a send is in
        // progress.
        if (SessionPerdue::estLeve() || envoi_)
            continue;
        // Noted before the reload: a different job afterwards means that one turn ended and
        // another began between two polls, so the actions are read again although the thread is
        // still running.
        const OptionTexte travail = detail_ && detail_->runStatus ? detail_->runStatus->jobId : OptionTexte();
        co_await recharger(true);
        if (!jeton)
            co_return;
        if (detail_ && estEnCours(detail_->runStatus)) {
            if (detail_->runStatus->jobId != travail)
                co_await relireLesActions();
            continue;
        }
        // The turn has ended: the conversation is marked read, the list refreshed and the actions
        // reread once more before the loop stops itself.
        if (conversationId_ && session_)
            session_->marquerLue(*conversationId_);
        if (session_)
            lancerEnFond(session_->rafraichirConversations());
        co_await relireLesActions();
        // Tests its own token, not sondage_, which may already belong to a newer loop started
        // during the wait.
        if (jeton) {
            delete jeton.data();
            emit sondageChange();
        }
        co_return;
    }
}

void FilDeDiscussion::regarder(const QString& id) {
    // A thread that is not on screen must not mark anything as read.
    if (!visible_ || !session_)
        return;
    session_->marquerLue(id);
    // Already watched: only the read state is renewed, so the session does not get a second watch
    // for one release.
    if (regardee_ == id) {
        session_->definirConversationLue(id);
        return;
    }
    if (regardee_)
        session_->quitterLaConversation(*regardee_);
    session_->regarderLaConversation(id);
    regardee_ = id;
}

void FilDeDiscussion::relacher() {
    // regardee_ records the watch still to be released. Emptying it below makes a second call
    // harmless, and the destructor then has nothing left to release.
    if (!regardee_)
        return;
    if (session_)
        session_->quitterLaConversation(*regardee_);
    regardee_.reset();
}

void FilDeDiscussion::quitter() {
    // Lowered first: a coroutine that finishes later then finds the thread hidden and neither
    // restarts the polling nor watches the conversation.
    visible_ = false;
    delete sondage_.data();
    emit sondageChange();
    relacher();
    if (session_)
        lancerEnFond(session_->rafraichirConversations());
}

// ---- Envoi ----

bool FilDeDiscussion::envoyer(const QString& texte, const QList<PieceJointe>& pieces,
                              std::optional<RecetteLancee> recette, OptionTexte noteDeCreation,
                              std::optional<qint64> niveau, Purger purger, Rendre rendre) {
    const QString coupe = texte.trimmed();
    // A recipe may go without text or pieces. On false nothing has changed, and the caller still
    // holds the input.
    if (envoi_ || !session_ || (!recette && coupe.isEmpty() && pieces.isEmpty()))
        return false;
    // Goes through the settings, so the level stays for the next questions as well.
    if (niveau) {
        ReglagesDeSaisie r = reglages_;
        r.niveau = niveau;
        definirReglages(std::move(r));
    }
    // The follow-up offered after an earlier decision no longer applies once a new question is
    // asked.
    if (actions_.suite) {
        EtatDesActions a = actions_;
        a.suite.reset();
        publier(actions_, std::move(a), &FilDeDiscussion::actionsChangees);
    }
    QString affiche = coupe;
    // Used for the provisional title: the recipe "Résumé" with the text "ce fichier" gives both,
    // separated by a blank line.
    if (recette)
        affiche = coupe.isEmpty() ? recette->libelle : recette->libelle + QStringLiteral("\n\n") + coupe;
    QuestionProvisoire question{coupe, pieces, std::nullopt};
    if (recette) {
        RecetteDeMessage m;
        m.id = recette->id;
        m.libelle = recette->libelle;
        m.texte = coupe;
        question.recette = std::move(m);
    }
    // With a purger, the question appears only once the note is saved, in envoyerEnFond.
    if (!purger)
        publier(provisoire_, std::optional<QuestionProvisoire>(question), &FilDeDiscussion::provisoireChange);
    // Raised before the background task starts, so a second call is refused from here on.
    // envoyerEnFond must lower it on each path where the thread still exists.
    publier(envoi_, true, &FilDeDiscussion::envoiChange);
    publier(erreur_, OptionTexte(), &FilDeDiscussion::erreurChangee);
    publier(debutDuTour_, std::optional<QDateTime>(Plateforme::Horloge::courante().maintenant()),
            &FilDeDiscussion::debutDuTourChange);
    // Ends the opening shown by rouvrirLaDerniere, which sees envoi_ or the question and then
    // opens nothing.
    if (ouverture_ && !conversationId_)
        publier(ouverture_, false, &FilDeDiscussion::ouvertureChange);
    // texte goes as typed, because rendre gives it back to the composer; question holds the
    // trimmed version that is sent.
    lancerEnFond(envoyerEnFond(texte, pieces, std::move(recette), std::move(noteDeCreation), affiche,
                               std::move(question), std::move(purger), std::move(rendre)));
    return true;
}

QCoro::Task<> FilDeDiscussion::envoyerEnFond(QString texte, QList<PieceJointe> pieces,
                                             std::optional<RecetteLancee> recette, OptionTexte noteDeCreation,
                                             QString affiche, QuestionProvisoire question, Purger purger,
                                             Rendre rendre) {
    QPointer<FilDeDiscussion> garde(this);
    // The purger runs before the turn is built. If it reports a failure, nothing is sent and the
    // input goes back.
    if (purger) {
        const bool purge = co_await purger();
        if (!garde)
            co_return;
        if (!purge) {
            publier(erreur_, OptionTexte(noteNonEnregistree), &FilDeDiscussion::erreurChangee);
            if (rendre)
                rendre(texte, pieces);
            publier(envoi_, false, &FilDeDiscussion::envoiChange);
            co_return;
        }
        publier(provisoire_, std::optional<QuestionProvisoire>(question), &FilDeDiscussion::provisoireChange);
    }
    // A separate pointer, because the session is still needed after the thread itself may have
    // gone.
    QPointer<Session> session = session_;
    if (!session) {
        if (rendre)
            rendre(texte, pieces);
        publier(envoi_, false, &FilDeDiscussion::envoiChange);
        co_return;
    }

    API::TurnMessage message{QStringLiteral("user"), {}};
    if (!question.texte.isEmpty())
        message.content << API::TurnPart::texte(question.texte);
    for (const auto& p : pieces)
        message.content << API::TurnPart::piece(p.nom, p.type, p.donnees);

    API::TurnBody tour;
    const OptionTexte note = noteDOrigine();
    // The live recording is joined only when the note being recorded is the very note of this
    // thread.
    if (note && direct().noteEnregistree && direct().noteEnregistree() == note) {
        tour.enregistrementIci = true;
        tour.transcriptionEnDirect =
            finDuDirect(direct().transcription ? direct().transcription(*note) : OptionTexte());
    }
    // Catches up if the boot data was not there when the thread opened; otherwise it does nothing.
    poserLesReglages(*session);
    const ReglagesDeSaisie r = reglages_;
    // conversationId_ is overwritten by the answer, so this copy is what tells, to the end,
    // whether the send created the conversation.
    const OptionTexte avant = conversationId_;
    tour.messages = {std::move(message)};
    tour.model = modele();
    tour.conversationId = avant;
    if (!session->niveaux().isEmpty())
        tour.niveau = niveau();
    tour.kbSlugs = liste(r.basesCochees);
    tour.connectionSlugs = liste(r.connexionsCochees);
    tour.mailboxSlugs = liste(r.boitesCochees);
    if (session->boot() && session->boot()->resources.compte)
        tour.compteServices = liste(r.servicesCoches);
    tour.personalityId = r.personnalite;
    // Same order as for the model: the setting, then the conversation, then the boot default.
    if (!tour.personalityId && detail_)
        tour.personalityId = detail_->personalityId;
    if (!tour.personalityId && session->boot())
        tour.personalityId = session->boot()->defaultPersonalityId;
    // Project and anchor are sent only at creation, and the thread's own anchor takes precedence
    // over noteDeCreation.
    if (!avant) {
        tour.projectId = projetId_;
        if (ancre_)
            tour.ancre = API::RefAncre{QStringLiteral("note"), ancre_->noteId};
        else if (noteDeCreation)
            tour.ancre = API::RefAncre{QStringLiteral("note"), *noteDeCreation};
    }
    tour.clientMessageId = API::TurnBody::nouvelIdentifiant();
    if (recette)
        tour.recette = API::RecetteDemandee{recette->id};
    // Selections made in a thread anchored to a note do not become the starting ones for other
    // discussions.
    if (!ancre_)
        session->retenirLeDepart(liste(r.basesCochees), liste(r.connexionsCochees));
    if (!avant)
        session->definirFilEnCreation(Session::FilEnCreation{Format::titreProvisoire(affiche), projetId_});

    // L'envoi appartient à la session : il va au bout même si l'écran s'en va.
    auto issue = co_await essayer(session->api().send(session, std::move(tour)));
    if (!garde) {
        if (session && !avant) {
            session->definirFilEnCreation(std::nullopt);
            lancerEnFond(session->rafraichirConversations());
        }
        co_return;
    }
    if (issue && issue->genre == API::TurnOutcome::Genre::finished) {
        // Set before the reload, which reads conversationId_ to know what to fetch.
        if (!issue->conversationId.isEmpty())
            publier(conversationId_, OptionTexte(issue->conversationId), &FilDeDiscussion::conversationIdChange);
        co_await recharger(false);
        if (!garde)
            co_return;
        // The provisional question goes only once a detail is loaded; if the reload failed, it
        // stays on screen instead of leaving a gap.
        if (detail_)
            publier(provisoire_, std::optional<QuestionProvisoire>(), &FilDeDiscussion::provisoireChange);
        co_await relireLesActions();
        if (!garde)
            co_return;
        if (conversationId_)
            regarder(*conversationId_);
    } else if (issue) {
        publier(conversationId_, OptionTexte(issue->conversationId), &FilDeDiscussion::conversationIdChange);
        // The turn is still running: the list gets the new conversation now instead of at the end
        // of the send.
        if (!avant) {
            co_await remplacerLaProvisoire();
            if (!garde)
                co_return;
        }
        regarder(*conversationId_);
        co_await recharger(false);
        if (!garde)
            co_return;
        if (detail_)
            publier(provisoire_, std::optional<QuestionProvisoire>(), &FilDeDiscussion::provisoireChange);
        // The loop may start while envoi_ is still raised; it then skips its reads until the send
        // is over.
        demarrerSondageSiBesoin();
    } else {
        // Le tour n'est pas parti : la question et ses pièces reviennent au composeur.
        if (rendre)
            rendre(texte, pieces);
        if (conversationId_) {
            co_await recharger(false);
            if (!garde)
                co_return;
            if (detail_)
                publier(provisoire_, std::optional<QuestionProvisoire>(), &FilDeDiscussion::provisoireChange);
        }
        // Après le rechargement, qui efface l'échec montré : celui de l'envoi reste.
        publier(erreur_, issue.annulee() ? OptionTexte() : issue.texte(), &FilDeDiscussion::erreurChangee);
    }
    if (!avant) {
        // Still set if the turn finished at once or was not sent; the running case has already
        // cleared it.
        if (session && session->filEnCreation()) {
            co_await remplacerLaProvisoire();
            if (!garde)
                co_return;
        }
        if (ancre_ && conversationId_) {
            co_await chargerHistorique();
            if (!garde)
                co_return;
        }
    }
    // Last step, because polling reads and peutReprendre are held back until it falls.
    publier(envoi_, false, &FilDeDiscussion::envoiChange);
}

QCoro::Task<> FilDeDiscussion::remplacerLaProvisoire() {
    QPointer<Session> session = session_;
    if (!session)
        co_return;
    if (conversationId_) {
        regarder(*conversationId_);
        co_await session->rafraichirConversations();
    }
    if (session)
        session->definirFilEnCreation(std::nullopt);
}

// ---- Actions en attente ----

QCoro::Task<> FilDeDiscussion::relireLesActions() {
    // Without a conversation there can be no actions, so whatever was shown is emptied.
    if (!conversationId_ || !session_) {
        publier(actions_, EtatDesActions{}, &FilDeDiscussion::actionsChangees);
        co_return;
    }
    QPointer<FilDeDiscussion> garde(this);
    const QString id = *conversationId_;
    auto lu = co_await essayer(session_->api().actionsEnAttente(this, id));
    // A failed read is silent and leaves the known actions in place.
    if (!garde || !lu || conversationId_ != id)
        co_return;
    // Decisions kept on disk are merged before the actions are published, so that cartesVisibles
    // already counts them when the signal arrives.
    reprendreLesDecisions(id, *lu);
    publier(actions_, std::move(*lu), &FilDeDiscussion::actionsChangees);
}

void FilDeDiscussion::reprendreLesDecisions(const QString& conversationId, const EtatDesActions& servi) {
    QSet<QString> servies;
    for (const auto& a : servi.actions)
        servies.insert(a.id);
    // Also prunes the disk copy to the actions just served.
    const DecisionsDuFil::Memoire m =
        DecisionsDuFil::garderSeulement(DecisionsDuFil::compteDe(session_), conversationId, servies);
    bool tranchees = false;
    // A decision already held in memory wins over the stored one, as it is at least as recent.
    for (auto it = m.tranchees.begin(); it != m.tranchees.end(); ++it)
        if (!decideesIci_.contains(it.key())) {
            decideesIci_.insert(it.key(), it.value());
            tranchees = true;
        }
    // A union can only grow, so comparing sizes is enough to know whether it changed.
    const qsizetype fermes = resultatsFermes_.size();
    resultatsFermes_ |= m.fermes;
    if (tranchees)
        emit decideesIciChange();
    if (resultatsFermes_.size() != fermes)
        emit resultatsFermesChange();
}

// Returns true only for an approval that received a reply, after the thread has been reloaded.
// Refusals, a failed purge, a failed request or a thread gone meanwhile give false.
QCoro::Task<bool> FilDeDiscussion::trancher(ActionEnAttente action, bool approuve, RetouchesDApprobation retouches,
                                            OptionTexte bail, Purger purger) {
    QPointer<Session> session = session_;
    if (!session)
        co_return false;
    QPointer<FilDeDiscussion> garde(this);
    // Only an approval has to wait for the note to be saved.
    if (approuve && purger) {
        const bool purge = co_await purger();
        if (!garde)
            co_return false;
        if (!purge) {
            Toasts::partage().poser({.texte = noteNonEnregistreeAction, .nature = Toasts::Nature::erreur});
            co_return false;
        }
    }
    // Recorded before the request, with the message that is last right now: cartesVisibles
    // compares against it, and a message arriving during the wait must not be taken for the one
    // present at the decision.
    decideesIci_.insert(action.id, dernierMessageId());
    if (conversationId_)
        DecisionsDuFil::trancher(DecisionsDuFil::compteDe(session), *conversationId_, action.id, dernierMessageId());
    emit decideesIciChange();
    // La décision appartient à la session : elle part même si l'écran s'en va.
    auto reponse =
        co_await essayer(session->api().deciderAction(session, action.id, approuve, retouches, std::move(bail)));
    if (!garde)
        co_return false;
    if (!reponse) {
        poserErreur(reponse);
        // The service's state is read again, since the request may have failed after changing it.
        co_await relireLesActions();
        co_return false;
    }
    EtatDesActions a = actions_;
    // The card is replaced from the reply, which spares a reading of all the actions in the simple
    // case.
    if (reponse->action) {
        a.remplacer(*reponse->action);
        a.suite = reponse->suite;
    } else if (reponse->error && !reponse->error->isEmpty()) {
        Toasts::partage().poser({.texte = *reponse->error, .nature = Toasts::Nature::erreur});
    }
    if (reponse->autoConfirmCategories)
        a.autoConfirmCategories = *reponse->autoConfirmCategories;
    publier(actions_, std::move(a), &FilDeDiscussion::actionsChangees);
    const bool reprise = reponse->reprise.value_or(false);
    // Without an action in the reply, or when the run resumes, other cards may have changed too,
    // so they are all read again. The conversation is then reloaded for an approval or a
    // resumption, not for a plain refusal.
    if (!reponse->action || reprise) {
        co_await relireLesActions();
        if (!garde)
            co_return false;
        if (reprise || approuve) {
            co_await recharger(false);
            if (!garde)
                co_return false;
            demarrerSondageSiBesoin();
            co_return approuve;
        }
        co_return false;
    }
    if (!approuve)
        co_return false;
    co_await recharger(false);
    if (!garde)
        co_return false;
    demarrerSondageSiBesoin();
    co_return true;
}

QCoro::Task<> FilDeDiscussion::reglerConfirmationAuto(bool actif) {
    QPointer<Session> session = session_;
    if (!session)
        co_return;
    QPointer<FilDeDiscussion> garde(this);
    const bool avant = actions_.autoConfirm;
    EtatDesActions a = actions_;
    a.autoConfirm = actif;
    // Shown before the service answers, and put back if it refuses.
    publier(actions_, std::move(a), &FilDeDiscussion::actionsChangees);
    API::ReglageAuto corps{conversationId_.value_or(QString()), actif};
    auto issue = co_await essayer(session->api().sendVoid(session, racineDesActions, "PUT", std::move(corps)));
    if (!garde || issue)
        co_return;
    // Starts from the present state and restores one field, so changes made to the actions during
    // the wait are kept.
    EtatDesActions remis = actions_;
    remis.autoConfirm = avant;
    publier(actions_, std::move(remis), &FilDeDiscussion::actionsChangees);
    poserErreur(issue);
}

QList<QString> FilDeDiscussion::categoriesApres(const QList<QString>& avant, CategorieDAction categorie,
                                                bool actif) {
    QList<QString> l;
    QSet<QString> connues;
    // Known categories come out in their fixed order, then unknown ones as they were, so a value
    // this program does not know is never lost. With A, B, C known, [C, X] and A switched on give
    // [A, C, X].
    for (const CategorieDAction c : CategoriesDAction::toutes()) {
        const QString cle = CategoriesDAction::valeurBrute(c);
        connues.insert(cle);
        if (c == categorie ? actif : avant.contains(cle))
            l << cle;
    }
    for (const auto& cle : avant)
        if (!connues.contains(cle))
            l << cle;
    return l;
}

QCoro::Task<> FilDeDiscussion::reglerCategorie(CategorieDAction categorie, bool actif) {
    QPointer<Session> session = session_;
    if (!session || !conversationId_)
        co_return;
    QPointer<FilDeDiscussion> garde(this);
    const QList<QString> avant = actions_.autoConfirmCategories;
    EtatDesActions a = actions_;
    a.autoConfirmCategories = categoriesApres(avant, categorie, actif);
    publier(actions_, std::move(a), &FilDeDiscussion::actionsChangees);
    auto lu = co_await essayer(session->api().reglerCategorie(session, *conversationId_,
                                                              CategoriesDAction::valeurBrute(categorie), actif));
    if (!garde)
        co_return;
    if (lu) {
        // A list in the reply replaces the one shown in advance; without it, that one stands.
        if (*lu) {
            EtatDesActions b = actions_;
            b.autoConfirmCategories = **lu;
            publier(actions_, std::move(b), &FilDeDiscussion::actionsChangees);
        }
        co_return;
    }
    EtatDesActions remis = actions_;
    remis.autoConfirmCategories = avant;
    publier(actions_, std::move(remis), &FilDeDiscussion::actionsChangees);
    poserErreur(lu);
}

// ---- File d'attente et arrêt ----

void FilDeDiscussion::prendreMaintenant(const QString& messageId) {
    if (!conversationId_ || !session_ || attenteEnVol_.contains(messageId))
        return;
    // The mark covers both requests on a message, taking it now or withdrawing it, so the two
    // can't cross. demanderLAttente removes it when the answer comes.
    attenteEnVol_.insert(messageId);
    emit attenteEnVolChange();
    lancerEnFond(demanderLAttente(*conversationId_, messageId, false));
}

void FilDeDiscussion::retirerDeLAttente(const QString& messageId) {
    if (!conversationId_ || !session_ || attenteEnVol_.contains(messageId))
        return;
    attenteEnVol_.insert(messageId);
    emit attenteEnVolChange();
    lancerEnFond(demanderLAttente(*conversationId_, messageId, true));
}

QCoro::Task<> FilDeDiscussion::demanderLAttente(QString conversationId, QString messageId, bool retrait) {
    QPointer<FilDeDiscussion> garde(this);
    QPointer<Session> session = session_;
    // Nommée avant l'attente : g++ 12 perd une tâche temporaire choisie dans l'expression du co_await.
    QCoro::Task<VueDeLAttente> demande = retrait ? session->api().retirerDeLAttente(session, conversationId, messageId)
                                                 : session->api().prendreLAttenteMaintenant(session, conversationId);
    auto lu = co_await essayer(std::move(demande));
    if (!garde)
        co_return;
    if (lu) {
        // A withdrawn message also leaves the loaded ones at once, without waiting for a reload.
        if (retrait && conversationId_ == conversationId && detail_) {
            ConversationDetail d = *detail_;
            d.messages.removeIf([&](const Message& m) { return m.id == messageId; });
            publier(detail_, std::optional<ConversationDetail>(std::move(d)), &FilDeDiscussion::detailChange);
        }
        poserLAttente(lu->enAttente, conversationId);
    } else {
        // A refused withdrawal can carry the present queue in its body; it is applied before the
        // error is shown.
        if (retrait && lu.corps())
            if (const auto servie = VueDeLAttente::duRefus(*lu.corps()))
                poserLAttente(*servie, conversationId);
        poserErreur(lu);
    }
    attenteEnVol_.remove(messageId);
    emit attenteEnVolChange();
}

void FilDeDiscussion::poserLAttente(const QList<MessageEnAttente>& liste, const QString& conversationId) {
    if (conversationId_ != conversationId)
        return;
    // Counted even if there is no status to update: a reload under way compares this number and
    // must read again in either case.
    ++ecrituresDeLAttente_;
    if (!detail_ || !detail_->runStatus)
        return;
    ConversationDetail d = *detail_;
    // An empty queue is stored as absent, which enAttente reads the same way.
    d.runStatus->enAttente = liste.isEmpty() ? std::nullopt : std::optional(liste);
    publier(detail_, std::optional<ConversationDetail>(std::move(d)), &FilDeDiscussion::detailChange);
}

void FilDeDiscussion::arreter() {
    if (arretEnVol_ || !conversationId_ || !session_)
        return;
    // Held until the reload is over, so repeated clicks send one request.
    arretEnVol_ = true;
    lancerEnFond(arreterEnFond(*conversationId_));
}

QCoro::Task<> FilDeDiscussion::arreterEnFond(QString conversationId) {
    QPointer<FilDeDiscussion> garde(this);
    QPointer<Session> session = session_;
    // The result is not examined: the reload that follows shows whether the turn really stopped.
    co_await essayer(session->api().cancelRun(session, conversationId));
    if (!garde)
        co_return;
    co_await recharger(false);
    if (!garde)
        co_return;
    // If the turn still runs, its actions are read and polling starts afresh. If it has ended, a
    // live loop does the closing steps at its next pass.
    if (detail_ && estEnCours(detail_->runStatus)) {
        co_await relireLesActions();
        if (!garde)
            co_return;
        demarrerSondageSiBesoin();
    }
    arretEnVol_ = false;
}

// ---- Rembobinage, reprise, compactage, titre ----

bool FilDeDiscussion::rembobiner(const Message& message) {
    if (!message.estDeLUtilisateur() || enCours() || ouverture_ || envoi_ || !detail_)
        return false;
    // Found by id in the present detail, as the caller's copy may come from an earlier one.
    const auto it = std::find_if(detail_->messages.cbegin(), detail_->messages.cend(),
                                 [&](const Message& m) { return m.id == message.id; });
    if (it == detail_->messages.cend())
        return false;
    // Le message peut appartenir au détail qu'on remplace : sa position d'abord.
    const qint64 position = message.position;
    ConversationDetail d = *detail_;
    // The message itself goes too: rewinding to the third of four leaves the first two.
    d.messages.resize(it - detail_->messages.cbegin());
    d.runStatus.reset();
    publier(detail_, std::optional<ConversationDetail>(std::move(d)), &FilDeDiscussion::detailChange);
    publier(erreur_, OptionTexte(), &FilDeDiscussion::erreurChangee);
    // The screen is cut at once and the service follows; tronquerEnFond reloads if the cut fails.
    if (conversationId_ && session_)
        lancerEnFond(tronquerEnFond(*conversationId_, position));
    return true;
}

QCoro::Task<> FilDeDiscussion::tronquerEnFond(QString conversationId, qint64 depuis) {
    QPointer<FilDeDiscussion> garde(this);
    QPointer<Session> session = session_;
    auto issue = co_await essayer(session->api().tronquer(session, conversationId, depuis));
    // Une coupe refusée ne reste pas à l'écran : le message, puis l'état servi.
    if (!garde || issue || issue.annulee())
        co_return;
    poserErreur(issue);
    if (conversationId_ == conversationId)
        co_await recharger(false);
}

QCoro::Task<QList<PieceJointe>> FilDeDiscussion::imagesAReprendre(Message message) {
    QList<PieceJointe> l;
    QPointer<Session> session = session_;
    if (!session)
        co_return l;
    const QList<ImageDeMessage> images = message.images.value_or(QList<ImageDeMessage>());
    // An image that can't be read is skipped without stopping the others, and names keep the
    // original rank: if the second of three fails, image-1 and image-3 remain.
    for (qsizetype i = 0; i < images.size(); ++i) {
        const ImageDeMessage& image = images[i];
        QByteArray octets;
        if (image.path.startsWith(QLatin1String("data:"))) {
            // The content of a data address starts after its first comma.
            const qsizetype virgule = image.path.indexOf(u',');
            if (virgule < 0)
                continue;
            // Strict decoding: one bad character rejects the image instead of giving damaged
            // bytes.
            const auto decode = QByteArray::fromBase64Encoding(image.path.mid(virgule + 1).toLatin1(),
                                                               QByteArray::AbortOnBase64DecodingErrors);
            if (!decode)
                continue;
            octets = *decode;
        } else {
            API::Requete requete = session->api().request(image.path, "GET");
            requete.plafond = API::Plafond::image;
            auto lu = co_await essayer(session->api().runAvecReponse(session, std::move(requete)));
            // Without the session no further image can be fetched, so those already read are
            // returned.
            if (!session)
                co_return l;
            if (!lu)
                continue;
            octets = lu->corps;
        }
        if (octets.isEmpty())
            continue;
        PieceJointe p;
        p.nom = QStringLiteral("image-") + QString::number(i + 1);
        p.type = image.mime;
        p.donnees = octets;
        l << p;
    }
    co_return l;
}

QCoro::Task<> FilDeDiscussion::reprendre() {
    visible_ = true;
    // The conversation is already known, so it is watched before the reread; false then avoids
    // doing it a second time.
    if (conversationId_)
        regarder(*conversationId_);
    co_await relireEtSonder(false);
}

void FilDeDiscussion::compacter() {
    if (!conversationId_ || !session_ || compactage_ || enCours())
        return;
    // Raised before the task starts, so a second request is refused meanwhile.
    publier(compactage_, true, &FilDeDiscussion::compactageChange);
    lancerEnFond(compacterEnFond(*conversationId_));
}

QCoro::Task<> FilDeDiscussion::compacterEnFond(QString conversationId) {
    QPointer<FilDeDiscussion> garde(this);
    QPointer<Session> session = session_;
    auto issue = co_await essayer(session->api().compacter(session, conversationId));
    if (!garde)
        co_return;
    if (issue)
        co_await recharger(false);
    else
        poserErreur(issue);
    // Checked again, because the reload above is another wait.
    if (garde)
        publier(compactage_, false, &FilDeDiscussion::compactageChange);
}

QCoro::Task<> FilDeDiscussion::renommer(QString titre) {
    QPointer<Session> session = session_;
    if (!detail_ || !session)
        co_return;
    QPointer<FilDeDiscussion> garde(this);
    auto issue = co_await essayer(session->api().rename(session, detail_->id, titre));
    if (!garde)
        co_return;
    if (!issue) {
        poserErreur(issue);
        co_return;
    }
    // The title changes only after the service has accepted it, and detail_ may have been emptied
    // during the wait.
    if (detail_) {
        ConversationDetail d = *detail_;
        d.title = titre;
        publier(detail_, std::optional<ConversationDetail>(std::move(d)), &FilDeDiscussion::detailChange);
    }
    // The title is set before the list is read, so suivreLeTitreDeLaListe finds both equal and
    // does not reload the conversation.
    if (session)
        co_await essayer(session->chargerConversations(false));
}
