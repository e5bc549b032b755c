/*
 * Runs the entry choices made after sign-in: activating an organisation, joining one or creating a
 * space. Each model lets one operation run at a time through enCours_, and drops the operation's
 * result, so its flag falls on failure as well as success.
 */
#include "ChoixDEspaceModele.h"

#include "Core/Issue.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

// Depends on the session alone, with no model or busy flag, so it can start while a choice is
// running.
QCoro::Task<> seDeconnecter(Session& session) {
    co_await essayer(session.deconnexion());
}

// ---- Le choix d'une organisation ----

ChoixOrganisationModele::ChoixOrganisationModele(Session& session, QList<Organization> organisations, QObject* parent)
    : QObject(parent), session_(session), organisations_(std::move(organisations)) {}

QString ChoixOrganisationModele::introduction() const {
    return organisations_.size() >= 2 ? QStringLiteral("Votre compte appartient à plusieurs organisations.")
                                      : QStringLiteral("Votre compte appartient à une organisation.");
}

QCoro::Task<> ChoixOrganisationModele::choisir(Organization o) {
    // Ignores a second click before any suspension; the flag is lowered only if the model survives
    // the wait.
    if (enCours_)
        co_return;
    QPointer<ChoixOrganisationModele> garde(this);
    enCours_ = true;
    emit enCoursChange();
    Session& session = session_;
    co_await essayer(session.choisirOrganisation(std::move(o)));
    if (garde) {
        enCours_ = false;
        emit enCoursChange();
    }
}

// ---- Le premier espace ----

ChoixEspaceInitialModele::ChoixEspaceInitialModele(Session& session, QList<Candidature> candidatures, QObject* parent)
    : QObject(parent), session_(session), candidatures_(std::move(candidatures)) {}

QString ChoixEspaceInitialModele::effectif(const Candidature& c) {
    // Zero takes the singular, as in French: 0 gives "0 personne", 1 "1 personne", 2 "2
    // personnes".
    const QString compte =
        QString::number(c.members) + (c.members <= 1 ? QStringLiteral(" personne") : QStringLiteral(" personnes"));
    if (c.domain.isEmpty())
        return compte;
    return c.domain + QStringLiteral(" \u00B7 ") + compte;
}

QCoro::Task<> ChoixEspaceInitialModele::agir(std::function<QCoro::Task<>()> operation) {
    if (enCours_)
        co_return;
    QPointer<ChoixEspaceInitialModele> garde(this);
    enCours_ = true;
    emit enCoursChange();
    // The function stays in this coroutine's frame until the end, so what it captured outlives the
    // request.
    co_await essayer(operation());
    if (garde) {
        enCours_ = false;
        emit enCoursChange();
    }
}

QCoro::Task<> ChoixEspaceInitialModele::rejoindre(Candidature c) {
    // The session is captured instead of the model, which may vanish while the operation runs.
    Session* session = &session_;
    return agir([session, c] { return session->rejoindre(c); });
}

QCoro::Task<> ChoixEspaceInitialModele::creerMonEspace() {
    Session* session = &session_;
    return agir([session] { return session->creerMonEspace(); });
}
