/*
 * Keeps a working copy of one document's text beside the last copy known from the server: charger
 * fills both, definirTexte touches only the first, and a save can start only while they differ.
 * Reading is owned by this object, whereas saving and removal have no owner and may outlast it, so
 * what follows each wait relies on a QPointer or on local copies.
 */
#include "DocumentDuVolet.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Projets.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Projet/VoletCentral.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

DocumentDuVolet::DocumentDuVolet(Session& session, QString projetId, DocumentProjet document, bool modifiable,
                                 std::function<void()> aChange, std::function<void()> parti, QObject* parent)
    : QObject(parent),
      session_(session),
      projetId_(std::move(projetId)),
      document_(std::move(document)),
      modifiable_(modifiable),
      aChange_(std::move(aChange)),
      parti_(std::move(parti)) {}

std::optional<QString> DocumentDuVolet::aide() const {
    if (modifiable_)
        return std::nullopt;
    return QStringLiteral("Lecture seule");
}

void DocumentDuVolet::definirTexte(const QString& t) {
    if (t == texte_)
        return;
    texte_ = t;
    emit change();
}

QCoro::Task<> DocumentDuVolet::charger() {
    QPointer<DocumentDuVolet> garde(this);
    auto lu = co_await essayer(session_.api().documentProjet(this, projetId_, document_.id));
    if (!garde || lu.annulee())
        co_return;
    // Taken before etat_ goes through poserLecture, to know whether a page was already there: if
    // so, a reading that is not accepted ends without a change signal and the text being edited
    // stays.
    const bool avecPage = etat_.valeur() != nullptr;
    if (Volet::poserLecture(etat_, lu)) {
        texte_ = lu->text;
        initial_ = lu->text;
        emit texteLu();
    } else if (avecPage) {
        co_return;
    }
    emit change();
}

QCoro::Task<> DocumentDuVolet::enregistrer() {
    if (!peutEnregistrer())
        co_return;
    QPointer<DocumentDuVolet> garde(this);
    // Raised before the wait, so peutEnregistrer refuses a second save until this one has ended.
    envoi_ = true;
    emit change();
    // Nommée avant le co_await (g++ 12) ; sans propriétaire : l'envoi parti finit même si la page s'en va.
    QCoro::Task<> envoi = session_.api().enregistrerDocumentProjet(nullptr, projetId_, document_.id, texte_);
    auto fait = co_await essayer(std::move(envoi));
    if (fait) {
        Comptes::poser(QStringLiteral("Document enregistré."), Toasts::Nature::succes);
        if (garde)
            initial_ = texte_;
    } else if (fait.echouee()) {
        Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
    }
    if (garde) {
        envoi_ = false;
        emit change();
    }
}

QCoro::Task<> DocumentDuVolet::supprimer() {
    if (!modifiable_)
        co_return;
    // The callbacks are copied into the coroutine because the object may be destroyed during the
    // wait; after it no member is touched, so both can still be called.
    const std::function<void()> parti = parti_;
    const std::function<void()> aChange = aChange_;
    auto fait = co_await essayer(session_.api().supprimerDocumentProjet(nullptr, projetId_, document_.id));
    if (fait) {
        if (parti)
            parti();
        if (aChange)
            aChange();
    } else if (fait.echouee()) {
        Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
    }
}
