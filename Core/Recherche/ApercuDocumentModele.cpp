#include "Core/Recherche/ApercuDocumentModele.h"

#include "Core/API/API.h"
#include "Core/Issue.h"

ApercuDocumentModele::ApercuDocumentModele(API& api, DocumentTrouve trouve, QObject* parent)
    : QObject(parent), api_(&api), trouve_(std::move(trouve)) {}

QString ApercuDocumentModele::cle(const DocumentTrouve& trouve) {
    if (trouve.documentId)
        return *trouve.documentId;
    if (trouve.externalId)
        return *trouve.externalId;
    return trouve.document;
}

QCoro::Task<> ApercuDocumentModele::charger() {
    if (!api_)
        co_return;
    QPointer<ApercuDocumentModele> garde(this);
    const int numero = tickets_.prendre();
    auto lu = co_await essayer(api_->apercuDocument(this, trouve_.knowledgeBase, cle(trouve_)));
    if (!garde || lu.annulee())
        co_return;
    if (Comptes::poserLecture(tickets_, numero, etat_, lu))
        emit etatChange();
}

QString ApercuDocumentModele::libelleDeLaBase(const ApercuDocument& apercu, const DocumentTrouve& trouve) {
    return libelleDeBase(apercu.base, apercu.baseName ? apercu.baseName : trouve.knowledgeBaseName);
}

std::optional<CibleRessource> ApercuDocumentModele::ressource(const ApercuDocument& apercu) {
    return cibleRessource(apercu.base, apercu.id, apercu.sourceUrl);
}

void ApercuDocumentModele::demarrerDiscussion() {
    const ApercuDocument* a = etat_.valeur();
    if (!a || discussion_)
        return;
    discussion_ = a->citeToken + u' ';
    emit discussionChange();
}

void ApercuDocumentModele::quitterDiscussion() {
    if (!discussion_)
        return;
    discussion_.reset();
    emit discussionChange();
}
