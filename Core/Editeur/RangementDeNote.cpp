/*
 * Moves the note shown in the editor to another folder, or out of its folder, and carries the
 * result back into the editor. A menu entry leads through ranger and envoyer to the free coroutine
 * RangerNote::lancer, which sends the patch. A cancelled request ends in silence, a refusal
 * becomes a pending confirmation or a toast, and a success reaches mettreAJour through the `fin`
 * callback. Accepting the confirmation runs lancer again with the same arguments and `confirme`
 * set. The callbacks hold weak pointers, because a menu or a request can outlive the object that
 * made it.
 */
#include "Core/Editeur/RangementDeNote.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Editeur/TransportCollab.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/RangementRendu.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Core/NotesCollab/Rangement.h"

#include <QtCore/QUuid>

RangementDeNote::RangementDeNote(API* api, NoteEditeurModele* editeur, QObject* parent)
    : QObject(parent), api_(api), editeur_(editeur) {}

QString RangementDeNote::libelle() const {
    const auto chemin = editeur_ ? editeur_->noteDeLEditeur().folderPath : std::nullopt;
    return QStringLiteral("Dossier : ") + etiquetteDossier(chemin) + QStringLiteral(". Ranger la note ailleurs");
}

ElementsMenu menuDesDossiers(const std::optional<QString>& dossier, const QList<CheminDossier>& chemins,
                             const QString& aide, const std::function<void(std::optional<QString>)>& ranger) {
    ElementsMenu menu;
    // Gives each entry its own copy of `ranger` and of its target, so the menu stays usable after
    // the references received here are gone.
    const auto action = [ranger](std::optional<QString> dans) { return [ranger, dans] { ranger(dans); }; };
    if (dossier) {
        ElementMenu sortir;
        sortir.titre = QStringLiteral("Sortir du dossier");
        sortir.picto = Picto::dossier;
        sortir.action = action(std::nullopt);
        menu.append(sortir);
        menu.append(ElementMenu::separateur());
    }
    for (const auto& c : chemins) {
        const bool projet = c.genre == QStringLiteral("projet");
        ElementMenu e;
        e.titre = Rangement::libelleDeCible(c);
        e.picto = projet ? Picto::personnes : Picto::dossier;
        // An absent `dossier` equals no id, so nothing is ticked for a note outside any folder.
        e.coche = dossier == c.id;
        e.action = action(c.id);
        menu.append(e);
    }
    // The help line appears only if the menu would otherwise be empty: a filed note with no
    // `chemins` still has its way out.
    if (!dossier && chemins.isEmpty())
        menu.append({ElementMenu::Genre::aide, aide});
    return menu;
}

ElementsMenu RangementDeNote::elements() {
    if (!editeur_)
        return {};
    QPointer<RangementDeNote> moi(this);
    return menuDesDossiers(editeur_->noteDeLEditeur().folderId, chemins_, aucunDossier,
                           [moi](std::optional<QString> dans) {
                               if (moi)
                                   moi->ranger(dans);
                           });
}

QCoro::Task<> RangementDeNote::ranger(std::optional<QString> dans) {
    if (!editeur_ || !api_)
        co_return;
    const NoteDetail& note = editeur_->noteDeLEditeur();
    // Two absent values are equal too: taking out a note that is in no folder sends nothing.
    if (dans == note.folderId)
        co_return;
    co_await envoyer(note.id, dans, false);
}

QCoro::Task<> RangementDeNote::envoyer(QString id, std::optional<QString> dans, bool confirme) {
    QPointer<RangementDeNote> moi(this);
    // Stores the pending move, replacing an earlier one, then announces it. The wrapped function
    // clears aConfirmer_ before relaunching, and relaunches even if this object has gone.
    const auto attente = [moi](RangementAConfirmer r) {
        if (!moi)
            return;
        // Oublier la confirmation détruit la fonction qui l'oublie : ses copies d'abord.
        r.confirmer = [moi, relancer = std::move(r.confirmer)] {
            const QPointer<RangementDeNote> m = moi;
            const auto f = relancer;
            if (m)
                m->aConfirmer_.reset();
            f();
        };
        moi->aConfirmer_ = std::move(r);
        emit moi->confirmationDemandee();
    };
    // A coroutine lambda reads its captures from the closure, which must therefore live until it
    // ends. lancer guarantees this by holding `fin` by value and awaiting it.
    const auto fin = [moi, id, dans](RangementRendu rendu) -> QCoro::Task<> {
        if (moi)
            co_await moi->mettreAJour(id, dans, std::move(rendu.note));
    };
    co_await RangerNote::lancer(id, dans, api_, attente, confirme, fin);
}

