/*
 * Holds the sign-in form's state and starts the two kinds of connection, by password or by
 * provider. Setters compare before storing, so a change signal goes out only for a real change and
 * two-way bindings do not loop. Each coroutine raises its in-progress flag before the first
 * suspension, which stops a second press, and lowers it once the session's operation ends. The
 * outcome of a connection is not read here.
 */
#include "ConnexionModele.h"

#include "Core/ConnexionSociale/CapacitesAuth.h"
#include "Core/Issue.h"
#include "Core/Session/Serveur.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

const QString ConnexionModele::cheminCapacites = QStringLiteral("/api/assistant/capacites");

// Starts from the address the session kept, or an empty field when there is none.
ConnexionModele::ConnexionModele(Session& session, QObject* parent)
    : QObject(parent), session_(session), email_(session.adresseAReprendre().value_or(QString())) {}

void ConnexionModele::definirEmail(const QString& v) {
    if (v == email_)
        return;
    email_ = v;
    emit emailChange();
}

void ConnexionModele::definirMotDePasse(const QString& v) {
    if (v == motDePasse_)
        return;
    motDePasse_ = v;
    emit motDePasseChange();
}

void ConnexionModele::definirOubliOuvert(bool v) {
    if (v == oubliOuvert_)
        return;
    oubliOuvert_ = v;
    emit oubliOuvertChange();
}

void ConnexionModele::definirEnCours(bool v) {
    if (v == enCours_)
        return;
    enCours_ = v;
    emit enCoursChange();
}

void ConnexionModele::definirFournisseurEnCours(std::optional<FournisseurDeConnexion> f) {
    if (f == fournisseurEnCours_)
        return;
    fournisseurEnCours_ = f;
    emit fournisseurEnCoursChange();
}

bool ConnexionModele::peutSeConnecter() const {
    // Un fournisseur en cours n'arrête pas le mot de passe : le navigateur peut
    // ne jamais revenir.
    return !email_.isEmpty() && !motDePasse_.isEmpty() && !enCours_;
}

QString ConnexionModele::titreBouton() const {
    return enCours_ ? QStringLiteral("Connexion\u2026") : QStringLiteral("Se connecter");
}

QString ConnexionModele::mentionDeConsentement() const {
    return Fournisseurs::mentionDeConsentement(fournisseurs_);
}

std::optional<QString> ConnexionModele::ligneServeur(const QUrl& actuel, const QUrl& production,
                                                     const QString& serveur) {
    // Both URLs are compared whole; the displayed text comes from serveur, not from actuel.
    if (actuel == production)
        return std::nullopt;
    return QStringLiteral("Serveur : ") + serveur;
}

std::optional<QString> ConnexionModele::ligneServeur() const {
    return ligneServeur(Serveur::actuel(), Serveur::production(), session_.serveur());
}

QCoro::Task<> ConnexionModele::chargerFournisseurs() {
    const auto capacites = co_await essayer(session_.api().get<CapacitesAuth>(this, cheminCapacites));
    // Cancellation comes with the model's end, so no member may be touched past this point.
    if (capacites.annulee())
        co_return;
    // A failed read counts as an empty offer, which also removes providers found by an earlier
    // read.
    const QList<FournisseurDeConnexion> offerts = capacites ? capacites->offerts() : QList<FournisseurDeConnexion>{};
    if (offerts != fournisseurs_) {
        fournisseurs_ = offerts;
        emit fournisseursChanges();
    }
}

QCoro::Task<> ConnexionModele::connecter() {
    if (enCours_)
        co_return;
    // The session's operation can outlive this model; the guard turns null on destruction, so the
    // flag is not written into freed memory.
    QPointer<ConnexionModele> garde(this);
    definirEnCours(true);
    // Taken before the suspension, so that nothing after it goes through this to reach the
    // session.
    Session& session = session_;
    co_await essayer(session.connexion(email_, motDePasse_));
    if (garde)
        definirEnCours(false);
}

QCoro::Task<> ConnexionModele::connecterAvec(FournisseurDeConnexion f) {
    // A provider start needs both flags down, whereas connecter() looks only at enCours_.
    if (enCours_ || fournisseurEnCours_)
        co_return;
    QPointer<ConnexionModele> garde(this);
    definirFournisseurEnCours(f);
    Session& session = session_;
    co_await essayer(session.connexionSociale(f));
    if (garde)
        definirFournisseurEnCours(std::nullopt);
}
