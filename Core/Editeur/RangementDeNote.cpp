#include "Core/Editeur/RangementDeNote.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Editeur/NoteEditeurModele.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/RangementRendu.h"
#include "Core/Modeles/Notes/SourceDeNote.h"

#include <QtCore/QUuid>

RangementDeNote::RangementDeNote(API* api, NoteEditeurModele* editeur, QObject* parent)
    : QObject(parent), api_(api), editeur_(editeur) {}

QString RangementDeNote::libelle() const {
    const auto chemin = editeur_ ? editeur_->noteDeLEditeur().folderPath : std::nullopt;
    return QStringLiteral("Dossier : ") + etiquetteDossier(chemin) + QStringLiteral(". Ranger la note ailleurs");
}

ElementsMenu RangementDeNote::elements() {
    ElementsMenu menu;
    if (!editeur_)
        return menu;
    const auto dossier = editeur_->noteDeLEditeur().folderId;
    QPointer<RangementDeNote> moi(this);
    const auto action = [moi](std::optional<QString> dans) {
        return [moi, dans] {
            if (moi)
                moi->ranger(dans);
        };
    };
    if (dossier) {
        ElementMenu sortir;
        sortir.titre = QStringLiteral("Sortir du dossier");
        sortir.picto = Picto::dossier;
        sortir.action = action(std::nullopt);
        menu.append(sortir);
        menu.append(ElementMenu::separateur());
    }
    for (const auto& c : chemins_) {
        const bool projet = c.genre == QStringLiteral("projet");
        ElementMenu e;
        e.titre = projet ? QStringLiteral("Projet « ") + c.path + QStringLiteral(" »") : c.path;
        e.picto = projet ? Picto::personnes : Picto::dossier;
        e.coche = dossier == c.id;
        e.action = action(c.id);
        menu.append(e);
    }
    if (!dossier && chemins_.isEmpty())
        menu.append({ElementMenu::Genre::aide, aucunDossier});
    return menu;
}

QCoro::Task<> RangementDeNote::ranger(std::optional<QString> dans) {
    if (!editeur_ || !api_)
        co_return;
    const NoteDetail& note = editeur_->noteDeLEditeur();
    if (dans == note.folderId)
        co_return;
    co_await envoyer(note.id, dans, false);
}

QCoro::Task<> RangementDeNote::envoyer(QString id, std::optional<QString> dans, bool confirme) {
    API::PatchNote patch;
    patch.folderId = dans;
    if (confirme)
        patch.confirme = true;
    if (!dans)
        patch.effacer.insert(API::PatchNote::nomDe(API::PatchNote::Cle::folderId));
    QPointer<RangementDeNote> moi(this);
    auto rendu = co_await essayer(api_->rangerNote(this, id, patch, std::nullopt, false));
    if (!moi || rendu.annulee())
        co_return;
    if (!rendu) {
        // Une confirmation servie se demande une fois ; une seconde finit en message.
        if (!confirme && rendu.statut() != 0) {
            if (auto confirmation = ConfirmationServie::deRefus(rendu.corps().value_or(QString()))) {
                aConfirmer_ = RangementAConfirmer{QUuid::createUuid().toString(QUuid::WithoutBraces), *confirmation,
                                                  [moi, id, dans] {
                                                      if (!moi)
                                                          return;
                                                      // Oublier la confirmation détruit cette
                                                      // fonction : ses copies d'abord.
                                                      const QString note = id;
                                                      const std::optional<QString> cible = dans;
                                                      RangementDeNote* r = moi;
                                                      r->aConfirmer_.reset();
                                                      r->envoyer(note, cible, true);
                                                  }};
                emit confirmationDemandee();
                co_return;
            }
        }
        if (const auto message = rendu.texte())
            Toasts::partage().poser({.texte = *message, .nature = Toasts::Nature::erreur});
        co_return;
    }
    co_await mettreAJour(id, dans, rendu->note);
}

QCoro::Task<> RangementDeNote::mettreAJour(QString id, std::optional<QString> dans, std::optional<NoteDetail> rendue) {
    if (!editeur_ || editeur_->noteDeLEditeur().id != id)
        co_return;
    NoteDetail copie = editeur_->noteDeLEditeur();
    if (rendue) {
        copie.folderId = rendue->folderId;
        copie.folderPath = rendue->folderPath;
        copie.projet = rendue->projet;
        copie.partagee = rendue->partagee;
    } else {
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
