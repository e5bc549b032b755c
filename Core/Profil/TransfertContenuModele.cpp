/*
 * Keeps a served view in step with the chosen organisation and address, then sends the transfer.
 * Each change of choice clears the proof and goes through relire, which replaces the reader's
 * owner and starts lire. demandee_ holds the request last sent out, lue_ the one the current view
 * answers; actionActive requires lue_ to match the current choice, so a view read for another
 * choice leaves the action off. After a successful transfer, envoyer emits fermer and has
 * conversations and projects reread.
 */
#include "Core/Profil/TransfertContenuModele.h"

#include "Core/API/API.h"
#include "Core/API/APIError.h"
#include "Core/API/Familles/Compte.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

namespace {

const QString cheminDEnvoi = QStringLiteral("/api/assistant/me/transfert");
const QString pasAbouti = QStringLiteral("Le transfert n'a pas abouti.");

// Turns an empty text into no value, so that value_or can supply its fallback: an empty served
// message ends up as pasAbouti.
std::optional<QString> nonVide(const QString& t) {
    return t.isEmpty() ? std::nullopt : std::optional(t);
}

// Conversations puis projets, relus après un transfert ; rien n'est signalé.
QCoro::Task<> relireApresTransfert(QPointer<Session> session) {
    if (!session)
        co_return;
    QCoro::Task<> conversations = session->chargerConversations(false);
    co_await essayer(std::move(conversations));
    // The session may have gone during the first read, so the pointer is tested again before it is
    // used.
    if (!session)
        co_return;
    QCoro::Task<> projets = session->chargerProjets();
    co_await essayer(std::move(projets));
}

}  // namespace

const QString& TransfertContenuModele::echecDeLecture() {
    static const QString t = QStringLiteral(
        "Les informations du transfert n'ont pas pu être chargées. Fermez cette fenêtre, puis rouvrez-la.");
    return t;
}

TransfertContenuModele::TransfertContenuModele(Session& session, QObject* parent)
    : QObject(parent), session_(&session), lecteur_(this) {}

std::optional<QString> TransfertContenuModele::sousTitre() const {
    if (vue_)
        return vue_->description;
    if (erreur_)
        return std::nullopt;
    return QStringLiteral("Chargement…");
}

QString TransfertContenuModele::actionTitre() const {
    return envoi_ ? QStringLiteral("Transfert…") : QStringLiteral("Transférer");
}

QString TransfertContenuModele::requeteCourante() const {
    return TransfertDeContenu::requete(organisation_, email_);
}

bool TransfertContenuModele::actionActive() const {
    return vue_ && !envoi_ && !lecture_ && lue_ == requeteCourante() && vue_->actionActive(saisie_);
}

void TransfertContenuModele::definirEmail(QString email) {
    if (email == email_)
        return;
    email_ = std::move(email);
    saisie_.clear();
    relire(attenteDeFrappeMs);
}

void TransfertContenuModele::definirSaisie(QString saisie) {
    if (saisie == saisie_)
        return;
    saisie_ = std::move(saisie);
    emit change();
}

void TransfertContenuModele::choisir(const QString& id) {
    if (organisation_ == id)
        return;
    organisation_ = id;
    saisie_.clear();
    relire();
}

void TransfertContenuModele::arreterAdresse() {
    const QString r = requeteCourante();
    // Enter during the typing pause finds demandee_ still on the earlier request, because lire
    // sets it only after the pause; relire then reads at once and cancels the waiting one. Enter
    // during the read itself finds the same request with lecture_ true and does nothing. After a
    // failed read lecture_ is false, and if lue_ differs from this choice Enter tries again.
    if (demandee_ == r && (lecture_ || lue_ == r))
        return;
    relire();
}

void TransfertContenuModele::relire(std::optional<qint64> apresMs) {
    QObject* proprietaire = lecteur_.nouveau();
    // True from the keystroke on, pause included, so the action is off before the new request has
    // even left.
    lecture_ = true;
    emit change();
    lancerEnFond(lire(proprietaire, organisation_, email_, apresMs));
}

