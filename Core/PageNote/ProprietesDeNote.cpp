/*
 * Turns edits to a note's typed properties into intentions sent through the API, and keeps the
 * state around them: row being edited, waiting row, sheet, confirmation and add menu. The view is
 * replaced only in definir(); a change travels through envoyer(), whose returned note goes to the
 * `poser` callback, and the host then hands the new view back through definir(). afficher(),
 * valider(), confirmer() and the label gestures all send that way. The coroutines can outlive the
 * model, so they test a QPointer after waiting before they touch a member again.
 */
#include "Core/PageNote/ProprietesDeNote.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/DepotDeFichier.h"

#include <algorithm>

namespace Proprietes {

// `multiple` matters only for "personne" and for the fallback: an unlisted type such as "text"
// gives texte when single and etiquettes when multiple, while a multiple "email" still gives
// arobase.
Picto picto(const QString& type, bool multiple) {
    if (type == u"personne")
        return multiple ? Picto::personnes : Picto::personneRonde;
    if (type == u"email")
        return Picto::arobase;
    if (type == u"url")
        return Picto::lien;
    if (type == u"date")
        return Picto::calendrier;
    if (type == u"number")
        return Picto::diese;
    if (type == u"boolean")
        return Picto::caseCochee;
    if (type == u"fichier")
        return Picto::trombone;
    return multiple ? Picto::etiquettes : Picto::texte;
}

// The order of the tests fixes the order of the menu, whatever the order in g.gestes; a gesture
// name not tested here adds no entry.
ElementsMenu elementsDuLibelle(const GestesDuLibelle& g) {
    ElementsMenu menu;
    if (g.gestes.contains(u"renommer"_qs))
        menu << ElementMenu::actionPicto(QStringLiteral("Renommer"), Picto::crayon, g.renommer);
    if (g.gestes.contains(u"changerType"_qs))
        menu << ElementMenu::actionPicto(QStringLiteral("Modifier le type"), Picto::reglages, g.changerType);
    if (g.gestes.contains(u"retirer"_qs))
        menu << ElementMenu::actionPicto(QStringLiteral("Retirer de cette note"), Picto::oeilBarre, g.retirer);
    if (g.gestes.contains(u"supprimer"_qs)) {
        menu << ElementMenu::separateur();
        menu << ElementMenu::actionPicto(QStringLiteral("Supprimer la propriété"), Picto::corbeille, g.supprimer, true);
    }
    // Un séparateur en tête ne s'ouvre pas.
    return Menus::nettoye(menu);
}

}  // namespace Proprietes

namespace {

// Sans blancs ni fins de ligne autour.
QString sansBlancsAutour(const QString& texte) {
    return texte.trimmed();
}

}  // namespace

// The model is the QObject parent of lots_, which is deleted with it. The API is only watched:
// api_ becomes null if it is destroyed first, and envoyer() then gives nothing.
ProprietesDeNoteModele::ProprietesDeNoteModele(API* api, QObject* parent)
    : QObject(parent), api_(api), lots_(new LotsDeFichiers(this)) {}

// A new view of the same note keeps enEdition_, the sheet and the confirmation, so an open editor
// survives the refresh that follows each reply. ajoutOuvert_ is left alone even when the note
// changes.
void ProprietesDeNoteModele::definir(const QString& noteId, std::optional<VueProprietesDeNote> vue, bool peutEcrire) {
    // Rien de neuf : rien à rebâtir.
    if (noteId == noteId_ && vue == vue_ && peutEcrire == peutEcrire_)
        return;
    if (noteId != noteId_) {
        // Une autre note : l'éditeur ouvert se ferme, l'attente part avec l'ancienne.
        noteId_ = noteId;
        enEdition_.reset();
        enAttente_.reset();
        feuille_.reset();
        aConfirmer_.reset();
        // Les fichiers de l'ancienne note ne se joignent pas à celle-ci.
        lots_->oublier();
    }
    vue_ = std::move(vue);
    peutEcrire_ = peutEcrire;
    signaler();
}

// menuOuvertDit_ holds the last value announced, so menuOuvertChange goes out only on a real
// switch: moving from one open text editor to another emits change() alone.
void ProprietesDeNoteModele::signaler() {
    emit change();
    const bool ouvert = menuOuvert();
    if (ouvert != menuOuvertDit_) {
        menuOuvertDit_ = ouvert;
        emit menuOuvertChange(ouvert);
    }
}

void ProprietesDeNoteModele::commencer(const QString& cle) {
    enEdition_ = cle;
    signaler();
}

