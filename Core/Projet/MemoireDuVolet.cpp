/*
 * Reads the whole project and keeps only its memory facts, from which the count and the subtitles
 * are drawn.
 */
#include "MemoireDuVolet.h"

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Core/Projet/VoletCentral.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

MemoireDuVolet::MemoireDuVolet(Session& session, QString projetId, QObject* parent)
    : QObject(parent), session_(session), projetId_(std::move(projetId)) {}

std::optional<QString> MemoireDuVolet::aide() const {
    return Volet::compte(int(faits_.size()), QStringLiteral("fait"));
}

std::optional<QString> MemoireDuVolet::sousTitre(const ProjetVue::FaitResume& fait) {
    if (fait.summary && !fait.summary->isEmpty())
        return fait.summary;
    return std::nullopt;
}

QCoro::Task<> MemoireDuVolet::charger() {
    QPointer<MemoireDuVolet> garde(this);
    auto lu = co_await essayer(session_.api().projet(this, projetId_));
    if (!garde || lu.annulee())
        co_return;
    // Noted before poserLecture receives etat_: when a reading is not accepted over an existing
    // page, the old facts stay and nothing is signalled.
    const bool avecPage = etat_.valeur() != nullptr;
    if (Volet::poserLecture(etat_, lu))
        faits_ = lu->memory;
    else if (avecPage)
        co_return;
    emit change();
}
