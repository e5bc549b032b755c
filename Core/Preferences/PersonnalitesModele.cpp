/*
 * Two models share the session's API: one holds the list of personalities and its default, the
 * other the form that creates or edits one. Reading the list is tied to the list model, while
 * changes are tied to the session and outlive the screen. Each coroutine takes a guarded pointer
 * to its model before awaiting and checks it before writing members. Failed changes show a toast
 * and leave the displayed data as it was.
 */
#include "Core/Preferences/PersonnalitesModele.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Session/Session.h"

namespace {

const QString chemin = QStringLiteral("/api/assistant/personalities");

}  // namespace

// ---- PersonnalitesModele ----

PersonnalitesModele::PersonnalitesModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {}

QCoro::Task<> PersonnalitesModele::charger() {
    if (!session_)
        co_return;
    QPointer<PersonnalitesModele> garde(this);
    // The model itself is passed as owner here, whereas the changes below pass the session.
    QCoro::Task<API::ListePersonnalites> tache = session_->api().get<API::ListePersonnalites>(this, chemin);
    auto lu = co_await essayer(std::move(tache));
    // A cancelled read leaves the state untouched and shows nothing; the guard comes first because
    // the model may have died during the await.
    if (!garde || lu.annulee())
        co_return;
    if (lu) {
        // The default is copied out before the next line moves the whole list away.
        parDefaut_ = lu->defaultPersonalityId;
        etat_ = Chargement<API::ListePersonnalites>::pret(std::move(*lu));
        emit etatChange();
        co_return;
    }
    bool enToast = false;
    // apresEchec works from the present state and reports through enToast how to tell the failure:
    // by a toast, or by the new state that etatChange announces.
    etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &enToast);
    if (enToast)
        Toasts::partage().poserErreur(lu.texte());
    else
        emit etatChange();
}

void PersonnalitesModele::choisirDefaut(std::optional<QString> id) {
    if (session_)
        lancerEnFond(envoyerDefaut(std::move(id)));
}

// An empty id means no default personality. It is taken by value so that the coroutine still holds
// it after the await, when it becomes parDefaut_.
QCoro::Task<> PersonnalitesModele::envoyerDefaut(std::optional<QString> id) {
    QPointer<PersonnalitesModele> garde(this);
    QPointer<Session> session = session_;
    QCoro::Task<> tache = session->api().personnaliteParDefaut(session, id);
    const auto issue = co_await essayer(std::move(tache));
    if (!issue) {
        Toasts::partage().poserErreur(issue.texte());
        co_return;
    }
    if (garde) {
        parDefaut_ = id;
        emit etatChange();
    }
    // Runs even when the screen is gone, because the session's startup data must follow the new
    // default too.
    if (session)
        co_await session->rafraichirAmorcage();
}

void PersonnalitesModele::supprimer(const QString& id) {
    if (session_)
        lancerEnFond(envoyerSuppression(id));
}

QCoro::Task<> PersonnalitesModele::envoyerSuppression(QString id) {
    QPointer<PersonnalitesModele> garde(this);
    QPointer<Session> session = session_;
    QCoro::Task<> tache = session->api().supprimerPersonnalite(session, std::move(id));
    const auto issue = co_await essayer(std::move(tache));
    if (!issue) {
        Toasts::partage().poserErreur(issue.texte());
        co_return;
    }
    // The list is not edited locally: the deleted entry disappears once the reread succeeds. With
    // the screen closed there is nothing to reread.
    if (garde)
        co_await charger();
}

// ---- EditionPersonnaliteModele ----

EditionPersonnaliteModele::EditionPersonnaliteModele(Session& session, std::optional<Personality> personnalite,
                                                     Apres apres, QObject* parent)
    : QObject(parent), session_(&session), personnalite_(std::move(personnalite)), apres_(std::move(apres)) {
    // Only the name and description are prefilled; prompt_ starts empty even when editing.
    if (personnalite_) {
        nom_ = personnalite_->name;
        description_ = personnalite_->description.value_or(QString());
    }
}

QString EditionPersonnaliteModele::titre() const {
    return personnalite_ ? QStringLiteral("Modifier « ") + personnalite_->name + QStringLiteral(" »")
                         : QStringLiteral("Nouvelle personnalité");
}

QString EditionPersonnaliteModele::actionTitre() const {
    return personnalite_ ? QStringLiteral("Enregistrer") : QStringLiteral("Créer la personnalité");
}

void EditionPersonnaliteModele::definirNom(QString t) {
    if (t == nom_)
        return;
    nom_ = std::move(t);
    emit change();
}

void EditionPersonnaliteModele::definirDescription(QString t) {
    if (t == description_)
        return;
    description_ = std::move(t);
    emit change();
}

void EditionPersonnaliteModele::definirPrompt(QString t) {
    if (t == prompt_)
        return;
    prompt_ = std::move(t);
    emit change();
}

bool EditionPersonnaliteModele::actionActive() const {
    // A name made only of spaces keeps the action off, and so does a request in progress, which
    // prevents a double click from creating two personalities.
    return !envoi_ && !Caracteres::sansEspaces(nom_).isEmpty();
}

void EditionPersonnaliteModele::enregistrer() {
    if (!actionActive() || !session_)
        return;
    envoi_ = true;
    emit change();
    lancerEnFond(envoyer());
}

QCoro::Task<> EditionPersonnaliteModele::envoyer() {
    QPointer<EditionPersonnaliteModele> garde(this);
    QPointer<Session> session = session_;
    const Apres apres = apres_;
    // The fields are captured before the await, so typing during the request does not alter what
    // is sent.
    API::ChampsPersonnalite champs = API::ChampsPersonnalite::duFormulaire(nom_, description_, prompt_);
    // La réponse se lit : une réponse illisible n'est pas un succès.
    QCoro::Task<Personality> tache =
        personnalite_ ? session->api().modifierPersonnalite(session, personnalite_->id, std::move(champs))
                      : session->api().creerPersonnalite(session, std::move(champs));
    const auto issue = co_await essayer(std::move(tache));
    if (!issue) {
        Toasts::partage().poserErreur(issue.texte());
        // The form stays open with its text, and clearing envoi_ makes the action available for
        // another try.
        if (garde) {
            envoi_ = false;
            emit change();
        }
        co_return;
    }
    if (apres)
        co_await apres();
    // Checked again because the model may also have been destroyed while apres was running.
    if (!garde)
        co_return;
    // fermer goes out while envoi_ is still true, so the action stays inactive while its slots
    // run.
    emit fermer();
    envoi_ = false;
    emit change();
}
