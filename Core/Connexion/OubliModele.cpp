/*
 * Validates the typed address and posts the reset request, one at a time. The address is kept as
 * typed; trimming happens both in the test and when the request is built, so what is sent is what
 * was tested. valider() filters on validity before calling envoyer(), which itself checks only
 * that no request is running.
 */
#include "OubliModele.h"

#include "Core/API/API.h"
#include "Core/Issue.h"

#include <QtCore/QPointer>

const QString OubliModele::chemin = QStringLiteral("/api/auth/request-password-reset");
const QString OubliModele::redirection = QStringLiteral("/reset-password");

namespace {

// Les blancs d'un bout de texte : la tabulation et les séparateurs d'espace.
bool blanc(QChar c) {
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

}  // namespace

// focusInitial_ reads the member, since the parameter has been moved from; this relies on email_
// being declared before focusInitial_. Its value stays fixed when the address changes later.
OubliModele::OubliModele(API& api, QString email, QObject* parent)
    : QObject(parent), api_(api), email_(std::move(email)), focusInitial_(email_.isEmpty()) {}

void OubliModele::definirEmail(const QString& email) {
    if (email == email_)
        return;
    email_ = email;
    emit emailChange();
}

void OubliModele::definirEnvoi(bool v) {
    if (v == envoi_)
        return;
    envoi_ = v;
    emit envoiChange();
}

void OubliModele::definirErreur(std::optional<QString> e) {
    if (e == erreur_)
        return;
    erreur_ = std::move(e);
    emit erreurChangee();
}

QString OubliModele::rogner(const QString& texte) {
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && blanc(texte[debut]))
        ++debut;
    // Stopping at debut keeps the length at zero, not negative, for a text made only of blanks.
    while (fin > debut && blanc(texte[fin - 1]))
        --fin;
    return texte.mid(debut, fin - debut);
}

bool OubliModele::adresseValide(const QString& texte) {
    const QString t = rogner(texte);
    if (t.contains(u' '))
        return false;
    const qsizetype at = t.indexOf(u'@');
    if (at <= 0 || at != t.lastIndexOf(u'@'))
        return false;
    const QString domaine = t.mid(at + 1);
    return domaine.contains(u'.') && !domaine.startsWith(u'.') && !domaine.endsWith(u'.');
}

QCoro::Task<> OubliModele::valider() {
    if (adresseValide())
        co_await envoyer();
}

QCoro::Task<> OubliModele::envoyer() {
    if (envoi_)
        co_return;
    definirEnvoi(true);
    definirErreur(std::nullopt);
    const API::DemandeReinitialisation demande{rogner(email_), redirection};
    const auto envoi = co_await essayer(api_.sendVoid(this, chemin, "POST", demande));
    // Annulée : la feuille est partie avec son modèle.
    if (envoi.annulee())
        co_return;
    // The result is published before envoi_ drops, so listeners see the success or the error while
    // the sending state still holds.
    if (envoi) {
        envoye_ = true;
        emit envoyeChange();
    } else {
        definirErreur(envoi.texte());
    }
    definirEnvoi(false);
}
