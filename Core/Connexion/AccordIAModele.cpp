/*
 * Keeps the AI agreement gate as a named child of the session, so a rebuilt screen finds the same
 * gesture and error again. It follows the session's state, and every gesture goes through mener(),
 * one at a time.
 */
#include "AccordIAModele.h"

#include "Core/Session/Session.h"

#include <QtCore/QPointer>

namespace {
const char* const nomDuModele = "accordIA";
}

AccordIAModele& AccordIAModele::pour(Session& session) {
    if (auto* m = session.findChild<AccordIAModele*>(QLatin1String(nomDuModele), Qt::FindDirectChildrenOnly))
        return *m;
    return *new AccordIAModele(session);
}

AccordIAModele::AccordIAModele(Session& session) : QObject(&session), session_(session) {
    setObjectName(QLatin1String(nomDuModele));
    if (session.etat().accord)
        vue_ = *session.etat().accord;
    connect(&session, &Session::etatChange, this, &AccordIAModele::suivre);
}

void AccordIAModele::suivre() {
    const Session::Etat& etat = session_.etat();
    if (!etat.est(Session::Etat::Genre::accordIA)) {
        // Plus de porte : le prochain passage repart de rien.
        setObjectName(QString());
        disconnect(&session_, nullptr, this, nullptr);
        // Deletion waits for the event loop, and until then the object is still a child of the
        // session. With its name cleared, pour() cannot find it and creates a new one.
        deleteLater();
        return;
    }
    // An unchanged view emits nothing, which spares listeners a needless refresh.
    if (etat.accord && *etat.accord != vue_) {
        vue_ = *etat.accord;
        emit changement();
    }
}

QCoro::Task<> AccordIAModele::agir() {
    return mener(!vue_.indisponible);
}

QCoro::Task<> AccordIAModele::accepter() {
    return mener(true);
}

QCoro::Task<> AccordIAModele::reessayer() {
    return mener(false);
}

QCoro::Task<> AccordIAModele::mener(bool accepter) {
    if (enCours_)
        co_return;
    QPointer<AccordIAModele> garde(this);
    enCours_ = true;
    erreur_.reset();
    emit changement();
    Session& session = session_;
    std::optional<QString> texte;
    if (accepter)
        texte = co_await session.accepterAccordIA(vue_);
    else
        texte = co_await session.reessayerLAccordIA();
    // A gesture can make the session leave this state and delete the model during the wait.
    if (!garde)
        co_return;
    erreur_ = texte;
    enCours_ = false;
    emit changement();
}
