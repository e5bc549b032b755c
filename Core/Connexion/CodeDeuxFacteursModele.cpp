/*
 * Holds the typed two-factor code and passes it to the session for checking, resending or giving
 * up. Setters signal only real changes.
 */
#include "CodeDeuxFacteursModele.h"

#include "Core/ConnexionSociale/FournisseurDeConnexion.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

CodeDeuxFacteursModele::CodeDeuxFacteursModele(Session& session, QObject* parent)
    : QObject(parent), session_(session) {}

void CodeDeuxFacteursModele::definirCode(const QString& v) {
    if (v == code_)
        return;
    code_ = v;
    emit codeChange();
    // Editing the code withdraws the "resent" mark; setting the same text returned earlier and
    // keeps it.
    definirRenvoye(false);
}

void CodeDeuxFacteursModele::definirEnCours(bool v) {
    if (v == enCours_)
        return;
    enCours_ = v;
    emit enCoursChange();
}

void CodeDeuxFacteursModele::definirRenvoye(bool v) {
    if (v == renvoye_)
        return;
    renvoye_ = v;
    emit renvoyeChange();
}

QString CodeDeuxFacteursModele::noteDePied() {
    return QStringLiteral("La double authentification se règle sur le portail web. Elle ne couvre pas la ") +
           QStringLiteral("connexion avec ") + Fournisseurs::phrase(Fournisseurs::tous()) + u'.';
}

QCoro::Task<> CodeDeuxFacteursModele::valider() {
    if (enCours_)
        co_return;
    QPointer<CodeDeuxFacteursModele> garde(this);
    definirEnCours(true);
    Session& session = session_;
    // The outcome is not read here: the busy flag falls whether the check succeeded or failed.
    co_await essayer(session.verifierCode(code_));
    if (garde)
        definirEnCours(false);
}

QCoro::Task<> CodeDeuxFacteursModele::validerParEntree() {
    // The Enter key bypasses the button, so the condition is tested here; valider() itself only
    // refuses a second run.
    if (peutValider())
        co_await valider();
}

QCoro::Task<> CodeDeuxFacteursModele::renvoyer() {
    QPointer<CodeDeuxFacteursModele> garde(this);
    Session& session = session_;
    co_await essayer(session.renvoyerCode());
    // Success is judged by the session having no error after the call, not by the awaited result.
    if (garde)
        definirRenvoye(!session.erreur());
}

void CodeDeuxFacteursModele::abandonner() {
    session_.abandonnerCode();
}
