/*
 * Posts a DemandeBail to a note's bail path both to take the bail and to give it back, relacher
 * being what marks a return.
 */
#include "Core/API/Familles/Bail.h"

namespace {

QString cheminDuBail(const QString& id) {
    return QStringLiteral("/api/assistant/notes/") + API::segment(id) + QStringLiteral("/bail");
}

}  // namespace

QCoro::Task<PriseDeBail> API::prendreBail(QObject* proprietaire, QString id, DemandeBail demande) {
    // Testing presence first guards the dereference: nullopt stays, true stays, false becomes
    // nullopt.
    if (demande.force && !*demande.force)
        demande.force.reset();
    if (demande.relacher && !*demande.relacher)
        demande.relacher.reset();
    co_return co_await send<PriseDeBail>(proprietaire, cheminDuBail(id), "POST", demande);
}

QCoro::Task<> API::relacherBail(QObject* proprietaire, QString id, QString holder, QString kind) {
    // Filled by position, so it depends on the field order of DemandeBail; label and force stay
    // absent.
    DemandeBail demande{holder, std::nullopt, kind, std::nullopt, true};
    co_await sendVoid(proprietaire, cheminDuBail(id), "POST", demande);
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::DemandeBail)
