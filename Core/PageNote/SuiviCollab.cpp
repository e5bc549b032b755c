/*
 * Links a note page's header to its collaboration transport and to the title saver for as long as
 * the page is shown. Title edits count as gestures, which decide the title declared to the
 * transport; a timer lifts the marker later if no new change restarts it. Titles served by the
 * transport go the other way, into the header. `apparaitre` and `disparaitre` bracket the
 * registration with the saver, and a change of note moves it to the new id. Header, page and
 * transport can be missing, so they are checked before use.
 */
#include "Core/PageNote/SuiviCollab.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/TransportCollabServi.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/NotesCollab/BailNote.h"
#include "Core/Notifications.h"
#include "Core/PageNote/EnteteNoteModele.h"
#include "Core/PageNote/PageNoteModele.h"

QCoro::Task<bool> GestesDePartage::quitter(QString id, QPointer<API> api) {
    if (!api)
        co_return false;
    // A failure without text, such as a cancellation, shows no toast, yet the caller still gets
    // false.
    auto fait = co_await essayer(api->quitterLePartage(api, id));
    if (!fait) {
        if (const auto message = fait.texte())
            Toasts::partage().poser({.texte = *message, .nature = Toasts::Nature::erreur});
        co_return false;
    }
    // The id is recorded before the notification goes out, so listeners that look it up already
    // find it.
    NotesSupprimeesIci::ajouter(id);
    QVariantMap infos;
    infos.insert(QStringLiteral("objet"), id);
    CentreNotifications::defaut().poster(QStringLiteral("quorel.noteQuittee"), infos);
    Toasts::partage().poser({.texte = messageQuittee, .nature = Toasts::Nature::succes});
    co_return true;
}

SuiviCollab::SuiviCollab(EnteteNoteModele* entete, API* api, QObject* parent)
    : QObject(parent), entete_(entete), api_(api) {
    PageNoteModele* page = entete->page();
    // Remembering the id now keeps the first detail change of the same note from being taken for a
    // change of note.
    noteSuivie_ = page ? page->detail().id : QString();
    connect(entete, &EnteteNoteModele::jalonChange, this, [this] {
        relancerLeTitre();
        declarer();
    });
    if (page) {
        // Un changement du titre avec le focus est un geste ; sans focus (un titre adopté), non.
        connect(page, &PageNoteModele::titreChange, this, [this] {
            // The header is held weakly and may be gone when a signal arrives.
            if (!entete_)
                return;
            if (entete_->page() && entete_->page()->titreFocalise())
                entete_->noterUnGesteDansLeTitre();
            declarer();
        });
        connect(page, &PageNoteModele::detailChange, this, &SuiviCollab::noteChangee);
    }
    if (TransportCollabServi* t = entete->transport()) {
        // A served title goes through the header, which decides what to adopt. The transport is
        // read again at signal time instead of being captured.
        connect(t, &TransportCollabServi::titreServeurChange, this, [this] {
            if (entete_ && entete_->transport())
                entete_->adopterLeTitre(entete_->transport()->titreServeur());
        });
        // Four kinds of change are merged into one signal, as the presence bar and the title
        // holder are computed afresh on each read.
        for (auto signal : {&TransportCollabServi::presencesChange, &TransportCollabServi::phrasePresencesChange,
                            &TransportCollabServi::reservationsChange, &TransportCollabServi::personnesChange})
            connect(t, signal, this, &SuiviCollab::presencesChange);
    }
}

SuiviCollab::~SuiviCollab() {
    // Without this, the saver would keep an entry for a page that no longer exists.
    desinscrire();
}

void SuiviCollab::apparaitre() {
    // Must be set first: `declarer` and `relancerLeTitre` return at once while the page is hidden.
    visible_ = true;
    declarer();
    relancerLeTitre();
    if (TransportCollabServi* t = entete_ ? entete_->transport() : nullptr) {
        // The callback is stored in the transport, which may outlive this object, hence the weak
        // pointer.
        QPointer<SuiviCollab> moi(this);
        t->surEtatLeger = [moi] {
            if (moi && moi->entete_ && moi->entete_->page())
                lancerEnFond(moi->entete_->page()->relire());
        };
    }
    inscrire();
}

void SuiviCollab::disparaitre() {
    visible_ = false;
    // Cancels the pending lift, so nothing fires for a hidden page.
    relance_.reset();
    desinscrire();
}

void SuiviCollab::declarer() {
    if (!entete_ || !visible_)
        return;
    TransportCollabServi* t = entete_->transport();
    if (!t)
        return;
    const std::optional<QString> titre = entete_->titreADeclarer();
    // The transport keeps the last declared title, so repeated calls with the same one cost no
    // extra beat. An absent title is also a value here: going from a title to none is declared
    // too.
    if (titre == t->titreDeclare)
        return;
    t->titreDeclare = titre;
    t->battreBientot();
}