QCoro::Task<> RangementDeNote::mettreAJour(QString id, std::optional<QString> dans, std::optional<NoteDetail> rendue) {
    // The editor may have moved to another note while the request was in flight; the answer must
    // not overwrite that one.
    if (!editeur_ || editeur_->noteDeLEditeur().id != id)
        co_return;
    NoteDetail copie = editeur_->noteDeLEditeur();
    if (rendue) {
        copie.folderId = rendue->folderId;
        copie.folderPath = rendue->folderPath;
        copie.projet = rendue->projet;
        copie.partagee = rendue->partagee;
    } else {
        // Without a returned note, the requested folder is taken as the new one and its path is
        // looked up in chemins_; an unknown id leaves the path absent.
        copie.folderId = dans;
        copie.folderPath.reset();
        for (const auto& c : chemins_) {
            if (dans && c.id == *dans) {
                copie.folderPath = c.path;
                break;
            }
        }
    }
    editeur_->remplacerCourante(copie);
    // The complement is kept apart from the current note, so it gets the same folder, but only if
    // it belongs to this note.
    if (auto complement = editeur_->complement(); complement && complement->id == id) {
        complement->folderId = copie.folderId;
        complement->folderPath = copie.folderPath;
        complement->partagee = copie.partagee;
        complement->projet = rendue ? rendue->projet : std::nullopt;
        editeur_->remplacerComplement(*complement);
    }
    if (editeur_->recharger)
        co_await editeur_->recharger();
}

void RangementDeNote::oublierLaConfirmation() {
    aConfirmer_.reset();
}

QCoro::Task<> RangerNote::lancer(QString id, std::optional<QString> vers, QPointer<API> api,
                                 std::function<void(RangementAConfirmer)> attente, bool confirme,
                                 std::function<QCoro::Task<>(RangementRendu)> fin) {
    if (!api)
        co_return;
    API::PatchNote patch;
    patch.folderId = vers;
    if (confirme)
        patch.confirme = true;
    // An absent folderId does not by itself express a removal, so the key is also named among
    // those to clear.
    if (!vers)
        patch.effacer.insert(API::PatchNote::nomDe(API::PatchNote::Cle::folderId));
    auto rendu = co_await essayer(api->rangerNote(api, id, patch, std::nullopt, false));
    if (rendu.annulee())
        co_return;
    if (!rendu) {
        // Une confirmation servie se demande une fois ; une seconde finit en message.
        if (!confirme && rendu.statut() != 0 && attente) {
            if (auto confirmation = ConfirmationServie::deRefus(rendu.corps().value_or(QString()))) {
                // The relaunch captures its arguments by value, since this coroutine will have
                // ended when the user answers. It passes `confirme` as true, which closes this
                // branch: there is at most one relaunch per request.
                attente(RangementAConfirmer{
                    QUuid::createUuid().toString(QUuid::WithoutBraces), *confirmation,
                    [id, vers, api, attente, fin] { lancerEnFond(lancer(id, vers, api, attente, true, fin)); }});
                co_return;
            }
        }
        if (const auto message = rendu.texte())
            Toasts::partage().poser({.texte = *message, .nature = Toasts::Nature::erreur});
        co_return;
    }
    // Un dossier changé depuis la page retient la note créée par une fenêtre.
    NotesEnFenetre::partage().touchees.insert(id);
    if (fin)
        co_await fin(std::move(*rendu));
}
