/*
 * Loads a note's activity through the API and keeps the merged list, its continuation mark and its
 * errors. charger rereads the first page and plus extends the tail; both suspend while waiting, so
 * after each wait they check that the model and the note are still the same before writing.
 */
#include "Core/NotesCollab/ActiviteDeNoteModele.h"

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/HistoriqueNote.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

QCoro::Task<> ActiviteDeNoteModele::charger(QString note, API* api) {
    if (note_ != note) {
        note_ = note;
        evenements_.clear();
        suite_.reset();
        erreurSuite_.reset();
        etat_ = ChargementHistorique::chargement();
    }
    // A list already shown stays pret during a reread; only a first load or a retry after failure
    // shows as loading.
    if (etat_.cas != ChargementHistorique::Cas::pret)
        etat_ = ChargementHistorique::chargement();
    emit change();
    if (!api)
        co_return;
    const int numero = lectures_.prendre();
    // The model may be destroyed during the wait; the QPointer then becomes null and no member is
    // touched.
    QPointer<ActiviteDeNoteModele> moi(this);
    auto lu = co_await essayer(api->activiteNote(this, note, std::nullopt));
    if (!moi || lu.annulee() || note_ != note)
        co_return;
    if (lu) {
        // Une lecture plus récente a déjà répondu : ce qu'elle a posé reste.
        if (!lectures_.ecrire(numero))
            co_return;
        const ActiviteDeNote fusion = HistoriqueNote::fusionnerPremierePage(evenements_, suite_, *lu);
        evenements_ = fusion.evenements;
        suite_ = fusion.suite;
        erreurSuite_.reset();
        etat_ = ChargementHistorique::pret();
        emit change();
        co_return;
    }
    // A failed reread stays silent when events are already on screen.
    if (!evenements_.isEmpty() || !lectures_.peutEcrire(numero))
        co_return;
    etat_ = ChargementHistorique::echec(lu.texte().value_or(QString()));
    emit change();
}

QCoro::Task<> ActiviteDeNoteModele::plus(API* api) {
    if (!note_ || !suite_ || plusEnCours_ || !api)
        co_return;
    const QString note = *note_;
    // Set before the wait, so a second call returns at once.
    plusEnCours_ = true;
    emit change();
    QPointer<ActiviteDeNoteModele> moi(this);
    auto lu = co_await essayer(api->activiteNote(this, note, suite_));
    if (!moi)
        co_return;
    // Cleared even if the note has changed or the read was cancelled, otherwise no further page
    // could be requested.
    plusEnCours_ = false;
    if (!lu.annulee() && note_ == note) {
        if (lu) {
            // Pages may overlap, so events whose id is already shown are skipped.
            QSet<QString> montres;
            for (const auto& e : evenements_)
                montres.insert(e.id);
            for (const auto& e : lu->evenements)
                if (!montres.contains(e.id))
                    evenements_.append(e);
            suite_ = lu->suite;
            erreurSuite_.reset();
        } else {
            // The list and suite_ stay as they were, so the same page can be asked for again.
            erreurSuite_ = lu.texte().value_or(QString());
        }
    }
    emit change();
}