void ProprietesDeNoteModele::finir(const QString& cle) {
    // A late end from a row that no longer has the editor is ignored: if B began after A, finir(A)
    // leaves B open.
    if (enEdition_ != cle)
        return;
    enEdition_.reset();
    signaler();
}

void ProprietesDeNoteModele::ouvrirFeuille(ModeFeuillePropriete mode) {
    feuille_ = std::move(mode);
    signaler();
}

void ProprietesDeNoteModele::fermerFeuille() {
    feuille_.reset();
    signaler();
}

void ProprietesDeNoteModele::fermerConfirmation() {
    aConfirmer_.reset();
    signaler();
}

QCoro::Task<> ProprietesDeNoteModele::confirmer() {
    if (!aConfirmer_)
        co_return;
    // Copied before closing, because fermerConfirmation() destroys the object that holds the
    // intention. Closing before the wait also means a second call finds nothing to confirm and
    // sends nothing twice.
    const API::IntentionPropriete intention = aConfirmer_->intention;
    fermerConfirmation();
    co_await envoyer(intention);
}

void ProprietesDeNoteModele::definirAjoutOuvert(bool ouvert) {
    if (ouvert == ajoutOuvert_)
        return;
    ajoutOuvert_ = ouvert;
    // Rien à rebâtir : seul l'hôte l'apprend (le menu ouvert resterait sinon sous une vue détruite).
    const bool menu = menuOuvert();
    if (menu != menuOuvertDit_) {
        menuOuvertDit_ = menu;
        emit menuOuvertChange(menu);
    }
}

// With a, b and c available and b already on the note, the result is a and c, in the view's order.
// Without a view it is empty.
QList<ProprieteDisponible> ProprietesDeNoteModele::disponibles() const {
    QList<ProprieteDisponible> r;
    if (!vue_)
        return r;
    for (const auto& d : vue_->disponibles)
        if (std::none_of(vue_->proprietes.begin(), vue_->proprietes.end(),
                         [&](const ProprieteDeNote& p) { return p.cle == d.cle; }))
            r << d;
    return r;
}

// Hides the waiting row as soon as the view has a row with its key, even before enAttente_ is
// reset, so the two are not shown together.
std::optional<LigneEnAttente> ProprietesDeNoteModele::attente() const {
    if (!enAttente_)
        return std::nullopt;
    if (vue_ && std::any_of(vue_->proprietes.begin(), vue_->proprietes.end(),
                            [&](const ProprieteDeNote& p) { return p.cle == enAttente_->cle; }))
        return std::nullopt;
    return enAttente_;
}

// A key in edition counts only while the view still has its row; if the row disappears, the menu
// is considered closed although enEdition_ stays set.
bool ProprietesDeNoteModele::menuOuvert() const {
    if (enEdition_ && vue_)
        for (const auto& p : vue_->proprietes)
            if (p.cle == *enEdition_ && p.type != u"boolean" && p.type != u"fichier")
                return true;
    return ajoutOuvert_;
}

// An empty result can mean no API, a destroyed model, a failure or cancellation, or a reply for a
// note no longer shown. It therefore doesn't prove that the service refused the change.
QCoro::Task<std::optional<NoteDetail>> ProprietesDeNoteModele::envoyer(API::IntentionPropriete intention) {
    if (!api_)
        co_return std::nullopt;
    // L'id avant l'envoi : une réponse pour une note que le bloc ne montre plus est écartée.
    const QString id = noteId_;
    QPointer<ProprietesDeNoteModele> moi(this);
    auto note = co_await essayer(api_->corrigerPropriete(this, id, std::move(intention)));
    if (!moi)
        co_return std::nullopt;
    // This comes before the note check, so a failure is announced even if the user has moved to
    // another note; a cancellation stays silent.
    if (!note) {
        if (!note.annulee())
            Toasts::partage().poser({.texte = note.texte().value_or(QString()), .nature = Toasts::Nature::erreur});
        co_return std::nullopt;
    }
    if (id != noteId_)
        co_return std::nullopt;
    if (poser)
        poser(*note);
    co_return *note;
}

QCoro::Task<> ProprietesDeNoteModele::afficher(ProprieteDisponible d) {
    QPointer<ProprietesDeNoteModele> moi(this);
    enAttente_ = LigneEnAttente{d.cle, d.libelle, d.type, d.multiple};
    signaler();
    const auto note = co_await envoyer(API::IntentionPropriete::afficher(d.cle));
    if (!moi)
        co_return;
    // Une seule place d'attente : la fin de n'importe quelle demande la libère.
    enAttente_.reset();
    // A failure or a discarded reply leaves `note` empty, so no editor opens for a row that did
    // not arrive.
    if (note && d.type != u"fichier")
        enEdition_ = d.cle;
    signaler();
}

