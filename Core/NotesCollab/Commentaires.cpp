/*
 * Holds the comment state of the followed note and exchanges it with the service. Reads go through
 * lire and writes through ecrire; both receive a complete view that integrer copies into the
 * members before change is emitted. Since the note may change or the model disappear during a
 * wait, each coroutine checks a QPointer before touching its members again, and lire and ecrire
 * also compare the note. The end of the code builds the e-mail menu from this state.
 */
#include "Core/NotesCollab/Commentaires.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Commentaires.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/Texte/Hachage.h"

#include <QtCore/QPointer>

// Mixes the same three fields that equality compares, so equal targets hash alike.
size_t qHash(const CibleDeCommentaire& c, size_t graine) {
    return Hachage::champs(graine, c.genre, c.bloc, c.apercu);
}

namespace Commentaires {

QList<FilDeCommentaires> filsDu(const CommentairesVue& vue, const QString& bloc) {
    return vue.filsDu(bloc);
}

}  // namespace Commentaires

namespace {

// Tells whether the value really changed, which lets callers emit change only when needed.
template <typename T>
bool poser(T& champ, const T& valeur) {
    if (champ == valeur)
        return false;
    champ = valeur;
    return true;
}

}  // namespace

void CommentairesDeNoteModele::suivre(const QString& noteId) {
    if (changerDeNote(noteId))
        emit change();
}

// Leaves the signal to the caller, which can join it to other changes. The panel's visibility, a
// write in progress and the request numbering also survive the switch.
bool CommentairesDeNoteModele::changerDeNote(const QString& noteId) {
    if (noteId == noteId_)
        return false;
    noteId_ = noteId;
    vue_.reset();
    etat_ = ChargementHistorique::chargement();
    ouverts_ = 0;
    nonLus_ = 0;
    compteurs_.clear();
    nonLusAVoir_.clear();
    cible_ = CibleDeCommentaire::note();
    filMisEnAvant_.reset();
    reponseDemandee_.reset();
    demande_.reset();
    // compteur_ is not reset, so the next request still has a number above 0 and can be served.
    demandeServie_ = 0;
    return true;
}

void CommentairesDeNoteModele::poserLeResume(const std::optional<CommentairesDeNote>& resume, const QString& noteId) {
    // This local hides the signal of the same name, hence this->change() below.
    bool change = changerDeNote(noteId);
    // A view already read wins over the summary; only the change of note is then announced.
    if (vue_ || !resume) {
        if (change)
            emit this->change();
        return;
    }
    // poser stands on the left of the || on purpose: on the right, it would be skipped once change
    // is true and the field would keep its old value.
    change = poser(ouverts_, resume->ouverts) || change;
    change = poser(nonLus_, resume->nonLus) || change;
    change = poser(compteurs_, resume->compteurs) || change;
    if (change)
        emit this->change();
}

void CommentairesDeNoteModele::panneauAffiche(bool vu) {
    if (vu == panneauVu_)
        return;
    panneauVu_ = vu;
    // Closing forgets what was tied to this viewing: the new messages, the highlighted thread, the
    // requested reply and the target.
    if (!vu) {
        nonLusAVoir_.clear();
        filMisEnAvant_.reset();
        reponseDemandee_.reset();
        cible_ = CibleDeCommentaire::note();
    }
    emit change();
}

void CommentairesDeNoteModele::integrer(const CommentairesVue& vue, bool marque) {
    vue_ = vue;
    // The results of poser are ignored because both callers emit change anyway.
    poser(ouverts_, vue.ouverts);
    poser(compteurs_, vue.compteurs);
    // Comments being looked at count as read: with 3 unread served, the badge shows 0 if the panel
    // is open or the read marks them, else 3.
    poser(nonLus_, marque || panneauVu_ ? qint64(0) : vue.nonLus);
    // Ids are added and never replaced here, so a message stays shown as new after a later view
    // serves it as read, until the panel closes or the note changes.
    if (panneauVu_)
        for (const auto& f : vue.fils)
            for (const auto& m : f.messages)
                if (m.nonLu)
                    nonLusAVoir_.insert(m.id);
}

