/*
 * Drives the reading view of a note through loading, ready and failed, and emits change when what
 * is shown moves. charger fetches the page, then the view reports back through poserPageRendue or
 * poserEchecDeLaVue.
 */
#include "Core/NotesCollab/LectureDeNoteModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Issue.h"
#include "Core/Modeles/NotesLecture/CibleDeLienDeLecture.h"

#include <QtCore/QPointer>

void LectureDeNoteModele::poserPageRendue() {
    // A report that comes while loading or after a failure is ignored, and a repeated one emits
    // nothing.
    if (pageRendue_ || etat_.cas != Etat::Cas::prete)
        return;
    pageRendue_ = true;
    emit change();
}

void LectureDeNoteModele::poserEchecDeLaVue() {
    etat_ = Etat::echec(phraseParDefaut);
    pageRendue_ = false;
    emit change();
}

QString LectureDeNoteModele::phrase(const Issue<void>& issue) {
    const APIError* e = issue.erreurAPI();
    if (!e)
        return phraseParDefaut;
    if (e->genre() == APIError::Genre::transport)
        return issue.texte().value_or(phraseParDefaut);
    // The server's body is used only if phraseDuServeur finds a sentence in it; otherwise the
    // default phrase stands.
    if (e->genre() == APIError::Genre::http && !e->corps().isEmpty())
        return LectureDeNote::phraseDuServeur(e->corps()).value_or(phraseParDefaut);
    return phraseParDefaut;
}

QCoro::Task<> LectureDeNoteModele::charger(QString note, ThemeDeLecture theme, API* api) {
    // La même note déjà prête reste montrée pendant la relecture.
    if (!(note_ == note && etat_.cas == Etat::Cas::prete)) {
        etat_ = Etat::chargement();
        pageRendue_ = false;
        emit change();
    }
    note_ = note;
    if (!api)
        co_return;
    // Each request takes the next number. If request 2 starts while 1 is waiting, the answer to 1
    // finds numero_ at 2 and is dropped, even when it arrives last.
    const qint64 numero = ++numero_;
    QPointer<LectureDeNoteModele> moi(this);
    auto lu = co_await essayer(api->lectureDeNote(this, note, theme));
    // Partie avant une autre lecture : sa réponse ne compte plus.
    if (!moi || numero != numero_ || lu.annulee())
        co_return;
    if (lu) {
        etat_ = Etat::prete(std::move(*lu));
    } else {
        etat_ = Etat::echec(phrase(lu));
        pageRendue_ = false;
    }
    emit change();
}