void SuiviCollab::relancerLeTitre() {
    // A new call replaces the earlier deadline. If one is set at 0 s and another at 20 s, only the
    // second fires, at 81 s.
    relance_.reset();
    if (!entete_ || !visible_)
        return;
    const qint64 maintenant = Plateforme::Horloge::courante().maintenant().toMSecsSinceEpoch();
    // Without a recent gesture there is nothing to let go of, so no timer is set.
    if (!entete_->gesteVivant(maintenant))
        return;
    QPointer<EnteteNoteModele> entete = entete_;
    relance_ = Plateforme::Horloge::courante().programmer(relanceDuTitreMs, this, [entete] {
        if (entete)
            entete->leverLeJalon();
    });
}

void SuiviCollab::noteChangee() {
    if (!entete_ || !entete_->page())
        return;
    const QString id = entete_->page()->detail().id;
    // Detail changes also come for the same note; only a new id resets the gestures and moves the
    // registration.
    if (id != noteSuivie_) {
        noteSuivie_ = id;
        // Une autre note : les gestes repartent de rien, l'enregistreur de titre suit.
        entete_->gestes.curseur = {};
        entete_->gestes.titre = {};
        relance_.reset();
        if (visible_) {
            // The order matters: `inscrire` does nothing while a key is held, so the old one must
            // be given back first.
            desinscrire();
            inscrire();
        }
    }
    // Runs even when the id is unchanged, since `declarer` itself drops a title already declared.
    declarer();
}

namespace {

// Hors de la fonction inscrite : la tâche ne garde rien de la fonction, que
// l'enregistreur peut détruire pendant qu'elle court (la note a changé).
QCoro::Task<> enregistrerLeTitre(QPointer<EnteteNoteModele> entete) {
    if (entete)
        co_await entete->enregistrerTitre();
}

}  // namespace

void SuiviCollab::inscrire() {
    // The key held in `inscription_` prevents a double registration. `inscrireTitre` must be
    // assigned before the page appears, otherwise no title saver is registered.
    if (inscription_ || !inscrireTitre || !entete_ || !entete_->page())
        return;
    QPointer<EnteteNoteModele> entete = entete_;
    inscription_ = inscrireTitre(entete_->page()->detail().id, [entete] { return enregistrerLeTitre(entete); });
}

void SuiviCollab::desinscrire() {
    if (!inscription_)
        return;
    // The key is copied and cleared before the call, so a nested call finds nothing left to
    // remove.
    const QUuid cle = *inscription_;
    inscription_.reset();
    if (retirerTitre)
        retirerTitre(cle);
}

std::optional<QString> SuiviCollab::mentionDePresence() const {
    // Presences are mentioned only under a collaborative lease with a transport.
    if (!entete_ || !entete_->bail() || !entete_->bail()->collaboratif() || !entete_->transport())
        return std::nullopt;
    // A note being saved elsewhere drops this mention; `barreDePresences` doesn't apply that
    // condition.
    if (entete_->page() && entete_->page()->detail().enregistrementAilleurs())
        return std::nullopt;
    const TransportCollabServi* t = entete_->transport();
    return phraseDeLaBarre(t->phrasePresences(), t->presences());
}

std::optional<BarreDePresences> SuiviCollab::barreDePresences() const {
    if (!entete_ || !entete_->bail() || !entete_->bail()->collaboratif() || !entete_->transport())
        return std::nullopt;
    const TransportCollabServi* t = entete_->transport();
    // `allerAuBlocTenu` is copied into the result, so a later assignment doesn't reach a bar
    // already returned.
    return BarreDePresences{t->presences(), phraseDeLaBarre(t->phrasePresences(), t->presences()), allerAuBlocTenu};
}

std::optional<PersonneDeNote> SuiviCollab::titreTenuPar() const {
    return entete_ ? entete_->titreTenuPar() : std::nullopt;
}

void SuiviCollab::montrerPourquoi() {
    if (entete_ && entete_->page())
        entete_->page()->definirAlerteOuverte(true);
}

void SuiviCollab::demanderLaSortie() {
    confirmerSortie_ = true;
    emit sortieChange();
}

void SuiviCollab::annulerLaSortie() {
    confirmerSortie_ = false;
    emit sortieChange();
}

QString SuiviCollab::descriptionDeSortie() const {
    if (!entete_ || !entete_->bail() || !entete_->bail()->acces())
        return {};
    return entete_->bail()->acces()->phraseDeSortie();
}

QCoro::Task<> SuiviCollab::confirmerLaSortie() {
    // The question closes before the request starts, so it doesn't stay open during the wait or
    // after a failure.
    confirmerSortie_ = false;
    emit sortieChange();
    if (!entete_ || !entete_->page())
        co_return;
    // The result isn't needed here, as `quitter` reports success or failure itself. It receives
    // its own copy of the id, so the page may change note meanwhile.
    co_await GestesDePartage::quitter(entete_->page()->detail().id, api_);
}
