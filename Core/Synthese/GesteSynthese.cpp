/*
 * Holds the model and sources chosen for one note and turns them into a request for its synthesis.
 * poser loads the choices when another note arrives, and generer sends them and passes the
 * resulting note to surNote. On failure it shows the error, then reads the note again. enVol_
 * covers the whole sequence, second read included, so another request is turned away until it
 * ends.
 */
#include "Core/Synthese/GesteSynthese.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/API/Familles/Synthese.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"

#include <QtCore/QPointer>

GesteSynthese::GesteSynthese(QObject* parent) : QObject(parent) {}

void GesteSynthese::definirModele(std::optional<QString> modele) {
    if (modele == modele_)
        return;
    modele_ = std::move(modele);
    emit change();
}

void GesteSynthese::definirSources(QString sources) {
    if (sources == sources_)
        return;
    sources_ = std::move(sources);
    emit change();
}

void GesteSynthese::definirEnVol(bool enVol) {
    if (enVol == enVol_)
        return;
    enVol_ = enVol;
    emit change();
}

void GesteSynthese::poser(const NoteDetail& note) {
    const auto& options = note.optionsSynthese;
    // The default follows each reading of the note, whereas the choices below are reloaded only
    // when the id changes. noteId_ starts empty, so the first note loads them too.
    modeleParDefaut_ = options ? options->modeleParDefaut : std::nullopt;
    if (noteId_ != note.id) {
        noteId_ = note.id;
        modele_ = options ? options->modele : std::nullopt;
        sources_ = options && options->sources ? *options->sources : sourcesParDefaut;
    }
    emit change();
}

QCoro::Task<> GesteSynthese::generer(QString noteId, bool ecraser, API* api, std::function<void(NoteDetail)> surNote) {
    if (enVol_ || !api)
        co_return;
    definirEnVol(true);
    API::DemandeSynthese demande;
    demande.modele = modele_;
    demande.sources = sources_;
    if (ecraser)
        demande.ecraser = true;
    QPointer<GesteSynthese> moi(this);
    auto reponse = co_await essayer(api->genererSynthese(this, noteId, std::move(demande)));
    // Le geste parti, ses requêtes sont annulées : rien ne suit.
    if (reponse.annulee() || !moi)
        co_return;
    if (reponse) {
        if (surNote)
            surNote(std::move(*reponse));
        // surNote is the caller's code and may have destroyed the gesture, so the guard is tested
        // again before a member is touched.
        if (moi)
            definirEnVol(false);
        co_return;
    }
    Toasts::partage().poser({.texte = reponse.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
    // Ce que le service a retenu : la note relue, sans bail.
    auto relue = co_await essayer(api->note(this, noteId, std::nullopt));
    if (relue.annulee() || !moi)
        co_return;
    if (relue && surNote)
        surNote(std::move(*relue));
    if (moi)
        definirEnVol(false);
}
