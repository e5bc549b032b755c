/*
 * Holds what is typed into one of two small forms and sends it as a document or a memory fact,
 * depending on genre_. The setters signal only a real change of text. enregistrer checks the
 * state, raises envoi_ and starts envoyer in the background, which may outlive the form and so
 * reaches it only through a guarded pointer once the request is out.
 */
#include "SaisieAuProjet.h"

#include "Core/API/API.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

SaisieAuProjet::SaisieAuProjet(Session& session, Genre genre, QString projetId, Apres apres, QObject* parent)
    : QObject(parent), session_(&session), genre_(genre), projetId_(std::move(projetId)), apres_(std::move(apres)) {}

bool SaisieAuProjet::actionActive() const {
    return !titre_.isEmpty() && !texte_.isEmpty() && !envoi_;
}

void SaisieAuProjet::definirTitre(const QString& titre) {
    if (titre_ == titre)
        return;
    titre_ = titre;
    emit change();
}

void SaisieAuProjet::definirResume(const QString& resume) {
    if (resume_ == resume)
        return;
    resume_ = resume;
    emit change();
}

void SaisieAuProjet::definirTexte(const QString& texte) {
    if (texte_ == texte)
        return;
    texte_ = texte;
    emit change();
}

API::NouveauDocument SaisieAuProjet::document() const {
    API::NouveauDocument d;
    d.title = titre_;
    d.text = texte_;
    return d;
}

API::NouveauFait SaisieAuProjet::fait() const {
    return API::NouveauFait{titre_, texte_, resume_.isEmpty() ? std::nullopt : std::optional(resume_)};
}

void SaisieAuProjet::enregistrer() {
    if (!actionActive() || !session_)
        return;
    // Raised before the coroutine starts, so a second call fails actionActive and cannot send
    // twice.
    envoi_ = true;
    emit change();
    lancerEnFond(envoyer());
}

QCoro::Task<> SaisieAuProjet::envoyer() {
    QPointer<SaisieAuProjet> garde(this);
    // Sans propriétaire : la demande partie finit même quand la feuille se ferme.
    QCoro::Task<QString> envoi = genre_ == Genre::document
                                     ? session_->api().ajouterDocumentProjet(nullptr, projetId_, document())
                                     : session_->api().ajouterFait(nullptr, projetId_, fait());
    // Copied into the coroutine because apres_ dies with the form, while the refresh must still
    // run after it.
    const Apres apres = apres_;
    auto fait = co_await essayer(std::move(envoi));
    if (fait) {
        if (apres)
            co_await apres();
        if (garde)
            emit garde->fermer();
    } else if (fait.echouee()) {
        Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
    }
    // Success, failure and cancellation all come here. The guard is tested again because a slot
    // connected to fermer may have deleted the form.
    if (garde) {
        garde->envoi_ = false;
        emit garde->change();
    }
}