QCoro::Task<> CommentairesDeNoteModele::lire(API* api, bool marquer) {
    if (noteId_.isEmpty() || !api)
        co_return;
    const QString note = noteId_;
    // Shows loading again when retrying after a failure. A read that does not mark changes no
    // loading state before its answer.
    if (marquer && !vue_ && etat_.cas != ChargementHistorique::Cas::chargement) {
        etat_ = ChargementHistorique::chargement();
        emit change();
    }
    // If reads 4 and 5 leave and 5 answers first, lectureAppliquee_ is 5 and the late answer of 4
    // is dropped, even if it is a failure.
    const qint64 numero = ++depart_;
    // Compared after the wait: a difference means a write was applied in between.
    const qint64 ecritures = ecrituresAppliquees_;
    QPointer<CommentairesDeNoteModele> moi(this);
    auto lu = co_await essayer(api->commentairesNote(this, note, marquer));
    // moi is tested first because noteId_ cannot be read once the model is gone.
    if (!moi || lu.annulee() || noteId_ != note)
        co_return;
    // Une écriture, ou une lecture partie après, a répondu depuis : ce qu'elle a posé est plus frais.
    if (ecrituresAppliquees_ != ecritures || lectureAppliquee_ > numero)
        co_return;
    if (lu) {
        lectureAppliquee_ = numero;
        integrer(*lu, marquer);
        etat_ = ChargementHistorique::pret();
        emit change();
        co_return;
    }
    // A failure replaces the display only when there is no view to keep; a read that does not mark
    // fails silently.
    if (marquer && !vue_) {
        etat_ = ChargementHistorique::echec(lu.texte().value_or(QString()));
        emit change();
    }
}

QCoro::Task<> CommentairesDeNoteModele::lireLesPreferences(API* api) {
    // Read once and kept across notes. A failure leaves them absent, so the next call tries again.
    if (preferences_ || !api)
        co_return;
    QPointer<CommentairesDeNoteModele> moi(this);
    auto lu = co_await essayer(api->preferencesDeNotes(this));
    if (!moi || !lu)
        co_return;
    preferences_ = *lu;
    emit change();
}

QCoro::Task<> CommentairesDeNoteModele::reglerEmailsGlobaux(bool emails, API* api) {
    if (!api)
        co_return;
    QPointer<CommentairesDeNoteModele> moi(this);
    auto lu = co_await essayer(api->reglerPreferencesDeNotes(this, emails));
    if (!moi)
        co_return;
    if (!lu) {
        Toasts::partage().poserErreur(lu.texte());
        co_return;
    }
    // Keeps what the service answered, not the value asked for.
    preferences_ = *lu;
    emit change();
    // Reads the note's view again without marking its comments as read.
    auto relecture = lire(api, false);
    co_await relecture;
}

// One write at a time: a second one returns false at once, with nothing sent and no error shown.
QCoro::Task<bool> CommentairesDeNoteModele::ecrire(Operation operation) {
    if (noteId_.isEmpty() || enEcriture_)
        co_return false;
    const QString note = noteId_;
    enEcriture_ = true;
    ++depart_;
    emit change();
    QPointer<CommentairesDeNoteModele> moi(this);
    // Called before any wait, while the model captured by the operation still exists.
    auto envoi = operation(note);
    auto lu = co_await essayer(std::move(envoi));
    if (!moi)
        co_return lu.reussie();
    // Cleared even if the note changed meanwhile, otherwise no further write could start.
    enEcriture_ = false;
    if (lu) {
        // An answer for a note no longer followed is not applied, yet the result is true since the
        // write succeeded.
        if (noteId_ == note) {
            // Makes lire drop the answers of reads that left before this point.
            ++ecrituresAppliquees_;
            integrer(*lu, panneauVu_);
            etat_ = ChargementHistorique::pret();
        }
        emit change();
        co_return true;
    }
    Toasts::partage().poserErreur(lu.texte());
    emit change();
    co_return false;
}

// Chaque écriture passe par `ecrire` : l'opération est nommée et la tâche
// gardée hors de l'attente (g++ 12 détruit deux fois les temporaires d'un co_await).
QCoro::Task<bool> CommentairesDeNoteModele::commenter(QString texte, QStringList mentions, std::optional<QString> fil,
                                                      API* api) {
    if (!api)
        co_return false;
    // The block is fixed before the wait, so moving the target during the sending does not move
    // the comment.
    const std::optional<QString> bloc =
        cible_.genre == CibleDeCommentaire::Genre::bloc ? std::optional<QString>(cible_.bloc) : std::nullopt;
    // Captures copies, so the operation does not depend on the caller's variables.
    const Operation op = [this, api, texte, mentions, fil, bloc](const QString& note) {
        return api->commenterNote(this, note, API::DemandeDeCommentaire::pour(texte, mentions, fil, bloc));
    };
    auto tache = ecrire(op);
    co_return co_await tache;
}

QCoro::Task<bool> CommentairesDeNoteModele::modifier(QString commentaire, QString texte, QStringList mentions,
                                                     API* api) {
    if (!api)
        co_return false;
    const Operation op = [this, api, commentaire, texte, mentions](const QString& note) {
        return api->modifierCommentaire(this, note, commentaire, texte, mentions);
    };
    auto tache = ecrire(op);
    co_return co_await tache;
}