QCoro::Task<> TransfertContenuModele::lire(QObject* proprietaire, std::optional<QString> organisation, QString email,
                                           std::optional<qint64> apresMs) {
    // The owner doubles as the guard: the pointer turns null once the owner is destroyed, and it
    // is tested after each wait before a member is touched.
    QPointer<QObject> courante(proprietaire);
    if (apresMs) {
        QCoro::Task<> attente = Annulation::attendre(proprietaire, *apresMs);
        const auto fini = co_await essayer(std::move(attente));
        if (!fini || !courante)
            co_return;
    }
    if (!session_)
        co_return;
    demandee_ = TransfertDeContenu::requete(organisation, email);
    QCoro::Task<VueTransfert> tache =
        session_->api().get<VueTransfert>(proprietaire, API::cheminDuTransfert(organisation, email));
    auto lu = co_await essayer(std::move(tache));
    // Une lecture remplacée, ou la feuille fermée : la réponse est laissée.
    if (!courante)
        co_return;
    // Only the read still current gets here. If a replaced one lowered the flag, the sheet would
    // look idle while its successor was running.
    lecture_ = false;
    if (lu) {
        vue_ = std::move(*lu);
        erreur_.reset();
        // With no organisation chosen yet, the one served becomes the choice. If the view brings
        // "7", organisation_ becomes "7" and lue_ is built below with "7" too, so it equals
        // requeteCourante. Built from the empty argument, it would describe another choice and the
        // action would stay off.
        if (!organisation_ && vue_->organisation)
            organisation_ = vue_->organisation->id;
        const std::optional<QString> lueOrganisation =
            organisation ? organisation : (vue_->organisation ? std::optional(vue_->organisation->id) : std::nullopt);
        lue_ = TransfertDeContenu::requete(lueOrganisation, email);
    } else if (!lu.annulee()) {
        std::optional<RefusDeTransfert> refus;
        if (const APIError* api = lu.erreurAPI(); api && api->genre() == APIError::Genre::http)
            refus = RefusDeTransfert::lire(api->corps());
        // The earlier view and lue_ are kept on failure; an absent or empty served message gives
        // way to the general one.
        erreur_ = refus && refus->error && !refus->error->isEmpty() ? *refus->error : echecDeLecture();
    }
    emit change();
}

void TransfertContenuModele::transferer() {
    // envoyer dereferences vue_ and its cible without testing them, so this line is its
    // precondition.
    if (!vue_ || !actionActive() || !vue_->organisation || !vue_->email || !vue_->cible || !session_)
        return;
    envoi_ = true;
    erreur_.reset();
    emit change();
    lancerEnFond(envoyer());
}

QCoro::Task<> TransfertContenuModele::envoyer() {
    QPointer<TransfertContenuModele> garde(this);
    QPointer<Session> session = session_;
    // Copied before the wait because the success toast needs the name even when the model, and
    // vue_ with it, is gone.
    const QString personne = vue_->cible->nom;
    std::optional<API::CorpsTransfert> corps = API::CorpsTransfert::pour(*vue_, saisie_);
    if (!corps)
        co_return;
    QCoro::Task<> tache = session->api().sendVoid(session, cheminDEnvoi, "POST", std::move(*corps));
    const auto issue = co_await essayer(std::move(tache));
    if (issue) {
        if (garde) {
            envoi_ = false;
            emit change();
        }
        Toasts::partage().poser(
            {.texte = QStringLiteral("Votre contenu de l'organisation est passé à ") + personne + u'.',
             .nature = Toasts::Nature::succes});
        if (garde)
            emit fermer();
        // Takes the session alone, so the rereading goes on after the sheet has closed.
        lancerEnFond(relireApresTransfert(session));
        co_return;
    }
    if (!garde)
        co_return;
    envoi_ = false;
    if (!issue.annulee()) {
        const APIError* api = issue.erreurAPI();
        if (api && api->genre() == APIError::Genre::http) {
            saisie_.clear();
            const auto refus = RefusDeTransfert::lire(api->corps());
            // lue_ is left as it is: the view that comes with a refusal counts as the answer for
            // the same choice.
            if (refus && refus->vue)
                vue_ = refus->vue;
            erreur_ = refus && refus->error ? nonVide(*refus->error).value_or(pasAbouti) : pasAbouti;
        } else {
            erreur_ = issue.texte();
        }
    }
    emit change();
}