// For renommer and type, mode.propriete must be set, as the factories of the same names do; it is
// read without a test. The arguments are taken by value because the coroutine still needs them
// after its caller has moved on.
QCoro::Task<bool> ProprietesDeNoteModele::valider(ModeFeuillePropriete mode, QString nom, QString genre) {
    QPointer<ProprietesDeNoteModele> moi(this);
    switch (mode.genre) {
        case ModeFeuillePropriete::Genre::renommer: {
            const auto note = co_await envoyer(API::IntentionPropriete::renommer(mode.propriete->cle, nom));
            co_return note.has_value();
        }
        case ModeFeuillePropriete::Genre::type: {
            const auto note = co_await envoyer(API::IntentionPropriete::changerType(mode.propriete->cle, genre));
            co_return note.has_value();
        }
        case ModeFeuillePropriete::Genre::creer:
            break;
    }
    // These values only dress the waiting row. If the view is absent or has no such genre, it
    // shows as single text, while the request still carries `genre` unchanged.
    QString type = QStringLiteral("text");
    bool multiple = false;
    if (vue_)
        for (const auto& g : vue_->genres)
            if (g.id == genre) {
                type = g.type;
                multiple = g.multiple;
                break;
            }
    // The final key is not known yet, so the name stands in for both key and label.
    enAttente_ = LigneEnAttente{nom, nom, type, multiple};
    signaler();
    const auto note = co_await envoyer(API::IntentionPropriete::creer(nom, genre));
    // The model is gone: only the local `note` may still be read.
    if (!moi)
        co_return note.has_value();
    enAttente_.reset();
    if (note && note->proprietes) {
        // The name is sent as typed but looked up trimmed: " Budget " finds the row whose key or
        // label is "Budget".
        const QString cherche = sansBlancsAutour(nom);
        const auto& liste = note->proprietes->proprietes;
        // La première dont la clé, ou sinon le libellé, vaut le nom.
        const auto trouvee = std::find_if(liste.begin(), liste.end(), [&](const ProprieteDeNote& p) {
            return p.cle == cherche || p.libelle == cherche;
        });
        if (trouvee != liste.end() && trouvee->type != u"fichier")
            enEdition_ = trouvee->cle;
    }
    signaler();
    co_return note.has_value();
}

// Each action keeps its own copy of `p` and a guarded pointer, so a menu still open after the rows
// are rebuilt, or after the model is gone, can be triggered without a dangling reference.
std::optional<Proprietes::GestesDuLibelle> ProprietesDeNoteModele::gestesDuLibelle(const ProprieteDeNote& p) {
    if (!peutEcrire_ || p.gestes.isEmpty())
        return std::nullopt;
    QPointer<ProprietesDeNoteModele> moi(this);
    Proprietes::GestesDuLibelle g;
    g.gestes = p.gestes;
    g.renommer = [moi, p] {
        if (moi)
            moi->ouvrirFeuille(ModeFeuillePropriete::renommer(p));
    };
    g.changerType = [moi, p] {
        if (moi)
            moi->ouvrirFeuille(ModeFeuillePropriete::type(p));
    };
    g.retirer = [moi, p] {
        if (!moi)
            return;
        if (p.valeurs.isEmpty()) {
            // The pointer and key are passed as parameters, which the coroutine frame keeps.
            // Captures would live in the temporary lambda and be gone once the coroutine resumed.
            lancerEnFond([](QPointer<ProprietesDeNoteModele> m, QString cle) -> QCoro::Task<> {
                if (m)
                    co_await m->envoyer(API::IntentionPropriete::masquer(cle));
            }(moi, p.cle));
            return;
        }
        // With values to lose, nothing is sent yet: the intention waits in aConfirmer_ until
        // confirmer() runs.
        moi->aConfirmer_ = ConfirmationPropriete{
            u"Retirer « "_qs + p.libelle + u" » de cette note ?"_qs,
            QStringLiteral(
                "Ses valeurs sur cette note sont effacées. La propriété reste proposée sur vos autres notes."),
            QStringLiteral("Retirer"), API::IntentionPropriete::masquer(p.cle), false};
        moi->signaler();
    };
    g.supprimer = [moi, p] {
        if (!moi)
            return;
        moi->aConfirmer_ = ConfirmationPropriete{
            u"Supprimer la propriété « "_qs + p.libelle + u" » ?"_qs,
            QStringLiteral("Elle disparaît de TOUTES vos notes, avec les valeurs saisies. Ce geste ne se défait pas."),
            QStringLiteral("Supprimer"), API::IntentionPropriete::supprimer(p.cle), true};
        moi->signaler();
    };
    return g;
}