QCoro::Task<> CommentairesDeNoteModele::supprimer(QString commentaire, API* api) {
    if (!api)
        co_return;
    // The result is not returned to the caller; ecrire shows the error if the service refuses.
    const Operation op = [this, api, commentaire](const QString& note) {
        return api->supprimerCommentaire(this, note, commentaire);
    };
    auto tache = ecrire(op);
    co_await tache;
}

QCoro::Task<> CommentairesDeNoteModele::resoudre(QString fil, bool resolu, API* api) {
    if (!api)
        co_return;
    const Operation op = [this, api, fil, resolu](const QString& note) {
        return api->resoudreFil(this, note, fil, resolu);
    };
    auto tache = ecrire(op);
    co_await tache;
}

QCoro::Task<> CommentairesDeNoteModele::reglerEmails(bool emails, API* api) {
    if (!api)
        co_return;
    // The answer is a full view too, so the e-mail setting in vue_ is refreshed with the rest.
    const Operation op = [this, api, emails](const QString& note) { return api->abonnementDeNote(this, note, emails); };
    auto tache = ecrire(op);
    co_await tache;
}

void CommentairesDeNoteModele::demander(const CibleDeCommentaire& cible, const std::optional<QString>& fil,
                                        bool bascule, bool saisie) {
    cible_ = cible;
    if (cible.genre == CibleDeCommentaire::Genre::note)
        filMisEnAvant_.reset();
    // Two identical requests still differ by their number, so each can be served.
    ++compteur_;
    demande_ = DemandeDeCommentaire{compteur_, cible_, fil, bascule, saisie};
    emit change();
}

void CommentairesDeNoteModele::commenter(const std::optional<QString>& bloc) {
    demander(bloc ? CibleDeCommentaire::duBloc(*bloc) : CibleDeCommentaire::note(), std::nullopt, false, true);
}

bool CommentairesDeNoteModele::servir(qint64 numero) {
    // Serving 4 refuses 4 a second time, and also 3 if it arrives later.
    if (numero <= demandeServie_)
        return false;
    demandeServie_ = numero;
    return true;
}

void CommentairesDeNoteModele::mettreEnAvant(const std::optional<QString>& fil) {
    if (poser(filMisEnAvant_, fil))
        emit change();
}

void CommentairesDeNoteModele::demanderLaReponse(const std::optional<QString>& fil) {
    if (poser(reponseDemandee_, fil))
        emit change();
}

// Unlike demander, creates no numbered request and leaves the highlighted thread alone.
void CommentairesDeNoteModele::cibler(const CibleDeCommentaire& cible) {
    if (poser(cible_, cible))
        emit change();
}

std::optional<QString> CommentairesDeNoteModele::blocMisEnAvant() const {
    if (cible_.genre == CibleDeCommentaire::Genre::bloc && !cible_.bloc.isEmpty())
        return cible_.bloc;
    // A highlighted thread that is missing from the view, or that has no block, gives nothing.
    if (filMisEnAvant_ && vue_)
        for (const auto& f : vue_->fils)
            if (f.id == *filMisEnAvant_)
                return f.bloc.isEmpty() ? std::nullopt : std::optional<QString>(f.bloc);
    return std::nullopt;
}

ElementsMenu GestesDeCommentaires::elements(CommentairesDeNoteModele* commentaires, API* api) {
    ElementsMenu r;
    if (!commentaires)
        return r;
    // The actions may run long after the menu is built, so they hold guarded pointers and do
    // nothing once the model is gone.
    QPointer<CommentairesDeNoteModele> m(commentaires);
    QPointer<API> client(api);
    const auto entree = [](QString titre, bool coche, std::function<void()> action) {
        ElementMenu e;
        e.titre = std::move(titre);
        e.picto = Picto::enveloppe;
        e.coche = coche;
        e.action = std::move(action);
        return e;
    };
    if (const auto& vue = commentaires->vue()) {
        // Copied when the menu is built: the action asks for the opposite of the tick the user
        // saw, even if the view changed since.
        const bool emails = vue->emails;
        r.append(entree(QStringLiteral("Recevoir les e-mails de cette note"), emails, [m, client, emails] {
            if (m)
                lancerEnFond(m->reglerEmails(!emails, client));
        }));
    }
    // The account entry appears only once the preferences are read with a label to show; the label
    // and the help text come from the service.
    if (const auto& p = commentaires->preferences(); p && !p->libelle.isEmpty()) {
        const bool globaux = p->emailsDeCommentaires;
        r.append(entree(p->libelle, globaux, [m, client, globaux] {
            if (m)
                lancerEnFond(m->reglerEmailsGlobaux(!globaux, client));
        }));
        if (!p->description.isEmpty()) {
            ElementMenu aide;
            aide.genre = ElementMenu::Genre::aide;
            aide.titre = p->description;
            r.append(aide);
        }
    }
    return r;
}
