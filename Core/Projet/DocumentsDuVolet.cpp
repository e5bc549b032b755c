/*
 * Gathers a project's documents page by page: charger replaces the list from offset 0, suite
 * appends from the current length, and supprimer takes one entry out without rereading. The list
 * and total_ move together, since the link to the next page is computed from their difference.
 */
#include "DocumentsDuVolet.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Projets.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Projet/VoletCentral.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

DocumentsDuVolet::DocumentsDuVolet(Session& session, QString projetId, std::function<void()> aChange,
                                   QObject* parent)
    : QObject(parent), session_(session), projetId_(std::move(projetId)), aChange_(std::move(aChange)) {}

std::optional<QString> DocumentsDuVolet::aide() const {
    return Volet::compte(int(total_), QStringLiteral("document"));
}

std::optional<QString> DocumentsDuVolet::lienDeSuite() const {
    // With 20 documents loaded out of 45, the link reads « Charger la suite (25) »; once the list
    // reaches the total there is no link.
    if (items_.size() >= total_)
        return std::nullopt;
    return QStringLiteral("Charger la suite (") + QString::number(total_ - items_.size()) + u')';
}

QString DocumentsDuVolet::sousTitre(const DocumentProjet& document) {
    return document.status == u"ready" ? QStringLiteral("Consulter et modifier") : document.status;
}

QString DocumentsDuVolet::descriptionDeRetrait(const DocumentProjet& document) {
    return QStringLiteral("« ") + document.filename +
           QStringLiteral(" » sera retiré du projet pour tous ses membres. Les discussions ne pourront plus s'y "
                          "appuyer.");
}

QCoro::Task<> DocumentsDuVolet::charger() {
    QPointer<DocumentsDuVolet> garde(this);
    auto lu = co_await essayer(session_.api().documentsProjet(&liees_, projetId_, 0));
    if (!garde || lu.annulee())
        co_return;
    const bool avecPage = etat_.valeur() != nullptr;
    if (Volet::poserLecture(etat_, lu)) {
        items_ = lu->items;
        total_ = lu->total;
    } else if (avecPage) {
        co_return;
    }
    emit change();
}

QCoro::Task<> DocumentsDuVolet::suite() {
    if (suiteEnCours_)
        co_return;
    QPointer<DocumentsDuVolet> garde(this);
    suiteEnCours_ = true;
    emit change();
    // The number of entries held serves as the offset, so 20 loaded documents ask for what follows
    // from 20. A removal shortens the list and therefore moves this offset back too.
    auto lu = co_await essayer(session_.api().documentsProjet(this, projetId_, items_.size()));
    if (!garde)
        co_return;
    suiteEnCours_ = false;
    if (lu) {
        items_.append(lu->items);
        total_ = lu->total;
    } else if (lu.echouee()) {
        Comptes::poser(lu.texte().value_or(QString()), Toasts::Nature::erreur);
    }
    emit change();
}

// The document is taken by value: a reference to an entry of items_ could dangle across the wait,
// or while removeIf moves the entries.
QCoro::Task<> DocumentsDuVolet::supprimer(DocumentProjet document) {
    QPointer<DocumentsDuVolet> garde(this);
    std::function<void()> aChange = aChange_;
    // Sans propriétaire : le retrait finit et prévient le volet même si la page est partie.
    auto fait = co_await essayer(session_.api().supprimerDocumentProjet(nullptr, projetId_, document.id));
    if (!fait) {
        if (fait.echouee())
            Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
        co_return;
    }
    if (garde) {
        items_.removeIf([&](const DocumentProjet& d) { return d.id == document.id; });
        // The local count follows the removal without a new reading, and never drops below zero.
        total_ = std::max<qint64>(0, total_ - 1);
        emit change();
    }
    // Outside the garde test on purpose: the local copy of the callback works even when this
    // object is gone.
    if (aChange)
        aChange();
}
