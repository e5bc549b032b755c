// Les gestes du menu « Plus d'actions » de l'éditeur et le titre suivi.

#include "Core/API/API.h"
#include "Core/API/Familles/Partage.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Diagnostics/Signalement.h"
#include "Core/Editeur/MenuDActions.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/Notifications.h"

namespace {

void erreur(const std::optional<QString>& message) {
    // Rien pour une annulation : `texte()` est alors absent.
    if (message)
        Toasts::partage().poser({.texte = *message, .nature = Toasts::Nature::erreur});
}

void succes(const QString& message) {
    Toasts::partage().poser({.texte = message, .nature = Toasts::Nature::succes});
}

// The identifier travels under the "objet" key, where receivers of these notifications have to
// look for it.
void annoncer(const QString& nom, const QString& id) {
    QVariantMap infos;
    infos.insert(QStringLiteral("objet"), id);
    CentreNotifications::defaut().poster(nom, infos);
}

}  // namespace

API* NoteEditeurModele::api() const {
    return api_;
}

CommentairesDeNoteModele* NoteEditeurModele::commentaires() const {
    return commentaires_;
}

// The note comes back untouched when it is absent, belongs to another note than note_, or already
// bears the title. Otherwise a copy is changed, and the old title is passed along so that
// retitrerSource can work on the text from both titles.
std::optional<NoteDetail> NoteEditeurModele::retitree(const std::optional<NoteDetail>& n, const QString& titre) const {
    if (!n || n->id != note_.id || n->title == titre)
        return n;
    NoteDetail copie = *n;
    copie.text = retitrerSource(n->text, titre, n->title);
    copie.title = titre;
    return copie;
}

void NoteEditeurModele::retitrer(const QString& titre) {
    if (titre_ != titre)
        titre_ = titre;
    // The two held notes are checked separately, so one may already have the new title while the
    // other is still rewritten.
    noteDuCorps_ = retitree(noteDuCorps_, titre);
    courante_ = retitree(courante_, titre);
    emit noteChange();
}

QCoro::Task<bool> MenuDActions::dupliquerNote(QPointer<API> api, QString id) {
    if (!api)
        co_return false;
    // The API itself is the owner of this request, not the editor, so closing the editor does not
    // take the request's owner away.
    auto copie = co_await essayer(api->dupliquerNote(api, id));
    if (!copie) {
        erreur(copie.texte());
        co_return false;
    }
    annoncer(QStringLiteral("quorel.noteModifiee"), copie->id);
    CentreNotifications::defaut().poster(QStringLiteral("quorel.rafraichirNotes"));
    // Opening comes after the change and refresh notices, so lists are told about the copy before
    // it is asked to open.
    annoncer(QStringLiteral("quorel.ouvrirNote"), copie->id);
    succes(NoteEditeurModele::messageCopie);
    co_return true;
}

// The returned note goes back to the caller, which must store it. An empty result covers a missing
// API, a refusal and a cancellation alike, and the last one shows no message.
QCoro::Task<std::optional<NoteDetail>> MenuDActions::basculerRecette(QObject* proprietaire, QPointer<API> api,
                                                                     QString id, bool recette) {
    if (!api)
        co_return std::nullopt;
    auto rendue = co_await essayer(api->noteRecetteDefinir(proprietaire, id, recette, std::nullopt));
    if (!rendue) {
        erreur(rendue.texte());
        co_return std::nullopt;
    }
    succes(recette ? NoteEditeurModele::messageRecette : NoteEditeurModele::messagePlusRecette);
    co_return std::move(*rendue);
}

QCoro::Task<> NoteEditeurModele::dupliquer() {
    if (duplicationEnCours_ || !api_)
        co_return;
    duplicationEnCours_ = true;
    emit gesteChange();
    QPointer<NoteEditeurModele> moi(this);
    // The result is not needed here: dupliquerNote shows its own messages, and the flag must be
    // lowered after a failure too, or the menu entry would stay disabled.
    co_await MenuDActions::dupliquerNote(api_, noteDeLEditeur().id);
    if (!moi)
        co_return;
    duplicationEnCours_ = false;
    emit gesteChange();
}

QCoro::Task<> NoteEditeurModele::basculerRecette(bool recette) {
    if (!api_)
        co_return;
    QPointer<NoteEditeurModele> moi(this);
    auto rendue = co_await MenuDActions::basculerRecette(this, api_, noteDeLEditeur().id, recette);
    if (!moi || !rendue)
        co_return;
    // The returned note replaces the complement first, so that access and project are passed on,
    // and listeners woken, after the new state is in place.
    complement_ = std::move(*rendue);
    transmettreAccesEtProjet();
    emit noteChange();
}

QCoro::Task<> NoteEditeurModele::quitter() {
    confirmerSortie = false;
    if (!api_)
        co_return;
    // The identifier is copied before the wait, so the later steps do not depend on the editor's
    // note, which may have changed or closed by then.
    const QString id = noteDeLEditeur().id;
    QPointer<API> api = api_;
    auto fait = co_await essayer(api->quitterLePartage(api, id));
    if (!fait) {
        erreur(fait.texte());
        co_return;
    }
    // The identifier is recorded before the notice is posted, so receivers already find it among
    // the removed notes. A refusal returns earlier and records nothing.
    NotesSupprimeesIci::ajouter(id);
    annoncer(QStringLiteral("quorel.noteQuittee"), id);
    succes(messageQuittee);
}

void NoteEditeurModele::basculerActivite() {
    // The panel closes only if it is already showing activity. Open on another tab, it switches to
    // activity and stays open.
    if (activiteOuverte && ongletDuVolet == OngletDuVolet::activite) {
        activiteOuverte = false;
    } else {
        ongletDuVolet = OngletDuVolet::activite;
        activiteOuverte = true;
    }
    emit gesteChange();
}

std::optional<CibleDeSignalement> NoteEditeurModele::cibleDeSignalement() const {
    // An identifier that does not have the form the service gives yields no target, so such a note
    // cannot be reported.
    const QString& id = noteDeLEditeur().id;
    if (!Signalement::estUnIdentifiantServi(id))
        return std::nullopt;
    return CibleDeSignalement::note(id);
}
